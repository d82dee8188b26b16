#include "admin/ConfigurationForm.h"

#include "admin/ColourForm.h"
#include "data/Adjustments.h"
#include "data/Categories.h"
#include "data/DataModule.h"
#include "data/Fields.h"
#include "platform/ui/DBControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const struct {
    const char* kind;
    const char* head;
} Columns[] = {{field::config::QS, "No Q's"}, {field::config::PASS, "Pass"}, {field::config::TIME, "Mins"}};

// What a caption with a doubled ampersand shows, for names read out by assistive tools.
QString shown(QString caption) { return caption.replace("&&", "&"); }

// A box is named as the user sees it, e.g. "Money - No Q's": to assistive
// tools, and in the data layer's refusal of a value that does not fit.
void nameBox(ui::DBEdit* box, const QString& name)
{
    box->setAccessibleName(name);
    box->field()->displayLabel = name;
}

}  // namespace

ConfigurationForm::ConfigurationForm(QWidget* parent) : ConfigRowDialog(parent), SingleInstance(this)
{
    setObjectName("TKnowledgeConfigForm");
    setWindowTitle("Knowledge Configuration Form");
    ui::DataSource* source = dmDriver->dsK_Config;

    QList<QWidget*> tabOrder;
    SuitabilityGroup = makeCategoryGroup(" Suitability Tests ", 'S', tabOrder);
    KnowledgeGroup = makeCategoryGroup(" Knowledge Tests ", 'K', tabOrder);

    TimerGroup = new QGroupBox(" Use Timer for Tests ? ", this);
    TimerGroup->setObjectName("TimerGroup");
    DBCheckBox1 = new ui::DBCheckBox(source, field::config::USE_TIMER, "Set Time Limit", "Y", "N", TimerGroup);
    DBCheckBox1->setObjectName("DBCheckBox1");
    DBCheckBox1->setAccessibleName("Set Time Limit");
    DBCheckBox2 = new ui::DBCheckBox(source, field::config::USE_REMIND, "Set Reminder", "Y", "N", TimerGroup);
    DBCheckBox2->setObjectName("DBCheckBox2");
    DBCheckBox2->setAccessibleName("Set Reminder");
    RemindMinutesEdit = new ui::DBEdit(source, field::config::REM_MINS, TimerGroup);
    RemindMinutesEdit->setMaximumWidth(56);
    RemindMinutesEdit->setAlignment(Qt::AlignRight);
    nameBox(RemindMinutesEdit, "Remind at (Mins left)");
    QLabel* remindLabel = ui::FormKit::buddyLabel("Remind at (Mins left)", RemindMinutesEdit, TimerGroup);
    auto* timerGrid = new QGridLayout(TimerGroup);
    timerGrid->addWidget(DBCheckBox1, 0, 0, 1, 2);
    timerGrid->addWidget(DBCheckBox2, 1, 0, 1, 2);
    timerGrid->addWidget(remindLabel, 2, 0);
    timerGrid->addWidget(RemindMinutesEdit, 2, 1);
    tabOrder << DBCheckBox1 << DBCheckBox2 << RemindMinutesEdit;

    DBRadioGroup1 = new ui::DBRadioGroup(source, field::config::PRINT_TO, " Print Certificate to ",
                                         {"Screen", "Printer"}, {"S", "P"}, 2, this);
    DBRadioGroup1->setObjectName("DBRadioGroup1");
    DBRadioGroup1->setAccessibleName("Print Certificate to");
    tabOrder << DBRadioGroup1;

    Button1 = ui::FormKit::makeButton("Change Colours", "Button1", this);
    BitBtn3 = ui::FormKit::makeButton("OK", "BitBtn3", this);
    BitBtn3->setDefault(true);
    BitBtn4 = ui::FormKit::makeButton("Cancel", "BitBtn4", this);
    tabOrder << Button1 << BitBtn3 << BitBtn4;

    auto* left = new QVBoxLayout;
    left->addWidget(SuitabilityGroup);
    left->addWidget(TimerGroup);
    left->addWidget(DBRadioGroup1);
    left->addWidget(Button1, 0, Qt::AlignLeft);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn3);
    // After the described controls, in their own group: the categories whose
    // questions may be read aloud to an applicant with that adjustment.
    ReadAloudGroup = makeReadAloudGroup(tabOrder);
    auto* right = new QVBoxLayout;
    right->addWidget(KnowledgeGroup);
    right->addWidget(ReadAloudGroup);
    right->addStretch();
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(right);

    ui::FormKit::setTabChain(tabOrder);

    connect(Button1, &QPushButton::clicked, this, &ConfigurationForm::Button1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &ConfigurationForm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &ConfigurationForm::BitBtn4Click);
}

