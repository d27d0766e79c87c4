/*
 * Draws the toolbar pictures and the window icon in code and hands them out by name.
 * LoadResPicture looks in its cache first; on a miss resolve turns the name into a drawing
 * function and a face, and render runs that function on an empty square image. The drawing
 * functions use fixed coordinates and take their colours from Ink, a few white strokes aside, so
 * one function yields both faces. A new toolbar picture needs such a function and an entry in
 * drawers().
 */
#include "common/kit/res_pictures.h"

#include "common/kit/toolbar_words.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>

namespace {

// The coordinates in the drawing functions are written for a 32 by 32 square; another size would
// need a scaled painter in render.
constexpr int kSize = 32;

// The two faces share the drawing; the normal face is a quieter version of
// the coloured face shown under the pointer.
struct Ink {
    bool hot;
    // The quiet face mixes three parts of the colour with one part of mid grey. kGreen, 46/160/67,
    // becomes 66/152/82, and white paper becomes 223 in each channel.
    QColor c(QRgb rgb) const {
        const QColor full = QColor::fromRgb(rgb);
        if (hot) return full;
        const QColor grey(128, 128, 128);
        return QColor((full.red() * 3 + grey.red()) / 4, (full.green() * 3 + grey.green()) / 4,
                      (full.blue() * 3 + grey.blue()) / 4);
    }
    // The outline has a fixed tone for each face and does not go through the mix in c().
    QColor outline() const { return hot ? QColor(0x1E, 0x2D, 0x44) : QColor(0x44, 0x4A, 0x52); }
    QPen pen(qreal width = 1.6) const { return QPen(outline(), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
    QPen stroke(QRgb rgb, qreal width) const { return QPen(c(rgb), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
};

// These are 0xRRGGBB, the reverse byte order of the area colours. QColor::fromRgb ignores the
// alpha byte, so leaving it out does not make them transparent.
constexpr QRgb kPaper = 0xFFFFFF;
constexpr QRgb kGreen = 0x2EA043;
constexpr QRgb kRed = 0xD9342B;
constexpr QRgb kBlue = 0x2F6FD0;
constexpr QRgb kGold = 0xE8A317;
constexpr QRgb kBrown = 0x9A6532;
constexpr QRgb kSteel = 0x8A99AD;

// fold cuts the top right corner, and the polyline adds the two inner edges of the flap: with r
// 23, t 3 and fold 6 the cut runs from (17, 3) to (23, 9). The painter is left without a brush, so
// a caller that fills shapes next sets its own.
void page(QPainter& p, const Ink& k, qreal l, qreal t, qreal r, qreal b, qreal fold = 6) {
    QPolygonF sheet;
    sheet << QPointF(l, t) << QPointF(r - fold, t) << QPointF(r, t + fold) << QPointF(r, b) << QPointF(l, b);
    p.setPen(k.pen());
    p.setBrush(k.c(kPaper));
    p.drawPolygon(sheet);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF() << QPointF(r - fold, t) << QPointF(r - fold, t + fold) << QPointF(r, t + fold));
}

// The lines start at top and go down by step: 12, 16 and 20 for the call in drawNew. The steel pen
// stays set on return.
void textLines(QPainter& p, const Ink& k, qreal l, qreal r, qreal top, int count, qreal step = 4) {
    p.setPen(k.stroke(kSteel, 1.4));
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(l, top + i * step), QPointF(r, top + i * step));
}

void triangle(QPainter& p, const Ink& k, qreal tipX, qreal baseX) {
    QPolygonF t;
    t << QPointF(tipX, 16) << QPointF(baseX, 8) << QPointF(baseX, 24);
    p.setPen(k.pen(1.2));
    p.setBrush(k.c(kBlue));
    p.drawPolygon(t);
}

void bar(QPainter& p, const Ink& k, qreal x) {
    p.setPen(k.pen(1.2));
    p.setBrush(k.c(kBlue));
    p.drawRect(QRectF(x, 8, 3, 16));
}

void drawNew(QPainter& p, const Ink& k) {
    page(p, k, 6, 3, 23, 29);
    textLines(p, k, 9, 17, 12, 3);
    p.setPen(k.pen(1.2));
    p.setBrush(k.c(kGreen));
    // The disc overlaps the lower right of the sheet, so it has to come after the page and its
    // lines.
    p.drawEllipse(QPointF(23, 23), 6.5, 6.5);
    // Plain white, not k.c(kPaper), which would turn the plus grey on the quiet face.
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(23, 19.5), QPointF(23, 26.5));
    p.drawLine(QPointF(19.5, 23), QPointF(26.5, 23));
}

void drawSave(QPainter& p, const Ink& k) {
    QPainterPath body;
    body.moveTo(4, 4);
    body.lineTo(24, 4);
    body.lineTo(28, 8);
    body.lineTo(28, 28);
    body.lineTo(4, 28);
    body.closeSubpath();
    p.setPen(k.pen());
    p.setBrush(k.c(kBlue));
    p.drawPath(body);
    p.setBrush(k.c(0xDDE3EA));
    p.drawRect(QRectF(9, 4, 13, 8));
    p.setBrush(k.c(0x4A5563));
    // The slot is only 3 wide, and an outline would cover much of it.
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(17, 5.5, 3, 5));
    p.setPen(k.pen());
    p.setBrush(k.c(kPaper));
    p.drawRect(QRectF(8, 17, 16, 11));
    textLines(p, k, 11, 21, 21, 2, 3.5);
}

void drawDel(QPainter& p, const Ink& k) {
    // The cross is stroked twice: 7.5 wide in the outline colour, then 5 wide in red, which leaves
    // a rim of 1.25 on each side. Both dark strokes come first; otherwise the second would cut
    // through the red of the first.
    p.setPen(QPen(k.outline(), 7.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
    p.setPen(k.stroke(kRed, 5));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void drawOpen(QPainter& p, const Ink& k) {
    QPolygonF back;
    back << QPointF(3, 8) << QPointF(11, 8) << QPointF(14, 11) << QPointF(26, 11) << QPointF(26, 26) << QPointF(3, 26);
    p.setPen(k.pen());
    p.setBrush(k.c(0xC98A12));
    p.drawPolygon(back);
    // The front flap shares the two lower corners of the back and covers it, so the back is drawn
    // first.
    QPolygonF front;
    front << QPointF(3, 26) << QPointF(8, 15) << QPointF(30, 15) << QPointF(26, 26);
    p.setBrush(k.c(kGold));
    p.drawPolygon(front);
}

void drawFind(QPainter& p, const Ink& k) {
    // The handle goes first so that the rim of the lens covers its upper end.
    p.setPen(QPen(k.c(kBrown), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
    p.setPen(k.pen(2.6));
    p.setBrush(k.c(0xCFE6FA));
    p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this
    // starts at 100 degrees and spans 70, a glint at the upper left.
    p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 70 * 16);
}

void drawPrint(QPainter& p, const Ink& k) {
    p.setPen(k.pen());
    p.setBrush(k.c(kPaper));
    // Painted from back to front: the body hides the lower end of this sheet, and the second sheet
    // then lies over the body.
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(k.c(0x7D8A9A));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2.5, 2.5);
    p.setBrush(k.c(kPaper));
    p.drawRect(QRectF(8, 19, 16, 10));
    textLines(p, k, 11, 21, 23, 2, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(k.c(kGreen));
    p.drawEllipse(QPointF(25, 15), 1.6, 1.6);
}

void drawClear(QPainter& p, const Ink& k) {
    // The two parts are drawn around the origin, meeting at x = 2, and tilted together. The
    // restore has to come before the ground line, or that would be tilted and shifted as well.
    p.save();
    p.translate(16, 15);
    p.rotate(-40);
    p.setPen(k.pen());
    p.setBrush(k.c(0xE7739A));
    p.drawRoundedRect(QRectF(-11, -6, 13, 12), 2, 2);
    p.setBrush(k.c(0x6C8EBF));
    p.drawRoundedRect(QRectF(2, -6, 10, 12), 2, 2);
    p.restore();
    p.setPen(k.stroke(kSteel, 1.8));
    p.drawLine(QPointF(6, 28), QPointF(27, 28));
}

void drawRevise(QPainter& p, const Ink& k) {
    p.save();
    // Drawn upright around the origin, then turned 45 degrees clockwise: the tip at (0, 13) ends
    // near (6.8, 25.2), at the lower left.
    p.translate(16, 16);
    p.rotate(45);
    p.setPen(k.pen());
    p.setBrush(k.c(kGold));
    p.drawRect(QRectF(-3.5, -13, 7, 19));
    p.setBrush(k.c(0xE7739A));
    p.drawRect(QRectF(-3.5, -15.5, 7, 3));
    QPolygonF tip;
    tip << QPointF(-3.5, 6) << QPointF(3.5, 6) << QPointF(0, 13);
    p.setBrush(k.c(0xF2D5A5));
    p.drawPolygon(tip);
    p.setBrush(k.outline());
    p.drawPolygon(QPolygonF() << QPointF(-1.2, 10.5) << QPointF(1.2, 10.5) << QPointF(0, 13));
    p.restore();
}

void drawCheck(QPainter& p, const Ink& k) {
    QPolygonF tick;
    tick << QPointF(6, 17) << QPointF(13, 24) << QPointF(26, 8);
    p.setBrush(Qt::NoBrush);
    // The same rim as in drawDel: a wide dark stroke under a narrower coloured one.
    p.setPen(QPen(k.outline(), 7.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(tick);
    p.setPen(k.stroke(kGreen, 5));
    p.drawPolyline(tick);
}

// The exact mirror of drawEnd about x = 16: the bar at 5 to 8 answers the one at 24 to 27, and the
// tips at 9 and 17 answer 23 and 15. Move one and the other must follow.
void drawFirst(QPainter& p, const Ink& k) {
    bar(p, k, 5);
    triangle(p, k, 9, 18);
    triangle(p, k, 17, 26);
}
// Points left, a single step back and the mirror of drawNext; the picture with the bar on the
// right is drawEnd.
void drawLast(QPainter& p, const Ink& k) { triangle(p, k, 9, 22); }
void drawNext(QPainter& p, const Ink& k) { triangle(p, k, 23, 10); }
void drawEnd(QPainter& p, const Ink& k) {
    triangle(p, k, 15, 6);
    triangle(p, k, 23, 14);
    bar(p, k, 24);
}

void drawEvent(QPainter& p, const Ink& k) {
    p.setPen(k.pen());
    p.setBrush(k.c(kPaper));
    p.drawRoundedRect(QRectF(4, 6, 24, 22), 2, 2);
    p.setBrush(k.c(kRed));
    p.drawRect(QRectF(4, 6, 24, 6));
    p.setPen(k.pen(2.2));
    p.drawLine(QPointF(10, 3.5), QPointF(10, 8));
    p.drawLine(QPointF(22, 3.5), QPointF(22, 8));
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            // One cell of the twelve is red, the third in the middle row, at (17.5, 19).
            p.setBrush(r == 1 && c == 2 ? k.c(kRed) : k.c(kSteel));
            p.drawRect(QRectF(7.5 + c * 5, 15 + r * 4, 3, 2.5));
        }
}

void drawJour(QPainter& p, const Ink& k) {
    p.setPen(k.pen());
    p.setBrush(k.c(0x3F7F4F));
    p.drawRoundedRect(QRectF(6, 3, 21, 26), 1.5, 1.5);
    p.setBrush(k.c(0x2F5F3B));
    p.drawRect(QRectF(6, 3, 4, 26));
    p.setBrush(k.c(kPaper));
    p.drawRect(QRectF(13, 8, 11, 6));
    p.setPen(k.stroke(kSteel, 1.2));
    p.drawLine(QPointF(15, 11), QPointF(22, 11));
}

void drawHelp(QPainter& p, const Ink& k) {
    p.setPen(k.pen());
    p.setBrush(k.c(kBlue));
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    QPainterPath q;
    q.moveTo(11.5, 12.5);
    q.cubicTo(11.5, 6.5, 20.5, 6.5, 20.5, 12);
    q.cubicTo(20.5, 15.5, 16, 15.5, 16, 19.5);
    // drawPath also fills, closing an open curve as it does so; without this the hook would be
    // filled with the brush of the disc.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 24.5), 2, 2);
}

void drawExit(QPainter& p, const Ink& k) {
    p.setPen(k.pen());
    p.setBrush(k.c(0xD8D2C4));
    // The frame comes first, as the open door covers the left 10 of its 15 units. The arrow starts
    // at 17, still inside the frame, and ends outside it at 30.
    p.drawRect(QRectF(4, 3, 15, 26));
    QPolygonF door;
    door << QPointF(4, 3) << QPointF(14, 6) << QPointF(14, 29) << QPointF(4, 29);
    p.setBrush(k.c(kBrown));
    p.drawPolygon(door);
    p.setBrush(k.c(kGold));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(11.5, 17), 1.3, 1.3);
    QPolygonF arrow;
    arrow << QPointF(17, 14) << QPointF(23, 14) << QPointF(23, 9.5) << QPointF(30, 16.5) << QPointF(23, 23.5)
          << QPointF(23, 19) << QPointF(17, 19);
    p.setPen(k.pen(1.2));
    p.setBrush(k.c(kGreen));
    p.drawPolygon(arrow);
}

void drawAcc(QPainter& p, const Ink& k) {
    // The connecting lines are drawn before the boxes, which cover their ends.
    p.setPen(k.stroke(kSteel, 1.4));
    p.drawLine(QPointF(8, 8), QPointF(8, 24));
    p.drawLine(QPointF(8, 16), QPointF(13, 16));
    p.drawLine(QPointF(8, 24), QPointF(13, 24));
    const qreal ys[] = {8, 16, 24};
    for (int i = 0; i < 3; ++i) {
        // The first box stands at 4 over the trunk line at 8, the other two are indented to 13.
        // The text strokes move along: they start at 13 for the first row and at 22 for the
        // others.
        const qreal x = i == 0 ? 4 : 13;
        p.setPen(k.pen(1.2));
        p.setBrush(k.c(i == 0 ? kGold : kBlue));
        p.drawRect(QRectF(x, ys[i] - 3, 6, 6));
        p.setPen(k.stroke(0x4A5563, 2));
        p.drawLine(QPointF(x + 9, ys[i]), QPointF(28, ys[i]));
    }
}

void drawMod(QPainter& p, const Ink& k) {
    page(p, k, 5, 3, 27, 29);
    p.setPen(QPen(k.c(kBlue), 1.3, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(9, 11, 14, 14));
    p.drawLine(QPointF(16, 11), QPointF(16, 25));
    p.drawLine(QPointF(9, 18), QPointF(23, 18));
}

void drawAbs(QPainter& p, const Ink& k) {
    page(p, k, 5, 3, 27, 29);
    textLines(p, k, 14, 23, 10, 4, 4.5);
    // The quotation mark comes from a font, so its shape depends on what the system supplies for
    // "Serif"; the other pictures are plain shapes.
    QFont f(QStringLiteral("Serif"));
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(k.c(kBlue));
    p.drawText(QRectF(6, 6, 9, 14), Qt::AlignCenter, QStringLiteral("\u201C"));
}

void drawFrm(QPainter& p, const Ink& k) {
    p.setPen(k.pen());
    p.setBrush(k.c(kPaper));
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 2, 2);
    p.setBrush(k.c(kBlue));
    p.drawRect(QRectF(2.5, 4.5, 27, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(k.c(0xC0C0C0));
    p.drawRect(QRectF(4, 12, 24, 4));
    p.setPen(k.stroke(kSteel, 1.3));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(6, 19.5 + i * 3), QPointF(26, 19.5 + i * 3));
    p.setPen(k.stroke(kRed, 1.3));
    p.drawLine(QPointF(12, 17), QPointF(12, 26));
}

using Drawer = void (*)(QPainter&, const Ink&);

// Built on the first call and kept for the whole run. The window icon is not in it, because its
// name has neither the "t-" prefix nor a face digit. Keys must be lower case to match what resolve
// is given.
const QHash<QString, Drawer>& drawers() {
    static const QHash<QString, Drawer> table = {
        {QStringLiteral("new"), drawNew},     {QStringLiteral("save"), drawSave},
        {QStringLiteral("del"), drawDel},     {QStringLiteral("open"), drawOpen},
        {QStringLiteral("find"), drawFind},   {QStringLiteral("print"), drawPrint},
        {QStringLiteral("clear"), drawClear}, {QStringLiteral("revise"), drawRevise},
        {QStringLiteral("check"), drawCheck}, {QStringLiteral("first"), drawFirst},
        {QStringLiteral("last"), drawLast},   {QStringLiteral("next"), drawNext},
        {QStringLiteral("end"), drawEnd},     {QStringLiteral("event"), drawEvent},
        {QStringLiteral("jour"), drawJour},   {QStringLiteral("help"), drawHelp},
        {QStringLiteral("exit"), drawExit},   {QStringLiteral("acc"), drawAcc},
        {QStringLiteral("mod"), drawMod},     {QStringLiteral("abs"), drawAbs},
    };
    return table;
}

// "t-save1" -> drawer of "save", hot face; "frm" -> the window icon.
bool resolve(const QString& lowerName, Drawer* drawer, bool* hot) {
    // Expects a name already in lower case. On false the two outputs are left as they were.
    if (lowerName == u"frm") {
        *drawer = drawFrm;
        *hot = true;
        return true;
    }
    // The shortest name that can pass has four characters: the prefix, one letter and the face
    // digit.
    if (!lowerName.startsWith(u"t-") || lowerName.length() < 4) return false;
    const QChar face = lowerName.back();
    if (face != u'0' && face != u'1') return false;
    // Cuts off the prefix and the digit: "t-save1" has 7 characters, so mid(2, 4) gives "save".
    const auto it = drawers().constFind(lowerName.mid(2, lowerName.length() - 3));
    if (it == drawers().constEnd()) return false;
    *drawer = it.value();
    *hot = face == u'1';
    return true;
}

QPixmap render(Drawer drawer, bool hot) {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawer(p, Ink{hot});
    // Painting has to be finished before the image is read for the pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap LoadResPicture(const QString& name) {
    // Keyed by the lower-case name, so "FRM" and "frm" share one entry. The cache has no lock and
    // holds pixmaps, which Qt ties to the GUI thread; call this from there.
    static QHash<QString, QPixmap> cache;
    const QString key = name.toLower();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd()) return it.value();
    Drawer drawer = nullptr;
    bool hot = false;
    // Unknown names are not stored: each request for one is resolved again and gives a null
    // pixmap.
    if (!resolve(key, &drawer, &hot)) return QPixmap();
    const QPixmap picture = render(drawer, hot);
    cache.insert(key, picture);
    return picture;
}

QIcon LoadResIcon(const QString& name) {
    const QPixmap picture = LoadResPicture(name);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

// Asks resolve alone, so nothing is drawn or cached.
bool HasResPicture(const QString& name) {
    Drawer drawer = nullptr;
    bool hot = false;
    return resolve(name.toLower(), &drawer, &hot);
}
