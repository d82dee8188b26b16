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
class Dialect;
class ServerAddress;
}  // namespace db

class InstallConnection {
public:
    enum class Access { ReadWrite, ReadOnly };
    // A database file; read-only never writes to it, not even its journal mode.
    InstallConnection(const QString& connectionName, const QString& path,
                      Access access = Access::ReadWrite);  // throws InstallError
    // A database on a PostgreSQL server; throws InstallError naming the
    // server when it cannot be reached.
    InstallConnection(const QString& connectionName, const db::ServerAddress& server);
    ~InstallConnection();
    InstallConnection(const InstallConnection&) = delete;
    InstallConnection& operator=(const InstallConnection&) = delete;

    QSqlDatabase database() const { return m_database; }
    // Runs one statement; a failure throws InstallError: what failed, then the engine's text.
    QSqlQuery exec(const QString& sql, const QString& failure, const QVariantList& binds = {});
    // Every table and index of this system and its mark, as the engine wants them.
    void createSchema(const db::Dialect& dialect, const QString& failure);

private:
    QString m_name;
    QSqlDatabase m_database;
};
