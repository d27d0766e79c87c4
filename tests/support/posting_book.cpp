/*
 * Builds a test book with known accounts, rules and tax items, and reads the posting results back
 * as text. The constructor writes the rows in one transaction, then loads the settings and period
 * and fixes today's date, which the destructor undoes. Tests adjust the book through the setters,
 * and the readers return rows as cells joined by "|", so an expected result is one plain string.
 * The ledger setter and readers are tied to period 3 of 2024, the period the constructor marks as
 * current.
 */
#include "support/posting_book.h"

#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/runtime/runtime.h"

namespace {

// One chart row. The level is not held here, as the constructor derives it from the length of id;
// last must be false for an account that has sub-accounts in the chart.
struct Account {
    const char* id;
    const char* name;
    bool last;
};

// Ids are plain digits and a sub-account's id starts with its parent's: 100201 lies under 1002,
// which is therefore not last-level. A new account must keep to this and have four or six digits,
// as the level is worked out from that.
const Account kChart[] = {
    {"1001", "现金", true},          {"1002", "银行存款", false},       {"100201", "工商银行", true},
    {"1131", "应收账款", false},     {"113101", "应收-华联商厦", true}, {"1133", "其他应收款", true},
    {"1201", "物资采购", true},      {"1243", "库存商品", true},        {"1911", "待处理财产损溢", true},
    {"2121", "应付账款", false},     {"212101", "应付-宏达电子", true}, {"2171", "应交税金", false},
    {"217101", "进项税额", true},    {"217102", "销项税额", true},      {"217103", "简易计税", true},
    {"5101", "主营业务收入", false}, {"510101", "商品销售收入", true},  {"5401", "主营业务成本", true},
    {"5501", "营业费用", true},      {"5502", "管理费用", true},
};

} // namespace

