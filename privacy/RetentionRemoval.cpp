/*
 * Plans and carries out the removal of tests dated before the retention cut-off. planRetention
 * counts the older tests by year and lists the undated ones, all in one read transaction.
 * removeOldTests first commits a "running" log entry and deletes documents left behind by earlier
 * removals. It then removes rows in batches, each batch in its own transaction, with the batch
 * size adapting to how long that transaction held. One batch's document files are deleted on a
 * background thread while the next batch is read and removed, and their count is logged with the
 * following batch. After the log entry is made, failures and stops are reported in the outcome
 * rather than thrown.
 */
#include "privacy/RetentionRemoval.h"

#include "data/Fields.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Dialect.h"
#include "privacy/InWords.h"
#include "privacy/RemovalLog.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <future>
#include <utility>

namespace {

QString testsCounted(qint64 count) { return counted(count, "test", "tests"); }

// A batch's transaction holds up the other desks' writes: about this long.
constexpr qint64 TargetBatchMs = 400;
constexpr int SmallestBatch = 50;
constexpr int LargestBatch = 20000;
// Lists name at most this many tests without a date, then how many more.
constexpr int MostListed = 20;

// The next batch's size, for a transaction of about TargetBatchMs: at most
// twice or half the last one, so that one slow moment does not swing it.
int nextBatch(int batch, qint64 elapsedMs)
{
    // Batch 1000 taking 800 ms wants 500, which is within half and double, so 500. Taking 100 ms
    // wants 4000, capped at 2000. An elapsed 0 counts as 1 ms, so it doubles.
    const double wanted = double(batch) * TargetBatchMs / std::max<qint64>(elapsedMs, 1);
    return std::clamp(int(std::clamp(wanted, batch / 2.0, batch * 2.0)), SmallestBatch, LargestBatch);
}

// The documents of a batch are deleted while the next batch's rows are: the
// files need no lock of the database, and often go to another disk. They
// stay named in Removal_Pending until a sweep finds them gone.
class BackgroundDeletion {
public:
    // Waits for a deletion still running before the object goes.
    ~BackgroundDeletion()
    {
        if (m_running.valid()) m_running.wait();
    }
    void start(const QStringList& pdfs)
    {
        // Collects the previous count before starting, so at most one deletion runs at a time and
        // no count is lost. get() rethrows any exception thrown in the thread.
        wait();
        // pdfs is captured by value: the thread works on its own copy.
        m_running = std::async(std::launch::async, [pdfs] {
            qint64 deleted = 0;
            for (const QString& pdf : pdfs)
                if (deleteDocumentFiles(pdf).deleted) ++deleted;
            return deleted;
        });
    }
    // Waits for the deletion under way; the documents deleted since last asked.
    qint64 takeDeleted()
    {
        wait();
        // Returns the total and resets it to 0, so each deleted document is reported once.
        return std::exchange(m_deleted, 0);
    }

private:
    void wait()
    {
        if (m_running.valid()) m_deleted += m_running.get();
    }
    std::future<qint64> m_running;
    qint64 m_deleted = 0;
};

QSet<qint64> numbersOf(db::Database& database, const TestSelection& selection)
{
    QSet<qint64> numbers;
    // The distinct test numbers of all selected rows, read once before any batch, build the
    // archive index.
    QSqlQuery q = database.exec(QString("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL AND (%3)")
                                    .arg(field::tests::UNIQUE_NO, table::Tests, selection.condition),
                                selection.binds);
    while (q.next()) numbers.insert(qRound64(q.value(0).toDouble()));
    return numbers;
}

}  // namespace

// 2024-02-29 with 6 years gives 2018-02-28, as QDate::addYears moves to the last valid day of the
// month.
QDate retentionCutOff(const QDate& today, int years) { return today.addYears(-years); }

TestSelection RetentionPlan::selection() const
{
    // Dates are stored as ISO text: they compare as they sort. A test with no
    // date is never older than anything.
    return {QString("%1 <> '' AND %1 < ?").arg(field::tests::TEST_DATE), {cutOff.toString(Qt::ISODate)}};
}

QString RetentionPlan::byYearText() const
{
    QStringList parts;
    // Tests by year as text, e.g. "2018: 120, 2019: 340".
    for (const auto& [year, count] : testsByYear) parts << QString("%1: %2").arg(year).arg(count);
    return parts.join(", ");
}

