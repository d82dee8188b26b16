// The period reports over a large installation (by default 100,000 tests and
// 2,000,000 answer rows; the number of tests may be given, twenty answers
// each, to questions of a bank of 2,000). The tests-by-date report of one
// year, laid out and written to PDF, beside QPainter writing the same texts
// straight to PDF from a plain query; temp_q built for the same year beside
// one SQL GROUP BY filling it with the same figures; the question statistics
// of the same year beside one SQL pass reading the same answer rows grouped
// by test (and, for comparison, one GROUP BY giving each test's score). Times are the best of three, by the clock and
// in processor time; also the memory the list and the statistics take, the whole analysis report and the answers list
// of one test.
#include "BenchSupport.h"
#include "data/DataModule.h"
#include "install/Installer.h"
#include "platform/db/DateText.h"
#include "platform/db/Table.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "reports/AnswersList.h"
#include "reports/QuestionAnalysis.h"
#include "reports/QuestionStatistics.h"
#include "reports/TestsByDateReport.h"

#include <malloc.h>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QStringList Surnames = {"Abbott", "Baker", "Carter", "Dawson", "Ellis", "Fisher",  "Graham", "Hughes",
                              "Irving", "Jones", "Kelly",  "Lewis",  "Mason", "Norris",  "Owens",  "Parker",
                              "Quinn",  "Reid",  "Smith",  "Turner", "Upton", "Vaughan", "Walsh",  "Young"};
constexpr int AnswersPerTest = 20;
constexpr int BankSize = 2000;
const QDate FirstDay(2021, 1, 1);
constexpr int Days = 5 * 365;  // five years of tests: one year holds a fifth of them
const QDate YearStart(2024, 1, 1), YearEnd(2024, 12, 31);

// Tests on dates spread over five years, not in order, and their answers to
// questions of the bank, written by the database itself.
void fill(QSqlDatabase& c, qint64 tests)
{
    Bench::wordTable(c, "Surnames", Surnames);
    Bench::wordTable(c, "Days", Bench::days(FirstDay, Days));
    Bench::fillByCounter(
        c, "Tests",
        "INSERT INTO Tests (SURNAME, FORENAME, NI_NO, DVLA_NO, TEST_TYPE, TEST_DATE, UNIQUE_NO, RESULT, NEW_COURSE)",
        "s.word || (i % 997), 'Forename' || (i % 50), 'AB123456C', " + Bench::zeroPadded("DVLA", "i / 5", 8) +
            ", CASE WHEN i % 3 = 0 THEN 'S' ELSE 'K' END, d.word, i, CASE WHEN i % 4 = 0 THEN 'Fail' ELSE 'Pass' END, "
            "'N'",
        QString("JOIN Surnames s ON s.id = i % %1 JOIN Days d ON d.id = i * 7919 % %2").arg(Surnames.size()).arg(Days),
        tests);
    Bench::fillQuestionBank(c, BankSize);
    // The bank's questions and answers as the marking writes them; now and
    // then an answer the bank no longer holds, or none.
    Bench::fillByCounter(
        c, "Test_Ans", "INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT)",
        QString("i / %1, 'Question number ' || (i * 104729 % %2) || ' of the bank, with a realistic length of text "
                "to read', CASE WHEN i % 3 <> 0 THEN 'The right answer' WHEN i % 7 = 0 THEN '' WHEN i % 11 = 0 "
                "THEN 'An answer since reworded' WHEN i % 2 = 0 THEN 'A wrong answer' ELSE 'Another wrong answer' "
                "END, CASE WHEN i % 3 <> 0 THEN 'C' ELSE 'W' END")
            .arg(AnswersPerTest)
            .arg(BankSize),
        "", tests * AnswersPerTest);
}

