// The tab pages, the keyed tree, the rich text box, the status bar, the
// panel and the month calendar as the windows drive them.
#include "platform/widgets/elastic.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/keyed_tree.h"
#include "platform/widgets/month_view.h"
#include "platform/widgets/rich_text_box.h"
#include "platform/widgets/status_bar.h"

#include <QAbstractItemView>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Drives each widget through its public calls and, where input matters, through simulated mouse
// and key events, then compares the state left behind. Each test slot builds its own widget on the
// stack, so no state passes between slots. The tests that send events first show the widget and
// wait until it is exposed, and record signals in local lists or counters captured by reference.
// Numbering differs by widget: tabs count from 0, status bar panels from 1.
class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void indexTabPagesAndSwitching() {
        IndexTab tab;
        tab.resize(400, 300);
        tab.SetCaption(QStringLiteral("基本信息|客户相关|历史交易"));
        QCOMPARE(tab.NumTabs(), 3);
        QCOMPARE(tab.TabCaption(1), QStringLiteral("客户相关"));
        QCOMPARE(tab.Caption(), QStringLiteral("基本信息|客户相关|历史交易"));
        // Setting the caption alone creates the pages: the third tab has one before SetPage puts
        // another widget in its place.
        QVERIFY(tab.Page(2) != nullptr);
        auto* pane = new Elastic;
        tab.SetPage(2, pane);
        QCOMPARE(tab.Page(2), pane);
        QCOMPARE(tab.CurrTab(), 0);

