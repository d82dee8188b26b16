#pragma once
// Fonts and text measurement at the layout resolution (ReportTypes.h).
#include "platform/report/ReportTypes.h"

#include <QFont>
#include <QStringList>

namespace report {

// Fonts are made at a FontScale-th of their size in layout units, and what is
// measured with them is scaled up (drawing scales the painter alike). At the
// full 100 units a point FreeType keeps no glyph in its cache and loads every
// glyph afresh for every measurement; unhinted widths scale exactly.
constexpr double FontScale = 8.0;

// The font of a style, sized in layout units divided by FontScale (one point
// = 100 / FontScale pixels).
QFont layoutFont(const TextStyle& style);

struct FontMetricsMm {
    double ascent;
    double height;       // ascent + descent: the height of one line of a label
    double lineSpacing;  // distance between the baselines of a memo's lines
};

FontMetricsMm metricsOf(const TextStyle& style);
double textWidthMm(const TextStyle& style, const QString& text);

// The lines a text prints as in a box `widthMm` wide: each paragraph (ended by
// a line break) wrapped at word boundaries, a word wider than the box broken
// where it must. An empty paragraph is an empty line. Every occurrence of a
// text in `unbreakable` stays on one line as if it were one word (unless it
// is wider than the box); the lines keep the characters of `text` unchanged.
QStringList wrapText(const TextStyle& style, const QString& text, double widthMm, const QStringList& unbreakable = {});

// The style made smaller, in steps of a tenth of a point, until `text` is no
// wider than `widthMm`; the style itself when it fits already.
TextStyle shrunkToWidth(const TextStyle& style, const QString& text, double widthMm);
// The longest beginning of `text`, in whole characters, no wider than `widthMm`.
QString clippedToWidth(const TextStyle& style, const QString& text, double widthMm);

}  // namespace report
