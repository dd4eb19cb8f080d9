#include "locations/location_panel.h"

#include "common/utilities.h"
#include "display/font_area.h"
#include "framework/anchored_layout.h"
#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "library/collection_name.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "library/list_files_watcher.h"
#include "locations/location_list.h"
#include "locations/splitter.h"
#include "tasks/font_tasks.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <utility>

using Shown = library::ShownLocation::Kind;
using framework::AnchoredLayout;

namespace {

// The tab panel's design rectangle, in the window's content coordinates.
constexpr QRect kTabPanelRect(22, 23, 208, 526);

const QString kSelectFontFolder = QStringLiteral("Please select a Font Folder");
const QString kSelectFontCollection = QStringLiteral("Please select a Font Collection");
// How long a change of the list files waits while a task runs or a modal
// window is open before the lists try to follow it again.
constexpr int kFollowAgainMilliseconds = 250;

// Shows a group box's caption only while the box is wide enough for all of
// it: the folded locations panel is a strip too narrow for its caption.
class WholeCaption : public QObject
{
public:
    explicit WholeCaption(QGroupBox *box) : QObject(box), mBox(box), mCaption(box->title())
    {
        box->installEventFilter(this);
        Fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mBox && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
            Fit();
        return false;
    }

private:
    void Fit()
    {
        // The caption stands a little in from the box's left edge.
        const int needed = mBox->fontMetrics().horizontalAdvance(mCaption) + mBox->fontMetrics().height();
        mBox->setTitle(mBox->width() >= needed ? mCaption : QString());
    }

    QGroupBox *mBox;
    QString mCaption;
};

// Where a list file of the data folder lies, for a message: the bare name
// when the folder cannot be reached.
QString DataFileText(const QString &fileName)
{
    try {
        return framework::AppDataFolder().Child(fileName).NativePath();
    } catch (const framework::Exception &) {
        return fileName;
    }
}

// Why the collection's list of fonts would lose lines if it were rewritten,
// told as it is shown; empty when the list is whole, and when it cannot be
// read at all, which its load tells by itself.
QString DamagedCollectionText(library::FontLocations &library, const QString &name)
{
    try {
        return library.CollectionFontsDamage(name);
    } catch (const framework::Exception &) {
        return QString();
    }
}

} // namespace

