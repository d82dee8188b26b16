// This system's database as the data module opens it: the checks of its
// mark, its layout and every table and column, on the file and on the
// server; the upgrade of a database of an earlier layout; and the list text
// of the question bank's cursor.
// CTest labels: backend
#include "data/Schema.h"
#include "platform/db/DataFolderLock.h"
#include "platform/db/DatabaseError.h"
#include "tests/support/TestSupport.h"

class TestSystemDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    DataModule* dm = nullptr;

    void onOwnConnection(const QStringList& statements)
    {
        CheckConnection::runAndClose(inst->databasePath(), statements);
    }

private slots:
    void init()
    {
        inst = std::make_unique<TestInstallation>();
        dm = inst->startDataModule();
    }
    void cleanup() { inst.reset(); }

    void filterShowsOneCategoryAndCalculatedListText()
    {
        const QString longText = QString("Q").repeated(150);
        inst->sql("INSERT INTO Questions (QUESTION_I, QUESTION, Q_CATEGORY, FILE_NAME) VALUES ('a', ?, 'A', '')",
                  {longText});
        inst->sql(
            "INSERT INTO Questions (QUESTION_I, QUESTION, Q_CATEGORY, FILE_NAME) VALUES ('b', 'Which sign?', 'E', '/signs/x.png')");
        db::Table* q = dm->QuestionFile;
        q->setFilterText("Q_Category = 'E'");
        q->setFiltered(true);
        q->open();
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->fieldByName("NewQ")->asString(), QString("/signs/x.png"));
        q->setFilterText("Q_Category = 'A'");
        QCOMPARE(q->fieldByName("NewQ")->asString(), longText.left(120));
        q->setFiltered(false);
        QCOMPARE(q->recordCount(), 2);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q->setFilterText("Q_Category LIKE 'A'"));
    }

    // A file is checked before it is used: its mark, its layout and every
    // table and column. A file of ours from before the mark is marked.
    void databaseIsCheckedWhenOpened_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<QString>("refusal");  // empty: it opens
        QTest::addColumn<int>("applicationId");  // the marks afterwards
        QTest::addColumn<int>("version");
        const int layout = corvaneSchema().layout();
        QTest::newRow("missing column") << QStringList{"ALTER TABLE K_Config DROP COLUMN USE_TIMER"}
                                        << "the table K_Config has no column USE_TIMER" << int(corvaneSchema().applicationId()) << layout;
        QTest::newRow("missing table") << QStringList{"DROP TABLE temp_q"} << "the table temp_q is missing"
                                       << int(corvaneSchema().applicationId()) << layout;
        QTest::newRow("missing table of this layout") << QStringList{"DROP TABLE Removal_Log"} << "the table Removal_Log is missing"
                                                      << int(corvaneSchema().applicationId()) << layout;
        QTest::newRow("newer layout") << QStringList{QString("PRAGMA user_version = %1").arg(layout + 1)} << "made by a newer version"
                                      << int(corvaneSchema().applicationId()) << layout + 1;
        QTest::newRow("another program's file") << QStringList{"PRAGMA application_id = 1234"}
                                                << "is not a database of this system" << 1234 << layout;
        QTest::newRow("ours, not yet marked") << QStringList{"PRAGMA application_id = 0", "PRAGMA user_version = 0"} << ""
                                              << int(corvaneSchema().applicationId()) << layout;
        // Layout 1 had no index on Test_Ans: opened alone it gains it, and this layout's tables.
        QTest::newRow("layout 1") << QStringList{"DROP INDEX TestNo", "DROP INDEX Unique_No", "DROP TABLE Removal_Log",
                                                 "DROP TABLE Removal_Pending", "DROP TABLE Test_Adjust", "DROP TABLE Read_Aloud",
                                                 "PRAGMA user_version = 1"} << ""
                                  << int(corvaneSchema().applicationId()) << layout;
        // Layout 2 had no removal log: opened alone it gains the two tables and the index on UNIQUE_NO.
        QTest::newRow("layout 2") << QStringList{"DROP INDEX Unique_No", "DROP TABLE Removal_Log",
                                                 "DROP TABLE Removal_Pending", "DROP TABLE Test_Adjust", "DROP TABLE Read_Aloud",
                                                 "PRAGMA user_version = 2"} << ""
                                  << int(corvaneSchema().applicationId()) << layout;
        // Layout 3 had no adjustments: opened alone it gains their two tables.
        QTest::newRow("layout 3") << QStringList{"DROP TABLE Test_Adjust", "DROP TABLE Read_Aloud", "PRAGMA user_version = 3"} << ""
                                  << int(corvaneSchema().applicationId()) << layout;
        // clang-format on
    }

    void databaseIsCheckedWhenOpened()
    {
        SKIP_ON_SERVER();
        QFETCH(QStringList, change);
        QFETCH(QString, refusal);
        dm->CalveringDatabase.disconnect();
        onOwnConnection(change);
        try {
            dm->KnowledgeConfigFile->open();
            QVERIFY2(refusal.isEmpty(), "opened");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(!refusal.isEmpty() && e.message().contains(refusal), qPrintable(e.message()));
        }
        QSqlQuery marks = inst->sql(
            "SELECT (SELECT application_id FROM pragma_application_id), "
            "(SELECT user_version FROM pragma_user_version)");
        QVERIFY(marks.next());
        QTEST(marks.value(0).toInt(), "applicationId");
        QTEST(marks.value(1).toInt(), "version");
        if (refusal.isEmpty()) {
            QSqlQuery made = inst->sql(
                "SELECT count(*) FROM sqlite_master WHERE name IN ('TestNo', 'Unique_No', 'Removal_Log', "
                "'Removal_Pending', 'Test_Adjust', 'AdjustTestNo', 'Read_Aloud')");
            QVERIFY(made.next());
            QCOMPARE(made.value(0).toInt(), 7);
        }
    }

    // A database of an earlier layout that another program has open works as
    // it is (the indexes are only a speed-up, the tables of removals are not
    // needed to record tests) and is left for later.
    void aSharedDatabaseOfAnEarlierLayoutWorksAsItIs()
    {
        SKIP_ON_SERVER();
        dm->CalveringDatabase.disconnect();
        onOwnConnection({"DROP INDEX TestNo", "DROP INDEX Unique_No", "DROP TABLE Removal_Log",
                         "DROP TABLE Removal_Pending", "DROP TABLE Test_Adjust", "DROP TABLE Read_Aloud",
                         "PRAGMA user_version = 1"});
        db::DataFolderLock otherDesk(inst->databasePath());  // another program has it open
        QVERIFY(otherDesk.tryUse());
        otherDesk.settle();
        dm->TestAnswersFile->open();
        dm->TestAnswersFile->close();
        QSqlQuery marks = inst->sql(
            "SELECT (SELECT user_version FROM pragma_user_version), "
            "(SELECT count(*) FROM sqlite_master WHERE name IN ('TestNo', 'Removal_Log'))");
        QVERIFY(marks.next());
        QCOMPARE(marks.value(0).toInt(), 1);
        QCOMPARE(marks.value(1).toInt(), 0);
    }

    // A server database is checked as a file is: its mark, its layout, every
    // table and column; the refusal names the server, never a password.
    void serverDatabaseIsCheckedWhenOpened_data()
    {
        // clang-format off
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("missing column") << "ALTER TABLE K_Config DROP COLUMN USE_TIMER" << "the table K_Config has no column USE_TIMER";
        QTest::newRow("missing table") << "DROP TABLE Test_Ans" << "the table Test_Ans is missing";
        QTest::newRow("hidden key gone") << "ALTER TABLE Control DROP COLUMN rowid" << "the table Control has no column corvane_row";
        QTest::newRow("newer layout") << QString("UPDATE corvane_schema SET version = %1").arg(corvaneSchema().layout() + 1)
                                      << "made by a newer version";
        QTest::newRow("another program's") << "UPDATE corvane_schema SET application_id = 1234" << "is not a database of this system";
        QTest::newRow("no mark") << "DROP TABLE corvane_schema" << "is not a database of this system";
        QTest::newRow("none of ours") << "DROP TABLE Tests, Test_Ans, Questions, K_Config, Control, temp_q, Removal_Log, Removal_Pending, Test_Adjust, Read_Aloud, corvane_schema"
                                      << "holds no database of this system";
        // clang-format on
    }

    void serverDatabaseIsCheckedWhenOpened()
    {
        if (!TestInstallation::serverRun()) QSKIP("the server's database only");
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        dm->CalveringDatabase.disconnect();
        inst->sql(change);
        try {
            dm->KnowledgeConfigFile->open();
            QFAIL("opened");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY2(e.message().contains("on the server"), qPrintable(e.message()));
        }
    }
};

CORVANE_TEST_MAIN(TestSystemDatabase)
#include "tst_system_database.moc"
