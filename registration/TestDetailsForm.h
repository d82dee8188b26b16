#pragma once
// The test details form: registers a new test ("New"), amends ("Edit") or
// deletes ("Delete") a test record, as FormMode says when it opens.
#include "data/NewTest.h"
#include "platform/ui/FormKit.h"
#include "registration/AdjustmentsForm.h"

#include <QDialog>
#include <functional>

namespace ui {
class DataSource;
class DBEdit;
class DBRadioGroup;
}  // namespace ui
class QLabel;
class QPushButton;

namespace db {
class Table;
}

class TestDetailsForm : public QDialog, public ui::SingleInstance<TestDetailsForm> {
    Q_OBJECT
public:
    // What "Start Test" hands the new test's details to: the checks, the
    // disclaimer and the test itself, with this form as the parent of their
    // windows. True once the test has been taken and recorded; false leaves
    // the form open with the details as they are. Empty: no test can start.
    using StartTest = std::function<bool(const NewTest& details, QWidget* form)>;

    // In "New" the boxes hold the new test on a cursor of this form's own,
    // never on TestFile; in "Edit" and "Delete" they show TestFile's current row.
    // `tryDemo` runs the demo with adjustments chosen for the new test.
    explicit TestDetailsForm(QWidget* parent = nullptr, StartTest startTest = {},
                             AdjustmentsForm::TryDemo tryDemo = {});

    ui::DBEdit* DBEdit1;              // SURNAME
    ui::DBEdit* DBEdit2;              // FORENAME
    ui::DBEdit* DBEdit17;             // DOB
    ui::DBEdit* DBEdit4;              // NI_NO
    ui::DBEdit* DBEdit3;              // DVLA_NO
    ui::DBEdit* DBEdit5;              // TEST_DATE
    ui::DBRadioGroup* DBRadioGroup1;  // " Test Type "
    ui::DBRadioGroup* DBRadioGroup2;  // " Start of New Course "
    QLabel* DobHint;
    QPushButton* btnDelete;
    QPushButton* btnUpdate;  // "Start Test" or "Update"
    QPushButton* btnCancel;
    QPushButton* btnAdjustments;  // "Adjustments...", in "New" only
    QLabel* lblAdjustments;       // the adjustments in words

    void FormShow();
    void btnAdjustmentsClick();
    // The new test's adjustments chosen so far.
    const Adjustments& adjustments() const { return m_adjustments; }
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCancelClick();
    void DBEdit17Exit();
    // The first change typed in "Edit" makes the update button usable.
    void TestFileAfterEdit();

    // Every way of closing ends here: a row still pending is dropped, so that a
    // half-entered test or change never lingers.
    void FormClose();

    // The cursor the boxes show: the form's own in "New", else TestFile.
    db::Table* rowTable() const;

private:
    void RegisterNewTest();
    // Runs one step of the data layer; a refusal (a date that is not a date,
    // for instance) is shown, the box it concerns takes the focus, and false
    // comes back. Nothing typed is lost.
    bool dataStepDone(const std::function<void()>& step);
    ui::DBEdit* boxOfField(const QString& fieldName) const;

    void showAdjustments(const Adjustments& a, bool stored);

    StartTest m_startTest;
    AdjustmentsForm::TryDemo m_tryDemo;
    Adjustments m_adjustments;
    db::Table* m_newTest = nullptr;  // "New" only: the new test's row, never posted
    ui::DataSource* m_source;
};

// Creates the form if none exists and shows it modally; the caller has set
// FormMode (and for "Edit" and "Delete" put TestFile on the row). In "New",
// "Start Test" goes on through startTest.
void OpenTestDetails(QWidget* parent, TestDetailsForm::StartTest startTest = {}, AdjustmentsForm::TryDemo tryDemo = {});
