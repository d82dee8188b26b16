#pragma once
// The category browser of the question bank: one category's questions at a
// time, and the ways to add, amend or delete one of them.
#include <QDialog>
#include <QPointer>

class DBGrid;
class QPushButton;
class RadioGroup;

class TGetQuestionForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetQuestionForm(QWidget* parent = nullptr);
    ~TGetQuestionForm() override;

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
    void FormDestroy();

    // Every way of closing a dialog (buttons, Esc, the frame) ends here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Amend and Delete need a selected question.
    bool haveQuestion(const QString& refusal);
    bool m_shown = false;
};

extern QPointer<TGetQuestionForm> GetQuestionForm;

// Opens the browser modally; the test records form calls this.
void OpenQuestionBank(QWidget* parent);
