// Refusals whose cause is the book itself reach the clerk in their own words,
// whatever window he works in: the administrator's copy deletes the clerk,
// another program holds the book's write lock, another copy closes the
// period, the day's stock movement numbers are used up. Each is shown once,
// as it stands (no error number around it, not the window's own message for
// its own failures), and the book is left as it was; the window's own
// failures still say what the window says of them.
#include "accounting/vouchers/frm_a_voucher.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/stock_in_window.h"
#include "inventory/slips/stock_out_window.h"
#include "inventory/slips/stock_slip_windows.h"
#include "payroll/employee_card.h"
#include "payroll/salary_item_window.h"
#include "platform/db/book_wait.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "platform/runtime/runtime.h"
#include "purchase/receiving/goods_receipt.h"
#include "purchase/receiving/receiving_windows.h"
#include "sales/cashsale/cash_sale.h"
#include "sales/cashsale/cash_sale_windows.h"
#include "sales/orders/sales_order.h"
#include "sales/shipments/shipment_window.h"
#include "sales/shipments/shipment_windows.h"
#include "shell/login.h"
#include "support/book_snapshot.h"
#include "support/other_program.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "vouchers/close_voucher_windows.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

const QString kClerk = QStringLiteral("clerk");
const QString kBusy = QStringLiteral("账套正被另一个程序使用，暂时不能写入，请稍后再试（database is locked）");

// The posting book with what the windows below need: warehouse 01 (main)
// holding 10 of A001 and 5 of A002, department D1, employees E01 and E02
// (and 1001 in use on an order, 1002 unused), the audited sales order SO1 of
// C01 (A001 10 at 10) and purchase order P1 of S01 (A001 10 at 3), the salary
// items 01 (used by 02's formula) and 09 (unused), the users System and clerk
// of "管理员组", clerk logged in with the removed-user check of a login.
struct RefusalBook : PostingBook {
    RefusalBook() {
        SetIntegrated(false);
        Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values('01','主仓库',1,1)"));
        Exec(QStringLiteral("insert into gDept(DeptID,DeptName,LowestDept) values('D1','销售部',1)"));
        Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E01','张三'),('E02','李四'),"
                            "('1001','王五'),('1002','赵六')"));
        Exec(QStringLiteral("update iItem set Active=1"));
        Exec(QStringLiteral("update sCustomers set Active=1"));
        Exec(QStringLiteral("update iItem set CurrentQty=10,costAmount=100,Cost=10,Retail=15 where ItemID='A001'"));
        Exec(QStringLiteral("update iItem set CurrentQty=5,costAmount=25,Cost=5,Retail=8 where ItemID='A002'"));
        Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) values"
                            "('01','A001',10,100,10),('01','A002',5,25,5)"));
        Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,ShippedDate,InvoiceType,"
                            "TotalAmount,Runed,stop,finished,[close],SaleRepId) values('SO1','订单','C01',"
                            "'2024年03月01日','2024年03月20日','普通发票',100,1,0,0,0,'1001')"));
        Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,Qty,Price,amount) values"
                            "('SO1',1,'A001',10,10,100)"));
        Exec(QStringLiteral("insert into pOrder(POrderID,\"Date\",SupplierID,Total,TotalPay,InvType,PurType,"
                            "CheckFlag,Finished,AllPay) values('P1','2024年03月01日','S01',30,30,'普通发票',"
                            "'普通采购',1,0,0)"));
        Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,Unit,minNumber,UnitPrice,SumTaxUnTax,"
                            "InQuantities) values('P1',1,'A001','台',10,3,30,0)"));
        Exec(QStringLiteral("insert into hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,Formula) values"
                            "('01','基本工资','A',''),('02','奖金','B','基本工资*0.1'),('09','补贴','A','')"));
        Exec(QStringLiteral("insert into gUser(UserName,UserGroup,PassWord) values('System','管理员组',''),"
                            "('clerk','管理员组','c')"));
        LoginAs(kClerk, QStringLiteral("管理员组"));
        RefuseWritesOfRemovedUser(Conn());
        CheckIntegrityAtEnd();
    }
};

template <class W>
W* Open(const QString& menuKey) {
    gMenuKey = menuKey;
    auto* w = new W;
    WindowRegistry::Register(w, QString::fromLatin1(W::staticMetaObject.className()));
    drive::Show(w);
    return w;
}

