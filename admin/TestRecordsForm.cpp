/*
 * Lists the knowledge test records in a grid bound to the data module's tests dataset, ordered by
 * surname, DVLA number or test date, and moves to the nearest match as a surname or number is
 * typed. FormShow puts the shared TestFile table back to surname order at its first row and opens
 * it, and FormClose drops any unsaved edit and closes it. Actions on one test first check through
 * hasSelectedTest that a row is current, and the menus and other buttons forward to the other
 * administration forms and reports.
 */
#include "admin/TestRecordsForm.h"

#include "admin/ApplicantDataDialog.h"
#include "admin/ChangePasswordForm.h"
#include "admin/ConfigurationForm.h"
#include "admin/DataHeldDialog.h"
#include "admin/IssuedDocumentsDialog.h"
#include "admin/QuestionBankBrowser.h"
#include "admin/RemoveOldRecords.h"
#include "data/DataModule.h"
#include "data/Fields.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Messages.h"
#include "registration/TestDetailsForm.h"
#include "reports/AnswersList.h"
#include "reports/CertificatePrinting.h"
#include "reports/DocumentArchive.h"
#include "reports/QuestionAnalysis.h"
#include "reports/QuestionStatisticsForm.h"
#include "reports/ScoreSummary.h"
#include "reports/TestsByDateReport.h"
#include "road/TestRoad.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The values are RadioGroup1's item indexes, whose items are created in this same order, and they
// index the table of index names in RadioGroup1Click; reordering either breaks the mapping.
enum Order { BySurname = 0, ByDvla = 1, ByTestDate = 2 };

// Shown by Button1Click when refreshCurrentRow finds the current test no longer stored.
const QString RecordGoneForReprint = QStringLiteral(
    "This record was changed or deleted on another workstation: the test is no longer there, so its certificate "
    "was not printed.");

}  // namespace