LocationPanel::LocationPanel(std::shared_ptr<library::FontLocations> library, const FontArea &fontArea,
                             const FontTasks &tasks, QWidget *parent)
    : QGroupBox(parent), mLibrary(std::move(library)), mFontArea(fontArea), mTasks(tasks)
{
    Q_ASSERT(mLibrary);
    setObjectName(QStringLiteral("LocationBox"));
    setTitle(QStringLiteral("Locations"));
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new AnchoredLayout(this, kDesignRect);
    constexpr AnchoredLayout::Anchors kAllEdges =
        AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right | AnchoredLayout::Bottom;

    mTabPanel = new QTabWidget;
    mTabPanel->setObjectName(QStringLiteral("LocationTabPanel"));
    // A panel narrower than its design shortens the tabs' captions; both
    // tabs stay in sight instead of one hiding behind scroll arrows.
    mTabPanel->setElideMode(Qt::ElideRight);
    mTabPanel->setUsesScrollButtons(false);
    auto *folderPage = new QWidget;
    folderPage->setObjectName(QStringLiteral("FontFoldersPage"));
    auto *collectionPage = new QWidget;
    collectionPage->setObjectName(QStringLiteral("FontCollectionsPage"));
    mTabPanel->addTab(folderPage, QStringLiteral("Font Folders"));
    mTabPanel->addTab(collectionPage, QStringLiteral("Font Collections"));
    mTabPanel->setCurrentIndex(0);
    layout->AddWidget(mTabPanel, kTabPanelRect, kAllEdges);
    auto *folderPageLayout = new AnchoredLayout(folderPage, kTabPanelRect, mTabPanel);
    auto *collectionPageLayout = new AnchoredLayout(collectionPage, kTabPanelRect, mTabPanel);

    mCollections = new LocationList(LocationList::Collections(), mLibrary, this);
    framework::ListBox *collectionRows = mCollections->Rows();
    collectionRows->SetTextSize(16);
    collectionPageLayout->AddWidget(collectionRows, QRect(42, 61, 168, 468), kAllEdges);
    connect(collectionRows, &framework::ListBox::SelectionChanged, this,
            &LocationPanel::OnCollectionSelectionChanged);
    collectionRows->DropObjectOnRow = [this](int, int, const QMimeData *data, Qt::DropAction, int row, int) {
        DropOnCollectionRow(row, data);
    };

    // The object name is the one the window's Tab order test knows the
    // button by.
    mInstalledFontsButton = new QPushButton(QStringLiteral("Installed Fonts"));
    mInstalledFontsButton->setObjectName(QStringLiteral("InstalledFontsButton"));
    mInstalledFontsButton->setToolTip(QStringLiteral("Show the fonts installed on this computer"));
    mInstalledFontsButton->setAutoDefault(false);
    mInstalledFontsButton->setDefault(false);
    folderPageLayout->AddWidget(mInstalledFontsButton, QRect(42, 507, 95, 22),
                                AnchoredLayout::Left | AnchoredLayout::Bottom);
    connect(mInstalledFontsButton, &QPushButton::clicked, this, &LocationPanel::OnInstalledFontsClicked);

    mFolders = new LocationList(LocationList::Folders(), mLibrary, this);
    framework::ListBox *folderRows = mFolders->Rows();
    folderPageLayout->AddWidget(folderRows, QRect(42, 61, 168, 434), kAllEdges);
    connect(folderRows, &framework::ListBox::SelectionChanged, this,
            &LocationPanel::OnFolderSelectionChanged);

    for (LocationList *list : {mFolders, mCollections}) {
        connect(list, &LocationList::ChoiceChanged, this, &LocationPanel::ChoiceChanged);
        connect(list, &LocationList::ChoiceChanged, this, &LocationPanel::NoteChosenCollection);
    }
    connect(collectionRows, &framework::ListBox::SelectionChanged, this,
            &LocationPanel::NoteChosenCollection);
    connect(mFolders, &LocationList::ChosenRowClicked, this, &LocationPanel::ChosenFolderRowClicked);
    connect(mCollections, &LocationList::ChosenRowClicked, this, &LocationPanel::ChosenCollectionRowClicked);

    // The splitter stands beside the panel, on the window, which places it;
    // until then it is the panel's.
    mSplitter = new DockingSplitter(this);
    mSplitter->setObjectName(QStringLiteral("LocationSplitter"));
    mSplitter->setFocusPolicy(Qt::NoFocus);
    mSplitter->DockBeforeSize = 200;
    mSplitter->DockAfterSize = 0;
    mSplitter->MinBeforeArea = 30;
    mSplitter->MinAfterArea = 20;
    mSplitter->DoubleClickAction = 1;
    mSplitter->DrawHandles = true;
    mSplitter->HandlesColor = QColor(0, 0, 0);
    mSplitter->HasBackColor = false;
    connect(mSplitter, &DockingSplitter::Open, this, &LocationPanel::OnSplitterOpen);
    connect(mSplitter, &DockingSplitter::Docked, this, &LocationPanel::OnSplitterDocked);
    connect(mSplitter, &DockingSplitter::Undocked, this, &LocationPanel::OnSplitterDocked);
    connect(mSplitter, &DockingSplitter::MouseUp, this, &LocationPanel::FontAreaResized);
}

LocationPanel::~LocationPanel()
{
    Detach();
}

