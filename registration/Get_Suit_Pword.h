#pragma once
// The password that allows a knowledge test without a suitability pass.
#include "registration/OverridePasswordForm.h"

#include <QPointer>

class TGetSuitabilityOverridePasswordForm : public TOverridePasswordForm {
    Q_OBJECT
public:
    explicit TGetSuitabilityOverridePasswordForm(QWidget* parent = nullptr);

protected:
    QString storedPassword() const override;
};

extern QPointer<TGetSuitabilityOverridePasswordForm> GetSuitabilityOverridePasswordForm;

// Creates the form if none exists and shows it; true on the right password.
bool AskSuitabilityOverridePassword(QWidget* parent);
