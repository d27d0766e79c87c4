// The real program under a real keyboard and mouse: korvana runs on an X
// server of its own (Xvfb, the xcb platform, not offscreen) on a copy of the
// program folder, and every key and click reaches it through the window
// system as a user's would (xdotool). The start page opens the sample book;
// then every window the menus and the navigation bar name is opened in turn,
// photographed, checked to sit inside the work area at no less than its
// designed size, typed into (mixed case, digits, Chinese and an apostrophe in
// every text box and in the cells of the first row of every grid) and closed
// again, answering whatever it asks. The program must be alive at the end.
//
// The program tells where its windows and controls are through its probe
// (KORVANA_PROBE), which only reports; everything is done from outside.
// The pictures go to build/shots/real_program (or $KV_SHOTS_DIR).
#include "platform/db/connection.h"
#include "support/real_desk.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Typed into every box and cell: the second capital letter once brought the
// program down in a grid cell, so there are several.
const QString kTyped = QStringLiteral("XaB9'中Q");

// Menu items that do not open a window of their own (they act on the book or
// the program, open the desktop's browser or the help viewer, or switch a
// setting) or that leave the book (another book, a restore).
const QSet<QString> kSkippedItems = {
    QStringLiteral("mnuOpenBookName"),   QStringLiteral("mnuFileBackupTo"), QStringLiteral("mnuFileRestore"),
    QStringLiteral("mnuChangeOperator"), QStringLiteral("mnuFileQuit"),     QStringLiteral("mnuStart"),
    QStringLiteral("mnuExit"),           QStringLiteral("mnuDisplay"),      QStringLiteral("mnuHelpContent"),
    QStringLiteral("mnuHelpIndex"),      QStringLiteral("mnuHelpSearch"),   QStringLiteral("mnuHelpConnect"),
};

} // namespace

class TestRealProgram : public QObject, protected DeskUser {
    Q_OBJECT

    QSet<QString> seen_;

    // The frame of a work window lies inside the work area and shows the
    // whole window at no less than the size it is made for.
    void CheckPlace(const QJsonObject& state, const QJsonObject& sub) {
        const QString cls = sub[QStringLiteral("cls")].toString();
        const QRect work = RectOf(state[QStringLiteral("work")]);
        const QRect frame = RectOf(sub[QStringLiteral("frame")]);
        const QSize shown = RectOf(sub[QStringLiteral("inner")]).intersected(frame).size();
        const QJsonArray designed = sub[QStringLiteral("designed")].toArray();
        // No work window is made smaller than this: a frame below it has collapsed.
        const QSize least(240, 160);
        if (!work.contains(frame))
            faults_ << QStringLiteral("%1: its frame %2 lies outside the work area %3")
                           .arg(cls, Describe(frame), Describe(work));
        const QSize made(qMax(least.width(), designed[0].toInt()), qMax(least.height(), designed[1].toInt()));
        if (shown.width() < made.width() || shown.height() < made.height())
            faults_ << QStringLiteral("%1: its frame %2 shows %3x%4 of it, made for at least %5x%6")
                           .arg(cls, Describe(frame))
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(made.width())
                           .arg(made.height());
    }

    // Types into one place and deals with what follows; false when the
    // window went away meanwhile.
    bool TypeInto(const QString& cls, const QRect& at, bool cell, const QString& what) {
        Note(QStringLiteral("%1: typing into %2").arg(cls, what));
        desk_.Click(at, kTyped);
        if (cell) desk_.Key(QStringLiteral("Tab"));
        if (Lost()) return false;
        QJsonObject state = desk_.Settled();
        if (state.isEmpty()) {
            if (!Lost()) faults_ << QStringLiteral("%1: no answer after typing into %2").arg(cls, what);
            return false;
        }
        state = ClearModals(state, cls);
        return desk_.Alive() && !FindSub(state, cls).isEmpty();
    }

