#include "reports/TestsByDateReport.h"

#include "data/DataModule.h"
#include "data/Fields.h"
#include "reports/ReportParts.h"

using report::TextStyle;

namespace {

const TextStyle Text = TextStyle::arial(10);
constexpr double SummaryHeight = 18.3;
constexpr double NoteLine = 5.5;  // the summary grows by a line for the note
constexpr double FigureWidth = 15.0;

}  // namespace

void TestCounts::count(const QString& testType, const QString& result)
{
    const bool suitability = testType == "S";
    if (result == "Pass")
        ++(suitability ? suitabilityPasses : knowledgePasses);
    else if (result == "Fail")
        ++(suitability ? suitabilityFailures : knowledgeFailures);
}

QString NoTestsNote() { return QStringLiteral("No tests were taken between these dates."); }

TestsByDateList::TestsByDateList(db::Database& database) : report::Report("TestsByDate"), query(&database)
{
    page.paperMm = QSizeF(210.1, 296.9);
    page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    twoPass = true;

    pageHeader.heightMm = 16.7;
    title = pageHeader.addLabel("lblTitle", 2.4, 12.2, QString(), TextStyle::arial(12));
    const struct {
        const char* name;
        double left;
        const char* caption;
    } headings[] = {{"lblTestDate", 0.3, "Test Date"},
                    {"lblName", 21.2, "Name"},
                    {"lblType", 92.3, "Type"},
                    {"lblResult", 152.1, "Result"}};
    for (const auto& h : headings) pageHeader.addLabel(h.name, 11.1, h.left, h.caption, Text.withUnderline());

    detail.heightMm = 7.1;
    detail.addDataText("txtTestDate", 1.6, 0.3, field::tests::TEST_DATE, Text);
    // A long name prints smaller rather than run into the type.
    name = ReportParts::shrinkingSlot(detail, "lblNameSlot", 1.6, 21.2, 92.1 - 21.2 - 1.0, Text);
    type = detail.addLabel("lblTypeSlot", 1.6, 92.1, QString(), Text);
    detail.addDataText("txtResult", 1.6, 152.1, field::tests::RESULT, Text);

    summary.heightMm = SummaryHeight;
    summary.addLabel("lblSummary", 1.6, 42.6, "Summary", Text);
    const struct {
        const char* name;
        double left;
        const char* caption;
    } columns[] = {{"lblPasses", 68.5, "Passes"}, {"lblFailures", 83.9, "Failures"}, {"lblTotal", 104.0, "Total"}};
    for (const auto& c : columns) summary.addLabel(c.name, 1.6, c.left, c.caption, Text.withUnderline());
    summary.addLabel("lblSuitability", 7.4, 42.6, "Suitability", Text);
    summary.addLabel("lblKnowledge", 12.4, 42.6, "Knowledge", Text);
    const double rightEdges[] = {77.5, 93.4, 110.1};
    const char* const figureNames[] = {"Passes", "Failures", "Total"};
    for (int i = 0; i < 3; ++i) {
        suitabilityFigures[i] = ReportParts::rightAligned(summary, QString("lblSuitability%1").arg(figureNames[i]), 7.4,
                                                          rightEdges[i], FigureWidth, Text);
        knowledgeFigures[i] = ReportParts::rightAligned(summary, QString("lblKnowledge%1").arg(figureNames[i]), 12.4,
                                                        rightEdges[i], FigureWidth, Text);
    }
    noTests = summary.addLabel("lblNoTests", SummaryHeight, 42.6, NoTestsNote(), Text);

    // The five columns the list prints, not every column of a test (a year's
    // list reads twenty thousand rows, and each column costs on every row),
    // and the recording order, which settles ties.
    const QStringList order{"Test_Date", "Surname", "Forename", db::insertionOrder(database, "Tests")};
    query.setSql({"select Test_Date, Surname, Forename, Test_Type, Result, " + order.last() + " from Tests",
                  "where Test_Date >= :Start", "and Test_Date <= :End", "order by " + order.join(",")});
    // Read a chunk at a time, twice (the first pass counts), never held whole:
    // a list of every test reads a million rows. No read stays open while the
    // preview waits for the user, so other workstations can record tests;
    // each chunk runs on after the last row of the one before, so that a test
    // they record or delete meanwhile is neither listed twice nor passed over.
    query.setChunkedStream(order, "Start", chunkRows);
    setData(std::make_unique<report::QueryPipeline>(&query));
    previewFormCreate = &ReportParts::MaximisePreview;  // ppReport1PreviewFormCreate
}

