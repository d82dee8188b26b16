#pragma once
// Every stored field of a test row in words, for the applicant's copy of
// their data: the PDF lists them under each test, the CSV has a column for
// each. A result slot is named by the category it holds for the test's type.
#include "privacy/ApplicantData.h"

#include <QList>
#include <QString>
#include <QStringList>

struct FieldInWords {
    QString heading;  // "Date of birth", "Money: score"
    QString value;    // "" when the field holds nothing
};

enum class DatesAs { Workstation, Iso };

// Who, the test, its result, each category of its type (score, pass mark,
// result), then any other slot that holds something, then any column this
// list does not know by name: never a stored field left out.
QList<FieldInWords> fieldsInWords(const HeldTest& test, DatesAs dates);

// "Suitability", "Knowledge", or the stored value as it stands.
QString testTypeInWords(const QString& stored);

// The columns of a CSV of these tests: the fields of every test type, then
// any other heading one of the tests has.
QStringList csvHeadings(const QList<HeldTest>& tests);
