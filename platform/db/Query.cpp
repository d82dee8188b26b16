/*
 * Runs a SELECT with named parameters and serves its rows by position and by column name, in one
 * of three modes. A plain query reads every row on open and can seek anywhere. A forward-only
 * query holds just the current streamed row and reopens to go back. A chunked stream reads
 * LIMIT-sized chunks, each resuming after the previous chunk's last row in the whole order, and
 * keeps one replaced chunk so a step back needs no new read. setSql, setForwardOnly and
 * setChunkedStream each close the query, and values are typed by looking up result column names in
 * the schema.
 */
#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateText.h"
#include "platform/db/Dialect.h"
#include "platform/db/Schema.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

namespace db {
namespace {

// The declared type of a result column, looked up by its name in the schema.
std::optional<FieldType> columnType(const SchemaDefinition& schema, const QString& name)
{
    // The first table with a column of that name decides its type, so a name shared by tables
    // takes the first one's type.
    for (const auto& t : schema.tables())
        if (const ColumnDef* c = t.column(name)) return c->type;
    return std::nullopt;
}

QString errorText(const QSqlQuery& q)
{
    // The database's own message is preferred, and Qt's text is used when the driver gives none.
    return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
}

}  // namespace

QString insertionOrder(const Database& database, const QString& table)
{
    return table + "." + database.dialect().rowId();
}

namespace {
// The placeholders of a chunk's lower bound in the whole order.
const QString ChunkAfter = QStringLiteral("chunk_after_");
}  // namespace

Query::Query(Database* database) : m_database(database) {}
Query::~Query() = default;

void Query::setForwardOnly(bool forwardOnly)
{
    close();
    m_forwardOnly = forwardOnly;
    // A chunk size of zero makes a plain forward-only stream, and setChunkedStream sets the size
    // again after this call.
    m_chunkRows = 0;
}

void Query::setChunkedStream(const QStringList& order, const QString& lowerBoundParameter, int chunkRows)
{
    setForwardOnly(true);
    m_order = order;
    m_lowerBound = lowerBoundParameter;
    // A size of zero or less becomes one, so each chunk read advances at least one row.
    m_chunkRows = std::max(chunkRows, 1);
}

int Query::recordCount() const
{
    // Streamed rows are not all held, so there is nothing to count.
    if (m_forwardOnly) throw DatabaseError("A forward-only query has no record count");
    return m_rows.size();
}

void Query::setSql(const QStringList& lines)
{
    close();
    m_lines = lines;
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // Names are lowercased so execute finds them whatever case a placeholder is written in, and
    // dates are bound as ISO text, the form asDate and asString parse back.
    m_params[name.toLower()] =
        value.typeId() == QMetaType::QDate ? QVariant(value.toDate().toString(Qt::ISODate)) : value;
}

void Query::open()
{
    // Opening an open query does nothing, so close or setSql must come first to run it again.
    if (m_active) return;
    if (!sql().trimmed().startsWith("select", Qt::CaseInsensitive))
        throw DatabaseError("Only SELECT statements can be run as queries");
    m_rows.clear();
    m_row = 0;
    m_movedOn = false;
    m_streamed = 0;
    if (m_chunkRows > 0) {
        // Each chunk after the first puts its condition before the ORDER BY.
        if (m_order.isEmpty() || !m_lines.last().trimmed().startsWith("order by", Qt::CaseInsensitive))
            throw DatabaseError("A query read in chunks must end in an ORDER BY of the order it is read in");
        // The first chunk's start is empty, so it is read without the lower-bound condition.
        m_chunkStarts = {ChunkStart{}};
        readChunk(0);
        m_active = true;
        return;
    }
    std::unique_ptr<QSqlQuery> q = execute(sql());
    readColumns(q->record());
    if (m_forwardOnly) {
        m_stream = std::move(q);
        readStreamedRow();
    } else {
        while (q->next()) {
            QVariantList row;
            for (int i = 0; i < m_columns.size(); ++i) row << q->value(i);
            m_rows << row;
        }
    }
    m_active = true;
}

std::unique_ptr<QSqlQuery> Query::execute(const QString& text, const QVariantList& after)
{
    // lowerBound is null for a plain run or a first chunk; otherwise the previous chunk's first
    // order value also fills the parameter named in setChunkedStream.
    const QVariant lowerBound = after.value(0);
    auto q = std::make_unique<QSqlQuery>(m_database->connection());
    // Where the engine cannot keep a read open beside other statements, the
    // whole result is fetched at once, and a forward-only query walks it.
    q->setForwardOnly(m_database->dialect().readsRowByRow());
    if (!q->prepare(text)) {
        const QString failure = errorText(*q);
        // The statement is released before the failure is reported.
        q.reset();
        m_database->throwFailure(failure);
    }
    static const QRegularExpression placeholder(":([A-Za-z_][A-Za-z0-9_]*)");
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (name.startsWith(ChunkAfter)) {
            // For example, chunk_after_1 takes the second order value of the previous chunk's last
            // row.
            q->bindValue(":" + name, after.value(QStringView(name).mid(ChunkAfter.size()).toInt()));
            continue;
        }
        if (!lowerBound.isNull() && name.compare(m_lowerBound, Qt::CaseInsensitive) == 0) {
            q->bindValue(":" + name, lowerBound.typeId() == QMetaType::QDate
                                         ? QVariant(lowerBound.toDate().toString(Qt::ISODate))
                                         : lowerBound);
            continue;
        }
        // An unset parameter throws rather than binding null.
        if (!m_params.contains(name.toLower())) throw DatabaseError(QString("Parameter '%1' has no value").arg(name));
        q->bindValue(":" + name, m_params.value(name.toLower()));
    }
    if (!q->exec()) {
        const QString failure = errorText(*q);
        q.reset();
        m_database->throwFailure(failure);
    }
    return q;
}

