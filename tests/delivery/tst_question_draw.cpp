// The paper's plan and the draw, on a bank given as plain values: the
// categories of its rows and a reader that records which rows were read.
// CTest labels: backend
#include "tests/delivery/PaperFixture.h"
#include "tests/support/TestSupport.h"

#include "data/Categories.h"
#include "delivery/QuestionDraw.h"
#include "platform/ui/RandomSource.h"

#include <QSet>
#include <cmath>

using namespace QuestionDraw;

namespace {

// Slot n: n + 1 questions, pass mark n, n minutes (78 in all).
const QString AllSlots = "2/1/1 3/2/2 4/3/3 5/4/4 6/5/5 7/6/6 8/7/7 9/8/8 10/9/9 11/10/10 12/11/11 13/12/12";

// Builds the text a bank row would hold from its number alone, so a check can rebuild the expected
// question, picture and answers of any drawn row; each wrong answer ends in its own digit 1, 2 or
// 3, which wrongOrder reads back.
BankRow rowText(int r)
{
    const QString n = QString::number(r);
    // Every third row is a picture question.
    return {"Question " + n,   r % 3 == 0 ? "C:\\Signs\\sign " + n + ".png" : "",
            "good " + n,       "bad " + n + ".1",
            "bad " + n + ".2", "bad " + n + ".3"};
}

// One character per bank row: its category, "." for an empty one.
struct FakeBank {
    explicit FakeBank(const QString& rows)
    {
        // Rows are 1-based: the character at index 0 is row 1, which is why checks look up
        // categories.at(bankRow - 1).
        for (QChar c : rows) categories << (c == '.' ? QString() : QString(c));
    }
    QStringList categories;
    // Every row number the draw asked for, in call order, so a test can tell which rows were read
    // and in what order.
    QList<int> reads;
    RowReader reader()
    {
        // Captures this, so the FakeBank must outlive every call of the returned reader; draw
        // keeps that by taking the bank by reference.
        return [this](int r) {
            reads << r;
            return rowText(r);
        };
    }
};

DrawnPaper draw(const PaperPlan& plan, FakeBank& bank) { return BuildPaper(plan, bank.categories, bank.reader()); }

// Which of W1..W3 stands at the free positions, lowest first: 0..5.
int wrongOrder(const PaperQuestion& q)
{
    // Joins the last character of the answer at each of the three positions that are not correct,
    // lowest position first. Example: correct at 2, with "bad 7.3", "bad 7.1" and "bad 7.2" at
    // positions 1, 3 and 4, gives "312", index 4; a repeated or missing wrong answer matches no
    // entry and yields -1.
    QString order;
    for (int p = 1; p <= 4; ++p)
        if (p != q.CorrectAnswer) order += q.AnswerText[p].right(1);
    static const QStringList orders{"123", "132", "213", "231", "312", "321"};
    return int(orders.indexOf(order));
}

double chiSquare(const QList<int>& counts)
{
    double total = 0;
    for (int c : counts) total += c;
    // Every bucket is expected to hold the same share of the total. Example: counts {10, 20} give
    // expected 15 and a sum of 25/15 + 25/15 ≈ 3.33.
    const double expected = total / counts.size();
    double sum = 0;
    for (int c : counts) sum += (c - expected) * (c - expected) / expected;
    return sum;
}

// The value that chi-square with df degrees of freedom exceeds with
// probability 0.001 (Wilson-Hilferty).
double criticalValue(int df)
{
    // 3.090232 is the standard normal point exceeded with probability 0.001. Example: df 3 gives a
    // ≈ 0.0741 and a limit of about 16.5.
    const double a = 2.0 / (9.0 * df);
    return df * std::pow(1.0 - a + 3.090232 * std::sqrt(a), 3);
}

void verifyUniform(const QList<int>& counts, const char* what)
{
    const double chi = chiSquare(counts);
    // Degrees of freedom are the bucket count less one, since the total is fixed.
    const double limit = criticalValue(int(counts.size()) - 1);
    QVERIFY2(chi < limit, qPrintable(QString("%1: chi-square %2, limit %3").arg(what).arg(chi).arg(limit)));
}

}  // namespace

