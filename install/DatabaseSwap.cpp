#include "install/DatabaseSwap.h"

#include "data/Schema.h"
#include "install/InstallConnection.h"
#include "install/InstallError.h"
#include "platform/db/DatabaseError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryFile>
#include <QTextStream>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

const char* const CompanionSuffixes[] = {"-journal", "-wal", "-shm"};
// The random part of the temporary names, as QTemporaryFile makes it.
const QString TagPattern = QStringLiteral("([A-Za-z0-9]{6})");

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

// Makes what was written to a file, or a rename in a folder, survive a power cut.
void syncToDisk(const QString& path, bool folder)
{
    const int fd = ::open(nativeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const QString why = systemError();
        if (fd >= 0) ::close(fd);
        throw InstallError(QString("Cannot write %1 through to the disk: %2").arg(path, why));
    }
    ::close(fd);
}

void syncFolderOf(const QString& path) { syncToDisk(QFileInfo(path).absolutePath(), true); }

// The file itself, not what a link at that name points to; none when nothing is there.
std::optional<struct stat> statOf(const QString& path)
{
    struct stat st {};
    if (::lstat(nativeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

bool present(const QString& path) { return statOf(path).has_value(); }

bool sameFile(const QString& a, const QString& b)
{
    const auto sa = statOf(a), sb = statOf(b);
    return sa && sb && sa->st_dev == sb->st_dev && sa->st_ino == sb->st_ino;
}

mode_t modeOf(QFileDevice::Permissions p)
{
    mode_t mode = 0;
    if (p & QFileDevice::ReadOwner) mode |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) mode |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) mode |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) mode |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) mode |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) mode |= S_IXGRP;
    if (p & QFileDevice::ReadOther) mode |= S_IROTH;
    if (p & QFileDevice::WriteOther) mode |= S_IWOTH;
    if (p & QFileDevice::ExeOther) mode |= S_IXOTH;
    return mode;
}

// A free name beside the file: its name, the label, the date and time.
QString datedName(const QString& path, const QString& label)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString name;
    for (int n = 1; name.isEmpty() || present(name); ++n)
        name = info.dir().filePath(
            QString("%1-%2-%3%4.%5")
                .arg(info.completeBaseName(), label, stamp, n > 1 ? QString("-%1").arg(n) : QString(), info.suffix()));
    return name;
}

QString leftCompanion(const QString& databasePath)
{
    for (const char* suffix : CompanionSuffixes)
        if (present(databasePath + suffix)) return databasePath + suffix;
    return {};
}

// The old database, once the new one has its name, gets the dated name of a
// backup; returns that name, or the name it has when it could not be renamed
// (the next installer run names it then).
QString nameAsBackup(const QString& oldFile, const QString& databasePath)
{
    const QString backup = datedName(databasePath, "backup");
    if (::rename(nativeName(oldFile).constData(), nativeName(backup).constData()) != 0) return oldFile;
    syncFolderOf(backup);
    DatabaseSwap::restrictPermissions(backup, DatabaseSwap::GroupReadable);
    return backup;
}

void removeFile(const QString& path)
{
    if (::unlink(nativeName(path).constData()) != 0 && errno != ENOENT)
        throw InstallError(QString("Cannot remove %1, left behind by an installation that did not finish: %2")
                               .arg(path, systemError()));
}

// The regular files of the folder whose names match; never a link, a folder
// or anything else.
QStringList plainFilesMatching(const QDir& folder, const QRegularExpression& pattern)
{
    QStringList names;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (pattern.match(name).hasMatch()) names << name;
    return names;
}

// Whether the file holds a table of this system, read as it lies on the
// disk: a database cut short or overwritten says so here, before anything
// writes to it.
bool holdsOurTables(const QString& databasePath)
{
    InstallConnection c("corvane-install-inspect", databasePath, InstallConnection::Access::Inspect);
    QStringList names;
    for (const db::TableDef& table : corvaneSchema().tables()) names << "'" + table.name + "'";
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    if (!q.exec(QString("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name COLLATE NOCASE IN (%1)")
                    .arg(names.join(", "))) ||
        !q.next()) {
        const QSqlError e = q.lastError();
        if (db::isDamage(e))
            throw DamagedDatabaseError(db::damagedMessage(databasePath, e.databaseText()) + ". Nothing was changed.");
        throw InstallError(QString("The existing database %1 cannot be read (%2); nothing was changed")
                               .arg(databasePath, c.describe(e)));
    }
    return q.value(0).toInt() > 0;
}

}  // namespace

