#pragma once
// Edit boxes that turn letters into capitals as they are typed, with an
// optional length limit and password character.
#include <QLineEdit>

namespace CapitalsEdit {
void makeCapitals(QLineEdit* edit);
// Capitals, at most 10 characters, each shown as "*".
void makePassword(QLineEdit* edit);
}  // namespace CapitalsEdit

class PasswordEdit : public QLineEdit {
public:
    explicit PasswordEdit(QWidget* parent = nullptr) : QLineEdit(parent) { CapitalsEdit::makePassword(this); }
};