class TestQuestionDraw : public QObject {
    Q_OBJECT

private slots:
    // Every test starts from the same seed, so the draws, and with them the uniformity checks,
    // give the same result on each run instead of failing now and then.
    void init() { ui::RandomSource::setFixedSeed(20240615); }

    void plan_data()
    {
        // clang-format off
        QTest::addColumn<QString>("testType");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<QChar>("paperType");
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("passMarks");
        QTest::addColumn<int>("minutes");

        // Figures are questions/pass mark/minutes per slot; an 'x' at position n of passed marks
        // slot n as passed in the course, which zeroes its questions and pass mark and drops its
        // minutes: 78 − 1 − 3 = 74.
        QTest::newRow("knowledge, slots 1 and 3 passed in the course")
            << "K" << AllSlots << "x.x" << QChar('K') << "0 3 0 5 6 7 8 9 10 11 12 13" << "0 2 0 4 5 6 7 8 9 10 11 12" << 74;
        QTest::newRow("a slot with 0 questions keeps its pass mark and adds its minutes")
            << "K" << "2/1/10 0/2/20 4/3/30" << "" << QChar('K') << "2 0 4 0 0 0 0 0 0 0 0 0" << "1 2 3 0 0 0 0 0 0 0 0 0"
            << 60;
        // Only slots 1, 3 and 4 remain, so the minutes are 1 + 3 + 4 = 8, and the 'x' flags from
        // slot 5 on change nothing.
        QTest::newRow("suitability: slots 1 to 4 only, flags 5 to 12 ignored")
            << "S" << AllSlots << ".x..xxxxxxxx" << QChar('S') << "2 0 4 5 0 0 0 0 0 0 0 0" << "1 0 3 4 0 0 0 0 0 0 0 0"
            << 8;
        QTest::newRow("an empty test type is a knowledge test")
            << "" << AllSlots << "" << QChar('K') << "2 3 4 5 6 7 8 9 10 11 12 13" << "1 2 3 4 5 6 7 8 9 10 11 12" << 78;
        // The test type is matched case-sensitively: "s" gives a knowledge paper, and slot 4
        // passed leaves 78 − 4 = 74 minutes.
        QTest::newRow("\"s\" is not \"S\"")
            << "s" << AllSlots << "...x" << QChar('K') << "2 3 4 0 6 7 8 9 10 11 12 13" << "1 2 3 0 5 6 7 8 9 10 11 12"
            << 74;
        // clang-format on
    }

    void plan()
    {
        QFETCH(QString, testType);
        QFETCH(QString, figures);
        QFETCH(QString, passed);
        QFETCH(QChar, paperType);
        QFETCH(QString, questions);
        QFETCH(QString, passMarks);
        QFETCH(int, minutes);

        const PaperPlan plan = plannedPaper(testType, figures, passed);
        QCOMPARE(plan.paperType, paperType);
        QCOMPARE(slotText(plan.SlotQuestions), questions);
        QCOMPARE(slotText(plan.SlotPassMark), passMarks);
        QCOMPARE(plan.startingMinutes, minutes);
    }

    void paperThatCannotBeTaken_data()
    {
        // clang-format off
        QTest::addColumn<QString>("testType");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<bool>("timerOn");
        QTest::addColumn<QString>("refusal");

        // An empty refusal means the paper can be taken.
        QTest::newRow("questions and time") << "K" << "2/1/5" << "" << true << "";
        QTest::newRow("untimed: no minutes needed") << "K" << "2/1/0" << "" << false << "";
        QTest::newRow("timed with 0 minutes") << "K" << "2/1/0" << "" << true << PaperRefusal::NoTime;
        // The suitability paper keeps slot 1 with 0 minutes; the 10 minutes belonged to slot 2,
        // passed earlier, so a timed test has no time.
        QTest::newRow("timed, the minutes only in a slot passed earlier")
            << "S" << "2/1/0 3/1/10" << ".x" << true << PaperRefusal::NoTime;
        QTest::newRow("no questions, untimed") << "K" << "0/0/5 0/0/5" << "" << false << PaperRefusal::NoQuestions;
        // Slot 1 is passed and slot 2 has no questions, so nothing is left to ask even though slot
        // 2's 5 minutes remain.
        QTest::newRow("the questions only in a slot passed earlier")
            << "K" << "5/1/5 0/0/5" << "x" << true << PaperRefusal::NoQuestions;
        QTest::newRow("a negative number of questions")
            << "K" << "5/1/5 -2/0/5" << "" << true << PaperRefusal::NegativeQuestions;
        // clang-format on
    }

