#pragma once
// Shows a folder in the desktop's file manager, as one seam: tests see the
// request instead of a window.
#include <QString>
#include <functional>

namespace FolderOpener {
// False when the desktop could not show it.
bool open(const QString& folder);
using Override = std::function<bool(const QString& folder)>;
void setOverride(Override opener);  // tests
void clearOverride();
}  // namespace FolderOpener
