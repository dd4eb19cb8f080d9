// Damaged and hostile font files: every file a user's folder may hold is
// opened, laid out and drawn the way the panels and the preview window do it,
// and none may crash the program, hang it or take memory without bound. A
// file that holds no readable face says so on its panel.
//
// The files are made from a few small fonts of the Debian packages by a
// generator with a fixed seed: truncations, damaged table directories,
// damaged tables, and files that are no font at all.

#include "display/font_panel.h"
#include "display/sample_drawing.h"
#include "display/sample_font.h"
#include "display/sample_text.h"
#include "display_test_support.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"

#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <random>
#include <thread>
#include <unistd.h>

using namespace display_test;

namespace {

const QStringList kBaseFonts = {
    QStringLiteral(TYPORAMA_FIXTURES "/two-faces.ttc"),                            // a collection
    QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansLycian-Regular.ttf"),   // tiny, glyf
    QStringLiteral("/usr/share/fonts/truetype/noto/NotoRashiHebrew-Regular.ttf"),  // Hebrew, GSUB/GPOS
    QStringLiteral("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"),  // Arabic shaping
    QStringLiteral("/usr/share/fonts/opentype/cantarell/Cantarell-Thin.otf"),      // CFF outlines
    QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf"), // hinted glyf, kern
};

// The tables whose damage the generator aims at.
const QList<QByteArray> kTables = {"head", "hhea", "maxp", "cmap", "loca",
                                   "glyf", "CFF ", "GSUB", "GPOS", "hmtx"};

const QString kSample = QStringLiteral("The quick brown fox jumps\nمرحبا بالعالم\nשלום עולם 123\nfi ffl AV");

struct Table
{
    QByteArray tag;
    int record; // where its directory record starts
    quint32 offset;
    quint32 length;
};

struct Mutant
{
    QString name;
    QByteArray bytes;
    // Whether no reader could find a face in it.
    bool surelyUnreadable = false;
};

quint16 Read16(const QByteArray &bytes, qsizetype at)
{
    return at + 2 <= bytes.size() ? qFromBigEndian<quint16>(bytes.constData() + at) : 0;
}
quint32 Read32(const QByteArray &bytes, qsizetype at)
{
    return at + 4 <= bytes.size() ? qFromBigEndian<quint32>(bytes.constData() + at) : 0;
}
void Write16(QByteArray &bytes, qsizetype at, quint16 value)
{
    if (at >= 0 && at + 2 <= bytes.size())
        qToBigEndian<quint16>(value, bytes.data() + at);
}
void Write32(QByteArray &bytes, qsizetype at, quint32 value)
{
    if (at >= 0 && at + 4 <= bytes.size())
        qToBigEndian<quint32>(value, bytes.data() + at);
}

// Where the table directory of the first face starts: a collection's header
// comes before it.
int DirectoryStart(const QByteArray &font)
{
    return font.startsWith("ttcf") ? int(qMin<quint32>(Read32(font, 12), quint32(font.size()))) : 0;
}

QList<Table> TableDirectory(const QByteArray &font)
{
    QList<Table> tables;
    const int start = DirectoryStart(font);
    const int count = Read16(font, start + 4);
    for (int i = 0; i < count; ++i) {
        const int record = start + 12 + 16 * i;
        tables.append({font.mid(record, 4), record, Read32(font, record + 8), Read32(font, record + 12)});
    }
    return tables;
}

// The mutants of one real font, the same on every run.
class MutantMaker
{
public:
    MutantMaker(const QString &path, quint32 seed) : mRandom(seed)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            mFont = file.readAll();
        mStem = QFileInfo(path).completeBaseName();
        mTables = TableDirectory(mFont);
    }

    QList<Mutant> Make()
    {
        if (mFont.size() < 12)
            return {};
        Truncations();
        DirectoryDamage();
        TableDamage();
        FieldDamage();
        AbsurdGlyphs();
        if (mFont.startsWith("ttcf"))
            CollectionDamage();
        return mMutants;
    }

private:
    quint32 Random(quint32 below) { return below ? quint32(mRandom() % below) : 0; }

    void Add(const QString &what, const QByteArray &bytes, bool surelyUnreadable = false)
    {
        QString name = mStem + QLatin1Char('-') + what;
        mMutants.append({name.replace(QLatin1Char('/'), QLatin1Char('_')), bytes, surelyUnreadable});
    }

    QList<Table> Aimed() const
    {
        QList<Table> aimed;
        for (const Table &table : mTables) {
            if (kTables.contains(table.tag) && qint64(table.offset) + table.length <= mFont.size())
                aimed.append(table);
        }
        return aimed;
    }

    static QString Name(const Table &table) { return QString::fromLatin1(table.tag).trimmed(); }

