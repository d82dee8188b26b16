// Several workstations recording tests at once on one PostgreSQL server:
// four processes record 200 tests each; every unique number is handed out
// once, and every test is stored with all its answer rows. Needs the test
// server (CORVANE_TEST_POSTGRESQL); skipped without it.
// CTest labels: postgresql
#include "delivery/TestStore.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

namespace {

// Four processes each record 200 tests of 5 answer rows, so the checks below expect 800 tests and
// 4000 answer rows in all.
const int Workstations = 4;
const int TestsEach = 200;
const int AnswersEach = 5;
// main checks whether this variable is set to decide between running as one workstation and
// running the test itself; the parent sets it, together with ServerVariable, in each child's
// environment.
const char* const StationVariable = "CORVANE_TEST_WORKSTATION";
const char* const ServerVariable = "CORVANE_TEST_WORKSTATION_SERVER";

// One workstation: registers and records its tests one after another.
int recordAsWorkstation(int station, const QString& server)
{
    // Any std::exception from opening the data module or from RecordTest becomes exit code 1,
    // which the parent's QCOMPARE on exitCode reports; the message goes to stderr, and the parent
    // forwards that to its own log.
    try {
        DataModule data;
        data.CalveringDatabase.setServer(server);
        for (int i = 1; i <= TestsEach; ++i) {
            // The surname carries both the station and the index, e.g. "WS3-17", so it is unique
            // across all four processes; the final query ties answer rows to their test through
            // this prefix.
            const QString surname = QString("WS%1-%2").arg(station).arg(i);
            NewTest test;
            test.surname = surname;
            test.testType = "K";
            test.testDate = QDate(2024, 6, 15);
            Marking::Marks marks;
            marks.RESULT = "Pass";
            // Each question text starts with the test's surname, e.g. "WS3-17 question 2", so an
            // answer row stored under the wrong test number is caught.
            for (int q = 1; q <= AnswersEach; ++q)
                marks.answers << Marking::AnswerRow{QString("%1 question %2").arg(surname).arg(q), "an answer", "C"};
            RecordTest(data, test, marks);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workstation %d: %s\n", station, e.what());
        return 1;
    }
}

int count(TestInstallation& inst, const QString& sql)
{
    QSqlQuery q = inst.sql(sql);
    // Gives -1 when the query returns no row, which never equals an expected count, so the
    // comparison fails instead of passing by accident.
    return q.next() ? q.value(0).toInt() : -1;
}

}  // namespace

class TestWorkstations : public QObject {
    Q_OBJECT
private slots:
    void fourWorkstationsRecordAtOnce()
    {
        if (!TestInstallation::serverRun()) QSKIP("needs the test server (CORVANE_TEST_POSTGRESQL)");
        TestInstallation inst;
        std::vector<std::unique_ptr<QProcess>> stations;
        // If a QVERIFY or QCOMPARE returns early, this kills any child still running and waits for
        // it, so no workstation outlives the test.
        const auto stopLeftOver = qScopeGuard([&] {
            for (auto& p : stations)
                if (p->state() != QProcess::NotRunning) {
                    p->kill();
                    p->waitForFinished();
                }
        });
        for (int s = 1; s <= Workstations; ++s) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(StationVariable, QString::number(s));
            environment.insert(ServerVariable, inst.server());
            p->setProcessEnvironment(environment);
            // The children's stderr, where recordAsWorkstation prints its failure, appears in this
            // test's output.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Starts this same binary without arguments; main sees StationVariable and calls
            // recordAsWorkstation instead of running the test class.
            p->start(QCoreApplication::applicationFilePath(), {});
            // All four are started before any is waited on, so they record at the same time and
            // compete for unique numbers.
            stations.push_back(std::move(p));
        }
        for (auto& p : stations) {
            // Allows each workstation 240 seconds.
            QVERIFY(p->waitForFinished(240000));
            QCOMPARE(p->exitCode(), 0);
        }
        const int all = Workstations * TestsEach;
        QCOMPARE(count(inst, "SELECT count(*) FROM Tests"), all);
        // Given 800 rows, 800 distinct numbers with a minimum of 1 and a maximum of 800 mean 1 to
        // 800 were each handed out once, with no gap and no duplicate.
        QCOMPARE(count(inst, "SELECT count(DISTINCT UNIQUE_NO) FROM Tests"), all);
        QCOMPARE(count(inst, "SELECT min(UNIQUE_NO) FROM Tests"), 1);
        QCOMPARE(count(inst, "SELECT max(UNIQUE_NO) FROM Tests"), all);
        // The next number to hand out must be 801.
        QCOMPARE(count(inst, "SELECT NXT_UNIQUE FROM Control"), all + 1);
        // Every test has all its answer rows, and only its own.
        QCOMPARE(count(inst, "SELECT count(*) FROM Test_Ans"), all * AnswersEach);
        // Counts tests whose matching answer rows are not exactly 5. The pattern "WS1-1 question
        // %" does not match "WS1-10 question 1", because a space must follow the surname.
        QCOMPARE(count(inst,
                       QString("SELECT count(*) FROM Tests t WHERE (SELECT count(*) FROM Test_Ans a "
                               "WHERE a.TEST_NO = t.UNIQUE_NO AND a.QUESTION LIKE t.SURNAME || ' question %') <> %1")
                           .arg(AnswersEach)),
                 0);
    }
};

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    if (qEnvironmentVariableIsSet(StationVariable))
        return recordAsWorkstation(qEnvironmentVariableIntValue(StationVariable), qEnvironmentVariable(ServerVariable));
    TestWorkstations tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_workstations.moc"
