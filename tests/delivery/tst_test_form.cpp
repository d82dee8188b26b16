// The test form as the applicant uses it: questions and moving between them,
// the look of the selected answer, the unanswered list, the countdown, the
// picture, closing, the keyboard and a screen reader.
// CTest labels: backend
#include "delivery/Countdown.h"
#include "platform/report/ReportDevice.h"
#include "tests/delivery/TestFormFixture.h"

#include "data/PictureDescriptions.h"
#include "platform/ui/Announcer.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/FocusMark.h"

#include <QAccessible>
#include <QMessageBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QImage>

using namespace FormFixture;

class TestTestForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<MessageLog> log;
    QTemporaryDir pictureFolder;

    // The four answers the form shows for question i, as a set.
    QSet<QString> answersOnShow(TestForm* form)
    {
        QSet<QString> shown;
        for (int p = 1; p <= 4; ++p) shown << form->answerText(p)->toPlainText();
        return shown;
    }
    // Moves the keyboard focus with Tab until it reaches target.
    static bool tabTo(QWidget* target)
    {
        for (int presses = 0; presses < 20; ++presses) {
            if (QApplication::focusWidget() == target) return true;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return QApplication::focusWidget() == target;
    }

    // Runs action once a box with this icon is in front (polling, so that it
    // also finds a box opened inside another's event loop).
    static void whenBox(QMessageBox::Icon icon, std::function<void(QMessageBox*)> action)
    {
        auto* timer = new QTimer;
        auto waited = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if ((box && box->isVisible() && box->icon() == icon) || (*waited += 10) > 5000) {
                timer->stop();
                timer->deleteLater();
                if (box && box->icon() == icon) action(box);
            }
        });
        timer->start(10);
    }

