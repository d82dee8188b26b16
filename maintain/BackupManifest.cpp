/*
 * Turns a backup manifest into key=value lines and back: toText writes the facts, one rows.<table>
 * line per counted table and one member line per file. parse reads such lines in any order and
 * throws InstallError when one does not read, and member finds a listed file by its name.
 */
#include "maintain/BackupManifest.h"

#include "install/InstallError.h"

namespace {

QString kindText(BackupManifest::Kind kind) { return kind == BackupManifest::Kind::File ? "file" : "server"; }

}  // namespace

QByteArray BackupManifest::toText() const
{
    QStringList lines{"format=" + QString::number(format),        "program=" + program,
                      "schema=" + QString::number(schemaVersion), "created=" + created.toString(Qt::ISODate),
                      "installation=" + installationId,           "kind=" + kindText(kind)};
    // QMap iterates in key order, so the rows lines come out sorted by table name.
    for (auto it = rowCounts.begin(); it != rowCounts.end(); ++it)
        lines << QString("rows.%1=%2").arg(it.key()).arg(it.value());
    // The name last: it is the only part that may hold blanks.
    for (const Member& m : members)
        lines << QString("member=%1 %2 %3").arg(QString::fromLatin1(m.checksum)).arg(m.size).arg(m.name);
    return lines.join('\n').toUtf8() + '\n';
}

BackupManifest BackupManifest::parse(const QByteArray& text)
{
    const auto damaged = [](const QString& why) { return InstallError("its manifest is damaged (" + why + ")"); };
    BackupManifest manifest;
    // Zero until a format line is read, so a text without one is refused at the end instead of
    // passing as the current format.
    manifest.format = 0;
    bool sawKind = false;
    for (const QByteArray& raw : text.split('\n')) {
        if (raw.isEmpty()) continue;
        const QString line = QString::fromUtf8(raw);
        const qsizetype equals = line.indexOf('=');
        // indexOf gives -1 when there is no '=' and 0 for an empty key, and both are refused; only
        // the first '=' splits, so a value may hold more of them.
        if (equals <= 0) throw damaged("a line without a value");
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        bool ok = true;
        if (key == "format") {
            manifest.format = value.toInt(&ok);
        } else if (key == "program") {
            manifest.program = value;
        } else if (key == "schema") {
            manifest.schemaVersion = value.toInt(&ok);
        } else if (key == "created") {
            manifest.created = QDateTime::fromString(value, Qt::ISODate);
        } else if (key == "installation") {
            manifest.installationId = value;
        } else if (key == "kind") {
            if (value != "file" && value != "server") throw damaged("an unknown kind of database");
            manifest.kind = value == "file" ? Kind::File : Kind::Server;
            sawKind = true;
        } else if (key.startsWith("rows.")) {
            // Everything after the five characters of rows. is the table: rows.Tests=12 stores 12
            // under Tests.
            manifest.rowCounts.insert(key.mid(5), value.toLongLong(&ok));
        } else if (key == "member") {
            const QStringList parts = value.split(' ');
            if (parts.size() < 3) throw damaged("a member without its size or name");
            // Checksum and size are the first two words and the rest, rejoined with blanks, is the
            // name: a value of <checksum> 1234 pictures/my seal.png gives the name pictures/my
            // seal.png.
            Member m{parts.mid(2).join(' '), parts.at(1).toLongLong(&ok), parts.at(0).toLatin1()};
            if (m.checksum.size() != 64) ok = false;
            manifest.members << m;
        }
        // A key this version does not know is left alone: a later version may
        // add facts without changing the format.
        if (!ok) throw damaged("the value of " + key);
    }
    if (manifest.format <= 0 || !sawKind || manifest.schemaVersion <= 0)
        throw damaged("its format, kind or database layout is missing");
    return manifest;
}

const BackupManifest::Member* BackupManifest::member(const QString& name) const
{
    for (const Member& m : members)
        if (m.name == name) return &m;
    return nullptr;
}
