#include "platform/db/ListReader.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace db {

namespace {

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// As the engine orders two stored values: numbers before text, text by
// character under UTF-8's order, with the ASCII letters folded under NOCASE.
// In place, as a list compares keys many times per move.
int compareStored(const QVariant& a, const QVariant& b, bool noCase)
{
    if (isText(a) != isText(b)) return isText(a) ? 1 : -1;
    if (!isText(a)) {
        const double x = a.toDouble(), y = b.toDouble();
        return (x > y) - (x < y);
    }
    const QString& p = *static_cast<const QString*>(a.constData());
    const QString& q = *static_cast<const QString*>(b.constData());
    const auto fold = [noCase](char16_t c) { return noCase && c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    const qsizetype common = std::min(p.size(), q.size());
    for (qsizetype i = 0; i < common; ++i) {
        char32_t x = fold(p.at(i).unicode()), y = fold(q.at(i).unicode());
        if (x == y) continue;
        // A character beyond U+FFFF is a surrogate pair, which UTF-16 orders
        // before U+E000-U+FFFF and UTF-8 after them: surrogates move up.
        if (x >= 0xD800 && y >= 0xD800) {
            x += x < 0xE000 ? 0x2000 : -0x800;
            y += y < 0xE000 ? 0x2000 : -0x800;
        }
        return x < y ? -1 : 1;
    }
    return (p.size() > q.size()) - (p.size() < q.size());
}

}  // namespace

ListReader::ListReader(Table* table, std::function<void(RowsAround)> keep) : m_table(table), m_keep(std::move(keep)) {}

ListReader::~ListReader()
{
    if (m_table && m_table->followingList() == this) m_table->setFollowingList(nullptr);
}

void ListReader::setReadAhead(int before, int after)
{
    m_before = std::max(before, 0);
    m_after = std::max(after, 0);
    // With nothing declared, searches read only the found row.
    if (!m_table) return;
    if (m_after > 0)
        m_table->setFollowingList(this);
    else if (m_table->followingList() == this)
        m_table->setFollowingList(nullptr);
}

int ListReader::compareKeys(const RowKey& a, const RowKey& b) const
{
    const IndexDef* index = m_table->index();
    const int keyFields = index ? index->keys.size() : 0;
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        // Only the index's text keys carry its collation; the rowid is a number.
        const bool noCase = i < keyFields && index->noCase;
        if (const int c = compareStored(a.at(i), b.at(i), noCase)) return c;
    }
    return int(a.size()) - int(b.size());
}

// ---- Reading around the current row -------------------------------------------

// What a list needs of a row: the fields it shows and the index's keys; with
// calculated fields every column, since they may read any of them.
const ListReader::ListColumns& ListReader::listColumns()
{
    const IndexDef* index = m_table->index();
    if (m_listColumns && m_listColumns->index == index) return *m_listColumns;
    const int stored = m_table->storedCount();
    QList<bool> wanted(stored, m_table->columnCount() > stored);
    if (index)
        for (const QString& k : index->keys) wanted[m_table->fieldIndex(k)] = true;
    for (const Field* f : m_table->fields())
        if (f->visible && f->index() < stored) wanted[f->index()] = true;
    ListColumns& list = m_listColumns.emplace();
    list.index = index;
    for (int i = 0; i < stored; ++i)
        if (wanted.at(i)) list.columns << i;
    // A partial row holds only these: a list reads a few of many columns,
    // for every row of every screen.
    if (list.columns.size() < stored) {
        list.places = QList<int>(m_table->columnCount(), -1);
        for (int i = 0; i < list.columns.size(); ++i) list.places[list.columns.at(i)] = i;
    }
    return list;
}

// A row as a list reads it: its rowid at `firstValue`, then the columns.
Record ListReader::listRecord(const QSqlQuery& q, const ListColumns& list, int firstValue) const
{
    const QList<int>& columns = list.columns;
    const Table* table = m_table;
    Record r;
    r.table = table;
    r.rowId = q.value(firstValue).toLongLong();
    r.partial = !list.places.isEmpty();
    r.places = list.places;
    // A row read whole keeps what is stored too, as an edit compares with it;
    // a partial row is read again before it is edited.
    if (r.partial) {
        r.values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            r.values.emplaceBack(fromStorage(q.value(firstValue + 1 + i), table->columnAt(columns.at(i)).type));
    } else {
        r.values.resize(table->columnCount());
        r.stored.resize(table->storedCount());
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columns.at(i);
            r.stored[column] = q.value(firstValue + 1 + i);
            r.values[column] = fromStorage(r.stored.at(column), table->columnAt(column).type);
        }
    }
    table->computeCalcFields(r);
    return r;
}

