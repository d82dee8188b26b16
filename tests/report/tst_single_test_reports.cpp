// The score summaries and the answers list of one test, printed from the test
// records form's "Scores" and "Answers" buttons.
// CTest labels: backend
#include "admin/TestRecordsForm.h"
#include "data/SharedValues.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/TextMeasure.h"
#include "tests/report/PdfWords.h"
#include "tests/report/PlacedItems.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>

using report::PlacedItem;

namespace {

// Prints one test's score summary or answers list and checks where each text lands. Every test
// function starts from a fresh installation; insert and insertAnswers fill only the columns the
// test names. openForm opens the test records form once per function, and press moves TestFile to
// a row and clicks a button while a RecordingDevice is alive. Positions are checked in millimetres
// through textAt, nearMm and printedRight, and a final test checks them again on the rendered PDF.
// cleanup deletes the form before the installation is dropped.
struct TestRow {
    QString forename = "John";
    QString surname = "SMITH";
    QString type = "S";
    QString result = "Fail";
    QString date = "2026-03-12";
    // Also the TEST_NO under which the test's answers are filed.
    double uniqueNo = 41;
    // Only the parts given here are written; any other part is left as the table holds it.
    QMap<int, QString> results;     // RES_n
    QMap<int, int> scores, passes;  // SCORE_n, PASS_n
};

struct Answer {
    QString question, answer, result;
};

// Where a summary's parts stand, as the summaries are described.
struct SummaryExpectation {
    // All figures are millimetres on the page: the tops and lefts of texts and the width of the
    // heading's box.
    QString name, heading;
    double headingTop, headingLeft, headingWidth, titleTop, titleLeft, columnsTop, yourScoresLeft, passMarkLeft;
    QStringList captions;
    // The top of each part's line; the entry at index n-1 belongs to part n.
    QList<double> tops;
    // One left edge per column is shared by every line, and the result line has its own top and
    // left.
    double captionLeft, scoreLeft, naLeft, passLeft, resultTop, resultLeft;
};

SummaryExpectation suitabilityExpected()
{
    // Four parts, evenly spaced 6.3 to 6.4 mm apart from 80.2 down the page.
    return {"S_Score",
            "Suitability Test Summary Report",
            44.2,
            52.9,
            91.5,
            57.4,
            56.4,
            71.2,
            85.7,
            116.9,
            {"Money", "Literacy", "Dates & Times", "A-Z"},
            {80.2, 86.5, 92.9, 99.2},
            44.5,
            84.7,
            105.8,
            113.2,
            114.3,
            72.2};
}

SummaryExpectation knowledgeExpected()
{
    QList<double> tops;
    for (int n = 1; n <= 12; ++n) tops << 78.1 + 6.35 * (n - 1);
    return {"H_Score",
            "Knowledge Test Summary Report",
            42.1,
            50.5,
            95.8,
            55.3,
            56.1,
            69.1,
            85.5,
            116.7,
            {"Signage", "Highway Code", "Routes - Brackmere", "Routes - Yarrowfleet", "Routes - Ostwick",
             "Routes - Fennacre", "Routes - Stennholt", "Points of Interest - Brackmere",
             "Points of Interest - Ostwick", "Points of Interest - Stennholt", "Points of Interest - Yarrowfleet",
             "Conds, Law & Equality"},
            tops,
            25.9,
            84.4,
            104.8,
            113.0,
            160.9,
            71.4};
}

}  // namespace

class TestSingleTestReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    DataModule* dm = nullptr;
    // Cached by openForm and cleared in cleanup, so each test function opens the form at most
    // once.
    TestRecordsForm* form = nullptr;

    // Returns the new row's id, which press uses to select the row.
    qint64 insert(const TestRow& row)
    {
        QStringList columns{"FORENAME", "SURNAME", "TEST_TYPE", "RESULT", "TEST_DATE", "UNIQUE_NO"};
        QVariantList values{row.forename, row.surname, row.type, row.result, row.date, row.uniqueNo};
        for (auto it = row.results.begin(); it != row.results.end(); ++it)
            columns << QString("RES_%1").arg(it.key()), values << it.value();
        for (auto it = row.scores.begin(); it != row.scores.end(); ++it)
            columns << QString("SCORE_%1").arg(it.key()), values << it.value();
        for (auto it = row.passes.begin(); it != row.passes.end(); ++it)
            columns << QString("PASS_%1").arg(it.key()), values << it.value();
        // One "?" per column written, so its length always matches values.
        const QString marks = QStringList(QList<QString>(columns.size(), "?")).join(", ");
        return inst->sql(QString("INSERT INTO Tests (%1) VALUES (%2)").arg(columns.join(", "), marks), values)
            .lastInsertId()
            .toLongLong();
    }

    void insertAnswers(double testNo, const QList<Answer>& answers)
    {
        // Each answer becomes one row under the same TEST_NO, inserted in list order.
        for (const Answer& a : answers)
            inst->sql("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, ?, ?, ?)",
                      {testNo, a.question, a.answer, a.result});
    }

    void openForm()
    {
        // A second call reuses the form that is already open.
        if (form) return;
        OpenTestRecords(nullptr);
        // Lets the form open before it is looked up.
        QCoreApplication::processEvents();
        form = TestRecordsForm::existing();
    }

    // Selects the test in the form's list and presses "Scores" or "Answers": the document printed.
    report::RecordingDevice::Printed press(bool scoresButton, qint64 rowId)
    {
        openForm();
        // Moves TestFile to the row, which is the record both buttons print.
        if (!dm->TestFile->gotoRowId(rowId)) qFatal("no such test row");
        report::RecordingDevice device;
        QTest::mouseClick(scoresButton ? form->Button4 : form->Button2, Qt::LeftButton);
        // Anything other than exactly one document aborts the run, with the count shown.
        if (device.printed.size() != 1) qFatal("expected one document, got %d", int(device.printed.size()));
        // The document and job are returned as a copy, so they outlive the device that recorded
        // them.
        return device.last();
    }
    report::RecordingDevice::Printed scores(qint64 rowId) { return press(true, rowId); }
    report::RecordingDevice::Printed answers(qint64 rowId) { return press(false, rowId); }

    // Every part of a summary where it is described; the lines in `notTaken` show "N/A" alone.
    void checkSummary(const report::Document& d, const SummaryExpectation& e, const QSet<int>& notTaken,
                      const TestRow& row)
    {
        // The document name tells which summary layout was chosen, for example "S_Score" for
        // suitability.
        QCOMPARE(d.name, e.name);
        QCOMPARE(d.pages.size(), 1);
        // Portrait: 210.1 mm wide by 297.1 mm high, with 6.35 mm on every side.
        QCOMPARE(d.setup.pageSizeMm(), QSizeF(210.1, 297.1));
        QCOMPARE(d.setup.marginsMm, QMarginsF(6.35, 6.35, 6.35, 6.35));
        const report::Page page = d.pages.first();
        const PlacedItem* heading = textAt(page, e.heading, e.headingTop, e.headingLeft);
        QVERIFY2(heading, qPrintable(describe(page)));
        QCOMPARE(heading->style.pointSize, 18.0);
        QVERIFY(nearMm(heading->rectMm.width(), e.headingWidth));
        // Centring holds when the gap from the box's left to the first baseline equals the gap
        // from the printed right edge to the box's right. For suitability the box runs from 52.9
        // to 144.4.
        QVERIFY(nearMm(heading->lines[0].baselineMm.x() - e.headingLeft,
                       e.headingLeft + e.headingWidth - printedRight(*heading)));  // centred
        // The title text is fixed to the default name and date of TestRow, so every row passed
        // here must keep those defaults.
        const PlacedItem* title = textAt(page, "For John SMITH, taken on 12/03/2026", e.titleTop, e.titleLeft);
        QVERIFY(title);
        QVERIFY(title->style.bold);
        // 14 pt, or smaller where the name does not fit the 84.4 mm box: centred in it, whole.
        QVERIFY(title->style.pointSize <= 14.0 && title->style.pointSize > 12.0);
        QVERIFY(nearMm(title->rectMm.width(), 84.4));
        // The whole title lies inside the box from titleLeft to titleLeft + 84.4, within 0.01 mm.
        QVERIFY(title->lines[0].baselineMm.x() >= e.titleLeft - 0.01 &&
                printedRight(*title) <= e.titleLeft + 84.4 + 0.01);
        QVERIFY(nearMm(title->lines[0].baselineMm.x() - e.titleLeft, e.titleLeft + 84.4 - printedRight(*title)));
        for (const auto& [caption, left] :
             {std::pair{QString("Your Scores"), e.yourScoresLeft}, std::pair{QString("Pass Mark"), e.passMarkLeft}}) {
            const PlacedItem* column = textAt(page, caption, e.columnsTop, left);
            QVERIFY2(column, qPrintable(caption));
            QVERIFY(column->style.underline);
            QCOMPARE(column->style.pointSize, 12.0);
        }
        const PlacedItem* letterhead = page.findName("imgLetterhead");
        QVERIFY(letterhead);
        // The letterhead stands at the same place on both summaries.
        QCOMPARE(letterhead->rectMm, QRectF(40.2, 3.2, 116.7, 27.3));

        // Counts items whose text is exactly "N/A" and items whose name starts with "txt", which
        // are the number cells. Each taken part has two of them, so suitability with part 2 not
        // taken expects 2 × (4 − 1) = 6.
        int naCount = 0, numberCount = 0;
        for (const PlacedItem& item : page.items) {
            naCount += item.text == "N/A";
            numberCount += item.name.startsWith("txt");
        }
        QCOMPARE(naCount, notTaken.size());
        QCOMPARE(numberCount, 2 * (e.captions.size() - notTaken.size()));
        for (int n = 1; n <= e.captions.size(); ++n) {
            const double top = e.tops[n - 1];
            QVERIFY2(textAt(page, e.captions[n - 1], top, e.captionLeft), qPrintable(e.captions[n - 1]));
            // A part not taken has only "N/A" at naLeft and no numbers, so its number checks are
            // skipped.
            if (notTaken.contains(n)) {
                QVERIFY2(textAt(page, "N/A", top, e.naLeft), qPrintable(QString("line %1").arg(n)));
                continue;
            }
            // Both numbers right-aligned in 17.2 mm, also when the line's result is empty.
            const PlacedItem* score = textAt(page, QString::number(row.scores.value(n)), top, e.scoreLeft);
            const PlacedItem* pass = textAt(page, QString::number(row.passes.value(n)), top, e.passLeft);
            QVERIFY2(score && pass, qPrintable(QString("line %1\n%2").arg(n).arg(describe(page))));
            // Right alignment is checked by the printed right edge landing 17.2 mm from the
            // column's left.
            QVERIFY(nearMm(printedRight(*score), e.scoreLeft + 17.2));
            QVERIFY(nearMm(printedRight(*pass), e.passLeft + 17.2));
        }
        // The result line prints the row's RESULT after "Result : ", in bold.
        const PlacedItem* result = textAt(page, "Result : " + row.result, e.resultTop, e.resultLeft);
        QVERIFY(result);
        QVERIFY(result->style.bold);
    }

