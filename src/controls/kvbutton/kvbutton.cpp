#include "controls/kvbutton/kvbutton.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <climits>

#include "controls/kvtext/control_units.h"
#include "controls/kvtext/key_codes.h"
#include "controls/kvtext/ole_color.h"
#include "controls/kvtext/picture_value.h"
#include "controls/kvtext/pointer_shape.h"
#include "controls/kvtext/property_bag.h"

using namespace kvctl;

namespace {

constexpr int kInset = 30;   // twips between the face's edge and the picture or the hover frame

void DefaultAboutBox(const QString& applicationName)
{
    // Owned by the active window, as the control's window normally is; never modal-blocking.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("关于 ") + applicationName,
                                applicationName + QStringLiteral("\r\n本控件是Korvana软件的组成部分。\r\n"
                                                                 "使用中如有问题，请与软件供应商联系。"),
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool FitsInt16(qint64 v) { return v >= -32768 && v <= 32767; }

} // namespace

std::function<void(const QString&)> kvButton::AboutBoxHook = DefaultAboutBox;

// ---------------------------------------------------------------- face layout

kvButton::FaceLayout kvButton::ComputeFace(int W, int H, int TW, int TH, bool hasCaption,
                                           int captionAlignment, int pictureAlignment, bool stretch,
                                           QSize picture)
{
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

    if (picture.isEmpty() || f.bandTop == f.bandBottom)
        return f;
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

// ---------------------------------------------------------------- construction

kvButton::kvButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QPalette ambient = parent ? parent->palette() : QApplication::palette();
    backColor_ = hotColor_ = QColorToOleColor(ambient.color(QPalette::Window));
    resize(TwipsToPixels(465), TwipsToPixels(585));
    ensureFace();
}

kvButton::~kvButton() = default;

// ---------------------------------------------------------------- properties

void kvButton::notify(const char* name) { emit PropertyChanged(QString::fromLatin1(name)); }

void kvButton::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    drawFace(picture_);   // the new picture whatever the enabled state
    notify("Picture");
}

void kvButton::SetPicture(const QIcon& picture) { SetPicture(PixmapFromIcon(picture)); }

void kvButton::SetHotPicture(const QPixmap& picture)
{
    hotPicture_ = picture;
    notify("HotPicture");
}

void kvButton::SetHotPicture(const QIcon& picture) { SetHotPicture(PixmapFromIcon(picture)); }

void kvButton::SetDisablePicture(const QPixmap& picture)
{
    disablePicture_ = picture;
    notify("DisablePicture");
}

void kvButton::SetDisablePicture(const QIcon& picture) { SetDisablePicture(PixmapFromIcon(picture)); }

void kvButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    notify("Caption");
    redraw();
}

void kvButton::SetFont(const QFont& f)
{
    quiet_ = true;
    setFont(f);
    quiet_ = false;
    notify("Font");
    redraw();
}

void kvButton::SetForeColor(quint32 color)
{
    foreColor_ = color;
    notify("ForeColor");
    redraw();
}

void kvButton::SetHotColor(quint32 color)
{
    hotColor_ = color;
    notify("HotColor");
}

void kvButton::SetBackColor(quint32 color)
{
    backColor_ = color;
    notify("BackColor");
    redraw();
}

// A border takes room from the face, which then changes size as on a resize.
bool kvButton::applyBorder(int borderStyle, int appearance)
{
    if ((borderStyle != 0 && borderStyle != 1) || (appearance != 0 && appearance != 1))
        return false;
    const bool resized = BorderWidth(borderStyle, appearance) != BorderWidth(borderStyle_, appearance_);
    borderStyle_ = borderStyle;
    appearance_ = appearance;
    if (resized) {
        ensureFace();
        redraw();
    }
    update();
    return true;
}

void kvButton::SetBorderStyle(int value)
{
    if (applyBorder(value, appearance_))
        notify("BorderStyle");
}

