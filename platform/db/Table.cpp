/*
 * A cursor over one schema table, for forms. Field objects read and write the values of the
 * current Record through their Table, and the Table moves, edits, posts and deletes rows with SQL
 * that TableSql builds in the database's Dialect. Rows follow the current index's keys with the
 * row id as the final tie-break. Walking forward continues one open read in growing batches, while
 * other moves fetch a single row beyond the current row's key. Edits are held in m_current against
 * m_savedForCancel; a post writes only the fields that changed, each on the condition that it
 * still holds its value as read, and keeps the state before the post so that a rolled-back
 * transaction restores the pending edit.
 */
#include "platform/db/Table.h"

#include "platform/db/Characters.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateText.h"
#include "platform/db/Dialect.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace db {

namespace {
// Refusals name a field as the user knows it: its display label, which a form
// may set to the wording of its box; the field name when it has none.
QString shownName(const Field& field) { return field.displayLabel.isEmpty() ? field.fieldName() : field.displayLabel; }
}  // namespace

// ---- Record ---------------------------------------------------------------

const QVariant& Record::at(int index) const
{
    // A static null value is returned for any missing index, so that the reference outlives the
    // call.
    static const QVariant none;
    // When places is filled (a row read in part), it maps a field index to a position in values;
    // when it is empty, values are in field order. An index of -1, or one missing from places,
    // yields the null value.
    const int i = places.isEmpty() ? index : places.value(index, -1);
    return i >= 0 && i < values.size() ? values.at(i) : none;
}

// A Record without a table, or an unknown name, gives an invalid QVariant instead of throwing.
QVariant Record::value(const QString& fieldName) const { return at(table ? table->fieldIndex(fieldName) : -1); }

QString Record::text(const QString& fieldName) const { return textAt(table ? table->fieldIndex(fieldName) : -1); }

QString Record::textAt(int index) const
{
    const QVariant& v = at(index);
    // Dates are shown in DateText's format, not as QVariant's own string.
    if (v.typeId() == QMetaType::QDate) return DateText::format(v.toDate());
    return v.toString();
}

void Record::setValue(const QString& fieldName, const QVariant& v)
{
    const int i = table ? table->fieldIndex(fieldName) : -1;
    // Unlike value(), setting an unknown field throws.
    if (i < 0) throw DatabaseError(QString("Field '%1' not found").arg(fieldName));
    const ColumnDef& c = table->columnAt(i);
    QVariant stored = v;
    // Text is cut to the column's width, and a width of 0 means no limit; other values are stored
    // as given, without conversion.
    if (c.type == FieldType::Text && c.width > 0) stored = Characters::left(v.toString(), c.width);
    values[i] = stored;
}

// ---- Field ----------------------------------------------------------------

Field::Field(Table* table, int index, ColumnDef def, bool calculated, QString objectName)
    : displayLabel(def.name), m_table(table), m_index(index), m_def(std::move(def)), m_calculated(calculated),
      m_objectName(std::move(objectName))
{
}

// The value is read through the table, so that a row held in part is completed first.
QVariant Field::value() const { return m_table->currentValue(m_index); }

bool Field::isNull() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return true;
    // An empty string or an invalid date counts as null, as text and dates are stored as '' and
    // never as NULL.
    if (v.typeId() == QMetaType::QString) return v.toString().isEmpty();
    if (v.typeId() == QMetaType::QDate) return !v.toDate().isValid();
    return false;
}

QString Field::asString() const
{
    if (isNull()) return {};
    const QVariant v = value();
    switch (m_def.type) {
    case FieldType::Date: return DateText::format(v.toDate());
    // Up to 15 significant digits: 0.1 gives "0.1", and 1e20 gives "1e+20".
    case FieldType::Float: return QString::number(v.toDouble(), 'g', 15);
    case FieldType::SmallInt:
    case FieldType::Integer: return QString::number(v.toInt());
    default: return v.toString();
    }
}

int Field::asInteger() const
{
    if (isNull()) return 0;
    switch (m_def.type) {
    // A Float is rounded: 2.6 gives 3.
    case FieldType::Float: return qRound(value().toDouble());
    case FieldType::SmallInt:
    case FieldType::Integer: return value().toInt();
    default: {
        bool ok = false;
        // Text is trimmed before it is parsed: " 42 " gives 42, while "4x" throws and names the
        // field by its label.
        const int n = asString().trimmed().toInt(&ok);
        if (!ok)
            throw DatabaseError(
                QString("'%1' is not a valid integer value for field '%2'").arg(asString(), shownName(*this)),
                m_table->tableName(), fieldName());
        return n;
    }
    }
}

double Field::asFloat() const
{
    if (isNull()) return 0.0;
    // Other types are parsed from asString; a Date's formatted text does not parse as a number, so
    // it throws.
    if (m_def.type == FieldType::Float || m_def.type == FieldType::SmallInt || m_def.type == FieldType::Integer)
        return value().toDouble();
    bool ok = false;
    const double d = asString().trimmed().toDouble(&ok);
    if (!ok)
        throw DatabaseError(
            QString("'%1' is not a valid floating point value for field '%2'").arg(asString(), shownName(*this)),
            m_table->tableName(), fieldName());
    return d;
}

