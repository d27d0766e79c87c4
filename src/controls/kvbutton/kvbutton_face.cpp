#include "controls/kvbutton/kvbutton.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "controls/kvtext/control_units.h"
#include "controls/kvtext/draw_edge.h"
#include "platform/os/ole_color.h"

// The face of a kvButton: where caption and picture go, and the drawing of
// background, picture, caption, edges and hover frame into the kept image.

using namespace kvctl;

namespace {
constexpr int kInset = 30; // twips between the face's edge and the picture or the hover frame
} // namespace

// ---------------------------------------------------------------- face layout

kvButton::FaceLayout kvButton::ComputeFace(int W, int H, int TW, int TH, bool hasCaption, int captionAlignment,
                                           int pictureAlignment, bool stretch, QSize picture) {
    FaceLayout f;
    TH = std::min(TH, H);
    TW = std::min(TW, W);

    // The caption's place, and the band of the face left to the picture.
    if (hasCaption && captionAlignment >= 0 && captionAlignment <= 8) {
        switch (captionAlignment / 3) {
            case 0:
                f.textY = 0;
                f.bandTop = TH;
                f.bandBottom = H;
                break;
            case 1:
                f.textY = H > TH ? (H - TH) / 2 : 0;
                f.bandTop = 0;
                f.bandBottom = H;
                break;
            default:
                f.textY = H > TH ? H - TH : 0;
                f.bandTop = 0;
                f.bandBottom = H - TH;
                break;
        }
        switch (captionAlignment % 3) {
            case 0: f.textX = 0; break;
            case 1: f.textX = W > TW ? (W - TW) / 2 : 0; break;
            default: f.textX = W > TW ? W - TW : 0; break;
        }
        f.bandTop = std::max(f.bandTop, 0);
        f.bandBottom = std::max(f.bandBottom, 0);
    }

    if (picture.isEmpty() || f.bandTop == f.bandBottom) return f;
    f.drawPicture = true;
    const int picW = picture.width(), picH = picture.height();

    if (stretch) {
        // The whole picture over the room the caption leaves, inset at the top and left.
        const int width = W > 2 * kInset ? W - 2 * kInset : W;
        int height;
        if (captionAlignment >= 3 && captionAlignment <= 5)
            height = H > 2 * kInset ? H - 2 * kInset : H;
        else
            height = (H - TH) > 2 * kInset ? (H - TH) - 2 * kInset : (H - TH);
        f.part = QRect(0, 0, picW, picH);
        f.dest = QRect(kInset, f.bandTop + kInset, width, height);
        return f;
    }

    const int bandH = f.bandBottom - f.bandTop;
    int top = 0, left = 0;
    if (pictureAlignment >= 0 && pictureAlignment <= 8) {
        switch (pictureAlignment / 3) {
            case 0: top = f.bandTop; break;
            case 1: top = bandH < picH ? f.bandTop : f.bandTop + (bandH - picH) / 2; break;
            default: top = bandH < picH ? f.bandTop : f.bandTop + bandH - picH; break;
        }
        switch (pictureAlignment % 3) {
            case 0: left = 0; break;
            case 1: left = W > picW ? (W - picW) / 2 : 0; break;
            default: left = W > picW ? W - picW : 0; break;
        }
    }
    top = std::max(top, 0);
    // The part that fits, drawn inset by 30 at its top and left and so 30
    // smaller in both directions, its bottom right corner where it would end.
    const int partW = std::min(picW, W), partH = std::min(picH, bandH);
    f.part = QRect(0, 0, partW, partH);
    f.dest = QRect(left + kInset, top + kInset, partW - kInset, partH - kInset);
    return f;
}

// ---------------------------------------------------------------- drawing

QRect kvButton::innerRect() const {
    const int b = BorderWidth(borderStyle_, appearance_);
    const QRect r = rect().adjusted(b, b, -b, -b);
    return r.isValid() ? r : QRect(b, b, 0, 0);
}

// The face image covers the inner area; a new size starts from the back colour.
void kvButton::ensureFace() {
    const QSize size = innerRect().size();
    const qreal dpr = devicePixelRatioF();
    if (!face_.isNull() && face_.deviceIndependentSize().toSize() == size && face_.devicePixelRatio() == dpr) return;
    if (size.isEmpty()) {
        face_ = QImage();
        return;
    }
    face_ = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
    face_.setDevicePixelRatio(dpr);
    face_.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    face_.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    face_.fill(OleColorToQColor(backColor_));
}

void kvButton::redraw() { drawFace(isEnabled() ? picture_ : disablePicture_); }

