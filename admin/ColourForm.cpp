/*
 * Builds a modal dialog for choosing, from two lists of named colours, the text and background
 * colours of a selected answer, and shows them on a sample beside an unchanged one. When the form
 * is shown, FormShow selects each list from the stored row, and every later change of selection
 * repaints the sample through paintSelectedSample, which also refreshes the contrast message. OK
 * writes only the positions that are selected into the row held by dmDriver->KnowledgeConfigFile
 * and accepts; Cancel rejects and writes nothing. Nothing is posted here.
 */
#include "admin/ColourForm.h"

#include "data/DataModule.h"
#include "data/Fields.h"
#include "data/SharedValues.h"
#include "platform/db/Table.h"
#include "platform/ui/Contrast.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Both samples hold the same text, so only their colours differ.
const char* const SampleDirections =
    "Leave Brackmere Market Place by Station Road and turn left into Mill Lane, "
    "then take the second exit at the Yarrowfleet Road roundabout.\n"
    "Continue along the Ostwick bypass, turn right at the lights into Fennacre Street "
    "and take the third exit at the Church Green roundabout.\n"
    "Follow Quarry Hill to Stennholt and turn left into Harbour Row; "
    "the station is on the right.";

// The scroll bar is always on and the size has a floor, so both samples keep the same text area
// whatever their colours.
QPlainTextEdit* makeSample(const QString& name, QWidget* parent)
{
    auto* box = new QPlainTextEdit(SampleDirections, parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font("Arial");
    font.setPixelSize(16);
    box->setFont(font);
    box->setMinimumSize(420, 110);
    return box;
}

QListWidget* makeColourList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // The row number of a name is the position stored in the row and used as an index into
    // ColourTable.
    for (const NamedColour& c : ColourNames) list->addItem(c.name);
    // With one selection at most, selectedPosition's first selected item is the choice.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The stored position of a colour field; an empty field reads as 0.
int storedPosition(const QString& fieldName)
{
    return dmDriver->KnowledgeConfigFile->fieldByName(fieldName)->asInteger();
}

// Only positions of the list are ever selected; anything else leaves no selection.
void selectPosition(QListWidget* list, int position)
{
    // Setting the stored choice does not fire itemSelectionChanged, so no repaint happens per
    // list; FormShow paints once after both lists are set.
    const QSignalBlocker block(list);
    if (IsColourPosition(position)) {
        list->setCurrentRow(position);
    } else {
        // A stored value outside the list, such as 99 or -1, leaves the list with no current row
        // and no selection, so OK then writes nothing for it.
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

// The selected position of a list, or -1 when nothing is selected.
int selectedPosition(const QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    // The third row selected gives 2.
    return items.isEmpty() ? -1 : list->row(items.first());
}

}  // namespace

ColourForm::ColourForm(QWidget* parent) : QDialog(parent), SingleInstance(this)
{
    setObjectName("TChangeColourForm");
    setWindowTitle("Change Colours Form");
    // The dialog is deleted when it closes, so no pointer to it outlives that.
    setAttribute(Qt::WA_DeleteOnClose);

    UnselectedSample = makeSample("UnselectedSample", this);
    QLabel* unselectedLabel = ui::FormKit::buddyLabel("Unselected Answer", UnselectedSample, this);
    SelectedSample = makeSample("SelectedSample", this);
    QLabel* selectedLabel = ui::FormKit::buddyLabel("Selected Answer", SelectedSample, this);

    ListBox1 = makeColourList("ListBox1", this);
    QLabel* textLabel = ui::FormKit::buddyLabel("Text Colour", ListBox1, this);
    ListBox2 = makeColourList("ListBox2", this);
    QLabel* backgroundLabel = ui::FormKit::buddyLabel("Background Colour", ListBox2, this);

    ContrastLabel = new QLabel(this);
    ContrastLabel->setObjectName("ContrastLabel");
    ContrastLabel->setWordWrap(true);

    BitBtn1 = ui::FormKit::makeButton("OK", "BitBtn1", this);
    BitBtn1->setDefault(true);
    BitBtn2 = ui::FormKit::makeButton("Cancel", "BitBtn2", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(unselectedLabel, 0, 0);
    grid->addWidget(UnselectedSample, 1, 0);
    grid->addWidget(selectedLabel, 2, 0);
    grid->addWidget(SelectedSample, 3, 0);
    grid->addWidget(textLabel, 2, 1);
    grid->addWidget(ListBox1, 3, 1);
    grid->addWidget(backgroundLabel, 2, 2);
    grid->addWidget(ListBox2, 3, 2);
    grid->addWidget(ContrastLabel, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 5, 0);

    ui::FormKit::setTabChain({UnselectedSample, SelectedSample, ListBox1, ListBox2, BitBtn1, BitBtn2});

    // A choice by mouse or by arrow keys repaints the sample.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &ColourForm::ListBox1Click);
    connect(ListBox2, &QListWidget::itemSelectionChanged, this, &ColourForm::ListBox2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &ColourForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ColourForm::BitBtn2Click);
    // The lists are filled from the row when the form is shown, not when it is built.
    ui::FormKit::onShow(this, [this] { FormShow(); });
}

void ColourForm::FormShow()
{
    selectPosition(ListBox1, storedPosition(field::config::F_COLOUR));
    selectPosition(ListBox2, storedPosition(field::config::B_COLOUR));
    paintSelectedSample();
    ListBox1->setFocus();
}

// A list without a selection leaves its part of the sample in the default colour.
void ColourForm::paintSelectedSample()
{
    // Example: text at position 3 and no background chosen sets only Text to ColourTable[3], and
    // Base stays as UnselectedSample shows it.
    QPalette palette = UnselectedSample->palette();
    const int text = selectedPosition(ListBox1);
    const int background = selectedPosition(ListBox2);
    if (IsColourPosition(text)) palette.setColor(QPalette::Text, ColourTable[text]);
    if (IsColourPosition(background)) palette.setColor(QPalette::Base, ColourTable[background]);
    SelectedSample->setPalette(palette);
    // Contrast is measured on the colours the sample really uses, defaults included.
    showContrast(palette.color(QPalette::Text), palette.color(QPalette::Base));
}

// The council chooses; the form only says when the choice is hard to read.
void ColourForm::showContrast(const QColor& text, const QColor& background)
{
    const double ratio = ui::Contrast::ratio(text, background);
    // The ratio is shown with one decimal, e.g. 4.48 reads "4.5 to 1".
    QString said = QString("Contrast of the selected answer: %1 to 1").arg(ratio, 0, 'f', 1);
    if (ratio < ui::Contrast::Enough)
        said += QString(". Below %1 to 1: hard to read for some applicants").arg(ui::Contrast::Enough, 0, 'f', 1);
    ContrastLabel->setText(said);
    QPalette look = ContrastLabel->palette();
    look.setColor(QPalette::WindowText,
                  ratio < ui::Contrast::Enough ? QColor(160, 0, 0) : palette().color(QPalette::WindowText));
    ContrastLabel->setPalette(look);
    // Read with each list as a screen reader reaches it.
    ListBox1->setAccessibleDescription(said);
    ListBox2->setAccessibleDescription(said);
}

void ColourForm::ListBox1Click() { paintSelectedSample(); }
void ColourForm::ListBox2Click() { paintSelectedSample(); }

// Writes only positions that are selected in the lists into the pending row;
// the configuration form's OK or Cancel decides whether they are kept.
void ColourForm::BitBtn1Click()
{
    // The row is not posted here, so the configuration form's own OK or Cancel still decides.
    db::Table* config = dmDriver->KnowledgeConfigFile;
    const int text = selectedPosition(ListBox1);
    const int background = selectedPosition(ListBox2);
    if (IsColourPosition(text)) config->fieldByName(field::config::F_COLOUR)->setAsInteger(text);
    if (IsColourPosition(background)) config->fieldByName(field::config::B_COLOUR)->setAsInteger(background);
    accept();
}

// Closes with nothing written to the row.
void ColourForm::BitBtn2Click() { reject(); }
