#pragma once
// Today's date and the running time of the program, as one seam: tests fix
// them, the program reads the system's clocks.
#include <QDate>
#include <QtGlobal>

namespace Clock {
QDate today();
void setToday(const QDate& fixed);  // tests only
void useSystemClock();              // both the date and the running time

// Milliseconds on a clock that only goes forward and keeps counting while
// the machine is busy or asleep: what a countdown measures time by, so that
// neither a late timer nor a suspended machine gives anyone extra time.
qint64 monotonicMs();
// Tests: the running time stands still at `fixed` until they move it on.
void setMonotonicMs(qint64 fixed);
void advanceMonotonicMs(qint64 milliseconds);
}  // namespace Clock