// Background, picture and caption in one pass. The caption's cell is not
// filled, so a caption may stand over the picture.
void kvButton::drawFace(const QPixmap& picture) {
    if (quiet_) return;
    if (initDepth_ > 0) {
        initPicture_ = picture;
        initDirty_ = true;
        return;
    }
    ensureFace();
    if (face_.isNull()) return;
    const QSize inner = face_.deviceIndependentSize().toSize();
    const int W = inner.width() * kTwipsPerPixel;
    const int H = inner.height() * kTwipsPerPixel;

    QString caption = caption_;
    caption.remove(QLatin1Char('\r'));
    const QStringList lines = caption.split(QLatin1Char('\n'));
    const QFontMetrics fm(font(), &face_);
    int textW = 0;
    for (const QString& line : lines) textW = std::max(textW, fm.horizontalAdvance(line));
    const int textH = fm.height() + int(lines.size() - 1) * fm.lineSpacing();

    QSize pictureTwips;
    if (!picture.isNull()) pictureTwips = picture.deviceIndependentSize().toSize() * kTwipsPerPixel;
    const FaceLayout f = ComputeFace(W, H, textW * kTwipsPerPixel, textH * kTwipsPerPixel, !caption_.isEmpty(),
                                     captionAlignment_, pictureAlignment_, stretch_, pictureTwips);

    QPainter p(&face_);
    p.fillRect(QRect(QPoint(0, 0), inner), OleColorToQColor(mouseState_ == MouseIn ? hotColor_ : backColor_));
    if (f.drawPicture && f.dest.width() > 0 && f.dest.height() > 0) {
        const QRect target = TwipsRectToPixels(f.dest.x(), f.dest.y(), f.dest.width(), f.dest.height());
        const qreal dpr = picture.devicePixelRatio();
        const QRectF source(0, 0, f.part.width() * dpr / kTwipsPerPixel, f.part.height() * dpr / kTwipsPerPixel);
        if (!target.isEmpty()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(QRectF(target), picture, source);
        }
    }
    if (!caption.isEmpty()) {
        p.setFont(font());
        p.setPen(OleColorToQColor(foreColor_));
        const QPoint at(TwipsToPixels(f.textX), TwipsToPixels(f.textY));
        p.drawText(QRect(at, QSize(std::max(textW, inner.width()) + 1, std::max(textH, inner.height()) + 1)),
                   Qt::AlignLeft | Qt::AlignTop, caption);
    }
    lastFace_ = f;
    update();
}

void kvButton::EndInit() {
    if (initDepth_ == 0 || --initDepth_ > 0 || !initDirty_) return;
    initDirty_ = false;
    drawFace(std::exchange(initPicture_, QPixmap()));
}

void kvButton::drawEdgeOnFace(int edge) {
    if (face_.isNull()) return;
    QPainter p(&face_);
    DrawEdge(p, edgeRect_, edge, BF_RECT);
    update();
}

// The hover frame, 30 twips inside the face's edges (at the edge when the face
// is no more than 30 twips across).
void kvButton::drawFrameOnFace() {
    if (face_.isNull()) return;
    const QSize inner = face_.deviceIndependentSize().toSize();
    const int W = inner.width() * kTwipsPerPixel, H = inner.height() * kTwipsPerPixel;
    const int x1 = TwipsToPixels(kInset), y1 = TwipsToPixels(kInset);
    const int x2 = TwipsToPixels(W > kInset ? W - kInset : W);
    const int y2 = TwipsToPixels(H > kInset ? H - kInset : H);
    QPainter p(&face_);
    p.setPen(QPen(OleColorToQColor(boxColor_), 0));
    p.drawLine(x1, y1, x2, y1);
    p.drawLine(x2, y1, x2, y2);
    p.drawLine(x2, y2, x1, y2);
    p.drawLine(x1, y2, x1, y1);
    update();
}

void kvButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect inner = innerRect();
    p.fillRect(inner, OleColorToQColor(backColor_));
    if (!face_.isNull()) p.drawImage(inner.topLeft(), face_);
    DrawBorder(p, rect(), borderStyle_, appearance_);
    // The keyboard's place, as on the desktop's buttons: a dotted frame inside the edge.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 0, Qt::DotLine));
        p.drawRect(inner.adjusted(3, 3, -4, -4));
    }
}

// Shown or resized: the face of the current enabled state. (Drawing the normal
// picture here would show a disabled button as enabled once its window opens.)
void kvButton::resizeEvent(QResizeEvent*) {
    ensureFace();
    redraw();
}

void kvButton::showEvent(QShowEvent*) { redraw(); }

void kvButton::changeEvent(QEvent* event) {
    if (!quiet_) {
        if (event->type() == QEvent::EnabledChange) {
            if (!isEnabled()) captured_ = false;
            redraw();
        } else if (event->type() == QEvent::FontChange) {
            redraw();
        }
    }
    QWidget::changeEvent(event);
}
