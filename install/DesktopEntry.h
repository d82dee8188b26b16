#pragma once
// The menu entry of one installation. The program takes no options: it finds
// its data folder through the location file in its working directory, so the
// entry starts it in that directory (the Path key). Each data folder has its
// own entry, and both its name and its file name say which folder it is.
#include <QString>

namespace DesktopEntry {

struct Plan {
    QString file;        // where the entry is written
    QString dataFolder;  // absolute, as the location file names it
    QString workingDir;  // absolute
    QString program;     // the program's absolute path, checked
    QString command;     // what the entry runs: the bare name when installed in /usr/bin
};

// The entry for an installation, started by the program beside the
// installer; `file` empty: a file named after the data folder in the user's
// applications folder ($XDG_DATA_HOME/applications, else
// ~/.local/share/applications). Checked before anything changes: throws
// InstallError when the program is missing or the file cannot be written there.
Plan plan(const QString& dataFolder, const QString& workingDir, const QString& installerFolder,
          const QString& file = {});

// What an entry runs to start the program beside an installer in
// `installerFolder`: the bare name when that is /usr/bin, so that the
// desktop finds it as any installed program; else its absolute path.
QString commandFor(const QString& installerFolder);
// "corvane-knowledge-srv-licensing-data-1a2b3c4d.desktop"
QString fileNameFor(const QString& dataFolder);
QString text(const Plan& plan);
// Written whole or not at all; throws InstallError.
void write(const Plan& plan);

}  // namespace DesktopEntry
