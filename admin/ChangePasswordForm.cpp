/*
 * Provides a single change-password dialog that takes its field, in-memory copy, caption and
 * placement from a three-entry table indexed by Kind. Each Kind has one tracked instance. open()
 * creates it if none exists, runs it modally and then deletes it, and the constructor records
 * itself so that existing() can return it in the meantime. The current password is checked against
 * the value stored now through dmDriver, and a new one entered twice is written as a verifier to
 * the row and to the in-memory copy.
 */
#include "admin/ChangePasswordForm.h"

#include "data/DataModule.h"
#include "data/Fields.h"
#include "data/InstallationSettings.h"
#include "data/Passwords.h"
#include "data/SharedValues.h"
#include "platform/db/Table.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

enum class Placement { FixedPosition, CentredOnScreen };

struct Target {
    const char* objectName;
    const char* caption;
    const char* fieldName;  // P_WORD, P_WORD_4 or P_WORD_SU
    QString* inMemoryCopy;  // AccessPassword, FourthTestPassword or SuitabilityOverridePassword
    Placement placement;
};

// The table is indexed by int(kind), so its entries must follow the enum order Access, FourthTest,
// Suitability. For example, Kind::FourthTest is 1 and picks P_WORD_4 with FourthTestPassword.
const Target& targetOf(ChangePasswordForm::Kind kind)
{
    static const Target targets[] = {
        {"TChangePasswordForm", "Change Password Form", field::config::P_WORD, &AccessPassword,
         Placement::FixedPosition},
        {"TChange4thPasswordForm", "Change 4th Test Password Form", field::config::P_WORD_4, &FourthTestPassword,
         Placement::CentredOnScreen},
        {"TChangeSuitPasswordForm", "Change Suitability Password Form", field::config::P_WORD_SU,
         &SuitabilityOverridePassword, Placement::CentredOnScreen},
    };
    return targets[int(kind)];
}

QPointer<ChangePasswordForm>& instanceOf(ChangePasswordForm::Kind kind)
{
    // One slot per Kind. Each QPointer becomes null by itself when its form is destroyed.
    static QPointer<ChangePasswordForm> forms[3];
    return forms[int(kind)];
}

void open(ChangePasswordForm::Kind kind, QWidget* parent)
{
    QPointer<ChangePasswordForm>& form = instanceOf(kind);
    // The constructor also stores itself into this slot, so both assignments point to the same
    // form.
    if (!form) form = new ChangePasswordForm(kind, parent);
    form->exec();
    // Deleting the form after exec means each open starts a fresh form at the first stage, and the
    // slot returns to null.
    delete form.data();
}

ui::PasswordEdit* makePasswordBox(const QString& name, const QString& accessibleName, QWidget* parent)
{
    // The box is a ui::PasswordEdit, whose entry is read through secret(); its accessible name
    // matches its caption.
    auto* box = new ui::PasswordEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    return box;
}

// An installation without a master password setting has no master password:
// an empty verifier must not let an empty entry through.
bool isMasterPassword(const QString& typed)
{
    const QString& verifier = CurrentInstallation().masterPasswordVerifier;
    return !verifier.isEmpty() && Passwords::matches(verifier, typed);
}

}  // namespace

