/*
 * Property, pointer and storage code of the button. A setter stores the new value and raises
 * PropertyChanged, and where the resting face depends on the value it has the face drawn again.
 * Border and pointer values pass through applyBorder and applyMousePointer, which refuse bad ones
 * and serve load() as well. save() and load() carry the same properties to and from a variant map,
 * and load() bypasses the setters, so it raises no PropertyChanged. quiet_ is held up around
 * changes that make Qt send change events, so that those events do not draw.
 */
#include "controls/kvbutton/kvbutton.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <climits>

#include "controls/kvtext/about_box.h"
#include "controls/kvtext/control_units.h"
#include "platform/os/ole_color.h"
#include "controls/kvtext/picture_value.h"
#include "controls/kvtext/pointer_shape.h"
#include "controls/kvtext/property_bag.h"

using namespace kvctl;

// One hook for all buttons of the process, not one for each.
std::function<void(const QString&)> kvButton::AboutBoxHook = kvctl::ShowDefaultAboutBox;

// ---------------------------------------------------------------- construction

kvButton::kvButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt sends move events only while a mouse button is held, and plain hovering
    // would go unnoticed.
    setMouseTracking(true);
    // Qt then leaves out erasing the background, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QPalette ambient = parent ? parent->palette() : QApplication::palette();
    // Both start alike, so hovering changes the background only once HotColor or BackColor is set.
    backColor_ = hotColor_ = QColorToOleColor(ambient.color(QPalette::Window));
    // At 15 twips to the pixel (96 dpi) this is 31 x 39 pixels.
    resize(TwipsToPixels(465), TwipsToPixels(585));
    // Qt holds back the resize event of a hidden widget until it is shown, so the face is prepared
    // here.
    ensureFace();
}

kvButton::~kvButton() = default;

// ---------------------------------------------------------------- properties

void kvButton::notify(const char* name) { emit PropertyChanged(QString::fromLatin1(name)); }

void kvButton::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    drawFace(picture_); // the new picture whatever the enabled state
    notify("Picture");
}

void kvButton::SetPicture(const QIcon& picture) { SetPicture(PixmapFromIcon(picture)); }

// Not drawn here, since redraw() paints only Picture or DisablePicture.
void kvButton::SetHotPicture(const QPixmap& picture) {
    hotPicture_ = picture;
    notify("HotPicture");
}

void kvButton::SetHotPicture(const QIcon& picture) { SetHotPicture(PixmapFromIcon(picture)); }

// Stored without drawing; SetEnable(false), or a later redraw() while disabled, brings it to the
// face.
void kvButton::SetDisablePicture(const QPixmap& picture) {
    disablePicture_ = picture;
    notify("DisablePicture");
}

void kvButton::SetDisablePicture(const QIcon& picture) { SetDisablePicture(PixmapFromIcon(picture)); }

void kvButton::SetCaption(const QString& caption) {
    caption_ = caption;
    // Slots run before the face is redrawn but already read the new caption.
    notify("Caption");
    redraw();
}

void kvButton::SetFont(const QFont& f) {
    // setFont sends its change event before it returns; quiet_ keeps that from drawing, so the
    // face is drawn once, by redraw() below.
    quiet_ = true;
    setFont(f);
    quiet_ = false;
    notify("Font");
    redraw();
}

void kvButton::SetForeColor(quint32 color) {
    foreColor_ = color;
    notify("ForeColor");
    redraw();
}

void kvButton::SetHotColor(quint32 color) {
    hotColor_ = color;
    notify("HotColor");
}

void kvButton::SetBackColor(quint32 color) {
    backColor_ = color;
    notify("BackColor");
    redraw();
}

// A border takes room from the face, which then changes size as on a resize.
bool kvButton::applyBorder(int borderStyle, int appearance) {
    // Both values are checked before either is stored, so a refused call leaves the border as it
    // was.
    if ((borderStyle != 0 && borderStyle != 1) || (appearance != 0 && appearance != 1)) return false;
    // Must be worked out before the members are overwritten, as it compares the old width with the
    // new.
    const bool resized = BorderWidth(borderStyle, appearance) != BorderWidth(borderStyle_, appearance_);
    borderStyle_ = borderStyle;
    appearance_ = appearance;
    if (resized) {
        ensureFace();
        redraw();
    }
    // Also needed when the width stays the same, because the border may still look different.
    update();
    return true;
}

void kvButton::SetBorderStyle(int value) {
    if (applyBorder(value, appearance_)) notify("BorderStyle");
}

void kvButton::SetAppearance(int value) {
    if (applyBorder(borderStyle_, value)) notify("Appearance");
}

void kvButton::SetMouseIcon(const QPixmap& icon) {
    mouseIcon_ = icon;
    // Applied again with the current pointer value, so a new icon takes effect without
    // MousePointer being set anew.
    ApplyMousePointer(this, mousePointer_, mouseIcon_);
    notify("MouseIcon");
}

bool kvButton::applyMousePointer(int value) {
    if (!IsValidMousePointer(value)) return false;
    mousePointer_ = value;
    ApplyMousePointer(this, mousePointer_, mouseIcon_);
    return true;
}

void kvButton::SetMousePointer(int value) {
    if (applyMousePointer(value)) notify("MousePointer");
}

void kvButton::SetStretch(bool stretch) {
    stretch_ = stretch;
    notify("Stretch");
    redraw();
}

void kvButton::SetCaptionAlignment(int value) {
    captionAlignment_ = value;
    notify("CaptionAlignment");
    redraw();
}

