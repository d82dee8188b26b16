#pragma once
// A cursor on one table: a current index chosen by name, a current row, the
// states inactive, browse, insert and edit, and field objects by name.
// Rows are read one at a time by key (keyset navigation), so a cursor over a
// large table opens and moves in milliseconds and never loads the table.
// Its statements are written by TableSql; a list's screen of rows around the
// current one is read by a ListReader.
#include "platform/db/AttachedCursor.h"
#include "platform/db/Schema.h"
#include "platform/db/TableSql.h"

#include <QObject>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace db {

class Database;
class Dialect;
class Table;

enum class TableState { Inactive, Browse, Insert, Edit };

// A field's value as the database stores it, and a stored value as the field holds it.
QVariant toStorage(const QVariant& value, FieldType type);
QVariant fromStorage(QVariant stored, FieldType type);

// One row's values: every stored column of the table, then the calculated
// fields; a list's row holds only the columns the list read.
struct Record {
    const Table* table = nullptr;
    qint64 rowId = -1;
    QVector<QVariant> values;
    QVector<QVariant> stored;  // the stored columns exactly as read; empty for a new row
    bool partial = false;      // read whole when next asked for: a list's row, or an edited row
    // A list's row: where each column's value stands in values (-1: not
    // read), shared by the rows of one read. Empty: values holds every column.
    QList<int> places;

    const QVariant& at(int index) const;  // by the field's index; null when not held
    QVariant value(const QString& fieldName) const;
    QString text(const QString& fieldName) const;
    QString textAt(int index) const;                                 // by the field's index, as lists read it
    void setValue(const QString& fieldName, const QVariant& value);  // calculated fields
};

class Field {
public:
    Field(Table* table, int index, ColumnDef def, bool calculated, QString objectName);

    QString fieldName() const { return m_def.name; }
    QString objectName() const { return m_objectName; }
    FieldType dataType() const { return m_def.type; }
    int size() const { return m_def.width; }
    bool isCalculated() const { return m_calculated; }
    int index() const { return m_index; }
    Table* table() const { return m_table; }

    // How lists show the field.
    QString displayLabel;
    int displayWidth = 0;  // characters; 0: the width of its values
    bool visible = true;

    bool isNull() const;
    QVariant value() const;
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    QDate asDate() const;

    // Each setter checks the value against the column and throws a
    // DatabaseError naming the field and the value when it does not fit.
    void setAsString(const QString& text);
    void setAsInteger(int value);
    void setAsFloat(double value);
    void setAsDate(const QDate& value);
    void setValue(const QVariant& value);
    void clear();

private:
    Table* m_table;
    int m_index;
    ColumnDef m_def;
    bool m_calculated;
    QString m_objectName;
};

// A list that shows a screen of rows around the current row reads them with
// each move of the cursor, in the same statement: a search at each keystroke,
// first, last and moves by a number of rows (see ListReader). Each places the
// cursor on the row it read (Table::takeRow); the cursor then sets its ends
// and says that it moved.
class FollowingList {
public:
    // The first row whose first key is at or after the stored value; false,
    // with nothing moved, when there is none.
    virtual bool readAroundSearch(const QVariant& storedValue) = 0;
    // The first or the last row; false when the table shows none.
    virtual bool readEnd(bool atLast) = 0;
    // `steps` rows on or back: nullopt, with nothing moved, when the cursor
    // must move by key alone; else whether it stopped short at the end.
    virtual std::optional<bool> moveAround(bool forward, int steps) = 0;

protected:
    ~FollowingList() = default;
};

class Table : public QObject, public AttachedCursor {
    Q_OBJECT
public:
    Table(Database* database, const QString& tableName, const QString& componentName = {}, QObject* parent = nullptr);
    ~Table() override;

    QString tableName() const { return m_tableName; }
    QString componentName() const { return m_componentName; }
    Database* database() const { return m_database; }
    const TableDef& definition() const { return *m_def; }

