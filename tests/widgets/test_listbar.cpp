// The navigation list bar: keyed groups and items, moving items between
// groups, and the notifications the main window acts on.
#include "platform/widgets/listbar.h"

#include <QSignalSpy>
#include <QTest>

class TestListBar : public QObject {
    Q_OBJECT
private slots:
    void keysAreUniqueAndIndicesCountFromOne() {
        ListBar bar;
        ListBarGroup* sales = bar.AddGroup(QStringLiteral("A"), QStringLiteral("销售管理"));
        ListBarGroup* acc = bar.AddGroup(QStringLiteral("B"), QStringLiteral("财务管理"));
        QVERIFY(sales && acc);
        QCOMPARE(bar.AddGroup(QStringLiteral("A"), QStringLiteral("again")), nullptr);
        QCOMPARE(bar.GroupCount(), 2);
        QCOMPARE(acc->Index(), 2);
        QCOMPARE(bar.CurrentGroupIndex(), 1);
        // A group added in front moves the others on; the current group stays.
        ListBarGroup* first = bar.AddGroup(QStringLiteral("Z"), QStringLiteral("首"), 1);
        QCOMPARE(first->Index(), 1);
        QCOMPARE(sales->Index(), 2);
        QCOMPARE(bar.CurrentGroup(), sales);

        QVERIFY(sales->AddItem(QStringLiteral("AB"), QStringLiteral("销售订单")));
        QVERIFY(sales->AddItem(QStringLiteral("AD"), QStringLiteral("销售统计")));
        ListBarItemPtr ac = sales->AddItem(QStringLiteral("AC"), QStringLiteral("发货"), 2);
        QCOMPARE(ac->Index(), 2);
        QCOMPARE(sales->Item(3)->Key(), QStringLiteral("AD"));
        // An item key is unique in the whole bar, not only in its group.
        QCOMPARE(acc->AddItem(QStringLiteral("AB"), QStringLiteral("dup")), nullptr);
        QVERIFY(!ac->SetKey(QStringLiteral("AD")));
        QVERIFY(acc->AddItem(QString(), QStringLiteral("no key 1")));
        QVERIFY(acc->AddItem(QString(), QStringLiteral("no key 2")));
        QCOMPARE(bar.FindItem(QStringLiteral("AC")), ac);
        QCOMPARE(bar.GroupByKey(QStringLiteral("B")), acc);
        QCOMPARE(sales->Item(0), nullptr);
        QCOMPARE(sales->Item(4), nullptr);

        // A group key can change, but not to one another group holds.
        QVERIFY(!first->SetKey(QStringLiteral("B")));
        QVERIFY(first->SetKey(QStringLiteral("20050101120000_工作组")));
    }

    void itemsMoveBetweenGroupsAndSurviveRemoval() {
        ListBar bar;
        ListBarGroup* a = bar.AddGroup(QStringLiteral("A"), QStringLiteral("销售"));
        ListBarGroup* b = bar.AddGroup(QStringLiteral("B"), QStringLiteral("财务"));
        ListBarItemPtr item = a->AddItem(QStringLiteral("AB"), QStringLiteral("销售订单"));
        item->SetIcon(QStringLiteral("AB"));
        item->SetTag(QStringLiteral("sOrder"));
        a->AddItem(QStringLiteral("AC"), QStringLiteral("发货"));
        b->AddItem(QStringLiteral("BA"), QStringLiteral("凭证"));
        // Giving an item another group appends it there.
        QVERIFY(item->SetGroup(2));
        QCOMPARE(item->Group(), b);
        QCOMPARE(item->Index(), 2);
        QCOMPARE(a->ItemCount(), 1);
        // A cut item lives on in the hands of the window and can come back.
        QVERIFY(b->RemoveItem(2));
        QCOMPARE(item->Group(), nullptr);
        QCOMPARE(item->Index(), 0);
        QCOMPARE(bar.FindItem(QStringLiteral("AB")), nullptr);
        QVERIFY(item->SetGroup(1));
        QCOMPARE(a->Item(2), item);
        QCOMPARE(item->Tag(), QStringLiteral("sOrder"));
        // ...unless its key was given away meanwhile.
        QVERIFY(a->RemoveItem(2));
        QVERIFY(b->AddItem(QStringLiteral("AB"), QStringLiteral("新")));
        QVERIFY(!item->SetGroup(1));
        QVERIFY(!item->SetGroup(3));
        // Removing the current group makes the next one current.
        bar.SetCurrentGroup(1);
        QVERIFY(bar.RemoveGroup(1));
        QCOMPARE(bar.CurrentGroup(), b);
        QVERIFY(bar.RemoveGroup(1));
        QCOMPARE(bar.CurrentGroupIndex(), 0);
        QVERIFY(!bar.RemoveGroup(1));
    }

    void mouseNotifications() {
        ListBar bar;
        bar.resize(120, 400);
        ListBarGroup* a = bar.AddGroup(QStringLiteral("A"), QStringLiteral("销售"));
        ListBarGroup* b = bar.AddGroup(QStringLiteral("B"), QStringLiteral("财务"));
        ListBarItemPtr ab = a->AddItem(QStringLiteral("AB"), QStringLiteral("销售订单"));
        ListBarItemPtr ac = a->AddItem(QStringLiteral("AC"), QStringLiteral("发货"));
        b->AddItem(QStringLiteral("BA"), QStringLiteral("凭证"));
        QStringList log;
        connect(&bar, &ListBar::ItemHover, [&](ListBarItem* i) { log << "hover " + i->Key(); });
        connect(&bar, &ListBar::ItemClick, [&](ListBarItem* i) { log << "click " + i->Key(); });
        connect(&bar, &ListBar::MouseDown,
                [&](int button, int, int, int) { log << QStringLiteral("down %1").arg(button); });
        connect(&bar, &ListBar::CurrentGroupChanged, [&](ListBarGroup* now, ListBarGroup* before) {
            log << "group " + now->Key() + " from " + before->Key();
        });
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.ItemRect(ac.get()).center());
        QCOMPARE(log, (QStringList{"hover AC", "down 1", "click AC"}));
        // The right button reports the item under the pointer first.
        log.clear();
        QTest::mouseClick(&bar, Qt::RightButton, Qt::NoModifier, bar.ItemRect(ab.get()).center());
        QCOMPARE(log, (QStringList{"hover AB", "down 2"}));
        // A click on a group's caption makes it current.
        log.clear();
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.GroupHeaderRect(2).center());
        QCOMPARE(bar.CurrentGroup(), b);
        QCOMPARE(log, (QStringList{"down 1", "group B from A"}));
        QVERIFY(!bar.ItemRect(ab.get()).isValid());
        QVERIFY(bar.ItemRect(b->Item(1).get()).isValid());
        // Choosing the current group again reports nothing.
        log.clear();
        bar.SetCurrentGroup(2);
        QVERIFY(log.isEmpty());
    }

    void picturesByKey() {
        ListBar bar;
        QPixmap pic(16, 16);
        pic.fill(Qt::red);
        bar.AddPicture(QStringLiteral("AB"), pic);
        QVERIFY(bar.HasPicture(QStringLiteral("AB")));
        QCOMPARE(bar.Picture(QStringLiteral("AB")).size(), QSize(16, 16));
        QCOMPARE(bar.PictureCount(), 1);
        bar.ClearPictures();
        QVERIFY(!bar.HasPicture(QStringLiteral("AB")));
    }
};

QTEST_MAIN(TestListBar)
#include "test_listbar.moc"
