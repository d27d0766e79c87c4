// The inventory report window as the report menus drive it: the hand-over
// variables set, formrefresh called, the grid read back.
#include "platform/grid/flexgrid.h"
#include "printing/print_entry.h"
#include "reports/fixed/inventory_report.h"
#include "report_book.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

namespace {

using drive::Shown;
using drive::DataEnd;

// Assigns all five hand-over variables on each call, so a limit left out is cleared and can't leak
// in from an earlier report or test. The assignments must come before formrefresh, which builds
// the report from them.
void Open(frmIReport* w, const QString& name, const QString& from = QString(), const QString& to = QString(),
          const QString& wh = QString(), const QString& item = QString()) {
    gReportName = name;
    gReportDateFrom = from;
    gReportDateTo = to;
    gReportWareHouse = wh;
    gReportItem = item;
    w->formrefresh();
}

const QString kDetail = QStringLiteral("库存明细表");
const QString kSummary = QStringLiteral("库存汇总表");

// Warehouse W with item A (stock before March, two movements in March) and
// item B (one movement in March).
void DetailBook(TestBook& b) {
    rb::Warehouse(b, QStringLiteral("W"), QStringLiteral("总仓"));
    rb::Item(b, QStringLiteral("A"), QStringLiteral("台灯"));
    rb::Item(b, QStringLiteral("B"), QStringLiteral("灯泡"));
    // The stock rows equal what the movements below add up to: A 10 + 4 - 2 = 12 with 100 + 40 -
    // 20 = 120, B 5 with 25. Movement doesn't keep them in step, so a change to one needs the
    // other.
    rb::Stock(b, QStringLiteral("W"), QStringLiteral("A"), 12, 120);
    rb::Stock(b, QStringLiteral("W"), QStringLiteral("B"), 5, 25);
    // Dated before March, so a range from 1 March turns it into the opening of A, not a row of its
    // own.
    rb::Movement(b, QStringLiteral("RK0"), QStringLiteral("入库"), 1, QStringLiteral("W"),
                 QStringLiteral("2024年02月10日"), QString(), QStringLiteral("A"), 10, 100);
    rb::Movement(b, QStringLiteral("RK1"), QStringLiteral("入库"), 1, QStringLiteral("W"),
                 QStringLiteral("2024年03月02日"), QString(), QStringLiteral("A"), 4, 40);
    rb::Movement(b, QStringLiteral("CK1"), QStringLiteral("出库"), 1, QStringLiteral("W"),
                 QStringLiteral("2024年03月05日"), QString(), QStringLiteral("A"), 2, 20);
    rb::Movement(b, QStringLiteral("RK2"), QStringLiteral("入库"), 6, QStringLiteral("W"),
                 QStringLiteral("2024年03月06日"), QString(), QStringLiteral("B"), 5, 25);
}

} // namespace

