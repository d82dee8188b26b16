#include "platform/db/Dialect.h"

#include <QVariant>

namespace db {
namespace {

bool isNumber(const ColumnDef& c)
{
    return c.type == FieldType::SmallInt || c.type == FieldType::Integer || c.type == FieldType::Float;
}

QString qualified(const QString& qualifier, const QString& column)
{
    return qualifier.isEmpty() ? column : qualifier + "." + column;
}

// The file: SQLite's rowid, its NOCASE collation, IMMEDIATE transactions.
class Embedded : public Dialect {
public:
    QString rowId() const override { return "rowid"; }
    QString orderKey(const ColumnDef& c, bool noCase, const QString& qualifier) const override
    {
        const QString name = qualified(qualifier, c.name);
        if (isNumber(c)) return QString("ifnull(%1, -1e308)").arg(name);
        return noCase ? name + " COLLATE NOCASE" : name;
    }
    // The column stands bare and the collation goes with the bound value, so
    // that SQLite seeks the range in the index instead of scanning up to it.
    QString compareKey(const ColumnDef& c, bool) const override
    {
        return isNumber(c) ? QString("ifnull(%1, -1e308)").arg(c.name) : c.name;
    }
    QString compareValue(const ColumnDef& c, bool noCase) const override
    {
        return !isNumber(c) && noCase ? "? COLLATE NOCASE" : "?";
    }
    QString drivingJoin() const override { return "CROSS JOIN"; }
    QString sameAs(const QString& column) const override { return column + " IS ?"; }
    QString wholeNumberParameter() const override { return "?"; }
    QString isOneOf(const QString& column, qsizetype count, bool) const override
    {
        return QString("%1 IN (%2)").arg(column, QStringList(count, QStringLiteral("?")).join(", "));
    }
    QVariantList oneOfValues(const QList<qint64>& values) const override
    {
        QVariantList out;
        for (const qint64 v : values) out << v;
        return out;
    }
    QString beginWrite() const override { return "BEGIN IMMEDIATE"; }
    // Deferred: the snapshot is taken at the first read and held to the end.
    QString beginRead() const override { return "BEGIN DEFERRED"; }
    QString lockTable(const QString&) const override { return {}; }
    bool readsRowByRow() const override { return true; }
    QStringList createStatements(const SchemaDefinition& schema) const override { return schema.createStatements(); }
    QStringList upgradeStatements(const SchemaDefinition& schema) const override
    {
        QStringList out;
        for (const TableDef& t : schema.tables()) {
            out << createTableStatement(t, true);
            for (const IndexDef& i : t.indexes) out << createIndexStatement(t, i);
        }
        return out;
    }
    QStringList markStatements(const SchemaDefinition& schema) const override { return schema.stampStatements(); }
};

// The server. Names go unquoted, so that the server folds them to lower case
// and the mixed-case names of every statement resolve. Text compares byte by
// byte (collation "C"), as SQLite's BINARY does, never by the server's
// locale; an index without regard to case folds the ASCII letters only, as
// SQLite's NOCASE does, through an expression the index holds itself.
class Server : public Dialect {
public:
    QString rowId() const override { return "corvane_row"; }
    QString orderKey(const ColumnDef& c, bool noCase, const QString& qualifier) const override
    {
        const QString name = qualified(qualifier, c.name);
        if (isNumber(c)) return QString("coalesce(%1, -1e308::float8)").arg(name);
        return noCase ? folded(name) : name;
    }
    QString compareKey(const ColumnDef& c, bool noCase) const override { return orderKey(c, noCase, QString()); }
    QString compareValue(const ColumnDef& c, bool noCase) const override
    {
        if (isNumber(c)) return "CAST(? AS float8)";
        return noCase ? folded("CAST(? AS text)") + " COLLATE \"C\"" : "CAST(? AS text) COLLATE \"C\"";
    }
    QString drivingJoin() const override { return "JOIN"; }
    QString sameAs(const QString& column) const override { return column + " IS NOT DISTINCT FROM ?"; }
    QString wholeNumberParameter() const override { return "CAST(? AS bigint)"; }
    QString isOneOf(const QString& column, qsizetype, bool floating) const override
    {
        return QString("%1 = ANY(CAST(? AS %2[]))").arg(column, floating ? "float8" : "bigint");
    }
    QVariantList oneOfValues(const QList<qint64>& values) const override
    {
        QStringList numbers;
        for (const qint64 v : values) numbers << QString::number(v);
        return {QVariant("{" + numbers.join(',') + "}")};
    }
    // A single statement hands out numbers and a post checks what it read,
    // so READ COMMITTED keeps the same guarantees as SQLite's write lock.
    QString beginWrite() const override { return "BEGIN"; }
    QString beginRead() const override { return "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"; }
    QString lockTable(const QString& table) const override
    {
        return QString("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table);
    }
    // The driver's row-by-row mode loses a read as soon as another statement
    // runs on the connection.
    bool readsRowByRow() const override { return false; }

    QStringList createStatements(const SchemaDefinition& schema) const override
    {
        QStringList out;
        for (const TableDef& t : schema.tables()) {
            out << createTable(t, false);
            for (const IndexDef& i : t.indexes) out << createIndex(t, i);
        }
        return out;
    }
    // The tables added since are made by the tables' owner, and whoever may
    // delete rows of the schema's chosen table (the clerks' role) may change theirs.
    QStringList upgradeStatements(const SchemaDefinition& schema) const override
    {
        // What is there already is no news.
        QStringList out{"SET LOCAL client_min_messages = warning"}, tables;
        for (const TableDef& t : schema.tables()) {
            out << createTable(t, true);
            for (const IndexDef& i : t.indexes) out << createIndex(t, i);
            tables << t.name.toLower();
        }
        if (!schema.rightsFrom().isEmpty())
            out << QString(
                       "DO $$ DECLARE r record; BEGIN FOR r IN SELECT DISTINCT grantee FROM "
                       "information_schema.role_table_grants WHERE table_schema = current_schema() AND table_name = "
                       "'%2' AND privilege_type = 'DELETE' AND grantee <> current_user LOOP "
                       "EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %I', r.grantee); "
                       "EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO %I', current_schema(), "
                       "r.grantee); END LOOP; END $$")
                       .arg(tables.join(", "), schema.rightsFrom().toLower());
        return out;
    }
    QStringList markStatements(const SchemaDefinition& schema) const override
    {
        return {QString("CREATE TABLE %1 (application_id integer NOT NULL, version integer NOT NULL)")
                    .arg(schema.serverMarkTable()),
                QString("INSERT INTO %1 (application_id, version) VALUES (%2, %3)")
                    .arg(schema.serverMarkTable())
                    .arg(schema.applicationId())
                    .arg(schema.layout())};
    }

private:
    QString createTable(const TableDef& t, bool ifMissing) const
    {
        QStringList cols{rowId() + " bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY"};
        for (const ColumnDef& c : t.columns) cols << c.name + " " + sqlType(c);
        return QString("CREATE TABLE %1%2 (%3)").arg(ifMissing ? "IF NOT EXISTS " : "", t.name, cols.join(", "));
    }
    QString createIndex(const TableDef& t, const IndexDef& i) const
    {
        QStringList keys;
        for (const QString& k : i.keys) keys << (i.lookupOnly ? k : "(" + orderKey(*t.column(k), i.noCase, {}) + ")");
        keys << rowId();
        return QString("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(i.name, t.name, keys.join(", "));
    }
    static QString folded(const QString& text)
    {
        return QString("translate(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')").arg(text);
    }
    static QString sqlType(const ColumnDef& c)
    {
        switch (c.type) {
        case FieldType::SmallInt: return "smallint";
        case FieldType::Integer: return "integer";
        case FieldType::Float: return "double precision";
        default: return "text COLLATE \"C\" NOT NULL DEFAULT ''";
        }
    }
};

}  // namespace

const Dialect& Dialect::embedded()
{
    static const Embedded dialect;
    return dialect;
}

const Dialect& Dialect::server()
{
    static const Server dialect;
    return dialect;
}

QStringList Dialect::indexOrder(const TableDef& table, const IndexDef* index, const QString& qualifier) const
{
    QStringList keys;
    if (index)
        for (const QString& k : index->keys) keys << orderKey(*table.column(k), index->noCase, qualifier);
    keys << (qualifier.isEmpty() ? rowId() : qualifier + "." + rowId());
    return keys;
}

}  // namespace db
