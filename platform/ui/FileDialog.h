#pragma once
// The open-file dialog, as one seam: tests answer it without a window.
#include <QString>
#include <functional>

class QWidget;

namespace FileDialog {
// filter in Qt's form, e.g. "Images (*.jpg);;All Files (*.*)". Empty: cancelled.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
using Override = std::function<QString(const QString& caption, const QString& filter)>;
void setOverride(Override answer);  // tests
void clearOverride();
}  // namespace FileDialog
