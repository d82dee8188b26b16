// Every form as assistive tools see it: a window named by its caption, every
// control with a name, every edit box with a label that names it. Each form is
// opened the way the program opens it.
#include "admin/ApplicantDataDialog.h"
#include "admin/ChangePasswordForm.h"
#include "admin/ConfigurationForm.h"
#include "admin/DataHeldDialog.h"
#include "admin/EraseApplicantDialog.h"
#include "admin/QuestionBankBrowser.h"
#include "admin/TestRecordsForm.h"
#include "app/PasswordGate.h"
#include "app/StartForm.h"
#include "data/SharedValues.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/PasswordEdit.h"
#include "registration/AdjustmentsForm.h"
#include "registration/DisclaimerForm.h"
#include "registration/OverridePasswordForm.h"
#include "registration/TestDetailsForm.h"
#include "reports/QuestionAnalysis.h"
#include "reports/QuestionStatisticsForm.h"
#include "reports/TestsByDateReport.h"
#include "road/TestRoad.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Parts that Qt builds inside a control (a grid's corner button, a menu bar's
// overflow button, a spin box's line edit) belong to that control.
bool isInnerPart(const QWidget* widget, const QWidget* form)
{
    if (widget->objectName().startsWith("qt_")) return true;
    for (const QWidget* up = widget->parentWidget(); up && up != form; up = up->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
            qobject_cast<const QComboBox*>(up) || qobject_cast<const QMenuBar*>(up))
            return true;
    return false;
}

bool isEditBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

bool isControl(const QWidget* w)
{
    return isEditBox(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QGroupBox*>(w);
}

// A cell of a grid of boxes (questions, pass mark and minutes of a category)
// is labelled by its row: the row's label is the buddy of a box of the same
// row, and the cell's name begins with that label's text.
bool isCellOfLabelledRow(const QWidget* box)
{
    auto* grid = box->parentWidget() ? qobject_cast<QGridLayout*>(box->parentWidget()->layout()) : nullptr;
    const int index = grid ? grid->indexOf(box) : -1;
    if (index < 0) return false;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QLayoutItem* item = grid->itemAtPosition(row, c);
        const auto* label = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
        if (!label || !label->buddy() || grid->indexOf(label->buddy()) < 0) continue;
        int buddyRow = -1;
        grid->getItemPosition(grid->indexOf(label->buddy()), &buddyRow, &column, &rowSpan, &columnSpan);
        if (buddyRow == row) return box->accessibleName().startsWith(ui::FormKit::spokenCaption(label->text()));
    }
    return false;
}

QString describe(const QWidget* w)
{
    return QString("%1 (%2)").arg(w->objectName().isEmpty() ? QString("unnamed") : w->objectName(),
                                  w->metaObject()->className());
}

// What an assistive tool would miss on the form, one line per fault.
QStringList accessibilityFaults(QWidget* form)
{
    QStringList faults;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form);
    if (!window || window->role() != QAccessible::Window) faults << "the form does not have the window role";
    if (form->windowTitle().isEmpty() || !window || window->text(QAccessible::Name) != form->windowTitle())
        faults << "the form's accessible name is not its caption";

    QSet<const QWidget*> labelled;
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (!label->buddy()) continue;
        labelled << label->buddy();
        // A screen reader reads a box by the label tied to it: that must say what the box is.
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(label->buddy());
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
        if (box && read && read->text(QAccessible::Name) != box->text(QAccessible::Name))
            faults << describe(label->buddy()) + ": read as \"" + read->text(QAccessible::Name) + "\", named \"" +
                          box->text(QAccessible::Name) + "\"";
    }
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!isControl(w) || isInnerPart(w, form)) continue;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w);
        if (!control || control->text(QAccessible::Name).trimmed().isEmpty())
            faults << describe(w) + ": no accessible name";
        if (isEditBox(w) && !labelled.contains(w) && !isCellOfLabelledRow(w))
            faults << describe(w) + ": no buddy label";
    }
    return faults;
}

using Opener = std::function<void()>;

