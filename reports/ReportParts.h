#pragma once
// What the single-test and period reports share: their preview window, the
// titles that say what a document is and for whom, and text slots placed by
// the edge they align to.
#include "platform/report/Band.h"

#include <QDate>
#include <QString>

class QWidget;

namespace db {
class BackgroundQuery;
class Table;
}  // namespace db
namespace report {
class Progress;
}

namespace ReportParts {

// The preview window of every report opens maximised.
void MaximisePreview(QWidget* preview);

// "Answers - SMITH John - 2026-03-12": the document in words, then the
// applicant and the test date of the current test row.
QString titleForTest(const QString& documentInWords, const db::Table& testFile);
// "Tests by Date - 2026-02-01 to 2026-03-31".
QString titleForPeriod(const QString& documentInWords, const QDate& start, const QDate& end);

// A text `widthMm` wide whose right edge stands at `rightEdgeMm`.
report::Label* rightAligned(report::Band& band, const QString& name, double topMm, double rightEdgeMm, double widthMm,
                            const report::TextStyle& style);
// A text in a box that prints smaller rather than run past its box: a slot
// that holds a person's name.
report::Label* shrinkingSlot(report::Band& band, const QString& name, double topMm, double leftMm, double widthMm,
                             const report::TextStyle& style, report::Alignment alignment = report::Alignment::Left);

// Waits for a count running on a connection of its own while the progress
// window (when there is one) answers; its Cancel throws report::PrintCancelled.
// Then throws the count's failure, if it failed.
void awaitCount(db::BackgroundQuery& count, report::Progress* progress);

}  // namespace ReportParts
