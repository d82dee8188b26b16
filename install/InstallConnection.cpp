#include "install/InstallConnection.h"

#include "install/InstallError.h"

#include <QSqlError>

InstallConnection::InstallConnection(const QString& connectionName, const QString& path) : m_name(connectionName)
{
    m_database = QSqlDatabase::addDatabase("QSQLITE", m_name);
    m_database.setDatabaseName(path);
    m_database.setConnectOptions("QSQLITE_BUSY_TIMEOUT=2000");
    if (!m_database.open()) {
        const QString text = m_database.lastError().text();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw InstallError(QString("The database %1 cannot be opened: %2").arg(path, text));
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
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& b : binds) q.addBindValue(b);
    ok = ok && q.exec();
    if (!ok)
        throw InstallError(
            failure + ": " +
            (q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText()));
    return q;
}
