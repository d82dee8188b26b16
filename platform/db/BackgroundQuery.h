#pragma once
// A long read-only SELECT (a count over a year of answers) run on a
// connection of its own in a thread of its own, so that the program stays
// responsive meanwhile and the user can stop waiting for it. The statement
// reads one consistent state of the database and takes no write lock, so
// other workstations record tests while it runs.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlQuery;

namespace db {

class Database;

class BackgroundQuery {
public:
    // Called on the reading thread with each row as it is read, so that rows
    // more than memory should hold are folded as they come. What it fills is
    // the caller's to read once finish() has returned; it shares it with the
    // reader (a shared pointer), since a reader told to stop may still be at
    // its last row when the caller has gone. It must not throw.
    using RowReader = std::function<void(const QSqlQuery& row)>;
    struct Statement {
        QString sql;
        QVariantList binds;  // positional
        RowReader read;      // none: the rows are kept for takeRows()
    };

    // Starts `sql` with positional binds. Throws DatabaseError when the
    // database cannot be reached.
    BackgroundQuery(Database& database, const QString& sql, const QVariantList& binds = {});
    // Starts the statements one after the other in one read transaction: all
    // of them read the same state of the database.
    BackgroundQuery(Database& database, QList<Statement> statements);
    // A reader is told to stop after the row it is at; a statement still
    // running is left to finish on its own and its rows are dropped. The
    // program waits for it when it ends.
    ~BackgroundQuery();
    BackgroundQuery(const BackgroundQuery&) = delete;
    BackgroundQuery& operator=(const BackgroundQuery&) = delete;

    // Waits at most `milliseconds`; true once the statements have finished.
    bool wait(int milliseconds);
    // Waits until they have; throws DatabaseError with the engine's text when
    // one failed.
    void finish();
    // finish(), then the rows kept.
    QList<QVariantList> takeRows();

    struct State;  // shared with the thread

private:
    std::shared_ptr<State> m_state;
};

}  // namespace db
