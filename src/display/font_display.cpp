// The font area of the main window: the panel pool, the views, scrolling,
// selection, the current list, styles and the status texts.

#include "display/font_panel.h"
#include "display/page_samples.h"
#include "framework/context_menu.h"
#include "framework/controls.h"
#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "platform/desktop.h"
#include "platform/system_folders.h"
#include "preview/preview_controller.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "shell/utilities.h"

#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <climits>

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
qint64 FontsPerRow(MainWindow::PREVIEW view, qint64 canvasWidth, qint64 boxSize)
{
    switch (view) {
    case MainWindow::PREVIEW::BOX:
        return canvasWidth / boxSize;
    case MainWindow::PREVIEW::COLUMN:
        return 2;
    case MainWindow::PREVIEW::LINE:
        break;
    }
    return 1;
}

// The arrow keys and the wheel move by one row as the view lays it out, so
// that every font passes through the first row and the column view keeps each
// font in its column. A canvas narrower than one box still moves by one.
qint64 RowStep(MainWindow::PREVIEW view, qint64 canvasWidth, qint64 boxSize)
{
    return qMax<qint64>(1, FontsPerRow(view, canvasWidth, boxSize));
}

// The window's preparer of its page's samples, made when first needed.
display::PageSamples &PageSamplesOf(MainWindow &window)
{
    auto *samples = window.findChild<display::PageSamples *>(QString(), Qt::FindDirectChildrenOnly);
    if (!samples)
        samples = new display::PageSamples(&window);
    return *samples;
}

// Prepares the samples of the shown panels together, before the window
// paints them, as far as a frame's time allows; the rest follow in the next
// frames.
void PrepareShownSamples(MainWindow &window, std::chrono::nanoseconds spent = std::chrono::nanoseconds(0))
{
    QList<FontPanelContainer *> shown;
    for (FontPanelContainer *panel : std::as_const(window.FontPanels())) {
        if (!panel->isHidden())
            shown.append(panel);
    }
    PageSamplesOf(window).Prepare(shown, spent);
}

} // namespace

// ---- Window events ------------------------------------------------------------

void MainWindow::Event_Resized()
{
    // One redraw once the size has settled: a drag of the window's edge sends
    // many resize events, and only the last size needs laying out.
    static const char *const kTimerName = "ResizeRedrawTimer";
    auto *timer = findChild<QTimer *>(QString::fromLatin1(kTimerName), Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(kTimerName));
        timer->setSingleShot(true);
        timer->setInterval(kResizeRedrawDelayMs);
        connect(timer, &QTimer::timeout, this, &MainWindow::UpdateFontDisplay);
    }
    timer->start();
}

// ---- Panel pool and display cycle ----------------------------------------------

void MainWindow::CreateFontPanels(qint64 count)
{
    framework::CheckNotNil(mFontCanvas, "the font canvas");
    // The old panels leave the canvas at once; each is deleted once none of
    // its own mouse handlers is running (one may be showing its menu).
    for (FontPanelContainer *panel : std::as_const(mFontPanels)) {
        disconnect(panel, nullptr, this, nullptr);
        panel->Close();
    }
    mFontPanels.clear();

    for (qint64 i = 0; i <= count; ++i) {
        auto *panel = new FontPanelContainer(mFontCanvas);
        connect(panel, &FontPanelContainer::FontClicked, this, &MainWindow::FontPanelClicked);
        connect(panel, &FontPanelContainer::FontDoubleClicked, this, &MainWindow::FontPanelDoubleClicked);
        connect(panel, &FontPanelContainer::FontRightClicked, this, &MainWindow::FontPanelRightClicked);
        // A drag from a selected panel carries the whole selection, in the
        // order of the list of all fonts; from any other panel its own font.
        panel->SetDragFontsSource([this](const FontPanelContainer &dragged) {
            if (!dragged.Selected() || !mFontLocations)
                return dragged.InnerFont() ? FontList{dragged.InnerFont()} : FontList();
            QList<qint64> positions = mSelectedFonts;
            std::sort(positions.begin(), positions.end());
            positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
            FontList fonts;
            for (const qint64 position : std::as_const(positions)) {
                if (position >= 0 && position < mFontLocations->AllFonts.size() &&
                    mFontLocations->AllFonts.at(position))
                    fonts.append(mFontLocations->AllFonts.at(position));
            }
            return fonts;
        });
        panel->hide();
        panel->move(0, 0);
        panel->SetBoxSize(mFontPreviewBoxSize);
        panel->SetTextSize(mFontPreviewTextSize);
        panel->SetBold(mBoldCheckBox->isChecked());
        panel->SetItalic(mItalicCheckBox->isChecked());
        panel->SetUnderline(mUnderlineCheckBox->isChecked());
        panel->SetTextAlignment(mPreviewTextAlignment);
        mFontPanels.append(panel);
    }
}