// Every document handed to it goes to one PDF file; it notes when the first
// page was laid out, counted from `started`.
class PdfFileDevice : public report::ReportDevice {
public:
    explicit PdfFileDevice(QString fileName) : m_fileName(std::move(fileName)) {}
    void output(const report::Document& document, const report::PrintJob&) override
    {
        // Page 1 laid out: what the preview shows at once.
        document.pages.has(0);
        firstPageMs = started.nsecsElapsed() / 1e6;
        report::writePdf(document, m_fileName);
        pages = int(document.pages.size());
    }
    int pages = 0;
    QElapsedTimer started;
    double firstPageMs = 0;

private:
    QString m_fileName;
};

void runTestsByDate(const QDate& start, const QDate& end)
{
    auto* form = new TestsByDateReportForm;
    form->show();
    form->teStartDate->setText(DateText::format(start));
    form->teEndDate->setText(DateText::format(end));
    form->btnReportClick();
    delete form;
}
void runTestsByDate() { runTestsByDate(YearStart, YearEnd); }

// The floor: the same rows by plain SQL, the same texts drawn where the
// report draws them, 37 lines to a page under the same page header.
int writeTestsByDateDirectly(QSqlDatabase& plain, const QString& fileName, const QDate& start = YearStart,
                             const QDate& end = YearEnd)
{
    QSqlQuery q(plain);
    q.setForwardOnly(true);
    q.prepare(
        "SELECT TEST_DATE, SURNAME, FORENAME, TEST_TYPE, RESULT FROM Tests WHERE TEST_DATE >= ? AND TEST_DATE <= ? "
        "ORDER BY TEST_DATE, SURNAME, FORENAME");
    q.addBindValue(start.toString(Qt::ISODate));
    q.addBindValue(end.toString(Qt::ISODate));
    q.exec();
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setPageLayout(report::PageSetup{{210.1, 296.9}}.pageLayout());
    QPainter p(&writer);
    const double perMm = writer.resolution() / 25.4;
    auto at = [&](double top, double left) { return QPointF((6.35 + left) * perMm, (6.35 + top + 3.5) * perMm); };
    QFont text("Arial"), heading("Arial"), title("Arial");
    text.setPointSizeF(10);
    heading.setPointSizeF(10);
    heading.setUnderline(true);
    title.setPointSizeF(12);
    const QString titleText = "Tests taken between " + DateText::format(start) + " and " + DateText::format(end);
    int line = 0, pages = 1, counts[4] = {0, 0, 0, 0};
    const int linesPerPage = 37;
    while (q.next()) {
        if (line % linesPerPage == 0) {
            if (line > 0) writer.newPage(), ++pages;
            p.setFont(title);
            p.drawText(at(2.4, 12.2), titleText);
            p.setFont(heading);
            p.drawText(at(11.1, 0.3), "Test Date");
            p.drawText(at(11.1, 21.2), "Name");
            p.drawText(at(11.1, 92.3), "Type");
            p.drawText(at(11.1, 152.1), "Result");
            p.setFont(text);
        }
        const double top = 16.7 + (line % linesPerPage) * 7.1 + 1.6;
        const bool suitability = q.value(3).toString() == "S";
        const QString result = q.value(4).toString();
        p.drawText(at(top, 0.3), DateText::format(QDate::fromString(q.value(0).toString(), Qt::ISODate)));
        p.drawText(at(top, 21.2), q.value(1).toString() + " " + q.value(2).toString());
        p.drawText(at(top, 92.1), suitability ? "Suitability" : "Knowledge");
        p.drawText(at(top, 152.1), result);
        if (result == "Pass" || result == "Fail") ++counts[(suitability ? 0 : 2) + (result == "Fail")];
        ++line;
    }
    const double top = 16.7 + (line % linesPerPage) * 7.1;
    p.drawText(at(top + 1.6, 42.6), "Summary");
    p.drawText(at(top + 7.4, 42.6), "Suitability");
    p.drawText(at(top + 12.4, 42.6), "Knowledge");
    for (int i = 0; i < 4; ++i) p.drawText(at(top + (i < 2 ? 7.4 : 12.4), i % 2 ? 85 : 70), QString::number(counts[i]));
    return pages;
}

