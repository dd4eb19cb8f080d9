#include "commands/about_window.h"

#include "commands/help_file.h"
#include "common/pictures.h"
#include "common/utilities.h"
#include "framework/exceptions.h"
#include "framework/modal_dialog.h"
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QtMath>

#include <algorithm>

namespace MakerAddresses {

QString ProductPageText()
{
    return HelpPageAddress();
}

QUrl WebPage()
{
    const QString page = FindHelpFile();
    return page.isEmpty() ? QUrl() : QUrl::fromLocalFile(page);
}

} // namespace MakerAddresses

namespace {

// The window open now; cleared when it closes, so a closed window, waiting
// for its deletion, is not handed out again.
QPointer<AboutWindow> &OpenWindow()
{
    static QPointer<AboutWindow> window;
    return window;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QRect &rect, int points, bool underline,
                  const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignCenter);
    // Transparent: the white window shows through.
    label->setAutoFillBackground(false);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(underline);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // As tall as a line of its font needs, descenders and underline
    // included, about the middle of its design rectangle.
    QRect fitted = rect;
    fitted.setHeight(std::max(rect.height(), qCeil(QFontMetricsF(font).height())));
    fitted.moveCenter(rect.center());
    label->setGeometry(fitted);
    return label;
}

} // namespace

AboutWindow *AboutWindow::Instance()
{
    QPointer<AboutWindow> &window = OpenWindow();
    if (!window)
        window = new AboutWindow;
    return window;
}

AboutWindow::AboutWindow() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    ShowVersion();
}

void AboutWindow::Layout()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    setPalette(palette);
    mBackdrop = Pictures::velmaronlogo();
    setFixedSize(kWidth, kHeight);
    // Movable modal: a title bar with only its close button, no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("About Typorama"));
    setSizeGripEnabled(false);
}

void AboutWindow::CreateControls()
{
    mOKButton = new QPushButton(QStringLiteral("OK"), this);
    mOKButton->setObjectName(QStringLiteral("OKButton"));
    mOKButton->setGeometry(349, 142, 80, 22);
    mOKButton->setDefault(true);
    connect(mOKButton, &QPushButton::clicked, this, &QWidget::close);

    // "Untitled" until ShowVersion() writes the name and version.
    mAppLabel = MakeLabel(this, "AppLabel", QRect(199, 20, 380, 20), 16, false, QColor(0x40, 0x00, 0x80));
    mAppLabel->setText(QStringLiteral("Untitled"));

    // A link only when there is a page to open: otherwise plain text.
    const bool linked = MakerAddresses::WebPage().isValid();
    mURLLabel = MakeLabel(this, "URLLabel", QRect(199, 52, 380, 20), 14, linked,
                          linked ? QColor(0x00, 0x00, 0xFF) : QColor(0x40, 0x40, 0x40));
    mURLLabel->setText(MakerAddresses::ProductPageText());
    if (linked)
        mURLLabel->setCursor(Qt::PointingHandCursor);
    else
        mURLLabel->setToolTip(QStringLiteral("The help page cannot be found."));
    mURLLabel->installEventFilter(this);

    setTabOrder(mOKButton, mAppLabel);
    setTabOrder(mAppLabel, mURLLabel);
}

void AboutWindow::ShowModal()
{
    framework::RunModalDialog(*this);
}

void AboutWindow::ShowVersion()
{
    QCoreApplication *application = QCoreApplication::instance();
    mAppLabel->setText(QStringLiteral("Typorama - ") + application->applicationVersion());
}

void AboutWindow::OpenProductPage()
{
    // Not the label's text: the label names the product page, a release opens
    // the page found. With no page to open the label is plain text, not a
    // link, and nothing happens.
    if (!MakerAddresses::WebPage().isValid())
        return;
    if (const QString why = OpenHelpPage(); !why.isEmpty())
        Utilities::ShowCautionMessage(why);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mURLLabel) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            // Taking the press is what brings the release to the label.
            mouse->accept();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            OpenProductPage();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (!mBackdrop.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, mBackdrop);
    }
}

void AboutWindow::showEvent(QShowEvent *event)
{
    if (!mPlaced) {
        mPlaced = true;
        Utilities::CenterOnMainScreen(*this);
    }
    QDialog::showEvent(event);
}

void AboutWindow::hideEvent(QHideEvent *event)
{
    // However it closes (OK, the title bar, Escape), a window once shown and
    // then hidden is closed for good and not found again.
    if (!event->spontaneous() && OpenWindow() == this)
        OpenWindow().clear();
    QDialog::hideEvent(event);
}
