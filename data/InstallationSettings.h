#pragma once
// Settings of one installation, kept in the data folder beside the database so
// that a council can change them without rebuilding: the master password's
// verifier, the section's contact texts and the maker's details.
#include "data/InstallationFiles.h"

#include <QString>
#include <QStringList>
#include <optional>

struct InstallationSettings {
    static QString fileName() { return InstallationFiles::Settings; }

    QString masterPasswordVerifier;
    QString councilName = "Calvering District Council";
    QStringList sectionAddress;  // four lines
    QString sectionTelephone;
    QString sectionEmail;
    QString webAddress;
    QString switchboard;
    QString selfServicePortal;
    QString licensingOfficer;
    QString makerCompany;
    QString makerTelephone;
    QString makerEmail;
    // A libpq connection string (never with a password) when the database is
    // on a PostgreSQL server; empty for the database file in the data folder.
    QString databaseServer;
    // Tells one installation's backups from another's; given at its first backup.
    QString installationId;
    static constexpr int DefaultRetentionYears = 6;
    static constexpr int MostRetentionYears = 999;
    // How many years a test is kept after its test date. As the settings file
    // has it: a text that is no whole number of years in range is refused
    // when a removal would use it (see retentionYears()).
    QString retentionYearsText = QString::number(DefaultRetentionYears);
    // The retention period in years; none when the text is not a whole number
    // from 1 to MostRetentionYears.
    static std::optional<int> parseRetentionYears(const QString& text);
    std::optional<int> retentionYears() const { return parseRetentionYears(retentionYearsText); }
    // Why a retention period is refused, naming what was given.
    static QString retentionYearsRefusal(const QString& given);

    static InstallationSettings defaults();  // the fictional demo council
    static InstallationSettings load(const QString& dataFolder);
    void save(const QString& dataFolder) const;
    // Changes only the master password's verifier in the settings file.
    static void saveMasterPasswordVerifier(const QString& dataFolder, const QString& verifier);
    // Changes only where the database is: a server's connection string, or
    // none for the database file.
    static void saveDatabaseServer(const QString& dataFolder, const QString& connectionString);
    // The installation's id, made and written (that key only) when it has none.
    static QString ensureInstallationId(const QString& dataFolder);
    // Changes only the retention period (checked by the caller).
    static void saveRetentionYears(const QString& dataFolder, int years);
};

// The settings of the running installation, loaded at start-up.
InstallationSettings& CurrentInstallation();
