#pragma once
// Dates of birth are typed with two-digit years, which the date text reads
// into the hundred years around today. Nobody is born in the future: a date
// of birth that lies after today was meant a hundred years earlier.
#include <QDate>
#include <QString>

namespace DateOfBirth {
// A date after today becomes the same day and month 100 years earlier; today
// and every earlier date stay as they are.
QDate centuryCorrected(const QDate& date);
// The text of the DoB box after the rule: unchanged when it is empty, not a
// date, or needs no correction; otherwise the corrected date in the short format.
QString correctedText(const QString& text);
}  // namespace DateOfBirth
