#include "display/font_area.h"

#include "common/application.h"
#include "common/pictures.h"
#include "common/utilities.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "display/page_samples.h"
#include "framework/anchored_layout.h"
#include "framework/context_menu.h"
#include "framework/controls.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "platform/desktop.h"
#include "platform/system_folders.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>
#include <vector>

using framework::AnchoredLayout;
using library::FontFace;
using FontList = library::FontLocations::FontList;

using Shown = library::ShownLocation::Kind;

namespace {

// After a resize, the font area is laid out again once the size has settled.
constexpr int kResizeRedrawDelayMs = 200;

// The box and column views make this many panels beyond what a page needs
// when the pool is too small, so that a slightly larger window does not
// rebuild it again.
constexpr qint64 kSparePanels = 5;

// The rows of the type popup, and how the current list reads them.
const QString kAllRow = QStringLiteral("All");
const QString kOtfRow = QStringLiteral("OTF");
const QString kTtfRow = QStringLiteral("TTF");

// The items of a panel's pop-up menu.
const QString kAddToCollectionItem = QStringLiteral("Add to Font Collection");
const QString kRemoveFromCollectionItem = QStringLiteral("Remove from Font Collection");
const QString kRevealItem = QStringLiteral("Show in File Manager");

// The sample on one line, as the line and column views show it: every line
// end (a CR LF pair, a lone CR or a lone LF) becomes one blank.
QString LineText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The type popup's row chooses one of the library's lists; null for any
// other text (no row selected).
const FontList *ListOfType(const library::FontLocations &library, const QString &row)
{
    if (row == kAllRow)
        return &library.AllFonts;
    if (row == kOtfRow)
        return &library.OtfFonts;
    if (row == kTtfRow)
        return &library.TtfFonts;
    return nullptr;
}

// Scroll positions are ints; a sum that leaves their range is pinned to it.
int ToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// A view sets the scroll bar's page and range for the list it shows. Lowering
// the maximum may bring the value down with it; the view reads the value
// afterwards and draws from it, so the change is not announced: a second,
// nested pass would only draw the same page again.
void SetScrollRange(framework::ScrollBar *scrollbar, qint64 pageStep, qint64 maximum)
{
    const QSignalBlocker blocker(scrollbar);
    scrollbar->SetPageStep(ToInt(qMax<qint64>(0, pageStep)));
    scrollbar->SetMaximum(ToInt(maximum));
}

// A new list (a search, another type) is shown from its first font: the
// view scrolls back to the top, unannounced, since the caller draws the
// page at once.
void ShowFirstFont(framework::ScrollBar *scrollbar)
{
    const QSignalBlocker blocker(scrollbar);
    scrollbar->SetValue(0);
}

QString Count(qsizetype count)
{
    return QString::number(count);
}

// A row holds as many whole boxes as the canvas is wide in the box view, two
// panels in the column view and one in the line view.
qint64 FontsPerRow(FontArea::View view, qint64 canvasWidth, qint64 boxSize)
{
    switch (view) {
    case FontArea::View::Box:
        return canvasWidth / boxSize;
    case FontArea::View::Column:
        return 2;
    case FontArea::View::Line:
        break;
    }
    return 1;
}

// The arrow keys and the wheel move by one row as the view lays it out, so
// that every font passes through the first row and the column view keeps each
// font in its column. A canvas narrower than one box still moves by one.
qint64 RowStep(FontArea::View view, qint64 canvasWidth, qint64 boxSize)
{
    return qMax<qint64>(1, FontsPerRow(view, canvasWidth, boxSize));
}

// The area's preparer of its page's samples, made when first needed.
display::PageSamples &PageSamplesOf(FontArea &area)
{
    auto *samples = area.findChild<display::PageSamples *>(QString(), Qt::FindDirectChildrenOnly);
    if (!samples)
        samples = new display::PageSamples(&area);
    return *samples;
}

// Prepares the samples of the shown panels together, before the window
// paints them, as far as a frame's time allows; the rest follow in the next
// frames.
void PrepareShownSamples(FontArea &area, std::chrono::nanoseconds spent = std::chrono::nanoseconds(0))
{
    QList<FontPanelContainer *> shown;
    for (FontPanelContainer *panel : std::as_const(area.Panels())) {
        if (!panel->isHidden())
            shown.append(panel);
    }
    PageSamplesOf(area).Prepare(shown, spent);
}

} // namespace

