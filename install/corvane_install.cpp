// corvane-install: creates a new installation of the Corvane Knowledge System.
#include "data/ProgramVersion.h"
#include "install/DesktopEntry.h"
#include "install/Installer.h"

#include <sys/stat.h>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// A password given as "-" is read from standard input, one line each, in the
// order of the options on the command line, so it need not stand in a
// command line that other users of the machine can list.
bool readPasswordsFromInput(const QCommandLineParser& parser, const QList<QCommandLineOption>& passwordOptions,
                            QList<std::optional<QString>*> targets, QTextStream& err)
{
    // A line is read only for a password option whose value is -; with none, standard input is
    // never touched.
    QTextStream in(stdin);
    QStringList done;
    // optionNames() lists the options found in the order they stand on the command line, and that
    // order decides which line goes to which password.
    for (const QString& name : parser.optionNames()) {
        for (int i = 0; i < passwordOptions.size(); ++i) {
            const QCommandLineOption& option = passwordOptions.at(i);
            // parser.value gives an option's last value, so only a final - reads a line; done
            // keeps an option given more than once from reading a second line.
            if (!option.names().contains(name) || done.contains(name) || parser.value(option) != "-") continue;
            done << name;
            const QString line = in.readLine();
            // isNull, not isEmpty: an empty line is a value, the empty password; only the end of
            // input fails here.
            if (line.isNull()) {
                err << "corvane-install: standard input ended before the line of --" << name << "\n";
                return false;
            }
            *targets.at(i) = line;
        }
    }
    return true;
}

