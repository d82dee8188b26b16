#pragma once
// The statements of a cursor on one table, in the SQL of the engine it runs
// on: reads in the current index's order through the filter, keyed
// conditions written so that the engine seeks the index, and the writes of
// one row. Values are always bound, never written into the text; only names
// from the schema are.
#include "platform/db/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {

class Dialect;

// A filter of the form FIELD = 'X', its column found in the table.
struct ColumnFilter {
    QString column;
    QString value;
};

// Built for each use from the cursor's order and filter, which it refers to:
// it lives no longer than the statement it writes.
class TableSql {
public:
    // `index`: the order (none: the order rows were stored in); `filter`: the
    // filter in force, or none; `columnList`: every stored column, joined as
    // every read names them after the row id.
    TableSql(const TableDef& table, const Dialect& dialect, const IndexDef* index, const ColumnFilter* filter,
             const QString& columnList);

    const Dialect& dialect() const { return m_dialect; }
    QString tableName() const { return m_table.name; }
    QString rowId() const;
    QString rowIdIs() const;  // the row with the bound row id
    QString filterColumn() const { return m_filter ? m_filter->column : QString(); }
    // The row id and every stored column.
    QString selectList() const;
    // The row id and the given stored columns, by their place in the table.
    QString selectList(const QList<int>& columns) const;

    // "column = ?" with the filter's value added to `binds`; empty when none.
    QString filterWhere(QVariantList& binds) const;
    // The rows through the filter and `extraWhere` (its values bound after
    // the filter's), in the index's order or against it.
    QString select(const QString& extraWhere, QVariantList& binds, const QVariantList& extraBinds, bool descending,
                   const QString& columns = {}) const;
    // The same, for the first row only, after skipping `skip` rows.
    QString selectFirst(const QString& extraWhere, QVariantList& binds, const QVariantList& extraBinds, bool descending,
                        int skip) const;
    // Up to `limit` rows, after skipping `skip`, both bound.
    QString selectSome(const QString& extraWhere, QVariantList& binds, const QVariantList& extraBinds, bool descending,
                       const QString& columns, int limit, int skip) const;
    QString selectRowById() const;
    QString count(QVariantList& binds) const;

    // The rows whose key (the index's keys, then the row id) compares so
    // with a key bound after it, written so that the engine seeks the range
    // in the index instead of scanning up to it.
    QString fromKey(const QString& comparison) const;
    // The index's first key compared with one bound value, as a search compares it.
    QString searchCondition(const QString& comparison) const;
    // A search with a list's screen around the found row: the rows before
    // the first key at or after the bound value (nearest first, side 0), then
    // the rows from it on (side 1). Binds: the filter's value, the value, the
    // count before; then the same with the count after.
    QString searchAround(const QString& columns) const;
    // The rows from the found one on, each followed by whether any row lies
    // before the found one. Binds: the filter's value and the value (for the question
    // before), then the same with the count.
    QString searchOnward(const QString& columns) const;

    // The lowest and highest row id, each found at once.
    QString rowIdRange() const;
    // Keys of the rows at or after evenly spaced row ids, in the index's
    // order: each row gives the probe's row id, the row's and its key fields.
    // Binds: the lowest row id, the step twice and the highest row id, then
    // the filter's value.
    QString sampleKeys(QVariantList& binds) const;

    // A new row with every stored column bound, handing back what `returned`
    // names as stored (see returning()).
    QString insertRow(const QList<int>& returned, QVariantList& binds) const;
    // The given columns set, on the condition that each still holds what was
    // read. Binds: the new values, the row id, the values read; then those of
    // returning().
    QString updateRow(const QList<int>& columns, QVariantList& binds) const;
    // The row with the bound row id, only as it was read: every stored column
    // bound after the row id.
    QString deleteRow() const;
    QString deleteAll() const;
    // Adds 1 to a whole number in the table's first row, handing back the new value.
    QString raiseNumber(const QString& column) const;
    QString insertFirstNumber(const QString& column) const;

private:
    QString orderBy(bool descending) const;
    // The end of a write that hands back the given columns as stored, with
    // whether the filter still shows the row.
    QString returning(const QList<int>& columns, QVariantList& binds) const;

    const TableDef& m_table;
    const Dialect& m_dialect;
    const IndexDef* m_index;
    const ColumnFilter* m_filter;
    const QString& m_columnList;
};

}  // namespace db
