#pragma once
// Puts a backup back: database, settings and archive of issued documents
// together. The backup is checked whole first (every member against its
// manifest, the database's own integrity and counts), the installation must
// be closed on every desk, and what is replaced is kept beside it.
#include "maintain/InstallationBackup.h"

#include <optional>

struct RestoreOptions {
    QString backupFile;
    QString dataFolder;  // empty: the working directory's location file
    // A backup of another installation replaces this one only when asked.
    bool otherInstallation = false;
    // A server backup goes to this server database instead of the one its
    // settings name (a libpq connection string, without a password).
    std::optional<QString> postgresql;
};

void restoreInstallation(const RestoreOptions& options, QTextStream& out, const ByteProgress& progress = {});

// Reads the whole backup and checks it against its manifest without writing
// anything; returns the manifest. Throws InstallError saying what is wrong.
BackupManifest verifyBackup(const QString& backupFile, const ByteProgress& progress = {});
