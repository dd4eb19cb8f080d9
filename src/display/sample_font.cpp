#include "display/sample_font.h"

#include "library/font_face.h"
#include "platform/private_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QSet>

#include <fontconfig/fontconfig.h>

namespace display {

namespace {

// Where an installed family's face lies.
struct FaceFile
{
    QString path;
    int index = 0;
};

struct Cache
{
    // Every family Qt knew when first asked, and every family added since,
    // lowercased. Read once: asking Qt again after a font was added would
    // rebuild its database in the middle of a page.
    QSet<QString> families;
    bool familiesRead = false;
    // The answer for each name and file.
    QHash<QString, QFont> faces;
    // The file of each installed family's face, by name and style; an empty
    // path where fontconfig knows no such family.
    QHash<QString, FaceFile> familyFiles;
};

Cache &TheCache()
{
    static Cache cache;
    return cache;
}

bool IsKnownFamily(Cache &cache, const QString &name)
{
    if (!cache.familiesRead) {
        cache.familiesRead = true;
        for (const QString &family : QFontDatabase::families())
            cache.families.insert(family.toLower());
    }
    return cache.families.contains(name.toLower());
}

// The face of the installed family `family` that fontconfig matches for the
// style, as Qt's own lookup would pick it; none when the match is of another
// family (fontconfig falls back to one that exists).
FaceFile InstalledFamilyFile(const QString &family, bool bold, bool italic)
{
    FaceFile file;
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return file;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return file;
    bool sameFamily = false;
    FcChar8 *value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (QString::fromUtf8(reinterpret_cast<const char *>(value)).compare(family, Qt::CaseInsensitive) ==
            0)
            sameFamily = true;
    }
    int index = 0;
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) {
        file.path = QFile::decodeName(reinterpret_cast<const char *>(value));
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            file.index = index;
    }
    FcPatternDestroy(match);
    return file;
}

} // namespace

QFont SampleFaceFont(const library::FontFace &font)
{
    Cache &cache = TheCache();
    const QString path = font.Path.IsNil() ? QString() : font.Path.NativePath();
    const QString key = font.Name + QChar(0) + path;
    if (const auto found = cache.faces.constFind(key); found != cache.faces.constEnd())
        return *found;

    QFont face;
    if (!font.Name.trimmed().isEmpty() && IsKnownFamily(cache, font.Name)) {
        face = QFont(font.Name);
        face.setStyleStrategy(QFont::NoFontMerging);
    } else if (!path.isEmpty() && HasGlyphsOfSaneSize(path)) {
        // Qt is handed only files that the panels can draw, and none with a
        // glyph of absurd size: Qt's glyph cache crashes on one.
        const platform::ResolvedFont resolved = platform::PrivateFonts::Instance().Resolve(path);
        if (resolved.valid) {
            face = resolved.Font();
            // Only the font's own glyphs, as on the panels: a letter it
            // lacks shows as its missing glyph, never borrowed from another
            // font.
            face.setStyleStrategy(QFont::NoFontMerging);
            // Its outlines as they are, as on the panels: the font's own
            // hinting program, which could move a point anywhere, never
            // runs.
            face.setHintingPreference(QFont::PreferNoHinting);
            for (const QString &family : resolved.families)
                cache.families.insert(family.toLower());
        }
    }
    cache.faces.insert(key, face);
    return face;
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

SampleFacePointer SampleFaceFor(const library::FontFace &font, bool bold, bool italic)
{
    Cache &cache = TheCache();
    if (!font.Name.trimmed().isEmpty() && IsKnownFamily(cache, font.Name)) {
        const QString key =
            font.Name.toLower() + QChar(0) + QChar(bold ? 'b' : '-') + QChar(italic ? 'i' : '-');
        auto found = cache.familyFiles.find(key);
        if (found == cache.familyFiles.end())
            found = cache.familyFiles.insert(key, InstalledFamilyFile(font.Name, bold, italic));
        if (!found->path.isEmpty()) {
            if (SampleFacePointer face = OpenSampleFace(found->path, found->index))
                return face;
        }
    }
    if (font.Path.IsNil())
        return nullptr;
    return OpenSampleFace(font.Path.NativePath());
}

void ForgetSampleFaceFonts()
{
    TheCache() = Cache();
    ClearSampleFaceCache();
}

} // namespace display
