// Reasonable adjustments: chosen behind the access password, stored with the
// test in its transaction and only with it, applied on the test screen (the
// extra time with its reminder, larger text within the screen, the
// applicant's colours, the questions read aloud), tried in the demo, shown in
// Amend and printed on the score summary in words only.
// CTest labels: backend
#include "admin/ConfigurationForm.h"
#include "data/Adjustments.h"
#include "delivery/DemoTestForm.h"
#include "delivery/TestStore.h"
#include "platform/report/ReportDevice.h"
#include "platform/ui/Announcer.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/PasswordEdit.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/Speech.h"
#include "registration/AdjustmentsForm.h"
#include "registration/OverridePasswordForm.h"
#include "registration/TestDetailsForm.h"
#include "reports/ScoreSummary.h"
#include "tests/delivery/TestFormFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <stdexcept>

using namespace FormFixture;

namespace {

// A speech engine that writes down what it is asked to say.
struct SpeechScript {
    bool ready = true;
    QStringList said;
    bool speaking = false;
    class FakeSpeech* engine = nullptr;  // the last one made
};

class FakeSpeech : public ui::SpeechEngine {
public:
    explicit FakeSpeech(std::shared_ptr<SpeechScript> script) : m_script(std::move(script)) { m_script->engine = this; }
    ~FakeSpeech() override
    {
        if (m_script->engine == this) m_script->engine = nullptr;
    }
    bool ready() const override { return m_script->ready; }
    QString problem() const override { return m_script->ready ? QString() : QString("No audio device available"); }
    void say(const QString& text) override
    {
        m_script->said << text;
        m_script->speaking = true;
        emit speakingChanged(true);
    }
    void stop() override
    {
        m_script->speaking = false;
        emit speakingChanged(false);
    }
    bool speaking() const override { return m_script->speaking; }
    void breakDown() { emit failed("the sound device went away"); }

private:
    std::shared_ptr<SpeechScript> m_script;
};

Adjustments extraTime(int percent, int minutes = 0)
{
    Adjustments a;
    a.extraPercent = percent;
    a.extraMinutes = minutes;
    return a;
}

QString spokenAnnouncement(QWidget* window)
{
    QLabel* said = ui::Announcer::lastAnnouncement(window);
    return said ? said->text() : QString();
}

// Every visible control lies inside its parent, and the form inside the screen.
void verifyEverythingInside(QWidget* form, const QSize& screen)
{
    QVERIFY2(form->width() <= screen.width() && form->height() <= screen.height() - 40,
             qPrintable(QString("%1x%2").arg(form->width()).arg(form->height())));
    QWidget* notification = ui::Announcer::lastAnnouncement(form);  // for screen readers, outside the visible area
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(form) || control->isWindow() || control == notification) continue;
        QWidget* parent = control->parentWidget();
        if (qobject_cast<QAbstractScrollArea*>(parent) || qobject_cast<QAbstractScrollArea*>(parent->parentWidget()))
            continue;  // a text box's own viewport and scroll bars
        QVERIFY2(QRect(QPoint(0, 0), parent->size()).contains(control->geometry()),
                 qPrintable(control->objectName() + " outside " + parent->objectName()));
    }
}

}  // namespace

class TestAdjustments : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<MessageLog> log;
    std::unique_ptr<report::RecordingDevice> device;
    std::shared_ptr<SpeechScript> speech;

    // A twenty-minute paper of 3 Signage and 2 Highway Code questions, the reminder at 5 minutes.
    void configureTwentyMinutes() { inst->sql("UPDATE K_Config SET K_1_TIME = 10, K_2_TIME = 10, REM_MINS = 5"); }

    QStringList adjustmentRows()
    {
        QStringList rows;
        QSqlQuery q = inst->sql(
            "SELECT TEST_NO, EXTRA_PCT, EXTRA_MINS, TEXT_PCT, F_COLOUR, B_COLOUR, READ_ALOUD, REASON FROM Test_Adjust");
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < 8; ++i) values << q.value(i).toString();
            rows << values.join('|');
        }
        return rows;
    }

    // Answers the access password and then works on the adjustments form.
    void onAdjustmentsForm(ModalScope& modals, const QString& password,
                           const std::function<void(AdjustmentsForm*)>& action)
    {
        modals.when("TGetAdjustmentsPasswordForm", [&modals, password, action](QWidget* w) {
            auto* gate = qobject_cast<OverridePasswordForm*>(w);
            gate->Edit1->setSecret(password);
            if (password == TestPasswords::Access)
                modals.when("TAdjustmentsForm", [action](QWidget* f) { action(qobject_cast<AdjustmentsForm*>(f)); });
            QTest::mouseClick(gate->BitBtn1, Qt::LeftButton);
        });
    }

