#pragma once
// An applicant's earlier tests, found by DVLA number through the history
// cursor (index "DVLA_No", oldest test first). The rules that read a history
// (eligibility, the choice of certificate) work on these plain values.
#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace db {
class Table;
}

struct EarlierTest {
    qint64 rowId = -1;                    // which stored row it is
    std::optional<double> uniqueNo;       // UNIQUE_NO; none for a row never marked
    QString testType;                     // TEST_TYPE
    QString result;                       // RESULT
    QString newCourse;                    // NEW_COURSE
    QDate testDate;                       // TEST_DATE; empty when none was entered
    std::array<QString, 13> slotResults;  // RES_1 .. RES_12; [0] unused

    const QString& slotResult(int slot) const { return slotResults.at(slot); }
};

using ApplicantHistory = QList<EarlierTest>;

// Opens the history cursor, reads every test whose DVLA_NO equals `dvlaNo`
// exactly, oldest first, and closes the cursor again, also on an error.
ApplicantHistory ReadApplicantHistory(db::Table& checkTestFile, const QString& dvlaNo);
