/*
 * Hands the path to the desktop as a local-file URL, unless a test has set an override, which then
 * answers instead.
 */
#include "platform/ui/FolderOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

namespace {
FolderOpener::Override g_override;
}

bool FolderOpener::open(const QString& folder)
{
    if (g_override) return g_override(folder);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void FolderOpener::setOverride(Override opener) { g_override = std::move(opener); }
void FolderOpener::clearOverride() { g_override = nullptr; }

}  // namespace ui
