#pragma once
// The two override password forms: a bold line, two lines of instruction,
// the password box, "OK" and Cancel. "OK" is not the default button, so Enter
// does not press it; Esc presses Cancel. They differ only in the texts and
// the password they compare with.
#include <QDialog>
#include <QPointer>

namespace ui {
class PasswordEdit;
}  // namespace ui
class QPushButton;

class OverridePasswordForm : public QDialog {
    Q_OBJECT
public:
    // Adjustments: the access password, before staff grant an applicant's
    // adjustments (so that an applicant cannot grant them).
    enum class Kind { FourthTest, Suitability, Adjustments };
    OverridePasswordForm(Kind kind, QWidget* parent = nullptr);

    ui::PasswordEdit* Edit1;
    QPushButton* BitBtn1;  // "OK"
    QPushButton* BitBtn2;  // Cancel

    void BitBtn1Click();
    void BitBtn2Click();

    // The form of that kind while it exists.
    static OverridePasswordForm* existing(Kind kind);

private:
    Kind m_kind;
};

// Create the form if none exists and show it modally; true only when the
// right password was given.
bool AskFourthTestPassword(QWidget* parent);
bool AskSuitabilityOverridePassword(QWidget* parent);
bool AskAdjustmentsPassword(QWidget* parent);
