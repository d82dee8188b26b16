// The checks a new connection makes before anything is read or written: the
// file is a database and its tables are the ones this program knows (read
// only, so that a file that is not ours is refused exactly as it was), it is
// journalled as its folder allows, and writes reach the disk.
#include "platform/db/Database.h"

#include "platform/db/DataFolderLock.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/NetworkFolder.h"
#include "platform/db/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace db {
namespace {

// The engine's primary result codes that decide what the user is told.
enum EngineCode { Busy = 5, Locked = 6, ReadOnly = 8, Corrupt = 11, NotADatabase = 26 };

QString openFailure(const QString& location, const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case Busy:
    case Locked:
        return QString(
                   "The database \"%1\" is in use by another program and cannot be opened now (%2); "
                   "try again when that program has finished")
            .arg(location, text);
    case ReadOnly:
        return QString("The database \"%1\" cannot be written (%2): the file or the folder \"%3\" is read-only")
            .arg(location, text, QDir::toNativeSeparators(QFileInfo(location).absolutePath()));
    case Corrupt: return damagedMessage(location, text);
    case NotADatabase: return QString("The file \"%1\" is not a database of this system (%2)").arg(location, text);
    default: return QString("The database \"%1\" cannot be opened: %2").arg(location, text);
    }
}

// Runs one statement to its end and returns its first value.
QVariant scalar(const QSqlDatabase& c, const QString& location, const QString& sql)
{
    QSqlQuery q(c);
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw DatabaseError(openFailure(location, q.lastError()));
    const QVariant value = q.next() ? q.value(0) : QVariant();
    q.finish();
    return value;
}

// The columns of a table in the file; none when it has no such table.
QStringList columnNames(const QSqlDatabase& c, const QString& location, const QString& table)
{
    QSqlQuery q(c);
    q.setForwardOnly(true);
    if (!q.exec(QString("PRAGMA table_info(%1)").arg(table))) throw DatabaseError(openFailure(location, q.lastError()));
    QStringList names;
    while (q.next()) names << q.value(1).toString();
    return names;
}

}  // namespace

bool isDamage(const QSqlError& error) { return (error.nativeErrorCode().toInt() & 0xff) == Corrupt; }

QString damagedMessage(const QString& location, const QString& engineText)
{
    return QString("The database \"%1\" is damaged (%2); restore it from a backup (corvane-admin restore)")
        .arg(location, engineText);
}

void throwSchemaMismatch(const QString& database, const SchemaGap& gap)
{
    if (gap.column.isEmpty())
        throw DatabaseError(QString("%1 does not match this program: the table %2 is missing").arg(database, gap.table),
                            gap.table);
    throw DatabaseError(
        QString("%1 does not match this program: the table %2 has no column %3").arg(database, gap.table, gap.column),
        gap.table, gap.column);
}

void Database::prepareConnection(bool alone)
{
    const QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
    scalar(c, m_location, "PRAGMA synchronous = FULL");
    if (scalar(c, m_location, "PRAGMA synchronous").toInt() != 2)
        throw DatabaseError(
            QString("The database \"%1\" cannot be set to write every change through to the disk").arg(m_location));

    // WAL lets a reader and a writer work at once, but its shared memory only
    // works between programs on one machine. The mode is kept in the file, so
    // it is changed only by a program that has the database to itself; others
    // use whatever the file has, unless that is WAL on a network drive.
    const bool network = NetworkFolder::isOnNetwork(QFileInfo(m_location).absolutePath());
    const QString wanted = network ? "delete" : "wal";
    QString mode = scalar(c, m_location, "PRAGMA journal_mode").toString().toLower();
    if (alone && mode != wanted) mode = scalar(c, m_location, "PRAGMA journal_mode = " + wanted).toString().toLower();
    if (network && mode == "wal")
        throw DatabaseError(QString("The database \"%1\" is on a network drive but is in use by a program on the "
                                    "machine that holds it, in a mode that is unsafe over a network; try again when "
                                    "that program has finished")
                                .arg(m_location));
}

bool Database::checkSchema()
{
    const QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
    // The first read shows whether the file is a database at all.
    scalar(c, m_location, "SELECT count(*) FROM sqlite_master");
    const qint32 applicationId = scalar(c, m_location, "PRAGMA application_id").toInt();
    const int version = scalar(c, m_location, "PRAGMA user_version").toInt();
    const SchemaDefinition& ours = schema();
    if (applicationId != 0 && applicationId != ours.applicationId())
        throw DatabaseError(QString("The file \"%1\" is not a database of this system (its application id is %2)")
                                .arg(m_location)
                                .arg(applicationId));
    if (version > ours.layout())
        throw DatabaseError(QString("The database \"%1\" was made by a newer version of this program (layout %2; "
                                    "this program reads layout %3); use the newer program")
                                .arg(m_location)
                                .arg(version)
                                .arg(ours.layout()));

    QList<QStringList> columnsOf;
    for (const TableDef& table : ours.tables()) columnsOf << columnNames(c, m_location, table.name);
    if (std::all_of(columnsOf.begin(), columnsOf.end(), [](const QStringList& c) { return c.isEmpty(); }))
        throw DatabaseError(
            QString("The file \"%1\" is not a database of this system (it has none of its tables)").arg(m_location));
    if (const auto gap =
            ours.findGap([&](const TableDef& t) { return columnsOf.at(&t - ours.tables().constData()); }, version))
        throwSchemaMismatch(QString("The database \"%1\"").arg(m_location), *gap);

    // Every table and column is there: a file installed before the file was
    // marked, or reloaded from a dump (which keeps no mark), is ours; one of
    // an earlier layout works as it is. Either is to be marked and brought to
    // this layout (its new tables and indexes).
    return applicationId != ours.applicationId() || version != ours.layout();
}

// Done by a program that has the database to itself; shared, it is left for
// later, as making an index holds the write lock.
void Database::upgradeSchema()
{
    const QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
    // One transaction; on failure the connection is closed, which rolls it back.
    for (const QString& sql : QStringList{"BEGIN IMMEDIATE"} + dialect().upgradeStatements(schema()) +
                                  schema().stampStatements() + QStringList{"COMMIT"})
        scalar(c, m_location, sql);
}

}  // namespace db
