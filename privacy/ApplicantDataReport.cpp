/*
 * Turns ApplicantData into a printable list of lines. linesOf flattens every test into Line values
 * of five kinds, and the constructor lays out the page header, the title and three detail memos.
 * LinePipeline feeds the list to the report as if each line were a data row. The pipeline and
 * ppDetailBandBeforePrint share m_current by reference, so before each detail band prints, the
 * hook restyles, moves and hides the memos for the current line's kind, while the memos' field
 * names A, B and C pull that line's texts.
 */
#include "privacy/ApplicantDataReport.h"

#include "platform/db/DateText.h"
#include "privacy/HeldTestFields.h"

#include <QFileInfo>

using report::TextStyle;
using Kind = ApplicantDataReport::LineKind;

namespace {

const TextStyle Text = TextStyle::arial(10);
const TextStyle Heading = TextStyle::arial(12).withBold();

// The columns, in millimetres from the left margin: a field's name and its
// value; an answer's question, the answer given and whether it was right.
constexpr double Width = 180.0;
// A field name takes 82 mm and its value the remaining 98 mm of the 180. Answer rows use 0–88,
// 90–148 and 150–180 mm, leaving 2 mm gaps.
constexpr double FieldNameWidth = 82.0;
constexpr double QuestionWidth = 88.0;
constexpr double AnswerLeft = 90.0;
constexpr double AnswerWidth = 58.0;
constexpr double MarkLeft = 150.0;
constexpr double MarkWidth = 30.0;

// The lines of the document, in order: read as the rows of its data.
class LinePipeline : public report::DataPipeline {
public:
    // The pipeline holds references, so the lines and the index must outlive it, and advancing it
    // moves the index that the report's hook reads.
    LinePipeline(const QList<ApplicantDataReport::Line>& lines, int& current) : m_lines(lines), m_current(current) {}
    void first() override { m_current = 0; }
    bool eof() const override { return m_current >= m_lines.size(); }
    void next() override { ++m_current; }
    QString text(const QString& fieldName, int) const override
    {
        const ApplicantDataReport::Line& line = m_lines.at(m_current);
        // Any field name other than A or B gives column c.
        return fieldName == "A" ? line.a : fieldName == "B" ? line.b : line.c;
    }

private:
    const QList<ApplicantDataReport::Line>& m_lines;
    int& m_current;
};

// A field per line; a category with nothing recorded at all takes one line.
QList<ApplicantDataReport::Line> fieldLines(const QList<FieldInWords>& fields)
{
    const QString nothing = QStringLiteral("(nothing recorded)");
    QList<ApplicantDataReport::Line> lines;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The text before the first ": " names the category; a heading without one is its own
        // category.
        const QString category = fields.at(i).heading.section(": ", 0, 0);
        // Example: "Category: score" followed by two more headings, all three with empty values,
        // becomes one line "Category" with "(nothing recorded)", and the loop skips the other two.
        // If any of the three has a value, each prints alone, with the empty ones shown as
        // "(nothing recorded)". Two headings must follow the score heading for this check to
        // apply.
        const bool triple = fields.at(i).heading.endsWith(": score") && i + 2 < fields.size();
        if (triple && fields.at(i).value.isEmpty() && fields.at(i + 1).value.isEmpty() &&
            fields.at(i + 2).value.isEmpty()) {
            lines << ApplicantDataReport::Line{Kind::Field, category, nothing, {}};
            i += 2;
            continue;
        }
        lines << ApplicantDataReport::Line{Kind::Field,
                                           fields.at(i).heading,
                                           fields.at(i).value.isEmpty() ? nothing : fields.at(i).value,
                                           {}};
    }
    return lines;
}

QList<ApplicantDataReport::Line> linesOf(const ApplicantData& data)
{
    QList<ApplicantDataReport::Line> lines;
    for (const HeldTest& test : data.tests) {
        // A test with neither number nor date still gets a heading: "A test with no number, with
        // no test date".
        const QString number =
            test.identity.uniqueNo ? QString("Test %1").arg(*test.identity.uniqueNo) : QString("A test with no number");
        const QString sat = test.identity.testDate.isValid() ? ", sat on " + DateText::format(test.identity.testDate)
                                                             : QString(", with no test date");
        lines << ApplicantDataReport::Line{Kind::Heading, number + sat, {}, {}};
        lines << fieldLines(fieldsInWords(test, DatesAs::Workstation));
        // Exactly one of the shared note, the no-answers note or the column heading follows the
        // fields. A shared test's answer list is left empty by readAnswers, so the loop below adds
        // nothing for it.
        if (test.answersShared)
            lines << ApplicantDataReport::Line{
                Kind::Note,
                "The answers of this test are not included: another applicant's test has the same number, and "
                "the answers of the two cannot be told apart.",
                {},
                {}};
        else if (test.answers.isEmpty())
            lines << ApplicantDataReport::Line{Kind::Note, "No answers are recorded for this test.", {}, {}};
        else
            lines << ApplicantDataReport::Line{Kind::AnswerHeading, "Question", "Answer given", "Correct or wrong"};
        for (const HeldAnswer& answer : test.answers)
            lines << ApplicantDataReport::Line{Kind::Answer, answer.question, answer.answer,
                                               answer.correct ? "Correct" : "Wrong"};
        if (test.documents.isEmpty())
            lines << ApplicantDataReport::Line{Kind::Note, "No document of this test is kept.", {}, {}};
        // Only the file name is shown, under documentsFolder(), which matches where the export
        // copies the file.
        for (const DocumentArchive::KeptDocument& document : test.documents)
            lines << ApplicantDataReport::Line{Kind::Field,
                                               "Document kept",
                                               QString("%1/%2").arg(ApplicantDataReport::documentsFolder(),
                                                                    QFileInfo(document.path).fileName()),
                                               {}};
    }
    return lines;
}

}  // namespace

