/*
 * Gathers everything held about one applicant. Test rows are read by the query's condition, then
 * answers and adjustments by each test's unique number, then archived documents from the data
 * folder. gatherApplicantData runs these steps in that order, with the two database reads inside
 * one read transaction, and readAnswers relies on readTests having filled each identity. Answers
 * and adjustments are left out for a number that other rows also carry, and that choice is kept
 * per test in answersShared. ApplicantData's counts, DVLA list and removal candidates are all
 * derived from the tests afterwards.
 */
#include "privacy/ApplicantData.h"

#include "data/Adjustments.h"
#include "data/Fields.h"
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

const db::TableDef& testsTable() { return *corvaneSchema().table(table::Tests); }

// For a count of 3 this gives "?, ?, ?"; the IN lists below bind the numbers in the same order as
// these placeholders.
QString placeholders(qsizetype count) { return QStringList(count, QStringLiteral("?")).join(", "); }

// The distinct unique numbers of the tests. Tests without one are skipped, so the result may be
// empty, and its order is the set's rather than the tests'.
QVariantList numbersOf(const QList<HeldTest>& tests)
{
    QSet<qint64> numbers;
    for (const HeldTest& t : tests)
        if (t.identity.uniqueNo) numbers.insert(*t.identity.uniqueNo);
    return QVariantList(numbers.begin(), numbers.end());
}

QList<HeldTest> readTests(db::Database& database, const TestSelection& selection)
{
    QStringList columns;
    for (const db::ColumnDef& c : testsTable().columns) columns << c.name;
    const QString rowId = database.dialect().rowId();
    // The row id comes first, so query value i+1 is schema column i. Rows come oldest first by
    // test date, with ties ordered by row id.
    QSqlQuery q =
        database.exec(QString("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %5, %1")
                          .arg(rowId, columns.join(", "), table::Tests, selection.condition, field::tests::TEST_DATE),
                      selection.binds);
    QList<HeldTest> tests;
    while (q.next()) {
        HeldTest t;
        t.rowId = q.value(0).toLongLong();
        for (int i = 0; i < columns.size(); ++i) t.values << q.value(i + 1);
        // The number is read through a double and rounded, so one stored as a real still compares
        // as a whole number.
        const QVariant number = t.value(field::tests::UNIQUE_NO);
        if (!number.isNull()) t.identity.uniqueNo = qRound64(number.toDouble());
        t.identity.dvlaNo = t.value(field::tests::DVLA_NO).toString();
        t.identity.surname = t.value(field::tests::SURNAME).toString();
        t.identity.forename = t.value(field::tests::FORENAME).toString();
        // A date that is not ISO text gives an invalid QDate, which findDocuments and the report
        // treat as undated.
        t.identity.testDate = QDate::fromString(t.value(field::tests::TEST_DATE).toString(), Qt::ISODate);
        tests << t;
    }
    return tests;
}

// The numbers that more test rows hold than this applicant's own.
QSet<qint64> numbersSharedWithOthers(db::Database& database, const QList<HeldTest>& tests)
{
    const QVariantList numbers = numbersOf(tests);
    if (numbers.isEmpty()) return {};
    // Counts this applicant's own rows per number, to compare with the table-wide count. Example:
    // the applicant has two tests numbered 7 and the table has three rows with 7, so 3 > 2 and 7
    // is shared; with only two rows it is not.
    QHash<qint64, qint64> own;
    for (const HeldTest& t : tests)
        if (t.identity.uniqueNo) ++own[*t.identity.uniqueNo];
    QSqlQuery q = database.exec(QString("SELECT %1, count(*) FROM %2 WHERE %1 IN (%3) GROUP BY %1")
                                    .arg(field::tests::UNIQUE_NO, table::Tests, placeholders(numbers.size())),
                                numbers);
    QSet<qint64> shared;
    while (q.next()) {
        const qint64 number = qRound64(q.value(0).toDouble());
        // A number missing from own counts as 0 here.
        if (q.value(1).toLongLong() > own.value(number)) shared.insert(number);
    }
    return shared;
}

void readAnswers(db::Database& database, QList<HeldTest>& tests)
{
    const QSet<qint64> shared = numbersSharedWithOthers(database, tests);
    // This is set before any answers are read, so a test with no number is never marked shared.
    for (HeldTest& t : tests) t.answersShared = t.identity.uniqueNo && shared.contains(*t.identity.uniqueNo);
    QVariantList numbers;
    for (const QVariant& n : numbersOf(tests))
        if (!shared.contains(n.toLongLong())) numbers << n;
    // When every number is shared, or none is present, neither answers nor adjustments are read.
    if (numbers.isEmpty()) return;
    using namespace field::answers;
    QSqlQuery q = database.exec(QString("SELECT %1, %2, %3, %4 FROM %5 WHERE %1 IN (%6) ORDER BY %7")
                                    .arg(TEST_NO, QUESTION, ANSWER, RESULT, table::Test_Ans,
                                         placeholders(numbers.size()), db::insertionOrder(database, table::Test_Ans)),
                                numbers);
    QHash<qint64, QList<HeldAnswer>> byNumber;
    // A result of "C" marks the answer correct and any other text marks it wrong. Within each
    // number, answers keep the table's insertion order.
    while (q.next())
        byNumber[qRound64(q.value(0).toDouble())]
            << HeldAnswer{q.value(1).toString(), q.value(2).toString(), q.value(3).toString() == "C"};
    for (HeldTest& t : tests)
        if (t.identity.uniqueNo && !t.answersShared) t.answers = byNumber.value(*t.identity.uniqueNo);
    // The adjustments are found by the number as the answers are, and left
    // out as they are when another applicant's test has the same number.
    if (!database.tableExists(table::Test_Adjust)) return;
    for (HeldTest& t : tests)
        if (t.identity.uniqueNo && !t.answersShared) {
            const Adjustments a = AdjustmentStore::read(database, *t.identity.uniqueNo);
            // Adjustments with nothing set are treated as none, so the test's optional stays
            // empty.
            if (a.any()) t.adjustments = a;
        }
}

