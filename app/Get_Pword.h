/*
 * Declares the password dialog, with its edit and its OK and Cancel buttons, and a global guarded
 * pointer to such a dialog.
 */
#pragma once
// The password gate of the administration.
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

class TGetPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetPasswordForm(QWidget* parent = nullptr);
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();
    void BitBtn2Click();
};

extern QPointer<TGetPasswordForm> GetPasswordForm;
