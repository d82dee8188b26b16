#include "install/ServerInstall.h"

#include "install/InstallConnection.h"
#include "install/InstallError.h"
#include "platform/db/DatabaseError.h"

#include <QSqlQuery>

namespace ServerInstall {

db::ServerAddress address(const QString& connectionString)
{
    try {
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
    QStringList found;
    while (tables.next()) found << tables.value(0).toString();
    if (!found.isEmpty())
        throw InstallError(QString("The %1 already holds tables (%2). The installer never replaces, removes or mixes "
                                   "with anything on a server: give it an empty database. Nothing was changed.")
                               .arg(server.description(), found.join(", ")));
}

}  // namespace ServerInstall
