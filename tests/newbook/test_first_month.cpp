// A new company from the wizard to its first closing, all through the
// windows: the book made (its automatic vouchers switched on and named), the
// customer, the supplier and the item entered from the lists before the start
// with their opening balances, the opening stock entered as a stock-in slip,
// the opening balances completed and the book started; then a purchase
// audited and received in two parts, a sale shipped, the opening balances of
// the customer and the supplier settled, and the month's vouchers audited,
// posted, profit carried over and the month closed. The books then reconcile:
// stock, the stock ledger and 1243, each partner's card and its sub-account,
// the sub-accounts and their control accounts.
#include "accounting/accounts/windows/frm_month_check.h"
#include "accounting/newbook/balance_windows.h"
#include "accounting/newbook/new_book_wizard.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/frm_a_voucher_check.h"
#include "accounting/vouchers/frm_a_voucher_post.h"
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/stock_in_window.h"
#include "masters/customer_card.h"
#include "masters/customer_list.h"
#include "masters/item_card.h"
#include "masters/item_list.h"
#include "masters/supplier_card.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "purchase/orders/purchase_lists.h"
#include "purchase/orders/purchase_order.h"
#include "purchase/receiving/goods_receipt.h"
#include "purchase/receiving/payment.h"
#include "sales/collections/collection_window.h"
#include "sales/orders/sales_order.h"
#include "sales/shipments/shipment_window.h"
#include "shell/main_window.h"
#include "shell/program_windows/program_windows.h"
#include "support/book_integrity.h"
#include "support/book_setup_check.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

namespace {

// Puts the shipped template into the folder of the test book, where the wizard looks for it, and
// makes the copy writable even if the shipped file is read-only.
void PutTemplate(TestBook& tb) {
    QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), tb.Folder() + QStringLiteral("/Data.dat"));
    QFile::setPermissions(tb.Folder() + QStringLiteral("/Data.dat"), QFile::ReadOwner | QFile::WriteOwner);
}

