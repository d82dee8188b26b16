/*
 * Shows the disclaimer before a test and accepts it only with the acknowledgement ticked. Both
 * texts are built at once, each in its own box with a heading. FormShow runs on each showing: it
 * hides the pair that is not for this test type, clears the tick and sizes the form. Button1Click
 * closes the form as accepted, and ShowTestDisclaimer turns that into "OK" or an empty result.
 */
#include "registration/DisclaimerForm.h"

#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Line by line; some lines end in a blank, which belongs to the text.
const QStringList DisclaimerForm::SuitabilityText = {
    "Applicants are asked to note that no calculators or any other electronic ",
    "equipment such as a mobile phone can be used to assist with the suitability test. ",
    "Only the maps provided by the Council will be accepted.",
    "",
    "You will be using a map book for part of this test and if you wear reading glasses, ",
    "you may need these for this part of the test.",
    "",
    "Pen and paper are available on request for your working outs.",
    "",
    "The test will be immediately terminated if applicants are seen using any ",
    "prohibited equipment. Therefore you are asked to turn your mobile phone off now ",
    "until after the test has finished and you have left the room. If you are unable to do ",
    "this because perhaps of expecting an emergency or urgent contact from a family ",
    "member for example, then you are strongly advised to rearrange your test for a ",
    "date and time when your phone can be turned off. If you leave or interrupt the test ",
    "we will have no option other than to void it. ",
    "",
    "Thank you for your co-operation and understanding.",
    "",
    "Licensing Team",
};

const QStringList DisclaimerForm::KnowledgeText = {
    "Applicants are asked to note that NO maps or electronic equipment such as ",
    "mobile phones can be used to assist with the knowledge test.",
    "",
    "Pen and paper are available on request for your working outs.",
    "",
    "The test will be immediately terminated if applicants are seen using any ",
    "prohibited equipment. Therefore you are asked to turn your mobile phone off now ",
    "until after the test has finished and you have left the room. If you are unable to do ",
    "this because perhaps of expecting an emergency or urgent contact from a family ",
    "member for example, then you are strongly advised to rearrange your test for a ",
    "date and time when your phone can be turned off. If you leave or interrupt the test ",
    "we will have no option other than to void it.",
    "",
    "Thank you for your co-operation and understanding.",
    "",
    "Licensing Team",
};

namespace {

// Joins the lines with newlines, so each list entry starts a new line and keeps any trailing
// blank. Wrapping at the box width then breaks long lines for display only. Tab moves focus on to
// the next widget instead of typing a tab.
QPlainTextEdit* makeMemo(QWidget* parent, const QString& name, const QString& accessible, const QStringList& lines)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setAccessibleName(accessible);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setTabChangesFocus(true);
    memo->setPlainText(lines.join('\n'));
    memo->setMinimumSize(560, 360);
    return memo;
}

}  // namespace

DisclaimerForm::DisclaimerForm(const QString& testType, QWidget* parent)
    : QDialog(parent), SingleInstance(this), m_testType(testType)
{
    setObjectName("TTestDisclaimerForm");
    setWindowTitle("Disclaimer Form");
    // The form is destroyed when it closes, so the next showing builds it afresh with an empty
    // DisclaimerResult.
    setAttribute(Qt::WA_DeleteOnClose);

    // Both boxes always exist; FormShow decides which one is seen.
    Memo1 = makeMemo(this, "Memo1", "Suitability test disclaimer", SuitabilityText);
    Memo2 = makeMemo(this, "Memo2", "Knowledge test disclaimer", KnowledgeText);
    // Each text box has its heading, the label that names it; both go together.
    Memo1Label = ui::FormKit::buddyLabel(Memo1->accessibleName(), Memo1, this, "Memo1Label");
    Memo2Label = ui::FormKit::buddyLabel(Memo2->accessibleName(), Memo2, this, "Memo2Label");
    CheckBox1 = new QCheckBox("I understand the above disclaimer and wish to continue with my test", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setLayoutDirection(Qt::RightToLeft);  // its text stands to the left of the box
    CheckBox1->setAccessibleName("I understand the above disclaimer and wish to continue with my test");
    Button1 = ui::FormKit::makeButton("Start Test", "Button1", this);
    BitBtn2 = ui::FormKit::makeButton("Cancel", "BitBtn2", this);

    // The stretch pushes both buttons to the right edge.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn2);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Memo1Label);
    column->addWidget(Memo1);
    column->addWidget(Memo2Label);
    column->addWidget(Memo2);
    // Left-aligned, so the pair, with its text drawn before the box, starts at the form's left
    // edge.
    column->addWidget(CheckBox1, 0, Qt::AlignLeft);
    column->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &DisclaimerForm::Button1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);  // Esc does the same
    // Tab follows the reading order: the text, the tick box, Start Test, then Cancel.
    ui::FormKit::setTabChain({Memo1, Memo2, CheckBox1, Button1, BitBtn2});
    ui::FormKit::onShow(this, [this] { FormShow(); });
}

void DisclaimerForm::FormShow()
{
    // Any type other than "S", including an empty one, shows the knowledge text.
    const bool suitability = m_testType == "S";
    for (QWidget* w : QList<QWidget*>{Memo1, Memo1Label}) w->setVisible(suitability);
    for (QWidget* w : QList<QWidget*>{Memo2, Memo2Label}) w->setVisible(!suitability);
    // A screen reader reads the disclaimer with the form's caption as it opens.
    setAccessibleDescription((suitability ? Memo1 : Memo2)->toPlainText());
    // Cleared on every showing, so a tick from an earlier showing cannot start a later test.
    CheckBox1->setChecked(false);
    CheckBox1->setFocus();
    // Sized for the one text on show, not for both: on a screen 768 pixels
    // high the check box and the buttons stay on it.
    adjustSize();
    // Centred after the resize, because the size depends on which text is shown.
    ui::FormKit::centreOnScreen(this);
}

void DisclaimerForm::Button1Click()
{
    // Without the tick the form stays open after the error, and DisclaimerResult is left as it
    // was.
    if (!CheckBox1->isChecked()) {
        ui::Messages::error("You must tick the acknowledgement box...");
        return;
    }
    DisclaimerResult = "OK";
    accept();
}

QString ShowTestDisclaimer(QWidget* parent, const QString& testType)
{
    // Only "Start Test" with the box ticked accepts the form (Button1Click).
    const int result = ui::FormKit::execSingle<DisclaimerForm>(testType, parent);
    // Cancel, Esc and closing the window all end in reject, which gives an empty result.
    return result == QDialog::Accepted ? QStringLiteral("OK") : QString();
}
