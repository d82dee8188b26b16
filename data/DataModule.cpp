/*
 * Sets up the data module: one db::Table per table over CalveringDatabase, their indexes, the
 * history cursor's fields, the visible test-list columns, a calculated question field and three
 * data sources. Every cursor made by makeTable is recorded in m_tables. The destructor uses that
 * list to cancel edits and close the cursors before freeing them and disconnecting, and field()
 * uses it to resolve names. LoadPasswords reads the verifiers through a cursor. StoredVerifier
 * reads one straight from the database and refreshes the in-memory copy, and PasswordAccepted
 * turns any failure into a refusal.
 */
#include "data/DataModule.h"

#include "data/Categories.h"
#include "data/Fields.h"
#include "data/Passwords.h"
#include "data/SharedValues.h"
#include "platform/db/DatabaseError.h"

#include <QScopeGuard>

DataModule* dmDriver = nullptr;

DataModule::DataModule(QObject* parent) : QObject(parent)
{
    setObjectName("dmDriver");
    KnowledgeConfigFile = makeTable(table::K_Config, "KnowledgeConfigFile");
    QuestionFile = makeTable(table::Questions, "QuestionFile");
    TestFile = makeTable("tests", "TestFile");  // table::Tests: names are not case-sensitive
    CheckTestFile = makeTable(table::Tests, "CheckTestFile");
    ControlFile = makeTable(table::Control, "ControlFile");
    TestAnswersFile = makeTable(table::Test_Ans, "TestAnswersFile");
    TempQuestionFile = makeTable(table::temp_q, "TempQuestionFile");

    // These index names decide the order in which each cursor walks its rows.
    QuestionFile->setIndexName(table_index::questions::QUESTION_I);
    TestFile->setIndexName(table_index::tests::Names);
    CheckTestFile->setIndexName(table_index::tests::DVLA_No);
    TempQuestionFile->setIndexName(table_index::temp_q::PERC);

    using namespace field::tests;
    // The history cursor is limited to the fields ReadApplicantHistory reads, plus RES_1 to
    // RES_Slots.
    QStringList checkFields{TEST_DATE, RESULT, DVLA_NO, SURNAME, FORENAME, DOB, UNIQUE_NO, TEST_TYPE, NEW_COURSE};
    for (int n = 1; n <= Slots; ++n) checkFields << Categories::resultField(RES, n);
    CheckTestFile->declareFields(checkFields);

    // Lists of tests show six fields; every other field is hidden. A width of
    // 0 takes the widest value the field can hold, so a DVLA number shows whole.
    const struct {
        const char* name;
        const char* label;
        int width;
    } testColumns[] = {{SURNAME, "Surname", 22}, {FORENAME, "Forename", 22},  {DVLA_NO, "DVLA No", 0},
                       {TEST_TYPE, "Type", 0},   {TEST_DATE, "Test Date", 0}, {RESULT, "Result", 0}};
    // Every field is hidden first, so only the six listed below show in lists of tests.
    for (db::Field* f : TestFile->fields()) f->visible = false;
    for (const auto& c : testColumns) {
        db::Field* f = TestFile->fieldByName(c.name);
        f->visible = true;
        f->displayLabel = c.label;
        f->displayWidth = c.width;
    }

    for (db::Field* f : QuestionFile->fields()) f->visible = false;
    // The calculated field is the only visible question column, 120 wide.
    QuestionFile->addCalculatedField(field::questions::NewQ, 120, "Question")->displayWidth = 120;
    // The handler captures this, so it relies on the module outliving QuestionFile, which the
    // destructor ensures.
    QuestionFile->setCalcFieldsHandler([this](db::Record& r) { QuestionFileCalcFields(r); });

    dsTests = new ui::DataSource(TestFile, "dsTests", this);
    dsQuestions = new ui::DataSource(QuestionFile, "dsQuestions", this);
    dsK_Config = new ui::DataSource(KnowledgeConfigFile, "dsK_Config", this);
}

