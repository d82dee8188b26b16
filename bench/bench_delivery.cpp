// Delivering a test beside plain SQL doing the same work on the same
// database: building the default 60-question knowledge paper from the bank,
// and marking and recording a taken paper (the number, the test row and its
// 60 answer rows in one transaction).
//
//     bench_delivery [questions] [--postgresql CONNINFO]
//         default 5,000 questions, with 20 tests per question and 20 answer
//         rows per test
#include "BenchSupport.h"
#include "data/Categories.h"
#include "data/DataModule.h"
#include "data/SharedValues.h"
#include "data/TestSettings.h"
#include "delivery/Marking.h"
#include "delivery/TestStore.h"
#include "platform/ui/RandomSource.h"

#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// 20 tests per question and 20 answer rows per test, written by the database
// itself, then the bank; the next number follows the tests.
void fill(QSqlDatabase& c, int questions)
{
    const qint64 tests = qint64(questions) * 20;
    Bench::wordTable(c, "Days", Bench::days(QDate(2015, 1, 1), 3650));
    Bench::fillByCounter(
        c, "Tests",
        "INSERT INTO Tests (SURNAME, FORENAME, NI_NO, DVLA_NO, TEST_TYPE, TEST_DATE, UNIQUE_NO, RESULT, NEW_COURSE)",
        "'SURNAME' || (i % 997), 'FORENAME', 'AB123456C', " + Bench::zeroPadded("DVLA", "i / 5", 8) +
            ", CASE WHEN i % 3 = 0 THEN 'S' ELSE 'K' END, d.word, i, CASE WHEN i % 4 = 0 THEN 'Fail' ELSE 'Pass' END, "
            "'N'",
        "JOIN Days d ON d.id = i % 3650", tests);
    Bench::fillByCounter(c, "Test_Ans", "INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT)",
                         QString("i / 20, 'Question number ' || (i % %1) || ' of the bank', 'An answer', "
                                 "CASE WHEN i % 3 <> 0 THEN 'C' ELSE 'W' END")
                             .arg(questions),
                         "", tests * 20);
    Bench::fillQuestionBank(c, questions);
    QSqlQuery q(c);
    q.prepare("UPDATE Control SET NXT_UNIQUE = ?");
    q.addBindValue(double(tests));
    if (!q.exec()) std::fprintf(stderr, "fill: the next number: %s\n", qPrintable(q.lastError().text()));
}

void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql)) std::fprintf(stderr, "floor: %s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
}

// The draw's reads in plain SQL: every row's category in index order, then the
// texts of `drawn` rows picked at random, in one transaction.
void plainDraw(QSqlDatabase& c, const Bench::Backend& backend, int drawn)
{
    const QString rowId = backend.rowId();
    QSqlQuery q(c);
    run(q, backend.beginWrite());
    QList<qint64> rows;
    QSqlQuery scan(c);
    scan.setForwardOnly(true);
    run(scan, QString("SELECT %1, Q_CATEGORY FROM Questions ORDER BY QUESTION_I, %1").arg(rowId));
    int counts[17] = {};
    while (scan.next()) {
        rows << scan.value(0).toLongLong();
        ++counts[Categories::position(scan.value(1).toString().front())];
    }
    QSqlQuery read(c);
    read.setForwardOnly(true);
    read.prepare(
        QString("SELECT QUESTION, FILE_NAME, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3 FROM Questions WHERE %1 = ?")
            .arg(rowId));
    for (int i = 0; i < drawn; ++i) {
        read.addBindValue(rows.at(ui::RandomSource::between(0, int(rows.size()) - 1)));
        read.exec();
        read.next();
        read.finish();
    }
    run(q, "COMMIT");
}

// The recording in plain SQL: the number taken in one statement, the test row
// with its marks, one answer row per question, in one transaction.
void plainRecord(QSqlDatabase& c, const Bench::Backend& backend, const Marking::Marks& marks)
{
    QSqlQuery q(c);
    run(q, backend.beginWrite());
    run(q, "UPDATE Control SET NXT_UNIQUE = NXT_UNIQUE + 1 RETURNING NXT_UNIQUE");
    q.next();
    const double number = q.value(0).toDouble() - 1;
    q.finish();
    QStringList columns{"SURNAME",   "FORENAME",  "NI_NO",      "DOB",      "DVLA_NO",
                        "TEST_TYPE", "TEST_DATE", "NEW_COURSE", "UNIQUE_NO"};
    QVariantList values{"SMITH", "JOHN", "AB123456C", "1980-01-01", "SMITH701234AB9CD", "K", "2024-06-15", "N", number};
    for (const Marking::FieldValue& f : marks.testRowFields()) {
        columns << f.field;
        values << f.value;
    }
    q.prepare(QString("INSERT INTO Tests (%1) VALUES (%2)")
                  .arg(columns.join(", "), QStringList(columns.size(), "?").join(", ")));
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) std::fprintf(stderr, "floor: the test row: %s\n", qPrintable(q.lastError().text()));
    QSqlQuery answer(c);
    answer.prepare("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, ?, ?, ?)");
    for (const Marking::AnswerRow& row : marks.answers) {
        answer.addBindValue(number);
        answer.addBindValue(row.QUESTION);
        answer.addBindValue(row.ANSWER.isNull() ? QString("") : row.ANSWER);  // the column takes no NULL
        answer.addBindValue(row.RESULT);
        if (!answer.exec()) std::fprintf(stderr, "floor: an answer row: %s\n", qPrintable(answer.lastError().text()));
    }
    run(q, "COMMIT");
}

