#include "shell/main_window.h"

#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "common/application.h"
#include "common/utilities.h"
#include "display/font_area.h"
#include "framework/anchored_layout.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "locations/splitter.h"
#include "preview/preview_controller.h"
#include "tasks/font_tasks.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>

#include <utility>

using framework::AnchoredLayout;

namespace {

constexpr int kLeft = AnchoredLayout::Left;
constexpr int kTop = AnchoredLayout::Top;
constexpr int kRight = AnchoredLayout::Right;
constexpr int kBottom = AnchoredLayout::Bottom;
constexpr int kAllEdges = kLeft | kTop | kRight | kBottom;

// The design size of the window's content area.
constexpr int kDesignWidth = 1200;
constexpr int kDesignHeight = 600;

const QRect kFontBoxRect(258, 0, 931, 561);
const QRect kStatusBoxRect(11, 560, 1178, 33);

void PlaceControl(AnchoredLayout *layout, QWidget *control, const QRect &design, int anchors)
{
    layout->AddWidget(control, design, AnchoredLayout::Anchors(anchors));
}

// The font area says what the location panel shows: the location, and the
// name of the row chosen in the collection list.
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    // The library object comes first: every part reads it.
    mFontLocations = std::make_shared<library::FontLocations>();
    SetUpFrame();
    CreateParts();
    CreateCommands();
    // The window's content area is 1200 x 600 at creation; the menu bar and
    // the toolbar come on top of it.
    resize(kDesignWidth, kDesignHeight + menuBar()->sizeHint().height() + mMainToolbar->sizeHint().height());
    mPreview = new PreviewController(mFontLocations, *mFontArea, this);
    ConnectParts();
}

MainWindow::~MainWindow()
{
    // QWidget's destructor, which runs after this one, hides the window and
    // deletes the children; hiding moves the focus, and the children raise
    // their events on the way out. By then this object is no MainWindow any
    // more, so none of those events may reach its handlers.
    if (mLocations)
        mLocations->Detach();
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

MainWindow *MainWindow::Instance()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<MainWindow *>(widget)) {
            if (window->isVisible())
                return window;
        }
    }
    auto *window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

// ---- Frame -----------------------------------------------------------------

