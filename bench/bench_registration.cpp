// The registration checks of one press of "Start Test" beside plain SQL doing
// the same reads: an applicant with 20 earlier tests among many tests (first
// argument, default 100,000), and a bank of 5,000 questions.
#include "BenchSupport.h"
#include "data/Categories.h"
#include "data/DataModule.h"
#include "install/Installer.h"
#include "registration/Eligibility.h"

#include <QDir>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

const QDate Today(2024, 6, 15);

QString applicantNumber(qint64 i) { return QString("APPL%1XY").arg(i, 10, 10, QChar('0')); }

// Applicants with 20 tests each (`tests` in all), written by SQLite itself.
// Every applicant's history: a suitability failure and pass, then knowledge
// tests in courses of four, failures with a category or two failed, the last
// one long enough ago to be allowed. Then a bank of 5,000 questions.
void fill(QSqlDatabase& c, qint64 tests)
{
    QStringList columns{"SURNAME",   "FORENAME",  "NI_NO",     "DOB",    "DVLA_NO",
                        "TEST_TYPE", "TEST_DATE", "UNIQUE_NO", "RESULT", "NEW_COURSE"};
    // k is the test's place in its applicant's history.
    const QString k = "(i % 20)";
    const QString failed = QString("(CASE WHEN %1 < 2 THEN %1 = 0 ELSE %1 % 4 <> 3 END)").arg(k);
    QStringList values{"'SURNAME' || ((i / 20) % 997)",
                       "'FORENAME'",
                       "'AB123456C'",
                       "'1980-01-01'",
                       Bench::zeroPadded("APPL", "i / 20", 10) + " || 'XY'",
                       QString("CASE WHEN %1 < 2 THEN 'S' ELSE 'K' END").arg(k),
                       "d.word",
                       "i",
                       QString("CASE WHEN %1 THEN 'Fail' ELSE 'Pass' END").arg(failed),
                       QString("CASE WHEN %1 >= 2 AND %1 % 4 = 2 THEN 'Y' ELSE 'N' END").arg(k)};
    for (int n = 1; n <= 12; ++n) {
        columns << QString("RES_%1").arg(n);
        values << QString(
                      "CASE WHEN %1 < 2 AND %2 > 4 THEN '' WHEN %3 AND %2 = 1 + %1 % 12 THEN 'Fail' ELSE 'Pass' END")
                      .arg(k)
                      .arg(n)
                      .arg(failed);
    }
    // Test k of a history was taken 60 * (20 - k) days before today.
    QStringList dates;
    for (int n = 0; n < 20; ++n) dates << Today.addDays(-60 * (20 - n)).toString(Qt::ISODate);
    Bench::wordTable(c, "Dates", dates);
    Bench::fillByCounter(c, "Tests", QString("INSERT INTO Tests (%1)").arg(columns.join(", ")), values.join(", "),
                         "JOIN Dates d ON d.id = " + k, tests);
    Bench::fillQuestionBank(c, 5000);
}

// The same reads in plain SQL: the applicant's rows in key order, the
// configured numbers, the bank counted by SQLite itself (or every question's
// category read, as the checks once did).
void plainReads(QSqlDatabase& c, const QString& rowId, const QString& applicant, bool countInSql)
{
    QSqlQuery history(c);
    history.setForwardOnly(true);
    history.prepare(QString("SELECT %1, * FROM Tests WHERE DVLA_NO = ? ORDER BY DVLA_NO, TEST_DATE, %1").arg(rowId));
    history.addBindValue(applicant);
    history.exec();
    int failures = 0;
    while (history.next() && history.value("DVLA_NO").toString() == applicant)
        if (history.value("RESULT").toString() == "Fail") ++failures;
    QSqlQuery config(c);
    config.setForwardOnly(true);
    config.exec("SELECT * FROM K_Config");
    int configured = 0;
    if (config.next())
        for (int n = 1; n <= 12; ++n) configured += config.value(QString("K_%1_QS").arg(n)).toInt();
    QSqlQuery bank(c);
    bank.setForwardOnly(true);
    int counters[17] = {};
    if (countInSql) {
        bank.exec("SELECT Q_CATEGORY, COUNT(*) FROM Questions GROUP BY Q_CATEGORY");
        while (bank.next()) counters[Categories::position(bank.value(0).toString().front())] += bank.value(1).toInt();
    } else {
        bank.exec(QString("SELECT %1, * FROM Questions ORDER BY QUESTION_I, %1").arg(rowId));
        while (bank.next()) ++counters[Categories::position(bank.value("Q_CATEGORY").toString().front())];
    }
    if (failures == 0 || configured == 0 || counters[16] == 0) std::printf("plain reads found nothing\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Bench::Backend backend(argc, argv);
    QGuiApplication app(argc, argv);
    const int tests = Bench::sizeArgument(argc, argv);
    // One of the applicants in the middle of the key order.
    const QString applicant = applicantNumber(tests / 40);
    QTemporaryDir dir;
    backend.install(dir.path());
    Bench::heading(
        backend,
        QString("Building %1 tests (%2 applicants with 20 each) and 5,000 questions...").arg(tests).arg(tests / 20));
    backend.fill([&](QSqlDatabase& c) { fill(c, tests); });

    QSqlDatabase plain = backend.openPlain("plain");
    const QString rowId = backend.rowId();

    DataModule dm;
    backend.locate(dm.CalveringDatabase);
    const Eligibility::NewTest test{"SURNAME", "FORENAME", "01/01/1980", "AB123456C", applicant, "K", "N", Today};
    const Eligibility::Overrides overrides{[] { return true; }, [] { return true; }};
    const Eligibility::Decision decision = Eligibility::check(test, dm, overrides);
    const Eligibility::History history =
        Eligibility::walkHistory(ReadApplicantHistory(*dm.CheckTestFile, applicant), "K");
    std::printf("applicant: %d failures in the course, decision: %s\n", history.count,
                decision.go() ? "go on to the disclaimer" : qPrintable(decision.refusal));

    const double checks = Bench::bestOf(30, [&] { Eligibility::check(test, dm, overrides); });
    const double floor = Bench::bestOf(30, [&] { plainReads(plain, rowId, applicant, true); });
    const double readingEveryQuestion = Bench::bestOf(30, [&] { plainReads(plain, rowId, applicant, false); });
    Bench::report("registration checks (20 earlier tests, 5,000 questions)", checks, floor, 2.0);
    Bench::report("  the same, beside plain SQL reading every question", checks, readingEveryQuestion, 2.0);
    return decision.go() ? 0 : 1;
}
