/*
 * Removes selected test rows with their answers, adjustments and archived documents, and later
 * deletes those documents' files. readCandidates pages through a selection in (test date, row id)
 * order and resumes from the ReadPosition it updates. removeCandidates then deletes the rows
 * inside the caller's transaction, deletes answers only for numbers that no remaining test holds,
 * and names the documents in Removal_Pending. deletePendingDocuments runs after that commit: it
 * deletes the files, strikes off the rows whose files are gone and logs the count in its own
 * transaction. Long key lists go to the database in chunks, so each statement binds a bounded
 * number of values.
 */
#include "privacy/TestRemoval.h"

#include "data/Adjustments.h"
#include "data/Fields.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "privacy/RemovalLog.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>

namespace {

// Rows named in one statement: well within what either engine binds.
constexpr int KeysPerStatement = 5000;
// Paths are bound one per row of a multi-row VALUES list, so they get a smaller chunk.
constexpr int TextsPerStatement = 500;

// Splits the list into consecutive pieces of at most `size`: 12000 keys give 5000, 5000 and 2000.
// An empty list gives no pieces, so the callers' loops then run no statement.
template <typename T>
QList<QList<T>> inChunks(const QList<T>& items, int size = KeysPerStatement)
{
    QList<QList<T>> chunks;
    for (qsizetype i = 0; i < items.size(); i += size) chunks << items.mid(i, size);
    return chunks;
}

// "column holds one of `values`", written as the engine takes a long list best.
struct OneOf {
    QString condition;
    QVariantList binds;
};
// Pairs the dialect's condition for `values.size()` placeholders with the values bound to it;
// `floating` is passed for number columns that are read back as doubles.
OneOf oneOf(const db::Database& database, const QString& column, const QList<qint64>& values, bool floating = false)
{
    const db::Dialect& dialect = database.dialect();
    return {dialect.isOneOf(column, values.size(), floating), dialect.oneOfValues(values)};
}

struct DeletedRows {
    QSet<qint64> gone;  // deleted now, or on another desk meanwhile
    // The rows this call's DELETE statements reported, which can be fewer than `gone`.
    qint64 deleted = 0;
};

// Deletes the rows among `keys` that the selection still selects. A row that
// changed meanwhile so that it is no longer selected stays, and so does
// every row not among the keys.
DeletedRows deleteSelected(db::Database& database, const QList<qint64>& keys, const TestSelection& selection)
{
    const QString rowId = database.dialect().rowId();
    qint64 deleted = 0;
    for (const QList<qint64>& chunk : inChunks(keys)) {
        const OneOf kept = oneOf(database, rowId, chunk);
        QSqlQuery q = database.exec(
            QString("DELETE FROM %1 WHERE %2 AND (%3)").arg(table::Tests, kept.condition, selection.condition),
            kept.binds + selection.binds);
        // Summed over the chunks; a row whose selection no longer holds is not deleted and not
        // counted.
        deleted += q.numRowsAffected();
    }
    DeletedRows rows{QSet<qint64>(keys.begin(), keys.end()), deleted};
    // When every key was deleted here, all are gone and nothing needs reading back. With no keys,
    // 0 equals 0 and no statement runs at all.
    if (deleted == keys.size()) return rows;
    // Rarely: some stayed, or went on another desk meanwhile.
    for (const QList<qint64>& chunk : inChunks(keys)) {
        // A key still present in Tests stayed, so it leaves `gone`. A key that is absent now was
        // deleted here or on another desk, and stays in `gone`.
        const OneOf kept = oneOf(database, rowId, chunk);
        QSqlQuery q =
            database.exec(QString("SELECT %1 FROM %2 WHERE %3").arg(rowId, table::Tests, kept.condition), kept.binds);
        while (q.next()) rows.gone.remove(q.value(0).toLongLong());
    }
    return rows;
}

// The numbers among `numbers` that a test row still holds.
QSet<qint64> numbersStillHeld(db::Database& database, const QList<qint64>& numbers)
{
    QSet<qint64> held;
    for (const QList<qint64>& chunk : inChunks(numbers)) {
        // The numbers are matched as floating values and each is read back rounded, so a stored
        // 1234.0 counts as 1234.
        const OneOf asked = oneOf(database, field::tests::UNIQUE_NO, chunk, true);
        QSqlQuery q = database.exec(
            QString("SELECT DISTINCT %1 FROM %2 WHERE %3").arg(field::tests::UNIQUE_NO, table::Tests, asked.condition),
            asked.binds);
        while (q.next()) held.insert(qRound64(q.value(0).toDouble()));
    }
    return held;
}

// An archived document by its place in the archive: "2026/<name>.pdf".
bool isArchivePath(const QString& relative)
{
    // Exactly one folder of four digits and one file name ending in .pdf, so a path with .. or a
    // deeper folder never matches.
    static const QRegularExpression shape("^[0-9]{4}/[^/]+\\.pdf$");
    return shape.match(relative).hasMatch();
}

// 0 when the file is gone (deleted now or already), else the reason.
int removeFile(const QString& path)
{
    // errno is read only when unlink failed. A file that is already missing (ENOENT) counts as
    // gone, so a retry of a half-done deletion succeeds.
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return 0;
    return errno;
}

}  // namespace

