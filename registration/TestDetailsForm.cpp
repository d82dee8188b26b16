/*
 * Builds the dialog that registers, amends or deletes a test record, and chooses its behaviour
 * from FormMode when it is built and each time it is shown. In "New" the boxes, radio groups and
 * the date-of-birth correction all work on a private cursor. That cursor gets a blank row on show.
 * Once the data layer accepts the row, it goes through Eligibility::readNewTest to m_startTest
 * with the chosen adjustments, and is never posted here. In "Edit" and "Delete" the same widgets
 * sit on TestFile's current row: Update posts it, and Delete removes it and its adjustments in one
 * transaction. Refusals from the data layer pass through dataStepDone, and FormClose cancels any
 * row left in edit.
 */
#include "registration/TestDetailsForm.h"

#include "data/DataModule.h"
#include "data/Fields.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Announcer.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Messages.h"
#include "registration/DateOfBirth.h"
#include "registration/Eligibility.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Creates an edit box bound to fieldName on the given source, owned by parent. The object name
// lets it be found by name, and the accessible name is what a screen reader announces.
ui::DBEdit* makeBox(ui::DataSource* source, QWidget* parent, const QString& name, const QString& fieldName,
                    const QString& accessible)
{
    auto* box = new ui::DBEdit(source, fieldName, parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    return box;
}

}  // namespace

