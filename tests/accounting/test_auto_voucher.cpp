// The automatic voucher maker: the vouchers and stock ledger movements of each
// posting code, its refusals, its transaction, and reversals.
#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"
#include "common/login_state.h"
#include "support/posting_book.h"
#include "support/ui_script.h"

#include <QTest>

#include <cstring>
#include <sqlite3.h>

namespace {

const QString kDate = QStringLiteral("2024年03月10日");
// Expected where a voucher is written although an account is missing or its word does not fit. Its
// lines then carry 1 in IsFalse, but the mark does not imply the message: the X001 case is marked
// without one.
const QString kSetupMessage = QStringLiteral("自动转账设置有错误，转账后的凭证将不能进行审核过账。");

// A document posted with the date above.
struct Doc {
    // The tests fill code, partner and docNo by position in braces, so the order of these three
    // members matters. The rest keep their defaults or are set by name.
    QString code;
    QString partner;
    QString docNo = QStringLiteral("D1");
    // The whole value with tax: 117 at 17 % holds 100 net and 17 tax. It is not derived from the
    // amounts list, so a test sets both to agree.
    double amount = 0;
    // For the return codes 1003 and 2003, true sets the value off against the partner's account
    // and false refunds it in cash.
    bool returnFlag = false;
    QString payMethod;
    bool reverse = false;
    // Tax is split off under this kind of invoice; with 普通发票 the cases below expect the whole
    // value on the revenue or stock account.
    QString invoice = QStringLiteral("增值税发票");
    // Parallel lists with each entry closed by a bar: items "A001|B001|" go with qtys "1|1|" and
    // amounts "117|113|", and entries at the same place belong to one line.
    QString items, qtys, amounts, taxCode;
    QString date = kDate;

    // A document of one line: quantity 1 of the item for 117.
    void OneLine(const QString& item = QStringLiteral("A001")) {
        items = item + u'|';
        qtys = QStringLiteral("1|");
        amounts = QStringLiteral("117|");
    }

    // Posts over the global connection gConn, so each test opens its PostingBook first. The values
    // go by position and many neighbours are strings: two swapped would still compile and post a
    // wrong document.
    void Post() const {
        MakeAutoVoucher(*gConn, PostingDocument{code, partner, docNo, amount, date, returnFlag, payMethod, reverse,
                                                invoice, items, qtys, amounts, taxCode});
    }
};

QStringList Lines(std::initializer_list<const char*> rows) {
    QStringList out;
    for (const char* row : rows) out << QString::fromUtf8(row);
    return out;
}

// Writes the order itself to the book, because a stop or resume may carry neither lists nor an
// invoice kind and then takes its tax split from the stored order. A tuple is item, quantity,
// price and quantity already shipped.
void AddOrder(PostingBook& book, const QString& orderNo, const QString& invoice,
              const QList<std::tuple<QString, double, double, double>>& lines) {
    book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,OrderType,CustId,OrderDate,InvoiceType,Runed) "
                             "values(?,'订单','C01','2024年03月02日',?,1)"),
              {orderNo, invoice});
    int row = 0;
    // The stored amount covers the whole line, shipped part included: 3 at 117 with 1 shipped
    // stores 351. What is still open follows from Qty and QtyShiped.
    for (const auto& [item, qty, price, shipped] : lines)
        book.Exec(QStringLiteral("insert into sOrderDetail(SaleOrderID,RowID,ItemId,Qty,Price,amount,QtyShiped) "
                                 "values(?,?,?,?,?,?,?)"),
                  {orderNo, ++row, item, qty, price, qty * price, shipped});
}

// Records, while the voucher numbers are drawn, whether another connection
// to the book could begin writing.
struct DrawWatch {
    sqlite3* other = nullptr;
    int draws = 0;
    int otherCouldWrite = 0;