DataModule::~DataModule()
{
    // The cursors go before the database they read.
    for (db::Table* t : m_tables) {
        // Pending edits are cancelled, not posted, before the cursor closes.
        if (t->isEditing()) t->cancel();
        t->close();
    }
    // The tables are freed only after all of them are closed, and the connection goes last.
    qDeleteAll(m_tables);
    m_tables.clear();
    CalveringDatabase.disconnect();
}

db::Table* DataModule::makeTable(const QString& tableName, const QString& componentName)
{
    // Each table is parented to the module and recorded in m_tables, which the destructor and
    // field() walk.
    auto* t = new db::Table(&CalveringDatabase, tableName, componentName, this);
    m_tables << t;
    return t;
}

db::Field* DataModule::field(const QString& objectName) const
{
    // The first table, in creation order, whose component name begins the name and that has the
    // rest as a field wins: "TestFileDVLA_NO" gives TestFile and "DVLA_NO".
    for (db::Table* t : m_tables)
        if (objectName.startsWith(t->componentName()))
            if (db::Field* f = t->findField(objectName.mid(t->componentName().size()))) return f;
    throw db::DatabaseError(QString("Field object '%1' not found").arg(objectName));
}

int DataModule::TakeUniqueNumber()
{
    // Read and raised in one statement: two workstations never receive the same number.
    return int(ControlFile->takeNumber(field::control::NXT_UNIQUE));
}

void DataModule::LoadPasswords()
{
    // Fail closed: until all three are read, no gate accepts anything.
    PasswordsLoaded = false;
    AccessPassword.clear();
    FourthTestPassword.clear();
    SuitabilityOverridePassword.clear();
    KnowledgeConfigFile->open();
    // The guard closes the cursor even when reading a field throws.
    const auto closeAfterReading = qScopeGuard([this] { KnowledgeConfigFile->close(); });
    const QString access = KnowledgeConfigFile->fieldByName(field::config::P_WORD)->asString();
    const QString fourth = KnowledgeConfigFile->fieldByName(field::config::P_WORD_4)->asString();
    const QString suitability = KnowledgeConfigFile->fieldByName(field::config::P_WORD_SU)->asString();
    // The values are assigned only after all three reads succeed, so a throw leaves all three
    // empty and PasswordsLoaded false.
    AccessPassword = access;
    FourthTestPassword = fourth;
    SuitabilityOverridePassword = suitability;
    PasswordsLoaded = true;
}

namespace {

QString* inMemoryCopyOf(const QString& passwordField)
{
    // Each column is mapped to its global copy; any other name gives nullptr, which StoredVerifier
    // refuses.
    if (passwordField == field::config::P_WORD) return &AccessPassword;
    if (passwordField == field::config::P_WORD_4) return &FourthTestPassword;
    if (passwordField == field::config::P_WORD_SU) return &SuitabilityOverridePassword;
    return nullptr;
}

}  // namespace

QString DataModule::StoredVerifier(const QString& passwordField)
{
    QString* copy = inMemoryCopyOf(passwordField);
    if (!copy) throw db::DatabaseError(QString("'%1' is not a password field").arg(passwordField));
    // This reads the first row of the configuration table directly, bypassing the cursor.
    QSqlQuery row = CalveringDatabase.exec(
        QString("SELECT %1 FROM %2").arg(passwordField, KnowledgeConfigFile->tableName()));
    if (!row.next())
        throw db::DatabaseError("The configuration row is missing", KnowledgeConfigFile->tableName());
    const QString verifier = row.value(0).toString();
    // finish releases the query's result before the copy is updated.
    row.finish();
    *copy = verifier;
    return verifier;
}

bool DataModule::PasswordAccepted(const QString& passwordField, const QString& typed)
{
    try {
        // Any std::exception, including a DatabaseError from StoredVerifier, counts as a refusal.
        return Passwords::matches(StoredVerifier(passwordField), typed);
    } catch (const std::exception&) {
        return false;
    }
}

void DataModule::QuestionFileCalcFields(db::Record& record)
{
    using namespace field::questions;
    const QString file = record.value(FILE_NAME).toString();
    // A file name takes precedence over the question text, and either is cut to 120 characters.
    record.setValue(NewQ, (file.isEmpty() ? record.value(QUESTION).toString() : file).left(120));
}