void MainWindow::ClearFontDisplay()
{
    // The samples still owed to the last page are no longer wanted.
    PageSamplesOf(*this).Cancel();
    for (qsizetype i = 0; i < mFontPanels.size(); ++i) {
        FontPanelContainer *panel = mFontPanels.at(i);
        panel->hide();
        panel->SetBoxSize(mFontPreviewBoxSize);
        panel->SetTextSize(mFontPreviewTextSize);
    }
}

void MainWindow::UpdateFontDisplay()
{
    QElapsedTimer cycle;
    cycle.start();
    const WaitCursor wait;
    switch (mPreviewType) {
    case PREVIEW::COLUMN:
        UpdateFontColumnDisplay();
        break;
    case PREVIEW::BOX:
        UpdateFontBoxDisplay();
        break;
    case PREVIEW::LINE:
        UpdateFontLineDisplay();
        break;
    }
    PrepareShownSamples(*this, std::chrono::nanoseconds(cycle.nsecsElapsed()));
}

void MainWindow::InitialFontDisplay()
{
    mFontSearchBox->setText(QString());
    UpdateFontTypeComboList();
    mFontScrollbar->SetMinimum(0);
    mFontScrollbar->SetValue(0);
    mSelectedFonts.clear();
    Preview()->Restart();
    UpdateFontDisplay();
}

