#pragma once
// The data module: the database connection, one cursor per table, the three
// data sources, and the certificate routines. Created once, right after the
// start form, and alive until the program ends.
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/DataSource.h"

#include <QObject>
#include <memory>

class TCertificate;  // reports/Certificate.h

class TdmDriver : public QObject {
    Q_OBJECT
public:
    static inline const QString DatabaseFileName = QStringLiteral("Calvering_Knowledge_Data.tdbd");

    explicit TdmDriver(QObject* parent = nullptr);
    ~TdmDriver() override;

    db::Database CalveringDatabase{"TdbDatabase1"};

    db::Table* KnowledgeConfigFile;
    db::Table* QuestionFile;
    db::Table* TestFile;
    db::Table* CheckTestFile;
    db::Table* ControlFile;
    db::Table* TestAnswersFile;
    db::Table* TempQuestionFile;

    DataSource* dsTests;
    DataSource* dsQuestions;
    DataSource* dsK_Config;

    // A field object by its full name, e.g. "TestFileDVLA_NO".
    db::Field* field(const QString& objectName) const;

    // Hands out the next unique test number from the single Control row, as one
    // atomic step: two programs on one database never receive the same number.
    int TakeUniqueNumber();

    // Copies the three password verifiers of the configuration row into memory.
    void LoadPasswords();

    // Notices of the cursors.
    void QuestionFileCalcFields(db::Record& record);
    void QuestionFileAfterEdit();
    void TestFileAfterEdit();

    // Certificates and letters of the current test row.
    void PrintSuitPass();
    void PrintSuitFail();
    void PrintKnowPass();
    void PrintKnowFail_1();
    void PrintKnowFail_2();
    void PrintKnowFail_3();
    QString GetFailedCategories();
    void PrintCertificate();

    // The certificate and letter templates, filled afresh on every print.
    std::unique_ptr<TCertificate> SuitPass1, SuitFail, KnowPass, KnowFail1, KnowFail2, KnowFail3;

private:
    void CreateCertificateTemplates();
    db::Table* makeTable(const QString& tableName, const QString& componentName);
    QList<db::Table*> m_tables;
};

extern TdmDriver* dmDriver;
