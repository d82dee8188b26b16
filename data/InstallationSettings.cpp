/*
 * Keeps one installation's settings in an INI file in the data folder, read and written through
 * QSettings. load starts from defaults() and lets each key present in the file replace its value,
 * so a missing file or key gives the default. save writes the whole struct back. Each single-key
 * saver opens the file afresh, changes only its own key and leaves the rest as they were. Every
 * writer ends in syncOrThrow, so a failed write is reported at once. CurrentInstallation holds the
 * running process's copy, which OpenDataFolder replaces with the loaded settings.
 */
#include "data/InstallationSettings.h"

#include <QDir>
#include <QSettings>
#include <QUuid>

namespace {
// load and every saver use these keys, so they all read and write the same entries.
const QString MasterPasswordKey = QStringLiteral("security/master_password");
const QString DatabaseServerKey = QStringLiteral("Database/PostgreSQL");
const QString InstallationIdKey = QStringLiteral("installation/id");
const QString RetentionYearsKey = QStringLiteral("retention/years");

// sync flushes the pending writes to disk; the status is checked so that a failed write becomes an
// exception naming the folder rather than being silently lost.
void syncOrThrow(QSettings& ini, const QString& dataFolder)
{
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error("The installation settings could not be written to " + dataFolder.toStdString());
}
}  // namespace

// Fills the contact fields the struct leaves empty; councilName and retentionYearsText already
// have member defaults, and the verifier, server and id stay empty.
InstallationSettings InstallationSettings::defaults()
{
    InstallationSettings s;
    s.sectionAddress = {"Corvane House", "14 Minster Row", "Brackmere", "Calvershire CV4 7QB"};
    s.sectionTelephone = "01632 960 418";
    s.sectionEmail = "licensing@calvering.example.gov.uk";
    s.webAddress = "www.calvering.example.gov.uk";
    s.switchboard = "01632 960 000";
    s.selfServicePortal = "my.calvering.example.gov.uk";
    s.licensingOfficer = "Helen Marrow";
    s.makerCompany = "Fennacre Software Works Ltd";
    s.makerTelephone = "01632 960 771";
    s.makerEmail = "support@fennacre-software.example.co.uk";
    return s;
}

InstallationSettings InstallationSettings::load(const QString& dataFolder)
{
    InstallationSettings s = defaults();
    QSettings ini(QDir(dataFolder).filePath(fileName()), QSettings::IniFormat);
    s.masterPasswordVerifier = ini.value(MasterPasswordKey, s.masterPasswordVerifier).toString();
    s.councilName = ini.value("council/name", s.councilName).toString();
    s.sectionAddress = ini.value("council/section_address", s.sectionAddress).toStringList();
    s.sectionTelephone = ini.value("council/section_telephone", s.sectionTelephone).toString();
    s.sectionEmail = ini.value("council/section_email", s.sectionEmail).toString();
    s.webAddress = ini.value("council/web_address", s.webAddress).toString();
    s.switchboard = ini.value("council/switchboard", s.switchboard).toString();
    s.selfServicePortal = ini.value("council/self_service_portal", s.selfServicePortal).toString();
    s.licensingOfficer = ini.value("council/licensing_officer", s.licensingOfficer).toString();
    s.makerCompany = ini.value("maker/company", s.makerCompany).toString();
    s.makerTelephone = ini.value("maker/telephone", s.makerTelephone).toString();
    s.makerEmail = ini.value("maker/email", s.makerEmail).toString();
    // These two have no fallback: an absent key reads as empty, and an empty server means the
    // database file is used.
    s.databaseServer = ini.value(DatabaseServerKey).toString();
    s.installationId = ini.value(InstallationIdKey).toString();
    // Kept as text, so that a bad value such as "0" or "six" is still loaded and is only refused
    // when a removal asks for retentionYears().
    s.retentionYearsText = ini.value(RetentionYearsKey, s.retentionYearsText).toString().trimmed();
    return s;
}

