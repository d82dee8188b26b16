#include "BenchSupport.h"

#include "data/InstallationFiles.h"
#include "install/Installer.h"
#include "platform/db/Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int Bench::sizeArgument(int argc, char** argv, int defaultSize)
{
    if (argc < 2) return defaultSize;
    bool ok = false;
    const int n = QString(argv[1]).remove(',').remove('_').toInt(&ok);
    if (!ok || n <= 0) {
        std::fprintf(stderr, "usage: %s [number of tests, default %d]\n", argv[0], defaultSize);
        std::exit(2);
    }
    return n;
}
#include <ctime>

double Bench::bestOf(int repeats, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

QList<double> Bench::eachOf(int runs, const std::function<void(int)>& work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work(i);
        times << t.nsecsElapsed() / 1e6;
    }
    return times;
}

double Bench::median(QList<double> values)
{
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double Bench::bestCpuOf(int repeats, const std::function<void()>& work)
{
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const double start = now();
        work();
        best = std::min(best, now() - start);
    }
    return best;
}

void Bench::report(const QString& what, double systemMs, double floorMs, double goalRatio)
{
    const double ratio = floorMs > 0 ? systemMs / floorMs : 0;
    std::printf("%-58s %10.3f ms  floor %10.3f ms  ratio %6.2f  goal <= %.1f  %s\n", qPrintable(what), systemMs,
                floorMs, ratio, goalRatio, ratio <= goalRatio ? "ok" : "OVER");
    std::fflush(stdout);
}

namespace {
long statusKilobytes(const QString& field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString all = QString::fromLatin1(f.readAll());
    for (const QString& line : all.split('\n'))
        if (line.startsWith(field + ':')) return line.section(':', 1).trimmed().section(' ', 0, 0).toLong();
    return -1;
}
}  // namespace

long Bench::residentKilobytes() { return statusKilobytes("VmRSS"); }
long Bench::peakResidentKilobytes() { return statusKilobytes("VmHWM"); }

void Bench::resetPeak()
{
    // Writing 5 here sets the peak back to what is resident now (Linux).
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

QString Bench::installTemporary(const QString& dir)
{
    InstallOptions options;
    options.dataFolder = QDir(dir).filePath("data");
    options.workingDir = QDir(dir).filePath("work");
    options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("BENCH");
    QString log;
    QTextStream out(&log);
    RunInstall(options, out);
    return QDir(options.dataFolder).filePath(InstallationFiles::Database);
}

QSqlDatabase Bench::openPlain(const QString& path, const QString& connectionName)
{
    QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    c.setDatabaseName(path);
    if (!c.open()) std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
    return c;
}

namespace {

void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql)) {
        std::fprintf(stderr, "fill failed: %s\n  %s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        std::exit(1);
    }
}

}  // namespace

void Bench::fillByCounter(QSqlDatabase& c, const QString& table, const QString& insert, const QString& select,
                          const QString& from, qint64 count)
{
    constexpr qint64 Chunk = 1000000;
    const db::TableDef* def = db::findTable(table);
    QSqlQuery q(c);
    run(q, "PRAGMA synchronous = OFF");  // a benchmark's file: a crash just means running it again
    for (const db::IndexDef& index : def->indexes) run(q, "DROP INDEX " + index.name);
    QSqlQuery fill(c);
    fill.prepare(
        QString(
            "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) %1 SELECT %2 FROM n %3")
            .arg(insert, select, from));
    for (qint64 start = 0; start < count; start += Chunk) {
        run(q, "BEGIN");
        fill.addBindValue(start);
        fill.addBindValue(std::min(count, start + Chunk));
        if (!fill.exec()) {
            std::fprintf(stderr, "fill failed: %s\n", qPrintable(fill.lastError().text()));
            std::exit(1);
        }
        run(q, "COMMIT");
    }
    for (const QString& statement : db::createStatements())
        if (statement.startsWith("CREATE INDEX") && statement.contains(" ON " + def->name + " ")) run(q, statement);
    run(q, "PRAGMA synchronous = FULL");
}

void Bench::wordTable(QSqlDatabase& c, const QString& name, const QStringList& words)
{
    QSqlQuery q(c);
    run(q, QString("CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY, word TEXT)").arg(name));
    q.prepare(QString("INSERT INTO %1 (id, word) VALUES (?, ?)").arg(name));
    for (int i = 0; i < words.size(); ++i) {
        q.addBindValue(i);
        q.addBindValue(words.at(i));
        q.exec();
    }
}
