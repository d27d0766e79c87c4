// The purchasing lists: what they count and total, and what a double-click
// opens, on the posting book (today 2024-03-15).
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/supplier_card.h"
#include "platform/grid/flexgrid.h"
#include "purchase/orders/purchase_lists.h"
#include "purchase/orders/purchase_order.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// Three orders: P1 audited on 2024-03-01 (finished), P2 audited on
// 2024-02-28, P3 not audited; P1 and P2 have lines, P3's supplier is unknown.
void Orders(TestBook& book) {
    // E01 is the only employee added here. The E09 used by P3 below, and by return R3 later, is
    // left without a row on purpose, so that the lists meet a salesman they cannot look up.
    book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E01','张三')"));
    // The balances cover the three signs a payable can have: S01 owes 250.5 once updated below,
    // S02 is at zero and S03 is at -5.
    book.Exec(QStringLiteral("insert into pSuppliers(SupplierNo,SupplierName,PayBal,Total,Active) values"
                             "('S02','远方物资',0,0,0),('S03','三友',-5,0,1)"));
    book.Exec(QStringLiteral("update pSuppliers set PayBal=250.5,Total=1000,Active=1 where SupplierNo='S01'"));
    book.Exec(QStringLiteral("update iItem set Active=1"));
    // P2 is ordered in March but audited in February, which tells a filter on the order date from
    // one on the audit date. P3 is dated the day after today, so a range ending today leaves it
    // out.
    book.Exec(QStringLiteral(
        "insert into pOrder(POrderID,[Date],SupplierID,EmpID,Total,CheckFlag,checkdate,Finished,PurType) values"
        "('P1','2024年03月01日','S01','E01',1234.5,1,'2024年03月01日',1,'订单'),"
        "('P2','2024年03月15日','S01','E01',100,1,'2024年02月28日',0,'订单'),"
        "('P3','2024年03月16日','S99','E09',0,0,'',0,'订单')"));
    // Both P1 lines are received in full, 5 of 5 and 3 of 3, while P2's line has 0 of 2 received.
    book.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,minNumber,InQuantities) values"
                             "('P1',1,'A001',5,5),('P1',2,'A002',3,3),('P2',1,'A001',2,0)"));
}

} // namespace

