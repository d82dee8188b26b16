/*
 * Shows the questions table in a grid, filtered to one category at a time, and opens the question
 * form to add, amend or delete a row. Opening the browser sets a filter for category A and opens
 * the table, and picking another radio button only changes the filter text. Closing the browser
 * closes the table and removes the filter. Each action sets the shared FormMode before calling
 * OpenQuestionForm and passes the chosen category letter. Amend and Delete first require a current
 * row.
 */
#include "admin/QuestionBankBrowser.h"

#include "admin/QuestionForm.h"
#include "data/Categories.h"
#include "data/DataModule.h"
#include "data/SharedValues.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Builds the filter text for one category. For example, letter B gives Q_Category = 'B'.
QString filterFor(QChar letter) { return QString("Q_Category = '%1'").arg(letter); }

QStringList bankCaptions()
{
    QStringList captions;
    for (const auto& c : Categories::all()) captions << c.bankCaption;
    return captions;
}

}  // namespace

QuestionBankBrowser::QuestionBankBrowser(QWidget* parent) : QDialog(parent), SingleInstance(this)
{
    setObjectName("TGetQuestionForm");
    setWindowTitle("Locate Question Form");
    setAttribute(Qt::WA_DeleteOnClose);

    RadioGroup1 = new ui::RadioGroup(" Show Which Category of Question ? ", bankCaptions(), 4, this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setAccessibleName("Show Which Category of Question ?");
    RadioGroup1->setItemIndex(0);

    DBGrid1 = new ui::DBGrid(dmDriver->dsQuestions, this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setAccessibleName("Questions");
    DBGrid1->setMinimumSize(560, 300);

    btnNew = ui::FormKit::makeButton("&New", "btnNew", this);
    btnAmend = ui::FormKit::makeButton("&Amend", "btnAmend", this);
    btnDelete = ui::FormKit::makeButton("&Delete", "btnDelete", this);
    btnCancel = ui::FormKit::makeButton("&Cancel", "btnCancel", this);
    ui::FormKit::enterPressesFocusedButtonOnly(this);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnNew, btnAmend, btnDelete, btnCancel}) buttons->addWidget(b);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(RadioGroup1, 0, 0, 1, 2);
    grid->addWidget(DBGrid1, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->setRowStretch(1, 1);

    ui::FormKit::setTabChain({RadioGroup1, DBGrid1, btnNew, btnAmend, btnDelete, btnCancel});

    connect(RadioGroup1, &ui::RadioGroup::itemClicked, this, &QuestionBankBrowser::RadioGroup1Click);
    connect(btnNew, &QPushButton::clicked, this, &QuestionBankBrowser::btnNewClick);
    connect(btnAmend, &QPushButton::clicked, this, &QuestionBankBrowser::btnAmendClick);
    connect(btnDelete, &QPushButton::clicked, this, &QuestionBankBrowser::btnDeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &QuestionBankBrowser::btnCancelClick);
    // Enter on a row amends it.
    connect(DBGrid1, &QAbstractItemView::activated, this, &QuestionBankBrowser::btnAmendClick);
    ui::FormKit::onShow(this, [this] { FormShow(); });
    ui::FormKit::onClose(this, [this] { FormClose(); });
}

// With no selection (index -1), this falls back to item 0. The index becomes a letter through
// Categories::CanonicalOrder, so the radio captions taken from Categories::all() must list
// categories in that same order.
QChar QuestionBankBrowser::chosenCategory() const
{
    const int item = RadioGroup1->itemIndex();
    return Categories::CanonicalOrder.at(item >= 0 ? item : 0);
}

void QuestionBankBrowser::FormShow()
{
    db::Table* questions = dmDriver->QuestionFile;
    // The filter is set and switched on before the table opens, so the first rows read are already
    // limited to category A.
    questions->setFilterText(filterFor('A'));
    questions->setFiltered(true);
    questions->open();
}

// Only the filter text changes. The table stays open and filtered from FormShow.
void QuestionBankBrowser::RadioGroup1Click() { dmDriver->QuestionFile->setFilterText(filterFor(chosenCategory())); }

void QuestionBankBrowser::btnNewClick()
{
    // FormMode is the shared value that the question form reads when it is shown.
    FormMode = "New";
    OpenQuestionForm(this, chosenCategory());
}

bool QuestionBankBrowser::haveQuestion(const QString& refusal)
{
    // Returns true when the table has a current row. Otherwise it shows the refusal, which names
    // the action, and returns false.
    if (dmDriver->QuestionFile->hasCurrentRow()) return true;
    ui::Messages::error(refusal);
    return false;
}

void QuestionBankBrowser::btnAmendClick()
{
    if (!haveQuestion("There is no question in this category to amend.")) return;
    FormMode = "Edit";
    OpenQuestionForm(this, chosenCategory());
}

void QuestionBankBrowser::btnDeleteClick()
{
    if (!haveQuestion("There is no question in this category to delete.")) return;
    FormMode = "Delete";
    OpenQuestionForm(this, chosenCategory());
}

void QuestionBankBrowser::btnCancelClick() { close(); }

void QuestionBankBrowser::FormClose()
{
    db::Table* questions = dmDriver->QuestionFile;
    // The table is closed first, then the filter text is cleared and filtering is switched off, so
    // QuestionFile is left closed and unfiltered.
    questions->close();
    questions->setFilterText(QString());
    questions->setFiltered(false);
}

void OpenQuestionBank(QWidget* parent) { ui::FormKit::execSingle<QuestionBankBrowser>(parent); }