ApplicantDataReport::ApplicantDataReport(const ApplicantData& data, const QString& councilName, const QDate& preparedOn)
    : report::Report("ApplicantData"), m_lines(linesOf(data))
{
    // The 15 mm side margins go with the 180 mm width that every column above is measured within.
    page.marginsMm = QMarginsF(15, 12, 15, 12);
    documentTitle = "Applicant's Data - " + data.query.inWords();

    pageHeader.heightMm = 8;
    pageHeader.addMemo("memPageHeading", 0, 0, Width, "Personal data held: " + data.query.inWords(),
                       TextStyle::arial(8));

    title.heightMm = 30;
    title.addMemo("memTitle", 0, 0, Width, "Personal data held about an applicant", TextStyle::arial(14).withBold());
    title.addMemo("memAskedFor", 8, 0, Width, "Asked for: " + data.query.inWords(), Text);
    // The title memos stack at 0, 8, 13 and 18 mm within the 30 mm band. The counts memo stretches
    // in case its text wraps.
    title.addMemo("memPrepared", 13, 0, Width,
                  QString("Prepared on %1 by %2 from the records of the Corvane Knowledge System.")
                      .arg(DateText::format(preparedOn), councilName),
                  Text);
    title
        .addMemo("memCounts", 18, 0, Width,
                 QString("Tests held: %1. Answers: %2. Documents kept: %3 (copies in the folder \"%4\" beside "
                         "this file).")
                     .arg(data.tests.size())
                     .arg(data.answerCount())
                     .arg(data.documentCount())
                     .arg(documentsFolder()),
                 Text)
        ->stretch = true;

    detail.heightMm = 6;
    // The three memos are made once and moved for each line; the positions given here are those of
    // a field line.
    m_a = detail.addMemo("memA", 0.5, 0, FieldNameWidth, QString(), Text);
    m_b = detail.addMemo("memB", 0.5, FieldNameWidth, Width - FieldNameWidth, QString(), Text);
    m_c = detail.addMemo("memC", 0.5, MarkLeft, MarkWidth, QString(), Text);
    // Stretching lets a long question or value wrap and the band grow with it.
    for (report::Memo* memo : {m_a, m_b, m_c}) memo->stretch = true;
    m_a->fieldName = "A";
    m_b->fieldName = "B";
    m_c->fieldName = "C";
    // The pipeline reads m_lines, which the initializer list has already built.
    setData(std::make_unique<LinePipeline>(m_lines, m_current));
    detail.beforePrint = [this] { ppDetailBandBeforePrint(); };

    summary.heightMm = 12;
    summary.addMemo("memEnd", 6, 0, Width, "End of the data held.", Text);
}

// Each kind of line places and styles the three columns its own way.
void ApplicantDataReport::ppDetailBandBeforePrint()
{
    // Example: for a Heading line, A is bold 12-point, 4 mm down and the full 180 mm wide, B and C
    // are hidden, and the band is 11 mm. For an Answer line, A is 88 mm wide, B sits at 90 mm and
    // is 58 mm wide, and C shows at 150 mm. For a Note, only A shows, at full width. Every
    // property is set for every line, so nothing carries over from the line before.
    const Kind kind = m_lines.at(m_current).kind;
    const bool answerRow = kind == Kind::Answer || kind == Kind::AnswerHeading;
    m_a->style = kind == Kind::Heading ? Heading : kind == Kind::AnswerHeading ? Text.withUnderline() : Text;
    m_b->style = kind == Kind::AnswerHeading ? Text.withUnderline() : Text;
    m_c->style = m_b->style;
    m_a->topMm = kind == Kind::Heading ? 4 : 0.5;
    m_a->widthMm = kind == Kind::Heading || kind == Kind::Note ? Width : answerRow ? QuestionWidth : FieldNameWidth;
    m_b->leftMm = answerRow ? AnswerLeft : FieldNameWidth;
    m_b->widthMm = answerRow ? AnswerWidth : Width - FieldNameWidth;
    m_b->visible = kind == Kind::Field || answerRow;
    m_c->visible = answerRow;
    detail.heightMm = kind == Kind::Heading ? 11 : 6;
}
