/*
 * Reports the size a test has set, otherwise the primary screen's free area, or an empty size when
 * there is no screen.
 */
#include "platform/ui/ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
std::optional<QSize>& fixed()
{
    static std::optional<QSize> size;
    return size;
}
}  // namespace

namespace ui::ScreenArea {

QSize available()
{
    if (fixed()) return *fixed();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().size();
    return {};
}

void setForTests(std::optional<QSize> size) { fixed() = size; }

}  // namespace ui::ScreenArea
