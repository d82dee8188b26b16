// corvane-admin: maintains an existing installation of the Corvane Knowledge
// System: backup, restore and check.
#include "install/InstallError.h"
#include "maintain/InstallationBackup.h"
#include "maintain/InstallationCheck.h"
#include "maintain/InstallationRestore.h"
#include "maintain/MaintainedInstallation.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Shows how far a long piece of work has come, a line each tenth, when the
// work is large enough to wait for.
ByteProgress progressTo(QTextStream& err, const QString& what)
{
    return [&err, what, shown = -1](qint64 done, qint64 total) mutable {
        if (total < (64 << 20)) return;
        const int tenth = int(done * 10 / total);
        if (tenth == shown) return;
        shown = tenth;
        err << what << ": " << tenth * 10 << " %\n";
        err.flush();
    };
}

}  // namespace

int main(int argc, char** argv)
{
    // Backups hold personal data: nothing new is readable by others.
    ::umask(027);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("corvane-admin");
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Maintains an installation of the Corvane Knowledge System.\n\n"
        "Commands:\n"
        "  backup FILE    Write the database, the settings and the archive of issued documents to FILE, while "
        "the programs keep working.\n"
        "  restore FILE   Put a backup back (every program closed); what it replaces is kept.\n"
        "  check          Check the database and the archive against the test rows. Exit status 0: all is well; "
        "1: the database is damaged or cannot be read; 3: the archive and the test rows differ.");
    parser.addHelpOption();
    const QCommandLineOption dataFolder("data-folder",
                                        "The installation's data folder (default: the one the location file in the "
                                        "working directory names).",
                                        "DIR");
    const QCommandLineOption otherInstallation(
        "other-installation", "restore: replace the installation with a backup of another one all the same.");
    const QCommandLineOption postgresql(
        "postgresql", "restore: put a server backup into this PostgreSQL database instead of the one it names.",
        "CONNINFO");
    parser.addOptions({dataFolder, otherInstallation, postgresql});
    parser.addPositionalArgument("command", "backup FILE, restore FILE or check");

    const auto usage = [&](const QString& problem) {
        err << problem << "\n\n" << parser.helpText();
        return 2;
    };
    if (!parser.parse(app.arguments())) return usage(parser.errorText());
    if (parser.isSet("help")) {
        out << parser.helpText();
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    const bool withFile = command == "backup" || command == "restore";
    if (command.isEmpty()) return usage("Give a command: backup FILE, restore FILE or check.");
    if (!withFile && command != "check") return usage("Unknown command: " + command);
    if (args.size() != (withFile ? 2 : 1))
        return usage(withFile ? QString("%1 needs one FILE.").arg(command) : QString("check takes no file."));
    if ((parser.isSet(otherInstallation) || parser.isSet(postgresql)) && command != "restore")
        return usage("--other-installation and --postgresql go with restore.");

    try {
        if (command == "backup") {
            const MaintainedInstallation installation = MaintainedInstallation::locate(parser.value(dataFolder));
            backupInstallation(installation, args.at(1), out, progressTo(err, "Writing the backup"));
        } else if (command == "restore") {
            RestoreOptions options;
            options.backupFile = args.at(1);
            options.dataFolder = parser.value(dataFolder);
            options.otherInstallation = parser.isSet(otherInstallation);
            if (parser.isSet(postgresql)) options.postgresql = parser.value(postgresql);
            restoreInstallation(options, out, progressTo(err, "Reading the backup"));
        } else {
            out.flush();
            const MaintainedInstallation installation = MaintainedInstallation::locate(parser.value(dataFolder));
            return checkInstallation(installation, out).exitStatus();
        }
    } catch (const std::exception& e) {
        out.flush();
        err << "corvane-admin: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