// The form deletes itself on close (WA_DeleteOnClose), and OpenTestRecords makes a new one
// whenever existing() finds none; the widgets are built here, but the table is set up only when
// the form is shown.
TestRecordsForm::TestRecordsForm(QWidget* parent) : QMainWindow(parent), SingleInstance(this)
{
    setObjectName("TGetKnowledge");
    setWindowTitle("Knowledge Tests");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    teSurname = new QLineEdit(central);
    teSurname->setObjectName("teSurname");
    Label1 = ui::FormKit::buddyLabel("Search for", teSurname, central, "Label1");
    // The item order must match the Order enum: Surname 0, DVLA No 1, Test Date 2.
    RadioGroup1 = new ui::RadioGroup(" Order By ", {"Surname", "DVLA No", "Test Date"}, 3, central);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setAccessibleName("Order By");
    DBGrid1 = new ui::DBGrid(dmDriver->dsTests, central);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setAccessibleName("Knowledge tests");

    btnNew = ui::FormKit::makeButton("&New", "btnNew", central);
    btnAmend = ui::FormKit::makeButton("&Amend", "btnAmend", central);
    btnDelete = ui::FormKit::makeButton("&Delete", "btnDelete", central);
    Button3 = ui::FormKit::makeButton("Questions", "Button3", central);
    Button4 = ui::FormKit::makeButton("Scores", "Button4", central);
    Button2 = ui::FormKit::makeButton("Answers", "Button2", central);
    Button1 = ui::FormKit::makeButton("Certificate", "Button1", central);
    btnCancel = ui::FormKit::makeButton("&Cancel", "btnCancel", central);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(teSurname, 1);
    top->addWidget(RadioGroup1, 2);
    auto* buttons = new QVBoxLayout;
    // The action buttons stack in this order, and the stretch pushes Cancel to the bottom of the
    // column.
    for (QPushButton* b : {btnNew, btnAmend, btnDelete, Button3, Button4, Button2, Button1}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    auto* grid = new QGridLayout(central);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(DBGrid1, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->setColumnStretch(0, 1);

    QMenu* file = menuBar()->addMenu("File");
    Questions1 = file->addAction("Questions");
    IssuedDocuments1 = file->addAction("Issued Documents");
    file->addSeparator();
    Exit1 = file->addAction("Exit");
    QMenu* reports = menuBar()->addMenu("Reports");
    ByDate1 = reports->addAction("By Date");
    Question1 = reports->addAction("By Question");
    QuestionStatistics1 = reports->addAction("Question Statistics");
    QMenu* utilities = menuBar()->addMenu("&Utilities");
    Knowledge1 = utilities->addAction("Configure");
    utilities->addSeparator();
    ChangeAccessPassword1 = utilities->addAction("Change Access Password");
    Change4thTestPassword1 = utilities->addAction("Change Allow 4th Test Password");
    ChangeSuitabilityTestOverridePassword1 = utilities->addAction("Change Suitability Test Override Password");
    utilities->addSeparator();
    RemoveOldRecords1 = utilities->addAction("Remove Old Records");
    ApplicantsData1 = utilities->addAction("Applicant's Data");
    DataHeld1 = utilities->addAction("Data Held");
    QMenu* help = menuBar()->addMenu("&Help");
    Help1 = help->addAction("&About");
    // Pairs actions with the object names that the loop below gives them.
    const struct {
        QAction* a;
        const char* name;
    } actions[] = {{Questions1, "Questions1"},
                   {IssuedDocuments1, "IssuedDocuments1"},
                   {Exit1, "Exit1"},
                   {ByDate1, "ByDate1"},
                   {Question1, "Question1"},
                   {Knowledge1, "Knowledge1"},
                   {ChangeAccessPassword1, "ChangeAccessPassword1"},
                   {Change4thTestPassword1, "Change4thTestPassword1"},
                   {ChangeSuitabilityTestOverridePassword1, "ChangeSuitabilityTestOverridePassword1"},
                   {RemoveOldRecords1, "RemoveOldRecords1"},
                   {ApplicantsData1, "ApplicantsData1"},
                   {DataHeld1, "DataHeld1"},
                   {Help1, "Help1"}};
    for (const auto& a : actions) a.a->setObjectName(a.name);

    connect(teSurname, &QLineEdit::textChanged, this, &TestRecordsForm::teSurnameChange);
    connect(RadioGroup1, &ui::RadioGroup::itemClicked, this, &TestRecordsForm::RadioGroup1Click);
    connect(btnNew, &QPushButton::clicked, this, &TestRecordsForm::btnNewClick);
    connect(btnAmend, &QPushButton::clicked, this, &TestRecordsForm::btnAmendClick);
    connect(btnDelete, &QPushButton::clicked, this, &TestRecordsForm::btnDeleteClick);
    // The Questions button and the File menu's Questions action share one handler, and both open
    // the question bank.
    connect(Button3, &QPushButton::clicked, this, &TestRecordsForm::Questions1Click);
    connect(Button4, &QPushButton::clicked, this, &TestRecordsForm::Button4Click);
    connect(Button2, &QPushButton::clicked, this, &TestRecordsForm::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TestRecordsForm::Button1Click);
    connect(btnCancel, &QPushButton::clicked, this, &TestRecordsForm::btnCancelClick);
    // Enter on a row amends it; Esc closes the form as Cancel does.
    connect(DBGrid1, &QAbstractItemView::activated, this, &TestRecordsForm::btnAmendClick);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &TestRecordsForm::btnCancelClick);
    connect(Questions1, &QAction::triggered, this, &TestRecordsForm::Questions1Click);
    connect(IssuedDocuments1, &QAction::triggered, this, &TestRecordsForm::IssuedDocuments1Click);
    connect(Exit1, &QAction::triggered, this, &TestRecordsForm::Exit1Click);
    connect(ByDate1, &QAction::triggered, this, &TestRecordsForm::ByDate1Click);
    connect(Question1, &QAction::triggered, this, &TestRecordsForm::Question1Click);
    connect(QuestionStatistics1, &QAction::triggered, this, &TestRecordsForm::QuestionStatistics1Click);
    connect(Knowledge1, &QAction::triggered, this, &TestRecordsForm::Knowledge1Click);
    connect(ChangeAccessPassword1, &QAction::triggered, this, &TestRecordsForm::ChangeAccessPassword1Click);
    connect(Change4thTestPassword1, &QAction::triggered, this, &TestRecordsForm::Change4thTestPassword1Click);
    connect(ChangeSuitabilityTestOverridePassword1, &QAction::triggered, this,
            &TestRecordsForm::ChangeSuitabilityTestOverridePassword1Click);
    connect(RemoveOldRecords1, &QAction::triggered, this, &TestRecordsForm::RemoveOldRecords1Click);
    connect(ApplicantsData1, &QAction::triggered, this, &TestRecordsForm::ApplicantsData1Click);
    connect(DataHeld1, &QAction::triggered, this, &TestRecordsForm::DataHeld1Click);
    connect(Help1, &QAction::triggered, this, &TestRecordsForm::Help1Click);
    // FormKit's show and close hooks run FormShow and FormClose, which open and close the tests
    // table around each showing.
    ui::FormKit::onShow(this, [this] { FormShow(); });
    ui::FormKit::onClose(this, [this] { FormClose(); });
}

// Every showing starts in surname order with an empty search, whatever order and text the last
// showing left. The table's index is set here directly, not through RadioGroup1Click.
void TestRecordsForm::FormShow()
{
    db::Table* tests = dmDriver->TestFile;
    tests->setIndexName(table_index::tests::Names);
    RadioGroup1->setItemIndex(BySurname);
    {
        // With the edit's signals blocked, clearing it does not call teSurnameChange, which would
        // search for the empty text.
        const QSignalBlocker quiet(teSurname);
        teSurname->clear();
    }
    // Turns the search controls back on, because RadioGroup1Click leaves them off when Test Date
    // was the last order chosen.
    Label1->setEnabled(true);
    teSurname->setEnabled(true);
    // A test taken since leaves the table open on its row: the list starts
    // from the top all the same, as the empty search box says.
    if (tests->active()) tests->first();
    tests->open();
    teSurname->setFocus();
}

// An edit still pending on the current row is cancelled, so closing the form never posts it, and
// the table then stays closed until the next FormShow.
void TestRecordsForm::FormClose()
{
    db::Table* tests = dmDriver->TestFile;
    if (tests->isEditing()) tests->cancel();
    tests->close();
}

// Switches the table to the chosen order's index. For example, clicking "DVLA No" gives itemIndex
// 1 and the DVLA_No index. A negative index means no item is chosen and changes nothing. Test Date
// order turns searching off, because teSurnameChange does not search by date.
void TestRecordsForm::RadioGroup1Click()
{
    static const char* const indexes[] = {table_index::tests::Names, table_index::tests::DVLA_No,
                                          table_index::tests::Test_Date};
    const int order = RadioGroup1->itemIndex();
    if (order < 0) return;
    dmDriver->TestFile->setIndexName(indexes[order]);
    const bool searchable = order != ByTestDate;
    Label1->setEnabled(searchable);
    teSurname->setEnabled(searchable);
    if (searchable) teSurname->setFocus();
}

// Moves to the nearest key under the current index. In surname order "Smi" is searched as typed,
// and in ByDvla order "ab12" becomes "AB12". Nothing happens while the table is closed or in Test
// Date order.
void TestRecordsForm::teSurnameChange()
{
    db::Table* tests = dmDriver->TestFile;
    const int order = RadioGroup1->itemIndex();
    if (!tests->active() || order == ByTestDate) return;
    // DVLA numbers are entered in capitals, and their index compares exactly.
    tests->findNearest(order == ByDvla ? teSurname->text().toUpper() : teSurname->text());
}

// Returns true only when the table is open, has a current row and is not empty. Otherwise it shows
// the caller's own refusal as an error and returns false.
bool TestRecordsForm::hasSelectedTest(const QString& refusal) const
{
    db::Table* tests = dmDriver->TestFile;
    if (tests->active() && tests->hasCurrentRow() && !tests->isEmpty()) return true;
    ui::Messages::error(refusal);
    return false;
}

// The mode goes into the shared FormMode before the details form is opened; the callers here pass
// "Edit" or "Delete".
void TestRecordsForm::openTestDetails(const QString& mode)
{
    FormMode = mode;
    OpenTestDetails(this);
}

// A new test needs no selected row, so no check is made.
void TestRecordsForm::btnNewClick() { OpenNewTest(this); }

void TestRecordsForm::btnAmendClick()
{
    if (hasSelectedTest("There is no test to amend: the list of tests is empty.")) openTestDetails("Edit");
}

void TestRecordsForm::btnDeleteClick()
{
    if (hasSelectedTest("There is no test to delete: the list of tests is empty.")) openTestDetails("Delete");
}

void TestRecordsForm::Questions1Click() { OpenQuestionBank(this); }

// Prints the scores of the test on TestFile's current row, passing DataFolder along.
void TestRecordsForm::Button4Click()
{
    if (hasSelectedTest("There is no test whose scores could be printed: the list of tests is empty."))
        PrintScores(*dmDriver->TestFile, DataFolder);
}

void TestRecordsForm::Button2Click()
{
    if (hasSelectedTest("There is no test whose answers could be printed: the list of tests is empty."))
        PrintAnswers(*dmDriver->TestFile, dmDriver->CalveringDatabase);
}

// Shows the archived documents of the current test. A test with no unique number, or with nothing
// archived, gets an information message instead of the dialog.
void TestRecordsForm::IssuedDocuments1Click()
{
    if (!hasSelectedTest("There is no test whose documents could be shown: the list of tests is empty.")) return;
    const std::optional<qint64> number = DocumentArchive::uniqueNumberOf(*dmDriver->TestFile);
    // The documents of every test without a number share one name; none of
    // them can be shown as this test's own.
    if (!number) {
        ui::Messages::information(
            "This test has no number, so its documents cannot be told apart in the archive of "
            "issued documents.");
        return;
    }
    // The documents are looked up by the test's identity in DataFolder; the number is used only in
    // the message and the dialog.
    const QList<DocumentArchive::KeptDocument> documents =
        DocumentArchive::documentsOfTest(DataFolder, DocumentArchive::identityOf(*dmDriver->TestFile));
    if (documents.isEmpty()) {
        ui::Messages::information(
            QString("No document of test %1 has been kept in the archive of issued documents.").arg(*number));
        return;
    }
    // The dialog is modal and lives on the stack, so it is gone once exec returns.
    IssuedDocumentsDialog dialog(*number, documents, this);
    dialog.exec();
}

// Re-prints the current test's certificate after a confirmation, using the row as it is stored at
// that moment.
void TestRecordsForm::Button1Click()
{
    // The print target is read afresh on every click, before the question.
    db::Table* config = dmDriver->KnowledgeConfigFile;
    // The configuration table is open only for this read. PrintTarget is updated even when the
    // click is then refused.
    config->open();
    PrintTarget = config->fieldByName(field::config::PRINT_TO)->asString();
    config->close();
    if (!hasSelectedTest("There is no test whose certificate could be printed: the list of tests is empty.")) return;
    if (!ui::Messages::confirm("Do you want to re-print the certificate ?")) return;
    // As stored now: never the certificate of a test deleted on another workstation.
    if (!dmDriver->TestFile->refreshCurrentRow()) {
        ui::Messages::error(RecordGoneForReprint);
        return;
    }
    // The printed test is built from the row just refreshed, with a reprint context aimed at
    // PrintTarget.
    PrintCertificate(PrintedTest::fromRow(*dmDriver->TestFile), CertificateContext::reprint(PrintTarget));
}

// Cancel, Esc and File > Exit all close the form, which runs FormClose and then deletes it.
void TestRecordsForm::btnCancelClick() { close(); }
void TestRecordsForm::Exit1Click() { close(); }
void TestRecordsForm::ByDate1Click() { OpenTestsByDateReport(this); }
void TestRecordsForm::Question1Click() { OpenQuestionAnalysisReport(this); }
void TestRecordsForm::QuestionStatistics1Click() { OpenQuestionStatisticsReport(this); }
void TestRecordsForm::Knowledge1Click() { OpenConfiguration(this); }
void TestRecordsForm::ChangeAccessPassword1Click() { OpenChangeAccessPassword(this); }
void TestRecordsForm::Change4thTestPassword1Click() { OpenChange4thPassword(this); }
void TestRecordsForm::ChangeSuitabilityTestOverridePassword1Click() { OpenChangeSuitPassword(this); }
void TestRecordsForm::RemoveOldRecords1Click() { RemoveOldRecords(this); }
void TestRecordsForm::ApplicantsData1Click() { OpenApplicantData(this); }
void TestRecordsForm::DataHeld1Click() { OpenDataHeld(this); }

// The lines are joined with carriage returns, and the empty strings make blank lines. The maker's
// company, telephone and e-mail come from the current installation's settings.
QString TestRecordsForm::AboutText()
{
    const InstallationSettings& s = CurrentInstallation();
    return QStringList{"Corvane Knowledge System",
                       "",
                       "Calvering District Council (v2.0j - 2/4/24)",
                       "",
                       s.makerCompany,
                       "Tel : " + s.makerTelephone,
                       "E-Mail : " + s.makerEmail}
        .join('\r');
}

void TestRecordsForm::Help1Click() { ui::Messages::information(AboutText()); }

// Reuses the form if one exists. A new form gets the Qt::Window flag, so it shows as its own
// top-level window even though it has a parent. Raising and activating bring an open form to the
// front.
void OpenTestRecords(QWidget* parent)
{
    TestRecordsForm* form = TestRecordsForm::existing();
    if (!form) {
        form = new TestRecordsForm(parent);
        form->setWindowFlag(Qt::Window);
    }
    form->show();
    form->raise();
    form->activateWindow();
}