void kvButton::SetpictureAlignment(int value) {
    pictureAlignment_ = value;
    notify("pictureAlignment");
    redraw();
}

void kvButton::SetBoxColor(quint32 color) {
    boxColor_ = color;
    notify("BoxColor");
}

// Qt also sets this attribute on the children of a disabled parent, so this can be false after
// SetEnable(true), and save() stores that effective state.
bool kvButton::Enable() const { return !testAttribute(Qt::WA_Disabled); }

void kvButton::SetEnable(bool enable) {
    quiet_ = true;
    setEnabled(enable);
    quiet_ = false;
    if (!enable) captured_ = false; // a disabled button must not keep the pointer
    notify("Enable");
    // The picture follows the argument, not Enable().
    drawFace(enable ? picture_ : disablePicture_);
}

// winId() is not const because it may create the native window, hence the cast.
quintptr kvButton::hwnd() const { return quintptr(const_cast<kvButton*>(this)->winId()); }

void kvButton::ShowAboutBox() {
    if (AboutBoxHook) AboutBoxHook(QStringLiteral("平面按钮"));
}

// ---------------------------------------------------------------- stored form

void kvButton::save(QVariantMap& bag) const {
    // A default value removes its key, so a bag used before keeps no stale entry.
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
    // The default is true, so the value doubles as the default test: true removes the key, false
    // is stored.
    put(QStringLiteral("Stretch"), stretch_, stretch_);
    put(QStringLiteral("pictureAlignment"), pictureAlignment_, pictureAlignment_ == Center);
    put(QStringLiteral("CaptionAlignment"), captionAlignment_, captionAlignment_ == BottomCenter);
    put(QStringLiteral("BoxColor"), boxColor_, boxColor_ == 0);
    // The default here is 0, as in load(), and not the parent's colour the constructor sets.
    put(QStringLiteral("HotColor"), hotColor_, hotColor_ == 0);
    put(QStringLiteral("Enable"), Enable(), false);
}

// Stops at the first bad value, names its key in error and returns false; properties read before
// it keep their loaded values.
bool kvButton::load(const QVariantMap& map, QString* error) {
    const BagReader bag(map);
    // Lowers quiet_ on every return path, including the early failures.
    struct Quiet {
        bool& flag;
        explicit Quiet(bool& f) : flag(f) { flag = true; }
        ~Quiet() { flag = false; }
    } quiet(quiet_);
    auto fail = [error](const QString& key) {
        if (error) *error = QStringLiteral("属性“%1”的值无效").arg(key);
        return false;
    };
    auto readPicture = [&bag](const QString& key, QPixmap* out) {
        return PictureFromVariant(bag.Value(key), out); // a missing key is the empty picture
    };
    auto readInt32 = [&bag](const QString& key, int fallback, int* out) {
        qint64 v = fallback;
        // Checked as 64 bits before narrowing; 4294967300 would otherwise typically wrap to 4,
        // which is Center. On failure *out is untouched.
        if (!bag.ReadInt(key, &v) || v < INT_MIN || v > INT_MAX) return false;
        *out = int(v);
        return true;
    };

    if (!readPicture(QStringLiteral("Picture"), &picture_)) return fail(QStringLiteral("Picture"));
    if (!readPicture(QStringLiteral("HotPicture"), &hotPicture_)) return fail(QStringLiteral("HotPicture"));
    if (!readPicture(QStringLiteral("DisablePicture"), &disablePicture_)) return fail(QStringLiteral("DisablePicture"));

    qint64 appearance = appearance_;
    // Checked with the border style held so far; BorderStyle below is then applied with the
    // appearance loaded here.
    if (!bag.ReadInt(QStringLiteral("Appearance"), &appearance) || !kvctl::FitsInt16(appearance) ||
        !applyBorder(borderStyle_, int(appearance)))
        return fail(QStringLiteral("Appearance"));

    // Starts empty rather than from caption_, so an earlier caption does not survive a bag without
    // the key.
    QString caption;
    if (!bag.ReadString(QStringLiteral("Caption"), &caption)) return fail(QStringLiteral("Caption"));
    caption_ = caption;

    QFont f = font();
    if (!bag.ReadFont(QStringLiteral("Font"), &f)) return fail(QStringLiteral("Font"));
    setFont(f);

    if (!bag.ReadColor(QStringLiteral("ForeColor"), &foreColor_)) return fail(QStringLiteral("ForeColor"));
    if (!bag.ReadColor(QStringLiteral("BackColor"), &backColor_)) return fail(QStringLiteral("BackColor"));

    qint64 border = borderStyle_;
    if (!bag.ReadInt(QStringLiteral("BorderStyle"), &border) || !kvctl::FitsInt16(border) ||
        !applyBorder(int(border), appearance_))
        return fail(QStringLiteral("BorderStyle"));

    // Without the key the current icon stays, unlike the three pictures above, which a missing key
    // empties.
    if (bag.Has(QStringLiteral("MouseIcon"))) {
        QPixmap icon;
        if (!readPicture(QStringLiteral("MouseIcon"), &icon)) return fail(QStringLiteral("MouseIcon"));
        mouseIcon_ = icon;
    }
    qint64 pointer = mousePointer_;
    // Comes after MouseIcon, so the pointer is applied with the icon just loaded.
    if (!bag.ReadInt(QStringLiteral("MousePointer"), &pointer) || !kvctl::FitsInt16(pointer) ||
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
    // As in SetEnable, a disabled button gives up its hold on the pointer.
    if (!enable) captured_ = false;
    return true;
}
