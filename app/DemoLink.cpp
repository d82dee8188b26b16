// The start form's way into the demo test.
#include "delivery/DemoTestForm.h"

void OpenDemoTest(QWidget* parent) { ShowDemoTest(parent); }
