/*
 * Reads and writes the text file beside a picture. read caps what it takes at 4096 bytes and
 * collapses the whitespace. write removes the file when the description is empty, and otherwise
 * replaces the file whole.
 */
#include "data/PictureDescriptions.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {

constexpr qint64 MostBytes = 4096;  // a short description, never a whole document

}  // namespace

QString PictureDescriptions::pathFor(const QString& picturePath)
{
    // For example, "pics\a.jpg" gives "pics/a.jpg.description.txt".
    return QDir::fromNativeSeparators(picturePath) + ".description.txt";
}

QString PictureDescriptions::read(const QString& picturePath)
{
    if (picturePath.isEmpty()) return {};
    QFile file(pathFor(picturePath));
    // A missing or unreadable file reads as no description.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(MostBytes)).simplified();
}

void PictureDescriptions::write(const QString& picturePath, const QString& description)
{
    const QString path = pathFor(picturePath);
    // Simplified first, so a description of only spaces counts as empty and removes the file.
    const QString text = description.simplified();
    if (text.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw std::runtime_error(
                QString("The picture's description %1 cannot be removed").arg(QDir::toNativeSeparators(path)).toStdString());
        return;
    }
    // QSaveFile replaces the file only on commit, so a failed write leaves the old description as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8() + '\n') < 0 || !file.commit())
        throw std::runtime_error(QString("The picture's description cannot be written to %1: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
}
