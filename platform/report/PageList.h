#pragma once
// The pages of a document. Each page is kept packed once it is laid out: a
// year's list runs to thousands of pages, and a page as placed items takes
// several times the room of its packed form. Reading a page unpacks a copy,
// so keep the page, not a pointer into it, while its items are in use.
#include "platform/report/Page.h"

#include <QByteArray>

namespace report {

class PageList {
public:
    qsizetype size() const { return m_packed.size(); }
    bool isEmpty() const { return m_packed.isEmpty(); }
    // Throws std::out_of_range past the end.
    Page at(qsizetype index) const;
    Page operator[](qsizetype index) const { return at(index); }
    Page first() const { return at(0); }
    Page last() const { return at(size() - 1); }
    // An empty page past the end.
    Page value(qsizetype index) const { return index >= 0 && index < size() ? at(index) : Page{}; }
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

    QList<QByteArray> m_packed;
    // What many items share is kept once and referred to by number.
    QStringList m_names;  // a template's elements: few, and compared faster than hashed
    QList<TextStyle> m_styles;
    QList<QImage> m_images;
};

}  // namespace report
