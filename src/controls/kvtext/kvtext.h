#pragma once
// kvText: a single-line text field with a drawn lookup button at its right
// end. The inner edit "txt" holds the text and takes the keyboard; the
// control's own surface carries the button, which is painted, not a child
// window. A click anywhere on the surface raises BtnClick (the windows open
// their pickers on it); key, mouse and change events of the edit are raised
// again by the control, key codes by reference so handlers may change them:
// KeyPress sees every typed character (input-method text included) and may
// drop it (0) or type another in its place; KeyDown may cancel (0) or replace
// a key that types nothing (arrows, Home, Delete...), while a character key
// types through KeyPress whatever KeyDown did with its code; KeyUp set to 0
// keeps the release from the edit.
//
// Colours are &HBBGGRR values (system colours with the high bit set), lengths
// twips (15 per pixel). Setters that refuse a value (an enumeration outside
// its set, a negative length) change nothing.
#include <QFont>
#include <QPixmap>
#include <QVariantMap>
#include <QWidget>
#include <functional>

#include "controls/kvtext/draw_edge.h"
#include "controls/kvtext/kvtext_global.h"

class QLineEdit;
class QKeyEvent;
class QMouseEvent;
class kvTextSurface;
class QStyle;

class KVTEXT_EXPORT kvText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText NOTIFY Change USER true)
    Q_PROPERTY(int Appearance READ Appearance WRITE SetAppearance)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int IMEMode READ IMEMode WRITE SetIMEMode)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE SetMousePointer)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE SetMouseIcon)
    Q_PROPERTY(bool MultiLine READ MultiLine)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(int ScrollBars READ ScrollBars)
    Q_PROPERTY(QPixmap btnPicture READ btnPicture WRITE SetbtnPicture)
    Q_PROPERTY(QPixmap btnPictureHot READ btnPictureHot WRITE SetbtnPictureHot)
    Q_PROPERTY(int SelStart READ SelStart WRITE SetSelStart DESIGNABLE false)
    Q_PROPERTY(int SelLength READ SelLength WRITE SetSelLength DESIGNABLE false)
    Q_PROPERTY(QString SelText READ SelText WRITE SetSelText DESIGNABLE false)

public:
    // The button state: MouseIn while the control tracks the pointer over the
    // button. MouseDisable exists for completeness; the control never uses it.
    enum MouseState { MouseIn = 0, Mouseout = 1, MouseDisable = 2 };
    Q_ENUM(MouseState)
    enum class AppearanceType { Flat = 0, ThreeD = 1 };
    enum class AlignmentType { LeftJustify = 0, RightJustify = 1, Center = 2 };
    enum class BorderStyleType { None = 0, FixedSingle = 1 };
    enum class IMEModeType { NoOperation = 0, On = 1, Off = 2 };
    enum class ScrollBarsType { SBNone = 0, Horizontal = 1, Vertical = 2, Both = 3 };
    enum class MousePointerType {
        Default = 0,
        Arrow = 1,
        Crosshair = 2,
        Ibeam = 3,
        IconPointer = 4,
        SizePointer = 5,
        SizeNESW = 6,
        SizeNS = 7,
        SizeNWSE = 8,
        SizeWE = 9,
        UpArrow = 10,
        Hourglass = 11,
        NoDrop = 12,
        ArrowHourglass = 13,
        ArrowQuestion = 14,
        SizeAll = 15,
        Custom = 99
    };
    using RECT = kvctl::RECT;

    explicit kvText(QWidget* parent = nullptr);
    ~kvText() override;

    QString Text() const;
    void SetText(const QString& text);
    int Appearance() const { return appearance_; }
    void SetAppearance(int value);
    int Alignment() const;
    void SetAlignment(int value);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int value);
    quint32 BackColor() const { return backColor_; }
    void SetBackColor(quint32 color);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Locked() const;
    void SetLocked(bool locked);
    QFont Font() const;
    void SetFont(const QFont& font);
    quint32 ForeColor() const { return foreColor_; }
    void SetForeColor(quint32 color);
    // Both colours with one change of the edit's palette, as SetBackColor then
    // SetForeColor would leave them.
    void SetColors(quint32 back, quint32 fore);
    int IMEMode() const { return imeMode_; }
    void SetIMEMode(int value);
    int MaxLength() const { return maxLength_; } // 0: no limit
    void SetMaxLength(int value);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int value);
    QPixmap MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const QPixmap& icon);
    bool MultiLine() const { return false; }
    QString PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(const QString& ch); // "" for none, else its first character
    int ScrollBars() const { return 0; }
    QPixmap btnPicture() const { return picture_; }
    void SetbtnPicture(const QPixmap& picture);
    void SetbtnPicture(const QIcon& picture);
    QPixmap btnPictureHot() const { return pictureHot_; }
    void SetbtnPictureHot(const QPixmap& picture);
    void SetbtnPictureHot(const QIcon& picture);
    int SelStart() const;
    void SetSelStart(int start); // negative values are refused
    int SelLength() const;
    void SetSelLength(int length); // negative values are refused
    QString SelText() const;
    void SetSelText(const QString& text);

    // Shows "kvText输入框" through AboutBoxHook.
    void ShowAboutBox();
    // The about box; by default a non-modal message window. Tests and hosts
    // may replace it; an empty hook shows nothing.
    static std::function<void(const QString& applicationName)> AboutBoxHook;

    // The stored form: keys as the property names, values equal to their
    // defaults left out. load() reads keys in any letter case; a value that
    // cannot be applied stops the load at that key (earlier keys stay applied)
    // and returns false with a message.
    void save(QVariantMap& bag) const;
    bool load(const QVariantMap& bag, QString* error = nullptr);

    // The lookup button's layout and state: ButtonRect in twips (inner
    // coordinates), EdgeRect in pixels.
    QRect ButtonRect() const { return buttonRect_; }
    RECT EdgeRect() const { return edgeRect_; }
    MouseState ButtonState() const { return buttonState_; }
    bool HasMouseCapture() const { return captured_; }
    QLineEdit* TextBox() const { return txt_; }

