// The reconciliation check finds each kind of disagreement: a mixed trade's
// book reconciles, and one change that breaks a statement is named.
#include "platform/db/connection.h"
#include "purchase/receiving/receiving_records.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "trade/trade_book.h"
#include "trade/trade_driver.h"

#include <QTest>

// Runs the reconciliation check on small seeded trades in throwaway books and holds it to three
// results: silence on a sound book, the right complaint on a damaged one, and refusal of a book
// whose posting rules differ. The first two tests begin alike: log in, set up the book, let the
// driver trade, and require a run without problems before anything is disturbed. Each test builds
// its own book, so none depends on what another leaves behind.
class TestReconciliationCheck : public QObject {
    Q_OBJECT

private slots:
    // One mixed trade's book, each change tried on it and rolled back again.
    void aDisagreementIsNamed() {
        TestBook book;
        book.LoginAs();
        SetUpTradeBook(book.Conn());
        TradeOptions options;
        options.seed = 11;
        options.from = QDate(2024, 1, 1);
        options.to = QDate(2024, 1, 20);
        TradeDriver driver(book.Conn(), options);
        QVERIFY(driver.Run().Problems().isEmpty());
        // The untouched book must give no problems first. Otherwise a message found below could
        // have been there before the change.
        QStringList problems = ReconciliationProblems(book.Conn());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));

        // Each case pairs an SQL statement with a fragment of the message it must raise. Where the
        // row is picked by position, the fragment stays general: "销售订单 " fits whichever order has
        // rowid 1.
        static const struct {
            const char* change;
            const char* named;
        } cases[] = {
            {"update iItem set CurrentQty=CurrentQty+1 where ItemID='I001'", "货品 I001：货品数量"},
            {"update iInv set ISumMoney=ISumMoney+1 where ItemID='I002' and WareHouseID='01'", "货品 I002：货品金额"},
            {"update aAccItems set CurrentQty=CurrentQty-1 where ItemID='I003'", "货品 I003：货品数量"},
            {"update aAccItems set CurrentTotal=CurrentTotal+5 where ItemID='I004'", "存货核算 I004：期初金额"},
            {"update aMyAccList set MonthBeginBal=MonthBeginBal+5 where AccID='1243'", "库存商品(1243)"},
            {"update sCustomers set CurrentBal=CurrentBal+1 where CustID='C002'", "客户 C002：卡片余额"},
            {"update pSuppliers set PayBal=PayBal-1 where SupplierNo='S002'", "供应商 S002：卡片余额"},
            {"update sOrder set TotalAmount=TotalAmount+1 where rowid=1", "销售订单 "},
            {"update aMyAccList set CurrentBal=CurrentBal+1 where AccID='1131'", "科目 1131：期末余额"},
            {"update aMyAccList set MonthBeginBal=MonthBeginBal+1 where AccID='1001'", "试算不平衡"},
            {"delete from aVoucher where DataSource='采购订单' and DataSourceID=(select min(DataSourceID) from "
             "aVoucher where DataSource='采购订单')",
             "“采购订单”凭证"},
            {"delete from aAccActivities where iType=6 and rowid=(select min(rowid) from aAccActivities where iType=6)",
             "存货核算类型 6"},
            {"update aVoucher set DataSourceID='XX1' where rowid=(select min(rowid) from aVoucher where "
             "DataSource='销售收款')",
             "单据 XX1 不存在"},
            {"update aVoucher set Debit=Debit+100 where rowid=(select min(rowid) from aVoucher where "
             "DataSource='采购订单' and AccID='1201')",
             "在途物资(1201)"},
        };
        for (const auto& c : cases) {
            const QString change = QString::fromUtf8(c.change);
            // The check reads through the same connection, so it sees the change before it is
            // committed. The rollback then gives the next case the undamaged book.
            book.Conn().BeginTrans();
            // A statement that matches no row would damage nothing, so it fails here rather than
            // looking like a miss by the check.
            QVERIFY2(book.Exec(change) > 0, c.change);
            problems = ReconciliationProblems(book.Conn());
            book.Conn().RollbackTrans();
            // One change may upset several statements, so the expected fragment only has to occur
            // somewhere among the problems.
            QVERIFY2(problems.join(u'\n').contains(QString::fromUtf8(c.named)),
                     qPrintable(change + QStringLiteral("\n") + problems.join(u'\n')));
        }
    }

    // Receipts stored at no value (the receipt window once lost the order
    // line's amount; here the order's lines hold none while it saves) agree with the stock ledger and 1243 at zero, so only the
    // goods in transit balance sees them: the finished order's value stays in 1201.
    void aReceiptOfNoValueIsNamedByTheGoodsInTransit() {
        TestBook book;
        book.LoginAs();
        SetUpTradeBook(book.Conn());
        TradeOptions options;
        options.seed = 5;
        options.from = QDate(2024, 1, 1);
        options.to = QDate(2024, 1, 10);
        TradeDriver driver(book.Conn(), options);
        QVERIFY(driver.Run().Problems().isEmpty());
        // Takes the lowest numbered order that is still open and has no POrderRun row, so the
        // receipt below is its first.
        const QString order = book.Scalar(QStringLiteral("select POrderID from pOrder o where CheckFlag<>0 and "
                                                         "Finished=0 and not exists (select 1 from POrderRun r where "
                                                         "r.POrderID=o.POrderID) order by POrderID"))
                                  .toString();
        QVERIFY(!order.isEmpty());
        ReceiptDoc doc;
        doc.orderId = order;
        doc.dateText = QStringLiteral("2024年01月10日");
        doc.warehouseId = QStringLiteral("01");
        doc.supplierId =
            book.Scalar(QStringLiteral("select SupplierID from pOrder where POrderID=?"), {order}).toString();
        doc.lines = ReadReceiptLines(book.Conn(), order);
        // Receiving the full ordered quantity on every line is what finishes the order, as the
        // Finished test further down confirms.
        for (ReceiptLine& l : doc.lines) l.qtyText = QString::number(l.ordered);
        // The receipt takes the line's amount from the book: for this one
        // receipt the order's lines hold none.
        book.Exec(QStringLiteral("create temp table kept as select rowid as r,SumTaxUnTax from pOrderDetail where "
                                 "POrderID=?"),
                  {order});
        book.Exec(QStringLiteral("update pOrderDetail set SumTaxUnTax=0 where POrderID=?"), {order});
        QVERIFY(SaveGoodsReceipt(book.Conn(), doc).saved);
        // Puts the amounts back once the receipt is saved, so the order has its value again and
        // only the receipt lacks one. The where clause matters: rows of other orders have no match
        // in kept and would be set to null.
        book.Exec(QStringLiteral("update pOrderDetail set SumTaxUnTax=(select SumTaxUnTax from kept where "
                                 "r=pOrderDetail.rowid) where POrderID=?"),
                  {order});
        QCOMPARE(book.Scalar(QStringLiteral("select Finished from pOrder where POrderID=?"), {order}).toInt(), 1);
        const QStringList problems = ReconciliationProblems(book.Conn());
        // The loop below passes on an empty list, so silence from the check has to be ruled out
        // first.
        QVERIFY2(!problems.isEmpty(), "a receipt of no value passed");
        // Every problem must be this order's 1201 balance; a complaint about stock or any other
        // account fails the test.
        for (const QString& line : problems)
            QVERIFY2(line.startsWith(QStringLiteral("采购订单 %1：在途物资(1201)").arg(order)),
                     qPrintable(problems.join(u'\n')));
    }

    // Only a book whose rules post as the check expects is checked.
    void theRuleSetDecides() {
        TestBook book;
        book.LoginAs();
        SetUpTradeBook(book.Conn());
        QVERIFY(IsReconcilingBook(book.Conn()));
        book.Exec(QStringLiteral("update aPostSet set IsAutoPost=1 where PostID='1005'"));
        QVERIFY(!IsReconcilingBook(book.Conn()));
        // Restores the first rule, so that the second refusal can come only from IsCombine.
        book.Exec(QStringLiteral("update aPostSet set IsAutoPost=0 where PostID='1005'"));
        book.Exec(QStringLiteral("update aGLInfo set IsCombine=0"));
        QVERIFY(!IsReconcilingBook(book.Conn()));
    }
};

QTEST_MAIN(TestReconciliationCheck)
#include "test_reconciliation_check.moc"
