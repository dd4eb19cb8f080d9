#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;

// The addresses the about window points at, kept here and nowhere else.
// Typorama has no web site yet: until it has a real home page, the link shows
// the relative address of the help page that ships with the program and opens
// that page. Put the home page's addresses here once there is one.
namespace MakerAddresses {
// The text of the about window's link label.
QString ProductPageText();
// What a click on that label opens: the shipped help page as a file URL, or
// an empty URL when no help page is found.
QUrl WebPage();
} // namespace MakerAddresses

// The about window: the maker's logo as its backdrop, the product's name and
// version, a link and OK. Modal to the whole application, fixed in size,
// closed (and gone) by OK or its title bar.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 599;
    static constexpr int kHeight = 204;

    // The about window that is open, or a new one (its controls made and its
    // version shown). A closed window is never returned again.
    static AboutWindow *Instance();

    // Shows the window modally, with no parent, and returns once it has
    // closed. The window deletes itself when it closes.
    void ShowModal();

    QPushButton *OKButton() const { return mOKButton; }
    QLabel *AppLabel() const { return mAppLabel; }
    QLabel *URLLabel() const { return mURLLabel; }

protected:
    void Layout();
    void CreateControls();

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AboutWindow();

    // Writes the program's name and version into the name label.
    void ShowVersion();
    // What a click on the link label does: opens the page it names.
    void OpenProductPage();

    QPixmap mBackdrop;
    bool mPlaced = false;

    // Owned by the window (their Qt parent).
    QPushButton *mOKButton = nullptr;
    QLabel *mAppLabel = nullptr;
    QLabel *mURLLabel = nullptr;
};
