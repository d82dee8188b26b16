/*
 * Shows, in a read-only text box, the counts that readDataHeld gathers from the database and the
 * data folder, with the retention period taken from the installation settings. The counts are read
 * when the dialog is built, so each opening shows them as they are at that moment. Close rejects.
 */
#include "admin/DataHeldDialog.h"

#include "data/DataModule.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "privacy/DataHeld.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DataHeldDialog::DataHeldDialog(QWidget* parent) : QDialog(parent), SingleInstance(this)
{
    setObjectName("DataHeldDialog");
    setWindowTitle("Data Held");
    DataHeld held = readDataHeld(dmDriver->CalveringDatabase, DataFolder);
    // The retention years from the installation settings replace whatever readDataHeld set, before
    // describe turns everything into lines.
    held.retentionYears = InstallationSettings::load(DataFolder).retentionYears();

    // A text box, so that every line can be reached and read by keyboard.
    txtDataHeld = new QPlainTextEdit(held.describe().join('\n'), this);
    txtDataHeld->setObjectName("txtDataHeld");
    txtDataHeld->setReadOnly(true);
    // Tab moves the focus on to Close and is not typed into the box.
    txtDataHeld->setTabChangesFocus(true);
    QLabel* caption = ui::FormKit::buddyLabel("&What the system holds, in counts:", txtDataHeld, this);
    btnClose = ui::FormKit::makeButton("Close", "btnClose", this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(txtDataHeld);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    ui::FormKit::setTabChain({txtDataHeld, btnClose});
    resize(720, 420);
    // The text box has the focus on opening, so a screen reader starts at the counts.
    ui::FormKit::onShow(this, [this] { txtDataHeld->setFocus(); });
}

void OpenDataHeld(QWidget* parent) { ui::FormKit::execSingle<DataHeldDialog>(parent); }
