/*
 * Runs colour requests through one replaceable chooser. An empty slot stands for the built-in
 * dialog, which ChooseColor makes anew for each request, so swapping choosers out and back also
 * restores that empty state.
 */
#include "framework/color_chooser.h"

#include "framework/exceptions.h"

#include <QColorDialog>
#include <QPointer>

namespace framework {

namespace {

// The program's chooser: Qt's colour dialog, modal over its parent, without
// an alpha channel. The prompt stands in its title bar.
class DialogColorChooser : public ColorChooser
{
public:
    std::optional<QColor> Choose(const ColorChooserRequest &request) override
    {
        // exec runs a nested event loop, in which the parent may be destroyed and take the dialog
        // with it. The QPointer then turns null, nothing is returned, and the delete below does
        // nothing.
        QPointer<QColorDialog> dialog = new QColorDialog(request.initial, request.parent);
        dialog->setWindowTitle(request.prompt);
        std::optional<QColor> chosen;
        if (dialog->exec() == QDialog::Accepted && dialog) {
            QColor color = dialog->selectedColor();
            color.setAlpha(255);
            chosen = color;
        }
        delete dialog.data();
        return chosen;
    }
};

std::shared_ptr<ColorChooser> &CurrentChooser()
{
    static std::shared_ptr<ColorChooser> chooser;
    return chooser;
}

} // namespace

std::shared_ptr<ColorChooser> SetColorChooser(std::shared_ptr<ColorChooser> chooser)
{
    return std::exchange(CurrentChooser(), std::move(chooser));
}

std::optional<QColor> ChooseColor(const ColorChooserRequest &request)
{
    CheckMainThread();
    // This copy keeps the chooser alive if it is replaced while Choose runs.
    std::shared_ptr<ColorChooser> chooser = CurrentChooser();
    if (!chooser)
        chooser = std::make_shared<DialogColorChooser>();
    return chooser->Choose(request);
}

} // namespace framework
