#pragma once
// The lock file beside a database, through which the programs and the
// installer see each other. Every program holds it shared while it is
// connected; the installer takes it exclusively, so that it never replaces a
// database that a program has open, and no program opens one while it works.
// These are record locks on the open file: they conflict inside one process
// too, and file servers (NFS, Samba) pass them between machines.
#include <QString>

namespace db {

// The one name of the lock file of a database, for the programs and the installer.
QString lockFilePath(const QString& databasePath);

class DataFolderLock {
public:
    // Opens the lock file, creating it (readable by owner and group) when missing.
    explicit DataFolderLock(const QString& databasePath);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    QString path() const { return m_path; }

    // The installer: false while any program has the database open.
    bool tryInstall();
    // A program: false while the installer is at work.
    bool tryUse();
    // A program about to connect: true when no other program has the database
    // open, so it may change how the file is journalled. Others who start
    // meanwhile wait in settle() until this one settles too.
    bool tryAlone();
    // Joins the programs that have the database open.
    void settle();

private:
    bool lock(int byte, short type, bool wait);
    QString m_path;
    int m_fd = -1;
};

}  // namespace db
