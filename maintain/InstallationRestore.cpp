/*
 * Verifies a backup file and restores an installation from it. verifyBackup reads the whole tar
 * once, parses the manifest and holds every member to it. restoreInstallation then refuses a
 * backup of another installation unless told otherwise, takes the data-folder lock, and unpacks
 * everything a second time into a hidden staging folder inside the data folder, checking the
 * database copy or server dump there. Only then are the database, the settings, the pictures and
 * the archive replaced, in that order, and each replaced part is kept under a before-restore name.
 */
#include "maintain/InstallationRestore.h"

#include "data/Fields.h"
#include "data/Schema.h"
#include "privacy/InWords.h"

#include "install/DatabaseSwap.h"
#include "install/InstallConnection.h"
#include "install/InstallError.h"
#include "maintain/DatabaseCopy.h"
#include "maintain/MaintainedInstallation.h"
#include "maintain/TarArchive.h"
#include "platform/db/DataFolderLock.h"
#include "platform/db/ServerAddress.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

// The message for a refusal made before the installation is touched: damaged(f, "it lacks x")
// gives "The backup f cannot be restored: it lacks x. Nothing was changed."
QString damaged(const QString& backupFile, const QString& why)
{
    return QString("The backup %1 cannot be restored: %2. Nothing was changed.").arg(backupFile, why);
}

// A member name that stays inside the folder it is unpacked into.
bool safeMemberName(const QString& name)
{
    // Refused: an absolute name, backslashes, a NUL character, and any empty, . or .. part. So
    // archive/../x, a//b and a/b/ all fail, and no name leads outside the folder it is unpacked
    // into.
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(QChar(0))) return false;
    for (const QString& part : name.split('/'))
        if (part.isEmpty() || part == "." || part == "..") return false;
    return true;
}

