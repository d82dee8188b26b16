// The menu entry that corvane-install writes for each installation: where it
// goes, what it starts and in which folder, and that desktops accept it.
#include "install/DesktopEntry.h"
#include "install/InstallError.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString ProgramFolder = QFileInfo(CORVANE_INSTALL_BIN).absolutePath();

struct Run {
    int exitCode = -1;
    QString output;
};

// The installer as a user runs it, with its own applications folder.
Run install(const QTemporaryDir& dir, const QString& name, QStringList extra = {},
            const QString& installer = CORVANE_INSTALL_BIN)
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dir.filePath("xdg"));
    p.setProcessEnvironment(environment);
    p.start(installer,
            QStringList{"--data-folder", dir.filePath(name + "/data"), "--working-dir", dir.filePath(name + "/work"),
                        "--access-password", "A", "--fourth-test-password", "B", "--suitability-password", "C"} +
                extra);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

QStringList entriesIn(const QString& folder) { return QDir(folder).entryList({"*.desktop"}, QDir::Files, QDir::Name); }

// The value of a key exactly as the file holds it.
QString rawValue(const QString& file, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return "(unreadable)";
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    return "(missing)";
}

// desktop-file-validate's complaints; empty when it accepts the entry.
QString complaints(const QString& file)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("desktop-file-validate"), {file});
    if (!p.waitForFinished(30000)) return "desktop-file-validate did not finish";
    const QString said = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    return p.exitCode() == 0 && said.isEmpty() ? QString() : QString("exit %1: %2").arg(p.exitCode()).arg(said);
}

#define REQUIRE_VALIDATOR()                                                \
    if (QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) \
    QSKIP("desktop-file-validate (desktop-file-utils) is not installed")

}  // namespace

class TestDesktopEntry : public QObject {
    Q_OBJECT
private slots:
    void eachInstallationGetsItsOwnValidEntry()
    {
        QTemporaryDir dir;
        const Run first = install(dir, "north");
        QVERIFY2(first.exitCode == 0, qPrintable(first.output));
        QVERIFY2(install(dir, "south").exitCode == 0, "second installation");
        const QString applications = dir.filePath("xdg/applications");
        const QStringList entries = entriesIn(applications);
        QCOMPARE(entries.size(), 2);
        QVERIFY2(entries.at(0).startsWith("corvane-knowledge-") && entries.at(0).contains("north-data"),
                 qPrintable(entries.at(0)));
        QVERIFY2(entries.at(1).contains("south-data"), qPrintable(entries.at(1)));

        const QString file = QDir(applications).filePath(entries.at(0));
        QVERIFY2(first.output.contains("Wrote the menu entry " + file), qPrintable(first.output));
        QCOMPARE(rawValue(file, "Path"), dir.filePath("north/work"));
        // Not installed in /usr/bin: the entry names the program beside the installer.
        QCOMPARE(rawValue(file, "Exec"), QDir(ProgramFolder).filePath("corvane-knowledge"));
        QVERIFY2(rawValue(file, "Name").contains(dir.filePath("north/data")), qPrintable(rawValue(file, "Name")));
        // The working directory holds the location file that points at the data folder.
        QFile location(QDir(rawValue(file, "Path")).filePath("Calvering_Knowledge.txt"));
        QVERIFY(location.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(location.readLine()).trimmed(), dir.filePath("north/data"));

        REQUIRE_VALIDATOR();
        for (const QString& name : entries) QCOMPARE(complaints(QDir(applications).filePath(name)), QString());
    }

    void namedFileOrNone()
    {
        QTemporaryDir dir;
        const QString named = dir.filePath("menu/licensing.desktop");
        QVERIFY(install(dir, "a", {"--desktop-entry", named}).exitCode == 0);
        QVERIFY(QFileInfo(named).isFile());
        // The installer's umask keeps the data files from others; the menu
        // entry, in a folder every user's menu reads, is readable by all.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(named).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0644));
        QVERIFY(install(dir, "b", {"--no-desktop-entry"}).exitCode == 0);
        QCOMPARE(entriesIn(dir.filePath("xdg/applications")), QStringList());
        QCOMPARE(entriesIn(dir.filePath("menu")), QStringList{"licensing.desktop"});
    }

