#pragma once
// How well a text colour stands out from its background: the contrast ratio
// of the web content accessibility guidelines, from 1 (none) to 21 (black on
// white). Normal text needs at least 4.5.
#include <QColor>

namespace ui::Contrast {

inline constexpr double Enough = 4.5;

double ratio(const QColor& text, const QColor& background);

}  // namespace ui::Contrast
