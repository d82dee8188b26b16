#include "platform/report/Renderer.h"

#include "platform/report/ReportDevice.h"
#include "platform/report/TextMeasure.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace report {
namespace {

QPointF toUnits(const QPointF& mm) { return {mmToUnits(mm.x()), mmToUnits(mm.y())}; }
QRectF toUnits(const QRectF& mm) { return {toUnits(mm.topLeft()), toUnits(mm.bottomRight())}; }

// The picture's place in its box: as large as fits, proportions kept, from the top-left corner.
QRectF fitted(const QRectF& box, const QSize& imageSize)
{
    if (imageSize.isEmpty()) return box;
    const QSizeF size = QSizeF(imageSize).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.topLeft(), size);
}

void drawText(QPainter& painter, const PlacedItem& item)
{
    painter.setFont(layoutFont(item.style));
    painter.setPen(item.style.colour);
    for (const TextLine& line : item.lines)
        if (!line.text.isEmpty()) painter.drawText(toUnits(line.baselineMm), line.text);
}

void drawLine(QPainter& painter, const PlacedItem& item)
{
    QPen pen(Qt::black, mmToUnits(item.penWidthMm), item.penStyle, Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QLineF(toUnits(item.lineMm.p1()), toUnits(item.lineMm.p2())));
}

}  // namespace

void renderPage(const Page& page, const PageSetup& setup, QPainter& painter, double deviceDpiX, double deviceDpiY)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(deviceDpiX / UnitsPerInch, deviceDpiY / UnitsPerInch);
    painter.translate(mmToUnits(setup.marginsMm.left()), mmToUnits(setup.marginsMm.top()));
    for (const PlacedItem& item : page.items) {
        switch (item.kind) {
        case PlacedItem::Kind::Text: drawText(painter, item); break;
        case PlacedItem::Kind::Picture: painter.drawImage(toUnits(fitted(item.rectMm, item.image.size())), item.image); break;
        case PlacedItem::Kind::Line: drawLine(painter, item); break;
        }
    }
    painter.restore();
}

namespace {

// False when the device cannot be painted on (a file that cannot be written, a printer that refuses).
bool paintPages(const Document& document, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int i = 0; i < document.pages.size(); ++i) {
        if (i > 0) device.newPage();
        renderPage(document.pages.at(i), document.setup, painter, device.logicalDpiX(), device.logicalDpiY());
    }
    return painter.end();
}

}  // namespace

void render(const Document& document, QPagedPaintDevice& device)
{
    if (!paintPages(document, device)) throw PrintError(QString("The document %1 could not be printed.").arg(document.name));
}

void writePdf(const Document& document, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setPageLayout(document.setup.pageLayout());
    writer.setTitle(document.name);
    writer.setCreator(QStringLiteral("Corvane Knowledge System"));
    if (!paintPages(document, writer)) throw PrintError(QString("The PDF file %1 could not be written.").arg(fileName));
}

}  // namespace report
