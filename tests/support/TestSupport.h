#pragma once
// What every test needs: a real installation in a temporary folder, the
// data module on it, and messages read and answered instead of shown.
#include "data/DataModule.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "tests/support/CheckConnection.h"

#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QQueue>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

// Records every message; confirmations take the queued answers (Yes when none).
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    struct Entry {
        ui::Messages::Kind kind;
        QString text;
    };
    QList<Entry> entries;
    QQueue<bool> answers;
    QStringList texts() const;
    QString lastText() const { return entries.isEmpty() ? QString() : entries.last().text; }
    ui::Messages::Kind lastKind() const { return entries.last().kind; }
    void clear() { entries.clear(); }
};

// Passwords of every test installation.
namespace TestPasswords {
inline const QString Access = "ACCESS1";
inline const QString Fourth = "FOURTH4";
inline const QString Suitability = "SUIT5";
inline const QString Master = "7 3 8 K P ";  // the demo's, with its blanks
}  // namespace TestPasswords

// On the database file, or, when CORVANE_TEST_POSTGRESQL holds the connection
// string of a throwaway PostgreSQL server (a superuser's), in a database of
// its own made there for the installation and dropped with it. A server that
// cannot be reached fails the test: it never falls back to the file.
// The installer runs once for each kind (with or without the sample bank) in
// a test program; every installation is then a copy of that one's files and
// server database, as it stood just installed. A program that tests the
// installer itself installs each one afresh (see installEachTime).
class TestInstallation {
public:
    explicit TestInstallation(bool sampleBank = false);
    ~TestInstallation();
    QString dataFolder() const;
    QString workingDir() const;
    QString databasePath() const;  // the file's path, even where the database is on the server
    // The server's connection string when the database is on the server, else empty.
    QString server() const { return m_server; }
    static bool serverRun() { return !qEnvironmentVariableIsEmpty("CORVANE_TEST_POSTGRESQL"); }
    // Every installation from here on made by the installer itself, not copied.
    static void installEachTime(bool on);
    // Points another program's database at this installation's database.
    void locate(db::Database& database) const;
    // The data module on this installation, with the passwords and colours
    // loaded as the start form loads them.
    DataModule* startDataModule();
    void stopDataModule();
    // A plain SQL connection on the same database, to check what it holds.
    // On the server "rowid" names the hidden key that stands in for it.
    QSqlQuery sql(const QString& statement, const QVariantList& binds = {});
    // Closes that connection, as a program that ends (the next sql() opens it again).
    void closeSql();
    // Makes the database refuse a change with `message`, as a full disk
    // would: `event` as "BEFORE INSERT ON Tests", `condition` an SQL test of
    // NEW (empty: always). allowWrites() takes it away again.
    void refuseWrites(const QString& event, const QString& message, const QString& condition = {});
    void allowWrites();

private:
    QTemporaryDir m_dir;
    QString m_server, m_serverDatabase;
    std::unique_ptr<DataModule> m_driver;
    CheckConnection m_check;
};

// Every file below a folder, hidden ones too, by its relative path, with the
// hash of what it holds: to see that nothing in it changed.
QMap<QString, QByteArray> folderState(const QString& folder);

// Runs action on the next modal window that opens (polling the event loop).
void onNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000);
// Runs action once a modal window of this object name is in front.
void whenModal(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs = 5000);
// Presses Cancel in the progress window of long report work as soon as the
// next turn of the event loop finds it shown; `pressed` tells that it was.
void cancelProgressWhenShown(bool& pressed);
// Frees the forms that have closed (they free themselves on the next turn of the event loop).
void flushDeletions();

// What a user does, as keystrokes and clicks:
// types into a box as after a click into it: over its selection, else at its
// end (a line break is the Return key);
void typeText(QWidget* box, const QString& text);
// replaces what a one-line box holds;
void replaceText(QLineEdit* box, const QString& text);
// clicks an item of a radio group on its round button, where a click always lands.
void chooseItem(ui::RadioGroup* group, int item);
// toggles a radio button or check box as a screen reader does, through its
// accessible "toggle" action, which checks it without a click.
void toggleByAssistiveTool(QAbstractButton* button);
// The widget of a given object name inside a window; fails the test when missing.
template <typename T>
T* child(QWidget* window, const QString& name)
{
    T* w = window->findChild<T*>(name);
    if (!w) qFatal("no child %s in %s", qPrintable(name), qPrintable(window->objectName()));
    return w;
}

// For a test of what only the database file has (its journal, its lock, its
// application id): skipped on the server run.
#define SKIP_ON_SERVER() \
    if (TestInstallation::serverRun()) QSKIP("SQLite file only")

// The tests of the installer (built with CORVANE_TEST_INSTALLER) run it for
// every installation they make.
#ifdef CORVANE_TEST_INSTALLER
#define CORVANE_TEST_INSTALLS_EACH_TIME TestInstallation::installEachTime(true);
#else
#define CORVANE_TEST_INSTALLS_EACH_TIME
#endif

#define CORVANE_TEST_MAIN(TestObject)            \
    int main(int argc, char** argv)              \
    {                                            \
        ui::Application app(argc, argv);         \
        app.setAttribute(Qt::AA_Use96Dpi, true); \
        CORVANE_TEST_INSTALLS_EACH_TIME          \
        TestObject tc;                           \
        QTEST_SET_MAIN_SOURCE_PATH               \
        return QTest::qExec(&tc, argc, argv);    \
    }
