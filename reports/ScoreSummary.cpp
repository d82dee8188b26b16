/*
 * Builds the one-page score summary of a test from one of two fixed layouts, chosen by test type.
 * The constructor places every label in the page header band. fillFromCurrentTest writes the
 * title, result and adjustments of the current test row. The header's beforePrint hook then picks,
 * for each category line, between its two numbers and "N/A". The data pipeline covers only the
 * current record, so one print gives one summary, and PrintScores runs construct, fill and print
 * in that order.
 */
#include "reports/ScoreSummary.h"

#include "data/Adjustments.h"
#include "data/Categories.h"
#include "data/Fields.h"
#include "data/InstallationFiles.h"
#include "platform/db/DateText.h"
#include "platform/db/Table.h"
#include "reports/ReportParts.h"

#include <cmath>

using report::TextStyle;

namespace {

// Where the parts of one summary stand, in mm from the printable area's corner.
struct SummaryLayout {
    QString name;
    QString heading;
    double bandHeight;
    double headingTop, headingLeft, headingWidth;
    double titleTop, titleLeft;
    double columnsTop, yourScoresLeft, passMarkLeft;
    // There is one top per category line, and the count of tops sets how many lines the
    // constructor builds: four for suitability, twelve for knowledge.
    QList<double> lineTops;
    double captionLeft, scoreLeft, notApplicableLeft, passLeft;
    double resultTop, resultLeft;
};

QList<double> knowledgeLineTops()
{
    QList<double> tops;
    for (int n = 1; n <= 12; ++n) tops << 78.1 + 6.35 * (n - 1);
    return tops;
}

// The values follow SummaryLayout's field order: name, heading, band height, then heading top,
// left and width, and so on to the result's top and left.
const SummaryLayout Suitability{
    "S_Score", "Suitability Test Summary Report", 121.4, 44.2, 52.9,  91.5,  57.4,  56.4, 71.2, 85.7,
    116.9,     {80.2, 86.5, 92.9, 99.2},          44.5,  84.7, 105.8, 113.2, 114.3, 72.2};
const SummaryLayout Knowledge{"H_Score", "Knowledge Test Summary Report",
                              169.1,     42.1,
                              50.5,      95.8,
                              55.3,      56.1,
                              69.1,      85.5,
                              116.7,     knowledgeLineTops(),
                              25.9,      84.4,
                              104.8,     113.0,
                              160.9,     71.4};

constexpr double TitleWidth = 84.4;
// The adjustments' line below the result: up to two lines across the page.
constexpr double AdjustmentsGap = 8.5;
constexpr double AdjustmentsHeight = 11;
// The 210 mm page less the 6.35 mm margin set on each side in the constructor: 197.3 mm.
constexpr double PrintableWidth = 210 - 2 * 6.35;
constexpr double NumberWidth = 17.2;
const TextStyle Heading = TextStyle::arial(18);
const TextStyle Title = TextStyle::arial(14).withBold();
const TextStyle LineText = TextStyle::arial(12);

}  // namespace

