// kvText on a real window: layout of the edit and the button square, the
// button's pressed look and state, which events a click raises where, the key
// filters' hold on typed characters, the stored form.
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include "controls/kvtext/kvtext.h"
#include "platform/os/ole_color.h"
#include "controls/control_test_kit.h"

using namespace kvtest;

namespace {

// Red and green stand for the normal and the pressed button picture, so one pixel tells which of
// the two was painted.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
// Written without an alpha byte, in the form the Rgb() results are compared with. All three bytes
// are equal, so the same digits also serve as the OLE colour passed to SetBackColor, whose byte
// order is reversed.
constexpr QRgb kFace = 0xF0F0F0;

// Puts one kvText at (10, 10) in a shown 400 x 120 window. Sizes come in twips, 15 to the pixel,
// so the default 1800 x 270 gives a control of 120 x 18 pixels. The control is a child of the
// window member and is deleted along with it, so box must not be deleted or used after the Window
// is gone.
struct Window {
    QWidget window;
    kvText* box;
    explicit Window(int widthTwips = 1800, int heightTwips = 270, int border = 1) {
        window.resize(400, 120);
        box = new kvText(&window);
        box->SetBorderStyle(border);
        box->setGeometry(10, 10, widthTwips / 15, heightTwips / 15);
        window.show();
        // Pixels, focus and childAt() depend on a window that is really on screen, so construction
        // waits until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Finds the inner widget by its object name, because the tests need to send pointer events to
    // it directly. Its coordinates start inside the border: with border 1 the surface point (112,
    // 8) is the control point (113, 9).
    QWidget* surface() const { return box->findChild<QWidget*>(QStringLiteral("surface")); }
};

// Sends a click where a user's click would land: to the child under the point.
void ClickAt(QWidget* top, QPoint pos, bool twice = false) {
    // childAt() gives the innermost visible child at the point, which decides whether the edit or
    // the surface around it receives the click. Where there is no child it returns null and the
    // top widget itself is used.
    QWidget* target = top->childAt(pos);
    if (!target) target = top;
    // The position has to be restated in the target's own coordinates. top must be the target or
    // one of its ancestors for this mapping to work.
    const QPoint local = target->mapFrom(top, pos);
    if (twice)
        DoubleClick(target, local);
    else
        Click(target, local);
}

// Key filters as the windows write them.
enum class Filter { None, DigitsOnly, UpperCase, DropBackspace };

// Connects a handler that changes the key through the reference the signal carries: 0 drops the
// character, another value replaces it. The handler must therefore run during the emit, as it does
// with a direct connection. The filter is captured by value because the parameter is gone by the
// time a key arrives.
void InstallFilter(kvText* box, Filter filter) {
    QObject::connect(box, &kvText::KeyPress, box, [filter](int& key) {
        switch (filter) {
            case Filter::DigitsOnly:
                // Backspace arrives here as character 8, so it needs its own exception or a digit
                // filter would also stop the user from deleting. A Chinese character has a code
                // far above '9' and is dropped like a letter.
                if (key != 8 && (key < '0' || key > '9')) key = 0;
                break;
            case Filter::UpperCase:
                // Lower and upper case ASCII letters lie 32 apart: 'a' is 97 and becomes 65, 'A'.
                if (key >= 'a' && key <= 'z') key -= 32;
                break;
            case Filter::DropBackspace:
                if (key == 8) key = 0;
                break;
            case Filter::None: break;
        }
    });
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Tests build their own Window, so the only state they share is the static
// AboutBoxHook, which initTestCase() keeps a copy of and init() clears.
class TestKvText : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first init(). The copy has to be taken here, since init() empties the
    // hook and aboutBox() needs the default one back.
    void initTestCase() { defaultAboutBox_ = kvText::AboutBoxHook; }
    // Runs before every test and every data row, so a hook set by one test, along with the locals
    // it captured by reference, is never called from a later one.
    void init() { kvText::AboutBoxHook = nullptr; }

    void colourValues_data() {
        QTest::addColumn<quint32>("ole");
        QTest::addColumn<QRgb>("rgb");
        // An OLE colour holds blue, green and red from the high byte down, the reverse of QRgb. In
        // the sales row 0x91614B has red 4B, green 61 and blue 91, which gives 0x4B6191.
        QTest::newRow("low byte is red") << quint32(0x0000FF) << QRgb(0xFF0000);
        QTest::newRow("high byte is blue") << quint32(0xFF0000) << QRgb(0x0000FF);
        QTest::newRow("sales colour") << quint32(0x91614B) << QRgb(0x4B6191);
        // With the top bit set, the low bits are an index into the system colours, not a colour:
        // 8, 15 and 5 here. The expected values are the fixed colours these indexes must resolve
        // to.
        QTest::newRow("window text") << quint32(0x80000008) << QRgb(0x000000);
        QTest::newRow("button face") << quint32(0x8000000F) << QRgb(0xF0F0F0);
        QTest::newRow("window background") << quint32(0x80000005) << QRgb(0xFFFFFF);
    }
    void colourValues() {
        QFETCH(quint32, ole);
        QFETCH(QRgb, rgb);
        const QColor c = kvctl::OleColorToQColor(ole);
        QCOMPARE(Rgb(c), rgb);
        // Only plain colours can be converted back to the same number. Once a system index has
        // been resolved to a QColor, the index is lost.
        if (!(ole & 0x80000000u)) QCOMPARE(kvctl::QColorToOleColor(c), ole);
    }

    void freshControl() {
        Window w;
        kvText* t = w.box;
        QCOMPARE(t->Text(), QStringLiteral("Text1"));
        QCOMPARE(t->BackColor(), quint32(0xF0F0F0));
        QCOMPARE(t->ForeColor(), quint32(0x80000008));
        QCOMPARE(t->Appearance(), 0);
        QCOMPARE(t->BorderStyle(), 1);
        QVERIFY(t->btnPicture().isNull());
        QVERIFY(!t->MultiLine());
        QCOMPARE(t->ScrollBars(), 0);
        QVERIFY(t->Enabled());
        QVERIFY(!t->Locked());
        QCOMPARE(t->ButtonState(), kvText::Mouseout);
        // Reads the text through the meta-object as well, so this also fails if Text is no longer
        // reachable as a property by that exact name.
        QCOMPARE(t->property("Text").toString(), QStringLiteral("Text1"));
        // A flat single border in the window-frame colour; inside it the face colour.
        QCOMPARE(Rgb(Pixel(t, 0, 0)), QRgb(0x646464));
        // Pixel (112, 9) lies in the button square, which starts at x 102. With no picture set it
        // must show the background.
        QCOMPARE(Rgb(Pixel(t, 112, 9)), kFace);
        QCOMPARE(Rgb(t->TextBox()->palette().color(QPalette::Base)), kFace);
    }

    // The button is a square as high as the control, set against the right side: 1800 - 270 = 1530
    // twips, or pixel 102. The edit takes the pixels left of it, starting one row down. The edge
    // is in pixels with an inclusive right and bottom, so a 120 x 18 control ends at 119 and 17.
    void layout_data() {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<QRect>("button"); // twips
        QTest::addColumn<QRect>("edit");   // pixels, inside the border
        QTest::addColumn<QList<int>>("edge");
        QTest::newRow("1800 x 270") << 1800 << 270 << QRect(1530, 0, 270, 270) << QRect(0, 1, 102, 16)
                                    << QList<int>{102, 0, 119, 17};
        QTest::newRow("3000 x 300") << 3000 << 300 << QRect(2700, 0, 300, 300) << QRect(0, 1, 180, 18)
                                    << QList<int>{180, 0, 199, 19};
        QTest::newRow("just over 60 high")
            << 900 << 75 << QRect(825, 0, 75, 75) << QRect(0, 1, 55, 3) << QList<int>{55, 0, 59, 4};
        // The square needs a height above 60 twips and a width greater than the height. Without it
        // the button rectangle is all zero, the edge is 0, 0, 0, -1, and the edit starts at row 0
        // and spans the full width, 900 / 15 = 60 pixels.
        QTest::newRow("60 high: no button")
            << 900 << 60 << QRect(0, 0, 0, 0) << QRect(0, 0, 60, 2) << QList<int>{0, 0, 0, -1};
        QTest::newRow("not wider than high")
            << 300 << 300 << QRect(0, 0, 0, 0) << QRect(0, 0, 20, 18) << QList<int>{0, 0, 0, -1};
    }
    void layout() {
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(QRect, button);
        QFETCH(QRect, edit);
        QFETCH(QList<int>, edge);
        Window w(W, H);
        QCOMPARE(w.box->ButtonRect(), button);
        QCOMPARE(w.box->TextBox()->geometry(), edit);
        const kvText::RECT e = w.box->EdgeRect();
        // The extra parentheses keep the commas of the braced list from being read as separators
        // between macro arguments.
        QCOMPARE((QList<int>{e.Left, e.Top, e.Right, e.Bottom}), edge);
        // The border takes one pixel on each side, so the surface starts at (1, 1) and is two
        // pixels smaller both ways: 118 x 16 for the first row.
        QCOMPARE(w.surface()->geometry(), QRect(1, 1, W / 15 - 2, H / 15 - 2));
        // A resize lays the control out again.
        w.box->resize(3000 / 15, 300 / 15);
        QCOMPARE(w.box->ButtonRect(), QRect(2700, 0, 300, 300));
    }

    // The picture fills 0.9 of the square from its top left corner, unscaled
    // proportions; without a picture the surface shows only its colour.
    void buttonPicture() {
        // Without a border, surface and control coordinates agree. 3000 x 600 twips is 200 x 40
        // pixels, and the button square covers x 160 to 199.
        Window w(3000, 600, 0);
        kvText* t = w.box;
        QCOMPARE(Rgb(Pixel(t, 190, 20)), kFace);
        t->SetbtnPicture(Solid(kRed));
        QCOMPARE(Rgb(Pixel(t, 190, 20)), kFace); // shown at the next repaint
        t->resize(t->size());
        // The colour is the one already set; the call is made for the repaint that comes with it,
        // which brings the new picture onto the screen.
        t->SetBackColor(0xF0F0F0); // a repaint
        QCOMPARE(Rgb(Pixel(t, 160, 0)), Rgb(kRed));
        // The last pixel inside the picture: it is 36 pixels wide and high, so it covers x 160 to
        // 195 and y 0 to 35. The next two checks lie just beyond it to the right and below.
        QCOMPARE(Rgb(Pixel(t, 195, 35)), Rgb(kRed));
        QCOMPARE(Rgb(Pixel(t, 197, 20)), kFace); // 540 of 600 twips: 36 of 40 pixels
        QCOMPARE(Rgb(Pixel(t, 180, 37)), kFace);
    }

    // Scripts of pointer actions on the button (surface pixels, no border;
    // the button square is x 160..199, y 0..39, its picture red, pressed green).
    void pressedLook_data() {
        // Steps are separated by semicolons, each a word and a surface position. In the state
        // column 0 is MouseIn and 1 is Mouseout. The centre is read at (180, 20), where the
        // picture shows, and the corner at (160, 0), where the sunken edge is drawn.
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("hotEmpty");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("capture");
        QTest::addColumn<QRgb>("centre");
        QTest::addColumn<QRgb>("corner");
        const QRgb red = Rgb(kRed), green = Rgb(kGreen), shadow = 0xA0A0A0;
        QTest::newRow("hovering changes nothing") << "move 180 20" << false << false << 0 << true << red << red;
        QTest::newRow("pressed: hot picture, sunken edge")
            << "move 180 20; press 180 20" << false << false << 0 << true << green << shadow;
        QTest::newRow("released on the button")
            << "move 180 20; press 180 20; release 180 20" << false << false << 0 << true << red << red;
        // Dragging off the square ends the pressed look and the capture, so the release at x 100
        // finds the button already back to normal.
        QTest::newRow("released after dragging off")
            << "move 180 20; press 180 20; drag 100 20; release 100 20" << false << false << 1 << false << red << red;
        QTest::newRow("pointer leaves the square")
            << "move 180 20; move 100 0" << false << false << 1 << false << red << red;
        // The square's first column, x 160, and its top row, y 0, do not count as inside. A hit
        // needs x above 160 and y above 0.
        QTest::newRow("left edge counts as outside") << "move 160 20" << false << false << 1 << false << red << red;
        QTest::newRow("top row counts as outside") << "move 180 0" << false << false << 1 << false << red << red;
        // Only a move brings the button into the MouseIn state. A press with no move before it
        // finds the pointer still marked as outside and leaves state, capture and look alone.
        QTest::newRow("press before any move") << "press 180 20" << false << false << 1 << false << red << red;
        // The pressed look has two independent parts, the hot picture and the sunken edge. With no
        // hot picture the normal one stays, but the edge is still drawn.
        QTest::newRow("no pressed picture: edge over the normal one")
            << "move 180 20; press 180 20" << false << true << 0 << true << red << shadow;
        QTest::newRow("locked: no pressed look")
            << "move 180 20; press 180 20" << true << false << 1 << false << red << red;
    }
    void pressedLook() {
        QFETCH(QString, script);
        QFETCH(bool, locked);
        QFETCH(bool, hotEmpty);
        QFETCH(int, state);
        QFETCH(bool, capture);
        QFETCH(QRgb, centre);
        QFETCH(QRgb, corner);
        Window w(3000, 600, 0);
        kvText* t = w.box;
        t->SetbtnPicture(Solid(kRed));
        if (!hotEmpty) t->SetbtnPictureHot(Solid(kGreen));
        t->SetLocked(locked);
        t->resize(t->size());
        // Pictures are shown only at the next repaint, so one is forced here. Otherwise rows
        // without a press could read the pixels from before the pictures were set.
        t->SetBackColor(0xF0F0F0);
        QWidget* s = w.surface();
        for (const QString& step : script.split(';')) {
            const QStringList p = step.simplified().split(' ');
            const QPoint at(p[1].toInt(), p[2].toInt());
            if (p[0] == "move")
                Move(s, at);
            else if (p[0] == "drag")
                Move(s, at, Qt::LeftButton);
            else if (p[0] == "press")
                Press(s, at);
            else if (p[0] == "release")
                Release(s, at);
        }
        QCOMPARE(int(t->ButtonState()), state);
        QCOMPARE(t->HasMouseCapture(), capture);
        QCOMPARE(Rgb(Pixel(t, 180, 20)), centre);
        QCOMPARE(Rgb(Pixel(t, 160, 0)), corner);
    }

    void clickEvents_data() {
        QTest::addColumn<QPoint>("at"); // window coordinates; the control is at (10, 10), 120 x 18
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("btnClicks");
        QTest::addColumn<int>("clicks");
        // Less the control's offset of 10, the points are (112, 9) in the button square, (50, 1)
        // in the single surface row above the edit, and (50, 9) on the edit. The strip belongs to
        // the surface, which is why it raises BtnClick although it lies left of the button.
        const QPoint button(122, 19), strip(60, 11), text(60, 19);
        QTest::newRow("button") << button << "enabled" << 1 << 0;
        QTest::newRow("strip above the text") << strip << "enabled" << 1 << 0;
        QTest::newRow("text") << text << "enabled" << 0 << 1;
        // Locked takes away the pressed look, as pressedLook shows, but not the click events. Only
        // disabling silences both.
        QTest::newRow("button, locked") << button << "locked" << 1 << 0;
        QTest::newRow("text, locked") << text << "locked" << 0 << 1;
        QTest::newRow("button, disabled") << button << "disabled" << 0 << 0;
        QTest::newRow("text, disabled") << text << "disabled" << 0 << 0;
    }
    void clickEvents() {
        QFETCH(QPoint, at);
        QFETCH(QString, mode);
        QFETCH(int, btnClicks);
        QFETCH(int, clicks);
        Window w;
        w.box->SetLocked(mode == "locked");
        w.box->SetEnabled(mode != "disabled");
        // The spies are created after the state is set, so they count nothing but what the click
        // itself raises.
        QSignalSpy btn(w.box, &kvText::BtnClick), click(w.box, &kvText::Click);
        ClickAt(&w.window, at);
        QCOMPARE(btn.count(), btnClicks);
        QCOMPARE(click.count(), clicks);
    }

    void doubleClicks() {
        Window w;
        QSignalSpy btn(w.box, &kvText::BtnClick), btnDbl(w.box, &kvText::BtnDblClick);
        QSignalSpy click(w.box, &kvText::Click), dbl(w.box, &kvText::DblClick);
        // A double click raises one click event and then one double click event, not two clicks.
        ClickAt(&w.window, QPoint(122, 19), true);
        QCOMPARE(btn.count(), 1);
        QCOMPARE(btnDbl.count(), 1);
        ClickAt(&w.window, QPoint(60, 19), true);
        QCOMPARE(click.count(), 1);
        QCOMPARE(dbl.count(), 1);
        // Still 1 from the first step: the double click on the text must not reach the button's
        // events.
        QCOMPARE(btn.count(), 1);
    }

    // Mouse events over the edit are in twips from the edit's own corner.
    void editMouseEvents() {
        Window w;
        QList<QList<float>> downs;
        // Collects all four arguments as floats so that one list comparison covers button, shift
        // and position together.
        connect(w.box, &kvText::MouseDown, w.box, [&downs](int b, int s, float x, float y) {
            downs.append({float(b), float(s), x, y});
        });
        QSignalSpy moves(w.box, &kvText::MouseMove), ups(w.box, &kvText::MouseUp);
        Press(w.box->TextBox(), QPoint(10, 5), Qt::RightButton);
        Release(w.box->TextBox(), QPoint(10, 5), Qt::RightButton);
        Move(w.box->TextBox(), QPoint(11, 5));
        // 2 is the right button and 0 means no modifier key. The position is 10 x 15 = 150 and 5 x
        // 15 = 75 twips.
        QCOMPARE(downs, (QList<QList<float>>{{2, 0, 150, 75}}));
        QCOMPARE(ups.count(), 1);
        QCOMPARE(moves.count(), 1);
        // Argument 2 is x, after button and shift: 11 x 15 = 165.
        QCOMPARE(moves.at(0).at(2).toFloat(), 165.0f);
        // Mouse actions on the surface raise none of them.
        Click(w.surface(), QPoint(112, 8));
        QCOMPARE(ups.count(), 1);
    }

    void keyPressFilters_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed"); // "\b" is Backspace
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("after");
        QTest::newRow("digits only") << ""
                                     << "a1b2" << int(Filter::DigitsOnly) << "12";
        QTest::newRow("replaced by upper case") << ""
                                                << "ab1" << int(Filter::UpperCase) << "AB1";
        QTest::newRow("Chinese text enters") << ""
                                             << "客户A" << int(Filter::None) << "客户A";
        QTest::newRow("Chinese dropped by a number filter") << ""
                                                            << "客户1" << int(Filter::DigitsOnly) << "1";
        // The expected "1" relies on the cursor standing behind the 2 once SetText has run; from
        // the start of the text Backspace would remove nothing.
        QTest::newRow("backspace kept") << "12"
                                        << "\b" << int(Filter::DigitsOnly) << "1";
        QTest::newRow("backspace dropped") << "12"
                                           << "\b" << int(Filter::DropBackspace) << "12";
    }
    void keyPressFilters() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, after);
        Window w;
        w.box->SetText(before);
        InstallFilter(w.box, Filter(filter));
        // Backspace is sent as a key of its own, as it has no printable text to type.
        if (typed == "\b")
            QTest::keyClick(w.box->TextBox(), Qt::Key_Backspace);
        else
            Type(w.box->TextBox(), typed);
        QCOMPARE(w.box->Text(), after);
    }

    void inputMethodText() {
        for (const bool digitsOnly : {false, true}) {
            Window w;
            // The control starts out with "Text1", which would otherwise remain in the result.
            w.box->SetText(QString());
            if (digitsOnly) InstallFilter(w.box, Filter::DigitsOnly);
            int presses = 0;
            // Connected after the filter, so it counts every character offered, including those
            // the filter has just set to 0.
            connect(w.box, &kvText::KeyPress, w.box, [&presses](int&) { ++presses; });
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("税务9"));
            QApplication::sendEvent(w.box->TextBox(), &commit);
            // An input method commits the whole string in one event, but the filters must see it
            // one character at a time: three KeyPress events for three characters, whether or not
            // they are kept.
            QCOMPARE(presses, 3);
            QCOMPARE(w.box->Text(), digitsOnly ? QStringLiteral("9") : QStringLiteral("税务9"));
        }
    }

    void keyCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("shift");
        // Key codes are the Windows virtual key codes, not Qt's values. The shift column is a bit
        // mask with Shift 1, Ctrl 2 and Alt 4, so Shift with Ctrl gives 3.
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << 65 << 0;
        QTest::newRow("shift ctrl letter") << int(Qt::Key_A) << int(Qt::ShiftModifier | Qt::ControlModifier) << 65 << 3;
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << 113 << 0;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 46 << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << 13 << 0;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 40 << 0;
        // The keypad digits have codes of their own starting at 96, so 5 gives 101 where the main
        // row would give 53. The keypad modifier serves only to tell them apart and does not
        // appear in the shift value.
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 101 << 0;
        QTest::newRow("alt digit") << int(Qt::Key_1) << int(Qt::AltModifier) << 49 << 4;
    }
    void keyCodes() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, keyCode);
        QFETCH(int, shift);
        Window w;
        QList<QPair<int, int>> downs, ups;
        connect(w.box, &kvText::KeyDown, w.box, [&downs](int& code, int shift) { downs.append({code, shift}); });
        connect(w.box, &kvText::KeyUp, w.box, [&ups](int& code, int shift) { ups.append({code, shift}); });
        QTest::keyClick(w.box->TextBox(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Shift, Ctrl and Alt go down as keys of their own before the key itself.
        QVERIFY(!downs.isEmpty());
        QCOMPARE(downs.last(), qMakePair(keyCode, shift));
        // Going up, the order is reversed: modifiers are released after the key, so the key's own
        // event need not be the last one.
        QVERIFY(ups.contains(qMakePair(keyCode, shift)));
    }

    // KeyDown may cancel a key without a character or put another in its place.
    void keyDownReplacement_data() {
        QTest::addColumn<int>("cursorBefore");
        QTest::addColumn<int>("replacement"); // -1: leave the code alone
        QTest::addColumn<int>("cursorAfter");
        // The text is "abc", so position 3 is its end. Setting the code to 0 cancels the key and
        // the cursor stays at 3; 35 is the code of End and moves it from 0 to 3.
        QTest::newRow("Home moves") << 3 << -1 << 0;
        QTest::newRow("Home cancelled") << 3 << 0 << 3;
        QTest::newRow("Home turned into End") << 0 << 35 << 3;
    }
    void keyDownReplacement() {
        QFETCH(int, cursorBefore);
        QFETCH(int, replacement);
        QFETCH(int, cursorAfter);
        Window w;
        w.box->SetText(QStringLiteral("abc"));
        w.box->SetSelStart(cursorBefore);
        connect(w.box, &kvText::KeyDown, w.box, [replacement](int& code, int) {
            if (replacement >= 0) code = replacement;
        });
        QTest::keyClick(w.box->TextBox(), Qt::Key_Home);
        QCOMPARE(w.box->SelStart(), cursorAfter);
    }

    void textAndSelection() {
        Window w;
        kvText* t = w.box;
        QSignalSpy change(t, &kvText::Change);
        t->SetText(QStringLiteral("abcdef"));
        QCOMPARE(change.count(), 1);
        t->SetSelStart(2);
        t->SetSelLength(3);
        QCOMPARE(t->SelText(), QStringLiteral("cde"));
        QCOMPARE(t->SelStart(), 2);
        // Replaces the selected "cde" in "abcdef" and leaves "abXYf". It counts as a single change
        // of the text, hence the second Change.
        t->SetSelText(QStringLiteral("XY"));
        QCOMPARE(t->Text(), QStringLiteral("abXYf"));
        QCOMPARE(change.count(), 2);
        t->SetSelStart(1);
        t->SetSelLength(99); // cut at the end of the text
        QCOMPARE(t->SelText(), QStringLiteral("bXYf"));
        // A negative start or length leaves the existing selection as it is, neither clearing it
        // nor clamping it to 0.
        t->SetSelStart(-1); // refused
        t->SetSelLength(-2);
        QCOMPARE(t->SelText(), QStringLiteral("bXYf"));
        // Typing replaces the selection "bXYf", so only the "a" in front of it survives.
        Type(t->TextBox(), QStringLiteral("金"));
        QCOMPARE(t->Text(), QStringLiteral("a金"));
    }

    // The limit holds for typing; text the program sets is never cut.
    void maxLength() {
        Window w;
        kvText* t = w.box;
        t->SetText(QString());
        t->SetMaxLength(3);
        QTest::keyClicks(t->TextBox(), QStringLiteral("abcdef"));
        QCOMPARE(t->Text(), QStringLiteral("abc"));
        t->SetText(QStringLiteral("甲乙丙丁戊"));
        QCOMPARE(t->Text(), QStringLiteral("甲乙丙丁戊"));
        t->SetMaxLength(2);
        QCOMPARE(t->Text(), QStringLiteral("甲乙丙丁戊"));
        // A negative limit is refused and the old one stays in force, as the typing below proves:
        // of "xyz" only "xy" enters.
        t->SetMaxLength(-1);
        QCOMPARE(t->MaxLength(), 2);
        t->SetText(QString());
        QTest::keyClicks(t->TextBox(), QStringLiteral("xyz"));
        QCOMPARE(t->Text(), QStringLiteral("xy"));
        // Zero means no limit, so a third character can follow the two that filled the old one.
        t->SetMaxLength(0);
        QTest::keyClicks(t->TextBox(), QStringLiteral("z"));
        QCOMPARE(t->Text(), QStringLiteral("xyz"));
    }

    void passwordAndAlignment() {
        Window w;
        kvText* t = w.box;
        t->SetText(QStringLiteral("abc"));
        // Only the first character of the string is kept as the mask. The mask affects what is
        // displayed, never what Text() returns.
        t->SetPasswordChar(QStringLiteral("*#"));
        QCOMPARE(t->PasswordChar(), QStringLiteral("*"));
        QCOMPARE(t->TextBox()->displayText(), QStringLiteral("***"));
        QCOMPARE(t->Text(), QStringLiteral("abc"));
        t->SetPasswordChar(QString());
        QCOMPARE(t->TextBox()->displayText(), QStringLiteral("abc"));

        // Zero comes last on purpose: the refused value below must leave the alignment at 0.
        const QList<QPair<int, Qt::Alignment>> rows{{1, Qt::AlignRight}, {2, Qt::AlignHCenter}, {0, Qt::AlignLeft}};
        for (const auto& [value, qt] : rows) {
            t->SetAlignment(value);
            QCOMPARE(t->Alignment(), value);
            QVERIFY(t->TextBox()->alignment() & qt);
        }
        // Created after the valid changes, so the count starts at zero for the refused one.
        QSignalSpy changed(t, &kvText::PropertyChanged);
        t->SetAlignment(3); // refused: nothing changes, nothing notified
        QCOMPARE(t->Alignment(), 0);
        QCOMPARE(changed.count(), 0);
        t->SetLocked(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Locked"));
    }

    // BackColor colours the edit, the surface and the button area at once.
    void backColour() {
        Window w;
        kvText* t = w.box;
        t->SetBackColor(0x91614B);
        QCOMPARE(t->BackColor(), quint32(0x91614B));
        QCOMPARE(Rgb(t->TextBox()->palette().color(QPalette::Base)), QRgb(0x4B6191));
        QCOMPARE(Rgb(Pixel(t, 60, 1)), QRgb(0x4B6191));  // strip above the text
        QCOMPARE(Rgb(Pixel(t, 112, 9)), QRgb(0x4B6191)); // button area, no picture
        t->SetForeColor(0xF0F0F0);
        QCOMPARE(Rgb(t->TextBox()->palette().color(QPalette::Text)), kFace);
    }

    void focus() {
        Window w;
        auto* other = new QLineEdit(&w.window);
        other->setGeometry(10, 60, 100, 20);
        // Takes the focus before the spies exist, so the control is sure to be without it and the
        // first GotFocus counted comes from the setFocus() below.
        other->show();
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        other->setFocus();
        QSignalSpy got(w.box, &kvText::GotFocus), lost(w.box, &kvText::LostFocus);
        // Focus given to the control must end up in its inner edit. The cast in the next line only
        // gives both sides of the comparison the same type.
        w.box->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box->TextBox()));
        QCOMPARE(got.count(), 1);
        // A context menu taking the focus for a while is no focus change.
        QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(w.box->TextBox(), &popupOut);
        QFocusEvent popupIn(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(w.box->TextBox(), &popupIn);
        QCOMPARE(got.count(), 1);
        QCOMPARE(lost.count(), 0);
        // Focus leaving while the pointer rests on the button ends the tracking.
        Move(w.surface(), QPoint(112, 8));
        QCOMPARE(w.box->ButtonState(), kvText::MouseIn);
        other->setFocus();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(w.box->ButtonState(), kvText::Mouseout);
        QVERIFY(!w.box->HasMouseCapture());
    }

    // The real pointer: onto the button, onto the edit, back, and out of the window.
    void followsThePointer() {
        Window w;
        const QPoint button(112, 9), text(50, 9);
        QTest::mouseMove(w.box, button);
        QCOMPARE(w.box->ButtonState(), kvText::MouseIn);
        QTest::mouseMove(w.box, text);
        QCOMPARE(w.box->ButtonState(), kvText::Mouseout);
        // Going back to the button shows that tracking can start again after it has ended once.
        QTest::mouseMove(w.box, button);
        QCOMPARE(w.box->ButtonState(), kvText::MouseIn);
        QTest::mouseMove(&w.window, QPoint(300, 100));
        QCOMPARE(w.box->ButtonState(), kvText::Mouseout);
        QVERIFY(!w.box->HasMouseCapture());
    }

    void tooltipPassing() {
        Window w;
        w.box->setToolTip(QStringLiteral("双击选择客户"));
        // The tooltip is not copied when it is set; the edit receives it when the pointer moves
        // over the surface, here in the row above the text.
        QVERIFY(w.box->TextBox()->toolTip().isEmpty());
        w.box->SetLocked(true); // whatever the state
        Move(w.surface(), QPoint(50, 0));
        QCOMPARE(w.box->TextBox()->toolTip(), QStringLiteral("双击选择客户"));
    }

    // The default about box opens without blocking; a hook takes its place.
    void aboutBox() {
        Window w;
        // init() has emptied the hook, so the default is put back first.
        kvText::AboutBoxHook = defaultAboutBox_;
        w.box->ShowAboutBox();
        QMessageBox* box = nullptr;
        // The call returns while the box is still open, and the box is not handed back, so it is
        // looked up among the application's top-level windows.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMessageBox*>(top); m && m->isVisible()) box = m;
        QVERIFY(box);
        QVERIFY(box->windowTitle().contains(QStringLiteral("kvText输入框")));
        // Closed here so that it does not stay on screen during the tests that follow.
        box->close();
        QStringList shown;
        kvText::AboutBoxHook = [&shown](const QString& name) { shown << name; };
        w.box->ShowAboutBox();
        QCOMPARE(shown, QStringList{QStringLiteral("kvText输入框")});
    }

    void saveLeavesDefaultsOut() {
        Window w;
        QVariantMap bag;
        // A map used before may hold keys for values that are back at their default. save() has to
        // remove them, or the next load would lock the control again.
        bag.insert(QStringLiteral("Locked"), true); // stale key from an earlier save
        w.box->save(bag);
        // Text and BackColor are stored even when untouched, because load cannot restore them from
        // a missing key: Text would become empty, not "Text1", and BackColor would keep whatever
        // the control had.
        QCOMPARE(bag.value(QStringLiteral("Text")).toString(), QStringLiteral("Text1"));
        QCOMPARE(bag.value(QStringLiteral("BackColor")).toUInt(), 0xF0F0F0u);
        for (const char* key : {"Appearance", "Alignment", "BorderStyle", "Enabled", "Locked", "Font", "ForeColor",
                                "IMEMode", "MaxLength", "MousePointer", "MouseIcon", "MultiLine", "PasswordChar",
                                "ScrollBars", "btnPicture", "btnPictureHot", "SelLength", "SelText"})
            QVERIFY2(!bag.contains(QLatin1String(key)), key);
    }

    void saveAndLoad() {
        Window w;
        kvText* t = w.box;
        t->SetText(QStringLiteral("应收账款"));
        t->SetAppearance(1);
        t->SetAlignment(2);
        t->SetBackColor(0x4B8A9E);
        t->SetBorderStyle(0);
        t->SetLocked(true);
        t->SetForeColor(0xFF);
        t->SetIMEMode(2);
        t->SetMaxLength(12);
        t->SetMousePointer(11);
        t->SetPasswordChar(QStringLiteral("#"));
        t->SetbtnPicture(Solid(kRed));
        t->SetbtnPictureHot(Solid(kGreen));
        QFont font = t->Font();
        font.setPointSize(15);
        t->SetFont(font);
        t->SetEnabled(false);
        QVariantMap bag;
        t->save(bag);

        // A second, fresh control: whatever differs from a new control's values can only have come
        // from the map.
        Window v;
        QVERIFY(v.box->load(bag));
        kvText* u = v.box;
        QCOMPARE(u->Text(), QStringLiteral("应收账款"));
        QCOMPARE(u->Appearance(), 1);
        QCOMPARE(u->Alignment(), 2);
        QCOMPARE(u->BackColor(), quint32(0x4B8A9E));
        QCOMPARE(u->BorderStyle(), 0);
        QVERIFY(u->Locked());
        QCOMPARE(u->ForeColor(), quint32(0xFF));
        QCOMPARE(u->IMEMode(), 2);
        QCOMPARE(u->MaxLength(), 12);
        QCOMPARE(u->MousePointer(), 11);
        QCOMPARE(u->PasswordChar(), QStringLiteral("#"));
        QCOMPARE(u->btnPicture().toImage().pixelColor(0, 0), kRed);
        QCOMPARE(u->btnPictureHot().toImage().pixelColor(0, 0), kGreen);
        QCOMPARE(u->Font().pointSize(), 15);
        QVERIFY(!u->Enabled());
        // The stored property and Qt's own widget state are checked separately, since a load could
        // restore one and not the other.
        QVERIFY(!u->isEnabled());
    }

    // The same default is used for writing and reading, so flat, 3-D and the
    // window-text colour all come back as they were saved.
    void defaultsBothWays_data() {
        QTest::addColumn<int>("appearance");
        QTest::addColumn<quint32>("fore");
        QTest::addColumn<bool>("appearanceStored");
        QTest::addColumn<bool>("foreStored");
        QTest::newRow("flat, window text") << 0 << quint32(0x80000008) << false << false;
        // Black, 0, is stored although the window-text index 0x80000008 shows as black too. The
        // raw values are compared, not the colours they resolve to.
        QTest::newRow("3-D, black") << 1 << quint32(0) << true << true;
    }
    void defaultsBothWays() {
        QFETCH(int, appearance);
        QFETCH(quint32, fore);
        QFETCH(bool, appearanceStored);
        QFETCH(bool, foreStored);
        Window w;
        w.box->SetAppearance(appearance);
        w.box->SetForeColor(fore);
        QVariantMap bag;
        w.box->save(bag);
        QCOMPARE(bag.contains(QStringLiteral("Appearance")), appearanceStored);
        QCOMPARE(bag.contains(QStringLiteral("ForeColor")), foreStored);
        Window v;
        // Starts from the opposite appearance, 1 - 0 = 1 or 1 - 1 = 0, and an unrelated colour. If
        // load simply skipped missing keys, these values would remain and the first row would
        // fail.
        v.box->SetAppearance(1 - appearance);
        v.box->SetForeColor(0x123456);
        QVERIFY(v.box->load(bag));
        QCOMPARE(v.box->Appearance(), appearance);
        QCOMPARE(v.box->ForeColor(), fore);
    }

    void loadMissingKeys() {
        Window w;
        kvText* t = w.box;
        t->SetBackColor(0xDDC0B7);
        t->SetEnabled(false);
        t->SetbtnPicture(Solid(kRed));
        // An empty map shows both treatments of a missing key: Text and Enabled go to their
        // defaults, while the back colour and the picture stay as they were.
        QVERIFY(t->load(QVariantMap()));
        QCOMPARE(t->Text(), QString());
        QVERIFY(t->Enabled());
        QVERIFY(t->isEnabled());
        QVERIFY(t->TextBox()->isEnabled());
        QCOMPARE(t->BackColor(), quint32(0xDDC0B7));
        // 0xDDC0B7 has red B7, green C0 and blue DD.
        QCOMPARE(Rgb(Pixel(t, 60, 1)), QRgb(0xB7C0DD)); // the surface takes the same colour
        QVERIFY(!t->btnPicture().isNull());             // an absent picture key keeps the picture
    }

    void loadKeysInAnyCase() {
        Window w;
        QVariantMap bag{
            {"text", QStringLiteral("甲")}, {"FORECOLOR", 255}, {"enabled", false}, {"locked", -1}, {"maxlength", 8},
            {"backcolor", -2147483643LL}};
        // Values may also come as plain numbers: -1 counts as true, and the signed -2147483643 is
        // 0x80000005 when read as 32 unsigned bits, the window background.
        QVERIFY(w.box->load(bag));
        QCOMPARE(w.box->Text(), QStringLiteral("甲"));
        QCOMPARE(w.box->ForeColor(), quint32(255));
        QVERIFY(!w.box->Enabled());
        QVERIFY(w.box->Locked());
        QCOMPARE(w.box->MaxLength(), 8);
        QCOMPARE(w.box->BackColor(), quint32(0x80000005));
    }

    void loadSelection() {
        Window w;
        // The map sorts its keys by name, which would put Text last. The result requires load to
        // use its own order: set "abcdef", select "bc" from position 1, then replace it with "Z".
        QVERIFY(w.box->load({{"Text", "abcdef"}, {"SelStart", 1}, {"SelLength", 2}, {"SelText", "Z"}}));
        QCOMPARE(w.box->Text(), QStringLiteral("aZdef"));
    }

    // A value that cannot be applied ends the load there; keys before it stay.
    void loadStopsAtBadValue() {
        Window w;
        QString error;
        // Text is applied before Alignment and Locked after it, again whatever the map's own
        // order. The only alignments accepted are 0, 1 and 2, so 7 stops the load between the two.
        QVERIFY(!w.box->load({{"Text", "abc"}, {"Alignment", 7}, {"Locked", true}}, &error));
        QCOMPARE(w.box->Text(), QStringLiteral("abc"));
        QVERIFY(!w.box->Locked());
        QVERIFY(error.contains(QStringLiteral("Alignment")));
        QVERIFY(!w.box->load({{"Appearance", 70000}}, &error)); // beyond 16 bits
        QVERIFY(error.contains(QStringLiteral("Appearance")));
    }

private:
    // A copy of the hook, so it remains callable after init() has cleared the static one.
    std::function<void(const QString&)> defaultAboutBox_;
};

// Supplies main() with a QApplication, which widgets require. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header, and that output
// needs the full class before it.
QTEST_MAIN(TestKvText)
#include "test_kvtext.moc"
