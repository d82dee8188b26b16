// The registration rules without the form: earlier tests are written straight
// into the database, the new test is given as values, and the two override
// questions are answered by the table.
#include "tests/support/TestSupport.h"

#include "data/Categories.h"
#include "install/Installer.h"
#include "platform/db/Clock.h"
#include "platform/db/DateText.h"
#include "registration/DateOfBirth.h"
#include "registration/Eligibility.h"

using namespace Eligibility;

namespace {

// Fixed "today" for every test here. Clock::setToday(Today) in initTestCase gives the code under
// test this date, and every relative DAYS value is counted from it. For example, "-13" becomes
// 2024-06-02.
const QDate Today(2024, 6, 15);
// The number that every new test is registered under. historyRules builds two neighbouring numbers
// from its first 15 characters, so the code must not match on a prefix.
const QString Applicant = "SMITH701234AB9CD";
// A history line in insertHistory's format: a passed suitability test 400 days before, with four
// passed slots. Knowledge rows put it first so that the suitability override question is not what
// they test.
const QString SuitabilityPass = "S Pass N -400 PPPP";

// One earlier test per line: "TYPE RESULT NEW_COURSE DAYS [RES_1..RES_12]".
// DAYS is relative to the new test's date, "-" for no date. In RES, P is
// "Pass", F "Fail", A "N/A" and "." empty.
void insertHistory(TestInstallation& inst, const QString& history, const QString& dvla = Applicant)
{
    // SkipEmptyParts lets an empty history insert nothing, and lets a trailing ';' do no harm.
    for (const QString& line : history.split(';', Qt::SkipEmptyParts)) {
        // simplified() drops the space left after each ';' so that fields 0 to 3 always sit at the
        // same indexes. A line with fewer than four fields would stop the run at p.at(3).
        const QStringList p = line.simplified().split(' ');
        // "-" stores an empty TEST_DATE. Any other value is an offset from Today in ISO form, so
        // "-14" gives "2024-06-01".
        const QString date = p.at(3) == "-" ? QString("") : Today.addDays(p.at(3).toInt()).toString(Qt::ISODate);
        // RES columns are added only for as many letters as RES holds. "FFFF" therefore fills
        // RES_1 to RES_4 and leaves RES_5 to RES_12 unset, which is how a failed suitability test
        // is stored.
        QStringList cols{"SURNAME", "DVLA_NO", "TEST_TYPE", "RESULT", "NEW_COURSE", "TEST_DATE"};
        QVariantList values{"SMITH", dvla, p.at(0), p.at(1), p.at(2), date};
        // value() gives an empty string when a line has no RES field, so no RES column is written.
        const QString res = p.value(4);
        for (int n = 1; n <= res.size(); ++n) {
            const QChar c = res.at(n - 1);
            cols << QString("RES_%1").arg(n);
            // Any letter other than P, F or A, including '.', stores an empty result.
            values << (c == 'P' ? "Pass" : c == 'F' ? "Fail" : c == 'A' ? "N/A" : "");
        }
        // There is one placeholder per column: 6 plus the RES length, which is 18 for a
        // twelve-letter result.
        inst.sql(QString("INSERT INTO Tests (%1) VALUES (%2)")
                     .arg(cols.join(", "), QStringList(cols.size(), "?").join(", ")),
                 values);
    }
}

// The bank holds as many questions of each letter as configured, changed by
// "LETTER=COUNT" entries (any text as the letter, so that strays can be added).
void fillBank(TestInstallation& inst, const QString& changes = {})
{
    // The map is keyed by letter text, so a change replaces a configured count and an unknown
    // letter adds a row of its own.
    QMap<QString, int> counts;
    // With no changes the bank holds exactly each category's configured count, which is the
    // "exactly enough" case in supply.
    for (const auto& c : Categories::all()) counts[c.letter] = DefaultConfiguration(c.letter).questions;
    // "G=5" splits at the first '='. "=5" gives an empty letter, and a count that is not a number
    // becomes 0.
    for (const QString& change : changes.split(' ', Qt::SkipEmptyParts))
        counts[change.section('=', 0, 0)] = change.section('=', 1).toInt();
    // The whole bank is cleared first, so one row's changes never carry into the next. init
    // refills it with no changes.
    inst.sql("DELETE FROM Questions");
    // One insert per letter. The recursive CTE counts i from 1 to the count and names the
    // questions 'Q1', 'Q2' and so on. The seed row always yields i = 1, so "WHERE ? > 0" is what
    // keeps a count of 0 from inserting one question. An empty letter is bound as an empty string
    // rather than a null one.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        inst.sql(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, Q_CATEGORY) SELECT 'Q' || i, 'Q' || i, 'A', ? FROM n "
            "WHERE ? > 0",
            {it.value(), it.key().isNull() ? QString("") : it.key(), it.value()});
}