QList<Record> ListReader::readList(const QString& extraWhere, bool descending, int limit, int skip,
                                   const Record* keyedOn)
{
    m_table->finishRead();  // a list reads what the database holds now
    const ListColumns& columns = listColumns();
    const TableSql sql = m_table->sql();
    QVariantList binds;
    const QString statement =
        sql.selectSome(extraWhere, binds, keyedOn ? m_table->keyOf(*keyedOn) : m_table->currentKey(), descending,
                       sql.selectList(columns.columns), limit, skip);
    QSqlQuery& q = m_table->database()->cached(statement, binds);
    QList<Record> rows;
    rows.reserve(limit);
    while (q.next()) rows << listRecord(q, columns, 0);
    q.finish();
    return rows;
}

// Rows read in one statement, in the index's order, of which the one at `at`
// becomes current; the others go to the list as its read-ahead on either
// side. `fromStart`, `toEnd`: nothing lies beyond them on that side.
void ListReader::takeAround(QList<Record> rows, qsizetype at, bool fromStart, bool toEnd, std::optional<bool> anyBefore)
{
    m_table->takeRow(rows.at(at));
    RowsAround ahead;
    if (at > 0) ahead.before.reserve(at);
    for (qsizetype i = at - 1; i >= 0; --i) ahead.before << std::move(rows[i]);
    rows.remove(0, at);
    ahead.after = std::move(rows);
    ahead.beforeAll = fromStart;
    ahead.afterAll = toEnd;
    ahead.anyBefore = anyBefore;
    ahead.rowId = m_table->currentRowId();
    ahead.readSerial = m_table->readSerial();
    if (m_keep) m_keep(std::move(ahead));
    m_table->database()->readOpened();  // they stand for the database only until the event loop turns
}

namespace {

// Up to `count` rows of one side of the read-ahead, when it holds them.
std::optional<QList<Record>> fromReadAhead(const RowsAround* ahead, const Table& table, int count, bool before)
{
    if (!ahead || !ahead->standFor(table)) return std::nullopt;
    const QList<Record>& rows = before ? ahead->before : ahead->after;
    if (count == rows.size()) return rows;  // shared, not copied
    if (count < rows.size()) return rows.first(count);
    if (before ? ahead->beforeAll : ahead->afterAll) return rows;
    return std::nullopt;
}

}  // namespace

QList<Record> ListReader::fetchBefore(int before, const RowsAround* readAhead)
{
    m_table->requireActive();
    if (!m_table->hasReadRow() || m_table->state() == TableState::Insert || before <= 0) return {};
    if (auto rows = fromReadAhead(readAhead, *m_table, before, true)) return *rows;
    return readList(m_table->sql().fromKey("<"), true, before);
}

bool ListReader::hasRowBefore(const RowsAround* readAhead)
{
    m_table->requireActive();
    if (!m_table->hasReadRow() || m_table->state() == TableState::Insert) return false;
    if (readAhead && readAhead->standFor(*m_table)) {
        if (!readAhead->before.isEmpty()) return true;
        if (readAhead->beforeAll) return false;
        if (readAhead->anyBefore) return *readAhead->anyBefore;
    }
    return !readList(m_table->sql().fromKey("<"), true, 1).isEmpty();
}

QList<Record> ListReader::fetchFromCurrent(int after, const RowsAround* readAhead)
{
    m_table->requireActive();
    if (!m_table->hasReadRow() || m_table->state() == TableState::Insert || after <= 0) return {};
    if (auto rows = fromReadAhead(readAhead, *m_table, after, false)) return *rows;
    return readList(m_table->sql().fromKey(">="), false, after);
}

// ---- The cursor's moves for a list -------------------------------------------