// ---- Building -------------------------------------------------------------------

namespace {

// The sample text the panels show until the preview window sets another.
const QString kDefaultSampleText =
    QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");

// The size of the pool that the opening makes.
constexpr qint64 kFirstPoolSize = 20;

} // namespace

FontArea::FontArea(std::shared_ptr<library::FontLocations> library, QWidget *parent)
    : QGroupBox(parent), mLibrary(std::move(library))
{
    Q_ASSERT(mLibrary);
    setObjectName(QStringLiteral("FontBox"));
    setTitle(QStringLiteral("Fonts"));
    CreateControls();

    // One redraw once the size has settled: a drag of the window's edge sends
    // many resize events, and only the last size needs laying out.
    mResizeRedrawTimer = new QTimer(this);
    mResizeRedrawTimer->setObjectName(QStringLiteral("ResizeRedrawTimer"));
    mResizeRedrawTimer->setSingleShot(true);
    mResizeRedrawTimer->setInterval(kResizeRedrawDelayMs);
    connect(mResizeRedrawTimer, &QTimer::timeout, this, &FontArea::UpdateFontDisplay);
}

FontArea::~FontArea()
{
    // QWidget's destructor, which runs after this one, deletes the children;
    // they raise their signals on the way out (the canvas loses the focus),
    // and by then this object is no FontArea any more, so none of those
    // signals may reach its handlers.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

QList<QWidget *> FontArea::TabOrder() const
{
    return {const_cast<FontArea *>(this),
            mCanvas,
            mBoxSizePopup,
            mTextSizePopup,
            mLeftButton,
            mCenterButton,
            mRightButton,
            mBoldCheckBox,
            mItalicCheckBox,
            mUnderlineCheckBox,
            mTypePopup,
            mSearchBox,
            mScrollBar};
}

void FontArea::Open()
{
    setFocusPolicy(Qt::TabFocus);
    CreatePanels(kFirstPoolSize);
    mSampleText = kDefaultSampleText;
    mSampleTextIsProgramSample = true;
    mSampleTextAlignment = 1;
    mLeftButton->setChecked(true);
    mView = View::Box;
    UpdatePanelSize();
}

void FontArea::ShowView(View view)
{
    mView = view;
    UpdatePanelSize();
}

void FontArea::UpdateFontDisplayLater()
{
    mResizeRedrawTimer->start();
}

// ---- Panel pool and display cycle ----------------------------------------------

void FontArea::CreatePanels(qint64 count)
{
    Q_ASSERT(mCanvas);
    // The old panels leave the canvas at once; each is deleted once none of
    // its own mouse handlers is running (one may be showing its menu).
    for (FontPanelContainer *panel : std::as_const(mPanels)) {
        disconnect(panel, nullptr, this, nullptr);
        panel->Close();
    }
    mPanels.clear();

    for (qint64 i = 0; i <= count; ++i) {
        auto *panel = new FontPanelContainer(mCanvas);
        connect(panel, &FontPanelContainer::FontClicked, this, &FontArea::OnPanelClicked);
        connect(panel, &FontPanelContainer::FontDoubleClicked, this, &FontArea::OnPanelDoubleClicked);
        connect(panel, &FontPanelContainer::FontRightClicked, this, &FontArea::OnPanelRightClicked);
        // A drag from a selected panel carries the whole selection, in the
        // order of the list of all fonts; from any other panel its own font.
        panel->SetDragFontsSource([this](const FontPanelContainer &dragged) {
            const library::FontLocations &library = *mLibrary;
            if (!dragged.Selected())
                return dragged.InnerFont() ? FontList{dragged.InnerFont()} : FontList();
            QList<qint64> positions = mSelectedFonts;
            std::sort(positions.begin(), positions.end());
            positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
            FontList fonts;
            for (const qint64 position : std::as_const(positions)) {
                if (position >= 0 && position < library.AllFonts.size() && library.AllFonts.at(position))
                    fonts.append(library.AllFonts.at(position));
            }
            return fonts;
        });
        panel->hide();
        panel->move(0, 0);
        panel->SetBoxSize(mBoxSize);
        panel->SetTextSize(mTextSize);
        panel->SetBold(mBoldCheckBox->isChecked());
        panel->SetItalic(mItalicCheckBox->isChecked());
        panel->SetUnderline(mUnderlineCheckBox->isChecked());
        panel->SetTextAlignment(mSampleTextAlignment);
        mPanels.append(panel);
    }
}

void FontArea::ClearFontDisplay()
{
    ResetPanels();
    HidePanelsFrom(0);
}

void FontArea::ResetPanels()
{
    // The samples still owed to the last page are no longer wanted.
    PageSamplesOf(*this).Cancel();
    for (qsizetype i = 0; i < mPanels.size(); ++i) {
        FontPanelContainer *panel = mPanels.at(i);
        panel->SetBoxSize(mBoxSize);
        panel->SetTextSize(mTextSize);
    }
}

void FontArea::HidePanelsFrom(qsizetype first)
{
    for (qsizetype i = first; i < mPanels.size(); ++i)
        mPanels.at(i)->hide();
}

void FontArea::UpdateFontDisplay()
{
    QElapsedTimer cycle;
    cycle.start();
    const WaitCursor wait;
    switch (mView) {
    case View::Column:
        UpdateFontColumnDisplay();
        break;
    case View::Box:
        UpdateFontBoxDisplay();
        break;
    case View::Line:
        UpdateFontLineDisplay();
        break;
    }
    PrepareShownSamples(*this, std::chrono::nanoseconds(cycle.nsecsElapsed()));
    if (std::exchange(mSelectionNarrowed, false))
        emit SelectionChanged();
}

void FontArea::ShowLoadedFonts()
{
    mSearchBox->setText(QString());
    FillTypePopup();
    mScrollBar->SetMinimum(0);
    mScrollBar->SetValue(0);
    mSelectedFonts.clear();
    emit SlideShowRestartRequested();
    UpdateFontDisplay();
}

void FontArea::ResetFontDisplay()
{
    mLibrary->ResetFonts();
    mSelectedFonts.clear();
    mShownFonts.clear();
    setTitle(QStringLiteral("Fonts"));
    mSearchBox->setText(QString());
    FillTypePopup();
    mScrollBar->SetMinimum(0);
    mScrollBar->SetValue(0);
    emit SlideShowStopRequested();
    ClearFontDisplay();
    mFilteredFontsDisplayed = false;
    mFilteredFonts.clear();
    emit PreviewCloseRequested();
}

// ---- The three views -------------------------------------------------------------
// Each pass hides the pool, takes the current list, sets the scroll bar's page
// and range, and fills pool positions 1 up to the page's count from the first
// shown position (the scroll bar's value). Position 0 is never shown.
// BeginFontPage takes every step but the fill, which each view does with its
// own geometry.

namespace {

// The selection mark of a panel that shows a font with the given Index; only
// written when it changes, since every write repaints the card.
void MarkPanel(FontPanelContainer *panel, qint64 index, const QList<qint64> &selectedFonts)
{
    const bool selected = selectedFonts.contains(index);
    if (panel->Selected() != selected)
        panel->SetSelected(selected);
}

} // namespace

std::optional<FontArea::FontPage> FontArea::BeginFontPage(View view)
{
    // The panels shown stay shown, to show the new page's fonts: FillPage()
    // hides those it leaves unused.
    ResetPanels();
    FontPage page;
    page.fonts = CurrentFonts();
    mFilteredFonts = mFilteredFontsDisplayed ? page.fonts : FontList();
    KeepSelectionShown(page.fonts);
    const qint64 count = page.fonts.size();
    if (count == 0)
        return std::nullopt;
    const qint64 perRow = FontsPerRow(view, mCanvas->width(), mBoxSize);
    const qint64 rows = mCanvas->height() / mBoxSize;
    page.visibleCount = perRow * rows;
    // The line view's pool grows to one page and no further.
    const qint64 sparePanels = view == View::Line ? 0 : kSparePanels;
    if (mPanels.size() < page.visibleCount + 1)
        CreatePanels(page.visibleCount + sparePanels);
    SetScrollRange(mScrollBar, page.visibleCount, count - page.visibleCount);
    page.first = mScrollBar->Value();
    if (page.visibleCount <= 0 || page.first >= count)
        return std::nullopt;
    return page;
}

void FontArea::FillPage(View view, const QString &text,
                        const std::function<void(FontPanelContainer &panel, qint64 position)> &place)
{
    const std::optional<FontPage> page = BeginFontPage(view);
    if (!page) {
        HidePanelsFrom(0);
        return;
    }
    qint64 k = page->first;
    qint64 i = 1;
    for (; i <= page->visibleCount && k < page->fonts.size(); ++i, ++k) {
        FontPanelContainer *panel = mPanels.at(i);
        const std::shared_ptr<FontFace> &font = page->fonts.at(k);
        panel->UpdateFromFont(font);
        place(*panel, i - 1);
        panel->SetText(text, mSampleTextIsProgramSample);
        panel->show();
        MarkPanel(panel, font->Index, mSelectedFonts);
    }
    HidePanelsFrom(i);
}

void FontArea::UpdateFontBoxDisplay()
{
    // As many whole boxes a row as the canvas is wide.
    const qint64 size = mBoxSize;
    const qint64 perRow = RowStep(View::Box, mCanvas->width(), size);
    FillPage(View::Box, mSampleText, [&](FontPanelContainer &panel, qint64 position) {
        panel.move(int(position % perRow * size), int(position / perRow * size));
    });
}

void FontArea::UpdateFontLineDisplay()
{
    // One font a row, across the canvas.
    const qint64 size = mBoxSize;
    FillPage(View::Line, LineText(mSampleText), [&](FontPanelContainer &panel, qint64 position) {
        panel.setGeometry(0, int(position * size), mCanvas->width(), panel.height());
    });
}

void FontArea::UpdateFontColumnDisplay()
{
    // Two fonts a row, each half the canvas wide.
    const qint64 size = mBoxSize;
    const int halfWidth = mCanvas->width() / 2;
    FillPage(View::Column, LineText(mSampleText), [&](FontPanelContainer &panel, qint64 position) {
        panel.setGeometry(int(halfWidth * (position % 2)), int(position / 2 * size), halfWidth,
                          panel.height());
    });
}

// ---- Scrolling and keyboard -------------------------------------------------------

void FontArea::OnCanvasFocusReceived()
{
    mFocusFrame->setVisible(true);
}

void FontArea::OnCanvasFocusLost()
{
    mFocusFrame->setVisible(false);
}

// The navigation keys move the first font shown: Home and End to either end
// of the list, Left and Right by one font, Up and Down by one row, Page Up
// and Page Down by one page.
void FontArea::OnCanvasKeyPressed(int key)
{
    const qint64 rowStep = RowStep(mView, mCanvas->width(), mBoxSize);
    const qint64 value = mScrollBar->Value();
    const auto moveTo = [this](qint64 position) {
        mScrollBar->SetValue(ToInt(position));
    };
    switch (key) {
    case Qt::Key_Home:
        moveTo(0);
        break;
    case Qt::Key_End:
        moveTo(mScrollBar->Maximum());
        break;
    case Qt::Key_Left:
        moveTo(value - 1);
        break;
    case Qt::Key_Right:
        moveTo(value + 1);
        break;
    case Qt::Key_Up:
        moveTo(value - rowStep);
        break;
    case Qt::Key_Down:
        moveTo(value + rowStep);
        break;
    case Qt::Key_PageDown:
        moveTo(value + mScrollBar->PageStep());
        break;
    case Qt::Key_PageUp:
        moveTo(value - mScrollBar->PageStep());
        break;
    default:
        break;
    }
}

void FontArea::OnCanvasMouseReleased()
{
    mCanvas->setFocus(Qt::MouseFocusReason);
}

void FontArea::OnCanvasWheelTurned(int deltaY)
{
    // One row per notch, however far the wheel turned; a sideways turn
    // moves down.
    const qint64 rowStep = RowStep(mView, mCanvas->width(), mBoxSize);
    const qint64 value = mScrollBar->Value();
    const qint64 position = deltaY < 0 ? value - rowStep : value + rowStep;
    mScrollBar->SetValue(ToInt(position));
}

// ---- Selection and panel actions ---------------------------------------------------

void FontArea::OnPanelClicked(FontPanelContainer *panel)
{
    Q_ASSERT(panel);
    if (!panel)
        return;
    const qint64 i = panel->FontIndex();
    emit PreviewFontRequested(i);

    // The keys held for the click being handled, not as they are now.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (modifiers & Qt::ControlModifier) {
        if (panel->Selected())
            mSelectedFonts.removeAll(i);
        else if (!mSelectedFonts.contains(i))
            mSelectedFonts.append(i);
    } else if (modifiers & Qt::ShiftModifier) {
        SelectRangeTo(i);
    } else {
        mSelectedFonts = {i};
    }
    emit SelectionChanged();

    MarkSelectedPanels();
    mCanvas->setFocus(Qt::MouseFocusReason);
}

