/*
 * Sets up ChangePasswordBase for the fourth-test password, with field P_WORD_4 and copy
 * FourthTestPassword, centred on the screen.
 */
#include "admin/Ch_4_Pword.h"

#include "data/SharedValues.h"

QPointer<TChange4thPasswordForm> Change4thPasswordForm;

TChange4thPasswordForm::TChange4thPasswordForm(QWidget* parent)
    : ChangePasswordBase({"Change4thPasswordForm", "Change 4th Test Password Form", "P_WORD_4", &FourthTestPassword, Placement::CentredOnScreen}, parent)
{
}

void OpenChange4thPassword(QWidget* parent)
{
    // The QPointer becomes empty once the form is destroyed; otherwise the same form is shown
    // again.
    if (!Change4thPasswordForm) Change4thPasswordForm = new TChange4thPasswordForm(parent);
    Change4thPasswordForm->exec();
}
