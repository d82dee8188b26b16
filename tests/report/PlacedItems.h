#pragma once
// Finding the laid-out items of a page where a document places them, for the
// tests that check its positions.
#include "platform/report/Document.h"
#include "platform/report/TextMeasure.h"

#include <QStringList>
#include <QtGlobal>

// The layout's own rounding: a place within this many mm is the place meant.
constexpr double PlaceToleranceMm = 0.3;

inline bool nearMm(double a, double b, double tolerance = PlaceToleranceMm) { return qAbs(a - b) <= tolerance; }

// The text item of that text whose box stands at top/left, or nullptr.
inline const report::PlacedItem* textAt(const report::Page& page, const QString& text, double top, double left,
                                        double tolerance = PlaceToleranceMm)
{
    for (const report::PlacedItem& item : page.items)
        if (item.kind == report::PlacedItem::Kind::Text && item.text == text &&
            nearMm(item.rectMm.top(), top, tolerance) && nearMm(item.rectMm.left(), left, tolerance))
            return &item;
    return nullptr;
}

// The texts of the items of this name on every page, in order.
inline QStringList column(const report::Document& d, const QString& name)
{
    QStringList out;
    for (const report::Page& page : d.pages)
        for (const report::PlacedItem& item : page.items)
            if (item.name == name) out << item.text;
    return out;
}

// Where the first printed line of an item ends.
inline double printedRight(const report::PlacedItem& item)
{
    return item.lines.first().baselineMm.x() + report::textWidthMm(item.style, item.lines.first().text);
}

// Every item of a page with its name and place, for a failing check's message.
inline QString describe(const report::Page& page)
{
    QStringList out;
    for (const report::PlacedItem& item : page.items)
        out << QString("%1 [%2] @ %3/%4")
                   .arg(item.text.left(40), item.name)
                   .arg(item.rectMm.top())
                   .arg(item.rectMm.left());
    return out.join('\n');
}
