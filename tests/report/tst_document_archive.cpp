// The archive of issued documents: every certificate or letter printed at the
// end of a test or on a re-print is also kept as a PDF of the same pages, under
// a name of its own; a document that cannot be kept is reported each time and
// stops neither the printing nor the recording.
// CTest labels: backend
#include "admin/IssuedDocumentsDialog.h"
#include "admin/TestRecordsForm.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/Table.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/FolderOpener.h"
#include "reports/CertificatePrinting.h"
#include "reports/DocumentArchive.h"
#include "tests/delivery/TestFormFixture.h"
#include "tests/support/TestSupport.h"

#include <QPrinter>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDirIterator>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTreeWidget>
#include <algorithm>

namespace {

// The re-print's way to the routines: the current row of the tests cursor
// as a value, printed to PrintTarget.
QString PrintTarget;
PrintedTest currentTest() { return PrintedTest::fromRow(*dmDriver->TestFile); }
CertificateContext reprint() { return CertificateContext::reprint(PrintTarget); }
CertificateContext atMarking() { return CertificateContext::atMarking(PrintTarget); }

const QDate TestDay(2026, 3, 12);

// Root writes into a read-only folder all the same: for as long as this
// lives, file access is checked as for an ordinary user.
class ActingAsOrdinaryUser {
public:
    ActingAsOrdinaryUser() : m_previous(::geteuid() == 0 ? ::setfsuid(65534) : -1) {}
    ~ActingAsOrdinaryUser()
    {
        if (m_previous >= 0) ::setfsuid(m_previous);
    }

private:
    int m_previous;
};

// Every file below a folder, hidden ones included, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The kept documents below a folder, without their records.
QStringList pdfsBelow(const QString& folder) { return filesBelow(folder).filter(QRegularExpression("\\.pdf$")); }

QString textOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QString("(cannot read %1)").arg(fileName);
}

class NoPrinterDevice : public report::SystemDevice {
protected:
    QPrinterInfo defaultPrinter() const override { return QPrinterInfo(); }
};

QString pdfText(const QString& fileName)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-raw", "-enc", "UTF-8", fileName, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString("pdftotext failed on %1").arg(fileName);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// What the printed pages show, line by line in drawing order.
QString printedText(const report::Document& document)
{
    QStringList lines;
    for (const report::Page& page : document.pages)
        for (const report::PlacedItem& item : page.items)
            for (const report::TextLine& line : item.lines) lines << line.text;
    return lines.join(' ').simplified();
}

mode_t modeOf(const QString& path)
{
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? (s.st_mode & 07777) : 0;
}

}  // namespace

class DocumentArchiveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    DataModule* dm = nullptr;

    QString archive() const { return DocumentArchive::folder(inst->dataFolder()); }

    // A test as the marking leaves it: stored, with its unique number, current.
    qint64 recordTest(const QString& surname, const QString& type, const QString& result,
                      const QMap<int, QString>& results = {}, std::optional<int> givenNumber = {})
    {
        db::Table* tests = dm->TestFile;
        if (!tests->active()) tests->open();
        tests->append();
        tests->fieldByName("FORENAME")->setAsString("JOHN");
        tests->fieldByName("SURNAME")->setAsString(surname);
        tests->fieldByName("DVLA_NO")->setAsString(surname.toUpper() + "801234J99AB");
        tests->fieldByName("TEST_TYPE")->setAsString(type);
        tests->fieldByName("TEST_DATE")->setAsDate(Clock::today());
        tests->fieldByName("NEW_COURSE")->setAsString("N");
        tests->fieldByName("RESULT")->setAsString(result);
        for (auto it = results.begin(); it != results.end(); ++it)
            tests->fieldByName(QString("RES_%1").arg(it.key()))->setAsString(it.value());
        const int number = givenNumber ? *givenNumber : dm->TakeUniqueNumber();
        tests->fieldByName("UNIQUE_NO")->setAsFloat(number);
        tests->post();
        return number;
    }

    // As the marking does once the row is stored: inside an event handler.
    void printAtTheEndOfTheTest()
    {
        bool done = false;
        QTimer::singleShot(0, dm, [&] {
            PrintCertificate(currentTest(), atMarking());
            done = true;
        });
        QTRY_VERIFY(done);
    }

    // "Certificate" on the test records form, answered Yes, for the test
    // found by its surname.
    void reprintFromTheTestRecords(const QString& surname, MessageLog& log)
    {
        OpenTestRecords(nullptr);
        TestRecordsForm* form = TestRecordsForm::existing();
        replaceText(form->teSurname, surname);
        QCOMPARE(dm->TestFile->fieldByName("SURNAME")->asString(), surname);
        log.answers.enqueue(true);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    }

