// CTest labels: backend
// Every document's laid-out pages, element for element (kind, name, place,
// style, text and the lines it prints as), on a fixed fixture, against the
// pages kept in tests/report/pages: how pages are laid out may change, what
// they hold may not. With CORVANE_WRITE_PAGES=DIR the pages are written to
// DIR instead of compared.
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/DateText.h"
#include "platform/db/Table.h"
#include "platform/report/ReportDevice.h"
#include "reports/AnswersList.h"
#include "reports/CertificatePrinting.h"
#include "reports/QuestionAnalysis.h"
#include "reports/QuestionStatisticsForm.h"
#include "reports/ScoreSummary.h"
#include "reports/TestsByDateReport.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Lays out every report and certificate from one fixed database and compares each one, as text,
// with a stored page file. initTestCase fills the Tests and Test_Ans tables once and pins today's
// date. Each test slot then either fills a period dialog and clicks its report button, or moves
// TestFile to a fixture row and calls a print function directly. The document is captured by a
// PagingDevice that exists throughout the print. check turns the document into text with dump,
// which depends on the mm and styleText helpers, and compares the result line by line. The slots
// share the fixture rows and read them only through row ids or UNIQUE_NO values.
QString mm(double v) { return QString::number(v, 'f', 2); }
QString mm(const QPointF& p) { return mm(p.x()) + "," + mm(p.y()); }
QString mm(const QRectF& r) { return mm(r.topLeft()) + " " + mm(r.width()) + "x" + mm(r.height()); }

// The point size keeps one decimal and the colour is the #rrggbb name, so a 12-point bold
// underlined black style prints as its family followed by "12.0 bold underline #000000".
QString styleText(const report::TextStyle& s)
{
    return QString("%1 %2%3%4 %5")
        .arg(s.family, QString::number(s.pointSize, 'f', 1), s.bold ? " bold" : "", s.underline ? " underline" : "",
             s.colour.name());
}

// One line per item, its printed lines beneath it.
QString dump(const report::Document& d)
{
    // Each page's items are written in the order the page holds them, so a change in that order
    // also shows as a difference.
    QStringList out;
    const report::PageSetup& setup = d.setup;
    // The header line states the paper, the orientation and the four margins in the order left,
    // top, right, bottom, all in millimetres with two decimals.
    out << QString("document %1 \"%2\" paper %3x%4 %5 margins %6 %7 %8 %9")
               .arg(d.name, d.title, mm(setup.paperMm.width()), mm(setup.paperMm.height()),
                    setup.orientation == QPageLayout::Portrait ? "portrait" : "landscape", mm(setup.marginsMm.left()),
                    mm(setup.marginsMm.top()), mm(setup.marginsMm.right()), mm(setup.marginsMm.bottom()));
    for (int i = 0; i < d.pages.size(); ++i) {
        // Pages are numbered from 1 in the dump.
        out << QString("page %1").arg(i + 1);
        const report::Page page = d.pages.at(i);
        for (const report::PlacedItem& item : page.items) {
            switch (item.kind) {
            case report::PlacedItem::Kind::Text:
                out << QString("  text %1 %2 [%3] \"%4\"")
                           .arg(item.name, mm(item.rectMm), styleText(item.style),
                                QString(item.text).replace('\n', "\\n"));
                for (const report::TextLine& line : item.lines)
                    out << QString("    at %1 \"%2\"").arg(mm(line.baselineMm), line.text);
                break;
            case report::PlacedItem::Kind::Picture:
                // A picture is written as its pixel size and the bare file name of its path,
                // without the folder, so the dump does not depend on where the fixture's data
                // folder lies.
                out << QString("  picture %1 %2 %3x%4 %5")
                           .arg(item.name, mm(item.rectMm))
                           .arg(item.image.width())
                           .arg(item.image.height())
                           .arg(QFileInfo(item.picturePath).fileName());
                break;
            case report::PlacedItem::Kind::Line:
                out << QString("  line %1 %2 to %3 pen %4 style %5")
                           .arg(item.name, mm(item.lineMm.p1()), mm(item.lineMm.p2()), mm(item.penWidthMm))
                           .arg(int(item.penStyle));
                break;
            }
        }
    }
    // The trailing newline makes split('\n') end in an empty string, which must match an expected
    // file that also ends in a newline.
    return out.join('\n') + '\n';
}

