// Backup, restore and check of an installation: a backup taken while a desk
// records tests restores whole into a new folder; a backup that is damaged,
// cut off, newer or of another installation, or a restore while a program
// has the installation open, changes nothing; the check tells a sound
// installation from a damaged one and from an archive that differs.
// CTest labels: backend
#include "data/InstallationFiles.h"
#include "install/InstallError.h"
#include "maintain/BackupManifest.h"
#include "maintain/InstallationBackup.h"
#include "maintain/InstallationCheck.h"
#include "maintain/InstallationRestore.h"
#include "maintain/MaintainedInstallation.h"
#include "maintain/TarArchive.h"
#include "platform/db/DataFolderLock.h"
#include "reports/DocumentArchive.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSaveFile>
#include <QSqlRecord>
#include <atomic>
#include <thread>

namespace {

// Each row's values are joined with '|'. A database that cannot be opened yields the single line
// "cannot open …", which fails the caller's comparison instead of aborting.
QStringList rowsOf(const QString& databasePath, const QString& connection, const QString& sql)
{
    QStringList rows;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", connection);
        c.setDatabaseName(databasePath);
        c.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!c.open()) return {"cannot open " + databasePath};
        QSqlQuery q(c);
        q.exec(sql);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
            rows << values.join('|');
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

// A kept document with its record, as the archive writes them.
void keepDocument(const QString& dataFolder, qint64 number, const QString& dvla, const QString& surname)
{
    // Certificates go under a year folder 2026 in the archive, matching the test date used
    // throughout.
    const QString year = DocumentArchive::folder(dataFolder) + "/2026";
    QDir().mkpath(year);
    // Test number padded to 7 digits. Test 2 of BAKER gives
    // 2026/2026-03-12_0000002_BAKER801234J99AB_knowledge-pass-certificate.pdf.
    const QString pdf = QString("%1/2026-03-12_%2_%3_knowledge-pass-certificate.pdf")
                            .arg(year)
                            .arg(number, 7, 10, QChar('0'))
                            .arg(dvla);
    QFile file(pdf);
    file.open(QIODevice::WriteOnly);
    file.write("%PDF-1.4 certificate of " + surname.toUtf8());
    file.close();
    // The record sits beside the PDF under its name plus RecordSuffix, as key=value lines. The
    // restore test later expects it as "….pdf.issued".
    QFile record(pdf + DocumentArchive::RecordSuffix);
    record.open(QIODevice::WriteOnly);
    record.write(QString("test=%1\ndvla=%2\nsurname=%3\nforename=JOHN\ntest_date=2026-03-12\n"
                         "document=Knowledge Pass Certificate\nissued=2026-03-12T10:00:00\nhow=printed\n")
                     .arg(number)
                     .arg(dvla, surname)
                     .toUtf8());
}

// A backup of its own making: members and manifest as given.
void writeBackup(const QString& path, const QMap<QString, QByteArray>& members, BackupManifest manifest)
{
    // QSaveFile writes to a temporary file and replaces path only at commit().
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    Tar::Writer tar(file);
    // Each member is listed in the manifest with its name, its size and the value addData returns.
    // The manifest itself goes in last, as a member of its own.
    for (auto it = members.begin(); it != members.end(); ++it)
        manifest.members << BackupManifest::Member{it.key(), it.value().size(), tar.addData(it.key(), it.value())};
    tar.addData(BackupManifest::FileName, manifest.toText());
    tar.finish();
    file.commit();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

class BackupRestoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<QTemporaryDir> elsewhereDir;

    // Located afresh from the data folder on each call, so it reflects whatever the folder holds
    // at that moment.
    MaintainedInstallation installation() const { return MaintainedInstallation::locate(inst->dataFolder()); }

    // One test with one answer, one adjustment row and a kept certificate. The DVLA number is the
    // surname followed by a fixed tail.
    void addTest(qint64 number, const QString& surname)
    {
        inst->sql(
            "INSERT INTO Tests (UNIQUE_NO, SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT) "
            "VALUES (?, ?, 'JOHN', ?, 'K', '2026-03-12', 'Pass')",
            {number, surname, surname + "801234J99AB"});
        inst->sql("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, 'A question', 'An answer', 'C')",
                  {number});
        // Its adjustments, personal data that a backup carries as the rest.
        inst->sql(
            "INSERT INTO Test_Adjust (TEST_NO, EXTRA_PCT, EXTRA_MINS, TEXT_PCT, F_COLOUR, B_COLOUR, READ_ALOUD, REASON) "
            "VALUES (?, 50, 0, 125, -1, -1, 'Y', 'Low vision')",
            {number});
        keepDocument(inst->dataFolder(), number, surname + "801234J99AB", surname);
    }

    // The backup is written into elsewhereDir, outside the data folder, so it never appears in the
    // folder state compared later. Its output text is discarded.
    QString backup(const QString& name = "backup.tar")
    {
        QString said;
        QTextStream out(&said);
        const QString file = elsewhereDir->filePath(name);
        backupInstallation(installation(), file, out);
        return file;
    }

    // What the installation is now: every file of the data folder, byte for byte.
    QMap<QString, QByteArray> stateOfDataFolder() const
    {
        // The database's ".lock" file is left out of the comparison.
        QMap<QString, QByteArray> files = folderState(inst->dataFolder());
        files.remove(InstallationFiles::Database + ".lock");
        return files;
    }

    // Restores and returns the error said, empty when it succeeded.
    QString restore(const QString& file, const QString& dataFolder, bool otherInstallation = false)
    {
        // The InstallError message is returned and success returns an empty string, so QCOMPARE
        // against QString() asserts that the restore succeeded.
        QString said;
        QTextStream out(&said);
        try {
            restoreInstallation({file, dataFolder, otherInstallation, std::nullopt}, out);
        } catch (const InstallError& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

private slots:
    // Every slot starts from a fresh installation with tests 1 (ADAMS) and 2 (BAKER) and their
    // certificates.
    void init()
    {
        elsewhereDir = std::make_unique<QTemporaryDir>();
        inst = std::make_unique<TestInstallation>();
        addTest(1, "ADAMS");
        addTest(2, "BAKER");
    }
    void cleanup() { inst.reset(); }

    // A desk records tests all through the backup; the backup holds one
    // moment's database, the restore brings back exactly that, the settings,
    // the pictures and every archived file.
    void aBackupTakenWhileADeskRecordsRestoresWhole()
    {
        if (TestInstallation::serverRun()) QSKIP("the database file's own");
        std::atomic<bool> stop = false;
        std::atomic<int> recorded = 0, failed = 0;
        // The desk thread opens its own named connection, since a Qt SQL connection may only be
        // used from the thread that created it.
        std::thread desk([&] {
            {
                QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "desk");
                c.setDatabaseName(inst->databasePath());
                // A write waits up to 10 seconds for a lock instead of failing at once, so any
                // failure counted would be a real refusal.
                c.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
                c.open();
                // Keys start at 100, away from tests 1 and 2. The loop goes on until stop is set
                // and at least 20 rows have gone in, so the desk keeps writing after the backup if
                // it had written fewer.
                for (int n = 100; !stop || recorded < 20; ++n) {
                    QSqlQuery q(c);
                    q.prepare(
                        "INSERT INTO Tests (UNIQUE_NO, SURNAME, FORENAME, DVLA_NO, TEST_TYPE, RESULT) "
                        "VALUES (?, 'DESK', 'JOHN', 'DESK801234J99AB', 'K', 'Pass')");
                    q.addBindValue(n);
                    (q.exec() ? recorded : failed)++;
                }
            }
            QSqlDatabase::removeDatabase("desk");
        });
        const QString file = backup();
        stop = true;
        desk.join();
        // The backup never shut the desk out for longer than its busy timeout.
        QCOMPARE(failed.load(), 0);  // the desk was never refused

        const BackupManifest manifest = verifyBackup(file);
        const QString restored = elsewhereDir->filePath("restored");
        QCOMPARE(restore(file, restored), QString());

        // The restored rows are the first rows of the live database, as many as the manifest counts.
        const QString select = "SELECT rowid, UNIQUE_NO, SURNAME, DVLA_NO FROM Tests ORDER BY rowid";
        const QStringList restoredRows = rowsOf(QDir(restored).filePath(InstallationFiles::Database), "r", select);
        const QStringList liveRows = rowsOf(inst->databasePath(), "l", select);
        // The restored table holds exactly the manifest's row count. The live table may hold more,
        // from rows the desk wrote after the snapshot.
        QCOMPARE(restoredRows.size(), manifest.rowCounts.value("Tests"));
        QVERIFY(restoredRows.size() >= 2);
        // The restored rows must be the first N live rows, which shows the backup took one
        // consistent moment and not a mix.
        QCOMPARE(restoredRows, liveRows.mid(0, restoredRows.size()));
        const QString answers = "SELECT * FROM Test_Ans ORDER BY rowid";
        // The desk never writes answers, so Test_Ans must match the live table in full.
        QCOMPARE(rowsOf(QDir(restored).filePath(InstallationFiles::Database), "r", answers),
                 rowsOf(inst->databasePath(), "l", answers));
        const QString adjustments = "SELECT * FROM Test_Adjust ORDER BY rowid";
        QCOMPARE(rowsOf(QDir(restored).filePath(InstallationFiles::Database), "r", adjustments).size(),
                 manifest.rowCounts.value("Test_Adjust"));
        QVERIFY(manifest.rowCounts.value("Test_Adjust") >= 2);

        // Settings, pictures and archive, byte for byte.
        QMap<QString, QByteArray> before = stateOfDataFolder(), after = folderState(restored);
        // The database file is compared by its rows above, not by its bytes.
        before.remove(InstallationFiles::Database);
        after.remove(InstallationFiles::Database);
        after.remove(InstallationFiles::Database + ".lock");
        // Files named after the live database, such as its log, exist only beside a database in
        // use, so they are dropped. Iterating keys() walks a copy, so removing entries during the
        // loop is allowed.
        for (const QString& name : before.keys())
            if (name.startsWith(InstallationFiles::Database)) before.remove(name);  // the live file's log
        QCOMPARE(after.keys(), before.keys());
        QCOMPARE(after, before);
        QVERIFY(
            after.contains("archive/2026/2026-03-12_0000002_BAKER801234J99AB_knowledge-pass-certificate.pdf.issued"));
        QVERIFY(after.contains(InstallationFiles::Letterhead));

        // The restored installation is sound and its archive matches its tests.
        QString said;
        QTextStream out(&said);
        const CheckResult check = checkInstallation(MaintainedInstallation::locate(restored), out);
        // A clean check also confirms that the restored archive matches the restored tests.
        QCOMPARE(check.damage, QStringList());
    }

    // Each bad backup, and a restore while a program works, is refused with
    // its reason and leaves the installation byte for byte as it was.
    void aBadBackupOrAnOpenInstallationChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a byte changed") << "damaged"
                                        << "in it is damaged (it differs from its manifest)";
        QTest::newRow("cut off") << "truncated"
                                 << "damaged or cut off";
        QTest::newRow("not a backup") << "not a backup"
                                      << "damaged or cut off";
        QTest::newRow("from a newer version") << "newer"
                                              << "it was made by a newer version";
        QTest::newRow("of another installation") << "other"
                                                 << "is of another installation";
        QTest::newRow("a program has it open") << "open"
                                               << "is in use by a running program";
        QTest::newRow("a name outside its folders") << "escape"
                                                    << "named outside its folders";
        QTest::newRow("a file not ours at the database's name") << "foreign"
                                                                << "is not a database";
    }
    void aBadBackupOrAnOpenInstallationChangesNothing()
    {
        if (TestInstallation::serverRun()) QSKIP("the database file's own");
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // A fresh backup for each row; its bytes are altered here according to kind and written
        // back below.
        QString file = backup();
        QByteArray bytes = bytesOf(file);
        const BackupManifest manifest = verifyBackup(file);
        std::optional<db::DataFolderLock> program;
        if (kind == "damaged") {
            // Changes one byte inside ADAMS's certificate, so that member's content no longer
            // matches the manifest.
            bytes[bytes.indexOf("%PDF-1.4 certificate of ADAMS") + 10] = 'X';
        } else if (kind == "truncated") {
            // Half the archive, cut mid-stream.
            bytes.truncate(bytes.size() / 2);
        } else if (kind == "not a backup") {
            bytes = QByteArray(4096, 'x');
        } else if (kind == "newer" || kind == "escape") {
            // A copy of the real manifest with its member list emptied, because writeBackup lists
            // the members it writes.
            BackupManifest later = manifest;
            later.members.clear();
            if (kind == "newer") later.schemaVersion = 99;
            // "escape" names a member "archive/../../evil", which climbs out of the folder. The
            // last check confirms that no such file appeared.
            writeBackup(file,
                        {{kind == "escape" ? "archive/../../evil" : BackupMembers::DatabaseFile, "x"},
                         {BackupMembers::Settings, "y"}},
                        later);
            bytes = bytesOf(file);
        } else if (kind == "other") {
            // Gives the live installation another id, so the backup belongs to a different
            // installation from the restore target.
            QSettings ini(QDir(inst->dataFolder()).filePath(InstallationFiles::Settings), QSettings::IniFormat);
            ini.setValue("installation/id", "another");
        } else if (kind == "foreign") {
            // Removes the database with its -wal and -shm files and puts a text file at the
            // database's name.
            inst->closeSql();
            for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(inst->databasePath() + suffix);
            QFile foreign(inst->databasePath());
            QVERIFY(foreign.open(QIODevice::WriteOnly));
            foreign.write("the council's notes, not a database\n");
        } else if (kind == "open") {
            // The lock stays held through the restore because the optional lives until the slot
            // ends.
            program.emplace(inst->databasePath());
            QVERIFY(program->tryUse());
        }
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        // Closes the test's own connection, so only the chosen situation can block the restore.
        // The snapshot is taken after all changes.
        inst->closeSql();
        const QMap<QString, QByteArray> before = stateOfDataFolder();

        const QString said = restore(file, inst->dataFolder());
        QVERIFY2(said.contains(reason), qPrintable(said));
        QVERIFY2(said.contains("Nothing was changed"), qPrintable(said));
        QCOMPARE(stateOfDataFolder(), before);
        QVERIFY(!QFileInfo::exists(elsewhereDir->filePath("../evil")));
    }

    // A backup changed between its check and its unpacking is refused all the same.
    void aBackupChangedWhileRestoringChangesNothing()
    {
        if (TestInstallation::serverRun()) QSKIP("the database file's own");
        const QString file = backup();
        inst->closeSql();
        const QMap<QString, QByteArray> before = stateOfDataFolder();
        bool changed = false;
        qint64 last = 0;
        // The callback sees bytes done (the second argument goes unused). A drop in done marks the
        // start of a second pass. After the check ends at the full size, the next smaller value
        // corrupts the file once, just as unpacking begins.
        const auto changeOnceChecked = [&](qint64 done, qint64) {
            const bool secondReading = done < last;  // the check has read it whole; the unpacking begins
            last = done;
            if (changed || !secondReading) return;
            changed = true;
            QByteArray bytes = bytesOf(file);
            bytes[bytes.indexOf("%PDF-1.4 certificate of ADAMS") + 10] = 'X';
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
        };
        QString said, error;
        QTextStream out(&said);
        try {
            restoreInstallation({file, inst->dataFolder(), false, std::nullopt}, out, changeOnceChecked);
        } catch (const InstallError& e) {
            error = QString::fromUtf8(e.what());
        }
        // The corruption must actually have happened, or the refusal would prove nothing.
        QVERIFY(changed);
        QVERIFY2(error.contains("it changed while it was being restored") && error.contains("Nothing was changed"),
                 qPrintable(error));
        QCOMPARE(stateOfDataFolder(), before);
    }

    // A restore over the installation keeps what it replaces beside it.
    void aRestoreKeepsWhatItReplaces()
    {
        if (TestInstallation::serverRun()) QSKIP("the database file's own");
        const QString file = backup();
        // CLARK is added after the backup, so the restore must remove him.
        addTest(3, "CLARK");
        inst->closeSql();  // every program closed
        QCOMPARE(restore(file, inst->dataFolder()), QString());
        QCOMPARE(rowsOf(inst->databasePath(), "r", "SELECT SURNAME FROM Tests ORDER BY rowid"),
                 QStringList({"ADAMS", "BAKER"}));
        // The replaced database is kept beside the new one, still holding CLARK.
        const QStringList kept = QDir(inst->dataFolder()).entryList({"Calvering_Knowledge_Data-backup-*.tdbd"});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(rowsOf(QDir(inst->dataFolder()).filePath(kept.first()), "k",
                        "SELECT SURNAME FROM Tests ORDER BY rowid"),
                 QStringList({"ADAMS", "BAKER", "CLARK"}));
        // The archive the restore replaced is moved aside whole: CLARK's certificate is there and
        // no longer in the live archive.
        const QStringList archives = QDir(inst->dataFolder()).entryList({"archive-before-restore-*"}, QDir::Dirs);
        QCOMPARE(archives.size(), 1);
        QVERIFY(QFileInfo::exists(
            QDir(inst->dataFolder())
                .filePath(archives.first() +
                          "/2026/2026-03-12_0000003_CLARK801234J99AB_knowledge-pass-certificate.pdf")));
        QVERIFY(!QFileInfo::exists(DocumentArchive::folder(inst->dataFolder()) +
                                   "/2026/2026-03-12_0000003_CLARK801234J99AB_knowledge-pass-certificate.pdf"));
    }

    // A damaged database is what a restore is for: it is set aside as it
    // is, with its log, and the backup's takes its place; what a killed
    // restore left behind is cleared first.
    void aRestoreReplacesADamagedDatabase()
    {
        if (TestInstallation::serverRun()) QSKIP("the database file's own");
        const QString file = backup();
        inst->closeSql();
        // A leftover .restoring- folder, as a killed restore leaves, which must be cleared.
        QDir().mkpath(QDir(inst->dataFolder()).filePath(".restoring-abc123/archive"));
        // The database is cut to half its bytes and given a 4096-byte log of 'w', a damaged file
        // that cannot be opened normally.
        const QByteArray whole = bytesOf(inst->databasePath());
        QFile cut(inst->databasePath());
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.left(whole.size() / 2));
        cut.close();
        QFile wal(inst->databasePath() + "-wal");
        QVERIFY(wal.open(QIODevice::WriteOnly));
        wal.write(QByteArray(4096, 'w'));
        wal.close();

        QCOMPARE(restore(file, inst->dataFolder()), QString());
        QCOMPARE(rowsOf(inst->databasePath(), "r", "SELECT SURNAME FROM Tests ORDER BY rowid"),
                 QStringList({"ADAMS", "BAKER"}));
        // The damaged log must not stay beside the restored database.
        QVERIFY(!QFileInfo::exists(inst->databasePath() + "-wal"));
        const QStringList aside = QDir(inst->dataFolder()).entryList({"Calvering_Knowledge_Data-damaged-*"});
        // The damaged file and its log are both kept; the first one listed must hold the cut-off
        // bytes unchanged.
        QCOMPARE(aside.size(), 2);  // the file and its log, as they were
        QCOMPARE(bytesOf(QDir(inst->dataFolder()).filePath(aside.first())), whole.left(whole.size() / 2));
        QVERIFY(!QFileInfo::exists(QDir(inst->dataFolder()).filePath(".restoring-abc123")));
    }

