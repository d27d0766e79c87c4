/*
 * Fills an SQLite book that stands in a chosen period of a year, as the starting point for closing
 * tests, and offers ways to look at it afterwards. The constructor writes periods, accounts,
 * stock, cash and one posted voucher in a single transaction, then loads the settings and the
 * current period from those rows. Digest condenses the whole database into text, so two digests
 * can be compared to see whether anything changed. Figures reads one account's balances, and Plan
 * shows how SQLite would run a query.
 */
#include "accounts/closing_book.h"

#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QCryptographicHash>
#include <QDate>

namespace {

// One account with its figures for the current period. The c figures are the month's movements and
// the y figures those of the year so far, the month included.
struct Acc {
    const char* id;
    const char* name;
    const char* type;
    bool debit;
    bool last;
    double begin, current, cDebit, cCredit, yDebit, yCredit;
};

// The last-level accounts balance: 5000 + 2000 on the debit side equals 3000 + 4000 on the credit
// side. 1131 repeats the 2000 of its child 1131001, so adding up all rows would count that sum
// twice. A change to one figure needs its counterpart, both here and in the voucher below.
const Acc kChart[] = {
    {"1001", "现金", "资产", true, true, 4000, 5000, 1000, 0, 3000, 0},
    {"1002", "银行存款", "资产", true, true, 0, 0, 0, 0, 0, 0},
    {"1131", "应收账款", "资产", true, false, 2000, 2000, 0, 0, 0, 0},
    {"1131001", "华联", "资产", true, true, 2000, 2000, 0, 0, 0, 0},
    {"2121", "应付账款", "负债", false, true, 3000, 3000, 0, 0, 0, 0},
    {"3101", "实收资本", "权益", false, true, 3000, 4000, 0, 1000, 0, 1000},
    {"5101", "主营业务收入", "损益", false, true, 0, 0, 0, 0, 0, 0},
};

// A Null gets its own sign, so that a Null turning into an empty text still changes the digest.
QString Text(const QVariant& v) { return v.isNull() ? QStringLiteral("∅") : v.toString(); }

} // namespace

ClosingBook::ClosingBook(short current, short year) {
    // Without a valid book nothing is filled in or loaded, so a test has to check IsValid itself
    // before it goes on.
    if (!IsValid()) return;
    LoginAs();
    Connection& c = Conn();
    c.BeginTrans();
    Exec(QStringLiteral("insert into aGLInfo(StartYear,StartMonth,Calling,CallingProperty,AccLevel,AccStruct,"
                        "IsMustCheck,IsSameMan,IsCombine,StartFlag,VoucherWord) "
                        "values(?,1,'商品流通','一般纳税人',5,'43222',0,0,1,1,'记')"),
         {year});
    Exec(QStringLiteral("insert into aVoucherType(sysWord) values('记')"));
    for (int p = 1; p <= 12; ++p) {
        const QDate begin(year, p, 1);
        const QDate end = begin.addMonths(1).addDays(-1);
        // Periods before the current one carry Flag 1, and exactly one row is marked current. With
        // current = 3, periods 1 and 2 are flagged and 3 is current. The end date is the day
        // before the next month begins, which also fits leap years.
        Exec(QStringLiteral("insert into aPeriod(\"Year\",Period,\"Begin\",\"End\",Flag,isCurrentPeriod) "
                            "values(?,?,?,?,?,?)"),
             {year, p, begin.toString(QStringLiteral("yyyy年M月d日")), end.toString(QStringLiteral("yyyy年M月d日")),
              p < current ? 1 : 0, p == current ? 1 : 0});
        // Later periods have their calendar row only; accounts, stock and cash exist up to the
        // current period.
        if (p > current) continue;
        for (const Acc& a : kChart) {
            const QString id = QString::fromLatin1(a.id);
            // Ids longer than four characters hang below their first four: 1131001 belongs to
            // 1131, while 1131 has no parent.
            const QString parent = id.size() > 4 ? id.left(4) : QString();
            // Earlier periods get the year's movements without this month's: for 1001 that is 3000
            // - 1000 = 2000, against 3000 in the current period. Their balances are otherwise the
            // same in each period and do not run on from one to the next.
            Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,AccType,SuperAcc,AccLevel,LastLevel,DC,"
                                "yrBegining,MonthBeginBal,CurrentBal,cDebit,cCredit,YDebit,YCredit,Active,CMType,"
                                "\"Year\",Period) values(?,?,?,?,0,?,?,?,?,?,?,?,?,?,0,'',?,?)"),
                 {id, QString::fromUtf8(a.name), QString::fromUtf8(a.type), parent, a.last ? 1 : 0, a.debit ? 1 : 0,
                  a.begin, a.begin, a.current, a.cDebit, a.cCredit, a.yDebit - (p < current ? a.cDebit : 0),
                  a.yCredit - (p < current ? a.cCredit : 0), year, p});
        }
        Exec(QStringLiteral("insert into aAccItems(iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,CurrentTotal,"
                            "iCost) values(?,?,'A001',10,12,100,120,10),(?,?,'B001',5,3,50,30,10)"),
             {year, p, year, p});
        // The cash row repeats the figures of account 1001, and the bank row is all zero like
        // 1002, so cash book and ledger agree.
        Exec(QStringLiteral("insert into aCashBank(CBName,IsCash,AccID,BankName,BankAccounts,BeginBal,CurrentBal,"
                            "cDebit,cCredit,YDebit,YCredit,cYear,cPeriod) values"
                            "('现金',1,'1001','','',4000,5000,1000,0,3000,0,?,?),"
                            "('工行',0,'1002','工商银行','0200-1',0,0,0,0,0,0,?,?)"),
             {year, p, year, p});
    }
    for (const Acc& a : kChart)
        Exec(QStringLiteral("insert into aMyAccIni(\"Year\",Period,AccID,yrBegining,cDebit,cCredit,MonthBeginBal) "
                            "values(?,1,?,?,0,0,?)"),
             {year, QString::fromLatin1(a.id), a.begin, a.begin});
    // A stale row of the next period, which the closing replaces.
    Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,AccType,SuperAcc,LastLevel,DC,CurrentBal,MonthBeginBal,"
                        "\"Year\",Period) values('1001','旧现金','资产','',1,1,99,99,?,?)"),
         {year, current < 12 ? current + 1 : 1});
    // One posted voucher of the current period.
    const QString date = QDate(year, current, 10).toString(QStringLiteral("yyyy年MM月dd日"));
    // Debit and credit are 1000 each, the same as this month's movements of 1001 and 3101 in the
    // chart. Both lines are already checked and posted.
    Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,AccID,"
                        "Debit,Credit,ISCheck,ISPost,IsFalse,DataSourceID) values"
                        "(?,?,'记','1','1',?,'投资','1001',1000,0,1,1,0,''),"
                        "(?,?,'记','1','2',?,'投资','3101',0,1000,1,1,0,'')"),
         {year, current, date, year, current, date});
    // Transfers, claims, advances and stock movements of the year.
    Exec(QStringLiteral("insert into aBankAccess(OrderID,cYear,cPeriod) values('ZZ001',?,1),('ZZ900',?,1)"),
         {year, year - 1});
    // ZZ900 belongs to the year before, as do BX900 and the second stock movement below. With a
    // row on either side, a test can tell whether a step keeps to one year.
    Exec(QStringLiteral("insert into aBankAccessDetail(OrderID,RowID,CBName,GotoIn) values('ZZ001',1,'现金',10),"
                        "('ZZ900',1,'现金',20)"));
    Exec(QStringLiteral("insert into aExpense(ExpenseID,eYear,ePeriod) values('BX001',?,1),('BX900',?,1)"),
         {year, year - 1});
    Exec(QStringLiteral("insert into aExpenseDetail(ExpenseID,RowID,Money) values('BX001',1,5),('BX900',1,6)"));
    // Settled to the cent although the doubles differ; partly repaid; settled.
    Exec(QStringLiteral("insert into aEmpExpense(date1,EmpID,money,moneyPay) values"
                        "('2004年05月01日','E1',0.3,0.1+0.2),('2004年06月01日','E2',100,40),"
                        "('2005年01月05日','E3',50,50)"));
    Exec(QStringLiteral("insert into aAccActivities(iYear,iPeriod,ItemID,InQty) values(?,1,'A001',1),(?,1,'A001',2)"),
         {year, year - 1});
    c.CommitTrans();
    // Loaded after the commit, because both calls read the rows written above.
    LoadBookSettings(c);
    LoadCurrentPeriod(c);
}

