#include "delivery/QuestionDraw.h"

#include "data/Categories.h"
#include "platform/ui/RandomSource.h"

#include <stdexcept>

namespace QuestionDraw {

UnusedRows::UnusedRows(const QStringList& bankCategories)
{
    for (int r = 1; r <= bankCategories.size(); ++r) {
        const QString& category = bankCategories.at(r - 1);
        if (Categories::isCategoryLetter(category)) m_rows[Categories::position(category.at(0))].append(r);
    }
}

int UnusedRows::count(QChar letter) const { return int(m_rows[Categories::position(letter)].size()); }

int UnusedRows::takeRandom(QChar letter)
{
    // The last unused row takes the place of the one drawn, so every pick is
    // one random number, however many rows of the category are used already.
    QList<int>& rows = m_rows[Categories::position(letter)];
    const int k = ui::RandomSource::between(0, int(rows.size()) - 1);
    const int row = rows.at(k);
    rows[k] = rows.last();
    rows.removeLast();
    return row;
}

DrawnPaper BuildPaper(const PaperPlan& plan, const QStringList& bankCategories, const RowReader& readRow)
{
    DrawnPaper drawn;
    drawn.paper.plan = plan;
    const auto refuse = [&drawn](const QString& message) {
        drawn.refusal = message;
        return drawn;
    };
    for (int n = 1; n <= 12; ++n)
        if (plan.SlotQuestions[n] < 0) return refuse(PaperRefusal::NegativeQuestions);
    UnusedRows unused(bankCategories);
    // The bank may have changed since the registration counted it: every
    // category is checked before the first question is drawn.
    for (int n = 1; n <= plan.slotCount(); ++n) {
        const QChar letter = plan.letterOf(n);
        if (unused.count(letter) < plan.SlotQuestions[n]) return refuse(Categories::byLetter(letter).shortageMessage);
    }
    // One seed per paper is enough for a Mersenne twister; a fixed seed (tests) stays.
    ui::RandomSource::seedFromClock();
    drawn.paper.questions.reserve(plan.PaperTotal());
    for (int n = 1; n <= plan.slotCount(); ++n)
        if (plan.SlotQuestions[n] > 0) DrawCategory(drawn.paper, unused, plan.letterOf(n), plan.slotEnd(n), readRow);
    return drawn;
}

QString DrawCategory(Paper& paper, UnusedRows& unused, QChar letter, int upTo, const RowReader& readRow)
{
    if (unused.count(letter) < upTo - paper.PaperTotal()) return Categories::byLetter(letter).shortageMessage;
    while (paper.PaperTotal() < upTo) {
        const int r = unused.takeRandom(letter);
        const BankRow row = readRow(r);
        PaperQuestion q;
        q.QuestionText = row.QUESTION;
        q.PictureFile = row.FILE_NAME;
        q.bankRow = r;
        q.CorrectAnswer = ui::RandomSource::between(1, 4);
        q.AnswerText[q.CorrectAnswer] = row.GOOD_ANS;
        paper.questions.append(q);
        PlaceWrongAnswers(paper, paper.PaperTotal(), q.CorrectAnswer, row.BAD_ANS_1, row.BAD_ANS_2, row.BAD_ANS_3);
    }
    return {};
}

void PlaceWrongAnswers(Paper& paper, int i, int c, const QString& W1, const QString& W2, const QString& W3)
{
    // Each free position, lowest first, takes one of the answers not yet
    // placed, all equally likely: a uniformly random order in three numbers.
    if (c < 1 || c > 4) throw std::out_of_range("the correct answer has no answer position");
    QList<const QString*> notPlaced{&W1, &W2, &W3};
    PaperQuestion& q = paper.question(i);
    for (int p = 1; p <= 4; ++p) {
        if (p == c) continue;
        const int k = ui::RandomSource::between(0, int(notPlaced.size()) - 1);
        q.AnswerText[p] = *notPlaced.takeAt(k);
    }
}

}  // namespace QuestionDraw
