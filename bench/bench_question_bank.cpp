// The question bank's browser beside plain SQL on the same SQLite file: with
// a bank of many questions (first argument, default 5,000), opening the browser's cursor on one category and switching
// the category 100 times, each time reading the rows a grid shows.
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

void fill(const QString& path, int questionCount)
{
    QSqlDatabase c = Bench::openPlain(path, "fill");
    QSqlQuery q(c);
    q.exec("BEGIN");
    q.prepare(
        "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, FILE_NAME) "
        "VALUES (?, ?, 'The correct answer', 'A wrong answer', 'Another wrong answer', 'A third wrong answer', ?, ?)");
    for (int i = 0; i < questionCount; ++i) {
        // Texts of different lengths, some with pictures, in no particular order.
        const QString text = QString("Question %1 about the district: ").arg((i * 7919) % questionCount) +
                             QString("what would a licensed driver do here? ").repeated(1 + i % 4);
        q.addBindValue(text.left(100));
        q.addBindValue(text);
        q.addBindValue(QString(Categories::CanonicalOrder.at(i % 16)));
        q.addBindValue(i % 16 == 4 ? QString("C:\\Calvering\\Data\\signs\\sign_%1.png").arg(i) : QString(""));
        q.exec();
    }
    q.exec("COMMIT");
    q = QSqlQuery();
    c.close();
}

QString filterFor(int n) { return QString("Q_Category = '%1'").arg(Categories::CanonicalOrder.at(n % 16)); }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int questionCount = Bench::sizeArgument(argc, argv, 5000);
    QTemporaryDir dir;
    const QString path = Bench::installTemporary(dir.path());
    fill(path, questionCount);
    std::printf("Question bank of %d questions, %d category switches, %d rows read each time\n", questionCount,
                Switches, VisibleRows);

    DataModule dm;
    dm.CalveringDatabase.setLocation(path);
    db::Table* questions = dm.QuestionFile;
    DBGrid grid(dm.dsQuestions);  // the browser's list: row count, selection, the visible rows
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
    QSqlDatabase plain = Bench::openPlain(path, "plain");
    QSqlQuery count(plain), page(plain);
    count.prepare("SELECT count(*) FROM Questions WHERE Q_CATEGORY = ?");
    page.prepare("SELECT rowid, * FROM Questions WHERE Q_CATEGORY = ? ORDER BY QUESTION_I, rowid LIMIT 64");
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