// How the program opens each modal form that it opens on its own.
Opener openerOf(const QString& form)
{
    const QMap<QString, Opener> openers{
        {"TGetPasswordForm", [] { AskAccessPassword(nullptr); }},
        {"TNewKnowledgeTestForm", [] { OpenNewTest(nullptr); }},
        {"TGetSuitabilityOverridePasswordForm", [] { AskSuitabilityOverridePassword(nullptr); }},
        {"TGetOverridePasswordForm", [] { AskFourthTestPassword(nullptr); }},
        {"TTestDisclaimerForm", [] { ShowTestDisclaimer(nullptr, "K"); }},
        {"TGetAdjustmentsPasswordForm", [] { AskAdjustmentsPassword(nullptr); }},
        {"TAdjustmentsForm",
         [] {
             AdjustmentsForm form(Adjustments{}, [](const Adjustments&) {});
             form.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack here
             form.exec();
         }},
        {"TGetQuestionForm", [] { OpenQuestionBank(nullptr); }},
        {"TKnowledgeConfigForm", [] { OpenConfiguration(nullptr); }},
        {"TChangePasswordForm", [] { OpenChangeAccessPassword(nullptr); }},
        {"TChange4thPasswordForm", [] { OpenChange4thPassword(nullptr); }},
        {"TChangeSuitPasswordForm", [] { OpenChangeSuitPassword(nullptr); }},
        {"ApplicantDataDialog", [] { OpenApplicantData(nullptr); }},
        {"DataHeldDialog", [] { OpenDataHeld(nullptr); }},
        {"TKnowledgeReportForm", [] { OpenTestsByDateReport(nullptr); }},
        {"TQuestionReportForm", [] { OpenQuestionAnalysisReport(nullptr); }},
        {"TQuestionStatisticsForm", [] { OpenQuestionStatisticsReport(nullptr); }},
        {"EraseApplicantDialog",
         [] {
             EraseApplicantDialog confirmation("This removes every test of DVLA number ADAMS801234J99AB.",
                                               "ADAMS801234J99AB");
             confirmation.exec();
         }},
    };
    return openers.value(form);
}

// Every text that the accessibility events of password boxes carry, as the
// bridge to a screen reader would send them, with the box's value as the
// bridge would read it on the event.
QStringList g_eventTexts;
void captureEventTexts(QAccessibleEvent* event)
{
    if (!qobject_cast<ui::PasswordEdit*>(event->object())) return;
    switch (event->type()) {
    case QAccessible::TextInserted:
        g_eventTexts << static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved: g_eventTexts << static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved(); break;
    case QAccessible::TextUpdated: {
        auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        g_eventTexts << update->textRemoved() << update->textInserted();
        break;
    }
    case QAccessible::ValueChanged:
        g_eventTexts << static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
        break;
    default: break;
    }
    if (QAccessibleInterface* source = event->accessibleInterface())
        g_eventTexts << source->text(QAccessible::Value);
}

bool onlyStars(const QString& text) { return std::all_of(text.begin(), text.end(), [](QChar c) { return c == '*'; }); }

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    QString originalDir;

    // Opens a modal form through the program's own opener and checks it
    // while it is shown; the form is then closed by its frame.
    QStringList checkModal(const QString& objectName, const Opener& open)
    {
        QStringList faults{"the form did not open"};
        whenModal(objectName, [&](QWidget* form) {
            faults = accessibilityFaults(form);
            form->close();
        });
        open();
        flushDeletions();
        return faults;
    }

    // A modal form reached from another modal form by one of its buttons.
    QStringList checkModalFrom(const QString& outer, const QString& button, const QString& objectName,
                               const Opener& openOuter)
    {
        QStringList faults{"the form did not open"};
        whenModal(outer, [&](QWidget* outerForm) {
            faults = checkModal(objectName, [&] { child<QPushButton>(outerForm, button)->click(); });
            outerForm->close();
        });
        openOuter();
        flushDeletions();
        return faults;
    }

