#pragma once

// Helpers shared by the font display's tests: a main window with fonts in its
// library, as a loader would leave them, without running a loader.

#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "framework/controls.h"
#include "framework/folder_item.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "platform/private_fonts.h"
#include "shell/main_window.h"
#include "support/main_window_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <memory>

namespace display_test {

using FontPointer = std::shared_ptr<library::FontFace>;

// The font files of the Debian font packages the setup installs, named file
// by file in a fixture: never whatever else lies in their folders (a colour
// emoji font, say), so that the tests draw the same fonts on every machine.
inline QStringList PackageFontFiles()
{
    QStringList files;
    QFile list(test_support::Fixture("package-fonts.txt"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return files;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            files.append(line);
    }
    files.sort();
    return files;
}

// The font files of those packages whose names start with one of `prefixes`
// (all of them for none), sorted by path.
inline QStringList FontFiles(const QStringList &prefixes = {})
{
    QStringList files;
    for (const QString &path : PackageFontFiles()) {
        const QString name = QFileInfo(path).fileName();
        if (prefixes.isEmpty() || std::any_of(prefixes.begin(), prefixes.end(),
                                              [&](const QString &p) { return name.startsWith(p); }))
            files.append(path);
    }
    return files;
}

// A font of a file, added for this program as the folder loader adds it.
inline FontPointer FileFont(const QString &path)
{
    platform::PrivateFonts::Instance().Add(path);
    return std::make_shared<library::FontFace>(framework::FolderItem(path));
}

// A font whose file does not exist: it shows its name and draws in the
// default font. `suffix` decides its type.
inline FontPointer NamedFont(const QString &name, const QString &suffix = QStringLiteral("ttf"))
{
    return std::make_shared<library::FontFace>(name, QStringLiteral("/nonexistent/%1.%2").arg(name, suffix));
}

// Appends `font` to the library's lists as a loader does: its Type from its
// path, its Index its position in AllFonts; a font of another type is in no
// list.
inline void AddFont(library::FontLocations &library, const FontPointer &font)
{
    font->Type = font->GetFontType();
    font->Index = library.AllFonts.size();
    if (font->Type == library::FontFace::FontType::Other)
        return;
    library.AllFonts.append(font);
    if (font->Type == library::FontFace::FontType::TrueType)
        library.TtfFonts.append(font);
    else
        library.OtfFonts.append(font);
}

// `count` fonts named "Font 0", "Font 1", ... of missing files, TrueType but
// for every index in `openTypeIndices`.
inline QList<FontPointer> NumberedFonts(int count, const QList<int> &openTypeIndices = {})
{
    QList<FontPointer> fonts;
    for (int i = 0; i < count; ++i)
        fonts.append(
            NamedFont(QStringLiteral("Font %1").arg(i), openTypeIndices.contains(i) ? "otf" : "ttf"));
    return fonts;
}

// Puts `fonts` into the window's library in place of what it held.
inline void FillLibrary(MainWindow &window, const QList<FontPointer> &fonts)
{
    library::FontLocations &library = *window.FontLocations();
    library.ResetFonts();
    for (const FontPointer &font : fonts)
        AddFont(library, font);
}

// The panels of the pool that are shown, in pool order.
inline QList<FontPanelContainer *> ShownPanels(MainWindow &window)
{
    QList<FontPanelContainer *> shown;
    for (FontPanelContainer *panel : window.FontArea()->Panels())
        if (panel->isVisibleTo(window.FontArea()->Canvas()))
            shown.append(panel);
    return shown;
}

// The names of the fonts the shown panels show, in pool order.
inline QStringList ShownNames(MainWindow &window)
{
    QStringList names;
    for (FontPanelContainer *panel : ShownPanels(window))
        names.append(panel->FontNameLabelText());
    return names;
}

// The names "Font first" ... "Font last".
inline QStringList Names(int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names.append(QStringLiteral("Font %1").arg(i));
    return names;
}

// Resizes the window so that its font canvas has `size`.
inline bool ResizeCanvas(MainWindow &window, const QSize &size)
{
    const QSize grow = size - window.FontArea()->Canvas()->size();
    window.resize(window.size() + grow);
    return QTest::qWaitFor([&] { return window.FontArea()->Canvas()->size() == size; });
}

// A window shown at its design size, opened, with an empty library.
using test_support::OpenWindow;

} // namespace display_test

namespace display_test {

// The mouse through the window system, as a user's mouse goes: at `at` in
// `widget`'s coordinates, delivered to whatever lies there.
inline QPoint InWindow(QWidget *widget, const QPoint &at)
{
    return widget->mapTo(widget->window(), at);
}

inline void Click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {}, QPoint at = {})
{
    if (at.isNull())
        at = widget->rect().center();
    QTest::mouseClick(widget->window()->windowHandle(), button, modifiers, InWindow(widget, at));
}

inline void DoubleClick(QWidget *widget, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, modifiers,
                       InWindow(widget, widget->rect().center()));
}

} // namespace display_test

