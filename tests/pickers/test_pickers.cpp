// The pickers as a user meets them: dropped from a field of a calling window,
// picked by double click or Enter, searched, left with Ctrl+Q or by moving
// the pointer away (the scripted clock and pointer), and the texts they hand
// back through gPopResult, the field or the caller's tag.
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/item_unit.h"
#include "pickers/multi_package.h"
#include "pickers/pop_picker.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/twips.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/month_view.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace {

// A calling window: a text box, a kvText box and a grid, tagged with its area.
class Caller : public QWidget {
public:
    explicit Caller(const QString& area = QStringLiteral("Sale")) {
        setObjectName(QStringLiteral("frmCaller"));
        SetControlTag(this, area);
        txtField = new QLineEdit(this);
        txtField->setObjectName(QStringLiteral("txtField"));
        geom::SetGeometry(txtField, 1000, 800, 3000, 300);
        kvtField = new kvText(this);
        kvtField->setObjectName(QStringLiteral("kvtField"));
        geom::SetGeometry(kvtField, 1000, 1300, 3000, 300);
        vsGrid = new FlexGrid(this);
        vsGrid->setObjectName(QStringLiteral("vsGrid"));
        vsGrid->SetCols(3);
        vsGrid->SetRows(4);
        geom::SetGeometry(vsGrid, 100, 2000, 6000, 1500);
        geom::Resize(this, 7500, 4500);
        move(0, 0);
    }
    void Open(QWidget* focus) {
        drive::Show(this);
        drive::Focus(focus);
    }
    QLineEdit* txtField;
    kvText* kvtField;
    FlexGrid* vsGrid;
};

// Rows i = 1..n of a code and a name, from the book.
QString NumberedRows(int n, const QString& name = QStringLiteral("x")) {
    return QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                          "SELECT printf('%02d', i) AS a, '%2' AS b FROM k WHERE %1 > 0")
        .arg(n)
        .arg(name);
}

// The package-unit drop-down loaded from a grid cell of caller, for a note and a quantity ("note@quantity").
frmPItemUnit* DropUnits(Caller& caller, const QString& tag) {
    frmPItemUnit* u = frmPItemUnit::Instance();
    u->appMod = ControlTag(&caller);
    u->myForm = &caller;
    u->SetTag(tag);
    u->ShowUnit();
    return u;
}

QVariantList NotPicked() { return QVariantList{false, QString()}; }

// The pointer far from every window.
const QPoint kAway(-5000, -5000);

} // namespace

class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }
    void cleanup() { rt::SetToday(QDateTime()); }

    void popReturnsThePickedRowOrNothing();
    void aListPickerOpensOnItsFirstRow_data();
    void aListPickerOpensOnItsFirstRow();
    void dropDownsOpenOnTheirFirstRow();
    void popLeftWithoutAPick_data();
    void popLeftWithoutAPick();
    void popSizesToItsRows_data();
    void popSizesToItsRows();
    void popSearchesAColumn();
    void popClosesAfterThreeSecondsAway();
    void popDropsUnderTheFieldAndStaysOnScreen();
    void gPopPicksOnlyOnARealChoice();
    void datePickerWritesTheDayIntoTheField();
    void datePickerClosesWithoutWriting();
    void itemUnitHandsBackTheTotal_data();
    void itemUnitHandsBackTheTotal();
    void itemUnitRecalculatesOnEditAndClosesAfterASecond();
    void escapeClosesADropDownAsLeavingItDoes();
    void multiPackageNoteRoundTrip();
};

