#include "install/Installer.h"

#include "data/Categories.h"
#include "data/Fields.h"
#include "data/InstallationFiles.h"
#include "data/InstallationSettings.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "install/DatabaseSwap.h"
#include "install/InstallConnection.h"
#include "install/InstallPictures.h"
#include "install/SampleBank.h"
#include "install/ServerCopy.h"
#include "install/ServerInstall.h"
#include "platform/db/DataFolderLock.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/NetworkFolder.h"
#include "platform/db/ServerAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTextStream>
#include <functional>

namespace {

QString makePassword()
{
    const QString letters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString p;
    for (int i = 0; i < 8; ++i) p += letters.at(QRandomGenerator::system()->bounded(letters.size()));
    return p;
}

// A password must be typeable: the boxes take at most 10 characters and turn
// letters into capitals; a key of the keyboard gives printable ASCII.
QString checkedPassword(const QString& what, const QString& password, bool allowEmpty)
{
    if (password.isEmpty() && !allowEmpty)
        throw InstallError(QString("The %1 is empty; give one, or --allow-empty-password to allow that").arg(what));
    if (password.size() > 10) throw InstallError(QString("The %1 may have at most 10 characters").arg(what));
    for (QChar c : password)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            throw InstallError(QString("The %1 contains a character that cannot be typed in the password boxes; "
                                       "use capitals, digits, blanks and punctuation")
                                   .arg(what));
    if (password != password.toUpper())
        throw InstallError(QString("The %1 contains small letters, which can never be typed; use capitals").arg(what));
    return password;
}

// Said once, when the password is stored; never again.
QString madeUpLine(const QString& what, const QString& password)
{
    return QString("The %1 is %2 (write it down; it is not stored in the clear)").arg(what, password);
}

struct ChosenPasswords {
    QString access, fourth, suitability;
    std::optional<QString> master;  // none: the settings keep theirs, or new ones get one made up
    QStringList madeUp;             // what to tell the user
};

ChosenPasswords choosePasswords(const InstallOptions& options)
{
    ChosenPasswords chosen;
    auto choose = [&](const std::optional<QString>& given, const QString& what) {
        if (given) return checkedPassword(what, *given, options.allowEmptyPassword);
        const QString made = makePassword();
        chosen.madeUp << madeUpLine(what, made);
        return made;
    };
    chosen.access = choose(options.accessPassword, "access password");
    chosen.fourth = choose(options.fourthTestPassword, "fourth test password");
    chosen.suitability = choose(options.suitabilityPassword, "suitability override password");
    if (options.masterPassword)
        chosen.master = checkedPassword("master password", *options.masterPassword, options.allowEmptyPassword);
    return chosen;
}

// The tables, the mark and the first rows of a new database, on a connection
// inside its transaction.
void fillNewDatabase(InstallConnection& c, const db::Dialect& dialect, const ChosenPasswords& passwords)
{
    const QString failure = "Creating the database failed";
    c.createSchema(dialect, failure);

    QStringList cols, marks;
    QVariantList values;
    auto add = [&](const QString& col, const QVariant& v) {
        cols << col;
        marks << "?";
        values << v;
    };
    for (const auto& category : Categories::all()) {
        const DefaultSlot d = DefaultConfiguration(category.letter);
        add(Categories::configField(category.testType, category.slot, field::config::QS), d.questions);
        add(Categories::configField(category.testType, category.slot, field::config::PASS), d.passMark);
        add(Categories::configField(category.testType, category.slot, field::config::TIME), d.minutes);
    }
    add(field::config::P_WORD, Passwords::makeVerifier(passwords.access));
    add(field::config::P_WORD_4, Passwords::makeVerifier(passwords.fourth));
    add(field::config::P_WORD_SU, Passwords::makeVerifier(passwords.suitability));
    add(field::config::USE_TIMER, "Y");
    add(field::config::USE_REMIND, "Y");
    add(field::config::REM_MINS, 5);
    add(field::config::PRINT_TO, "S");
    add(field::config::F_COLOUR, 16);  // White text
    add(field::config::B_COLOUR, 10);  // on Navy Blue
    c.exec(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table::K_Config, cols.join(", "), marks.join(", ")), failure,
           values);
    c.exec(QString("INSERT INTO %1 (%2) VALUES (1)").arg(table::Control, field::control::NXT_UNIQUE), failure);
}

