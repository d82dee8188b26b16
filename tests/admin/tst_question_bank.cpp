// The question bank: the category browser and the question form, driven as
// staff use them, checked against what the database holds.
// CTest labels: backend
#include "admin/QuestionBankBrowser.h"
#include "admin/QuestionForm.h"
#include "data/PictureDescriptions.h"
#include "data/SharedValues.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FileDialog.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// Indexes of category buttons in both radio groups. The tests show index 4 is stored as "E" and
// index 15 filters on "P".
constexpr int ItemSignage = 4;
constexpr int ItemCondsLaw = 15;

// One Questions row as strings, in the column order rows() selects.
struct Row {
    QString question, questionIndex, good, bad1, bad2, bad3, category, fileName;
};

}  // namespace

// Each slot starts a new installation whose Questions table begins empty. m_files holds picture
// files written by the tests and lasts as long as the test object.
class TestQuestionBank : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> m_install;
    QTemporaryDir m_files;

    // Stores a question with fixed answers. QUESTION_I gets the first 100 characters of the text,
    // matching what the form saves, and a null file name is stored as an empty string rather than
    // NULL.
    void addQuestion(const QString& category, const QString& text, const QString& fileName = {})
    {
        m_install->sql(
            "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, FILE_NAME)"
            " VALUES (?, ?, 'Right', 'Wrong one', 'Wrong two', 'Wrong three', ?, ?)",
            {text.left(100), text, category, fileName.isNull() ? QString("") : fileName});
    }

    // Reads every question back in insertion (rowid) order so tests can compare what was saved.
    QList<Row> rows()
    {
        QList<Row> out;
        QSqlQuery q = m_install->sql(
            "SELECT QUESTION, QUESTION_I, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, FILE_NAME"
            " FROM Questions ORDER BY rowid");
        while (q.next())
            out << Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()};
        return out;
    }

    // The text of each row in the browser's grid, taken from its only column.
    static QStringList listed(QuestionBankBrowser* browser)
    {
        QStringList out;
        const auto* model = browser->DBGrid1->model();
        for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, 0).data().toString();
        return out;
    }

    // Opens the browser, runs body on it and makes sure it closes again.
    static void withBrowser(const std::function<void(QuestionBankBrowser*)>& body)
    {
        // The browser is modal, so the handler is registered first and does the work while the
        // browser is open. QPointer turns null if body's closing deletes the browser, and a
        // browser still visible is closed so the call can return. Afterwards no browser may exist.
        bool ran = false;
        onNextModal([&](QWidget* window) {
            QPointer<QuestionBankBrowser> browser = qobject_cast<QuestionBankBrowser*>(window);
            ran = true;
            body(browser);
            if (browser && browser->isVisible()) browser->close();
        });
        OpenQuestionBank(nullptr);
        QVERIFY(ran);
        QVERIFY(!QuestionBankBrowser::existing());
    }

    // Presses one of the browser's buttons and runs body on the question form.
    static void withQuestionForm(QPushButton* opener, const std::function<void(QuestionForm*)>& body)
    {
        // Follows the same pattern as withBrowser. Because no form may exist after it closes, each
        // open gets a new form.
        bool ran = false;
        onNextModal([&](QWidget* window) {
            QPointer<QuestionForm> form = qobject_cast<QuestionForm*>(window);
            ran = true;
            body(form);
            if (form && form->isVisible()) form->close();
        });
        opener->click();
        QVERIFY2(ran, "the question form did not open");
        QVERIFY(!QuestionForm::existing());
    }

    static void fillAnswers(QuestionForm* form, const QStringList& answers)
    {
        // Empty entries are skipped, leaving that box as it is. emptyAnswerIsRefused relies on
        // this to fill in only the missing answers.
        const QList<ui::DBMemo*> boxes{form->MemGoodAns, form->MemBadAns1, form->MemBadAns2, form->MemBadAns3};
        for (int i = 0; i < boxes.size(); ++i)
            if (!answers.value(i).isEmpty()) typeText(boxes.at(i), answers.at(i));
    }

    // The size of the picture shown; invalid when the box is empty.
    static QSize pictureSize(const QuestionForm* form)
    {
        // The label's pixmap is null when it shows text or nothing, which gives an invalid size.
        const QPixmap shown = form->imgPicture->pixmap();
        return shown.isNull() ? QSize() : shown.size();
    }

    static void clearBox(QWidget* box)
    {
        // Select-all then Backspace empties the box through keys, as a user would, so the form
        // sees an edit.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
    }

    QString writePicture(const QString& name, const char* format, QSize size = {40, 30})
    {
        // Makes a solid-colour image of the given size and format. A file that cannot be written
        // stops the whole run with qFatal.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_files.filePath(name);
        if (!image.save(path, format)) qFatal("cannot write %s", qPrintable(path));
        // The path is returned with native separators, the form the file dialog override passes to
        // the question form, which the tests then expect shown and stored.
        return QDir::toNativeSeparators(path);
    }

