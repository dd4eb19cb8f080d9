#include "bench_fonts.h"

#include "library/font_face.h"
#include "library/font_locations.h"
#include "platform/private_fonts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>
#include <cstring>
#include <random>

namespace bench {

namespace {

quint32 BigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

} // namespace

void Print(const char *what, const Figures &figures, const char *unit)
{
    std::printf("  %-34s median %6.2f %s   p90 %6.2f   min %6.2f   max %6.2f   (%lld)\n", what,
                figures.Median(), unit, figures.Percentile(0.9), figures.Min(), figures.Max(),
                static_cast<long long>(figures.samples.size()));
}

bool StampHead(QByteArray &font, quint32 number)
{
    qint64 directory = 0;
    if (font.startsWith("ttcf")) {
        if (font.size() < 16)
            return false;
        directory = BigEndian32(font.constData() + 12);
    }
    if (directory + 12 > font.size())
        return false;
    const int tables = (quint8(font.at(directory + 4)) << 8) | quint8(font.at(directory + 5));
    for (int t = 0; t < tables; ++t) {
        const qint64 record = directory + 12 + 16 * qint64(t);
        if (record + 16 > font.size())
            return false;
        if (std::memcmp(font.constData() + record, "head", 4) != 0)
            continue;
        const qint64 offset = BigEndian32(font.constData() + record + 8);
        // 'modified' is the eight bytes at 28: its low four hold the number.
        if (offset + 36 > font.size())
            return false;
        char *stamp = font.data() + offset + 32;
        stamp[0] = char(number >> 24);
        stamp[1] = char(number >> 16);
        stamp[2] = char(number >> 8);
        stamp[3] = char(number);
        return true;
    }
    return false;
}

// Sorted by path, the last pages would hold other kinds of font (other
// scripts, larger files) than the first, and a comparison of early and late
// pages would measure the fonts rather than the program: hence the shuffle.
QStringList SourceFonts(const QString &source)
{
    QStringList files;
    QDirIterator it(source, {"*.ttf", "*.otf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.size() <= kLargestPageFont)
            files.append(file.canonicalFilePath());
    }
    files.sort();
    files.removeDuplicates();
    std::shuffle(files.begin(), files.end(), std::mt19937(12));
    return files;
}

bool MakeDistinctFonts(const QString &source, const QString &folder, int count)
{
    const QString marker = QDir(folder).filePath(QStringLiteral(".made-mixed-%1").arg(count));
    if (QFileInfo::exists(marker))
        return true;
    const QStringList sources = SourceFonts(source);
    if (sources.isEmpty())
        return false;
    QDir().mkpath(folder);
    QHash<QString, QByteArray> bytes;
    // Each source once, then sources picked at random: any run of pages
    // after the first holds the same mix of fonts as any other, so that
    // early and late pages compare the program rather than the fonts.
    std::mt19937 pick(34);
    for (int i = 0; i < count; ++i) {
        const QString &from = sources.at(i < sources.size() ? i : int(pick() % quint32(sources.size())));
        if (!bytes.contains(from)) {
            QFile file(from);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            bytes.insert(from, file.readAll());
        }
        QByteArray font = bytes.value(from);
        if (!StampHead(font, quint32(i + 1))) {
            // No 'head' where expected: a byte more at the end still makes
            // the file its own.
            font.append(QByteArray::number(i));
        }
        QFile out(QDir(folder).filePath(
            QStringLiteral("%1-%2").arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(from).fileName())));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(font) != font.size())
            return false;
    }
    QFile made(marker);
    return made.open(QIODevice::WriteOnly);
}

QStringList MadeFonts(const QString &folder, int count)
{
    QStringList files =
        QDir(folder).entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file = QDir(folder).filePath(file);
    return files.mid(0, count);
}

void AddToLibrary(library::FontLocations &library, const QStringList &files)
{
    for (const QString &file : files) {
        platform::PrivateFonts::Instance().Add(file);
        auto face = std::make_shared<library::FontFace>(framework::FolderItem(file));
        face->Type = face->GetFontType();
        face->Index = library.AllFonts.size();
        library.AllFonts.append(face);
        (face->Type == library::FontFace::FontType::OpenType ? library.OtfFonts : library.TtfFonts)
            .append(face);
    }
}

} // namespace bench
