#include "platform/db/Database.h"

#include "platform/db/AttachedCursor.h"
#include "platform/db/DataFolderLock.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/ServerAddress.h"

#include <libpq-fe.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <optional>

namespace db {
namespace {
std::atomic<int> g_connectionCounter{0};
}

Database::Database(const QString& logicalName, const SchemaDefinition& schema)
    : m_logicalName(logicalName), m_schema(&schema),
      m_connectionName(QString("%1#%2").arg(logicalName).arg(++g_connectionCounter))
{
}

Database::~Database() { disconnect(); }

void Database::setLocation(const QString& path)
{
    if (path != m_location || m_server) disconnect();
    m_server.reset();
    m_location = path;
}

void Database::setServer(const QString& connectionString)
{
    auto address = std::make_unique<ServerAddress>(ServerAddress::parse(connectionString));
    if (!m_server || m_server->connectionString() != connectionString) disconnect();
    m_location = address->description();
    m_server = std::move(address);
}

const Dialect& Database::dialect() const { return m_server ? Dialect::server() : Dialect::embedded(); }

// On the server every result is read whole when the statement runs: the
// driver's row-by-row mode loses a read once another statement runs.
void Database::makeQuery(QSqlQuery& q) const { q.setForwardOnly(dialect().readsRowByRow()); }

bool Database::connected() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

void Database::attach(AttachedCursor* cursor) { m_cursors.push_back(cursor); }

void Database::detach(AttachedCursor* cursor)
{
    std::erase(m_cursors, cursor);
    std::erase(m_postedInTransaction, cursor);
}

void Database::readOpened()
{
    if (m_idleFinishPending || !QCoreApplication::instance()) return;
    if (!m_idleContext) m_idleContext = std::make_unique<QObject>();
    m_idleFinishPending = true;
    QTimer::singleShot(0, m_idleContext.get(), [this] {
        m_idleFinishPending = false;
        finishReads();
    });
}

void Database::finishReads()
{
    for (AttachedCursor* c : m_cursors) c->finishRead();
}

namespace {
// The engine's words, or, for a wait that ran out, what it means to the
// user: never the statement ("PREPARE qpsqlstmt_b AS UPDATE Control ...").
QString errorText(const QSqlQuery& q)
{
    const QSqlError error = q.lastError();
    const QString code = error.nativeErrorCode();
    if (code == "55P03" || (code.toInt() & 0xff) == 5)  // lock not available; SQLite busy
        return QStringLiteral(
            "Another workstation is using the same records and did not finish in time; nothing was changed here. "
            "Try again in a moment.");
    if (code == "57014" && error.databaseText().contains("statement timeout"))
        return QString(
                   "The database server did not answer within %1 seconds; nothing was changed here. Try again, "
                   "or have the server checked.")
            .arg(Database::StatementTimeoutMs / 1000);
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}
bool isRead(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace()) ++i;
    return QStringView(sql).mid(i).startsWith(u"SELECT", Qt::CaseInsensitive);
}
// A statement keeps its values from one run to the next, and binding one
// costs about as much as reading a row: a whole number that stays (a list's
// screen of rows, run at every keystroke) is not bound again.
bool boundAlready(const QSqlQuery& q, int position, const QVariant& value)
{
    const int type = value.typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong) return false;
    const QVariant bound = q.boundValue(position);
    return bound.typeId() == type && bound.isNull() == value.isNull() && bound == value;
}
}  // namespace

// A read outside a transaction whose server connection had broken (a server
// restart, a dropped network) runs once more on a new connection; a write,
// or anything inside a transaction, never does: that stays an error.
QSqlQuery& Database::cached(const QString& sql, const QVariantList& binds)
{
    const bool retryable = isRead(sql) && m_transactionDepth == 0;
    try {
        return cachedOnce(sql, binds);
    } catch (const ConnectionLost&) {
        if (!retryable) throw;
    }
    return cachedOnce(sql, binds);
}

QSqlQuery& Database::cachedOnce(const QString& sql, const QVariantList& binds)
{
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        auto q = std::make_unique<QSqlQuery>(connection());
        makeQuery(*q);
        if (!q->prepare(sql)) {
            const QString text = errorText(*q);
            q.reset();
            throwFailure(text);
        }
        it = m_cache.emplace(sql, std::move(q)).first;
    }
    QSqlQuery& q = *it->second;
    for (int i = 0; i < binds.size(); ++i)
        if (!boundAlready(q, i, binds.at(i))) q.bindValue(i, binds.at(i));
    if (!q.exec()) {
        const QString text = errorText(q);
        q.finish();
        throwFailure(text);
    }
    return q;
}

