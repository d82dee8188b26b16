/*
 * Checks, describes and stores the adjustments of one test. The Adjustments methods test the
 * values against their limits, derive the longer paper time and the moved reminder, and build a
 * one-line summary. AdjustmentStore keeps one Test_Adjust row per test number: write stores it,
 * read turns NULL columns back into defaults, and removeUnheld deletes it once no Tests row holds
 * that number. It also keeps a read-aloud switch per category in Read_Aloud, falling back to a
 * default per letter. The reading functions return defaults when their table is missing; write and
 * setReadAloudAllowed do not check for it.
 */
#include "data/Adjustments.h"

#include "data/Fields.h"
#include "data/Schema.h"
#include "data/SharedValues.h"
#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QStringList>
#include <cmath>

namespace {

// Whole characters, as every width of the database is counted.
qsizetype characters(const QString& text) { return text.toUcs4().size(); }

// Text columns hold '' for nothing, never NULL; an empty QString binds as NULL.
QString stored(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace

bool Adjustments::any() const
{
    // The reason counts for nothing here, so adjustments that have only a reason are not stored by
    // write.
    return extraPercent > 0 || extraMinutes > 0 || textPercent != 100 || hasColours() || readAloud;
}

QString Adjustments::refusal() const
{
    // The checks run in this order, and the first one that fails gives the message.
    if (extraPercent < 0 || extraPercent > MaxExtraPercent)
        return QString("Extra time can be at most %1 % of the test's time.").arg(MaxExtraPercent);
    if (extraMinutes < 0 || extraMinutes > MaxExtraMinutes)
        return QString("Extra time can be at most %1 minutes.").arg(MaxExtraMinutes);
    if (textPercent != 100 && textPercent != 125 && textPercent != 150)
        return "The text can be shown at 100 %, 125 % or 150 % only.";
    // When both colours are -1 this check is skipped; once either is set, both must pass
    // IsColourPosition.
    if (textColour >= 0 || backColour >= 0) {
        if (!IsColourPosition(textColour) || !IsColourPosition(backColour))
            return "Choose both colours from the colour list, or neither.";
    }
    // This counts code points, not QChars, so a character stored as a surrogate pair counts once.
    if (characters(reason) > ReasonLimit) return QString("The reason can have at most %1 characters.").arg(ReasonLimit);
    return {};
}

int Adjustments::minutesFor(int minutes) const
{
    // A share wins over minutes and is rounded up to a whole minute: 45 minutes at 25 % gives
    // 11.25, rounded up to 12, so 57.
    if (extraPercent > 0) return minutes + int(std::ceil(minutes * extraPercent / 100.0));
    return minutes + extraMinutes;
}

int Adjustments::reminderSecondsFor(int minutes, int reminderMinutes) const
{
    // A paper of zero minutes or fewer is not scaled, which also avoids dividing by zero. Example:
    // 40 minutes at 50 % runs 60, so a 5-minute reminder becomes 300 × 60 / 40 = 450 seconds.
    if (minutes <= 0) return reminderMinutes * 60;
    // The same share before the end, to the nearest second.
    return int(std::lround(reminderMinutes * 60.0 * minutesFor(minutes) / minutes));
}

QString Adjustments::inWords() const
{
    QStringList items;
    // Minutes are mentioned only when no share is set, matching minutesFor.
    if (extraPercent > 0)
        items << QString("%1 % extra time").arg(extraPercent);
    else if (extraMinutes > 0)
        items << QString("%1 minute%2 extra time").arg(extraMinutes).arg(extraMinutes == 1 ? "" : "s");
    if (textPercent != 100) items << QString("text at %1 %").arg(textPercent);
    // hasColours guarantees both indexes are at least 0 before ColourNames is indexed.
    if (hasColours())
        items << QString("selected answer in %1 on %2")
                     .arg(QString::fromLatin1(ColourNames[textColour].name),
                          QString::fromLatin1(ColourNames[backColour].name));
    if (readAloud) items << "questions read aloud";
    // No items joins to an empty string.
    return items.join(", ");
}

namespace AdjustmentStore {

namespace f = field::test_adjust;
namespace r = field::read_aloud;

bool available(db::Database& database)
{
    // Both tables must exist; a database that has only one of them counts as unavailable.
    return database.tableExists(table::Test_Adjust) && database.tableExists(table::Read_Aloud);
}

QString unavailableReason(db::Database& database)
{
    if (available(database)) return {};
    return QString(
               "Adjustments cannot be stored yet: the database was made by an earlier version (before layout %1). "
               "It gains the table for them when a program of this version opens it while no other program uses "
               "it (on a server: with the login that owns the tables, as the installer uses).")
        .arg(corvaneSchema().layout());
}

// Nothing else is checked: a missing table makes exec fail rather than skip.
void write(db::Database& database, int number, const Adjustments& a)
{
    // No adjustments means no row, so read returns defaults for such a test.
    if (!a.any()) return;
    // The number is bound as a double, as read binds it. A half-set colour pair is stored as -1 on
    // both sides, and the flag as "Y" or "N".
    database.exec(QString("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(table::Test_Adjust, f::TEST_NO, f::EXTRA_PCT, f::EXTRA_MINS, f::TEXT_PCT, f::F_COLOUR,
                           f::B_COLOUR, f::READ_ALOUD, f::REASON),
                  {double(number), a.extraPercent, a.extraMinutes, a.textPercent, a.hasColours() ? a.textColour : -1,
                   a.hasColours() ? a.backColour : -1, a.readAloud ? "Y" : "N", stored(a.reason)});
}

Adjustments read(db::Database& database, qint64 number)
{
    Adjustments a;
    // Without the table, or without a row, the defaults (no adjustments) are returned.
    if (!database.tableExists(table::Test_Adjust)) return a;
    QSqlQuery q = database.exec(QString("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 = ?")
                                    .arg(f::EXTRA_PCT, f::EXTRA_MINS, f::TEXT_PCT, f::F_COLOUR, f::B_COLOUR,
                                         f::READ_ALOUD, f::REASON, table::Test_Adjust, f::TEST_NO),
                                {double(number)});
    if (!q.next()) return a;
    a.extraPercent = q.value(0).toInt();
    a.extraMinutes = q.value(1).toInt();
    // NULL columns become the defaults; for the extra-time columns toInt already gives 0 on NULL.
    a.textPercent = q.value(2).isNull() ? 100 : q.value(2).toInt();
    a.textColour = q.value(3).isNull() ? -1 : q.value(3).toInt();
    a.backColour = q.value(4).isNull() ? -1 : q.value(4).toInt();
    // A pair outside the colour list (changed by other means) is no pair.
    if (!IsColourPosition(a.textColour) || !IsColourPosition(a.backColour)) a.textColour = a.backColour = -1;
    // Any value other than "Y" counts as off.
    a.readAloud = q.value(5).toString() == "Y";
    a.reason = q.value(6).toString();
    return a;
}

void removeUnheld(db::Database& database, qint64 number)
{
    if (!database.tableExists(table::Test_Adjust)) return;
    // The number fills both placeholders, so the row goes only when Tests has no row with that
    // UNIQUE_NO.
    database.exec(QString("DELETE FROM %1 WHERE %2 = ? AND NOT EXISTS (SELECT 1 FROM %3 WHERE %4 = ?)")
                      .arg(table::Test_Adjust, f::TEST_NO, table::Tests, field::tests::UNIQUE_NO),
                  {double(number), double(number)});
}

// Only category 'B' defaults to off.
bool readAloudDefault(QChar category) { return category != QChar('B'); }

bool readAloudAllowed(db::Database& database, QChar category)
{
    // A missing table or a missing row gives the default for the letter.
    if (!database.tableExists(table::Read_Aloud)) return readAloudDefault(category);
    QSqlQuery q =
        database.exec(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(r::READ_ALOUD, table::Read_Aloud, r::Q_CATEGORY),
                      {QString(category)});
    if (!q.next()) return readAloudDefault(category);
    return q.value(0).toString() == "Y";
}

void setReadAloudAllowed(db::Database& database, QChar category, bool allowed)
{
    // Inside a caller's transaction the two statements join it and the caller commits. Otherwise
    // they run in an immediate transaction of their own.
    const bool ownTransaction = !database.inTransaction();
    if (ownTransaction) database.beginImmediate();
    try {
        // Delete then insert replaces any earlier row, so a category has at most one switch.
        database.exec(QString("DELETE FROM %1 WHERE %2 = ?").arg(table::Read_Aloud, r::Q_CATEGORY),
                      {QString(category)});
        database.exec(
            QString("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table::Read_Aloud, r::Q_CATEGORY, r::READ_ALOUD),
            {QString(category), allowed ? "Y" : "N"});
        if (ownTransaction) database.commit();
    } catch (...) {
        if (ownTransaction) database.rollback();
        // A rollback happens only for a transaction opened here; the error is passed on either
        // way.
        throw;
    }
}

}  // namespace AdjustmentStore