// Keeps each document as a recording device does, and besides reads its
// pages out of order, as a preview paging back and forth asks for them: the
// last, the first, the last again, then backwards.
class PagingDevice : public report::RecordingDevice {
public:
    QList<report::Document> pagedBack;
    // Keeps an out-of-order copy in pagedBack and then records the document as usual. For three
    // pages the reads go 2, 0, 2, 1, yet the slots come out in normal order, so check can require
    // that both dumps are identical.
    void output(const report::Document& document, const report::PrintJob& job) override
    {
        report::Document paged = document;
        paged.pages = report::PageList();
        const qsizetype count = document.pages.size();
        QList<report::Page> pages(count);
        pages[count - 1] = document.pages.at(count - 1);
        pages[0] = document.pages.at(0);
        // This pass writes every slot from the last down to index 1 and rereads the last page;
        // slot 0 keeps the page read first.
        for (qsizetype i = count - 1; i > 0; --i) pages[i] = document.pages.at(i);
        for (const report::Page& page : pages) paged.pages.append(page);
        pagedBack << paged;
        RecordingDevice::output(document, job);
    }
};

// Builds the certificate's data from the row TestFile currently stands on, so makeCurrent must run
// first.
PrintedTest currentTest() { return PrintedTest::fromRow(*dmDriver->TestFile); }
// "S": to the screen.
CertificateContext reprint() { return CertificateContext::reprint("S"); }

}  // namespace

