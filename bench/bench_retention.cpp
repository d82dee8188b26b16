// The retention of personal data over many tests (first argument, default
// 100,000; twenty answers each, test dates over five years in the order the
// tests were recorded, so that one year is a fifth of them; a document
// archived for one test in a hundred):
//   - the removal of the oldest year's tests, in batches, beside the plain
//     SQL DELETEs of the same rows on a copy of the same database, while a
//     desk records a test and its answers five times a second: its slowest
//     recording must stay under a second;
//   - one applicant's data written to a folder (PDF, CSV, documents), beside
//     the plain SQL that reads the same rows: under a second.
#include "BenchSupport.h"
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "privacy/ApplicantExport.h"
#include "privacy/RetentionRemoval.h"
#include "reports/DocumentArchive.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr int AnswersPerTest = 20;
constexpr int Years = 5;
const QDate FirstDay(2019, 1, 1);
// Six years back from this day is 01/01/2020: the tests of 2019 go.
const QDate Today(2026, 1, 1);

// Tests are recorded day by day: the numbers rise with the dates.
QDate testDate(qint64 i, qint64 tests) { return FirstDay.addDays(i * Years * 365 / tests); }
QString dvlaOf(qint64 applicant) { return QString("DVLA%1").arg(applicant, 8, 10, QChar('0')); }

// Three tests for each applicant, on consecutive days.
void fill(QSqlDatabase& c, int tests)
{
    Bench::wordTable(c, "Days", Bench::days(FirstDay, Years * 365));
    Bench::fillByCounter(c, "Tests",
                         "INSERT INTO Tests (UNIQUE_NO, SURNAME, FORENAME, DVLA_NO, DOB, NI_NO, TEST_TYPE, TEST_DATE, "
                         "RESULT, SCORE_1, PASS_1, RES_1)",
                         "i, 'SURNAME' || ((i / 3) % 991), 'F' || ((i / 3) % 50), " +
                             Bench::zeroPadded("DVLA", "i / 3", 8) +
                             ", '1980-01-01', 'AB123456C', 'K', d.word, 'Pass', 9, 8, 'Pass'",
                         QString("JOIN Days d ON d.id = i * %1 / %2").arg(Years * 365).arg(tests), tests);
    Bench::fillByCounter(c, "Test_Ans", "INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT)",
                         QString("i / %1, 'Question number ' || (i % 5000) || ' of the bank, with a realistic "
                                 "length', 'The answer given', 'C'")
                             .arg(AnswersPerTest),
                         "", qint64(tests) * AnswersPerTest);
}

// A document, with its record, for every hundredth test.
void archive(const QString& dataFolder, int tests)
{
    const QByteArray pdf(4 * 1024, 'p');
    for (qint64 i = 0; i < tests; i += 100) {
        const QDate date = testDate(i, tests);
        const QString year = DocumentArchive::folder(dataFolder) + "/" + QString::number(date.year());
        QDir().mkpath(year);
        const QString path = QString("%1/%2_%3_%4_knowledge-pass-certificate.pdf")
                                 .arg(year, date.toString(Qt::ISODate))
                                 .arg(i, 7, 10, QChar('0'))
                                 .arg(dvlaOf(i / 3));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
        QFile record(path + DocumentArchive::RecordSuffix);
        record.open(QIODevice::WriteOnly);
        record.write(QString("test=%1\ndvla=%2\nsurname=SURNAME%3\nforename=F%4\ntest_date=%5\n")
                         .arg(i)
                         .arg(dvlaOf(i / 3))
                         .arg((i / 3) % 991)
                         .arg((i / 3) % 50)
                         .arg(date.toString(Qt::ISODate))
                         .toUtf8());
    }
}

void exec(QSqlQuery& q, const QString& sql, const QVariantList& binds = {})
{
    // The server prepares only reads and row changes: BEGIN goes as it stands.
    bool ok = binds.isEmpty() ? q.exec(sql) : q.prepare(sql);
    for (const QVariant& b : binds) q.addBindValue(b);
    if (!binds.isEmpty()) ok = ok && q.exec();
    if (!ok) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// One recording as a desk makes it (a test and its answers in one
// transaction), in milliseconds.
double recordOne(QSqlDatabase& c, const QString& begin, qint64 number)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(c);
    exec(q, begin);
    exec(q,
         "INSERT INTO Tests (UNIQUE_NO, SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT) VALUES (?, "
         "'DESK', 'J', 'DESK1', 'K', '2025-12-31', 'Pass')",
         {number});
    for (int a = 0; a < AnswersPerTest; ++a)
        exec(q, "INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, 'Q', 'A', 'C')", {number});
    exec(q, "COMMIT");
    return t.nsecsElapsed() / 1e6;
}

// A desk recording a test every 200 ms until told to stop; the time of each.
class Desk {
public:
    Desk(Bench::Backend& backend, qint64 firstNumber) : m_backend(backend), m_number(firstNumber) {}
    void start()
    {
        m_thread = std::thread([this] {
            {
                QSqlDatabase c = m_backend.openPlain("desk");
                if (!m_backend.onServer()) QSqlQuery(c).exec("PRAGMA busy_timeout = 10000");
                while (!m_stop) {
                    m_times << recordOne(c, m_backend.beginWrite(), m_number++);
                    QThread::msleep(200);
                }
            }
            QSqlDatabase::removeDatabase("desk");
        });
    }
    QList<double> stop()
    {
        m_stop = true;
        m_thread.join();
        return m_times;
    }

private:
    Bench::Backend& m_backend;
    qint64 m_number;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
    QList<double> m_times;
};

