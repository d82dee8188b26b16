/*
 * Builds a landscape screen report of one test's answer rows from Test_Ans: a title and headings,
 * then one detail row per answer, then a summary with the overall result. The constructor lays out
 * the bands and binds the query. fillFromCurrentTest must then run while the test row is current,
 * to set the query parameter and the titles before print. During printing, the detail hook turns
 * each row's result code into a word, and the summary hook adds the overall result and, for a test
 * with no rows, a note.
 */
#include "reports/AnswersList.h"

#include "data/Fields.h"
#include "platform/db/DateText.h"
#include "platform/db/Table.h"
#include "reports/ReportParts.h"

using report::TextStyle;

namespace {

const TextStyle Text = TextStyle::arial(10);
// The summary's usual height. The no-answers note is placed at exactly this top, so it lies
// outside the band until the band grows.
constexpr double SummaryHeight = 7.7;
constexpr double NoteLine = 5.5;  // the summary grows by a line for the note

}  // namespace

QString NoAnswersNote() { return QStringLiteral("No answers are recorded for this test."); }

AnswersList::AnswersList(db::Table& testFile, db::Database& database)
    : report::Report("AnswersList"), answers(&database), m_testFile(testFile)
{
    page.orientation = QPageLayout::Landscape;
    page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    const double width = page.printableSizeMm().width();

    pageHeader.heightMm = 15.1;
    m_title = ReportParts::shrinkingSlot(pageHeader, "lblTitle", 2.4, 19.8, width - 19.8, Text);
    pageHeader.addLabel("lblQuestion", 9.8, 0, "Question", Text.withUnderline());
    pageHeader.addLabel("lblAnswer", 9.5, 134.9, "Answer", Text.withUnderline());
    pageHeader.addLabel("lblResultHeading", 9.8, 272.0, "Result", Text.withUnderline());

    // A long question makes its row taller; the answer keeps to one line.
    detail.heightMm = 8.2;
    report::Memo* question = detail.addMemo("memQuestion", 0.5, 0.3, 133.4, QString(), Text);
    question->fieldName = field::answers::QUESTION;
    question->stretch = true;
    report::Memo* answer = detail.addMemo("memAnswer", 0.5, 135.2, 134.1, QString(), Text);
    answer->fieldName = field::answers::ANSWER;
    answer->heightMm = 5.3;
    m_resultCell = detail.addLabel("lblResultCell", 0.5, 272.0, QString(), Text);
    m_resultCell->widthMm = 13.8;
    m_resultCell->fit = report::Fit::Clip;

    summary.heightMm = SummaryHeight;
    m_result = summary.addLabel("lblResult", 1.9, 37.3, QString(), Text);
    // This label sits below the band's usual height and is seen only when
    // ppSummaryBand1BeforePrint adds NoteLine.
    m_noAnswers = summary.addLabel("lblNoAnswers", SummaryHeight, 0.3, NoAnswersNote(), Text);

    // :TestNo is bound in fillFromCurrentTest; insertionOrder supplies the ordering column for
    // this table.
    answers.setSql({"select * from Test_Ans", "where Test_No = :TestNo",
                    "order by " + db::insertionOrder(database, table::Test_Ans)});
    setData(std::make_unique<report::QueryPipeline>(&answers));
    detail.beforePrint = [this] { ppDetailBand1BeforePrint(); };
    summary.beforePrint = [this] { ppSummaryBand1BeforePrint(); };
    previewFormCreate = &ReportParts::MaximisePreview;  // ppReport1PreviewFormCreate
}

void AnswersList::fillFromCurrentTest()
{
    // The query is closed before its parameter changes, so the report runs it afresh for this
    // test.
    answers.close();
    // The unique number is a whole number held in a floating-point column.
    answers.setParam("TestNo", qRound64(m_testFile.fieldByName(field::tests::UNIQUE_NO)->asFloat()));
    const auto field = [&](const char* name) { return m_testFile.fieldByName(name)->asString(); };
    m_title->text = "Results List for " + field(field::tests::FORENAME) + " " + field(field::tests::SURNAME) +
                    ", sat on " + DateText::format(m_testFile.fieldByName(field::tests::TEST_DATE)->asDate());
    documentTitle = ReportParts::titleForTest("Answers", m_testFile);
}

void AnswersList::ppDetailBand1BeforePrint()
{
    // Any code other than "C", an empty one included, prints "Wrong".
    m_resultCell->text = answers.asString(field::answers::RESULT) == "C" ? "Correct" : "Wrong";
}

void AnswersList::ppSummaryBand1BeforePrint()
{
    m_result->text = "Result : " + m_testFile.fieldByName(field::tests::RESULT)->asString();
    // With no rows, the note is shown and the band grows to 7.7 + 5.5 = 13.2 mm. Otherwise it is
    // set back to 7.7 mm.
    const bool none = answers.recordCount() == 0;
    m_noAnswers->visible = none;
    summary.heightMm = none ? SummaryHeight + NoteLine : SummaryHeight;
}

void PrintAnswers(db::Table& testFile, db::Database& database)
{
    // fillFromCurrentTest must run before print, so the query has its TestNo and the titles are
    // set.
    AnswersList list(testFile, database);
    list.fillFromCurrentTest();
    list.deviceType = report::DeviceType::Screen;
    list.print();
}
