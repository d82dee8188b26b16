// The test details form, the two override password forms and the disclaimer,
// driven as staff and applicants use them.
// CTest labels: backend
#include "data/Categories.h"
#include "data/Passwords.h"
#include "data/SharedValues.h"
#include "install/Installer.h"
#include "platform/db/Clock.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/PasswordEdit.h"
#include "registration/DisclaimerForm.h"
#include "registration/Eligibility.h"
#include "registration/OverridePasswordForm.h"
#include "registration/TestDetailsForm.h"
#include "road/TestRoad.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The installation's clock is set to this date, insertTest counts its days back from it, and a new
// test shows it as 15/06/2024.
const QDate Today(2024, 6, 15);
// The number the form's dvla box is expected to end with after being typed in lowercase.
const QString Applicant = "SMITH701234AB9CD";

// Reads the text of the line edit child with that object name.
QString text(QWidget* window, const QString& name) { return child<QLineEdit>(window, name)->text(); }

// The applicant's details, as staff type them.
void enterDetails(TestDetailsForm* form, int testType, int newCourse)
{
    // Entries are typed as staff might type them: mixed case, a two-digit year and a lowercase NI
    // number and DVLA number. newTestOpensWithTodayAndRegisters checks the capitals that result.
    typeText(form->DBEdit1, "Smith");
    typeText(form->DBEdit2, "John");
    typeText(form->DBEdit17, "01/01/80");
    typeText(form->DBEdit4, "ab123456c");
    typeText(form->DBEdit3, Applicant.toLower());
    // -1 leaves that radio group unchosen. This is used for the missing-entry refusal and for
    // choosing through an assistive tool.
    if (testType >= 0) chooseItem(form->DBRadioGroup1, testType);
    if (newCourse >= 0) chooseItem(form->DBRadioGroup2, newCourse);
}

// Radio item indexes: type group Suitability 0 and Knowledge 1; course group Yes 0 and No 1.
const int Suitability = 0, Knowledge = 1, Yes = 0, No = 1;

// The expected suitability disclaimer, one entry per line of the memo after splitting on '\n'.
// Trailing spaces are part of each line.
const QStringList SuitabilityText = {
    "Applicants are asked to note that no calculators or any other electronic ",
    "equipment such as a mobile phone can be used to assist with the suitability test. ",
    "Only the maps provided by the Council will be accepted.",
    "",
    "You will be using a map book for part of this test and if you wear reading glasses, ",
    "you may need these for this part of the test.",
    "",
    "Pen and paper are available on request for your working outs.",
    "",
    "The test will be immediately terminated if applicants are seen using any ",
    "prohibited equipment. Therefore you are asked to turn your mobile phone off now ",
    "until after the test has finished and you have left the room. If you are unable to do ",
    "this because perhaps of expecting an emergency or urgent contact from a family ",
    "member for example, then you are strongly advised to rearrange your test for a ",
    "date and time when your phone can be turned off. If you leave or interrupt the test ",
    "we will have no option other than to void it. ",
    "",
    "Thank you for your co-operation and understanding.",
    "",
    "Licensing Team",
};

// The expected knowledge disclaimer. disclaimerText also expects it for an empty test type.
const QStringList KnowledgeText = {
    "Applicants are asked to note that NO maps or electronic equipment such as ",
    "mobile phones can be used to assist with the knowledge test.",
    "",
    "Pen and paper are available on request for your working outs.",
    "",
    "The test will be immediately terminated if applicants are seen using any ",
    "prohibited equipment. Therefore you are asked to turn your mobile phone off now ",
    "until after the test has finished and you have left the room. If you are unable to do ",
    "this because perhaps of expecting an emergency or urgent contact from a family ",
    "member for example, then you are strongly advised to rearrange your test for a ",
    "date and time when your phone can be turned off. If you leave or interrupt the test ",
    "we will have no option other than to void it.",
    "",
    "Thank you for your co-operation and understanding.",
    "",
    "Licensing Team",
};

}  // namespace

