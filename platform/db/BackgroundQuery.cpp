#include "platform/db/BackgroundQuery.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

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
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QList<QVariantList> rows;
    QString failure;
};

namespace {

// Every statement's thread, also one that nobody waits for any more: the
// program lets it finish before the database drivers go.
struct Worker {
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
    return QString("background-%1").arg(++counter);
}

void run(const ConnectionSettings& settings, const QString& sql, const QVariantList& binds,
         const std::shared_ptr<BackgroundQuery::State>& state)
{
    QList<QVariantList> rows;
    QString failure;
    const QString name = nextConnectionName();
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(settings.driver, name);
        connection.setDatabaseName(settings.databaseName);
        connection.setConnectOptions(settings.connectOptions);
        if (!connection.open()) {
            failure = connection.lastError().text();
        } else {
            {  // the statement goes before its connection closes
                QSqlQuery query(connection);
                query.setForwardOnly(true);
                if (!query.prepare(sql)) {
                    failure = query.lastError().text();
                } else {
                    for (const QVariant& value : binds) query.addBindValue(value);
                    if (!query.exec()) failure = query.lastError().text();
                    while (failure.isEmpty() && query.next()) {
                        QVariantList row;
                        const int columns = query.record().count();
                        row.reserve(columns);
                        for (int i = 0; i < columns; ++i) row << query.value(i);
                        rows << row;
                    }
                    if (failure.isEmpty() && query.lastError().isValid()) failure = query.lastError().text();
                }
            }
            connection.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    const std::lock_guard lock(state->mutex);
    state->rows = std::move(rows);
    state->failure = failure;
    state->done = true;
    state->finished.notify_all();
}

}  // namespace

BackgroundQuery::BackgroundQuery(Database& database, const QString& sql, const QVariantList& binds)
    : m_state(std::make_shared<State>())
{
    const ConnectionSettings settings = database.readOnlySettings();
    static std::once_flag registered;
    std::call_once(registered, [] { qAddPostRoutine(joinAllWorkers); });
    const std::lock_guard lock(g_workersMutex);
    joinFinishedWorkers();
    g_workers.push_back({m_state, std::thread(run, settings, sql, binds, m_state)});
}

BackgroundQuery::~BackgroundQuery() = default;

bool BackgroundQuery::wait(int milliseconds)
{
    std::unique_lock lock(m_state->mutex);
    return m_state->finished.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_state->done; });
}

QList<QVariantList> BackgroundQuery::takeRows()
{
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [&] { return m_state->done; });
    if (!m_state->failure.isEmpty()) throw DatabaseError(m_state->failure);
    return std::move(m_state->rows);
}

}  // namespace db
