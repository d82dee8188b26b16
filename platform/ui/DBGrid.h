#pragma once
// A read-only grid over a cursor, as a data-aware list shows one: the
// cursor's visible fields as columns and one screen of rows around the
// current row, read by key from it at every move, so that nothing it does
// grows with the table and rows that other programs add or remove show on
// the next move. The selected row is the cursor's current row, both ways.
// The scroll bar shows where the current row stands, estimated from a sample
// of keys; dragging it goes to the sampled key at that place.
#include "platform/db/ListReader.h"
#include "platform/ui/ListPosition.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <optional>

namespace ui {

class DataSource;

// The rows on screen, in the cursor's order.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(db::Table* table, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QList<db::Field*> columns() const { return m_columns; }
    const db::Record* recordAt(int row) const;
    int rowOf(qint64 rowId) const;  // -1 when not on screen
    // The first `shown` of the rows (all of them when negative): a screen
    // read ahead with a row more than it shows keeps that list, shared.
    void show(QList<db::Record> rows, qsizetype shown = -1);

private:
    QList<db::Field*> m_columns;
    QList<db::Record> m_rows;
    int m_shown = 0;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(DataSource* source, QWidget* parent = nullptr);
    // Width of a column in characters (0: the width of its widest possible
    // value, measured in the grid's font).
    void setColumnWidthInChars(int column, int chars);
    // The screen never scrolls: the model holds only the rows that fit.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void verticalScrollbarAction(int action) override;

private:
    int fullRows() const;
    void sizeColumns();
    void followCursor();
    void declareReadAhead();
    const db::RowsAround* readAhead();
    void readScreen(int offset);
    // The row, order and filter a screen is read for.
    struct ScreenKey {
        qint64 rowId = -1;
        QString index, filter;
        bool operator==(const ScreenKey&) const = default;
    };
    ScreenKey screenKey() const;
    void showPosition();
    void sampleWhenIdle();
    bool browsing() const;
    void move(int offset, const std::function<void()>& how);
    void step(int rows);
    void page(int screens);
    void home();
    void end();
    void selectionMoved(const QModelIndex& current);

    QPointer<db::Table> m_table;  // a grid may outlive the data module's cursors
    TableModel* m_model;
    db::ListReader m_reader;
    // The rows the cursor's last search or move read around its row for this
    // grid, from which the next screen is taken while they stand.
    std::optional<db::RowsAround> m_readAhead;
    ListPosition m_position;
    std::optional<int> m_nextOffset;          // where a move the grid makes puts the row
    int m_currentRow = -1;                    // the cursor's row on screen
    bool m_atStart = false, m_atEnd = false;  // the screen holds the first (last) row
    bool m_syncing = false;
    bool m_placingBar = false;
    bool m_samplePending = false;
    std::optional<ScreenKey> m_screenKey;
    int m_wheelAngle = 0;
};

}  // namespace ui
