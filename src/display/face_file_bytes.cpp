#include "display/face_file_bytes.h"

#include "display/face_cache.h"
#include "display/face_file.h"
#include "display/sample_face.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <hb.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace display {

namespace {

quint32 BigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

quint16 BigEndian16(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return quint16((b[0] << 8) | b[1]);
}

void Append16(QByteArray &out, quint32 value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// A naming table that names the face `family` and `style` (in English, for
// Windows, where every reader looks first), and nothing else.
QByteArray NamingTable(const QString &family, const QString &style)
{
    QString postScript;
    for (const QChar c : family + QLatin1Char('-') + style) {
        if (c.unicode() > 32 && c.unicode() < 127 && !QStringLiteral("[](){}<>/%").contains(c))
            postScript.append(c);
    }
    const std::pair<int, QString> names[] = {
        {1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postScript.left(63)}};
    QByteArray strings;
    QByteArray table;
    Append16(table, 0);
    Append16(table, std::size(names));
    Append16(table, 6 + 12 * std::size(names));
    for (const auto &[id, text] : names) {
        QByteArray utf16;
        for (const QChar c : text)
            Append16(utf16, c.unicode());
        Append16(table, 3);
        Append16(table, 1);
        Append16(table, 0x409);
        Append16(table, quint32(id));
        Append16(table, quint32(utf16.size()));
        Append16(table, quint32(strings.size()));
        strings += utf16;
    }
    return table + strings;
}

// A table of the face, where it is read from.
struct Table
{
    quint32 tag;
    qint64 offset; // in the file; -1 for the naming table made here
    qint64 length;
};

// Reads `length` bytes of the file at `offset` into `into`; false when the
// file holds fewer.
bool ReadInto(int descriptor, qint64 offset, qint64 length, QByteArray &into)
{
    into.resize(length);
    return ReadAt(descriptor, into.data(), length, offset) == length;
}

// Where the table directory of the face `index` starts in a file that
// begins with `head`; -1 when the file holds no such face.
qint64 DirectoryOffset(int descriptor, const QByteArray &head, int index)
{
    if (!head.startsWith("ttcf"))
        return index == 0 ? 0 : -1;
    const quint32 faces = BigEndian32(head.constData() + 8);
    QByteArray offset;
    if (index < 0 || index >= kMostFaces || quint32(index) >= faces ||
        !ReadInto(descriptor, 12 + 4 * qint64(index), 4, offset))
        return -1;
    return BigEndian32(offset.constData());
}

// Reads the directory at `directory` of a file of `size` bytes: its header
// into `header`, its tables into `tables` (the naming table left out when
// `dropNames`). False when it claims tables past the file's end or more
// bytes than the file holds.
bool ReadDirectory(int descriptor, qint64 size, qint64 directory, bool dropNames, QByteArray &header,
                   std::vector<Table> &tables)
{
    if (!ReadInto(descriptor, directory, 12, header))
        return false;
    const int tableCount = BigEndian16(header.constData() + 4);
    QByteArray records;
    if (tableCount == 0 || tableCount > 1024 ||
        !ReadInto(descriptor, directory + 12, 16 * qint64(tableCount), records))
        return false;
    // The tables together are never more than the file: a directory whose
    // tables overlap to more is damaged.
    qint64 total = 0;
    for (int t = 0; t < tableCount; ++t) {
        const char *record = records.constData() + 16 * t;
        const quint32 tag = BigEndian32(record);
        const qint64 offset = BigEndian32(record + 8);
        const qint64 length = BigEndian32(record + 12);
        total += length;
        if (offset + length > size || total > size)
            return false;
        if (tag != HB_TAG('n', 'a', 'm', 'e') || !dropNames)
            tables.push_back({tag, offset, length});
    }
    return true;
}

// One face, its tables each on a four-byte boundary, read straight into
// place, with its checksum; the table whose offset is -1 is `naming`. Empty
// when a table cannot be read whole.
QByteArray WriteFace(int descriptor, const QByteArray &header, const std::vector<Table> &tables,
                     const QByteArray &naming)
{
    const quint32 count = quint32(tables.size());
    qint64 end = 12 + 16 * qint64(count);
    for (const Table &table : tables)
        end += (table.length + 3) & ~qint64(3);
    QByteArray out(end, '\0');
    char *data = out.data();
    std::memcpy(data, header.constData(), 4);
    quint32 power = 1;
    int log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    const auto put16 = [&](qint64 at, quint32 value) {
        data[at] = char((value >> 8) & 0xFF);
        data[at + 1] = char(value & 0xFF);
    };
    const auto put32 = [&](qint64 at, quint32 value) {
        put16(at, value >> 16);
        put16(at + 2, value & 0xFFFF);
    };
    put16(4, count);
    put16(6, power * 16);
    put16(8, quint32(log2));
    put16(10, count * 16 - power * 16);
    qint64 at = 12 + 16 * qint64(count);
    for (quint32 t = 0; t < count; ++t) {
        const Table &table = tables[t];
        char *place = data + at;
        if (table.offset < 0) {
            std::memcpy(place, naming.constData(), size_t(naming.size()));
        } else if (ReadAt(descriptor, place, table.length, table.offset) != table.length) {
            return {};
        }
        // The padding is zero already.
        const qint64 padded = (table.length + 3) & ~qint64(3);
        quint32 sum = 0;
        for (qint64 i = 0; i < padded; i += 4)
            sum += BigEndian32(place + i);
        const qint64 record = 12 + 16 * qint64(t);
        put32(record, table.tag);
        put32(record + 4, sum);
        put32(record + 8, quint32(at));
        put32(record + 12, quint32(table.length));
        at += padded;
    }
    return out;
}

} // namespace

QByteArray SampleFaceFileBytes(const QString &path, int index, const QString &family)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    const auto closer = qScopeGuard([descriptor] { ::close(descriptor); });
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const qint64 size = qint64(status.st_size);
    QByteArray head;
    if (!ReadInto(descriptor, 0, 12, head) || !IsFontFileStart(head.left(4), size))
        return {};
    const qint64 directory = DirectoryOffset(descriptor, head, index);
    QByteArray header;
    std::vector<Table> tables;
    if (directory < 0 || !ReadDirectory(descriptor, size, directory, !family.isEmpty(), header, tables))
        return {};
    QByteArray naming;
    if (!family.isEmpty()) {
        const SampleFacePointer face = OpenSampleFace(path, index);
        const QString style =
            face && face->StyleName().size() ? face->StyleName() : QStringLiteral("Regular");
        naming = NamingTable(family, style);
        tables.push_back({HB_TAG('n', 'a', 'm', 'e'), -1, naming.size()});
    }
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });
    return WriteFace(descriptor, header, tables, naming);
}

} // namespace display
