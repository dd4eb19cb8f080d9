#include "platform/private_fonts.h"

#include "platform/system_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>

namespace platform {

namespace {

// QRawFont needs a size to open a file; the face's names and weight do not
// depend on it.
constexpr qreal kProbePixelSize = 12;
// QRawFont reads a file whole: nothing larger than the largest fonts shipped
// (complete CJK collections, a few tens of megabytes) is taken for one.
constexpr qint64 kLargestFontFile = qint64(256) * 1024 * 1024;

ResolvedFont ReadFirstFace(const QString &path)
{
    ResolvedFont font;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kLargestFontFile)
        return font;
    const QRawFont raw(path, kProbePixelSize);
    if (!raw.isValid() || raw.familyName().isEmpty())
        return font;
    font.valid = true;
    font.family = raw.familyName();
    font.styleName = raw.styleName();
    font.weight = raw.weight();
    font.italic = raw.style() != QFont::StyleNormal;
    return font;
}

} // namespace

QFont ResolvedFont::Font() const
{
    // Qt names a face by fontconfig's first family, which is the file's own
    // family for every font we have met; should they differ, only the name Qt
    // registered can select the face.
    const QString name = families.isEmpty() || families.contains(family) ? family : families.first();
    QFont font(name);
    if (!styleName.isEmpty())
        font.setStyleName(styleName);
    // Qt matches the face by its style name; the face's own weight and slant
    // keep QFontInfo truthful and leave nothing for Qt to simulate.
    font.setWeight(QFont::Weight(qBound(1, weight, 1000)));
    font.setItalic(italic);
    return font;
}

PrivateFonts &PrivateFonts::Instance()
{
    static PrivateFonts instance;
    return instance;
}

int PrivateFonts::Add(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return 0;
    const QString key = AbsoluteCleanPath(path);
    const QMutexLocker locker(&mMutex);
    mFiles.insert(key);
    return 1;
}

int PrivateFonts::AddListedFile(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return Add(path);
    const QMutexLocker locker(&mMutex);
    mFiles.insert(path);
    return 1;
}

bool PrivateFonts::Contains(const QString &path) const
{
    if (path.isEmpty())
        return false;
    const QString key = AbsoluteCleanPath(path);
    const QMutexLocker locker(&mMutex);
    return mFiles.contains(key);
}

qsizetype PrivateFonts::Count() const
{
    const QMutexLocker locker(&mMutex);
    return mFiles.size();
}

ResolvedFont PrivateFonts::Resolve(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString key = AbsoluteCleanPath(path);
    const QMutexLocker locker(&mMutex);
    auto found = mResolved.find(key);
    if (found == mResolved.end())
        found = mResolved.insert(key, ReadFirstFace(key));
    ResolvedFont &font = *found;
    // A file that Qt cannot read as a font is not offered to its database; a
    // file resolved before it was recorded is offered once it is.
    if (font.valid && mFiles.contains(key) && !mOfferedToQt.contains(key)) {
        mOfferedToQt.insert(key);
        // Handed over as bytes read now, never as the file, which Qt's
        // font engine would map: a file written over or cut short later
        // then cannot fault.
        QFile file(key);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) && file.size() <= kLargestFontFile
                                     ? file.read(kLargestFontFile)
                                     : QByteArray();
        const int id = bytes.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(bytes);
        if (id >= 0)
            font.families = QFontDatabase::applicationFontFamilies(id);
    }
    return font;
}

} // namespace platform
