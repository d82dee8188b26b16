// Personal data kept no longer than needed, and everything about one
// applicant on request: the removal of tests older than the retention period
// (exactly those, never an undated one, resumed after an interruption, files
// that cannot be deleted left for the next run), the applicant's data written
// to a folder (every test of theirs, nothing of another's), the removal of
// one applicant, and the log that records each removal without a name.
// CTest labels: backend
#include "data/Adjustments.h"
#include "data/Schema.h"
#include "install/InstallError.h"
#include "install/Installer.h"
#include "maintain/MaintainedInstallation.h"
#include "maintain/PersonalDataCommands.h"
#include "platform/db/Clock.h"
#include "platform/db/DataFolderLock.h"
#include "platform/db/DatabaseError.h"
#include "privacy/ApplicantErasure.h"
#include "privacy/ApplicantExport.h"
#include "privacy/DataHeld.h"
#include "privacy/RetentionRemoval.h"
#include "reports/DocumentArchive.h"
#include "tests/support/TestSupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QSqlRecord>
#include <QSysInfo>

namespace {

const QDate Today(2026, 3, 12);  // six years back: 12/03/2020

struct Sat {
    qint64 number;
    QString surname;
    QString testDate;  // ISO, or empty
    QString dvla;      // default: from the surname
    QString dvlaNo() const { return dvla.isEmpty() ? surname + "801234J99AB" : dvla; }
};

// Every file below a folder, relative to it.
QStringList filesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

class TestPersonalData : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<QTemporaryDir> elsewhere;

    // A recorded test of an applicant: its row, two answers and a document
    // kept for it in the archive (with its record). Returns the document.
    QString addTest(const Sat& t)
    {
        inst->sql(
            "INSERT INTO Tests (UNIQUE_NO, SURNAME, FORENAME, DVLA_NO, DOB, NI_NO, TEST_TYPE, TEST_DATE, RESULT, "
            "SCORE_1, PASS_1, RES_1, NEW_COURSE) VALUES (?, ?, 'JOHN', ?, '1980-02-03', 'AB123456C', 'K', ?, 'Pass', "
            "9, 8, 'Pass', 'N')",
            {t.number, t.surname, t.dvlaNo(), t.testDate});
        for (const char* result : {"C", "W"})
            inst->sql("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, ?, ?, ?)",
                      {t.number, "A question put to " + t.surname, "The answer of " + t.surname, result});
        return keepDocument(t);
    }

    // Adjustments of a recorded test, with their reason.
    void adjust(qint64 number, const QString& reason)
    {
        inst->sql(
            "INSERT INTO Test_Adjust (TEST_NO, EXTRA_PCT, EXTRA_MINS, TEXT_PCT, F_COLOUR, B_COLOUR, READ_ALOUD, REASON) "
            "VALUES (?, 25, 0, 100, -1, -1, 'Y', ?)",
            {number, reason});
    }
    QStringList numbersOfAdjustments() { return column("SELECT TEST_NO FROM Test_Adjust ORDER BY TEST_NO"); }

    QString keepDocument(const Sat& t)
    {
        const QString issued = t.testDate.isEmpty() ? QString("2026-01-05") : t.testDate;
        const QString year = DocumentArchive::folder(inst->dataFolder()) + "/" + issued.left(4);
        QDir().mkpath(year);
        const QString pdf = QString("%1/%2_%3_%4_knowledge-pass-certificate.pdf")
                                .arg(year, issued)
                                .arg(t.number, 7, 10, QChar('0'))
                                .arg(t.dvlaNo());
        QFile file(pdf);
        file.open(QIODevice::WriteOnly);
        file.write("%PDF-1.4 the certificate of " + t.surname.toUtf8());
        file.close();
        QFile record(pdf + DocumentArchive::RecordSuffix);
        record.open(QIODevice::WriteOnly);
        record.write(QString("test=%1\ndvla=%2\nsurname=%3\nforename=JOHN\ntest_date=%4\ndocument=Knowledge Pass "
                             "Certificate\nissued=%5T10:00:00\nhow=printed\n")
                         .arg(t.number)
                         .arg(t.dvlaNo(), t.surname, t.testDate, issued)
                         .toUtf8());
        return pdf;
    }