    // Everything done to one window that has just opened in the work area.
    void Exercise(const QString& cls, const QString& route) {
        QJsonObject state = desk_.Settled();
        const QJsonObject sub = FindSub(state, cls);
        Shoot(cls);
        CheckPlace(state, sub);
        const QJsonObject front = state[QStringLiteral("front")].toObject();
        if (front[QStringLiteral("cls")].toString() != cls) {
            faults_ << QStringLiteral("%1 (%2) did not come to the front").arg(cls, route);
            return CloseAll();
        }
        const QJsonArray controls = front[QStringLiteral("controls")].toArray();
        for (const QJsonValue& c : controls) {
            const QString name = c[QStringLiteral("name")].toString();
            bool open = true;
            if (c[QStringLiteral("k")].toString() == u"text") {
                open = TypeInto(cls, RectOf(c[QStringLiteral("rect")]), false, name);
            } else if (c[QStringLiteral("editable")].toBool()) {
                for (const QJsonValue& cell : c[QStringLiteral("cells")].toArray()) {
                    open = TypeInto(cls, RectOf(cell[QStringLiteral("rect")]), true,
                                    QStringLiteral("%1(%2,%3)")
                                        .arg(name)
                                        .arg(cell[QStringLiteral("r")].toInt())
                                        .arg(cell[QStringLiteral("c")].toInt()));
                    if (!open) break;
                }
            }
            if (!open) break;
        }
        CloseAll();
    }

    // After a menu item or tree node was clicked: what opened, if anything.
    void AfterOpening(const QJsonObject& before, const QString& route) {
        QJsonObject state = desk_.Settled();
        if (Lost()) return;
        QSet<QString> had;
        for (const QJsonValue& s : before[QStringLiteral("subs")].toArray()) had << s[QStringLiteral("cls")].toString();
        QString opened;
        for (const QJsonValue& s : state[QStringLiteral("subs")].toArray())
            if (!had.contains(s[QStringLiteral("cls")].toString())) opened = s[QStringLiteral("cls")].toString();
        if (opened.isEmpty()) {
            // A window run modally, a message, or nothing at all.
            const QJsonObject modal = ModalWindow(state);
            if (!modal.isEmpty()) {
                const QString cls = modal[QStringLiteral("cls")].toString();
                if (!seen_.contains(cls) && !modal.contains(QStringLiteral("text"))) {
                    seen_ << cls;
                    Shoot(cls);
                    const QJsonArray controls = state[QStringLiteral("front")][QStringLiteral("controls")].toArray();
                    for (const QJsonValue& c : controls) {
                        if (c[QStringLiteral("k")].toString() != u"text") continue;
                        Note(QStringLiteral("%1: typing into %2").arg(cls, c[QStringLiteral("name")].toString()));
                        desk_.Click(RectOf(c[QStringLiteral("rect")]), kTyped);
                        if (Lost()) return;
                    }
                }
                ClearModals(desk_.Settled(), route);
            }
            return;
        }
        Note(QStringLiteral("%1 opened %2").arg(route, opened));
        if (seen_.contains(opened)) {
            CloseAll();
            return;
        }
        seen_ << opened;
        Exercise(opened, route);
    }

private slots:
    // The pictures of every case go to one folder, emptied by the first case.
    void initTestCase() {
        shots_ = qEnvironmentVariable("KV_SHOTS_DIR", QStringLiteral(KV_BIN_DIR "/../shots/real_program"));
        QVERIFY(QDir().mkpath(shots_));
    }

