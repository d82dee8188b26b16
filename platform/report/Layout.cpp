#include "platform/report/Layout.h"

#include "platform/report/Progress.h"
#include "platform/report/Report.h"
#include "platform/report/TextMeasure.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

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

double lineTop(const PlacedItem& item, const TextLine& line)
{
    return line.baselineMm.y() - metricsOf(item.style).ascent;
}
double lineBottom(const PlacedItem& item, const TextLine& line)
{
    return lineTop(item, line) + metricsOf(item.style).height;
}

QString joinedText(const QList<TextLine>& lines)
{
    QStringList texts;
    for (const TextLine& line : lines) texts << line.text;
    return texts.join('\n');
}

// Text of more than one line: what can continue on the next page.
bool flows(const PlacedItem& item) { return item.kind == PlacedItem::Kind::Text && item.lines.size() > 1; }
bool endsAbove(const PlacedItem& item, double cutMm) { return item.rectMm.bottom() <= cutMm + Tolerance; }
bool startsBelow(const PlacedItem& item, double cutMm) { return item.rectMm.top() >= cutMm - Tolerance; }

// The part of an item above `limitMm`: a text keeps the lines that end above
// it, a picture is cropped, a line is shortened. Nothing when no part is above.
std::optional<PlacedItem> cutAt(const PlacedItem& item, double limitMm)
{
    if (endsAbove(item, limitMm)) return item;
    if (startsBelow(item, limitMm)) return std::nullopt;
    PlacedItem cut = item;
    switch (item.kind) {
    case PlacedItem::Kind::Text:
        cut.lines.clear();
        for (const TextLine& line : item.lines)
            if (lineBottom(item, line) <= limitMm + Tolerance) cut.lines << line;
        if (cut.lines.isEmpty()) return std::nullopt;
        cut.text = joinedText(cut.lines);
        cut.rectMm.setBottom(limitMm);
        return cut;
    case PlacedItem::Kind::Picture: {
        const QRectF drawn = fittedPictureRect(item.rectMm, item.image.size());
        cut.rectMm = drawn;
        if (drawn.bottom() <= limitMm + Tolerance) return cut;
        const int rows = int(item.image.height() * (limitMm - drawn.top()) / drawn.height());
        if (rows <= 0) return std::nullopt;
        cut.image = item.image.copy(0, 0, item.image.width(), rows);
        cut.rectMm.setHeight(drawn.height() * rows / item.image.height());
        return cut;
    }
    case PlacedItem::Kind::Line: {
        const QLineF down =
            item.lineMm.p1().y() <= item.lineMm.p2().y() ? item.lineMm : QLineF(item.lineMm.p2(), item.lineMm.p1());
        cut.lineMm = QLineF(down.p1(), down.pointAt((limitMm - down.y1()) / (down.y2() - down.y1())));
        cut.rectMm = QRectF(cut.lineMm.p1(), cut.lineMm.p2()).normalized();
        return cut;
    }
    }
    return std::nullopt;
}

// What becomes of an element (other than flowing text) that crosses the cut.
enum class Crossing {
    MovesOn,  // it goes to the next page whole, and the text beside it from its top on
    IsCut,    // it is cut at the page's end (a page of its own could not hold it)
};

// Splits a fragment at `cutMm`: the head keeps what ends above the cut, the
// rest continues on the next page. Memos crossing the cut keep the lines that
// fit and continue with the others at their own top; elements that reprint on
// overflow stand beside every part; nothing that moves on lands above the
// band's top. Nothing when no line of text would stay, or nothing move on.
std::optional<std::pair<Fragment, Fragment>> split(const Fragment& f, double cutMm, Crossing crossing)
{
    double cut = cutMm;
    if (crossing == Crossing::MovesOn) {
        // The cut rises to the top of every element that cannot continue,
        // until none crosses it.
        for (bool raised = true; raised;) {
            raised = false;
            for (const auto& p : f.parts)
                if (!flows(p.item) && !endsAbove(p.item, cut) && !startsBelow(p.item, cut)) {
                    cut = p.item.rectMm.top();
                    raised = true;
                }
        }
    }
    auto splitsText = [&](const PlacedItem& item) {
        return flows(item) && !endsAbove(item, cut) && !startsBelow(item, cut);
    };
    auto movesOn = [&](const PlacedItem& item) {
        return !endsAbove(item, cut) && (startsBelow(item, cut) || crossing == Crossing::MovesOn);
    };

    // How far the continuation moves up: the least that brings each split
    // memo's first moved line to that memo's top and every element moving on
    // whole to no higher than the band's top.
    std::optional<double> shift;
    bool textStays = false;
    auto lower = [&](double s) { shift = shift ? std::min(*shift, s) : s; };
    for (const auto& p : f.parts) {
        const PlacedItem& item = p.item;
        if (splitsText(item)) {
            const auto firstMoved = std::find_if(item.lines.begin(), item.lines.end(), [&](const TextLine& line) {
                return lineBottom(item, line) > cut + Tolerance;
            });
            if (firstMoved == item.lines.begin()) {
                lower(item.rectMm.top());
            } else {
                textStays = true;
                if (firstMoved != item.lines.end()) lower(lineTop(item, *firstMoved) - item.rectMm.top());
            }
        } else if (movesOn(item)) {
            lower(item.rectMm.top());
        }
    }
    if (!textStays || !shift) return std::nullopt;
    const double up = std::max(0.0, *shift);

    Fragment head, rest;
    head.heightMm = cut;
    rest.heightMm = std::max(0.0, f.heightMm - up);
    for (const auto& p : f.parts) {
        const PlacedItem& item = p.item;
        if (splitsText(item)) {
            PlacedItem top = item, bottom = item;
            top.lines.clear();
            bottom.lines.clear();
            for (const TextLine& line : item.lines)
                (lineBottom(item, line) <= cut + Tolerance ? top.lines : bottom.lines) << line;
            if (!top.lines.isEmpty()) {
                top.rectMm.setBottom(cut);
                top.text = joinedText(top.lines);
                head.parts.append({top, p.element});
            }
            if (!bottom.lines.isEmpty()) {
                bottom.text = joinedText(bottom.lines);
                bottom.moveBy(0, -up);
                bottom.rectMm.setTop(lineTop(bottom, bottom.lines.first()));
                rest.parts.append({bottom, p.element});
            }
        } else if (movesOn(item)) {
            PlacedItem moved = item;
            moved.moveBy(0, -up);
            rest.parts.append({moved, p.element});
        } else {
            head.parts.append(p);  // whole, or cut at the page's end when it is placed
            if (p.element->reprintOnOverflow) {
                rest.parts.append(p);
                rest.heightMm = std::max(rest.heightMm, item.rectMm.bottom());
            }
        }
    }
    return std::make_pair(head, rest);
}

