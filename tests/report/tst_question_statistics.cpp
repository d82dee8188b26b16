// The question statistics: the figures of a small fixture computed by hand,
// the report, the CSV file with the same figures, the dialog, and the
// question form's figures of the last year.
// CTest labels: backend
#include "admin/QuestionForm.h"
#include "admin/TestRecordsForm.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/report/Progress.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/TextMeasure.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/FileDialog.h"
#include "reports/QuestionStatisticsForm.h"
#include "reports/QuestionStatisticsList.h"
#include "tests/report/PdfWords.h"
#include "tests/report/PlacedItems.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <cmath>

using report::PlacedItem;

namespace {

// Index 0 is the right answer and indexes 1 to 3 are the wrong ones. Every bank question gets
// these same four, so the report's Right and Wrong 1 to 3 columns follow these positions. An
// answer that matches none of them counts as "other": test 30's reworded junction answer gives
// other 1/30 = 3.33.
const QStringList BankAnswers{"Right", "Wrong one", "Wrong two", "Wrong three"};

// The fixture's questions, as posed.
const QString SignQuestion = "Sign C:\\Signs\\no entry.png";  // posed 29 times
// The texts are the ones stored in Test_Ans. The picture question is stored in the bank under a
// different text and is matched by its file name, so the report prints it as posed.
const QString EveryoneRight = "What colour is a stop sign?";
const QString BusLane = "When may you use a bus lane?";
const QString Junction = "Where must you stop at a junction?";
const QString LowScorersRight = "Which road leads from the station to the market?";
const QString Misleading = "May a driver refuse an assistance dog?";

// One row of Test_Ans for a test. The question is the text as posed and the answer is the text
// given. The result is "C" for right or "W" for wrong in every call here.
struct Posing {
    QString question, answer, result;
};

// A question's printed line: the question, then its figures, then the review.
const QStringList LineColumns{"memQuestion", "txtPOSED",   "txtFACILITY", "txtDISCRIMINATION", "txtRIGHT", "txtWRONG_1",
                              "txtWRONG_2",  "txtWRONG_3", "txtOTHER",    "txtUNANSWERED",     "memReview"};

// Turns the report's named columns into one list per printed question. Entry i of each column is
// taken to belong to question i. The lists grow as needed, so a column with fewer texts leaves
// short lines, and those lines then fail the comparison with the expected ones.
QList<QStringList> printedLines(const report::Document& d)
{
    QList<QStringList> lines;
    for (const QString& name : LineColumns) {
        const QStringList texts = column(d, name);
        for (int i = 0; i < texts.size(); ++i) {
            if (lines.size() <= i) lines.append(QStringList());
            lines[i] << texts.at(i);
        }
    }
    return lines;
}

// The summary's lines as "caption: figure".
QStringList summaryLines(const report::Document& d)
{
    // The summary is read from the last page only. A summary placed on an earlier page reads as
    // empty.
    const report::Page& last = d.pages.last();
    QStringList out;
    // Label pairs are numbered from 1. The first number without both a caption and a figure ends
    // the list, so a gap hides every later line.
    for (int n = 1;; ++n) {
        const PlacedItem* caption = last.findName(QString("lblSummaryLine%1").arg(n));
        const PlacedItem* figure = last.findName(QString("lblSummaryFigure%1").arg(n));
        if (!caption || !figure) return out;
        out << caption->text + ": " + figure->text;
    }
}

// A file read back as a spreadsheet reads it: fields split at commas outside
// quotation marks, doubled quotation marks as one.
QList<QStringList> parseCsv(const QString& text)
{
    // A row is kept only when its CRLF is read. The file must therefore end in CRLF for its last
    // row to count, and a bare LF stays inside a field.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, "" is one quotation mark. The second one is skipped so it does not
            // close the field.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// Text lines of a page whose printed glyph boxes cross: one text over another.
QStringList overprints(const report::Page& page)
{
    // Each printed line's box runs from its baseline up by the font's ascent and is as wide as the
    // measured text.
    struct Box {
        QString text;
        QRectF rect;
    };
    QList<Box> boxes;
    for (const PlacedItem& item : page.items) {
        if (item.kind != PlacedItem::Kind::Text) continue;
        const report::FontMetricsMm m = report::metricsOf(item.style);
        // Each box shrinks by 0.05 mm on every side, so lines that only touch do not count as
        // crossing. A box 10 mm wide at x 20 becomes 20.05 to 29.95.
        for (const report::TextLine& line : item.lines)
            boxes.append({line.text, QRectF(line.baselineMm.x(), line.baselineMm.y() - m.ascent,
                                            report::textWidthMm(item.style, line.text), m.height)
                                         .adjusted(0.05, 0.05, -0.05, -0.05)});
    }
    QStringList crossing;
    // Each pair of lines is compared once. A crossing is reported with the earlier line first.
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].rect.intersects(boxes[j].rect)) crossing << boxes[i].text + " / " + boxes[j].text;
    return crossing;
}

}  // namespace

