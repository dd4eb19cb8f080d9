#pragma once

// Helpers shared by the folder and collection dialogs' tests, which drive
// either dialog the same way.

#include "framework/modal_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace dialog_test {

// Runs the dialog shown but not modal, plays `script` on it as the user, and
// closes it with the close box if the script left it open.
template<typename Window>
framework::ModalDialogRunner ScriptRunner(const std::function<void(Window &window)> &script)
{
    return [script](QDialog &dialog) {
        auto *window = qobject_cast<Window *>(&dialog);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        script(*window);
        if (window->isVisible())
            window->close();
    };
}

// Leaves the dialog as the user does without OK: "cancel" presses Cancel,
// "escape" presses Escape in the name field, "close" uses the close box.
template<typename Window> void LeaveWithoutOK(Window &window, const QString &way)
{
    if (way == QLatin1String("cancel"))
        QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
    else if (way == QLatin1String("escape"))
        QTest::keyClick(window.NameTextField(), Qt::Key_Escape);
    else
        window.close();
}

// The rows of the ways out of the dialog without OK.
inline void AddWaysOutWithoutOK()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

} // namespace dialog_test
