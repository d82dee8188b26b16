// The three change-password forms, driven as staff use them, and what the
// database and the password gate make of a change.
// CTest labels: backend
#include "admin/ChangePasswordForm.h"
#include "app/PasswordGate.h"
#include "data/InstallationSettings.h"
#include "data/Passwords.h"
#include "data/SharedValues.h"
#include "platform/db/Table.h"
#include "platform/ui/PasswordEdit.h"
#include "registration/OverridePasswordForm.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Typed in place of a form's own password to show that the master password also opens each form's
// second stage (change, gate tests), while the refused rows check that near-misses of it do not.
const QString Master = TestPasswords::Master;

// One of the three forms: how it opens, what it changes and its current password.
struct PasswordForm {
    // Shows the form; runForm calls it with a null parent and drives the window through the
    // onNextModal handler registered before it.
    void (*open)(QWidget*);
    // Window title runForm compares, so an opener that shows the wrong form fails at once.
    QString caption;
    // Column of K_Config that holds this form's password verifier, read back through stored() and
    // used by name in the SQL updates.
    QString field;
    // Points at the in-memory value shared with the program; change expects it to equal the new
    // stored verifier, while refused and closingStoresNothing expect it untouched.
    QString* copy;
    // Current password of the test installation for this form, typed to reach the second stage.
    QString password;
};

// Any name other than "access" or "fourth" falls through to the suitability form, so every data
// row that names "suitability" lands here.
PasswordForm formFor(const QString& which)
{
    if (which == "access")
        return {OpenChangeAccessPassword, "Change Password Form", "P_WORD", &AccessPassword, TestPasswords::Access};
    if (which == "fourth")
        return {OpenChange4thPassword, "Change 4th Test Password Form", "P_WORD_4", &FourthTestPassword,
                TestPasswords::Fourth};
    return {OpenChangeSuitPassword, "Change Suitability Password Form", "P_WORD_SU", &SuitabilityOverridePassword,
            TestPasswords::Suitability};
}

// Same order as the columns storedPasswords returns, so change can compare before[i] with the
// column at the same position.
const QStringList PasswordFields = {"P_WORD", "P_WORD_4", "P_WORD_SU"};

// The second stage as these tests define it: the two new-password boxes, their OK button and
// Label34 shown, and the current-password box, its button and Label33 disabled; a negated call is
// true as soon as any one of the seven conditions fails.
bool inNewPasswordStage(const ChangePasswordForm* form)
{
    return form->teNew1->isVisible() && form->teNew2->isVisible() && form->btnNewOK->isVisible() &&
           form->Label34->isVisible() && !form->teCurrent->isEnabled() && !form->btnCurrent->isEnabled() &&
           !form->Label33->isEnabled();
}

}  // namespace

// Each slot gets a fresh installation and message log from init and loses them in cleanup, so a
// password changed in one slot never reaches the next.
class TestChangePassword : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    // Records the text and kind of every message shown during a slot; comparing its whole list
    // proves that exactly one message, or none, appeared.
    std::unique_ptr<MessageLog> log;

    // Reads K_Config straight through SQL rather than the forms' table, so checks see what was
    // written; "<no row>" keeps a missing row apart from an empty stored value.
    QString stored(const QString& field)
    {
        QSqlQuery q = inst->sql(QString("SELECT %1 FROM K_Config").arg(field));
        return q.next() ? q.value(0).toString() : QString("<no row>");
    }
    // Taken before and after a form run, so a whole-list comparison shows that no column changed.
    QStringList storedPasswords()
    {
        QStringList out;
        for (const QString& f : PasswordFields) out << stored(f);
        return out;
    }

    // Opens a form and runs action on it; a form that the action leaves open
    // (a failed check) is closed by its frame so that the test goes on.
    void runForm(const PasswordForm& kind, const std::function<void(ChangePasswordForm*)>& action)
    {
        // Proves the handler fired; a form that never opened would otherwise pass every check
        // inside the action without running one.
        bool ran = false;
        onNextModal([&](QWidget* window) {
            ran = true;
            // Guarded, because the action may close the form and a deleted form leaves this
            // pointer null instead of dangling for the visibility check below.
            QPointer<ChangePasswordForm> form = qobject_cast<ChangePasswordForm*>(window);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), kind.caption);
            action(form);
            // A failed QVERIFY returns from the action early; closing through the frame then ends
            // the modal form so open returns and the slot can report.
            if (form && form->isVisible()) form->close();
        });
        kind.open(nullptr);
        // Runs pending deferred deletions so the existing() checks below see the form gone.
        flushDeletions();
        QVERIFY(ran);
        // Whichever kind was opened, none of the three may still be registered as open afterwards.
        for (auto kind : {ChangePasswordForm::Kind::Access, ChangePasswordForm::Kind::FourthTest,
                          ChangePasswordForm::Kind::Suitability})
            QVERIFY(!ChangePasswordForm::existing(kind));
        // The form must leave the configuration table closed, neither in edit nor held open for
        // the next caller.
        QVERIFY(!dmDriver->KnowledgeConfigFile->active());
    }

    // The start form's password gate, given a typed entry.
    bool gateAccepts(const QString& typed)
    {
        // Types the entry into the gate and presses BitBtn1; what AskAccessPassword returns is the
        // gate's verdict.
        onNextModal([&](QWidget* window) {
            auto* gate = qobject_cast<PasswordGate*>(window);
            QVERIFY(gate);
            typeText(gate->Edit1, typed);
            QTest::mouseClick(gate->BitBtn1, Qt::LeftButton);
        });
        const bool accepted = AskAccessPassword(nullptr);
        flushDeletions();
        return accepted;
    }

