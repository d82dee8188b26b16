/*
 * Linear search of a band's elements by name: the first match wins, otherwise nullptr.
 */
#include "platform/report/Band.h"

namespace report {

Element* Band::find(const QString& name) const
{
    for (const auto& e : m_elements)
        if (e->name == name) return e.get();
    return nullptr;
}

}  // namespace report