// Reads chunk `chunk`, whose start is known, and finishes its statement
// before any of its rows is used; notes where the next chunk starts.
void Query::readChunk(int chunk)
{
    const ChunkStart start = m_chunkStarts.at(chunk);
    // The chunk size is our own number, and the condition names only the
    // order's own expressions: nothing typed reaches the statement's text.
    QStringList lines = m_lines;
    if (!start.after.isEmpty()) {
        QStringList placeholders;
        for (int i = 0; i < m_order.size(); ++i) placeholders << ":" + ChunkAfter + QString::number(i);
        // The condition goes in just before the last line, the ORDER BY. For example, the order
        // {"t.name", "t.id"} gives "and (t.name, t.id) > (:chunk_after_0, :chunk_after_1)", a
        // row-value comparison that resumes strictly after the last row read.
        lines.insert(lines.size() - 1, QString("and (%1) > (%2)").arg(m_order.join(", "), placeholders.join(", ")));
    }
    const QString text = lines.join("\n") + QString("\nlimit %1").arg(m_chunkRows);
    // The server plans each statement once for any values, which cannot use
    // the order of the key's index to stop at the chunk's end: it would sort
    // every row from the key on, for every chunk. A chunk is planned for its
    // values.
    const bool server = !m_database->dialect().readsRowByRow();
    if (server) QSqlQuery(m_database->connection()).exec(PlanEachRunForItsValues);
    // The guard restores once-only planning even when execute or the failure report leaves by
    // exception.
    struct PlanOnceAgain {
        Database* database;
        bool server;
        ~PlanOnceAgain()
        {
            if (server) QSqlQuery(database->connection()).exec(PlanOnceForAnyValues);
        }
    } planOnceAgain{m_database, server};
    std::unique_ptr<QSqlQuery> q = execute(text, start.after);
    // Columns come from the first chunk, or from a later one while none are known.
    if (chunk == 0 || m_columns.isEmpty()) readColumns(q->record());
    QList<QVariantList> rows;
    bool failed = false;
    while (rows.size() < m_chunkRows) {
        if (!q->next()) {
            failed = q->lastError().isValid();
            break;
        }
        QVariantList row;
        for (int i = 0; i < m_columns.size(); ++i) row << q->value(i);
        rows << row;
    }
    // The error text is taken before finish, and the statement is finished before the failure is
    // reported, so no read stays open.
    const QString failure = failed ? errorText(*q) : QString();
    q->finish();
    q.reset();
    if (failed) m_database->throwFailure(failure);

    // The chunk being replaced is kept, so stepping back one chunk can swap it in without a new
    // read.
    if (m_active) m_keptChunk = {m_chunk, std::move(m_rows), m_lastChunk};
    m_rows = std::move(rows);
    m_row = 0;
    m_chunk = chunk;
    // A chunk shorter than the limit is the last one: with chunkRows 100, a read of 37 rows ends
    // the stream.
    m_lastChunk = m_rows.size() < m_chunkRows;
    // The next chunk's start is recorded only when this chunk is the furthest one read so far.
    if (m_lastChunk || chunk + 1 < m_chunkStarts.size()) return;
    // The next chunk goes on after this one's last row, in the whole order.
    ChunkStart next;
    for (const QString& expression : m_order)
        next.after << m_rows.last().at(existingColumn(expression.section('.', -1)));
    m_chunkStarts.append(next);
}

void Query::goToChunk(int chunk)
{
    if (chunk == m_chunk) return;
    // Only the one kept chunk can be swapped back, and any other chunk is read again from its
    // recorded start.
    if (chunk != m_keptChunk.chunk) {
        readChunk(chunk);
        return;
    }
    KeptChunk current{m_chunk, std::move(m_rows), m_lastChunk};
    m_rows = std::move(m_keptChunk.rows);
    m_chunk = chunk;
    m_lastChunk = m_keptChunk.last;
    m_row = 0;
    // The chunk left behind becomes the kept one, so going back and forth between two neighbours
    // never reads.
    m_keptChunk = std::move(current);
}

