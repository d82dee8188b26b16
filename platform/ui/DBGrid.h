#pragma once
// A read-only grid over a cursor: the cursor's visible fields as columns,
// rows fetched a page at a time as they come into view, and the selected row
// kept in step with the cursor's current row.
#include "platform/db/Table.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QTableView>

class DataSource;

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(db::Table* table, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    qint64 rowIdAt(int row) const;
    QList<db::Field*> columns() const { return m_columns; }
    void reload();
    // Reads the rows around the current row by key, so that showing them needs
    // no search by position.
    void seedAroundCurrent(int row, int rowsEachSide);

private:
    const db::Record* recordAt(int row) const;
    db::Table* m_table;
    QList<db::Field*> m_columns;
    int m_rowCount = 0;
    mutable QHash<int, db::Record> m_rows;  // by position in the order
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(DataSource* source, QWidget* parent = nullptr);
    TableModel* tableModel() const { return m_model; }
    // Width of a column in characters (0: the width of its widest possible
    // value, measured in the grid's font).
    void setColumnWidthInChars(int column, int chars);

protected:
    void changeEvent(QEvent* event) override;

private:
    void sizeColumns();
    void followCursor();
    void selectionMoved(const QModelIndex& current);
    db::Table* m_table;
    TableModel* m_model;
    bool m_syncing = false;
};
