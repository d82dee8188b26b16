// Moving an installation's database file to a PostgreSQL server: every row
// of every table arrives in its order, the file is never touched, a failure
// keeps nothing on the server, and the program then starts on the server.
// The copies need the test server (CORVANE_TEST_POSTGRESQL).
// CTest labels: postgresql
#include "data/InstallationOpener.h"
#include "data/InstallationSettings.h"
#include "data/Schema.h"
#include "install/Installer.h"
#include "platform/db/DataFolderLock.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// A fingerprint of the file: the SHA-256 of its bytes plus its modification time to the
// millisecond, or "missing" when it cannot be opened. Equal fingerprints show the file was neither
// changed nor rewritten with the same bytes.
QByteArray fileState(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "missing";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() + " " +
           QFileInfo(path).lastModified().toString(Qt::ISODateWithMs).toLatin1();
}

// An installation with its own database file, whose rows were stored out of
// key order, with a gap in the rowids and texts that need quoting.
class FileInstallation {
public:
    // Installs into a fresh temporary folder, then opens the new database under its own connection
    // name and adds awkward rows.
    FileInstallation()
    {
        InstallOptions options;
        options.dataFolder = dataFolder();
        options.workingDir = workingDir();
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
        {
            // The connection named "fill" is dropped once the block has ended, so it cannot clash
            // with "read" or "foreign".
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "fill");
            c.setDatabaseName(databasePath());
            if (!c.open()) qFatal("cannot open %s", qPrintable(databasePath()));
            const auto exec = [&](const QString& sql) {
                QSqlQuery q(c);
                if (!q.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            };
            // Keys go in out of order (3, 9, 1, 2), with an apostrophe, a backslash and non-ASCII
            // letters. Deleting GONE leaves a gap in the rowids, so a copy that renumbers rows or
            // sorts them by key would differ.
            exec(
                "INSERT INTO Tests (SURNAME, FORENAME, TEST_TYPE, TEST_DATE, UNIQUE_NO, RESULT) VALUES "
                "('ZELLER', 'Ann', 'K', '2024-06-03', 3, 'Pass'), ('GONE', 'x', 'K', '2024-06-01', 9, 'Fail'), "
                "('O''BRIEN', 'Seán \\ back', 'S', '2024-06-01', 1, 'Fail'), ('ABBOT', '', 'K', '2024-06-02', 2, "
                "'Pass')");
            exec("DELETE FROM Tests WHERE SURNAME = 'GONE'");
            // A NULL TEST_NO and empty strings test that NULL stays apart from empty. Two of the
            // five rows have RESULT 'W', the rows that failureKeepsNothing's trap acts on.
            exec(
                "INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (3, 'Zebra crossing?', 'Stop', "
                "'C'), (1, 'A ''quoted'' one', 'Łódź', 'W'), (3, 'Another', 'x', 'W'), (NULL, 'Stray', '', ''), "
                "(2, 'Best', 'y', 'C')");
            // A newline inside a question and a NULL ASKED must survive the copy.
            exec(
                "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, Q_CATEGORY, ASKED, PERC) VALUES "
                "('Z1', 'Line one\nline two', 'Yes', 'F', 4, 12.5), ('A1', 'Other', 'No', 'E', NULL, 3)");
            // temp_q holds a row too, so it is compared like the other tables.
            exec("INSERT INTO temp_q (QUESTION, ASKED, PERC) VALUES ('left over', 100000, 0.25)");
        }
        // Called after the block has closed, when no QSqlDatabase for "fill" remains.
        QSqlDatabase::removeDatabase("fill");
    }
    QString dataFolder() const { return m_dir.filePath("data"); }
    QString workingDir() const { return m_dir.filePath("work"); }
    QString databasePath() const { return QDir(dataFolder()).filePath(InstallationFiles::Database); }
    QString settingsPath() const { return QDir(dataFolder()).filePath(InstallationSettings::fileName()); }

