#pragma once
// Settings of one installation, kept in the data folder beside the database so
// that a council can change them without rebuilding: the master password's
// verifier, the section's contact texts and the maker's details.
#include "data/InstallationFiles.h"

#include <QString>
#include <QStringList>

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
};

// The settings of the running installation, loaded at start-up.
InstallationSettings& CurrentInstallation();
