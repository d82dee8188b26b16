/*
 * Checks an installation and reports what it finds both to the output stream and in a CheckResult.
 * checkInstallation opens a read-only connection to the file, or a connection to the server, and
 * runs checkDatabase. That adds to damage when the database cannot be read, fails its integrity
 * check, has a newer layout or lacks a table or column. Only when no damage was found does
 * checkArchive compare the kept documents with the numbered test rows and add differences. Any
 * exception becomes damage, and the closing line follows exitStatus.
 */
#include "maintain/InstallationCheck.h"

#include "data/Fields.h"
#include "data/Schema.h"
#include "install/InstallConnection.h"
#include "install/InstallError.h"
#include "maintain/DatabaseCopy.h"
#include "maintain/MaintainedInstallation.h"
#include "platform/db/ServerAddress.h"
#include "reports/DocumentArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QTextStream>

namespace {

using DocumentArchive::TestIdentity;

// Lists at most this many of one kind, then how many more.
constexpr int MostListed = 20;

// Adds one entry: the heading, then the items on their own indented lines. With 25 items the
// heading shows (25), twenty items follow and then "... and 5 more". Nothing is added when there
// are no items.
void listSome(QStringList& into, const QString& heading, const QStringList& items)
{
    if (items.isEmpty()) return;
    QStringList lines{QString("%1 (%2):").arg(heading).arg(items.size())};
    for (const QString& item : items.mid(0, MostListed)) lines << "    " + item;
    if (items.size() > MostListed) lines << QString("    ... and %1 more").arg(items.size() - MostListed);
    into << lines.join('\n');
}

QStringList columnsOf(InstallConnection& c, const db::TableDef& table, bool server)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    // The server's catalogue is matched without regard to case, since PostgreSQL folds unquoted
    // table names to lower case; SQLite's table_info gives the name in its second column, hence
    // index 1 below.
    if (server) {
        q.prepare(
            "SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() AND "
            "lower(table_name) = lower(?)");
        q.addBindValue(table.name);
        q.exec();
    } else {
        q.exec(QString("PRAGMA table_info(%1)").arg(table.name));
    }
    QStringList names;
    while (q.next()) names << q.value(server ? 0 : 1).toString();
    return names;
}

void checkDatabase(InstallConnection& c, bool server, CheckResult& result, QTextStream& out)
{
    // rowCounts runs SELECT COUNT(*) over each table it covers, and a failure there becomes a
    // damage line.
    if (server) {
        // The server keeps its own pages sound; reading every row of every
        // table shows any that cannot be read.
        try {
            DatabaseCopy::rowCounts(c);
            out << "Every table of the database can be read.\n";
        } catch (const InstallError& e) {
            result.damage << QString::fromUtf8(e.what());
        }
    } else {
        QSqlQuery q = c.exec("PRAGMA integrity_check", "The database's integrity check could not run");
        QStringList problems;
        while (q.next()) problems << q.value(0).toString();
        // finish releases the statement before the following queries run on the same connection.
        q.finish();
        if (problems == QStringList{"ok"})
            out << "The database's integrity check found nothing wrong.\n";
        else
            listSome(result.damage, "The database is damaged; restore it from a backup", problems);
    }
    // A newer layout is reported as damage, but the search for a missing table or column still
    // runs against it.
    const int version = server ? DatabaseCopy::serverSchemaVersion(c) : DatabaseCopy::fileSchemaVersion(c);
    if (version > corvaneSchema().layout())
        result.damage << QString("The database has layout %1, made by a newer version; this program knows layout %2")
                             .arg(version)
                             .arg(corvaneSchema().layout());
    // findGap asks columnsOf for each table's columns and reports a missing table or column of the
    // given layout; an empty column means the whole table is missing.
    const std::optional<db::SchemaGap> gap =
        corvaneSchema().findGap([&](const db::TableDef& table) { return columnsOf(c, table, server); }, version);
    if (gap)
        result.damage
            << (gap->column.isEmpty()
                    ? QString("The database lacks the table %1").arg(gap->table)
                    : QString("The table %1 of the database lacks the column %2").arg(gap->table, gap->column));
    else
        out << "The database has every table and column of layout " << version << ".\n";
}

