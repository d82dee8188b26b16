#pragma once
// Timing helpers shared by the benchmarks.
#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace Bench {
// Best of `repeats` runs, in milliseconds.
double bestOf(int repeats, const std::function<void()>& work);
void report(const QString& what, double systemMs, double floorMs, double goalRatio);
long residentKilobytes();
// Installs into dir (data folder "data", working directory "work") and
// returns the database file's path.
QString installTemporary(const QString& dir);
}  // namespace Bench
