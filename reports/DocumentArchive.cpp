#include "reports/DocumentArchive.h"

#include "data/Fields.h"
#include "data/InstallationFiles.h"
#include "platform/db/Table.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportDevice.h"
#include "platform/ui/Messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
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

// The DVLA number as a name may hold it: its letters and digits.
QString dvlaText(const QString& dvlaNo)
{
    QString kept;
    for (const QChar c : dvlaNo.toUpper())
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) kept += c;
    return kept.isEmpty() ? QStringLiteral("no-dvla-number") : kept;
}

// The record beside a kept file: which test row it belongs to, and how it
// was issued. Written whole or not at all.
void writeRecord(const QString& pdf, const IssuedDocument& document, const QDateTime& when)
{
    QSaveFile file(pdf + RecordSuffix);
    QStringList lines{"test=" + (document.test.uniqueNo ? QString::number(*document.test.uniqueNo) : QString()),
                      "dvla=" + document.test.dvlaNo,
                      "surname=" + document.test.surname,
                      "forename=" + document.test.forename,
                      "test_date=" + document.test.testDate.toString(Qt::ISODate),
                      "document=" + document.documentInWords,
                      "issued=" + when.toString(Qt::ISODate),
                      "how=" + document.how};
    for (QString& line : lines) line.replace('\n', ' ').replace('\r', ' ');
    const QByteArray text = lines.join('\n').toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw ArchiveError(QString("the record of %1 cannot be written (%2)").arg(pdf, file.errorString()));
    QFile::setPermissions(pdf + RecordSuffix, FilePermissions);
}

QMap<QString, QString> readRecord(const QString& pdf)
{
    QMap<QString, QString> record;
    QFile file(pdf + RecordSuffix);
    if (!file.open(QIODevice::ReadOnly)) return record;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) record.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return record;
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

// A spelling put right after printing keeps its documents, while a number
// handed out again after a restore is another test's.
bool sameTestRow(const TestIdentity& recorded, const TestIdentity& test)
{
    if (recorded.uniqueNo != test.uniqueNo || recorded.testDate != test.testDate) return false;
    const bool sameDvla = dvlaText(recorded.dvlaNo) == dvlaText(test.dvlaNo) && !test.dvlaNo.trimmed().isEmpty();
    const bool sameName = recorded.surname.compare(test.surname, Qt::CaseInsensitive) == 0 &&
                          recorded.forename.compare(test.forename, Qt::CaseInsensitive) == 0;
    return sameDvla || sameName;
}

std::optional<ArchiveRecord> recordOf(const QString& pdf)
{
    const QMap<QString, QString> record = readRecord(pdf);
    if (record.isEmpty()) return std::nullopt;
    ArchiveRecord r;
    if (!record.value("test").isEmpty()) r.test.uniqueNo = record.value("test").toLongLong();
    r.test.dvlaNo = record.value("dvla");
    r.test.surname = record.value("surname");
    r.test.forename = record.value("forename");
    r.test.testDate = QDate::fromString(record.value("test_date"), Qt::ISODate);
    r.issued = QDateTime::fromString(record.value("issued"), Qt::ISODate);
    r.how = record.value("how");
    r.documentInWords = record.value("document");
    return r;
}

QStringList keptFiles(const QString& dataFolder)
{
    QStringList files;
    const QDir archive(folder(dataFolder));
    for (const QString& year :
         archive.entryList({"[0-9][0-9][0-9][0-9]"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir documents(archive.filePath(year));
        for (const QString& name : documents.entryList({"*.pdf"}, QDir::Files, QDir::Name))
            files << documents.filePath(name);
    }
    return files;
}

std::optional<qint64> uniqueNumberOf(const db::Table& tests)
{
    const db::Field* number = tests.fieldByName(field::tests::UNIQUE_NO);
    if (number->isNull()) return std::nullopt;
    return qRound64(number->asFloat());
}

TestIdentity identityOf(const db::Table& tests)
{
    return {uniqueNumberOf(tests), tests.fieldByName(field::tests::DVLA_NO)->asString(),
            tests.fieldByName(field::tests::SURNAME)->asString(), tests.fieldByName(field::tests::FORENAME)->asString(),
            tests.fieldByName(field::tests::TEST_DATE)->asDate()};
}

QString folder(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("archive")); }

QString baseName(const IssuedDocument& document)
{
    return QStringList{document.issued.toString(Qt::ISODate), numberText(document.test.uniqueNo),
                       dvlaText(document.test.dvlaNo), wordsForFileName(document.documentInWords)}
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
    const QString kept = moveToFreeName(file.fileName(), year, baseName(document));
    try {
        writeRecord(kept, document, QDateTime(document.issued, QTime::currentTime()));
    } catch (const ArchiveError&) {
        QFile::remove(kept);  // a file without its record could be taken for another test's
        throw;
    }
    return kept;
}

QString notKeptMessage(const IssuedDocument& document, const QString& reason)
{
    const QString test = document.test.uniqueNo ? QString("test %1").arg(*document.test.uniqueNo)
                                                : QStringLiteral("a test with no number");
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
        ui::Messages::error(notKeptMessage(document, QString::fromStdString(e.what())));
    }
}

QList<KeptDocument> documentsOfTest(const QString& dataFolder, const TestIdentity& test)
{
    if (!test.uniqueNo) return {};  // the documents of every test without a number share one name
    return ArchiveIndex(dataFolder, QSet<qint64>{*test.uniqueNo}).documentsOf(test);
}

bool belongsTo(const KeptDocument& document, const TestIdentity& test)
{
    if (document.confirmed) return true;
    const QStringList parts = QFileInfo(document.path).completeBaseName().split('_');
    return parts.size() >= 3 && parts.at(1) == numberText(test.uniqueNo) && !test.dvlaNo.trimmed().isEmpty() &&
           parts.at(2) == dvlaText(test.dvlaNo);
}

ArchiveIndex::ArchiveIndex(const QString& dataFolder, const std::optional<QSet<qint64>>& numbers, int fromYear)
{
    QSet<QString> wanted{numberText(std::nullopt)};
    if (numbers)
        for (const qint64 number : *numbers) wanted.insert(numberText(number));
    const QDir archive(folder(dataFolder));
    for (const QString& year : archive.entryList({"[0-9][0-9][0-9][0-9]"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (year.toInt() < fromYear) continue;
        // Names only, unsorted: an archive of many years holds a great many.
        QDirIterator files(archive.filePath(year), {"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]_*.pdf"}, QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString name = files.fileName();
            const qsizetype end = name.indexOf('_', 11);
            if (end < 0) continue;
            const QString number = name.mid(11, end - 11);
            if (!numbers || wanted.contains(number)) m_byNumber[number] << path;
        }
    }
}

QList<KeptDocument> ArchiveIndex::documentsOf(const TestIdentity& test) const
{
    QList<KeptDocument> kept;
    for (const QString& path : m_byNumber.value(numberText(test.uniqueNo))) {
        const std::optional<ArchiveRecord> record = recordOf(path);
        if (!record) {
            // Unnumbered files without a record cannot be told apart at all.
            if (test.uniqueNo) kept << KeptDocument{path, QFileInfo(path).lastModified(), QString(), false};
        } else if (sameTestRow(record->test, test)) {  // else another test row under the same number
            kept << KeptDocument{path, record->issued, record->how, true};
        }
    }
    std::sort(kept.begin(), kept.end(), [](const KeptDocument& a, const KeptDocument& b) {
        return a.issued != b.issued ? a.issued > b.issued : a.path > b.path;
    });
    return kept;
}

}  // namespace DocumentArchive
