#pragma once
// A read-only SELECT with named parameters (":Start"). Its rows are read
// into memory when it opens, so reports can walk them more than once; a
// forward-only query reads one row at a time instead, for a single walk over
// more rows than memory should hold.
#include <QDate>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>

class QSqlQuery;
class QSqlRecord;

namespace db {

class Database;

// The expression that orders the rows of `table` (a table name or its alias
// in the query) as they were stored: "order by " + insertionOrder(database,
// "Test_Ans"). Only the data layer knows which hidden key keeps that order.
QString insertionOrder(const Database& database, const QString& table);

class Query {
public:
    explicit Query(Database* database);
    ~Query();

    void setSql(const QStringList& lines);
    QString sql() const { return m_lines.join("\n"); }
    void setParam(const QString& name, const QVariant& value);  // QDate values are bound as dates
    // Set before opening. A forward-only query cannot go back to its first
    // row once it has moved on, and has no record count.
    void setForwardOnly(bool forwardOnly);

    void open();
    void close();
    bool active() const { return m_active; }
    void first();
    void next();
    bool eof() const { return m_row >= m_rows.size(); }
    int recordCount() const;
    // Goes to the row `row` places after the first (past the last: the end).
    // A forward-only query runs again to go back, and reads its way on.
    void seek(int row);
    bool forwardOnly() const { return m_forwardOnly; }

    bool hasField(const QString& name) const;
    QVariant value(const QString& name) const;
    QString asString(const QString& name) const;
    int asInteger(const QString& name) const;
    double asFloat(const QString& name) const;
    QDate asDate(const QString& name) const;

private:
    int column(const QString& name) const;
    // A list walked row by row asks for each field: one lookup per value.
    int existingColumn(const QString& name) const;  // throws when the query has no such field
    QVariant valueAt(int column) const;
    void readStreamedRow();
    void readColumns(const QSqlRecord& record);
    Database* m_database;
    QStringList m_lines;
    QMap<QString, QVariant> m_params;
    QStringList m_columns;
    QList<int> m_columnTypes;  // a FieldType, or -1 for a column the schema does not name
    // Names as asked for, each looked up once per open. A query has a few
    // columns, asked for on every row: comparing beats hashing.
    mutable QList<std::pair<QString, int>> m_columnOfName;
    QList<QVariantList> m_rows;
    int m_row = 0;
    bool m_active = false;
    bool m_forwardOnly = false;
    std::unique_ptr<QSqlQuery> m_stream;  // forward-only: the open read
    bool m_movedOn = false;               // forward-only: past the first row
    int m_streamed = 0;                   // forward-only: rows moved on since the first
};

}  // namespace db
