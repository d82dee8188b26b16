// corvane-admin backup over many tests (first argument, default 100,000; four
// answers each, and one archived document for every hundred tests): the
// backup beside the floor of copying the same files with cp (a file
// installation) or of pg_dump -Fc plus cp of the data folder (a server
// installation); and a desk's recording (a test and its answers in one
// transaction) timed while the backup runs and while it does not.
#include "BenchSupport.h"
#include "install/Installer.h"
#include "maintain/InstallationBackup.h"
#include "maintain/MaintainedInstallation.h"
#include "platform/db/ServerAddress.h"
#include "reports/DocumentArchive.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

void fill(QSqlDatabase& c, int tests)
{
    Bench::wordTable(c, "Days", Bench::days(QDate(2015, 1, 1), 3650));
    Bench::fillByCounter(c, "Tests",
                         "INSERT INTO Tests (UNIQUE_NO, SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT)",
                         "i, 'SURNAME' || (i % 991), 'F' || (i % 50), " + Bench::zeroPadded("DVLA", "i", 8) +
                             ", 'K', d.word, 'Pass'",
                         "JOIN Days d ON d.id = i % 3650", tests);
    Bench::fillByCounter(c, "Test_Ans", "INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT)",
                         "i / 4, 'Question number ' || (i % 5000) || ' of the bank, with a realistic length', "
                         "'The answer given', 'C'",
                         "", qint64(tests) * 4);
}

void archive(const QString& dataFolder, int documents)
{
    const QByteArray pdf(30 * 1024, 'p');  // about a one-page letter
    const QString year = DocumentArchive::folder(dataFolder) + "/2026";
    QDir().mkpath(year);
    for (int i = 0; i < documents; ++i) {
        QFile file(QString("%1/2026-03-12_%2_DVLA%2_knowledge-pass-certificate.pdf")
                       .arg(year)
                       .arg(i * 100, 7, 10, QChar('0')));
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
    }
}

void run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
}

// One recording as a desk makes it, in milliseconds.
double recordOne(QSqlDatabase& c, int number)
{
    QElapsedTimer t;
    t.start();
    c.transaction();
    QSqlQuery q(c);
    q.prepare(
        "INSERT INTO Tests (UNIQUE_NO, SURNAME, FORENAME, DVLA_NO, TEST_TYPE, RESULT) VALUES (?, 'DESK', 'J', "
        "'DESK1', 'K', 'Pass')");
    q.addBindValue(number);
    if (!q.exec()) qFatal("recording failed: %s", qPrintable(q.lastError().text()));
    for (int a = 0; a < 4; ++a) {
        QSqlQuery ans(c);
        ans.prepare("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, 'Q', 'A', 'C')");
        ans.addBindValue(number);
        if (!ans.exec()) qFatal("recording failed: %s", qPrintable(ans.lastError().text()));
    }
    if (!c.commit()) qFatal("recording failed: %s", qPrintable(c.lastError().text()));
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    // The installer draws the pictures without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Bench::Backend backend(argc, argv);
    const int tests = Bench::sizeArgument(argc, argv);
    QTemporaryDir dir;
    backend.install(dir.path());
    backend.fill([&](QSqlDatabase& c) { fill(c, tests); });
    const QString dataFolder = dir.filePath("data");
    archive(dataFolder, tests / 100);
    Bench::heading(backend, QString("corvane-admin backup of %1 tests, %2 answers, %3 archived documents")
                                .arg(tests)
                                .arg(qint64(tests) * 4)
                                .arg(tests / 100));

    const MaintainedInstallation installation = MaintainedInstallation::locate(dataFolder);
    const QString target = dir.filePath("backup.tar");
    QString said;
    QTextStream out(&said);
    const double system = Bench::bestOf(3, [&] { backupInstallation(installation, target, out); });
    // The floor copies the same files into one file, as the backup does, and
    // waits until it is on the disk (a backup only in the page cache is none):
    // tar -cf and sync of that file; on a server, with pg_dump -Fc beside it.
    const auto copyToOneFile = [&](bool durable) {
        if (backend.onServer())
            run("pg_dump", {"--format=custom", "--file=" + dir.filePath("plain.pgdump"),
                            "--dbname=" + installation.settings.databaseServer});
        run("tar", {"-cf", dir.filePath("plain.tar"), "-C", dataFolder, "."});
        if (durable) run("sync", {dir.filePath("plain.tar")});
    };
    Bench::report(backend.onServer() ? "backup beside pg_dump -Fc, tar -cf of the folder, sync"
                                     : "backup beside tar -cf of the data folder and sync",
                  system, Bench::bestOf(3, [&] { copyToOneFile(true); }), 1.5);
    if (!backend.onServer()) {
        // For scale: the same copies left in the page cache.
        Bench::report("backup beside tar -cf alone (not yet on the disk)", system,
                      Bench::bestOf(3, [&] { copyToOneFile(false); }), 1.5);
        Bench::report("backup beside cp -a of the data folder (not on the disk)", system,
                      Bench::bestOf(3,
                                    [&] {
                                        QDir(dir.filePath("copy")).removeRecursively();
                                        run("cp", {"-a", dataFolder, dir.filePath("copy")});
                                    }),
                      1.5);
    }
    std::printf("backup file: %.1f MB\n", QFileInfo(target).size() / 1048576.0);

    // A desk recording tests, first alone, then during a backup.
    QSqlDatabase desk = backend.openPlain("desk");
    int number = tests + 1;
    QList<double> alone;
    for (int i = 0; i < 200; ++i) alone << recordOne(desk, number++);
    std::atomic<bool> backingUp = true;
    QList<double> during;
    std::thread backup([&] {
        QString log;
        QTextStream o(&log);
        backupInstallation(installation, dir.filePath("during.tar"), o);
        backingUp = false;
    });
    while (backingUp) during << recordOne(desk, number++);
    backup.join();
    std::printf(
        "a recording (a test and 4 answers): median %.2f ms alone, %.2f ms during a backup "
        "(%lld recorded during it, slowest %.2f ms)\n",
        Bench::median(alone), Bench::median(during), qint64(during.size()),
        during.isEmpty() ? 0.0 : *std::max_element(during.begin(), during.end()));
    return 0;
}
