#pragma once
// kvButton: a flat push button with a caption and a picture. Its face changes
// while the pointer is over it (HotColor background, HotPicture, a raised edge
// or a BoxColor frame), shows a sunken edge while pressed, and raises Click.
// It takes no keyboard focus unless its window gives it a focus policy (a
// button of a dialog reached by Tab), so a window can read its focused field
// when a toolbar button is pressed. Events are raised only while enabled.
//
// The face is drawn at fixed moments (shown, resized, a property set, the
// pointer entering or leaving, a click) into an image the control keeps and
// shows; edges drawn over it stay until the face is drawn again. Colours are
// &HBBGGRR values (system colours with the high bit set), lengths twips.
#include <QFont>
#include <QPixmap>
#include <QVariantMap>
#include <QWidget>
#include <functional>

#include "controls/kvbutton/kvbutton_global.h"
#include "controls/kvtext/draw_edge.h"

class KVBUTTON_EXPORT kvButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(QPixmap HotPicture READ HotPicture WRITE SetHotPicture)
    Q_PROPERTY(QPixmap DisablePicture READ DisablePicture WRITE SetDisablePicture)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(quint32 HotColor READ HotColor WRITE SetHotColor)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int Appearance READ Appearance WRITE SetAppearance)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE SetMouseIcon)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE SetMousePointer)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(int CaptionAlignment READ CaptionAlignment WRITE SetCaptionAlignment)
    Q_PROPERTY(int pictureAlignment READ pictureAlignment WRITE SetpictureAlignment)
    Q_PROPERTY(quint32 BoxColor READ BoxColor WRITE SetBoxColor)
    Q_PROPERTY(bool Enable READ Enable WRITE SetEnable)
    Q_PROPERTY(quintptr hwnd READ hwnd)

public:
    // Nine places for the caption and the picture: row = value / 3 (top,
    // middle, bottom), column = value % 3 (left, centre, right).
    enum Style {
        TopLeft = 0,
        TopCenter = 1,
        TopRight = 2,
        MiddleLeft = 3,
        Center = 4,
        MiddleRight = 5,
        BottomLeft = 6,
        BottomCenter = 7,
        BottomRight = 8
    };
    Q_ENUM(Style)
    enum MouseState { MouseIn = 0, Mouseout = 1, MouseDisable = 2 };
    Q_ENUM(MouseState)
    enum class BorderStyleType { None = 0, FixedSingle = 1 };
    enum class AppearanceType { Flat = 0, ThreeD = 1 };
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

    // Where one drawing of the face puts the caption and the picture, in
    // twips of the inner area. dest may have a zero or negative size (nothing
    // shows); part is the piece of the picture, from its top left corner,
    // that is scaled into dest.
    struct FaceLayout {
        int textX = 0;
        int textY = 0;
        int bandTop = 0;
        int bandBottom = 0;
        bool drawPicture = false;
        QRect part;
        QRect dest;
    };
    // W, H: inner size; TW, TH: caption size (cut to W and H here); picture:
    // the picture's natural size in twips, empty for no picture.
    static FaceLayout ComputeFace(int W, int H, int TW, int TH, bool hasCaption, int captionAlignment,
                                  int pictureAlignment, bool stretch, QSize picture);

    // A new button: caption empty, picture centred, caption bottom centre,
    // stretched, 465 x 585 twips, flat without border, background and hot
    // colour the parent's background colour.
    explicit kvButton(QWidget* parent = nullptr);
    ~kvButton() override;

    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    void SetPicture(const QIcon& picture);
    QPixmap HotPicture() const { return hotPicture_; }
    void SetHotPicture(const QPixmap& picture);
    void SetHotPicture(const QIcon& picture);
    QPixmap DisablePicture() const { return disablePicture_; }
    void SetDisablePicture(const QPixmap& picture);
    void SetDisablePicture(const QIcon& picture);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QFont Font() const { return font(); }
    void SetFont(const QFont& font);
    quint32 ForeColor() const { return foreColor_; }
    void SetForeColor(quint32 color);
    quint32 HotColor() const { return hotColor_; }
    void SetHotColor(quint32 color);
    quint32 BackColor() const { return backColor_; }
    void SetBackColor(quint32 color);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int value); // 0 or 1; anything else changes nothing
    int Appearance() const { return appearance_; }
    void SetAppearance(int value); // 0 or 1
    QPixmap MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const QPixmap& icon);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int value); // 0..15 or 99
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    int CaptionAlignment() const { return captionAlignment_; }
    void SetCaptionAlignment(int value); // any value; outside 0..8 draws at the top left
    int pictureAlignment() const { return pictureAlignment_; }
    void SetpictureAlignment(int value);
    quint32 BoxColor() const { return boxColor_; }
    void SetBoxColor(quint32 color); // 0: 3-D edges; else a hover frame in this colour
    bool Enable() const;
    void SetEnable(bool enable);
    // Property changes between BeginInit and EndInit paint the face once, at
    // EndInit: a window setting up its toolbar sets a button's font, colours,
    // caption and pictures one after another.
    void BeginInit() { ++initDepth_; }
    void EndInit();
    // The native window handle (makes the control a native window).
    quintptr hwnd() const;

    // Shows "平面按钮" through AboutBoxHook.
    void ShowAboutBox();
    static std::function<void(const QString& applicationName)> AboutBoxHook;

    // The stored form: see kvText::save/load. Missing keys read as their
    // defaults; loading draws nothing.
    void save(QVariantMap& bag) const;
    bool load(const QVariantMap& bag, QString* error = nullptr);

    // Hover state and the last drawing, for the host and for tests.
    MouseState CurrentMouseState() const { return mouseState_; }
    RECT EdgeRect() const { return edgeRect_; }
    bool HasMouseCapture() const { return captured_; }
    FaceLayout LastFace() const { return lastFace_; }

signals:
    void Click();
    void DblClick();
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    // Positions in twips relative to the inner area.
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect innerRect() const;
    void ensureFace();
    void drawFace(const QPixmap& picture);
    void redraw(); // Picture when enabled, else DisablePicture
    void drawEdgeOnFace(int edge);
    void drawFrameOnFace();
    void pointerLeft();
    QPointF clientTwips(const QPointF& pos) const;
    bool outside(const QPointF& twips) const;
    bool applyBorder(int borderStyle, int appearance);
    bool applyMousePointer(int value);
    void notify(const char* name);

    QPixmap picture_;
    QPixmap hotPicture_;
    QPixmap disablePicture_;
    quint32 boxColor_ = 0;
    quint32 hotColor_ = 0;
    QString caption_;
    int captionAlignment_ = BottomCenter;
    int pictureAlignment_ = Center;
    bool stretch_ = true;
    MouseState mouseState_ = Mouseout;
    RECT edgeRect_;

    quint32 foreColor_ = 0x80000012u;
    quint32 backColor_ = 0x8000000Fu;
    int borderStyle_ = 0;
    int appearance_ = 0;
    int mousePointer_ = 0;
    QPixmap mouseIcon_;

    QImage face_;
    FaceLayout lastFace_;
    bool captured_ = false;
    bool leftDown_ = false;
    bool doubleDown_ = false;
    bool quiet_ = false; // loading or setting Enable: no drawing from change events
    int initDepth_ = 0;
    bool initDirty_ = false;
    QPixmap initPicture_; // the face asked for last while set up
};
