#pragma once
// The test a certificate or letter is printed for, as plain values: read from
// a stored row for a re-print, or handed over by the marking just recorded.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Table;
}

struct PrintedTest {
    // Its row in Tests: a re-print counts the applicant's course up to it.
    // -1 for a test whose row is not known: every record counts.
    qint64 rowId = -1;
    std::optional<qint64> uniqueNo;  // none: the row holds no number
    QString testType;                // "S" suitability; anything else knowledge
    QString result;                  // "Pass" or "Fail"
    QString surname, forename, niNo, dvlaNo;
    QDate testDate;
    QStringList slotResults;  // RES_1..RES_12, in slot order

    QString slotResult(int slot) const { return slotResults.value(slot - 1); }

    // The current row of a tests cursor, as it holds it now.
    static PrintedTest fromRow(const db::Table& tests);
};