// One installation serves all slots; the rows are added once in initTestCase and never changed, so
// the slots may run in any order.
class TestReportPages : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    DataModule* dm = nullptr;
    // The UNIQUE_NO of the next test added. The 44 February tests take 500 to 543, so the answers
    // filed under 501 to 540 belong to them.
    double nextUnique = 500;

    // Returns the new row's id, which makeCurrent needs, not its UNIQUE_NO.
    qint64 addTest(const QString& date, const QString& surname, const QString& forename, const QString& type,
                   const QString& result, const QMap<int, QString>& results = {})
    {
        QStringList columns{"SURNAME",   "FORENAME", "NI_NO",     "DVLA_NO",   "TEST_TYPE",
                            "TEST_DATE", "RESULT",   "UNIQUE_NO", "NEW_COURSE"};
        QVariantList values{surname, forename, "AB123456C", "DVLA0001", type, date, result, nextUnique++, "N"};
        for (int n = 1; n <= 12; ++n) {
            columns << QString("RES_%1").arg(n) << QString("SCORE_%1").arg(n) << QString("PASS_%1").arg(n);
            // Unless results overrides it, part n is "Fail" when n is a multiple of 3 and "Pass"
            // otherwise. The score is (n*7)%10, so part 2 scores 4 and part 10 scores 0, and every
            // pass mark is 8.
            values << results.value(n, n % 3 ? "Pass" : "Fail") << (n * 7) % 10 << 8;
        }
        // One placeholder per column: 9 fixed columns plus 3 for each of the 12 parts makes 45.
        const QString marks = QStringList(QList<QString>(columns.size(), "?")).join(", ");
        return inst->sql(QString("INSERT INTO Tests (%1) VALUES (%2)").arg(columns.join(", "), marks), values)
            .lastInsertId()
            .toLongLong();
    }

    void addAnswer(double testNo, const QString& question, const QString& answer, const QString& result)
    {
        inst->sql("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, ?, ?, ?)",
                  {testNo, question, answer, result});
    }

    void makeCurrent(qint64 rowId)
    {
        if (!dm->TestFile->active()) dm->TestFile->open();
        // A missing row aborts the whole run rather than failing one slot.
        if (!dm->TestFile->gotoRowId(rowId)) qFatal("no such test row");
    }

    void check(const QString& name, const PagingDevice& device)
    {
        // Exactly one document must be printed by the action under test.
        QCOMPARE(device.printed.size(), 1);
        const QString pages = dump(device.last().document);
        // Reading the pages in a preview's order must give the same content as reading them in
        // sequence.
        QCOMPARE(dump(device.pagedBack.last()), pages);
        const QString folder = qEnvironmentVariable("CORVANE_WRITE_PAGES");
        // In writing mode the file is written and nothing is compared, so a slot passes whatever
        // its pages hold.
        if (!folder.isEmpty()) {
            QFile out(QDir(folder).filePath(name + ".txt"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(pages.toUtf8());
            return;
        }
        const QString expectedPath = QFINDTESTDATA("pages/" + name + ".txt");
        QFile expectedFile(expectedPath);
        QVERIFY2(expectedFile.open(QIODevice::ReadOnly), qPrintable(name));
        const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split('\n');
        const QStringList actual = pages.split('\n');
        // The comparison runs up to the shorter list first so that the first differing line is
        // reported with both texts; the count check afterwards catches lines that are missing or
        // extra.
        for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
            QVERIFY2(expected.at(i) == actual.at(i), qPrintable(QString("%1 line %2:\nexpected %3\nactual   %4")
                                                                    .arg(name)
                                                                    .arg(i + 1)
                                                                    .arg(expected.at(i), actual.at(i))));
        QCOMPARE(actual.size(), expected.size());
    }

    // Serves any dialog with teStartDate, teEndDate and btnReport. Dates are typed as
    // day/month/year.
    template <class Dialog>
    void runPeriod(const QString& name, const QString& start, const QString& end)
    {
        // QPointer becomes null if the dialog deletes itself after reporting.
        QPointer<Dialog> dialog = new Dialog;
        dialog->show();
        // Lets the dialog finish showing before its fields are edited.
        QCoreApplication::processEvents();
        replaceText(dialog->teStartDate, start);
        replaceText(dialog->teEndDate, end);
        // The device is created before the click, and check expects it to hold the single document
        // that the click prints.
        PagingDevice device;
        QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
        // Runs pending deferred deletions before the pages are compared.
        flushDeletions();
        check(name, device);
    }

    qint64 suitabilityTest = 0, knowledgeTest = 0;

private slots:
    void initTestCase()
    {
        // Builds the installation and loads its settings from the data folder. The clock is pinned
        // so that any date a report derives from today stays the same on every run.
        inst = std::make_unique<TestInstallation>(true);
        dm = inst->startDataModule();
        CurrentInstallation() = InstallationSettings::load(inst->dataFolder());
        Clock::setToday(QDate(2026, 3, 17));
        // Enough tests in February for the list to run over two pages, a
        // name long enough to shrink, a result that is neither pass nor fail.
        const QStringList surnames{"ABBOTT", "BAKER", "CARTER", "DAWSON", "ELLIS", "FISHER", "GRAHAM"};
        // Day i%28 spreads the 44 tests over 1 to 28 February. Type is "S" when i%3 is 0 and "K"
        // otherwise. The result is "Pass" unless i%4 is 0; it is then "Fail", except when i%8 is 0
        // (0, 8, 16…), where it is empty.
        for (int i = 0; i < 44; ++i)
            addTest(QDate(2026, 2, 1).addDays(i % 28).toString(Qt::ISODate), surnames.at(i % surnames.size()),
                    QString("Forename%1").arg(i), i % 3 ? "K" : "S", i % 4 ? "Pass" : (i % 8 ? "Fail" : ""));
        addTest("2026-02-14", "WOLFESCHLEGELSTEINHAUSENBERGERDORFF-MONTGOMERY", "Alexandrina Victoria", "K", "Pass");
        suitabilityTest = addTest("2026-03-12", "SMITH", "John", "S", "Fail", {{2, "N/A"}});
        knowledgeTest = addTest("2026-03-12", "JONES", "Mary", "K", "Fail", {{5, "N/A"}, {9, "N/A"}});
        // The UNIQUE_NO just consumed by knowledgeTest, under which its answers are filed.
        const double knowledgeNo = nextUnique - 1;
        // Answers of the knowledge test: a question long enough to wrap over
        // lines, an answer too long for its one line; and enough of them, in
        // February's tests too, for the analysis to run over a page.
        const QString longQuestion =
            "When a passenger who uses a wheelchair asks to be taken to an address that the driver does not know, "
            "and the fare would be more than the passenger expects, what should the driver explain before the "
            "journey begins and how should the meter be set for the waiting time at the start of the journey?";
        for (int i = 0; i < 30; ++i) {
            // A question is the long text when i%7 is 3 (3, 10, 17, 24). Otherwise, when i%5 is 1
            // (1, 6, 11, 16, 21, 26), it is the long text joined twice, or six times for i 16. All
            // other questions are short.
            const QString question =
                i % 7 == 3   ? longQuestion + QString(" (%1)").arg(i)
                : i % 5 == 1 ? QStringList(i == 16 ? 6 : 2, longQuestion).join(' ') + QString(" (%1)").arg(i)
                             : QString("Question %1 of the sample set").arg(i);
            addAnswer(knowledgeNo, question,
                      i % 5 == 0 ? QString("A long answer that runs on past the width of its single line, and then "
                                           "further still, so that only its first line can show in the list")
                                 : QString("Answer %1").arg(i),
                      i % 4 ? "C" : (i % 8 ? "W" : ""));
            // The same question also goes to one of the February tests, so the question reports
            // count it across many tests.
            addAnswer(501 + i % 40, question, "x", i % 3 ? "C" : "W");
        }
    }

    void cleanupTestCase()
    {
        // Restores the real clock, then drops dm before the installation it was taken from is
        // destroyed.
        Clock::useSystemClock();
        dm = nullptr;
        inst.reset();
    }

    // The period covers every fixture test, from 1 February to the pinned today.
    void testsByDate() { runPeriod<TestsByDateReportForm>("tests-by-date", "01/02/2026", "17/03/2026"); }
    void testsByDateWithoutTests()
    {
        // A period in which no test was taken, which gives the empty report's pages.
        runPeriod<TestsByDateReportForm>("tests-by-date-empty", "01/01/2020", "02/01/2020");
    }
    void questionAnalysis() { runPeriod<QuestionAnalysisReportForm>("question-analysis", "01/02/2026", "17/03/2026"); }

    // Follows the same steps as runPeriod, written out for this form.
    void questionStatistics()
    {
        QPointer<QuestionStatisticsForm> dialog = new QuestionStatisticsForm;
        dialog->show();
        QCoreApplication::processEvents();
        replaceText(dialog->teStartDate, "01/02/2026");
        replaceText(dialog->teEndDate, "17/03/2026");
        PagingDevice device;
        QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
        flushDeletions();
        check("question-statistics", device);
    }

    void scoresAndAnswers_data()
    {
        // The row's name is also the name of its expected page file.
        QTest::addColumn<QString>("name");
        QTest::newRow("suitability scores") << "scores-suitability";
        QTest::newRow("knowledge scores") << "scores-knowledge";
        QTest::newRow("answers") << "answers";
    }
    void scoresAndAnswers()
    {
        QFETCH(QString, name);
        // Only the scores of the suitability test use suitabilityTest; the knowledge scores and
        // the answers list both use knowledgeTest.
        makeCurrent(name == "scores-suitability" ? suitabilityTest : knowledgeTest);
        PagingDevice device;
        if (name == "answers")
            PrintAnswers(*dm->TestFile, dm->CalveringDatabase);
        else
            PrintScores(*dm->TestFile, inst->dataFolder());
        check(name, device);
    }

    void certificates_data()
    {
        QTest::addColumn<QString>("name");
        // Each name selects one print call below and gives the page file "certificate-<name>".
        for (const char* name : {"SuitPass", "SuitFail", "KnowPass", "KnowFail_1", "KnowFail_2", "KnowFail_3"})
            QTest::newRow(name) << name;
    }
    void certificates()
    {
        QFETCH(QString, name);
        // Names starting with "Suit" use the suitability test and all others use the knowledge
        // test; both of these tests failed.
        makeCurrent(name.startsWith("Suit") ? suitabilityTest : knowledgeTest);
        PagingDevice device;
        // Read after makeCurrent, so it reflects the chosen row.
        const PrintedTest test = currentTest();
        if (name == "SuitPass") PrintSuitPass(test, reprint());
        if (name == "SuitFail") PrintSuitFail(test, reprint());
        if (name == "KnowPass") PrintKnowPass(test, reprint());
        if (name == "KnowFail_1") PrintKnowFail_1(test, reprint());
        if (name == "KnowFail_2") PrintKnowFail_2(test, reprint());
        if (name == "KnowFail_3") PrintKnowFail_3(test, reprint());
        check("certificate-" + name, device);
    }
};

CORVANE_TEST_MAIN(TestReportPages)
#include "tst_report_pages.moc"