void MainWindow::ResetFontDisplay()
{
    framework::CheckNotNil(mFontLocations, "the font library")->ResetFonts();
    mSelectedFonts.clear();
    mFontBox->setTitle(QStringLiteral("Fonts"));
    mFontSearchBox->setText(QString());
    UpdateFontTypeComboList();
    mFontScrollbar->SetMinimum(0);
    mFontScrollbar->SetValue(0);
    Preview()->Stop();
    ClearFontDisplay();
    mFilteredFontsDisplayed = false;
    Preview()->Close();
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

std::optional<MainWindow::FontPage> MainWindow::BeginFontPage(PREVIEW view)
{
    ClearFontDisplay();
    FontPage page;
    page.fonts = GetCurrentFonts();
    const qint64 count = page.fonts.size();
    if (count == 0)
        return std::nullopt;
    const qint64 perRow = FontsPerRow(view, mFontCanvas->width(), mFontPreviewBoxSize);
    const qint64 rows = mFontCanvas->height() / mFontPreviewBoxSize;
    page.visibleCount = perRow * rows;
    // The line view's pool grows to one page and no further.
    const qint64 sparePanels = view == PREVIEW::LINE ? 0 : kSparePanels;
    if (mFontPanels.size() < page.visibleCount + 1)
        CreateFontPanels(page.visibleCount + sparePanels);
    SetScrollRange(mFontScrollbar, page.visibleCount, count - page.visibleCount);
    page.first = mFontScrollbar->Value();
    if (page.visibleCount <= 0 || page.first >= count)
        return std::nullopt;
    return page;
}

void MainWindow::UpdateFontBoxDisplay()
{
    const std::optional<FontPage> page = BeginFontPage(PREVIEW::BOX);
    if (!page)
        return;

    const qint64 size = mFontPreviewBoxSize;
    qint64 column = 0;
    qint64 row = 0;
    qint64 k = page->first;
    for (qint64 i = 1; i <= page->visibleCount && k < page->fonts.size(); ++i) {
        FontPanelContainer *panel = mFontPanels.at(i);
        const std::shared_ptr<FontFace> &font = page->fonts.at(k);
        panel->UpdateFromFont(font);
        if (mFontCanvas->width() < (column + 1) * size) {
            column = 0;
            ++row;
        }
        panel->move(int(column * size), int(row * size));
        panel->SetText(mPreviewText);
        panel->show();
        MarkPanel(panel, font->Index, mSelectedFonts);
        ++column;
        ++k;
    }
}

void MainWindow::UpdateFontLineDisplay()
{
    const std::optional<FontPage> page = BeginFontPage(PREVIEW::LINE);
    if (!page)
        return;

    const qint64 size = mFontPreviewBoxSize;
    const QString lineText = LineText(mPreviewText);
    qint64 row = 0;
    qint64 k = page->first;
    for (qint64 i = 1; i <= page->visibleCount && k < page->fonts.size(); ++i) {
        FontPanelContainer *panel = mFontPanels.at(i);
        const std::shared_ptr<FontFace> &font = page->fonts.at(k);
        panel->UpdateFromFont(font);
        panel->setGeometry(0, int(row * size), mFontCanvas->width(), panel->height());
        panel->SetText(lineText);
        panel->show();
        MarkPanel(panel, font->Index, mSelectedFonts);
        ++row;
        ++k;
    }
}

void MainWindow::UpdateFontColumnDisplay()
{
    const std::optional<FontPage> page = BeginFontPage(PREVIEW::COLUMN);
    if (!page)
        return;

    const qint64 size = mFontPreviewBoxSize;
    const QString lineText = LineText(mPreviewText);
    const int halfWidth = mFontCanvas->width() / 2;
    qint64 column = 0;
    qint64 row = 0;
    qint64 k = page->first;
    for (qint64 i = 1; i <= page->visibleCount && k < page->fonts.size(); ++i) {
        FontPanelContainer *panel = mFontPanels.at(i);
        const std::shared_ptr<FontFace> &font = page->fonts.at(k);
        panel->UpdateFromFont(font);
        if (column == 2) {
            column = 0;
            ++row;
        }
        panel->setGeometry(int(halfWidth * column), int(row * size), halfWidth, panel->height());
        panel->SetText(lineText);
        panel->show();
        MarkPanel(panel, font->Index, mSelectedFonts);
        ++column;
        ++k;
    }
}

// ---- Scrolling and keyboard -------------------------------------------------------

void MainWindow::FontScrollbar_ValueChanged()
{
    UpdateFontDisplay();
}

void MainWindow::FontCanvas_FocusReceived()
{
    mPreviewFocusRectangle->setVisible(true);
}

void MainWindow::FontCanvas_FocusLost()
{
    mPreviewFocusRectangle->setVisible(false);
}

bool MainWindow::FontCanvas_KeyDown(const QString &key)
{
    const qint64 rowStep = RowStep(mPreviewType, mFontCanvas->width(), mFontPreviewBoxSize);
    const qint64 value = mFontScrollbar->Value();
    const auto moveTo = [this](qint64 position) {
        mFontScrollbar->SetValue(ToInt(position));
    };
    if (key == QString(framework::Canvas::kHomeKey))
        moveTo(0);
    else if (key == QString(framework::Canvas::kEndKey))
        moveTo(mFontScrollbar->Maximum());
    else if (key == QString(framework::Canvas::kLeftKey))
        moveTo(value - 1);
    else if (key == QString(framework::Canvas::kRightKey))
        moveTo(value + 1);
    else if (key == QString(framework::Canvas::kUpKey))
        moveTo(value - rowStep);
    else if (key == QString(framework::Canvas::kDownKey))
        moveTo(value + rowStep);
    else if (key == QString(framework::Canvas::kPageDownKey))
        moveTo(value + mFontScrollbar->PageStep());
    else if (key == QString(framework::Canvas::kPageUpKey))
        moveTo(value - mFontScrollbar->PageStep());
    return false;
}

bool MainWindow::FontCanvas_MouseDown(int, int)
{
    // Taking the press is what makes the canvas report the release.
    return true;
}

void MainWindow::FontCanvas_MouseUp(int, int)
{
    mFontCanvas->setFocus(Qt::MouseFocusReason);
}

bool MainWindow::FontCanvas_MouseWheel(int, int, int, int deltaY)
{
    // One row per wheel event, however far the wheel turned.
    const qint64 rowStep = RowStep(mPreviewType, mFontCanvas->width(), mFontPreviewBoxSize);
    const qint64 value = mFontScrollbar->Value();
    const qint64 position = deltaY < 0 ? value - rowStep : value + rowStep;
    mFontScrollbar->SetValue(ToInt(position));
    return true;
}

// ---- Selection and panel actions ---------------------------------------------------

void MainWindow::FontPanelClicked(FontPanelContainer *panel)
{
    framework::CheckNotNil(panel, "the clicked panel");
    const qint64 i = panel->FontIndex();
    Preview()->ShowFont(i);

    // The keys held for the click being handled, not as they are now.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (modifiers & Qt::ControlModifier) {
        if (panel->Selected())
            mSelectedFonts.removeAll(i);
        else if (!mSelectedFonts.contains(i))
            mSelectedFonts.append(i);
    } else if (modifiers & Qt::ShiftModifier) {
        // A range of positions in the list of all fonts, also those that the
        // current list does not show.
        if (mSelectedFonts.isEmpty()) {
            for (qint64 j = 0; j <= i; ++j)
                mSelectedFonts.append(j);
        } else {
            const auto [lowest, highest] =
                std::minmax_element(mSelectedFonts.cbegin(), mSelectedFonts.cend());
            const qint64 min = *lowest;
            const qint64 max = *highest;
            if (max < i) {
                mSelectedFonts.clear();
                for (qint64 j = max; j <= i; ++j)
                    mSelectedFonts.append(j);
            } else if (i < min) {
                mSelectedFonts.clear();
                for (qint64 j = i; j <= min; ++j)
                    mSelectedFonts.append(j);
            }
        }
    } else {
        mSelectedFonts = {i};
    }
    Preview()->SelectionChanged();

    EnableToolbarButtons();
    UpdateFontSelected();
    mFontCanvas->setFocus(Qt::MouseFocusReason);
}

