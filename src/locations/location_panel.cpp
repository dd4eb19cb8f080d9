#include "locations/location_panel.h"

#include "common/application.h"
#include "common/utilities.h"
#include "display/font_panel.h"
#include "framework/anchored_layout.h"
#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "framework/folder_chooser.h"
#include "framework/list_box.h"
#include "library/collection_name.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "library/list_files_watcher.h"
#include "locations/add_to_collection_dialog.h"
#include "locations/font_collection_dialog.h"
#include "locations/font_file_copy.h"
#include "locations/font_folder_dialog.h"
#include "locations/splitter.h"
#include "platform/font_registration.h"
#include "tasks/activation_result.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using Shown = library::ShownLocation::Kind;
using framework::AnchoredLayout;

namespace {

// The tab panel's design rectangle, in the window's content coordinates.
constexpr QRect kTabPanelRect(22, 23, 208, 526);

const QString kSelectFontFolder = QStringLiteral("Please select a Font Folder");
// How long a change of the list files waits while a task runs or a modal
// window is open before the lists try to follow it again.
constexpr int kFollowAgainMilliseconds = 250;
const QString kSelectFontCollection = QStringLiteral("Please select a Font Collection");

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

using ListProblem = library::FontLocations::ListProblem;

// Whether a list whose last load met `problem` takes no change: its file, or
// the folder that would hold it, cannot be used.
bool Refuses(ListProblem problem)
{
    return problem == ListProblem::Unreadable || problem == ListProblem::NoDataFolder;
}

// What the user is told of a list's last load, by what went wrong.
QString ProblemText(ListProblem problem, const QString &readError)
{
    switch (problem) {
    case ListProblem::Unreadable:
        return readError + QStringLiteral("\n\nUntil the file can be read, the list is not changed, so that "
                                          "nothing it holds is lost.");
    case ListProblem::NoDataFolder:
        return readError + QStringLiteral("\n\nUntil that folder can be used, the lists are not changed.");
    case ListProblem::Damaged:
    case ListProblem::None:
        break;
    }
    return readError;
}

QString FolderProblemText(const library::FontLocations &library)
{
    return ProblemText(library.FontFoldersProblem(), library.FontFoldersReadError());
}

QString CollectionProblemText(const library::FontLocations &library)
{
    return ProblemText(library.CollectionsProblem(), library.CollectionsReadError());
}

// What a change of a list came to: whether it was made, and what the user is
// to be told.
struct ChangeOutcome
{
    bool done = false;
    QString stop;
    QString caution;

    void Tell() const
    {
        if (!stop.isEmpty())
            Utilities::ShowStopMessage(stop);
        if (!caution.isEmpty())
            Utilities::ShowCautionMessage(caution);
    }
};

// Where a list file of the data folder lies.
QString DataFilePath(const QString &fileName)
{
    return framework::AppDataFolder().Child(fileName).NativePath();
}

// The same for a message: the bare name when the folder cannot be reached.
QString DataFileText(const QString &fileName)
{
    try {
        return DataFilePath(fileName);
    } catch (const framework::Exception &) {
        return fileName;
    }
}

// What the user is told of a damaged list file kept aside by a change, which
// names the copy; empty when nothing was kept aside.
QString KeptAsideText(const library::ListChange &change)
{
    if (change.keptAside.isEmpty())
        return QString();
    const QString file = change.keptAside.left(change.keptAside.lastIndexOf(QStringLiteral(".damaged-")));
    return QStringLiteral("\"%1\" was damaged, so it was kept aside whole as \"%2\" before the list was "
                          "saved anew with its whole entries and your change. Nothing the file held is "
                          "lost: take from the copy what the list lacks.")
        .arg(file, change.keptAside);
}

// Runs a change of a list through the library. A change that could not be
// made leaves the reason to tell; a damaged file kept aside is told too.
template<typename Change, typename UnreadText>
ChangeOutcome RunListChange(Change change, UnreadText unreadText)
{
    ChangeOutcome outcome;
    try {
        const library::ListChange result = change();
        outcome.done = true;
        outcome.caution = KeptAsideText(result);
    } catch (const framework::Exception &error) {
        // A file that could not be read says so with what keeps the list
        // unchanged; any other failure says what it is.
        const QString unread = unreadText();
        outcome.stop = unread.startsWith(error.Message()) ? unread : error.Message();
    }
    return outcome;
}

// Calls `clicked` with the row when the user clicks the row that was chosen
// already, which raises no change of the selection.
class ChosenRowClicks : public QObject
{
public:
    ChosenRowClicks(framework::ListBox *list, std::function<void(int)> clicked)
        : QObject(list), mList(list), mClicked(std::move(clicked))
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QListWidgetItem *item = mList->itemAt(mouse->position().toPoint());
        const int row = item ? mList->row(item) : -1;
        const bool onChosenRow =
            mouse->button() == Qt::LeftButton && row >= 0 && row == mList->SelectedRowIndex();
        if (event->type() == QEvent::MouseButtonPress) {
            mPressedRow = onChosenRow ? row : -1;
        } else {
            if (onChosenRow && row == mPressedRow) {
                // Once the click is handled, as a selection change would be.
                QTimer::singleShot(0, mList, [clicked = mClicked, row] { clicked(row); });
            }
            mPressedRow = -1;
        }
        return false;
    }

private:
    framework::ListBox *mList;
    std::function<void(int)> mClicked;
    int mPressedRow = -1;
};

// Row backgrounds: light rows alternate with the list's own background; dark
// rows alternate between two near-blacks.
const QColor kLightEvenRow(0xE6, 0xED, 0xF7);
const QColor kDarkEvenRow(0x29, 0x26, 0x26);
const QColor kDarkOddRow(0x21, 0x1E, 0x1E);

// Whether the palette is a dark appearance: light text on a dark window.
bool IsDarkPalette(const QPalette &palette)
{
    constexpr int kMiddleLightness = 128;
    return palette.color(QPalette::Window).lightness() < kMiddleLightness;
}

// Gives every row the index of its entry, which after a reorder is its
// position again.
void NumberRowTags(framework::ListBox &list)
{
    for (int row = 0; row < list.RowCount(); ++row)
        list.SetRowTagAt(row, qint64(row));
}

