#include "sample_year.h"

#include "accounting/voucher_numbers.h"
#include "accounting/vouchers/voucher_records.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "payroll/salary_posting.h"
#include "purchase/orders/purchase_order_records.h"
#include "payroll/salary_sheet.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"
#include "reports/custom/custom_report_formulas.h"
#include "trade/trade_driver.h"

#include <QDate>

#include <algorithm>

namespace {

constexpr int kYear = 2026;
// The company banks with 工商银行; 建设银行 takes the bills of exchange.
const QString kBank = QStringLiteral("1002001");
// The sample keeps 记账凭证: one word for every voucher.
const QString kWord = QStringLiteral("记");
// The last day of December the sample has traded when it ships.
constexpr int kDecemberDays = 18;

QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }

VoucherLine Line(const QString& summary, const QString& acc, double debit, double credit) {
    VoucherLine l;
    l.summary = summary;
    l.accID = acc;
    l.debit = RoundTo(debit, 2);
    l.credit = RoundTo(credit, 2);
    return l;
}

// A statement's shown amount ("1,234.50"); NaN when the cell shows no number.
double Shown(const MemorySheet& sheet, const char* ref) {
    const QString r = QString::fromLatin1(ref);
    bool ok = false;
    const double v = QString(sheet.CellText(CellRowOf(r), CellColOf(r))).remove(QLatin1Char(',')).toDouble(&ok);
    return ok ? v : qQNaN();
}

bool SameCents(double a, double b) { return !qIsNaN(a) && !qIsNaN(b) && qRound64(a * 100) == qRound64(b * 100); }

class SampleYear {
public:
    explicit SampleYear(Connection& conn) : conn_(conn) {}

    SampleYearResult Run() {
        TradeOptions o;
        o.seed = 20260101;
        o.from = QDate(kYear, 1, 1);
        o.to = QDate(kYear, 11, 30);
        o.perMonth = Volumes(1);
        o.planMonth = [this](TradeVolumes& v, int, int month) { v = Volumes(month); };
        // The sales manager signs the documents.
        o.clerk = QStringLiteral("004");
        // 上海联科's bill from before the book began is in dispute: it stays
        // unpaid through the year, for the bookkeeper to settle in December.
        o.openingHeld = {QStringLiteral("S004")};
        o.maxSaleQty = 10;
        o.minPurchaseQty = 4;
        o.maxPurchaseQty = 20;
        // Goods given or found come a few at a time.
        o.maxStockInQty = 3;
        // Customers and suppliers settle through 工商银行, the shop's takings
        // too; the cashier's box only takes what the cash and bank transfers move.
        o.settleThroughBank = true;
        o.salePrice = [this](const QString& customer, const QString& item) { return PriceFor(customer, item); };
        // Suppliers quote about what the goods cost when the book began.
        o.listCost = [this](const QString& item) {
            return conn_
                .Scalar(QStringLiteral("select BeginTotal/BeginQty from aAccItems where iYear=? and iPeriod=1 and "
                                       "ItemID=? and BeginQty<>0"),
                        {kYear, item})
                .toDouble();
        };
        o.onDay = [this](TradeDriver&, const QDate& day) { RunningCosts(day); };
        o.beforeMonthEnd = [this](TradeDriver&, int year, int period) { MonthEnd(year, period); };
        o.beforeCarryOver = [this](TradeDriver&, int year, int period) { return IncomeStatement(year, period); };
        o.afterCarryOver = [this](TradeDriver&, int year, int period) { return CarriedStatement(year, period); };
        o.afterMonthEnd = [this](TradeDriver&, int year, int period) { ClosedMonth(year, period); };
        TradeDriver driver(conn_, o);
        driver_ = &driver;
        const TradeReport& report = driver.Run();
        if (report.monthsClosed == 11 && !report.stopped) December(driver);

        SampleYearResult result;
        result.documents = report.Documents();
        result.monthsClosed = report.monthsClosed;
        QStringList kinds;
        for (auto it = report.saved.begin(); it != report.saved.end(); ++it)
            kinds << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        for (auto it = report.skipped.begin(); it != report.skipped.end(); ++it)
            kinds << QStringLiteral("%1 未做 %2").arg(it.key()).arg(it.value());
        result.summary = kinds.join(QStringLiteral("，"));
        result.problems = report.Problems() + problems_;
        if (report.monthsClosed != 11) result.problems << QStringLiteral("只结账了%1个月").arg(report.monthsClosed);
        driver_ = nullptr;
        return result;
    }

private:
    Connection& conn_;
    TradeDriver* driver_ = nullptr;
    QStringList problems_;
    double profit_ = 0;  // the income statement's profit of the month being closed
    double carried_ = 0; // the profit carried to 本年利润 in the months closed before it

