// Queries in the order rows were stored, queries read forward only, and the
// 32-bit whole-number columns of temp_q.
// CTest labels: backend
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerAddress.h"
#include "tests/db/OwnDatabase.h"

#include <QSqlQuery>

class TestDbQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<OwnDatabase> inst;
    std::unique_ptr<OwnCursors> cursors;
    OwnCursors* dm = nullptr;

    // Answer rows of test 7, stored in this order: neither the text nor the result sorts them so.
    const QStringList stored{"Where is the bus station?", "A question", "Zebra crossings", "Kerb markings"};

    void storeAnswers()
    {
        for (const QString& question : stored)
            inst->sql("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (7, ?, 'x', 'C')", {question});
        inst->sql("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (8, 'Another test', 'x', 'W')");
    }

    // The tests by day, name and recording order, as the tests-by-date list reads them.
    QStringList chunkOrder() const
    {
        return {"Test_Date", "Surname", "Forename", db::insertionOrder(dm->CalveringDatabase, "Tests")};
    }

    void askForAnswersOfTest7(db::Query& q)
    {
        q.setSql({"select * from Test_Ans", "where Test_No = :TestNo",
                  "order by " + db::insertionOrder(dm->CalveringDatabase, "Test_Ans")});
        q.setParam("TestNo", 7);
    }

