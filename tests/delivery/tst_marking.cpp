// Marking a taken paper: scores by paper position, slot results, the test's
// result, the answer rows and the score message.
// CTest labels: backend
#include "tests/delivery/PaperFixture.h"
#include "tests/support/TestSupport.h"

#include "delivery/Marking.h"

using namespace Marking;

namespace {

// A paper as the plan lays it out. Question i has its correct answer at
// position (i - 1) % 4 + 1; answers holds one letter per question: C correct,
// W wrong, 0 nothing ticked, - never recorded.
Paper paperOf(const QString& testType, const QString& figures, const QString& passed, const QString& answers)
{
    // Built directly from the plan instead of a question bank, so each test fully sets what was
    // chosen.
    Paper paper;
    // Figures give each slot's question count and pass mark; for example, "3/2 2/2" means 3
    // questions needing 2, then 2 questions needing 2. Passed flags slots that have already been
    // passed.
    paper.plan = plannedPaper(testType, figures, passed);
    // Stops the whole run, because a mismatched letter string is a mistake in the test data.
    if (answers.size() != paper.plan.PaperTotal()) qFatal("one answer letter per question is needed");
    for (int i = 1; i <= paper.plan.PaperTotal(); ++i) {
        PaperQuestion q;
        q.QuestionText = QString("Question %1").arg(i);
        for (int p = 1; p <= 4; ++p) q.AnswerText[p] = QString("Answer %1.%2").arg(i).arg(p);
        // Correct positions cycle 1, 2, 3, 4, 1, and so on.
        q.CorrectAnswer = (i - 1) % 4 + 1;
        const QChar a = answers.at(i - 1);
        // A wrong tick takes the next position round. For example, question 4 with correct answer
        // 4 gets 1, and question 2 gets 3. "0" means nothing chosen, and "-" gives -1.
        q.ChosenAnswer = a == 'C' ? q.CorrectAnswer : a == 'W' ? q.CorrectAnswer % 4 + 1 : a == '0' ? 0 : -1;
        paper.questions << q;
    }
    return paper;
}

// P "Pass", F "Fail", N "N/A", "." empty, for figures 1..12.
QString resultLetters(const Marks& m)
{
    QString s;
    // A result of "N/A" shows as N, so every slot reads as one letter.
    for (int n = 1; n <= 12; ++n) s += m.slotResult[n].isEmpty() ? QChar('.') : m.slotResult[n].at(0);
    return s;
}

}  // namespace

class TestMarking : public QObject {
    Q_OBJECT

private slots:
    void slotResults_data()
    {
        // clang-format off
        QTest::addColumn<QString>("testType");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("scores");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("overall");

        // Slot 1 scores 2 of 3 against a mark of 2 and passes. Slot 2 scores 1 of 2 against a mark
        // of 2 and fails. The empty slots 3 to 12 show P, and the test fails.
        QTest::newRow("at the pass mark passes, below it fails")
            << "K" << "3/2 2/2" << "" << "CCWCW" << "2 1 0 0 0 0 0 0 0 0 0 0" << "PFPPPPPPPPPP" << "Fail";
        QTest::newRow("every slot at or above its pass mark")
            << "K" << "3/2 2/2" << "" << "CWCCC" << "2 2 0 0 0 0 0 0 0 0 0 0" << "PPPPPPPPPPPP" << "Pass";
        // "0" and "-" both score nothing, so slot 1 gets 1 of 3 against a mark of 2.
        QTest::newRow("nothing ticked and never recorded are wrong")
            << "K" << "3/2" << "" << "0-C" << "1 0 0 0 0 0 0 0 0 0 0 0" << "FPPPPPPPPPPP" << "Fail";
        // Slots 1 and 3 were passed before, so their questions are left off the paper. The two
        // answers belong to slot 2, which scores 2 of 2.
        QTest::newRow("slots passed earlier are N/A, the rest passes")
            << "K" << "3/2 2/2 1/1" << "x.x" << "CC" << "0 2 0 0 0 0 0 0 0 0 0 0" << "NPNPPPPPPPPP" << "Pass";
        // A slot with no questions still fails if its pass mark is above 0.
        QTest::newRow("0 questions with pass mark 2 fails the test")
            << "K" << "0/2 2/1" << "" << "CC" << "0 2 0 0 0 0 0 0 0 0 0 0" << "FPPPPPPPPPPP" << "Fail";
        // Only four slots exist for this type, so the results for slots 5 to 12 stay empty. The
        // empty slot 2 passes with 0 of 0.
        QTest::newRow("suitability: an empty slot between, slot 4 last, flags 5 to 12 ignored")
            << "S" << "1/1 0/0 2/1 1/1" << "....xxxxxxxx" << "CWCC" << "1 0 1 1 0 0 0 0 0 0 0 0" << "PPPP........"
            << "Pass";
        // The four answers split as 1 for slot 1 (W, which fails) and 3 for slots 11 and 12. The
        // last two belong to slot 12.
        QTest::newRow("knowledge: the positions after slot 11 count for slot 12")
            << "K" << "1/1 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 1/1 2/2" << "" << "WCCC" << "0 0 0 0 0 0 0 0 0 0 1 2"
            << "FPPPPPPPPPPP" << "Fail";
        // clang-format on
    }