    QStringList column(const QString& sql, const QVariantList& binds = {})
    {
        QStringList values;
        QSqlQuery q = inst->sql(sql, binds);
        while (q.next()) values << q.value(0).toString();
        return values;
    }
    QStringList numbersOfTests() { return column("SELECT UNIQUE_NO FROM Tests ORDER BY UNIQUE_NO"); }
    QStringList numbersOfAnswers() { return column("SELECT TEST_NO FROM Test_Ans ORDER BY TEST_NO"); }
    QStringList archive() { return filesIn(DocumentArchive::folder(inst->dataFolder())); }
    // Every value of every removal logged, as one text.
    QString logText()
    {
        QSqlQuery q = inst->sql("SELECT * FROM Removal_Log");
        QStringList values;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
        return values.join('|');
    }

    RemovalRun run(int firstBatch = 500)
    {
        RemovalRun r;
        r.firstBatch = firstBatch;
        r.pauseMs = 0;  // no other desk waits in a test
        r.dataFolder = inst->dataFolder();
        r.now = QDateTime(Today, QTime(10, 15));
        return r;
    }
    RemovalOutcome removeOld(const RemovalRun& r)
    {
        return removeOldTests(*database, planRetention(*database, 6, Today), r);
    }
    RemovalOutcome removeOld() { return removeOld(run()); }

    ApplicantData dataOf(const QString& dvla)
    {
        ApplicantQuery query;
        query.dvlaNo = dvla;
        return gatherApplicantData(*database, inst->dataFolder(), query);
    }

private slots:
    void init()
    {
        inst = std::make_unique<TestInstallation>();
        database = std::make_unique<db::Database>("privacy", corvaneSchema());
        inst->locate(*database);
        elsewhere = std::make_unique<QTemporaryDir>();
        Clock::setToday(Today);
    }
    void cleanup()
    {
        database.reset();
        inst.reset();
        Clock::useSystemClock();
    }