private slots:
    void initTestCase()
    {
        originalDir = QDir::currentPath();
        inst = std::make_unique<TestInstallation>(true);
        inst->startDataModule();
        QDir::setCurrent(inst->workingDir());  // where the start form finds the location file
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(originalDir);
        inst.reset();
    }

    // An assistive tool that asked about a form while it was being built got
    // Qt's own interface; the kit replaces it with the window's.
    void formAskedAboutEarlyStillBecomesAWindow()
    {
        QDialog form;
        form.setWindowTitle("Early Form");
        QCOMPARE(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Dialog);
        ui::FormKit::showAsWindow(&form);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QString("Early Form"));
    }

    void everyFormCanBeNamedAndOperated_data()
    {
        // clang-format off
        QTest::addColumn<QString>("form");
        for (const char* form : {"TLicensing", "TGetPasswordForm", "TNewKnowledgeTestForm", "TGetSuitabilityOverridePasswordForm",
                                 "TGetOverridePasswordForm", "TTestDisclaimerForm", "TGetKnowledge", "TGetQuestionForm",
                                 "TQuestionForm", "TKnowledgeConfigForm", "TChangeColourForm", "TChangePasswordForm",
                                 "TChange4thPasswordForm", "TChangeSuitPasswordForm", "ApplicantDataDialog", "DataHeldDialog",
                                 "EraseApplicantDialog", "TGetAdjustmentsPasswordForm", "TAdjustmentsForm"})
            QTest::newRow(form) << QString(form);
        // clang-format on
    }
    void everyFormCanBeNamedAndOperated()
    {
        QFETCH(QString, form);
        MessageLog log;  // a gate closed without its password refuses with a message
        QStringList faults;
        if (form == "TLicensing") {
            StartForm start;
            start.show();
            QCoreApplication::processEvents();
            faults = accessibilityFaults(&start);
        } else if (form == "TGetKnowledge") {
            OpenTestRecords(nullptr);
            QCoreApplication::processEvents();
            faults = accessibilityFaults(TestRecordsForm::existing());
            TestRecordsForm::existing()->close();
            flushDeletions();
        } else if (form == "TQuestionForm") {
            faults = checkModalFrom("TGetQuestionForm", "btnNew", form, [] { OpenQuestionBank(nullptr); });
        } else if (form == "TChangeColourForm") {
            faults = checkModalFrom("TKnowledgeConfigForm", "Button1", form, [] { OpenConfiguration(nullptr); });
        } else {
            faults = checkModal(form, openerOf(form));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // In the forms where Enter presses only the button that has the focus, no
    // button may look like the default one: a clerk would press Enter and
    // wait. The button with the focus still takes Enter.
    void noButtonLooksLikeTheDefaultWhereEnterPressesNone_data()
    {
        // clang-format off
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("test details") << "TNewKnowledgeTestForm" << "btnCancel";
        QTest::newRow("suitability override") << "TGetSuitabilityOverridePasswordForm" << "BitBtn2";
        QTest::newRow("fourth test override") << "TGetOverridePasswordForm" << "BitBtn2";
        QTest::newRow("adjustments password") << "TGetAdjustmentsPasswordForm" << "BitBtn2";
        QTest::newRow("adjustments") << "TAdjustmentsForm" << "btnCancel";
        QTest::newRow("question bank") << "TGetQuestionForm" << "btnCancel";
        QTest::newRow("remove an applicant") << "EraseApplicantDialog" << "btnCancel";
        QTest::newRow("tests by date") << "TKnowledgeReportForm" << "BitBtn1";
        QTest::newRow("question analysis") << "TQuestionReportForm" << "BitBtn1";
        QTest::newRow("question statistics") << "TQuestionStatisticsForm" << "BitBtn1";
        // clang-format on
    }
    void noButtonLooksLikeTheDefaultWhereEnterPressesNone()
    {
        QFETCH(QString, form);
        QFETCH(QString, cancel);
        MessageLog log;  // an override closed without its password refuses with a message
        QStringList looksDefault{"the form did not open"};
        bool closedByEnter = false;
        whenModal(form, [&](QWidget* window) {
            looksDefault.clear();
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->isDefault() || b->autoDefault()) looksDefault << b->objectName();
            // Enter on the focused Cancel presses it.
            auto* button = child<QPushButton>(window, cancel);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            closedByEnter = !window->isVisible();
            if (window->isVisible()) window->close();
        });
        openerOf(form)();
        flushDeletions();
        QVERIFY2(looksDefault.isEmpty(), qPrintable("drawn as the default: " + looksDefault.join(", ")));
        QVERIFY(closedByEnter);
    }

    // Tab and Shift+Tab leave each list for the next and the previous
    // control without moving its row; Enter amends the row; Esc closes the
    // test records form as Cancel does.
    void theListsAreNoKeyboardTrap()
    {
        for (const char* surname : {"ADAMS", "BROWN", "CLARK"})
            inst->sql("INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, RESULT, NEW_COURSE, TEST_DATE, "
                      "UNIQUE_NO) VALUES (?, 'ANN', ?, 'K', 'Pass', 'N', '2026-01-05', 1)",
                      {surname, QString(surname) + "0000"});
        OpenTestRecords(nullptr);
        QPointer<TestRecordsForm> records = TestRecordsForm::existing();
        records->show();
        QVERIFY(QTest::qWaitForWindowActive(records));
        ui::DBGrid* grid = records->DBGrid1;
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        const QModelIndex row = grid->currentIndex();
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), records->btnNew);
        QCOMPARE(grid->currentIndex().row(), row.row());
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(records->RadioGroup1->isAncestorOf(QApplication::focusWidget()));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(QApplication::focusWidget() != grid);
        QCOMPARE(grid->currentIndex().row(), row.row());

        bool amended = false;
        whenModal("TNewKnowledgeTestForm", [&](QWidget* details) {
            amended = FormMode == "Edit";
            details->close();
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        flushDeletions();
        QVERIFY(amended);
        QVERIFY(records);
        records->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(records));
        QTest::keyClick(grid, Qt::Key_Escape);
        flushDeletions();
        QVERIFY(!records);
        inst->sql("DELETE FROM Tests");

        bool questionOpened = false;
        whenModal("TGetQuestionForm", [&](QWidget* browser) {
            auto* list = browser->findChild<ui::DBGrid*>("DBGrid1");
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Tab);
            questionOpened = QApplication::focusWidget() != list;
            whenModal("TQuestionForm", [&](QWidget* question) {
                questionOpened = questionOpened && FormMode == "Edit";
                question->close();
            });
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
            browser->close();
        });
        OpenQuestionBank(nullptr);
        flushDeletions();
        QVERIFY(questionOpened);
    }

    // Tab into a radio group lands on its chosen item, and no other item has
    // the focus on the way (a screen reader would announce it "not
    // selected"); with none chosen, on the first. Arrows still choose.
    void aRadioGroupIsEnteredOnItsChosenItem()
    {
        QWidget form;
        auto* before = new QLineEdit(&form);
        auto* group = new ui::RadioGroup("Order By", {"Surname", "DVLA No", "Test Date"}, 3, &form);
        auto* after = new QLineEdit(&form);
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : QList<QWidget*>{before, group, after}) layout->addWidget(w);
        ui::FormKit::setTabChain({before, group, after});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QList<QWidget*> focused;
        const auto watch = [&] {
            focused.clear();
            return connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) { focused << now; });
        };
        for (int chosen : {2, -1}) {
            group->setItemIndex(chosen);
            before->setFocus();
            QMetaObject::Connection c = watch();
            QTest::keyClick(before, Qt::Key_Tab);
            disconnect(c);
            QCOMPARE(focused, QList<QWidget*>{static_cast<QWidget*>(group->button(qMax(0, chosen)))});
            after->setFocus();
            c = watch();
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
            disconnect(c);
            QCOMPARE(focused, QList<QWidget*>{static_cast<QWidget*>(group->button(qMax(0, chosen)))});
        }
        group->setItemIndex(0);
        group->button(0)->setFocus();
        QTest::keyClick(group->button(0), Qt::Key_Right);
        QCOMPARE(group->itemIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), group->button(1));
    }

    // Typing, correcting and pasting in every password box: no event and no
    // accessible text of the box carries a typed character, only stars. Qt
    // builds a box's change events from the box's own text, and sends them
    // only while a screen reader is on the bus (never offscreen): so every
    // state of the box's text is checked, and the events themselves wherever
    // they are sent.
    void noTypedCharacterReachesAssistiveTools_data()
    {
        QTest::addColumn<QString>("form");
        for (const char* form : {"TGetPasswordForm", "TGetSuitabilityOverridePasswordForm", "TGetOverridePasswordForm",
                                 "TGetAdjustmentsPasswordForm", "TChangePasswordForm", "TChange4thPasswordForm",
                                 "TChangeSuitPasswordForm"})
            QTest::newRow(form) << QString(form);
    }
    void noTypedCharacterReachesAssistiveTools()
    {
        QFETCH(QString, form);
        MessageLog log;
        g_eventTexts.clear();
        QStringList secrets, boxTexts;
        int boxes = 0;
        whenModal(form, [&](QWidget* window) {
            const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(captureEventTexts);
            for (ui::PasswordEdit* box : window->findChildren<ui::PasswordEdit*>()) {
                ++boxes;
                const QMetaObject::Connection states =
                    connect(box, &QLineEdit::textChanged, [](const QString& text) { g_eventTexts << text; });
                typeText(box, "suit 5x");
                QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClick(box, Qt::Key_Left);
                QTest::keyClick(box, Qt::Key_Left);
                QTest::keyClicks(box, "q");
                QTest::keyClick(box, Qt::Key_Delete);
                QApplication::clipboard()->setText("ab");
                QTest::keyClick(box, Qt::Key_End);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                secrets << box->secret();
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
                boxTexts << accessible->text(QAccessible::Value) << box->text() << box->displayText();
                if (QAccessibleTextInterface* text = accessible->textInterface())
                    g_eventTexts << text->text(0, text->characterCount());  // Qt gives none of a password
                box->clear();
                disconnect(states);
            }
            QAccessible::installUpdateHandler(before);
            window->close();
        });
        openerOf(form)();
        flushDeletions();
        QVERIFY(boxes > 0);
        for (const QString& secret : secrets) QCOMPARE(secret, QString("SUITQ5AB"));
        QVERIFY(g_eventTexts.size() > boxes * 8);
        for (const QString& text : g_eventTexts) QVERIFY2(onlyStars(text), qPrintable(text));
        for (const QString& text : boxTexts) QVERIFY2(onlyStars(text) && text.size() == 8, qPrintable(text));
    }
};

CORVANE_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
