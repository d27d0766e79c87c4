// kvButton on a real window: where the caption and the picture go, which face
// shows at which moment, the hover and press edges, which events a click
// raises while enabled or disabled, and the stored form.
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include "controls/control_test_kit.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/control_units.h"

using namespace kvtest;

namespace {

// Four pure colours, so that reading one pixel is enough to tell which picture a face shows.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);
constexpr quint32 kBack = 0xB7D3DD; // &HBBGGRR
// The same colour as kBack in the byte order of image pixels: B7 blue, D3 green, DD red becomes
// DDD3B7. The grey of kHot has equal bytes and reads the same both ways.
constexpr QRgb kBackRgb = 0xDDD3B7;
constexpr quint32 kHot = 0xF0F0F0;
constexpr QRgb kHotRgb = 0xF0F0F0;

// A toolbar-sized button (400 x 500 twips: 27 x 33 pixels) without a border,
// so the face fills the control.
struct Window {
    // The window owns the button as its child, so both go away when the struct leaves scope and
    // tests must not delete the button themselves.
    QWidget window;
    kvButton* button;
    // Passing false leaves the window hidden, so a test can set the button up before its first
    // display and call show() afterwards.
    explicit Window(bool showNow = true, QSize size = QSize(27, 33)) {
        window.resize(200, 120);
        button = new kvButton(&window);
        // The offset leaves window area on every side of the button, which gives the pointer
        // somewhere to go when it leaves.
        button->setGeometry(QRect(QPoint(10, 10), size));
        button->SetBackColor(kBack);
        button->SetHotColor(kHot);
        if (showNow) show();
    }
    void show() {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

QRect DestPixels(const kvButton::FaceLayout& f) {
    return kvctl::TwipsRectToPixels(f.dest.x(), f.dest.y(), f.dest.width(), f.dest.height());
}

// Runs steps such as "move 13 5; click 13 5" one after another, synchronously. Steps are split at
// semicolons, the first word chooses the action and the next two are pixel positions inside the
// button.
void RunScript(kvButton* b, const QString& script) {
    // Splitting an empty string gives one empty step, which would end in the unknown step failure.
    if (script.isEmpty()) return;
    for (const QString& step : script.split(';')) {
        const QStringList p = step.simplified().split(' ');
        // simplified() removes the blank after a semicolon, so the action is the first word. Steps
        // without a position, such as disable, get the point (0, 0) and do not use it.
        const QPoint at = p.size() > 2 ? QPoint(p[1].toInt(), p[2].toInt()) : QPoint();
        if (p[0] == "move")
            Move(b, at);
        else if (p[0] == "drag")
            Move(b, at, Qt::LeftButton);
        else if (p[0] == "press")
            Press(b, at);
        else if (p[0] == "release")
            Release(b, at);
        else if (p[0] == "click")
            Click(b, at);
        else if (p[0] == "rclick") {
            Press(b, at, Qt::RightButton);
            Release(b, at, Qt::RightButton);
        } else if (p[0] == "dblclick")
            DoubleClick(b, at);
        else if (p[0] == "leave") {
            // sendEvent delivers at once and does not take ownership, so the event can live on the
            // stack.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(b, &leave);
        } else if (p[0] == "disable")
            b->SetEnable(false);
        else if (p[0] == "enable")
            b->SetEnable(true);
        else if (p[0] == "picture")
            b->SetPicture(Solid(kYellow));
        else
            QFAIL(qPrintable("unknown step " + step));
    }
}

} // namespace

// Drives kvButton with a fresh Window in most tests and reads the outcome from its getters, its
// signals and the pixels of a grab. Settings therefore do not carry over from one test to another.
// The exception is the static AboutBoxHook, which belongs to the class and is reset before each
// test. Layout arithmetic is tested apart from any widget through ComputeFace.
class TestKvButton : public QObject {
    Q_OBJECT

private slots:
    // Has to run before init() first clears the hook, because aboutBox() needs the default back.
    // QtTest guarantees that order.
    void initTestCase() { defaultAboutBox_ = kvButton::AboutBoxHook; }
    // Also drops the hook that aboutBox() leaves behind, a lambda holding a reference to a local
    // list of that test.
    void init() { kvButton::AboutBoxHook = nullptr; }

