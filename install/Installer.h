#pragma once
// Creates a new installation: the data folder with the database and its first
// rows, the installation settings, the location file and the pictures. With a
// PostgreSQL server the database is made there instead, in one transaction,
// in a database that holds nothing of this system yet, and the settings
// record the server's connection string. An existing installation moves to a
// server the same way, with a copy of every row of its file.
// Every input is checked before anything on disk changes; a database that is
// replaced (--force) is kept beside the new one as a dated backup, and the new
// one takes its place in one step only when it is complete.
#include "install/InstallError.h"

#include <QString>
#include <optional>
#include <stdexcept>

class QTextStream;

struct InstallOptions {
    QString dataFolder;
    QString workingDir;
    std::optional<QString> accessPassword;
    std::optional<QString> fourthTestPassword;
    std::optional<QString> suitabilityPassword;
    std::optional<QString> masterPassword;
    bool allowEmptyPassword = false;
    bool force = false;
    bool replaceSettings = false;  // else existing settings are kept
    bool sampleBank = false;
    // Years a test is kept after its test date (default 6); as typed, checked
    // before anything changes. With kept settings it changes only that.
    std::optional<QString> retentionYears;
    // A libpq connection string: the database goes to this PostgreSQL server.
    // Its login makes and owns the tables.
    std::optional<QString> postgresql;
    // The role the clerks' logins belong to: granted only what the program
    // needs on the server's tables. Without it the installer's login is the
    // only one with rights there.
    std::optional<QString> clerkRole;
    // The connection string the workstations use (recorded in the settings),
    // a clerk's rather than the owner's; by default that of --postgresql or
    // --copy-to-postgresql.
    std::optional<QString> programConnection;
    // A libpq connection string: the installation's database file is copied
    // there, and the installation then uses the server.
    std::optional<QString> copyToPostgresql;
    // Another workstation joins the installation in the data folder: only its
    // working directory is written; nothing in the data folder changes.
    bool join = false;
};

// Writes what it did (and any password it had to make up) to out.
void RunInstall(const InstallOptions& options, QTextStream& out);

// The location file of a working directory, naming the data folder as the
// installer writes it; throws InstallError when it cannot be written.
void WriteLocationFile(const QString& workingDir, const QString& dataFolder);

// The first configuration row: a realistic paper, documented in the README.
struct DefaultSlot {
    int questions, passMark, minutes;
};
DefaultSlot DefaultConfiguration(QChar letter);
