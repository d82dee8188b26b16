// Program entry: the start form, then the data module, then the message loop.
#include "app/StartForm.h"
#include "data/DataModule.h"
#include "platform/ui/Application.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
        std::fprintf(stderr, "corvane-knowledge: running without a display (%s)\n",
                     qPrintable(QGuiApplication::platformName()));
    auto* licensing = new StartForm;
    // The data module lives on main's stack. dmDriver is set before show, because showing the
    // start form opens the installation through it, and it is cleared after the form is deleted.
    DataModule driver;
    dmDriver = &driver;
    licensing->show();
    const int code = app.exec();
    delete licensing;
    dmDriver = nullptr;
    return code;
}
