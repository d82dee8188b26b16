#pragma once
// The commands of corvane-admin that keep personal data no longer than
// needed and give an applicant their data: the retention period, the
// removal of old tests, one applicant's data to a folder, and what is held.
// Each writes what it did to `out` and returns the exit status.
#include <QDate>
#include <QString>
#include <optional>

class QTextStream;
struct MaintainedInstallation;
struct ApplicantQuery;

namespace PersonalDataCommands {

// `years` none: says the period; else sets it (1 to 999).
int retention(const MaintainedInstallation& installation, const std::optional<QString>& years, QTextStream& out);

struct RemovalChoice {
    bool dryRun = false;  // show the plan only
    bool yes = false;     // no question: go ahead
};
// 0: removed (or nothing to remove, or a dry run); 1: an error, or not
// confirmed; 3: removed, with archived documents left behind.
int removeOlderThan(const MaintainedInstallation& installation, const RemovalChoice& choice, QTextStream& in,
                    QTextStream& out, QTextStream& err);

// 0: written; 3: no data held; 1: an error.
int exportApplicant(const MaintainedInstallation& installation, const ApplicantQuery& query, const QString& folder,
                    QTextStream& out, QTextStream& err);

int dataHeld(const MaintainedInstallation& installation, QTextStream& out);

}  // namespace PersonalDataCommands
