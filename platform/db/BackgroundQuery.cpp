/*
 * Runs read-only statements on a thread and database connection of their own, returning results
 * through a State that the BackgroundQuery and its thread share. The constructor reads the
 * connection settings, starts the thread and records it in a global list. The thread stores its
 * rows and any failure under the State's mutex, sets done and wakes waiters; wait(), finish() and
 * takeRows() block on that. The destructor only asks the thread to stop. A thread is joined when a
 * later query is built and finds it done, or at application shutdown.
 */
#include "platform/db/BackgroundQuery.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace db {

struct BackgroundQuery::State {
    // Guards done, rows and failure.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QList<QVariantList> rows;
    QString failure;
    // Read by the thread without the mutex, between rows and between statements.
    std::atomic<bool> stopRequested{false};
};

namespace {

// Every statement's thread, also one that nobody waits for any more: the
// program lets it finish before the database drivers go.
struct Worker {
    // Keeps the State alive for the thread even after its BackgroundQuery is gone.
    std::shared_ptr<BackgroundQuery::State> state;
    std::thread thread;
};
std::mutex g_workersMutex;
std::vector<Worker> g_workers;

bool isDone(const std::shared_ptr<BackgroundQuery::State>& state)
{
    const std::lock_guard lock(state->mutex);
    return state->done;
}

// Called with g_workersMutex held: the threads that have finished are joined.
void joinFinishedWorkers()
{
    // A thread that has set done may still be returning; join waits only for that short remainder.
    for (auto it = g_workers.begin(); it != g_workers.end();) {
        if (isDone(it->state)) {
            it->thread.join();
            it = g_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void joinAllWorkers()
{
    // The list is taken under the lock, and the threads are joined without holding it.
    std::vector<Worker> workers;
    {
        const std::lock_guard lock(g_workersMutex);
        workers.swap(g_workers);
    }
    for (Worker& w : workers) w.thread.join();
}

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    // Qt registers connections by name, so each gets a fresh one: "background-1", "background-2"
    // and so on; atomic because queries may start on several threads.
    return QString("background-%1").arg(++counter);
}

// Runs one statement, handing each row to its reader or keeping it; the
// engine's text when it failed.
QString readAll(QSqlDatabase& connection, const BackgroundQuery::Statement& statement, BackgroundQuery::State& state,
                QList<QVariantList>& kept)
{
    QSqlQuery query(connection);
    // Forward-only so the driver need not keep rows already passed.
    query.setForwardOnly(true);
    if (!query.prepare(statement.sql)) return query.lastError().text();
    for (const QVariant& value : statement.binds) query.addBindValue(value);
    if (!query.exec()) return query.lastError().text();
    // The stop flag is checked before each row, so a stop takes effect after the row in hand.
    while (!state.stopRequested.load(std::memory_order_relaxed) && query.next()) {
        // A reader consumes the row, and nothing is kept for takeRows().
        if (statement.read) {
            statement.read(query);
            continue;
        }
        QVariantList row;
        const int columns = query.record().count();
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) row << query.value(i);
        kept << row;
    }
    // Empty means success; an error raised while fetching rows is reported too.
    return query.lastError().isValid() ? query.lastError().text() : QString();
}

void run(const ConnectionSettings& settings, const QString& beginRead,
         const QList<BackgroundQuery::Statement>& statements, const std::shared_ptr<BackgroundQuery::State>& state)
{
    QList<QVariantList> rows;
    QString failure;
    const QString name = nextConnectionName();
    {
        // The handle lives only in this scope, so it is gone before removeDatabase drops the
        // connection.
        QSqlDatabase connection = QSqlDatabase::addDatabase(settings.driver, name);
        connection.setDatabaseName(settings.databaseName);
        connection.setConnectOptions(settings.connectOptions);
        if (!connection.open()) {
            failure = connection.lastError().text();
        } else {
            {  // the statements go before their connection closes
                // The inner scope destroys the queries before close().
                QSqlQuery transaction(connection);
                // A single statement reads one consistent state on its own; only several need a
                // shared read transaction.
                const bool several = statements.size() > 1;
                if (several && !transaction.exec(beginRead)) failure = transaction.lastError().text();
                for (const auto& statement : statements) {
                    // After a failure or a stop, the remaining statements are skipped.
                    if (!failure.isEmpty() || state->stopRequested) break;
                    failure = readAll(connection, statement, *state, rows);
                }
                // Only read: the end of the transaction keeps nothing and changes nothing.
                if (several) transaction.exec("ROLLBACK");
            }
            connection.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Published even after a stop or a failure, so waiters return and the thread can be joined.
    const std::lock_guard lock(state->mutex);
    state->rows = std::move(rows);
    state->failure = failure;
    state->done = true;
    state->finished.notify_all();
}

}  // namespace

// One statement with no reader, so its rows are kept for takeRows().
BackgroundQuery::BackgroundQuery(Database& database, const QString& sql, const QVariantList& binds)
    : BackgroundQuery(database, QList<Statement>{{sql, binds, {}}})
{
}

BackgroundQuery::BackgroundQuery(Database& database, QList<Statement> statements) : m_state(std::make_shared<State>())
{
    // Both are read on the calling thread before the worker starts.
    const ConnectionSettings settings = database.readOnlySettings();
    const QString beginRead = database.dialect().beginRead();
    static std::once_flag registered;
    // The shutdown join is registered once per process.
    std::call_once(registered, [] { qAddPostRoutine(joinAllWorkers); });
    const std::lock_guard lock(g_workersMutex);
    // Finished threads are reaped at each start, so the list holds only those still running or not
    // yet joined.
    joinFinishedWorkers();
    g_workers.push_back({m_state, std::thread(run, settings, beginRead, std::move(statements), m_state)});
}

// Does not wait; the thread keeps the State, and the global list keeps the thread for a later
// join.
BackgroundQuery::~BackgroundQuery() { m_state->stopRequested = true; }

bool BackgroundQuery::wait(int milliseconds)
{
    std::unique_lock lock(m_state->mutex);
    // The predicate covers spurious wakeups and a finish that came before the wait.
    return m_state->finished.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_state->done; });
}

void BackgroundQuery::finish()
{
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [&] { return m_state->done; });
    // The rows stay in State, so finish() may be called again.
    if (!m_state->failure.isEmpty()) throw DatabaseError(m_state->failure);
}

QList<QVariantList> BackgroundQuery::takeRows()
{
    finish();
    const std::lock_guard lock(m_state->mutex);
    // The lock is taken again because finish() released it.
    return std::move(m_state->rows);
}

}  // namespace db
