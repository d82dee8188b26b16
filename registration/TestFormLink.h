#pragma once
// The one place where a registered test goes on to the test form. The form
// receives the pending new row, current in TestFile, and PassedInCourse.
#include <functional>

class QWidget;

// True when the test was taken and recorded; false when it was refused before
// the form showed (its message has been shown) and nothing was stored, so that
// the details form stays open with the row pending.
bool OpenTestForm(QWidget* parent);

namespace TestFormLink {
using Opener = std::function<bool(QWidget* parent)>;
// The program sets the opener once at start (tests set their own); an empty
// opener takes no test.
void setOpener(Opener opener);
}  // namespace TestFormLink