// The new test as the registration hands it on.
NewTest newTest()
{
    NewTest t;
    t.surname = "SMITH";
    t.forename = "JOHN";
    t.niNo = "AB123456C";
    t.dob = QDate(1980, 1, 1);
    t.dvlaNo = "SMITH701234AB9CD";
    t.testType = "K";
    t.testDate = QDate(2024, 6, 15);
    t.newCourse = "N";
    return t;
}

// Best of `repeats`, timing only `work`, with `prepare` before each run.
// The best of each of two works, run in turns so that both meet the same
// conditions: a server busy with its own work after the fill (writing out
// what was loaded) slows whichever runs meanwhile. `prepare` runs before
// each turn of `work` and is not timed.
std::pair<double, double> bestInTurns(int repeats, const std::function<void()>& prepare,
                                      const std::function<void()>& work, const std::function<void()>& floor)
{
    double best = 1e300, bestFloor = 1e300;
    for (int i = 0; i < repeats; ++i) {
        prepare();
        best = std::min(best, Bench::bestOf(1, work));
        bestFloor = std::min(bestFloor, Bench::bestOf(1, floor));
    }
    return {best, bestFloor};
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Bench::Backend backend(argc, argv);
    QGuiApplication app(argc, argv);
    const int questions = std::max(160, Bench::sizeArgument(argc, argv, 5000));
    QTemporaryDir dir;
    backend.install(dir.path());
    Bench::heading(backend, QString("Building %1 questions, %2 tests and %3 answer rows...")
                                .arg(questions)
                                .arg(qint64(questions) * 20)
                                .arg(qint64(questions) * 400));
    backend.fill([&](QSqlDatabase& c) { fill(c, questions); });
    QSqlDatabase plain = backend.openPlain("plain");
    ui::RandomSource::setFixedSeed(1);

    DataModule dm;
    backend.locate(dm.CalveringDatabase);
    const SlotFlags passedInCourse;  // every category taken
    const NewTest test = newTest();
    const TestSettings settings = TestSettings::read(*dm.KnowledgeConfigFile, "K");
    const PaperPlan plan = settings.plan("K", passedInCourse);
    QuestionDraw::DrawnPaper drawn = DrawPaperFromBank(dm, plan);
    if (!drawn.go()) {
        std::printf("the paper cannot be drawn: %s\n", qPrintable(drawn.refusal));
        return 1;
    }
    const int total = drawn.paper.PaperTotal();
    std::printf("default knowledge paper: %d questions in %d minutes\n", total, plan.startingMinutes);

    const double draw = Bench::bestOf(30, [&] {
        const QuestionDraw::DrawnPaper p =
            DrawPaperFromBank(dm, TestSettings::read(*dm.KnowledgeConfigFile, "K").plan("K", passedInCourse));
        if (p.paper.PaperTotal() != total) std::printf("a paper of the wrong size\n");
    });
    const double drawFloor = Bench::bestOf(30, [&] { plainDraw(plain, backend, total); });
    Bench::report(QString("building the paper (%1 questions from %2)").arg(total).arg(questions), draw, drawFloor, 2.0);
    std::printf("%-58s %10.3f ms  goal < 50 ms  %s\n", "  building the paper, absolute", draw,
                draw < 50 ? "ok" : "OVER");

    // A paper with every other answer right.
    for (int i = 1; i <= total; ++i)
        drawn.paper.question(i).ChosenAnswer = i % 2 ? drawn.paper.question(i).CorrectAnswer : 0;
    const Marking::Marks marks = Marking::mark(drawn.paper, passedInCourse);
    const auto [record, recordFloor] = bestInTurns(
        20, [] {}, [&] { RecordTest(dm, test, Marking::mark(drawn.paper, passedInCourse)); },
        [&] { plainRecord(plain, backend, marks); });
    Bench::report(QString("marking and recording (test row and %1 answer rows)").arg(total), record, recordFloor, 2.0);

    QSqlQuery check(plain);
    check.exec("SELECT COUNT(*) FROM Test_Ans WHERE TEST_NO >= " + QString::number(questions * 20));
    check.next();
    std::printf("answer rows recorded by the benchmark: %d (expected %d)\n", check.value(0).toInt(), 40 * total);
    return 0;
}
