// corvane-admin: maintains an existing installation of the Corvane Knowledge
// System: backup, restore and check; the retention of personal data, and an
// applicant's data on request.
#include "data/ProgramVersion.h"
#include "install/InstallError.h"
#include "maintain/InstallationBackup.h"
#include "maintain/InstallationCheck.h"
#include "maintain/InstallationRestore.h"
#include "maintain/MaintainedInstallation.h"
#include "maintain/PersonalDataCommands.h"
#include "privacy/ApplicantData.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Shows how far a long piece of work has come, a line each tenth, when the
// work is large enough to wait for.
ByteProgress progressTo(QTextStream& err, const QString& what)
{
    // Called with bytes done and bytes in total. `shown` is the last tenth printed and starts at
    // -1, so the first call with a large total prints "0 %". err is held by reference, so the
    // callable must not outlive that stream.
    return [&err, what, shown = -1](qint64 done, qint64 total) mutable {
        // Below 64 MiB nothing is printed at all.
        if (total < (64 << 20)) return;
        // 150 MiB of 200 MiB give 7, printed as "70 %"; each tenth is printed once however many
        // calls fall within it.
        const int tenth = int(done * 10 / total);
        if (tenth == shown) return;
        shown = tenth;
        err << what << ": " << tenth * 10 << " %\n";
        // Flushed each time so the line shows while the work goes on.
        err.flush();
    };
}

// Each command and the arguments it takes after its name.
struct Command {
    const char* name;
    // The range of positional arguments after the command name; retention takes 0 or 1, check
    // none.
    int leastArguments;
    int mostArguments;
    // Shown after "Use it as:" when the argument count is out of range.
    const char* usage;
};
const Command Commands[] = {{"backup", 1, 1, "backup FILE"},
                            {"restore", 1, 1, "restore FILE"},
                            {"check", 0, 0, "check"},
                            {"retention", 0, 1, "retention [YEARS]"},
                            {"remove-older-than", 0, 0, "remove-older-than [--dry-run] [--yes]"},
                            {"export-applicant", 1, 1,
                             "export-applicant FOLDER (--dvla NUMBER | --surname S --forename F --date-of-birth "
                             "YYYY-MM-DD)"},
                            {"data-held", 0, 0, "data-held"}};

// Exact, case-sensitive match; nullptr for an unknown command.
const Command* commandNamed(const QString& name)
{
    for (const Command& c : Commands)
        if (name == c.name) return &c;
    return nullptr;
}

// A negative number would be taken for an option: it is kept as an argument,
// so that "retention -1" is refused for what it is.
QStringList keepNegativeNumbers(const QStringList& arguments, QStringList& numbers)
{
    // Only a dash followed by digits alone matches; "-5x" or "--yes" stay for the parser.
    static const QRegularExpression negative("^-[0-9]+$");
    QStringList rest;
    // Matching arguments move to `numbers` in order; all the rest, the program name included, go
    // to the parser.
    for (const QString& a : arguments) (negative.match(a).hasMatch() ? numbers : rest) << a;
    return rest;
}

}  // namespace

