#pragma once
// What the configuration row says about a test of one type: the figures of
// its slots, the timer, the reminder, the colours of the selected answer and
// where its certificate goes. Read once when a test is registered and again
// when it starts, so that both see the values stored last.
#include "data/PaperPlan.h"

#include <QString>

namespace db {
class Table;
}

struct TestSettings {
    PaperPlan::SlotConfigurations configured{};  // SU_n_... for "S", K_n_... otherwise
    bool TimerOn = false;                        // USE_TIMER is "Y"
    bool ReminderOn = false;                     // USE_REMIND is "Y"
    int ReminderMinutes = 0;                     // REM_MINS
    int SelectedTextColour = 0;                  // F_COLOUR, a ColourTable position (not checked here)
    int SelectedBackColour = 0;                  // B_COLOUR, likewise
    QString PrintTarget;                         // PRINT_TO

    // Opens the configuration cursor, reads its row and closes it again.
    static TestSettings read(db::Table& knowledgeConfigFile, const QString& testType);

    // The paper a test of this type would have with these flags.
    PaperPlan plan(const QString& testType, const SlotFlags& passedInCourse) const;
    // Why that paper cannot be taken; empty when it can.
    QString refusal(const QString& testType, const SlotFlags& passedInCourse) const;
};
