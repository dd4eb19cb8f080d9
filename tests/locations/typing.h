#pragma once

#include <QTest>

namespace typing {

// Types `text` into `widget` key by key. QTest::keyClicks takes only ASCII;
// other characters arrive as a key event that carries the character, as an
// input method delivers them.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace typing