// Each test makes its own book and fills it with Orders(), so the tests do not depend on the order
// they run in.
class TestPurchaseLists : public QObject {
    Q_OBJECT

private slots:
    void orderListCountsTotalsAndOpensAnOrder() {
        PostingBook book;
        Orders(book);
        UiScript ui;
        auto* list = new frmPOrderList;
        drive::Show(list);
        // This month to today: P1 on the first day and P2 on the last.
        QCOMPARE(list->lblCount->text(), QStringLiteral("全部订单 2 笔"));
        // 1234.5 for P1 plus 100 for P2. P3 lies outside the range and has a total of 0 anyway.
        QCOMPARE(list->lblTotal->text(), QStringLiteral("￥1,334.50"));
        struct Case {
            QRadioButton* option;
            bool allDates;
            const char* count;
            const char* total;
        };
        // P2 counts as audited this month although its audit date is in February, so the range
        // here goes by order date. The unaudited case needs all dates, because P3 is dated
        // 2024-03-16, past the range's end.
        const Case cases[] = {
            {list->optCheck, false, "已审核的订单 2 笔", "￥1,334.50"},
            {list->OptUncheck, true, "未审核的订单 1 笔", "￥0.00"},
            {list->OptAll, true, "全部订单 3 笔", "￥1,334.50"},
        };
        for (const Case& c : cases) {
            c.option->setChecked(true);
            (c.allDates ? list->optAllTime : list->optPartTime)->setChecked(true);
            drive::Press(list, QStringLiteral("查询"));
            QCOMPARE(list->lblCount->text(), QString::fromUtf8(c.count));
            QCOMPARE(list->lblTotal->text(), QString::fromUtf8(c.total));
        }
        // The unknown supplier and salesman still list, with empty cells.
        int p3 = 0;
        // Row 0 is the heading, so the search starts at 1 and a p3 still at 0 means the order was
        // not listed.
        for (int r = 1; r < list->vsFlgList->Rows(); ++r)
            if (list->vsFlgList->TextMatrix(r, 0) == QStringLiteral("P3")) p3 = r;
        QVERIFY(p3 > 0);
        QCOMPARE(list->vsFlgList->TextMatrix(p3, 2), QString());
        QCOMPARE(list->vsFlgList->TextMatrix(p3, 5), QString());
        // Only one bound: the range is open on the other side.
        list->OptAll->setChecked(true);
        list->optPartTime->setChecked(true);
        // With no lower bound and 2024-03-01 as the upper one, only P1 remains. It is dated on the
        // bound itself, so the end of the range is inclusive.
        list->kvttime1->SetText(QString());
        list->kvttime2->SetText(QStringLiteral("2024年03月01日"));
        drive::Press(list, QStringLiteral("查询"));
        QCOMPARE(list->lblCount->text(), QStringLiteral("全部订单 1 笔"));

        // A double-click opens the order and closes the list.
        list->optAllTime->setChecked(true);
        drive::Press(list, QStringLiteral("查询"));
        int p1 = 0;
        for (int r = 1; r < list->vsFlgList->Rows(); ++r)
            if (list->vsFlgList->TextMatrix(r, 0) == QStringLiteral("P1")) p1 = r;
        // Column 5 carries the tick for P1, whose Finished is 1; it was empty for P3, whose
        // Finished is 0.
        QCOMPARE(list->vsFlgList->TextMatrix(p1, 5), QStringLiteral("√"));
        // The double-click acts on the grid's current row, so the row has to be set first.
        list->vsFlgList->SetRow(p1);
        list->vsFlgList->DblClick();
        QCoreApplication::processEvents();
        auto* order = WindowRegistry::Find<frmPOrder>();
        QVERIFY(order);
        QVERIFY(order->FC);
        QCOMPARE(order->kvtPOrderNo->Text(), QStringLiteral("P1"));
        QVERIFY(!order->blnEditPermit);
        QVERIFY(!list->isVisible());
        QVERIFY(ui.Verify());
        WindowRegistry::CloseAll();
    }

    void pastReceiptsListTheLinesOfAuditedOrdersByAuditDate() {
        PostingBook book;
        Orders(book);
        UiScript ui;
        frmPCheckList w;
        drive::Show(&w);
        // This month by audit date: only P1's two lines.
        QCOMPARE(w.lblInfo->text(), QStringLiteral("全部订单共有 2 条"));
        QCOMPARE(w.vsF1->TextMatrix(1, 0), QStringLiteral("P1"));
        // Both bounds are inclusive, from the first of the month to today. The dates are
        // zero-padded text with the year first, so comparing them as text gives date order.
        QCOMPARE(w.FilterDate(), QStringLiteral("生效日期 >= '2024年03月01日' and 生效日期 <= '2024年03月15日'"));
        w.optAllDate->setChecked(true);
        drive::Press(&w, QStringLiteral("查询"));
        QCOMPARE(w.lblInfo->text(), QStringLiteral("全部订单共有 3 条"));
        // All dates stay chosen from the step before. P2's line needs that, since its audit date
        // is in February.
        w.optNot->setChecked(true);
        drive::Press(&w, QStringLiteral("查询"));
        QCOMPARE(w.lblInfo->text(), QStringLiteral("未收货完毕的订单共有 1 条"));
        // The displayed text is compared, so the two decimals are part of what is checked.
        QCOMPARE(w.vsF1->Cell(flexcpTextDisplay, 1, 5).toString(), QStringLiteral("2.00"));
        w.optEnd->setChecked(true);
        drive::Press(&w, QStringLiteral("查询"));
        QCOMPARE(w.lblInfo->text(), QStringLiteral("收货完毕的订单共有 2 条"));
        // Without the receipt window nothing opens and the list stays.
        w.vsF1->SetRow(1);
        w.vsF1->DblClick();
        QVERIFY(w.isVisible());
        QVERIFY(ui.Verify());
    }

