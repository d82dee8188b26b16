#include "data/PaperPlan.h"

#include "data/Categories.h"

QChar PaperPlan::paperTypeOf(const QString& testType) { return testType == "S" ? QChar('S') : QChar('K'); }

PaperPlan PaperPlan::make(const QString& testType, const SlotConfigurations& configured,
                          const SlotFlags& passedInCourse)
{
    PaperPlan plan;
    plan.paperType = paperTypeOf(testType);
    for (int n = 1; n <= plan.slotCount(); ++n) {
        if (passedInCourse[n]) continue;  // left out: no questions, pass mark 0, no minutes
        plan.SlotQuestions[n] = configured[n].questions;
        plan.SlotPassMark[n] = configured[n].passMark;
        plan.startingMinutes += configured[n].minutes;
    }
    return plan;
}

int PaperPlan::slotCount() const { return Categories::slotCount(paperType); }

QChar PaperPlan::letterOf(int slot) const { return Categories::letterFor(paperType, slot); }

int PaperPlan::PaperTotal() const { return slotEnd(slotCount()); }

int PaperPlan::slotEnd(int slot) const
{
    int end = 0;
    for (int n = 1; n <= slot && n <= 12; ++n) end += SlotQuestions[n];
    return end;
}

QString PaperRefusal::reason(const PaperPlan& plan, bool timerOn)
{
    // A negative count would make the slots' position ranges overlap.
    for (int n = 1; n <= 12; ++n)
        if (plan.SlotQuestions[n] < 0) return NegativeQuestions;
    if (plan.PaperTotal() == 0) return NoQuestions;
    // A countdown that starts at 0:00 or below would never reach 0:00.
    if (timerOn && plan.startingMinutes <= 0) return NoTime;
    return {};
}