private slots:
    // Loads the installation settings from the fresh data folder so the master password verifier
    // is in place; noMasterSettingNoMaster clears it for its own slot only.
    void init()
    {
        inst = std::make_unique<TestInstallation>();
        inst->startDataModule();
        CurrentInstallation() = InstallationSettings::load(inst->dataFolder());
        log = std::make_unique<MessageLog>();
    }

    // Deferred deletions run before the installation goes, so no window outlives the data module
    // it used.
    void cleanup()
    {
        flushDeletions();
        log.reset();
        inst.reset();
    }

    // Six rows: each of the three forms opened once with its own password and once with the master
    // password.
    void change_data()
    {
        // clang-format off
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("useMaster");
        for (const QString which : {"access", "fourth", "suitability"}) {
            QTest::newRow(qPrintable(which + " with its own password")) << which << false;
            QTest::newRow(qPrintable(which + " with the master password")) << which << true;
        }
        // clang-format on
    }
    // Drives one full change: first stage by Return, then the two new entries confirmed with the
    // OK button.
    void change()
    {
        QFETCH(QString, which);
        QFETCH(bool, useMaster);
        const PasswordForm kind = formFor(which);
        const QStringList before = storedPasswords();

        runForm(kind, [&](ChangePasswordForm* form) {
            // The configuration row is already in edit while the first stage is still showing.
            QVERIFY(dmDriver->KnowledgeConfigFile->isEditing());
            QVERIFY(!form->teNew1->isVisible());
            // Return in the current-password box works like btnCurrent, opening the second stage.
            typeText(form->teCurrent, useMaster ? Master : kind.password);
            QTest::keyClick(form->teCurrent, Qt::Key_Return);
            QVERIFY(inNewPasswordStage(form));
            // Focus moves to the first new box so the new password can be typed straight away.
            QCOMPARE(form->focusWidget(), form->teNew1);
            // Typed in small letters on purpose: the boxes turn letters into capitals, so "new
            // pass" reads "NEW PASS" and both entries agree.
            typeText(form->teNew1, "new pass");
            typeText(form->teNew2, "NEW PASS");
            QTest::mouseClick(form->btnNewOK, Qt::LeftButton);
        });

        // Exactly one message, and of the Information kind, unlike the Plain refusals.
        QCOMPARE(log->texts(), QStringList{"Password Changed"});
        QCOMPARE(log->lastKind(), ui::Messages::Kind::Information);
        const QString verifier = stored(kind.field);
        // Stored as an Argon2id encoded string, never as the password itself.
        QVERIFY(verifier.startsWith("$argon2id$"));
        QVERIFY(Passwords::matches(verifier, "NEW PASS"));
        // The shared copy is updated to the same verifier in the same step, so in-memory checks
        // need no reload.
        QCOMPARE(*kind.copy, verifier);
        // Only the changed form's column moves; the other two keep their values from before.
        for (int i = 0; i < PasswordFields.size(); ++i)
            if (PasswordFields[i] != kind.field) QCOMPARE(stored(PasswordFields[i]), before[i]);
    }

    // The access form sits at a fixed offset from the top-left of the available screen area; the
    // other two are centred, allowing two pixels of rounding measured as Manhattan length.
    void placement()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (const QString which : {"access", "fourth", "suitability"}) {
            runForm(formFor(which), [&](ChangePasswordForm* form) {
                if (which == "access") {
                    QCOMPARE(form->pos(), screen.topLeft() + ChangePasswordForm::FixedTopLeft);
                } else {
                    const QPoint offset = form->frameGeometry().center() - screen.center();
                    QVERIFY2(offset.manhattanLength() <= 2,
                             qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
                }
                // Cancel ends each form itself, so runForm need not close it through the frame.
                QTest::mouseClick(form->btnCancel, Qt::LeftButton);
            });
        }
    }

    // Each row types into the first stage of the named form; another form's password is refused
    // too, so the three passwords are not interchangeable.
    void refused_data()
    {
        // clang-format off
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("typed");
        QTest::newRow("wrong") << "access" << "WRONG";
        QTest::newRow("empty entry") << "access" << "";
        QTest::newRow("another form's password") << "fourth" << TestPasswords::Suitability;
        QTest::newRow("master without its last blank") << "suitability" << "7 3 8 K P";
        QTest::newRow("master without blanks") << "fourth" << "738KP";
        // clang-format on
    }
    // A refusal, then the right password in the same form, then Cancel: the check shows refusals
    // never lock the form and store nothing.
    void refused()
    {
        QFETCH(QString, which);
        QFETCH(QString, typed);
        const PasswordForm kind = formFor(which);
        const QStringList before = storedPasswords();
        const QString copyBefore = *kind.copy;
        runForm(kind, [&](ChangePasswordForm* form) {
            typeText(form->teCurrent, typed);
            QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
            // One message, of the Plain kind, for one refusal.
            QCOMPARE(log->texts(), QStringList{"Password incorrect"});
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Plain);
            // The box is emptied and focused again, ready for another try in the first stage.
            QVERIFY(form->teCurrent->secret().isEmpty());
            QCOMPARE(form->focusWidget(), form->teCurrent);
            QVERIFY(!form->teNew1->isVisible());
            // No limit on attempts: the right password still opens the second stage.
            typeText(form->teCurrent, kind.password);
            QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
            QVERIFY(inNewPasswordStage(form));
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
        // Cancel in the second stage leaves all three columns and the shared copy as they were.
        QCOMPARE(storedPasswords(), before);
        QCOMPARE(*kind.copy, copyBefore);
    }

    // Without the master password setting there is no master password: an
    // empty entry must not pass as one.
    void noMasterSettingNoMaster()
    {
        // Cleared for this slot only; init loads the settings again for the next one.
        CurrentInstallation().masterPasswordVerifier.clear();
        runForm(formFor("access"), [&](ChangePasswordForm* form) {
            // The first click is with an empty box, which is refused like any wrong entry.
            QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
            QCOMPARE(log->lastText(), QString("Password incorrect"));
            typeText(form->teCurrent, Master);
            QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
            // Two refusals and nothing else: the empty entry and then the master password, which
            // no longer opens the form.
            QCOMPARE(log->entries.size(), 2);
            QVERIFY(!form->teNew1->isVisible());
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
    }

    // Two different new entries are refused inside the second stage, and a matching pair then
    // stores the password.
    void newEntriesDiffer()
    {
        runForm(formFor("fourth"), [&](ChangePasswordForm* form) {
            typeText(form->teCurrent, TestPasswords::Fourth);
            QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
            typeText(form->teNew1, "ONE");
            typeText(form->teNew2, "TWO");
            // Return in the second new box works like btnNewOK.
            QTest::keyClick(form->teNew2, Qt::Key_Return);
            QCOMPARE(log->texts(), QStringList{"The two are different - try again"});
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Plain);
            // Both new boxes are cleared and focus returns to the first, while the form stays in
            // its second stage for another try.
            QVERIFY(form->teNew1->secret().isEmpty());
            QVERIFY(form->teNew2->secret().isEmpty());
            QCOMPARE(form->focusWidget(), form->teNew1);
            QVERIFY(inNewPasswordStage(form));
            QVERIFY(form->isVisible());
            typeText(form->teNew1, "SAME");
            typeText(form->teNew2, "SAME");
            QTest::keyClick(form->teNew2, Qt::Key_Return);
        });
        QCOMPARE(log->lastText(), QString("Password Changed"));
        // The stored verifier matches the second, agreeing pair, so the refused pair left no
        // trace.
        QVERIFY(Passwords::matches(stored("P_WORD_4"), "SAME"));
    }

    // An empty stored password is matched by an empty entry, and two empty
    // new entries store an empty password.
    void emptyPassword()
    {
        // Writes an empty value directly, with no verifier, into the suitability column.
        inst->sql("UPDATE K_Config SET P_WORD_SU = ''");
        runForm(formFor("suitability"), [&](ChangePasswordForm* form) {
            // Clicking with the box left empty opens the second stage.
            QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
            QVERIFY(inNewPasswordStage(form));
            QTest::mouseClick(form->btnNewOK, Qt::LeftButton);
        });
        QCOMPARE(log->texts(), QStringList{"Password Changed"});
        // Two empty new entries store an empty value rather than a verifier, and the shared copy
        // follows it.
        QCOMPARE(stored("P_WORD_SU"), QString());
        QVERIFY(SuitabilityOverridePassword.isEmpty());
        QVERIFY(Passwords::matches(SuitabilityOverridePassword, ""));
    }

    // Boxes turn letters into capitals and take ten characters, so a password
    // stored with small letters can never be typed; only the master opens it.
    void smallLettersCanNeverBeTyped()
    {
        // The stored verifier is of a password written in small letters, which the boxes can never
        // produce.
        inst->sql("UPDATE K_Config SET P_WORD = ?", {Passwords::makeVerifier("secret")});
        runForm(formFor("access"), [&](ChangePasswordForm* form) {
            QCOMPARE(form->teCurrent->echoMode(), QLineEdit::Password);
            // Twelve letters typed give "SECRETSECR": every letter in capitals and the entry cut
            // at ten characters.
            typeText(form->teCurrent, "secretsecret");
            QCOMPARE(form->teCurrent->secret(), QString("SECRETSECR"));
            form->teCurrent->clear();
            typeText(form->teCurrent, "secret");
            QCOMPARE(form->teCurrent->secret(), QString("SECRET"));
            // "SECRET" does not match the verifier of "secret", so the form refuses it.
            QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
            QCOMPARE(log->lastText(), QString("Password incorrect"));
            // The master password still opens the second stage of a form whose own password cannot
            // be typed.
            typeText(form->teCurrent, Master);
            QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
            QVERIFY(inNewPasswordStage(form));
            typeText(form->teNew1, "lower");
            // The new-password boxes turn letters into capitals as well.
            QCOMPARE(form->teNew1->secret(), QString("LOWER"));
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
    }

    // Five ways of leaving without confirming, taken from either stage on different forms.
    void closingStoresNothing_data()
    {
        // clang-format off
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("secondStage");
        QTest::addColumn<QString>("ending");
        QTest::newRow("frame, first stage") << "access" << false << "frame";
        QTest::newRow("frame, second stage") << "fourth" << true << "frame";
        QTest::newRow("Esc, second stage") << "suitability" << true << "esc";
        QTest::newRow("Cancel, first stage") << "suitability" << false << "cancel";
        QTest::newRow("Cancel, second stage") << "access" << true << "cancel";
        // clang-format on
    }
    void closingStoresNothing()
    {
        QFETCH(QString, which);
        // Whether to pass the first stage and fill both new boxes before leaving.
        QFETCH(bool, secondStage);
        QFETCH(QString, ending);
        const PasswordForm kind = formFor(which);
        const QStringList before = storedPasswords();
        const QString copyBefore = *kind.copy;
        runForm(kind, [&](ChangePasswordForm* form) {
            typeText(form->teCurrent, kind.password);
            if (secondStage) {
                QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
                QVERIFY(inNewPasswordStage(form));
                typeText(form->teNew1, "NEVER");
                typeText(form->teNew2, "NEVER");
            }
            // "frame" closes the window directly, "esc" sends Escape to whatever holds focus, and
            // any other value presses Cancel.
            if (ending == "frame")
                form->close();
            else if (ending == "esc")
                QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
        // Leaving shows no message at all, not even a refusal.
        QVERIFY(log->entries.isEmpty());
        QCOMPARE(storedPasswords(), before);
        QCOMPARE(*kind.copy, copyBefore);
    }

    // The new password is in force at once: the start form's gate takes it
    // without a restart and refuses the old one.
    void gateTakesTheNewPasswordAtOnce()
    {
        // The gate takes the old password first, so the later refusal can come only from the
        // change.
        QVERIFY(gateAccepts(TestPasswords::Access));
        runForm(formFor("access"), [&](ChangePasswordForm* form) {
            typeText(form->teCurrent, TestPasswords::Access);
            QTest::keyClick(form->teCurrent, Qt::Key_Return);
            typeText(form->teNew1, "GATE2");
            typeText(form->teNew2, "GATE2");
            QTest::keyClick(form->teNew2, Qt::Key_Return);
        });
        // The new password passes the gate in the same run, and the old one fails.
        QVERIFY(gateAccepts("GATE2"));
        QVERIFY(!gateAccepts(TestPasswords::Access));
    }

    // A password changed on another workstation (a second connection) holds
    // at once at every gate of this one, and at each change-password form.
    void aPasswordChangedElsewhereHoldsAtOnce_data()
    {
        // One row for each form, named by its formFor key.
        QTest::addColumn<QString>("which");
        for (const char* which : {"access", "fourth", "suitability"}) QTest::newRow(which) << QString(which);
    }
    void aPasswordChangedElsewhereHoldsAtOnce()
    {
        QFETCH(QString, which);
        const PasswordForm kind = formFor(which);
        // Written directly through SQL rather than through a change form, so only the database
        // holds the new verifier.
        inst->sql(QString("UPDATE K_Config SET %1 = ?").arg(kind.field), {Passwords::makeVerifier("ELSEWHERE")});
        // The access password goes through the start form's gate; the other two through an
        // OverridePasswordForm, asked for by AskFourthTestPassword or
        // AskSuitabilityOverridePassword.
        const auto gate = [&](const QString& typed) {
            if (which == "access") return gateAccepts(typed);
            const bool fourth = which == "fourth";
            onNextModal([&](QWidget* window) {
                auto* form = qobject_cast<OverridePasswordForm*>(window);
                QVERIFY(form);
                typeText(form->Edit1, typed);
                QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
            });
            const bool accepted = fourth ? AskFourthTestPassword(nullptr) : AskSuitabilityOverridePassword(nullptr);
            flushDeletions();
            return accepted;
        };
        // The installation's own password no longer passes, and the one written through SQL does.
        QVERIFY(!gate(kind.password));
        QVERIFY(gate("ELSEWHERE"));
        bool refusedOld = false;
        runForm(kind, [&](ChangePasswordForm* form) {
            typeText(form->teCurrent, kind.password);
            QTest::keyClick(form->teCurrent, Qt::Key_Return);
            // The old password must stay in the first stage and log a refusal; the result is
            // checked once runForm has returned.
            refusedOld = !inNewPasswordStage(form) && log->lastText() == "Password incorrect";
        });
        QVERIFY(refusedOld);
    }

    // Neither the database nor the settings hold a password in the clear.
    void noPasswordInTheClear()
    {
        // Three new passwords, one for each form, which the byte search below must not find.
        const QStringList clear = {"NEWACCESS", "NEWFOURTH", "NEWSUIT"};
        const QStringList which = {"access", "fourth", "suitability"};
        for (int i = 0; i < which.size(); ++i) {
            const PasswordForm kind = formFor(which[i]);
            runForm(kind, [&](ChangePasswordForm* form) {
                typeText(form->teCurrent, kind.password);
                QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
                typeText(form->teNew1, clear[i]);
                typeText(form->teNew2, clear[i]);
                QTest::mouseClick(form->btnNewOK, Qt::LeftButton);
            });
        }
        // After the three changes, every password column holds an Argon2id verifier.
        for (const QString& field : PasswordFields) QVERIFY2(stored(field).startsWith("$argon2id$"), qPrintable(field));
        // The data module is stopped before the folder's files are read as raw bytes.
        inst->stopDataModule();
        QByteArray files;
        // Concatenates every file in the data folder, so one search covers the database and the
        // settings alike.
        for (const QString& name : QDir(inst->dataFolder()).entryList(QDir::Files)) {
            QFile f(QDir(inst->dataFolder()).filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            files += f.readAll();
        }
        // Finding the verifiers themselves shows the search reads the bytes where passwords would
        // be.
        QVERIFY(files.contains("$argon2id$"));
        // Neither the new passwords, nor the old ones, nor the master password appear anywhere as
        // UTF-8 bytes.
        for (const QString& secret :
             clear + QStringList{TestPasswords::Access, TestPasswords::Fourth, TestPasswords::Suitability, Master})
            QVERIFY2(!files.contains(secret.toUtf8()), qPrintable(secret));
    }
};

CORVANE_TEST_MAIN(TestChangePassword)
#include "tst_change_password.moc"
