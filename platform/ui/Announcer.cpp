/*
 * Keeps one label per window, a direct child named Announcement, as the window's notification, and
 * announce rewrites its text and shows it again. The first lookup installs an accessibility
 * factory that gives such labels the Notification role, which screen readers speak as they appear.
 */
#include "platform/ui/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace ui {

namespace {

const char* const AnnouncementName = "Announcement";

QAccessibleInterface* notificationInterface(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType() || object->objectName() != AnnouncementName ||
        !qobject_cast<QLabel*>(object))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

}  // namespace

QLabel* Announcer::lastAnnouncement(QWidget* window)
{
    if (auto* existing = window->findChild<QLabel*>(AnnouncementName, Qt::FindDirectChildrenOnly)) return existing;
    // The static initialiser runs once per process, so the factory is installed only once.
    static const bool installed = [] {
        QAccessible::installFactory(notificationInterface);
        return true;
    }();
    Q_UNUSED(installed);
    auto* label = new QLabel(window);
    label->setObjectName(AnnouncementName);
    label->setGeometry(-1000, -1000, 10, 10);  // in the window, never in sight
    label->hide();
    return label;
}

void Announcer::announce(QWidget* window, const QString& text)
{
    QLabel* label = lastAnnouncement(window);
    // Hiding it first makes show put it up anew, even if the label was still visible from the last
    // announcement.
    label->hide();
    label->setText(text);
    label->setAccessibleName(text);
    label->show();  // a screen reader speaks a notification as it shows
}

}  // namespace ui
