/*
 * Fills an open book with a small trading company, ready to trade from its start month.
 * SetUpTradeBook writes settings, periods and master data straight to the tables, but gathers the
 * accounts in an in-memory chart while it inserts customers, suppliers and items. The chart is
 * written only after the stock total, the balancing capital and the parent sums are known, in that
 * order. Everything up to the commit runs in one transaction, and the login state is loaded from
 * the finished book afterwards.
 */
#include "trade/trade_book.h"

#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "shell/shell_data.h"

#include <QDate>
#include <QVector>

#include <cmath>

namespace {

// One account of the chart while it is being built. The opening is positive on the side debit
// names, so a payable of 8000 is held as 8000 with debit false, not as -8000.
struct Acc {
    QString id;
    QString name;
    QString type; // 资产 负债 权益 成本 损益
    bool debit = true;
    double opening = 0; // on the account's own side
};

// Month and day are not padded: the first of January 2024 gives 2024年1月1日.
QString PeriodDate(const QDate& d) { return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day()); }

// Rounds to two decimals, halves away from zero, so amounts stored in different tables agree to
// the cent.
double Cents(double v) { return std::round(v * 100.0) / 100.0; }

// Pads the number to at least three digits: Code("C", 2) gives C002. With an account as prefix it
// makes a sub-account, 1131002, which the prefix tests below recognise as a child of 1131.
QString Code(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

// Needs a startMonth from 1 to 12, or no period becomes the current one, and at least one supplier
// when there are items, because items are shared out among suppliers by a modulo.
void SetUpTradeBook(Connection& conn, const TradeBookSpec& spec) {
    const int year = spec.year, start = spec.startMonth;
    Transaction tx(conn);
    const auto exec = [&](const QString& sql, const QVariantList& params = {}) { conn.Execute(sql, params); };

    // An update changes only rows that are there, so the SysID texts must match the book's own
    // spelling exactly; a mismatch would raise no error.
    exec(QStringLiteral("update gSystem set SysValue='2' where SysID in ('QuantityPrecision','PricePrecison')"));
    exec(QStringLiteral("update gSystem set SysValue='True' where SysID='AccStockIsIni'"));
    exec(QStringLiteral("delete from aGLInfo"));
    // The structure 43222 is given again to WriteBookStart at the end; change both together.
    exec(QStringLiteral("insert into aGLInfo(StartYear,StartMonth,Calling,CallingProperty,AccLevel,AccStruct,"
                        "IsMustCheck,IsSameMan,IsCombine,StartFlag,VoucherWord) "
                        "values(?,?,'商品流通','一般纳税人',5,'43222',1,1,1,0,'记账凭证')"),
         {year, start});
    exec(QStringLiteral("delete from aVoucherType"));
    exec(QStringLiteral("insert into aVoucherType(sysWord) values('记')"));
    exec(QStringLiteral("delete from aPeriod"));
    // The last day is found as the first of the next month less one day, which gives February 2024
    // its 29 days. With a start in month 3, periods 1 and 2 get Flag 1, and 3 alone is current.
    for (int p = 1; p <= 12; ++p) {
        const QDate begin(year, p, 1);
        exec(QStringLiteral("insert into aPeriod(\"Year\",Period,\"Begin\",\"End\",Flag,isCurrentPeriod) "
                            "values(?,?,?,?,?,?)"),
             {year, p, PeriodDate(begin), PeriodDate(begin.addMonths(1).addDays(-1)), p < start ? 1 : 0,
              p == start ? 1 : 0});
    }

    // Staff, warehouses, settlement methods, tax items.
    exec(QStringLiteral("insert into gDept(DeptID,DeptName,LowestDept,DeptLevel) values"
                        "('01','办公室',1,1),('02','销售部',1,1),('03','仓储部',1,1)"));
    exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,DeptID,DeptName,CurrentState) values"
                        "('001','张明','01','办公室','在职'),('002','李华','02','销售部','在职'),"
                        "('003','王强','03','仓储部','在职')"));
    exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values"
                        "('01','总仓库',1,1),('02','门市仓库',1,0)"));
    exec(QStringLiteral("delete from aPayTerms"));
    // These accounts must exist in the chart below: 1001 for cash, 1002001 for the bank.
    exec(QStringLiteral("insert into aPayTerms(PayMentID,PayMethod,CashBank) values"
                        "('01','现金','1001'),('02','转账支票','1002001')"));
    exec(QStringLiteral("delete from gCorporationIncomeTax"));
    // The rate is a fraction here (0.17), while the items further down carry the same rate as a
    // percentage (17).
    exec(QStringLiteral("insert into gCorporationIncomeTax(TaxCode,TaxName,TaxType,TaxRate,AccID) values"
                        "('01','销项税17%','1',0.17,'2171002'),('11','进项税17%','1',0.17,'2171001')"));

    // The chart with the opening balances; the partners' sub-accounts and
    // the stock follow from the rows below.
    QVector<Acc> chart{
        {QStringLiteral("1001"), QStringLiteral("现金"), QStringLiteral("资产"), true, 50000},
        {QStringLiteral("1002"), QStringLiteral("银行存款"), QStringLiteral("资产"), true, 0},
        {QStringLiteral("1002001"), QStringLiteral("工商银行"), QStringLiteral("资产"), true, 300000},
        {QStringLiteral("1131"), QStringLiteral("应收账款"), QStringLiteral("资产"), true, 0},
        {QStringLiteral("1133"), QStringLiteral("其他应收款"), QStringLiteral("资产"), true, 0},
        {QStringLiteral("1201"), QStringLiteral("物资采购"), QStringLiteral("资产"), true, 0},
        {QStringLiteral("1243"), QStringLiteral("库存商品"), QStringLiteral("资产"), true, 0},
        {QStringLiteral("1911"), QStringLiteral("待处理财产损溢"), QStringLiteral("资产"), true, 0},
        {QStringLiteral("2121"), QStringLiteral("应付账款"), QStringLiteral("负债"), false, 0},
        {QStringLiteral("2171"), QStringLiteral("应交税金"), QStringLiteral("负债"), false, 0},
        {QStringLiteral("2171001"), QStringLiteral("进项税额"), QStringLiteral("负债"), false, 0},
        {QStringLiteral("2171002"), QStringLiteral("销项税额"), QStringLiteral("负债"), false, 0},
        {QStringLiteral("3101"), QStringLiteral("实收资本"), QStringLiteral("权益"), false, 0},
        {QStringLiteral("3131"), QStringLiteral("本年利润"), QStringLiteral("权益"), false, 0},
        {QStringLiteral("3141"), QStringLiteral("利润分配"), QStringLiteral("权益"), false, 0},
        {QStringLiteral("5101"), QStringLiteral("主营业务收入"), QStringLiteral("损益"), false, 0},
        {QStringLiteral("5401"), QStringLiteral("主营业务成本"), QStringLiteral("损益"), true, 0},
        {QStringLiteral("5501"), QStringLiteral("营业费用"), QStringLiteral("损益"), true, 0},
        {QStringLiteral("5502"), QStringLiteral("管理费用"), QStringLiteral("损益"), true, 0},
    };
    // Adds to an account already in the chart, or appends a new one. For an existing account only
    // the opening is used and the name, type and side passed in are ignored, so the amount must be
    // on that account's own side.
    const auto add = [&](const Acc& a) {
        for (Acc& c : chart)
            if (c.id == a.id) {
                c.opening += a.opening;
                return;
            }
        chart.append(a);
    };

    // The same opening goes to the customer's row and to its sub-account, so receivables and
    // ledger agree. Customer 2 gets 10000 on 1131002; six customers make 105000 under 1131.
    for (int c = 1; c <= spec.customers; ++c) {
        const QString id = Code("C", c), acc = Code("1131", c);
        const double opening = 5000.0 * c;
        exec(QStringLiteral("insert into sCustomers(CustID,CustName,CustType,Active,CurrentBal,BeginBal,VerifyBeginBal,"
                            "AccReceivable,AccRevenue,CreditBal) values(?,?,'批发客户',1,?,?,0,?,'5101',500000)"),
             {id, QStringLiteral("客户%1").arg(c), opening, opening, acc});
        add({acc, QStringLiteral("客户%1").arg(c), QStringLiteral("资产"), true, opening});
    }
    // As with the customers, but on the credit side: four suppliers open with 8000, 16000, 24000
    // and 32000, together 80000 under 2121.
    for (int s = 1; s <= spec.suppliers; ++s) {
        const QString id = Code("S", s), acc = Code("2121", s);
        const double opening = 8000.0 * s;
        exec(QStringLiteral("insert into pSuppliers(SupplierNo,SupplierName,Active,PayBal,BeginBal,VerifyBeginBal,"
                            "GLAccNo) values(?,?,1,?,?,0,?)"),
             {id, QStringLiteral("供应商%1").arg(s), opening, opening, acc});
        add({acc, QStringLiteral("供应商%1").arg(s), QStringLiteral("负债"), false, opening});
    }
    double stock = 0;
    for (int i = 1; i <= spec.items; ++i) {
        const QString id = Code("I", i);
        // The small addition gives most costs odd cents, so rounding is exercised: item 1 costs
        // 10.37, item 5 exactly 50.
        const double cost = Cents(10.0 * i + 0.37 * (i % 5));
        const double price = Cents(cost * 1.45);
        // Main warehouse quantities cycle through 45, 50, 55 and 40; every third item has nothing
        // in the second warehouse.
        const double q1 = 40 + 5 * (i % 4), q2 = i % 3 == 0 ? 0 : 10;
        // Each warehouse's value is rounded before adding, so the item's total equals the sum of
        // its warehouse rows. Item 1: 45 and 10 pieces at 10.37 give 466.65 and 103.70, together
        // 570.35.
        const double v1 = Cents(q1 * cost), v2 = Cents(q2 * cost), value = Cents(v1 + v2);
        const QString lastIn = PeriodDate(QDate(year, start, 1).addDays(-10));
        // Suppliers are taken in turn: with four of them, item 5 goes back to S001. The lowest
        // price is set to the cost.
        exec(QStringLiteral("insert into iItem(ItemID,ItemName,Unit,SupplierNO,SaleTaxCode,TaxRate,PurchaseTaxCode,"
                            "PurchaseTaxRate,Active,Retail,Lowest,CurrentQty,Cost,costAmount) "
                            "values(?,?,'件',?,'01',17,'11',17,1,?,?,?,?,?)"),
             {id, QStringLiteral("商品%1").arg(i), Code("S", 1 + (i - 1) % spec.suppliers), price, cost, q1 + q2, cost,
              value});
        exec(QStringLiteral("insert into iItemPrices(ItemID,PriceName,UnitPrice) values(?,'零售价',?),(?,'批发价',?)"),
             {id, price, id, Cents(price * 0.9)});
        exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice,LastInDate) "
                            "values('01',?,?,?,?,?)"),
             {id, q1, v1, cost, lastIn});
        // An item without stock in warehouse 02 gets no row there, rather than a row of zero.
        if (q2 > 0)
            exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice,LastInDate) "
                                "values('02',?,?,?,?,?)"),
                 {id, q2, v2, cost, lastIn});
        // Written for the start period only; beginning and current figures are equal because
        // nothing has moved yet.
        exec(QStringLiteral("insert into aAccItems(iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,CurrentTotal,"
                            "iCost) values(?,?,?,?,?,?,?,?)"),
             {year, start, id, q1 + q2, q1 + q2, value, value, cost});
        // Rounded at every step so that binary fractions do not pile up in the total that becomes
        // the balance of 1243.
        stock = Cents(stock + value);
    }
    // Must follow the item loop, which completes the total. The account is in the chart already,
    // so the empty name and type are never used.
    add({QStringLiteral("1243"), QString(), QString(), true, stock});

    // The capital balances the opening figures of the last-level accounts.
    const auto isParent = [&](const Acc& a) {
        // An account is a parent when a longer number begins with its own. This depends on the
        // chart as it stands: without customers, 1131 would count as a last-level account.
        for (const Acc& c : chart)
            if (c.id.size() > a.id.size() && c.id.startsWith(a.id)) return true;
        return false;
    };
    double debitLessCredit = 0;
    // Debit openings count as plus, credit ones as minus, and 3101 is still zero here. With the
    // default spec this gives 50000 + 300000 + 105000 - 80000 = 375000, plus the stock; as a
    // credit on 3101 it makes both sides equal.
    for (const Acc& a : chart)
        if (!isParent(a)) debitLessCredit += a.debit ? a.opening : -a.opening;
    add({QStringLiteral("3101"), QString(), QString(), false, debitLessCredit});

    // Parents carry the sum of their sub-accounts.
    for (Acc& parent : chart) {
        // Only four-digit accounts can be parents, so the chart is limited to two levels. One
        // without sub-accounts keeps its own opening, and a sub-account on the opposite side is
        // subtracted. This runs after the capital is set, so every sum is final.
        if (parent.id.size() != 4) continue;
        bool hasChildren = false;
        double sum = 0;
        for (const Acc& c : chart)
            if (c.id.size() > 4 && c.id.startsWith(parent.id)) {
                hasChildren = true;
                sum += c.debit == parent.debit ? c.opening : -c.opening;
            }
        if (hasChildren) parent.opening = sum;
    }
    // All twelve periods get the full chart with the same balances, including those before the
    // start month.
    for (int p = 1; p <= 12; ++p)
        for (const Acc& a : chart) {
            const bool last = !isParent(a);
            exec(QStringLiteral("insert into aMyAccList(AccID,AccName,AccType,SuperAcc,AccLevel,LastLevel,DC,"
                                "yrBegining,MonthBeginBal,CurrentBal,cDebit,cCredit,YDebit,YCredit,\"Year\",Period) "
                                "values(?,?,?,?,?,?,?,?,?,?,0,0,0,0,?,?)"),
                 {a.id, a.name, a.type, a.id.size() > 4 ? a.id.left(4) : QString(), a.id.size() > 4 ? 2 : 1,
                  last ? 1 : 0, a.debit ? 1 : 0, a.opening, a.opening, a.opening, year, p});
        }

    exec(QStringLiteral("delete from aCashBank"));
    // The amounts repeat the openings of 1001 and 1002001 in the chart; change them in both places
    // or cash book and ledger disagree.
    exec(QStringLiteral("insert into aCashBank(CBName,IsCash,AccID,BankName,BankAccounts,BeginBal,CurrentBal,cDebit,"
                        "cCredit,YDebit,YCredit,cYear,cPeriod) values"
                        "('现金',1,'1001','','',50000,50000,0,0,0,0,?,?),"
                        "('工商银行',0,'1002001','工商银行','0200001',300000,300000,0,0,0,0,?,?)"),
         {year, start, year, start});
    exec(QStringLiteral("insert into aExpenseCat(CatID,Category,catin,catAcc,catBase,MonthBudget,YearBudget,"
                        "CatRmainOriginal) values('01','差旅费','','5502',1,0,0,0)"));

    // The posting rules.
    const auto rule = [&](const char* code, bool on, const QString& srAcc = QString(), bool cplWord = false,
                          const QString& cplAcc = QString()) {
        // Changes a rule's existing row in aPostSet; a code without a row is passed over silently.
        // Accounts left out are written empty, replacing whatever the row held.
        exec(QStringLiteral("update aPostSet set IsAutoPost=?,SRVoucher='记',SRAccID=?,CPLVoucher=?,CPLAccID=? "
                            "where PostID=?"),
             {on ? 1 : 0, srAcc, cplWord ? QStringLiteral("记") : QString(), cplAcc, QString::fromLatin1(code)});
    };
    const QString bank = QStringLiteral("1002001");
    rule("1001", true);
    rule("1002", true, bank);
    rule("1003", true, QString(), true, QStringLiteral("1001"));
    rule("1004", true, QStringLiteral("1001"));
    rule("1005", false);
    rule("1006", true, QStringLiteral("5401"), false, QStringLiteral("1243"));
    rule("2001", true, QStringLiteral("1201"));
    rule("2002", true, bank);
    rule("2003", true, QStringLiteral("1243"), true, QStringLiteral("1001"));
    rule("2005", false, QStringLiteral("1243"));
    rule("2006", true, QStringLiteral("1243"), false, QStringLiteral("1201"));
    // These four share one pair of accounts; 3002 and 3007 use the same pair the other way round.
    for (const char* code : {"3001", "3003", "3004", "3005"})
        rule(code, true, QStringLiteral("1243"), false, QStringLiteral("1911"));
    rule("3002", true, QStringLiteral("1911"), false, QStringLiteral("1243"));
    rule("3006", true, QStringLiteral("5502"), false, QStringLiteral("1243"));
    rule("3007", true, QStringLiteral("1911"), false, QStringLiteral("1243"));
    rule("4001", true, QStringLiteral("1001"), false, QStringLiteral("1133"));
    rule("4002", true, QStringLiteral("1133"));
    rule("4003", true, QStringLiteral("1001"));
    rule("4004", true, QStringLiteral("1133"), false, QStringLiteral("1001"));

    // Comes last because it starts the book from the rows written above. A refusal arrives as
    // text, not as an exception, so it is turned into one here, before the commit is reached.
    const QString refusal = WriteBookStart(conn, QStringLiteral("43222"), year, start);
    if (!refusal.isEmpty()) throw DbError(DbError::kFail, refusal);
    tx.Commit();
    // Run after the commit, so the settings and period in the login state are read from a book
    // that is already in place.
    LoadBookSettings(conn);
    LoadCurrentPeriod(conn);
}
