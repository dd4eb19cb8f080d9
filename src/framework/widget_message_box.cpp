/*
 * Builds a QMessageBox from a request, runs it and maps the clicked button back to its index.
 */
#include "framework/widget_message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace framework {

int WidgetMessageBoxSink::Show(const MessageBoxRequest &request)
{
    QMessageBox box;
    switch (request.icon) {
    case MessageBoxIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageBoxIcon::Note:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageBoxIcon::Caution:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageBoxIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // The message is shown as given: plain text, never interpreted as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.message);
    QList<QPushButton *> buttons;
    for (int i = 0; i < request.buttons.size(); ++i) {
        // With exactly one RejectRole button, Qt takes Escape as a click on it, so a two-button
        // box then answers 1.
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons.append(box.addButton(request.buttons.at(i), role));
    }
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.first());
    box.exec();
    // Buttons were appended in request order, so the position is the answer; a null or unlisted
    // button gives -1.
    return int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
}

} // namespace framework