    void paperThatCannotBeTaken()
    {
        QFETCH(QString, testType);
        QFETCH(QString, figures);
        QFETCH(QString, passed);
        QFETCH(bool, timerOn);
        QFETCH(QString, refusal);

        // timerOn decides whether minutes are needed at all: the untimed row with 0 minutes is
        // accepted.
        QCOMPARE(PaperRefusal::reason(plannedPaper(testType, figures, passed), timerOn), refusal);
    }

    // Rows of the two categories interleaved, with stray rows between them.
    void paperGroupedBySlotWithTheRowsTexts()
    {
        // E rows are 1, 4, 7, 10 and 12 and F rows are 2, 5, 8, 11 and 13; the "x", "." and
        // lowercase "e" rows must never be drawn.
        FakeBank bank("EFxEF.EFeEFEF");
        const DrawnPaper drawn = draw(plannedPaper("K", "3/2 2/1 0/0"), bank);
        QVERIFY(drawn.go());
        const Paper& paper = drawn.paper;
        QCOMPARE(paper.PaperTotal(), 5);
        QCOMPARE(paper.plan.PaperTotal(), 5);

        QSet<int> rows;
        for (int i = 1; i <= paper.PaperTotal(); ++i) {
            const PaperQuestion& q = paper.question(i);
            // Slot order holds on the paper: questions 1 to 3 come from the first slot's E rows
            // and 4 to 5 from the second slot's F rows.
            QCOMPARE(bank.categories.at(q.bankRow - 1), QString(i <= 3 ? "E" : "F"));
            rows << q.bankRow;
            const BankRow row = rowText(q.bankRow);
            QCOMPARE(q.QuestionText, row.QUESTION);
            QCOMPARE(q.PictureFile, row.FILE_NAME);
            QCOMPARE(q.AnswerText[q.CorrectAnswer], row.GOOD_ANS);
            QVERIFY(wrongOrder(q) >= 0);  // the three wrong answers, each once
            // A freshly drawn question holds -1, unlike the 0 the form tests expect for a question
            // visited with nothing ticked.
            QCOMPARE(q.ChosenAnswer, -1);
        }
        // Five distinct rows: no row appears twice on one paper.
        QCOMPARE(rows.size(), 5);
        // Only the drawn rows were read, in paper order.
        QList<int> inPaperOrder;
        for (const PaperQuestion& q : paper.questions) inPaperOrder << q.bankRow;
        // This also shows the reader is called once per question and never for an undrawn row.
        QCOMPARE(bank.reads, inPaperOrder);
    }

    // The three "E" rows stand behind stray rows, beyond the count of good rows:
    // each build takes all three and never a stray one.
    void exactlyEnoughRowsBehindStrayRows()
    {
        FakeBank bank("xe.QEEE");
        QSet<QList<int>> orders;
        // The seed is set once per test, so the 30 builds draw from one continuing random sequence
        // and can order the rows differently.
        for (int build = 0; build < 30; ++build) {
            const DrawnPaper drawn = draw(plannedPaper("K", "3/3"), bank);
            QVERIFY(drawn.go());
            QList<int> rows;
            for (const PaperQuestion& q : drawn.paper.questions) rows << q.bankRow;
            orders << rows;
            std::sort(rows.begin(), rows.end());
            QCOMPARE(rows, (QList<int>{5, 6, 7}));
        }
        QVERIFY(orders.size() > 1);  // in random order
    }