    void everyWindowUnderRealInput() {
        clock_.start();
        QDir(shots_).removeRecursively();
        QVERIFY(QDir().mkpath(shots_));

        QTemporaryDir dir;
        QJsonObject state = StartOnSampleBook(dir);
        if (QTest::currentTestFailed()) return;

        // Every item of the menus that opens a window.
        QList<QPair<QString, QString>> items; // menu text, item name
        for (const QJsonValue& m : state[QStringLiteral("menubar")].toArray()) {
            const QString menu = m[QStringLiteral("text")].toString();
            if (menu.startsWith(u"窗口")) continue; // the window menu arranges, it opens nothing
            const QJsonObject open = OpenMenu(menu);
            for (const QJsonValue& a : open[QStringLiteral("popup")].toArray()) {
                const QString name = a[QStringLiteral("name")].toString();
                if (a[QStringLiteral("separator")].toBool() || !a[QStringLiteral("enabled")].toBool() ||
                    a[QStringLiteral("checkable")].toBool() || kSkippedItems.contains(name))
                    continue;
                items << qMakePair(menu, name);
            }
            desk_.Key(QStringLiteral("Escape"));
        }
        QVERIFY2(items.size() > 40, qPrintable(QString::number(items.size())));
        for (const auto& [menu, name] : items) {
            if (Lost()) break;
            const QJsonObject before = desk_.Settled();
            const QJsonObject open = OpenMenu(menu);
            bool clicked = false;
            for (const QJsonValue& a : open[QStringLiteral("popup")].toArray()) {
                if (a[QStringLiteral("name")].toString() != name) continue;
                Note(QStringLiteral("menu %1 / %2").arg(menu, a[QStringLiteral("text")].toString()));
                desk_.Click(RectOf(a[QStringLiteral("rect")]));
                clicked = true;
                break;
            }
            if (!clicked) {
                desk_.Key(QStringLiteral("Escape"));
                faults_ << QStringLiteral("the menu item %1 of %2 is not there").arg(name, menu);
                continue;
            }
            AfterOpening(before, QStringLiteral("menu ") + name);
        }

        if (Lost()) return Report();

        // Every node of the navigation tree, group by group and item by item.
        state = desk_.Settled();
        QList<QPair<QString, QString>> navItems; // group key, item key
        for (const QJsonValue& g : state[u"nav"][u"groups"].toArray()) {
            desk_.Click(RectOf(g[QStringLiteral("rect")]));
            const QJsonObject inGroup = desk_.Settled();
            for (const QJsonValue& i : inGroup[u"nav"][u"items"].toArray())
                navItems << qMakePair(g[QStringLiteral("key")].toString(), i[QStringLiteral("key")].toString());
        }
        QVERIFY(!navItems.isEmpty());
        QSet<QString> keysDone;
        for (const auto& [group, item] : navItems) {
            if (Lost()) break;
            ClickNav(group, item);
            const QJsonArray nodes = desk_.Settled()[u"nav"][u"tree"].toArray();
            for (const QJsonValue& n : nodes) {
                const QString key = n[QStringLiteral("key")].toString();
                // A window met already through the menus or another node is not opened again.
                if (!n[QStringLiteral("leaf")].toBool() || key.isEmpty() || keysDone.contains(key) ||
                    seen_.contains(n[QStringLiteral("cls")].toString()))
                    continue;
                keysDone << key;
                if (Lost()) break;
                const auto showsNode = [&key](const QJsonObject& st) {
                    for (const QJsonValue& again : st[u"nav"][u"tree"].toArray())
                        if (again[QStringLiteral("key")].toString() == key) return true;
                    return false;
                };
                QJsonObject before = desk_.Settled();
                if (!showsNode(before)) {
                    ClickNav(group, item);
                    before = desk_.Settled();
                }
                for (const QJsonValue& again : before[u"nav"][u"tree"].toArray())
                    if (again[QStringLiteral("key")].toString() == key) {
                        Note(QStringLiteral("tree %1").arg(key));
                        desk_.Click(RectOf(again[QStringLiteral("rect")]));
                    }
                AfterOpening(before, QStringLiteral("tree ") + key);
            }
        }

        qInfo("%d windows in %.1f s; pictures in %s", int(seen_.size()), clock_.elapsed() / 1000.0, qPrintable(shots_));
        Lost();
        Report();
    }