void MainWindow::UpdateFontSelected()
{
    for (qsizetype i = 0; i < mFontPanels.size(); ++i) {
        FontPanelContainer *panel = mFontPanels.at(i);
        MarkPanel(panel, panel->FontIndex(), mSelectedFonts);
    }
}

void MainWindow::FontPanelDoubleClicked(FontPanelContainer *panel)
{
    framework::CheckNotNil(panel, "the double-clicked panel");
    const qint64 index = panel->FontIndex();
    const FontList &fonts = framework::CheckNotNil(mFontLocations, "the font library")->AllFonts;
    // The desktop opens the file with the program it associates with its
    // type; a missing file or a failed start leaves no message.
    if (index >= 0 && index < fonts.size() && fonts.at(index) && !fonts.at(index)->Path.IsNil())
        platform::CurrentDesktop().OpenUrl(QUrl::fromLocalFile(fonts.at(index)->Path.NativePath()));
    mFontCanvas->setFocus(Qt::MouseFocusReason);
}

void MainWindow::FontPanelRightClicked(FontPanelContainer *panel)
{
    framework::CheckNotNil(panel, "the right-clicked panel");
    if (mSelectedFonts.isEmpty())
        FontPanelClicked(panel);
    // Read now: the panel may be gone by the time the menu returns.
    const qint64 index = panel->FontIndex();

    QMenu menu(this);
    menu.addAction(kAddToCollectionItem);
    if (mLocations->Shown().kind == Shown::Collection)
        menu.addAction(kRemoveFromCollectionItem);
    menu.addAction(kRevealItem);
    QAction *chosen = framework::ShowContextMenu(menu, QCursor::pos());
    if (!chosen)
        return;

    const QString item = chosen->text();
    if (item == kAddToCollectionItem) {
        mLocations->AddSelectedFontsToCollection();
    } else if (item == kRemoveFromCollectionItem) {
        mLocations->RemoveSelectedFontsFromCollection();
    } else if (item == kRevealItem) {
        const FontList &fonts = framework::CheckNotNil(mFontLocations, "the font library")->AllFonts;
        if (index >= 0 && index < fonts.size() && fonts.at(index))
            Utilities::RevealFile(fonts.at(index)->Path);
    }
    mFontCanvas->setFocus(Qt::MouseFocusReason);
}

// ---- Current font list --------------------------------------------------------------