// The search and the list's screen in one statement: the rows before the
// first key at or after the value, nearest first, then the rows from it on.
// The found row becomes current as the list read it.
bool ListReader::readAroundSearch(const QVariant& searchValue)
{
    m_table->finishRead();
    const TableSql sql = m_table->sql();
    const QString filterColumn = sql.filterColumn();
    const ListColumns& columns = listColumns();
    if (!m_searchStatement || m_searchStatement->index != m_table->index() ||
        m_searchStatement->filterColumn != filterColumn || m_searchStatement->columns != columns.columns) {
        const QString shown = sql.selectList(columns.columns);
        m_searchStatement = SearchStatement{m_table->index(), filterColumn, columns.columns, sql.searchAround(shown),
                                            sql.searchOnward(shown)};
    }
    QVariantList afterBinds;
    sql.filterWhere(afterBinds);
    afterBinds << searchValue << m_after;
    Database& database = *m_table->database();
    // A list asks at most whether a row lies before the found one: the
    // embedded engine answers that beside the rows, once, for less than the
    // union costs it (which copies every row once more). A server is asked
    // the union, in one round trip, whatever the list asks.
    if (sql.dialect().readsRowByRow() && m_before <= 1) {
        QVariantList binds;
        sql.filterWhere(binds);
        binds << searchValue << afterBinds;
        QSqlQuery& q = database.cached(m_searchStatement->afterAnyBefore, binds);
        QList<Record> after;
        after.reserve(m_after);
        std::optional<bool> anyBefore;
        while (q.next()) {
            if (!anyBefore) anyBefore = q.value(1 + int(columns.columns.size())).toInt() != 0;
            after << listRecord(q, columns, 0);
        }
        q.finish();
        if (after.isEmpty()) return false;
        const bool toEnd = after.size() < m_after;
        takeAround(std::move(after), 0, !*anyBefore, toEnd, anyBefore);
        return true;
    }
    QVariantList binds;
    sql.filterWhere(binds);
    binds << searchValue << m_before << afterBinds;
    QSqlQuery& q = database.cached(m_searchStatement->both, binds);
    QList<Record> before, after;  // before: nearest first
    before.reserve(m_before);
    after.reserve(m_after);
    while (q.next()) (q.value(0).toInt() == 0 ? before : after) << listRecord(q, columns, 1);
    q.finish();
    if (after.isEmpty()) return false;
    // In the index's order: the rows before the found one, then it and those after it.
    const qsizetype found = before.size();
    const bool fromStart = before.size() < m_before, toEnd = after.size() < m_after;
    QList<Record> rows;
    rows.reserve(before.size() + after.size());
    for (auto it = before.rbegin(); it != before.rend(); ++it) rows << std::move(*it);
    for (Record& r : after) rows << std::move(r);
    takeAround(std::move(rows), found, fromStart, toEnd);
    return true;
}

// A list's first or last row with a screen beside it, in one statement.
bool ListReader::readEnd(bool atLast)
{
    const int wanted = screenAhead() + 1;
    QList<Record> rows = readList({}, atLast, wanted);
    if (rows.isEmpty()) return false;
    const bool whole = rows.size() < wanted;
    if (atLast) std::reverse(rows.begin(), rows.end());
    const qsizetype at = atLast ? rows.size() - 1 : 0;
    takeAround(std::move(rows), at, !atLast || whole, atLast || whole);
    return true;
}

// A list's move, read in one statement: the target and the rows the list
// declared it wants on either side of it. When those reach back to the current
// row, the read starts at it, and a current row deleted elsewhere sends the
// move by key alone (nullopt). Else the read skips the rows passed over,
// counted from where the current row stands, and a move past the end goes by
// key alone too.
std::optional<bool> ListReader::moveAround(bool forward, int steps)
{
    // On the side of the target toward the current row, and from the target
    // on in the move's direction (the target counted).
    const int behind = forward ? m_before : m_after - 1;
    const int ahead = forward ? m_after : m_before + 1;
    const bool fromCurrent = behind >= steps;
    const int wanted = fromCurrent ? steps + ahead : behind + ahead;
    const QString where = m_table->sql().fromKey(fromCurrent ? (forward ? ">=" : "<=") : (forward ? ">" : "<"));
    QList<Record> rows = readList(where, !forward, wanted, fromCurrent ? 0 : steps - 1 - behind);
    const qsizetype target = fromCurrent ? std::min<qsizetype>(steps, rows.size() - 1) : behind;
    if (fromCurrent ? rows.isEmpty() || rows.first().rowId != m_table->currentRowId() : rows.size() <= target)
        return std::nullopt;
    const bool reachedEnd = rows.size() < wanted;
    if (!forward) std::reverse(rows.begin(), rows.end());
    const qsizetype at = forward ? target : rows.size() - 1 - target;
    takeAround(std::move(rows), at, !forward && reachedEnd, forward && reachedEnd);
    // Fewer rows than the move: it stopped at the end, as last() and first() do.
    return fromCurrent && target < steps;
}

