/*
 * Runs a one-line text box with an optional square picture button at its right end, built from a
 * Qt line edit lying on a child surface. Many properties have an apply step that checks and stores
 * the value and a setter that adds the PropertyChanged signal; load calls the apply steps directly
 * and so raises no PropertyChanged. Text, alignment, font, read-only state and selection are read
 * back from the edit, while colours, pictures and the enumerations are kept in members. A change
 * of size or border goes through relayout, which makes a new surface image, clears it, places the
 * edit and button, and paints the button. Button drawing goes into that image, not straight to the
 * screen, so it stays until the image is next cleared or replaced.
 */
#include "controls/kvtext/kvtext.h"
#include "controls/kvtext/kvtext_surface.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <climits>

#include "controls/kvtext/about_box.h"
#include "controls/kvtext/control_units.h"
#include "platform/os/ole_color.h"
#include "controls/kvtext/picture_value.h"
#include "controls/kvtext/pointer_shape.h"
#include "controls/kvtext/property_bag.h"
#include "platform/os/box_rules.h"
#include "platform/os/text_line.h"

using namespace kvctl;

namespace {

// QLineEdit stops at 32767 characters by default; the constructor raises that to this value.
constexpr int kUnlimitedLength = INT_MAX;

} // namespace

// Shared by all kvText objects, so replacing it changes the about box for each of them.
std::function<void(const QString&)> kvText::AboutBoxHook = kvctl::ShowDefaultAboutBox;

// The edit gets its starting text before textChanged is connected, so construction raises no
// Change. The closing relayout is called directly because Qt holds back the resize event of a
// widget that is not yet shown, and the parts would otherwise have no places until then.
kvText::kvText(QWidget* parent) : QWidget(parent) {
    surface_ = new kvTextSurface(this);
    surface_->setObjectName(QStringLiteral("surface"));
    txt_ = new TextLine(surface_);
    txt_->setObjectName(QStringLiteral("txt"));
    txt_->setFrame(false);
    txt_->setMaxLength(kUnlimitedLength);
    txt_->setMouseTracking(true);
    txt_->setAcceptDrops(false);
    txt_->setText(QStringLiteral("Text1"));
    txt_->installEventFilter(this);
    // textChanged comes for typed and programmed changes alike, so SetText, SetSelText and load
    // also raise Change when they alter the text.
    connect(txt_, &QLineEdit::textChanged, this, [this] { emit Change(); });

    setFocusPolicy(Qt::StrongFocus);
    // Giving the control the focus gives it to the edit, so callers need not know about the inner
    // widget.
    setFocusProxy(txt_);
    updateEditColors();
    resize(TwipsToPixels(1800), TwipsToPixels(270));
    relayout();
}

kvText::~kvText() {
    // The edit outlives this object's own members while QWidget deletes its children.
    txt_->removeEventFilter(this);
}

// ---------------------------------------------------------------- properties

QString kvText::Text() const { return txt_->text(); }

// A length limit restricts what the user enters only: a value set by the
// program is never cut short (a longer stored value would otherwise be lost on
// the next save).
void kvText::SetText(const QString& text) {
    // When the text differs, Change is raised from inside this call and so reaches listeners
    // before PropertyChanged does.
    txt_->setText(text);
    emit PropertyChanged(QStringLiteral("Text"));
}

// A refused value leaves everything as it was, and the result tells SetAppearance to stay silent
// and load to fail. The layout is redone because the border width depends on this value: with
// BorderStyle 1, appearance 1 takes 2 pixels a side and appearance 0 takes 1.
bool kvText::applyAppearance(int value) {
    if (value != 0 && value != 1) return false;
    appearance_ = value;
    relayout();
    return true;
}

void kvText::SetAppearance(int value) {
    if (applyAppearance(value)) emit PropertyChanged(QStringLiteral("Appearance"));
}

int kvText::Alignment() const {
    // The vertical flags are masked off first, since applyAlignment stores AlignVCenter together
    // with the horizontal flag.
    const Qt::Alignment a = txt_->alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    return 0;
}