void DatabaseSwap::restrictPermissions(const QString& path, QFileDevice::Permissions permissions)
{
    // Opened without following a link, so that the change reaches the file
    // at this name or nothing.
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP) return;
    if (fd < 0 || ::fchmod(fd, modeOf(permissions)) != 0) {
        const QString why = systemError();
        if (fd >= 0) ::close(fd);
        throw InstallError(QString("Cannot limit who may read %1: %2").arg(path, why));
    }
    ::close(fd);
}

DatabaseSwap::NewFile::NewFile(const QString& databasePath) : m_databasePath(databasePath)
{
    QTemporaryFile file(databasePath + ".new-XXXXXX");
    file.setAutoRemove(false);
    if (!file.open())
        throw InstallError(QString("Cannot create a new file beside %1: %2").arg(databasePath, file.errorString()));
    m_path = file.fileName();
    m_tag = m_path.right(6);
    file.close();
    restrictPermissions(m_path, SharedData);  // the engine gives its journals the same permissions
}

DatabaseSwap::NewFile::~NewFile()
{
    // The old database's second name goes first: while the new file is still
    // there, removeLeftovers knows the old one was never replaced.
    if (!m_old.isEmpty()) QFile::remove(m_old);
    if (m_path.isEmpty()) return;
    QFile::remove(m_path);
    for (const char* suffix : CompanionSuffixes) QFile::remove(m_path + suffix);
}

QString DatabaseSwap::NewFile::tempName(const char* kind) const
{
    return QString("%1.%2-%3").arg(m_databasePath, QLatin1String(kind), m_tag);
}

void DatabaseSwap::NewFile::moveInto()
{
    // A journal left beside the new file would not follow it to its new name.
    if (const QString left = leftCompanion(m_path); !left.isEmpty())
        throw InstallError(QString("The new database was not closed cleanly: %1 is still there").arg(left));
    syncToDisk(m_path, false);
    if (::rename(nativeName(m_path).constData(), nativeName(m_databasePath).constData()) != 0)
        throw InstallError(QString("Cannot move the new database to %1: %2").arg(m_databasePath, systemError()));
    m_path.clear();
    m_old.clear();  // the old database, if any, now lives under that name only
    syncFolderOf(m_databasePath);
}

QString DatabaseSwap::NewFile::replace()
{
    const QString old = tempName("old");
    // A second name for the same file is made at once and copies nothing;
    // where the file system has no such names, the file is copied.
    const bool linked = ::link(nativeName(m_databasePath).constData(), nativeName(old).constData()) == 0;
    if (!linked && (errno == EEXIST || !QFile::copy(m_databasePath, old)))
        throw InstallError(QString("Cannot keep the existing database as %1; nothing was changed").arg(old));
    m_old = old;  // removed with the new file, however this ends before the swap
    if (!linked) syncToDisk(old, false);
    syncFolderOf(old);
    moveInto();
    return nameAsBackup(old, m_databasePath);
}

void DatabaseSwap::checkIsOurs(const QString& databasePath)
{
    QFile file(databasePath);
    if (!file.open(QIODevice::ReadOnly))
        throw InstallError(QString("The existing database %1 cannot be read (%2); nothing was changed")
                               .arg(databasePath, file.errorString()));
    const QByteArray header = file.read(100);
    file.close();
    const auto refuse = [&](const QString& what) {
        throw InstallError(QString("The file %1 %2, not a database of this system; --force replaces only this "
                                   "system's database. Nothing was changed: move the file out of the data folder, "
                                   "then run the installer again.")
                               .arg(databasePath, what));
    };
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.isEmpty()) refuse("is empty");
    if (!header.startsWith(magic)) refuse("is not a database");
    if (header.size() < 100)
        throw DamagedDatabaseError(db::damagedMessage(databasePath, "its header is cut short") +
                                   ". Nothing was changed.");
    // The header's application id (PRAGMA application_id), read without the
    // engine; none on a database of this system made before files were marked.
    const qint32 applicationId = qFromBigEndian<qint32>(header.constData() + 68);
    if (applicationId != 0 && applicationId != corvaneSchema().applicationId())
        refuse("is the database of another program");
    if (!holdsOurTables(databasePath)) refuse("holds none of this system's tables");
}

