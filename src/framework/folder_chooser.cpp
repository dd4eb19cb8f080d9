/*
 * Asks the user for a folder through a replaceable chooser. ChooseFolder checks the thread, picks
 * the installed chooser or makes a dialog-based one for this single call, and passes the request
 * on.
 */
#include "framework/folder_chooser.h"

#include "framework/exceptions.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace framework {

namespace {

// The program's chooser: a folder-only file dialog, modal over its parent.
class FileDialogFolderChooser : public FolderChooser
{
public:
    QString Choose(const FolderChooserRequest &request) override
    {
        // exec() runs a nested event loop in which the parent, and the dialog with it, may be
        // destroyed. The QPointer then reads null, so the selection is not touched and the delete
        // below does nothing.
        QPointer<QFileDialog> dialog = new QFileDialog(request.parent, request.title, request.initialFolder);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        if (!request.actionCaption.isEmpty())
            dialog->setLabelText(QFileDialog::Accept, request.actionCaption);
        if (!request.prompt.isEmpty())
            dialog->setLabelText(QFileDialog::LookIn, request.prompt);
        QString chosen;
        if (dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty())
            chosen = QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
        delete dialog.data();
        return chosen;
    }
};

std::shared_ptr<FolderChooser> &CurrentChooser()
{
    // Null stands for the program's own chooser, so restoring it needs no object.
    static std::shared_ptr<FolderChooser> chooser;
    return chooser;
}

} // namespace

std::shared_ptr<FolderChooser> SetFolderChooser(std::shared_ptr<FolderChooser> chooser)
{
    return std::exchange(CurrentChooser(), std::move(chooser));
}

QString ChooseFolder(const FolderChooserRequest &request)
{
    CheckMainThread();
    std::shared_ptr<FolderChooser> chooser = CurrentChooser();
    if (!chooser)
        chooser = std::make_shared<FileDialogFolderChooser>();
    return chooser->Choose(request);
}

} // namespace framework
