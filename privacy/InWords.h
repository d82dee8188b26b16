#pragma once
// Counts as the messages say them: "1 test", "3 tests".
#include <QString>

inline QString counted(qint64 count, const QString& one, const QString& many)
{
    return count == 1 ? "1 " + one : QString("%1 %2").arg(count).arg(many);
}
