#pragma once
// The installation a maintenance command works on: named by its data folder,
// or by the location file in the working directory, as the program finds it.
#include "data/InstallationSettings.h"

#include <QString>

class QTextStream;
namespace db {
class Database;
}

struct MaintainedInstallation {
    QString dataFolder;    // absolute
    QString databasePath;  // the database file (a file installation)
    InstallationSettings settings;

    bool onServer() const { return !settings.databaseServer.isEmpty(); }
    // True when the folder holds an installation: its database file or a
    // settings file naming a server.
    bool exists() const;
    QString archiveFolder() const;
    // The pictures in the data folder that documents and questions use, by
    // their path relative to it.
    QStringList pictures() const;

    // Clears what a killed installer or restore left beside the database,
    // when no program has the installation open (else it waits for a run
    // that finds it alone).
    void clearLeftoversIfAlone(QTextStream& out) const;
    // Points `database` at the installation's database and connects as a
    // program does (the checks, the lock; a database of an earlier layout is
    // brought to this one when no other program uses it). Throws InstallError.
    void connect(db::Database& database) const;

    // `dataFolder` empty: the folder the working directory's location file
    // names. Throws InstallError when neither is there.
    static MaintainedInstallation locate(const QString& dataFolder);
};
