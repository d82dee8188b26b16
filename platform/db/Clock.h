#pragma once
// Today's date, as one seam: tests fix it, the program reads the system clock.
#include <QDate>

namespace Clock {
QDate today();
void setToday(const QDate& fixed);  // tests only
void useSystemClock();
}  // namespace Clock
