/*
 * Writes and reads a ustar stream of regular files through a QIODevice, hashing each member's data
 * with BLAKE2b-256 as it passes. For each member, Writer emits a 512-byte header, the data, then
 * zeros up to the next 512-byte boundary, and finish() appends two zero blocks. Reader alternates
 * next() and read(). next() checks a header and sets m_left to the member's size; read() takes
 * exactly that many bytes plus padding and sets m_left back to -1, so calling next() twice in a
 * row throws. Headers and padding are never hashed, only member data.
 */
#include "maintain/TarArchive.h"

#include <sodium.h>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tar {
namespace {

// Every header and every member's padded data occupy whole multiples of this many bytes.
constexpr qint64 Block = 512;

// BLAKE2b-256 (libsodium): a checksum that keeps up with the disk.
class Checksum {
public:
    // Unkeyed BLAKE2b with a 32-byte digest; hex() finalizes the state, so each Checksum yields
    // one digest.
    Checksum() { crypto_generichash_init(&m_state, nullptr, 0, Bytes); }
    void add(const char* data, qint64 size)
    {
        crypto_generichash_update(&m_state, reinterpret_cast<const unsigned char*>(data), size);
    }
    QByteArray hex()
    {
        unsigned char out[Bytes];
        crypto_generichash_final(&m_state, out, Bytes);
        // The 32 digest bytes become 64 hex characters.
        return QByteArray(reinterpret_cast<const char*>(out), Bytes).toHex();
    }

private:
    static constexpr size_t Bytes = 32;
    crypto_generichash_state m_state;
};
// Data is copied and hashed 1 MiB at a time, so memory use does not grow with a member's size.
constexpr qint64 Chunk = 1 << 20;

// Writes `value` as zero-padded octal in width-1 digits plus a NUL; width 8 and 0640 give
// "0000640\0". rightJustified never truncates, so a value needing more digits throws: a 12-byte
// size field holds 11 digits, which stays below 8 GiB.
void putOctal(char* field, int width, qint64 value)
{
    const QByteArray digits = QByteArray::number(value, 8).rightJustified(width - 1, '0');
    if (digits.size() > width - 1) throw Error("A member is too large for a tar header");
    std::memcpy(field, digits.constData(), width - 1);
    field[width - 1] = '\0';
}

qint64 getOctal(const char* field, int width)
{
    const QByteArray text = QByteArray(field, width).trimmed();
    bool ok = false;
    // Rebuilding from constData() cuts the text at its first NUL, so a checksum field "000644\0 "
    // parses as 000644; blank, non-octal or negative text throws.
    const qint64 value = QByteArray(text.constData()).trimmed().toLongLong(&ok, 8);
    if (!ok || value < 0) throw Error("a member's header is damaged");
    return value;
}

// Counts the eight checksum bytes as spaces whatever they hold, so the same sum comes out before
// the field is filled in and after.
unsigned headerChecksum(const char* header)
{
    unsigned sum = 0;
    for (int i = 0; i < Block; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
    return sum;
}

// ustar keeps a path in two fields: a prefix of up to 155 bytes and a name of
// up to 100, split at a slash.
void putName(char* header, const QString& name)
{
    const QByteArray path = name.toUtf8();
    // A name of exactly 100 bytes fills the field with no NUL; field() copes by bounding its
    // length with qstrnlen.
    if (path.size() <= 100) {
        std::memcpy(header, path.constData(), path.size());
        return;
    }
    // Tries slashes from the rightmost leftward and takes the first leaving a prefix of at most
    // 155 bytes and a rest of at most 100. A 130-byte path with its last slash at 40 stores 40
    // bytes at offset 345 and 89 at 0. The slash itself goes in neither field, and a slash at
    // position 0 is never used.
    for (qsizetype slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/', slash - 1)) {
        if (slash <= 155 && path.size() - slash - 1 <= 100) {
            std::memcpy(header + 345, path.constData(), slash);
            std::memcpy(header, path.constData() + slash + 1, path.size() - slash - 1);
            return;
        }
    }
    throw Error(QString("The name %1 is too long for the backup").arg(name));
}

QString field(const char* data, int width) { return QString::fromUtf8(data, qstrnlen(data, width)); }

}  // namespace

void Writer::write(const char* data, qint64 size)
{
    // A short write throws, so a member is never silently cut.
    if (m_out.write(data, size) != size) throw Error("The backup could not be written: " + m_out.errorString());
}

void Writer::pad(qint64 size)
{
    static const char zeros[Block] = {};
    // Rounds up to the next block: 1000 bytes leave 488 in the last block, so 24 zeros follow; a
    // multiple of 512, zero included, gets none.
    if (const qint64 rest = size % Block) write(zeros, Block - rest);
}

void Writer::writeHeader(const QString& name, qint64 size)
{
    // Zero-initialized so the fields left unset are all NUL.
    char header[Block] = {};
    putName(header, name);
    putOctal(header + 100, 8, 0640);
    putOctal(header + 108, 8, 0);
    putOctal(header + 116, 8, 0);
    putOctal(header + 124, 12, size);
    // The current time, not the source file's modification time.
    putOctal(header + 136, 12, QDateTime::currentSecsSinceEpoch());
    header[156] = '0';
    // Six bytes copy "ustar" with its NUL; the version "00" follows.
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    char sum[8];
    // Six octal digits and a NUL, then a space at 155; the sum was taken with this field counted
    // as spaces.
    std::snprintf(sum, sizeof sum, "%06o", headerChecksum(header));
    std::memcpy(header + 148, sum, 7);
    header[155] = ' ';
    write(header, Block);
}

QByteArray Writer::addFile(const QString& name, const QString& sourcePath, const Progress& progress)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QString("%1 could not be read: %2").arg(sourcePath, source.errorString()));
    // The size is fixed in the header first: only that many bytes are copied if the file grows,
    // and a file that shrinks makes read() return 0 and throws.
    const qint64 size = source.size();
    writeHeader(name, size);
    Checksum hash;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    qint64 done = 0;
    // A throw leaves the header and part of the data already in the stream.
    while (done < size) {
        const qint64 got = source.read(buffer.data(), std::min(Chunk, size - done));
        if (got <= 0) throw Error(QString("%1 could not be read whole: %2").arg(sourcePath, source.errorString()));
        write(buffer.constData(), got);
        hash.add(buffer.constData(), got);
        done += got;
        // progress gets each chunk's byte count, not a running total.
        if (progress) progress(got);
    }
    pad(size);
    return hash.hex();
}

