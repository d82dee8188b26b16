/*
 * Turns one question's counted answers into its facility, its group and its review flags, and into
 * the text the question statistics print. A QuestionStatistics gives the raw counts. Review
 * decides which thresholds a question crosses, ReviewCounts tallies those flags over a list of
 * questions, and StatisticsText formats each figure to two decimals or as "too few". Every
 * threshold is tested against the figure as rounded for print, so a flag always agrees with the
 * number shown beside it.
 */
#include "reports/QuestionStatistics.h"

#include "data/Categories.h"

#include <cmath>

namespace {

// Facility limits are percentages; the discrimination limit is a plain fraction.
constexpr double LowFacility = 20, HighFacility = 95, LowDiscrimination = 0.15;

// A figure to two decimals, as printed; never "-0.00".
double asPrinted(double value)
{
    // E.g. 19.996 gives 20.00, and -0.004 rounds to -0.0, which compares equal to 0 and so is
    // returned as 0.0.
    const double rounded = std::round(value * 100) / 100;
    return rounded == 0 ? 0.0 : rounded;
}

QString twoDecimals(double value) { return QString::number(asPrinted(value), 'f', 2); }

QString tooFew() { return QStringLiteral("too few"); }

// "wrong answer 2", "wrong answers 1, 2 and 3".
QString wrongAnswers(const QList<int>& numbers)
{
    // E.g. {2} gives "wrong answer 2", {1, 3} gives "wrong answers 1 and 3", and {1, 2, 3} gives
    // "wrong answers 1, 2 and 3".
    if (numbers.size() == 1) return QString("wrong answer %1").arg(numbers.first());
    QStringList listed;
    for (int n : numbers) listed << QString::number(n);
    const QString last = listed.takeLast();
    return "wrong answers " + listed.join(", ") + " and " + last;
}

}  // namespace

StatisticsRequest StatisticsRequest::lastYear(const QDate& today, const QString& question)
{
    // Starts on the day after the same day one year back, so the span ends with today and holds no
    // day twice.
    return {today.addYears(-1).addDays(1), today, TestTypeChoice::Both, question};
}

int QuestionStatistics::group() const
{
    // Without answers in the bank the question is NotInBank. A category whose position is not
    // positive puts it in WithoutCategory; otherwise the group is that position.
    if (bankAnswers.isEmpty()) return NotInBank;
    const int position = Categories::position(category);
    return position > 0 ? position : WithoutCategory;
}

// The percentage answered correctly, e.g. 7 correct out of 20 posed gives 35; a question never
// posed gives 0 rather than dividing by zero.
double QuestionStatistics::facility() const { return posed > 0 ? 100.0 * correct / posed : 0; }

bool QuestionStatistics::Review::needed() const
{
    return lowFacility || highFacility || lowDiscrimination || !chosenMoreThanRight.isEmpty() || !neverChosen.isEmpty();
}

QStringList QuestionStatistics::Review::inWords() const
{
    QStringList words;
    if (lowFacility) words << "facility under 20 %";
    if (highFacility) words << "facility over 95 %";
    if (lowDiscrimination) words << "discrimination under 0.15";
    if (!chosenMoreThanRight.isEmpty())
        words << wrongAnswers(chosenMoreThanRight) + " chosen more often than the right one";
    if (!neverChosen.isEmpty()) words << wrongAnswers(neverChosen) + " never chosen";
    return words;
}

QuestionStatistics::Review QuestionStatistics::review() const
{
    Review r;
    // A question with too few answers gets a review with every flag off, so it is never flagged.
    if (tooFew()) return r;
    // The rounded figure is compared, so 19.996, printed as 20.00, is not flagged as under 20.
    const double shownFacility = asPrinted(facility());
    r.lowFacility = shownFacility < LowFacility;
    r.highFacility = shownFacility > HighFacility;
    // A question without a discrimination figure is never flagged for a low one.
    r.lowDiscrimination = discrimination && asPrinted(*discrimination) < LowDiscrimination;
    // The answers are judged only where the bank still holds them.
    if (bankAnswers.size() == int(chosen.size())) {
        for (int wrong = 1; wrong <= 3; ++wrong) {
            if (chosen[wrong] > chosen[0]) r.chosenMoreThanRight << wrong;
            if (chosen[wrong] == 0) r.neverChosen << wrong;
        }
    }
    return r;
}