class TestRegistrationForms : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    // Collects the messages shown. Tests check the last text and its kind, and replace the log in
    // init so that it starts empty.
    std::unique_ptr<MessageLog> log;
    // What reached the test form: the pending row and the flags.
    std::unique_ptr<TestRoad> road;
    // Counts the times the test form step ran. init resets it to 0, because a refusal must leave
    // it at 0.
    int testFormOpened = 0;
    QString dvlaAtTestForm;
    // Set to the number of Tests rows when the step runs. newTestOpensWithTodayAndRegisters
    // expects only the two history rows there.
    int testsAtTestForm = -1;  // nothing of the new test stored before it
    // The flags handed to the test form, written as "x" or "." for slots 1 to 12.
    QString flagsAtTestForm;
    QString typeAtTestForm, courseAtTestForm;

    int countTests()
    {
        QSqlQuery q = inst->sql("SELECT COUNT(*) FROM Tests");
        q.next();
        return q.value(0).toInt();
    }
    // daysAgo counts back from Today. Each F in res stores "Fail" and any other letter stores
    // "Pass", so the default stores twelve passes.
    void insertTest(const QString& type, const QString& result, int daysAgo, const QString& res = "PPPPPPPPPPPP")
    {
        QStringList cols{"SURNAME",   "FORENAME",  "NI_NO",  "DOB",       "DVLA_NO",
                         "TEST_TYPE", "TEST_DATE", "RESULT", "NEW_COURSE"};
        QVariantList values{
            "SMITH", "JOHN", "AB123456C", "1980-01-01", Applicant, type, Today.addDays(-daysAgo).toString(Qt::ISODate),
            result,  "N"};
        for (int n = 1; n <= res.size(); ++n) {
            cols << QString("RES_%1").arg(n);
            values << (res.at(n - 1) == 'F' ? "Fail" : "Pass");
        }
        inst->sql(QString("INSERT INTO Tests (%1) VALUES (%2)")
                      .arg(cols.join(", "), QStringList(cols.size(), "?").join(", ")),
                  values);
    }

    // Opens the details form in a mode and runs action on it; a form that the
    // action leaves open is closed by its frame so that the test goes on.
    void runDetails(const QString& mode, const std::function<void(TestDetailsForm*)>& action)
    {
        // Shows that the handler for the details form actually ran, and did not just stay
        // registered.
        bool ran = false;
        whenModal("TNewKnowledgeTestForm", [&](QWidget* window) {
            ran = true;
            // The QPointer turns null if the action deletes the form, so the close below never
            // touches a freed window.
            QPointer<TestDetailsForm> form = qobject_cast<TestDetailsForm*>(window);
            action(form);
            // A form still open would keep the modal call from returning.
            if (form && form->isVisible()) form->close();
        });
        // "New" goes through the road as the start form does. Other modes set the global FormMode
        // and open the form directly.
        if (mode == "New") {
            road->OpenNewTest(nullptr);  // what "&New Test" on the start form does
        } else {
            FormMode = mode;
            OpenTestDetails(nullptr);
        }
        // Runs pending deferred deletions so that existing() sees the form gone.
        flushDeletions();
        QVERIFY(ran);
        QVERIFY(!TestDetailsForm::existing());
    }

    // Shows an override form, acts on it, and returns whether it let the caller on.
    bool askOverride(bool fourth, const std::function<void(OverridePasswordForm*)>& action)
    {
        // Each password form is found by its own window name. The handler closes one left open so
        // that the ask call can return.
        whenModal(fourth ? "TGetOverridePasswordForm" : "TGetSuitabilityOverridePasswordForm", [&](QWidget* window) {
            QPointer<OverridePasswordForm> form = qobject_cast<OverridePasswordForm*>(window);
            action(form);
            if (form && form->isVisible()) form->close();
        });
        // The returned bool is what lets the caller continue.
        const bool ok = fourth ? AskFourthTestPassword(nullptr) : AskSuitabilityOverridePassword(nullptr);
        flushDeletions();
        return ok;
    }

    // Only registers a handler that ticks the box and presses Button1. It must be called before
    // the press that opens the disclaimer.
    void acceptDisclaimer()
    {
        whenModal("TTestDisclaimerForm", [](QWidget* w) {
            auto* form = qobject_cast<DisclaimerForm*>(w);
            QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        });
    }

