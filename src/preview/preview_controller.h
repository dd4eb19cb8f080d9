#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <memory>

class FontPreviewWindow;
class QWidget;

namespace library {
class FontFace;
class FontLocations;
} // namespace library

// What the preview controller needs of the main window: its fonts, its
// selection, its sample text, and adding a font to a collection.
class PreviewControllerHost
{
public:
    virtual ~PreviewControllerHost() = default;

    // The library; nil until the main window has opened.
    virtual const library::FontLocations *Library() const = 0;
    // The fonts the font area lists now, its type and search filters applied.
    virtual QList<std::shared_ptr<library::FontFace>> CurrentFonts() = 0;
    // The selected fonts, by their Index in the library's AllFonts.
    virtual QList<qint64> SelectedFonts() const = 0;
    // The sample text of the font panels, lines joined by CR LF.
    virtual QString SampleText() const = 0;
    // Whether the sample text is one of the program's own samples rather
    // than text the user typed: only the program's own is shown in a font's
    // own script in its stead. Text handed over by SetSampleText() was
    // typed, by SetProgramSampleText() is the program's.
    virtual bool SampleTextIsProgramSample() const { return false; }
    virtual void SetSampleText(const QString &text) = 0;
    virtual void SetProgramSampleText(const QString &text) { SetSampleText(text); }
    // Shows the sample text on the font panels.
    virtual void ShowSampleText() = 0;
    // Lets the user add the font at `index` of the library's AllFonts to a
    // collection.
    virtual void AddFontToCollection(qint64 index) = 0;
};

// The main window's side of the preview window: opens it, writes the font
// to show into it, and steps through the fonts as a slide show.
//
// The play list is the selection when several fonts are selected, the font
// area's current list otherwise. A step goes on from the font that the
// window shows; PlayPosition, the position in the play list of the font that
// the next step shows, decides only when that font is not in the play list
// (or no window is open).
//
// Made with the main window as its parent; the preview window it opens is a
// floating window of that same window.
class PreviewController : public QObject
{
    Q_OBJECT

public:
    PreviewController(std::unique_ptr<PreviewControllerHost> host, QWidget *mainWindow);
    ~PreviewController() override;

    // The open preview window; null while none is open.
    FontPreviewWindow *Window() const;
    qint64 PlayPosition() const { return mPlayPosition; }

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

private:
    // What the preview window asks of the controller.
    class WindowHost;

    // One step through the play list: 1 forwards, -1 backwards.
    void Step(int direction);
    // Where the font the window shows stands in `playList`; -1 when it is
    // not there or no window is open.
    qint64 PositionInPlayList(const QList<std::shared_ptr<library::FontFace>> &playList) const;

    std::unique_ptr<PreviewControllerHost> mHost;
    QPointer<FontPreviewWindow> mWindow;
    qint64 mPlayPosition = 0;
};
