#pragma once

// The kinds of button and label the preview window is made of, beyond Qt's
// own: a square bevel button that may show a colour as its face, and a
// one-line label that cuts a text too long for it with "…". Its text area is
// in text_area.h.

#include <QColor>
#include <QLabel>
#include <QToolButton>

namespace preview {

// A square button without a caption that shows an icon, or, with
// HasBackgroundColor, its BackgroundColor as its face.
class BevelButton : public QToolButton
{
    Q_OBJECT

public:
    explicit BevelButton(QWidget *parent = nullptr);

    QColor BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const QColor &color);
    bool HasBackgroundColor() const { return mHasBackgroundColor; }
    void SetHasBackgroundColor(bool has);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mBackgroundColor = Qt::black;
    bool mHasBackgroundColor = false;
};

// A one-line label whose text, when wider than the label, is drawn cut with
// "…" at its end; text() keeps the whole text.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace preview
