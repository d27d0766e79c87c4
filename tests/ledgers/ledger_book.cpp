/*
 * Fills test databases with a small chart of accounts, twelve periods and vouchers, then runs
 * posting and month closing over them. The opening rows go in within one transaction and the login
 * state is loaded after it; vouchers come last because they take their year and period from
 * gCurYear and gCurPeriod. LedgerBook repeats a cycle of vouchers, posting and closing until May
 * 2006 is open, and ready_ tells whether it got there. TrialBook stops after the opening figures
 * and leaves vouchers and posting to its test.
 */
#include "ledgers/ledger_book.h"

#include "accounting/accounts/closing.h"
#include "accounting/vouchers/post_vouchers.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "support/ui_script.h"

#include <QDate>
#include <QTest>

namespace {

// `begin` is an amount on the account's own side, so 200 with `debit` false means a credit opening
// of 200.
struct Acc {
    const char* id;
    const char* name;
    const char* type;
    bool debit;
    bool last;
    double begin;
};

// Each parent repeats the opening of its sub-account (1001 and 100101 both 30), because the rows
// are inserted as they stand here. The first level alone balances: 30 + 500 debit against 200 +
// 330 credit.
const Acc kChart[] = {
    {"1001", "现金", "资产", true, false, 30},      {"100101", "人民币", "资产", true, true, 30},
    {"1002", "银行存款", "资产", true, false, 500}, {"100201", "工商银行", "资产", true, true, 500},
    {"1131", "应收账款", "资产", true, true, 0},    {"2121", "应付账款", "负债", false, true, 200},
    {"3101", "实收资本", "权益", false, true, 330}, {"5101", "主营业务收入", "损益", false, true, 0},
};

// Clearing before inserting leaves one settings row and one voucher word. aPeriod is left empty,
// so Periods must run next.
void BookSettings(TestBook& b, int year) {
    b.Exec(QStringLiteral("delete from aGLInfo"));
    b.Exec(QStringLiteral("insert into aGLInfo(StartYear,StartMonth,Calling,CallingProperty,AccLevel,AccStruct,"
                          "IsMustCheck,IsSameMan,IsCombine,StartFlag,VoucherWord) "
                          "values(?,1,'商品流通','一般纳税人',5,'43222',0,0,0,1,'记')"),
           {year});
    b.Exec(QStringLiteral("delete from aVoucherType"));
    b.Exec(QStringLiteral("insert into aVoucherType(sysWord) values('记')"));
    b.Exec(QStringLiteral("delete from aPeriod"));
}

void Periods(TestBook& b, int year, int current) {
    for (int p = 1; p <= 12; ++p) {
        const QDate begin(year, p, 1);
        // One month on and one day back gives the month's last day whatever its length: 2005/2
        // ends on the 28th.
        const QDate end = begin.addMonths(1).addDays(-1);
        // Months before `current` get Flag 1, and `current` itself gets isCurrentPeriod 1: with 5,
        // periods 1 to 4 are flagged and 5 is open.
        b.Exec(QStringLiteral("insert into aPeriod(\"Year\",Period,\"Begin\",\"End\",Flag,isCurrentPeriod) "
                              "values(?,?,?,?,?,?)"),
               {year, p, begin.toString(QStringLiteral("yyyy年M月d日")), end.toString(QStringLiteral("yyyy年M月d日")),
                p < current ? 1 : 0, p == current ? 1 : 0});
    }
}

void InsertLines(TestBook& b, int year, int period, const QString& number, const QString& date,
                 const QStringList& lines, bool checked, bool posted) {
    int n = 0;
    for (const QString& line : lines) {
        const QStringList f = line.split(u'|');
        // The values follow the column list, not the order of the text: the summary f[3] comes
        // before the account f[0]. Lines are numbered from 1 in list order, which matters because
        // the detail ledger shows the summary of a voucher's first line. A missing amount reads as
        // 0.
        b.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,"
                              "AccID,Debit,Credit,ISCheck,ISPost,IsFalse,DataSourceID,Keeper) "
                              "values(?,?,'记',?,?,?,?,?,?,?,?,?,0,'','System')"),
               {year, period, number, QString::number(++n), date, f.value(3), f.value(0), f.value(1).toDouble(),
                f.value(2).toDouble(), checked ? 1 : 0, posted ? 1 : 0});
    }
}

