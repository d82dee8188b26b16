#include "reports/QuestionAnalysis.h"

#include "data/DataModule.h"
#include "data/Fields.h"
#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Progress.h"
#include "platform/ui/Messages.h"
#include "reports/ReportParts.h"

#include <QScopeGuard>

using report::TextStyle;

namespace {

const TextStyle Text = TextStyle::arial(10);

void emptyTempQ(db::Table& tempQuestionFile)
{
    tempQuestionFile.close();
    tempQuestionFile.emptyTable();
    tempQuestionFile.open();
}

void append(db::Table& tempQuestionFile, const QuestionFigures& f)
{
    tempQuestionFile.append();
    tempQuestionFile.fieldByName(field::temp_q::QUESTION)->setAsString(f.question);
    tempQuestionFile.fieldByName(field::temp_q::ASKED)->setAsInteger(f.asked);
    tempQuestionFile.fieldByName(field::temp_q::CORRECT)->setAsInteger(f.correct);
    tempQuestionFile.fieldByName(field::temp_q::WRONG)->setAsInteger(f.wrong);
    tempQuestionFile.fieldByName(field::temp_q::PERC)->setAsFloat(f.perc);
    tempQuestionFile.post();
}

// The figures of each distinct question text of the period's answer rows,
// in the texts' order. The texts are grouped exactly, case and all, and in
// their own byte order, which brings equal texts together as a walk of the
// rows in question order would; the counting is done where the rows are, so
// that a year's answer rows never travel to the workstation. It runs on a
// connection of its own: no write lock is held meanwhile, the progress
// window answers, and its Cancel stops the waiting before anything is written.
QList<QuestionFigures> count(db::Database& database, const QDate& start, const QDate& end,
                             report::Progress* progress)
{
    const QString sql = QStringList{"select a.Question,", "  count(*) as Asked,",
                                    "  sum(case when a.Result = 'C' then 1 else 0 end) as Correct",
                                    "from Tests t, Test_Ans a", "where t.Unique_No = a.Test_No",
                                    "and t.Test_Date >= ?", "and t.Test_Date <= ?", "group by a.Question",
                                    "order by a.Question"}
                            .join('\n');
    db::BackgroundQuery counting(database, sql, {start.toString(Qt::ISODate), end.toString(Qt::ISODate)});
    ReportParts::awaitCount(counting, progress);
    QList<QuestionFigures> figures;
    for (const QVariantList& row : counting.takeRows()) {
        QuestionFigures group;
        group.question = row.value(0).toString();
        group.asked = row.value(1).toInt();
        group.correct = row.value(2).toInt();
        group.wrong = group.asked - group.correct;  // a result other than "C", or none, is wrong
        group.perc = group.asked != 0 ? double(group.correct) / group.asked * 100 : 0;
        figures << group;
    }
    return figures;
}

QList<QuestionFigures> readBack(db::Table& tempQuestionFile)
{
    QList<QuestionFigures> rows;
    for (tempQuestionFile.first(); !tempQuestionFile.eof(); tempQuestionFile.next()) {
        QuestionFigures f;
        f.question = tempQuestionFile.fieldByName(field::temp_q::QUESTION)->asString();
        f.asked = tempQuestionFile.fieldByName(field::temp_q::ASKED)->asInteger();
        f.correct = tempQuestionFile.fieldByName(field::temp_q::CORRECT)->asInteger();
        f.wrong = tempQuestionFile.fieldByName(field::temp_q::WRONG)->asInteger();
        f.perc = tempQuestionFile.fieldByName(field::temp_q::PERC)->asFloat();
        rows << f;
    }
    return rows;
}

// The figures read back, row by row, as the report's data.
class FiguresPipeline : public report::DataPipeline {
public:
    explicit FiguresPipeline(const QList<QuestionFigures>& rows) : m_rows(rows) {}
    void first() override { m_row = 0; }
    bool eof() const override { return m_row >= m_rows.size(); }
    void next() override { ++m_row; }
    QString text(const QString& fieldName, int decimals) const override
    {
        const QuestionFigures& f = m_rows.at(m_row);
        if (fieldName == field::temp_q::QUESTION) return f.question;
        if (fieldName == field::temp_q::PERC)
            return decimals >= 0 ? QString::number(f.perc, 'f', decimals) : QString::number(f.perc, 'g', 15);
        if (fieldName == field::temp_q::ASKED) return QString::number(f.asked);
        if (fieldName == field::temp_q::CORRECT) return QString::number(f.correct);
        if (fieldName == field::temp_q::WRONG) return QString::number(f.wrong);
        return {};
    }

private:
    const QList<QuestionFigures>& m_rows;
    qsizetype m_row = 0;
};

}  // namespace

