#pragma once
// A plain connection on a database file that the installer builds or
// replaces (or on a server database it fills), closed and removed however
// the work ends, so that no file stays open when the installer moves or
// deletes it.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {
class Dialect;
class ServerAddress;
}  // namespace db

class InstallConnection {
public:
    // ReadOnly never writes to the file, not even its journal mode. Inspect
    // reads the main file as it lies on the disk and makes nothing beside
    // it (no lock, no journal): to look at a file that may not be ours.
    enum class Access { ReadWrite, ReadOnly, Inspect };
    // A database file.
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
    // The engine's text of a failure; for a damaged file, what the programs
    // say of it: that it is damaged and how to get it back.
    QString describe(const QSqlError& error) const;
    // Every table and index of this system and its mark, as the engine wants them.
    void createSchema(const db::Dialect& dialect, const QString& failure);

private:
    QString m_name;
    QString m_file;  // the database file; empty on a server
    QSqlDatabase m_database;
};
