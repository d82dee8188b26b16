#pragma once
// How a taken paper is marked: the score and result of each slot, the test's
// result, its answer rows and the score message, ready to be stored and shown.
// Plain values only; the recording writes them and adds the unique number.
#include "delivery/QuestionDraw.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>

namespace Marking {

// One Test_Ans row without its TEST_NO, which the recording adds.
struct AnswerRow {
    QString QUESTION;  // "Sign " + the picture file, or the question text; cut to the column width
    QString ANSWER;    // the chosen answer's text, empty when none was chosen; cut to the column width
    QString RESULT;    // "C" or "W"
};

struct FieldValue {
    QString field;
    QVariant value;
};

struct Marks {
    PaperPlan::SlotNumbers SlotScore{};     // correct answers per slot 1..12; [0] unused
    PaperPlan::SlotNumbers SlotPassMark{};  // the plan's pass marks
    std::array<QString, 13> slotResult;     // RES_n: "N/A", "Fail" or "Pass" for the slots of the
                                            // paper's type, empty for the others
    QString RESULT;                         // "Pass" or "Fail"
    QString verdict;                        // "passed" or "failed"
    QList<AnswerRow> answers;               // one per question, in paper order
    QString scoreMessage;                   // lines ended by a carriage return alone

    // What the marking writes into the test row, apart from UNIQUE_NO:
    // SCORE_1..12, PASS_1..12, RES_n of the paper's slots only, RESULT.
    QList<FieldValue> testRowFields() const;
};

// Marks the paper with the answers chosen in it. A question counts as correct
// exactly when its chosen answer is its correct position; a flagged slot is "N/A".
Marks mark(const Paper& paper, const SlotFlags& passedInCourse);

// The slot that paper position i (counted from 1) belongs to: the bounds of
// slots 1..3 of a suitability paper, or 1..11 of a knowledge paper, are
// tested, and any later position counts for the last slot.
int slotOfPosition(const PaperPlan& plan, int i);

}  // namespace Marking
