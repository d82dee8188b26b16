#pragma once
// "Remove this applicant": says what will be removed for good, and takes the
// access password (as stored now) and the applicant's DVLA number typed out
// in full before it lets the removal go ahead. A wrong entry is said, and
// the dialog stays open with nothing removed.
#include "platform/ui/FormKit.h"

#include <QDialog>

namespace ui {
class PasswordEdit;
}  // namespace ui
class QLabel;
class QLineEdit;
class QPushButton;

class EraseApplicantDialog : public QDialog {
    Q_OBJECT
public:
    // `what` says in words what goes; `dvlaNo` is the number to be typed.
    EraseApplicantDialog(const QString& what, const QString& dvlaNo, QWidget* parent = nullptr);

    QLabel* lblWhat;
    ui::PasswordEdit* edPassword;
    QLineEdit* edConfirmDvla;
    QPushButton* btnRemove;
    QPushButton* btnCancel;

    void btnRemoveClick();

private:
    QString m_dvlaNo;
};