void TestPickers::popReturnsThePickedRowOrNothing() {
    TestBook book;
    Caller caller;
    caller.Open(caller.kvtField);
    UiScript script;
    gPopSQL = QStringLiteral("SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia ");
    QPointer<frmPop> seen;
    script.ExpectModal(QStringLiteral("frmPop"), [&](QWidget* w) {
        seen = qobject_cast<frmPop*>(w);
        auto* list = drive::Find<FlexGrid>(w, QStringLiteral("vsFG"));
        // Titles from the aliases, one row per shipping way, search in column 2.
        if (list->TextMatrix(0, 0) != u"代码" || list->Rows() != 9) QTest::qFail("list not filled", __FILE__, __LINE__);
        if (seen->txtBy->text() != u"2") QTest::qFail("txtBy not 2", __FILE__, __LINE__);
        if (seen->TargetControl() != caller.kvtField) QTest::qFail("wrong target", __FILE__, __LINE__);
        return drive::PickCode(QStringLiteral("03"))(w);
    });
    ShowPopPicker(&caller);
    QVERIFY(script.Verify());
    QCOMPARE(gPopResult, (QVariantList{true, QStringLiteral("03"), QStringLiteral("汽车运输"), QString()}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!seen); // unloaded: the next use loads afresh

    // A double click on a row picks it too.
    script.ExpectModal(QStringLiteral("frmPop"), [](QWidget* w) {
        auto* list = drive::Find<FlexGrid>(w, QStringLiteral("vsFG"));
        list->Select(5, 0);
        emit list->DblClick();
        return 0;
    });
    ShowPopPicker(&caller);
    QCOMPARE(gPopResult, (QVariantList{true, QStringLiteral("05"), QStringLiteral("航空运输"), QString()}));

    // A single column: searched in column 1, the pick is its one cell.
    gPopSQL = QStringLiteral("SELECT shipway FROM gShipVia WHERE shipwayID = '07'");
    script.ExpectModal(QStringLiteral("frmPop"), [](QWidget* w) {
        if (qobject_cast<frmPop*>(w)->txtBy->text() != u"1") QTest::qFail("txtBy not 1", __FILE__, __LINE__);
        return drive::PickCode(QStringLiteral("快递"))(w);
    });
    ShowPopPicker(&caller);
    QCOMPARE(gPopResult, (QVariantList{true, QStringLiteral("快递"), QString()}));
    QVERIFY(script.Verify());
}

void TestPickers::aListPickerOpensOnItsFirstRow_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("picked");
    // d: Down, u: Up; then Enter.
    QTest::newRow("a box's lookup, Enter as it opens") << "frmPop"
                                                       << "kvtField"
                                                       << ""
                                                       << "01";
    QTest::newRow("a text box, Down") << "frmPop"
                                      << "txtField"
                                      << "d"
                                      << "02";
    QTest::newRow("a grid cell, Down Down Up") << "frmPop"
                                               << "vsGrid"
                                               << "ddu"
                                               << "02";
    QTest::newRow("Up stays on the first row") << "frmPop"
                                               << "kvtField"
                                               << "u"
                                               << "01";
    QTest::newRow("system database, Enter as it opens") << "frmGPop"
                                                        << "kvtField"
                                                        << ""
                                                        << "1";
    QTest::newRow("system database, Down") << "frmGPop"
                                           << "vsGrid"
                                           << "d"
                                           << "2";
}

// Whatever opened it, a picker with rows opens on its first row, the whole
// row shown selected and the keyboard on it: Enter picks it at once, and the
// arrows move from there.
void TestPickers::aListPickerOpensOnItsFirstRow() {
    QFETCH(QString, picker);
    QFETCH(QString, opener);
    QFETCH(QString, keys);
    QFETCH(QString, picked);
    TestBook book;
    Caller caller;
    caller.vsGrid->Select(2, 1);
    caller.Open(drive::Control(&caller, opener));
    UiScript script;
    script.ExpectModal(picker, [&](QWidget* w) {
        FlexGrid* list = drive::Find<FlexGrid>(w, QStringLiteral("vsFG"));
        [&] {
            QCOMPARE(drive::FocusName(w), QStringLiteral("vsFG"));
            QCOMPARE(list->Row(), 1);
            QCOMPARE(list->RowSel(), 1);
            QCOMPARE(list->SelectionMode(), int(flexSelectionByRow));
        }();
        for (const QChar k : keys) drive::Hit(w, k == u'd' ? Qt::Key_Down : Qt::Key_Up);
        drive::Hit(w, Qt::Key_Return);
        return 0;
    });
    if (picker == u"frmPop") {
        gPopSQL = QStringLiteral("SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia ");
        ShowPopPicker(&caller);
    } else {
        gPopSQL = QStringLiteral("select CallingCode as 行业代码, CallingName as 行业名称 from acalling");
        frmGPop* g = frmGPop::Instance();
        g->appMod = ControlTag(&caller);
        g->myForm = &caller;
        ui::ExecModal(g);
    }
    QVERIFY(script.Verify());
    QCOMPARE(gPopResult.value(0).toBool(), true);
    QCOMPARE(gPopResult.value(1).toString(), picked);
}

// The package drop-downs open on their first row too: the count typed as the
// unit drop-down opens is its first unit's.
void TestPickers::dropDownsOpenOnTheirFirstRow() {
    Caller caller(QStringLiteral("Purchase"));
    caller.vsGrid->Select(2, 1);
    caller.Open(caller.vsGrid);
    UiScript script;
    frmPItemUnit* u = DropUnits(caller, QStringLiteral("箱#1~盒#10~个#12~@1箱5个"));
    script.ExpectModal(QStringLiteral("frmPItemUnit"), [&](QWidget* w) {
        [&] {
            QCOMPARE(drive::FocusName(w), QStringLiteral("vsFG"));
            QCOMPARE(u->vsFG->Row(), 1);
            QCOMPARE(u->vsFG->Col(), 0);
        }();
        drive::TypeKeys(QStringLiteral("2"));
        drive::Hit(w, Qt::Key_Return);
        w->close();
        return 0;
    });
    ui::ExecModal(u);
    QVERIFY(script.Verify());
    QCOMPARE(ControlTag(&caller), QStringLiteral("245^个#245"));

    frmImulti* m = frmImulti::Instance();
    m->appMod = QStringLiteral("Inventory");
    m->strNo = QStringLiteral("箱#2~盒#10~个#12~");
    m->mForm = &caller;
    m->Load();
    m->myResize(0);
    script.ExpectModal(QStringLiteral("frmImulti"), [&](QWidget* w) {
        [&] {
            QCOMPARE(drive::FocusName(w), QStringLiteral("vsFlexGrid1"));
            QCOMPARE(m->vsFlexGrid1->Row(), 1);
        }();
        w->close();
        return 0;
    });
    ui::ExecModal(m);
    QVERIFY(script.Verify());
}

