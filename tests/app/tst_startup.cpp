// Start-up of the program: the location file, the database check, the
// colour table, the passwords in memory and the password gate.
// CTest labels: backend
#include "admin/TestRecordsForm.h"
#include "app/PasswordGate.h"
#include "app/StartForm.h"
#include "data/InstallationSettings.h"
#include "data/Passwords.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/ServerAddress.h"
#include "registration/OverridePasswordForm.h"
#include "platform/db/DataFolderLock.h"
#include "platform/ui/PasswordEdit.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

// Each test runs against a fresh TestInstallation and a fresh DataModule made in init and dropped
// in cleanup. The working directory is switched to the installation's folder for the test and
// switched back afterwards, so relative file names such as the location file refer to that
// installation.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    // Owns the data module that the global dmDriver points at while a test runs. Cleanup clears
    // dmDriver before this is reset, so the global never points at a freed module.
    std::unique_ptr<DataModule> driver;
    // Captured once, before any test changes the current directory, so cleanup can restore it
    // after every test.
    QString originalDir;

    // QVERIFY inside a void helper only returns from the helper, so a failed open here does not
    // stop the calling test by itself.
    void writeLocationFile(const QByteArray& content)
    {
        // Start-up reads the location file from the working directory, which init has made the
        // current directory.
        QFile f(QDir(inst->workingDir()).filePath("Calvering_Knowledge.txt"));
        // Truncate drops whatever a previous write left, so only this content is read.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Shows a new start form, as the program does, and lets it start up.
    StartForm* startForm()
    {
        // WA_DeleteOnClose lets the form free itself when start-up closes it, which is why several
        // tests hold it in a QPointer.
        auto* form = new StartForm;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        // Start-up work runs from the event loop, so the form has finished starting, or has
        // already closed, by the time it is returned.
        QCoreApplication::processEvents();
        return form;
    }

private slots:
    void initTestCase() { originalDir = QDir::currentPath(); }
    void init()
    {
        // A new installation for each test keeps database changes such as dropped tables from
        // reaching the next test.
        inst = std::make_unique<TestInstallation>();
        driver = std::make_unique<DataModule>();
        dmDriver = driver.get();
        // A marker value that start-up never produces, so a test can tell that the passwords were
        // never loaded.
        AccessPassword = FourthTestPassword = SuitabilityOverridePassword = "unset";
        QDir::setCurrent(inst->workingDir());
    }
    // The form is deleted first, while the data module and the installation still exist.
    void cleanup()
    {
        // Deletes a start form left open by a test; forms that closed themselves have already
        // freed themselves.
        delete StartForm::existing();
        QDir::setCurrent(originalDir);
        dmDriver = nullptr;
        driver.reset();
        inst.reset();
    }

    // Each suffix is appended to the data folder path, and every row must still start cleanly. A
    // trailing separator is tolerated, lines after the first are ignored, and a carriage return
    // before the line end is dropped.
    void goodLocationFileLoadsEverything_data()
    {
        // clang-format off
        QTest::addColumn<QString>("suffix");
        QTest::newRow("as installed") << "";
        QTest::newRow("trailing separator") << "/";
        QTest::newRow("several lines") << "\nsomething else\n/not/a/folder";
        QTest::newRow("Windows line end") << "\r\n";
        // clang-format on
    }
    void goodLocationFileLoadsEverything()
    {
        QFETCH(QString, suffix);
        // Written with the local 8-bit encoding, the form in which the program reads the file.
        writeLocationFile((inst->dataFolder() + suffix).toLocal8Bit());
        MessageLog log;
        // Taken before start-up, so StartDirectory can be checked against the directory the
        // program started in.
        const QString start = QDir::currentPath();
        StartForm* form = startForm();
        // On failure the message prints every logged text joined by '|'.
        QVERIFY2(log.entries.isEmpty(), qPrintable(log.texts().join('|')));
        QVERIFY(form->isVisible());
        QCOMPARE(StartDirectory, start);
        // The file in the data folder, or the server the data folder's settings name.
        if (inst->server().isEmpty())
            QVERIFY(dmDriver->CalveringDatabase.location().endsWith("Calvering_Knowledge_Data.tdbd"));
        else
            QCOMPARE(dmDriver->CalveringDatabase.location(), db::ServerAddress::parse(inst->server()).description());
        // The memory copies are checked with Passwords::matches against the test passwords, not
        // compared as text.
        QVERIFY(Passwords::matches(AccessPassword, TestPasswords::Access));
        QVERIFY(Passwords::matches(FourthTestPassword, TestPasswords::Fourth));
        QVERIFY(Passwords::matches(SuitabilityOverridePassword, TestPasswords::Suitability));
        // Start-up reads the configuration but leaves that table closed.
        QVERIFY(!dmDriver->KnowledgeConfigFile->active());
        // Spot checks of three entries in the colour table.
        QCOMPARE(ColourTable[3], QColor(128, 128, 128));
        QCOMPARE(ColourTable[10], QColor(0, 0, 128));
        QCOMPARE(ColourTable[17], QColor(255, 255, 0));
    }

    // Fail closed: without its installation the program shows why and ends.
    void missingLocationFileShowsTheFileErrorAndEnds()
    {
        // The relative name works only because init made the installation folder current.
        QFile::remove("Calvering_Knowledge.txt");
        MessageLog log;
        QPointer<StartForm> form = startForm();
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY2(log.lastText().contains("Calvering_Knowledge.txt"), qPrintable(log.lastText()));
        // QTRY_VERIFY keeps running the event loop until the form has been deleted or hidden.
        QTRY_VERIFY(form.isNull() || !form->isVisible());
        QVERIFY(dmDriver->CalveringDatabase.location().isEmpty());
        // The passwords still hold init's marker, so nothing was loaded.
        QCOMPARE(AccessPassword, QString("unset"));
    }

    void missingDatabaseEndsTheProgram_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("content");
        // A folder that does not exist and an empty first line both give the same
        // database-location message, and no database is set.
        QTest::newRow("wrong folder") << QByteArray("/no/such/folder");
        QTest::newRow("empty first line") << QByteArray("\n") ;
        // clang-format on
    }
    void missingDatabaseEndsTheProgram()
    {
        QFETCH(QByteArray, content);
        writeLocationFile(content);
        MessageLog log;
        QPointer<StartForm> form = startForm();
        QTRY_VERIFY(form.isNull() || !form->isVisible());
        QCOMPARE(
            log.texts(),
            QStringList{
                "Major Error Found - the database location is not correct. You need to fix this before continuing..."});
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY(dmDriver->CalveringDatabase.location().isEmpty());
    }

    // A data folder whose settings name a database server: a server that
    // cannot be reached, or holds no database of this system, ends the
    // program as a missing file does, naming the server but no password.
    void unusableServerEndsTheProgram_data()
    {
        // clang-format off
        QTest::addColumn<QString>("server");
        // Each row lists text that the single error message must contain.
        QTest::addColumn<QString>("names");
        QTest::newRow("unreachable") << "host=/no-such-socket-folder dbname=corvane user=clerk"
                                     << "database corvane on the server /no-such-socket-folder cannot be reached";
        // A password written by hand into the settings is refused. The message may not repeat it,
        // which the check for "secret" below enforces.
        QTest::newRow("a password written in by hand") << "host=db dbname=corvane password=secret"
                                                       << "No password is ever written by the program";
        // clang-format on
        // A server that answers, in a database without this system's tables.
        if (TestInstallation::serverRun())
            QTest::newRow("someone else's database")
                << qEnvironmentVariable("CORVANE_TEST_POSTGRESQL") + " dbname=postgres"
                << "holds no database of this system";
    }
    void unusableServerEndsTheProgram()
    {
        QFETCH(QString, server);
        QFETCH(QString, names);
        // Writes the server setting into the data folder before the location file points at that
        // folder.
        InstallationSettings::saveDatabaseServer(inst->dataFolder(), server);
        writeLocationFile(inst->dataFolder().toLocal8Bit());
        MessageLog log;
        QPointer<StartForm> form = startForm();
        QTRY_VERIFY(form.isNull() || !form->isVisible());
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        // The message must start with the fixed prefix and contain the row's text, but never the
        // word "secret".
        QVERIFY2(log.lastText().startsWith("Major Error Found - the database server cannot be used.") &&
                     log.lastText().contains(names) && !log.lastText().contains("secret"),
                 qPrintable(log.lastText()));
        QCOMPARE(AccessPassword, QString("unset"));
    }

    void emptyConfigurationTableGivesEmptyPasswords()
    {
        // Removing every configuration row is not an error: start-up logs nothing and gives empty
        // passwords.
        inst->sql("DELETE FROM K_Config");
        writeLocationFile(inst->dataFolder().toLocal8Bit());
        MessageLog log;
        startForm();
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(AccessPassword, QString());
        // An empty stored password matches an empty entry.
        QVERIFY(Passwords::matches(AccessPassword, ""));
    }

    // The gate compares the entry, turned into capitals, with the stored password.
    void passwordGate_data()
    {
        // clang-format off
        QTest::addColumn<QString>("stored");
        // The entry is turned into capitals before the comparison. "access1" becomes "ACCESS1" and
        // passes, but a stored "Access1" can never match, because "Access1" typed becomes
        // "ACCESS1".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "ACCESS1" << "ACCESS1" << true;
        QTest::newRow("typed in small letters") << "ACCESS1" << "access1" << true;
        QTest::newRow("wrong") << "ACCESS1" << "ACCESS2" << false;
        QTest::newRow("empty entry") << "ACCESS1" << "" << false;
        QTest::newRow("stored with small letters") << "Access1" << "Access1" << false;
        // With nothing stored, only an empty entry passes.
        QTest::newRow("empty stored, empty entry") << "" << "" << true;
        QTest::newRow("empty stored, some entry") << "" << "X" << false;
        // clang-format on
    }
    void passwordGate()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // P_WORD holds the verifier made from the stored text, set on every configuration row.
        inst->sql("UPDATE K_Config SET P_WORD = ?", {Passwords::makeVerifier(stored)});
        StartForm* form = startForm();
        MessageLog log;
        // The handler is registered before the click, because the gate runs as a modal dialog and
        // the click does not return until that dialog is closed.
        onNextModal([typed](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Password Entry Form"));
            auto* edit = child<ui::PasswordEdit>(dialog, "Edit1");
            // The password field opens empty and hides what is typed.
            QVERIFY(edit->secret().isEmpty());
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);  // OK is the default button
        });
        // BitBtn1 is the Admin button, as the button test below shows.
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QVERIFY(!PasswordGate::existing());  // freed on closing
        // A refusal is recognised by its message only; acceptance logs nothing with this text.
        const bool refused = log.texts().contains("Sorry, the Password is needed for this action");
        QCOMPARE(refused, !accepted);
    }

    // A configuration that cannot be read: the program shows why and ends,
    // on either backend; every gate refuses meanwhile.
    void passwordsThatCannotBeLoadedEndTheProgram()
    {
        inst->sql("DROP TABLE K_Config");
        // Puts the globals back to their values at program start, empty rather than init's marker,
        // so that only start-up could change them.
        AccessPassword = FourthTestPassword = SuitabilityOverridePassword = QString();  // as at program start
        PasswordsLoaded = false;
        writeLocationFile(inst->dataFolder().toLocal8Bit());
        MessageLog log;
        QPointer<StartForm> ended = startForm();
        QTRY_VERIFY(ended.isNull() || !ended->isVisible());
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY2(log.lastText().contains("K_Config"), qPrintable(log.lastText()));
        QVERIFY(!PasswordsLoaded);
        // Even an empty entry is refused while the passwords are not loaded, although an empty
        // stored password accepts an empty entry once loaded.
        QVERIFY(!dmDriver->PasswordAccepted("P_WORD", ""));
    }

    // Started while the installer replaces the database: the program says so
    // and ends, never working on the old file.
    void aDatabaseBeingReplacedEndsTheProgram()
    {
        // Only the file database can be replaced by the installer, so server runs skip this test.
        SKIP_ON_SERVER();
        writeLocationFile(inst->dataFolder().toLocal8Bit());
        db::DataFolderLock installer(inst->databasePath());
        // Takes the installer's side of the lock on the database path before the program starts.
        QVERIFY(installer.tryInstall());
        MessageLog log;
        QPointer<StartForm> ended = startForm();
        QTRY_VERIFY(ended.isNull() || !ended->isVisible());
        QCOMPARE(log.entries.size(), 1);
        QVERIFY2(log.lastText().contains("is being replaced by the installer"), qPrintable(log.lastText()));
        // Start-up never connects to the database while the lock is held.
        QVERIFY(!dmDriver->CalveringDatabase.connected());
    }

    // Escape cancels the gate even after the right password has been typed, and gives the same
    // refusal message as a wrong entry.
    void cancellingTheGateRefuses()
    {
        StartForm* form = startForm();
        MessageLog log;
        onNextModal([](QWidget* dialog) {
            QTest::keyClicks(child<QLineEdit>(dialog, "Edit1"), TestPasswords::Access);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{"Sorry, the Password is needed for this action"});
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
    }

    void startFormButtonsAndKeyboardOrder()
    {
        StartForm* form = startForm();
        QCOMPARE(form->windowTitle(), QString("Corvane Knowledge System"));
        QCOMPARE(form->BitBtn2->text(), QString("Demo"));
        QCOMPARE(form->BitBtn3->text(), QString("&New Test"));
        QCOMPARE(form->BitBtn1->text(), QString("&Admin"));
        QCOMPARE(form->btnExit->text(), QString("E&xit"));
        // The keyboard order runs Admin, Exit, New Test, Demo.
        QCOMPARE(form->BitBtn1->nextInFocusChain(), form->btnExit);
        QCOMPARE(form->btnExit->nextInFocusChain(), form->BitBtn3);
        QCOMPARE(form->BitBtn3->nextInFocusChain(), form->BitBtn2);
        QPointer<StartForm> guard = form;
        // Exit closes the form, which may delete it, hence the QPointer guard.
        QTest::mouseClick(form->btnExit, Qt::LeftButton);
        QTRY_VERIFY(guard.isNull() || !guard->isVisible());
    }

    void firstDayOfPreviousMonth_data()
    {
        // clang-format off
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("expected");
        // January wraps back to December of the previous year: 15 January 2025 gives 1 December
        // 2024.
        QTest::newRow("January") << QDate(2025, 1, 15) << QDate(2024, 12, 1);
        // A day that does not exist in the previous month does not matter, because the result is
        // always day 1: 31 March gives 1 February.
        QTest::newRow("31 March") << QDate(2024, 3, 31) << QDate(2024, 2, 1);
        QTest::newRow("1 December") << QDate(2026, 12, 1) << QDate(2026, 11, 1);
        // clang-format on
    }
    void firstDayOfPreviousMonth()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, expected);
        // Fixes today's date for the function under test; useSystemClock undoes it afterwards.
        Clock::setToday(today);
        QCOMPARE(FirstDayOfPreviousMonth(), expected);
        Clock::useSystemClock();
    }
};

CORVANE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
