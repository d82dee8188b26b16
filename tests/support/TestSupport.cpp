#include "tests/support/TestSupport.h"

#include "data/InstallationOpener.h"
#include "data/SharedValues.h"
#include "install/Installer.h"
#include "platform/db/Clock.h"

#include <QAccessible>
#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

MessageLog::MessageLog()
{
    Messages::setHandler([this](Messages::Kind kind, const QString& text) {
        entries.append({kind, text});
        if (kind != Messages::Kind::Confirmation) return true;
        return answers.isEmpty() ? true : answers.dequeue();
    });
}

MessageLog::~MessageLog() { Messages::clearHandler(); }

QStringList MessageLog::texts() const
{
    QStringList out;
    for (const auto& e : entries) out << e.text;
    return out;
}

TestInstallation::TestInstallation(bool sampleBank)
{
    InstallOptions options;
    options.dataFolder = m_dir.filePath("data");
    options.workingDir = m_dir.filePath("work");
    options.accessPassword = TestPasswords::Access;
    options.fourthTestPassword = TestPasswords::Fourth;
    options.suitabilityPassword = TestPasswords::Suitability;
    options.sampleBank = sampleBank;
    QString log;
    QTextStream out(&log);
    RunInstall(options, out);
}

TestInstallation::~TestInstallation()
{
    stopDataModule();
    if (!m_checkConnection.isEmpty()) QSqlDatabase::removeDatabase(m_checkConnection);
}

QString TestInstallation::dataFolder() const { return m_dir.filePath("data"); }
QString TestInstallation::workingDir() const { return m_dir.filePath("work"); }
QString TestInstallation::databasePath() const { return QDir(dataFolder()).filePath(InstallationFiles::Database); }

DataModule* TestInstallation::startDataModule()
{
    m_driver = std::make_unique<DataModule>();
    dmDriver = m_driver.get();
    const OpeningOutcome outcome = OpenDataFolder(*dmDriver, dataFolder(), databasePath());
    if (!outcome.opened()) qFatal("the test installation does not open: %s", qPrintable(outcome.message));
    return dmDriver;
}

void TestInstallation::stopDataModule()
{
    if (dmDriver == m_driver.get()) dmDriver = nullptr;
    m_driver.reset();
}

QSqlQuery TestInstallation::sql(const QString& statement, const QVariantList& binds)
{
    if (m_checkConnection.isEmpty()) {
        m_checkConnection = "check-" + m_dir.path();
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", m_checkConnection);
        c.setDatabaseName(databasePath());
        c.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        if (!c.open()) qFatal("cannot open the check connection");
    }
    QSqlQuery q(QSqlDatabase::database(m_checkConnection));
    q.prepare(statement);
    for (const auto& b : binds) q.addBindValue(b);
    if (!q.exec()) qFatal("check SQL failed: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    return q;
}

void onNextModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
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

void whenModal(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs)
{
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        *waited += 10;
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

void flushDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void typeText(QWidget* box, const QString& text)
{
    box->setFocus();
    const auto* line = qobject_cast<QLineEdit*>(box);
    const auto* memo = qobject_cast<QPlainTextEdit*>(box);
    const bool selection = (line && line->hasSelectedText()) || (memo && memo->textCursor().hasSelection());
    if (!selection) QTest::keyClick(box, Qt::Key_End, memo ? Qt::ControlModifier : Qt::NoModifier);
    for (const QChar c : text) {
        if (c == '\n')
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void replaceText(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void chooseItem(RadioGroup* group, int item)
{
    QRadioButton* button = group->button(item);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
}

void toggleByAssistiveTool(QAbstractButton* button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}
