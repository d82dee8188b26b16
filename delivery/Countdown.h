#pragma once
// The time left for a test. Ticks of a one-second timer ask for the time, but
// the time itself is measured on the monotonic clock (Clock.h): a tick that
// comes late, or a machine that was busy or asleep, never gives extra time;
// the display then skips the seconds that went by. No widget in it.
#include <QtGlobal>

class Countdown {
public:
    // Starts the count from the clock's present reading. The reminder is
    // reached when the time left first reaches or passes reminderMinutes:00
    // from above; one at or above the starting minutes is never reached.
    void start(int minutes, bool reminderOn, int reminderMinutes);
    // The same in seconds: extra time keeps the reminder at its share of the
    // time, which need not fall on a whole minute.
    void startSeconds(int totalSeconds, bool reminderOn, int reminderSeconds);

    struct Step {
        bool changed = false;          // the time shown has moved on since the last step
        bool reachesReminder = false;  // this step reached or passed the reminder time
        bool timeUp = false;           // this step reached 0:00
    };
    Step tick();

    int MinutesLeft() const { return m_shownSeconds / 60; }
    int SecondsLeft() const { return m_shownSeconds % 60; }

private:
    qint64 m_startMs = 0;
    int m_totalSeconds = 0;
    int m_shownSeconds = 0;
    int m_reminderSeconds = -1;  // never reached when negative
};