    // A user of "自定义组" who takes over by 更换用户 (Ctrl+G) from the
    // administrator sees the navigation of its own rights: the tree the
    // administrator opened is gone, the bar holds the user's module alone,
    // and its item lists only the window the user reads.
    void restrictedUserAfterChangeOfUser() {
        QTemporaryDir dir;
        StartOnSampleBook(dir, false, [](const QString& book) {
            Connection conn;
            conn.Open(book);
            conn.Execute(
                QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES ('clerk', '自定义组', 'pw')"));
            conn.Execute(
                QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, IsReadable, "
                               "IsEditable, IsAddNew, IsDeletable) SELECT 'clerk', MenuID, MenuName, MenuKey, "
                               "MenuIco, 1, 0, 0, 0 FROM guserform WHERE UserName='System' AND MenuID IN "
                               "('A', 'AB', 'ABA')"));
            conn.Close();
        });
        if (QTest::currentTestFailed()) return;

        ClickNav(QStringLiteral("A"), QStringLiteral("AB"));
        QJsonObject state = desk_.Settled();
        QStringList tree;
        for (const QJsonValue& n : state[u"nav"][u"tree"].toArray()) tree << n[u"key"].toString();
        QVERIFY2(tree.contains(QStringLiteral("sCashSale")), qPrintable(tree.join(u' ')));
        Shoot(QStringLiteral("administrator-tree"));

        desk_.Key(QStringLiteral("ctrl+g"));
        state = desk_.Settled();
        QVERIFY2(!FindWindow(state, QStringLiteral("frmMChgUser")).isEmpty(), "更换用户 did not open");
        desk_.Key(QStringLiteral("ctrl+a"));
        desk_.Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("clerk")});
        desk_.Key(QStringLiteral("Return"));
        desk_.Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("pw")});
        desk_.Key(QStringLiteral("Return"));
        state = desk_.Settled();
        QVERIFY2(FindWindow(state, QStringLiteral("frmMChgUser")).isEmpty(), "更换用户 did not take the user");
        QVERIFY2(state[u"nav"][u"tree"].toArray().isEmpty(), "the administrator's tree is still shown");
        QStringList groups;
        for (const QJsonValue& g : state[u"nav"][u"groups"].toArray()) groups << g[u"key"].toString();
        QCOMPARE(groups, QStringList{QStringLiteral("A")});
        Shoot(QStringLiteral("restricted-after-change-of-user"));

        ClickNav(QStringLiteral("A"), QStringLiteral("AB"));
        state = desk_.Settled();
        tree.clear();
        for (const QJsonValue& n : state[u"nav"][u"tree"].toArray()) tree << n[u"key"].toString();
        QCOMPARE(tree, (QStringList{QStringLiteral("Root"), QStringLiteral("sOrder")}));
        Shoot(QStringLiteral("restricted-tree"));
        QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
    }

    // Chinese typed through the window system (xdotool maps each character
    // to a key of its own, with no input method) goes into a grid cell,
    // before the cell is edited and while it is, and into the text boxes.
    void chineseTypedIntoACellAndTextBoxes() {
        QTemporaryDir dir;
        StartOnSampleBook(dir);
        if (QTest::currentTestFailed()) return;

        // The voucher's 摘要, the first column of its lines.
        QJsonObject voucher = OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher"));
        QVERIFY2(!voucher.isEmpty(), "the voucher window did not open");
        const QJsonObject summary = CellOf(ControlNamed(voucher, QStringLiteral("vsF1")), 1, 0);
        QVERIFY(!summary.isEmpty());
        // Leaving the number box of a new voucher the first time starts the
        // voucher again and puts the focus on its word: a second click. The
        // first character reaches the cell before its edit opens.
        desk_.Click(RectOf(summary[QStringLiteral("rect")]));
        desk_.Settled();
        const QString typed = QStringLiteral("中AbCdEF'文x9");
        QCOMPARE(
            TypeUntil(
                RectOf(summary[QStringLiteral("rect")]), typed, typed,
                [&] {
                    const QJsonObject front = desk_.Settled()[QStringLiteral("front")].toObject();
                    return CellOf(ControlNamed(front, QStringLiteral("vsF1")), 1, 0)[QStringLiteral("text")].toString();
                },
                false, QStringLiteral("Tab")),
            typed);
        Shoot(QStringLiteral("chinese-in-voucher"));
        CloseAll();

        // A plain text box and a lookup box of the purchase order, which
        // refuses the apostrophe in every field.
        QJsonObject order = OpenByMenu(QStringLiteral("采购订单"), QStringLiteral("frmPOrder"));
        QVERIFY2(!order.isEmpty(), "the purchase order window did not open");
        for (const QString& name : {QStringLiteral("txtNote"), QStringLiteral("kvtPOrderNo")}) {
            const QString shown = QStringLiteral("中AbC文x9");
            QCOMPARE(TypeUntil(
                         RectOf(ControlNamed(order, name)[QStringLiteral("rect")]), QStringLiteral("中AbC'文x9"), shown,
                         [&] {
                             order = ClearModals(desk_.Settled(), name)[QStringLiteral("front")].toObject();
                             return ControlNamed(order, name)[QStringLiteral("text")].toString();
                         },
                         true),
                     shown);
        }
        Shoot(QStringLiteral("chinese-in-order"));
        CloseAll();
        QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u'\n')));
    }

    // A long line pasted with Ctrl+V into a box without a limit, through the
    // window system: the line is made in the program itself, a short text
    // copied and pasted after itself until it is 8,192 characters long; then
    // the whole line pasted over the box's text. The window answers again at
    // once, with the whole line in the box: the paste costs the program less
    // than two seconds of its own processor time.
    void aLongPasteAnswersAtOnce() {
        QTemporaryDir dir;
        StartOnSampleBook(dir);
        if (QTest::currentTestFailed()) return;
        QJsonObject chooser = OpenByMenu(QStringLiteral("销售报表"), QStringLiteral("frmSfixreport"));
        QVERIFY2(!chooser.isEmpty(), "销售报表 did not open");
        const QRect box = RectOf(ControlNamed(chooser, QStringLiteral("kvtStartdate"))[u"rect"]);
        const auto shown = [&] {
            return ControlNamed(desk_.Settled()[u"front"].toObject(), QStringLiteral("kvtStartdate"))[u"text"]
                .toString();
        };
        QCOMPARE(TypeUntil(box, QStringLiteral("9现"), QStringLiteral("9现"), shown, true), QStringLiteral("9现"));
        for (int round = 0; round < 12; ++round) {
            desk_.Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c"), QStringLiteral("End"),
                       QStringLiteral("ctrl+v")});
            desk_.Settled();
        }
        const QString line = shown();
        QCOMPARE(line.size(), 8192);
        desk_.Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        desk_.Settled();
        // The program's own processor time, which the machine's other work
        // does not lengthen as it does the time on the clock.
        const qint64 before = desk_.CpuMs();
        desk_.Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v")});
        const QString pasted = shown();
        const qint64 ms = desk_.CpuMs() - before;
        Note(QStringLiteral("8,192 characters pasted in %1 ms of the program's time").arg(ms));
        Shoot(QStringLiteral("long-paste"));
        QCOMPARE(pasted, line);
        QVERIFY2(before >= 0 && ms < 2000,
                 qPrintable(QStringLiteral("8,192 characters pasted in %1 ms of the program's time").arg(ms)));
        CloseAll();
        QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u'\n')));
    }

    // Chinese composed with a pinyin input method (ibus and its libpinyin
    // engine, as on a Chinese desktop): the letters go to the input method,
    // which shows them composed in the place typed into and hands over the
    // characters chosen (space takes the first candidate, a digit the one of
    // its number). In a grid cell not yet edited, the first letter opens the
    // cell's edit and the composing goes on in it: the composing lost
    // there leaves another word ("各国" for "hongguo") or nothing in the cell.
    void chineseComposedWithAnInputMethod() {
        const QString missing = Desk::PinyinMissing();
        if (!missing.isEmpty()) QSKIP(qPrintable(QStringLiteral("no pinyin input method to type with: ") + missing));
        QTemporaryDir dir;
        StartOnSampleBook(dir, true);
        if (QTest::currentTestFailed()) return;

        const auto compose = [this](const QString& shot) {
            desk_.Xdo(
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("zhongguo")});
            desk_.Settled();
            Shoot(shot);
            desk_.Key(QStringLiteral("space"));
            desk_.Xdo(
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("renmin1")});
        };
        const QString word = QStringLiteral("中国人民");

        QJsonObject voucher = OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher"));
        QVERIFY2(!voucher.isEmpty(), "the voucher window did not open");
        const QRect summary = RectOf(CellOf(ControlNamed(voucher, QStringLiteral("vsF1")), 1, 0)[u"rect"]);
        QVERIFY(!summary.isEmpty());
        // The first click leaves the new voucher's number box (which starts
        // the voucher again); the second puts the focus on the summary.
        desk_.Click(summary);
        desk_.Settled();
        desk_.Click(summary);
        desk_.Settled();
        compose(QStringLiteral("pinyin-composing-in-voucher"));
        desk_.Key(QStringLiteral("Tab"));
        voucher = desk_.Settled()[u"front"].toObject();
        QCOMPARE(CellOf(ControlNamed(voucher, QStringLiteral("vsF1")), 1, 0)[u"text"].toString(), word);
        Shoot(QStringLiteral("pinyin-in-voucher"));
        CloseAll();

        QJsonObject order = OpenByMenu(QStringLiteral("采购订单"), QStringLiteral("frmPOrder"));
        QVERIFY2(!order.isEmpty(), "the purchase order window did not open");
        desk_.Click(RectOf(ControlNamed(order, QStringLiteral("txtNote"))[u"rect"]));
        desk_.Settled();
        compose(QStringLiteral("pinyin-composing-in-order"));
        order = ClearModals(desk_.Settled(), QStringLiteral("txtNote"))[u"front"].toObject();
        QCOMPARE(ControlNamed(order, QStringLiteral("txtNote"))[u"text"].toString(), word);
        Shoot(QStringLiteral("pinyin-in-order"));
        CloseAll();
        QVERIFY2(desk_.Alive(), qPrintable(desk_.Ending()));
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestRealProgram)
#include "test_real_program.moc"
