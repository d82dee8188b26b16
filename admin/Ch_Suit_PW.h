#pragma once
// Changes the password that allows a knowledge test without a suitability pass.
#include "admin/ChangePasswordBase.h"

#include <QPointer>

class TChangeSuitPasswordForm : public ChangePasswordBase {
    Q_OBJECT
public:
    explicit TChangeSuitPasswordForm(QWidget* parent = nullptr);
};

extern QPointer<TChangeSuitPasswordForm> ChangeSuitPasswordForm;

// The item "Change Suitability Test Override Password" of the test records form.
void OpenChangeSuitPassword(QWidget* parent);
