#include "platform/ui/DBGrid.h"

#include "platform/db/DateText.h"
#include "platform/ui/DataSource.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QtMath>
#include <QStyle>
#include <algorithm>

namespace {
// A page covers a screenful of rows: every opening and every new filter pays
// for the first page, so it is kept no larger than a list shows.
constexpr int PageSize = 32;

// The character of a set that takes the most room in the given font.
QChar widestOf(const QString& characters, const QFontMetricsF& metrics)
{
    return *std::max_element(characters.begin(), characters.end(), [&](QChar a, QChar b) {
        return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
    });
}

// The width of the widest value a field can hold, in the given font: a date
// in the short format with its widest digits, a number of its widest digits,
// a text of as many of the widest capitals as the field takes.
qreal widestValueWidth(const db::Field& field, const QFontMetricsF& metrics)
{
    static const QString Digits = QStringLiteral("0123456789");
    const QChar digit = widestOf(Digits, metrics);
    switch (field.dataType()) {
    case db::FieldType::Date: {
        qreal widest = 0;
        for (int month = 1; month <= 12; ++month) {
            QString text = DateText::format(QDate(2000, month, 28));
            for (QChar& c : text)
                if (c.isDigit()) c = digit;
            widest = qMax(widest, metrics.horizontalAdvance(text));
        }
        return widest;
    }
    case db::FieldType::SmallInt: return metrics.horizontalAdvance("-" + QString(5, digit));
    case db::FieldType::Float: return metrics.horizontalAdvance("-." + QString(15, digit));
    default: {
        const QChar capital = widestOf(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + Digits, metrics);
        return metrics.horizontalAdvance(QString(qMax(1, field.size()), capital));
    }
    }
}

}  // namespace

TableModel::TableModel(db::Table* table, QObject* parent) : QAbstractTableModel(parent), m_table(table)
{
    for (db::Field* f : table->fields())
        if (f->visible) m_columns << f;
    connect(table, &db::Table::contentChanged, this, &TableModel::reload);
    connect(table, &db::Table::stateChanged, this, [this] {
        if (!m_table->active() || m_table->state() == db::TableState::Browse) reload();
    });
    reload();
}

void TableModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_rowCount = m_table->active() ? m_table->recordCount() : 0;
    endResetModel();
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }
int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns.size(); }

const db::Record* TableModel::recordAt(int row) const
{
    if (row < 0 || row >= m_rowCount) return nullptr;
    auto it = m_rows.find(row);
    if (it == m_rows.end()) {
        if (m_rows.size() > 2048) m_rows.clear();  // keep memory flat while scrolling far
        const int first = row - row % PageSize;
        const QList<db::Record> page = m_table->fetchWindow(first, PageSize);
        for (int i = 0; i < page.size(); ++i) m_rows.insert(first + i, page.at(i));
        it = m_rows.find(row);
        if (it == m_rows.end()) return nullptr;
    }
    return &it.value();
}

void TableModel::seedAroundCurrent(int row, int rowsEachSide)
{
    if (row < 0 || m_rows.contains(row)) return;
    if (m_rows.size() > 2048) m_rows.clear();
    const QList<db::Record> before = m_table->fetchBefore(rowsEachSide);
    for (int i = 0; i < before.size(); ++i) m_rows.insert(row - 1 - i, before.at(i));
    const QList<db::Record> after = m_table->fetchFromCurrent(rowsEachSide);
    for (int i = 0; i < after.size(); ++i) m_rows.insert(row + i, after.at(i));
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    const db::Record* r = recordAt(index.row());
    if (!r) return {};
    return r->text(m_columns.at(index.column())->fieldName());
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return {};
    return m_columns.value(section) ? m_columns.at(section)->displayLabel : QVariant();
}

qint64 TableModel::rowIdAt(int row) const
{
    const db::Record* r = recordAt(row);
    return r ? r->rowId : -1;
}

DBGrid::DBGrid(DataSource* source, QWidget* parent)
    : QTableView(parent), m_table(source->table()), m_model(new TableModel(source->table(), this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    // Keep the selection visible when the grid does not have the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    sizeColumns();
    connect(m_table, &db::Table::currentChanged, this, &DBGrid::followCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::followCursor);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DBGrid::selectionMoved);
    followCursor();
}

void DBGrid::setColumnWidthInChars(int column, int chars)
{
    const db::Field* f = m_model->columns().value(column);
    if (!f) return;
    if (chars > 0) {
        setColumnWidth(column, fontMetrics().averageCharWidth() * chars + 12);
        return;
    }
    // Wide enough for the whole of any value and for the title: the cell
    // draws its text inside a margin on each side and beside the grid line.
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Advances are fractional: a width rounded down would cut the last character.
    const int cell = qCeil(widestValueWidth(*f, QFontMetricsF(font(), this))) + 2 * textMargin + (showGrid() ? 1 : 0);
    const int title = qCeil(QFontMetricsF(horizontalHeader()->font(), horizontalHeader()).horizontalAdvance(f->displayLabel)) +
                      2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 2;
    setColumnWidth(column, qMax(cell, title));
}

void DBGrid::sizeColumns()
{
    for (int c = 0; c < m_model->columnCount(); ++c) setColumnWidthInChars(c, m_model->columns().at(c)->displayWidth);
}

// Widths are measured in the grid's font, so they follow it.
void DBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) sizeColumns();
}

void DBGrid::followCursor()
{
    if (m_syncing) return;
    m_syncing = true;
    const int row = m_table->active() && m_table->state() == db::TableState::Browse ? m_table->recNo() : -1;
    if (row >= 0 && row < m_model->rowCount()) {
        // A screenful on each side: the row may end up at the top or the bottom.
        m_model->seedAroundCurrent(row, viewport()->height() / verticalHeader()->defaultSectionSize() + 1);
        const QModelIndex index = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else {
        selectionModel()->clearSelection();
    }
    m_syncing = false;
}

void DBGrid::selectionMoved(const QModelIndex& current)
{
    if (m_syncing || !current.isValid() || !m_table->active()) return;
    const qint64 rowId = m_model->rowIdAt(current.row());
    if (rowId < 0 || rowId == m_table->currentRecord().rowId) return;
    m_syncing = true;
    m_table->gotoRowId(rowId);
    m_syncing = false;
}
