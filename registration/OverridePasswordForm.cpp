/*
 * One dialog class serves all three password prompts; the Kind picks its texts and the config
 * column whose password is checked. ask reuses the form of a kind or creates it, runs it modally
 * and then deletes it. The constructor records itself for its kind, so existing() can find it. OK
 * checks the typed secret and closes the form as accepted or rejected.
 */
#include "registration/OverridePasswordForm.h"

#include "data/DataModule.h"
#include "data/Fields.h"

#include "data/SharedValues.h"
#include "platform/ui/PasswordEdit.h"
#include "platform/ui/FormKit.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

struct OverrideTexts {
    const char* objectName;
    const char* caption;
    const char* boldLine;
    const char* instructions[2];
    const char* passwordField;  // the column whose verifier is compared with
};

const OverrideTexts& textsOf(OverridePasswordForm::Kind kind)
{
    // Built once, on the first call, and shared by every form of that kind.
    static const OverrideTexts fourth{"TGetOverridePasswordForm",
                                      "Get Override Password Form",
                                      "3 Tests already taken...",
                                      {"Enter the password to allow an extra test,", "or Cancel to abort"},
                                      field::config::P_WORD_4};
    static const OverrideTexts suitability{"TGetSuitabilityOverridePasswordForm",
                                           "Get Suitability Override Password Form",
                                           "No Suitability Test Pass found...",
                                           {"Enter the password to continue,", "or Cancel to abort"},
                                           field::config::P_WORD_SU};
    static const OverrideTexts adjustments{"TGetAdjustmentsPasswordForm",
                                           "Adjustments Password Form",
                                           "Adjustments for this test...",
                                           {"Staff: enter the access password to set them,", "or Cancel to abort"},
                                           field::config::P_WORD};
    switch (kind) {
    case OverridePasswordForm::Kind::FourthTest: return fourth;
    case OverridePasswordForm::Kind::Suitability: return suitability;
    // Adjustments, and any value outside the three names, get the access-password texts.
    case OverridePasswordForm::Kind::Adjustments: break;
    }
    return adjustments;
}

QPointer<OverridePasswordForm>& instanceOf(OverridePasswordForm::Kind kind)
{
    // One pointer per kind; a pointer turns null once its form is destroyed.
    static QPointer<OverridePasswordForm> fourth, suitability, adjustments;
    switch (kind) {
    case OverridePasswordForm::Kind::FourthTest: return fourth;
    case OverridePasswordForm::Kind::Suitability: return suitability;
    case OverridePasswordForm::Kind::Adjustments: break;
    }
    return adjustments;
}

bool ask(OverridePasswordForm::Kind kind, QWidget* parent)
{
    QPointer<OverridePasswordForm>& form = instanceOf(kind);
    // A form of this kind that still exists is reused; otherwise one is built here.
    if (!form) form = new OverridePasswordForm(kind, parent);
    const bool accepted = form->exec() == QDialog::Accepted;
    // Deleted after each answer, so the next call builds a new form and starts with an empty box.
    delete form.data();
    return accepted;
}

}  // namespace

OverridePasswordForm::OverridePasswordForm(Kind kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    const OverrideTexts& texts = textsOf(kind);
    // Recorded first, so existing() finds the form from construction on.
    instanceOf(kind) = this;
    setObjectName(texts.objectName);
    setWindowTitle(texts.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* heading = new QLabel(texts.boldLine, this);
    heading->setObjectName("Label1");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    Edit1 = new ui::PasswordEdit(this);
    Edit1->setObjectName("Edit1");
    // The & gives the label an Alt+P shortcut that moves focus to the box.
    QLabel* label = ui::FormKit::buddyLabel("&Password", Edit1, this);
    BitBtn1 = ui::FormKit::makeButton("OK", "BitBtn1", this);
    BitBtn2 = ui::FormKit::makeButton("Cancel", "BitBtn2", this);
    ui::FormKit::enterPressesFocusedButtonOnly(this);

    // The rows are the heading, two instruction lines, the password, then OK and Cancel under the
    // box's columns.
    auto* grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 3);
    for (int i = 0; i < 2; ++i) {
        auto* line = new QLabel(texts.instructions[i], this);
        line->setObjectName(QString("Label%1").arg(i + 2));
        grid->addWidget(line, 1 + i, 0, 1, 3);
    }
    grid->addWidget(label, 3, 0);
    grid->addWidget(Edit1, 3, 1, 1, 2);
    grid->addWidget(BitBtn1, 4, 1);
    grid->addWidget(BitBtn2, 4, 2);
    ui::FormKit::setTabChain({Edit1, BitBtn1, BitBtn2});
    // A screen reader reads it with the form's caption as the form opens:
    // what the password is for.
    setAccessibleDescription(QStringList{texts.boldLine, texts.instructions[0], texts.instructions[1]}.join(' '));

    ui::FormKit::onShow(this, [this] {
        // Cleared on each showing, so an earlier entry is never sent again.
        Edit1->clear();
        Edit1->setFocus();
        ui::FormKit::centreOnScreen(this);
    });
    connect(BitBtn1, &QPushButton::clicked, this, &OverridePasswordForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &OverridePasswordForm::BitBtn2Click);
}

OverridePasswordForm* OverridePasswordForm::existing(Kind kind) { return instanceOf(kind).data(); }

void OverridePasswordForm::BitBtn1Click()
{
    // A wrong password closes the form as rejected, with no second try.
    done(dmDriver->PasswordAccepted(textsOf(m_kind).passwordField, Edit1->secret()) ? QDialog::Accepted
                                                                                    : QDialog::Rejected);
}

// Esc and the window frame reach QDialog::reject as well: the same result as Cancel.
void OverridePasswordForm::BitBtn2Click() { reject(); }

// All three ask through one shared routine, and only the kind differs.
bool AskFourthTestPassword(QWidget* parent) { return ask(OverridePasswordForm::Kind::FourthTest, parent); }
bool AskSuitabilityOverridePassword(QWidget* parent) { return ask(OverridePasswordForm::Kind::Suitability, parent); }
bool AskAdjustmentsPassword(QWidget* parent) { return ask(OverridePasswordForm::Kind::Adjustments, parent); }