    // Sizes are in twips, 15 to a pixel. Alignments count 0 to 8 by rows from the top left, so 7
    // is bottom centre and 4 the middle. Captions in the top or bottom row leave the picture the
    // remaining band; captions in the middle row leave it the whole face.
    void faceLayout_data() {
        QTest::addColumn<QList<int>>("in"); // W, H, TW, TH, caption, captionAlignment, pictureAlignment, stretch
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("text");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QRect>("dest");
        const QSize pic(480, 480);
        // Text x is (370 - 360) / 2 = 5 and y is 470 - 180 = 290. The picture gets the band above
        // the caption less 30 on each side: 370 - 60 = 310 wide and 290 - 60 = 230 high.
        QTest::newRow("toolbar: caption bottom centre, stretched")
            << QList<int>{370, 470, 360, 180, 1, 7, 4, 1} << pic << QPoint(5, 290) << true << QRect(30, 30, 310, 230);
        QTest::newRow("caption centred, picture under it")
            << QList<int>{370, 470, 360, 180, 1, 4, 4, 1} << pic << QPoint(5, 145) << true << QRect(30, 30, 310, 410);
        // The caption takes the top 180, so the band starts there: the picture's y is 180 + 30 =
        // 210 and its height 820 - 60 = 760.
        QTest::newRow("caption top right, picture below") << QList<int>{1000, 1000, 300, 180, 1, 2, 4, 1} << pic
                                                          << QPoint(700, 0) << true << QRect(30, 210, 940, 760);
        // Unstretched, the 480 picture is centred in the 1000 by 820 band at (260, 170), then
        // moved in by 30 on both axes. Its size shrinks by 30 once, not twice, to 450.
        QTest::newRow("natural size, centred in the band") << QList<int>{1000, 1000, 300, 180, 1, 7, 4, 0} << pic
                                                           << QPoint(350, 820) << true << QRect(290, 200, 450, 450);
        // A picture wider than the face starts at the inset instead of at a negative x, and its
        // width is cut to 1000 - 30 = 970.
        QTest::newRow("natural size, wider than the face")
            << QList<int>{1000, 1000, 300, 180, 1, 7, 4, 0} << QSize(1200, 480) << QPoint(350, 820) << true
            << QRect(30, 200, 970, 450);
        // A caption in the middle row leaves the picture the whole face, so both coordinates are
        // 1000 - 480 + 30 = 550 and the picture ends exactly at the edge.
        QTest::newRow("natural size, bottom right, caption middle left")
            << QList<int>{1000, 1000, 300, 180, 1, 3, 8, 0} << pic << QPoint(0, 410) << true
            << QRect(550, 550, 450, 450);
        QTest::newRow("picture alignment out of range: face's top left")
            << QList<int>{1000, 1000, 300, 180, 1, 7, 9, 0} << pic << QPoint(350, 820) << true
            << QRect(30, 30, 450, 450);
        // The two insets use up all 60 twips of width. The expected width is then the full 60,
        // which takes the picture from x 30 to 90.
        QTest::newRow("narrow face: stretched picture runs past the edge")
            << QList<int>{60, 500, 60, 180, 1, 7, 4, 1} << pic << QPoint(0, 320) << true << QRect(30, 30, 60, 260);
        // 30 less the inset leaves a size of 0, yet the picture still counts as drawn. Its
        // position follows the usual sum: (1000 - 30) / 2 + 30 = 515.
        QTest::newRow("picture no wider than the inset")
            << QList<int>{1000, 1000, 300, 180, 1, 7, 4, 0} << QSize(30, 30) << QPoint(350, 820) << true
            << QRect(515, 425, 0, 0);
        QTest::newRow("empty caption: no picture")
            << QList<int>{370, 470, 0, 180, 0, 7, 4, 1} << pic << QPoint(0, 0) << false << QRect();
        QTest::newRow("top caption as high as the face: empty band")
            << QList<int>{400, 180, 300, 180, 1, 0, 4, 1} << pic << QPoint(0, 0) << false << QRect();
        // The bottom row would put the text at y 100 - 180 = -80; it is held at 0, and no band is
        // left for a picture.
        QTest::newRow("caption taller than the face, bottom row")
            << QList<int>{400, 100, 300, 180, 1, 7, 4, 1} << pic << QPoint(50, 0) << false << QRect();
        // An unknown caption alignment puts the text at the top left and drops the picture,
        // whereas an unknown picture alignment further up still draws it.
        QTest::newRow("caption alignment out of range")
            << QList<int>{370, 470, 360, 180, 1, 9, 4, 1} << pic << QPoint(0, 0) << false << QRect();
        QTest::newRow("no picture") << QList<int>{370, 470, 360, 180, 1, 7, 4, 1} << QSize() << QPoint(5, 290) << false
                                    << QRect();
    }
    void faceLayout() {
        QFETCH(QList<int>, in);
        QFETCH(QSize, picture);
        QFETCH(QPoint, text);
        QFETCH(bool, drawn);
        QFETCH(QRect, dest);
        const kvButton::FaceLayout f =
            kvButton::ComputeFace(in[0], in[1], in[2], in[3], in[4] != 0, in[5], in[6], in[7] != 0, picture);
        QCOMPARE(QPoint(f.textX, f.textY), text);
        QCOMPARE(f.drawPicture, drawn);
        // Rows without a picture carry an empty placeholder rectangle, so dest is compared just
        // when a picture is drawn.
        if (drawn) QCOMPARE(f.dest, dest);
    }