// Adds a row for every folder, tagged with the folder's index.
void AddFolderRows(framework::ListBox &list, const QList<std::shared_ptr<library::FontFolder>> &folders)
{
    for (qsizetype i = 0; i < folders.size(); ++i)
        list.AddRow(folders.at(i)->Name, qint64(i));
}

// Adds a row for every collection, tagged with the collection's index.
void AddCollectionRows(framework::ListBox &list, const QStringList &collections)
{
    for (qsizetype i = 0; i < collections.size(); ++i)
        list.AddRow(collections.at(i), qint64(i));
}

} // namespace

LocationPanel::LocationPanel(std::unique_ptr<LocationPanelHost> host, QWidget *parent)
    : QGroupBox(parent), mHost(std::move(host))
{
    Q_ASSERT(mHost);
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

    const auto makeList = [](const char *name) {
        auto *list = new framework::ListBox;
        list->setObjectName(QString::fromLatin1(name));
        list->SetRowHeight(35);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->SetRowReordering(true);
        return list;
    };

    mCollectionList = makeList("CollectionListBox");
    mCollectionList->SetTextSize(16);
    collectionPageLayout->AddWidget(mCollectionList, QRect(42, 61, 168, 468), kAllEdges);
    connect(mCollectionList, &framework::ListBox::SelectionChanged, this,
            &LocationPanel::OnCollectionSelectionChanged);
    mCollectionList->DragReorderRows = [this](int newPosition, int) {
        return OnCollectionRowsReordered(newPosition);
    };
    mCollectionList->PaintCellBackground = [this](QPainter &g, int row, int) {
        return PaintRowBackground(g, row);
    };
    mCollectionList->DropObjectOnRow = [this](int, int, const QMimeData *data, Qt::DropAction, int row, int) {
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

    mFolderList = makeList("FontFolderListBox");
    folderPageLayout->AddWidget(mFolderList, QRect(42, 61, 168, 434), kAllEdges);
    connect(mFolderList, &framework::ListBox::SelectionChanged, this,
            &LocationPanel::OnFolderSelectionChanged);
    mFolderList->DragReorderRows = [this](int newPosition, int) {
        return MoveChosenFolderRow(newPosition);
    };
    mFolderList->PaintCellBackground = [this](QPainter &g, int row, int) {
        return PaintRowBackground(g, row);
    };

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
    for (framework::ListBox *list : {mCollectionList, mFolderList}) {
        list->DragReorderRows = nullptr;
        list->PaintCellBackground = nullptr;
        list->DropObjectOnRow = nullptr;
    }
    if (mSplitter)
        disconnect(mSplitter, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

DockingSplitter *LocationPanel::Splitter() const
{
    return mSplitter;
}

QList<QWidget *> LocationPanel::TabChain()
{
    return {this, mTabPanel, mFolderList, mInstalledFontsButton, mCollectionList};
}

library::FontLocations &LocationPanel::Library() const
{
    return *mHost->FontLibrary();
}

bool LocationPanel::LocationChosen() const
{
    // The collection list is asked first; a row counts in either list.
    return mCollectionList->SelectedRowIndex() != -1 || mFolderList->SelectedRowIndex() != -1;
}

bool LocationPanel::FolderPageShown() const
{
    // The folders are the first page, the collections the second.
    return mTabPanel->currentIndex() == 0;
}

void LocationPanel::LoadLists()
{
    mFolderList->SetTextSize(16);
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
    mFolderList->setFocus(Qt::OtherFocusReason);
}

// ---- Rebuilding the lists -----------------------------------------------------

void LocationPanel::LoadFontFolders()
{
    mFolderList->RemoveAllRows();
    library::FontLocations &library = Library();
    try {
        library.LoadFontFolders();
    } catch (const framework::Exception &) {
        // The library keeps the list as it was and the reason, which the
        // caller reports; the rows show that list.
    }
    if (library.FontFolders.isEmpty())
        return;
    AddFolderRows(*mFolderList, library.FontFolders);
    mHost->ClearFontArea();
}

void LocationPanel::LoadFontCollections()
{
    mCollectionList->RemoveAllRows();
    library::FontLocations &library = Library();
    try {
        library.LoadFontCollections();
    } catch (const framework::Exception &) {
        // As for the folders: kept in the library, reported by the caller.
    }
    if (library.FontCollections.isEmpty())
        return;
    AddCollectionRows(*mCollectionList, library.FontCollections);
    mHost->ClearFontArea();
}

std::shared_ptr<library::FontFolder> LocationPanel::FolderOfRow(int row) const
{
    const std::shared_ptr<library::FontLocations> library = mHost->FontLibrary();
    if (row < 0 || !library)
        return nullptr;
    bool ok = false;
    const qint64 index = mFolderList->RowTagAt(row).toLongLong(&ok);
    if (!ok || index < 0 || index >= library->FontFolders.size())
        return nullptr;
    return library->FontFolders.at(index);
}

bool LocationPanel::FolderListCanChange()
{
    auto &library = Library();
    const std::shared_ptr<library::FontFolder> chosen = FolderOfRow(mFolderList->SelectedRowIndex());
    // Read again before every change: the rows follow what the file holds
    // now, and a damaged file still takes changes.
    try {
        library.LoadFontFolders();
    } catch (const framework::Exception &) {
        // Kept in the library; told below when it keeps the list unchanged.
    }
    FollowFolderList(chosen);
    if (!Refuses(library.FontFoldersProblem()))
        return true;
    Utilities::ShowStopMessage(FolderProblemText(library));
    return false;
}

bool LocationPanel::CollectionListCanChange()
{
    auto &library = Library();
    const qsizetype index = CollectionIndexOfRow(mCollectionList->SelectedRowIndex());
    const QString chosen = index < 0 ? QString() : library.FontCollections.at(index);
    const qsizetype occurrence = index < 0 ? 0 : library.FontCollections.first(index).count(chosen);
    try {
        library.LoadFontCollections();
    } catch (const framework::Exception &) {
    }
    FollowCollectionList(chosen, occurrence);
    if (!Refuses(library.CollectionsProblem()))
        return true;
    Utilities::ShowStopMessage(CollectionProblemText(library));
    return false;
}

void LocationPanel::FollowFolderList(const std::shared_ptr<library::FontFolder> &chosen)
{
    const auto &folders = Library().FontFolders;
    bool same = mFolderList->RowCount() == folders.size();
    for (int row = 0; same && row < folders.size(); ++row) {
        same = folders.at(row) && mFolderList->RowTextAt(row) == folders.at(row)->Name &&
               mFolderList->RowTagAt(row).toLongLong() == row;
    }
    if (same)
        return;
    {
        // The rebuild is no choice of the user's: the font area keeps what
        // it shows.
        const QSignalBlocker quiet(mFolderList);
        mFolderList->RemoveAllRows();
        AddFolderRows(*mFolderList, folders);
        if (const qsizetype index = chosen ? folders.indexOf(chosen) : -1; index >= 0)
            mFolderList->SetSelectedRowIndex(int(index));
    }
    emit ChoiceChanged();
}

void LocationPanel::FollowCollectionList(const QString &chosen, qsizetype occurrence)
{
    const QStringList &collections = Library().FontCollections;
    bool same = mCollectionList->RowCount() == collections.size();
    for (int row = 0; same && row < collections.size(); ++row) {
        same = mCollectionList->RowTextAt(row) == collections.at(row) &&
               mCollectionList->RowTagAt(row).toLongLong() == row;
    }
    if (same)
        return;
    {
        const QSignalBlocker quiet(mCollectionList);
        mCollectionList->RemoveAllRows();
        AddCollectionRows(*mCollectionList, collections);
        qsizetype index = -1;
        for (qsizetype i = 0, seen = 0; !chosen.isEmpty() && i < collections.size(); ++i) {
            if (collections.at(i) != chosen)
                continue;
            index = i;
            if (seen++ == occurrence)
                break;
        }
        if (index >= 0)
            mCollectionList->SetSelectedRowIndex(int(index));
    }
    emit ChoiceChanged();
}

void LocationPanel::FollowListFiles()
{
    // A task may be loading the location shown, and a question or a dialog
    // may be about a row: the rows and the font area stay as they are until
    // it is done.
    if (mHost->TaskRunning() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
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

    const std::shared_ptr<library::FontFolder> chosenFolder = FolderOfRow(mFolderList->SelectedRowIndex());
    const qsizetype index = CollectionIndexOfRow(mCollectionList->SelectedRowIndex());
    const QString chosenCollection = index < 0 ? QString() : library.FontCollections.at(index);
    const qsizetype occurrence = index < 0 ? 0 : library.FontCollections.first(index).count(chosenCollection);
    // A file that cannot be read leaves its list as it was, and is told at
    // the next change of it.
    try {
        library.LoadFontFolders();
    } catch (const framework::Exception &) {
    }
    try {
        library.LoadFontCollections();
    } catch (const framework::Exception &) {
    }
    FollowFolderList(chosenFolder);
    FollowCollectionList(chosenCollection, occurrence);

    QString gone;
    QString prompt;
    if (folderWasListed && !library.FontFolders.contains(mShown.folder)) {
        gone =
            QStringLiteral("The Font Folder \"%1\" is no longer listed in \"%2\": another copy of Typorama, "
                           "or another program, deleted or changed it. Its fonts are no longer shown.")
                .arg(Utilities::Isolated(mShown.folder->Name),
                     DataFileText(QStringLiteral("FontFolders.cfg")));
        prompt = QStringLiteral("The Font Folder \"%1\" is no longer listed").arg(mShown.folder->Name);
    } else if (collectionWasListed && !library.FontCollections.contains(mShown.collectionName)) {
        gone = QStringLiteral("The Font Collection \"%1\" is no longer listed in \"%2\": another copy of "
                              "Typorama, or another program, deleted or renamed it. Its fonts are no longer "
                              "shown.")
                   .arg(Utilities::Isolated(mShown.collectionName),
                        DataFileText(QStringLiteral("FontCollections.cfg")));
        prompt = QStringLiteral("The Font Collection \"%1\" is no longer listed").arg(mShown.collectionName);
    }
    if (gone.isEmpty())
        return;
    mShown.kind = Shown::None;
    mShown.folder = nullptr;
    LocationListLeft(prompt);
    Utilities::ShowCautionMessage(gone);
}

void LocationPanel::ReportUnreadLists()
{
    const auto &library = Library();
    QStringList messages;
    for (const QString &message : {FolderProblemText(library), CollectionProblemText(library)}) {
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

qsizetype LocationPanel::CollectionIndexOfRow(int row) const
{
    const std::shared_ptr<library::FontLocations> library = mHost->FontLibrary();
    if (row < 0 || !library)
        return -1;
    bool ok = false;
    const qint64 index = mCollectionList->RowTagAt(row).toLongLong(&ok);
    if (!ok || index < 0 || index >= library->FontCollections.size())
        return -1;
    return index;
}

// ---- The splitter ----------------------------------------------------------------

void LocationPanel::OnSplitterOpen()
{
    mSplitter->AddControl(this, true);
    mSplitter->AddControl(mHost->FontAreaWidget(), false);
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
    mHost->ResetFontArea();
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
    if (mHost->TaskRunning())
        return;
    const int row = mFolderList->SelectedRowIndex();
    if (row < 0) {
        LocationListLeft(kSelectFontFolder);
        return;
    }
    const std::shared_ptr<library::FontFolder> folder = FolderOfRow(row);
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
                const QSignalBlocker quiet(mCollectionList);
                mCollectionList->SetSelectedRowIndex(-1);
            }
            mShown.kind = Shown::None;
            mShown.folder = nullptr;
            LocationListLeft(
                QStringLiteral("The folder of the Font Folder \"%1\" cannot be found").arg(folder->Name));
            return;
        }
    }
    mCollectionList->SetSelectedRowIndex(-1);
    mShown.folder = folder;
    if (!mShown.folder || mShown.folder->Folder.isEmpty())
        return;
    mShown.kind = Shown::Folder;
    mHost->SetFontAreaCaption(QStringLiteral("Font Folder: ") + mFolderList->RowTextAt(row));
    mHost->LoadShownLocation();
}

namespace {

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

void LocationPanel::OnCollectionSelectionChanged()
{
    if (mHost->TaskRunning())
        return;
    const int row = mCollectionList->SelectedRowIndex();
    if (row < 0) {
        LocationListLeft(kSelectFontCollection);
        return;
    }
    const QString name = mCollectionList->RowTextAt(row);
    // A name from an edited list file may not be usable as a file name; its
    // row stays chosen, for Edit to rename it or Delete to remove it. The
    // location shown stays as it was: nothing is reset before the name is
    // known to be usable.
    if (const QString problem = library::CollectionNameProblem(name);
        !name.trimmed().isEmpty() && !problem.isEmpty()) {
        TellLater(problem + QStringLiteral("\n\nRename the Font Collection with Edit to use it."));
        {
            const QSignalBlocker quiet(mFolderList);
            mFolderList->SetSelectedRowIndex(-1);
        }
        mShown.kind = Shown::None;
        mShown.folder = nullptr;
        LocationListLeft(QStringLiteral("The Font Collection \"%1\" cannot be used").arg(name));
        return;
    }
    mFolderList->SetSelectedRowIndex(-1);
    if (name.trimmed().isEmpty())
        return;
    mShown.kind = Shown::Collection;
    mShown.collectionName = name;
    mHost->SetFontAreaCaption(QStringLiteral("Font Collection: ") + name);
    if (const QString damage = DamagedCollectionText(Library(), name); !damage.isEmpty())
        TellLater(damage);
    mHost->LoadShownLocation();
}

void LocationPanel::OnInstalledFontsClicked()
{
    if (mHost->TaskRunning())
        return;
    mFolderList->SetSelectedRowIndex(-1);
    mCollectionList->SetSelectedRowIndex(-1);
    mShown.kind = Shown::Installed;
    mHost->SetFontAreaCaption(QStringLiteral("Installed Fonts"));
    mHost->LoadShownLocation();
}

// ---- Reordering, painting and drops ------------------------------------------

bool LocationPanel::MoveChosenFolderRow(int newPosition)
{
    auto &library = Library();
    const int old = mFolderList->SelectedRowIndex();
    const std::shared_ptr<library::FontFolder> entry = FolderOfRow(old);
    if (!entry || newPosition < 0 || newPosition >= mFolderList->RowCount())
        return true;
    const ChangeOutcome outcome =
        RunListChange([&] { return library.MoveFontFolderEntry(entry, newPosition); },
                      [&] { return FolderProblemText(library); });
    if (outcome.done) {
        mFolderList->MoveRow(old, newPosition);
        NumberRowTags(*mFolderList);
    }
    // Rebuilding the rows now would pull them from under the drop: they
    // follow the list, and the user is told, once it is done.
    QTimer::singleShot(0, this, [this, entry, outcome] {
        FollowFolderList(entry);
        outcome.Tell();
    });
    return true;
}

bool LocationPanel::OnCollectionRowsReordered(int newPosition)
{
    auto &library = Library();
    const int old = mCollectionList->SelectedRowIndex();
    const qsizetype index = CollectionIndexOfRow(old);
    if (index < 0 || newPosition < 0 || newPosition >= mCollectionList->RowCount())
        return true;
    const QString name = library.FontCollections.at(index);
    const qsizetype occurrence = library.FontCollections.first(index).count(name);
    const ChangeOutcome outcome =
        RunListChange([&] { return library.MoveCollectionEntry(index, newPosition); },
                      [&] { return CollectionProblemText(library); });
    if (outcome.done) {
        mCollectionList->MoveRow(old, newPosition);
        NumberRowTags(*mCollectionList);
    }
    const qsizetype newOccurrence =
        outcome.done ? library.FontCollections.first(newPosition).count(name) : occurrence;
    QTimer::singleShot(0, this, [this, name, newOccurrence, outcome] {
        FollowCollectionList(name, newOccurrence);
        outcome.Tell();
    });
    return true;
}

bool LocationPanel::PaintRowBackground(QPainter &g, int row) const
{
    const QRect cell = g.window();
    const bool even = row % 2 == 0;
    if (IsDarkPalette(palette()))
        g.fillRect(cell, even ? kDarkEvenRow : kDarkOddRow);
    else if (even)
        g.fillRect(cell, kLightEvenRow);
    // The list paints the text and the selection over it.
    return false;
}

void LocationPanel::ChosenFolderRowClicked(int row)
{
    if (mHost->TaskRunning() || row != mFolderList->SelectedRowIndex())
        return;
    if (mShown.kind == Shown::Folder && mShown.folder && mShown.folder == FolderOfRow(row))
        return;
    OnFolderSelectionChanged();
}

void LocationPanel::ChosenCollectionRowClicked(int row)
{
    if (mHost->TaskRunning() || row != mCollectionList->SelectedRowIndex())
        return;
    if (mShown.kind == Shown::Collection && mShown.collectionName == mCollectionList->RowTextAt(row))
        return;
    OnCollectionSelectionChanged();
}

void LocationPanel::FinishLayout()
{
    mSplitter->RaiseOpen();
    new ChosenRowClicks(mCollectionList, [this](int row) { ChosenCollectionRowClicked(row); });
    mCollectionList->SetAcceptsDroppedText(true);
    // A row mended while chosen loads at the next click on it.
    new ChosenRowClicks(mFolderList, [this](int row) { ChosenFolderRowClicked(row); });
    // Fonts dragged from the font area carry text; only the collection list
    // does something with them.
    mFolderList->SetAcceptsDroppedText(true);
}

// ---- Deleting an activated location -------------------------------------------------
// A location that goes takes back the fonts it activated, before its entry
// goes: once the entry is gone, nothing would name them any more.

namespace {

// What the delete question adds for a location that holds `count` fonts
// active for every program; `kind` is "Font Folder" or "Font Collection".
QString ActiveFontsNote(qsizetype count, const QString &kind)
{
    if (count == 1) {
        return QStringLiteral("\n\n1 of its fonts is active through this %1. It will be deactivated, unless "
                              "another location keeps it active.")
            .arg(kind);
    }
    return QStringLiteral("\n\n%1 of its fonts are active through this %2. They will be deactivated, but for "
                          "those that another location keeps active.")
        .arg(count)
        .arg(kind);
}

// Takes back `location`'s hold on each of `files`.
ActivationResult WithdrawHolds(const QStringList &files, const QString &location)
{
    ActivationResult result(ActivationResult::Kind::Deactivation);
    platform::FontRegistration &registration = platform::CurrentFontRegistration();
    for (const QString &file : files)
        result.Count(registration.WithdrawFromEveryProgram(file, location));
    return result;
}

// The message for an entry kept because some of its fonts could not be
// deactivated; `entry` is "Font Folder: " or "Font Collection: " and its name.
QString KeptText(const QString &entry, const ActivationResult &result)
{
    QString counts = result.Text(false);
    if (!counts.endsWith(QLatin1Char('.')))
        counts += QLatin1Char('.');
    return QStringLiteral("%1 is not deleted: not all the fonts it activated could be deactivated.\n\n%2\n\n"
                          "It stays in the list, so that deleting it again once that is mended deactivates "
                          "the rest.")
        .arg(entry, counts);
}

} // namespace

std::optional<ActivationResult> LocationPanel::ConfirmDeleteWithdrawingHolds(const QString &entryText,
                                                                             const QString &kind,
                                                                             const QStringList &held,
                                                                             const QString &location)
{
    if (!Utilities::AskYesNo(QStringLiteral("Do you want to delete ") + entryText +
                             (held.isEmpty() ? QString() : ActiveFontsNote(held.size(), kind))))
        return std::nullopt;
    ActivationResult withdrawn = WithdrawHolds(held, location);
    if (withdrawn.Failed() > 0) {
        emit StatusMessage(withdrawn.Text(false));
        Utilities::ShowStopMessage(KeptText(entryText, withdrawn));
        return std::nullopt;
    }
    return withdrawn;
}

bool LocationPanel::RefusesDeleteWhileTaskRuns(const QString &kind)
{
    if (!mHost->TaskRunning())
        return false;
    // The task may be activating this very location: what it holds is known
    // once the task is over.
    Utilities::ShowMessage(
        QStringLiteral("Fonts are being loaded, activated or deactivated. Please delete the "
                       "%1 again once that is done.")
            .arg(kind));
    return true;
}

// ---- Folder entries ------------------------------------------------------------
// Each change goes to the list as its file holds it now; the rows then follow
// the list, the chosen row staying chosen.

void LocationPanel::NewFontFolder()
{
    if (!FolderListCanChange())
        return;
    auto &library = Library();
    const std::shared_ptr<library::FontFolder> folder =
        FontFolderWindow::ShowFontFolderDialog(library.FontFolders, window());
    if (!folder)
        return;
    const std::shared_ptr<library::FontFolder> chosen = FolderOfRow(mFolderList->SelectedRowIndex());
    const ChangeOutcome outcome = RunListChange([&] { return library.AddFontFolderEntry(folder); },
                                                [&] { return FolderProblemText(library); });
    FollowFolderList(chosen);
    outcome.Tell();
}

void LocationPanel::EditFontFolder()
{
    if (!FolderListCanChange())
        return;
    const int row = mFolderList->SelectedRowIndex();
    if (row < 0) {
        Utilities::ShowMessage(QStringLiteral("Please select a Font Folder."));
        return;
    }
    auto &library = Library();
    const std::shared_ptr<library::FontFolder> entry = FolderOfRow(row);
    if (!entry)
        return;
    const std::shared_ptr<library::FontFolder> edited =
        FontFolderWindow::ShowFontFolderDialog(library.FontFolders, entry, window());
    if (!edited)
        return;
    const QString oldPath = entry->Folder;
    // The entry stays the same object: the folder shown may be this very one.
    const ChangeOutcome outcome =
        RunListChange([&] { return library.EditFontFolderEntry(entry, edited->Name, edited->Folder); },
                      [&] { return FolderProblemText(library); });
    FollowFolderList(entry);
    outcome.Tell();
    // The folder shown keeps its fonts, which now go by the new name. The
    // status line names the folder by its path: when that was edited, the
    // line still tells where the fonts shown come from, and stays.
    if (outcome.done && mShown.kind == Shown::Folder && mShown.folder == entry) {
        mHost->SetFontAreaCaption(QStringLiteral("Font Folder: ") + entry->Name);
        if (entry->Folder == oldPath)
            emit ShownLocationRenamed();
    }
}

void LocationPanel::DeleteFontFolder()
{
    if (!FolderListCanChange())
        return;
    const int row = mFolderList->SelectedRowIndex();
    if (row < 0) {
        Utilities::ShowMessage(QStringLiteral("Please select a Font Folder."));
        return;
    }
    if (RefusesDeleteWhileTaskRuns(QStringLiteral("Font Folder")))
        return;
    auto &library = Library();
    const std::shared_ptr<library::FontFolder> entry = FolderOfRow(row);
    if (!entry)
        return;
    // The fonts a folder activated are held by the folder's path: while
    // another entry names the same folder, they stay, held for that one.
    const QString location = platform::FolderLocation(QDir::fromNativeSeparators(entry->Folder));
    const bool pathShared =
        std::any_of(library.FontFolders.cbegin(), library.FontFolders.cend(), [&](const auto &other) {
            return other && other != entry &&
                   platform::FolderLocation(QDir::fromNativeSeparators(other->Folder)) == location;
        });
    const QStringList held =
        pathShared ? QStringList() : platform::CurrentFontRegistration().HeldFiles(location);
    const QString entryText =
        QStringLiteral("Font Folder: ") + Utilities::Isolated(mFolderList->RowTextAt(row));
    const std::optional<ActivationResult> withdrawn =
        ConfirmDeleteWithdrawingHolds(entryText, QStringLiteral("Font Folder"), held, location);
    if (!withdrawn)
        return;
    const ChangeOutcome outcome = RunListChange([&] { return library.DeleteFontFolderEntry(entry); },
                                                [&] { return FolderProblemText(library); });
    if (outcome.done) {
        // Only the entry goes: the folder and its fonts stay on disk.
        LoadFontFolders();
    } else {
        FollowFolderList(entry);
    }
    if (!held.isEmpty())
        emit StatusMessage(
            (outcome.done ? QStringLiteral("Deleted ") + entryText + QStringLiteral(". ") : QString()) +
            withdrawn->Text(false));
    outcome.Tell();
    if (outcome.done && Refuses(library.FontFoldersProblem()))
        Utilities::ShowCautionMessage(FolderProblemText(library));
}

// ---- Collection entries --------------------------------------------------------

void LocationPanel::NewFontCollection()
{
    if (!CollectionListCanChange())
        return;
    const QString name = FontCollectionWindow::ShowFontCollectionDialog(Library().FontCollections, window());
    SaveNewFontCollection(name);
}

bool LocationPanel::SaveNewFontCollection(const QString &name)
{
    if (name.isEmpty())
        return false;
    // The name becomes part of a file name; the dialogs refuse such names
    // already, and nothing is stored under one that slips through.
    if (const QString problem = library::CollectionNameProblem(name); !problem.isEmpty())
        throw library::InvalidCollectionNameException(name, problem);
    if (!CollectionListCanChange())
        return false;
    auto &library = Library();
    const qsizetype index = CollectionIndexOfRow(mCollectionList->SelectedRowIndex());
    const QString chosen = index < 0 ? QString() : library.FontCollections.at(index);
    const qsizetype occurrence = index < 0 ? 0 : library.FontCollections.first(index).count(chosen);
    const ChangeOutcome outcome = RunListChange([&] { return library.AddCollectionEntry(name); },
                                                [&] { return CollectionProblemText(library); });
    FollowCollectionList(chosen, occurrence);
    outcome.Tell();
    return outcome.done;
}

void LocationPanel::EditFontCollection()
{
    if (!CollectionListCanChange())
        return;
    const int row = mCollectionList->SelectedRowIndex();
    if (row < 0) {
        Utilities::ShowMessage(QStringLiteral("Please select a Font Collection."));
        return;
    }
    auto &library = Library();
    const qsizetype index = CollectionIndexOfRow(row);
    if (index < 0)
        return;
    const QString oldName = library.FontCollections.at(index);
    const qsizetype occurrence = library.FontCollections.first(index).count(oldName);
    const QString newName =
        FontCollectionWindow::ShowFontCollectionDialog(library.FontCollections, oldName, window());
    if (newName.isEmpty())
        return;

    // The collection's fonts move with it, or are copied when another row of
    // the old name still uses them; when they cannot, the collection keeps
    // its name and the user learns why.
    const ChangeOutcome outcome = RunListChange([&] { return library.RenameCollectionEntry(index, newName); },
                                                [&] { return CollectionProblemText(library); });
    if (outcome.done)
        FollowCollectionList(newName, library.FontCollections.first(index).count(newName));
    else
        FollowCollectionList(oldName, occurrence);
    outcome.Tell();
    // The collection shown keeps its fonts, which now go by the new name.
    if (outcome.done && mShown.kind == Shown::Collection && mShown.collectionName == oldName &&
        mCollectionList->SelectedRowIndex() >= 0 &&
        mCollectionList->RowTextAt(mCollectionList->SelectedRowIndex()) == newName) {
        mShown.collectionName = newName;
        mHost->SetFontAreaCaption(QStringLiteral("Font Collection: ") + newName);
        emit ShownLocationRenamed();
    }
}

void LocationPanel::DeleteFontCollection()
{
    if (!CollectionListCanChange())
        return;
    const int row = mCollectionList->SelectedRowIndex();
    if (row < 0) {
        Utilities::ShowMessage(QStringLiteral("Please select a Font Collection."));
        return;
    }
    if (RefusesDeleteWhileTaskRuns(QStringLiteral("Font Collection")))
        return;
    auto &library = Library();
    const qsizetype index = CollectionIndexOfRow(row);
    if (index < 0)
        return;
    const QString name = library.FontCollections.at(index);
    const qsizetype occurrence = library.FontCollections.first(index).count(name);
    // Rows of one name share their fonts, and the fonts they activated: those
    // stay while another row of the name does.
    const QString location = platform::CollectionLocation(name);
    const QStringList held = library.FontCollections.count(name) > 1
                                 ? QStringList()
                                 : platform::CurrentFontRegistration().HeldFiles(location);
    const QString entryText =
        QStringLiteral("Font Collection: ") + Utilities::Isolated(mCollectionList->RowTextAt(row));
    const std::optional<ActivationResult> withdrawn =
        ConfirmDeleteWithdrawingHolds(entryText, QStringLiteral("Font Collection"), held, location);
    if (!withdrawn)
        return;
    const ChangeOutcome outcome = RunListChange([&] { return library.DeleteCollectionEntry(index); },
                                                [&] { return CollectionProblemText(library); });
    if (!outcome.done) {
        FollowCollectionList(name, occurrence);
        if (!held.isEmpty())
            emit StatusMessage(withdrawn->Text(false));
        outcome.Tell();
        return;
    }
    LoadFontCollections();
    // After the rebuild, which says what the list shows now.
    if (!held.isEmpty())
        emit StatusMessage(QStringLiteral("Deleted ") + entryText + QStringLiteral(". ") +
                           withdrawn->Text(false));
    outcome.Tell();
    if (Refuses(library.CollectionsProblem()))
        Utilities::ShowCautionMessage(CollectionProblemText(library));

    // Its list of fonts goes too, so that a new collection of that name
    // starts empty; the font files stay. A list file that another entry of
    // the same name still uses is kept, and a name that cannot be a file
    // name has no list of fonts in the data folder, so nothing is removed.
    if (library.FontCollections.contains(name) || !library::CollectionNameProblem(name).isEmpty())
        return;
    try {
        library.DeleteCollectionFile(name);
    } catch (const framework::Exception &error) {
        Utilities::ShowCautionMessage(
            QStringLiteral("The Font Collection \"%1\" is deleted, but its list of fonts remains.\n\n%2")
                .arg(Utilities::Isolated(name), error.Message()));
    }
}

// ---- Adding and removing fonts ----------------------------------------------------

namespace {

using FontList = library::FontLocations::FontList;

const QString kCollectionsFile = QStringLiteral("FontCollections.cfg");

// How long a copy runs before its progress is shown.
constexpr int kCopyProgressAfterMilliseconds = 500;

// The fonts of `fonts` at `positions`, in the order of `positions`; a position
// that leads to no font is passed over.
FontList FontsAt(const FontList &fonts, const QList<qint64> &positions)
{
    FontList chosen;
    chosen.reserve(positions.size());
    for (const qint64 position : positions) {
        if (position >= 0 && position < fonts.size() && fonts.at(position))
            chosen.append(fonts.at(position));
    }
    return chosen;
}

// The key under which a collection looks a font's name up: names that differ
// in letter case only share it.
QString NameKey(const std::shared_ptr<library::FontFace> &font)
{
    return font->Name.toCaseFolded();
}

// The keys of the fonts' names, each looked up in constant time: a change to
// a collection of thousands of fonts takes one pass over each list.
QSet<QString> NameKeys(const FontList &fonts)
{
    QSet<QString> keys;
    keys.reserve(fonts.size());
    for (const std::shared_ptr<library::FontFace> &font : fonts)
        keys.insert(NameKey(font));
    return keys;
}

QString FontCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" font") : QStringLiteral(" fonts"));
}

// "the 3 selected fonts", "the 1 selected font".
QString SelectedCount(qsizetype count)
{
    return QStringLiteral("the ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" selected font") : QStringLiteral(" selected fonts"));
}

// Why the list file at `path` could not be replaced now, in the system's
// words; empty when it can. A list is replaced through a new file beside it,
// so its folder must take new files too.
QString WriteProblem(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(native.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return QString::fromLocal8Bit(std::strerror(EISDIR));
        if (!S_ISREG(status.st_mode))
            return QStringLiteral("it is not a regular file");
        if (::access(native.constData(), W_OK) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
    } else if (errno != ENOENT) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

[[noreturn]] void ThrowNoListOfFonts(const QString &name)
{
    throw framework::IOException(
        QStringLiteral("The list of fonts of the Font Collection \"%1\" cannot be found.").arg(name), ENOENT);
}

// Throws framework::IOException, naming the collection, when its list of
// fonts cannot take a change now: it cannot be read (a damaged one can: the
// change keeps it aside whole first) or written, or, with `mustExist`, there
// is none. A collection without a list takes fonts as an empty one.
void CheckCanChange(library::FontLocations &library, const QString &name, bool mustExist)
{
    library.LoadCollectionFonts(name);
    const QString path = DataFilePath(library::CollectionFileName(name));
    if (mustExist && !QFileInfo::exists(path))
        ThrowNoListOfFonts(name);
    if (const QString problem = WriteProblem(path); !problem.isEmpty()) {
        throw framework::IOException(
            QStringLiteral("The list of fonts of the Font Collection \"%1\" cannot be saved: \"%2\": %3.")
                .arg(name, path, problem),
            EACCES);
    }
}

QString NotAddedText(const QString &name, const QString &why)
{
    return QStringLiteral("No font was added to the Font Collection \"%1\".\n\n%2")
        .arg(Utilities::Isolated(name), why);
}

// Appends to the collection `name` every candidate whose name it does not
// hold yet (letter case aside), and rewrites its file whole. Returns what
// came of it for the status line, and in `change` where a damaged list was
// kept aside, or throws why nothing was added: a file that cannot be read or
// written is left as it was.
QString MergeIntoCollection(library::FontLocations &library, const QString &name, const FontList &candidates,
                            library::ListChange &change)
{
    CheckCanChange(library, name, false);
    qsizetype added = 0;
    change = library.ChangeCollectionFonts(name, [&](const std::optional<FontList> &stored) {
        FontList fonts = stored.value_or(FontList());
        QSet<QString> names = NameKeys(fonts);
        for (const std::shared_ptr<library::FontFace> &candidate : candidates) {
            const QString key = NameKey(candidate);
            if (names.contains(key))
                continue;
            names.insert(key);
            fonts.append(candidate);
            ++added;
        }
        return fonts;
    });
    return QStringLiteral("%1 added to the Font Collection \"%2\"; %3 there already.")
        .arg(FontCount(added), Utilities::Isolated(name), QString::number(candidates.size() - added));
}

} // namespace

QString LocationPanel::ChooseCollectionToAddTo()
{
    QStringList names;
    for (int row = 0; row < mCollectionList->RowCount(); ++row)
        names.append(mCollectionList->RowTextAt(row));
    QString name;
    try {
        name = AddToCollectionWindow::ShowDialog(names, mLastCollectionUsed, this);
    } catch (const framework::Exception &error) {
        // The new collection could not be made.
        Utilities::ShowStopMessage(error.Message());
        return QString();
    }
    if (!name.isEmpty())
        mLastCollectionUsed = name;
    return name;
}

void LocationPanel::AddFontsToCollection(const QString &name,
                                         const QList<std::shared_ptr<library::FontFace>> &fonts)
{
    auto &library = Library();
    QString result;
    QString failure;
    library::ListChange change;
    {
        const WaitCursor wait;
        try {
            result = MergeIntoCollection(library, name, fonts, change);
        } catch (const framework::Exception &error) {
            failure = NotAddedText(name, error.Message());
        }
    }
    if (!failure.isEmpty()) {
        emit StatusMessage(QStringLiteral("No font was added to the Font Collection \"%1\".").arg(name));
        Utilities::ShowStopMessage(failure);
        return;
    }
    emit StatusMessage(result);
    if (const QString kept = KeptAsideText(change); !kept.isEmpty())
        Utilities::ShowCautionMessage(kept);
}

bool LocationPanel::NewCollectionCanTakeFonts(const QString &name)
{
    // The collection list must take the name, and its new list of fonts the
    // fonts: either refusal would make the question pointless.
    if (!CollectionListCanChange())
        return false;
    auto &library = Library();
    try {
        const QString listPath = DataFilePath(kCollectionsFile);
        if (const QString problem = WriteProblem(listPath); !problem.isEmpty()) {
            throw framework::IOException(
                QStringLiteral("The list file \"%1\" cannot be saved: %2.").arg(listPath, problem), EACCES);
        }
        // A list of fonts left under that name must be read, or its fonts
        // would be lost.
        CheckCanChange(library, name, false);
    } catch (const framework::Exception &error) {
        Utilities::ShowStopMessage(
            QStringLiteral("The Font Collection \"%1\" cannot be made.\n\n%2").arg(name, error.Message()));
        return false;
    }
    return true;
}

void LocationPanel::AddSelectedFontsToCollection()
{
    // A load under way is changing the fonts that the selection points at.
    if (mHost->TaskRunning())
        return;
    if (mHost->SelectedFonts().isEmpty()) {
        Utilities::ShowMessage(QStringLiteral("There are no fonts selected."));
        return;
    }
    auto &library = Library();
    const FontList candidates = FontsAt(library.AllFonts, mHost->SelectedFonts());
    const QString name = ChooseCollectionToAddTo();
    if (name.isEmpty())
        return;
    AddFontsToCollection(name, candidates);
}

void LocationPanel::AddFontToCollection(qint64 index)
{
    if (mHost->TaskRunning())
        return;
    auto &library = Library();
    if (index < 0 || index >= library.AllFonts.size() || !library.AllFonts.at(index))
        return;
    const FontList candidates{library.AllFonts.at(index)};
    const QString name = ChooseCollectionToAddTo();
    if (name.isEmpty())
        return;
    AddFontsToCollection(name, candidates);
}

void LocationPanel::DropOnCollectionRow(int row, const QMimeData *item)
{
    if (mHost->TaskRunning())
        return;
    // A drop below the last row, or on an empty list, names no collection.
    const qsizetype index = CollectionIndexOfRow(row);
    if (index < 0)
        return;
    auto &library = Library();
    // A drag from the font area carries its fonts (the whole selection when
    // a selected panel was dragged); any other drop adds the fonts selected
    // now.
    const FontList dragged = FontPanelContainer::DraggedFonts(item);
    AddFontsToCollection(library.FontCollections.at(index),
                         !dragged.isEmpty() ? dragged : FontsAt(library.AllFonts, mHost->SelectedFonts()));
}

void LocationPanel::RemoveSelectedFontsFromCollection()
{
    if (mHost->SelectedFonts().isEmpty() || mHost->TaskRunning())
        return;
    const int row = mCollectionList->SelectedRowIndex();
    const QString name = row < 0 ? QString() : mCollectionList->RowTextAt(row);
    if (name.isEmpty()) {
        Utilities::ShowMessage(QStringLiteral("No Font Collection selected"));
        return;
    }
    if (mShown.kind != Shown::Collection) {
        Utilities::ShowMessage(QStringLiteral("You need to be displaying a Font Collection."));
        return;
    }
    const auto notRemoved = [&name](const framework::Exception &error) {
        return QStringLiteral("No font was removed from the Font Collection \"%1\".\n\n%2")
            .arg(Utilities::Isolated(name), error.Message());
    };
    auto &library = Library();
    // A list that could not be changed is told before the question.
    try {
        CheckCanChange(library, name, true);
    } catch (const framework::Exception &error) {
        Utilities::ShowStopMessage(notRemoved(error));
        return;
    }
    // The question counts the fonts that it acts on, which are the fonts
    // marked in the font area.
    const FontList removed = FontsAt(library.AllFonts, mHost->SelectedFonts());
    if (!Utilities::AskYesNo(QStringLiteral("Do you want to delete ") + SelectedCount(removed.size()) +
                             QStringLiteral(" from Font Collection: ") + name))
        return;

    QString failure;
    qsizetype entriesRemoved = 0;
    library::ListChange change;
    {
        const WaitCursor wait;
        try {
            // Read again: the file may have changed while the question was open.
            CheckCanChange(library, name, true);
            change = library.ChangeCollectionFonts(name, [&](const std::optional<FontList> &stored) {
                if (!stored)
                    ThrowNoListOfFonts(name);
                const QSet<QString> names = NameKeys(removed);
                FontList remaining;
                remaining.reserve(stored->size());
                for (const std::shared_ptr<library::FontFace> &font : *stored) {
                    if (!names.contains(NameKey(font)))
                        remaining.append(font);
                }
                entriesRemoved = stored->size() - remaining.size();
                return remaining;
            });
        } catch (const framework::Exception &error) {
            failure = notRemoved(error);
        }
    }
    if (!failure.isEmpty()) {
        Utilities::ShowStopMessage(failure);
        return;
    }
    if (const QString kept = KeptAsideText(change); !kept.isEmpty())
        Utilities::ShowCautionMessage(kept);
    // Choosing the row again loads the collection as its file now stands;
    // what was removed is told once that load has said what it shows.
    const QString result = QStringLiteral("Removed ") + FontCount(entriesRemoved) +
                           QStringLiteral(" from Font Collection: ") + Utilities::Isolated(name);
    mStatusAfterLoad = result;
    mCollectionList->SetSelectedRowIndex(row);
    if (!mHost->TaskRunning()) {
        mStatusAfterLoad.clear();
        emit StatusMessage(result);
    }
}

void LocationPanel::FontTaskEnded()
{
    if (!mStatusAfterLoad.isEmpty())
        emit StatusMessage(std::exchange(mStatusAfterLoad, QString()));
}

// ---- Copying a collection to a folder -----------------------------------------------

void LocationPanel::CopyCollectionToFolder()
{
    framework::FolderChooserRequest request;
    request.parent = window();
    request.title = QStringLiteral("Destination Folder");
    request.actionCaption = QStringLiteral("Select");
    request.prompt = QStringLiteral("Select a folder to copy the Font Collection to.");
    request.initialFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = framework::ChooseFolder(request);
    if (folder.isEmpty())
        return;
    const QFileInfo destination(folder);
    if (!destination.isDir() || !destination.isWritable()) {
        Utilities::ShowStopMessage(QStringLiteral("The destination folder is not writable."));
        return;
    }

    // The files as they are now: the copy lets the event loop turn.
    QList<framework::FolderItem> files;
    for (const std::shared_ptr<library::FontFace> &font : Library().AllFonts)
        files.append(font ? font->Path : framework::FolderItem());

    font_file_copy::Summary summary;
    {
        const WaitCursor wait;
        // Shown only when the copy takes a while.
        QProgressDialog progress(QStringLiteral("Copying font files..."), QStringLiteral("Cancel"), 0,
                                 int(files.size()), window());
        progress.setObjectName(QStringLiteral("CopyProgress"));
        progress.setWindowTitle(QStringLiteral("Copy collection to folder"));
        // Its Cancel (and Esc) stops the copy: the files copied stay, the one
        // being copied goes. While it shows, nothing else takes input.
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(kCopyProgressAfterMilliseconds);
        // Counts the wait from here: without a first value the dialog keeps
        // its own default wait of four seconds.
        progress.setValue(0);
        summary = font_file_copy::CopyFontFiles(
            files, folder, [&progress](qsizetype done) { progress.setValue(int(done)); },
            [&progress] { return progress.wasCanceled(); });
    }
    emit StatusMessage(font_file_copy::StatusText(summary, folder));
    const QString text = font_file_copy::SummaryText(summary, folder);
    if (summary.failures.isEmpty())
        Utilities::ShowMessage(text);
    else
        Utilities::ShowCautionMessage(text);
}
