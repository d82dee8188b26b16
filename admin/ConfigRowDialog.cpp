#include "admin/ConfigRowDialog.h"

#include "data/DataModule.h"
#include "platform/db/Table.h"
#include "platform/ui/FormKit.h"

#include <QTimer>

ConfigRowDialog::ConfigRowDialog(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    ui::FormKit::onShow(this, [this] {
        try {
            FormShow();
        } catch (...) {
            // Without its row the form can do nothing: it goes, and the error is shown.
            QTimer::singleShot(0, this, &QDialog::reject);
            throw;
        }
    });
    ui::FormKit::onClose(this, [this] { FormClose(); });
}

db::Table* ConfigRowDialog::configTable() { return dmDriver->KnowledgeConfigFile; }
db::Field* ConfigRowDialog::configField(const QString& name) { return configTable()->fieldByName(name); }

void ConfigRowDialog::postAndCloseConfig()
{
    configTable()->post();
    configTable()->close();
}

void ConfigRowDialog::FormShow()
{
    configTable()->open();
    configTable()->edit();  // an empty table begins its first row here
}

void ConfigRowDialog::FormClose()
{
    db::Table* config = configTable();
    if (config->isEditing()) config->cancel();
    config->close();
}
