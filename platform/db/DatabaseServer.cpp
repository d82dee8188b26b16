// The checks a new connection to a database server makes before anything is
// read or written: the database is in UTF-8, its tables are the ones this
// program knows and it carries this system's mark; then the work tables that
// belong to one workstation are made for this connection.
#include "platform/db/Database.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerAddress.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace db {
namespace {

QString errorText(const QSqlError& e) { return (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed(); }

// Runs one statement and returns its rows.
QList<QVariantList> rows(const QSqlDatabase& c, const QString& location, const QString& sql)
{
    QSqlQuery q(c);
    if (!q.exec(sql)) throw DatabaseError(QString("The %1 cannot be used: %2").arg(location, errorText(q.lastError())));
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
        out << row;
    }
    return out;
}

}  // namespace

void Database::connectServer()
{
    QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", m_connectionName);
    m_server->applyTo(c);
    if (!c.open()) {
        const QString text = errorText(c.lastError());
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QString("The %1 cannot be reached: %2").arg(m_location, text));
    }
    try {
        prepareServerConnection();
        checkServerSchema();
        // A workstation's own copy of each work table shadows the shared one.
        const QString home = rows(c, m_location, "SELECT current_schema()").value(0).value(0).toString();
        for (const TableDef& t : schema().tables())
            if (t.perConnection)
                rows(c, m_location,
                     QString("CREATE TEMPORARY TABLE %1 (LIKE %2.%1 INCLUDING ALL)").arg(t.name.toLower(), home));
    } catch (...) {
        c = QSqlDatabase();
        disconnect();
        throw;
    }
}

void Database::prepareServerConnection()
{
    const QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
    // Texts are compared and cut by characters; only UTF-8 holds every one.
    const QString encoding =
        rows(c, m_location, "SELECT current_setting('server_encoding')").value(0).value(0).toString();
    if (encoding.compare("UTF8", Qt::CaseInsensitive) != 0)
        throw DatabaseError(
            QString("The %1 is in the encoding %2; this program needs a database in UTF8").arg(m_location, encoding));
    rows(c, m_location, QString("SET lock_timeout = %1").arg(m_busyTimeoutMs));
    // A statement the server does not answer in a minute is given up, unless
    // the connection string, the login or the database sets a time of its own.
    if (rows(c, m_location, "SELECT current_setting('statement_timeout')").value(0).value(0).toString() == "0")
        rows(c, m_location, QString("SET statement_timeout = %1").arg(StatementTimeoutMs));
    // Every statement is prepared once and run again and again with other
    // values (a search at each keystroke): planned once, not at each run.
    rows(c, m_location, PlanOnceForAnyValues);
}

void Database::checkServerSchema()
{
    const QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
    QHash<QString, QStringList> columns;
    for (const QVariantList& row :
         rows(c, m_location,
              "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = current_schema()"))
        columns[row.at(0).toString().toLower()] << row.at(1).toString();

    const SchemaDefinition& schema = this->schema();
    const QString markTable = schema.serverMarkTable().toLower();
    const auto ours = [&](const TableDef& t) { return columns.contains(t.name.toLower()); };
    if (!columns.contains(markTable)) {
        if (std::none_of(schema.tables().begin(), schema.tables().end(), ours))
            throw DatabaseError(
                QString("The %1 holds no database of this system (it has none of its tables)").arg(m_location));
        throw DatabaseError(
            QString("The %1 is not a database of this system (it has no mark of this system)").arg(m_location));
    }
    const QList<QVariantList> mark = rows(c, m_location, "SELECT application_id, version FROM " + markTable);
    if (mark.size() != 1 || mark.first().at(0).toInt() != schema.applicationId())
        throw DatabaseError(
            QString("The %1 is not a database of this system (its mark is not this system's)").arg(m_location));
    const int version = mark.first().at(1).toInt();
    if (version > schema.layout())
        throw DatabaseError(QString("The %1 was made by a newer version of this program (layout %2; this program "
                                    "reads layout %3); use the newer program")
                                .arg(m_location)
                                .arg(version)
                                .arg(schema.layout()));
    if (const auto gap = schema.findGap([&](const TableDef& t) { return columns.value(t.name.toLower()); }, version))
        throwSchemaMismatch("The " + m_location, *gap);
    // The hidden key too: every cursor moves and checks by it.
    for (const TableDef& t : schema.tables())
        if (hasTable(t, version) && !columns.value(t.name.toLower()).contains(dialect().rowId()))
            throwSchemaMismatch("The " + m_location, {t.name, dialect().rowId()});
    if (version < schema.layout()) upgradeServerSchema(version);
}

// A database of an earlier layout works as it is. It gains the tables and indexes added
// since when no other program is connected to it (making an index holds up
// their writes) and this login may make them; else it is left for later.
void Database::upgradeServerSchema(int version)
{
    const QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
    const QList<QVariantList> others =
        rows(c, m_location,
             "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
    if (others.value(0).value(0).toInt() > 0) return;
    QSqlQuery q(c);
    bool done = q.exec("BEGIN");
    for (const QString& sql : dialect().upgradeStatements(schema())) done = done && q.exec(sql);
    done = done && q.exec(QString("UPDATE %1 SET version = %2 WHERE version = %3")
                              .arg(schema().serverMarkTable())
                              .arg(schema().layout())
                              .arg(version));
    done = done && q.exec("COMMIT");
    if (!done) q.exec("ROLLBACK");
}

}  // namespace db
