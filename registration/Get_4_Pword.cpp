/*
 * The fourth-test password form is the shared base form with this test's texts. The typed password
 * is compared with the stored FourthTestPassword.
 */
#include "registration/Get_4_Pword.h"

#include "data/SharedValues.h"

QPointer<TGetOverridePasswordForm> GetOverridePasswordForm;

TGetOverridePasswordForm::TGetOverridePasswordForm(QWidget* parent)
    : TOverridePasswordForm(parent, "GetOverridePasswordForm", "Get Override Password Form", "3 Tests already taken...",
                            {"Enter the password to allow an extra test,", "or Cancel to abort"})
{
}

QString TGetOverridePasswordForm::storedPassword() const { return FourthTestPassword; }

bool AskFourthTestPassword(QWidget* parent)
{
    // The QPointer turns null when the form is destroyed, so a closed form is built again on the
    // next call.
    if (!GetOverridePasswordForm) GetOverridePasswordForm = new TGetOverridePasswordForm(parent);
    return AskOverridePassword(GetOverridePasswordForm);
}