    // Options the caller set, such as sampleBank, are kept, while the folders and the copy target
    // are always overwritten. A refusal arrives as an InstallError for the caller to catch.
    void copyTo(const QString& connection, InstallOptions options = {}) const
    {
        options.dataFolder = dataFolder();
        options.workingDir = workingDir();
        options.copyToPostgresql = connection;
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
    }

private:
    // Owns the temporary folder; the data and working folders go with it when the object is
    // destroyed.
    QTemporaryDir m_dir;
};

// Every row of a table in insertion order, NULL told apart from empty.
QList<QStringList> rowsOf(QSqlQuery q)
{
    // A NULL becomes the text "NULL", so a NULL and an empty string compare as different.
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i) row << (q.isNull(i) ? "NULL" : q.value(i).toString());
        rows << row;
    }
    return rows;
}

// Lists every schema column by name, so the file and the server are read with the same statement
// and the same column order.
QString selectAll(const db::TableDef& t, const QString& order)
{
    QStringList columns;
    for (const auto& c : t.columns) columns << c.name;
    return QString("SELECT %1 FROM %2 ORDER BY %3").arg(columns.join(", "), t.name, order);
}

// One list of rows per schema table, in the schema's table order. The file is opened read-only so
// that reading it does not write to it.
QList<QList<QStringList>> everyTableOfTheFile(const QString& path)
{
    QList<QList<QStringList>> tables;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "read");
        c.setDatabaseName(path);
        c.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!c.open()) qFatal("cannot read %s", qPrintable(path));
        for (const auto& t : corvaneSchema().tables()) {
            QSqlQuery q(c);
            q.exec(selectAll(t, "rowid"));
            tables << rowsOf(std::move(q));
        }
    }
    QSqlDatabase::removeDatabase("read");
    return tables;
}

// Same tables and order as everyTableOfTheFile, so the two results compare table by table.
QList<QList<QStringList>> everyTableOnTheServer(TestInstallation& server)
{
    QList<QList<QStringList>> tables;
    for (const auto& t : corvaneSchema().tables()) tables << rowsOf(server.sql(selectAll(t, "rowid")));
    return tables;
}

// Counts the tables in the current schema. It returns -1 when the count cannot be read, so a
// failed query never equals 0.
int tablesOnServer(TestInstallation& server)
{
    QSqlQuery q = server.sql("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
    return q.next() ? q.value(0).toInt() : -1;
}

// A database of its own on the test server, with nothing in it.
std::unique_ptr<TestInstallation> emptyServerDatabase()
{
    // Drops every table of the new installation, corvane_schema included, so the copy starts from
    // an empty database.
    auto target = std::make_unique<TestInstallation>();
    target->sql(
        "DROP TABLE Tests, Test_Ans, Questions, K_Config, Control, temp_q, Removal_Log, Removal_Pending, Test_Adjust, Read_Aloud, corvane_schema");
    return target;
}

}  // namespace

