#pragma once
// Consistent copies of a live database, taken while the desks keep working,
// and the row counts that a backup's manifest vouches for.
#include <QMap>
#include <QString>

class InstallConnection;
namespace db {
class ServerAddress;
}

namespace DatabaseCopy {

// SQLite's online backup of the whole file in one read transaction: the
// copy is the database as it stood at one moment, and writers on other
// desks are not held up (in WAL mode). Throws InstallError.
void copyFile(const QString& databasePath, const QString& copyPath);

// The number of rows of every table of this system, as the connection sees them.
QMap<QString, qint64> rowCounts(InstallConnection& connection);
// PRAGMA user_version of a database file, or the server's mark.
int fileSchemaVersion(InstallConnection& connection);
int serverSchemaVersion(InstallConnection& connection);

// pg_dump's custom format of the server database, taken in the snapshot the
// connection has exported (so that its counts match the dump). Throws
// InstallError, saying when pg_dump is not installed.
void dumpServer(const db::ServerAddress& server, const QString& snapshot, const QString& dumpPath);
// pg_restore into the server database, in one transaction, replacing this
// system's tables. Throws InstallError with pg_restore's own words.
void restoreServer(const db::ServerAddress& server, const QString& dumpPath);
// True when pg_restore reads the whole table of contents of the dump.
bool serverDumpReadable(const QString& dumpPath, QString* why);

}  // namespace DatabaseCopy
