#pragma once
// The change-password form. Three forms change the three passwords of the
// configuration row; they behave alike and differ only in the field, the
// in-memory copy, the caption and where they stand, which a subclass names.
// First the current password (or the master password) is asked, then the new
// one twice. The row and the copy receive a verifier, never the password.
#include "admin/ConfigRowDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class ChangePasswordBase : public ConfigRowDialog {
    Q_OBJECT
public:
    enum class Placement { FixedPosition, CentredOnScreen };
    struct Target {
        QString formName;      // object name of the form
        QString caption;
        QString fieldName;     // P_WORD, P_WORD_4 or P_WORD_SU
        QString* inMemoryCopy; // AccessPassword, FourthTestPassword or SuitabilityOverridePassword
        Placement placement;
    };

    ChangePasswordBase(const Target& target, QWidget* parent);

    QLabel* Label33;         // "Current Password"
    QLineEdit* teCurrent;
    QPushButton* btnCurrent; // "OK"
    QLabel* Label34;         // "New Password (1)"
    QLineEdit* teNew1;
    QLabel* Label35;         // "(2)"
    QLineEdit* teNew2;
    QPushButton* btnNewOK;   // "OK"
    QPushButton* btnCancel;

    void btnCurrentClick();
    void btnNewOKClick();
    void btnCancelClick();

    static inline const QPoint FixedTopLeft{320, 200};  // from the screen's top left

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool acceptsAsCurrent(const QString& typed) const;
    void showNewPasswordStage();
    Target m_target;
};
