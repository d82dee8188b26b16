#pragma once
// Timing and filling helpers shared by the benchmarks.
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
class Dialect;
}  // namespace db

namespace Bench {
// Where a benchmark's installation lives: the SQLite file in a temporary
// folder, or, given "--postgresql CONNINFO" (a superuser's connection
// string), a database of its own on that server, made for the run and
// dropped at its end.
class Backend {
public:
    // Takes "--postgresql CONNINFO" out of the arguments, so that the size
    // argument stays the first.
    Backend(int& argc, char** argv);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    QString name() const { return onServer() ? QString("PostgreSQL") : QString("SQLite"); }
    bool onServer() const { return !m_serverConninfo.isEmpty(); }
    // Installs into dir (data folder "data", working directory "work").
    void install(const QString& dir);
    // Points the system's database at the installation.
    void locate(db::Database& database) const;
    // A plain connection to the installation's database: the floor's, or the
    // filler's. On the server it has its own work tables, as the system's has.
    QSqlDatabase openPlain(const QString& connectionName) const;
    // A copy of the installation's database as it stands now (nothing may
    // have it open), with a plain connection to the copy: for a floor that
    // changes the same rows as the system does. Dropped at the end.
    QSqlDatabase openPlainCopy(const QString& connectionName);
    // Fills the installation through a plain connection of its own, and says
    // how long that took.
    void fill(const std::function<void(QSqlDatabase&)>& filler) const;
    QString databaseFile() const { return m_path; }  // SQLite's

    // Plain SQL that reads as the system's indexes order: the hidden key of
    // each row, a text column compared without regard to case, and a bound
    // value compared with it.
    QString rowId() const;
    QString noCase(const QString& column) const;
    QString noCaseValue() const;
    // Begins a transaction that writes, as the system begins its own.
    QString beginWrite() const;

private:
    QString m_serverConninfo;  // the superuser's, as given
    QString m_database;        // the run's own database on the server
    QString m_path;            // the SQLite file
    QString m_copy;            // openPlainCopy's database or file
};

// The heading of a benchmark's report, naming the backend.
void heading(const Backend& backend, const QString& text);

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
// Big fills are written by the database itself: one prepared INSERT ...
// SELECT over a counter `i` (0 to count - 1), run in transactions of a
// million rows, with the table's indexes dropped first and built again
// afterwards, which sorts once instead of inserting into every index row by
// row. `insert` is "INSERT INTO T (columns)", `select` the SELECT list that
// reads `i`, and `from` anything joined after the counter (may be empty).
// The SQL must read the same on SQLite and PostgreSQL (no printf or date()).
void fillByCounter(QSqlDatabase& c, const QString& table, const QString& insert, const QString& select,
                   const QString& from, qint64 count);
// A temporary table `name` (id 0.., word) on the filler's connection, for
// fills that pick words (or dates, or numbers written out) from a list by i.
void wordTable(QSqlDatabase& c, const QString& name, const QStringList& words);
// `count` questions, the categories in turn, each text of a realistic length.
void fillQuestionBank(QSqlDatabase& c, int count);
// `count` ISO dates, one a day from `first`, for a word table.
QStringList days(const QDate& first, int count);
// SQL for "PREFIX" followed by the whole number `expression` written in
// `digits` digits with leading zeros, as printf's %0Nd writes it.
QString zeroPadded(const QString& prefix, const QString& expression, int digits);
}  // namespace Bench