QStringList RetentionPlan::describe() const
{
    QStringList lines{QString("Tests are kept %1 years: a test dated before %2 is older than that.")
                          .arg(years)
                          .arg(DateText::format(cutOff))};
    if (tests == 0) {
        lines << "No test is older than that.";
    } else {
        lines << QString("%1 older, with their answers and archived documents, will be removed:")
                     .arg(testsCounted(tests));
        for (const auto& [year, count] : testsByYear) lines << QString("    %1: %2").arg(year).arg(testsCounted(count));
    }
    if (pendingDocuments > 0)
        lines << QString(
                     "%1 archived documents of tests removed earlier could not be deleted then; they are tried "
                     "again.")
                     .arg(pendingDocuments);
    if (!undated.isEmpty()) {
        QStringList named;
        qsizetype unnumbered = 0;
        for (const std::optional<qint64>& number : undated) {
            if (!number)
                ++unnumbered;
            else if (named.size() < MostListed)
                named << QString::number(*number);
        }
        // With 25 numbered and 2 unnumbered tests: 20 named, more = 5, and the list reads "numbers
        // …, and 5 more; 2 with no number".
        const qsizetype more = undated.size() - unnumbered - named.size();
        QString list = named.isEmpty() ? QString() : (named.size() == 1 ? "number " : "numbers ") + named.join(", ");
        if (more > 0) list += QString(" and %1 more").arg(more);
        if (unnumbered > 0) list += QString("%1%2 with no number").arg(list.isEmpty() ? "" : "; ").arg(unnumbered);
        lines << QString(
                     "%1 without a test date %2 never removed by this: %3. Enter their dates in the test records "
                     "(ordered by test date, they come first).")
                     .arg(testsCounted(undated.size()), undated.size() == 1 ? "is" : "are", list);
    }
    return lines;
}

RetentionPlan planRetention(db::Database& database, int years, const QDate& today)
{
    RetentionPlan plan;
    plan.years = years;
    plan.today = today;
    plan.cutOff = retentionCutOff(today, years);
    const TestSelection older = plan.selection();
    db::inReadTransaction(database, [&] {
        using namespace field::tests;
        QSqlQuery byYear =
            database.exec(QString(
                              "SELECT substr(%1, 1, 4), count(*) FROM %2 WHERE %3 GROUP BY substr(%1, 1, 4) ORDER BY 1")
                              .arg(TEST_DATE, table::Tests, older.condition),
                          older.binds);
        while (byYear.next()) {
            plan.testsByYear << qMakePair(byYear.value(0).toInt(), byYear.value(1).toLongLong());
            plan.tests += byYear.value(1).toLongLong();
        }
        // Undated tests in row order; a NULL number is kept as none and counted as "with no
        // number".
        QSqlQuery undated = database.exec(QString("SELECT %1 FROM %2 WHERE %3 = '' ORDER BY %4")
                                              .arg(UNIQUE_NO, table::Tests, TEST_DATE, database.dialect().rowId()));
        while (undated.next())
            plan.undated << (undated.value(0).isNull() ? std::nullopt
                                                       : std::optional<qint64>(qRound64(undated.value(0).toDouble())));
        // An earlier layout lacks the table, and pendingDocuments then stays 0.
        if (database.tableExists(table::Removal_Pending)) {
            QSqlQuery pending = database.exec(QString("SELECT count(*) FROM %1").arg(table::Removal_Pending));
            plan.pendingDocuments = pending.next() ? pending.value(0).toLongLong() : 0;
        }
    });
    return plan;
}

QStringList RemovalOutcome::describe() const
{
    QStringList lines;
    if (!failure.isEmpty())
        lines << "The removal stopped: " + failure;
    else if (stopped)
        lines << "The removal was stopped.";
    lines << QString("Removed %1, %2 and %3.")
                 .arg(testsCounted(rows.tests), counted(rows.answers, "answer", "answers"),
                      counted(documents, "archived document", "archived documents"));
    if (rows.answersKept > 0)
        lines << QString(
                     "The answers of %1 stay: a test that is kept has the same number, and the answers of the "
                     "two cannot be told apart.")
                     .arg(testsCounted(rows.answersKept));
    if (!leftBehind.isEmpty()) {
        lines << QString("%1 could not be deleted: left behind, to be deleted at the next removal:")
                     .arg(counted(leftBehind.size(), "archived document", "archived documents"));
        for (const QString& file : leftBehind) lines << "    " + file;
    }
    // The last line follows only a stop or a failure.
    if (stopped || !failure.isEmpty()) lines << "What was removed stays removed; the next removal removes the rest.";
    return lines;
}