// The plain DELETEs of what is older than the cut-off, in one transaction.
double plainDeletes(QSqlDatabase& c, const QString& begin, const QString& cutOff)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(c);
    exec(q, begin);
    exec(q,
         "DELETE FROM Test_Ans WHERE TEST_NO IN (SELECT UNIQUE_NO FROM Tests WHERE TEST_DATE <> '' AND TEST_DATE < ?)",
         {cutOff});
    exec(q, "DELETE FROM Tests WHERE TEST_DATE <> '' AND TEST_DATE < ?", {cutOff});
    exec(q, "COMMIT");
    return t.nsecsElapsed() / 1e6;
}

// The plain reads of one applicant's rows.
void plainApplicantReads(QSqlDatabase& c, const QString& dvla)
{
    QSqlQuery q(c);
    exec(q, "SELECT * FROM Tests WHERE DVLA_NO = ?", {dvla});
    QVariantList numbers;
    while (q.next()) numbers << q.value("UNIQUE_NO");
    exec(q, QString("SELECT * FROM Test_Ans WHERE TEST_NO IN (%1)").arg(QStringList(numbers.size(), "?").join(", ")),
         numbers);
    while (q.next()) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The applicant's PDF is drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Bench::Backend backend(argc, argv);
    const int tests = Bench::sizeArgument(argc, argv);
    QTemporaryDir dir;
    backend.install(dir.path());
    backend.fill([&](QSqlDatabase& c) { fill(c, tests); });
    const QString dataFolder = dir.filePath("data");
    archive(dataFolder, tests);
    Bench::heading(backend, QString("retention over %1 tests, %2 answers, %3 archived documents")
                                .arg(tests)
                                .arg(qint64(tests) * AnswersPerTest)
                                .arg((tests + 99) / 100));

    // One applicant's data, read and written whole.
    const qint64 applicant = (tests / 2) / 300 * 100;  // tests 3k to 3k + 2, one with a document
    const QString dvla = dvlaOf(applicant);
    db::Database system("bench-retention", corvaneSchema());
    backend.locate(system);
    ApplicantQuery query;
    query.dvlaNo = dvla;
    int written = 0;
    const double exportMs = Bench::bestOf(3, [&] {
        const ApplicantData data = gatherApplicantData(system, dataFolder, query);
        const ExportedFolder folder =
            exportApplicantData(data, dir.path(), "Calvering District Council", QDateTime(Today, QTime(9, ++written)));
        if (folder.tests != 3 || folder.documents != 1) qFatal("the applicant's data is not whole");
    });
    double readsMs = 0;
    {
        QSqlDatabase plain = backend.openPlain("reads");
        readsMs = Bench::bestOf(3, [&] { plainApplicantReads(plain, dvla); });
    }
    QSqlDatabase::removeDatabase("reads");
    std::printf(
        "one applicant's data to a folder: %.1f ms (plain SQL reads of the same rows: %.1f ms), goal < 1000 ms"
        "  %s\n",
        exportMs, readsMs, exportMs < 1000 ? "ok" : "OVER");
    system.disconnect();

    // The floor: the same rows deleted by plain SQL on a copy.
    const QString cutOff = retentionCutOff(Today, 6).toString(Qt::ISODate);
    double floorMs = 0;
    qint64 floorTests = 0;
    {
        QSqlDatabase copy = backend.openPlainCopy("floor");
        if (!backend.onServer()) QSqlQuery(copy).exec("PRAGMA synchronous = FULL");
        QSqlQuery count(copy);
        exec(count, "SELECT count(*) FROM Tests WHERE TEST_DATE <> '' AND TEST_DATE < ?", {cutOff});
        count.next();
        floorTests = count.value(0).toLongLong();
        count.finish();
        floorMs = plainDeletes(copy, backend.beginWrite(), cutOff);
    }
    QSqlDatabase::removeDatabase("floor");

    // The system, while a desk records tests.
    Desk desk(backend, qint64(tests) + 1);
    QList<double> alone;
    {
        QSqlDatabase c = backend.openPlain("alone");
        for (int i = 0; i < 20; ++i) alone << recordOne(c, backend.beginWrite(), qint64(tests) * 2 + i);
    }
    QSqlDatabase::removeDatabase("alone");
    const RetentionPlan plan = planRetention(system, 6, Today);
    if (plan.tests != floorTests) qFatal("the plan counts %lld tests, the floor %lld", plan.tests, floorTests);
    desk.start();
    RemovalRun run;
    run.dataFolder = dataFolder;
    run.now = QDateTime(Today, QTime(10, 0));
    QElapsedTimer removing;
    removing.start();
    const RemovalOutcome outcome = removeOldTests(system, plan, run);
    const double systemMs = removing.nsecsElapsed() / 1e6;
    const QList<double> during = desk.stop();
    if (!outcome.failure.isEmpty()) qFatal("the removal failed: %s", qPrintable(outcome.failure));
    if (outcome.rows.tests != floorTests) qFatal("removed %lld tests of %lld", outcome.rows.tests, floorTests);

    Bench::report(QString("remove one year: %1 tests, %2 answers, %3 documents")
                      .arg(outcome.rows.tests)
                      .arg(outcome.rows.answers)
                      .arg(outcome.documents),
                  systemMs, floorMs, 2.0);
    const double slowest = during.isEmpty() ? 0 : *std::max_element(during.begin(), during.end());
    std::printf(
        "a desk records a test and %d answers meanwhile: %lld recordings, median %.1f ms, slowest %.1f ms "
        "(alone: median %.1f ms), goal < 1000 ms  %s\n",
        AnswersPerTest, qint64(during.size()), Bench::median(during), slowest, Bench::median(alone),
        slowest < 1000 ? "ok" : "OVER");
    return 0;
}
