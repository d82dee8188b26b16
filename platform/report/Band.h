#pragma once
// A band of a report: a strip of the page holding elements. A page header
// prints at the top of every page, a title once at the start, a detail once
// for each row of the data, a summary once after the last row.
#include "platform/report/Elements.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

enum class BandKind { PageHeader, Title, Detail, Summary };

class Band {
public:
    explicit Band(BandKind kind) : m_kind(kind) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return m_kind; }
    double heightMm = 0;
    bool visible = true;
    // A band that does not fit on the rest of a page starts a new page; when it
    // is taller than a whole page, or may split, its memos continue on the next.
    bool keepTogether = true;
    std::function<void()> beforePrint;
    std::function<void()> afterPrint;

    template <class E, class... Args>
    E* add(Args&&... args)
    {
        auto element = std::make_unique<E>(std::forward<Args>(args)...);
        E* raw = element.get();
        m_elements.push_back(std::move(element));
        return raw;
    }
    Label* addLabel(const QString& name, double topMm, double leftMm, const QString& caption, const TextStyle& style)
    {
        return add<Label>(name, topMm, leftMm, caption, style);
    }
    Memo* addMemo(const QString& name, double topMm, double leftMm, double widthMm, const QString& text,
                  const TextStyle& style)
    {
        return add<Memo>(name, topMm, leftMm, widthMm, text, style);
    }
    DataText* addDataText(const QString& name, double topMm, double leftMm, const QString& field,
                          const TextStyle& style)
    {
        return add<DataText>(name, topMm, leftMm, field, style);
    }
    Picture* addPicture(const QString& name, double topMm, double leftMm, double widthMm, double heightMm,
                        const QString& path = {})
    {
        return add<Picture>(name, topMm, leftMm, widthMm, heightMm, path);
    }
    Line* addLine(const QString& name, double topMm, double leftMm, double lengthMm, Qt::Orientation o = Qt::Horizontal)
    {
        return add<Line>(name, topMm, leftMm, lengthMm, o);
    }

    Element* find(const QString& name) const;
    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }

private:
    BandKind m_kind;
    std::vector<std::unique_ptr<Element>> m_elements;
};

}  // namespace report
