/*
 * Writes an applicant's data to a new folder: a PDF of ApplicantDataReport, a CSV of tests, a CSV
 * of answers, and copies of the kept documents. exportApplicantData builds everything in a hidden
 * temporary folder inside the target parent, reporting three steps to an optional progress
 * callback that may stop it. Only then is the folder renamed to a name made from the applicant and
 * the time, taking the first free of up to 99 variants. Every failure throws ExportError, and the
 * temporary folder is removed with it.
 */
#include "privacy/ApplicantExport.h"

#include "data/InstallationFiles.h"
#include "platform/db/DateText.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportDevice.h"
#include "privacy/ApplicantDataReport.h"
#include "privacy/HeldTestFields.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Requests on one second of one day for one applicant, far beyond any real count.
constexpr int MostFoldersASecond = 99;

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A spreadsheet takes a cell that begins so for a formula: it is kept as text.
QString csvCell(QString value)
{
    // Example: "=1+2" becomes "'=1+2". A value with a comma, a quote or a line break, or with
    // blanks at either end, is then wrapped in quotes with its inner quotes doubled, so a,"b"
    // becomes "a,""b""".
    if (!value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front())) value.prepend('\'');
    if (value.contains(QRegularExpression("[\",\r\n]")) || value != value.trimmed())
        value = '"' + value.replace('"', "\"\"") + '"';
    return value;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ExportError(
            QString("%1 could not be written (%2)").arg(QDir::toNativeSeparators(path), file.errorString()));
}

QByteArray testsCsv(const ApplicantData& data)
{
    const QStringList headings = csvHeadings(data.tests);
    QList<QStringList> rows;
    for (const HeldTest& test : data.tests) {
        QStringList row(headings.size());
        for (const FieldInWords& field : fieldsInWords(test, DatesAs::Iso))
            row[headings.indexOf(field.heading)] = field.value;
        rows << row;
    }
    return csvOf(headings, rows);
}

QByteArray answersCsv(const ApplicantData& data)
{
    QList<QStringList> rows;
    for (const HeldTest& test : data.tests)
        for (const HeldAnswer& answer : test.answers)
            rows << QStringList{test.identity.uniqueNo ? QString::number(*test.identity.uniqueNo) : QString(),
                                test.identity.testDate.toString(Qt::ISODate), answer.question, answer.answer,
                                answer.correct ? "Correct" : "Wrong"};
    return csvOf({"Test number", "Test date", "Question", "Answer given", "Correct or wrong"}, rows);
}

void copyDocuments(const ApplicantData& data, const QString& folder)
{
    const QString documents = QDir(folder).filePath(ApplicantDataReport::documentsFolder());
    // mkdir fails if the folder already exists, and this runs inside a freshly made work folder.
    if (!QDir().mkdir(documents))
        throw ExportError(QString("the folder %1 could not be made").arg(QDir::toNativeSeparators(documents)));
    for (const HeldTest& test : data.tests)
        for (const DocumentArchive::KeptDocument& document : test.documents) {
            QFile source(document.path);
            const QString target = QDir(documents).filePath(QFileInfo(document.path).fileName());
            // QFile::copy does not overwrite, so two documents with the same file name stop the
            // export with this error.
            if (!source.copy(target))
                throw ExportError(QString("the document %1 could not be copied (%2)")
                                      .arg(QDir::toNativeSeparators(document.path), source.errorString()));
        }
}

// 0 when the folder took the new name; EEXIST when that name is taken.
int renameFolderWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // RENAME_NOREPLACE fails with EEXIST when the name is taken. EINVAL or ENOSYS mean the call or
    // the flag is unsupported, and only then is the fallback used.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename so: the new name is taken first, by a
    // folder of its own that nobody else can take meanwhile.
    if (::mkdir(target.constData(), 0700) != 0) return errno;
    // rename may replace an empty directory, so the folder lands on the placeholder just made.
    if (::rename(source.constData(), target.constData()) == 0) return 0;
    const int error = errno;
    ::rmdir(target.constData());
    return error;
}

