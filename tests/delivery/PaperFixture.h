#pragma once
// Compact spellings of a configuration and of PassedInCourse for the paper tests.
#include "data/PaperPlan.h"

#include <QStringList>

// "q/p/m" per slot from slot 1 on, separated by blanks (questions, pass mark,
// minutes; a missing minutes figure is 0); slots not given are "0/0/0".
inline PaperPlan::SlotConfigurations configured(const QString& figures)
{
    PaperPlan::SlotConfigurations c{};
    const QStringList perSlot = figures.split(' ', Qt::SkipEmptyParts);
    for (int n = 1; n <= perSlot.size(); ++n) {
        const QStringList f = perSlot.at(n - 1).split('/');
        c[n] = {f.value(0).toInt(), f.value(1).toInt(), f.value(2).toInt()};
    }
    return c;
}

// "x" for a set flag at slots 1.., anything else for a clear one.
inline SlotFlags flags(const QString& text)
{
    SlotFlags f{};
    for (int n = 1; n <= text.size() && n <= 12; ++n) f[n] = text.at(n - 1) == 'x';
    return f;
}

// Slots 1..12 as blank-separated numbers.
inline QString slotText(const PaperPlan::SlotNumbers& numbers)
{
    QStringList s;
    for (int n = 1; n <= 12; ++n) s << QString::number(numbers[n]);
    return s.join(' ');
}

inline PaperPlan plannedPaper(const QString& testType, const QString& figures, const QString& passedInCourse = {})
{
    return PaperPlan::make(testType, configured(figures), flags(passedInCourse));
}