    // Six years on 12/03/2026: a test of 11/03/2020 goes, one of 12/03/2020
    // stays, and so do a newer one and one without a date (which the plan
    // lists). The log records the counts, the date and who, never a name.
    void retentionRemovesExactlyTheRowsAndFilesOlderThanThePeriod()
    {
        const QString dayBefore = addTest({1, "ADAMS", "2020-03-11"});
        const QString older = addTest({2, "BAKER", "2019-06-01"});
        addTest({3, "CLARK", "2020-03-12"});
        addTest({4, "DAVIS", ""});
        addTest({5, "EVANS", "2025-01-01"});
        adjust(2, "Dyslexia");
        adjust(3, "Low vision");
        const QStringList keptFiles = archive().filter(QRegularExpression("_000000[345]_"));

        const RetentionPlan plan = planRetention(*database, 6, Today);
        QCOMPARE(plan.cutOff, QDate(2020, 3, 12));
        QCOMPARE(plan.byYearText(), QString("2019: 1, 2020: 1"));
        QCOMPARE(plan.tests, 2);
        QCOMPARE(plan.undated, QList<std::optional<qint64>>{4});
        const QString planned = plan.describe().join('\n');
        QVERIFY2(planned.contains("number 4"), qPrintable(planned));
        for (const QString& name : {"ADAMS", "BAKER", "DAVIS"}) QVERIFY2(!planned.contains(name), qPrintable(planned));

        const RemovalOutcome outcome = removeOldTests(*database, plan, run(1));
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QCOMPARE(outcome.rows.tests, 2);
        QCOMPARE(outcome.rows.answers, 4);
        QCOMPARE(outcome.documents, 2);
        QCOMPARE(numbersOfTests(), (QStringList{"3", "4", "5"}));
        QCOMPARE(numbersOfAnswers(), (QStringList{"3", "3", "4", "4", "5", "5"}));
        QCOMPARE(outcome.rows.adjustments, 1);
        QCOMPARE(numbersOfAdjustments(), QStringList{"3"});
        QVERIFY(readDataHeld(*database, inst->dataFolder())
                    .describe()
                    .contains("Reasonable adjustments (with their reasons) are held for 1 test."));
        QCOMPARE(archive(), keptFiles);
        QVERIFY(!QFile::exists(dayBefore) && !QFile::exists(older + DocumentArchive::RecordSuffix));

        const QList<RemovalLog::Entry> log = RemovalLog::entries(*database);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].kind, RemovalLog::Retention);
        QCOMPARE(log[0].cutOff, QDate(2020, 3, 12));
        QCOMPARE(log[0].byYear, QString("2019: 1, 2020: 1"));
        QCOMPARE(log[0].tests, 2);
        QCOMPARE(log[0].answers, 4);
        QCOMPARE(log[0].documents, 2);
        QCOMPARE(log[0].status, RemovalLog::Completed);
        QCOMPARE(log[0].workstation, QSysInfo::machineHostName());
        QVERIFY(!log[0].osUser.isEmpty());
        for (const QString& personal : {"ADAMS", "BAKER", "JOHN", "801234", "AB123456C"})
            QVERIFY2(!logText().contains(personal), qPrintable(logText()));
    }

    // After a restore handed number 7 out again, the old test 7 goes, but the
    // answers under 7 cannot be told apart from the new test's: they stay,
    // and so does the new test's document.
    void answersOfANumberThatAKeptTestHoldsStay()
    {
        const QString old = addTest({7, "ADAMS", "2015-05-05"});
        const QString kept = addTest({7, "BAKER", "2025-05-05"});
        const RemovalOutcome outcome = removeOld();
        QCOMPARE(outcome.rows.tests, 1);
        QCOMPARE(outcome.rows.answersKept, 1);
        QCOMPARE(column("SELECT SURNAME FROM Tests"), QStringList{"BAKER"});
        QCOMPARE(numbersOfAnswers().size(), 4);
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(kept));
    }

    // The command shows the plan in counts and removes only once confirmed;
    // --dry-run and any answer but "yes" change nothing.
    void theCommandRemovesOnlyWhenConfirmed_data()
    {
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("removed");
        QTest::newRow("--dry-run") << true << "" << 0 << false;
        QTest::newRow("not confirmed") << false << "no" << 1 << false;
        QTest::newRow("no answer at all") << false << "" << 1 << false;
        QTest::newRow("confirmed") << false << "yes" << 0 << true;
    }
    void theCommandRemovesOnlyWhenConfirmed()
    {
        QFETCH(bool, dryRun);
        QFETCH(QString, answer);
        addTest({1, "ADAMS", "2018-01-01"});
        addTest({2, "BAKER", "2019-01-01"});
        addTest({3, "CLARK", "2024-01-01"});
        const QStringList filesBefore = archive();
        QString typed = answer + "\n", said, progress;
        QTextStream in(&typed), out(&said), err(&progress);
        const int status = PersonalDataCommands::removeOlderThan(MaintainedInstallation::locate(inst->dataFolder()),
                                                                 {dryRun, false}, in, out, err);
        QTEST(status, "status");
        QVERIFY2(said.contains("2018: 1 test") && said.contains("2019: 1 test"), qPrintable(said));
        QVERIFY2(!said.contains("ADAMS") && !said.contains("BAKER"), qPrintable(said));
        QFETCH(bool, removed);
        QCOMPARE(numbersOfTests(), removed ? QStringList{"3"} : (QStringList{"1", "2", "3"}));
        QCOMPARE(archive().size(), removed ? 2 : filesBefore.size());
        QCOMPARE(RemovalLog::entries(*database).size(), removed ? 1 : 0);
    }

    // A removal stopped after its first batch has removed whole tests (rows,
    // answers and documents together); the next one removes the rest. So
    // does it what a run killed after a batch's commit had yet to delete.
    void anInterruptedRemovalResumesAndCompletes()
    {
        for (int n = 1; n <= 30; ++n) addTest({n, QString("OLD%1").arg(n), "2018-02-01"});
        addTest({99, "NEWER", "2025-02-01"});
        // A run killed after its commit: the row gone, its document named.
        const QString leftByTheKilledRun = addTest({31, "KILLED", "2018-02-01"});
        inst->sql("DELETE FROM Tests WHERE UNIQUE_NO = 31");
        inst->sql("DELETE FROM Test_Ans WHERE TEST_NO = 31");
        inst->sql("INSERT INTO Removal_Pending (PATH) VALUES (?)",
                  {QDir(DocumentArchive::folder(inst->dataFolder())).relativeFilePath(leftByTheKilledRun)});

        RemovalRun stopping = run(10);
        stopping.progress = [](qint64, qint64) { return false; };
        const RemovalOutcome first = removeOld(stopping);
        QVERIFY(first.stopped);
        QCOMPARE(first.rows.tests, 10);
        QVERIFY(!QFile::exists(leftByTheKilledRun));
        // Nothing half-removed: each test that is left has its answers and its document.
        const QStringList left = numbersOfTests();
        QCOMPARE(left.size(), 21);
        QStringList answered = numbersOfAnswers();
        answered.removeDuplicates();
        std::sort(answered.begin(), answered.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        QCOMPARE(answered, left);
        QCOMPARE(archive().size(), 2 * 21);

        const RemovalOutcome second = removeOld();
        QVERIFY(!second.stopped && second.failure.isEmpty());
        QCOMPARE(second.rows.tests, 20);
        QCOMPARE(numbersOfTests(), QStringList{"99"});
        QCOMPARE(archive().size(), 2);
        const QList<RemovalLog::Entry> log = RemovalLog::entries(*database);
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].status, RemovalLog::Stopped);
        QCOMPARE(log[0].tests, 10);
        QCOMPARE(log[1].status, RemovalLog::Completed);
        QCOMPARE(log[1].tests, 20);
    }

    // A file of the archive that cannot be deleted: the rows stay removed,
    // the file is listed as left behind (and counted in Data Held), and the
    // next removal deletes it.
    void aFileThatCannotBeDeletedIsLeftBehindUntilTheNextRemoval()
    {
        const QString pdf = addTest({1, "ADAMS", "2018-01-01"});
        // Nobody, not even the superuser, deletes a folder that holds a file as if it were a file.
        const QString record = pdf + DocumentArchive::RecordSuffix;
        QFile::remove(record);
        QDir().mkpath(record + "/held");
        QFile(record + "/held/open").open(QIODevice::WriteOnly);

        const RemovalOutcome first = removeOld();
        QCOMPARE(first.rows.tests, 1);
        QCOMPARE(first.leftBehind.size(), 1);
        QVERIFY2(first.leftBehind[0].startsWith(record), qPrintable(first.leftBehind[0]));
        QVERIFY(first.describe().join('\n').contains("left behind"));
        QCOMPARE(numbersOfTests(), QStringList());
        QCOMPARE(RemovalLog::entries(*database).last().leftBehind, 1);
        QCOMPARE(readDataHeld(*database, inst->dataFolder()).pendingDocuments, 1);

        QDir(record).removeRecursively();
        QFile(record).open(QIODevice::WriteOnly);  // a record that can go now
        const RetentionPlan plan = planRetention(*database, 6, Today);
        QVERIFY(!plan.nothingToRemove());
        const RemovalOutcome second = removeOldTests(*database, plan, run());
        QVERIFY(second.leftBehind.isEmpty());
        QCOMPARE(archive(), QStringList());
        QCOMPARE(column("SELECT count(*) FROM Removal_Pending"), QStringList{"0"});
    }

    // The applicant's folder: a PDF of every test of theirs in words with its
    // answers, the same rows as CSV, their documents; of another applicant
    // nothing, not even answers under a number that a restore gave them both.
    // A second request gets a folder of its own; by name and date of birth
    // the same tests are found.
    void theExportHoldsEveryTestOfTheApplicantAndNothingOfAnother()
    {
        addTest({1, "ADAMS", "2019-01-01"});
        addTest({2, "ADAMS", "2024-01-01"});
        addTest({3, "ADAMS", "2025-01-01"});
        addTest({3, "BAKER", "2025-02-01"});                      // the same number after a restore
        addTest({4, "ADAMS", "2025-03-01", "ADAMS999999X99XX"});  // another ADAMS JOHN, another DVLA number
        inst->sql("UPDATE Tests SET DOB = '1990-01-01' WHERE UNIQUE_NO = 4");
        adjust(2, "Dyslexia, assessed 2023");
        adjust(4, "Another applicant's reason");

        const ApplicantData data = dataOf("adams801234j99ab ");
        QCOMPARE(data.tests.size(), 3);
        QVERIFY(data.tests[2].answersShared);
        const QDateTime when(Today, QTime(9, 30));
        const ExportedFolder written = exportApplicantData(data, elsewhere->path(), "Calvering District Council", when);
        QCOMPARE(QFileInfo(written.path).fileName(), QString("ADAMS801234J99AB-2026-03-12-093000"));
        QCOMPARE(filesIn(written.path),
                 (QStringList{"answers.csv", "applicant-data.pdf",
                              "documents/2019-01-01_0000001_ADAMS801234J99AB_knowledge-pass-certificate.pdf",
                              "documents/2024-01-01_0000002_ADAMS801234J99AB_knowledge-pass-certificate.pdf",
                              "documents/2025-01-01_0000003_ADAMS801234J99AB_knowledge-pass-certificate.pdf",
                              "tests.csv"}));

        const QString pdf = pdfText(QDir(written.path).filePath(ExportFiles::Pdf));
        for (const QString& expected :
             {"Test 1, sat on 01/01/2019", "Test 2, sat on 01/01/2024", "National Insurance number", "AB123456C",
              "03/02/1980", "Signage: score", "A question put to ADAMS", "The answer of ADAMS", "Correct", "Wrong",
              "another applicant's test has the same number", "25 % extra time, questions read aloud",
              "Dyslexia, assessed 2023"})
            QVERIFY2(pdf.contains(expected), qPrintable(expected + "\n" + pdf));
        const QByteArray csvBytes = bytesOf(QDir(written.path).filePath(ExportFiles::TestsCsv));
        const QString csv = QString::fromUtf8(csvBytes);
        const QString answers = QString::fromUtf8(bytesOf(QDir(written.path).filePath(ExportFiles::AnswersCsv)));
        // UTF-8 with its mark, so that a spreadsheet reads it as such.
        QVERIFY(csvBytes.startsWith("\xEF\xBB\xBFTest number,Test date,Test type,Surname,Forename,Date of birth"));
        QCOMPARE(csv.count("\r\n"), 4);  // the header and three tests
        QVERIFY2(csv.contains("\r\n1,2019-01-01,Knowledge,ADAMS,JOHN,1980-02-03,AB123456C,ADAMS801234J99AB,"),
                 qPrintable(csv));
        QCOMPARE(answers.count("A question put to ADAMS"), 4);  // tests 1 and 2; those of 3 cannot be told apart
        QVERIFY2(csv.contains(",Adjustments,Reason for the adjustments") &&
                     csv.contains("\"25 % extra time, questions read aloud\",\"Dyslexia, assessed 2023\""),
                 qPrintable(csv));
        QVERIFY(!csv.contains("Another applicant's reason") && !pdf.contains("Another applicant's reason"));
        for (const QString& other : {"BAKER", "ADAMS999999X99XX", "1990"}) {
            QVERIFY2(!pdf.contains(other), qPrintable(other));
            QVERIFY2(!csv.contains(other) && !answers.contains(other), qPrintable(other));
        }

        ApplicantQuery byName;
        byName.surname = "adams";
        byName.forename = "John";
        byName.dateOfBirth = QDate(1980, 2, 3);
        const ApplicantData same = gatherApplicantData(*database, inst->dataFolder(), byName);
        QCOMPARE(same.candidates().size(), 3);
        const ExportedFolder again = exportApplicantData(same, elsewhere->path(), "Calvering District Council", when);
        QCOMPARE(QFileInfo(again.path).fileName(), QString("ADAMS-JOHN-2026-03-12-093000"));
        const ExportedFolder third = exportApplicantData(data, elsewhere->path(), "Calvering District Council", when);
        QCOMPARE(QFileInfo(third.path).fileName(), QString("ADAMS801234J99AB-2026-03-12-093000-2"));
        QVERIFY(QFile::exists(QDir(written.path).filePath(ExportFiles::Pdf)));
    }

    // What cannot be written says why and leaves nothing in the folder.
    void anExportThatCannotBeWrittenLeavesNothing_data()
    {
        QTest::addColumn<QString>("dvla");
        QTest::addColumn<QString>("folder");  // relative to a temporary folder, or absolute
        QTest::addColumn<QString>("says");
        QTest::newRow("no data held") << "NOBODY1234"
                                      << ""
                                      << "no data held";
        QTest::newRow("no such folder") << "ADAMS801234J99AB"
                                        << "missing"
                                        << "does not exist";
        QTest::newRow("a folder that cannot be written") << "ADAMS801234J99AB"
                                                         << "/proc/self"
                                                         << "cannot be written";
    }
    void anExportThatCannotBeWrittenLeavesNothing()
    {
        QFETCH(QString, dvla);
        QFETCH(QString, folder);
        addTest({1, "ADAMS", "2019-01-01"});
        const QString parent = QDir(elsewhere->path()).filePath(folder);
        try {
            exportApplicantData(dataOf(dvla), parent, "Calvering District Council", QDateTime(Today, QTime(9, 0)));
            QFAIL("written");
        } catch (const ExportError& e) {
            QFETCH(QString, says);
            QVERIFY2(QString::fromUtf8(e.what()).contains(says), e.what());
        }
        QCOMPARE(QDir(elsewhere->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The removal of one applicant leaves no row, answer or file of theirs,
    // leaves every other applicant as they were, and logs the counts and who,
    // without a word of the applicant.
    void erasureLeavesNothingOfTheApplicantAndALogWithoutThem()
    {
        addTest({1, "ADAMS", "2019-01-01"});
        addTest({2, "ADAMS", "2025-01-01"});
        addTest({3, "BAKER", "2025-02-01"});
        adjust(1, "Dyslexia");
        adjust(3, "Low vision");
        const QStringList bakersFiles = archive().filter("BAKER");
        const ErasureOutcome outcome =
            eraseApplicant(*database, inst->dataFolder(), dataOf("ADAMS801234J99AB"), QDateTime(Today, QTime(11, 0)));
        QCOMPARE(outcome.rows.tests, 2);
        QCOMPARE(outcome.rows.answers, 4);
        QCOMPARE(outcome.documents.deleted, 2);
        QCOMPARE(outcome.testsRemaining, 0);
        QCOMPARE(numbersOfTests(), QStringList{"3"});
        QCOMPARE(numbersOfAnswers(), (QStringList{"3", "3"}));
        QCOMPARE(numbersOfAdjustments(), QStringList{"3"});
        QCOMPARE(archive(), bakersFiles);
        QVERIFY(dataOf("ADAMS801234J99AB").noDataHeld());
        const QList<RemovalLog::Entry> log = RemovalLog::entries(*database);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].kind, RemovalLog::Erasure);
        QCOMPARE(log[0].removedAt, QDateTime(Today, QTime(11, 0)));
        QCOMPARE(log[0].tests, 2);
        QCOMPARE(log[0].documents, 2);
        for (const QString& personal : {"ADAMS", "JOHN", "801234", "AB123456C", "1980"})
            QVERIFY2(!logText().contains(personal), qPrintable(logText()));
    }

    // Another desk records a test of the applicant, and corrects the DVLA
    // number of one shown, after the data was shown: both stay.
    void aTestRecordedOrChangedMeanwhileStays()
    {
        addTest({1, "ADAMS", "2019-01-01"});
        addTest({2, "ADAMS", "2024-01-01"});
        const ApplicantData shown = dataOf("ADAMS801234J99AB");
        addTest({3, "ADAMS", "2026-03-12"});
        inst->sql("UPDATE Tests SET DVLA_NO = 'ADAMZ801234J99AB' WHERE UNIQUE_NO = 2");
        const ErasureOutcome outcome =
            eraseApplicant(*database, inst->dataFolder(), shown, QDateTime(Today, QTime(11, 0)));
        QCOMPARE(outcome.rows.tests, 1);
        QCOMPARE(outcome.testsRemaining, 1);
        QVERIFY(outcome.describe().join('\n').contains("1 test of the applicant recorded meanwhile"));
        QCOMPARE(numbersOfTests(), (QStringList{"2", "3"}));
        QCOMPARE(numbersOfAnswers(), (QStringList{"2", "2", "3", "3"}));
        QCOMPARE(archive().filter("_0000001_"), QStringList());
        QCOMPARE(archive().filter("_0000003_").size(), 2);
    }

    // A database of the layout before the log, shared with another desk,
    // works for tests but refuses removals, changing nothing.
    void removalsWaitForTheLayoutWithTheLog()
    {
        SKIP_ON_SERVER();
        addTest({1, "ADAMS", "2018-01-01"});
        for (const char* sql : {"DROP TABLE Removal_Log", "DROP TABLE Removal_Pending", "DROP TABLE Test_Adjust",
                                "DROP TABLE Read_Aloud", "DROP INDEX Unique_No", "PRAGMA user_version = 2"})
            inst->sql(sql);
        inst->closeSql();
        db::DataFolderLock otherDesk(inst->databasePath());
        QVERIFY(otherDesk.tryUse());
        otherDesk.settle();
        try {
            removeOld();
            QFAIL("removed");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().contains("Nothing was removed"), qPrintable(e.message()));
        }
        QCOMPARE(numbersOfTests(), QStringList{"1"});
        QCOMPARE(archive().size(), 2);
        QVERIFY(readDataHeld(*database, inst->dataFolder()).describe().join('\n').contains("no removal log yet"));
    }

    // On a server of the layout before the log, a clerk's program cannot
    // make tables: removals wait. Opened by the tables' owner alone, it gains
    // the log and the tables of adjustments, and the clerks may then record
    // removals and adjustments in them.
    void aServerOfAnEarlierLayoutGainsTheLogFromItsOwner()
    {
        if (!TestInstallation::serverRun()) QSKIP("needs the test server");
        database.reset();
        TestInstallation existing;  // a database of its own on the server
        existing.sql(
            "DROP TABLE Tests, Test_Ans, Questions, K_Config, Control, temp_q, Removal_Log, Removal_Pending, "
            "Test_Adjust, Read_Aloud, corvane_schema");
        const QString role = QString("corvane_privacy_clerks_%1").arg(QCoreApplication::applicationPid());
        const QString login = QString("corvane_privacy_clerk_%1").arg(QCoreApplication::applicationPid());
        existing.sql(QString("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                             "CREATE ROLE %1 NOLOGIN; CREATE ROLE %2 LOGIN IN ROLE %1; END IF; END $$")
                         .arg(role, login));
        InstallOptions options;
        options.dataFolder = elsewhere->filePath("data");
        options.workingDir = elsewhere->filePath("work");
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("ABC");
        options.postgresql = existing.server();
        options.clerkRole = role;
        QString log;
        QTextStream out(&log);
        RunInstall(options, out);
        for (const char* sql : {"DROP TABLE Removal_Log, Removal_Pending, Test_Adjust, Read_Aloud",
                                "DROP INDEX Unique_No", "UPDATE corvane_schema SET version = 2",
                                "INSERT INTO Tests (UNIQUE_NO, SURNAME, DVLA_NO, TEST_DATE) VALUES (1, 'ADAMS', 'A1', "
                                "'2015-01-01')"})
            existing.sql(sql);
        existing.closeSql();  // the programs below have the database to themselves

        const auto removeAs = [&](const QString& conninfo) {
            db::Database program("privacy-" + conninfo.section(' ', -1), corvaneSchema());
            program.setServer(conninfo);
            return removeOldTests(program, planRetention(program, 6, Today), run()).rows.tests;
        };
        const QString clerk = existing.server() + " user=" + login;  // the last user counts
        try {
            removeAs(clerk);
            QFAIL("removed");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().contains("no log of removals yet"), qPrintable(e.message()));
        }
        {
            db::Database owner("privacy-owner", corvaneSchema());
            owner.setServer(existing.server());
            owner.connection();  // alone: brought to this layout
        }
        QCOMPARE(removeAs(clerk), 1);
        QSqlQuery logged = existing.sql("SELECT OS_USER, TESTS FROM Removal_Log");
        QVERIFY(logged.next());
        QCOMPARE(logged.value(1).toInt(), 1);
        existing.closeSql();
        // The owner's upgrade also gave the clerks the tables of adjustments.
        db::Database program("privacy-clerk-adjusts", corvaneSchema());
        program.setServer(clerk);
        Adjustments adjustments;
        adjustments.extraPercent = 50;
        adjustments.reason = "Dyslexia";
        AdjustmentStore::write(program, 9, adjustments);
        AdjustmentStore::setReadAloudAllowed(program, 'B', true);
        QCOMPARE(AdjustmentStore::read(program, 9), adjustments);
        QVERIFY(AdjustmentStore::readAloudAllowed(program, 'B'));
    }

    // The retention period: shown, changed, and refused when it is no whole
    // number of years from 1 up; a refusal leaves the setting as it was.
    void theRetentionPeriod_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("kept");  // the setting afterwards
        QTest::newRow("eight") << "8" << 8;
        QTest::newRow("none") << "0" << 6;
        QTest::newRow("negative") << "-2" << 6;
        QTest::newRow("not a number") << "six" << 6;
        QTest::newRow("a thousand") << "1000" << 6;
    }
    void theRetentionPeriod()
    {
        QFETCH(QString, given);
        QFETCH(int, kept);
        QProcess admin;
        admin.start(CORVANE_ADMIN_BIN, {"retention", given, "--data-folder", inst->dataFolder()});
        QVERIFY(admin.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(admin.readAllStandardOutput() + admin.readAllStandardError());
        QCOMPARE(admin.exitCode(), kept == 6 ? 1 : 0);
        QVERIFY2(said.contains(kept == 6 ? "is not a whole number of years" : "now kept 8 years"), qPrintable(said));
        QCOMPARE(InstallationSettings::load(inst->dataFolder()).retentionYears(), std::optional<int>(kept));
    }
};

CORVANE_TEST_MAIN(TestPersonalData)
#include "tst_personal_data.moc"
