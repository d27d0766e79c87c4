/*
 * Cross-checks a book's stored figures against each other with select queries and returns one line
 * of text for each disagreement. ReconciliationProblems finds the current period, the quantity
 * scale and the posting rules once, then hands them to a chain of independent checks that go from
 * documents and the trial balance to stock, partners, vouchers and goods in transit. The checks
 * share nothing but the connection and one Report, which limits the lines of each kind and needs
 * its Finish after the last check. IsReconcilingBook tells whether a book's posting rules let
 * these figures agree at all; ReconciliationProblems does not ask it, so that is left to the
 * caller.
 */
#include "support/reconciliation_check.h"

#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "support/balances_check.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <cmath>
#include <cstdlib>

namespace {

// At most this many lines of one kind, then a count of the rest: a fault in
// one procedure repeats in every document, and the first lines say what it is.
constexpr int kLinesPerKind = 12;

// A year of 0 means that no current period was found; ReconciliationProblems stops on it before
// any check runs.
struct Period {
    int year = 0;
    int period = 0;
};

// Gathers the lines of all checks under their kinds. It writes straight into the caller's list
// through a reference, so that list has to outlive it.
class Report {
public:
    explicit Report(QStringList& out) : out_(out) {}
    // Counts every line but keeps only the first of each kind, in the order the checks find them;
    // the count goes on past the limit because Finish needs it.
    void Add(const QString& kind, const QString& line) {
        const int n = ++counts_[kind];
        if (n <= kLinesPerKind) out_ << line;
    }
    // To be called once, after the last Add: without it the lines over the limit would vanish
    // unseen, and a second call would append the counts again. With 15 lines of a kind, 12 were
    // written and this adds that 3 more exist.
    void Finish() {
        for (auto it = counts_.cbegin(); it != counts_.cend(); ++it)
            if (it.value() > kLinesPerKind)
                out_ << QStringLiteral("……%1：另有 %2 处").arg(it.key()).arg(it.value() - kLinesPerKind);
    }

private:
    QStringList& out_;
    QMap<QString, int> counts_;
};

// SQL's sum over no rows gives null, so a missing side of a comparison reads as 0 here and needs
// no case of its own in the checks.
double Num(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }
// Money is compared as whole cents, never as doubles: 0.1 + 0.2 and 0.3 differ as doubles but both
// give 30. Halves round away from zero, so an amount and its negative round alike and still
// cancel.
qint64 Cents(double v) { return qint64(std::llround(v * 100.0)); }
QString Money(double v) { return QString::number(v, 'f', 2); }

// The earliest period marked as current, should several be marked; {0, 0} when none is.
Period CurrentPeriod(Connection& conn) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select \"Year\",Period from aPeriod where isCurrentPeriod<>0 order by \"Year\",Period"));
    if (rs.IsEOF()) return {};
    return {int(Num(rs.Value(0))), int(Num(rs.Value(1)))};
}

// Falls back to 2 decimals when the setting is empty, not a whole number or outside 0 to 8: " 3 "
// gives 3, "9" and "x" give 2.
int QuantityDecimals(Connection& conn) {
    const QVariant v = conn.Scalar(QStringLiteral("select SysValue from gSystem where SysID='QuantityPrecision'"));
    bool ok = false;
    const int d = v.toString().trimmed().toInt(&ok);
    return ok && d >= 0 && d <= 8 ? d : 2;
}

// Quantities compared at the book's quantity decimals.
struct QtyScale {
    // Ten to the power of the book's quantity decimals; ReconciliationProblems sets it before any
    // check uses it. With 3 decimals it is 1000, so 1.2341 and 1.2344 both become 1234 and count
    // as equal.
    double factor = 100;
    qint64 Of(double v) const { return qint64(std::llround(v * factor)); }
};

// Twelve significant digits, so that a sum such as 0.1 + 0.2 prints as 0.3 and not with its binary
// tail.
QString Qty(double v) { return QString::number(v, 'g', 12); }

// Posting rules by their code: the rule's name and whether it posts automatically. The checks read
// it with value(), so a code the table lacks comes back with an empty name and switched off. The
// name matters too, as vouchers carry it as their summary.
QHash<QString, QPair<QString, bool>> Rules(Connection& conn) {
    QHash<QString, QPair<QString, bool>> rules;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select PostID,PostName,IsAutoPost from aPostSet"));
    for (; !rs.IsEOF(); rs.MoveNext())
        rules.insert(rs.Value(0).toString().trimmed(), {rs.Value(1).toString(), Num(rs.Value(2)) != 0});
    return rules;
}

// ---- 1. document totals, trial balance, parents ------------------------------

