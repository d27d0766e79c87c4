// The sales report window as the report menus drive it: the hand-over
// variables set, formrefresh called, the grid read back.
#include "common/kit/window_registry.h"
#include "platform/grid/flexgrid.h"
#include "reports/fixed/fixed_report_windows.h"
#include "reports/fixed/sales_report.h"
#include "report_book.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

namespace {

using drive::DataEnd;
using drive::Shown;

void Open(frmSReport* w, const QString& name, const QString& from = QString(), const QString& to = QString()) {
    gReportName = name;
    gReportDateFrom = from;
    gReportDateTo = to;
    w->formrefresh();
}

} // namespace

class TestSalesReport : public QObject {
    Q_OBJECT

private slots:
    void saleAndReturnPerCustomerAndItem() {
        TestBook book;
        rb::SaleAndReturn(book);
        frmSReport w;
        FlexGrid* g = w.vsFResult;

        Open(&w, QStringLiteral("客户销售汇总表"), QStringLiteral("2024年03月01日"), QStringLiteral("2024年03月31日"));
        QCOMPARE(w.windowTitle(), QStringLiteral("客户销售汇总表"));
        QCOMPARE(w.lblHead->text(), QStringLiteral("客户销售汇总表"));
        QCOMPARE(w.strReportID, QStringLiteral("SSS1"));
        QCOMPARE(DataEnd(g), 3);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("C01"));
        QCOMPARE(Shown(g, 1, 2), QStringLiteral("350.00"));
        QCOMPARE(g->TextMatrix(2, 0), QStringLiteral("合计"));
        QCOMPARE(Shown(g, 2, 2), QStringLiteral("350.00"));
        QVERIFY(g->Cell(flexcpFontBold, 2, 2).toBool());

        Open(&w, QStringLiteral("货品销售汇总表"));
        QCOMPARE(Shown(g, 1, 4), QStringLiteral("7")); // the book keeps quantities without decimals
        QCOMPARE(Shown(g, 1, 5), QStringLiteral("350.00"));
        QCOMPARE(g->TextMatrix(2, 0), QStringLiteral("合计"));
        QVERIFY(g->TextMatrix(2, 4).isEmpty()); // quantities are not totalled