class TestServerCopy : public QObject {
    Q_OBJECT
private slots:
    void copiesEveryRowInOrderAndSetsTheFileAside()
    {
        if (!TestInstallation::serverRun()) QSKIP("needs the test server (CORVANE_TEST_POSTGRESQL)");
        FileInstallation source;
        auto target = emptyServerDatabase();
        const auto expected = everyTableOfTheFile(source.databasePath());
        // Indexes 0 and 1 are Tests and Test_Ans in the schema's table order. Four people were
        // inserted and GONE deleted, leaving 3.
        QCOMPARE(expected.at(0).size(), 3);  // Tests, as stored: ZELLER, O'BRIEN, ABBOT
        QCOMPARE(expected.at(1).size(), 5);  // Test_Ans
        source.copyTo(target->server());

        // The server holds exactly the file's rows, table by table, in the same order.
        QCOMPARE(everyTableOnTheServer(*target), expected);
        QCOMPARE(InstallationSettings::load(source.dataFolder()).databaseServer, target->server());
        // The old file is kept whole under a name nobody takes for the database.
        QVERIFY(!QFile::exists(source.databasePath()));
        const QStringList moved = QDir(source.dataFolder())
                                      .entryList({"Calvering_Knowledge_Data-moved-to-server-*.tdbd"}, QDir::Files);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(everyTableOfTheFile(QDir(source.dataFolder()).filePath(moved.first())), expected);

        // The program starts on the server, as from the menu entry.
        const QString home = QDir::currentPath();
        // Puts the working directory back even when a check below returns early.
        const auto back = qScopeGuard([&] { QDir::setCurrent(home); });
        QVERIFY(QDir::setCurrent(source.workingDir()));
        DataModule data;
        const OpeningOutcome outcome = OpenInstallation(data);
        QVERIFY2(outcome.opened(), qPrintable(outcome.message));
        // Read through the "Names" index, the surnames come out sorted, unlike the stored order
        // ZELLER, O'BRIEN, ABBOT.
        data.TestFile->setIndexName("Names");
        data.TestFile->open();
        QStringList names;
        for (data.TestFile->first(); !data.TestFile->eof(); data.TestFile->next())
            names << data.TestFile->fieldByName("SURNAME")->asString();
        QCOMPARE(names, (QStringList{"ABBOT", "O'BRIEN", "ZELLER"}));
    }