RemovedRows& RemovedRows::operator+=(const RemovedRows& other)
{
    tests += other.tests;
    answers += other.answers;
    adjustments += other.adjustments;
    answersKept += other.answersKept;
    return *this;
}

// Of the documents the index finds for this test, keeps only those that belongsTo accepts.
QStringList ownDocuments(const DocumentArchive::ArchiveIndex& archive, const DocumentArchive::TestIdentity& test)
{
    QStringList paths;
    for (const DocumentArchive::KeptDocument& document : archive.documentsOf(test))
        if (DocumentArchive::belongsTo(document, test)) paths << document.path;
    return paths;
}

QList<RemovalCandidate> readCandidates(db::Database& database, const TestSelection& selection, int limit,
                                       const DocumentArchive::ArchiveIndex& archive, std::optional<ReadPosition>& after)
{
    using namespace field::tests;
    const QString rowId = database.dialect().rowId();
    QString condition = "(" + selection.condition + ")";
    QVariantList binds = selection.binds;
    // Resumes after the last row read by comparing the (date, row id) pair in the same order as
    // ORDER BY, so rows removed since do not shift later pages the way an offset would.
    if (after) {
        condition += QString(" AND (%1, %2) > (?, ?)").arg(TEST_DATE, rowId);
        binds << after->testDate << after->rowId;
    }
    const QString columns = QStringList{UNIQUE_NO, DVLA_NO, SURNAME, FORENAME, TEST_DATE}.join(", ");
    // The row id is column 0 and the five named columns follow at 1 to 5, which the reads below
    // rely on.
    QSqlQuery q = database.exec(QString("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %5, %1 LIMIT %6")
                                    .arg(rowId, columns, table::Tests, condition, TEST_DATE, QString::number(limit)),
                                binds);
    QList<RemovalCandidate> candidates;
    while (q.next()) {
        RemovalCandidate c;
        c.rowId = q.value(0).toLongLong();
        // A null number leaves uniqueNo empty, and such a test adds no number to the answer
        // removal.
        if (!q.value(1).isNull()) c.test.uniqueNo = qRound64(q.value(1).toDouble());
        c.test.dvlaNo = q.value(2).toString();
        c.test.surname = q.value(3).toString();
        c.test.forename = q.value(4).toString();
        c.test.testDate = QDate::fromString(q.value(5).toString(), Qt::ISODate);
        candidates << c;
        // Kept as the stored text, not as the parsed date, so the next comparison matches the
        // column's own values.
        after = ReadPosition{q.value(5).toString(), c.rowId};
    }
    // The statement is finished before the archive lookups below, so no result set stays open
    // while they run.
    q.finish();
    for (RemovalCandidate& c : candidates) c.documents = ownDocuments(archive, c.test);
    return candidates;
}

QSet<qint64> numbersHeldTwice(db::Database& database)
{
    QSet<qint64> numbers;
    // Groups the non-null numbers and keeps those with more than one row.
    QSqlQuery q = database.exec(QString("SELECT %1 FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 HAVING count(*) > 1")
                                    .arg(field::tests::UNIQUE_NO, table::Tests));
    while (q.next()) numbers.insert(qRound64(q.value(0).toDouble()));
    return numbers;
}

