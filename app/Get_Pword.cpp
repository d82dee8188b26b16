/*
 * A password dialog. OK closes it accepted only when GateAccepts approves the typed text against
 * AccessPassword, and rejected otherwise, so a wrong password ends the dialog instead of asking
 * again. Cancel and Esc close it rejected.
 */
#include "app/Get_Pword.h"

#include "data/SharedValues.h"
#include "platform/ui/CapitalsEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// A guarded pointer, which reads null once the form it points at is destroyed.
QPointer<TGetPasswordForm> GetPasswordForm;

TGetPasswordForm::TGetPasswordForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("GetPasswordForm");
    setWindowTitle("Password Entry Form");
    // The dialog deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* label = new QLabel("&Password", this);
    Edit1 = new PasswordEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setAccessibleName("Password");
    label->setBuddy(Edit1);
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(BitBtn1, 1, 1);
    grid->addWidget(BitBtn2, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &TGetPasswordForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TGetPasswordForm::BitBtn2Click);
}

void TGetPasswordForm::BitBtn1Click()
{
    done(GateAccepts(AccessPassword, Edit1->text()) ? QDialog::Accepted : QDialog::Rejected);
}

// Esc reaches QDialog::reject, which closes with the same result as Cancel.
void TGetPasswordForm::BitBtn2Click() { reject(); }
