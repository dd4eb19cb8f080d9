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
QPixmap preview();
QPixmap column();
QPixmap remove();
QPixmap add();
QPixmap help();
QPixmap line();
QPixmap box();
QPixmap locations();
QPixmap activate();
QPixmap folder();
QPixmap pencil();
QPixmap delete_(); // "delete.png"; `delete` is a keyword
QPixmap deactivate();

// Icons of the 28 x 28 window buttons, 20 x 20.
QPixmap addsmall();
QPixmap copy();
QPixmap right();
QPixmap centre();
QPixmap left();
QPixmap play();
QPixmap next1();
QPixmap pause();
QPixmap prev();
QPixmap custom();
QPixmap abc();
QPixmap quick();

// The about window's backdrop, 599 x 204.
QPixmap velmaronlogo();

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
