#pragma once
// The password gate of the administration.
#include "platform/ui/FormKit.h"

#include <QDialog>

namespace ui {
class PasswordEdit;
}  // namespace ui
class QPushButton;

class PasswordGate : public QDialog, public ui::SingleInstance<PasswordGate> {
    Q_OBJECT
public:
    explicit PasswordGate(QWidget* parent = nullptr);
    ui::PasswordEdit* Edit1;
    QPushButton* BitBtn1;  // "OK"
    QPushButton* BitBtn2;  // Cancel

    void BitBtn1Click();
    void BitBtn2Click();
};

// Asks for the access password; true only when it was given.
bool AskAccessPassword(QWidget* parent);
