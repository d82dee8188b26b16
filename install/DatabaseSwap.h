#pragma once
// Replacing a database file without a moment in which neither the old nor
// the whole new one is there: the new one is built under a temporary name in
// the same folder, the old one is folded into its main file and kept as a
// dated backup, and the new one is renamed over the old name in one step.
#include <QFileDevice>
#include <QString>

namespace DatabaseSwap {

// The data files hold personal data: nobody outside the owner's group reads them.
inline constexpr QFileDevice::Permissions SharedData =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
inline constexpr QFileDevice::Permissions GroupReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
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
    // Flushes the new file to the disk and renames it over databasePath.
    void moveInto(const QString& databasePath);

private:
    QString m_path;
};

// Folds the write-ahead log of an existing database into its main file and
// switches it to the rollback journal, so that no -wal or -shm file is left
// beside it. Throws when that cannot be done; then nothing was changed.
void checkpoint(const QString& databasePath);

// Keeps the database under a dated name beside it (a hard link, else a copy)
// and returns that name.
QString keepAsBackup(const QString& databasePath);
// Keeps a copy of a file (the settings) under a dated name beside it.
QString keepCopy(const QString& path);
// A database file whose installation has moved to a server is folded into its
// main file and renamed "...-moved-to-server-<date>-<time>", so that no
// program and no person takes it for the database; returns the new name.
QString setAsideMoved(const QString& databasePath);

}  // namespace DatabaseSwap