void DatabaseSwap::checkpoint(const QString& databasePath)
{
    {
        InstallConnection c("corvane-install-old", databasePath);
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        if (!q.exec("PRAGMA wal_checkpoint(TRUNCATE)")) {
            const QSqlError e = q.lastError();
            if (db::isDamage(e))
                throw DamagedDatabaseError(db::damagedMessage(databasePath, e.databaseText()) +
                                           ". Nothing was changed.");
            throw InstallError(
                QString("The existing database %1 cannot be prepared for its backup (%2); nothing was changed")
                    .arg(databasePath, e.databaseText()));
        }
        const bool busy = q.next() && q.value(0).toInt() != 0;
        q.finish();
        if (busy || !q.exec("PRAGMA journal_mode = DELETE") || !q.next() ||
            q.value(0).toString().compare("delete", Qt::CaseInsensitive) != 0)
            throw InstallError(QString("The existing database %1 is in use and cannot be prepared for its backup; "
                                       "nothing was changed")
                                   .arg(databasePath));
    }
    if (const QString left = leftCompanion(databasePath); !left.isEmpty())
        throw InstallError(QString("The existing database still has %1 beside it, which may hold recent changes; "
                                   "nothing was changed")
                               .arg(left));
}

void DatabaseSwap::removeLeftovers(const QString& databasePath, QTextStream* out)
{
    const QFileInfo database(databasePath);
    const QDir folder = database.dir();
    const QString name = QRegularExpression::escape(database.fileName());
    const QRegularExpression oldName("^" + name + "\\.old-" + TagPattern + "$");
    const QRegularExpression newName("^" + name + "\\.new-" + TagPattern + "(-journal|-wal|-shm)?$");
    bool changed = false;
    const auto tell = [&](const QString& line) {
        changed = true;
        if (out) *out << line << "\n";
    };

    // The old ones first: a new file of the same tag still there says that
    // the swap never happened.
    for (const QString& file : plainFilesMatching(folder, oldName)) {
        const QString old = folder.filePath(file);
        const QString tag = oldName.match(file).captured(1);
        const bool neverReplaced =
            sameFile(old, databasePath) || (present(databasePath) && present(databasePath + ".new-" + tag));
        if (neverReplaced) {
            removeFile(old);
            tell(QString("Removed %1, left behind by an installation that did not finish").arg(old));
        } else {
            tell(QString("The database replaced by an installation that did not finish is kept as %1")
                     .arg(nameAsBackup(old, databasePath)));
        }
    }
    for (const QString& file : plainFilesMatching(folder, newName)) {
        removeFile(folder.filePath(file));
        tell(QString("Removed %1, left behind by an installation that did not finish").arg(folder.filePath(file)));
    }
    if (changed) syncToDisk(folder.absolutePath(), true);
}

QString DatabaseSwap::keepCopy(const QString& path)
{
    const QString copy = datedName(path, "backup");
    if (!QFile::copy(path, copy))
        throw InstallError(QString("Cannot keep %1 as %2; nothing was changed").arg(path, copy));
    syncToDisk(copy, false);
    return copy;
}

QString DatabaseSwap::setAsideDamaged(const QString& databasePath)
{
    const QString aside = datedName(databasePath, "damaged");
    // Its journal files go with it: left beside the database's name, they
    // would be read into the database that takes it.
    for (const char* suffix : CompanionSuffixes) {
        const QString companion = databasePath + suffix;
        if (QFileInfo::exists(companion) &&
            ::rename(nativeName(companion).constData(), nativeName(aside + suffix).constData()) != 0)
            throw InstallError(QString("Cannot set %1 aside (%2); nothing was changed").arg(companion, systemError()));
    }
    if (::rename(nativeName(databasePath).constData(), nativeName(aside).constData()) != 0)
        throw InstallError(QString("Cannot set the damaged database %1 aside (%2)").arg(databasePath, systemError()));
    syncFolderOf(databasePath);
    return aside;
}

QString DatabaseSwap::setAsideMoved(const QString& databasePath)
{
    checkpoint(databasePath);
    const QString moved = datedName(databasePath, "moved-to-server");
    if (::rename(nativeName(databasePath).constData(), nativeName(moved).constData()) != 0)
        throw InstallError(QString("The installation uses the server now, but its old database file %1 could not be "
                                   "renamed (%2): rename it so that nobody takes it for the database")
                               .arg(databasePath, systemError()));
    syncFolderOf(databasePath);
    return moved;
}
