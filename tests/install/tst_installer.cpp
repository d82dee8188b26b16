// The installer: the database it creates, its first rows, the settings, the
// location file, the demo picture, and its refusals.
#include "data/DataModule.h"
#include "data/InstallationFiles.h"
#include "data/InstallationOpener.h"
#include "data/InstallationSettings.h"
#include "data/Passwords.h"
#include "data/SharedValues.h"
#include "install/Installer.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerAddress.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// Every file of a folder with what it holds, to see that nothing changed.
QMap<QString, QByteArray> folderState(const QString& folder)
{
    QMap<QString, QByteArray> state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        state[QDir(folder).relativeFilePath(path)] =
            f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : "?";
    }
    return state;
}

}  // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    void databaseHasEveryTableColumnAndIndex()
    {
        TestInstallation inst;
        const bool server = !inst.server().isEmpty();
        for (const db::TableDef& t : db::schema()) {
            // The server folds the unquoted names to lower case and adds its hidden key first.
            QSqlQuery q = server ? inst.sql(
                                       "SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                       "current_schema() AND table_name = lower(?) AND column_name <> 'corvane_row' "
                                       "ORDER BY ordinal_position",
                                       {t.name})
                                 : inst.sql(QString("PRAGMA table_info(\"%1\")").arg(t.name));
            QStringList columns;
            while (q.next()) columns << q.value(server ? 0 : 1).toString();
            QStringList expected;
            for (const auto& c : t.columns) expected << (server ? c.name.toLower() : c.name);
            QCOMPARE(columns, expected);
        }
        QSqlQuery q = inst.sql(server ? "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND "
                                        "indexname NOT LIKE '%_pkey' ORDER BY indexname"
                                      : "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                        "ORDER BY name");
        QStringList indexes;
        while (q.next()) indexes << q.value(0).toString();
        QStringList expected{"DVLA_No", "Names", "PERC", "QUESTION_I", "TestNo", "Test_Date"};
        if (server)
            for (QString& name : expected) name = name.toLower();
        indexes.sort();
        expected.sort();
        QCOMPARE(indexes, expected);
    }

    void firstRowsAndPasswordVerifiers()
    {
        TestInstallation inst;
        QSqlQuery count = inst.sql(
            "SELECT (SELECT count(*) FROM K_Config), (SELECT count(*) FROM Control), (SELECT NXT_UNIQUE FROM Control)");
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
        QCOMPARE(count.value(1).toInt(), 1);
        QCOMPARE(count.value(2).toInt(), 1);

        QSqlQuery c = inst.sql("SELECT * FROM K_Config");
        QVERIFY(c.next());
        int suitability = 0, knowledge = 0;
        for (int n = 1; n <= 4; ++n) suitability += c.value(QString("SU_%1_QS").arg(n)).toInt();
        for (int n = 1; n <= 12; ++n) knowledge += c.value(QString("K_%1_QS").arg(n)).toInt();
        QVERIFY(suitability >= 30);
        QVERIFY(knowledge >= 50);
        for (int n = 1; n <= 12; ++n) {
            QVERIFY(c.value(QString("K_%1_PASS").arg(n)).toInt() <= c.value(QString("K_%1_QS").arg(n)).toInt());
            QVERIFY(c.value(QString("K_%1_TIME").arg(n)).toInt() > 0);
        }
        QCOMPARE(c.value("USE_TIMER").toString(), QString("Y"));
        QCOMPARE(c.value("PRINT_TO").toString(), QString("S"));
        const QStringList clear{TestPasswords::Access, TestPasswords::Fourth, TestPasswords::Suitability};
        const QStringList columns{"P_WORD", "P_WORD_4", "P_WORD_SU"};
        for (int i = 0; i < 3; ++i) {
            const QString stored = c.value(columns[i]).toString();
            QVERIFY(stored.startsWith("$argon2id$"));
            QVERIFY(!stored.contains(clear[i]));
            QVERIFY(Passwords::matches(stored, clear[i]));
        }
        const InstallationSettings settings = InstallationSettings::load(inst.dataFolder());
        QVERIFY(Passwords::matches(settings.masterPasswordVerifier, "7 3 8 K P "));
        QCOMPARE(settings.sectionAddress.size(), 4);
        // A server installation makes no database file; the settings name the server.
        QCOMPARE(settings.databaseServer, inst.server());
        if (!inst.server().isEmpty()) {
            QVERIFY(!QFile::exists(inst.databasePath()));
            return;
        }
        // Nothing in the database file holds a password in the clear.
        QFile file(inst.databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const QString& p : clear) QVERIFY(!bytes.contains(p.toUtf8()));
    }

    void locationFileAndDemoPicture()
    {
        TestInstallation inst;
        QFile location(QDir(inst.workingDir()).filePath("Calvering_Knowledge.txt"));
        QVERIFY(location.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(location.readLine()).trimmed(), QDir(inst.dataFolder()).absolutePath());
        QImage picture(QDir(inst.workingDir()).filePath("Helicopter.jpg"));
        QVERIFY(!picture.isNull());
        // Whole inside the demo's picture frame of 225 by 113.
        QVERIFY(picture.width() <= 225 && picture.height() <= 113);
    }

    void refusesToOverwriteWithoutForce()
    {
        SKIP_ON_SERVER();
        QTemporaryDir dir;
        InstallOptions options;
        options.dataFolder = dir.filePath("data");
        options.workingDir = dir.filePath("work");
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
        const QString db = QDir(options.dataFolder).filePath("Calvering_Knowledge_Data.tdbd");
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "mark");
            c.setDatabaseName(db);
            QVERIFY(c.open());
            QSqlQuery(c).exec("INSERT INTO Tests (SURNAME) VALUES ('Kept')");
        }
        QSqlDatabase::removeDatabase("mark");
        InstallOptions elsewhere = options;  // a refusal makes no folder either
        elsewhere.workingDir = dir.filePath("other-work");
        try {
            RunInstall(elsewhere, out);
            QFAIL("overwrote");
        } catch (const InstallError& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("already exists"));
        }
        QVERIFY(!QFileInfo::exists(elsewhere.workingDir));
        auto testCount = [&] {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "count");
            c.setDatabaseName(db);
            c.open();
            QSqlQuery q(c);
            q.exec("SELECT count(*) FROM Tests");
            q.next();
            const int n = q.value(0).toInt();
            q = QSqlQuery();
            c.close();
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase("count");
            return n;
        };
        QCOMPARE(testCount(), 1);
        options.force = true;
        RunInstall(options, out);
        QCOMPARE(testCount(), 0);
    }

    // --force checks everything first, builds the new database whole, keeps
    // the old one as a dated backup and the council's settings as they are.
    void forceKeepsTheOldDatabaseUntilTheNewOneIsComplete()
    {
        SKIP_ON_SERVER();
        QTemporaryDir dir;
        InstallOptions options;
        options.dataFolder = dir.filePath("data");
        options.workingDir = dir.filePath("work");
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
        const QString db = QDir(options.dataFolder).filePath("Calvering_Knowledge_Data.tdbd");
        auto surnames = [](const QString& path) {
            QStringList found;
            {
                QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "surnames");
                c.setDatabaseName(path);
                c.open();
                QSqlQuery q(c);
                q.exec("SELECT SURNAME FROM Tests");
                while (q.next()) found << q.value(0).toString();
                q = QSqlQuery();
                c.close();
            }
            QSqlDatabase::removeDatabase("surnames");
            return found;
        };
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "mark");
            c.setDatabaseName(db);
            QVERIFY(c.open());
            QVERIFY(QSqlQuery(c).exec("INSERT INTO Tests (SURNAME) VALUES ('Kept')"));
            c.close();
        }
        QSqlDatabase::removeDatabase("mark");
        {
            QSettings settings(QDir(options.dataFolder).filePath("Calvering_Knowledge_Settings.ini"),
                               QSettings::IniFormat);
            settings.setValue("council/name", "Kept Council");
        }
        options.force = true;

        options.accessPassword = QString("Secret");
        QVERIFY_THROWS_EXCEPTION(InstallError, RunInstall(options, out));
        QCOMPARE(surnames(db), QStringList{"Kept"});

        options.accessPassword = QString("ABC");
        {
            DataModule running;
            running.CalveringDatabase.setLocation(db);
            running.TestFile->open();
            try {
                RunInstall(options, out);
                QFAIL("replaced a database in use");
            } catch (const InstallError& e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains("in use by a running program"), e.what());
            }
        }
        QCOMPARE(surnames(db), QStringList{"Kept"});

        // As a power cut leaves it: the newest row only in the write-ahead log.
        QTemporaryDir image;
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "late");
            c.setDatabaseName(db);
            QVERIFY(c.open());
            QVERIFY(QSqlQuery(c).exec("PRAGMA wal_autocheckpoint = 0"));
            QVERIFY(QSqlQuery(c).exec("INSERT INTO Tests (SURNAME) VALUES ('Late')"));
            QVERIFY(QFile::copy(db, image.filePath("db")) && QFile::copy(db + "-wal", image.filePath("wal")));
            c.close();
        }
        QSqlDatabase::removeDatabase("late");
        QVERIFY(QFile::remove(db) && QFile::copy(image.filePath("db"), db) &&
                QFile::copy(image.filePath("wal"), db + "-wal"));

        log.clear();
        RunInstall(options, out);
        QCOMPARE(surnames(db), QStringList{});
        const QDir data(options.dataFolder);
        const QStringList backups = data.entryList({"Calvering_Knowledge_Data-backup-*.tdbd"});
        QCOMPARE(backups.size(), 1);
        QVERIFY2(log.contains(data.filePath(backups.first())), qPrintable(log));
        QCOMPARE(surnames(data.filePath(backups.first())), QStringList({"Kept", "Late"}));
        QCOMPARE(InstallationSettings::load(options.dataFolder).councilName, QString("Kept Council"));
        QCOMPARE(data.entryList({"*-wal", "*-shm", "*-journal", "*.new-*"}), QStringList{});
    }

    void untypeablePasswordsAreRefused_data()
    {
        // clang-format off
        QTest::addColumn<QString>("password");
        QTest::newRow("small letters") << "Secret";
        QTest::newRow("eleven characters") << "ABCDEFGHIJK";
        // clang-format on
    }
    void untypeablePasswordsAreRefused()
    {
        QFETCH(QString, password);
        QTemporaryDir dir;
        InstallOptions options;
        options.dataFolder = dir.filePath("data");
        options.workingDir = dir.filePath("work");
        options.accessPassword = password;
        QString log;
        QTextStream out(&log);
        QVERIFY_THROWS_EXCEPTION(InstallError, RunInstall(options, out));
        QVERIFY(!QFile::exists(QDir(options.dataFolder).filePath("Calvering_Knowledge_Data.tdbd")));
    }

    void commandLine_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "Usage:";
        QTest::newRow("no folders") << QStringList{} << 2 << "--data-folder";
        QTest::newRow("made-up password printed") << QStringList{"--access-password", "ABC"} << 0 << "fourth test password is";
        QTest::newRow("server with a password") << QStringList{"--postgresql", "host=db password=secret"} << 1
                                                << "No password is ever written by the program";
        // clang-format on
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir dir;
        if (exitCode != 2) arguments << "--data-folder" << dir.filePath("d") << "--working-dir" << dir.filePath("w");
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dir.filePath("xdg"));  // its menu entry stays out of the user's menu
        p.setProcessEnvironment(environment);
        p.start(CORVANE_INSTALL_BIN, arguments);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), exitCode);
        const QString output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(output.contains(says), qPrintable(output));
        QVERIFY(!output.contains("secret"));
        if (exitCode != 0) QVERIFY(!QFileInfo::exists(dir.filePath("d")));
    }

    // Everything that stops a server installation stops it before any file
    // or row is made, and nothing is ever dropped or replaced.
    void serverInstallationRefusals_data()
    {
        // clang-format off
        QTest::addColumn<QString>("connection");  // %1: the throwaway server's database
        QTest::addColumn<QString>("prepare");      // SQL run there first
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("says");
        const QString noPassword = "No password is ever written by the program";
        QTest::newRow("password key") << "host=db dbname=corvane password=secret" << "" << false << noPassword;
        QTest::newRow("password key, any case and spacing") << "host=db PassWord = 'secret'" << "" << false << noPassword;
        QTest::newRow("password in a URI") << "postgresql://clerk:secret@db/corvane" << "" << false << noPassword;
        QTest::newRow("password as a URI parameter") << "postgresql://db/corvane?password=secret" << "" << false << noPassword;
        QTest::newRow("unreachable") << "host=/nonexistent-socket-folder dbname=corvane" << "" << false << "cannot be reached";
        QTest::newRow("--force") << "%1" << "" << true << "nothing on a database server is ever replaced";
        QTest::newRow("one of our tables") << "%1" << "CREATE TABLE control (x integer)" << false << "already holds tables (control)";
        QTest::newRow("a table of another system") << "%1" << "CREATE TABLE invoices (x integer)" << false << "already holds tables (invoices)";
        QTest::newRow("the mark") << "%1" << "CREATE TABLE corvane_schema (x integer)" << false << "(corvane_schema)";
        QTest::newRow("not UTF8") << "%1 dbname=corvane_latin1" << "" << false << "encoding LATIN1";
        // clang-format on
    }
    void serverInstallationRefusals()
    {
        QFETCH(QString, connection);
        QFETCH(QString, prepare);
        QFETCH(bool, force);
        QFETCH(QString, says);
        std::unique_ptr<TestInstallation> existing;
        if (connection.contains("%1")) {
            if (!TestInstallation::serverRun()) QSKIP("needs the test server");
            existing = std::make_unique<TestInstallation>();  // a database of its own on the server
            if (connection.contains("latin1")) {
                existing->sql("DROP DATABASE IF EXISTS corvane_latin1");
                existing->sql(
                    "CREATE DATABASE corvane_latin1 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' "
                    "TEMPLATE template0");
            } else {
                existing->sql("DROP TABLE Tests, Test_Ans, Questions, K_Config, Control, temp_q, corvane_schema");
            }
            if (!prepare.isEmpty()) existing->sql(prepare);
            connection = connection.arg(existing->server());
        }
        QTemporaryDir dir;
        InstallOptions options;
        options.dataFolder = dir.filePath("data");
        options.workingDir = dir.filePath("work");
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
        options.sampleBank = true;
        options.force = force;
        options.postgresql = connection;
        QString log;
        QTextStream out(&log);
        try {
            RunInstall(options, out);
            QFAIL("installed");
        } catch (const InstallError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(says) && message.contains("Nothing was changed"), qPrintable(message));
            QVERIFY(!message.contains("secret"));
        }
        QVERIFY(!QFileInfo::exists(options.dataFolder));
        QVERIFY(!QFileInfo::exists(options.workingDir));
        if (existing && !prepare.isEmpty()) {
            QSqlQuery left =
                existing->sql("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
            QVERIFY(left.next());
            QCOMPARE(left.value(0).toInt(), 1);  // only what was there
        }
    }

    // A server installation that fails after its tables were written (here:
    // the location file cannot be written) stores nothing on the server, so
    // that the installer can simply run again.
    void aFailedServerInstallationLeavesTheServerDatabaseEmpty()
    {
        if (!TestInstallation::serverRun()) QSKIP("needs the test server");
        TestInstallation existing;  // a database of its own on the server
        existing.sql("DROP TABLE Tests, Test_Ans, Questions, K_Config, Control, temp_q, corvane_schema");
        QTemporaryDir dir;
        InstallOptions options;
        options.dataFolder = dir.filePath("data");
        options.workingDir = dir.filePath("work");
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
        options.postgresql = existing.server();
        const QString obstacle = QDir(options.workingDir).filePath(InstallationFiles::LocationFile);
        QVERIFY(QDir().mkpath(obstacle));  // a folder where the location file goes
        QString log;
        QTextStream out(&log);
        QVERIFY_THROWS_EXCEPTION(InstallError, RunInstall(options, out));
        const auto tables = [&] {
            QSqlQuery q =
                existing.sql("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
            return q.next() ? q.value(0).toInt() : -1;
        };
        QCOMPARE(tables(), 0);

        QVERIFY(QDir(obstacle).removeRecursively());
        RunInstall(options, out);
        QCOMPARE(tables(), 7);
        QVERIFY(QFileInfo(obstacle).isFile());
    }

    // The data folder of a server installation never quietly becomes a file
    // installation: refused, nothing changed; with --force it is, the server
    // left alone and the settings that named it kept beside the new ones.
    void aFileInstallationOverAServerInstallationIsRefused()
    {
        QTemporaryDir dir;
        InstallOptions options;
        options.dataFolder = dir.filePath("data");
        options.workingDir = dir.filePath("work");
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
        // As a server installation's folder is: settings naming the server, no database file.
        const QString server = "host=/nonexistent-socket-folder dbname=corvane";
        InstallationSettings::saveDatabaseServer(options.dataFolder, server);
        QVERIFY(QFile::remove(QDir(options.dataFolder).filePath(InstallationFiles::Database)));
        const auto before = folderState(options.dataFolder);
        try {
            RunInstall(options, out);
            QFAIL("installed over a server installation");
        } catch (const InstallError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("holds a server installation"), e.what());
        }
        QCOMPARE(folderState(options.dataFolder), before);
        QCOMPARE(InstallationSettings::load(options.dataFolder).databaseServer, server);

        options.force = true;
        RunInstall(options, out);
        QVERIFY(QFileInfo(QDir(options.dataFolder).filePath(InstallationFiles::Database)).isFile());
        QVERIFY(InstallationSettings::load(options.dataFolder).databaseServer.isEmpty());
        const QStringList kept =
            QDir(options.dataFolder).entryList({"Calvering_Knowledge_Settings-backup-*.ini"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile keptSettings(QDir(options.dataFolder).filePath(kept.first()));
        QVERIFY(keptSettings.open(QIODevice::ReadOnly));
        QVERIFY(keptSettings.readAll().contains("nonexistent-socket-folder"));
    }

    // A second desk joins an installation (file or server): its working
    // directory opens the installation, and nothing in the data folder changed.
    void aSecondDeskJoinsAndChangesNothing()
    {
        TestInstallation inst;
        QTemporaryDir desk;
        const auto before = folderState(inst.dataFolder());
        InstallOptions options;
        options.join = true;
        options.dataFolder = inst.dataFolder();
        options.workingDir = desk.filePath("work");
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
        QCOMPARE(folderState(inst.dataFolder()), before);
        QVERIFY(QFileInfo(QDir(options.workingDir).filePath(InstallationFiles::DemoPicture)).isFile());
        const QString home = QDir::currentPath();
        const auto back = qScopeGuard([&] { QDir::setCurrent(home); });
        QVERIFY(QDir::setCurrent(options.workingDir));
        DataModule data;
        const OpeningOutcome outcome = OpenInstallation(data);
        QVERIFY2(outcome.opened(), qPrintable(outcome.message));
        QCOMPARE(DataFolder, QDir::toNativeSeparators(QDir(inst.dataFolder()).absolutePath()));

        // A folder that holds no installation: refused, nothing written.
        QTemporaryDir empty;
        options.dataFolder = empty.path();
        options.workingDir = desk.filePath("elsewhere");
        QVERIFY_THROWS_EXCEPTION(InstallError, RunInstall(options, out));
        QVERIFY(!QFileInfo::exists(options.workingDir));
        QVERIFY(QDir(empty.path()).isEmpty());
    }

    // Least privilege on the server: the installer's login owns the tables;
    // the clerks' role reads and changes rows but can drop nothing, and the
    // program works as a clerk.
    void theClerksMayChangeRowsButDropNothing()
    {
        if (!TestInstallation::serverRun()) QSKIP("needs the test server");
        TestInstallation existing;  // a database of its own on the server
        existing.sql("DROP TABLE Tests, Test_Ans, Questions, K_Config, Control, temp_q, corvane_schema");
        const QString role = QString("corvane_clerks_%1").arg(QCoreApplication::applicationPid());
        const QString login = QString("corvane_clerk_%1").arg(QCoreApplication::applicationPid());
        existing.sql(QString("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                             "CREATE ROLE %1 NOLOGIN; CREATE ROLE %2 LOGIN IN ROLE %1; END IF; END $$")
                         .arg(role, login));
        QTemporaryDir dir;
        InstallOptions options;
        options.dataFolder = dir.filePath("data");
        options.workingDir = dir.filePath("work");
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
        options.postgresql = existing.server();
        options.clerkRole = role;
        options.programConnection = existing.server() + " user=" + login;  // the last user counts
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
        QCOMPARE(InstallationSettings::load(options.dataFolder).databaseServer, *options.programConnection);

        {
            QSqlDatabase clerk = QSqlDatabase::addDatabase("QPSQL", "clerk");
            db::ServerAddress::parse(*options.programConnection).applyTo(clerk);
            QVERIFY2(clerk.open(), qPrintable(clerk.lastError().text()));
            QSqlQuery q(clerk);
            QVERIFY(!q.exec("DROP TABLE tests"));
            QVERIFY2(q.lastError().text().contains("owner"), qPrintable(q.lastError().text()));
            QVERIFY(!q.exec("ALTER TABLE test_ans ADD COLUMN x integer"));
            QVERIFY(!q.exec("CREATE TABLE invoices (x integer)"));
            QVERIFY(q.exec("DELETE FROM temp_q"));
        }
        QSqlDatabase::removeDatabase("clerk");

        // The program as the clerk: opened, a number taken and a test stored.
        DataModule data;
        const OpeningOutcome outcome =
            OpenDataFolder(data, options.dataFolder, QDir(options.dataFolder).filePath(InstallationFiles::Database));
        QVERIFY2(outcome.opened(), qPrintable(outcome.message));
        const int number = data.TakeUniqueNumber();
        data.TestFile->open();
        data.TestFile->append();
        data.TestFile->fieldByName("SURNAME")->setAsString("CLERK");
        data.TestFile->fieldByName("UNIQUE_NO")->setAsInteger(number);
        data.TestFile->post();
        QSqlQuery stored = existing.sql("SELECT count(*) FROM tests WHERE surname = 'CLERK'");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), 1);
        data.TestFile->close();
        data.CalveringDatabase.disconnect();
    }
};

CORVANE_TEST_MAIN(TestInstaller)
#include "tst_installer.moc"
