// Total rows, outline nodes and merged cells of the grid control.
#include "platform/grid/flexgrid.h"

#include <QTableView>
#include <QTest>

namespace {

// Rows: heading, then the data texts given (tab-separated).
void Fill(FlexGrid& g, int cols, const QStringList& rows) {
    g.SetCols(cols);
    g.SetRows(1);
    for (const QString& r : rows) g.AddItem(r);
}

QStringList Column(const FlexGrid& g, int col) {
    QStringList out;
    for (int r = 1; r < g.Rows(); ++r) out << g.TextMatrix(r, col);
    return out;
}

} // namespace

class TestFlexGridOutline : public QObject {
    Q_OBJECT
private slots:
    void groupTotalsBelowTheirRunsAndGrandTotalLast() {
        FlexGrid g;
        Fill(g, 3, {"甲\tx\t1", "甲\ty\t2.5", "乙\tz\t", "甲\tw\t4"});
        g.SetSubtotalPosition(flexSTBelow);
        // The grand total first, then the group totals: they go above it.
        g.Subtotal(flexSTSum, -1, 2, QStringLiteral("#,##0.00"), QColor(), QColor(), true, QStringLiteral("合计"));
        g.Subtotal(flexSTSum, 0, 2, QStringLiteral("#,##0.00"), QColor(), QColor(), true, QStringLiteral("小计"), 0,
                   true);
        QCOMPARE(Column(g, 0), (QStringList{"甲", "甲", "小计", "乙", "小计", "甲", "小计", "合计"}));
        // A run ends where the group changes, even if the value comes back later;
        // an empty cell counts 0; totals never count other totals.
        QCOMPARE(Column(g, 2), (QStringList{"1", "2.5", "3.50", "", "0.00", "4", "4.00", "7.50"}));
        QCOMPARE(Column(g, 1), (QStringList{"x", "y", "", "z", "", "w", "", ""}));
        QVERIFY(g.IsSubtotal(3));
        QVERIFY(!g.IsSubtotal(2));
        QVERIFY(g.Cell(flexcpFontBold, 3, 1).toBool());
        QVERIFY(!g.Cell(flexcpFontBold, 2, 1).toBool());
        // Clearing removes the total rows and nothing else.
        g.Subtotal(flexSTClear);
        QCOMPARE(Column(g, 1), (QStringList{"x", "y", "z", "w"}));
    }

    void totalsOfOneGroupShareTheirRow() {
        FlexGrid g;
        Fill(g, 4, {"A\t1\t10\t100", "A\t2\t20\t200", "B\t3\t30\t300"});
        g.SetSubtotalPosition(flexSTBelow);
        g.Subtotal(flexSTSum, 0, 1, QString(), QColor(), QColor(), true, QStringLiteral("小计"), 0, true);
        g.Subtotal(flexSTSum, 0, 3, QStringLiteral("0.00"), QColor(), QColor(), true, QStringLiteral("另一个"), 0,
                   true);
        QCOMPARE(g.Rows(), 6);
        QCOMPARE(Column(g, 0), (QStringList{"A", "A", "小计", "B", "小计"}));
        QCOMPARE(Column(g, 1), (QStringList{"1", "2", "3", "3", "3"}));
        QCOMPARE(Column(g, 3), (QStringList{"100", "200", "300.00", "300", "300.00"}));
        QCOMPARE(g.TextMatrix(3, 2), QString());
    }

    void narrowerTotalsStandAboveWiderOnes() {
        FlexGrid g;
        // warehouse, item, quantity
        Fill(g, 3, {"W1\t笔\t1", "W1\t笔\t2", "W1\t纸\t5", "W2\t笔\t7"});
        g.SetSubtotalPosition(flexSTBelow);
        g.Subtotal(flexSTSum, 0, 2, QString(), QColor(), QColor(), true, QStringLiteral("%s 合计"));
        g.Subtotal(flexSTSum, 1, 2, QString(), QColor(), QColor(), true, QStringLiteral("%s 小计"));
        // Not "totals only": the group's values left of the group column repeat,
        // and the caption (with the group's value) stands in the group column.
        QCOMPARE(Column(g, 0), (QStringList{"W1", "W1", "W1", "W1", "W1", "W1 合计", "W2", "W2", "W2 合计"}));
        QCOMPARE(Column(g, 1), (QStringList{"笔", "笔", "笔 小计", "纸", "纸 小计", "", "笔", "笔 小计", ""}));
        QCOMPARE(Column(g, 2), (QStringList{"1", "2", "3", "5", "5", "8", "7", "7", "7"}));
        QCOMPARE(g.RowOutlineLevel(3), 2);
        QCOMPARE(g.RowOutlineLevel(6), 1);
    }