void Post(TestBook& b) {
    if (!PostVouchers(b.Conn())) QTest::qFail("posting failed", __FILE__, __LINE__);
}

// The answers are queued before CloseMonth runs, since it asks its questions while running.
// Success needs both the expected dialogs and the outcome Closed.
bool Close(TestBook& b, bool empty) {
    UiScript ui;
    if (empty) ui.ExpectMessage(QStringLiteral("当前会计期间无业务发生"), ui::vbYes);
    ui.ExpectMessage(QStringLiteral("是否确定已打印出损益表？"), ui::vbYes);
    // gCurPeriod still names the month being closed here; December has a backup message and a file
    // dialog besides the usual questions.
    if (gCurPeriod == 12)
        ui.ExpectMessage(QStringLiteral("年末结账处理前需要备份数据! "))
            .ExpectSaveFile(b.Folder() + QStringLiteral("/bak"));
    ui.ExpectMessage(QStringLiteral("月末结账完成！"));
    const bool closed = CloseMonth(b.Conn()) == ClosingOutcome::Closed;
    return ui.Verify() && closed;
}

} // namespace

LedgerBook::LedgerBook() {
    if (!IsValid()) return;
    LoginAs();
    Connection& c = Conn();
    c.BeginTrans();
    BookSettings(*this, 2005);
    Periods(*this, 2005, 12);
    // Opening figures of 2005's last two periods; November carries the year
    // totals December's posting adds to.
    for (int p = 11; p <= 12; ++p)
        for (const Acc& a : kChart) {
            const QString id = QString::fromLatin1(a.id);
            // Matches 1001 and 100101 but not 1002, so parent and sub-account carry the same year
            // totals of 500 and 500.
            const bool cash = id.startsWith(QStringLiteral("1001"));
            Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,AccType,SuperAcc,AccLevel,LastLevel,DC,"
                                "yrBegining,MonthBeginBal,CurrentBal,cDebit,cCredit,YDebit,YCredit,Active,CMType,"
                                "\"Year\",Period) values(?,?,?,?,?,?,?,?,?,?,0,0,?,?,0,'',2005,?)"),
                 {id, QString::fromUtf8(a.name), QString::fromUtf8(a.type), id.size() > 4 ? id.left(4) : QString(),
                  id.size() > 4 ? 2 : 1, a.last ? 1 : 0, a.debit ? 1 : 0, a.begin, a.begin, a.begin, cash ? 500.0 : 0.0,
                  cash ? 500.0 : 0.0, p});
        }
    for (const Acc& a : kChart)
        Exec(QStringLiteral("insert into aMyAccIni(\"Year\",Period,AccID,yrBegining,cDebit,cCredit,MonthBeginBal) "
                            "values(2005,1,?,?,0,0,?)"),
             {QString::fromLatin1(a.id), a.begin, a.begin});
    c.CommitTrans();
    // AddVoucher reads the current year and period from the login state, so both loads must come
    // before the first voucher.
    LoadBookSettings(c);
    LoadCurrentPeriod(c);

    AddVoucher(QStringLiteral("1"), QStringLiteral("2005年12月10日"),
               {QStringLiteral("100101|70|0|旧年投资"), QStringLiteral("3101|0|70|旧年投资")});
    Post(*this);
    // A successful close moves gCurPeriod on, which is how the next AddVoucher lands in the
    // following month. A failed one leaves ready_ false.
    if (!Close(*this, false)) return; // the year end: 2006/1
    AddVoucher(QStringLiteral("1"), QStringLiteral("2006年01月05日"),
               {QStringLiteral("2121|150|0|付货款"), QStringLiteral("100101|0|150|付现金")});
    AddVoucher(QStringLiteral("2"), QStringLiteral("2006年01月20日"),
               {QStringLiteral("100101|50|0|投资"), QStringLiteral("3101|0|50|投资")});
    Post(*this);
    if (!Close(*this, false)) return;
    AddVoucher(QStringLiteral("1"), QStringLiteral("2006年02月10日"),
               {QStringLiteral("1131|20|0|赊销"), QStringLiteral("3101|0|20|赊销")});
    Post(*this);
    if (!Close(*this, false)) return;
    AddVoucher(QStringLiteral("1"), QStringLiteral("2006年03月08日"),
               {QStringLiteral("100101|30|0|追加投资"), QStringLiteral("3101|0|30|追加投资")});
    Post(*this);
    if (!Close(*this, false)) return;
    AddVoucher(QStringLiteral("1"), QStringLiteral("2006年04月08日"),
               {QStringLiteral("100101|40|0|追加投资"), QStringLiteral("3101|0|40|追加投资")});
    Post(*this);
    if (!Close(*this, false)) return;
    AddVoucher(QStringLiteral("1"), QStringLiteral("2006年05月06日"),
               {QStringLiteral("100101|100|0|销售收款"), QStringLiteral("5101|0|100|销售收款")});
    // The odd amounts 999 and 7 make it visible if either of these two vouchers slips into a
    // balance.
    AddVoucher(QStringLiteral("2"), QStringLiteral("2006年05月07日"),
               {QStringLiteral("100101|999|0|未审核"), QStringLiteral("3101|0|999|未审核")}, false, false);
    AddVoucher(QStringLiteral("3"), QStringLiteral("2006年05月07日"),
               {QStringLiteral("100101|7|0|未登账"), QStringLiteral("3101|0|7|未登账")}, true, false);
    Post(*this);
    // May stays open: no Close follows, and the book counts as ready when the login state stands
    // at 2006/5.
    ready_ = gCurYear == 2006 && gCurPeriod == 5;
}

