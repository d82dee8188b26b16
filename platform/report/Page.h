#pragma once
// A laid-out page: positioned texts, pictures and lines. Every position is in
// millimetres from the top-left corner of the printable area. Renderers draw
// these pages; tests read them.
#include "platform/report/ReportTypes.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

namespace report {

struct TextLine {
    QString text;
    QPointF baselineMm;  // where the line's text begins on its baseline
};

struct PlacedItem {
    enum class Kind { Text, Picture, Line };
    Kind kind = Kind::Text;
    QString name;   // the element that placed it
    QRectF rectMm;  // the element's box on the page

    // Text: the whole text of the element, its style and the lines it prints as.
    QString text;
    TextStyle style;
    QList<TextLine> lines;

    // Picture, already read from its file.
    QImage image;
    QString picturePath;

    // Line.
    QLineF lineMm;
    double penWidthMm = 0;
    Qt::PenStyle penStyle = Qt::SolidLine;

    void moveBy(double dxMm, double dyMm);
};

struct Page {
    QList<PlacedItem> items;

    // The first text item whose text is exactly `text`; nullptr when none.
    // Not on a page about to go: the item would go with it.
    const PlacedItem* findText(const QString& text) const&;
    const PlacedItem* findName(const QString& name) const&;
    const PlacedItem* findText(const QString& text) const&& = delete;
    const PlacedItem* findName(const QString& name) const&& = delete;
    QStringList texts() const;
};

// Where a picture of `imageSize` is drawn in its box: as large as fits,
// proportions kept, from the box's top-left corner.
QRectF fittedPictureRect(const QRectF& box, const QSize& imageSize);

}  // namespace report
