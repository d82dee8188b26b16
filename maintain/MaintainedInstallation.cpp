/*
 * Finds the installation a maintenance command works on and opens its database. locate resolves
 * the data folder, either as given or from the first line of the working directory's location
 * file, makes it absolute, derives the database file path and loads the settings. The other
 * methods read only those three fields. onServer, which is true when the settings name a database
 * server, decides throughout whether the server or the local database file is used.
 */
#include "maintain/MaintainedInstallation.h"

#include "data/InstallationFiles.h"
#include "install/DatabaseSwap.h"
#include "install/InstallError.h"
#include "platform/db/DataFolderLock.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "reports/DocumentArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// A server installation counts as present with no local file at all; a file installation needs its
// database file.
bool MaintainedInstallation::exists() const { return onServer() || QFileInfo(databasePath).isFile(); }

QString MaintainedInstallation::archiveFolder() const { return DocumentArchive::folder(dataFolder); }

QStringList MaintainedInstallation::pictures() const
{
    const QDir folder(dataFolder);
    QStringList found;
    for (const QString& name :
         {InstallationFiles::Letterhead, InstallationFiles::SmallLetterhead, InstallationFiles::IssuingOfficerSignature,
          InstallationFiles::LicensingOfficerSignature, InstallationFiles::Seal})
        if (QFileInfo(folder.filePath(name)).isFile()) found << name;
    // Every file under signs, at any depth, is added by its path relative to the data folder, so
    // it takes the same form as the named pictures.
    QDirIterator signs(folder.filePath("signs"), QDir::Files, QDirIterator::Subdirectories);
    while (signs.hasNext()) found << folder.relativeFilePath(signs.next());
    // Sorting merges the named pictures and the signs into one order that does not depend on
    // directory iteration.
    std::sort(found.begin(), found.end());
    return found;
}

void MaintainedInstallation::clearLeftoversIfAlone(QTextStream& out) const
{
    // On a server, or before any database file exists, there is nothing beside the database to
    // clear.
    if (onServer() || !QFileInfo(databasePath).isFile()) return;
    db::DataFolderLock lock(databasePath);
    // tryInstall succeeds only when no other program holds the folder's lock; otherwise the
    // leftovers stay for a later run.
    if (lock.tryInstall()) DatabaseSwap::removeLeftovers(databasePath, &out);
}

void MaintainedInstallation::connect(db::Database& database) const
{
    if (!exists())
        throw InstallError(QString("%1 holds no installation of this system: no database and no server in its "
                                   "settings")
                               .arg(dataFolder));
    // Errors from pointing the database or from connecting are rethrown as InstallError, so
    // callers handle one kind of failure.
    try {
        if (onServer())
            database.setServer(settings.databaseServer);
        else
            database.setLocation(databasePath);
        database.connection();
    } catch (const db::DatabaseError& e) {
        throw InstallError(e.message());
    }
}

MaintainedInstallation MaintainedInstallation::locate(const QString& dataFolder)
{
    QString folder = dataFolder;
    if (folder.isEmpty()) {
        QFile location(InstallationFiles::LocationFile);
        if (!location.open(QIODevice::ReadOnly))
            throw InstallError(QString("No --data-folder was given, and the working directory has no readable "
                                       "location file %1 (%2)")
                                   .arg(InstallationFiles::LocationFile, location.errorString()));
        // Only the first line is used; both \n and \r are chopped, so a file with CRLF endings
        // gives the same folder.
        QByteArray line = location.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        folder = QString::fromLocal8Bit(line);
        if (folder.isEmpty()) throw InstallError("The location file " + InstallationFiles::LocationFile + " is empty");
    }
    MaintainedInstallation installation;
    // A relative folder is resolved against the working directory, so the stored dataFolder is
    // always absolute.
    installation.dataFolder = QDir(folder).absolutePath();
    installation.databasePath = QDir(installation.dataFolder).filePath(InstallationFiles::Database);
    installation.settings = InstallationSettings::load(installation.dataFolder);
    return installation;
}