// One row per category of the test type: its caption and three bound boxes.
// Keyboard order: questions and pass mark across each row, then down the minutes.
QGroupBox* ConfigurationForm::makeCategoryGroup(const QString& caption, QChar testType, QList<QWidget*>& tabOrder)
{
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(testType == 'S' ? "SuitabilityGroup" : "KnowledgeGroup");
    auto* grid = new QGridLayout(group);
    for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(Columns[c].head, group), 0, c + 1, Qt::AlignHCenter);
    QList<QWidget*> minutes;
    for (const Categories::Category& category : Categories::all()) {
        if (category.testType != testType) continue;
        const int row = category.slot;
        auto* label = new QLabel(category.configRow, group);
        label->setObjectName(QString("RowLabel%1").arg(category.letter));
        grid->addWidget(label, row, 0);
        for (int c = 0; c < 3; ++c) {
            auto* box =
                new ui::DBEdit(dmDriver->dsK_Config, Categories::configField(testType, row, Columns[c].kind), group);
            nameBox(box, shown(category.configRow) + " - " + Columns[c].head);
            box->setMaximumWidth(56);
            box->setAlignment(Qt::AlignRight);
            grid->addWidget(box, row, c + 1);
            if (c == 0) ui::FormKit::tieLabel(label, box);  // a buddy also makes "&&" show as one "&"
            if (c == 2)
                minutes << box;
            else
                tabOrder << box;
        }
    }
    tabOrder << minutes;
    return group;
}

// One switch per category, three to a row, named by its row caption.
QGroupBox* ConfigurationForm::makeReadAloudGroup(QList<QWidget*>& tabOrder)
{
    auto* group = new QGroupBox(" Read Questions Aloud ", this);
    group->setObjectName("ReadAloudGroup");
    group->setAccessibleDescription(
        "Categories whose questions may be read aloud to an applicant with that "
        "adjustment; Literacy tests reading itself");
    auto* grid = new QGridLayout(group);
    // The switches live in a table of their own (Read_Aloud), which a
    // database of an earlier layout lacks until it is upgraded.
    db::Database& database = dmDriver->CalveringDatabase;
    const bool stored = AdjustmentStore::available(database);
    int n = 0;
    for (const Categories::Category& category : Categories::all()) {
        auto* box = new QCheckBox(category.configRow, group);
        box->setObjectName(QString("ReadAloud%1").arg(category.letter));
        box->setAccessibleName(shown(category.configRow) + " - Read aloud");
        box->setChecked(AdjustmentStore::readAloudAllowed(database, category.letter));
        box->setEnabled(stored);
        if (!stored)
            box->setAccessibleDescription("Needs the database's upgrade: open it while no other program uses it");
        grid->addWidget(box, n / 3, n % 3);
        ++n;
        tabOrder << box;
        m_readAloud << box;
    }
    return group;
}

ui::DBEdit* ConfigurationForm::cell(QChar testType, int slot, const QString& kind) const
{
    return findChild<ui::DBEdit*>(Categories::configField(testType, slot, kind));
}

void ConfigurationForm::Button1Click() { ui::FormKit::execSingle<ColourForm>(this); }

// A value that does not fit its field stops the post with the data layer's
// message; the form stays open with the row still being edited.
void ConfigurationForm::BitBtn3Click()
{
    postAndCloseConfig();
    saveReadAloudSwitches();
    accept();
}

QCheckBox* ConfigurationForm::readAloudSwitch(QChar letter) const
{
    return findChild<QCheckBox*>(QString("ReadAloud%1").arg(letter));
}

// Only the switches changed here are written, each with its category.
void ConfigurationForm::saveReadAloudSwitches()
{
    db::Database& database = dmDriver->CalveringDatabase;
    if (!AdjustmentStore::available(database)) return;
    for (QCheckBox* box : m_readAloud) {
        const QChar letter = box->objectName().back();
        if (box->isChecked() != AdjustmentStore::readAloudAllowed(database, letter))
            AdjustmentStore::setReadAloudAllowed(database, letter, box->isChecked());
    }
}

void ConfigurationForm::BitBtn4Click()
{
    FormClose();
    reject();
}

void OpenConfiguration(QWidget* parent) { ui::FormKit::execSingle<ConfigurationForm>(parent); }