FontList MainWindow::GetCurrentFonts()
{
    library::FontLocations &library = *framework::CheckNotNil(mFontLocations, "the font library");
    library.FilteredFonts.clear();
    const FontList *source = ListOfType(library, mFontTypePopupMenu->SelectedRowText());
    if (!mFilteredFontsDisplayed && source)
        return *source;

    // Every name that holds the search text, letter case ignored; an empty
    // search text is held by every name.
    const QString search = mFontSearchBox->text().trimmed().toLower();
    if (source) {
        for (qsizetype i = 0; i < source->size(); ++i) {
            const std::shared_ptr<FontFace> &font = source->at(i);
            if (font && font->Name.toLower().contains(search))
                library.FilteredFonts.append(font);
        }
    }
    return library.FilteredFonts;
}

void MainWindow::UpdateFontTypeComboList()
{
    const library::FontLocations &library = *framework::CheckNotNil(mFontLocations, "the font library");
    mFontTypePopupMenu->RemoveAllRows();
    if (!library.AllFonts.isEmpty())
        mFontTypePopupMenu->AddRow(kAllRow);
    else
        UpdateStatus(QStringLiteral("No fonts found"));
    if (!library.OtfFonts.isEmpty())
        mFontTypePopupMenu->AddRow(kOtfRow);
    if (!library.TtfFonts.isEmpty())
        mFontTypePopupMenu->AddRow(kTtfRow);
    // Without rows there is nothing to select, and no change to announce: the
    // status line keeps "No fonts found".
    if (mFontTypePopupMenu->RowCount() > 0)
        mFontTypePopupMenu->SetSelectedRowIndex(0);
}

void MainWindow::FontTypePopupMenu_SelectionChanged(int)
{
    Preview()->Stop();
    ShowFirstFont(mFontScrollbar);
    UpdateFontDisplay();
    UpdateFontStatus();
}

void MainWindow::FontSearchBox_Pressed()
{
    Preview()->Stop();
    mFilteredFontsDisplayed = !mFontSearchBox->text().trimmed().isEmpty();
    ShowFirstFont(mFontScrollbar);
    UpdateFontDisplay();
    UpdateFontStatus();
}

void MainWindow::FontSearchBox_TextChanged()
{
    Preview()->Stop();
}

// ---- Preview text, style, alignment and size -----------------------------------------

void MainWindow::UpdateFontPreviewSize()
{
    // The panel size by the size popup's row: squares in the box view, rows
    // half as high in the line and column views.
    const bool rows = mPreviewType == PREVIEW::LINE || mPreviewType == PREVIEW::COLUMN;
    const QString boxRow = mPreviewBoxSizePopupMenu->SelectedRowText();
    if (boxRow == QLatin1String("S"))
        mFontPreviewBoxSize = rows ? 100 : 200;
    else if (boxRow == QLatin1String("M"))
        mFontPreviewBoxSize = rows ? 150 : 250;
    else if (boxRow == QLatin1String("L"))
        mFontPreviewBoxSize = rows ? 200 : 300;

    bool isNumber = false;
    const qint64 textSize = mFontSizePopupMenu->SelectedRowText().toLongLong(&isNumber);
    if (isNumber && textSize > 0)
        mFontPreviewTextSize = textSize;
    UpdateFontDisplay();
}

void MainWindow::PreviewBoxSizePopupMenu_SelectionChanged(int)
{
    UpdateFontPreviewSize();
}

void MainWindow::FontSizePopupMenu_SelectionChanged(int)
{
    UpdateFontPreviewSize();
}

// The alignment buttons toggle themselves; each handler releases the other
// two and keeps its own down, so that a press on the pressed button does not
// leave the alignment in force with no button showing it.
void MainWindow::LeftButton_Pressed()
{
    mLeftButton->setChecked(true);
    mCenterButton->setChecked(false);
    mRightButton->setChecked(false);
    mPreviewTextAlignment = 1;
    UpdateFontAlignment();
}

void MainWindow::CenterButton_Pressed()
{
    mCenterButton->setChecked(true);
    mLeftButton->setChecked(false);
    mRightButton->setChecked(false);
    mPreviewTextAlignment = 2;
    UpdateFontAlignment();
}

void MainWindow::RightButton_Pressed()
{
    mRightButton->setChecked(true);
    mLeftButton->setChecked(false);
    mCenterButton->setChecked(false);
    mPreviewTextAlignment = 3;
    UpdateFontAlignment();
}

