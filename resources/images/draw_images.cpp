// Draws the program's icons and bitmaps into PNG files named after their resource numbers
// (iconN_SIZE.png, bitmapN.png). Run by hand after changing a picture; the PNGs are committed.
//   QT_QPA_PLATFORM=offscreen svk_draw_images <folder>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, int width, int height)>;

// Renders one picture into a transparent ARGB image and writes it as PNG to folder/name; a write
// failure prints the path and returns false, and main keeps drawing the rest. With antialias off,
// shapes get hard pixel edges.
bool save(const QString& folder, const QString& name, int width, int height, const Draw& draw,
          bool antialias = true) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        painter.setRenderHint(QPainter::TextAntialiasing, antialias);
        draw(painter, width, height);
    }
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A padlock filling the rectangle: shackle above, body below with a keyhole.
void padlock(QPainter& p, const QRectF& r, QColor light, QColor dark, QColor shackle) {
    const double w = r.width();
    const double h = r.height();
    // All sizes are fractions of the rectangle: on a 16 x 16 icon the body spans x 1.92 to 14.08
    // and y 7.2 to 15.68, and the stroke is 2.08.
    const QRectF body(r.left() + w * 0.12, r.top() + h * 0.45, w * 0.76, h * 0.53);
    const double stroke = std::max(1.5, w * 0.13);
    // Shackle: an arch whose legs reach into the body.
    QPainterPath arch;
    // The legs are inset by 14% of the width plus half the stroke, so the stroke stays inside the
    // body's edge; they start one pixel below the body's top, so the body drawn later covers their
    // flat ends.
    const double legLeft = body.left() + w * 0.14 + stroke / 2;
    const double legRight = body.right() - w * 0.14 - stroke / 2;
    const double top = r.top() + stroke / 2 + h * 0.02;
    arch.moveTo(legLeft, body.top() + 1);
    arch.lineTo(legLeft, top + (legRight - legLeft) / 2);
    // The half circle's diameter is the distance between the legs, and the sweep from 180 by -180
    // degrees passes over the top.
    arch.arcTo(QRectF(legLeft, top, legRight - legLeft, legRight - legLeft), 180, -180);
    arch.lineTo(legRight, body.top() + 1);
    p.setBrush(Qt::NoBrush);
    // The shackle is drawn twice, a wider darker pen first as its outline and then its colour on
    // top; flat caps keep the leg ends square.
    p.setPen(QPen(shackle.darker(140), stroke + std::max(1.0, w * 0.03), Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arch);
    p.setPen(QPen(shackle, stroke, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arch);
    // Body with a vertical sheen.
    QLinearGradient fill(body.topLeft(), body.topRight());
    // The colour runs across the width, dark at both sides and lightest 35% of the way in.
    fill.setColorAt(0.0, dark);
    fill.setColorAt(0.35, light);
    fill.setColorAt(1.0, dark);
    p.setBrush(fill);
    p.setPen(QPen(dark.darker(160), std::max(1.0, w / 32)));
    p.drawRoundedRect(body, w * 0.08, w * 0.08);
    // Keyhole.
    p.setPen(Qt::NoPen);
    p.setBrush(dark.darker(250));
    // The keyhole's round part sits 42% down the body with a radius of at least 1; the slot below
    // it widens from 1.2k to 1.8k at 80% of the body's height.
    const QPointF c(body.center().x(), body.top() + body.height() * 0.42);
    const double k = std::max(1.0, w * 0.08);
    p.drawEllipse(c, k, k);
    QPainterPath slot;
    slot.moveTo(c.x() - k * 0.6, c.y());
    slot.lineTo(c.x() + k * 0.6, c.y());
    slot.lineTo(c.x() + k * 0.9, body.top() + body.height() * 0.8);
    slot.lineTo(c.x() - k * 0.9, body.top() + body.height() * 0.8);
    slot.closeSubpath();
    p.drawPath(slot);
}

void greyPadlock(QPainter& p, int w, int h) {
    padlock(p, QRectF(0, 0, w, h), QColor(0xd8, 0xd8, 0xd8), QColor(0x78, 0x78, 0x78), QColor(0x9a, 0x9a, 0x9a));
}

// The same padlock in the 16 colours of the basic palette, without smoothing.
void greyPadlockLowColour(QPainter& p, int, int) {
    // Fixed pixel coordinates that ignore the size arguments, so the picture only fits a 16 x 16
    // image; main draws it without antialiasing so that each rectangle fills whole pixels.
    const QColor black(0, 0, 0), grey(0x80, 0x80, 0x80), silver(0xc0, 0xc0, 0xc0), white(0xff, 0xff, 0xff);
    p.setPen(Qt::NoPen);
    // Shackle.
    p.setBrush(grey);
    p.drawRect(4, 1, 8, 2);
    p.drawRect(3, 2, 2, 5);
    p.drawRect(11, 2, 2, 5);
    // Body.
    p.setBrush(black);
    p.drawRect(1, 7, 14, 9);
    p.setBrush(silver);
    p.drawRect(2, 8, 12, 7);
    p.setBrush(white);
    p.drawRect(3, 8, 2, 7);
    p.setBrush(grey);
    p.drawRect(12, 8, 2, 7);
    // Keyhole.
    p.setBrush(black);
    p.drawRect(7, 9, 2, 2);
    p.drawRect(7, 11, 2, 3);
}

// A glyph filled with a colour and outlined with a darker one, centred in the rectangle.
void glyph(QPainter& p, const QRectF& r, const QString& text, QColor colour, double sizeFactor = 1.0,
           const QString& family = QStringLiteral("DejaVu Sans")) {
    // The text is first laid out as a path at the origin; its pixel size is the rectangle's height
    // times the factor, at least 6.
    QFont font(family);
    font.setBold(true);
    font.setPixelSize(std::max(6, static_cast<int>(r.height() * sizeFactor)));
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    // The tighter axis sets the scale, so the glyph keeps its proportions and leaves 2% spare: a
    // 50 x 15 path in a 38 x 20 rectangle gets min(0.76, 1.33) * 0.98, about 0.745.
    const double scale = std::min(r.width() / box.width(), r.height() / box.height()) * 0.98;
    // Save and restore keep the translate and scale from reaching the caller's painter.
    p.save();
    p.translate(r.center());
    p.scale(scale, scale);
    p.translate(-box.center());
    p.setPen(QPen(colour.darker(170), std::max(0.8, r.height() / 24.0)));
    // The gradient runs top to bottom in the path's own coordinates, lighter at the top.
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, colour.lighter(130));
    fill.setColorAt(1, colour);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void exclamationMark(QPainter& p, int w, int h) {
    const QColor red(0xe0, 0x10, 0x10);
    const double bar = w * 0.26;
    // The stem is 26% of the width at the top and narrows by a fifth of that on each side at the
    // bottom: on 16 x 16 it spans y 0.64 to 10.56, and the dot at y 13.44 with radius 2.29 ends
    // just inside the bottom edge.
    const QRectF stem(w / 2.0 - bar / 2, h * 0.04, bar, h * 0.62);
    QPainterPath path;
    path.moveTo(stem.left(), stem.top());
    path.lineTo(stem.right(), stem.top());
    path.lineTo(stem.right() - bar * 0.2, stem.bottom());
    path.lineTo(stem.left() + bar * 0.2, stem.bottom());
    path.closeSubpath();
    path.addEllipse(QPointF(w / 2.0, h * 0.84), bar * 0.55, bar * 0.55);
    p.setPen(QPen(red.darker(170), std::max(0.8, w / 20.0)));
    p.setBrush(red);
    p.drawPath(path);
}

void questionMark(QPainter& p, int w, int h) { glyph(p, QRectF(0, 0, w, h), QStringLiteral("?"), QColor(0xe0, 0x10, 0x10)); }

// Toolbar pictures, 40 x 32.
void toolbarPencil(QPainter& p, int w, int h) {
    // The pencil is drawn along the x axis with its tip at -len/2; turning by -40 degrees about
    // the centre makes the tip point to the lower left.
    p.translate(w / 2.0, h / 2.0);
    p.rotate(-40);
    const double len = 36, thick = 8;
    // The body runs from x -11 to 12, the eraser from 12 to 16, and the sharpened wood fills -18
    // to -11.
    const QRectF body(-len / 2 + 7, -thick / 2, len - 13, thick);
    QLinearGradient green(0, -thick / 2, 0, thick / 2);
    green.setColorAt(0, QColor(0x70, 0xd0, 0x60));
    green.setColorAt(0.5, QColor(0x20, 0xa0, 0x20));
    green.setColorAt(1, QColor(0x10, 0x60, 0x10));
    p.setPen(QPen(QColor(0x10, 0x40, 0x10), 0.8));
    p.setBrush(green);
    p.drawRect(body);
    // Eraser end.
    p.setBrush(QColor(0xf0, 0x90, 0xa0));
    p.drawRect(QRectF(body.right(), -thick / 2, 4, thick));
    // Sharpened wood and lead.
    QPainterPath tip;
    tip.moveTo(body.left(), -thick / 2);
    tip.lineTo(-len / 2, 0);
    tip.lineTo(body.left(), thick / 2);
    tip.closeSubpath();
    p.setBrush(QColor(0xf0, 0xd0, 0x90));
    p.drawPath(tip);
    QPainterPath lead;
    // The lead is the last 2.5 units of the wooden tip and shares its point.
    lead.moveTo(-len / 2 + 2.5, -1.2);
    lead.lineTo(-len / 2, 0);
    lead.lineTo(-len / 2 + 2.5, 1.2);
    lead.closeSubpath();
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawPath(lead);
}

void toolbarQuestion(QPainter& p, int w, int h) {
    glyph(p, QRectF(4, 1, w - 8, h - 2), QStringLiteral("?"), QColor(0xff, 0x8c, 0x00));
}

void toolbarPadlock(QPainter& p, int w, int h) {
    // A 26-wide padlock centred across the width, with 1 pixel above and below: on 40 x 32 it
    // spans x 7 to 33.
    padlock(p, QRectF((w - 26) / 2.0, 1, 26, h - 2), QColor(0xff, 0xc0, 0x60), QColor(0xe0, 0x70, 0x00),
            QColor(0xb0, 0xb0, 0xb0));
}

void toolbarDiskette(QPainter& p, int w, int) {
    // A 28 x 28 square centred across the width, 2 pixels from the top (x 6 to 34 on 40 wide); its
    // top-right corner is cut by a 4-pixel diagonal.
    const QRectF disk((w - 28) / 2.0, 2, 28, 28);
    QPainterPath shape;
    shape.moveTo(disk.topLeft());
    shape.lineTo(disk.right() - 4, disk.top());
    shape.lineTo(disk.right(), disk.top() + 4);
    shape.lineTo(disk.bottomRight());
    shape.lineTo(disk.bottomLeft());
    shape.closeSubpath();
    QLinearGradient yellow(disk.topLeft(), disk.bottomRight());
    yellow.setColorAt(0, QColor(0xff, 0xf0, 0x60));
    yellow.setColorAt(1, QColor(0xe0, 0xb0, 0x00));
    p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
    p.setBrush(yellow);
    p.drawPath(shape);
    // Metal shutter with its window.
    p.setBrush(QColor(0xc8, 0xc8, 0xd0));
    p.drawRect(QRectF(disk.left() + 6, disk.top(), 14, 9));
    p.setBrush(QColor(0x50, 0x50, 0x58));
    p.drawRect(QRectF(disk.left() + 15, disk.top() + 2, 3, 5));
    // Label.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(disk.left() + 4, disk.top() + 14, 20, 13));
    p.setPen(QPen(QColor(0x90, 0x90, 0xa0), 1));
    // Three ruled lines at 18, 21 and 24 below the disk's top, inside the label, which spans 14 to
    // 27.
    for (int y = 18; y <= 24; y += 3) p.drawLine(QPointF(disk.left() + 7, disk.top() + y), QPointF(disk.left() + 21, disk.top() + y));
}

void toolbarExit(QPainter& p, int w, int h) {
    glyph(p, QRectF(1, 6, w - 2, h - 12), QStringLiteral("EXIT"), QColor(0xe0, 0x00, 0x00), 1.0,
          QStringLiteral("DejaVu Sans Condensed"));
}

// Menu pictures, 20 x 20.
void disc(QPainter& p, const QRectF& r, QColor colour) {
    // The highlight centre is shifted up and left by a fifth of the size, so the disc looks lit
    // from the upper left.
    QRadialGradient fill(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.7);
    fill.setColorAt(0, colour.lighter(160));
    fill.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(fill);
    p.drawEllipse(r);
}

void menuAbout(QPainter& p, int w, int h) {
    disc(p, QRectF(1.5, 1.5, w - 3, h - 3), QColor(0x20, 0x60, 0xd0));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A white dot above a rounded bar, both centred on the disc.
    p.drawEllipse(QPointF(w / 2.0, 5.6), 1.6, 1.6);
    p.drawRoundedRect(QRectF(w / 2.0 - 1.5, 8.2, 3, 8), 0.8, 0.8);
}

void menuExit(QPainter& p, int w, int h) {
    disc(p, QRectF(1.5, 1.5, w - 3, h - 3), QColor(0xd0, 0x10, 0x10));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The diagonals are inset 6.5 pixels from each corner: on 20 x 20 they run from 6.5 to 13.5.
    p.drawLine(QPointF(6.5, 6.5), QPointF(w - 6.5, h - 6.5));
    p.drawLine(QPointF(w - 6.5, 6.5), QPointF(6.5, h - 6.5));
}

void menuHelp(QPainter& p, int w, int h) {
    disc(p, QRectF(1.5, 1.5, w - 3, h - 3), QColor(0x20, 0x90, 0x30));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(Qt::white);
    // A 14-pixel bold mark centred in the whole picture.
    p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QStringLiteral("?"));
}

void menuOpen(QPainter& p, int w, int h) {
    // On 20 x 20 the frame spans x 1.5 to 18.5 and y 2.5 to 17.5; a 4-pixel gradient strip runs
    // along its top and a light strip down its left side below it.
    const QRectF frame(1.5, 2.5, w - 3, h - 5);
    p.setPen(QPen(QColor(0x30, 0x30, 0x60), 1));
    p.setBrush(Qt::white);
    p.drawRect(frame);
    QLinearGradient title(frame.topLeft(), frame.topRight());
    title.setColorAt(0, QColor(30, 30, 136));
    title.setColorAt(1, QColor(129, 129, 255));
    p.setBrush(title);
    p.drawRect(QRectF(frame.left(), frame.top(), frame.width(), 4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0xd0, 0xf0));
    p.drawRect(QRectF(frame.left() + 1.5, frame.top() + 5.5, 4, frame.height() - 7));
}

void menuLock(QPainter& p, int w, int h) {
    padlock(p, QRectF(2, 0.5, w - 4, h - 1), QColor(0xff, 0xe0, 0x70), QColor(0xd0, 0x90, 0x00),
            QColor(0xa8, 0xa8, 0xa8));
}

void menuCheckVersion(QPainter& p, int w, int h) {
    const QRectF r(1.5, 1.5, w - 3, h - 3);
    disc(p, r, QColor(0x10, 0x70, 0xc0));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xe8, 0xf4, 0xff), 1));
    p.drawEllipse(QRectF(r.center().x() - 3.5, r.top(), 7, r.height()));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    p.drawLine(QPointF(r.left() + 2, r.top() + 5), QPointF(r.right() - 2, r.top() + 5));
    p.drawLine(QPointF(r.left() + 2, r.bottom() - 5), QPointF(r.right() - 2, r.bottom() - 5));
}