void TestPickers::popLeftWithoutAPick_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    const QString ways = QStringLiteral("SELECT shipwayID, shipway FROM gShipVia");
    QTest::newRow("Ctrl+Q") << ways << "ctrl+q" << QString();
    QTest::newRow("退出") << ways << "exit" << QString();
    QTest::newRow("Escape, then Ctrl+Q") << ways << "esc" << QString();
    QTest::newRow("closed by the window system") << ways << "close" << QString();
    QTest::newRow("Enter on an empty list")
        << QStringLiteral("SELECT shipwayID FROM gShipVia WHERE 0") << "enter" << QString();
    QTest::newRow("SELECT refused") << QStringLiteral("SELECT nothing FROM nowhere") << "none"
                                    << QStringLiteral("错误描述：");
    QTest::newRow("no SELECT") << QString() << "none" << QString();
}

void TestPickers::popLeftWithoutAPick() {
    QFETCH(QString, sql);
    QFETCH(QString, how);
    QFETCH(QString, message);
    TestBook book;
    Caller caller;
    caller.Open(caller.txtField);
    UiScript script;
    gPopResult = QVariantList{true, QStringLiteral("stale"), QStringLiteral("stale"), QString()};
    gPopSQL = sql;
    bool stayedOpen = true;
    script.ExpectModal(QStringLiteral("frmPop"), [&](QWidget* w) {
        if (how == u"ctrl+q") {
            drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
        } else if (how == u"exit") {
            drive::Press(w, QStringLiteral("退出"));
        } else if (how == u"esc") {
            // Escape leaves the picker open, from the list and from the search box.
            drive::Key(w, Qt::Key_Escape);
            drive::Type(drive::Control(w, QStringLiteral("txtContent")), QStringLiteral("a"));
            drive::Key(w, Qt::Key_Escape);
            stayedOpen = w->isVisible();
            drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
        } else if (how == u"close") {
            w->close();
        } else if (how == u"enter") {
            // As it opens: the list has the keyboard, on its heading.
            if (drive::FocusName(w) != u"vsFG") QTest::qFail("the list has no keyboard", __FILE__, __LINE__);
            drive::Key(w, Qt::Key_Return);
        }
        return 0;
    });
    // The book's refusal is shown as the picker loads; it then closes unseen.
    if (!message.isEmpty()) script.ExpectMessage(message);
    ShowPopPicker(&caller);
    QVERIFY(script.Verify());
    QVERIFY(stayedOpen);
    QCOMPARE(gPopResult, NotPicked());
}

void TestPickers::popSizesToItsRows_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<int>("gridHeight");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("windowHeight");
    // Narrow columns dropped from a field 3000 twips wide. A list that
    // scrolls is wider by its scroll bar, which would cover its last column.
    const int bar = twips::FromPixels(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QTest::newRow("empty") << 0 << 3000 << 305 << 3100 << 355;
    QTest::newRow("five rows") << 5 << 3000 << 1580 << 3100 << 1630;
    QTest::newRow("ten rows") << 10 << 4500 + bar << 2550 << 4600 + bar << 2600;
    QTest::newRow("eleven rows") << 11 << 4500 + bar << 2550 << 4600 + bar << 2550 + 1090;
}

void TestPickers::popSizesToItsRows() {
    QFETCH(int, rows);
    QFETCH(int, gridWidth);
    QFETCH(int, gridHeight);
    QFETCH(int, windowWidth);
    QFETCH(int, windowHeight);
    TestBook book;
    Caller caller;
    caller.Open(caller.txtField);
    UiScript script;
    gPopSQL = NumberedRows(rows);
    script.ExpectModal(QStringLiteral("frmPop"), [&](QWidget* w) {
        auto* pop = qobject_cast<frmPop*>(w);
        [&] {
            QCOMPARE(geom::Width(pop->vsFG), gridWidth);
            QCOMPARE(geom::Height(pop->vsFG), gridHeight);
            QCOMPARE(geom::Width(pop), windowWidth);
            QCOMPARE(geom::Height(pop), windowHeight);
            QCOMPARE(pop->vsFG->ScrollBars(), rows >= 11 ? int(flexScrollBarVertical) : int(flexScrollBarBoth));
            // The pointer went into the list.
            QVERIFY(QRect(pop->mapToGlobal(QPoint(0, 0)), pop->size()).contains(script.CursorPos()));
        }();
        drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
        return 0;
    });
    ShowPopPicker(&caller);
    QVERIFY(script.Verify());

    // Dropped from a grid cell, the field is the whole grid (wider than the
    // limit): the list keeps its own width.
    if (rows == 5) {
        caller.Open(caller.vsGrid);
        script.ExpectModal(QStringLiteral("frmPop"), [&](QWidget* w) {
            auto* pop = qobject_cast<frmPop*>(w);
            [&] {
                const int own = pop->vsFG->ColWidth(0) + pop->vsFG->ColWidth(1) * 2 + 20;
                QVERIFY(qAbs(geom::Width(pop->vsFG) - own) <= 1);
                QVERIFY(geom::Width(pop->vsFG) < 3000);
            }();
            drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
            return 0;
        });
        ShowPopPicker(&caller);
        QVERIFY(script.Verify());
    }
}

