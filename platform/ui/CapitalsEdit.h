#pragma once
// Edit boxes that turn letters into capitals as they are typed, with an
// optional length limit. The limit counts whole characters, as the columns
// do: an emoji that would not fit is refused whole, never half kept.
// (Password boxes are PasswordEdit.)
#include <QLineEdit>

namespace ui::CapitalsEdit {
void makeCapitals(QLineEdit* edit, bool on = true);
// At most `characters` characters; 0: no limit.
void setCharacterLimit(QLineEdit* edit, int characters);
int characterLimit(const QLineEdit* edit);
}  // namespace ui::CapitalsEdit