// On an invalid book nothing is set up, neither login, rows nor date, so a test has to check
// IsValid() before it relies on the contents.
PostingBook::PostingBook() {
    if (!IsValid()) return;
    LoginAs();
    Conn().BeginTrans();
    Exec(QStringLiteral("insert into aGLInfo(StartYear,StartMonth,Calling,CallingProperty,AccLevel,AccStruct,"
                        "IsMustCheck,IsSameMan,IsCombine,StartFlag,VoucherWord) "
                        "values(2024,1,'商品流通','一般纳税人',4,'4222',0,0,1,1,'记')"));
    Exec(QStringLiteral("insert into aVoucherType(sysWord) values('记')"));
    // Periods 1 and 2 get Flag 1, the rest 0, and only period 3 is current. The ledger methods
    // below have 2024 and 3 written into their SQL, so moving the current period means changing
    // them too.
    for (int p = 1; p <= 12; ++p) {
        const QDate begin(2024, p, 1);
        // The end is the day before the next month's first, which copes with any month length: for
        // p = 2, 2024-02-01 becomes 2024-03-01 and then 2024-02-29.
        Exec(QStringLiteral("insert into aPeriod(\"Year\",Period,\"Begin\",\"End\",Flag,isCurrentPeriod) "
                            "values(2024,?,?,?,?,?)"),
             {p, begin.toString(QStringLiteral("yyyy年MM月dd日")),
              begin.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy年MM月dd日")), p < 3 ? 1 : 0,
              p == 3 ? 1 : 0});
        // The chart is stored once per period, so the 20 accounts give 240 rows over the year.
        for (const Account& a : kChart) {
            const QString id = QString::fromLatin1(a.id);
            // Four digits give level 1 and any other length level 2: "1002" is 1, "100201" is 2.
            // An eight-digit id would also be stored as level 2.
            Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,AccLevel,LastLevel,\"Year\",Period) "
                                "values(?,?,?,?,2024,?)"),
                 {id, QString::fromUtf8(a.name), id.size() == 4 ? 1 : 2, a.last ? 1 : 0, p});
        }
    }
    // Cleared first, so that the five codes inserted next are the only tax items the book holds.
    Exec(QStringLiteral("delete from gCorporationIncomeTax"));
    Exec(QStringLiteral("insert into gCorporationIncomeTax(TaxCode,TaxName,TaxType,TaxRate,AccID) values"
                        "('01','增值税17%','1',0.17,'217102'),('02','增值税13%','1',0.13,'217102'),"
                        "('03','增值税3%','1',0.03,'217103'),('11','进项税17%','1',0.17,'217101'),"
                        "('12','进项税13%','1',0.13,'217101')"));
    Exec(QStringLiteral("insert into iItem(ItemID,ItemName,Unit,SaleTaxCode) values"
                        "('A001','电视机','台','01'),('A002','冰箱','台','01'),('B001','大米','袋','02'),"
                        "('C001','图书','本','03'),('X001','样品','个','99')"));
    // C02's accounts are empty strings, not nulls.
    Exec(QStringLiteral("insert into sCustomers(CustID,CustName,AccRevenue,AccReceivable) values"
                        "('C01','华联商厦','510101','113101'),('C02','散客','','')"));
    Exec(QStringLiteral("insert into pSuppliers(SupplierNo,SupplierName,GLAccNo) values('S01','宏达电子','212101')"));
    Exec(QStringLiteral("delete from aPayTerms")); // the template's methods name accounts this chart lacks
    Exec(QStringLiteral("insert into aPayTerms(PayMentID,PayMethod,CashBank) values"
                        "('01','现金','1001'),('02','转账支票','100201'),('03','空账户','')"));
    // Only changes rows that already exist, so both settings have to come with the template.
    Exec(QStringLiteral("update gSystem set SysValue='2' where SysID in ('QuantityPrecision','PricePrecison')"));

    // With the default arguments the rule has the voucher word on the SR side and no account on
    // either side.
    SetRule(QStringLiteral("1001"), true);
    SetRule(QStringLiteral("1002"), true, QStringLiteral("记"), QStringLiteral("1001"));
    // Here the SR side has a word but no account, while the CPL side has both.
    SetRule(QStringLiteral("1003"), true, QStringLiteral("记"), QString(), QStringLiteral("记"),
            QStringLiteral("1001"));
    SetRule(QStringLiteral("1004"), true, QStringLiteral("记"), QStringLiteral("1001"));
    SetRule(QStringLiteral("1005"), true);
    SetRule(QStringLiteral("1006"), true, QStringLiteral("记"), QStringLiteral("5401"), QString(),
            QStringLiteral("1243"));
    SetRule(QStringLiteral("2001"), true, QStringLiteral("记"), QStringLiteral("1201"));
    SetRule(QStringLiteral("2002"), true, QStringLiteral("记"), QStringLiteral("100201"));
    SetRule(QStringLiteral("2003"), true, QStringLiteral("记"), QStringLiteral("1243"), QStringLiteral("记"),
            QStringLiteral("1001"));
    SetRule(QStringLiteral("2005"), true, QStringLiteral("记"), QStringLiteral("1243"));
    SetRule(QStringLiteral("2006"), true, QStringLiteral("记"), QStringLiteral("1243"), QString(),
            QStringLiteral("1201"));
    for (const char* code : {"3001", "3003", "3004", "3005"})
        SetRule(QString::fromLatin1(code), true, QStringLiteral("记"), QStringLiteral("1243"), QString(),
                QStringLiteral("1911"));
    // The same two accounts as in the loop above with the sides exchanged.
    for (const char* code : {"3002", "3007"})
        SetRule(QString::fromLatin1(code), true, QStringLiteral("记"), QStringLiteral("1911"), QString(),
                QStringLiteral("1243"));
    SetRule(QStringLiteral("3006"), true, QStringLiteral("记"), QStringLiteral("5502"), QString(),
            QStringLiteral("1243"));
    // Advances and expense claims.
    SetRule(QStringLiteral("4001"), true, QStringLiteral("记"), QStringLiteral("1001"), QString(),
            QStringLiteral("1133"));
    SetRule(QStringLiteral("4002"), true, QStringLiteral("记"), QStringLiteral("1133"));
    SetRule(QStringLiteral("4003"), true, QStringLiteral("记"), QStringLiteral("1001"));
    SetRule(QStringLiteral("4004"), true, QStringLiteral("记"), QStringLiteral("1133"), QString(),
            QStringLiteral("1001"));

    Conn().CommitTrans();
    // Loaded once the rows are in place, because this state is taken from the book and would
    // otherwise miss them.
    LoadBookSettings();
    LoadCurrentPeriod();
    // The fixed day lies inside period 3, so a document dated today falls in the current period.
    rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
}