void createDatabase(const QString& path, const ChosenPasswords& passwords)
{
    InstallConnection c("corvane-install", path);
    const QString failure = "Creating the database failed";
    c.exec("BEGIN", failure);
    fillNewDatabase(c, db::Dialect::embedded(), passwords);
    c.exec("COMMIT", failure);
}

// WAL on a local disk, the rollback journal on a network drive, as the
// programs keep it.
void setJournal(const QString& path, const QString& dataFolder)
{
    const QString wanted = NetworkFolder::isOnNetwork(dataFolder) ? "delete" : "wal";
    InstallConnection c("corvane-install", path);
    QSqlQuery q = c.exec("PRAGMA journal_mode = " + wanted, "Setting the journal of the new database failed");
    if (!q.next() || q.value(0).toString().compare(wanted, Qt::CaseInsensitive) != 0)
        throw InstallError("The new database could not be set to the journal mode " + wanted);
}

std::optional<int> checkedRetentionYears(const InstallOptions& options)
{
    if (!options.retentionYears) return std::nullopt;
    const std::optional<int> years = InstallationSettings::parseRetentionYears(*options.retentionYears);
    if (!years)
        throw InstallError(InstallationSettings::retentionYearsRefusal(*options.retentionYears) +
                           ". Nothing was changed.");
    return years;
}

// An existing settings file holds the council's own texts: it is kept unless
// its replacement is asked for; a master password or retention period given
// changes only that. New settings without a master password get one made
// up, as the others are: a published one would let anyone who can open the
// administration reset the others.
void writeSettings(const QString& dataFolder, const std::optional<QString>& master,
                   const std::optional<int>& retentionYears, bool replace, QTextStream& out)
{
    const QString path = QDir(dataFolder).filePath(InstallationSettings::fileName());
    QString madeUp;
    if (QFile::exists(path) && !replace) {
        if (!master && !retentionYears) out << "Kept the installation settings " << path << "\n";
        if (master) {
            InstallationSettings::saveMasterPasswordVerifier(dataFolder, Passwords::makeVerifier(*master));
            out << "Changed the master password in " << path << "\n";
        }
        if (retentionYears) {
            InstallationSettings::saveRetentionYears(dataFolder, *retentionYears);
            out << "Changed the retention period in " << path << " to " << *retentionYears << " years\n";
        }
        if (!master && !retentionYears) return;
    } else {
        if (!master) madeUp = makePassword();
        InstallationSettings settings = InstallationSettings::defaults();
        settings.masterPasswordVerifier = Passwords::makeVerifier(master.value_or(madeUp));
        if (retentionYears) settings.retentionYearsText = QString::number(*retentionYears);
        settings.save(dataFolder);
        out << "Wrote the installation settings " << path << " (tests kept " << settings.retentionYearsText
            << " years)\n";
    }
    DatabaseSwap::restrictPermissions(path, DatabaseSwap::GroupReadable);
    if (!madeUp.isEmpty()) out << madeUpLine("master password", madeUp) << "\n";  // it is in the settings now
}

// The location file names the data folder on its first line: a name with a
// line break in it would be read as another folder.
void checkFolderName(const QString& dataFolder)
{
    if (dataFolder.contains('\n') || dataFolder.contains('\r'))
        throw InstallError(
            "The name of the data folder has a line break in it, which the location file cannot hold. Nothing was "
            "changed; choose a name without one.");
}

// A file where a folder (or a folder on its way) should be would stop the
// installation half-way, after the other folder was made.
void checkFolderCanBeMade(const QString& folder, const QString& what)
{
    QFileInfo closest(folder);
    while (!closest.exists() && !closest.isRoot()) closest = QFileInfo(closest.absolutePath());
    if (!closest.isDir())
        throw InstallError(QString("The %1 %2 cannot be made: %3 is a file, not a folder. Nothing was changed.")
                               .arg(what, folder, closest.absoluteFilePath()));
}

void writeLocationFile(const QString& path, const QString& dataFolder)
{
    QSaveFile file(path);
    const QByteArray line = QDir::toNativeSeparators(dataFolder).toLocal8Bit() + "\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        throw InstallError(QString("Cannot write %1: %2").arg(path, file.errorString()));
}

