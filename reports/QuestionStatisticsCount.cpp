// Counting the question statistics: the bank, then the period's answer rows
// test by test, in one read of the database in the background.
#include "reports/QuestionStatistics.h"

#include "data/Categories.h"
#include "data/Fields.h"
#include "data/PosedTexts.h"
#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "reports/ReportParts.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// The bank as the answer rows name it: each question under the text it is
// posed under, with its category and its answers as posed.
class BankByPosedText {
public:
    struct Entry {
        QChar category;
        QStringList answers;  // the right one, then the three wrong ones
    };

    static QString sql(const db::Database& database)
    {
        using namespace field::questions;
        const QStringList columns{QUESTION, FILE_NAME, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY};
        return QString("select %1 from %2 order by %3")
            .arg(columns.join(", "), table::Questions, db::insertionOrder(database, table::Questions));
    }

    void add(const QSqlQuery& row)
    {
        const QString posed = PosedTexts::question(row.value(0).toString(), row.value(1).toString());
        const QString letter = row.value(6).toString();
        Entry entry{Categories::isCategoryLetter(letter) ? letter.at(0) : QChar(), {}};
        for (int column = 2; column <= 5; ++column) entry.answers << PosedTexts::answer(row.value(column).toString());
        // Bank questions posed under one text are one question, as the
        // analysis counts them: the first in the canonical order speaks for it.
        const auto known = m_entries.constFind(posed);
        if (known != m_entries.cend() && order(known->category) <= order(entry.category)) return;
        m_entries.insert(posed, entry);
    }

    const Entry* find(const QString& posed) const
    {
        const auto it = m_entries.constFind(posed);
        return it != m_entries.cend() ? &*it : nullptr;
    }

private:
    static int order(QChar category)
    {
        const int position = Categories::position(category);
        return position > 0 ? position : QuestionStatistics::WithoutCategory;
    }
    QHash<QString, Entry> m_entries;
};

// Texts compared exactly, unit by unit, as the analysis compares them: a
// year's answer rows look up two texts each, and this is the quickest test.
bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), a.size() * sizeof(QChar)) == 0;
}
struct TextHash {
    size_t operator()(const QString& text) const noexcept { return qHash(text); }
};
struct SameText {
    bool operator()(const QString& a, const QString& b) const noexcept { return sameText(a, b); }
};

// The sums over the posings of one question from which its correlation
// follows: x is 1 for a correct answer, y the score of the same test on its
// other questions.
struct Tally {
    QString question;
    qint64 n = 0, sumX = 0, sumY = 0, sumXY = 0, sumYY = 0;
    // Times each answer text was chosen ("" none): a handful, found by a walk.
    QList<std::pair<QString, int>> answers;

    void choose(const QString& answer)
    {
        for (auto& [text, times] : answers)
            if (sameText(text, answer)) {
                ++times;
                return;
            }
        answers.append({answer, 1});
    }
};

// Pearson's correlation of x and y; nothing when either never varies. Exact
// in whole numbers up to the division: a year's sums do not lose a digit.
std::optional<double> correlation(const Tally& t)
{
    using Wide = __int128;
    const Wide covariance = Wide(t.n) * t.sumXY - Wide(t.sumX) * t.sumY;
    const Wide varianceX = Wide(t.n) * t.sumX - Wide(t.sumX) * t.sumX;  // x * x is x
    const Wide varianceY = Wide(t.n) * t.sumYY - Wide(t.sumY) * t.sumY;
    if (varianceX <= 0 || varianceY <= 0) return std::nullopt;
    const double r = double(covariance) / std::sqrt(double(varianceX) * double(varianceY));
    return std::clamp(r, -1.0, 1.0);
}

// Takes the answer rows test by test (the rows of one test together) and
// folds each test into the tallies of the questions it posed once its score
// is known. Runs on the reading thread.
class StatisticsCounter {
public:
    void add(qint64 test, const QString& question, const QString& answer, bool correct)
    {
        if (!m_inTest || test != m_test) {
            foldTest();
            m_test = test;
            m_inTest = true;
        }
        const auto known = m_index.find(question);
        const int index = known != m_index.end() ? known->second : newTally(question);
        m_tallies[index].choose(answer);
        m_posings.append({index, correct});
        m_score += correct;
    }

