#pragma once
// A read-only SELECT with named parameters (":Start"). Its rows are read
// into memory when it opens, so reports can walk them more than once; a
// forward-only query reads one row at a time instead, for a single walk over
// more rows than memory should hold; a chunked one reads a few hundred rows
// at a time and holds no statement open between them.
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
    // Set before opening: forward-only, read `chunkRows` rows at a time, each
    // chunk by a statement of its own that is finished before its rows are
    // handed out, so that no read stays open between them (on a shared file
    // an open read keeps every other workstation from writing; a server's
    // result is fetched whole). The SQL must have a WHERE clause and end in a
    // line "order by" `order`, ascending, which decides every tie (it ends in
    // the recording order); each of `order` must be a column of the result,
    // named there as after its table's name, and never NULL. A chunk goes on
    // after the last row read, in that whole order, so that rows others add
    // or delete meanwhile move nothing: the first of `order` is the key
    // that `lowerBoundParameter` bounds ("where Test_Date >= :Start").
    void setChunkedStream(const QStringList& order, const QString& lowerBoundParameter, int chunkRows);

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
    struct ChunkStart {
        QVariantList after;  // the order's values of the last row handed out before; empty: the first chunk
    };
    // `after`: values for the placeholders :chunk_after_0, 1, ...; its first
    // also stands for the lower bound.
    std::unique_ptr<QSqlQuery> execute(const QString& text, const QVariantList& after = {});
    void readChunk(int chunk);
    // Makes chunk `chunk` the buffer: the one read before it is kept, so that
    // two walks a chunk apart (a report's two passes) read each chunk once.
    void goToChunk(int chunk);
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
    // Chunked: the buffer is m_rows, chunk m_chunk of the result, which is
    // the last when it came short; where each chunk read so far began.
    QStringList m_order;
    QString m_lowerBound;
    int m_chunkRows = 0;
    int m_chunk = 0;
    bool m_lastChunk = false;
    QList<ChunkStart> m_chunkStarts;
    struct KeptChunk {
        int chunk = -1;  // none
        QList<QVariantList> rows;
        bool last = false;
    } m_keptChunk;
};

}  // namespace db
