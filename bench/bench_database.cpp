// The database layer beside plain SQL on the same SQLite file: a synthetic
// installation of many tests (first argument, default 100,000), twenty
// answer rows for each and 5,000 questions.
#include "BenchSupport.h"
#include "data/Categories.h"
#include "data/DataModule.h"
#include "install/Installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

const QStringList Surnames = {"Abbott", "Baker", "Carter", "Dawson", "Ellis", "Fisher",  "Graham", "Hughes",
                              "Irving", "Jones", "Kelly",  "Lewis",  "Mason", "Norris",  "Owens",  "Parker",
                              "Quinn",  "Reid",  "Smith",  "Turner", "Upton", "Vaughan", "Walsh",  "Young"};

// `tests` tests (five per applicant), twenty answer rows for each, and a bank
// of 5,000 questions, written by SQLite itself in large transactions.
void fill(QSqlDatabase& c, qint64 tests)
{
    Bench::wordTable(c, "Surnames", Surnames);
    Bench::wordTable(c, "Days", Bench::days(QDate(2015, 1, 1), 3650));
    Bench::fillByCounter(
        c, "Tests",
        "INSERT INTO Tests (SURNAME, FORENAME, NI_NO, DVLA_NO, TEST_TYPE, TEST_DATE, UNIQUE_NO, RESULT, NEW_COURSE)",
        "s.word || (i % 997), 'F' || (i % 50), 'AB123456C', " + Bench::zeroPadded("DVLA", "i / 5", 8) +
            ", CASE WHEN i % 3 = 0 THEN 'S' ELSE 'K' END, d.word, i, CASE WHEN i % 4 = 0 THEN 'Fail' ELSE 'Pass' END, "
            "'N'",
        "JOIN Surnames s ON s.id = i % 24 JOIN Days d ON d.id = i % 3650", tests);
    Bench::fillByCounter(c, "Test_Ans", "INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT)",
                         "i / 20, 'Question number ' || (i % 5000) || ' of the bank', 'An answer', "
                         "CASE WHEN i % 3 <> 0 THEN 'C' ELSE 'W' END",
                         "", tests * 20);
    Bench::fillQuestionBank(c, 5000);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Bench::Backend backend(argc, argv);
    QGuiApplication app(argc, argv);
    const int tests = Bench::sizeArgument(argc, argv);
    QTemporaryDir dir;
    backend.install(dir.path());
    Bench::heading(backend,
                   QString("Building %1 tests, %2 answer rows, 5,000 questions...").arg(tests).arg(qint64(tests) * 20));
    backend.fill([&](QSqlDatabase& c) { fill(c, tests); });

    QSqlDatabase plain = backend.openPlain("plain");
    const QString rowId = backend.rowId();
    const QString names = QString("%1, %2, %3").arg(backend.noCase("SURNAME"), backend.noCase("FORENAME"), rowId);

    const long rssBefore = Bench::residentKilobytes();
    DataModule dm;
    backend.locate(dm.CalveringDatabase);

    // 1. Open TestFile in "Names" order and read the first 50 rows.
    const double open = Bench::bestOf(5, [&] {
        dm.TestFile->close();
        dm.TestFile->setIndexName("Names");
        dm.TestFile->open();
        for (int i = 0; i < 50 && !dm.TestFile->eof(); ++i) {
            dm.TestFile->fieldByName("SURNAME")->asString();
            dm.TestFile->next();
        }
    });
    const double openFloor = Bench::bestOf(5, [&] {
        QSqlQuery q(plain);
        q.setForwardOnly(true);
        q.exec(QString("SELECT %1, * FROM Tests ORDER BY %2 LIMIT 50").arg(rowId, names));
        while (q.next()) q.value(1).toString();
    });
    Bench::report("open TestFile (Names) and read 50 rows", open, openFloor, 2.0);
    std::printf("resident memory growth with TestFile open: %ld kB (goal < 51200 kB)\n",
                Bench::residentKilobytes() - rssBefore);

    // 2. 1,000 keyed positionings by surname prefix.
    QStringList prefixes;
    for (int i = 0; i < 1000; ++i) prefixes << Surnames[i % Surnames.size()].left(1 + i % 4) + QString::number(i % 10);
    const double seek = Bench::bestOf(3, [&] {
        for (const QString& p : prefixes) dm.TestFile->findNearest(p);
    });
    const double seekFloor = Bench::bestOf(3, [&] {
        QSqlQuery q(plain);
        q.prepare(QString("SELECT %1, * FROM Tests WHERE %2 >= %3 ORDER BY %4 LIMIT 1")
                      .arg(rowId, backend.noCase("SURNAME"), backend.noCaseValue(), names));
        for (const QString& p : prefixes) {
            q.addBindValue(p);
            q.exec();
            q.next();
        }
    });
    Bench::report("1,000 keyed positionings by surname prefix", seek, seekFloor, 2.0);

    // 3. The history walk of one applicant through "DVLA_No".
    const QString dvla = QString("DVLA%1").arg(tests / 10, 8, 10, QChar('0'));  // an applicant in the middle
    const double walk = Bench::bestOf(20, [&] {
        db::Table* t = dm.CheckTestFile;
        t->open();
        t->findNearest(dvla);
        while (!t->eof() && t->fieldByName("DVLA_NO")->asString() == dvla) {
            t->fieldByName("RESULT")->asString();
            t->next();
        }
        t->close();
    });
    const double walkFloor = Bench::bestOf(20, [&] {
        QSqlQuery q(plain);
        q.prepare(QString("SELECT %1, * FROM Tests WHERE DVLA_NO = ? ORDER BY DVLA_NO, TEST_DATE, %1").arg(rowId));
        q.addBindValue(dvla);
        q.exec();
        while (q.next()) q.value("RESULT").toString();
    });
    Bench::report("history walk of one applicant (DVLA_No)", walk, walkFloor, 2.0);

    // 4. Counting the bank by category, reading every question.
    const double count = Bench::bestOf(5, [&] {
        int counters[17] = {};
        db::Table* q = dm.QuestionFile;
        q->open();
        for (q->first(); !q->eof(); q->next())
            ++counters[Categories::position(q->fieldByName("Q_CATEGORY")->asString().front())];
        q->close();
    });
    const double countFloor = Bench::bestOf(5, [&] {
        int counters[17] = {};
        QSqlQuery q(plain);
        q.setForwardOnly(true);
        q.exec(QString("SELECT %1, * FROM Questions ORDER BY QUESTION_I, %1").arg(rowId));
        while (q.next()) ++counters[Categories::position(q.value("Q_CATEGORY").toString().front())];
    });
    Bench::report("count the bank by category (5,000 questions)", count, countFloor, 2.0);

    // 5. 1,000 single-row edits, each posted as its own transaction, beside
    // plain UPDATEs. Each side edits a row it has just read and nothing has
    // written since: the cursor the first 1,000 tests in "Names" order, the
    // floor the last 1,000 (each half of a smaller installation, so that
    // neither writes what the other reads). Reading a row is not part of an
    // edit and is not counted. The floor runs on the system's own connection:
    // on the server, one UPDATE measured up to half again as long on one
    // connection as on another, by which core each connection's server
    // process ran on. Each commit waits for the disk, whose speed varies with
    // what the rest of the machine writes, so every edit is followed at once
    // by its plain UPDATE: both meet the same disk.
    QList<qint64> floorRows;
    {
        QSqlQuery last(plain);
        last.exec(QString("SELECT %1 FROM Tests ORDER BY %2 DESC, %3 DESC, %1 DESC LIMIT %4")
                      .arg(rowId, backend.noCase("SURNAME"), backend.noCase("FORENAME"))
                      .arg(std::min(1000, tests / 2)));
        while (last.next()) floorRows << last.value(0).toLongLong();
    }
    const QSqlDatabase systemConnection = dm.CalveringDatabase.connection();
    QSqlQuery readRow(systemConnection), update(systemConnection);
    readRow.prepare(QString("SELECT %1, * FROM Tests WHERE %1 = ?").arg(rowId));
    update.prepare(QString("UPDATE Tests SET NI_NO = ? WHERE %1 = ?").arg(rowId));
    double edits = 1e300, editsFloor = 1e300;
    for (int turn = 1; turn <= 3; ++turn) {
        db::Table* t = dm.TestFile;
        t->setIndexName("Names");
        t->open();
        QElapsedTimer clock;
        qint64 throughCursor = 0, plainSql = 0;
        for (int i = 0; i < floorRows.size() && !t->eof(); ++i) {
            clock.start();
            t->edit();
            t->fieldByName("NI_NO")->setAsString(QString("E%1").arg(turn));
            t->post();
            throughCursor += clock.nsecsElapsed();
            readRow.addBindValue(floorRows.at(i));
            readRow.exec();
            while (readRow.next()) {
            }
            clock.start();
            update.addBindValue(QString("P%1").arg(turn));
            update.addBindValue(floorRows.at(i));
            if (!update.exec())
                std::fprintf(stderr, "plain UPDATE failed: %s\n", qPrintable(update.lastError().text()));
            plainSql += clock.nsecsElapsed();
            t->next();
        }
        t->close();
        edits = std::min(edits, throughCursor / 1e6);
        editsFloor = std::min(editsFloor, plainSql / 1e6);
    }
    Bench::report("1,000 single-row edits, each its own transaction", edits, editsFloor, 2.0);
    return 0;
}