private slots:
    void initTestCase()
    {
        Clock::setToday(Today);
        inst = std::make_unique<TestInstallation>();
        inst->startDataModule();
        // Each category gets exactly its configured number of questions, so the supply check never
        // refuses in these tests.
        for (const auto& c : Categories::all())
            inst->sql(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, Q_CATEGORY) SELECT 'Q' || i, 'Q' || i, 'A', ? FROM n",
                {DefaultConfiguration(c.letter).questions, QString(c.letter)});
        // The test form's step stands in for the form: it notes what reached it
        // and reports the test taken.
        road = std::make_unique<TestRoad>(*dmDriver, [this](const RoadTest& test) {
            // The test form step counts its calls and records what it received. The empty
            // TakenTest it returns records no test, and newTestOpensWithTodayAndRegisters then
            // checks that no half row remains.
            ++testFormOpened;
            dvlaAtTestForm = test.details.dvlaNo;
            // Counting rows while the step runs shows whether the new test was written before the
            // test form opened.
            testsAtTestForm = countTests();
            typeAtTestForm = test.details.testType;
            courseAtTestForm = test.details.newCourse;
            flagsAtTestForm.clear();
            // Uses the same "x" and "." coding as the flag strings in the tests.
            for (int n = 1; n <= 12; ++n) flagsAtTestForm += test.PassedInCourse[n] ? 'x' : '.';
            return std::optional<TakenTest>(TakenTest{});
        });
    }
    void init()
    {
        // The rows are deleted, and the cursor is closed and reopened so that it holds none of the
        // old rows.
        inst->sql("DELETE FROM Tests");
        dmDriver->TestFile->close();
        dmDriver->TestFile->open();
        log = std::make_unique<MessageLog>();
        testFormOpened = 0;
        // Each test starts with verifiers made from the test passwords.
        FourthTestPassword = Passwords::makeVerifier(TestPasswords::Fourth);
        SuitabilityOverridePassword = Passwords::makeVerifier(TestPasswords::Suitability);
    }
    void cleanup()
    {
        // Deferred deletions run before the log goes, so a form closing late still has somewhere
        // to report.
        flushDeletions();
        log.reset();
    }
    void cleanupTestCase()
    {
        // road was built on *dmDriver, so it is released before the installation.
        road.reset();
        inst.reset();
    }

    // ---- the test details form ---------------------------------------------

    void newTestOpensWithTodayAndRegisters()
    {
        // A suitability pass and a knowledge failure with slot 2 failed, 20 days before.
        // Registration goes on without any question, and the flags become "x.xxxxxxxxxx".
        insertTest("S", "Pass", 400);
        insertTest("K", "Fail", 20, "PFPPPPPPPPPP");
        // Closed here, so the New path has to open the cursor itself.
        dmDriver->TestFile->close();
        FormMode = "Edit";  // "&New Test" opens the cursor and sets the mode itself
        runDetails("New", [&](TestDetailsForm* form) {
            QCOMPARE(FormMode, QString("New"));
            QCOMPARE(form->windowTitle(), QString("Test Details Form"));
            QCOMPARE(form->rowTable()->state(), db::TableState::Insert);  // the form's own row
            // The test date box starts at today's date.
            QCOMPARE(text(form, "DBEdit5"), QString("15/06/2024"));
            QVERIFY(!form->btnDelete->isVisible());
            QVERIFY(form->btnUpdate->isVisible() && form->btnUpdate->isEnabled());
            QCOMPARE(form->btnUpdate->text(), QString("Start Test"));
            // Read out as it is captioned in this mode.
            QCOMPARE(QAccessible::queryAccessibleInterface(form->btnUpdate)->text(QAccessible::Name),
                     QString("Start Test"));
            QVERIFY(form->btnCancel->isVisible());
            QVERIFY(form->DBRadioGroup1->isEnabled());
            QCOMPARE(form->DobHint->text(), QString("(dd/mm/yy)"));
            enterDetails(form, Knowledge, No);
            QCOMPARE(text(form, "DBEdit3"), Applicant);  // typed in capitals
            QCOMPARE(text(form, "DBEdit4"), QString("AB123456C"));
            // The disclaimer handler must be in place before Start Test is pressed.
            acceptDisclaimer();
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
        });
        QVERIFY(log->entries.isEmpty());
        QCOMPARE(testFormOpened, 1);
        QCOMPARE(dvlaAtTestForm, Applicant);
        // Only the two history rows exist while the test form runs.
        QCOMPARE(testsAtTestForm, 2);
        QCOMPARE(flagsAtTestForm, QString("x.xxxxxxxxxx"));
        // The test form did not record the test, so no half row stays behind.
        QCOMPARE(countTests(), 2);
        // Back in Browse state, so the insert the form opened was not left pending.
        QCOMPARE(dmDriver->TestFile->state(), db::TableState::Browse);
    }

    void refusalsKeepTheFormAndTheRow_data()
    {
        // clang-format off
        QTest::addColumn<int>("testType");
        QTest::addColumn<int>("newCourse");
        QTest::addColumn<int>("failedDaysAgo");  // a failed knowledge test; -1 for none
        QTest::addColumn<QString>("suitabilityPassword");  // typed into the override form; "" when none opens
        QTest::addColumn<QString>("message");
        // The course group is left unchosen.
        QTest::newRow("entries missing") << Knowledge << -1 << -1 << "" << Eligibility::EntriesMissing;
        // No history, so a knowledge test needs the suitability override, and "WRONG" is refused.
        QTest::newRow("wrong suitability override") << Knowledge << No << -1 << "WRONG" << Eligibility::PasswordNeeded;
        // "SUIT5" passes the suitability question, which overrideForms accepts case-insensitively
        // with the installed password. The 13-day failure then refuses the test.
        QTest::newRow("13 days after a failure") << Knowledge << No << 13 << "SUIT5" << Eligibility::Within14Days;
        // A new course 29 days after a failure is refused.
        QTest::newRow("new course within 30 days") << Knowledge << Yes << 29 << "SUIT5" << Eligibility::Within30Days;
        // clang-format on
    }
    void refusalsKeepTheFormAndTheRow()
    {
        QFETCH(int, testType);
        QFETCH(int, newCourse);
        QFETCH(int, failedDaysAgo);
        QFETCH(QString, suitabilityPassword);
        QFETCH(QString, message);
        if (failedDaysAgo >= 0) insertTest("K", "Fail", failedDaysAgo, "FFFFFFFFFFFF");
        runDetails("New", [&](TestDetailsForm* form) {
            enterDetails(form, testType, newCourse);
            // A handler is registered only when a password form should open. For missing entries
            // none opens.
            if (!suitabilityPassword.isEmpty())
                whenModal("TGetSuitabilityOverridePasswordForm", [&](QWidget* w) {
                    auto* o = qobject_cast<OverridePasswordForm*>(w);
                    typeText(o->Edit1, suitabilityPassword);
                    QTest::mouseClick(o->BitBtn1, Qt::LeftButton);
                });
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            // Each refusal shows its reason as an error and leaves the typed entries and the
            // pending row as they were.
            QCOMPARE(log->lastText(), message);
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
            QVERIFY(form->isVisible());
            QCOMPARE(form->rowTable()->state(), db::TableState::Insert);  // the form's own row
            QCOMPARE(text(form, "DBEdit1"), QString("Smith"));
            QCOMPARE(form->rowTable()->fieldByName("DVLA_NO")->asString(), Applicant);
            // A refusal never reaches the disclaimer.
            QVERIFY(!DisclaimerForm::existing());
            form->close();
        });
        QCOMPARE(testFormOpened, 0);
        // Only the inserted history row is left, if there was one.
        QCOMPARE(countTests(), failedDaysAgo >= 0 ? 1 : 0);
    }

    // A screen reader chooses a radio item by its toggle action, without a
    // click: the choice is stored as a click stores it.
    void choiceThroughAssistiveToolIsStored()
    {
        runDetails("New", [&](TestDetailsForm* form) {
            enterDetails(form, -1, -1);
            // Both choices are made only through the assistive tool, without a mouse click.
            toggleByAssistiveTool(form->DBRadioGroup1->button(Suitability));
            toggleByAssistiveTool(form->DBRadioGroup2->button(Yes));
            QVERIFY(form->DBRadioGroup1->button(Suitability)->isChecked());
            acceptDisclaimer();
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
        });
        // On failure the messages are printed, joined by '|'.
        QVERIFY2(log->entries.isEmpty(), qPrintable(log->texts().join('|')));
        QCOMPARE(testFormOpened, 1);
        // Item 0 of each group is stored as "S" and "Y".
        QCOMPARE(typeAtTestForm, QString("S"));
        QCOMPARE(courseAtTestForm, QString("Y"));
    }

    // The forename box holds 25 characters: an emoji (two UTF-16 units) as
    // the 25th is kept whole, one past the limit is left out whole, and the
    // row takes the text as typed.
    void aCharacterAtTheLengthLimitIsKeptOrLeftOutWhole()
    {
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        runDetails("New", [&](TestDetailsForm* form) {
            auto* forename = child<ui::DBEdit>(form, "DBEdit2");
            // 24 letters and the emoji make 25 characters in 26 UTF-16 units, and the box keeps
            // all of them.
            typeText(forename, QString(24, 'A') + face);
            QCOMPARE(forename->text(), QString(24, 'A') + face);
            // The box is full, so nothing more is taken in, not even the letter after the emoji.
            typeText(forename, face + "B");
            QCOMPARE(forename->text(), QString(24, 'A') + face);
            forename->selectAll();
            // 26 characters: the 26th, the emoji, is dropped whole rather than split.
            typeText(forename, QString(25, 'C') + face);
            QCOMPARE(forename->text(), QString(25, 'C'));
            forename->selectAll();
            typeText(forename, QString(24, 'D') + face);
            child<ui::DBEdit>(form, "DBEdit1")->setFocus();  // leaving the box puts the value in the row
            // The row receives all 25 characters, with the emoji intact.
            QCOMPARE(form->rowTable()->fieldByName("FORENAME")->asString(), QString(24, 'D') + face);
        });
    }

    void invalidDateIsRefusedAndKept_data()
    {
        // clang-format off
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // 31 February in the date of birth box, and day 32 of month 13 in the test date box.
        QTest::newRow("date of birth") << "DBEdit17" << "31/02/99";
        QTest::newRow("test date") << "DBEdit5" << "32/13/2024";
        // clang-format on
    }
    void invalidDateIsRefusedAndKept()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        runDetails("New", [&](TestDetailsForm* form) {
            enterDetails(form, Suitability, No);
            auto* edit = child<ui::DBEdit>(form, box);
            edit->selectAll();
            typeText(edit, typed);
            // Leaving the box happens before the log is cleared, so the message checked comes from
            // the press.
            form->btnUpdate->setFocus();
            log->clear();
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            QVERIFY(!log->entries.isEmpty());
            // The message quotes the typed text.
            QVERIFY2(log->lastText().contains("'" + typed + "'"), qPrintable(log->lastText()));
            QVERIFY(log->lastText().contains("not a valid date"));
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
            QVERIFY(form->isVisible());
            QVERIFY(!DisclaimerForm::existing());
            // The bad text stays in the box for correcting.
            QCOMPARE(edit->text(), typed);
            QCOMPARE(text(form, "DBEdit1"), QString("Smith"));
            QCOMPARE(form->rowTable()->state(), db::TableState::Insert);  // the form's own row

            // Corrected, the same press goes on.
            edit->selectAll();
            // After correction, pressing the same button registers the test.
            typeText(edit, "01/01/2024");
            acceptDisclaimer();
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
        });
        QCOMPARE(testFormOpened, 1);
    }

    void dateOfBirthCenturyOnLeavingTheBox_data()
    {
        // clang-format off
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("stored");
        // The stored DOB is the date of the corrected text.
        QTest::newRow("05 is 2005") << "01/01/05" << "01/01/2005" << QDate(2005, 1, 1);
        QTest::newRow("30 is after today: 1930") << "01/01/30" << "01/01/1930" << QDate(1930, 1, 1);
        QTest::newRow("75 stays 1975") << "01/01/75" << "01/01/1975" << QDate(1975, 1, 1);
        QTest::newRow("2000 stays") << "29/02/2000" << "29/02/2000" << QDate(2000, 2, 29);
        // clang-format on
    }
    void dateOfBirthCenturyOnLeavingTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QDate, stored);
        runDetails("New", [&](TestDetailsForm* form) {
            // The window must be active, or the key presses would not reach it.
            QVERIFY(QTest::qWaitForWindowActive(form));
            typeText(form->DBEdit17, typed);
            // Tab leaves the date box and moves on to the NI number box, which is where the
            // century is corrected.
            QTest::keyClick(form->DBEdit17, Qt::Key_Tab);
            QCOMPARE(form->focusWidget(), static_cast<QWidget*>(form->DBEdit4));
            QCOMPARE(form->DBEdit17->text(), shown);
            QCOMPARE(form->rowTable()->fieldByName("DOB")->asDate(), stored);
            // Cancel closes the form without storing the row.
            form->btnCancel->click();
        });
    }

    void cancelOnTheDisclaimerKeepsTheDetails()
    {
        runDetails("New", [&](TestDetailsForm* form) {
            enterDetails(form, Suitability, Yes);
            int disclaimerHeight = 0;
            whenModal("TTestDisclaimerForm", [&](QWidget* w) {
                auto* d = qobject_cast<DisclaimerForm*>(w);
                disclaimerHeight = d->height();
                // Read out as the form opens: the disclaimer of the test type.
                QCOMPARE(QAccessible::queryAccessibleInterface(d)->text(QAccessible::Description),
                         d->Memo1->toPlainText());
                QTest::mouseClick(d->CheckBox1, Qt::LeftButton);
                // Ticked and then cancelled, so the test does not start.
                QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
            });
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            flushDeletions();
            // Sized for the one text it shows: it fits a screen 768 pixels high.
            QVERIFY2(disclaimerHeight > 0 && disclaimerHeight < 600, qPrintable(QString::number(disclaimerHeight)));
            QVERIFY(form->isVisible());
            QCOMPARE(testFormOpened, 0);
            // The cancelled disclaimer leaves no result on the road's test.
            QCOMPARE(road->test().DisclaimerResult, QString());
            QCOMPARE(form->rowTable()->state(), db::TableState::Insert);  // the form's own row
            QCOMPARE(text(form, "DBEdit2"), QString("John"));
            QCOMPARE(form->rowTable()->fieldByName("TEST_TYPE")->asString(), QString("S"));
            // Both radio choices survive the cancelled disclaimer.
            QCOMPARE(form->DBRadioGroup2->itemIndex(), Yes);

            // A failure recorded meanwhile is seen by the next press: every check runs again.
            insertTest("S", "Fail", 3, "FFFF");
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            QCOMPARE(log->lastText(), Eligibility::Within14Days);
            // Removing the failure lets the following press go through to the test form.
            inst->sql("DELETE FROM Tests");
            acceptDisclaimer();
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
        });
        QCOMPARE(testFormOpened, 1);
        // The accepted disclaimer's result reaches the test.
        QCOMPARE(road->test().DisclaimerResult, QString("OK"));
    }

    void newTestClosedWithoutARow_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("window frame") << "frame";
        // clang-format on
    }
    void newTestClosedWithoutARow()
    {
        QFETCH(QString, how);
        // Two rounds: the second registration must not meet a row left by the first.
        for (int round = 0; round < 2; ++round) {  // a second registration finds no stale row either
            runDetails("New", [&](TestDetailsForm* form) {
                enterDetails(form, Knowledge, No);
                if (how == "cancel")
                    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
                else if (how == "esc")
                    QTest::keyClick(form->DBEdit1, Qt::Key_Escape);
                else
                    form->close();
                // Each way of closing shuts the form.
                QVERIFY(!form->isVisible());
            });
            // No row is stored, and the cursor is back in Browse.
            QCOMPARE(countTests(), 0);
            QCOMPARE(dmDriver->TestFile->state(), db::TableState::Browse);
        }
        QVERIFY(log->entries.isEmpty());
    }

    void keyboardOrder()
    {
        runDetails("New", [&](TestDetailsForm* form) {
            QStringList order;
            // Walks the focus chain from DBEdit1 until it comes back to it.
            QWidget* w = form->DBEdit1;
            do {
                // A radio group's items keep their places; Tab stops at one of them.
                if ((w->focusPolicy() & Qt::TabFocus) || qobject_cast<QRadioButton*>(w)) {
                    QString name = w->objectName();
                    // Radio items are named by their captions.
                    if (auto* radio = qobject_cast<QRadioButton*>(w)) name = radio->text();
                    order << name;
                }
                w = w->nextInFocusChain();
            } while (w != form->DBEdit1);
            // Hidden "Delete" is passed over by Tab, but keeps its place; the
            // adjustments and their words come after the described order.
            QCOMPARE(order, (QStringList{"DBEdit1", "DBEdit2", "DBEdit17", "DBEdit4", "DBEdit3", "DBEdit5",
                                         "Suitability", "Knowledge", "btnDelete", "btnUpdate", "btnCancel", "Yes", "No",
                                         "btnAdjustments", "lblAdjustments"}));
        });
    }

    void editUpdatesAfterTheFirstChange()
    {
        insertTest("K", "Pass", 10);
        // The cursor is put on the only row, so Edit opens that test.
        dmDriver->TestFile->first();
        runDetails("Edit", [&](TestDetailsForm* form) {
            QCOMPARE(dmDriver->TestFile->state(), db::TableState::Browse);
            QVERIFY(!form->btnDelete->isVisible());
            QVERIFY(form->btnUpdate->isVisible());
            // Update stays disabled until an entry changes.
            QVERIFY(!form->btnUpdate->isEnabled());
            QCOMPARE(form->btnUpdate->text(), QString("Update"));
            QCOMPARE(QAccessible::queryAccessibleInterface(form->btnUpdate)->text(QAccessible::Name), QString("Update"));
            // The test type cannot be changed when editing.
            QVERIFY(!form->DBRadioGroup1->isEnabled());
            // The stored value is shown as stored, in capitals.
            QCOMPARE(text(form, "DBEdit1"), QString("SMITH"));
            // The typed text is appended to "JOHN" and kept in lowercase, which gives "JOHNny".
            typeText(form->DBEdit2, "ny");
            QVERIFY(form->btnUpdate->isEnabled());
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            QVERIFY(!form->isVisible());
        });
        QSqlQuery q = inst->sql("SELECT FORENAME, TEST_TYPE FROM Tests");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("JOHNny"));
        QCOMPARE(q.value(1).toString(), QString("K"));
        QCOMPARE(countTests(), 1);
        QVERIFY(log->entries.isEmpty());
    }

    void editRefusesABadDateAndCancelKeepsTheRecord()
    {
        insertTest("K", "Pass", 10);
        dmDriver->TestFile->first();
        runDetails("Edit", [&](TestDetailsForm* form) {
            form->DBEdit5->selectAll();
            // September has 30 days, so 31/09 is not a valid date.
            typeText(form->DBEdit5, "31/09/2024");
            QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            QVERIFY(log->lastText().contains("'31/09/2024'"));
            QVERIFY(form->isVisible());
            QCOMPARE(form->DBEdit5->text(), QString("31/09/2024"));
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
        QSqlQuery q = inst->sql("SELECT TEST_DATE FROM Tests");
        QVERIFY(q.next());
        // Cancel keeps the stored date of ten days before, 2024-06-05.
        QCOMPARE(q.value(0).toString(), Today.addDays(-10).toString(Qt::ISODate));
        QCOMPARE(dmDriver->TestFile->state(), db::TableState::Browse);
    }

    void deleteAsksNothing()
    {
        insertTest("S", "Fail", 100);
        insertTest("K", "Pass", 10);
        // Making the suitability row ADAMS puts it first in name order, ahead of SMITH.
        inst->sql("UPDATE Tests SET SURNAME = 'ADAMS' WHERE TEST_TYPE = 'S'");
        dmDriver->TestFile->first();  // ADAMS, in "Names" order
        runDetails("Delete", [&](TestDetailsForm* form) {
            QVERIFY(form->btnDelete->isVisible());
            QVERIFY(!form->btnUpdate->isVisible());
            QVERIFY(form->btnCancel->isVisible());
            QCOMPARE(text(form, "DBEdit1"), QString("ADAMS"));
            // One click deletes the row without a confirmation, and no message is logged.
            QTest::mouseClick(form->btnDelete, Qt::LeftButton);
        });
        QVERIFY(log->entries.isEmpty());
        QSqlQuery q = inst->sql("SELECT SURNAME FROM Tests");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("SMITH"));
        QVERIFY(!q.next());
    }

    // ---- the override password forms --------------------------------------

    void overrideForms_data()
    {
        // clang-format off
        QTest::addColumn<bool>("fourth");
        // "default" keeps the installation's verifier. Any other value, the empty string included,
        // stores a verifier made from that text.
        QTest::addColumn<QString>("stored");  // "default": the installation's password
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("press");   // ok, cancel, esc, frame
        QTest::addColumn<bool>("accepted");
        QTest::newRow("fourth: right") << true << "default" << "FOURTH4" << "ok" << true;
        // Lowercase typing matches the installed fourth-test password.
        QTest::newRow("fourth: typed in small letters") << true << "default" << "fourth4" << "ok" << true;
        QTest::newRow("fourth: wrong") << true << "default" << "FOURTH" << "ok" << false;
        // Each form checks only its own column.
        QTest::newRow("fourth: the other form's password") << true << "default" << "SUIT5" << "ok" << false;
        // A right password followed by Cancel, Esc or the frame is still not accepted.
        QTest::newRow("fourth: right, then Cancel") << true << "default" << "FOURTH4" << "cancel" << false;
        QTest::newRow("fourth: right, then Esc") << true << "default" << "FOURTH4" << "esc" << false;
        QTest::newRow("fourth: right, then the frame") << true << "default" << "FOURTH4" << "frame" << false;
        QTest::newRow("suitability: right") << false << "default" << "suit5" << "ok" << true;
        QTest::newRow("suitability: wrong") << false << "default" << "FOURTH4" << "ok" << false;
        // A verifier made from mixed-case text is not matched, even by the same text typed.
        QTest::newRow("stored with small letters never matches") << false << "Suit5" << "Suit5" << "ok" << false;
        // An empty stored password with an empty entry is accepted.
        QTest::newRow("empty stored, empty entry") << true << "" << "" << "ok" << true;
        QTest::newRow("empty stored, an entry") << false << "" << "X" << "ok" << false;
        QTest::newRow("empty entry, stored password") << false << "default" << "" << "ok" << false;
        // clang-format on
    }
    void overrideForms()
    {
        QFETCH(bool, fourth);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, press);
        QFETCH(bool, accepted);
        // Stored as another workstation would store it: the gate reads it at the moment it checks.
        const QString column = fourth ? "P_WORD_4" : "P_WORD_SU";
        QSqlQuery before = inst->sql("SELECT " + column + " FROM K_Config");
        QVERIFY(before.next());
        const QString installed = before.value(0).toString();
        // The scope guard writes the installed value back on any exit, including a failed compare.
        const auto restore = qScopeGuard([&] { inst->sql("UPDATE K_Config SET " + column + " = ?", {installed}); });
        // Written straight into the table, so the form must read it when it checks.
        if (stored != "default") inst->sql("UPDATE K_Config SET " + column + " = ?", {Passwords::makeVerifier(stored)});
        const bool result = askOverride(fourth, [&](OverridePasswordForm* form) {
            // The password box opens empty.
            QCOMPARE(form->Edit1->secret(), QString());
            typeText(form->Edit1, typed);
            if (press == "ok")
                QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
            else if (press == "cancel")
                QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
            else if (press == "esc")
                QTest::keyClick(form->Edit1, Qt::Key_Escape);
            else
                form->close();
        });
        QCOMPARE(result, accepted);
        // Neither password form remains after the call.
        QVERIFY(!OverridePasswordForm::existing(OverridePasswordForm::Kind::FourthTest) &&
                !OverridePasswordForm::existing(OverridePasswordForm::Kind::Suitability));
    }

    void overrideFormBuild_data()
    {
        // clang-format off
        QTest::addColumn<bool>("fourth");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fourth test") << true << "Get Override Password Form"
                                     << QStringList{"3 Tests already taken...", "Enter the password to allow an extra test,",
                                                    "or Cancel to abort"};
        QTest::newRow("suitability") << false << "Get Suitability Override Password Form"
                                     << QStringList{"No Suitability Test Pass found...", "Enter the password to continue,",
                                                    "or Cancel to abort"};
        // clang-format on
    }
    void overrideFormBuild()
    {
        QFETCH(bool, fourth);
        QFETCH(QString, caption);
        QFETCH(QStringList, lines);
        const bool result = askOverride(fourth, [&](OverridePasswordForm* form) {
            QCOMPARE(form->windowTitle(), caption);
            QStringList shown;
            for (const QString& name : {"Label1", "Label2", "Label3"}) shown << child<QLabel>(form, name)->text();
            QCOMPARE(shown, lines);
            // Read out with the caption as the form opens.
            QCOMPARE(QAccessible::queryAccessibleInterface(form)->text(QAccessible::Description), lines.join(' '));
            QVERIFY(child<QLabel>(form, "Label1")->font().bold());
            QVERIFY(!child<QLabel>(form, "Label2")->font().bold());
            QCOMPARE(form->Edit1->echoMode(), QLineEdit::Password);
            // The box keeps at most 10 characters, so the eleventh letter is dropped.
            typeText(form->Edit1, "ABCDEFGHIJK");  // at most 10 characters
            QCOMPARE(form->Edit1->secret(), QString("ABCDEFGHIJ"));
            form->Edit1->clear();
            QCOMPARE(form->BitBtn1->text(), QString("OK"));
            // Enter does not press OK, even with the right password typed.
            typeText(form->Edit1, fourth ? TestPasswords::Fourth : TestPasswords::Suitability);
            // Return leaves the form open, and only the OK click accepts it.
            QTest::keyClick(form->Edit1, Qt::Key_Return);
            QVERIFY(form->isVisible());
            QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        });
        QVERIFY(result);
    }

    // ---- the disclaimer -----------------------------------------------------

    void disclaimerText_data()
    {
        // clang-format off
        QTest::addColumn<QString>("testType");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("suitability") << "S" << SuitabilityText;
        QTest::newRow("knowledge") << "K" << KnowledgeText;
        // An empty type gets the knowledge text.
        QTest::newRow("anything else is a knowledge test") << "" << KnowledgeText;
        // clang-format on
    }
    void disclaimerText()
    {
        QFETCH(QString, testType);
        QFETCH(QStringList, lines);
        // A value that matches neither expected result, set before the call.
        QString result = "not shown";
        whenModal("TTestDisclaimerForm", [&](QWidget* w) {
            auto* form = qobject_cast<DisclaimerForm*>(w);
            QCOMPARE(form->windowTitle(), QString("Disclaimer Form"));
            // Memo1 holds the suitability text and Memo2 the knowledge text. Only the one for the
            // type is visible.
            QPlainTextEdit* shown = testType == "S" ? form->Memo1 : form->Memo2;
            QPlainTextEdit* hidden = testType == "S" ? form->Memo2 : form->Memo1;
            QVERIFY(shown->isVisible());
            QVERIFY(!hidden->isVisible());
            QCOMPARE(shown->toPlainText().split('\n'), lines);
            // The memo is not read-only.
            QVERIFY(!shown->isReadOnly());
            QCOMPARE(form->CheckBox1->text(),
                     QString("I understand the above disclaimer and wish to continue with my test"));
            // Right-to-left layout puts the box after its caption.
            QCOMPARE(form->CheckBox1->layoutDirection(), Qt::RightToLeft);
            QVERIFY(!form->CheckBox1->isChecked());
            QCOMPARE(form->Button1->text(), QString("Start Test"));

            // Without the tick the form stays, and nothing is accepted.
            QTest::mouseClick(form->Button1, Qt::LeftButton);
            QCOMPARE(log->lastText(), QString("You must tick the acknowledgement box..."));
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
            QVERIFY(form->isVisible());
            QCOMPARE(form->DisclaimerResult, QString());
            QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        });
        // Accepting returns "OK".
        result = ShowTestDisclaimer(nullptr, testType);
        flushDeletions();
        QCOMPARE(result, QString("OK"));
        QVERIFY(!DisclaimerForm::existing());
    }

    void disclaimerTickedButNotAccepted_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("window frame") << "frame";
        // clang-format on
    }
    void disclaimerTickedButNotAccepted()
    {
        QFETCH(QString, how);
        QString result = "not shown";
        // Two rounds show that the box is unticked again at each opening, although the first round
        // ticked it.
        for (int round = 0; round < 2; ++round) {
            whenModal("TTestDisclaimerForm", [&](QWidget* w) {
                auto* form = qobject_cast<DisclaimerForm*>(w);
                QVERIFY(!form->CheckBox1->isChecked());  // unticked at every opening
                QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
                QVERIFY(form->CheckBox1->isChecked());
                if (how == "cancel")
                    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
                else if (how == "esc")
                    QTest::keyClick(form->CheckBox1, Qt::Key_Escape);
                else
                    form->close();
            });
            result = ShowTestDisclaimer(nullptr, "K");
            flushDeletions();
            // A ticked box closed any other way returns an empty string.
            QCOMPARE(result, QString());
            QVERIFY(!DisclaimerForm::existing());
        }
    }
};

CORVANE_TEST_MAIN(TestRegistrationForms)
#include "tst_registration_forms.moc"
