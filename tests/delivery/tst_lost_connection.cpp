// The server connection lost while a test is recorded: the server ends the
// program's session just before COMMIT. Nothing half-recorded, the message
// names the server, the answers stay on the form, and "Finished" tries again
// on a new connection: it records the test once, or, when the test was stored
// as the connection went, only shows and prints it. Needs the test server
// (CORVANE_TEST_POSTGRESQL); skipped without it.
// CTest labels: postgresql
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/report/ReportDevice.h"
#include "tests/delivery/TestFormFixture.h"

#include <QGroupBox>
#include <QSqlRecord>

using namespace FormFixture;

namespace {

const QChar CR(13);

// What the server holds under the lost attempt's number once the session is gone.
enum class ServerHolds { Nothing, ThisTest, AnotherTest };

}  // namespace

Q_DECLARE_METATYPE(ServerHolds)

class TestLostConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<MessageLog> log;
    std::unique_ptr<report::RecordingDevice> device;
    double nextBefore = 0;

    double nextUnique() { return nextUniqueNumber(*inst); }
    QString storedAnswers(double number)
    {
        QString results;
        QSqlQuery q = inst->sql("SELECT RESULT FROM Test_Ans WHERE TEST_NO = ? ORDER BY rowid", {number});
        while (q.next()) results += q.value(0).toString();
        return results;
    }
    // The rows of `table` that the program's open transaction has written
    // under the number, read in its own session.
    static QList<QSqlRecord> uncommittedRows(const QString& table, const QString& numberColumn, double number)
    {
        QSqlQuery q =
            dmDriver->CalveringDatabase.exec(QString("SELECT * FROM %1 WHERE %2 = ?").arg(table, numberColumn),
                                             {number});
        QList<QSqlRecord> rows;
        while (q.next()) rows << q.record();
        return rows;
    }
    // Stores the rows as they were written, as a COMMIT whose reply was lost
    // would have stored them.
    void storeAsCommitted(const QString& table, const QList<QSqlRecord>& rows)
    {
        const QString hiddenKey = db::Dialect::server().rowId();
        for (const QSqlRecord& row : rows) {
            QStringList names, marks;
            QVariantList values;
            for (int i = 0; i < row.count(); ++i) {
                if (row.fieldName(i).compare(hiddenKey, Qt::CaseInsensitive) == 0) continue;
                names << row.fieldName(i);
                marks << "?";
                values << row.value(i);
            }
            inst->sql(QString("INSERT INTO %1 (%2) VALUES (%3) ").arg(table, names.join(", "), marks.join(", ")),
                      values);
        }
    }
    // Ends the program's server session from the fixture's connection and
    // waits until it is gone.
    void endProgramSession()
    {
        QSqlQuery pid = dmDriver->CalveringDatabase.exec("SELECT pg_backend_pid()");
        QVERIFY(pid.next());
        QSqlQuery ended = inst->sql("SELECT pg_terminate_backend(?, 10000)", {pid.value(0).toInt()});
        QVERIFY(ended.next() && ended.value(0).toBool());
    }