private slots:
    void initTestCase()
    {
        Clock::setToday(Today);
        inst = std::make_unique<TestInstallation>();
        inst->startDataModule();
        addQuestions(*inst, 'E', 5);
        addQuestions(*inst, 'F', 4);
        // Rows of no category are never drawn.
        inst->sql(
            "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, Q_CATEGORY) VALUES ('E000', 'Stray', 'x', 'e'), "
            "('E0000', 'Stray too', 'x', '')");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(pictureFolder.filePath("sign.png")));
    }
    void init()
    {
        ui::RandomSource::setFixedSeed(7);
        Clock::setMonotonicMs(0);
        configureSmallPaper(*inst);
        registerPendingTest();
        log = std::make_unique<MessageLog>();
    }
    void cleanup()
    {
        flushDeletions();
        log.reset();
        if (dmDriver->TestFile->isEditing()) dmDriver->TestFile->cancel();
    }
    void cleanupTestCase()
    {
        Clock::useSystemClock();
        ui::RandomSource::useClock();
        inst.reset();
    }

    void opensOnTheFirstQuestionWithTheApplicantsName()
    {
        bool shown = false;
        takeTest(
            [&](TestForm* form) {
                QCOMPARE(form->windowTitle(), QString("John Smith"));
                QCOMPARE(form->paper().PaperTotal(), 5);
                // Signage first, then Highway Code; each question with its own bank row's answers.
                for (int i = 1; i <= 5; ++i) {
                    const QString line = form->Memo1->toPlainText();
                    const QChar letter = i <= 3 ? 'E' : 'F';
                    QVERIFY2(line.startsWith(QString("Question %1/5 : %2 question ").arg(i).arg(letter)),
                             qPrintable(line));
                    const QString id =
                        QString("%1%2").arg(letter).arg(line.section(' ', -1).toInt(), 3, 10, QChar('0'));
                    QCOMPARE(answersOnShow(form), QSet<QString>({"Right " + id, "Wrong " + id + " a",
                                                                 "Wrong " + id + " b", "Wrong " + id + " c"}));
                    if (i < 5) QTest::mouseClick(form->btnNext, Qt::LeftButton);
                }
                QVERIFY(form->Label1->isVisible());
                QCOMPARE(form->Label1->text(), QString("Time Left = 8:00"));
                QVERIFY(form->Timer1->isActive());
                QVERIFY(form->Image1->isHidden());
                // No frame: nothing a window manager could minimise, shade or close it by.
                const Qt::WindowFlags flags = form->windowFlags();
                QVERIFY(flags & Qt::FramelessWindowHint);
                QVERIFY(
                    !(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
            },
            &shown);
        QVERIFY(shown);
        QVERIFY(log->entries.isEmpty());
    }

    void navigationAndAnswersKept()
    {
        takeTest([&](TestForm* form) {
            QVERIFY(!form->btnPrevious->isEnabled());
            QVERIFY(form->btnNext->isEnabled());
            const int chosen = wrongAt(form, 1);
            tick(form, chosen);
            for (int i = 2; i <= 5; ++i) QTest::mouseClick(form->btnNext, Qt::LeftButton);
            QCOMPARE(form->CurrentQuestion, 5);
            QVERIFY(!form->btnNext->isEnabled());
            QVERIFY(form->btnPrevious->isEnabled());
            for (int p = 1; p <= 4; ++p) QVERIFY(!form->answerBox(p)->isChecked());  // nothing carried over
            for (int i = 4; i >= 1; --i) QTest::mouseClick(form->btnPrevious, Qt::LeftButton);
            // Back on an answered question: its answer ticked, in the selected colours.
            QVERIFY(form->answerBox(chosen)->isChecked());
            QCOMPARE(textColour(form->answerText(chosen)), ColourTable[16]);
            QCOMPARE(backColour(form->answerText(chosen)), ColourTable[10]);
            QCOMPARE(form->paper().question(1).ChosenAnswer, chosen);
            QCOMPARE(form->paper().question(2).ChosenAnswer, 0);  // visited, nothing ticked
            QCOMPARE(form->paper().question(5).ChosenAnswer, 0);
        });
    }

    void paperOfOneQuestionHasNowhereToGo()
    {
        inst->sql("UPDATE K_Config SET K_1_QS = 1, K_2_QS = 0");
        takeTest([&](TestForm* form) {
            QCOMPARE(form->Memo1->toPlainText().left(16), QString("Question 1/1 : E"));
            QVERIFY(!form->btnNext->isEnabled());
            QVERIFY(!form->btnPrevious->isEnabled());
        });
    }

    void selectionLooks_data()
    {
        // clang-format off
        QTest::addColumn<int>("textColour");
        QTest::addColumn<int>("backColour");
        QTest::addColumn<bool>("secondClickDeselects");
        QTest::newRow("White on Navy Blue") << 16 << 10 << true;
        // Black text reads as "not selected": a click in it selects it again.
        QTest::newRow("Black on Yellow") << 1 << 17 << false;
        // clang-format on
    }
    void selectionLooks()
    {
        QFETCH(int, textColour);
        QFETCH(int, backColour);
        QFETCH(bool, secondClickDeselects);
        inst->sql("UPDATE K_Config SET F_COLOUR = ?, B_COLOUR = ?", {textColour, backColour});
        const QColor selectedText = ColourTable[textColour], selectedBack = ColourTable[backColour];
        const QColor window = QApplication::palette().color(QPalette::Base);
        takeTest([&](TestForm* form) {
            // The boxes as ticked and the look of each answer: S selected, n not.
            const auto looks = [&](const QString& ticked, const QString& selected) {
                for (int p = 1; p <= 4; ++p) {
                    QPlainTextEdit* text = form->answerText(p);
                    const bool isSelected = selected.at(p - 1) == 'S';
                    if (form->answerBox(p)->isChecked() != (ticked.at(p - 1) == 'x')) return false;
                    if (FormFixture::textColour(text) != (isSelected ? selectedText : QColor(Qt::black))) return false;
                    if (FormFixture::backColour(text) != (isSelected ? selectedBack : window)) return false;
                }
                return true;
            };
            QVERIFY(looks("....", "nnnn"));
            tick(form, 1);
            QVERIFY(looks("x...", "Snnn"));
            tick(form, 2);  // the first answer loses its look
            QVERIFY(looks(".x..", "nSnn"));
            clickText(form, 3);
            QVERIFY(looks("..x.", "nnSn"));
            clickText(form, 3);
            QVERIFY(secondClickDeselects ? looks("....", "nnnn") : looks("..x.", "nnSn"));
            clickText(form, 4);
            QVERIFY(looks("...x", "nnnS"));
            tick(form, 4);  // clearing the box always deselects
            QVERIFY(looks("....", "nnnn"));
        });
    }

    void unansweredQuestionsAreListed()
    {
        inst->sql("UPDATE K_Config SET K_1_QS = 4, K_2_QS = 3");
        takeTest([&](TestForm* form) {
            // 2 and 5 visited and left clear, 7 never reached.
            for (int i = 1; i <= 6; ++i) {
                if (i != 2 && i != 5) tick(form, wrongAt(form, i));
                if (i < 6) QTest::mouseClick(form->btnNext, Qt::LeftButton);
            }
            finish(form, *log, false);
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Confirmation);
            QCOMPARE(log->lastText(), QString("Question(s) 2,5,7 are not answered.  Are you sure you've finished ?"));
            // "No": the applicant carries on where he was, the countdown still running.
            QVERIFY(form->isVisible());
            QCOMPARE(form->CurrentQuestion, 6);
            QVERIFY(form->answerBox(wrongAt(form, 6))->isChecked());
            QVERIFY(form->Timer1->isActive());
            QVERIFY(form->GroupBox1->isEnabled());
            QTest::mouseClick(form->btnNext, Qt::LeftButton);
            tick(form, 1);
            for (int i = 6; i >= 2; --i) {
                QTest::mouseClick(form->btnPrevious, Qt::LeftButton);
                if (i == 5 || i == 2) tick(form, 1);
            }
            finish(form, *log, false);
            QCOMPARE(log->lastText(), QString("Are you sure you've finished ?"));
        });
    }

    void countdownShowsTheTimeAndFlashesFromTheReminder()
    {
        takeTest([&](TestForm* form) {
            QLabel* label = form->Label1;
            const QColor windowText = label->palette().color(QPalette::WindowText);
            QCOMPARE(label->text(), QString("Time Left = 8:00"));
            form->Timer1Timer();  // a tick with no time gone by shows nothing new
            QCOMPARE(label->text(), QString("Time Left = 8:00"));
            secondsPass(form, 1);
            QCOMPARE(label->text(), QString("Time Left = 7:59"));
            secondsPass(form, 178);
            QCOMPARE(label->text(), QString("Time Left = 5:01"));
            QCOMPARE(labelColour(label), windowText);
            const QColor red(192, 0, 0), blue(0, 0, 255);
            secondsPass(form, 1);
            QCOMPARE(label->text(), QString("Time Left = 5:00"));
            QCOMPARE(labelColour(label), red);
            // Both colours of the reminder stand out on the form's background.
            const QColor face = form->palette().color(QPalette::Window);
            QVERIFY(ui::Contrast::ratio(red, face) >= ui::Contrast::Enough);
            QVERIFY(ui::Contrast::ratio(blue, face) >= ui::Contrast::Enough);
            form->Timer1Timer();
            QCOMPARE(labelColour(label), red);  // flashing goes with the seconds, not the ticks
            secondsPass(form, 1);
            QCOMPARE(label->text(), QString("Time Left = 4:59"));
            QCOMPARE(labelColour(label), blue);
            secondsPass(form, 1);
            QCOMPARE(labelColour(label), red);
            secondsPass(form, 3);  // a late tick
            QCOMPARE(label->text(), QString("Time Left = 4:55"));
            QCOMPARE(labelColour(label), blue);
            QVERIFY(log->entries.isEmpty());
        });
    }

    // The count itself, tick by tick: each entry the clock's reading at a
    // tick (ms) and what that tick shows: the time, "R" the reminder reached,
    // "T" the time up, "-" nothing new.
    void countdownRules_data()
    {
        // clang-format off
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("reminder");  // -1: reminder off
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one second a tick") << 2 << 1 << "1000 2000 60000" << "1:59 1:58 1:00R";
        QTest::newRow("a late tick passes the reminder") << 8 << 5 << "179000 182000 183000" << "5:01 4:58R 4:57";
        QTest::newRow("reminder off") << 2 << -1 << "60000 120000" << "1:00 0:00T";
        QTest::newRow("reminder at the starting minutes") << 5 << 5 << "1000 300000" << "4:59 0:00T";
        QTest::newRow("reminder above the starting minutes") << 5 << 9 << "1000" << "4:59";
        QTest::newRow("reminder 0 turns red and ends in one tick") << 1 << 0 << "59000 60000" << "0:01 0:00RT";
        QTest::newRow("a late tick passes zero") << 1 << -1 << "30000 95000" << "0:30 0:00T";
        QTest::newRow("a tick a little early still counts") << 1 << -1 << "950 1950" << "0:59 0:58";
        QTest::newRow("ticks within one second") << 1 << -1 << "400 1000 1500" << "- 0:59 -";
        QTest::newRow("asleep for longer than the test") << 45 << 5 << "3600000" << "0:00RT";
        // clang-format on
    }
    void countdownRules()
    {
        QFETCH(int, minutes);
        QFETCH(int, reminder);
        QFETCH(QString, ticks);
        QFETCH(QString, shown);
        Clock::setMonotonicMs(5000);
        Countdown countdown;
        countdown.start(minutes, reminder >= 0, reminder);
        QCOMPARE(countdown.MinutesLeft(), minutes);
        QStringList seen;
        for (const QString& at : ticks.split(' ')) {
            Clock::setMonotonicMs(5000 + at.toLongLong());
            const Countdown::Step step = countdown.tick();
            if (!step.changed) {
                seen << "-";
                continue;
            }
            seen << QString("%1:%2%3%4")
                        .arg(countdown.MinutesLeft())
                        .arg(countdown.SecondsLeft(), 2, 10, QChar('0'))
                        .arg(step.reachesReminder ? "R" : "")
                        .arg(step.timeUp ? "T" : "");
        }
        QCOMPARE(seen.join(' '), shown);
    }

    void withoutTheTimerNoTimeIsShownOrKept()
    {
        inst->sql("UPDATE K_Config SET USE_TIMER = 'N'");
        takeTest([&](TestForm* form) {
            QVERIFY(form->Label1->isHidden());
            QVERIFY(!form->Timer1->isActive());
            secondsPass(form, 3600);
            QVERIFY(form->isVisible());
            QVERIFY(form->GroupBox1->isEnabled());
            QVERIFY(log->entries.isEmpty());
        });
    }

    void theWindowSystemCannotEndTheTest()
    {
        takeTest([&](TestForm* form) {
            QVERIFY(!form->close());
            QCloseEvent byWindowManager;
            QApplication::sendEvent(form, &byWindowManager);
            QVERIFY(!byWindowManager.isAccepted());
            QTest::keyClick(form, Qt::Key_Escape);
            QTest::keyClick(form, Qt::Key_F4, Qt::AltModifier);
            QVERIFY(form->isVisible());
            QVERIFY(form->Timer1->isActive());
            QVERIFY(log->entries.isEmpty());
        });
        QVERIFY(!dmDriver->TestFile->isEditing());  // nothing half entered, nothing stored
        QCOMPARE(count(*inst, "Tests"), 0);
    }

    // The applicant sees the test alone: every other window of the program
    // is hidden behind a backdrop that covers the screen, with the caption on
    // it; a form minimised by the window system comes back at once; after the
    // marking the other windows are back.
    // The test by ear: a choice made with a key in an answer's text moves
    // to its announced check box; a new question takes the focus and is read
    // at once; F2 tells the time left; the reminder and the last minute are
    // told once each.
    void theTestCanBeTakenByEar()
    {
        takeTest([&](TestForm* form) {
            const auto announced = [&] {
                QLabel* said = ui::Announcer::lastAnnouncement(form);
                QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(said);
                return spoken->role() == QAccessible::Notification && said->isVisible()
                           ? spoken->text(QAccessible::Name)
                           : QString();
            };
            form->MemAns2->setFocus();
            // A clear mark round the focused answer text, then round its box; no button looks chosen.
            auto* mark = form->findChild<ui::FocusMark*>();
            QVERIFY(mark && mark->isVisible());
            const auto marks = [&](QWidget* control) {
                const QRect around(control->mapTo(mark->parentWidget(), QPoint(0, 0)), control->size());
                return mark->isVisible() && mark->geometry().contains(around) &&
                       !mark->geometry()
                            .adjusted(2 * ui::FocusMark::WidthPx, 2 * ui::FocusMark::WidthPx,
                                      -2 * ui::FocusMark::WidthPx, -2 * ui::FocusMark::WidthPx)
                            .contains(around);
            };
            QVERIFY(marks(form->MemAns2));
            for (QPushButton* b : {form->btnNext, form->btnPrevious, form->btnFinished})
                QVERIFY(!b->isDefault() && !b->autoDefault());
            QTest::keyClick(form->MemAns2, Qt::Key_Space);
            QCOMPARE(QApplication::focusWidget(), form->cbAnswer2);
            QVERIFY(marks(form->cbAnswer2));
            QVERIFY(QAccessible::queryAccessibleInterface(form->cbAnswer2)->state().checked);
            QTest::keyClick(form->cbAnswer2, Qt::Key_Space);  // a second Space clears it, on the box read out
            QVERIFY(!QAccessible::queryAccessibleInterface(form->cbAnswer2)->state().checked);

            for (int i = 1; i < 5; ++i) {
                form->btnNext->setFocus();
                QTest::keyClick(form->btnNext, Qt::Key_Space);
                // The new question has the focus: read at once, never a button a second Space would press.
                QCOMPARE(QApplication::focusWidget(), form->Memo1);
                QAccessibleInterface* question = QAccessible::queryAccessibleInterface(form->Memo1);
                QCOMPARE(question->text(QAccessible::Name), QString("Question"));
                QVERIFY(question->textInterface()->text(0, question->textInterface()->characterCount())
                            .startsWith(QString("Question %1/5 : ").arg(i + 1)));
            }
            QVERIFY(!form->btnNext->isEnabled());

            QTest::keyClick(form->Memo1, Qt::Key_F2);
            QCOMPARE(announced(), QString("8 minutes and 0 seconds left"));
            secondsPass(form, 180);
            QCOMPARE(announced(), QString("5 minutes left"));
            secondsPass(form, 60);
            QCOMPARE(announced(), QString("5 minutes left"));  // once
            secondsPass(form, 179);
            QCOMPARE(announced(), QString("5 minutes left"));
            QTest::keyClick(form->Memo1, Qt::Key_F2);
            QCOMPARE(announced(), QString("1 minute and 1 second left"));
            secondsPass(form, 1);
            QCOMPARE(announced(), QString("1 minute left"));
        });
    }

    void theTestStandsAloneOnABackdrop()
    {
        QWidget records;
        records.setWindowTitle("Test records");
        records.show();
        QDialog details;
        details.setModal(false);
        details.show();
        QVERIFY(QTest::qWaitForWindowExposed(&records));
        report::RecordingDevice device;
        takeTest([&](TestForm* form) {
            QVERIFY(!records.isVisible());
            QVERIFY(!details.isVisible());
            ui::Backdrop* backdrop = ui::Backdrop::of(form);
            QVERIFY(backdrop && backdrop->isVisible());
            QCOMPARE(backdrop->geometry(), form->screen()->geometry());
            QCOMPARE(backdrop->caption()->text(), QString("John Smith"));
            QVERIFY(backdrop->caption()->isVisible());
            // The described size, centred; the caption just above the form.
            QCOMPARE(form->size(), QSize(1028, 575));
            const QRect area = backdrop->geometry();
            QCOMPARE(form->x(), area.x() + qMax(0, (area.width() - form->width()) / 2));
            QVERIFY(backdrop->caption()->geometry().bottom() < form->y());

            form->setWindowState(Qt::WindowMinimized);
            QTRY_VERIFY(!form->isMinimized());
            backdrop->setWindowState(Qt::WindowMinimized);
            QTRY_VERIFY(!backdrop->isMinimized() && backdrop->isFullScreen());
            QWidget box(form, Qt::Dialog);  // as a message box over the form
            box.show();
            box.setWindowState(Qt::WindowMinimized);
            QTRY_VERIFY(!box.isMinimized());
            QVERIFY(form->isVisible() && form->Timer1->isActive());
            finish(form, *log);
        });
        QVERIFY(records.isVisible());
        QVERIFY(details.isVisible());
        for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<ui::Backdrop*>(window));
        inst->sql("DELETE FROM Tests");
        inst->sql("DELETE FROM Test_Ans");
    }

    // With real boxes: a picture that cannot be shown on question 1 is told
    // once the form is up and its countdown runs; a time-out withdraws the
    // box before the marking, and no box of the test outlives it.
    void aPictureErrorWaitsForTheOpeningAndGoesAtTimeOut()
    {
        inst->sql("DELETE FROM Questions WHERE Q_CATEGORY = 'G'");
        addQuestions(*inst, 'G', 1, pictureFolder.filePath("missing.jpg"));
        inst->sql("UPDATE K_Config SET K_1_QS = 0, K_2_QS = 0, K_3_QS = 1, K_3_PASS = 1, K_3_TIME = 8");
        log.reset();
        report::RecordingDevice device;
        bool formWasUp = false, errorStayed = true;
        QString errorText, score;
        // The box comes up before anything else can see the form: found from it.
        whenBox(QMessageBox::Critical, [&](QMessageBox* error) {
            QPointer<TestForm> taken = TestForm::existing();
            formWasUp = taken && taken->isVisible() && taken->Timer1->isActive() &&
                        taken->Label1->text() == QString("Time Left = %1:00").arg(taken->MinutesLeft);
            errorText = error->text();
            whenBox(QMessageBox::Information, [&](QMessageBox* information) {
                score = information->text();
                information->button(QMessageBox::Ok)->click();
            });
            if (taken) secondsPass(taken, taken->MinutesLeft * 60);
            errorStayed = error->isVisible();
        });
        const bool recorded = takeRegisteredTest();
        flushDeletions();
        QVERIFY(recorded);
        QVERIFY(formWasUp);
        QVERIFY2(errorText.startsWith("The picture of this question cannot be shown: ") &&
                     !errorText.contains("missing"),
                 qPrintable(errorText));
        QVERIFY(!errorStayed);
        QVERIFY2(score.startsWith("You have scored:"), qPrintable(score));
        QCOMPARE(count(*inst, "Tests"), 1);
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<QMessageBox*>(window) || !window->isVisible(), "a box outlived the test");
        inst->sql("DELETE FROM Tests");
        inst->sql("DELETE FROM Test_Ans");
        inst->sql("DELETE FROM Questions WHERE Q_CATEGORY = 'G'");
    }

    // With real boxes: the list of 60 unanswered questions, one word, wraps
    // inside a box that stays on the screen; the text itself is as described.
    void aLongUnansweredListWrapsOnScreen()
    {
        QStringList all;
        for (int i = 1; i <= 60; ++i) all << QString::number(i);
        const QString text = "Question(s) " + all.join(',') + " are not answered.  Are you sure you've finished ?";
        QString shown;
        bool fits = false;
        whenBox(QMessageBox::Question, [&](QMessageBox* box) {
            shown = box->text();
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            const QRect screen = box->screen()->availableGeometry();
            fits = label && screen.contains(box->frameGeometry()) &&
                   label->heightForWidth(label->width()) <= label->height() &&
                   label->fontMetrics().horizontalAdvance(shown) > label->width();
            box->button(QMessageBox::No)->click();
        });
        log.reset();
        QVERIFY(!ui::Messages::confirm(text));
        QVERIFY(fits);
        QVERIFY(shown != text);
        QCOMPARE(shown.remove(QChar(0x200B)), text);
        QCOMPARE(ui::Messages::displayed("One, two,three"), QString("One, two,") + QChar(0x200B) + "three");
    }

    void pictures_data()
    {
        // clang-format off
        QTest::addColumn<bool>("unreadableFirst");
        QTest::newRow("unreadable picture on opening") << true;
        QTest::newRow("unreadable picture after a readable one") << false;
        // clang-format on
    }
    void pictures()
    {
        QFETCH(bool, unreadableFirst);
        const QString readable = pictureFolder.filePath("sign.png");
        const QString missing = pictureFolder.filePath("missing.jpg");
        inst->sql("DELETE FROM Questions WHERE Q_CATEGORY IN ('G', 'H')");
        addQuestions(*inst, 'G', 1, unreadableFirst ? missing : readable);
        addQuestions(*inst, 'H', 1, unreadableFirst ? readable : missing);
        inst->sql("UPDATE K_Config SET K_1_QS = 0, K_2_QS = 0, K_3_QS = 1, K_4_QS = 1");
        PictureDescriptions::write(readable, "A red square.");
        takeTest([&](TestForm* form) {
            const auto showsReadable = [&] {
                QVERIFY(form->Image1->isVisible());
                QCOMPARE(form->Image1->pixmap().size(), QSize(40, 30));
                // Described to a screen reader, with the question.
                QCOMPARE(form->Image1->accessibleDescription(), QString("A red square."));
                QCOMPARE(form->Memo1->accessibleDescription(), QString("This question has a picture: A red square."));
            };
            const auto showsMissing = [&] {
                QCOMPARE(log->entries.size(), 1);
                QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
                // No file name or folder: a sign's file name can give its answer away.
                QVERIFY2(log->lastText().startsWith("The picture of this question cannot be shown: ") &&
                             !log->lastText().contains("missing") && !log->lastText().contains(pictureFolder.path()),
                         qPrintable(log->lastText()));
                QVERIFY(form->Image1->pixmap().isNull());  // never another question's picture
                QCOMPARE(form->Image1->accessibleDescription(), QString("sign picture, no description"));
                QVERIFY(!form->answerText(1)->toPlainText().isEmpty());
            };
            if (unreadableFirst) {
                showsMissing();
                // The opening went on: the countdown runs.
                QVERIFY(form->Timer1->isActive());
                QCOMPARE(form->Label1->text(), QString("Time Left = 8:00"));
            } else {
                showsReadable();
            }
            QTest::mouseClick(form->btnNext, Qt::LeftButton);
            if (unreadableFirst)
                showsReadable();
            else
                showsMissing();
            tick(form, 1);
            QVERIFY(form->answerBox(1)->isChecked());
        });
        PictureDescriptions::write(readable, {});
    }

    void keyboardAloneAndScreenReader()
    {
        report::RecordingDevice device;
        takeTest([&](TestForm* form) {
            QCOMPARE(QApplication::focusWidget(), form->Memo1);  // the first question, read out
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form);
            QCOMPARE(window->role(), QAccessible::Window);
            QCOMPARE(window->text(QAccessible::Name), QString("John Smith"));
            const QString first = form->answerText(1)->toPlainText();
            QCOMPARE(form->cbAnswer1->accessibleName(), "Answer 1: " + first);
            QCOMPARE(form->answerText(1)->accessibleName(), "Answer 1: " + first);
            QAccessibleInterface* time = QAccessible::queryAccessibleInterface(form->Label1);
            QVERIFY(time);
            QCOMPARE(time->text(QAccessible::Name), QString("Time Left = 8:00"));
            // The keyboard order: boxes, answer texts, buttons, the question.
            QList<QWidget*> order;
            for (int presses = 0; presses < 11; ++presses) {
                order << QApplication::focusWidget();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(order, (QList<QWidget*>{form->Memo1, form->cbAnswer1, form->cbAnswer2, form->cbAnswer3,
                                             form->cbAnswer4, form->MemAns1, form->MemAns2, form->MemAns3,
                                             form->MemAns4, form->btnNext,
                                             form->btnFinished}));  // "Previous" is off on the first question
            // Every question answered with keys alone: Space on a box or on an answer's text.
            for (int i = 1; i <= 5; ++i) {
                const int right = correctAt(form, i);
                QVERIFY(tabTo(i % 2 ? static_cast<QWidget*>(form->answerBox(right)) : form->answerText(right)));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                QVERIFY(form->answerBox(right)->isChecked());
                if (i < 5) {
                    QVERIFY(tabTo(form->btnNext));
                    QTest::keyClick(form->btnNext, Qt::Key_Space);
                }
            }
            QVERIFY(tabTo(form->btnFinished));
            log->answers.enqueue(true);
            QTest::keyClick(form->btnFinished, Qt::Key_Space);
        });
        QSqlQuery stored = inst->sql("SELECT RESULT, SCORE_1, SCORE_2 FROM Tests");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(), QString("Pass"));
        QCOMPARE(stored.value(1).toInt(), 3);
        QCOMPARE(stored.value(2).toInt(), 2);
        inst->sql("DELETE FROM Tests");
        inst->sql("DELETE FROM Test_Ans");
    }
};

CORVANE_TEST_MAIN(TestTestForm)
#include "tst_test_form.moc"