private slots:
    void init()
    {
        // A new installation for each slot, with its data module started.
        m_install = std::make_unique<TestInstallation>();
        m_install->startDataModule();
    }

    void cleanup()
    {
        // Clears any file dialog override a slot set, before the installation goes.
        ui::FileDialog::clearOverride();
        m_install.reset();
    }

    void browserOpensOnSuitMoneyAndClosesTheTable_data()
    {
        // clang-format off
        QTest::addColumn<QString>("closedBy");
        // Each row closes the browser a different way, and all must end the same.
        QTest::newRow("Cancel button") << "cancel";
        QTest::newRow("window frame") << "frame";
        QTest::newRow("Esc") << "escape";
        // clang-format on
    }

    void browserOpensOnSuitMoneyAndClosesTheTable()
    {
        QFETCH(QString, closedBy);
        // One question in category A and one in P, so each filter lists exactly one question.
        addQuestion("A", "How much change from a ten pound note?");
        addQuestion("P", "Must you carry an assistance dog?");
        db::Table* questions = dmDriver->QuestionFile;
        withBrowser([&](QuestionBankBrowser* browser) {
            QCOMPARE(browser->windowTitle(), QString("Locate Question Form"));
            QCOMPARE(browser->RadioGroup1->title(), QString(" Show Which Category of Question ? "));
            // Sixteen category buttons. "&&" in a button text shows a single ampersand.
            QCOMPARE(browser->RadioGroup1->count(), 16);
            QCOMPARE(browser->RadioGroup1->button(2)->text(), QString("Suit Dates && Times"));
            // The browser opens on the first button, category A, with the Questions table open and
            // filtered on it.
            QCOMPARE(browser->RadioGroup1->itemIndex(), 0);
            QVERIFY(questions->active());
            QCOMPARE(questions->filterText(), QString("Q_Category = 'A'"));
            QVERIFY(questions->filtered());
            // The grid shows a single column headed Question.
            QCOMPARE(browser->DBGrid1->model()->columnCount(), 1);
            QCOMPARE(browser->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("Question"));
            QCOMPARE(listed(browser), QStringList{"How much change from a ten pound note?"});

            // Choosing index 15 refilters the table on P.
            chooseItem(browser->RadioGroup1, ItemCondsLaw);
            QCOMPARE(questions->filterText(), QString("Q_Category = 'P'"));
            QCOMPARE(listed(browser), QStringList{"Must you carry an assistance dog?"});
            // A screen reader's toggle filters as a click does.
            toggleByAssistiveTool(browser->RadioGroup1->button(0));
            QCOMPARE(questions->filterText(), QString("Q_Category = 'A'"));
            QCOMPARE(listed(browser), QStringList{"How much change from a ten pound note?"});
            chooseItem(browser->RadioGroup1, ItemCondsLaw);

            // Every way of closing must hide the browser.
            if (closedBy == "cancel")
                QTest::mouseClick(browser->btnCancel, Qt::LeftButton);
            else if (closedBy == "frame")
                browser->close();
            else
                QTest::keyClick(browser, Qt::Key_Escape);
            QVERIFY(!browser->isVisible());
        });
        // After closing, the Questions table is no longer open and its filter is cleared,
        // whichever way it was closed.
        QVERIFY(!questions->active());
        QCOMPARE(questions->filterText(), QString());
        QVERIFY(!questions->filtered());
    }

    void newQuestionTakesTheChosenCategory_data()
    {
        // clang-format off
        QTest::addColumn<int>("formItem");  // -1: category left as the browser gave it
        // saved is the category letter stored. staysListed says whether the new question is still
        // in the P list.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("staysListed");
        QTest::newRow("left at Conds, Law && Equality") << -1 << "P" << true;
        // Signage is index 4 and is stored as E, so the question leaves the P list.
        QTest::newRow("changed to Signage before Update") << ItemSignage << "E" << false;
        // clang-format on
    }

    void newQuestionTakesTheChosenCategory()
    {
        QFETCH(int, formItem);
        QFETCH(QString, saved);
        QFETCH(bool, staysListed);
        MessageLog log;
        withBrowser([&](QuestionBankBrowser* browser) {
            chooseItem(browser->RadioGroup1, ItemCondsLaw);
            withQuestionForm(browser->btnNew, [&](QuestionForm* form) {
                // New mode opens on the browser's category, index 15. Update is usable, Delete is
                // hidden, focus is in the question box and the table is inserting a record.
                QCOMPARE(FormMode, QString("New"));
                QCOMPARE(form->windowTitle(), QString("Question Form"));
                QCOMPARE(form->rgCategory->title(), QString(" Question Category "));
                QCOMPARE(form->rgCategory->itemIndex(), ItemCondsLaw);
                QVERIFY(form->btnUpdate->isVisible() && form->btnUpdate->isEnabled());
                QVERIFY(!form->btnDelete->isVisible());
                QVERIFY(form->btnCancel->isVisible());
                QCOMPARE(form->focusWidget(), form->MemQuestion);
                QCOMPARE(dmDriver->QuestionFile->state(), db::TableState::Insert);

                // The question contains a line break, which is stored as typed.
                typeText(form->MemQuestion, "May a driver refuse a passenger\nbecause of the passenger's religion?");
                fillAnswers(form, {"No", "Yes", "Yes, after 11 pm", "Only outside the district"});
                // A formItem of -1 leaves the category as the browser gave it.
                if (formItem >= 0) chooseItem(form->rgCategory, formItem);
                QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
                // A valid Update closes the form.
                QVERIFY(!form->isVisible());
            });
            // The browser list is still filtered on P, so it shows the new question only when it
            // was saved as P.
            QCOMPARE(listed(browser).size(), staysListed ? 1 : 0);
        });
        // No message of any kind was shown.
        QVERIFY(log.entries.isEmpty());
        const QList<Row> all = rows();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].category, saved);
        QCOMPARE(all[0].question, QString("May a driver refuse a passenger\nbecause of the passenger's religion?"));
        // The question is under 100 characters, so QUESTION_I holds it whole.
        QCOMPARE(all[0].questionIndex, all[0].question);
        QCOMPARE(all[0].good, QString("No"));
        QCOMPARE(all[0].bad1, QString("Yes"));
        QCOMPARE(all[0].bad2, QString("Yes, after 11 pm"));
        QCOMPARE(all[0].bad3, QString("Only outside the district"));
        // With no picture chosen, the stored file name is empty.
        QCOMPARE(all[0].fileName, QString());
    }

    void longQuestionIsCutForIndexAndList()
    {
        QString text;
        // Builds "word0 word1 ..." until it reaches 150 characters, then cuts it to exactly 150.
        for (int i = 0; text.size() < 150; ++i) text += QString("word%1 ").arg(i);
        text = text.left(150);
        withBrowser([&](QuestionBankBrowser* browser) {
            withQuestionForm(browser->btnNew, [&](QuestionForm* form) {
                typeText(form->MemQuestion, text);
                fillAnswers(form, {"a", "b", "c", "d"});
                QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            });
            // The list shows the first 120 characters, QUESTION_I keeps 100 and QUESTION keeps the
            // full 150.
            QCOMPARE(listed(browser), QStringList{text.left(120)});
        });
        QCOMPARE(rows().at(0).question, text);
        QCOMPARE(rows().at(0).questionIndex, text.left(100));
    }

    void pictureQuestionListsUnderItsPathUntilTheNameIsEmptied()
    {
        // A 400 by 300 picture, larger than the 313 by 273 picture box.
        const QString picture = writePicture("sign.png", "PNG", {400, 300});
        addQuestion("E", "What does this sign mean?", picture);
        withBrowser([&](QuestionBankBrowser* browser) {
            chooseItem(browser->RadioGroup1, ItemSignage);
            // A question with a picture is listed under its file path, not its text.
            QCOMPARE(listed(browser), QStringList{picture});
            withQuestionForm(browser->btnAmend, [&](QuestionForm* form) {
                // Drawn at its own size from the top left: larger than the box, not scaled.
                QCOMPARE(form->imgPicture->size(), QSize(313, 273));
                QCOMPARE(pictureSize(form), QSize(400, 300));
                QCOMPARE(form->imgPicture->alignment(), Qt::AlignLeft | Qt::AlignTop);
                QVERIFY(!form->imgPicture->hasScaledContents());
                QCOMPARE(form->teFileName->text(), picture);
                // Emptying the name counts as a change, so Update, disabled at first in Edit mode,
                // becomes usable. After saving, the question is listed by its text and the stored
                // name is empty.
                clearBox(form->teFileName);
                QVERIFY(form->btnUpdate->isEnabled());
                QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            });
            QCOMPARE(listed(browser), QStringList{"What does this sign mean?"});
        });
        QCOMPARE(rows().at(0).fileName, QString());
    }

    void emptyAnswerIsRefused_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("saved");
        // Each of the first three rows leaves one answer empty. Only the last row saves at the
        // first Update, because an answer of two spaces is not empty.
        QTest::newRow("third wrong answer empty") << QStringList{"Right", "W1", "W2", ""} << false;
        QTest::newRow("correct answer empty") << QStringList{"", "W1", "W2", "W3"} << false;
        QTest::newRow("first wrong answer empty") << QStringList{"Right", "", "W2", "W3"} << false;
        QTest::newRow("an answer of blanks passes") << QStringList{"Right", "W1", "  ", "W3"} << true;
        // clang-format on
    }

    void emptyAnswerIsRefused()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, saved);
        MessageLog log;
        withBrowser([&](QuestionBankBrowser* browser) {
            withQuestionForm(browser->btnNew, [&](QuestionForm* form) {
                typeText(form->MemQuestion, "Which is right?");
                fillAnswers(form, answers);
                QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
                // A refused Update keeps the form open in Insert state, saves no row and shows one
                // Error.
                QCOMPARE(form->isVisible(), !saved);
                if (!saved) {
                    QCOMPARE(log.texts(), QStringList{"You must enter all 4 answers..."});
                    QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
                    QCOMPARE(dmDriver->QuestionFile->state(), db::TableState::Insert);
                    QCOMPARE(rows().size(), 0);
                    // The user can complete the answers and save.
                    fillAnswers(form, {answers[0].isEmpty() ? "Right" : "", answers[1].isEmpty() ? "W1" : "", "",
                                       answers[3].isEmpty() ? "W3" : ""});
                    // Only the boxes left empty get text. Index 2 is never empty in the data, so
                    // it is never refilled.
                    QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
                    QVERIFY(!form->isVisible());
                }
            });
        });
        // Refused rows log exactly one message, because the second Update saves without showing
        // any.
        QCOMPARE(log.entries.size(), saved ? 0 : 1);
        QCOMPARE(rows().size(), 1);
        // bad2 is the third answer box. In the blanks row it is saved as the two spaces typed.
        QCOMPARE(rows().at(0).bad2, answers[2].isEmpty() ? QString("W2") : answers[2]);
    }

    void updateWaitsForAChangeInEdit_data()
    {
        // clang-format off
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("enables");
        QTest::newRow("typing in the question") << "question" << true;
        QTest::newRow("typing in the file name") << "file" << true;
        QTest::newRow("typing in a wrong answer") << "answer" << true;
        QTest::newRow("choosing another category") << "category" << true;
        QTest::newRow("choosing a picture with Browse") << "browse" << true;
        // A Browse that returns no file name changes nothing, and neither does clicking the
        // category already chosen.
        QTest::newRow("Browse cancelled") << "browse-cancel" << false;
        QTest::newRow("clicking the chosen category again") << "same-category" << false;
        // clang-format on
    }

    void updateWaitsForAChangeInEdit()
    {
        QFETCH(QString, change);
        QFETCH(bool, enables);
        addQuestion("A", "What is £2.50 and £1.75?");
        const QString picture = writePicture("coins.jpg", "JPG");
        QString dialogFilter;
        // The override records the filter it was given and returns the picture only for the browse
        // row. Every other row gets no name.
        ui::FileDialog::setOverride([&](const QString&, const QString& filter) {
            dialogFilter = filter;
            return change == "browse" ? picture : QString();
        });
        withBrowser([&](QuestionBankBrowser* browser) {
            withQuestionForm(browser->btnAmend, [&](QuestionForm* form) {
                // Edit mode opens on the stored question with Update visible but disabled and the
                // table browsing, not editing.
                QCOMPARE(FormMode, QString("Edit"));
                QCOMPARE(form->MemQuestion->toPlainText(), QString("What is £2.50 and £1.75?"));
                QVERIFY(form->btnUpdate->isVisible());
                QVERIFY(!form->btnUpdate->isEnabled());
                QVERIFY(!form->btnDelete->isVisible());
                QCOMPARE(form->focusWidget(), form->MemQuestion);
                QCOMPARE(dmDriver->QuestionFile->state(), db::TableState::Browse);

                if (change == "question")
                    typeText(form->MemQuestion, "!");
                else if (change == "file")
                    typeText(form->teFileName, "x");
                else if (change == "answer")
                    typeText(form->MemBadAns2, " pence");
                else if (change == "category")
                    chooseItem(form->rgCategory, 1);
                else if (change == "same-category")
                    chooseItem(form->rgCategory, 0);
                else
                    QTest::mouseClick(form->Button1, Qt::LeftButton);

                QCOMPARE(form->btnUpdate->isEnabled(), enables);
                if (change.startsWith("browse")) {
                    // Browse offers JPEG files first, then all files.
                    QCOMPARE(dialogFilter, QString("Images (*.jpg);;All Files (*.*)"));
                    // A chosen 40 by 30 picture is named and shown at once. A cancelled Browse
                    // leaves both the name and the picture empty.
                    QCOMPARE(form->teFileName->text(), change == "browse" ? picture : QString());
                    QCOMPARE(pictureSize(form), change == "browse" ? QSize(40, 30) : QSize());
                }
                QCOMPARE(rows().at(0).question, QString("What is £2.50 and £1.75?"));  // nothing saved yet
                // Only rows that enabled Update press it; the others close without saving.
                if (enables) QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            });
        });
        const Row saved = rows().at(0);
        if (change == "question") QCOMPARE(saved.question, QString("What is £2.50 and £1.75?!"));
        if (change == "file") QCOMPARE(saved.fileName, QString("x"));
        if (change == "answer") QCOMPARE(saved.bad2, QString("Wrong two pence"));
        // Category index 1 is stored as B; every other row keeps A.
        QCOMPARE(saved.category, QString(change == "category" ? "B" : "A"));
        QCOMPARE(saved.fileName, change == "browse" ? picture : change == "file" ? QString("x") : QString());
        // After any saved change, QUESTION_I is still the first 100 characters of QUESTION.
        QCOMPARE(saved.questionIndex, saved.question.left(100));
    }

    void closingWithoutUpdateSavesNothing_data()
    {
        // clang-format off
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("closedBy");
        // Six rows: New and Edit, each closed by the window frame, Escape and Cancel.
        for (const char* mode : {"New", "Edit"})
            for (const char* how : {"frame", "escape", "cancel"})
                QTest::addRow("%s, %s", mode, how) << QString(mode) << QString(how);
        // clang-format on
    }

    void closingWithoutUpdateSavesNothing()
    {
        QFETCH(QString, mode);
        QFETCH(QString, closedBy);
        addQuestion("A", "Original question");
        const QList<Row> before = rows();
        withBrowser([&](QuestionBankBrowser* browser) {
            // Changes the text, the answers and the category, then closes without Update.
            withQuestionForm(mode == "New" ? browser->btnNew : browser->btnAmend, [&](QuestionForm* form) {
                typeText(form->MemQuestion, " changed");
                fillAnswers(form, {"r", "w", "w", "w"});
                chooseItem(form->rgCategory, 3);
                if (closedBy == "frame")
                    form->close();
                else if (closedBy == "escape")
                    QTest::keyClick(form, Qt::Key_Escape);
                else
                    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
                QVERIFY(!form->isVisible());
            });
            // The table returns to browsing and the list shows only the original question.
            QCOMPARE(dmDriver->QuestionFile->state(), db::TableState::Browse);
            QCOMPARE(listed(browser), QStringList{"Original question"});
        });
        const QList<Row> after = rows();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].question, before[0].question);
        QCOMPARE(after[0].good, before[0].good);
        // The category chosen in the form, index 3, is not saved; the row keeps A.
        QCOMPARE(after[0].category, QString("A"));
    }

    // A category among many questions of others: the list moves by key within
    // the filter, and the scroll bar's ends and middle are that category's.
    void aLongCategoryMovesByKeyWithinItsFilter()
    {
        // Q0000 to Q1199, even numbers "Suit Money", odd ones "Signage".
        m_install->sql(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1200) "
            "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, FILE_NAME) "
            "SELECT 'Q' || substr(CAST(10000 + i AS TEXT), 2), 'Q' || substr(CAST(10000 + i AS TEXT), 2), "
            "'R', 'W1', 'W2', 'W3', "
            "CASE i % 2 WHEN 0 THEN 'A' ELSE 'E' END, '' FROM n");
        // The number of the table's current record, read from its QUESTION text: Q0037 gives 37.
        const auto number = [] { return dmDriver->QuestionFile->fieldByName("QUESTION")->asString().mid(1).toInt(); };
        withBrowser([&](QuestionBankBrowser* browser) {
            // Signage holds the 600 odd numbers 1 to 1199, interleaved with 600 Suit Money rows
            // that the filter must skip.
            chooseItem(browser->RadioGroup1, ItemSignage);
            ui::DBGrid* grid = browser->DBGrid1;
            QScrollBar* bar = grid->verticalScrollBar();
            // Each shown row must be the previous one plus 2, so no Suit Money row slips in. The
            // grid's current row must also be the table's current record.
            const auto checkListed = [&] {
                const QStringList shown = listed(browser);
                QVERIFY(shown.size() > 5);
                const int first = shown.first().mid(1).toInt();
                for (int r = 0; r < shown.size(); ++r)
                    QCOMPARE(shown.at(r), QString("Q%1").arg(first + 2 * r, 4, 10, QChar('0')));
                QCOMPARE(grid->currentIndex().data().toString().mid(1).toInt(), number());
            };
            QCOMPARE(number(), 1);
            QCOMPARE(bar->value(), bar->minimum());
            checkListed();
            grid->setFocus();
            // End reaches the last Signage question, with the scroll bar at its maximum.
            QTest::keyClick(grid, Qt::Key_End);
            QCOMPARE(number(), 1199);
            QCOMPARE(bar->value(), bar->maximum());
            checkListed();
            QTest::keyClick(grid, Qt::Key_PageUp);
            // Page Up moves back one screen of rows, each 2 numbers apart. With 20 rows shown,
            // 1199 - 40 = 1159, and the bar then sits between its ends.
            QCOMPARE(number(), 1199 - 2 * listed(browser).size());
            QVERIFY(bar->value() > bar->minimum() && bar->value() < bar->maximum());
            checkListed();
            // The slider is held down, moved to the middle and released, as a drag does. The
            // middle of the filtered range is near Q0600, and anything within 120 numbers (60
            // rows) is accepted.
            bar->setSliderDown(true);
            bar->setSliderPosition((bar->minimum() + bar->maximum()) / 2);
            bar->setSliderDown(false);
            QVERIFY2(qAbs(number() - 600) < 120, qPrintable(QString::number(number())));
            checkListed();
            // Home returns to Q0001, with the bar at its minimum.
            QTest::keyClick(grid, Qt::Key_Home);
            QCOMPARE(number(), 1);
            QCOMPARE(bar->value(), bar->minimum());
        });
    }

    void deleteRemovesTheSelectedQuestionAtOnce()
    {
        addQuestion("A", "Alpha");
        addQuestion("A", "Bravo");
        addQuestion("A", "Charlie");
        addQuestion("B", "Delta");
        MessageLog log;
        withBrowser([&](QuestionBankBrowser* browser) {
            browser->DBGrid1->setFocus();
            // Down moves from the first row, Alpha, to Bravo.
            QTest::keyClick(browser->DBGrid1, Qt::Key_Down);
            QCOMPARE(dmDriver->QuestionFile->fieldByName("QUESTION")->asString(), QString("Bravo"));
            withQuestionForm(browser->btnDelete, [&](QuestionForm* form) {
                QCOMPARE(FormMode, QString("Delete"));
                QVERIFY(form->btnDelete->isVisible());
                QVERIFY(!form->btnUpdate->isVisible());
                // Delete mode shows Delete, hides Update and puts focus on Cancel.
                QCOMPARE(form->focusWidget(), form->btnCancel);
                QCOMPARE(form->MemQuestion->toPlainText(), QString("Bravo"));
                // Delete removes the row at once with no message. The category B question is
                // untouched.
                QTest::mouseClick(form->btnDelete, Qt::LeftButton);
                QVERIFY(!form->isVisible());
            });
            QCOMPARE(listed(browser), (QStringList{"Alpha", "Charlie"}));
        });
        QVERIFY(log.entries.isEmpty());
        QStringList left;
        for (const Row& r : rows()) left << r.question;
        QCOMPARE(left, (QStringList{"Alpha", "Charlie", "Delta"}));
    }

    void amendOrDeleteOnAnEmptyCategoryIsRefused_data()
    {
        // clang-format off
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("Amend") << "btnAmend" << "There is no question in this category to amend.";
        QTest::newRow("Delete") << "btnDelete" << "There is no question in this category to delete.";
        // clang-format on
    }

    void amendOrDeleteOnAnEmptyCategoryIsRefused()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        // Only category A has a question, so Signage is empty when the button is pressed.
        addQuestion("A", "Only money has a question");
        MessageLog log;
        withBrowser([&](QuestionBankBrowser* browser) {
            chooseItem(browser->RadioGroup1, ItemSignage);
            // The button is found by the object name given in the data row.
            QTest::mouseClick(child<QPushButton>(browser, button), Qt::LeftButton);
            QCOMPARE(log.texts(), QStringList{message});
            QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
            QVERIFY(!QuestionForm::existing());
            // No form opens, and the browser stays the active modal window.
            QCOMPARE(QApplication::activeModalWidget(), browser);
        });
        QCOMPARE(rows().size(), 1);
    }

    // A picture's description is kept beside the picture, shown again when
    // the question is opened, and emptied it goes.
    void aPictureDescriptionIsKeptBesideThePicture()
    {
        const QString picture = writePicture("sign.png", "PNG");
        // Browse returns the picture for the new question.
        ui::FileDialog::setOverride([&](const QString&, const QString&) { return picture; });
        MessageLog log;
        withBrowser([&](QuestionBankBrowser* browser) {
            withQuestionForm(browser->btnNew, [&](QuestionForm* form) {
                typeText(form->MemQuestion, "What does this sign mean?");
                fillAnswers(form, {"a", "b", "c", "d"});
                QTest::mouseClick(form->Button1, Qt::LeftButton);
                // A picture with no stored description shows an empty description box.
                QVERIFY(form->tePictureDescription->text().isEmpty());
                typeText(form->tePictureDescription, "A red circle with a white bar.");
                QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            });
            QFile stored(PictureDescriptions::pathFor(picture));
            QVERIFY(stored.open(QIODevice::ReadOnly));
            // The description is written to its own file beside the picture, ending with a
            // newline.
            QCOMPARE(stored.readAll(), QByteArray("A red circle with a white bar.\n"));
            stored.close();
            withQuestionForm(browser->btnAmend, [&](QuestionForm* form) {
                QCOMPARE(form->tePictureDescription->text(), QString("A red circle with a white bar."));
                // Deleting the text enables Update. Saving an empty description removes the file,
                // while the question keeps its picture name.
                form->tePictureDescription->selectAll();
                QTest::keyClick(form->tePictureDescription, Qt::Key_Delete);
                QVERIFY(form->btnUpdate->isEnabled());
                QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            });
            QVERIFY(!QFile::exists(PictureDescriptions::pathFor(picture)));
        });
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(rows().at(0).fileName, picture);
    }

    void picturesOfEveryFormatAreShown_data()
    {
        // clang-format off
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QSize>("shown");
        // writePicture runs while the data is built. m_files lasts for the whole test object, so
        // the files are still there when each row runs.
        QTest::newRow("JPEG") << writePicture("p.jpg", "JPG") << QSize(40, 30);
        QTest::newRow("PNG") << writePicture("p.png", "PNG") << QSize(40, 30);
        QTest::newRow("BMP") << writePicture("p.bmp", "BMP") << QSize(40, 30);
        // A one-pixel GIF (GIF pictures can be read but not written here).
        const QByteArray gif = QByteArray::fromHex("474946383961010001008000000000" "00ffffff2c00000000010001000002024401003b");
        // The bytes are written as given, and the GIF row expects a 1 by 1 picture.
        QFile f(m_files.filePath("p.gif"));
        f.open(QIODevice::WriteOnly);
        f.write(gif);
        f.close();
        QTest::newRow("GIF") << QDir::toNativeSeparators(f.fileName()) << QSize(1, 1);
        // A .jpg file holding text and a name with no file behind it both expect no picture.
        QFile junk(m_files.filePath("broken.jpg"));
        junk.open(QIODevice::WriteOnly);
        junk.write("this is not a picture");
        junk.close();
        QTest::newRow("unreadable file") << QDir::toNativeSeparators(junk.fileName()) << QSize();
        QTest::newRow("missing file") << QDir::toNativeSeparators(m_files.filePath("gone.jpg")) << QSize();
        // clang-format on
    }

    void picturesOfEveryFormatAreShown()
    {
        QFETCH(QString, fileName);
        QFETCH(QSize, shown);
        MessageLog log;
        // Browse returns the data row's file name.
        ui::FileDialog::setOverride([&](const QString&, const QString&) { return fileName; });
        withBrowser([&](QuestionBankBrowser* browser) {
            withQuestionForm(browser->btnNew, [&](QuestionForm* form) {
                typeText(form->MemQuestion, "What does this sign mean?");
                fillAnswers(form, {"a", "b", "c", "d"});
                QTest::mouseClick(form->Button1, Qt::LeftButton);
                // Only the unreadable file gets the "cannot be shown" text. The missing file shows
                // neither a picture nor that text.
                QCOMPARE(pictureSize(form), shown);
                // A file that is there but no picture says so in the box; staff see its path above it.
                QCOMPARE(form->imgPicture->text().startsWith("This picture cannot be shown: "),
                         fileName.endsWith("broken.jpg"));
                // Update saves the name whether or not a picture could be shown.
                QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            });
            // Opened again, the stored name shows the same picture (or none).
            withQuestionForm(browser->btnAmend, [&](QuestionForm* form) {
                QCOMPARE(form->teFileName->text(), fileName);
                QCOMPARE(pictureSize(form), shown);
            });
        });
        // No message is shown for any row, even for a file that cannot be read or does not exist.
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(rows().at(0).fileName, fileName);
    }

    void longPicturePathIsCutTo100Characters()
    {
        // Nested folders are added until the folder path alone passes 110 characters, so the file
        // path passes 100.
        QString folder = m_files.path();
        while (folder.size() < 110) folder += "/deeper_folder";
        QVERIFY(QDir().mkpath(folder));
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = QDir::toNativeSeparators(folder + "/sign.png");
        QVERIFY(image.save(path));
        ui::FileDialog::setOverride([&](const QString&, const QString&) { return path; });
        withBrowser([&](QuestionBankBrowser* browser) {
            withQuestionForm(browser->btnNew, [&](QuestionForm* form) {
                typeText(form->MemQuestion, "What does this sign mean?");
                fillAnswers(form, {"a", "b", "c", "d"});
                QTest::mouseClick(form->Button1, Qt::LeftButton);
                QCOMPARE(pictureSize(form), QSize(20, 10));  // read from the chosen file
                QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            });
            // The stored name is cut to 100 characters and finds no picture, so Amend shows none.
            withQuestionForm(browser->btnAmend, [&](QuestionForm* form) { QCOMPARE(pictureSize(form), QSize()); });
        });
        // FILE_NAME holds the first 100 characters of the path.
        QCOMPARE(rows().at(0).fileName, path.left(100));
    }

    void keyboardOrderFollowsTheForm()
    {
        withBrowser([&](QuestionBankBrowser* browser) {
            chooseItem(browser->RadioGroup1, ItemCondsLaw);
            withQuestionForm(browser->btnNew, [&](QuestionForm* form) {
                // Presses Tab on whatever has focus and returns the widget that has focus next.
                const auto tab = [] {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    return QApplication::focusWidget();
                };
                QCOMPARE(QApplication::focusWidget(), form->MemQuestion);
                // The Tab order from the question is: file name, Browse, picture description, then
                // the four answers.
                for (QWidget* next : QList<QWidget*>{form->teFileName, form->Button1, form->tePictureDescription, form->MemGoodAns,
                                                     form->MemBadAns1, form->MemBadAns2, form->MemBadAns3})
                    QCOMPARE(tab(), next);
                QWidget* w = tab();
                QCOMPARE(w, static_cast<QWidget*>(form->rgCategory->button(ItemCondsLaw)));  // the chosen category
                // Within a radio group, Tab lands only on the chosen button. Up to 16 further Tabs
                // are taken while focus stays inside the group.
                for (int i = 0; i < 16 && form->rgCategory->isAncestorOf(w); ++i) w = tab();
                QCOMPARE(w, static_cast<QWidget*>(form->btnUpdate));  // "Delete" is hidden in "New"
                // Cancel comes after Update.
                QCOMPARE(tab(), static_cast<QWidget*>(form->btnCancel));
            });
        });
    }

    void longAnswerCannotBeTypedBeyondItsField()
    {
        withBrowser([&](QuestionBankBrowser* browser) {
            withQuestionForm(browser->btnNew, [&](QuestionForm* form) {
                typeText(form->MemQuestion, "Q");
                // 160 characters are typed into the first wrong answer. The box keeps 150, and
                // those 150 are what is saved.
                fillAnswers(form, {"r", QString(160, 'w'), "w", "w"});
                QCOMPARE(form->MemBadAns1->toPlainText().size(), 150);
                QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
            });
        });
        QCOMPARE(rows().at(0).bad1, QString(150, 'w'));
    }
};

CORVANE_TEST_MAIN(TestQuestionBank)
#include "tst_question_bank.moc"
