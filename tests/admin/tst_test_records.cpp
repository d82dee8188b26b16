// The test records form: searching, ordering, closing, the ways to the other
// administration forms, the certificate re-print and the empty-list refusals.
// CTest labels: backend
#include "admin/TestRecordsForm.h"
#include "app/StartForm.h"
#include "data/SharedValues.h"
#include "platform/db/DatabaseError.h"
#include "platform/report/ReportDevice.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "registration/TestDetailsForm.h"
#include "road/TestRoad.h"
#include "tests/support/TestSupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

class TestTestRecords : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    DataModule* dm = nullptr;

    void addTest(const QString& surname, const QString& dvla, const QString& date, const QString& type = "K",
                 const QString& result = "Pass")
    {
        inst->sql(
            "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT, NEW_COURSE) "
            "VALUES (?, 'Sam', ?, ?, ?, ?, 'N')",
            {surname, dvla, type, date, result});
    }

    TestRecordsForm* openForm()
    {
        OpenTestRecords(nullptr);
        QCoreApplication::processEvents();
        return TestRecordsForm::existing();
    }

    QString currentSurname() const { return dm->TestFile->fieldByName("SURNAME")->asString(); }

    // Three thousand more tests, P0000 to P2999, stored in another order than
    // the list's: 3004 rows, "Adams" first, then the P's, "Young" last.
    static constexpr int LastPosition = 3003;
    void addManyTests()
    {
        inst->sql(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 3000) "
            "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT, NEW_COURSE) "
            "SELECT 'P' || substr(CAST(10000 + (i * 7919) % 3000 AS TEXT), 2), 'Sam', "
            "'M' || substr(CAST(100000 + i AS TEXT), 2), 'K', '2024-06-01', 'Pass', 'N' FROM n");
    }
    // Surnames are unique in these lists: a surname's place in surname order.
    int positionOf(const QString& surname)
    {
        QSqlQuery q = inst->sql("SELECT count(*) FROM Tests WHERE lower(SURNAME) < lower(?)", {surname});
        return q.next() ? q.value(0).toInt() : -1;
    }
    QString surnameAt(int position)
    {
        QSqlQuery q = inst->sql("SELECT SURNAME FROM Tests ORDER BY lower(SURNAME) LIMIT 1 OFFSET ?", {position});
        return q.next() ? q.value(0).toString() : QString();
    }
    // The grid shows the current test selected among rows that follow each
    // other in the order as the database holds them now, every one of them
    // whole on screen.
    void checkScreen(ui::DBGrid* grid)
    {
        const QAbstractItemModel* model = grid->model();
        const QModelIndex selected = grid->currentIndex();
        QVERIFY(selected.isValid());
        QCOMPARE(selected.siblingAtColumn(0).data().toString(), currentSurname());
        QVERIFY(grid->selectionModel()->isRowSelected(selected.row()));
        const int top = positionOf(model->index(0, 0).data().toString());
        for (int r = 0; r < model->rowCount(); ++r) QCOMPARE(model->index(r, 0).data().toString(), surnameAt(top + r));
        const int last = model->rowCount() - 1;
        QVERIFY(grid->rowViewportPosition(last) + grid->rowHeight(last) <= grid->viewport()->height());
    }
    // The scroll bar at its ends exactly at the first and the last row.
    static void checkBarEnds(const QScrollBar* bar, int position)
    {
        QCOMPARE(bar->value() == bar->minimum(), position == 0);
        QCOMPARE(bar->value() == bar->maximum(), position == LastPosition);
    }

