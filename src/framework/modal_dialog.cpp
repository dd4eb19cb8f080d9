#include "framework/modal_dialog.h"

#include "framework/exceptions.h"

#include <QDialog>

namespace framework {

namespace {
ModalDialogRunner &CurrentRunner()
{
    static ModalDialogRunner runner;
    return runner;
}
} // namespace

ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner)
{
    return std::exchange(CurrentRunner(), std::move(runner));
}

void RunModalDialog(QDialog &dialog)
{
    CheckMainThread();
    // A copy: the runner may install another one while it runs.
    const ModalDialogRunner runner = CurrentRunner();
    if (runner)
        runner(dialog);
    else
        dialog.exec();
}

} // namespace framework