signals:
    void Change();
    void Click();
    void DblClick();
    void BtnClick();
    void BtnDblClick();
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    // Focus of the control as a whole (the inner edit holds it).
    void GotFocus();
    void LostFocus();
    // Raised after every property set through a setter, with the property's name.
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class kvTextSurface;

    bool applyAppearance(int value);
    bool applyAlignment(int value);
    bool applyBorderStyle(int value);
    void applyBackColor(quint32 color);
    void applyEnabled(bool enabled);
    void applyForeColor(quint32 color);
    bool applyIMEMode(int value);
    bool applyMaxLength(int value);
    bool applyMousePointer(int value);
    void applyMouseIcon(const QPixmap& icon);
    void applyPasswordChar(const QString& ch);
    void updateEditColors();
    void updateInputMethod();
    QFont ambientFont() const;

    void relayout();
    void layoutParts();
    void paintButton();
    void clearSurface();
    void drawPressedEdge();
    bool active() const;
    bool strictlyInside(const QPointF& twips) const;
    void setCapture();
    void releaseCapture();
    void pointerLeftButton();

    void surfaceMouseMove(QMouseEvent* e);
    void surfaceMousePress(QMouseEvent* e);
    void surfaceMouseRelease(QMouseEvent* e);
    void surfaceDoubleClick(QMouseEvent* e);
    void surfaceLeave();

    bool editKeyPress(QKeyEvent* e);
    bool editKeyRelease(QKeyEvent* e);
    void editMouse(QMouseEvent* e);
    QString typedThroughKeyPress(const QString& text, bool* changed, bool* alive);
    void replayCharacters(const QString& text);

    kvTextSurface* surface_ = nullptr;
    QLineEdit* txt_ = nullptr;
    QImage surfaceImage_;
    QStyle* maskStyle_ = nullptr; // supplies PasswordChar to the edit

    int appearance_ = 0;
    int borderStyle_ = 1;
    quint32 backColor_ = 0xF0F0F0;
    quint32 foreColor_ = 0x80000008;
    int imeMode_ = 0;
    int maxLength_ = 0;
    int mousePointer_ = 0;
    QPixmap mouseIcon_;
    QString passwordChar_;
    QPixmap picture_;
    QPixmap pictureHot_;

    QRect buttonRect_;
    RECT edgeRect_;
    MouseState buttonState_ = Mouseout;
    bool captured_ = false;

    bool surfaceLeftDown_ = false;   // a left press on the surface awaits its release
    bool surfaceDoubleDown_ = false; // the press being released was a double click
    bool editLeftDown_ = false;
    bool editDoubleDown_ = false;
    bool replaying_ = false;   // an event we send the edit ourselves
    bool focusRaised_ = false; // GotFocus raised, LostFocus not yet
};