class TestQuestionStatistics : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    // The data module started for the current test's installation. Its database is checked for
    // open transactions.
    DataModule* dm = nullptr;
    // Each test takes the next number, starting at 100. The same number is written as the test's
    // UNIQUE_NO and as its answers' TEST_NO, which links them.
    double nextUnique = 100;
    // Holds the CSV files written by the export tests and is removed with the test object.
    QTemporaryDir files;

    // QUESTION_I gets the question's first 100 characters. The picture file name is what links a
    // "Sign …" posing to this row.
    void addBankQuestion(const QString& category, const QString& question, const QString& pictureFile = "")
    {
        inst->sql(
            "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, "
            "FILE_NAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {question.left(100), question, BankAnswers[0], BankAnswers[1], BankAnswers[2], BankAnswers[3], category,
             pictureFile});
    }

    // Writes one test, always passed and always for the same candidate, then one Test_Ans row for
    // each posing. The date is ISO text, and the type is "K" for knowledge or "S" for suitability.
    void addTest(const QString& date, const QString& type, const QList<Posing>& posings)
    {
        // Post-increment: this test uses the current number, and the next test gets one more.
        const double unique = nextUnique++;
        inst->sql(
            "INSERT INTO Tests (SURNAME, FORENAME, TEST_TYPE, TEST_DATE, RESULT, UNIQUE_NO) VALUES "
            "('SMITH', 'Ann', ?, ?, 'Pass', ?)",
            {type, date, unique});
        for (const Posing& p : posings)
            inst->sql("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, ?, ?, ?)",
                      {unique, p.question, p.answer, p.result});
    }

    // Thirty knowledge tests in February 2026: fifteen high scorers (1 to 15)
    // and fifteen low scorers (16 to 30). Scores: tests 1-10 five, 11-15
    // four, 16-30 two. Worked by hand, with x = 1 for a right answer and y the
    // score on the test's other questions, r = (nSxy - SxSy) / sqrt((nSx - Sx²)(nSyy - Sy²)):
    // - the low scorers' question: n 30, Sx 15, Sy 85, Sxy 15, Syy 345:
    //   (450 - 1275) / sqrt(225 x 3125) = -0.98;
    // - the bus lane and the junction: Sx 15, Sy 85, Sxy 55, Syy 265:
    //   (1650 - 1275) / sqrt(225 x 725) = 0.93;
    // - the misleading question: Sx 10, Sy 90, Sxy 40, Syy 300:
    //   (1200 - 900) / sqrt(200 x 900) = 0.71;
    // - everyone right: no variance, no correlation.
    void addHandFixture()
    {
        // Categories E, F, G and P become the report's Signage, Highway Code, Routes and Conds
        // headings.
        addBankQuestion("E", "What does this sign mean?", "C:\\Signs\\no entry.png");
        addBankQuestion("E", EveryoneRight);
        addBankQuestion("F", BusLane);
        addBankQuestion("F", Junction);
        addBankQuestion("G", LowScorersRight);
        addBankQuestion("P", Misleading);
        // The question is filled in by as() below.
        const Posing right{{}, BankAnswers[0], "C"};
        for (int i = 1; i <= 30; ++i) {
            const bool high = i <= 15;
            const auto wrong = [&](const QString& answer) { return Posing{{}, answer, "W"}; };
            // i % 3 cycles the wrong answer. Over tests 16 to 30 each residue occurs 5 times, so
            // each wrong answer is chosen 5/30 = 16.67 %.
            const Posing spreadWrong = wrong(BankAnswers[1 + i % 3]);
            const auto as = [](const QString& question, Posing p) {
                p.question = question;
                return p;
            };
            // High scorers answer the bus lane, the junction, the misleading question and the sign
            // right. Low scorers answer only the low scorers' question and the stop sign right.
            // That gives the scores 5, 4 and 2.
            QList<Posing> posings{
                as(BusLane, high ? right : spreadWrong),
                as(Junction, high      ? right
                             : i == 30 ? wrong("An answer since reworded")
                                       : spreadWrong),
                as(EveryoneRight, right),
                as(LowScorersRight, high ? spreadWrong : right),
                as(Misleading, i <= 10 ? right
                                       : wrong(BankAnswers[i <= 24   ? 1
                                                           : i <= 29 ? 2
                                                                     : 3])),
            };
            // The sign is posed 29 times, one short of 30, so its facility and discrimination read
            // "too few". Tests 16 to 29 leave it blank: 14/29 = 48.28 % unanswered, while 15/29 =
            // 51.72 % are right.
            if (i <= 29) posings << as(SignQuestion, high ? right : wrong(""));
            // Two texts that differ only in case are not in the bank. Each is posed once and
            // counted as its own question, with an "other" answer.
            if (i == 30) posings << Posing{"Which lane?", "x", "W"} << Posing{"which lane?", "x", "W"};
            // i % 28 ranges over 0 to 27, so every test falls between 1 and 28 February. Tests 28
            // and 30 fall on the 1st and the 3rd.
            addTest(QDate(2026, 2, 1).addDays(i % 28).toString(Qt::ISODate), "K", posings);
        }
        // Outside the period: they would change every figure.
        addTest("2026-01-31", "K", {{EveryoneRight, BankAnswers[1], "W"}});
        addTest("2026-03-01", "K", {{EveryoneRight, BankAnswers[1], "W"}});
        // A suitability test of the period.
        addBankQuestion("A", "How much change from £10 for a fare of £7.40?");
        addTest("2026-02-10", "S", {{"How much change from £10 for a fare of £7.40?", BankAnswers[0], "C"}});
    }

    // The defaults are February 2026 and knowledge tests. Dates are typed as dd/MM/yyyy. The
    // QPointer lets callers check that the dialog still exists after an action.
    QPointer<QuestionStatisticsForm> openDialog(const QString& start = "01/02/2026", const QString& end = "28/02/2026",
                                                TestTypeChoice type = TestTypeChoice::Knowledge)
    {
        // The dialog is shown and its pending events run before the fields are filled.
        QPointer<QuestionStatisticsForm> dialog = new QuestionStatisticsForm;
        dialog->show();
        QCoreApplication::processEvents();
        replaceText(dialog->teStartDate, start);
        replaceText(dialog->teEndDate, end);
        chooseItem(dialog->rgTestType, int(type));
        return dialog;
    }

    // The recording device is created before the click, so it records what the click prints. Its
    // list is returned before it goes out of scope. flushDeletions runs deferred deletions first.
    QList<report::RecordingDevice::Printed> report(QuestionStatisticsForm* dialog)
    {
        report::RecordingDevice device;
        QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
        flushDeletions();
        return device.printed;
    }

    // Any count other than one document ends the whole test run rather than the single test.
    report::Document reportOf(const QString& start, const QString& end, TestTypeChoice type)
    {
        const auto printed = report(openDialog(start, end, type));
        if (printed.size() != 1) qFatal("expected one document, got %d", int(printed.size()));
        return printed.first().document;
    }

    // Presses "Export CSV…" and answers the file dialog with `fileName`.
    void exportCsv(QuestionStatisticsForm* dialog, const QString& fileName)
    {
        // The override answers the file dialog without showing it. It is cleared after the click
        // so that later file dialogs are not answered with this name.
        ui::FileDialog::setOverride([=](const QString&, const QString&) { return fileName; });
        QTest::mouseClick(dialog->btnExportCsv, Qt::LeftButton);
        ui::FileDialog::clearOverride();
    }

    // Reads every row of a table, with each column as text. Two reads compared for equality show
    // that nothing was written between them.
    QList<QStringList> tableRows(const QString& table)
    {
        QList<QStringList> rows;
        QSqlQuery q = inst->sql("SELECT * FROM " + table);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            rows << row;
        }
        return rows;
    }