namespace display_test {

// The shown panel of the font at `index` of the library's AllFonts; null
// while the font is not on the page.
inline FontPanelContainer *ShownPanelOf(const FontArea &area, qint64 index)
{
    for (FontPanelContainer *panel : area.Panels()) {
        if (panel->isVisibleTo(area.Canvas()) && panel->FontIndex() == index)
            return panel;
    }
    return nullptr;
}

// Whether two lists of indexes are the same, element by element. (Qt 6.4's
// operator== hands two empty lists' null data to memcmp.)
inline bool SameIndexes(const QList<qint64> &a, const QList<qint64> &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Selects the fonts at `indexes` of the library's AllFonts, in that order, as
// a user does: a click on the first one's panel and a Ctrl-click on each
// other's, each scrolled onto the page first; no index Ctrl-clicks every
// selected font off. Each font must be in the area's current list. The page
// scrolls back to where it was. False when a font could not be clicked.
inline bool SelectFonts(FontArea &area, const QList<qint64> &indexes)
{
    const int scrolled = area.ScrollBar()->Value();
    const auto clickFont = [&area](qint64 index, Qt::KeyboardModifiers modifiers) {
        FontPanelContainer *panel = ShownPanelOf(area, index);
        if (!panel) {
            const QList<FontPointer> current = area.CurrentFonts();
            for (qsizetype position = 0; position < current.size(); ++position) {
                if (current.at(position) && current.at(position)->Index == index)
                    area.ScrollBar()->SetValue(int(position));
            }
            panel = ShownPanelOf(area, index);
        }
        if (!panel)
            return false;
        Click(panel, Qt::LeftButton, modifiers);
        return true;
    };
    bool clicked = true;
    // A run of the current list, in its order, is a click and a Shift-click.
    const QList<FontPointer> current = area.CurrentFonts();
    qsizetype first = -1;
    for (qsizetype position = 0; !indexes.isEmpty() && position < current.size(); ++position) {
        if (current.at(position) && current.at(position)->Index == indexes.constFirst())
            first = position;
    }
    bool run = indexes.size() > 2 && first >= 0 && first + indexes.size() <= current.size();
    for (qsizetype i = 0; run && i < indexes.size(); ++i)
        run = current.at(first + i) && current.at(first + i)->Index == indexes.at(i);
    if (run) {
        clicked = clickFont(indexes.constFirst(), Qt::NoModifier) &&
                  clickFont(indexes.constLast(), Qt::ShiftModifier);
        area.ScrollBar()->SetValue(scrolled);
        return clicked && SameIndexes(area.SelectedFonts(), indexes);
    }
    if (indexes.isEmpty()) {
        const QList<qint64> selected = area.SelectedFonts();
        for (const qint64 index : selected)
            clicked = clickFont(index, Qt::ControlModifier) && clicked;
    }
    for (qsizetype i = 0; i < indexes.size(); ++i)
        clicked = clickFont(indexes.at(i), i == 0 ? Qt::NoModifier : Qt::ControlModifier) && clicked;
    area.ScrollBar()->SetValue(scrolled);
    return clicked && SameIndexes(area.SelectedFonts(), indexes);
}

} // namespace display_test