QString moveToFreeName(const QString& from, const QString& parent, const QString& base)
{
    for (int request = 1; request <= MostFoldersASecond; ++request) {
        // The names tried are base, then base-2, base-3 and so on up to base-99.
        const QString to = QDir(parent).filePath(request == 1 ? base : QString("%1-%2").arg(base).arg(request));
        const int error = renameFolderWithoutReplacing(from, to);
        if (error == 0) return to;
        // A name already used by a non-empty folder may be reported as ENOTEMPTY rather than
        // EEXIST; both move on to the next name.
        if (error != EEXIST && error != ENOTEMPTY)
            throw ExportError(
                QString("the folder %1 could not be made (%2)").arg(QDir::toNativeSeparators(to), systemReason(error)));
    }
    throw ExportError(QString("%1 has been written %2 times this second already").arg(base).arg(MostFoldersASecond));
}

}  // namespace

QByteArray csvOf(const QStringList& headings, const QList<QStringList>& rows)
{
    QStringList lines;
    // The headings form the first line. Lines are joined with CR LF, and the last line ends with
    // CR LF too.
    for (const QStringList& row : QList<QStringList>{headings} + rows) {
        QStringList cells;
        for (const QString& value : row) cells << csvCell(value);
        lines << cells.join(',');
    }
    // The byte order mark lets a spreadsheet read the file as UTF-8.
    return "\xEF\xBB\xBF" + lines.join("\r\n").toUtf8() + "\r\n";
}

QString exportFolderName(const ApplicantQuery& query, const QDateTime& when)
{
    // For a DVLA number, the hyphens are removed from its file-name words; for names, they are
    // kept. Both are put in capitals.
    const QString who = query.byDvla()
                            ? InstallationFiles::fileNameWords(query.dvlaNo).remove('-').toUpper()
                            : InstallationFiles::fileNameWords(query.surname + " " + query.forename).toUpper();
    // The time is given to the second, as yyyy-MM-dd-HHmmss. A query that yields no words becomes
    // APPLICANT.
    return QString("%1-%2").arg(who.isEmpty() ? QStringLiteral("APPLICANT") : who, when.toString("yyyy-MM-dd-HHmmss"));
}

ExportedFolder exportApplicantData(const ApplicantData& data, const QString& parentFolder, const QString& councilName,
                                   const QDateTime& when, const ExportProgress& progress)
{
    if (data.noDataHeld()) throw ExportError(noDataHeldMessage(data.query));
    const QFileInfo parent(parentFolder);
    if (!parent.isDir())
        throw ExportError(QString("the folder %1 does not exist").arg(QDir::toNativeSeparators(parentFolder)));
    // Written whole under a hidden name, readable by its owner alone; removed
    // however the writing fails.
    QTemporaryDir work(QDir(parent.absoluteFilePath()).filePath(".applicant-data-XXXXXX"));
    if (!work.isValid())
        throw ExportError(QString("the folder %1 cannot be written (%2)")
                              .arg(QDir::toNativeSeparators(parent.absoluteFilePath()), work.errorString()));
    // A progress callback that returns false stops the export by throwing, and the temporary
    // folder is then removed.
    const auto step = [&](int number, const QString& what) {
        if (progress && !progress(number, what)) throw ExportError("it was stopped; nothing was written");
    };

    step(1, "Writing the list of tests");
    ApplicantDataReport report(data, councilName, when.date());
    try {
        // The renderer's PrintError is rethrown as ExportError, so callers catch a single type.
        report::writePdf(report.layout(), QDir(work.path()).filePath(ExportFiles::Pdf));
    } catch (const report::PrintError& e) {
        throw ExportError(QString("the PDF file could not be written (%1)").arg(QString::fromUtf8(e.what())));
    }
    step(2, "Writing the CSV files");
    writeFile(QDir(work.path()).filePath(ExportFiles::TestsCsv), testsCsv(data));
    writeFile(QDir(work.path()).filePath(ExportFiles::AnswersCsv), answersCsv(data));
    step(3, "Copying the documents");
    copyDocuments(data, work.path());

    // The work folder sits inside the parent itself, so this rename stays within one folder.
    const QString folder = moveToFreeName(work.path(), parent.absoluteFilePath(), exportFolderName(data.query, when));
    // Auto-removal is turned off only after the rename succeeds, since the moved folder is what is
    // returned.
    work.setAutoRemove(false);
    return {folder, data.tests.size(), data.answerCount(), data.documentCount()};
}