private slots:
    // Today is fixed at 17 March 2026. That sets the dialog's preset end date and the question
    // form's year. Each test starts on a new installation.
    void init()
    {
        Clock::setToday(QDate(2026, 3, 17));
        inst = std::make_unique<TestInstallation>();
        dm = inst->startDataModule();
    }
    // Open forms are deleted while the installation still exists. The progress delay that some
    // tests set to 0 is restored, and the real clock is put back last.
    void cleanup()
    {
        delete QuestionStatisticsForm::existing();
        delete TestRecordsForm::existing();
        delete QuestionForm::existing();
        QCoreApplication::processEvents();
        report::Progress::setMinimumDurationMs(1000);
        inst.reset();
        Clock::useSystemClock();
    }

    // The statistics item is checked to come third in the Reports menu, after the two question
    // lists.
    void theMenuOpensTheDialogAfterByQuestion()
    {
        OpenTestRecords(nullptr);
        QCoreApplication::processEvents();
        TestRecordsForm* form = TestRecordsForm::existing();
        QMenu* reports = nullptr;
        for (QAction* a : form->menuBar()->actions())
            if (a->text() == "Reports") reports = a->menu();
        QVERIFY(reports);
        QStringList items;
        for (QAction* a : reports->actions()) items << a->text();
        QCOMPARE(items, QStringList({"By Date", "By Question", "Question Statistics"}));

        // Read while it is open, checked once it has closed.
        bool statisticsForm = false;
        QString opened, start, end, exportCaption;
        int typeChosen = -1;
        bool typesWhole = false, captionsWhole = true;
        QStringList types;
        QList<QRect> buttons, others;
        QRect client;
        // The dialog is modal, so trigger() returns only after it closes. Everything is therefore
        // read inside this callback and checked afterwards.
        onNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QuestionStatisticsForm*>(w);
            statisticsForm = dialog;
            opened = w->windowTitle();
            if (dialog) {
                start = dialog->teStartDate->text();
                end = dialog->teEndDate->text();
                typeChosen = dialog->rgTestType->itemIndex();
                for (int i = 0; i < dialog->rgTestType->count(); ++i) types << dialog->rgTestType->button(i)->text();
                exportCaption = dialog->btnExportCsv->text();
                for (QPushButton* b : {dialog->btnReport, dialog->btnExportCsv, dialog->BitBtn1}) {
                    // The & is removed because it marks a shortcut and is not drawn. A caption
                    // counts as whole only if it is narrower than its button.
                    captionsWhole = captionsWhole &&
                                    b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) < b->width();
                    buttons << b->geometry();
                }
                for (QWidget* o : QList<QWidget*>{dialog->Label1, dialog->Label2, dialog->teStartDate, dialog->Label3,
                                                  dialog->teEndDate, dialog->rgTestType})
                    others << o->geometry();
                typesWhole = dialog->rgTestType->height() >= dialog->rgTestType->minimumSizeHint().height() &&
                             dialog->rgTestType->width() >= dialog->rgTestType->minimumSizeHint().width();
                client = dialog->rect();
            }
            w->close();
        });
        form->QuestionStatistics1->trigger();
        QVERIFY(statisticsForm);
        // The period dialogs' presets; both types unless another is chosen.
        QCOMPARE(start, QString("01/02/2026"));
        QCOMPARE(end, QString("17/03/2026"));
        QCOMPARE(typeChosen, int(TestTypeChoice::Both));
        QCOMPARE(types, QStringList({"Suitability", "Knowledge", "Both"}));
        QCOMPARE(exportCaption, QString("Export CSV…"));
        // The buttons stand in a column on the right, clear of everything else.
        for (int i = 0; i < buttons.size(); ++i) {
            QVERIFY(client.contains(buttons[i]));
            // Each button must lie strictly below the one before it, with no shared edge.
            if (i > 0) QVERIFY(buttons[i - 1].bottom() < buttons[i].top());
            for (const QRect& o : others) QVERIFY(!o.intersects(buttons[i]) && client.contains(o));
        }
        // Indexes 4 and 5 are teEndDate and rgTestType, in the order of the list above.
        QVERIFY(others[4].bottom() < others[5].top());  // the test type under the dates
        QVERIFY(typesWhole);                            // its items shown whole
        QVERIFY(captionsWhole);
        QCOMPARE(opened, QString("Question Statistics"));
        flushDeletions();
        QVERIFY(!QuestionStatisticsForm::existing());
    }

    void theFixtureGivesTheFiguresWorkedByHand()
    {
        addHandFixture();
        // A row left by an earlier run in the scratch table. If it survives unchanged, the report
        // did not use or clear that table.
        inst->sql("INSERT INTO temp_q (QUESTION, ASKED, CORRECT, WRONG, PERC) VALUES ('an earlier run', 1, 1, 0, 100)");
        const QStringList tables{"Tests", "Test_Ans", "Questions", "K_Config", "Control", "temp_q"};
        QList<QList<QStringList>> before;
        for (const QString& t : tables) before << tableRows(t);

        // The comparison requires exactly this row order: each category's questions under it in
        // their bank order, and questions not in the bank last. That order is what the category
        // headings below check.
        const report::Document d = reportOf("01/02/2026", "28/02/2026", TestTypeChoice::Knowledge);
        const QString none;
        const QList<QStringList> expected{
            {SignQuestion, "29", "too few", "too few", "51.72", "0.00", "0.00", "0.00", "0.00", "48.28", none},
            {EveryoneRight, "30", "100.00", "none", "100.00", "0.00", "0.00", "0.00", "0.00", "0.00",
             "Review: facility over 95 %; wrong answers 1, 2 and 3 never chosen"},
            {BusLane, "30", "50.00", "0.93", "50.00", "16.67", "16.67", "16.67", "0.00", "0.00", none},
            {Junction, "30", "50.00", "0.93", "50.00", "13.33", "16.67", "16.67", "3.33", "0.00", none},
            {LowScorersRight, "30", "50.00", "-0.98", "50.00", "16.67", "16.67", "16.67", "0.00", "0.00",
             "Review: discrimination under 0.15"},
            {Misleading, "30", "33.33", "0.71", "33.33", "46.67", "16.67", "3.33", "0.00", "0.00",
             "Review: wrong answer 1 chosen more often than the right one"},
            // Not in the bank: every answer is another; texts that differ in case are two questions.
            {"Which lane?", "1", "too few", "too few", none, none, none, none, "100.00", "0.00", none},
            {"which lane?", "1", "too few", "too few", none, none, none, none, "100.00", "0.00", none},
        };
        // The sizes are compared first, so that a missing line fails clearly and is not reported
        // as a mismatch further on.
        const QList<QStringList> printed = printedLines(d);
        QCOMPARE(printed.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) QCOMPARE(printed.at(i), expected.at(i));
        QCOMPARE(column(d, "txtCategory"),
                 QStringList({"Knowledge: Signage", "Knowledge: Highway Code", "Knowledge: Routes - Brackmere",
                              "Knowledge: Conds, Law & Equality", "Not in the question bank today"}));
        // Three questions are flagged: the stop sign, the low scorers' question and the misleading
        // one. Three are too few to judge: the sign with 29 posings and the two "which lane" texts
        // with 1 each.
        QCOMPARE(summaryLines(d),
                 QStringList({"Questions posed: 8", "Questions flagged for review: 3", "facility under 20 %: 0",
                              "facility over 95 %: 1", "discrimination under 0.15: 1",
                              "a wrong answer chosen more often than the right one: 1",
                              "a wrong answer never chosen: 1", "Questions posed under 30 times (too few to judge): 3",
                              "Tests counted: 30"}));
        QCOMPARE(d.title, QString("Question Statistics - 2026-02-01 to 2026-02-28"));
        const report::Page first = d.pages.first();
        QCOMPARE(first.findName("lblTitle")->text,
                 QString("Question statistics of knowledge tests taken between 01/02/2026 and 28/02/2026"));

        // Counting wrote nothing, not even to the analysis's scratch table.
        for (int i = 0; i < tables.size(); ++i) QVERIFY2(tableRows(tables[i]) == before[i], qPrintable(tables[i]));
        // Besides writing nothing, the count must leave no transaction open.
        QVERIFY(!dm->CalveringDatabase.inTransaction());
    }

    void theTestTypeChoosesTheTests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QString>("tests");
        // Only the one suitability test of the period counts.
        QTest::newRow("suitability") << int(TestTypeChoice::Suitability) << QStringList{"Suitability: Money"} << "1";
        // 30 knowledge tests plus 1 suitability test give 31. The tests of 31 January and 1 March
        // are still left out.
        QTest::newRow("both") << int(TestTypeChoice::Both)
                              << QStringList{"Suitability: Money",
                                             "Knowledge: Signage",
                                             "Knowledge: Highway Code",
                                             "Knowledge: Routes - Brackmere",
                                             "Knowledge: Conds, Law & Equality",
                                             "Not in the question bank today"}
                              << "31";
    }
    void theTestTypeChoosesTheTests()
    {
        QFETCH(int, type);
        QFETCH(QStringList, headings);
        QFETCH(QString, tests);
        addHandFixture();
        const report::Document d = reportOf("01/02/2026", "28/02/2026", TestTypeChoice(type));
        QCOMPARE(column(d, "txtCategory"), headings);
        QCOMPARE(summaryLines(d).last(), "Tests counted: " + tests);
        // With both types chosen, the suitability heading comes before the knowledge headings.
        QCOMPARE(column(d, "memQuestion").first(), QString("How much change from £10 for a fare of £7.40?"));
    }

    void theCsvHoldsThePrintedFigures()
    {
        addHandFixture();
        const QString fileName = files.filePath("statistics.csv");
        MessageLog log;
        QPointer<QuestionStatisticsForm> dialog = openDialog("01/02/2026", "28/02/2026", TestTypeChoice::Both);
        // The name is given without an ending. The expected message names the ".csv" file, so the
        // ending is added.
        exportCsv(dialog, files.filePath("statistics"));  // the ending is added
        QCOMPARE(log.texts(), QStringList{"The question statistics were written to " + fileName + "."});
        // A successful export keeps the dialog open.
        QVERIFY(!dialog.isNull() && dialog->isVisible());

        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));  // UTF-8, said so to the spreadsheet
        // The first three bytes are skipped before parsing.
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        dialog->close();
        QCOMPARE(rows.first(), QStringList({"Category", "Question", "Posed", "Facility %", "Discrimination",
                                            "Right answer %", "Wrong answer 1 %", "Wrong answer 2 %",
                                            "Wrong answer 3 %", "other %", "Unanswered %", "Review", "Reason",
                                            "Right answer", "Wrong answer 1", "Wrong answer 2", "Wrong answer 3"}));

        // The same period is printed once more, so that each CSV row can be checked against its
        // printed line.
        const report::Document d = reportOf("01/02/2026", "28/02/2026", TestTypeChoice::Both);
        const QList<QStringList> printed = printedLines(d);
        QCOMPARE(rows.size() - 1, printed.size());
        for (int i = 0; i < printed.size(); ++i) {
            const QStringList& row = rows.at(i + 1);
            const QStringList& line = printed.at(i);
            // The CSV's column 0 is the category, so its columns 1 to 10 line up with printed
            // columns 0 to 9.
            QCOMPARE(row.mid(1, 10), line.mid(0, 10));  // the question and its figures
            QCOMPARE(row.at(11).isEmpty(), line.at(10).isEmpty());
            // The printed review is "Review: " followed by the CSV's Reason, and only when the
            // Review column is not empty.
            QCOMPARE(row.at(11).isEmpty() ? QString() : "Review: " + row.at(12), line.at(10));
        }
        QCOMPARE(rows.at(1).at(0), QString("Suitability: Money"));
        // The first row is the suitability question, with its bank's four answers. The last row is
        // the lower-case "which lane?", which is not in the bank, so its answer columns are empty.
        QCOMPARE(rows.at(1).mid(13), BankAnswers);
        QCOMPARE(rows.last().mid(13), QStringList({"", "", "", ""}));
    }

    void aTextThatASpreadsheetWouldRunStaysText()
    {
        // The text opens with "=" and holds a comma and quotation marks. These test formula
        // guarding and CSV quoting at once.
        addBankQuestion("F", "=1+1, or \"two\"?");
        addTest("2026-02-10", "K", {{"=1+1, or \"two\"?", BankAnswers[0], "C"}});
        QPointer<QuestionStatisticsForm> dialog = openDialog();
        MessageLog log;
        exportCsv(dialog, files.filePath("formula.csv"));
        QFile file(files.filePath("formula.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(file.readAll().mid(3)));
        QCOMPARE(rows.size(), 2);
        // A leading apostrophe is added in front of the formula sign. The comma and the quotation
        // marks come back intact.
        QCOMPARE(rows.at(1).at(1), QString("'=1+1, or \"two\"?"));
        QCOMPARE(rows.at(1).at(2), QString("1"));
    }

    void aPeriodWithoutQuestionsSaysSo_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("nothing in the period") << "01/01/2026"
                                               << "30/01/2026";
        // A start after the end gives the same empty report as a period with no tests.
        QTest::newRow("start after the end") << "28/02/2026"
                                             << "01/02/2026";
    }
    void aPeriodWithoutQuestionsSaysSo()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        addHandFixture();
        const report::Document d = reportOf(start, end, TestTypeChoice::Knowledge);
        QCOMPARE(d.pages.size(), 1);
        QVERIFY(column(d, "memQuestion").isEmpty());
        const report::Page only = d.pages[0];
        QVERIFY(only.findText("No questions were posed in knowledge tests taken between these dates."));
        QCOMPARE(summaryLines(d).first(), QString("Questions posed: 0"));
        QCOMPARE(summaryLines(d).last(), QString("Tests counted: 0"));

        const QString fileName = files.filePath("empty.csv");
        QPointer<QuestionStatisticsForm> dialog = openDialog(start, end);
        MessageLog log;
        exportCsv(dialog, fileName);
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the header row is written, with no question rows.
        QCOMPARE(parseCsv(QString::fromUtf8(file.readAll().mid(3))).size(), 1);  // the header alone
    }

    void aDateThatIsNoDateIsRefused_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::newRow("report") << false;
        QTest::newRow("export") << true;
    }
    void aDateThatIsNoDateIsRefused()
    {
        QFETCH(bool, csv);
        addHandFixture();
        // 31 February is refused even though the end date is valid.
        QPointer<QuestionStatisticsForm> dialog = openDialog("31/02/2026", "28/02/2026");
        MessageLog log;
        report::RecordingDevice device;
        bool asked = false;
        // The override records whether the file dialog was asked for at all. A refused date must
        // stop the export before it asks.
        ui::FileDialog::setOverride([&](const QString&, const QString&) {
            asked = true;
            return files.filePath("never.csv");
        });
        QTest::mouseClick(csv ? dialog->btnExportCsv : dialog->btnReport, Qt::LeftButton);
        ui::FileDialog::clearOverride();
        QCOMPARE(log.texts(), QStringList{"'31/02/2026' is not a valid date"});
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY(device.printed.isEmpty());
        QVERIFY(!asked && !QFile::exists(files.filePath("never.csv")));
        QVERIFY(!dialog.isNull() && dialog->isVisible());
        // The refused text stays in the field so that it can be corrected.
        QCOMPARE(dialog->teStartDate->text(), QString("31/02/2026"));
    }

    // Thirty posings each: no figure divides by zero, a figure that cannot
    // be had is said in a word.
    void aQuestionWithoutVarianceGetsAWord_data()
    {
        QTest::addColumn<bool>("everyAnswerBlank");
        QTest::addColumn<QStringList>("line");
        // All 30 answers are blank: 100 % unanswered and 0 % right. That flags facility under 20 %
        // and three wrong answers never chosen. The right answers do not vary, so discrimination
        // is "none".
        QTest::newRow("every answer of every test blank")
            << true
            << QStringList{"Blank?",
                           "30",
                           "0.00",
                           "none",
                           "0.00",
                           "0.00",
                           "0.00",
                           "0.00",
                           "0.00",
                           "100.00",
                           "Review: facility under 20 %; wrong answers 1, 2 and 3 never chosen"};
        // Half right: the answer varies, but a test of one question has no
        // other score to go with it.
        QTest::newRow("tests of one question")
            << false
            << QStringList{"Blank?", "30", "50.00", "none", "50.00", "16.67", "16.67", "16.67", "0.00", "0.00", ""};
    }
    // Each test holds this one question alone. Every test's score on its other questions is
    // therefore 0, with no variance to correlate.
    void aQuestionWithoutVarianceGetsAWord()
    {
        QFETCH(bool, everyAnswerBlank);
        QFETCH(QStringList, line);
        addBankQuestion("F", "Blank?");
        for (int i = 0; i < 30; ++i) {
            // Odd i are right (15 of 30). Even i take wrong answer 1 + i/2 % 3, so over i/2 = 0 to
            // 14 each wrong answer occurs 5 times (16.67 %). With 30 posings the figures are not
            // "too few".
            const Posing p = everyAnswerBlank ? Posing{"Blank?", "", "W"}
                             : i % 2          ? Posing{"Blank?", BankAnswers[0], "C"}
                                              : Posing{"Blank?", BankAnswers[1 + i / 2 % 3], "W"};
            addTest("2026-02-10", "K", {p});
        }
        const report::Document d = reportOf("01/02/2026", "28/02/2026", TestTypeChoice::Both);
        QCOMPARE(printedLines(d), QList<QStringList>{line});
    }

    void aCancelledCountWritesNothing_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QString>("message");
        QTest::newRow("report") << false
                                << "Preparing \"Question Statistics - 2026-02-01 to 2026-02-28\" for the screen was "
                                   "cancelled.";
        QTest::newRow("export") << true
                                << "Saving \"Question Statistics - 2026-02-01 to 2026-02-28\" was cancelled. No file "
                                   "was written.";
    }
    void aCancelledCountWritesNothing()
    {
        QFETCH(bool, csv);
        QFETCH(QString, message);
        addHandFixture();
        const QString fileName = files.filePath("cancelled.csv");
        // A minimum of 0 ms shows the progress at once, so the cancel can be pressed.
        report::Progress::setMinimumDurationMs(0);
        QPointer<QuestionStatisticsForm> dialog = openDialog();
        MessageLog log;
        report::RecordingDevice device;
        bool pressed = false;
        // A cancel must leave no printed document, no file, no open transaction, and the dialog
        // still open.
        cancelProgressWhenShown(pressed);
        if (csv)
            exportCsv(dialog, fileName);
        else
            QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
        QVERIFY(pressed);
        QCOMPARE(log.texts(), QStringList{message});
        QVERIFY(device.printed.isEmpty());
        QVERIFY(!QFile::exists(fileName));
        QVERIFY(!dialog.isNull() && dialog->isVisible());
        QVERIFY(!dm->CalveringDatabase.inTransaction());
    }

    void aFileThatCannotBeWrittenSaysSo()
    {
        addHandFixture();
        // The folder does not exist, so the file cannot be created. Only the error message is
        // logged.
        const QString fileName = files.filePath("no such folder/statistics.csv");
        QPointer<QuestionStatisticsForm> dialog = openDialog();
        MessageLog log;
        exportCsv(dialog, fileName);
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY2(log.lastText().startsWith("The CSV file " + fileName + " could not be written: "),
                 qPrintable(log.lastText()));
        QVERIFY(!QFileInfo::exists(fileName));
        QVERIFY(!dialog.isNull() && dialog->isVisible());
    }

    void aDatabaseErrorIsShownAndNothingIsPrinted()
    {
        addHandFixture();
        // Without the answers table the count fails. The one error message must name the table.
        inst->sql("DROP TABLE Test_Ans");
        QPointer<QuestionStatisticsForm> dialog = openDialog();
        MessageLog log;
        QVERIFY(report(dialog).isEmpty());
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY2(log.lastText().contains("Test_Ans"), qPrintable(log.lastText()));
        QVERIFY(!dialog.isNull() && dialog->isVisible());
    }

    // Many long questions over several pages: the page header on each, the
    // lines wrapped in their columns, no text over another.
    void aLongReportRepeatsItsHeaderAndNothingOverprints()
    {
        const QString filler = " about the conditions of a licence that wraps over several lines of its column";
        QList<Posing> posings;
        for (int i = 0; i < 40; ++i) {
            // The numbers are zero-padded to two digits. The text is cut at 254 characters so it
            // wraps over several lines of its column.
            const QString text = (QString("Question %1:").arg(i, 2, 10, QChar('0')) + filler.repeated(4)).left(254);
            // 'E' + i % 12 cycles through the twelve letters E to P.
            addBankQuestion(QString(QChar('E' + i % 12)), text);
            posings << Posing{text, BankAnswers[1 + i % 3], i % 2 ? "C" : "W"};
        }
        // The same 40 posings are repeated in 30 tests, so each question is posed 30 times and
        // none is "too few".
        for (int t = 0; t < 30; ++t) addTest("2026-02-10", "K", posings);
        const report::Document d = reportOf("01/02/2026", "28/02/2026", TestTypeChoice::Both);
        // The page is checked to be wider than it is tall.
        QVERIFY(d.setup.pageSizeMm().width() > d.setup.pageSizeMm().height());
        QVERIFY(d.pages.size() >= 3);
        // A question's line is never split over two pages.
        QCOMPARE(column(d, "memQuestion").size(), 40);
        QCOMPARE(column(d, "txtPOSED").size(), 40);
        for (const report::Page& page : d.pages) {
            // With both types chosen, the title leaves out "knowledge".
            QVERIFY(page.findText("Question statistics of tests taken between 01/02/2026 and 28/02/2026"));
            for (const QString heading :
                 {"Question", "Posed", "Facility %", "Discrimination", "Right", "Wrong 1", "Unanswered", "Review"})
                QVERIFY2(page.findText(heading) && page.findText(heading)->style.underline, qPrintable(heading));
            const QStringList crossing = overprints(page);
            QVERIFY2(crossing.isEmpty(), qPrintable(crossing.join('\n')));
            // No item may end right of the printable width. 0.01 mm is allowed for rounding.
            for (const PlacedItem& item : page.items)
                QVERIFY(item.rectMm.right() <= d.setup.printableSizeMm().width() + 0.01);
        }
        const std::optional<QList<PdfWord>> words = pdfWordsOf(d);
        if (!words) QSKIP("pdftotext (poppler-utils) is not installed");
        QString where;
        QVERIFY2(standsAt(*words, "Question statistics of tests taken", 2.4, 0, &where), qPrintable(where));
        QVERIFY2(standsAt(*words, "Knowledge: Signage", 21.0 + 2.0, 0, &where), qPrintable(where));
    }

    void theQuestionFormShowsTheLastYear_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("shown");
        QTest::newRow("flagged") << Misleading
                                 << "Last year: posed 30 times; facility 33.33 %; discrimination 0.71\n"
                                    "Review: wrong answer 1 chosen more often than the right one";
        QTest::newRow("a picture posed too few times")
            << "What does this sign mean?"
            << "Last year: posed 29 times; facility too few; discrimination too few";
        QTest::newRow("never posed") << "A question nobody was asked"
                                     << "Last year: posed 0 times; facility too few; discrimination too few";
    }
    void theQuestionFormShowsTheLastYear()
    {
        QFETCH(QString, question);
        QFETCH(QString, shown);
        addHandFixture();
        addBankQuestion("F", "A question nobody was asked");
        // Tests of more than a year ago count no more.
        addTest("2025-03-17", "K", {{Misleading, BankAnswers[0], "C"}});
        db::Table* questions = dm->QuestionFile;
        questions->open();
        questions->first();
        while (!questions->eof() && questions->fieldByName("QUESTION")->asString() != question) questions->next();
        QVERIFY(!questions->eof());
        // In edit mode the form shows the last year's figures of the current question.
        FormMode = "Edit";
        auto* form = new QuestionForm;
        form->show();
        QCoreApplication::processEvents();
        QVERIFY(form->lblLastYear->isVisible());
        QCOMPARE(form->lblLastYear->text(), shown);
        form->close();
        flushDeletions();

        // A new question has no figures, so the label is hidden.
        FormMode = "New";
        form = new QuestionForm;
        form->show();
        QCoreApplication::processEvents();
        QVERIFY(!form->lblLastYear->isVisible());
        form->close();
        flushDeletions();
        questions->close();
    }
};

// Expands to the test program's main.
CORVANE_TEST_MAIN(TestQuestionStatistics)
#include "tst_question_statistics.moc"
