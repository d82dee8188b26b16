/*
 * Writes and reads the removal log in three steps per removal. begin() inserts a "running" row
 * with zero counts and returns its row key. add() increments that row's counts batch by batch.
 * finish() sets what was left behind and the final status. A removal that never reaches finish()
 * keeps "running", which statusInWords() reports as running or interrupted. logColumns() fixes the
 * one column order shared by the insert and the read.
 */
#include "privacy/RemovalLog.h"

#include "data/Fields.h"
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"

#include <pwd.h>
#include <unistd.h>
#include <QSqlQuery>
#include <QSysInfo>

namespace RemovalLog {

Who who()
{
    QString user;
    // The effective user's account name comes first. The USER variable is used only when the
    // lookup fails or gives an empty name.
    if (const passwd* entry = ::getpwuid(::geteuid())) user = QString::fromLocal8Bit(entry->pw_name);
    if (user.isEmpty()) user = qEnvironmentVariable("USER");
    // The columns' widths, as every value stored.
    return {QSysInfo::machineHostName().left(64), user.left(64)};
}

void require(db::Database& database)
{
    // Both tables must exist, or nothing is started.
    if (database.tableExists(table::Removal_Log) && database.tableExists(table::Removal_Pending)) return;
    throw db::DatabaseError(
        QString("The database has no log of removals yet: it was made by an earlier version (before layout %1). It "
                "gains the log when a program of this version opens it while no other program uses it (on a server: "
                "with the login that owns the tables, as the installer uses). Nothing was removed.")
            .arg(corvaneSchema().layout()));
}

namespace {
// Text columns hold '' for nothing, never NULL; an empty QString binds as NULL.
QString stored(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Every column of the log, in the order that begin() writes and entries() reads them.
QString logColumns()
{
    using namespace field::removal_log;
    return QStringList{REMOVED_AT, KIND,        CUT_OFF, BY_YEAR,     TESTS,  ANSWERS,
                       DOCUMENTS,  LEFT_BEHIND, STATUS,  WORKSTATION, OS_USER}
        .join(", ");
}
}  // namespace

qint64 begin(db::Database& database, const Entry& entry)
{
    // The four counts start as literal zeros. The seven placeholders take removed-at, kind,
    // cut-off, by-year, status, workstation and user, in logColumns() order. An invalid cut-off is
    // stored as ''. RETURNING hands back the dialect's row key.
    QSqlQuery q = database.exec(QString("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?) RETURNING %3")
                                    .arg(table::Removal_Log, logColumns(), database.dialect().rowId()),
                                {stored(entry.removedAt.toString(Qt::ISODate)), stored(entry.kind),
                                 stored(entry.cutOff.isValid() ? entry.cutOff.toString(Qt::ISODate) : QString()),
                                 stored(entry.byYear), Running, stored(entry.workstation), stored(entry.osUser)});
    // Without a returned row there is no key for add() and finish() to use.
    if (!q.next()) throw db::DatabaseError("The removal could not be entered in its log", table::Removal_Log);
    return q.value(0).toLongLong();
}

void add(db::Database& database, qint64 key, qint64 tests, qint64 answers, qint64 documents)
{
    using namespace field::removal_log;
    // Adds rather than sets, so each batch's counts accumulate: batches of 500 then 300 tests
    // leave 800.
    database.exec(QString("UPDATE %1 SET %2 = %2 + ?, %3 = %3 + ?, %4 = %4 + ? WHERE %5 = ?")
                      .arg(table::Removal_Log, TESTS, ANSWERS, DOCUMENTS, database.dialect().rowId()),
                  {tests, answers, documents, key});
}

void finish(db::Database& database, qint64 key, qint64 leftBehind, const QString& status)
{
    using namespace field::removal_log;
    // Sets, not adds: leftBehind is the final count, given once.
    database.exec(QString("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                      .arg(table::Removal_Log, LEFT_BEHIND, STATUS, database.dialect().rowId()),
                  {leftBehind, status, key});
}

QList<Entry> entries(db::Database& database)
{
    // Ordered by row key, so entries come back in the order they were begun.
    QSqlQuery q = database.exec(
        QString("SELECT %1 FROM %2 ORDER BY %3").arg(logColumns(), table::Removal_Log, database.dialect().rowId()));
    QList<Entry> out;
    // Positions 0 to 10 follow logColumns(). A date text that does not parse gives an invalid
    // QDateTime or QDate.
    while (q.next())
        out << Entry{QDateTime::fromString(q.value(0).toString(), Qt::ISODate),
                     q.value(1).toString(),
                     QDate::fromString(q.value(2).toString(), Qt::ISODate),
                     q.value(3).toString(),
                     q.value(4).toLongLong(),
                     q.value(5).toLongLong(),
                     q.value(6).toLongLong(),
                     q.value(7).toLongLong(),
                     q.value(8).toString(),
                     q.value(9).toString(),
                     q.value(10).toString()};
    return out;
}

QString statusInWords(const Entry& entry)
{
    // Any other status is shown as stored.
    if (entry.status == Running) return QStringLiteral("running, or interrupted");
    return entry.status;
}

}  // namespace RemovalLog
