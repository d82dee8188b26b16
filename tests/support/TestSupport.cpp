/*
 * Shared helpers for the tests. A message log records every message and answers confirmations from
 * a queue. Throwaway installations are made by the installer: either afresh each time, or copied
 * from one pattern installation per kind (with or without the sample bank), whose server database,
 * on a server run, is the template of each copy's own database. Widget drivers poll with a timer
 * until a modal window appears, type text one key at a time, and click radio items. Each
 * installation stops its data module and closes its check connection before its server database is
 * dropped, and the patterns are dropped when the application exits.
 */
#include "tests/support/TestSupport.h"

#include "data/InstallationOpener.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "install/Installer.h"
#include "platform/db/Clock.h"
#include "platform/db/ServerAddress.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

MessageLog::MessageLog()
{
    // Each message is kept. Every kind but a confirmation gets true, and a confirmation takes the
    // next queued answer, or true once the queue is empty.
    ui::Messages::setHandler([this](ui::Messages::Kind kind, const QString& text) {
        entries.append({kind, text});
        if (kind != ui::Messages::Kind::Confirmation) return true;
        return answers.isEmpty() ? true : answers.dequeue();
    });
}

// The handler captures this log, so it goes with the log.
MessageLog::~MessageLog() { ui::Messages::clearHandler(); }

QStringList MessageLog::texts() const
{
    QStringList out;
    for (const auto& e : entries) out << e.text;
    return out;
}