void kvButton::SetAppearance(int value)
{
    if (applyBorder(borderStyle_, value))
        notify("Appearance");
}

void kvButton::SetMouseIcon(const QPixmap& icon)
{
    mouseIcon_ = icon;
    ApplyMousePointer(this, mousePointer_, mouseIcon_);
    notify("MouseIcon");
}

bool kvButton::applyMousePointer(int value)
{
    if (!IsValidMousePointer(value))
        return false;
    mousePointer_ = value;
    ApplyMousePointer(this, mousePointer_, mouseIcon_);
    return true;
}

void kvButton::SetMousePointer(int value)
{
    if (applyMousePointer(value))
        notify("MousePointer");
}

void kvButton::SetStretch(bool stretch)
{
    stretch_ = stretch;
    notify("Stretch");
    redraw();
}

void kvButton::SetCaptionAlignment(int value)
{
    captionAlignment_ = value;
    notify("CaptionAlignment");
    redraw();
}

void kvButton::SetpictureAlignment(int value)
{
    pictureAlignment_ = value;
    notify("pictureAlignment");
    redraw();
}

void kvButton::SetBoxColor(quint32 color)
{
    boxColor_ = color;
    notify("BoxColor");
}

bool kvButton::Enable() const { return !testAttribute(Qt::WA_Disabled); }

void kvButton::SetEnable(bool enable)
{
    quiet_ = true;
    setEnabled(enable);
    quiet_ = false;
    if (!enable)
        captured_ = false;   // a disabled button must not keep the pointer
    notify("Enable");
    drawFace(enable ? picture_ : disablePicture_);
}

quintptr kvButton::hwnd() const { return quintptr(const_cast<kvButton*>(this)->winId()); }

void kvButton::ShowAboutBox()
{
    if (AboutBoxHook)
        AboutBoxHook(QStringLiteral("平面按钮"));
}

// ---------------------------------------------------------------- stored form

void kvButton::save(QVariantMap& bag) const
{
    auto put = [&bag](const QString& key, const QVariant& value, bool isDefault) {
        if (isDefault)
            bag.remove(key);
        else
            bag.insert(key, value);
    };
    put(QStringLiteral("Picture"), picture_, picture_.isNull());
    put(QStringLiteral("HotPicture"), hotPicture_, hotPicture_.isNull());
    put(QStringLiteral("DisablePicture"), disablePicture_, disablePicture_.isNull());
    put(QStringLiteral("Caption"), caption_, caption_.isEmpty());
    put(QStringLiteral("Font"), font(), false);
    put(QStringLiteral("ForeColor"), foreColor_, false);
    put(QStringLiteral("BackColor"), backColor_, false);
    put(QStringLiteral("BorderStyle"), borderStyle_, false);
    put(QStringLiteral("Appearance"), appearance_, false);
    put(QStringLiteral("MouseIcon"), mouseIcon_, mouseIcon_.isNull());
    put(QStringLiteral("MousePointer"), mousePointer_, false);
    put(QStringLiteral("Stretch"), stretch_, stretch_);
    put(QStringLiteral("pictureAlignment"), pictureAlignment_, pictureAlignment_ == Center);
    put(QStringLiteral("CaptionAlignment"), captionAlignment_, captionAlignment_ == BottomCenter);
    put(QStringLiteral("BoxColor"), boxColor_, boxColor_ == 0);
    put(QStringLiteral("HotColor"), hotColor_, hotColor_ == 0);
    put(QStringLiteral("Enable"), Enable(), false);
}

