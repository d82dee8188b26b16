/*
 * Sets up ChangePasswordBase for the suitability override password, with field P_WORD_SU and copy
 * SuitabilityOverridePassword, centred on the screen.
 */
#include "admin/Ch_Suit_PW.h"

#include "data/SharedValues.h"

QPointer<TChangeSuitPasswordForm> ChangeSuitPasswordForm;

TChangeSuitPasswordForm::TChangeSuitPasswordForm(QWidget* parent)
    : ChangePasswordBase({"ChangeSuitPasswordForm", "Change Suitability Password Form", "P_WORD_SU", &SuitabilityOverridePassword, Placement::CentredOnScreen}, parent)
{
}

void OpenChangeSuitPassword(QWidget* parent)
{
    // A new form is created only when the QPointer is empty, which happens once the previous form
    // is destroyed.
    if (!ChangeSuitPasswordForm) ChangeSuitPasswordForm = new TChangeSuitPasswordForm(parent);
    ChangeSuitPasswordForm->exec();
}
