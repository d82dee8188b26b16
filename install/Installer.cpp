#include "install/Installer.h"

#include "data/Categories.h"
#include "data/InstallationSettings.h"
#include "data/Passwords.h"
#include "data/InstallationFiles.h"
#include "install/InstallPictures.h"
#include "install/SampleBank.h"
#include "platform/db/Schema.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

QString makePassword()
{
    const QString letters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString p;
    for (int i = 0; i < 8; ++i) p += letters.at(QRandomGenerator::system()->bounded(letters.size()));
    return p;
}

// A password must be typeable: the boxes take at most 10 characters and turn
// letters into capitals.
QString checkedPassword(const QString& what, const QString& password)
{
    if (password.size() > 10) throw InstallError(QString("The %1 may have at most 10 characters").arg(what));
    if (password != password.toUpper())
        throw InstallError(QString("The %1 contains small letters, which can never be typed; use capitals").arg(what));
    return password;
}

void exec(QSqlQuery& q, const QString& sql, const QVariantList& binds = {})
{
    q.prepare(sql);
    for (const auto& b : binds) q.addBindValue(b);
    if (!q.exec()) throw InstallError("Creating the database failed: " + q.lastError().text());
}

void createDatabase(const QString& path, const QString& access, const QString& fourth, const QString& suit)
{
    const QString name = "corvane-install";
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", name);
        c.setDatabaseName(path);
        if (!c.open()) throw InstallError("The database file cannot be created: " + c.lastError().text());
        QSqlQuery q(c);
        exec(q, "BEGIN");
        for (const QString& sql : db::createStatements()) exec(q, sql);

        QStringList cols, marks;
        QVariantList values;
        auto add = [&](const QString& col, const QVariant& v) {
            cols << col;
            marks << "?";
            values << v;
        };
        for (const auto& c : Categories::all()) {
            const DefaultSlot d = DefaultConfiguration(c.letter);
            add(Categories::configField(c.testType, c.slot, "QS"), d.questions);
            add(Categories::configField(c.testType, c.slot, "PASS"), d.passMark);
            add(Categories::configField(c.testType, c.slot, "TIME"), d.minutes);
        }
        add("P_WORD", Passwords::makeVerifier(access));
        add("P_WORD_4", Passwords::makeVerifier(fourth));
        add("P_WORD_SU", Passwords::makeVerifier(suit));
        add("USE_TIMER", "Y");
        add("USE_REMIND", "Y");
        add("REM_MINS", 5);
        add("PRINT_TO", "S");
        add("F_COLOUR", 16);  // White text
        add("B_COLOUR", 10);  // on Navy Blue
        exec(q, QString("INSERT INTO K_Config (%1) VALUES (%2)").arg(cols.join(", "), marks.join(", ")), values);
        exec(q, "INSERT INTO Control (NXT_UNIQUE) VALUES (1)");
        exec(q, "COMMIT");
        exec(q, "PRAGMA journal_mode=WAL");
        q = QSqlQuery();
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void removeDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile f(path + suffix);
        if (f.exists() && !f.remove()) throw InstallError(QString("Cannot remove %1: %2").arg(f.fileName(), f.errorString()));
    }
}

}  // namespace

DefaultSlot DefaultConfiguration(QChar letter)
{
    switch (letter.toLatin1()) {
    case 'A': return {10, 8, 10};   // money
    case 'B': return {10, 8, 10};   // literacy
    case 'C': return {5, 4, 5};     // dates and times
    case 'D': return {5, 4, 10};    // A-Z map reading
    case 'E': return {10, 8, 8};    // signage
    case 'F': return {10, 8, 10};   // Highway Code
    case 'P': return {8, 6, 8};     // conditions, law and equality
    case 'L': case 'M': case 'N': case 'O': return {3, 2, 3};  // points of interest
    default: return {4, 3, 5};      // routes of one town
    }
}

void RunInstall(const InstallOptions& options, QTextStream& out)
{
    if (options.dataFolder.isEmpty() || options.workingDir.isEmpty())
        throw InstallError("Both the data folder and the working directory must be given");
    QDir dataDir(options.dataFolder);
    if (!QDir().mkpath(dataDir.absolutePath())) throw InstallError("Cannot create the data folder " + options.dataFolder);
    if (!QDir().mkpath(QDir(options.workingDir).absolutePath()))
        throw InstallError("Cannot create the working directory " + options.workingDir);

    const QString dataFolder = dataDir.absolutePath();
    const QString dbPath = QDir(dataFolder).filePath(InstallationFiles::Database);
    if (options.sampleBank) SampleBank::checkDataFolder(dataFolder);  // before anything is replaced
    if (QFile::exists(dbPath)) {
        if (!options.force)
            throw InstallError(QString("The database %1 already exists; nothing was changed. Use --force to replace it.").arg(dbPath));
        removeDatabaseFiles(dbPath);
    }

    auto password = [&](const std::optional<QString>& given, const QString& what) {
        if (given) return checkedPassword(what, *given);
        const QString made = makePassword();
        out << "The " << what << " is " << made << " (write it down; it is not stored in the clear)\n";
        return made;
    };
    const QString access = password(options.accessPassword, "access password");
    const QString fourth = password(options.fourthTestPassword, "fourth test password");
    const QString suit = password(options.suitabilityPassword, "suitability override password");
    const QString master = checkedPassword("master password", options.masterPassword.value_or(InstallationSettings::DefaultMasterPassword));

    createDatabase(dbPath, access, fourth, suit);
    if (options.sampleBank) SampleBank::install(dbPath, dataFolder, out);

    InstallationSettings settings = InstallationSettings::defaults();
    settings.masterPasswordVerifier = Passwords::makeVerifier(master);
    settings.save(dataFolder);

    QFile location(QDir(options.workingDir).filePath(InstallationFiles::LocationFile));
    if (!location.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw InstallError(QString("Cannot write %1: %2").arg(location.fileName(), location.errorString()));
    location.write(QDir::toNativeSeparators(dataFolder).toLocal8Bit() + "\n");
    location.close();

    InstallPictures::writeHelicopter(QDir(options.workingDir).filePath(InstallationFiles::DemoPicture));
    InstallPictures::writeReportPictures(dataFolder);

    out << "Installed the database " << dbPath << "\n";
    out << "Wrote " << location.fileName() << "\n";
}
