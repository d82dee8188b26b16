#pragma once
// The council's rules for registering a test, with no widget in them: the
// entries, the applicant's history by DVLA number, the order of the two tests,
// the waiting periods and attempts, the question supply and "nothing left to
// take". The test details form gathers the new row's values, answers the two
// override questions through callbacks and shows the refusal, if any.
#include "data/ApplicantHistory.h"
#include "data/NewTest.h"
#include "data/SlotFlags.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>

class DataModule;

namespace Eligibility {

// Configured questions per slot 1..12; [0] unused.
using SlotNumbers = std::array<int, 13>;
// Bank questions per category position 1..16 in "ABCDEFGHIJKLMNOP"; [0] unused.
using BankCounts = std::array<int, 17>;

inline const QString EntriesMissing =
    QStringLiteral("You must enter the Name, DoB, NI No, DVLA No, Type of Test and whether New Course...");
inline const QString PasswordNeeded = QStringLiteral("Sorry, the Password is needed for this action");
inline const QString Within14Days = QStringLiteral("Sorry, the last test was less than 14 days ago...");
inline const QString Within30Days = QStringLiteral("Sorry, the last test was less than 30 days ago...");
inline const QString NothingLeft = QStringLiteral("Sorry, this person has passed all of the categories...");

// The new test as the details form holds it.
using NewTest = ::NewTest;
NewTest readNewTest(const db::Table& testFile);  // the current row of a tests cursor

// What the walk over the applicant's earlier tests found.
struct History {
    int count = 0;  // failed tests of the type in the current course
    bool failedFound = false;
    QDate lastFailedDate;  // empty when that test had no date
    bool suitabilityPassed = false;
    SlotFlags passedInCourse{};
};

bool entriesComplete(const NewTest& test);
// Walks the applicant's earlier tests, oldest first.
History walkHistory(const ApplicantHistory& earlierTests, const QString& testType);
// A test that starts a new course takes every category again.
void startNewCourse(History& history, const QString& newCourse);
// "D is less than d days after the last failed date"; an empty date counts as
// earlier than any real date.
bool lessThanDaysAfter(const QDate& testDate, const QDate& lastFailedDate, int days);

SlotNumbers configuredQuestions(db::Table& knowledgeConfigFile, const QString& testType);
// The questions of the bank's table in each category, counted whole.
BankCounts countBank(db::Table& questionFile);
// The shortage message of the first slot that the bank cannot fill; empty when
// every category of the type has enough.
QString supplyShortage(const QString& testType, const SlotNumbers& configured, const BankCounts& bank);
bool nothingLeftToTake(const QString& testType, const SlotFlags& passedInCourse);

// The two rules that a password can override. Each returns true only when the
// right password was given.
struct Overrides {
    std::function<bool()> suitability;
    std::function<bool()> fourthTest;
};

struct Decision {
    QString refusal;  // the message that ends the press; empty: on to the disclaimer
    SlotFlags passedInCourse{};
    bool go() const { return refusal.isEmpty(); }
};

// Every registration check, in the council's order.
Decision check(const NewTest& test, DataModule& data, const Overrides& overrides);

}  // namespace Eligibility
