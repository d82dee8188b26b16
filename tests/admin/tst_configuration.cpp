// The configuration form and the colour form, driven as staff use them.
// CTest labels: backend
#include "admin/ColourForm.h"
#include "admin/ConfigurationForm.h"
#include "data/SharedValues.h"
#include "platform/db/Table.h"
#include "platform/ui/DBControls.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Positions in the colour lists, which are also the integers stored in F_COLOUR and B_COLOUR;
// ListBox2's item 17 reads "Yellow".
const int Yellow = 17;
const int Maroon = 9;
const int White = 16;     // the installation's text colour
const int NavyBlue = 10;  // the installation's background colour

// Scrolls first so the item's rectangle lies inside the viewport and the click lands on it.
void clickColour(QListWidget* list, int position)
{
    QListWidgetItem* item = list->item(position);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The selected sample shows the chosen colours; the unselected sample keeps the form's own.
QColor sampleText(const ColourForm* form) { return form->SelectedSample->palette().color(QPalette::Text); }
QColor sampleBackground(const ColourForm* form) { return form->SelectedSample->palette().color(QPalette::Base); }
QColor defaultText(const ColourForm* form) { return form->UnselectedSample->palette().color(QPalette::Text); }
QColor defaultBackground(const ColourForm* form) { return form->UnselectedSample->palette().color(QPalette::Base); }

// -1 when nothing is selected, as for a stored position outside the list.
int selectedRow(const QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

}  // namespace

// Each slot gets a fresh installation and message log from init, so a stored configuration never
// carries over to the next slot.
class TestConfiguration : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<MessageLog> log;

    // An empty QVariant when K_Config has no row, distinct from any stored value.
    QVariant stored(const QString& field)
    {
        QSqlQuery q = inst->sql(QString("SELECT %1 FROM K_Config").arg(field));
        return q.next() ? q.value(0) : QVariant();
    }
    // Writes directly with the value bound as a parameter; emptyColourReadsAsAqua passes
    // QVariant() to empty the colour columns.
    void store(const QString& field, const QVariant& value)
    {
        inst->sql(QString("UPDATE K_Config SET %1 = ?").arg(field), {value});
    }
    // The table the forms edit, as opposed to the committed values stored() reads.
    db::Table* config() const { return dmDriver->KnowledgeConfigFile; }

    // Opens the configuration form and runs action on it while it is shown. An
    // action that leaves the form open (a failed check) has it closed by its frame.
    void runConfiguration(const std::function<void(ConfigurationForm*)>& action)
    {
        // Same pattern as the change-password forms: the handler is set before the form opens, and
        // the flag proves it ran.
        bool ran = false;
        onNextModal([&](QWidget* window) {
            ran = true;
            // Guarded, because the action may close the form and a deleted form leaves this
            // pointer null.
            QPointer<ConfigurationForm> form = qobject_cast<ConfigurationForm*>(window);
            QVERIFY(form);
            action(form);
            if (form && form->isVisible()) form->close();
        });
        OpenConfiguration(nullptr);
        flushDeletions();
        QVERIFY(ran);
        // After each run the form is gone and the configuration table closed, whichever way the
        // form ended.
        QVERIFY(!ConfigurationForm::existing());
        QVERIFY(!config()->active());
    }

    // Opens the colour form from the configuration form.
    void runColours(ConfigurationForm* form, const std::function<void(ColourForm*)>& action)
    {
        bool ran = false;
        // The colour form is modal on top of the configuration form, so a second handler drives
        // it.
        onNextModal([&](QWidget* window) {
            ran = true;
            QPointer<ColourForm> colours = qobject_cast<ColourForm*>(window);
            QVERIFY(colours);
            action(colours);
            if (colours && colours->isVisible()) colours->close();
        });
        // Button1 on the configuration form opens the colour form.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        flushDeletions();
        QVERIFY(ran);
        // The colour form is gone before control returns to the configuration form's action.
        QVERIFY(!ColourForm::existing());
    }

private slots:
    void init()
    {
        inst = std::make_unique<TestInstallation>();
        inst->startDataModule();
        log = std::make_unique<MessageLog>();
    }

    void cleanup()
    {
        flushDeletions();
        log.reset();
        inst.reset();
    }

    // The row goes into edit as soon as the form is shown; cell('K', 12, "PASS") is the box bound
    // to K_12_PASS and shows its stored value.
    void rowStaysInEditStateWhileShown()
    {
        runConfiguration([&](ConfigurationForm* form) {
            QCOMPARE(config()->state(), db::TableState::Edit);
            QCOMPARE(form->windowTitle(), QString("Knowledge Configuration Form"));
            QCOMPARE(form->cell('K', 12, "PASS")->text(), stored("K_12_PASS").toString());
            QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        });
    }

    // Every change of the form, the colours included, is stored by OK alone.
    void endings_data()
    {
        // clang-format off
        QTest::addColumn<QString>("ending");
        // Enter confirms like OK; Cancel, Esc and the frame all discard, the colours chosen
        // included.
        QTest::addColumn<bool>("saved");
        QTest::newRow("OK button") << "ok" << true;
        QTest::newRow("Enter key") << "enter" << true;
        QTest::newRow("Cancel button") << "cancel" << false;
        QTest::newRow("Esc key") << "esc" << false;
        QTest::newRow("window frame") << "frame" << false;
        // clang-format on
    }
    // One set of changes (time limit, both colours, a question count) with each ending, checked
    // afterwards column by column.
    void endings()
    {
        QFETCH(QString, ending);
        QFETCH(bool, saved);
        const QVariant questionsBefore = stored("K_5_QS");
        // Guards the check below: if the old value were 7, a discarded change could not be told
        // from a saved one.
        QVERIFY(questionsBefore.toInt() != 7);

        runConfiguration([&](ConfigurationForm* form) {
            QTest::mouseClick(form->DBCheckBox1, Qt::LeftButton);  // clear "Set Time Limit"
            // The reminder tick and its minutes box stay enabled after the time-limit tick is
            // cleared.
            QVERIFY(form->DBCheckBox2->isEnabled());
            QVERIFY(form->RemindMinutesEdit->isEnabled());
            runColours(form, [&](ColourForm* colours) {
                clickColour(colours->ListBox1, Yellow);
                clickColour(colours->ListBox2, Maroon);
                QTest::mouseClick(colours->BitBtn1, Qt::LeftButton);
            });
            // The colours wait in the pending row; the table does not have them yet.
            QCOMPARE(config()->fieldByName("F_COLOUR")->asInteger(), Yellow);
            // The committed text colour is still White, the installation's colour.
            QCOMPARE(stored("F_COLOUR").toInt(), White);
            replaceText(form->cell('K', 5, "QS"), "7");  // focus stays in the box
            // Enter goes to the focused box, the question count just replaced, and still confirms
            // the form.
            if (ending == "ok")
                QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
            else if (ending == "enter")
                QTest::keyClick(form->focusWidget(), Qt::Key_Return);
            else if (ending == "cancel")
                QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
            else if (ending == "esc")
                QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
            else
                form->close();
        });

        QCOMPARE(stored("K_5_QS").toInt(), saved ? 7 : questionsBefore.toInt());
        // USE_TIMER turns from Y to N only when saved; USE_REMIND stays Y in every ending because
        // the reminder tick was never clicked.
        QCOMPARE(stored("USE_TIMER").toString(), QString(saved ? "N" : "Y"));
        QCOMPARE(stored("F_COLOUR").toInt(), saved ? Yellow : White);
        QCOMPARE(stored("B_COLOUR").toInt(), saved ? Maroon : NavyBlue);
        QCOMPARE(stored("USE_REMIND").toString(), QString("Y"));
        // No ending shows a message.
        QVERIFY(log->entries.isEmpty());
    }

    void colourFormWithoutOkWritesNothing_data()
    {
        // clang-format off
        QTest::addColumn<QString>("ending");
        // Both endings leave the colour form without its OK button.
        QTest::newRow("Cancel button") << "cancel";
        QTest::newRow("window frame") << "frame";
        // clang-format on
    }
    void colourFormWithoutOkWritesNothing()
    {
        QFETCH(QString, ending);
        runConfiguration([&](ConfigurationForm* form) {
            runColours(form, [&](ColourForm* colours) {
                clickColour(colours->ListBox1, Yellow);
                if (ending == "cancel")
                    QTest::mouseClick(colours->BitBtn2, Qt::LeftButton);
                else
                    colours->close();
            });
            // The pending row keeps White after the colour form closes without OK, so OK on the
            // configuration form then stores White.
            QCOMPARE(config()->fieldByName("F_COLOUR")->asInteger(), White);
            QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        });
        QCOMPARE(stored("F_COLOUR").toInt(), White);
    }

    // Checks the colour form's lists, its starting choice from the row, the sample text and the
    // contrast it reports.
    void colourFormShowsAndPaintsTheChoice()
    {
        runConfiguration([&](ConfigurationForm* form) {
            runColours(form, [&](ColourForm* colours) {
                QCOMPARE(colours->windowTitle(), QString("Change Colours Form"));
                // Eighteen colours, positions 0 to 17.
                QCOMPARE(colours->ListBox1->count(), 18);
                QCOMPARE(colours->ListBox2->item(17)->text(), QString("Yellow"));
                // The current items come from the stored colours: position 16 is White and 10 is
                // Navy Blue.
                QCOMPARE(colours->ListBox1->currentItem()->text(), QString("White"));
                QCOMPARE(colours->ListBox2->currentItem()->text(), QString("Navy Blue"));
                QCOMPARE(sampleText(colours), QColor(255, 255, 255));
                QCOMPARE(sampleBackground(colours), QColor(0, 0, 128));
                QVERIFY(colours->SelectedSample->isReadOnly());
                QCOMPARE(colours->SelectedSample->font().pixelSize(), 16);
                QCOMPARE(colours->SelectedSample->font().family(), QString("Arial"));
                QVERIFY(colours->SelectedSample->toPlainText().contains("Yarrowfleet"));
                QCOMPARE(colours->SelectedSample->toPlainText().count('\n'), 2);  // three lines

                clickColour(colours->ListBox1, Yellow);
                QCOMPARE(sampleText(colours), QColor(255, 255, 0));
                // Arrow keys choose too.
                colours->ListBox2->setFocus();
                // Up from Navy Blue at position 10 moves to position 9, Maroon, and the sample
                // background follows.
                QTest::keyClick(colours->ListBox2, Qt::Key_Up);
                QCOMPARE(colours->ListBox2->currentItem()->text(), QString("Maroon"));
                QCOMPARE(sampleBackground(colours), QColor(128, 0, 0));
                // The unselected sample keeps the form's own text colour from its palette.
                QCOMPARE(defaultText(colours), colours->palette().color(QPalette::Text));
                // The contrast of the choice is shown; below 4.5 to 1 it warns, and refuses nothing.
                QCOMPARE(colours->ContrastLabel->text(), QString("Contrast of the selected answer: 10.2 to 1"));
                // Yellow text on a yellow background: equal colours give the lowest ratio, 1.0 to
                // 1, so the warning is appended.
                clickColour(colours->ListBox2, Yellow);
                QCOMPARE(colours->ContrastLabel->text(),
                         QString("Contrast of the selected answer: 1.0 to 1. Below 4.5 to 1: hard to read for some "
                                 "applicants"));
                // The background list carries the same text as its accessible description, so a
                // screen reader hears the contrast too.
                QCOMPARE(colours->ListBox2->accessibleDescription(), colours->ContrastLabel->text());
                // OK stays enabled despite the low contrast.
                QVERIFY(colours->BitBtn1->isEnabled());
                QTest::mouseClick(colours->BitBtn2, Qt::LeftButton);
            });
            QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        });
    }

    // A position written by other means outside the list: no selection, the
    // default colour for that part, and only a chosen position is written back.
    void colourOutsideTheList_data()
    {
        // clang-format off
        QTest::addColumn<int>("position");
        // 18 is one past the last position, -1 is below the first, and 32767 is the largest small
        // integer.
        QTest::newRow("18") << 18;
        QTest::newRow("-1") << -1;
        QTest::newRow("32767") << 32767;
        // clang-format on
    }
    void colourOutsideTheList()
    {
        QFETCH(int, position);
        // Both colours are written directly, out of reach of the form's lists.
        store("F_COLOUR", position);
        store("B_COLOUR", position);
        runConfiguration([&](ConfigurationForm* form) {
            runColours(form, [&](ColourForm* colours) {
                QCOMPARE(selectedRow(colours->ListBox1), -1);
                QCOMPARE(selectedRow(colours->ListBox2), -1);
                // With no matching item the samples fall back to the unselected sample's colours.
                QCOMPARE(sampleText(colours), defaultText(colours));
                QCOMPARE(sampleBackground(colours), defaultBackground(colours));
                clickColour(colours->ListBox1, Maroon);
                QCOMPARE(sampleText(colours), QColor(128, 0, 0));
                // Only the text colour was chosen, so the background stays at its default.
                QCOMPARE(sampleBackground(colours), defaultBackground(colours));
                QTest::mouseClick(colours->BitBtn1, Qt::LeftButton);
            });
            QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        });
        QCOMPARE(stored("F_COLOUR").toInt(), Maroon);
        // B_COLOUR keeps its out-of-range position, because only the text colour was chosen and
        // written back.
        QCOMPARE(stored("B_COLOUR").toInt(), position);
        QVERIFY(log->entries.isEmpty());
    }

    // Both colour columns emptied: the form selects Aqua, and OK writes position 0.
    void emptyColourReadsAsAqua()
    {
        store("F_COLOUR", QVariant());
        store("B_COLOUR", QVariant());
        runConfiguration([&](ConfigurationForm* form) {
            runColours(form, [&](ColourForm* colours) {
                QCOMPARE(colours->ListBox1->selectedItems().value(0)->text(), QString("Aqua"));
                QCOMPARE(colours->ListBox2->selectedItems().value(0)->text(), QString("Aqua"));
                QCOMPARE(sampleText(colours), QColor(0, 255, 255));
                QCOMPARE(sampleBackground(colours), QColor(0, 255, 255));
                QTest::mouseClick(colours->BitBtn1, Qt::LeftButton);
            });
            QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        });
        // Written back as 0, not left empty.
        QCOMPARE(stored("F_COLOUR"), QVariant(0));
        QCOMPARE(stored("B_COLOUR"), QVariant(0));
    }

    // Button 1 is Printer, stored as "P"; button 0 is Screen, stored as "S"; each row starts from
    // the other value so the click must change it.
    void printTarget_data()
    {
        // clang-format off
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("Printer") << 1 << "S" << "P";
        QTest::newRow("Screen") << 0 << "P" << "S";
        // clang-format on
    }
    void printTarget()
    {
        QFETCH(int, item);
        QFETCH(QString, before);
        QFETCH(QString, after);
        store("PRINT_TO", before);
        runConfiguration([&](ConfigurationForm* form) {
            // The group title has a space on each side.
            QCOMPARE(form->DBRadioGroup1->title(), QString(" Print Certificate to "));
            QCOMPARE(form->DBRadioGroup1->button(item)->text(), QString(item == 1 ? "Printer" : "Screen"));
            QTest::mouseClick(form->DBRadioGroup1->button(item), Qt::LeftButton);
            QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        });
        QCOMPARE(stored("PRINT_TO").toString(), after);
    }

    // A tick or a choice made through the accessibility interface (a screen
    // reader's toggle, not a click) is stored by OK like a click.
    void togglesThroughAssistiveToolsAreStored()
    {
        // Starting values opposite to what the two toggles should leave.
        store("USE_TIMER", "Y");
        store("PRINT_TO", "S");
        runConfiguration([&](ConfigurationForm* form) {
            // Toggles through the accessibility interface rather than a click, once for the
            // time-limit tick and once for the Printer button.
            toggleByAssistiveTool(form->DBCheckBox1);
            toggleByAssistiveTool(form->DBRadioGroup1->button(1));
            QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        });
        // Stored exactly as clicks would be, with no message shown.
        QCOMPARE(stored("USE_TIMER").toString(), QString("N"));
        QCOMPARE(stored("PRINT_TO").toString(), QString("P"));
        QVERIFY(log->entries.isEmpty());
    }

    // No range check: a pass mark above its number of questions, zero minutes and a padded number
    // are all stored.
    void valuesAreStoredAsEntered()
    {
        runConfiguration([&](ConfigurationForm* form) {
            replaceText(form->cell('S', 3, "PASS"), "9");  // above its number of questions
            replaceText(form->cell('K', 12, "TIME"), "0");
            // " 2 " is stored as the integer 2, its blanks ignored.
            replaceText(form->RemindMinutesEdit, " 2 ");
            // Clears the reminder tick, so USE_REMIND becomes N.
            QTest::mouseClick(form->DBCheckBox2, Qt::LeftButton);
            QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        });
        QCOMPARE(stored("SU_3_PASS"), QVariant(9));
        QCOMPARE(stored("K_12_TIME"), QVariant(0));
        QCOMPARE(stored("REM_MINS"), QVariant(2));
        QCOMPARE(stored("USE_REMIND").toString(), QString("N"));
        QVERIFY(log->entries.isEmpty());
    }

    // With no configuration row yet, OK stores the first one.
    void emptyTableGetsItsRow()
    {
        // Empties the table, so the form has no row to edit.
        inst->sql("DELETE FROM K_Config");
        runConfiguration([&](ConfigurationForm* form) {
            // With no row, the form opens in Insert state rather than Edit.
            QCOMPARE(config()->state(), db::TableState::Insert);
            replaceText(form->cell('S', 1, "QS"), "12");
            QTest::mouseClick(form->DBRadioGroup1->button(1), Qt::LeftButton);
            QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        });
        QCOMPARE(stored("SU_1_QS"), QVariant(12));
        QCOMPARE(stored("PRINT_TO").toString(), QString("P"));
        // Exactly one row is created by OK.
        QSqlQuery count = inst->sql("SELECT COUNT(*) FROM K_Config");
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
    }

    // A fraction, letters, and two values just outside the small-integer range -32768 to 32767.
    void badSmallInteger_data()
    {
        // clang-format off
        QTest::addColumn<QString>("typed");
        QTest::newRow("fraction") << "1.5";
        QTest::newRow("letters") << "ten";
        QTest::newRow("above range") << "32768";
        QTest::newRow("below range") << "-32769";
        // clang-format on
    }
    // A bad value is refused on leaving the box and again by OK, then a corrected value is stored.
    void badSmallInteger()
    {
        QFETCH(QString, typed);
        const QVariant before = stored("SU_2_QS");
        runConfiguration([&](ConfigurationForm* form) {
            ui::DBEdit* box = form->cell('S', 2, "QS");
            replaceText(box, typed);
            // Tab tries to leave the box; QTRY_COMPARE retries while events run, so focus put back
            // after the refusal is still seen.
            QTest::keyClick(box, Qt::Key_Tab);  // leaving the box
            QTRY_COMPARE(form->focusWidget(), box);
            QCOMPARE(log->entries.size(), 1);
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
            // The message quotes the typed text and the box's caption: SU_2_QS shows as "Literacy
            // - No Q's".
            QVERIFY2(log->lastText().contains("'" + typed + "'") && log->lastText().contains("'Literacy - No Q's'"),
                     qPrintable(log->lastText()));
            // The refusal keeps the row in edit rather than cancelling it.
            QCOMPARE(config()->state(), db::TableState::Edit);

            QTest::keyClick(box, Qt::Key_Return);  // OK refuses to store it
            // A second Error message, and the form stays open.
            QCOMPARE(log->entries.size(), 2);
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
            QVERIFY(form->isVisible());
            QCOMPARE(config()->state(), db::TableState::Edit);

            // Replacing the text clears the refusal, so OK now stores the row and the form closes.
            replaceText(box, "6");  // corrected, the row can be stored
            QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
            QVERIFY(!form->isVisible());
        });
        // The old value is not 6, so 6 in the column proves the correction was stored.
        QVERIFY(before.toInt() != 6);
        QCOMPARE(stored("SU_2_QS"), QVariant(6));
    }

    // A refusal names the box as the form shows it, not the stored field.
    void refusalNamesTheBoxAsShown_data()
    {
        // clang-format off
        QTest::addColumn<QString>("box");  // object name of the bound box
        // Caption is the row's name and the column's heading: SU_3_PASS shows as "Dates & Times -
        // Pass", K_12_TIME as "Conds, Law & Equality - Mins".
        QTest::addColumn<QString>("message");
        QTest::newRow("Money questions") << "SU_1_QS" << "'1x' is not a valid integer value for field 'Money - No Q's'";
        QTest::newRow("Dates & Times pass mark") << "SU_3_PASS" << "'1x' is not a valid integer value for field 'Dates & Times - Pass'";
        QTest::newRow("last knowledge minutes")
            << "K_12_TIME" << "'1x' is not a valid integer value for field 'Conds, Law & Equality - Mins'";
        QTest::newRow("reminder") << "REM_MINS" << "'1x' is not a valid integer value for field 'Remind at (Mins left)'";
        // clang-format on
    }
    // Types "1x" into the named box and leaves it with Tab; the one message must name the caption
    // as shown.
    void refusalNamesTheBoxAsShown()
    {
        QFETCH(QString, box);
        QFETCH(QString, message);
        runConfiguration([&](ConfigurationForm* form) {
            auto* edit = child<ui::DBEdit>(form, box);
            replaceText(edit, "1x");
            QTest::keyClick(edit, Qt::Key_Tab);
            QCOMPARE(log->texts(), QStringList{message});
            QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        });
    }

    // The tab order: for each group, questions and pass mark row by row, then all minutes, so SU
    // runs SU_1_QS, SU_1_PASS up to SU_4_PASS, then SU_1_TIME to SU_4_TIME; then K the same for 12
    // rows, and 71 stops in all.
    void keyboardOrder()
    {
        QStringList expected;
        for (const QString prefix : {"SU", "K"}) {
            const int rows = prefix == "SU" ? 4 : 12;
            for (int n = 1; n <= rows; ++n)
                expected << QString("%1_%2_QS").arg(prefix).arg(n) << QString("%1_%2_PASS").arg(prefix).arg(n);
            for (int n = 1; n <= rows; ++n) expected << QString("%1_%2_TIME").arg(prefix).arg(n);
        }
        expected << "DBCheckBox1"
                 << "DBCheckBox2"
                 << "REM_MINS"
                 << "print"
                 << "Button1"
                 << "BitBtn3"
                 << "BitBtn4";
        // Then the switches of reading aloud, added after the described order.
        for (const QChar letter : QString("ABCDEFGHIJKLMNOP")) expected << QString("ReadAloud") + letter;

        QStringList visited;
        runConfiguration([&](ConfigurationForm* form) {
            // Focus starts in the first box, SU_1_QS.
            QCOMPARE(form->focusWidget()->objectName(), QString("SU_1_QS"));
            for (int i = 0; i < expected.size(); ++i) {
                QWidget* w = form->focusWidget();
                // Either radio button is recorded as "print", because the group is one tab stop
                // whichever button holds focus.
                visited << (qobject_cast<QRadioButton*>(w) ? QString("print") : w->objectName());
                QTest::keyClick(w, Qt::Key_Tab);
            }
            // Escape ends the form without storing anything.
            QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(visited, expected);
    }

    // What the user sees: a doubled ampersand in a row caption shows one "&".
    void rowCaptionsShowOneAmpersand()
    {
        // Draws the caption's text in a plain QLabel at the same place and compares pixels: equal
        // images mean the caption renders as that plain text.
        runConfiguration([&](ConfigurationForm* form) {
            for (const auto& [letter, shown] :
                 {std::pair{'C', "Dates & Times"}, std::pair{'P', "Conds, Law & Equality"}}) {
                auto* label = child<QLabel>(form, QString("RowLabel%1").arg(letter));
                QLabel plain(shown, label->parentWidget());
                plain.setGeometry(label->geometry());
                plain.show();
                // Both images are converted to one format so that the comparison is of pixels
                // alone.
                const auto image = [](QLabel* l) { return l->grab().toImage().convertToFormat(QImage::Format_RGB32); };
                QCOMPARE(image(label), image(&plain));
            }
            // The box's accessible name also carries a single ampersand.
            QCOMPARE(form->cell('S', 3, "QS")->accessibleName(), QString("Dates & Times - No Q's"));
            QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        });
    }
};

CORVANE_TEST_MAIN(TestConfiguration)
#include "tst_configuration.moc"
