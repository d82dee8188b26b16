#pragma once
// Whether an installation is sound: the database's own integrity check, its
// layout against this program's, and the archive of issued documents against
// the test rows.
#include <QStringList>

class QTextStream;
struct MaintainedInstallation;

struct CheckResult {
    QStringList damage;       // the database cannot be trusted as it is
    QStringList differences;  // the archive and the test rows disagree
    // The exit status of `corvane-admin check`.
    int exitStatus() const { return !damage.isEmpty() ? 1 : !differences.isEmpty() ? 3 : 0; }
};

CheckResult checkInstallation(const MaintainedInstallation& installation, QTextStream& out);
