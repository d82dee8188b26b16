// The start form's way into the demo test, until the demo is built.
#include "platform/ui/Messages.h"

class QWidget;

void OpenDemoTest(QWidget*) { Messages::information("The demo test is not available in this version."); }
