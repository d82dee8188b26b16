// The installer: the database it creates, its first rows, the settings, the
// location file, the demo picture, and its refusals.
// CTest labels: backend
#include "data/DataModule.h"
#include "data/InstallationFiles.h"
#include "data/InstallationOpener.h"
#include "data/InstallationSettings.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/SharedValues.h"
#include "install/Installer.h"
#include "platform/db/ServerAddress.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// A file installation with given passwords in a folder of its own.
InstallOptions fileInstallation(const QTemporaryDir& dir)
{
    // Sets no server, so this is a file installation. All three passwords are "ABC"; the password
    // test below shows that small letters and eleven characters are refused.
    InstallOptions options;
    options.dataFolder = dir.filePath("data");
    options.workingDir = dir.filePath("work");
    options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
    return options;
}

// Gathers everything RunInstall writes to its stream into one string for the log checks; an
// InstallError thrown by RunInstall passes straight to the caller.
QString install(const InstallOptions& options)
{
    QString log;
    QTextStream out(&log);
    RunInstall(options, out);
    return log;
}

QString databaseIn(const InstallOptions& options)
{
    return QDir(options.dataFolder).filePath(InstallationFiles::Database);
}

// Runs statements on a database file on a connection of its own; returns
// the first column of the last statement's rows.
QStringList onFile(const QString& path, const QStringList& statements)
{
    // Only the last statement's rows are read, because the one query object is reused; onFile(db,
    // {"DELETE ...", "INSERT ..."}) returns an empty list.
    QStringList values;
    {
        // The fixed connection name means onFile cannot be nested; the name is freed again at the
        // end.
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "on-file");
        c.setDatabaseName(path);
        // qFatal aborts the whole test run rather than failing one test.
        if (!c.open()) qFatal("cannot open %s", qPrintable(path));
        QSqlQuery q(c);
        for (const QString& sql : statements)
            if (!q.exec(sql)) qFatal("%s failed: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        while (q.next()) values << q.value(0).toString();
        // The query and the connection are released inside the block, before removeDatabase;
        // otherwise Qt warns that the connection is still in use.
        q = QSqlQuery();
        c.close();
    }
    QSqlDatabase::removeDatabase("on-file");
    return values;
}

// Sorted, so the comparisons do not depend on the order in which rows were stored.
QStringList surnamesIn(const QString& path) { return onFile(path, {"SELECT SURNAME FROM Tests ORDER BY SURNAME"}); }

// What a file holds and when it was last written, to see that nothing touched it.
QPair<QByteArray, QDateTime> fileState(const QString& path)
{
    QFile f(path);
    // For an unreadable or missing file, the marker and a null time make two snapshots of the same
    // missing file compare equal.
    if (!f.open(QIODevice::ReadOnly)) return {"(unreadable)", {}};
    // A SHA-256 of the contents together with the modification time; a rewrite with identical
    // bytes still changes the time.
    return {QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), QFileInfo(path).lastModified()};
}