void TestPickers::popSearchesAColumn() {
    TestBook book;
    Caller caller;
    caller.Open(caller.txtField);
    UiScript script;
    gPopSQL = QStringLiteral("SELECT column1 AS 代码, column2 AS 名称 FROM (VALUES ('01', 'xABy'), ('02', 'foo'), "
                             "('03', ''), ('04', 'ab'), ('05', 'zzz'))");
    script.ExpectModal(QStringLiteral("frmPop"), [&](QWidget* w) {
        auto* pop = qobject_cast<frmPop*>(w);
        [&] {
            drive::Type(pop->txtContent, QStringLiteral(" ab "));
            drive::Press(w, QStringLiteral("查找"));
            QCOMPARE(pop->vsFG->Row(), 1);
            QCOMPARE(pop->SearchCol(), 1);
            // Moving by hand does not move where the next search starts.
            pop->vsFG->Select(3, 0);
            drive::Press(w, QStringLiteral("查找"));
            QCOMPARE(pop->vsFG->Row(), 4);
            script.ExpectMessage(QStringLiteral("已经找到记录尾，按查找重新开始"));
            drive::Press(w, QStringLiteral("查找"));
            QCOMPARE(pop->SearchRow(), 0);
            // Enter in the search box searches again from the top.
            drive::Focus(pop->txtContent);
            drive::Key(w, Qt::Key_Return);
            QCOMPARE(pop->vsFG->Row(), 1);
            QVERIFY(pop->isVisible());
            // An empty search text finds the next row with a cell that is not empty.
            drive::Press(w, QStringLiteral("清除"));
            QCOMPARE(pop->txtContent->text(), QString());
            drive::Press(w, QStringLiteral("查找"));
            QCOMPARE(pop->vsFG->Row(), 2);
            drive::Press(w, QStringLiteral("查找"));
            QCOMPARE(pop->vsFG->Row(), 4);
            // A column the list does not have finds nothing.
            drive::Type(pop->txtBy, QStringLiteral("9"));
            script.ExpectMessage(QStringLiteral("已经找到记录尾"));
            drive::Press(w, QStringLiteral("查找"));
            // The search boxes had the focus: the pointer may leave for good.
            script.SetCursorPos(kAway);
            script.AdvanceClock(60000);
            pop->Timer1_Timer();
            QVERIFY(!pop->Timer1->isActive());
            QVERIFY(pop->isVisible());
        }();
        return drive::PickCode(QStringLiteral("04"))(w);
    });
    ShowPopPicker(&caller);
    QVERIFY(script.Verify());
    QCOMPARE(gPopResult, (QVariantList{true, QStringLiteral("04"), QStringLiteral("ab"), QString()}));
}

void TestPickers::popClosesAfterThreeSecondsAway() {
    TestBook book;
    Caller caller;
    caller.Open(caller.txtField);
    UiScript script;
    gPopSQL = QStringLiteral("SELECT shipwayID, shipway FROM gShipVia");
    script.ExpectModal(QStringLiteral("frmPop"), [&](QWidget* w) {
        auto* pop = qobject_cast<frmPop*>(w);
        [&] {
            QVERIFY(pop->Timer1->isActive());
            QCOMPARE(pop->Timer1->interval(), 1000);
            // Over the list the clock is stamped, however long it was.
            script.SetCursorPos(pop->vsFG->mapToGlobal(pop->vsFG->rect().center()));
            script.AdvanceClock(10000);
            pop->Timer1_Timer();
            QCOMPARE(pop->LastInsideTime(), script.TickCount());
            pop->vsFG->Select(2, 0);
            // Away: exactly 3 s keeps it open, the first tick after closes it.
            script.SetCursorPos(kAway);
            script.AdvanceClock(3000);
            pop->Timer1_Timer();
            QVERIFY(pop->isVisible());
            script.AdvanceClock(1);
            pop->Timer1_Timer();
            QVERIFY(!pop->isVisible());
        }();
        return 0;
    });
    ShowPopPicker(&caller);
    QVERIFY(script.Verify());
    QCOMPARE(gPopResult, NotPicked());
}