private slots:
    void initTestCase()
    {
        inst = installWithSmallBank();
    }
    void init()
    {
        startWithOnePendingTest(*inst);
        inst->sql("DELETE FROM Test_Adjust");
        inst->sql("DELETE FROM Read_Aloud");
        log = std::make_unique<MessageLog>();
        device = std::make_unique<report::RecordingDevice>();
        speech = std::make_shared<SpeechScript>();
        ui::Speech::setFactory([script = speech] { return std::make_unique<FakeSpeech>(script); });
        ui::ScreenArea::setForTests(QSize(1920, 1080));
    }
    void cleanup()
    {
        SetRecordingHook({});
        ui::Speech::setFactory({});
        ui::ScreenArea::setForTests(std::nullopt);
        flushDeletions();
        QVERIFY(!TestForm::existing());
        device.reset();
        log.reset();
    }
    void cleanupTestCase()
    {
        Clock::useSystemClock();
        ui::RandomSource::useClock();
        inst.reset();
    }

    // A twenty-minute paper with extra time runs longer, and its reminder
    // comes the same share of the time before the end (a quarter here); at
    // 0:00 the test is marked and recorded with its adjustments.
    void extraTimeRunsLongerAndRemindsAtTheSameShare_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("reminderSeconds");  // left when the reminder comes
        QTest::newRow("none") << 0 << 0 << "20:00" << 300;
        QTest::newRow("25 %") << 25 << 0 << "25:00" << 375;
        QTest::newRow("50 %") << 50 << 0 << "30:00" << 450;
        QTest::newRow("100 %") << 100 << 0 << "40:00" << 600;
        QTest::newRow("15 minutes") << 0 << 15 << "35:00" << 525;
    }
    void extraTimeRunsLongerAndRemindsAtTheSameShare()
    {
        QFETCH(int, percent);
        QFETCH(int, minutes);
        QFETCH(QString, start);
        QFETCH(int, reminderSeconds);
        configureTwentyMinutes();
        Pending.details.adjustments = extraTime(percent, minutes);
        const int total = QTime::fromString(start, "mm:ss").minute() * 60;
        bool marked = false;
        QVERIFY(takeTest([&](TestForm* form) {
            QCOMPARE(form->Label1->text(), "Time Left = " + start);
            secondsPass(form, total - reminderSeconds - 1);
            QVERIFY(!form->Flashing);
            secondsPass(form, 1);
            QVERIFY(form->Flashing);
            QCOMPARE(labelColour(form->Label1).red(), 192);
            secondsPass(form, reminderSeconds - 1);
            QVERIFY(!form->recorded());
            secondsPass(form, 1);
            marked = form->recorded();
        }));
        QVERIFY(marked);
        QCOMPARE(count(*inst, "Tests"), 1);
        QCOMPARE(count(*inst, "Test_Adjust"), percent + minutes > 0 ? 1 : 0);
    }

    // The row of adjustments is written in the test's transaction: with the
    // test, under its number; not when the recording fails; none for a test
    // without adjustments.
    void theAdjustmentsRowIsWrittenWithTheTestAndNotWithoutIt()
    {
        const TestSettings settings = TestSettings::read(*dmDriver->KnowledgeConfigFile, "K");
        const QuestionDraw::DrawnPaper drawn = DrawPaperFromBank(*dmDriver, settings.plan("K", SlotFlags{}));
        QVERIFY(drawn.go());
        const Marking::Marks marks = Marking::mark(drawn.paper, SlotFlags{});
        NewTest test = Pending.details;
        test.adjustments.extraPercent = 50;
        test.adjustments.textPercent = 125;
        test.adjustments.textColour = 17;  // Yellow
        test.adjustments.backColour = 1;   // on Black
        test.adjustments.readAloud = true;
        test.adjustments.reason = QString::fromUtf8("Dyslexia – assessed 2023");

        SetRecordingHook([](RecordingMoment reached) {
            if (reached == RecordingMoment::BeforeCommit) throw std::runtime_error("the disk is full");
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RecordTest(*dmDriver, test, marks));
        QCOMPARE(count(*inst, "Tests"), 0);
        QCOMPARE(adjustmentRows(), QStringList());

        SetRecordingHook({});
        const int number = RecordTest(*dmDriver, test, marks);
        QCOMPARE(adjustmentRows(),
                 QStringList{QString::number(number) + QString::fromUtf8("|50|0|125|17|1|Y|Dyslexia – assessed 2023")});
        QCOMPARE(AdjustmentStore::read(dmDriver->CalveringDatabase, number), test.adjustments);

        const int plain = RecordTest(*dmDriver, Pending.details, marks);
        QCOMPARE(count(*inst, "Tests"), 2);
        QCOMPARE(adjustmentRows().size(), 1);
        QVERIFY(!AdjustmentStore::read(dmDriver->CalveringDatabase, plain).any());
    }

    // The button asks the access password; the adjustments chosen show under
    // it in words and travel with the new test; cancelling the registration
    // stores nothing. A wrong password grants nothing.
    void adjustmentsChosenOnTheDetailsFormAndThenCancelledStoreNothing()
    {
        ModalScope modals;
        QString shownAfterWrongPassword, shownAfterChoice;
        Adjustments carried;
        modals.when("TNewKnowledgeTestForm", [&](QWidget* window) {
            auto* details = qobject_cast<TestDetailsForm*>(window);
            QVERIFY(details->btnAdjustments->isVisible());
            onAdjustmentsForm(modals, "WRONG", {});
            QTest::mouseClick(details->btnAdjustments, Qt::LeftButton);
            shownAfterWrongPassword = details->lblAdjustments->text();
            onAdjustmentsForm(modals, TestPasswords::Access, [](AdjustmentsForm* form) {
                chooseItem(form->rgExtraTime, 2);  // 50 %
                chooseItem(form->rgTextSize, 1);   // 125 %
                form->chkReadAloud->click();
                form->edReason->setText("Dyslexia");
                QTest::mouseClick(form->btnOK, Qt::LeftButton);
            });
            QTest::mouseClick(details->btnAdjustments, Qt::LeftButton);
            shownAfterChoice = details->lblAdjustments->text();
            carried = details->adjustments();
            QTest::mouseClick(details->btnCancel, Qt::LeftButton);
        });
        TestRoad road(*dmDriver);
        road.OpenNewTest(nullptr);
        flushDeletions();
        QCOMPARE(log->texts(), QStringList{"Sorry, the Password is needed for this action"});
        QCOMPARE(shownAfterWrongPassword, QString("Adjustments: none"));
        QCOMPARE(shownAfterChoice, QString("Adjustments: 50 % extra time, text at 125 %, questions read aloud"));
        QCOMPARE(carried.reason, QString("Dyslexia"));
        QCOMPARE(count(*inst, "Tests"), 0);
        QCOMPARE(count(*inst, "Test_Adjust"), 0);
    }

    // What the form refuses, with the box to put right; what it accepts.
    void theFormRefusesWhatCannotBeGranted_data()
    {
        QTest::addColumn<QString>("minutes");  // empty: 50 %
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        QTest::newRow("240 minutes") << "240"
                                     << ""
                                     << "";
        QTest::newRow("241 minutes") << "241"
                                     << ""
                                     << "Extra time can be at most 240 minutes.";
        QTest::newRow("no minutes") << "0"
                                    << ""
                                    << "Enter the extra time as a whole number of minutes, from 1 to 240.";
        QTest::newRow("not a number") << "ten"
                                      << ""
                                      << "Enter the extra time as a whole number of minutes, from 1 to 240.";
        QTest::newRow("100 characters") << "" << QString(100, QChar(0x00E9)) << "";
        QTest::newRow("101 characters") << "" << QString(101, 'x') << "The reason can have at most 100 characters.";
    }
    void theFormRefusesWhatCannotBeGranted()
    {
        QFETCH(QString, minutes);
        QFETCH(QString, reason);
        QFETCH(QString, refusal);
        AdjustmentsForm form(Adjustments{});
        form.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack here
        if (minutes.isEmpty()) {
            chooseItem(form.rgExtraTime, 2);
        } else {
            chooseItem(form.rgExtraTime, 4);
            QVERIFY(form.edExtraMinutes->isEnabled());
            form.edExtraMinutes->setText(minutes);
        }
        form.edReason->setText(reason);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        QCOMPARE(log->texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(form.result().any(), refusal.isEmpty());
        if (refusal.isEmpty()) QCOMPARE(form.result().reason, reason);
        // Beyond 100 % cannot be chosen; stored by other means it is refused too.
        QCOMPARE(extraTime(150).refusal(), QString("Extra time can be at most 100 % of the test's time."));
    }

    // Read aloud is refused on the form where no engine can speak, never at the test.
    void readAloudIsRefusedWhereNoEngineExists()
    {
        AdjustmentsForm form(Adjustments{});
        form.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack here
        speech->ready = false;
        form.chkReadAloud->click();
        QVERIFY(!form.chkReadAloud->isChecked());
        QCOMPARE(log->texts(), QStringList{NoSpeechEngineMessage("No audio device available")});
        speech->ready = true;
        form.chkReadAloud->click();
        QVERIFY(form.chkReadAloud->isChecked());
        QCOMPARE(log->texts().size(), 1);
    }

    // The colours chosen show with their contrast ratio, and replace the
    // configured pair on the test form.
    void theApplicantsColoursReplaceTheConfiguredPair()
    {
        AdjustmentsForm form(Adjustments{});
        form.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack here
        QVERIFY(!form.lstTextColour->isEnabled());
        form.chkOwnColours->click();
        form.lstTextColour->setCurrentRow(1);   // Black
        form.lstBackColour->setCurrentRow(17);  // Yellow
        QCOMPARE(form.lblContrast->text(), QString("Contrast ratio: 19.6 to 1"));
        form.lstBackColour->setCurrentRow(10);  // Navy Blue
        QVERIFY(form.lblContrast->text().contains("Below 4.5 to 1"));
        form.lstBackColour->setCurrentRow(17);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        QCOMPARE(form.result().inWords(), QString("selected answer in Black on Yellow"));

        Pending.details.adjustments = form.result();
        bool shown = false;
        takeTest(
            [&](TestForm* form) {
                tick(form, 2);
                QCOMPARE(textColour(form->answerText(2)), ColourTable[1]);
                QCOMPARE(backColour(form->answerText(2)), ColourTable[17]);
            },
            &shown);
        QVERIFY(shown);
    }

    // Larger text scales every control of the form with it, centred, and
    // never past the screen: a small screen limits the scale, and the form
    // says so.
    void largerTextStaysInsideTheFormAndTheScreen_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("shownPercent");
        QTest::newRow("test form, 150 % on a large screen") << false << 150 << QSize(1920, 1080) << 150;
        QTest::newRow("test form, 125 %") << false << 125 << QSize(1920, 1080) << 125;
        QTest::newRow("test form, 150 % on a small screen") << false << 150 << QSize(1366, 768) << 125;
        QTest::newRow("test form, 100 % on a small screen") << false << 100 << QSize(1024, 600) << 100;
        QTest::newRow("demo, 150 %") << true << 150 << QSize(1920, 1080) << 150;
        QTest::newRow("demo, 150 % on a small screen") << true << 150 << QSize(1280, 720) << 125;
    }
    void largerTextStaysInsideTheFormAndTheScreen()
    {
        QFETCH(bool, demo);
        QFETCH(int, percent);
        QFETCH(QSize, screen);
        QFETCH(int, shownPercent);
        ui::ScreenArea::setForTests(screen);
        Adjustments a;
        a.textPercent = percent;
        a.readAloud = true;  // its buttons are controls of the form too
        QCheckBox plainBox;
        const auto check = [&](TestScreen* form) {
            QCOMPARE(qRound(form->scale() * 100), shownPercent);
            QCOMPARE(form->Memo1->font().pixelSize(), qRound((demo ? 16 : 13) * form->scale()));
            QCOMPARE(form->btnFinished->font().pixelSize(), qRound(19 * form->scale()));
            QCOMPARE(form->btnFinished->width(), qRound(201 * form->scale()));
            const auto tickBox = [](QCheckBox* box) {
                return box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
            };
            QCOMPARE(tickBox(form->cbAnswer1), qRound(tickBox(&plainBox) * form->scale()));
            // (At 100 % the form keeps its described size, whatever the screen.)
            if (percent > 100) verifyEverythingInside(form, screen);
            QCOMPARE(form->ScaleNote->isVisible(), shownPercent < percent);
            if (shownPercent < percent)
                QCOMPARE(form->ScaleNote->text(), QString("The text is shown at %1 %: the screen has no room for %2 %.")
                                                      .arg(shownPercent)
                                                      .arg(percent));
        };
        if (demo) {
            bool shown = false;
            runForm<DemoTestForm>(
                "TDemoTestForm", [&](DemoTestForm* form) { check(form); },
                [&] {
                    ShowDemoTest(nullptr, a);
                    return true;
                },
                &shown);
            QVERIFY(shown);
        } else {
            Pending.details.adjustments = a;
            bool shown = false;
            takeTest([&](TestForm* form) { check(form); }, &shown);
            QVERIFY(shown);
        }
    }

    // F5 and the button read the question, then each answer with its number;
    // a category switched off is not read; a failing engine leaves the test
    // going on, the button saying speech is unavailable.
    void readAloudSkipsACategorySwitchedOffAndSurvivesAFailingEngine()
    {
        AdjustmentStore::setReadAloudAllowed(dmDriver->CalveringDatabase, 'F', false);  // Highway Code
        Pending.details.adjustments.readAloud = true;
        QVERIFY(takeTest([&](TestForm* form) {
            QVERIFY(form->btnReadAloud->isVisible());
            QCOMPARE(form->btnReadAloud->text(), QString("Read aloud (F5)"));
            const PaperQuestion& first = form->paper().question(1);
            QTest::keyClick(form->Memo1, Qt::Key_F5);
            QCOMPARE(speech->said, QStringList{QString("Question 1 of 5. %1. Answer 1: %2. Answer 2: %3. Answer 3: "
                                                       "%4. Answer 4: %5.")
                                                   .arg(first.QuestionText, first.AnswerText[1], first.AnswerText[2],
                                                        first.AnswerText[3], first.AnswerText[4])});
            QVERIFY(form->btnStopReading->isEnabled());
            QTest::mouseClick(form->btnStopReading, Qt::LeftButton);
            QVERIFY(!speech->speaking);
            QVERIFY(!form->btnStopReading->isEnabled());

            for (int i = 1; i <= 3; ++i) QTest::mouseClick(form->btnNext, Qt::LeftButton);  // a Highway Code question
            QVERIFY(form->Memo1->toPlainText().contains("F question"));
            QVERIFY(!form->btnReadAloud->isEnabled());
            QCOMPARE(form->btnReadAloud->text(), QString("Not read aloud"));
            QTest::keyClick(form->Memo1, Qt::Key_F5);
            QCOMPARE(speech->said.size(), 1);
            QCOMPARE(spokenAnnouncement(form), QString("This question is not read aloud: it tests reading itself."));

            QTest::mouseClick(form->btnPrevious, Qt::LeftButton);  // Signage again
            QVERIFY(form->btnReadAloud->isEnabled());
            QTest::mouseClick(form->btnReadAloud, Qt::LeftButton);
            QCOMPARE(speech->said.size(), 2);
            speech->engine->breakDown();
            QCOMPARE(form->btnReadAloud->text(), QString("Speech unavailable"));
            QVERIFY(!form->btnReadAloud->isEnabled());
            QCOMPARE(spokenAnnouncement(form), QString("Speech is unavailable. The test goes on without it."));
            QTest::keyClick(form->Memo1, Qt::Key_F5);
            QCOMPARE(speech->said.size(), 2);
            tick(form, correctAt(form, 3));
            finish(form, *log);
        }));
        QCOMPARE(count(*inst, "Tests"), 1);
        QCOMPARE(adjustmentRows().size(), 1);
    }

    // Literacy tests reading itself: off unless switched on; the others on.
    // The configuration form shows the switches and stores a change with OK.
    void theReadAloudSwitchOfEachCategory()
    {
        db::Database& database = dmDriver->CalveringDatabase;
        QVERIFY(!AdjustmentStore::readAloudAllowed(database, 'B'));
        QVERIFY(AdjustmentStore::readAloudAllowed(database, 'A'));
        QVERIFY(AdjustmentStore::readAloudAllowed(database, 'P'));
        for (const bool ok : {false, true}) {
            bool ran = false;
            onNextModal([&](QWidget* window) {
                ran = true;
                auto* form = qobject_cast<ConfigurationForm*>(window);
                QVERIFY(!form->readAloudSwitch('B')->isChecked());
                QVERIFY(form->readAloudSwitch('E')->isChecked());
                QCOMPARE(form->readAloudSwitch('B')->accessibleName(), QString("Literacy - Read aloud"));
                form->readAloudSwitch('B')->click();
                form->readAloudSwitch('E')->click();
                QTest::mouseClick(ok ? form->BitBtn3 : form->BitBtn4, Qt::LeftButton);
            });
            OpenConfiguration(nullptr);
            flushDeletions();
            QVERIFY(ran);
            QCOMPARE(AdjustmentStore::readAloudAllowed(database, 'B'), ok);
            QCOMPARE(AdjustmentStore::readAloudAllowed(database, 'E'), !ok);
        }
        QCOMPARE(count(*inst, "Read_Aloud"), 2);
    }

    // The demo tried from the adjustments runs with them; from the start form without.
    void theDemoHonoursTheAdjustmentsTriedFirst()
    {
        std::optional<Adjustments> tried;
        AdjustmentsForm form(Adjustments{}, [&](const Adjustments& a) { tried = a; });
        form.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack here
        QVERIFY(form.btnTryDemo->isVisibleTo(&form));
        chooseItem(form.rgExtraTime, 2);
        QTest::mouseClick(form.btnTryDemo, Qt::LeftButton);
        QVERIFY(tried);
        QCOMPARE(tried->extraPercent, 50);

        for (const bool adjusted : {true, false}) {
            bool shown = false;
            runForm<DemoTestForm>(
                "TDemoTestForm",
                [&](DemoTestForm* demo) {
                    QCOMPARE(demo->Label1->text(), QString(adjusted ? "Time Left = 3:00" : "Time Left = 2:00"));
                    // The reminder at the same share of the time: halfway.
                    secondsPass(demo, adjusted ? 89 : 59);
                    QVERIFY(!demo->Flashing);
                    secondsPass(demo, 1);
                    QVERIFY(demo->Flashing);
                },
                [&] {
                    if (adjusted)
                        ShowDemoTest(nullptr, *tried);
                    else
                        ShowDemoTest(nullptr);
                    return true;
                },
                &shown);
            QVERIFY(shown);
        }
    }

    // The summary prints one line of adjustments in words when the test had
    // any, never the reason, the same each time it is printed; Amend shows
    // them with the reason.
    void theSummaryAndAmendShowTheAdjustments()
    {
        inst->sql(
            "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT, NEW_COURSE, UNIQUE_NO) "
            "VALUES ('Brown', 'Ann', 'BROWN801234AB9CD', 'K', '2024-06-15', 'Pass', 'N', 41), "
            "('Green', 'Bob', 'GREEN801234AB9CD', 'S', '2024-06-15', 'Fail', 'N', 42)");
        Adjustments a = extraTime(25);
        a.readAloud = true;
        a.reason = "Low vision";
        AdjustmentStore::write(dmDriver->CalveringDatabase, 41, a);
        db::Table& tests = *dmDriver->TestFile;
        tests.open();
        const auto printedFor = [&](const QString& surname) {
            tests.first();
            while (tests.fieldByName("SURNAME")->asString() != surname) tests.next();
            PrintScores(tests, inst->dataFolder());
            return device->last().document.pages.value(0).texts().join('\n');
        };
        const QString first = printedFor("Brown");
        QVERIFY2(first.contains("Adjustments: 25 % extra time, questions read aloud"), qPrintable(first));
        QVERIFY(!first.contains("Low vision"));
        QCOMPARE(printedFor("Brown"), first);
        QVERIFY(!printedFor("Green").contains("Adjustments"));

        tests.first();
        while (tests.fieldByName("SURNAME")->asString() != "Brown") tests.next();
        FormMode = "Edit";
        QString shown;
        bool adjustable = true;
        onNextModal([&](QWidget* window) {
            auto* details = qobject_cast<TestDetailsForm*>(window);
            shown = details->lblAdjustments->text();
            adjustable = details->btnAdjustments->isVisible();
            details->close();
        });
        OpenTestDetails(nullptr);
        flushDeletions();
        tests.close();
        QCOMPARE(shown, QString("Adjustments: 25 % extra time, questions read aloud\nReason: Low vision"));
        QVERIFY(!adjustable);
    }
};

CORVANE_TEST_MAIN(TestAdjustments)
#include "tst_adjustments.moc"
