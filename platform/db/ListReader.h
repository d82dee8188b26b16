#pragma once
// What a list reads of a cursor: a screen of rows around the current row,
// found by key from it, never by counting rows; a list's page turned beyond
// the rows it shows; and a sample of keys spread over the table, which places
// a scroll bar. A list that follows the cursor declares how many rows it
// shows around the current one, and then each search and move of the cursor
// reads them in its own statement (see FollowingList); the reader hands them
// to the list, which keeps them for its next screen.
#include "platform/db/Table.h"

#include <QList>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace db {

using RowKey = Table::RowKey;

// Rows read in one statement around a new current row. They stand for the
// database only until the cursor's next read, write or turn of the event
// loop, and only while that row is current.
struct RowsAround {
    qint64 rowId = -1;
    quint64 readSerial = 0;
    QList<Record> before, after;               // before: nearest first
    bool beforeAll = false, afterAll = false;  // fewer than asked: the start or end is in them
    std::optional<bool> anyBefore;             // known without a row before being read

    bool standFor(const Table& table) const
    {
        return rowId == table.currentRowId() && readSerial == table.readSerial();
    }
};

// Up to `count` keys of rows spread evenly over the table by rowid, in the
// current order: where a key falls among them estimates its position.
struct KeySample {
    QList<RowKey> keys;
    qint64 rows = 0;  // rows in the table (with the filter), estimated
};

class ListReader : public FollowingList {
public:
    // `keep` receives the rows each search and move reads around the new
    // current row, once a screen is declared (setReadAhead).
    explicit ListReader(Table* table, std::function<void(RowsAround)> keep = {});
    ~ListReader();
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    Table* table() const { return m_table; }

    // A list that follows searches: each findNearest also reads up to
    // `before` rows before the found row and `after` rows from it on, in the
    // same statement, for the list's next screen; first, last and moveBy read
    // a screen (the larger of the two) beside their row the same way. 0, 0
    // (the default) leaves the cursor to read only the row.
    void setReadAhead(int before, int after);

    // Rows next to the current one, found by key: up to `before` rows before
    // it (nearest first) and up to `after` rows from it on (the current row
    // first, when it is still there). They hold the visible fields and the
    // index's keys (every field, with calculated fields), as the database
    // holds them now, or as `readAhead` holds them when it still stands for
    // the database and holds so many.
    QList<Record> fetchBefore(int before, const RowsAround* readAhead = nullptr);
    QList<Record> fetchFromCurrent(int after, const RowsAround* readAhead = nullptr);
    // Whether any row comes before the current one: a list at its top asks
    // only that, which a search may already have answered.
    bool hasRowBefore(const RowsAround* readAhead = nullptr);

    // A list's page: the `rows` rows beyond `edge`, the row at that end of the
    // screen shown, become the next screen, and the one at `offset` in it the
    // current row, read in one statement with the screen as read-ahead. False
    // (nothing moved) when fewer rows than a screen lie beyond the edge, or
    // than `offset` going on: the caller then moves by key.
    bool pageBeyond(const Record& edge, bool forward, int rows, int offset);

    // Read at the cost of `count` index look-ups whatever the table's size.
    KeySample sampleKeys(int count);
    // The lowest and highest rowid (low > high when the table is empty): with
    // no filter, high - low + 1 is the number of rows less those deleted.
    std::pair<qint64, qint64> rowIdRange();
    // Negative, zero or positive as a comes before, with or after b in the
    // current order, compared as the database compares them.
    int compareKeys(const RowKey& a, const RowKey& b) const;

    // The cursor's moves that read a screen (FollowingList).
    bool readAroundSearch(const QVariant& storedValue) override;
    bool readEnd(bool atLast) override;
    std::optional<bool> moveAround(bool forward, int steps) override;

private:
    struct ListColumns {
        const IndexDef* index = nullptr;  // the order they were worked out for
        QList<int> columns;               // the stored columns read, in order
        QList<int> places;                // a partial row's places of them (Record::places); empty when whole
    };
    // Worked out again only when the order changes: a search reads them at
    // every keystroke, and the fields a list shows are set before it is made.
    const ListColumns& listColumns();
    Record listRecord(const QSqlQuery& q, const ListColumns& list, int firstValue) const;
    // Keyed on the current row, or on `keyedOn`.
    QList<Record> readList(const QString& extraWhere, bool descending, int limit, int skip = 0,
                           const Record* keyedOn = nullptr);
    void takeAround(QList<Record> rows, qsizetype at, bool fromStart, bool toEnd,
                    std::optional<bool> anyBefore = std::nullopt);
    int screenAhead() const { return std::max(m_before, m_after); }

    QPointer<Table> m_table;  // a list may outlive the cursor
    std::function<void(RowsAround)> m_keep;
    int m_before = 0, m_after = 0;
    // The search's statements are written once for an order, a filter and a
    // set of shown fields: a search runs at every keystroke.
    struct SearchStatement {
        const IndexDef* index;
        QString filterColumn;
        QList<int> columns;
        QString both;            // the rows before the found one and from it on
        QString afterAnyBefore;  // the rows from the found one, and whether any row lies before it
    };
    std::optional<SearchStatement> m_searchStatement;
    std::optional<ListColumns> m_listColumns;
};

}  // namespace db