QList<QuestionFigures> AnalyseQuestions(db::Database& database, db::Table& tempQuestionFile, const QDate& start,
                                        const QDate& end, report::Progress* progress)
{
    const QList<QuestionFigures> counted = count(database, start, end, progress);
    QList<QuestionFigures> figures;
    // The cursor is left closed however the work ends: no read of it outlives the transaction.
    const auto closeAfter = qScopeGuard([&] {
        if (tempQuestionFile.isEditing()) tempQuestionFile.cancel();
        tempQuestionFile.close();
    });
    // A short write: temp_q holds the whole count or is as it was.
    db::inTransaction(database, [&] {
        emptyTempQ(tempQuestionFile);
        for (const QuestionFigures& group : counted) append(tempQuestionFile, group);
        figures = readBack(tempQuestionFile);
    });
    return figures;
}

QString NoQuestionsNote() { return QStringLiteral("No questions were posed in tests taken between these dates."); }

QuestionAnalysisList::QuestionAnalysisList(QList<QuestionFigures> figures)
    : report::Report("QuestionAnalysis"), m_figures(std::move(figures))
{
    page.paperMm = QSizeF(210.1, 296.9);
    page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    twoPass = true;

    pageHeader.heightMm = 16.7;
    title = pageHeader.addLabel("lblTitle", 2.4, 22.8, QString(), TextStyle::arial(12));
    const struct {
        const char* name;
        double top, left;
        const char* caption;
    } headings[] = {{"lblQuestion", 11.1, 3.7, "Question"},
                    {"lblAsked", 11.1, 146.1, "Asked"},
                    {"lblCorrect", 11.1, 157.2, "Correct"},
                    {"lblWrong", 10.8, 170.1, "Wrong"},
                    {"lblPerc", 10.8, 181.5, "% Correct"}};
    for (const auto& h : headings) pageHeader.addLabel(h.name, h.top, h.left, h.caption, Text.withUnderline());

    // A long question makes its line taller and may continue on the next
    // page; its four figures stand beside its first part only, so that each
    // column adds up. A figure wider than its box is printed smaller.
    detail.heightMm = 10.6;
    detail.keepTogether = false;
    report::Memo* question = detail.addMemo("memQuestion", 3.2, 4.0, 142.3, QString(), Text);
    question->fieldName = field::temp_q::QUESTION;
    question->stretch = true;
    const struct {
        const char* field;
        double left, width;
        int decimals;
    } figuresAt[] = {{field::temp_q::ASKED, 147.1, 8.7, -1},
                     {field::temp_q::CORRECT, 158.2, 8.7, -1},
                     {field::temp_q::WRONG, 170.7, 8.7, -1},
                     {field::temp_q::PERC, 183.4, 11.6, 2}};
    for (const auto& f : figuresAt) {
        report::DataText* figure = detail.addDataText(QString("txt%1").arg(f.field), 3.7, f.left, f.field, Text);
        figure->widthMm = f.width;
        figure->alignment = report::Alignment::Right;
        figure->decimals = f.decimals;
        figure->fit = report::Fit::Shrink;
    }

    // Only when the period posed no question does the report say so.
    summary.heightMm = 7.1;
    summary.addLabel("lblNoQuestions", 1.6, 3.7, NoQuestionsNote(), Text);
    summary.visible = m_figures.isEmpty();

    setData(std::make_unique<FiguresPipeline>(m_figures));
    previewFormCreate = &ReportParts::MaximisePreview;  // ppReport1PreviewFormCreate
}

QuestionAnalysisReportForm::QuestionAnalysisReportForm(QWidget* parent)
    : PeriodReportDialog(parent, "TQuestionReportForm", "Question Report Form", "Analyse Questions posed in tests",
                         QSize(336, 79)),
      SingleInstance(this)
{
}

void QuestionAnalysisReportForm::btnReportClick()
{
    // Emptied first: a period that cannot be read leaves no figures of an earlier run behind.
    emptyTempQ(*dmDriver->TempQuestionFile);
    dmDriver->TempQuestionFile->close();
    const std::optional<Period> period = typedPeriod();
    if (!period) return;
    const QString documentTitle = ReportParts::titleForPeriod("Question Analysis", period->start, period->end);
    QList<QuestionFigures> figures;
    try {
        report::Progress progress(report::displayTitle(documentTitle));
        figures = AnalyseQuestions(dmDriver->CalveringDatabase, *dmDriver->TempQuestionFile, period->start,
                                   period->end, &progress);
    } catch (const report::PrintCancelled& cancelled) {
        ui::Messages::information(report::Report::cancelledMessage(report::displayTitle(documentTitle), cancelled,
                                                                   report::DeviceType::Screen));
        return;  // the dialog stays, with its dates
    }
    QuestionAnalysisList list(std::move(figures));
    list.title->text = "Question analysis of tests taken between " + period->startText + " and " + period->endText;
    list.documentTitle = documentTitle;
    list.deviceType = report::DeviceType::Screen;
    list.print();
    close();
}

void OpenQuestionAnalysisReport(QWidget* parent) { ui::FormKit::execSingle<QuestionAnalysisReportForm>(parent); }
