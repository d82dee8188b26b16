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
    // The layout that added the table: a database of an earlier layout lacks
    // it and works without it until it is brought to this layout.
    int sinceLayout = 1;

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
// One table; `ifMissing`: made only when the database lacks it, as a
// database of an earlier layout gains the tables added since.
QString createTableStatement(const TableDef& table, bool ifMissing = false);

// The first table or column of the schema that a database of `layout` lacks
// (a table added by a later layout is not missed); `columnsOf` lists a
// table's columns as the database has them (none: no such table).
struct SchemaGap {
    QString table;
    QString column;  // empty: the whole table is missing
};
std::optional<SchemaGap> findSchemaGap(const std::function<QStringList(const TableDef&)>& columnsOf, int layout);
// Whether a database of `layout` has the table.
// (A database from before the layouts were marked counts as layout 1.)
inline bool hasTable(const TableDef& table, int layout) { return table.sinceLayout <= (layout < 1 ? 1 : layout); }
// Throws the DatabaseError that names the gap; `database` begins the message.
[[noreturn]] void throwSchemaMismatch(const QString& database, const SchemaGap& gap);

// Marks a database as this system's, and the layout of its tables.
inline constexpr qint32 ApplicationId = 0x43564B53;  // "CVKS"
// 2: the index "TestNo" on Test_Ans(TEST_NO). A database of layout 1 has the
// same tables and columns and works as it is; it gains the index when a
// program opens it alone.
// 3: the tables Removal_Log and Removal_Pending, and the index "Unique_No" on
// Tests(UNIQUE_NO). A database of layout 2 works as it is, without removals,
// until a program that may make tables opens it alone.
inline constexpr int SchemaVersion = 3;
QStringList stampStatements();

}  // namespace db
