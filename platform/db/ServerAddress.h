#pragma once
// Where a database on a PostgreSQL server is: a libpq connection string
// ("host=db.council.local dbname=corvane user=clerk", or the URI form).
// The program never holds a password: a string that contains one is refused,
// and libpq's own password file or service file provides it.
#include <QSqlDatabase>
#include <QString>

namespace db {

class ServerAddress {
public:
    // Throws DatabaseError when the text is not a connection string or
    // contains a password; the message never repeats a password.
    static ServerAddress parse(const QString& connectionString);

    QString connectionString() const { return m_text; }
    // "database corvane on the server db.council.local", for messages.
    QString description() const;
    // Sets up a QPSQL connection for this address.
    void applyTo(QSqlDatabase& connection) const;
    // The driver's connect options that applyTo sets.
    QString connectOptions() const { return m_options; }

private:
    QString m_text;
    QString m_host, m_database;
    QString m_options;  // every keyword as key='value', for the driver
};

}  // namespace db