// The floor of the analysis: one statement groups and stores the same figures.
void groupBySql(QSqlDatabase& plain, const Bench::Backend& backend)
{
    QSqlQuery q(plain);
    q.exec(backend.beginWrite());
    q.exec("DELETE FROM temp_q");
    q.prepare(
        "INSERT INTO temp_q (QUESTION, ASKED, CORRECT, WRONG, PERC) "
        "SELECT a.Question, count(*), sum(CASE WHEN a.Result = 'C' THEN 1 ELSE 0 END), "
        "sum(CASE WHEN a.Result <> 'C' THEN 1 ELSE 0 END), "
        "sum(CASE WHEN a.Result = 'C' THEN 1 ELSE 0 END) * 100.0 / count(*) "
        "FROM Tests t JOIN Test_Ans a ON t.Unique_No = a.Test_No "
        "WHERE t.Test_Date >= ? AND t.Test_Date <= ? GROUP BY a.Question");
    q.addBindValue(YearStart.toString(Qt::ISODate));
    q.addBindValue(YearEnd.toString(Qt::ISODate));
    q.exec();
    q.exec("COMMIT");
}

// The floor of the statistics: one plain statement reads the year's answer
// rows grouped by test (each test's rows together), every value of them;
// returns the number of tests.
int answerRowsByTest(QSqlDatabase& plain, const Bench::Backend& backend)
{
    QSqlQuery q(plain);
    q.setForwardOnly(true);
    q.prepare(QString("SELECT t.%1, a.Question, a.Answer, a.Result "
                      "FROM Tests t JOIN Test_Ans a ON a.Test_No = t.Unique_No "
                      "WHERE t.Test_Date >= ? AND t.Test_Date <= ? ORDER BY t.Test_Date, t.%1")
                  .arg(backend.rowId()));
    q.addBindValue(YearStart.toString(Qt::ISODate));
    q.addBindValue(YearEnd.toString(Qt::ISODate));
    q.exec();
    int tests = 0;
    qint64 test = -1;
    while (q.next()) {
        tests += q.value(0).toLongLong() != test;
        test = q.value(0).toLongLong();
        q.value(1).toString(), q.value(2).toString(), q.value(3).toString();
    }
    return tests;
}

