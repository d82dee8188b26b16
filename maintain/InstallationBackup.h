#pragma once
// One file that holds a whole installation: the database (a consistent copy
// of the file, or pg_dump's custom format of the server's), the settings and
// the archive of issued documents, with a manifest of what, when and how
// many rows. Taken while the desks keep working; written whole or not at all.
#include "maintain/BackupManifest.h"

#include <functional>

class QTextStream;
struct MaintainedInstallation;

// Told how many bytes of how many were written, for a progress display.
using ByteProgress = std::function<void(qint64 done, qint64 total)>;

BackupManifest backupInstallation(const MaintainedInstallation& installation, const QString& backupFile,
                                  QTextStream& out, const ByteProgress& progress = {});

// The program and version that writes backups, for the manifest.
QString backupProgramName();
// "1 file", "3 files".
QString filesInWords(qsizetype count);
