#pragma once
// Reasonable adjustments for one applicant's test: extra time, larger text,
// colours of their own for the selected answer and the questions read aloud,
// with the reason staff gave. Chosen on the test details form, carried with
// the new test as a value, applied by the test screen and stored with the
// test in a table of its own (Test_Adjust), keyed by the test's number.
// The reason may be about health: it is personal data, kept with the test
// and removed with it, and never printed.
#include <QChar>
#include <QString>
#include <optional>

namespace db {
class Database;
}

struct Adjustments {
    static constexpr int MaxExtraPercent = 100;
    static constexpr int MaxExtraMinutes = 240;
    static constexpr int ReasonLimit = 100;

    // Extra time: a share of the configured time (25, 50 or 100 per cent) or
    // a number of minutes; never both (a share set wins).
    int extraPercent = 0;
    int extraMinutes = 0;
    int textPercent = 100;  // 100, 125 or 150
    // ColourTable positions of the selected answer; -1: the configuration's.
    int textColour = -1;
    int backColour = -1;
    bool readAloud = false;
    QString reason;

    bool any() const;
    bool hasColours() const { return textColour >= 0 && backColour >= 0; }
    // Why these cannot be granted; empty when they can.
    QString refusal() const;

    // The minutes a paper of `minutes` runs with the extra time.
    int minutesFor(int minutes) const;
    // The reminder the same share of the time before the end: `reminderMinutes`
    // of a paper of `minutes`, in seconds of the longer paper.
    int reminderSecondsFor(int minutes, int reminderMinutes) const;

    // In words, one item after another ("50 % extra time, text at 125 %,
    // questions read aloud"); empty when there are none. Never the reason.
    QString inWords() const;

    bool operator==(const Adjustments&) const = default;
};

namespace AdjustmentStore {

// Whether the database has the table (a database of an earlier layout has
// not until a program that may make tables opens it alone).
bool available(db::Database& database);
// Why adjustments cannot be stored in this database; empty when they can.
QString unavailableReason(db::Database& database);

// Writes the row of test `number`; nothing when there are none. Inside the
// caller's transaction: the row is stored with the test or not at all.
void write(db::Database& database, int number, const Adjustments& adjustments);
// The stored adjustments of test `number`; none when it has no row (or the
// database has no table for them).
Adjustments read(db::Database& database, qint64 number);

// Removes the adjustments of test `number` once no test row holds that number
// any more (a test record deleted by staff): its reason is personal data.
void removeUnheld(db::Database& database, qint64 number);

// Whether questions of the category may be read aloud: the switch in the
// configuration; without a row of its own a category is read aloud, except
// Literacy ("B"), whose questions test reading itself.
bool readAloudAllowed(db::Database& database, QChar category);
bool readAloudDefault(QChar category);
// Stores the switch of one category (needs the table).
void setReadAloudAllowed(db::Database& database, QChar category, bool allowed);

}  // namespace AdjustmentStore
