/*
 * Lets a user choose the adjustments for one test: extra time as a percentage or as minutes, text
 * size, an own pair of colours, questions read aloud, and a reason. The constructor builds and
 * lays out the widgets, loads the current adjustments into them and connects them. showChoices and
 * showColours keep the enabled states, the sample and its contrast note in step with the choices.
 * chosen turns the widgets into an Adjustments and a refusal text, which both OK and the demo
 * button use before acting. AskAdjustments asks for the password, runs the one open form modally
 * and returns adjustments only when OK accepted them.
 */
#include "registration/AdjustmentsForm.h"

#include "data/SharedValues.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Speech.h"
#include "registration/OverridePasswordForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// Built around the reason the speech layer gives, so the user sees why reading aloud is refused.
QString NoSpeechEngineMessage(const QString& why)
{
    return "Questions cannot be read aloud on this computer (" + why +
           "). Ask for a speech engine and a sound device to be set up (the package qt6-speech-flite-plugin), or "
           "leave this adjustment out.";
}

namespace {

// The items of the extra time, as the list shows them.
const struct {
    const char* caption;
    int percent;  // -1: a number of minutes
} ExtraTimes[] = {{"None", 0}, {"25 %", 25}, {"50 %", 50}, {"100 %", 100}, {"A number of minutes", -1}};
// The index of the minutes item in ExtraTimes. The constructor's percentage match stops before it,
// so the -1 marker never matches a stored percentage.
constexpr int MinutesItem = 4;

// Indexed by the Text Size buttons, in order; chosen clamps the index to 0..2.
const int TextSizes[] = {100, 125, 150};

// One row per ColourNames entry. The row number is the colour stored in Adjustments and also the
// index into ColourTable.
QListWidget* colourList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    for (const NamedColour& c : ColourNames) list->addItem(QString::fromLatin1(c.name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMaximumHeight(120);
    return list;
}

// currentRow() is -1 when there is no current item; clamping maps that to 0 and keeps every index
// within 0 to 17.
int selectedRow(const QListWidget* list) { return std::clamp(list->currentRow(), 0, 17); }

}  // namespace

AdjustmentsForm::AdjustmentsForm(const Adjustments& current, TryDemo tryDemo, QWidget* parent)
    : QDialog(parent), SingleInstance(this), m_result(current), m_tryDemo(std::move(tryDemo))
{
    setObjectName("TAdjustmentsForm");
    setWindowTitle("Adjustments for This Test");
    // Qt deletes the form as it closes, which AskAdjustments relies on.
    setAttribute(Qt::WA_DeleteOnClose);

    QStringList extraItems;
    for (const auto& item : ExtraTimes) extraItems << item.caption;
    rgExtraTime = new ui::RadioGroup(" Extra Time ", extraItems, 1, this);
    rgExtraTime->setObjectName("rgExtraTime");
    rgExtraTime->setAccessibleName("Extra time");
    edExtraMinutes = new QLineEdit(this);
    edExtraMinutes->setObjectName("edExtraMinutes");
    edExtraMinutes->setMaxLength(4);
    edExtraMinutes->setMaximumWidth(64);
    edExtraMinutes->setAccessibleDescription(
        QString("Whole minutes added to the test's time, at most %1").arg(Adjustments::MaxExtraMinutes));
    QStringList sizes;
    for (int size : TextSizes) sizes << QString("%1 %").arg(size);
    rgTextSize = new ui::RadioGroup(" Text Size ", sizes, 3, this);
    rgTextSize->setObjectName("rgTextSize");
    rgTextSize->setAccessibleName("Text size");
    rgTextSize->setAccessibleDescription(
        "Every text and control of the test form is drawn larger, as far as the screen has room");
    chkOwnColours = new QCheckBox("Own &colours for the selected answer", this);
    chkOwnColours->setObjectName("chkOwnColours");
    chkOwnColours->setAccessibleName("Own colours for the selected answer");
    lstTextColour = colourList("lstTextColour", this);
    lstBackColour = colourList("lstBackColour", this);
    lblSample = new QLabel("Turn left into High Street", this);
    lblSample->setObjectName("lblSample");
    lblSample->setAutoFillBackground(true);
    lblSample->setMargin(6);
    lblContrast = new QLabel(this);
    lblContrast->setObjectName("lblContrast");
    lblContrast->setWordWrap(true);
    chkReadAloud = new QCheckBox("Questions &read aloud", this);
    chkReadAloud->setObjectName("chkReadAloud");
    chkReadAloud->setAccessibleName("Questions read aloud");
    chkReadAloud->setAccessibleDescription(
        "A Read aloud button and the key F5 on the test form; categories that test reading are not read");
    edReason = new QLineEdit(this);
    edReason->setObjectName("edReason");
    edReason->setMaxLength(Adjustments::ReasonLimit * 2);  // counted in whole characters when OK is pressed
    edReason->setAccessibleDescription(
        QString("At most %1 characters; kept with the test, never printed").arg(Adjustments::ReasonLimit));
    btnTryDemo = ui::FormKit::makeButton("Try in the &Demo", "btnTryDemo", this, "Try in the demo");
    // The button shows only when a demo callback was given.
    btnTryDemo->setVisible(bool(m_tryDemo));
    btnOK = ui::FormKit::makeButton("OK", "btnOK", this);
    btnCancel = ui::FormKit::makeButton("Cancel", "btnCancel", this);
    ui::FormKit::enterPressesFocusedButtonOnly(this);

    auto* minutesRow = new QHBoxLayout;
    minutesRow->addWidget(ui::FormKit::buddyLabel("Extra &minutes", edExtraMinutes, this));
    minutesRow->addWidget(edExtraMinutes);
    minutesRow->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(rgExtraTime, 0, 0, 2, 1);
    grid->addLayout(minutesRow, 0, 1, 1, 2);
    grid->addWidget(rgTextSize, 1, 1, 1, 2, Qt::AlignTop);
    grid->addWidget(chkOwnColours, 2, 0, 1, 3);
    grid->addWidget(ui::FormKit::buddyLabel("Te&xt colour", lstTextColour, this), 3, 0);
    grid->addWidget(ui::FormKit::buddyLabel("&Background colour", lstBackColour, this), 3, 1);
    grid->addWidget(lstTextColour, 4, 0);
    grid->addWidget(lstBackColour, 4, 1);
    grid->addWidget(lblSample, 4, 2);
    grid->addWidget(lblContrast, 5, 0, 1, 3);
    grid->addWidget(chkReadAloud, 6, 0, 1, 3);
    auto* reasonRow = new QHBoxLayout;
    reasonRow->addWidget(ui::FormKit::buddyLabel("Rea&son", edReason, this));
    reasonRow->addWidget(edReason, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnTryDemo);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(reasonRow);
    column->addLayout(buttons);
    ui::FormKit::setTabChain({rgExtraTime, edExtraMinutes, rgTextSize, chkOwnColours, lstTextColour, lstBackColour,
                              chkReadAloud, edReason, btnTryDemo, btnOK, btnCancel});

    // The form opens on the adjustments chosen so far.
    int extraItem = 0;
    // Example: extraPercent 50 picks item 2, and a percentage that is not in the list leaves None.
    for (int i = 0; i < MinutesItem; ++i)
        if (ExtraTimes[i].percent == current.extraPercent) extraItem = i;
    // Minutes apply only when there is no percentage: extraPercent 0 with 15 minutes picks the
    // minutes item and shows 15.
    if (current.extraPercent == 0 && current.extraMinutes > 0) {
        extraItem = MinutesItem;
        edExtraMinutes->setText(QString::number(current.extraMinutes));
    }
    rgExtraTime->setItemIndex(extraItem);
    // Starts at 100 % and moves only to a listed percentage, so an unlisted one shows as 100 %.
    rgTextSize->setItemIndex(0);
    for (int i = 0; i < 3; ++i)
        if (TextSizes[i] == current.textPercent) rgTextSize->setItemIndex(i);
    chkOwnColours->setChecked(current.hasColours());
    // Without a pair of its own the lists offer the usual one: white on navy blue.
    lstTextColour->setCurrentRow(current.hasColours() ? current.textColour : 16);
    lstBackColour->setCurrentRow(current.hasColours() ? current.backColour : 10);
    chkReadAloud->setChecked(current.readAloud);
    edReason->setText(current.reason);
    // Called once by hand, because the signals connected below would not set the initial enabled
    // states.
    showChoices();

    connect(rgExtraTime, &ui::RadioGroup::itemClicked, this, &AdjustmentsForm::showChoices);
    connect(chkOwnColours, &QCheckBox::toggled, this, &AdjustmentsForm::showChoices);
    connect(lstTextColour, &QListWidget::currentRowChanged, this, &AdjustmentsForm::showColours);
    connect(lstBackColour, &QListWidget::currentRowChanged, this, &AdjustmentsForm::showColours);
    connect(chkReadAloud, &QCheckBox::clicked, this, &AdjustmentsForm::chkReadAloudClick);
    connect(btnOK, &QPushButton::clicked, this, &AdjustmentsForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTryDemo, &QPushButton::clicked, this, &AdjustmentsForm::btnTryDemoClick);
    // If no extra-time item is chosen (-1), focus goes to the first button.
    ui::FormKit::onShow(this, [this] {
        rgExtraTime->button(std::max(0, rgExtraTime->itemIndex()))->setFocus();
        ui::FormKit::centreOnScreen(this);
    });
}

void AdjustmentsForm::showChoices()
{
    const bool minutes = rgExtraTime->itemIndex() == MinutesItem;
    edExtraMinutes->setEnabled(minutes);
    // The colour lists work only while own colours is checked. Their rows are kept meanwhile, so
    // the pair comes back when the box is checked again.
    lstTextColour->setEnabled(chkOwnColours->isChecked());
    lstBackColour->setEnabled(chkOwnColours->isChecked());
    showColours();
}

// The sample in the chosen colours, and how well they stand out.
void AdjustmentsForm::showColours()
{
    // The sample follows the lists' rows even when own colours is off; the note is greyed then.
    const QColor text = ColourTable[selectedRow(lstTextColour)];
    const QColor back = ColourTable[selectedRow(lstBackColour)];
    QPalette look = lblSample->palette();
    look.setColor(QPalette::WindowText, text);
    look.setColor(QPalette::Window, back);
    lblSample->setPalette(look);
    const double ratio = ui::Contrast::ratio(text, back);
    QString said = QString("Contrast ratio: %1 to 1").arg(ratio, 0, 'f', 1);
    // The ratio is shown with one decimal, for example "Contrast ratio: 4.5 to 1", and a warning
    // is added below ui::Contrast::Enough.
    if (ratio < ui::Contrast::Enough)
        said += QString(". Below %1 to 1: hard to read for many applicants").arg(ui::Contrast::Enough, 0, 'f', 1);
    lblContrast->setText(said);
    lblContrast->setEnabled(chkOwnColours->isChecked());
    // Read with each list as a screen reader reaches it.
    lstTextColour->setAccessibleDescription(said);
    lstBackColour->setAccessibleDescription(said);
}

Adjustments AdjustmentsForm::chosen(QString* refusal) const
{
    Adjustments a;
    QString why;
    const int extra = rgExtraTime->itemIndex();
    if (extra == MinutesItem) {
        bool whole = false;
        // The text is trimmed first. toInt accepts only whole numbers, so "15.5" or an empty field
        // fail, and 0 or less is refused too; only the lower bound is checked here.
        const int minutes = edExtraMinutes->text().trimmed().toInt(&whole);
        if (!whole || minutes < 1)
            why = QString("Enter the extra time as a whole number of minutes, from 1 to %1.")
                      .arg(Adjustments::MaxExtraMinutes);
        else
            a.extraMinutes = minutes;
    } else if (extra >= 0) {
        // With no item chosen (-1), no extra time is set here.
        a.extraPercent = ExtraTimes[extra].percent;
    }
    a.textPercent = TextSizes[std::clamp(rgTextSize->itemIndex(), 0, 2)];
    // With own colours off, the colour fields stay as a fresh Adjustments has them, whatever the
    // lists show.
    if (chkOwnColours->isChecked()) {
        a.textColour = selectedRow(lstTextColour);
        a.backColour = selectedRow(lstBackColour);
    }
    a.readAloud = chkReadAloud->isChecked();
    a.reason = edReason->text().trimmed();
    // The form's own minutes refusal comes first; Adjustments::refusal is asked only when there is
    // none.
    if (why.isEmpty()) why = a.refusal();
    // refusal may be null when the caller wants only the adjustments.
    if (refusal) *refusal = why;
    return a;
}

// The engine is tried here, before the test: an applicant is never promised
// a reading that the test form cannot give.
void AdjustmentsForm::chkReadAloudClick()
{
    // Only turning reading aloud on is checked; turning it off needs no engine.
    if (!chkReadAloud->isChecked()) return;
    const QString why = ui::Speech::unavailableReason();
    if (why.isEmpty()) return;
    // Unchecked before the message appears, so the box never stays on without an engine.
    chkReadAloud->setChecked(false);
    ui::Messages::error(NoSpeechEngineMessage(why));
    chkReadAloud->setFocus();
}

void AdjustmentsForm::btnOKClick()
{
    QString why;
    const Adjustments a = chosen(&why);
    if (!why.isEmpty()) {
        ui::Messages::error(why);
        (why.contains("reason") ? edReason : edExtraMinutes)->setFocus();
        return;
    }
    // Stored only after a choice with no refusal, so Cancel or a refused OK leave m_result as it
    // was given.
    m_result = a;
    accept();
}

void AdjustmentsForm::btnTryDemoClick()
{
    QString why;
    const Adjustments a = chosen(&why);
    if (!why.isEmpty()) {
        ui::Messages::error(why);
        return;
    }
    // The form stays open and m_result is unchanged; the demo gets the adjustments as they stand.
    if (m_tryDemo) m_tryDemo(a);
}

std::optional<Adjustments> AskAdjustments(QWidget* parent, const Adjustments& current, AdjustmentsForm::TryDemo tryDemo)
{
    // Without the password no form is opened and nullopt is returned.
    if (!AskAdjustmentsPassword(parent)) {
        ui::Messages::error("Sorry, the Password is needed for this action");
        return std::nullopt;
    }
    // An already open form is reused as it stands, with its own current values and demo callback.
    auto* form = AdjustmentsForm::existing();
    if (!form) form = new AdjustmentsForm(current, std::move(tryDemo), parent);
    // Taken as OK closes it: the form frees itself as it closes.
    std::optional<Adjustments> result;
    // The lambda captures the local result by reference; it runs during exec, before result is
    // returned.
    QObject::connect(form, &QDialog::accepted, form, [&result, form] { result = form->result(); });
    form->exec();
    // Deletes whatever existing() still returns; deleting a null pointer does nothing.
    delete AdjustmentsForm::existing();
    return result;
}