bool kvText::applyAlignment(int value) {
    // The order is that of the property's numbers, left 0, right 1, centre 2, and must match what
    // Alignment returns.
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    if (value < 0 || value > 2) return false;
    txt_->setAlignment(kAlign[value] | Qt::AlignVCenter);
    return true;
}

void kvText::SetAlignment(int value) {
    if (applyAlignment(value)) emit PropertyChanged(QStringLiteral("Alignment"));
}

bool kvText::applyBorderStyle(int value) {
    if (value != 0 && value != 1) return false;
    borderStyle_ = value;
    relayout();
    return true;
}

void kvText::SetBorderStyle(int value) {
    if (applyBorderStyle(value)) emit PropertyChanged(QStringLiteral("BorderStyle"));
}

void kvText::applyBackColor(quint32 color) {
    backColor_ = color;
    // The edit's palette and the surface image hold the colour separately, so both are brought up
    // to date. Clearing the surface also wipes the button picture, which is why the setters call
    // paintButton afterwards.
    updateEditColors();
    clearSurface();
}

void kvText::SetBackColor(quint32 color) {
    applyBackColor(color);
    emit PropertyChanged(QStringLiteral("BackColor"));
    paintButton();
}

// Qt also sets WA_Disabled on the children of a disabled widget, so a disabled parent window makes
// this false too.
bool kvText::Enabled() const { return !txt_->testAttribute(Qt::WA_Disabled) && !testAttribute(Qt::WA_Disabled); }

void kvText::applyEnabled(bool enabled) {
    txt_->setEnabled(enabled);
    setEnabled(enabled);
}

