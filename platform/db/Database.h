#pragma once
// The database component: a logical name, a location set at run time, and a
// connection made on the first table open.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {

class Database {
public:
    explicit Database(const QString& logicalName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString logicalName() const { return m_logicalName; }
    void setLocation(const QString& path);
    QString location() const { return m_location; }
    bool connected() const;
    void disconnect();

    // Connects on first use; throws DatabaseError when the file is missing,
    // read-only or not a database. Never creates a file.
    QSqlDatabase connection();

    // Runs one statement with positional binds; throws on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    bool tableExists(const QString& name);

    // A write transaction that takes the write lock at once, so that two
    // programs never interleave a read-then-write of the same row.
    void beginImmediate();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

private:
    void connect();
    QString m_logicalName;
    QString m_connectionName;
    QString m_location;
    int m_transactionDepth = 0;
};

// Runs work inside one write transaction; rolls back if it throws.
template <typename Work>
void inTransaction(Database& database, Work&& work)
{
    database.beginImmediate();
    try {
        work();
    } catch (...) {
        database.rollback();
        throw;
    }
    database.commit();
}

}  // namespace db
