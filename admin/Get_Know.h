/*
 * Declares the administration's main window. It holds the list of test records with a surname
 * search and a choice of order, and its buttons and menu actions lead to the other administration
 * forms. Each handler is a public member named after its control.
 */
#pragma once
// The administration's main form: the list of test records, searching and
// ordering it, and the way to every other administration form.
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class DBGrid;
class RadioGroup;

class TGetKnowledge : public QMainWindow {
    Q_OBJECT
public:
    explicit TGetKnowledge(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* teSurname;
    RadioGroup* RadioGroup1;
    DBGrid* DBGrid1;
    QPushButton* btnNew;
    QPushButton* btnAmend;
    QPushButton* btnDelete;
    QPushButton* Button3;  // "Questions"
    QPushButton* Button1;  // "Certificate"
    QPushButton* btnCancel;
    QAction* Questions1;
    QAction* Exit1;
    QAction* Knowledge1;
    QAction* ChangeAccessPassword1;
    QAction* Change4thTestPassword1;
    QAction* ChangeSuitabilityTestOverridePassword1;
    QAction* Help1;

    void FormShow();
    void FormClose();
    void RadioGroup1Click();
    void teSurnameChange();
    void btnNewClick();
    void btnAmendClick();
    void btnDeleteClick();
    void Questions1Click();
    void Button1Click();
    void btnCancelClick();
    void Exit1Click();
    void Knowledge1Click();
    void ChangeAccessPassword1Click();
    void Change4thTestPassword1Click();
    void ChangeSuitabilityTestOverridePassword1Click();
    void Help1Click();

    static QString AboutText();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool hasSelectedTest(const QString& refusal) const;
    void openTestDetails(const QString& mode);
};

// A guarded pointer that becomes null when the window is destroyed, so a caller can test it before
// use.
extern QPointer<TGetKnowledge> GetKnowledge;
