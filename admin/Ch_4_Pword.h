#pragma once
// Changes the password that allows a fourth knowledge test.
#include "admin/ChangePasswordBase.h"

#include <QPointer>

class TChange4thPasswordForm : public ChangePasswordBase {
    Q_OBJECT
public:
    explicit TChange4thPasswordForm(QWidget* parent = nullptr);
};

extern QPointer<TChange4thPasswordForm> Change4thPasswordForm;

// The item "Change Allow 4th Test Password" of the test records form.
void OpenChange4thPassword(QWidget* parent);
