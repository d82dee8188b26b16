#pragma once
// Dates as the workstation writes them: its short date format. A two-digit
// year falls in the hundred years that begin 50 years before the current year.
#include <QDate>
#include <QString>
#include <optional>

namespace DateText {
QString format(const QDate& date);  // a null date gives ""
std::optional<QDate> parse(const QString& text);
// A stored date (ISO "yyyy-MM-dd"), read without the general parser: lists read many.
QDate fromIso(const QString& stored);
int windowYear(int twoDigitYear, int currentYear);
QString invalidDateMessage(const QString& text);
}  // namespace DateText
