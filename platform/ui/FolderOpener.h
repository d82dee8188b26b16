#pragma once
// Shows a folder in the desktop's file manager, or a file in its program,
// as one seam: tests see the request instead of a window.
#include <QString>
#include <functional>

namespace ui::FolderOpener {
// False when the desktop could not show it.
bool open(const QString& path);
using Override = std::function<bool(const QString& path)>;
void setOverride(Override opener);  // tests
void clearOverride();
}  // namespace ui::FolderOpener
