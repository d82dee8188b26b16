#pragma once
// The test details form: registers a new test ("New"), amends ("Edit") or
// deletes ("Delete") a test record, as FormMode says when it opens.
#include "platform/ui/FormKit.h"

#include <QDialog>
#include <functional>

class DBEdit;
class DBRadioGroup;
class QLabel;
class QPushButton;

class TestDetailsForm : public QDialog, public SingleInstance<TestDetailsForm> {
    Q_OBJECT
public:
    explicit TestDetailsForm(QWidget* parent = nullptr);

    DBEdit* DBEdit1;              // SURNAME
    DBEdit* DBEdit2;              // FORENAME
    DBEdit* DBEdit17;             // DOB
    DBEdit* DBEdit4;              // NI_NO
    DBEdit* DBEdit3;              // DVLA_NO
    DBEdit* DBEdit5;              // TEST_DATE
    DBRadioGroup* DBRadioGroup1;  // " Test Type "
    DBRadioGroup* DBRadioGroup2;  // " Start of New Course "
    QLabel* DobHint;
    QPushButton* btnDelete;
    QPushButton* btnUpdate;  // "Start Test" or "Update"
    QPushButton* btnCancel;

    void FormShow();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCancelClick();
    void DBEdit17Exit();
    // The first change typed in "Edit" makes the update button usable.
    void TestFileAfterEdit();

    // Every way of closing ends here: a row still pending is dropped, so that a
    // half-entered test never lingers in TestFile.
    void FormClose();

private:
    void RegisterNewTest();
    // Runs one step of the data layer; a refusal (a date that is not a date,
    // for instance) is shown, the box it concerns takes the focus, and false
    // comes back. Nothing typed is lost.
    bool dataStepDone(const std::function<void()>& step);
    DBEdit* boxOfField(const QString& fieldName) const;
};

// Creates the form if none exists and shows it modally; the caller has opened
// TestFile and set FormMode.
void OpenTestDetails(QWidget* parent);
// "&New Test" on the start form: opens TestFile and registers a new test.
void OpenNewTest(QWidget* parent);
