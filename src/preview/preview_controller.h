#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <memory>

class FontArea;
class FontPreviewWindow;
class QWidget;

namespace library {
class FontFace;
class FontLocations;
} // namespace library

// The main window's side of the preview window: opens it, writes the font
// to show into it, and steps through the fonts as a slide show.
//
// The play list is the selection when several fonts are selected, the font
// area's current list otherwise. A step goes on from the font that the
// window shows; PlayPosition, the position in the play list of the font that
// the next step shows, decides only when that font is not in the play list
// (or no window is open).
//
// It reads the library object and the font area (its current list, its
// selection, its sample text), and asks by its signals for what belongs to
// other parts: the sample text chosen in the preview window, a font added to
// a collection. Made with the main window as its parent; the preview window
// it opens is a floating window of that same window, and talks to it by
// signals.
class PreviewController : public QObject
{
    Q_OBJECT

public:
    PreviewController(std::shared_ptr<const library::FontLocations> library, const FontArea &fontArea,
                      QWidget *mainWindow);
    ~PreviewController() override;

    // The open preview window; null while none is open.
    FontPreviewWindow *Window() const;
    qint64 PlayPosition() const { return mPlayPosition; }

public slots:
    // Opens a fresh preview window (closing the one open) on the first
    // selected font, or on the library's first font when none is selected.
    // Nothing opens while the library has no fonts.
    void Show();
    // Closes the preview window, if one is open.
    void Close();
    // Stops the slide show and goes back to the start of the play list.
    void Stop();
    // Shows the font after the one shown (wrapping at either end of the
    // play list) and moves on by one. An empty play list stops the show and
    // says so.
    void Next();
    // Shows the font before the one shown.
    void Previous();
    // Shows the font at `index` of the library's AllFonts in the open
    // window; an index outside the list changes nothing. A library without
    // fonts closes the window.
    void ShowFont(qint64 index);
    // The font area shows a new list: the show stops, the window shows the
    // library's first font, and the next step shows the second.
    void Restart();
    // The user changed the selection: with several fonts selected the show
    // plays them, from the first.
    void SelectionChanged();

signals:
    // A message for the main window's status line.
    void StatusMessage(const QString &text);
    // The preview window's text is to be the font panels' sample text;
    // `programSample` when it is one of the program's own samples.
    void SampleTextChosen(const QString &text, bool programSample);
    // The user is to be let add the font at `index` of the library's
    // AllFonts to a collection.
    void AddToCollectionRequested(qint64 index);

private:
    // The preview window chose its text as the panels' sample text.
    void OnSampleTextChosen(const QString &text, bool programSample);

    // One step through the play list: 1 forwards, -1 backwards.
    void Step(int direction);
    // Where the font the window shows stands in `playList`; -1 when it is
    // not there or no window is open.
    qint64 PositionInPlayList(const QList<std::shared_ptr<library::FontFace>> &playList) const;

    std::shared_ptr<const library::FontLocations> mLibrary;
    const FontArea &mFontArea;
    QPointer<FontPreviewWindow> mWindow;
    qint64 mPlayPosition = 0;
};
