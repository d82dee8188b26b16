#include "platform/db/DataFolderLock.h"

#include "platform/db/DatabaseError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace db {
namespace {

// Byte 0: held shared by every connected program, exclusively by the installer.
// Byte 1: held shared by every connected program, exclusively by one that
// checks whether it is alone.
constexpr int InstallerByte = 0;
constexpr int PresenceByte = 1;

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

QString lockFilePath(const QString& databasePath) { return databasePath + ".lock"; }

DataFolderLock::DataFolderLock(const QString& databasePath) : m_path(lockFilePath(databasePath))
{
    const QByteArray name = QFile::encodeName(m_path);
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (m_fd >= 0) {
        // Group members run the program too and must be able to lock it.
        if (::fchmod(m_fd, 0660) != 0) {
            const QString why = systemError();
            ::close(m_fd);
            throw DatabaseError(QString("The lock file \"%1\" cannot be prepared: %2").arg(m_path, why));
        }
    } else if (errno == EEXIST) {
        m_fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    }
    if (m_fd < 0) throw DatabaseError(QString("The lock file \"%1\" cannot be opened: %2").arg(m_path, systemError()));
}

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0) ::close(m_fd);  // releases every lock held through it
}

bool DataFolderLock::lock(int byte, short type, bool wait)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    for (;;) {
        if (::fcntl(m_fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0) return true;
        if (errno == EINTR) continue;
        if (!wait && (errno == EAGAIN || errno == EACCES)) return false;
        // A lock that cannot be taken at all must not be read as "nobody there".
        throw DatabaseError(QString("The lock file \"%1\" cannot be locked: %2").arg(m_path, systemError()));
    }
}

bool DataFolderLock::tryInstall() { return lock(InstallerByte, F_WRLCK, false); }
bool DataFolderLock::tryUse() { return lock(InstallerByte, F_RDLCK, false); }
bool DataFolderLock::tryAlone() { return lock(PresenceByte, F_WRLCK, false); }
void DataFolderLock::settle() { lock(PresenceByte, F_RDLCK, true); }

}  // namespace db