    // Checked before anything changes: no installation is left half made.
    void anEntryThatCannotBeWrittenStopsTheInstallationBeforeItStarts_data()
    {
        // clang-format off
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("says");
        QTest::newRow("no program beside the installer") << "" << "so a menu entry could not start it";
        QTest::newRow("a file in the way of its folder") << "blocker/entry.desktop" << "is not a folder this user may write to";
        QTest::newRow("a folder of that name") << "folder.desktop" << "would replace a folder";
        // clang-format on
    }
    void anEntryThatCannotBeWrittenStopsTheInstallationBeforeItStarts()
    {
        QFETCH(QString, entry);
        QFETCH(QString, says);
        QTemporaryDir dir;
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QVERIFY(QDir(dir.path()).mkdir("folder.desktop"));
        // An installer copied on its own, without the program it would start.
        const QString alone = dir.filePath("alone/corvane-install");
        QVERIFY(QDir(dir.path()).mkdir("alone") && QFile::copy(CORVANE_INSTALL_BIN, alone));
        const Run run = entry.isEmpty() ? install(dir, "x", {}, alone)
                                        : install(dir, "x", {"--desktop-entry", dir.filePath(entry)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(says) && run.output.contains("Nothing was changed"), qPrintable(run.output));
        QVERIFY(!QFileInfo::exists(dir.filePath("x")));
    }

    // The location file the installation writes takes the place the entry's
    // folder would need: the installation stands, and the user is told that.
    void anEntryThatFailsAfterTheInstallationSaysTheInstallationIsComplete()
    {
        QTemporaryDir dir;
        const Run run =
            install(dir, "x", {"--desktop-entry", dir.filePath("x/work/Calvering_Knowledge.txt/entry.desktop")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains("The installation is complete, but its menu entry was not written") &&
                     run.output.contains("Start the program from " + dir.filePath("x/work")),
                 qPrintable(run.output));
        QVERIFY(QFileInfo(dir.filePath("x/data/Calvering_Knowledge_Data.tdbd")).isFile());
    }

    void commandIsTheBareNameOnlyWhenInstalledInUsrBin_data()
    {
        // clang-format off
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("command");
        QTest::newRow("/usr/bin") << "/usr/bin" << "corvane-knowledge";
        QTest::newRow("/usr/bin/") << "/usr/bin/" << "corvane-knowledge";
        QTest::newRow("/usr/local/bin") << "/usr/local/bin" << "/usr/local/bin/corvane-knowledge";
        QTest::newRow("/usr/bin/../local") << "/usr/bin/../local" << "/usr/local/corvane-knowledge";
        // clang-format on
    }
    void commandIsTheBareNameOnlyWhenInstalledInUsrBin()
    {
        QFETCH(QString, folder);
        QFETCH(QString, command);
        QCOMPARE(DesktopEntry::commandFor(folder), command);
    }

    // Folders with characters that mean something in an entry still make a
    // valid entry that starts the right program in the right folder.
    void awkwardFolderNamesAreEscaped()
    {
        DesktopEntry::Plan plan;
        plan.file = "unused.desktop";
        plan.dataFolder = "/srv/licensing data/100% \"north\"";
        plan.workingDir = "/home/clerk/work\\2026 $HOME";
        plan.command = "/opt/corvane 2/100%/corvane-knowledge";
        const QString text = DesktopEntry::text(plan);
        QVERIFY2(text.contains("\nExec=\"/opt/corvane 2/100%%/corvane-knowledge\"\n"), qPrintable(text));
        QVERIFY2(text.contains("\nPath=/home/clerk/work\\\\2026 $HOME\n"), qPrintable(text));

        REQUIRE_VALIDATOR();
        QTemporaryDir dir;
        QFile file(dir.filePath("awkward.desktop"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        QCOMPARE(complaints(file.fileName()), QString());
    }
};

CORVANE_TEST_MAIN(TestDesktopEntry)
#include "tst_desktop_entry.moc"
