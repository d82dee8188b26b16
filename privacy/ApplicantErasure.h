#pragma once
// Removes every test of one applicant that the user was shown, with their
// answers and archived documents, in one transaction for the rows; then the
// documents. A test that another desk records for the applicant meanwhile
// stays (it was not shown), and so does one changed meanwhile so that it is
// no longer the applicant's. The removal log records the date, the counts and
// who, and nothing of the applicant.
#include "privacy/ApplicantData.h"

#include <QDateTime>

namespace db {
class Database;
}

struct ErasureOutcome {
    RemovedRows rows;
    DeletedDocuments documents;
    // Tests of the applicant that are there now: recorded meanwhile on
    // another desk, after the data shown was read.
    qint64 testsRemaining = 0;
    // What failed once the rows were removed (deleting the documents); empty
    // when nothing did.
    QString afterwards;
    QStringList describe() const;
};

// Needs the log table (RemovalLog::require). Throws DatabaseError when the
// rows could not be removed: then nothing was.
ErasureOutcome eraseApplicant(db::Database& database, const QString& dataFolder, const ApplicantData& shown,
                              const QDateTime& now);