ChangePasswordForm::ChangePasswordForm(Kind kind, QWidget* parent) : ConfigRowDialog(parent), m_kind(kind)
{
    // Registers itself so that existing(kind) finds the form even when it was created outside
    // open().
    instanceOf(kind) = this;
    setObjectName(targetOf(kind).objectName);
    setWindowTitle(targetOf(kind).caption);

    teCurrent = makePasswordBox("teCurrent", "Current Password", this);
    Label33 = ui::FormKit::buddyLabel("Current Password", teCurrent, this, "Label33");
    btnCurrent = ui::FormKit::makeButton("OK", "btnCurrent", this, "OK, current password");
    teNew1 = makePasswordBox("teNew1", "New Password (1)", this);
    Label34 = ui::FormKit::buddyLabel("New Password (1)", teNew1, this, "Label34");
    teNew2 = makePasswordBox("teNew2", "New Password (2)", this);
    Label35 = ui::FormKit::buddyLabel("(2)", teNew2, this, "Label35");
    btnNewOK = ui::FormKit::makeButton("OK", "btnNewOK", this, "OK, new password");
    btnCancel = ui::FormKit::makeButton("Cancel", "btnCancel", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label33, 0, 0);
    grid->addWidget(teCurrent, 0, 1);
    grid->addWidget(btnCurrent, 0, 2);
    grid->addWidget(Label34, 1, 0);
    grid->addWidget(teNew1, 1, 1);
    grid->addWidget(btnNewOK, 1, 2);
    grid->addWidget(Label35, 2, 0, Qt::AlignRight);
    grid->addWidget(teNew2, 2, 1);
    grid->addWidget(btnCancel, 2, 2);
    ui::FormKit::setTabChain({teCurrent, btnCurrent, teNew1, teNew2, btnNewOK, btnCancel});

    // The second stage stays hidden until the current password is accepted.
    for (QWidget* w : QList<QWidget*>{Label34, teNew1, Label35, teNew2, btnNewOK}) w->setVisible(false);
    // Once the form is shown, place() runs through the onShow callback below.
    btnCurrent->setDefault(true);  // Enter in the current box

    connect(btnCurrent, &QPushButton::clicked, this, &ChangePasswordForm::btnCurrentClick);
    connect(btnNewOK, &QPushButton::clicked, this, &ChangePasswordForm::btnNewOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &ChangePasswordForm::btnCancelClick);
    ui::FormKit::onShow(this, [this] { place(); });
}

// Returns null when no form of that kind exists.
ChangePasswordForm* ChangePasswordForm::existing(Kind kind) { return instanceOf(kind).data(); }

// Placed when shown, once the form has its final size.
void ChangePasswordForm::place()
{
    // Centred forms use FormKit::centreOnScreen. Otherwise FixedTopLeft is added to the available
    // area's top left, or to (0,0) without a primary screen, giving (320,200) in that case.
    if (targetOf(m_kind).placement == Placement::CentredOnScreen) {
        ui::FormKit::centreOnScreen(this);
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    move((screen ? screen->availableGeometry().topLeft() : QPoint()) + FixedTopLeft);
}

bool ChangePasswordForm::acceptsAsCurrent(const QString& typed) const
{
    // As stored now: a password changed on another workstation holds here at once.
    return dmDriver->PasswordAccepted(targetOf(m_kind).fieldName, typed) || isMasterPassword(typed);
}

void ChangePasswordForm::btnCurrentClick()
{
    // A wrong entry is cleared and focused again, and the form stays on the first stage.
    if (!acceptsAsCurrent(teCurrent->secret())) {
        ui::Messages::plain("Password incorrect");
        teCurrent->clear();
        teCurrent->setFocus();
        return;
    }
    showNewPasswordStage();
}

void ChangePasswordForm::showNewPasswordStage()
{
    for (QWidget* w : QList<QWidget*>{Label34, teNew1, Label35, teNew2, btnNewOK}) w->setVisible(true);
    // Locks the first stage and makes Enter confirm the new password.
    for (QWidget* w : QList<QWidget*>{Label33, teCurrent, btnCurrent}) w->setEnabled(false);
    btnNewOK->setDefault(true);
    teNew1->setFocus();
}

void ChangePasswordForm::btnNewOKClick()
{
    // When the two entries differ, both are cleared so they are typed again together.
    if (teNew1->secret() != teNew2->secret()) {
        ui::Messages::plain("The two are different - try again");
        teNew1->clear();
        teNew2->clear();
        teNew1->setFocus();
        return;
    }
    const QString verifier = Passwords::makeVerifier(teNew1->secret());  // empty for an empty password
    // The verifier is written to the row and posted before the in-memory copy is changed.
    configField(targetOf(m_kind).fieldName)->setAsString(verifier);
    postAndCloseConfig();
    *targetOf(m_kind).inMemoryCopy = verifier;
    ui::Messages::information("Password Changed");
    accept();
}

void ChangePasswordForm::btnCancelClick()
{
    // Cancel runs FormClose before reject, and no password is written on this path.
    FormClose();
    reject();
}

// Each menu entry opens the form of its own Kind through open().
void OpenChangeAccessPassword(QWidget* parent) { open(ChangePasswordForm::Kind::Access, parent); }
void OpenChange4thPassword(QWidget* parent) { open(ChangePasswordForm::Kind::FourthTest, parent); }
void OpenChangeSuitPassword(QWidget* parent) { open(ChangePasswordForm::Kind::Suitability, parent); }
