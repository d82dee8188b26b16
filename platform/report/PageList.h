#pragma once
// The pages of a document: either kept, each packed once it is laid out (a
// page as placed items takes several times the room of its packed form), or
// laid out as they are asked for from a report that is still there (see
// PageSource), so that a list of any length takes the same room. Reading a
// page gives a copy, so keep the page, not a pointer into it, while its items
// are in use.
#include "platform/report/Page.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace report {

// Pages laid out on demand. Asking for a page lays out the pages before it
// that are not laid out yet; a page asked for again may be laid out again.
class PageSource {
public:
    virtual ~PageSource() = default;
    // The page, or nothing past the last one.
    virtual std::optional<Page> page(qsizetype index) = 0;
    // How many pages are laid out so far, and whether that is all of them.
    virtual qsizetype laidOut() const = 0;
    virtual bool complete() const = 0;
    // How many pages a first pass counted; 0 when none did.
    virtual qsizetype expected() const { return 0; }
    // A little of the work still to do (the next page); false when none is left.
    virtual bool advance()
    {
        if (complete()) return false;
        page(laidOut());
        return !complete();
    }
};

class PageList {
public:
    PageList() = default;
    explicit PageList(std::shared_ptr<PageSource> source) : m_source(std::move(source)) {}

    // Every page: a list laid out on demand is laid out to its end first.
    qsizetype size() const;
    bool isEmpty() const { return !has(0); }
    // Whether there is a page `index`, laying out as far as that takes.
    bool has(qsizetype index) const;
    // How many pages are known without laying out more, and whether that is all.
    qsizetype laidOut() const { return m_source ? m_source->laidOut() : m_packed.size(); }
    bool complete() const { return !m_source || m_source->complete(); }
    // The number of pages when known beforehand (kept, complete or counted); 0 otherwise.
    qsizetype knownTotal() const;
    // Does a little of the work of laying out the rest, for work done between
    // the user's keystrokes; false when there is none left.
    bool advance() const { return m_source && m_source->advance(); }
    // Laid out on demand, from a report that must outlive this list.
    bool onDemand() const { return m_source != nullptr; }
    // Throws std::out_of_range past the end.
    Page at(qsizetype index) const;
    Page operator[](qsizetype index) const { return at(index); }
    Page first() const { return at(0); }
    Page last() const { return at(size() - 1); }
    // An empty page past the end.
    Page value(qsizetype index) const { return has(index) ? at(index) : Page{}; }
    void append(const Page& page);

    class const_iterator {
    public:
        const_iterator(const PageList* list, qsizetype index) : m_list(list), m_index(index) {}
        Page operator*() const { return m_list->at(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const PageList* m_list;
        qsizetype m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    quint32 nameNumber(const QString& name);
    quint32 styleNumber(const TextStyle& style);

    std::shared_ptr<PageSource> m_source;
    QList<QByteArray> m_packed;
    // What many items share is kept once and referred to by number.
    QStringList m_names;  // a template's elements: few, and compared faster than hashed
    QList<TextStyle> m_styles;
    QList<QImage> m_images;
};

}  // namespace report
