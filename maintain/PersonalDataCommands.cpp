/*
 * Runs the personal-data commands of corvane-admin against a located installation. Each command
 * that needs the database builds one with the schema, connects through
 * MaintainedInstallation::connect, and turns DatabaseError into InstallError, so the caller
 * reports a single kind of error. The retention period is always read from the settings and
 * checked before any database work. Progress goes to `err`, while results and questions go to
 * `out`.
 */
#include "maintain/PersonalDataCommands.h"
#include "data/Schema.h"

#include "install/InstallError.h"
#include "maintain/MaintainedInstallation.h"
#include "platform/db/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "privacy/ApplicantExport.h"
#include "privacy/DataHeld.h"
#include "privacy/InWords.h"
#include "privacy/RemovalLog.h"
#include "privacy/RetentionRemoval.h"

#include <QDateTime>
#include <QDir>
#include <QTextStream>

namespace PersonalDataCommands {
namespace {

// The date comes from Clock::today while the time is the wall clock, so stamped times follow
// whatever date Clock gives.
QDateTime now() { return QDateTime(Clock::today(), QTime::currentTime()); }

void writeLines(QTextStream& out, const QStringList& lines)
{
    for (const QString& line : lines) out << line << "\n";
    // Flushing after each block makes the text visible before a prompt or a long step that
    // follows.
    out.flush();
}

// The period as the settings have it; InstallError when it is not valid.
int retentionYearsOf(const MaintainedInstallation& installation)
{
    // retentionYears is empty when the stored text is not a valid period; the refusal message
    // explains that text.
    const std::optional<int> years = installation.settings.retentionYears();
    if (!years)
        throw InstallError(InstallationSettings::retentionYearsRefusal(installation.settings.retentionYearsText) +
                           " (in " + QDir(installation.dataFolder).filePath(InstallationSettings::fileName()) +
                           "). Nothing was removed; set it with: corvane-admin retention YEARS");
    return *years;
}

bool confirmed(QTextStream& in, QTextStream& out)
{
    out << "Remove them? This cannot be undone. Type yes to go ahead: ";
    out.flush();
    // Only "yes" is accepted, in any letter case and with surrounding spaces ignored. Any other
    // answer, including an empty line at the end of input, counts as a refusal.
    return in.readLine().trimmed().compare("yes", Qt::CaseInsensitive) == 0;
}

// A line at every tenth of the work.
std::function<bool(qint64, qint64)> progressTo(QTextStream& err)
{
    // shown starts at -1, so the first call always prints. For example, with total 250: done 30
    // gives 30*10/250 = 1 and prints; done 49 is still 1 and stays silent; done 50 gives 2 and
    // prints again. A total of 0 counts as 10, and done above total is capped at 10.
    return [&err, shown = -1](qint64 done, qint64 total) mutable {
        const int tenth = total > 0 ? int(std::min<qint64>(done * 10 / total, 10)) : 10;
        if (tenth != shown) {
            shown = tenth;
            err << "Removed " << done << " of " << total << " tests\n";
            err.flush();
        }
        return true;
    };
}

}  // namespace

int retention(const MaintainedInstallation& installation, const std::optional<QString>& years, QTextStream& out)
{
    const QString file = QDir(installation.dataFolder).filePath(InstallationSettings::fileName());
    if (!years) {
        const std::optional<int> current = installation.settings.retentionYears();
        if (!current)
            throw InstallError(InstallationSettings::retentionYearsRefusal(installation.settings.retentionYearsText) +
                               " (in " + file + ")");
        out << "Tests are kept " << *current << " years after their test date.\n";
        return 0;
    }
    // The new value is parsed before the settings file is looked for, so a bad value is refused
    // whatever the folder holds.
    const std::optional<int> wanted = InstallationSettings::parseRetentionYears(*years);
    if (!wanted) throw InstallError(InstallationSettings::retentionYearsRefusal(*years) + ". Nothing was changed.");
    // The period is only written into an existing settings file; one is never created here.
    if (!QFileInfo(file).isFile())
        throw InstallError(QString("%1 holds no installation settings (%2)").arg(installation.dataFolder, file));
    InstallationSettings::saveRetentionYears(installation.dataFolder, *wanted);
    out << "Tests are now kept " << *wanted << " years after their test date (" << file << ").\n";
    return 0;
}

int removeOlderThan(const MaintainedInstallation& installation, const RemovalChoice& choice, QTextStream& in,
                    QTextStream& out, QTextStream& err)
{
    // An invalid period stops the command before the database is even connected.
    const int years = retentionYearsOf(installation);
    db::Database database("corvane-admin", corvaneSchema());
    // connect already throws InstallError, so it stays outside the try.
    installation.connect(database);
    try {
        const RetentionPlan plan = planRetention(database, years, Clock::today());
        // The plan is written in every case, so a dry run shows exactly what a real run would
        // remove.
        writeLines(out, plan.describe());
        if (choice.dryRun) {
            out << "Nothing was removed (--dry-run).\n";
            return 0;
        }
        // With nothing to remove, no question is asked and the status is 0.
        if (plan.nothingToRemove()) return 0;
        // This runs before the confirmation question, so it happens before anyone is asked to go
        // ahead.
        RemovalLog::require(database);
        if (!choice.yes && !confirmed(in, out)) {
            out << "Nothing was removed.\n";
            return 1;
        }
        RemovalRun run;
        run.dataFolder = installation.dataFolder;
        run.now = now();
        run.progress = progressTo(err);
        const RemovalOutcome outcome = removeOldTests(database, plan, run);
        writeLines(out, outcome.describe());
        // A failure gives status 1 even if some documents were also left behind; status 3 is
        // reported only for a run without failure.
        if (!outcome.failure.isEmpty()) return 1;
        return outcome.leftBehind.isEmpty() ? 0 : 3;
    } catch (const db::DatabaseError& e) {
        throw InstallError(e.message());
    }
}

int exportApplicant(const MaintainedInstallation& installation, const ApplicantQuery& query, const QString& folder,
                    QTextStream& out, QTextStream& err)
{
    // A query that cannot be answered is refused before the database is opened.
    if (const QString problem = query.problem(); !problem.isEmpty()) throw InstallError(problem);
    db::Database database("corvane-admin", corvaneSchema());
    installation.connect(database);
    try {
        const ApplicantData data = gatherApplicantData(database, installation.dataFolder, query);
        if (data.noDataHeld()) {
            out << noDataHeldMessage(query) << " Nothing was written.\n";
            // Status 3 tells the caller that nothing was written because nothing is held, which is
            // not an error.
            return 3;
        }
        const ExportedFolder written = exportApplicantData(data, folder, installation.settings.councilName, now(),
                                                           [&](int step, const QString& what) {
                                                               err << what << " (" << step << " of 3)\n";
                                                               err.flush();
                                                               return true;
                                                           });
        out << "Wrote the data held about " << query.inWords() << " to " << QDir::toNativeSeparators(written.path)
            << ": " << counted(written.tests, "test", "tests") << ", " << counted(written.answers, "answer", "answers")
            << ", " << counted(written.documents, "archived document", "archived documents") << ".\n";
        return 0;
    } catch (const ExportError& e) {
        throw InstallError(QString("The applicant's data was not written: %1. Nothing was left in %2.")
                               .arg(QString::fromUtf8(e.what()), QDir::toNativeSeparators(folder)));
    } catch (const db::DatabaseError& e) {
        throw InstallError(e.message());
    }
}

int dataHeld(const MaintainedInstallation& installation, QTextStream& out)
{
    db::Database database("corvane-admin", corvaneSchema());
    installation.connect(database);
    try {
        DataHeld held = readDataHeld(database, installation.dataFolder);
        // The period goes in as the optional from the settings, so an invalid setting reaches
        // describe as empty rather than stopping the command.
        held.retentionYears = installation.settings.retentionYears();
        writeLines(out, held.describe());
        return 0;
    } catch (const db::DatabaseError& e) {
        throw InstallError(e.message());
    }
}

}  // namespace PersonalDataCommands
