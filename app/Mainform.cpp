#include "app/Mainform.h"

#include "app/Get_Pword.h"
#include "data/SharedValues.h"
#include "data/dm_Driv.h"
#include "data/InstallationOpener.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <stdexcept>

QPointer<TLicensing> Licensing;

TLicensing::TLicensing(QWidget* parent) : QWidget(parent)
{
    setObjectName("Licensing");
    setWindowTitle("Corvane Knowledge System");
    // Created in keyboard order: "&Admin", "E&xit", "&New Test", "Demo".
    BitBtn1 = new QPushButton("&Admin", this);
    btnExit = new QPushButton("E&xit", this);
    BitBtn3 = new QPushButton("&New Test", this);
    BitBtn2 = new QPushButton("Demo", this);
    const struct { QPushButton* b; const char* name; const char* accessible; } buttons[] = {
        {BitBtn2, "BitBtn2", "Demo"}, {BitBtn3, "BitBtn3", "New Test"}, {BitBtn1, "BitBtn1", "Admin"}, {btnExit, "btnExit", "Exit"}};
    for (const auto& b : buttons) {
        b.b->setObjectName(b.name);
        b.b->setAccessibleName(b.accessible);
        b.b->setMinimumSize(160, 56);
        b.b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    auto* grid = new QGridLayout(this);
    grid->addWidget(BitBtn2, 0, 0);
    grid->addWidget(BitBtn3, 0, 1);
    grid->addWidget(BitBtn1, 1, 0);
    grid->addWidget(btnExit, 1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TLicensing::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TLicensing::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TLicensing::BitBtn3Click);
    connect(btnExit, &QPushButton::clicked, this, &TLicensing::btnExitClick);
    FormCreate();
}

void TLicensing::FormCreate() { StartDirectory = QDir::currentPath(); }

void TLicensing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_startedUp) return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TLicensing::FormShow()
{
    if (m_startedUp) return;
    m_startedUp = true;
    if (!RunStartUp()) QTimer::singleShot(0, this, &QWidget::close);
}

bool TLicensing::RunStartUp()
{
    const OpeningOutcome outcome = OpenInstallation(*dmDriver);
    if (!outcome.opened()) Messages::error(outcome.message);
    // Without a database the program cannot work; otherwise the form stays,
    // and the buttons that need nothing missing still work.
    return outcome.kind != OpeningOutcome::Kind::DatabaseMissing;
}

void TLicensing::BitBtn1Click()
{
    if (!GetPasswordForm) GetPasswordForm = new TGetPasswordForm(this);
    if (GetPasswordForm->exec() == QDialog::Accepted)
        OpenTestRecords(this);
    else
        Messages::error("Sorry, the Password is needed for this action");
}

void TLicensing::BitBtn2Click() { OpenDemoTest(this); }
void TLicensing::BitBtn3Click() { OpenNewTest(this); }
void TLicensing::btnExitClick() { close(); }
