#pragma once
// The applicant's paper and how it is drawn from the question bank: each
// question uniformly among the unused bank rows of its category, its correct
// answer at a uniformly random position, its wrong answers in a uniformly
// random order. Plain values only; the caller reads the bank.
#include "data/PaperPlan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

struct PaperQuestion {
    QString QuestionText;               // QUESTION
    QString PictureFile;                // FILE_NAME exactly as stored; empty for a text question
    std::array<QString, 5> AnswerText;  // answer positions 1..4; [0] unused
    int CorrectAnswer = 0;              // the position holding GOOD_ANS, 1..4
    int ChosenAnswer = -1;              // -1 not yet recorded, 0 nothing ticked, 1..4 the ticked position
    int bankRow = 0;                    // the bank row it came from, counted from 1

    bool isCorrect() const { return ChosenAnswer == CorrectAnswer; }
};

// Grouped by slot in ascending slot order, within a slot in draw order: the
// slot of a question follows from its position and the plan alone.
struct Paper {
    PaperPlan plan;
    QList<PaperQuestion> questions;  // paper positions 1..PaperTotal at [0]..[PaperTotal - 1]

    int PaperTotal() const { return int(questions.size()); }
    PaperQuestion& question(int i) { return questions[i - 1]; }  // i counted from 1
    const PaperQuestion& question(int i) const { return questions.at(i - 1); }
};

namespace QuestionDraw {

// The texts of one bank row.
struct BankRow {
    QString QUESTION, FILE_NAME, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3;
};
// Reads bank row r (counted from 1 in the order of the index "QUESTION_I").
// Called once for each drawn row and for no other.
using RowReader = std::function<BankRow(int r)>;

// The rows of each category that this paper has not used yet. A row whose
// category is not one of the sixteen letters belongs to none and is never drawn.
class UnusedRows {
public:
    // Q_CATEGORY of bank rows 1..n, in the order of the index "QUESTION_I".
    explicit UnusedRows(const QStringList& bankCategories);
    int count(QChar letter) const;
    int takeRandom(QChar letter);  // a uniformly chosen unused row of the letter; count(letter) > 0

private:
    std::array<QList<int>, 17> m_rows;  // by position in "ABCDEFGHIJKLMNOP"
};

struct DrawnPaper {
    QString refusal;  // a category's shortage message; empty when the paper was drawn
    Paper paper;
    bool go() const { return refusal.isEmpty(); }
};

// Draws the planned paper. When the bank holds fewer questions of a category
// than its slot asks for, nothing is drawn (readRow is never called) and the
// refusal is the shortage message of the first such slot.
DrawnPaper BuildPaper(const PaperPlan& plan, const QStringList& bankCategories, const RowReader& readRow);

// Draws questions of one category onto the end of the paper until it holds
// upTo questions. Returns the category's shortage message, drawing nothing,
// when too few of its rows are unused.
QString DrawCategory(Paper& paper, UnusedRows& unused, QChar letter, int upTo, const RowReader& readRow);

// Fills the three answer positions of question i other than c with W1..W3 in
// a uniformly random order, the lowest free position choosing first.
void PlaceWrongAnswers(Paper& paper, int i, int c, const QString& W1, const QString& W2, const QString& W3);

}  // namespace QuestionDraw