bool kvButton::load(const QVariantMap& map, QString* error)
{
    const BagReader bag(map);
    struct Quiet {
        bool& flag;
        explicit Quiet(bool& f) : flag(f) { flag = true; }
        ~Quiet() { flag = false; }
    } quiet(quiet_);
    auto fail = [error](const QString& key) {
        if (error)
            *error = QStringLiteral("属性“%1”的值无效").arg(key);
        return false;
    };
    auto readPicture = [&bag](const QString& key, QPixmap* out) {
        return PictureFromVariant(bag.Value(key), out);   // a missing key is the empty picture
    };
    auto readInt32 = [&bag](const QString& key, int fallback, int* out) {
        qint64 v = fallback;
        if (!bag.ReadInt(key, &v) || v < INT_MIN || v > INT_MAX)
            return false;
        *out = int(v);
        return true;
    };

    if (!readPicture(QStringLiteral("Picture"), &picture_)) return fail(QStringLiteral("Picture"));
    if (!readPicture(QStringLiteral("HotPicture"), &hotPicture_)) return fail(QStringLiteral("HotPicture"));
    if (!readPicture(QStringLiteral("DisablePicture"), &disablePicture_))
        return fail(QStringLiteral("DisablePicture"));

    qint64 appearance = appearance_;
    if (!bag.ReadInt(QStringLiteral("Appearance"), &appearance) || !FitsInt16(appearance) ||
        !applyBorder(borderStyle_, int(appearance)))
        return fail(QStringLiteral("Appearance"));

    QString caption;
    if (!bag.ReadString(QStringLiteral("Caption"), &caption)) return fail(QStringLiteral("Caption"));
    caption_ = caption;

    QFont f = font();
    if (!bag.ReadFont(QStringLiteral("Font"), &f)) return fail(QStringLiteral("Font"));
    setFont(f);

    if (!bag.ReadColor(QStringLiteral("ForeColor"), &foreColor_)) return fail(QStringLiteral("ForeColor"));
    if (!bag.ReadColor(QStringLiteral("BackColor"), &backColor_)) return fail(QStringLiteral("BackColor"));

    qint64 border = borderStyle_;
    if (!bag.ReadInt(QStringLiteral("BorderStyle"), &border) || !FitsInt16(border) ||
        !applyBorder(int(border), appearance_))
        return fail(QStringLiteral("BorderStyle"));

    if (bag.Has(QStringLiteral("MouseIcon"))) {
        QPixmap icon;
        if (!readPicture(QStringLiteral("MouseIcon"), &icon)) return fail(QStringLiteral("MouseIcon"));
        mouseIcon_ = icon;
    }
    qint64 pointer = mousePointer_;
    if (!bag.ReadInt(QStringLiteral("MousePointer"), &pointer) || !FitsInt16(pointer) ||
        !applyMousePointer(int(pointer)))
        return fail(QStringLiteral("MousePointer"));

    bool stretch = true;
    if (!bag.ReadBool(QStringLiteral("Stretch"), &stretch)) return fail(QStringLiteral("Stretch"));
    stretch_ = stretch;
    if (!readInt32(QStringLiteral("pictureAlignment"), Center, &pictureAlignment_))
        return fail(QStringLiteral("pictureAlignment"));
    if (!readInt32(QStringLiteral("CaptionAlignment"), BottomCenter, &captionAlignment_))
        return fail(QStringLiteral("CaptionAlignment"));
    quint32 box = 0, hot = 0;
    if (!bag.ReadColor(QStringLiteral("BoxColor"), &box)) return fail(QStringLiteral("BoxColor"));
    boxColor_ = box;
    if (!bag.ReadColor(QStringLiteral("HotColor"), &hot)) return fail(QStringLiteral("HotColor"));
    hotColor_ = hot;

    bool enable = true;
    if (!bag.ReadBool(QStringLiteral("Enable"), &enable)) return fail(QStringLiteral("Enable"));
    setEnabled(enable);
    if (!enable)
        captured_ = false;
    return true;
}

// ---------------------------------------------------------------- drawing

QRect kvButton::innerRect() const
{
    const int b = BorderWidth(borderStyle_, appearance_);
    const QRect r = rect().adjusted(b, b, -b, -b);
    return r.isValid() ? r : QRect(b, b, 0, 0);
}

