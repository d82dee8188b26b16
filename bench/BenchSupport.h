#pragma once
// Timing helpers shared by the benchmarks.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace Bench {
// Best of `repeats` runs, in milliseconds.
double bestOf(int repeats, const std::function<void()>& work);
// The same in the processor time this process used: steadier than the clock
// on a machine that other work shares.
double bestCpuOf(int repeats, const std::function<void()>& work);
void report(const QString& what, double systemMs, double floorMs, double goalRatio);
long residentKilobytes();
// The most memory resident since the last resetPeak() (or the start).
long peakResidentKilobytes();
void resetPeak();
// Installs into dir (data folder "data", working directory "work") and
// returns the database file's path.
QString installTemporary(const QString& dir);
// A plain SQLite connection on the same file: the floor's, or the filler's.
QSqlDatabase openPlain(const QString& path, const QString& connectionName);
}  // namespace Bench