void TestPickers::popDropsUnderTheFieldAndStaysOnScreen() {
    TestBook book;
    Caller caller;
    const QRect screen = caller.screen()->geometry();
    const int screenRight = (screen.x() + screen.width()) * 15;
    UiScript script;
    gPopSQL = NumberedRows(3);
    auto fieldRight = [&] { return caller.txtField->mapToGlobal(QPoint(caller.txtField->width(), 0)).x() * 15; };
    auto fieldTop = [&] { return caller.txtField->mapToGlobal(QPoint(0, 0)).y() * 15; };
    auto fieldBottom = [&] { return caller.txtField->mapToGlobal(QPoint(0, caller.txtField->height())).y() * 15; };

    // Under the field: left edges together, the top 20 twips above its bottom.
    caller.Open(caller.txtField);
    script.ExpectModal(QStringLiteral("frmPop"), [&](QWidget* w) {
        [&] {
            QCOMPARE(w->pos().x(), caller.txtField->mapToGlobal(QPoint(0, 0)).x());
            QVERIFY(qAbs(geom::Top(w) - (fieldBottom() - 20)) <= 15);
        }();
        drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
        return 0;
    });
    ShowPopPicker(&caller);

    // Near the right edge of the screen: the right edges line up.
    geom::Move(caller.txtField, screenRight - 1000 - 4 * 15, 800);
    geom::Resize(&caller, screenRight, 4500);
    caller.move(screen.topLeft());
    caller.Open(caller.txtField);
    script.ExpectModal(QStringLiteral("frmPop"), [&](QWidget* w) {
        [&] {
            QVERIFY(qAbs(geom::Left(w) + geom::Width(w) - fieldRight()) <= 15);
            QVERIFY(geom::Top(w) > fieldTop());
        }();
        drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
        return 0;
    });
    ShowPopPicker(&caller);

    // Low on the screen: the picker stands above the field, 10 twips over it.
    geom::Move(caller.txtField, 1000, screen.height() * 15 - 600);
    geom::Resize(&caller, 7500, screen.height() * 15);
    caller.Open(caller.txtField);
    script.ExpectModal(QStringLiteral("frmPop"), [&](QWidget* w) {
        [&] { QVERIFY(qAbs(geom::Top(w) + geom::Height(w) - (fieldTop() + 10)) <= 15); }();
        drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
        return 0;
    });
    ShowPopPicker(&caller);
    QVERIFY(script.Verify());
}

void TestPickers::gPopPicksOnlyOnARealChoice() {
    TestBook book;
    Caller caller;
    geom::SetWidth(caller.kvtField, 3600);
    caller.Open(caller.kvtField);
    UiScript script;
    auto open = [&] {
        gPopSQL = QStringLiteral("select CallingName as 行业名称,CallingCode as 行业代码 from acalling");
        frmGPop* g = frmGPop::Instance();
        g->appMod = ControlTag(&caller);
        g->myForm = &caller;
        g->Load();
        g->vsFG->SetColHidden(1, true);
        ui::ExecModal(g);
    };

    // Double click on the third industry: its name and its hidden code.
    script.ExpectModal(QStringLiteral("frmGPop"), [](QWidget* w) {
        auto* g = qobject_cast<frmGPop*>(w);
        if (g->txtBy->text() != u"1") QTest::qFail("txtBy not 1", __FILE__, __LINE__);
        // A field of 3600 twips is wider than this picker's limit of 3400:
        // the list keeps its own width.
        const int own = g->vsFG->ColWidth(0) + g->vsFG->ColWidth(1) * 2 + 20;
        if (qAbs(geom::Width(g->vsFG) - own) > 1 || geom::Width(g->vsFG) >= 3600)
            QTest::qFail("not as wide as its columns", __FILE__, __LINE__);
        g->vsFG->Select(3, 0);
        emit g->vsFG->DblClick();
        return 0;
    });
    open();
    QCOMPARE(gPopResult, (QVariantList{true, QStringLiteral("服务企业"), QStringLiteral("3"), QString()}));

    // Typing part of a name and Enter: the row found is picked.
    script.ExpectModal(QStringLiteral("frmGPop"), [](QWidget* w) {
        auto* g = qobject_cast<frmGPop*>(w);
        drive::Type(g->txtContent, QStringLiteral("餐饮"));
        drive::Key(w, Qt::Key_Return);
        return 0;
    });
    open();
    QCOMPARE(gPopResult, (QVariantList{true, QStringLiteral("餐饮企业"), QStringLiteral("4"), QString()}));

    // "退出", Ctrl+Q and the pointer away leave nothing picked, although a
    // row is current.
    for (const QString how : {QStringLiteral("exit"), QStringLiteral("ctrl+q"), QStringLiteral("timer")}) {
        script.ExpectModal(QStringLiteral("frmGPop"), [&](QWidget* w) {
            auto* g = qobject_cast<frmGPop*>(w);
            g->vsFG->Select(2, 0);
            if (how == u"exit") {
                drive::Press(w, QStringLiteral("退出"));
            } else if (how == u"ctrl+q") {
                drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
            } else {
                script.SetCursorPos(kAway);
                script.AdvanceClock(3001);
                g->Timer1_Timer();
            }
            if (w->isVisible()) QTest::qFail(qPrintable(how + " left the picker open"), __FILE__, __LINE__);
            return 0;
        });
        open();
        QCOMPARE(gPopResult, NotPicked());
    }
    QVERIFY(script.Verify());
}

