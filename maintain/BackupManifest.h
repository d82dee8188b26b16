#pragma once
// The small text at the end of every backup: what it holds and of what. A
// restore reads it first and believes nothing it does not say: each member's
// size and BLAKE2b checksum, the layout of the database, the version that wrote it.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

struct BackupManifest {
    // Raised when what a backup holds changes; an older program refuses a
    // backup of a later format rather than restore half of it.
    static constexpr int CurrentFormat = 1;
    static inline const QString FileName = QStringLiteral("manifest.txt");

    enum class Kind { File, Server };
    struct Member {
        QString name;
        qint64 size = 0;
        QByteArray checksum;  // hex
    };

    int format = CurrentFormat;
    QString program;  // "corvane-admin 1.0.0"
    int schemaVersion = 0;
    QDateTime created;
    QString installationId;
    Kind kind = Kind::File;
    QMap<QString, qint64> rowCounts;  // table -> rows, in the copy taken
    QList<Member> members;

    QByteArray toText() const;
    // Throws InstallError when the text is not a manifest this program reads.
    static BackupManifest parse(const QByteArray& text);
    const Member* member(const QString& name) const;
};

// The members' names inside a backup.
namespace BackupMembers {
inline const QString DatabaseFile = QStringLiteral("database/Calvering_Knowledge_Data.tdbd");
inline const QString ServerDump = QStringLiteral("database/server.pgdump");
inline const QString Settings = QStringLiteral("settings/Calvering_Knowledge_Settings.ini");
inline const QString ArchivePrefix = QStringLiteral("archive/");
// The data folder's pictures (letterhead, signatures, seal, the signs of the
// questions), by their path in the data folder.
inline const QString PicturesPrefix = QStringLiteral("pictures/");
}  // namespace BackupMembers
