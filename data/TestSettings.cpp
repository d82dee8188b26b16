/*
 * Copies one test type's figures from the configuration cursor into a TestSettings. It then
 * combines them with the in-course passes to give a paper plan and a refusal reason. plan and
 * refusal use only the copied values and never touch the cursor, so read must come first.
 */
#include "data/TestSettings.h"

#include "data/Categories.h"
#include "data/Fields.h"
#include "platform/db/Table.h"

#include <QScopeGuard>

TestSettings TestSettings::read(db::Table& config, const QString& testType)
{
    TestSettings s;
    const QChar type = PaperPlan::paperTypeOf(testType);
    config.open();
    // The guard closes the cursor on every exit from read, including a throw from a field lookup.
    const auto closeAfterReading = qScopeGuard([&] { config.close(); });
    const auto number = [&](const QString& field) { return config.fieldByName(field)->asInteger(); };
    // Slots 1..slotCount of the paper type are filled, each with its question count, pass mark and
    // time in minutes. configured is value-initialised, so any other slot stays zero.
    for (int n = 1; n <= Categories::slotCount(type); ++n)
        s.configured[n] = {number(Categories::configField(type, n, field::config::QS)),
                           number(Categories::configField(type, n, field::config::PASS)),
                           number(Categories::configField(type, n, field::config::TIME))};
    s.TimerOn = config.fieldByName(field::config::USE_TIMER)->asString() == "Y";
    s.ReminderOn = config.fieldByName(field::config::USE_REMIND)->asString() == "Y";
    s.ReminderMinutes = number(field::config::REM_MINS);
    s.SelectedTextColour = number(field::config::F_COLOUR);
    s.SelectedBackColour = number(field::config::B_COLOUR);
    s.PrintTarget = config.fieldByName(field::config::PRINT_TO)->asString();
    return s;
}

PaperPlan TestSettings::plan(const QString& testType, const SlotFlags& passedInCourse) const
{
    return PaperPlan::make(testType, configured, passedInCourse);
}

QString TestSettings::refusal(const QString& testType, const SlotFlags& passedInCourse) const
{
    return PaperRefusal::reason(plan(testType, passedInCourse), TimerOn);
}
