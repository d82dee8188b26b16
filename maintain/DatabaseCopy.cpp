#include "maintain/DatabaseCopy.h"

#include "data/Schema.h"
#include "install/InstallConnection.h"
#include "install/InstallError.h"
#include "platform/db/ServerAddress.h"

#include <sqlite3.h>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace DatabaseCopy {
namespace {

// Closes both ends of the copy however it ends.
struct SqliteHandle {
    sqlite3* db = nullptr;
    ~SqliteHandle() { sqlite3_close_v2(db); }
};

QString sqliteText(sqlite3* db) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); }

QString findTool(const QString& name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        throw InstallError(QString("%1 was not found: a server installation is backed up and restored with "
                                   "PostgreSQL's own %1; install the Debian package postgresql-client")
                               .arg(name));
    return path;
}

// Runs a PostgreSQL tool to its end; its error output is the reason given.
void runTool(const QString& tool, const QStringList& arguments, const QString& failure)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(findTool(tool), arguments);
    if (!process.waitForStarted(-1)) throw InstallError(failure + ": " + process.errorString());
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw InstallError(failure + (said.isEmpty() ? QString() : ": " + said));
}

}  // namespace

void copyFile(const QString& databasePath, const QString& copyPath)
{
    SqliteHandle source, target;
    // Opened for writing only so that a WAL file can be read however its
    // shared memory stands; nothing is written to it.
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &source.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw InstallError(QString("The database %1 cannot be opened: %2").arg(databasePath, sqliteText(source.db)));
    sqlite3_busy_timeout(source.db, 60000);
    if (sqlite3_open_v2(copyPath.toUtf8().constData(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        throw InstallError(QString("The copy %1 cannot be made: %2").arg(copyPath, sqliteText(target.db)));
    sqlite3_backup* backup = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!backup)
        throw InstallError(QString("The database %1 cannot be copied: %2").arg(databasePath, sqliteText(target.db)));
    // All pages in one step: one read transaction, so one moment's database,
    // never restarted by a desk that records a test meanwhile.
    int rc;
    for (int attempt = 0; (rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED; ++attempt) {
        if (attempt == 600) break;
        QThread::msleep(100);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw InstallError(QString("The database %1 could not be copied: %2").arg(databasePath, sqlite3_errstr(rc)));
    // The copy stands alone, with no log beside it: whoever opens it next
    // (a check, a restore) must not leave one behind either.
    if (sqlite3_exec(target.db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw InstallError(QString("The copy %1 cannot be completed: %2").arg(copyPath, sqliteText(target.db)));
}

QMap<QString, qint64> rowCounts(InstallConnection& connection)
{
    const int layout =
        connection.database().driverName() == "QPSQL" ? serverSchemaVersion(connection) : fileSchemaVersion(connection);
    QMap<QString, qint64> counts;
    for (const db::TableDef& table : corvaneSchema().tables()) {
        if (table.perConnection) continue;           // a desk's own work rows
        if (!db::hasTable(table, layout)) continue;  // added since the database's layout
        QSqlQuery q = connection.exec(QString("SELECT COUNT(*) FROM %1").arg(table.name),
                                      "Counting the rows of " + table.name + " failed");
        counts.insert(table.name, q.next() ? q.value(0).toLongLong() : 0);
    }
    return counts;
}

int fileSchemaVersion(InstallConnection& connection)
{
    QSqlQuery q = connection.exec("PRAGMA user_version", "Reading the layout of the database failed");
    return q.next() ? q.value(0).toInt() : 0;
}

int serverSchemaVersion(InstallConnection& connection)
{
    QSqlQuery q = connection.exec("SELECT version FROM corvane_schema", "Reading the layout of the database failed");
    return q.next() ? q.value(0).toInt() : 0;
}

void dumpServer(const db::ServerAddress& server, const QString& snapshot, const QString& dumpPath)
{
    runTool("pg_dump",
            {"--format=custom", "--no-password", "--snapshot=" + snapshot, "--file=" + dumpPath,
             "--dbname=" + server.connectionString()},
            "pg_dump could not back up the " + server.description());
}

void restoreServer(const db::ServerAddress& server, const QString& dumpPath)
{
    runTool("pg_restore",
            {"--clean", "--if-exists", "--no-owner", "--single-transaction", "--exit-on-error", "--no-password",
             "--dbname=" + server.connectionString(), dumpPath},
            "pg_restore could not restore the " + server.description() + " (nothing of it was changed)");
}

bool serverDumpReadable(const QString& dumpPath, QString* why)
{
    try {
        runTool("pg_restore", {"--list", "--file=/dev/null", dumpPath}, "pg_restore cannot read the database in it");
        return true;
    } catch (const InstallError& e) {
        if (why) *why = QString::fromUtf8(e.what());
        return false;
    }
}

}  // namespace DatabaseCopy
