#pragma once
// Fonts and text measurement at the layout resolution (ReportTypes.h).
#include "platform/report/ReportTypes.h"

#include <QFont>
#include <QStringList>

namespace report {

// The font of a style, sized in layout units (one point = 100 units).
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
// where it must. An empty paragraph is an empty line.
QStringList wrapText(const TextStyle& style, const QString& text, double widthMm);

}  // namespace report
