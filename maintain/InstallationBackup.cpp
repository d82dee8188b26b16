/*
 * Writes one tar file that holds a whole installation. backupInstallation checks the target and
 * takes the data-folder lock for a file database, then fills the manifest's program, time and
 * installation id. It gathers the sources: the database copy or dump that copyDatabase makes in a
 * temporary folder beside the backup, the settings, the pictures and archiveFiles' sorted list of
 * issued documents. Each source is streamed into the tar and its checksum recorded, the manifest
 * goes in last, and QSaveFile puts the file in place only when all of it was written.
 */
#include "maintain/InstallationBackup.h"

#include "data/Fields.h"
#include "data/ProgramVersion.h"
#include "privacy/InWords.h"

#include "install/InstallConnection.h"
#include "install/InstallError.h"
#include "maintain/DatabaseCopy.h"
#include "maintain/MaintainedInstallation.h"
#include "maintain/TarArchive.h"
#include "platform/db/DataFolderLock.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerAddress.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// One member of the backup: its name inside the tar and the file on disk whose bytes it takes.
struct Source {
    QString member;
    QString path;
};

// Every file of the archive of issued documents, by its name in the backup.
QList<Source> archiveFiles(const MaintainedInstallation& installation)
{
    QList<Source> files;
    const QDir archive(installation.archiveFolder());
    // Hidden files are documents being written at this moment: not yet issued.
    QDirIterator it(archive.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files << Source{BackupMembers::ArchivePrefix + archive.relativeFilePath(path), path};
    }
    // Sorted by member name, so the archive's files go into the tar in one fixed order.
    std::sort(files.begin(), files.end(), [](const Source& a, const Source& b) { return a.member < b.member; });
    return files;
}

// The database as one file in the work folder, with its counts and layout.
Source copyDatabase(const MaintainedInstallation& installation, const QString& workFolder, BackupManifest& manifest)
{
    // For a file installation the copy is made first, and its layout and counts are read from that
    // copy, so the manifest describes exactly the bytes that go into the backup, whatever the
    // desks write meanwhile.
    if (!installation.onServer()) {
        const QString copy = QDir(workFolder).filePath("database");
        DatabaseCopy::copyFile(installation.databasePath, copy);
        InstallConnection c("corvane-admin-copy", copy, InstallConnection::Access::ReadOnly);
        manifest.kind = BackupManifest::Kind::File;
        manifest.schemaVersion = DatabaseCopy::fileSchemaVersion(c);
        manifest.rowCounts = DatabaseCopy::rowCounts(c);
        return {BackupMembers::DatabaseFile, copy};
    }
    const db::ServerAddress server = db::ServerAddress::parse(installation.settings.databaseServer);
    const QString dump = QDir(workFolder).filePath("database.pgdump");
    // The counts and the dump are of one snapshot: the counts are what the
    // dump holds, whatever the desks record meanwhile.
    InstallConnection c("corvane-admin-server", server);
    const QString failure = "Backing up the " + server.description() + " failed";
    c.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", failure);
    QSqlQuery snapshot = c.exec("SELECT pg_export_snapshot()", failure);
    snapshot.next();
    manifest.kind = BackupManifest::Kind::Server;
    manifest.schemaVersion = DatabaseCopy::serverSchemaVersion(c);
    manifest.rowCounts = DatabaseCopy::rowCounts(c);
    DatabaseCopy::dumpServer(server, snapshot.value(0).toString(), dump);
    // This comes only after pg_dump has run, because PostgreSQL keeps an exported snapshot usable
    // only while the transaction that exported it is open.
    c.exec("COMMIT", failure);
    return {BackupMembers::ServerDump, dump};
}

}  // namespace

QString filesInWords(qsizetype count) { return counted(count, "file", "files"); }

QString backupProgramName() { return "corvane-admin " + programVersion(); }