void TestPickers::datePickerWritesTheDayIntoTheField() {
    Caller caller;
    UiScript script;
    caller.txtField->setText(QStringLiteral("2005年03月15日"));
    caller.kvtField->SetText(QStringLiteral("2005-3-15"));
    caller.vsGrid->SetTextMatrix(2, 1, QStringLiteral("2005年03月15日"));

    // From the 15th of March: three weeks down and two days on is the 7th of April.
    auto pickByKeys = [&](QWidget* w) {
        auto* d = qobject_cast<frmDate*>(w);
        if (d->MonthView1->Value() != QDate(2005, 3, 15))
            QTest::qFail(qPrintable(d->MonthView1->Value().toString()), __FILE__, __LINE__);
        drive::Focus(d->MonthView1);
        for (int i = 0; i < 3; ++i) drive::Key(w, Qt::Key_Down);
        drive::Key(w, Qt::Key_Right);
        drive::Key(w, Qt::Key_Right);
        drive::Key(w, Qt::Key_Return);
        return 0;
    };
    caller.Open(caller.txtField);
    script.ExpectModal(QStringLiteral("frmDate"), pickByKeys);
    ShowDatePicker(&caller, QStringLiteral("Sale"));
    QCOMPARE(caller.txtField->text(), QStringLiteral("2005年04月07日"));

    caller.Open(caller.kvtField);
    script.ExpectModal(QStringLiteral("frmDate"), [](QWidget* w) {
        emit qobject_cast<frmDate*>(w)->MonthView1->DateClick(QDate(2005, 4, 7));
        return 0;
    });
    ShowDatePicker(&caller, QStringLiteral("Inventory"));
    QCOMPARE(caller.kvtField->Text(), QStringLiteral("2005年04月07日"));

    // A grid cell: the cell current when the picker dropped.
    caller.vsGrid->Select(2, 1);
    caller.Open(caller.vsGrid);
    script.ExpectModal(QStringLiteral("frmDate"), [&](QWidget* w) {
        caller.vsGrid->Select(1, 0);
        return pickByKeys(w);
    });
    frmDate* d = frmDate::Instance();
    d->appMod = QStringLiteral("Purchase");
    d->myForm = &caller;
    d->MenuPopup();
    ui::ExecModal(d);
    QCOMPARE(caller.vsGrid->TextMatrix(2, 1), QStringLiteral("2005年04月07日"));
    QCOMPARE(caller.vsGrid->TextMatrix(1, 0), QString());
    QVERIFY(script.Verify());
}

void TestPickers::datePickerClosesWithoutWriting() {
    Caller caller;
    UiScript script;
    caller.txtField->setText(QStringLiteral("明天"));
    caller.Open(caller.txtField);
    script.ExpectModal(QStringLiteral("frmDate"), [&](QWidget* w) {
        auto* d = qobject_cast<frmDate*>(w);
        [&] {
            // No date in the field: today. Enter at once would write it.
            QCOMPARE(d->MonthView1->Value(), QDate(2024, 3, 15));
            QCOMPARE(d->TargetControl(), static_cast<QWidget*>(caller.txtField));
            drive::Focus(d->MonthView1);
            drive::Key(w, Qt::Key_Down);
            script.SetCursorPos(d->MonthView1->mapToGlobal(QPoint(5, 5)));
            script.AdvanceClock(5000);
            d->Timer1_Timer();
            QVERIFY(d->isVisible());
            script.SetCursorPos(kAway);
            script.AdvanceClock(3000);
            d->Timer1_Timer();
            QVERIFY(d->isVisible());
            script.AdvanceClock(1);
            d->Timer1_Timer();
            QVERIFY(!d->isVisible());
        }();
        return 0;
    });
    ShowDatePicker(&caller, QStringLiteral("Others"));
    QVERIFY(script.Verify());
    QCOMPARE(caller.txtField->text(), QStringLiteral("明天"));

    // Another window becoming active closes it too, writing nothing.
    caller.Open(caller.txtField);
    QWidget other;
    script.ExpectModal(QStringLiteral("frmDate"), [&](QWidget* w) {
        drive::Show(w);
        drive::Show(&other);
        QTest::qWait(50);
        if (w->isVisible()) QTest::qFail("the picker stayed open", __FILE__, __LINE__);
        return 0;
    });
    ShowDatePicker(&caller, QStringLiteral("Others"));
    QVERIFY(script.Verify());
    QCOMPARE(caller.txtField->text(), QStringLiteral("明天"));
}

void TestPickers::itemUnitHandsBackTheTotal_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QString>("result");
    const QString boxes = QStringLiteral("箱#1~盒#10~个#12~");
    QTest::newRow("125 pieces") << boxes << "1箱5个" << QStringList{"1", "", "5"} << "125^个#125";
    QTest::newRow("negative") << boxes << "-1箱5个" << QStringList{"-1", "", "-5"} << "-125^个#-125";
    QTest::newRow("zero") << boxes << "-" << QStringList{"", "", ""} << "0^#0";
    QTest::newRow("0, 2, 5") << boxes << "2盒5个" << QStringList{"", "2", "5"} << "29^个#29";
    QTest::newRow("1, 2, 0") << boxes << "1箱2盒" << QStringList{"1", "2", ""} << "12^盒#144";
    QTest::newRow("names of two characters")
        << QStringLiteral("公斤#1~克#1000~") << "2公斤300克" << QStringList{"2", "300"} << "2300^克#2300";
    // Nothing to break down: nothing after "#", the caller keeps its quantity.
    QTest::newRow("no unit") << QString() << "5" << QStringList{} << "0^#";
}

