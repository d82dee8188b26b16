/*
 * Guards and grants for making this system's database on a PostgreSQL server, each run through an
 * InstallConnection whose exec takes the SQL and the message used when it fails. The guards read
 * the connection string, the server's encoding, the tables of the current schema and the roles,
 * and refuse with an InstallError ending in "Nothing was changed.". The grant step then splices
 * names into GRANT statements: the clerks' role goes in as given, so it must first have passed
 * checkClerkRole, while the schema and database names are quoted here.
 */
#include "install/ServerInstall.h"

#include "data/Schema.h"
#include "install/InstallConnection.h"
#include "install/InstallError.h"
#include "platform/db/DatabaseError.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace ServerInstall {

namespace {

// quote_ident returns the schema name ready to splice into SQL, quoted only when it needs to be;
// with no row the name public is assumed.
QString currentSchema(InstallConnection& c)
{
    QSqlQuery q = c.exec("SELECT quote_ident(current_schema())", "Reading the schema of the database failed");
    return q.next() ? q.value(0).toString() : QString("public");
}

}  // namespace

db::ServerAddress address(const QString& connectionString)
{
    try {
        // A parse failure becomes an InstallError that keeps its message and adds "Nothing was
        // changed.".
        return db::ServerAddress::parse(connectionString);
    } catch (const db::DatabaseError& e) {
        throw InstallError(e.message() + " Nothing was changed.");
    }
}

void checkEmpty(InstallConnection& c, const db::ServerAddress& server)
{
    QSqlQuery encoding =
        c.exec("SELECT current_setting('server_encoding')", "Reading the encoding of the database failed");
    const QString name = encoding.next() ? encoding.value(0).toString() : QString();
    // Compared without regard to case, so utf8 passes too; with no row the name is empty, the
    // check fails and the message shows an empty encoding.
    if (name.compare("UTF8", Qt::CaseInsensitive) != 0)
        throw InstallError(QString("The %1 is in the encoding %2, but this program needs UTF8: create the database "
                                   "with ENCODING 'UTF8'. Nothing was changed.")
                               .arg(server.description(), name));

    // Any table at all, ours or not: this system's tables are never mixed with
    // another's (a database holding "invoices" is refused as well). From the
    // catalogue itself: a table this user may not read counts too.
    QSqlQuery tables = c.exec(
        "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f') ORDER BY c.relname",
        "Reading the tables of the database failed");
    // relkind r, p, v, m and f are ordinary and partitioned tables, views, materialized views and
    // foreign tables; the names come sorted, so the message lists them in order.
    QStringList found;
    while (tables.next()) found << tables.value(0).toString();
    if (!found.isEmpty())
        throw InstallError(QString("The %1 already holds tables (%2). The installer never replaces, removes or mixes "
                                   "with anything on a server: give it an empty database. Nothing was changed.")
                               .arg(server.description(), found.join(", ")));
}

void checkClerkRole(InstallConnection& c, const QString& role)
{
    // Anchored at both ends: "clerks" and "clerk_2" pass, "Clerks" and "clerk-role" are refused.
    // Because nothing but these characters passes, grantToClerks can write the role into SQL
    // unquoted.
    static const QRegularExpression plain("^[a-z_][a-z0-9_]*$");
    if (!plain.match(role).hasMatch())
        throw InstallError(QString("The clerks' role \"%1\" is not a plain name (small letters, digits and _). "
                                   "Nothing was changed.")
                               .arg(role));
    // The name is bound as a parameter, not spliced into the SQL.
    QSqlQuery found = c.exec("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?",
                             "Reading the roles of the server failed", {role});
    if (!found.next())
        throw InstallError(QString("The clerks' role %1 does not exist on the server. Create it first (CREATE ROLE %1 "
                                   "NOLOGIN; then GRANT %1 TO each clerk's login) and run the installer again. "
                                   "Nothing was changed.")
                               .arg(role));
}

void grantToClerks(InstallConnection& c, const QString& role)
{
    const QString failure = "Granting the clerks' role its rights failed";
    QStringList tables;
    // Every table the schema defines, in lower case and unquoted, which is how PostgreSQL folds
    // unquoted names; all are granted in one statement.
    for (const db::TableDef& t : corvaneSchema().tables()) tables << t.name.toLower();
    c.exec(QString("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2").arg(tables.join(", "), role), failure);
    // corvane_schema may only be read, never changed.
    c.exec(QString("GRANT SELECT ON corvane_schema TO %1").arg(role), failure);
    c.exec(QString("GRANT USAGE ON SCHEMA %1 TO %2").arg(currentSchema(c), role), failure);
    // ALL SEQUENCES IN SCHEMA covers the sequences that exist when it runs, so it must come after
    // the tables are made.
    c.exec(QString("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(currentSchema(c), role), failure);
    QSqlQuery database = c.exec("SELECT current_database()", failure);
    const QString name = database.next() ? database.value(0).toString() : QString();
    // The database name is put in double quotes with each inner double quote doubled, e.g. my"db
    // becomes "my""db".
    c.exec(QString("GRANT CONNECT, TEMP ON DATABASE \"%1\" TO %2").arg(QString(name).replace('"', "\"\""), role),
           failure);
}

}  // namespace ServerInstall