void DocumentTotals(Connection& conn, Report& report) {
    // One stored header total and the line column that has to add up to it. The names go into the
    // SQL as they stand, so a new row here is all that another document type needs.
    struct Doc {
        const char* name;
        const char* table;
        const char* key;
        const char* total;
        const char* lines;
        const char* lineKey;
        const char* lineAmount;
    };
    // aBankAccess stands here twice because its header keeps two totals, one for money in and one
    // for money out, each with its own line column.
    static const Doc docs[] = {
        {"销售订单", "sOrder", "SaleOrderID", "TotalAmount", "sOrderDetail", "SaleOrderID", "amount"},
        {"采购订单", "pOrder", "POrderID", "Total", "pOrderDetail", "POrderID", "SumTaxUnTax"},
        {"出入库单", "iActivities", "ActivityID", "ISumMoney", "iActivitiesDetail", "ActivityID", "ItemTotalMoney"},
        {"销售退货单", "sReturn", "SaleReturnID", "ReturnSum", "sReturnDetail", "SaleReturnID", "ReturnSum"},
        {"采购退货单", "pReturn", "ReturnNO", "ReturnCost", "pReturnDetail", "ReturnNO", "Money"},
        {"存取款单", "aBankAccess", "OrderID", "TotalIn", "aBankAccessDetail", "OrderID", "GotoIn"},
        {"存取款单", "aBankAccess", "OrderID", "TotalOut", "aBankAccessDetail", "OrderID", "GotoOut"},
    };
    for (const Doc& d : docs) {
        // Only headers that disagree come back, compared in whole cents. The ifnull around both
        // amounts keeps a document without lines in the comparison: a header of 50.00 with no
        // lines is reported as 50.00 against 0.00, where a null would have dropped the row.
        const QString sql =
            QStringLiteral("select no,stored,lines from (select h.%2 no,ifnull(h.%3,0) stored,"
                           "(select ifnull(sum(l.%6),0) from %4 l where l.%5=h.%2) lines from %1 h) "
                           "where round(stored*100)<>round(lines*100) order by no")
                .arg(QString::fromLatin1(d.table), QString::fromLatin1(d.key), QString::fromLatin1(d.total),
                     QString::fromLatin1(d.lines), QString::fromLatin1(d.lineKey), QString::fromLatin1(d.lineAmount));
        Recordset rs = conn.OpenRecordset(sql);
        for (; !rs.IsEOF(); rs.MoveNext())
            report.Add(QStringLiteral("单据合计"), QStringLiteral("%1 %2：合计 %3，明细之和 %4")
                                                       .arg(QString::fromUtf8(d.name), rs.Value(0).toString(),
                                                            Money(Num(rs.Value(1))), Money(Num(rs.Value(2)))));
    }
}

// Balances are held on the account's own side, so a credit account with money on its credit side
// has a positive begin; whoever adds accounts of both sides has to apply the sign from debit.
struct Account {
    QString id;
    bool debit = true;
    double begin = 0, current = 0, cDebit = 0, cCredit = 0;
};

// Two checks on one reading of the account list: the top accounts must balance as a whole, and
// each parent must equal the sum of its direct children. Together they carry the totals down
// through all levels.
void TrialBalanceAndParents(Connection& conn, const Period& p, Report& report) {
    QVector<int> levels;
    int length = 0;
    // Each digit is the length of one segment of the account number, and levels holds the running
    // sums: "4222" gives 4, 6, 8 and 10. An account's level is then known from the length of its
    // number alone. Reading stops at the first character that is not a digit.
    for (QChar c : conn.Scalar(QStringLiteral("select AccStruct from aGLInfo")).toString()) {
        if (!c.isDigit()) break;
        length += c.digitValue();
        levels << length;
    }
    // Without a usable structure only the top accounts of four digits are checked; with a single
    // level the parent check below finds no next level and skips every account.
    if (levels.isEmpty()) levels << 4;
    QVector<Account> accounts;
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("select AccID,DC,MonthBeginBal,CurrentBal,cDebit,cCredit from aMyAccList "
                                          "where \"Year\"=? and Period=? order by AccID"),
                           {p.year, p.period});
    for (; !rs.IsEOF(); rs.MoveNext())
        accounts.append({rs.Value(0).toString().trimmed(), Num(rs.Value(1)) != 0, Num(rs.Value(2)), Num(rs.Value(3)),
                         Num(rs.Value(4)), Num(rs.Value(5))});

    // Sums are kept in integer cents, each amount rounded before it is added, so no drift builds
    // up over many accounts.
    qint64 begin = 0, current = 0, debit = 0, credit = 0;
    for (const Account& a : accounts) {
        // Top accounts only: a parent already contains its children, and adding both would count
        // the same money twice.
        if (a.id.size() != levels.first()) continue;
        // Debit balances count as plus and credit balances as minus, so a balanced book sums to
        // zero: 1000.00 on a debit account and 1000.00 on a credit account give 100000 - 100000.
        // The period's movements need no sign, since each account has a column for either side.
        const int sign = a.debit ? 1 : -1;
        begin += sign * Cents(a.begin);
        current += sign * Cents(a.current);
        debit += Cents(a.cDebit);
        credit += Cents(a.cCredit);
    }
    if (begin != 0 || current != 0 || debit != credit)
        report.Add(QStringLiteral("试算平衡"),
                   QStringLiteral("%1年%2期试算不平衡：期初借贷差 %3，期末借贷差 %4，本期借方 %5，贷方 %6")
                       .arg(p.year)
                       .arg(p.period)
                       .arg(Money(begin / 100.0), Money(current / 100.0), Money(debit / 100.0), Money(credit / 100.0)));

    for (const Account& parent : accounts) {
        const int at = levels.indexOf(int(parent.id.size()));
        // Skips numbers whose length fits no level and accounts of the deepest level, which can
        // have no children.
        if (at < 0 || at + 1 >= levels.size()) continue;
        bool any = false;
        qint64 b = 0, c = 0, d = 0, k = 0;
        for (const Account& child : accounts) {
            // Direct children only: one level longer and starting with the parent's number.
            // Grandchildren are compared with their own parent in a later turn.
            if (child.id.size() != levels[at + 1] || !child.id.startsWith(parent.id, Qt::CaseInsensitive)) continue;
            any = true;
            // A child kept on the other side takes away from its parent. A debit parent of 100
            // with a debit child of 130 and a credit child of 30 agrees, as 130 - 30 is 100. Debit
            // and credit movements add up column by column whatever the side.
            const int sign = child.debit == parent.debit ? 1 : -1;
            b += sign * Cents(child.begin);
            c += sign * Cents(child.current);
            d += Cents(child.cDebit);
            k += Cents(child.cCredit);
        }
        // An account without children has nothing to be compared with; going on would hold its
        // balance against a sum of 0.
        if (!any) continue;
        QString what;
        // Only the first difference of an account is reported, balances before movements.
        if (b != Cents(parent.begin))
            what = QStringLiteral("期初余额 %1，下级合计 %2").arg(Money(parent.begin), Money(b / 100.0));
        else if (c != Cents(parent.current))
            what = QStringLiteral("期末余额 %1，下级合计 %2").arg(Money(parent.current), Money(c / 100.0));
        else if (d != Cents(parent.cDebit))
            what = QStringLiteral("本期借方 %1，下级合计 %2").arg(Money(parent.cDebit), Money(d / 100.0));
        else if (k != Cents(parent.cCredit))
            what = QStringLiteral("本期贷方 %1，下级合计 %2").arg(Money(parent.cCredit), Money(k / 100.0));
        if (!what.isEmpty()) report.Add(QStringLiteral("上级科目"), QStringLiteral("科目 %1：%2").arg(parent.id, what));
    }
}