    // The price plan's price for the customer's kind: wholesale customers pay
    // the wholesale price, agents the agent price, everyone else retail.
    double PriceFor(const QString& customer, const QString& item) {
        const QString kind =
            conn_.Scalar(QStringLiteral("select CustType from sCustomers where CustID=?"), {customer}).toString();
        const QString price = kind == QStringLiteral("批发客户") || kind == QStringLiteral("经销商")
                                  ? QStringLiteral("批发价")
                              : kind == QStringLiteral("代理商") ? QStringLiteral("代理价")
                                                                 : QStringLiteral("零售价");
        return conn_
            .Scalar(QStringLiteral("select UnitPrice from iItemPrices where ItemID=? and PriceName=?"), {item, price})
            .toDouble();
    }

    // Tens of documents of each kind a month; the shop sells every day, the
    // stock is counted at the end of each quarter, and December is busier.
    static TradeVolumes Volumes(int month) {
        TradeVolumes v;
        v.purchaseOrders = 12;
        v.receipts = 28;
        v.purchaseReturns = 2;
        v.payments = 20;
        v.salesOrders = month == 12 ? 30 : 22;
        v.shipments = month == 12 ? 30 : 26;
        v.stops = 1;
        v.cashSales = 20;
        v.salesReturns = 2;
        v.collections = 30;
        v.stockIns = 1;
        v.stockOuts = 1;
        v.counts = month % 3 == 0 ? 2 : 0;
        v.transfers = 4;
        v.advances = 3;
        v.claims = 3;
        return v;
    }

    double MonthBegin(const QString& acc) {
        return conn_
            .Scalar(QStringLiteral("select MonthBeginBal from aMyAccList where \"Year\"=? and Period=? and AccID=?"),
                    {gCurYear, gCurPeriod, acc})
            .toDouble();
    }

    // A voucher the bookkeeper enters by hand, left for the month's audit and posting.
    void Voucher(const QDate& day, QVector<VoucherLine> lines) {
        VoucherDraft d;
        d.year = gCurYear;
        d.period = gCurPeriod;
        d.word = kWord;
        short y = gCurYear, p = gCurPeriod;
        d.number = GetNextVoucherNo(conn_, kWord, y, p);
        d.date = DateText(day);
        d.glAdd = QStringLiteral("1");
        d.keeper = gUserName;
        d.lines = std::move(lines);
        const VoucherSaveResult r = WriteVoucher(conn_, d);
        if (!r.saved) problems_ << DateText(day) + QStringLiteral(" 凭证：") + r.message;
    }

    int Uniform(int low, int high) { return driver_->Uniform(low, high); }

    // What the company pays besides its trade: rent, last month's taxes and
    // social insurance, utilities, bank charges and the loan's interest.
    void RunningCosts(const QDate& day) {
        const QString bank = kBank;
        switch (day.day()) {
            case 5: {
                const QString s = QStringLiteral("支付本月房租");
                Voucher(day, {Line(s, QStringLiteral("5501"), 6000, 0), Line(s, QStringLiteral("5502"), 2000, 0),
                              Line(s, bank, 0, 8000)});
                break;
            }
            case 8: {
                // Last year's December pay, still owed when the book began.
                const double owed = MonthBegin(QStringLiteral("2151"));
                const QString s = QStringLiteral("发放上年12月工资");
                if (owed > 0) Voucher(day, {Line(s, QStringLiteral("2151"), owed, 0), Line(s, bank, 0, owed)});
                break;
            }
            case 15: {
                const double taxes = RoundTo(MonthBegin(QStringLiteral("2171")), 2);
                const double insurance = RoundTo(MonthBegin(QStringLiteral("2181")), 2);
                const QString s = QStringLiteral("缴纳上月税费及社保");
                QVector<VoucherLine> lines;
                if (taxes > 0) lines << Line(s, QStringLiteral("2171"), taxes, 0);
                if (insurance > 0) lines << Line(s, QStringLiteral("2181"), insurance, 0);
                const double paid = RoundTo(std::max(taxes, 0.0) + std::max(insurance, 0.0), 2);
                if (paid > 0) Voucher(day, lines << Line(s, bank, 0, paid));
                break;
            }
            case 20: {
                const double bill = Uniform(1200, 1900);
                const QString s = QStringLiteral("支付水电费");
                Voucher(day, {Line(s, QStringLiteral("5502"), bill, 0), Line(s, bank, 0, bill)});
                if (day.month() % 3 == 0) {
                    const QString i = QStringLiteral("支付短期借款利息");
                    Voucher(day, {Line(i, QStringLiteral("5503"), 2500, 0), Line(i, bank, 0, 2500)});
                }
                break;
            }
            case 25: {
                const double fee = Uniform(20, 90);
                const QString s = QStringLiteral("支付银行手续费");
                Voucher(day, {Line(s, QStringLiteral("5503"), fee, 0), Line(s, bank, 0, fee)});
                break;
            }
            default: break;
        }
    }