bool present(const QString& path)
{
    struct stat st {};
    // lstat does not follow links, so a link counts as present even when what it points to is
    // gone.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A valid picture cut short, as a full disk leaves one.
QByteArray picturePartly(const QString& format)
{
    // Encodes a 300 by 200 picture in the given format and keeps the first half of its bytes; if
    // the encoded size is 4000, 2000 bytes are returned.
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, qPrintable(format));
    return bytes.left(bytes.size() / 2);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Fails the whole run if the file cannot be opened or is written short.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

}  // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    void databaseHasEveryTableColumnAndIndex()
    {
        TestInstallation inst;
        // A TestInstallation with a server address is a PostgreSQL installation; the same checks
        // then read that server's catalog instead of SQLite's.
        const bool server = !inst.server().isEmpty();
        // Columns are compared in order, against the order the schema defines.
        for (const db::TableDef& t : corvaneSchema().tables()) {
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
        // Primary-key indexes are left out on both sides: on the server by their _pkey suffix, in
        // SQLite as automatic indexes, which have no sql text.
        QSqlQuery q = inst.sql(server ? "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND "
                                        "indexname NOT LIKE '%_pkey' ORDER BY indexname"
                                      : "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                        "ORDER BY name");
        QStringList indexes;
        while (q.next()) indexes << q.value(0).toString();
        QStringList expected{"AdjustTestNo", "DVLA_No", "Names",     "PERC",
                             "QUESTION_I",   "TestNo",  "Test_Date", "Unique_No"};
        // The server folds unquoted names to lower case, so the expected names are lowered to
        // match.
        if (server)
            for (QString& name : expected) name = name.toLower();
        // Both lists are sorted here, because the order a catalog returns names in and the
        // ordering of mixed-case against lower-case names can differ.
        indexes.sort();
        expected.sort();
        QCOMPARE(indexes, expected);
    }

    void firstRowsAndPasswordVerifiers()
    {
        TestInstallation inst;
        // Exactly one row each in K_Config and Control, and unique numbering starts at 1.
        QSqlQuery count = inst.sql(
            "SELECT (SELECT count(*) FROM K_Config), (SELECT count(*) FROM Control), (SELECT NXT_UNIQUE FROM Control)");
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
        QCOMPARE(count.value(1).toInt(), 1);
        QCOMPARE(count.value(2).toInt(), 1);

        QSqlQuery c = inst.sql("SELECT * FROM K_Config");
        QVERIFY(c.next());
        int suitability = 0, knowledge = 0;
        // The question counts of the four suitability sections must add up to at least 30, and
        // those of the twelve knowledge sections to at least 50.
        for (int n = 1; n <= 4; ++n) suitability += c.value(QString("SU_%1_QS").arg(n)).toInt();
        for (int n = 1; n <= 12; ++n) knowledge += c.value(QString("K_%1_QS").arg(n)).toInt();
        QVERIFY(suitability >= 30);
        QVERIFY(knowledge >= 50);
        for (int n = 1; n <= 12; ++n) {
            // In every knowledge section, the pass mark is at most that section's question count
            // and the time allowed is positive.
            QVERIFY(c.value(QString("K_%1_PASS").arg(n)).toInt() <= c.value(QString("K_%1_QS").arg(n)).toInt());
            QVERIFY(c.value(QString("K_%1_TIME").arg(n)).toInt() > 0);
        }
        QCOMPARE(c.value("USE_TIMER").toString(), QString("Y"));
        QCOMPARE(c.value("PRINT_TO").toString(), QString("S"));
        // These are the clear passwords the test installation was made with; each is checked
        // against its own column by position.
        const QStringList clear{TestPasswords::Access, TestPasswords::Fourth, TestPasswords::Suitability};
        const QStringList columns{"P_WORD", "P_WORD_4", "P_WORD_SU"};
        for (int i = 0; i < 3; ++i) {
            const QString stored = c.value(columns[i]).toString();
            // Each column holds an argon2id verifier that does not contain the clear password, yet
            // still matches it.
            QVERIFY(stored.startsWith("$argon2id$"));
            QVERIFY(!stored.contains(clear[i]));
            QVERIFY(Passwords::matches(stored, clear[i]));
        }
        const InstallationSettings settings = InstallationSettings::load(inst.dataFolder());
        QVERIFY(Passwords::matches(settings.masterPasswordVerifier, TestPasswords::Master));
        QCOMPARE(settings.sectionAddress.size(), 4);
        // A server installation makes no database file; the settings name the server.
        QCOMPARE(settings.databaseServer, inst.server());
        // A server installation has no database file to scan, so the test ends here.
        if (!inst.server().isEmpty()) {
            QVERIFY(!QFile::exists(inst.databasePath()));
            return;
        }
        // Nothing in the database file holds a password in the clear.
        QFile file(inst.databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Scans the raw bytes of the whole file, including free pages, for any of the three
        // passwords.
        for (const QString& p : clear) QVERIFY(!bytes.contains(p.toUtf8()));
    }

    void locationFileAndDemoPicture()
    {
        TestInstallation inst;
        QFile location(QDir(inst.workingDir()).filePath("Calvering_Knowledge.txt"));
        QVERIFY(location.open(QIODevice::ReadOnly));
        // The first line of the location file is the absolute path of the data folder.
        QCOMPARE(QString::fromLocal8Bit(location.readLine()).trimmed(), QDir(inst.dataFolder()).absolutePath());
        QImage picture(QDir(inst.workingDir()).filePath("Helicopter.jpg"));
        QVERIFY(!picture.isNull());
        // Whole inside the demo's picture frame of 225 by 113.
        QVERIFY(picture.width() <= 225 && picture.height() <= 113);
    }

    void refusesToOverwriteWithoutForce()
    {
        // Works on the database file directly, so it only runs for file installations.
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
        // A copy that differs only in its working directory: the refusal must not make that
        // folder.
        InstallOptions elsewhere = options;  // a refusal makes no folder either
        elsewhere.workingDir = dir.filePath("other-work");
        try {
            RunInstall(elsewhere, out);
            QFAIL("overwrote");
        } catch (const InstallError& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("already exists"));
        }
        QVERIFY(!QFileInfo::exists(elsewhere.workingDir));
        // Opens a connection of its own for each count and releases the query and the handle
        // before removeDatabase, so it can be called again after RunInstall.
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
        // Without force the 'Kept' row survived the refusal; with force the database is new and
        // empty.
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
        // Reads the surnames from any database file, such as the live database or a backup, on a
        // connection of its own.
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
            // Settings written straight into the ini file, which --force must keep as they are.
            QSettings settings(QDir(options.dataFolder).filePath("Calvering_Knowledge_Settings.ini"),
                               QSettings::IniFormat);
            settings.setValue("council/name", "Kept Council");
        }
        options.force = true;

        // "Secret" has small letters, so the run is refused before the database is touched and
        // 'Kept' is still there.
        options.accessPassword = QString("Secret");
        QVERIFY_THROWS_EXCEPTION(InstallError, RunInstall(options, out));
        QCOMPARE(surnames(db), QStringList{"Kept"});

        options.accessPassword = QString("ABC");
        {
            // A data module with its test table open keeps the database in use; RunInstall must
            // refuse. The module is destroyed at the end of this block, before the next run.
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
            // With automatic checkpoints turned off, SQLite leaves the 'Late' row only in the -wal
            // file and does not copy it into the main file.
            QVERIFY(QSqlQuery(c).exec("PRAGMA wal_autocheckpoint = 0"));
            QVERIFY(QSqlQuery(c).exec("INSERT INTO Tests (SURNAME) VALUES ('Late')"));
            // The main file and its WAL are copied while the connection is still open; closing it
            // would checkpoint and remove the WAL.
            QVERIFY(QFile::copy(db, image.filePath("db")) && QFile::copy(db + "-wal", image.filePath("wal")));
            c.close();
        }
        QSqlDatabase::removeDatabase("late");
        // Puts back the copies taken before the close, so the folder looks as a crash would leave
        // it: 'Late' exists only in the WAL.
        QVERIFY(QFile::remove(db) && QFile::copy(image.filePath("db"), db) &&
                QFile::copy(image.filePath("wal"), db + "-wal"));

        log.clear();
        // This run succeeds: the new database is empty and exactly one dated backup is made, named
        // in the log.
        RunInstall(options, out);
        QCOMPARE(surnames(db), QStringList{});
        const QDir data(options.dataFolder);
        const QStringList backups = data.entryList({"Calvering_Knowledge_Data-backup-*.tdbd"});
        QCOMPARE(backups.size(), 1);
        QVERIFY2(log.contains(data.filePath(backups.first())), qPrintable(log));
        // The backup holds 'Late' as well as 'Kept', so the WAL was taken into it.
        QCOMPARE(surnames(data.filePath(backups.first())), QStringList({"Kept", "Late"}));
        QCOMPARE(InstallationSettings::load(options.dataFolder).councilName, QString("Kept Council"));
        // No journal, WAL, shared-memory or half-built .new- file is left in the data folder.
        QCOMPARE(data.entryList({"*-wal", "*-shm", "*-journal", "*.new-*"}), QStringList{});
    }

    void untypeablePasswordsAreRefused_data()
    {
        // clang-format off
        QTest::addColumn<QString>("password");
        // Both rows are refused: one for small letters, one for a length of eleven.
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
        // The refusal comes before any database file is made.
        QVERIFY(!QFile::exists(QDir(options.dataFolder).filePath("Calvering_Knowledge_Data.tdbd")));
    }

    void commandLine_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // Exit code 2 is for usage errors, 1 for a refused installation and 0 for success.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "Usage:";
        QTest::newRow("no folders") << QStringList{} << 2 << "--data-folder";
        // Given only the access password, the installer makes up the others and prints them.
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
        // Usage rows get no folders, so "no folders" really has none.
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
        // "secret" appears only in the server row's connection text and must never be echoed.
        QVERIFY(!output.contains("secret"));
        // A failed run must not have made the data folder.
        if (exitCode != 0) QVERIFY(!QFileInfo::exists(dir.filePath("d")));
    }

    // Everything that stops a server installation stops it before any file
    // or row is made, and nothing is ever dropped or replaced.
    void serverInstallationRefusals_data()
    {
        // clang-format off
        QTest::addColumn<QString>("connection");  // %1: the throwaway server's database
        // Rows with %1 run against a database of their own on the test server; the rows with
        // passwords and the unreachable row need no server.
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
        // Rows that need the server skip without it; each gets its own TestInstallation database,
        // which the connection text then names.
        if (connection.contains("%1")) {
            if (!TestInstallation::serverRun()) QSKIP("needs the test server");
            existing = std::make_unique<TestInstallation>();  // a database of its own on the server
            if (connection.contains("latin1")) {
                // Makes a LATIN1 database from template0 so that its encoding can differ from the
                // server default; the row's appended dbname points the installer at it.
                existing->sql("DROP DATABASE IF EXISTS corvane_latin1");
                existing->sql(
                    "CREATE DATABASE corvane_latin1 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' "
                    "TEMPLATE template0");
            } else {
                // Drops every table the test installation made, so the database starts empty and
                // the prepare statement can add exactly one table.
                existing->sql(
                    "DROP TABLE Tests, Test_Ans, Questions, K_Config, Control, temp_q, Removal_Log, Removal_Pending, Test_Adjust, Read_Aloud, corvane_schema");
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
            // Every refusal names its reason and states that nothing was changed, and never
            // repeats the password.
            QVERIFY2(message.contains(says) && message.contains("Nothing was changed"), qPrintable(message));
            QVERIFY(!message.contains("secret"));
        }
        // A refusal makes neither folder.
        QVERIFY(!QFileInfo::exists(options.dataFolder));
        QVERIFY(!QFileInfo::exists(options.workingDir));
        // Only the one table from prepare is left: the installer made nothing and dropped nothing.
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
        // Empties the test database so that the installer can write its tables into it.
        existing.sql(
            "DROP TABLE Tests, Test_Ans, Questions, K_Config, Control, temp_q, Removal_Log, Removal_Pending, Test_Adjust, Read_Aloud, corvane_schema");
        QTemporaryDir dir;
        InstallOptions options;
        options.dataFolder = dir.filePath("data");
        options.workingDir = dir.filePath("work");
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
        options.postgresql = existing.server();
        const QString obstacle = QDir(options.workingDir).filePath(InstallationFiles::LocationFile);
        // A folder at the location file's path makes writing that file fail, after the server
        // tables were already written.
        QVERIFY(QDir().mkpath(obstacle));  // a folder where the location file goes
        QString log;
        QTextStream out(&log);
        QVERIFY_THROWS_EXCEPTION(InstallError, RunInstall(options, out));
        const auto tables = [&] {
            QSqlQuery q =
                existing.sql("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
            return q.next() ? q.value(0).toInt() : -1;
        };
        // No table is left on the server after the failure.
        QCOMPARE(tables(), 0);

        QVERIFY(QDir(obstacle).removeRecursively());
        RunInstall(options, out);
        // Run again once the obstacle is gone: every schema table plus the corvane_schema mark,
        // and the location file is now a file.
        QCOMPARE(tables(), int(corvaneSchema().tables().size()) + 1);  // and the mark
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
        // Makes the folder look like a server installation's: settings naming a server and no
        // database file.
        InstallationSettings::saveDatabaseServer(options.dataFolder, server);
        QVERIFY(QFile::remove(QDir(options.dataFolder).filePath(InstallationFiles::Database)));
        // A snapshot of the data folder taken before the refused run and compared after it.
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
        // With force it becomes a file installation: a database file, no server in the settings,
        // and the old settings in one backup ini that still names the server.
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
        // Joining needs no passwords; it only writes the desk's working directory.
        options.join = true;
        options.dataFolder = inst.dataFolder();
        options.workingDir = desk.filePath("work");
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
        QCOMPARE(folderState(inst.dataFolder()), before);
        QVERIFY(QFileInfo(QDir(options.workingDir).filePath(InstallationFiles::DemoPicture)).isFile());
        const QString home = QDir::currentPath();
        // OpenInstallation runs with the desk's working directory as the current directory; the
        // guard restores the test's own current directory whatever happens.
        const auto back = qScopeGuard([&] { QDir::setCurrent(home); });
        QVERIFY(QDir::setCurrent(options.workingDir));
        DataModule data;
        const OpeningOutcome outcome = OpenInstallation(data);
        QVERIFY2(outcome.opened(), qPrintable(outcome.message));
        // Opening sets DataFolder to the installation's data folder, in native separators.
        QCOMPARE(DataFolder, QDir::toNativeSeparators(QDir(inst.dataFolder()).absolutePath()));

        // A folder that holds no installation: refused, nothing written.
        QTemporaryDir empty;
        options.dataFolder = empty.path();
        options.workingDir = desk.filePath("elsewhere");
        // An empty folder cannot be joined: the run is refused, no working directory is made, and
        // the folder stays empty.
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
        existing.sql(
            "DROP TABLE Tests, Test_Ans, Questions, K_Config, Control, temp_q, Removal_Log, Removal_Pending, Test_Adjust, Read_Aloud, corvane_schema");
        // The process id in the names keeps test runs on one server apart; the DO block creates
        // the role and its login only when the role is missing.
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
        // The settings keep the program's connection, with the clerk login, not the installer's
        // own.
        QCOMPARE(InstallationSettings::load(options.dataFolder).databaseServer, *options.programConnection);

        {
            QSqlDatabase clerk = QSqlDatabase::addDatabase("QPSQL", "clerk");
            db::ServerAddress::parse(*options.programConnection).applyTo(clerk);
            QVERIFY2(clerk.open(), qPrintable(clerk.lastError().text()));
            QSqlQuery q(clerk);
            // The clerk cannot drop tables it does not own, alter them or create new ones, but it
            // can delete rows.
            QVERIFY(!q.exec("DROP TABLE tests"));
            QVERIFY2(q.lastError().text().contains("owner"), qPrintable(q.lastError().text()));
            QVERIFY(!q.exec("ALTER TABLE test_ans ADD COLUMN x integer"));
            QVERIFY(!q.exec("CREATE TABLE invoices (x integer)"));
            QVERIFY(q.exec("DELETE FROM temp_q"));
        }
        QSqlDatabase::removeDatabase("clerk");

        // The program as the clerk: opened, a number taken and a test stored.
        DataModule data;
        // Opening as the clerk, taking a unique number and posting a test row shows that the
        // program runs with only the clerk's rights.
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
    // Without --master-password new settings get a master password made up
    // and told once, as the other three are; kept settings keep theirs.
    void theMasterPasswordIsMadeUpUnlessGivenOrKept()
    {
        QTemporaryDir dir;
        InstallOptions options = fileInstallation(dir);
        // A made-up master password is eight characters, each a capital letter or a digit from 2
        // to 9.
        const QRegularExpression madeUp("The master password is ([A-Z2-9]{8}) \\(write it down");
        const auto verifier = [&] { return InstallationSettings::load(options.dataFolder).masterPasswordVerifier; };

        QString log = install(options);
        // Announced exactly once in a fresh installation, and the stored verifier matches it.
        QCOMPARE(log.count(madeUp), 1);
        const QString first = madeUp.match(log).captured(1);
        QVERIFY(Passwords::matches(verifier(), first));
        QVERIFY(!Passwords::matches(verifier(), "7 3 8 K P "));

        // Force without replaceSettings keeps the settings, so the verifier is unchanged and no
        // new password is announced.
        options.force = true;
        const QString kept = verifier();
        log = install(options);
        QCOMPARE(verifier(), kept);
        QVERIFY2(!log.contains(madeUp) && log.contains("Kept the installation settings"), qPrintable(log));

        // replaceSettings makes up a new master password, and the old one no longer matches.
        options.replaceSettings = true;
        log = install(options);
        const QString second = madeUp.match(log).captured(1);
        QVERIFY2(!second.isEmpty(), qPrintable(log));
        QVERIFY(Passwords::matches(verifier(), second));
        QVERIFY(!Passwords::matches(verifier(), first));

        options.replaceSettings = false;
        // A given master password is stored and not announced.
        options.masterPassword = QString("GIVEN 1");
        log = install(options);
        QVERIFY(!log.contains(madeUp));
        QVERIFY(Passwords::matches(verifier(), "GIVEN 1"));
    }

    // What a --force killed at each point leaves is cleared by the next run:
    // the half-built database with its journals, and the old database's
    // temporary second name while it was never replaced; once it was
    // replaced, that name becomes the dated backup it was meant to get. The
    // database, the backups and every file of another name stay as they are.
    void leftoversOfAKilledForceAreClearedByTheNextRun_data()
    {
        QTest::addColumn<QString>("killed");
        // The surnames held by each backup the forced run leaves, apart from the earlier one.
        QTest::addColumn<QList<QStringList>>("backups");  // the surnames each backup holds
        const QStringList kept{"Kept"};
        // clang-format off
        QTest::newRow("while building the new database") << "building" << QList<QStringList>{kept};
        QTest::newRow("between the backup link and the swap") << "linked" << QList<QStringList>{kept};
        QTest::newRow("copying the old one, where there are no links") << "copied" << QList<QStringList>{kept};
        QTest::newRow("after the swap, before the backup was named") << "swapped" << QList<QStringList>{kept, {"Swapped"}};
        // clang-format on
    }
    void leftoversOfAKilledForceAreClearedByTheNextRun()
    {
        SKIP_ON_SERVER();
        QFETCH(QString, killed);
        QFETCH(QList<QStringList>, backups);
        QTemporaryDir dir;
        InstallOptions options = fileInstallation(dir);
        install(options);
        const QString db = databaseIn(options);
        onFile(db, {"INSERT INTO Tests (SURNAME) VALUES ('Kept')"});
        const QDir data(options.dataFolder);
        // A dated backup from an earlier run, which the cleanup must not touch.
        const QString earlierBackup = data.filePath("Calvering_Knowledge_Data-backup-20200101-000000.tdbd");
        QVERIFY(QFile::copy(db, earlierBackup));

        // The names a killed --force leaves: the half-built database and the old database's second
        // name, both with the suffix AbC123.
        const QString fresh = db + ".new-AbC123", old = db + ".old-AbC123";
        QStringList leftovers{fresh};
        // Killed while building: the new file and its three journals are left.
        if (killed == "building") {
            writeFile(fresh, "half a database");
            for (const char* journal : {"-journal", "-wal", "-shm"}) {
                writeFile(fresh + journal, "its journal");
                leftovers << fresh + journal;
            }
        } else if (killed == "linked") {
            writeFile(fresh, "a whole new database");
            // A hard link gives the live database a second name, as the installer does before the
            // swap.
            QCOMPARE(::link(QFile::encodeName(db).constData(), QFile::encodeName(old).constData()), 0);
        } else if (killed == "copied") {
            writeFile(fresh, "a whole new database");
            writeFile(old, "the start of a copy");
        } else {  // the new one has taken the database's name; the old one has only its second name
            // Killed after the swap: the old database exists only under its second name, and the
            // database name holds 'Swapped'. No new file is left over, and the second name is to
            // become a backup rather than be deleted.
            QVERIFY(QFile::copy(db, old));
            onFile(db, {"DELETE FROM Tests", "INSERT INTO Tests (SURNAME) VALUES ('Swapped')"});
            leftovers.clear();
        }
        // In every case the second name must be gone after the run.
        leftovers << old;
        // Names close to the installer's leftovers but not matching them: a suffix one character
        // short, an extra extension, another file's base name, plus the earlier backup; all must
        // stay byte for byte and untouched in time.
        const QStringList others{db + ".new-AbC12", db + ".new-AbC123.txt", data.filePath("Other.tdbd.new-AbC123"),
                                 earlierBackup};
        for (const QString& other : others)
            if (!QFile::exists(other)) writeFile(other, "not the installer's");
        QMap<QString, QPair<QByteArray, QDateTime>> before;
        for (const QString& other : others) before[other] = fileState(other);

        options.force = true;
        const QString log = install(options);
        // Leftovers are gone, the other files are unchanged, and the new database is empty.
        for (const QString& leftover : leftovers) QVERIFY2(!present(leftover), qPrintable(leftover));
        for (const QString& other : others) QCOMPARE(fileState(other), before[other]);
        QCOMPARE(surnamesIn(db), QStringList{});
        QList<QStringList> found;
        for (const QString& name : data.entryList({"Calvering_Knowledge_Data-backup-*.tdbd"}, QDir::Files))
            if (data.filePath(name) != earlierBackup) found << surnamesIn(data.filePath(name));
        // Sorted so that in the swapped case the expected {Kept} and {Swapped} compare in a fixed
        // order: one from the old second name, one from the database the run replaced.
        std::sort(found.begin(), found.end());
        QCOMPARE(found, backups);
        // The log reports a renamed leftover database differently from cleared leftovers.
        QVERIFY2(log.contains(killed == "swapped" ? "The database replaced by an installation that did not finish is kept as"
                                                  : "left behind by an installation that did not finish"),
                 qPrintable(log));
    }

    // A database reached through a link: --force puts the new database at the
    // link's name and keeps the link as the backup. No permission is changed
    // through the link: the file it points to stays writable by the group.
    void forceOverALinkedDatabaseLeavesTheLinkedFileAsItWas()
    {
        SKIP_ON_SERVER();
        QTemporaryDir dir;
        InstallOptions options = fileInstallation(dir);
        install(options);
        const QString db = databaseIn(options);
        onFile(db, {"INSERT INTO Tests (SURNAME) VALUES ('Kept')"});
        // Moves the database elsewhere, gives it mode 0660 and puts a symbolic link at its name.
        const QString target = dir.filePath("elsewhere/shared.tdbd");
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere")) && QFile::rename(db, target));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0660), 0);
        QVERIFY(QFile::link(target, db));

        options.force = true;
        install(options);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        // The mode of the linked file is unchanged, and the database name is now a real file
        // holding the new, empty database.
        QCOMPARE(st.st_mode & 0777, mode_t(0660));
        QVERIFY(!QFileInfo(db).isSymLink());
        QCOMPARE(surnamesIn(db), QStringList{});
        const QStringList backups =
            QDir(options.dataFolder).entryList({"Calvering_Knowledge_Data-backup-*.tdbd"}, QDir::System | QDir::Files);
        QCOMPARE(backups.size(), 1);
        // The single backup is the link itself, still pointing at the file that holds 'Kept'.
        QCOMPARE(QFileInfo(QDir(options.dataFolder).filePath(backups.first())).symLinkTarget(), target);
        QCOMPARE(surnamesIn(target), QStringList{"Kept"});
    }

    // --force replaces this system's database only. Anything else at its name
    // is checked before any statement writes to it, refused, and left byte
    // for byte as it was; so is a database of ours that is damaged.
    void forceRefusesAFileItMustNotReplaceAndLeavesItAsItWas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        const QString notOurs = "not a database of this system";
        // clang-format off
        QTest::newRow("an empty file") << "empty" << notOurs;
        QTest::newRow("a letter") << "letter" << notOurs;
        QTest::newRow("another program's database, in WAL mode") << "foreign-wal" << notOurs;
        QTest::newRow("another program's database, unmarked") << "foreign-unmarked" << notOurs;
        QTest::newRow("ours, cut short") << "cut" << "is damaged (";
        // clang-format on
    }
    void forceRefusesAFileItMustNotReplaceAndLeavesItAsItWas()
    {
        SKIP_ON_SERVER();
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QTemporaryDir dir;
        InstallOptions options = fileInstallation(dir);
        install(options);
        const QString db = databaseIn(options);
        if (kind == "cut") {
            // A 100000-byte blob makes the file large, so halving it cuts away pages that hold
            // data.
            onFile(db, {"CREATE TABLE bulk (x)", "INSERT INTO bulk VALUES (randomblob(100000))",
                        "INSERT INTO Tests (SURNAME) VALUES ('Kept')"});
            QFile file(db);
            QVERIFY(file.resize(file.size() / 2));
        } else {
            QVERIFY(QFile::remove(db));
            if (kind == "empty") writeFile(db, {});
            if (kind == "letter") writeFile(db, "Dear Sir, this is not a database.\n");
            // A database marked with an application id of 1234 and in WAL mode stands for another
            // program's database.
            if (kind == "foreign-wal")
                onFile(db, {"PRAGMA application_id = 1234", "PRAGMA journal_mode = WAL", "CREATE TABLE invoices (x)",
                            "INSERT INTO invoices VALUES (1)"});
            if (kind == "foreign-unmarked") onFile(db, {"CREATE TABLE invoices (x)"});
        }
        const auto before = folderState(options.dataFolder);
        const auto file = fileState(db);

        options.force = true;
        // A refused run must not create this working directory.
        options.workingDir = dir.filePath("other-work");
        try {
            install(options);
            QFAIL("replaced it");
        } catch (const InstallError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(says) && message.contains("Nothing was changed"), qPrintable(message));
            // A damaged database of ours also points the user to restoring it from a backup.
            if (kind == "cut") QVERIFY2(message.contains("restore it from a backup"), qPrintable(message));
        }
        QCOMPARE(fileState(db), file);
        QCOMPARE(folderState(options.dataFolder), before);
        QVERIFY(!QFileInfo::exists(options.workingDir));
    }

    // A folder that cannot be used is refused before either folder or the
    // lock is made.
    void foldersThatCannotBeUsedAreRefusedBeforeAnythingIsMade_data()
    {
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<QString>("workingDir");
        QTest::addColumn<QString>("says");
        // clang-format off
        QTest::newRow("a line break in the data folder's name") << "da\nta" << "work" << "has a line break in it";
        QTest::newRow("a carriage return ending it") << "data\r" << "work" << "has a line break in it";
        // A working directory or data folder that is a file, or lies inside one, is refused.
        QTest::newRow("the working directory is a file") << "data" << "file" << "is a file, not a folder";
        QTest::newRow("the working directory inside a file") << "data" << "file/work" << "is a file, not a folder";
        QTest::newRow("the data folder inside a file") << "file/data" << "work" << "is a file, not a folder";
        // clang-format on
    }
    void foldersThatCannotBeUsedAreRefusedBeforeAnythingIsMade()
    {
        QFETCH(QString, dataFolder);
        QFETCH(QString, workingDir);
        QFETCH(QString, says);
        QTemporaryDir dir;
        // A plain file used as the obstacle in the rows above.
        writeFile(dir.filePath("file"), "a file");
        InstallOptions options = fileInstallation(dir);
        options.dataFolder = dir.filePath(dataFolder);
        options.workingDir = dir.filePath(workingDir);
        try {
            install(options);
            QFAIL("installed");
        } catch (const InstallError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(says) && message.contains("Nothing was changed"), qPrintable(message));
        }
        // Only that file is left: neither folder nor the lock was made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"file"});
    }

    // A picture cut short (by a full disk) is drawn anew and the user told; a
    // council's own picture that loads is kept as it is; nothing is left
    // half-written under a picture's name or beside it.
    void anUnreadablePictureIsDrawnAnewAndAGoodOneKept()
    {
        QTemporaryDir dir;
        const InstallOptions options = fileInstallation(dir);
        const QDir data(options.dataFolder), work(options.workingDir);
        QVERIFY(QDir().mkpath(options.dataFolder) && QDir().mkpath(options.workingDir));
        const QString letterhead = data.filePath(InstallationFiles::Letterhead);
        const QString demo = work.filePath(InstallationFiles::DemoPicture);
        const QString seal = data.filePath(InstallationFiles::Seal);
        // The letterhead is a PNG cut in half, the demo picture is empty and the seal is a valid
        // picture of the council's own.
        writeFile(letterhead, picturePartly("PNG"));
        writeFile(demo, {});
        QImage own(10, 10, QImage::Format_RGB32);
        own.fill(Qt::red);
        QVERIFY(own.save(seal));
        const auto ownSeal = fileState(seal);

        const QString log = install(options);
        for (const QString& picture : {letterhead, demo}) {
            QVERIFY2(!QImage(picture).isNull(), qPrintable(picture));
            QVERIFY2(log.contains("Replaced the picture " + picture + ", which could not be read"), qPrintable(log));
        }
        // The seal that loads is kept unchanged and is not mentioned in the log.
        QCOMPARE(fileState(seal), ownSeal);
        QVERIFY(!log.contains(seal));
        // Exactly five entries match *.png* in the data folder, hidden ones included.
        QCOMPARE(data.entryList({"*.png*"}, QDir::Files | QDir::Hidden).size(), 5);
        // Only the demo picture matches *.jpg* in the working directory, so no half-written or
        // temporary copy is left beside it.
        QCOMPARE(work.entryList({"*.jpg*"}, QDir::Files | QDir::Hidden), QStringList{InstallationFiles::DemoPicture});
    }
};

CORVANE_TEST_MAIN(TestInstaller)
#include "tst_installer.moc"
