/*
 * The administration's password dialog. OK checks the entered secret against the stored P_WORD
 * configuration field through the data module and closes the dialog accepted or rejected to match.
 * AskAccessPassword shows the dialog and returns true only for Accepted.
 */
#include "app/PasswordGate.h"

#include "data/DataModule.h"
#include "data/Fields.h"

#include "data/SharedValues.h"
#include "platform/ui/PasswordEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

PasswordGate::PasswordGate(QWidget* parent) : QDialog(parent), SingleInstance(this)
{
    setObjectName("TGetPasswordForm");
    setWindowTitle("Password Entry Form");
    setAttribute(Qt::WA_DeleteOnClose);
    Edit1 = new ui::PasswordEdit(this);
    Edit1->setObjectName("Edit1");
    QLabel* label = ui::FormKit::buddyLabel("&Password", Edit1, this);
    BitBtn1 = ui::FormKit::makeButton("OK", "BitBtn1", this);
    BitBtn1->setDefault(true);
    BitBtn2 = ui::FormKit::makeButton("Cancel", "BitBtn2", this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(BitBtn1, 1, 1);
    grid->addWidget(BitBtn2, 1, 2);
    ui::FormKit::setTabChain({Edit1, BitBtn1, BitBtn2});
    // Centred on the screen each time it is shown.
    ui::FormKit::onShow(this, [this] { ui::FormKit::centreOnScreen(this); });
    connect(BitBtn1, &QPushButton::clicked, this, &PasswordGate::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &PasswordGate::BitBtn2Click);
}

void PasswordGate::BitBtn1Click()
{
    // A wrong password closes the dialog rejected at once; it gives no second try.
    done(dmDriver->PasswordAccepted(field::config::P_WORD, Edit1->secret()) ? QDialog::Accepted : QDialog::Rejected);
}

// Esc reaches QDialog::reject, which closes with the same result as Cancel.
void PasswordGate::BitBtn2Click() { reject(); }

// execSingle runs the dialog type through FormKit and returns its result code.
bool AskAccessPassword(QWidget* parent) { return ui::FormKit::execSingle<PasswordGate>(parent) == QDialog::Accepted; }
