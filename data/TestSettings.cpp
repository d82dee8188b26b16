#include "data/TestSettings.h"

#include "data/Categories.h"
#include "platform/db/Table.h"

#include <QScopeGuard>

TestSettings TestSettings::read(db::Table& config, const QString& testType)
{
    TestSettings s;
    const QChar type = PaperPlan::paperTypeOf(testType);
    config.open();
    const auto closeAfterReading = qScopeGuard([&] { config.close(); });
    const auto number = [&](const QString& field) { return config.fieldByName(field)->asInteger(); };
    for (int n = 1; n <= Categories::slotCount(type); ++n)
        s.configured[n] = {number(Categories::configField(type, n, "QS")),
                           number(Categories::configField(type, n, "PASS")),
                           number(Categories::configField(type, n, "TIME"))};
    s.TimerOn = config.fieldByName("USE_TIMER")->asString() == "Y";
    s.ReminderOn = config.fieldByName("USE_REMIND")->asString() == "Y";
    s.ReminderMinutes = number("REM_MINS");
    s.SelectedTextColour = number("F_COLOUR");
    s.SelectedBackColour = number("B_COLOUR");
    s.PrintTarget = config.fieldByName("PRINT_TO")->asString();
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
