/*
 * The suitability override form is the shared base form with its own texts. The typed password is
 * checked against the stored SuitabilityOverridePassword.
 */
#include "registration/Get_Suit_Pword.h"

#include "data/SharedValues.h"

QPointer<TGetSuitabilityOverridePasswordForm> GetSuitabilityOverridePasswordForm;

TGetSuitabilityOverridePasswordForm::TGetSuitabilityOverridePasswordForm(QWidget* parent)
    : TOverridePasswordForm(parent, "GetSuitabilityOverridePasswordForm", "Get Suitability Override Password Form",
                            "No Suitability Test Pass found...", {"Enter the password to continue,", "or Cancel to abort"})
{
}

// The value that the typed password is compared with for this form.
QString TGetSuitabilityOverridePasswordForm::storedPassword() const { return SuitabilityOverridePassword; }

bool AskSuitabilityOverridePassword(QWidget* parent)
{
    // The QPointer clears when the form is deleted, so each call after that creates a new form.
    if (!GetSuitabilityOverridePasswordForm)
        GetSuitabilityOverridePasswordForm = new TGetSuitabilityOverridePasswordForm(parent);
    return AskOverridePassword(GetSuitabilityOverridePasswordForm);
}