// Makes the data folder with a new database file in it, or replaces the
// file there with --force (keeping the old one as a dated backup).
void makeDataFolder(const QString& dataFolder, const InstallOptions& options)
{
    const bool newDataFolder = !QFileInfo::exists(dataFolder);
    if (!QDir().mkpath(dataFolder)) throw InstallError("Cannot create the data folder " + options.dataFolder);
    // Every program of the group makes its journal and lock beside the database.
    if (newDataFolder)
        DatabaseSwap::restrictPermissions(dataFolder,
                                          DatabaseSwap::SharedData | QFileDevice::ExeOwner | QFileDevice::ExeGroup);
}

// The data folder of a server installation is never made a file installation
// by mistake: every desk would then open an empty database. With --force it
// is, as any --force: the server's database stays as it is, and the settings
// that named it are kept beside the new ones.
void refuseOverServerInstallation(const QString& dataFolder, const InstallOptions& options, QTextStream& out)
{
    const QString server = InstallationSettings::load(dataFolder).databaseServer;
    if (server.isEmpty()) return;
    if (!options.force)
        throw InstallError(QString("The data folder %1 holds a server installation (the %2): a database file there "
                                   "would leave every workstation on an empty database. Nothing was changed. Use "
                                   "--force to make it a file installation all the same; the server's database is "
                                   "left as it is.")
                               .arg(dataFolder, db::ServerAddress::parse(server).description()));
    const QString settings = QDir(dataFolder).filePath(InstallationSettings::fileName());
    const QString kept = DatabaseSwap::keepCopy(settings);
    out << "The settings that named the server are kept as " << kept << "\n";
}

// The rest of the installation (settings, location file, pictures) runs at
// the end, while the database is still held.
void installFile(const QString& dataFolder, const QString& workingDir, const ChosenPasswords& passwords,
                 const InstallOptions& options, QTextStream& out, const std::function<void()>& rest)
{
    const QString dbPath = QDir(dataFolder).filePath(InstallationFiles::Database);
    makeDataFolder(dataFolder, options);
    // Held until the end: no program opens the database meanwhile.
    db::DataFolderLock lock(dbPath);
    if (!lock.tryInstall())
        throw InstallError(QString("The database %1 is in use by a running program of this system; close it on every "
                                   "workstation and try again. Nothing was changed.")
                               .arg(dbPath));
    const bool replacing = QFile::exists(dbPath);
    if (replacing && !options.force)
        throw InstallError(
            QString("The database %1 already exists; nothing was changed. Use --force to replace it.").arg(dbPath));
    // Before anything writes to it: a file that is not ours stays as it is.
    if (replacing) DatabaseSwap::checkIsOurs(dbPath);
    refuseOverServerInstallation(dataFolder, options, out);
    // Made only once nothing refuses, so that a refusal changes nothing.
    if (!QDir().mkpath(workingDir)) throw InstallError("Cannot create the working directory " + options.workingDir);
    DatabaseSwap::removeLeftovers(dbPath, &out);

    // The whole new database under a temporary name; the old one stays as it is.
    DatabaseSwap::NewFile fresh(dbPath);
    createDatabase(fresh.path(), passwords);
    if (options.sampleBank) SampleBank::install(fresh.path(), dataFolder, out);
    setJournal(fresh.path(), dataFolder);

    QString backup;
    if (replacing) {
        DatabaseSwap::checkpoint(dbPath);
        backup = fresh.replace();
    } else {
        fresh.moveInto();
    }
    out << "Installed the database " << dbPath << "\n";
    if (replacing) out << "The database it replaced is kept as " << backup << "\n";
    for (const QString& line : passwords.madeUp) out << line << "\n";  // they are in the database now
    rest();
}