    void Truncations()
    {
        const int directory = DirectoryStart(mFont);
        const int directoryEnd = directory + 12 + 16 * int(mTables.size());
        for (int at : {1, 4, 11, 12, directory + 20, directory + 12 + 16 * int(mTables.size() / 2) + 7,
                       directoryEnd - 1})
            Add(QStringLiteral("cut%1").arg(at), mFont.left(at), true);
        Add(QStringLiteral("cut-past-directory"), mFont.left(directoryEnd));
        Add(QStringLiteral("cut-past-directory+64"), mFont.left(directoryEnd + 64));
        Add(QStringLiteral("cut-half"), mFont.left(mFont.size() / 2));
        Add(QStringLiteral("cut-last-byte"), mFont.left(mFont.size() - 1));
        for (const Table &table : Aimed()) {
            Add(QStringLiteral("cut-in-%1").arg(Name(table)), mFont.left(table.offset + table.length / 2));
            Add(QStringLiteral("cut-at-%1").arg(Name(table)), mFont.left(table.offset + 1));
        }
    }

    void DirectoryDamage()
    {
        const QList<Table> aimed = Aimed();
        for (int i = 0; i < aimed.size(); ++i) {
            const Table &table = aimed.at(i);
            const quint32 size = quint32(mFont.size());
            for (int kind : {i % 6, (i + 3) % 6}) {
                QByteArray bytes = mFont;
                QString what;
                switch (kind) {
                case 0:
                    Write32(bytes, table.record + 8, size + 4096);
                    what = QStringLiteral("offset-past-end");
                    break;
                case 1:
                    Write32(bytes, table.record + 8, 0xFFFFFFF0u);
                    what = QStringLiteral("offset-wraps");
                    break;
                case 2:
                    Write32(bytes, table.record + 12, 0);
                    what = QStringLiteral("zero-length");
                    break;
                case 3:
                    Write32(bytes, table.record + 12, 0x7FFFFFFFu);
                    what = QStringLiteral("huge-length");
                    break;
                case 4:
                    Write32(bytes, table.record + 12, 0xFFFFFFFFu);
                    what = QStringLiteral("all-ones-length");
                    break;
                default:
                    Write32(bytes, table.record + 8, size - table.length / 2 - 1);
                    Write32(bytes, table.record + 4, mRandom());
                    what = QStringLiteral("overhanging-end");
                    break;
                }
                Add(QStringLiteral("%1-%2").arg(Name(table), what), bytes);
            }
        }
        // Bits flipped anywhere in the header and the directory.
        const int directory = DirectoryStart(mFont);
        const int directoryEnd = directory + 12 + 16 * int(mTables.size());
        for (int n = 0; n < 6; ++n) {
            QByteArray bytes = mFont;
            for (int flips = 1 + int(Random(8)); flips > 0; --flips) {
                const quint32 at = directory + 4 + Random(quint32(directoryEnd - directory - 4));
                bytes[at] = char(bytes.at(at) ^ (1 << Random(8)));
            }
            Add(QStringLiteral("directory-bits%1").arg(n), bytes);
        }
        // A table count larger than the directory.
        QByteArray many = mFont;
        Write16(many, directory + 4, 0xFFFF);
        Add(QStringLiteral("table-count-ffff"), many);
        QByteArray none = mFont;
        Write16(none, directory + 4, 0);
        Add(QStringLiteral("table-count-0"), none, true);
    }

    void TableDamage()
    {
        for (const Table &table : Aimed()) {
            if (table.length == 0)
                continue;
            QByteArray flipped = mFont;
            for (int flips = 0; flips < 12; ++flips) {
                const quint32 at = table.offset + Random(table.length);
                flipped[at] = char(flipped.at(at) ^ (1 << Random(8)));
            }
            Add(QStringLiteral("%1-bits").arg(Name(table)), flipped);

            QByteArray overwritten = mFont;
            for (int runs = 0; runs < 3; ++runs) {
                const quint32 at = table.offset + Random(table.length);
                const quint32 run = qMin(4 + Random(13), table.offset + table.length - at);
                const char fill = runs == 0 ? char(0xFF) : runs == 1 ? char(0) : char(mRandom());
                for (quint32 k = 0; k < run; ++k)
                    overwritten[at + k] = runs == 2 ? char(mRandom()) : fill;
            }
            Add(QStringLiteral("%1-bytes").arg(Name(table)), overwritten);

            // The table's start: its header's counts and offsets.
            QByteArray start = mFont;
            for (quint32 k = 0; k < qMin<quint32>(table.length, 12); ++k)
                start[table.offset + k] = char(mRandom());
            Add(QStringLiteral("%1-start").arg(Name(table)), start);
        }
    }

