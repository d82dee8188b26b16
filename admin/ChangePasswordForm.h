#pragma once
// The change-password form. Three forms change the three passwords of the
// configuration row; they behave alike and differ only in the field, the
// in-memory copy, the caption and where they stand (a table of the three).
// First the current password (or the master password) is asked, then the new
// one twice. The row and the copy receive a verifier, never the password.
#include "admin/ConfigRowDialog.h"

class QLabel;
namespace ui {
class PasswordEdit;
}  // namespace ui
class QPushButton;

class ChangePasswordForm : public ConfigRowDialog {
    Q_OBJECT
public:
    enum class Kind { Access, FourthTest, Suitability };
    ChangePasswordForm(Kind kind, QWidget* parent = nullptr);

    QLabel* Label33;  // "Current Password"
    ui::PasswordEdit* teCurrent;
    QPushButton* btnCurrent;  // "OK"
    QLabel* Label34;          // "New Password (1)"
    ui::PasswordEdit* teNew1;
    QLabel* Label35;  // "(2)"
    ui::PasswordEdit* teNew2;
    QPushButton* btnNewOK;  // "OK"
    QPushButton* btnCancel;

    void btnCurrentClick();
    void btnNewOKClick();
    void btnCancelClick();

    // The form of that kind while it exists.
    static ChangePasswordForm* existing(Kind kind);

    static inline const QPoint FixedTopLeft{320, 200};  // from the screen's top left

private:
    bool acceptsAsCurrent(const QString& typed) const;
    void showNewPasswordStage();
    void place();
    Kind m_kind;
};

// The three items of the test records form's Utilities menu.
void OpenChangeAccessPassword(QWidget* parent);
void OpenChange4thPassword(QWidget* parent);
void OpenChangeSuitPassword(QWidget* parent);
