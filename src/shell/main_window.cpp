#include "shell/main_window.h"

#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/font_area.h"
#include "framework/anchored_layout.h"
#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "library/font_locations.h"
#include "locations/splitter.h"
#include "preview/preview_controller.h"
#include "shell/application.h"
#include "shell/main_window_command_host.h"
#include "shell/main_window_font_area_host.h"
#include "shell/main_window_preview_host.h"
#include "shell/utilities.h"
#include "tasks/font_tasks.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using framework::AnchoredLayout;

namespace {

constexpr int kLeft = AnchoredLayout::Left;
constexpr int kTop = AnchoredLayout::Top;
constexpr int kRight = AnchoredLayout::Right;
constexpr int kBottom = AnchoredLayout::Bottom;
constexpr int kAllEdges = kLeft | kTop | kRight | kBottom;

const QRect kFontBoxRect(258, 0, 931, 561);
const QRect kLocationBoxRect(11, 0, 228, 561);
const QRect kLocationTabPanelRect(22, 23, 208, 526);
const QRect kStatusBoxRect(11, 560, 1178, 33);

// How the font tasks see the window: its library, the location its font area
// shows, and the display and the commands they bring up to date at a task's
// end.
class WindowTasksHost : public FontTasksHost
{
public:
    explicit WindowTasksHost(MainWindow &window) : mWindow(window) {}

    std::shared_ptr<library::FontLocations> FontLibrary() const override { return mWindow.FontLocations(); }

    library::ShownLocation ShownLocation() const override { return mWindow.Shown(); }

    void ShowLoadedFonts() override { mWindow.FontArea()->ShowLoadedFonts(); }
    void UpdateCommands() override { mWindow.EnableToolbarButtons(); }
    QWidget *LoadingWindowOwner() const override { return &mWindow; }

private:
    MainWindow &mWindow;
};

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    Layout();
    CreateControls();
    // The commands bind the menu bar's items and the toolbar's buttons.
    mCommands = new ::Commands(this, mMainToolbar, std::make_unique<MainWindowCommandHost>(*this));
    mPreview = new PreviewController(std::make_unique<MainWindowPreviewHost>(*this), this);
    connect(mPreview, &PreviewController::StatusMessage, this, &MainWindow::UpdateStatus);
    // A click on a panel shows its font in the preview window first, then
    // the preview and the commands follow the new selection.
    connect(mFontArea, &FontArea::SelectionChanged, mPreview, &PreviewController::SelectionChanged);
    connect(mFontArea, &FontArea::SelectionChanged, mCommands, &Commands::UpdateEnabling);
    connect(mFontArea, &FontArea::StatusChanged, this, &MainWindow::UpdateStatus);
}

