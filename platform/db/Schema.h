#pragma once
// The one description of every table, column and named index. The installer
// creates the database from it and the cursors enforce widths and ranges from it.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {

// SmallInt is 16 bits, Integer 32 bits; both are whole numbers.
enum class FieldType { Text, Memo, SmallInt, Integer, Float, Date };

struct ColumnDef {
    QString name;
    FieldType type;
    int width = 0;  // characters, for Text only
};

struct IndexDef {
    QString name;
    QStringList keys;     // key columns, first one is the search key
    bool noCase = false;  // text keys compared without regard to case
    // Only for finding rows by an equal key (one test's answers), never the
    // order of a cursor: on the server it indexes the plain columns.
    bool lookupOnly = false;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
    // A work table whose rows belong to one connection: on a server each
    // workstation gets a private copy, so that two never see each other's rows.
    bool perConnection = false;

    const ColumnDef* column(const QString& columnName) const;  // case-insensitive
    const IndexDef* index(const QString& indexName) const;     // case-insensitive
};

const QList<TableDef>& schema();
// Table names are not case-sensitive: "tests" and "Tests" are the same table.
const TableDef* findTable(const QString& name);

// SQL that creates the whole database file (tables and indexes). Every name is
// a plain identifier and is written unquoted: SQLite would take an unknown
// name in double quotes for a text literal. (Dialect has the server's.)
QStringList createStatements();
// One named index, made only when the database lacks it: how a database of an
// earlier layout gains the indexes added since.
QString createIndexStatement(const TableDef& table, const IndexDef& index);

// The first table or column of the schema that a database lacks; `columnsOf`
// lists a table's columns as the database has them (none: no such table).
struct SchemaGap {
    QString table;
    QString column;  // empty: the whole table is missing
};
std::optional<SchemaGap> findSchemaGap(const std::function<QStringList(const TableDef&)>& columnsOf);
// Throws the DatabaseError that names the gap; `database` begins the message.
[[noreturn]] void throwSchemaMismatch(const QString& database, const SchemaGap& gap);

// Marks a database as this system's, and the layout of its tables.
inline constexpr qint32 ApplicationId = 0x43564B53;  // "CVKS"
// 2: the index "TestNo" on Test_Ans(TEST_NO). A database of layout 1 has the
// same tables and columns and works as it is; it gains the index when a
// program opens it alone.
inline constexpr int SchemaVersion = 2;
QStringList stampStatements();

}  // namespace db
