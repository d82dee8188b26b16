/*
 * Confirms the removal of one applicant. It shows the caller's description, then takes the access
 * password and the applicant's DVLA number. btnRemoveClick checks the password first and then the
 * number. A failed check gives an error, moves the focus back to the field at fault and keeps the
 * dialog open. The dialog removes nothing itself: the caller acts only on an accepted result.
 */
#include "admin/EraseApplicantDialog.h"

#include "data/DataModule.h"
#include "data/Fields.h"
#include "platform/ui/CapitalsEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

EraseApplicantDialog::EraseApplicantDialog(const QString& what, const QString& dvlaNo, QWidget* parent)
    : QDialog(parent), m_dvlaNo(dvlaNo)
{
    setObjectName("EraseApplicantDialog");
    setWindowTitle("Remove this applicant");
    lblWhat = new QLabel(what +
                             "\n\nThis cannot be undone. Type the access password and the applicant's DVLA "
                             "number to confirm.",
                         this);
    lblWhat->setObjectName("lblWhat");
    lblWhat->setWordWrap(true);
    // Read out as the dialog opens.
    setAccessibleDescription(lblWhat->text());
    edPassword = new ui::PasswordEdit(this);
    edPassword->setObjectName("edPassword");
    edConfirmDvla = new QLineEdit(this);
    edConfirmDvla->setObjectName("edConfirmDvla");
    ui::CapitalsEdit::makeCapitals(edConfirmDvla);
    // The entry is shown in capitals and limited to 16 characters.
    ui::CapitalsEdit::setCharacterLimit(edConfirmDvla, 16);
    QLabel* passwordLabel = ui::FormKit::buddyLabel("Access &password", edPassword, this);
    QLabel* dvlaLabel = ui::FormKit::buddyLabel("&DVLA number", edConfirmDvla, this);
    btnRemove = ui::FormKit::makeButton("&Remove", "btnRemove", this, "Remove this applicant");
    btnCancel = ui::FormKit::makeButton("Cancel", "btnCancel", this);
    // Enter never removes by itself: the button must be chosen.
    ui::FormKit::enterPressesFocusedButtonOnly(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblWhat, 0, 0, 1, 2);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(edPassword, 1, 1);
    grid->addWidget(dvlaLabel, 2, 0);
    grid->addWidget(edConfirmDvla, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRemove);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    ui::FormKit::setTabChain({edPassword, edConfirmDvla, btnRemove, btnCancel});
    ui::FormKit::onShow(this, [this] { edPassword->setFocus(); });
    connect(btnRemove, &QPushButton::clicked, this, &EraseApplicantDialog::btnRemoveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, sizeHint().height());
}

void EraseApplicantDialog::btnRemoveClick()
{
    // The password is checked against the value stored in P_WORD at the time of the click, so a
    // change made elsewhere takes effect here.
    if (!dmDriver->PasswordAccepted(field::config::P_WORD, edPassword->secret())) {
        ui::Messages::error("The access password is not right. Nothing was removed.");
        edPassword->setFocus();
        return;
    }
    // Only the typed entry is trimmed and upper-cased; m_dvlaNo is compared as it was given, e.g.
    // " ab12 " typed matches "AB12".
    if (edConfirmDvla->text().trimmed().toUpper() != m_dvlaNo) {
        ui::Messages::error(
            QString("The DVLA number typed is not %1, the applicant's. Nothing was removed.").arg(m_dvlaNo));
        edConfirmDvla->setFocus();
        return;
    }
    // Reached only when both checks pass.
    accept();
}
