/*
 * Builds the question form: edit boxes bound to the questions data source, an unbound picture
 * description line, a picture preview and a line of last-year figures. It takes QuestionFile
 * through one insert, edit or delete, chosen by the shared FormMode. On show, "New" appends a row
 * in the category passed in, and every other mode counts how the question did over the last year.
 * The picture description is kept apart from the bank, read and written through
 * PictureDescriptions by the picture's file name. It is saved before the row is posted, so a
 * failed write leaves the row unposted and the form open. FormClose, hooked to closing, cancels
 * any unfinished edit.
 */
#include "admin/QuestionForm.h"

#include "data/Categories.h"
#include "data/DataModule.h"
#include "data/Fields.h"
#include "data/PictureDescriptions.h"
#include "data/PosedTexts.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/DatabaseError.h"
#include "platform/report/Progress.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Messages.h"
#include "reports/QuestionStatistics.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

const QString PictureFilter = QStringLiteral("Images (*.jpg);;All Files (*.*)");

ui::DBMemo* makeMemo(const QString& field, const QString& name, int lines, QWidget* parent)
{
    auto* memo = new ui::DBMemo(dmDriver->dsQuestions, field, parent);
    memo->setObjectName(name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 12);
    memo->setMinimumWidth(380);
    return memo;
}

// The facility and discrimination of the current bank row over the last
// year, in words. A count that cannot be made says so in their place: the
// form opens all the same.
QString lastYearFigures(const db::Table& questions)
{
    // The statistics are counted for the text that PosedTexts builds from the question and its
    // picture file name.
    const QString posed = PosedTexts::question(questions.fieldByName(field::questions::QUESTION)->asString(),
                                               questions.fieldByName(field::questions::FILE_NAME)->asString());
    try {
        report::Progress progress("Question Form");
        const StatisticsRun run =
            CountQuestionStatistics(dmDriver->CalveringDatabase, StatisticsRequest::lastYear(Clock::today(), posed),
                                    &progress);
        // Only the first counted question is shown. QList::value(0) gives a default entry when the
        // run returned none.
        return StatisticsText::lastYear(run.questions.value(0));
    } catch (const report::PrintCancelled&) {
        return QStringLiteral("Last year: not counted");
    } catch (const db::DatabaseError& e) {
        return "Last year: could not be counted. " + QString::fromStdString(e.what());
    }
}

}  // namespace