namespace {

// A statement on the throwaway server as its superuser, on a connection of its own.
void onTestServer(const QString& statement)
{
    // One fixed connection name serves every call, so the connection has to be removed before the
    // next call adds it again.
    const QString name = "corvane-test-server";
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", name);
        db::ServerAddress::parse(qEnvironmentVariable("CORVANE_TEST_POSTGRESQL")).applyTo(c);
        if (!c.open())
            qFatal("CORVANE_TEST_POSTGRESQL names a server that cannot be reached: %s",
                   qPrintable(c.lastError().text()));
        QSqlQuery q(c);
        if (!q.exec(statement)) qFatal("%s failed: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    }
    // The inner block has already destroyed the last handles on the connection, as removeDatabase
    // needs before it removes it.
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

namespace {

// A new database on the throwaway server, named for this program and `what`;
// a copy of `pattern` when one is given.
QString makeServerDatabase(const QString& what, const QString& pattern = {})
{
    // The process id keeps parallel test processes apart; for example, pid 4321 and what "3" give
    // corvane_test_4321_3.
    const QString name = QString("corvane_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(what);
    // Without a pattern, the database is made empty from template0 with UTF8 encoding; with one,
    // it is made as a copy of that database.
    onTestServer(pattern.isEmpty() ? QString("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name)
                                   : QString("CREATE DATABASE %1 TEMPLATE %2").arg(name, pattern));
    return name;
}

QString serverConnection(const QString& database)
{
    const QString server = qEnvironmentVariable("CORVANE_TEST_POSTGRESQL");
    // Only the key=value form takes the appended " dbname=…" below, so a URI stops the run here.
    if (server.trimmed().startsWith("postgres", Qt::CaseInsensitive))
        qFatal("CORVANE_TEST_POSTGRESQL must be in the key=value form, not a URI");
    return server + " dbname=" + database;  // the last dbname counts
}

// A new installation by the installer, as every test has it; `server`: the
// connection string of its database on the server, or empty for the file.
void install(const QString& folder, const QString& server, bool sampleBank)
{
    InstallOptions options;
    if (!server.isEmpty()) options.postgresql = server;
    options.dataFolder = QDir(folder).filePath("data");
    options.workingDir = QDir(folder).filePath("work");
    options.accessPassword = TestPasswords::Access;
    options.fourthTestPassword = TestPasswords::Fourth;
    options.suitabilityPassword = TestPasswords::Suitability;
    options.masterPassword = TestPasswords::Master;
    options.sampleBank = sampleBank;
    QString log;
    QTextStream out(&log);
    // The installer's report goes into a local string that nothing reads.
    RunInstall(options, out);
}

// Every file and folder below `from` into `to`, with its permissions (the
// installer restricts the data folder's).
void copyFolder(const QString& from, const QString& to)
{
    // The target folder takes the source folder's permissions before its entries are copied in.
    if (!QDir().mkpath(to) || !QFile::setPermissions(to, QFileInfo(from).permissions()))
        qFatal("cannot make %s", qPrintable(to));
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else if (!QFile::copy(entry.filePath(), target))  // keeps the permissions
            qFatal("cannot copy %s to %s", qPrintable(entry.filePath()), qPrintable(target));
    }
}

// The installation of each kind that this program's installations copy.
struct Pattern {
    QTemporaryDir dir;
    QString serverDatabase;
};
// Index 0 holds the pattern without the sample bank and index 1 the one with it; each is made on
// first use.
std::unique_ptr<Pattern> g_patterns[2];
bool g_installEachTime = false;

void dropPatterns()
{
    for (auto& pattern : g_patterns) {
        if (pattern && !pattern->serverDatabase.isEmpty())
            onTestServer(QString("DROP DATABASE %1 WITH (FORCE)").arg(pattern->serverDatabase));
        pattern.reset();
    }
}

const Pattern& pattern(bool sampleBank)
{
    std::unique_ptr<Pattern>& made = g_patterns[sampleBank ? 1 : 0];
    if (!made) {
        // The exit routine is registered only when the first of the two patterns is made, so it is
        // registered once and drops both.
        if (!g_patterns[0] && !g_patterns[1]) qAddPostRoutine(dropPatterns);
        made = std::make_unique<Pattern>();
        if (!made->dir.isValid()) qFatal("cannot make a temporary folder");
        // On a server run, the pattern's database exists before the installer runs against it.
        if (TestInstallation::serverRun())
            made->serverDatabase = makeServerDatabase(sampleBank ? "pattern_sample" : "pattern");
        install(made->dir.path(), made->serverDatabase.isEmpty() ? QString() : serverConnection(made->serverDatabase),
                sampleBank);
    }
    return *made;
}

}  // namespace

void TestInstallation::installEachTime(bool on) { g_installEachTime = on; }

TestInstallation::TestInstallation(bool sampleBank)
{
    // The counter gives each installation in this process a database name of its own.
    static int made = 0;
    ++made;
    // In this mode every installation runs the installer itself, and no pattern is made.
    if (g_installEachTime) {
        if (serverRun()) {
            m_serverDatabase = makeServerDatabase(QString::number(made));
            m_server = serverConnection(m_serverDatabase);
        }
        install(m_dir.path(), m_server, sampleBank);
        return;
    }
    const Pattern& from = pattern(sampleBank);
    if (serverRun()) {
        m_serverDatabase = makeServerDatabase(QString::number(made), from.serverDatabase);
        m_server = serverConnection(m_serverDatabase);
    }
    copyFolder(QDir(from.dir.path()).filePath("data"), dataFolder());
    copyFolder(QDir(from.dir.path()).filePath("work"), workingDir());
    // What names the pattern's folder or database names this one's, as the installer writes it.
    WriteLocationFile(workingDir(), dataFolder());
    // The copied data folder still names the pattern's server database until this setting points
    // it at the copy's.
    if (!m_server.isEmpty()) InstallationSettings::saveDatabaseServer(dataFolder(), m_server);
}

TestInstallation::~TestInstallation()
{
    // The data module and the check connection are closed first; WITH (FORCE) ends any session on
    // the database that is still open.
    stopDataModule();
    closeSql();
    if (!m_serverDatabase.isEmpty()) onTestServer(QString("DROP DATABASE %1 WITH (FORCE)").arg(m_serverDatabase));
}

void TestInstallation::locate(db::Database& database) const
{
    if (m_server.isEmpty())
        database.setLocation(databasePath());
    else
        database.setServer(m_server);
}

QString TestInstallation::dataFolder() const { return m_dir.filePath("data"); }
QString TestInstallation::workingDir() const { return m_dir.filePath("work"); }
QString TestInstallation::databasePath() const { return QDir(dataFolder()).filePath(InstallationFiles::Database); }

DataModule* TestInstallation::startDataModule()
{
    m_driver = std::make_unique<DataModule>();
    dmDriver = m_driver.get();
    // This also sets the global dmDriver; a folder that does not open ends the run.
    const OpeningOutcome outcome = OpenDataFolder(*dmDriver, dataFolder(), databasePath());
    if (!outcome.opened()) qFatal("the test installation does not open: %s", qPrintable(outcome.message));
    return dmDriver;
}

void TestInstallation::stopDataModule()
{
    // The global is cleared only while it points at this installation's driver, so a driver set by
    // another installation stays in place.
    if (dmDriver == m_driver.get()) dmDriver = nullptr;
    m_driver.reset();
}

void TestInstallation::closeSql() { m_check.close(); }

QSqlQuery TestInstallation::sql(const QString& statement, const QVariantList& binds)
{
    // The connection name comes from this installation's temporary folder, so each installation
    // has its own connection, opened on its first statement.
    return m_check.run("check-" + m_dir.path(), databasePath(), m_server, statement, binds);
}

void TestInstallation::refuseWrites(const QString& event, const QString& message, const QString& condition)
{
    // For the database file, `event` follows the trigger name, and RAISE(ABORT) fails the write
    // with `message` when `condition` holds or is empty.
    if (m_server.isEmpty()) {
        sql(QString("CREATE TRIGGER refuse %1%2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                .arg(event, condition.isEmpty() ? QString() : " WHEN " + condition, message));
        return;
    }
    // On the server, a plpgsql function raises `message`; an empty condition becomes true, so
    // every row of `event` is refused.
    sql(QString("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %1 THEN RAISE EXCEPTION "
                "'%2'; END IF; RETURN NEW; END $$")
            .arg(condition.isEmpty() ? QString("true") : condition, message));
    sql(QString("CREATE TRIGGER refuse %1 FOR EACH ROW EXECUTE FUNCTION refuse()").arg(event));
}

void TestInstallation::allowWrites()
{
    if (m_server.isEmpty()) {
        sql("DROP TRIGGER IF EXISTS refuse");
        return;
    }
    // CASCADE also drops the trigger that uses the function.
    sql("DROP FUNCTION IF EXISTS refuse() CASCADE");
}

void onNextModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    // The modal window active at the call is ignored, so only a newly opened one runs the action.
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    // The timer ticks every 10 ms and adds 10 to waited on each tick; with timeoutMs 300 it gives
    // up on the 31st tick, when waited reaches 310.
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        *waited += 10;
        if (modal && modal != before && modal->isVisible() && modal->isActiveWindow()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            qWarning("onNextModal: no modal window opened");
        }
    });
    timer->start(10);
}

void cancelProgressWhenShown(bool& pressed)
{
    // With a zero delay this runs once control reaches the event loop. It clicks the first push
    // button of each visible ReportProgress window; `pressed` is held by reference and must
    // outlive that moment.
    QTimer::singleShot(0, [&pressed] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ReportProgress" && w->isVisible())
                if (auto* cancel = w->findChild<QPushButton*>()) {
                    QTest::mouseClick(cancel, Qt::LeftButton);
                    pressed = true;
                }
    });
}

void whenModal(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs)
{
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        *waited += 10;
        // A window is matched by object name, not by being new, so one already open under that
        // name also runs the action.
        if (modal && modal->objectName() == objectName && modal->isVisible() && modal->isActiveWindow()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            qWarning("whenModal: %s did not open", qPrintable(objectName));
        }
    });
    timer->start(10);
}

