#pragma once
// A password box: letters turn into capitals, at most 10 characters, each
// shown as "*". What is typed never enters the box itself: the box holds one
// "*" for each character and the password is kept beside it, so that nothing
// the box tells a screen reader or any other assistive tool (the texts of its
// change events, its accessible text) carries a typed character.
#include <QLineEdit>

namespace ui {

class PasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int Limit = 10;

    explicit PasswordEdit(QWidget* parent = nullptr);

    // The password as typed (in capitals).
    QString secret() const { return m_secret; }
    // Puts a password in the box as if it had been typed whole.
    void setSecret(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Text typed or pasted at the cursor, in place of a selection; refused
    // whole when the password would pass its limit.
    void typeIn(const QString& text);

    QString m_secret;
};

}  // namespace ui
