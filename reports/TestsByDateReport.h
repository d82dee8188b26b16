#pragma once
// The tests-by-date report: every test taken between two dates, one line per
// test, then the passes and failures of each type. The dialog
// TKnowledgeReportForm asks for the dates and runs it.
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/FormKit.h"
#include "reports/PeriodReportDialog.h"

#include <memory>

namespace db {
class Database;
}

// The summary's figures. A result that is neither "Pass" nor "Fail" counts nowhere.
struct TestCounts {
    int suitabilityPasses = 0;
    int suitabilityFailures = 0;
    int knowledgePasses = 0;
    int knowledgeFailures = 0;

    // "S" is a suitability test, any other type a knowledge test.
    void count(const QString& testType, const QString& result);
    int suitabilityTotal() const { return suitabilityPasses + suitabilityFailures; }
    int knowledgeTotal() const { return knowledgePasses + knowledgeFailures; }
};

// The list's template: the query of the period, the title, name and type
// slots and the six figures of the summary.
class TestsByDateList : public report::Report {
public:
    explicit TestsByDateList(db::Database& database);

    // The tests from :Start to :End, both included; by date, surname,
    // forename, and tests alike in all three in the order they were recorded.
    db::Query query;
    // How many rows the list reads at a time (small in tests, so that chunks
    // end inside a day's tests).
    static inline int chunkRows = 4000;
    report::Label* title;
    report::Label* name;
    report::Label* type;
    report::Label* suitabilityFigures[3];  // passes, failures, total
    report::Label* knowledgeFigures[3];
    report::Label* noTests;  // shown when no test falls in the period
};

// What the summary says when no test falls in the period.
QString NoTestsNote();

class TestsByDateReportForm : public PeriodReportDialog, public ui::SingleInstance<TestsByDateReportForm> {
    Q_OBJECT
public:
    explicit TestsByDateReportForm(QWidget* parent = nullptr);
    ~TestsByDateReportForm() override;

    // Runs the report for the dates typed, then closes; a box that holds no
    // date is refused and the dialog stays open.
    void btnReportClick() override;
    void ppReport1DetailBand1BeforePrint();
    void ppReport1DetailBand1AfterPrint();
    void ppReport1EndFirstPass();
    void ppSummaryBand1BeforePrint();

    // For one run of the report: counted in the first pass only, so that the
    // pages shown, laid out in the second, never count again.
    TestCounts counts;
    int linesListed = 0;  // in the first pass: the summary says when there are none
    bool firstPassDone = false;

private:
    std::unique_ptr<TestsByDateList> m_list;
};

// ByDate1Click: the dialog, modal, made afresh each time.
void OpenTestsByDateReport(QWidget* parent);
