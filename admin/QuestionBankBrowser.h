#pragma once
// The category browser of the question bank: one category's questions at a
// time, and the ways to add, amend or delete one of them.
#include "platform/ui/FormKit.h"

#include <QDialog>

namespace ui {
class DBGrid;
}  // namespace ui
class QPushButton;
namespace ui {
class RadioGroup;
}  // namespace ui

class QuestionBankBrowser : public QDialog, public ui::SingleInstance<QuestionBankBrowser> {
    Q_OBJECT
public:
    explicit QuestionBankBrowser(QWidget* parent = nullptr);

    ui::RadioGroup* RadioGroup1;
    ui::DBGrid* DBGrid1;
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