// Each slot makes its own book and window, while the hand-over variables are shared by all slots
// and set again by Open. A failed QCOMPARE or QVERIFY returns from its slot at once, so the later
// checks there don't run.
class TestInventoryReport : public QObject {
    Q_OBJECT

private slots:
    // Follows the running balance down the grid: column 16 is the quantity, 17 the price, 18 the
    // money. The row numbers rest on DetailBook, so a movement added there shifts the rows below
    // it.
    void movementDetailRowsBalancesAndTotals() {
        TestBook book;
        DetailBook(book);
        frmIReport w;
        FlexGrid* g = w.vshouse;
        // The first date goes in as 2024-3-1 and is expected back in the padded form in which the
        // movements are stored.
        Open(&w, kDetail, QStringLiteral("2024-3-1"), QStringLiteral("2024年03月31日"));
        QCOMPARE(w.strDateFrom, QStringLiteral("2024年03月01日"));
        QCOMPARE(g->Cols(), 19);
        const QStringList col9 = {QStringLiteral("期初数量"), QStringLiteral("采购入库"), QStringLiteral("销售出库")};
        // opening of A, two movements, A 小计, empty, opening of B, movement, B 小计, empty, W 合计
        QCOMPARE(g->TextMatrix(1, 9), QStringLiteral("期初数量"));
        QCOMPARE(g->TextMatrix(1, 16), QStringLiteral("10"));
        QCOMPARE(g->TextMatrix(1, 18), QStringLiteral("100"));
        QVERIFY(g->TextMatrix(1, 17).isEmpty());
        QCOMPARE(g->TextMatrix(2, 9), QStringLiteral("采购入库"));
        // Balance after the receipt: 10 + 4 = 14, at a price of 140 / 14 = 10. The issue in row 3
        // then takes it to 12.
        QCOMPARE(g->TextMatrix(2, 16), QStringLiteral("14"));
        QCOMPARE(g->TextMatrix(2, 17), QStringLiteral("10"));
        QCOMPARE(g->TextMatrix(3, 9), QStringLiteral("销售出库"));
        QCOMPARE(g->TextMatrix(3, 16), QStringLiteral("12"));
        QCOMPARE(g->TextMatrix(3, 18), QStringLiteral("120"));
        QCOMPARE(g->TextMatrix(4, 3), QStringLiteral("台灯 小计"));
        // The subtotal repeats the item's closing balance and doesn't add up the balances above
        // it.
        QCOMPARE(g->TextMatrix(4, 16), QStringLiteral("12"));
        QVERIFY(g->IsSubtotal(4));
        QVERIFY(g->TextMatrix(5, 0).isEmpty());
        QCOMPARE(g->TextMatrix(6, 9), QStringLiteral("期初数量"));
        // B has no movement before March, yet it gets an opening row with 0.
        QCOMPARE(g->TextMatrix(6, 16), QStringLiteral("0"));
        // The text depends on the type together with TypeID: 入库 with 6 gives 盘盈入库, 入库 with 1 采购入库,
        // and 出库 with 1 销售出库.
        QCOMPARE(g->TextMatrix(7, 9), QStringLiteral("盘盈入库"));
        QCOMPARE(g->TextMatrix(7, 16), QStringLiteral("5"));
        QCOMPARE(g->TextMatrix(8, 3), QStringLiteral("灯泡 小计"));
        QVERIFY(g->TextMatrix(9, 0).isEmpty());
        QCOMPARE(g->TextMatrix(10, 1), QStringLiteral("总仓 合计"));
        // The warehouse total adds the closing balances of its items: 12 + 5 = 17, and 120 + 25 =
        // 145 for the money.
        QCOMPARE(g->TextMatrix(10, 16), QStringLiteral("17"));
        QCOMPARE(g->TextMatrix(10, 18), QStringLiteral("145"));
        // 145 / 17 with 15 significant digits: the price is derived again from the totals, not
        // summed from the item prices.
        QCOMPARE(g->TextMatrix(10, 17), QStringLiteral("8.52941176470588"));
        QCOMPARE(DataEnd(g), 11);
        QVERIFY(g->ColHidden(7) && g->ColHidden(8));

        // An empty last date means no upper bound; an empty first date gives
        // every item an opening of 0.
        Open(&w, kDetail, QString(), QString());
        QCOMPARE(g->TextMatrix(1, 16), QStringLiteral("0"));
        // Without a first date the February receipt is no longer folded into the opening, so it is
        // listed as the first movement.
        QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("RK0"));
        // Limits: one item only.
        Open(&w, kDetail, QStringLiteral("2024年03月01日"), QString(), QStringLiteral("W"), QStringLiteral("B"));
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("B"));
        QCOMPARE(g->TextMatrix(3, 3), QStringLiteral("灯泡 小计"));
        // Opening, movement, subtotal, empty row and warehouse total fill rows 1 to 5.
        QCOMPARE(DataEnd(g), 6);
    }

    void movementDetailPrintsWithItsMerges() {
        TestBook book;
        DetailBook(book);
        frmIReport w;
        Open(&w, kDetail, QStringLiteral("2024年03月01日"), QStringLiteral("2024年03月31日"));
        UiScript ui;
        // Announced before the press, because the preview opens while Press is running.
        ui.ExpectModal(QStringLiteral("frmGPreview"));
        drive::Press(&w, QStringLiteral("打印"));
        QVERIFY(ui.Verify());
        QCOMPARE(gPrintReportID, QStringLiteral("iii11"));
        QCOMPARE(gPrintMode, 8);
        QCOMPARE(gPrintModule, QStringLiteral("Inventory"));
        // Asks only that some column format comes back, not what it holds.
        QVERIFY(!FormatReportCols(w.vshouse, 3).isEmpty());
    }

    // All six pairs of warehouse and item get a receipt of 3 for 30 in March. The stock rows say 1
    // for 1 and disagree with that, so the expected figures can only come from the movements.
    void stockSummaryTwoWarehouses() {
        TestBook book;
        for (const QString& wh : {QStringLiteral("W1"), QStringLiteral("W2")}) {
            rb::Warehouse(book, wh, QStringLiteral("仓") + wh);
            for (const QString& item : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
                // Items are common to both warehouses, so they are inserted on the first pass
                // only; a second insert would repeat the ItemID.
                if (wh == QStringLiteral("W1")) rb::Item(book, item, QStringLiteral("货") + item);
                rb::Stock(book, wh, item, 1, 1);
                rb::Movement(book, wh + item, QStringLiteral("入库"), 1, wh, QStringLiteral("2024年03月02日"),
                             QString(), item, 3, 30);
            }
        }
        // A before the range in W1: opening 2 / 20; B in W1 earlier movements that cancel: opening 0.
        rb::Movement(book, QStringLiteral("E1"), QStringLiteral("入库"), 1, QStringLiteral("W1"),
                     QStringLiteral("2024年01月02日"), QString(), QStringLiteral("A"), 2, 20);
        rb::Movement(book, QStringLiteral("E2"), QStringLiteral("入库"), 1, QStringLiteral("W1"),
                     QStringLiteral("2024年01月02日"), QString(), QStringLiteral("B"), 1, 10);
        rb::Movement(book, QStringLiteral("E3"), QStringLiteral("出库"), 1, QStringLiteral("W1"),
                     QStringLiteral("2024年01月03日"), QString(), QStringLiteral("B"), 1, 10);
        frmIReport w;
        FlexGrid* g = w.vshouse;
        Open(&w, kSummary, QStringLiteral("2024年03月01日"), QString());
        // Three items and a subtotal for each warehouse, then the total: 2 * 4 + 1 = 9 rows, so
        // the data ends at 10.
        QCOMPARE(DataEnd(g), 10);
        for (int r : {1, 2, 3, 5, 6, 7}) QVERIFY(!g->IsSubtotal(r));
        QCOMPARE(g->TextMatrix(4, 0), QStringLiteral("小计"));
        QCOMPARE(g->TextMatrix(8, 0), QStringLiteral("小计"));
        QCOMPARE(g->TextMatrix(9, 0), QStringLiteral("合计"));
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("2"));
        QCOMPARE(g->TextMatrix(1, 12), QStringLiteral("5"));
        // An opening of 0 and an empty one differ: B had earlier movements of +1 and -1, whereas C
        // had none before the range and its cell stays empty.
        QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("0"));
        QVERIFY(g->TextMatrix(3, 6).isEmpty());
        QCOMPARE(g->TextMatrix(3, 12), QStringLiteral("3"));
        // Six receipts of 3 plus A's opening 2 give 20, and 6 * 30 + 20 gives 200.
        QCOMPARE(Shown(g, 9, 12), QStringLiteral("20"));
        QCOMPARE(Shown(g, 9, 13), QStringLiteral("200.00"));

        // In the same window after a report that hid a column: nothing hidden.
        Open(&w, QStringLiteral("货品分类库存表"));
        QVERIFY(g->ColHidden(1));
        Open(&w, kSummary, QStringLiteral("2024年03月01日"), QStringLiteral("2024年03月31日"), QStringLiteral("W2"));
        QVERIFY(!g->ColHidden(1));
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("仓W2"));
        QCOMPARE(DataEnd(g), 6);
    }

    void categoryAndStockListTotals() {
        TestBook book;
        book.Exec(QStringLiteral("insert into iCat(CatCode,CatID,CatName) values('01','01','灯具'),('02','',"
                                 "'无代码类')"));
        rb::Warehouse(book, QStringLiteral("W"), QStringLiteral("总仓"));
        rb::Item(book, QStringLiteral("A"), QStringLiteral("台灯"));
        rb::Item(book, QStringLiteral("B"), QStringLiteral("灯泡"));
        // A's figures agree with its stock row, but B has 2 for 10 here and 0 for 0 in iInv. That
        // tells the sources apart: the total 50.00 of iii9 needs the values in iItem, while the
        // price 10.00 of iii1 is 40 / 4 from the stock rows.
        book.Exec(QStringLiteral("update iItem set CatCode='01',CurrentQty=4,costamount=40 where ItemID='A'"));
        book.Exec(QStringLiteral("update iItem set CatCode='02',CurrentQty=2,costamount=10 where ItemID='B'"));
        rb::Stock(book, QStringLiteral("W"), QStringLiteral("A"), 4, 40);
        rb::Stock(book, QStringLiteral("W"), QStringLiteral("B"), 0, 0);
        frmIReport w;
        FlexGrid* g = w.vshouse;
        // iii9: a category without a code is a data row, not a subtotal row.
        Open(&w, QStringLiteral("货品分类库存表"));
        QCOMPARE(g->TextMatrix(2, 0), QStringLiteral("小计"));
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("灯具"));
        QVERIFY(g->TextMatrix(3, 0).isEmpty());
        QCOMPARE(g->TextMatrix(4, 0), QStringLiteral("无代码类"));
        QCOMPARE(g->TextMatrix(4, 2), QStringLiteral("B"));
        QCOMPARE(g->TextMatrix(5, 0), QStringLiteral("小计"));
        QCOMPARE(g->TextMatrix(7, 0), QStringLiteral("合计"));
        QCOMPARE(Shown(g, 7, 7), QStringLiteral("50.00"));

        // iii1 per warehouse: one group, its price, the grand total without one.
        Open(&w, QStringLiteral("库存数量明细表"));
        QCOMPARE(g->TextMatrix(3, 0), QStringLiteral("小计"));
        QCOMPARE(g->TextMatrix(3, 1), QStringLiteral("总仓"));
        QCOMPARE(g->TextMatrix(3, 4), QStringLiteral("10.00"));
        QCOMPARE(g->TextMatrix(5, 0), QStringLiteral("合计"));
        QVERIFY(g->TextMatrix(5, 4).isEmpty());
    }

    void everyInventoryReportBuilds() {
        TestBook book;
        DetailBook(book);
        // A stands at 12 over its upper limit of 10, and B at 5 under its lower limit of 8, which
        // gives the 2 and the 3 in the table of cases.
        book.Exec(QStringLiteral("update iItem set CurrentQty=12,highestpoint=10,lowestPoint=0 where ItemID='A'"));
        book.Exec(QStringLiteral("update iItem set CurrentQty=5,lowestPoint=8 where ItemID='B'"));
        book.Exec(
            QStringLiteral("insert into iCheck(StockCheckID,WareHouseID,Date) values('PD1','W','2024年03月10日')"));
        // One surplus and one shortage, so both count reports have a line.
        book.Exec(QStringLiteral("insert into iCheckDetail(StockCheckID,ItemID,DiffQty,PostQty) values('PD1','A',2,2),"
                                 "('PD1','B',-1,-1)"));
        frmIReport w;
        FlexGrid* g = w.vshouse;
        UiScript ui; // any message fails the test
        // Each case names one cell that shows the report was built. The last entry must stay last:
        // the iii10 checks after the loop read the grid it leaves behind.
        struct Case {
            QString name;
            int row, col;
            QString text;
        } cases[] = {
            {QStringLiteral("货品数量明细表"), 2, 1, QStringLiteral("台灯")},
            {QStringLiteral("超额货品报警表"), 1, 6, QStringLiteral("2")},
            {QStringLiteral("短缺货品报警表"), 1, 6, QStringLiteral("3")},
            {QStringLiteral("仓库盘盈统计表"), 2, 0, QStringLiteral("总仓合计")},
            {QStringLiteral("仓库盘亏统计表"), 1, 4, QStringLiteral("-1")},
            {QStringLiteral("货品收发汇总表"), 1, 5, QStringLiteral("4")},
            {QStringLiteral("其它出入库明细表"), 3, 0, QStringLiteral("小计")},
        };
        for (const Case& c : cases) {
            Open(&w, c.name, QStringLiteral("2024年03月01日"), QStringLiteral("2024年03月31日"));
            // Either the displayed text or the raw cell may match, so the table needn't know which
            // cells carry a number format.
            QVERIFY2(Shown(g, c.row, c.col) == c.text || g->TextMatrix(c.row, c.col) == c.text,
                     qPrintable(c.name + QStringLiteral(": ") + g->TextMatrix(c.row, c.col)));
        }
        // iii10: receipts positive, issues negative; the item total named in column 2.
        QCOMPARE(g->TextMatrix(3, 2), QStringLiteral("台灯"));
        // A's March movements net out to 4 - 2 = 2; the February receipt is outside the range.
        QCOMPARE(g->TextMatrix(3, 6), QStringLiteral("2"));
        // B has no upper limit (0): never over it, whatever its stock.
        Open(&w, QStringLiteral("超额货品报警表"));
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("A"));
        QCOMPARE(DataEnd(g), 2);
        QVERIFY(ui.Verify());
    }

    void idsMatchExactlyAndFailuresAreTold() {
        TestBook book;
        DetailBook(book);
        // Changes only the letter case of the ID in the catalogue, so the window gets III3 for
        // that report name.
        book.Exec(QStringLiteral("update gReport set ReportID='III3' where ReportID='iii3' and Type=0"));
        frmIReport w;
        Open(&w, kSummary, QStringLiteral("2024年03月01日"), QStringLiteral("2024年03月31日"));
        // Kept to show later that a report which isn't built leaves the earlier grid in place.
        const QString before = w.vshouse->TextMatrix(1, 0);
        QVERIFY(!before.isEmpty());
        // III3 builds nothing, yet prints under its own ID in mode 2.
        Open(&w, QStringLiteral("超额货品报警表"));
        QCOMPARE(w.strReportID, QStringLiteral("III3"));
        QCOMPARE(w.vshouse->TextMatrix(1, 0), before);
        UiScript ui;
        ui.ExpectModal(QStringLiteral("frmGPreview"));
        drive::Press(&w, QStringLiteral("打印"));
        QVERIFY(ui.Verify());
        QCOMPARE(gPrintReportID, QStringLiteral("III3"));
        QCOMPARE(gPrintMode, 2);

        // A name the catalogue lacks: empty ID, the name as caption, no print.
        Open(&w, QStringLiteral("没有的表"));
        QCOMPARE(w.strReportID, QString(""));
        QCOMPARE(w.windowTitle(), QStringLiteral("没有的表"));
        drive::Press(&w, QStringLiteral("打印"));
        QVERIFY(ui.Verify());

        // A refused statement: its description and the abort text; the window stays.
        book.Exec(QStringLiteral("drop table iInv"));
        ui.ExpectMessage(QStringLiteral("数据装载过程中被中止"));
        Open(&w, kSummary, QStringLiteral("2024年03月01日"), QStringLiteral("2024年03月31日"));
        QVERIFY(ui.Verify());
        QVERIFY(ui.Messages().last().contains(QStringLiteral("iInv"), Qt::CaseInsensitive));
        QCOMPARE(w.vshouse->TextMatrix(1, 0), before);
    }
};

// Supplies main and the application object the windows need. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestInventoryReport)
#include "test_inventory_report.moc"
