#pragma once
// The question form: adds, amends or deletes one question of the bank, as
// FormMode says ("New", "Edit" or "Delete").
#include <QDialog>
#include <QPointer>

class DBEdit;
class DBMemo;
class DBRadioGroup;
class QLabel;
class QPushButton;

class TQuestionForm : public QDialog {
    Q_OBJECT
public:
    explicit TQuestionForm(QWidget* parent = nullptr);
    ~TQuestionForm() override;

    DBMemo* MemQuestion;
    DBEdit* teFileName;
    QPushButton* Button1;  // "Browse"
    DBMemo* MemGoodAns;
    DBMemo* MemBadAns1;
    DBMemo* MemBadAns2;
    DBMemo* MemBadAns3;
    DBRadioGroup* rgCategory;
    QLabel* imgPicture;    // 313 by 273, the picture at its own size from the top left
    QPushButton* btnDelete;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    void FormShow();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCancelClick();
    void Button1Click();
    void FormClose();
    void FormDestroy();
    // A change to the question has begun: it can now be saved.
    void QuestionFileAfterEdit();

    // Every way of closing a dialog (buttons, Esc, the frame) ends here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A file that cannot be read as a picture leaves the box empty.
    void LoadPicture(const QString& path);
    bool m_shown = false;
};

extern QPointer<TQuestionForm> QuestionForm;

// Creates the single question form if needed and shows it modally.
void OpenQuestionForm(QWidget* parent);