QSqlQuery& Database::cachedWrite(const QString& sql, const QVariantList& binds)
{
    finishReads();
    return cached(sql, binds);
}

void Database::disconnect()
{
    for (AttachedCursor* c : m_cursors) c->releaseStatements();
    m_cache.clear();
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
            if (c.isOpen()) c.close();  // closing rolls back what is still open
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_lock.reset();
    if (m_transactionDepth > 0) {
        m_transactionDepth = 0;
        endTransaction(false);
    }
}

namespace {
// libpq's connection behind a server connection; nullopt where the driver
// does not hand it out. The driver names it by its typedef or by its struct.
std::optional<PGconn*> libpqHandle(const QString& connectionName)
{
    const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0) return std::nullopt;
    return *static_cast<PGconn* const*>(handle.constData());
}
}  // namespace

bool Database::connectionBroken() const
{
    if (!m_server || !QSqlDatabase::contains(m_connectionName)) return false;
    const std::optional<PGconn*> pg = libpqHandle(m_connectionName);
    if (!pg) return false;
    return !*pg || PQstatus(*pg) == CONNECTION_BAD;
}

// On the server a failed statement has already ended the transaction, and
// COMMIT would then roll it back without a word. libpq knows it without a
// round trip; where its handle cannot be had, a read brings the failure to light.
void Database::checkServerTransaction()
{
    if (!m_server) return;
    const std::optional<PGconn*> pg =
        QSqlDatabase::contains(m_connectionName) ? libpqHandle(m_connectionName) : std::nullopt;
    if (pg && *pg) {
        if (PQtransactionStatus(*pg) == PQTRANS_INERROR)
            throw DatabaseError("A statement of this transaction failed on the server; nothing of it was stored");
        return;
    }
    exec("SELECT 1");
}

void Database::throwFailure(const QString& engineText, const QString& table)
{
    if (!connectionBroken()) throw DatabaseError(engineText, table);
    // A broken connection never comes back by itself: it is dropped, with
    // what was open on it, and the next use connects and sets up anew.
    disconnect();
    // libpq's first line says why; the rest is its general advice.
    throw ConnectionLost(
        QString("The connection to the %1 was lost: %2").arg(m_location, engineText.trimmed().section('\n', 0, 0)),
        table);
}

void Database::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (!connected()) return;
    if (m_server)
        exec(QString("SET lock_timeout = %1").arg(milliseconds));  // sent as it stands
    else
        exec(QString("PRAGMA busy_timeout = %1").arg(milliseconds));
}

void Database::useLargeCache(bool on)
{
    // In kilobytes: large enough for the indexes a batch of a year's tests touches.
    constexpr int LargeCacheKilobytes = 65536;
    if (m_server) return;
    if (on) {
        QSqlQuery q = exec("PRAGMA cache_size");
        m_usualCache = q.next() ? q.value(0) : QVariant(-2000);
        q.finish();
        exec(QString("PRAGMA cache_size = %1").arg(-LargeCacheKilobytes));
    } else if (m_usualCache.isValid()) {
        exec(QString("PRAGMA cache_size = %1").arg(m_usualCache.toInt()));
        m_usualCache.clear();
    }
}

