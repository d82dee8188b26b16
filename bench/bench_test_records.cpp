// The test records form over 100,000 tests: opening its table and showing the
// first screen, then 200 search keystrokes, beside plain SQL doing the reads
// the screen needs (the nearest row and one screen of rows from it).
#include "BenchSupport.h"
#include "admin/TestRecordsForm.h"
#include "data/DataModule.h"
#include "install/Installer.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

const QStringList Surnames = {"Abbott", "Baker", "Carter", "Dawson", "Ellis", "Fisher", "Graham", "Hughes",
                              "Irving", "Jones", "Kelly", "Lewis", "Mason", "Norris", "Owens", "Parker",
                              "Quinn", "Reid", "Smith", "Turner", "Upton", "Vaughan", "Walsh", "Young"};

void fill(const QString& path)
{
    QSqlDatabase c = Bench::openPlain(path, "fill");
    QSqlQuery q(c);
    q.exec("BEGIN");
    q.prepare("INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT) VALUES (?, ?, ?, 'K', ?, 'Pass')");
    for (int i = 0; i < 100000; ++i) {
        q.addBindValue(Surnames[i % Surnames.size()] + QString::number(i % 991));
        q.addBindValue(QString("F%1").arg(i % 50));
        q.addBindValue(QString("DVLA%1").arg(i, 8, 10, QChar('0')));
        q.addBindValue(QDate(2015, 1, 1).addDays(i % 3650).toString(Qt::ISODate));
        q.exec();
    }
    q.exec("COMMIT");
    q = QSqlQuery();
    c.close();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QTemporaryDir dir;
    const QString path = Bench::installTemporary(dir.path());
    fill(path);

    DataModule dm;
    dmDriver = &dm;
    dm.CalveringDatabase.setLocation(path);
    QSqlDatabase plain = Bench::openPlain(path, "plain");
    const int screenRows = 30;

    TestRecordsForm* form = nullptr;
    const double open = Bench::bestOf(5, [&] {
        delete form;
        form = new TestRecordsForm;
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        QCoreApplication::processEvents();
        form->DBGrid1->viewport()->repaint();
    });
    const double openFloor = Bench::bestOf(5, [&] {
        QSqlQuery q(plain);
        q.exec("SELECT count(*) FROM Tests");
        q.next();
        q.exec(QString("SELECT rowid, * FROM Tests ORDER BY SURNAME COLLATE NOCASE, FORENAME COLLATE NOCASE, rowid LIMIT %1").arg(screenRows));
        while (q.next()) q.value(1).toString();
    });
    Bench::report("open the records form and show the first screen", open, openFloor, 2.0);

    QStringList keystrokes;
    for (int i = 0; i < 200; ++i) keystrokes << Surnames[(i * 7) % Surnames.size()].left(1 + i % 5);
    const double typing = Bench::bestOf(3, [&] {
        for (const QString& text : keystrokes) {
            form->teSurname->setText(text);
            form->DBGrid1->viewport()->repaint();
        }
    });
    const double typingFloor = Bench::bestOf(3, [&] {
        QSqlQuery seek(plain);
        seek.prepare("SELECT rowid, * FROM Tests WHERE SURNAME COLLATE NOCASE >= ? ORDER BY SURNAME COLLATE NOCASE, FORENAME COLLATE NOCASE, rowid LIMIT ?");
        for (const QString& text : keystrokes) {
            seek.addBindValue(text);
            seek.addBindValue(screenRows);
            seek.exec();
            while (seek.next()) seek.value(1).toString();
        }
    });
    Bench::report("200 search keystrokes (grid follows)", typing, typingFloor, 2.0);
    // A list that shows where the row stands (its scroll bar) also counts the rows before it.
    const double positionedFloor = Bench::bestOf(3, [&] {
        QSqlQuery seek(plain), count(plain);
        seek.prepare("SELECT rowid, * FROM Tests WHERE SURNAME COLLATE NOCASE >= ? ORDER BY SURNAME COLLATE NOCASE, FORENAME COLLATE NOCASE, rowid LIMIT ?");
        count.prepare("SELECT count(*) FROM Tests WHERE SURNAME COLLATE NOCASE < ?");
        for (const QString& text : keystrokes) {
            seek.addBindValue(text);
            seek.addBindValue(screenRows);
            seek.exec();
            while (seek.next()) seek.value(1).toString();
            count.addBindValue(text);
            count.exec();
            count.next();
        }
    });
    Bench::report("  the same beside a floor that also counts the position", typing, positionedFloor, 2.0);
    std::printf("per keystroke: %.3f ms (goal well under 20 ms)\n", typing / keystrokes.size());
    delete form;
    return 0;
}
