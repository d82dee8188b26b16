#pragma once
// The data module: the database connection, one cursor per table and the
// three data sources. Created once, right after the start form, and alive
// until the program ends. It knows no form: forms connect to the cursors'
// signals (afterEdit, currentChanged) themselves.
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/DataSource.h"

#include "data/InstallationFiles.h"

#include <QObject>

class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    db::Database CalveringDatabase{"TdbDatabase1", corvaneSchema()};

    db::Table* KnowledgeConfigFile;
    db::Table* QuestionFile;
    db::Table* TestFile;
    db::Table* CheckTestFile;
    db::Table* ControlFile;
    db::Table* TestAnswersFile;
    db::Table* TempQuestionFile;

    ui::DataSource* dsTests;
    ui::DataSource* dsQuestions;
    ui::DataSource* dsK_Config;

    // A field object by its full name, e.g. "TestFileDVLA_NO".
    db::Field* field(const QString& objectName) const;

    // Hands out the next unique test number from the single Control row, as one
    // atomic step: two programs on one database never receive the same number.
    int TakeUniqueNumber();

    // Copies the three password verifiers of the configuration row into memory.
    // When they cannot be read, every password gate refuses (PasswordsLoaded).
    void LoadPasswords();

    // The verifier of a password column (P_WORD, P_WORD_4 or P_WORD_SU) as
    // stored now, read from the database, not from a cursor: a password
    // changed on another workstation holds here at once. The in-memory copy
    // (AccessPassword and its kin) becomes it. Throws when it cannot be read.
    QString StoredVerifier(const QString& passwordField);
    // What a password gate decides: the entry matches the verifier as stored
    // now. A check that cannot be made (the row cannot be read) refuses.
    bool PasswordAccepted(const QString& passwordField, const QString& typed);

    // The calculated field NewQ of every question row read.
    void QuestionFileCalcFields(db::Record& record);

private:
    db::Table* makeTable(const QString& tableName, const QString& componentName);
    QList<db::Table*> m_tables;
};

extern DataModule* dmDriver;
