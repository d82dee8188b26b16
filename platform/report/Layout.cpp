#include "platform/report/Layout.h"

#include "platform/report/Progress.h"
#include "platform/report/Report.h"
#include "platform/report/TextMeasure.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// The parts of a pass, in order: the title, a detail band for each row (or
// once without data), the summary.
enum class Phase { Title, Details, DetailOnce, Summary, Done };

// Where a page begins: enough to lay it out again from there. The row the
// data stood at, the part of the pass, and the band being placed when the
// page began with what of it was still to place when it had been split
// (otherwise the band is built again for its row).
struct PageStart {
    int row = 0;
    Phase phase = Phase::Title;
    Band* band = nullptr;
    std::shared_ptr<const Fragment> rest;
};

// Where a pass puts each page once it is complete, and where it tells each
// page's beginning.
using PageSink = std::function<void(Page&&, int index)>;
using StartSink = std::function<void(const PageStart&, int index)>;

// One pass over a report, a band at a time: each step places one band and
// may complete pages, which go to the sink as they are complete.
class LayoutRun {
public:
    // Without a sink the pass only counts the pages: what cannot move a page
    // break is not laid out, only its box is placed.
    LayoutRun(Report& report, Progress* progress, PageSink sink, StartSink starts = nullptr)
        : m_report(report), m_progress(progress), m_sink(std::move(sink)), m_starts(std::move(starts)),
          m_printableHeight(report.page.printableSizeMm().height())
    {
    }

    // Returns the number of pages.
    int run()
    {
        begin();
        while (!done()) step();
        return m_pages;
    }

    void begin()
    {
        m_report.setInFirstPass(counting());
        DataPipeline* data = m_report.data();
        if (data) data->first();
        m_row = 0;
        m_pages = 0;
        m_phase = Phase::Title;
        startPage(data, nullptr, nullptr);
    }

    // Lays out again from where page `index` began, that page's number then
    // the next to complete. False when the data cannot go back there.
    bool resume(const PageStart& start, int index)
    {
        m_report.setInFirstPass(counting());
        DataPipeline* data = m_report.data();
        // Straight to the row: going to the first row on the way would cost
        // a query that reads in chunks a chunk more.
        if (data && !data->seek(start.row)) return false;
        m_row = start.row;
        m_pages = index;
        m_phase = start.phase;
        m_page.items.clear();
        startPage(data, start.band, start.rest);
        if (!start.band) return true;
        // The band the page began in, from where it stood, then the rest of its part of the pass.
        if (start.rest) {
            place(*start.band, data, *start.rest);
        } else if (std::optional<Fragment> built = build(*start.band, data)) {
            place(*start.band, data, std::move(*built));
        }
        finishPart(data);
        return true;
    }

    bool done() const { return m_phase == Phase::Done; }
    // The summary is next: what it prints may need the first pass finished.
    bool atSummary() const { return m_phase == Phase::Summary; }

    // Puts the data back on this run's row after another run over the same
    // data moved it.
    void takeData()
    {
        if (DataPipeline* data = m_report.data()) data->seek(m_row);
    }

    // Places the next band of the pass.
    void step()
    {
        m_report.setInFirstPass(counting());
        DataPipeline* data = m_report.data();
        switch (m_phase) {
        case Phase::Title: printBand(m_report.title, data); break;
        case Phase::Details:
            if (data->eof()) {
                m_phase = Phase::Summary;
                return;
            }
            printBand(m_report.detail, data);
            break;
        case Phase::DetailOnce: printBand(m_report.detail, nullptr); break;
        case Phase::Summary: printBand(m_report.summary, data); break;
        case Phase::Done: return;
        }
        finishPart(data);
    }

    int pages() const { return m_pages; }
    int row() const { return m_row; }

private:
    // What follows the band of the current part.
    void finishPart(DataPipeline* data)
    {
        switch (m_phase) {
        case Phase::Title: m_phase = data ? Phase::Details : Phase::DetailOnce; break;
        case Phase::Details:
            data->next();
            ++m_row;
            break;
        case Phase::DetailOnce: m_phase = Phase::Summary; break;
        case Phase::Summary:
            if (m_sink) m_sink(std::move(m_page), m_pages - 1);
            m_page.items.clear();
            m_phase = Phase::Done;
            break;
        case Phase::Done: break;
        }
    }

