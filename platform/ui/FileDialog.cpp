/*
 * Sends each of the three dialogs either to the installed override, which gets only the caption
 * and filter, or to the matching QFileDialog static call; the override is one function shared by
 * all calls until it is replaced or cleared.
 */
#include "platform/ui/FileDialog.h"

#include <QFileDialog>

namespace ui {

namespace {
FileDialog::Override g_override;
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    if (g_override) return g_override(caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                                    const QString& filter)
{
    // The proposed path is not passed to the override, so a test answering this dialog cannot see
    // it.
    if (g_override) return g_override(caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption)
{
    if (g_override) return g_override(caption, QString());
    return QFileDialog::getExistingDirectory(parent, caption);
}

void FileDialog::setOverride(Override answer) { g_override = std::move(answer); }
void FileDialog::clearOverride() { g_override = nullptr; }

}  // namespace ui
