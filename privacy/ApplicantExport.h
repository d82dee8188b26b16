#pragma once
// A copy of everything held about one applicant, for them: a folder of its
// own for each request (never one that exists), holding the PDF that lists
// every test in words with its answers, the same rows as CSV files for a
// spreadsheet, and copies of the documents kept for those tests. Written
// whole under a hidden name first: a folder that cannot be written leaves
// nothing behind.
#include "privacy/ApplicantData.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <stdexcept>

class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

struct ExportedFolder {
    QString path;
    qsizetype tests = 0;
    qsizetype answers = 0;
    qsizetype documents = 0;
};

// Told the step (1 to 3) and what is being written; returns false to stop.
using ExportProgress = std::function<bool(int step, const QString& what)>;

// The file names inside the folder.
namespace ExportFiles {
inline const QString Pdf = QStringLiteral("applicant-data.pdf");
inline const QString TestsCsv = QStringLiteral("tests.csv");
inline const QString AnswersCsv = QStringLiteral("answers.csv");
}  // namespace ExportFiles

// "SMITH801234J99AB-2026-03-12-101500": the name a request's folder is given.
QString exportFolderName(const ApplicantQuery& query, const QDateTime& when);

// Writes the folder into `parentFolder`. Throws ExportError saying why,
// "no data held" when there is nothing to write, or that it was stopped.
ExportedFolder exportApplicantData(const ApplicantData& data, const QString& parentFolder, const QString& councilName,
                                   const QDateTime& when, const ExportProgress& progress = {});

// The CSV text of these rows: UTF-8, a header row, every value quoted where
// it must be.
QByteArray csvOf(const QStringList& headings, const QList<QStringList>& rows);
