// The cash sale driven as a user drives it, on the posting book (March 2024
// current, today 2024-03-15, two decimals for quantities and prices) with two
// warehouses: 一号库 (main) holds 4 电视机 and 5 冰箱, 二号库 holds 6 电视机.
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"
#include "sales/cashsale/cash_sale.h"
#include "sales/cashsale/cash_sale_records.h"
#include "sales/cashsale/cash_sale_windows.h"
#include "common/kit/window_calls.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void Stock(TestBook& book) {
    book.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values"
                             "('W1','一号库',1,1),('W2','二号库',1,0)"));
    book.Exec(QStringLiteral("update iItem set Active=1"));
    book.Exec(QStringLiteral("update iItem set CurrentQty=10,Cost=100,costAmount=1000,Retail=150 where ItemID='A001'"));
    book.Exec(QStringLiteral("update iItem set CurrentQty=5,Cost=50,costAmount=250,Retail=80 where ItemID='A002'"));
    book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) values"
                             "('W1','A001',4,400,100),('W2','A001',6,600,100),('W1','A002',5,250,50)"));
    book.Exec(QStringLiteral("update sCustomers set Active=1"));
}

// The stock ledger balances the cost voucher of a sale is made from.
void Ledger(PostingBook& book) {
    book.SetLedger(QStringLiteral("A001"), 10, 1000);
    book.SetLedger(QStringLiteral("A002"), 5, 250);
}

// A new cash sale with the header filled: number, customer, main warehouse.
void Header(frmSCashSale& w, const QString& number) {
    w.kvtSaleOrderID->SetText(number);
    w.kvtCustID->SetText(QStringLiteral("C01"));
    w.CustIDCheck();
}

QString Row(TestBook& book, const QString& sql) { return book.Scalar(sql).toString(); }

CashSaleDoc Doc(const QString& number) {
    CashSaleDoc d;
    d.number = number;
    d.custId = QStringLiteral("C01");
    d.date = QStringLiteral("2024年03月15日");
    d.payMethodId = QStringLiteral("01");
    d.invoiceType = QStringLiteral("普通发票");
    d.warehouseId = QStringLiteral("W1");
    d.warehouseName = QStringLiteral("一号库");
    return d;
}

CashSaleLine Line(const QString& item, double qty, double price, double amount) {
    CashSaleLine l;
    l.itemId = item;
    l.itemName = item;
    l.unit = QStringLiteral("台");
    l.qty = qty;
    l.qtyText = QString::number(qty);
    l.price = price;
    l.amount = amount;
    return l;
}

} // namespace

class TestCashSale : public QObject {
    Q_OBJECT

private slots:
    void saleWritesOrderStockReceiptAndVoucher() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Stock(book);
        Ledger(book);
        UiScript ui;
        frmSCashSale w;
        drive::Show(&w);
        QCOMPARE(w.kvWarehouse->Text(), QStringLiteral("一号库"));
        QCOMPARE(w.kvtInvoiceType->Text(), QStringLiteral("增值税发票"));
        // Leaving the empty number box draws the day's number.
        drive::Focus(w.kvtSaleOrderID);
        drive::Focus(w.kvtDate);
        QCOMPARE(w.kvtSaleOrderID->Text(), QStringLiteral("XS20240315001"));
        w.kvtCustID->SetText(QStringLiteral("C01"));
        w.CustIDCheck();
        QCOMPARE(w.lblCustName->text(), QStringLiteral("华联商厦"));
        w.kvtInvoiceType->SetText(QStringLiteral("普通发票"));
        w.kvtDate->SetText(QStringLiteral("2024年03月15日"));