void FontArea::SelectRangeTo(qint64 index)
{
    // The range runs over the fonts of the current list, in its order, and
    // never takes in a font that the search or the type filter hides.
    const auto indexAt = [this](qsizetype position) {
        const std::shared_ptr<FontFace> &font = mShownFonts.at(position);
        return font ? font->Index : qint64(-1);
    };
    QHash<qint64, qsizetype> positions;
    positions.reserve(mShownFonts.size());
    for (qsizetype position = 0; position < mShownFonts.size(); ++position)
        positions.insert(indexAt(position), position);
    const qsizetype clicked = positions.value(index, -1);
    if (clicked < 0) {
        mSelectedFonts = {index};
        return;
    }
    qsizetype first = -1;
    qsizetype last = -1;
    for (const qint64 selected : std::as_const(mSelectedFonts)) {
        const qsizetype position = positions.value(selected, -1);
        if (position < 0)
            continue;
        first = first < 0 ? position : std::min(first, position);
        last = std::max(last, position);
    }
    // From the first font of the list when nothing is selected; else from
    // the end of the selection nearer the clicked font. A click within the
    // selection's span leaves it as it is.
    qsizetype from = 0;
    qsizetype to = clicked;
    if (last >= 0) {
        if (last < clicked) {
            from = last;
        } else if (clicked < first) {
            from = clicked;
            to = first;
        } else {
            return;
        }
    }
    mSelectedFonts.clear();
    mSelectedFonts.reserve(to - from + 1);
    for (qsizetype position = from; position <= to; ++position)
        mSelectedFonts.append(indexAt(position));
}

