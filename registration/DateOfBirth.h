#pragma once
// Dates of birth are typed with two-digit years; one read into this century
// is meant for the last one.
#include <QDate>
#include <QString>

namespace DateOfBirth {
// A year after 2000 becomes the same day and month 100 years earlier; 2000 stays.
QDate centuryCorrected(const QDate& date);
// The text of the DoB box after the rule: unchanged when it is empty, not a
// date, or needs no correction; otherwise the corrected date in the short format.
QString correctedText(const QString& text);
}  // namespace DateOfBirth