// Where a pass puts each page once it is complete.
using PageSink = std::function<void(const Page&)>;

class LayoutRun {
public:
    // Without a sink the pass only counts the pages: what cannot move a page
    // break is not laid out, only its box is placed.
    LayoutRun(Report& report, Progress* progress, PageSink sink)
        : m_report(report), m_progress(progress), m_sink(std::move(sink)),
          m_printableHeight(report.page.printableSizeMm().height())
    {
    }

    // Returns the number of pages.
    int run()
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
        if (m_sink) m_sink(m_page);
        return m_pages;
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
            if (const std::optional<QRectF> box = counting() ? element->fixedBox() : std::nullopt) {
                PlacedItem stands;  // crosses a page's end as the element would, and prints nothing
                stands.rectMm = *box;
                f.parts.append({stands, element.get()});
            } else if (auto item = element->lay(row)) {
                growth = std::max(growth, element->growthMm(*item));
                f.parts.append({std::move(*item), element.get()});
            }
        }
        f.heightMm = band.heightMm + growth;
        return f;
    }

    // Nothing is placed past the printable area: what reaches beyond it is cut there.
    void put(const Fragment& f)
    {
        if (counting()) {
            m_y += f.heightMm;
            return;
        }
        const double limit = m_printableHeight - m_y;
        QList<PlacedItem>& items = m_page.items;
        for (const auto& p : f.parts) {
            if (std::optional<PlacedItem> item = cutAt(p.item, limit)) {
                item->moveBy(0, m_y);
                items.append(std::move(*item));
            }
        }
        m_y += f.heightMm;
    }

    void startPage(const DataPipeline* row)
    {
        if (m_pages > 0 && m_sink) m_sink(m_page);
        m_page.items.clear();  // its room serves the next page
        ++m_pages;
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
        // An empty band of no height leaves the page as fresh as it was.
        const bool printsSomething = built->heightMm > 0 || !built->parts.isEmpty();
        Fragment f = std::move(*built);
        for (;;) {
            const double space = m_printableHeight - m_y;
            if (f.heightMm <= std::max(space, 0.0) + Tolerance) {
                put(f);
                break;
            }
            if (band.keepTogether && !m_freshPage) {
                startPage(row);
                continue;
            }
            auto parts = split(f, space, Crossing::MovesOn);
            if (!parts && !m_freshPage) {
                startPage(row);
                continue;
            }
            // Not even a page of its own holds it whole: what crosses the page's end is cut there.
            if (!parts) parts = split(f, space, Crossing::IsCut);
            if (!parts) {
                put(f);
                break;
            }
            put(parts->first);
            startPage(row);
            f = parts->second;
        }
        if (printsSomething) m_freshPage = false;
        if (band.afterPrint) band.afterPrint();
        if (m_progress) m_progress->step(m_pages);
    }

    bool counting() const { return !m_sink; }

    Report& m_report;
    Progress* m_progress;
    PageSink m_sink;
    Page m_page;  // the page being filled
    int m_pages = 0;
    double m_printableHeight;
    double m_y = 0;
    bool m_freshPage = true;
};

}  // namespace

Document layOut(Report& report, Progress* progress)
{
    Document document;
    document.name = report.name();
    document.title = report.documentTitle;
    document.setup = report.page;
    LayoutRun(report, progress, [&](const Page& page) { document.pages.append(page); }).run();
    return document;
}

int countPages(Report& report, Progress* progress) { return LayoutRun(report, progress, nullptr).run(); }

}  // namespace report
