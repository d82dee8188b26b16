#pragma once
// Edit boxes that turn letters into capitals as they are typed, with an
// optional length limit and password character. The limit counts whole
// characters, as the columns do: an emoji that would not fit is refused
// whole, never half kept.
#include <QLineEdit>

namespace CapitalsEdit {
void makeCapitals(QLineEdit* edit, bool on = true);
// At most `characters` characters; 0: no limit.
void setCharacterLimit(QLineEdit* edit, int characters);
int characterLimit(const QLineEdit* edit);
// Capitals, at most 10 characters, each shown as "*".
void makePassword(QLineEdit* edit);
}  // namespace CapitalsEdit

class PasswordEdit : public QLineEdit {
public:
    explicit PasswordEdit(QWidget* parent = nullptr) : QLineEdit(parent) { CapitalsEdit::makePassword(this); }
};
