// Draws every picture that Typorama ships (toolbar icons, window button icons
// and the about window's logo) and writes them as PNG files, each in a 1x and
// an "@2x" form; and the program's icon for the desktop, at each size of the
// icon theme.
//
//   draw_pictures [output folder]         writes the PNG files (the program's
//                                          icon into its "icons" folder)
//   draw_pictures --sheet <prefix>        writes review sheets of every
//                                          picture at 1x and 2x on a light and
//                                          a dark background
//
// Every picture is drawn in logical units (its 1x pixel size) and rendered
// twice, once per scale, so the two forms always agree. The pictures use one
// visual language: flat shapes, 2-unit strokes with round joins, one accent
// colour, a neutral grey ink that keeps enough contrast on both light and dark
// backgrounds, and a near-white paper fill inside closed outlines so that
// shapes keep their silhouette on a dark toolbar.

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

#ifndef TYPORAMA_PICTURES_DIR
#define TYPORAMA_PICTURES_DIR "resources/pictures"
#endif
#ifndef TYPORAMA_ICONS_DIR
#define TYPORAMA_ICONS_DIR "resources/icons"
#endif

namespace {

// Outlines, glyphs and bars. A slate grey halfway between the two kinds of
// theme: 4:1 against white, 3.4:1 against a dark toolbar (#2d2d2d) and still
// 2.8:1 on a dark button face (#3a3a3a), so no icon vanishes in a dark theme.
const QColor kInk(0x78, 0x7f, 0x8c);
// The one accent colour: a blue violet, the brand's colour, bright enough to
// stand out on a dark toolbar and dark enough to hold white glyphs.
const QColor kAccent(0x73, 0x58, 0xf0);
// Fill of closed shapes (sheets, tiles, folders).
const QColor kPaper(0xfb, 0xfb, 0xfd);
// A light tint of the accent for secondary fills.
const QColor kTint(0xe3, 0xdd, 0xff);
// Glyphs drawn on accent shapes.
const QColor kOnAccent(Qt::white);

// Line width of every outline and stroke, in logical pixels.
constexpr qreal kStroke = 2.0;

QString gGlyphFamily;     // bold sans for glyphs inside icons
QString gWordmarkFamily;  // bold face of the logo's wordmark
QString gWordmarkRegular; // regular face of the logo's second line

QPen InkPen(qreal width = kStroke, const QColor &color = kInk)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Erases a band around `path` so that a shape drawn on top stands apart from
// what lies under it on any background.
void KnockOut(QPainter &p, const QPainterPath &path, qreal width)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.restore();
}

void OutlinedShape(QPainter &p, const QPainterPath &path, const QColor &fill = kPaper)
{
    p.setPen(InkPen());
    p.setBrush(fill);
    p.drawPath(path);
}

QPainterPath RoundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Text as a filled outline, centred on `centre` by its ink extent (not by the
// font's line box, so that a glyph sits visually in the middle).
QPainterPath TextPath(const QString &text, const QString &family, qreal pixelSize, const QPointF &centre,
                      qreal letterSpacing = 0, int weight = QFont::Bold)
{
    QFont font(family);
    font.setPixelSize(1000); // shaped at a large size, then scaled: no hinting
    font.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * 1000 / pixelSize);
    QPainterPath path;
    path.addText(0, 0, font, text);
    QTransform scale;
    scale.scale(pixelSize / 1000, pixelSize / 1000);
    path = scale.map(path);
    const QRectF box = path.boundingRect();
    return path.translated(centre - box.center());
}

