// The database layer on a real SQLite file, on tables of the tests' own:
// cursors, indexes, keyed positioning, filters, field checks, queries, the
// unique number hand-out, the files refused on opening, transactions and two
// programs on one file.
// CTest labels: backend
#include "platform/db/Clock.h"
#include "platform/db/DataFolderLock.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/NetworkFolder.h"
#include "platform/db/Query.h"
#include "tests/db/OwnDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <future>

class TestDbTable : public QObject {
    Q_OBJECT

    std::unique_ptr<OwnDatabase> inst;
    // Owns the cursors for each test; init points their database at the fixture's file, and
    // cleanup destroys them before the fixture itself.
    std::unique_ptr<OwnCursors> cursors;
    // Plain alias of cursors.get(). It does not own anything, and it is only valid between init
    // and cleanup.
    OwnCursors* dm = nullptr;

    // Inserts a Tests row directly through the fixture's SQL, bypassing the cursors. FORENAME is
    // always 'A' and TEST_TYPE always 'K'. The date is passed as ISO text, e.g. "2024-01-01",
    // which the cursors later show as "01/01/2024".
    void addTest(const QString& surname, const QString& dvla, const QString& date, const QString& result = "Fail")
    {
        inst->sql(
            "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT) VALUES (?, 'A', ?, 'K', ?, ?)",
            {surname, dvla, date, result});
    }

    // Runs the statements on a connection of its own, which is closed at once. The file is changed
    // without going through the cursors' database.
    void onOwnConnection(const QStringList& statements)
    {
        CheckConnection::runAndClose(inst->databasePath(), statements);
    }

    QString journalMode()
    {
        QSqlQuery q = dm->CalveringDatabase.exec("PRAGMA journal_mode");
        return q.next() ? q.value(0).toString() : QString();
    }

private slots:
    void init()
    {
        // Fixes today's date, so every test sees the same clock whatever day it runs.
        Clock::setToday(QDate(2024, 6, 15));
        // Each test gets a fresh database, so rows added by one test never reach another.
        inst = std::make_unique<OwnDatabase>();
        cursors = std::make_unique<OwnCursors>();
        // Points the cursors' database at the fresh file before any cursor opens.
        inst->locate(cursors->CalveringDatabase);
        dm = cursors.get();
    }
    void cleanup()
    {
        // The cursors go first, while the database they were located at still exists.
        cursors.reset();
        inst.reset();
        // Restores the real drive check after the journal tests replaced it with a fixed answer.
        NetworkFolder::useSystemProbe();
    }