TestsByDateReportForm::TestsByDateReportForm(QWidget* parent)
    : PeriodReportDialog(parent, "TKnowledgeReportForm", "Knowledge Report Form", "Analyse Tests", QSize(345, 79)),
      SingleInstance(this)
{
}

TestsByDateReportForm::~TestsByDateReportForm() = default;

void TestsByDateReportForm::btnReportClick()
{
    counts = TestCounts{};
    linesListed = 0;
    firstPassDone = false;
    const std::optional<Period> period = typedPeriod();
    if (!period) return;

    m_list = std::make_unique<TestsByDateList>(dmDriver->CalveringDatabase);
    TestsByDateList& list = *m_list;
    list.query.setParam("Start", period->start);
    list.query.setParam("End", period->end);
    list.title->text = "Tests taken between " + period->startText + " and " + period->endText;
    list.documentTitle = ReportParts::titleForPeriod("Tests by Date", period->start, period->end);
    list.detail.beforePrint = [this] { ppReport1DetailBand1BeforePrint(); };
    list.detail.afterPrint = [this] { ppReport1DetailBand1AfterPrint(); };
    list.endFirstPass = [this] { ppReport1EndFirstPass(); };
    list.summary.beforePrint = [this] { ppSummaryBand1BeforePrint(); };
    list.deviceType = report::DeviceType::Screen;
    list.print();
    m_list.reset();
    close();
}

void TestsByDateReportForm::ppReport1DetailBand1BeforePrint()
{
    // The first pass prints nothing, and a line is as tall whatever its name.
    if (m_list->inFirstPass()) return;
    const db::Query& q = m_list->query;
    m_list->name->text = q.asString(field::tests::SURNAME) + " " + q.asString(field::tests::FORENAME);
    m_list->type->text = q.asString(field::tests::TEST_TYPE) == "S" ? "Suitability" : "Knowledge";
}

void TestsByDateReportForm::ppReport1DetailBand1AfterPrint()
{
    // The screen lays out page 1 before the first pass ends: the pass itself
    // says whether a line is being counted.
    if (firstPassDone || !m_list->inFirstPass()) return;
    ++linesListed;
    counts.count(m_list->query.asString(field::tests::TEST_TYPE), m_list->query.asString(field::tests::RESULT));
}

void TestsByDateReportForm::ppReport1EndFirstPass() { firstPassDone = true; }

void TestsByDateReportForm::ppSummaryBand1BeforePrint()
{
    const int suitability[] = {counts.suitabilityPasses, counts.suitabilityFailures, counts.suitabilityTotal()};
    const int knowledge[] = {counts.knowledgePasses, counts.knowledgeFailures, counts.knowledgeTotal()};
    for (int i = 0; i < 3; ++i) {
        m_list->suitabilityFigures[i]->text = QString::number(suitability[i]);
        m_list->knowledgeFigures[i]->text = QString::number(knowledge[i]);
    }
    const bool none = linesListed == 0;
    m_list->noTests->visible = none;
    m_list->summary.heightMm = none ? SummaryHeight + NoteLine : SummaryHeight;
}

void OpenTestsByDateReport(QWidget* parent) { ui::FormKit::execSingle<TestsByDateReportForm>(parent); }