QByteArray Writer::addData(const QString& name, const QByteArray& data)
{
    writeHeader(name, data.size());
    write(data.constData(), data.size());
    pad(data.size());
    Checksum hash;
    hash.add(data.constData(), data.size());
    return hash.hex();
}

void Writer::finish()
{
    // Two zero blocks mark the end; Reader::next stops at the first one.
    static const char zeros[2 * Block] = {};
    write(zeros, sizeof zeros);
}

bool Reader::next(Member& member)
{
    // m_left is -1 between members; 0 or more means the previous member's data was never consumed
    // by read().
    if (m_left >= 0) throw Error("a member was not read");
    char header[Block];
    if (m_in.read(header, Block) != Block) throw Error("the backup is cut off");
    // The end marker; the second zero block is not read.
    if (std::all_of(header, header + Block, [](char c) { return c == 0; })) return false;
    if (getOctal(header + 148, 8) != headerChecksum(header)) throw Error("a member's header is damaged");
    // '\0' is the older way of marking a regular file; every other type is refused.
    if (header[156] != '0' && header[156] != '\0') throw Error("the backup holds something other than files");
    const QString prefix = field(header + 345, 155);
    const QString name = field(header, 100);
    // Rejoins the prefix and name that putName split, with the slash between them.
    member.name = prefix.isEmpty() ? name : prefix + '/' + name;
    member.size = getOctal(header + 124, 12);
    m_left = member.size;
    return true;
}

QByteArray Reader::read(const std::function<void(const char*, qint64)>& sink, const Progress& progress)
{
    Checksum hash;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    // Expects next() to have returned true, so m_left holds the member's size.
    const qint64 size = m_left;
    while (m_left > 0) {
        const qint64 want = std::min(Chunk, m_left);
        if (m_in.read(buffer.data(), want) != want) throw Error("the backup is cut off");
        hash.add(buffer.constData(), want);
        // With no sink the data is still read and hashed, which is how a member is skipped.
        if (sink) sink(buffer.constData(), want);
        m_left -= want;
        if (progress) progress(want);
    }
    m_left = -1;
    // Consumes the padding, e.g. 24 bytes after a 1000-byte member, so the stream is left at the
    // next header.
    if (const qint64 rest = size % Block) {
        if (m_in.read(buffer.data(), Block - rest) != Block - rest) throw Error("the backup is cut off");
    }
    return hash.hex();
}

}  // namespace Tar
