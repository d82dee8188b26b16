#include "data/Schema.h"

#include "data/Categories.h"
#include "data/Fields.h"

namespace {

using db::ColumnDef;
using db::FieldType;
using db::TableDef;

// The numbered result columns of Tests: kind_1 to kind_17.
void addResults(QList<ColumnDef>& cols, const QString& kind, FieldType type, int width = 0)
{
    for (int n = 1; n <= field::tests::Slots; ++n) cols.append({Categories::resultField(kind, n), type, width});
}

// One column a slot of K_Config: the suitability slots, then the knowledge slots.
void addSlots(QList<ColumnDef>& cols, const QString& kind, FieldType type)
{
    for (QChar testType : {QChar('S'), QChar('K')})
        for (int n = 1; n <= Categories::slotCount(testType); ++n)
            cols.append({Categories::configField(testType, n, kind), type, 0});
}

TableDef testsTable()
{
    using namespace field::tests;
    TableDef t{table::Tests, {}, {}};
    t.columns = {{SURNAME, FieldType::Text, 25},
                 {FORENAME, FieldType::Text, 25},
                 // clang-format off
                 {NI_NO, FieldType::Text, 9},     {DOB, FieldType::Date},
                 {DVLA_NO, FieldType::Text, 16},  {TEST_TYPE, FieldType::Text, 1},
                 {TEST_DATE, FieldType::Date},    {UNIQUE_NO, FieldType::Float}};
    // clang-format on
    addResults(t.columns, SCORE, FieldType::SmallInt);
    addResults(t.columns, PASS, FieldType::SmallInt);
    addResults(t.columns, RES, FieldType::Text, 4);
    t.columns.append({RESULT, FieldType::Text, 4});
    t.columns.append({NEW_COURSE, FieldType::Text, 1});
    // Within one DVLA number the rows come oldest test first. A test's other
    // rows (answers, documents) are found by its number (layout 3).
    t.indexes = {{table_index::tests::Names, {SURNAME, FORENAME}, true},
                 {table_index::tests::DVLA_No, {DVLA_NO, TEST_DATE}, false},
                 {table_index::tests::Test_Date, {TEST_DATE}, false},
                 {table_index::tests::Unique_No, {UNIQUE_NO}, false, true}};
    return t;
}

TableDef configTable()
{
    using namespace field::config;
    TableDef t{table::K_Config, {}, {}};
    auto& c = t.columns;
    addSlots(c, QS, FieldType::SmallInt);
    addSlots(c, PASS, FieldType::SmallInt);
    // Password columns hold salted verifiers, which are longer than the
    // 10 characters a password may have.
    c.append({P_WORD, FieldType::Text, 128});
    c.append({P_WORD_4, FieldType::Text, 128});
    c.append({P_WORD_SU, FieldType::Text, 128});
    c.append({USE_TIMER, FieldType::Text, 1});
    addSlots(c, TIME, FieldType::SmallInt);
    c.append({SU_TIME, FieldType::SmallInt});
    c.append({K_TIME, FieldType::SmallInt});
    c.append({USE_REMIND, FieldType::Text, 1});
    c.append({REM_MINS, FieldType::SmallInt});
    c.append({PRINT_TO, FieldType::Text, 1});
    c.append({F_COLOUR, FieldType::SmallInt});
    c.append({B_COLOUR, FieldType::SmallInt});
    return t;
}

QList<TableDef> buildTables()
{
    QList<TableDef> all;
    all.append(testsTable());
    // One test's answers are found by its number (layout 2): a list of them,
    // and the analysis's join, never read the whole table.
    {
        using namespace field::answers;
        all.append({table::Test_Ans,
                    {{TEST_NO, FieldType::Float},
                     {QUESTION, FieldType::Text, 254},
                     {ANSWER, FieldType::Text, 150},
                     {RESULT, FieldType::Text, 1}},
                    {{table_index::answers::TestNo, {TEST_NO}, false, true}}});
    }
    {
        using namespace field::questions;
        all.append({table::Questions,
                    {{QUESTION_I, FieldType::Text, 100},
                     {QUESTION, FieldType::Memo},
                     {GOOD_ANS, FieldType::Text, 254},
                     {BAD_ANS_1, FieldType::Text, 150},
                     {BAD_ANS_2, FieldType::Text, 150},
                     {BAD_ANS_3, FieldType::Text, 150},
                     {Q_CATEGORY, FieldType::Text, 1},
                     {FILE_NAME, FieldType::Text, 100},
                     {ASKED, FieldType::SmallInt},
                     {CORRECT, FieldType::SmallInt},
                     {WRONG, FieldType::SmallInt},
                     {PERC, FieldType::Float}},
                    {{table_index::questions::QUESTION_I, {QUESTION_I}, false}}});
    }
    all.append(configTable());
    all.append({table::Control, {{field::control::NXT_UNIQUE, FieldType::Float}}, {}});
    // The analysis counts every answer row of a period: more than 16 bits hold.
    {
        using namespace field::temp_q;
        all.append({table::temp_q,
                    {{QUESTION, FieldType::Text, 254},
                     {ASKED, FieldType::Integer},
                     {CORRECT, FieldType::Integer},
                     {WRONG, FieldType::Integer},
                     {PERC, FieldType::Float}},
                    {{table_index::temp_q::PERC, {PERC}, false}},
                    true});
    }
    // What each removal of personal data removed, when and by whom: counts,
    // never a name or number of an applicant (layout 3).
    {
        using namespace field::removal_log;
        all.append({table::Removal_Log,
                    {{REMOVED_AT, FieldType::Text, 19},  // ISO date and time it began
                     {KIND, FieldType::Text, 20},        // "retention" or "erasure"
                     {CUT_OFF, FieldType::Date},         // retention: tests dated before it
                     {BY_YEAR, FieldType::Memo},         // retention: "2018: 120, 2019: 340"
                     {TESTS, FieldType::Integer},
                     {ANSWERS, FieldType::Integer},
                     {DOCUMENTS, FieldType::Integer},
                     {LEFT_BEHIND, FieldType::Integer},  // archived files that could not be deleted
                     {STATUS, FieldType::Text, 20},      // "running", "completed", "stopped"
                     {WORKSTATION, FieldType::Text, 64},
                     {OS_USER, FieldType::Text, 64}},
                    {},
                    false,
                    3});
    }
    // Archived files of removed tests not yet deleted: named in the same
    // transaction that removes their rows, struck off once deleted (layout 3).
    all.append({table::Removal_Pending, {{field::removal_pending::PATH, FieldType::Memo}}, {}, false, 3});
    // The reasonable adjustments of a recorded test, found by its number:
    // one row for a test that had any, none for the others (layout 4).
    {
        using namespace field::test_adjust;
        all.append({table::Test_Adjust,
                    {{TEST_NO, FieldType::Float},
                     {EXTRA_PCT, FieldType::SmallInt},   // extra time as a share of the test's: 0, 25, 50, 100
                     {EXTRA_MINS, FieldType::SmallInt},  // or as minutes, up to 240
                     {TEXT_PCT, FieldType::SmallInt},    // 100, 125, 150
                     {F_COLOUR, FieldType::SmallInt},    // the selected answer's ColourTable positions; -1: the
                     {B_COLOUR, FieldType::SmallInt},    // configuration's pair
                     {READ_ALOUD, FieldType::Text, 1},   // "Y" or "N"
                     {REASON, FieldType::Text, 100}},
                    {{table_index::test_adjust::AdjustTestNo, {TEST_NO}, false, true}},
                    false,
                    4});
    }
    // Whether a category's questions may be read aloud, where it differs from
    // the default (on, but off for Literacy, which tests reading): a table of
    // its own, so that K_Config keeps its columns (layout 4).
    all.append(
        {table::Read_Aloud,
         {{field::read_aloud::Q_CATEGORY, FieldType::Text, 1}, {field::read_aloud::READ_ALOUD, FieldType::Text, 1}},
         {},
         false,
         4});
    return all;
}

}  // namespace

const db::SchemaDefinition& corvaneSchema()
{
    // "CVKS" marks a database of this system; see Schema.h for the layouts.
    static const db::SchemaDefinition schema(buildTables(), {0x43564B53, 4, "corvane_schema", table::Tests});
    return schema;
}
