// The two period reports: the tests-by-date list with its summary and the
// question analysis through temp_q, with their dialogs.
// CTest labels: backend
#include "admin/TestRecordsForm.h"
#include "data/Schema.h"
#include "platform/db/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/NetworkFolder.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Progress.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/TextMeasure.h"
#include "reports/QuestionAnalysis.h"
#include "reports/TestsByDateReport.h"
#include "tests/report/PdfWords.h"
#include "tests/report/PlacedItems.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlError>

using report::PlacedItem;

namespace {

// A right-aligned figure of the summary: its text and where it ends.
struct Figure {
    // The text exactly as printed; it is compared with each placed item's text for equality.
    QString text;
    // Both in millimetres on the page: the top of the item's rectangle, and the right edge its
    // text reaches as printedRight reports it. Each is matched within nearMm's tolerance.
    double top, rightEdge;
};

// One row for Test_Ans. In these tests the result is "C" for a correct answer or "W" for a wrong
// one.
struct Answer {
    QString question, result;
};

}  // namespace

// A fresh installation and data module are built in init and torn down in cleanup, so each test
// function starts from an empty database with a fixed today.
class TestPeriodReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    // Taken from startDataModule in init. The journal-mode test replaces it after restarting the
    // data module.
    DataModule* dm = nullptr;
    // init does not reset this counter, so UNIQUE_NO values keep climbing across test functions.
    // The first addTest call returns 100 and the next returns 101.
    double nextUnique = 100;
    // Captured when the object is built, so cleanup can put back the chunk size after a test has
    // shrunk the static TestsByDateList::chunkRows.
    const int defaultChunkRows = TestsByDateList::chunkRows;

    // The date is passed in ISO form as TEST_DATE text. The returned UNIQUE_NO is what Test_Ans
    // rows use as TEST_NO to point at this test.
    double addTest(const QString& date, const QString& surname, const QString& type, const QString& result,
                   const QString& forename = "Ann")
    {
        // Post-increment hands out the current value, then advances the counter for the next call.
        const double unique = nextUnique++;
        inst->sql(
            "INSERT INTO Tests (SURNAME, FORENAME, TEST_TYPE, TEST_DATE, RESULT, UNIQUE_NO) VALUES (?, ?, ?, ?, ?, ?)",
            {surname, forename, type, date, result, unique});
        return unique;
    }

    // Every call records a new passed knowledge test for SMITH on the given date and hangs the
    // answers on it. The analysis therefore picks answers by their test's date, and the by-date
    // list also shows that test.
    void addAnswers(const QString& date, const QList<Answer>& answers)
    {
        // The returned UNIQUE_NO links each answer below to this test through TEST_NO.
        const double unique = addTest(date, "SMITH", "K", "Pass");
        for (const Answer& a : answers)
            inst->sql("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, ?, 'x', ?)",
                      {unique, a.question, a.result});
    }

    // The dialog has no parent. The QPointer turns null once the dialog is deleted, which lets
    // callers check whether Cancel destroyed it.
    template <class Dialog>
    QPointer<Dialog> openDialog()
    {
        // A parentless new; the dialog is freed by its own closing or by cleanup's delete of
        // existing().
        QPointer<Dialog> dialog = new Dialog;
        dialog->show();
        // Lets show() take effect before the test reads sizes, geometry and texts.
        QCoreApplication::processEvents();
        return dialog;
    }

    // Types the two dates and presses "&Report".
    static void pressReport(PeriodReportDialog* dialog, const QString& start, const QString& end)
    {
        // Both boxes are overwritten with the texts as given, so invalid or shortened dates reach
        // the dialog unchanged.
        replaceText(dialog->teStartDate, start);
        replaceText(dialog->teEndDate, end);
        QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
    }

    // The same; what was printed.
    QList<report::RecordingDevice::Printed> run(PeriodReportDialog* dialog, const QString& start, const QString& end)
    {
        // Whatever the report outputs while this device lives is collected in its printed list,
        // which is returned below.
        report::RecordingDevice device;
        pressReport(dialog, start, end);
        // Lets deletions queued by the click run before the list is returned.
        flushDeletions();
        return device.printed;
    }

    // Opens the tests-by-date dialog, runs it for the given dates and returns the single document
    // it printed.
    report::Document byDate(const QString& start, const QString& end)
    {
        const auto printed = run(openDialog<TestsByDateReportForm>(), start, end);
        // qFatal ends the whole test run rather than failing one test. Callers never get an empty
        // or doubled result.
        if (printed.size() != 1) qFatal("expected one document, got %d", int(printed.size()));
        return printed.first().document;
    }

    // The question analysis counterpart of byDate, with the same rule of exactly one printed
    // document.
    report::Document analysis(const QString& start, const QString& end)
    {
        const auto printed = run(openDialog<QuestionAnalysisReportForm>(), start, end);
        if (printed.size() != 1) qFatal("expected one document, got %d", int(printed.size()));
        return printed.first().document;
    }

    // Mirrors one temp_q row. The defaulted == compares perc as a double exactly, so expected
    // percentages must be written the way they are computed.
    struct TempQRow {
        QString question;
        int asked, correct, wrong;
        double perc;
        bool operator==(const TempQRow&) const = default;
    };
    // Reads temp_q back ordered by QUESTION. The expected lists in the analysis tests follow byte
    // order: "Sign Lights.png" before "Sign lights.png", and "What" before "Which".
    QList<TempQRow> tempQ()
    {
        QList<TempQRow> rows;
        // Through the program's own connection: on a server each workstation has its own temp_q.
        QSqlQuery q = dmDriver->CalveringDatabase.exec(
            "SELECT QUESTION, ASKED, CORRECT, WRONG, PERC FROM temp_q ORDER BY QUESTION");
        // Columns are read by position in the SELECT's order: question, asked, correct, wrong,
        // perc.
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                         q.value(4).toDouble()});
        return rows;
    }

    // Every figure must match some placed item on text, top and right edge together. A repeated
    // text such as "60" in two columns is found separately at each position.
    void checkFigures(const report::Page& page, const QList<Figure>& figures)
    {
        for (const Figure& f : figures) {
            const PlacedItem* item = nullptr;
            for (const PlacedItem& i : page.items)
                if (i.text == f.text && nearMm(i.rectMm.top(), f.top) && nearMm(printedRight(i), f.rightEdge))
                    item = &i;
            // On failure the message names the missing figure's text, top and right edge.
            QVERIFY2(item, qPrintable(QString("%1 at %2 ending at %3").arg(f.text).arg(f.top).arg(f.rightEdge)));
        }
    }

    // The list's summary: suitability's passes, failures and total, and knowledge's below.
    void checkSummary(const report::Page& last, const QStringList& suitability, const QStringList& knowledge)
    {
        // The summary is found by its caption, so it may sit anywhere on the last page.
        const PlacedItem* caption = last.findText("Summary");
        QVERIFY(caption);
        // The caption stands 1.6 mm into the summary band, so subtracting 1.6 gives the band's
        // top, which the row offsets are measured from.
        const double top = caption->rectMm.top() - 1.6;
        // These are the right edges of the Passes, Failures and Total columns. Each figure is
        // right-aligned to one of them.
        const double rightEdges[] = {77.5, 93.4, 110.1};
        QList<Figure> figures;
        // Example: with the band top at 100 mm, suitability's passes must end at 77.5 mm on a line
        // at 107.4 mm, and knowledge's total must end at 110.1 mm on a line at 112.4 mm.
        for (int i = 0; i < 3; ++i)
            figures << Figure{suitability.at(i), top + 7.4, rightEdges[i]}
                    << Figure{knowledge.at(i), top + 12.4, rightEdges[i]};
        checkFigures(last, figures);
    }

