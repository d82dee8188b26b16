/*
 * Lays out each kind of report element for one row into a placed item. Text elements take literal
 * text or a field from the pipeline, fit it to their box by shrinking or clipping, and place each
 * line at its baseline. Memos additionally wrap, shrink line by line or stretch their box.
 * Pictures load their file and lines become a segment with its box; all lengths are millimetres.
 */
#include "platform/report/Elements.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/TextMeasure.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace report {
namespace {
// Slack for floating-point comparisons of heights in millimetres.
constexpr double Tolerance = 1e-6;
}

Element::Element(const QString& name, double topMm, double leftMm) : name(name), topMm(topMm), leftMm(leftMm) {}

TextElement::TextElement(const QString& name, double topMm, double leftMm, const TextStyle& style)
    : Element(name, topMm, leftMm), style(style)
{
}

QString TextElement::currentText(const DataPipeline* row) const
{
    // A field name overrides the literal text, and with no row the field shows as empty.
    if (fieldName.isEmpty()) return text;
    return row ? row->text(fieldName, decimals) : QString();
}

TextLine TextElement::lineAt(const QString& lineText, double lineTopMm, double ascentMm, double boxWidthMm,
                             const TextStyle& shown) const
{
    // x starts at the box's left. Right alignment adds all the free width and centring half of it,
    // so a 30 mm line in a 50 mm box starts 20 mm or 10 mm in.
    double x = leftMm;
    if (alignment != Alignment::Left) {
        // Blanks at the end of a wrapped line do not count towards its width.
        QString measured = lineText;
        while (measured.endsWith(' ')) measured.chop(1);
        const double free = boxWidthMm - textWidthMm(shown, measured);
        x += alignment == Alignment::Right ? free : free / 2;
    }
    // The returned point is the baseline: the line's top plus the ascent.
    return {lineText, QPointF(x, lineTopMm + ascentMm)};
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
    QString shownText = item.text;
    TextStyle shownStyle = style;
    // Shrink changes the font size and Clip cuts the shown text, and neither applies without a
    // width. item.text keeps the full text either way.
    if (widthMm > 0 && fit == Fit::Shrink)
        shownStyle = shrunkToWidth(style, item.text, widthMm);
    else if (widthMm > 0 && fit == Fit::Clip)
        shownText = clippedToWidth(style, item.text, widthMm);
    item.style = shownStyle;
    // The box and baseline use the designed style's metrics, so a shrunk label keeps its designed
    // height and position.
    const FontMetricsMm designed = metricsOf(style);
    // With no width the box is as wide as the full text in the designed style.
    const double width = widthMm > 0 ? widthMm : textWidthMm(style, item.text);
    item.rectMm = QRectF(leftMm, topMm, width, designed.height);
    item.lines << lineAt(shownText, topMm, designed.ascent, width, shownStyle);
    return item;
}

DataText::DataText(const QString& name, double topMm, double leftMm, const QString& field, const TextStyle& style)
    : Label(name, topMm, leftMm, QString(), style)
{
    // A label whose text always comes from a field.
    fieldName = field;
}

Memo::Memo(const QString& name, double topMm, double leftMm, double width, const QString& caption,
           const TextStyle& style)
    : TextElement(name, topMm, leftMm, style)
{
    widthMm = width;
    text = caption;
}

// Without a set height, the design height is one line of the style.
double Memo::designHeightMm() const { return heightMm > 0 ? heightMm : metricsOf(style).height; }

namespace {

double linesHeight(const FontMetricsMm& m, qsizetype lines)
{
    // n lines take n-1 spacings plus one line's height: 3 lines at spacing 5 and height 4 take 14
    // mm, and zero lines take 0.
    return lines == 0 ? 0 : (lines - 1) * m.lineSpacing + m.height;
}

}  // namespace

std::optional<PlacedItem> Memo::lay(const DataPipeline* row) const
{
    PlacedItem item;
    item.name = name;
    item.text = currentText(row);
    TextStyle shown = style;
    // Empty text wraps to no lines, giving a content height of zero.
    auto wrap = [&] { return item.text.isEmpty() ? QStringList() : wrapText(shown, item.text, widthMm, unbreakable); };
    QStringList wrapped = wrap();
    // Shrinking applies only to a fixed height that does not stretch.
    if (fit == Fit::Shrink && heightMm > 0 && !stretch) {
        // A tenth of a point at a time, until every line fits the height.
        while (linesHeight(metricsOf(shown), wrapped.size()) > heightMm + Tolerance && shown.pointSize > 1.05) {
            // Rounding keeps sizes on tenths despite float drift, so 10.0 becomes 9.9. The loop
            // stops at 1 point even if lines still overflow.
            shown.pointSize = std::round(shown.pointSize * 10 - 1) / 10;
            wrapped = wrap();
        }
    }
    item.style = shown;
    const FontMetricsMm m = metricsOf(shown);
    const double contentHeight = linesHeight(m, wrapped.size());
    double height = contentHeight;
    // A stretching memo is never shorter than its design height and a fixed height is kept; with
    // neither, the box fits the content.
    if (stretch)
        height = std::max(designHeightMm(), contentHeight);
    else if (heightMm > 0)
        height = heightMm;
    for (int i = 0; i < wrapped.size(); ++i) {
        const double lineTop = topMm + i * m.lineSpacing;
        // A line whose bottom would pass the box is dropped, together with every line after it.
        if (lineTop + m.height > topMm + height + Tolerance) break;  // beyond a fixed height
        item.lines << lineAt(wrapped.at(i), lineTop, m.ascent, widthMm, shown);
    }
    item.rectMm = QRectF(leftMm, topMm, widthMm, height);
    return item;
}

double Memo::growthMm(const PlacedItem& item) const
{
    // Growth is how far a stretching memo exceeds its design height, never negative; a memo that
    // does not stretch never grows.
    return stretch ? std::max(0.0, item.rectMm.height() - designHeightMm()) : 0.0;
}

// One line of the designed style high, at the set width.
std::optional<QRectF> Label::fixedBox() const { return QRectF(leftMm, topMm, widthMm, metricsOf(style).height); }

Picture::Picture(const QString& name, double topMm, double leftMm, double width, double height, const QString& path)
    : Element(name, topMm, leftMm), path(path), widthMm(width), heightMm(height)
{
}

std::optional<PlacedItem> Picture::lay(const DataPipeline*) const
{
    // The stored error is cleared on each lay, so it describes only this attempt.
    m_unreadable.clear();
    if (path.isEmpty()) return std::nullopt;
    QImageReader reader(path);
    // Applies the orientation stored in the image's metadata.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        // A missing file records no message; only an existing file that fails to read keeps the
        // reader's error.
        if (QFileInfo::exists(path)) m_unreadable = reader.errorString();
        return std::nullopt;
    }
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
    item.lineMm = segment();
    item.rectMm = *fixedBox();
    return item;
}

std::optional<QRectF> Line::fixedBox() const
{
    const QLineF drawn = segment();
    // The normalized segment, so a horizontal line's box has zero height and a vertical one's zero
    // width.
    return QRectF(drawn.p1(), drawn.p2()).normalized();
}

QLineF Line::segment() const
{
    const QPointF start(leftMm, topMm);
    // A horizontal line runs right from its start and a vertical one down.
    return QLineF(start, orientation == Qt::Horizontal ? start + QPointF(lengthMm, 0) : start + QPointF(0, lengthMm));
}

}  // namespace report