// ---- 2. stock per item ------------------------------------------------------------

void ItemStock(Connection& conn, const Period& p, const QtyScale& qty, Report& report) {
    // Three places keep an item's stock: its card, the warehouses and the period's ledger. The
    // union takes in items found in any one of them, so stock that exists in only one place is
    // held against 0 and not overlooked. The numbered parameters let two bound values serve every
    // use of year and period.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral(
            "with ids(ItemID) as (select ItemID from iItem union select ItemID from iInv "
            "union select ItemID from aAccItems where iYear=?1 and iPeriod=?2) "
            "select ids.ItemID,"
            "(select sum(CurrentQty) from iItem i where i.ItemID=ids.ItemID),"
            "(select sum(costAmount) from iItem i where i.ItemID=ids.ItemID),"
            "(select sum(QuantityInStock) from iInv w where w.ItemID=ids.ItemID),"
            "(select sum(ISumMoney) from iInv w where w.ItemID=ids.ItemID),"
            "(select min(QuantityInStock) from iInv w where w.ItemID=ids.ItemID),"
            "(select sum(CurrentQty) from aAccItems a where a.ItemID=ids.ItemID and a.iYear=?1 and a.iPeriod=?2) "
            "from ids order by ids.ItemID"),
        {p.year, p.period});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString item = rs.Value(0).toString();
        const double itemQty = Num(rs.Value(1)), itemValue = Num(rs.Value(2));
        // An item without warehouse rows gets 0 as its lowest stock, so its value is still
        // compared.
        const double whQty = Num(rs.Value(3)), whValue = Num(rs.Value(4)), lowest = Num(rs.Value(5));
        const double ledgerQty = Num(rs.Value(6));
        QString what;
        // At most one line per item: quantities come first, and the value is compared only when
        // both quantities agree and no warehouse holds a negative quantity.
        if (qty.Of(itemQty) != qty.Of(whQty))
            what = QStringLiteral("货品数量 %1，各仓库合计 %2").arg(Qty(itemQty), Qty(whQty));
        else if (qty.Of(itemQty) != qty.Of(ledgerQty))
            what = QStringLiteral("货品数量 %1，存货核算数量 %2").arg(Qty(itemQty), Qty(ledgerQty));
        else if (lowest >= 0 && Cents(itemValue) != Cents(whValue))
            what = QStringLiteral("货品金额 %1，各仓库合计 %2").arg(Money(itemValue), Money(whValue));
        if (!what.isEmpty()) report.Add(QStringLiteral("货品"), QStringLiteral("货品 %1：%2").arg(item, what));
    }

    // Each ledger row is its opening moved by the period's movements.
    Recordset led = conn.OpenRecordset(
        QStringLiteral(
            "select a.ItemID,a.BeginQty,a.CurrentQty,a.BeginTotal,a.CurrentTotal,ifnull(m.q,0),ifnull(m.v,0) "
            "from aAccItems a left join (select ItemID,sum(InQty-OutQty) q,sum(InTotal-OutTotal) v "
            "from aAccActivities where iYear=?1 and iPeriod=?2 group by ItemID) m on m.ItemID=a.ItemID "
            "where a.iYear=?1 and a.iPeriod=?2 order by a.ItemID"),
        {p.year, p.period});
    // An item without movements in the period gets 0 for both sums, so its closing figures must
    // equal its opening ones. Otherwise an opening of 10 with 5 in and 3 out has to close at 12.
    for (; !led.IsEOF(); led.MoveNext()) {
        const double beginQty = Num(led.Value(1)), currentQty = Num(led.Value(2));
        const double beginTotal = Num(led.Value(3)), currentTotal = Num(led.Value(4));
        const double moveQty = Num(led.Value(5)), moveTotal = Num(led.Value(6));
        QString what;
        if (qty.Of(beginQty + moveQty) != qty.Of(currentQty))
            what =
                QStringLiteral("期初数量 %1 加本期收发 %2，结存 %3").arg(Qty(beginQty), Qty(moveQty), Qty(currentQty));
        else if (Cents(beginTotal + moveTotal) != Cents(currentTotal))
            what = QStringLiteral("期初金额 %1 加本期收发 %2，结存 %3")
                       .arg(Money(beginTotal), Money(moveTotal), Money(currentTotal));
        if (!what.isEmpty())
            report.Add(QStringLiteral("存货核算"),
                       QStringLiteral("存货核算 %1：%2").arg(led.Value(0).toString(), what));
    }
}

// ---- 3. the stock ledger against account 1243 ----------------------------------

const QString kStockAccount = QStringLiteral("1243");