private slots:
    void init()
    {
        // Each test function gets its own database, so the rows of one never reach another.
        inst = std::make_unique<TestInstallation>();
        dm = inst->startDataModule();
        DataFolder = inst->dataFolder();
    }
    void cleanup()
    {
        // Deleting null does nothing, so this also holds for functions that never opened the form.
        // The form goes before the installation, and events are processed first so that deferred
        // deletions finish.
        delete TestRecordsForm::existing();
        form = nullptr;
        QCoreApplication::processEvents();
        inst.reset();
    }

    void aSuitabilitySummaryShowsNAOnlyOnTheLineNotTaken()
    {
        TestRow row;
        // Part 3 has an empty result but has been taken, so it must still show its numbers 3 and
        // 3; only part 2 shows "N/A".
        row.results = {{1, "Pass"}, {2, "N/A"}, {3, ""}, {4, "Fail"}};
        row.scores = {{1, 5}, {2, 0}, {3, 3}, {4, 12}};
        row.passes = {{1, 4}, {2, 4}, {3, 3}, {4, 14}};
        const auto printed = scores(insert(row));
        checkSummary(printed.document, suitabilityExpected(), {2}, row);
        // The title puts the surname first and keeps the ISO date as stored.
        QCOMPARE(printed.document.title, QString("Suitability Test Summary - SMITH John - 2026-03-12"));
        QCOMPARE(printed.job.type, report::DeviceType::Screen);
        QWidget preview;
        // The job's preview factory must maximise the widget it is given.
        printed.job.previewFormCreate(&preview);
        QVERIFY(preview.windowState() & Qt::WindowMaximized);
    }

    void anyTypeButSGetsTheKnowledgeSummary_data()
    {
        // clang-format off
        QTest::addColumn<QString>("type");
        QTest::newRow("K") << "K";
        // Only an exact "S" gives the suitability summary; an empty type and a lower-case "s" both
        // get the knowledge one.
        QTest::newRow("empty") << "";
        QTest::newRow("small s") << "s";
        // clang-format on
    }
    void anyTypeButSGetsTheKnowledgeSummary()
    {
        QFETCH(QString, type);
        TestRow row;
        row.type = type;
        row.result = "Pass";
        // Part 7 is not taken, so 11 parts × 2 = 22 number cells are expected. Scores n and passes
        // 20 + n make every number distinct.
        for (int n = 1; n <= 12; ++n) {
            row.results[n] = n == 7 ? "N/A" : "Pass";
            row.scores[n] = n;
            row.passes[n] = 20 + n;
        }
        const auto printed = scores(insert(row));
        checkSummary(printed.document, knowledgeExpected(), {7}, row);
        QCOMPARE(printed.document.title, QString("Knowledge Test Summary - SMITH John - 2026-03-12"));
    }

    void aLongNameShrinksInsideTheTitleBox()
    {
        TestRow row;
        // Two 25-character names make the title too wide for the box at 14 pt.
        row.forename = "BARTHOLOMEW-MAXIMILIAN-JO";
        row.surname = "WOLSTENHOLME-MONTMORENCYS";
        const report::Page page = scores(insert(row)).document.pages.first();
        const PlacedItem* title = page.findName("lblTitle");
        QCOMPARE(title->text, "For " + row.forename + " " + row.surname + ", taken on 12/03/2026");
        QCOMPARE(title->lines.first().text, title->text);  // whole, never cut
        QVERIFY(title->style.pointSize < 14);
        // The shrunk title must still fit between 56.4 and 56.4 + 84.4 = 140.8 mm.
        QVERIFY(title->lines.first().baselineMm.x() >= 56.4 - 0.01);
        QVERIFY(printedRight(*title) <= 56.4 + 84.4 + 0.01);
    }

    void theAnswersListShowsEveryRowAsRecorded()
    {
        TestRow row;
        const qint64 id = insert(row);
        QList<Answer> list;
        const QString results[] = {"C", "W", ""};
        // The letters run backwards from T to A, so sorting by question text would reverse the
        // list and fail the order check. The results cycle "C", "W" and empty.
        for (int i = 0; i < 20; ++i)
            list << Answer{QString("Question %1 %2").arg(QChar('T' - i)).arg(i), QString("Answer %1").arg(i),
                           results[i % 3]};
        insertAnswers(row.uniqueNo, list);
        // An answer filed under the next TEST_NO must not appear; the exact question list compared
        // below would catch it.
        insertAnswers(row.uniqueNo + 1, {{"Another test's question", "x", "C"}});

        const auto printed = answers(id);
        const report::Document& d = printed.document;
        QCOMPARE(d.title, QString("Answers - SMITH John - 2026-03-12"));
        // Landscape: 297.1 wide by 210.1 high.
        QCOMPARE(d.setup.pageSizeMm(), QSizeF(297.1, 210.1));
        QCOMPARE(d.setup.marginsMm, QMarginsF(6.35, 6.35, 6.35, 6.35));
        QCOMPARE(printed.job.type, report::DeviceType::Screen);
        QVERIFY(printed.job.previewFormCreate);

        QStringList questions, cells;
        QList<double> rowTops;
        for (const report::Page& page : d.pages) {
            QVERIFY2(textAt(page, "Results List for John SMITH, sat on 12/03/2026", 2.4, 19.8),
                     qPrintable(describe(page)));
            QVERIFY(textAt(page, "Question", 9.8, 0));
            QVERIFY(textAt(page, "Answer", 9.5, 134.9));
            // Only the "Result" heading is checked for underline.
            QVERIFY(textAt(page, "Result", 9.8, 272.0)->style.underline);
            for (const PlacedItem& item : page.items) {
                if (item.name == "memQuestion") {
                    questions << item.text;
                    rowTops << item.rectMm.top();
                    QVERIFY(nearMm(item.rectMm.left(), 0.3));
                    const int i = questions.size() - 1;
                    QVERIFY(textAt(page, list[i].answer, item.rectMm.top(), 135.2));
                    // Only "C" prints "Correct"; both "W" and an empty result print "Wrong".
                    QVERIFY(textAt(page, list[i].result == "C" ? "Correct" : "Wrong", item.rectMm.top(), 272.0));
                    cells << (list[i].result == "C" ? "Correct" : "Wrong");
                }
            }
        }
        QStringList expected;
        for (const Answer& a : list) expected << a.question;
        QCOMPARE(questions, expected);
        // i = 0, 3, 6, 9, 12, 15 and 18 are the seven "C" rows.
        QCOMPARE(cells.count("Correct"), 7);
        // The first row's question starts 0.5 mm into its band, which begins at 15.1, and each
        // following row starts 8.2 mm below the one before.
        QCOMPARE(rowTops.first(), 15.1 + 0.5);
        QVERIFY(nearMm(rowTops[1] - rowTops[0], 8.2));
        const report::Page last = d.pages.last();
        const PlacedItem* result = last.findText("Result : Fail");
        QVERIFY(result);
        QVERIFY(nearMm(result->rectMm.left(), 37.3));
        // The last band ends at the last row's top + 8.2 − 0.5, and the result line starts 1.9 mm
        // below that.
        QVERIFY(nearMm(result->rectMm.top(), rowTops.last() + 8.2 - 0.5 + 1.9));  // right after the last row
        QVERIFY(!last.findText(NoAnswersText));
    }

    void aLongQuestionGrowsItsRowALongAnswerStaysOnOneLine()
    {
        TestRow row;
        const qint64 id = insert(row);
        // Two copies of the sentence, long enough to wrap onto several lines in the question
        // column.
        const QString question = QString(
                                     "Which of these is the correct way to approach a junction where the road is "
                                     "narrowed by parked vehicles on both sides and a cyclist is waiting? ")
                                     .repeated(2)
                                     .trimmed();
        // Three copies, far wider than the answer column, which keeps only one line.
        const QString answer = QString("Slow down, check the mirrors and give way to oncoming traffic before you pass ")
                                   .repeated(3)
                                   .trimmed();
        insertAnswers(row.uniqueNo, {{question, answer, "C"}, {"Next question", "Next answer", "W"}});
        const report::Page page = answers(id).document.pages.first();
        const PlacedItem* q = page.findName("memQuestion");
        const PlacedItem* a = page.findName("memAnswer");
        QVERIFY(q->lines.size() > 1);
        QCOMPARE(a->lines.size(), 1);
        // The line shown is the beginning of the answer, cut short.
        QVERIFY(answer.startsWith(a->lines.first().text.trimmed()));
        QVERIFY(a->lines.first().text.size() < answer.size());
        const PlacedItem* next = page.findText("Next question");
        QVERIFY(next->rectMm.top() >= q->rectMm.bottom());  // the row grew to hold the question
        // The next row moves down by more than the normal 8.2 mm pitch.
        QVERIFY(next->rectMm.top() > q->rectMm.top() + 8.2);
    }

    void aTestWithoutAnswersSaysSoBesideItsResult()
    {
        TestRow row;
        row.result = "Pass";
        // A row with no answers at all still prints one page.
        const report::Document d = answers(insert(row)).document;
        QCOMPARE(d.pages.size(), 1);
        const report::Page page = d.pages[0];
        QVERIFY(!page.findName("memQuestion"));
        QVERIFY(page.findText("Result : Pass"));
        QVERIFY(page.findText(NoAnswersText));
    }

    void anEmptyListRefusesScoresAndAnswers()
    {
        // This installation holds no tests, so the form's list is empty.
        openForm();
        MessageLog log;
        report::RecordingDevice device;
        QTest::mouseClick(form->Button4, Qt::LeftButton);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        // Each click gives one error message and prints nothing.
        QCOMPARE(log.entries.size(), 2);
        for (const auto& e : log.entries) {
            QCOMPARE(e.kind, ui::Messages::Kind::Error);
            QVERIFY2(e.text.contains("list of tests is empty"), qPrintable(e.text));
        }
        QVERIFY(device.printed.isEmpty());
    }

    void theButtonsStandInTheirOrder()
    {
        openForm();
        QCOMPARE(form->Button4->text(), QString("Scores"));
        QCOMPARE(form->Button2->text(), QString("Answers"));
        // The buttons must stand from top to bottom in this order, each one lower than the one
        // before.
        const QList<QPushButton*> order{form->btnNew,  form->btnAmend, form->btnDelete, form->Button3,
                                        form->Button4, form->Button2,  form->Button1,   form->btnCancel};
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(order[i - 1]->y() < order[i]->y(), qPrintable(order[i]->objectName()));
    }

    void thePdfsPlaceTheTextsWhereDescribed()
    {
        TestRow row;
        row.results = {{1, "Pass"}, {2, "N/A"}, {3, "Pass"}, {4, "Fail"}};
        // Part 2 has no score or pass mark written, and it prints as "N/A".
        row.scores = {{1, 5}, {3, 3}, {4, 12}};
        row.passes = {{1, 4}, {3, 3}, {4, 14}};
        const qint64 id = insert(row);
        insertAnswers(row.uniqueNo, {{"Which sign means no entry?", "A red circle with a white bar", "C"}});
        struct Expected {
            QString text;
            double top, left;
        };
        const QList<Expected> summary{{"Suitability Test Summary Report", 44.2, -1},
                                      {"Your Scores", 71.2, 85.7},
                                      {"Pass Mark", 71.2, 116.9},
                                      {"Literacy", 86.5, 44.5},
                                      {"N/A", 86.5, 105.8},
                                      {"Result : Fail", 114.3, 72.2}};
        const QList<Expected> list{{"Results List for John SMITH, sat on 12/03/2026", 2.4, 19.8},
                                   {"Question", 9.8, 0},
                                   {"Answer", 9.5, 134.9},
                                   {"Result", 9.8, 272.0},
                                   {"Which sign means no entry?", 15.6, 0.3},
                                   {"A red circle with a white bar", 15.6, 135.2},
                                   {"Correct", 15.6, 272.0},
                                   {"Result : Fail", 25.2, 37.3}};
        for (const auto& [document, expected] :
             {std::pair{scores(id).document, summary}, std::pair{answers(id).document, list}}) {
            const std::optional<QList<PdfWord>> words = pdfWordsOf(document);
            // Without the tool, the test is skipped rather than failed.
            if (!words) QSKIP("pdftotext (poppler-utils) is not installed");
            for (const Expected& e : expected) {
                QString where;
                // On failure, where is filled in with the place the text was actually found.
                QVERIFY2(standsAt(*words, e.text, e.top, e.left, &where), qPrintable(where));
            }
        }
    }

private:
    // The message printed when a test has no answers. It must appear when the list is empty and be
    // absent otherwise.
    const QString NoAnswersText = "No answers are recorded for this test.";
};

CORVANE_TEST_MAIN(TestSingleTestReports)
#include "tst_single_test_reports.moc"
