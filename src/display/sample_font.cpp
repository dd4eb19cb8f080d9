#include "display/sample_font.h"

#include "library/font_face.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>

namespace display {

namespace {

// A file's face added to Qt's font database from bytes that we read: Qt
// draws it from its own copy of them, never from the file, so the file may
// be written over, cut short or deleted while the face is shown.
struct Registration
{
    SampleFacePointer face; // as opened when the bytes were read
    int id = -1;
    QFont font;
    quint64 lastUse = 0;
};

struct Cache
{
    // By path, the few most recently asked for.
    QHash<QString, Registration> registered;
    quint64 clock = 0;
    int renamed = 0;
};

// The most files added to Qt's database at once: each holds a copy of its
// face's bytes, so a slide show through thousands of fonts keeps only the
// last few.
constexpr qsizetype kMostRegistered = 4;

Cache &TheCache()
{
    static Cache cache;
    return cache;
}

void Unregister(Cache &cache, const QString &path)
{
    const auto found = cache.registered.find(path);
    if (found == cache.registered.end())
        return;
    if (found->id >= 0)
        QFontDatabase::removeApplicationFont(found->id);
    cache.registered.erase(found);
}

// The QFont that selects the face added to Qt's database as `id` and read
// from `raw`, unhinted and without fallback.
QFont FontOf(int id, const QRawFont &raw)
{
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty())
        return QFont();
    QFont font(families.contains(raw.familyName()) ? raw.familyName() : families.first());
    if (!raw.styleName().isEmpty())
        font.setStyleName(raw.styleName());
    // Qt matches the face by its style name; the face's own weight and slant
    // keep QFontInfo truthful and leave nothing for Qt to simulate.
    font.setWeight(QFont::Weight(qBound(1, raw.weight(), 1000)));
    font.setItalic(raw.style() != QFont::StyleNormal);
    // Only the font's own glyphs, as on the panels: a letter it lacks shows
    // as its missing glyph, never borrowed from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    // Its outlines as they are, as on the panels: the font's own hinting
    // program, which could move a point anywhere, never runs.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Whether Qt draws `font` from a face with the same header as `raw`'s (the
// header holds the checksum of the whole file and its dates): a family
// installed under the same name, or added from another file, may win Qt's
// lookup by name.
bool DrawsFrom(const QFont &font, const QRawFont &raw)
{
    const QByteArray header = raw.fontTable("head");
    return !header.isEmpty() && QRawFont::fromFont(font).fontTable("head") == header;
}

// Adds the face of `face`'s file to Qt's database from bytes read now, under
// its own family name unless Qt would then draw another face by that name,
// in which case under a name of its own. The default font when the bytes
// cannot be read, Qt rejects them, or the file changed while they were read.
Registration Register(Cache &cache, const QString &path, const SampleFacePointer &face)
{
    Registration registration;
    registration.face = face;
    QByteArray bytes = SampleFaceFileBytes(path, 0);
    if (bytes.isEmpty())
        return registration;
    const QRawFont raw(bytes, 12, QFont::PreferNoHinting);
    if (!raw.isValid() || raw.familyName().isEmpty())
        return registration;
    // The bytes are those of the face whose glyphs were checked only while
    // its file is unchanged.
    if (!SampleFaceFileUnchanged(face))
        return registration;
    registration.id = QFontDatabase::addApplicationFontFromData(bytes);
    QFont font = FontOf(registration.id, raw);
    if (registration.id >= 0 && !DrawsFrom(font, raw)) {
        QFontDatabase::removeApplicationFont(registration.id);
        const QString family = QStringLiteral("%1 (%2)").arg(raw.familyName()).arg(++cache.renamed);
        bytes = SampleFaceFileBytes(path, 0, family);
        const QRawFont renamed(bytes, 12, QFont::PreferNoHinting);
        registration.id = renamed.isValid() ? QFontDatabase::addApplicationFontFromData(bytes) : -1;
        font = FontOf(registration.id, renamed);
    }
    registration.font = font;
    return registration;
}

} // namespace

QFont SampleFaceFont(const library::FontFace &font, const QString &text)
{
    Cache &cache = TheCache();
    const QString path = font.Path.IsNull() ? QString() : font.Path.NativePath();
    if (path.isEmpty())
        return QFont();
    const SampleFacePointer face = OpenSampleFace(path);
    // Qt is handed only faces that the panels can draw, and none whose
    // glyphs for the text are of absurd size: Qt's glyph cache crashes on
    // one.
    if (!face || !TextGlyphsOfSaneSize(face, text)) {
        if (!face)
            Unregister(cache, path);
        return QFont();
    }
    auto found = cache.registered.find(path);
    if (found != cache.registered.end() && (found->face != face || !SampleFaceFileUnchanged(found->face))) {
        // The file changed since its bytes were read: read again.
        Unregister(cache, path);
        found = cache.registered.end();
    }
    if (found == cache.registered.end()) {
        while (cache.registered.size() >= kMostRegistered) {
            auto oldest = cache.registered.begin();
            for (auto it = cache.registered.begin(); it != cache.registered.end(); ++it) {
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            }
            Unregister(cache, oldest.key());
        }
        found = cache.registered.insert(path, Register(cache, path, face));
    }
    found->lastUse = ++cache.clock;
    return found->font;
}

QFont StyledSampleFont(QFont face, qreal pointSize, bool bold, bool italic, bool underline)
{
    if (pointSize > 0)
        face.setPointSizeF(pointSize);
    if (bold && face.weight() < QFont::Bold) {
        face.setStyleName(QString());
        face.setWeight(QFont::Bold);
    }
    if (italic && !face.italic()) {
        face.setStyleName(QString());
        face.setItalic(true);
    }
    face.setUnderline(underline);
    return face;
}

SampleFacePointer SampleFaceFor(const library::FontFace &font)
{
    if (font.Path.IsNull())
        return nullptr;
    return OpenSampleFace(font.Path.NativePath());
}

void ForgetSampleFaceFonts()
{
    Cache &cache = TheCache();
    while (!cache.registered.isEmpty())
        Unregister(cache, cache.registered.begin().key());
    cache = Cache();
    ClearSampleFaceCache();
}

} // namespace display
