#pragma once
// Replacing a database file without a moment in which neither the old nor
// the whole new one is there: the new one is built under a temporary name in
// the same folder, the old one is folded into its main file and given a
// second, temporary name, the new one is renamed over the old name in one
// step, and only then does the old one get its dated backup name. An
// installer killed at any point leaves the database in place; what it leaves
// besides, removeLeftovers clears up at the next run.
#include <QFileDevice>
#include <QString>

class QTextStream;

namespace DatabaseSwap {

// The data files hold personal data: nobody outside the owner's group reads them.
inline constexpr QFileDevice::Permissions SharedData =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
inline constexpr QFileDevice::Permissions GroupReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
// Never through a symbolic link: a link is left as it is, and so is the
// file it points to, whose owner set its permissions for its own reasons.
void restrictPermissions(const QString& path, QFileDevice::Permissions permissions);

// An empty file beside the database for the new one; removed, with any
// journal of it, unless it was moved into place.
class NewFile {
public:
    explicit NewFile(const QString& databasePath);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    QString path() const { return m_path; }
    // Flushes the new file to the disk and renames it to the database's
    // name, where there is no database yet.
    void moveInto();
    // The same over an existing database (folded into its main file first,
    // see checkpoint), which is kept under a dated name beside it; returns
    // that name.
    QString replace();

private:
    QString tempName(const char* kind) const;
    QString m_databasePath;
    QString m_tag;   // the random part of both temporary names
    QString m_path;  // "<database>.new-<tag>" until it is moved into place
    QString m_old;   // "<database>.old-<tag>", the old database's second name, while it has it
};

// Checks that the file at the database's name is a database of this system
// before anything writes to it; throws saying what it is instead, and then
// the file is exactly as it was.
void checkIsOurs(const QString& databasePath);

// Folds the write-ahead log of an existing database into its main file and
// switches it to the rollback journal, so that no -wal or -shm file is left
// beside it. Throws when that cannot be done; then nothing was changed.
void checkpoint(const QString& databasePath);

// Clears up what an installer killed while it replaced the database left
// beside it: the new database it was building ("<database>.new-XXXXXX" and
// its -journal, -wal and -shm) is removed; the old database's temporary second
// name ("<database>.old-XXXXXX") is removed while the database itself is still
// that file, and once the new one had taken its place it is given the dated
// backup name it was meant to get. No other file is touched: never the
// database, a backup or a file of any other name. Says on `out` (when given)
// what it did; throws InstallError when a file cannot be removed or renamed.
// Call it only while holding the data folder's lock as the installer
// (db::DataFolderLock::tryInstall), so that no program has any of them open.
void removeLeftovers(const QString& databasePath, QTextStream* out);

// Keeps a copy of a file (the settings) under a dated name beside it.
QString keepCopy(const QString& path);
// A damaged database (see DamagedDatabaseError) is renamed as it is, with
// its journal files, "...-damaged-<date>-<time>", for a restore to take its
// place; returns the new name. Only under the installer's lock.
QString setAsideDamaged(const QString& databasePath);
// A database file whose installation has moved to a server is folded into its
// main file and renamed "...-moved-to-server-<date>-<time>", so that no
// program and no person takes it for the database; returns the new name.
QString setAsideMoved(const QString& databasePath);

}  // namespace DatabaseSwap
