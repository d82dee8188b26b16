/*
 * The program's start form, with four buttons: demo, new test, administration behind the access
 * password, and exit. Construction records the working directory in StartDirectory. Each show
 * centres the form and opens the installation, and any failure to open it whole is reported and
 * closes the form.
 */
#include "app/StartForm.h"

#include "admin/TestRecordsForm.h"
#include "app/PasswordGate.h"
#include "data/DataModule.h"
#include "data/InstallationOpener.h"
#include "data/SharedValues.h"
#include "delivery/DemoTestForm.h"
#include "platform/ui/Messages.h"
#include "road/TestRoad.h"

#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>

StartForm::StartForm(QWidget* parent) : QWidget(parent), SingleInstance(this)
{
    setObjectName("TLicensing");
    setWindowTitle("Corvane Knowledge System");
    BitBtn1 = ui::FormKit::makeButton("&Admin", "BitBtn1", this);
    btnExit = ui::FormKit::makeButton("E&xit", "btnExit", this);
    BitBtn3 = ui::FormKit::makeButton("&New Test", "BitBtn3", this);
    BitBtn2 = ui::FormKit::makeButton("Demo", "BitBtn2", this);
    auto* grid = new QGridLayout(this);
    const QList<QPushButton*> buttons{BitBtn2, BitBtn3, BitBtn1, btnExit};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setMinimumSize(160, 56);
        buttons[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Two buttons per row, by i / 2 and i % 2: Demo and New Test on top, Admin and Exit below.
        grid->addWidget(buttons[i], i / 2, i % 2);
    }
    // The tab order is set apart from the layout and begins at Admin.
    ui::FormKit::setTabChain({BitBtn1, btnExit, BitBtn3, BitBtn2});

    connect(BitBtn1, &QPushButton::clicked, this, &StartForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &StartForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &StartForm::BitBtn3Click);
    connect(btnExit, &QPushButton::clicked, this, &StartForm::btnExitClick);
    ui::FormKit::onShow(this, [this] { FormShow(); });
    FormCreate();
}

void StartForm::FormCreate() { StartDirectory = QDir::currentPath(); }

void StartForm::FormShow()
{
    ui::FormKit::centreOnScreen(this);
    // The close is queued to run from the event loop after the show handling has returned.
    if (!RunStartUp()) QTimer::singleShot(0, this, &QWidget::close);
}

bool StartForm::RunStartUp()
{
    const OpeningOutcome outcome = OpenInstallation(*dmDriver);
    if (outcome.opened()) return true;
    // Fail closed: a program that could not open its installation whole (a
    // database being replaced by the installer among them) ends, so that it
    // never works on an old copy or with no passwords.
    ui::Messages::error(outcome.message);
    return false;
}

void StartForm::BitBtn1Click()
{
    // Without an accepted password the records form stays closed, and an error says why.
    if (AskAccessPassword(this))
        OpenTestRecords(this);
    else
        ui::Messages::error("Sorry, the Password is needed for this action");
}

void StartForm::BitBtn2Click() { ShowDemoTest(this); }
void StartForm::BitBtn3Click() { OpenNewTest(this); }
void StartForm::btnExitClick() { close(); }
