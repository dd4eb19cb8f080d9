#include "shell/main_window.h"

#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "framework/anchored_layout.h"
#include "framework/controls.h"
#include "framework/exceptions.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "locations/splitter.h"
#include "preview/preview_controller.h"
#include "shell/application.h"
#include "shell/main_window_command_host.h"
#include "shell/main_window_location_host.h"
#include "shell/main_window_preview_host.h"
#include "shell/pictures.h"
#include "shell/utilities.h"
#include "tasks/font_tasks.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

using framework::AnchoredLayout;

namespace {

constexpr int kLeft = AnchoredLayout::Left;
constexpr int kTop = AnchoredLayout::Top;
constexpr int kRight = AnchoredLayout::Right;
constexpr int kBottom = AnchoredLayout::Bottom;
constexpr int kAllEdges = kLeft | kTop | kRight | kBottom;

const QRect kFontBoxRect(258, 0, 931, 561);
const QRect kStatusBoxRect(11, 560, 1178, 33);

const QString kDefaultPreviewText =
    QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");

// The controls of the window that take part in the Tab order, in that order.
struct TabStop
{
    int order;
    QWidget *control;
};

// How the font tasks see the window: its library, the location its font area
// shows, and the display and the commands they bring up to date at a task's
// end.
class WindowTasksHost : public FontTasksHost
{
public:
    explicit WindowTasksHost(MainWindow &window) : mWindow(window) {}

    std::shared_ptr<library::FontLocations> FontLibrary() const override { return mWindow.FontLocations(); }

    library::ShownLocation ShownLocation() const override { return mWindow.Locations()->Shown(); }

