#pragma once
// A plain connection on a database file that the installer builds or
// replaces (or on a server database it fills), closed and removed however
// the work ends, so that no file stays open when the installer moves or
// deletes it.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {
class ServerAddress;
}

class InstallConnection {
public:
    InstallConnection(const QString& connectionName, const QString& path);  // throws InstallError
    // A database on a PostgreSQL server; throws InstallError naming the
    // server when it cannot be reached.
    InstallConnection(const QString& connectionName, const db::ServerAddress& server);
    ~InstallConnection();
    InstallConnection(const InstallConnection&) = delete;
    InstallConnection& operator=(const InstallConnection&) = delete;

    QSqlDatabase database() const { return m_database; }
    // Runs one statement; a failure throws InstallError: what failed, then the engine's text.
    QSqlQuery exec(const QString& sql, const QString& failure, const QVariantList& binds = {});

private:
    QString m_name;
    QSqlDatabase m_database;
};