// Writes every field except databaseServer, so saving the settings never moves the database; only
// saveDatabaseServer changes that key.
void InstallationSettings::save(const QString& dataFolder) const
{
    QSettings ini(QDir(dataFolder).filePath(fileName()), QSettings::IniFormat);
    ini.setValue(MasterPasswordKey, masterPasswordVerifier);
    ini.setValue("council/name", councilName);
    ini.setValue("council/section_address", sectionAddress);
    ini.setValue("council/section_telephone", sectionTelephone);
    ini.setValue("council/section_email", sectionEmail);
    ini.setValue("council/web_address", webAddress);
    ini.setValue("council/switchboard", switchboard);
    ini.setValue("council/self_service_portal", selfServicePortal);
    ini.setValue("council/licensing_officer", licensingOfficer);
    ini.setValue("maker/company", makerCompany);
    ini.setValue("maker/telephone", makerTelephone);
    ini.setValue("maker/email", makerEmail);
    // Skipped when empty, so that a struct loaded before the id was made does not overwrite the
    // stored id with nothing.
    if (!installationId.isEmpty()) ini.setValue(InstallationIdKey, installationId);
    ini.setValue(RetentionYearsKey, retentionYearsText);
    syncOrThrow(ini, dataFolder);
}

void InstallationSettings::saveMasterPasswordVerifier(const QString& dataFolder, const QString& verifier)
{
    QSettings ini(QDir(dataFolder).filePath(fileName()), QSettings::IniFormat);
    ini.setValue(MasterPasswordKey, verifier);
    syncOrThrow(ini, dataFolder);
}

void InstallationSettings::saveDatabaseServer(const QString& dataFolder, const QString& connectionString)
{
    QSettings ini(QDir(dataFolder).filePath(fileName()), QSettings::IniFormat);
    // Removing the key, rather than storing an empty one, makes load read an empty server, which
    // means the database file.
    if (connectionString.isEmpty())
        ini.remove(DatabaseServerKey);
    else
        ini.setValue(DatabaseServerKey, connectionString);
    syncOrThrow(ini, dataFolder);
}

// Returns the stored id unchanged if there is one; otherwise makes a random UUID without braces
// and syncs it before returning, so later calls give the same id.
QString InstallationSettings::ensureInstallationId(const QString& dataFolder)
{
    QSettings ini(QDir(dataFolder).filePath(fileName()), QSettings::IniFormat);
    QString id = ini.value(InstallationIdKey).toString();
    if (!id.isEmpty()) return id;
    id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ini.setValue(InstallationIdKey, id);
    syncOrThrow(ini, dataFolder);
    return id;
}

// For example, " 6 " gives 6; "0", "1000", "6.5" and "abc" all give none, because they are out of
// range or not whole numbers.
std::optional<int> InstallationSettings::parseRetentionYears(const QString& text)
{
    bool ok = false;
    const int years = text.trimmed().toInt(&ok);
    if (!ok || years < 1 || years > MostRetentionYears) return std::nullopt;
    return years;
}

QString InstallationSettings::retentionYearsRefusal(const QString& given)
{
    return QString(
               "The retention period \"%1\" is not a whole number of years from 1 to %2; tests are kept at least "
               "a year")
        .arg(given)
        .arg(MostRetentionYears);
}

void InstallationSettings::saveRetentionYears(const QString& dataFolder, int years)
{
    QSettings ini(QDir(dataFolder).filePath(fileName()), QSettings::IniFormat);
    ini.setValue(RetentionYearsKey, years);
    syncOrThrow(ini, dataFolder);
}

// A function-local static, built with defaults() on the first call; it stays at the defaults until
// a caller assigns loaded settings to it.
InstallationSettings& CurrentInstallation()
{
    static InstallationSettings current = InstallationSettings::defaults();
    return current;
}
