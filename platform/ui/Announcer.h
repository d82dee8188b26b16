#pragma once
// Tells a screen reader something without moving the keyboard focus ("5
// minutes left"): a notification shown in the window, outside its visible
// area, which screen readers speak as it appears.
#include <QString>

class QLabel;
class QWidget;

namespace ui::Announcer {

void announce(QWidget* window, const QString& text);
// The window's notification, made on first use: what was said last.
QLabel* lastAnnouncement(QWidget* window);

}  // namespace ui::Announcer
