// A taken test marked and recorded: the stored row and its answer rows, the
// score message and the document; recorded whole or not at all and never
// twice, whether finished, timed out, or timed out while the confirmation is
// open; a printer that fails; a bank or configuration that changed since the
// registration; and the whole road from "&New Test".
// CTest labels: backend
#include "app/StartForm.h"
#include "data/Categories.h"
#include "data/Schema.h"
#include "delivery/TestStore.h"
#include "platform/db/DatabaseError.h"
#include "platform/report/ReportDevice.h"
#include "registration/DisclaimerForm.h"
#include "registration/TestDetailsForm.h"
#include "reports/CertificatePrinting.h"
#include "road/TestRoad.h"
#include "tests/delivery/TestFormFixture.h"

#include <QGroupBox>
#include <QImage>
#include <QMessageBox>

using namespace FormFixture;

namespace {

const QChar CR(13);

class FailingPrinter : public report::ReportDevice {
public:
    void output(const report::Document&, const report::PrintJob&) override
    {
        throw report::PrintError("The printer is not there");
    }
};

}  // namespace

class TestTestRecording : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<MessageLog> log;
    std::unique_ptr<report::RecordingDevice> device;
    QTemporaryDir pictureFolder;
    double nextBefore = 0;

    double nextUnique() { return nextUniqueNumber(*inst); }
    // Field values of the one stored test, blank-separated.
    QString storedTest(const QString& prefix, int from = 1, int to = 12)
    {
        QStringList columns;
        for (int n = from; n <= to; ++n) columns << QString("%1_%2").arg(prefix).arg(n);
        QSqlQuery q = inst->sql("SELECT " + columns.join(", ") + " FROM Tests");
        if (!q.next()) return "no test stored";
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) values << q.value(i).toString();
        return values.join(' ');
    }
    QString storedValue(const QString& column)
    {
        QSqlQuery q = inst->sql("SELECT " + column + " FROM Tests");
        return q.next() ? q.value(0).toString() : QString("no test stored");
    }
    // The answer rows in the order written: "TEST_NO|QUESTION|ANSWER|RESULT".
    QStringList answerRows()
    {
        QStringList rows;
        QSqlQuery q = inst->sql("SELECT TEST_NO, QUESTION, ANSWER, RESULT FROM Test_Ans ORDER BY rowid");
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()}
                        .join('|');
        return rows;
    }
    // "C" and "W" of the stored answer rows.
    QString storedResults()
    {
        QString results;
        for (const QString& row : answerRows()) results += row.section('|', 3);
        return results;
    }
    void verifyNothingStored()
    {
        QCOMPARE(count(*inst, "Tests"), 0);
        QCOMPARE(count(*inst, "Test_Ans"), 0);
        QCOMPARE(nextUnique(), nextBefore);
    }
    // Answers each question of the paper by a pattern letter: C right, W
    // wrong, 0 left clear; ends on the last question.
    static void answer(TestForm* form, const QString& pattern)
    {
        for (int i = 1; i <= pattern.size(); ++i) {
            if (pattern.at(i - 1) == 'C') tick(form, correctAt(form, i));
            if (pattern.at(i - 1) == 'W') tick(form, wrongAt(form, i));
            if (i < pattern.size()) QTest::mouseClick(form->btnNext, Qt::LeftButton);
        }
    }