    void slotResults()
    {
        QFETCH(QString, testType);
        QFETCH(QString, figures);
        QFETCH(QString, passed);
        QFETCH(QString, answers);
        QFETCH(QString, scores);
        QFETCH(QString, results);
        QFETCH(QString, overall);

        const Paper paper = paperOf(testType, figures, passed, answers);
        // Marking is given the same passed flags that shaped the paper.
        const Marks m = mark(paper, flags(passed));
        QCOMPARE(slotText(m.SlotScore), scores);
        QCOMPARE(resultLetters(m), results);
        QCOMPARE(m.RESULT, overall);
        QCOMPARE(m.verdict, QString(overall == "Pass" ? "passed" : "failed"));

        // The test row: every score and pass mark, the results of the paper's figures only.
        QMap<QString, QVariant> row;
        // The fields are gathered by name, so the checks do not depend on their order.
        for (const FieldValue& f : m.testRowFields()) row.insert(f.field, f.value);
        for (int n = 1; n <= 12; ++n) {
            const QString slot = QString::number(n);
            QCOMPARE(row.value("SCORE_" + slot).toInt(), m.SlotScore[n]);
            QCOMPARE(row.value("PASS_" + slot).toInt(), paper.plan.SlotPassMark[n]);
            // An RES_ field exists only for slots that have a result.
            QCOMPARE(row.contains("RES_" + slot), results.at(n - 1) != '.');
            // A missing field reads as an empty string, which matches the empty slot result.
            QCOMPARE(row.value("RES_" + slot).toString(), m.slotResult[n]);
        }
        QCOMPARE(row.value("RESULT").toString(), overall);
        // SCORE_ and PASS_ fields for all 12 slots, one RES_ for each result, and RESULT. The
        // suitability row, for example, has 24 + 4 + 1 = 29 fields.
        QCOMPARE(row.size(), 24 + int(12 - results.count('.')) + 1);
    }

