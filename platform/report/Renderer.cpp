#include "platform/report/Renderer.h"

#include "platform/report/Progress.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/TextMeasure.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <optional>

namespace report {
namespace {

QPointF toUnits(const QPointF& mm) { return {mmToUnits(mm.x()), mmToUnits(mm.y())}; }
QRectF toUnits(const QRectF& mm) { return {toUnits(mm.topLeft()), toUnits(mm.bottomRight())}; }

// Texts are drawn with the fonts they were measured with, on a painter
// scaled to match; a font is set only when the style changes.
void drawTexts(QPainter& painter, const Page& page)
{
    painter.save();
    painter.scale(FontScale, FontScale);
    std::optional<TextStyle> current;
    for (const PlacedItem& item : page.items) {
        if (item.kind != PlacedItem::Kind::Text) continue;
        if (current != item.style) {
            painter.setFont(layoutFont(item.style));
            painter.setPen(item.style.colour);
            current = item.style;
        }
        for (const TextLine& line : item.lines)
            if (!line.text.isEmpty()) painter.drawText(toUnits(line.baselineMm) / FontScale, line.text);
    }
    painter.restore();
}

void drawLine(QPainter& painter, const PlacedItem& item)
{
    QPen pen(Qt::black, mmToUnits(item.penWidthMm), item.penStyle, Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QLineF(toUnits(item.lineMm.p1()), toUnits(item.lineMm.p2())));
}

// A printer drawing the preview's pages rather than printing.
bool previewing(const QPrinter& printer)
{
    return printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Picture;
}

// Ends painting after a cancel, taking back what was painted where that can be done.
void endCancelled(QPainter& painter, QPagedPaintDevice& device, PrintCancelled& cancelled)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    const bool printing = printer && !previewing(*printer);
    // Not every printer can take back what it has already received.
    const bool withdrawn = printing && printer->abort();
    painter.end();
    if (printing && printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        QFile::remove(printer->outputFileName());  // a part of a document is no document
    else if (printing && !withdrawn)
        cancelled.pagesSent = true;
}

}  // namespace

void renderPage(const Page& page, const PageSetup& setup, QPainter& painter, double deviceDpiX, double deviceDpiY)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(deviceDpiX / UnitsPerInch, deviceDpiY / UnitsPerInch);
    painter.translate(mmToUnits(setup.marginsMm.left()), mmToUnits(setup.marginsMm.top()));
    painter.setClipRect(toUnits(QRectF(QPointF(0, 0), setup.printableSizeMm())));
    // Pictures and lines first, the texts over them.
    for (const PlacedItem& item : page.items) {
        if (item.kind == PlacedItem::Kind::Picture)
            painter.drawImage(toUnits(fittedPictureRect(item.rectMm, item.image.size())), item.image);
        else if (item.kind == PlacedItem::Kind::Line)
            drawLine(painter, item);
    }
    drawTexts(painter, page);
    painter.restore();
}

namespace {

// Pages laid out as they are drawn have no total until the last.
QString stageLabel(RenderPurpose purpose, bool totalKnown)
{
    const QString ofTotal = totalKnown ? QStringLiteral(" of %2 ...") : QStringLiteral(" ...");
    switch (purpose) {
    case RenderPurpose::Printing: return QStringLiteral("Printing page %1") + ofTotal;
    case RenderPurpose::Preview: return QStringLiteral("Preparing page %1") + ofTotal;
    case RenderPurpose::File: return QStringLiteral("Writing page %1") + ofTotal;
    }
    return {};
}

}  // namespace

void render(const Document& document, QPagedPaintDevice& device, RenderPurpose purpose, Progress* progress)
{
    const PrintError failed(QString("The document \"%1\" could not be printed.").arg(document.displayTitle()));
    QPainter painter;
    if (!painter.begin(&device)) throw failed;
    const qsizetype total = document.pages.knownTotal();
    if (progress) progress->begin(stageLabel(purpose, total > 0), int(total));
    try {
        // Each page is laid out as it is drawn, and gone once it is.
        for (int i = 0; document.pages.has(i); ++i) {
            if (i > 0) device.newPage();
            renderPage(document.pages.at(i), document.setup, painter, device.logicalDpiX(), device.logicalDpiY());
            if (progress) progress->step(i + 1);
        }
    } catch (PrintCancelled& cancelled) {
        cancelled.printing = purpose == RenderPurpose::Printing;
        endCancelled(painter, device, cancelled);
        if (progress) progress->end();
        throw;
    }
    if (progress) progress->end();
    if (!painter.end()) throw failed;
}

void writePdf(const Document& document, const QString& fileName, Progress* progress)
{
    const PrintError failed(QString("The PDF file %1 could not be written.").arg(fileName));
    // Written beside the file and put in its place only when complete.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) throw failed;
    try {
        writePdf(document, file, progress);
    } catch (const PrintError&) {
        throw failed;
    }
    if (!file.commit()) throw failed;
}

void writePdf(const Document& document, QIODevice& out, Progress* progress)
{
    QPdfWriter writer(&out);
    writer.setResolution(1200);
    writer.setPageLayout(document.setup.pageLayout());
    writer.setTitle(document.displayTitle());
    writer.setCreator(QStringLiteral("Corvane Knowledge System"));
    render(document, writer, RenderPurpose::File, progress);
}

}  // namespace report
