/*
 * Decides whether a new test may be registered, without any widgets. check runs the steps in order
 * and stops at the first refusal: the entries, the walk over earlier tests found by DVLA number,
 * the new-course reset, suitability before knowledge, the waiting periods and attempts, the
 * question supply, and whether any category is left to take. History carries what the walk found
 * from one step to the next. Each Overrides callback is called only when its rule would otherwise
 * refuse.
 */
#include "registration/Eligibility.h"

#include "data/Categories.h"
#include "data/DataModule.h"
#include "data/Fields.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QScopeGuard>
#include <limits>

namespace Eligibility {

namespace {

// Whole days on one line; an empty date lies before every real one.
qint64 dayNumber(const QDate& date)
{
    // Half the minimum, so that adding a day count in lessThanDaysAfter cannot overflow.
    constexpr qint64 beforeAnyDate = std::numeric_limits<qint64>::min() / 2;
    return date.isValid() ? date.toJulianDay() : beforeAnyDate;
}

void takeEarlierTest(History& h, const EarlierTest& test, const QString& testType)
{
    // Only failures of the type being registered count. The tests must arrive oldest first, so
    // that lastFailedDate ends as the latest failure.
    if (test.result == "Fail" && test.testType == testType) {
        ++h.count;
        h.lastFailedDate = test.testDate;
        h.failedFound = true;
        // A failure that opened a new course restarts the count at one, for itself, and forgets
        // the passes before it.
        if (test.newCourse == "Y") {
            h.passedInCourse.fill(false);
            h.count = 1;
        }
        // Only a category failed here is taken again; "Pass", "N/A" and empty all count as passed.
        for (int n = 1; n <= 12; ++n)
            if (test.slotResult(n) != "Fail") h.passedInCourse[n] = true;
    }
    // A suitability pass counts whatever type is being registered.
    if (test.testType == "S" && test.result == "Pass") h.suitabilityPassed = true;
}

// The waiting periods and the attempt count, with the fourth-test override.
QString waitingAndAttempts(const NewTest& test, const History& h, const Overrides& overrides)
{
    // With no failure of this type there is nothing to wait for.
    if (!h.failedFound) return {};
    const QDate& d = test.testDate;
    // With 14 days: after a failure on day 100, a test on day 113 is refused and one on day 114 is
    // not.
    if (test.testType == "S") return lessThanDaysAfter(d, h.lastFailedDate, 14) ? Within14Days : QString();
    if (test.newCourse == "Y" && lessThanDaysAfter(d, h.lastFailedDate, 30)) return Within30Days;
    // The count here is taken after startNewCourse, so a new-course test arrives with 0 and only
    // the 30-day rule applies to it.
    if ((h.count == 1 || h.count == 2) && lessThanDaysAfter(d, h.lastFailedDate, 14)) return Within14Days;
    // The fourth-test password is asked for only at exactly three failures.
    if (h.count == 3 && !overrides.fourthTest()) return PasswordNeeded;
    return {};
}

}  // namespace

NewTest readNewTest(const db::Table& testFile)
{
    NewTest t;
    t.surname = testFile.fieldByName(field::tests::SURNAME)->asString();
    t.forename = testFile.fieldByName(field::tests::FORENAME)->asString();
    t.dobText = testFile.fieldByName(field::tests::DOB)->asString();
    t.niNo = testFile.fieldByName(field::tests::NI_NO)->asString();
    t.dvlaNo = testFile.fieldByName(field::tests::DVLA_NO)->asString();
    t.testType = testFile.fieldByName(field::tests::TEST_TYPE)->asString();
    t.newCourse = testFile.fieldByName(field::tests::NEW_COURSE)->asString();
    t.testDate = testFile.fieldByName(field::tests::TEST_DATE)->asDate();
    // DOB is read both as the typed text, for the entry check, and as a date.
    t.dob = testFile.fieldByName(field::tests::DOB)->asDate();
    return t;
}

bool entriesComplete(const NewTest& t)
{
    const bool typeChosen = t.testType == "S" || t.testType == "K";
    const bool courseChosen = t.newCourse == "Y" || t.newCourse == "N";
    return !t.surname.isEmpty() && !t.forename.isEmpty() && !t.dobText.isEmpty() && !t.niNo.isEmpty() &&
           !t.dvlaNo.isEmpty() && typeChosen && courseChosen;
}

History walkHistory(const ApplicantHistory& earlierTests, const QString& testType)
{
    History h;
    for (const EarlierTest& test : earlierTests) takeEarlierTest(h, test, testType);
    return h;
}

void startNewCourse(History& h, const QString& newCourse)
{
    if (newCourse != "Y") return;
    h.passedInCourse.fill(false);
    // lastFailedDate and failedFound are kept, so the 30-day wait still applies to a new course.
    h.count = 0;
}

bool lessThanDaysAfter(const QDate& testDate, const QDate& lastFailedDate, int days)
{
    // With a positive day count, an empty test date always falls within the period and an empty
    // failed date never does.
    return dayNumber(testDate) < dayNumber(lastFailedDate) + days;
}

SlotNumbers configuredQuestions(db::Table& config, const QString& testType)
{
    SlotNumbers numbers{};
    // Any type other than "S" reads the knowledge slots.
    const QChar type = testType == "S" ? QChar('S') : QChar('K');
    config.open();
    // The guard closes the table however the loop ends, including when a read throws.
    const auto closeAfterReading = qScopeGuard([&] { config.close(); });
    for (int n = 1; n <= Categories::slotCount(type); ++n)
        numbers[n] = config.fieldByName(Categories::configField(type, n, field::config::QS))->asInteger();
    return numbers;
}

BankCounts countBank(db::Table& questionFile)
{
    // One count per stored category value, by SQLite: the same figures as
    // reading every question, at any size of bank.
    db::Query byCategory(questionFile.database());
    using field::questions::Q_CATEGORY;
    byCategory.setSql(
        {QString("SELECT %1, COUNT(*) AS QUESTIONS FROM %2").arg(Q_CATEGORY, questionFile.definition().name),
         QString("GROUP BY %1").arg(Q_CATEGORY)});
    byCategory.open();
    BankCounts counts{};
    for (byCategory.first(); !byCategory.eof(); byCategory.next()) {
        // A category that is not one of the sixteen letters is passed over.
        const QString letter = byCategory.asString(Q_CATEGORY);
        if (Categories::isCategoryLetter(letter))
            counts[Categories::position(letter.at(0))] += byCategory.asInteger("QUESTIONS");
    }
    byCategory.close();
    return counts;
}

QString supplyShortage(const QString& testType, const SlotNumbers& configured, const BankCounts& bank)
{
    const QChar type = testType == "S" ? QChar('S') : QChar('K');
    for (int n = 1; n <= Categories::slotCount(type); ++n) {
        const QChar letter = Categories::letterFor(type, n);
        // Exactly enough is no shortage: a bank of 5 against 5 configured passes, and 4 does not.
        if (bank[Categories::position(letter)] < configured[n]) return Categories::byLetter(letter).shortageMessage;
    }
    return {};
}

bool nothingLeftToTake(const QString& testType, const SlotFlags& passedInCourse)
{
    const int slotsToTake = testType == "S" ? 4 : testType == "K" ? 12 : 0;
    // An unknown type never counts as finished.
    if (slotsToTake == 0) return false;
    for (int n = 1; n <= slotsToTake; ++n)
        if (!passedInCourse[n]) return false;
    return true;
}

Decision check(const NewTest& test, DataModule& data, const Overrides& overrides)
{
    Decision d;
    // Returns a copy of d with the message, keeping any passedInCourse already filled in.
    auto refuse = [&d](const QString& message) {
        d.refusal = message;
        return d;
    };
    // 1. Entries.
    if (!entriesComplete(test)) return refuse(EntriesMissing);
    // 2. History walk, and 3. a new course starts afresh.
    History h = walkHistory(ReadApplicantHistory(*data.CheckTestFile, test.dvlaNo), test.testType);
    startNewCourse(h, test.newCourse);
    // Copied before the later refusals, so each of them still reports the passes.
    d.passedInCourse = h.passedInCourse;
    // 4. Suitability before knowledge.
    if (test.testType == "K" && !h.suitabilityPassed && !overrides.suitability()) return refuse(PasswordNeeded);
    // 5. Waiting periods and attempts.
    if (const QString m = waitingAndAttempts(test, h, overrides); !m.isEmpty()) return refuse(m);
    // 6. Question supply: every category of the type, even one passed in the course.
    const SlotNumbers configured = configuredQuestions(*data.KnowledgeConfigFile, test.testType);
    // Supply is checked before "nothing left", so a shortage refuses first.
    if (const QString m = supplyShortage(test.testType, configured, countBank(*data.QuestionFile)); !m.isEmpty())
        return refuse(m);
    // 7. Nothing left to take.
    if (nothingLeftToTake(test.testType, h.passedInCourse)) return refuse(NothingLeft);
    // With no refusal, d goes back with an empty refusal, so go() is true.
    return d;
}

}  // namespace Eligibility