    // The callback of sqlite3_trace_v2. It runs as a statement of the posting starts, so the probe
    // meets the lock as it stands at that moment. For SQLITE_TRACE_STMT the last argument is the
    // SQL text.
    static int OnStatement(unsigned, void* self, void*, void* sqlText) {
        auto* watch = static_cast<DrawWatch*>(self);
        // A draw is recognised by this piece of its SQL. If the query is reworded, draws stays 0
        // and the test's check for at least one draw fails instead of passing unnoticed.
        if (!std::strstr(static_cast<const char*>(sqlText), "CAST(TransID AS INTEGER)")) return 0;
        ++watch->draws;
        // BEGIN IMMEDIATE asks for the write lock at once, not at the first write, so success
        // means that another program could have written between draw and use. The rollback gives
        // the lock back, or the posting itself would be shut out.
        if (sqlite3_exec(watch->other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            ++watch->otherCouldWrite;
            sqlite3_exec(watch->other, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return 0;
    }
};

} // namespace

// Qt Test runs the private slots as tests, once per row where a twin ending in _data exists. Each
// test opens a PostingBook of its own, so voucher numbers start afresh and no test leans on
// another.
class TestAutoVoucher : public QObject {
    Q_OBJECT

private slots:
    void vouchersAndLedgerOfEachCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("returnFlag");
        QTest::addColumn<QString>("payMethod");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("qtys");
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("taxCode");
        QTest::addColumn<QString>("rulesOff");
        QTest::addColumn<QString>("taxpayer");
        // word|number|line|account|debit|credit|summary|IsFalse
        QTest::addColumn<QStringList>("lines");
        // iType|DataSource|ItemID|RowID|InQty|OutQty|InTotal|OutTotal|InAllTotal|OutAllTotal|InTax|OutTax|TaxRate|word|number
        QTest::addColumn<QStringList>("movements");
        // A001 before: 10 worth 250. BeginQty|CurrentQty|BeginTotal|CurrentTotal|iCost
        QTest::addColumn<QString>("balance");

        const QString vat = QStringLiteral("增值税发票"), general = QStringLiteral("一般纳税人"),
                      small = QStringLiteral("小规模纳税人");
        const QString unchanged = QStringLiteral("10|10|250|250|25");
        const auto row = [&](const char* name, const char* code, const char* partner, double amount, bool returnFlag,
                             const char* pay, const QString& invoice, const char* items, const char* qtys,
                             const char* amounts, const char* taxCode, const char* off, const QString& taxpayer,
                             std::initializer_list<const char*> lines, std::initializer_list<const char*> movements,
                             const QString& balance) {
            QStringList l, m;
            for (const char* s : lines) l << QString::fromUtf8(s);
            for (const char* s : movements) m << QString::fromUtf8(s);
            QTest::newRow(name) << QString::fromLatin1(code) << QString::fromLatin1(partner) << amount << returnFlag
                                << QString::fromLatin1(pay) << invoice << QString::fromLatin1(items)
                                << QString::fromLatin1(qtys) << QString::fromUtf8(amounts)
                                << QString::fromLatin1(taxCode) << QString::fromLatin1(off) << taxpayer << l << m
                                << balance;
        };

        // 117 / 1.17 = 100 of revenue and 17 of tax, against 117 receivable. An order moves no
        // goods, so neither a movement nor a cost voucher is expected.
        row("1001 order audit", "1001", "C01", 117, false, "", vat, "A001|", "1|", "117|", "", "", general,
            {"记|1|1|113101|117|0|销售订单|0", "记|1|2|217102|0|17|销售订单|0", "记|1|3|510101|0|100|销售订单|0"}, {},
            unchanged);
        // Tax is worked out per item and summed per account: 17 + 13 + 34 = 64 on 217102 and 3 on
        // 217103, which leaves 567 - 67 = 500 of revenue. A002 comes last but joins the line that
        // A001 opened, so the order is that of first appearance.
        row("1001 tax accounts in order of appearance", "1001", "C01", 567, false, "", vat, "A001|B001|C001|A002|",
            "1|1|1|1|", "117|113|103|234|", "", "", general,
            {"记|1|1|113101|567|0|销售订单|0", "记|1|2|217102|0|64|销售订单|0", "记|1|3|217103|0|3|销售订单|0",
             "记|1|4|510101|0|500|销售订单|0"},
            {}, unchanged);
        row("1001 small-scale taxpayer", "1001", "C01", 117, false, "", vat, "A001|", "1|", "117|", "", "", small,
            {"记|1|1|113101|117|0|销售订单|0", "记|1|2|510101|0|117|销售订单|0"}, {}, unchanged);
        row("1001 ordinary invoice", "1001", "C01", 117, false, "", QStringLiteral("普通发票"), "A001|", "1|", "117|",
            "", "", general, {"记|1|1|113101|117|0|销售订单|0", "记|1|2|510101|0|117|销售订单|0"}, {}, unchanged);
        // With no account to put the tax on, the gross value goes to revenue and both lines are
        // marked 1, without a message.
        row("1001 items without a tax account", "1001", "C01", 117, false, "", vat, "X001|", "1|", "117|", "", "",
            general, {"记|1|1|113101|117|0|销售订单|1", "记|1|2|510101|0|117|销售订单|1"}, {}, unchanged);
        // Pay method 02 leads to the bank account 100201; 01, in the payment and cash sale below,
        // leads to cash, 1001.
        row("1002 collection", "1002", "C01", 500, false, "02", QString(), "", "", "", "", "", general,
            {"记|1|1|100201|500|0|销售收款|0", "记|1|2|113101|0|500|销售收款|0"}, {}, unchanged);
        // The return turns the sale round: revenue 100 and tax 17 are debited against the
        // receivable, and a second voucher takes the goods back at the ledger cost of 25. The
        // movement names that cost voucher, 记 2, and the stock becomes 11 worth 275.
        row("1003 return set off", "1003", "C01", 117, true, "", vat, "A001|", "1|", "117|", "", "", general,
            {"记|1|1|510101|100|0|冲减结转成本_冲减应收账款|0", "记|1|2|217102|17|0|冲减结转成本_冲减应收账款|0",
             "记|1|3|113101|0|117|冲减结转成本_冲减应收账款|0", "记|2|1|1243|25|0|结转销售成本|0",
             "记|2|2|5401|0|25|结转销售成本|0"},
            {"4|销售退货|A001|1|1|0|25|0|117|0|17|0|0.17|记|2"}, QStringLiteral("10|11|250|275|25"));
        row("1003 cash refunded", "1003", "C01", 117, false, "", vat, "A001|", "1|", "117|", "", "", general,
            {"记|1|1|510101|100|0|冲减结转成本_退还客户现金|0", "记|1|2|217102|17|0|冲减结转成本_退还客户现金|0",
             "记|1|3|1001|0|117|冲减结转成本_退还客户现金|0", "记|2|1|1243|25|0|结转销售成本|0",
             "记|2|2|5401|0|25|结转销售成本|0"},
            {"4|销售退货|A001|1|1|0|25|0|117|0|17|0|0.17|记|2"}, QStringLiteral("10|11|250|275|25"));
        // The sale of 234 gives 200 net and 34 tax. Its cost is 2 x 25 = 50, taken from the ledger
        // and not from the selling price, so the stock falls to 8 worth 200.
        row("1004 cash sale", "1004", "C01", 234, false, "01", vat, "A001|", "2|", "234|", "", "", general,
            {"记|1|1|1001|234|0|现款销售|0", "记|1|2|217102|0|34|现款销售|0", "记|1|3|510101|0|200|现款销售|0",
             "记|2|1|5401|50|0|结转销售成本|0", "记|2|2|1243|0|50|结转销售成本|0"},
            {"2|现款销售|A001|1|0|2|0|50|0|234|0|34|0.17|记|2"}, QStringLiteral("10|8|250|200|25"));
        row("1004 small-scale taxpayer", "1004", "C01", 234, false, "01", vat, "A001|", "2|", "234|", "", "", small,
            {"记|1|1|1001|234|0|现款销售|0", "记|1|2|510101|0|234|现款销售|0", "记|2|1|5401|50|0|结转销售成本|0",
             "记|2|2|1243|0|50|结转销售成本|0"},
            {"2|现款销售|A001|1|0|2|0|50|0|234|0|0|0|记|2"}, QStringLiteral("10|8|250|200|25"));
        row("1005 shipment", "1005", "C01", 351, false, "", vat, "A001|", "3|", "351|", "", "", general,
            {"记|1|1|113101|351|0|销售发货|0", "记|1|2|217102|0|51|销售发货|0", "记|1|3|510101|0|300|销售发货|0",
             "记|2|1|5401|75|0|结转销售成本|0", "记|2|2|1243|0|75|结转销售成本|0"},
            {"3|销售发货|A001|1|0|3|0|75|0|351|0|51|0.17|记|2"}, QStringLiteral("10|7|250|175|25"));
        // With the sale rule off, cost rule 1006 still posts and its voucher becomes 记 1. The
        // movement keeps the tax of 51 although no voucher line shows it.
        row("1005 with its rule off", "1005", "C01", 351, false, "", vat, "A001|", "3|", "351|", "", "1005", general,
            {"记|1|1|5401|75|0|结转销售成本|0", "记|1|2|1243|0|75|结转销售成本|0"},
            {"3|销售发货|A001|1|0|3|0|75|0|351|0|51|0.17|记|1"}, QStringLiteral("10|7|250|175|25"));
        // With both rules off the stock stays at 10 as well: the shipment leaves no movement when
        // no voucher is made for it.
        row("1005 with no rule on", "1005", "C01", 351, false, "", vat, "A001|", "3|", "351|", "", "1005,1006", general,
            {}, {}, unchanged);
        // On the purchase side the split hangs on the document's tax code: 11 divides 1170 into
        // 1000 on 1201 and 170 on 217101, while the next case, without a code, puts all 1170 on
        // 1201.
        row("2001 purchase order audit", "2001", "S01", 1170, false, "", vat, "A001|", "10|", "1170|", "11", "",
            general,
            {"记|1|1|1201|1000|0|采购订单|0", "记|1|2|217101|170|0|采购订单|0", "记|1|3|212101|0|1170|采购订单|0"}, {},
            unchanged);
        row("2001 without a tax code", "2001", "S01", 1170, false, "", vat, "A001|", "10|", "1170|", "", "", general,
            {"记|1|1|1201|1170|0|采购订单|0", "记|1|2|212101|0|1170|采购订单|0"}, {}, unchanged);
        row("2002 payment", "2002", "S01", 800, false, "01", QString(), "", "", "", "", "", general,
            {"记|1|1|212101|800|0|采购付款|0", "记|1|2|1001|0|800|采购付款|0"}, {}, unchanged);
        // The goods leave at the net price of the return, 100, not at the ledger cost of 25: 250 -
        // 100 = 150 over 9 pieces gives 16.67. The one voucher credits the stock account already,
        // so no cost voucher follows.
        row("2003 return set off", "2003", "S01", 117, true, "", vat, "A001|", "1|", "117|", "11", "", general,
            {"记|1|1|212101|117|0|采购退货_直接出库|0", "记|1|2|217101|0|17|采购退货_直接出库|0",
             "记|1|3|1243|0|100|采购退货_直接出库|0"},
            {"7|采购退货|A001|1|0|1|0|100|0|117|0|17|0.17|记|1"}, QStringLiteral("10|9|250|150|16.67"));
        row("2003 cash refunded", "2003", "S01", 117, false, "", vat, "A001|", "1|", "117|", "11", "", general,
            {"记|1|1|1001|117|0|采购退货_退现金|0", "记|1|2|217101|0|17|采购退货_退现金|0",
             "记|1|3|1243|0|100|采购退货_退现金|0"},
            {"7|采购退货|A001|1|0|1|0|100|0|117|0|17|0.17|记|1"}, QStringLiteral("10|9|250|150|16.67"));
        // The net 1000 joins the stock: 250 + 1000 = 1250 over 20 pieces is a new average cost of
        // 62.5.
        row("2005 receipt", "2005", "S01", 1170, false, "", vat, "A001|", "10|", "1170|", "11", "", general,
            {"记|1|1|1243|1000|0|采购收货|0", "记|1|2|217101|170|0|采购收货|0", "记|1|3|212101|0|1170|采购收货|0"},
            {"6|验收登记|A001|1|10|0|1000|0|1170|0|170|0|0.17|记|1"}, QStringLiteral("10|20|250|1250|62.5"));
        // Tax that is not split off becomes part of the cost: 250 + 1170 = 1420 over 20 pieces
        // gives 71. The ordinary invoice in the next case leads to the same figures.
        row("2005 small-scale taxpayer", "2005", "S01", 1170, false, "", vat, "A001|", "10|", "1170|", "11", "", small,
            {"记|1|1|1243|1170|0|采购收货|0", "记|1|2|212101|0|1170|采购收货|0"},
            {"6|验收登记|A001|1|10|0|1170|0|1170|0|0|0|0|记|1"}, QStringLiteral("10|20|250|1420|71"));
        row("2005 ordinary invoice", "2005", "S01", 1170, false, "", QStringLiteral("普通发票"), "A001|", "10|",
            "1170|", "11", "", general, {"记|1|1|1243|1170|0|采购收货|0", "记|1|2|212101|0|1170|采购收货|0"},
            {"6|验收登记|A001|1|10|0|1170|0|1170|0|0|0|0|记|1"}, QStringLiteral("10|20|250|1420|71"));
        // With rule 2005 off, rule 2006 books the receipt: stock against 1201, the account that
        // the order audit 2001 debits, without payable or tax lines. The movement still records
        // the tax of 170.
        row("2005 into stock by 2006", "2005", "S01", 1170, false, "", vat, "A001|", "10|", "1170|", "11", "2005",
            general, {"记|1|1|1243|1000|0|货品验收入库|0", "记|1|2|1201|0|1000|货品验收入库|0"},
            {"6|验收登记|A001|1|10|0|1000|0|1170|0|170|0|0.17|记|1"}, QStringLiteral("10|20|250|1250|62.5"));
        row("2005 by 2006 without a tax code", "2005", "S01", 1170, false, "", vat, "A001|", "10|", "1170|", "", "2005",
            general, {"记|1|1|1243|1170|0|货品验收入库|0", "记|1|2|1201|0|1170|货品验收入库|0"},
            {"6|验收登记|A001|1|10|0|1170|0|1170|0|0|0|0|记|1"}, QStringLiteral("10|20|250|1420|71"));
        // The codes from 3001 on have no partner and split no tax. 50 for 2 pieces matches the
        // ledger's 25 each, so the average cost stays: 300 / 12 = 25.
        row("3001 count surplus", "3001", "", 50, false, "", QString(), "A001|", "2|", "50|", "", "", general,
            {"记|1|1|1243|50|0|盘盈入库|0", "记|1|2|1911|0|50|盘盈入库|0"},
            {"8|盘赢入库|A001|1|2|0|50|0|50|0|0|0|0|记|1"}, QStringLiteral("10|12|250|300|25"));
        row("3002 count shortage", "3002", "", 50, false, "", QString(), "A001|", "2|", "50|", "", "", general,
            {"记|1|1|1911|50|0|盘亏出库|0", "记|1|2|1243|0|50|盘亏出库|0"},
            {"9|盘亏出库|A001|1|0|2|0|50|0|50|0|0|0|记|1"}, QStringLiteral("10|8|250|200|25"));
        row("3003 donation", "3003", "", 50, false, "", vat, "A001|", "2|", "50|", "", "", general,
            {"记|1|1|1243|50|0|受赠入库|0", "记|1|2|1911|0|50|受赠入库|0"},
            {"10|受赠入库|A001|1|2|0|50|0|50|0|0|0|0|记|1"}, QStringLiteral("10|12|250|300|25"));
        row("3004 consignment", "3004", "", 50, false, "", QString(), "A001|", "2|", "50|", "", "", general,
            {"记|1|1|1243|50|0|受托入库|0", "记|1|2|1911|0|50|受托入库|0"},
            {"11|受托入库|A001|1|2|0|50|0|50|0|0|0|0|记|1"}, QStringLiteral("10|12|250|300|25"));
        row("3005 other stock in", "3005", "", 50, false, "", QString(), "A001|", "2|", "50|", "", "", general,
            {"记|1|1|1243|50|0|其他入库|0", "记|1|2|1911|0|50|其他入库|0"},
            {"12|其他入库|A001|1|2|0|50|0|50|0|0|0|0|记|1"}, QStringLiteral("10|12|250|300|25"));
        // Own use is charged to 5502, where the other stock codes of this group post against 1911.
        row("3006 own use", "3006", "", 50, false, "", QString(), "A001|", "2|", "50|", "", "", general,
            {"记|1|1|5502|50|0|公司自用出库|0", "记|1|2|1243|0|50|公司自用出库|0"},
            {"13|公司自用出库|A001|1|0|2|0|50|0|50|0|0|0|记|1"}, QStringLiteral("10|8|250|200|25"));
        row("3007 other stock out", "3007", "", 50, false, "", QString(), "A001|", "2|", "50|", "", "", general,
            {"记|1|1|1911|50|0|其他出库|0", "记|1|2|1243|0|50|其他出库|0"},
            {"14|其他出库|A001|1|0|2|0|50|0|50|0|0|0|记|1"}, QStringLiteral("10|8|250|200|25"));
    }
    void vouchersAndLedgerOfEachCode() {
        QFETCH(QString, code);
        QFETCH(QString, partner);
        QFETCH(double, amount);
        QFETCH(bool, returnFlag);
        QFETCH(QString, payMethod);
        QFETCH(QString, invoice);
        QFETCH(QString, items);
        QFETCH(QString, qtys);
        QFETCH(QString, amounts);
        QFETCH(QString, taxCode);
        QFETCH(QString, rulesOff);
        QFETCH(QString, taxpayer);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, movements);
        QFETCH(QString, balance);

        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui; // any message fails the case
        // Ledger, taxpayer kind and rule switches must be in place before Post, which works from
        // the book as it finds it.
        book.SetLedger(QStringLiteral("A001"), 10, 250);
        book.SetTaxpayerKind(taxpayer);
        // A list such as 1005,1006 switches off both rules. Skipping empty parts keeps an empty
        // column from naming a rule without a code.
        for (const QString& off : rulesOff.split(u',', Qt::SkipEmptyParts)) book.SwitchRule(off, false);
        Doc doc{code, partner};
        doc.amount = amount;
        doc.returnFlag = returnFlag;
        doc.payMethod = payMethod;
        doc.invoice = invoice;
        doc.items = items;
        doc.qtys = qtys;
        doc.amounts = amounts;
        doc.taxCode = taxCode;
        doc.Post();
        QCOMPARE(book.VoucherLines(QStringLiteral("D1")), lines);
        QCOMPARE(book.Movements(QStringLiteral("D1")), movements);
        QCOMPARE(book.Balance(QStringLiteral("A001")), balance);
        QVERIFY(ui.Verify());
    }