MainWindow::~MainWindow()
{
    // QWidget's destructor, which runs after this one, hides the window and
    // deletes the children; hiding moves the focus, and the children raise
    // their events on the way out. By then this object is no MainWindow any
    // more, so none of those events may reach its handlers.
    for (framework::ListBox *list : {mCollectionListBox, mFontFolderListBox}) {
        if (list) {
            list->DragReorderRows = nullptr;
            list->PaintCellBackground = nullptr;
            list->DropObjectOnRow = nullptr;
        }
    }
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

void MainWindow::Layout()
{
    setMenuBar(MainMenuBar::Instance());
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

void MainWindow::CreateControls()
{
    _CreateControls0();
    // The window's content area is 1200 x 600 at creation; the menu bar and
    // the toolbar come on top of it.
    resize(kDesignWidth, kDesignHeight + menuBar()->sizeHint().height() + mMainToolbar->sizeHint().height());
}

void MainWindow::PlaceControl(AnchoredLayout *layout, QWidget *control, const QRect &design, int anchors)
{
    layout->AddWidget(control, design, AnchoredLayout::Anchors(anchors));
}

void MainWindow::_CreateControls0()
{
    auto *windowLayout = qobject_cast<AnchoredLayout *>(mContentArea->layout());

    // 1. The font area, which makes its own controls.
    mFontArea = new ::FontArea(std::make_unique<MainWindowFontAreaHost>(*this));
    PlaceControl(windowLayout, mFontArea, kFontBoxRect, kAllEdges);

    // 16. LocationSplitter
    mLocationSplitter = new DockingSplitter;
    mLocationSplitter->setObjectName(QStringLiteral("LocationSplitter"));
    mLocationSplitter->setFocusPolicy(Qt::NoFocus);
    mLocationSplitter->DockBeforeSize = 200;
    mLocationSplitter->DockAfterSize = 0;
    mLocationSplitter->MinBeforeArea = 30;
    mLocationSplitter->MinAfterArea = 20;
    mLocationSplitter->DoubleClickAction = 1;
    mLocationSplitter->DrawHandles = true;
    mLocationSplitter->HandlesColor = QColor(0, 0, 0);
    mLocationSplitter->HasBackColor = false;
    PlaceControl(windowLayout, mLocationSplitter, QRect(240, 20, 16, 528), kLeft | kTop | kBottom);
    connect(mLocationSplitter, &DockingSplitter::Open, this, &MainWindow::LocationSplitter_Open);
    connect(mLocationSplitter, &DockingSplitter::Docked, this, &MainWindow::LocationSplitter_Docked);
    connect(mLocationSplitter, &DockingSplitter::Undocked, this, &MainWindow::LocationSplitter_Undocked);
    connect(mLocationSplitter, &DockingSplitter::MouseUp, mFontArea, &FontArea::UpdateFontDisplay);

    // 17. MainToolbar
    mMainToolbar = new ViewToolbarItem(this);
    mMainToolbar->setObjectName(QStringLiteral("MainToolbar"));
    addToolBar(Qt::TopToolBarArea, mMainToolbar);

    // 18-19. StatusBox and StatusLabel: the status line, black text on every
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

    // 20-21. LocationBox and its tab panel.
    mLocationBox = new QGroupBox;
    mLocationBox->setObjectName(QStringLiteral("LocationBox"));
    mLocationBox->setTitle(QStringLiteral("Locations"));
    mLocationBox->setFocusPolicy(Qt::TabFocus);
    PlaceControl(windowLayout, mLocationBox, kLocationBoxRect, kLeft | kTop | kBottom);
    auto *locationLayout = new AnchoredLayout(mLocationBox, kLocationBoxRect);
    mLocationTabPanel = new QTabWidget;
    mLocationTabPanel->setObjectName(QStringLiteral("LocationTabPanel"));
    // A panel narrower than its design shortens the tabs' captions; both
    // tabs stay in sight instead of one hiding behind scroll arrows.
    mLocationTabPanel->setElideMode(Qt::ElideRight);
    mLocationTabPanel->setUsesScrollButtons(false);
    auto *folderPage = new QWidget;
    folderPage->setObjectName(QStringLiteral("FontFoldersPage"));
    auto *collectionPage = new QWidget;
    collectionPage->setObjectName(QStringLiteral("FontCollectionsPage"));
    mLocationTabPanel->addTab(folderPage, QStringLiteral("Font Folders"));
    mLocationTabPanel->addTab(collectionPage, QStringLiteral("Font Collections"));
    mLocationTabPanel->setCurrentIndex(0);
    PlaceControl(locationLayout, mLocationTabPanel, kLocationTabPanelRect, kAllEdges);
    auto *folderPageLayout = new AnchoredLayout(folderPage, kLocationTabPanelRect, mLocationTabPanel);
    auto *collectionPageLayout = new AnchoredLayout(collectionPage, kLocationTabPanelRect, mLocationTabPanel);

    const auto makeLocationList = [&](const char *name) {
        auto *list = new framework::ListBox;
        list->setObjectName(QString::fromLatin1(name));
        list->SetRowHeight(35);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->SetRowReordering(true);
        return list;
    };

    // 22. CollectionListBox (second page)
    mCollectionListBox = makeLocationList("CollectionListBox");
    mCollectionListBox->SetTextSize(16);
    PlaceControl(collectionPageLayout, mCollectionListBox, QRect(42, 61, 168, 468), kAllEdges);
    connect(mCollectionListBox, &framework::ListBox::SelectionChanged, this,
            &MainWindow::CollectionListBox_SelectionChanged);
    mCollectionListBox->DragReorderRows = [this](int newPosition, int parentRow) {
        return CollectionListBox_DragReorderRows(newPosition, parentRow);
    };
    mCollectionListBox->PaintCellBackground = [this](QPainter &g, int row, int column) {
        return CollectionListBox_PaintCellBackground(g, row, column);
    };
    mCollectionListBox->DropObjectOnRow = [this](int x, int y, const QMimeData *item, Qt::DropAction action,
                                                 int row, int parentRow) {
        CollectionListBox_DropObjectOnRow(x, y, item, action, row, parentRow);
    };

    // 23. WindowsFontsButton (first page)
    mWindowsFontsButton = new QPushButton(QStringLiteral("Installed Fonts"));
    mWindowsFontsButton->setObjectName(QStringLiteral("WindowsFontsButton"));
    mWindowsFontsButton->setToolTip(QStringLiteral("Show the fonts installed on this computer"));
    mWindowsFontsButton->setAutoDefault(false);
    mWindowsFontsButton->setDefault(false);
    PlaceControl(folderPageLayout, mWindowsFontsButton, QRect(42, 507, 95, 22), kLeft | kBottom);
    connect(mWindowsFontsButton, &QPushButton::clicked, this, &MainWindow::WindowsFontsButton_Pressed);

    // 24. FontFolderListBox (first page)
    mFontFolderListBox = makeLocationList("FontFolderListBox");
    PlaceControl(folderPageLayout, mFontFolderListBox, QRect(42, 61, 168, 434), kAllEdges);
    connect(mFontFolderListBox, &framework::ListBox::SelectionChanged, this,
            &MainWindow::FontFolderListBox_SelectionChanged);
    mFontFolderListBox->DragReorderRows = [this](int newPosition, int parentRow) {
        return FontFolderListBox_DragReorderRows(newPosition, parentRow);
    };
    mFontFolderListBox->PaintCellBackground = [this](QPainter &g, int row, int column) {
        return FontFolderListBox_PaintCellBackground(g, row, column);
    };

    // 25. The font tasks, idle until a location or a command starts one.
    mTasks = new FontTasks(std::make_unique<WindowTasksHost>(*this), this);
    connect(mTasks, &FontTasks::StatusChanged, this, &MainWindow::UpdateStatus);

    // The Tab order: the locations panel, the font area, the status box; in
    // each, the controls by their order among their siblings.
    QList<QWidget *> tabChain = {mLocationBox, mLocationTabPanel, mFontFolderListBox, mWindowsFontsButton,
                                 mCollectionListBox};
    tabChain += mFontArea->TabOrder();
    tabChain.append(mStatusBox);
    for (int i = 1; i < tabChain.size(); ++i)
        QWidget::setTabOrder(tabChain.at(i - 1), tabChain.at(i));

    // The controls' own opening events come once every control exists.
    mLocationSplitter->RaiseOpen();
    CollectionListBox_Opening();
    FontFolderListBox_Opening();
}

QRect MainWindow::DesignRect(const QWidget *control) const
{
    if (!control || !control->parentWidget())
        return {};
    if (auto *layout = qobject_cast<AnchoredLayout *>(control->parentWidget()->layout()))
        return layout->DesignRect(control);
    return {};
}

// ---- Commands --------------------------------------------------------------

void MainWindow::EnableToolbarButtons()
{
    framework::CheckNotNil(mCommands, "the commands")->UpdateEnabling();
}

// ---- Window events -----------------------------------------------------------

bool MainWindow::event(QEvent *event)
{
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        Event_Activated();
    return result;
}

void MainWindow::showEvent(QShowEvent *event)
{
    if (!mOpened) {
        mOpened = true;
        // Placed centred on the main screen when first shown.
        Utilities::CenterOnMainScreen(*this);
        Event_Opening();
    }
    QMainWindow::showEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (mOpened)
        mFontArea->UpdateFontDisplayLater();
}

void MainWindow::Event_Opening()
{
    mFontFolderListBox->SetTextSize(16);
    mFontLocations = std::make_shared<library::FontLocations>();
    mFontLocations->RemoveInterruptedSaves();
    LoadFontFolders();
    LoadFontCollections();
    if (Typorama *application = App())
        application->SetAllowAutoQuit(true);
    else
        QApplication::setQuitOnLastWindowClosed(true);
    // The first pool of panels, the default sample text and the box view.
    mFontArea->Open();
    mFontFolderListBox->setFocus(Qt::OtherFocusReason);
    EnableToolbarButtons();
    // Each list loaded on its own; one that could not be read is told once.
    ReportUnreadLists();
}

void MainWindow::Event_Activated()
{
    framework::CheckNotNil(mFontLocations, "the font library");
    // The status line describes what is shown: the start prompt only while
    // the font area shows nothing and nothing is being loaded. A folder list
    // whose file could not be read takes no new folder yet.
    const bool nothingShown = mFontLocations->AllFonts.isEmpty() && !mTasks->IsRunning();
    if (nothingShown && mFontLocations->FontFolders.isEmpty() &&
        mFontLocations->FontFoldersReadError().isEmpty())
        UpdateStatus(QStringLiteral("Please add a new Font Location to start"));
}

// ---- Status line ------------------------------------------------------------

void MainWindow::UpdateStatus(const QString &text)
{
    framework::CheckNotNil(mStatusLabel, "the status line");
    mStatusLabel->setText(QLatin1Char(' ') + text);
}