// Sets the value of the stock ledger against the account's opening plus the period's vouchers. The
// account's own CurrentBal is not used; that balance is a matter for TrialBalanceAndParents.
void StockAccount(Connection& conn, const Period& p, Report& report) {
    const double ledger = Num(conn.Scalar(
        QStringLiteral("select sum(CurrentTotal) from aAccItems where iYear=? and iPeriod=?"), {p.year, p.period}));
    Recordset acc = conn.OpenRecordset(
        QStringLiteral("select MonthBeginBal,DC from aMyAccList where \"Year\"=? and Period=? and AccID=?"),
        {p.year, p.period, kStockAccount});
    // Turned to the debit side so that it can be added to debit less credit below: an opening of
    // 200 on an account marked as credit counts as -200. An account missing from the period counts
    // as 0.
    const double opening = acc.IsEOF() ? 0 : (Num(acc.Value(1)) != 0 ? 1 : -1) * Num(acc.Value(0));
    // The trailing % takes in vouchers on sub-accounts, while the opening comes from the row of
    // 1243 itself. This fits together only as long as a parent's opening includes its children's,
    // which TrialBalanceAndParents checks.
    const double moved = Num(conn.Scalar(QStringLiteral("select sum(Debit)-sum(Credit) from aVoucher "
                                                        "where \"Year\"=? and Period=? and AccID like ?"),
                                         {p.year, p.period, kStockAccount + u'%'}));
    // The list by voucher below serves to explain a difference in the totals and is made only when
    // there is one.
    if (Cents(ledger) == Cents(opening + moved)) return;
    report.Add(QStringLiteral("库存商品"),
               QStringLiteral("存货核算金额 %1，库存商品(1243) 期初 %2 加本期凭证 %3 为 %4")
                   .arg(Money(ledger), Money(opening), Money(moved), Money(opening + moved)));

    // Voucher by voucher: what each voucher posts to 1243 against the
    // movements recorded under it.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral(
            "with led as (select ifnull(VoucherWord,'') w,ifnull(VoucherID,'') n,sum(InTotal-OutTotal) v,"
            "max(OrderID) doc from aAccActivities where iYear=?1 and iPeriod=?2 group by 1,2),"
            "vou as (select VoucherType w,TransID n,sum(Debit-Credit) v,max(DataSourceID) doc from aVoucher "
            "where \"Year\"=?1 and Period=?2 and AccID like ?3 group by 1,2),"
            "k as (select w,n from led union select w,n from vou) "
            "select k.w,k.n,ifnull(vou.v,0),ifnull(led.v,0),coalesce(vou.doc,led.doc) from k "
            "left join led on led.w=k.w and led.n=k.n left join vou on vou.w=k.w and vou.n=k.n "
            "where round(ifnull(vou.v,0)*100)<>round(ifnull(led.v,0)*100) order by k.w,cast(k.n as integer)"),
        {p.year, p.period, kStockAccount + u'%'});
    // The query's k joins the voucher numbers of both sides, so a voucher without movements, or
    // movements without a voucher on 1243, still appear with 0 on the other side. Movements that
    // have no voucher word print as 无凭证, with the highest of their document numbers as a lead.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString voucher = rs.Value(0).toString().isEmpty()
                                    ? QStringLiteral("无凭证")
                                    : QStringLiteral("凭证 %1-%2").arg(rs.Value(0).toString(), rs.Value(1).toString());
        report.Add(QStringLiteral("库存商品凭证"),
                   QStringLiteral("%1（单据 %2）：库存商品 %3，存货核算 %4")
                       .arg(voucher, rs.Value(4).toString(), Money(Num(rs.Value(2))), Money(Num(rs.Value(3)))));
    }
}

// ---- 4. partners against their sub-accounts ------------------------------------

void Partners(Connection& conn, const Period& p, Report& report, bool customers) {
    // Cards are grouped by their account, because several partners may share one and only their
    // sum can then match it: customers with 300 and 200 on the same account need 500 there. Null
    // and blank accounts fall together into one group.
    const QString sql =
        customers ? QStringLiteral("select trim(ifnull(AccReceivable,'')),group_concat(CustID,'、'),sum(CurrentBal) "
                                   "from sCustomers group by 1 order by 1")
                  : QStringLiteral("select trim(ifnull(GLAccNo,'')),group_concat(SupplierNo,'、'),sum(PayBal) "
                                   "from pSuppliers group by 1 order by 1");
    const QString who = customers ? QStringLiteral("客户") : QStringLiteral("供应商");
    Recordset rs = conn.OpenRecordset(sql);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString account = rs.Value(0).toString();
        const QString names = rs.Value(1).toString();
        const double card = Num(rs.Value(2));
        // Having no account is reported only when the balances of these partners do not sum to
        // zero, since no ledger account could then answer for that amount.
        if (account.isEmpty()) {
            if (Cents(card) != 0)
                report.Add(who, QStringLiteral("%1 %2 没有自己的明细科目，余额 %3").arg(who, names, Money(card)));
            continue;
        }
        Recordset acc = conn.OpenRecordset(
            QStringLiteral("select MonthBeginBal,DC from aMyAccList where \"Year\"=? and Period=? and AccID=?"),
            {p.year, p.period, account});
        // Without a row for the period there is no opening to compute from, so this is reported
        // and the comparison skipped.
        if (acc.IsEOF()) {
            report.Add(who, QStringLiteral("%1 %2 的科目 %3 不在本期科目表中").arg(who, names, account));
            continue;
        }
        // Opening and movements on the side the card keeps: debit for a
        // receivable, credit for a payable.
        const bool accountDebit = Num(acc.Value(1)) != 0;
        // Brought to the debit side first, whichever side the account is kept on, so that the
        // voucher sum of debit less credit can be added directly.
        const double openingDebit = (accountDebit ? 1 : -1) * Num(acc.Value(0));
        const double moved = Num(conn.Scalar(QStringLiteral("select sum(Debit)-sum(Credit) from aVoucher "
                                                            "where \"Year\"=? and Period=? and AccID=?"),
                                             {p.year, p.period, account}));
        // For a supplier with an opening credit of 800 and 200 more credited in the period,
        // openingDebit is -800 and moved is -200; turning the sign gives 1000, the positive figure
        // the card holds in PayBal.
        const double booked = customers ? openingDebit + moved : -(openingDebit + moved);
        if (Cents(booked) != Cents(card))
            report.Add(who, QStringLiteral("%1 %2：卡片余额 %3，科目 %4 余额 %5")
                                .arg(who, names, Money(card), account, Money(booked)));
    }
}

