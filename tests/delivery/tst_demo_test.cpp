// The demo test: the fixed paper, its own marking, the fixed countdown, the
// picture from the start directory, and nothing stored or printed.
// CTest labels: backend
#include "app/StartForm.h"
#include "delivery/DemoTestForm.h"
#include "platform/report/ReportDevice.h"
#include "tests/delivery/TestFormFixture.h"

#include <QAccessible>
#include <QDir>
#include <QMessageBox>
#include <QScrollBar>

using namespace FormFixture;

// Each test function gets a fresh message log and recording device in init, and cleanup then
// checks that the demo form is gone, that the database matches the snapshot and that nothing was
// printed, whatever the test did.
class TestDemoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    // Collects the messages the demo shows, in order. It is made anew in init, so every test
    // function starts with an empty log.
    std::unique_ptr<MessageLog> log;
    // Catches anything sent to print. Cleanup requires it to stay empty, because the demo must
    // never print.
    std::unique_ptr<report::RecordingDevice> device;
    // Snapshot from databaseState taken in init. Tests that change the database on purpose before
    // opening the demo take it again, so cleanup compares only what the demo itself did.
    QString databaseBefore;
    // Kept once for the whole case and restored in cleanup, because some tests move the working
    // directory to show that the picture comes from StartDirectory instead.
    QString originalDir;

    // Every table's rows and the next unique number, to show that nothing changed.
    QString databaseState()
    {
        // One "table count" entry per table, joined below into a single comparable string.
        QStringList counts;
        for (const QString& table : {"Tests", "Test_Ans", "Questions", "K_Config", "Control", "temp_q"})
            counts << QString("%1 %2").arg(table).arg(count(*inst, table));
        // The next unique number is part of the state, so a number taken by the demo and not used
        // would also show up as a change.
        QSqlQuery next = inst->sql("SELECT NXT_UNIQUE FROM Control");
        next.next();
        // Gives a string such as "Tests 0, Test_Ans 0, ..., next N", so QCOMPARE in cleanup
        // reports the whole state when it differs.
        return counts.join(", ") + ", next " + next.value(0).toString();
    }

    // Opens the demo the way the program does and runs the action on the form. The result is false
    // if the form never appeared, so each caller's QVERIFY fails instead of passing silently.
    bool runDemo(const std::function<void(DemoTestForm*)>& action)
    {
        bool shown = false;
        runForm<DemoTestForm>(
            "TDemoTestForm", action,
            [] {
                ShowDemoTest(nullptr);
                return true;
            },
            &shown);
        return shown;
    }