    // The caption in each of the nine places on a real face: the layout the
    // button used, and ink (dark pixels) in the caption's cell and not in the
    // opposite corner.
    void nineCaptionPlaces_data() {
        QTest::addColumn<int>("alignment");
        for (int a = 0; a < 9; ++a) QTest::newRow(qPrintable(QString::number(a))) << a;
    }
    void nineCaptionPlaces() {
        QFETCH(int, alignment);
        // Larger than the toolbar size, so that the caption's cell and the opposite corner lie
        // apart.
        Window w(true, QSize(80, 80));
        kvButton* b = w.button;
        // Black text on the light background is what makes the ink search below work.
        b->SetForeColor(0);
        b->SetCaption(QStringLiteral("保存"));
        b->SetCaptionAlignment(alignment);
        const QFontMetrics fm(b->font());
        const int tw = fm.horizontalAdvance(QStringLiteral("保存")), th = fm.height();
        const int W = 80 * 15, H = 80 * 15, TW = tw * 15, TH = th * 15;
        // The alignment splits into column and row: 5 gives column 2 and row 1, the right end of
        // the middle row.
        const int col = alignment % 3, row = alignment / 3;
        const QPoint expected(col == 0   ? 0
                              : col == 1 ? (W - TW) / 2
                                         : W - TW,
                              row == 0   ? 0
                              : row == 1 ? (H - TH) / 2
                                         : H - TH);
        QCOMPARE(QPoint(b->LastFace().textX, b->LastFace().textY), expected);

        const QImage face = b->grab().toImage();
        // The background has a grey value of about 210, so a pixel darker than 100 can be taken as
        // part of the caption.
        auto inkIn = [&face](QRect r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(face.pixel(x, y)) < 100) return true;
            return false;
        };
        const QRect cell(expected / 15, QSize(tw, th));
        QVERIFY(inkIn(cell));
        // The centre place has no opposite corner, so the check is skipped for it. For the others,
        // a caption in the right column or bottom row is checked against the far side, and the
        // rest against the right or bottom.
        const QRect opposite(QPoint(col == 2 ? 0 : 80 - tw, row == 2 ? 0 : 80 - th), QSize(tw, th));
        if (col != 1 || row != 1) QVERIFY(!inkIn(opposite.intersected(QRect(0, 0, 80, 80)).adjusted(0, 0, -1, -1)));
    }

    // Which picture and which background the face shows after each input.
    // Pictures: red normal, green hot, blue disabled; caption one blank.
    void faceMoments_data() {
        // Each row names the pictures that are set, the input and the resulting face. State 0 is
        // the pointer over the button and 1 is the pointer away. Captions are a blank rather than
        // empty where a picture is expected, because an empty caption suppresses the picture.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("hot");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QRgb>("picture"); // 0: no picture, the background shows
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<int>("state");
        const QRgb red = Rgb(kRed), green = Rgb(kGreen), blue = Rgb(kBlue), yellow = Rgb(kYellow);
        QTest::newRow("shown") << ""
                               << " " << true << true << red << kBackRgb << 1;
        QTest::newRow("pointer enters") << "move 13 5"
                                        << " " << true << true << green << kHotRgb << 0;
        // Without a hot picture, hovering keeps the normal one and changes just the background.
        QTest::newRow("enters, no hot picture") << "move 13 5"
                                                << " " << false << true << red << kHotRgb << 0;
        QTest::newRow("pointer leaves") << "move 13 5; move 40 5"
                                        << " " << true << true << red << kBackRgb << 1;
        QTest::newRow("leaves the window") << "move 13 5; leave"
                                           << " " << true << true << red << kBackRgb << 1;
        // The button is 27 pixels wide, so its last own column is 26; x 27 still counts as inside,
        // while 40 above does not.
        QTest::newRow("x equal to the width is inside") << "move 13 5; move 27 5"
                                                        << " " << true << true << green << kHotRgb << 0;
        // A click puts the button back to its normal face and state although the pointer has not
        // moved away. It takes another move to show the hot face again, as the next row checks.
        QTest::newRow("after a click") << "move 13 5; click 13 5"
                                       << " " << true << true << red << kBackRgb << 1;
        QTest::newRow("next move enters again") << "move 13 5; click 13 5; move 14 5"
                                                << " " << true << true << green << kHotRgb << 0;
        QTest::newRow("disabled") << "disable"
                                  << " " << true << true << blue << kBackRgb << 1;
        // Unlike a missing hot picture, a missing disabled picture does not fall back to the
        // normal one: the face shows its background.
        QTest::newRow("disabled, no disabled picture") << "disable"
                                                       << " " << true << false << QRgb(0) << kBackRgb << 1;
        // Disabling changes the picture but leaves the hover state and its background as they
        // were.
        QTest::newRow("disabled while hovering") << "move 13 5; disable"
                                                 << " " << true << true << blue << kHotRgb << 0;
        QTest::newRow("moves ignored while disabled") << "disable; move 13 5"
                                                      << " " << true << true << blue << kBackRgb << 1;
        // Setting the normal picture draws it at once, even though the button is disabled and has
        // a disabled picture.
        QTest::newRow("picture set while disabled") << "disable; picture"
                                                    << " " << true << true << yellow << kBackRgb << 1;
        QTest::newRow("enabled again") << "disable; enable"
                                       << " " << true << true << red << kBackRgb << 1;
        QTest::newRow("empty caption: background only") << ""
                                                        << "" << true << true << QRgb(0) << kBackRgb << 1;
        QTest::newRow("empty caption, hovering") << "move 13 5"
                                                 << "" << true << true << QRgb(0) << kHotRgb << 0;
    }
    void faceMoments() {
        QFETCH(QString, script);
        QFETCH(QString, caption);
        QFETCH(bool, hot);
        QFETCH(bool, disabled);
        QFETCH(QRgb, picture);
        QFETCH(QRgb, background);
        QFETCH(int, state);
        Window w;
        kvButton* b = w.button;
        b->SetCaption(caption);
        b->SetPicture(Solid(kRed));
        if (hot) b->SetHotPicture(Solid(kGreen));
        if (disabled) b->SetDisablePicture(Solid(kBlue));
        RunScript(b, script);
        QCOMPARE(int(b->CurrentMouseState()), state);
        // The caption's blank cell at the bottom shows the background; the
        // picture stands in the band above it.
        QCOMPARE(Rgb(Pixel(b, 13, 30)), background);
        // With the caption in the bottom row, (13, 8) lies in the picture's band. The stretched
        // picture covers it, so one pixel shows which picture was chosen.
        const QRgb centre = Rgb(Pixel(b, 13, 8));
        // A 0 in the picture column means none, which works because no test picture is black.
        QCOMPARE(centre, picture ? picture : background);
    }

