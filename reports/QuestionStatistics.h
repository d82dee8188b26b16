#pragma once
// Question statistics: for each question posed in the tests of a period, how
// often it was answered correctly (the facility), how well answering it
// correctly goes with a good score on the rest of the same test (the
// discrimination), and how often each of its answers was chosen; and whether
// it needs review. A question is its text as posed, as the question analysis
// counts it; its bank row today gives its category and its four answers.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace db {
class Database;
}
namespace report {
class Progress;
}

enum class TestTypeChoice { Suitability, Knowledge, Both };

// Which tests are counted: those taken from `start` to `end`, both included,
// of the type chosen; for one question's figures, only the tests that posed it.
struct StatisticsRequest {
    QDate start, end;
    TestTypeChoice type = TestTypeChoice::Both;
    std::optional<QString> onlyQuestion;  // as posed; nothing: every question

    // The year up to `today`: the figures the question form shows.
    static StatisticsRequest lastYear(const QDate& today, const QString& question);
};

// Below this many posings a question's indices say too little to judge it.
constexpr int MinimumPosings = 30;

struct QuestionStatistics {
    QString question;  // as posed
    // The bank row posed under this text: its category letter and its
    // answers as posed, the right one first, then the three wrong ones in
    // bank order. No letter and no answers when the bank holds none.
    QChar category;
    QStringList bankAnswers;
    int posed = 0;
    int correct = 0;              // answer rows marked "C"
    std::array<int, 4> chosen{};  // posings that chose each bank answer
    int unanswered = 0;           // posings with no answer chosen
    int other = 0;                // posings whose answer the bank no longer holds
    // The corrected item-total correlation; nothing when either side never
    // varies (everyone right, or every test scoring the same on the rest).
    std::optional<double> discrimination;

    // Where it is listed: its category's place in the canonical order (1 to
    // 16), then the questions of the bank without a category, then those the
    // bank no longer holds.
    enum { WithoutCategory = 17, NotInBank = 18 };
    int group() const;

    bool tooFew() const { return posed < MinimumPosings; }
    double facility() const;  // % answered correctly; 0 when never posed

    // Why the question needs review; nothing when it was posed too few times
    // to judge. Facility and discrimination are judged as printed, to two decimals.
    struct Review {
        bool lowFacility = false;        // under 20 %
        bool highFacility = false;       // over 95 %
        bool lowDiscrimination = false;  // under 0.15
        QList<int> chosenMoreThanRight;  // wrong answers 1..3 chosen more often than the right one
        QList<int> neverChosen;          // wrong answers 1..3 never chosen
        bool needed() const;
        QStringList inWords() const;
    };
    Review review() const;
};

struct StatisticsRun {
    QList<QuestionStatistics> questions;  // by category in the canonical order, then by text
    int testsCounted = 0;
};

// Counts the statistics asked for, reading one state of the database in a
// read transaction on a connection of its own: no write lock, nothing
// written. With a progress, a Cancel while counting throws
// report::PrintCancelled.
StatisticsRun CountQuestionStatistics(db::Database& database, const StatisticsRequest& request,
                                      report::Progress* progress = nullptr);

// The figures as printed and exported, never a division by zero: two
// decimals, or "too few" under MinimumPosings, or "none" for a
// discrimination that cannot be computed.
namespace StatisticsText {
QString facility(const QuestionStatistics& q);
QString discrimination(const QuestionStatistics& q);
// The share of posings that `count` is, in %; empty for an answer the bank does not hold.
QString share(const QuestionStatistics& q, int count);
QString chosen(const QuestionStatistics& q, int answer);  // 0 the right answer, 1..3 the wrong ones
// "Review: " and the reasons, or empty.
QString review(const QuestionStatistics& q);
// The heading of a question's group: "Knowledge: Signage".
QString categoryHeading(const QuestionStatistics& q);
// "Last year: posed 120 times; facility 75.00 %; discrimination 0.32", and
// on a line of its own the reasons for review, if any.
QString lastYear(const QuestionStatistics& q);
// "suitability " / "knowledge " / "" before "tests".
QString testsOfType(TestTypeChoice type);

// A question's figures in the order they are printed and exported: the
// report and the file take their texts from here alone.
struct FigureColumn {
    QString field;    // the report's field name
    QString heading;  // the file's column heading
    QString (*text)(const QuestionStatistics&);
};
const QList<FigureColumn>& figureColumns();
}  // namespace StatisticsText

// The questions flagged, in all and by reason (a question counts once under
// each reason it has), and those posed too few times to judge.
struct ReviewCounts {
    int flagged = 0;
    int lowFacility = 0, highFacility = 0, lowDiscrimination = 0, chosenMoreThanRight = 0, neverChosen = 0;
    int tooFew = 0;
    static ReviewCounts of(const QList<QuestionStatistics>& questions);
};