    void shortageRefusedBeforeAnythingIsDrawn_data()
    {
        // clang-format off
        QTest::addColumn<QString>("testType");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<QChar>("shortOf");  // '-' when the paper is drawn

        // E needs 3 and has 3; F needs 3 and has only 2.
        QTest::newRow("second slot one short") << "K" << "EEEFF" << "3/0 3/0" << "" << QChar('F');
        // Slot 3 (G, 1 row for 2 questions) and slot 12 (2 questions) are both short; the refusal
        // names the one earlier in slot order.
        QTest::newRow("first short slot in slot order")
            << "K" << "PEEGFF" << "1/0 2/0 2/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 2/0" << "" << QChar('G');
        // Only rows 1 and 5 count as E; "f" is lowercase, so F has no row for its 1 question.
        QTest::newRow("stray and small letters make up for nothing") << "K" << "Ef.xE" << "2/0 1/0" << "" << QChar('F');
        // The bank has no C row, so C's own shortage message is expected, while A, B and D have
        // enough.
        QTest::newRow("suitability wording") << "S" << "AABD" << "2/0 1/0 1/0 1/0" << "" << QChar('C');
        // Slot 1 is passed and needs no E rows; F's 2 questions use both F rows.
        QTest::newRow("a slot passed earlier needs no questions") << "K" << "FF" << "3/0 2/0" << "x" << QChar('-');
        // clang-format on
    }

    void shortageRefusedBeforeAnythingIsDrawn()
    {
        QFETCH(QString, testType);
        QFETCH(QString, bank);
        QFETCH(QString, figures);
        QFETCH(QString, passed);
        QFETCH(QChar, shortOf);

        FakeBank fake(bank);
        const DrawnPaper drawn = draw(plannedPaper(testType, figures, passed), fake);
        if (shortOf == '-') {
            QVERIFY(drawn.go());
            // One read per drawn question.
            QCOMPARE(drawn.paper.PaperTotal(), fake.reads.size());
            return;
        }
        QCOMPARE(drawn.refusal, Categories::byLetter(shortOf).shortageMessage);
        // The shortage is found from the categories alone, before the reader is ever called.
        QVERIFY(fake.reads.isEmpty());
        QVERIFY(drawn.paper.questions.isEmpty());
    }

    void negativeQuestionsAreRefusedByTheDraw()
    {
        FakeBank bank("EEEFF");
        // Slot 1 could be drawn from the three E rows, yet the -1 in slot 2 refuses the whole
        // paper with no read.
        const DrawnPaper drawn = draw(plannedPaper("K", "3/0 -1/0 2/0"), bank);
        QCOMPARE(drawn.refusal, PaperRefusal::NegativeQuestions);
        QVERIFY(bank.reads.isEmpty());
    }

    // Many papers with a fixed seed: the correct answer's position, the order
    // of the wrong answers for each position of the correct one, and which row
    // stands at each place of the slot are all uniform.
    void distributionsAreUniform()
    {
        // Twelve rows of one category, four drawn per paper, so every row can stand at every
        // place.
        FakeBank bank("EEEEEEEEEEEE");
        const PaperPlan plan = plannedPaper("K", "4/0");
        // Buckets: 4 correct positions, 24 pairs of correct position and wrong-answer order, 48
        // pairs of place and row; 1500 papers give 6000 questions, so 1500, 250 and 125 are
        // expected per bucket.
        QList<int> correct(4), correctAndOrder(4 * 6), rowAtPlace(4 * 12);
        for (int build = 0; build < 1500; ++build) {
            const Paper paper = draw(plan, bank).paper;
            for (int i = 1; i <= paper.PaperTotal(); ++i) {
                const PaperQuestion& q = paper.question(i);
                ++correct[q.CorrectAnswer - 1];
                // Example: correct at 3 with order index 4 lands in bucket 2 × 6 + 4 = 16.
                ++correctAndOrder[(q.CorrectAnswer - 1) * 6 + wrongOrder(q)];
                // Example: row 7 at place 2 lands in bucket 1 × 12 + 6 = 18.
                ++rowAtPlace[(i - 1) * 12 + q.bankRow - 1];
            }
        }
        // The limits come from criticalValue with 3, 23 and 47 degrees of freedom; the fixed seed
        // keeps the outcome the same on every run.
        verifyUniform(correct, "correct position");
        verifyUniform(correctAndOrder, "wrong-answer order");
        verifyUniform(rowAtPlace, "row drawn");
    }
};

CORVANE_TEST_MAIN(TestQuestionDraw)
#include "tst_question_draw.moc"