BackupManifest backupInstallation(const MaintainedInstallation& installation, const QString& backupFile,
                                  QTextStream& out, const ByteProgress& progress)
{
    if (!installation.exists())
        throw InstallError(QString("%1 holds no installation of this system: no database and no server in its "
                                   "settings")
                               .arg(installation.dataFolder));
    const QString target = QFileInfo(backupFile).absoluteFilePath();
    // With the data folder /srv/corvane, the target /srv/corvane/b.tar is refused, while
    // /srv/corvane2/b.tar passes because of the added slash.
    if (target.startsWith(installation.dataFolder + '/'))
        throw InstallError("The backup would be inside the data folder it backs up; write it elsewhere");

    installation.clearLeftoversIfAlone(out);
    // No installer replaces the database while it is copied.
    std::optional<db::DataFolderLock> lock;
    // A server database has no file here to lock; its consistency comes from the snapshot in
    // copyDatabase.
    if (!installation.onServer()) {
        lock.emplace(installation.databasePath);
        if (!lock->tryUse())
            throw InstallError("The installation is being replaced by the installer; try again when it has finished");
    }

    BackupManifest manifest;
    manifest.program = backupProgramName();
    manifest.created = QDateTime::currentDateTime();
    try {
        manifest.installationId = InstallationSettings::ensureInstallationId(installation.dataFolder);
    } catch (const std::exception&) {
        // Without its id a restore could not tell this installation's backups from another's.
        throw InstallError(QString("This installation has no id for its backups yet, and its settings in %1 cannot "
                                   "be written by this user: take the first backup as the user who installed it")
                               .arg(installation.dataFolder));
    }

    // The work beside the backup: on its disk, removed however this ends.
    QTemporaryDir work(QFileInfo(target).absolutePath() + "/.corvane-backup-XXXXXX");
    if (!work.isValid())
        throw InstallError(QString("Cannot write in %1: %2").arg(QFileInfo(target).absolutePath(), work.errorString()));
    // The database comes first and the settings second; the picture count below and the archive
    // count in the report both rely on these two leading entries.
    QList<Source> sources{copyDatabase(installation, work.path(), manifest),
                          {BackupMembers::Settings,
                           QDir(installation.dataFolder).filePath(InstallationSettings::fileName())}};
    for (const QString& picture : installation.pictures())
        sources << Source{BackupMembers::PicturesPrefix + picture, QDir(installation.dataFolder).filePath(picture)};
    const qsizetype pictures = sources.size() - 2;
    sources += archiveFiles(installation);

    // The total is summed before anything is written, so the progress callback can report done out
    // of total from the first byte.
    qint64 total = 0, done = 0;
    for (const Source& s : sources) total += QFileInfo(s.path).size();
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw InstallError(QString("The backup %1 cannot be written: %2").arg(target, file.errorString()));
    Tar::Writer tar(file);
    try {
        for (const Source& s : sources) {
            const QByteArray hash = tar.addFile(s.member, s.path, [&](qint64 bytes) {
                done += bytes;
                if (progress) progress(done, total);
            });
            // The hash is the one tar.addFile computed while writing the member; a restore
            // compares each member's bytes with it.
            manifest.members << BackupManifest::Member{s.member, QFileInfo(s.path).size(), hash};
        }
        // The manifest is written after every member because it carries their checksums, so it is
        // the last member in the tar.
        tar.addData(BackupManifest::FileName, manifest.toText());
        tar.finish();
    } catch (const Tar::Error& e) {
        // cancelWriting drops the partial output, so no half-written backup is left at the target.
        file.cancelWriting();
        throw InstallError(QString("The backup %1 was not written: %2").arg(target, QString::fromUtf8(e.what())));
    }
    // The target file is replaced only by this commit; an error thrown before it leaves the target
    // as it was.
    if (!file.commit())
        throw InstallError(QString("The backup %1 was not written: %2").arg(target, file.errorString()));
    out << "Backed up " << installation.dataFolder << " to " << target << "\n";
    out << "  database: " << (manifest.kind == BackupManifest::Kind::File ? "the file" : "the server's") << ", layout "
        << manifest.schemaVersion << ", " << counted(manifest.rowCounts.value(table::Tests), "test", "tests") << ", "
        << counted(manifest.rowCounts.value(table::Test_Ans), "answer row", "answer rows") << "\n";
    out << "  pictures: " << filesInWords(pictures) << "\n";
    out << "  archive of issued documents: " << filesInWords(sources.size() - 2 - pictures) << "\n";
    return manifest;
}
