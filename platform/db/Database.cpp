#include "platform/db/Database.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QFileInfo>
#include <QSqlError>
#include <atomic>

namespace db {
namespace {
std::atomic<int> g_connectionCounter{0};
}

Database::Database(const QString& logicalName)
    : m_logicalName(logicalName),
      m_connectionName(QString("%1#%2").arg(logicalName).arg(++g_connectionCounter))
{
}

Database::~Database() { disconnect(); }

void Database::setLocation(const QString& path)
{
    if (path != m_location) disconnect();
    m_location = path;
}

bool Database::connected() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

void Database::attach(Table* table) { m_tables.push_back(table); }

void Database::detach(Table* table) { std::erase(m_tables, table); }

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
    for (Table* t : m_tables) t->finishRead();
}

namespace {
QString errorText(const QSqlQuery& q)
{
    return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
}
bool isRead(const QString& sql) { return sql.trimmed().startsWith("SELECT", Qt::CaseInsensitive); }
}  // namespace

QSqlQuery& Database::cached(const QString& sql, const QVariantList& binds)
{
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        auto q = std::make_unique<QSqlQuery>(connection());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) throw DatabaseError(errorText(*q));
        it = m_cache.emplace(sql, std::move(q)).first;
    }
    QSqlQuery& q = *it->second;
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds.at(i));
    if (!q.exec()) {
        const QString text = errorText(q);
        q.finish();
        throw DatabaseError(text);
    }
    return q;
}

void Database::disconnect()
{
    for (Table* t : m_tables) t->releaseStatements();
    m_cache.clear();
    if (!QSqlDatabase::contains(m_connectionName)) return;
    {
        QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
        if (c.isOpen()) c.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_transactionDepth = 0;
}

void Database::connect()
{
    if (m_location.isEmpty())
        throw DatabaseError(QString("The location of the database %1 has not been set").arg(m_logicalName));
    const QFileInfo info(m_location);
    if (!info.exists() || !info.isFile())
        throw DatabaseError(QString("The database file \"%1\" does not exist").arg(m_location));
    // A file without any write permission counts as read-only even for an
    // administrator, who could otherwise write through it.
    const bool markedReadOnly = !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    if (!info.isReadable() || !info.isWritable() || markedReadOnly)
        throw DatabaseError(
            QString("The database file \"%1\" is read-only; it must be readable and writable").arg(m_location));

    QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", m_connectionName);
    c.setDatabaseName(m_location);
    c.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    if (!c.open()) {
        const QString text = c.lastError().text();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QString("The database \"%1\" cannot be opened: %2").arg(m_location, text));
    }
    QSqlQuery probe(c);
    if (!probe.exec("SELECT count(*) FROM sqlite_master")) {
        const QString text = probe.lastError().databaseText();
        probe = QSqlQuery();
        c.close();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QString("The file \"%1\" is not a database of this system (%2)").arg(m_location, text));
    }
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
}

QSqlDatabase Database::connection()
{
    if (!connected()) connect();
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& binds)
{
    if (!isRead(sql)) finishReads();
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DatabaseError(errorText(q));
    for (const QVariant& v : binds) q.addBindValue(v);
    if (!q.exec()) throw DatabaseError(errorText(q));
    return q;
}

bool Database::tableExists(const QString& name)
{
    QSqlQuery& q = cached("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {name});
    const bool found = q.next();
    q.finish();
    return found;
}

void Database::beginImmediate()
{
    if (m_transactionDepth == 0) exec("BEGIN IMMEDIATE");
    ++m_transactionDepth;
}

void Database::commit()
{
    if (m_transactionDepth == 0) return;
    if (--m_transactionDepth == 0) exec("COMMIT");
}

void Database::rollback()
{
    if (m_transactionDepth == 0) return;
    m_transactionDepth = 0;
    exec("ROLLBACK");
}

}  // namespace db
