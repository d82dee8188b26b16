#include "platform/db/Schema.h"

#include <QRegularExpression>
#include <stdexcept>

namespace db {
namespace {

// Names go into SQL unquoted, so each must be a plain identifier.
void requirePlainIdentifier(const QString& name)
{
    // A letter or underscore, then letters, digits or underscores: "Test_Ans" passes, while "2nd"
    // or "Test Ans" throws. The pattern is static, so it is compiled once.
    static const QRegularExpression plain("^[A-Za-z_][A-Za-z0-9_]*$");
    if (!plain.match(name).hasMatch()) throw std::logic_error("Not a plain SQL identifier: " + name.toStdString());
}

QString sqlType(const ColumnDef& c)
{
    // SmallInt and Integer both become INTEGER. A Text column's width is not written into the SQL
    // type.
    switch (c.type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return "INTEGER";
    case FieldType::Float: return "REAL";
    // Text and dates are never NULL: an empty value is '' so that every
    // key compares and sorts without special cases.
    default: return "TEXT NOT NULL DEFAULT ''";
    }
}

}  // namespace

const ColumnDef* TableDef::column(const QString& columnName) const
{
    for (const auto& c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& indexName) const
{
    for (const auto& i : indexes)
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

QString createIndexStatement(const TableDef& table, const IndexDef& index)
{
    QStringList keys;
    // With noCase, every key gets the collation: keys Name and Kind give "Name COLLATE NOCASE,
    // Kind COLLATE NOCASE". lookupOnly is not consulted here.
    for (const auto& k : index.keys) keys << QString("%1%2").arg(k, index.noCase ? " COLLATE NOCASE" : "");
    return QString("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(index.name, table.name, keys.join(", "));
}

QString createTableStatement(const TableDef& table, bool ifMissing)
{
    QStringList cols;
    for (const auto& c : table.columns) cols << QString("%1 %2").arg(c.name, sqlType(c));
    // With ifMissing, a table Tests with an integer Id and a text Name gives "CREATE TABLE IF NOT
    // EXISTS Tests (Id INTEGER, Name TEXT NOT NULL DEFAULT '')".
    return QString("CREATE TABLE %1%2 (%3)").arg(ifMissing ? "IF NOT EXISTS " : "", table.name, cols.join(", "));
}

SchemaDefinition::SchemaDefinition(QList<TableDef> tables, Mark mark)
    : m_tables(std::move(tables)), m_mark(std::move(mark))
{
    // The server table name is always checked, so an empty one throws; rightsFrom is checked only
    // when it is set.
    requirePlainIdentifier(m_mark.serverTable);
    if (!m_mark.rightsFrom.isEmpty()) requirePlainIdentifier(m_mark.rightsFrom);
    for (const auto& t : m_tables) {
        requirePlainIdentifier(t.name);
        for (const auto& c : t.columns) requirePlainIdentifier(c.name);
        for (const auto& i : t.indexes) requirePlainIdentifier(i.name);
        // sinceLayout must lie in 1..mark.layout: at layout 3, a table marked 0 or 4 throws.
        if (t.sinceLayout < 1 || t.sinceLayout > m_mark.layout)
            throw std::logic_error("Table of a layout to come: " + t.name.toStdString());
    }
}

const TableDef* SchemaDefinition::table(const QString& name) const
{
    for (const auto& t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QStringList SchemaDefinition::createStatements() const
{
    QStringList out;
    for (const auto& t : m_tables) {
        // Each table's indexes follow its CREATE TABLE, which they need. Every table is created
        // whatever its sinceLayout, since a new file is at the current layout.
        out << createTableStatement(t);
        for (const auto& i : t.indexes) out << createIndexStatement(t, i);
    }
    return out;
}

std::optional<SchemaGap> SchemaDefinition::findGap(const std::function<QStringList(const TableDef&)>& columnsOf,
                                                   int layout) const
{
    for (const TableDef& table : m_tables) {
        // Tables added after `layout` are skipped; hasTable counts a layout below 1 as 1.
        if (!hasTable(table, layout)) continue;
        const QStringList columns = columnsOf(table);
        // An empty column list means the table is missing, so the gap has no column. Only the
        // first gap is reported, in table order and then column order.
        if (columns.isEmpty()) return SchemaGap{table.name, {}};
        for (const ColumnDef& column : table.columns)
            if (!columns.contains(column.name, Qt::CaseInsensitive)) return SchemaGap{table.name, column.name};
    }
    return std::nullopt;
}

QStringList SchemaDefinition::stampStatements() const
{
    return {QString("PRAGMA application_id = %1").arg(m_mark.applicationId),
            QString("PRAGMA user_version = %1").arg(m_mark.layout)};
}

}  // namespace db