void FontArea::KeepSelectionShown(const FontList &fonts)
{
    mShownFonts = fonts;
    if (mSelectedFonts.isEmpty())
        return;
    // What the user no longer sees is no longer selected: a command on the
    // selection acts on the marked fonts alone. Every display pass asks, so
    // the shown fonts are marked in a plain vector rather than hashed.
    qint64 highest = -1;
    for (const std::shared_ptr<FontFace> &font : fonts)
        highest = std::max(highest, font ? font->Index : -1);
    std::vector<bool> shown(size_t(highest + 1), false);
    for (const std::shared_ptr<FontFace> &font : fonts) {
        if (font && font->Index >= 0)
            shown[size_t(font->Index)] = true;
    }
    const qsizetype dropped = mSelectedFonts.removeIf([&shown](qint64 selected) {
        return selected < 0 || size_t(selected) >= shown.size() || !shown[size_t(selected)];
    });
    if (dropped > 0)
        mSelectionNarrowed = true;
}

void FontArea::MarkSelectedPanels()
{
    for (qsizetype i = 0; i < mPanels.size(); ++i) {
        FontPanelContainer *panel = mPanels.at(i);
        MarkPanel(panel, panel->FontIndex(), mSelectedFonts);
    }
}

void FontArea::OnPanelDoubleClicked(FontPanelContainer *panel)
{
    Q_ASSERT(panel);
    if (!panel)
        return;
    const qint64 index = panel->FontIndex();
    const FontList &fonts = mLibrary->AllFonts;
    // The desktop opens the file with the program it associates with its
    // type; a missing file or a failed start leaves no message.
    if (index >= 0 && index < fonts.size() && fonts.at(index) && !fonts.at(index)->Path.IsNull())
        platform::CurrentDesktop().OpenUrl(QUrl::fromLocalFile(fonts.at(index)->Path.NativePath()));
    mCanvas->setFocus(Qt::MouseFocusReason);
}

