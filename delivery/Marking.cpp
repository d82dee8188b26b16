/*
 * Turns a taken paper into Marks. Each correct answer is counted into the slot its position falls
 * in, and each slot not flagged as passed in the course is compared with the plan's pass mark; one
 * failed slot fails the whole test. One answer row is built per question in paper order. The score
 * message lists only the unflagged slots, and testRowFields flattens the marks into test-row
 * fields.
 */
#include "delivery/Marking.h"

#include "data/Categories.h"
#include "data/Fields.h"
#include "data/PosedTexts.h"

namespace Marking {

namespace {

const QChar CR(13);

AnswerRow answerRow(const PaperQuestion& q)
{
    AnswerRow row;
    row.QUESTION = PosedTexts::question(q.QuestionText, q.PictureFile);
    // A ChosenAnswer of -1 or 0 leaves ANSWER empty, but the question still gets its row.
    if (q.ChosenAnswer >= 1 && q.ChosenAnswer <= 4) row.ANSWER = PosedTexts::answer(q.AnswerText[q.ChosenAnswer]);
    row.RESULT = q.isCorrect() ? "C" : "W";
    return row;
}

QString scoreMessage(const Marks& m, const PaperPlan& plan, const SlotFlags& passedInCourse)
{
    QString text = "You have scored:" + QString(CR);
    for (int n = 1; n <= plan.slotCount(); ++n) {
        // A flagged slot is left out of the message, though its score is still counted in
        // SlotScore.
        if (passedInCourse[n]) continue;
        text += QString::number(m.SlotScore[n]) + " out of " + QString::number(plan.SlotQuestions[n]) +
                Categories::byLetter(plan.letterOf(n)).scoreLine + CR;
    }
    return text + CR + "and have " + m.verdict + " the test";
}

}  // namespace

int slotOfPosition(const PaperPlan& plan, int i)
{
    const int last = plan.slotCount();
    // The last slot's own end is never tested. With three slots ending at 10, 20 and 30, position
    // 15 gives slot 2, and position 25 or 35 gives slot 3.
    for (int n = 1; n < last; ++n)
        if (i <= plan.slotEnd(n)) return n;
    return last;
}

Marks mark(const Paper& paper, const SlotFlags& passedInCourse)
{
    const PaperPlan& plan = paper.plan;
    Marks m;
    m.SlotPassMark = plan.SlotPassMark;
    for (int i = 1; i <= paper.PaperTotal(); ++i) {
        const PaperQuestion& q = paper.question(i);
        if (q.isCorrect()) ++m.SlotScore[slotOfPosition(plan, i)];
        m.answers.append(answerRow(q));
    }
    bool failed = false;
    for (int n = 1; n <= plan.slotCount(); ++n) {
        if (passedInCourse[n])
            m.slotResult[n] = "N/A";
        else
            m.slotResult[n] = m.SlotScore[n] < plan.SlotPassMark[n] ? "Fail" : "Pass";
        // "N/A" never fails the test. A score of 7 against a pass mark of 8 in any one slot fails
        // it.
        failed = failed || m.slotResult[n] == "Fail";
    }
    m.RESULT = failed ? "Fail" : "Pass";
    m.verdict = failed ? "failed" : "passed";
    m.scoreMessage = scoreMessage(m, plan, passedInCourse);
    return m;
}

QList<FieldValue> Marks::testRowFields() const
{
    QList<FieldValue> fields;
    // SCORE and PASS are written for all twelve slots, with zero for slots the paper lacks. RES is
    // written only where a result was set.
    for (int n = 1; n <= 12; ++n) fields.append({Categories::resultField(field::tests::SCORE, n), SlotScore[n]});
    for (int n = 1; n <= 12; ++n) fields.append({Categories::resultField(field::tests::PASS, n), SlotPassMark[n]});
    for (int n = 1; n <= 12; ++n)
        if (!slotResult[n].isEmpty()) fields.append({Categories::resultField(field::tests::RES, n), slotResult[n]});
    fields.append({field::tests::RESULT, RESULT});
    return fields;
}

}  // namespace Marking