    StatisticsRun results(const BankByPosedText& bank)
    {
        foldTest();
        StatisticsRun run;
        run.testsCounted = m_tests;
        for (const Tally& t : m_tallies) run.questions << statisticsOf(t, bank.find(t.question));
        std::sort(run.questions.begin(), run.questions.end(), [](const auto& a, const auto& b) {
            return a.group() != b.group() ? a.group() < b.group() : a.question < b.question;
        });
        return run;
    }

private:
    struct Posing {
        int question;
        bool correct;
    };

    int newTally(const QString& question)
    {
        m_tallies.append(Tally{question, 0, 0, 0, 0, 0, {}});
        m_index.emplace(question, int(m_tallies.size() - 1));
        return int(m_tallies.size() - 1);
    }

    void foldTest()
    {
        if (m_posings.isEmpty()) return;
        ++m_tests;
        for (const Posing& p : m_posings) {
            Tally& t = m_tallies[p.question];
            const qint64 x = p.correct, y = m_score - x;
            ++t.n;
            t.sumX += x;
            t.sumY += y;
            t.sumXY += x * y;
            t.sumYY += y * y;
        }
        m_posings.clear();
        m_score = 0;
    }

    static QuestionStatistics statisticsOf(const Tally& t, const BankByPosedText::Entry* inBank)
    {
        QuestionStatistics q;
        q.question = t.question;
        q.posed = int(t.n);
        q.correct = int(t.sumX);
        q.discrimination = correlation(t);
        if (inBank) {
            q.category = inBank->category;
            q.bankAnswers = inBank->answers;
        }
        for (const auto& [text, times] : t.answers) {
            const int answer = int(q.bankAnswers.indexOf(text));
            if (text.isEmpty())
                q.unanswered += times;
            else if (answer >= 0)
                q.chosen[answer] += times;
            else
                q.other += times;
        }
        return q;
    }

    std::unordered_map<QString, int, TextHash, SameText> m_index;  // question text -> its tally
    QList<Tally> m_tallies;
    QList<Posing> m_posings;  // of the test being read
    qint64 m_test = 0;
    bool m_inTest = false;
    int m_score = 0;  // correct answers of the test being read
    int m_tests = 0;
};

// The answer rows of the tests asked for, the rows of each test together:
// in the order of the index on the test date, which needs no sorting.
QString answerRowsSql(const db::Dialect& dialect, const StatisticsRequest& request)
{
    const QString test = "t." + dialect.rowId();
    QStringList lines{"select " + test + ", a.Question, a.Answer, case when a.Result = 'C' then 1 else 0 end",
                      "from Tests t " + dialect.drivingJoin() + " Test_Ans a on a.Test_No = t.Unique_No",
                      "where t.Test_Date >= ? and t.Test_Date <= ?"};
    // "S" is a suitability test, any other type a knowledge test.
    if (request.type == TestTypeChoice::Suitability) lines << "and t.Test_Type = 'S'";
    if (request.type == TestTypeChoice::Knowledge) lines << "and (t.Test_Type is null or t.Test_Type <> 'S')";
    if (request.onlyQuestion)
        lines << "and exists (select 1 from Test_Ans p where p.Test_No = t.Unique_No and p.Question = ?)";
    lines << "order by t.Test_Date, " + test;
    return lines.join('\n');
}

}  // namespace

StatisticsRun CountQuestionStatistics(db::Database& database, const StatisticsRequest& request,
                                      report::Progress* progress)
{
    // Shared with the reading thread, which may still be at a row when a
    // Cancel has ended this call.
    auto bank = std::make_shared<BankByPosedText>();
    auto counter = std::make_shared<StatisticsCounter>();
    QVariantList binds{request.start.toString(Qt::ISODate), request.end.toString(Qt::ISODate)};
    if (request.onlyQuestion) binds << *request.onlyQuestion;
    db::BackgroundQuery reading(database,
                                {{BankByPosedText::sql(database), {}, [bank](const QSqlQuery& row) { bank->add(row); }},
                                 {answerRowsSql(database.dialect(), request), binds, [counter](const QSqlQuery& row) {
                                      counter->add(row.value(0).toLongLong(), row.value(1).toString(),
                                                   row.value(2).toString(), row.value(3).toInt() == 1);
                                  }}});
    ReportParts::awaitCount(reading, progress);
    StatisticsRun run = counter->results(*bank);
    // The other questions of those tests were read only for the tests' scores.
    if (request.onlyQuestion)
        run.questions.removeIf([&](const QuestionStatistics& q) { return q.question != *request.onlyQuestion; });
    return run;
}
