/*
 * Gives today's date and a millisecond running time from the system, unless a test has fixed them
 * in these globals. An invalid date or an empty optional means not fixed.
 */
#include "platform/db/Clock.h"

#include <time.h>
#include <chrono>
#include <optional>

namespace {
QDate g_fixedToday;
std::optional<qint64> g_fixedMonotonicMs;

qint64 systemMonotonicMs()
{
#ifdef CLOCK_BOOTTIME
    // The steady clock stops while the machine is suspended; this one does not.
    timespec now{};
    // Seconds and nanoseconds combined into milliseconds; if the call fails, the steady clock is
    // used.
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#endif
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

QDate Clock::today() { return g_fixedToday.isValid() ? g_fixedToday : QDate::currentDate(); }
void Clock::setToday(const QDate& fixed) { g_fixedToday = fixed; }

void Clock::useSystemClock()
{
    g_fixedToday = QDate();
    g_fixedMonotonicMs.reset();
}

qint64 Clock::monotonicMs() { return g_fixedMonotonicMs ? *g_fixedMonotonicMs : systemMonotonicMs(); }
void Clock::setMonotonicMs(qint64 fixed) { g_fixedMonotonicMs = fixed; }
// Moves a fixed time on: 1000 advanced by 250 gives 1250. Without a fixed time, it freezes the
// clock at the system value plus the step.
void Clock::advanceMonotonicMs(qint64 milliseconds) { g_fixedMonotonicMs = monotonicMs() + milliseconds; }
