#pragma once
// Timing and filling helpers shared by the benchmarks.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace Bench {
// The number of tests a benchmark runs at: its first argument, else the default.
int sizeArgument(int argc, char** argv, int defaultSize = 100000);
// Best of `repeats` runs, in milliseconds.
double bestOf(int repeats, const std::function<void()>& work);
// Each run's time, in milliseconds.
QList<double> eachOf(int runs, const std::function<void(int)>& work);
double median(QList<double> values);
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

// Big fills are written by SQLite itself: one prepared INSERT ... SELECT over
// a counter `i` (0 to count - 1), run in transactions of a million rows, with
// the table's indexes dropped first and built again afterwards, which sorts
// once instead of inserting into every index row by row. `insert` is
// "INSERT INTO T (columns)", `select` the SELECT list that reads `i`, and
// `from` anything joined after the counter (may be empty).
void fillByCounter(QSqlDatabase& c, const QString& table, const QString& insert, const QString& select,
                   const QString& from, qint64 count);
// A temporary table `name` (id 0.., word) on the filler's connection, for
// fills that pick words from a list by i.
void wordTable(QSqlDatabase& c, const QString& name, const QStringList& words);
}  // namespace Bench