    // Field objects: by default every column; a cursor may declare fewer.
    void declareFields(const QStringList& names);
    Field* addCalculatedField(const QString& name, int width, const QString& displayLabel);
    Field* fieldByName(const QString& name) const;  // throws when unknown
    Field* findField(const QString& name) const;    // nullptr when unknown
    QList<Field*> fields() const;
    int fieldIndex(const QString& name) const;  // -1 when unknown
    int columnCount() const { return m_columns.size(); }
    const ColumnDef& columnAt(int i) const { return m_columns.at(i); }

    void setIndexName(const QString& indexName);
    QString indexName() const { return m_indexName; }

    // Filters of the form  FIELD = 'X'.
    void setFilterText(const QString& filter);
    QString filterText() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    void open();
    void close();
    bool active() const { return m_state != TableState::Inactive; }
    TableState state() const { return m_state; }
    bool isEditing() const { return m_state == TableState::Insert || m_state == TableState::Edit; }

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return !m_hasRow && m_state == TableState::Browse; }
    bool hasCurrentRow() const { return m_hasRow || m_state == TableState::Insert; }

    void append();
    void edit();
    // An edited row writes only the fields that changed, and only when none of
    // them was changed by another program since this cursor read the row (a
    // row gone counts as changed): else it throws RecordChangedElsewhere and
    // stays in edit state with the entries. After a post the row is read again.
    void post();
    void cancel();
    // Deletes the current row as it was read; one that another program
    // changed or deleted meanwhile is refused (RecordChangedElsewhere).
    void deleteRecord();
    // Reads the current row again as stored now, for an action that must see
    // another program's change (a re-print); false, with the row as it was,
    // when it has been deleted.
    bool refreshCurrentRow();
    void emptyTable();

    // Keyed positioning on the first key field of the current index: the first
    // row whose key is equal to the value or follows it; the last row if none.
    void findNearest(const QVariant& firstKeyValue);
    bool gotoRowId(qint64 rowId);  // false (and the first row) when it is gone

    // A row's place in the current order: its values of the current index's
    // key fields as stored, then its rowid. Lists move by these, never by
    // counting rows.
    using RowKey = QVariantList;
    RowKey keyOf(const Record& row) const { return keyValues(row); }
    RowKey currentKey() const { return keyValues(m_current); }
    // Goes to the row with this key or, when it is gone, to the one that
    // follows it; to the last row when none follows.
    void gotoKey(const RowKey& key);
    // Moves `distance` rows on (back, when negative) in the order, by key;
    // with fewer rows left it stops on the last (first) row and sets eof (bof).
    void moveBy(int distance);

    // Adds 1 to a whole number held in this single-row table, in one
    // statement, and returns what it held before (empty counts as 0). An
    // empty table gets its row, holding 1, and 0 is returned. Two programs
    // never receive the same number. The cursor need not be open.
    qint64 takeNumber(const QString& fieldName);

    int recordCount();
    // The current row with every field: a row a search found for a list is
    // read whole only now, when something asks for more than the list shows.
    const Record& currentRecord() const;
    qint64 currentRowId() const { return m_current.rowId; }
    // A list that reads its screen with each search and move (none: only the
    // row is read). It must let go before it is destroyed.
    void setFollowingList(FollowingList* list) { m_following = list; }
    FollowingList* followingList() const { return m_following; }
    // Counts the reads ended: what was read with a move stands for the
    // database only while this stays the same (until the next read, write or
    // turn of the event loop).
    quint64 readSerial() const { return m_readSerial; }

    void setCalcFieldsHandler(std::function<void(Record&)> handler) { m_calcFields = std::move(handler); }
    // Called before a row is posted, so that bound controls hand over what is typed.
    int addBeforePostHook(std::function<void()> hook);
    void removeBeforePostHook(int id);

    // Used by the database (see AttachedCursor).
    void finishRead() override;
    void releaseStatements() override;
    void transactionEnded(bool committed) override;

    // Used by Field.
    QVariant currentValue(int index) const;
    void setCurrentValue(int index, const QVariant& value);
    QVariant convertForField(const Field& field, const QVariant& input) const;

    // Used by a list's reader (ListReader).
    const IndexDef* index() const { return m_index; }
    int storedCount() const { return m_storedCount; }
    // Whether a row was read and stands as current (or stood, before an append).
    bool hasReadRow() const { return m_hasRow; }
    // The statements in the current order, through the filter when it is on.
    TableSql sql() const;
    void requireActive() const;
    void checkBrowseMode();  // posts a pending edit
    void computeCalcFields(Record& r) const;
    // A row read by key becomes the current row; the move that read it sets
    // the ends and says that it moved (see moved()).
    void takeRow(const Record& row);
    // A list's own move ended on a row taken: off both ends, and said.
    void moved();