void Query::readColumns(const QSqlRecord& record)
{
    // The name cache is cleared because column positions may change.
    m_columns.clear();
    m_columnTypes.clear();
    m_columnOfName.clear();
    for (int i = 0; i < record.count(); ++i) {
        m_columns << record.fieldName(i);
        const std::optional<FieldType> type = columnType(m_database->schema(), record.fieldName(i));
        // -1 marks a column the schema doesn't know, and asString then gives its plain text.
        m_columnTypes << (type ? int(*type) : -1);
    }
}

// The one row held is the current row; none at the end.
void Query::readStreamedRow()
{
    m_rows.clear();
    if (m_stream->next()) {
        QVariantList row;
        for (int i = 0; i < m_columns.size(); ++i) row << m_stream->value(i);
        m_rows << row;
        return;
    }
    const bool failed = m_stream->lastError().isValid();
    const QString text = errorText(*m_stream);
    // With the stream dropped and m_rows empty, the query is at its end.
    m_stream.reset();
    if (failed) m_database->throwFailure(text);
}

void Query::close()
{
    m_active = false;
    m_stream.reset();
    m_rows.clear();
    m_row = 0;
    m_chunkStarts.clear();
    m_chunk = 0;
    m_lastChunk = false;
    m_keptChunk = {};
}

void Query::first()
{
    if (m_chunkRows > 0) {
        seek(0);
        return;
    }
    // A plain forward-only query cannot rewind here, but seek can, because it reopens.
    if (m_forwardOnly && m_movedOn) throw DatabaseError("A forward-only query cannot go back to its first row");
    m_row = 0;
}

void Query::next()
{
    // At the end, next does nothing.
    if (m_row >= m_rows.size()) return;
    if (!m_forwardOnly) {
        ++m_row;
        return;
    }
    m_movedOn = true;
    ++m_streamed;
    if (m_chunkRows > 0) {
        // Stepping past a chunk's last row loads the next chunk, unless it was the last; then
        // m_row equals the size, which is the end.
        if (++m_row == m_rows.size() && !m_lastChunk) goToChunk(m_chunk + 1);
        return;
    }
    if (m_stream)
        readStreamedRow();
    else
        m_rows.clear();
}

void Query::seek(int row)
{
    if (!m_forwardOnly) {
        m_row = std::clamp(row, 0, int(m_rows.size()));
        return;
    }
    if (m_chunkRows > 0) {
        if (!m_active) open();
        // From the nearest chunk whose start is known, or within this one.
        const int chunk = std::min(std::max(row, 0) / m_chunkRows, int(m_chunkStarts.size()) - 1);
        goToChunk(chunk);
        // Within the chunk at once; past its end, reading on.
        m_row = std::clamp(row - chunk * m_chunkRows, 0, int(m_rows.size()));
        m_streamed = chunk * m_chunkRows + m_row;
        while (m_streamed < row && !eof()) next();
        return;
    }
    // Going back, or seeking before opening, reopens the query and reads forward from its first
    // row.
    if (!m_active || row < m_streamed) {
        close();
        open();
    }
    while (m_streamed < row && !eof()) next();
}

int Query::column(const QString& name) const
{
    // Names are cached exactly as asked, and then found case-insensitively; misses are never
    // cached.
    for (const auto& [asked, c] : m_columnOfName)
        if (asked == name) return c;
    int found = -1;
    for (int i = 0; i < m_columns.size() && found < 0; ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0) found = i;
    if (found >= 0) m_columnOfName.append({name, found});
    return found;
}

bool Query::hasField(const QString& name) const { return column(name) >= 0; }

int Query::existingColumn(const QString& name) const
{
    const int c = column(name);
    if (c < 0) throw DatabaseError(QString("Query: Field '%1' not found").arg(name), {}, name);
    return c;
}

// At the end, every value is null.
QVariant Query::valueAt(int column) const { return eof() ? QVariant() : m_rows.at(m_row).at(column); }

QVariant Query::value(const QString& name) const { return valueAt(existingColumn(name)); }

QString Query::asString(const QString& name) const
{
    const int c = existingColumn(name);
    const QVariant v = valueAt(c);
    if (v.isNull()) return {};
    const int type = m_columnTypes.at(c);
    // Dates stored as ISO text are shown in DateText's form, and floats are shown with 15
    // significant digits.
    if (type == int(FieldType::Date)) return DateText::format(QDate::fromString(v.toString(), Qt::ISODate));
    if (type == int(FieldType::Float)) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// The value is rounded to the nearest integer, with halves going away from zero, so 2.5 gives 3.
int Query::asInteger(const QString& name) const { return qRound(value(name).toDouble()); }
double Query::asFloat(const QString& name) const { return value(name).toDouble(); }

QDate Query::asDate(const QString& name) const { return QDate::fromString(value(name).toString(), Qt::ISODate); }

}  // namespace db
