/*
 * Opens one named connection for the installer, either to an SQLite file (read-write, read-only,
 * or inspected as it lies on the disk) or to a server through the QPSQL driver, and removes that
 * connection when it is destroyed. exec runs statements and turns a failure into InstallError with
 * describe's text; createSchema runs the dialect's statements in order through exec. A failed open
 * removes the registered name before throwing, so the same name can be added again.
 */
#include "install/InstallConnection.h"
#include "data/Schema.h"

#include "install/InstallError.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/ServerAddress.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

InstallConnection::InstallConnection(const QString& connectionName, const QString& path, Access access)
    : m_name(connectionName), m_file(path)
{
    // The name is registered globally here; each failed open below and the destructor remove it
    // again.
    m_database = QSqlDatabase::addDatabase("QSQLITE", m_name);
    switch (access) {
    case Access::ReadWrite:
        m_database.setDatabaseName(path);
        m_database.setConnectOptions("QSQLITE_BUSY_TIMEOUT=2000");
        break;
    case Access::ReadOnly:
        m_database.setDatabaseName(path);
        m_database.setConnectOptions("QSQLITE_BUSY_TIMEOUT=2000;QSQLITE_OPEN_READONLY");
        break;
    case Access::Inspect: {
        // The immutable URI parameter makes the engine read the file without locks or journals, so
        // an inspection changes nothing beside it.
        QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        uri.setQuery("immutable=1");
        m_database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        m_database.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
        break;
    }
    }
    if (!m_database.open()) {
        const QString text = describe(m_database.lastError());
        // The handle is dropped before removeDatabase, which otherwise warns that the connection
        // is still in use.
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw InstallError(QString("The database %1 cannot be opened: %2").arg(path, text));
    }
}

InstallConnection::InstallConnection(const QString& connectionName, const db::ServerAddress& server)
    : m_name(connectionName)
{
    m_database = QSqlDatabase::addDatabase("QPSQL", m_name);
    server.applyTo(m_database);
    if (!m_database.open()) {
        const QSqlError e = m_database.lastError();
        // When the server gives no text of its own, such as when it cannot be reached, the
        // driver's text is used.
        const QString text = (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw InstallError(
            QString("The %1 cannot be reached: %2. Nothing was changed.").arg(server.description(), text));
    }
}

InstallConnection::~InstallConnection()
{
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery InstallConnection::exec(const QString& sql, const QString& failure, const QVariantList& binds)
{
    QSqlQuery q(m_database);
    // The server's driver reads row by row only until the next statement runs.
    q.setForwardOnly(m_database.driverName() == "QSQLITE");
    // A statement without values is sent as it stands: a server prepares
    // only reads and row changes, not CREATE or BEGIN.
    bool ok = binds.isEmpty() ? q.exec(sql) : q.prepare(sql);
    for (const QVariant& b : binds) q.addBindValue(b);
    // With values, ok so far only says the prepare worked, so the statement runs here; without
    // values it already ran.
    ok = ok && (binds.isEmpty() || q.exec());
    if (!ok) throw InstallError(failure + ": " + describe(q.lastError()));
    return q;
}

QString InstallConnection::describe(const QSqlError& error) const
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // Only a file connection gets the damaged-database message, as m_file stays empty for a
    // server.
    return !m_file.isEmpty() && db::isDamage(error) ? db::damagedMessage(m_file, text) : text;
}

void InstallConnection::createSchema(const db::Dialect& dialect, const QString& failure)
{
    // The mark statements run after every create statement.
    for (const QString& sql : dialect.createStatements(corvaneSchema()) + dialect.markStatements(corvaneSchema()))
        exec(sql, failure);
}
