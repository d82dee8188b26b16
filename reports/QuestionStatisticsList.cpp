/*
 * Lays out the question statistics as a landscape report with three parts: a page header with the
 * title and column headings, one detail band per question, and a summary of the review counts.
 * StatisticsPipeline serves the run's sorted questions by position. Before each detail band
 * prints, the band asks the pipeline whether its row starts a new group; if so, the category
 * heading shows and every element of the line moves down. Figure fields are looked up by name in
 * StatisticsText::figureColumns(), and a name found nowhere prints empty.
 */
#include "reports/QuestionStatisticsList.h"

#include "reports/ReportParts.h"

using report::TextStyle;

namespace {

const TextStyle Text = TextStyle::arial(10);

// Millimetres across the printable width of a landscape A4 page (284.4 mm):
// the question wraps in its column, each figure stands right-aligned in a box
// of its own, and the reasons for review wrap in the last column. Answers the
// bank no longer holds are counted under "other".
constexpr double QuestionWidth = 72.0;
// The review column runs from here to the end of the printable width: 284.4 − 236 = 48.4 mm.
constexpr double ReviewLeft = 236.0;
struct FigurePlace {
    const char* field;
    const char* heading;
    double rightEdge, width;
};
// A figure's left edge is its right edge minus its width. For example, Posed starts at 88 − 14 =
// 74 mm, two millimetres clear of the 72 mm question column. Unanswered ends at 232 mm, four short
// of the review column.
constexpr FigurePlace FigurePlaces[] = {
    {"POSED", "Posed", 88, 14},      {"FACILITY", "Facility %", 108, 18}, {"DISCRIMINATION", "Discrimination", 136, 26},
    {"RIGHT", "Right", 151, 14},     {"WRONG_1", "Wrong 1", 166, 14},     {"WRONG_2", "Wrong 2", 181, 14},
    {"WRONG_3", "Wrong 3", 196, 14}, {"OTHER", "other", 210, 13},         {"UNANSWERED", "Unanswered", 232, 21},
};

constexpr double HeaderHeight = 21.0;
constexpr double ColumnHeadingTop = 15.0;
constexpr double LineHeight = 6.5;    // a question of one line
constexpr double LineTop = 1.0;       // its texts below the band's top
// A band that opens a category is 6.5 + 8 = 14.5 mm tall instead of 6.5 mm.
constexpr double HeadingShift = 8.0;  // a category's heading above its first question
constexpr double SummaryLine = 5.5;
constexpr double SummaryFigureRight = 130.0;  // clear of the longest caption

// The questions, row by row, as the report's data.
class StatisticsPipeline : public report::DataPipeline {
public:
    // Only a reference is kept, so the list must outlive the pipeline; here it is the report's own
    // m_run.
    explicit StatisticsPipeline(const QList<QuestionStatistics>& rows) : m_rows(rows) {}
    void first() override { m_row = 0; }
    bool eof() const override { return m_row >= m_rows.size(); }
    void next() override { ++m_row; }
    QString text(const QString& fieldName, int) const override
    {
        const QuestionStatistics& q = m_rows.at(m_row);
        if (fieldName == "QUESTION") return q.question;
        if (fieldName == "REVIEW") return StatisticsText::review(q);
        // The heading text is given on a group's first row only; on every other row the field is
        // empty.
        if (fieldName == "CATEGORY") return startsGroup() ? StatisticsText::categoryHeading(q) : QString();
        for (const StatisticsText::FigureColumn& column : StatisticsText::figureColumns())
            if (column.field == fieldName) return column.text(q);
        return {};
    }
    // Groups are compared, not letters, so the questions without a category (17) and those not in
    // the bank (18) each get one heading. The first row always starts a group.
    bool startsGroup() const { return m_row == 0 || m_rows.at(m_row - 1).group() != m_rows.at(m_row).group(); }

private:
    const QList<QuestionStatistics>& m_rows;
    qsizetype m_row = 0;
};

}  // namespace

QString QuestionStatisticsList::noQuestionsNote(TestTypeChoice type)
{
    return "No questions were posed in " + StatisticsText::testsOfType(type) + "tests taken between these dates.";
}

QuestionStatisticsList::QuestionStatisticsList(StatisticsRun run, TestTypeChoice type)
    : report::Report("QuestionStatistics"), m_run(std::move(run))
{
    page.orientation = QPageLayout::Landscape;
    page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    addPageHeader();
    addDetail();
    addSummary(type);
    setData(std::make_unique<StatisticsPipeline>(m_run.questions));
    previewFormCreate = &ReportParts::MaximisePreview;
}