private slots:
    void initTestCase()
    {
        if (!TestInstallation::serverRun()) QSKIP("needs the test server (CORVANE_TEST_POSTGRESQL)");
        inst = installWithSmallBank();
    }
    void init()
    {
        startWithOnePendingTest(*inst);
        log = std::make_unique<MessageLog>();
        device = std::make_unique<report::RecordingDevice>();
        nextBefore = nextUnique();
    }
    void cleanup()
    {
        SetRecordingHook({});
        flushDeletions();
        QVERIFY(!TestForm::existing());
        device.reset();
        log.reset();
        if (dmDriver && dmDriver->TestFile->isEditing()) dmDriver->TestFile->cancel();
    }
    void cleanupTestCase()
    {
        Clock::useSystemClock();
        ui::RandomSource::useClock();
        inst.reset();
    }

    // The server restarted between two uses: the next read runs at once on a
    // new session set up as at the start; a write is never sent again by
    // itself: it fails once, and the next use connects anew.
    void aSessionEndedWhileIdleIsConnectedAnewForARead()
    {
        db::Database& database = dmDriver->CalveringDatabase;
        db::Table& questions = *dmDriver->QuestionFile;
        questions.open();
        questions.first();  // a statement prepared on the old session
        endProgramSession();
        QSqlQuery setUp =
            database.exec("SELECT to_regclass('pg_temp.temp_q') IS NOT NULL, current_setting('lock_timeout')");
        QVERIFY(setUp.next());
        QVERIFY(setUp.value(0).toBool());  // the workstation's own work table
        QVERIFY(setUp.value(1).toString() != "0");
        questions.last();
        QCOMPARE(questions.fieldByName("QUESTION")->asString(), QString("F question 2"));
        questions.close();

        endProgramSession();
        QString lost;
        try {
            db::inTransaction(database, [&] { database.exec("UPDATE Control SET NXT_UNIQUE = NXT_UNIQUE + 1"); });
        } catch (const db::ConnectionLost& e) {
            lost = e.message();
        }
        QVERIFY2(lost.startsWith("The connection to the " + database.location() + " was lost: "), qPrintable(lost));
        QVERIFY(!database.inTransaction());
        QSqlQuery after = database.exec("SELECT count(*) FROM Control");
        QVERIFY(after.next());
    }

    void finishedTriesAgainOnceTheConnectionIsBack_data()
    {
        QTest::addColumn<ServerHolds>("holds");
        QTest::addColumn<double>("ourNumberAfter");  // added to the number before
        QTest::addColumn<int>("testsStored");
        QTest::newRow("lost before the commit") << ServerHolds::Nothing << 0.0 << 1;
        QTest::newRow("the commit stored it") << ServerHolds::ThisTest << 0.0 << 1;
        QTest::newRow("the number given back went to another workstation") << ServerHolds::AnotherTest << 1.0 << 2;
    }
    void finishedTriesAgainOnceTheConnectionIsBack()
    {
        QFETCH(ServerHolds, holds);
        QFETCH(double, ourNumberAfter);
        QFETCH(int, testsStored);
        const double lostNumber = nextBefore;
        int breaks = 0;
        SetRecordingHook([&](RecordingMoment moment) {
            if (moment != RecordingMoment::BeforeCommit || breaks++ > 0) return;
            const QList<QSqlRecord> tests = uncommittedRows("Tests", "UNIQUE_NO", lostNumber);
            const QList<QSqlRecord> answers = uncommittedRows("Test_Ans", "TEST_NO", lostNumber);
            QCOMPARE(tests.size(), 1);
            QCOMPARE(answers.size(), 5);
            endProgramSession();
            if (holds == ServerHolds::ThisTest) {
                storeAsCommitted("Tests", tests);
                storeAsCommitted("Test_Ans", answers);
            } else if (holds == ServerHolds::AnotherTest) {
                inst->sql(
                    "INSERT INTO Tests (SURNAME, FORENAME, TEST_TYPE, UNIQUE_NO) VALUES ('Jones', 'Mary', "
                    "'K', ?)",
                    {lostNumber});
            }
            if (holds != ServerHolds::Nothing) inst->sql("UPDATE Control SET NXT_UNIQUE = NXT_UNIQUE + 1");
        });

        const bool recorded = takeTest([&](TestForm* form) {
            tick(form, correctAt(form, 1));
            QTest::mouseClick(form->btnNext, Qt::LeftButton);
            tick(form, wrongAt(form, 2));
            finish(form, *log);  // three left unanswered: confirmed
            QCOMPARE(breaks, 1);

            // The message names the server; the answers stay, frozen as marked.
            QCOMPARE(log->lastKind(), ui::Messages::Kind::Error);
            const QString text = log->lastText();
            QVERIFY2(text.startsWith("The connection to the " + dmDriver->CalveringDatabase.location() +
                                     " was lost: ") &&
                         text.endsWith(QString(CR) + CR +
                                       "The answers are kept. Press \"Finished\" to try again once the "
                                       "connection is back; the test is recorded only once."),
                     qPrintable(text));
            QVERIFY(form->isVisible());
            QVERIFY(!form->GroupBox1->isEnabled());
            QVERIFY(!dmDriver->TestFile->isEditing());  // no row half entered on the cursor
            QVERIFY(!dmDriver->TestAnswersFile->active());
            if (holds == ServerHolds::Nothing) {
                QCOMPARE(count(*inst, "Tests"), 0);
                QCOMPARE(count(*inst, "Test_Ans"), 0);
                QCOMPARE(nextUnique(), nextBefore);
            }
            QCOMPARE(device->printed.size(), 0);

            log->clear();
            QTest::mouseClick(form->btnFinished, Qt::LeftButton);
        });

        QVERIFY(recorded);
        QCOMPARE(breaks, holds == ServerHolds::ThisTest ? 1 : 2);  // a stored test is not written again
        QCOMPARE(count(*inst, "Tests"), testsStored);
        QSqlQuery ours = inst->sql("SELECT UNIQUE_NO FROM Tests WHERE SURNAME = 'Smith'");
        QVERIFY(ours.next());
        QCOMPARE(ours.value(0).toDouble(), nextBefore + ourNumberAfter);
        QVERIFY(!ours.next());
        QCOMPARE(storedAnswers(nextBefore + ourNumberAfter), QString("CWWWW"));
        QCOMPARE(nextUnique(), nextBefore + ourNumberAfter + 1);
        // The score and the document of this test, once.
        QCOMPARE(log->entries.size(), 1);
        QVERIFY(log->lastText().startsWith("You have scored:"));
        QCOMPARE(device->printed.size(), 1);
        QCOMPARE(dmDriver->TestFile->fieldByName("UNIQUE_NO")->asFloat(), nextBefore + ourNumberAfter);
    }
};

CORVANE_TEST_MAIN(TestLostConnection)
#include "tst_lost_connection.moc"