namespace {

// Neither the file nor the folder may lack every write permission: an
// administrator could write through them, but nobody else could.
bool writable(const QFileInfo& info)
{
    return info.isWritable() && (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

}  // namespace

void Database::connect()
{
    if (m_location.isEmpty())
        throw DatabaseError(QString("The location of the database %1 has not been set").arg(m_logicalName));
    if (m_server)
        connectServer();
    else
        connectFile();
}

void Database::connectFile()
{
    const QFileInfo info(m_location);
    if (!info.exists() || !info.isFile())
        throw DatabaseError(QString("The database file \"%1\" does not exist").arg(m_location));
    if (!info.isReadable() || !writable(info))
        throw DatabaseError(
            QString("The database file \"%1\" is read-only; it must be readable and writable").arg(m_location));
    // The journal and the lock file are made beside the database.
    const QString folder = info.absolutePath();
    if (!writable(QFileInfo(folder)))
        throw DatabaseError(QString("The database \"%1\" cannot be used: the folder \"%2\" is read-only; "
                                    "the program must be able to create files beside the database")
                                .arg(m_location, QDir::toNativeSeparators(folder)));

    auto lock = std::make_unique<DataFolderLock>(m_location);
    if (!lock->tryUse())
        throw DatabaseError(QString("The database \"%1\" is being replaced by the installer; "
                                    "try again when the installer has finished")
                                .arg(m_location));
    const bool alone = lock->tryAlone();
    if (!alone) lock->settle();

    QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", m_connectionName);
    // Read and write, never create: a file that vanished is not made anew.
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery("mode=rw");
    c.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    c.setConnectOptions(QString("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    if (!c.open()) {
        const QString text = c.lastError().text();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QString("The database \"%1\" cannot be opened: %2").arg(m_location, text));
    }
    m_lock = std::move(lock);
    try {
        const bool outOfDate = checkSchema();
        prepareConnection(alone);
        if (alone) m_lock->settle();
        if (outOfDate && alone) upgradeSchema();
    } catch (...) {
        c = QSqlDatabase();
        disconnect();
        throw;
    }
}

ConnectionSettings Database::readOnlySettings()
{
    connection();
    if (m_server) return {"QPSQL", {}, m_server->connectOptions()};
    QUrl uri = QUrl::fromLocalFile(QFileInfo(m_location).absoluteFilePath());
    uri.setQuery("mode=ro");
    return {"QSQLITE", uri.toString(QUrl::FullyEncoded),
            QString("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs)};
}

QSqlDatabase Database::connection()
{
    if (!connected()) {
        // The driver stops counting a broken server connection as open: inside
        // a transaction that is a loss, never a quiet new session without it.
        if (m_transactionDepth > 0) throwFailure("the connection closed during a transaction");
        connect();
    }
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& binds)
{
    const bool retryable = isRead(sql) && m_transactionDepth == 0;
    try {
        return execOnce(sql, binds);
    } catch (const ConnectionLost&) {
        if (!retryable) throw;
    }
    return execOnce(sql, binds);
}

QSqlQuery Database::execOnce(const QString& sql, const QVariantList& binds)
{
    if (!isRead(sql)) finishReads();
    QString failure;
    {
        QSqlQuery q(connection());
        makeQuery(q);
        // The server prepares only reads and row changes; a statement without
        // values (BEGIN, LOCK, SET) is sent as it stands.
        bool ok = false;
        if (m_server && binds.isEmpty()) {
            ok = q.exec(sql);
        } else if (q.prepare(sql)) {
            for (const QVariant& v : binds) q.addBindValue(v);
            ok = q.exec();
        }
        if (ok) return q;
        failure = errorText(q);
    }  // the failed statement lets go of the connection, which may be dropped
    throwFailure(failure);
}

bool Database::tableExists(const QString& name)
{
    // On the server a workstation's own copy of a work table counts too.
    QSqlQuery& q = cached(m_server ? "SELECT 1 WHERE to_regclass(lower(CAST(? AS text))) IS NOT NULL"
                                   : "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                          {name});
    const bool found = q.next();
    q.finish();
    return found;
}

void Database::beginImmediate()
{
    if (m_transactionDepth == 0) exec(dialect().beginWrite());
    ++m_transactionDepth;
}

void Database::beginRead()
{
    if (m_transactionDepth == 0) exec(dialect().beginRead());
    ++m_transactionDepth;
}

void Database::commit()
{
    // An inner rollback ended the whole transaction: its work is gone.
    if (m_transactionDepth == 0)
        throw DatabaseError("The transaction was rolled back before it could be committed; nothing of it was stored");
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return;
    }
    try {
        checkServerTransaction();
        exec("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
    m_transactionDepth = 0;
    endTransaction(true);
}

void Database::rollback()
{
    if (m_transactionDepth == 0) return;
    m_transactionDepth = 0;
    try {
        // A connection that broke has lost the transaction with it.
        if (connected())
            exec("ROLLBACK");
        else
            disconnect();
    } catch (const DatabaseError&) {
        disconnect();
    }
    endTransaction(false);
}

void Database::postedInTransaction(AttachedCursor* cursor)
{
    if (std::find(m_postedInTransaction.begin(), m_postedInTransaction.end(), cursor) == m_postedInTransaction.end())
        m_postedInTransaction.push_back(cursor);
}

void Database::endTransaction(bool committed)
{
    std::vector<AttachedCursor*> posted;
    posted.swap(m_postedInTransaction);
    for (auto it = posted.rbegin(); it != posted.rend(); ++it) (*it)->transactionEnded(committed);
}

}  // namespace db