void FontArea::OnPanelRightClicked(FontPanelContainer *panel)
{
    Q_ASSERT(panel);
    if (!panel)
        return;
    if (mSelectedFonts.isEmpty())
        OnPanelClicked(panel);
    // Read now: the panel may be gone by the time the menu returns.
    const qint64 index = panel->FontIndex();

    QMenu menu(window());
    menu.addAction(kAddToCollectionItem);
    if (mShown.kind == Shown::Collection)
        menu.addAction(kRemoveFromCollectionItem);
    menu.addAction(kRevealItem);
    QAction *chosen = framework::ShowContextMenu(menu, QCursor::pos());
    if (!chosen)
        return;

    const QString item = chosen->text();
    if (item == kAddToCollectionItem) {
        emit AddToCollectionRequested();
    } else if (item == kRemoveFromCollectionItem) {
        emit RemoveFromCollectionRequested();
    } else if (item == kRevealItem) {
        const FontList &fonts = mLibrary->AllFonts;
        if (index >= 0 && index < fonts.size() && fonts.at(index))
            Utilities::RevealFile(fonts.at(index)->Path);
    }
    mCanvas->setFocus(Qt::MouseFocusReason);
}

// ---- Current font list --------------------------------------------------------------

FontList FontArea::CurrentFonts() const
{
    const library::FontLocations &library = *mLibrary;
    const FontList *source = ListOfType(library, mTypePopup->SelectedRowText());
    if (!mFilteredFontsDisplayed && source)
        return *source;

    // Every name that holds the search text, letter case ignored; an empty
    // search text is held by every name.
    const QString search = mSearchBox->text().trimmed().toLower();
    FontList found;
    if (source) {
        for (qsizetype i = 0; i < source->size(); ++i) {
            const std::shared_ptr<FontFace> &font = source->at(i);
            if (font && font->Name.toLower().contains(search))
                found.append(font);
        }
    }
    return found;
}