private slots:
    void init()
    {
        // A fixed today makes the dates each dialog proposes predictable. Individual tests may set
        // another.
        Clock::setToday(QDate(2026, 3, 17));
        inst = std::make_unique<TestInstallation>();
        dm = inst->startDataModule();
    }
    // The forms are deleted before the installation is reset, and pending events are processed
    // between the two steps. Deleting the null that existing() gives when no form is open does
    // nothing.
    void cleanup()
    {
        delete TestsByDateReportForm::existing();
        delete QuestionAnalysisReportForm::existing();
        delete TestRecordsForm::existing();
        QCoreApplication::processEvents();
        inst.reset();
        // Puts back every piece of global state the tests change: the clock, the network-folder
        // probe and the chunk size.
        Clock::useSystemClock();
        NetworkFolder::useSystemProbe();
        TestsByDateList::chunkRows = defaultChunkRows;
    }

    // The rows cover days at both ends of a month. January checks that the previous month falls in
    // the year before.
    void eachDialogProposesTheFirstOfThePreviousMonth_data()
    {
        // clang-format off
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("start");
        QTest::newRow("by date, in March") << true << QDate(2026, 3, 31) << "01/02/2026";
        QTest::newRow("by date, in January") << true << QDate(2026, 1, 9) << "01/12/2025";
        QTest::newRow("by question, in March") << false << QDate(2026, 3, 1) << "01/02/2026";
        QTest::newRow("by question, in January") << false << QDate(2026, 1, 31) << "01/12/2025";
        // clang-format on
    }
    void eachDialogProposesTheFirstOfThePreviousMonth()
    {
        QFETCH(bool, byDate);
        QFETCH(QDate, today);
        QFETCH(QString, start);
        Clock::setToday(today);
        QPointer<PeriodReportDialog> dialog;
        if (byDate)
            dialog = openDialog<TestsByDateReportForm>().data();
        else
            dialog = openDialog<QuestionAnalysisReportForm>().data();
        // Both dialogs share PeriodReportDialog but differ in name, title, width and Label1's
        // caption.
        QCOMPARE(dialog->objectName(), QString(byDate ? "TKnowledgeReportForm" : "TQuestionReportForm"));
        QCOMPARE(dialog->windowTitle(), QString(byDate ? "Knowledge Report Form" : "Question Report Form"));
        QCOMPARE(dialog->size(), byDate ? QSize(345, 79) : QSize(336, 79));
        QCOMPARE(dialog->Label1->text(), QString(byDate ? "Analyse Tests" : "Analyse Questions posed in tests"));
        QCOMPARE(dialog->teStartDate->text(), start);
        // The end date defaults to today, formatted day/month/year.
        QCOMPARE(dialog->teEndDate->text(), today.toString("dd/MM/yyyy"));
        QCOMPARE(dialog->teStartDate->width(), 73);
        QCOMPARE(dialog->btnReport->text(), QString("&Report"));
        QCOMPARE(dialog->BitBtn1->text(), QString("&Cancel"));
        // The Report button sits above Cancel.
        QVERIFY(dialog->btnReport->y() < dialog->BitBtn1->y());
        // Cancel deletes the dialog, which the null QPointer then shows once deletions have run.
        QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        flushDeletions();
        QVERIFY(dialog.isNull());
    }

    // Each label of the line of dates shows its whole caption, clear of the
    // boxes, and the line stays clear of the buttons.
    void theDateLineShowsEveryCaptionWhole()
    {
        // Both dialogs are open at the same time. Each is closed at the end of its turn, and
        // cleanup deletes whichever remains.
        for (PeriodReportDialog* dialog : QList<PeriodReportDialog*>{openDialog<TestsByDateReportForm>(),
                                                                     openDialog<QuestionAnalysisReportForm>()}) {
            QList<QWidget*> line{dialog->Label2, dialog->teStartDate, dialog->Label3, dialog->teEndDate};
            // The caption's advance in the label's own font must fit within the label's width, or
            // it would be clipped.
            for (QLabel* label : {dialog->Label2, dialog->Label3})
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
            // Checks a strict left-to-right order. QRect::right() is one less than left plus
            // width, so widgets that touch without a gap still pass.
            for (int i = 1; i < line.size(); ++i)
                QVERIFY(line.at(i - 1)->geometry().right() < line.at(i)->geometry().left());
            // The end-date box ends before the Report button begins.
            QVERIFY(dialog->teEndDate->geometry().right() < dialog->btnReport->geometry().left());
            QCOMPARE(dialog->teStartDate->width(), 73);
            QCOMPARE(dialog->teEndDate->width(), 73);
            dialog->close();
        }
    }

    void theReportsMenuOpensBothDialogs()
    {
        // Opens the test records form that carries the Reports menu.
        OpenTestRecords(nullptr);
        QCoreApplication::processEvents();
        TestRecordsForm* form = TestRecordsForm::existing();
        QStringList menus;
        for (QAction* a : form->menuBar()->actions()) menus << a->text();
        // Only the first three menus are checked. "&Utilities" carries its mnemonic while the
        // other two do not.
        QCOMPARE(menus.mid(0, 3), QStringList({"File", "Reports", "&Utilities"}));
        QCOMPARE(form->ByDate1->text(), QString("By Date"));
        QCOMPARE(form->Question1->text(), QString("By Question"));
        QStringList opened;
        for (QAction* item : {form->ByDate1, form->Question1}) {
            // Each menu item opens its dialog modally, so the handler has to record and close it
            // for trigger() to return.
            onNextModal([&opened](QWidget* dialog) {
                opened << dialog->objectName();
                dialog->close();
            });
            item->trigger();
        }
        // The order ties "By Date" to TKnowledgeReportForm and "By Question" to
        // TQuestionReportForm.
        QCOMPARE(opened, QStringList({"TKnowledgeReportForm", "TQuestionReportForm"}));
        // Closing the modal dialogs leaves neither form alive.
        QVERIFY(!TestsByDateReportForm::existing() && !QuestionAnalysisReportForm::existing());
    }

    // BEFORE and AFTER fall just outside the period, while YOUNG and LAST sit on its two ends.
    // Forenames break the tie between the two ADAMS rows.
    void theListTakesBothEndsInDateSurnameAndForenameOrder()
    {
        addTest("2026-01-31", "BEFORE", "K", "Pass");
        addTest("2026-02-14", "TURNER", "S", "Pass");
        addTest("2026-02-01", "YOUNG", "K", "Fail");
        addTest("2026-02-14", "ADAMS", "K", "Pass", "Zoe");
        addTest("2026-02-14", "ADAMS", "K", "Pass", "Bob");
        addTest("2026-02-28", "LAST", "X", "Pass");
        addTest("2026-03-01", "AFTER", "K", "Pass");
        // Typed in a shorter form that reads as the same dates: the title repeats the texts as typed.
        const report::Document d = byDate("1/2/26", "28/2/26");
        // The document title uses ISO dates regardless of how they were typed.
        QCOMPARE(d.title, QString("Tests by Date - 2026-02-01 to 2026-02-28"));
        QCOMPARE(d.name, QString("TestsByDate"));
        QCOMPARE(d.setup.pageSizeMm(), QSizeF(210.1, 296.9));
        QCOMPARE(column(d, "lblNameSlot"),
                 QStringList({"YOUNG Ann", "ADAMS Bob", "ADAMS Zoe", "TURNER Ann", "LAST Ann"}));
        QCOMPARE(column(d, "txtTestDate"),
                 QStringList({"01/02/2026", "14/02/2026", "14/02/2026", "14/02/2026", "28/02/2026"}));
        // Only "S" reads as Suitability. LAST's type "X" shows as Knowledge, like "K".
        QCOMPARE(column(d, "lblTypeSlot"),
                 QStringList({"Knowledge", "Knowledge", "Knowledge", "Suitability", "Knowledge"}));

        const report::Page page = d.pages.first();
        const PlacedItem* title = textAt(page, "Tests taken between 1/2/26 and 28/2/26", 2.4, 12.2);
        QVERIFY(title);
        QCOMPARE(title->style.pointSize, 12.0);
        // All four headings sit at 11.1 mm and are underlined.
        for (const auto& [caption, left] : {std::pair{"Test Date", 0.3}, std::pair{"Name", 21.2},
                                            std::pair{"Type", 92.3}, std::pair{"Result", 152.1}})
            QVERIFY2(textAt(page, caption, 11.1, left) && textAt(page, caption, 11.1, left)->style.underline, caption);
        // The first line below the 16.7 mm page header, the next 7.1 mm on.
        QVERIFY(textAt(page, "01/02/2026", 16.7 + 1.6, 0.3));
        // The first row lies at 18.3 mm. The type text starts at 92.1 mm, slightly left of its
        // 92.3 mm heading.
        QVERIFY(textAt(page, "YOUNG Ann", 16.7 + 1.6, 21.2));
        QVERIFY(textAt(page, "Knowledge", 16.7 + 1.6, 92.1));
        QVERIFY(textAt(page, "Fail", 16.7 + 1.6, 152.1));
        // The second row lies at 16.7 + 1.6 + 7.1 = 25.4 mm.
        QVERIFY(textAt(page, "ADAMS Bob", 16.7 + 1.6 + 7.1, 21.2));
    }

    void theSummaryCountsEachTestOnceAcrossBothPasses()
    {
        // Expected counts: three suitability passes and one failure give 3, 1 and 4. Two knowledge
        // failures, one of them without a type, give 0, 2 and 2.
        for (int i = 0; i < 3; ++i) addTest("2026-02-10", "SPASS", "S", "Pass");
        addTest("2026-02-10", "SFAIL", "S", "Fail");
        addTest("2026-02-11", "KFAIL", "K", "Fail");
        addTest("2026-02-11", "KFAIL", "", "Fail");   // no type: a knowledge test
        addTest("2026-02-12", "UNMARKED", "K", "");   // listed, counted nowhere
        // The result comparison is case-sensitive here: lowercase "pass" is neither a pass nor a
        // failure.
        addTest("2026-02-12", "SMALL", "S", "pass");  // listed, counted nowhere
        const report::Document d = byDate("01/02/2026", "28/02/2026");
        // All eight tests are listed: 3 + 1 + 1 + 1 + 1 + 1.
        QCOMPARE(column(d, "lblNameSlot").size(), 8);
        const report::Page last = d.pages.last();
        const PlacedItem* summary = last.findText("Summary");
        QVERIFY(summary);
        const double top = summary->rectMm.top() - 1.6;  // the summary band's top
        // The summary caption shares its left edge, 42.6 mm, with the Suitability and Knowledge
        // row labels.
        QVERIFY(nearMm(summary->rectMm.left(), 42.6));
        for (const auto& [caption, left] :
             {std::pair{"Passes", 68.5}, std::pair{"Failures", 83.9}, std::pair{"Total", 104.0}})
            QVERIFY2(textAt(last, caption, top + 1.6, left)->style.underline, caption);
        QVERIFY(textAt(last, "Suitability", top + 7.4, 42.6));
        QVERIFY(textAt(last, "Knowledge", top + 12.4, 42.6));
        checkSummary(last, {"3", "1", "4"}, {"0", "2", "2"});
        // The no-tests note appears only when the period is empty.
        QVERIFY(!last.findText(NoTestsNote()));
    }

    // i % 3 == 0 makes every third test a suitability test: 30 of them, all passed, and 60
    // knowledge passes. At 37 lines a page, 90 rows need three pages.
    void aLongListCountsOnceAndRepeatsItsHeaderOnEveryPage()
    {
        for (int i = 0; i < 90; ++i)
            addTest("2026-02-10", QString("NAME%1").arg(i, 3, 10, QChar('0')), i % 3 ? "K" : "S", "Pass");
        const report::Document d = byDate("01/02/2026", "28/02/2026");
        QVERIFY(d.pages.size() >= 3);
        // The page header repeats on every page, with the dates as typed.
        for (const report::Page& page : d.pages)
            QVERIFY(page.findText("Tests taken between 01/02/2026 and 28/02/2026"));
        QCOMPARE(column(d, "lblNameSlot").size(), 90);
        const report::Page last = d.pages.last();
        const double top = last.findText("Summary")->rectMm.top() - 1.6;
        // Suitability's passes are 30. Knowledge's passes and total are both 60, checked in their
        // two columns.
        checkFigures(last, {{"30", top + 7.4, 77.5}, {"60", top + 12.4, 77.5}, {"60", top + 12.4, 110.1}});
    }

    void aPeriodWithoutTestsSaysSoInItsSummary_data()
    {
        // clang-format off
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("nothing in the period") << "01/01/2026" << "31/01/2026";
        // A start after the end selects nothing; the dates are not swapped.
        QTest::newRow("start after the end") << "28/02/2026" << "01/02/2026";
        // clang-format on
    }
    void aPeriodWithoutTestsSaysSoInItsSummary()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        // Two tests on the 10th lie outside both periods: INSIDE and the one addAnswers adds.
        addTest("2026-02-10", "INSIDE", "K", "Pass");
        addAnswers("2026-02-10", {{"A question", "C"}});
        const report::Document list = byDate(start, end);
        QCOMPARE(list.pages.size(), 1);
        QVERIFY(column(list, "lblNameSlot").isEmpty());
        const report::Page only = list.pages[0];
        QVERIFY(only.findText("Summary"));
        QVERIFY(only.findText(NoTestsNote()));
        // The question analysis behaves the same way: one page, no rows, and its own note.
        const report::Document questions = analysis(start, end);
        QCOMPARE(questions.pages.size(), 1);
        QVERIFY(column(questions, "memQuestion").isEmpty());
        QVERIFY(questions.pages[0].texts().contains(NoQuestionsNote()));
        // An empty period writes no rows to temp_q.
        QVERIFY(tempQ().isEmpty());
    }

    void aLongNameShrinksBeforeTheTypeColumn()
    {
        // The surname and forename joined take 51 characters, too wide for the name column at 10
        // pt.
        addTest("2026-02-10", "WOLSTENHOLME-MONTMORENCYS", "K", "Pass", "BARTHOLOMEW-MAXIMILIAN-JO");
        const report::Page page = byDate("01/02/2026", "28/02/2026").pages.first();
        const PlacedItem* name = page.findName("lblNameSlot");
        // The whole name stays on the first line rather than wrapping.
        QCOMPARE(name->lines.first().text, QString("WOLSTENHOLME-MONTMORENCYS BARTHOLOMEW-MAXIMILIAN-JO"));
        QVERIFY(name->style.pointSize < 10);
        // Shrinking keeps the name ending before 92.1 mm, where the type text starts.
        QVERIFY(printedRight(*name) < 92.1);
    }

    // Each row has exactly one bad field. "named" is that field as typed, so the empty end date
    // shows as ''.
    void aDateThatIsNoDateIsRefusedAndTheDialogStaysOpen_data()
    {
        // clang-format off
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("named");
        QTest::newRow("by date: no such day") << true << "31/02/2026" << "01/03/2026" << "31/02/2026";
        QTest::newRow("by date: empty end") << true << "01/02/2026" << "" << "";
        QTest::newRow("by question: letters") << false << "01/02/2026" << "soon" << "soon";
        // The dialogs read day/month/year, so 13 is an impossible month.
        QTest::newRow("by question: no such month") << false << "01/13/2026" << "01/03/2026" << "01/13/2026";
        // clang-format on
    }
    void aDateThatIsNoDateIsRefusedAndTheDialogStaysOpen()
    {
        QFETCH(bool, byDate);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, named);
        addAnswers("2026-02-10", {{"A question", "C"}});
        // A leftover row from an earlier run, written through the program's connection. The final
        // check uses it to tell whether the analysis emptied temp_q.
        dmDriver->CalveringDatabase.exec(
            "INSERT INTO temp_q (QUESTION, ASKED, CORRECT, WRONG, PERC) VALUES ('an earlier run', 1, 1, 0, 100)");
        QPointer<PeriodReportDialog> dialog;
        if (byDate)
            dialog = openDialog<TestsByDateReportForm>().data();
        else
            dialog = openDialog<QuestionAnalysisReportForm>().data();
        MessageLog log;
        // Nothing is printed for an invalid date.
        QVERIFY(run(dialog, start, end).isEmpty());
        // Exactly one message, quoting the bad text in single quotes, shown as an error.
        QCOMPARE(log.texts(), QStringList{"'" + named + "' is not a valid date"});
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY(!dialog.isNull() && dialog->isVisible());
        // The boxes keep the refused texts, so the user can correct them.
        QCOMPARE(dialog->teStartDate->text(), start);
        QCOMPARE(dialog->teEndDate->text(), end);
        // The analysis empties temp_q before it reads the dates; the list leaves it alone.
        QCOMPARE(tempQ().size(), byDate ? 1 : 0);
    }

    void theAnalysisCountsEachQuestionTextExactly()
    {
        // Expected counts: signs is answered on the 1st, 10th, 20th and 28th as C, C, W and C,
        // giving 4 asked, 3 correct, 1 wrong and 75%. The answers on either side of the period are
        // not counted.
        const QString signs = "Which sign means no entry?";
        const QString speed = "What is the speed limit on a dual carriageway?";
        addAnswers("2026-02-01", {{signs, "C"}, {speed, "C"}, {"Sign lights.png", "C"}});
        addAnswers("2026-02-10", {{signs, "C"}, {speed, "W"}, {"Sign Lights.png", "W"}});
        addAnswers("2026-02-20", {{signs, "W"}, {speed, ""}});
        addAnswers("2026-02-28", {{signs, "C"}});
        addAnswers("2026-01-31", {{signs, "W"}, {speed, "W"}});  // outside the period
        addAnswers("2026-03-01", {{signs, "W"}});
        const report::Document d = analysis("01/02/2026", "28/02/2026");

        // Stored: texts that differ only in case are two questions; 1 of 3 keeps its full precision.
        const QList<TempQRow> expected{{"Sign Lights.png", 1, 0, 1, 0.0},
                                       {"Sign lights.png", 1, 1, 0, 100.0},
                                       {speed, 3, 1, 2, 1.0 / 3 * 100},
                                       {signs, 4, 3, 1, 75.0}};
        QCOMPARE(tempQ(), expected);

        // Printed in the order of the index "PERC", lowest first, with two decimals.
        QCOMPARE(d.title, QString("Question Analysis - 2026-02-01 to 2026-02-28"));
        QCOMPARE(d.name, QString("QuestionAnalysis"));
        // Ascending PERC puts 0, 33.33, 75 and 100 in that order, so the two case variants of the
        // sign question end up at opposite ends.
        QCOMPARE(column(d, "memQuestion"), QStringList({"Sign Lights.png", speed, signs, "Sign lights.png"}));
        // Formatting to two decimals turns one third of 100 into "33.33".
        QCOMPARE(column(d, "txtPERC"), QStringList({"0.00", "33.33", "75.00", "100.00"}));
        const report::Page page = d.pages.first();
        QVERIFY(textAt(page, "Question analysis of tests taken between 01/02/2026 and 28/02/2026", 2.4, 22.8));
        // Wrong and % Correct stand 0.3 mm higher than the other three headings.
        const struct {
            const char* caption;
            double top, left;
        } headings[] = {{"Question", 11.1, 3.7},
                        {"Asked", 11.1, 146.1},
                        {"Correct", 11.1, 157.2},
                        {"Wrong", 10.8, 170.1},
                        {"% Correct", 10.8, 181.5}};
        for (const auto& h : headings) QVERIFY2(textAt(page, h.caption, h.top, h.left)->style.underline, h.caption);
        // The third line: the question at 3.2 mm into its 10.6 mm band, its figures at 3.7 mm.
        const double band = 16.7 + 2 * 10.6;
        QVERIFY(textAt(page, signs, band + 3.2, 4.0));
        // Each figure is right-aligned to its box's left edge plus its width. Asked ends at 147.1
        // + 8.7 = 155.8 mm, and % Correct at 183.4 + 11.6 = 195.0 mm.
        checkFigures(page, {{"4", band + 3.7, 147.1 + 8.7},
                            {"3", band + 3.7, 158.2 + 8.7},
                            {"1", band + 3.7, 170.7 + 8.7},
                            {"75.00", band + 3.7, 183.4 + 11.6}});
    }

    void runningTheAnalysisTwiceGivesTheSameTable()
    {
        // One has two answers, one correct and one wrong, and Two has one wrong answer, making two
        // rows.
        addAnswers("2026-02-10", {{"One", "C"}, {"Two", "W"}});
        addAnswers("2026-02-11", {{"One", "W"}});
        analysis("01/02/2026", "28/02/2026");
        const QList<TempQRow> first = tempQ();
        QCOMPARE(first.size(), 2);
        analysis("01/02/2026", "28/02/2026");
        // The second run rebuilds temp_q rather than adding to it, so the rows match the first
        // run's exactly.
        QCOMPARE(tempQ(), first);
    }

    void countsBeyond16BitsAreKept()
    {
        const double unique = addTest("2026-02-10", "MANY", "K", "Pass");
        // The recursive CTE yields i from 1 to 40000. Every fourth answer is wrong, which gives
        // 30000 correct and 10000 wrong.
        inst->sql(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
            "INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) SELECT ?, 'Often asked', 'x', "
            "CASE WHEN i % 4 = 0 THEN 'W' ELSE 'C' END FROM n",
            {unique});
        const report::Document d = analysis("01/02/2026", "28/02/2026");
        // 40000 is larger than 32767, the largest signed 16-bit value, yet it is stored and
        // printed unchanged.
        QCOMPARE(tempQ(), (QList<TempQRow>{{"Often asked", 40000, 30000, 10000, 75.0}}));
        QCOMPARE(column(d, "txtASKED"), QStringList{"40000"});
    }

    // A question that continues on the next page has its figures beside its
    // first part only: the Asked column adds up to the questions posed.
    void aLongQuestionContinuesWithItsFiguresBesideItsFirstPart()
    {
        QList<Answer> answers;
        // A page of one-line questions, then questions of three lines: the first
        // of them meets the end of the page with room for two of its lines.
        for (int i = 0; i < 28; ++i) {
            const QString text =
                QString("Question %1: ").arg(i, 2, 10, QChar('0')) +
                QString("about the conditions of a licence that wraps over several lines ").repeated(i < 24 ? 1 : 4);
            // Each text is cut to at most 254 characters.
            answers << Answer{text.left(254), "C"};
        }
        addAnswers("2026-02-10", answers);
        const report::Document d = analysis("01/02/2026", "28/02/2026");
        QVERIFY(d.pages.size() > 1);
        int continuations = 0;
        for (const report::Page& page : d.pages) {
            for (const PlacedItem& part : page.items) {
                if (part.name != "memQuestion") continue;
                // Only a first part begins with "Question ", so a part without that start is a
                // continuation.
                const bool continued = !part.text.startsWith("Question ");
                continuations += continued;
                for (const QString figure : {"txtASKED", "txtCORRECT", "txtWRONG", "txtPERC"}) {
                    const bool beside = std::any_of(page.items.begin(), page.items.end(), [&](const PlacedItem& item) {
                        // A figure counts as beside a part when its top is 0.5 mm below the part's
                        // top, matching the 3.2 mm and 3.7 mm offsets within a band.
                        return item.name == figure && nearMm(item.rectMm.top(), part.rectMm.top() + 0.5);
                    });
                    // First parts need all four figures beside them, and continuations need none.
                    QVERIFY2(beside != continued, qPrintable(figure + " beside " + part.text.left(20)));
                }
            }
        }
        QVERIFY(continuations > 0);
        int asked = 0;
        for (const QString& figure : column(d, "txtASKED")) asked += figure.toInt();
        // A figure printed again beside a continuation would push the Asked sum above the 28
        // questions posed.
        QCOMPARE(asked, 28);
    }

    // Figures of five digits and more are printed smaller inside their
    // boxes, clear of the question column.
    void aWideFigureShrinksInsideItsBox()
    {
        const double unique = addTest("2026-02-10", "MANY", "K", "Pass");
        // Expected counts from 123456 answers with every third one wrong: 41152 wrong, 82304
        // correct, 66.67%.
        inst->sql(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 123456) "
            "INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) SELECT ?, 'Often asked', 'x', "
            "CASE WHEN i % 3 = 0 THEN 'W' ELSE 'C' END FROM n",
            {unique});
        const report::Document d = analysis("01/02/2026", "28/02/2026");
        const report::Page& page = d.pages.first();
        const PlacedItem* question = page.findName("memQuestion");
        QVERIFY(question);
        const struct {
            const char* name;
            const char* text;
            double left, width;
        } boxes[] = {{"txtASKED", "123456", 147.1, 8.7},
                     {"txtCORRECT", "82304", 158.2, 8.7},
                     {"txtWRONG", "41152", 170.7, 8.7},
                     {"txtPERC", "66.67", 183.4, 11.6}};
        for (const auto& box : boxes) {
            const PlacedItem* figure = page.findName(box.name);
            QVERIFY2(figure, box.name);
            QCOMPARE(figure->text, QString(box.text));
            // The printed left edge is the right edge minus the text's width measured at the
            // item's own style.
            const double printedLeft = printedRight(*figure) - report::textWidthMm(figure->style, figure->text);
            // A 0.05 mm slack on either side of the box.
            QVERIFY2(printedLeft >= box.left - 0.05 && printedRight(*figure) <= box.left + box.width + 0.05,
                     qPrintable(QString("%1 from %2 to %3").arg(box.name).arg(printedLeft).arg(printedRight(*figure))));
            // No figure may reach into the question column.
            QVERIFY(printedLeft >= question->rectMm.right());
        }
    }

    // Cancel while the answers are counted: nothing printed, temp_q empty
    // and never half filled, the dialog open with its dates, and it says so.
    void aCancelledCountWritesNothing()
    {
        addAnswers("2026-02-10", {{"One", "C"}, {"Two", "W"}});
        // The earlier run's row lets the test tell whether temp_q was emptied or left alone.
        inst->sql("INSERT INTO temp_q (QUESTION, ASKED, CORRECT, WRONG, PERC) VALUES ('an earlier run', 1, 1, 0, 100)");
        const int before = report::Progress::minimumDurationMs();
        // A zero minimum duration makes the progress dialog appear at once, so there is a Cancel
        // to press.
        report::Progress::setMinimumDurationMs(0);
        MessageLog log;
        QPointer<QuestionAnalysisReportForm> dialog = openDialog<QuestionAnalysisReportForm>();
        bool pressed = false;
        cancelProgressWhenShown(pressed);
        const auto printed = run(dialog, "01/02/2026", "28/02/2026");
        // Restored before any check, because a failing QVERIFY returns early and would otherwise
        // leave later tests with the zero setting.
        report::Progress::setMinimumDurationMs(before);
        QVERIFY(pressed);
        QVERIFY(printed.isEmpty());
        // Even the earlier run's row is gone, and none of this run's counts remain.
        QVERIFY(tempQ().isEmpty());
        QCOMPARE(log.texts(), QStringList{"Preparing \"Question Analysis - 2026-02-01 to 2026-02-28\" for the screen "
                                          "was cancelled."});
        QVERIFY(!dialog.isNull() && dialog->isVisible());
        QCOMPARE(dialog->teStartDate->text(), QString("01/02/2026"));
        // The cancelled count leaves no transaction open on the program's connection.
        QVERIFY(!dm->CalveringDatabase.inTransaction());
    }

    void readInSmallChunksTheListShowsEveryTestOnceInOrder()
    {
        // Chunks of three end inside a day's run of tests and inside tests
        // alike in date and name: one applicant's two tests of a day, listed
        // in the order they were recorded.
        TestsByDateList::chunkRows = 3;
        addTest("2026-01-31", "BEFORE", "K", "Pass");
        addTest("2026-02-10", "SMITH", "K", "Fail");
        addTest("2026-02-10", "ADAMS", "S", "Pass");
        addTest("2026-02-10", "SMITH", "S", "Pass");
        addTest("2026-02-03", "JONES", "S", "Pass");
        addTest("2026-02-10", "SMITH", "K", "Pass");
        addTest("2026-02-10", "BAKER", "K", "Pass");
        addTest("2026-02-11", "KING", "S", "Pass");
        addTest("2026-02-11", "KING", "K", "Pass");
        addTest("2026-02-11", "KING", "K", "Fail");
        // Seven tests on the 12th alternate between DAY0 (suitability) and DAY1 (knowledge).
        for (int i = 0; i < 7; ++i) addTest("2026-02-12", QString("DAY%1").arg(i % 2), i % 2 ? "K" : "S", "Pass");
        addTest("2026-03-01", "AFTER", "K", "Pass");
        const report::Document d = byDate("01/02/2026", "28/02/2026");

        // The same tests read at once, in the same order.
        QStringList names, dates, types;
        // rowid as the last sort key puts tests alike in date and name in the order they were
        // recorded.
        QSqlQuery q = inst->sql(
            "SELECT SURNAME, FORENAME, TEST_DATE, TEST_TYPE FROM Tests WHERE TEST_DATE >= '2026-02-01' AND "
            "TEST_DATE <= '2026-02-28' ORDER BY TEST_DATE, SURNAME, FORENAME, rowid");
        while (q.next()) {
            names << q.value(0).toString() + " " + q.value(1).toString();
            dates << QDate::fromString(q.value(2).toString().left(10), Qt::ISODate).toString("dd/MM/yyyy");
            types << (q.value(3).toString() == "S" ? "Suitability" : "Knowledge");
        }
        // Sixteen tests fall in the period: three for SMITH, three for KING, seven for the DAY
        // names, and ADAMS, JONES and BAKER.
        QCOMPARE(names.size(), 16);
        QCOMPARE(column(d, "lblNameSlot"), names);
        QCOMPARE(column(d, "txtTestDate"), dates);
        QCOMPARE(column(d, "lblTypeSlot"), types);
        // Rows 3 to 8 are SMITH's three tests and then KING's three, each group in recording
        // order, which is what exposes a reordering at a chunk boundary.
        QCOMPARE(column(d, "txtResult").mid(3, 6), QStringList({"Fail", "Pass", "Pass", "Pass", "Pass", "Fail"}));
        // Counted once each in the first pass.
        const report::Page last = d.pages.last();
        const double top = last.findText("Summary")->rectMm.top() - 1.6;
        // Both totals are 8. Suitability: ADAMS, SMITH, JONES, KING and four DAY0. Knowledge: two
        // SMITH, BAKER, two KING and three DAY1.
        checkFigures(last, {{"8", top + 7.4, 110.1}, {"8", top + 12.4, 110.1}});
    }

    void onTheScreenPageOneComesBeforeTheTestsAreCounted()
    {
        TestsByDateList::chunkRows = 5;  // the count and the pages shown go back and forth across chunks
        // Dates cycle through days 1 to 28 of the month. Every third test is suitability and every
        // fourth fails, so suitability has 40 tests with 10 failures (i % 12 == 0) and knowledge
        // has 80 with 20 failures.
        for (int i = 0; i < 120; ++i)
            addTest(QString("2026-02-%1").arg(1 + i % 28, 2, 10, QChar('0')), QString("NAME%1").arg(i % 13),
                    i % 3 ? "K" : "S", i % 4 ? "Pass" : "Fail");
        QPointer<TestsByDateReportForm> dialog = openDialog<TestsByDateReportForm>();
        // Takes the pages as the preview does: page 1, then the count a
        // little at a time while the user pages on and back.
        class Screen : public report::ReportDevice {
        public:
            // Holds a reference to the test's QPointer, so output() can read the dialog's running
            // linesListed while the dialog is alive.
            explicit Screen(QPointer<TestsByDateReportForm>& dialog) : m_dialog(dialog) {}
            void output(const report::Document& document, const report::PrintJob& job) override
            {
                // The result is ignored; the call is made only so that page 1 is laid out.
                document.pages.has(0);
                countedAtOnce = m_dialog->linesListed;
                for (int i = 0; i < 40; ++i) document.pages.advance();
                countedBetween = m_dialog->linesListed;
                // Index 2 comes before index 0, so page 1 must still give the same first line
                // after later pages have been laid out.
                for (const qsizetype index : {2, 0}) {
                    const report::Page page = document.pages.at(index);
                    shownBetween << page.findName("lblNameSlot")->text;
                }
                while (!document.pages.complete()) document.pages.advance();
                kept = document.kept();
                screen = job.type == report::DeviceType::Screen;
            }
            int countedAtOnce = -1, countedBetween = -1;
            QStringList shownBetween;
            report::Document kept;
            bool screen = false;

        private:
            QPointer<TestsByDateReportForm>& m_dialog;
        } device(dialog);
        // The test's device replaces the output for this one report and is cleared right after, so
        // later tests print to the usual device.
        report::setDevice(&device);
        pressReport(dialog, "01/02/2026", "28/02/2026");
        report::setDevice(nullptr);
        flushDeletions();
        QVERIFY(device.screen);
        // With 37 lines a page, fewer than 40 counted means only page 1's lines had been read.
        QVERIFY(device.countedAtOnce < 40);  // no further than page 1's lines
        QVERIFY(device.countedBetween > device.countedAtOnce && device.countedBetween < 120);
        const QStringList names = column(device.kept, "lblNameSlot");
        QCOMPARE(names.size(), 120);
        // At 37 lines a page, page index 2 opens with row 2 × 37 = 74, and page index 0 opens with
        // row 0.
        QCOMPARE(device.shownBetween, QStringList({names.at(74), names.at(0)}));  // 37 lines a page
        // Expected counts: suitability has 40 tests with 10 failures, giving 30, 10 and 40;
        // knowledge has 80 with 20 failures, giving 60, 20 and 80.
        checkSummary(device.kept.pages.last(), {"30", "10", "40"}, {"60", "20", "80"});
    }

    void aListThatCannotBeCountedClosesItsPreviewAndSaysWhy()
    {
        TestsByDateList::chunkRows = 5;  // many reads, so that the count is still going when the table goes
        // 20000 knowledge passes on one day, spread over thirteen surnames.
        inst->sql(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO Tests (SURNAME, FORENAME, TEST_TYPE, TEST_DATE, RESULT, UNIQUE_NO) "
            "SELECT 'NAME' || (i % 13), 'Ann', 'K', '2026-02-10', 'Pass', i FROM n");
        MessageLog log;
        bool shownFirst = false, closed = false;
        // Runs when the preview opens modally. It drops the table, then waits for the preview to
        // close itself.
        onNextModal([&](QWidget* w) {
            auto* preview = qobject_cast<report::PreviewWindow*>(w);
            QVERIFY(preview);
            shownFirst = preview->pages()->pageCount() >= 1;
            // The tests' table goes while the rest is counted.
            inst->sql("DROP TABLE Tests");
            QPointer<QWidget> window = w;
            // At most 1000 event turns, so the test cannot hang if the preview stays open.
            for (int turn = 0; turn < 1000 && window && window->isVisible(); ++turn) QCoreApplication::processEvents();
            closed = !window || !window->isVisible();
            // Closes the preview itself so pressReport can return. The flag is already false, so
            // the test still fails.
            if (!closed) w->close();
        });
        QPointer<TestsByDateReportForm> dialog = openDialog<TestsByDateReportForm>();
        pressReport(dialog, "01/02/2026", "28/02/2026");
        flushDeletions();
        QVERIFY(shownFirst);
        QVERIFY(closed);
        // Exactly one error, whose text names the Tests table.
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY2(log.lastText().contains("Tests", Qt::CaseInsensitive), qPrintable(log.lastText()));
        QVERIFY(!dm->CalveringDatabase.inTransaction());
    }

    void anotherWorkstationRecordsATestWhileThePreviewIsLaidOut()
    {
        if (TestInstallation::serverRun()) QSKIP("a read on the server locks no file");
        // On a share the file keeps a rollback journal, where a read left open
        // keeps every other workstation from committing.
        inst->stopDataModule();
        // The test's own connection is closed as well, so the restart opens the file afresh.
        inst->closeSql();
        // A probe answering true for every path makes the installation's folder count as a network
        // share.
        NetworkFolder::setProbe([](const QString&) { return true; });
        dm = inst->startDataModule();
        QSqlQuery mode = inst->sql("PRAGMA journal_mode");
        QVERIFY(mode.next());
        // "delete" is SQLite's rollback-journal mode.
        QCOMPARE(mode.value(0).toString().toLower(), QString("delete"));
        // 20000 rows over days 1 to 28 and 97 surnames give a layout long enough to be unfinished
        // when the preview first shows.
        inst->sql(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO Tests (SURNAME, FORENAME, TEST_TYPE, TEST_DATE, RESULT, UNIQUE_NO) "
            "SELECT 'NAME' || (i % 97), 'Ann', 'K', '2026-02-' || printf('%02d', 1 + i % 28), 'Pass', i FROM n");
        // The test's connection is closed again so that it holds no lock of its own during the
        // writes.
        inst->closeSql();

        bool midLayout = false;
        QStringList failures;
        int recorded = 0;
        onNextModal([&](QWidget* w) {
            auto* preview = qobject_cast<report::PreviewWindow*>(w);
            QVERIFY(preview);
            // Confirms the first write happens while pages are still being laid out.
            midLayout = !preview->allLaidOut();
            // A second connection under its own name, standing for another workstation writing to
            // the same file.
            db::Database other("OtherWorkstation", corvaneSchema());
            inst->locate(other);
            other.setBusyTimeout(0);  // fails at once rather than waiting
            // Each attempt either commits one LATE test and counts it, or keeps the error's
            // message.
            const auto record = [&] {
                try {
                    db::inTransaction(other, [&] {
                        other.exec(
                            "INSERT INTO Tests (SURNAME, FORENAME, TEST_TYPE, TEST_DATE, RESULT, UNIQUE_NO) "
                            "VALUES ('LATE', 'Ann', 'K', '2026-03-16', 'Pass', 99999)");
                    });
                    ++recorded;
                } catch (const db::DatabaseError& e) {
                    failures << e.message();
                }
            };
            record();
            // Further on and back again: pages laid out from their first rows.
            QTest::keyClick(preview->pages(), Qt::Key_PageDown);
            QTest::keyClick(preview->pages(), Qt::Key_PageDown);
            QTest::keyClick(preview->pages(), Qt::Key_PageUp);
            QCoreApplication::processEvents();
            record();
            w->close();
        });
        QPointer<TestsByDateReportForm> dialog = openDialog<TestsByDateReportForm>();
        pressReport(dialog, "01/02/2026", "28/02/2026");
        flushDeletions();
        QVERIFY(midLayout);
        QCOMPARE(failures, QStringList());
        // Both writes commit: once before paging and once after, with two LATE rows found
        // afterwards.
        QCOMPARE(recorded, 2);
        QSqlQuery late = inst->sql("SELECT COUNT(*) FROM Tests WHERE SURNAME = 'LATE'");
        QVERIFY(late.next());
        QCOMPARE(late.value(0).toInt(), 2);
    }

    void noTransactionStaysOpenWhileTheReportIsShown()
    {
        addAnswers("2026-02-10", {{"One", "C"}});
        // Shown while another workstation runs its own analysis: that one can write at
        // once, and what is shown stays this run's figures.
        class AnotherWorkstation : public report::ReportDevice {
        public:
            AnotherWorkstation(TestInstallation& inst, DataModule& dm) : m_inst(inst), m_dm(dm) {}
            void output(const report::Document& document, const report::PrintJob&) override
            {
                // Starts true, so if output() never runs the check against it fails.
                openWhileShown = m_dm.CalveringDatabase.inTransaction();
                db::Database other("OtherWorkstation", corvaneSchema());
                m_inst.locate(other);
                other.setBusyTimeout(0);
                // Any DatabaseError, such as a lock held by this run, ends with wrote set to
                // false.
                try {
                    db::inTransaction(other, [&] {
                        other.exec("DELETE FROM temp_q");
                        other.exec(
                            "INSERT INTO temp_q (QUESTION, ASKED, CORRECT, WRONG, PERC) VALUES ('Theirs', 9, 0, 9, 0)");
                    });
                    wrote = true;
                } catch (const db::DatabaseError&) {
                    wrote = false;
                }
                // Copied after the other workstation has replaced temp_q, so it shows what this
                // run's document holds at that point.
                shown = document;
            }
            bool openWhileShown = true, wrote = false;
            report::Document shown;

        private:
            TestInstallation& m_inst;
            DataModule& m_dm;
        };
        AnotherWorkstation device(*inst, *dm);
        report::setDevice(&device);
        QPointer<QuestionAnalysisReportForm> dialog = openDialog<QuestionAnalysisReportForm>();
        // Only the start is typed; the end keeps the proposed today from init, which covers the
        // answers' date.
        replaceText(dialog->teStartDate, "01/02/2026");
        QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
        report::setDevice(nullptr);
        QVERIFY(!device.openWhileShown);
        QVERIFY(device.wrote);
        // The document still lists this run's question rather than the other workstation's
        // "Theirs".
        QCOMPARE(column(device.shown, "memQuestion"), QStringList{"One"});
    }

    void aDatabaseErrorIsShownAndNothingIsPrinted()
    {
        addAnswers("2026-02-10", {{"One", "C"}});
        // The answers' table is dropped after the data is added, so the count fails inside the
        // analysis.
        inst->sql("DROP TABLE Test_Ans");
        QPointer<QuestionAnalysisReportForm> dialog = openDialog<QuestionAnalysisReportForm>();
        MessageLog log;
        QVERIFY(run(dialog, "01/02/2026", "28/02/2026").isEmpty());
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        // The one error message names the missing table.
        QVERIFY2(log.lastText().contains("Test_Ans"), qPrintable(log.lastText()));
        QVERIFY(!dialog.isNull() && dialog->isVisible());
        QVERIFY(!dm->CalveringDatabase.inTransaction());
        // The temp_q dataset is left inactive after the failure.
        QVERIFY(!dm->TempQuestionFile->active());
    }

    void thePdfsPlaceTheTextsWhereDescribed()
    {
        addTest("2026-02-10", "SMITH", "S", "Pass", "John");
        addAnswers("2026-02-11", {{"Which sign means no entry?", "C"}});
        struct Expected {
            QString text;
            double top, left;
        };
        // One listed test sits at 18.3 mm. The summary caption lies 1.6 mm into its band, which
        // starts two 7.1 mm rows below the 16.7 mm header.
        const QList<Expected> list{{"Tests taken between 01/02/2026 and 28/02/2026", 2.4, 12.2},
                                   {"Test Date", 11.1, 0.3},
                                   {"Name", 11.1, 21.2},
                                   {"Type", 11.1, 92.3},
                                   {"Result", 11.1, 152.1},
                                   {"10/02/2026", 18.3, 0.3},
                                   {"SMITH John", 18.3, 21.2},
                                   {"Suitability", 18.3, 92.1},
                                   {"Summary", 16.7 + 2 * 7.1 + 1.6, 42.6}};
        const QList<Expected> questions{{"Question analysis of tests taken between 01/02/2026 and 28/02/2026", 2.4,
                                         22.8},
                                        {"Question", 11.1, 3.7},
                                        {"Asked", 11.1, 146.1},
                                        {"% Correct", 10.8, 181.5},
                                        {"Which sign means no entry?", 16.7 + 3.2, 4.0}};
        // Both documents are produced while the list is built, before the loop checks either one.
        for (const auto& [document, expected] : {std::pair{byDate("01/02/2026", "28/02/2026"), list},
                                                 std::pair{analysis("01/02/2026", "28/02/2026"), questions}}) {
            // An empty optional means pdftotext could not be run, and the test is skipped.
            const std::optional<QList<PdfWord>> words = pdfWordsOf(document);
            if (!words) QSKIP("pdftotext (poppler-utils) is not installed");
            for (const Expected& e : expected) {
                QString where;
                // On failure, standsAt fills in where with the reason, and that is shown.
                QVERIFY2(standsAt(*words, e.text, e.top, e.left, &where), qPrintable(where));
            }
        }
    }
};

CORVANE_TEST_MAIN(TestPeriodReports)
#include "tst_period_reports.moc"