bool ListReader::pageBeyond(const Record& edge, bool forward, int rows, int offset)
{
    m_table->requireActive();
    m_table->checkBrowseMode();
    if (!m_table->hasReadRow() || rows <= 0 || offset < 0 || offset >= rows) return false;
    // Keyed on the edge as it was read: an edge deleted since counts from
    // where it stood. One row more than a screen tells whether it reaches the end.
    const QList<Record> beyond = readList(m_table->sql().fromKey(forward ? ">" : "<"), !forward, rows + 1, 0, &edge);
    // Going back, a screen must stand wholly before the edge; going on, the
    // row at `offset` must be there.
    if (forward ? beyond.size() <= offset : beyond.size() <= rows) return false;
    // In the index's order, with the edge on the side it stands: it is never
    // shown again, but says that rows lie on that side. Going back, the row
    // read beyond the screen stands first.
    QList<Record> ordered;
    if (forward)
        ordered << edge << beyond;
    else
        ordered = QList<Record>(beyond.crbegin(), beyond.crend()) << edge;
    takeAround(std::move(ordered), 1 + offset, false, forward && beyond.size() <= rows);
    m_table->moved();
    return true;
}

// ---- The sample of keys ---------------------------------------------------------

std::pair<qint64, qint64> ListReader::rowIdRange()
{
    m_table->requireActive();
    QSqlQuery& range = m_table->database()->cached(m_table->sql().rowIdRange(), {});
    const bool any = range.next() && !range.value(0).isNull();
    const std::pair<qint64, qint64> lowHigh{any ? range.value(0).toLongLong() : 0,
                                            any ? range.value(1).toLongLong() : -1};
    range.finish();
    return lowHigh;
}

KeySample ListReader::sampleKeys(int count)
{
    m_table->requireActive();
    KeySample sample;
    // No current row: nothing passes the filter (and probing would scan).
    if (!m_table->hasReadRow()) return sample;
    const auto [low, high] = rowIdRange();
    if (high < low || count <= 0) return sample;
    const qint64 span = high - low + 1;
    const qint64 step = std::max<qint64>(1, (span + count - 1) / count);
    // The gaps the probes cross tell how densely the filter lets rows through.
    QVariantList binds{low, step, step, high};
    const QString sql = m_table->sql().sampleKeys(binds);
    QSqlQuery& q = m_table->database()->cached(sql, binds);
    const IndexDef* index = m_table->index();
    qint64 hits = 0, crossed = 0, lastRowId = std::numeric_limits<qint64>::min();
    while (q.next()) {
        const qint64 rowId = q.value(1).toLongLong();
        ++hits;
        crossed += rowId - q.value(0).toLongLong() + 1;
        if (rowId == lastRowId) continue;  // probes in one gap find the same row
        lastRowId = rowId;
        Record r;  // only the key fields are read
        r.table = m_table;
        r.rowId = rowId;
        r.values.resize(m_table->columnCount());
        for (int i = 0; index && i < index->keys.size(); ++i) {
            const int column = m_table->fieldIndex(index->keys.at(i));
            r.values[column] = fromStorage(q.value(2 + i), m_table->columnAt(column).type);
        }
        sample.keys << m_table->keyOf(r);
    }
    q.finish();
    // With every rowid probed the sample is the whole table; else the filter
    // passes about `hits` rows in `crossed` rowids.
    const qint64 found = sample.keys.size();
    sample.rows = step == 1 || crossed == 0 ? found : std::max(found, span * hits / crossed);
    return sample;
}

}  // namespace db
