#include "BenchSupport.h"

#include "data/InstallationFiles.h"
#include "install/Installer.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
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
    std::printf("%-58s %10.3f ms  floor %10.3f ms  ratio %6.2f  goal <= %.1f  %s\n", qPrintable(what), systemMs, floorMs,
                ratio, goalRatio, ratio <= goalRatio ? "ok" : "OVER");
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
