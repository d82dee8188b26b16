#include "install/DesktopEntry.h"

#include "data/InstallationFiles.h"
#include "install/InstallError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace DesktopEntry {
namespace {

const QString ProgramName = QStringLiteral("corvane-knowledge");
const QString SystemPrograms = QStringLiteral("/usr/bin");
// The part of a data folder's name kept in the file name: its end says most.
constexpr int MostNameCharacters = 60;

// A value as a desktop entry holds it: a backslash, a line break or a tab is
// written as its escape, and a leading blank is kept.
QString escaped(const QString& value)
{
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    if (out.startsWith(' ')) out.replace(0, 1, QLatin1String("\\s"));
    return out;
}

// The program as the one word of an Exec key: quoted when a character in it
// would be read otherwise, and a percent sign doubled, as field codes begin
// with one.
QString execArgument(const QString& program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString argument = program;
    if (std::any_of(program.begin(), program.end(), [](QChar c) { return reserved.contains(c); })) {
        QString quoted;
        for (QChar c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        argument = '"' + quoted + '"';
    }
    argument.replace('%', QLatin1String("%%"));
    return escaped(argument);
}

// The closest folder that exists on the way to `path`.
QFileInfo existingAncestor(const QString& path)
{
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot() && info.absoluteFilePath() != info.absolutePath())
        info = QFileInfo(info.absolutePath());
    return info;
}

}  // namespace

QString fileNameFor(const QString& dataFolder)
{
    QString words = InstallationFiles::fileNameWords(dataFolder).right(MostNameCharacters);
    while (words.startsWith('-')) words.remove(0, 1);
    // Two folders whose names differ only in punctuation keep their own entries.
    const QString tag = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    QStringList parts{ProgramName};
    if (!words.isEmpty()) parts << words;
    return (parts << tag).join('-') + ".desktop";
}

QString commandFor(const QString& installerFolder)
{
    const QString folder = QDir::cleanPath(QDir(installerFolder).absolutePath());
    return folder == SystemPrograms ? ProgramName : QDir(folder).filePath(ProgramName);
}

Plan plan(const QString& dataFolder, const QString& workingDir, const QString& installerFolder, const QString& file)
{
    Plan p;
    p.dataFolder = QDir(dataFolder).absolutePath();
    p.workingDir = QDir(workingDir).absolutePath();
    p.program = QDir(QDir(installerFolder).absolutePath()).filePath(ProgramName);
    p.command = commandFor(installerFolder);
    if (!file.isEmpty()) {
        p.file = QFileInfo(file).absoluteFilePath();
    } else {
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        if (applications.isEmpty())
            throw InstallError(
                "There is no applications folder for the menu entry; name its file with --desktop-entry, "
                "or give --no-desktop-entry. Nothing was changed.");
        p.file = QDir(applications).filePath(fileNameFor(p.dataFolder));
    }

    const QFileInfo program(p.program);
    if (!program.isFile() || !program.isExecutable())
        throw InstallError(QString("The program %1 is not there, so a menu entry could not start it; give "
                                   "--no-desktop-entry to install without one. Nothing was changed.")
                               .arg(p.program));
    if (QFileInfo(p.file).isDir())
        throw InstallError(QString("The menu entry %1 would replace a folder. Nothing was changed.").arg(p.file));
    const QFileInfo ancestor = existingAncestor(QFileInfo(p.file).absolutePath());
    if (!ancestor.isDir() || !ancestor.isWritable())
        throw InstallError(QString("The menu entry %1 cannot be written: %2 is not a folder this user may write to. "
                                   "Nothing was changed.")
                               .arg(p.file, ancestor.absoluteFilePath()));
    return p;
}

QString text(const Plan& p)
{
    const QString folder = QDir::toNativeSeparators(p.dataFolder);
    const QStringList lines{
        "[Desktop Entry]",
        "Type=Application",
        "Version=1.4",
        "Name=" + escaped("Corvane Knowledge System (" + folder + ")"),
        "GenericName=Taxi Driver Licence Tests",
        "Comment=" + escaped("Sets, marks and records the taxi driver licence tests of the installation in " + folder),
        "Icon=" + ProgramName,
        // Hidden rather than broken once the program is removed.
        "TryExec=" + escaped(p.command),
        "Exec=" + execArgument(p.command),
        "Path=" + escaped(p.workingDir),
        "Terminal=false",
        "Categories=Office;",
        "Keywords=taxi;licence;knowledge;suitability;test;",
    };
    return lines.join('\n') + '\n';
}

void write(const Plan& p)
{
    const QString folder = QFileInfo(p.file).absolutePath();
    if (!QDir().mkpath(folder)) throw InstallError("Cannot create the folder of the menu entry " + folder);
    QSaveFile file(p.file);
    const QByteArray bytes = text(p).toUtf8();
    // Readable by everyone, whatever the installer's umask: a menu entry holds
    // no personal data, and one in a shared folder serves every user.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther;
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(readable) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw InstallError(QString("Cannot write the menu entry %1: %2").arg(p.file, file.errorString()));
}

}  // namespace DesktopEntry
