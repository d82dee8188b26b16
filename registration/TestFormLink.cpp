#include "registration/TestFormLink.h"

#include "platform/ui/Messages.h"

namespace {
TestFormLink::Opener g_opener;
}

void TestFormLink::setOpener(Opener opener) { g_opener = std::move(opener); }

void OpenTestForm(QWidget* parent)
{
    if (g_opener) {
        g_opener(parent);
        return;
    }
    // Until the test form is part of the program no test is taken: the row is
    // neither marked nor stored here.
    Messages::information("The test form is not available in this version.");
}