    void totalsAboveTheirGroups() {
        FlexGrid g;
        Fill(g, 2, {"A\t1", "A\t2", "B\t5"});
        g.SetSubtotalPosition(flexSTAbove);
        g.Subtotal(flexSTSum, 0, 1, QString(), QColor(), QColor(), false, QStringLiteral("小计"), 0, true);
        QCOMPARE(Column(g, 0), (QStringList{"小计", "A", "A", "小计", "B"}));
        QCOMPARE(Column(g, 1), (QStringList{"3", "1", "2", "5", "5"}));
    }

    void collapsedNodesHideTheirRows() {
        FlexGrid g;
        g.resize(300, 400);
        // An account tree: every row is a node at the level of its code.
        Fill(g, 2,
             {"1001\t现金", "1002\t银行存款", "100201\t工行", "100202\t建行", "1131\t应收账款", "113101\t甲公司"});
        const QList<int> levels{1, 1, 2, 2, 1, 2};
        for (int r = 1; r < g.Rows(); ++r) {
            g.SetIsSubtotal(r, true);
            g.SetRowOutlineLevel(r, levels[r - 1]);
        }
        g.SetOutlineBar(flexOutlineBarSimple);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.SetIsCollapsed(2, flexOutlineCollapsed);
        QVERIFY(g.RowIsVisible(2));
        QVERIFY(!g.RowIsVisible(3));
        QVERIFY(!g.RowIsVisible(4));
        QVERIFY(g.RowIsVisible(5));
        QCOMPARE(g.RowPos(5) - g.RowPos(2), g.RowHeight(2));
        // Marking more rows later keeps the collapsed node's rows hidden.
        g.SetIsCollapsed(5, flexOutlineCollapsed);
        QVERIFY(!g.RowIsVisible(6));
        g.SetIsCollapsed(2, flexOutlineExpanded);
        QVERIFY(g.RowIsVisible(3));
        QVERIFY(g.RowIsVisible(4));
        QVERIFY(!g.RowIsVisible(6));
    }

    void rowOutlinesSetInOneStep() {
        FlexGrid g;
        g.resize(300, 400);
        g.SetOutlineBar(flexOutlineBarSimple);
        // Filled without drawing, as long ledgers fill: sized once, then the
        // outline of every row at once (the last entry runs past the grid).
        g.SetRedraw(false);
        g.SetCols(2);
        g.SetRows(7);
        const QStringList texts{"期初", "入", "出", "合计", "期初", "合计"};
        for (int r = 1; r < 7; ++r) g.SetTextMatrix(r, 0, texts[r - 1]);
        g.SetRowOutlines(1, {{1, true, true},
                             {2, true, false},
                             {2, true, false},
                             {2, true, true},
                             {1, true, true},
                             {2, true, true},
                             {1, true, true}});
        g.SetIsCollapsed(5, flexOutlineCollapsed);
        g.SetRedraw(true);
        QCOMPARE(g.Rows(), 7);
        QCOMPARE(g.RowOutlineLevel(2), 2);
        QVERIFY(g.IsSubtotal(1) && g.IsSubtotal(3));
        QVERIFY(g.Cell(flexcpFontBold, 1, 1).toBool());
        QVERIFY(!g.Cell(flexcpFontBold, 2, 0).toBool());
        // A cell's own setting wins over its row's; clearing the row's
        // formatting takes the row's bold away too.
        g.SetCell(flexcpFontBold, 4, 1, false);
        QVERIFY(g.Cell(flexcpFontBold, 4, 0).toBool());
        QVERIFY(!g.Cell(flexcpFontBold, 4, 1).toBool());
        g.Select(4, 0, 4, 1);
        g.Clear(flexClearSelection, flexClearFormatting);
        QVERIFY(!g.Cell(flexcpFontBold, 4, 0).toBool());
        QCOMPARE(g.TextMatrix(4, 0), QStringLiteral("合计"));

        // The node collapsed while drawing was off hides its rows once shown.
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QVERIFY(g.RowIsVisible(5));
        QVERIFY(!g.RowIsVisible(6));
        g.SetIsCollapsed(1, flexOutlineCollapsed);
        QVERIFY(!g.RowIsVisible(2) && !g.RowIsVisible(3) && !g.RowIsVisible(4));
        QCOMPARE(g.RowPos(5) - g.RowPos(1), g.RowHeight(1));
        // A refill with drawing off, one row at a time, keeps the outline whole.
        g.SetRedraw(false);
        g.SetRows(1);
        for (int r = 1; r <= 3; ++r) {
            g.SetRows(r + 1);
            g.SetIsSubtotal(r, true);
            g.SetRowOutlineLevel(r, r == 1 ? 1 : 2);
        }
        g.SetIsCollapsed(1, flexOutlineCollapsed);
        g.SetRedraw(true);
        QVERIFY(g.RowIsVisible(1));
        QVERIFY(!g.RowIsVisible(2) && !g.RowIsVisible(3));
        g.SetIsCollapsed(1, flexOutlineExpanded);
        QVERIFY(g.RowIsVisible(2) && g.RowIsVisible(3));
    }

