#pragma once
// The administration's main form: the list of test records, searching and
// ordering it, and the way to every other administration form.
#include "platform/ui/FormKit.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class DBGrid;
class RadioGroup;
}  // namespace ui

class TestRecordsForm : public QMainWindow, public ui::SingleInstance<TestRecordsForm> {
    Q_OBJECT
public:
    explicit TestRecordsForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* teSurname;
    ui::RadioGroup* RadioGroup1;
    ui::DBGrid* DBGrid1;
    QPushButton* btnNew;
    QPushButton* btnAmend;
    QPushButton* btnDelete;
    QPushButton* Button3;  // "Questions"
    QPushButton* Button4;  // "Scores"
    QPushButton* Button2;  // "Answers"
    QPushButton* Button1;  // "Certificate"
    QPushButton* btnCancel;
    QAction* Questions1;
    QAction* IssuedDocuments1;  // the current test's documents in the archive
    QAction* Exit1;
    QAction* ByDate1;
    QAction* Question1;
    QAction* QuestionStatistics1;
    QAction* Knowledge1;
    QAction* ChangeAccessPassword1;
    QAction* Change4thTestPassword1;
    QAction* ChangeSuitabilityTestOverridePassword1;
    QAction* RemoveOldRecords1;  // tests older than the retention period
    QAction* ApplicantsData1;    // one applicant's data: a copy, or removal
    QAction* DataHeld1;          // what is held, in counts
    QAction* Help1;

    void FormShow();
    void FormClose();
    void RadioGroup1Click();
    void teSurnameChange();
    void btnNewClick();
    void btnAmendClick();
    void btnDeleteClick();
    void Questions1Click();
    void Button4Click();
    void Button2Click();
    void IssuedDocuments1Click();
    void Button1Click();
    // PRINT_TO as the last re-print read it, before its question.
    QString PrintTarget;
    void btnCancelClick();
    void Exit1Click();
    void ByDate1Click();
    void Question1Click();
    void QuestionStatistics1Click();
    void Knowledge1Click();
    void ChangeAccessPassword1Click();
    void Change4thTestPassword1Click();
    void ChangeSuitabilityTestOverridePassword1Click();
    void RemoveOldRecords1Click();
    void ApplicantsData1Click();
    void DataHeld1Click();
    void Help1Click();

    static QString AboutText();

private:
    bool hasSelectedTest(const QString& refusal) const;
    void openTestDetails(const QString& mode);
};

// Shows the test records form modeless, or brings it to the front when it
// is open already.
void OpenTestRecords(QWidget* parent);