void MainWindow::SetUpFrame()
{
    setWindowTitle(QStringLiteral("Typorama"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    mContentArea = new QWidget(this);
    mContentArea->setObjectName(QStringLiteral("ContentArea"));
    mContentArea->setMinimumSize(64, 64);
    mContentArea->setMaximumSize(32000, 32000);
    setCentralWidget(mContentArea);
    new AnchoredLayout(mContentArea, QRect(0, 0, kDesignWidth, kDesignHeight));
}

void MainWindow::CreateParts()
{
    auto *windowLayout = qobject_cast<AnchoredLayout *>(mContentArea->layout());

    // The font area, which makes its own controls.
    mFontArea = new ::FontArea(mFontLocations);
    PlaceControl(windowLayout, mFontArea, kFontBoxRect, kAllEdges);

    // The font tasks, idle until a location or a command starts one; the
    // location panel reads whether one runs, so they come before it.
    mTasks = new FontTasks(mFontLocations, this);

    // The location panel and its splitter; the splitter is placed here, with
    // the font area on its far side, the panel after the status line.
    mLocations = new LocationPanel(mFontLocations, *mFontArea, *mTasks);
    PlaceControl(windowLayout, mLocations->Splitter(), LocationPanel::kSplitterDesignRect,
                 kLeft | kTop | kBottom);
    mLocations->Splitter()->AddControl(mFontArea, false);

    // The status line: a box holding one label, black text on every
    // appearance.
    mStatusBox = new QGroupBox;
    mStatusBox->setObjectName(QStringLiteral("StatusBox"));
    mStatusBox->setFocusPolicy(Qt::TabFocus);
    PlaceControl(windowLayout, mStatusBox, kStatusBoxRect, kLeft | kRight | kBottom);
    auto *statusLayout = new AnchoredLayout(mStatusBox, kStatusBoxRect);
    mStatusLabel = new QLabel;
    mStatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    QPalette statusPalette = mStatusLabel->palette();
    statusPalette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    mStatusLabel->setPalette(statusPalette);
    mStatusLabel->setTextFormat(Qt::PlainText);
    mStatusLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    mStatusLabel->setWordWrap(false);
    mStatusLabel->setText(QStringLiteral("Ready"));
    PlaceControl(statusLayout, mStatusLabel, QRect(18, 570, 1151, 20), kLeft | kRight | kBottom);

    // The location panel.
    PlaceControl(windowLayout, mLocations, LocationPanel::kDesignRect, kLeft | kTop | kBottom);

    // The Tab order: the locations panel, the font area, the status box; in
    // each, the controls by their order among their siblings.
    QList<QWidget *> tabChain = mLocations->TabChain();
    tabChain += mFontArea->TabOrder();
    tabChain.append(mStatusBox);
    for (int i = 1; i < tabChain.size(); ++i)
        QWidget::setTabOrder(tabChain.at(i - 1), tabChain.at(i));

    // The controls' own opening events come once every control exists.
    mLocations->FinishLayout();
}

void MainWindow::CreateCommands()
{
    mCommands = new ::Commands(this);
    mMainMenu = new MainMenuBar(*mCommands, this);
    setMenuBar(mMainMenu);
    mMainToolbar = new MainToolBar(*mCommands, this);
    mMainToolbar->setObjectName(QStringLiteral("MainToolbar"));
    addToolBar(Qt::TopToolBarArea, mMainToolbar);
}

// ---- Wiring ----------------------------------------------------------------

// Every connection between the parts, and between a part and the window's
// status line, is made here and nowhere else.
void MainWindow::ConnectParts()
{
    // The status line tells what each part reports.
    connect(mLocations, &LocationPanel::StatusMessage, this, &MainWindow::UpdateStatus);
    connect(mFontArea, &FontArea::StatusChanged, this, &MainWindow::UpdateStatus);
    connect(mFontArea, &FontArea::StatusToolTipChanged, this, &MainWindow::SetStatusToolTip);
    connect(mTasks, &FontTasks::StatusChanged, this, &MainWindow::UpdateStatus);
    connect(mPreview, &PreviewController::StatusMessage, this, &MainWindow::UpdateStatus);

    // The location panel.
    connect(mLocations, &LocationPanel::LoadRequested, mTasks,
            [this] { mTasks->Start(FontTasks::Kind::Load); });
    connect(mLocations, &LocationPanel::FontAreaCaptionRequested, mFontArea, &FontArea::setTitle);
    connect(mLocations, &LocationPanel::FontAreaClearRequested, mFontArea, &FontArea::ClearFontDisplay);
    connect(mLocations, &LocationPanel::FontAreaResetRequested, mFontArea, &FontArea::ResetFontDisplay);
    connect(mLocations, &LocationPanel::ChoiceChanged, this, &MainWindow::UpdateCommands);
    connect(mLocations, &LocationPanel::FontAreaResized, mFontArea, &FontArea::UpdateFontDisplay);

    // The font area. It follows the location shown and the collection
    // chosen, and says the location anew when it is renamed.
    connect(mLocations, &LocationPanel::ShownLocationChanged, mFontArea, &FontArea::SetShownLocation);
    connect(mLocations, &LocationPanel::ChosenCollectionChanged, mFontArea,
            &FontArea::SetChosenCollectionName);
    connect(mLocations, &LocationPanel::ShownLocationRenamed, mFontArea, &FontArea::UpdateStatusText);
    // A click on a panel shows its font in the preview window first, then
    // the preview and the commands follow the new selection.
    connect(mFontArea, &FontArea::PreviewFontRequested, mPreview, &PreviewController::ShowFont);
    connect(mFontArea, &FontArea::SelectionChanged, mPreview, &PreviewController::SelectionChanged);
    connect(mFontArea, &FontArea::SelectionChanged, this, &MainWindow::UpdateCommands);
    // The panels' menu.
    connect(mFontArea, &FontArea::AddToCollectionRequested, mLocations,
            &LocationPanel::AddSelectedFontsToCollection);
    connect(mFontArea, &FontArea::RemoveFromCollectionRequested, mLocations,
            &LocationPanel::RemoveSelectedFontsFromCollection);
    // A new list restarts the preview's slide show, a search or a type stops
    // it, and an area showing nothing closes the preview.
    connect(mFontArea, &FontArea::SlideShowStopRequested, mPreview, &PreviewController::Stop);
    connect(mFontArea, &FontArea::SlideShowRestartRequested, mPreview, &PreviewController::Restart);
    connect(mFontArea, &FontArea::PreviewCloseRequested, mPreview, &PreviewController::Close);

    // The font tasks. A task works on the location the panel shows, and
    // brings the font area and the commands up to date at its end.
    connect(mLocations, &LocationPanel::ShownLocationChanged, mTasks, &FontTasks::SetShownLocation);
    connect(mTasks, &FontTasks::FontsLoaded, mFontArea, &FontArea::ShowLoadedFonts);
    connect(mTasks, &FontTasks::Stopped, this, &MainWindow::UpdateCommands);
    connect(mTasks, &FontTasks::Finished, mLocations, &LocationPanel::FontTaskEnded);

    // The preview. Its text becomes the panels' sample text; its Add button
    // asks the location panel to add the font shown to a collection.
    connect(mPreview, &PreviewController::SampleTextChosen, mFontArea, &FontArea::SetSampleText);
    connect(mPreview, &PreviewController::AddToCollectionRequested, mLocations,
            &LocationPanel::AddFontToCollection);

    // The commands. Opening a menu brings the commands up to date first.
    connect(mMainMenu, &MainMenuBar::MenuAboutToShow, this, &MainWindow::UpdateCommands);
    connect(mCommands->FileNewFontFolder(), &QAction::triggered, mLocations, &LocationPanel::NewFontFolder);
    connect(mCommands->FileNewFontCollection(), &QAction::triggered, mLocations,
            &LocationPanel::NewFontCollection);
    // New, Edit and Delete act on the list of the page shown.
    connect(mCommands->NewLocationButton(), &QAction::triggered, mLocations, [this] {
        mLocations->FolderPageShown() ? mLocations->NewFontFolder() : mLocations->NewFontCollection();
    });
    connect(mCommands->FileEdit(), &QAction::triggered, mLocations, [this] {
        mLocations->FolderPageShown() ? mLocations->EditFontFolder() : mLocations->EditFontCollection();
    });
    connect(mCommands->FileDelete(), &QAction::triggered, mLocations, [this] {
        mLocations->FolderPageShown() ? mLocations->DeleteFontFolder() : mLocations->DeleteFontCollection();
    });
    connect(mCommands->FontAddToCollection(), &QAction::triggered, mLocations,
            &LocationPanel::AddSelectedFontsToCollection);
    connect(mCommands->FontRemoveFromCollection(), &QAction::triggered, mLocations,
            &LocationPanel::RemoveSelectedFontsFromCollection);
    connect(mCommands->CopyFromCollection(), &QAction::triggered, mLocations,
            &LocationPanel::CopyCollectionToFolder);
    // Refused while another task is under way.
    connect(mCommands->FontActivate(), &QAction::triggered, mTasks,
            [this] { mTasks->Start(FontTasks::Kind::Activate); });
    connect(mCommands->FontDeactivate(), &QAction::triggered, mTasks,
            [this] { mTasks->Start(FontTasks::Kind::Deactivate); });
    connect(mCommands->ViewHideFontLocations(), &QAction::triggered, mLocations,
            &LocationPanel::ToggleHidden);
    connect(mCommands, &Commands::ViewChosen, mFontArea, &FontArea::ShowView);
    connect(mCommands->ViewFontPreview(), &QAction::triggered, mPreview, &PreviewController::Show);
    connect(mCommands->PreviewButton(), &QAction::triggered, mPreview, &PreviewController::Show);
}

// ---- Commands --------------------------------------------------------------

void MainWindow::UpdateCommands()
{
    // The parts are made before the commands; nothing is on until then.
    if (!mCommands)
        return;
    Commands::Facts facts;
    facts.fontsSelected = !mFontArea->SelectedFonts().isEmpty();
    facts.collectionShown = mLocations->Shown().kind == library::ShownLocation::Kind::Collection;
    facts.locationChosen = mLocations->LocationChosen();
    facts.locationHasFonts = !mFontLocations->AllFonts.isEmpty();
    facts.taskRunning = mTasks->IsRunning();
    mCommands->UpdateEnabling(facts);
}

// ---- Window events -----------------------------------------------------------

bool MainWindow::event(QEvent *event)
{
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        OnActivated();
    return result;
}

void MainWindow::showEvent(QShowEvent *event)
{
    if (!mOpened) {
        mOpened = true;
        // Placed centred on the main screen when first shown.
        Utilities::CenterOnMainScreen(*this);
        OnFirstShown();
    }
    QMainWindow::showEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (mOpened)
        mFontArea->UpdateFontDisplayLater();
}

void MainWindow::OnFirstShown()
{
    mFontLocations->RemoveInterruptedSaves();
    mLocations->LoadLists();
    QApplication::setQuitOnLastWindowClosed(true);
    // The first pool of panels, the default sample text and the box view.
    mFontArea->Open();
    mLocations->FocusFolderList();
    UpdateCommands();
    // Each list loaded on its own; one that could not be read is told once.
    mLocations->ReportUnreadLists();
}

void MainWindow::OnActivated()
{
    Q_ASSERT(mFontLocations);
    // The status line describes what is shown: the start prompt only while
    // the font area shows nothing and nothing is being loaded. A folder list
    // whose file could not be read takes no new folder yet.
    const bool nothingShown = mFontLocations->AllFonts.isEmpty() && !mTasks->IsRunning();
    const bool unreadResult = std::exchange(mStatusWrittenWhileInactive, false);
    mActivatedBefore = true;
    if (nothingShown && !unreadResult && mFontLocations->FontFolders.isEmpty() &&
        mFontLocations->FontFoldersReadError().isEmpty())
        UpdateStatus(QStringLiteral("Please add a new Font Location to start"));
}

// ---- Status line ------------------------------------------------------------

void MainWindow::UpdateStatus(const QString &text)
{
    Q_ASSERT(mStatusLabel);
    mStatusLabel->setText(QLatin1Char(' ') + text);
    mStatusLabel->setToolTip(QString());
    if (mActivatedBefore && !isActiveWindow())
        mStatusWrittenWhileInactive = true;
}

void MainWindow::SetStatusToolTip(const QString &toolTip)
{
    Q_ASSERT(mStatusLabel);
    mStatusLabel->setToolTip(toolTip);
}
