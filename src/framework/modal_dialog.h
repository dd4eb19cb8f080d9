#pragma once

#include "framework/scoped_hook.h"

#include <QPointer>

#include <functional>

class QDialog;

namespace framework {

// Runs a dialog modally and returns once it has closed. The program's runner
// is QDialog::exec(); tests install one that shows the dialog, drives its
// controls as a user would and closes it, so that no test waits on a window.
using ModalDialogRunner = std::function<void(QDialog &dialog)>;

// Replaces the runner and returns the one it replaced; an empty runner
// restores exec().
ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner);

void RunModalDialog(QDialog &dialog);

// Installs a runner for the lifetime of a scope and restores the previous one.
using ScopedModalDialogRunner = ScopedHook<ModalDialogRunner, &SetModalDialogRunner>;

// Holds a dialog made for one call and deletes it when the call ends, unless
// its parent was deleted first and took the dialog along.
template<typename Dialog> class DialogHandle
{
public:
    explicit DialogHandle(Dialog *dialog) : mDialog(dialog) {}
    ~DialogHandle() { delete mDialog.data(); }
    DialogHandle(const DialogHandle &) = delete;
    DialogHandle &operator=(const DialogHandle &) = delete;

    Dialog *get() const { return mDialog.data(); }
    Dialog *operator->() const { return mDialog.data(); }
    Dialog &operator*() const { return *mDialog; }
    explicit operator bool() const { return !mDialog.isNull(); }

private:
    QPointer<Dialog> mDialog;
};

} // namespace framework
