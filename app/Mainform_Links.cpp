// The start form's ways into units that are built separately.
#include "app/Mainform.h"

#include "platform/ui/Messages.h"

void OpenDemoTest(QWidget*) { Messages::information("The demo test is not available in this version."); }
