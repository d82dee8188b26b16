// One new test on its road: from the details form to the stored row, its
// answers and its certificate; a refusal anywhere on the way stores nothing;
// a recording that fails part-way stores neither the row nor the answers.
// CTest labels: backend
#include "delivery/TestStore.h"
#include "platform/report/ReportDevice.h"
#include "registration/DisclaimerForm.h"
#include "registration/Eligibility.h"
#include "registration/TestDetailsForm.h"
#include "road/TestRoad.h"
#include "tests/delivery/TestFormFixture.h"

#include <stdexcept>

using namespace FormFixture;

class TestTestRoad : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<MessageLog> log;
    std::unique_ptr<report::RecordingDevice> device;
    double nextBefore = 0;

    void verifyNothingStored(int testsBefore = 0)
    {
        QCOMPARE(count(*inst, "Tests"), testsBefore);
        QCOMPARE(count(*inst, "Test_Ans"), 0);
        QCOMPARE(nextUniqueNumber(*inst), nextBefore);
        QVERIFY(!dmDriver->TestFile->isEditing());
    }

private slots:
    void initTestCase()
    {
        inst = installWithSmallBank();
    }
    void init()
    {
        startWithOnePendingTest(*inst);
        log = std::make_unique<MessageLog>();
        device = std::make_unique<report::RecordingDevice>();
        nextBefore = nextUniqueNumber(*inst);
    }
    void cleanup()
    {
        SetRecordingHook({});
        flushDeletions();
        QVERIFY(!TestForm::existing());
        QVERIFY(!TestDetailsForm::existing());
        device.reset();
        log.reset();
    }
    void cleanupTestCase()
    {
        Clock::useSystemClock();
        ui::RandomSource::useClock();
        inst.reset();
    }

    // Typed into the details form, accepted on the disclaimer, answered on
    // the test form: one row with the details and the marks, its answers
    // under its number, and the certificate of that test. Until the marking
    // nothing is stored and the shared cursor holds no row of the new test.
    void fromTheDetailsToTheCertificate()
    {
        // The suitability test passed earlier lets the knowledge test on.
        inst->sql(
            "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT, NEW_COURSE) "
            "VALUES ('Jones', 'Mary', 'JONES803021MA9XY', 'S', '2024-05-01', 'Pass', 'N')");
        TestRoad road(*dmDriver);
        bool formShown = false, nothingYet = false;
        ModalScope modals;
        modals.when("TNewKnowledgeTestForm", [&](QWidget* window) {
            auto* details = qobject_cast<TestDetailsForm*>(window);
            typeText(details->DBEdit1, "Jones");
            typeText(details->DBEdit2, "Mary");
            typeText(details->DBEdit17, "02/03/81");
            typeText(details->DBEdit4, "CD654321A");
            typeText(details->DBEdit3, "JONES803021MA9XY");
            chooseItem(details->DBRadioGroup1, 1);  // Knowledge
            chooseItem(details->DBRadioGroup2, 0);  // a new course
            modals.when("TTestDisclaimerForm", [&](QWidget* w) {
                auto* disclaimer = qobject_cast<DisclaimerForm*>(w);
                modals.when("TActualTestForm", [&](QWidget* t) {
                    formShown = true;
                    auto* form = qobject_cast<TestForm*>(t);
                    nothingYet = count(*inst, "Tests") == 1 && !dmDriver->TestFile->isEditing();
                    for (int i = 1; i <= 5; ++i) {
                        tick(form, correctAt(form, i));
                        if (i < 5) QTest::mouseClick(form->btnNext, Qt::LeftButton);
                    }
                    finish(form, *log);
                });
                QTest::mouseClick(disclaimer->CheckBox1, Qt::LeftButton);
                QTest::mouseClick(disclaimer->Button1, Qt::LeftButton);
            });
            QTest::mouseClick(details->btnUpdate, Qt::LeftButton);
            if (details->isVisible()) details->close();  // refused: the test below fails, never hangs
        });
        road.OpenNewTest(nullptr);
        flushDeletions();
        QVERIFY2(formShown, qPrintable(log->texts().join('|')));
        QVERIFY(nothingYet);

        // What the road carried: the details, the flags, the settings, the paper and the marks.
        const RoadTest& test = road.test();
        QCOMPARE(test.details.dvlaNo, QString("JONES803021MA9XY"));
        QCOMPARE(test.details.newCourse, QString("Y"));
        QCOMPARE(test.PassedInCourse, SlotFlags{});
        QCOMPARE(test.DisclaimerResult, QString("OK"));
        QCOMPARE(test.settings.PrintTarget, QString("S"));
        QCOMPARE(test.paper.PaperTotal(), 5);
        QVERIFY(test.taken.has_value());
        QCOMPARE(test.taken->uniqueNo, int(nextBefore));
        QCOMPARE(test.taken->marks.RESULT, QString("Pass"));

        // The one stored row and its answers.
        QSqlQuery row = inst->sql(
            "SELECT SURNAME, FORENAME, DOB, NI_NO, DVLA_NO, TEST_TYPE, NEW_COURSE, TEST_DATE, RESULT, UNIQUE_NO "
            "FROM Tests WHERE TEST_TYPE = 'K'");
        QVERIFY(row.next());
        QStringList stored;
        for (int i = 0; i < 10; ++i) stored << row.value(i).toString();
        QCOMPARE(stored, (QStringList{"Jones", "Mary", "1981-03-02", "CD654321A", "JONES803021MA9XY", "K", "Y",
                                      "2024-06-15", "Pass", QString::number(nextBefore)}));
        QVERIFY(!row.next());
        QSqlQuery answers = inst->sql("SELECT COUNT(*) FROM Test_Ans WHERE TEST_NO = ? AND RESULT = 'C'", {nextBefore});
        QVERIFY(answers.next());
        QCOMPARE(answers.value(0).toInt(), 5);
        QCOMPARE(count(*inst, "Test_Ans"), 5);
        QCOMPARE(nextUniqueNumber(*inst), nextBefore + 1);

        // Its certificate, and the tests cursor on its row.
        QCOMPARE(device->printed.size(), 1);
        QCOMPARE(device->last().document.name, QString("KnowPass"));
        QVERIFY(device->last().document.pages.value(0).texts().join(' ').contains("Mary Jones"));
        QCOMPARE(dmDriver->TestFile->fieldByName("UNIQUE_NO")->asFloat(), nextBefore);
    }

    void aRefusalOnTheRoadStoresNothing_data()
    {
        // clang-format off
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");  // empty: none
        QTest::newRow("the eligibility: entries missing") << "entries" << Eligibility::EntriesMissing;
        QTest::newRow("the paper: no questions configured")
            << "configuration" << "This test cannot start: the configuration gives its categories no questions.";
        QTest::newRow("the disclaimer declined") << "disclaimer" << "";
        QTest::newRow("the draw: the bank short since the checks")
            << "bank" << "Sorry, there are not enough Highway Code questions...";
        // clang-format on
    }
    void aRefusalOnTheRoadStoresNothing()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        // The suitability test passed earlier lets the knowledge test on.
        inst->sql(
            "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT, NEW_COURSE) "
            "VALUES ('Smith', 'John', 'SMITH701234AB9CD', 'S', '2024-05-01', 'Pass', 'N')");
        NewTest details = Pending.details;
        if (step == "entries") details.surname.clear();
        if (step == "configuration") inst->sql("UPDATE K_Config SET K_1_QS = 0, K_2_QS = 0");
        bool disclaimerShown = false, formShown = false;
        ModalScope modals;
        modals.when(
            "TTestDisclaimerForm",
            [&](QWidget* w) {
                disclaimerShown = true;
                auto* disclaimer = qobject_cast<DisclaimerForm*>(w);
                if (step == "disclaimer") {
                    disclaimer->close();
                    return;
                }
                if (step == "bank") inst->sql("DELETE FROM Questions WHERE QUESTION_I = 'F002'");
                QTest::mouseClick(disclaimer->CheckBox1, Qt::LeftButton);
                QTest::mouseClick(disclaimer->Button1, Qt::LeftButton);
            },
            step == "disclaimer" || step == "bank" ? 5000 : 300);
        modals.when(
            "TActualTestForm", [&](QWidget*) { formShown = true; }, 300);
        TestRoad road(*dmDriver);
        QVERIFY(!road.StartTest(details, nullptr));
        flushDeletions();
        QCOMPARE(disclaimerShown, step == "disclaimer" || step == "bank");
        QVERIFY(!formShown);
        QCOMPARE(log->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(!road.test().taken);
        verifyNothingStored(1);
        inst->sql("DELETE FROM Questions WHERE Q_CATEGORY = 'F'");
        addQuestions(*inst, 'F', 2);
    }

    // The row is written before its answers: a failure after the row, or
    // after the answers before COMMIT, takes both back with the number.
    void aRecordingFailingPartWayStoresNothing_data()
    {
        QTest::addColumn<int>("moment");
        QTest::newRow("after the test row") << int(RecordingMoment::AfterTestRow);
        QTest::newRow("after the answers") << int(RecordingMoment::BeforeCommit);
    }
    void aRecordingFailingPartWayStoresNothing()
    {
        QFETCH(int, moment);
        const TestSettings settings = TestSettings::read(*dmDriver->KnowledgeConfigFile, "K");
        const QuestionDraw::DrawnPaper drawn = DrawPaperFromBank(*dmDriver, settings.plan("K", SlotFlags{}));
        QVERIFY(drawn.go());
        const Marking::Marks marks = Marking::mark(drawn.paper, SlotFlags{});
        int rowsWritten = -1, answersWritten = -1;
        SetRecordingHook([&](RecordingMoment reached) {
            if (int(reached) != moment) return;
            // Inside the transaction, on its own connection: written so far.
            QSqlQuery rows = dmDriver->CalveringDatabase.exec("SELECT COUNT(*) FROM Tests", {});
            rows.next();
            rowsWritten = rows.value(0).toInt();
            QSqlQuery answers = dmDriver->CalveringDatabase.exec("SELECT COUNT(*) FROM Test_Ans", {});
            answers.next();
            answersWritten = answers.value(0).toInt();
            throw std::runtime_error("the disk is full");
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RecordTest(*dmDriver, Pending.details, marks));
        QCOMPARE(rowsWritten, 1);
        QCOMPARE(answersWritten, moment == int(RecordingMoment::AfterTestRow) ? 0 : 5);
        verifyNothingStored();
        QVERIFY(!dmDriver->TestAnswersFile->active());

        // Once the failure has gone, the same test is recorded under the number given back.
        SetRecordingHook({});
        QCOMPARE(RecordTest(*dmDriver, Pending.details, marks), int(nextBefore));
        QCOMPARE(count(*inst, "Tests"), 1);
        QCOMPARE(count(*inst, "Test_Ans"), 5);
    }
};

CORVANE_TEST_MAIN(TestTestRoad)
#include "tst_test_road.moc"
