#pragma once
// The category browser of the question bank: one category's questions at a
// time, and the ways to add, amend or delete one of them.
#include "platform/ui/FormKit.h"

#include <QDialog>

class DBGrid;
class QPushButton;
class RadioGroup;

class QuestionBankBrowser : public QDialog, public SingleInstance<QuestionBankBrowser> {
    Q_OBJECT
public:
    explicit QuestionBankBrowser(QWidget* parent = nullptr);

    RadioGroup* RadioGroup1;
    DBGrid* DBGrid1;
    QPushButton* btnNew;
    QPushButton* btnAmend;
    QPushButton* btnDelete;
    QPushButton* btnCancel;

    // The letter of the category chosen in RadioGroup1.
    QChar chosenCategory() const;

    void FormShow();
    void RadioGroup1Click();
    void btnNewClick();
    void btnAmendClick();
    void btnDeleteClick();
    void btnCancelClick();
    void FormClose();

private:
    // Amend and Delete need a selected question.
    bool haveQuestion(const QString& refusal);
};

// Opens the browser modally; the test records form calls this.
void OpenQuestionBank(QWidget* parent);
