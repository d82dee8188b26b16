#include "platform/report/TextMeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace report {
namespace {

double scaledToMm(double fontPixels) { return unitsToMm(fontPixels * FontScale); }

// Characters whose advances are kept one by one: the Latin letters with
// their accented forms, each one glyph whatever stands beside it.
constexpr char16_t CharactersAdvanced = 0x250;

// What a style's font and measurements are kept for: the styles of a
// report are few, and the same texts (dates, captions) are measured often.
struct Measured {
    TextStyle style;
    QFontMetricsF metrics;
    FontMetricsMm mm;
    QHash<QString, double> widthsMm;
    std::vector<double> advances = std::vector<double>(CharactersAdvanced, -1.0);  // -1: not yet measured
};

constexpr qsizetype WidthsKept = 50000;  // per style: a long list's names come and go

Measured& measured(const TextStyle& style)
{
    static std::vector<std::unique_ptr<Measured>> styles;
    for (const auto& m : styles)
        if (m->style.pointSize == style.pointSize && m->style.bold == style.bold &&
            m->style.underline == style.underline && m->style.family == style.family)
            return *m;
    const QFontMetricsF metrics(layoutFont(style));
    const FontMetricsMm mm{scaledToMm(metrics.ascent()), scaledToMm(metrics.height()),
                           scaledToMm(metrics.lineSpacing())};
    styles.push_back(std::make_unique<Measured>(Measured{style, metrics, mm, {}}));
    return *styles.back();
}

// At least the width of `text`, from the advances of its characters one by
// one, with room for kerning that widens a pair; nothing when a character
// lies beyond the Latin letters, where shaping may join or reorder them.
// A long list's names are nearly all distinct and far narrower than their
// slot, and shaping each one to learn that it fits is most of the work.
std::optional<double> widthAtMostMm(Measured& m, const QString& text)
{
    constexpr double KerningRoom = 1.05;
    double pixels = 0;
    for (const QChar c : text) {
        if (c.unicode() >= CharactersAdvanced) return std::nullopt;
        double& advance = m.advances[c.unicode()];
        if (advance < 0) advance = m.metrics.horizontalAdvance(c);
        pixels += advance;
    }
    return scaledToMm(pixels) * KerningRoom;
}

// Whether `text` surely fits `widthMm` without being shaped.
bool fitsUnshaped(const TextStyle& style, const QString& text, double widthMm)
{
    const std::optional<double> most = widthAtMostMm(measured(style), text);
    return most && *most <= widthMm;
}

constexpr QChar NoBreakSpace(0x00A0);
constexpr QChar WordJoiner(0x2060);
constexpr int SmallestTenthsOfAPoint = 10;

// A paragraph as the line breaker is to see it: inside every unbreakable text
// the blanks are no-break spaces and a word joiner stands wherever a line could
// otherwise break. `origin` gives for each position of `text`, and for its
// end, the position in the paragraph, so that lines keep the paragraph's own
// characters.
struct GluedParagraph {
    QString text;
    QList<int> origin;
};

std::optional<GluedParagraph> glued(const QString& paragraph, const QStringList& unbreakable)
{
    QList<int> occurrence(paragraph.size(), -1);  // which occurrence a character belongs to
    int occurrences = 0;
    for (const QString& phrase : unbreakable) {
        if (phrase.isEmpty()) continue;
        for (qsizetype at = paragraph.indexOf(phrase); at >= 0; at = paragraph.indexOf(phrase, at + phrase.size())) {
            for (qsizetype i = at; i < at + phrase.size(); ++i) occurrence[i] = occurrences;
            ++occurrences;
        }
    }
    if (occurrences == 0) return std::nullopt;

    QList<bool> joinBefore(paragraph.size() + 1, false);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < paragraph.size(); at = breaks.toNextBoundary())
        if (occurrence[at - 1] >= 0 && occurrence[at - 1] == occurrence[at] && paragraph[at - 1] != ' ')
            joinBefore[at] = true;  // a break after a blank is prevented by the no-break space

    GluedParagraph g;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        if (joinBefore[i]) {
            g.text += WordJoiner;
            g.origin << int(i);
        }
        g.text += occurrence[i] >= 0 && paragraph[i] == ' ' ? NoBreakSpace : paragraph[i];
        g.origin << int(i);
    }
    g.origin << int(paragraph.size());
    return g;
}

}  // namespace

QFont layoutFont(const TextStyle& style)
{
    QFont font(style.family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(std::lround(style.pointSize * UnitsPerInch / 72.0 / FontScale)));
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    // Unhinted glyphs keep their design widths at every resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

FontMetricsMm metricsOf(const TextStyle& style) { return measured(style).mm; }

double textWidthMm(const TextStyle& style, const QString& text)
{
    Measured& m = measured(style);
    const auto known = m.widthsMm.constFind(text);
    if (known != m.widthsMm.cend()) return *known;
    if (m.widthsMm.size() >= WidthsKept) m.widthsMm.clear();
    const double width = scaledToMm(m.metrics.horizontalAdvance(text));
    m.widthsMm.insert(text, width);
    return width;
}

QStringList wrapText(const TextStyle& style, const QString& text, double widthMm, const QStringList& unbreakable)
{
    QStringList lines;
    const QFont font = layoutFont(style);
    const double width = mmToUnits(widthMm) / FontScale;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    for (const QString& paragraph : normalised.split('\n')) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        const std::optional<GluedParagraph> glue = glued(paragraph, unbreakable);
        QTextLayout layout(glue ? glue->text : paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            qsizetype start = line.textStart(), end = start + line.textLength();
            if (glue) {
                start = glue->origin.at(start);
                end = glue->origin.at(end);
            }
            lines << paragraph.mid(start, end - start);
        }
        layout.endLayout();
    }
    return lines;
}

TextStyle shrunkToWidth(const TextStyle& style, const QString& text, double widthMm)
{
    if (fitsUnshaped(style, text, widthMm)) return style;
    const double full = textWidthMm(style, text);
    if (full <= widthMm) return style;
    // Widths grow almost in step with the size: start from the proportional
    // size and go down until the text fits.
    TextStyle shrunk = style;
    const int below = int(std::ceil(style.pointSize * 10)) - 1;
    int tenths = std::min(below, int(std::floor(style.pointSize * 10 * std::max(0.0, widthMm) / full)));
    for (; tenths > SmallestTenthsOfAPoint; --tenths) {
        shrunk.pointSize = tenths / 10.0;
        if (textWidthMm(shrunk, text) <= widthMm) return shrunk;
    }
    shrunk.pointSize = SmallestTenthsOfAPoint / 10.0;
    return shrunk;
}

QString clippedToWidth(const TextStyle& style, const QString& text, double widthMm)
{
    if (fitsUnshaped(style, text, widthMm)) return text;
    if (textWidthMm(style, text) <= widthMm) return text;
    QList<qsizetype> ends;  // where whole characters end
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) ends << at;
    // The widest beginning that fits: ends[fit - 1] when fit > 0.
    qsizetype low = 0, high = ends.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (textWidthMm(style, text.left(ends.at(middle - 1))) <= widthMm)
            low = middle;
        else
            high = middle - 1;
    }
    return low > 0 ? text.left(ends.at(low - 1)) : QString();
}

}  // namespace report
