/*
 * Registers a before-post hook on the cursor that makes every attached control write its pending
 * text into the record; the destructor removes the hook only if the cursor still exists.
 */
#include "platform/ui/DataSource.h"

#include "platform/db/Table.h"

namespace ui {

DataSource::DataSource(db::Table* table, const QString& name, QObject* parent) : QObject(parent), m_table(table)
{
    setObjectName(name);
    m_hookId = table->addBeforePostHook([this] { updateRecord(); });
}

DataSource::~DataSource()
{
    if (m_table) m_table->removeBeforePostHook(m_hookId);
}

void DataSource::attach(BoundControl* control)
{
    // Attaching the same control twice keeps one entry, so each post calls it once.
    if (!m_controls.contains(control)) m_controls.append(control);
}

void DataSource::detach(BoundControl* control) { m_controls.removeAll(control); }

void DataSource::updateRecord()
{
    const auto controls = m_controls;  // a control may detach while we walk
    for (BoundControl* c : controls) c->updateRecord();
}

}  // namespace ui
