#include "data/InstallationOpener.h"

#include "data/DataModule.h"
#include "data/InstallationFiles.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <exception>

namespace {

const QString DatabaseMissingMessage = QStringLiteral(
    "Major Error Found - the database location is not correct. You need to fix this before continuing...");

// The client library's text runs over several indented lines and may end in
// its own punctuation: one sentence of it, without a closing mark.
QString sentence(const QString& text)
{
    QString words;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        const QString part = line.simplified();
        if (part.isEmpty()) continue;
        if (!words.isEmpty()) words += QString(words.back()).contains(QRegularExpression("[.?!:]")) ? " " : ". ";
        words += part;
    }
    while (words.endsWith('.') || words.endsWith('?')) words.chop(1);
    return words;
}

// The server's own words name it (host and database, never a password).
QString serverUnusable(const QString& why)
{
    return QString(
               "Major Error Found - the database server cannot be used. %1. You need to fix this before "
               "continuing...")
        .arg(sentence(why));
}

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
    // A database on a server is checked where it is opened.
    const bool onServer = !InstallationSettings::load(folder).databaseServer.isEmpty();
    if (!onServer && !QFileInfo(databasePath).isFile())
        return {OpeningOutcome::Kind::DatabaseMissing, DatabaseMissingMessage};
    return OpenDataFolder(data, folder, databasePath);
}

OpeningOutcome OpenDataFolder(DataModule& data, const QString& dataFolder, const QString& databasePath)
{
    DataFolder = dataFolder;
    CurrentInstallation() = InstallationSettings::load(dataFolder);
    const QString server = CurrentInstallation().databaseServer;
    try {
        if (server.isEmpty()) {
            data.CalveringDatabase.setLocation(databasePath);
        } else {
            // Reachable, and holding this system's database.
            data.CalveringDatabase.setServer(server);
            data.CalveringDatabase.connection();
        }
    } catch (const std::exception& e) {
        return {OpeningOutcome::Kind::DatabaseMissing, serverUnusable(QString::fromUtf8(e.what()))};
    }
    FillColourTable();
    try {
        data.LoadPasswords();
    } catch (const std::exception& e) {
        return {OpeningOutcome::Kind::PasswordsNotLoaded, QString::fromUtf8(e.what())};
    }
    return {};
}
