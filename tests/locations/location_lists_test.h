#pragma once

// The location lists' test: its fixture and helpers here, its cases in
// location_lists_test.cpp (showing, choosing, reordering and dropping on
// the lists) and location_entries_test.cpp (new, edit, rename and delete).

#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/font_area.h"
#include "framework/cooperative_task.h"
#include "framework/exceptions.h"
#include "framework/folder_chooser.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "framework/modal_dialog.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "location_test_support.h"
#include "locations/font_collection_dialog.h"
#include "locations/font_folder_dialog.h"
#include "locations/location_panel.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using framework::ListBox;
using namespace location_test;
using library::FontFolder;
using ShownKind = library::ShownLocation::Kind;

namespace location_lists_test_support {

const QString kFolders = QStringLiteral("FontFolders.cfg");
const QString kCollections = QStringLiteral("FontCollections.cfg");

enum class Kind
{
    Folders,
    Collections,
};

inline QList<int> Tags(const ListBox *list)
{
    QList<int> tags;
    for (int row = 0; row < list->RowCount(); ++row)
        tags.append(list->RowTagAt(row).toInt());
    return tags;
}

} // namespace location_lists_test_support

using namespace location_lists_test_support;

Q_DECLARE_METATYPE(Kind)

// The main window's location lists: filling them, choosing a location,
// reordering, painting, drops, and the New, Edit and Delete commands, with
// the list files checked on disk after every change.
class LocationListsTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

private:
    // ---- The window --------------------------------------------------------------
    // Opens the main window over the list files written so far. Its loading
    // thread runs a body that notes what a load would read and, while
    // mHoldLoad is set, keeps running; it loads nothing, so the font area's
    // side plays no part.
    void Open()
    {
        OpenWindow([this](framework::CooperativeTask &thread) { return Load(thread); });
    }

    framework::Task Load(framework::CooperativeTask &thread)
    {
        mLoads.append({mWindow->Locations()->Shown().kind, mWindow->Locations()->Shown().collectionName,
                       mWindow->Locations()->Shown().folder});
        while (mHoldLoad)
            co_await thread.Yield();
        // The end lets the window take the next task.
        thread.ReportEnd();
    }

    ListBox *List(Kind kind) const { return kind == Kind::Folders ? Folders() : Collections(); }

    void WaitForTheLoadToEnd()
    {
        mHoldLoad = false;
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
    }

    // Runs the folder dialog as the user: types `name` over the name (when not
    // empty), chooses `folder` (when not empty) and presses OK, or Cancel when
    // `ok` is false.
    framework::ModalDialogRunner FolderDialog(const QString &name, const QString &folder, bool ok = true)
    {
        return [=, this](QDialog &dialog) {
            auto *window = qobject_cast<FontFolderWindow *>(&dialog);
            QVERIFY(window);
            ++mDialogs;
            mDialogTitle = window->windowTitle();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            if (!name.isEmpty()) {
                window->NameTextField()->selectAll();
                typing::TypeText(window->NameTextField(), name);
            }
            if (!folder.isEmpty()) {
                mChooser->answers.append(folder);
                QTest::mouseClick(window->BrowseButton(), Qt::LeftButton);
            }
            QTest::mouseClick(ok ? window->OKButton() : window->CancelButton(), Qt::LeftButton);
        };
    }

    framework::ModalDialogRunner CollectionDialog(const QString &name, bool ok = true)
    {
        return [=, this](QDialog &dialog) {
            auto *window = qobject_cast<FontCollectionWindow *>(&dialog);
            QVERIFY(window);
            ++mDialogs;
            mDialogTitle = window->windowTitle();
            mDialogText = window->NameTextField()->text();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            window->NameTextField()->selectAll();
            typing::TypeText(window->NameTextField(), name);
            QTest::mouseClick(ok ? window->OKButton() : window->CancelButton(), Qt::LeftButton);
        };
    }

    struct LoadStart
    {
        ShownKind showing;
        QString collection;
        std::shared_ptr<FontFolder> folder;
    };

    QList<LoadStart> mLoads;
    bool mHoldLoad = false;
    int mDialogs = 0;
    QString mDialogTitle;
    QString mDialogText;

private slots:
    void initTestCase();

    void init();

    void cleanup();

    // ---- Filling the lists ----------------------------------------------------------

    void openingShowsTheStoredEntries();

    void openingWithoutListFilesShowsEmptyLists();

    void theLocationCommandsAreAvailable();

    // ---- Choosing a location --------------------------------------------------------

    void choosingAFolderStartsItsLoad();

    void choosingACollectionStartsItsLoad();

    void windowsFontsLeavesBothListsWithoutSelection();

    void aChoiceWhileALoadRunsIsIgnored_data();

    void aChoiceWhileALoadRunsIsIgnored();

    void leavingAListWithoutARowEmptiesTheFontArea();

    void aBlankCollectionRowLoadsNothing();

    void locationsThatCannotLoadAreExplained_data();

    void locationsThatCannotLoadAreExplained();

    // A collection that cannot be shown keeps its row chosen, for Edit to
    // rename it, and the font area shows no other location: no command acts
    // on a location whose row is not chosen.
    void anUnusableCollectionShowsNoOtherLocation();

    // ---- Reordering -----------------------------------------------------------------

    void draggingARowReordersTheListFile_data();

    void draggingARowReordersTheListFile();

    void afterAReorderDeleteTakesTheRowShown();

    // The question shows a folder name's direction controls as marks, so
    // that the name cannot pose as another.
    void theDeleteQuestionShowsTheNameAsItIs();

    void aReorderThatCannotBeSavedChangesNothing();

    // ---- Painting and drops ----------------------------------------------------------

    void rowsAreStripedForTheAppearance_data();

    void rowsAreStripedForTheAppearance();

    void textDroppedOnACollectionReachesItsRow();

    void textDroppedOnTheFolderListChangesNothing();

    void aRowCannotBeDroppedOnTheOtherList();

    // ---- Folder entries ----------------------------------------------------------------

    void newFolderIsAppendedAndSaved();

    void firstFolderAddedLoadsAtItsFirstClick();

    void cancelledDialogsChangeNothing_data();

    void cancelledDialogsChangeNothing();

    void editChangesTheEntryInPlace();

    void editKeepingTheNameTakesANewFolder();

    void deleteAsksAndRebuilds_data();

    void deleteAsksAndRebuilds();

    void deletingTheOnlyFolderLeavesAnEmptyFile();

    void editAndDeleteNeedARowOfThePageShown_data();

    void editAndDeleteNeedARowOfThePageShown();

    void theNewCommandsFollowTheirItemOrThePage();

    // ---- Collection entries -------------------------------------------------------------

    void newCollectionIsAppendedWithoutAFontList();

    void saveNewFontCollectionIgnoresAnEmptyNameAndRefusesAnUnsafeOne();

    void renameMovesTheFontList();

    void renameOfACollectionWithoutFontsChangesOnlyTheName();

    void renameThatCannotMoveTheFontListChangesNothing();

    void deleteTakesTheFontListAlong();

    void deleteAnsweredNoChangesNothing();

    void deleteOfTheOnlyCollectionWithoutAFontList();

    void deleteKeepsAFontListThatAnotherEntryOfTheNameUses();

    void aDamagedFontListIsDeletedLikeAnyOther();
};