    void shownDisabled() {
        // Disabled before the window is shown for the first time, so the first drawing itself has
        // to choose the disabled picture.
        Window w(false);
        w.button->SetCaption(QStringLiteral(" "));
        w.button->SetPicture(Solid(kRed));
        w.button->SetDisablePicture(Solid(kBlue));
        w.button->SetEnable(false);
        w.show();
        QCOMPARE(Rgb(Pixel(w.button, 13, 8)), Rgb(kBlue));
        // A new size forces another drawing, which must again pick the disabled picture and not
        // the normal one.
        w.button->resize(28, 33);
        QCOMPARE(Rgb(Pixel(w.button, 13, 8)), Rgb(kBlue));
    }

    // Edges with BoxColor 0: raised inner on entering, sunken outer while
    // pressed, fully raised on release; the rectangle's right side one pixel
    // inside the control, its bottom on the last row.
    void edges_data() {
        // The expected colours are those of a light and a dark edge line. Entering puts light at
        // the top left and dark at the bottom right, pressing swaps the two, and releasing gives
        // the outer line of a double raised edge with white just inside it.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("inner");     // at (1, 1)
        QTest::addColumn<QRgb>("rightSide"); // at (25, 10)
        QTest::addColumn<QRgb>("bottomRow"); // at (10, 32)
        QTest::newRow("entered") << "move 13 5" << QRgb(0xFFFFFF) << kHotRgb << QRgb(0xA0A0A0) << QRgb(0xA0A0A0);
        QTest::newRow("pressed") << "move 13 5; press 13 5" << QRgb(0xA0A0A0) << kHotRgb << QRgb(0xFFFFFF)
                                 << QRgb(0xFFFFFF);
        QTest::newRow("released off the button") << "move 13 5; press 13 5; drag 60 5; release 60 5" << QRgb(0xE3E3E3)
                                                 << QRgb(0xFFFFFF) << QRgb(0x696969) << QRgb(0x696969);
        // Without a move first the button is not in its hover state, so a press leaves all four
        // pixels plain background.
        QTest::newRow("pressed before any move: nothing")
            << "press 13 5" << kBackRgb << kBackRgb << kBackRgb << kBackRgb;
    }
    void edges() {
        QFETCH(QString, script);
        QFETCH(QRgb, topLeft);
        QFETCH(QRgb, inner);
        QFETCH(QRgb, rightSide);
        QFETCH(QRgb, bottomRow);
        Window w;
        RunScript(w.button, script);
        const QImage face = w.button->grab().toImage();
        QCOMPARE(Rgb(face.pixelColor(0, 0)), topLeft);
        QCOMPARE(Rgb(face.pixelColor(1, 1)), inner);
        QCOMPARE(Rgb(face.pixelColor(25, 10)), rightSide);
        QCOMPARE(Rgb(face.pixelColor(10, 32)), bottomRow);
        // The edge rectangle is checked just for scripts in which the pointer entered the button.
        if (script.startsWith("move")) {
            const kvButton::RECT e = w.button->EdgeRect();
            // Right and Bottom are exclusive: 26 makes column 25 the last one drawn, and 33 makes
            // it row 32, the pixels sampled above. The extra parentheses keep the commas of the
            // lists from splitting the macro's arguments.
            QCOMPARE((QList<int>{e.Left, e.Top, e.Right, e.Bottom}), (QList<int>{0, 0, 26, 33}));
        }
    }

