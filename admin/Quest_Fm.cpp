/*
 * Builds a question dialog whose edit boxes are bound to the shared questions data source, and
 * takes the questions table through one insert, edit or delete, chosen by FormMode. On the first
 * show, FormShow appends a row for "New", sets which buttons are visible and loads the row's
 * picture. Update checks the four answers, copies QUESTION into QUESTION_I and posts the row.
 * Delete removes the current row, and Cancel or any close through done cancels an edit left open.
 * The global QuestionForm pointer holds the one instance that OpenQuestionForm creates and runs
 * modally, and the destructor clears that pointer when it still names this form.
 */
#include "admin/Quest_Fm.h"

#include "admin/FormSupport.h"
#include "admin/Get_Quest.h"
#include "data/Categories.h"
#include "data/SharedValues.h"
#include "data/dm_Driv.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

// A guarded pointer that goes null by itself when the form is destroyed, so the test in
// OpenQuestionForm never sees a dangling form.
QPointer<TQuestionForm> QuestionForm;

namespace {

const QString PictureFilter = QStringLiteral("Images (*.jpg);;All Files (*.*)");

// The height fits the given number of text lines plus 12 pixels. For example, a line spacing of 16
// with 5 lines gives 92 pixels.
DBMemo* makeMemo(const QString& field, const QString& name, int lines, QWidget* parent)
{
    auto* memo = new DBMemo(dmDriver->dsQuestions, field, parent);
    memo->setObjectName(name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 12);
    memo->setMinimumWidth(380);
    return memo;
}

QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    return b;
}

}  // namespace

TQuestionForm::TQuestionForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("QuestionForm");
    setWindowTitle("Question Form");
    setAttribute(Qt::WA_DeleteOnClose);

    MemQuestion = makeMemo("QUESTION", "MemQuestion", 5, this);
    teFileName = new DBEdit(dmDriver->dsQuestions, "FILE_NAME", this);
    teFileName->setObjectName("teFileName");
    Button1 = makeButton("Browse", "Button1", this);
    MemGoodAns = makeMemo("GOOD_ANS", "MemGoodAns", 2, this);
    MemBadAns1 = makeMemo("BAD_ANS_1", "MemBadAns1", 2, this);
    MemBadAns2 = makeMemo("BAD_ANS_2", "MemBadAns2", 2, this);
    MemBadAns3 = makeMemo("BAD_ANS_3", "MemBadAns3", 2, this);

    // Captions and letters are built in the same order from Categories::all(), one pair per
    // category, so each radio button stands for the letter at its own index in Q_CATEGORY.
    QStringList captions, letters;
    for (const auto& c : Categories::all()) {
        captions << c.bankCaption;
        letters << QString(c.letter);
    }
    rgCategory = new DBRadioGroup(dmDriver->dsQuestions, "Q_CATEGORY", " Question Category ", captions, letters, 2, this);
    rgCategory->setObjectName("rgCategory");
    rgCategory->setAccessibleName("Question Category");

    imgPicture = new QLabel(this);
    imgPicture->setObjectName("imgPicture");
    imgPicture->setAccessibleName("Picture");
    imgPicture->setFixedSize(313, 273);
    imgPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgPicture->setScaledContents(false);

    btnDelete = makeButton("Delete", "btnDelete", this);
    btnUpdate = makeButton("Update", "btnUpdate", this);
    btnCancel = makeButton("Cancel", "btnCancel", this);

    // The accessible names are the full words because the short captions "(2)" and "(3)" mean
    // nothing when read alone. Each label is made the buddy of its box.
    const struct { const char* caption; QWidget* box; const char* accessible; } rows[] = {
        {"Question", MemQuestion, "Question"},
        {"File Name", teFileName, "File Name"},
        {"Correct Answer", MemGoodAns, "Correct Answer"},
        {"Wrong Answer (1)", MemBadAns1, "Wrong Answer (1)"},
        {"(2)", MemBadAns2, "Wrong Answer (2)"},
        {"(3)", MemBadAns3, "Wrong Answer (3)"},
    };
    auto* fields = new QGridLayout;
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(r.caption, this);
        label->setBuddy(r.box);
        r.box->setAccessibleName(r.accessible);
        fields->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        // The file name row also holds the Browse button, and the edit box takes the spare width
        // with stretch 1.
        if (r.box == teFileName) {
            auto* line = new QHBoxLayout;
            line->addWidget(teFileName, 1);
            line->addWidget(Button1);
            fields->addLayout(line, row, 1);
        } else {
            fields->addWidget(r.box, row, 1);
        }
        ++row;
    }
    // Stretch on the row after the last field keeps the fields packed at the top when the dialog
    // grows.
    fields->setRowStretch(row, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(imgPicture);
    right->addWidget(rgCategory);
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnDelete, btnUpdate, btnCancel}) buttons->addWidget(b);

    auto* grid = new QGridLayout(this);
    grid->addLayout(fields, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    // Tab moves down the fields, then through each category radio button in turn, then across the
    // buttons.
    QList<QWidget*> order{MemQuestion, teFileName, Button1, MemGoodAns, MemBadAns1, MemBadAns2, MemBadAns3};
    for (int i = 0; i < rgCategory->count(); ++i) order << rgCategory->button(i);
    setTabChain(order << btnDelete << btnUpdate << btnCancel);

    connect(btnUpdate, &QPushButton::clicked, this, &TQuestionForm::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TQuestionForm::btnDeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &TQuestionForm::btnCancelClick);
    connect(Button1, &QPushButton::clicked, this, &TQuestionForm::Button1Click);
    // Any edit begun on the questions table, whether from a bound box or from Browse, enables
    // Update.
    connect(dmDriver->QuestionFile, &db::Table::afterEdit, this, &TQuestionForm::QuestionFileAfterEdit);
}

