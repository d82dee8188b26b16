#pragma once
// Units, text styles and the page of a report. Reports are laid out in
// millimetres; text is measured at a fixed fine resolution so that a page
// breaks its lines the same way on the screen, the printer and in a PDF file.
#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

namespace report {

// Layout resolution: 7200 units per inch, so one point is exactly 100 units
// and every font size of the documents is a whole number of units.
constexpr double UnitsPerInch = 7200.0;
constexpr double MmPerInch = 25.4;
inline double mmToUnits(double mm) { return mm * UnitsPerInch / MmPerInch; }
inline double unitsToMm(double units) { return units * MmPerInch / UnitsPerInch; }

enum class Alignment { Left, Centre, Right };

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool underline = false;
    QColor colour = Qt::black;

    static TextStyle arial(double pointSize)
    {
        TextStyle s;
        s.pointSize = pointSize;
        return s;
    }
    TextStyle withBold() const
    {
        TextStyle s = *this;
        s.bold = true;
        return s;
    }
    TextStyle withUnderline() const
    {
        TextStyle s = *this;
        s.underline = true;
        return s;
    }
    TextStyle inColour(const QColor& c) const
    {
        TextStyle s = *this;
        s.colour = c;
        return s;
    }
    bool operator==(const TextStyle&) const = default;
};

struct PageSetup {
    QSizeF paperMm{210.1, 297.1};  // width and height of the sheet standing upright
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{6.35, 6.35, 6.35, 6.35};

    // The sheet as it is printed on, turned for landscape.
    QSizeF pageSizeMm() const { return orientation == QPageLayout::Portrait ? paperMm : paperMm.transposed(); }
    QSizeF printableSizeMm() const
    {
        const QSizeF page = pageSizeMm();
        return {page.width() - marginsMm.left() - marginsMm.right(),
                page.height() - marginsMm.top() - marginsMm.bottom()};
    }
    // The paper as printers know it (A4 for 210.1 by 297.1 mm), no margins:
    // renderers place everything themselves from the sheet's corner.
    QPageLayout pageLayout() const;
};

}  // namespace report