        // SSS2: the two lines, the customer's subtotal named in 类型, an empty row.
        Open(&w, QStringLiteral("客户销售明细表"));
        QCOMPARE(DataEnd(g), 4);
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("销售业务"));
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("销售退货"));
        QCOMPARE(Shown(g, 2, 8), QStringLiteral("-3"));
        QCOMPARE(g->TextMatrix(3, 0), QStringLiteral("小计"));
        QCOMPARE(g->TextMatrix(3, 2), QStringLiteral("东方商行"));
        QCOMPARE(Shown(g, 3, 10), QStringLiteral("350.00"));
        QVERIFY(g->ColHidden(1));

        // Back to SSS1 in the same window: nothing of SSS2 is left (the
        // customer name column shows again, no subtotal rows).
        Open(&w, QStringLiteral("客户销售汇总表"));
        QVERIFY(!g->ColHidden(1));
        QCOMPARE(g->Cols(), 3);
        QCOMPARE(DataEnd(g), 3);
        QVERIFY(!g->IsSubtotal(1));
    }

    // The gross profit reports total their cost in the book's price decimals,
    // while the cost of each row shows money.
    void grossProfitCostTotalInPriceDecimals() {
        TestBook book;
        rb::SaleAndReturn(book);
        book.Exec(QStringLiteral("delete from gSystem where SysID='PricePrecison'"));
        book.Exec(QStringLiteral("insert into gSystem(SysID,SysValue) values('PricePrecison','4')"));
        frmSReport w;
        FlexGrid* g = w.vsFResult;
        for (const QString& name : {QStringLiteral("货品销售毛利汇总表"), QStringLiteral("销售订单毛利表")}) {
            Open(&w, name);
            QVERIFY2(g->TextMatrix(2, 0).startsWith(QStringLiteral("合计")), qPrintable(name));
            QCOMPARE(Shown(g, 1, 5), QStringLiteral("210.00"));   // 300 sold less 90 returned
            QCOMPARE(Shown(g, 2, 5), QStringLiteral("210.0000")); // the total
            QCOMPARE(Shown(g, 2, 6), QStringLiteral("140.00"));
        }
        // The next report in the same window shows its totals in its own formats.
        Open(&w, QStringLiteral("客户销售汇总表"));
        QCOMPARE(Shown(g, 2, 2), QStringLiteral("350.00"));
    }

    void dateRangeSelectsByMovementDate() {
        TestBook book;
        rb::SaleAndReturn(book);
        frmSReport w;
        struct Case {
            QString from, to, total;
        } cases[] = {
            {QString(), QString(), QStringLiteral("350.00")},
            {QStringLiteral("2024年03月06日"), QString(), QStringLiteral("-150.00")},
            {QString(), QStringLiteral("2024年03月05日"), QStringLiteral("500.00")},
            {QStringLiteral("2024年03月05日"), QStringLiteral("2024年03月08日"), QStringLiteral("350.00")},
        };
        for (const Case& c : cases) {
            Open(&w, QStringLiteral("客户销售汇总表"), c.from, c.to);
            QCOMPARE(Shown(w.vsFResult, 2, 2), c.total);
        }
    }

    void orderBalances() {
        TestBook book;
        rb::Customer(book, QStringLiteral("C01"), QStringLiteral("东方商行"));
        rb::Order(book, QStringLiteral("SO9"), QStringLiteral("C01"), QStringLiteral("2024年03月01日"), 1000, 300, 200);
        rb::Order(book, QStringLiteral("SO8"), QStringLiteral("C01"), QStringLiteral("2024年03月02日"), 80, 80, 0,
                  true);
        frmSReport w;
        FlexGrid* g = w.vsFResult;
        Open(&w, QStringLiteral("销售订单执行情况表"));
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("SO9"));
        QCOMPARE(Shown(g, 1, 4), QStringLiteral("700.00"));
        QCOMPARE(g->TextMatrix(2, 0), QStringLiteral("SO8")); // closed orders stay listed here
        QCOMPARE(g->TextMatrix(3, 0), QStringLiteral("合计:"));
        QCOMPARE(Shown(g, 3, 4), QStringLiteral("700.00"));
        QCOMPARE(g->ColDataType(5), int(flexDTBoolean));
        // Check boxes on the orders only: the total row and the rows that
        // fill the window below show none.
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("False"));
        QCOMPARE(g->TextMatrix(3, 5), QString());
        QVERIFY(g->Rows() > 4);
        QCOMPARE(g->TextMatrix(4, 5), QString());
        QVERIFY(g->BlankEmptyBooleans());
        // The order dates show whole, whatever width the report gives them.
        QVERIFY(g->ColWidth(2) >= 15 * QFontMetrics(g->font()).horizontalAdvance(Shown(g, 1, 2)));

        // A report shown next in the same window gets the widths a new window gives it.
        Open(&w, QStringLiteral("业务员销售汇总表"));
        frmSReport fresh;
        Open(&fresh, QStringLiteral("业务员销售汇总表"));
        for (int c = 0; c < g->Cols(); ++c) QCOMPARE(g->ColWidth(c), fresh.vsFResult->ColWidth(c));

        Open(&w, QStringLiteral("客户销售订单欠款表"));
        QVERIFY(!g->BlankEmptyBooleans());
        QCOMPARE(DataEnd(g), 3);
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("SO9"));
        QCOMPARE(Shown(g, 1, 7), QStringLiteral("500.00"));
        QCOMPARE(g->TextMatrix(2, 0), QStringLiteral("合计"));
        QCOMPARE(Shown(g, 2, 7), QStringLiteral("500.00"));
    }

    void subtotalsAreTheGridsOwnRows() {
        // An item without a name makes data rows whose second cell is empty:
        // they are not taken for subtotal rows.
        TestBook book;
        rb::SaleAndReturn(book);
        rb::Item(book, QStringLiteral("B"), QString());
        rb::Movement(book, QStringLiteral("CK2"), QStringLiteral("出库"), 1, QStringLiteral("W"),
                     QStringLiteral("2024年03月06日"), QStringLiteral("SO1"), QStringLiteral("B"), 1, 5, 9);
        frmSReport w;
        FlexGrid* g = w.vsFResult;
        Open(&w, QStringLiteral("货品销售明细表"));
        // A: two lines, 小计, empty; B: one line, 小计, empty.
        QCOMPARE(g->TextMatrix(3, 0), QStringLiteral("小计"));
        QCOMPARE(g->TextMatrix(3, 1), QStringLiteral("台灯"));
        QVERIFY(g->TextMatrix(4, 0).isEmpty());
        QCOMPARE(g->TextMatrix(5, 0), QStringLiteral("B"));
        QCOMPARE(g->TextMatrix(6, 0), QStringLiteral("小计"));
        QCOMPARE(Shown(g, 6, 10), QStringLiteral("9.00"));
        QCOMPARE(DataEnd(g), 7);
    }

    void unknownNameAndRefusedStatementKeepTheWindow() {
        TestBook book;
        rb::SaleAndReturn(book);
        frmSReport w;
        Open(&w, QStringLiteral("客户销售汇总表"));
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("没有"));
        Open(&w, QStringLiteral("没有这张表"));
        QVERIFY(ui.Verify());
        QCOMPARE(w.windowTitle(), QStringLiteral("客户销售汇总表"));
        QCOMPARE(Shown(w.vsFResult, 1, 2), QStringLiteral("350.00"));

        // A statement the book refuses: one message, the grid as it was.
        book.Exec(QStringLiteral("drop table sCustomers"));
        ui.ExpectMessage(QStringLiteral("sCustomers"));
        Open(&w, QStringLiteral("客户销售汇总表"));
        QVERIFY(ui.Verify());
        QCOMPARE(ui.Messages().size(), 2);
        QCOMPARE(Shown(w.vsFResult, 1, 2), QStringLiteral("350.00"));
    }

    void printUsesTheStoredIDAndMode() {
        TestBook book;
        rb::SaleAndReturn(book);
        book.Exec(QStringLiteral("update gReport set ReportID='sss2' where ReportID='SSS2' and Type=0"));
        frmSReport w;
        UiScript ui;
        struct Case {
            QString name, key;
            int mode;
        } cases[] = {{QStringLiteral("客户销售汇总表"), QStringLiteral("SSS1"), 1},
                     {QStringLiteral("客户销售明细表"), QStringLiteral("sss2"), 2}};
        for (const Case& c : cases) {
            Open(&w, c.name);
            ui.ExpectModal(QStringLiteral("frmGPreview"));
            drive::Press(&w, QStringLiteral("打印"));
            QVERIFY(ui.Verify());
            QCOMPARE(gPrintReportID, c.key);
            QCOMPARE(gPrintMode, c.mode);
            QCOMPARE(gPrintModule, QStringLiteral("Sale"));
        }
        // The lower-case ID still builds its report.
        QCOMPARE(w.vsFResult->TextMatrix(3, 0), QStringLiteral("小计"));
    }

    void everySalesReportBuildsOnASmallBook() {
        // Every statement runs on the book (no message), titles its columns
        // and ends where its Part says: the gross profit, yearly and order
        // reports with their own figures.
        TestBook book;
        rb::SaleAndReturn(book);
        book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E1','王一')"));
        book.Exec(QStringLiteral("update sOrder set SaleRepID='E1',sumAmount=200 where SaleOrderID='SO1'"));
        book.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,ItemID,Qty,Amount,QtyShiped,sumAmount) "
                                 "values('SO1','A',10,500,4,200)"));
        book.Exec(
            QStringLiteral("insert into sOrderRun(RunID,ShipDate,ItemID,ShippedQty) values('9','2024年03月05日','A',4),"
                           "('10','2024年03月05日','A',6)"));
        frmSReport w;
        FlexGrid* g = w.vsFResult;
        UiScript ui; // any message fails the test
        struct Case {
            QString name;
            int row, col;
            QString text;
        } cases[] = {
            {QStringLiteral("业务员销售汇总表"), 1, 2, QStringLiteral("200.00")},
            {QStringLiteral("业务员销售明细表"), 3, 1, QStringLiteral("王一")},
            {QStringLiteral("货品销售毛利汇总表"), 1, 6, QStringLiteral("140.00")},
            {QStringLiteral("货品销售毛利明细表"), 3, 3, QStringLiteral("台灯")},
            {QStringLiteral("销售订单毛利表"), 2, 6, QStringLiteral("140.00")},
            {QStringLiteral("月度销售统计表"), 2, 0, QStringLiteral("年合计:")},
            {QStringLiteral("销售发货明细表"), 1, 0, QStringLiteral("10")},
            {QStringLiteral("客户销售订单汇总表"), 1, 4, QStringLiteral("300.00")},
            {QStringLiteral("客户销售订单明细表"), 1, 13, QStringLiteral("6")},
            {QStringLiteral("货品销售订单汇总表"), 2, 9, QStringLiteral("300.00")},
            {QStringLiteral("货品销售订单明细表"), 2, 2, QStringLiteral("台灯")},
        };
        for (const Case& c : cases) {
            Open(&w, c.name);
            QVERIFY2(Shown(g, c.row, c.col) == c.text || g->TextMatrix(c.row, c.col) == c.text,
                     qPrintable(c.name + QStringLiteral(": ") + Shown(g, c.row, c.col)));
        }
        // SSS11: one month row of the order's month, 350.00 net.
        Open(&w, QStringLiteral("月度销售统计表"));
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("3"));
        QCOMPARE(Shown(g, 1, 2), QStringLiteral("350.00"));
        QVERIFY(ui.Verify());
    }

    void choosersFindOneWindowPerName() {
        TestBook book;
        rb::SaleAndReturn(book);
        RegisterFixedReportWindows();
        gReportName = QStringLiteral("客户销售汇总表");
        QWidget* first = WindowRegistry::MakeFurther(QStringLiteral("frmSReport"));
        QVERIFY(first);
        QMetaObject::invokeMethod(first, "formrefresh");
        QCOMPARE(WindowRegistry::FindByCaption(QStringLiteral("frmSReport"), gReportName), first);
        delete first;
    }
};

QTEST_MAIN(TestSalesReport)
#include "test_sales_report.moc"