    // The check's verdict and its exit status.
    void theCheckTellsSoundFromDamagedFromDiffering()
    {
        if (TestInstallation::serverRun()) QSKIP("the database file's own");
        QString said;
        QTextStream out(&said);
        // A sound installation gives exit status 0.
        QCOMPARE(checkInstallation(installation(), out).exitStatus(), 0);
        QVERIFY2(said.contains("All is well."), qPrintable(said));

        // Three differences in order: ADAMS's certificate without its test, EVANS's test without
        // the certificate's record, and a test for FOX with no document.
        inst->sql("DELETE FROM Tests WHERE SURNAME = 'ADAMS'");
        addTest(5, "EVANS");
        QFile::remove(DocumentArchive::folder(inst->dataFolder()) +
                      "/2026/2026-03-12_0000005_EVANS801234J99AB_knowledge-pass-certificate.pdf.issued");
        inst->sql("INSERT INTO Tests (UNIQUE_NO, SURNAME, DVLA_NO, TEST_DATE) VALUES (6, 'FOX', 'FOX1', '2026-03-12')");
        said.clear();
        const CheckResult differing = checkInstallation(installation(), out);
        // A differing installation gives exit status 3.
        QCOMPARE(differing.exitStatus(), 3);
        QCOMPARE(differing.differences.size(), 3);
        QVERIFY(differing.differences.at(0).contains("2026/2026-03-12_0000001_ADAMS801234J99AB"));
        QVERIFY(differing.differences.at(1).contains("2026/2026-03-12_0000005_EVANS801234J99AB"));
        // FOX was stored without a forename, so either form of the name line is accepted.
        QVERIFY(differing.differences.at(2).contains("test 6 (JOHN FOX") ||
                differing.differences.at(2).contains("test 6 ( FOX"));

        // A database cut short is damaged.
        inst.reset();
        // 200 tests make the file large enough that cutting it in half loses data. The checkpoint
        // first moves every row from the log into the file itself.
        inst = std::make_unique<TestInstallation>();
        for (int i = 0; i < 200; ++i) addTest(i + 1, QString("SMITH%1").arg(i));
        inst->sql("PRAGMA wal_checkpoint(TRUNCATE)");
        const QString path = inst->databasePath();
        QByteArray bytes = bytesOf(path);
        QFile truncated(path);
        truncated.open(QIODevice::WriteOnly);
        truncated.write(bytes.left(bytes.size() / 2));
        truncated.close();
        said.clear();
        const CheckResult damaged = checkInstallation(installation(), out);
        // A damaged database gives exit status 1 and advice to restore from a backup.
        QCOMPARE(damaged.exitStatus(), 1);
        QVERIFY2(said.contains("restore it from a backup"), qPrintable(said));
    }

