#include "display/sample_font.h"

#include "library/font_face.h"
#include "platform/private_fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>

namespace display {

namespace {

struct Cache
{
    // Every family Qt knew when first asked, and every family added since,
    // lowercased. Read once: asking Qt again after a font was added would
    // rebuild its database in the middle of a page.
    QSet<QString> families;
    bool familiesRead = false;
    // The answer for each name and file.
    QHash<QString, QFont> faces;
    // The fonts drawn with last, by their key, the most recent last.
    QHash<QString, QFont> drawn;
    QStringList drawnOrder;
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
    } else if (!path.isEmpty()) {
        const platform::ResolvedFont resolved = platform::PrivateFonts::Instance().Resolve(path);
        if (resolved.valid) {
            face = resolved.Font();
            for (const QString &family : resolved.families)
                cache.families.insert(family.toLower());
        }
    }
    cache.faces.insert(key, face);
    return face;
}

QFont SharedSampleFont(const QFont &font)
{
    Cache &cache = TheCache();
    const QString key = font.key();
    if (const auto found = cache.drawn.constFind(key); found != cache.drawn.constEnd()) {
        // Most recent last; a page's worth of fonts is searched from the end.
        const qsizetype at = cache.drawnOrder.lastIndexOf(key);
        if (at >= 0 && at != cache.drawnOrder.size() - 1)
            cache.drawnOrder.move(at, cache.drawnOrder.size() - 1);
        return *found;
    }
    cache.drawn.insert(key, font);
    cache.drawnOrder.append(key);
    while (cache.drawnOrder.size() > kKeptSampleFonts)
        cache.drawn.remove(cache.drawnOrder.takeFirst());
    return font;
}

void ForgetSampleFaceFonts()
{
    TheCache() = Cache();
}

} // namespace display
