#pragma once
// Opening an installation, as the start form does when it is first shown and
// as the tests and benchmarks do: the location file in the working directory
// names the data folder; there stand the database and the settings.
#include <QString>

class DataModule;

struct OpeningOutcome {
    enum class Kind {
        Opened,
        LocationFileUnreadable,  // nothing was set up
        DatabaseMissing,         // the database cannot be used
        PasswordsNotLoaded,      // the configuration row cannot be read
        // The program ends after any of these (fail closed).
    };
    Kind kind = Kind::Opened;
    QString message;  // what to show the user; empty when opened

    bool opened() const { return kind == Kind::Opened; }
};

// The start-up steps: read the first line of the location file (by its bare
// name, so in the working directory), check that the database file exists
// there (unless the settings name a server), then everything OpenDataFolder does.
OpeningOutcome OpenInstallation(DataModule& data);

// From a data folder on: its settings, the database location (the file at
// databasePath, or the server the settings name, which must be reachable and
// hold this system's database), the colour table and the three passwords in
// memory.
OpeningOutcome OpenDataFolder(DataModule& data, const QString& dataFolder, const QString& databasePath);