void TQuestionForm::QuestionFileAfterEdit() { btnUpdate->setEnabled(true); }

TQuestionForm::~TQuestionForm() { FormDestroy(); }

void TQuestionForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs once per dialog, on the first show that is not spontaneous. A show sent by the
    // window system therefore never appends a second row.
    if (event->spontaneous() || m_shown) return;
    m_shown = true;
    FormShow();
}

void TQuestionForm::keyPressEvent(QKeyEvent* event)
{
    // Enter that reaches the dialog is swallowed, so it neither presses a default button nor
    // closes the form.
    if (isEnterKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQuestionForm::FormShow()
{
    db::Table* questions = dmDriver->QuestionFile;
    const bool deleting = FormMode == "Delete";
    if (FormMode == "New") {
        questions->append();
        // When no browser form is open, the new row's category is left as append gave it.
        if (GetQuestionForm) questions->fieldByName("Q_CATEGORY")->setAsString(GetQuestionForm->chosenCategory());
    }
    btnDelete->setVisible(deleting);
    btnUpdate->setVisible(!deleting);
    btnUpdate->setEnabled(FormMode == "New");  // "Edit": enabled when a change begins
    btnCancel->setVisible(true);
    if (deleting) btnCancel->setFocus();
    else MemQuestion->setFocus();

    // A picture is loaded only when the stored name is an existing file. An empty name or a
    // missing file clears the box.
    const QString file = questions->fieldByName("FILE_NAME")->asString();
    if (!file.isEmpty() && QFileInfo(file).isFile()) LoadPicture(file);
    else imgPicture->clear();
}

void TQuestionForm::LoadPicture(const QString& path)
{
    const QImage picture(path);
    if (picture.isNull()) imgPicture->clear();
    else imgPicture->setPixmap(QPixmap::fromImage(picture));
}

void TQuestionForm::btnUpdateClick()
{
    // Saving is refused unless all four answer boxes hold text. The question text itself is not
    // checked.
    for (const DBMemo* answer : {MemGoodAns, MemBadAns1, MemBadAns2, MemBadAns3}) {
        if (answer->toPlainText().isEmpty()) {
            Messages::error("You must enter all 4 answers...");
            return;
        }
    }
    db::Table* questions = dmDriver->QuestionFile;
    questions->edit();  // no effect on a row already being inserted or edited
    dmDriver->dsQuestions->updateRecord();
    // QUESTION_I is set equal to QUESTION on every save.
    questions->fieldByName("QUESTION_I")->setAsString(questions->fieldByName("QUESTION")->asString());
    questions->post();
    close();
}

void TQuestionForm::btnDeleteClick()
{
    // The row is deleted at once, with no further question.
    dmDriver->QuestionFile->deleteRecord();
    close();
}

void TQuestionForm::btnCancelClick()
{
    // Any unsaved insert or edit is discarded before the form closes.
    if (dmDriver->QuestionFile->isEditing()) dmDriver->QuestionFile->cancel();
    close();
}

void TQuestionForm::Button1Click()
{
    // An empty result means the file dialog was dismissed, and nothing changes.
    const QString chosen = FileDialog::getOpenFileName(this, "Open", PictureFilter);
    if (chosen.isEmpty()) return;
    db::Table* questions = dmDriver->QuestionFile;
    // The row goes into edit first, which enables Update through afterEdit, before the file name
    // is written.
    questions->edit();
    // The name is stored as an absolute path with the platform's separators. For example,
    // C:/pics/q12.jpg from the dialog is stored as C:\pics\q12.jpg on Windows.
    const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    questions->fieldByName("FILE_NAME")->setAsString(path);
    LoadPicture(path);
}

void TQuestionForm::done(int result)
{
    // FormClose runs before the base class ends the dialog, so an edit left open by Esc or the
    // frame's close button is cancelled too.
    FormClose();
    QDialog::done(result);
}

void TQuestionForm::FormClose()
{
    if (dmDriver->QuestionFile->isEditing()) dmDriver->QuestionFile->cancel();
}

void TQuestionForm::FormDestroy()
{
    // The global is cleared only when it still names this form.
    if (QuestionForm == this) QuestionForm = nullptr;
}

void OpenQuestionForm(QWidget* parent)
{
    // The single instance is created on first need and reused while it lives.
    if (!QuestionForm) QuestionForm = new TQuestionForm(parent);
    QuestionForm->exec();
    // Freed as soon as it has closed: QuestionFileAfterEdit must find no form
    // once the question form is gone.
    delete QuestionForm;
}
