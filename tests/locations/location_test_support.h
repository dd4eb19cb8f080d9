#pragma once

// What the tests of the location lists set up alike: the list files in a
// temporary data folder, folders of fonts to point them at, the main window
// opened over them and driven as the user drives it, and stand-ins for the
// message boxes and the folder chooser for one test at a time.

#include "commands/toolbar.h"
#include "framework/cooperative_task.h"
#include "framework/folder_chooser.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "locations/location_panel.h"
#include "shell/main_window.h"
#include "support/main_window_fixture.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace location_test {

// The rows' texts, top to bottom.
inline QStringList Texts(const framework::ListBox *list)
{
    QStringList texts;
    for (int row = 0; row < list->RowCount(); ++row)
        texts.append(list->RowTextAt(row));
    return texts;
}

// Delivers a drag that enters the list and drops at `point`, as the user's
// drag would; returns whether the list took the drop.
inline bool Drop(framework::ListBox *list, const QMimeData &data, const QPoint &point,
                 Qt::DropActions actions = Qt::CopyAction)
{
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(list->viewport(), &drop);
    return drop.isAccepted();
}

// A point of the list below its last row.
inline QPoint BelowTheRows(const framework::ListBox *list)
{
    const QRect last = list->visualItemRect(list->item(list->RowCount() - 1));
    return QPoint(10, last.bottom() + 8);
}

// A base of the test objects (after QObject), so that every test reads and
// drives the window through the same names.
class MainWindowFixture
{
protected:
    // ---- List files -----------------------------------------------------------
    QString DataPath(const QString &name = QString()) const { return mData.ListPath(name); }
    bool Write(const QString &name, const QByteArray &bytes) const { return mData.WriteList(name, bytes); }
    QByteArray Read(const QString &name) const { return mData.ReadList(name); }
    // The test's folder `name` (made by the test), as a list file holds it.
    QString Folder(const QString &name) const { return QDir::toNativeSeparators(mFonts.filePath(name)); }
    // Makes the test's folders of these names.
    void MakeFolders(const QStringList &names) const
    {
        QVERIFY(mFonts.isValid());
        for (const QString &name : names)
            QVERIFY(QDir().mkpath(mFonts.filePath(name)));
    }
    // "FontFolders.cfg" for folders of these names, each the test's folder of
    // that name.
    QByteArray FolderLines(const QStringList &names) const
    {
        QByteArray bytes;
        for (const QString &name : names)
            bytes += name.toUtf8() + '\n' + Folder(name).toUtf8() + '\n';
        return bytes;
    }

    // ---- The window -------------------------------------------------------------
    // Opens the main window over the list files written so far; its loading
    // thread runs `loads` instead of the real loads when given.
    void OpenWindow(framework::CooperativeTask::RunHandler loads = {})
    {
        mWindow = std::make_unique<MainWindow>();
        if (loads)
            mWindow->Tasks()->Task(FontTasks::Kind::Load)->SetRunHandler(std::move(loads));
        QVERIFY(test_support::OpenWindow(*mWindow));
    }

    // Closes the window once its font task has ended, and takes the stand-ins
    // away.
    void CloseWindow()
    {
        if (mWindow) {
            QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
            mWindow.reset();
        }
        mChooserScope.reset();
        mBoxScope.reset();
    }

    framework::ListBox *Folders() const { return mWindow->Locations()->FolderList(); }
    framework::ListBox *Collections() const { return mWindow->Locations()->CollectionList(); }

    void ShowPage(int page)
    {
        mWindow->Locations()->TabPanel()->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }

    // Clicks a row as the user does, on the page that shows its list.
    void ClickRow(framework::ListBox *list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ShowPage(list == Folders() ? 0 : 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(list->item(row)).center());
    }

    // Presses the toolbar item of that object name, which must be enabled.
    void Toolbar(const char *name)
    {
        QAction *item = mWindow->Commands()->findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        QTest::mouseClick(mWindow->MainToolbar()->widgetForAction(item), Qt::LeftButton);
    }

    // ---- Stand-ins ----------------------------------------------------------------
    // Records the message boxes until CloseWindow().
    void RecordMessageBoxes()
    {
        mBoxes = std::make_shared<framework::RecordingMessageBoxSink>();
        mBoxScope = std::make_unique<framework::ScopedMessageBoxSink>(mBoxes);
    }

    // Answers the folder chooser from mChooser->answers until CloseWindow().
    void RecordFolderChoices()
    {
        mChooser = std::make_shared<framework::RecordingFolderChooser>();
        mChooserScope = std::make_unique<framework::ScopedFolderChooser>(mChooser);
    }

    // The texts of the boxes shown, in order.
    QStringList Messages() const
    {
        QStringList messages;
        for (const auto &box : mBoxes->shown)
            messages.append(box.message);
        return messages;
    }

    test_support::TemporaryDataFolder mData;
    QTemporaryDir mFonts;
    std::unique_ptr<MainWindow> mWindow;
    std::shared_ptr<framework::RecordingMessageBoxSink> mBoxes;
    std::unique_ptr<framework::ScopedMessageBoxSink> mBoxScope;
    std::shared_ptr<framework::RecordingFolderChooser> mChooser;
    std::unique_ptr<framework::ScopedFolderChooser> mChooserScope;
};

} // namespace location_test