// Every numbered test row by its number (after a restore a number may stand
// for more than one).
QMultiHash<qint64, TestIdentity> numberedTests(InstallConnection& c)
{
    QMultiHash<qint64, TestIdentity> tests;
    using namespace field::tests;
    QSqlQuery q = c.exec(QString("SELECT %1 FROM %2 WHERE %3 IS NOT NULL")
                             .arg(QStringList{UNIQUE_NO, DVLA_NO, SURNAME, FORENAME, TEST_DATE}.join(", "),
                                  table::Tests, UNIQUE_NO),
                         "Reading the tests failed");
    while (q.next()) {
        // The number is read as a double and rounded, so a value stored as 1234.0 is keyed as
        // 1234.
        const qint64 number = qRound64(q.value(0).toDouble());
        tests.insert(number, TestIdentity{number, q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                          q.value(4).toDate()});
    }
    return tests;
}

void checkArchive(InstallConnection& c, const MaintainedInstallation& installation, CheckResult& result,
                  QTextStream& out)
{
    const QMultiHash<qint64, TestIdentity> tests = numberedTests(c);
    QSet<QPair<qint64, QString>> documented;  // number and DVLA number of a test with a document
    QStringList orphans, unrecorded;
    const QStringList files = DocumentArchive::keptFiles(installation.dataFolder);
    const QDir archive(installation.archiveFolder());
    for (const QString& file : files) {
        const std::optional<DocumentArchive::ArchiveRecord> record = DocumentArchive::recordOf(file);
        // A file that recordOf cannot read, or one whose record has no test number, cannot be
        // matched to any row.
        if (!record || !record->test.uniqueNo) {
            unrecorded << archive.relativeFilePath(file);
            continue;
        }
        bool found = false;
        // Only rows with the document's number are compared; each one that sameTestRow accepts
        // counts as documented, by its number and DVLA number.
        for (const TestIdentity& test : tests.values(*record->test.uniqueNo))
            if (DocumentArchive::sameTestRow(record->test, test)) {
                found = true;
                documented.insert({*test.uniqueNo, test.dvlaNo});
            }
        if (!found)
            orphans << QString("%1 (test %2, %3 %4)")
                           .arg(archive.relativeFilePath(file))
                           .arg(*record->test.uniqueNo)
                           .arg(record->test.forename, record->test.surname);
    }
    QStringList undocumented;
    // A row is undocumented when no document matched a row with its number and DVLA number, so two
    // rows that share both count as documented together.
    for (auto it = tests.begin(); it != tests.end(); ++it)
        if (!documented.contains({it.key(), it->dvlaNo}))
            undocumented << QString("test %1 (%2 %3, %4)")
                                .arg(it.key())
                                .arg(it->forename, it->surname, it->testDate.toString("dd/MM/yyyy"));
    // The sort is on the text, so test 10 comes before test 9.
    undocumented.sort();
    out << "The archive of issued documents holds " << files.size() << " documents of " << tests.size()
        << " numbered tests.\n";
    listSome(result.differences, "Documents of tests that are no longer in the database", orphans);
    listSome(result.differences, "Documents without a record of their test (kept by an earlier version)", unrecorded);
    listSome(result.differences, "Tests with no document in the archive", undocumented);
}

}  // namespace

CheckResult checkInstallation(const MaintainedInstallation& installation, QTextStream& out)
{
    CheckResult result;
    if (!installation.exists())
        throw InstallError(QString("%1 holds no installation of this system").arg(installation.dataFolder));
    std::unique_ptr<InstallConnection> c;
    try {
        installation.clearLeftoversIfAlone(out);
        if (installation.onServer())
            c = std::make_unique<InstallConnection>("corvane-admin-check",
                                                    db::ServerAddress::parse(installation.settings.databaseServer));
        else
            c = std::make_unique<InstallConnection>("corvane-admin-check", installation.databasePath,
                                                    InstallConnection::Access::ReadOnly);
        checkDatabase(*c, installation.onServer(), result, out);
        // The archive is compared only with a database that showed no damage.
        if (result.damage.isEmpty()) checkArchive(*c, installation, result, out);
    } catch (const std::exception& e) {
        // A database that cannot even be read is the worst damage of all.
        result.damage << QString::fromUtf8(e.what());
    }
    for (const QString& line : result.damage + result.differences) out << line << "\n";
    out << (result.exitStatus() == 0   ? "All is well.\n"
            : result.exitStatus() == 1 ? "The database needs attention: restore it from a backup.\n"
                                       : "The database is sound; the archive and the test rows differ as listed.\n");
    return result;
}