void EnterCell(FlexGrid* g, int row, int col, const QString& text) {
    g->setFocus();
    g->SetRow(row);
    g->SetCol(col);
    g->EditCell();
    g->SetEditText(text);
    g->FinishEditing();
}

// A window with an entry ready: what pressing its word does, and the
// questions the window asks before it writes (answered as a clerk would).
struct Entry {
    std::function<void()> press;
    QStringList asked;
    // What the clerk does before trying again after a refusal, if anything.
    std::function<void()> again = [] {};
};

Entry SalesOrder(const QString& number) {
    auto* w = Open<frmSOrder>(QStringLiteral("sOrder"));
    drive::Type(w->kvtSaleOrderID, number);
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvtCustID, QStringLiteral("C01"));
    drive::Key(w, Qt::Key_Tab);
    EnterCell(w->vsF1, 1, 0, QStringLiteral("A002"));
    return {[w] { drive::Press(w, QStringLiteral("保存")); }, {}};
}

Entry EmployeeDelete(const QString& code) {
    auto* w = Open<frmGEmp>(QStringLiteral("hEmpCard"));
    w->DataLoad(code);
    return {[w] { drive::Press(w, QStringLiteral("删除")); }, {msg::ConfirmDelete()}};
}

Entry SalaryItemDelete(const QString& code) {
    auto* w = Open<frmHEmpSalaryItem>(QStringLiteral("hSalaryItem"));
    w->SalaryItemLoad(code);
    return {[w] { drive::Press(w, QStringLiteral("删除")); }, {msg::ConfirmDelete()}};
}

Entry Voucher() {
    gMenuKey = QStringLiteral("aVoucher");
    auto* v = new frmAVoucher;
    WindowRegistry::Register(v, QStringLiteral("frmAVoucher"));
    v->lngAddCheckPost = 1;
    drive::Show(v);
    FlexGrid* g = v->vsF1;
    drive::Focus(g);
    if (g->Rows() < 3) g->SetRows(3);
    g->SetTextMatrix(1, 0, QStringLiteral("付费"));
    g->SetTextMatrix(1, 1, QStringLiteral("5502"));
    g->SetTextMatrix(1, 3, QStringLiteral("25"));
    g->SetTextMatrix(2, 1, QStringLiteral("1001"));
    g->SetTextMatrix(2, 4, QStringLiteral("25"));
    return {[v] { drive::Press(v, QStringLiteral("保存")); }, {}};
}

Entry Shipment() {
    auto* w = Open<frmSExec>(QStringLiteral("SExec"));
    drive::Focus(w->kvExecOrderID);
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->txtMan, QStringLiteral("张三"));
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvShipDate, QStringLiteral("2024-03-15"));
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvtSaleOrderID, QStringLiteral("SO1"));
    drive::Key(w, Qt::Key_Tab);
    w->vsF1->SetRow(1);
    w->vsF1->SetCol(5);
    w->vsF1->SetTextMatrix(1, 5, QStringLiteral("3"));
    w->vsF1_AfterEdit(1, 5);
    return {[w] { drive::Press(w, QStringLiteral("保存")); }, {}};
}

Entry GoodsReceipt() {
    auto* w = Open<frmPCheck>(QStringLiteral("pCheck"));
    w->FindOrder(QStringLiteral("P1"));
    w->kvtRegister->SetText(QStringLiteral("张三"));
    w->RegisterValidate();
    drive::Focus(w->vsF1);
    w->vsF1->SetTextMatrix(1, 5, QStringLiteral("3"));
    emit w->vsF1->AfterEdit(1, 5);
    // A refused receipt shows the order's receipts so far; the clerk goes
    // back to the entry page.
    return {[w] { drive::Press(w, QStringLiteral("保存")); }, {}, [w] { w->vsTab->SetCurrTab(0); }};
}

Entry CashSale() {
    auto* w = Open<frmSCashSale>(QStringLiteral("sCashSale"));
    w->kvtSaleOrderID->SetText(QStringLiteral("XS1"));
    w->kvtCustID->SetText(QStringLiteral("C01"));
    w->CustIDCheck();
    w->kvtInvoiceType->SetText(QStringLiteral("普通发票"));
    w->kvtDate->SetText(QStringLiteral("2024年03月15日"));
    drive::EditCell(w->vsF1, 1, 0, QStringLiteral("A001"));
    drive::EditCell(w->vsF1, 1, 4, QStringLiteral("2"));
    return {[w] { drive::Press(w, QStringLiteral("保存")); }, {}};
}

