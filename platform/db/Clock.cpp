#include "platform/db/Clock.h"

namespace {
QDate g_fixedToday;
}

QDate Clock::today() { return g_fixedToday.isValid() ? g_fixedToday : QDate::currentDate(); }
void Clock::setToday(const QDate& fixed) { g_fixedToday = fixed; }
void Clock::useSystemClock() { g_fixedToday = QDate(); }
