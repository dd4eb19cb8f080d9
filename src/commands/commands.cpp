#include "commands/commands.h"

#include "commands/about_window.h"
#include "commands/help_file.h"
#include "common/pictures.h"
#include "common/utilities.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>

Commands::Commands(QObject *parent) : QObject(parent)
{
    // The tool bar's commands come first, in their order on the bar, each
    // complete before the next picture is asked for.
    mNewLocationButton = AddButton("NewToolItem", "New", "New", "New Font Location", Pictures::FolderPlus());
    mFileEdit = AddButton("EditToolItem", "&Edit", "Edit", "Edit Font Location", Pictures::Pencil());
    mFileDelete = AddButton("DeleteToolItem", "&Delete", "Delete", "Delete Font Location", Pictures::Bin());
    // Two blanks after "Add", as the item has always read.
    mFontAddToCollection = AddButton("AddToCollectionToolItem", "A&dd to collection", "Add",
                                     "Add selected fonts to a collection", Pictures::FontPlus());
    mFontRemoveFromCollection = AddButton("RemoveFromCollectionToolItem", "&Remove from collection", "Remove",
                                          "Remove selected fonts from a collection", Pictures::FontMinus());
    mFontActivate =
        AddButton("ActivateFontsToolItem", "&Activate", "Activate", "Activate fonts", Pictures::Bolt());
    mFontDeactivate = AddButton("DeactivateFontsToolItem", "&Deactivate", "Deactivate", "Deactivate fonts",
                                Pictures::CrossedBolt());
    mViewHideFontLocations = AddButton("LocationsToolItem", "&Hide Font Locations", "Locations",
                                       "Dock Font Locations", Pictures::LocationsPanel());
    mBoxViewButton = AddButton("BoxViewToolItem", "Box View", "Box View", "Change font previews to box view",
                               Pictures::BoxGrid());
    mLineViewButton = AddButton("LineViewToolItem", "Line View", "Line View",
                                "Change font previews to line view", Pictures::LineRows());
    mColumnViewButton = AddButton("ColumnViewToolItem", "Column View", "Column View",
                                  "Change font previews to column view", Pictures::ColumnRows());
    mPreviewButton =
        AddButton("PreviewToolItem", "Preview", "Preview", "Show Font Preview Window", Pictures::Magnifier());
    mHelpHelp =
        AddButton("HelpToolItem", "&Help", "Help", "Show help documentation", Pictures::QuestionMark());

    // The menus' own commands.
    mFileNewFontFolder = AddItem("FileNewFontFolder", "New Font &Folder");
    mFileNewFontCollection = AddItem("FileNewFontCollection", "New Font &Collection");
    mFileQuit = AddItem("FileQuit", "E&xit");
    mFileQuit->setMenuRole(QAction::QuitRole);
    mCopyFromCollection = AddItem("CopyFromCollection", "&Copy collection to folder");
    mViewBoxView = AddItem("ViewBoxView", "&Box View");
    mViewLineView = AddItem("ViewLineView", "&Line View");
    mViewColumnView = AddItem("ViewColumnView", "&Column View");
    mViewFontPreview = AddItem("ViewFontPreview", "&Font Preview");
    mHelpAboutTyporama = AddItem("HelpAboutTyporama", "&About Typorama");

    // The font area starts in the box view.
    mViewButtons = new QActionGroup(this);
    mViewButtons->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction *view : {mBoxViewButton, mLineViewButton, mColumnViewButton}) {
        view->setCheckable(true);
        mViewButtons->addAction(view);
    }
    mBoxViewButton->setChecked(true);

    // The work this part does itself.
    const auto view = [this](QAction *item, QAction *button, FontArea::View shown) {
        connect(item, &QAction::triggered, this, [this, shown] { ChooseView(shown); });
        connect(button, &QAction::triggered, this, [this, shown] { ChooseView(shown); });
    };
    view(mViewBoxView, mBoxViewButton, FontArea::View::Box);
    view(mViewLineView, mLineViewButton, FontArea::View::Line);
    view(mViewColumnView, mColumnViewButton, FontArea::View::Column);
    connect(mHelpHelp, &QAction::triggered, this, &Commands::ShowHelp);
    connect(mHelpAboutTyporama, &QAction::triggered, this, &Commands::ShowAbout);
    // Queued, so that the menu has closed before the windows are asked to
    // close and the event loop ends.
    connect(mFileQuit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

Commands::~Commands() = default;

QAction *Commands::AddButton(const char *name, const char *text, const char *caption, const char *tooltip,
                             const QPixmap &icon)
{
    QAction *command = AddItem(name, text);
    command->setIconText(QString::fromUtf8(caption));
    command->setToolTip(QString::fromUtf8(tooltip));
    // A picture that could not be opened leaves the button with its caption
    // alone. Menu items show no icons.
    command->setIcon(QIcon(icon));
    command->setIconVisibleInMenu(false);
    return command;
}

QAction *Commands::AddItem(const char *name, const char *text)
{
    auto *command = new QAction(QString::fromUtf8(text), this);
    command->setObjectName(QString::fromUtf8(name));
    // Every item stays where it is put, on every platform.
    command->setMenuRole(QAction::NoRole);
    return command;
}

void Commands::UpdateEnabling(const Facts &facts)
{
    // The commands on the selected fonts.
    mFontAddToCollection->setEnabled(facts.fontsSelected);
    mFontRemoveFromCollection->setEnabled(facts.fontsSelected && facts.collectionShown);

    // Copying the shown collection's files.
    mCopyFromCollection->setEnabled(facts.collectionShown && facts.locationHasFonts);

    // The commands on the chosen location. Activate and Deactivate start a
    // task; while one is under way they would only be refused, so they stay
    // off until its end runs this again.
    const bool activatable = facts.locationChosen && facts.locationHasFonts && !facts.taskRunning;
    mFileEdit->setEnabled(facts.locationChosen);
    mFileDelete->setEnabled(facts.locationChosen);
    mFontActivate->setEnabled(activatable);
    mFontDeactivate->setEnabled(activatable);

    // The Preview button; the View menu's item stays on whatever the fonts.
    mPreviewButton->setEnabled(facts.locationHasFonts);
}

void Commands::ChooseView(FontArea::View view)
{
    // The tool bar shows the view on screen, whichever control chose it.
    QAction *button = view == FontArea::View::Box    ? mBoxViewButton
                      : view == FontArea::View::Line ? mLineViewButton
                                                     : mColumnViewButton;
    button->setChecked(true);
    emit ViewChosen(view);
}

void Commands::ShowHelp()
{
    if (const QString why = OpenHelpPage(); !why.isEmpty())
        Utilities::ShowCautionMessage(why);
}

void Commands::ShowAbout()
{
    // Modal to the whole application, not to this window.
    AboutWindow::Instance()->ShowModal();
}
