#include "platform/ui/DBGrid.h"

#include "platform/db/DateText.h"
#include "platform/ui/DataSource.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ui {

namespace {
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
    case db::FieldType::Integer: return metrics.horizontalAdvance("-" + QString(10, digit));
    case db::FieldType::Float: return metrics.horizontalAdvance("-." + QString(15, digit));
    default: {
        const QChar capital = widestOf(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + Digits, metrics);
        return metrics.horizontalAdvance(QString(qMax(1, field.size()), capital));
    }
    }
}

}  // namespace

// ---- TableModel ------------------------------------------------------------

TableModel::TableModel(db::Table* table, QObject* parent) : QAbstractTableModel(parent)
{
    for (db::Field* f : table->fields())
        if (f->visible) m_columns << f;
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown; }
int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

const db::Record* TableModel::recordAt(int row) const { return row >= 0 && row < m_shown ? &m_rows.at(row) : nullptr; }

int TableModel::rowOf(qint64 rowId) const
{
    for (int i = 0; i < m_shown; ++i)
        if (m_rows.at(i).rowId == rowId) return i;
    return -1;
}

void TableModel::show(QList<db::Record> rows, qsizetype shown)
{
    const int count = int(shown < 0 ? rows.size() : std::min(shown, rows.size()));
    // The same number of rows, as at almost every move: new values in place,
    // so that the view keeps its layout.
    if (count == m_shown) {
        m_rows = std::move(rows);
        if (count > 0) emit dataChanged(index(0, 0), index(count - 1, int(m_columns.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_shown = count;
    endResetModel();
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    const db::Record* r = recordAt(index.row());
    if (!r) return {};
    // Every paint asks for every cell: a text is handed over as it is held.
    const int field = m_columns.at(index.column())->index();
    const QVariant& value = r->at(field);
    if (value.typeId() == QMetaType::QString) return value;
    return r->textAt(field);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return {};
    return m_columns.value(section) ? m_columns.at(section)->displayLabel : QVariant();
}

// ---- DBGrid ------------------------------------------------------------------

DBGrid::DBGrid(DataSource* source, QWidget* parent)
    : QTableView(parent), m_table(source->table()), m_model(new TableModel(source->table(), this)),
      m_reader(source->table(), [this](db::RowsAround rows) { m_readAhead = std::move(rows); }), m_position(&m_reader)
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the arrow keys move in it.
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    // The rows on screen always fit, so the view itself never scrolls
    // vertically: its scroll bar shows the cursor's place in the table.
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Keep the selection visible when the grid does not have the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    sizeColumns();
    connect(m_table, &db::Table::currentChanged, this, &DBGrid::followCursor);
    connect(m_table, &db::Table::contentChanged, this, [this] {
        m_position.tableChanged();  // closed, or another order or filter
        if (browsing() && screenKey() == m_screenKey) {
            // The screen was just read for this row, order and filter (a new
            // order or filter moves the cursor first).
            showPosition();
            return;
        }
        // The row that takes the current one's place (a deleted row's
        // follower, say) stands where it stood.
        if (browsing() && m_currentRow >= 0) m_nextOffset = m_currentRow;
        followCursor();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DBGrid::selectionMoved);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, &DBGrid::showPosition);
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
    const int title =
        qCeil(QFontMetricsF(horizontalHeader()->font(), horizontalHeader()).horizontalAdvance(f->displayLabel)) +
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

int DBGrid::fullRows() const { return std::max(1, viewport()->height() / verticalHeader()->defaultSectionSize()); }

// Only a browsed row is read around: a row being edited keys on what is typed
// and a new one is not in the table yet, so the screen stays as it was.
bool DBGrid::browsing() const { return m_table->active() && m_table->state() == db::TableState::Browse; }

void DBGrid::followCursor()
{
    if (m_syncing) return;
    const QScopedValueRollback guard(m_syncing, true);
    const std::optional<int> asked = std::exchange(m_nextOffset, std::nullopt);
    if (!m_table->active()) {
        m_screenKey.reset();
        m_model->show({});
        m_currentRow = -1;
        m_atStart = m_atEnd = true;
    } else if (browsing()) {
        // A move of the grid's own says where the row goes; any other move
        // (a search, another form) keeps a row that is on screen where it
        // stands and puts any other row at the top.
        const int onScreen = m_model->rowOf(m_table->currentRowId());
        readScreen(asked ? *asked : std::max(onScreen, 0));
    }
    if (m_table->active() && m_table->state() != db::TableState::Insert && m_currentRow >= 0) {
        // Most searches find their row where the last one stood: the
        // selection stands as it is (the model changed the row's values in place).
        if (currentIndex().row() != m_currentRow || !selectionModel()->isRowSelected(m_currentRow)) {
            const int column = std::max(currentIndex().column(), 0);
            selectionModel()->setCurrentIndex(m_model->index(m_currentRow, column),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    } else {
        selectionModel()->clear();  // a new row is not in the list yet
    }
    showPosition();
}

// One screen around the current row, read by key from it: `offset` rows
// before it where there are so many, and the rest from it on. One row more
// than shown is asked for on each side, to know whether the screen holds the
// first or the last row.
void DBGrid::readScreen(int offset)
{
    const int rows = fullRows();
    declareReadAhead();
    offset = std::clamp(offset, 0, rows - 1);
    // `after` may hold the one row more than shown; `afterShown` says how many are shown.
    qsizetype afterShown = 0;
    QList<db::Record> after;
    const auto fetchAfter = [&](int wanted) {
        after = m_reader.fetchFromCurrent(wanted + 1, readAhead());
        afterShown = std::min<qsizetype>(after.size(), wanted);
        return after.size() <= wanted;
    };
    m_atEnd = fetchAfter(rows - offset);
    QList<db::Record> before;
    if (after.isEmpty()) {
        before = m_reader.fetchBefore(1, readAhead());
        if (!before.isEmpty()) {
            // Another program deleted the current row, the last one: the row
            // before it becomes current.
            m_table->gotoRowId(before.first().rowId);
            readScreen(offset);
            return;
        }
    } else if (after.first().rowId != m_table->currentRowId()) {
        // Another program deleted the current row: the one now in its place
        // becomes current.
        m_table->gotoRowId(after.first().rowId);
    }
    // A screen that starts at the current row only asks whether rows lie above it.
    const int beforeWanted = rows - int(afterShown);
    if (beforeWanted == 0) {
        m_atStart = !m_reader.hasRowBefore(readAhead());
    } else {
        before = m_reader.fetchBefore(beforeWanted + 1, readAhead());
        m_atStart = before.size() <= beforeWanted;
        if (!m_atStart) before.removeLast();
    }
    // Near the top: fewer rows above than asked, so more below.
    if (m_atStart && !m_atEnd && int(before.size()) < offset) m_atEnd = fetchAfter(rows - int(before.size()));
    m_currentRow = after.isEmpty() ? -1 : int(before.size());
    if (before.isEmpty()) {
        // A screen from the current row on, as after every search: the rows
        // read ahead for it, shared, not copied.
        m_model->show(std::move(after), afterShown);
    } else {
        QList<db::Record> screen;
        screen.reserve(before.size() + afterShown);
        for (auto it = before.crbegin(); it != before.crend(); ++it) screen << *it;
        screen.append(after.cbegin(), after.cbegin() + afterShown);
        m_model->show(std::move(screen));
    }
    m_screenKey = screenKey();
}

DBGrid::ScreenKey DBGrid::screenKey() const
{
    return {m_table->currentRowId(), m_table->indexName(), m_table->filtered() ? m_table->filterText() : QString()};
}

void DBGrid::sampleWhenIdle()
{
    if (m_samplePending) return;
    m_samplePending = true;
    QTimer::singleShot(0, this, [this] {
        m_samplePending = false;
        if (!m_table->active() || m_position.sampled()) return;
        m_position.sampleNow();
        showPosition();
    });
}

// The scroll bar stands for the current row's place among all rows: exact
// near either end, where the screen shows the first or last row, and
// estimated from the sampled keys in between.
void DBGrid::showPosition()
{
    QScrollBar* bar = verticalScrollBar();
    if (bar->isSliderDown()) return;  // the user is dragging it
    int maximum = 0, value = 0;
    const int shown = m_model->rowCount();
    if (m_table->active() && m_currentRow >= 0 && !(m_atStart && m_atEnd)) {
        // Beyond the screen there is at least one more row at an end it does not reach.
        const qint64 rows = std::max<qint64>(m_position.rows(), shown + (m_atStart ? 0 : 1) + (m_atEnd ? 0 : 1));
        maximum = int(std::min<qint64>(rows - 1, std::numeric_limits<int>::max() / 2));
        if (m_atStart) {
            value = m_currentRow;
        } else if (m_atEnd) {
            value = maximum - (shown - 1 - m_currentRow);
        } else {
            // Rows above and below the screen keep it off both ends. Only a
            // place in between needs the sample: it is read once the screen
            // is shown, not while the user waits for it, and until then the
            // thumb stays where it was.
            int estimate = bar->value();
            if (m_position.sampled())
                estimate =
                    int(std::lround(m_position.fractionOf(m_table->keyOf(*m_model->recordAt(m_currentRow))) * maximum));
            else
                sampleWhenIdle();
            value = std::clamp(estimate, m_currentRow + 1, maximum - (shown - m_currentRow));
        }
    }
    const QSignalBlocker quiet(bar);  // the view must not scroll by it
    bar->setRange(0, maximum);
    bar->setPageStep(fullRows());
    bar->setSingleStep(1);
    bar->setValue(value);
}

void DBGrid::updateGeometries()
{
    // The view sets its scroll bar for the rows it holds; give it back the
    // cursor's place.
    QTableView::updateGeometries();
    if (m_placingBar) return;
    const QScopedValueRollback guard(m_placingBar, true);
    showPosition();
}

void DBGrid::scrollContentsBy(int dx, int) { QTableView::scrollContentsBy(dx, 0); }

void DBGrid::scrollTo(const QModelIndex&, ScrollHint) {}

// A search puts the found row at the top: the row above it and a screen from
// it on, read with the search itself. Declared as soon as the grid knows its
// size, so that the table's opening reads the first screen with its first row.
void DBGrid::declareReadAhead() { m_reader.setReadAhead(1, fullRows() + 1); }

// What the last search or move read for the screen, while it stands for the database.
const db::RowsAround* DBGrid::readAhead()
{
    if (m_readAhead && !m_readAhead->standFor(*m_table)) m_readAhead.reset();
    return m_readAhead ? &*m_readAhead : nullptr;
}

void DBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    declareReadAhead();
    if (browsing() && m_model->rowCount() != fullRows() &&
        !(m_atStart && m_atEnd && m_model->rowCount() < fullRows())) {
        m_nextOffset = m_currentRow;
        followCursor();
    }
}

// ---- Moving ------------------------------------------------------------------

void DBGrid::move(int offset, const std::function<void()>& how)
{
    if (!m_table->active()) return;
    m_nextOffset = offset;
    try {
        how();
    } catch (...) {
        m_nextOffset.reset();
        throw;
    }
    // Still set: the cursor stayed at an end; read the screen all the same,
    // so that rows added or removed meanwhile show.
    if (m_nextOffset) followCursor();
}

void DBGrid::step(int rows)
{
    const int offset = std::clamp(m_currentRow + rows, 0, fullRows() - 1);
    move(offset, [&] {
        if (rows == 1)
            m_table->next();
        else if (rows == -1)
            m_table->prior();
        else
            m_table->moveBy(rows);
    });
}

// The row paged to keeps the current row's place on the screen. From a whole
// screen, the next one is the rows beyond its edge, read as a page is turned;
// else the move goes by key, reading the rows that will stand around it.
void DBGrid::page(int screens)
{
    const int offset = std::max(m_currentRow, 0), rows = fullRows();
    const bool forward = screens > 0;
    const bool wholeScreen = m_model->rowCount() >= rows && m_model->recordAt(offset) &&
                             m_model->recordAt(offset)->rowId == m_table->currentRowId();
    // Only this move reads around its target; what the list declared for
    // every other move (a search at each keystroke, Home, End) holds again after it.
    m_reader.setReadAhead(offset + 1, rows - offset + 1);
    const auto declaredAgain = qScopeGuard([this] { declareReadAhead(); });
    move(offset, [&] {
        if (std::abs(screens) == 1 && wholeScreen &&
            m_reader.pageBeyond(*m_model->recordAt(forward ? rows - 1 : 0), forward, rows, offset))
            return;
        m_table->moveBy(screens * rows);
    });
}

void DBGrid::home()
{
    move(0, [this] { m_table->first(); });
}
void DBGrid::end()
{
    move(fullRows() - 1, [this] { m_table->last(); });
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: step(-1); break;
    case Qt::Key_Down: step(1); break;
    case Qt::Key_PageUp: page(-1); break;
    case Qt::Key_PageDown: page(1); break;
    case Qt::Key_Home: home(); break;
    case Qt::Key_End: end(); break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Ctrl+Tab as well: nothing inside the list takes Tab.
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The row's own action, never a default button of the window.
        if (currentIndex().isValid()) emit activated(currentIndex());
        break;
    default: QTableView::keyPressEvent(event); return;
    }
    event->accept();
}

void DBGrid::wheelEvent(QWheelEvent* event)
{
    m_wheelAngle += event->angleDelta().y();
    const int notches = m_wheelAngle / 120;
    m_wheelAngle %= 120;
    if (notches) step(-notches * QApplication::wheelScrollLines());
    event->accept();
}

void DBGrid::verticalScrollbarAction(int action)
{
    QScrollBar* bar = verticalScrollBar();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: step(1); break;
    case QAbstractSlider::SliderSingleStepSub: step(-1); break;
    case QAbstractSlider::SliderPageStepAdd: page(1); break;
    case QAbstractSlider::SliderPageStepSub: page(-1); break;
    case QAbstractSlider::SliderToMinimum: home(); break;
    case QAbstractSlider::SliderToMaximum: end(); break;
    case QAbstractSlider::SliderMove: {
        // Dragged: the sampled key at that place, then keyed positioning.
        const int position = bar->sliderPosition();
        if (position <= bar->minimum())
            home();
        else if (position >= bar->maximum())
            end();
        else if (const auto key =
                     m_position.keyAt(double(position - bar->minimum()) / (bar->maximum() - bar->minimum())))
            move(std::max(m_currentRow, 0), [&] { m_table->gotoKey(*key); });
        break;
    }
    default: break;
    }
}

void DBGrid::selectionMoved(const QModelIndex& current)
{
    // A click moves the cursor as any move does (a pending edit is posted first).
    if (m_syncing || !current.isValid() || !m_table->active()) return;
    const db::Record* r = m_model->recordAt(current.row());
    if (!r || r->rowId == m_table->currentRowId()) return;
    const int row = current.row();
    {
        const QScopedValueRollback guard(m_syncing, true);
        m_table->gotoRowId(r->rowId);
    }
    // Read the screen again once the click is done, so that rows added or
    // removed meanwhile show; the chosen row stays where it was clicked.
    QMetaObject::invokeMethod(
        this,
        [this, row] {
            if (!browsing()) return;
            m_nextOffset = row;
            followCursor();
        },
        Qt::QueuedConnection);
}

}  // namespace ui
