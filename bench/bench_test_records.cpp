// The test records form over many tests (first argument, default 100,000):
// opening the form and showing its first screen beside the same window built
// with a plain QTableWidget filled by plain SQL; 200 search keystrokes beside
// plain SQL seeking and reading one screen; paging through the list; and the
// memory the open form takes.
#include "BenchSupport.h"
#include "admin/TestRecordsForm.h"
#include "data/DataModule.h"
#include "install/Installer.h"
#include "platform/db/DateText.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <numeric>

namespace {

const QStringList Surnames = {"Abbott", "Baker", "Carter", "Dawson", "Ellis", "Fisher",  "Graham", "Hughes",
                              "Irving", "Jones", "Kelly",  "Lewis",  "Mason", "Norris",  "Owens",  "Parker",
                              "Quinn",  "Reid",  "Smith",  "Turner", "Upton", "Vaughan", "Walsh",  "Young"};

void fill(QSqlDatabase& c, int tests)
{
    Bench::wordTable(c, "Surnames", Surnames);
    Bench::wordTable(c, "Days", Bench::days(QDate(2015, 1, 1), 3650));
    Bench::fillByCounter(c, "Tests", "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT)",
                         "s.word || (i % 991), 'F' || (i % 50), " + Bench::zeroPadded("DVLA", "i", 8) +
                             ", 'K', d.word, 'Pass'",
                         "JOIN Surnames s ON s.id = i % 24 JOIN Days d ON d.id = i % 3650", tests);
}

// One screen in "Names" order; %1 a WHERE clause or nothing.
QString screenSql(const Bench::Backend& b, const QString& where)
{
    return QString(
               "SELECT SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT FROM Tests %1"
               "ORDER BY %2, %3, %4 LIMIT CAST(? AS integer)")
        .arg(where, b.noCase("SURNAME"), b.noCase("FORENAME"), b.rowId());
}

// The floor's window: the records form's controls as plain widgets, its list a
// QTableWidget holding one screen read by plain SQL.
class PlainRecordsWindow : public QMainWindow {
public:
    QLineEdit* search;
    QTableWidget* list;

    PlainRecordsWindow()
    {
        resize(900, 560);
        auto* central = new QWidget(this);
        setCentralWidget(central);
        search = new QLineEdit(central);
        auto* label = new QLabel("Search for", central);
        label->setBuddy(search);
        auto* order = new QGroupBox(" Order By ", central);
        auto* orderLayout = new QHBoxLayout(order);
        for (const char* item : {"Surname", "DVLA No", "Test Date"})
            orderLayout->addWidget(new QRadioButton(item, order));
        list = new QTableWidget(0, 6, central);
        list->setHorizontalHeaderLabels({"Surname", "Forename", "DVLA No", "Type", "Test Date", "Result"});
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
        auto* top = new QHBoxLayout;
        top->addWidget(label);
        top->addWidget(search, 1);
        top->addWidget(order, 2);
        auto* buttons = new QVBoxLayout;
        for (const char* b : {"&New", "&Amend", "&Delete", "Questions", "Scores", "Answers", "Certificate"})
            buttons->addWidget(new QPushButton(b, central));
        buttons->addStretch(1);
        buttons->addWidget(new QPushButton("&Cancel", central));
        auto* grid = new QGridLayout(central);
        grid->addLayout(top, 0, 0, 1, 2);
        grid->addWidget(list, 1, 0);
        grid->addLayout(buttons, 1, 1);
        grid->setColumnStretch(0, 1);
        QMenu* file = menuBar()->addMenu("File");
        file->addAction("Questions");
        file->addAction("Issued Documents");
        file->addSeparator();
        file->addAction("Exit");
        QMenu* reports = menuBar()->addMenu("Reports");
        reports->addAction("By Date");
        reports->addAction("By Question");
        QMenu* utilities = menuBar()->addMenu("&Utilities");
        utilities->addAction("Configure");
        utilities->addSeparator();
        for (const char* a :
             {"Change Access Password", "Change Allow 4th Test Password", "Change Suitability Test Override Password"})
            utilities->addAction(a);
        menuBar()->addMenu("&Help")->addAction("&About");
    }

    int screenRows() const { return list->viewport()->height() / list->verticalHeader()->defaultSectionSize() + 1; }

