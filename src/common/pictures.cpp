#include "common/pictures.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>

#include <utility>

namespace Pictures {

namespace {

// The pictures' folder inside the program's Qt resources.
QString ResourcePath(const QString &fileName)
{
    return QStringLiteral(":/pictures/") + fileName;
}

Loader DefaultLoader()
{
    return [](const QStringList &fileNames) {
        return LoadShippedPicture(fileNames);
    };
}

struct Store
{
    Loader loader = DefaultLoader();
    // Keyed by file name. Holds only pictures that opened.
    QHash<QString, QPixmap> cache;
};

Store &TheStore()
{
    static Store store;
    return store;
}

// The one routine behind every accessor.
QPixmap Picture(const QString &fileName)
{
    Store &store = TheStore();
    const auto kept = store.cache.constFind(fileName);
    if (kept != store.cache.cend())
        return kept.value();
    // A copy, so that a loader may replace itself while it runs.
    const Loader loader = store.loader;
    // An exception leaves before anything is kept.
    const QPixmap picture = loader(QStringList{fileName});
    if (!picture.isNull())
        store.cache.insert(fileName, picture);
    return picture;
}

QPixmap ReadResource(const QString &path, qreal devicePixelRatio)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    // Set here rather than left to the reader's "@Nx" name rule, which an
    // environment variable can turn off.
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(std::move(image));
}

} // namespace

QPixmap LoadShippedPicture(const QStringList &fileNames, qreal devicePixelRatio)
{
    for (const QString &fileName : fileNames) {
        // Bare names only: a path could reach outside the pictures' folder.
        if (fileName.isEmpty() || QFileInfo(fileName).fileName() != fileName)
            continue;
        if (devicePixelRatio > 1.0) {
            // "name.png" -> "name@2x.png"
            const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
            QString doubleName = fileName;
            doubleName.insert(dot < 0 ? fileName.size() : dot, QStringLiteral("@2x"));
            const QPixmap picture = ReadResource(ResourcePath(doubleName), 2.0);
            if (!picture.isNull())
                return picture;
        }
        const QPixmap picture = ReadResource(ResourcePath(fileName), 1.0);
        if (!picture.isNull())
            return picture;
    }
    return QPixmap();
}

QPixmap LoadShippedPicture(const QStringList &fileNames)
{
    // The highest ratio of all screens: a window moved to a denser screen
    // then still gets sharp icons; a sparser one scales them down.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return LoadShippedPicture(fileNames, ratio);
}

Loader SetLoader(Loader loader)
{
    return std::exchange(TheStore().loader, loader ? std::move(loader) : DefaultLoader());
}

void ClearCacheForTesting()
{
    TheStore().cache.clear();
}

QPixmap Magnifier()
{
    return Picture(QStringLiteral("preview.png"));
}
QPixmap ProgramLogo()
{
    return Picture(QStringLiteral("velmaronlogo.png"));
}
QPixmap ColumnRows()
{
    return Picture(QStringLiteral("column.png"));
}
QPixmap FontMinus()
{
    return Picture(QStringLiteral("remove.png"));
}
QPixmap FontPlus()
{
    return Picture(QStringLiteral("add.png"));
}
QPixmap QuestionMark()
{
    return Picture(QStringLiteral("help.png"));
}
QPixmap LineRows()
{
    return Picture(QStringLiteral("line.png"));
}
QPixmap BoxGrid()
{
    return Picture(QStringLiteral("box.png"));
}
QPixmap LocationsPanel()
{
    return Picture(QStringLiteral("locations.png"));
}
QPixmap Bolt()
{
    return Picture(QStringLiteral("activate.png"));
}
QPixmap FolderPlus()
{
    return Picture(QStringLiteral("folder.png"));
}
QPixmap Pencil()
{
    return Picture(QStringLiteral("pencil.png"));
}
QPixmap Bin()
{
    return Picture(QStringLiteral("delete.png"));
}
QPixmap CrossedBolt()
{
    return Picture(QStringLiteral("deactivate.png"));
}
QPixmap PlusCircle()
{
    return Picture(QStringLiteral("addsmall.png"));
}
QPixmap CopyPages()
{
    return Picture(QStringLiteral("copy.png"));
}
QPixmap AlignRight()
{
    return Picture(QStringLiteral("right.png"));
}
QPixmap AlignCentre()
{
    return Picture(QStringLiteral("centre.png"));
}
QPixmap AlignLeft()
{
    return Picture(QStringLiteral("left.png"));
}
QPixmap PlayArrow()
{
    return Picture(QStringLiteral("play.png"));
}
QPixmap NextArrow()
{
    return Picture(QStringLiteral("next1.png"));
}
QPixmap PauseBars()
{
    return Picture(QStringLiteral("pause.png"));
}
QPixmap PreviousArrow()
{
    return Picture(QStringLiteral("prev.png"));
}
QPixmap TextCursor()
{
    return Picture(QStringLiteral("custom.png"));
}
QPixmap AbcSample()
{
    return Picture(QStringLiteral("abc.png"));
}
QPixmap QuickSample()
{
    return Picture(QStringLiteral("quick.png"));
}

} // namespace Pictures
