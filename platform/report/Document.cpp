#include "platform/report/Document.h"

namespace report {

void PlacedItem::moveBy(double dxMm, double dyMm)
{
    rectMm.translate(dxMm, dyMm);
    for (TextLine& line : lines) line.baselineMm += QPointF(dxMm, dyMm);
    lineMm.translate(dxMm, dyMm);
}

const PlacedItem* Page::findText(const QString& text) const
{
    for (const PlacedItem& item : items)
        if (item.kind == PlacedItem::Kind::Text && item.text == text) return &item;
    return nullptr;
}

const PlacedItem* Page::findName(const QString& name) const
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

QString displayTitle(const QString& title)
{
    const QString shown = title.simplified();
    return shown.isEmpty() ? QStringLiteral("Document") : shown;
}

QString Document::displayTitle() const { return report::displayTitle(title); }

QString Document::proposedFileName() const
{
    constexpr int LongestStem = 150;  // well inside every file system's limit
    QString stem;
    for (const QChar c : displayTitle()) {
        const bool unsafe = c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        stem += unsafe ? QChar('-') : c;
    }
    while (stem.startsWith('.') || stem.startsWith(' ')) stem.remove(0, 1);  // no hidden file, no leading blank
    stem = stem.left(LongestStem).trimmed();
    if (stem.isEmpty()) stem = QStringLiteral("Document");
    return stem + QStringLiteral(".pdf");
}

QRectF fittedPictureRect(const QRectF& box, const QSize& imageSize)
{
    if (imageSize.isEmpty()) return box;
    const QSizeF size = QSizeF(imageSize).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.topLeft(), size);
}

}  // namespace report