ScoreSummary::ScoreSummary(bool suitability, db::Table& testFile, const QString& pictureFolder)
    : report::Report(suitability ? Suitability.name : Knowledge.name), m_suitability(suitability), m_testFile(testFile)
{
    // This layout and the report name in the initialiser hinge on the same flag, so they always
    // match.
    const SummaryLayout& l = suitability ? Suitability : Knowledge;
    page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    pageHeader.heightMm = l.bandHeight;
    report::Band& band = pageHeader;

    // An empty picture folder gives an empty path, not one built from an empty folder.
    band.addPicture("imgLetterhead", 3.2, 40.2, 116.7, 27.3,
                    pictureFolder.isEmpty()
                        ? QString()
                        : InstallationFiles::inFolder(pictureFolder, InstallationFiles::Letterhead));
    report::Label* heading = band.addLabel("lblHeading", l.headingTop, l.headingLeft, l.heading, Heading);
    heading->widthMm = l.headingWidth;
    heading->alignment = report::Alignment::Centre;
    m_title = ReportParts::shrinkingSlot(band, "lblTitle", l.titleTop, l.titleLeft, TitleWidth, Title,
                                         report::Alignment::Centre);
    band.addLabel("lblYourScores", l.columnsTop, l.yourScoresLeft, "Your Scores", LineText.withUnderline());
    band.addLabel("lblPassMark", l.columnsTop, l.passMarkLeft, "Pass Mark", LineText.withUnderline());

    const QChar testType = suitability ? 'S' : 'K';
    for (int n = 1; n <= l.lineTops.size(); ++n) {
        const double top = l.lineTops.at(n - 1);
        // Categories are found by test letter and line number, so line n shows category n of that
        // type, with its caption fixed at construction.
        band.addLabel(QString("lblCaption%1").arg(n), top, l.captionLeft,
                      Categories::byLetter(Categories::letterFor(testType, n)).summaryLabel, LineText);
        Line line;
        // Only the name of RES_n is kept here; showNumbersOrNotApplicable reads its value each
        // time the band prints.
        line.resultField = Categories::resultField(field::tests::RES, n);
        line.score = band.addDataText(QString("txtScore%1").arg(n), top, l.scoreLeft,
                                      Categories::resultField(field::tests::SCORE, n), LineText);
        line.notApplicable = band.addLabel(QString("lblNA%1").arg(n), top, l.notApplicableLeft, "N/A", LineText);
        line.pass = band.addDataText(QString("txtPass%1").arg(n), top, l.passLeft,
                                     Categories::resultField(field::tests::PASS, n), LineText);
        // Score and pass mark share one right-aligned width, so their digits line up in columns.
        for (report::Label* number : {line.score, line.pass}) {
            number->widthMm = NumberWidth;
            number->alignment = report::Alignment::Right;
        }
        m_lines << line;
    }
    m_result = band.addLabel("lblResult", l.resultTop, l.resultLeft, QString(), LineText.withBold());
    // The memo spans the printable width less the caption indent on both sides: 197.3 − 2 × 44.5 =
    // 108.3 mm for a suitability summary. It stays hidden until a test has adjustments.
    m_adjustments = band.addMemo("memAdjustments", l.resultTop + AdjustmentsGap, l.captionLeft,
                                 PrintableWidth - 2 * l.captionLeft, QString(), LineText);
    m_adjustments->heightMm = AdjustmentsHeight;
    m_adjustments->visible = false;
    // Kept so that fillFromCurrentTest can set the band back to this height when a test has no
    // adjustments.
    m_bandHeight = l.bandHeight;

    setData(std::make_unique<report::TablePipeline>(&testFile, report::TablePipeline::Range::CurrentRecord));
    // Both hooks do the same work; each layout has its own named hook.
    if (suitability)
        pageHeader.beforePrint = [this] { ppHeaderBand2BeforePrint(); };
    else
        pageHeader.beforePrint = [this] { ppHeaderBand4BeforePrint(); };
    previewFormCreate = &ReportParts::MaximisePreview;  // S_ScorePreviewFormCreate, H_ScorePreviewFormCreate
}

void ScoreSummary::fillFromCurrentTest()
{
    const auto field = [&](const char* name) { return m_testFile.fieldByName(name)->asString(); };
    const QString dateText = DateText::format(m_testFile.fieldByName(field::tests::TEST_DATE)->asDate());
    m_title->text =
        "For " + field(field::tests::FORENAME) + " " + field(field::tests::SURNAME) + ", taken on " + dateText;
    m_result->text = "Result : " + field(field::tests::RESULT);
    // Read from the test's own row of adjustments, so that a summary printed
    // at any time shows what the test was taken with.
    const qint64 number = std::llround(m_testFile.fieldByName(field::tests::UNIQUE_NO)->asFloat());
    const Adjustments adjustments = AdjustmentStore::read(*m_testFile.database(), number);
    m_adjustments->visible = adjustments.any();
    m_adjustments->text = adjustments.any() ? "Adjustments: " + adjustments.inWords() : QString();
    // With adjustments, the band ends 1 mm below the memo. For a knowledge summary that is 160.9 +
    // 8.5 + 11 + 1 = 181.4 mm instead of 169.1.
    pageHeader.heightMm = adjustments.any() ? m_adjustments->topMm + AdjustmentsHeight + 1 : m_bandHeight;
    documentTitle =
        ReportParts::titleForTest(m_suitability ? "Suitability Test Summary" : "Knowledge Test Summary", m_testFile);
}

void ScoreSummary::showNumbersOrNotApplicable()
{
    for (const Line& line : m_lines) {
        // Only an exact "N/A" hides the numbers; any other text, empty included, shows them.
        const bool notTaken = m_testFile.fieldByName(line.resultField)->asString() == "N/A";
        line.score->visible = !notTaken;
        line.pass->visible = !notTaken;
        line.notApplicable->visible = notTaken;
    }
}

void ScoreSummary::ppHeaderBand2BeforePrint() { showNumbersOrNotApplicable(); }
void ScoreSummary::ppHeaderBand4BeforePrint() { showNumbersOrNotApplicable(); }

void PrintScores(db::Table& testFile, const QString& pictureFolder)
{
    // Type "S" picks the suitability layout; any other type, empty included, picks the knowledge
    // one.
    ScoreSummary summary(testFile.fieldByName(field::tests::TEST_TYPE)->asString() == "S", testFile, pictureFolder);
    // Filling must come before print, since the title, result, adjustments and band height are set
    // here and not in a print hook.
    summary.fillFromCurrentTest();
    summary.deviceType = report::DeviceType::Screen;
    summary.print();
}