    void theCommonColumnsOfAVoucher() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui; // any message fails the test
        gUserName = QStringLiteral("李出纳");
        Doc doc{QStringLiteral("1002"), QStringLiteral("C01"), QStringLiteral("R-7")};
        doc.amount = 80;
        // Written with dashes and without leading zeros, to show that the date is read and stored
        // again as 2024年03月09日.
        doc.date = QStringLiteral("2024-3-9");
        doc.Post();
        Recordset rs = book.Conn().OpenRecordset(QStringLiteral(
            "select StampDate,Keeper,GlAdd,\"Year\",Period,DataSource,DataSourceID,flag,ISCheck,ISPost,IfLogout "
            "from aVoucher order by AutoID"));
        QCOMPARE(rs.RecordCount(), 2);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QCOMPARE(rs.Value(0).toString(), QStringLiteral("2024年03月09日"));
            QCOMPARE(rs.Value(1).toString(), QStringLiteral("李出纳"));
            QCOMPARE(rs.Value(2).toString(), QStringLiteral("0"));
            QCOMPARE(rs.Value(3).toInt(), 2024);
            QCOMPARE(rs.Value(4).toInt(), 3);
            QCOMPARE(rs.Value(5).toString(), QStringLiteral("销售收款"));
            QCOMPARE(rs.Value(6).toString(), QStringLiteral("R-7"));
            // Columns 7 to 10 are flag, ISCheck, ISPost and IfLogout; a new voucher starts with
            // all four off.
            for (int c = 7; c <= 10; ++c) QVERIFY(!rs.Value(c).toBool());
        }
        // Without a date the voucher is today's, in the current period.
        doc.docNo = QStringLiteral("R-8");
        doc.date = QString();
        doc.Post();
        QCOMPARE(book.Scalar(QStringLiteral("select StampDate from aVoucher where DataSourceID='R-8'")).toString(),
                 QStringLiteral("2024年03月15日"));
        // No pay method was given, and the debit falls on cash, 1001. The number goes on from the
        // first voucher to 2.
        QCOMPARE(book.VoucherLines(QStringLiteral("R-8")).value(0), QStringLiteral("记|2|1|1001|80|0|销售收款|0"));
    }

    void nothingOutsideIntegratedModeOrWithoutAmount() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        book.SetLedger(QStringLiteral("A001"), 10, 250);
        Doc sale{QStringLiteral("1004"), QStringLiteral("C01")};
        sale.amount = 117;
        sale.OneLine();
        // Neither a date outside the period nor a rule without words is looked at.
        sale.date = QStringLiteral("2020年01月01日");
        // The date in 2020 would bring a refusal message in integrated mode, so silence shows that
        // the mode is tested before the date, for forward and reverse posting alike.
        book.SetIntegrated(false);
        sale.Post();
        sale.reverse = true;
        sale.Post();
        book.SetIntegrated(true);
        // A document of no value that moves no goods posts nothing.
        Doc none = sale;
        // The copy still has reverse set and the date in 2020, now in integrated mode. Silence
        // therefore also shows that an empty document is left alone before its date is looked at.
        none.qtys = QStringLiteral("0|");
        none.amount = 0;
        none.Post();
        none.reverse = false;
        none.Post();
        none.amount = 117;
        none.code = QStringLiteral("  ");
        none.Post();
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 0);
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|10|250|250|25"));
        QVERIFY(ui.Verify());
    }

    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        // The open period is March 2024. A wrong year has a message of its own, so December 2023
        // is not reported as a wrong month.
        QTest::newRow("another year") << "2023年12月10日"
                                      << ""
                                      << "当前年度与当前会计年度不符,不能生成会计凭证。";
        QTest::newRow("a later month") << "2024年04月02日"
                                       << ""
                                       << "当前月份与当前会计期间不符，不能生成会计凭证。";
        QTest::newRow("an earlier month") << "2024-02-28"
                                          << ""
                                          << "当前月份与当前会计期间不符，不能生成会计凭证。";
        // Another copy of the program closed the month this one still
        // works in: its login state names the closed period, and the clerk
        // is told that it is closed, whatever the document's date.
        const char* closeMarch = "update aPeriod set Flag=1,isCurrentPeriod=0 where Period=3;"
                                 "update aPeriod set isCurrentPeriod=1 where Period=4";
        const char* closed = "当前会计期间已经结账，不能生成会计凭证！请重新打开账套，进入新的会计期间后再保存。";
        QTest::newRow("the period closed meanwhile") << "2024年03月10日" << closeMarch << closed;
        QTest::newRow("the period closed meanwhile, dated in the next") << "2024年04月02日" << closeMarch << closed;
        // Both words of the rule are blank, which stops the posting. With just the second word
        // blank, as in incompleteVouchersAreWrittenMarked, the refund is written and marked
        // instead.
        QTest::newRow("rule without words") << "2024年03月10日"
                                            << "update aPostSet set SRVoucher='',CPLVoucher='' where PostID='1004'"
                                            << "自动转账凭证类型没有指定,系统无法生成有效的凭证。";
    }
    void refusalsWriteNothing() {
        QFETCH(QString, date);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetLedger(QStringLiteral("A001"), 10, 250);
        // This changes the book and not the program's login state, and the closed-period cases
        // rest on that difference. It must run before Post.
        if (!setup.isEmpty()) book.Exec(setup);
        UiScript ui;
        ui.ExpectMessage(message);
        Doc sale{QStringLiteral("1004"), QStringLiteral("C01")};
        sale.amount = 117;
        sale.payMethod = QStringLiteral("01");
        sale.OneLine();
        sale.date = date;
        sale.Post();
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 0);
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|10|250|250|25"));
        // A refusal must leave no transaction open, or later work on this connection would be
        // caught in it.
        QCOMPARE(book.Conn().TransDepth(), 0);
    }

    void incompleteVouchersAreWrittenMarked() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        // A customer without accounts: blank accounts, the setup message after the voucher is written.
        ui.ExpectMessage(kSetupMessage);
        Doc order{QStringLiteral("1001"), QStringLiteral("C02"), QStringLiteral("O1")};
        order.amount = 117;
        order.OneLine();
        order.Post();
        QVERIFY(ui.Verify());
        QCOMPARE(book.VoucherLines(QStringLiteral("O1")),
                 Lines({"记|1|1||117|0|销售订单|1", "记|1|2|217102|0|17|销售订单|1", "记|1|3||0|100|销售订单|1"}));
        // A cash refund whose word is blank: number "0", no word, marked, no message.
        book.SetRule(QStringLiteral("1003"), true, QStringLiteral("记"), QString(), QString(), QStringLiteral("1001"));
        book.SwitchRule(QStringLiteral("1006"), false);
        Doc refund{QStringLiteral("1003"), QStringLiteral("C01"), QStringLiteral("T1")};
        refund.amount = 117;
        refund.OneLine();
        refund.Post();
        QCOMPARE(book.VoucherLines(QStringLiteral("T1")),
                 Lines({"|0|1|510101|100|0|冲减结转成本_退还客户现金|1", "|0|2|217102|17|0|冲减结转成本_退还客户现金|1",
                        "|0|3|1001|0|117|冲减结转成本_退还客户现金|1"}));
        // Without a voucher the return records no stock movement.
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 0);
        QVERIFY(ui.Verify());
    }

    // Returns whose two words number apart, and a cost rule whose word does not
    // fit its accounts: the refund takes the second word's number, the cost
    // voucher steps past the document voucher only when they share word and
    // number, and only the cost voucher is marked incomplete.
    void returnsUnderWordsOfTheirOwn_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("returnFlag");
        QTest::addColumn<QString>("taxCode");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("movement");
        QTest::addColumn<QStringList>("messages");
        const QStringList setup{kSetupMessage};
        // Numbers 1 to 3 of 现付 are taken beforehand. The refund goes under the second word and
        // gets 4; the cost rule has the same word, so its voucher steps on to 5, and the movement
        // names 现付 5.
        QTest::newRow("sales return, cash refunded")
            << "1003"
            << "C01" << false << ""
            << Lines({"现付|4|1|510101|100|0|冲减结转成本_退还客户现金|0",
                      "现付|4|2|217102|17|0|冲减结转成本_退还客户现金|0",
                      "现付|4|3|1001|0|117|冲减结转成本_退还客户现金|0", "现付|5|1|1243|25|0|结转销售成本|1",
                      "现付|5|2|5401|0|25|结转销售成本|1"})
            << "4|销售退货|A001|1|1|0|25|0|117|0|17|0|0.17|现付|5" << setup;
        // A set-off goes under the first word, 转, which starts at 1. The cost voucher has another
        // word and takes 现付 4 without a step.
        QTest::newRow("sales return, receivable set off")
            << "1003"
            << "C01" << true << ""
            << Lines({"转|1|1|510101|100|0|冲减结转成本_冲减应收账款|0",
                      "转|1|2|217102|17|0|冲减结转成本_冲减应收账款|0",
                      "转|1|3|113101|0|117|冲减结转成本_冲减应收账款|0", "现付|4|1|1243|25|0|结转销售成本|1",
                      "现付|4|2|5401|0|25|结转销售成本|1"})
            << "4|销售退货|A001|1|1|0|25|0|117|0|17|0|0.17|现付|4" << setup;
        // A purchase return writes no cost voucher, so the unfitting word of rule 1006 plays no
        // part: no line is marked and no message is due.
        QTest::newRow("purchase return, cash refunded")
            << "2003"
            << "S01" << false << "11"
            << Lines({"现收|1|1|1001|117|0|采购退货_退现金|0", "现收|1|2|217101|0|17|采购退货_退现金|0",
                      "现收|1|3|1243|0|100|采购退货_退现金|0"})
            << "7|采购退货|A001|1|0|1|0|100|0|117|0|17|0.17|现收|1" << QStringList();
    }
    void returnsUnderWordsOfTheirOwn() {
        QFETCH(QString, code);
        QFETCH(QString, partner);
        QFETCH(bool, returnFlag);
        QFETCH(QString, taxCode);
        QFETCH(QStringList, lines);
        QFETCH(QString, movement);
        QFETCH(QStringList, messages);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetLedger(QStringLiteral("A001"), 10, 250);
        // Takes numbers 1 to 3 of 现付 in March 2024, so that word goes on at 4 while 转 and 现收 begin
        // at 1.
        for (int n = 1; n <= 3; ++n)
            book.Exec(QStringLiteral(
                          "insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line) values(2024,3,'现付',?,'1')"),
                      {QString::number(n)});
        book.SetRule(QStringLiteral("1003"), true, QStringLiteral("转"), QString(), QStringLiteral("现付"),
                     QStringLiteral("1001"));
        book.SetRule(QStringLiteral("2003"), true, QStringLiteral("转"), QStringLiteral("1243"), QStringLiteral("现收"),
                     QStringLiteral("1001"));
        // A payment word whose credit side is no cash account does not fit.
        book.SetRule(QStringLiteral("1006"), true, QStringLiteral("现付"), QStringLiteral("5401"), QString(),
                     QStringLiteral("1243"));
        UiScript ui;
        for (const QString& text : messages) ui.ExpectMessage(text);
        Doc doc{code, partner, QStringLiteral("T1")};
        doc.amount = 117;
        doc.returnFlag = returnFlag;
        doc.OneLine();
        doc.taxCode = taxCode;
        doc.Post();
        QVERIFY(ui.Verify());
        QCOMPARE(book.VoucherLines(QStringLiteral("T1")), lines);
        QCOMPARE(book.Movements(QStringLiteral("T1")), QStringList{movement});
    }

    void voucherNumbers() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui; // any message fails the test
        for (int n = 1; n <= 3; ++n)
            book.Exec(QStringLiteral(
                          "insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line) values(2024,3,'记',?,'1')"),
                      {QString::number(n)});
        // Number 40 lies in February. Numbers run per period, so it must not push March beyond 4.
        book.Exec(QStringLiteral(
            "insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line) values(2024,2,'记','40','1')"));
        book.SetLedger(QStringLiteral("A001"), 10, 250);
        Doc ship{QStringLiteral("1005"), QStringLiteral("C01"), QStringLiteral("F1")};
        ship.amount = 117;
        ship.OneLine();
        ship.Post();
        ship.docNo = QStringLiteral("F2");
        ship.Post();
        // The document voucher takes the next number, the cost voucher the one after.
        const auto numbers = [&](const char* doc) {
            QStringList out;
            // Picks the lines whose third field is 1, the first of each voucher, and keeps word
            // and number: one entry such as 记|4 per voucher.
            for (const QString& line : book.VoucherLines(QString::fromLatin1(doc)))
                if (line.section(u'|', 2, 2) == QLatin1String("1")) out << line.section(u'|', 0, 1);
            return out;
        };
        QCOMPARE(numbers("F1"), (QStringList{QStringLiteral("记|4"), QStringLiteral("记|5")}));
        QCOMPARE(numbers("F2"), (QStringList{QStringLiteral("记|6"), QStringLiteral("记|7")}));
        // Fields 13 and 14 of a movement, counted from 0, are word and number. They lead to the
        // cost voucher, 记 7, not to the document voucher, 记 6.
        QCOMPARE(book.Movements(QStringLiteral("F2")).value(0).section(u'|', 13, 14), QStringLiteral("记|7"));
        // A cost rule of its own word numbers on its own.
        book.SetRule(QStringLiteral("1006"), true, QStringLiteral("转"), QStringLiteral("5401"), QString(),
                     QStringLiteral("1243"));
        ship.docNo = QStringLiteral("F3");
        ship.Post();
        QCOMPARE(numbers("F3"), (QStringList{QStringLiteral("记|8"), QStringLiteral("转|1")}));
    }

    // Regression: a shipment or return of an item the stock ledger holds no
    // cost for writes no cost voucher, and its movement named the cost
    // voucher's number all the same, a voucher that did not exist.
    void aMovementWithoutCostNamesTheDocumentsVoucher_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("1005 shipment") << "1005";
        QTest::newRow("1003 sales return") << "1003";
    }
    // SetLedger is not called here, so A001 has no cost in the book and the document voucher is
    // the one the movement has to name.
    void aMovementWithoutCostNamesTheDocumentsVoucher() {
        QFETCH(QString, code);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        Doc doc{code, QStringLiteral("C01"), QStringLiteral("F1")};
        doc.amount = 117;
        doc.returnFlag = code == QLatin1String("1003");
        doc.OneLine();
        doc.Post();
        const QStringList movements = book.Movements(QStringLiteral("F1"));
        // This also guards the index below: QCOMPARE leaves the test on a mismatch, so
        // movements[0] is not read from an empty list.
        QCOMPARE(movements.size(), 1);
        const QString voucher = movements[0].section(u'|', 13, 14);
        // The bar after the number closes the match: 记|1| is not found in 记|10|.
        QVERIFY(book.VoucherLines(QStringLiteral("F1")).join(u'\n').contains(voucher + u'|'));
    }

    void numbersAreDrawnWhileTheBookIsLocked() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui; // any message fails the test
        DrawWatch watch;
        // The probe needs a connection of its own, because a write lock keeps out other
        // connections and not the one that holds it.
        QCOMPARE(sqlite3_open_v2(book.Path().toUtf8().constData(), &watch.other, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        // A refused lock must be reported at once. The holder is stopped inside the callback while
        // the probe runs, so waiting could not free it.
        sqlite3_busy_timeout(watch.other, 0);
        // The trace sits on the book's connection alone, so the probe's own BEGIN and ROLLBACK do
        // not call back.
        sqlite3_trace_v2(book.Conn().Handle(), SQLITE_TRACE_STMT, &DrawWatch::OnStatement, &watch);
        book.SetLedger(QStringLiteral("A001"), 10, 250);
        Doc sale{QStringLiteral("1004"), QStringLiteral("C01")};
        sale.amount = 117;
        sale.payMethod = QStringLiteral("01");
        sale.OneLine();
        sale.Post();
        // Ends the trace and closes the probe before the checks, since a failing QVERIFY returns
        // at once. The book outlives watch, and a statement it ran later would call into a dead
        // object.
        sqlite3_trace_v2(book.Conn().Handle(), 0, nullptr, nullptr);
        sqlite3_close(watch.other);
        QVERIFY(watch.draws >= 1);          // the rules share their word: one draw serves both
        QCOMPARE(watch.otherCouldWrite, 0); // nobody could take a number meanwhile
        QCOMPARE(book.VoucherLines(QStringLiteral("D1")).size(), 5);
    }

    void aFailureUndoesTheVoucherAloneAndSaysSo() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetLedger(QStringLiteral("A001"), 10, 250);
        // The trigger fails the insert into the stock ledger, where a posting that is not undone
        // as a whole could leave a voucher without its movement.
        book.Exec(QStringLiteral("create trigger fail_ledger before insert on aAccActivities "
                                 "begin select raise(abort, '磁盘已满'); end"));
        // The document was saved by its own transaction before the voucher is asked for.
        book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,CustId) values('F1','C01')"));
        UiScript ui;
        // The expected text is a part of the message; the whole begins with the error number, as
        // the checks below show.
        ui.ExpectMessage(QStringLiteral("错误描述: 磁盘已满"));
        Doc ship{QStringLiteral("1005"), QStringLiteral("C01"), QStringLiteral("F1")};
        ship.amount = 117;
        ship.OneLine();
        ship.Post();
        QVERIFY(ui.Verify());
        QVERIFY(ui.Messages().value(0).startsWith(QStringLiteral("错误号: ")));
        QVERIFY(ui.Messages().value(0).contains(QStringLiteral("  错误描述: 磁盘已满")));
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 0);
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|10|250|250|25"));
        QCOMPARE(book.Count(QStringLiteral("sOrder"), QStringLiteral("SaleOrderID='F1'")), 1);
        QCOMPARE(book.Conn().TransDepth(), 0);
        // The failure is also logged under the document's number, so the log entry has to survive
        // the undoing of the voucher.
        QCOMPARE(book.Count(QStringLiteral("cWorkingLog"),
                            QStringLiteral("worksort like '%F1%' and workerr like '%磁盘已满%'")),
                 1);

        // Inside a transaction the caller still has open, only the voucher's
        // own work goes; its message waits for the caller's commit.
        ui.ExpectMessage(QStringLiteral("磁盘已满"));
        {
            // Holds the posting's messages back during the caller's transaction. It is declared
            // before BeginTrans and lives past CommitTrans, so the second message is counted after
            // the block.
            PostingMessageDefer messages;
            book.Conn().BeginTrans();
            book.Exec(QStringLiteral("insert into sOrder(SaleOrderID,CustId) values('F2','C01')"));
            ship.docNo = QStringLiteral("F2");
            ship.Post();
            // Depth 1 means that the caller's transaction is still open after the failure, so
            // order F2 can be committed without its voucher.
            QCOMPARE(book.Conn().TransDepth(), 1);
            QCOMPARE(ui.Messages().size(), 1);
            book.Conn().CommitTrans();
        }
        QVERIFY(ui.Verify());
        QCOMPARE(ui.Messages().size(), 2);
        QCOMPARE(book.Count(QStringLiteral("sOrder"), QStringLiteral("SaleOrderID='F2'")), 1);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 0);

        // Once the cause is gone the same document posts in full.
        book.Exec(QStringLiteral("drop trigger fail_ledger"));
        ship.Post();
        QCOMPARE(book.VoucherLines(QStringLiteral("F2")).size(), 5);
        QCOMPARE(book.Movements(QStringLiteral("F2")).size(), 1);
    }

    void aStopReversesTheOrdersVoucherAndMarksIt() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui; // any message fails the test
        // Both orders have the same customer, item and value, so a stop that chose its voucher by
        // these would show in the marks of SO2.
        AddOrder(book, QStringLiteral("SO1"), QStringLiteral("增值税发票"), {{QStringLiteral("A001"), 1, 117, 0}});
        AddOrder(book, QStringLiteral("SO2"), QStringLiteral("增值税发票"), {{QStringLiteral("A001"), 1, 117, 0}});
        Doc audit{QStringLiteral("1001"), QStringLiteral("C01"), QStringLiteral("SO1")};
        audit.amount = 117;
        audit.OneLine();
        audit.Post(); // 记 1
        audit.docNo = QStringLiteral("SO2");
        audit.Post(); // 记 2
        // Voucher 记 1 of another period, of another document.
        book.Exec(
            QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,DataSource,DataSourceID) "
                           "values(2024,2,'记','1','1','销售订单','SO9')"));

        Doc stop{QStringLiteral("1001"), QStringLiteral("C01"), QStringLiteral("SO1")};
        stop.amount = 117;
        stop.reverse = true;
        stop.invoice = QString();
        stop.Post(); // 记 3 reverses 记 1
        // mid(3) skips the three lines of the audit. The reversal keeps each account on its side
        // and turns the sign, -117 in debit, instead of swapping debit and credit.
        QCOMPARE(book.VoucherLines(QStringLiteral("SO1")).mid(3),
                 Lines({"记|3|1|113101|-117|0|销售订单|0", "记|3|2|217102|0|-17|销售订单|0",
                        "记|3|3|510101|0|-100|销售订单|0"}));
        // A resume does not cancel the reversal 记 3; it writes a new positive voucher.
        Doc resume = stop;
        resume.reverse = false;
        resume.Post(); // 记 4
        // SO1 now has two positive vouchers. This stop has to take 记 4, because 记 1 is reversed
        // already.
        stop.Post();   // 记 5 reverses 记 4
        // The fields are word, number, line, a flag on the reversing voucher, the voucher it
        // reverses, such as 记_1, and a flag on the voucher that was reversed.
        QCOMPARE(book.VoucherMarks(QStringLiteral("SO1")),
                 Lines({"记|1|1|0||1", "记|1|2|0||1", "记|1|3|0||1", "记|3|1|1|记_1|0", "记|3|2|1|记_1|0",
                        "记|3|3|1|记_1|0", "记|4|1|0||1", "记|4|2|0||1", "记|4|3|0||1", "记|5|1|1|记_4|0",
                        "记|5|2|1|记_4|0", "记|5|3|1|记_4|0"}));
        QCOMPARE(book.VoucherMarks(QStringLiteral("SO2")), Lines({"记|2|1|0||0", "记|2|2|0||0", "记|2|3|0||0"}));
        // This voucher has the same word and number as the one reversed first, so marking by those
        // two alone would hit it.
        QCOMPARE(book.VoucherMarks(QStringLiteral("SO9")), Lines({"记|1|1|0||0"}));
    }

    void aStopSplitsTheOpenValuesTaxAsTheAuditDid() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui; // any message fails the test
        // 2 of A001 (17 %) and 1 of B001 (13 %) are still to ship: 234 + 113.
        AddOrder(book, QStringLiteral("SO7"), QStringLiteral("增值税发票"),
                 {{QStringLiteral("A001"), 3, 117, 1},
                  {QStringLiteral("B001"), 1, 113, 0},
                  {QStringLiteral("C001"), 2, 103, 2}});
        AddOrder(book, QStringLiteral("SO8"), QStringLiteral("普通发票"), {{QStringLiteral("A001"), 1, 117, 0}});
        Doc stop{QStringLiteral("1001"), QStringLiteral("C01"), QStringLiteral("SO7")};
        // Open value: A001 (3 - 1) x 117 = 234 with 34 tax, B001 113 with 13 tax, C001 shipped in
        // full and so 0. That makes 347, of which 47 is tax and 300 revenue. The document carries
        // no lists, so the split has to come from the stored order.
        stop.amount = 347;
        stop.reverse = true;
        stop.invoice = QString();
        stop.Post();
        Doc resume = stop;
        resume.reverse = false;
        resume.Post();
        QCOMPARE(book.VoucherLines(QStringLiteral("SO7")),
                 Lines({"记|1|1|113101|-347|0|销售订单|0", "记|1|2|217102|0|-47|销售订单|0",
                        "记|1|3|510101|0|-300|销售订单|0", "记|2|1|113101|347|0|销售订单|0",
                        "记|2|2|217102|0|47|销售订单|0", "记|2|3|510101|0|300|销售订单|0"}));
        // An order on an ordinary invoice had no tax at its audit, and has none now.
        stop.docNo = QStringLiteral("SO8");
        stop.amount = 117;
        stop.Post();
        QCOMPARE(book.VoucherLines(QStringLiteral("SO8")),
                 Lines({"记|3|1|113101|-117|0|销售订单|0", "记|3|2|510101|0|-117|销售订单|0"}));
        // Nor has a small-scale taxpayer's.
        book.SetTaxpayerKind(QStringLiteral("小规模纳税人"));
        stop.docNo = QStringLiteral("SO7");
        stop.amount = 347;
        stop.Post();
        // mid(6) skips the two earlier vouchers of three lines each. The order still names a VAT
        // invoice, but the taxpayer kind set now decides, and the 47 of tax stays in revenue.
        QCOMPARE(book.VoucherLines(QStringLiteral("SO7")).mid(6),
                 Lines({"记|4|1|113101|-347|0|销售订单|0", "记|4|2|510101|0|-347|销售订单|0"}));
    }

    void valuesFromDocumentsAreNeverSqlText() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui; // any message fails the test
        // The keys of customer, item and pay method each hold a quote, doubled here because this
        // setup is SQL text itself. Pasted unchanged into a statement by the posting, such a key
        // would break it.
        book.Exec(
            QStringLiteral("insert into sCustomers(CustID,AccRevenue,AccReceivable) values('C''3','510101','113101')"));
        book.Exec(QStringLiteral("insert into iItem(ItemID,SaleTaxCode) values('A''01','01')"));
        book.Exec(QStringLiteral("insert into aPayTerms(PayMentID,CashBank) values('0''1','1001')"));
        book.SetLedger(QStringLiteral("A'01"), 4, 100);
        // As part of a statement this number would close the string and empty aVoucher; it has to
        // be stored and found again as plain text.
        Doc sale{QStringLiteral("1004"), QStringLiteral("C'3"), QStringLiteral("X'); DELETE FROM aVoucher; --")};
        sale.amount = 117;
        sale.payMethod = QStringLiteral("0'1");
        sale.OneLine(QStringLiteral("A'01"));
        sale.Post();
        sale.docNo = QStringLiteral("O'Neil");
        sale.Post();
        QCOMPARE(
            book.VoucherLines(QStringLiteral("X'); DELETE FROM aVoucher; --")),
            Lines({"记|1|1|1001|117|0|现款销售|0", "记|1|2|217102|0|17|现款销售|0", "记|1|3|510101|0|100|现款销售|0",
                   "记|2|1|5401|25|0|结转销售成本|0", "记|2|2|1243|0|25|结转销售成本|0"}));
        QCOMPARE(book.VoucherLines(QStringLiteral("O'Neil")).size(), 5);
        QCOMPARE(book.Movements(QStringLiteral("O'Neil")),
                 QStringList{QStringLiteral("2|现款销售|A'01|1|0|1|0|25|0|117|0|17|0.17|记|4")});
        // Two sales of one piece at 100 / 4 = 25 leave 2 pieces worth 50, so both documents
        // reached the ledger.
        QCOMPARE(book.Balance(QStringLiteral("A'01")), QStringLiteral("4|2|100|50|25"));
    }
};

QTEST_MAIN(TestAutoVoucher)
#include "test_auto_voucher.moc"
