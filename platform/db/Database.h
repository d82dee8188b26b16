#pragma once
// The database component: a logical name, a location set at run time, and a
// connection made on the first table open.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace db {

class AttachedCursor;
class DataFolderLock;
class Dialect;
class SchemaDefinition;
class ServerAddress;

// A database must outlive the cursors on it.
// How another connection reaches the same database: read-only on a file,
// for a count run in a thread of its own (see BackgroundQuery).
struct ConnectionSettings {
    QString driver;
    QString databaseName;
    QString connectOptions;
};

class Database {
public:
    // How long the server may take over one statement of this connection.
    static constexpr int StatementTimeoutMs = 60000;

    // `schema`: the tables the program keeps in the database, which must
    // outlive it; a connection checks the database against them.
    Database(const QString& logicalName, const SchemaDefinition& schema);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString logicalName() const { return m_logicalName; }
    const SchemaDefinition& schema() const { return *m_schema; }
    // The database file, or a database on a PostgreSQL server (a libpq
    // connection string, without a password: throws DatabaseError if it has one).
    void setLocation(const QString& path);
    void setServer(const QString& connectionString);
    // The file's path, or the server database as messages name it.
    QString location() const { return m_location; }
    // The SQL that differs between the file and the server.
    const Dialect& dialect() const;
    bool connected() const;
    void disconnect();

    // Connects on first use; throws DatabaseError saying what is wrong when
    // the file is missing, read-only, in a read-only folder, in use, being
    // replaced by the installer, or not a database of this system, or of a
    // newer layout; or the server cannot be reached, its database is not in
    // UTF-8 or holds no database of this system. Never creates the database.
    QSqlDatabase connection();

    // The settings of a second connection to this database, read-only where
    // the engine allows it. Connects first, so that the database is known good.
    ConnectionSettings readOnlySettings();

    // For a long run of large write transactions (a year of old tests removed
    // in batches): the file's pages are kept in memory, so that a batch does
    // not read again what the last one read; off again, the usual cache. The
    // server keeps its own cache.
    void useLargeCache(bool on);

    // How long a statement waits for another program's lock before it fails
    // ("database is locked"; on a server, a lock timeout). Tests make it short.
    void setBusyTimeout(int milliseconds);

    // Runs one statement with positional binds; throws on failure. A statement
    // that writes first ends every open read of the cursors, so that this
    // connection never writes from an old snapshot. A read outside a
    // transaction whose server connection had broken (a server restart) runs
    // once more on a new connection; a write never does.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    // A prepared statement kept for reuse, run with positional binds. The
    // caller reads its rows at once and calls finish().
    QSqlQuery& cached(const QString& sql, const QVariantList& binds);
    // The same for a statement that writes: it first ends every open read.
    QSqlQuery& cachedWrite(const QString& sql, const QVariantList& binds);

    // Throws the failure of a statement with the engine's text: when the
    // server connection has broken, ConnectionLost naming the server, after
    // dropping the connection and its prepared statements so that the next
    // use connects again; else DatabaseError. The caller lets go of the
    // failed statement first.
    [[noreturn]] void throwFailure(const QString& engineText, const QString& table = {});

    // Cursors register here so that their open reads can be ended.
    void attach(AttachedCursor* cursor);
    void detach(AttachedCursor* cursor);
    void finishReads();
    // An open read holds a snapshot of the file: it is ended once control
    // returns to the event loop, so that changes by other programs show.
    void readOpened();
    bool tableExists(const QString& name);

    // A write transaction that takes the write lock at once, so that two
    // programs never interleave a read-then-write of the same row. Nested
    // calls join the outer one. A transaction never stays open after an
    // error: a failed COMMIT rolls back and throws the engine's text. On any
    // rollback every cursor that posted inside the transaction returns to
    // the state it had before its (first) post, with the values it held; a
    // cursor closed meanwhile stays closed. Work that appends several rows
    // through one cursor opens and closes it inside the transaction, or
    // cancels it when the transaction fails.
    void beginImmediate();
    // A transaction that only reads (counting, drawing a paper): one
    // consistent state of the database and no write lock, so that other
    // workstations record tests meanwhile. Ended by commit or rollback.
    void beginRead();
    void commit();
    void rollback();  // never throws: a failed ROLLBACK closes the connection
    bool inTransaction() const { return m_transactionDepth > 0; }
    // Used by the cursors: one has posted inside the open transaction.
    void postedInTransaction(AttachedCursor* cursor);

private:
    QSqlQuery execOnce(const QString& sql, const QVariantList& binds);
    QSqlQuery& cachedOnce(const QString& sql, const QVariantList& binds);
    void connect();
    void connectFile();
    void connectServer();
    bool checkSchema();
    void prepareConnection(bool alone);
    void upgradeSchema();
    void prepareServerConnection();
    void checkServerSchema();
    void upgradeServerSchema(int version);
    void makeQuery(QSqlQuery& q) const;
    bool connectionBroken() const;
    void checkServerTransaction();
    void endTransaction(bool committed);
    QString m_logicalName;
    const SchemaDefinition* m_schema;
    QString m_connectionName;
    QString m_location;
    std::unique_ptr<ServerAddress> m_server;
    int m_transactionDepth = 0;
    int m_busyTimeoutMs = 10000;
    QVariant m_usualCache;  // the cache size before useLargeCache
    std::unique_ptr<DataFolderLock> m_lock;
    std::vector<AttachedCursor*> m_postedInTransaction;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_cache;
    std::vector<AttachedCursor*> m_cursors;
    std::unique_ptr<class QObject> m_idleContext;
    bool m_idleFinishPending = false;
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

// Runs work inside one read transaction (see beginRead); ends it however the work ends.
template <typename Work>
void inReadTransaction(Database& database, Work&& work)
{
    database.beginRead();
    try {
        work();
    } catch (...) {
        database.rollback();
        throw;
    }
    database.commit();
}

}  // namespace db