void FillPath(QPainter &p, const QPainterPath &path, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

void FillRounded(QPainter &p, const QPainterPath &path, const QColor &color)
{
    // A stroke of the same colour rounds the corners of a filled shape.
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(path);
}

// A round accent badge with a white plus or minus, cut free of the shape
// under it.
void Badge(QPainter &p, const QPointF &centre, qreal radius, bool plus)
{
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    KnockOut(p, circle, 3);
    FillPath(p, circle, kAccent);
    const qreal arm = radius * 0.55;
    p.setPen(QPen(kOnAccent, kStroke, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    if (plus)
        p.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
}

// ---- Toolbar icons, 32 x 32 ----------------------------------------------

void DrawFolder(QPainter &p)
{
    QPainterPath back;
    back.moveTo(4, 7);
    back.lineTo(11.5, 7);
    back.lineTo(14.5, 10);
    back.lineTo(27, 10);
    back.quadTo(28, 10, 28, 11);
    back.lineTo(28, 25);
    back.quadTo(28, 26, 27, 26);
    back.lineTo(5, 26);
    back.quadTo(4, 26, 4, 25);
    back.closeSubpath();
    OutlinedShape(p, back, kTint);
    QPainterPath front = RoundedRect(QRectF(4, 13, 24, 13), 1);
    OutlinedShape(p, front, kPaper);
    Badge(p, QPointF(24.5, 24.5), 6.5, true);
}

void DrawPencil(QPainter &p)
{
    p.save();
    p.translate(16, 16);
    p.rotate(-45);
    // The pencil lies along the x axis with its point to the left.
    QPainterPath body = RoundedRect(QRectF(-7, -4, 16, 8), 0.5);
    QPainterPath eraser;
    eraser.moveTo(9, -4);
    eraser.lineTo(12, -4);
    eraser.quadTo(14, -4, 14, -2);
    eraser.lineTo(14, 2);
    eraser.quadTo(14, 4, 12, 4);
    eraser.lineTo(9, 4);
    eraser.closeSubpath();
    QPainterPath tip;
    tip.moveTo(-7, -4);
    tip.lineTo(-14, 0);
    tip.lineTo(-7, 4);
    tip.closeSubpath();
    OutlinedShape(p, eraser, kTint);
    OutlinedShape(p, body, kAccent);
    OutlinedShape(p, tip, kPaper);
    QPainterPath lead;
    lead.moveTo(-11, -1.7);
    lead.lineTo(-14, 0);
    lead.lineTo(-11, 1.7);
    lead.closeSubpath();
    p.setPen(InkPen());
    p.setBrush(kInk);
    p.drawPath(lead);
    p.restore();
}

void DrawTrash(QPainter &p)
{
    QPainterPath can;
    can.moveTo(8.5, 10);
    can.lineTo(10, 27);
    can.lineTo(22, 27);
    can.lineTo(23.5, 10);
    can.closeSubpath();
    OutlinedShape(p, can);
    p.setPen(InkPen());
    p.drawLine(QPointF(14, 14), QPointF(14.4, 23));
    p.drawLine(QPointF(18, 14), QPointF(17.6, 23));
    QPainterPath handle;
    handle.moveTo(12.5, 7);
    handle.lineTo(12.5, 4.5);
    handle.lineTo(19.5, 4.5);
    handle.lineTo(19.5, 7);
    p.setBrush(Qt::NoBrush);
    p.drawPath(handle);
    p.drawLine(QPointF(6, 7.5), QPointF(26, 7.5));
}

// A font: a card with a capital on it.
void DrawFontCard(QPainter &p)
{
    OutlinedShape(p, RoundedRect(QRectF(4, 3, 19, 23), 2));
    FillPath(p, TextPath(QStringLiteral("A"), gGlyphFamily, 15, QPointF(13.5, 13.5)), kInk);
}

void DrawAdd(QPainter &p)
{
    DrawFontCard(p);
    Badge(p, QPointF(23.5, 23.5), 7, true);
}

void DrawRemove(QPainter &p)
{
    DrawFontCard(p);
    Badge(p, QPointF(23.5, 23.5), 7, false);
}

QPainterPath Bolt()
{
    QPainterPath bolt;
    bolt.moveTo(19, 3);
    bolt.lineTo(7.5, 18);
    bolt.lineTo(15, 18);
    bolt.lineTo(13, 29);
    bolt.lineTo(24.5, 13);
    bolt.lineTo(17, 13);
    bolt.closeSubpath();
    return bolt;
}

void DrawActivate(QPainter &p)
{
    FillRounded(p, Bolt(), kAccent);
}

void DrawDeactivate(QPainter &p)
{
    OutlinedShape(p, Bolt(), kPaper);
    QPainterPath strike;
    strike.moveTo(5, 5);
    strike.lineTo(27, 27);
    KnockOut(p, strike, 5);
    p.setPen(InkPen());
    p.drawPath(strike);
}

void DrawLocations(QPainter &p)
{
    const QRectF window(3, 5, 26, 22);
    OutlinedShape(p, RoundedRect(window, 2));
    // The side panel, with its list of locations.
    p.setPen(Qt::NoPen);
    p.setBrush(kTint);
    p.drawRect(QRectF(4, 6, 8, 20));
    p.setPen(InkPen());
    p.drawLine(QPointF(12, 6), QPointF(12, 26));
    p.setPen(QPen(kAccent, kStroke, Qt::SolidLine, Qt::FlatCap));
    for (qreal y : {10.0, 14.0, 18.0})
        p.drawLine(QPointF(6, y), QPointF(10, y));
    p.setPen(QPen(kInk, kStroke, Qt::SolidLine, Qt::FlatCap));
    for (qreal y : {10.0, 14.0})
        p.drawLine(QPointF(15, y), QPointF(y == 10.0 ? 26 : 23, y));
}

// The three views share one language: the first panel is the selected one.
void Tiles(QPainter &p, const std::vector<QRectF> &tiles)
{
    bool first = true;
    for (const QRectF &tile : tiles) {
        OutlinedShape(p, RoundedRect(tile, 1.5), first ? kAccent : kPaper);
        first = false;
    }
}

void DrawBox(QPainter &p)
{
    Tiles(p, {QRectF(4, 4, 10, 10), QRectF(18, 4, 10, 10), QRectF(4, 18, 10, 10), QRectF(18, 18, 10, 10)});
}

void DrawLine(QPainter &p)
{
    Tiles(p, {QRectF(4, 4, 24, 6), QRectF(4, 13, 24, 6), QRectF(4, 22, 24, 6)});
}

void DrawColumn(QPainter &p)
{
    Tiles(p, {QRectF(4, 4, 10, 6), QRectF(18, 4, 10, 6), QRectF(4, 13, 10, 6), QRectF(18, 13, 10, 6),
              QRectF(4, 22, 10, 6), QRectF(18, 22, 10, 6)});
}

void DrawPreview(QPainter &p)
{
    QPainterPath lens;
    lens.addEllipse(QPointF(13.5, 13.5), 10, 10);
    QPainterPath handle;
    handle.moveTo(21, 21);
    handle.lineTo(28.5, 28.5);
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(handle);
    OutlinedShape(p, lens);
    FillPath(p, TextPath(QStringLiteral("Aa"), gGlyphFamily, 11.5, QPointF(13.5, 14)), kAccent);
}

void DrawHelp(QPainter &p)
{
    QPainterPath circle;
    circle.addEllipse(QPointF(16, 16), 13, 13);
    FillPath(p, circle, kAccent);
    FillPath(p, TextPath(QStringLiteral("?"), gGlyphFamily, 20, QPointF(16, 16)), kOnAccent);
}

// ---- Window button icons, 20 x 20 -----------------------------------------

// Four lines of text, aligned left (0), centre (1) or right (2).
void DrawAlignment(QPainter &p, int alignment)
{
    p.setPen(QPen(kInk, kStroke, Qt::SolidLine, Qt::FlatCap));
    const qreal full = 16, left = 2;
    const qreal lengths[] = {16, 10, 16, 10};
    const qreal rows[] = {4, 8, 12, 16};
    for (int i = 0; i < 4; ++i) {
        const qreal length = lengths[i];
        qreal x = left;
        if (alignment == 1)
            x = left + (full - length) / 2;
        else if (alignment == 2)
            x = left + full - length;
        p.drawLine(QPointF(x, rows[i]), QPointF(x + length, rows[i]));
    }
}

QPainterPath Triangle(qreal left, qreal right, qreal top, qreal bottom, bool pointsRight)
{
    QPainterPath path;
    const qreal middle = (top + bottom) / 2;
    if (pointsRight) {
        path.moveTo(left, top);
        path.lineTo(right, middle);
        path.lineTo(left, bottom);
    } else {
        path.moveTo(right, top);
        path.lineTo(left, middle);
        path.lineTo(right, bottom);
    }
    path.closeSubpath();
    return path;
}

void DrawPlay(QPainter &p)
{
    FillRounded(p, Triangle(5.5, 16, 3.5, 16.5, true), kAccent);
}

void DrawPause(QPainter &p)
{
    FillRounded(p, RoundedRect(QRectF(5, 4, 3.5, 12), 0.5), kAccent);
    FillRounded(p, RoundedRect(QRectF(11.5, 4, 3.5, 12), 0.5), kAccent);
}

void DrawNext(QPainter &p)
{
    FillRounded(p, Triangle(4, 12.5, 4.5, 15.5, true), kInk);
    FillRounded(p, RoundedRect(QRectF(13.5, 4.5, 2.5, 11), 0.5), kInk);
}

void DrawPrev(QPainter &p)
{
    FillRounded(p, RoundedRect(QRectF(4, 4.5, 2.5, 11), 0.5), kInk);
    FillRounded(p, Triangle(7.5, 16, 4.5, 15.5, false), kInk);
}

void DrawAddSmall(QPainter &p)
{
    Badge(p, QPointF(10, 10), 8, true);
}

void DrawCopy(QPainter &p)
{
    OutlinedShape(p, RoundedRect(QRectF(2, 2, 10, 12), 1.5));
    QPainterPath front = RoundedRect(QRectF(7, 6, 11, 12), 1.5);
    KnockOut(p, front, 4);
    OutlinedShape(p, front);
    p.setPen(QPen(kAccent, kStroke, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(10, 10), QPointF(15, 10));
    p.drawLine(QPointF(10, 14), QPointF(13.5, 14));
}

void DrawCustom(QPainter &p)
{
    // Typed text ending at a caret: your own words.
    FillPath(p, TextPath(QStringLiteral("T"), gGlyphFamily, 15, QPointF(7, 10)), kInk);
    p.setPen(QPen(kAccent, kStroke, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(15, 3.5), QPointF(15, 16.5));
    p.drawLine(QPointF(12.5, 3), QPointF(17.5, 3));
    p.drawLine(QPointF(12.5, 17), QPointF(17.5, 17));
}

void DrawAbc(QPainter &p)
{
    FillPath(p, TextPath(QStringLiteral("abc"), gGlyphFamily, 11.5, QPointF(10, 9.5), -0.3), kInk);
    p.setPen(QPen(kAccent, kStroke, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2, 16), QPointF(18, 16));
}

void DrawQuick(QPainter &p)
{
    FillPath(p, TextPath(QStringLiteral("Qq"), gGlyphFamily, 13, QPointF(10, 9)), kInk);
    p.setPen(QPen(kAccent, kStroke, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2, 17), QPointF(18, 17));
}

// ---- The about window's logo, 599 x 204 ----------------------------------

// The about window lays its labels and its OK button over the right-hand
// part (from x = 199 on), so the logo keeps that part plain white and puts the
// mark and the wordmark in a panel on the left.
void DrawLogo(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 599, 204), Qt::white);
    const QRectF panel(0, 0, 186, 204);
    p.fillRect(panel, QColor(0xf4, 0xf2, 0xfe));
    p.fillRect(QRectF(186, 0, 2, 204), kTint);

    // The mark: a type block with a "V" cut from two strokes and a baseline.
    const QRectF mark(61, 30, 64, 64);
    FillPath(p, RoundedRect(mark, 14), kAccent);
    QPainterPath v;
    v.moveTo(mark.left() + 17, mark.top() + 16);
    v.lineTo(mark.center().x(), mark.bottom() - 18);
    v.lineTo(mark.right() - 17, mark.top() + 16);
    p.setPen(QPen(kOnAccent, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
    p.setPen(QPen(kTint, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(mark.left() + 14, mark.bottom() - 11), QPointF(mark.right() - 14, mark.bottom() - 11));

    QPainterPath name = TextPath(QStringLiteral("Velmaron"), gWordmarkFamily, 30, QPointF(93, 0), 0.5);
    name.translate(0, 130 - name.boundingRect().bottom());
    FillPath(p, name, QColor(0x2b, 0x21, 0x5e));
    QPainterPath product =
        TextPath(QStringLiteral("Typorama"), gWordmarkRegular, 21, QPointF(93, 0), 0.5, QFont::Normal);
    product.translate(0, 158 - product.boundingRect().bottom());
    FillPath(p, product, kAccent);
}

// ---- The program's icon, 64 x 64, for the desktop's menus and docks -------

// Two font panels: a tinted one behind, and in front an accent card with a
// white "Aa" standing on a light baseline. Drawn in 64 logical units and
// rendered at every size the desktop asks for.
void DrawAppIcon(QPainter &p)
{
    FillPath(p, RoundedRect(QRectF(18, 4, 42, 42), 9), kTint);
    const QRectF card(4, 16, 46, 46);
    FillPath(p, RoundedRect(card, 10), kAccent);
    FillPath(p, TextPath(QStringLiteral("Aa"), gWordmarkFamily, 26, QPointF(card.center().x(), 36)),
             kOnAccent);
    p.setPen(QPen(kTint, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(card.left() + 9, card.bottom() - 9), QPointF(card.right() - 9, card.bottom() - 9));
}

// The sizes of the icon theme's folders that the icon is written into.
constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct Picture
{
    QString file;
    QSize size;
    std::function<void(QPainter &)> draw;
};

std::vector<Picture> AllPictures()
{
    const QSize toolbar(32, 32), button(20, 20);
    return {
        {"preview.png", toolbar, DrawPreview},
        {"velmaronlogo.png", QSize(599, 204), DrawLogo},
        {"column.png", toolbar, DrawColumn},
        {"remove.png", toolbar, DrawRemove},
        {"add.png", toolbar, DrawAdd},
        {"help.png", toolbar, DrawHelp},
        {"line.png", toolbar, DrawLine},
        {"box.png", toolbar, DrawBox},
        {"locations.png", toolbar, DrawLocations},
        {"activate.png", toolbar, DrawActivate},
        {"folder.png", toolbar, DrawFolder},
        {"pencil.png", toolbar, DrawPencil},
        {"delete.png", toolbar, DrawTrash},
        {"deactivate.png", toolbar, DrawDeactivate},
        {"addsmall.png", button, DrawAddSmall},
        {"copy.png", button, DrawCopy},
        {"right.png", button,
         [](QPainter &p) {
             DrawAlignment(p, 2);
         }},
        {"centre.png", button,
         [](QPainter &p) {
             DrawAlignment(p, 1);
         }},
        {"left.png", button,
         [](QPainter &p) {
             DrawAlignment(p, 0);
         }},
        {"play.png", button, DrawPlay},
        {"next1.png", button, DrawNext},
        {"pause.png", button, DrawPause},
        {"prev.png", button, DrawPrev},
        {"custom.png", button, DrawCustom},
        {"abc.png", button, DrawAbc},
        {"quick.png", button, DrawQuick},
    };
}

QImage Render(const Picture &picture, qreal scale)
{
    QImage image(picture.size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    picture.draw(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Finds the first of `fileNames` under the usual font folders and registers
// it with this program; returns its family, or an empty text.
QString LoadFont(const QStringList &fileNames)
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts");
    for (const QString &fileName : fileNames) {
        for (const QString &folder : folders) {
            QDirIterator it(folder, {fileName}, QDir::Files, QDirIterator::Subdirectories);
            if (!it.hasNext())
                continue;
            const int id = QFontDatabase::addApplicationFont(it.next());
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.first();
        }
    }
    return QString();
}

// Writes review sheets: <prefix>-light-1x.png, -light-2x, -dark-1x, -dark-2x
// hold every icon magnified (1x by 4, 2x by 2, so both show at one size and
// single pixels can be judged) on a light and on a dark toolbar colour;
// <prefix>-logo.png holds the logo at 1x, with the places of the about
// window's controls marked, and a corner of it at 2x.
int WriteSheets(const std::vector<Picture> &pictures, const QString &prefix)
{
    constexpr int kZoom = 4, kPerRow = 6, kCell = 32 * kZoom + 16;
    const struct
    {
        const char *name;
        QColor colour;
    } backgrounds[] = {{"light", QColor(0xf3, 0xf3, 0xf3)}, {"dark", QColor(0x2d, 0x2d, 0x2d)}};
    std::vector<const Picture *> icons;
    for (const Picture &picture : pictures) {
        if (picture.size.width() <= 32)
            icons.push_back(&picture);
    }
    const int rows = int(icons.size() + kPerRow - 1) / kPerRow;
    for (const auto &background : backgrounds) {
        for (int scale = 1; scale <= 2; ++scale) {
            QImage sheet(kPerRow * kCell, rows * kCell, QImage::Format_ARGB32);
            sheet.fill(background.colour);
            QPainter painter(&sheet);
            for (size_t i = 0; i < icons.size(); ++i) {
                QImage image = Render(*icons[i], scale);
                image =
                    image.scaled(image.size() * (kZoom / scale), Qt::KeepAspectRatio, Qt::FastTransformation);
                painter.drawImage(QPoint(int(i % kPerRow) * kCell + 8, int(i / kPerRow) * kCell + 8), image);
            }
            painter.end();
            const QString path = QStringLiteral("%1-%2-%3x.png").arg(prefix, background.name).arg(scale);
            if (!sheet.save(path))
                return 1;
        }
    }
    for (const Picture &picture : pictures) {
        if (picture.size.width() <= 32)
            continue;
        QImage sheet(picture.size.width() + 16, picture.size.height() + 440, QImage::Format_ARGB32);
        sheet.fill(Qt::gray);
        QPainter painter(&sheet);
        painter.drawImage(QPoint(8, 8), Render(picture, 1));
        // Where the about window puts its name label, link label and OK button.
        painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
        for (const QRect &control :
             {QRect(199, 20, 380, 20), QRect(199, 52, 380, 20), QRect(349, 142, 80, 22)})
            painter.drawRect(control.translated(8, 8));
        painter.drawImage(QPoint(8, picture.size.height() + 24), Render(picture, 2).copy(0, 0, 500, 408));
        painter.end();
        if (!sheet.save(prefix + QStringLiteral("-logo.png")))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The generator never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    gGlyphFamily = LoadFont({QStringLiteral("DejaVuSans-Bold.ttf"), QStringLiteral("Cantarell-Bold.otf")});
    gWordmarkFamily = LoadFont({QStringLiteral("Cantarell-Bold.otf"), QStringLiteral("DejaVuSans-Bold.ttf")});
    gWordmarkRegular = LoadFont({QStringLiteral("Cantarell-Regular.otf"), QStringLiteral("DejaVuSans.ttf")});
    if (gGlyphFamily.isEmpty() || gWordmarkFamily.isEmpty() || gWordmarkRegular.isEmpty()) {
        err << "draw_pictures: needs DejaVu Sans or Cantarell (fonts-dejavu-core, fonts-cantarell)\n";
        return 1;
    }

    const std::vector<Picture> pictures = AllPictures();
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--sheet"))
        return WriteSheets(pictures, args.at(2));

    const QString folder = args.size() > 1 ? args.at(1) : QStringLiteral(TYPORAMA_PICTURES_DIR);
    if (!QDir().mkpath(folder)) {
        err << "draw_pictures: cannot create " << folder << "\n";
        return 1;
    }
    // The program's icon, as the hicolor icon theme lays it out:
    // <icons>/hicolor/<size>x<size>/apps/typorama.png.
    const QString icons =
        args.size() > 1 ? QDir(folder).filePath(QStringLiteral("icons")) : QStringLiteral(TYPORAMA_ICONS_DIR);
    const Picture appIcon{QStringLiteral("typorama.png"), QSize(64, 64), DrawAppIcon};
    for (const int size : kAppIconSizes) {
        const QString sizeFolder = QDir(icons).filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        const QString path = QDir(sizeFolder).filePath(appIcon.file);
        if (!QDir().mkpath(sizeFolder) || !Render(appIcon, size / 64.0).save(path, "PNG")) {
            err << "draw_pictures: cannot write " << path << "\n";
            return 1;
        }
    }

    for (const Picture &picture : pictures) {
        const QString base = picture.file.chopped(4); // without ".png"
        for (int scale = 1; scale <= 2; ++scale) {
            const QString name = scale == 1 ? picture.file : base + QStringLiteral("@2x.png");
            const QString path = QDir(folder).filePath(name);
            if (!Render(picture, scale).save(path, "PNG")) {
                err << "draw_pictures: cannot write " << path << "\n";
                return 1;
            }
        }
    }
    return 0;
}
