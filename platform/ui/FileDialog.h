#pragma once
// The open-file, save-file and choose-folder dialogs, as one seam: tests answer
// them without a window.
#include <QString>
#include <functional>

class QWidget;

namespace ui::FileDialog {
// filter in Qt's form, e.g. "Images (*.jpg);;All Files (*.*)". Empty: cancelled.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
// Proposes `proposedPath`; a file that exists is replaced only when the user agrees. Empty: cancelled.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath, const QString& filter);
// An existing folder. Empty: cancelled.
QString getExistingDirectory(QWidget* parent, const QString& caption);
// Answers all three; a folder is asked for with an empty filter.
using Override = std::function<QString(const QString& caption, const QString& filter)>;
void setOverride(Override answer);  // tests
void clearOverride();
}  // namespace ui::FileDialog