// The slips' number box is left empty: leaving it proposes the day's next.
Entry StockIn() {
    auto* w = Open<frmIIn>(QStringLiteral("iIn"));
    drive::Focus(w->txtinno);
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvtType, QStringLiteral("其他入库"));
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvtDate, QStringLiteral("2024-3-10"));
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvTDept, QStringLiteral("D1"));
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvtRegister, QStringLiteral("张三"));
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvtReceiver, QStringLiteral("E02"));
    drive::Key(w, Qt::Key_Tab);
    FlexGrid* g = w->vsinhouse;
    for (const auto& [col, text] : {std::pair{0, QStringLiteral("A001")}, std::pair{4, QStringLiteral("5")},
                                    std::pair{5, QStringLiteral("12")}}) {
        g->SetRow(1);
        g->SetCol(col);
        g->SetTextMatrix(1, col, text);
        w->vsinhouse_AfterEdit(1, col);
    }
    return {[w] { drive::Press(w, QStringLiteral("保存")); }, {}};
}

Entry StockOut() {
    auto* w = Open<frmIOut>(QStringLiteral("iOut"));
    drive::Focus(w->txtoutno);
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvtType, QStringLiteral("其他出库"));
    drive::Key(w, Qt::Key_Tab);
    drive::Type(w->kvtDate, QStringLiteral("2024-03-12"));
    drive::Key(w, Qt::Key_Tab);
    drive::Key(w, Qt::Key_Tab); // the main warehouse stays
    drive::Type(w->kvTDept, QStringLiteral("销售部"));
    drive::Key(w, Qt::Key_Tab);
    drive::Key(w, Qt::Key_Tab); // the note stays empty
    for (kvText* box : {w->kvtIman, w->kvtMan, w->kvtEman}) {
        drive::Type(box, QStringLiteral("E01"));
        drive::Key(w, Qt::Key_Tab);
    }
    FlexGrid* g = w->vsFlgList;
    for (const auto& [col, text] : {std::pair{0, QStringLiteral("A001")}, std::pair{4, QStringLiteral("2")}}) {
        g->SetRow(1);
        g->SetCol(col);
        g->SetTextMatrix(1, col, text);
        w->vsFlgList_AfterEdit(1, col);
    }
    // The empty number box proposes the day's next number when it is left.
    const auto propose = [w] {
        drive::Focus(w->txtoutno);
        drive::Key(w, Qt::Key_Tab);
    };
    return {[w] { drive::Press(w, QStringLiteral("保存")); }, {}, propose};
}

Entry PasswordChange() {
    auto* w = new frmMChgPW;
    WindowRegistry::Register(w, QStringLiteral("frmMChgPW"));
    drive::Show(w);
    drive::Type(w->txtPassword, QStringLiteral("new"));
    drive::Type(w->txtCheck, QStringLiteral("new"));
    return {[w] { QTest::mouseClick(w->kvbOk, Qt::LeftButton, {}, w->kvbOk->rect().center()); }, {}};
}

Entry Make(const QString& window) {
    if (window == u"销售订单") return SalesOrder(QStringLiteral("SO9"));
    if (window == u"员工删除") return EmployeeDelete(QStringLiteral("1002"));
    if (window == u"工资项删除") return SalaryItemDelete(QStringLiteral("09"));
    if (window == u"凭证") return Voucher();
    if (window == u"发货") return Shipment();
    if (window == u"收货") return GoodsReceipt();
    if (window == u"现款销售") return CashSale();
    if (window == u"入库单") return StockIn();
    if (window == u"出库单") return StockOut();
    return PasswordChange();
}

// The messages shown from `from` on: the questions, then the one refusal.
void VerifyShown(UiScript& script, qsizetype from, const QStringList& asked, const QString& refusal) {
    const QStringList shown = script.Messages().mid(from);
    QCOMPARE(shown, asked + QStringList{refusal});
}

} // namespace