private slots:
    void init()
    {
        inst = std::make_unique<TestInstallation>();
        dm = inst->startDataModule();
        Clock::setToday(TestDay);
        PrintTarget = "S";
    }
    void cleanup()
    {
        ui::FolderOpener::clearOverride();
        delete TestRecordsForm::existing();
        QCoreApplication::processEvents();
        inst.reset();
        Clock::useSystemClock();
        ui::RandomSource::useClock();
    }

    void nameTellsTheDayTheTestTheApplicantAndTheDocument_data()
    {
        // clang-format off
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("dvla");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("name");
        QTest::newRow("numbered") << QVariant(qint64(1234)) << "SMITH801234J99AB" << "Knowledge Second Failure Notice"
                                  << "2026-03-12_0001234_SMITH801234J99AB_knowledge-second-failure-notice";
        QTest::newRow("the first number, 0") << QVariant(qint64(0)) << "ADAMS801234J99AB" << "Suitability Pass Certificate"
                                             << "2026-03-12_0000000_ADAMS801234J99AB_suitability-pass-certificate";
        QTest::newRow("no number") << QVariant() << "BAKER801234J99AB" << "Knowledge Pass Certificate"
                                   << "2026-03-12_unnumbered_BAKER801234J99AB_knowledge-pass-certificate";
        QTest::newRow("a DVLA number as typed") << QVariant(qint64(7)) << " smith/80 1234../" << "Knowledge Pass Certificate"
                                                << "2026-03-12_0000007_SMITH801234_knowledge-pass-certificate";
        QTest::newRow("no DVLA number") << QVariant(qint64(7)) << "" << "Knowledge Pass Certificate"
                                        << "2026-03-12_0000007_no-dvla-number_knowledge-pass-certificate";
        // clang-format on
    }
    void nameTellsTheDayTheTestTheApplicantAndTheDocument()
    {
        QFETCH(QVariant, number);
        QFETCH(QString, dvla);
        QFETCH(QString, words);
        QFETCH(QString, name);
        DocumentArchive::TestIdentity test;
        if (number.isValid()) test.uniqueNo = number.toLongLong();
        test.dvlaNo = dvla;
        QCOMPARE(DocumentArchive::baseName({inst->dataFolder(), TestDay, test, words, "printed"}), name);
    }

    // The end of a test, a re-print the same day and one a year later: three
    // files, none replacing another, each holding the pages that were issued,
    // each with its record of the test row and of how it was issued.
    void everyIssueIsKeptUnderItsOwnName()
    {
        const qint64 number = recordTest("SMITH", "K", "Fail", {{2, "Fail"}, {12, "Fail"}});
        report::RecordingDevice device;
        MessageLog log;
        printAtTheEndOfTheTest();  // shown to the applicant on the screen
        const QString name = "2026-03-12_0000001_SMITH801234J99AB_knowledge-first-failure-notice";
        const QString first = archive() + "/2026/" + name + ".pdf";
        QCOMPARE(number, qint64(1));
        QCOMPARE(pdfsBelow(archive()), QStringList{"2026/" + name + ".pdf"});
        QFile firstFile(first);
        QVERIFY(firstFile.open(QIODevice::ReadOnly));
        const QByteArray firstBytes = firstFile.readAll();
        firstFile.close();

        device.issueAs = report::Issue::PrintedFromPreview;
        reprintFromTheTestRecords("SMITH", log);
        Clock::setToday(QDate(2027, 1, 5));
        device.issueAs = report::Issue::Printed;
        reprintFromTheTestRecords("SMITH", log);
        QCOMPARE(log.texts(), QStringList(2, "Do you want to re-print the certificate ?"));  // nothing else was said
        const QStringList kept = {"2026/" + name + ".pdf", "2026/" + name + "_2.pdf",
                                  "2027/2027-01-05_0000001_SMITH801234J99AB_knowledge-first-failure-notice.pdf"};
        QCOMPARE(pdfsBelow(archive()), kept);
        QVERIFY(firstFile.open(QIODevice::ReadOnly));
        QCOMPARE(firstFile.readAll(), firstBytes);

        // Each record names the test row and how the document was issued.
        const QStringList how = {"how=shown on the screen", "how=printed from the preview", "how=printed"};
        for (int i = 0; i < kept.size(); ++i) {
            const QString record = textOf(archive() + "/" + kept.at(i) + ".issued");
            for (const QString& line :
                 {QString("test=1"), QString("dvla=SMITH801234J99AB"), QString("surname=SMITH"),
                  QString("test_date=2026-03-12"), QString("document=Knowledge First Failure Notice"), how.at(i)})
                QVERIFY2(record.split('\n').contains(line), qPrintable(kept.at(i) + ": " + record));
        }

        // Readable by the owner and the group only; the group may add to the folders.
        for (const QString& file : kept) {
            QCOMPARE(modeOf(archive() + "/" + file), mode_t(0440));
            QCOMPARE(modeOf(archive() + "/" + file + ".issued"), mode_t(0440));
        }
        for (const QString& folder : {archive(), archive() + "/2026", archive() + "/2027"})
            QCOMPARE(modeOf(folder), mode_t(0770));

        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
        QCOMPARE(device.printed.size(), 3);
        for (int i = 0; i < kept.size(); ++i) {
            const QString printed = printedText(device.printed.at(i).document);
            QVERIFY(printed.contains("** You failed on Highway Code, Conditions, Law & Equality"));
            QCOMPARE(pdfText(archive() + "/" + kept.at(i)), printed);
        }
    }

    // Only what reached the applicant is kept: a re-print looked at in the
    // preview and closed is not, nor one whose printing failed; one printed
    // or saved from the preview is.
    void onlyWhatWasIssuedIsKept_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("how");  // empty: nothing kept
        QTest::newRow("preview closed") << "close"
                                        << "";
        QTest::newRow("saved from the preview") << "save"
                                                << "saved as PDF from the preview";
        QTest::newRow("printed from the preview") << "print"
                                                  << "printed from the preview";
        QTest::newRow("saving declined in the preview") << "decline"
                                                        << "";
        QTest::newRow("no printer") << "no printer"
                                    << "";
        // At the end of a test the preview is the applicant's document: one
        // copy, as what it became.
        QTest::newRow("shown at the end of a test") << "marking close"
                                                    << "shown on the screen";
        QTest::newRow("saved at the end of a test") << "marking save"
                                                    << "saved as PDF from the preview";
    }
    void onlyWhatWasIssuedIsKept()
    {
        QFETCH(QString, route);
        QFETCH(QString, how);
        recordTest("SMITH", "K", "Pass");
        NoPrinterDevice noPrinter;
        if (route == "no printer") {
            PrintTarget = "P";
            report::setDevice(&noPrinter);
        }
        const QString saved = QDir(inst->dataFolder()).filePath("../saved.pdf");
        const bool atMarking = route.startsWith("marking ");
        if (atMarking) route = route.mid(8);
        report::setSaveFileQuestion([&](QWidget*, const QString&) { return route == "save" ? saved : QString(); });
        report::setPrintQuestion([&](QWidget*, QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);  // a printer that is a file, to read back
            printer.setOutputFileName(saved);
            return true;
        });
        MessageLog log;
        if (route != "no printer")
            onNextModal([&](QWidget* preview) {
                if (route == "print")
                    QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
                else if (route != "close")
                    QTest::keyClick(preview, Qt::Key_S, Qt::ControlModifier);
                preview->close();
            });
        bool done = false;
        QTimer::singleShot(0, dm, [&] {
            const auto finished = qScopeGuard([&] { done = true; });  // a failure leaves by an exception
            PrintCertificate(currentTest(), atMarking ? ::atMarking() : reprint());
        });
        QTRY_VERIFY(done);
        report::setSaveFileQuestion(nullptr);
        report::setPrintQuestion(nullptr);
        report::setDevice(nullptr);

        const QStringList kept = pdfsBelow(archive());
        if (how.isEmpty()) {
            QCOMPARE(kept, QStringList());
        } else {
            QCOMPARE(kept.size(), 1);
            QVERIFY(textOf(archive() + "/" + kept.first() + ".issued").split('\n').contains("how=" + how));
        }
        // What the preview printed or saved holds the same pages as the archive's copy.
        if ((route == "print" || route == "save") && !QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            const QString archived = pdfText(archive() + "/" + kept.first());
            QVERIFY(archived.contains("Knowledge"));
            QCOMPARE(pdfText(saved), archived);
        }
        if (route == "no printer") QCOMPARE(log.texts(), QStringList{report::SystemDevice::noPrinterMessage()});
    }

    // After a restore the unique numbers are handed out again: a second
    // applicant's letter under the same number has a name of its own, and
    // "Issued Documents" lists each test's documents only, in a list whose
    // caption carries the test's number.
    void issuedDocumentsListsTheDocumentsOfThatTestOnly()
    {
        report::RecordingDevice device;
        recordTest("ADAMS", "S", "Pass");
        printAtTheEndOfTheTest();
        inst->sql("DELETE FROM Tests");  // the database of the day before, restored
        dm->TestFile->close();
        recordTest("BAKER", "S", "Fail", {}, 1);
        printAtTheEndOfTheTest();
        Clock::setToday(QDate(2027, 2, 1));
        MessageLog log;
        device.issueAs = report::Issue::Printed;
        reprintFromTheTestRecords("BAKER", log);
        QCOMPARE(pdfsBelow(archive()),
                 QStringList({"2026/2026-03-12_0000001_ADAMS801234J99AB_suitability-pass-certificate.pdf",
                              "2026/2026-03-12_0000001_BAKER801234J99AB_suitability-failure-notice.pdf",
                              "2027/2027-02-01_0000001_BAKER801234J99AB_suitability-failure-notice.pdf"}));

        QStringList opened;
        ui::FolderOpener::setOverride([&](const QString& path) {
            opened << QDir(archive()).relativeFilePath(path);
            return true;
        });
        TestRecordsForm* form = TestRecordsForm::existing();
        QString caption;
        QStringList rows;
        onNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<IssuedDocumentsDialog*>(w);
            QVERIFY(dialog);
            caption = dialog->windowTitle();
            for (int i = 0; i < dialog->lvDocuments->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = dialog->lvDocuments->topLevelItem(i);
                rows << item->text(0) + " | " + item->text(1).left(10) + " | " + item->text(2);
            }
            QTest::keyClick(dialog->lvDocuments, Qt::Key_Down);
            QTest::mouseClick(dialog->btnOpen, Qt::LeftButton);
            QTest::mouseClick(dialog->btnShowInFolder, Qt::LeftButton);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        form->IssuedDocuments1->trigger();
        QCOMPARE(caption, QString("Issued Documents of Test 1"));
        QCOMPARE(rows, QStringList({"2027-02-01_0000001_BAKER801234J99AB_suitability-failure-notice.pdf | "
                                    "01/02/2027 | printed",
                                    "2026-03-12_0000001_BAKER801234J99AB_suitability-failure-notice.pdf | "
                                    "12/03/2026 | shown on the screen"}));
        QCOMPARE(opened,
                 QStringList({"2026/2026-03-12_0000001_BAKER801234J99AB_suitability-failure-notice.pdf", "2026"}));

        recordTest("CLARK", "S", "Pass");  // recorded, never printed
        replaceText(form->teSurname, "CLARK");
        log.clear();
        form->IssuedDocuments1->trigger();
        QCOMPARE(log.texts(), QStringList{"No document of test 2 has been kept in the archive of issued documents."});
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Information);

        // A test without a number: the documents of every such test share a
        // name, so none of them is shown as its own.
        inst->sql(
            "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, RESULT) "
            "VALUES ('DAVIS', 'JOHN', 'DAVIS801234J99AB', 'S', 'Pass')");
        replaceText(form->teSurname, "DAVIS");
        QCOMPARE(dm->TestFile->fieldByName("SURNAME")->asString(), QString("DAVIS"));
        log.clear();
        form->IssuedDocuments1->trigger();
        QCOMPARE(log.texts(), QStringList{"This test has no number, so its documents cannot be told apart in the "
                                          "archive of issued documents."});
    }

    void aDocumentThatCannotBeKeptIsReportedAndStillPrinted_data()
    {
        // clang-format off
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only archive folder") << "read-only" << "Permission denied";
        QTest::newRow("a file where the archive belongs") << "file" << "a file of that name is in the way";
        QTest::newRow("data folder gone, as a share that went away") << "gone" << "cannot be reached";
        // clang-format on
    }
    void aDocumentThatCannotBeKeptIsReportedAndStillPrinted()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        recordTest("SMITH", "K", "Pass");
        const QString data = inst->dataFolder();
        std::optional<ActingAsOrdinaryUser> ordinaryUser;
        if (obstacle == "read-only") {
            QVERIFY(QDir().mkpath(archive() + "/2026"));
            // Others may look in, so that the ordinary user reaches the folder and finds it read-only.
            for (const QString& folder : {QFileInfo(data).path(), data, archive()})
                QVERIFY(::chmod(QFile::encodeName(folder), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(archive() + "/2026"), 0555) == 0);
            ordinaryUser.emplace();
        } else if (obstacle == "file") {
            QFile blocking(archive());
            QVERIFY(blocking.open(QIODevice::WriteOnly));
        } else {
            DataFolder = QFileInfo(data).path() + "/gone";
        }

        report::RecordingDevice device;
        MessageLog log;
        printAtTheEndOfTheTest();
        printAtTheEndOfTheTest();
        ordinaryUser.reset();

        // Told each time, clearly; printed each time.
        QCOMPARE(log.entries.size(), 2);
        for (const auto& entry : log.entries) {
            QCOMPARE(entry.kind, ui::Messages::Kind::Error);
            QVERIFY2(entry.text.startsWith(
                         "The Knowledge Pass Certificate of test 1 could not be kept in the archive of "
                         "issued documents: "),
                     qPrintable(entry.text));
            QVERIFY2(entry.text.contains(reason), qPrintable(entry.text));
            QVERIFY(entry.text.contains("\rIt is printed all the same, and the test record is not affected.\r"));
        }
        QCOMPARE(device.printed.size(), 2);
        QCOMPARE(device.last().document.name, QString("KnowPass"));
        // The test stays recorded; nothing of the document is left behind, and
        // a data folder that went away is not made again.
        QSqlQuery q = inst->sql("SELECT COUNT(*), MAX(UNIQUE_NO), MAX(RESULT) FROM Tests");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toString(), QString("Pass"));
        if (obstacle == "read-only") QCOMPARE(filesBelow(archive()), QStringList());
        if (obstacle == "gone") QVERIFY(!QFileInfo::exists(DataFolder));
    }
};

CORVANE_TEST_MAIN(DocumentArchiveTest)
#include "tst_document_archive.moc"
