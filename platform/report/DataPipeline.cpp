/*
 * Adapts a table cursor or a query to the report's walk of first, eof, next and text. A table
 * pipeline either walks every row by moving the cursor, or in current-record mode yields the
 * cursor's current row once without moving it, tracking this with m_done. A query pipeline
 * forwards each step to the query and can seek back to any row.
 */
#include "platform/report/DataPipeline.h"

#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace report {

TablePipeline::TablePipeline(db::Table* table, Range range) : m_table(table), m_range(range) {}

void TablePipeline::first()
{
    if (m_range == Range::CurrentRecord) {
        // Limited to the current record: the cursor is never moved.
        m_done = !m_table->active() || !m_table->hasCurrentRow();
        return;
    }
    if (!m_table->active()) m_table->open();
    m_table->first();
}

bool TablePipeline::eof() const { return m_range == Range::CurrentRecord ? m_done : m_table->eof(); }

void TablePipeline::next()
{
    if (m_range == Range::CurrentRecord)
        m_done = true;
    else
        m_table->next();
}

bool TablePipeline::seek(int row)
{
    if (m_range != Range::CurrentRecord) return false;  // a cursor's position belongs to its form
    first();
    // Only row 0 exists in this mode, so any later row means eof.
    if (row > 0) m_done = true;
    return true;
}

QString TablePipeline::text(const QString& fieldName, int decimals) const
{
    const db::Field* field = m_table->fieldByName(fieldName);
    // Nulls and calls without decimals keep the data layer's own text; otherwise the value is
    // fixed-point, so 3.14159 with 2 decimals gives 3.14.
    if (decimals < 0 || field->isNull()) return field->asString();
    return QString::number(field->asFloat(), 'f', decimals);
}

QueryPipeline::QueryPipeline(db::Query* query) : m_query(query) {}

void QueryPipeline::first()
{
    if (!m_query->active()) m_query->open();
    // A forward-only query runs again for a second walk.
    m_query->seek(0);
}

bool QueryPipeline::seek(int row)
{
    if (!m_query->active()) m_query->open();
    m_query->seek(row);
    return true;
}

bool QueryPipeline::eof() const { return m_query->eof(); }
void QueryPipeline::next() { m_query->next(); }

QString QueryPipeline::text(const QString& fieldName, int decimals) const
{
    if (decimals < 0) return m_query->asString(fieldName);
    const QVariant value = m_query->value(fieldName);
    // A null gives empty text rather than a formatted zero.
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'f', decimals);
}

}  // namespace report