    // On the server: pg_dump of one snapshot, and pg_restore in one
    // transaction once no desk is connected; what it replaces is kept.
    void aServerBackupRestoresItsRows()
    {
        if (!TestInstallation::serverRun()) QSKIP("needs the PostgreSQL server (CORVANE_TEST_POSTGRESQL)");
        const QString file = backup();
        const BackupManifest manifest = verifyBackup(file);
        QCOMPARE(manifest.kind, BackupManifest::Kind::Server);
        QCOMPARE(manifest.rowCounts.value("Tests"), 2);
        addTest(3, "CLARK");
        // After the backup: CLARK is added and every answer deleted. The restore must bring back
        // both original answers and drop CLARK.
        inst->sql("DELETE FROM Test_Ans");
        inst->closeSql();
        QCOMPARE(restore(file, inst->dataFolder()), QString());
        QStringList surnames;
        for (QSqlQuery q = inst->sql("SELECT SURNAME FROM Tests ORDER BY SURNAME"); q.next();)
            surnames << q.value(0).toString();
        QCOMPARE(surnames, QStringList({"ADAMS", "BAKER"}));
        QSqlQuery answers = inst->sql("SELECT COUNT(*) FROM Test_Ans");
        QVERIFY(answers.next());
        QCOMPARE(answers.value(0).toInt(), 2);
        // One dump of what the restore replaced is kept in the data folder.
        QCOMPARE(QDir(inst->dataFolder()).entryList({"*-before-restore-*.pgdump"}).size(), 1);
        // The program opens the restored database as its own.
        inst->closeSql();
        QVERIFY(inst->startDataModule());
        inst->stopDataModule();
    }

    // A backup that cannot be written leaves no file and says why.
    void aBackupThatCannotBeWrittenLeavesNothing()
    {
        QString said;
        QTextStream out(&said);
        // A file where its folder should be: not even root writes there.
        const QString folder = elsewhereDir->filePath("not-a-folder");
        QFile blocking(folder);
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        blocking.close();
        try {
            backupInstallation(installation(), folder + "/backup.tar", out);
            QFAIL("the backup was written");
        } catch (const InstallError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(folder), e.what());
        }
        // Only the blocking file remains. Hidden entries are listed too, so a leftover temporary
        // file would fail the comparison.
        QCOMPARE(QDir(elsewhereDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"not-a-folder"});
    }
};

CORVANE_TEST_MAIN(BackupRestoreTest)
#include "tst_backup_restore.moc"
