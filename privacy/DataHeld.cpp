/*
 * Gathers the counts that DataHeld reports and turns them into sentences. readDataHeld runs every
 * database query inside one read transaction, so the year counts, the undated count, the oldest
 * date and the log agree with each other. It then counts the archive's files outside that
 * transaction. describe() reads only the filled struct. A missing log gets its own sentence and a
 * missing adjustments table leaves its line out, so a database of an earlier layout is told apart
 * from one that holds nothing.
 */
#include "privacy/DataHeld.h"

#include "data/Adjustments.h"
#include "data/Fields.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "privacy/InWords.h"
#include "reports/DocumentArchive.h"

#include <QSqlQuery>

namespace {

// A retention entry names its cut-off, then its per-year text after a semicolon when there is one.
// An erasure gets a fixed phrase, and any other kind is shown as stored.
QString entryInWords(const RemovalLog::Entry& e)
{
    const QString what = e.kind == RemovalLog::Retention
                             ? QString("old tests (dated before %1%2)")
                                   .arg(DateText::format(e.cutOff), e.byYear.isEmpty() ? "" : "; " + e.byYear)
                         : e.kind == RemovalLog::Erasure ? QStringLiteral("one applicant, on request")
                                                         : e.kind;
    // arg() fills the lowest placeholders still left. The first call fills %1 to %6,
    // arg(leftBehind) then fills %7, and the last call fills %8 to %10.
    return QString("%1 %2, %3: %4, %5, %6, %7 left behind; by %8 on %9; %10.")
        .arg(DateText::format(e.removedAt.date()), e.removedAt.time().toString("HH:mm"), what,
             counted(e.tests, "test", "tests"), counted(e.answers, "answer", "answers"),
             counted(e.documents, "document", "documents"))
        .arg(e.leftBehind)
        .arg(e.osUser.isEmpty() ? QStringLiteral("an unknown user") : e.osUser,
             e.workstation.isEmpty() ? QStringLiteral("an unknown workstation") : e.workstation,
             RemovalLog::statusInWords(e));
}

}  // namespace

QStringList DataHeld::describe() const
{
    QStringList lines;
    // readDataHeld never sets retentionYears: when the caller leaves it empty, this sentence says
    // the setting is not valid.
    lines << (retentionYears ? QString("Tests are kept %1 years after their test date.").arg(*retentionYears)
                             : QStringLiteral("The retention period in the installation settings is not valid: no "
                                              "old tests can be removed until it is put right."));
    // With 3 tests and a valid oldest date this gives "3 tests held, the oldest sat on " followed
    // by the formatted date. With no valid date the clause is dropped.
    lines << (tests == 0
                  ? QStringLiteral("No tests are held.")
                  : QString("%1 held%2.")
                        .arg(counted(tests, "test", "tests"))
                        .arg(oldestTest.isValid() ? ", the oldest sat on " + DateText::format(oldestTest) : QString()));
    if (!testsByYear.isEmpty()) {
        lines << "By year of the test:";
        for (const auto& [year, count] : testsByYear)
            lines << QString("    %1: %2").arg(year).arg(counted(count, "test", "tests"));
    }
    if (undatedTests > 0) lines << QString("Without a test date: %1.").arg(counted(undatedTests, "test", "tests"));
    if (adjustedTests)
        lines << QString("Reasonable adjustments (with their reasons) are held for %1.")
                     .arg(counted(*adjustedTests, "test", "tests"));
    // A plain number here, not counted(), so "1" has no noun to agree with.
    lines << QString("Documents in the archive of issued documents: %1.").arg(documents);
    if (pendingDocuments > 0)
        lines << QString(
                     "%1 of them belong to removed tests and could not be deleted yet; the next removal deletes "
                     "them.")
                     .arg(counted(pendingDocuments, "document", "documents"));
    // An earlier layout is told apart from a log that exists but is empty.
    if (!hasLog) {
        lines << "Removals: the database has no removal log yet (it was made by an earlier version).";
    } else if (removals.isEmpty()) {
        lines << "Removals: none so far.";
    } else {
        lines << "Removals:";
        for (const RemovalLog::Entry& e : removals) lines << "    " + entryInWords(e);
    }
    return lines;
}

DataHeld readDataHeld(db::Database& database, const QString& dataFolder)
{
    DataHeld held;
    db::inReadTransaction(database, [&] {
        using field::tests::TEST_DATE;
        // substr(date, 1, 4) is the year of an ISO date text. Undated rows are left out here and
        // counted by the next query, so tests ends as the sum of both.
        QSqlQuery byYear = database.exec(
            QString("SELECT substr(%1, 1, 4), count(*) FROM %2 WHERE %1 <> '' GROUP BY substr(%1, 1, 4) ORDER BY 1")
                .arg(TEST_DATE, table::Tests));
        while (byYear.next()) {
            held.testsByYear << qMakePair(byYear.value(0).toInt(), byYear.value(1).toLongLong());
            held.tests += byYear.value(1).toLongLong();
        }
        QSqlQuery undated =
            database.exec(QString("SELECT count(*) FROM %1 WHERE %2 = ''").arg(table::Tests, TEST_DATE));
        held.undatedTests = undated.next() ? undated.value(0).toLongLong() : 0;
        held.tests += held.undatedTests;
        // Over ISO text, min() gives the earliest date.
        QSqlQuery oldest = database.exec(QString("SELECT min(%1) FROM %2 WHERE %1 <> ''").arg(TEST_DATE, table::Tests));
        if (oldest.next()) held.oldestTest = DateText::fromIso(oldest.value(0).toString());
        // Without the table, adjustedTests stays empty and describe() writes no adjustments line.
        if (database.tableExists(table::Test_Adjust)) {
            QSqlQuery adjusted = database.exec(QString("SELECT count(*) FROM %1").arg(table::Test_Adjust));
            held.adjustedTests = adjusted.next() ? adjusted.value(0).toLongLong() : 0;
        }
        // Both tables are needed, the same pair RemovalLog::require demands; with either missing,
        // removals and pendingDocuments stay empty.
        held.hasLog = database.tableExists(table::Removal_Log) && database.tableExists(table::Removal_Pending);
        if (held.hasLog) {
            held.removals = RemovalLog::entries(database);
            QSqlQuery pending = database.exec(QString("SELECT count(*) FROM %1").arg(table::Removal_Pending));
            held.pendingDocuments = pending.next() ? pending.value(0).toLongLong() : 0;
        }
    });
    // Counted from the folder, outside the transaction: the archive is files, not rows.
    held.documents = DocumentArchive::keptFiles(dataFolder).size();
    return held;
}