QDate Field::asDate() const
{
    if (isNull()) return {};
    if (m_def.type == FieldType::Date) return value().toDate();
    // Any field that is not a Date is parsed by DateText::parse; text it cannot read throws.
    const auto d = DateText::parse(asString());
    if (!d)
        throw DatabaseError(QString("'%1' is not a valid date for field '%2'").arg(asString(), shownName(*this)),
                            m_table->tableName(), fieldName());
    return *d;
}

// Every setter converts and checks the value through convertForField, then stores it through
// setCurrentValue, which requires edit mode for stored fields.
void Field::setValue(const QVariant& v) { m_table->setCurrentValue(m_index, m_table->convertForField(*this, v)); }
void Field::setAsString(const QString& text) { setValue(QVariant(text)); }
void Field::setAsInteger(int v) { setValue(QVariant(v)); }
void Field::setAsFloat(double v) { setValue(QVariant(v)); }
// An invalid date becomes null, so it converts to an empty date.
void Field::setAsDate(const QDate& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
void Field::clear() { setValue(QVariant()); }

// ---- Table: set-up ----------------------------------------------------------

Table::Table(Database* database, const QString& tableName, const QString& componentName, QObject* parent)
    : QObject(parent), m_database(database), m_tableName(tableName), m_componentName(componentName)
{
    // The schema lookup ignores case; m_def points into the schema that the database holds.
    m_def = database->schema().table(tableName);
    if (!m_def) throw DatabaseError(QString("Table '%1' is not part of this database").arg(tableName), tableName);
    m_columns = m_def->columns;
    // m_storedCount marks where calculated fields begin. It stays fixed while addCalculatedField
    // appends to m_columns.
    m_storedCount = m_columns.size();
    QStringList names;
    for (const ColumnDef& c : m_columns) names << c.name;
    m_columnList = names.join(", ");
    setObjectName(componentName);
    // An empty list declares a field for every stored column.
    declareFields({});
    // The current row and its cancel copy start blank, so fields read as empty before the table
    // opens.
    m_current = blankRecord();
    m_savedForCancel = m_current;
    m_database->attach(this);
}

Table::~Table()
{
    // Prepared statements are released before the table detaches from its database.
    releaseStatements();
    m_database->detach(this);
}

void Table::finishRead()
{
    if (m_read) m_read->finish();
    m_read = nullptr;
    ++m_readSerial;  // what a list read with a move no longer stands
}

void Table::releaseStatements()
{
    finishRead();
    m_readStatements.clear();
}

void Table::declareFields(const QStringList& names)
{
    m_fields.clear();
    for (int i = 0; i < m_storedCount; ++i) {
        const ColumnDef& c = m_columns.at(i);
        // Names match without regard to case. A Field keeps its column's index even when other
        // columns are not declared, so m_fields can be shorter than m_columns.
        const bool declared = names.isEmpty() || names.contains(c.name, Qt::CaseInsensitive);
        if (declared) m_fields.push_back(std::make_unique<Field>(this, i, c, false, m_componentName + c.name));
    }
}

Field* Table::addCalculatedField(const QString& name, int width, const QString& displayLabel)
{
    // A calculated field is always Text and comes after every stored column. The held records are
    // resized so that its index is valid at once.
    m_columns.append({name, FieldType::Text, width});
    const int index = m_columns.size() - 1;
    m_fields.push_back(std::make_unique<Field>(this, index, m_columns.last(), true, m_componentName + name));
    m_fields.back()->displayLabel = displayLabel;
    m_current.values.resize(m_columns.size());
    m_savedForCancel.values.resize(m_columns.size());
    return m_fields.back().get();
}

Field* Table::findField(const QString& name) const
{
    // Only declared fields are searched here; fieldIndex searches every column, undeclared and
    // calculated ones included.
    for (const auto& f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field* Table::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        throw DatabaseError(
            QString("%1: Field '%2' not found").arg(m_componentName.isEmpty() ? m_tableName : m_componentName, name),
            m_tableName, name);
    return f;
}

QList<Field*> Table::fields() const
{
    QList<Field*> out;
    for (const auto& f : m_fields) out << f.get();
    return out;
}

int Table::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Table::setIndexName(const QString& indexName)
{
    const IndexDef* index = nullptr;
    if (!indexName.isEmpty()) {
        index = m_def->index(indexName);
        if (!index)
            throw DatabaseError(QString("Index '%1' not found for table '%2'").arg(indexName, m_tableName),
                                m_tableName);
    }
    // Setting the same index again reads nothing.
    if (index == m_index && indexName == m_indexName) return;  // the order stands
    m_indexName = indexName;
    m_index = index;
    m_indexFields.clear();
    // Key names are resolved to column positions once, for keyValues.
    for (const QString& k : index ? index->keys : QStringList()) m_indexFields << fieldIndex(k);
    if (active() && !isEditing()) {
        // The cursor is placed back on its row in the new order by row id; gotoRowId goes to the
        // first row when that row is gone.
        if (m_hasRow) gotoRowId(m_current.rowId);
        emit contentChanged();
    }
}

void Table::parseFilter()
{
    m_filter.reset();
    if (m_filterText.trimmed().isEmpty()) return;
    // Only the form FIELD = 'value' is accepted, with no quote inside the value: "Kind = 'A'"
    // filters Kind on A.
    static const QRegularExpression form(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*=\s*'([^']*)'\s*$)");
    const auto m = form.match(m_filterText);
    if (!m.hasMatch() || !m_def->column(m.captured(1)))
        throw DatabaseError(QString("Filter '%1' is not understood; it must read FIELD = 'value'").arg(m_filterText),
                            m_tableName);
    // The column's name is taken as the schema spells it, not as the filter text does.
    m_filter = ColumnFilter{m_def->column(m.captured(1))->name, m.captured(2)};
}

void Table::setFilterText(const QString& filter)
{
    m_filterText = filter;
    parseFilter();
    // New filter text moves the cursor only while filtering is on; otherwise it takes effect at
    // setFiltered(true).
    if (active() && m_filtered) {
        // A pending edit is posted before the rows in view change.
        checkBrowseMode();
        first();
        emit contentChanged();
    }
}

void Table::setFiltered(bool on)
{
    if (on == m_filtered) return;
    m_filtered = on;
    if (active()) {
        checkBrowseMode();
        first();
        emit contentChanged();
    }
}

// ---- Table: SQL pieces ------------------------------------------------------

const Dialect& Table::dialect() const { return m_database->dialect(); }

TableSql Table::sql() const
{
    // A filter is passed only when filtering is on and the text parsed to one.
    return TableSql(*m_def, dialect(), m_index, m_filtered && m_filter ? &*m_filter : nullptr, m_columnList);
}

QVariantList Table::keyValues(const Record& r) const
{
    QVariantList values;
    values.reserve(m_indexFields.size() + 1);
    for (const int i : m_indexFields) {
        const QVariant stored = toStorage(r.at(i), m_columns.at(i).type);
        // After toStorage, only integer and float keys can be null (text and dates become '');
        // they are bound as -1e308, as findNearest binds them, so that the comparison has a
        // number.
        values << (stored.isNull() ? QVariant(-1e308) : stored);
    }
    // The row id comes last and settles every tie: (key values..., rowId).
    values << r.rowId;
    return values;
}

QVariant toStorage(const QVariant& v, FieldType t)
{
    switch (t) {
    case FieldType::Text:
    case FieldType::Memo: {
        // An empty text is stored as '' whatever form it came in: a null
        // QString would bind as NULL, which the text columns refuse.
        const QString text = v.toString();
        return text.isNull() ? QString("") : text;
    }
    // A valid date is stored as ISO text (yyyy-MM-dd); anything else becomes ''.
    case FieldType::Date: return v.isValid() && v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString("");
    case FieldType::SmallInt:
    // A null number stays null, so it binds as NULL.
    case FieldType::Integer: return v.isNull() || !v.isValid() ? QVariant() : QVariant(v.toInt());
    case FieldType::Float: return v.isNull() || !v.isValid() ? QVariant() : QVariant(v.toDouble());
    }
    return v;
}

QVariant fromStorage(QVariant v, FieldType t)
{
    switch (t) {
    case FieldType::Text:
    case FieldType::Memo:
        // Text read as text is held as it is: lists convert every value of every row they read.
        if (v.typeId() == QMetaType::QString && !static_cast<const QString*>(v.constData())->isNull()) return v;
        return v.isNull() ? QString("") : v.toString();
    case FieldType::Date: {
        // '' or unreadable text gives a null value, which Field::isNull reports as null.
        const QDate d = DateText::fromIso(v.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::SmallInt:
    case FieldType::Integer: return v.isNull() ? QVariant() : QVariant(v.toInt());
    case FieldType::Float: return v.isNull() ? QVariant() : QVariant(v.toDouble());
    }
    return v;
}

Record Table::readRecord(const QSqlQuery& q) const
{
    Record r;
    r.table = this;
    // Column 0 of every read is the row id; the stored columns follow from 1, in schema order, as
    // m_columnList lists them.
    r.rowId = q.value(0).toLongLong();
    r.values.resize(m_columns.size());
    r.stored.resize(m_storedCount);
    for (int i = 0; i < m_storedCount; ++i) {
        // The raw stored values are kept, as the conditions of a later update or delete.
        r.stored[i] = q.value(i + 1);
        r.values[i] = fromStorage(r.stored.at(i), m_columns.at(i).type);
    }
    computeCalcFields(r);
    return r;
}

void Table::computeCalcFields(Record& r) const
{
    // The callback runs only when calculated columns exist.
    if (m_calcFields && m_columns.size() > m_storedCount) m_calcFields(r);
}

Record Table::blankRecord() const
{
    Record r;
    r.table = this;
    r.values.resize(m_columns.size());
    // Stored fields get their empty form: '' for text, null for dates and numbers.
    for (int i = 0; i < m_storedCount; ++i) r.values[i] = fromStorage(QVariant(), m_columns.at(i).type);
    computeCalcFields(r);
    return r;
}

bool Table::fetchOne(const QString& extraWhere, const QVariantList& extraBinds, bool descending, int skip)
{
    // Any open read is finished first, so a single fetch always ends a forward walk; next() then
    // reads on from the current key.
    finishRead();
    QVariantList binds;
    const QString sql = this->sql().selectFirst(extraWhere, binds, extraBinds, descending, skip);
    // The cached statement is finished right after its one row, so no read stays open.
    QSqlQuery& q = m_database->cached(sql, binds);
    const bool found = q.next();
    if (found) {
        m_current = readRecord(q);
        m_hasRow = true;
    }
    // The statement is finished in both cases; when nothing is found, the current row stays as it
    // was.
    q.finish();
    return found;
}

void Table::openRead(const QString& extraWhere, const QVariantList& extraBinds, int batch)
{
    finishRead();
    QVariantList binds;
    // A dialect that reads row by row uses one forward-only statement; any other gets LIMIT batch
    // and reads again from the last key.
    const bool batched = !dialect().readsRowByRow();
    const QString sql = this->sql().select(extraWhere, binds, extraBinds, false) +
                        (batched ? QString(" LIMIT %1").arg(batch) : QString());
    // Prepared statements are kept by their SQL text, so repeated walks skip preparing.
    auto it = m_readStatements.find(sql);
    if (it == m_readStatements.end()) {
        auto q = std::make_unique<QSqlQuery>(m_database->connection());
        q->setForwardOnly(!batched);
        // A statement that fails to prepare is dropped before the failure is thrown, so it is
        // never cached.
        if (!q->prepare(sql)) {
            const QString text = q->lastError().text();
            q.reset();
            m_database->throwFailure(text, m_tableName);
        }
        it = m_readStatements.emplace(sql, std::move(q)).first;
    }
    QSqlQuery* q = it->second.get();
    // Binds are positional, in the order that the SQL builder produced them.
    for (int i = 0; i < binds.size(); ++i) q->bindValue(i, binds.at(i));
    if (!q->exec()) {
        const QString text = q->lastError().databaseText();
        const QString failure = text.isEmpty() ? q->lastError().text() : text;
        // The statement is finished before the throw, so a failed read holds nothing open.
        q->finish();
        m_database->throwFailure(failure, m_tableName);
    }
    m_read = q;
    m_readBatched = batched;
    m_readBatch = batch;
    m_readInBatch = 0;
    m_database->readOpened();
}

bool Table::readNext()
{
    if (!m_read) return false;
    if (!m_read->next()) {
        // A batch that came back full may have more rows: with a batch of 50 and 50 rows read, the
        // read reopens past the current key; fewer rows means the end.
        const bool more = m_readBatched && m_readInBatch == m_readBatch;
        finishRead();
        if (!more) return false;
        // Each follow-on batch is eight times larger, up to ReadBatch: 50, 400, 3200 and so on
        // until the cap.
        openRead(sql().fromKey(">"), keyValues(m_current), std::min(m_readBatch * 8, ReadBatch));
        // The first row of the new batch is read at once; an empty batch ends the walk.
        return readNext();
    }
    ++m_readInBatch;
    m_current = readRecord(*m_read);
    m_hasRow = true;
    return true;
}

void Table::setEmptyPosition()
{
    m_current = blankRecord();
    m_hasRow = false;
    // An empty position sets both eof and bof.
    m_eof = m_bof = true;
}

void Table::takeRow(const Record& row)
{
    m_current = row;
    m_hasRow = true;
}

void Table::moved()
{
    m_eof = m_bof = false;
    emit currentChanged();
}

// ---- Table: open, close, move ----------------------------------------------

void Table::requireActive() const
{
    if (!active())
        throw DatabaseError(QString("Cannot perform this operation on a closed table (%1)").arg(m_tableName),
                            m_tableName);
}

void Table::requireEditing(const QString& fieldName) const
{
    if (!isEditing())
        throw DatabaseError(QString("Table '%1' is not in edit or insert mode; field '%2' cannot be changed")
                                .arg(m_tableName, fieldName),
                            m_tableName, fieldName);
}

void Table::checkBrowseMode()
{
    if (isEditing()) post();
}

void Table::open()
{
    // Opening a table that is already open does nothing.
    if (active()) return;
    // The state becomes Browse before first(), which requires an active table; the first read also
    // shows whether the table can be read at all.
    m_state = TableState::Browse;
    try {
        first();
    } catch (const DatabaseError& e) {
        m_state = TableState::Inactive;
        setEmptyPosition();
        // The catalog is asked only when the first read failed, which spares
        // every opening a round trip to a server.
        if (!dynamic_cast<const ConnectionLost*>(&e) && provedMissing())
            throw DatabaseError(QString("Table '%1' does not exist in the database").arg(m_def->name), m_def->name);
        throw;
    }
    emit stateChanged();
    emit contentChanged();
}

// Whether the catalog shows the table missing; a catalog that cannot be asked
// (a server transaction already failed) proves nothing.
bool Table::provedMissing() const
{
    try {
        return !m_database->tableExists(m_def->name);
    } catch (const DatabaseError&) {
        return false;
    }
}

void Table::close()
{
    if (!active()) return;
    finishRead();
    m_beforeTransactionPost.reset();  // a closed cursor stays closed after a rollback
    m_state = TableState::Inactive;
    setEmptyPosition();
    emit stateChanged();
    emit contentChanged();
    emit currentChanged();
}

void Table::first()
{
    requireActive();
    checkBrowseMode();
    if (m_following) {
        readEnd(false);
    } else {
        // A new walk starts with a batch of WalkBatch rows.
        openRead({}, {}, WalkBatch);
        if (readNext())
            m_eof = m_bof = false;
        else
            setEmptyPosition();
    }
    // bof is set after the read, so on the first row bof is true and eof false; on an empty table
    // both are true.
    m_bof = true;
    emit currentChanged();
}

void Table::last()
{
    requireActive();
    checkBrowseMode();
    if (m_following)
        readEnd(true);
    else if (fetchOne({}, {}, true))
        m_eof = m_bof = false;
    else
        setEmptyPosition();
    // On the last row, eof is true.
    m_eof = true;
    emit currentChanged();
}

// The first or last row with the following list's screen beside it, in one statement.
void Table::readEnd(bool atLast)
{
    if (m_following->readEnd(atLast))
        m_eof = m_bof = false;
    else
        setEmptyPosition();
}

void Table::next()
{
    requireActive();
    checkBrowseMode();
    // With no row (an empty table), next() only sets eof.
    if (!m_hasRow) {
        m_eof = true;
        return;
    }
    // Continue the open read; after a write or a jump, read on from the current key.
    if (!m_read) openRead(sql().fromKey(">"), keyValues(m_current));
    if (readNext()) {
        m_eof = m_bof = false;
        emit currentChanged();
    } else {
        // At the end, the last row read stays current: readNext changes m_current only when it
        // reads a row.
        m_eof = true;
    }
}

void Table::prior()
{
    requireActive();
    checkBrowseMode();
    if (!m_hasRow) {
        m_bof = true;
        return;
    }
    // The row just before the current key, read in descending order.
    if (fetchOne(sql().fromKey("<"), keyValues(m_current), true)) {
        m_eof = m_bof = false;
        emit currentChanged();
    } else {
        m_bof = true;
    }
}

void Table::findNearest(const QVariant& firstKeyValue)
{
    requireActive();
    checkBrowseMode();
    if (!m_index)
        throw DatabaseError(QString("Table '%1' has no current index to search").arg(m_tableName), m_tableName);
    // Only the index's first key is searched; its other keys are ignored.
    const QString key = m_index->keys.first();
    const ColumnDef* c = m_def->column(key);
    QVariant value = firstKeyValue;
    // A date given as text is parsed; text that cannot be read becomes null.
    if (c->type == FieldType::Date && value.typeId() != QMetaType::QDate) {
        const auto d = DateText::parse(value.toString());
        value = d ? QVariant(*d) : QVariant();
    }
    QVariant stored = toStorage(value, c->type);
    // A null number searches from -1e308, in effect from the first row.
    if (stored.isNull()) stored = -1e308;
    bool found;
    if (m_following) {
        found = m_following->readAroundSearch(stored);
    } else {
        // The first row whose first key is at least the value.
        openRead(sql().searchCondition(">="), {stored});
        found = readNext();
    }
    if (found) {
        m_eof = m_bof = false;
        emit currentChanged();
    } else {
        // When no row is at or after the value, the cursor goes to the last row; eof is then true
        // only when the table is empty.
        last();
        m_eof = !m_hasRow;
    }
}

bool Table::gotoRowId(qint64 rowId)
{
    requireActive();
    checkBrowseMode();
    // A negative row id is not looked up. A row not found sends the cursor to the first row and
    // returns false.
    if (rowId >= 0 && fetchOne(sql().rowIdIs(), {rowId}, false)) {
        m_eof = m_bof = false;
        emit currentChanged();
        return true;
    }
    first();
    return false;
}

void Table::gotoKey(const RowKey& key)
{
    requireActive();
    checkBrowseMode();
    // key is a full key with the row id last, as keyValues builds it; the row at or after it is
    // taken, else the last row.
    if (fetchOne(sql().fromKey(">="), key, false)) {
        m_eof = m_bof = false;
        emit currentChanged();
    } else {
        last();
    }
}

void Table::moveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    // A distance of zero, or no current row, does nothing.
    if (distance == 0 || !m_hasRow) return;
    const bool forward = distance > 0;
    if (m_following) {
        // A following list may answer from the rows beside it; nullopt means it could not, and the
        // SQL below moves instead.
        if (const std::optional<bool> stopped = m_following->moveAround(forward, std::abs(distance))) {
            m_eof = forward && *stopped;
            m_bof = !forward && *stopped;
            emit currentChanged();
            return;
        }
    }
    // Skips distance-1 rows past the current key: a distance of 3 forward fetches the third row
    // after the current one. Moving past either end goes to the last or the first row.
    if (fetchOne(sql().fromKey(forward ? ">" : "<"), keyValues(m_current), !forward, std::abs(distance) - 1)) {
        m_eof = m_bof = false;
        emit currentChanged();
    } else if (forward) {
        last();
    } else {
        first();
    }
}

qint64 Table::takeNumber(const QString& fieldName)
{
    const ColumnDef* c = m_def->column(fieldName);
    if (!c) throw DatabaseError(QString("Field '%1' not found").arg(fieldName), m_tableName, fieldName);
    const QString raise = sql().raiseNumber(c->name);
    const auto tryRaise = [&]() -> std::optional<qint64> {
        QSqlQuery& q = m_database->cachedWrite(raise, {});
        std::optional<qint64> before;
        // The statement hands back the raised value, and one less is the number taken: a value
        // raised to 8 takes 7. No row back means there is no row to raise.
        if (q.next()) before = qRound64(q.value(0).toDouble()) - 1;
        q.finish();
        return before;
    };
    std::optional<qint64> number;
    inTransaction(*m_database, [&] {
        number = tryRaise();
        if (number) return;
        // The table's first row: nobody else may add one meanwhile.
        if (const QString lock = dialect().lockTable(m_def->name); !lock.isEmpty()) {
            m_database->exec(lock);
            // Tried again under the lock, in case another workstation added the row before the
            // lock was taken.
            number = tryRaise();
            if (number) return;
        }
        m_database->exec(sql().insertFirstNumber(c->name));
        // The first row is inserted, and 0 is the number taken.
        number = 0;
    });
    // number is set on every path through the transaction that returns normally.
    return *number;
}

int Table::recordCount()
{
    requireActive();
    QVariantList binds;
    const QString count = sql().count(binds);
    QSqlQuery& q = m_database->cached(count, binds);
    // No row back counts as 0.
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

const Record& Table::currentRecord() const
{
    completeCurrent();
    return m_current;
}

bool Table::refreshCurrentRow()
{
    requireActive();
    // During edit or insert the row is not read again, so the user's entries stay; the result then
    // only tells whether a row is current.
    if (!m_hasRow || m_state != TableState::Browse) return m_hasRow;
    QSqlQuery& q = m_database->cached(sql().selectRowById(), {m_current.rowId});
    const bool there = q.next();
    // A row gone from the database leaves the current row as it was and returns false.
    if (there) m_current = readRecord(q);
    q.finish();
    if (there) emit currentChanged();
    return there;
}

void Table::completeCurrent() const
{
    // Only a row held in part, as handed back by a write or read by a list, is read again.
    if (!m_current.partial) return;
    QSqlQuery& q = m_database->cached(sql().selectRowById(), {m_current.rowId});
    if (q.next()) {
        m_current = readRecord(q);
    } else {
        // Deleted elsewhere since the list read it: what was read stands, and
        // an edit of it is refused at its post.
        QVector<QVariant> values(m_columns.size());
        // Values are copied through at(), which resolves places, into plain field order.
        for (int i = 0; i < m_columns.size(); ++i) values[i] = m_current.at(i);
        m_current.values = std::move(values);
        m_current.places.clear();
        m_current.partial = false;
        m_current.stored.resize(m_storedCount);
        // stored is rebuilt from the values, so a later conditional write compares with them.
        for (int i = 0; i < m_storedCount; ++i)
            m_current.stored[i] = toStorage(m_current.values.at(i), m_columns.at(i).type);
    }
    q.finish();
}

// ---- Table: editing ---------------------------------------------------------

QVariant Table::currentValue(int index) const
{
    completeCurrent();
    return m_current.values.value(index);
}

void Table::setCurrentValue(int index, const QVariant& value)
{
    const ColumnDef& c = m_columns.at(index);
    // Calculated fields may be set outside edit mode; stored fields require it.
    if (index < m_storedCount) requireEditing(c.name);
    completeCurrent();
    m_current.values[index] = value;
    // A change to a stored field recomputes the calculated ones; setting a calculated field does
    // not.
    if (index < m_storedCount) computeCalcFields(m_current);
    emit fieldChanged(index);
}

QVariant Table::convertForField(const Field& field, const QVariant& input) const
{
    const QString name = field.fieldName();
    const QString shown = shownName(field);
    const bool isText = input.typeId() == QMetaType::QString;
    const QString text = isText ? input.toString() : QString();
    const auto fail = [&](const QString& message) { return DatabaseError(message, m_tableName, name); };
    // Null input, or blank text for any type but Text and Memo, gives the empty form: "  " into an
    // Integer gives null.
    if (!input.isValid() || input.isNull() ||
        (isText && text.trimmed().isEmpty() && field.dataType() != FieldType::Text &&
         field.dataType() != FieldType::Memo))
        return fromStorage(QVariant(), field.dataType());
    switch (field.dataType()) {
    case FieldType::Text: return field.size() > 0 ? Characters::left(input.toString(), field.size()) : input.toString();
    case FieldType::Memo: return input.toString();
    case FieldType::Date: {
        if (input.typeId() == QMetaType::QDate) {
            // Dates are stored as ISO text, which has four-digit years.
            const QDate d = input.toDate();
            // A valid date outside the years 1 to 9999 is refused.
            if (d.isValid() && (d.year() < 1 || d.year() > 9999))
                throw fail(QString("'%1' is not a valid date for field '%2'").arg(DateText::format(d), shown));
            return input;
        }
        const auto d = DateText::parse(text);
        if (!d) throw fail(QString("'%1' is not a valid date for field '%2'").arg(text, shown));
        return *d;
    }
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qlonglong n = 0;
        if (isText) {
            bool ok = false;
            n = text.trimmed().toLongLong(&ok);
            if (!ok) throw fail(QString("'%1' is not a valid integer value for field '%2'").arg(text, shown));
        } else if (input.typeId() == QMetaType::Double) {
            // A double is rounded: 2.6 gives 3.
            n = qRound64(input.toDouble());
        } else {
            n = input.toLongLong();
        }
        const bool small = field.dataType() == FieldType::SmallInt;
        const qlonglong lowest = small ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const qlonglong highest = small ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        // The range follows the type: SmallInt allows -32768 to 32767, so "40000" is refused.
        if (n < lowest || n > highest)
            throw fail(QString("'%1' is not a valid value for field '%2'. The allowed range is %3 to %4")
                           .arg(isText ? text : QString::number(n), shown)
                           .arg(lowest)
                           .arg(highest));
        return int(n);
    }
    case FieldType::Float: {
        if (!isText) return input.toDouble();
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok) throw fail(QString("'%1' is not a valid floating point value for field '%2'").arg(text, shown));
        return d;
    }
    }
    return input;
}

void Table::append()
{
    requireActive();
    checkBrowseMode();
    // The row to return to if the insert is cancelled; -1 when there is none.
    m_rowBeforeInsert = m_hasRow ? m_current.rowId : -1;
    m_current = blankRecord();
    m_state = TableState::Insert;
    m_eof = m_bof = false;
    emit stateChanged();
    emit currentChanged();
}

void Table::edit()
{
    requireActive();
    if (isEditing()) return;
    if (!m_hasRow) {  // nothing to edit: begin a new row, as an empty single-row table needs
        append();
        return;
    }
    // The row as this cursor read it, which is what the user sees, is what a
    // post compares with: a change made elsewhere since then is never
    // overwritten unseen. It is not read again here.
    completeCurrent();
    // The copy also holds the stored values that writeEditedRow uses as its conditions.
    m_savedForCancel = m_current;
    m_state = TableState::Edit;
    emit stateChanged();
    emit currentChanged();
    emit afterEdit();
}

int Table::addBeforePostHook(std::function<void()> hook)
{
    // Ids increase from m_nextHookId, so each hook can be removed by the id it was given.
    m_beforePost[m_nextHookId] = std::move(hook);
    return m_nextHookId++;
}

void Table::removeBeforePostHook(int id) { m_beforePost.erase(id); }

void Table::post()
{
    if (!isEditing()) return;
    // Hooks run before the snapshot, so their changes are posted; a hook that throws stops the
    // post with the row still pending.
    for (auto& [id, hook] : m_beforePost) hook();
    // The state before the post, to be restored if the transaction rolls back.
    const BeforePost before{m_state, m_current, m_savedForCancel, m_rowBeforeInsert, m_hasRow};
    // The write hands back what it stored, so that no second statement
    // reads it again; nothing written leaves the row to be read anew.
    const std::optional<bool> inView = m_state == TableState::Insert ? insertRow() : writeEditedRow();
    // Only the first post in a transaction is recorded; later posts keep that earliest state.
    if (m_database->inTransaction() && !m_beforeTransactionPost) {
        m_beforeTransactionPost = before;
        m_database->postedInTransaction(this);
    }
    m_state = TableState::Browse;
    // When nothing was written (nullopt), the row is read again by row id to learn whether it is
    // still in view.
    const bool shown = inView ? *inView : fetchOne(sql().rowIdIs(), {m_current.rowId}, false);
    if (!shown) first();  // the posted row is outside the filter: it drops out of view
    // eof and bof are both true only when no row is current.
    m_eof = m_bof = !m_hasRow;
    emit stateChanged();
    emit contentChanged();
    emit currentChanged();
}

// Takes what a write handed back into the current row; whether it is in view.
// A row handed back in part is read whole again when it is next asked for, so
// that it shows what another program changed meanwhile.
bool Table::takeReturned(QSqlQuery& q, const QList<int>& columns)
{
    // What comes back: column 0 is the row id, then the columns in `columns` order, then a flag
    // that reads 1 when the row is in view.
    m_current.rowId = q.value(0).toLongLong();
    m_current.stored.resize(m_storedCount);
    for (int k = 0; k < columns.size(); ++k) {
        const int i = columns.at(k);
        m_current.stored[i] = q.value(k + 1);
        m_current.values[i] = fromStorage(m_current.stored.at(i), m_columns.at(i).type);
    }
    m_current.partial = columns.size() < m_storedCount;
    computeCalcFields(m_current);
    m_hasRow = true;
    const bool inView = q.value(columns.size() + 1).toInt() == 1;
    q.finish();
    return inView;
}

bool Table::insertRow()
{
    QVariantList values;
    QList<int> all;  // a new row comes back whole: its defaults are the database's
    for (int i = 0; i < m_storedCount; ++i) {
        values << toStorage(m_current.values.at(i), m_columns.at(i).type);
        all << i;
    }
    const QString insert = sql().insertRow(all, values);
    QSqlQuery& q = m_database->cachedWrite(insert, values);
    // No row back means the row was not stored.
    if (!q.next()) {
        q.finish();
        throw DatabaseError(QString("The new row of table '%1' was not stored").arg(m_tableName), m_tableName);
    }
    return takeReturned(q, all);
}

// Only the fields that changed since the row was read are written, each on
// the condition that it still holds what was read: another program's change
// to any other field stays, and a change to one of these is never overwritten.
// Only these come back; the rest of the row is read when next asked for.
// Nothing changed writes nothing (nullopt).
std::optional<bool> Table::writeEditedRow()
{
    QVariantList setValues, readValues;
    QList<int> written;
    for (int i = 0; i < m_storedCount; ++i) {
        const QVariant& entered = m_current.values.at(i);
        // Equal entered values are skipped.
        if (entered == m_savedForCancel.values.at(i)) continue;  // the same value stores the same
        const FieldType type = m_columns.at(i).type;
        const QVariant now = toStorage(entered, type);
        // Values that differ in form but store the same are skipped too: a null and an empty
        // string both store ''.
        if (now == toStorage(m_savedForCancel.values.at(i), type)) continue;
        written << i;
        setValues << now;
        // The condition is the value as it was read from the database, not a converted copy, so it
        // compares with the database's own value.
        readValues << m_savedForCancel.stored.value(i);
    }
    if (written.isEmpty()) return std::nullopt;
    // Bind order: the new values, the row id, then the old values; with two fields, [new1, new2,
    // rowId, old1, old2].
    QVariantList binds = setValues + QVariantList{m_current.rowId} + readValues;
    const QString update = sql().updateRow(written, binds);
    QSqlQuery& q = m_database->cachedWrite(update, binds);
    if (!q.next()) {  // the row as read is no longer there
        q.finish();
        throw DatabaseError(RecordChangedElsewhere, m_tableName);
    }
    return takeReturned(q, written);
}

void Table::transactionEnded(bool committed)
{
    // The snapshot is cleared whenever a transaction ends, whether it committed or not.
    const std::optional<BeforePost> before = std::exchange(m_beforeTransactionPost, std::nullopt);
    if (committed || !before || !active()) return;
    // The rolled-back post is undone here too: the row is pending again with
    // the entries it held, so that posting it again retries.
    finishRead();
    m_state = before->state;
    m_current = before->current;
    m_savedForCancel = before->savedForCancel;
    m_rowBeforeInsert = before->rowBeforeInsert;
    m_hasRow = before->hasRow;
    m_eof = m_bof = false;
    emit stateChanged();
    emit contentChanged();
    emit currentChanged();
}

void Table::cancel()
{
    if (m_state == TableState::Insert) {
        m_state = TableState::Browse;
        // A cancelled insert returns to the row before it; when there was none, or it is gone, the
        // cursor goes to the first row, or to an empty position.
        if (m_rowBeforeInsert < 0 || !fetchOne(sql().rowIdIs(), {m_rowBeforeInsert}, false)) {
            if (fetchOne({}, {}, false))
                m_eof = m_bof = false;
            else
                setEmptyPosition();
        }
    } else if (m_state == TableState::Edit) {
        m_state = TableState::Browse;
        // A cancelled edit restores the saved copy without reading the row again.
        m_current = m_savedForCancel;
    } else {
        // In browse mode, cancel does nothing and emits nothing.
        return;
    }
    emit stateChanged();
    emit currentChanged();
}

void Table::deleteRecord()
{
    requireActive();
    if (m_state == TableState::Insert) {
        // Deleting a new, unsaved row only cancels it.
        cancel();
        return;
    }
    // A pending edit is discarded before the delete.
    if (m_state == TableState::Edit) cancel();
    if (!m_hasRow)
        throw DatabaseError(QString("Cannot delete: table '%1' has no current row").arg(m_tableName), m_tableName);
    completeCurrent();
    const Record gone = m_current;
    // Only the row as it was read: one that another program changed or
    // deleted meanwhile is refused, as an edit of it would be.
    QVariantList binds{gone.rowId};
    // The row id is bound first, then every stored value as read; the delete matches all of them.
    for (int i = 0; i < m_storedCount; ++i) binds << gone.stored.value(i);
    QSqlQuery deleted = m_database->exec(sql().deleteRow(), binds);
    // No row affected means the row was changed or deleted elsewhere.
    if (deleted.numRowsAffected() < 1) throw DatabaseError(RecordChangedElsewhere, m_tableName);
    // Move to the row that followed the deleted one, else the one before it.
    if (fetchOne(sql().fromKey(">"), keyValues(gone), false)) {
        m_eof = m_bof = false;
    } else {
        if (fetchOne(sql().fromKey("<"), keyValues(gone), true))
            m_eof = m_bof = false;
        else
            setEmptyPosition();
    }
    emit contentChanged();
    emit currentChanged();
}

void Table::emptyTable()
{
    if (isEditing()) cancel();
    // The delete runs even on a closed table; only an active cursor is moved to an empty position.
    m_database->exec(sql().deleteAll());
    if (active()) {
        setEmptyPosition();
        emit contentChanged();
        emit currentChanged();
    }
}

}  // namespace db
