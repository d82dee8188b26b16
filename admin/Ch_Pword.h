#pragma once
// Changes the access password of the administration.
#include "admin/ChangePasswordBase.h"

#include <QPointer>

class TChangePasswordForm : public ChangePasswordBase {
    Q_OBJECT
public:
    explicit TChangePasswordForm(QWidget* parent = nullptr);
};

extern QPointer<TChangePasswordForm> ChangePasswordForm;

// The item "Change Access Password" of the test records form.
void OpenChangeAccessPassword(QWidget* parent);
