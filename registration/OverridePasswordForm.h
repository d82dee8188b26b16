#pragma once
// The build shared by the two override password forms: a bold line, two lines
// of instruction, the password box, "OK" and Cancel. "OK" is not the default
// button, so Enter does not press it; Esc presses Cancel.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;

class TOverridePasswordForm : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Edit1;
    QPushButton* BitBtn1;  // "OK"
    QPushButton* BitBtn2;  // Cancel

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    TOverridePasswordForm(QWidget* parent, const QString& objectName, const QString& caption, const QString& boldLine,
                          const QStringList& instructions);
    // The verifier of the password that this form asks for.
    virtual QString storedPassword() const = 0;
    void showEvent(QShowEvent* event) override;
};

// Shows the form modally; true only when the right password was given.
bool AskOverridePassword(TOverridePasswordForm* form);
