#include "registration/OverridePasswordForm.h"

#include "data/SharedValues.h"
#include "platform/ui/CapitalsEdit.h"

#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

TOverridePasswordForm::TOverridePasswordForm(QWidget* parent, const QString& objectName, const QString& caption,
                                             const QString& boldLine, const QStringList& instructions)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* heading = new QLabel(boldLine, this);
    heading->setObjectName("Label1");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* label = new QLabel("&Password", this);
    Edit1 = new PasswordEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setAccessibleName("Password");
    label->setBuddy(Edit1);
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    // A dialog would otherwise make the first button the default one.
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 3);
    for (int i = 0; i < instructions.size(); ++i) {
        auto* line = new QLabel(instructions.at(i), this);
        line->setObjectName(QString("Label%1").arg(i + 2));
        grid->addWidget(line, 1 + i, 0, 1, 3);
    }
    const int row = 1 + instructions.size();
    grid->addWidget(label, row, 0);
    grid->addWidget(Edit1, row, 1, 1, 2);
    grid->addWidget(BitBtn1, row + 1, 1);
    grid->addWidget(BitBtn2, row + 1, 2);
    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    connect(BitBtn1, &QPushButton::clicked, this, &TOverridePasswordForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TOverridePasswordForm::BitBtn2Click);
}

void TOverridePasswordForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    Edit1->clear();
    Edit1->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TOverridePasswordForm::BitBtn1Click()
{
    done(GateAccepts(storedPassword(), Edit1->text()) ? QDialog::Accepted : QDialog::Rejected);
}

// Esc and the window frame reach QDialog::reject as well: the same result as Cancel.
void TOverridePasswordForm::BitBtn2Click() { reject(); }

bool AskOverridePassword(TOverridePasswordForm* form) { return form->exec() == QDialog::Accepted; }