// ---- 5. documents, vouchers and movements --------------------------------------

// The stock ledger kind of a stock movement document and the number its
// voucher maker records it under.
const char* const kDocKind =
    "case when h.ActivityType='入库' then case h.TypeID when 1 then 6 when 2 then 11 when 3 then 10 when 4 then 4 "
    "when 6 then 8 when 8 then 12 else 0 end else case h.TypeID when 1 then "
    "(case when h.DataSource='发货单' then 3 else 2 end) when 2 then 13 when 3 then 7 when 5 then 9 when 6 then 14 "
    "else 0 end end";
// The listed kinds are recorded under the movement's own number, the others under the number of
// the document they came from. Like kDocKind, this is a piece of SQL that expects iActivities
// under the alias h.
const char* const kDocRef =
    "case when (h.ActivityType='入库' and h.TypeID in (2,3,8)) or (h.ActivityType='出库' and h.TypeID in (2,6)) "
    "then h.ActivityID else h.SourceID end";

// The posting codes that record a kind in the ledger (the document's rule or
// its cost rule).
QStringList KindCodes(int kind) {
    // One of a kind's codes being on is enough for Movements to expect ledger rows. A kind without
    // codes is never expected there.
    switch (kind) {
        case 2: return {QStringLiteral("1004"), QStringLiteral("1006")};
        case 3: return {QStringLiteral("1005"), QStringLiteral("1006")};
        case 4: return {QStringLiteral("1003"), QStringLiteral("1006")};
        case 6: return {QStringLiteral("2005"), QStringLiteral("2006")};
        case 7: return {QStringLiteral("2003")};
        default:
            // Kinds 8 to 14 map in order onto 3001 to 3007: kind 11 gives 3001 + 11 - 8 = 3004.
            // DocumentVouchers spells out the same codes in its queries, so the two have to change
            // together.
            if (kind >= 8 && kind <= 14) return {QString::number(3001 + kind - 8)};
            return {};
    }
}

// Compares the quantities of the year's stock documents with those of the stock ledger, by kind,
// document and item. Only the document side is filtered by the posting rules, so ledger rows of a
// kind whose rules are off are reported against a document quantity of 0.
void Movements(Connection& conn, const Period& p, const QtyScale& qty,
               const QHash<QString, QPair<QString, bool>>& rules, Report& report) {
    const auto covered = [&](int kind) {
        for (const QString& code : KindCodes(kind))
            if (rules.value(code).second) return true;
        return false;
    };
    // Kept as text because substr gives text, and SQLite does not convert a bound number to
    // compare it with such an expression; the year bound as a number would match no document.
    const QString year = QString::number(p.year);
    QMap<QString, double> docs, ledger;
    // The kind is padded to two digits so that sorting the keys as text also sorts the kinds: 02
    // comes before 11. Upper case brings together numbers written in different case. The key is
    // split at the bars again for the report, so neither number may contain one.
    const auto key = [](int kind, const QString& ref, const QString& item) {
        return QStringLiteral("%1|%2|%3").arg(kind, 2, 10, QLatin1Char('0')).arg(ref.toUpper(), item.toUpper());
    };
    Recordset d = conn.OpenRecordset(
        QStringLiteral("select %1 kind,%2 ref,l.ItemID,sum(case when h.ActivityType='入库' then l.ItemQuantities "
                       "else l.CheckQuantities end) from iActivities h join iActivitiesDetail l "
                       "on l.ActivityID=h.ActivityID where substr(h.\"Date\",1,4)=? and "
                       "ifnull(h.DataSource,'')<>'期初库存' group by 1,2,3")
            .arg(QString::fromUtf8(kDocKind), QString::fromUtf8(kDocRef)),
        {year});
    for (; !d.IsEOF(); d.MoveNext()) {
        const int kind = int(Num(d.Value(0)));
        // Kind 0 is what kDocKind gives for combinations it does not know; they are left out, as
        // are kinds no active rule records.
        if (kind == 0 || !covered(kind)) continue;
        // Added and not assigned, since rows the query keeps apart by case meet under one key
        // here.
        docs[key(kind, d.Value(1).toString(), d.Value(2).toString())] += Num(d.Value(3));
    }
    // The ledger records kinds 4 and 7 under the return's number, but kDocRef gives the document
    // the return came from; the two joins translate the one into the other. Kinds 15 and 16 are
    // left out because kDocKind has no stock document for them. In and out quantities are added,
    // as the kind already tells the direction.
    Recordset l = conn.OpenRecordset(
        QStringLiteral("select a.iType,case a.iType when 4 then r.OrderID when 7 then q.POrderNO else a.OrderID end,"
                       "a.ItemID,sum(a.InQty+a.OutQty) from aAccActivities a "
                       "left join sReturn r on a.iType=4 and r.SaleReturnID=a.OrderID "
                       "left join pReturn q on a.iType=7 and q.ReturnNO=a.OrderID "
                       "where a.iYear=? and a.iType not in (15,16) group by 1,2,3"),
        {p.year});
    for (; !l.IsEOF(); l.MoveNext())
        ledger[key(int(Num(l.Value(0))), l.Value(1).toString(), l.Value(2).toString())] += Num(l.Value(3));

    // Keys of both sides, so that a document missing from the ledger and a ledger row without a
    // document are both found; the missing side reads as 0.
    QSet<QString> keys;
    for (auto it = docs.cbegin(); it != docs.cend(); ++it) keys.insert(it.key());
    for (auto it = ledger.cbegin(); it != ledger.cend(); ++it) keys.insert(it.key());
    // A hash set has no fixed order; sorting makes the report the same from run to run, which also
    // decides which lines fall within the limit of Report.
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    for (const QString& k : sorted) {
        const double a = docs.value(k), b = ledger.value(k);
        if (qty.Of(a) == qty.Of(b)) continue;
        const QStringList parts = k.split(u'|');
        report.Add(QStringLiteral("存货核算记录"),
                   QStringLiteral("单据 %1 货品 %2（存货核算类型 %3）：出入库数量 %4，存货核算数量 %5")
                       .arg(parts[1], parts[2], QString::number(parts[0].toInt()), Qty(a), Qty(b)));
    }

    // A movement that carries a value belongs to a voucher.
    Recordset nv = conn.OpenRecordset(
        QStringLiteral("select OrderID,ItemID,InTotal+OutTotal from aAccActivities where iYear=? and "
                       "round((InTotal+OutTotal)*100)<>0 and (ifnull(VoucherWord,'')='' or "
                       "ifnull(VoucherID,'') in ('','0')) order by autoid"),
        {p.year});
    // A voucher number of '0' counts as none, just like an empty one, and rows whose value rounds
    // to zero cents need no voucher.
    for (; !nv.IsEOF(); nv.MoveNext())
        report.Add(QStringLiteral("存货核算凭证"),
                   QStringLiteral("单据 %1 货品 %2 的存货核算记录有金额 %3 却没有凭证")
                       .arg(nv.Value(0).toString(), nv.Value(1).toString(), Money(Num(nv.Value(2)))));
}