// The installation is complete by now: a menu entry that cannot be written
// is said as that, not as a failed installation.
void writeDesktopEntry(const DesktopEntry::Plan& entry, QTextStream& out)
{
    try {
        // Only InstallError is reworded; any other exception passes on to main unchanged.
        DesktopEntry::write(entry);
    } catch (const InstallError& e) {
        throw InstallError(QString("The installation is complete, but its menu entry was not written: %1. Start the "
                                   "program from %2.")
                               .arg(QString::fromUtf8(e.what()), entry.workingDir));
    }
    out << "Wrote the menu entry " << entry.file << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // The data files hold personal data: nothing new is readable by others.
    ::umask(027);
    // Pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // With the mask set above, a file made as 0666 becomes 0640 and a folder made as 0777 becomes
    // 0750. The offscreen default lets this QGuiApplication, which fonts and QPainter need, start
    // without a display; a platform already set is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("corvane-install");
    QCoreApplication::setApplicationVersion(programVersion());
    QTextStream out(stdout);
    QTextStream err(stderr);

    // parse is used rather than process so that errors, help and version are handled here with
    // this program's exit codes: 2 for a wrong command line, 1 for a failed run, 0 otherwise.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Creates a new installation of the Corvane Knowledge System. A password given as - "
        "is read from standard input, one line for each, in the order of the options.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataFolder("data-folder", "Folder of the database (created if needed).", "DIR");
    const QCommandLineOption workingDir("working-dir",
                                        "Working directory of the program (location file, demo picture).", "DIR");
    const QCommandLineOption access("access-password", "Access password of the administration.", "P");
    const QCommandLineOption fourth("fourth-test-password", "Password that allows a fourth knowledge test.", "P");
    const QCommandLineOption suit("suitability-password",
                                  "Password that allows a knowledge test without a suitability pass.", "P");
    const QCommandLineOption master("master-password", "Master password of the change-password forms.", "P");
    const QCommandLineOption allowEmpty("allow-empty-password", "Accept an empty password.");
    const QCommandLineOption force("force", "Replace an existing database; the old one is kept as a dated backup.");
    const QCommandLineOption replaceSettings("replace-settings",
                                             "Replace existing installation settings with the defaults.");
    const QCommandLineOption sample("sample-bank", "Load the sample question bank.");
    const QCommandLineOption retentionYears(
        "retention-years",
        "Keep each test N years after its test date (default 6; a whole number from 1 to 999); corvane-admin "
        "remove-older-than then removes older ones. With existing settings it changes only this.",
        "N");
    const QCommandLineOption postgresql(
        "postgresql",
        "Make the database on a PostgreSQL server instead of a file: CONNINFO is a libpq connection string "
        "(\"host=db.council.local dbname=corvane user=clerk\") of an empty UTF8 database. It must not hold a "
        "password: libpq's password file (~/.pgpass) or service file provides it.",
        "CONNINFO");
    const QCommandLineOption copyToPostgresql(
        "copy-to-postgresql",
        "Move the installation in the data folder to a PostgreSQL server: every row of its database file is "
        "copied in one transaction into the empty UTF8 database CONNINFO names (no password, as for "
        "--postgresql), the number of rows of every table is compared, and the installation then uses the "
        "server. The file is left untouched.",
        "CONNINFO");
    const QCommandLineOption clerkRole(
        "clerk-role",
        "With --postgresql or --copy-to-postgresql: the role (made beforehand, NOLOGIN, granted to each clerk's "
        "login) that gets only what the program needs on the tables: SELECT, INSERT, UPDATE and DELETE, USAGE on "
        "their sequences, CONNECT and TEMP. The installer's login owns the tables.",
        "ROLE");
    const QCommandLineOption programConnection(
        "program-connection",
        "With --postgresql or --copy-to-postgresql: the connection string the workstations use (a clerk's login, "
        "or none, so that each clerk logs in as himself); recorded in the settings. Default: the installer's own.",
        "CONNINFO");
    const QCommandLineOption join("join",
                                  "Add this workstation to the installation in DIR (a file or a server installation): "
                                  "writes the location file, the demo picture and the menu entry into the working "
                                  "directory and changes nothing in DIR.",
                                  "DIR");
    const QCommandLineOption desktopEntry("desktop-entry",
                                          "Write the menu entry of the installation to FILE (default: a "
                                          "file named after the data folder in $XDG_DATA_HOME/applications, else "
                                          "~/.local/share/applications).",
                                          "FILE");
    const QCommandLineOption noDesktopEntry("no-desktop-entry", "Write no menu entry.");
    // Every option must be added before parse; a name not added here is refused as unknown.
    parser.addOptions({dataFolder, workingDir, access, fourth, suit, master, allowEmpty, force, replaceSettings, sample,
                       retentionYears, postgresql, copyToPostgresql, clerkRole, programConnection, join, desktopEntry,
                       noDesktopEntry});

    // Each misuse writes the problem and then the whole help text to standard error, and main
    // returns 2.
    const auto usage = [&](const QString& problem) {
        err << problem << "\n\n" << parser.helpText();
        return 2;
    };
    if (!parser.parse(app.arguments())) return usage(parser.errorText());
    if (parser.isSet("help")) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet("version")) {
        out << "corvane-install " << programVersion() << "\n";
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage("Unexpected argument: " + parser.positionalArguments().join(' '));
    if (parser.isSet(join) && parser.isSet(dataFolder)) return usage("Give --join DIR or --data-folder DIR, not both.");
    if ((!parser.isSet(dataFolder) && !parser.isSet(join)) || !parser.isSet(workingDir))
        return usage("Both --data-folder (or --join) and --working-dir must be given.");
    if (parser.isSet(desktopEntry) && parser.isSet(noDesktopEntry))
        return usage("Give --desktop-entry or --no-desktop-entry, not both.");

    InstallOptions options;
    options.join = parser.isSet(join);
    // With --join its DIR is used as the data folder; the checks above make sure exactly one of
    // the two was given.
    options.dataFolder = parser.value(options.join ? join : dataFolder);
    options.workingDir = parser.value(workingDir);
    // Each password is stored as given, - included; readPasswordsFromInput then replaces each -
    // with a line of standard input.
    if (parser.isSet(access)) options.accessPassword = parser.value(access);
    if (parser.isSet(fourth)) options.fourthTestPassword = parser.value(fourth);
    if (parser.isSet(suit)) options.suitabilityPassword = parser.value(suit);
    if (parser.isSet(master)) options.masterPassword = parser.value(master);
    if (!readPasswordsFromInput(parser, {access, fourth, suit, master},
                                {&options.accessPassword, &options.fourthTestPassword, &options.suitabilityPassword,
                                 &options.masterPassword},
                                err))
        return 1;
    options.allowEmptyPassword = parser.isSet(allowEmpty);
    options.force = parser.isSet(force);
    options.replaceSettings = parser.isSet(replaceSettings);
    options.sampleBank = parser.isSet(sample);
    // Kept as the text given; it is not checked here.
    if (parser.isSet(retentionYears)) options.retentionYears = parser.value(retentionYears);
    if (parser.isSet(postgresql)) options.postgresql = parser.value(postgresql);
    if (parser.isSet(copyToPostgresql)) options.copyToPostgresql = parser.value(copyToPostgresql);
    if (parser.isSet(clerkRole)) options.clerkRole = parser.value(clerkRole);
    if (parser.isSet(programConnection)) options.programConnection = parser.value(programConnection);
    // --join also lets these two options through.
    if ((options.clerkRole || options.programConnection) && !options.postgresql && !options.copyToPostgresql &&
        !options.join)
        return usage("--clerk-role and --program-connection go with --postgresql or --copy-to-postgresql.");
    try {
        std::optional<DesktopEntry::Plan> entry;
        // The menu entry is planned before installing, so a plan that throws stops the run before
        // RunInstall makes anything; the entry is written only after RunInstall returns.
        if (!parser.isSet(noDesktopEntry))
            entry = DesktopEntry::plan(options.dataFolder, options.workingDir, QCoreApplication::applicationDirPath(),
                                       parser.value(desktopEntry));
        RunInstall(options, out);
        if (entry) writeDesktopEntry(*entry, out);
    } catch (const std::exception& e) {
        // Flushing the progress first puts it on the terminal before the error message.
        out.flush();
        err << "corvane-install: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