void FontArea::FillTypePopup()
{
    const library::FontLocations &library = *mLibrary;
    mTypePopup->RemoveAllRows();
    if (!library.AllFonts.isEmpty())
        mTypePopup->AddRow(kAllRow);
    else
        emit StatusChanged(QStringLiteral("No fonts found"));
    if (!library.OtfFonts.isEmpty())
        mTypePopup->AddRow(kOtfRow);
    if (!library.TtfFonts.isEmpty())
        mTypePopup->AddRow(kTtfRow);
    // Without rows there is nothing to select, and no change to announce: the
    // status line keeps "No fonts found".
    if (mTypePopup->RowCount() > 0)
        mTypePopup->SetSelectedRowIndex(0);
}

void FontArea::OnTypeChosen()
{
    emit SlideShowStopRequested();
    ShowFirstFont(mScrollBar);
    UpdateFontDisplay();
    UpdateStatusText();
}

void FontArea::OnSearchConfirmed()
{
    emit SlideShowStopRequested();
    mFilteredFontsDisplayed = !mSearchBox->text().trimmed().isEmpty();
    ShowFirstFont(mScrollBar);
    UpdateFontDisplay();
    UpdateStatusText();
}

void FontArea::OnSearchTextChanged()
{
    emit SlideShowStopRequested();
}

// ---- Preview text, style, alignment and size -----------------------------------------

void FontArea::UpdatePanelSize()
{
    // The panel size by the size popup's row: squares in the box view, rows
    // half as high in the line and column views.
    const bool rows = mView == View::Line || mView == View::Column;
    const QString boxRow = mBoxSizePopup->SelectedRowText();
    if (boxRow == QLatin1String("S"))
        mBoxSize = rows ? 100 : 200;
    else if (boxRow == QLatin1String("M"))
        mBoxSize = rows ? 150 : 250;
    else if (boxRow == QLatin1String("L"))
        mBoxSize = rows ? 200 : 300;

    bool isNumber = false;
    const qint64 textSize = mTextSizePopup->SelectedRowText().toLongLong(&isNumber);
    if (isNumber && textSize > 0)
        mTextSize = textSize;
    UpdateFontDisplay();
}

// The alignment buttons toggle themselves; a press releases the other two
// and keeps its own down, so that a press on the pressed button does not
// leave the alignment in force with no button showing it.
void FontArea::OnAlignmentClicked(QToolButton *button, int alignment)
{
    for (QToolButton *each : {mLeftButton, mCenterButton, mRightButton})
        each->setChecked(each == button);
    mSampleTextAlignment = alignment;
    for (qsizetype i = 0; i < mPanels.size(); ++i)
        mPanels.at(i)->SetTextAlignment(mSampleTextAlignment);
    PrepareShownSamples(*this);
}

void FontArea::OnBoldToggled(bool bold)
{
    for (qsizetype i = 0; i < mPanels.size(); ++i)
        mPanels.at(i)->SetBold(bold);
    PrepareShownSamples(*this);
}