    // The table `tag` of the font, when it lies wholly inside the file.
    const Table *FindTable(const char *tag) const
    {
        for (const Table &table : mTables) {
            if (table.tag == tag && qint64(table.offset) + table.length <= mFont.size())
                return &table;
        }
        return nullptr;
    }

    // Fields whose values size what a reader allocates or draws.
    void FieldDamage()
    {
        const auto find = [this](const char *tag) {
            return FindTable(tag);
        };
        const auto field = [&](const char *tag, int at, int bits, quint32 value, const QString &what) {
            const Table *table = find(tag);
            if (!table || quint32(at + bits / 8) > table->length)
                return;
            QByteArray bytes = mFont;
            if (bits == 16)
                Write16(bytes, table->offset + at, quint16(value));
            else
                Write32(bytes, table->offset + at, value);
            Add(QStringLiteral("%1-%2").arg(QString::fromLatin1(tag).trimmed(), what), bytes);
        };
        field("head", 18, 16, 0, QStringLiteral("units-0"));
        field("head", 18, 16, 1, QStringLiteral("units-1"));
        field("head", 18, 16, 16, QStringLiteral("units-16"));
        field("head", 18, 16, 0xFFFF, QStringLiteral("units-ffff"));
        field("head", 36, 32, 0x80008000u, QStringLiteral("bbox-min"));
        field("head", 40, 32, 0x7FFF7FFFu, QStringLiteral("bbox-max"));
        field("head", 50, 16, 7, QStringLiteral("loca-format-7"));
        if (const Table *head = find("head"))
            field("head", 50, 16, Read16(mFont, head->offset + 50) ^ 1,
                  QStringLiteral("loca-format-swapped"));
        field("hhea", 4, 16, 0x7FFF, QStringLiteral("ascender-max"));
        field("hhea", 6, 16, 0x8000, QStringLiteral("descender-min"));
        field("hhea", 4, 32, 0, QStringLiteral("no-ascent-descent"));
        field("hhea", 34, 16, 0, QStringLiteral("metrics-0"));
        field("hhea", 34, 16, 0xFFFF, QStringLiteral("metrics-ffff"));
        field("hhea", 10, 16, 0xFFFF, QStringLiteral("advance-max"));
        field("maxp", 4, 16, 0, QStringLiteral("glyphs-0"));
        field("maxp", 4, 16, 0xFFFF, QStringLiteral("glyphs-ffff"));
        field("maxp", 6, 16, 0xFFFF, QStringLiteral("points-ffff"));
        field("maxp", 14, 16, 0xFFFF, QStringLiteral("twilight-ffff"));
        field("cmap", 2, 16, 0xFFFF, QStringLiteral("subtables-ffff"));
        field("cmap", 8, 32, 0x7FFFFFF0u, QStringLiteral("subtable-offset-huge"));
        field("hmtx", 0, 16, 0xFFFF, QStringLiteral("first-advance-max"));
        field("post", 8, 16, 0x8000, QStringLiteral("underline-min"));
        field("post", 10, 16, 0x7FFF, QStringLiteral("underline-thick"));
        field("OS/2", 4, 16, 0xFFFF, QStringLiteral("weight-ffff"));
        // Glyph records with absurd counts and extents.
        if (const Table *glyf = find("glyf"); glyf && glyf->length > 64) {
            field("glyf", 0, 16, 0x7FFF, QStringLiteral("contours-max"));
            field("glyf", 2, 32, 0x80008000u, QStringLiteral("glyph-box-min"));
            field("glyf", 6, 32, 0x7FFF7FFFu, QStringLiteral("glyph-box-max"));
            // Every coordinate byte of the table pushed to an extreme.
            QByteArray wide = mFont;
            for (quint32 k = 10; k + 1 < glyf->length; k += 7)
                wide[glyf->offset + k] = char(0x7F);
            Add(QStringLiteral("glyf-wide"), wide);
        }
        if (const Table *loca = find("loca"); loca && loca->length >= 8) {
            QByteArray bytes = mFont;
            for (quint32 k = 4; k + 4 <= loca->length; k += 4 * (1 + Random(8)))
                Write32(bytes, loca->offset + k, mRandom());
            Add(QStringLiteral("loca-scrambled"), bytes);
        }
        if (const Table *cff = find("CFF "); cff && cff->length > 64) {
            // The charstrings' operators replaced by endless subroutine calls
            // and stack pushes.
            QByteArray bytes = mFont;
            for (quint32 k = cff->length / 2; k < cff->length; k += 3)
                bytes[cff->offset + k] = char(k % 2 ? 10 : 29);
            Add(QStringLiteral("CFF-calls"), bytes);
        }
    }

