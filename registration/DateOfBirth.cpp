/*
 * Applies the century rule to a date of birth, both as a date and as the typed text of the DoB
 * box.
 */
#include "registration/DateOfBirth.h"

#include "platform/db/Clock.h"
#include "platform/db/DateText.h"

QDate DateOfBirth::centuryCorrected(const QDate& date)
{
    return date.isValid() && date > Clock::today() ? date.addYears(-100) : date;
}

QString DateOfBirth::correctedText(const QString& text)
{
    if (text.trimmed().isEmpty()) return text;
    const auto date = DateText::parse(text);
    // A date that does not parse, or needs no change, keeps the typing as it was.
    if (!date || centuryCorrected(*date) == *date) return text;
    return DateText::format(centuryCorrected(*date));
}
