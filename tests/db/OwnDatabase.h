#pragma once
// A database of the database layer's tests: a few small tables of their own
// (named as a program's tables might be, with only the columns the tests
// read), in a file of a temporary folder; or, when CORVANE_TEST_POSTGRESQL
// holds the connection string of a throwaway PostgreSQL server (a
// superuser's), in a database of its own made there and dropped with it.
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerAddress.h"
#include "platform/db/Table.h"
#include "tests/support/CheckConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace OwnTables {

using db::FieldType;

inline const db::SchemaDefinition& schema()
{
    static const db::SchemaDefinition own({{"Tests",
                                            {{"SURNAME", FieldType::Text, 25},
                                             {"FORENAME", FieldType::Text, 25},
                                             {"NI_NO", FieldType::Text, 9},
                                             {"DOB", FieldType::Date},
                                             {"DVLA_NO", FieldType::Text, 16},
                                             {"TEST_TYPE", FieldType::Text, 1},
                                             {"TEST_DATE", FieldType::Date},
                                             {"UNIQUE_NO", FieldType::Float},
                                             {"SCORE_1", FieldType::SmallInt},
                                             {"PASS_1", FieldType::SmallInt},
                                             {"PASS_2", FieldType::SmallInt},
                                             {"RES_13", FieldType::Text, 4},
                                             {"RESULT", FieldType::Text, 4}},
                                            {{"Names", {"SURNAME", "FORENAME"}, true},
                                             {"DVLA_No", {"DVLA_NO", "TEST_DATE"}, false},
                                             {"Test_Date", {"TEST_DATE"}, false}}},
                                           {"Test_Ans",
                                            {{"TEST_NO", FieldType::Float},
                                             {"QUESTION", FieldType::Text, 254},
                                             {"ANSWER", FieldType::Text, 150},
                                             {"RESULT", FieldType::Text, 1}},
                                            {{"TestNo", {"TEST_NO"}, false, true}}},
                                           {"Questions",
                                            {{"QUESTION_I", FieldType::Text, 100},
                                             {"QUESTION", FieldType::Memo},
                                             {"Q_CATEGORY", FieldType::Text, 1},
                                             {"FILE_NAME", FieldType::Text, 100},
                                             {"ASKED", FieldType::SmallInt}},
                                            {{"QUESTION_I", {"QUESTION_I"}, false}}},
                                           {"Control", {{"NXT_UNIQUE", FieldType::Float}}, {}},
                                           // A work table: on a server each connection has rows of its own.
                                           {"temp_q",
                                            {{"QUESTION", FieldType::Text, 254},
                                             {"ASKED", FieldType::Integer},
                                             {"CORRECT", FieldType::Integer},
                                             {"WRONG", FieldType::Integer},
                                             {"PERC", FieldType::Float}},
                                            {{"PERC", {"PERC"}, false}},
                                            true}},
                                          {0x54535444 /* "TSTD" */, 1, "own_schema", {}});
    return own;
}

}  // namespace OwnTables

// The cursors on the tables, as a program declares them.
struct OwnCursors {
    db::Database CalveringDatabase{"OwnDatabase", OwnTables::schema()};
    db::Table* TestFile;
    db::Table* CheckTestFile;  // one applicant's tests, oldest first, with the fields of a history
    db::Table* QuestionFile;
    db::Table* TempQuestionFile;
    db::Table* ControlFile;

    OwnCursors()
    {
        TestFile = make("tests");
        CheckTestFile = make("Tests");
        QuestionFile = make("Questions");
        TempQuestionFile = make("temp_q");
        ControlFile = make("Control");
        TestFile->setIndexName("Names");
        // A list of tests shows a few fields; the rest of a row is read when asked for.
        for (db::Field* f : TestFile->fields())
            f->visible = QStringList{"SURNAME", "FORENAME", "DVLA_NO", "TEST_TYPE", "TEST_DATE", "RESULT"}.contains(
                f->fieldName());
        CheckTestFile->setIndexName("DVLA_No");
        CheckTestFile->declareFields(
            {"TEST_DATE", "RESULT", "DVLA_NO", "SURNAME", "FORENAME", "DOB", "UNIQUE_NO", "TEST_TYPE", "RES_13"});
        QuestionFile->setIndexName("QUESTION_I");
        TempQuestionFile->setIndexName("PERC");
    }
    ~OwnCursors()
    {
        // The cursors go before the database they read.
        for (db::Table* t : m_tables) {
            if (t->isEditing()) t->cancel();
            t->close();
        }
        qDeleteAll(m_tables);
        CalveringDatabase.disconnect();
    }
    OwnCursors(const OwnCursors&) = delete;
    OwnCursors& operator=(const OwnCursors&) = delete;