void TestPickers::itemUnitHandsBackTheTotal() {
    QFETCH(QString, note);
    QFETCH(QString, quantity);
    QFETCH(QStringList, counts);
    QFETCH(QString, result);
    Caller caller;
    caller.vsGrid->Select(1, 2);
    caller.Open(caller.vsGrid);
    UiScript script;
    frmPItemUnit* u = DropUnits(caller, note + QStringLiteral("@") + quantity);
    QCOMPARE(u->UnitRows(), int(counts.size()));
    for (int r = 0; r < counts.size(); ++r) QCOMPARE(u->vsFG->TextMatrix(r + 1, 0), counts[r]);
    if (!counts.isEmpty()) {
        QCOMPARE(u->vsFG->TextMatrix(counts.size() + 1, 2), QStringLiteral("合计"));
        QCOMPARE(geom::Height(u), (int(counts.size()) + 2) * 305 + 100);
    }
    script.ExpectModal(QStringLiteral("frmPItemUnit"), [](QWidget* w) {
        emit qobject_cast<frmPItemUnit*>(w)->vsFG->DblClick();
        return 0;
    });
    ui::ExecModal(u);
    QVERIFY(script.Verify());
    QCOMPARE(ControlTag(&caller), result);
}

void TestPickers::itemUnitRecalculatesOnEditAndClosesAfterASecond() {
    Caller caller(QStringLiteral("Purchase"));
    caller.vsGrid->Select(2, 1);
    caller.Open(caller.vsGrid);
    UiScript script;
    frmPItemUnit* u = DropUnits(caller, QStringLiteral("箱#1~盒#10~个#12~@1箱5个"));
    script.ExpectModal(QStringLiteral("frmPItemUnit"), [&](QWidget* w) {
        [&] {
            FlexGrid* g = u->vsFG;
            QCOMPARE(g->TextMatrix(4, 0), QStringLiteral("125"));
            // The count of 盒 becomes 3: 125 + 36.
            g->Select(2, 0);
            drive::Focus(g);
            drive::Type(g, QStringLiteral("3"));
            drive::Key(w, Qt::Key_Return);
            QCOMPARE(g->TextMatrix(2, 0), QStringLiteral("3"));
            QCOMPARE(g->TextMatrix(4, 0), QStringLiteral("161"));
            // The pointer was put back into the grid.
            QVERIFY(QRect(g->mapToGlobal(QPoint(0, 0)), g->size()).contains(script.CursorPos()));
            // A ratio cell and the total row take no typing.
            g->Select(2, 2);
            drive::Type(g, QStringLiteral("7"));
            drive::Key(w, Qt::Key_Return);
            QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("10"));
            g->Select(4, 0);
            drive::Type(g, QStringLiteral("7"));
            QCOMPARE(g->TextMatrix(4, 0), QStringLiteral("161"));
            // One second away is not enough; the tick after is.
            script.SetCursorPos(kAway);
            script.AdvanceClock(1000);
            u->Timer1_Timer();
            QVERIFY(u->isVisible());
            script.AdvanceClock(1);
            u->Timer1_Timer();
            QVERIFY(!u->isVisible());
        }();
        return 0;
    });
    ui::ExecModal(u);
    QVERIFY(script.Verify());
    QCOMPARE(ControlTag(&caller), QStringLiteral("161^个#161"));
}

void TestPickers::escapeClosesADropDownAsLeavingItDoes() {
    Caller caller(QStringLiteral("Purchase"));
    UiScript script;

    // The date picker: closed, the field keeps its text, as when another
    // window becomes active.
    caller.txtField->setText(QStringLiteral("明天"));
    caller.Open(caller.txtField);
    QPointer<QWidget> date;
    script.ExpectModal(QStringLiteral("frmDate"), [&](QWidget* w) {
        date = w;
        drive::Focus(qobject_cast<frmDate*>(w)->MonthView1);
        drive::Key(w, Qt::Key_Down);
        drive::Key(w, Qt::Key_Escape);
        if (w->isVisible()) QTest::qFail("Escape left the date picker open", __FILE__, __LINE__);
        return 0;
    });
    ShowDatePicker(&caller, QStringLiteral("Others"));
    QVERIFY(script.Verify());
    QCOMPARE(caller.txtField->text(), QStringLiteral("明天"));
    // Closed, not merely hidden: the next use starts afresh.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!date);

    // The package-unit drop-down hands back the total, a count still being
    // typed included, as when the pointer leaves it.
    caller.vsGrid->Select(2, 1);
    caller.Open(caller.vsGrid);
    frmPItemUnit* u = DropUnits(caller, QStringLiteral("箱#1~盒#10~个#12~@1箱5个"));
    script.ExpectModal(QStringLiteral("frmPItemUnit"), [&](QWidget* w) {
        FlexGrid* g = u->vsFG;
        g->Select(2, 0);
        drive::Focus(g);
        drive::Type(g, QStringLiteral("3"));
        if (!g->IsEditing()) QTest::qFail("the count is not being typed", __FILE__, __LINE__);
        drive::Key(w, Qt::Key_Escape);
        if (w->isVisible()) QTest::qFail("Escape left the drop-down open", __FILE__, __LINE__);
        return 0;
    });
    ui::ExecModal(u);
    QVERIFY(script.Verify());
    QCOMPARE(ControlTag(&caller), QStringLiteral("161^个#161"));
}