// The category is stored and used only when FormMode is "New".
QuestionForm::QuestionForm(QWidget* parent, QChar newQuestionCategory)
    : QDialog(parent), SingleInstance(this), m_newQuestionCategory(newQuestionCategory)
{
    setObjectName("TQuestionForm");
    setWindowTitle("Question Form");
    setAttribute(Qt::WA_DeleteOnClose);

    MemQuestion = makeMemo(field::questions::QUESTION, "MemQuestion", 5, this);
    teFileName = new ui::DBEdit(dmDriver->dsQuestions, field::questions::FILE_NAME, this);
    teFileName->setObjectName("teFileName");
    Button1 = ui::FormKit::makeButton("Browse", "Button1", this);
    // Kept beside the picture, not in the bank: read out to applicants who cannot see it.
    tePictureDescription = new QLineEdit(this);
    tePictureDescription->setObjectName("tePictureDescription");
    tePictureDescription->setToolTip("What the picture shows, in words that do not give the answer away");
    MemGoodAns = makeMemo(field::questions::GOOD_ANS, "MemGoodAns", 2, this);
    MemBadAns1 = makeMemo(field::questions::BAD_ANS_1, "MemBadAns1", 2, this);
    MemBadAns2 = makeMemo(field::questions::BAD_ANS_2, "MemBadAns2", 2, this);
    MemBadAns3 = makeMemo(field::questions::BAD_ANS_3, "MemBadAns3", 2, this);

    QStringList captions, letters;
    for (const auto& c : Categories::all()) {
        captions << c.bankCaption;
        letters << QString(c.letter);
    }
    rgCategory = new ui::DBRadioGroup(dmDriver->dsQuestions, field::questions::Q_CATEGORY, " Question Category ",
                                      captions, letters, 2, this);
    rgCategory->setObjectName("rgCategory");
    rgCategory->setAccessibleName("Question Category");

    lblLastYear = new QLabel(this);
    lblLastYear->setObjectName("lblLastYear");
    lblLastYear->setWordWrap(true);
    lblLastYear->setAccessibleName("Last year");

    imgPicture = new QLabel(this);
    imgPicture->setObjectName("imgPicture");
    imgPicture->setAccessibleName("Picture");
    imgPicture->setFixedSize(313, 273);
    imgPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgPicture->setScaledContents(false);

    btnDelete = ui::FormKit::makeButton("Delete", "btnDelete", this);
    btnUpdate = ui::FormKit::makeButton("Update", "btnUpdate", this);
    btnCancel = ui::FormKit::makeButton("Cancel", "btnCancel", this);
    ui::FormKit::enterPressesFocusedButtonOnly(this);

    const struct {
        const char* caption;
        QWidget* box;
        const char* accessible;
    } rows[] = {
        {"Question", MemQuestion, "Question"},
        {"File Name", teFileName, "File Name"},
        {"Picture Description", tePictureDescription, "Picture Description"},
        {"Correct Answer", MemGoodAns, "Correct Answer"},
        {"Wrong Answer (1)", MemBadAns1, "Wrong Answer (1)"},
        {"(2)", MemBadAns2, "Wrong Answer (2)"},
        {"(3)", MemBadAns3, "Wrong Answer (3)"},
    };
    auto* fields = new QGridLayout;
    int row = 0;
    for (const auto& r : rows) {
        r.box->setAccessibleName(r.accessible);
        QLabel* label = ui::FormKit::buddyLabel(r.caption, r.box, this);
        fields->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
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
    // The last-year line sits under the answer boxes in the field column, and the stretch goes to
    // the row after it.
    fields->addWidget(lblLastYear, row++, 1);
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

    ui::FormKit::setTabChain({MemQuestion, teFileName, Button1, tePictureDescription, MemGoodAns, MemBadAns1,
                              MemBadAns2, MemBadAns3, rgCategory, btnDelete, btnUpdate, btnCancel});

    connect(btnUpdate, &QPushButton::clicked, this, &QuestionForm::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &QuestionForm::btnDeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &QuestionForm::btnCancelClick);
    connect(Button1, &QPushButton::clicked, this, &QuestionForm::Button1Click);
    // The description box is not bound to the table, so typing in it raises no afterEdit, and
    // Update is enabled here instead. This uses textEdited, so the setText calls in FormShow and
    // Browse leave Update as it was.
    connect(tePictureDescription, &QLineEdit::textEdited, this, [this] { btnUpdate->setEnabled(true); });
    connect(dmDriver->QuestionFile, &db::Table::afterEdit, this, &QuestionForm::QuestionFileAfterEdit);
    ui::FormKit::onShow(this, [this] { FormShow(); });
    ui::FormKit::onClose(this, [this] { FormClose(); });
}

void QuestionForm::QuestionFileAfterEdit() { btnUpdate->setEnabled(true); }

void QuestionForm::FormShow()
{
    db::Table* questions = dmDriver->QuestionFile;
    const bool deleting = FormMode == "Delete";
    if (FormMode == "New") {
        questions->append();
        // The new row starts in the category chosen in the browser.
        questions->fieldByName(field::questions::Q_CATEGORY)->setAsString(m_newQuestionCategory);
    }
    btnDelete->setVisible(deleting);
    btnUpdate->setVisible(!deleting);
    btnUpdate->setEnabled(FormMode == "New");  // "Edit": enabled when a change begins
    btnCancel->setVisible(true);
    if (deleting)
        btnCancel->setFocus();
    else
        MemQuestion->setFocus();

    // Figures are hidden and not counted for "New". For "Edit" and "Delete" they are counted on
    // each show, under a progress dialog.
    lblLastYear->setVisible(FormMode != "New");
    if (FormMode != "New") lblLastYear->setText(lastYearFigures(*questions));

    const QString file = questions->fieldByName(field::questions::FILE_NAME)->asString();
    // The description is read for whatever file name the row holds, even an empty one. In Delete
    // mode it is shown but cannot be changed.
    tePictureDescription->setText(PictureDescriptions::read(file));
    tePictureDescription->setEnabled(!deleting);
    if (!file.isEmpty() && QFileInfo(file).isFile())
        LoadPicture(file);
    else
        imgPicture->clear();
}

void QuestionForm::LoadPicture(const QString& path)
{
    // QImageReader is used instead of QImage so that a failed read can report why through
    // errorString.
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (!picture.isNull()) {
        imgPicture->setPixmap(QPixmap::fromImage(picture));
        return;
    }
    imgPicture->clear();
    // Staff see why a file of this name shows nothing (the test form tells
    // the applicant no file name); a missing file leaves the box empty.
    if (QFileInfo(path).isFile()) imgPicture->setText("This picture cannot be shown: " + reader.errorString());
}

void QuestionForm::btnUpdateClick()
{
    // Saving is refused unless all four answer boxes hold text. The question text is not checked.
    for (const ui::DBMemo* answer : {MemGoodAns, MemBadAns1, MemBadAns2, MemBadAns3}) {
        if (answer->toPlainText().isEmpty()) {
            ui::Messages::error("You must enter all 4 answers...");
            return;
        }
    }
    db::Table* questions = dmDriver->QuestionFile;
    questions->edit();  // no effect on a row already being inserted or edited
    dmDriver->dsQuestions->updateRecord();
    // The picture's description first: if it cannot be kept, nothing is posted and the form stays.
    const QString picture = questions->fieldByName(field::questions::FILE_NAME)->asString();
    // The description is written only when the row names a picture and the tidied text differs
    // from what is stored. For example, "  a red  barn " against a stored "a red barn" writes
    // nothing, because simplified trims the ends and collapses the inner spaces.
    if (!picture.isEmpty() && tePictureDescription->text().simplified() != PictureDescriptions::read(picture)) {
        try {
            PictureDescriptions::write(picture, tePictureDescription->text());
        } catch (const std::runtime_error& e) {
            ui::Messages::error(QString::fromStdString(e.what()));
            // Returning here leaves the row in edit with the boxes' changes applied. Cancel or
            // closing the form still discards them.
            return;
        }
    }
    // QUESTION_I is set equal to QUESTION on every save.
    questions->fieldByName(field::questions::QUESTION_I)
        ->setAsString(questions->fieldByName(field::questions::QUESTION)->asString());
    questions->post();
    close();
}

void QuestionForm::btnDeleteClick()
{
    // The row is deleted at once. Its picture description is not touched.
    dmDriver->QuestionFile->deleteRecord();
    close();
}

void QuestionForm::btnCancelClick()
{
    if (dmDriver->QuestionFile->isEditing()) dmDriver->QuestionFile->cancel();
    close();
}

void QuestionForm::Button1Click()
{
    const QString chosen = ui::FileDialog::getOpenFileName(this, "Open", PictureFilter);
    if (chosen.isEmpty()) return;
    db::Table* questions = dmDriver->QuestionFile;
    // The row goes into edit first, which enables Update through afterEdit, before the file name
    // changes.
    questions->edit();
    const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    questions->fieldByName(field::questions::FILE_NAME)->setAsString(path);
    LoadPicture(path);
    // The description is reloaded for the chosen file, so a description already kept for that
    // picture appears.
    tePictureDescription->setText(PictureDescriptions::read(path));
}

void QuestionForm::FormClose()
{
    // Any insert or edit left open is discarded, whatever route closed the form.
    if (dmDriver->QuestionFile->isEditing()) dmDriver->QuestionFile->cancel();
}

void OpenQuestionForm(QWidget* parent, QChar newQuestionCategory)
{
    ui::FormKit::execSingle<QuestionForm>(parent, newQuestionCategory);
}
