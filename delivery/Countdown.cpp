#include "delivery/Countdown.h"

#include "platform/db/Clock.h"

#include <algorithm>

namespace {
// A second counts once this much of it is left to run: a timer tick that
// comes a hair early still moves the display on by one.
constexpr qint64 EarlyTickMs = 100;
}  // namespace

void Countdown::start(int minutes, bool reminderOn, int reminderMinutes)
{
    startSeconds(std::max(0, minutes) * 60, reminderOn, reminderMinutes >= 0 ? reminderMinutes * 60 : -1);
}

void Countdown::startSeconds(int totalSeconds, bool reminderOn, int reminderSeconds)
{
    m_startMs = Clock::monotonicMs();
    m_totalSeconds = std::max(0, totalSeconds);
    m_shownSeconds = m_totalSeconds;
    m_reminderSeconds = reminderOn && reminderSeconds >= 0 ? reminderSeconds : -1;
}

Countdown::Step Countdown::tick()
{
    Step step;
    const qint64 elapsedSeconds = std::max<qint64>(0, (Clock::monotonicMs() - m_startMs + EarlyTickMs) / 1000);
    const int left = int(std::max<qint64>(0, m_totalSeconds - elapsedSeconds));
    if (left >= m_shownSeconds) return step;  // nothing new to show
    const int before = m_shownSeconds;
    m_shownSeconds = left;
    step.changed = true;
    step.reachesReminder = before > m_reminderSeconds && left <= m_reminderSeconds;
    step.timeUp = left == 0;
    return step;
}