RemovedRows removeCandidates(db::Database& database, const QList<RemovalCandidate>& candidates,
                             const TestSelection& selection, const QString& dataFolder,
                             const std::optional<QSet<qint64>>& sharedNumbers)
{
    QList<qint64> keys;
    for (const RemovalCandidate& c : candidates) keys << c.rowId;
    // Only the rows that deleteSelected reports as gone go further; a candidate that changed
    // meanwhile keeps its answers and documents.
    const DeletedRows deleted = deleteSelected(database, keys, selection);
    const QSet<qint64>& removing = deleted.gone;

    RemovedRows removed;
    removed.tests = deleted.deleted;
    QSet<qint64> numbers;
    for (const RemovalCandidate& c : candidates)
        if (removing.contains(c.rowId) && c.test.uniqueNo) numbers.insert(*c.test.uniqueNo);
    QList<qint64> asked;
    // With sharedNumbers, only numbers in it are asked about, and the others are taken as held by
    // no remaining test. Example: removed numbers 7 and 9 with shared {9} ask about 9 alone.
    for (const qint64 n : numbers)
        if (!sharedNumbers || sharedNumbers->contains(n)) asked << n;
    const QSet<qint64> stillHeld = numbersStillHeld(database, asked);
    QList<qint64> answered;
    // Continuing the example: if 9 is still held, only 7's answers are deleted, and answersKept
    // rises by one for each removed candidate numbered 9.
    for (const qint64 n : numbers)
        if (!stillHeld.contains(n)) answered << n;
    // Checked once, so a database without Test_Adjust still has its answers removed.
    const bool hasAdjustments = database.tableExists(table::Test_Adjust);
    for (const RemovalCandidate& c : candidates)
        if (removing.contains(c.rowId) && c.test.uniqueNo && stillHeld.contains(*c.test.uniqueNo))
            ++removed.answersKept;
    for (const QList<qint64>& chunk : inChunks(answered)) {
        const OneOf answers = oneOf(database, field::answers::TEST_NO, chunk, true);
        QSqlQuery q =
            database.exec(QString("DELETE FROM %1 WHERE %2").arg(table::Test_Ans, answers.condition), answers.binds);
        removed.answers += q.numRowsAffected();
        // The adjustments go with the answers (their reason may be about health).
        if (hasAdjustments) {
            // Test_Adjust is matched with the answers' own condition, so its rows go exactly when
            // their number's answers go.
            QSqlQuery a = database.exec(QString("DELETE FROM %1 WHERE ").arg(table::Test_Adjust) + answers.condition,
                                        answers.binds);
            removed.adjustments += a.numRowsAffected();
        }
    }

    const QDir archive(DocumentArchive::folder(dataFolder));
    QStringList pending;
    for (const RemovalCandidate& c : candidates)
        if (removing.contains(c.rowId)) removed.documents += c.documents;
    // Stored relative to the archive folder; deletePendingDocuments rebuilds the full path and
    // deletes only paths of the archive shape.
    for (const QString& path : removed.documents) pending << archive.relativeFilePath(path);
    // Inserted in the same transaction as the row deletions, so a commit names every document
    // whose test went and a rollback names none.
    for (const QStringList& chunk : inChunks(pending, TextsPerStatement)) {
        QVariantList binds(chunk.begin(), chunk.end());
        database.exec(QString("INSERT INTO %1 (%2) VALUES %3")
                          .arg(table::Removal_Pending, field::removal_pending::PATH,
                               QStringList(chunk.size(), QStringLiteral("(?)")).join(", ")),
                      binds);
    }
    return removed;
}

FileDeletion deleteDocumentFiles(const QString& pdf)
{
    FileDeletion result;
    // Taken before deleting, so a document that was already missing is reported as gone but not as
    // deleted.
    const bool existed = QFile::exists(pdf);
    QString failed = pdf;
    int error = removeFile(pdf);
    // The record is tried only once the document is gone; the failure names whichever file could
    // not be deleted.
    if (error == 0) {
        failed = pdf + DocumentArchive::RecordSuffix;
        error = removeFile(failed);
    }
    if (error != 0) {
        result.failure =
            QString("%1: %2").arg(QDir::toNativeSeparators(failed), QString::fromLocal8Bit(std::strerror(error)));
        return result;
    }
    result.gone = true;
    result.deleted = existed;
    return result;
}

DeletedDocuments deletePendingDocuments(db::Database& database, const QString& dataFolder, qint64 logKey,
                                        qint64 deletedMeanwhile)
{
    const QString rowId = database.dialect().rowId();
    QList<QPair<qint64, QString>> named;
    {
        // Every pending row is read, not only this run's, so files left behind earlier are tried
        // again.
        QSqlQuery q = database.exec(QString("SELECT %1, %2 FROM %3 ORDER BY %1")
                                        .arg(rowId, field::removal_pending::PATH, table::Removal_Pending));
        while (q.next()) named << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    }
    const QDir archive(DocumentArchive::folder(dataFolder));
    DeletedDocuments outcome;
    QList<qint64> gone;
    for (const auto& [key, relative] : named) {
        // Only a file of the archive is ever deleted, whatever the row says.
        if (!isArchivePath(relative)) {
            gone << key;
            continue;
        }
        const FileDeletion deletion = deleteDocumentFiles(archive.filePath(relative));
        // A file that stays keeps its row for the next removal and is reported in leftBehind.
        if (!deletion.gone) {
            outcome.leftBehind << deletion.failure;
            continue;
        }
        if (deletion.deleted) ++outcome.deleted;
        gone << key;
    }
    // With nothing struck and nothing to log, no write transaction is opened; any failures are
    // still returned.
    if (gone.isEmpty() && deletedMeanwhile == 0) return outcome;
    db::inTransaction(database, [&] {
        for (const QList<qint64>& chunk : inChunks(gone)) {
            const OneOf struck = oneOf(database, rowId, chunk);
            database.exec(QString("DELETE FROM %1 WHERE %2").arg(table::Removal_Pending, struck.condition),
                          struck.binds);
        }
        // Striking and logging commit together, so the count is logged in the same commit in which
        // its rows leave Removal_Pending.
        RemovalLog::add(database, logKey, 0, 0, outcome.deleted + deletedMeanwhile);
    });
    return outcome;
}
