#include "platform/report/Elements.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/TextMeasure.h"

#include <QImageReader>
#include <algorithm>

namespace report {
namespace {
constexpr double Tolerance = 1e-6;
}

Element::Element(const QString& name, double topMm, double leftMm) : name(name), topMm(topMm), leftMm(leftMm) {}

TextElement::TextElement(const QString& name, double topMm, double leftMm, const TextStyle& style)
    : Element(name, topMm, leftMm), style(style)
{
}

QString TextElement::currentText(const DataPipeline* row) const
{
    if (fieldName.isEmpty()) return text;
    return row ? row->text(fieldName, decimals) : QString();
}

TextLine TextElement::lineAt(const QString& lineText, double lineTopMm, double boxWidthMm) const
{
    double x = leftMm;
    if (alignment != Alignment::Left) {
        // Blanks at the end of a wrapped line do not count towards its width.
        QString shown = lineText;
        while (shown.endsWith(' ')) shown.chop(1);
        const double free = boxWidthMm - textWidthMm(style, shown);
        x += alignment == Alignment::Right ? free : free / 2;
    }
    return {lineText, QPointF(x, lineTopMm + metricsOf(style).ascent)};
}

Label::Label(const QString& name, double topMm, double leftMm, const QString& caption, const TextStyle& style)
    : TextElement(name, topMm, leftMm, style)
{
    text = caption;
}

std::optional<PlacedItem> Label::lay(const DataPipeline* row) const
{
    PlacedItem item;
    item.name = name;
    item.text = currentText(row);
    item.style = style;
    const double width = widthMm > 0 ? widthMm : textWidthMm(style, item.text);
    item.rectMm = QRectF(leftMm, topMm, width, metricsOf(style).height);
    item.lines << lineAt(item.text, topMm, width);
    return item;
}

DataText::DataText(const QString& name, double topMm, double leftMm, const QString& field, const TextStyle& style)
    : Label(name, topMm, leftMm, QString(), style)
{
    fieldName = field;
}

Memo::Memo(const QString& name, double topMm, double leftMm, double width, const QString& caption, const TextStyle& style)
    : TextElement(name, topMm, leftMm, style)
{
    widthMm = width;
    text = caption;
}

double Memo::designHeightMm() const { return heightMm > 0 ? heightMm : metricsOf(style).height; }

std::optional<PlacedItem> Memo::lay(const DataPipeline* row) const
{
    PlacedItem item;
    item.name = name;
    item.text = currentText(row);
    item.style = style;
    const FontMetricsMm m = metricsOf(style);
    const QStringList wrapped = item.text.isEmpty() ? QStringList() : wrapText(style, item.text, widthMm);
    const double contentHeight = wrapped.isEmpty() ? 0 : (wrapped.size() - 1) * m.lineSpacing + m.height;
    double height = contentHeight;
    if (stretch) height = std::max(designHeightMm(), contentHeight);
    else if (heightMm > 0) height = heightMm;
    for (int i = 0; i < wrapped.size(); ++i) {
        const double lineTop = topMm + i * m.lineSpacing;
        if (lineTop + m.height > topMm + height + Tolerance) break;  // beyond a fixed height
        item.lines << lineAt(wrapped.at(i), lineTop, widthMm);
    }
    item.rectMm = QRectF(leftMm, topMm, widthMm, height);
    return item;
}

double Memo::growthMm(const PlacedItem& item) const
{
    return stretch ? std::max(0.0, item.rectMm.height() - designHeightMm()) : 0.0;
}

Picture::Picture(const QString& name, double topMm, double leftMm, double width, double height, const QString& path)
    : Element(name, topMm, leftMm), path(path), widthMm(width), heightMm(height)
{
}

std::optional<PlacedItem> Picture::lay(const DataPipeline*) const
{
    if (path.isEmpty()) return std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    PlacedItem item;
    item.kind = PlacedItem::Kind::Picture;
    item.name = name;
    item.rectMm = QRectF(leftMm, topMm, widthMm, heightMm);
    item.image = image;
    item.picturePath = path;
    return item;
}

Line::Line(const QString& name, double topMm, double leftMm, double length, Qt::Orientation orientation)
    : Element(name, topMm, leftMm), lengthMm(length), orientation(orientation)
{
}

std::optional<PlacedItem> Line::lay(const DataPipeline*) const
{
    PlacedItem item;
    item.kind = PlacedItem::Kind::Line;
    item.name = name;
    item.penWidthMm = penWidthMm;
    item.penStyle = penStyle;
    const QPointF start(leftMm, topMm);
    const QPointF end = orientation == Qt::Horizontal ? start + QPointF(lengthMm, 0) : start + QPointF(0, lengthMm);
    item.lineMm = QLineF(start, end);
    item.rectMm = QRectF(start, end).normalized();
    return item;
}

}  // namespace report