    // With a BoxColor the hover shows a frame 30 twips in; pressing and
    // releasing leave the face as it is.
    void hoverFrame() {
        Window w;
        // Red in the control's blue-green-red order, hence 0xFF0000 in the pixels below.
        w.button->SetBoxColor(0x0000FF);
        Move(w.button, QPoint(13, 5));
        const QImage entered = w.button->grab().toImage();
        // 30 twips are 2 pixels, so the frame starts at (2, 2) and its far corner is at (27 - 2,
        // 33 - 2). The corner pixel (0, 0) stays outside it and shows the hover background.
        QCOMPARE(Rgb(entered.pixelColor(2, 2)), QRgb(0xFF0000));
        QCOMPARE(Rgb(entered.pixelColor(25, 31)), QRgb(0xFF0000));
        QCOMPARE(Rgb(entered.pixelColor(0, 0)), kHotRgb);
        Press(w.button, QPoint(13, 5));
        QCOMPARE(w.button->grab().toImage(), entered);
        Move(w.button, QPoint(14, 5), Qt::LeftButton);
        // A left release here would be a click and would put the normal face back, hiding what
        // this test compares. Releasing the right button leaves the hover in place.
        SendMouse(w.button, QEvent::MouseButtonRelease, QPoint(14, 5), Qt::RightButton); // not a click
        QCOMPARE(w.button->grab().toImage(), entered);
    }

    // Events raised for each input, in order, while enabled; none while disabled.
    void events_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("click") << "move 13 5; click 13 5" << true
                               << QStringList{"MouseMove", "MouseDown", "MouseUp", "Click"};
        // The second press arrives as a double click event, so it raises DblClick in place of a
        // second MouseDown, and the release after it raises MouseUp without another Click.
        QTest::newRow("double click") << "move 13 5; dblclick 13 5" << true
                                      << QStringList{"MouseMove", "MouseDown", "MouseUp",
                                                     "Click",     "DblClick",  "MouseUp"};
        QTest::newRow("right button: no Click")
            << "move 13 5; rclick 13 5" << true << QStringList{"MouseMove", "MouseDown", "MouseUp"};
        // The move to x 60 with the button held raises no MouseMove because it is outside, but the
        // release there still raises MouseUp.
        QTest::newRow("released outside: no Click") << "move 13 5; press 13 5; drag 60 5; release 60 5" << true
                                                    << QStringList{"MouseMove", "MouseDown", "MouseUp"};
        QTest::newRow("leaving raises nothing")
            << "move 13 5; move 14 5; move 40 5" << true << QStringList{"MouseMove", "MouseMove"};
        QTest::newRow("disabled") << "move 13 5; dblclick 13 5" << false << QStringList{};
    }
    void events() {
        QFETCH(QString, script);
        QFETCH(bool, enabled);
        QFETCH(QStringList, events);
        Window w;
        kvButton* b = w.button;
        b->SetEnable(enabled);
        // All five handlers write to one list, which keeps the order between different signals; a
        // separate spy for each would show just the counts.
        QStringList seen;
        connect(b, &kvButton::Click, b, [&seen] { seen << "Click"; });
        connect(b, &kvButton::DblClick, b, [&seen] { seen << "DblClick"; });
        connect(b, &kvButton::MouseDown, b, [&seen](int, int, float, float) { seen << "MouseDown"; });
        connect(b, &kvButton::MouseUp, b, [&seen](int, int, float, float) { seen << "MouseUp"; });
        connect(b, &kvButton::MouseMove, b, [&seen](int, int, float, float) { seen << "MouseMove"; });
        RunScript(b, script);
        QCOMPARE(seen, events);
    }

    // The real pointer over the button and away from it.
    void followsThePointer() {
        Window w;
        // Uses QTest's pointer instead of an event sent straight to the button, so the move away
        // has to reach the button through its mouse capture.
        QTest::mouseMove(w.button, QPoint(13, 10));
        QCOMPARE(w.button->CurrentMouseState(), kvButton::MouseIn);
        // The capture is taken on entering, without a press, and is given up once the pointer is
        // outside.
        QVERIFY(w.button->HasMouseCapture());
        QTest::mouseMove(&w.window, QPoint(150, 100));
        QCOMPARE(w.button->CurrentMouseState(), kvButton::Mouseout);
        QVERIFY(!w.button->HasMouseCapture());
    }