    void answerRowsInPaperOrder()
    {
        Paper paper = paperOf("K", "4/0", "", "CW-0");
        // A question with a picture is stored as "Sign" followed by the file name instead of its
        // text.
        paper.question(2).PictureFile = "C:\\Signs\\give way.png";
        const QList<AnswerRow> rows = mark(paper, flags("")).answers;
        QCOMPARE(rows.size(), 4);
        // The wrong answer on question 2 is position 3. Questions 3 and 4 have nothing chosen, so
        // they are stored with an empty answer and count as W.
        const QStringList expected{"Question 1|Answer 1.1|C", "Sign C:\\Signs\\give way.png|Answer 2.3|W",
                                   "Question 3||W", "Question 4||W"};
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].QUESTION + "|" + rows[i].ANSWER + "|" + rows[i].RESULT, expected.at(i));
    }

    void textsCutToTheColumns_data()
    {
        // clang-format off
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("storedQuestion");
        QTest::addColumn<QString>("storedAnswer");

        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
        // 254 and 150 are the question and answer column limits, counted in characters.
        const QString q(254, 'q'), a(150, 'a');
        QTest::newRow("exactly the column widths") << q << a << q << a;
        // The extra character is dropped.
        QTest::newRow("one character over") << q + "Q" << a + "A" << q << a;
        // A character of two UTF-16 units counts one, and is kept or left out whole.
        QTest::newRow("a two-unit character as the last that fits")
            << q.left(253) + face + "tail" << a.left(149) + face << q.left(253) + face << a.left(149) + face;
        QTest::newRow("a two-unit character one past the edge")
            << q + face << a + face << q << a;
        // The cut counts characters, not UTF-16 units: 300 two-unit characters become 254 (508
        // units).
        QTest::newRow("two-unit characters only")
            << face.repeated(300) << face.repeated(151) << face.repeated(254) << face.repeated(150);
        // clang-format on
    }

    void textsCutToTheColumns()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(QString, storedQuestion);
        QFETCH(QString, storedAnswer);

        // A single question that is answered correctly, so the text at position 1 is the one
        // stored.
        Paper paper = paperOf("K", "1/0", "", "C");
        paper.question(1).QuestionText = question;
        paper.question(1).AnswerText[1] = answer;
        const AnswerRow row = mark(paper, flags("")).answers.at(0);
        QCOMPARE(row.QUESTION, storedQuestion);
        QCOMPARE(row.ANSWER, storedAnswer);
    }

    void scoreMessage_data()
    {
        // clang-format off
        QTest::addColumn<QString>("testType");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QStringList>("lines");

        // Slot 1 scores 1 of 2 against a mark of 1, so every slot passes. A blank line comes
        // before the verdict.
        QTest::newRow("suitability, all four taken and passed")
            << "S" << "2/1 1/1 1/1 1/1" << "" << "CWCCC"
            << QStringList{"You have scored:", "1 out of 2 for Money", "1 out of 1 for Literacy",
                           "1 out of 1 for Dates && Times", "1 out of 1 for A-Z", "", "and have passed the test"};
        // Slot 1 was passed before, so it has no line. Slots with no questions still show "0 out
        // of 0". Slot 12 scores 1 of 2 against a mark of 2, and the test fails.
        QTest::newRow("knowledge: a slot left out, slots with 0 questions, failed")
            << "K" << "2/2 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 2/2" << "x" << "CW"
            << QStringList{"You have scored:",
                           "0 out of 0 for Highway Code",
                           "0 out of 0 for Routes - Brackmere",
                           "0 out of 0 for Routes - Yarrowfleet",
                           "0 out of 0 for Routes - Ostwick",
                           "0 out of 0 for Routes - Fennacre",
                           "0 out of 0 for Routes - Stennholt",
                           "0 out of 0 for PoI - Brackmere",
                           "0 out of 0 for PoI - Ostwick",
                           "0 out of 0 for PoI - Stennholt",
                           "0 out of 0 for PoI - Yarrowfleet",
                           "1 out of 2 for Conds, Law && Equality",
                           "",
                           "and have failed the test"};
        // clang-format on
    }

    void scoreMessage()
    {
        QFETCH(QString, testType);
        QFETCH(QString, figures);
        QFETCH(QString, passed);
        QFETCH(QString, answers);
        QFETCH(QStringList, lines);

        const Marks m = mark(paperOf(testType, figures, passed, answers), flags(passed));
        // The message lines are separated by carriage returns.
        QCOMPARE(m.scoreMessage, lines.join(QChar(13)));
    }
};

CORVANE_TEST_MAIN(TestMarking)
#include "tst_marking.moc"
