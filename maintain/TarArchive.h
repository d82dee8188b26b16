#pragma once
// A plain POSIX tar (ustar) stream: what a backup of an installation is, so
// that any tar program can also list and unpack it by hand. Only regular
// files; every member's BLAKE2b checksum is computed while it passes, so that the
// manifest can vouch for each one.
#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

class QIODevice;

namespace Tar {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Told the bytes of member data that went by, for a progress display.
using Progress = std::function<void(qint64 bytes)>;

class Writer {
public:
    explicit Writer(QIODevice& out) : m_out(out) {}
    // Copies a file into the stream; returns its BLAKE2b checksum (hex).
    QByteArray addFile(const QString& name, const QString& sourcePath, const Progress& progress = {});
    QByteArray addData(const QString& name, const QByteArray& data);
    // The end-of-archive blocks.
    void finish();

private:
    void writeHeader(const QString& name, qint64 size);
    void write(const char* data, qint64 size);
    void pad(qint64 size);
    QIODevice& m_out;
};

struct Member {
    QString name;
    qint64 size = 0;
};

class Reader {
public:
    explicit Reader(QIODevice& in) : m_in(in) {}
    // The next member's header; false at the end of the archive. Throws on a
    // damaged or cut-off stream.
    bool next(Member& member);
    // The current member's data, in pieces; returns its BLAKE2b checksum (hex).
    // Must be called once for every member (with no sink: skipped, still hashed).
    QByteArray read(const std::function<void(const char*, qint64)>& sink, const Progress& progress = {});

private:
    QIODevice& m_in;
    qint64 m_left = -1;
};

}  // namespace Tar