// m_source starts on the shared dsTests source and is replaced below only in "New". FormMode must
// be set before construction, because every box is bound to whichever source is chosen here.
TestDetailsForm::TestDetailsForm(QWidget* parent, StartTest startTest, AdjustmentsForm::TryDemo tryDemo)
    : QDialog(parent), SingleInstance(this), m_startTest(std::move(startTest)), m_tryDemo(std::move(tryDemo)),
      m_source(dmDriver->dsTests)
{
    setObjectName("TNewKnowledgeTestForm");
    setWindowTitle("Test Details Form");
    // The dialog is destroyed on close, together with m_newTest and its source, which both have it
    // as parent.
    setAttribute(Qt::WA_DeleteOnClose);
    if (FormMode == "New") {
        // The new test is typed into a row of the form's own: the shared
        // cursor stays as it was, and nothing is stored before the marking.
        m_newTest = new db::Table(&dmDriver->CalveringDatabase, dmDriver->TestFile->tableName(), "NewTestFile", this);
        m_source = new ui::DataSource(m_newTest, "dsNewTest", this);
    }

    DBEdit1 = makeBox(m_source, this, "DBEdit1", field::tests::SURNAME, "Surname");
    DBEdit2 = makeBox(m_source, this, "DBEdit2", field::tests::FORENAME, "Forename");
    DBEdit17 = makeBox(m_source, this, "DBEdit17", field::tests::DOB, "Date of birth");
    DBEdit4 = makeBox(m_source, this, "DBEdit4", field::tests::NI_NO, "NI No");
    DBEdit3 = makeBox(m_source, this, "DBEdit3", field::tests::DVLA_NO, "DVLA No");
    DBEdit5 = makeBox(m_source, this, "DBEdit5", field::tests::TEST_DATE, "Test Date");
    // Only the date of birth, NI and DVLA boxes are set to capitals; the names and the test date
    // keep what is typed.
    for (ui::DBEdit* capitals : {DBEdit17, DBEdit4, DBEdit3}) capitals->setCapitals(true);
    DobHint = new QLabel("(dd/mm/yy)", this);
    DobHint->setObjectName("DobHint");
    // The visible format hint is repeated as the box's accessible description, so a screen reader
    // user hears it too.
    DBEdit17->setAccessibleDescription(DobHint->text());

    // Captions map in order to stored codes: Suitability is written to TEST_TYPE as "S" and
    // Knowledge as "K".
    DBRadioGroup1 = new ui::DBRadioGroup(m_source, field::tests::TEST_TYPE, " Test Type ", {"Suitability", "Knowledge"},
                                         {"S", "K"}, 1, this);
    DBRadioGroup1->setObjectName("DBRadioGroup1");
    DBRadioGroup1->setAccessibleName("Test Type");
    // "Yes" is stored in NEW_COURSE as "Y" and "No" as "N".
    DBRadioGroup2 = new ui::DBRadioGroup(m_source, field::tests::NEW_COURSE, " Start of New Course ", {"Yes", "No"},
                                         {"Y", "N"}, 2, this);
    DBRadioGroup2->setObjectName("DBRadioGroup2");
    DBRadioGroup2->setAccessibleName("Start of New Course");

    btnDelete = ui::FormKit::makeButton("Delete", "btnDelete", this);
    // This caption is replaced on every show: "Start Test" in "New", "Update" otherwise.
    btnUpdate = ui::FormKit::makeButton("Start Test", "btnUpdate", this);
    btnCancel = ui::FormKit::makeButton("Cancel", "btnCancel", this);
    btnAdjustments = ui::FormKit::makeButton("&Adjustments...", "btnAdjustments", this, "Adjustments");
    btnAdjustments->setAccessibleDescription(
        "Extra time, larger text, colours or questions read aloud for this applicant; needs the access password");
    lblAdjustments = new QLabel(this);
    lblAdjustments->setObjectName("lblAdjustments");
    lblAdjustments->setWordWrap(true);
    lblAdjustments->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    lblAdjustments->setFocusPolicy(Qt::StrongFocus);  // reached by Tab, read by a screen reader
    // Enter in a box must not press a button the user did not choose.
    ui::FormKit::enterPressesFocusedButtonOnly(this);

    // Surname, DoB and DVLA No on the left; Forename, NI No and Test Date on the right.
    auto* boxes = new QGridLayout;
    // Each buddy label's & mnemonic moves the focus to its box. The DoB box takes a single column
    // so the hint can sit beside it, while Surname and DVLA No span both columns.
    boxes->addWidget(ui::FormKit::buddyLabel("&Surname", DBEdit1, this), 0, 0);
    boxes->addWidget(DBEdit1, 0, 1, 1, 2);
    boxes->addWidget(ui::FormKit::buddyLabel("&DoB", DBEdit17, this), 1, 0);
    boxes->addWidget(DBEdit17, 1, 1);
    boxes->addWidget(DobHint, 1, 2);
    boxes->addWidget(ui::FormKit::buddyLabel("D&VLA No", DBEdit3, this), 2, 0);
    boxes->addWidget(DBEdit3, 2, 1, 1, 2);
    boxes->addWidget(ui::FormKit::buddyLabel("&Forename", DBEdit2, this), 0, 3);
    boxes->addWidget(DBEdit2, 0, 4);
    boxes->addWidget(ui::FormKit::buddyLabel("&NI No", DBEdit4, this), 1, 3);
    boxes->addWidget(DBEdit4, 1, 4);
    boxes->addWidget(ui::FormKit::buddyLabel("&Test Date", DBEdit5, this), 2, 3);
    boxes->addWidget(DBEdit5, 2, 4);
    // Only the box columns stretch, so the labels keep their width when the dialog is resized.
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(4, 1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(DBRadioGroup1);
    groups->addWidget(DBRadioGroup2);
    auto* adjustmentsRow = new QVBoxLayout;
    adjustmentsRow->addWidget(btnAdjustments, 0, Qt::AlignLeft);
    adjustmentsRow->addWidget(lblAdjustments);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(boxes);
    column->addLayout(groups);
    column->addLayout(adjustmentsRow);
    column->addLayout(buttons);

    // Tab goes through the six boxes and Test Type, then the three buttons, then Start of New
    // Course, the adjustments button and the adjustments label, in exactly this list's order.
    ui::FormKit::setTabChain({DBEdit1, DBEdit2, DBEdit17, DBEdit4, DBEdit3, DBEdit5, DBRadioGroup1, btnDelete,
                              btnUpdate, btnCancel, DBRadioGroup2, btnAdjustments, lblAdjustments});
    connect(btnAdjustments, &QPushButton::clicked, this, &TestDetailsForm::btnAdjustmentsClick);

    connect(btnUpdate, &QPushButton::clicked, this, &TestDetailsForm::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TestDetailsForm::btnDeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &TestDetailsForm::btnCancelClick);
    connect(DBEdit17, &ui::DBEdit::exited, this, &TestDetailsForm::DBEdit17Exit);
    // Connected to rowTable(), so in "New" it listens to the private cursor and otherwise to
    // TestFile. In "Edit", where Update starts disabled, the first edit is what enables it.
    connect(rowTable(), &db::Table::afterEdit, this, &TestDetailsForm::TestFileAfterEdit);
    ui::FormKit::onShow(this, [this] { FormShow(); });
    ui::FormKit::onClose(this, [this] { FormClose(); });
}

void TestDetailsForm::FormShow()
{
    db::Table* tests = rowTable();
    const bool isNew = FormMode == "New";
    if (isNew) {
        // Only in "New": the private cursor is opened, a blank row is appended and the test date
        // is preset to today. The row stays unposted.
        tests->open();
        tests->append();
        tests->fieldByName(field::tests::TEST_DATE)->setAsDate(Clock::today());
    }
    // "Delete" shows only the Delete button. "New" and "Edit" show the update button, which is
    // enabled at once only in "New".
    btnDelete->setVisible(FormMode == "Delete");
    btnUpdate->setVisible(FormMode != "Delete");
    btnUpdate->setEnabled(isNew);
    btnUpdate->setText(isNew ? "Start Test" : "Update");
    // Test type can be changed in "New" and "Delete" but is locked in "Edit".
    DBRadioGroup1->setEnabled(FormMode != "Edit");
    btnAdjustments->setVisible(isNew);
    if (isNew) {
        // The adjustments held in memory are shown without their reason, since they belong to a
        // test not yet stored.
        showAdjustments(m_adjustments, false);
    } else {
        // Amend and Delete show what the test was taken with.
        const qint64 number = std::llround(tests->fieldByName(field::tests::UNIQUE_NO)->asFloat());
        showAdjustments(AdjustmentStore::read(dmDriver->CalveringDatabase, number), true);
    }
    DBEdit1->setFocus();
}

// With no adjustments the label reads "Adjustments: none". A stored set with at least one
// adjustment and a non-empty reason adds a second line, "Reason: " plus that reason. The same text
// is the label's accessible name.
void TestDetailsForm::showAdjustments(const Adjustments& a, bool stored)
{
    const QString words = a.any() ? a.inWords() : QString("none");
    QString text = "Adjustments: " + words;
    // Staff see the reason of a recorded test; it is never printed.
    if (stored && a.any() && !a.reason.isEmpty()) text += "\nReason: " + a.reason;
    lblAdjustments->setText(text);
    lblAdjustments->setAccessibleName(text);
}

void TestDetailsForm::btnAdjustmentsClick()
{
    // A non-empty text from the store explains why adjustments are unavailable. It is shown, the
    // chooser never opens, and m_adjustments is unchanged.
    if (const QString why = AdjustmentStore::unavailableReason(dmDriver->CalveringDatabase); !why.isEmpty()) {
        ui::Messages::error(why);
        return;
    }
    // The chooser starts from the current choice. An empty result keeps m_adjustments as it was;
    // only an accepted choice is stored, shown and announced.
    if (const std::optional<Adjustments> chosen = AskAdjustments(this, m_adjustments, m_tryDemo)) {
        m_adjustments = *chosen;
        showAdjustments(m_adjustments, false);
        ui::Announcer::announce(this, lblAdjustments->text());
    }
    // Focus goes back to the button whether or not anything was chosen.
    btnAdjustments->setFocus();
}

void TestDetailsForm::btnUpdateClick()
{
    if (FormMode == "New") {
        RegisterNewTest();
        return;
    }
    // In "Edit" the shared TestFile row is posted. If the data layer refuses, the dialog stays
    // open with the change still pending.
    if (dataStepDone([] { dmDriver->TestFile->post(); })) accept();
}

void TestDetailsForm::RegisterNewTest()
{
    // updateRecord pushes the typed text into the private row, so a value the data layer refuses
    // stops here, before any check or test is run.
    if (!dataStepDone([this] { m_source->updateRecord(); })) return;
    if (!m_startTest) {
        // Fail closed: without the road on to the test no test is taken and nothing is stored.
        ui::Messages::error("The test form cannot be opened.");
        return;
    }
    // A refusal or a declined disclaimer leaves the details as they are.
    NewTest details = Eligibility::readNewTest(*m_newTest);
    details.adjustments = m_adjustments;
    // Only true closes the dialog; false keeps the appended row and everything typed.
    if (m_startTest(details, this)) accept();
}

void TestDetailsForm::btnDeleteClick()
{
    db::Table& tests = *dmDriver->TestFile;
    // The number is taken while the row is still current, before deleteRecord, and is then used to
    // remove the adjustments kept under it.
    const qint64 number = std::llround(tests.fieldByName(field::tests::UNIQUE_NO)->asFloat());
    db::Database& database = dmDriver->CalveringDatabase;
    // The row and its adjustments together, or neither.
    database.beginImmediate();
    try {
        tests.deleteRecord();
        AdjustmentStore::removeUnheld(database, number);
        database.commit();
    } catch (...) {
        database.rollback();
        throw;
    }
    accept();
}

void TestDetailsForm::btnCancelClick() { reject(); }

void TestDetailsForm::FormClose()
{
    // With no data module there is no cursor to inspect, and nothing is cancelled.
    db::Table* tests = dmDriver ? rowTable() : nullptr;
    // A row still in edit, whether the appended new test or an unsaved change, is cancelled.
    // Nothing half-entered then stays on the cursor.
    if (tests && tests->isEditing()) tests->cancel();
}

db::Table* TestDetailsForm::rowTable() const { return m_newTest ? m_newTest : dmDriver->TestFile; }

void TestDetailsForm::TestFileAfterEdit() { btnUpdate->setEnabled(true); }

void TestDetailsForm::DBEdit17Exit()
{
    // The date of birth is corrected on leaving its box. When the corrected text equals what was
    // typed nothing is written, so an untouched row is not put into edit.
    const QString text = DBEdit17->text();
    const QString corrected = DateOfBirth::correctedText(text);
    if (corrected == text) return;
    db::Table* tests = rowTable();
    if (!tests->isEditing()) tests->edit();
    tests->fieldByName(field::tests::DOB)->setAsString(corrected);
}

// Only db::DatabaseError is caught; any other exception goes on to the caller.
bool TestDetailsForm::dataStepDone(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const db::DatabaseError& e) {
        ui::Messages::error(e.message());
        // The error's field is matched to a box, so a refused DOB gives DBEdit17 the focus. With
        // no field, or one that has no box, the focus stays where it was.
        if (ui::DBEdit* box = boxOfField(e.field())) box->setFocus();
        return false;
    }
}

ui::DBEdit* TestDetailsForm::boxOfField(const QString& fieldName) const
{
    // An empty field name matches no box.
    if (fieldName.isEmpty()) return nullptr;
    // All DBEdit children are searched, with field names compared ignoring case; the first match
    // is returned.
    for (ui::DBEdit* box : findChildren<ui::DBEdit*>())
        if (box->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return box;
    return nullptr;
}

void OpenTestDetails(QWidget* parent, TestDetailsForm::StartTest startTest, AdjustmentsForm::TryDemo tryDemo)
{
    // Both callbacks are moved into the form's constructor, which keeps them for the form's
    // lifetime.
    ui::FormKit::execSingle<TestDetailsForm>(parent, std::move(startTest), std::move(tryDemo));
}
