#pragma once

#include <QPixmap>
#include <QStringList>

#include <functional>

// The program's pictures: the icons of the toolbar, of the window buttons and
// the about window's logo. Each accessor opens its file on first use and keeps
// the picture for the rest of the run, so every caller shares one pixmap and a
// file is read at most once. A picture that could not be opened is not kept:
// the next call tries the file again.
//
// Main thread only (pixmaps live there); the cache has no lock.
namespace Pictures {

// Opens one picture from the names of its representations (bare file names,
// no folder); returns a null pixmap when none can be opened. May throw; the
// exception reaches the accessor's caller.
using Loader = std::function<QPixmap(const QStringList &fileNames)>;

// Toolbar icons, 32 x 32.
QPixmap Magnifier();
QPixmap ColumnRows();
QPixmap FontMinus();
QPixmap FontPlus();
QPixmap QuestionMark();
QPixmap LineRows();
QPixmap BoxGrid();
QPixmap LocationsPanel();
QPixmap Bolt();
QPixmap FolderPlus();
QPixmap Pencil();
QPixmap Bin();
QPixmap CrossedBolt();

// Icons of the 28 x 28 window buttons, 20 x 20.
QPixmap PlusCircle();
QPixmap CopyPages();
QPixmap AlignRight();
QPixmap AlignCentre();
QPixmap AlignLeft();
QPixmap PlayArrow();
QPixmap NextArrow();
QPixmap PauseBars();
QPixmap PreviousArrow();
QPixmap TextCursor();
QPixmap AbcSample();
QPixmap QuickSample();

// The about window's backdrop, 599 x 204.
QPixmap ProgramLogo();

// The default loader: opens ":/pictures/<name>" from the program's resources.
// On a screen of more than one device pixel per point it prefers the name's
// "@2x" form, whose pixmap then carries a device pixel ratio of 2, so every
// picture keeps its logical size at any density. The first of `fileNames`
// that opens wins.
QPixmap LoadShippedPicture(const QStringList &fileNames);
// The same for a given device pixel ratio instead of the screens' highest.
QPixmap LoadShippedPicture(const QStringList &fileNames, qreal devicePixelRatio);

// Replaces the loader that the accessors use and returns the one it replaces.
// An empty function puts the default loader back.
Loader SetLoader(Loader loader);

// Forgets every kept picture, so the next call of each accessor loads again.
void ClearCacheForTesting();

} // namespace Pictures
