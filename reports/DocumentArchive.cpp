#include "reports/DocumentArchive.h"

#include "data/InstallationFiles.h"
#include "platform/db/Table.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportDevice.h"
#include "platform/ui/Messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace DocumentArchive {
namespace {

// Every workstation of the group adds to the archive; nobody else looks in.
constexpr mode_t FolderMode = 0770;
// A kept document is read, never changed.
constexpr QFileDevice::Permissions FilePermissions = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
// Re-prints of one document on one day, far beyond any real count.
constexpr int MostIssuesADay = 999;

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString numberText(std::optional<qint64> uniqueNo)
{
    return uniqueNo ? QString("%1").arg(*uniqueNo, 7, 10, QChar('0')) : QStringLiteral("unnumbered");
}

QString wordsForFileName(const QString& words)
{
    const QString name = InstallationFiles::fileNameWords(words);
    return name.isEmpty() ? QStringLiteral("document") : name;
}

// A folder of the archive, made inside one that exists: a missing data
// folder (a share that has gone) is never made again on the local disk.
void makeFolder(const QString& path)
{
    if (QFileInfo(path).isDir()) return;
    if (::mkdir(QFile::encodeName(path).constData(), FolderMode) != 0) {
        const int error = errno;
        if (error == EEXIST && QFileInfo(path).isDir()) return;  // another workstation made it meanwhile
        if (error == EEXIST)
            throw ArchiveError(QString("the folder %1 cannot be made: a file of that name is in the way").arg(path));
        throw ArchiveError(QString("the folder %1 cannot be made (%2)").arg(path, systemReason(error)));
    }
    // The mode asked for is narrowed by the program's umask; set it exactly.
    if (::chmod(QFile::encodeName(path).constData(), FolderMode) != 0) {
        const int error = errno;
        ::rmdir(QFile::encodeName(path).constData());  // never left behind open to others
        throw ArchiveError(QString("who may read the folder %1 cannot be limited (%2)").arg(path, systemReason(error)));
    }
}

// 0 when moved; else the reason. An existing file is never replaced, not
// even by one that another workstation puts there at the same moment.
int moveWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename so: a new link never replaces either.
    if (::link(source.constData(), target.constData()) != 0) return errno;
    ::unlink(source.constData());
    return 0;
}

QString moveToFreeName(const QString& from, const QString& folder, const QString& base)
{
    for (int issue = 1; issue <= MostIssuesADay; ++issue) {
        const QString name = issue == 1 ? base + ".pdf" : QString("%1_%2.pdf").arg(base).arg(issue);
        const QString to = QDir(folder).filePath(name);
        const int error = moveWithoutReplacing(from, to);
        if (error == 0) return to;
        if (error != EEXIST)
            throw ArchiveError(QString("the file %1 cannot be made (%2)").arg(to, systemReason(error)));
    }
    throw ArchiveError(QString("%1 has been issued %2 times today already").arg(base).arg(MostIssuesADay));
}

}  // namespace

std::optional<qint64> uniqueNumberOf(const db::Table& tests)
{
    const db::Field* number = tests.fieldByName("UNIQUE_NO");
    if (number->isNull()) return std::nullopt;
    return qRound64(number->asFloat());
}

QString folder(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("archive")); }

QString baseName(const IssuedDocument& document)
{
    return QStringList{document.issued.toString(Qt::ISODate), numberText(document.uniqueNo),
                       wordsForFileName(document.documentInWords)}
        .join('_');
}

QString keep(const report::Document& pages, const IssuedDocument& document)
{
    const QString data = document.dataFolder;
    // A data folder on a share that is not mounted is an empty folder: the
    // installation's own files show that it is there (the settings alone,
    // when the database is on a server).
    const auto holds = [&](const QString& file) { return QFileInfo(InstallationFiles::inFolder(data, file)).isFile(); };
    if (data.isEmpty() || !(holds(InstallationFiles::Database) || holds(InstallationFiles::Settings)))
        throw ArchiveError(QString("the data folder %1 cannot be reached").arg(QDir::toNativeSeparators(data)));
    if (!document.issued.isValid()) throw ArchiveError("the date of issue is not known");
    const QString archive = folder(data);
    makeFolder(archive);
    const QString year = QDir(archive).filePath(QString::number(document.issued.year()));
    makeFolder(year);

    // Written whole under a hidden name, readable by its owner alone, before
    // it takes its own name.
    QTemporaryFile file(QDir(year).filePath(".issuing-XXXXXX.pdf"));
    if (!file.open()) throw ArchiveError(QString("no file can be made in %1 (%2)").arg(year, file.errorString()));
    try {
        report::writePdf(pages, file);
    } catch (const report::PrintError&) {
        throw ArchiveError(QString("the PDF file could not be drawn in %1").arg(year));
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw ArchiveError(QString("the file could not be written whole in %1 (%2)").arg(year, file.errorString()));
    if (::fsync(file.handle()) != 0)
        throw ArchiveError(QString("the file could not be written whole in %1 (%2)").arg(year, systemReason(errno)));
    if (!file.setPermissions(FilePermissions))
        throw ArchiveError(QString("who may read the file in %1 cannot be limited").arg(year));
    file.close();
    // The hidden name is still removed when the file goes: gone already after
    // a rename, and a link whose old name could not be unlinked leaves none.
    return moveToFreeName(file.fileName(), year, baseName(document));
}

QString notKeptMessage(const IssuedDocument& document, const QString& reason)
{
    const QString test =
        document.uniqueNo ? QString("test %1").arg(*document.uniqueNo) : QStringLiteral("a test with no number");
    return QString(
               "The %1 of %2 could not be kept in the archive of issued documents: %3.\r"
               "It is printed all the same, and the test record is not affected.\r"
               "Tell whoever looks after the data folder. Once the archive can be written to again, print the "
               "document once more from the test records (\"Certificate\"), so that a copy is kept.")
        .arg(document.documentInWords, test, reason);
}

void keepOrTell(const report::Document& pages, const IssuedDocument& document)
{
    // Nothing of the archive may stop the printing or the recording.
    try {
        keep(pages, document);
    } catch (const std::exception& e) {
        Messages::error(notKeptMessage(document, QString::fromStdString(e.what())));
    }
}

QString folderOfTest(const QString& dataFolder, std::optional<qint64> uniqueNo)
{
    const QDir archive(folder(dataFolder));
    const QString year = "[0-9][0-9][0-9][0-9]";
    const QStringList years = archive.entryList({year}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    const QString ofTheTest = year + "-[0-9][0-9]-[0-9][0-9]_" + numberText(uniqueNo) + "_*.pdf";
    for (const QString& name : years) {
        const QDir documents(archive.filePath(name));
        if (!documents.entryList({ofTheTest}, QDir::Files).isEmpty()) return documents.path();
    }
    return {};
}

}  // namespace DocumentArchive
