#pragma once
// What a band holds: labels, data texts, memos, pictures and lines, each at a
// position in millimetres from the band's top-left corner.
#include "platform/report/Document.h"

#include <optional>

namespace report {

class DataPipeline;

class Element {
public:
    Element(const QString& name, double topMm, double leftMm);
    virtual ~Element() = default;

    QString name;
    double topMm;
    double leftMm;
    bool visible = true;
    // Printed again beside every continuation when its band is split over
    // pages (the figures of a row beside the rest of its long question).
    bool reprintOnOverflow = false;

    // The element as it prints for the current row (`row` may be null),
    // relative to its band; nothing when it leaves its place empty.
    virtual std::optional<PlacedItem> lay(const DataPipeline* row) const = 0;
    // How far the laid-out element reaches below its designed height; the band
    // grows by the most any of its elements grew.
    virtual double growthMm(const PlacedItem&) const { return 0; }
    // Its box in the band when that never depends on the row, so that where
    // pages break can be found without laying it out. Only the top and the
    // bottom are certain. Nothing when only laying it out tells.
    virtual std::optional<QRectF> fixedBox() const { return std::nullopt; }
};

// What a text too wide for its box does. A person's name shrinks and is
// never clipped; other slots may clip.
enum class Fit {
    None,    // runs on past the box
    Clip,    // shows the characters that fit
    Shrink,  // is printed smaller until it fits
};

// Text shown in one style: a fixed caption, or a field of the current row
// when `fieldName` is set.
class TextElement : public Element {
public:
    TextElement(const QString& name, double topMm, double leftMm, const TextStyle& style);
    TextStyle style;
    Alignment alignment = Alignment::Left;
    double widthMm = 0;   // the box; 0 for a label: as wide as its text
    Fit fit = Fit::None;  // only for a text with a width
    QString text;
    QString fieldName;
    int decimals = -1;  // a number field shown with this many decimals

    QString currentText(const DataPipeline* row) const;

protected:
    // A line of `shown` style whose baseline lies `ascentMm` below `topMm`.
    TextLine lineAt(const QString& lineText, double topMm, double ascentMm, double boxWidthMm,
                    const TextStyle& shown) const;
};

// One line of text. With a width it is aligned in that box and fits it as
// `fit` says; a text printed smaller keeps its baseline and its box.
class Label : public TextElement {
public:
    Label(const QString& name, double topMm, double leftMm, const QString& caption, const TextStyle& style);
    std::optional<PlacedItem> lay(const DataPipeline* row) const override;
    // One line of the designed style, whatever it shows.
    std::optional<QRectF> fixedBox() const override;
};

// A label that shows a field of the current row.
class DataText : public Label {
public:
    DataText(const QString& name, double topMm, double leftMm, const QString& field, const TextStyle& style);
};

// A block of text wrapped at word boundaries in its width. With a height, lines
// beyond it are not shown (with Fit::Shrink it is printed smaller first until
// every line fits), unless the memo stretches: then it grows to show every
// line and its band grows with it. Without a height it is as tall as its text.
class Memo : public TextElement {
public:
    Memo(const QString& name, double topMm, double leftMm, double widthMm, const QString& text, const TextStyle& style);
    double heightMm = 0;
    bool stretch = false;
    // Texts kept on one line wherever they occur, as if each were one word
    // (an inserted telephone number). The printed characters do not change.
    QStringList unbreakable;
    std::optional<PlacedItem> lay(const DataPipeline* row) const override;
    double growthMm(const PlacedItem& item) const override;

private:
    double designHeightMm() const;
};

// A picture read from a file when the report is laid out, drawn into its box
// keeping its proportions. A missing or unreadable file leaves the box empty.
class Picture : public Element {
public:
    Picture(const QString& name, double topMm, double leftMm, double widthMm, double heightMm,
            const QString& path = {});
    QString path;
    double widthMm;
    double heightMm;
    std::optional<PlacedItem> lay(const DataPipeline* row) const override;
    // Why the file was there but could not be read when last laid out (cut
    // short, not a picture); empty when it was read, or when there is none.
    QString unreadable() const { return m_unreadable; }

private:
    mutable QString m_unreadable;
};

class Line : public Element {
public:
    Line(const QString& name, double topMm, double leftMm, double lengthMm,
         Qt::Orientation orientation = Qt::Horizontal);
    double lengthMm;
    Qt::Orientation orientation;
    double penWidthMm = 0.26;
    Qt::PenStyle penStyle = Qt::SolidLine;
    std::optional<PlacedItem> lay(const DataPipeline* row) const override;
    std::optional<QRectF> fixedBox() const override;

private:
    QLineF segment() const;
};

}  // namespace report
