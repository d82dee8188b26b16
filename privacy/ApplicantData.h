#pragma once
// Everything the system holds about one applicant, found by DVLA number, or
// by surname, forename and date of birth: every test row with all its
// fields, each test's answers, its adjustments and the documents kept for it
// in the archive.
// Nothing of any other applicant: answers whose test number another
// applicant's test holds as well (after a restore) cannot be told apart and
// are left out, and a document is taken only when it is the test's own.
#include "data/Adjustments.h"
#include "privacy/TestRemoval.h"
#include "reports/DocumentArchive.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
class Dialect;
}  // namespace db

struct ApplicantQuery {
    QString dvlaNo;  // compared in capitals, without blanks around it
    QString surname;
    QString forename;  // names compared without regard to case
    QDate dateOfBirth;

    bool byDvla() const { return !dvlaNo.trimmed().isEmpty(); }
    // Empty when the query names an applicant; else what is missing, in words.
    QString problem() const;
    // "DVLA number SMITH801234J99AB", "SMITH John, born 12/03/1980".
    QString inWords() const;
    // The applicant's rows of Tests.
    TestSelection selection(const db::Dialect& dialect) const;
};

struct HeldAnswer {
    QString question;
    QString answer;
    bool correct = false;
};

struct HeldTest {
    qint64 rowId = 0;
    QVariantList values;  // every column of Tests, in the schema's order
    DocumentArchive::TestIdentity identity;
    QList<HeldAnswer> answers;
    // Another applicant's test has the same number: its answers are left out.
    bool answersShared = false;
    QList<DocumentArchive::KeptDocument> documents;
    // The reasonable adjustments the test was taken with, and their reason.
    std::optional<Adjustments> adjustments;

    QVariant value(const QString& column) const;
};

struct ApplicantData {
    ApplicantQuery query;
    QList<HeldTest> tests;  // oldest first

    bool noDataHeld() const { return tests.isEmpty(); }
    qsizetype answerCount() const;
    qsizetype documentCount() const;
    // The DVLA numbers the tests carry, each once.
    QStringList dvlaNumbers() const;
    // For removal: each test row as read, with its own documents.
    QList<RemovalCandidate> candidates() const;
};

// What is said when the query finds no test.
QString noDataHeldMessage(const ApplicantQuery& query);

// Reads it all in one read transaction. Throws DatabaseError.
ApplicantData gatherApplicantData(db::Database& database, const QString& dataFolder, const ApplicantQuery& query);
