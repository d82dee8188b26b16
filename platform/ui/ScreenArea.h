#pragma once
// The room a window has on the screen: the primary screen's area that panels
// leave free. Tests set a size of their own.
#include <QSize>
#include <optional>

namespace ui::ScreenArea {

QSize available();
// Tests: the size `available` reports from now on; none: the real screen's.
void setForTests(std::optional<QSize> size);

}  // namespace ui::ScreenArea