    std::optional<Fragment> build(Band& band, const DataPipeline* row)
    {
        if (band.beforePrint) band.beforePrint();
        if (!band.visible) return std::nullopt;
        Fragment f;
        f.parts.reserve(band.elements().size());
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
    void put(Fragment f)
    {
        if (counting()) {
            m_y += f.heightMm;
            return;
        }
        const double limit = m_printableHeight - m_y;
        QList<PlacedItem>& items = m_page.items;
        for (auto& p : f.parts) {
            // Most items fit whole: they move to the page, not a copy.
            std::optional<PlacedItem> item =
                endsAbove(p.item, limit) ? std::optional(std::move(p.item)) : cutAt(p.item, limit);
            if (item) {
                item->moveBy(0, m_y);
                items.append(std::move(*item));
            }
        }
        m_y += f.heightMm;
    }

    // A new page, begun while `band` is placed with `rest` of it still to
    // place (none: the band as built for the row).
    void startPage(const DataPipeline* row, Band* band, std::shared_ptr<const Fragment> rest)
    {
        const qsizetype lastItems = m_page.items.size();
        if (m_pages > 0 && m_sink) m_sink(std::move(m_page), m_pages - 1);
        m_page.items.clear();
        if (m_sink) m_page.items.reserve(lastItems);  // pages of a list are alike
        if (m_starts) m_starts(PageStart{m_row, m_phase, band, std::move(rest)}, m_pages);
        ++m_pages;
        m_y = 0;
        if (auto f = build(m_report.pageHeader, row)) {
            put(std::move(*f));
            if (m_report.pageHeader.afterPrint) m_report.pageHeader.afterPrint();
        }
        m_freshPage = true;
    }

    void printBand(Band& band, const DataPipeline* row)
    {
        std::optional<Fragment> built = build(band, row);
        if (!built) return;
        place(band, row, std::move(*built));
    }

    // Places a built band, over as many pages as it takes.
    void place(Band& band, const DataPipeline* row, Fragment f)
    {
        // An empty band of no height leaves the page as fresh as it was.
        const bool printsSomething = f.heightMm > 0 || !f.parts.isEmpty();
        bool whole = true;  // f is the band as built, not what a split left
        auto nextPage = [&] {
            startPage(row, &band, whole || counting() ? nullptr : std::make_shared<const Fragment>(f));
        };
        for (;;) {
            const double space = m_printableHeight - m_y;
            if (f.heightMm <= std::max(space, 0.0) + Tolerance) {
                put(std::move(f));
                break;
            }
            if (band.keepTogether && !m_freshPage) {
                nextPage();
                continue;
            }
            auto parts = split(f, space, Crossing::MovesOn);
            if (!parts && !m_freshPage) {
                nextPage();
                continue;
            }
            // Not even a page of its own holds it whole: what crosses the page's end is cut there.
            if (!parts) parts = split(f, space, Crossing::IsCut);
            if (!parts) {
                put(std::move(f));
                break;
            }
            put(std::move(parts->first));
            f = parts->second;
            whole = false;
            nextPage();
        }
        if (printsSomething) m_freshPage = false;
        if (band.afterPrint) band.afterPrint();
        if (m_progress) m_progress->step(m_pages);
    }

    bool counting() const { return !m_sink; }

    Report& m_report;
    Progress* m_progress;
    PageSink m_sink;
    StartSink m_starts;
    Page m_page;  // the page being filled
    int m_pages = 0;
    int m_row = 0;  // rows the data has moved on since its first
    Phase m_phase = Phase::Title;
    double m_printableHeight;
    double m_y = 0;
    bool m_freshPage = true;
};

// A report's pages laid out as they are asked for. Where the data can go
// back, a page is laid out again from where it began, and only the pages
// last asked for are kept; otherwise every page is kept as it is laid out.
// A first pass may run alongside, over the same data: then page 1 comes
// before any counting, the counting goes on a little at each advance(), and
// the summary, which prints what it counted, waits for it to end.
class ReportPages : public PageSource {
public:
    ReportPages(Report& report, qsizetype expected, bool countAlongside)
        : m_report(report), m_run(
                                report, nullptr, [this](Page&& page, int index) { completed(std::move(page), index); },
                                [this](const PageStart& start, int index) { started(start, index); }),
          m_seekable(!report.data() || report.data()->seek(0)), m_expected(expected)
    {
        if (countAlongside) {
            m_count.emplace(report, nullptr, nullptr);
            // Data that cannot go back is walked once for each pass, one after the other.
            if (!m_seekable) finishFirstPass();
        }
        m_run.begin();
        m_dataWith = &m_run;
    }

