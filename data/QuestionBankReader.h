#pragma once
// The question bank as the draw reads it: first the category of every row in
// the order of the index "QUESTION_I", then the texts of the rows drawn, one
// row at a time. No other text is read, so that a bank of thousands of
// questions is scanned in a few milliseconds.
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

class QuestionBankReader {
public:
    explicit QuestionBankReader(db::Database& database);

    // Q_CATEGORY of bank rows 1..n in the order of the index "QUESTION_I",
    // the order in which the bank cursor QuestionFile shows them.
    QStringList readCategories();

    struct Texts {
        QString QUESTION, FILE_NAME, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3;
    };
    // The texts of bank row r (counted from 1) of the last scan. Throws a
    // DatabaseError when there is no such row, or it has gone since the scan.
    Texts readRow(int r);

private:
    db::Database& m_database;
    QList<qint64> m_rowIds;  // the stored row behind each bank row of the scan
};