    void collapsedTotalBelowHidesTheRowsAboveIt() {
        FlexGrid g;
        g.resize(300, 400);
        Fill(g, 2, {"A\t1", "A\t2", "B\t5"});
        g.SetSubtotalPosition(flexSTBelow);
        g.Subtotal(flexSTSum, 0, 1, QString(), QColor(), QColor(), true, QStringLiteral("小计"), 0, true);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.SetIsCollapsed(3, flexOutlineCollapsed); // the total of A
        QVERIFY(!g.RowIsVisible(1));
        QVERIFY(!g.RowIsVisible(2));
        QVERIFY(g.RowIsVisible(3));
        QVERIFY(g.RowIsVisible(4));
    }

    void headingCellsMergeOnlyAmongThemselves() {
        FlexGrid g;
        g.SetCols(5);
        g.SetRows(4);
        g.SetFixedRows(2);
        const QStringList top{"科目代码", "科目名称", "本期发生额", "本期发生额", "余额"};
        const QStringList second{"科目代码", "科目名称", "借方", "贷方", "余额"};
        for (int c = 0; c < 5; ++c) {
            g.SetTextMatrix(0, c, top[c]);
            g.SetTextMatrix(1, c, second[c]);
            g.SetTextMatrix(2, c, QStringLiteral("same"));
            g.SetTextMatrix(3, c, QStringLiteral("same"));
        }
        g.SetMergeCells(flexMergeFixedOnly);
        g.SetMergeRow(0, true);
        for (int c : {0, 1, 4}) g.SetMergeCol(c, true);
        int r1, c1, r2, c2;
        g.MergedRange(1, 0, &r1, &c1, &r2, &c2);
        QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({0, 0, 1, 0}));
        g.MergedRange(0, 3, &r1, &c1, &r2, &c2);
        QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({0, 2, 0, 3}));
        g.MergedRange(1, 2, &r1, &c1, &r2, &c2);
        QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({1, 2, 1, 2}));
        // Data cells with equal text stay apart.
        g.MergedRange(2, 0, &r1, &c1, &r2, &c2);
        QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({2, 0, 2, 0}));
    }

    void restrictedMergingFollowsTheColumnsToTheLeft() {
        FlexGrid g;
        g.resize(400, 300);
        Fill(g, 3, {"W1\t笔\t1", "W1\t笔\t2", "W2\t笔\t3", "W2\t纸\t4"});
        g.SetMergeCol(0, true);
        g.SetMergeCol(1, true);
        g.SetMergeCells(flexMergeRestrictColumns);
        int r1, c1, r2, c2;
        g.MergedRange(3, 1, &r1, &c1, &r2, &c2);
        QCOMPARE(QList<int>({r1, r2}), QList<int>({3, 3})); // 笔 under W2 starts anew
        g.MergedRange(1, 1, &r1, &c1, &r2, &c2);
        QCOMPARE(QList<int>({r1, r2}), QList<int>({1, 2}));
        g.SetMergeCells(flexMergeFree);
        g.MergedRange(1, 1, &r1, &c1, &r2, &c2);
        QCOMPARE(QList<int>({r1, r2}), QList<int>({1, 3}));
        // The view draws them as one cell.
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCoreApplication::processEvents();
        auto* view = g.findChild<QTableView*>();
        QCOMPARE(view->rowSpan(1, 1), 3);
        QCOMPARE(view->rowSpan(1, 0), 2);
        QCOMPARE(view->rowSpan(1, 2), 1);
        g.SetTextMatrix(3, 1, QStringLiteral("纸"));
        QCoreApplication::processEvents();
        QCOMPARE(view->rowSpan(1, 1), 2);
        QCOMPARE(view->rowSpan(3, 1), 2);
    }
};

QTEST_MAIN(TestFlexGridOutline)
#include "test_flexgrid_outline.moc"