// The date is global to the process, so without this the fixed day would carry over into the next
// test. It also runs when the constructor returned early.
PostingBook::~PostingBook() { rt::SetToday(QDateTime()); }

// Every column is overwritten, so an argument left out does not keep the stored value:
// SetRule("1003", true) would empty the CPL word and account set up by the constructor. The rule's
// row must already exist, since an update of an unknown code changes nothing.
void PostingBook::SetRule(const QString& code, bool on, const QString& srWord, const QString& srAcc,
                          const QString& cplWord, const QString& cplAcc) {
    Exec(
        QStringLiteral("update aPostSet set IsAutoPost=?,SRVoucher=?,SRAccID=?,CPLVoucher=?,CPLAccID=? where PostID=?"),
        {on ? 1 : 0, srWord, srAcc, cplWord, cplAcc, code});
}

// Leaves words and accounts as they are, so a rule can be turned off and on again without setting
// it up anew.
void PostingBook::SwitchRule(const QString& code, bool on) {
    Exec(QStringLiteral("update aPostSet set IsAutoPost=? where PostID=?"), {on ? 1 : 0, code});
}

// Writes the book only; unlike SetIntegrated it does not load the settings again.
void PostingBook::SetTaxpayerKind(const QString& kind) {
    Exec(QStringLiteral("update aGLInfo set CallingProperty=?"), {kind});
}

// The mode is kept in the login state as well as in the book, hence the reload after the update.
void PostingBook::SetIntegrated(bool on) {
    Exec(QStringLiteral("update aGLInfo set IsCombine=?"), {on ? 1 : 0});
    LoadBookSettings();
}

// The old row is deleted first, so a second call replaces the balance instead of adding another
// row. Opening and current figures are set equal, and the cost is their quotient: 10 pieces for 25
// give 2.5, while a quantity of 0 gives cost 0 and avoids the division.
void PostingBook::SetLedger(const QString& item, double qty, double total) {
    Exec(QStringLiteral("delete from aAccItems where iYear=2024 and iPeriod=3 and ItemID=?"), {item});
    Exec(QStringLiteral("insert into aAccItems(iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,CurrentTotal,iCost) "
                        "values(2024,3,?,?,?,?,?,?)"),
         {item, qty, qty, total, total, qty != 0 ? total / qty : 0.0});
}

// A null reads as "null" and not as 0, so a test can tell an unset column from a stored zero.
QString PostingBook::Num(const QVariant& value) {
    return value.isValid() && !value.isNull() ? rt::NumberText(value.toDouble()) : QStringLiteral("null");
}

QStringList PostingBook::VoucherLines(const QString& docNo) {
    QStringList out;
    Recordset rs = Conn().OpenRecordset(
        QStringLiteral(
            "select VoucherType,TransID,Line,AccID,Debit,Credit,Description,IsFalse,DataSource from aVoucher "
            "where DataSourceID=? order by AutoID"),
        {docNo});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // The summary is written twice; a line whose two copies differ shows both.
        QString summary = rs.Value(6).toString();
        // If the copies are "A" and "B" the cell reads "A≠B", which no longer matches the expected
        // summary.
        if (rs.Value(8).toString() != summary) summary += QStringLiteral("≠") + rs.Value(8).toString();
        out << QStringList{rs.Value(0).toString(),
                           rs.Value(1).toString(),
                           rs.Value(2).toString(),
                           rs.Value(3).toString(),
                           Num(rs.Value(4)),
                           Num(rs.Value(5)),
                           summary,
                           rs.Value(7).toBool() ? QStringLiteral("1") : QStringLiteral("0")}
                   .join(u'|');
    }
    return out;
}