ReviewCounts ReviewCounts::of(const QList<QuestionStatistics>& questions)
{
    ReviewCounts c;
    for (const QuestionStatistics& q : questions) {
        // Each true flag adds 1, so every count is a number of questions, and flagged counts a
        // question once however many flags it has.
        c.tooFew += q.tooFew();
        const QuestionStatistics::Review r = q.review();
        c.flagged += r.needed();
        c.lowFacility += r.lowFacility;
        c.highFacility += r.highFacility;
        c.lowDiscrimination += r.lowDiscrimination;
        c.chosenMoreThanRight += !r.chosenMoreThanRight.isEmpty();
        c.neverChosen += !r.neverChosen.isEmpty();
    }
    return c;
}

namespace StatisticsText {

QString facility(const QuestionStatistics& q) { return q.tooFew() ? tooFew() : twoDecimals(q.facility()); }

QString discrimination(const QuestionStatistics& q)
{
    if (q.tooFew()) return tooFew();
    return q.discrimination ? twoDecimals(*q.discrimination) : QStringLiteral("none");
}

QString share(const QuestionStatistics& q, int count)
{
    // A count as a percentage of the times posed, e.g. 3 of 12 gives "25.00"; blank when the
    // question was never posed.
    return q.posed > 0 ? twoDecimals(100.0 * count / q.posed) : QString();
}

QString chosen(const QuestionStatistics& q, int answer)
{
    // An answer number at or beyond the bank's answer count gives a blank cell.
    return answer < q.bankAnswers.size() ? share(q, q.chosen.at(answer)) : QString();
}

QString review(const QuestionStatistics& q)
{
    const QuestionStatistics::Review r = q.review();
    return r.needed() ? "Review: " + r.inWords().join("; ") : QString();
}

QString lastYear(const QuestionStatistics& q)
{
    // One posing reads "once"; every other count, 0 included, reads "N times".
    const QString posed = q.posed == 1 ? QStringLiteral("once") : QString("%1 times").arg(q.posed);
    const QString shownFacility = q.tooFew() ? tooFew() : facility(q) + " %";
    const QString text =
        QString("Last year: posed %1; facility %2; discrimination %3").arg(posed, shownFacility, discrimination(q));
    const QString reasons = review(q);
    // The review reasons, when any exist, go on a second line under the figures.
    return reasons.isEmpty() ? text : text + "\n" + reasons;
}

QString categoryHeading(const QuestionStatistics& q)
{
    // NotInBank and WithoutCategory get fixed headings; any other group is looked up by its
    // category letter and prefixed "Suitability" or "Knowledge" by that category's test type.
    if (q.group() == QuestionStatistics::NotInBank) return QStringLiteral("Not in the question bank today");
    if (q.group() == QuestionStatistics::WithoutCategory)
        return QStringLiteral("Without a category in the question bank");
    const Categories::Category& c = Categories::byLetter(q.category);
    return QString(c.testType == 'S' ? "Suitability" : "Knowledge") + ": " + c.summaryLabel;
}

QString testsOfType(TestTypeChoice type)
{
    // Each non-empty text ends in a space; Both gives the empty string.
    switch (type) {
    case TestTypeChoice::Suitability: return QStringLiteral("suitability ");
    case TestTypeChoice::Knowledge: return QStringLiteral("knowledge ");
    case TestTypeChoice::Both: break;
    }
    return {};
}

const QList<FigureColumn>& figureColumns()
{
    // Built once on first use. Each entry is a column key, its heading and the function that
    // prints one question's cell.
    static const QList<FigureColumn> columns{
        {"POSED", "Posed", [](const QuestionStatistics& q) { return QString::number(q.posed); }},
        {"FACILITY", "Facility %", &facility},
        {"DISCRIMINATION", "Discrimination", &discrimination},
        {"RIGHT", "Right answer %", [](const QuestionStatistics& q) { return chosen(q, 0); }},
        {"WRONG_1", "Wrong answer 1 %", [](const QuestionStatistics& q) { return chosen(q, 1); }},
        {"WRONG_2", "Wrong answer 2 %", [](const QuestionStatistics& q) { return chosen(q, 2); }},
        {"WRONG_3", "Wrong answer 3 %", [](const QuestionStatistics& q) { return chosen(q, 3); }},
        {"OTHER", "other %", [](const QuestionStatistics& q) { return share(q, q.other); }},
        {"UNANSWERED", "Unanswered %", [](const QuestionStatistics& q) { return share(q, q.unanswered); }},
    };
    return columns;
}

}  // namespace StatisticsText