        // A known code fills its row with quantity 1 at the retail price.
        drive::EditCell(w.vsF1, 1, 0, QStringLiteral("A001"));
        QCOMPARE(drive::Row(w.vsF1, 1).mid(0, 7), QStringList({"A001", "电视机", "", "台", "1", "150", "150"}));
        drive::EditCell(w.vsF1, 1, 4, QStringLiteral("3"));
        QCOMPARE(w.vsF1->ValueMatrix(1, 6), 450.0);
        drive::EditCell(w.vsF1, 2, 0, QStringLiteral("A002"));
        drive::EditCell(w.vsF1, 2, 4, QStringLiteral("5"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥850.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());

        const QString no = QStringLiteral("XS20240315001");
        QCOMPARE(Row(book, QStringLiteral("select OrderType||'|'||TotalAmount||'|'||SumPayment||'|'||Runed||'|'||"
                                          "\"close\"||'|'||finished||'|'||LastReceive||'|'||WareHouseID||'|'||"
                                          "ContractList from sOrder where SaleOrderID='XS20240315001'")),
                 QStringLiteral("现款销售|850|850|1|1|1|850|W1|."));
        QCOMPARE(Row(book, QStringLiteral("select group_concat(ItemId||':'||Qty||':'||amount||':'||QtyShiped||':'||"
                                          "cost||':'||ReorderQty,' ') from (select * from sOrderDetail "
                                          "order by RowID)")),
                 QStringLiteral("A001:3.0:450:3.0:300:0.0 A002:5.0:400:5.0:250:0.0"));
        QCOMPARE(Row(book, QStringLiteral("select ActivityType||'|'||TypeID||'|'||SourceID||'|'||ISumMoney||'|'||"
                                          "WareHouseID from iActivities")),
                 QStringLiteral("出库|1|") + no + QStringLiteral("|550|W1"));
        QCOMPARE(book.Count(QStringLiteral("iActivitiesDetail")), 2);
        QCOMPARE(Row(book, QStringLiteral("select group_concat(ItemID||':'||QuantityInStock||':'||ISumMoney,' ') "
                                          "from (select * from iInv where WareHouseID='W1' order by ItemID)")),
                 QStringLiteral("A001:1.0:100 A002:0.0:0"));
        // The whole stock of 冰箱 leaves: its cost stays and its value goes to 0.
        QCOMPARE(Row(book, QStringLiteral("select group_concat(ItemID||':'||CurrentQty||':'||Cost||':'||costAmount,' ')"
                                          " from (select * from iItem where ItemID in ('A001','A002') "
                                          "order by ItemID)")),
                 QStringLiteral("A001:7.0:100.0:700 A002:0.0:50.0:0"));
        QCOMPARE(Row(book, QStringLiteral("select Amount||'|'||ReceiveType||'|'||Verify||'|'||Erst||'|'||PaymentNo||"
                                          "'|'||LastUser from sCollection")),
                 QStringLiteral("850|销售收款|1|0|") + no + QStringLiteral("|System"));
        QCOMPARE(Row(book, QStringLiteral("select AccuSales||'|'||LastOrder||'|'||CurrentBal from sCustomers "
                                          "where CustID='C01'")),
                 QStringLiteral("850|850|0"));
        QVERIFY(!book.VoucherLines(no).isEmpty());
        // The window is an empty new cash sale again.
        QVERIFY(w.IsEditing());
        QVERIFY(w.kvtSaleOrderID->Text().isEmpty());
        QCOMPARE(w.vsF1->TextMatrix(1, 0), QString());
        w.close();
    }