void Click(kvButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Types into a box and leaves it with Tab, as the clerk moves on.
void Enter(QWidget* window, QWidget* box, const QString& text) {
    drive::Type(box, text);
    drive::Key(window, Qt::Key_Tab);
}

// The menu item chosen; the window it opens, shown.
template <class W>
W* Choose(frmMain& main, const char* item) {
    // Gives nullptr if the item is missing, hidden or disabled, so the caller's QVERIFY also
    // checks that the menu offers the window at this stage of the book. The window is then found
    // by its type in the registry.
    QAction* a = main.MenuItem(QString::fromLatin1(item));
    if (!a || !a->isVisible() || !a->isEnabled()) return nullptr;
    a->trigger();
    QCoreApplication::processEvents();
    auto* w = WindowRegistry::Find<W>();
    if (w) drive::Show(w);
    return w;
}

// The window a menu key opens (the navigation tree's way), shown.
template <class W>
W* OpenKey(frmMain& main, const char* key) {
    // Goes by the key alone and does not look at whether a menu item is visible or enabled, unlike
    // Choose.
    main.OpenMenuKey(QString::fromLatin1(key));
    QCoreApplication::processEvents();
    auto* w = WindowRegistry::Find<W>();
    if (w) drive::Show(w);
    return w;
}

void Close(QWidget* w) {
    // No event loop runs between the steps, so a window released with deleteLater would stay
    // alive. Sending the deferred deletes now keeps a later Find from returning the old window.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A double click on a row of a list, as the mouse gives it.
void DoubleClick(FlexGrid* g, int row) {
    // The signal carries no row, so the row has to be selected first. The list may close itself in
    // answer, which is why the deferred deletes are sent here too; the caller must not use the
    // list afterwards.
    g->Select(row, 0);
    emit g->DblClick();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reads the open book. An SQL NULL, such as the sum over no rows, becomes 0, so a comparison with
// 0 also passes when nothing was found.
double Number(const QString& sql, const QVariantList& params = {}) { return gConn->Scalar(sql, params).toDouble(); }

// An account's balance on its own side in the current period.
double Balance(const QString& acc) {
    // Year and period are read at the moment of the call: the same call gives November before the
    // closing and December after it.
    return Number(QStringLiteral("select CurrentBal from aMyAccList where AccID=? and \"Year\"=? and Period=?"),
                  {acc, int(gCurYear), int(gCurPeriod)});
}
// The sum of an account's sub-accounts in the current period.
double Children(const QString& acc) {
    // The length condition leaves out the account itself, which the pattern matches too. All
    // deeper levels are summed, so the result equals the control account only while there is a
    // single level below it: for 1131 that is 113101 and its siblings.
    return Number(QStringLiteral("select sum(CurrentBal) from aMyAccList where AccID like ? and length(AccID)>? and "
                                 "\"Year\"=? and Period=?"),
                  {acc + u'%', acc.size(), int(gCurYear), int(gCurPeriod)});
}

// The month's vouchers audited or posted in the batch list, every one ticked.
template <class List>
void Batch(frmMain& main, const char* key, const QString& word, const QString& done) {
    // A script of its own for the one message expected, which has to be announced before the
    // button is pressed. A QVERIFY that fails in here marks the test as failed but returns only
    // from this helper.
    UiScript ui;
    auto* list = OpenKey<List>(main, key);
    QVERIFY(list);
    list->ChkSelect->click();
    ui.ExpectMessage(done);
    drive::Press(list, word);
    QVERIFY(ui.Verify());
    Close(list);
}

} // namespace

class TestFirstMonth : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the test. Windows are later asked for by name or menu key, so they have to
    // be registered first.
    void initTestCase() { RegisterProgramWindows(); }
    void newCompanyFromTheWizardToItsFirstClosing();
};

// One long run in which each step builds on the books left by the step before, so the order is
// fixed. What is typed goes through the windows; the database is read directly to check the
// result, and written directly only for the few masters set up beforehand.
void TestFirstMonth::newCompanyFromTheWizardToItsFirstClosing() {
    TestBook tb;
    PutTemplate(tb);
    tb.LoginAs();
    // The program's date is fixed inside the starting month, so the test gives the same result on
    // any day.
    rt::SetToday(QDateTime(QDate(2026, 11, 2), QTime(9, 0)));
    // Runs on every way out, including the early return of a failed QVERIFY. Being declared after
    // tb and before main, it runs once main is gone and while the test book's folder is still
    // there.
    const auto restore = qScopeGuard([] {
        rt::SetToday(QDateTime());
        WindowRegistry::CloseAll();
        if (gConn) gConn->Close();
    });
    // Declared before main, so it is still there to answer if the main window asks something while
    // being destroyed.
    UiScript ui;
    frmMain main;
    drive::Show(&main);

    // ---- The wizard: a trading company started in November, integrated.
    auto* w = qobject_cast<frmMNew*>(WindowRegistry::GetByName(QStringLiteral("frmMNew")));
    QVERIFY(w);
    drive::Show(w);
    // The wizard's pages count from 0. This click leads to page 1 with the company name, the three
    // below to page 4 with year and month, and three more to page 7 with the book name. The eighth
    // click makes the book.
    Click(w->kvbNext);
    drive::Type(w->txtCompanyName, QStringLiteral("江南商贸有限公司"));
    QCOMPARE(w->kvtcalling->Text(), QStringLiteral("商品流通"));
    for (int i = 1; i <= 3; ++i) Click(w->kvbNext);
    drive::Type(w->txty, QStringLiteral("2026"));
    drive::Type(w->txtm, QStringLiteral("11"));
    // Moving the focus back to the year leaves the month box, so the month is taken over before
    // the next page.
    drive::Focus(w->txty);
    for (int i = 4; i <= 6; ++i) Click(w->kvbNext);
    // Integration is on without being touched. The automatic vouchers of the rest of the test
    // depend on it.
    QVERIFY(w->chkIsCombine->isChecked());
    drive::Type(w->TxtBookName, QStringLiteral("江南"));
    ui.ExpectMessage(QStringLiteral("账套已经建立。以下业务单据自动生成凭证：\n"
                                    "销售：销售订单、销售收款、销售退货、现款销售、结转销售成本\n"
                                    "采购：采购订单、采购付款、采购退货、货品验收入库\n"
                                    "库存：盘盈入库、盘亏出库、受赠入库、受托入库、其他入库、公司自用出库、其他出库\n"
                                    "费用：现金还款冲减借款、费用报销冲减借款、费用报销、内部借支\n"
                                    "可以在“基础数据”的“转账设置”中修改。"));
    Click(w->kvbNext);
    // Lets the finished wizard be deleted before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ui.Verify());
    // The wizard has also logged in to the new book: the current period is its starting month.
    QCOMPARE(int(gCurPeriod), 11);
    QVERIFY(IsReconcilingBook(*gConn));
    QCOMPARE(BookSetupProblems(*gConn, *gSysConn), QStringList());
    // What the clerk set up in their own windows beforehand: the category,
    // the warehouse, the department and two employees.
    gConn->Execute(QStringLiteral("insert into iCat(CatCode,CatName,Level,SuperCatID,LastLevel) "
                                  "values('01','日用百货',1,'',1)"));
    // The codes entered here are the ones typed into the windows later: warehouse 01, department
    // 01, employees 001 and 002, and category 01 as the front part of the item's code.
    gConn->Execute(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) "
                                  "values('01','总仓库',1,1)"));
    gConn->Execute(QStringLiteral("insert into gDept(DeptID,DeptName,LowestDept) values('01','业务部',1)"));
    gConn->Execute(QStringLiteral("insert into gEmployee(EmpID,EmpName,DeptID,DeptName) values"
                                  "('001','王明','01','业务部'),('002','李华','01','业务部')"));
    // The goods pay the first value-added tax item; prices are set so that
    // each part of the purchase comes to whole cents without its tax.
    const QString tax = gConn
                            ->Scalar(QStringLiteral("select TaxCode from gCorporationIncomeTax where TaxType='1' "
                                                    "order by TaxCode"))
                            .toString();
    const double rate = Number(QStringLiteral("select TaxRate from gCorporationIncomeTax where TaxCode=?"), {tax});
    // The price includes tax. At a rate of 0.17, for example, it is 11.70: 60 bags come to 702.00
    // and 40 to 468.00, which without tax are exactly 600 and 400.
    const QString price = rt::NumberText(RoundTo(10 * (1 + rate), 2));

    // ---- Before the start: the masters from their lists, opening balances on the cards.
    // An empty row of the customer list opens a blank card.
    auto* customers = Choose<frmSCustomerList>(main, "ADB");
    QVERIFY(customers);
    QCOMPARE(customers->lblCustCount->text(), QStringLiteral("全部客户 0 位"));
    QVERIFY(customers->vsF1->Rows() > 1);
    DoubleClick(customers->vsF1, 1);
    // The list closes when it opens the card, so the pointer customers is no longer valid from
    // here on.
    QVERIFY(!WindowRegistry::Find<frmSCustomerList>());
    auto* customer = WindowRegistry::Find<frmSCustomer>();
    QVERIFY(customer);
    drive::Show(customer);
    QVERIFY(customer->Editing());
    // The opening balance can be entered on the card because the book has not been started.
    QVERIFY(customer->txtBeginBal->isEnabled());
    drive::Type(customer->kvtCustID, QStringLiteral("C01"));
    drive::Type(customer->txtCustName, QStringLiteral("华联商厦"));
    drive::Type(customer->txtBeginBal, QStringLiteral("5000"));
    drive::Type(customer->kvtAccount, QStringLiteral("5101"));
    drive::Press(customer, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    Close(customer);
    // Saving gave the customer the sub-account 113101 under 1131, and the amount stands both as
    // opening and as current balance.
    QCOMPARE(gConn
                 ->Scalar(QStringLiteral("select AccReceivable||printf(' %g %g',BeginBal,CurrentBal) from sCustomers "
                                         "where CustID='C01'"))
                 .toString(),
             QStringLiteral("113101 5000 5000"));
    // The control account has moved together with the new sub-account.
    QCOMPARE(Balance(QStringLiteral("1131")), 5000.0);

    auto* suppliers = Choose<frmPSupplierList>(main, "CDA");
    QVERIFY(suppliers);
    DoubleClick(suppliers->vsF1, 1);
    auto* supplier = WindowRegistry::Find<frmPSupplier>();
    QVERIFY(supplier);
    drive::Show(supplier);
    QVERIFY(supplier->txtBeginBal->isEnabled());
    drive::Type(supplier->kvtVendor[0], QStringLiteral("S01"));
    drive::Type(supplier->txtVendorName, QStringLiteral("宏达日化"));
    drive::Type(supplier->txtBeginBal, QStringLiteral("3000"));
    drive::Press(supplier, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    Close(supplier);
    QCOMPARE(gConn
                 ->Scalar(QStringLiteral("select GLAccNo||printf(' %g %g',BeginBal,PayBal) from pSuppliers "
                                         "where SupplierNo='S01'"))
                 .toString(),
             QStringLiteral("212101 3000 3000"));
    // The supplier's account has its balance on the credit side and still reads as a positive
    // number here, because CurrentBal is kept on the account's own side.
    QCOMPARE(Balance(QStringLiteral("2121")), 3000.0);

    auto* items = Choose<frmIitemfind>(main, "DAB");
    QVERIFY(items);
    DoubleClick(items->vs1, 1);
    auto* item = WindowRegistry::Find<frmIinvitem>();
    QVERIFY(item);
    drive::Show(item);
    QVERIFY(item->IsNewItem());
    drive::Type(item->txtna1, QStringLiteral("洗衣粉"));
    drive::Type(item->kvtkind, QStringLiteral("01"));
    // Only the part after the category is typed: category 01 and number 001 make the item 01001,
    // which is looked up below.
    drive::Type(item->kvtitemid, QStringLiteral("001"));
    drive::Type(item->txtUnit, QStringLiteral("袋"));
    drive::Type(item->kvtTax, tax);
    drive::Type(item->kvtPurchaseTax, tax);
    drive::Type(item->TxtMax, QStringLiteral("1000"));
    drive::Press(item, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    Close(item);
    QCOMPARE(
        gConn->Scalar(QStringLiteral("select ItemName||' '||SaleTaxCode from iItem where ItemID='01001'")).toString(),
        QStringLiteral("洗衣粉 ") + tax);

    // The opening stock: a stock-in slip saved before the start.
    auto* slip = Choose<frmIIn>(main, "mnuBeginStock");
    QVERIFY(slip);
    // Entering the number box and leaving it empty makes the window fill in the next number. It is
    // read back because later checks need it. The orders below get their numbers in the same way.
    drive::Focus(slip->txtinno);
    drive::Key(slip, Qt::Key_Tab);
    const QString slipNo = slip->txtinno->Text();
    QVERIFY(!slipNo.isEmpty());
    Enter(slip, slip->kvtType, QStringLiteral("其他入库"));
    Enter(slip, slip->kvtDate, QStringLiteral("2026-11-1"));
    Enter(slip, slip->kvTDept, QStringLiteral("01"));
    Enter(slip, slip->kvtRegister, QStringLiteral("王明"));
    Enter(slip, slip->kvtReceiver, QStringLiteral("002"));
    drive::TypeCell(slip->vsinhouse, 1, 0, QStringLiteral("01001"));
    // 50 bags at 8 make the 400 that the slip, the stock ledger and account 1243 must all show.
    drive::TypeCell(slip->vsinhouse, 1, 4, QStringLiteral("50"));
    drive::TypeCell(slip->vsinhouse, 1, 5, QStringLiteral("8"));
    drive::Press(slip, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    Close(slip);
    QCOMPARE(
        gConn
            ->Scalar(QStringLiteral("select DataSource||printf(' %g',ISumMoney) from iActivities where ActivityID=?"),
                     {slipNo})
            .toString(),
        QStringLiteral("期初库存 400"));
    // Opening stock changes the balances directly and makes no voucher, although it is entered as
    // an ordinary stock-in slip.
    QCOMPARE(Number(QStringLiteral("select count(*) from aVoucher")), 0.0);
    // Opening and current figures are equal, since nothing has moved in the month yet.
    QCOMPARE(
        gConn
            ->Scalar(QStringLiteral("select printf('%g %g %g %g',BeginQty,BeginTotal,CurrentQty,CurrentTotal) from "
                                    "aAccItems where iYear=2026 and iPeriod=11 and ItemID='01001'"))
            .toString(),
        QStringLiteral("50 400 50 400"));
    QCOMPARE(Balance(QStringLiteral("1243")), 400.0);

    // The opening balances: the partners' and the stock's are there; the
    // bank and the capital complete them.
    auto* opening = Choose<frmAccInitialize>(main, "mnuBeginBalance");
    QVERIFY(opening);
    FlexGrid* g = opening->vsF1;
    // The first two rows are headings. An account that is not in the grid gives -1.
    const auto row = [g](const QString& code) {
        for (int r = 2; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0) == code) return r;
        return -1;
    };
    // These figures came from the cards and the slip; nothing has been entered in this window so
    // far.
    QCOMPARE(g->ValueMatrix(row(QStringLiteral("1131")), 6), 5000.0);
    QCOMPARE(g->ValueMatrix(row(QStringLiteral("113101")), 6), 5000.0);
    QCOMPARE(g->ValueMatrix(row(QStringLiteral("212101")), 6), 3000.0);
    QCOMPARE(g->ValueMatrix(row(QStringLiteral("1243")), 6), 400.0);
    // The grid takes changes only after this button is pressed, so it comes before the two
    // entries.
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(opening, QStringLiteral("修改"));
    // With these two entries both sides agree: bank 20000, customer 5000 and stock 400 make 25400,
    // as do supplier 3000 and capital 22400.
    drive::EditCell(g, row(QStringLiteral("1002")), 3, QStringLiteral("20000"));
    drive::EditCell(g, row(QStringLiteral("3101")), 3, QStringLiteral("22400"));
    ui.ExpectMessage(QStringLiteral("初始设置的借贷金额已经平衡,可以启用"));
    drive::Press(opening, QStringLiteral("检验"));
    drive::Press(opening, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    Close(opening);

    // Both messages are announced before the menu item is triggered, in the order in which they
    // appear: the question, answered with yes, and then the confirmation.
    ui.ExpectMessage(QStringLiteral("是否要启用账套？"), ui::vbYes);
    ui.ExpectMessage(QStringLiteral("您已经通过账套启用前的各种工作，可以正式使用您的套账了"));
    main.MenuItem(QStringLiteral("mnuStart"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ui.Verify());
    QVERIFY(GetStartFlag());
    // Once the book is started, the menu no longer offers the opening stock.
    QVERIFY(!main.MenuItem(QStringLiteral("mnuBeginStock"))->isVisible());

    // ---- November's trade.
    // A purchase of 100 bags, audited, received as 60 and then 40.
    rt::SetToday(QDateTime(QDate(2026, 11, 10), QTime(9, 0)));
    auto* order = Choose<frmPOrder>(main, "CBA");
    QVERIFY(order);
    drive::Focus(order->kvtPOrderNo);
    drive::Key(order, Qt::Key_Tab);
    const QString orderNo = order->kvtPOrderNo->Text();
    QVERIFY(!orderNo.isEmpty());
    Enter(order, order->kvtMan[1], QStringLiteral("002"));
    Enter(order, order->kvtVendor, QStringLiteral("S01"));
    Enter(order, order->kvtMan[0], QStringLiteral("001"));
    Enter(order, order->kvtPayMethod, QStringLiteral("02"));
    // The box is filled with the code 02 and shows the method's name once it has been left.
    QCOMPARE(order->kvtPayMethod->Text(), QStringLiteral("转账支票"));
    // The tax is typed only if the window has not already filled in the same code.
    if (order->kvtTax->Text() != tax) Enter(order, order->kvtTax, tax);
    drive::TypeCell(order->vsflgItem, 1, 0, QStringLiteral("01001"));
    drive::TypeCell(order->vsflgItem, 1, 4, QStringLiteral("100"));
    drive::TypeCell(order->vsflgItem, 1, 5, price);
    // What the supplier is owed, taken from the rounded price as the order has it: 1170.00 at a
    // price of 11.70. The last checks compare it with the supplier's account.
    const double gross = RoundTo(100 * price.toDouble(), 2);
    drive::Press(order, QStringLiteral("保存"));
    // A successful save clears the window for the next order, so an empty number box is the sign
    // of success. The order must then be called up again by its number before it can be audited.
    QVERIFY2(order->kvtPOrderNo->Text().isEmpty(), "the order was not saved");
    Enter(order, order->kvtPOrderNo, orderNo);
    drive::Press(order, QStringLiteral("审核"));
    QVERIFY(ui.Verify());
    Close(order);
    QCOMPARE(Balance(QStringLiteral("1201")), 0.0); // vouchers move balances when posted
    // The voucher holds the goods without tax, 100 bags at 10, although it has not been posted.
    QCOMPARE(Number(QStringLiteral("select sum(Debit) from aVoucher where DataSourceID=? and AccID='1201'"), {orderNo}),
             1000.0);

    // Each part is received in a newly opened window that is filled from the same order number;
    // only the quantity differs.
    for (const char* part : {"60", "40"}) {
        auto* receipt = Choose<frmPCheck>(main, "CCA");
        QVERIFY(receipt);
        Enter(receipt, receipt->kvOrderID, orderNo);
        Enter(receipt, receipt->kvInv, QStringLiteral("01"));
        Enter(receipt, receipt->kvtRegister, QStringLiteral("王明"));
        drive::TypeCell(receipt->vsF1, 1, 5, QString::fromLatin1(part));
        drive::Press(receipt, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        Close(receipt);
    }
    // The opening 50 plus 60 and 40 received.
    QCOMPARE(Number(QStringLiteral("select CurrentQty from iItem where ItemID='01001'")), 150.0);
    // What the audit put into goods in transit the two receipts took out, to the cent.
    QCOMPARE(Number(QStringLiteral("select sum(Debit)-sum(Credit) from aVoucher where AccID='1201'")), 0.0);

    // A sale of 30 bags, audited and shipped.
    rt::SetToday(QDateTime(QDate(2026, 11, 20), QTime(9, 0)));
    auto* sale = Choose<frmSOrder>(main, "ABA");
    QVERIFY(sale);
    drive::Focus(sale->kvtSaleOrderID);
    drive::Key(sale, Qt::Key_Tab);
    const QString saleNo = sale->kvtSaleOrderID->Text();
    QVERIFY(!saleNo.isEmpty());
    Enter(sale, sale->kvtSaleRep, QStringLiteral("001"));
    Enter(sale, sale->kvtCustID, QStringLiteral("C01"));
    drive::TypeCell(sale->vsF1, 1, 0, QStringLiteral("01001"));
    // 30 bags at 20 make the 600 that the customer's account must have gained at the end.
    drive::TypeCell(sale->vsF1, 1, 4, QStringLiteral("30"));
    drive::TypeCell(sale->vsF1, 1, 5, QStringLiteral("20"));
    Enter(sale, sale->kvtPayMethod, QStringLiteral("02"));
    drive::Press(sale, QStringLiteral("保存"));
    // The sign of success differs from the purchase order's: the window must be in editing state
    // after the save. The order is then called up by its number and audited, before the shipment
    // refers to it.
    QVERIFY2(sale->Editing(), "the sales order was not saved");
    Enter(sale, sale->kvtSaleOrderID, saleNo);
    drive::Press(sale, QStringLiteral("审核"));
    QVERIFY(ui.Verify());
    Close(sale);

    auto* shipment = Choose<frmSExec>(main, "ACB");
    QVERIFY(shipment);
    drive::Focus(shipment->kvExecOrderID);
    drive::Key(shipment, Qt::Key_Tab);
    Enter(shipment, shipment->txtMan, QStringLiteral("001"));
    Enter(shipment, shipment->kvtSaleOrderID, saleNo);
    Enter(shipment, shipment->kvInv, QStringLiteral("01"));
    // The full quantity of the order is shipped in one go, so nothing of the sale stays open at
    // the month end.
    drive::TypeCell(shipment->vsF1, 1, 5, QStringLiteral("30"));
    drive::Press(shipment, QStringLiteral("保存"));
    QVERIFY2(shipment->kvtSaleOrderID->Text().isEmpty(), "the shipment was not saved");
    QVERIFY(ui.Verify());
    Close(shipment);

    // The opening balances settled in part: collected from the customer, paid to the supplier.
    auto* collection = Choose<frmSCollection>(main, "AEB");
    QVERIFY(collection);
    drive::Focus(collection->kvtRevNo);
    drive::Key(collection, Qt::Key_Tab);
    Enter(collection, collection->kvtSaleRep, QStringLiteral("001"));
    Enter(collection, collection->kvtCustID, QStringLiteral("C01"));
    Enter(collection, collection->txtPayment, QStringLiteral("2000"));
    // The tag holds the code of the method while the box shows its name, so the tag is compared.
    // The method is typed only if 02 is not already set.
    if (ControlTag(collection->kvtPayMethod) != u"02")
        Enter(collection, collection->kvtPayMethod, QStringLiteral("02"));
    // With this ticked the money counts against the opening balance and not against a sale of the
    // month.
    QTest::mouseClick(collection->chkBookBegining, Qt::LeftButton);
    QVERIFY(collection->chkBookBegining->isChecked());
    drive::Press(collection, QStringLiteral("保存"));
    QVERIFY2(collection->kvtCustID->Text().isEmpty(), "the collection was not saved");
    QVERIFY(ui.Verify());
    Close(collection);
    // 2000 of the opening 5000 is settled, so 3000 of it stays open next to the new sale.
    QCOMPARE(Number(QStringLiteral("select VerifyBeginBal from sCustomers where CustID='C01'")), 2000.0);

    auto* payment = Choose<frmPPay>(main, "CEA");
    QVERIFY(payment);
    drive::Focus(payment->kvtRevNo);
    drive::Key(payment, Qt::Key_Tab);
    Enter(payment, payment->kvtMan, QStringLiteral("002"));
    Enter(payment, payment->kvtVendor, QStringLiteral("S01"));
    Enter(payment, payment->kvtPayMethod, QStringLiteral("02"));
    QTest::mouseClick(payment->chkBookBegining, Qt::LeftButton);
    QVERIFY(payment->chkBookBegining->isChecked());
    Enter(payment, payment->txtPayment, QStringLiteral("3000.00"));
    drive::Press(payment, QStringLiteral("保存"));
    QVERIFY2(payment->kvtVendor->Text().isEmpty(), "the payment was not saved");
    QVERIFY(ui.Verify());
    Close(payment);
    // The supplier's opening 3000 is settled in full, which leaves only this month's purchase
    // owing.
    QCOMPARE(Number(QStringLiteral("select VerifyBeginBal from pSuppliers where SupplierNo='S01'")), 3000.0);
    // The books are compared here before any voucher is posted, and once more after the closing.
    VERIFY_RECONCILED(*gConn);

    // ---- The month end.
    rt::SetToday(QDateTime(QDate(2026, 11, 30), QTime(17, 0)));
    // The vouchers are audited first and posted second. Only posting moves the account balances,
    // so revenue and cost can be read only after both.
    Batch<frmAVoucherCheck>(main, "aVoucherCheck", QStringLiteral("审核"), QStringLiteral("审核成功！"));
    Batch<frmAVoucherPost>(main, "aVoucherPost", QStringLiteral("登账"), QStringLiteral("登账成功！"));
    const double revenue = Balance(QStringLiteral("5101")), cost = Balance(QStringLiteral("5401"));
    QVERIFY(revenue > 0 && cost > 0);
    auto* voucher = OpenKey<frmAVoucher>(main, "aVoucher");
    QVERIFY(voucher);
    // The entry debits 5101 in column 3 and credits 5401 and 3131 in column 4. It balances because
    // revenue is cost plus the difference: with revenue 500 and cost 280, for example, 3131 gets
    // 220.
    Enter(voucher, voucher->kvtVoucherTypeID, QStringLiteral("转"));
    Enter(voucher, voucher->kvtDate, QStringLiteral("2026-11-30"));
    drive::TypeCell(voucher->vsF1, 1, 0, QStringLiteral("结转损益"));
    drive::TypeCell(voucher->vsF1, 1, 1, QStringLiteral("5101"));
    drive::TypeCell(voucher->vsF1, 1, 3, rt::NumberText(revenue));
    // The window may already have put a summary into the next row; it is typed only where the cell
    // is still empty.
    if (voucher->vsF1->TextMatrix(2, 0).isEmpty()) drive::TypeCell(voucher->vsF1, 2, 0, QStringLiteral("结转损益"));
    drive::TypeCell(voucher->vsF1, 2, 1, QStringLiteral("5401"));
    drive::TypeCell(voucher->vsF1, 2, 4, rt::NumberText(cost));
    if (voucher->vsF1->TextMatrix(3, 0).isEmpty()) drive::TypeCell(voucher->vsF1, 3, 0, QStringLiteral("结转损益"));
    drive::TypeCell(voucher->vsF1, 3, 1, QStringLiteral("3131"));
    drive::TypeCell(voucher->vsF1, 3, 4, rt::NumberText(RoundTo(revenue - cost, 2)));
    drive::Press(voucher, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    // After a save the window stands on a new, blank voucher.
    QVERIFY(voucher->NewVoucherFlag());
    voucher->blnEditPermit = false; // the fresh blank voucher is left without the closing question
    Close(voucher);
    // The transfer voucher goes through the same two steps. Only when it is posted are revenue and
    // cost cleared for the closing.
    Batch<frmAVoucherCheck>(main, "aVoucherCheck", QStringLiteral("审核"), QStringLiteral("审核成功！"));
    Batch<frmAVoucherPost>(main, "aVoucherPost", QStringLiteral("登账"), QStringLiteral("登账成功！"));

    auto* closing = OpenKey<FrmAMonthCheck>(main, "aMonthCheck");
    QVERIFY(closing);
    QCOMPARE(closing->lblPeriod->text(), QStringLiteral("2026年11月"));
    // The closing asks whether the income statement has been printed and goes on only when the
    // answer is yes.
    ui.ExpectMessage(QStringLiteral("是否确定已打印出损益表？"), ui::vbYes);
    ui.ExpectMessage(QStringLiteral("月末结账完成！"));
    drive::Press(closing, QStringLiteral("结账"));
    QVERIFY(ui.Verify());
    Close(closing);

    // ---- December opens on books that reconcile.
    QCOMPARE(int(gCurPeriod), 12);
    VERIFY_BOOK_INTEGRITY(*gConn);
    VERIFY_RECONCILED(*gConn);
    // The current period is December by now, so both sides are balances carried over by the
    // closing.
    for (const char* control : {"1131", "2121"})
        QCOMPARE(Balance(QString::fromLatin1(control)), Children(QString::fromLatin1(control)));
    // Opening balance plus the sale of 600 less the 2000 collected, which leaves 3600.
    QCOMPARE(Balance(QStringLiteral("113101")), RoundTo(5000 + 600 - 2000, 2));
    // The opening 3000 was paid off, so what remains is the purchase with its tax.
    QCOMPARE(Balance(QStringLiteral("212101")), gross);
    QCOMPARE(Balance(QStringLiteral("1201")), 0.0);
    // The account and the stock ledger's total for December are kept in different tables and have
    // to agree after the carry-over.
    QCOMPARE(Balance(QStringLiteral("1243")),
             Number(QStringLiteral("select sum(CurrentTotal) from aAccItems where iYear=2026 and iPeriod=12")));
    // Opening stock and purchase without tax, less the cost of the goods sold. The cost is the one
    // read from 5401 before the transfer, so the test does not fix how it was worked out.
    QCOMPARE(Balance(QStringLiteral("1243")), RoundTo(400 + 1000 - cost, 2));
}

QTEST_MAIN(TestFirstMonth)
#include "test_first_month.moc"