    // A table that refuses a row, or drops one without a word, part-way
    // through: nothing is kept on the server and the installation stays on its file.
    void failureKeepsNothing_data()
    {
        // The text is pasted into the trigger function as the action taken for a 'W' row.
        QTest::addColumn<QString>("onRow");  // what the server does with a wrong answer row
        QTest::addColumn<QString>("says");
        QTest::newRow("refused") << "RAISE EXCEPTION 'disk full'"
                                 << "disk full";
        // A BEFORE trigger that returns NULL silently skips the row. Two 'W' rows skipped out of
        // five leave 3, the count the message names.
        QTest::newRow("dropped") << "RETURN NULL"
                                 << "the table Test_Ans has 5 rows in the file but 3 on the server";
    }
    void failureKeepsNothing()
    {
        QFETCH(QString, onRow);
        QFETCH(QString, says);
        if (!TestInstallation::serverRun()) QSKIP("needs the test server (CORVANE_TEST_POSTGRESQL)");
        FileInstallation source;
        auto target = emptyServerDatabase();
        // The answer table is made by the copy itself: the trap is set as it is made.
        target->sql(QString("CREATE FUNCTION trap() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NEW.result = 'W' "
                            "THEN %1; END IF; RETURN NEW; END $f$")
                        .arg(onRow));
        // After each CREATE TABLE whose object is test_ans, attaches the row trap, so the trap
        // exists only on the table the copy itself creates.
        target->sql(
            "CREATE FUNCTION set_trap() RETURNS event_trigger LANGUAGE plpgsql AS $f$ BEGIN IF EXISTS (SELECT 1 FROM "
            "pg_event_trigger_ddl_commands() WHERE object_identity LIKE '%.test_ans') THEN EXECUTE 'CREATE TRIGGER "
            "trap BEFORE INSERT ON test_ans FOR EACH ROW EXECUTE FUNCTION trap()'; END IF; END $f$");
        // Fires at the end of every CREATE TABLE on the server database.
        target->sql(
            "CREATE EVENT TRIGGER set_trap ON ddl_command_end WHEN TAG IN ('CREATE TABLE') EXECUTE FUNCTION "
            "set_trap()");
        // Fingerprints are taken before the copy, to show afterwards that the file and the
        // settings were left as they were.
        const QByteArray settings = fileState(source.settingsPath());
        const QByteArray file = fileState(source.databasePath());
        try {
            source.copyTo(target->server());
            QFAIL("copied");
        } catch (const InstallError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(says) && message.contains("nothing of it was kept on the server"),
                     qPrintable(message));
        }
        // Zero tables in the schema shows that the tables the copy had created were not kept.
        QCOMPARE(tablesOnServer(*target), 0);
        QCOMPARE(fileState(source.settingsPath()), settings);
        QCOMPARE(fileState(source.databasePath()), file);
    }

    // Each refusal comes before anything is written, on the server or in the folder.
    void refusals_data()
    {
        // clang-format off
        QTest::addColumn<QString>("connection");  // "server": the test server's empty database
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("says");
        // No server listens at a folder that does not exist, so any case that reaches a connection
        // fails as unreachable. Every other row must therefore be refused before connecting.
        const QString nowhere = "host=/nonexistent-socket-folder dbname=corvane";
        // A password in the connection string is refused, and the message is checked below never
        // to repeat it.
        QTest::newRow("password") << "host=db dbname=corvane password=secret" << "" << "No password is ever written by the program";
        QTest::newRow("no database file") << nowhere << "no file" << "holds no database file";
        QTest::newRow("already on a server") << nowhere << "on a server" << "already keeps its database on a server";
        QTest::newRow("program running") << nowhere << "in use" << "in use by a running program";
        QTest::newRow("with other options") << nowhere << "sample bank" << "moves an installation as it is";
        QTest::newRow("not our file") << nowhere << "foreign file" << "does not match this program";
        QTest::newRow("unreachable") << nowhere << "" << "cannot be reached";
        // "server" is replaced in the test by the test server's own database, which already holds
        // an installation's tables.
        QTest::newRow("our tables on the server") << "server" << "" << "already holds tables (";
        // clang-format on
    }
    void refusals()
    {
        QFETCH(QString, connection);
        QFETCH(QString, situation);
        QFETCH(QString, says);
        std::unique_ptr<TestInstallation> target;
        if (connection == "server") {
            if (!TestInstallation::serverRun()) QSKIP("needs the test server (CORVANE_TEST_POSTGRESQL)");
            target = std::make_unique<TestInstallation>();  // a server installation is there
            connection = target->server();
        }
        FileInstallation source;
        // Holds the data-folder lock for the rest of the test when the situation is "in use".
        std::unique_ptr<db::DataFolderLock> running;
        InstallOptions options;
        if (situation == "no file") QVERIFY(QFile::remove(source.databasePath()));
        if (situation == "on a server") InstallationSettings::saveDatabaseServer(source.dataFolder(), "host=elsewhere");
        if (situation == "in use") {
            running = std::make_unique<db::DataFolderLock>(source.databasePath());
            QVERIFY(running->tryUse());
        }
        if (situation == "sample bank") options.sampleBank = true;
        if (situation == "foreign file") {
            QFile::remove(source.databasePath());
            // A SQLite file whose Tests table has a single column, in place of the installation's
            // database.
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            c.setDatabaseName(source.databasePath());
            QVERIFY(c.open());
            QSqlQuery(c).exec("CREATE TABLE Tests (x)");
            c.close();
        }
        // Sits after the block, where no QSqlDatabase for "foreign" remains in scope.
        QSqlDatabase::removeDatabase("foreign");
        const QByteArray file = fileState(source.databasePath());
        const QByteArray settings = fileState(source.settingsPath());
        try {
            source.copyTo(connection, options);
            QFAIL("copied");
        } catch (const InstallError& e) {
            const QString message = QString::fromUtf8(e.what());
            // Every refusal must give its own reason and say that nothing was changed.
            QVERIFY2(message.contains(says) && message.contains("Nothing was changed"), qPrintable(message));
            QVERIFY(!message.contains("secret"));
        }
        QCOMPARE(fileState(source.databasePath()), file);
        QCOMPARE(fileState(source.settingsPath()), settings);
        // The server's installation still has no test rows, so the refusal did not touch it.
        if (target) {
            QSqlQuery q = target->sql("SELECT count(*) FROM Tests");  // the installation that was there, untouched
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
    }
};

CORVANE_TEST_MAIN(TestServerCopy)
#include "tst_server_copy.moc"