// The face image covers the inner area; a new size starts from the back colour.
void kvButton::ensureFace()
{
    const QSize size = innerRect().size();
    const qreal dpr = devicePixelRatioF();
    if (!face_.isNull() && face_.deviceIndependentSize().toSize() == size && face_.devicePixelRatio() == dpr)
        return;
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
void kvButton::drawFace(const QPixmap& picture)
{
    if (quiet_)
        return;
    ensureFace();
    if (face_.isNull())
        return;
    const QSize inner = face_.deviceIndependentSize().toSize();
    const int W = inner.width() * kTwipsPerPixel;
    const int H = inner.height() * kTwipsPerPixel;

    QString caption = caption_;
    caption.remove(QLatin1Char('\r'));
    const QStringList lines = caption.split(QLatin1Char('\n'));
    const QFontMetrics fm(font(), &face_);
    int textW = 0;
    for (const QString& line : lines)
        textW = std::max(textW, fm.horizontalAdvance(line));
    const int textH = fm.height() + int(lines.size() - 1) * fm.lineSpacing();

    QSize pictureTwips;
    if (!picture.isNull())
        pictureTwips = picture.deviceIndependentSize().toSize() * kTwipsPerPixel;
    const FaceLayout f = ComputeFace(W, H, textW * kTwipsPerPixel, textH * kTwipsPerPixel,
                                     !caption_.isEmpty(), captionAlignment_, pictureAlignment_,
                                     stretch_, pictureTwips);

    QPainter p(&face_);
    p.fillRect(QRect(QPoint(0, 0), inner),
               OleColorToQColor(mouseState_ == MouseIn ? hotColor_ : backColor_));
    if (f.drawPicture && f.dest.width() > 0 && f.dest.height() > 0) {
        const QRect target = TwipsRectToPixels(f.dest.x(), f.dest.y(), f.dest.width(), f.dest.height());
        const qreal dpr = picture.devicePixelRatio();
        const QRectF source(0, 0, f.part.width() * dpr / kTwipsPerPixel,
                            f.part.height() * dpr / kTwipsPerPixel);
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

void kvButton::drawEdgeOnFace(int edge)
{
    if (face_.isNull())
        return;
    QPainter p(&face_);
    DrawEdge(p, edgeRect_, edge, BF_RECT);
    update();
}

// The hover frame, 30 twips inside the face's edges (at the edge when the face
// is no more than 30 twips across).
void kvButton::drawFrameOnFace()
{
    if (face_.isNull())
        return;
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

void kvButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect inner = innerRect();
    p.fillRect(inner, OleColorToQColor(backColor_));
    if (!face_.isNull())
        p.drawImage(inner.topLeft(), face_);
    DrawBorder(p, rect(), borderStyle_, appearance_);
}

// Shown or resized: the face of the current enabled state. (Drawing the normal
// picture here would show a disabled button as enabled once its window opens.)
void kvButton::resizeEvent(QResizeEvent*)
{
    ensureFace();
    redraw();
}

void kvButton::showEvent(QShowEvent*) { redraw(); }

void kvButton::changeEvent(QEvent* event)
{
    if (!quiet_) {
        if (event->type() == QEvent::EnabledChange) {
            if (!isEnabled())
                captured_ = false;
            redraw();
        } else if (event->type() == QEvent::FontChange) {
            redraw();
        }
    }
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------- mouse

QPointF kvButton::clientTwips(const QPointF& pos) const
{
    return (pos - QPointF(innerRect().topLeft())) * kTwipsPerPixel;
}

// A position equal to the width or height still counts as inside.
bool kvButton::outside(const QPointF& t) const
{
    return t.x() < 0 || t.y() < 0 || t.x() > width() * kTwipsPerPixel || t.y() > height() * kTwipsPerPixel;
}

void kvButton::pointerLeft()
{
    captured_ = false;
    mouseState_ = Mouseout;
    drawFace(picture_);
}

void kvButton::mouseMoveEvent(QMouseEvent* e)
{
    if (!isEnabled() || mouseState_ == MouseDisable)
        return;
    const QPointF t = clientTwips(e->position());
    const int shift = ShiftMask(e->modifiers());
    if (mouseState_ == Mouseout) {
        // Only a pointer over the button enters it; a move outside reaches
        // the button only while a mouse button is held after leaving.
        if (outside(t))
            return;
        edgeRect_ = RECT{0, 0,
                         std::max(0, RoundHalfEven(double(width() * kTwipsPerPixel) / kTwipsPerPixel - 1)),
                         RoundHalfEven(double(height() * kTwipsPerPixel) / kTwipsPerPixel)};
        mouseState_ = MouseIn;
        drawFace(hotPicture_.isNull() ? picture_ : hotPicture_);
        if (boxColor_ == 0)
            drawEdgeOnFace(BDR_RAISEDINNER);
        else
            drawFrameOnFace();
        captured_ = true;
        emit MouseMove(ButtonMask(e->buttons()), shift, float(t.x()), float(t.y()));
    } else if (outside(t)) {
        pointerLeft();
    } else {
        emit MouseMove(ButtonMask(e->buttons()), shift, float(t.x()), float(t.y()));
    }
}

// Leaving the control ends the hover as a move outside it would.
void kvButton::leaveEvent(QEvent*)
{
    if (isEnabled() && mouseState_ == MouseIn)
        pointerLeft();
}

void kvButton::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled())
        return;
    if (e->button() == Qt::LeftButton) {
        leftDown_ = true;
        doubleDown_ = false;
    }
    if (boxColor_ == 0)
        drawEdgeOnFace(BDR_SUNKENOUTER);
    const QPointF t = clientTwips(e->position());
    emit MouseDown(ButtonMask(e->button()), ShiftMask(e->modifiers()), float(t.x()), float(t.y()));
}

void kvButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (!isEnabled())
        return;
    if (boxColor_ == 0)
        drawEdgeOnFace(EDGE_RAISED);
    const QPointF t = clientTwips(e->position());
    QPointer<kvButton> alive(this);
    emit MouseUp(ButtonMask(e->button()), ShiftMask(e->modifiers()), float(t.x()), float(t.y()));
    if (!alive)
        return;
    captured_ = true;
    if (e->button() != Qt::LeftButton)
        return;
    const bool click = leftDown_ && !doubleDown_ && QRectF(rect()).contains(e->position());
    leftDown_ = doubleDown_ = false;
    if (!click)
        return;
    captured_ = false;
    mouseState_ = Mouseout;
    drawFace(picture_);
    if (isEnabled())
        emit Click();
}

// The second press of a double click raises DblClick only; its release
// raises MouseUp but no second Click.
void kvButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton)
        return;
    leftDown_ = true;
    doubleDown_ = true;
    emit DblClick();
}

// ---------------------------------------------------------------- keys

void kvButton::keyPressEvent(QKeyEvent* e)
{
    if (isEnabled()) {
        QPointer<kvButton> alive(this);
        int keyCode = KeyCodeFromQt(e->key(), e->modifiers());
        if (keyCode != 0)
            emit KeyDown(keyCode, ShiftMask(e->modifiers()));
        for (char32_t c : e->text().toUcs4()) {
            if (!alive)
                return;
            if (!IsTypedCharacter(c))
                continue;
            int code = int(c);
            emit KeyPress(code);
        }
        if (!alive)
            return;
    }
    QWidget::keyPressEvent(e);
}

void kvButton::keyReleaseEvent(QKeyEvent* e)
{
    if (isEnabled() && !e->isAutoRepeat()) {
        QPointer<kvButton> alive(this);
        int keyCode = KeyCodeFromQt(e->key(), e->modifiers());
        if (keyCode != 0)
            emit KeyUp(keyCode, ShiftMask(e->modifiers()));
        if (!alive)
            return;
    }
    QWidget::keyReleaseEvent(e);
}
