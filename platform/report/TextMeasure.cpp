#include "platform/report/TextMeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <cmath>

namespace report {
namespace {

QString styleKey(const TextStyle& s)
{
    return QStringLiteral("%1|%2|%3|%4").arg(s.family).arg(s.pointSize).arg(s.bold).arg(s.underline);
}

// Metrics are asked for often and fonts are few: keep one per style.
const QFontMetricsF& fontMetrics(const TextStyle& style)
{
    static QHash<QString, QFontMetricsF> cache;
    const QString key = styleKey(style);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, QFontMetricsF(layoutFont(style)));
    return *it;
}

}  // namespace

QFont layoutFont(const TextStyle& style)
{
    QFont font(style.family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(std::lround(style.pointSize * UnitsPerInch / 72.0)));
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    // Unhinted glyphs keep their design widths at every resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

FontMetricsMm metricsOf(const TextStyle& style)
{
    const QFontMetricsF& m = fontMetrics(style);
    return {unitsToMm(m.ascent()), unitsToMm(m.height()), unitsToMm(m.lineSpacing())};
}

double textWidthMm(const TextStyle& style, const QString& text)
{
    return unitsToMm(fontMetrics(style).horizontalAdvance(text));
}

QStringList wrapText(const TextStyle& style, const QString& text, double widthMm)
{
    QStringList lines;
    const QFont font = layoutFont(style);
    const double width = mmToUnits(widthMm);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    for (const QString& paragraph : normalised.split('\n')) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace report
