/*
 * Reads the question bank in two steps. readCategories scans every row's category and stored row
 * id in the order of the index QUESTION_I, and it keeps the ids. readRow then fetches the six
 * texts of one row by its 1-based position in that scan. readRow answers only for the positions of
 * the most recent readCategories call, so it must come after one, and each new scan replaces those
 * positions.
 */
#include "data/QuestionBankReader.h"

#include "data/Fields.h"
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>
#include <stdexcept>

namespace {

const db::TableDef& questions()
{
    // Throws logic_error when Questions or its index QUESTION_I is absent from the schema, so the
    // ORDER BY clause is never built from a missing index.
    const db::TableDef* table = corvaneSchema().table(table::Questions);
    if (!table || !table->index(table_index::questions::QUESTION_I))
        throw std::logic_error("the schema has no index QUESTION_I on Questions");
    return *table;
}

}  // namespace

QuestionBankReader::QuestionBankReader(db::Database& database) : m_database(database) {}

QStringList QuestionBankReader::readCategories()
{
    // The order of QuestionFile on "QUESTION_I": its keys, then the row id.
    const db::Dialect& dialect = m_database.dialect();
    const QString scan =
        QString("SELECT %1, %2 FROM %3 ORDER BY %4")
            .arg(dialect.rowId(), field::questions::Q_CATEGORY, table::Questions,
                 dialect.indexOrder(questions(), questions().index(table_index::questions::QUESTION_I)).join(", "));
    QStringList categories;
    // Cleared before the query so that positions count from this scan alone.
    m_rowIds.clear();
    QSqlQuery& q = m_database.cached(scan, {});
    while (q.next()) {
        // Column 0 is the row id and column 1 the category, as the SELECT lists them. Entry i of
        // m_rowIds and entry i of categories describe the same row.
        m_rowIds << q.value(0).toLongLong();
        categories << q.value(1).toString();
    }
    q.finish();
    return categories;
}

QuestionBankReader::Texts QuestionBankReader::readRow(int r)
{
    // Example: after a scan of 500 rows, r = 500 reads m_rowIds[499], while r = 0 or r = 501
    // throws before any query runs.
    if (r < 1 || r > m_rowIds.size())
        throw db::DatabaseError(QString("The question bank has no row %1").arg(r), table::Questions);
    using namespace field::questions;
    const QString columns = QStringList{QUESTION, FILE_NAME, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3}.join(", ");
    QSqlQuery& q = m_database.cached(
        QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns, table::Questions, m_database.dialect().rowId()),
        {m_rowIds.at(r - 1)});
    // The scan saw this row id, but the row no longer exists. finish releases the cached query
    // before the throw.
    if (!q.next()) {
        q.finish();
        throw db::DatabaseError("A question of the bank was deleted while the paper was being drawn", table::Questions);
    }
    Texts t{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
    q.finish();
    return t;
}