    // One screen from the query's rows into the table widget.
    void showRows(QSqlQuery& q)
    {
        int row = 0;
        list->setRowCount(screenRows());
        for (; q.next(); ++row)
            for (int c = 0; c < 6; ++c) {
                const QString text = c == 4 ? DateText::format(QDate::fromString(q.value(c).toString(), Qt::ISODate))
                                            : q.value(c).toString();
                if (QTableWidgetItem* item = list->item(row, c))
                    item->setText(text);
                else
                    list->setItem(row, c, new QTableWidgetItem(text));
            }
        list->setRowCount(row);
    }
};

// Whether a list's screen was painted with rows in it since it was watched.
class ScreenPaintWatch : public QObject {
public:
    void watch(QTableView* list)
    {
        m_list = list;
        m_paintedRows = false;
        list->viewport()->installEventFilter(this);
    }
    bool paintedRows() const { return m_paintedRows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_list && watched == m_list->viewport() &&
            m_list->model()->rowCount() > 0)
            m_paintedRows = true;
        return false;
    }

private:
    QPointer<QTableView> m_list;
    bool m_paintedRows = false;
};

// Every cell the grid shows, read as a paint reads it.
void readShownCells(const QTableView* grid)
{
    const int first = grid->rowAt(0);
    int last = grid->rowAt(grid->viewport()->height() - 1);
    if (last < 0) last = grid->model()->rowCount() - 1;
    for (int r = first; r >= 0 && r <= last; ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c) grid->model()->index(r, c).data(Qt::DisplayRole);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Bench::Backend backend(argc, argv);
    ui::Application app(argc, argv);
    const int tests = Bench::sizeArgument(argc, argv);
    QTemporaryDir dir;
    backend.install(dir.path());
    Bench::heading(backend, QString("Test records form over %1 tests").arg(tests));
    backend.fill([&](QSqlDatabase& c) { fill(c, tests); });

    DataModule dm;
    dmDriver = &dm;
    backend.locate(dm.CalveringDatabase);
    QSqlDatabase plain = backend.openPlain("plain");

    // 1. Opening. The floor's window is built first, so that Qt's own first
    // use (fonts, style) is not charged to the form; then they take turns.
    PlainRecordsWindow* floorWindow = nullptr;
    QSqlQuery firstScreen(plain);
    firstScreen.prepare(screenSql(backend, ""));
    // Each window is painted once, with its first screen, when the event loop
    // turns after show(): by then the layout has said how many rows fit.
    ScreenPaintWatch floorPaints, systemPaints;
    const auto openFloor = [&] {
        delete floorWindow;
        floorWindow = new PlainRecordsWindow;
        floorWindow->show();
        firstScreen.addBindValue(floorWindow->screenRows());
        firstScreen.exec();
        floorWindow->showRows(firstScreen);
        floorPaints.watch(floorWindow->list);
        QCoreApplication::processEvents();
    };
    openFloor();
    const long rssBefore = Bench::residentKilobytes();
    TestRecordsForm* form = nullptr;
    const auto openSystem = [&] {
        if (form) form->close();  // as the user leaves it: the list's table closes
        delete form;
        form = new TestRecordsForm;
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        systemPaints.watch(form->DBGrid1);
        QCoreApplication::processEvents();
    };
    double open = 1e300, openFloorMs = 1e300;
    for (int i = 0; i < 7; ++i) {
        openFloorMs = std::min(openFloorMs, Bench::bestOf(1, openFloor));
        open = std::min(open, Bench::bestOf(1, openSystem));
    }
    if (!systemPaints.paintedRows() || !floorPaints.paintedRows()) {
        std::fprintf(stderr, "a window was not painted with its first screen when shown\n");
        return 1;
    }
    Bench::report("open the records form and show the first screen", open, openFloorMs, 1.2);

    // 2. Search keystrokes: the handler, and every cell of the screen read as
    // a paint reads it, beside plain SQL seeking and reading one screen.
    QStringList keystrokes;
    for (int i = 0; i < 200; ++i) keystrokes << Surnames[(i * 7) % Surnames.size()].left(1 + i % 5);
    const int screenRows =
        form->DBGrid1->viewport()->height() / form->DBGrid1->verticalHeader()->defaultSectionSize() + 1;
    QSqlQuery seek(plain);
    seek.prepare(screenSql(backend, QString("WHERE %1 >= %2 ").arg(backend.noCase("SURNAME"), backend.noCaseValue())));
    // Each cell as the user sees it: the test date in the workstation's format.
    const auto floorKeystroke = [&](int i) {
        seek.addBindValue(keystrokes.at(i));
        seek.addBindValue(screenRows);
        seek.exec();
        while (seek.next())
            for (int c = 0; c < 6; ++c)
                c == 4 ? DateText::format(QDate::fromString(seek.value(c).toString(), Qt::ISODate))
                       : seek.value(c).toString();
    };
    // Who goes first takes turns: the second reads the rows the first has
    // just brought into the processor's cache.
    const auto inTurns = [](int i, const auto& system, const auto& floor) {
        if (i % 2) {
            floor();
            system();
        } else {
            system();
            floor();
        }
    };
    QList<double> perKeystroke, perFloorKeystroke;
    double typing = 1e300, typingFloor = 1e300;
    for (int turn = 0; turn < 3; ++turn) {
        form->teSurname->clear();
        QCoreApplication::processEvents();
        // Each keystroke is met at once by its floor: a round trip to a
        // server takes as long as the scheduler lets it, which drifts over a
        // run, and so both meet the same conditions.
        QList<double> times, floorTimes;
        for (int i = 0; i < keystrokes.size(); ++i) {
            const auto system = [&] {
                times << Bench::eachOf(1, [&](int) {
                    form->teSurname->setText(keystrokes.at(i));
                    readShownCells(form->DBGrid1);
                });
            };
            const auto floor = [&] { floorTimes << Bench::eachOf(1, [&](int) { floorKeystroke(i); }); };
            inTurns(i, system, floor);
        }
        const double total = std::accumulate(times.begin(), times.end(), 0.0);
        const double floorTotal = std::accumulate(floorTimes.begin(), floorTimes.end(), 0.0);
        if (total < typing) typing = total, perKeystroke = times;
        if (floorTotal < typingFloor) typingFloor = floorTotal, perFloorKeystroke = floorTimes;
    }
    Bench::report("200 search keystrokes, the screen's cells read", typing, typingFloor, 1.3);
    const auto slowest = std::max_element(perKeystroke.begin(), perKeystroke.end());
    std::printf(
        "per keystroke: median %.3f ms, slowest %.3f ms (\"%s\", goal under 5 ms); floor median %.3f ms, slowest %.3f ms\n",
        Bench::median(perKeystroke), *slowest, qPrintable(keystrokes.at(int(slowest - perKeystroke.begin()))),
        Bench::median(perFloorKeystroke), *std::max_element(perFloorKeystroke.begin(), perFloorKeystroke.end()));

    // The same with each screen painted, beside the floor's window painting
    // the screen it read, in turns as above.
    double painted = 1e300, paintedFloor = 1e300;
    for (int turn = 0; turn < 3; ++turn) {
        double total = 0, floorTotal = 0;
        for (int i = 0; i < keystrokes.size(); ++i) {
            const QString& text = keystrokes.at(i);
            const auto system = [&] {
                total += Bench::bestOf(1, [&] {
                    form->teSurname->setText(text);
                    form->DBGrid1->viewport()->repaint();
                });
            };
            const auto floor = [&] {
                floorTotal += Bench::bestOf(1, [&] {
                    seek.addBindValue(text);
                    seek.addBindValue(screenRows);
                    seek.exec();
                    floorWindow->showRows(seek);
                    floorWindow->list->viewport()->repaint();
                });
            };
            inTurns(i, system, floor);
        }
        painted = std::min(painted, total);
        paintedFloor = std::min(paintedFloor, floorTotal);
    }
    Bench::report("  the same, each screen painted", painted, paintedFloor, 1.3);

    // 3. Paging down 100 screens from the start with the keyboard, beside
    // plain SQL reading each next screen after the last row of the one before.
    QSqlQuery page(plain);
    const QString names =
        QStringList{backend.noCase("SURNAME"), backend.noCase("FORENAME"), backend.rowId()}.join(", ");
    page.prepare(QString("SELECT %1, SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT FROM Tests "
                         "WHERE (%2) > (%3, %3, CAST(? AS bigint)) ORDER BY %2 LIMIT CAST(? AS integer)")
                     .arg(backend.rowId(), names, backend.noCaseValue()));
    const double paging = Bench::bestOf(3, [&] {
        QTest::keyClick(form->DBGrid1, Qt::Key_Home);
        for (int i = 0; i < 100; ++i) {
            QTest::keyClick(form->DBGrid1, Qt::Key_PageDown);
            readShownCells(form->DBGrid1);
        }
    });
    const double pagingFloor = Bench::bestOf(3, [&] {
        QVariantList last{QString(""), QString(""), -1};
        for (int i = 0; i < 100; ++i) {
            for (const QVariant& v : last) page.addBindValue(v);
            page.addBindValue(screenRows);
            page.exec();
            while (page.next()) {
                for (int c = 1; c <= 6; ++c) page.value(c).toString();
                last = {page.value(1), page.value(2), page.value(0)};
            }
        }
    });
    Bench::report("100 page downs from the first row", paging, pagingFloor, 2.0);

    QTest::keyClick(form->DBGrid1, Qt::Key_End);
    QCoreApplication::processEvents();
    std::printf("resident memory growth with the form open: %ld kB (goal < 20480 kB)\n",
                Bench::residentKilobytes() - rssBefore);
    delete form;
    delete floorWindow;
    return 0;
}