// Objects queued with deleteLater are destroyed now, without running the event loop, so checks for
// existing forms see them gone.
void flushDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void typeText(QWidget* box, const QString& text)
{
    box->setFocus();
    const auto* line = qobject_cast<QLineEdit*>(box);
    const auto* memo = qobject_cast<QPlainTextEdit*>(box);
    // Selected text is replaced by the typing; otherwise End (Ctrl+End in a plain text edit, to
    // reach the last line) puts the cursor at the end, so the text is appended.
    const bool selection = (line && line->hasSelectedText()) || (memo && memo->textCursor().hasSelection());
    if (!selection) QTest::keyClick(box, Qt::Key_End, memo ? Qt::ControlModifier : Qt::NoModifier);
    // One key event per character, as a keyboard sends it: a character of two
    // UTF-16 units (an emoji) arrives whole.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For "a😀", i=0 sends "a"; at i=1 a high surrogate followed by a low one sends both units
        // and steps i to 2, so the loop ends.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair) ++i;
        // A newline goes as the Return key rather than as a character.
        if (character == "\n")
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

void replaceText(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);  // so that an empty text empties the box
    QTest::keyClicks(box, text);
}

void chooseItem(ui::RadioGroup* group, int item)
{
    QRadioButton* button = group->button(item);
    // The click lands 7 pixels from the button's left edge and halfway down, not at its centre.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
}

void toggleByAssistiveTool(QAbstractButton* button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    // A failed check returns from this function at once, so no action is attempted.
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

QMap<QString, QByteArray> folderState(const QString& folder)
{
    QMap<QString, QByteArray> state;
    // Hidden files in every subfolder are included as well.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Keys are paths relative to `folder`, and values are SHA-256 hashes of the contents, or
        // "?" for a file that cannot be read; two states are equal only with the same files and
        // the same bytes.
        state[QDir(folder).relativeFilePath(path)] =
            f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : "?";
    }
    return state;
}