    // Glyphs of absurd size: the glyph table replaced by one glyph, a
    // contour of a few thousand points that each move by the most a
    // coordinate can, and every other glyph either that glyph or empty.
    void AbsurdGlyphs()
    {
        const auto find = [this](const char *tag) {
            return FindTable(tag);
        };
        const Table *head = find("head");
        const Table *loca = find("loca");
        const Table *glyf = find("glyf");
        if (!head || !loca || !glyf)
            return;
        const bool longOffsets = Read16(mFont, head->offset + 50) == 1;
        const int entries = int(loca->length / (longOffsets ? 4 : 2));
        for (const bool sawtooth : {false, true}) {
            constexpr int kPoints = 3000;
            QByteArray glyph;
            const auto put16 = [&](quint16 value) {
                glyph += char(value >> 8);
                glyph += char(value & 0xFF);
            };
            put16(1);
            for (const quint16 bound : {0x8001, 0x8001, 0x7FFF, 0x7FFF})
                put16(bound);
            put16(kPoints - 1);
            put16(0);
            glyph += QByteArray(kPoints, char(0x01)); // on the curve, both deltas 16-bit
            for (int i = 0; i < kPoints; ++i)
                put16(i % 2 || !sawtooth ? 0x7FFF : 0x8001); // ever right, or to and fro
            for (int i = 0; i < kPoints; ++i)
                put16(i % 2 ? 0x7FFF : 0x8001);
            QByteArray bytes = mFont;
            bytes.append((4 - bytes.size() % 4) % 4, '\0');
            Write32(bytes, glyf->record + 8, quint32(bytes.size()));
            Write32(bytes, glyf->record + 12, quint32(glyph.size()));
            bytes += glyph;
            // Even glyphs are the one glyph; odd ones start at the table's end.
            for (int g = 0; g < entries; ++g) {
                const quint32 value = g % 2 ? quint32(glyph.size()) : 0;
                if (longOffsets)
                    Write32(bytes, loca->offset + 4 * g, value);
                else
                    Write16(bytes, loca->offset + 2 * g, quint16(value / 2));
            }
            Add(sawtooth ? QStringLiteral("absurd-glyph-sawtooth") : QStringLiteral("absurd-glyph-wide"),
                bytes);
        }
    }

    // A collection's header: its count of faces and where they start.
    void CollectionDamage()
    {
        const quint32 faces = Read32(mFont, 8);
        const quint32 size = quint32(mFont.size());
        const QList<std::pair<QString, std::function<void(QByteArray &)>>> damage = {
            {QStringLiteral("faces-ffffffff"),
             [](QByteArray &b) {
                 Write32(b, 8, 0xFFFFFFFFu);
             }},
            {QStringLiteral("faces-0"),
             [](QByteArray &b) {
                 Write32(b, 8, 0);
             }},
            {QStringLiteral("face-past-end"),
             [&](QByteArray &b) {
                 Write32(b, 12, size + 16);
             }},
            {QStringLiteral("face-at-header"),
             [](QByteArray &b) {
                 Write32(b, 12, 0);
             }},
            {QStringLiteral("face-wraps"),
             [](QByteArray &b) {
                 Write32(b, 12, 0xFFFFFFF8u);
             }},
            {QStringLiteral("second-face-is-first"),
             [&](QByteArray &b) {
                 Write32(b, 16, Read32(b, 12));
             }},
            {QStringLiteral("second-face-at-end"),
             [&](QByteArray &b) {
                 Write32(b, 16, size - 4);
             }},
            {QStringLiteral("faces-past-header"),
             [&](QByteArray &b) {
                 Write32(b, 8, faces + 1000);
             }},
        };
        for (const auto &[what, change] : damage) {
            QByteArray bytes = mFont;
            change(bytes);
            Add(what, bytes);
        }
    }

    QByteArray mFont;
    QString mStem;
    QList<Table> mTables;
    QList<Mutant> mMutants;
    std::mt19937 mRandom;
};