        QStringList log;
        // The Switch handler reads this by reference at each emission, so changing it later turns
        // refusal on or off without reconnecting.
        bool refuse = false;
        connect(&tab, &IndexTab::Switch, [&](int from, int to, bool& cancel) {
            log << QStringLiteral("switch %1->%2").arg(from).arg(to);
            cancel = refuse;
        });
        connect(&tab, &IndexTab::Click, [&]() { log << QStringLiteral("click"); });
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // The program turns the page: Switch, no Click.
        tab.SetCurrTab(2);
        QCOMPARE(tab.CurrTab(), 2);
        QVERIFY(pane->isVisible());
        // The user clicks a tab: Switch, then Click.
        QTest::mouseClick(&tab, Qt::LeftButton, Qt::NoModifier, tab.TabRect(1).center());
        QCOMPARE(tab.CurrTab(), 1);
        // Signal order matters as well as content. The programmatic turn gives only "switch 0->2";
        // the mouse gives "switch 2->1" and then "click", so Click arrives when the switch has
        // already been let through.
        QCOMPARE(log, (QStringList{"switch 0->2", "switch 2->1", "click"}));
        // A refused switch keeps the page.
        refuse = true;
        tab.SetCurrTab(0);
        QCOMPARE(tab.CurrTab(), 1);
        // Keys on the strip turn pages unless KeyDown drops them.
        refuse = false;
        tab.setFocus();
        // The refused switch left tab 1 current, so Right goes from 1 to 2.
        QTest::keyClick(&tab, Qt::Key_Right);
        QCOMPARE(tab.CurrTab(), 2);
        // Connected only after Right has been tried, so both cases are covered. The key is passed
        // by reference, and setting it to 0 makes the strip ignore it: Left would otherwise go
        // back to 1.
        connect(&tab, &IndexTab::KeyDown, [](int& key, int) { key = 0; });
        QTest::keyClick(&tab, Qt::Key_Left);
        QCOMPARE(tab.CurrTab(), 2);
        // Fewer captions drop the last pages.
        tab.SetCaption(QStringLiteral("一|二"));
        QCOMPARE(tab.NumTabs(), 2);
        // Page 2 was current and is gone, so the current tab falls back to 1, the last one left.
        QCOMPARE(tab.CurrTab(), 1);
        QVERIFY(tab.Page(2) == nullptr);
    }

    void elasticClick() {
        Elastic pane;
        pane.resize(100, 100);
        int clicks = 0;
        connect(&pane, &Elastic::Click, [&]() { ++clicks; });
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QTest::mouseClick(&pane, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QTest::mouseClick(&pane, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        // Two clicks were sent but one is counted: the right button raises no Click.
        QCOMPARE(clicks, 1);
        pane.SetBackColor(QColor(0xDD, 0xC0, 0xB7));
        QCOMPARE(pane.palette().color(QPalette::Window), QColor(0xDD, 0xC0, 0xB7));
    }

    void treeNodesByKeyAndRelationship() {
        KeyedTree tree;
        tree.AddImage(QIcon());
        tree.AddImage(QIcon());
        QTreeWidgetItem* root =
            tree.AddNode(QString(), tvwLast, QStringLiteral("Root"), QStringLiteral("销售管理"), 1, 1);
        QVERIFY(root);
        tree.AddNode(QStringLiteral("Root"), tvwChild, QStringLiteral("sOrder"), QStringLiteral("销售订单"), 2);
        tree.AddNode(QStringLiteral("Root"), tvwChild, QStringLiteral("sRun"), QStringLiteral("发货"), 2);
        // For tvwPrevious, tvwNext and tvwFirst the first argument names a sibling, not a parent;
        // only tvwChild puts the node beneath it.
        tree.AddNode(QStringLiteral("sRun"), tvwPrevious, QStringLiteral("sPrice"), QStringLiteral("价格"), 2);
        tree.AddNode(QStringLiteral("sOrder"), tvwFirst, QStringLiteral("sCust"), QStringLiteral("客户"), 2);
        tree.AddNode(QStringLiteral("sOrder"), tvwNext, QStringLiteral("sList"), QStringLiteral("清单"), 2);
        QStringList children;
        for (int i = 0; i < root->childCount(); ++i) children << KeyedTree::KeyOf(root->child(i));
        // Worked through: sOrder, sRun; sPrice goes before sRun; sCust goes first; sList goes
        // right after sOrder, which pushes sPrice and sRun down.
        QCOMPARE(children, (QStringList{"sCust", "sOrder", "sList", "sPrice", "sRun"}));
        // A key already held in the tree is refused with a null result, as is a relative that
        // doesn't exist. Neither attempt adds a node, so the count stays at the root plus five
        // children.
        QCOMPARE(tree.AddNode(QStringLiteral("Root"), tvwChild, QStringLiteral("sRun"), QStringLiteral("again")),
                 nullptr);
        QCOMPARE(tree.AddNode(QStringLiteral("nowhere"), tvwChild, QStringLiteral("x"), QStringLiteral("x")), nullptr);
        QCOMPARE(tree.NodeCount(), 6);
        // LastNode follows the order of adding, not of display: sList was added last though sRun
        // stands lowest.
        QCOMPARE(KeyedTree::KeyOf(tree.LastNode()), QStringLiteral("sList"));
        QCOMPARE(tree.Node(QStringLiteral("sPrice"))->text(0), QStringLiteral("价格"));

        tree.resize(300, 300);
        QStringList clicked;
        connect(&tree, &KeyedTree::NodeClick, [&](QTreeWidgetItem* n) { clicked << KeyedTree::KeyOf(n); });
        // A child of a collapsed root has no visible rectangle, so there would be nothing to
        // click.
        root->setExpanded(true);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QRect r = tree.visualItemRect(tree.Node(QStringLiteral("sOrder")));
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the tree itself.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QCOMPARE(clicked, QStringList{"sOrder"});
        tree.ClearNodes();
        QCOMPARE(tree.NodeCount(), 0);
        // Clearing also frees the keys, so "Root" can be used again.
        QVERIFY(tree.AddNode(QString(), tvwLast, QStringLiteral("Root"), QStringLiteral("again")));
    }

    void richTextBoxLoadsTextFiles() {
        QTemporaryDir dir;
        const QString utf8Path = dir.filePath(QStringLiteral("utf8.txt"));
        const QString gbkPath = dir.filePath(QStringLiteral("gbk.txt"));
        // The same Chinese text is saved in two encodings with no byte order mark, so the box has
        // to tell them apart by the bytes alone.
        const QString contract = QStringLiteral("第一条 甲方应于收货后三十日内付款。");
        QFile utf8(utf8Path);
        QVERIFY(utf8.open(QIODevice::WriteOnly));
        utf8.write(contract.toUtf8());
        // Closing flushes the bytes to disk before the box opens the file by its path.
        utf8.close();
        QStringEncoder toGbk("GB18030");
        // Whether Qt offers this encoding depends on how it was built; without it the second file
        // could not be written properly.
        QVERIFY(toGbk.isValid());
        QFile gbk(gbkPath);
        QVERIFY(gbk.open(QIODevice::WriteOnly));
        gbk.write(toGbk(contract));
        gbk.close();

        RichTextBox box;
        QVERIFY(box.SetFileName(utf8Path));
        QCOMPARE(box.Text(), contract);
        // Emptied so that the next comparison can't pass on text left from the first load.
        box.SetText(QString());
        QVERIFY(box.SetFileName(gbkPath));
        QCOMPARE(box.Text(), contract);
        QCOMPARE(box.FileName(), gbkPath);
        // An unreadable file is reported and the text stays.
        box.SetText(QStringLiteral("手写条款"));
        QVERIFY(!box.SetFileName(dir.filePath(QStringLiteral("missing.txt"))));
        QCOMPARE(box.Text(), QStringLiteral("手写条款"));
        box.SetLocked(true);
        QVERIFY(box.isReadOnly());
    }

    void statusBarPanels() {
        StatusBar bar;
        // The six panels exist from construction, with their styles already set.
        QCOMPARE(bar.PanelCount(), 6);
        QCOMPARE(bar.PanelStyle(1), int(sbrText));
        QCOMPARE(bar.PanelStyle(3), int(sbrCaps));
        QCOMPARE(bar.PanelStyle(6), int(sbrTime));
        bar.SetPanelText(1, QStringLiteral("用户名：System"));
        QCOMPARE(bar.PanelText(1), QStringLiteral("用户名：System"));
        bar.SetPanelText(5, QStringLiteral("not a date")); // kept by the bar itself
        QVERIFY(bar.PanelText(5) != QStringLiteral("not a date"));
        // Month and day carry no leading zero: 5 March 2005 would read 2005-3-5.
        QCOMPARE(bar.PanelText(5), QDate::currentDate().toString(QStringLiteral("yyyy-M-d")));
        for (int p = 1; p <= 6; ++p) bar.SetPanelWidth(p, 1500);
        QCOMPARE(bar.PanelWidth(4), 1500);
    }

    void monthViewValueAndPicking() {
        MonthView cal;
        cal.SetValue(QDate(2005, 3, 15));
        QCOMPARE(cal.Value(), QDate(2005, 3, 15));
        QCOMPARE(cal.monthShown(), 3);
        QList<QDate> entered;
        connect(&cal, &MonthView::DateEnter, [&](const QDate& d) { entered << d; });
        cal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cal));
        // The day grid is an item view inside the calendar, and the keys are sent to it directly.
        QWidget* days = cal.findChild<QAbstractItemView*>();
        QVERIFY(days);
        days->setFocus();
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        // Right moves from the 15th to the 16th and Return enters it. The single entry shows that
        // moving alone raises no DateEnter.
        QCOMPARE(entered, QList<QDate>{QDate(2005, 3, 16)});
    }
};

// Supplies main with an application object, which widgets need before they are built, and runs the
// private slots as tests.
QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