class TestBookRefusals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        RegisterShipmentWindows();
        RegisterStockSlipWindows();
        RegisterReceivingWindows();
        RegisterCashSaleWindows();
    }
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    void bookRefusalsInTheirOwnWords_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("cause");
        const char* const windows[] = {"销售订单", "员工删除", "工资项删除", "凭证",   "发货",
                                       "收货",     "现款销售", "入库单",     "出库单", "修改密码"};
        for (const char* w : windows)
            for (const char* cause : {"user removed", "book busy"})
                QTest::newRow(qPrintable(QString::fromUtf8(w) + u' ' + QLatin1String(cause)))
                    << QString::fromUtf8(w) << QString::fromLatin1(cause);
        QTest::newRow("凭证 period closed") << QStringLiteral("凭证") << QStringLiteral("period closed");
    }
    // The clerk's window holds an entry; another copy of the program, on a
    // connection of its own, deletes the clerk, holds the write lock, or
    // closes the period; the clerk presses the word.
    void bookRefusalsInTheirOwnWords() {
        QFETCH(QString, window);
        QFETCH(QString, cause);
        RefusalBook book;
        UiScript script;
        CloseWindows closer{script};
        const Entry entry = Make(window);
        QVERIFY(script.Verify());

        Connection other;
        other.Open(book.Path());
        QString refusal;
        if (cause == u"user removed") {
            other.Execute(QStringLiteral("delete from gUser where UserName=?"), {kClerk});
            refusal = msg::UserRemoved();
        } else if (cause == u"book busy") {
            book.Conn().SetBusyTimeout(50);
            other.BeginTrans();
            refusal = kBusy;
        } else {
            other.Execute(QStringLiteral("update aPeriod set Flag=1 where \"Year\"=2024 and Period=3"));
            other.Execute(QStringLiteral("update aPeriod set isCurrentPeriod=(Period=4) where \"Year\"=2024"));
            refusal =
                QStringLiteral("该凭证的会计期间已不是当前期间（可能已结账），不能保存！请关闭凭证窗口后重新录入。");
        }
        BookSnapshot before(book.Conn());
        const qsizetype from = script.Messages().size();
        for (const QString& q : entry.asked) script.ExpectMessage(q, ui::vbOK);
        script.ExpectMessage(refusal);
        entry.press();
        QVERIFY(script.Verify());
        VerifyShown(script, from, entry.asked, refusal);
        if (other.TransDepth() > 0) other.RollbackTrans();
        const QStringList changes = before.Changes();
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        QCOMPARE(book.Conn().TransDepth(), 0);
        book.Conn().SetBusyTimeout(5000);
    }

    // A save that waits for the lock another copy holds shows the busy
    // pointer while it waits, as the program shows it; the pointer is as it
    // was when the refusal is told, or when the save goes in once the other
    // copy lets go.
    void busyPointerWhileASaveWaits_data() {
        QTest::addColumn<bool>("letsGo");
        QTest::newRow("held past the wait: refused") << false;
        QTest::newRow("let go: saved") << true;
    }
    void busyPointerWhileASaveWaits() {
        QFETCH(bool, letsGo);
        RefusalBook book;
        UiScript script;
        CloseWindows closer{script};
        const Entry entry = SalesOrder(QStringLiteral("SO9"));
        QVERIFY(script.Verify());
        QList<bool> busy; // the pointer as each showing began and ended
        const kvdb::WaitShow before = kvdb::SetWaitShow([&busy](bool on) {
            ui::ShowWaiting(on);
            const QCursor* pointer = QGuiApplication::overrideCursor();
            busy << (pointer && pointer->shape() == Qt::WaitCursor);
        });
        book.Conn().SetBusyTimeout(letsGo ? 5000 : 400);
        BookSnapshot snapshot(book.Conn());
        const qsizetype from = script.Messages().size();
        {
            OtherProgram other(book.Path(), "begin immediate", letsGo ? 400 : 1500);
            if (!letsGo) script.ExpectMessage(kBusy);
            entry.press();
            QVERIFY(script.Verify());
        }
        kvdb::SetWaitShow(before);
        book.Conn().SetBusyTimeout(5000);
        QCOMPARE(busy, (QList<bool>{true, false}));
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(script.BusyAtMessages().mid(from), QList<bool>(script.Messages().size() - from, false));
        if (letsGo) {
            QCOMPARE(book.Count(QStringLiteral("sOrder"), QStringLiteral("SaleOrderID='SO9'")), 1);
        } else {
            VerifyShown(script, from, {}, kBusy);
            QVERIFY(snapshot.Changes().isEmpty());
        }
    }

    // The windows' own failures still say what each window says of them.
    void ownFailuresKeepTheirMessages_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("message");
        QTest::newRow("销售订单: number of a cash sale")
            << QStringLiteral("销售订单") << QStringLiteral("单号已经现款销售中使用!");
        QTest::newRow("员工删除: in use") << QStringLiteral("员工删除") << QStringLiteral("员工已经使用,不能删除!");
        QTest::newRow("工资项删除: in use")
            << QStringLiteral("工资项删除") << QStringLiteral("工资项已经使用,不能删除!");
    }
    void ownFailuresKeepTheirMessages() {
        QFETCH(QString, window);
        QFETCH(QString, message);
        RefusalBook book;
        book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,TotalAmount) "
                                 "values('XS7','现款销售','C01','2024年03月01日',80)"));
        UiScript script;
        CloseWindows closer{script};
        const Entry entry = window == u"销售订单"   ? SalesOrder(QStringLiteral("XS7"))
                            : window == u"员工删除" ? EmployeeDelete(QStringLiteral("1001"))
                                                    : SalaryItemDelete(QStringLiteral("01"));
        QVERIFY(script.Verify());
        BookSnapshot before(book.Conn());
        const qsizetype from = script.Messages().size();
        for (const QString& q : entry.asked) script.ExpectMessage(q, ui::vbOK);
        script.ExpectMessage(message);
        entry.press();
        QVERIFY(script.Verify());
        VerifyShown(script, from, entry.asked, message);
        QVERIFY(before.Changes().isEmpty());
    }

    // A user still on file changes his password as before.
    void passwordOfAUserOnFileChanges() {
        RefusalBook book;
        UiScript script;
        CloseWindows closer{script};
        PasswordChange().press();
        QVERIFY(script.Verify());
        QVERIFY(script.Messages().isEmpty());
        QCOMPARE(book.Scalar(QStringLiteral("select PassWord from gUser where UserName='clerk'")).toString(),
                 QStringLiteral("new"));
    }

    // Every document that moves stock, with the day's 999 movement numbers
    // on file: its window says the one text, nothing is written and no
    // number is used; the next day it saves.
    void movementNumbersUsedUp_data() {
        QTest::addColumn<QString>("window");
        for (const char* w : {"现款销售", "发货", "收货", "入库单", "出库单"}) QTest::newRow(w) << QString::fromUtf8(w);
    }
    void movementNumbersUsedUp() {
        QFETCH(QString, window);
        RefusalBook book;
        book.Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<999) "
                                 "insert into iActivities(ActivityID,\"Date\",ActivityType,TypeID,WareHouseID) "
                                 "select 'CR20240315'||substr('00'||i,-3),'2024年03月15日','入库',8,'01' from n"));
        UiScript script;
        CloseWindows closer{script};
        const Entry entry = Make(window);
        BookSnapshot before(book.Conn());
        const qsizetype from = script.Messages().size();
        script.ExpectMessage(msg::MovementNumbersUsedUp());
        entry.press();
        QVERIFY(script.Verify());
        VerifyShown(script, from, {}, msg::MovementNumbersUsedUp());
        QCOMPARE(msg::MovementNumbersUsedUp(), QStringLiteral("出入库单的编号已经用完,无法保存!"));
        const QStringList changes = before.Changes();
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));

        // The next day the same entry is saved under the day's first number.
        rt::SetToday(QDateTime(QDate(2024, 3, 16), QTime(9, 0)));
        entry.again();
        entry.press();
        QVERIFY(script.Verify());
        QVERIFY2(book.Count(QStringLiteral("iActivities"), QStringLiteral("ActivityID='CR20240316001'")) == 1,
                 qPrintable(script.Messages().join(u'|') + u' ' +
                            book.Scalar(QStringLiteral("select group_concat(ActivityID) from iActivities where "
                                                       "ActivityID not like 'CR20240315%'"))
                                .toString()));
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 1000);
    }
};

QTEST_MAIN(TestBookRefusals)
#include "test_book_refusals.moc"