// Looks both ways: each document of the year whose rule is on needs a voucher with its number and
// the expected summary, and each voucher that names a document needs that document to exist. Only
// presence is tested here, not the amounts.
void DocumentVouchers(Connection& conn, const Period& p, const QHash<QString, QPair<QString, bool>>& rules,
                      Report& report) {
    // Every (document number, summary) a voucher of the year carries.
    QSet<QString> vouchers;
    // Number and summary together form the key, since one document can have several vouchers, such
    // as one for the sale and one for its cost.
    Recordset v = conn.OpenRecordset(QStringLiteral("select distinct upper(trim(DataSourceID)),DataSource from "
                                                    "aVoucher where \"Year\"=? and ifnull(DataSourceID,'')<>''"),
                                     {p.year});
    for (; !v.IsEOF(); v.MoveNext()) vouchers.insert(v.Value(0).toString() + u'|' + v.Value(1).toString());

    // Each query gives the document number, its posting code, the text
    // after the rule's name (or in place of it, starting with "="), and its date.
    static const char* const queries[] = {
        "select SaleOrderID,'1001','',OrderDate from sOrder where OrderType='订单' and Runed<>0 and "
        "round(TotalAmount*100)<>0",
        "select SaleOrderID,'1004','',OrderDate from sOrder where OrderType='现款销售' and round(TotalAmount*100)<>0",
        "select CollectId,'1002','',\"Date\" from sCollection where round(Amount*100)<>0 and ifnull(PaymentNo,'') "
        "not in (select SaleOrderID from sOrder where OrderType='现款销售')",
        "select SaleReturnID,'1003',case ReturnMoneyKind when '冲减应收款' then '=冲减结转成本_冲减应收账款' else "
        "'=冲减结转成本_退还客户现金' end,ReturnDate from sReturn where ReturnMoneyKind in ('冲减应收款','退现金') "
        "and round(ReturnSum*100)<>0",
        "select POrderID,'2001','',\"Date\" from pOrder where CheckFlag<>0 and round(Total*100)<>0",
        "select PaybillId,'2002','',PayDate from pPayBill where round(PayTotal*100)<>0",
        "select ReturnNO,'2003',case ReturnType when '冲减应付款' then '_直接出库' else '_退现金' end,ReturnDate "
        "from pReturn where ReturnType in ('冲减应付款','退现金') and round(ReturnCost*100)<>0",
        "select SourceID,'2005','',\"Date\" from iActivities where ActivityType='入库' and TypeID=1 and "
        "round(ISumMoney*100)<>0",
        "select ActivityID,case TypeID when 2 then '3004' when 3 then '3003' else '3005' end,'',\"Date\" from "
        "iActivities where ActivityType='入库' and TypeID in (2,3,8) and round(ISumMoney*100)<>0 and "
        "ifnull(DataSource,'')<>'期初库存'",
        "select ActivityID,case TypeID when 2 then '3006' else '3007' end,'',\"Date\" from iActivities "
        "where ActivityType='出库' and TypeID in (2,6) and round(ISumMoney*100)<>0",
        "select SourceID,case ActivityType when '入库' then '3001' else '3002' end,'',\"Date\" from iActivities "
        "where ((ActivityType='入库' and TypeID=6) or (ActivityType='出库' and TypeID=5)) and "
        "round(ISumMoney*100)<>0",
    };
    const QString year = QString::number(p.year);
    for (const char* q : queries) {
        Recordset rs = conn.OpenRecordset(QString::fromUtf8(q));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // The queries read documents of all years; those of other years are dropped here,
            // because the voucher set holds this year's only.
            if (!rs.Value(3).toString().trimmed().startsWith(year)) continue;
            QString code = rs.Value(1).toString();
            // Goods received post under 2005 when that rule is on, else under the cost rule 2006.
            if (code == QLatin1String("2005") && !rules.value(code).second) code = QStringLiteral("2006");
            // A rule that is off posts nothing, so no voucher is missed. This has to come after
            // the change from 2005 to 2006, or receipts booked under the cost rule would be passed
            // over.
            if (!rules.value(code).second) continue;
            const QString tail = rs.Value(2).toString();
            // With a rule named X, an empty tail expects X and the tail "_退现金" expects X_退现金; a
            // tail that starts with "=" replaces the name altogether. Renaming a rule therefore
            // changes what is looked for.
            const QString summary = tail.startsWith(u'=') ? tail.mid(1) : rules.value(code).first + tail;
            const QString no = rs.Value(0).toString().trimmed();
            if (!vouchers.contains(no.toUpper() + u'|' + summary))
                report.Add(QStringLiteral("单据凭证"),
                           QStringLiteral("单据 %1 没有“%2”凭证（%3）").arg(no, summary, code));
        }
    }

    // A stopped order's open value is taken back by a red-ink voucher.
    if (rules.value(QStringLiteral("1001")).second) {
        // The open value is what was ordered but not shipped: 10 ordered, 4 shipped at a price of
        // 5 leave 30 and call for a voucher with flag set, while a fully shipped order leaves 0
        // and calls for none. The year is bound twice, as text for the date and as a number for
        // the voucher.
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("select o.SaleOrderID from sOrder o where o.OrderType='订单' and o.Runed<>0 and o.stop<>0 "
                           "and substr(o.OrderDate,1,4)=? and (select round(sum((Qty-QtyShiped)*Price)*100) "
                           "from sOrderDetail d where d.SaleOrderID=o.SaleOrderID)<>0 and not exists (select 1 "
                           "from aVoucher v where v.DataSourceID=o.SaleOrderID and v.\"Year\"=? and v.flag<>0)"),
            {year, p.year});
        for (; !rs.IsEOF(); rs.MoveNext())
            report.Add(QStringLiteral("单据凭证"),
                       QStringLiteral("中止的订单 %1 没有红字凭证").arg(rs.Value(0).toString()));
    }

    // No voucher without its document.
    Recordset orphans = conn.OpenRecordset(
        QStringLiteral(
            "select distinct v.DataSourceID,v.DataSource from aVoucher v where v.\"Year\"=? and "
            "ifnull(v.DataSourceID,'')<>'' and not exists (select 1 from sOrder where SaleOrderID=v.DataSourceID) "
            "and not exists (select 1 from sCollection where CollectId=v.DataSourceID) "
            "and not exists (select 1 from sReturn where SaleReturnID=v.DataSourceID) "
            "and not exists (select 1 from pOrder where POrderID=v.DataSourceID) "
            "and not exists (select 1 from pPayBill where PaybillId=v.DataSourceID) "
            "and not exists (select 1 from pReturn where ReturnNO=v.DataSourceID) "
            "and not exists (select 1 from iActivities where ActivityID=v.DataSourceID) "
            "and not exists (select 1 from Icheck where StockCheckID=v.DataSourceID) "
            "and not exists (select 1 from aExpense where ExpenseID=v.DataSourceID) "
            "and not exists (select 1 from aAccActivities where iType in (15,16) and OrderID=v.DataSourceID)"),
        {p.year});
    // Each table that can be a voucher's source is searched in turn, so a new kind of source
    // document has to be added to the query. Ledger kinds 15 and 16 are looked up in the ledger
    // itself. Vouchers that name no document are not looked at.
    for (; !orphans.IsEOF(); orphans.MoveNext())
        report.Add(
            QStringLiteral("凭证单据"),
            QStringLiteral("“%1”凭证的单据 %2 不存在").arg(orphans.Value(1).toString(), orphans.Value(0).toString()));
}