int main(int argc, char** argv)
{
    // Backups and applicants' data hold personal data: nothing new is readable by others.
    ::umask(027);
    // An applicant's data is written as a PDF, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes after the platform variable is set, since Qt chooses the platform when this object is
    // created.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("corvane-admin");
    QCoreApplication::setApplicationVersion(programVersion());
    // Results go to stdout; progress, errors and usage text go to stderr.
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Passed only to remove-older-than, which asks for confirmation.
    QTextStream in(stdin);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Maintains an installation of the Corvane Knowledge System.\n\n"
        "Commands:\n"
        "  backup FILE    Write the database, the settings and the archive of issued documents to FILE, while "
        "the programs keep working.\n"
        "  restore FILE   Put a backup back (every program closed); what it replaces is kept.\n"
        "  check          Check the database and the archive against the test rows. Exit status 0: all is well; "
        "1: the database is damaged or cannot be read; 3: the archive and the test rows differ.\n"
        "  retention [YEARS]  Say, or set, how many years a test is kept after its test date (1 to 999).\n"
        "  remove-older-than  Show the tests older than that, in counts per year, and remove them with their answers "
        "and archived documents once confirmed (--yes: without the question; --dry-run: only show). Exit status 3: "
        "removed, but archived documents were left behind (deleted at the next removal).\n"
        "  export-applicant FOLDER  Write everything held about one applicant (--dvla, or --surname, --forename and "
        "--date-of-birth) to a new folder in FOLDER: a PDF of every test and its answers, CSV files, the archived "
        "documents. Exit status 3: no data held.\n"
        "  data-held      Counts of what is held: tests by year, the oldest test, the archive, every removal.");
    parser.addHelpOption();
    parser.addVersionOption();
    // When unset, parser.value gives an empty string and MaintainedInstallation::locate decides
    // the folder.
    const QCommandLineOption dataFolder("data-folder",
                                        "The installation's data folder (default: the one the location file in the "
                                        "working directory names).",
                                        "DIR");
    const QCommandLineOption otherInstallation(
        "other-installation", "restore: replace the installation with a backup of another one all the same.");
    const QCommandLineOption postgresql(
        "postgresql", "restore: put a server backup into this PostgreSQL database instead of the one it names.",
        "CONNINFO");
    const QCommandLineOption dryRun("dry-run", "remove-older-than: only show what would be removed.");
    const QCommandLineOption yes("yes", "remove-older-than: remove without asking.");
    const QCommandLineOption dvla("dvla", "export-applicant: the applicant's DVLA number.", "NUMBER");
    const QCommandLineOption surname("surname", "export-applicant: the applicant's surname.", "S");
    const QCommandLineOption forename("forename", "export-applicant: the applicant's forename.", "F");
    const QCommandLineOption dateOfBirth("date-of-birth", "export-applicant: the applicant's date of birth.",
                                         "YYYY-MM-DD");
    parser.addOptions({dataFolder, otherInstallation, postgresql, dryRun, yes, dvla, surname, forename, dateOfBirth});
    parser.addPositionalArgument("command",
                                 "backup FILE, restore FILE, check, retention [YEARS], remove-older-than, "
                                 "export-applicant FOLDER or data-held");

    // Prints the problem and the whole help text to stderr and gives 2, the exit status for every
    // misuse of the command line.
    const auto usage = [&](const QString& problem) {
        err << problem << "\n\n" << parser.helpText();
        return 2;
    };
    QStringList negativeNumbers;
    // An unknown option fails here; negative numbers were taken out first so they cannot be
    // mistaken for one.
    if (!parser.parse(keepNegativeNumbers(app.arguments(), negativeNumbers))) return usage(parser.errorText());
    // Help and version are handled by hand with exit status 0, since parse() only records them.
    if (parser.isSet("help")) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet("version")) {
        out << "corvane-admin " << programVersion() << "\n";
        return 0;
    }
    // Negative numbers go after the positionals, so "retention -1" becomes {"retention", "-1"} and
    // reaches the command, which refuses it.
    const QStringList args = parser.positionalArguments() + negativeNumbers;
    const QString command = args.value(0);
    if (command.isEmpty()) return usage("Give a command.");
    const Command* known = commandNamed(command);
    if (!known) return usage("Unknown command: " + command);
    // "backup" with no file has 0 arguments, below its least of 1.
    if (args.size() - 1 < known->leastArguments || args.size() - 1 > known->mostArguments)
        return usage(QString("Use it as: corvane-admin %1").arg(known->usage));
    // An option given with a command it does not belong to is refused rather than ignored.
    if ((parser.isSet(otherInstallation) || parser.isSet(postgresql)) && command != "restore")
        return usage("--other-installation and --postgresql go with restore.");
    if ((parser.isSet(dryRun) || parser.isSet(yes)) && command != "remove-older-than")
        return usage("--dry-run and --yes go with remove-older-than.");
    const bool applicantGiven =
        parser.isSet(dvla) || parser.isSet(surname) || parser.isSet(forename) || parser.isSet(dateOfBirth);
    if (applicantGiven && command != "export-applicant")
        return usage("--dvla, --surname, --forename and --date-of-birth go with export-applicant.");
    // The two ways of naming the applicant exclude each other; whether the name, forename and date
    // are all given is left to exportApplicant.
    if (command == "export-applicant" && parser.isSet(dvla) &&
        (parser.isSet(surname) || parser.isSet(forename) || parser.isSet(dateOfBirth)))
        return usage("Give the applicant's --dvla number, or --surname, --forename and --date-of-birth, not both.");
    // Filled whatever the command; options not given leave empty strings.
    ApplicantQuery applicant;
    applicant.dvlaNo = parser.value(dvla);
    applicant.surname = parser.value(surname);
    applicant.forename = parser.value(forename);
    if (parser.isSet(dateOfBirth)) {
        // Only YYYY-MM-DD is accepted; "2001-02-30" is invalid and gives status 2.
        applicant.dateOfBirth = QDate::fromString(parser.value(dateOfBirth), Qt::ISODate);
        if (!applicant.dateOfBirth.isValid())
            return usage(
                QString("The date of birth \"%1\" is not a date written YYYY-MM-DD.").arg(parser.value(dateOfBirth)));
    }

    try {
        if (command == "backup") {
            // backup and restore reach the final return 0; the other commands return their own
            // exit status.
            const MaintainedInstallation installation = MaintainedInstallation::locate(parser.value(dataFolder));
            backupInstallation(installation, args.at(1), out, progressTo(err, "Writing the backup"));
        } else if (command == "restore") {
            RestoreOptions options;
            options.backupFile = args.at(1);
            options.dataFolder = parser.value(dataFolder);
            options.otherInstallation = parser.isSet(otherInstallation);
            // postgresql stays unset without the option, rather than holding an empty string.
            if (parser.isSet(postgresql)) options.postgresql = parser.value(postgresql);
            restoreInstallation(options, out, progressTo(err, "Reading the backup"));
        } else {
            out.flush();
            const MaintainedInstallation installation = MaintainedInstallation::locate(parser.value(dataFolder));
            // 0, 1 or 3 as the help text lists them.
            if (command == "check") return checkInstallation(installation, out).exitStatus();
            if (command == "retention")
                return PersonalDataCommands::retention(installation,
                                                       args.size() > 1 ? std::optional<QString>(args.at(1))
                                                                       : std::nullopt,
                                                       out);
            if (command == "remove-older-than")
                return PersonalDataCommands::removeOlderThan(installation, {parser.isSet(dryRun), parser.isSet(yes)},
                                                             in, out, err);
            if (command == "export-applicant")
                return PersonalDataCommands::exportApplicant(installation, applicant, args.at(1), out, err);
            // Only data-held is left, since the name was matched against the table.
            return PersonalDataCommands::dataHeld(installation, out);
        }
    } catch (const std::exception& e) {
        // Flushed first so everything already printed comes before the error line.
        out.flush();
        err << "corvane-admin: " << QString::fromUtf8(e.what()) << "\n";
        // Any exception ends the program with status 1.
        return 1;
    }
    return 0;
}
