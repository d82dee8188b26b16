#include "platform/db/Schema.h"

#include <QRegularExpression>
#include <stdexcept>

namespace db {
namespace {

void addNumbered(QList<ColumnDef>& cols, const QString& prefix, const QString& suffix, int from, int to, FieldType type,
                 int width = 0)
{
    for (int n = from; n <= to; ++n) cols.append({prefix + QString::number(n) + suffix, type, width});
}

TableDef testsTable()
{
    TableDef t{"Tests", {}, {}};
    t.columns = {{"SURNAME", FieldType::Text, 25},
                 {"FORENAME", FieldType::Text, 25},
                 // clang-format off
                 {"NI_NO", FieldType::Text, 9},     {"DOB", FieldType::Date},
                 {"DVLA_NO", FieldType::Text, 16},  {"TEST_TYPE", FieldType::Text, 1},
                 {"TEST_DATE", FieldType::Date},    {"UNIQUE_NO", FieldType::Float}};
    // clang-format on
    addNumbered(t.columns, "SCORE_", "", 1, 17, FieldType::SmallInt);
    addNumbered(t.columns, "PASS_", "", 1, 17, FieldType::SmallInt);
    addNumbered(t.columns, "RES_", "", 1, 17, FieldType::Text, 4);
    t.columns.append({"RESULT", FieldType::Text, 4});
    t.columns.append({"NEW_COURSE", FieldType::Text, 1});
    // Within one DVLA number the rows come oldest test first. A test's other
    // rows (answers, documents) are found by its number (layout 3).
    t.indexes = {{"Names", {"SURNAME", "FORENAME"}, true},
                 {"DVLA_No", {"DVLA_NO", "TEST_DATE"}, false},
                 {"Test_Date", {"TEST_DATE"}, false},
                 {"Unique_No", {"UNIQUE_NO"}, false, true}};
    return t;
}

TableDef configTable()
{
    TableDef t{"K_Config", {}, {}};
    auto& c = t.columns;
    addNumbered(c, "SU_", "_QS", 1, 4, FieldType::SmallInt);
    addNumbered(c, "K_", "_QS", 1, 12, FieldType::SmallInt);
    addNumbered(c, "SU_", "_PASS", 1, 4, FieldType::SmallInt);
    addNumbered(c, "K_", "_PASS", 1, 12, FieldType::SmallInt);
    // Password columns hold salted verifiers, which are longer than the
    // 10 characters a password may have.
    c.append({"P_WORD", FieldType::Text, 128});
    c.append({"P_WORD_4", FieldType::Text, 128});
    c.append({"P_WORD_SU", FieldType::Text, 128});
    c.append({"USE_TIMER", FieldType::Text, 1});
    addNumbered(c, "SU_", "_TIME", 1, 4, FieldType::SmallInt);
    addNumbered(c, "K_", "_TIME", 1, 12, FieldType::SmallInt);
    c.append({"SU_TIME", FieldType::SmallInt});
    c.append({"K_TIME", FieldType::SmallInt});
    c.append({"USE_REMIND", FieldType::Text, 1});
    c.append({"REM_MINS", FieldType::SmallInt});
    c.append({"PRINT_TO", FieldType::Text, 1});
    c.append({"F_COLOUR", FieldType::SmallInt});
    c.append({"B_COLOUR", FieldType::SmallInt});
    return t;
}

// Names go into SQL unquoted, so each must be a plain identifier.
void requirePlainIdentifier(const QString& name)
{
    static const QRegularExpression plain("^[A-Za-z_][A-Za-z0-9_]*$");
    if (!plain.match(name).hasMatch()) throw std::logic_error("Not a plain SQL identifier: " + name.toStdString());
}

QList<TableDef> buildSchema()
{
    QList<TableDef> all;
    all.append(testsTable());
    // One test's answers are found by its number (layout 2): a list of them,
    // and the analysis's join, never read the whole table.
    all.append({"Test_Ans",
                {{"TEST_NO", FieldType::Float},
                 {"QUESTION", FieldType::Text, 254},
                 {"ANSWER", FieldType::Text, 150},
                 {"RESULT", FieldType::Text, 1}},
                {{"TestNo", {"TEST_NO"}, false, true}}});
    all.append({"Questions",
                {{"QUESTION_I", FieldType::Text, 100},
                 {"QUESTION", FieldType::Memo},
                 {"GOOD_ANS", FieldType::Text, 254},
                 {"BAD_ANS_1", FieldType::Text, 150},
                 {"BAD_ANS_2", FieldType::Text, 150},
                 {"BAD_ANS_3", FieldType::Text, 150},
                 {"Q_CATEGORY", FieldType::Text, 1},
                 {"FILE_NAME", FieldType::Text, 100},
                 {"ASKED", FieldType::SmallInt},
                 {"CORRECT", FieldType::SmallInt},
                 {"WRONG", FieldType::SmallInt},
                 {"PERC", FieldType::Float}},
                {{"QUESTION_I", {"QUESTION_I"}, false}}});
    all.append(configTable());
    all.append({"Control", {{"NXT_UNIQUE", FieldType::Float}}, {}});
    // The analysis counts every answer row of a period: more than 16 bits hold.
    all.append({"temp_q",
                {{"QUESTION", FieldType::Text, 254},
                 {"ASKED", FieldType::Integer},
                 {"CORRECT", FieldType::Integer},
                 {"WRONG", FieldType::Integer},
                 {"PERC", FieldType::Float}},
                {{"PERC", {"PERC"}, false}},
                true});
    // What each removal of personal data removed, when and by whom: counts,
    // never a name or number of an applicant (layout 3).
    all.append({"Removal_Log",
                {{"REMOVED_AT", FieldType::Text, 19},  // ISO date and time it began
                 {"KIND", FieldType::Text, 20},        // "retention" or "erasure"
                 {"CUT_OFF", FieldType::Date},         // retention: tests dated before it
                 {"BY_YEAR", FieldType::Memo},         // retention: "2018: 120, 2019: 340"
                 {"TESTS", FieldType::Integer},
                 {"ANSWERS", FieldType::Integer},
                 {"DOCUMENTS", FieldType::Integer},
                 {"LEFT_BEHIND", FieldType::Integer},  // archived files that could not be deleted
                 {"STATUS", FieldType::Text, 20},      // "running", "completed", "stopped"
                 {"WORKSTATION", FieldType::Text, 64},
                 {"OS_USER", FieldType::Text, 64}},
                {},
                false,
                3});
    // Archived files of removed tests not yet deleted: named in the same
    // transaction that removes their rows, struck off once deleted (layout 3).
    all.append({"Removal_Pending", {{"PATH", FieldType::Memo}}, {}, false, 3});
    for (const auto& t : all) {
        requirePlainIdentifier(t.name);
        for (const auto& c : t.columns) requirePlainIdentifier(c.name);
        for (const auto& i : t.indexes) requirePlainIdentifier(i.name);
    }
    return all;
}

QString sqlType(const ColumnDef& c)
{
    switch (c.type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return "INTEGER";
    case FieldType::Float: return "REAL";
    // Text and dates are never NULL: an empty value is '' so that every
    // key compares and sorts without special cases.
    default: return "TEXT NOT NULL DEFAULT ''";
    }
}

}  // namespace

const ColumnDef* TableDef::column(const QString& columnName) const
{
    for (const auto& c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& indexName) const
{
    for (const auto& i : indexes)
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

const QList<TableDef>& schema()
{
    static const QList<TableDef> all = buildSchema();
    return all;
}

const TableDef* findTable(const QString& name)
{
    for (const auto& t : schema())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString createIndexStatement(const TableDef& table, const IndexDef& index)
{
    QStringList keys;
    for (const auto& k : index.keys) keys << QString("%1%2").arg(k, index.noCase ? " COLLATE NOCASE" : "");
    return QString("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(index.name, table.name, keys.join(", "));
}

QString createTableStatement(const TableDef& table, bool ifMissing)
{
    QStringList cols;
    for (const auto& c : table.columns) cols << QString("%1 %2").arg(c.name, sqlType(c));
    return QString("CREATE TABLE %1%2 (%3)").arg(ifMissing ? "IF NOT EXISTS " : "", table.name, cols.join(", "));
}

QStringList createStatements()
{
    QStringList out;
    for (const auto& t : schema()) {
        out << createTableStatement(t);
        for (const auto& i : t.indexes) out << createIndexStatement(t, i);
    }
    return out;
}

std::optional<SchemaGap> findSchemaGap(const std::function<QStringList(const TableDef&)>& columnsOf, int layout)
{
    for (const TableDef& table : schema()) {
        if (!hasTable(table, layout)) continue;
        const QStringList columns = columnsOf(table);
        if (columns.isEmpty()) return SchemaGap{table.name, {}};
        for (const ColumnDef& column : table.columns)
            if (!columns.contains(column.name, Qt::CaseInsensitive)) return SchemaGap{table.name, column.name};
    }
    return std::nullopt;
}

QStringList stampStatements()
{
    return {QString("PRAGMA application_id = %1").arg(ApplicationId),
            QString("PRAGMA user_version = %1").arg(SchemaVersion)};
}

}  // namespace db
