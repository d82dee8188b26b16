#include "registration/TestFormLink.h"

#include "platform/ui/Messages.h"

namespace {
TestFormLink::Opener g_opener;
}

void TestFormLink::setOpener(Opener opener) { g_opener = std::move(opener); }

bool OpenTestForm(QWidget* parent)
{
    if (g_opener) return g_opener(parent);
    // Fail closed: without a test form no test is taken and nothing is stored.
    Messages::error("The test form cannot be opened.");
    return false;
}
