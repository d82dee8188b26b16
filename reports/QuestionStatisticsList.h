#pragma once
// The question statistics as a report: landscape, a line per question under
// the heading of its category, its figures and why it needs review, then a
// summary of the questions flagged. It goes to the preview and is not an
// issued document: nothing of it is archived.
#include "platform/report/Report.h"
#include "reports/QuestionStatistics.h"

class QuestionStatisticsList : public report::Report {
public:
    QuestionStatisticsList(StatisticsRun run, TestTypeChoice type);

    report::Label* title;

    // What the summary says when no question was posed in the tests chosen.
    static QString noQuestionsNote(TestTypeChoice type);

private:
    void ppDetailBandBeforePrint();
    void addPageHeader();
    void addDetail();
    void addSummary(TestTypeChoice type);

    StatisticsRun m_run;
    report::Label* m_categoryHeading = nullptr;
    // The elements of a question's line and their tops below a heading-less line.
    QList<std::pair<report::Element*, double>> m_line;
};