// ---- 6. goods in transit per purchase order ------------------------------------

const QString kTransitAccount = QStringLiteral("1201");

// An order's audit puts its value without the input tax (where the tax is
// kept apart) into 1201, and each receipt's cost voucher takes out its lines'
// value the same way: so per order, what is left in 1201 is the order's value
// less its receipts' before every line is received, and nothing after, to
// the cent: the completing receipt takes what the parts' own rounding left.
void GoodsInTransit(Connection& conn, const QtyScale& qty, const QHash<QString, QPair<QString, bool>>& rules,
                    Report& report) {
    // The names of the two rules serve as voucher summaries, which is how an order's audit and its
    // receipts are told apart below. Receipts are looked for under 2006 only, in line with
    // IsReconcilingBook, which wants 2005 off.
    const QString audit = rules.value(QStringLiteral("2001")).first;
    const QString receipt = rules.value(QStringLiteral("2006")).first;

    // What the vouchers of each order moved on 1201, in cents: this year's and the archived years'.
    QStringList tables{QStringLiteral("aVoucher")};
    // Orders and receipts are read below without regard to their year, so the vouchers have to
    // come from all years too. The escaped underscore stands for itself and not for any character;
    // aVoucher, already in the list, has none and is not taken twice.
    Recordset t = conn.OpenRecordset(QStringLiteral("select name from sqlite_master where type='table' and "
                                                    "name like '%\\_aVoucher' escape '\\' order by name"));
    for (; !t.IsEOF(); t.MoveNext()) tables << t.Value(0).toString();
    // Both are kept as positive amounts by order number in upper case: debits of the audit in
    // putIn, credits of the receipts in takenOut, hence the subtraction below.
    QHash<QString, qint64> putIn, takenOut;
    for (const QString& table : tables) {
        Recordset v = conn.OpenRecordset(QStringLiteral("select upper(trim(DataSourceID)),DataSource,sum(Debit-Credit) "
                                                        "from \"%1\" where AccID like ? and DataSource in (?,?) and "
                                                        "ifnull(DataSourceID,'')<>'' group by 1,2")
                                             .arg(table),
                                         {kTransitAccount + u'%', audit, receipt});
        for (; !v.IsEOF(); v.MoveNext()) {
            const qint64 cents = Cents(Num(v.Value(2)));
            if (v.Value(1).toString() == audit)
                putIn[v.Value(0).toString()] += cents;
            else
                takenOut[v.Value(0).toString()] -= cents;
        }
    }

    // The value of an amount without its tax, as the order's tax is kept.
    struct Order {
        QString no;
        bool taxApart = false;
        double rate = 0;
        // Set as soon as one line is not received in full; it decides which balance is expected in
        // the end.
        bool open = false;
        double value = 0, received = 0;
        // The amount includes the tax. At a rate of 0.13, 113 contains 0.13 * (113 / 1.13) = 13 of
        // tax, which leaves 100. The tax is rounded before it is taken off, so the order of these
        // steps decides the last cent.
        double Net(double amount) const {
            return taxApart ? RoundTo(amount - RoundTo(rate * (amount / (rate + 1)), 2), 2) : amount;
        }
    };
    // For such a book no order has its tax kept apart, so Net returns every amount unchanged.
    const bool smallTaxpayer =
        conn.Scalar(QStringLiteral("select CallingProperty from aGLInfo")).toString().trimmed() ==
        QStringLiteral("小规模纳税人");
    QMap<QString, Order> orders;
    // Audited orders only, as the audit is what puts value into 1201. The left join keeps orders
    // whose tax code is empty or unknown.
    Recordset o = conn.OpenRecordset(
        QStringLiteral("select o.POrderID,o.InvType,o.PurchaseTaxCode,t.TaxRate from pOrder o left join "
                       "gCorporationIncomeTax t on t.TaxCode=o.PurchaseTaxCode where o.CheckFlag<>0"));
    for (; !o.IsEOF(); o.MoveNext()) {
        Order order;
        order.no = o.Value(0).toString().trimmed();
        order.taxApart =
            !smallTaxpayer && o.Value(1).toString() != QStringLiteral("普通发票") && !IsBlank(o.Value(2).toString());
        order.rate = Num(o.Value(3)); // a code that names no tax item has no tax

        orders.insert(order.no.toUpper(), order);
    }
    Recordset d = conn.OpenRecordset(
        QStringLiteral("select upper(trim(POrderID)),SumTaxUnTax,minNumber,InQuantities from pOrderDetail"));
    for (; !d.IsEOF(); d.MoveNext()) {
        const auto it = orders.find(d.Value(0).toString());
        // Lines of orders that are not audited have no entry and are passed over; the receipts
        // below do the same.
        if (it == orders.end()) continue;
        // The tax is taken off line by line and the rounded results are added, which can differ by
        // cents from taking it off the order's total.
        it->value += it->Net(Num(d.Value(1)));
        if (qty.Of(Num(d.Value(2))) != qty.Of(Num(d.Value(3)))) it->open = true;
    }
    // Receipts carry the order's number in SourceID; that is the link between the two.
    Recordset r = conn.OpenRecordset(
        QStringLiteral("select upper(trim(h.SourceID)),l.ItemTotalMoney from iActivities h join iActivitiesDetail l "
                       "on l.ActivityID=h.ActivityID where h.ActivityType='入库' and h.TypeID=1"));
    for (; !r.IsEOF(); r.MoveNext()) {
        const auto it = orders.find(r.Value(0).toString());
        if (it == orders.end()) continue;
        it->received += it->Net(Num(r.Value(1)));
    }

    for (const Order& order : std::as_const(orders)) {
        const QString key = order.no.toUpper();
        const qint64 left = putIn.value(key) - takenOut.value(key);
        // An open order of 1000.00 net with 400.00 received must have 60000 cents left, from
        // 100000 put in and 40000 taken out. Once all lines are received the answer is 0 whatever
        // the rounded receipts add up to.
        const qint64 expected = order.open ? Cents(order.value) - Cents(order.received) : 0;
        if (left == expected) continue;
        report.Add(QStringLiteral("在途物资"),
                   QStringLiteral("采购订单 %1：在途物资(1201) 审核转入 %2，收货转出 %3，余 %4，应余 %5（%6）")
                       .arg(order.no, Money(putIn.value(key) / 100.0), Money(takenOut.value(key) / 100.0),
                            Money(left / 100.0), Money(expected / 100.0),
                            order.open ? QStringLiteral("未收完") : QStringLiteral("已收完")));
    }
}

} // namespace

