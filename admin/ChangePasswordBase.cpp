/*
 * Implements the two-stage change-password dialog shared by its subclasses, driven by a Target
 * that names the configuration field, the in-memory copy and the placement. The constructor lays
 * out both stages but hides the new-password row. btnCurrentClick shows that row only after the
 * current password or the master password is accepted. btnNewOKClick then writes a verifier into
 * the configuration row held by ConfigRowDialog, posts it and updates the in-memory copy.
 */
#include "admin/ChangePasswordBase.h"

#include "platform/ui/Buttons.h"

#include "data/InstallationSettings.h"
#include "data/Passwords.h"
#include "platform/db/Table.h"
#include "platform/ui/CapitalsEdit.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace {

QLineEdit* makePasswordBox(const QString& name, const QString& accessibleName, QWidget* parent)
{
    // The box is a PasswordEdit, returned as a plain QLineEdit; its accessible name matches its
    // label's caption.
    auto* box = new PasswordEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    return box;
}

QLabel* makeLabel(const QString& name, const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    // With a buddy, the label's mnemonic moves focus to its box.
    label->setBuddy(buddy);
    return label;
}


// An installation without a master password setting has no master password:
// an empty verifier must not let an empty entry through.
bool isMasterPassword(const QString& typed)
{
    const QString& verifier = CurrentInstallation().masterPasswordVerifier;
    return !verifier.isEmpty() && Passwords::matches(verifier, typed);
}

}  // namespace

ChangePasswordBase::ChangePasswordBase(const Target& target, QWidget* parent)
    : ConfigRowDialog(parent), m_target(target)
{
    setObjectName(target.formName);
    setWindowTitle(target.caption);

    teCurrent = makePasswordBox("teCurrent", "Current Password", this);
    Label33 = makeLabel("Label33", "Current Password", teCurrent, this);
    btnCurrent = makeButton("OK", "btnCurrent", "OK, current password", this);
    teNew1 = makePasswordBox("teNew1", "New Password (1)", this);
    Label34 = makeLabel("Label34", "New Password (1)", teNew1, this);
    teNew2 = makePasswordBox("teNew2", "New Password (2)", this);
    Label35 = makeLabel("Label35", "(2)", teNew2, this);
    btnNewOK = makeButton("OK", "btnNewOK", "OK, new password", this);
    btnCancel = makeButton("Cancel", "btnCancel", "Cancel", this);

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
    setTabOrder(teCurrent, btnCurrent);
    setTabOrder(btnCurrent, teNew1);
    setTabOrder(teNew1, teNew2);
    setTabOrder(teNew2, btnNewOK);
    setTabOrder(btnNewOK, btnCancel);

    // The second stage stays hidden until the current password is accepted.
    for (QWidget* w : QList<QWidget*>{Label34, teNew1, Label35, teNew2, btnNewOK}) w->setVisible(false);
    btnCurrent->setDefault(true);  // Enter in the current box

    connect(btnCurrent, &QPushButton::clicked, this, &ChangePasswordBase::btnCurrentClick);
    connect(btnNewOK, &QPushButton::clicked, this, &ChangePasswordBase::btnNewOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &ChangePasswordBase::btnCancelClick);
}

// Placed when shown, once the form has its final size.
void ChangePasswordBase::showEvent(QShowEvent* event)
{
    // Only non-spontaneous show events, those caused by show() or exec(), move the form, so the
    // window system showing it again does not move it back. Without a primary screen, a 1024 by
    // 768 area at the origin is assumed.
    if (!event->spontaneous()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        // For the fixed position, FixedTopLeft is added to the top left of the available area: an
        // area starting at (0,0) puts the form at (320,200). Otherwise the frame is centred on the
        // area.
        if (m_target.placement == Placement::FixedPosition) {
            move(area.topLeft() + FixedTopLeft);
        } else {
            QRect frame = frameGeometry();
            frame.moveCenter(area.center());
            move(frame.topLeft());
        }
    }
    // The base showEvent runs after the form is placed.
    ConfigRowDialog::showEvent(event);
}

bool ChangePasswordBase::acceptsAsCurrent(const QString& typed) const
{
    // The stored field value is checked with Passwords::matches as a verifier. Either a match or
    // the master password accepts the entry.
    return Passwords::matches(configField(m_target.fieldName)->asString(), typed) || isMasterPassword(typed);
}

void ChangePasswordBase::btnCurrentClick()
{
    // A wrong entry is cleared and focused again, and the form stays on the first stage.
    if (!acceptsAsCurrent(teCurrent->text())) {
        Messages::plain("Password incorrect");
        teCurrent->clear();
        teCurrent->setFocus();
        return;
    }
    showNewPasswordStage();
}

void ChangePasswordBase::showNewPasswordStage()
{
    for (QWidget* w : QList<QWidget*>{Label34, teNew1, Label35, teNew2, btnNewOK}) w->setVisible(true);
    // Locks the first stage so the current password cannot be entered again.
    for (QWidget* w : QList<QWidget*>{Label33, teCurrent, btnCurrent}) w->setEnabled(false);
    // From now on, Enter confirms the new password.
    btnNewOK->setDefault(true);
    teNew1->setFocus();
}

void ChangePasswordBase::btnNewOKClick()
{
    // When the two entries differ, both are cleared so they are typed again together.
    if (teNew1->text() != teNew2->text()) {
        Messages::plain("The two are different - try again");
        teNew1->clear();
        teNew2->clear();
        teNew1->setFocus();
        return;
    }
    const QString verifier = Passwords::makeVerifier(teNew1->text());  // empty for an empty password
    // The verifier goes into the row first, and the in-memory copy changes only after
    // postAndCloseConfig returns.
    configField(m_target.fieldName)->setAsString(verifier);
    postAndCloseConfig();
    *m_target.inMemoryCopy = verifier;
    Messages::information("Password Changed");
    accept();
}

void ChangePasswordBase::btnCancelClick()
{
    // Cancel runs FormClose before reject, and no password is written on this path.
    FormClose();
    reject();
}
