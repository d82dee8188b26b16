/*
 * Helpers the reports share: a preview window that opens maximised, document titles built from a
 * test row or from a period, labels placed by their width and edge, and a wait on a background
 * count. Each label helper adds one label with no text to the band and sets only its width,
 * alignment and fit. A later fill or beforePrint step writes the text.
 */
#include "reports/ReportParts.h"

#include "platform/db/BackgroundQuery.h"
#include "platform/report/Progress.h"
#include "reports/Certificate.h"

#include <QWidget>

namespace ReportParts {

void MaximisePreview(QWidget* preview) { preview->setWindowState(preview->windowState() | Qt::WindowMaximized); }

QString titleForTest(const QString& documentInWords, const db::Table& testFile)
{
    return Certificate::titleFor(documentInWords, CertificateValues::fromTestRow(testFile));
}

QString titleForPeriod(const QString& documentInWords, const QDate& start, const QDate& end)
{
    return QString("%1 - %2 to %3").arg(documentInWords, start.toString("yyyy-MM-dd"), end.toString("yyyy-MM-dd"));
}

report::Label* rightAligned(report::Band& band, const QString& name, double topMm, double rightEdgeMm, double widthMm,
                            const report::TextStyle& style)
{
    // The left edge comes from the right one. A right edge of 77.5 and a width of 15 put the label
    // at 62.5, and Right alignment keeps its figures ending at 77.5.
    report::Label* label = band.addLabel(name, topMm, rightEdgeMm - widthMm, QString(), style);
    label->widthMm = widthMm;
    label->alignment = report::Alignment::Right;
    return label;
}

report::Label* shrinkingSlot(report::Band& band, const QString& name, double topMm, double leftMm, double widthMm,
                             const report::TextStyle& style, report::Alignment alignment)
{
    report::Label* label = band.addLabel(name, topMm, leftMm, QString(), style);
    label->widthMm = widthMm;
    label->alignment = alignment;
    label->fit = report::Fit::Shrink;
    return label;
}

void awaitCount(db::BackgroundQuery& count, report::Progress* progress)
{
    if (progress) progress->begin(QStringLiteral("Counting the answers of the period ..."));
    // The loop steps the progress window before each 50 ms wait, so the window keeps answering
    // while the count runs. With no window, it only waits. finish() comes only after a wait
    // succeeds.
    do {
        if (progress) progress->step(0);
    } while (!count.wait(50));
    if (progress) progress->end();
    count.finish();
}

}  // namespace ReportParts
