#pragma once
// Every certificate and letter that the system issues (prints, saves, or
// shows to the applicant at the end of a test) is also kept as a PDF in the
// data folder, so that the section can show months later exactly what an
// applicant was sent:
//   archive/<year of issue>/<date of issue>_<unique number>_<DVLA number>_<document>.pdf
// Beside each one, "<that name>.issued" records the test row it belongs to
// (number, DVLA number, name, test date) and how it was issued, so that a
// file is never taken for another test's, even after unique numbers were
// handed out again (a restore). A kept file is never replaced (a re-print
// gets a name of its own), and only its owner and group may read it.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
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

// The test row a document belongs to, as the archive tells it apart.
struct TestIdentity {
    std::optional<qint64> uniqueNo;  // none: the test has no number
    QString dvlaNo;
    QString surname;
    QString forename;
    QDate testDate;
    bool operator==(const TestIdentity&) const = default;
};
// The current row of a tests cursor.
TestIdentity identityOf(const db::Table& tests);

struct IssuedDocument {
    QString dataFolder;
    QDate issued;             // the date of issue, not the test date
    TestIdentity test;
    QString documentInWords;  // "Knowledge Second Failure Notice"
    QString how;              // "printed", "shown on the screen", ...
};

class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// UNIQUE_NO of the current test row; none when it holds no number.
std::optional<qint64> uniqueNumberOf(const db::Table& tests);

// The archive folder of a data folder.
QString folder(const QString& dataFolder);
// "2026-03-12_0001234_SMITH801234J99AB_knowledge-second-failure-notice": the
// file's name before any number that tells a later issue on the same day apart.
QString baseName(const IssuedDocument& document);

// Writes the pages as a new file and returns its path. Throws ArchiveError,
// saying why, when that cannot be done; then no file of it is left behind.
QString keep(const report::Document& pages, const IssuedDocument& document);
// keep(); a document that cannot be kept is reported to the user and
// nothing else stops: the printing and the recording go on.
void keepOrTell(const report::Document& pages, const IssuedDocument& document);
QString notKeptMessage(const IssuedDocument& document, const QString& reason);

// What the record beside a kept file says; none for a file kept before
// records were written.
struct ArchiveRecord {
    TestIdentity test;
    QDateTime issued;
    QString how;
    QString documentInWords;
};
std::optional<ArchiveRecord> recordOf(const QString& pdf);
// The same number and test date, and the same DVLA number or name: the
// record names this test row.
bool sameTestRow(const TestIdentity& recorded, const TestIdentity& test);
// Every file kept in the archive of a data folder (the PDFs, not their records).
QStringList keptFiles(const QString& dataFolder);
inline const QString RecordSuffix = QStringLiteral(".issued");

// One document kept for a test.
struct KeptDocument {
    QString path;
    QDateTime issued;
    QString how;     // as recorded; empty for a file kept before records were written
    bool confirmed;  // its record names this very test row
};
// The documents kept for this test, newest first: those whose record names
// this test row, and those kept before records were written whose name
// carries its number (not confirmed: after a restore such a file may be
// another applicant's). Never a file whose record names another test row.
QList<KeptDocument> documentsOfTest(const QString& dataFolder, const TestIdentity& test);

// A document is this test row's own: its record names it, or, kept before
// records were written, its name carries the test's number and DVLA number.
bool belongsTo(const KeptDocument& document, const TestIdentity& test);

// The kept files of an archive by the test number their names carry, read
// once (names only), so that the documents of many tests are found without
// reading the folders again for each.
class ArchiveIndex {
public:
    // Only files whose name carries one of `numbers` (or none), in the year
    // folders from `fromYear` on (a document is issued on or after its test
    // date). Without numbers: every file.
    ArchiveIndex(const QString& dataFolder, const std::optional<QSet<qint64>>& numbers = std::nullopt,
                 int fromYear = 0);
    // As documentsOfTest; a test without a number has those whose record names it.
    QList<KeptDocument> documentsOf(const TestIdentity& test) const;

private:
    QHash<QString, QStringList> m_byNumber;  // a name's number text -> paths
};

}  // namespace DocumentArchive
