#pragma once
// The answers list of one test: every question posed, in the order posed,
// with the answer given and whether it was correct, then the test's result.
#include "platform/db/Query.h"
#include "platform/report/Report.h"

namespace db {
class Database;
class Table;
}  // namespace db

class AnswersList : public report::Report {
public:
    AnswersList(db::Table& testFile, db::Database& database);

    // The answer rows of the test: Test_Ans where Test_No is :TestNo, in the
    // order they were recorded.
    db::Query answers;

    // The query's parameter, the title slot and the document's title from the
    // current test row.
    void fillFromCurrentTest();
    // Before each row: "Correct" for a result "C", else "Wrong".
    void ppDetailBand1BeforePrint();
    // Before the summary: the test's overall result, and a note when the test
    // has no answer rows.
    void ppSummaryBand1BeforePrint();

private:
    db::Table& m_testFile;
    report::Label* m_title = nullptr;
    report::Label* m_resultCell = nullptr;
    report::Label* m_result = nullptr;
    report::Label* m_noAnswers = nullptr;
};

// Button2Click: the answers list of the current test in a maximised preview.
void PrintAnswers(db::Table& testFile, db::Database& database);

// What the list says when a test has no answer rows.
QString NoAnswersNote();