// The first part lists the definition of each schema object, the second one hash per table. A
// changed definition shows up even if no row differs, and a differing line names its table.
QString ClosingBook::Digest(Connection& conn) {
    QStringList parts;
    // SQLite stores no sql text for the indexes it creates itself, hence the IFNULL.
    Recordset schema =
        conn.OpenRecordset(QStringLiteral("SELECT type, name, IFNULL(sql,'') FROM sqlite_master ORDER BY type, name"));
    QStringList tables;
    for (; !schema.IsEOF(); schema.MoveNext()) {
        parts << schema.Fields(0).Value().toString() + QLatin1Char(' ') + schema.Fields(1).Value().toString() +
                     QLatin1Char(' ') + schema.Fields(2).Value().toString();
        if (schema.Fields(0).Value().toString() == QLatin1String("table"))
            tables << schema.Fields(1).Value().toString();
    }
    for (const QString& t : tables) {
        if (t == QLatin1String("cWorkingLog")) continue; // the work log is written in its own savepoint
        Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT * FROM \"") + t + QLatin1Char('"'));
        QStringList rows;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.FieldCount(); ++i) cells << Text(rs.Fields(i).Value());
            rows << cells.join(QLatin1Char('|'));
        }
        // A select without an order promises no sequence, so the rows are sorted before hashing.
        // Rows that merely moved do not count as a change, while a duplicate row does.
        rows.sort();
        parts << t + QLatin1Char(':') +
                     QString::fromLatin1(
                         QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1)
                             .toHex());
    }
    return parts.join(QLatin1Char('\n'));
}

// An empty text means the account has no row in that period, which differs from a row of zeros.
// For 1001 in the current period the result is 4000|5000|1000|0|3000|0|4000. QString::number keeps
// six significant digits, so figures of a million or more would lose detail.
QString ClosingBook::Figures(const QString& accID, int year, int period) {
    Recordset rs = Conn().OpenRecordset(
        QStringLiteral("select MonthBeginBal,CurrentBal,cDebit,cCredit,YDebit,YCredit,yrBegining from aMyAccList "
                       "where AccID=? and \"Year\"=? and Period=?"),
        {accID, year, period});
    if (rs.IsEOF()) return QString();
    QStringList cells;
    for (int i = 0; i < 7; ++i) cells << QString::number(rs.Fields(i).Value().toDouble());
    return cells.join(QLatin1Char('|'));
}

// EXPLAIN QUERY PLAN describes the statement without running it, so the book stays as it is.
QString ClosingBook::Plan(const QString& sql) {
    Recordset rs = Conn().OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QStringList steps;
    // The readable description of a step is in the last column; the ones before it only hold
    // numbers.
    for (; !rs.IsEOF(); rs.MoveNext()) steps << rs.Fields(rs.FieldCount() - 1).Value().toString();
    return steps.join(QLatin1Char(';'));
}
