#include "install/ServerCopy.h"

#include "data/InstallationFiles.h"
#include "data/InstallationSettings.h"
#include "data/Schema.h"
#include "install/InstallConnection.h"
#include "install/InstallError.h"
#include "install/ServerInstall.h"
#include "platform/db/DataFolderLock.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QTextStream>
#include <algorithm>

namespace ServerCopy {
namespace {

// Several rows in one statement: one round trip to the server each, not one
// a row. The server takes at most 65535 values in a statement.
const int RowsPerStatement = 500;
const int ValuesPerStatement = 30000;
const qint64 ProgressEvery = 50000;

const QString NothingKept = "nothing of it was kept on the server; the database file is unchanged";

QString columnList(const db::TableDef& table)
{
    QStringList names;
    for (const db::ColumnDef& c : table.columns) names << c.name;
    return names.join(", ");
}

QString insertRows(const db::TableDef& table, qsizetype rows)
{
    const QString row = "(" + QStringList(table.columns.size(), "?").join(", ") + ")";
    return QString("INSERT INTO %1 (%2) VALUES %3")
        .arg(table.name, columnList(table), QStringList(rows, row).join(", "));
}

qint64 rowCount(InstallConnection& c, const db::TableDef& table, const QString& failure)
{
    QSqlQuery q = c.exec("SELECT count(*) FROM " + table.name, failure);
    if (!q.next()) throw InstallError(failure + ": the number of rows of " + table.name + " could not be read");
    return q.value(0).toLongLong();
}

// The file is this system's database, of a layout this program knows;
// returns that layout.
int checkFile(InstallConnection& file, const QString& path)
{
    const QString failure = "Reading the database " + path + " failed";
    const auto scalar = [&](const QString& sql) {
        QSqlQuery q = file.exec(sql, failure);
        return q.next() ? q.value(0) : QVariant();
    };
    const qint32 applicationId = scalar("PRAGMA application_id").toInt();
    const int version = scalar("PRAGMA user_version").toInt();
    if ((applicationId != 0 && applicationId != corvaneSchema().applicationId()) || version > corvaneSchema().layout())
        throw InstallError(
            QString("The file %1 is not a database of this version of the system. Nothing was changed.").arg(path));
    const auto columnsOf = [&](const db::TableDef& t) {
        QSqlQuery q = file.exec(QString("PRAGMA table_info(%1)").arg(t.name), failure);
        QStringList names;
        while (q.next()) names << q.value(1).toString();
        return names;
    };
    if (const auto gap = corvaneSchema().findGap(columnsOf, version)) {
        try {
            db::throwSchemaMismatch("The database " + path, *gap);
        } catch (const db::DatabaseError& e) {
            throw InstallError(e.message() + ". Nothing was changed.");
        }
    }
    return version;
}

// One table, in the file's order, so that the server's hidden key rises as
// the file's rowid did and answer rows keep their order.
qint64 copyTable(InstallConnection& file, InstallConnection& server, const db::TableDef& table, QTextStream& out)
{
    const QString failure = QString("Copying the table %1 to the server failed; %2").arg(table.name, NothingKept);
    const qsizetype perStatement =
        std::clamp<qsizetype>(ValuesPerStatement / table.columns.size(), 1, RowsPerStatement);
    QSqlQuery read = file.exec(QString("SELECT %1 FROM %2 ORDER BY rowid").arg(columnList(table), table.name), failure);

    QSqlQuery full(server.database());
    if (!full.prepare(insertRows(table, perStatement))) throw InstallError(failure + ": " + full.lastError().text());
    QVariantList pending;
    qint64 copied = 0;
    const auto send = [&](QSqlQuery& insert) {
        for (qsizetype i = 0; i < pending.size(); ++i) insert.bindValue(int(i), pending.at(i));
        if (!insert.exec()) {
            const QSqlError e = insert.lastError();
            throw InstallError(failure + ": " + (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed());
        }
        const qint64 before = copied;
        copied += pending.size() / table.columns.size();
        pending.clear();
        if (copied / ProgressEvery > before / ProgressEvery)
            out << "Copied " << copied << " rows of " << table.name << "\n" << Qt::flush;
    };
    while (read.next()) {
        for (qsizetype i = 0; i < table.columns.size(); ++i) pending << read.value(int(i));
        if (pending.size() == perStatement * table.columns.size()) send(full);
    }
    // A read that ends in an error ends as if the rows were all read.
    if (read.lastError().isValid()) throw InstallError(failure + ": " + file.describe(read.lastError()));
    if (!pending.isEmpty()) {
        QSqlQuery rest(server.database());
        if (!rest.prepare(insertRows(table, pending.size() / table.columns.size())))
            throw InstallError(failure + ": " + rest.lastError().text());
        send(rest);
    }
    return copied;
}

// Every table has as many rows on the server as in the file, and as many as
// were sent; the first that does not is named.
void compareCounts(InstallConnection& file, InstallConnection& server, const QHash<QString, qint64>& sent, int layout)
{
    const QString failure = "Comparing the copy with the file failed; " + NothingKept;
    for (const db::TableDef& t : corvaneSchema().tables()) {
        if (!db::hasTable(t, layout)) continue;
        const qint64 inFile = rowCount(file, t, failure);
        const qint64 onServer = rowCount(server, t, failure);
        if (inFile != onServer || inFile != sent.value(t.name))
            throw InstallError(QString("The copy does not match the file: the table %1 has %2 rows in the file but %3 "
                                       "on the server (%4 were sent); %5.")
                                   .arg(t.name)
                                   .arg(inFile)
                                   .arg(onServer)
                                   .arg(sent.value(t.name))
                                   .arg(NothingKept));
    }
}

}  // namespace

void copyDatabase(const QString& dataFolder, const QString& connectionString, QTextStream& out,
                  const std::optional<QString>& clerkRole)
{
    const db::ServerAddress server = ServerInstall::address(connectionString);
    const QString path = QDir(dataFolder).filePath(InstallationFiles::Database);
    if (!QFileInfo(path).isFile())
        throw InstallError(QString("The data folder %1 holds no database file %2 to copy. Nothing was changed.")
                               .arg(dataFolder, InstallationFiles::Database));
    if (!InstallationSettings::load(dataFolder).databaseServer.isEmpty())
        throw InstallError(QString("The installation in %1 already keeps its database on a server; its database file "
                                   "is no longer in use and is not copied. Nothing was changed.")
                               .arg(dataFolder));
    // Held until the end: no program writes to the file while it is copied.
    db::DataFolderLock lock(path);
    if (!lock.tryInstall())
        throw InstallError(QString("The database %1 is in use by a running program of this system; close it on every "
                                   "workstation and try again. Nothing was changed.")
                               .arg(path));
    InstallConnection file("corvane-install-copy-source", path, InstallConnection::Access::ReadOnly);
    const int layout = checkFile(file, path);
    InstallConnection target("corvane-install-copy-target", server);
    ServerInstall::checkEmpty(target, server);
    if (clerkRole) ServerInstall::checkClerkRole(target, *clerkRole);

    // One read of the file, so that the counts compared are those of the rows copied.
    file.exec("BEGIN", "Reading the database " + path + " failed");
    const QString failure = "Creating the database on the server failed; " + NothingKept;
    target.exec("BEGIN", failure);
    try {
        target.createSchema(db::Dialect::server(), failure);
        QHash<QString, qint64> sent;
        // A table the file's layout lacks stays empty on the server.
        for (const db::TableDef& t : corvaneSchema().tables()) {
            if (!db::hasTable(t, layout)) continue;
            sent[t.name] = copyTable(file, target, t, out);
            out << "Copied the table " << t.name << ": " << sent[t.name] << " rows\n" << Qt::flush;
        }
        compareCounts(file, target, sent, layout);
        if (clerkRole) ServerInstall::grantToClerks(target, *clerkRole);
        // A connection lost during COMMIT leaves the outcome unknown: say so.
        target.exec("COMMIT",
                    "Storing the copy on the server failed; when the server holds the tables of this system now, "
                    "the copy is complete, else nothing of it was kept. The database file is unchanged");
    } catch (...) {
        try {
            target.exec("ROLLBACK", failure);
        } catch (const InstallError&) {
            // The connection is gone: the server has dropped the transaction with it.
        }
        throw;
    }
    out << "Copied the database " << path << " to the " << server.description()
        << "; every table has the same number of rows on both sides\n";
}

}  // namespace ServerCopy