// True when the book posts in the way the checks assume. Codes named in neither list, such as
// 1002, may be on or off; DocumentVouchers looks at those rules itself.
bool IsReconcilingBook(Connection& conn) {
    // Comes first because the queries below read these two tables and a database without them is
    // simply not such a book.
    if (!conn.TableExists(QStringLiteral("aGLInfo")) || !conn.TableExists(QStringLiteral("aPostSet"))) return false;
    if (Num(conn.Scalar(QStringLiteral("select IsCombine from aGLInfo"))) == 0) return false;
    const auto rules = Rules(conn);
    // These have to post automatically, or documents would move stock and balances without the
    // vouchers the checks count on.
    for (const char* on :
         {"1001", "2001", "1006", "2003", "2006", "3001", "3002", "3003", "3004", "3005", "3006", "3007"})
        if (!rules.value(QString::fromLatin1(on)).second) return false;
    // With these two off, the cost of deliveries and receipts goes through 1006 and 2006 alone,
    // the latter being the one summary GoodsInTransit looks for.
    for (const char* off : {"1005", "2005"})
        if (rules.value(QString::fromLatin1(off)).second) return false;
    return true;
}

// An empty list means that every check agreed. The lines are meant for reading and come in the
// order of the checks, followed by the counts of what was cut off.
QStringList ReconciliationProblems(Connection& conn) {
    QStringList out;
    const Period p = CurrentPeriod(conn);
    // Nearly all checks are bound to the year or period, and with year 0 they would compare empty
    // sets and find little wrong; the missing period is therefore a problem of its own.
    if (p.year == 0) return {QStringLiteral("账套没有当前会计期间")};
    QtyScale qty;
    qty.factor = std::pow(10.0, QuantityDecimals(conn));
    const auto rules = Rules(conn);

    Report report(out);
    DocumentTotals(conn, report);
    TrialBalanceAndParents(conn, p, report);
    // Passed on under one kind, so that these lines too fall under the limit.
    for (const QString& line : BalancesProblems(conn)) report.Add(QStringLiteral("科目余额"), line);
    ItemStock(conn, p, qty, report);
    StockAccount(conn, p, report);
    Partners(conn, p, report, true);
    Partners(conn, p, report, false);
    Movements(conn, p, qty, rules, report);
    DocumentVouchers(conn, p, rules, report);
    GoodsInTransit(conn, qty, rules, report);
    report.Finish();
    return out;
}