private slots:
    // One installation and data module serve every test function; init resets only the parts that
    // the tests change.
    void initTestCase()
    {
        originalDir = QDir::currentPath();
        inst = std::make_unique<TestInstallation>();
        inst->startDataModule();
    }
    void init()
    {
        // The monotonic clock starts at 0, so each secondsPass call moves the countdown from a
        // known point.
        Clock::setMonotonicMs(0);
        // The demo's picture is looked up here. pictureFromTheStartDirectory and
        // demoButtonOnTheStartForm change this value to show where the file is read from.
        StartDirectory = inst->workingDir();
        // The timer and reminder are switched on here. countdownIsFixedWhateverTheConfiguration
        // switches them off, so the two runs together show that the demo ignores these settings.
        inst->sql("UPDATE K_Config SET USE_TIMER = 'Y', USE_REMIND = 'Y', REM_MINS = 5, F_COLOUR = 16, B_COLOUR = 10");
        // With the tests cursor closed, no applicant is current, so the caption reads "Demo Test
        // Form".
        dmDriver->TestFile->close();
        log = std::make_unique<MessageLog>();
        device = std::make_unique<report::RecordingDevice>();
        // Taken after the configuration update above, so that update does not count as a change in
        // cleanup.
        databaseBefore = databaseState();
    }
    void cleanup()
    {
        // Deferred deletions must run first, or a form that has already closed would still be
        // reported as existing.
        flushDeletions();
        QVERIFY(!DemoTestForm::existing());
        QCOMPARE(databaseState(), databaseBefore);  // nothing stored, whatever happened
        QVERIFY(device->printed.isEmpty());         // nothing printed
        device.reset();
        log.reset();
        // Undoes any change of working directory made by the test.
        QDir::setCurrent(originalDir);
    }
    void cleanupTestCase()
    {
        // Tests in other cases must not inherit the fixed clock.
        Clock::useSystemClock();
        inst.reset();
    }

    void fixedPaperMarkedByItsOwnRule_data()
    {
        // clang-format off
        QTest::addColumn<QString>("ticked");  // the position ticked on questions 1..3; "" finishes at once
        // Shown when "Finished" is pressed. If questions are unanswered it lists them first.
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("score");
        // Positions 2, 4 and 3 are the correct answers, so all three are right. In "two right",
        // position 1 on question 2 is wrong, which gives 2 out of 3.
        QTest::newRow("Football, Helicopter, Paris") << "243" << "Are you sure you've finished ?"
                                                     << "You have scored 3 out of 3 and passed the test";
        QTest::newRow("two right") << "213" << "Are you sure you've finished ?"
                                   << "You have scored 2 out of 3 and have failed the test";
        QTest::newRow("finishing at once") << ""
                                           << "Question(s) 1,2,3 are not answered.  Are you sure you've finished ?"
                                           << "You have scored 0 out of 3 and have failed the test";
        // clang-format on
    }
    void fixedPaperMarkedByItsOwnRule()
    {
        QFETCH(QString, ticked);
        QFETCH(QString, confirmation);
        QFETCH(QString, score);
        QVERIFY(runDemo([&](DemoTestForm* form) {
            QCOMPARE(form->windowTitle(), QString("Demo Test Form"));  // no test registered since start-up
            QCOMPARE(form->Memo1->toPlainText(),
                     QString("Question 1/3 : In which sport would you normally find a goalkeeper ?"));
            const QStringList answers{"Rugby", "Football", "Tennis", "Cricket"};
            // Positions 1 to 4 show the four answers in the fixed order.
            for (int p = 1; p <= 4; ++p) QCOMPARE(form->answerText(p)->toPlainText(), answers.at(p - 1));
            for (int i = 1; i <= ticked.size(); ++i) {
                tick(form, ticked.at(i - 1).digitValue());
                // Next is pressed only after questions 1 and 2, because question 3 is the last.
                if (i < 3) QTest::mouseClick(form->btnNext, Qt::LeftButton);
            }
            QVERIFY(!form->close());  // the window system cannot end it
            finish(form, *log);
        }));
        // The confirmation comes first, then the score, and nothing else.
        QCOMPARE(log->texts(), (QStringList{confirmation, score}));
        QCOMPARE(log->lastKind(), ui::Messages::Kind::Information);
    }

    void countdownIsFixedWhateverTheConfiguration()
    {
        // The opposite of init's settings, including a different reminder time, which still leaves
        // the same two minutes.
        inst->sql("UPDATE K_Config SET USE_TIMER = 'N', USE_REMIND = 'N', REM_MINS = 10");
        // Taken again so that the configuration change above is not counted as the demo's doing.
        databaseBefore = databaseState();
        QVERIFY(runDemo([&](DemoTestForm* form) {
            QVERIFY(form->Label1->isVisible());
            QCOMPARE(form->Label1->text(), QString("Time Left = 2:00"));
            // At 1:01 the label still has the normal text colour.
            secondsPass(form, 59);
            QCOMPARE(labelColour(form->Label1), QApplication::palette().color(QPalette::WindowText));
            // The 60th second brings 1:00, and the label turns red at that moment.
            secondsPass(form, 1);
            QCOMPARE(form->Label1->text(), QString("Time Left = 1:00"));
            QCOMPARE(labelColour(form->Label1), QColor(192, 0, 0));  // red, 4.5 to 1 on the form
            QTest::mouseClick(form->btnNext, Qt::LeftButton);
            tick(form, 4);  // Helicopter, on show when the time runs out
            // The last 60 seconds run the time out, and the paper is marked at once. Only question
            // 2 is answered correctly, so the score is 1 out of 3.
            secondsPass(form, 60);
        }));
        QCOMPARE(log->texts(),
                 QStringList{"You have scored 1 out of 3 and have failed the test"});  // no question asked
    }

    void markedOnceWhenTheTimeRunsOutDuringTheConfirmation()
    {
        // The handler below is set before the form exists, so it reaches the form through this
        // guarded pointer.
        QPointer<DemoTestForm> demo;
        int confirmations = 0;
        // This replaces the log's handler, so it appends to the log itself and keeps the record
        // the checks below read.
        ui::Messages::setHandler([&](ui::Messages::Kind kind, const QString& text) {
            log->entries.append({kind, text});
            if (kind == ui::Messages::Kind::Confirmation) {
                ++confirmations;
                secondsPass(demo, 120);  // a tick arrives while the question is open
            }
            return true;  // then "Yes"
        });
        QVERIFY(runDemo([&](DemoTestForm* form) {
            demo = form;
            tick(form, 2);
            QTest::mouseClick(form->btnFinished, Qt::LeftButton);
        }));
        // The time-out during the open question must not start a second "Finished".
        QCOMPARE(confirmations, 1);
        // Only one score line means the paper was marked once. The answer ticked at position 2 on
        // question 1 is correct, which gives 1 out of 3.
        QCOMPARE(log->texts().filter("You have scored"),
                 QStringList{"You have scored 1 out of 3 and have failed the test"});
    }

    void typedTextIsGoneOnReturn()
    {
        QVERIFY(runDemo([&](DemoTestForm* form) {
            QVERIFY(!form->Memo1->isReadOnly());
            QVERIFY(!form->MemoA2->isReadOnly());
            QCOMPARE(form->MemoA2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            // The question and answer boxes take typing, but what is typed must not count as an
            // answer.
            typeText(form->Memo1, " typed");
            typeText(form->MemoA2, "Goalkeeper");
            // The typed text is added after the shown answer.
            QCOMPARE(form->MemoA2->toPlainText(), QString("FootballGoalkeeper"));
            QTest::mouseClick(form->btnNext, Qt::LeftButton);
            // Going to question 2 and back shows the fixed texts again and drops whatever was
            // typed.
            QTest::mouseClick(form->btnPrevious, Qt::LeftButton);
            QCOMPARE(form->Memo1->toPlainText(),
                     QString("Question 1/3 : In which sport would you normally find a goalkeeper ?"));
            QCOMPARE(form->MemoA2->toPlainText(), QString("Football"));
            QVERIFY(!form->cbAnswer2->isChecked());  // typing chose nothing
            finish(form, *log);
        }));
        // 0 out of 3 shows that typing "Goalkeeper" next to the right answer was not marked.
        QCOMPARE(log->lastText(), QString("You have scored 0 out of 3 and have failed the test"));
    }

    void pictureFromTheStartDirectory()
    {
        // Removed when the test ends, so it can stand in only as an empty directory.
        QTemporaryDir elsewhere;
        QDir::setCurrent(elsewhere.path());  // the working directory has moved on since start-up
        QVERIFY(runDemo([&](DemoTestForm* form) {
            // Question 1 has no picture.
            QVERIFY(form->Image1->isHidden());
            QTest::mouseClick(form->btnNext, Qt::LeftButton);
            QCOMPARE(form->Memo1->toPlainText(),
                     QString("Question 2/3 : Which method of transport is shown in this traffic sign ?"));
            // The picture is still found although the working directory has moved, so it is read
            // from StartDirectory.
            QVERIFY(form->Image1->isVisible());
            QVERIFY(!form->Image1->pixmap().isNull());
            finish(form, *log);
        }));
        QCOMPARE(log->entries.size(), 2);  // the confirmation and the score: no error

        // The second run must be judged on its own messages.
        log->clear();
        StartDirectory = elsewhere.path();  // no picture there
        QVERIFY(runDemo([&](DemoTestForm* form) {
            QTest::mouseClick(form->btnNext, Qt::LeftButton);
            // The error appears as soon as question 2, the one with the picture, is shown.
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
            // No file name: "Helicopter.jpg" would give the answer away.
            QVERIFY2(log->lastText().startsWith("The picture of this question cannot be shown: ") &&
                         !log->lastText().contains("Helicopter"),
                     qPrintable(log->lastText()));
            // The answer text stays on show even though the picture is missing.
            QCOMPARE(form->answerText(4)->toPlainText(), QString("Helicopter"));
            tick(form, 4);  // the demo goes on
            QTest::mouseClick(form->btnNext, Qt::LeftButton);
            // Position 3 is correct for question 3. With question 2 right and question 1
            // unanswered, the score is 2 out of 3.
            tick(form, 3);
            finish(form, *log);
        }));
        QCOMPARE(log->lastText(), QString("You have scored 2 out of 3 and have failed the test"));
    }

    void keyboardOrderAndNames()
    {
        QVERIFY(runDemo([&](DemoTestForm* form) {
            QList<QWidget*> order;
            // The focus is recorded before each press, so the first entry is where focus lands
            // when the demo opens, and eleven presses cover all eleven stops.
            for (int presses = 0; presses < 11; ++presses) {
                order << QApplication::focusWidget();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            // From the question, read out as the demo opens.
            QCOMPARE(order, (QList<QWidget*>{form->Memo1, form->cbAnswer1, form->cbAnswer2, form->cbAnswer3,
                                             form->cbAnswer4, form->MemoA1, form->MemoA2, form->MemoA3,
                                             form->MemoA4, form->btnNext, form->btnFinished}));
            // Screen readers announce the form as a window.
            QCOMPARE(QAccessible::queryAccessibleInterface(form)->role(), QAccessible::Window);
            // The tick box and its answer box share one name, so either one reads out both the
            // position and the answer.
            QCOMPARE(form->cbAnswer3->accessibleName(), QString("Answer 3: Tennis"));
            QCOMPARE(form->MemoA3->accessibleName(), QString("Answer 3: Tennis"));
            finish(form, *log);
        }));
    }

    void captionNamesTheApplicantRegisteredLast()
    {
        // The test recorded last leaves the tests cursor on its row.
        registerPendingTest();
        // Recording with empty marks is enough to make this applicant the current row.
        RecordTest(*dmDriver, Pending.details, Marking::Marks{});
        // Taken after the recording, so cleanup measures only the demo.
        databaseBefore = databaseState();
        QVERIFY(runDemo([&](DemoTestForm* form) {
            QCOMPARE(form->windowTitle(), QString("John Smith"));
            finish(form, *log);
        }));
        // Leaves the cursor closed, as init expects for the tests after this one.
        dmDriver->TestFile->close();
    }

    void demoButtonOnTheStartForm()
    {
        // The picture can only be found if StartForm recorded the start directory, because
        // StartDirectory is cleared below.
        QDir::setCurrent(inst->workingDir());
        StartDirectory.clear();
        auto start = std::make_unique<StartForm>();  // records the start directory
        bool shown = false;
        runForm<DemoTestForm>(
            "TDemoTestForm",
            [&](DemoTestForm* form) {
                QTest::mouseClick(form->btnNext, Qt::LeftButton);
                // The picture on question 2 loads, so the start form did set the start directory.
                QVERIFY(!form->Image1->pixmap().isNull());
                finish(form, *log);
            },
            [&] {
                // The demo is opened through the start form's button, as a user would open it.
                start->BitBtn2->click();
                return true;
            },
            &shown);
        QVERIFY(shown);
        // Nothing was ticked, so all three questions are listed as unanswered.
        QCOMPARE(log->texts(), (QStringList{"Question(s) 1,2,3 are not answered.  Are you sure you've finished ?",
                                            "You have scored 0 out of 3 and have failed the test"}));
    }

    // With real boxes: when the time runs out, the score is shown and the demo
    // closes; the focus is back on the start form's "Demo" button.
    void afterTheTimeOutTheFocusIsBackOnTheStartForm()
    {
        QDir::setCurrent(inst->workingDir());
        auto start = std::make_unique<StartForm>();
        start->show();
        // Focus can be set and checked only once the window is really active.
        QVERIFY(QTest::qWaitForWindowActive(start.get()));
        start->BitBtn2->setFocus();
        // With no log, the score appears in a real message box, which onNextModal catches below.
        log.reset();
        QString score;
        runForm<DemoTestForm>(
            "TDemoTestForm",
            [&](DemoTestForm* form) {
                // This must be set up before the time runs out, because the box is modal and
                // blocks until it is closed.
                onNextModal([&](QWidget* box) {
                    score = qobject_cast<QMessageBox*>(box)->text();
                    qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                });
                // The full two minutes end the demo without any question being asked.
                secondsPass(form, 120);
            },
            [&] {
                start->BitBtn2->click();
                return true;
            });
        QCOMPARE(score, QString("You have scored 0 out of 3 and have failed the test"));
        // The focus comes back only after the box and the demo have closed, so the check waits for
        // it.
        QTRY_COMPARE(QApplication::focusWidget(), start->BitBtn2);
    }
};

CORVANE_TEST_MAIN(TestDemoTest)
#include "tst_demo_test.moc"