// Every refusal first: then the folders, the pictures, and the whole
// database on the server in one transaction. The rest of the installation is
// written before that transaction commits, so that a failure anywhere leaves
// the server database empty and the installer can simply run again.
void installOnServer(const QString& connectionString, const QString& dataFolder, const QString& workingDir,
                     const ChosenPasswords& passwords, const InstallOptions& options, QTextStream& out,
                     const std::function<void()>& rest)
{
    if (options.force)
        throw InstallError(
            "--force cannot be used with --postgresql: nothing on a database server is ever replaced. "
            "Nothing was changed.");
    const QString dbPath = QDir(dataFolder).filePath(InstallationFiles::Database);
    if (QFile::exists(dbPath))
        throw InstallError(QString("The data folder already holds the database file %1; a server installation "
                                   "needs a data folder of its own. Nothing was changed.")
                               .arg(dbPath));
    const db::ServerAddress server = ServerInstall::address(connectionString);
    if (options.programConnection) ServerInstall::address(*options.programConnection);
    InstallConnection c("corvane-install-server", server);
    ServerInstall::checkEmpty(c, server);
    if (options.clerkRole) ServerInstall::checkClerkRole(c, *options.clerkRole);

    makeDataFolder(dataFolder, options);
    if (!QDir().mkpath(workingDir)) throw InstallError("Cannot create the working directory " + options.workingDir);
    if (options.sampleBank) SampleBank::drawPictures(dataFolder, out);

    const QString failure = "Creating the database on the server failed; nothing of it was stored";
    c.exec("BEGIN", failure);
    fillNewDatabase(c, db::Dialect::server(), passwords);
    if (options.clerkRole) ServerInstall::grantToClerks(c, *options.clerkRole);
    const int questions = options.sampleBank ? SampleBank::addQuestions(c, dataFolder) : 0;
    rest();  // a failure rolls the transaction back as the connection closes
    c.exec("COMMIT", failure);
    out << "Installed the " << server.description() << "\n";
    if (options.clerkRole)
        out << "Granted the role " << *options.clerkRole << " only what the program needs on its tables\n";
    if (options.sampleBank) SampleBank::reportLoaded(questions, dataFolder, out);
    for (const QString& line : passwords.madeUp) out << line << "\n";
}

// The installation as it is, its database copied to the server; the
// settings name the server only once the copy is stored there.
void moveToServer(const QString& connectionString, const QString& dataFolder, const QString& workingDir,
                  const InstallOptions& options, QTextStream& out)
{
    if (options.postgresql || options.force || options.sampleBank || options.replaceSettings ||
        options.accessPassword || options.fourthTestPassword || options.suitabilityPassword || options.masterPassword ||
        options.retentionYears)
        throw InstallError(
            "--copy-to-postgresql moves an installation as it is: it takes no --postgresql, --force, "
            "--sample-bank, --replace-settings, --retention-years or passwords. Nothing was changed.");
    if (options.programConnection) ServerInstall::address(*options.programConnection);
    ServerCopy::copyDatabase(dataFolder, connectionString, out, options.clerkRole);
    InstallationSettings::saveDatabaseServer(dataFolder, options.programConnection.value_or(connectionString));
    out << "Recorded the database server in the installation settings\n";
    // The file is no longer the database: under its own name nobody takes it for one.
    const QString moved = DatabaseSwap::setAsideMoved(QDir(dataFolder).filePath(InstallationFiles::Database));
    out << "The database file is kept, no longer in use, as " << moved << "\n";
    const QString location = QDir(workingDir).filePath(InstallationFiles::LocationFile);
    if (!QDir().mkpath(workingDir)) throw InstallError("Cannot create the working directory " + options.workingDir);
    writeLocationFile(location, dataFolder);
    out << "Wrote " << location << "\n";
}