void TestPickers::multiPackageNoteRoundTrip() {
    Caller caller(QStringLiteral("Inventory"));
    caller.Open(caller.txtField);
    UiScript script;
    auto open = [&](const QString& note, std::function<int(QWidget*)> action) -> QPointer<frmImulti> {
        QPointer<frmImulti> m = frmImulti::Instance();
        m->appMod = QStringLiteral("Inventory");
        m->strNo = note;
        m->strmulti = QStringLiteral("before");
        m->strubound = QStringLiteral("before");
        m->mForm = &caller;
        m->Load();
        m->myResize(0);
        script.ExpectModal(QStringLiteral("frmImulti"), std::move(action));
        ui::ExecModal(m);
        return m;
    };

    // Shown as conversions; closing unchanged gives the note back, the first
    // entry's factor as 1.
    QPointer<frmImulti> m1 = open(QStringLiteral("箱#2~盒#10~个#12~"), [&](QWidget* w) {
        auto* m = qobject_cast<frmImulti*>(w);
        FlexGrid* g = m->vsFlexGrid1;
        if (drive::Row(g, 1) != QStringList({"1", "箱", "=", "10", "盒"}) ||
            drive::Row(g, 2) != QStringList({"1", "盒", "=", "12", "个"}))
            QTest::qFail(qPrintable(drive::Row(g, 1).join('|') + " / " + drive::Row(g, 2).join('|')), __FILE__,
                         __LINE__);
        // Letters do not get into the factor column, and Escape there does not close.
        g->Select(1, 3);
        drive::Focus(g);
        drive::Type(g, QStringLiteral("a.:"));
        drive::Key(w, Qt::Key_Escape);
        if (!w->isVisible()) QTest::qFail("Escape in the factor column closed the window", __FILE__, __LINE__);
        if (g->IsEditing()) g->CancelEditing();
        if (g->TextMatrix(1, 3) != u"10") QTest::qFail(qPrintable(g->TextMatrix(1, 3)), __FILE__, __LINE__);
        // Escape in any other column closes it.
        g->Select(1, 1);
        drive::Focus(g);
        drive::Key(w, Qt::Key_Escape);
        if (w->isVisible()) QTest::qFail("Escape did not close the window", __FILE__, __LINE__);
        return 0;
    });
    QVERIFY(m1);
    QCOMPARE(m1->strmulti, QStringLiteral("箱#1~盒#10~个#12~"));
    QCOMPARE(m1->strubound, QStringLiteral("个"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A further conversion typed in: units anywhere, digits for the factor,
    // Enter moving on as Tab does; a double click closes.
    QPointer<frmImulti> m3 = open(QStringLiteral("box#1~pack#10~pc#12~"), [&](QWidget* w) {
        FlexGrid* g = qobject_cast<frmImulti*>(w)->vsFlexGrid1;
        g->Select(3, 1);
        drive::Type(g, QStringLiteral("pc"));
        drive::Key(w, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (g->Col() != 2) QTest::qFail(qPrintable(QString::number(g->Col())), __FILE__, __LINE__);
        g->Select(3, 3);
        drive::Type(g, QStringLiteral("6"));
        drive::Key(w, Qt::Key_Return);
        QCoreApplication::processEvents();
        g->Select(3, 4);
        drive::Type(g, QStringLiteral("mm"));
        drive::Key(w, Qt::Key_Return);
        QCoreApplication::processEvents();
        emit g->DblClick();
        return 0;
    });
    QVERIFY(m3);
    QCOMPARE(m3->strmulti, QStringLiteral("box#1~pack#10~pc#12~mm#6~"));
    QCOMPARE(m3->strubound, QStringLiteral("mm"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An empty grid leaves the note as it was; the pointer away closes it.
    QPointer<frmImulti> m2 = open(QString(), [&](QWidget* w) {
        auto* m = qobject_cast<frmImulti*>(w);
        script.SetCursorPos(kAway);
        script.AdvanceClock(1001);
        m->Timer1_Timer();
        return 0;
    });
    QVERIFY(m2);
    QVERIFY(!m2->isVisible());
    QCOMPARE(m2->strmulti, QStringLiteral("before"));
    QCOMPARE(m2->strubound, QStringLiteral("before"));
    QVERIFY(script.Verify());
}

QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
