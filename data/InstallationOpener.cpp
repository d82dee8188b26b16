#include "data/InstallationOpener.h"

#include "data/DataModule.h"
#include "data/InstallationFiles.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

namespace {

const QString DatabaseMissingMessage = QStringLiteral(
    "Major Error Found - the database location is not correct. You need to fix this before continuing...");

}  // namespace

OpeningOutcome OpenInstallation(DataModule& data)
{
    QFile location(InstallationFiles::LocationFile);
    if (!location.open(QIODevice::ReadOnly))
        return {OpeningOutcome::Kind::LocationFileUnreadable,
                QString("Cannot open file \"%1\". %2").arg(InstallationFiles::LocationFile, location.errorString())};
    QByteArray line = location.readLine();
    location.close();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    const QString folder = QString::fromLocal8Bit(line);

    // The line is used as it stands; a separator is always added.
    const QString databasePath = folder + QDir::separator() + InstallationFiles::Database;
    if (!QFileInfo(databasePath).isFile()) return {OpeningOutcome::Kind::DatabaseMissing, DatabaseMissingMessage};
    return OpenDataFolder(data, folder, databasePath);
}

OpeningOutcome OpenDataFolder(DataModule& data, const QString& dataFolder, const QString& databasePath)
{
    DataFolder = dataFolder;
    CurrentInstallation() = InstallationSettings::load(dataFolder);
    data.CalveringDatabase.setLocation(databasePath);
    FillColourTable();
    try {
        data.LoadPasswords();
    } catch (const std::exception& e) {
        return {OpeningOutcome::Kind::PasswordsNotLoaded, QString::fromUtf8(e.what())};
    }
    return {};
}
