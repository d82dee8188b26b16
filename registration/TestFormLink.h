#pragma once
// The one place where a registered test goes on to the test form. The form
// receives the pending new row, current in TestFile, and PassedInCourse.
#include <functional>

class QWidget;

void OpenTestForm(QWidget* parent);

namespace TestFormLink {
using Opener = std::function<void(QWidget* parent)>;
// Replaces what OpenTestForm does (tests); an empty opener restores it.
void setOpener(Opener opener);
}  // namespace TestFormLink
