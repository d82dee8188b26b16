#include "platform/db/NetworkFolder.h"

#include <sys/vfs.h>
#include <QFile>

namespace {

// File system types (statfs f_type) whose files other machines reach over a
// network or a cluster: NFS, SMB, SMB2, CIFS, Coda, AFS (two), NCP, 9P, Ceph,
// OCFS2, GFS2, Lustre, OrangeFS and FUSE, which carries sshfs, GlusterFS and
// other remote file systems (the rollback journal is safe on a local one too).
constexpr unsigned long NetworkTypes[] = {
    // clang-format off
    0x6969,      0x517B,     0xFE534D42, 0xFF534D42, 0x73757245, 0x5346414F, 0x6B414653,
    0x564C,      0x01021997, 0x00C36400, 0x7461636F, 0x01161970, 0x0BD00BD0, 0x20030528,
    // clang-format on
    0x65735546,
};

bool systemProbe(const QString& folder)
{
    struct statfs info {};
    // A folder that cannot be asked is treated as remote: the safe journal.
    if (statfs(QFile::encodeName(folder).constData(), &info) != 0) return true;
    const auto type = static_cast<unsigned long>(static_cast<unsigned int>(info.f_type));
    for (unsigned long t : NetworkTypes)
        if (type == t) return true;
    return false;
}

std::function<bool(const QString&)> g_probe;

}  // namespace

bool NetworkFolder::isOnNetwork(const QString& folder) { return g_probe ? g_probe(folder) : systemProbe(folder); }
void NetworkFolder::setProbe(std::function<bool(const QString&)> probe) { g_probe = std::move(probe); }
void NetworkFolder::useSystemProbe() { g_probe = nullptr; }