void findDocuments(const QString& dataFolder, QList<HeldTest>& tests)
{
    if (tests.isEmpty()) return;
    QSet<qint64> numbers;
    // fromYear ends as the earliest test year. If any test is undated, the archive is given 0
    // instead of that year.
    int fromYear = 0;
    bool undated = false;
    for (const HeldTest& t : tests) {
        if (t.identity.uniqueNo) numbers.insert(*t.identity.uniqueNo);
        if (!t.identity.testDate.isValid())
            undated = true;
        else if (fromYear == 0 || t.identity.testDate.year() < fromYear)
            fromYear = t.identity.testDate.year();
    }
    // The index is built once for all the numbers. Each document it offers is still checked with
    // belongsTo against the test's identity before it is kept.
    const DocumentArchive::ArchiveIndex archive(dataFolder, numbers, undated ? 0 : fromYear);
    for (HeldTest& t : tests)
        for (const DocumentArchive::KeptDocument& d : archive.documentsOf(t.identity))
            if (DocumentArchive::belongsTo(d, t.identity)) t.documents << d;
}

}  // namespace

QString ApplicantQuery::problem() const
{
    if (byDvla()) return {};
    // When nothing is given at all, the general prompt is returned. When some but not all of
    // surname, forename and birth date are given, all three are asked for. A DVLA number alone
    // always suffices.
    if (surname.trimmed().isEmpty() && forename.trimmed().isEmpty() && !dateOfBirth.isValid())
        return QStringLiteral("Give the applicant's DVLA number, or the surname, forename and date of birth.");
    if (surname.trimmed().isEmpty() || forename.trimmed().isEmpty() || !dateOfBirth.isValid())
        return QStringLiteral(
            "Without a DVLA number the applicant is found by the surname, the forename and the date of birth: "
            "give all three.");
    return {};
}

QString ApplicantQuery::inWords() const
{
    if (byDvla()) return "DVLA number " + dvlaNo.trimmed().toUpper();
    return QString("%1 %2, born %3").arg(surname.trimmed(), forename.trimmed(), DateText::format(dateOfBirth));
}

TestSelection ApplicantQuery::selection(const db::Dialect& dialect) const
{
    using namespace field::tests;
    // The bound value is trimmed and in capitals, as byDvla and inWords treat it; the comparison
    // itself is exact.
    if (byDvla()) return {QString(DVLA_NO) + " = ?", {dvlaNo.trimmed().toUpper()}};
    // Written as the index "Names" compares, so that the engine seeks it.
    const db::TableDef& tests = testsTable();
    // Each name column is compared through the dialect's case-insensitive key and value forms. The
    // binds below follow the placeholder order surname, forename, date of birth, with the date as
    // ISO text.
    const auto noCase = [&](const char* column) {
        const db::ColumnDef& c = *tests.column(column);
        return dialect.compareKey(c, true) + " = " + dialect.compareValue(c, true);
    };
    return {noCase(SURNAME) + " AND " + noCase(FORENAME) + " AND " + DOB + " = ?",
            {surname.trimmed(), forename.trimmed(), dateOfBirth.toString(Qt::ISODate)}};
}

QVariant HeldTest::value(const QString& column) const
{
    // A linear, case-insensitive search by column name. An unknown column, or a row read with
    // fewer values, gives a null QVariant.
    const QList<db::ColumnDef>& columns = testsTable().columns;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(column, Qt::CaseInsensitive) == 0) return values.value(i);
    return {};
}

qsizetype ApplicantData::answerCount() const
{
    qsizetype n = 0;
    for (const HeldTest& t : tests) n += t.answers.size();
    return n;
}

qsizetype ApplicantData::documentCount() const
{
    qsizetype n = 0;
    for (const HeldTest& t : tests) n += t.documents.size();
    return n;
}

QStringList ApplicantData::dvlaNumbers() const
{
    QStringList numbers;
    for (const HeldTest& t : tests) {
        const QString dvla = t.identity.dvlaNo.trimmed().toUpper();
        // Each number is trimmed and put in capitals before the duplicate check, so "ab1" and "AB1
        // " count once. A test without a DVLA number adds one empty entry.
        if (!numbers.contains(dvla)) numbers << dvla;
    }
    return numbers;
}

QList<RemovalCandidate> ApplicantData::candidates() const
{
    QList<RemovalCandidate> out;
    for (const HeldTest& t : tests) {
        // The row id and identity as read let the removal match the row that was shown; the
        // documents are the paths found for this test.
        RemovalCandidate c{t.rowId, t.identity, {}};
        for (const DocumentArchive::KeptDocument& d : t.documents) c.documents << d.path;
        out << c;
    }
    return out;
}

QString noDataHeldMessage(const ApplicantQuery& query)
{
    return QString("For %1 there is no data held: no test of that applicant is recorded.").arg(query.inWords());
}

ApplicantData gatherApplicantData(db::Database& database, const QString& dataFolder, const ApplicantQuery& query)
{
    ApplicantData data{query, {}};
    // Tests and answers come from one read transaction, so the answers reflect the same state of
    // the tables as the rows. Documents are looked up afterwards, in the file system.
    db::inReadTransaction(database, [&] {
        data.tests = readTests(database, query.selection(database.dialect()));
        readAnswers(database, data.tests);
    });
    findDocuments(dataFolder, data.tests);
    return data;
}