// Another workstation joins: the data folder must hold an installation that
// opens as the program opens it (its settings, its database file or server
// with this system's tables); only the working directory is written.
void joinDesk(const QString& dataFolder, const QString& workingDir, const InstallOptions& options, QTextStream& out)
{
    if (options.postgresql || options.copyToPostgresql || options.clerkRole || options.programConnection ||
        options.force || options.sampleBank || options.replaceSettings || options.accessPassword ||
        options.fourthTestPassword || options.suitabilityPassword || options.masterPassword ||
        options.allowEmptyPassword || options.retentionYears)
        throw InstallError(
            "--join adds a workstation to an installation as it is: it takes no --postgresql, --copy-to-postgresql, "
            "--force, --sample-bank, --replace-settings, --retention-years or passwords. Nothing was changed.");
    if (!QFileInfo(QDir(dataFolder).filePath(InstallationSettings::fileName())).isFile())
        throw InstallError(QString("The folder %1 holds no installation of this system (no %2). Nothing was changed.")
                               .arg(dataFolder, InstallationSettings::fileName()));
    const QString server = InstallationSettings::load(dataFolder).databaseServer;
    db::Database check("corvane-install-join", corvaneSchema());
    try {
        if (server.isEmpty())
            check.setLocation(QDir(dataFolder).filePath(InstallationFiles::Database));
        else
            check.setServer(server);
        check.connection();  // every table and column, as the program checks them
        check.disconnect();
    } catch (const db::DatabaseError& e) {
        throw InstallError(QString("The installation in %1 cannot be opened: %2. Nothing was changed.")
                               .arg(dataFolder, e.message()));
    }
    if (!QDir().mkpath(workingDir)) throw InstallError("Cannot create the working directory " + options.workingDir);
    const QString location = QDir(workingDir).filePath(InstallationFiles::LocationFile);
    writeLocationFile(location, dataFolder);
    out << "Wrote " << location << "\n";
    InstallPictures::writeHelicopter(QDir(workingDir).filePath(InstallationFiles::DemoPicture), out);
    out << "Joined this workstation to the installation in " << dataFolder << "; nothing in it was changed\n";
}

}  // namespace

DefaultSlot DefaultConfiguration(QChar letter)
{
    switch (letter.toLatin1()) {
    case 'A': return {10, 8, 10};  // money
    case 'B': return {10, 8, 10};  // literacy
    case 'C': return {5, 4, 5};    // dates and times
    case 'D': return {5, 4, 10};   // A-Z map reading
    case 'E': return {10, 8, 8};   // signage
    case 'F': return {10, 8, 10};  // Highway Code
    case 'P': return {8, 6, 8};    // conditions, law and equality
    case 'L':
    case 'M':
    case 'N':
    case 'O': return {3, 2, 3};  // points of interest
    default: return {4, 3, 5};   // routes of one town
    }
}

void WriteLocationFile(const QString& workingDir, const QString& dataFolder)
{
    writeLocationFile(QDir(workingDir).filePath(InstallationFiles::LocationFile), dataFolder);
}

void RunInstall(const InstallOptions& options, QTextStream& out)
{
    // Every input first: nothing on disk changes until all of them are right.
    if (options.dataFolder.isEmpty() || options.workingDir.isEmpty())
        throw InstallError("Both the data folder and the working directory must be given");
    const QString dataFolder = QDir(options.dataFolder).absolutePath();
    const QString workingDir = QDir(options.workingDir).absolutePath();
    checkFolderName(dataFolder);
    checkFolderCanBeMade(dataFolder, "data folder");
    checkFolderCanBeMade(workingDir, "working directory");
    if (options.join) {
        joinDesk(dataFolder, workingDir, options, out);
        return;
    }
    if (options.copyToPostgresql) {
        moveToServer(*options.copyToPostgresql, dataFolder, workingDir, options, out);
        return;
    }
    const ChosenPasswords passwords = choosePasswords(options);
    const std::optional<int> retentionYears = checkedRetentionYears(options);
    if (options.sampleBank) SampleBank::checkDataFolder(dataFolder);

    // Everything after the database, once it is in place.
    const auto rest = [&] {
        writeSettings(dataFolder, passwords.master, retentionYears, options.replaceSettings, out);
        // Kept settings may name the server of an earlier installation: only this one's counts.
        InstallationSettings::saveDatabaseServer(
            dataFolder, options.postgresql ? options.programConnection.value_or(*options.postgresql) : QString());
        if (options.postgresql) out << "Recorded the database server in the installation settings\n";
        const QString location = QDir(workingDir).filePath(InstallationFiles::LocationFile);
        writeLocationFile(location, dataFolder);
        out << "Wrote " << location << "\n";
        InstallPictures::writeHelicopter(QDir(workingDir).filePath(InstallationFiles::DemoPicture), out);
        InstallPictures::writeReportPictures(dataFolder, out);
    };
    if (options.postgresql) {
        installOnServer(*options.postgresql, dataFolder, workingDir, passwords, options, out, rest);
    } else {
        installFile(dataFolder, workingDir, passwords, options, out, rest);
    }
}
