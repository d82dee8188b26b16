/*
 * Builds the SQL text for one table's cursor from its definition, the current index and the
 * filter, leaving every value as a placeholder. Each method that adds a condition appends that
 * condition's values to the caller's bind list in the order its placeholders appear. Binds for
 * text that comes earlier must therefore be in the list before the call, and binds for text added
 * later go in after it. In select() the filter's condition precedes any extra condition, and reads
 * end with the dialect's order for the index. Engine-specific pieces come from the dialect: the
 * row id, key comparisons and collation.
 */
#include "platform/db/TableSql.h"

#include "platform/db/Dialect.h"

namespace db {

TableSql::TableSql(const TableDef& table, const Dialect& dialect, const IndexDef* index, const ColumnFilter* filter,
                   const QString& columnList)
    : m_table(table), m_dialect(dialect), m_index(index), m_filter(filter), m_columnList(columnList)
{
}

QString TableSql::rowId() const { return m_dialect.rowId(); }
QString TableSql::rowIdIs() const { return m_dialect.rowId() + " = ?"; }
// The row id always leads, so it is column 0 of every result built on this list and the stored
// columns follow from 1.
QString TableSql::selectList() const { return m_dialect.rowId() + ", " + m_columnList; }

QString TableSql::selectList(const QList<int>& columns) const
{
    QStringList names{m_dialect.rowId()};
    // `columns` are positions in m_table.columns, not names; at() asserts on an out-of-range
    // position in debug builds.
    for (int i : columns) names << m_table.columns.at(i).name;
    return names.join(", ");
}

QString TableSql::orderBy(bool descending) const
{
    // The dialect gives the sort keys for the index, or for stored order when m_index is null.
    // Descending marks every key, so keys A, B become A DESC, B DESC and the whole order reverses.
    QStringList keys = m_dialect.indexOrder(m_table, m_index);
    if (descending)
        for (QString& k : keys) k += " DESC";
    return " ORDER BY " + keys.join(", ");
}

QString TableSql::filterWhere(QVariantList& binds) const
{
    // With no filter nothing is appended to binds, so callers may call this unconditionally.
    if (!m_filter) return {};
    binds << m_filter->value;
    // Only the column name goes into the text; the value stays bound.
    return QString("%1 = ?").arg(m_filter->column);
}

QString TableSql::select(const QString& extraWhere, QVariantList& binds, const QVariantList& extraBinds,
                         bool descending, const QString& columns) const
{
    QStringList where;
    // The filter's value is appended before extraBinds, matching the order of the two conditions
    // in the WHERE clause.
    const QString f = filterWhere(binds);
    if (!f.isEmpty()) where << f;
    if (!extraWhere.isEmpty()) {
        where << extraWhere;
        binds << extraBinds;
    }
    // An empty `columns` means the row id followed by every stored column.
    QString sql = QString("SELECT %1 FROM %2").arg(columns.isEmpty() ? selectList() : columns, m_table.name);
    if (!where.isEmpty()) sql += " WHERE " + where.join(" AND ");
    return sql + orderBy(descending);
}

QString TableSql::selectFirst(const QString& extraWhere, QVariantList& binds, const QVariantList& extraBinds,
                              bool descending, int skip) const
{
    // LIMIT 1 is literal text. The offset is bound only when skip is positive, so a skip of 0 adds
    // neither text nor a bind.
    QString sql = select(extraWhere, binds, extraBinds, descending) + " LIMIT 1";
    if (skip > 0) {
        sql += " OFFSET ?";
        binds << skip;
    }
    return sql;
}

QString TableSql::selectSome(const QString& extraWhere, QVariantList& binds, const QVariantList& extraBinds,
                             bool descending, const QString& columns, int limit, int skip) const
{
    // Unlike selectFirst, the limit is always bound, right after the binds of select().
    QString sql = select(extraWhere, binds, extraBinds, descending, columns) + " LIMIT ?";
    binds << limit;
    if (skip > 0) {
        sql += " OFFSET ?";
        binds << skip;
    }
    return sql;
}

QString TableSql::selectRowById() const
{
    // No filter here: the row is fetched by its row id even if the filter would hide it.
    return QString("SELECT %1 FROM %2 WHERE %3").arg(selectList(), m_table.name, rowIdIs());
}

QString TableSql::count(QVariantList& binds) const
{
    const QString f = filterWhere(binds);
    // No ORDER BY, since a count does not depend on order; the filter's value is the only bind.
    return QString("SELECT count(*) FROM %1%2").arg(m_table.name, f.isEmpty() ? "" : " WHERE " + f);
}

QString TableSql::fromKey(const QString& comparison) const
{
    QStringList columns, values;
    // Builds a row-value comparison. With index keys A and B and ">", it reads (keyA, keyB, rowid)
    // > (valA, valB, ?), using the dialect's forms for each column and the index's case rule. The
    // row id last tells apart rows with equal keys; with no index only the row id is compared.
    if (m_index) {
        for (const QString& k : m_index->keys) {
            // The result is dereferenced, so every index key must name a column of the table.
            const ColumnDef* c = m_table.column(k);
            columns << m_dialect.compareKey(*c, m_index->noCase);
            values << m_dialect.compareValue(*c, m_index->noCase);
        }
    }
    columns << m_dialect.rowId();
    values << "?";
    return QString("(%1) %2 (%3)").arg(columns.join(", "), comparison, values.join(", "));
}

QString TableSql::searchCondition(const QString& comparison) const
{
    // Needs an index with at least one key, since m_index and the first key's column are
    // dereferenced unchecked. Only the leading key is compared.
    const ColumnDef* c = m_table.column(m_index->keys.first());
    return QString("%1 %2 %3")
        .arg(m_dialect.compareKey(*c, m_index->noCase), comparison, m_dialect.compareValue(*c, m_index->noCase));
}

QString TableSql::searchAround(const QString& columns) const
{
    // The binds collected here are discarded; the caller binds the filter's value, the searched
    // value and the limit for each half, in placeholder order.
    QVariantList unused;
    // The before half runs descending so that its LIMIT keeps the rows nearest the found one. The
    // side column tags each row 0 or 1 so the halves can be told apart after the union.
    const QString before = select(searchCondition("<"), unused, {}, true, "0 AS side, " + columns) + " LIMIT ?";
    const QString after = select(searchCondition(">="), unused, {}, false, "1 AS side, " + columns) + " LIMIT ?";
    // Each half sits in a subquery so its own ORDER BY and LIMIT apply before UNION ALL joins
    // them.
    return "SELECT * FROM (" + before + ") AS b UNION ALL SELECT * FROM (" + after + ") AS a";
}

QString TableSql::searchOnward(const QString& columns) const
{
    QVariantList unused;
    const QString filter = filterWhere(unused);
    // EXISTS asks whether any row passing the filter sorts before the searched value. It is
    // repeated as an extra column on every returned row.
    const QString anyBefore = QString("EXISTS (SELECT 1 FROM %1 WHERE %2%3)")
                                  .arg(m_table.name, filter.isEmpty() ? "" : filter + " AND ", searchCondition("<"));
    return select(searchCondition(">="), unused, {}, false, columns + ", " + anyBefore) + " LIMIT ?";
}

QString TableSql::rowIdRange() const
{
    // Each in a query of its own: SQLite finds a lone min() or max() of the
    // rowid at once, but scans the table for the two together.
    return QString("SELECT (SELECT min(%2) FROM %1), (SELECT max(%2) FROM %1)").arg(m_table.name, m_dialect.rowId());
}

QString TableSql::sampleKeys(QVariantList& binds) const
{
    // Probes at evenly spaced rowids; each takes the first row at or after it
    // that passes the filter.
    QStringList keyColumns;
    // Key fields are taken from the joined row t, in index order. With no index, only the probe
    // and the row id are returned.
    if (m_index)
        for (const QString& k : m_index->keys) keyColumns << "t." + m_table.column(k)->name;
    // The filter's value is appended after whatever the caller's binds already hold, so the four
    // probe numbers must be in binds first.
    const QString filter = filterWhere(binds);
    // The engine sorts the sample in the index's order, with its collation.
    const QString number = m_dialect.wholeNumberParameter();
    // The recursive part yields probe row ids r. For each, the subquery finds the smallest row id
    // at or after r that passes the filter, and the join fetches that row. Where rows are sparse,
    // two probes can reach the same row and repeat a key.
    return QString(
               "WITH RECURSIVE probe(r) AS (SELECT %5 UNION ALL SELECT r + %5 FROM probe WHERE r + %5 <= %5) "
               "SELECT probe.r, t.%6%1 FROM probe %7 %2 t ON t.%6 = "
               "(SELECT x.%6 FROM %2 x WHERE x.%6 >= probe.r%3 ORDER BY x.%6 LIMIT 1) ORDER BY %4")
        .arg(keyColumns.isEmpty() ? QString() : ", " + keyColumns.join(", "), m_table.name,
             filter.isEmpty() ? QString() : " AND x." + filter, m_dialect.indexOrder(m_table, m_index, "t").join(", "),
             number, m_dialect.rowId(), m_dialect.drivingJoin());
}

QString TableSql::returning(const QList<int>& columns, QVariantList& binds) const
{
    QString list = m_dialect.rowId();
    for (int i : columns) list += ", " + m_table.columns.at(i).name;
    // The flag column is 1 or 0 for whether the row still passes the filter; with no filter it is
    // the constant 1 and nothing is bound.
    const QString filter = filterWhere(binds);
    return QString(" RETURNING %1, %2")
        .arg(list, filter.isEmpty() ? "1" : "CASE WHEN " + filter + " THEN 1 ELSE 0 END");
}

QString TableSql::insertRow(const QList<int>& returned, QVariantList& binds) const
{
    QStringList marks;
    // One placeholder per stored column, lined up with the order of m_columnList.
    for (qsizetype i = 0; i < m_table.columns.size(); ++i) marks << "?";
    return QString("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table.name, m_columnList, marks.join(", ")) +
           returning(returned, binds);
}

QString TableSql::updateRow(const QList<int>& columns, QVariantList& binds) const
{
    QStringList sets, unchanged;
    for (int i : columns) {
        const QString& name = m_table.columns.at(i).name;
        sets << name + " = ?";
        // Each changed column must still equal the value read, so a row written by another change
        // in between is not updated.
        unchanged << m_dialect.sameAs(name);
    }
    return QString("UPDATE %1 SET %2 WHERE %3 AND %4")
               .arg(m_table.name, sets.join(", "), rowIdIs(), unchanged.join(" AND ")) +
           returning(columns, binds);
}

QString TableSql::deleteRow() const
{
    QStringList unchanged;
    // Every stored column must match what was read, not just the changed ones.
    for (const ColumnDef& c : m_table.columns) unchanged << m_dialect.sameAs(c.name);
    return QString("DELETE FROM %1 WHERE %2 AND %3").arg(m_table.name, rowIdIs(), unchanged.join(" AND "));
}

QString TableSql::deleteAll() const { return QString("DELETE FROM %1").arg(m_table.name); }

QString TableSql::raiseNumber(const QString& column) const
{
    // The first row is the one with the lowest row id. coalesce turns a null into 0, so a null
    // becomes 1. On an empty table nothing is updated and no row is returned.
    return QString("UPDATE %1 SET %2 = coalesce(%2, 0) + 1 WHERE %3 = (SELECT min(%3) FROM %1) RETURNING %2")
        .arg(m_table.name, column, m_dialect.rowId());
}

QString TableSql::insertFirstNumber(const QString& column) const
{
    // The 1 is literal; only the column name comes from the caller.
    return QString("INSERT INTO %1 (%2) VALUES (1)").arg(m_table.name, column);
}

}  // namespace db