    // Read and raised in one statement, as a program hands out its numbers.
    int takeUniqueNumber() { return int(ControlFile->takeNumber("NXT_UNIQUE")); }

private:
    QList<db::Table*> m_tables;
    db::Table* make(const QString& name)
    {
        m_tables << new db::Table(&CalveringDatabase, name, name);
        return m_tables.last();
    }
};

class OwnDatabase {
public:
    OwnDatabase()
    {
        const QString made = "own-made";
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(serverRun() ? "QPSQL" : "QSQLITE", made);
            if (serverRun()) {
                static int count = 0;
                m_serverDatabase =
                    QString("corvane_test_%1_own_%2").arg(QCoreApplication::applicationPid()).arg(++count);
                onServer(QString("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(m_serverDatabase));
                m_server = qEnvironmentVariable("CORVANE_TEST_POSTGRESQL") + " dbname=" + m_serverDatabase;
                db::ServerAddress::parse(m_server).applyTo(c);
            } else {
                c.setDatabaseName(databasePath());
            }
            if (!c.open()) qFatal("cannot make the database: %s", qPrintable(c.lastError().text()));
            const db::Dialect& dialect = serverRun() ? db::Dialect::server() : db::Dialect::embedded();
            QSqlQuery q(c);
            // The next number to hand out, as a new database starts.
            for (const QString& statement : dialect.createStatements(OwnTables::schema()) +
                                                dialect.markStatements(OwnTables::schema()) +
                                                QStringList{"INSERT INTO Control (NXT_UNIQUE) VALUES (1)"})
                if (!q.exec(statement))
                    qFatal("%s failed: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            q = QSqlQuery();
            c.close();
        }
        QSqlDatabase::removeDatabase(made);
    }
    ~OwnDatabase()
    {
        closeSql();
        if (!m_serverDatabase.isEmpty()) onServer(QString("DROP DATABASE %1 WITH (FORCE)").arg(m_serverDatabase));
    }
    OwnDatabase(const OwnDatabase&) = delete;
    OwnDatabase& operator=(const OwnDatabase&) = delete;

    static bool serverRun() { return !qEnvironmentVariableIsEmpty("CORVANE_TEST_POSTGRESQL"); }
    QString databasePath() const { return m_dir.filePath("Own_Data.tdbd"); }
    // Points a program's database at this one.
    void locate(db::Database& database) const
    {
        if (m_server.isEmpty())
            database.setLocation(databasePath());
        else
            database.setServer(m_server);
    }
    // A plain SQL connection on the same database, to check what it holds.
    // On the server "rowid" names the hidden key that stands in for it.
    QSqlQuery sql(const QString& statement, const QVariantList& binds = {})
    {
        return m_check.run("check-" + m_dir.path(), databasePath(), m_server, statement, binds);
    }
    void closeSql() { m_check.close(); }

private:
    // A statement on the throwaway server as its superuser, on a connection of its own.
    static void onServer(const QString& statement)
    {
        const QString name = "own-server";
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", name);
            db::ServerAddress::parse(qEnvironmentVariable("CORVANE_TEST_POSTGRESQL")).applyTo(c);
            if (!c.open())
                qFatal("CORVANE_TEST_POSTGRESQL names a server that cannot be reached: %s",
                       qPrintable(c.lastError().text()));
            QSqlQuery q(c);
            if (!q.exec(statement)) qFatal("%s failed: %s", qPrintable(statement), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir m_dir;
    QString m_server, m_serverDatabase;
    CheckConnection m_check;
};

// For a test of what only the database file has (its journal, its lock):
// skipped on the server run.
#define SKIP_ON_SERVER() \
    if (OwnDatabase::serverRun()) QSKIP("SQLite file only")