    void keyedPositioningFollowsTheNamesIndex_data()
    {
        // clang-format off
        QTest::addColumn<QString>("typed");
        // Rows are Young, Taylor, Smith, Adams and Smithson. Under Names they sort Adams, Smith,
        // Smithson, Taylor, Young.
        QTest::addColumn<QString>("expected");
        QTest::newRow("prefix found") << "SM" << "Smith";
        // Typed text matches without regard to case. "sm" lands on Smith, which sorts before
        // Smithson.
        QTest::newRow("lower case typed") << "sm" << "Smith";
        // "SN" falls after Smithson, because 'm' sorts before 'n', so the cursor lands on the next
        // greater name, Taylor.
        QTest::newRow("not found: next greater") << "SN" << "Taylor";
        QTest::newRow("beyond the last: last row") << "ZZ" << "Young";
        QTest::newRow("empty: first row") << "" << "Adams";
        // clang-format on
    }
    void keyedPositioningFollowsTheNamesIndex()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // Rows are inserted out of order, so the result can only come from the index, not from
        // insertion order.
        for (const char* name : {"Young", "Taylor", "Smith", "Adams", "Smithson"}) addTest(name, "D1", "2024-01-01");
        db::Table* t = dm->TestFile;
        t->setIndexName("Names");
        t->open();
        // Opening on the Names index starts at the alphabetically first surname, not at the first
        // row inserted.
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Adams"));
        t->findNearest(typed);
        QCOMPARE(t->fieldByName("SURNAME")->asString(), expected);
    }

    void dvlaIndexGivesOneApplicantOldestFirst()
    {
        // Applicants X0 and X2 surround X1, so the loop must stop when the DVLA_NO changes rather
        // than at end of file.
        addTest("B", "X2", "2024-03-01");
        addTest("A", "X1", "2024-05-01");
        addTest("A", "X1", "2023-01-10");
        addTest("A", "X1", "");  // an empty date sorts before any real date
        addTest("C", "X0", "2022-01-01");
        db::Table* t = dm->CheckTestFile;
        t->open();
        // Positions at the first X1 row. The loop then reads every X1 row in index order until
        // another number or eof.
        t->findNearest("X1");
        QStringList dates;
        while (!t->eof() && t->fieldByName("DVLA_NO")->asString() == "X1") {
            dates << t->fieldByName("TEST_DATE")->asString();
            t->next();
        }
        // The dates come back in display form, day/month/year. The empty date comes first.
        QCOMPARE(dates, QStringList({"", "10/01/2023", "01/05/2024"}));
        // The history cursor declares only the fields it needs.
        QVERIFY(t->findField("SCORE_1") == nullptr);
        // findField answers nullptr for an undeclared field, whereas fieldByName throws
        // DatabaseError.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, t->fieldByName("SCORE_1"));
    }

    // A post hands back whether the filter still shows the row: an edit
    // within the filter stays current, one that leaves it drops out of view.
    void anEditedRowStaysInViewWhileTheFilterShowsIt()
    {
        // Row "a" gets category A and b, c, d get E, so the E filter shows three rows: b, c, d.
        for (const char* id : {"a", "b", "c", "d"})
            inst->sql("INSERT INTO Questions (QUESTION_I, QUESTION, Q_CATEGORY, FILE_NAME) VALUES (?, 'Q', ?, '')",
                      {id, QString(id) == "a" ? "A" : "E"});
        db::Table* q = dm->QuestionFile;
        q->setFilterText("Q_Category = 'E'");
        q->setFiltered(true);
        q->open();
        // Moves from b to c. If the cursor had stayed on b, dropping out of view would be
        // indistinguishable from staying put.
        q->next();  // not the first row: dropping out of view would move to the first
        QCOMPARE(q->fieldByName("QUESTION_I")->asString(), QString("c"));
        q->edit();
        q->fieldByName("QUESTION")->setAsString("Which sign?");
        q->post();
        // The edit kept category E, so the cursor stays on c with the new text.
        QCOMPARE(q->fieldByName("QUESTION_I")->asString(), QString("c"));
        QCOMPARE(q->fieldByName("QUESTION")->asString(), QString("Which sign?"));
        q->edit();
        q->fieldByName("Q_CATEGORY")->setAsString("A");
        q->post();
        // Changing c to category A takes it out of the filter. The cursor moves to the first
        // visible row, b, and only b and d remain, so the count is 2.
        QCOMPARE(q->fieldByName("QUESTION_I")->asString(), QString("b"));
        QCOMPARE(q->recordCount(), 2);
        // The change that left the filter was still stored.
        QSqlQuery stored = inst->sql("SELECT Q_CATEGORY FROM Questions WHERE QUESTION_I = 'c'");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(), QString("A"));
    }

    void fieldValuesAreCheckedAndTheRowKeepsItsState_data()
    {
        // clang-format off
        QTest::addColumn<QString>("field");
        // Each row names the field, the text typed into it, and the exact message expected.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // 31 February does not exist, so the date is refused instead of being rolled over into
        // March.
        QTest::newRow("not a date") << "DOB" << "31/02/1990" << "'31/02/1990' is not a valid date for field 'DOB'";
        QTest::newRow("year above 9999") << "DOB" << "01/01/12345" << "'01/01/12345' is not a valid date for field 'DOB'";
        QTest::newRow("letters for a number") << "SCORE_1" << "ten" << "'ten' is not a valid integer value for field 'SCORE_1'";
        QTest::newRow("fraction") << "SCORE_1" << "2.5" << "'2.5' is not a valid integer value for field 'SCORE_1'";
        // PASS_2 accepts only the 16-bit range. 32768 is one above the top and -32769 is one below
        // the bottom.
        QTest::newRow("above small range") << "PASS_2" << "32768"
                                           << "'32768' is not a valid value for field 'PASS_2'. The allowed range is -32768 to 32767";
        QTest::newRow("below small range") << "PASS_2" << "-32769"
                                           << "'-32769' is not a valid value for field 'PASS_2'. The allowed range is -32768 to 32767";
        // clang-format on
    }
    void fieldValuesAreCheckedAndTheRowKeepsItsState()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        db::Table* t = dm->TestFile;
        t->open();
        // The check is made on a fresh appended row, so the state must remain Insert after the
        // refusal.
        t->append();
        // Makes the field null first. After the refused value it must still be null, not partly
        // set.
        t->fieldByName(field)->setAsString("");
        try {
            t->fieldByName(field)->setAsString(typed);
            QFAIL("the value was accepted");
        } catch (const db::DatabaseError& e) {
            QCOMPARE(e.message(), message);
            // The error carries the field name separately from its message text.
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
        // 40 characters are typed into SURNAME. The stored length checked further down is 25.
        t->fieldByName("SURNAME")->setAsString(QString("X").repeated(40));
        // A two-digit year is accepted: "75" becomes 1975, and it is stored as "1975-01-01".
        t->fieldByName("DOB")->setAsString("01/01/75");
        // The lowest value of the small range is accepted.
        t->fieldByName("PASS_1")->setAsString("-32768");
        t->fieldByName("UNIQUE_NO")->setAsInteger(41);
        // A character of two UTF-16 units counts one, and is cut whole.
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        // That is 26 characters (27 UTF-16 units). The field keeps 25 characters, the 24 Y's and
        // the face; only the Z is cut, and the face stays whole.
        t->fieldByName("FORENAME")->setAsString(QString(24, 'Y') + face + "Z");
        QCOMPARE(t->fieldByName("FORENAME")->asString(), QString(24, 'Y') + face);
        // Twelve faces make 24 UTF-16 units. The field keeps 9 characters, which is 18 units, and
        // never half a face.
        t->fieldByName("NI_NO")->setAsString(face.repeated(12));
        QCOMPARE(t->fieldByName("NI_NO")->asString(), face.repeated(9));
        // The post must store the values exactly as cut in the field, which the query below
        // confirms.
        t->post();
        QCOMPARE(inst->sql("SELECT length(SURNAME) FROM Tests").next(), true);
        QSqlQuery stored = inst->sql("SELECT FORENAME, NI_NO FROM Tests");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(), QString(24, 'Y') + face);
        QCOMPARE(stored.value(1).toString(), face.repeated(9));
        QSqlQuery q = inst->sql("SELECT length(SURNAME), DOB, PASS_1, UNIQUE_NO, RES_13 FROM Tests");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 25);
        QCOMPARE(q.value(1).toString(), QString("1975-01-01"));
        QCOMPARE(q.value(2).toInt(), -32768);
        // UNIQUE_NO is read back as a floating value. It still shows as "41" through the field.
        QCOMPARE(q.value(3).toDouble(), 41.0);
        // A field left unset is stored as an empty string here.
        QCOMPARE(q.value(4).toString(), QString(""));
        QCOMPARE(t->fieldByName("UNIQUE_NO")->asString(), QString("41"));
    }

    void appendEditCancelAndDelete()
    {
        addTest("Brown", "D1", "2024-01-01");
        addTest("Clark", "D2", "2024-01-02");
        db::Table* t = dm->TestFile;
        int afterEdits = 0;
        // Counts afterEdit signals, to tell a real edit apart from an append.
        connect(t, &db::Table::afterEdit, this, [&] { ++afterEdits; });
        t->open();
        t->append();
        t->fieldByName("SURNAME")->setAsString("Abbott");
        // Cancelling an append discards the new row and returns the cursor to the row it was on
        // before, Brown.
        t->cancel();
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Brown"));
        QCOMPARE(afterEdits, 0);  // appending is not editing
        t->edit();
        QCOMPARE(afterEdits, 1);
        t->fieldByName("SURNAME")->setAsString("Black");
        // Cancelling an edit puts Brown back both in the field and in the stored row.
        t->cancel();
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Brown"));
        QCOMPARE(inst->sql("SELECT count(*) FROM Tests WHERE SURNAME = 'Black'").next(), true);
        // After cancel the cursor is in browse state, so setting a value throws.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, t->fieldByName("SURNAME")->setAsString("X"));  // not editing
        // Deleting Brown moves the cursor to the following row, Clark. Deleting that empties the
        // table.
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
        // The cursor reports its table name in lower case, whatever case the SQL uses.
        QCOMPARE(dm->TestFile->tableName(), QString("tests"));
        db::Query q(&dm->CalveringDatabase);
        q.setSql({"select * from Tests", "where Test_Date >= :Start", "and Test_Date <= :End",
                  "order by Test_Date,Surname,Forename"});
        q.setParam("Start", QDate(2024, 1, 1));
        // The dates fall on the boundaries. Early on 1 January and Inside on 10 February are both
        // included, and Late on 1 March is excluded, which gives 2 rows.
        q.setParam("End", QDate(2024, 2, 10));
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.asString("SURNAME"), QString("Early"));
        QCOMPARE(q.asString("TEST_DATE"), QString("01/01/2024"));
        q.next();
        // Field names are looked up without regard to case.
        QCOMPARE(q.asString("surname"), QString("Inside"));
        q.next();
        QVERIFY(q.eof());
        db::Query write(&dm->CalveringDatabase);
        write.setSql({"delete from Tests"});
        // This query is expected to refuse a statement that writes.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, write.open());
    }

    void emptyingATable()
    {
        db::Table* t = dm->TempQuestionFile;
        t->open();
        t->append();
        t->fieldByName("QUESTION")->setAsString("x");
        t->post();
        QVERIFY(!t->isEmpty());
        // emptyTable removes every stored row, not just the rows shown in the cursor.
        t->emptyTable();
        QVERIFY(t->isEmpty());
        QSqlQuery q = dm->CalveringDatabase.exec("SELECT count(*) FROM temp_q");
        q.next();
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // A post checks a changed field against the value read, to the last bit:
    // a fraction that needs every digit must not look changed elsewhere.
    void aFractionReadIsTheFractionComparedOnPost()
    {
        db::Table* t = dm->TempQuestionFile;
        t->open();
        t->append();
        // 200/3 has no exact binary form. After the post, the next edit compares against this
        // full-precision value.
        t->fieldByName("PERC")->setAsFloat(200.0 / 3);
        t->post();
        t->edit();
        // 0.1 + 0.2 is not exactly 0.3. The stored value must match it to the last bit, so the
        // following edit sees it unchanged.
        t->fieldByName("PERC")->setAsFloat(0.1 + 0.2);
        t->post();
        t->edit();
        // The last post must succeed, and the value read back is exactly 50.
        t->fieldByName("PERC")->setAsFloat(50);
        t->post();
        QCOMPARE(t->fieldByName("PERC")->asFloat(), 50.0);
    }

    // On a server every workstation fills and empties a work table of its
    // own: another's analysis neither shows in it nor loses its rows.
    void workTableBelongsToOneWorkstation()
    {
        // Only a server run has a work table per workstation, so on a local file the test is
        // skipped.
        if (!OwnDatabase::serverRun()) QSKIP("a server's work table only");
        // A second set of cursors with its own connection stands for another workstation.
        OwnCursors other;
        inst->locate(other.CalveringDatabase);
        other.TempQuestionFile->open();
        other.TempQuestionFile->append();
        other.TempQuestionFile->fieldByName("QUESTION")->setAsString("theirs");
        other.TempQuestionFile->post();
        db::Table* mine = dm->TempQuestionFile;
        mine->open();
        // Rows posted by the other workstation do not show here.
        QVERIFY(mine->isEmpty());
        // Emptying my work table must leave the other workstation's row in place.
        mine->emptyTable();
        other.TempQuestionFile->first();
        QCOMPARE(other.TempQuestionFile->fieldByName("QUESTION")->asString(), QString("theirs"));
    }

    void uniqueNumbersStartAtZeroInAnEmptyControlTable()
    {
        // Leaves Control with no rows, so the first hand-out starts from nothing.
        inst->sql("DELETE FROM Control");
        // On an empty Control the numbers start at 0, then 1. A single row is created, holding the
        // next number, 2.
        QCOMPARE(dm->takeUniqueNumber(), 0);
        QCOMPARE(dm->takeUniqueNumber(), 1);
        QSqlQuery q = inst->sql("SELECT count(*), max(NXT_UNIQUE) FROM Control");
        q.next();
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 2);
        // Handing out a number leaves the Control cursor closed.
        QVERIFY(!dm->ControlFile->active());
    }

    void twoProgramsNeverReceiveTheSameNumber()
    {
        // Each thread makes its own cursors and connection to the same file and takes 60 numbers.
        auto takeMany = [this] {
            QList<int> got;
            OwnCursors other;
            inst->locate(other.CalveringDatabase);
            for (int i = 0; i < 60; ++i) got << other.takeUniqueNumber();
            return got;
        };
        auto a = std::async(std::launch::async, takeMany);
        auto b = std::async(std::launch::async, takeMany);
        // Two threads at once. After sorting, all 120 numbers must be distinct and run from 1 to
        // 120, with no gaps and no repeats.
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
        // Three rows in SURNAME order. Moving one row in leaves the cursor part-way through.
        for (const char* name : {"Adams", "Brown", "Clark"}) addTest(name, "D1", "2024-01-01");
        db::Table* t = dm->TestFile;
        t->open();
        t->next();
        // Written on the fixture's connection, as another program would write it.
        addTest("Aaron", "D9", "2024-01-01");
        // Back in the event loop, the cursor's view is expected to pick up the new row.
        QCoreApplication::processEvents();
        // Aaron sorts first, so it shows at the first row, with 4 rows in all.
        t->first();
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Aaron"));
        QCOMPARE(t->recordCount(), 4);
    }

    // Each is refused with what it is, before anything writes to it: a file
    // that is not ours is not switched to WAL, an empty one not made a
    // database; every file stays byte for byte as it was.
    void badDatabaseFilesAreReportedAndLeftAlone_data()
    {
        // clang-format off
        QTest::addColumn<QString>("kind");
        // Each kind names how the file is prepared. The message is matched as a part of the error
        // text.
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing" << "does not exist";
        QTest::newRow("not a database") << "garbage" << "is not a database of this system";
        QTest::newRow("empty") << "empty" << "is not a database of this system";
        QTest::newRow("another program's database") << "foreign" << "is not a database of this system";
        // A copy cut to half its size reports that it is damaged and points to a backup.
        QTest::newRow("cut short") << "cut" << "is damaged (database disk image is malformed); restore it from a backup";
        QTest::newRow("read-only") << "readonly" << "is read-only";
        // clang-format on
    }
    void badDatabaseFilesAreReportedAndLeftAlone()
    {
        SKIP_ON_SERVER();
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The temporary folder and everything in it go away when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath("Calvering_Knowledge_Data.tdbd");
        // Writes the given bytes as the whole file. Empty bytes make a file of size zero.
        const auto write = [&](const QByteArray& bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        };
        if (kind == "garbage") write("This is a letter, not a database.\n");
        if (kind == "empty") write({});
        if (kind == "foreign") {
            // A real SQLite file made by another program: a valid database without this system's
            // tables.
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            c.setDatabaseName(path);
            QVERIFY(c.open());
            QSqlQuery q(c);
            // Rollback-journal mode, so the foreign file leaves no -wal or -shm files behind.
            QVERIFY(q.exec("PRAGMA journal_mode = DELETE") && q.exec("CREATE TABLE invoices (x)"));
            // The query and the handle are released before removeDatabase, so Qt sees the
            // connection as no longer in use.
            q = QSqlQuery();
            c.close();
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        }
        if (kind == "cut") {
            QVERIFY(QFile::copy(inst->databasePath(), path));
            QFile f(path);
            // Halving the size cuts the copy part-way through its pages.
            QVERIFY(f.resize(f.size() / 2));
        }
        if (kind == "readonly") {
            QVERIFY(QFile::copy(inst->databasePath(), path));
            // Only read permission is given, so opening for writing is refused.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        }
        // A snapshot of the file's bytes and modification time. A missing file gives an empty pair
        // on both occasions.
        const auto state = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? qMakePair(f.readAll(), QFileInfo(path).lastModified())
                                               : qMakePair(QByteArray(), QDateTime());
        };
        const auto before = state();
        OwnCursors other;
        // The other cursors open the prepared file instead of the fixture's database.
        other.CalveringDatabase.setLocation(path);
        try {
            other.TestFile->open();
            QFAIL("opened");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // A missing file must not be created by the attempt to open it.
        QCOMPARE(QFile::exists(path), kind != "missing");
        QCOMPARE(state(), before);
        // No journal or WAL side files may be left in the folder. Hidden files are included.
        QCOMPARE(QDir(dir.path()).entryList({"*-wal", "*-shm", "*-journal"}, QDir::Files | QDir::Hidden),
                 QStringList{});
    }

    // A database reloaded from a dump comes in rollback-journal mode: it opens
    // the first time, in WAL on a local disk and with the rollback journal on
    // a network drive, where WAL is unsafe; every write goes through to disk.
    void journalFollowsTheDriveAndOpensTheFirstTime()
    {
        // Needs a local file whose journal mode can be set and read.
        SKIP_ON_SERVER();
        db::Database& database = dm->CalveringDatabase;
        QString askedFor;
        auto reopen = [&](bool network) {
            // Disconnecting makes the next open check the drive again and choose the journal mode
            // anew.
            database.disconnect();
            // The probe records which folder it was asked about and answers "network" as told.
            NetworkFolder::setProbe([&askedFor, network](const QString& folder) {
                askedFor = folder;
                return network;
            });
            // Opening a cursor connects the database, and that is when the journal mode is chosen.
            dm->TestFile->open();
            dm->TestFile->close();
            QSqlQuery q = database.exec("PRAGMA synchronous");
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 2);  // FULL
        };
        database.disconnect();
        // Sets rollback-journal mode, as a reloaded dump would have, while the cursors' database
        // is disconnected.
        onOwnConnection({"PRAGMA journal_mode = DELETE"});
        reopen(false);
        QCOMPARE(journalMode(), QString("wal"));
        // The drive check is asked about the database's folder, not the file itself.
        QCOMPARE(askedFor, QFileInfo(inst->databasePath()).absolutePath());
        reopen(true);
        // On a network drive the file is switched back to the rollback journal.
        QCOMPARE(journalMode(), QString("delete"));
    }

    // On the rollback journal a reader holds off a commit; after the busy
    // timeout the commit fails. Nothing stays open, the row is in edit state
    // again with what was typed, and posting it again stores it.
    void failedCommitLeavesNoTransactionAndTheEntriesToRetry()
    {
        SKIP_ON_SERVER();
        db::Database& database = dm->CalveringDatabase;
        database.disconnect();
        // Every folder counts as network, so the file stays on the rollback journal, where a
        // reader blocks a commit.
        NetworkFolder::setProbe([](const QString&) { return true; });
        // A short busy timeout, so the blocked commit fails quickly instead of waiting.
        database.setBusyTimeout(50);
        db::Table* t = dm->TestFile;
        t->open();
        QCOMPARE(journalMode(), QString("delete"));
        t->append();
        t->fieldByName("SURNAME")->setAsString("Brown");
        // Brown is stored before the other connection starts reading.
        t->post();
        t->edit();
        t->fieldByName("SURNAME")->setAsString("Mine");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "reader");
            other.setDatabaseName(inst->databasePath());
            QVERIFY(other.open());
            QSqlQuery reader(other);
            // The open read transaction holds the file, so the commit of the next post cannot
            // complete.
            QVERIFY(reader.exec("BEGIN"));
            QVERIFY(reader.exec("SELECT count(*) FROM Tests") && reader.next());
            try {
                db::inTransaction(database, [&] { t->post(); });
                QFAIL("committed while another program was reading");
            } catch (const db::DatabaseError& e) {
                // Said in words, never as the engine's statement.
                QVERIFY2(e.message().startsWith("Another workstation is using the same records and did not finish in "
                                                "time"),
                         qPrintable(e.message()));
            }
            // The failed commit leaves no transaction open, and the row keeps its edit state and
            // typed value for a retry.
            QVERIFY(!database.inTransaction());
            QCOMPARE(t->state(), db::TableState::Edit);
            QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Mine"));
            // Ending the read releases the file so the retry can commit.
            reader.finish();
            QVERIFY(reader.exec("COMMIT"));
            // The query and the connection are released before removeDatabase, so Qt does not find
            // the connection in use.
            reader = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase("reader");
        QSqlQuery stored = inst->sql("SELECT group_concat(SURNAME) FROM Tests");
        QVERIFY(stored.next());
        // Only Brown is stored; the refused commit wrote nothing.
        QCOMPARE(stored.value(0).toString(), QString("Brown"));
        stored = QSqlQuery();
        // With the reader gone, the same post succeeds from the kept edit state.
        t->post();
        stored = inst->sql("SELECT group_concat(SURNAME) FROM Tests");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(), QString("Mine"));
    }

    // On the server a failed statement ends the transaction: committing it
    // afterwards is refused, never reported as stored.
    void aCommitAfterAFailedStatementStoresNothing()
    {
        // Only a server run checks this behaviour, so on a local file the test is skipped.
        if (!OwnDatabase::serverRun()) QSKIP("the server's transactions only");
        db::Database& database = dm->CalveringDatabase;
        // Starts a transaction and makes one insert, then runs a statement that fails on purpose.
        database.beginImmediate();
        database.exec("INSERT INTO Control (NXT_UNIQUE) VALUES (5)");
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, database.exec("SELECT NO_SUCH_COLUMN FROM Control"));
        // After the failed statement, commit throws rather than reporting the insert as stored.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, database.commit());
        QVERIFY(!database.inTransaction());
        QSqlQuery q = inst->sql("SELECT count(*) FROM Control");
        QVERIFY(q.next());
        // Only the fixture's Control row remains; the insert of 5 was not kept.
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // Two programs on one row: a post writes only what this one changed, and
    // never over what the other one changed or deleted meanwhile.
    void postRefusesWhatAnotherProgramChanged_data()
    {
        // clang-format off
        QTest::addColumn<QString>("elsewhere");
        // True when the post must be refused with RecordChangedElsewhere.
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("stored");  // SURNAME and FORENAME afterwards
        // With the row gone, nothing is written back, and the table stays empty.
        QTest::newRow("row deleted") << "DELETE FROM Tests" << true << "";
        // The other program's SURNAME wins. The refused post leaves it, with the fixture's
        // FORENAME 'A'.
        QTest::newRow("same field changed") << "UPDATE Tests SET SURNAME = 'Theirs'" << true << "Theirs A";
        // A change to a field this cursor did not touch does not block the post. Both changes end
        // up stored.
        QTest::newRow("another field changed") << "UPDATE Tests SET FORENAME = 'Theirs'" << false << "Mine Theirs";
        // clang-format on
    }
    void postRefusesWhatAnotherProgramChanged()
    {
        QFETCH(QString, elsewhere);
        QFETCH(bool, refused);
        addTest("Brown", "D1", "2024-01-01");
        db::Table* t = dm->TestFile;
        t->open();
        t->edit();
        t->fieldByName("SURNAME")->setAsString("Mine");
        // Runs on the fixture's connection, standing in for another program between the edit and
        // the post.
        inst->sql(elsewhere);
        if (refused) {
            try {
                t->post();
                QFAIL("posted");
            } catch (const db::DatabaseError& e) {
                QCOMPARE(e.message(), db::RecordChangedElsewhere);
            }
            // After the refusal the row is still in edit state, with the typed value kept.
            QCOMPARE(t->state(), db::TableState::Edit);
            QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Mine"));
        } else {
            t->post();
            // The row now shows both changes, as it is stored.
            QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Mine"));
            QCOMPARE(t->fieldByName("FORENAME")->asString(), QString("Theirs"));
        }
        QSqlQuery q = inst->sql("SELECT SURNAME, FORENAME FROM Tests");
        QStringList rows;
        while (q.next()) rows << q.value(0).toString() + " " + q.value(1).toString();
        // QTEST compares against the data column "stored" of the current row.
        QTEST(rows.join(","), "stored");
    }
};

// Runs the tests with a QCoreApplication and no GUI, which still provides the event loop that
// processEvents drives.
QTEST_GUILESS_MAIN(TestDbTable)
#include "tst_db_table.moc"
