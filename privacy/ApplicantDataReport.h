#pragma once
// The applicant's copy of their data as a document: who asked and when, then
// each test with every stored field in words, its answers (question, answer
// given, correct or wrong) and the documents kept for it.
#include "platform/report/Report.h"
#include "privacy/ApplicantData.h"

#include <QDate>

class ApplicantDataReport : public report::Report {
public:
    ApplicantDataReport(const ApplicantData& data, const QString& councilName, const QDate& preparedOn);

    // One printed line of the list: a heading, a field and its value, an
    // answer, or a note; its columns are named A, B and C.
    enum class LineKind { Heading, Field, AnswerHeading, Answer, Note };
    struct Line {
        LineKind kind;
        QString a, b, c;
    };
    const QList<Line>& lines() const { return m_lines; }

    // What the PDF says about a document kept for a test: its file in the
    // folder "documents" beside it.
    static QString documentsFolder() { return QStringLiteral("documents"); }

private:
    void ppDetailBandBeforePrint();
    QList<Line> m_lines;
    int m_current = 0;
    report::Memo* m_a = nullptr;
    report::Memo* m_b = nullptr;
    report::Memo* m_c = nullptr;
};
