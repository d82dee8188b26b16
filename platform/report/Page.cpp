/*
 * Shifts placed items, finds a page's items by exact text or element name, lists its texts, and
 * fits a picture into its box.
 */
#include "platform/report/Page.h"

namespace report {

void PlacedItem::moveBy(double dxMm, double dyMm)
{
    rectMm.translate(dxMm, dyMm);
    // Box, baselines and segment shift together whatever the kind, so a text's lines stay in its
    // box.
    for (TextLine& line : lines) line.baselineMm += QPointF(dxMm, dyMm);
    lineMm.translate(dxMm, dyMm);
}

const PlacedItem* Page::findText(const QString& text) const&
{
    for (const PlacedItem& item : items)
        if (item.kind == PlacedItem::Kind::Text && item.text == text) return &item;
    return nullptr;
}

const PlacedItem* Page::findName(const QString& name) const&
{
    for (const PlacedItem& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PlacedItem& item : items)
        if (item.kind == PlacedItem::Kind::Text) out << item.text;
    return out;
}

QRectF fittedPictureRect(const QRectF& box, const QSize& imageSize)
{
    // An image with no area keeps the whole box.
    if (imageSize.isEmpty()) return box;
    // A 40×20 mm box and a 200×50 image give 40×10 mm at the box's top-left.
    const QSizeF size = QSizeF(imageSize).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.topLeft(), size);
}

}  // namespace report