// Files that are no font at all, or only the first bytes of one.
QList<Mutant> NonFonts(quint32 seed)
{
    std::mt19937 random(seed);
    const auto noise = [&](int size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random());
        return bytes;
    };
    QList<Mutant> files = {
        {QStringLiteral("empty"), QByteArray(), true},
        {QStringLiteral("one-byte"), QByteArray(1, '\0'), true},
        {QStringLiteral("noise"), noise(4096), true},
        {QStringLiteral("magic-only"), QByteArray("\x00\x01\x00\x00", 4), true},
    };
    const QList<QByteArray> magics = {
        QByteArray("\x00\x01\x00\x00", 4), "OTTO", "true", "ttcf", "wOFF", "wOF2", "typ1"};
    for (const QByteArray &magic : magics) {
        QByteArray bytes = noise(2048);
        bytes.replace(0, 4, magic);
        files.append({QStringLiteral("noise-after-%1").arg(QString::fromLatin1(magic.toHex())), bytes, true});
    }
    // A collection that claims four billion faces, the first far away.
    QByteArray collection("ttcf\x00\x01\x00\x00\xFF\xFF\xFF\xFF", 12);
    collection += QByteArray("\x7F\xFF\xFF\x00", 4) + QByteArray(64, '\0');
    files.append({QStringLiteral("collection-of-billions"), collection, true});
    // A font header whose directory claims 65535 tables and holds none.
    QByteArray directory("\x00\x01\x00\x00\xFF\xFF\x00\x00\x00\x00\x00\x00", 12);
    directory += QByteArray(100, '\0');
    files.append({QStringLiteral("empty-directory"), directory, true});
    // A WOFF header that declares an enormous decompressed size.
    QByteArray woff("wOFF\x00\x01\x00\x00", 8);
    woff += QByteArray("\x00\x00\x01\x00\x00\x01\x00\x00\x7F\xFF\xFF\xF0", 12) + noise(100);
    files.append({QStringLiteral("woff-huge"), woff, true});
    return files;
}

constexpr quint32 kSeed = 20261217;

