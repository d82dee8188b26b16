#pragma once
// The application object. Any exception that leaves an event handler is
// shown in the standard error box and the action stops there; Qt itself never
// sees an exception.
#include <QApplication>

namespace ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