void MainWindow::UpdateFontAlignment()
{
    for (qsizetype i = 0; i < mFontPanels.size(); ++i)
        mFontPanels.at(i)->SetTextAlignment(mPreviewTextAlignment);
    PrepareShownSamples(*this);
}

void MainWindow::BoldCheckBox_ValueChanged()
{
    for (qsizetype i = 0; i < mFontPanels.size(); ++i)
        mFontPanels.at(i)->SetBold(mBoldCheckBox->isChecked());
    PrepareShownSamples(*this);
}

void MainWindow::ItalicCheckBox_ValueChanged()
{
    for (qsizetype i = 0; i < mFontPanels.size(); ++i)
        mFontPanels.at(i)->SetItalic(mItalicCheckBox->isChecked());
    PrepareShownSamples(*this);
}

void MainWindow::UnderlineCheckBox_ValueChanged()
{
    for (qsizetype i = 0; i < mFontPanels.size(); ++i)
        mFontPanels.at(i)->SetUnderline(mUnderlineCheckBox->isChecked());
    PrepareShownSamples(*this);
}

void MainWindow::UpdateFontText()
{
    const QString text = mPreviewType == PREVIEW::LINE || mPreviewType == PREVIEW::COLUMN
                             ? LineText(mPreviewText)
                             : mPreviewText;
    for (qsizetype i = 0; i < mFontPanels.size(); ++i)
        mFontPanels.at(i)->SetText(text);
    PrepareShownSamples(*this);
}

// ---- Status texts ------------------------------------------------------------------------

QString MainWindow::GetFontStatusMessage()
{
    const library::FontLocations &library = *framework::CheckNotNil(mFontLocations, "the font library");
    // Built piece by piece: a folder or collection name may hold anything,
    // "%1" included.
    const QString counts = QStringLiteral(" (") + Count(library.OtfFonts.size()) +
                           QStringLiteral(" OTF fonts, and ") + Count(library.TtfFonts.size()) +
                           QStringLiteral(" TTF fonts)");
    const QString found = QStringLiteral("Found ") + Count(library.AllFonts.size());
    const library::ShownLocation &shown = mLocations->Shown();
    switch (shown.kind) {
    case Shown::Folder: {
        QString text = found + QStringLiteral(" fonts in ") +
                       Utilities::Isolated(framework::CheckNotNil(shown.folder, "the font folder")->Folder) +
                       counts;
        // Files the load could not name are not silently missing.
        if (const qint64 unreadable = library.UnreadableNameCount(); unreadable == 1)
            text += QStringLiteral(", 1 file not shown: its name is not valid UTF-8");
        else if (unreadable > 1)
            text += QStringLiteral(", ") + Count(unreadable) +
                    QStringLiteral(" files not shown: their names are not valid UTF-8");
        return text;
    }
    case Shown::Collection: {
        const framework::ListBox *list =
            framework::CheckNotNil(mLocations->CollectionList(), "the collection list");
        const int row = list->SelectedRowIndex();
        const QString name = row >= 0 ? list->RowTextAt(row) : QString();
        return found + QStringLiteral(" fonts in ") + Utilities::Isolated(name) +
               QStringLiteral(" Font Collection") + counts;
    }
    case Shown::Installed:
        return found + QStringLiteral(" installed fonts in ") + platform::SystemFontsFolderPath() + counts;
    case Shown::None:
        break;
    }
    return QString();
}

void MainWindow::UpdateFontStatus()
{
    QString text = GetFontStatusMessage();
    const library::FontLocations &library = *mFontLocations;
    if (mFilteredFontsDisplayed) {
        const qsizetype found = library.FilteredFonts.size();
        if (found == 0)
            text += QStringLiteral(" - No filtered fonts to display");
        else
            text += QStringLiteral(" - Found ") + Count(found) + QStringLiteral(" filtered fonts");
    } else {
        const QString type = mFontTypePopupMenu->SelectedRowText();
        qsizetype found = 0;
        if (type == kOtfRow)
            found = library.OtfFonts.size();
        else if (type == kTtfRow)
            found = library.TtfFonts.size();
        if (found > 0)
            text += QStringLiteral(" - Found ") + Count(found) + QStringLiteral(" filtered fonts");
    }
    UpdateStatus(text);
}
