#pragma once
// The question analysis: for every distinct question text posed in the tests
// of a period, how often it was asked, answered correctly and wrongly, and the
// percentage correct. The figures go to the scratch table temp_q, and the
// report prints what was read back from it. The dialog TQuestionReportForm
// asks for the dates and runs it.
#include "platform/report/Report.h"
#include "platform/ui/FormKit.h"
#include "reports/PeriodReportDialog.h"

namespace db {
class Database;
class Table;
}  // namespace db
namespace report {
class Progress;
}

// One row of temp_q.
struct QuestionFigures {
    QString question;
    int asked = 0;
    int correct = 0;
    int wrong = 0;
    double perc = 0;  // correct / asked x 100, in full precision; 0 when asked is 0
};

// Counts the figures of the tests dated from `start` to `end`, both
// included: one row per question text, texts compared exactly; then empties
// temp_q and fills it with them. Returns the rows as read back in the order of
// the index "PERC". The count holds no lock; filling and reading back are one
// short transaction, so another workstation's analysis can neither mix into
// these figures nor see half of them. With a progress, a cancel while counting
// throws report::PrintCancelled and leaves temp_q as it was.
QList<QuestionFigures> AnalyseQuestions(db::Database& database, db::Table& tempQuestionFile, const QDate& start,
                                        const QDate& end, report::Progress* progress = nullptr);

// The analysis's template, printing the given figures.
class QuestionAnalysisList : public report::Report {
public:
    explicit QuestionAnalysisList(QList<QuestionFigures> figures);
    report::Label* title;

private:
    QList<QuestionFigures> m_figures;
};

// What the report says when no question was posed in the period.
QString NoQuestionsNote();

class QuestionAnalysisReportForm : public PeriodReportDialog, public ui::SingleInstance<QuestionAnalysisReportForm> {
    Q_OBJECT
public:
    explicit QuestionAnalysisReportForm(QWidget* parent = nullptr);

    // Empties temp_q, builds it for the dates typed, prints it and closes; a
    // box that holds no date is refused, temp_q stays empty and the dialog open.
    void btnReportClick() override;
};

// Question1Click: the dialog, modal, made afresh each time.
void OpenQuestionAnalysisReport(QWidget* parent);