    // The month's last day before the vouchers are audited: depreciation,
    // the prepaid insurance written off, and the payroll.
    void MonthEnd(int year, int period) {
        const QDate day(year, period, QDate(year, period, 1).daysInMonth());
        const QString d = QStringLiteral("计提本月折旧");
        Voucher(day, {Line(d, QStringLiteral("5502"), 4000, 0), Line(d, QStringLiteral("1502"), 0, 4000)});
        if (MonthBegin(QStringLiteral("1301")) >= 500) {
            const QString a = QStringLiteral("摊销财产保险费");
            Voucher(day, {Line(a, QStringLiteral("5502"), 500, 0), Line(a, QStringLiteral("1301"), 0, 500)});
        }
        Payroll(year, period, day);
        SettlePending(day);
    }

    // The ledger balance of an account as the month's vouchers leave it,
    // posted or not.
    double Booked(const QString& acc) {
        return RoundTo(MonthBegin(acc) + conn_
                                             .Scalar(QStringLiteral("select sum(Debit-Credit) from aVoucher where "
                                                                    "\"Year\"=? and Period=? and AccID=? and "
                                                                    "ifnull(IfLogout,0)=0"),
                                                     {gCurYear, gCurPeriod, acc})
                                             .toDouble(),
                       2);
    }

    // What the month's counts, gifts and other stock slips left on
    // 待处理财产损溢 is settled once the manager has approved it: gains to
    // 营业外收入, losses to 管理费用.
    void SettlePending(const QDate& day) {
        const double pending = Booked(QStringLiteral("1911"));
        const QString s = QStringLiteral("处理本月财产损溢");
        if (pending < 0)
            Voucher(day, {Line(s, QStringLiteral("1911"), -pending, 0), Line(s, QStringLiteral("5301"), 0, -pending)});
        else if (pending > 0)
            Voucher(day, {Line(s, QStringLiteral("5502"), pending, 0), Line(s, QStringLiteral("1911"), 0, pending)});
    }