void QuestionStatisticsList::addPageHeader()
{
    pageHeader.heightMm = HeaderHeight;
    title = ReportParts::shrinkingSlot(pageHeader, "lblTitle", 2.4, 0, page.printableSizeMm().width(),
                                       TextStyle::arial(12));
    // The caption over the answer columns starts at the left edge of Right, 151 − 14 = 137 mm, and
    // sits 5 mm above the column headings.
    const double answersLeft = FigurePlaces[3].rightEdge - FigurePlaces[3].width;
    pageHeader.addLabel("lblAnswersChosen", ColumnHeadingTop - 5.0, answersLeft, "Answers chosen, % of times posed",
                        Text);
    pageHeader.addLabel("lblQuestion", ColumnHeadingTop, 0, "Question", Text.withUnderline());
    for (const FigurePlace& f : FigurePlaces) {
        report::Label* heading = ReportParts::rightAligned(pageHeader, QString("lbl%1").arg(f.field), ColumnHeadingTop,
                                                           f.rightEdge, f.width, Text.withUnderline());
        heading->text = f.heading;
    }
    pageHeader.addLabel("lblReview", ColumnHeadingTop, ReviewLeft, "Review", Text.withUnderline());
}

void QuestionStatisticsList::addDetail()
{
    detail.heightMm = LineHeight;
    // The heading sits at 2 mm, above the line's elements once they are shifted down by 8 mm.
    m_categoryHeading = detail.addDataText("txtCategory", 2.0, 0, "CATEGORY", Text.withBold());

    report::Memo* question = detail.addMemo("memQuestion", LineTop, 0, QuestionWidth, QString(), Text);
    question->fieldName = "QUESTION";
    question->stretch = true;
    // Each element is stored with its unshifted top so that every band sets its top afresh. Adding
    // the shift to the current top instead would pile up from row to row.
    m_line << std::pair<report::Element*, double>{question, LineTop};
    for (const FigurePlace& f : FigurePlaces) {
        report::DataText* figure =
            detail.addDataText(QString("txt%1").arg(f.field), LineTop, f.rightEdge - f.width, f.field, Text);
        figure->widthMm = f.width;
        figure->alignment = report::Alignment::Right;
        figure->fit = report::Fit::Shrink;
        m_line << std::pair<report::Element*, double>{figure, LineTop};
    }
    report::Memo* review =
        detail.addMemo("memReview", LineTop, ReviewLeft, page.printableSizeMm().width() - ReviewLeft, QString(), Text);
    review->fieldName = "REVIEW";
    review->stretch = true;
    m_line << std::pair<report::Element*, double>{review, LineTop};

    detail.beforePrint = [this] { ppDetailBandBeforePrint(); };
}

// The first question of a category has the category's heading above it.
void QuestionStatisticsList::ppDetailBandBeforePrint()
{
    // The cast holds because the constructor gives the report a StatisticsPipeline, which stands
    // at the row about to print.
    const bool heading = static_cast<const StatisticsPipeline*>(data())->startsGroup();
    const double shift = heading ? HeadingShift : 0;
    m_categoryHeading->visible = heading;
    for (auto& [element, top] : m_line) element->topMm = top + shift;
    // The height is set on every row, so a heading row's extra 8 mm does not carry over to the
    // next band.
    detail.heightMm = LineHeight + shift;
}

void QuestionStatisticsList::addSummary(TestTypeChoice type)
{
    const ReviewCounts counts = ReviewCounts::of(m_run.questions);
    const struct {
        QString caption;
        int figure;
        double indent;
    } lines[] = {
        {"Questions posed", int(m_run.questions.size()), 0},
        {"Questions flagged for review", counts.flagged, 0},
        {"facility under 20 %", counts.lowFacility, 5},
        {"facility over 95 %", counts.highFacility, 5},
        {"discrimination under 0.15", counts.lowDiscrimination, 5},
        {"a wrong answer chosen more often than the right one", counts.chosenMoreThanRight, 5},
        {"a wrong answer never chosen", counts.neverChosen, 5},
        {QString("Questions posed under %1 times (too few to judge)").arg(MinimumPosings), counts.tooFew, 0},
        {"Tests counted", m_run.testsCounted, 0},
    };
    // Each line sits 5.5 mm below the last; from 4 mm, the ninth line lands at 4 + 9 × 5.5 = 53.5
    // mm.
    double top = 4.0;
    summary.addLabel("lblSummary", top, 0, "Summary", Text.withUnderline());
    int n = 0;
    for (const auto& line : lines) {
        top += SummaryLine;
        summary.addLabel(QString("lblSummaryLine%1").arg(++n), top, line.indent, line.caption, Text);
        report::Label* figure = ReportParts::rightAligned(summary, QString("lblSummaryFigure%1").arg(n), top,
                                                          SummaryFigureRight, FigurePlaces[0].width, Text);
        figure->text = QString::number(line.figure);
    }
    // An empty run still prints the summary, with the note 1.5 lines below its last line.
    if (m_run.questions.isEmpty()) {
        top += SummaryLine * 1.5;
        summary.addLabel("lblNoQuestions", top, 0, noQuestionsNote(type), Text);
    }
    // This leaves one line of room below the last text: 53.5 + 5.5 = 59 mm, or 67.25 mm with the
    // note.
    summary.heightMm = top + SummaryLine;
}
