// The question bank's browser beside plain SQL on the same database: with a
// bank of many questions (first argument, default 5,000), opening the
// browser's cursor on one category and switching the category 100 times, each
// time reading the rows a grid shows.
#include "BenchSupport.h"
#include "data/Categories.h"
#include "data/DataModule.h"
#include "install/Installer.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int Switches = 100;
constexpr int VisibleRows = 20;  // what the browser's list shows at once

// Texts of different lengths, some with pictures, in no particular order,
// written by the database itself.
void fill(QSqlDatabase& c, int questionCount)
{
    const QString phrase = "what would a licensed driver do here? ";
    Bench::wordTable(c, "Phrases", {phrase.repeated(4)});
    const QString text =
        QString(
            "'Question ' || ((i * 7919) % %1) || ' about the district: ' || substr(p.word, 1, CAST(%2 * (1 + i % 4) AS integer))")
            .arg(questionCount)
            .arg(phrase.size());
    Bench::fillByCounter(
        c, "Questions",
        "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, FILE_NAME)",
        QString("substr(%1, 1, 100), %1, 'The correct answer', 'A wrong answer', 'Another wrong answer', "
                "'A third wrong answer', substr('%2', CAST(i % 16 + 1 AS integer), 1), "
                "CASE WHEN i % 16 = 4 THEN 'C:\\Calvering\\Data\\signs\\sign_' || i || '.png' ELSE '' END")
            .arg(text, Categories::CanonicalOrder),
        "JOIN Phrases p ON p.id = 0", questionCount);
}

QString filterFor(int n) { return QString("Q_Category = '%1'").arg(Categories::CanonicalOrder.at(n % 16)); }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Bench::Backend backend(argc, argv);
    QApplication app(argc, argv);
    const int questionCount = Bench::sizeArgument(argc, argv, 5000);
    QTemporaryDir dir;
    backend.install(dir.path());
    backend.fill([&](QSqlDatabase& c) { fill(c, questionCount); });
    Bench::heading(backend, QString("Question bank of %1 questions, %2 category switches, %3 rows read each time")
                                .arg(questionCount)
                                .arg(Switches)
                                .arg(VisibleRows));

    DataModule dm;
    backend.locate(dm.CalveringDatabase);
    db::Table* questions = dm.QuestionFile;
    ui::DBGrid grid(dm.dsQuestions);  // the browser's list: row count, selection, the visible rows
    QString shown;
    const auto readVisibleRows = [&] {
        const QAbstractItemModel* model = grid.model();
        for (int r = 0; r < VisibleRows && r < model->rowCount(); ++r) shown = model->index(r, 0).data().toString();
    };

    const double system = Bench::bestOf(5, [&] {
        questions->setFilterText(filterFor(0));
        questions->setFiltered(true);
        questions->open();
        readVisibleRows();
        for (int n = 1; n <= Switches; ++n) {
            questions->setFilterText(filterFor(n));
            readVisibleRows();
        }
        questions->close();
        questions->setFilterText(QString());
        questions->setFiltered(false);
    });

    // The least a list needs: how many rows there are, and the first page of them.
    QSqlDatabase plain = backend.openPlain("plain");
    QSqlQuery count(plain), page(plain);
    count.prepare("SELECT count(*) FROM Questions WHERE Q_CATEGORY = ?");
    page.prepare(QString("SELECT %1, * FROM Questions WHERE Q_CATEGORY = ? ORDER BY QUESTION_I, %1 LIMIT 64")
                     .arg(backend.rowId()));
    const double floor = Bench::bestOf(5, [&] {
        for (int n = 0; n <= Switches; ++n) {
            const QString letter(Categories::CanonicalOrder.at(n % 16));
            count.addBindValue(letter);
            count.exec();
            count.next();
            const int rows = count.value(0).toInt();
            page.addBindValue(letter);
            page.exec();
            for (int r = 0; r < VisibleRows && r < rows && page.next(); ++r) {
                const QString file = page.value("FILE_NAME").toString();
                shown = (file.isEmpty() ? page.value("QUESTION").toString() : file).left(120);
            }
            page.finish();
        }
    });
    Bench::report("browser: open on one category, 100 switches, visible rows", system, floor, 2.0);
    return 0;
}
