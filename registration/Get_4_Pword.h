#pragma once
// The password that allows a fourth knowledge test in one course.
#include "registration/OverridePasswordForm.h"

#include <QPointer>

class TGetOverridePasswordForm : public TOverridePasswordForm {
    Q_OBJECT
public:
    explicit TGetOverridePasswordForm(QWidget* parent = nullptr);

protected:
    QString storedPassword() const override;
};

extern QPointer<TGetOverridePasswordForm> GetOverridePasswordForm;

// Creates the form if none exists and shows it; true on the right password.
bool AskFourthTestPassword(QWidget* parent);
