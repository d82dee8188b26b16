/*
 * Removes tests older than the retention period after the user confirms. The period is read again
 * from the settings file on each run, and a missing or invalid value is reported and stops the
 * run. planRetention works out what would go; with nothing to remove, the user only sees that
 * plan. Otherwise the removal log is required, the plan is shown for confirmation of an
 * irreversible step, and removeOldTests runs under a progress dialog. Afterwards the tests table
 * returns to its first row, and the outcome is shown as information, or as an error when it
 * carries a failure.
 */
#include "admin/RemoveOldRecords.h"

#include "data/DataModule.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/DatabaseError.h"
#include "platform/report/Progress.h"
#include "platform/ui/Messages.h"
#include "privacy/RemovalLog.h"
#include "privacy/RetentionRemoval.h"

#include <QDateTime>
#include <algorithm>
#include <climits>

namespace {

// The retention period as the settings file has it now: another workstation
// (or corvane-admin) may have changed it since this program started.
std::optional<int> currentRetentionYears()
{
    const InstallationSettings settings = InstallationSettings::load(DataFolder);
    const std::optional<int> years = settings.retentionYears();
    if (!years)
        ui::Messages::error(InstallationSettings::retentionYearsRefusal(settings.retentionYearsText) +
                            ".\rNothing was removed. Set the period with \"corvane-admin retention YEARS\".");
    return years;
}

RemovalOutcome runWithProgress(const RetentionPlan& plan)
{
    report::Progress progress("Remove Old Records");
    // Counts wider than int are clamped for the progress dialog. For example, 3,000,000,000 tests
    // show as 2,147,483,647.
    progress.begin("Removed %1 of %2 old tests", int(std::min<qint64>(plan.tests, INT_MAX)));
    RemovalRun run;
    run.dataFolder = DataFolder;
    run.now = QDateTime(Clock::today(), QTime::currentTime());
    // The progress dialog's cancel exception becomes a false return, so it never passes back
    // through removeOldTests.
    run.progress = [&](qint64 done, qint64) {
        try {
            progress.step(int(std::min<qint64>(done, INT_MAX)));
            return true;
        } catch (const report::PrintCancelled&) {
            return false;
        }
    };
    RemovalOutcome outcome = removeOldTests(dmDriver->CalveringDatabase, plan, run);
    progress.end();
    return outcome;
}

}  // namespace

void RemoveOldRecords(QWidget*)
{
    const std::optional<int> years = currentRetentionYears();
    if (!years) return;
    db::Database& database = dmDriver->CalveringDatabase;
    const RetentionPlan plan = planRetention(database, *years, Clock::today());
    if (plan.nothingToRemove()) {
        ui::Messages::information(plan.describe().join('\r'));
        return;
    }
    // The removal log is required before the user is asked to confirm.
    RemovalLog::require(database);
    if (!ui::Messages::confirmIrreversible(plan.describe().join('\r') + "\r\rRemove them now? This cannot be undone."))
        return;
    const RemovalOutcome outcome = runWithProgress(plan);
    // The list shows what is there now.
    db::Table* tests = dmDriver->TestFile;
    // The table moves to its first row only when it is open and not mid-edit, so an unsaved edit
    // is left alone.
    if (tests->active() && !tests->isEditing()) tests->first();
    const QString said = outcome.describe().join('\r');
    if (outcome.failure.isEmpty())
        ui::Messages::information(said);
    else
        ui::Messages::error(said);
}