    void ShowLoadedFonts() override { mWindow.InitialFontDisplay(); }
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
}

MainWindow::~MainWindow()
{
    // QWidget's destructor, which runs after this one, hides the window and
    // deletes the children; hiding moves the focus, and the children raise
    // their events on the way out. By then this object is no MainWindow any
    // more, so none of those events may reach its handlers.
    if (mFontCanvas) {
        mFontCanvas->KeyDown = nullptr;
        mFontCanvas->MouseDown = nullptr;
        mFontCanvas->MouseUp = nullptr;
        mFontCanvas->MouseWheel = nullptr;
        mFontCanvas->FocusReceived = nullptr;
        mFontCanvas->FocusLost = nullptr;
    }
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

    // 1. FontBox
    mFontBox = new QGroupBox;
    mFontBox->setObjectName(QStringLiteral("FontBox"));
    mFontBox->setTitle(QStringLiteral("Fonts"));
    PlaceControl(windowLayout, mFontBox, kFontBoxRect, kAllEdges);
    auto *fontBoxLayout = new AnchoredLayout(mFontBox, kFontBoxRect);

    // 2. PreviewFocusRectangle: the focus mark of the font area, a grey frame
    // one pixel outside the canvas.
    mPreviewFocusRectangle = new framework::Rectangle;
    mPreviewFocusRectangle->setObjectName(QStringLiteral("PreviewFocusRectangle"));
    mPreviewFocusRectangle->SetBorderColor(QColor(0x80, 0x80, 0x80));
    mPreviewFocusRectangle->SetFillColor(QColor(0x80, 0x80, 0x80));
    PlaceControl(fontBoxLayout, mPreviewFocusRectangle, QRect(264, 21, 900, 505), kAllEdges);
    mPreviewFocusRectangle->hide();

    // 3. Rectangle1: a black frame around the scroll bar.
    mRectangle1 = new framework::Rectangle;
    mRectangle1->setObjectName(QStringLiteral("Rectangle1"));
    mRectangle1->SetBorderColor(QColor(0, 0, 0));
    mRectangle1->SetFillColor(QColor(0x80, 0x80, 0x80));
    PlaceControl(fontBoxLayout, mRectangle1, QRect(1168, 15, 19, 540), kTop | kRight | kBottom);

    // 4. FontSearchBox
    mFontSearchBox = new QLineEdit;
    mFontSearchBox->setObjectName(QStringLiteral("FontSearchBox"));
    mFontSearchBox->setPlaceholderText(QStringLiteral("Filter font name"));
    mFontSearchBox->setClearButtonEnabled(true);
    mFontSearchBox->setAttribute(Qt::WA_MacShowFocusRect, false);
    PlaceControl(fontBoxLayout, mFontSearchBox, QRect(679, 533, 478, 22), kLeft | kRight | kBottom);
    connect(mFontSearchBox, &QLineEdit::returnPressed, this, &MainWindow::FontSearchBox_Pressed);
    connect(mFontSearchBox, &QLineEdit::textChanged, this, &MainWindow::FontSearchBox_TextChanged);
    // The field's clear button confirms the emptied field, as a search field's
    // cancel button does: every font shows again and the status line says so,
    // rather than the filter staying on with nothing in the field. Its action
    // fires before the field empties itself, so it empties the field first.
    if (auto *clear = mFontSearchBox->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        connect(clear, &QAction::triggered, this, [this] {
            mFontSearchBox->clear();
            FontSearchBox_Pressed();
        });
    }

    // 5. FontScrollbar: the value changes (and is reported) only when the
    // user lets go of the thumb.
    mFontScrollbar = new framework::ScrollBar(Qt::Vertical);
    mFontScrollbar->setObjectName(QStringLiteral("FontScrollbar"));
    mFontScrollbar->SetMinimum(0);
    mFontScrollbar->SetMaximum(100);
    mFontScrollbar->SetValue(0);
    mFontScrollbar->SetLineStep(1);
    mFontScrollbar->SetPageStep(20);
    mFontScrollbar->setTracking(false);
    mFontScrollbar->setFocusPolicy(Qt::StrongFocus);
    PlaceControl(fontBoxLayout, mFontScrollbar, QRect(1169, 16, 17, 538), kTop | kRight | kBottom);
    connect(mFontScrollbar, &framework::ScrollBar::ValueChanged, this,
            &MainWindow::FontScrollbar_ValueChanged);

    // 6. PreviewBoxSizePopupMenu
    mPreviewBoxSizePopupMenu = new framework::PopupMenu;
    mPreviewBoxSizePopupMenu->setObjectName(QStringLiteral("PreviewBoxSizePopupMenu"));
    mPreviewBoxSizePopupMenu->AddRows({QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")});
    mPreviewBoxSizePopupMenu->setCurrentIndex(0);
    mPreviewBoxSizePopupMenu->setToolTip(QStringLiteral("Font preview panel size"));
    PlaceControl(fontBoxLayout, mPreviewBoxSizePopupMenu, QRect(264, 533, 47, 22), kLeft | kBottom);
    connect(mPreviewBoxSizePopupMenu, &framework::PopupMenu::SelectionChanged, this,
            &MainWindow::PreviewBoxSizePopupMenu_SelectionChanged);

    // 7. FontTypePopupMenu: its rows come with the first loaded location.
    mFontTypePopupMenu = new framework::PopupMenu;
    mFontTypePopupMenu->setObjectName(QStringLiteral("FontTypePopupMenu"));
    mFontTypePopupMenu->setToolTip(QStringLiteral("Filter fonts by type"));
    PlaceControl(fontBoxLayout, mFontTypePopupMenu, QRect(621, 533, 46, 22), kLeft | kBottom);
    connect(mFontTypePopupMenu, &framework::PopupMenu::SelectionChanged, this,
            &MainWindow::FontTypePopupMenu_SelectionChanged);

    // 8. FontCanvas
    mFontCanvas = new framework::Canvas;
    mFontCanvas->setObjectName(QStringLiteral("FontCanvas"));
    // The Tab key reaches the canvas; the mouse gives it the focus only
    // through its handlers (a click between the panels, a click on a panel),
    // so that a right click whose menu is dismissed leaves the focus alone.
    mFontCanvas->setFocusPolicy(Qt::TabFocus);
    PlaceControl(fontBoxLayout, mFontCanvas, QRect(265, 22, 898, 503), kAllEdges);
    mFontCanvas->FocusReceived = [this] {
        FontCanvas_FocusReceived();
    };
    mFontCanvas->FocusLost = [this] {
        FontCanvas_FocusLost();
    };
    mFontCanvas->KeyDown = [this](const QString &key) {
        return FontCanvas_KeyDown(key);
    };
    mFontCanvas->MouseDown = [this](int x, int y) {
        return FontCanvas_MouseDown(x, y);
    };
    mFontCanvas->MouseUp = [this](int x, int y) {
        FontCanvas_MouseUp(x, y);
    };
    mFontCanvas->MouseWheel = [this](int x, int y, int dx, int dy) {
        return FontCanvas_MouseWheel(x, y, dx, dy);
    };

    // 9. FontSizePopupMenu
    mFontSizePopupMenu = new framework::PopupMenu;
    mFontSizePopupMenu->setObjectName(QStringLiteral("FontSizePopupMenu"));
    mFontSizePopupMenu->AddRows({QStringLiteral("28"), QStringLiteral("32"), QStringLiteral("36"),
                                 QStringLiteral("40"), QStringLiteral("48"), QStringLiteral("56"),
                                 QStringLiteral("64"), QStringLiteral("72")});
    mFontSizePopupMenu->setCurrentIndex(0);
    mFontSizePopupMenu->setToolTip(QStringLiteral("Font text size"));
    PlaceControl(fontBoxLayout, mFontSizePopupMenu, QRect(335, 533, 47, 22), kLeft | kBottom);
    connect(mFontSizePopupMenu, &framework::PopupMenu::SelectionChanged, this,
            &MainWindow::FontSizePopupMenu_SelectionChanged);

    // 10-12. The alignment buttons: square toggle buttons showing an icon.
    const auto makeAlignmentButton = [&](const char *name, const QPixmap &icon, const QString &toolTip,
                                         const QRect &design) {
        auto *button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(QIcon(icon));
        button->setIconSize(QSize(20, 20));
        button->setCheckable(true);
        button->setChecked(false);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolTip(toolTip);
        PlaceControl(fontBoxLayout, button, design, kLeft | kBottom);
        return button;
    };
    mRightButton =
        makeAlignmentButton("RightButton", Pictures::right(), QStringLiteral("Align font preview text right"),
                            QRect(456, 530, 28, 28));
    connect(mRightButton, &QToolButton::clicked, this, &MainWindow::RightButton_Pressed);
    mCenterButton =
        makeAlignmentButton("CenterButton", Pictures::centre(),
                            QStringLiteral("Align font preview text center"), QRect(423, 530, 28, 28));
    connect(mCenterButton, &QToolButton::clicked, this, &MainWindow::CenterButton_Pressed);
    mLeftButton =
        makeAlignmentButton("LeftButton", Pictures::left(), QStringLiteral("Align font preview text left"),
                            QRect(390, 530, 28, 28));
    connect(mLeftButton, &QToolButton::clicked, this, &MainWindow::LeftButton_Pressed);

    // 13-15. The style check boxes, their captions styled as what they do.
    const auto makeStyleCheckBox = [&](const char *name, const QString &caption, bool italic, bool underline,
                                       const QString &toolTip, const QRect &design) {
        QCheckBox *box = framework::NewStyleCheckBox(name, caption, italic, underline, toolTip);
        PlaceControl(fontBoxLayout, box, design, kLeft | kBottom);
        return box;
    };
    mBoldCheckBox = makeStyleCheckBox("BoldCheckBox", QStringLiteral("B"), false, false,
                                      QStringLiteral("Bold"), QRect(495, 533, 52, 20));
    connect(mBoldCheckBox, &QCheckBox::toggled, this, &MainWindow::BoldCheckBox_ValueChanged);
    mItalicCheckBox = makeStyleCheckBox("ItalicCheckBox", QStringLiteral("i"), true, false,
                                        QStringLiteral("Italic"), QRect(526, 533, 43, 20));
    connect(mItalicCheckBox, &QCheckBox::toggled, this, &MainWindow::ItalicCheckBox_ValueChanged);
    mUnderlineCheckBox = makeStyleCheckBox("UnderlineCheckBox", QStringLiteral("U"), false, true,
                                           QStringLiteral("Underline"), QRect(557, 533, 37, 20));
    connect(mUnderlineCheckBox, &QCheckBox::toggled, this, &MainWindow::UnderlineCheckBox_ValueChanged);

    // 16. The location panel and its splitter; the splitter is placed here,
    // the panel after the status line.
    mLocations = new LocationPanel(std::make_unique<MainWindowLocationHost>(*this));
    PlaceControl(windowLayout, mLocations->Splitter(), LocationPanel::kSplitterDesignRect,
                 kLeft | kTop | kBottom);
    connect(mLocations, &LocationPanel::StatusMessage, this, &MainWindow::UpdateStatus);
    connect(mLocations, &LocationPanel::ChoiceChanged, this, &MainWindow::EnableToolbarButtons);
    connect(mLocations, &LocationPanel::FontAreaResized, this, &MainWindow::UpdateFontDisplay);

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

    // 20-24. The location panel.
    PlaceControl(windowLayout, mLocations, LocationPanel::kDesignRect, kLeft | kTop | kBottom);

    // 25. The font tasks, idle until a location or a command starts one.
    mTasks = new FontTasks(std::make_unique<WindowTasksHost>(*this), this);
    connect(mTasks, &FontTasks::StatusChanged, this, &MainWindow::UpdateStatus);

    // The Tab order: the locations panel, the font area, the status box; in
    // each, the controls by their order among their siblings.
    QList<QWidget *> tabChain = mLocations->TabChain();
    tabChain += {mFontBox,           mFontCanvas,        mPreviewBoxSizePopupMenu,
                 mFontSizePopupMenu, mLeftButton,        mCenterButton,
                 mRightButton,       mBoldCheckBox,      mItalicCheckBox,
                 mUnderlineCheckBox, mFontTypePopupMenu, mFontSearchBox,
                 mFontScrollbar,     mStatusBox};
    for (int i = 1; i < tabChain.size(); ++i)
        QWidget::setTabOrder(tabChain.at(i - 1), tabChain.at(i));

    // The controls' own opening events come once every control exists.
    mLocations->FinishLayout();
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
        Event_Resized();
}

void MainWindow::Event_Opening()
{
    mFontBox->setFocusPolicy(Qt::TabFocus);
    mFontLocations = std::make_shared<library::FontLocations>();
    mFontLocations->RemoveInterruptedSaves();
    mLocations->LoadLists();
    CreateFontPanels(20);
    if (Typorama *application = App())
        application->SetAllowAutoQuit(true);
    else
        QApplication::setQuitOnLastWindowClosed(true);
    mPreviewText = kDefaultPreviewText;
    mPreviewTextAlignment = 1;
    mLeftButton->setChecked(true);
    mPreviewType = PREVIEW::BOX;
    UpdateFontPreviewSize();
    mLocations->FocusFolderList();
    EnableToolbarButtons();
    // Each list loaded on its own; one that could not be read is told once.
    mLocations->ReportUnreadLists();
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
