#pragma once
// How a program describes its tables, columns and named indexes to this
// layer. The database is created from the description and the cursors
// enforce widths and ranges from it; the tables themselves belong to the
// program above (see SchemaDefinition).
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

// SQL that makes one table, and one named index, on the file. Every name is
// a plain identifier and is written unquoted: SQLite would take an unknown
// name in double quotes for a text literal. (Dialect has the server's.)
// `ifMissing`: made only when the database lacks it, as a database of an
// earlier layout gains the tables added since.
QString createTableStatement(const TableDef& table, bool ifMissing = false);
QString createIndexStatement(const TableDef& table, const IndexDef& index);

// Where a database falls short of a schema: the first table or column it lacks.
struct SchemaGap {
    QString table;
    QString column;  // empty: the whole table is missing
};
// Whether a database of `layout` has the table.
// (A database from before the layouts were marked counts as layout 1.)
inline bool hasTable(const TableDef& table, int layout) { return table.sinceLayout <= (layout < 1 ? 1 : layout); }
// Throws the DatabaseError that names the gap; `database` begins the message.
[[noreturn]] void throwSchemaMismatch(const QString& database, const SchemaGap& gap);

// What a program keeps in its database, handed to this layer by the program
// that owns it: its tables, the mark that tells its databases from any other,
// and the layout those tables are at. A database of an earlier layout lacks
// the tables and indexes added since, works without them, and gains them
// when a program that may make tables has it to itself.
class SchemaDefinition {
public:
    struct Mark {
        qint32 applicationId = 0;  // the file's application id
        int layout = 1;            // the file's user_version
        // The server's table that holds both, as the file's header does.
        QString serverTable;
        // On the server, whoever may delete rows of this table gains every
        // right on the tables an upgrade adds.
        QString rightsFrom;
    };
    // Throws std::logic_error when a name is not a plain identifier (names go
    // into SQL unquoted) or a table is not marked by a layout up to `mark.layout`.
    SchemaDefinition(QList<TableDef> tables, Mark mark);

    const QList<TableDef>& tables() const { return m_tables; }
    // Table names are not case-sensitive: "tests" and "Tests" are the same table.
    const TableDef* table(const QString& name) const;
    qint32 applicationId() const { return m_mark.applicationId; }
    int layout() const { return m_mark.layout; }
    const QString& serverMarkTable() const { return m_mark.serverTable; }
    const QString& rightsFrom() const { return m_mark.rightsFrom; }

    // The first table or column that a database of `layout` lacks (a table
    // added by a later layout is not missed); `columnsOf` lists a table's
    // columns as the database has them (none: no such table).
    std::optional<SchemaGap> findGap(const std::function<QStringList(const TableDef&)>& columnsOf, int layout) const;

    // SQL that creates the whole database file (tables and indexes), and the
    // file's mark of its owner and layout.
    QStringList createStatements() const;
    QStringList stampStatements() const;

private:
    QList<TableDef> m_tables;
    Mark m_mark;
};

}  // namespace db
