// The database layer on a real SQLite file: cursors, indexes, keyed
// positioning, filters, field checks, queries and the unique number hand-out.
#include "platform/db/Clock.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <algorithm>
#include <future>

class TestDbTable : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    DataModule* dm = nullptr;

    void addTest(const QString& surname, const QString& dvla, const QString& date, const QString& result = "Fail")
    {
        inst->sql("INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT) VALUES (?, 'A', ?, 'K', ?, ?)",
                  {surname, dvla, date, result});
    }

private slots:
    void init()
    {
        Clock::setToday(QDate(2024, 6, 15));
        inst = std::make_unique<TestInstallation>();
        dm = inst->startDataModule();
    }
    void cleanup() { inst.reset(); }

    void keyedPositioningFollowsTheNamesIndex_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("prefix found") << "SM" << "Smith";
        QTest::newRow("lower case typed") << "sm" << "Smith";
        QTest::newRow("not found: next greater") << "SN" << "Taylor";
        QTest::newRow("beyond the last: last row") << "ZZ" << "Young";
        QTest::newRow("empty: first row") << "" << "Adams";
    }
    void keyedPositioningFollowsTheNamesIndex()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        for (const char* name : {"Young", "Taylor", "Smith", "Adams", "Smithson"}) addTest(name, "D1", "2024-01-01");
        db::Table* t = dm->TestFile;
        t->setIndexName("Names");
        t->open();
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Adams"));
        t->findNearest(typed);
        QCOMPARE(t->fieldByName("SURNAME")->asString(), expected);
    }

    // The grid places the current row by its position and shows its
    // neighbours read by key; both must agree with the order of the index.
    void positionAndNeighboursFollowEveryIndex()
    {
        const char* names[] = {"Smith", "smith", "Adams", "Smith", "Young", "Brown", "Smith", "adams"};
        for (int i = 0; i < 8; ++i)
            addTest(names[i], QString("D%1").arg(i % 3), QDate(2024, 1, 1 + i % 4).toString(Qt::ISODate));
        db::Table* t = dm->TestFile;
        for (const char* index : {"Names", "DVLA_No", "Test_Date"}) {
            t->setIndexName(index);
            t->open();
            const QList<db::Record> all = t->fetchWindow(0, 100);
            QCOMPARE(all.size(), 8);
            int position = 0;
            for (t->first(); !t->eof(); t->next(), ++position) {
                QCOMPARE(t->recNo(), position);
                QCOMPARE(t->currentRecord().rowId, all.at(position).rowId);
                const QList<db::Record> before = t->fetchBefore(3);
                for (int i = 0; i < before.size(); ++i) QCOMPARE(before.at(i).rowId, all.at(position - 1 - i).rowId);
                QCOMPARE(before.size(), qMin(3, position));
                const QList<db::Record> from = t->fetchFromCurrent(3);
                for (int i = 0; i < from.size(); ++i) QCOMPARE(from.at(i).rowId, all.at(position + i).rowId);
            }
            QCOMPARE(position, 8);
            t->close();
        }
    }

    void dvlaIndexGivesOneApplicantOldestFirst()
    {
        addTest("B", "X2", "2024-03-01");
        addTest("A", "X1", "2024-05-01");
        addTest("A", "X1", "2023-01-10");
        addTest("A", "X1", "");  // an empty date sorts before any real date
        addTest("C", "X0", "2022-01-01");
        db::Table* t = dm->CheckTestFile;
        t->open();
        t->findNearest("X1");
        QStringList dates;
        while (!t->eof() && t->fieldByName("DVLA_NO")->asString() == "X1") {
            dates << t->fieldByName("TEST_DATE")->asString();
            t->next();
        }
        QCOMPARE(dates, QStringList({"", "10/01/2023", "01/05/2024"}));
        // The history cursor declares only the fields it needs.
        QVERIFY(t->findField("SCORE_1") == nullptr);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, t->fieldByName("SCORE_1"));
    }

    void filterShowsOneCategoryAndCalculatedListText()
    {
        const QString longText = QString("Q").repeated(150);
        inst->sql("INSERT INTO Questions (QUESTION_I, QUESTION, Q_CATEGORY, FILE_NAME) VALUES ('a', ?, 'A', '')", {longText});
        inst->sql("INSERT INTO Questions (QUESTION_I, QUESTION, Q_CATEGORY, FILE_NAME) VALUES ('b', 'Which sign?', 'E', '/signs/x.png')");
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

    void fieldValuesAreCheckedAndTheRowKeepsItsState_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a date") << "DOB" << "31/02/1990" << "'31/02/1990' is not a valid date for field 'DOB'";
        QTest::newRow("letters for a number") << "SCORE_1" << "ten" << "'ten' is not a valid integer value for field 'SCORE_1'";
        QTest::newRow("fraction") << "SCORE_1" << "2.5" << "'2.5' is not a valid integer value for field 'SCORE_1'";
        QTest::newRow("above small range") << "PASS_2" << "32768"
                                           << "'32768' is not a valid value for field 'PASS_2'. The allowed range is -32768 to 32767";
        QTest::newRow("below small range") << "PASS_2" << "-32769"
                                           << "'-32769' is not a valid value for field 'PASS_2'. The allowed range is -32768 to 32767";
    }
    void fieldValuesAreCheckedAndTheRowKeepsItsState()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        db::Table* t = dm->TestFile;
        t->open();
        t->append();
        t->fieldByName(field)->setAsString("");
        try {
            t->fieldByName(field)->setAsString(typed);
            QFAIL("the value was accepted");
        } catch (const db::DatabaseError& e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.field(), field);
        }
        QCOMPARE(t->state(), db::TableState::Insert);
        QVERIFY(t->fieldByName(field)->isNull());
    }

    void textIsCutToTheColumnWidthAndValuesRoundTrip()
    {
        db::Table* t = dm->TestFile;
        t->open();
        t->append();
        t->fieldByName("SURNAME")->setAsString(QString("X").repeated(40));
        t->fieldByName("DOB")->setAsString("01/01/75");
        t->fieldByName("PASS_1")->setAsString("-32768");
        t->fieldByName("UNIQUE_NO")->setAsInteger(41);
        t->post();
        QCOMPARE(inst->sql("SELECT length(SURNAME) FROM Tests").next(), true);
        QSqlQuery q = inst->sql("SELECT length(SURNAME), DOB, PASS_1, UNIQUE_NO, RES_13 FROM Tests");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 25);
        QCOMPARE(q.value(1).toString(), QString("1975-01-01"));
        QCOMPARE(q.value(2).toInt(), -32768);
        QCOMPARE(q.value(3).toDouble(), 41.0);
        QCOMPARE(q.value(4).toString(), QString(""));
        QCOMPARE(t->fieldByName("UNIQUE_NO")->asString(), QString("41"));
    }

    void appendEditCancelAndDelete()
    {
        addTest("Brown", "D1", "2024-01-01");
        addTest("Clark", "D2", "2024-01-02");
        db::Table* t = dm->TestFile;
        int afterEdits = 0;
        connect(t, &db::Table::afterEdit, this, [&] { ++afterEdits; });
        t->open();
        t->append();
        t->fieldByName("SURNAME")->setAsString("Abbott");
        t->cancel();
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Brown"));
        QCOMPARE(afterEdits, 0);  // appending is not editing
        t->edit();
        QCOMPARE(afterEdits, 1);
        t->fieldByName("SURNAME")->setAsString("Black");
        t->cancel();
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Brown"));
        QCOMPARE(inst->sql("SELECT count(*) FROM Tests WHERE SURNAME = 'Black'").next(), true);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, t->fieldByName("SURNAME")->setAsString("X"));  // not editing
        t->deleteRecord();
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Clark"));
        t->deleteRecord();
        QVERIFY(t->isEmpty());
        QVERIFY(t->eof());
        QSqlQuery q = inst->sql("SELECT count(*) FROM Tests");
        q.next();
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void tableNamesAreNotCaseSensitiveAndQueriesTakeNamedParameters()
    {
        addTest("Early", "D1", "2024-01-01", "Pass");
        addTest("Inside", "D2", "2024-02-10", "Fail");
        addTest("Late", "D3", "2024-03-01", "Pass");
        QCOMPARE(dm->TestFile->tableName(), QString("tests"));
        db::Query q(&dm->CalveringDatabase);
        q.setSql({"select * from Tests", "where Test_Date >= :Start", "and Test_Date <= :End", "order by Test_Date,Surname,Forename"});
        q.setParam("Start", QDate(2024, 1, 1));
        q.setParam("End", QDate(2024, 2, 10));
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.asString("SURNAME"), QString("Early"));
        QCOMPARE(q.asString("TEST_DATE"), QString("01/01/2024"));
        q.next();
        QCOMPARE(q.asString("surname"), QString("Inside"));
        q.next();
        QVERIFY(q.eof());
        db::Query write(&dm->CalveringDatabase);
        write.setSql({"delete from Tests"});
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, write.open());
    }

    void emptyingATable()
    {
        inst->sql("INSERT INTO temp_q (QUESTION, ASKED, CORRECT, WRONG, PERC) VALUES ('x', 1, 1, 0, 100)");
        dm->TempQuestionFile->open();
        QVERIFY(!dm->TempQuestionFile->isEmpty());
        dm->TempQuestionFile->emptyTable();
        QVERIFY(dm->TempQuestionFile->isEmpty());
        QSqlQuery q = inst->sql("SELECT count(*) FROM temp_q");
        q.next();
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void uniqueNumbersStartAtZeroInAnEmptyControlTable()
    {
        inst->sql("DELETE FROM Control");
        QCOMPARE(dm->TakeUniqueNumber(), 0);
        QCOMPARE(dm->TakeUniqueNumber(), 1);
        QSqlQuery q = inst->sql("SELECT count(*), max(NXT_UNIQUE) FROM Control");
        q.next();
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 2);
        QVERIFY(!dm->ControlFile->active());
    }

    void twoProgramsNeverReceiveTheSameNumber()
    {
        const QString path = inst->databasePath();
        auto takeMany = [path] {
            QList<int> got;
            DataModule other;
            other.CalveringDatabase.setLocation(path);
            for (int i = 0; i < 60; ++i) got << other.TakeUniqueNumber();
            return got;
        };
        auto a = std::async(std::launch::async, takeMany);
        auto b = std::async(std::launch::async, takeMany);
        QList<int> all = a.get() + b.get();
        std::sort(all.begin(), all.end());
        QCOMPARE(all.size(), 120);
        QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
        QCOMPARE(all.first(), 1);
        QCOMPARE(all.last(), 120);
    }

    // A cursor left part-way through its rows must not hide what another
    // program writes once the program is back in its event loop.
    void changesByAnotherProgramShowAfterTheEventLoop()
    {
        for (const char* name : {"Adams", "Brown", "Clark"}) addTest(name, "D1", "2024-01-01");
        db::Table* t = dm->TestFile;
        t->open();
        t->next();
        addTest("Aaron", "D9", "2024-01-01");
        QCoreApplication::processEvents();
        t->first();
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Aaron"));
        QCOMPARE(t->recordCount(), 4);
    }

    void badDatabaseFilesAreReportedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing" << "does not exist";
        QTest::newRow("not a database") << "garbage" << "is not a database of this system";
        QTest::newRow("read-only") << "readonly" << "is read-only";
    }
    void badDatabaseFilesAreReportedAndLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("Calvering_Knowledge_Data.tdbd");
        const QByteArray garbage = "This is a letter, not a database.\n";
        if (kind == "garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        } else if (kind == "readonly") {
            QVERIFY(QFile::copy(inst->databasePath(), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        }
        DataModule other;
        other.CalveringDatabase.setLocation(path);
        try {
            other.TestFile->open();
            QFAIL("opened");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(QFile::exists(path), kind != "missing");
        if (kind == "garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), garbage);
        }
    }
};

CORVANE_TEST_MAIN(TestDbTable)
#include "tst_db_table.moc"
