#pragma once

#include <QWidget>

// The surface of the font area on which the panels lie. It takes the
// keyboard focus and tells the area, by its signals, what the user did on
// it: a key, a click between the panels, a turn of the wheel, the focus
// coming and going. What they do is the area's business.
class FontCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit FontCanvas(QWidget *parent = nullptr);

signals:
    // Every key pressed on the canvas, by its Qt::Key code. The canvas never
    // consumes a key: it goes on to the parent as well.
    void KeyPressed(int key);
    // The mouse button let go after a press on the canvas itself (not on a
    // panel), wherever the release happens.
    void MouseReleased();
    // One signal per notch of the wheel (finer devices add up to a notch):
    // deltaY -1 for a turn away from the user, 1 towards, and 0 for a
    // sideways turn.
    void WheelTurned(int deltaY);
    void FocusReceived();
    void FocusLost();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool mPressed = false;
    // The part of a notch that a fine wheel has turned so far.
    int mWheelRemainder = 0;
};
