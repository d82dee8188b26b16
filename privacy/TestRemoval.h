#pragma once
// Removes test rows with what belongs to them: their answers, their
// adjustments and their archived documents. Shared by the removal of old tests and the removal of
// one applicant.
//
// The rows go inside the caller's write transaction, by the keys that were
// selected and only while the selecting condition still holds, so that a test
// that another desk records or changes meanwhile stays. Answers are found by
// the test's number; when a test that stays has the same number (a restore
// hands numbers out again), its answers cannot be told apart and are kept.
// The documents are named in Removal_Pending in the same transaction, and
// deleted once it has committed: a document that cannot be deleted stays
// named there and goes at the next removal.
#include "reports/DocumentArchive.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace db {
class Database;
}

// A condition on the rows of Tests, with its bound values.
struct TestSelection {
    QString condition;
    QVariantList binds;
};

// A test row chosen for removal, and its documents in the archive.
struct RemovalCandidate {
    qint64 rowId = 0;
    DocumentArchive::TestIdentity test;
    QStringList documents;  // absolute paths
};

struct RemovedRows {
    qint64 tests = 0;
    qint64 answers = 0;
    qint64 answersKept = 0;  // tests whose answers stay with a test of the same number
    qint64 adjustments = 0;  // rows of Test_Adjust, removed with the answers
    QStringList documents;   // named in Removal_Pending, to be deleted (not added up by +=)
    RemovedRows& operator+=(const RemovedRows& other);
};

// Where a reading of candidates stopped (the last row read, in the order
// read): the next reading goes on after it, never over the rows gone since.
struct ReadPosition {
    QString testDate;  // as stored
    qint64 rowId = 0;
};

// Up to `limit` rows of the selection, oldest test first (after `after`,
// which then names the last row read), with their documents.
QList<RemovalCandidate> readCandidates(db::Database& database, const TestSelection& selection, int limit,
                                       const DocumentArchive::ArchiveIndex& archive,
                                       std::optional<ReadPosition>& after);
// The documents of a test row that are its own (see DocumentArchive::belongsTo).
QStringList ownDocuments(const DocumentArchive::ArchiveIndex& archive, const DocumentArchive::TestIdentity& test);

// The numbers that more than one test row holds. New tests take new numbers,
// so a long removal reads them once and then asks about these alone.
QSet<qint64> numbersHeldTwice(db::Database& database);

// Inside the caller's write transaction: removes those candidates that the
// selection still selects. Whether a test that stays holds a removed test's
// number is asked of the database for the numbers in `sharedNumbers`, or for
// every number when none are given. Throws DatabaseError.
RemovedRows removeCandidates(db::Database& database, const QList<RemovalCandidate>& candidates,
                             const TestSelection& selection, const QString& dataFolder,
                             const std::optional<QSet<qint64>>& sharedNumbers = std::nullopt);

// Deletes a kept document and its record (which names the applicant too).
// Touches no database, so it may run beside the next batch's transaction.
struct FileDeletion {
    bool gone = false;     // neither file is there any more
    bool deleted = false;  // the document was there and is deleted now
    QString failure;       // "path: reason" when not gone
};
FileDeletion deleteDocumentFiles(const QString& pdf);

struct DeletedDocuments {
    qint64 deleted = 0;
    QStringList leftBehind;  // "path: reason"
};
// Deletes every archived document named in Removal_Pending, and strikes off
// each one that is gone; the removal log entry counts those deleted, and
// `deletedMeanwhile` deleted already by deleteDocumentFiles.
DeletedDocuments deletePendingDocuments(db::Database& database, const QString& dataFolder, qint64 logKey,
                                        qint64 deletedMeanwhile = 0);
