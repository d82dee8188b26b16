/*
 * Support for the benchmark programs: reading the test count from the command line, timing work by
 * wall clock or process CPU, comparing a system's time with a plain-SQL floor, and reading memory
 * use from /proc. Backend runs on an SQLite file or, given --postgresql, on a server database it
 * creates and later drops. install runs the installer into that database, openPlain and
 * openPlainCopy give the floors their own connections, and fill loads data. fillByCounter drops a
 * table's indexes, inserts counter-generated rows in chunks, and rebuilds the indexes.
 */
#include "BenchSupport.h"

#include "data/Categories.h"
#include "data/InstallationFiles.h"
#include "data/Schema.h"
#include "install/Installer.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/ServerAddress.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// Commas and underscores are dropped, so "1,000,000" and "1_000_000" both give 1000000. Anything
// that is not a positive number prints the usage and exits with 2. If Backend's constructor ran
// first, --postgresql and its value are already gone from argv.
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

// Returns the shortest wall-clock time of the runs in milliseconds; with no repeats it returns the
// 1e300 it starts from.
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

// Returns each run's wall-clock time in milliseconds, in run order; work receives the run's index.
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

// Sorts its own copy. For an even count it takes the upper of the two middle values, so {1, 2, 3,
// 4} gives 3; an empty list gives 0.
double Bench::median(QList<double> values)
{
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Works like bestOf but counts the CPU time of the whole process, so time spent waiting on disk or
// a server is left out.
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

// The ratio is the system's time over the floor's: 12 ms against a 4 ms floor is 3.00, which is
// OVER for a goal of 2.0. A floor of zero or less gives ratio 0, which prints as ok.
void Bench::report(const QString& what, double systemMs, double floorMs, double goalRatio)
{
    const double ratio = floorMs > 0 ? systemMs / floorMs : 0;
    std::printf("%-58s %10.3f ms  floor %10.3f ms  ratio %6.2f  goal <= %.1f  %s\n", qPrintable(what), systemMs,
                floorMs, ratio, goalRatio, ratio <= goalRatio ? "ok" : "OVER");
    std::fflush(stdout);
}

namespace {
// Reads a line such as "VmRSS:   52340 kB" and returns the first number after the colon, or -1
// when the file cannot be read or the field is absent.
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

namespace {

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql)) fail(QString("fill failed: %1\n  %2").arg(q.lastError().text(), sql));
}

const db::Dialect& dialectOf(const QSqlDatabase& c)
{
    return c.driverName() == "QPSQL" ? db::Dialect::server() : db::Dialect::embedded();
}

QSqlDatabase openServer(const QString& conninfo, const QString& connectionName)
{
    QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", connectionName);
    db::ServerAddress::parse(conninfo).applyTo(c);
    if (!c.open()) fail(QString("cannot reach the server: %1").arg(c.lastError().text()));
    return c;
}

QSqlDatabase openFile(const QString& path, const QString& connectionName)
{
    QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    c.setDatabaseName(path);
    if (!c.open()) fail(QString("cannot open %1").arg(path));
    return c;
}

// The superuser's connection string with another database; libpq takes the
// last of a repeated keyword.
QString withDatabase(const QString& conninfo, const QString& database) { return conninfo + " dbname=" + database; }

// Runs one statement as the server's superuser, on the server's own database.
void asSuperuser(const QString& conninfo, const QString& sql)
{
    {
        // The block destroys the query and the connection handle before removeDatabase, so the
        // connection is no longer in use when Qt removes it.
        QSqlDatabase c = openServer(conninfo, "bench-superuser");
        QSqlQuery q(c);
        if (!q.exec(sql)) fail(QString("%1: %2").arg(sql, q.lastError().text()));
    }
    QSqlDatabase::removeDatabase("bench-superuser");
}

}  // namespace

// Takes the first --postgresql and its connection string out of argv and shifts the rest down two,
// including the null after the last argument. "bench 500 --postgresql X" leaves argc 2 and "bench
// 500". A missing connection string prints the usage and exits.
Bench::Backend::Backend(int& argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) != "--postgresql") continue;
        if (i + 1 >= argc) fail(QString("usage: %1 [number of tests] [--postgresql CONNINFO]").arg(argv[0]));
        m_serverConninfo = QString::fromLocal8Bit(argv[i + 1]);
        for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
}

