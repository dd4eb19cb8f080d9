// Opening the preview window, showing a font in it and stepping through the
// fonts.

#include "preview/preview_controller.h"

#include "common/utilities.h"
#include "display/font_area.h"
#include "display/font_panel.h"
#include "display/sample_font.h"
#include "display/script_samples.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "preview/preview_window.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"

#include <QScreen>
#include <QWidget>

namespace {

// The first `count` characters of `text`; a character outside the Basic
// Multilingual Plane counts as one and is never cut in half.
QString FirstCharacters(const QString &text, qsizetype count)
{
    qsizetype end = 0;
    for (qsizetype n = 0; n < count && end < text.size(); ++n)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

// Writes the file's name into the preview window. A file with no face of its
// own is drawn in the default font: say so, as its panel does, rather than
// let that face pass for the font's.
void LabelFontFile(FontPreviewWindow &window, const library::FontFace &font)
{
    const bool readable = display::SampleFaceFor(font) != nullptr;
    const QString fileName = Utilities::Isolated(font.Path.Name());
    window.FontFileLabel()->setText(
        readable ? fileName : fileName + QStringLiteral(": ") + FontPanelContainer::UnreadableTextFor(font));
}

// The program's own sample shows in the font's own script, as on its panel;
// text the user typed stays as it is, whatever it says. A new text asks the face source again,
// so the face is checked against the text it shows.
void ShowSampleInFontScript(FontPreviewWindow &window, const library::FontFace &font)
{
    preview::TextArea &area = *window.PreviewTextArea();
    if (const display::SampleFacePointer face = display::SampleFaceFor(font)) {
        const display::ShownSample shown =
            display::SampleToShow(display::MappedCharacters(face), area.Text(), area.IsProgramSample());
        if (!shown.noCharacters && shown.text != area.Text())
            area.SetText(shown.text, true);
    }
}

// The face the preview draws `font` in: that of its own file, as its panel
// draws it, or none with the panel's note when the file holds no face.
preview::TextArea::Face FaceOf(const library::FontFace &font)
{
    preview::TextArea::Face face;
    face.face = display::SampleFaceFor(font);
    if (!face.face)
        face.unreadableNote = FontPanelContainer::UnreadableTextFor(font);
    return face;
}

// Writes `font` into the preview window: the text area's font, the number
// and name, the file's name, and the window's FontIndex, in that order. A
// font without a file, which no loader makes, stops after the first two.
void ShowFontInPreview(FontPreviewWindow &window, const library::FontFace &font)
{
    // The name, its first 38 characters, only labels the face: the face
    // is always that of the font's own file.
    library::FontFace asked = font;
    asked.Name = FirstCharacters(font.Name, 38);
    preview::TextArea &area = *window.PreviewTextArea();
    // As the text changes, the face is that of the file as it is then: read
    // again when the file was written over, and the label says so when it
    // can no longer be read.
    area.SetFontName(asked.Name, [shown = QPointer<FontPreviewWindow>(&window), asked] {
        preview::TextArea::Face face = FaceOf(asked);
        if (shown && !asked.Path.IsNull())
            LabelFontFile(*shown, asked);
        return face;
    });
    // The names are shown isolated, their direction controls as visible
    // marks; a font without a name of its own shows its file's name.
    window.FontInformationLabel()->setText(
        QString::number(font.Index + 1) + QStringLiteral(" - ") +
        Utilities::Isolated(Utilities::ShownFontName(font.Name, font.Path)));
    Q_ASSERT(!font.Path.IsNull());
    if (font.Path.IsNull())
        return;
    LabelFontFile(window, asked);
    window.SetFontIndex(font.Index);
    ShowSampleInFontScript(window, asked);
}

// A sample text handed over to the panels shows in the preview, too, in the
// script of the font shown there, as that font's panel shows it.
void ShowPreviewSampleInFontScript(FontPreviewWindow *preview, const library::FontLocations *library)
{
    if (!preview || !library)
        return;
    const qint64 index = preview->FontIndex();
    if (index < 0 || index >= library->AllFonts.size() || !library->AllFonts.at(index))
        return;
    library::FontFace asked = *library->AllFonts.at(index);
    asked.Name = FirstCharacters(asked.Name, 38);
    ShowSampleInFontScript(*preview, asked);
}

// Where the preview first opens: beside the main window, on its right where
// the screen has room and over its right edge where it has not, and always
// wholly on the main window's screen, its frame included.
void PlaceBesideMainWindow(QWidget &preview, const QWidget &main)
{
    const QScreen *screen = main.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect mainFrame = main.frameGeometry();
    const QRect mainInside = main.geometry();
    // The window manager frames the preview as it framed the main window.
    const QMargins frame(mainInside.left() - mainFrame.left(), mainInside.top() - mainFrame.top(),
                         mainFrame.right() - mainInside.right(), mainFrame.bottom() - mainInside.bottom());
    const QSize size = preview.size().grownBy(frame);
    const int x = qMax(available.left(), qMin(mainFrame.right() + 1, available.right() + 1 - size.width()));
    const int y = qMax(available.top(), qMin(mainFrame.top(), available.bottom() + 1 - size.height()));
    preview.move(x, y);
}

} // namespace

PreviewController::PreviewController(std::shared_ptr<const library::FontLocations> library,
                                     const FontArea &fontArea, QWidget *mainWindow)
    : QObject(mainWindow), mLibrary(std::move(library)), mFontArea(fontArea)
{
    Q_ASSERT(mLibrary);
}

PreviewController::~PreviewController() = default;

FontPreviewWindow *PreviewController::Window() const
{
    return mWindow;
}

void PreviewController::Show()
{
    if (FontPreviewWindow *open = mWindow)
        open->close();
    if (mLibrary->AllFonts.isEmpty())
        return;
    // A floating window of the main window: kept above it, it closes with it,
    // and the program still quits when the main window closes.
    auto *window = new FontPreviewWindow(qobject_cast<QWidget *>(parent()));
    mWindow = window;
    connect(window, &FontPreviewWindow::NextRequested, this, &PreviewController::Next);
    connect(window, &FontPreviewWindow::PreviousRequested, this, &PreviewController::Previous);
    connect(window, &FontPreviewWindow::AddToCollectionRequested, this,
            &PreviewController::AddToCollectionRequested);
    connect(window, &FontPreviewWindow::SampleTextChosen, this, &PreviewController::OnSampleTextChosen);
    // A closed window is no longer written to, though it is deleted later.
    connect(window, &FontPreviewWindow::Closed, this, [this, window] {
        if (mWindow == window)
            mWindow = nullptr;
    });
    window->SetPreviewText(mFontArea.SampleText(), mFontArea.SampleTextIsProgramSample());
    if (const auto *main = qobject_cast<QWidget *>(parent()))
        PlaceBesideMainWindow(*window, *main);
    window->show();
    const QList<qint64> selected = mFontArea.SelectedFonts();
    if (selected.isEmpty()) {
        ShowFont(0);
        mPlayPosition = 1;
    } else if (selected.size() == 1) {
        ShowFont(selected.constFirst());
        mPlayPosition = selected.constFirst() + 1;
    } else {
        ShowFont(selected.constFirst());
        mPlayPosition = 1;
    }
}

void PreviewController::Close()
{
    if (FontPreviewWindow *window = mWindow) {
        window->close();
        mWindow = nullptr;
    }
}

void PreviewController::ShowFont(qint64 index)
{
    const library::FontLocations &library = *mLibrary;
    FontPreviewWindow *window = mWindow;
    if (library.AllFonts.isEmpty()) {
        if (window)
            window->close();
        return;
    }
    if (!window || index < 0 || index >= library.AllFonts.size())
        return;
    const std::shared_ptr<library::FontFace> &font = library.AllFonts.at(index);
    Q_ASSERT(font);
    if (font)
        ShowFontInPreview(*window, *font);
}

void PreviewController::Restart()
{
    Stop();
    ShowFont(0);
    mPlayPosition = 1;
}

void PreviewController::SelectionChanged()
{
    if (mFontArea.SelectedFonts().size() > 1)
        mPlayPosition = 0;
}

void PreviewController::Next()
{
    Step(1);
}

void PreviewController::Previous()
{
    Step(-1);
}

void PreviewController::Step(int direction)
{
    QList<std::shared_ptr<library::FontFace>> playList = mFontArea.CurrentFonts();
    const QList<qint64> selected = mFontArea.SelectedFonts();
    if (selected.size() > 1) {
        const library::FontLocations &library = *mLibrary;
        playList.clear();
        playList.reserve(selected.size());
        for (qint64 position : selected) {
            if (position >= 0 && position < library.AllFonts.size())
                playList.append(library.AllFonts.at(position));
        }
    }
    if (playList.isEmpty()) {
        Stop();
        emit StatusMessage(QStringLiteral("No fonts to preview"));
        return;
    }
    // The step goes on from the font the window shows, whatever showed it (a
    // click on a panel, the window's opening, an earlier step); the position
    // kept counts only when that font is not in the play list, or no window
    // is open.
    qint64 position = direction > 0 ? mPlayPosition : mPlayPosition - 2;
    if (const qint64 shown = PositionInPlayList(playList); shown >= 0)
        position = shown + direction;
    if (position < 0)
        position = playList.size() - 1;
    if (position >= playList.size())
        position = 0;
    mPlayPosition = position;
    FontPreviewWindow *window = mWindow;
    Q_ASSERT(playList.at(position));
    if (window && playList.at(position))
        ShowFontInPreview(*window, *playList.at(position));
    Utilities::Increment(position);
    mPlayPosition = position;
}

qint64 PreviewController::PositionInPlayList(const QList<std::shared_ptr<library::FontFace>> &playList) const
{
    const FontPreviewWindow *window = mWindow;
    if (!window || window->FontIndex() < 0)
        return -1;
    for (qsizetype position = 0; position < playList.size(); ++position) {
        if (playList.at(position) && playList.at(position)->Index == window->FontIndex())
            return position;
    }
    return -1;
}

void PreviewController::OnSampleTextChosen(const QString &text, bool programSample)
{
    emit SampleTextChosen(text, programSample);
    ShowPreviewSampleInFontScript(mWindow, mLibrary.get());
}

void PreviewController::Stop()
{
    mPlayPosition = 0;
    if (FontPreviewWindow *window = mWindow)
        window->StopPlaying();
}
