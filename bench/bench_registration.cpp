// The registration checks of one press of "Start Test" beside plain SQL doing
// the same reads: an applicant with 20 earlier tests among 100,000 tests, and a
// bank of 5,000 questions.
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
const QString Applicant = "APPL0000002500XY";  // one of 5,000 applicants, in the middle of the key order

QString applicantNumber(int i) { return QString("APPL%1XY").arg(i, 10, 10, QChar('0')); }

// 5,000 applicants with 20 tests each. Every applicant's history: a suitability
// failure and pass, then knowledge tests in courses of four, failures with a
// category or two failed, the last one long enough ago to be allowed.
void fill(QSqlDatabase& c)
{
    QSqlQuery q(c);
    q.exec("BEGIN");
    QStringList cols{"SURNAME", "FORENAME", "NI_NO", "DOB", "DVLA_NO", "TEST_TYPE", "TEST_DATE", "UNIQUE_NO", "RESULT",
                     "NEW_COURSE"};
    for (int n = 1; n <= 12; ++n) cols << QString("RES_%1").arg(n);
    q.prepare(QString("INSERT INTO Tests (%1) VALUES (%2)").arg(cols.join(", "), QStringList(cols.size(), "?").join(", ")));
    for (int i = 0; i < 100000; ++i) {
        const int applicant = i / 20, k = i % 20;
        const bool suitability = k < 2;
        const bool failed = suitability ? k == 0 : k % 4 != 3;
        q.addBindValue(QString("SURNAME%1").arg(applicant % 997));
        q.addBindValue("FORENAME");
        q.addBindValue("AB123456C");
        q.addBindValue("1980-01-01");
        q.addBindValue(applicantNumber(applicant));
        q.addBindValue(suitability ? "S" : "K");
        q.addBindValue(Today.addDays(-60 * (20 - k)).toString(Qt::ISODate));
        q.addBindValue(double(i));
        q.addBindValue(failed ? "Fail" : "Pass");
        q.addBindValue(!suitability && k % 4 == 2 ? "Y" : "N");
        for (int n = 1; n <= 12; ++n) q.addBindValue(suitability && n > 4 ? "" : failed && n == 1 + k % 12 ? "Fail" : "Pass");
        q.exec();
    }
    q.prepare("INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, FILE_NAME) "
              "VALUES (?, ?, 'The right answer', 'A wrong answer', 'Another wrong answer', 'A third wrong answer', ?, '')");
    for (int i = 0; i < 5000; ++i) {
        const QString text = QString("Question number %1 of the bank, with a realistic length of text to read").arg(i);
        q.addBindValue(text);
        q.addBindValue(text);
        q.addBindValue(QString(Categories::CanonicalOrder.at(i % 16)));
        q.exec();
    }
    q.exec("COMMIT");
}

// The same reads in plain SQL: the applicant's rows in key order, the
// configured numbers, every question's category (or, as a lower bound, the
// bank counted by SQLite itself).
void plainReads(QSqlDatabase& c, bool countInSql)
{
    QSqlQuery history(c);
    history.setForwardOnly(true);
    history.prepare("SELECT rowid, * FROM Tests WHERE DVLA_NO >= ? ORDER BY DVLA_NO, TEST_DATE, rowid");
    history.addBindValue(Applicant);
    history.exec();
    int failures = 0;
    while (history.next() && history.value("DVLA_NO").toString() == Applicant)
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
        bank.exec("SELECT rowid, * FROM Questions ORDER BY QUESTION_I, rowid");
        while (bank.next()) ++counters[Categories::position(bank.value("Q_CATEGORY").toString().front())];
    }
    if (failures == 0 || configured == 0 || counters[16] == 0) std::printf("plain reads found nothing\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = Bench::installTemporary(dir.path());
    std::printf("Building 100,000 tests (5,000 applicants with 20 each) and 5,000 questions...\n");
    std::fflush(stdout);
    {
        QSqlDatabase c = Bench::openPlain(path, "fill");
        fill(c);
    }
    QSqlDatabase::removeDatabase("fill");

    QSqlDatabase plain = Bench::openPlain(path, "plain");

    DataModule dm;
    dm.CalveringDatabase.setLocation(path);
    const Eligibility::NewTest test{"SURNAME", "FORENAME", "01/01/1980", "AB123456C", Applicant, "K", "N", Today};
    const Eligibility::Overrides overrides{[] { return true; }, [] { return true; }};
    const Eligibility::Decision decision = Eligibility::check(test, dm, overrides);
    const Eligibility::History history = Eligibility::walkHistory(ReadApplicantHistory(*dm.CheckTestFile, Applicant), "K");
    std::printf("applicant: %d failures in the course, decision: %s\n", history.count,
                decision.go() ? "go on to the disclaimer" : qPrintable(decision.refusal));

    const double checks = Bench::bestOf(30, [&] { Eligibility::check(test, dm, overrides); });
    const double floor = Bench::bestOf(30, [&] { plainReads(plain, false); });
    const double countedInSql = Bench::bestOf(30, [&] { plainReads(plain, true); });
    Bench::report("registration checks (20 earlier tests, 5,000 questions)", checks, floor, 2.0);
    Bench::report("  the same, beside the bank counted by GROUP BY", checks, countedInSql, 2.0);
    return decision.go() ? 0 : 1;
}