// Reads the same rows in the same order as VoucherLines, so entry n of one list describes the same
// line as entry n of the other.
QStringList PostingBook::VoucherMarks(const QString& docNo) {
    QStringList out;
    Recordset rs = Conn().OpenRecordset(
        QStringLiteral("select VoucherType,TransID,Line,flag,FlagSource,IfLogout from aVoucher where DataSourceID=? "
                       "order by AutoID"),
        {docNo});
    for (; !rs.IsEOF(); rs.MoveNext())
        out << QStringList{rs.Value(0).toString(), rs.Value(1).toString(),
                           rs.Value(2).toString(), rs.Value(3).toBool() ? QStringLiteral("1") : QStringLiteral("0"),
                           rs.Value(4).toString(), rs.Value(5).toBool() ? QStringLiteral("1") : QStringLiteral("0")}
                   .join(u'|');
    return out;
}

QStringList PostingBook::Movements(const QString& docNo) {
    QStringList out;
    Recordset rs = Conn().OpenRecordset(
        QStringLiteral(
            "select iType,DataSource,ItemID,RowID,InQty,OutQty,InTotal,OutTotal,InAllTotal,OutAllTotal,InTax,"
            "OutTax,TaxRate,VoucherWord,VoucherID,iYear,iPeriod,IsCreateVoucher from aAccActivities "
            "where OrderID=? order by autoid"),
        {docNo});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells{rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString(),
                          rs.Value(3).toString()};
        // Columns 4 to 12 are the quantities, amounts and tax rate, written through Num so that
        // nulls stay visible.
        for (int c = 4; c <= 12; ++c) cells << Num(rs.Value(c));
        cells << rs.Value(13).toString() << rs.Value(14).toString();
        // Every movement belongs to the current period, and says whether it
        // belongs to a voucher as it names one or none.
        if (rs.Value(15).toInt() != 2024 || rs.Value(16).toInt() != 3 ||
            rs.Value(17).toBool() == rs.Value(13).toString().isEmpty())
            cells << QStringLiteral("period or voucher flag wrong");
        // A sound row has 15 cells, and a 16th with the message makes the comparison fail. For the
        // flag, equality is the error: IsCreateVoucher true with an empty VoucherWord compares
        // true with true.
        out << cells.join(u'|');
    }
    return out;
}

QString PostingBook::Balance(const QString& item) {
    Recordset rs =
        Conn().OpenRecordset(QStringLiteral("select BeginQty,CurrentQty,BeginTotal,CurrentTotal,iCost from aAccItems "
                                            "where iYear=2024 and iPeriod=3 and ItemID=?"),
                             {item});
    // An empty result means there is no row at all; a row of zeros still gives five cells.
    if (rs.IsEOF()) return QString();
    QStringList cells;
    for (int c = 0; c < 5; ++c) cells << Num(rs.Value(c));
    return cells.join(u'|');
}

// Not part of the constructor, so a test that needs staff calls it. Employees carry their
// department's name as well as its id, and the two inserts have to agree on both.
void PostingBook::AddStaff() {
    Exec(QStringLiteral("insert into gDept(DeptID,DeptName,LowestDept,DeptLevel) values"
                        "('01','办公室',1,1),('02','销售部',1,1)"));
    Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,DeptID,DeptName) values"
                        "('001','张三','01','办公室'),('002','李四','02','销售部')"));
}