// Less than the floor, for comparison: the database alone works out each
// test's score and hands over only those.
void scoresByTest(QSqlDatabase& plain)
{
    QSqlQuery q(plain);
    q.setForwardOnly(true);
    q.prepare(
        "SELECT a.Test_No, sum(CASE WHEN a.Result = 'C' THEN 1 ELSE 0 END) "
        "FROM Tests t JOIN Test_Ans a ON a.Test_No = t.Unique_No "
        "WHERE t.Test_Date >= ? AND t.Test_Date <= ? GROUP BY a.Test_No");
    q.addBindValue(YearStart.toString(Qt::ISODate));
    q.addBindValue(YearEnd.toString(Qt::ISODate));
    q.exec();
    while (q.next()) q.value(1).toInt();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The dialogs read the dates typed in the workstation's short date format: one that reads back what it writes.
    qputenv("LC_ALL", "en_GB.UTF-8");
    Bench::Backend backend(argc, argv);
    ui::Application app(argc, argv);
    // A message would wait for a click: print it and stop.
    ui::Messages::setHandler([](ui::Messages::Kind, const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        std::exit(1);
        return false;
    });
    const int tests = Bench::sizeArgument(argc, argv);
    QTemporaryDir dir;
    backend.install(dir.path());
    Bench::heading(backend,
                   QString("Filling %1 tests and %2 answer rows ...").arg(tests).arg(qint64(tests) * AnswersPerTest));
    backend.fill([&](QSqlDatabase& c) { fill(c, tests); });

    DataModule dm;
    dmDriver = &dm;
    backend.locate(dm.CalveringDatabase);
    QSqlDatabase plain = backend.openPlain("plain");
    {
        QSqlQuery q(plain);
        q.prepare("SELECT count(*) FROM Tests WHERE TEST_DATE >= ? AND TEST_DATE <= ?");
        q.addBindValue(YearStart.toString(Qt::ISODate));
        q.addBindValue(YearEnd.toString(Qt::ISODate));
        q.exec();
        q.next();
        std::printf("one year: %d tests, %d answer rows\n\n", q.value(0).toInt(), q.value(0).toInt() * AnswersPerTest);
    }

    const QString systemPdf = dir.filePath("system.pdf"), floorPdf = dir.filePath("floor.pdf");
    PdfFileDevice toFile(systemPdf);
    report::setDevice(&toFile);
    // Every test at once: the longest list there can be. Measured first,
    // before other work leaves freed memory behind to reuse.
    {
        const QDate lastDay = FirstDay.addDays(Days - 1);
        const long resting = Bench::residentKilobytes();
        Bench::resetPeak();
        toFile.started.start();
        runTestsByDate(FirstDay, lastDay);
        const long allGrowth = Bench::peakResidentKilobytes() - resting;
        const double firstPage = toFile.firstPageMs;
        std::printf("%-58s %10.1f ms  goal < 500 ms  %s\n",
                    qPrintable(QString("tests by date, all %1 tests: first page").arg(tests)), firstPage,
                    firstPage < 500 ? "ok" : "OVER");
        std::printf("%-58s %10.1f MB  goal < 64 MB  %s\n",
                    qPrintable(QString("  memory above resting for its %1 pages to PDF").arg(toFile.pages)),
                    allGrowth / 1024.0, allGrowth < 64 * 1024 ? "ok" : "OVER");
        // A million tests' list takes minutes: it is timed once.
        const int repeats = tests >= 500000 ? 1 : 3;
        const double all = Bench::bestOf(repeats, [&] { runTestsByDate(FirstDay, lastDay); });
        const double allFloor =
            Bench::bestOf(repeats, [&] { writeTestsByDateDirectly(plain, floorPdf, FirstDay, lastDay); });
        Bench::report("  the whole PDF", all, allFloor, 1.2);
        malloc_trim(0);
    }
    // Measured first, before other work leaves freed memory behind to reuse.
    const long before = Bench::residentKilobytes();
    Bench::resetPeak();
    toFile.started.start();
    runTestsByDate();
    const long growth = Bench::peakResidentKilobytes() - before;
    const double yearFirstPage = toFile.firstPageMs;
    // This process's processor time holds the database's work only where the
    // database runs inside it: on a server the floor's query costs it nothing.
    const auto inProcessorTime = [&](const std::function<void()>& system, const std::function<void()>& floor,
                                     double goal) {
        if (backend.onServer())
            std::printf("  (processor time is not compared: the server does the floor's work)\n");
        else
            Bench::report("  the same in processor time", Bench::bestCpuOf(3, system), Bench::bestCpuOf(3, floor),
                          goal);
    };
    const double list = Bench::bestOf(3, [] { runTestsByDate(); });
    int floorPages = 0;
    const auto listDirectly = [&] { floorPages = writeTestsByDateDirectly(plain, floorPdf); };
    const double listFloor = Bench::bestOf(3, listDirectly);
    Bench::report(QString("tests by date, one year: %1 pages to PDF").arg(toFile.pages), list, listFloor, 1.2);
    inProcessorTime([] { runTestsByDate(); }, listDirectly, 1.2);
    std::printf("  (the floor wrote %d pages)\n", floorPages);
    std::printf("%-58s %10.1f ms  goal < 500 ms  %s\n", "  first page", yearFirstPage,
                yearFirstPage < 500 ? "ok" : "OVER");
    std::printf("%-58s %10.1f MB  goal < 64 MB  %s\n", "  memory taken while the report is made", growth / 1024.0,
                growth < 64 * 1024 ? "ok" : "OVER");

    const auto analyse = [&] { AnalyseQuestions(dm.CalveringDatabase, *dm.TempQuestionFile, YearStart, YearEnd); };
    const auto groupBy = [&] { groupBySql(plain, backend); };
    Bench::report("temp_q for the same year", Bench::bestOf(3, analyse), Bench::bestOf(3, groupBy), 2.0);
    inProcessorTime(analyse, groupBy, 2.0);

    // Measured from what is resident once the freed memory of the work before has gone back.
    malloc_trim(0);
    const long beforeStatistics = Bench::residentKilobytes();
    Bench::resetPeak();
    const StatisticsRequest year{YearStart, YearEnd, TestTypeChoice::Both, {}};
    const StatisticsRun run = CountQuestionStatistics(dm.CalveringDatabase, year);
    const long statisticsGrowth = Bench::peakResidentKilobytes() - beforeStatistics;
    const auto statistics = [&] { CountQuestionStatistics(dm.CalveringDatabase, year); };
    int testsByFloor = 0;
    const auto byTest = [&] { testsByFloor = answerRowsByTest(plain, backend); };
    const double statisticsMs = Bench::bestOf(3, statistics);
    Bench::report("question statistics for the same year", statisticsMs, Bench::bestOf(3, byTest), 2.0);
    inProcessorTime(statistics, byTest, 2.0);
    std::printf("  (%d questions of %d tests; the floor read %d tests)\n", int(run.questions.size()), run.testsCounted,
                testsByFloor);
    const double scoresMs = Bench::bestOf(3, [&] { scoresByTest(plain); });
    std::printf("  (one GROUP BY of the tests' scores alone %.3f ms: the statistics take %.2f times that)\n", scoresMs,
                statisticsMs / scoresMs);
    std::printf("%-58s %10.1f MB  goal < 100 MB  %s\n", "  memory taken while the statistics are counted",
                statisticsGrowth / 1024.0, statisticsGrowth < 100 * 1024 ? "ok" : "OVER");
    const double oneQuestion = Bench::bestOf(3, [&] {
        CountQuestionStatistics(dm.CalveringDatabase,
                                StatisticsRequest::lastYear(YearEnd, run.questions.value(0).question));
    });
    std::printf("%-58s %10.3f ms\n", "one question's last year (the question form)", oneQuestion);

    const double analysisReport = Bench::bestOf(1, [&] {
        auto* form = new QuestionAnalysisReportForm;
        form->show();
        form->teStartDate->setText(DateText::format(YearStart));
        form->teEndDate->setText(DateText::format(YearEnd));
        form->btnReportClick();
        delete form;
    });
    std::printf("%-58s %10.3f ms  (%d pages)\n", "the whole question analysis to PDF", analysisReport, toFile.pages);

    // One test's answers, found through the index on Test_Ans(TEST_NO): goal under 20 ms.
    db::Table* testFile = dm.TestFile;
    testFile->open();
    const double answers = Bench::bestOf(3, [&] { PrintAnswers(*testFile, dm.CalveringDatabase); });
    const double answersQuery = Bench::bestOf(3, [&] {
        QSqlQuery q(plain);
        q.prepare(QString("SELECT * FROM Test_Ans WHERE Test_No = ? ORDER BY %1").arg(backend.rowId()));
        q.addBindValue(testFile->fieldByName("UNIQUE_NO")->asFloat());
        q.exec();
        while (q.next()) q.value(1).toString();
    });
    std::printf("%-58s %10.3f ms  (its query alone %.3f ms)  goal < 20 ms  %s\n", "answers list of one test to PDF",
                answers, answersQuery, answers < 20 ? "ok" : "OVER");
    testFile->close();
    report::setDevice(nullptr);
    dmDriver = nullptr;
    return 0;
}
