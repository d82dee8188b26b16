#pragma once
// The score summary of one test: S_Score for a suitability test, H_Score for
// any other. One page: a line per category with the applicant's score beside
// the pass mark, or "N/A" where the category was not taken, then the result.
#include "platform/report/Report.h"

namespace db {
class Table;
}

class ScoreSummary : public report::Report {
public:
    // S_Score when `suitability`, else H_Score; the letterhead from `pictureFolder`.
    ScoreSummary(bool suitability, db::Table& testFile, const QString& pictureFolder);

    // The title and result slots and the document's title, from the current
    // test row; and a line "Adjustments: ..." when the test had any (in words,
    // never the reason).
    void fillFromCurrentTest();
    // Before the header band prints (S_Score's, H_Score's): each line shows
    // its two numbers, or "N/A" alone when its RES_n is exactly "N/A".
    void ppHeaderBand2BeforePrint();
    void ppHeaderBand4BeforePrint();

private:
    struct Line {
        QString resultField;  // RES_n
        report::Label* score;
        report::Label* notApplicable;
        report::Label* pass;
    };
    void showNumbersOrNotApplicable();

    bool m_suitability;
    db::Table& m_testFile;
    QList<Line> m_lines;
    report::Label* m_title = nullptr;
    report::Label* m_result = nullptr;
    report::Memo* m_adjustments = nullptr;
    double m_bandHeight = 0;
};

// Button4Click: the summary of the current test in a maximised preview.
void PrintScores(db::Table& testFile, const QString& pictureFolder);