// Builds the values the form would hand over, using fixed personal entries and Applicant. days "-"
// leaves testDate default-constructed, which is the "empty test date" case.
NewTest newTest(const QString& type, const QString& course, const QString& days = "0")
{
    NewTest t{"SMITH", "JOHN", "01/01/1980", "AB123456C", Applicant, type, course, {}};
    // For example, "28" gives 2024-07-13 and "1" gives 2024-06-16.
    if (days != "-") t.testDate = Today.addDays(days.toInt());
    return t;
}

// "x" for a set flag, "." for a clear one, slots 1 to 12.
QString flagText(const SlotFlags& flags)
{
    // Slots are read from 1 to 12, and index 0 is not shown. "x.xxxxxxxxxx" means every slot but
    // the second was passed in the course.
    QString s;
    for (int n = 1; n <= 12; ++n) s += flags[n] ? 'x' : '.';
    return s;
}

}  // namespace

// All rows share one installation. init empties Tests and refills the question bank before each
// test, but K_Config is not reset, so a test that changes it must put it back.
class TestEligibility : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstallation> inst;

private slots:
    void initTestCase()
    {
        // The clock is set before the installation starts, so everything created after sees the
        // fixed date.
        Clock::setToday(Today);
        inst = std::make_unique<TestInstallation>();
        inst->startDataModule();
    }
    void init()
    {
        // History rows are per test row. Only the bank needs refilling, because supply changes it.
        inst->sql("DELETE FROM Tests");
        fillBank(*inst);
    }
    void cleanupTestCase() { inst.reset(); }

    void historyRules_data()
    {
        // clang-format off
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("course");
        QTest::addColumn<QString>("days");  // the new test's date, relative; "-" for none
        QTest::addColumn<bool>("givePassword");
        QTest::addColumn<QString>("refusal");
        // The letters are appended in the order the two override callbacks are called. An empty
        // string means neither was asked.
        QTest::addColumn<QString>("asked");  // S: suitability override, 4: fourth-test override
        QTest::addColumn<QString>("flags");

        // The ';' lets further history lines be appended directly.
        const QString sp = SuitabilityPass + ";";
        const QString allPassed = "xxxxxxxxxxxx", noneFlagged = "............";
        // With no history, a knowledge test has no suitability pass, so the S question is asked. A
        // true answer lets it through.
        QTest::newRow("no history, knowledge: suitability override asked")
            << "" << "K" << "N" << "0" << true << "" << "S" << noneFlagged;
        QTest::newRow("no history, knowledge: override refused")
            << "" << "K" << "N" << "0" << false << PasswordNeeded << "S" << noneFlagged;
        // A suitability test needs no earlier suitability pass, so neither question is asked.
        QTest::newRow("no history, suitability: nothing asked") << "" << "S" << "N" << "0" << false << "" << "" << noneFlagged;
        // The pass is the second row and comes after a failed knowledge test, yet the S question
        // is still not asked. All twelve slots of the failure are F, so nothing is flagged.
        QTest::newRow("a suitability pass anywhere satisfies the rule")
            << "K Fail Y -100 FFFFFFFFFFFF; S Pass N -50 PPPP" << "K" << "N" << "0" << false << "" << "" << noneFlagged;

        // This row and the next mark the boundary. A failure 13 days before is refused; one 14
        // days before is not.
        QTest::newRow("knowledge 13 days after a failed knowledge test")
            << sp + "K Fail N -13 FFFFFFFFFFFF" << "K" << "N" << "0" << true << Within14Days << "" << noneFlagged;
        QTest::newRow("knowledge 14 days after a failed knowledge test")
            << sp + "K Fail N -14 FFFFFFFFFFFF" << "K" << "N" << "0" << true << "" << "" << noneFlagged;
        // The rows are stored newest first. The refusal shows that the latest date is used, not
        // the last row read.
        QTest::newRow("the latest failure counts, whatever order the rows were stored in")
            << sp + "K Fail N -10 FFFFFFFFFFFF; K Fail Y -100 FFFFFFFFFFFF" << "K" << "N" << "0" << true << Within14Days << ""
            << noneFlagged;

        // Three failed knowledge tests: the course starts at -60 and the latest failure is 1 day
        // before.
        const QString threeFailures = sp + "K Fail Y -60 FFFFFFFFFFFF; K Fail N -40 FFFFFFFFFFFF; K Fail N -1 FFFFFFFFFFFF";
        // A fourth attempt asks the fourth-test question and skips the 14-day rule, even though
        // the latest failure was only 1 day earlier.
        QTest::newRow("fourth attempt: password asked, no 14-day wait")
            << threeFailures << "K" << "N" << "0" << true << "" << "4" << noneFlagged;
        QTest::newRow("fourth attempt: password refused")
            << threeFailures << "K" << "N" << "0" << false << PasswordNeeded << "4" << noneFlagged;
        // With a fourth failure 1 day before and the new test 1 day after today, there are four
        // failures. The row expects no refusal and no question.
        QTest::newRow("fifth attempt: neither wait nor password")
            << threeFailures + "; K Fail N -1 FFFFFFFFFFFF" << "K" << "N" << "1" << false << "" << "" << noneFlagged;
        // The course starts again at -100, so only the -100 and -50 failures count. Their passed
        // slots are combined: slot 2 failed in both, giving "x.xxxxxxxxxx".
        QTest::newRow("a course start in the history restarts the count")
            << sp + "K Fail Y -200 FFFFFFFFFFFF; K Fail N -190 FFFFFFFFFFFF; K Fail N -180 FFFFFFFFFFFF;"
                    "K Fail Y -100 FFFFFFFFFFFF; K Fail N -50 PFPPPPPPPPPP"
            << "K" << "N" << "0" << false << "" << "" << "x.xxxxxxxxxx";

        // The new test is 28 days after today and the latest failure was 1 day before it, a 29-day
        // gap. That is refused as a new course within 30 days.
        QTest::newRow("new course within 30 days, after three failures")
            << threeFailures << "K" << "Y" << "28" << false << Within30Days << "" << noneFlagged;
        // A new course exactly 30 days after a failure is accepted. The passes from the old course
        // are not carried over, so nothing is flagged.
        QTest::newRow("new course 30 days on: every category again")
            << sp + "K Fail N -30 PFPPPPPPPPPP" << "K" << "Y" << "0" << false << "" << "" << noneFlagged;

        // A failed suitability test leaves RES_5 to RES_12 empty, which flags those slots.
        const QString suitabilityFlags = "....xxxxxxxx";
        // The 14-day rule applies to suitability as well. Without a new course, the empty RES_5 to
        // RES_12 stay flagged.
        QTest::newRow("suitability 13 days after a failed suitability test")
            << "S Fail N -13 FFFF" << "S" << "N" << "0" << false << Within14Days << "" << suitabilityFlags;
        // A new course clears the flags but does not lift the 14-day wait.
        QTest::newRow("suitability starting a course meets only the 14-day rule")
            << "S Fail N -13 FFFF" << "S" << "Y" << "0" << false << Within14Days << "" << noneFlagged;
        QTest::newRow("suitability 14 days on, new course")
            << "S Fail N -14 FFFF" << "S" << "Y" << "0" << false << "" << "" << noneFlagged;
        // Three suitability failures ask no fourth-test question and bring no refusal.
        QTest::newRow("suitability after three failures: no password")
            << "S Fail Y -60 FFFF; S Fail N -40 FFFF; S Fail N -20 FFFF" << "S" << "N" << "0" << false << "" << ""
            << suitabilityFlags;

        // A single failed slot leaves only that slot unflagged.
        QTest::newRow("RES_2 failed: only slot 2 left")
            << sp + "K Fail N -20 PFPPPPPPPPPP" << "K" << "N" << "0" << false << "" << "" << "x.xxxxxxxxxx";
        // "AF." stores N/A, Fail and empty in RES_1 to RES_3. Only RES_2 counts as not passed.
        QTest::newRow("N/A and empty results count as passed")
            << sp + "K Fail N -20 AF.PPPPPPPPP" << "K" << "N" << "0" << false << "" << "" << "x.xxxxxxxxxx";
        // A failed suitability test and a passed knowledge test are both ignored for a knowledge
        // test, even though they are only 1 and 2 days old.
        QTest::newRow("other type and passed tests neither count nor flag")
            << sp + "S Fail N -1 FFFF; K Pass N -2 PPPPPPPPPPPP" << "K" << "N" << "0" << false << "" << "" << noneFlagged;

        // A new test with no date is refused against a failure 100 days old, because an empty date
        // counts as earlier than any real one.
        QTest::newRow("empty test date is earlier than any real date")
            << sp + "K Fail N -100 FFFFFFFFFFFF" << "K" << "N" << "-" << false << Within14Days << "" << noneFlagged;
        QTest::newRow("empty test date with no history goes on") << "" << "S" << "N" << "-" << false << "" << "" << noneFlagged;
        // A stored failure with an empty date does not start the 14-day wait for a dated new test.
        QTest::newRow("a failed test without a date does not hold a real date back")
            << sp + "K Fail N - FFFFFFFFFFFF" << "K" << "N" << "0" << false << "" << "" << noneFlagged;

        // When all twelve slots are passed there is nothing left to test, so the test is refused,
        // and the flags show every slot.
        QTest::newRow("knowledge: every category passed in the course")
            << sp + "K Fail N -20 PPPPPPPPPPPP" << "K" << "N" << "0" << false << NothingLeft << "" << allPassed;
        QTest::newRow("suitability: every category passed in the course")
            << "S Fail N -20 PPPP" << "S" << "N" << "0" << false << NothingLeft << "" << allPassed;
        // clang-format on
    }

    void historyRules()
    {
        QFETCH(QString, history);
        QFETCH(QString, type);
        QFETCH(QString, course);
        QFETCH(QString, days);
        QFETCH(bool, givePassword);
        QFETCH(QString, refusal);
        QFETCH(QString, asked);
        QFETCH(QString, flags);

        // Our applicant's rows are inserted first, then the neighbours' rows.
        insertHistory(*inst, history);
        // Another applicant with every kind of test stands around ours in key order.
        insertHistory(*inst, "K Fail N -1 FFFFFFFFFFFF; S Pass N -1 PPPP", Applicant.left(15));
        // Each neighbour has a failure 1 day old and a suitability pass. Rows that expect a 14-day
        // refusal or an S question would come out wrong if either neighbour were read as ours.
        insertHistory(*inst, "K Fail N -1 FFFFFFFFFFFF; S Pass N -1 PPPP", Applicant.left(15) + "Z");
        // The test appends the letters itself, so the order in which the questions are asked is
        // checked, not just whether they were.
        QString askedNow;
        const Overrides overrides{[&] {
                                      askedNow += "S";
                                      return givePassword;
                                  },
                                  [&] {
                                      askedNow += "4";
                                      return givePassword;
                                  }};
        // Both callbacks give the same answer, so givePassword decides every question asked in the
        // row.
        const Decision d = check(newTest(type, course, days), *dmDriver, overrides);
        QCOMPARE(d.refusal, refusal);
        QCOMPARE(askedNow, asked);
        QCOMPARE(flagText(d.passedInCourse), flags);
        // check must leave the history cursor closed whatever it decides.
        QVERIFY(!dmDriver->CheckTestFile->active());
    }

    // Only the first row uses our exact number. A lowercase copy and a one-character-longer number
    // must not be matched.
    void walkTakesOnlyThisNumberExactly()
    {
        insertHistory(*inst, "K Fail N -20 FPPPPPPPPPPP", Applicant);
        insertHistory(*inst, "K Fail N -10 PFPPPPPPPPPP", Applicant.toLower());
        insertHistory(*inst, "K Fail N -5 PPFPPPPPPPPP", Applicant + "X");
        const History h = walkHistory(ReadApplicantHistory(*dmDriver->CheckTestFile, Applicant), "K");
        // Only the -20 row counts. Its failed RES_1 gives ".xxxxxxxxxxx".
        QCOMPARE(h.count, 1);
        QCOMPARE(h.lastFailedDate, Today.addDays(-20));
        QCOMPARE(flagText(h.passedInCourse), QString(".xxxxxxxxxxx"));
        QVERIFY(!h.suitabilityPassed);
        // An unknown number gives a count of 0 rather than failing.
        QCOMPARE(walkHistory(ReadApplicantHistory(*dmDriver->CheckTestFile, "NOBODY"), "K").count, 0);
    }

    void entriesRequired_data()
    {
        // clang-format off
        QTest::addColumn<int>("blank");  // which entry is left out
        // Each index matches the order of the entries array in entriesRequired.
        QTest::newRow("surname") << 0;
        QTest::newRow("forename") << 1;
        QTest::newRow("date of birth") << 2;
        QTest::newRow("NI number") << 3;
        QTest::newRow("DVLA number") << 4;
        QTest::newRow("test type") << 5;
        QTest::newRow("new course") << 6;
        // clang-format on
    }
    void entriesRequired()
    {
        QFETCH(int, blank);
        NewTest t = newTest("S", "N");
        // Pointers into the test's own fields, so clearing one through the array blanks that
        // entry.
        QString* entries[] = {&t.surname, &t.forename, &t.dobText, &t.niNo, &t.dvlaNo, &t.testType, &t.newCourse};
        entries[blank]->clear();
        bool asked = false;
        // Either question would set asked. A missing entry must be refused before any question is
        // put.
        const Overrides overrides{[&] { return asked = true; }, [&] { return asked = true; }};
        QCOMPARE(check(t, *dmDriver, overrides).refusal, EntriesMissing);
        QVERIFY(!asked);
    }

    void supply_data()
    {
        // clang-format off
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("bank");  // changes to the configured numbers
        QTest::addColumn<QString>("refusal");

        // The configured counts for G and A. Each row takes one away to make the bank one question
        // short.
        const int routes = DefaultConfiguration('G').questions;
        const int money = DefaultConfiguration('A').questions;
        const auto routesAt = [&](int n) { return QString("G=%1").arg(n); };
        QTest::newRow("exactly enough") << "" << "K" << "" << "";
        // One question below the configured count is enough to refuse.
        QTest::newRow("one fewer Brackmere route")
            << "" << "K" << routesAt(routes - 1) << "Sorry, there are not enough Routes - Brackmere questions...";
        // H and P are short as well, yet only the G message appears. The check stops at the first
        // shortage in category order.
        QTest::newRow("later categories are not compared")
            << "" << "K" << routesAt(routes - 1) + " H=0 P=0" << "Sorry, there are not enough Routes - Brackmere questions...";
        // Questions filed under "g", "Z" or an empty letter do not make up for G.
        QTest::newRow("strays are not counted for any letter")
            << "" << "K" << routesAt(routes - 1) + " g=5 Z=5 =5" << "Sorry, there are not enough Routes - Brackmere questions...";
        // The shortage is reported even though the history has passed every slot but the twelfth.
        QTest::newRow("a category passed in the course is still compared")
            << "K Fail N -20 PPPPPPPPPPPF" << "K" << routesAt(routes - 1)
            << "Sorry, there are not enough Routes - Brackmere questions...";
        QTest::newRow("suitability: one fewer money question")
            << "" << "S" << QString("A=%1").arg(money - 1) << "Sorry, there are not enough Suitability Money questions...";
        // This row and the next show that each test type compares only its own categories.
        QTest::newRow("suitability ignores the knowledge categories") << "" << "S" << "E=0 P=0" << "";
        QTest::newRow("knowledge ignores the suitability categories") << "" << "K" << "A=0 D=0" << "";
        // The category name's '&' is doubled in the message.
        QTest::newRow("dates and times, shown with its doubled ampersand")
            << "" << "S" << "C=0" << "Sorry, there are not enough Suitability Dates && Times questions...";
        // clang-format on
    }
    void supply()
    {
        QFETCH(QString, history);
        QFETCH(QString, type);
        QFETCH(QString, bank);
        QFETCH(QString, refusal);
        // The suitability pass always comes first, so the override is not what the row tests.
        insertHistory(*inst, SuitabilityPass + ";" + history);
        fillBank(*inst, bank);
        // Both questions are answered yes, so only the supply of questions can refuse.
        const Overrides overrides{[] { return true; }, [] { return true; }};
        QCOMPARE(check(newTest(type, "N"), *dmDriver, overrides).refusal, refusal);
    }

    void supplyFollowsTheConfiguration()
    {
        // Reduces the configured count in K_Config column K_12_QS. The line restoring it is at the
        // end of the test.
        inst->sql("UPDATE K_Config SET K_12_QS = 2");
        fillBank(*inst, "P=2");
        // Index 12 of the knowledge configuration follows K_12_QS, and the bank count is read at
        // P's category position.
        QCOMPARE(configuredQuestions(*dmDriver->KnowledgeConfigFile, "K")[12], 2);
        QCOMPARE(countBank(*dmDriver->QuestionFile)[Categories::position(QChar('P'))], 2);
        // Rows whose category is not one of the sixteen letters are passed over.
        const BankCounts before = countBank(*dmDriver->QuestionFile);
        // A lowercase letter, an unknown letter, an empty one and a doubled one.
        for (const char* stray : {"p", "Z", "", "PP"})
            inst->sql("INSERT INTO Questions (QUESTION_I, QUESTION, Q_CATEGORY) VALUES ('Stray', 'Stray', ?)",
                      {QString(stray)});
        QCOMPARE(countBank(*dmDriver->QuestionFile), before);
        // Both counting functions leave their tables closed.
        QVERIFY(!dmDriver->QuestionFile->active());
        QVERIFY(!dmDriver->KnowledgeConfigFile->active());
        // Configured 2 and bank 2 give no shortage. Raising the configuration to 3 reports the
        // category whose name appears in the next message.
        QCOMPARE(supplyShortage("K", configuredQuestions(*dmDriver->KnowledgeConfigFile, "K"),
                                countBank(*dmDriver->QuestionFile)),
                 QString());
        inst->sql("UPDATE K_Config SET K_12_QS = 3");
        QCOMPARE(supplyShortage("K", configuredQuestions(*dmDriver->KnowledgeConfigFile, "K"),
                                countBank(*dmDriver->QuestionFile)),
                 QString("Sorry, there are not enough Conds, Law && Equality questions..."));
        // init refills Questions but never K_Config, so P's default count is written back for
        // later tests.
        inst->sql("UPDATE K_Config SET K_12_QS = ?", {DefaultConfiguration('P').questions});
    }

    void dayRule_data()
    {
        // clang-format off
        QTest::addColumn<QDate>("testDate");
        QTest::addColumn<QDate>("lastFailed");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("lessThan");
        // The first four rows mark the boundaries: 13 days is less than 14 and 29 is less than 30,
        // while 14 and 30 are not less.
        QTest::newRow("13 days") << Today << Today.addDays(-13) << 14 << true;
        QTest::newRow("14 days") << Today << Today.addDays(-14) << 14 << false;
        QTest::newRow("29 days") << Today << Today.addDays(-29) << 30 << true;
        QTest::newRow("30 days") << Today << Today.addDays(-30) << 30 << false;
        // 2024-02-29 to 2024-03-14 is exactly 14 days with the leap day counted, so it is not less
        // than 14.
        QTest::newRow("across a leap day") << QDate(2024, 3, 14) << QDate(2024, 2, 29) << 14 << false;
        // An empty test date always counts as less, against any date.
        QTest::newRow("empty test date") << QDate() << QDate(1900, 1, 1) << 14 << true;
        // With a real test date and no failure date, the wait is never less than the rule.
        QTest::newRow("empty last failed date") << QDate(1900, 1, 1) << QDate() << 14 << false;
        // Both dates empty still counts as less.
        QTest::newRow("both empty") << QDate() << QDate() << 14 << true;
        // clang-format on
    }
    void dayRule()
    {
        QFETCH(QDate, testDate);
        QFETCH(QDate, lastFailed);
        QFETCH(int, days);
        QFETCH(bool, lessThan);
        QCOMPARE(lessThanDaysAfter(testDate, lastFailed, days), lessThan);
    }

    void dateOfBirthCentury_data()
    {
        // clang-format off
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // A two-digit year is first read in the current century.
        QTest::newRow("05 in 2024 is 2005") << Today << "01/01/05" << "01/01/2005";
        QTest::newRow("2005 typed in full stays") << Today << "01/01/2005" << "01/01/2005";
        // 2030 falls after today, so the century is put back and the date becomes 1930.
        QTest::newRow("30 in 2024 is 2030, after today: 1930") << Today << "01/01/30" << "01/01/1930";
        QTest::newRow("75 in 2024 stays 1975") << Today << "01/01/75" << "01/01/1975";
        // This row and the next keep 74 and 73 in the 1900s while today is in 2024.
        QTest::newRow("74 in 2024: first year of the window") << Today << "01/01/74" << "01/01/1974";
        QTest::newRow("73 in 2024 is 2073: 1973") << Today << "01/01/73" << "01/01/1973";
        // A four-digit date after today is moved back a century as well. This holds even for
        // tomorrow, as the next row shows.
        QTest::newRow("after today in full") << Today << "01/01/2030" << "01/01/1930";
        QTest::newRow("tomorrow") << Today << "16/06/2024" << "16/06/1924";
        QTest::newRow("today stays") << Today << "15/06/2024" << "15/06/2024";
        QTest::newRow("2000 stays") << Today << "31/12/2000" << "31/12/2000";
        QTest::newRow("a leap day after today") << Today << "29/02/28" << "29/02/1928";
        // With today moved to 2004, 05 would be 2005, which is after today, so it becomes 1905.
        QTest::newRow("05 in 2004 is 2005, after today: 1905") << QDate(2004, 6, 15) << "01/01/05" << "01/01/1905";
        QTest::newRow("79 in 2030 is 1979") << QDate(2030, 1, 1) << "15/07/79" << "15/07/1979";
        // This row and the next show that text that does not parse, empty or 31 February, comes
        // back unchanged.
        QTest::newRow("empty stays empty") << Today << "" << "";
        QTest::newRow("not a date is left alone") << Today << "31/02/05" << "31/02/05";
        // clang-format on
    }
    void dateOfBirthCentury()
    {
        QFETCH(QDate, today);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The clock is put back before QCOMPARE. A failing compare returns at once and would
        // otherwise leave the row's date for the rest of the run.
        Clock::setToday(today);
        // A parsed date is formatted again before correcting it. Text that does not parse is
        // passed through as typed.
        const auto stored = DateText::parse(typed);
        const QString corrected = DateOfBirth::correctedText(stored ? DateText::format(*stored) : typed);
        Clock::setToday(Today);
        QCOMPARE(corrected, shown);
    }
};

CORVANE_TEST_MAIN(TestEligibility)
#include "tst_eligibility.moc"
