#pragma once
// The question form: adds, amends or deletes one question of the bank, as
// FormMode says ("New", "Edit" or "Delete").
#include "platform/ui/FormKit.h"

#include <QDialog>

namespace ui {
class DBEdit;
class DBMemo;
class DBRadioGroup;
}  // namespace ui
class QLabel;
class QLineEdit;
class QPushButton;

class QuestionForm : public QDialog, public ui::SingleInstance<QuestionForm> {
    Q_OBJECT
public:
    // A new question starts in the category chosen in the browser.
    explicit QuestionForm(QWidget* parent = nullptr, QChar newQuestionCategory = 'A');

    ui::DBMemo* MemQuestion;
    ui::DBEdit* teFileName;
    QPushButton* Button1;  // "Browse"
    QLineEdit* tePictureDescription;
    ui::DBMemo* MemGoodAns;
    ui::DBMemo* MemBadAns1;
    ui::DBMemo* MemBadAns2;
    ui::DBMemo* MemBadAns3;
    ui::DBRadioGroup* rgCategory;
    // How the question has done in the last year's tests, read when the form opens.
    QLabel* lblLastYear;
    QLabel* imgPicture;  // 313 by 273, the picture at its own size from the top left
    QPushButton* btnDelete;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    void FormShow();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCancelClick();
    void Button1Click();
    void FormClose();
    // A change to the question has begun: it can now be saved.
    void QuestionFileAfterEdit();

private:
    // A file that cannot be read as a picture leaves the box empty.
    void LoadPicture(const QString& path);
    QChar m_newQuestionCategory;
};

// Creates the single question form if needed and shows it modally.
void OpenQuestionForm(QWidget* parent, QChar newQuestionCategory);