    // The month's salary sheet: standing pay, the month's bonuses and
    // absences, calculated with income tax, saved, allocated to the costs by
    // the allocation voucher, paid from the bank and marked paid.
    void Payroll(int year, int month, const QDate& day) {
        SalarySheet sheet;
        sheet.items = SalarySheetItems(conn_);
        const auto column = [&](const char* name) {
            for (int i = 0; i < sheet.items.size(); ++i)
                if (sheet.items[i].name == QString::fromUtf8(name)) return i;
            problems_ << QStringLiteral("没有工资项") + QString::fromUtf8(name);
            return -1;
        };
        const int bonus = column("绩效奖金"), absence = column("缺勤扣款"), gross = column("应发合计"),
                  insurance = column("代扣社保"), tax = column("个人所得税");
        if (std::min({bonus, absence, gross, insurance, tax}) < 0) return;
        QStringList staff;
        Recordset rs = conn_.OpenRecordset(
            QStringLiteral("select EmpID,EmpName from gEmployee where CurrentState='在职' order by EmpID"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            SalarySheetRow row;
            row.empId = FieldValue(rs.Fields(0)).toString();
            row.empName = FieldValue(rs.Fields(1)).toString();
            row.cells = QStringList(sheet.items.size(), QString());
            sheet.rows.append(row);
            staff << row.empId;
        }
        StandingValuesFill(conn_, sheet);
        TaxBracketCache taxes(conn_);
        QList<SalaryCalcGap> gaps;
        for (SalarySheetRow& row : sheet.rows) {
            row.cells[bonus] = QString::number(Uniform(4, 30) * 100);
            row.cells[absence] = QString::number(Uniform(1, 100) <= 15 ? Uniform(1, 4) * 100 : 0);
            SalaryCalcEmp(sheet.items, row, taxes, &gaps);
        }
        if (!gaps.isEmpty()) {
            problems_ << SalaryCalcGapMessage(gaps);
            return;
        }
        SalarySheetSave(conn_, {year, month, QStringLiteral("01")}, sheet);

        const AllocationVoucherOutcome allocated = AllocationVoucherSave(
            conn_, AllocationLinesBuild(conn_, year, month, false), year, month, [] { return false; });
        if (!allocated.written) problems_ << QStringLiteral("%1月工资费用分配：%2").arg(month).arg(allocated.message);

        double total = 0, withheld = 0, incomeTax = 0;
        for (const SalarySheetRow& row : sheet.rows) {
            total += row.cells[gross].toDouble();
            withheld += row.cells[insurance].toDouble();
            incomeTax += row.cells[tax].toDouble();
        }
        total = RoundTo(total, 2);
        withheld = RoundTo(withheld, 2);
        incomeTax = RoundTo(incomeTax, 2);
        const QString s = QStringLiteral("发放本月工资");
        Voucher(day, {Line(s, QStringLiteral("2151"), total, 0), Line(s, kBank, 0, total - withheld - incomeTax),
                      Line(s, QStringLiteral("2181"), 0, withheld), Line(s, QStringLiteral("2171"), 0, incomeTax)});
        PaymentMarksSave(conn_, year, month, staff);
    }

    // Before the carry-over, as the closing asks: the income statement's
    // profit of the month is the balance of the profit-and-loss accounts, and
    // its year's profit adds it to what the months before carried over.
    bool IncomeStatement(int year, int period) {
        const MemorySheet statement = ComputeReport(conn_, QStringLiteral("损益表"), year, period);
        profit_ = Shown(statement, "C19");
        const double accounts =
            conn_
                .Scalar(QStringLiteral("select sum(case when DC<>0 then -CurrentBal else CurrentBal end) from "
                                       "aMyAccList where \"Year\"=? and Period=? and substr(AccType,1,2)='损益' and "
                                       "length(AccID)=4"),
                        {year, period})
                .toDouble();
        if (!SameCents(profit_, accounts)) {
            problems_ << QStringLiteral("%1年%2月损益表净利润%3，损益科目%4")
                             .arg(year)
                             .arg(period)
                             .arg(rt::NumberText(profit_), rt::NumberText(accounts));
            return false;
        }
        return YearToDate(statement, year, period, RoundTo(carried_ + profit_, 2));
    }

    // After the carry-over the month shows no profit of its own, and the
    // year's profit is all carried. Looked at only: the statement stays
    // stored as the bookkeeper printed it before the carry-over.
    bool CarriedStatement(int year, int period) {
        carried_ = RoundTo(carried_ + profit_, 2);
        const MemorySheet statement = [&] {
            Transaction lookOnly(conn_);
            return ComputeReport(conn_, QStringLiteral("损益表"), year, period);
        }();
        if (!SameCents(Shown(statement, "C19"), 0)) {
            problems_ << QStringLiteral("%1年%2月结转损益后损益表本月净利润%3")
                             .arg(year)
                             .arg(period)
                             .arg(rt::NumberText(Shown(statement, "C19")));
            return false;
        }
        return YearToDate(statement, year, period, carried_);
    }

    // 本年累计 of 净利润 and 利润总额 (the sample books no 所得税).
    bool YearToDate(const MemorySheet& statement, int year, int period, double profit) {
        if (SameCents(Shown(statement, "D19"), profit) && SameCents(Shown(statement, "D17"), profit)) return true;
        problems_ << QStringLiteral("%1年%2月损益表本年累计净利润%3、利润总额%4，应为%5")
                         .arg(year)
                         .arg(period)
                         .arg(rt::NumberText(Shown(statement, "D19")), rt::NumberText(Shown(statement, "D17")),
                              rt::NumberText(profit));
        return false;
    }

    // After the closing: the profit carried to 本年利润 is the income
    // statement's, and the balance sheet of the month balances.
    void ClosedMonth(int year, int period) {
        const double carried =
            conn_
                .Scalar(QStringLiteral("select cCredit-cDebit from aMyAccList where \"Year\"=? and Period=? and "
                                       "AccID='3131'"),
                        {year, period})
                .toDouble();
        if (!SameCents(carried, profit_))
            problems_ << QStringLiteral("%1年%2月结转本年利润%3，损益表净利润%4")
                             .arg(year)
                             .arg(period)
                             .arg(rt::NumberText(carried), rt::NumberText(profit_));
        const MemorySheet sheet = ComputeReport(conn_, QStringLiteral("资产负债表"), year, period);
        if (!SameCents(Shown(sheet, "D36"), Shown(sheet, "H36")) ||
            !SameCents(Shown(sheet, "C36"), Shown(sheet, "G36")))
            problems_ << QStringLiteral("%1年%2月资产负债表不平衡").arg(year).arg(period);
    }

    // December as the user finds it: traded up to the middle of the month,
    // its first days' vouchers posted, the next ones audited, the last ones
    // just made.
    void December(TradeDriver& driver) {
        // The orders of the last days wait for the manager's audit.
        for (int d = 1; d <= kDecemberDays; ++d) {
            driver.Options().unauditedOrders = d > kDecemberDays - 5 ? 100 : 0;
            driver.TradeDay(QDate(kYear, 12, d));
        }
        WaitingPurchaseOrder();
        Mark(QDate(kYear, 12, 10), "ISCheck");
        Mark(QDate(kYear, 12, 5), "ISPost");
    }

    // A purchase order of the month's last day waits for the manager's audit
    // when the day's mix made none: the user finds every kind of order in
    // every state.
    void WaitingPurchaseOrder() {
        if (conn_.Exists(QStringLiteral("select 1 from pOrder where CheckFlag=0"))) return;
        const QDate day(kYear, 12, kDecemberDays);
        rt::SetToday(QDateTime(day, QTime(17, 0)));
        PurchaseOrderDoc doc;
        doc.number = ProposePurchaseOrderNumber(conn_);
        doc.date = DateText(day);
        doc.supplierId = QStringLiteral("S001");
        doc.empId = doc.checkManId = QStringLiteral("004");
        doc.payMethod = QStringLiteral("02");
        doc.shipMethod =
            conn_.Scalar(QStringLiteral("select ShipwayID from gShipVia where [default]<>0 order by rowid limit 1"))
                .toString();
        doc.invType = QStringLiteral("普通发票");
        PurchaseOrderLine l;
        l.itemId = QStringLiteral("0101002");
        l.unit = conn_.Scalar(QStringLiteral("select Unit from iItem where ItemID=?"), {l.itemId}).toString();
        l.taxRate = rt::NumberText(
            conn_.Scalar(QStringLiteral("select TaxRate from iItem where ItemID=?"), {l.itemId}).toDouble());
        l.qty = 10;
        l.price = 3300;
        l.amount = l.qty * l.price;
        doc.total = l.amount;
        doc.lines.append(l);
        const QString refusal = SavePurchaseOrder(conn_, doc, QString());
        if (!refusal.isEmpty()) problems_ << QStringLiteral("待审采购订单：") + refusal;
    }

    void Mark(const QDate& upTo, const char* flag) {
        QVector<VoucherChoice> choices;
        Recordset rs = conn_.OpenRecordset(
            QStringLiteral("select distinct VoucherType,TransID from aVoucher where \"Year\"=? and Period=? and "
                           "%1=0 and stampDate<=? order by VoucherType,cast(TransID as integer)")
                .arg(QLatin1String(flag)),
            {gCurYear, gCurPeriod, DateText(upTo)});
        for (; !rs.IsEOF(); rs.MoveNext())
            choices.append({FieldValue(rs.Fields(0)).toString(),
                            FieldValue(rs.Fields(1)).toString(),
                            gCurPeriod,
                            false,
                            true,
                            {}});
        int count = 0;
        DbError error;
        BatchDetail detail;
        const BatchOutcome done =
            QLatin1String(flag) == QLatin1String("ISPost")
                ? ApplyPostChoices(conn_, gCurYear, choices, gUserName, TodayPostDate(), &count, &error, &detail)
                : ApplyAuditChoices(conn_, gCurYear, choices, gUserName, &count, &error, &detail);
        if (done == BatchOutcome::FlagsFailed || done == BatchOutcome::RebuildFailed)
            problems_ << QStringLiteral("12月凭证：") + error.description;
        for (const QString& passed : detail.passedOver) problems_ << QStringLiteral("12月凭证：") + passed;
    }
};

} // namespace

SampleYearResult DriveSampleYear(Connection& conn) { return SampleYear(conn).Run(); }
