// The personal-data items of the test records form's Utilities menu, driven
// as a user drives them: "Remove Old Records" (the plan in counts, removal
// only on Yes), "Applicant's Data" (find, export, "no data held", "Remove
// this applicant" behind the access password and the typed DVLA number) and
// "Data Held".
// CTest labels: backend
#include "admin/ApplicantDataDialog.h"
#include "admin/DataHeldDialog.h"
#include "admin/EraseApplicantDialog.h"
#include "admin/TestRecordsForm.h"
#include "data/InstallationSettings.h"
#include "platform/db/Clock.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PasswordEdit.h"
#include "privacy/ApplicantExport.h"
#include "reports/DocumentArchive.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>

// Each slot gets a new installation holding four tests, with the test records form open. init
// builds this and cleanup takes it down around every slot, so no slot sees another's data.
class TestPersonalDataForms : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    DataModule* dm = nullptr;
    // The test records form that init opened. cleanup deletes it before the installation goes.
    TestRecordsForm* form = nullptr;

    // Adds one applicant's test in all four places it is held: a Tests row, one Test_Ans row, an
    // empty certificate PDF in the archive's year folder, and a record file beside it. One call
    // therefore counts as 1 test, 1 answer and 1 archived document. The DVLA number is the surname
    // plus a fixed tail, so both ADAMS tests belong to one applicant.
    void addTest(qint64 number, const QString& surname, const QString& date)
    {
        inst->sql(
            "INSERT INTO Tests (UNIQUE_NO, SURNAME, FORENAME, DVLA_NO, DOB, TEST_TYPE, TEST_DATE, RESULT) VALUES (?, ?, "
            "'JOHN', ?, '1980-02-03', 'K', ?, 'Pass')",
            {number, surname, surname + "801234J99AB", date});
        inst->sql("INSERT INTO Test_Ans (TEST_NO, QUESTION, ANSWER, RESULT) VALUES (?, 'A question', 'An answer', 'C')",
                  {number});
        // The archive files documents by the year of the test date, so "2018-04-01" goes in a
        // folder ending /2018.
        const QString year = DocumentArchive::folder(inst->dataFolder()) + "/" + date.left(4);
        QDir().mkpath(year);
        // For number 1, ADAMS, 2018-04-01 the name is
        // 2018-04-01_0000001_ADAMS801234J99AB_knowledge-pass-certificate.pdf, with the test number
        // zero-padded to seven digits.
        const QString pdf = QString("%1/%2_%3_%4801234J99AB_knowledge-pass-certificate.pdf")
                                .arg(year, date)
                                .arg(number, 7, 10, QChar('0'))
                                .arg(surname);
        // Opening for writing creates the file empty, and the temporary QFile closes it at the end
        // of the statement.
        QFile(pdf).open(QIODevice::WriteOnly);
        QFile record(pdf + DocumentArchive::RecordSuffix);
        record.open(QIODevice::WriteOnly);
        // The record repeats the test number, DVLA number, names and date as key=value lines.
        // .arg(surname, date) fills %2 and %3 in one call.
        record.write(QString("test=%1\ndvla=%2801234J99AB\nsurname=%2\nforename=JOHN\ntest_date=%3\n")
                         .arg(number)
                         .arg(surname, date)
                         .toUtf8());
    }

    // Counts rows in Tests, either all of them or one surname's. -1 means the count query returned
    // no row.
    int tests(const QString& surname = {})
    {
        QSqlQuery q = surname.isEmpty() ? inst->sql("SELECT count(*) FROM Tests")
                                        : inst->sql("SELECT count(*) FROM Tests WHERE SURNAME = ?", {surname});
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Opens "Applicant's Data", runs `steps` in it, and closes it.
    void inApplicantData(const std::function<void(ApplicantDataDialog*)>& steps)
    {
        bool ran = false;
        // The handler is registered before the menu item is triggered, so it is in place when the
        // dialog opens, and ran shows that the dialog did open. Close is still clicked when a
        // failing check returns early from steps.
        whenModal("ApplicantDataDialog", [&](QWidget* w) {
            auto* dialog = static_cast<ApplicantDataDialog*>(w);
            steps(dialog);
            ran = true;
            dialog->btnClose->click();
        });
        form->ApplicantsData1->trigger();
        QVERIFY(ran);
    }
    // Replaces whatever is in the DVLA box with the number and presses Find with a mouse click.
    static void find(ApplicantDataDialog* dialog, const QString& dvla)
    {
        replaceText(dialog->edDvla, dvla);
        QTest::mouseClick(dialog->btnFind, Qt::LeftButton);
    }

private slots:
    void init()
    {
        // A fixed today of 12 March 2026 fixes the retention cut-off, which the Data Held test
        // expects as 12/03/2020.
        Clock::setToday(QDate(2026, 3, 12));
        inst = std::make_unique<TestInstallation>();
        dm = inst->startDataModule();
        // Tests 1 and 3, from 2018 and 2019, fall before that cut-off. ADAMS has one old test and
        // one recent one, so removing old records leaves that applicant with data.
        addTest(1, "ADAMS", "2018-04-01");
        addTest(2, "ADAMS", "2025-04-01");
        addTest(3, "BAKER", "2019-04-01");
        addTest(4, "CLARK", "2025-05-01");
        OpenTestRecords(nullptr);
        QCoreApplication::processEvents();
        form = TestRecordsForm::existing();
    }
    void cleanup()
    {
        // The form goes and events are processed before the installation is reset. The file dialog
        // override set by the export test is cleared so it cannot reach the next slot.
        delete TestRecordsForm::existing();
        QCoreApplication::processEvents();
        ui::FileDialog::clearOverride();
        inst.reset();
        // Returns to the real clock after the fixed date.
        Clock::useSystemClock();
    }

    void theUtilitiesMenuHasTheThreeItems()
    {
        QMenu* utilities = nullptr;
        // The menu is matched on its text including the & mnemonic marker.
        for (QAction* a : form->menuBar()->actions())
            if (a->text() == "&Utilities") utilities = a->menu();
        QVERIFY(utilities);
        QStringList texts;
        for (QAction* a : utilities->actions()) texts << a->text();
        // Only the last three entries are compared, so other items may come before them.
        QCOMPARE(texts.mid(texts.size() - 3), (QStringList{"Remove Old Records", "Applicant's Data", "Data Held"}));
        QCOMPARE(form->RemoveOldRecords1->objectName(), QString("RemoveOldRecords1"));
    }

    // The plan is shown in counts per year (no name) and asked about; "No"
    // removes nothing, "Yes" removes exactly the old tests and says so.
    void removeOldRecordsRemovesOnlyOnYes()
    {
        MessageLog log;
        // The queued false is the No to the confirmation. A single log entry then shows that
        // nothing else was reported.
        log.answers.enqueue(false);
        form->RemoveOldRecords1->trigger();
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Confirmation);
        const QString plan = log.lastText();
        // The plan names years and counts only: tests 1 and 3 appear as "2018: 1 test" and "2019:
        // 1 test", and no surname appears.
        QVERIFY2(plan.contains("2018: 1 test") && plan.contains("2019: 1 test"), qPrintable(plan));
        QVERIFY2(!plan.contains("ADAMS") && !plan.contains("BAKER"), qPrintable(plan));
        QCOMPARE(tests(), 4);

        log.clear();
        log.answers.enqueue(true);
        form->RemoveOldRecords1->trigger();
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Information);
        // Each removed test had one answer row and one archived document, so 2 tests give 2
        // answers and 2 documents.
        QVERIFY2(log.lastText().startsWith("Removed 2 tests, 2 answers and 2 archived documents."),
                 qPrintable(log.lastText()));
        // The two 2025 tests stay. BAKER had only the 2019 test, so no BAKER row is left.
        QCOMPARE(tests(), 2);
        QCOMPARE(tests("BAKER"), 0);

        log.clear();
        form->RemoveOldRecords1->trigger();  // nothing old is left: said, not asked
        // No answer is queued here, so one Information entry shows that nothing was asked.
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Information);
        QVERIFY(log.lastText().contains("No test is older than that."));
    }

    void aRetentionPeriodThatIsNotValidRemovesNothing()
    {
        // The setting is written straight into the installation's INI file. "0" years is refused
        // with an Error naming the value, and all four tests stay.
        QSettings(QDir(inst->dataFolder()).filePath(InstallationSettings::fileName()), QSettings::IniFormat)
            .setValue("retention/years", "0");
        MessageLog log;
        form->RemoveOldRecords1->trigger();
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QVERIFY2(log.lastText().contains("\"0\" is not a whole number of years"), qPrintable(log.lastText()));
        QCOMPARE(tests(), 4);
    }

    // Found by DVLA number, listed, and written to a folder chosen; an
    // unknown number says "no data held"; a folder that cannot be written says so.
    void applicantsDataIsFoundAndExported()
    {
        QTemporaryDir target;
        MessageLog log;
        inApplicantData([&](ApplicantDataDialog* dialog) {
            // Export stays disabled until a find returns data, and also after a number that finds
            // nothing.
            QVERIFY(!dialog->btnExport->isEnabled());
            find(dialog, "NOBODY");
            QCOMPARE(log.lastKind(), ui::Messages::Kind::Information);
            QVERIFY2(log.lastText().contains("there is no data held"), qPrintable(log.lastText()));
            QVERIFY(!dialog->btnExport->isEnabled());

            // The number is typed in lower case and still finds both ADAMS tests.
            find(dialog, "adonz755134b67ta");
            QCOMPARE(dialog->lvTests->topLevelItemCount(), 2);
            QVERIFY2(dialog->lblSummary->text().startsWith("2 tests held"), qPrintable(dialog->lblSummary->text()));
            QVERIFY(dialog->btnExport->isEnabled());

            // /proc/self is given as the chosen folder to make the export fail with an Error
            // saying it cannot be written.
            ui::FileDialog::setOverride([](const QString&, const QString&) { return QString("/proc/self"); });
            QTest::mouseClick(dialog->btnExport, Qt::LeftButton);
            QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
            QVERIFY2(log.lastText().contains("cannot be written"), qPrintable(log.lastText()));

            ui::FileDialog::setOverride([&](const QString&, const QString&) { return target.path(); });
            QTest::mouseClick(dialog->btnExport, Qt::LeftButton);
            QCOMPARE(log.lastKind(), ui::Messages::Kind::Information);
            // One archived document is exported for each ADAMS test.
            QVERIFY2(log.lastText().contains("and 2 archived documents"), qPrintable(log.lastText()));
        });
        const QStringList folders = QDir(target.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Exactly one folder is expected. Its name is the DVLA number, today's date and a
        // six-character ending taken from the folder itself, so only the part before that ending
        // is really checked.
        QCOMPARE(folders, QStringList{"ADAMS801234J99AB-2026-03-12-" + folders.value(0).right(6)});
        QVERIFY(QFile::exists(QDir(target.path()).filePath(folders.first() + "/" + ExportFiles::Pdf)));
    }

    // "Remove this applicant" asks for the access password and the DVLA
    // number typed out; a wrong one removes nothing, and the dialog stays.
    void removeThisApplicantNeedsThePasswordAndTheNumber()
    {
        MessageLog log;
        inApplicantData([&](ApplicantDataDialog* dialog) {
            find(dialog, "ADAMS801234J99AB");
            // Each call registers its own handler for the confirmation, copying password and dvla
            // into it, then presses Remove. asked proves the confirmation opened.
            const auto confirmWith = [&](const QString& password, const QString& dvla) {
                bool asked = false;
                whenModal("EraseApplicantDialog", [&, password, dvla](QWidget* w) {
                    auto* confirm = static_cast<EraseApplicantDialog*>(w);
                    asked = true;
                    // The confirmation states everything that would go: both tests, their answers
                    // and their documents.
                    QVERIFY(confirm->lblWhat->text().contains("2 tests, 2 answers and 2 archived documents"));
                    confirm->edPassword->setSecret(password);
                    replaceText(confirm->edConfirmDvla, dvla);
                    QTest::mouseClick(confirm->btnRemove, Qt::LeftButton);
                    // A refused attempt leaves the confirmation open, so it is cancelled to end it
                    // and return to the Applicant's Data dialog.
                    if (confirm->isVisible()) confirm->btnCancel->click();
                });
                QTest::mouseClick(dialog->btnRemove, Qt::LeftButton);
                QVERIFY(asked);
            };
            // The wrong-password message is searched for among all logged texts rather than only
            // the last one.
            confirmWith("WRONG", "ADAMS801234J99AB");
            QVERIFY2(log.texts().contains("The access password is not right. Nothing was removed."),
                     qPrintable(log.texts().join('\n')));
            // This number differs only in its last characters (AC for AB) and is refused, naming
            // the expected number. After both refusals ADAMS still has 2 tests.
            confirmWith(TestPasswords::Access, "ADRLI303072C30RE");
            QVERIFY2(log.lastText().contains("The DVLA number typed is not ADAMS801234J99AB"),
                     qPrintable(log.lastText()));
            QCOMPARE(tests("ADAMS"), 2);

            // The right number typed in lower case is accepted. The dialog then shows no data held
            // and disables Remove.
            confirmWith(TestPasswords::Access, "adonz755134b67ta");
            QVERIFY2(log.lastKind() == ui::Messages::Kind::Information, qPrintable(log.lastText()));
            QVERIFY2(log.lastText().startsWith("Removed 2 tests, 2 answers and 2 archived documents of the applicant."),
                     qPrintable(log.lastText()));
            QVERIFY(dialog->lblSummary->text().contains("no data held"));
            QVERIFY(!dialog->btnRemove->isEnabled());
        });
        // Only the two ADAMS tests went; BAKER and CLARK remain.
        QCOMPARE(tests("ADAMS"), 0);
        QCOMPARE(tests(), 2);
    }

    // What is held, in counts, with every removal logged.
    void dataHeldShowsTheCountsAndTheLog()
    {
        MessageLog log;
        // Old records are removed first so that Data Held has a logged removal to show.
        log.answers.enqueue(true);
        form->RemoveOldRecords1->trigger();
        QString shown;
        whenModal("DataHeldDialog", [&](QWidget* w) {
            auto* dialog = static_cast<DataHeldDialog*>(w);
            shown = dialog->txtDataHeld->toPlainText();
            dialog->btnClose->click();
        });
        form->DataHeld1->trigger();
        // 12/03/2026 less 6 years gives the cut-off 12/03/2020. Both remaining tests are from
        // 2025, the oldest on 01/04/2025, and the logged removal counts 2018: 1 and 2019: 1.
        for (const QString& expected : {"Tests are kept 6 years", "2 tests held, the oldest sat on 01/04/2025",
                                        "    2025: 2 tests", "Documents in the archive of issued documents: 2.",
                                        "old tests (dated before 12/03/2020; 2018: 1, 2019: 1): 2 tests"})
            QVERIFY2(shown.contains(expected), qPrintable(expected + "\n" + shown));
        // Data Held shows counts only, never a surname.
        QVERIFY(!shown.contains("ADAMS"));
    }
};

CORVANE_TEST_MAIN(TestPersonalDataForms)
#include "tst_personal_data_forms.moc"