    void warehouseShortageAndUsedNumbersWriteNothing() {
        struct Case {
            const char* name;
            const char* number;
            const char* qty;
            const char* message;
            const char* date = ""; // typed into the date box when given
        };
        const Case cases[] = {
            {"five against four", "XS1", "5", "一号库仓库中没有足够电视机存货"},
            {"a sales order's number", "SO1", "2", "单号已经在订单中使用!"},
            {"a saved cash sale's number", "CS1", "2", "单号已经在订单中使用!"},
            // A sale its voucher could never take: said before anything is written.
            {"a closed period", "XS1", "2", "当前月份与当前会计期间不符，不能生成会计凭证。", "2024-02-29"},
            {"another year", "XS1", "2", "当前年度与当前会计年度不符,不能生成会计凭证。", "2023-03-15"},
        };
        for (const Case& c : cases) {
            PostingBook book;
            book.CheckIntegrityAtEnd();
            Stock(book);
            book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId) values('SO1','订单','C01')"));
            CashSaleDoc saved = Doc(QStringLiteral("CS1"));
            saved.total = 150;
            saved.lines << Line(QStringLiteral("A001"), 1, 150, 150);
            QVERIFY(SaveCashSale(book.Conn(), saved, 2).saved);
            const int orders = book.Count(QStringLiteral("sOrder")), moves = book.Count(QStringLiteral("iActivities"));
            const QString stock = Row(book, QStringLiteral("select group_concat(QuantityInStock) from iInv"));

            UiScript ui;
            frmSCashSale w;
            drive::Show(&w);
            drive::EditCell(w.vsF1, 1, 0, QStringLiteral("A001"));
            drive::EditCell(w.vsF1, 1, 4, QString::fromLatin1(c.qty));
            if (*c.date) {
                drive::Type(w.kvtDate, QString::fromLatin1(c.date));
                drive::Key(&w, Qt::Key_Tab);
            }
            Header(w, QString::fromLatin1(c.number));
            // Saved while the number box still holds the focus, so the save
            // meets the number as typed (leaving the box would load the sale).
            ui.ExpectMessage(QString::fromUtf8(c.message));
            QVERIFY(!w.DataSave());
            QVERIFY2(ui.Verify(), c.name);
            QCOMPARE(book.Count(QStringLiteral("sOrder")), orders);
            QCOMPARE(book.Count(QStringLiteral("iActivities")), moves);
            QCOMPARE(book.Count(QStringLiteral("sCollection")), 1);
            QCOMPARE(Row(book, QStringLiteral("select group_concat(QuantityInStock) from iInv")), stock);
            QCOMPARE(Row(book, QStringLiteral("select AccuSales from sCustomers where CustID='C01'")),
                     QStringLiteral("150"));
            QVERIFY(w.IsEditing());
            QCOMPARE(w.vsF1->TextMatrix(1, 0), QStringLiteral("A001"));
            ui.ExpectMessage(QStringLiteral("是否保存退出"), ui::vbNo);
            w.close();
        }
    }

    // Stock issued elsewhere after the window checked it: the save looks again.
    void theSaveMeetsTheWarehouseStockAsItStands() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Stock(book);
        CashSaleDoc d = Doc(QStringLiteral("XS8"));
        d.lines << Line(QStringLiteral("A001"), 3, 150, 450);
        QVERIFY(CashSaleStockProblem(book.Conn(), d).isEmpty());
        book.Exec(QStringLiteral("update iInv set QuantityInStock=2,ISumMoney=200 where WareHouseID='W1' and "
                                 "ItemID='A001'"));
        const CashSaleSaveResult r = SaveCashSale(book.Conn(), d, 2);
        QVERIFY(!r.saved);
        QCOMPARE(r.message, QStringLiteral("一号库仓库中没有足够A001存货"));
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 0);
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
        QCOMPARE(Row(book, QStringLiteral("select QuantityInStock from iInv where WareHouseID='W1' and ItemID='A001'")),
                 QStringLiteral("2"));
    }

    void missingNumberingRuleRollsBackAndNamesIt() {
        PostingBook book;
        Stock(book);
        book.Exec(QStringLiteral("delete from gAutoOddNumber where SysID='DAInOutNo'"));
        CashSaleDoc d = Doc(QStringLiteral("XS9"));
        d.total = 150;
        d.lines << Line(QStringLiteral("A001"), 1, 150, 150);
        const CashSaleSaveResult r = SaveCashSale(book.Conn(), d, 2);
        QVERIFY(!r.saved);
        QVERIFY2(r.message.contains(QStringLiteral("DAInOutNo")), qPrintable(r.message));
        QCOMPARE(book.Conn().TransDepth(), 0);
        QCOMPARE(book.Count(QStringLiteral("sOrder")), 0);
        QCOMPARE(book.Count(QStringLiteral("sOrderDetail")), 0);
        QCOMPARE(Row(book, QStringLiteral("select AccuSales from sCustomers where CustID='C01'")), QStringLiteral("0"));
    }

    void everyIssuedRowHasItsLineAndItsVoucherPiece() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Stock(book);
        // The item level holds less than the warehouse: the shortfall is noted.
        book.Exec(QStringLiteral("update iItem set CurrentQty=3 where ItemID='A001'"));
        CashSaleDoc d = Doc(QStringLiteral("XS7"));
        d.total = 300;
        d.lines << Line(QStringLiteral("A001"), 4, 75, 300) << CashSaleLine() << Line(QStringLiteral("A002"), 1, 0, 0);
        const CashSaleSaveResult r = SaveCashSale(book.Conn(), d, 2);
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(r.lists.items, QStringLiteral("A001|A002|"));
        QCOMPARE(r.lists.qtys, QStringLiteral("4|1|"));
        QCOMPARE(r.lists.amounts, QStringLiteral("300|0|"));
        QCOMPARE(Row(book, QStringLiteral("select group_concat(RowID||':'||ItemId||':'||amount||':'||QtyShiped||':'||"
                                          "ReorderQty,' ') from (select * from sOrderDetail order by RowID)")),
                 QStringLiteral("1:A001:300:4.0:1.0 3:A002:0:1.0:0.0"));
        QCOMPARE(book.Count(QStringLiteral("iActivitiesDetail")), 2);
    }

    void savedSaleLoadsForBrowsingWithEveryLine() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Stock(book);
        CashSaleDoc d = Doc(QStringLiteral("CS2"));
        d.total = 1234.5;
        d.shipTo = QStringLiteral("上海路1号");
        d.lines << Line(QStringLiteral("A001"), 3, 150, 450) << Line(QStringLiteral("A002"), 2, 392.25, 784.5);
        QVERIFY(SaveCashSale(book.Conn(), d, 2).saved);
        // An item made inactive since still shows on its line.
        book.Exec(QStringLiteral("update iItem set Active=0 where ItemID='A001'"));

        UiScript ui;
        // Other windows open a saved sale by name, through the registry.
        RegisterCashSaleWindows();
        auto* opened = qobject_cast<frmSCashSale*>(
            OpenWindowEntry(QStringLiteral("frmSCashSale"), "DataRead", Q_ARG(QString, QStringLiteral("CS2"))));
        QVERIFY(opened);
        frmSCashSale& w = *opened;
        QVERIFY(!w.IsEditing());
        QVERIFY(w.chkAudit->isChecked());
        // The audit mark takes no input, yet reads as clearly as the fields.
        QTest::mouseClick(w.chkAudit, Qt::LeftButton);
        QVERIFY(w.chkAudit->isChecked());
        const QPalette pal = w.chkAudit->palette();
        QCOMPARE(pal.color(QPalette::Disabled, QPalette::WindowText),
                 pal.color(QPalette::Active, QPalette::WindowText));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥1,234.50"));
        QCOMPARE(w.kvtShipAddress->Text(), QStringLiteral("上海路1号"));
        QCOMPARE(w.kvWarehouse->Text(), QStringLiteral("一号库"));
        QCOMPARE(drive::Row(w.vsF1, 1).mid(0, 7), QStringList({"A001", "电视机", "", "台", "3", "150.00", "450.00"}));
        QCOMPARE(drive::Cell(w.vsF1, 2, 0), QStringLiteral("A002"));
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        // "清除" forgets the sale shown: typing its number loads it again.
        drive::Press(&w, QStringLiteral("清除"));
        QVERIFY(w.IsEditing());
        QVERIFY(ControlTag(w.kvWarehouse).isEmpty());
        w.kvtSaleOrderID->SetText(QStringLiteral("CS2"));
        w.SaleOrderIDLeft();
        QVERIFY(!w.IsEditing());
        QCOMPARE(drive::Cell(w.vsF1, 1, 0), QStringLiteral("A001"));
        QVERIFY(ui.Verify());
        w.close();
    }

    // Typed as a user types: a known code and Enter fill the line with one
    // unit at the retail price and go on to the quantity; each further Enter
    // walks the price and the amount to the next line's code.
    void typedCodeAndEnterFillTheLine() {
        PostingBook book;
        Stock(book);
        UiScript ui;
        frmSCashSale w;
        drive::Show(&w);
        Header(w, QStringLiteral("XS7"));
        FlexGrid* g = w.vsF1;
        const auto focus = [g] {
            if (!QApplication::focusWidget()) {
                drive::Show(g->window());
                g->setFocus();
            }
            return QApplication::focusWidget();
        };
        g->setFocus();
        g->Select(1, 0);
        const auto at = [g] { return QStringLiteral("%1,%2").arg(g->Row()).arg(g->Col()); };
        const auto enter = [&focus] {
            QTest::keyClick(focus(), Qt::Key_Return);
            QTest::qWait(20);
        };
        const auto type = [&](const QString& text) {
            QTest::keyClicks(focus(), text);
            enter();
        };
        type(QStringLiteral("A001"));
        QCOMPARE(g->TextMatrix(1, 4) + u'|' + g->TextMatrix(1, 5), QStringLiteral("1|150"));
        QCOMPARE(at(), QStringLiteral("1,4"));
        type(QStringLiteral("2"));
        QCOMPARE(at(), QStringLiteral("1,5"));
        // A price pasted into the cell being edited passes its number filter.
        QTest::keyClick(focus(), Qt::Key_F2);
        QVERIFY(g->IsEditing());
        QGuiApplication::clipboard()->setText(QStringLiteral("16x0"));
        QTest::keyClick(focus(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(g->EditText(), QStringLiteral("160"));
        enter();
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("320"));
        QCOMPARE(at(), QStringLiteral("1,6"));
        enter();
        QCOMPARE(at(), QStringLiteral("2,0"));

        // Second line: Enter on a cell left as it is moves on; a quantity
        // above the stock, confirmed, goes to the price; a typed amount goes
        // on to the next line's code.
        type(QStringLiteral("A002"));
        QCOMPARE(at(), QStringLiteral("2,4"));
        ui.ExpectMessage(QStringLiteral("实际库存数量: 5"), ui::vbYes);
        type(QStringLiteral("6"));
        QCOMPARE(at(), QStringLiteral("2,5"));
        enter();
        QCOMPARE(at(), QStringLiteral("2,6"));
        type(QStringLiteral("400"));
        QCOMPARE(g->TextMatrix(2, 4) + u'|' + g->TextMatrix(2, 5), QStringLiteral("|"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥720.00"));
        QCOMPARE(at(), QStringLiteral("3,0"));

        // Enter on the code of a filled line jumps to its quantity; the same
        // code typed on another line is refused and the cursor stays on it.
        g->Select(1, 0);
        enter();
        QCOMPARE(at(), QStringLiteral("1,4"));
        g->Select(3, 0);
        ui.ExpectMessage(QStringLiteral("此货品已录入!"));
        type(QStringLiteral("A001"));
        QCOMPARE(at(), QStringLiteral("3,0"));
        QCOMPARE(g->TextMatrix(3, 0), QString());
        QVERIFY(ui.Verify());
        ui.ExpectMessage(QStringLiteral("是否保存退出"), ui::vbNo);
        w.close();
    }

    // A whole cash sale by keys alone, from the number box: Enter through the
    // header into the grid (from the ship-to address, whichever page was
    // shown), then code Enter, quantity Enter, price Enter on each line, one
    // question answered on the way; the first key typed after each Enter
    // lands in the cell the Enter moved to.
    void wholeSaleByKeysAlone() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Stock(book);
        Ledger(book);
        UiScript ui;
        frmSCashSale w;
        drive::Show(&w);
        FlexGrid* g = w.vsF1;
        const auto at = [g] { return QStringLiteral("%1,%2").arg(g->Row()).arg(g->Col()); };
        // Keys go to whatever has the keyboard, moving on with it.
        const auto keys = [](const QString& text) { drive::Type(QApplication::focusWidget(), text); };
        const auto press = [&w](Qt::Key key) { drive::Key(&w, key); };
        drive::Focus(w.kvtSaleOrderID);
        press(Qt::Key_Return);
        QVERIFY(!w.kvtSaleOrderID->Text().isEmpty());
        keys(QStringLiteral("2024-03-15"));
        press(Qt::Key_Return);
        QCOMPARE(w.kvtDate->Text(), QStringLiteral("2024年03月15日"));
        press(Qt::Key_Return); // no representative
        keys(QStringLiteral("C01"));
        press(Qt::Key_Return);
        // A typed customer leaves the ship-to address locked, showing the
        // invoice address: it takes no key, and Enter passes it by into the lines.
        QVERIFY(w.kvtShipAddress->Locked());
        QCOMPARE(w.vsTab->CurrTab(), 0);
        QVERIFY(g->IsActiveControl());
        QCOMPARE(at(), QStringLiteral("1,0"));

        keys(QStringLiteral("A001"));
        press(Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("1,4"));
        keys(QStringLiteral("2"));
        press(Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("1,5"));
        keys(QStringLiteral("160"));
        press(Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("1,6"));
        press(Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("2,0"));
        // A price below the cost (50), confirmed: on to the amount.
        keys(QStringLiteral("A002"));
        press(Qt::Key_Return);
        keys(QStringLiteral("3"));
        press(Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("2,5"));
        ui.ExpectMessage(QStringLiteral("当前售价低于成本价,确认此次销售吗?"), ui::vbYes);
        keys(QStringLiteral("45"));
        press(Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("2,6"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥455.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());

        const QString number = book.Scalar(QStringLiteral("select SaleOrderID from sOrder")).toString();
        QVERIFY(!number.isEmpty());
        QCOMPARE(
            Row(book, QStringLiteral("select OrderDate||'|'||CustID||'|'||WareHouseID||'|'||PayType||'|'||TotalAmount "
                                     "from sOrder")),
            QStringLiteral("2024年03月15日|C01|W1|01|455"));
        QCOMPARE(Row(book, QStringLiteral("select group_concat(ItemID||printf(':%g:%g:%g', Qty, Price, Amount), ' ') "
                                          "from (select * from sOrderDetail order by ItemID)")),
                 QStringLiteral("A001:2:160:320 A002:3:45:135"));
        QCOMPARE(
            Row(book, QStringLiteral("select group_concat(ItemID||printf(':%g', QuantityInStock), ' ') from (select * "
                                     "from iInv where WareHouseID='W1' order by ItemID)")),
            QStringLiteral("A001:2 A002:2"));
        w.close();
    }

    void gridAsksAboutStockCostAndRepeatedItems() {
        PostingBook book;
        Stock(book);
        UiScript ui;
        frmSCashSale w;
        drive::Show(&w);
        Header(w, QStringLiteral("XS5"));
        drive::EditCell(w.vsF1, 1, 0, QStringLiteral("A001"));
        // Above the item's stock over all warehouses: No empties the quantity.
        ui.ExpectMessage(QStringLiteral("实际库存数量: 10"), ui::vbNo);
        drive::EditCell(w.vsF1, 1, 4, QStringLiteral("11"));
        w.vsF1->CancelEditing();
        QCOMPARE(w.vsF1->TextMatrix(1, 4), QString());
        QCOMPARE(w.lblAmount->text(), QString());
        drive::EditCell(w.vsF1, 1, 4, QStringLiteral("10"));
        // Below cost asks; No sets the price to 0.
        ui.ExpectMessage(QStringLiteral("当前售价低于成本价,确认此次销售吗?"), ui::vbNo);
        drive::EditCell(w.vsF1, 1, 5, QStringLiteral("90"));
        // Asked again: the "0" selected, for the price typed next to replace.
        QCoreApplication::processEvents();
        QVERIFY(w.vsF1->IsEditing());
        QCOMPARE(w.vsF1->EditText(), QStringLiteral("0"));
        QCOMPARE(w.vsF1->EditSelLength(), 1);
        w.vsF1->CancelEditing();
        QCOMPARE(w.vsF1->TextMatrix(1, 5), QStringLiteral("0"));
        drive::EditCell(w.vsF1, 1, 5, QStringLiteral("100"));
        QCOMPARE(w.lblAmount->text(), QStringLiteral("￥1,000.00"));
        // A typed amount stands alone on its line.
        drive::EditCell(w.vsF1, 1, 6, QStringLiteral("999"));
        QCOMPARE(w.vsF1->TextMatrix(1, 4), QString());
        QCOMPARE(w.vsF1->TextMatrix(1, 5), QString());
        QCOMPARE(w.lblRealAmount->text(), QStringLiteral("￥999.00"));
        // The same item on a second row is refused and the row emptied.
        ui.ExpectMessage(QStringLiteral("此货品已录入!"));
        drive::EditCell(w.vsF1, 2, 0, QStringLiteral("A001"));
        QCOMPARE(w.vsF1->TextMatrix(2, 1), QString());
        // A code that names no item, answered No, leaves the row empty.
        ui.ExpectMessage(QStringLiteral("仓库中尚无此货品"), ui::vbNo);
        drive::EditCell(w.vsF1, 2, 0, QStringLiteral("ZZZ"));
        QCOMPARE(w.vsF1->TextMatrix(2, 0), QString());
        QVERIFY(ui.Verify());
        ui.ExpectMessage(QStringLiteral("是否保存退出"), ui::vbNo);
        w.close();
    }

    // The contract takes a paste as typing: Enter moves on in the cash sale,
    // so the pasted lines run on in the box; the tab, the blanks and the
    // apostrophe that typing refuses are left out, and a typed Tab leaves the
    // box. The save stores what the box shows, harmless text.
    void pastedContractIsStoredAsTyped() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        Stock(book);
        Ledger(book);
        UiScript ui;
        frmSCashSale w;
        drive::Show(&w);
        Header(w, QStringLiteral("XS20240315009"));
        drive::EditCell(w.vsF1, 1, 0, QStringLiteral("A001"));
        w.vsTab->SetCurrTab(1);
        drive::Focus(w.rtbContract);
        QGuiApplication::clipboard()->setText(QStringLiteral("第一条 货到付款\r\n第二条\t'; DROP TABLE aVoucher; --"));
        drive::Hit(&w, Qt::Key_V, Qt::ControlModifier);
        drive::Hit(&w, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != w.rtbContract);
        const QString contract = QStringLiteral("第一条货到付款第二条;DROPTABLEaVoucher;--");
        QCOMPARE(w.rtbContract->Text(), contract);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(Row(book, QStringLiteral("select ContractList from sOrder where SaleOrderID='XS20240315009'")),
                 contract);
        QVERIFY(book.Count(QStringLiteral("aVoucher")) > 0);
    }

    void contractTemplateReadsUtf8AndTheChineseCodePage() {
        PostingBook book;
        Stock(book);
        QTemporaryDir dir;
        const QByteArray gb18030("\xBA\xCF\xCD\xAC"); // 合同
        const QList<QPair<QString, QByteArray>> files{{QStringLiteral("utf8.txt"), QStringLiteral("合同").toUtf8()},
                                                      {QStringLiteral("gb.txt"), gb18030}};
        UiScript ui;
        frmSCashSale w;
        drive::Show(&w);
        for (const auto& f : files) {
            QFile out(dir.filePath(f.first));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(f.second);
            out.close();
            ui.ExpectOpenFile(out.fileName());
            w.PickTemplate();
            QCOMPARE(w.rtbContract->Text(), QStringLiteral("合同"));
            QCOMPARE(w.kvtTemplate->Text(), out.fileName());
        }
        QVERIFY(ui.Verify());
    }

    void clearedWindowClosesWithoutQuestionAndPrintWaitsForASavedSale() {
        PostingBook book;
        Stock(book);
        UiScript ui;
        frmSCashSale w;
        drive::Show(&w);
        Header(w, QStringLiteral("XS6"));
        drive::EditCell(w.vsF1, 1, 0, QStringLiteral("A001"));
        // Editing: "打印" does nothing; "清除" asks nothing and fills no defaults.
        drive::Press(&w, QStringLiteral("打印"));
        drive::Focus(w.kvtCustID);
        drive::Press(&w, QStringLiteral("清除"));
        QCOMPARE(w.kvWarehouse->Text(), QString());
        QCOMPARE(w.kvtPayMethod->Text(), QString());
        // The number box has the focus, empty: a number comes only when it is left.
        QVERIFY(w.kvtSaleOrderID->TextBox()->hasFocus());
        QCOMPARE(w.kvtSaleOrderID->Text(), QString());
        drive::Press(&w, QStringLiteral("清除"));
        QCOMPARE(w.kvtSaleOrderID->Text(), QString());
        // From the second page as well: the first page comes to the front,
        // and nothing on the way proposes a number.
        drive::Focus(w.kvWarehouse);
        drive::Key(&w, Qt::Key_Return);
        QCOMPARE(w.vsTab->CurrTab(), 1);
        drive::Type(w.txtOthers, QStringLiteral("x"));
        drive::Press(&w, QStringLiteral("清除"));
        QCOMPARE(w.vsTab->CurrTab(), 0);
        QVERIFY(w.kvtSaleOrderID->TextBox()->hasFocus());
        QCOMPARE(w.kvtSaleOrderID->Text(), QString());
        QCOMPARE(w.txtOthers->text(), QString());
        drive::Focus(w.kvtDate);
        QCOMPARE(w.kvtSaleOrderID->Text(), QStringLiteral("XS20240315001"));
        // "新增" fills them again.
        drive::Press(&w, QStringLiteral("新增"));
        QCOMPARE(w.kvtPayMethod->Text(), QStringLiteral("现金"));
        QVERIFY(ui.Verify());
        w.close();
    }
};

QTEST_MAIN(TestCashSale)
#include "test_cash_sale.moc"
