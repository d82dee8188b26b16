/*
 * The start form, with buttons for the demo, a new test, the administration and exit. On
 * construction it records the working directory. On each show it centres itself and opens the
 * installation, and it closes when start-up says the program cannot go on. The administration
 * opens only after the access password is accepted.
 */
#include "app/Mainform.h"

#include "admin/Get_Know.h"
#include "app/Get_Pword.h"
#include "data/InstallationOpener.h"
#include "data/SharedValues.h"
#include "data/dm_Driv.h"
#include "platform/ui/Messages.h"
#include "registration/New_Test_Fm.h"

#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>

void OpenDemoTest(QWidget* parent);  // StartFormLinks.cpp

TLicensing::TLicensing(QWidget* parent) : QWidget(parent), SingleInstance(this)
{
    setObjectName("TLicensing");
    setWindowTitle("Corvane Knowledge System");
    BitBtn1 = FormKit::makeButton("&Admin", "BitBtn1", this);
    btnExit = FormKit::makeButton("E&xit", "btnExit", this);
    BitBtn3 = FormKit::makeButton("&New Test", "BitBtn3", this);
    BitBtn2 = FormKit::makeButton("Demo", "BitBtn2", this);
    auto* grid = new QGridLayout(this);
    const QList<QPushButton*> buttons{BitBtn2, BitBtn3, BitBtn1, btnExit};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setMinimumSize(160, 56);
        buttons[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // i / 2 and i % 2 lay the buttons out two per row: Demo and New Test on top, Admin and
        // Exit below.
        grid->addWidget(buttons[i], i / 2, i % 2);
    }
    // The tab order follows its own list, starting at Admin, and not the grid order.
    FormKit::setTabChain({BitBtn1, btnExit, BitBtn3, BitBtn2});

    connect(BitBtn1, &QPushButton::clicked, this, &TLicensing::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TLicensing::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TLicensing::BitBtn3Click);
    connect(btnExit, &QPushButton::clicked, this, &TLicensing::btnExitClick);
    FormKit::onShow(this, [this] { FormShow(); });
    FormCreate();
}

void TLicensing::FormCreate() { StartDirectory = QDir::currentPath(); }

void TLicensing::FormShow()
{
    FormKit::centreOnScreen(this);
    // The close is queued for the event loop instead of being made inside the show handler.
    if (!RunStartUp()) QTimer::singleShot(0, this, &QWidget::close);
}

bool TLicensing::RunStartUp()
{
    // Every outcome that did not open is reported, even those that let start-up go on.
    const OpeningOutcome outcome = OpenInstallation(*dmDriver);
    if (!outcome.opened()) Messages::error(outcome.message);
    // Without a database the program cannot work; otherwise the form stays,
    // and the buttons that need nothing missing still work.
    return outcome.kind != OpeningOutcome::Kind::DatabaseMissing;
}

void TLicensing::BitBtn1Click()
{
    if (AskAccessPassword(this))
        OpenTestRecords(this);
    else
        Messages::error("Sorry, the Password is needed for this action");
}

void TLicensing::BitBtn2Click() { OpenDemoTest(this); }
void TLicensing::BitBtn3Click() { OpenNewTest(this); }
void TLicensing::btnExitClick() { close(); }