void LedgerBook::AddVoucher(const QString& number, const QString& date, const QStringList& lines, bool checked,
                            bool posted) {
    InsertLines(*this, gCurYear, gCurPeriod, number, date, lines, checked, posted);
}

TrialBook::TrialBook(const QStringList& accounts, int start) {
    if (!IsValid()) return;
    LoginAs();
    Connection& c = Conn();
    c.BeginTrans();
    BookSettings(*this, 2006);
    // BookSettings wrote StartMonth 1; this must follow it to take effect.
    Exec(QStringLiteral("update aGLInfo set StartMonth=?"), {start});
    Periods(*this, 2006, start);
    for (const QString& line : accounts) {
        const QStringList f = line.split(u'|');
        const double begin = f.value(4).toDouble();
        // Every account is written as a first-level last-level one, even a six-digit code, and
        // with zero year totals. A side other than 借 counts as credit.
        Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,AccType,SuperAcc,AccLevel,LastLevel,DC,yrBegining,"
                            "MonthBeginBal,CurrentBal,cDebit,cCredit,YDebit,YCredit,Active,CMType,\"Year\",Period) "
                            "values(?,?,?,'',1,1,?,?,?,?,0,0,0,0,0,'',2006,?)"),
             {f.value(0), f.value(1), f.value(2), f.value(3) == QStringLiteral("借") ? 1 : 0, begin, begin, begin,
              start});
        // The optional sixth and seventh fields land here alone; left out, they read as 0.
        Exec(QStringLiteral("insert into aMyAccIni(\"Year\",Period,AccID,yrBegining,cDebit,cCredit,MonthBeginBal) "
                            "values(2006,?,?,?,?,?,?)"),
             {start, f.value(0), begin, f.value(5).toDouble(), f.value(6).toDouble(), begin});
    }
    c.CommitTrans();
    LoadBookSettings(c);
    LoadCurrentPeriod(c);
}

void TrialBook::AddVoucher(const QString& number, const QStringList& lines, bool checked, bool posted) {
    // Dated the 15th with a two-digit month, so period 3 gives 2006年03月15日.
    InsertLines(*this, gCurYear, gCurPeriod, number,
                QStringLiteral("2006年%1月15日").arg(gCurPeriod, 2, 10, QLatin1Char('0')), lines, checked, posted);
}