// Unpacks the members; `place` says where a member's bytes go (empty: skipped).
// The file is read a second time here: each member is held to the manifest
// again, so that a backup changed since it was checked is refused still.
void unpack(const QString& backupFile, const BackupManifest& manifest,
            const std::function<QString(const QString& member)>& place, const ByteProgress& progress, qint64 total)
{
    QFile file(backupFile);
    if (!file.open(QIODevice::ReadOnly)) throw InstallError(damaged(backupFile, file.errorString()));
    Tar::Reader tar(file);
    Tar::Member member;
    qint64 done = 0;
    // The manifest member is neither listed nor placed; every other member must have a safe name
    // and the size its manifest lists.
    while (tar.next(member)) {
        const bool isManifest = member.name == BackupManifest::FileName;
        const BackupManifest::Member* listed = manifest.member(member.name);
        if (!isManifest && (!safeMemberName(member.name) || !listed || listed->size != member.size))
            throw InstallError(damaged(backupFile, "it changed while it was being restored"));
        // A member is still read when place returns an empty path, so its checksum is compared all
        // the same.
        const QString path = isManifest ? QString() : place(member.name);
        std::optional<QFile> target;
        if (!path.isEmpty()) {
            // Parent folders are created first, since members may sit in subfolders.
            QDir().mkpath(QFileInfo(path).path());
            target.emplace(path);
            if (!target->open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw InstallError(QString("Cannot write %1: %2").arg(path, target->errorString()));
        }
        const QByteArray checksum = tar.read(
            [&](const char* data, qint64 size) {
                if (target && target->write(data, size) != size)
                    throw InstallError(QString("Cannot write %1: %2").arg(path, target->errorString()));
            },
            [&](qint64 bytes) {
                done += bytes;
                if (progress) progress(done, total);
            });
        // The bytes are flushed before the checksum is compared; on a mismatch the throw reaches
        // restoreInstallation, whose staging folder then goes away.
        if (target && !target->flush())
            throw InstallError(QString("Cannot write %1: %2").arg(path, target->errorString()));
        // listed is not null here: a non-manifest member without an entry was refused above.
        if (!isManifest && checksum != listed->checksum)
            throw InstallError(damaged(backupFile, "it changed while it was being restored"));
    }
}

void checkDatabaseCopy(const QString& path, const BackupManifest& manifest, const QString& backupFile)
{
    InstallConnection c("corvane-admin-restore", path, InstallConnection::Access::ReadOnly);
    // Only the first row is read: it must be ok, and any other first row, or no row at all,
    // refuses the copy.
    QSqlQuery q = c.exec("PRAGMA integrity_check", damaged(backupFile, "its database cannot be read"));
    const QString verdict = q.next() ? q.value(0).toString() : QString();
    q.finish();
    if (verdict != "ok") throw InstallError(damaged(backupFile, "its database is damaged (" + verdict + ")"));
    QSqlQuery id = c.exec("PRAGMA application_id", damaged(backupFile, "its database cannot be read"));
    // An application_id of zero is accepted as well as this system's own; any other value marks a
    // database of something else.
    if (!id.next() || (id.value(0).toInt() != 0 && id.value(0).toInt() != corvaneSchema().applicationId()))
        throw InstallError(damaged(backupFile, "its database is not one of this system"));
    id.finish();
    // QMap equality needs the same tables with the same counts, so a table missing on either side
    // also refuses the copy.
    if (DatabaseCopy::rowCounts(c) != manifest.rowCounts)
        throw InstallError(damaged(backupFile, "its database does not hold the rows its manifest counts"));
}

// Local time to the second, used in every before-restore name.
QString stamp() { return QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss"); }

// The folder's old archive steps aside under a dated name; the unpacked one
// takes its place.
QString swapArchive(const QString& archive, const QString& unpacked)
{
    QString kept;
    // With no old archive nothing is kept and an empty name is returned, which the caller takes as
    // nothing to report.
    if (QFileInfo::exists(archive)) {
        kept = archive + "-before-restore-" + stamp();
        if (!QDir().rename(archive, kept)) throw InstallError("Cannot set the archive " + archive + " aside");
    }
    // If the unpacked archive cannot be moved in, the old one is moved back before the throw, so
    // the folder keeps an archive.
    if (!QDir().rename(unpacked, archive)) {
        if (!kept.isEmpty()) QDir().rename(kept, archive);
        throw InstallError("Cannot put the restored archive in place at " + archive);
    }
    return kept;
}

void writeSettings(const QString& path, const QString& unpacked)
{
    QFile source(unpacked);
    // QSaveFile replaces the settings file only on commit, so a failed write leaves the previous
    // file in place.
    QSaveFile target(path);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        throw InstallError("Cannot write the settings " + path);
    const QByteArray text = source.readAll();
    if (target.write(text) != text.size() || !target.commit()) throw InstallError("Cannot write the settings " + path);
    DatabaseSwap::restrictPermissions(path, DatabaseSwap::GroupReadable);
}

// The archive's files are the section's record of what was sent: only the
// owner and the group read them, and nobody changes them.
void restrictArchive(const QString& folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get read, write and search rights for owner and group so the tree can still be
        // listed and renamed; files get only read for owner and group.
        QFile::setPermissions(path, it.fileInfo().isDir()
                                        ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                        : QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }
}

// No desk of a server installation may be connected while its tables are replaced.
void refuseWhileServerInUse(InstallConnection& c, const db::ServerAddress& server)
{
    // Counts every other session on this database, leaving out this connection's own backend.
    QSqlQuery q =
        c.exec("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()",
               "Checking who uses the " + server.description() + " failed");
    if (q.next() && q.value(0).toLongLong() > 0)
        throw InstallError(QString("The %1 is in use by %2 other connection(s): close the program on every "
                                   "workstation and try again. Nothing was changed.")
                               .arg(server.description())
                               .arg(q.value(0).toLongLong()));
}

qsizetype countMembers(const BackupManifest& manifest, const QString& prefix)
{
    return std::count_if(manifest.members.begin(), manifest.members.end(),
                         [&](const BackupManifest::Member& m) { return m.name.startsWith(prefix); });
}

bool sameBytes(const QString& a, const QString& b)
{
    QFile x(a), y(b);
    // Files of different sizes differ without being read; otherwise they are compared one mebibyte
    // at a time.
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size()) return false;
    while (!x.atEnd())
        if (x.read(1 << 20) != y.read(1 << 20)) return false;
    return true;
}

// Each picture of the backup goes to its place in the data folder; one there
// that differs is kept under a dated name. Returns how many were kept so.
int placePictures(const QString& unpacked, const QString& dataFolder)
{
    int kept = 0;
    const QString when = stamp();
    QDirIterator it(unpacked, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = QDir(dataFolder).filePath(QDir(unpacked).relativeFilePath(from));
        if (QFileInfo::exists(to)) {
            // An identical picture is left where it is, and its staged copy goes with the staging
            // folder.
            if (sameBytes(from, to)) continue;
            const QFileInfo info(to);
            // seal.png becomes seal-before-restore-<stamp>.png beside it; one stamp serves every
            // picture of this restore.
            const QString aside =
                info.dir().filePath(info.completeBaseName() + "-before-restore-" + when + "." + info.suffix());
            if (!QFile::rename(to, aside)) throw InstallError("Cannot set the picture " + to + " aside");
            ++kept;
        }
        QDir().mkpath(QFileInfo(to).path());
        if (!QFile::rename(from, to)) throw InstallError("Cannot put the picture " + to + " in place");
    }
    return kept;
}

// The staging folder of a restore that was killed: nothing in it was put in place.
void removeStaleStaging(const QString& dataFolder, QTextStream& out)
{
    const QDir folder(dataFolder);
    // The pattern matches the staging folders that restoreInstallation creates with QTemporaryDir.
    for (const QString& name : folder.entryList({".restoring-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (QDir(folder.filePath(name)).removeRecursively())
            out << "Removed " << folder.filePath(name) << ", left by a restore that did not finish\n";
    }
}

}  // namespace

BackupManifest verifyBackup(const QString& backupFile, const ByteProgress& progress)
{
    QFile file(backupFile);
    if (!file.open(QIODevice::ReadOnly)) throw InstallError(damaged(backupFile, file.errorString()));
    // Progress follows the file position, so done runs up to the file's size, tar headers
    // included.
    const qint64 total = file.size();
    // Member name to its size and checksum; each listed member is struck off below, and any name
    // left over is one the manifest does not list.
    QMap<QString, QPair<qint64, QByteArray>> seen;
    std::optional<BackupManifest> manifest;
    try {
        Tar::Reader tar(file);
        Tar::Member member;
        while (tar.next(member)) {
            if (!safeMemberName(member.name))
                throw InstallError(damaged(backupFile, "it holds a file named outside its folders: " + member.name));
            QByteArray text;
            const bool isManifest = member.name == BackupManifest::FileName;
            const QByteArray hash = tar.read(
                [&](const char* data, qint64 size) {
                    // Only the manifest's bytes are kept; every other member is read just for its
                    // checksum.
                    if (isManifest) text.append(data, size);
                },
                [&](qint64) {
                    if (progress) progress(file.pos(), total);
                });
            if (isManifest) {
                try {
                    manifest = BackupManifest::parse(text);
                } catch (const InstallError& e) {
                    throw InstallError(damaged(backupFile, QString::fromUtf8(e.what())));
                }
            } else
                seen.insert(member.name, {member.size, hash});
        }
    } catch (const Tar::Error& e) {
        throw InstallError(
            damaged(backupFile, QString("it is damaged or cut off (%1)").arg(QString::fromUtf8(e.what()))));
    }
    if (!manifest)
        throw InstallError(damaged(backupFile, "it is cut off or not a backup of this system (no manifest)"));
    // A later format, or a database layout newer than this program's, is refused before any member
    // is compared.
    if (manifest->format > BackupManifest::CurrentFormat || manifest->schemaVersion > corvaneSchema().layout())
        throw InstallError(damaged(backupFile, QString("it was made by a newer version (%1, database layout %2); this "
                                                       "program reads layout %3: restore it with that version or later")
                                                   .arg(manifest->program)
                                                   .arg(manifest->schemaVersion)
                                                   .arg(corvaneSchema().layout())));
    for (const BackupManifest::Member& m : manifest->members) {
        const auto it = seen.constFind(m.name);
        if (it == seen.constEnd()) throw InstallError(damaged(backupFile, "it lacks " + m.name));
        if (it->first != m.size || it->second != m.checksum)
            throw InstallError(damaged(backupFile, m.name + " in it is damaged (it differs from its manifest)"));
        seen.remove(m.name);
    }
    if (!seen.isEmpty()) throw InstallError(damaged(backupFile, "it holds files its manifest does not list"));
    // The database member depends on the kind: the file for a file backup, the dump for a server
    // backup.
    const QString database =
        manifest->kind == BackupManifest::Kind::File ? BackupMembers::DatabaseFile : BackupMembers::ServerDump;
    if (!manifest->member(database) || !manifest->member(BackupMembers::Settings))
        throw InstallError(damaged(backupFile, "it lacks its database or its settings"));
    return *manifest;
}

void restoreInstallation(const RestoreOptions& options, QTextStream& out, const ByteProgress& progress)
{
    const QString backupFile = QFileInfo(options.backupFile).absoluteFilePath();
    // This first pass reads the whole backup; unpack later reads it again and checks each member
    // once more.
    const BackupManifest manifest = verifyBackup(backupFile, progress);
    const MaintainedInstallation target = MaintainedInstallation::locate(options.dataFolder);
    const bool toServer = manifest.kind == BackupManifest::Kind::Server;

    // A data folder with no installation takes any backup. One whose installation has another id,
    // or none because it was never backed up, is refused unless otherInstallation is set.
    if (target.exists() && manifest.installationId != target.settings.installationId && !options.otherInstallation)
        throw InstallError(
            QString("The backup %1 is of another installation than the one in %2 (or that one was never backed "
                    "up). Nothing was changed. Give --other-installation to replace it all the same.")
                .arg(backupFile, target.dataFolder));

    if (!QDir().mkpath(target.dataFolder)) throw InstallError("Cannot create the data folder " + target.dataFolder);
    // Held to the end: no program opens the database meanwhile.
    db::DataFolderLock lock(target.databasePath);
    // The lock stays held until this function returns, covering every step that follows.
    if (!lock.tryInstall())
        throw InstallError(QString("The installation in %1 is in use by a running program of this system: close it "
                                   "on every workstation and try again. Nothing was changed.")
                               .arg(target.dataFolder));

    // What a restore or an installer killed earlier left behind goes first.
    DatabaseSwap::removeLeftovers(target.databasePath, &out);
    removeStaleStaging(target.dataFolder, out);
    // A file that is not this system's database is never replaced; a damaged
    // one is what a restore is for.
    bool damagedDatabase = false;
    // Only a damage error is caught; any other error from checkIsOurs ends the restore here,
    // before staging begins.
    if (!toServer && QFileInfo::exists(target.databasePath)) {
        try {
            DatabaseSwap::checkIsOurs(target.databasePath);
        } catch (const DamagedDatabaseError&) {
            damagedDatabase = true;
        }
    }

    // Everything unpacked and checked before anything of the installation changes.
    QTemporaryDir staging(QDir(target.dataFolder).filePath(".restoring-XXXXXX"));
    if (!staging.isValid())
        throw InstallError("Cannot write in the data folder " + target.dataFolder + ". Nothing was changed.");
    std::optional<DatabaseSwap::NewFile> fresh;
    const QString dump = QDir(staging.path()).filePath("server.pgdump");
    // In a folder of its own, so that it reads as any installation's settings.
    const QString settingsFolder = QDir(staging.path()).filePath("settings");
    const QString settings = QDir(settingsFolder).filePath(InstallationSettings::fileName());
    const QString archive = QDir(staging.path()).filePath("archive");
    const QString pictures = QDir(staging.path()).filePath("pictures");
    std::optional<db::ServerAddress> server;
    try {
        // For a file backup the database is unpacked straight into DatabaseSwap's new file; a
        // server backup goes to the dump in the staging folder.
        if (!toServer) fresh.emplace(target.databasePath);
        QDir().mkpath(archive);
        unpack(
            backupFile, manifest,
            [&](const QString& member) -> QString {
                if (member == BackupMembers::DatabaseFile) return fresh->path();
                if (member == BackupMembers::ServerDump) return dump;
                if (member == BackupMembers::Settings) return settings;
                if (member.startsWith(BackupMembers::PicturesPrefix))
                    return QDir(pictures).filePath(member.mid(BackupMembers::PicturesPrefix.size()));
                if (member.startsWith(BackupMembers::ArchivePrefix))
                    return QDir(archive).filePath(member.mid(BackupMembers::ArchivePrefix.size()));
                return {};
            },
            progress, QFileInfo(backupFile).size());

        if (toServer) {
            QString why;
            if (!DatabaseCopy::serverDumpReadable(dump, &why)) throw InstallError(damaged(backupFile, why));
            // The server to restore into is the one given as an option, else the target's current
            // server, else the one named in the backup's own settings.
            const QString named = options.postgresql.value_or(
                target.onServer() ? target.settings.databaseServer
                                  : InstallationSettings::load(settingsFolder).databaseServer);
            server = db::ServerAddress::parse(named);
        } else {
            checkDatabaseCopy(fresh->path(), manifest, backupFile);
        }
        // Permissions are set while the archive is still staged, so it is already restricted when
        // it moves into place.
        restrictArchive(archive);
    } catch (const std::exception& e) {
        // A full disk, a folder that cannot be written: the staging goes, the installation stays.
        const QString why = QString::fromUtf8(e.what());
        // Every error up to here comes before the installation changes, so each message ends with
        // Nothing was changed, added only once.
        throw InstallError(why.contains("Nothing was changed") ? why : why + ". Nothing was changed.");
    }

    // The database first: what the desks see. What it replaces is kept.
    if (toServer) {
        InstallConnection c("corvane-admin-restore-server", *server);
        // The restore is refused while any other session uses the database, before anything in it
        // is touched.
        refuseWhileServerInUse(c, *server);
        c.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", "Reading the " + server->description() + " failed");
        QSqlQuery snapshot = c.exec("SELECT pg_export_snapshot()", "Reading the " + server->description() + " failed");
        snapshot.next();
        // The current contents are dumped in one snapshot beside the database path:
        // Calvering_Knowledge_Data.tdbd gives
        // Calvering_Knowledge_Data-before-restore-<stamp>.pgdump.
        const QString kept = QFileInfo(target.databasePath).path() + "/" +
                             QFileInfo(target.databasePath).completeBaseName() + "-before-restore-" + stamp() +
                             ".pgdump";
        DatabaseCopy::dumpServer(*server, snapshot.value(0).toString(), kept);
        c.exec("COMMIT", "Reading the " + server->description() + " failed");
        // pg_restore runs with --clean in a single transaction, so this system's tables are either
        // all replaced or left as they were.
        DatabaseCopy::restoreServer(*server, dump);
        // The counts are taken again on the same connection, now outside the snapshot transaction,
        // so they see the restored tables.
        if (DatabaseCopy::rowCounts(c) != manifest.rowCounts)
            throw InstallError(QString("The %1 was restored but does not hold the rows the backup counts; restore "
                                       "%2 (kept before the restore) with pg_restore and tell your supplier")
                                   .arg(server->description(), kept));
        out << "Restored the " << server->description() << "; what it held before is kept as " << kept << "\n";
    } else {
        const bool replacing = QFileInfo::exists(target.databasePath);
        QString kept;
        // A checkpoint of a database not yet known to be damaged can still reveal damage, which
        // switches it to the set-aside path.
        if (replacing && !damagedDatabase) {
            try {
                DatabaseSwap::checkpoint(target.databasePath);
            } catch (const DamagedDatabaseError&) {
                damagedDatabase = true;
            }
        }
        // A damaged database is set aside and the new file moved in. A sound one is replaced by
        // the new file, which returns the kept name. When there is none, the new file is simply
        // moved in.
        if (replacing && damagedDatabase) {
            kept = DatabaseSwap::setAsideDamaged(target.databasePath);
            fresh->moveInto();
        } else if (replacing) {
            kept = fresh->replace();
        } else {
            fresh->moveInto();
        }
        DatabaseSwap::restrictPermissions(target.databasePath, DatabaseSwap::SharedData);
        out << "Restored the database " << target.databasePath << "\n";
        if (replacing) out << "  the database it replaced is kept as " << kept << "\n";
    }

    // The settings follow the database: an existing file is first kept as a copy, then the
    // backup's settings are written over it.
    const QString settingsPath = QDir(target.dataFolder).filePath(InstallationSettings::fileName());
    if (QFileInfo::exists(settingsPath))
        out << "  the settings it replaced are kept as " << DatabaseSwap::keepCopy(settingsPath) << "\n";
    writeSettings(settingsPath, settings);
    // The restored settings name the backup's server, so a server given as an option is saved over
    // them, and the desks reach the database just restored.
    if (toServer && options.postgresql)
        InstallationSettings::saveDatabaseServer(target.dataFolder, *options.postgresql);
    out << "Restored the settings " << settingsPath << "\n";

    const int replacedPictures = placePictures(pictures, target.dataFolder);
    out << "Restored the pictures (" << filesInWords(countMembers(manifest, BackupMembers::PicturesPrefix)) << ")";
    if (replacedPictures > 0) out << "; those that differed are kept with \"-before-restore-\" in their names";
    out << "\n";

    // The archive goes last: the old one is renamed aside and the staged one renamed in.
    const QString keptArchive = swapArchive(QDir(target.dataFolder).filePath("archive"), archive);
    out << "Restored the archive of issued documents ("
        << filesInWords(countMembers(manifest, BackupMembers::ArchivePrefix)) << ")\n";
    if (!keptArchive.isEmpty()) out << "  the archive it replaced is kept as " << keptArchive << "\n";
    // The closing line gives the backup's own time and test count, as recorded in its manifest.
    out << "The installation is as it was on " << manifest.created.toString("dd/MM/yyyy HH:mm") << ": "
        << counted(manifest.rowCounts.value(table::Tests), "test", "tests") << ".\n";
}
