#pragma once
// Tests are kept a number of years after their test date (the installation's
// retention period); older ones are removed with their answers and archived
// documents. First the plan: how many tests of each year are older than the
// period (never a name), and which tests have no date (never removed by
// this). Then the removal, in batches of a bounded size, each its own short
// transaction, so that the other desks record tests meanwhile; a removal that
// is interrupted leaves whole batches removed, and the next one removes the
// rest (it selects again what is older than the period).
#include "privacy/TestRemoval.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Database;
}

struct RetentionPlan {
    int years = 0;
    QDate today;
    QDate cutOff;                           // tests dated before it are older than the period
    QList<QPair<int, qint64>> testsByYear;  // of those older
    qint64 tests = 0;                       // all of them
    QList<std::optional<qint64>> undated;   // the numbers of tests without a date
    qint64 pendingDocuments = 0;            // left behind by an earlier removal

    bool nothingToRemove() const { return tests == 0 && pendingDocuments == 0; }
    TestSelection selection() const;
    // "2018: 120, 2019: 340".
    QString byYearText() const;
    // What the plan is, for the screen and the terminal.
    QStringList describe() const;
};

// The day before which a test is older than `years` years on `today`.
QDate retentionCutOff(const QDate& today, int years);

// Throws DatabaseError.
RetentionPlan planRetention(db::Database& database, int years, const QDate& today);

struct RemovalRun {
    // Tests in the first batch; later batches are sized to take about
    // TargetBatchMs each.
    int firstBatch = 2000;
    // Between batches on the database file, the write lock stays free this
    // long (the next batch is read and the files deleted meanwhile): a desk
    // waiting for it polls (SQLite sleeps up to 100 ms between tries). A
    // server queues a waiting desk and needs no pause.
    int pauseMs = 110;
    // Told how many of how many tests are removed; returns false to stop.
    std::function<bool(qint64 done, qint64 total)> progress;
    QString dataFolder;
    QDateTime now;
};

struct RemovalOutcome {
    RemovedRows rows;
    qint64 documents = 0;
    QStringList leftBehind;  // archived files that could not be deleted, and why
    bool stopped = false;    // by the user
    QString failure;         // the error that stopped it; empty when none
    QStringList describe() const;
};

// Removes what the plan counts (and what has become older since): never a
// test without a date, nor one recorded or changed meanwhile that the period
// keeps. Needs the log table (RemovalLog::require). Throws DatabaseError only
// before anything is removed; later errors end the run and are in the outcome.
RemovalOutcome removeOldTests(db::Database& database, const RetentionPlan& plan, const RemovalRun& run);