// The sample drawn in every way the panels draw it, into a picture.
void DrawSamples(const display::SampleFacePointer &face)
{
    QImage picture(QSize(320, 240), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (const qreal pixelSize : {13.0, 96.0}) {
        for (int style = 0; style < 2; ++style) {
            display::SampleStyle sampleStyle;
            sampleStyle.pixelSize = pixelSize;
            sampleStyle.bold = style == 1;
            sampleStyle.italic = style == 1;
            sampleStyle.underline = style == 1;
            sampleStyle.alignment = style == 1 ? 2 : 0;
            display::SampleText sample;
            sample.LayOut(face, kSample, sampleStyle, 300, 220, QRect(250, 0, 50, 40));
            const QList<QRectF> rects = sample.LineRects();
            for (const QRectF &rect : rects) {
                QVERIFY2(std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
                             std::isfinite(rect.height()),
                         "a line's place is no number");
            }
            QVERIFY(sample.ShownHeight() >= 0);
            sample.Draw(painter, QPointF(10, 10), Qt::black);
        }
    }
}

// `text` drawn in black on a white picture of 400 x 200 pixels.
QImage DrawnOnWhite(const display::SampleText &text)
{
    QImage picture(QSize(400, 200), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    text.Draw(painter, QPointF(0, 0), Qt::black);
    return picture;
}

// The most memory the process has held since ResetPeakMemory(), in bytes,
// as the system counts it (VmHWM); the memory held now where the peak
// cannot be reset.
qint64 PeakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// Makes the peak the memory held now; false where the system does not let
// it be reset.
bool ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Whether `picture` has a pixel of some colour (not transparent).
bool HasInk(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

class HostileFontFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mFolder.isValid());
        QList<Mutant> mutants = NonFonts(kSeed);
        for (int i = 0; i < kBaseFonts.size(); ++i) {
            QVERIFY2(QFileInfo::exists(kBaseFonts.at(i)), qPrintable(kBaseFonts.at(i)));
            mutants += MutantMaker(kBaseFonts.at(i), kSeed + quint32(i)).Make();
        }
        for (const Mutant &mutant : std::as_const(mutants)) {
            const QString path = mFolder.filePath(mutant.name + QStringLiteral(".ttf"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(mutant.bytes), mutant.bytes.size());
            mFiles.append({path, mutant.surelyUnreadable});
        }
        QVERIFY2(mFiles.size() > 300, qPrintable(QString::number(mFiles.size())));
    }

    // Each damaged file is opened and drawn in the panels' own ways, in its
    // panel, and in the preview window's QFont; nothing crashes, and a file
    // with no readable face says so on its panel.
    void aDamagedFileIsDrawnOrSaidUnreadable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("surelyUnreadable");
        for (const auto &[path, unreadable] : std::as_const(mFiles))
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path << unreadable;
    }
    void aDamagedFileIsDrawnOrSaidUnreadable()
    {
        QFETCH(QString, path);
        QFETCH(bool, surelyUnreadable);

        const display::SampleFacePointer face = display::OpenSampleFace(path);
        if (surelyUnreadable)
            QVERIFY(!face);
        DrawSamples(face);
        // A collection's second face, or a face that is not there.
        DrawSamples(display::OpenSampleFace(path, 1));
        if (QTest::currentTestFailed())
            return;

        FontPanelContainer panel;
        panel.SetText(kSample);
        panel.UpdateFromFont(FileFont(path));
        QImage canvas(panel.size(), QImage::Format_ARGB32_Premultiplied);
        for (const bool bold : {false, true}) {
            panel.SetBold(bold);
            panel.SetItalic(bold);
            panel.SetUnderline(bold);
            panel.render(&canvas);
            QCOMPARE(panel.SampleIsReadable(), bool(face));
            if (!face)
                QVERIFY(panel.SampleLineTexts().isEmpty());
            else
                QVERIFY(!panel.SampleLineTexts().isEmpty());
        }

        // The preview's text area draws it too, or says it cannot.
        preview::TextArea area;
        area.resize(400, 100);
        area.SetText(kSample);
        const std::shared_ptr<library::FontFace> font = panel.InnerFont();
        area.SetFontName(font->Name, [font] {
            return preview::TextArea::Face{display::SampleFaceFor(*font), QStringLiteral("Unreadable")};
        });
        for (const bool bold : {false, true}) {
            area.SetBold(bold);
            area.SetItalic(bold);
            area.SetUnderline(bold);
            area.grab();
            QCOMPARE(area.Note() == QStringLiteral("Unreadable"), !face);
        }
    }

    // A file cut short in place while its face is open (a font editor
    // writing over it) is read no more, neither by a sample laid out before
    // nor by one laid out after; opened again, it is read as it now is.
    void aFileCutShortWhileOpenIsReadNoMore()
    {
        const QString path = mFolder.filePath(QStringLiteral("rewritten.ttf"));
        QVERIFY(QFile::copy(kBaseFonts.last(), path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const display::SampleFacePointer face = display::OpenSampleFace(path);
        QVERIFY(face);
        display::SampleStyle style;
        style.pixelSize = 40;
        display::SampleText before;
        before.LayOut(face, QStringLiteral("ab"), style, 400, 200);
        QVERIFY(!before.IsEmpty());
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(4096));
        }
        const QImage picture = DrawnOnWhite(before);
        DrawSamples(face);
        display::SampleText after;
        after.LayOut(face, kSample, style, 400, 200);
        QVERIFY(after.IsEmpty());
        QVERIFY(display::OpenSampleFace(path) != face);
    }

    // A font file cut short, written over with other bytes at the same size,
    // or emptied (as `cp` does first) after its face is open and its panel
    // drawn: glyphs never read before are then read from the file as it now
    // is, which comes back short or wrong and never faults. The panel shows
    // the glyphs it could read, or says the file is unreadable.
    void aFileChangedWhileOpenNeverFaults_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("readable");
        QTest::newRow("cut short") << QStringLiteral("cut") << false;
        // Read again as it now is: noise.
        QTest::newRow("rewritten at the same size") << QStringLiteral("rewritten") << false;
        QTest::newRow("emptied") << QStringLiteral("emptied") << false;
    }
    void aFileChangedWhileOpenNeverFaults()
    {
        QFETCH(QString, change);
        QFETCH(bool, readable);
        const QString path = mFolder.filePath(QStringLiteral("changed-%1.ttf").arg(change));
        QVERIFY(QFile::copy(kBaseFonts.last(), path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const display::SampleFacePointer face = display::OpenSampleFace(path);
        QVERIFY(face);
        FontPanelContainer panel;
        panel.SetText(QStringLiteral("ab"));
        panel.UpdateFromFont(FileFont(path));
        QImage canvas(panel.size(), QImage::Format_ARGB32_Premultiplied);
        panel.render(&canvas);
        QVERIFY(panel.SampleIsReadable());
        // Shaped now, its glyphs read only when drawn.
        const QString unseen = QStringLiteral("XYZ 789 \u00e9\u00f1\u00df \u03a9\u03bb\u0416\u044f");
        display::SampleStyle style;
        style.pixelSize = 40;
        display::SampleText held;
        held.LayOut(face, unseen, style, 400, 200);
        QVERIFY(!held.IsEmpty());

        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            if (change == QLatin1String("cut")) {
                QVERIFY(file.resize(4096));
            } else if (change == QLatin1String("emptied")) {
                QVERIFY(file.resize(0));
            } else {
                std::mt19937 random(kSeed);
                QByteArray other(size, Qt::Uninitialized);
                for (char &byte : other)
                    byte = char(random());
                QCOMPARE(file.write(other), size);
            }
        }
        QImage picture = DrawnOnWhite(held);
        DrawSamples(face);
        display::SampleText after;
        after.LayOut(face, unseen + QStringLiteral(" \u0152\u0101\u0107"), style, 400, 200);
        {
            QPainter painter(&picture);
            after.Draw(painter, QPointF(0, 0), Qt::black);
        }

        panel.SetText(unseen);
        panel.UpdateFromFont(FileFont(path));
        panel.render(&canvas);
        QCOMPARE(panel.SampleIsReadable(), readable);
        QCOMPARE(panel.SampleLineTexts().isEmpty(), !readable);
    }

    // A file written over again and again the way `cp` does it (emptied,
    // then written a block at a time) while samples of its open face are
    // laid out and drawn, each with glyphs not read before: the file may be
    // cut short between any check of its size and the read that follows,
    // and no read may fault.
    void aFileCopiedOverWhileDrawnNeverFaults()
    {
        const QString path = mFolder.filePath(QStringLiteral("copied-over.ttf"));
        QVERIFY(QFile::copy(kBaseFonts.last(), path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QFile original(kBaseFonts.last());
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        const display::SampleFacePointer face = display::OpenSampleFace(path);
        QVERIFY(face);

        std::atomic<bool> done = false;
        std::atomic<int> copies = 0;
        std::thread copier([&] {
            const QByteArray name = QFile::encodeName(path);
            while (!done) {
                const int descriptor = ::open(name.constData(), O_WRONLY | O_TRUNC);
                if (descriptor < 0)
                    break;
                for (qsizetype at = 0; at < bytes.size() && !done; at += 4096) {
                    if (::write(descriptor, bytes.constData() + at,
                                size_t(qMin<qsizetype>(4096, bytes.size() - at))) < 0)
                        break;
                }
                ::close(descriptor);
                ++copies;
            }
        });
        QImage picture(QSize(400, 200), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        display::SampleStyle style;
        style.pixelSize = 24;
        // Letters of Latin, Greek and Cyrillic, a few dozen new ones each time.
        char16_t next = 0x41;
        for (int round = 0; round < 60; ++round) {
            QString text;
            for (int letter = 0; letter < 48; ++letter, ++next) {
                if (next == 0x7f)
                    next = 0xa1;
                if (next == 0x530)
                    next = 0x41;
                text.append(QChar(next));
            }
            display::SampleText sample;
            sample.LayOut(face, text, style, 400, 200);
            sample.Draw(painter, QPointF(0, 0), Qt::black);
        }
        done = true;
        copier.join();
        QVERIFY(copies > 0);
    }

    // A glyph of absurd size or intricacy is drawn by no one: the samples
    // leave it out.
    void anAbsurdGlyphIsLeftOut_data()
    {
        QTest::addColumn<QString>("path");
        for (const auto &[path, unreadable] : std::as_const(mFiles)) {
            if (path.contains(QStringLiteral("-absurd-glyph-")))
                QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
        }
    }
    void anAbsurdGlyphIsLeftOut()
    {
        QFETCH(QString, path);
        const display::SampleFacePointer face = display::OpenSampleFace(path);
        QVERIFY(face);
        QVERIFY(!display::HasGlyphsOfSaneSize(path));
        const QString text = QStringLiteral("The quick brown fox");

        // Every glyph of the sample is the absurd one or an empty one.
        display::SampleStyle style;
        style.pixelSize = 40;
        display::SampleText sample;
        sample.LayOut(face, text, style, 400, 200);
        QVERIFY(!sample.IsEmpty());
        const QImage picture = DrawnOnWhite(sample);
        QImage white(picture.size(), picture.format());
        white.fill(Qt::white);
        QVERIFY(picture == white);
    }

    // Colour bitmaps that declare huge sizes (a PNG of a few bytes declaring
    // 30000 x 30000 pixels, a deflate bomb of 8000 x 5000 pixels), none, or
    // records that point past their tables are drawn as nothing, without
    // FreeType or the process ever taking the memory they declare; the same
    // font's good glyph is still drawn.
    void aHostileColourBitmapIsDrawnAsNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("sbix PNG declaring 30000 x 30000") << "sbix-huge.ttf"
                                                          << "A";
        QTest::newRow("sbix PNG deflate bomb") << "sbix-png-bomb.ttf"
                                               << "A";
        QTest::newRow("CBDT PNG larger than its metrics") << "cbdt-damaged.ttf"
                                                          << "A";
        QTest::newRow("CBDT bitmap of no pixels") << "cbdt-damaged.ttf"
                                                  << "B";
        QTest::newRow("CBDT record past the table") << "cbdt-damaged.ttf"
                                                    << "C";
        QTest::newRow("CBDT PNG of 8000 x 5000 declared") << "cbdt-damaged.ttf"
                                                          << "D";
        QTest::newRow("CBLC index past the table") << "cbdt-damaged.ttf"
                                                   << "F";
    }
    void aHostileColourBitmapIsDrawnAsNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        display::ClearSampleFaceCache();
        display::SampleRequest request;
        request.hasFont = true;
        request.path = QStringLiteral(TYPORAMA_FIXTURES "/") + file;
        request.style.pixelSize = 64;
        request.area = QSize(400, 200);
        request.colour = Qt::black;

        const bool peakReset = ResetPeakMemory();
        const qint64 before = PeakMemory();
        display::TakeFreeTypePeakBytes();
        for (const QString &repeated : {text, text + text + text}) {
            request.text = repeated;
            const display::SamplePicture picture = display::DrawRequestedSample(request);
            QVERIFY(picture.readable);
            QVERIFY(picture.note.isEmpty());
            QVERIFY(!HasInk(picture.image));
        }
        constexpr qint64 kMegabyte = 1024 * 1024;
        const qint64 freeType = display::TakeFreeTypePeakBytes();
        QVERIFY2(freeType < 16 * kMegabyte, qPrintable(QString::number(freeType)));
        if (peakReset) {
            const qint64 grown = PeakMemory() - before;
            QVERIFY2(grown < 64 * kMegabyte, qPrintable(QString::number(grown)));
        }

        // The face is still read, and its good glyph drawn in its colour.
        request.text = QStringLiteral("E");
        const display::SamplePicture good = display::DrawRequestedSample(request);
        QVERIFY(good.readable);
        QVERIFY(HasInk(good.image));
        const QImage image = good.image.convertToFormat(QImage::Format_ARGB32);
        bool red = false;
        for (int y = 0; y < image.height() && !red; ++y) {
            for (int x = 0; x < image.width() && !red; ++x) {
                const QRgb pixel = image.pixel(x, y);
                red = qAlpha(pixel) == 255 && qRed(pixel) > 200 && qGreen(pixel) < 50 && qBlue(pixel) < 50;
            }
        }
        QVERIFY(red);
    }

    // The glyphs of real fonts, the widest and most intricate among them,
    // are all of a size a glyph can have.
    void realFontsHaveGlyphsOfSaneSize()
    {
        const QStringList files =
            FontFiles({QStringLiteral("DejaVu"), QStringLiteral("Liberation"), QStringLiteral("Cantarell"),
                       QStringLiteral("NotoSansArabic-Black"), QStringLiteral("NotoNastaliqUrdu"),
                       QStringLiteral("NotoSansCuneiform"), QStringLiteral("NotoSansSignWriting")}) +
            QStringList{QStringLiteral(TYPORAMA_FIXTURES "/two-faces.ttc")};
        QVERIFY(files.size() > 30);
        for (const QString &path : files)
            QVERIFY2(display::HasGlyphsOfSaneSize(path), qPrintable(path));
    }

    // Faces of many distinct files, real and damaged, drawn one after the
    // other: the face cache stays within its budget after every one.
    void theFaceCacheStaysWithinItsBudget()
    {
        // A budget of some faces, whatever the drawing threads keep.
        const qint64 budgetBefore = display::SampleFaceCacheBudget();
        display::SetSampleFaceCacheBudget(qint64(16) * 1024 * 1024);
        const auto restore = qScopeGuard([&] { display::SetSampleFaceCacheBudget(budgetBefore); });
        display::ClearSampleFaceCache();
        QStringList files;
        for (const auto &[path, unreadable] : std::as_const(mFiles))
            files.append(path);
        // Real fonts too, each smaller than the budget: only a face larger
        // than the whole budget may take the cache over it.
        for (const QString &path : FontFiles()) {
            if (QFileInfo(path).size() < 1024 * 1024 && files.size() < mFiles.size() + 150)
                files.append(path);
        }
        QImage picture(QSize(300, 200), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        qint64 largest = 0;
        int drawn = 0;
        for (const QString &path : std::as_const(files)) {
            const display::SampleFacePointer face = display::OpenSampleFace(path);
            if (!face)
                continue;
            ++drawn;
            display::SampleText sample;
            display::SampleStyle style;
            style.pixelSize = 40;
            style.bold = drawn % 2;
            sample.LayOut(face, kSample, style, 300, 200);
            // Within the budget after the layout too: looking at the first
            // line's ink reads outlines of its own.
            QVERIFY2(display::SampleFaceCacheBytes() <= display::SampleFaceCacheBudget(),
                     qPrintable(QStringLiteral("%1 bytes after laying out %2")
                                    .arg(display::SampleFaceCacheBytes())
                                    .arg(path)));
            sample.Draw(painter, QPointF(0, 0), Qt::black);
            largest = qMax(largest, display::SampleFaceCacheBytes());
            QVERIFY2(display::SampleFaceCacheBytes() <= display::SampleFaceCacheBudget(),
                     qPrintable(
                         QStringLiteral("%1 bytes after %2").arg(display::SampleFaceCacheBytes()).arg(path)));
        }
        QVERIFY(drawn > 300);
        // The budget is used, not merely never reached.
        QVERIFY(largest > display::SampleFaceCacheBudget() / 2);
    }

private:
    QTemporaryDir mFolder;
    QList<std::pair<QString, bool>> mFiles;
};

QTEST_MAIN(HostileFontFilesTest)
#include "hostile_font_files_test.moc"