    std::optional<Page> page(qsizetype index) override
    {
        for (const auto& [at, page] : m_recent)
            if (at == index) return page;
        if (!m_seekable && index < m_kept.size()) return m_kept.at(index);
        if (m_complete && index >= m_laidOut) return std::nullopt;
        // Lay out again from where the page began when the run is past it,
        // and skip the pages between when it began further on.
        if (m_seekable) {
            qsizetype from = -1;
            if (index < m_next)
                from = index;
            else if (const qsizetype known = std::min<qsizetype>(index, qsizetype(m_starts.size()) - 1); known > m_next)
                from = known;
            if (from >= 0) {
                if (m_starts.at(from).phase == Phase::Summary) finishFirstPass();
                m_dataWith = &m_run;
                if (m_run.resume(m_starts.at(from), int(from))) m_next = from;
            }
        }
        m_wanted = index;
        m_found.reset();
        while (!m_found && !m_run.done()) {
            if (m_run.atSummary())
                finishFirstPass();
            else
                keepCountAhead();
            use(m_run);
            m_run.step();
        }
        if (m_run.done() && !m_complete) m_complete = true;
        std::optional<Page> found = std::move(m_found);
        m_found.reset();
        return found;
    }

    bool advance() override
    {
        if (m_count) {
            // A band of the first pass at a time: a chunk of rows read now and
            // then is the longest step.
            toCount();
            m_count->step();
            if (m_count->done()) endCount();
            return true;
        }
        return PageSource::advance();
    }

    qsizetype laidOut() const override { return m_laidOut; }
    bool complete() const override { return m_complete; }
    qsizetype expected() const override { return m_expected; }

private:
    // The preview keeps the pages it shows itself.
    static constexpr int KeptRecently = 1;

    // The data stands where `run` left it before `run` goes on.
    void use(LayoutRun& run)
    {
        if (m_dataWith == &run) return;
        run.takeData();
        m_dataWith = &run;
    }

    // The data where the count stands, which begins it the first time.
    void toCount()
    {
        if (m_countBegun) {
            use(*m_count);
            return;
        }
        m_count->begin();
        m_countBegun = true;
        m_dataWith = &*m_count;
    }

    // The count a row ahead of the pages: both walk the rows the data holds
    // now, so that laying out to the end reads each row once, not once a pass.
    void keepCountAhead()
    {
        if (!m_count || m_count->row() > m_run.row()) return;
        toCount();
        while (!m_count->done() && m_count->row() <= m_run.row()) m_count->step();
        if (m_count->done()) endCount();
    }

    void finishFirstPass()
    {
        if (!m_count) return;
        toCount();
        while (!m_count->done()) m_count->step();
        endCount();
    }

    void endCount()
    {
        m_expected = m_count->pages();
        if (m_dataWith == &*m_count) m_dataWith = nullptr;
        m_count.reset();
        if (m_report.endFirstPass) m_report.endFirstPass();
    }

    void started(const PageStart& start, int index)
    {
        if (m_seekable && std::size_t(index) == m_starts.size()) m_starts.push_back(start);
    }

    void completed(Page&& page, int index)
    {
        m_next = index + 1;
        m_laidOut = std::max<qsizetype>(m_laidOut, index + 1);
        if (!m_seekable && index == m_kept.size()) m_kept.append(page);
        if (index == m_wanted) m_found = page;
        m_recent.push_back({index, std::move(page)});
        if (m_recent.size() > KeptRecently) m_recent.pop_front();
    }

    Report& m_report;
    LayoutRun m_run;
    bool m_seekable;
    qsizetype m_expected;
    std::optional<LayoutRun> m_count;  // the first pass, while it runs alongside
    bool m_countBegun = false;
    const LayoutRun* m_dataWith = nullptr;  // the run the data stands for
    std::vector<PageStart> m_starts;        // where each page laid out so far began
    std::deque<std::pair<qsizetype, Page>> m_recent;
    PageList m_kept;       // every page, where the data cannot go back
    qsizetype m_next = 0;  // the page the run completes next
    qsizetype m_laidOut = 0;
    qsizetype m_wanted = -1;
    std::optional<Page> m_found;
    bool m_complete = false;
};

}  // namespace

Document layOut(Report& report, Progress* progress)
{
    Document document;
    document.name = report.name();
    document.title = report.documentTitle;
    document.setup = report.page;
    LayoutRun(report, progress, [&](Page&& page, int) { document.pages.append(page); }).run();
    return document;
}

Document layOutOnDemand(Report& report, qsizetype expectedPages, bool countAlongside)
{
    Document document;
    document.name = report.name();
    document.title = report.documentTitle;
    document.setup = report.page;
    document.pages = PageList(std::make_shared<ReportPages>(report, expectedPages, countAlongside));
    return document;
}

int countPages(Report& report, Progress* progress) { return LayoutRun(report, progress, nullptr).run(); }

}  // namespace report