private slots:
    void init()
    {
        inst = std::make_unique<TestInstallation>();
        dm = inst->startDataModule();
        addTest("Adams", "ZADAMS901", "2024-05-02");
        addTest("Smart", "SMART902", "2024-01-10");
        addTest("Smith", "SMITH903", "2024-03-15");
        addTest("Young", "YOUNG904", "2024-02-20");
    }
    void cleanup()
    {
        delete TestRecordsForm::existing();
        QCoreApplication::processEvents();
        inst.reset();
    }

    void searchingAsTheUserTypes_data()
    {
        // clang-format off
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("firstOfOrder");
        QTest::newRow("surname SM found") << 0 << "SM" << "Smart" << "Adams";
        QTest::newRow("surname SMI found") << 0 << "smi" << "Smith" << "Adams";
        QTest::newRow("surname SN not found: next") << 0 << "SN" << "Young" << "Adams";
        QTest::newRow("DVLA number") << 1 << "SMI" << "Smith" << "Smart";
        QTest::newRow("DVLA number, not a surname") << 1 << "Z" << "Adams" << "Smart";
        QTest::newRow("DVLA number typed in small letters") << 1 << "smi" << "Smith" << "Smart";
        // clang-format on
    }
    void searchingAsTheUserTypes()
    {
        QFETCH(int, order);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QString, firstOfOrder);
        TestRecordsForm* form = openForm();
        QCOMPARE(form->windowTitle(), QString("Knowledge Tests"));
        QCOMPARE(currentSurname(), QString("Adams"));
        chooseItem(form->RadioGroup1, order);
        QTest::keyClicks(form->teSurname, typed);
        QCOMPARE(currentSurname(), expected);
        // The grid shows the current test selected.
        const QModelIndex selected = form->DBGrid1->currentIndex();
        QCOMPARE(form->DBGrid1->model()->index(selected.row(), 0).data().toString(), expected);
        form->teSurname->clear();
        QCOMPARE(currentSurname(), firstOfOrder);  // an empty box: the first row of the order
    }

    void gridShowsSixColumns()
    {
        TestRecordsForm* form = openForm();
        QStringList titles;
        for (int c = 0; c < form->DBGrid1->model()->columnCount(); ++c)
            titles << form->DBGrid1->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles, QStringList({"Surname", "Forename", "DVLA No", "Type", "Test Date", "Result"}));
        QCOMPARE(form->DBGrid1->model()->rowCount(), 4);
        QCOMPARE(form->DBGrid1->model()->index(0, 4).data().toString(), QString("02/05/2024"));
    }

    // Every value shows whole: a full-length DVLA number of wide capitals, a
    // date, the type and the result; and so does every title.
    void listShowsWholeValues()
    {
        addTest("Wide", "WWWWWWWWWWWWWWWW", "2024-12-28", "K", "Fail");
        TestRecordsForm* form = openForm();
        ui::DBGrid* grid = form->DBGrid1;
        const int textMargin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const int headerMargin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
        const QModelIndex wide = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole, "Wide").value(0);
        QVERIFY(wide.isValid());
        for (int column = 2; column <= 5; ++column) {
            const QString value = wide.siblingAtColumn(column).data().toString();
            const QString title = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            const int room = grid->columnWidth(column) - 2 * textMargin - 1;
            QCOMPARE(grid->fontMetrics().elidedText(value, Qt::ElideRight, room), value);
            const int titleRoom = grid->columnWidth(column) - 2 * headerMargin;
            QCOMPARE(grid->horizontalHeader()->fontMetrics().elidedText(title, Qt::ElideRight, titleRoom), title);
        }
        QCOMPARE(wide.siblingAtColumn(2).data().toString(), QString("WWWWWWWWWWWWWWWW"));
        QCOMPARE(wide.siblingAtColumn(4).data().toString(), QString("28/12/2024"));
    }

    // The list at a few thousand rows: every key moves the current test by
    // key, the screen around it follows, and the scroll bar stands at its
    // ends exactly at the first and the last row.
    void keysMoveTheCurrentTestThroughAManyRowList()
    {
        addManyTests();
        TestRecordsForm* form = openForm();
        ui::DBGrid* grid = form->DBGrid1;
        const QScrollBar* bar = grid->verticalScrollBar();
        const int screen = grid->model()->rowCount();
        QVERIFY(screen > 5 && screen < 100);
        QVERIFY(bar->maximum() > 1000);
        checkScreen(grid);
        checkBarEnds(bar, 0);
        grid->setFocus();
        const struct {
            Qt::Key key;
            int position;
            int screenRow;
        } steps[] = {
            {Qt::Key_Down, 1, 1},
            {Qt::Key_Down, 2, 2},
            {Qt::Key_PageDown, 2 + screen, 2},
            {Qt::Key_PageUp, 2, 2},
            {Qt::Key_PageUp, 0, 0},
            {Qt::Key_Up, 0, 0},
            {Qt::Key_End, LastPosition, screen - 1},
            {Qt::Key_PageDown, LastPosition, screen - 1},
            {Qt::Key_Up, LastPosition - 1, screen - 2},
            {Qt::Key_Up, LastPosition - 2, screen - 3},
            {Qt::Key_PageDown, LastPosition, screen - 1},  // a page from the end stops at it
            {Qt::Key_Up, LastPosition - 1, screen - 2},
            {Qt::Key_PageUp, LastPosition - 1 - screen, screen - 2},
            {Qt::Key_Home, 0, 0},
        };
        for (const auto& step : steps) {
            QTest::keyClick(grid, step.key);
            QCOMPARE(positionOf(currentSurname()), step.position);
            QCOMPARE(grid->currentIndex().row(), step.screenRow);
            QCOMPARE(grid->model()->rowCount(), screen);
            checkScreen(grid);
            checkBarEnds(bar, step.position);
        }
    }

    // A search puts the found test at the top; the rows above it are read when
    // the user moves up; the scroll bar shows about where it stands.
    void searchFindsTheTestInAManyRowList()
    {
        addManyTests();
        TestRecordsForm* form = openForm();
        ui::DBGrid* grid = form->DBGrid1;
        const QScrollBar* bar = grid->verticalScrollBar();
        QTest::keyClicks(form->teSurname, "p15");
        QCOMPARE(currentSurname(), QString("P1500"));
        QCOMPARE(grid->currentIndex().row(), 0);
        checkScreen(grid);
        checkBarEnds(bar, positionOf("P1500"));
        QCoreApplication::processEvents();  // the estimate is read once the typing pauses
        const double place = double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
        QVERIFY2(qAbs(place - 1501.0 / LastPosition) < 0.1, qPrintable(QString::number(place)));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(currentSurname(), QString("P1499"));
        QCOMPARE(grid->currentIndex().row(), 0);
        checkScreen(grid);
        // Found near the end, the screen is filled from above.
        replaceText(form->teSurname, "Z");
        QCOMPARE(currentSurname(), QString("Young"));
        QCOMPARE(grid->currentIndex().row(), grid->model()->rowCount() - 1);
        checkScreen(grid);
        checkBarEnds(bar, LastPosition);
        // Found at the very start, the scroll bar stands at its top.
        replaceText(form->teSurname, surnameAt(0));
        QCOMPARE(positionOf(currentSurname()), 0);
        QCOMPARE(grid->currentIndex().row(), 0);
        checkScreen(grid);
        checkBarEnds(bar, 0);
    }

    // Tests added or deleted by another program show on the next move: the
    // current one's neighbours are read by key at every move.
    void rowsOfAnotherProgramShowOnTheNextMove()
    {
        addManyTests();
        TestRecordsForm* form = openForm();
        ui::DBGrid* grid = form->DBGrid1;
        QTest::keyClicks(form->teSurname, "P1000");
        grid->setFocus();
        addTest("P1000A", "OTHER1", "2024-06-02");
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(currentSurname(), QString("P1000A"));
        checkScreen(grid);
        inst->sql("DELETE FROM Tests WHERE SURNAME IN ('P1001', 'P1003')");
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(currentSurname(), QString("P1002"));
        checkScreen(grid);
        // The current test itself deleted elsewhere: the next move goes on from where it stood.
        inst->sql("DELETE FROM Tests WHERE SURNAME = 'P1002'");
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(currentSurname(), QString("P1004"));
        checkScreen(grid);
        inst->sql("DELETE FROM Tests WHERE SURNAME IN ('P1004', 'P1005')");
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(currentSurname(), QString("P1000A"));
        checkScreen(grid);
        // Deleted here (as the test details form deletes), the next test takes its place on screen.
        const int place = grid->currentIndex().row();
        dm->TestFile->deleteRecord();
        QCOMPARE(currentSurname(), QString("P1006"));
        QCOMPARE(grid->currentIndex().row(), place);
        checkScreen(grid);
        // The current test deleted elsewhere before a page down: the page counts from where it stood.
        const int pageRows = grid->model()->rowCount();
        const int stood = positionOf("P1006");
        inst->sql("DELETE FROM Tests WHERE SURNAME = 'P1006'");
        QTest::keyClick(grid, Qt::Key_PageDown);
        QCOMPARE(currentSurname(), surnameAt(stood + pageRows - 1));
        checkScreen(grid);
        // The last test shown deleted elsewhere and one added after it: the
        // next page begins right after where that test stood.
        const QString foot = grid->model()->index(grid->model()->rowCount() - 1, 0).data().toString();
        addTest(foot + "A", "OTHER2", "2024-06-03");
        inst->sql("DELETE FROM Tests WHERE SURNAME = ?", {foot});
        QTest::keyClick(grid, Qt::Key_PageDown);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), foot + "A");
        checkScreen(grid);
        // And back: the page before the top test shown.
        const QString top = grid->model()->index(0, 0).data().toString();
        QTest::keyClick(grid, Qt::Key_PageUp);
        QCOMPARE(grid->model()->index(grid->model()->rowCount() - 1, 0).data().toString(),
                 surnameAt(positionOf(top) - 1));
        checkScreen(grid);
    }

    // Dragging the scroll bar goes to about that place in the list, by key;
    // its ends are the first and the last test.
    void draggingTheScrollBarPositionsByEstimate_data()
    {
        // clang-format off
        QTest::addColumn<double>("fraction");
        QTest::newRow("top") << 0.0;
        QTest::newRow("a quarter") << 0.25;
        QTest::newRow("middle") << 0.5;
        QTest::newRow("near the end") << 0.9;
        QTest::newRow("bottom") << 1.0;
        // clang-format on
    }
    void draggingTheScrollBarPositionsByEstimate()
    {
        QFETCH(double, fraction);
        addManyTests();
        TestRecordsForm* form = openForm();
        ui::DBGrid* grid = form->DBGrid1;
        QScrollBar* bar = grid->verticalScrollBar();
        QTest::keyClicks(form->teSurname, "P2");  // start away from the top
        bar->setSliderDown(true);
        bar->setSliderPosition(bar->minimum() + qRound(fraction * (bar->maximum() - bar->minimum())));
        bar->setSliderDown(false);
        const int position = positionOf(currentSurname());
        QVERIFY2(qAbs(position - fraction * LastPosition) < 0.1 * LastPosition, qPrintable(currentSurname()));
        if (fraction == 0.0) QCOMPARE(position, 0);
        if (fraction == 1.0) QCOMPARE(position, LastPosition);
        checkScreen(grid);
        checkBarEnds(bar, position);
    }

    void testDateOrderDisablesTheSearchAndReopeningResetsIt()
    {
        TestRecordsForm* form = openForm();
        QTest::keyClicks(form->teSurname, "Y");
        chooseItem(form->RadioGroup1, 2);
        QVERIFY(!form->teSurname->isEnabled());
        QVERIFY(!form->Label1->isEnabled());
        QCOMPARE(dm->TestFile->indexName(), QString("Test_Date"));
        QCOMPARE(form->teSurname->text(), QString("Y"));
        dm->TestFile->first();
        QCOMPARE(currentSurname(), QString("Smart"));  // the oldest test
        chooseItem(form->RadioGroup1, 0);
        QVERIFY(form->teSurname->isEnabled());
        QCOMPARE(currentSurname(), QString("Smart"));  // no search until the text changes
        // Closed in "Test Date" order, it opens again in surname order with an empty box.
        chooseItem(form->RadioGroup1, 2);
        form->close();
        QCoreApplication::processEvents();
        form = openForm();
        QCOMPARE(form->RadioGroup1->itemIndex(), 0);
        QCOMPARE(dm->TestFile->indexName(), QString("Names"));
        QVERIFY(form->teSurname->text().isEmpty());
        QVERIFY(form->teSurname->isEnabled());
        QCOMPARE(currentSurname(), QString("Adams"));
    }

    // A screen reader's toggle chooses the order as a click does: the item
    // shown chosen is the order the list is in.
    void orderChosenByAnAssistiveToolOrdersTheList()
    {
        TestRecordsForm* form = openForm();
        toggleByAssistiveTool(form->RadioGroup1->button(2));
        QCOMPARE(form->RadioGroup1->itemIndex(), 2);
        QCOMPARE(dm->TestFile->indexName(), QString("Test_Date"));
        QVERIFY(!form->teSurname->isEnabled());
        toggleByAssistiveTool(form->RadioGroup1->button(1));
        QCOMPARE(dm->TestFile->indexName(), QString("DVLA_No"));
        QVERIFY(form->teSurname->isEnabled());
    }

    // "&New Test" leaves the tests table open; the next opening of the records
    // form still sets itself up: surname order, index "Names", an empty box
    // that searches, the list from its first row.
    void setUpRunsAfterNewTestLeftTheTableOpen()
    {
        TestRecordsForm* form = openForm();
        chooseItem(form->RadioGroup1, 2);  // "Test Date", then closed
        form->close();
        QCoreApplication::processEvents();
        whenModal("TNewKnowledgeTestForm", [](QWidget* details) { QTest::keyClick(details, Qt::Key_Escape); });
        OpenNewTest(nullptr);
        flushDeletions();
        QVERIFY(dm->TestFile->active());
        QCOMPARE(dm->TestFile->indexName(), QString("Test_Date"));

        form = openForm();
        QCOMPARE(form->RadioGroup1->itemIndex(), 0);
        QCOMPARE(dm->TestFile->indexName(), QString("Names"));
        QVERIFY(form->teSurname->isEnabled() && form->teSurname->text().isEmpty());
        QCOMPARE(currentSurname(), QString("Adams"));
        QTest::keyClicks(form->teSurname, "SMI");
        QCOMPARE(currentSurname(), QString("Smith"));
        QCOMPARE(form->DBGrid1->currentIndex().data().toString(), QString("Smith"));
    }

    void everyWayOfClosingClosesTheTable_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("File Exit") << "exit";
        QTest::newRow("window frame") << "frame";
        // clang-format on
    }
    void everyWayOfClosingClosesTheTable()
    {
        QFETCH(QString, how);
        QPointer<TestRecordsForm> form = openForm();
        QVERIFY(dm->TestFile->active());
        if (how == "cancel")
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        else if (how == "exit")
            form->Exit1->trigger();
        else
            form->close();
        QCoreApplication::processEvents();
        QVERIFY(form.isNull());
        QVERIFY(!dm->TestFile->active());
    }

    void secondOpeningBringsTheSameFormForward()
    {
        TestRecordsForm* first = openForm();
        OpenTestRecords(nullptr);
        QCOMPARE(TestRecordsForm::existing(), first);
        const auto windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget* w) { return qobject_cast<TestRecordsForm*>(w) != nullptr; }),
                 1);
    }

    void bothQuestionsEntriesOpenTheCategoryBrowser()
    {
        TestRecordsForm* form = openForm();
        QStringList titles;
        for (int i = 0; i < 2; ++i) {
            onNextModal([&titles](QWidget* dialog) {
                titles << dialog->windowTitle();
                dialog->close();
            });
            if (i == 0)
                QTest::mouseClick(form->Button3, Qt::LeftButton);
            else
                form->Questions1->trigger();
        }
        QCOMPARE(titles, QStringList({"Locate Question Form", "Locate Question Form"}));
        QVERIFY(!dm->QuestionFile->active());
        QVERIFY(dm->TestFile->active());
    }

    void reprintQuestionReloadsThePrintTargetEvenOnNo()
    {
        TestRecordsForm* form = openForm();
        inst->sql("UPDATE K_Config SET PRINT_TO = 'P'");
        form->PrintTarget = "S";
        MessageLog log;
        log.answers.enqueue(false);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{"Do you want to re-print the certificate ?"});
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Confirmation);
        QCOMPARE(form->PrintTarget, QString("P"));
        QVERIFY(!dm->KnowledgeConfigFile->active());
    }

    // A test deleted on another workstation is not re-printed (nor archived):
    // the row is read again first.
    void aTestDeletedElsewhereIsNotReprinted()
    {
        TestRecordsForm* form = openForm();
        const QString shown = currentSurname();
        inst->sql("DELETE FROM Tests WHERE SURNAME = ?", {shown});
        report::RecordingDevice device;
        MessageLog log;
        QTest::mouseClick(form->Button1, Qt::LeftButton);  // "Yes" to the question
        QCOMPARE(log.entries.size(), 2);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY2(log.lastText().startsWith("This record was changed or deleted on another workstation"),
                 qPrintable(log.lastText()));
        QVERIFY(device.printed.isEmpty());
    }

    // A delete goes ahead only over the row as it was read: changed or
    // deleted on another workstation since, it is refused and nothing goes.
    void aDeleteRefusesARowChangedElsewhere()
    {
        openForm();
        db::Table* tests = dm->TestFile;
        const QString shown = currentSurname();
        (void)tests->fieldByName("FORENAME")->asString();  // read whole, as the details form shows it
        inst->sql("UPDATE Tests SET RESULT = 'Fail' WHERE SURNAME = ?", {shown});
        const auto stored = [&](const QString& surname) {
            QSqlQuery q = inst->sql("SELECT count(*) FROM Tests WHERE SURNAME = ?", {surname});
            const int n = q.next() ? q.value(0).toInt() : -1;
            q.finish();  // no read left open on the checking connection
            return n;
        };
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, tests->deleteRecord());
        QCOMPARE(stored(shown), 1);
        QVERIFY(tests->refreshCurrentRow());  // read again, the delete goes ahead
        tests->deleteRecord();
        QCOMPARE(stored(shown), 0);
        const QString next = currentSurname();
        inst->sql("DELETE FROM Tests WHERE SURNAME = ?", {next});
        try {
            tests->deleteRecord();
            QFAIL("deleted a row that was gone");
        } catch (const db::DatabaseError& e) {
            QCOMPARE(e.message(), db::RecordChangedElsewhere);
        }
    }

    void emptyListRefusesAmendDeleteAndCertificate()
    {
        inst->sql("DELETE FROM Tests");
        TestRecordsForm* form = openForm();
        MessageLog log;
        for (QPushButton* b : {form->btnAmend, form->btnDelete, form->Button1}) QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(log.entries.size(), 3);
        for (const auto& e : log.entries) {
            QCOMPARE(e.kind, ui::Messages::Kind::Error);
            QVERIFY2(e.text.contains("list of tests is empty"), qPrintable(e.text));
        }
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void aboutBox()
    {
        TestRecordsForm* form = openForm();
        MessageLog log;
        form->Help1->trigger();
        const QStringList lines = log.lastText().split('\r');
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QString("Corvane Knowledge System"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QString("Calvering District Council (v2.0j - 2/4/24)"));
        QCOMPARE(lines[3], QString());
        QVERIFY(!lines[4].isEmpty());
        QVERIFY(lines[5].startsWith("Tel : "));
        QVERIFY(lines[6].startsWith("E-Mail : "));
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Information);
    }

    void captionsAndAccelerators()
    {
        TestRecordsForm* form = openForm();
        QCOMPARE(form->btnNew->text(), QString("&New"));
        QCOMPARE(form->btnAmend->text(), QString("&Amend"));
        QCOMPARE(form->btnDelete->text(), QString("&Delete"));
        QCOMPARE(form->Button3->text(), QString("Questions"));
        QCOMPARE(form->Button1->text(), QString("Certificate"));
        QCOMPARE(form->btnCancel->text(), QString("&Cancel"));
        QStringList menus;
        for (QAction* a : form->menuBar()->actions()) menus << a->text();
        QCOMPARE(menus.mid(0, 1), QStringList{"File"});
        QVERIFY(menus.contains("&Utilities"));
        QVERIFY(menus.contains("&Help"));
        QCOMPARE(form->RadioGroup1->title(), QString(" Order By "));
    }
};

CORVANE_TEST_MAIN(TestTestRecords)
#include "tst_test_records.moc"
