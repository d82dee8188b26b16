#include "install/DatabaseSwap.h"

#include "install/InstallConnection.h"
#include "install/InstallError.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>

namespace {

const char* const CompanionSuffixes[] = {"-journal", "-wal", "-shm"};

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Makes what was written to a file, or a rename in a folder, survive a power cut.
void syncToDisk(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const QString why = systemError();
        if (fd >= 0) ::close(fd);
        throw InstallError(QString("Cannot write %1 through to the disk: %2").arg(path, why));
    }
    ::close(fd);
}

// A free name beside the file: its name, the label, the date and time.
QString datedName(const QString& path, const QString& label)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString name;
    for (int n = 1; name.isEmpty() || QFile::exists(name); ++n)
        name = info.dir().filePath(QString("%1-%2-%3%4.%5")
                                       .arg(info.completeBaseName(), label, stamp,
                                            n > 1 ? QString("-%1").arg(n) : QString(), info.suffix()));
    return name;
}

QString leftCompanion(const QString& databasePath)
{
    for (const char* suffix : CompanionSuffixes)
        if (QFile::exists(databasePath + suffix)) return databasePath + suffix;
    return {};
}

}  // namespace

void DatabaseSwap::restrictPermissions(const QString& path, QFileDevice::Permissions permissions)
{
    if (!QFile::setPermissions(path, permissions))
        throw InstallError(QString("Cannot limit who may read %1").arg(path));
}

DatabaseSwap::NewFile::NewFile(const QString& databasePath)
{
    QTemporaryFile file(databasePath + ".new-XXXXXX");
    file.setAutoRemove(false);
    if (!file.open())
        throw InstallError(QString("Cannot create a new file beside %1: %2").arg(databasePath, file.errorString()));
    m_path = file.fileName();
    file.close();
    restrictPermissions(m_path, SharedData);  // the engine gives its journals the same permissions
}

DatabaseSwap::NewFile::~NewFile()
{
    if (m_path.isEmpty()) return;
    QFile::remove(m_path);
    for (const char* suffix : CompanionSuffixes) QFile::remove(m_path + suffix);
}

void DatabaseSwap::NewFile::moveInto(const QString& databasePath)
{
    // A journal left beside the new file would not follow it to its new name.
    if (const QString left = leftCompanion(m_path); !left.isEmpty())
        throw InstallError(QString("The new database was not closed cleanly: %1 is still there").arg(left));
    syncToDisk(m_path, false);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(databasePath).constData()) != 0)
        throw InstallError(QString("Cannot move the new database to %1: %2").arg(databasePath, systemError()));
    m_path.clear();
    syncToDisk(QFileInfo(databasePath).absolutePath(), true);
}

void DatabaseSwap::checkpoint(const QString& databasePath)
{
    {
        InstallConnection c("corvane-install-old", databasePath);
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        if (!q.exec("PRAGMA wal_checkpoint(TRUNCATE)")) {
            // A file that is not a database has no log to fold in; it is kept as it is.
            const bool notADatabase = (q.lastError().nativeErrorCode().toInt() & 0xff) == 26;
            if (!notADatabase)
                throw InstallError(
                    QString("The existing database %1 cannot be prepared for its backup (%2); nothing was changed")
                        .arg(databasePath, q.lastError().databaseText()));
        } else {
            const bool busy = q.next() && q.value(0).toInt() != 0;
            q.finish();
            if (busy || !q.exec("PRAGMA journal_mode = DELETE") || !q.next() ||
                q.value(0).toString().compare("delete", Qt::CaseInsensitive) != 0)
                throw InstallError(QString("The existing database %1 is in use and cannot be prepared for its backup; "
                                           "nothing was changed")
                                       .arg(databasePath));
        }
    }
    if (const QString left = leftCompanion(databasePath); !left.isEmpty())
        throw InstallError(QString("The existing database still has %1 beside it, which may hold recent changes; "
                                   "nothing was changed")
                               .arg(left));
}

QString DatabaseSwap::keepCopy(const QString& path)
{
    const QString copy = datedName(path, "backup");
    if (!QFile::copy(path, copy)) throw InstallError(QString("Cannot keep %1 as %2; nothing was changed").arg(path, copy));
    syncToDisk(copy, false);
    return copy;
}

QString DatabaseSwap::setAsideMoved(const QString& databasePath)
{
    checkpoint(databasePath);
    const QString moved = datedName(databasePath, "moved-to-server");
    if (::rename(QFile::encodeName(databasePath).constData(), QFile::encodeName(moved).constData()) != 0)
        throw InstallError(QString("The installation uses the server now, but its old database file %1 could not be "
                                   "renamed (%2): rename it so that nobody takes it for the database")
                               .arg(databasePath, systemError()));
    syncToDisk(QFileInfo(databasePath).absolutePath(), true);
    return moved;
}

QString DatabaseSwap::keepAsBackup(const QString& databasePath)
{
    const QString backup = datedName(databasePath, "backup");
    // A second name for the same file is made at once and copies nothing;
    // where the file system has no such names, the file is copied.
    if (::link(QFile::encodeName(databasePath).constData(), QFile::encodeName(backup).constData()) != 0) {
        if (!QFile::copy(databasePath, backup))
            throw InstallError(QString("Cannot keep the existing database as %1; nothing was changed").arg(backup));
        syncToDisk(backup, false);
    }
    return backup;
}
