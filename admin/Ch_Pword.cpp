/*
 * Sets up ChangePasswordBase for the access password, with field P_WORD and copy AccessPassword,
 * at the fixed screen position.
 */
#include "admin/Ch_Pword.h"

#include "data/SharedValues.h"

QPointer<TChangePasswordForm> ChangePasswordForm;

TChangePasswordForm::TChangePasswordForm(QWidget* parent)
    : ChangePasswordBase({"ChangePasswordForm", "Change Password Form", "P_WORD", &AccessPassword, Placement::FixedPosition}, parent)
{
}

void OpenChangeAccessPassword(QWidget* parent)
{
    // A new form is created only when the QPointer is empty; otherwise the kept form runs again.
    if (!ChangePasswordForm) ChangePasswordForm = new TChangePasswordForm(parent);
    ChangePasswordForm->exec();
}
