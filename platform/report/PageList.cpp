/*
 * Packs each appended page into one byte array and unpacks it again on request, unless the list
 * takes its pages from a page source, in which case every query goes to that source and appending
 * throws. Writer appends values byte for byte, and Reader reads them back with a moving pointer.
 * append and at must therefore write and read the same fields in the same order, with the same
 * kind-specific tail. Names and styles are stored once in side lists, pictures are stored once per
 * picture item, and the packed bytes hold only their index numbers.
 */
#include "platform/report/PageList.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace report {
namespace {

// Appends values as they lie in memory: a page is read back only by this
// program, in the same run.
class Writer {
public:
    // The writer keeps a reference to the output array, so that array must outlive it.
    explicit Writer(QByteArray& out) : m_out(out) {}
    template <class T>
    void raw(const T& value)
    {
        // Only types whose bytes can be copied as they are may be written this way.
        static_assert(std::is_trivially_copyable_v<T>);
        m_out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void number(quint32 n) { raw(n); }
    void real(double d) { raw(d); }
    void point(const QPointF& p) { raw(p); }
    void rect(const QRectF& r) { raw(r); }
    void text(const QString& s)
    {
        number(quint32(s.size()));
        // The length is counted in QChar units and written before the UTF-16 units themselves, so
        // "abc" takes 4 bytes of length plus 6 bytes of characters.
        m_out.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }

private:
    QByteArray& m_out;
};

class Reader {
public:
    // The reader has no end to check against, so each read must mirror a write that Writer made to
    // the same array.
    explicit Reader(const QByteArray& in) : m_at(in.constData()) {}
    template <class T>
    T raw()
    {
        T value;
        // The bytes are copied with memcpy because m_at need not be aligned for T.
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    quint32 number() { return raw<quint32>(); }
    double real() { return raw<double>(); }
    QPointF point() { return raw<QPointF>(); }
    QRectF rect() { return raw<QRectF>(); }
    QString text()
    {
        const quint32 length = number();
        QString s(reinterpret_cast<const QChar*>(m_at), qsizetype(length));
        m_at += length * sizeof(QChar);
        return s;
    }

private:
    const char* m_at;
};

static_assert(std::is_trivially_copyable_v<QPointF> && std::is_trivially_copyable_v<QRectF>);

}  // namespace

quint32 PageList::nameNumber(const QString& name)
{
    // The lookup is a linear search that returns the first match; a new name is added at the end,
    // so with names ["a", "b"], "c" gets 2.
    const qsizetype found = m_names.indexOf(name);
    if (found >= 0) return quint32(found);
    m_names << name;
    return quint32(m_names.size() - 1);
}

quint32 PageList::styleNumber(const TextStyle& style)
{
    // A document uses a handful of styles.
    const qsizetype found = m_styles.indexOf(style);
    // Styles are found with TextStyle's equality and numbered the same way as names.
    if (found >= 0) return quint32(found);
    m_styles << style;
    return quint32(m_styles.size() - 1);
}

void PageList::append(const Page& page)
{
    if (m_source) throw std::logic_error("pages laid out on demand are not appended to");
    QByteArray packed;
    Writer out(packed);
    // The item count comes first so that at() can reserve space and know how many items to read.
    out.number(quint32(page.items.size()));
    for (const PlacedItem& item : page.items) {
        // The kind is one byte, and the switch below writes the tail that at() reads back with the
        // matching case.
        out.raw(quint8(item.kind));
        out.number(nameNumber(item.name));
        out.rect(item.rectMm);
        switch (item.kind) {
        case PlacedItem::Kind::Text:
            out.text(item.text);
            out.number(styleNumber(item.style));
            out.number(quint32(item.lines.size()));
            for (const TextLine& line : item.lines) {
                // A line is most often the whole text: then it is not kept twice.
                const bool wholeText = line.text == item.text;
                // A flag byte of 1 tells at() to reuse item.text for the line instead of reading a
                // text.
                out.raw(quint8(wholeText));
                if (!wholeText) out.text(line.text);
                out.point(line.baselineMm);
            }
            break;
        case PlacedItem::Kind::Picture:
            // Pictures are not deduplicated: each picture item adds its own entry.
            m_images << item.image;
            out.number(quint32(m_images.size() - 1));
            out.text(item.picturePath);
            break;
        case PlacedItem::Kind::Line:
            out.point(item.lineMm.p1());
            out.point(item.lineMm.p2());
            out.real(item.penWidthMm);
            out.number(quint32(item.penStyle));
            break;
        }
    }
    packed.squeeze();  // kept for the document's life: no room to grow
    m_packed << packed;
}

qsizetype PageList::size() const
{
    // For a list laid out on demand, this asks for the next page until the source is complete,
    // which lays out the whole report.
    if (!m_source) return m_packed.size();
    while (!m_source->complete()) m_source->page(m_source->laidOut());
    return m_source->laidOut();
}

bool PageList::has(qsizetype index) const
{
    if (index < 0) return false;
    if (!m_source) return index < m_packed.size();
    // Indexes below laidOut() are known; for any other index the source is asked, and it lays out
    // pages up to that index.
    return index < m_source->laidOut() || m_source->page(index).has_value();
}

qsizetype PageList::knownTotal() const
{
    // Kept lists and complete sources give an exact count; otherwise the source's first-pass count
    // is used, which is 0 when none was made.
    if (!m_source || m_source->complete()) return laidOut();
    return m_source->expected();
}

Page PageList::at(qsizetype index) const
{
    if (m_source) {
        // A negative index never reaches the source.
        std::optional<Page> page = index >= 0 ? m_source->page(index) : std::nullopt;
        if (!page) throw std::out_of_range("no such page");
        return std::move(*page);
    }
    if (index < 0 || index >= size()) throw std::out_of_range("no such page");
    Reader in(m_packed.at(index));
    Page page;
    const quint32 count = in.number();
    page.items.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        PlacedItem& item = page.items.emplaceBack();
        item.kind = PlacedItem::Kind(in.raw<quint8>());
        item.name = m_names.at(in.number());
        item.rectMm = in.rect();
        switch (item.kind) {
        case PlacedItem::Kind::Text: {
            item.text = in.text();
            item.style = m_styles.at(in.number());
            const quint32 lines = in.number();
            item.lines.reserve(lines);
            for (quint32 l = 0; l < lines; ++l) {
                const bool wholeText = in.raw<quint8>();
                const QString text = wholeText ? item.text : in.text();
                item.lines << TextLine{text, in.point()};
            }
            break;
        }
        case PlacedItem::Kind::Picture:
            item.image = m_images.at(in.number());
            item.picturePath = in.text();
            break;
        case PlacedItem::Kind::Line: {
            // p1 is read into a local first because the order in which constructor arguments are
            // evaluated is unspecified, and the two points must be read in the order they were
            // written.
            const QPointF p1 = in.point();
            item.lineMm = QLineF(p1, in.point());
            item.penWidthMm = in.real();
            item.penStyle = Qt::PenStyle(in.number());
            break;
        }
        }
    }
    return page;
}

}  // namespace report
