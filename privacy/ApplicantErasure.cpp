/*
 * Erases an applicant and describes the result. eraseApplicant opens a removal-log entry and
 * removes the shown candidates in one transaction. It then deletes the documents, closes the log
 * entry and counts the tests that still match, catching failures of these later steps into the
 * outcome. describe turns that outcome into sentences for the user.
 */
#include "privacy/ApplicantErasure.h"

#include "data/Fields.h"
#include "platform/db/Database.h"
#include "privacy/InWords.h"
#include "privacy/RemovalLog.h"

#include <QSqlQuery>

QStringList ErasureOutcome::describe() const
{
    QStringList lines{QString("Removed %1, %2 and %3 of the applicant.")
                          .arg(counted(rows.tests, "test", "tests"), counted(rows.answers, "answer", "answers"),
                               counted(documents.deleted, "archived document", "archived documents"))};
    // This counts the tests whose answers stayed because their number is shared.
    if (rows.answersKept > 0)
        lines << QString(
                     "The answers of %1 of them stay: another applicant's test has the same number, and the "
                     "answers of the two cannot be told apart.")
                     .arg(rows.answersKept);
    if (!documents.leftBehind.isEmpty()) {
        lines << QString("%1 could not be deleted: left behind, to be deleted at the next removal:")
                     .arg(counted(documents.leftBehind.size(), "archived document", "archived documents"));
        for (const QString& file : documents.leftBehind) lines << "    " + file;
    }
    if (!afterwards.isEmpty())
        lines << QString("The archived documents were not all deleted (%1); they are deleted at the next removal.")
                     .arg(afterwards);
    if (testsRemaining > 0)
        lines << QString("%1 of the applicant recorded meanwhile on another workstation %2 not removed.")
                     .arg(counted(testsRemaining, "test", "tests"), testsRemaining == 1 ? "was" : "were");
    return lines;
}

ErasureOutcome eraseApplicant(db::Database& database, const QString& dataFolder, const ApplicantData& shown,
                              const QDateTime& now)
{
    RemovalLog::require(database);
    // The selection is built from the shown query so that the final count finds tests recorded
    // since the data was read.
    const TestSelection applicant = shown.query.selection(database.dialect());
    const RemovalLog::Who who = RemovalLog::who();
    RemovalLog::Entry entry;
    entry.removedAt = now;
    entry.kind = RemovalLog::Erasure;
    entry.workstation = who.workstation;
    entry.osUser = who.osUser;

    ErasureOutcome outcome;
    qint64 key = 0;
    // An exception here rolls back the log entry and the rows together and leaves eraseApplicant.
    // The key is kept for the steps that follow.
    db::inTransaction(database, [&] {
        key = RemovalLog::begin(database, entry);
        outcome.rows = removeCandidates(database, shown.candidates(), applicant, dataFolder);
        RemovalLog::add(database, key, outcome.rows.tests, outcome.rows.answers, 0);
    });
    // The rows are gone: what follows only tidies up, and says what it could not do.
    try {
        // Failures from here on are caught: the rows are already committed, so the outcome reports
        // them in afterwards rather than throwing.
        outcome.documents = deletePendingDocuments(database, dataFolder, key);
        db::inTransaction(database, [&] {
            RemovalLog::finish(database, key, outcome.documents.leftBehind.size(), RemovalLog::Completed);
        });
        QSqlQuery q = database.exec(QString("SELECT count(*) FROM %1 WHERE %2").arg(table::Tests, applicant.condition),
                                    applicant.binds);
        // An empty result counts as no tests remaining.
        outcome.testsRemaining = q.next() ? q.value(0).toLongLong() : 0;
    } catch (const std::exception& e) {
        outcome.afterwards = QString::fromUtf8(e.what());
    }
    return outcome;
}
