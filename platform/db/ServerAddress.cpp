/*
 * Checks a libpq connection string and turns it into the connect options that a QPSQL connection
 * is given. parse refuses empty text, and any password, by pattern on the raw text before libpq
 * reads it. It then lets libpq parse the string and rebuilds every keyword that was set as
 * key='value', adding timeout and keepalive defaults for the keywords left unset. Along the way it
 * records the first host and the database name, which description uses. applyTo hands only the
 * rebuilt options to the connection; the original text is kept for connectionString.
 */
#include "platform/db/ServerAddress.h"

#include "platform/db/DatabaseError.h"

#include <libpq-fe.h>
#include <QRegularExpression>
#include <memory>

namespace db {
namespace {

const QString NoPassword = QStringLiteral(
    "The connection string contains a password. No password is ever written by the program: "
    "give it in the PostgreSQL password file (~/.pgpass) or a service file instead.");

// Looked for in the text as given, before libpq reads it, so that a password
// in a string libpq refuses is never repeated in its error message.
bool namesPassword(const QString& text)
{
    // Matches "password" followed by "=" at the start, or after whitespace or a quote, in any case
    // and with spaces allowed before the "=". "user=x password=y" matches; "mypassword=y" does
    // not.
    static const QRegularExpression keyword(R"((^|[\s'"])password\s*=)", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uriSecret(R"(^\s*postgres(ql)?://[^/?#@]*:[^/?#@]*@)",
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uriParameter(R"([?&]password=)", QRegularExpression::CaseInsensitiveOption);
    // The query-parameter form is looked for only in text that begins with postgres and contains
    // "://", so a keyword/value string is not judged by URI rules.
    const bool uri = text.trimmed().startsWith("postgres", Qt::CaseInsensitive) && text.contains("://");
    return keyword.match(text).hasMatch() || uriSecret.match(text).hasMatch() ||
           (uri && uriParameter.match(text).hasMatch());
}

// A value as a connection string quotes it.
QString quoted(const QString& value)
{
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash that escapes each quote. "it's" becomes 'it\'s'.
    escaped.replace("\\", "\\\\").replace("'", "\\'");
    return "'" + escaped + "'";
}

}  // namespace

ServerAddress ServerAddress::parse(const QString& connectionString)
{
    if (connectionString.trimmed().isEmpty())
        throw DatabaseError("The connection string of the database server is empty");
    if (namesPassword(connectionString)) throw DatabaseError(NoPassword);
    char* error = nullptr;
    // The option array is freed by PQconninfoFree on every path out of this function, the throws
    // included.
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(connectionString.toUtf8().constData(), &error), &PQconninfoFree);
    if (!options) {
        // The reason is libpq's own message, trimmed; when libpq gave none, a fixed text is used.
        const QString why = error ? QString::fromUtf8(error).trimmed() : QString("it cannot be read");
        PQfreemem(error);
        throw DatabaseError(QString("The connection string of the database server is not valid: %1").arg(why));
    }
    ServerAddress address;
    address.m_text = connectionString;
    QStringList parts;
    // A server that does not answer, or a network that drops the connection
    // unseen, is noticed within seconds, unless the string says otherwise.
    const QList<QPair<QString, QString>> defaults{{"connect_timeout", "10"},
                                                   {"keepalives", "1"},
                                                   {"keepalives_idle", "30"},
                                                   {"keepalives_interval", "10"},
                                                   {"keepalives_count", "3"}};
    // libpq returns one entry for every keyword it knows, ending with a null keyword; val is null
    // where the string did not set that keyword.
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
        for (const auto& [key, value] : defaults)
            if (!o->val && key == QString::fromUtf8(o->keyword)) parts << key + "=" + quoted(value);
        if (!o->val) continue;
        const QString key = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        // A second check, on libpq's own reading, catches a password in any form the patterns
        // missed.
        if (key == "password") throw DatabaseError(NoPassword);
        // The driver reads ';' as a separator of its own options.
        if (value.contains(';'))
            throw DatabaseError(
                QString("The connection string's %1 contains ';', which the program cannot pass on").arg(key));
        // Only the first of host and hostaddr, in libpq's order, is kept for messages; a comma
        // list of hosts is kept whole.
        if (key == "host" || key == "hostaddr") address.m_host = address.m_host.isEmpty() ? value : address.m_host;
        if (key == "dbname") address.m_database = value;
        parts << key + "=" + quoted(value);
    }
    // Parts are joined by spaces, e.g. host='h' dbname='d' connect_timeout='10' and the other
    // defaults.
    address.m_options = parts.join(' ');
    return address;
}

QString ServerAddress::description() const
{
    // Without dbname, libpq takes the user's name as the database name; the message says so
    // instead of naming it.
    const QString database = m_database.isEmpty() ? QString("(named after the user)") : m_database;
    // No host is shown as localhost.
    const QString host = m_host.isEmpty() ? QString("localhost") : m_host;
    return QString("database %1 on the server %2").arg(database, host);
}

// Only the connect options are set; the connection's own host and database name are left as they
// are.
void ServerAddress::applyTo(QSqlDatabase& connection) const { connection.setConnectOptions(m_options); }

}  // namespace db
