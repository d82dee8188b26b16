#include "platform/report/Layout.h"

#include "platform/report/Report.h"
#include "platform/report/TextMeasure.h"

#include <algorithm>
#include <optional>

namespace report {
namespace {

constexpr double Tolerance = 0.001;  // mm

// A band laid out for one row, positions relative to the band's top.
struct Fragment {
    struct Part {
        PlacedItem item;
        const Element* element;
    };
    QList<Part> parts;
    double heightMm = 0;
};

double lineTop(const PlacedItem& item, const TextLine& line) { return line.baselineMm.y() - metricsOf(item.style).ascent; }
double lineBottom(const PlacedItem& item, const TextLine& line) { return lineTop(item, line) + metricsOf(item.style).height; }

QString joinedText(const QList<TextLine>& lines)
{
    QStringList texts;
    for (const TextLine& line : lines) texts << line.text;
    return texts.join('\n');
}

// Splits a fragment so that its head ends at `cutMm`: memos crossing the cut
// keep the lines that fit and continue with the rest at their own top on the
// next page. Nothing when no memo line can stay above the cut.
std::optional<std::pair<Fragment, Fragment>> split(const Fragment& f, double cutMm)
{
    // How far the continuation moves up: the least that brings every split
    // memo's first moved line to that memo's top.
    std::optional<double> shift;
    for (const auto& p : f.parts) {
        const PlacedItem& item = p.item;
        if (item.kind != PlacedItem::Kind::Text || item.lines.size() < 2) continue;
        if (item.rectMm.top() >= cutMm || item.rectMm.bottom() <= cutMm + Tolerance) continue;
        for (const TextLine& line : item.lines) {
            if (lineBottom(item, line) <= cutMm + Tolerance) continue;
            if (lineTop(item, line) <= item.rectMm.top() + Tolerance) break;  // not even the first line fits
            const double s = lineTop(item, line) - item.rectMm.top();
            shift = shift ? std::min(*shift, s) : s;
            break;
        }
    }
    if (!shift) return std::nullopt;

    Fragment head, rest;
    head.heightMm = cutMm;
    rest.heightMm = std::max(0.0, f.heightMm - *shift);
    for (const auto& p : f.parts) {
        const PlacedItem& item = p.item;
        const bool splittable = item.kind == PlacedItem::Kind::Text && item.lines.size() > 1 &&
                                item.rectMm.top() < cutMm && item.rectMm.bottom() > cutMm + Tolerance;
        if (splittable) {
            PlacedItem top = item, bottom = item;
            top.lines.clear();
            bottom.lines.clear();
            for (const TextLine& line : item.lines)
                (lineBottom(item, line) <= cutMm + Tolerance ? top.lines : bottom.lines) << line;
            if (!top.lines.isEmpty()) {
                top.rectMm.setBottom(cutMm);
                top.text = joinedText(top.lines);
                head.parts.append({top, p.element});
            }
            if (!bottom.lines.isEmpty()) {
                bottom.text = joinedText(bottom.lines);
                bottom.moveBy(0, -*shift);
                bottom.rectMm.setTop(lineTop(bottom, bottom.lines.first()));
                rest.parts.append({bottom, p.element});
            }
        } else if (item.rectMm.bottom() <= cutMm + Tolerance) {
            head.parts.append(p);
            if (p.element->reprintOnOverflow) rest.parts.append(p);
        } else {
            PlacedItem moved = item;
            moved.moveBy(0, -*shift);
            rest.parts.append({moved, p.element});
        }
    }
    return std::make_pair(head, rest);
}

class LayoutRun {
public:
    explicit LayoutRun(Report& report) : m_report(report), m_printableHeight(report.page.printableSizeMm().height())
    {
        m_document.name = report.name();
        m_document.setup = report.page;
    }

    Document run()
    {
        DataPipeline* data = m_report.data();
        if (data) data->first();
        startPage(data);
        printBand(m_report.title, data);
        if (data) {
            for (; !data->eof(); data->next()) printBand(m_report.detail, data);
        } else {
            printBand(m_report.detail, nullptr);
        }
        printBand(m_report.summary, data);
        return m_document;
    }

private:
    std::optional<Fragment> build(Band& band, const DataPipeline* row)
    {
        if (band.beforePrint) band.beforePrint();
        if (!band.visible) return std::nullopt;
        Fragment f;
        double growth = 0;
        for (const auto& element : band.elements()) {
            if (!element->visible) continue;
            if (auto item = element->lay(row)) {
                growth = std::max(growth, element->growthMm(*item));
                f.parts.append({*item, element.get()});
            }
        }
        f.heightMm = band.heightMm + growth;
        return f;
    }

    void put(const Fragment& f)
    {
        QList<PlacedItem>& items = m_document.pages.last().items;
        for (const auto& p : f.parts) {
            PlacedItem item = p.item;
            item.moveBy(0, m_y);
            items.append(item);
        }
        m_y += f.heightMm;
    }

    void startPage(const DataPipeline* row)
    {
        m_document.pages.append(Page{});
        m_y = 0;
        if (auto f = build(m_report.pageHeader, row)) {
            put(*f);
            if (m_report.pageHeader.afterPrint) m_report.pageHeader.afterPrint();
        }
        m_freshPage = true;
    }

    void printBand(Band& band, const DataPipeline* row)
    {
        std::optional<Fragment> built = build(band, row);
        if (!built) return;
        Fragment f = *built;
        for (;;) {
            const double space = m_printableHeight - m_y;
            if (f.heightMm <= space + Tolerance) {
                put(f);
                break;
            }
            if (band.keepTogether && !m_freshPage) {
                startPage(row);
                continue;
            }
            if (auto parts = split(f, space)) {
                put(parts->first);
                startPage(row);
                f = parts->second;
                continue;
            }
            if (!m_freshPage) {
                startPage(row);
                continue;
            }
            put(f);  // taller than a page with nothing to split: cut at the page's end
            break;
        }
        // An empty band of no height leaves the page as fresh as it was.
        if (built->heightMm > 0 || !built->parts.isEmpty()) m_freshPage = false;
        if (band.afterPrint) band.afterPrint();
    }

    Report& m_report;
    Document m_document;
    double m_printableHeight;
    double m_y = 0;
    bool m_freshPage = true;
};

}  // namespace

Document layOut(Report& report) { return LayoutRun(report).run(); }

}  // namespace report
