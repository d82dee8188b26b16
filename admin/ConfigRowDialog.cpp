#include "admin/ConfigRowDialog.h"

#include "data/dm_Driv.h"
#include "platform/db/Table.h"

#include <QShowEvent>
#include <QTimer>

ConfigRowDialog::ConfigRowDialog(QWidget* parent) : QDialog(parent) { setAttribute(Qt::WA_DeleteOnClose); }

db::Table* ConfigRowDialog::configTable() { return dmDriver->KnowledgeConfigFile; }
db::Field* ConfigRowDialog::configField(const QString& name) { return configTable()->fieldByName(name); }

void ConfigRowDialog::postAndCloseConfig()
{
    configTable()->post();
    configTable()->close();
}

void ConfigRowDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || m_shown) return;
    m_shown = true;
    try {
        FormShow();
    } catch (...) {
        // Without its row the form can do nothing: it goes, and the error is shown.
        QTimer::singleShot(0, this, &QDialog::reject);
        throw;
    }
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

void ConfigRowDialog::done(int result)
{
    FormClose();
    QDialog::done(result);
}