private slots:
    void init()
    {
        inst = std::make_unique<OwnDatabase>();
        cursors = std::make_unique<OwnCursors>();
        inst->locate(cursors->CalveringDatabase);
        dm = cursors.get();
    }
    void cleanup()
    {
        cursors.reset();
        inst.reset();
    }

    void rowsComeInTheOrderTheyWereStored()
    {
        storeAnswers();
        // A row rewritten later keeps its place.
        inst->sql("UPDATE Test_Ans SET QUESTION = 'A question, reworded' WHERE QUESTION = 'A question'");
        db::Query q(&dm->CalveringDatabase);
        askForAnswersOfTest7(q);
        q.open();
        QStringList read;
        for (q.first(); !q.eof(); q.next()) read << q.asString("QUESTION");
        QCOMPARE(read, QStringList({stored[0], "A question, reworded", stored[2], stored[3]}));
        // Read in memory, the rows can be walked again.
        q.first();
        QCOMPARE(q.asString("QUESTION"), stored[0]);
        QCOMPARE(q.recordCount(), 4);
    }

    // A statement run again keeps a whole number it was given before; one
    // that changes, or becomes null, or comes as another type, is given anew.
    void aStatementRunAgainReadsTheValuesItIsGivenEachTime()
    {
        storeAnswers();
        db::Database& database = dm->CalveringDatabase;
        // No number stands for test 8.
        const QString sql = "SELECT count(*) FROM Test_Ans WHERE TEST_NO = coalesce(CAST(? AS integer), 8)";
        const QVariant none(QMetaType::fromType<int>());
        const QList<std::pair<QVariant, int>> runs = {{7, 4},    {7, 4}, {8, 1}, {none, 1},         {0, 0}, {none, 1},
                                                      {none, 1}, {0, 0}, {7, 4}, {qlonglong(7), 4}, {0, 0}};
        for (const auto& [testNo, answers] : runs) {
            QSqlQuery& q = database.cached(sql, {testNo});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), answers);
            q.finish();
        }
    }

    void aForwardOnlyQueryWalksOnceAndNeverGoesBack()
    {
        storeAnswers();
        db::Query q(&dm->CalveringDatabase);
        askForAnswersOfTest7(q);
        q.setForwardOnly(true);
        q.open();
        q.first();  // still at the first row: allowed
        QStringList read;
        for (; !q.eof(); q.next()) read << q.asString("QUESTION");
        QCOMPARE(read, stored);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.first());
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.recordCount());
        // Opened again, it reads from the start; an empty result is at its end at once.
        q.close();
        q.open();
        QCOMPARE(q.asString("QUESTION"), stored[0]);
        q.close();
        q.setParam("TestNo", 99);
        q.open();
        QVERIFY(q.eof());
    }

    void aChunkedQueryGivesEveryRowOnceInOrderAndGoesBack_data()
    {
        QTest::addColumn<int>("chunkRows");
        for (int n : {1, 2, 3, 4, 5, 16}) QTest::addRow("%d a chunk", n) << n;
    }
    void aChunkedQueryGivesEveryRowOnceInOrderAndGoesBack()
    {
        QFETCH(int, chunkRows);
        // Recorded in this order (the number): six tests on one day, four of
        // them alike in date and name, and days either side of the range.
        const struct {
            const char* date;
            const char* surname;
        } tests[] = {{"2026-01-31", "BEFORE"}, {"2026-02-03", "SMITH"}, {"2026-02-01", "JONES"},
                     {"2026-02-03", "ADAMS"},  {"2026-02-03", "SMITH"}, {"2026-02-03", "SMITH"},
                     {"2026-02-03", "BAKER"},  {"2026-02-03", "SMITH"}, {"2026-02-04", "ONE"},
                     {"2026-02-05", "SMITH"},  {"2026-02-05", "SMITH"}, {"2026-03-01", "AFTER"}};
        for (int i = 0; i < int(std::size(tests)); ++i)
            inst->sql("INSERT INTO Tests (SURNAME, FORENAME, TEST_DATE, UNIQUE_NO) VALUES (?, 'Ann', ?, ?)",
                      {tests[i].surname, tests[i].date, i});
        const QStringList sql{"select Test_Date, Surname, Forename, Unique_No, " +
                                  db::insertionOrder(dm->CalveringDatabase, "Tests") + " from Tests",
                              "where Test_Date >= :Start and Test_Date <= :End", "order by " + chunkOrder().join(", ")};
        const auto walk = [&](db::Query& q) {
            q.setSql(sql);
            q.setParam("Start", QDate(2026, 2, 1));
            q.setParam("End", QDate(2026, 2, 28));
            q.open();
            QList<int> read;
            for (; !q.eof(); q.next()) read << q.asInteger("UNIQUE_NO");
            return read;
        };
        db::Query whole(&dm->CalveringDatabase);
        const QList<int> expected{2, 3, 6, 1, 4, 5, 7, 8, 9, 10};
        QCOMPARE(walk(whole), expected);

        db::Query chunked(&dm->CalveringDatabase);
        chunked.setChunkedStream(chunkOrder(), "Start", chunkRows);
        QCOMPARE(walk(chunked), expected);
        // Back and forth, as a preview lays pages out again from their first rows.
        for (int row : {7, 2, 9, 0, 5, 6, 10, 3, 1}) {
            chunked.seek(row);
            QCOMPARE(chunked.eof(), row == expected.size());
            if (row < expected.size()) QCOMPARE(chunked.asInteger("UNIQUE_NO"), expected[row]);
        }
        chunked.first();
        QCOMPARE(chunked.asInteger("UNIQUE_NO"), expected[0]);
    }

    void countsOfTheAnalysisAreNotLimitedTo16Bits_data()
    {
        // clang-format off
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<bool>("fits");
        QTest::newRow("temp_q ASKED 40000") << "temp_q" << "ASKED" << 40000LL << true;
        QTest::newRow("temp_q WRONG 2147483647") << "temp_q" << "WRONG" << 2147483647LL << true;
        QTest::newRow("temp_q CORRECT 2147483648") << "temp_q" << "CORRECT" << 2147483648LL << false;
        QTest::newRow("Questions ASKED stays 16 bits") << "Questions" << "ASKED" << 40000LL << false;
        // clang-format on
    }
    void countsOfTheAnalysisAreNotLimitedTo16Bits()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(qlonglong, value);
        QFETCH(bool, fits);
        db::Table* t = table == "temp_q" ? dm->TempQuestionFile : dm->QuestionFile;
        t->open();
        t->append();
        const QString typed = QString::number(value);
        if (!fits) {
            QVERIFY_THROWS_EXCEPTION(db::DatabaseError, t->fieldByName(field)->setAsString(typed));
            t->cancel();
            return;
        }
        t->fieldByName(field)->setAsString(typed);
        t->post();
        QCOMPARE(t->fieldByName(field)->asString(), typed);
        // Through the program's own connection: on a server the work table is its own.
        QSqlQuery q = dm->CalveringDatabase.exec(QString("SELECT %1 FROM %2").arg(field, table));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), value);
    }

    // A connection string gets timeouts and keepalives unless it sets its own:
    // a server that stops answering is noticed within seconds.
    void aServerThatStopsAnsweringIsNoticedFast_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QStringList>("has");
        QTest::addColumn<QStringList>("hasNot");
        QTest::newRow("defaults") << "host=db dbname=corvane"
                                  << QStringList{"connect_timeout='10'", "keepalives='1'", "keepalives_idle='30'"}
                                  << QStringList{};
        QTest::newRow("its own timeout") << "host=db dbname=corvane connect_timeout=3"
                                         << QStringList{"connect_timeout='3'", "keepalives='1'"}
                                         << QStringList{"connect_timeout='10'"};
        QTest::newRow("keepalives off") << "host=db keepalives=0" << QStringList{"keepalives='0'"}
                                        << QStringList{"keepalives='1'"};
    }
    // Another desk records or deletes a test of the day where a chunk ended,
    // before the next chunk is read: the list goes on after the last test it
    // handed out, none twice and none left out.
    void aChunkedQueryGoesOnAfterItsLastRowWhileOthersWrite_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QVariantList>("values");
        QTest::addRow("a test recorded before those handed out")
            << "INSERT INTO Tests (SURNAME, FORENAME, TEST_DATE, UNIQUE_NO) VALUES (?, 'Ann', '2026-02-03', 99)"
            << QVariantList{"AARON"};
        QTest::addRow("a test handed out deleted") << "DELETE FROM Tests WHERE SURNAME = ?" << QVariantList{"ADAMS"};
    }
    void aChunkedQueryGoesOnAfterItsLastRowWhileOthersWrite()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QVariantList, values);
        const char* const surnames[] = {"SMITH", "JONES", "ADAMS", "SMITH", "BAKER", "SMITH"};
        const char* const dates[] = {"2026-02-03", "2026-02-01", "2026-02-03",
                                     "2026-02-03", "2026-02-03", "2026-02-04"};
        for (int i = 0; i < 6; ++i)
            inst->sql("INSERT INTO Tests (SURNAME, FORENAME, TEST_DATE, UNIQUE_NO) VALUES (?, 'Ann', ?, ?)",
                      {surnames[i], dates[i], i});
        db::Database& database = dm->CalveringDatabase;
        db::Query q(&database);
        q.setSql(
            {"select Test_Date, Surname, Forename, Unique_No, " + db::insertionOrder(database, "Tests") + " from Tests",
             "where Test_Date >= :Start", "order by " + chunkOrder().join(", ")});
        q.setParam("Start", QDate(2026, 2, 1));
        q.setChunkedStream(chunkOrder(), "Start", 3);
        q.open();
        // The first chunk: JONES, then ADAMS and BAKER of the 3rd, the last row read.
        QList<int> read{q.asInteger("UNIQUE_NO")};
        for (int i = 1; i < 3; ++i) {
            q.next();
            read << q.asInteger("UNIQUE_NO");
        }
        QCOMPARE(read, QList<int>({1, 2, 4}));
        inst->sql(elsewhere, values);
        for (q.next(); !q.eof(); q.next()) read << q.asInteger("UNIQUE_NO");
        QCOMPARE(read, QList<int>({1, 2, 4, 0, 3, 5}));

        // A query that does not end in the order it is read in is refused before it reads.
        db::Query unordered(&database);
        unordered.setSql({"select Test_Date, Surname, Forename from Tests", "where Test_Date >= :Start"});
        unordered.setParam("Start", QDate(2026, 2, 1));
        unordered.setChunkedStream(chunkOrder(), "Start", 3);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, unordered.open());
        QVERIFY(!unordered.active());
    }

    void aServerThatStopsAnsweringIsNoticedFast()
    {
        QFETCH(QString, connection);
        QFETCH(QStringList, has);
        QFETCH(QStringList, hasNot);
        const QString options = db::ServerAddress::parse(connection).connectOptions();
        for (const QString& part : has) QVERIFY2(options.split(' ').contains(part), qPrintable(options));
        for (const QString& part : hasNot) QVERIFY2(!options.split(' ').contains(part), qPrintable(options));
    }
};

QTEST_GUILESS_MAIN(TestDbQuery)
#include "tst_db_query.moc"