signals:
    void afterEdit();
    void stateChanged();
    void currentChanged();  // another row, or the row's values reloaded
    void contentChanged();  // rows added, removed, reordered or filtered
    void fieldChanged(int fieldIndex);

private:
    // What a post inside a transaction leaves behind, for a rollback to restore.
    struct BeforePost {
        TableState state;
        Record current, savedForCancel;
        qint64 rowBeforeInsert;
        bool hasRow;
    };
    std::optional<bool> writeEditedRow();
    bool insertRow();
    bool takeReturned(QSqlQuery& q, const QList<int>& columns);
    void requireEditing(const QString& fieldName) const;
    bool provedMissing() const;
    const Dialect& dialect() const;
    QVariantList keyValues(const Record& r) const;
    bool fetchOne(const QString& extraWhere, const QVariantList& extraBinds, bool descending, int skip = 0);
    void openRead(const QString& extraWhere, const QVariantList& extraBinds, int batch = FirstBatch);
    bool readNext();
    void readEnd(bool atLast);
    void completeCurrent() const;
    Record readRecord(const QSqlQuery& q) const;
    Record blankRecord() const;
    void setEmptyPosition();
    void parseFilter();

    Database* m_database;
    QString m_tableName, m_componentName;
    const TableDef* m_def = nullptr;
    QList<ColumnDef> m_columns;  // stored columns, then calculated ones
    int m_storedCount = 0;
    QString m_columnList;  // every stored column, as every read names them after the row id
    std::vector<std::unique_ptr<Field>> m_fields;
    QString m_indexName;
    const IndexDef* m_index = nullptr;
    QList<int> m_indexFields;  // the index's keys as fields: every move and list row reads its key
    QString m_filterText;
    bool m_filtered = false;
    std::optional<ColumnFilter> m_filter;
    TableState m_state = TableState::Inactive;
    // Mutable: a partial current row is completed when first read.
    mutable Record m_current;
    Record m_savedForCancel;
    qint64 m_rowBeforeInsert = -1;
    std::optional<BeforePost> m_beforeTransactionPost;
    bool m_hasRow = false, m_eof = true, m_bof = true;
    std::function<void(Record&)> m_calcFields;
    // The open forward read that next() continues, while nothing was written.
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_readStatements;
    QSqlQuery* m_read = nullptr;
    FollowingList* m_following = nullptr;
    quint64 m_readSerial = 0;
    // Where reads cannot stay open row by row, they come in batches of this
    // many; the read goes on from the last row of a full batch.
    // The first batch is one row, as most reads position on a row; a walk
    // through the rows goes on in batches eight times larger each time, up
    // to this many. A read from the first row is most often a walk or a
    // screen, and starts with a larger batch.
    static constexpr int ReadBatch = 200;
    static constexpr int FirstBatch = 1;
    static constexpr int WalkBatch = 64;
    bool m_readBatched = false;
    int m_readBatch = FirstBatch;
    int m_readInBatch = 0;
    std::map<int, std::function<void()>> m_beforePost;
    int m_nextHookId = 1;
};

}  // namespace db