// Removes the copy that openPlainCopy made, whether a file or a database, then drops the database
// that install created. On SQLite m_database stays empty, so nothing more is done.
Bench::Backend::~Backend()
{
    if (!m_copy.isEmpty() && !onServer()) QFile::remove(m_copy);
    if (!m_copy.isEmpty() && onServer())
        asSuperuser(m_serverConninfo, QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_copy));
    if (m_database.isEmpty()) return;
    // FORCE ends any connection still open on it.
    asSuperuser(m_serverConninfo, QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
}

void Bench::Backend::install(const QString& dir)
{
    InstallOptions options;
    options.dataFolder = QDir(dir).filePath("data");
    options.workingDir = QDir(dir).filePath("work");
    options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("BENCH");
    if (onServer()) {
        // The process id and the milliseconds make the name unique per run, and template0 with
        // UTF8 gives a database without additions made to the usual template.
        m_database = QString("corvane_bench_%1_%2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(QDateTime::currentMSecsSinceEpoch());
        asSuperuser(m_serverConninfo, QString("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(m_database));
        options.postgresql = withDatabase(m_serverConninfo, m_database);
    }
    QString log;
    QTextStream out(&log);
    // The installer's log is kept in memory only, and any exception from the installer ends the
    // benchmark.
    try {
        RunInstall(options, out);
    } catch (const std::exception& e) {
        fail(QString("the installation failed: %1").arg(e.what()));
    }
    m_path = QDir(options.dataFolder).filePath(InstallationFiles::Database);
}

void Bench::Backend::locate(db::Database& database) const
{
    if (onServer())
        database.setServer(withDatabase(m_serverConninfo, m_database));
    else
        database.setLocation(m_path);
}

QSqlDatabase Bench::Backend::openPlain(const QString& connectionName) const
{
    if (!onServer()) return openFile(m_path, connectionName);
    QSqlDatabase c = openServer(withDatabase(m_serverConninfo, m_database), connectionName);
    // The shared work tables are shadowed per connection, so a floor writes
    // where the system's own connection writes: a temporary table.
    QSqlQuery q(c);
    // This connection's schema names the shared tables that each temporary table copies; INCLUDING
    // ALL brings their defaults, constraints and indexes along.
    run(q, "SELECT current_schema()");
    q.next();
    const QString home = q.value(0).toString();
    for (const db::TableDef& t : corvaneSchema().tables())
        if (t.perConnection)
            run(q, QString("CREATE TEMPORARY TABLE %1 (LIKE %2.%1 INCLUDING ALL)").arg(t.name.toLower(), home));
    return c;
}

QSqlDatabase Bench::Backend::openPlainCopy(const QString& connectionName)
{
    if (!onServer()) {
        // Any earlier copy is removed first, because QFile::copy does not overwrite an existing
        // file.
        m_copy = m_path + ".copy";
        QFile::remove(m_copy);
        if (!QFile::copy(m_path, m_copy)) fail("cannot copy " + m_path);
        return openFile(m_copy, connectionName);
    }
    m_copy = m_database + "_copy";
    // On the server the copy is a new database made from the installed one as its template. m_copy
    // is kept so that the destructor drops it.
    asSuperuser(m_serverConninfo, QString("CREATE DATABASE %1 TEMPLATE %2").arg(m_copy, m_database));
    return openServer(withDatabase(m_serverConninfo, m_copy), connectionName);
}

void Bench::Backend::fill(const std::function<void(QSqlDatabase&)>& filler) const
{
    QElapsedTimer filling;
    filling.start();
    {
        // As in asSuperuser, the block closes the connection before removeDatabase. The printed
        // figure is the fill's wall time in seconds.
        QSqlDatabase c = openPlain("fill");
        filler(c);
    }
    QSqlDatabase::removeDatabase("fill");
    std::printf("filled in %.1f s\n", filling.elapsed() / 1000.0);
}

QString Bench::Backend::rowId() const { return onServer() ? db::Dialect::server().rowId() : QString("rowid"); }

// On the server the index holds the letters folded, as SQLite's NOCASE
// compares them; the floor must say the same to use it.
QString Bench::Backend::noCase(const QString& column) const
{
    return onServer() ? QString("translate(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')").arg(column)
                      : column + " COLLATE NOCASE";
}

QString Bench::Backend::noCaseValue() const
{
    // The bound value is cast to text, folded the way noCase folds a column, and given the C
    // collation.
    return onServer() ? noCase("CAST(? AS text)") + " COLLATE \"C\"" : QString("? COLLATE NOCASE");
}

QString Bench::Backend::beginWrite() const
{
    return (onServer() ? db::Dialect::server() : db::Dialect::embedded()).beginWrite();
}

void Bench::heading(const Backend& backend, const QString& text)
{
    std::printf("%s, on %s\n", qPrintable(text), qPrintable(backend.name()));
    std::fflush(stdout);
}

QStringList Bench::days(const QDate& first, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) out << first.addDays(i).toString(Qt::ISODate);
    return out;
}

// With prefix 'T', expression i and 4 digits, i = 42 gives 10000 + 42 = 10042, and dropping its
// first character leaves "0042", so the result is 'T0042'. The expression must stay below
// 10^digits, because a larger value loses its leading digit.
QString Bench::zeroPadded(const QString& prefix, const QString& expression, int digits)
{
    // One more digit in front, cut off again, leaves the zeros.
    return QString("'%1' || substr(CAST(1%2 + (%3) AS text), 2)").arg(prefix, QString(digits, '0'), expression);
}

// Loads count rows into one table. Its indexes are dropped first so the inserts do not maintain
// them, and rows come from a recursive counter in chunks of a million, each chunk in its own
// transaction. For 2500000 rows the chunks bind 0 to 1000000, 1000000 to 2000000 and 2000000 to
// 2500000, and each counter runs from the first value up to one below the second.
void Bench::fillByCounter(QSqlDatabase& c, const QString& table, const QString& insert, const QString& select,
                          const QString& from, qint64 count)
{
    constexpr qint64 Chunk = 1000000;
    const bool server = c.driverName() == "QPSQL";
    const db::TableDef* def = corvaneSchema().table(table);
    QSqlQuery q(c);
    if (!server) run(q, "PRAGMA synchronous = OFF");  // a benchmark's file: a crash just means running it again
    for (const db::IndexDef& index : def->indexes) run(q, "DROP INDEX " + index.name);
    QSqlQuery fill(c);
    fill.prepare(QString("WITH RECURSIVE n(i) AS (SELECT CAST(? AS bigint) UNION ALL SELECT i + 1 FROM n WHERE i + 1 < "
                         "?) %1 SELECT %2 FROM n %3")
                     .arg(insert, select, from));
    for (qint64 start = 0; start < count; start += Chunk) {
        if (!c.transaction()) fail(QString("fill failed: %1").arg(c.lastError().text()));
        fill.addBindValue(start);
        fill.addBindValue(std::min(count, start + Chunk));
        if (!fill.exec()) fail(QString("fill failed: %1").arg(fill.lastError().text()));
        if (!c.commit()) fail(QString("fill failed: %1").arg(c.lastError().text()));
    }
    const QString on = QString(" ON %1 ").arg(def->name);
    // Picks this table's index statements out of the dialect's whole schema by their text: those
    // that start with CREATE INDEX and contain " ON <table> ".
    for (const QString& statement : dialectOf(c).createStatements(corvaneSchema()))
        if (statement.startsWith("CREATE INDEX") && statement.contains(on)) run(q, statement);
    // The server's statistics and visibility map, as its autovacuum would
    // leave them after a load.
    if (server)
        run(q, "VACUUM ANALYZE " + def->name);
    else
        run(q, "PRAGMA synchronous = FULL");
}

void Bench::fillQuestionBank(QSqlDatabase& c, int count)
{
    // The category is character i % 16 + 1 of Categories::CanonicalOrder, so row 17 gets the
    // second character; FILE_NAME is left empty.
    fillByCounter(
        c, "Questions",
        "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, FILE_NAME)",
        "'Question number ' || i || ' of the bank, with a realistic length of text to read', "
        "'Question number ' || i || ' of the bank, with a realistic length of text to read', "
        "'The right answer', 'A wrong answer', 'Another wrong answer', 'A third wrong answer', "
        "substr('" +
            Categories::CanonicalOrder + "', CAST(i % 16 + 1 AS integer), 1), ''",
        "", count);
}

// Builds a temporary table of the words keyed 0 to size − 1 in list order, filled in one
// transaction; on the server it is also analysed for statistics.
void Bench::wordTable(QSqlDatabase& c, const QString& name, const QStringList& words)
{
    QSqlQuery q(c);
    run(q, QString("CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY, word TEXT)").arg(name));
    c.transaction();
    q.prepare(QString("INSERT INTO %1 (id, word) VALUES (?, ?)").arg(name));
    for (int i = 0; i < words.size(); ++i) {
        q.addBindValue(i);
        q.addBindValue(words.at(i));
        if (!q.exec()) fail(QString("fill failed: %1").arg(q.lastError().text()));
    }
    c.commit();
    if (c.driverName() == "QPSQL") run(q, "ANALYZE " + name);
}
