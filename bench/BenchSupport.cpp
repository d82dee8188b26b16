#include "BenchSupport.h"

#include "data/InstallationFiles.h"
#include "install/Installer.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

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

void Bench::report(const QString& what, double systemMs, double floorMs, double goalRatio)
{
    const double ratio = floorMs > 0 ? systemMs / floorMs : 0;
    std::printf("%-58s %10.3f ms  floor %10.3f ms  ratio %6.2f  goal <= %.1f  %s\n", qPrintable(what), systemMs, floorMs,
                ratio, goalRatio, ratio <= goalRatio ? "ok" : "OVER");
    std::fflush(stdout);
}

long Bench::residentKilobytes()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString all = QString::fromLatin1(f.readAll());
    for (const QString& line : all.split('\n'))
        if (line.startsWith("VmRSS:")) return line.section(':', 1).trimmed().section(' ', 0, 0).toLong();
    return -1;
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