    void mousePositionsInTwips() {
        Window w;
        w.button->SetBorderStyle(1); // positions count from inside the border
        QList<float> down;
        connect(w.button, &kvButton::MouseDown, w.button, [&down](int b, int s, float x, float y) {
            down = {float(b), float(s), x, y};
        });
        // The border takes one pixel on each axis, leaving (10, 5), which is (150, 75) at 15 twips
        // to a pixel. The leading 1 and 0 are the left button and no shift keys.
        Press(w.button, QPoint(11, 6));
        QCOMPARE(down, (QList<float>{1, 0, 150, 75}));
    }

    // Settings that draw nothing until the face is drawn again.
    void settingsWithoutDrawing() {
        Window w;
        kvButton* b = w.button;
        b->SetCaption(QStringLiteral(" "));
        b->SetPicture(Solid(kRed));
        // Taken after the normal picture is set, so later grabs show whether a setter changed the
        // face.
        const QImage before = b->grab().toImage();
        b->SetHotPicture(Solid(kGreen));
        b->SetDisablePicture(Solid(kBlue));
        b->SetHotColor(0x00FF00);
        b->SetBoxColor(0xFF0000);
        QCOMPARE(b->grab().toImage(), before);
        // Stretch is already on by default, so this changes no layout. The redrawn normal face
        // uses none of the four settings made above.
        b->SetStretch(true); // a redraw: still the normal face
        QCOMPARE(b->grab().toImage(), before);
        // In contrast to those settings, the background colour shows at once.
        b->SetBackColor(0xFFFFFF);
        QCOMPARE(Rgb(Pixel(b, 13, 30)), QRgb(0xFFFFFF));
    }