void LocationPanel::Detach()
{
    // The lists' callbacks and the controls' signals: the splitter is the
    // window's child once placed, the rest are the panel's.
    for (LocationList *list : {mCollections, mFolders})
        list->Detach();
    if (mSplitter)
        disconnect(mSplitter, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

DockingSplitter *LocationPanel::Splitter() const
{
    return mSplitter;
}

framework::ListBox *LocationPanel::FolderList() const
{
    return mFolders->Rows();
}

framework::ListBox *LocationPanel::CollectionList() const
{
    return mCollections->Rows();
}

QList<QWidget *> LocationPanel::TabChain()
{
    return {this, mTabPanel, FolderList(), mInstalledFontsButton, CollectionList()};
}

void LocationPanel::SetShown(library::ShownLocation shown)
{
    mShown = std::move(shown);
    ShownChanged();
}

void LocationPanel::ShownChanged()
{
    emit ShownLocationChanged(mShown);
}

bool LocationPanel::LocationChosen() const
{
    // The collection list is asked first; a row counts in either list.
    return CollectionList()->SelectedRowIndex() != -1 || FolderList()->SelectedRowIndex() != -1;
}

bool LocationPanel::FolderPageShown() const
{
    // The folders are the first page, the collections the second.
    return mTabPanel->currentIndex() == 0;
}

QString LocationPanel::ChosenCollectionName() const
{
    const int row = CollectionList()->SelectedRowIndex();
    return row >= 0 ? CollectionList()->RowTextAt(row) : QString();
}

void LocationPanel::NoteChosenCollection()
{
    const QString name = ChosenCollectionName();
    if (name == mChosenCollectionTold)
        return;
    mChosenCollectionTold = name;
    emit ChosenCollectionChanged(name);
}

void LocationPanel::FinishLayout()
{
    mSplitter->RaiseOpen();
    mCollections->WatchChosenRowClicks();
    CollectionList()->SetAcceptsDroppedText(true);
    // A row mended while chosen loads at the next click on it.
    mFolders->WatchChosenRowClicks();
    // Fonts dragged from the font area carry text; only the collection list
    // does something with them.
    FolderList()->SetAcceptsDroppedText(true);
}

void LocationPanel::LoadLists()
{
    FolderList()->SetTextSize(16);
    LoadFontFolders();
    LoadFontCollections();
    if (mFollowListFilesLater)
        return;
    mFollowListFilesLater = new QTimer(this);
    mFollowListFilesLater->setSingleShot(true);
    mFollowListFilesLater->setInterval(kFollowAgainMilliseconds);
    connect(mFollowListFilesLater, &QTimer::timeout, this, &LocationPanel::FollowListFiles);
    QString folder;
    try {
        folder = framework::AppDataFolder().NativePath();
    } catch (const framework::Exception &) {
        // The lists' loads tell why the folder cannot be used; there is
        // nothing to watch.
        return;
    }
    auto *watcher = new library::ListFilesWatcher(folder, this);
    connect(watcher, &library::ListFilesWatcher::ListsChanged, this, &LocationPanel::FollowListFiles);
}

void LocationPanel::FocusFolderList()
{
    FolderList()->setFocus(Qt::OtherFocusReason);
}

// ---- Rebuilding the lists -----------------------------------------------------

void LocationPanel::LoadFontFolders()
{
    if (mFolders->Reload())
        emit FontAreaClearRequested();
}

void LocationPanel::LoadFontCollections()
{
    if (mCollections->Reload())
        emit FontAreaClearRequested();
    NoteChosenCollection();
}

void LocationPanel::FollowListFiles()
{
    // A task may be loading the location shown, and a question or a dialog
    // may be about a row: the rows and the font area stay as they are until
    // it is done.
    if (mTasks.IsRunning() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        mFollowListFilesLater->start();
        return;
    }
    auto &library = Library();
    // Whether the location shown is listed before the files are read again:
    // one that this window's own change removed is not told of.
    const bool folderWasListed =
        mShown.kind == Shown::Folder && mShown.folder && library.FontFolders.contains(mShown.folder);
    const bool collectionWasListed =
        mShown.kind == Shown::Collection && library.FontCollections.contains(mShown.collectionName);

    // A file that cannot be read leaves its list as it was, and is told at
    // the next change of it.
    const LocationList::Entry chosenFolder = mFolders->Chosen();
    const LocationList::Entry chosenCollection = mCollections->Chosen();
    mFolders->ReadAgain();
    mCollections->ReadAgain();
    mFolders->Follow(chosenFolder);
    mCollections->Follow(chosenCollection);

    QString gone;
    QString prompt;
    if (folderWasListed && !library.FontFolders.contains(mShown.folder)) {
        gone =
            QStringLiteral("The Font Folder \"%1\" is no longer listed in \"%2\": another copy of Typorama, "
                           "or another program, deleted or changed it. Its fonts are no longer shown.")
                .arg(Utilities::Isolated(mShown.folder->Name), DataFileText(mFolders->Type().fileName));
        prompt = QStringLiteral("The Font Folder \"%1\" is no longer listed").arg(mShown.folder->Name);
    } else if (collectionWasListed && !library.FontCollections.contains(mShown.collectionName)) {
        gone =
            QStringLiteral("The Font Collection \"%1\" is no longer listed in \"%2\": another copy of "
                           "Typorama, or another program, deleted or renamed it. Its fonts are no longer "
                           "shown.")
                .arg(Utilities::Isolated(mShown.collectionName), DataFileText(mCollections->Type().fileName));
        prompt = QStringLiteral("The Font Collection \"%1\" is no longer listed").arg(mShown.collectionName);
    }
    if (gone.isEmpty())
        return;
    mShown.kind = Shown::None;
    mShown.folder = nullptr;
    ShownChanged();
    LocationListLeft(prompt);
    Utilities::ShowCautionMessage(gone);
}

void LocationPanel::ReportUnreadLists()
{
    const auto &library = Library();
    QStringList messages;
    for (const QString &message : {mFolders->ProblemText(), mCollections->ProblemText()}) {
        // A data folder that cannot be made fails both lists alike.
        if (!message.isEmpty() && !messages.contains(message))
            messages.append(message);
    }
    for (const QString &name : library.DuplicateCollections()) {
        messages.append(QStringLiteral("The Font Collection \"%1\" is listed more than once; its rows show "
                                       "one list of fonts. Renaming or deleting one of them leaves the "
                                       "others their fonts.")
                            .arg(name));
    }
    if (messages.isEmpty())
        return;
    const QString message = messages.join(QStringLiteral("\n\n"));
    // After the window has come up, over it.
    QTimer::singleShot(0, this, [message] { Utilities::ShowCautionMessage(message); });
}

// ---- The splitter ----------------------------------------------------------------

void LocationPanel::OnSplitterOpen()
{
    // The window gives the splitter the font area as its other side.
    mSplitter->AddControl(this, true);
    new WholeCaption(this);
}

void LocationPanel::OnSplitterDocked()
{
    emit FontAreaResized();
    window()->repaint();
}

void LocationPanel::ToggleHidden()
{
    // Hidden is the splitter docked on the panel's side; each choice reverses
    // whatever state it finds, however the splitter got there.
    if (mSplitter->IsDocked())
        mSplitter->Undock();
    else
        mSplitter->Dock(true);
}

// ---- Choosing a location -------------------------------------------------------

void LocationPanel::LocationListLeft(const QString &prompt)
{
    emit FontAreaResetRequested();
    // After the reset, whose own status text ("No fonts found") says less.
    emit StatusMessage(prompt);
    emit ChoiceChanged();
}

void LocationPanel::TellLater(const QString &message)
{
    // A selection event may come in the middle of a mouse press on the list;
    // the box waits until that press is handled.
    QTimer::singleShot(0, this, [message] { Utilities::ShowCautionMessage(message); });
}

void LocationPanel::OnFolderSelectionChanged()
{
    // One task at a time: a choice made while one runs is ignored.
    if (mTasks.IsRunning())
        return;
    const int row = FolderList()->SelectedRowIndex();
    if (row < 0) {
        LocationListLeft(kSelectFontFolder);
        return;
    }
    const qsizetype index = mFolders->IndexOfRow(row);
    const std::shared_ptr<library::FontFolder> folder = index < 0 ? nullptr : Library().FontFolders.at(index);
    // A folder that cannot be shown keeps its row chosen, for Edit to mend
    // it; the font area then shows no other location, so that no command
    // acts on a location whose row is not chosen.
    if (folder && !folder->Folder.isEmpty()) {
        const QString path = QDir::fromNativeSeparators(folder->Folder);
        if (!QDir::isAbsolutePath(path) || !QFileInfo(path).isDir()) {
            TellLater(QStringLiteral("The folder of the Font Folder \"%1\" cannot be found:\n%2\n\n"
                                     "Choose its folder again with Edit.")
                          .arg(folder->Name, folder->Folder));
            {
                const QSignalBlocker quiet(CollectionList());
                CollectionList()->SetSelectedRowIndex(-1);
            }
            NoteChosenCollection();
            mShown.kind = Shown::None;
            mShown.folder = nullptr;
            ShownChanged();
            LocationListLeft(
                QStringLiteral("The folder of the Font Folder \"%1\" cannot be found").arg(folder->Name));
            return;
        }
    }
    CollectionList()->SetSelectedRowIndex(-1);
    mShown.folder = folder;
    if (!mShown.folder || mShown.folder->Folder.isEmpty()) {
        ShownChanged();
        return;
    }
    mShown.kind = Shown::Folder;
    ShownChanged();
    emit FontAreaCaptionRequested(QStringLiteral("Font Folder: ") + FolderList()->RowTextAt(row));
    emit LoadRequested();
}

void LocationPanel::OnCollectionSelectionChanged()
{
    if (mTasks.IsRunning())
        return;
    const int row = CollectionList()->SelectedRowIndex();
    if (row < 0) {
        LocationListLeft(kSelectFontCollection);
        return;
    }
    const QString name = CollectionList()->RowTextAt(row);
    // A name from an edited list file may not be usable as a file name; its
    // row stays chosen, for Edit to rename it or Delete to remove it. The
    // location shown stays as it was: nothing is reset before the name is
    // known to be usable.
    if (const QString problem = library::CollectionNameProblem(name);
        !name.trimmed().isEmpty() && !problem.isEmpty()) {
        TellLater(problem + QStringLiteral("\n\nRename the Font Collection with Edit to use it."));
        {
            const QSignalBlocker quiet(FolderList());
            FolderList()->SetSelectedRowIndex(-1);
        }
        mShown.kind = Shown::None;
        mShown.folder = nullptr;
        ShownChanged();
        LocationListLeft(QStringLiteral("The Font Collection \"%1\" cannot be used").arg(name));
        return;
    }
    FolderList()->SetSelectedRowIndex(-1);
    if (name.trimmed().isEmpty())
        return;
    mShown.kind = Shown::Collection;
    mShown.collectionName = name;
    ShownChanged();
    emit FontAreaCaptionRequested(QStringLiteral("Font Collection: ") + name);
    if (const QString damage = DamagedCollectionText(Library(), name); !damage.isEmpty())
        TellLater(damage);
    emit LoadRequested();
}

void LocationPanel::OnInstalledFontsClicked()
{
    if (mTasks.IsRunning())
        return;
    FolderList()->SetSelectedRowIndex(-1);
    CollectionList()->SetSelectedRowIndex(-1);
    mShown.kind = Shown::Installed;
    ShownChanged();
    emit FontAreaCaptionRequested(QStringLiteral("Installed Fonts"));
    emit LoadRequested();
}

void LocationPanel::ChosenFolderRowClicked(int row)
{
    if (mTasks.IsRunning() || row != FolderList()->SelectedRowIndex())
        return;
    const qsizetype index = mFolders->IndexOfRow(row);
    if (mShown.kind == Shown::Folder && mShown.folder && index >= 0 &&
        mShown.folder == Library().FontFolders.at(index))
        return;
    OnFolderSelectionChanged();
}

void LocationPanel::ChosenCollectionRowClicked(int row)
{
    if (mTasks.IsRunning() || row != CollectionList()->SelectedRowIndex())
        return;
    if (mShown.kind == Shown::Collection && mShown.collectionName == CollectionList()->RowTextAt(row))
        return;
    OnCollectionSelectionChanged();
}
