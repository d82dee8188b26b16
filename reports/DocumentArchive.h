#pragma once
// Every certificate and letter that the system prints is also kept as a PDF
// in the data folder, so that the section can show months later exactly what
// an applicant was sent:
//   archive/<year of issue>/<date of issue>_<unique number>_<document>.pdf
// A kept file is never replaced (a re-print gets a name of its own), and only
// its owner and group may read it.
#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace db {
class Table;
}
namespace report {
struct Document;
}

namespace DocumentArchive {

struct IssuedDocument {
    QString dataFolder;
    QDate issued;                    // the date of issue, not the test date
    std::optional<qint64> uniqueNo;  // none: the test has no number
    QString documentInWords;         // "Knowledge Second Failure Notice"
};

class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// UNIQUE_NO of the current test row; none when it holds no number.
std::optional<qint64> uniqueNumberOf(const db::Table& tests);

// The archive folder of a data folder.
QString folder(const QString& dataFolder);
// "2026-03-12_0001234_knowledge-second-failure-notice": the file's name
// before any number that tells a later issue on the same day apart.
QString baseName(const IssuedDocument& document);

// Writes the pages as a new file and returns its path. Throws ArchiveError,
// saying why, when that cannot be done; then no file of it is left behind.
QString keep(const report::Document& pages, const IssuedDocument& document);
// keep(); a document that cannot be kept is reported to the user and
// nothing else stops: the printing and the recording go on.
void keepOrTell(const report::Document& pages, const IssuedDocument& document);
QString notKeptMessage(const IssuedDocument& document, const QString& reason);

// The year folder holding the latest document kept for a test; empty when
// none was kept.
QString folderOfTest(const QString& dataFolder, std::optional<qint64> uniqueNo);

}  // namespace DocumentArchive