// The About page's logo: the program's name among rows of ones and zeros on a blue background.
// That background is the picture's key colour, pure blue, and so is left transparent here: the
// digits and the name stand on the page's own colour. Nothing drawn is pure blue.
void logo(QPainter& p, int w, int h) {
    QFont digits(QStringLiteral("DejaVu Sans Mono"));
    digits.setPixelSize(11);
    digits.setBold(true);
    p.setFont(digits);
    // Columns advance by the advance of '0' plus one pixel; odd rows start half a step further
    // right.
    const int step = QFontMetrics(digits).horizontalAdvance(QLatin1Char('0'));
    // Each call multiplies and adds in 32-bit unsigned arithmetic, where overflow wraps, and
    // returns bits 16 to 30 (0 to 32767); the fixed seed yields the same sequence on every run.
    std::uint32_t state = 0x5ea1u;  // a fixed sequence: the picture is the same at every drawing
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fff;
    };
    // Whole digits only: the rows end before the right edge instead of cutting a digit, and the
    // last row stands above the bottom edge (the page shows the picture uncut); the rows that fit
    // are centred from top to bottom.
    constexpr int kRowStep = 13, kDigitHeight = 9, kMargin = 2;
    // For h = 140: (140 - 4 - 9) / 13 + 1 = 10 rows, and the first baseline is (140 - 117 - 9) / 2
    // + 9 = 16, so the last sits at 133 and the margins are 7 above and below.
    const int rows = (h - 2 * kMargin - kDigitHeight) / kRowStep + 1;
    const int firstBaseline = (h - (rows - 1) * kRowStep - kDigitHeight) / 2 + kDigitHeight;
    for (int row = 0, y = firstBaseline; row < rows; ++row, y += kRowStep) {
        // A digit is drawn only while it ends at least 2 pixels before the right edge.
        for (int x = 2 + (row % 2) * step / 2; x + step <= w - 2; x += step + 1) {
            // Each digit takes three values in a fixed order, shade, alpha, then 1 or 0, so any
            // change in their order or count changes the whole picture. The colour stays within
            // red 40 to 84, green 70 to 159, blue 200 to 229 and alpha 70 to 179.
            const int shade = static_cast<int>(next() % 90);
            p.setPen(QColor(40 + shade / 2, 70 + shade, 200 + shade / 3, 70 + static_cast<int>(next() % 110)));
            p.drawText(x, y, next() % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(30);
    QPainterPath name;
    name.addText(0, 0, font, QStringLiteral("Silvervaultkeeperstudio"));
    const QRectF box = name.boundingRect();
    // The name only shrinks, never grows, to leave 8 pixels at each side, and is centred on the
    // picture.
    const double scale = std::min(1.0, (w - 16.0) / box.width());
    p.save();
    p.translate(w / 2.0, h / 2.0);
    p.scale(scale, scale);
    p.translate(-box.center());
    // A light halo keeps the name readable over the digits.
    p.setPen(QPen(QColor(245, 248, 255, 235), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(name);
    QLinearGradient fill(0, box.top(), 0, box.bottom());
    fill.setColorAt(0, QColor(129, 129, 250));
    fill.setColorAt(1, QColor(30, 30, 136));
    p.setPen(QPen(QColor(20, 20, 90), 0.9));
    p.setBrush(fill);
    p.drawPath(name);
    p.restore();
}

}  // namespace

// Takes exactly one argument, the output folder; a usage error exits with 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 1;
    }
    // The application object must exist before any font or painter is used.
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    // The file names follow the pattern that iconById and bitmapById look for; an icon gets only
    // the sizes drawn here, so icon201 has just 16 and 32.
    ok &= save(out, "icon68_16.png", 16, 16, greyPadlock);
    for (int size : {16, 32, 48, 64}) ok &= save(out, QStringLiteral("icon200_%1.png").arg(size), size, size, greyPadlock);
    for (int size : {16, 32}) {
        ok &= save(out, QStringLiteral("icon201_%1.png").arg(size), size, size, exclamationMark);
        ok &= save(out, QStringLiteral("icon202_%1.png").arg(size), size, size, questionMark);
    }
    ok &= save(out, "icon203_16.png", 16, 16, greyPadlockLowColour, false);

    ok &= save(out, "bitmap95.png", 40, 32, toolbarPencil);
    ok &= save(out, "bitmap24.png", 40, 32, toolbarQuestion);
    // An empty drawing saves a fully transparent 40 x 32 picture.
    ok &= save(out, "bitmap31.png", 40, 32, [](QPainter&, int, int) {});
    ok &= save(out, "bitmap93.png", 40, 32, toolbarPadlock);
    ok &= save(out, "bitmap26.png", 40, 32, toolbarDiskette);
    ok &= save(out, "bitmap25.png", 40, 32, toolbarExit);

    ok &= save(out, "bitmap86.png", 20, 20, menuAbout);
    ok &= save(out, "bitmap87.png", 20, 20, menuExit);
    ok &= save(out, "bitmap88.png", 20, 20, menuHelp);
    ok &= save(out, "bitmap89.png", 20, 20, menuOpen);
    ok &= save(out, "bitmap91.png", 20, 20, menuLock);
    ok &= save(out, "bitmap92.png", 20, 20, menuCheckVersion);

    ok &= save(out, "bitmap96.png", 355, 140, logo);
    // Each result is ANDed in, so every picture is still attempted after a failure, and any
    // failure exits with 2.
    return ok ? 0 : 2;
}