private slots:
    void initTestCase()
    {
        inst = installWithSmallBank();
        QImage sign(20, 20, QImage::Format_RGB32);
        sign.fill(Qt::blue);
        QVERIFY(sign.save(pictureFolder.filePath("no_entry.png")));
        addQuestions(*inst, 'G', 1, pictureFolder.filePath("no_entry.png"));
        addQuestions(*inst, 'A', 2);
    }
    void init()
    {
        startWithOnePendingTest(*inst);
        log = std::make_unique<MessageLog>();
        device = std::make_unique<report::RecordingDevice>();
        nextBefore = nextUnique();
    }
    void cleanup()
    {
        flushDeletions();
        QVERIFY(!TestForm::existing());
        device.reset();
        log.reset();
        inst->allowWrites();
        if (dmDriver->TestFile->isEditing()) dmDriver->TestFile->cancel();
    }
    void cleanupTestCase()
    {
        Clock::useSystemClock();
        ui::RandomSource::useClock();
        inst.reset();
    }

    void recordsTheWholeTest()
    {
        inst->sql("UPDATE K_Config SET K_3_QS = 1, K_3_PASS = 1, K_3_TIME = 2");
        QStringList questionTexts, answersGiven;
        const bool recorded = takeTest([&](TestForm* form) {
            answer(form, "CW0CCC");
            for (int i = 1; i <= 6; ++i) {
                const PaperQuestion& q = form->paper().question(i);
                questionTexts << (q.PictureFile.isEmpty() ? q.QuestionText : "Sign " + q.PictureFile);
                answersGiven << (i == 3 ? QString() : q.AnswerText[i == 2 ? wrongAt(form, 2) : q.CorrectAnswer]);
            }
            finish(form, *log);
        });
        QVERIFY(recorded);
        QVERIFY(dmDriver->TestFile->state() == db::TableState::Browse);

        // The test row: scores and pass marks by slot, results, the number.
        QCOMPARE(storedTest("SCORE"), QString("1 2 1 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(storedTest("PASS"), QString("2 1 1 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(storedTest("RES"), QString("Fail Pass Pass Pass Pass Pass Pass Pass Pass Pass Pass Pass"));
        QCOMPARE(storedTest("RES", 13, 17), QString("    "));
        QCOMPARE(storedValue("RESULT"), QString("Fail"));
        QCOMPARE(storedValue("SURNAME || ' ' || FORENAME || ' ' || TEST_DATE"), QString("Smith John 2024-06-15"));
        QCOMPARE(storedValue("UNIQUE_NO").toDouble(), nextBefore);
        QCOMPARE(nextUnique(), nextBefore + 1);

        // One answer row per question, in paper order; the picture question
        // by its file, the unanswered one with no answer.
        QStringList expected;
        const QString results = "CWWCCC";
        for (int i = 0; i < 6; ++i)
            expected << QStringList{QString::number(nextBefore), questionTexts.at(i), answersGiven.at(i),
                                    QString(results.at(i))}
                            .join('|');
        QCOMPARE(answerRows(), expected);
        QVERIFY(questionTexts.at(5).startsWith("Sign ") && questionTexts.at(5).endsWith("no_entry.png"));

        // The score, then the first failure notice of the course.
        QString score = "You have scored:" + QString(CR);
        const QStringList figures{"1 out of 3", "2 out of 2", "1 out of 1"};
        for (int n = 1; n <= 12; ++n)
            score += (n <= 3 ? figures.at(n - 1) : QString("0 out of 0")) +
                     Categories::byLetter(Categories::letterFor('K', n)).scoreLine + CR;
        score += QString(CR) + "and have failed the test";
        QCOMPARE(log->texts(), (QStringList{"Question(s) 3 are not answered.  Are you sure you've finished ?", score}));
        QCOMPARE(log->lastKind(), ui::Messages::Kind::Information);
        QCOMPARE(device->printed.size(), 1);
        QCOMPARE(device->last().document.name, QString("KnowFail1"));
        QCOMPARE(device->last().job.type, report::DeviceType::Screen);
    }

    // Earlier failures of the applicant recorded before this test but dated
    // after it, and this test's date cleared: the marking counts them all.
    void theLetterCountsEveryEarlierFailure_data()
    {
        QTest::addColumn<QStringList>("earlierDates");
        QTest::addColumn<bool>("dateCleared");
        QTest::addColumn<QString>("document");
        QTest::newRow("second failure, dated before the first") << QStringList{"2024-07-01"} << false << "KnowFail2";
        QTest::newRow("fourth failure, dated before the others")
            << QStringList{"2024-07-01", "2024-08-01", "2024-09-01"} << false << "KnowFail3";
        QTest::newRow("third failure, its date cleared")
            << QStringList{"2024-01-01", "2024-02-01"} << true << "KnowFail3";
    }
    void theLetterCountsEveryEarlierFailure()
    {
        QFETCH(QStringList, earlierDates);
        QFETCH(bool, dateCleared);
        QFETCH(QString, document);
        for (int i = 0; i < earlierDates.size(); ++i)
            inst->sql("INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, RESULT, NEW_COURSE, TEST_DATE, "
                      "UNIQUE_NO) VALUES ('Smith', 'John', 'SMITH701234AB9CD', 'K', 'Fail', 'N', ?, ?)",
                      {earlierDates.at(i), double(i + 1)});
        inst->sql("UPDATE Control SET NXT_UNIQUE = ?", {double(earlierDates.size() + 1)});
        if (dateCleared) Pending.details.testDate = QDate();
        QVERIFY(takeTest([&](TestForm* form) { finish(form, *log); }));
        QCOMPARE(device->printed.size(), 1);
        QCOMPARE(device->last().document.name, document);
        // The re-print of the same test gives the same letter.
        PrintCertificate(PrintedTest::fromRow(*dmDriver->TestFile), CertificateContext::reprint("S"));
        QCOMPARE(device->last().document.name, document);
    }

    void timeOutRecordsTheAnswerOnShow()
    {
        const bool recorded = takeTest([&](TestForm* form) {
            tick(form, correctAt(form, 1));  // on show, never moved away from
            secondsPass(form, 479);
            QVERIFY(form->isVisible());
            secondsPass(form, 1);
        });
        QVERIFY(recorded);
        QCOMPARE(storedResults(), QString("CWWWW"));
        QCOMPARE(log->entries.size(), 1);  // the score, no question asked
        QVERIFY(log->lastText().startsWith("You have scored:"));
        QCOMPARE(device->printed.size(), 1);
    }

    void timeOutWhileTheConfirmationIsOpenRecordsOneTest()
    {
        QPointer<TestForm> taken;
        ui::Messages::setHandler([&](ui::Messages::Kind kind, const QString& text) {
            log->entries.append({kind, text});
            if (kind == ui::Messages::Kind::Confirmation) secondsPass(taken, 480);  // the time runs out meanwhile
            return true;                                                        // then "Yes"
        });
        const bool recorded = takeTest([&](TestForm* form) {
            taken = form;
            answer(form, "CCCCC");
            QTest::mouseClick(form->btnFinished, Qt::LeftButton);
        });
        QVERIFY(recorded);
        QCOMPARE(count(*inst, "Tests"), 1);
        QCOMPARE(storedResults(), QString("CCCCC"));
        QCOMPARE(nextUnique(), nextBefore + 1);
        QCOMPARE(log->texts().filter("You have scored:").size(), 1);
        QCOMPARE(device->printed.size(), 1);
    }

    // With real message boxes: the open confirmation goes when the time runs out.
    void confirmationWithdrawnWhenTheTimeRunsOut()
    {
        log.reset();
        bool confirmationStayed = true;
        QString score;
        const bool recorded = takeTest([&](TestForm* form) {
            answer(form, "CCCCC");
            onNextModal([&](QWidget* confirmation) {
                auto* question = qobject_cast<QMessageBox*>(confirmation);
                onNextModal([&](QWidget* information) {
                    score = qobject_cast<QMessageBox*>(information)->text();
                    qobject_cast<QMessageBox*>(information)->button(QMessageBox::Ok)->click();
                });
                secondsPass(form, 480);
                confirmationStayed = question->isVisible();
                if (confirmationStayed) question->button(QMessageBox::Yes)->click();
            });
            QTest::mouseClick(form->btnFinished, Qt::LeftButton);
        });
        QVERIFY(recorded);
        QVERIFY(!confirmationStayed);
        QVERIFY2(score.startsWith("You have scored:"), qPrintable(score));
        QCOMPARE(count(*inst, "Tests"), 1);
        QCOMPARE(device->printed.size(), 1);
    }

    // A data-layer failure at each step of the recording leaves nothing
    // stored and the form open and frozen; "Finished" then records that same
    // marking, once.
    void failedRecordingStoresNothingThenFinishedRecordsOnce_data()
    {
        // clang-format off
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("condition");
        QTest::newRow("the number") << "BEFORE UPDATE ON Control" << "";
        QTest::newRow("the test row") << "BEFORE INSERT ON Tests" << "";
        QTest::newRow("the first answer row") << "BEFORE INSERT ON Test_Ans" << "";
        QTest::newRow("the last answer row")
            << "BEFORE INSERT ON Test_Ans" << "(SELECT COUNT(*) FROM Test_Ans WHERE TEST_NO = NEW.TEST_NO) = 4";
        // clang-format on
    }
    void failedRecordingStoresNothingThenFinishedRecordsOnce()
    {
        QFETCH(QString, event);
        QFETCH(QString, condition);
        inst->refuseWrites(event, "the disk is full", condition);
        const bool recorded = takeTest([&](TestForm* form) {
            answer(form, "CW0CC");
            finish(form, *log);
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
            QVERIFY2(log->lastText().contains("the disk is full") && log->lastText().contains("has not been recorded"),
                     qPrintable(log->lastText()));
            verifyNothingStored();
            QVERIFY(!dmDriver->TestFile->isEditing());  // no row half entered on the cursor
            QVERIFY(!dmDriver->TestAnswersFile->active());
            // Open, the countdown stopped, the answers frozen as marked.
            QVERIFY(form->isVisible());
            QVERIFY(!form->Timer1->isActive());
            QVERIFY(!form->GroupBox1->isEnabled());
            QVERIFY(!form->btnPrevious->isEnabled());
            QVERIFY(!form->close());
            secondsPass(form, 3600);
            QCOMPARE(log->entries.size(), 2);  // the confirmation and the error: nothing more

            inst->allowWrites();
            log->clear();
            QTest::mouseClick(form->btnFinished, Qt::LeftButton);  // no second confirmation
        });
        QVERIFY(recorded);
        QCOMPARE(count(*inst, "Tests"), 1);
        QCOMPARE(storedResults(), QString("CWWCC"));
        QCOMPARE(storedValue("UNIQUE_NO").toDouble(), nextBefore);
        QCOMPARE(nextUnique(), nextBefore + 1);
        QCOMPARE(log->entries.size(), 1);
        QVERIFY(log->lastText().startsWith("You have scored:"));
        QCOMPARE(device->printed.size(), 1);
    }

    void printerFailureLeavesTheTestRecorded()
    {
        FailingPrinter printer;
        report::setDevice(&printer);
        const bool recorded = takeTest([&](TestForm* form) {
            answer(form, "CCCCC");
            finish(form, *log);
        });
        report::setDevice(device.get());
        QVERIFY(recorded);
        QCOMPARE(count(*inst, "Tests"), 1);
        QCOMPARE(storedValue("RESULT"), QString("Pass"));
        QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
        QCOMPARE(log->lastText(),
                 "The test has been recorded, but its document could not be printed: The printer is not there" +
                     QString(CR) + "It can be printed again from the test records form.");
    }

    void refusedBeforeTheFormShows_data()
    {
        // clang-format off
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("a category short since the registration")
            << "DELETE FROM Questions WHERE QUESTION_I = 'F002'" << "Sorry, there are not enough Highway Code questions...";
        QTest::newRow("no questions configured since") << "UPDATE K_Config SET K_1_QS = 0, K_2_QS = 0"
                                                       << "This test cannot start: the configuration gives its categories no questions.";
        QTest::newRow("a new test not pending") << "" << "There is no newly registered test to take.";
        // clang-format on
    }
    void refusedBeforeTheFormShows()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        if (change.isEmpty())
            Pending.pending = false;
        else
            inst->sql(change);
        bool shown = true;
        QVERIFY(!takeTest([](TestForm*) {}, &shown));
        QVERIFY(!shown);
        QCOMPARE(log->texts(), QStringList{message});
        verifyNothingStored();
        QVERIFY(!dmDriver->TestFile->isEditing());
        inst->sql("DELETE FROM Questions WHERE Q_CATEGORY = 'F'");
        addQuestions(*inst, 'F', 2);
    }

    // A marking never lands on a stored test: without a pending row nothing is written.
    // The paper is drawn in a read transaction: another desk holding the
    // write lock (recording its own test) does not hold up the draw.
    void theDrawTakesNoWriteLock()
    {
        SKIP_ON_SERVER();  // on the server reads never wait for writers
        db::Database otherDesk("OtherDesk", corvaneSchema());
        inst->locate(otherDesk);
        otherDesk.beginImmediate();
        const auto endOther = qScopeGuard([&] { otherDesk.rollback(); });
        dmDriver->CalveringDatabase.setBusyTimeout(100);
        const auto back = qScopeGuard([] { dmDriver->CalveringDatabase.setBusyTimeout(10000); });
        const TestSettings settings = TestSettings::read(*dmDriver->KnowledgeConfigFile, "K");
        const QuestionDraw::DrawnPaper drawn = DrawPaperFromBank(*dmDriver, settings.plan("K", SlotFlags{}));
        QVERIFY2(drawn.go(), qPrintable(drawn.refusal));
        QCOMPARE(drawn.paper.PaperTotal(), 5);
        QVERIFY(!dmDriver->CalveringDatabase.inTransaction());
    }

    // A second marking never lands on a stored test: it is recorded as a row
    // of its own under the next number, and the stored test stays as it was.
    void recordingNeverLandsOnAStoredTest()
    {
        takeTest([&](TestForm* form) {
            answer(form, "CCCCC");
            finish(form, *log);
        });
        QCOMPARE(count(*inst, "Tests"), 1);
        const Marking::Marks other = Marking::mark(Paper{}, SlotFlags{});
        QCOMPARE(RecordTest(*dmDriver, Pending.details, other), int(nextBefore) + 1);
        QCOMPARE(count(*inst, "Tests"), 2);
        QSqlQuery first = inst->sql("SELECT RESULT FROM Tests WHERE UNIQUE_NO = ?", {nextBefore});
        QVERIFY(first.next());
        QCOMPARE(first.value(0).toString(), QString("Pass"));
        QCOMPARE(count(*inst, "Test_Ans"), 5);
        QCOMPARE(nextUnique(), nextBefore + 2);
    }

    // From "&New Test" on the start form to a stored test and its document;
    // with the bank changed after the registration checks, the draw refuses
    // and the details form stays open with the row pending.
    void wholeRoadFromNewTest_data()
    {
        // clang-format off
        QTest::addColumn<bool>("bankChanges");
        QTest::newRow("a suitability test taken and passed") << false;
        QTest::newRow("the bank changed during the disclaimer") << true;
        // clang-format on
    }
    void wholeRoadFromNewTest()
    {
        QFETCH(bool, bankChanges);
        dmDriver->TestFile->close();
        inst->sql("UPDATE K_Config SET SU_1_QS = 2, SU_1_PASS = 1, SU_1_TIME = 2");
        StartForm start;
        QWidget records;  // a modeless window of the program, as the test records form
        records.show();
        bool detailsStayed = false, testTaken = false, othersHidden = false;
        ModalScope modals;
        modals.when("TNewKnowledgeTestForm", [&](QWidget* window) {
            auto* details = qobject_cast<TestDetailsForm*>(window);
            typeText(details->DBEdit1, "Jones");
            typeText(details->DBEdit2, "Mary");
            typeText(details->DBEdit17, "02/03/81");
            typeText(details->DBEdit4, "CD654321A");
            typeText(details->DBEdit3, "JONES803021MA9XY");
            chooseItem(details->DBRadioGroup1, 0);  // Suitability
            chooseItem(details->DBRadioGroup2, 1);  // not a new course
            modals.when("TTestDisclaimerForm", [&](QWidget* w) {
                auto* disclaimer = qobject_cast<DisclaimerForm*>(w);
                if (bankChanges) inst->sql("DELETE FROM Questions WHERE QUESTION_I = 'A002'");
                modals.when(
                    "TActualTestForm",
                    [&](QWidget* t) {
                        testTaken = true;
                        auto* form = qobject_cast<TestForm*>(t);
                        // Nothing but the test on screen; the details form waits, hidden.
                        othersHidden = !records.isVisible() && TestDetailsForm::existing() &&
                                       !TestDetailsForm::existing()->isVisible();
                        QCOMPARE(form->windowTitle(), QString("Mary Jones"));
                        answer(form, "CW");
                        finish(form, *log);
                    },
                    bankChanges ? 300 : 5000);
                QTest::mouseClick(disclaimer->CheckBox1, Qt::LeftButton);
                QTest::mouseClick(disclaimer->Button1, Qt::LeftButton);
            });
            QTest::mouseClick(details->btnUpdate, Qt::LeftButton);
            if (bankChanges) {
                detailsStayed =
                    details->isVisible() && details->DBEdit1->text() == "Jones" && !dmDriver->TestFile->isEditing();
                details->close();
            }
        });
        start.BitBtn3->click();
        flushDeletions();
        QVERIFY(!TestDetailsForm::existing());
        if (bankChanges) {
            QVERIFY(detailsStayed);
            QVERIFY(!testTaken);
            QCOMPARE(log->texts(), QStringList{"Sorry, there are not enough Suitability Money questions..."});
            verifyNothingStored();
            inst->sql(
                "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, "
                "FILE_NAME) VALUES ('A002', 'A question 2', 'Right A002', 'Wrong A002 a', 'Wrong A002 b', "
                "'Wrong A002 c', 'A', '')");
            return;
        }
        QVERIFY(testTaken);
        QVERIFY(othersHidden);
        QVERIFY(records.isVisible());
        QCOMPARE(storedValue("SURNAME || ' ' || FORENAME || ' ' || DVLA_NO || ' ' || TEST_TYPE"),
                 QString("Jones Mary JONES803021MA9XY S"));
        QCOMPARE(storedTest("SCORE", 1, 4), QString("1 0 0 0"));
        QCOMPARE(storedTest("RES", 1, 12), "Pass Pass Pass Pass" + QString(8, ' '));  // slots 5 to 12 untouched
        QCOMPARE(storedValue("RESULT"), QString("Pass"));
        QCOMPARE(storedResults(), QString("CW"));
        QCOMPARE(device->printed.size(), 1);
        QCOMPARE(device->last().document.name, QString("SuitPass1"));
        QVERIFY(device->last().document.pages.value(0).texts().join(' ').contains("Mary Jones"));
    }

    // At "Start Test", after the registration's own checks and before the
    // disclaimer: only the slots left to take count.
    void registrationRefusesAPaperThatCannotBeTaken_data()
    {
        // clang-format off
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<QString>("message");  // empty: on to the disclaimer
        QTest::newRow("no questions in the one slot left")
            << "K_2_QS = 0" << "This test cannot start: the configuration gives its categories no questions.";
        QTest::newRow("no time in the one slot left")
            << "K_2_TIME = 0" << "This test cannot start: it is timed, but the configuration gives its categories no time.";
        QTest::newRow("no time, but no timer either") << "K_2_TIME = 0, USE_TIMER = 'N'" << "";
        // clang-format on
    }
    void registrationRefusesAPaperThatCannotBeTaken()
    {
        QFETCH(QString, configuration);
        QFETCH(QString, message);
        inst->sql("UPDATE K_Config SET " + configuration);
        // A suitability pass, then a knowledge test failed only in Highway Code 20 days ago.
        const QString earlier =
            "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT, NEW_COURSE, "
            "RES_1, RES_2, RES_3, RES_4, RES_5, RES_6, RES_7, RES_8, RES_9, RES_10, RES_11, RES_12) "
            "VALUES ('Smith', 'John', 'SMITH701234AB9CD', ?, ?, ?, 'N', ?, ?, 'Pass', 'Pass', "
            "'Pass', 'Pass', 'Pass', 'Pass', 'Pass', 'Pass', 'Pass', 'Pass')";
        inst->sql(earlier, {"S", Today.addDays(-60).toString(Qt::ISODate), "Pass", "Pass", "Pass"});
        inst->sql(earlier, {"K", Today.addDays(-20).toString(Qt::ISODate), "Fail", "Pass", "Fail"});
        bool disclaimerShown = false;
        ModalScope modals;
        modals.when("TNewKnowledgeTestForm", [&](QWidget* window) {
            auto* details = qobject_cast<TestDetailsForm*>(window);
            typeText(details->DBEdit1, "Smith");
            typeText(details->DBEdit2, "John");
            typeText(details->DBEdit17, "01/01/80");
            typeText(details->DBEdit4, "AB123456C");
            typeText(details->DBEdit3, "SMITH701234AB9CD");
            chooseItem(details->DBRadioGroup1, 1);  // Knowledge
            chooseItem(details->DBRadioGroup2, 1);
            modals.when(
                "TTestDisclaimerForm",
                [&](QWidget* w) {
                    disclaimerShown = true;
                    w->close();  // declined
                },
                message.isEmpty() ? 5000 : 300);
            QTest::mouseClick(details->btnUpdate, Qt::LeftButton);
            QVERIFY(details->isVisible());
            QCOMPARE(details->DBEdit3->text(), QString("SMITH701234AB9CD"));  // the details stay as typed
            QVERIFY(!dmDriver->TestFile->isEditing());
            details->close();
        });
        OpenNewTest(nullptr);
        flushDeletions();
        QCOMPARE(disclaimerShown, message.isEmpty());
        QCOMPARE(log->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(count(*inst, "Tests"), 2);
        QCOMPARE(nextUnique(), nextBefore);
    }
};

CORVANE_TEST_MAIN(TestTestRecording)
#include "tst_test_recording.moc"
