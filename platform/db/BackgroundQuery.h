#pragma once
// A long read-only SELECT (a count over a year of answers) run on a
// connection of its own in a thread of its own, so that the program stays
// responsive meanwhile and the user can stop waiting for it. The statement
// reads one consistent state of the database and takes no write lock, so
// other workstations record tests while it runs.
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace db {

class Database;

class BackgroundQuery {
public:
    // Starts `sql` with positional binds. Throws DatabaseError when the
    // database cannot be reached.
    BackgroundQuery(Database& database, const QString& sql, const QVariantList& binds = {});
    // A statement still running is left to finish on its own; its rows are
    // dropped. The program waits for it when it ends.
    ~BackgroundQuery();
    BackgroundQuery(const BackgroundQuery&) = delete;
    BackgroundQuery& operator=(const BackgroundQuery&) = delete;

    // Waits at most `milliseconds`; true once the statement has finished.
    bool wait(int milliseconds);
    // The rows, once finished; throws DatabaseError with the engine's text
    // when the statement failed.
    QList<QVariantList> takeRows();

    struct State;  // shared with the thread

private:
    std::shared_ptr<State> m_state;
};

}  // namespace db