void kvText::SetEnabled(bool enabled) {
    applyEnabled(enabled);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

bool kvText::Locked() const { return txt_->isReadOnly(); }

void kvText::SetLocked(bool locked) {
    txt_->setReadOnly(locked);
    emit PropertyChanged(QStringLiteral("Locked"));
}

QFont kvText::Font() const { return txt_->font(); }

void kvText::SetFont(const QFont& font) {
    // The font goes to the edit alone; the control's own font is untouched, and Font reads the
    // edit's.
    txt_->setFont(font);
    emit PropertyChanged(QStringLiteral("Font"));
}

void kvText::applyForeColor(quint32 color) {
    foreColor_ = color;
    updateEditColors();
}

void kvText::SetForeColor(quint32 color) {
    applyForeColor(color);
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void kvText::SetColors(quint32 back, quint32 fore) {
    // The text colour is stored before applyBackColor runs, so its one call to updateEditColors
    // sets both colours in a single palette change.
    foreColor_ = fore;
    applyBackColor(back);
    emit PropertyChanged(QStringLiteral("BackColor"));
    paintButton();
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void kvText::updateEditColors() {
    const QColor back = OleColorToQColor(backColor_);
    const QColor fore = OleColorToQColor(foreColor_);
    QPalette pal = txt_->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Text, fore);
    // This must follow the line above: setColor without a group writes all groups, and in the
    // other order it would replace the grey of disabled text.
    pal.setColor(QPalette::Disabled, QPalette::Text, SystemColor(kColorGrayText));
    // Windows set the same colours again and again (at set-up, at every focus
    // move); a palette already in place is not set, and so not spread, twice.
    const QPalette& current = txt_->palette();
    // Comparing palettes looks at colours, not at which roles were set explicitly, so the resolve
    // mask is compared as well. An edit that merely inherits matching colours still gets its own
    // palette, otherwise a later change in the parent would show through.
    if (txt_->testAttribute(Qt::WA_SetPalette) && pal.resolveMask() == current.resolveMask() && pal == current) return;
    txt_->setPalette(pal);
}

bool kvText::applyIMEMode(int value) {
    if (value < 0 || value > 2) return false;
    // The number is kept for save; its one effect here is that 2 switches the input method off,
    // while 0 and 1 leave it on unless a password character is set.
    imeMode_ = value;
    updateInputMethod();
    return true;
}

void kvText::SetIMEMode(int value) {
    if (applyIMEMode(value)) emit PropertyChanged(QStringLiteral("IMEMode"));
}

void kvText::updateInputMethod() {
    // The edit turns the input method off for masked input on its own.
    txt_->setAttribute(Qt::WA_InputMethodEnabled, imeMode_ != 2 && passwordChar_.isEmpty());
}

// The limit counts characters as the user sees them and never splits one;
// like the program's own text, text already in the box is never cut.
bool kvText::applyMaxLength(int value) {
    if (value < 0) return false;
    maxLength_ = value;
    SetTextLimit(txt_, value);
    return true;
}

void kvText::SetMaxLength(int value) {
    if (applyMaxLength(value)) emit PropertyChanged(QStringLiteral("MaxLength"));
}

bool kvText::applyMousePointer(int value) {
    if (!IsValidMousePointer(value)) return false;
    mousePointer_ = value;
    // Number and icon are passed together, so either property can be set first and the later one
    // is applied with the current value of the other.
    ApplyMousePointer(txt_, mousePointer_, mouseIcon_);
    return true;
}

void kvText::SetMousePointer(int value) {
    if (applyMousePointer(value)) emit PropertyChanged(QStringLiteral("MousePointer"));
}

void kvText::applyMouseIcon(const QPixmap& icon) {
    mouseIcon_ = icon;
    ApplyMousePointer(txt_, mousePointer_, mouseIcon_);
}

void kvText::SetMouseIcon(const QPixmap& icon) {
    applyMouseIcon(icon);
    emit PropertyChanged(QStringLiteral("MouseIcon"));
}

// The masking character comes from the edit's style; a small proxy over the
// program's own style supplies it, leaving everything else as it was.
class kvTextMaskStyle : public QProxyStyle {
public:
    // The base is a new style made from the application style's name, because QProxyStyle takes
    // ownership of the style it is given and would otherwise take over the application's own.
    // QWidget::setStyle does not take ownership, so the edit is made the parent.
    kvTextMaskStyle(QChar mask, QObject* owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), mask_(mask) {
        setParent(owner);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

private:
    QChar mask_;
};

void kvText::applyPasswordChar(const QString& ch) {
    // Just the first character counts, so "ab" masks with "a"; an empty string turns masking off.
    passwordChar_ = ch.left(1);
    QStyle* old = maskStyle_;
    maskStyle_ = nullptr;
    if (passwordChar_.isEmpty()) {
        txt_->setStyle(nullptr);
        txt_->setEchoMode(QLineEdit::Normal);
    } else {
        maskStyle_ = new kvTextMaskStyle(passwordChar_.at(0), txt_);
        txt_->setStyle(maskStyle_);
        txt_->setEchoMode(QLineEdit::Password);
    }
    // The old style is deleted only after the edit has been moved to another one, as the edit
    // would otherwise still point at a destroyed style.
    delete old;
    updateEditColors();
    // Comes after setEchoMode, which sets the input method attribute itself and would undo an
    // IMEMode of 2, and after passwordChar_ is stored, which it reads.
    updateInputMethod();
}

void kvText::SetPasswordChar(const QString& ch) {
    applyPasswordChar(ch);
    emit PropertyChanged(QStringLiteral("PasswordChar"));
}

void kvText::SetbtnPicture(const QPixmap& picture) {
    picture_ = picture; // shown at the next repaint of the button
    emit PropertyChanged(QStringLiteral("btnPicture"));
}

void kvText::SetbtnPicture(const QIcon& picture) { SetbtnPicture(PixmapFromIcon(picture)); }

void kvText::SetbtnPictureHot(const QPixmap& picture) {
    // paintButton picks this picture while buttonState_ is MouseIn; setting it does not repaint by
    // itself.
    pictureHot_ = picture;
    emit PropertyChanged(QStringLiteral("btnPictureHot"));
}

void kvText::SetbtnPictureHot(const QIcon& picture) { SetbtnPictureHot(PixmapFromIcon(picture)); }

// With a selection the cursor may stand at either end, so the selection's own start is used.
int kvText::SelStart() const { return txt_->hasSelectedText() ? txt_->selectionStart() : txt_->cursorPosition(); }

void kvText::SetSelStart(int start) {
    if (start < 0) return;
    // Moving the cursor also drops any selection. A start past the end becomes the end: 9 in
    // "Text1" gives 5.
    txt_->setCursorPosition(std::min<int>(start, int(txt_->text().size())));
    emit PropertyChanged(QStringLiteral("SelStart"));
}

int kvText::SelLength() const { return int(txt_->selectedText().size()); }

void kvText::SetSelLength(int length) {
    if (length < 0) return;
    const int start = SelStart();
    // The length is cut to what follows the start: in "Text1" with SelStart 3, a length of 10
    // selects 2 characters. Zero, or a start at the end of the text, removes the selection and
    // leaves the cursor at the start.
    const int len = std::min<int>(length, int(txt_->text().size()) - start);
    if (len > 0)
        txt_->setSelection(start, len);
    else
        txt_->setCursorPosition(start);
    emit PropertyChanged(QStringLiteral("SelLength"));
}

QString kvText::SelText() const { return txt_->selectedText(); }

void kvText::SetSelText(const QString& text) {
    // Replaces the selected text, or inserts at the cursor when nothing is selected.
    txt_->insert(text);
    emit PropertyChanged(QStringLiteral("SelText"));
}

void kvText::ShowAboutBox() {
    // The hook may be set empty, and calling an empty std::function throws; in that case no box is
    // shown.
    if (AboutBoxHook) AboutBoxHook(QStringLiteral("kvText输入框"));
}

// ---------------------------------------------------------------- stored form

QFont kvText::ambientFont() const { return parentWidget() ? parentWidget()->font() : QApplication::font(); }

// A value equal to its default is removed from the bag instead of merely skipped, so saving into a
// bag that was used before leaves no stale entry. The defaults here must agree with what load
// assumes for a missing key.
void kvText::save(QVariantMap& bag) const {
    auto put = [&bag](const QString& key, const QVariant& value, bool isDefault) {
        if (isDefault)
            bag.remove(key);
        else
            bag.insert(key, value);
    };
    put(QStringLiteral("Text"), Text(), Text().isEmpty());
    put(QStringLiteral("Appearance"), appearance_, appearance_ == 0);
    put(QStringLiteral("Alignment"), Alignment(), Alignment() == 0);
    // Written even when unchanged, unlike the others, so a saved bag always has this key.
    put(QStringLiteral("BackColor"), backColor_, false);
    put(QStringLiteral("BorderStyle"), borderStyle_, borderStyle_ == 1);
    put(QStringLiteral("Enabled"), Enabled(), Enabled());
    put(QStringLiteral("Locked"), Locked(), !Locked());
    // A font equal to the parent's, or to the application's when there is no parent, is not
    // stored; load starts from the same ambient font, so such a control follows the font of the
    // window it is loaded into.
    put(QStringLiteral("Font"), Font(), Font() == ambientFont());
    put(QStringLiteral("ForeColor"), foreColor_, foreColor_ == 0x80000008u);
    put(QStringLiteral("IMEMode"), imeMode_, imeMode_ == 0);
    put(QStringLiteral("MaxLength"), maxLength_, maxLength_ == 0);
    put(QStringLiteral("MousePointer"), mousePointer_, mousePointer_ == 0);
    put(QStringLiteral("MouseIcon"), mouseIcon_, mouseIcon_.isNull());
    // MultiLine, like ScrollBars below, is passed as a default, so this just removes the key from
    // the bag.
    put(QStringLiteral("MultiLine"), false, true);
    put(QStringLiteral("PasswordChar"), passwordChar_, passwordChar_.isEmpty());
    put(QStringLiteral("ScrollBars"), 0, true);
    put(QStringLiteral("btnPicture"), picture_, picture_.isNull());
    put(QStringLiteral("btnPictureHot"), pictureHot_, pictureHot_.isNull());
    put(QStringLiteral("SelStart"), SelStart(), SelStart() == 0);
    put(QStringLiteral("SelLength"), SelLength(), SelLength() == 0);
    put(QStringLiteral("SelText"), SelText(), SelText().isEmpty());
}

// Values are applied one by one as they are read. On the first bad one load stops, puts the
// property's name in the error text if the caller gave a place for it, and returns false; the
// properties before it keep their new values and those after it their old ones.
bool kvText::load(const QVariantMap& map, QString* error) {
    const BagReader bag(map);
    auto fail = [error](const QString& key) {
        if (error) *error = QStringLiteral("属性“%1”的值无效").arg(key);
        return false;
    };
    // A 16-bit enumeration: out of range is an overflow, outside its set a refusal.
    auto readEnum = [&bag](const QString& key, int current, int* out) {
        qint64 v = current;
        // The range is tested on the 64-bit value before it is narrowed: 4294967296 would
        // otherwise become 0 as an int and pass as a valid choice.
        if (!bag.ReadInt(key, &v) || !kvctl::FitsInt16(v)) return false;
        *out = int(v);
        return true;
    };

    // Starts empty, not from the constructor's "Text1", because save leaves the key out when the
    // text is empty.
    QString text;
    if (!bag.ReadString(QStringLiteral("Text"), &text)) return fail(QStringLiteral("Text"));
    txt_->setText(text);

    // Flat both as the value not stored and as the value of a missing key.
    int appearance = 0;
    if (!readEnum(QStringLiteral("Appearance"), 0, &appearance) || !applyAppearance(appearance))
        return fail(QStringLiteral("Appearance"));

    // Starts from the current alignment, so a missing key leaves it alone; a new edit is
    // left-aligned, the value save does not store.
    int alignment = Alignment();
    if (!readEnum(QStringLiteral("Alignment"), alignment, &alignment) || !applyAlignment(alignment))
        return fail(QStringLiteral("Alignment"));

    quint32 back = backColor_;
    if (!bag.ReadColor(QStringLiteral("BackColor"), &back)) return fail(QStringLiteral("BackColor"));
    applyBackColor(back);

    int border = borderStyle_;
    if (!readEnum(QStringLiteral("BorderStyle"), border, &border) || !applyBorderStyle(border))
        return fail(QStringLiteral("BorderStyle"));

    bool enabled = true;
    if (!bag.ReadBool(QStringLiteral("Enabled"), &enabled)) return fail(QStringLiteral("Enabled"));
    applyEnabled(enabled);

    bool locked = false;
    if (!bag.ReadBool(QStringLiteral("Locked"), &locked)) return fail(QStringLiteral("Locked"));
    txt_->setReadOnly(locked);

    QFont font = ambientFont();
    if (!bag.ReadFont(QStringLiteral("Font"), &font)) return fail(QStringLiteral("Font"));
    txt_->setFont(font);

    // The window-text colour both as the value not stored and as the default.
    quint32 fore = 0x80000008u;
    if (!bag.ReadColor(QStringLiteral("ForeColor"), &fore)) return fail(QStringLiteral("ForeColor"));
    applyForeColor(fore);

    int ime = imeMode_;
    if (!readEnum(QStringLiteral("IMEMode"), ime, &ime) || !applyIMEMode(ime)) return fail(QStringLiteral("IMEMode"));

    qint64 maxLength = 0;
    // This count is not held to 16 bits, so 40000 loads here although readEnum would refuse it.
    if (!bag.ReadInt(QStringLiteral("MaxLength"), &maxLength) || maxLength > INT_MAX || !applyMaxLength(int(maxLength)))
        return fail(QStringLiteral("MaxLength"));

    int pointer = mousePointer_;
    if (!readEnum(QStringLiteral("MousePointer"), pointer, &pointer) || !applyMousePointer(pointer))
        return fail(QStringLiteral("MousePointer"));

    if (bag.Has(QStringLiteral("MouseIcon"))) {
        // Read into a local first, so a value that is no picture leaves the present icon in place.
        QPixmap icon;
        if (!PictureFromVariant(bag.Value(QStringLiteral("MouseIcon")), &icon))
            return fail(QStringLiteral("MouseIcon"));
        applyMouseIcon(icon);
    }

    QString password = passwordChar_;
    if (!bag.ReadString(QStringLiteral("PasswordChar"), &password)) return fail(QStringLiteral("PasswordChar"));
    applyPasswordChar(password);

    // The picture is stored without a repaint; it appears when paintButton next runs, at the
    // latest when the control is shown or laid out again.
    if (bag.Has(QStringLiteral("btnPicture")) &&
        !PictureFromVariant(bag.Value(QStringLiteral("btnPicture")), &picture_))
        return fail(QStringLiteral("btnPicture"));
    if (bag.Has(QStringLiteral("btnPictureHot")) &&
        !PictureFromVariant(bag.Value(QStringLiteral("btnPictureHot")), &pictureHot_))
        return fail(QStringLiteral("btnPictureHot"));

    qint64 selStart = SelStart();
    if (!bag.ReadInt(QStringLiteral("SelStart"), &selStart) || selStart < 0 || selStart > INT_MAX)
        return fail(QStringLiteral("SelStart"));
    // A negative start is an error, but one past the end is just moved to the end, after the text
    // has been loaded above.
    txt_->setCursorPosition(int(std::min<qint64>(selStart, txt_->text().size())));
    // Read after the cursor was moved, which cleared any selection, so a missing key means nothing
    // is selected.
    qint64 selLength = SelLength();
    if (!bag.ReadInt(QStringLiteral("SelLength"), &selLength) || selLength < 0 || selLength > INT_MAX)
        return fail(QStringLiteral("SelLength"));
    // Takes the start as it now stands, not as stored: with a text of 5, a stored start of 4 and
    // length of 9 select 1 character.
    const int start = SelStart();
    const int len = int(std::min<qint64>(selLength, txt_->text().size() - start));
    if (len > 0) txt_->setSelection(start, len);
    if (bag.Has(QStringLiteral("SelText"))) {
        QString selText;
        if (!bag.ReadString(QStringLiteral("SelText"), &selText)) return fail(QStringLiteral("SelText"));
        // Takes the place of the selection restored just above, so SelText has to come after
        // SelStart and SelLength.
        txt_->insert(selText);
    }
    return true;
}

// ---------------------------------------------------------------- layout and painting

void kvText::resizeEvent(QResizeEvent*) { relayout(); }

// Brings up pictures that were set or loaded while the control was hidden, since their setters do
// not paint.
void kvText::showEvent(QShowEvent*) { paintButton(); }

void kvText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Draws the border ring alone; relayout keeps the surface inside it, so the child does not
    // cover it.
    DrawBorder(p, rect(), borderStyle_, appearance_);
}

// The border takes its width from the control; the surface fills the rest and
// is cleared to the back colour, as a resized window is, before the layout.
void kvText::relayout() {
    const int b = BorderWidth(borderStyle_, appearance_);
    const QRect inner = rect().adjusted(b, b, -b, -b);
    // A control smaller than its border gives an invalid rectangle: 3 by 3 pixels less 2 on each
    // side has a width of -1. The surface is then empty and gets no image, and the drawing methods
    // return on a null image.
    surface_->setGeometry(inner.isValid() ? inner : QRect());
    const qreal dpr = devicePixelRatioF();
    const QSize size = surface_->size();
    if (size.isEmpty()) {
        surfaceImage_ = QImage();
    } else {
        // The image has device pixels but is drawn on in logical ones: at a ratio of 1.5, a
        // surface of 116 by 14 gets an image of 174 by 21.
        surfaceImage_ = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
        surfaceImage_.setDevicePixelRatio(dpr);
    }
    // A new QImage holds undefined pixels, and paintButton fills nothing when there is no picture,
    // so the clearing has to happen here. It comes before layoutParts because it would wipe the
    // button painted there.
    clearSurface();
    layoutParts();
    update();
}

void kvText::layoutParts() {
    // Computed from the outer size, placed in the surface's inner coordinates:
    // with a border the button's right and bottom edges lie under it.
    const int W = width() * kTwipsPerPixel;
    const int H = height() * kTwipsPerPixel;
    QRect edit;
    // At the starting size, 120 by 18 pixels, W is 1800 and H is 270: the button is a 270-twip
    // square at 1530, and the edit is 1530 by 240 twips at 15 from the top, or 102 by 16 pixels at
    // y 1. A height of 60 twips, 4 pixels, is still too small for a button.
    if (W > H && H > 60) {
        buttonRect_ = QRect(RoundHalfEven(W - H), 0, RoundHalfEven(H), RoundHalfEven(H));
        edit = TwipsRectToPixels(0, 15, W - H, H - 30);
    } else {
        // Too small for a button beside the text: the text takes the whole
        // width and there is no button square (clicks on the surface's strips
        // still raise BtnClick).
        buttonRect_ = QRect(0, 0, 0, 0);
        // The height test keeps the edit's height above zero in a control only 1 or 2 pixels high.
        edit = TwipsRectToPixels(0, 0, W, H > 30 ? H - 30 : H);
    }
    txt_->setGeometry(edit);

    // A new layout ends a press in progress: the capture is given up and the state reset before
    // paintButton below, which then takes the normal picture.
    releaseCapture();
    buttonState_ = Mouseout;

    const QRect& r = buttonRect_;
    // buttonRect_ is in twips and edgeRect_ in pixels. The starting button gives Left 102, Top 0,
    // Right 119 and Bottom 17.
    edgeRect_.Top = RoundHalfEven(double(r.y()) / kTwipsPerPixel);
    edgeRect_.Left = RoundHalfEven(double(r.x()) / kTwipsPerPixel);
    edgeRect_.Right = RoundHalfEven(double(r.x() + r.width()) / kTwipsPerPixel - 1);
    edgeRect_.Bottom = RoundHalfEven(double(r.y() + r.height()) / kTwipsPerPixel - 1);
    // Without a button the right edge comes out as -1 and is raised to 0; it then equals Left, and
    // DrawEdge draws nothing.
    if (edgeRect_.Right <= 0) edgeRect_.Right = 0;
    if (edgeRect_.Left <= 0) edgeRect_.Left = 0;

    paintButton();
}

void kvText::clearSurface() {
    if (surfaceImage_.isNull()) return;
    // Fills the whole image, so the button picture and a pressed edge go too.
    surfaceImage_.fill(OleColorToQColor(backColor_));
    surface_->update();
}

// The pressed picture while the button is held, else the normal one; with no
// picture to show the surface keeps what it shows.
void kvText::paintButton() {
    // The picture is tested before clearing, so a press with no pressed picture leaves the normal
    // one standing.
    const QPixmap& picture = buttonState_ == MouseIn ? pictureHot_ : picture_;
    if (picture.isNull() || surfaceImage_.isNull()) return;
    clearSurface();
    QPainter p(&surfaceImage_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect& r = buttonRect_;
    // The picture is stretched to nine tenths of the square from its top left corner, whatever its
    // own proportions: a 270-twip button gives 243 twips, 16 pixels after rounding, leaving room
    // at the right and bottom.
    const QRect target = TwipsRectToPixels(r.x(), r.y(), r.width() * 0.9, r.height() * 0.9);
    if (!target.isEmpty()) p.drawPixmap(target, picture);
    surface_->update();
}

void kvText::drawPressedEdge() {
    if (surfaceImage_.isNull()) return;
    QPainter p(&surfaceImage_);
    // Drawn over what the image already holds, so it must follow paintButton, which would clear
    // it; the next clearing takes the edge away again.
    DrawEdge(p, edgeRect_, EDGE_SUNKEN, BF_RECT);
    surface_->update();
}
