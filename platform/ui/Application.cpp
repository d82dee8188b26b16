/*
 * Event delivery runs inside a try block. An exception from any handler is reported through
 * Messages::error, and the event then counts as not handled (false).
 */
#include "platform/ui/Application.h"

#include "platform/ui/Messages.h"

#include <exception>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Corvane Knowledge System");
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    } catch (...) {
        Messages::error("An unexpected error occurred");
    }
    return false;
}

}  // namespace ui