void FontArea::OnItalicToggled(bool italic)
{
    for (qsizetype i = 0; i < mPanels.size(); ++i)
        mPanels.at(i)->SetItalic(italic);
    PrepareShownSamples(*this);
}

void FontArea::OnUnderlineToggled(bool underline)
{
    for (qsizetype i = 0; i < mPanels.size(); ++i)
        mPanels.at(i)->SetUnderline(underline);
    PrepareShownSamples(*this);
}

void FontArea::SetSampleText(const QString &text, bool programSample)
{
    mSampleText = text;
    mSampleTextIsProgramSample = programSample;
    ShowSampleText();
}

void FontArea::ShowSampleText()
{
    const QString text = mView == View::Line || mView == View::Column ? LineText(mSampleText) : mSampleText;
    for (qsizetype i = 0; i < mPanels.size(); ++i)
        mPanels.at(i)->SetText(text, mSampleTextIsProgramSample);
    PrepareShownSamples(*this);
}

// ---- Status texts ------------------------------------------------------------------------

void FontArea::SetShownLocation(const library::ShownLocation &shown)
{
    mShown = shown;
}

void FontArea::SetChosenCollectionName(const QString &name)
{
    mChosenCollectionName = name;
}

QString FontArea::StatusText() const
{
    const library::FontLocations &library = *mLibrary;
    const library::ShownLocation &shown = mShown;
    // Built piece by piece: a folder or collection name may hold anything,
    // "%1" included.
    const QString counts = QStringLiteral(" (") + Count(library.OtfFonts.size()) +
                           QStringLiteral(" OTF fonts, and ") + Count(library.TtfFonts.size()) +
                           QStringLiteral(" TTF fonts)");
    const QString found = QStringLiteral("Found ") + Count(library.AllFonts.size());
    switch (shown.kind) {
    case Shown::Folder: {
        Q_ASSERT(shown.folder);
        if (!shown.folder)
            return QString();
        QString text =
            found + QStringLiteral(" fonts in ") + Utilities::Isolated(shown.folder->Folder) + counts;
        // Files the load could not name are not silently missing.
        if (const qint64 unreadable = library.UnreadableNameCount(); unreadable == 1)
            text += QStringLiteral(", 1 file not shown: its name is not valid UTF-8");
        else if (unreadable > 1)
            text += QStringLiteral(", ") + Count(unreadable) +
                    QStringLiteral(" files not shown: their names are not valid UTF-8");
        return text;
    }
    case Shown::Collection:
        return found + QStringLiteral(" fonts in ") + Utilities::Isolated(mChosenCollectionName) +
               QStringLiteral(" Font Collection") + counts;
    case Shown::Installed:
        return found + QStringLiteral(" installed fonts in ") + platform::SystemFontsFolderPath() + counts;
    case Shown::None:
        break;
    }
    return QString();
}

QString FontArea::StatusToolTip() const
{
    const QStringList &names = mLibrary->UnreadableNames();
    if (mShown.kind != Shown::Folder || names.isEmpty())
        return QString();
    QStringList lines{names.size() == 1
                          ? QStringLiteral("This file is not shown: its name is not valid UTF-8.")
                          : QStringLiteral("These files are not shown: their names are not valid UTF-8.")};
    lines += names.first(qMin(names.size(), kNamedHiddenFiles));
    if (names.size() > kNamedHiddenFiles)
        lines.append(QStringLiteral("and ") + Count(names.size() - kNamedHiddenFiles) +
                     QStringLiteral(" more"));
    return lines.join(QLatin1Char('\n'));
}

void FontArea::UpdateStatusText()
{
    QString text = StatusText();
    const library::FontLocations &library = *mLibrary;
    if (mFilteredFontsDisplayed) {
        const qsizetype found = mFilteredFonts.size();
        if (found == 0)
            text += QStringLiteral(" - No filtered fonts to display");
        else
            text += QStringLiteral(" - Found ") + Count(found) + QStringLiteral(" filtered fonts");
    } else {
        const QString type = mTypePopup->SelectedRowText();
        qsizetype found = 0;
        if (type == kOtfRow)
            found = library.OtfFonts.size();
        else if (type == kTtfRow)
            found = library.TtfFonts.size();
        if (found > 0)
            text += QStringLiteral(" - Found ") + Count(found) + QStringLiteral(" filtered fonts");
    }
    emit StatusChanged(text);
    emit StatusToolTipChanged(StatusToolTip());
}