    void returnListJoinsSupplierAndSalesman() {
        PostingBook book;
        Orders(book);
        // R1 and R2 sit on the two ends of the default range and give 20.25 + 10 = 30.25. R3 falls
        // inside it but names the unknown E09, so the join drops it. R4 is from February and
        // appears only with all dates.
        book.Exec(QStringLiteral("insert into pReturn(ReturnNO,ReturnDate,SupplierNO,ReturnCost,EmpID,POrderNO) values"
                                 "('R1','2024年03月01日','S01',20.25,'E01','P1'),"
                                 "('R2','2024年03月15日','S01',10,'E01','P1'),"
                                 "('R3','2024年03月10日','S01',99,'E09','P1'),"
                                 "('R4','2024年02月10日','S01',7,'E01','P2')"));
        UiScript ui;
        frmPReturnList w;
        drive::Show(&w);
        QCOMPARE(w.lblCount->text(), QStringLiteral("2"));
        QCOMPARE(w.lblTotal->text(), QStringLiteral("30.25"));
        w.OptAll->setChecked(true);
        drive::Press(&w, QStringLiteral("查询"));
        // Three of the four returns, 30.25 + 7 = 37.25: R3 stays out whatever the dates.
        QCOMPARE(w.lblCount->text(), QStringLiteral("3"));
        QCOMPARE(w.lblTotal->text(), QStringLiteral("37.25"));
        // Opening a return tells the return window it comes from the list.
        frmPReturnList::blnShow = false;
        w.vsFlgList->SetRow(1);
        w.vsFlgList->DblClick();
        // The flag is static, shared by all windows of the class, so it is cleared before the
        // double-click; a value left from earlier would otherwise satisfy this check.
        QVERIFY(frmPReturnList::blnShow);
        QVERIFY(ui.Verify());
    }

    void supplierListFiltersAndTotalsPayables() {
        PostingBook book;
        Orders(book);
        UiScript ui;
        frmPSupplierList w;
        drive::Show(&w);
        QCOMPARE(w.lblCount->text(), QStringLiteral("全部供应商 3 位"));
        // 250.5 + 0 - 5: a negative balance lowers the total.
        QCOMPARE(w.lblTotal->text(), QStringLiteral("总应付金额为 ￥245.50"));
        w.OptUncheck->setChecked(true);
        drive::Press(&w, QStringLiteral("查询"));
        QCOMPARE(w.lblCount->text(), QStringLiteral("欠款未清的供应商 1 位"));
        // Only S01 has a balance above zero. S03's -5 is neither counted nor subtracted here.
        QCOMPARE(w.lblTotal->text(), QStringLiteral("总应付金额为 ￥250.50"));
        w.OptActive->setChecked(true);
        drive::Press(&w, QStringLiteral("查询"));
        // S01 and S03; S02 was entered with Active 0.
        QCOMPARE(w.lblCount->text(), QStringLiteral("仍在活动的供应商 2 位"));
        // A single click restores the list's scroll bars and changes nothing else.
        w.vsF1->SetScrollBars(flexScrollBarNone);
        emit w.vsF1->Click();
        QCOMPARE(w.vsF1->ScrollBars(), int(flexScrollBarBoth));
        QCOMPARE(w.lblCount->text(), QStringLiteral("仍在活动的供应商 2 位"));
        w.vsF1->SetRow(1);
        w.vsF1->DblClick();
        auto* card = WindowRegistry::Find<frmPSupplier>();
        QVERIFY(card);
        QVERIFY(ui.Verify());
        // The card was opened by the list and is not a local of this test, so it is closed here,
        // before the book goes out of scope.
        WindowRegistry::CloseAll();
    }
};

// Creates the QApplication the widgets need and runs the private slots. The moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPurchaseLists)
#include "test_purchase_lists.moc"