RemovalOutcome removeOldTests(db::Database& database, const RetentionPlan& plan, const RemovalRun& run)
{
    // Throws before anything is written when the log tables are missing.
    RemovalLog::require(database);
    const TestSelection older = plan.selection();
    const RemovalLog::Who who = RemovalLog::who();
    RemovalLog::Entry entry;
    entry.removedAt = run.now;
    entry.kind = RemovalLog::Retention;
    entry.cutOff = plan.cutOff;
    entry.byYear = plan.byYearText();
    entry.workstation = who.workstation;
    entry.osUser = who.osUser;
    qint64 key = 0;
    // Committed on its own before any row goes, so a removal cut short still leaves a "running"
    // entry.
    db::inTransaction(database, [&] { key = RemovalLog::begin(database, entry); });

    RemovalOutcome outcome;
    // Pauses between batches apply only to the embedded dialect, found by comparing the dialect
    // objects' addresses.
    const bool onFile = &database.dialect() == &db::Dialect::embedded();
    database.useLargeCache(true);
    try {
        // Built once from every selected number, before any row is removed.
        const DocumentArchive::ArchiveIndex archive(run.dataFolder, numbersOf(database, older));
        // Numbers held by more than one test, passed to each batch's removal; the outcome reports
        // answers kept for them.
        const QSet<qint64> shared = numbersHeldTwice(database);
        // What an earlier removal left behind.
        outcome.documents += deletePendingDocuments(database, run.dataFolder, key).deleted;
        BackgroundDeletion deletion;
        qint64 deletedUnlogged = 0;
        int batch = run.firstBatch;
        std::optional<ReadPosition> readTo;
        QList<RemovalCandidate> candidates = readCandidates(database, older, batch, archive, readTo);
        while (!candidates.isEmpty()) {
            QElapsedTimer held;
            held.start();
            RemovedRows rows;
            db::inTransaction(database, [&] {
                rows = removeCandidates(database, candidates, older, run.dataFolder, shared);
                // Deletions not yet logged are added inside this batch's transaction, so the log's
                // document count commits together with its rows.
                RemovalLog::add(database, key, rows.tests, rows.answers, deletedUnlogged);
            });
            outcome.rows += rows;
            // Reset only after the commit: had the transaction thrown, the count would not be lost
            // before the catch.
            deletedUnlogged = 0;
            batch = nextBatch(batch, held.elapsed());
            // The write lock is free from here: what needs none is done meanwhile.
            QElapsedTimer free;
            free.start();
            // Waits for the previous batch's files, then starts this batch's, while the database
            // lock is free.
            const qint64 deleted = deletion.takeDeleted();
            outcome.documents += deleted;
            deletedUnlogged += deleted;
            deletion.start(rows.documents);
            // On a stop, this batch's files are still being deleted; they are collected after the
            // loop.
            if (run.progress && !run.progress(outcome.rows.tests, plan.tests)) {
                outcome.stopped = true;
                break;
            }
            candidates = readCandidates(database, older, batch, archive, readTo);
            // On the embedded database, sleeps so the lock stays free at least pauseMs between
            // batches, counting time already spent: pauseMs 200 with 50 ms gone sleeps 150.
            if (onFile && !candidates.isEmpty() && free.elapsed() < run.pauseMs)
                QThread::msleep(run.pauseMs - free.elapsed());
        }
        const qint64 deleted = deletion.takeDeleted();
        outcome.documents += deleted;
        // Strikes off what is gone and tries again what is not.
        const DeletedDocuments rest = deletePendingDocuments(database, run.dataFolder, key, deletedUnlogged + deleted);
        outcome.documents += rest.deleted;
        outcome.leftBehind = rest.leftBehind;
    } catch (const std::exception& e) {
        // The text of any exception becomes the failure. Batches already committed stay removed.
        outcome.failure = QString::fromUtf8(e.what());
    }
    try {
        // The cache is restored even after a failure.
        database.useLargeCache(false);
    } catch (const std::exception&) {
        // A connection that failed has lost its cache with it.
    }
    try {
        // Only a run neither stopped nor failed is marked completed.
        const bool whole = !outcome.stopped && outcome.failure.isEmpty();
        db::inTransaction(database, [&] {
            RemovalLog::finish(database, key, outcome.leftBehind.size(),
                               whole ? RemovalLog::Completed : RemovalLog::Stopped);
        });
    } catch (const std::exception&) {
        // The entry stays "running": the log then says it was interrupted.
    }
    return outcome;
}