    // The keyboard focus stays in the window's field while a button is clicked.
    void takesNoFocus() {
        Window w;
        auto* field = new QLineEdit(&w.window);
        field->setGeometry(60, 10, 100, 20);
        field->show();
        w.window.activateWindow();
        // Keyboard focus exists just in an active window, so the focus check would mean nothing
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        field->setFocus();
        QSignalSpy clicked(w.button, &kvButton::Click);
        QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(13, 5));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        QCOMPARE(w.button->focusPolicy(), Qt::NoFocus);
    }

    void keyEvents() {
        Window w;
        // Both handlers share the list, with KeyPress values negated. {65, -97} thus shows the key
        // code of A first and the character a second.
        QList<int> codes;
        connect(w.button, &kvButton::KeyDown, w.button, [&codes](int& code, int) { codes << code; });
        connect(w.button, &kvButton::KeyPress, w.button, [&codes](int& ascii) { codes << -ascii; });
        QTest::keyClick(w.button, Qt::Key_A, Qt::NoModifier);
        QCOMPARE(codes, (QList<int>{65, -'a'}));
        w.button->SetEnable(false);
        QTest::keyClick(w.button, Qt::Key_A, Qt::NoModifier);
        // Still the two entries from before: a disabled button raises neither signal.
        QCOMPARE(codes.size(), 2);
    }

    // A button its window lets take the keyboard is reached by Tab, shows a
    // dotted frame while it has the keyboard and is pressed by Space (after
    // the key events), once per press; a button without the keyboard is not.
    void spacePressesAButtonThatHasTheKeyboard() {
        Window w(true, QSize(60, 24));
        auto* field = new QLineEdit(&w.window);
        field->setGeometry(80, 10, 100, 20);
        field->show();
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy clicked(w.button, &kvButton::Click);
        // Sent straight to the button while it does not have the focus, so Space must not count as
        // a press.
        QTest::keyClick(w.button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 0);
        const QImage without = w.button->grab().toImage();
        // Buttons refuse focus by default, so the test opts in, and the tab order then puts this
        // button directly after the field.
        w.button->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(field, w.button);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.button));
        QVERIFY(w.button->grab().toImage() != without);
        QTest::keyClick(w.button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
        // Space with Ctrl held and other keys must leave the count at 1, so a plain Space is what
        // presses the button.
        QTest::keyClick(w.button, Qt::Key_Space, Qt::ControlModifier);
        QTest::keyClick(w.button, Qt::Key_A);
        QCOMPARE(clicked.count(), 1);
        field->setFocus();
        // The dotted frame has to vanish with the focus and leave the face exactly as it was
        // before.
        QCOMPARE(w.button->grab().toImage(), without);
    }

    void newButton() {
        QWidget parent;
        QPalette pal = parent.palette();
        // A colour with three different bytes, so that taking it over in the wrong order would
        // show: DD C0 B7 becomes 0xB7C0DD for both BackColor and HotColor.
        pal.setColor(QPalette::Window, QColor(0xDD, 0xC0, 0xB7));
        parent.setPalette(pal);
        // Declared after its parent and so destroyed first, which removes it from the parent's
        // children before the parent deletes them.
        kvButton b(&parent);
        QCOMPARE(b.Caption(), QString());
        QCOMPARE(b.CaptionAlignment(), 7);
        QCOMPARE(b.pictureAlignment(), 4);
        QVERIFY(b.Stretch());
        QCOMPARE(b.BoxColor(), quint32(0));
        QCOMPARE(b.BackColor(), quint32(0xB7C0DD));
        QCOMPARE(b.HotColor(), quint32(0xB7C0DD));
        QCOMPARE(b.BorderStyle(), 0);
        QCOMPARE(b.Appearance(), 0);
        QVERIFY(b.Enable());
        QCOMPARE(b.size(), QSize(31, 39));
        QCOMPARE(b.CurrentMouseState(), kvButton::Mouseout);
        QCOMPARE(b.property("Caption").toString(), QString());
        QVERIFY(!b.setProperty("hwnd", 5));
    }

    void borderAndPointerValues() {
        Window w;
        kvButton* b = w.button;
        QSignalSpy changed(b, &kvButton::PropertyChanged);
        // Values out of range are refused silently: the old value stays and no PropertyChanged is
        // raised.
        b->SetBorderStyle(2);
        b->SetAppearance(-1);
        b->SetMousePointer(16);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(b->BorderStyle(), 0);
        b->SetBorderStyle(1);
        // 99 is accepted although 16 is refused, so the valid pointer values are not one unbroken
        // range.
        b->SetMousePointer(99);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(Rgb(Pixel(b, 0, 0)), QRgb(0x646464)); // flat single border
        b->SetAppearance(1);
        QCOMPARE(Rgb(Pixel(b, 0, 0)), QRgb(0xA0A0A0)); // sunken 3-D border
        b->SetCaptionAlignment(-5);                    // kept, drawn at the top left
        QCOMPARE(b->CaptionAlignment(), -5);
    }

    // The default about box opens without blocking; a hook takes its place.
    void aboutBox() {
        Window w;
        // init() has cleared the hook, so the default saved at the start must be put back first.
        kvButton::AboutBoxHook = defaultAboutBox_;
        w.button->ShowAboutBox();
        QMessageBox* box = nullptr;
        // The box opens without blocking and nothing hands it to the caller, so it is looked up
        // among the visible top-level windows.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMessageBox*>(top); m && m->isVisible()) box = m;
        QVERIFY(box);
        QVERIFY(box->windowTitle().contains(QStringLiteral("平面按钮")));
        box->close();
        QStringList shown;
        // From here the hook receives the control's name, and exactly one call is expected.
        kvButton::AboutBoxHook = [&shown](const QString& name) { shown << name; };
        w.button->ShowAboutBox();
        QCOMPARE(shown, QStringList{QStringLiteral("平面按钮")});
    }

    void saveDefaults() {
        Window w;
        QVariantMap bag;
        w.button->save(bag);
        // Settings still at their stored default are left out of the bag.
        for (const char* key : {"Stretch", "CaptionAlignment", "pictureAlignment", "BoxColor", "Caption", "Picture",
                                "HotPicture", "DisablePicture", "MouseIcon"})
            QVERIFY2(!bag.contains(QLatin1String(key)), key);
        // 0 is the stored default of HotColor, although a new button takes its colour from the
        // parent. The bag is used a second time, so save() must also remove the entry it held for
        // the earlier colour.
        w.button->SetHotColor(0);
        w.button->save(bag);
        QVERIFY(!bag.contains(QStringLiteral("HotColor")));
        // These are written even when nothing has changed them, in contrast to the group above.
        for (const char* key :
             {"ForeColor", "BackColor", "BorderStyle", "Appearance", "MousePointer", "Font", "Enable"})
            QVERIFY2(bag.contains(QLatin1String(key)), key);
        QCOMPARE(bag.value(QStringLiteral("BackColor")).toUInt(), kBack);
    }

    void saveAndLoad() {
        Window w;
        kvButton* b = w.button;
        b->SetPicture(Solid(kRed));
        b->SetHotPicture(Solid(kGreen));
        b->SetDisablePicture(Solid(kBlue));
        b->SetCaption(QStringLiteral("审核"));
        b->SetForeColor(0xFF);
        b->SetBorderStyle(1);
        b->SetAppearance(1);
        b->SetMousePointer(2);
        b->SetStretch(false);
        b->SetCaptionAlignment(1);
        b->SetpictureAlignment(8);
        b->SetBoxColor(0x808080);
        // A copy of the current font with a new size, so the other font attributes stay as they
        // were.
        QFont font = b->Font();
        font.setPointSize(14);
        b->SetFont(font);
        b->SetEnable(false);
        QVariantMap bag;
        b->save(bag);

        // A second button with its own defaults: stretched, enabled, without pictures and with
        // caption alignment 7. A value lost between save() and load() would show up as one of
        // those.
        Window v;
        kvButton* c = v.button;
        QVERIFY(c->load(bag));
        QCOMPARE(c->Picture().toImage().pixelColor(0, 0), kRed);
        QCOMPARE(c->HotPicture().toImage().pixelColor(0, 0), kGreen);
        QCOMPARE(c->DisablePicture().toImage().pixelColor(0, 0), kBlue);
        QCOMPARE(c->Caption(), QStringLiteral("审核"));
        QCOMPARE(c->ForeColor(), quint32(0xFF));
        QCOMPARE(c->BackColor(), kBack);
        // HotColor really has to come from the bag: load() sets it to 0 when the key is missing,
        // as loadEmptyBag() checks.
        QCOMPARE(c->HotColor(), kHot);
        QCOMPARE(c->BorderStyle(), 1);
        QCOMPARE(c->Appearance(), 1);
        QCOMPARE(c->MousePointer(), 2);
        QVERIFY(!c->Stretch());
        QCOMPARE(c->CaptionAlignment(), 1);
        QCOMPARE(c->pictureAlignment(), 8);
        QCOMPARE(c->BoxColor(), quint32(0x808080));
        QCOMPARE(c->Font().pointSize(), 14);
        QVERIFY(!c->Enable());
    }

    // Missing keys: the field defaults; the window's own settings unchanged.
    void loadEmptyBag() {
        Window w;
        kvButton* b = w.button;
        // Every setting is first moved away from the value expected after loading or, for the
        // colours and border, set to one that must survive.
        b->SetCaption(QStringLiteral("x"));
        b->SetPicture(Solid(kRed));
        b->SetStretch(false);
        b->SetCaptionAlignment(0);
        b->SetpictureAlignment(0);
        b->SetBoxColor(5);
        b->SetEnable(false);
        b->SetForeColor(0xFF);
        b->SetBorderStyle(1);
        QVERIFY(b->load(QVariantMap()));
        QCOMPARE(b->Caption(), QString());
        QVERIFY(b->Picture().isNull());
        QVERIFY(b->Stretch());
        QCOMPARE(b->CaptionAlignment(), 7);
        QCOMPARE(b->pictureAlignment(), 4);
        QCOMPARE(b->BoxColor(), quint32(0));
        // A missing HotColor becomes 0 and is not taken again from the parent's palette as for a
        // new button.
        QCOMPARE(b->HotColor(), quint32(0));
        QVERIFY(b->Enable());
        // ForeColor, BackColor and BorderStyle have no default in load(): without a key the
        // current value stays.
        QCOMPARE(b->ForeColor(), quint32(0xFF));
        QCOMPARE(b->BackColor(), kBack);
        QCOMPARE(b->BorderStyle(), 1);
    }

    // Stored windows hold the keys in lower case; loading draws nothing.
    void loadLowerCaseKeys() {
        Window w;
        kvButton* b = w.button;
        const QImage before = b->grab().toImage();
        // QVariantMap compares keys by case and save() writes mixed-case names, so load() has to
        // find both spellings. The two _extent entries must not make it fail.
        QVariantMap bag{{"caption", QStringLiteral("保存")},
                        {"captionalignment", 4},
                        {"picturealignment", 2},
                        {"stretch", false},
                        {"hotcolor", 0xF0F0F0},
                        {"backcolor", 0xFFFFFF},
                        {"enable", true},
                        {"_extentx", 706},
                        {"_extenty", 882}};
        QVERIFY(b->load(bag));
        QCOMPARE(b->Caption(), QStringLiteral("保存"));
        QCOMPARE(b->CaptionAlignment(), 4);
        QCOMPARE(b->pictureAlignment(), 2);
        QVERIFY(!b->Stretch());
        QCOMPARE(b->HotColor(), quint32(0xF0F0F0));
        QCOMPARE(b->BackColor(), quint32(0xFFFFFF));
        // The getters already give the new values while the face is still the old one.
        QCOMPARE(b->grab().toImage(), before);
        b->resize(b->size() + QSize(1, 0)); // the next drawing shows them
        // The caption now sits in the middle and there is no picture, so this corner shows nothing
        // but the new background.
        QCOMPARE(Rgb(Pixel(b, 2, 2)), QRgb(0xFFFFFF));
    }

    void loadStopsAtBadValue() {
        Window w;
        QString error;
        // The map sorts BorderStyle before Caption, yet Caption is expected to be applied, so
        // load() follows its own order and not the map's. What was set before the bad value stays
        // set, and Stretch keeps its old value.
        QVERIFY(!w.button->load({{"Caption", "A"}, {"BorderStyle", 3}, {"Stretch", false}}, &error));
        QCOMPARE(w.button->Caption(), QStringLiteral("A"));
        QVERIFY(w.button->Stretch());
        QVERIFY(error.contains(QStringLiteral("BorderStyle")));
    }

private:
    // Filled once in initTestCase() and read by aboutBox(), because the static hook no longer
    // holds the default by then.
    std::function<void(const QString&)> defaultAboutBox_;
};

// Supplies main() with a QApplication, without which no widget can be created.
QTEST_MAIN(TestKvButton)
#include "test_kvbutton.moc"
