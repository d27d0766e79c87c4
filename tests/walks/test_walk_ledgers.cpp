// The cash and bank windows, the month end and the ledgers' filters entered
// whole by keys alone, each from its opening, by Enter through its controls
// in the window's own order, into its grid and out of it; a card or a
// document saved by its key and the book then read field by field, a filter
// queried and its list read as shown.
#include "common/kit/window_registry.h"
#include "platform/runtime/runtime.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

#include <iterator>

using walk::At;
using walk::Check;
using walk::Key;
using walk::Picked;
using walk::Stop;
using walk::Walk;

namespace {

const QString kPicker = QStringLiteral("frmPop");

// A list filter ends in its list and is queried by 查询.
void Query(Walk& w) {
    w.saveKey = 0;
    w.saveWord = QStringLiteral("查询");
}

// 现金银行设置: a stored name typed first shows that account locked, the
// keyboard staying on the name, and a key typed there is refused; 新增 by its
// key, then a new bank account: its name, the kind by an arrow key, an
// account code of the other kind said and emptied where it was typed, the account
// picked, the bank's name and number and the opening amount, where Enter,
// past the list, keeps the keyboard (never round onto the name, whose text
// the next keys would replace). Saved by Ctrl+S.
Walk CashBankCard() {
    Walk w;
    w.menuKey = QStringLiteral("aCashBank");
    w.windowClass = QStringLiteral("frmACashBank");
    w.stops = {
        At(QStringLiteral("kvtCBName"), QStringLiteral("现金")),
        Key(QStringLiteral("kvtCBName"), QStringLiteral("x"), 0, Qt::NoModifier,
            [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("您的数据已经锁定")); }),
        Key(QStringLiteral("kvtCBName"), QString(), Qt::Key_N, Qt::ControlModifier),
        // The kind is reached by Tab (Enter passes options by), chosen by the
        // arrow; Enter goes on to the account.
        Key(QStringLiteral("kvtCBName"), QStringLiteral("农行"), Qt::Key_Tab),
        Key(QStringLiteral("OptCash"), QString(), Qt::Key_Right),
        At(QStringLiteral("OptBank")),
        walk::Unknown(QStringLiteral("kvtAccID"), QStringLiteral("1001")),
        Picked(QStringLiteral("kvtAccID"), QStringLiteral("1002002")),
        At(QStringLiteral("txtBankName"), QStringLiteral("农业银行北京分行")),
        At(QStringLiteral("txtBankAccounts"), QStringLiteral("6228001")),
        At(QStringLiteral("txtBeginBal"), QStringLiteral("5000.5")),
        Key(QStringLiteral("txtBeginBal"), QString(), 0),
    };
    w.checks = {
        {QStringLiteral("select CBName||'|'||IsCash||'|'||AccID||'|'||BankName||'|'||BankAccounts||'|'||BeginBal||'|'||"
                        "CurrentBal||'|'||cYear||'|'||cPeriod from aCashBank where CBName='农行'"),
         QStringLiteral("农行|0|1002002|农业银行北京分行|6228001|5000.5|5000.5|2026|12")},
    };
    return w;
}

// 现金银行设置 with 保存 (Ctrl+S) pressed in the account while it holds one of
// the other kind: said, nothing stored, the keyboard kept there for the
// account picked at once; the bank account is then saved as above.
Walk CashBankCardSavedFromRefusedAccount() {
    Walk w = CashBankCard();
    for (Stop& stop : w.stops)
        if (stop.at == QStringLiteral("kvtAccID") && stop.typed == QStringLiteral("1001"))
            stop = walk::Unknown(QStringLiteral("kvtAccID"), QStringLiteral("1001"), Qt::Key_S, Qt::ControlModifier);
    return w;
}

// 现金银行设置: an account opened this period, typed into the name, shows
// locked; 修改 by Ctrl+M, then Enter through every box to the last, where it
// stays past the list; saved.
Walk CashBankCardUnchanged() {
    Walk w;
    w.menuKey = QStringLiteral("aCashBank");
    w.windowClass = QStringLiteral("frmACashBank");
    w.fixture = [](TestBook& book) {
        book.Exec(QStringLiteral(
            "insert into aCashBank(CBName,IsCash,AccID,BankName,BankAccounts,BeginBal,CurrentBal,cYear,cPeriod) "
            "values('农行',0,'1002002','农业银行北京分行','6228001',5000.5,5000.5,2026,12)"));
    };
    w.unchanged = {QStringLiteral("select CBName||'|'||IsCash||'|'||AccID||'|'||BankName||'|'||BankAccounts||'|'||"
                                  "BeginBal||'|'||CurrentBal||'|'||cYear||'|'||cPeriod from aCashBank where "
                                  "CBName='农行'")};
    w.stops = {
        At(QStringLiteral("kvtCBName"), QStringLiteral("农行")),
        Key(QStringLiteral("kvtCBName"), QString(), Qt::Key_M, Qt::ControlModifier,
            [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); }),
        At(QStringLiteral("kvtCBName")),
        At(QStringLiteral("kvtAccID")),
        At(QStringLiteral("txtBankName")),
        At(QStringLiteral("txtBankAccounts")),
        At(QStringLiteral("txtBeginBal")),
        Key(QStringLiteral("txtBeginBal"), QString(), 0),
    };
    return w;
}

// 银行存取款: the number proposed on leaving it (drawn for the day proposed
// as it is left), the date, into the grid on the first line's account; by
// Enter from cell to cell that takes a key: account, method, bill number and
// an amount in (the amount out passed by); the next line's unknown account
// meets the account picker, answered, and its method is next; its amount out;
// Enter on the empty third line's account keeps the keyboard there, none of
// the line's cells after it taking a key: the number, after the grid, would
// take the next keys over the one drawn. Saved under the number drawn.
Walk BankTransfer() {
    Walk w;
    w.menuKey = QStringLiteral("aBankAccess");
    w.windowClass = QStringLiteral("frmABankAccess");
    w.stops = {
        At(QStringLiteral("kvtOrderID")),
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-20")),
        At(QStringLiteral("vsFG@1,0"), QStringLiteral("工商银行")),
        At(QStringLiteral("vsFG@1,4"), QStringLiteral("02")),
        At(QStringLiteral("vsFG@1,5"), QStringLiteral("ZP001")),
        At(QStringLiteral("vsFG@1,6"), QStringLiteral("1000")),
        At(QStringLiteral("vsFG@2,0"), QStringLiteral("xx"),
           [](UiScript& ui) { ui.ExpectModal(kPicker, drive::PickCode(QStringLiteral("现金"))); }),
        At(QStringLiteral("vsFG@2,4"), QStringLiteral("01")),
        At(QStringLiteral("vsFG@2,5")),
        At(QStringLiteral("vsFG@2,6")),
        At(QStringLiteral("vsFG@2,7"), QStringLiteral("1000")),
        At(QStringLiteral("vsFG@3,0")),
        Key(QStringLiteral("vsFG@3,0"), QString(), 0),
    };
    w.checks = {
        {QStringLiteral("select OrderID||'|'||OrderType||'|'||cDate||'|'||TotalIn||'|'||TotalOut||'|'||IsCheck||'|'||"
                        "cYear||'|'||cPeriod from aBankAccess where cDate='2026年12月20日'"),
         QStringLiteral("20261215001|1|2026年12月20日|1000|1000|0|2026|12")},
        {QStringLiteral("select group_concat(x,' ') from (select RowID||':'||CBName||':'||PayMentID||':'||BillID||':'||"
                        "GotoIn||':'||GotoOut as x from aBankAccessDetail where OrderID='20261215001' order by RowID)"),
         QStringLiteral("1:工商银行:02:ZP001:1000:0 2:现金:01::0:1000")},
    };
    return w;
}

// 银行存取款: a slip not yet audited typed into the number shows locked;
// 修改 by Ctrl+M, then Enter through the date and every cell of its lines
// that takes a key, to the empty line's account, where it stays; saved.
Walk BankTransferUnchanged() {
    Walk w;
    w.menuKey = QStringLiteral("aBankAccess");
    w.windowClass = QStringLiteral("frmABankAccess");
    w.fixture = [](TestBook& book) {
        book.Exec(QStringLiteral(
            "insert into aBankAccess(OrderID,OrderType,cDate,RegestMan,TotalIn,TotalOut,IsCheck,cYear,cPeriod) "
            "values('20261220009',1,'2026年12月20日','System',1000,1000,0,2026,12)"));
        book.Exec(
            QStringLiteral("insert into aBankAccessDetail(OrderID,RowID,CBName,PayMentID,BillID,GotoIn,GotoOut) values"
                           "('20261220009',1,'工商银行','02','ZP001',1000,0),('20261220009',2,'现金','01','',0,1000)"));
    };
    w.unchanged = {
        QStringLiteral("select OrderID||'|'||OrderType||'|'||cDate||'|'||RegestMan||'|'||TotalIn||'|'||TotalOut||'|'||"
                       "IsCheck||'|'||cYear||'|'||cPeriod from aBankAccess where OrderID='20261220009'"),
        QStringLiteral("select group_concat(x,' ') from (select RowID||':'||CBName||':'||PayMentID||':'||BillID||':'||"
                       "GotoIn||':'||GotoOut as x from aBankAccessDetail where OrderID='20261220009' order by RowID)")};
    w.stops = {
        At(QStringLiteral("kvtOrderID"), QStringLiteral("20261220009")),
        Key(QStringLiteral("kvtOrderID"), QString(), Qt::Key_M, Qt::ControlModifier,
            [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); }),
        At(QStringLiteral("kvtOrderID")),
        At(QStringLiteral("kvtDate")),
        At(QStringLiteral("vsFG@1,0")),
        At(QStringLiteral("vsFG@1,4")),
        At(QStringLiteral("vsFG@1,5")),
        At(QStringLiteral("vsFG@1,6")),
        At(QStringLiteral("vsFG@2,0")),
        At(QStringLiteral("vsFG@2,4")),
        At(QStringLiteral("vsFG@2,5")),
        At(QStringLiteral("vsFG@2,7")),
        At(QStringLiteral("vsFG@3,0")),
        Key(QStringLiteral("vsFG@3,0"), QString(), 0),
    };
    return w;
}

// 现金银行明细: the date range by Enter, the choice of account by Tab, one
// account by the arrow key and its name; 查询 lists that account's audited movements in the range.
Walk BankJournal() {
    Walk w;
    w.menuKey = QStringLiteral("aBankAccessList");
    w.windowClass = QStringLiteral("frmABankAccessList");
    w.stops = {
        Key(QStringLiteral("optAllDate"), QString(), Qt::Key_Right),
        At(QStringLiteral("optDateRange")),
        At(QStringLiteral("kvtDateFr"), QStringLiteral("2026-10-01")),
        Key(QStringLiteral("kvtDateTo"), QStringLiteral("2026-11-30"), Qt::Key_Tab),
        Key(QStringLiteral("OptAll"), QString(), Qt::Key_Right),
        At(QStringLiteral("OptOnly")),
        // Past the list, which takes no typed text, round to the first date.
        At(QStringLiteral("kvtCBName"), QStringLiteral("现金")),
        Key(QStringLiteral("kvtDateFr"), QString(), 0),
    };
    Query(w);
    // The cash box's audited movements of October and November, each month
    // between its opening and its totals.
    w.shown = {{QStringLiteral("vsFG"), 1,
                QStringLiteral(" 20261004001 20261010001 20261013001 20261020001   20261101001 20261103001 20261106001 "
                               "20261122001  ")},
               {QStringLiteral("vsFG"), 2,
                QStringLiteral("现金 现金 现金 现金 现金 现金 现金 现金 现金 现金 现金 现金 现金")}};
    return w;
}

// 期末结转: nothing to type; Tab and Shift+Tab leave the keyboard with the
// window, which has no field; 结账 meets the first check that refuses, and
// the book's period stays.
Walk MonthEnd() {
    Walk w;
    w.menuKey = QStringLiteral("aMonthCheck");
    w.windowClass = QStringLiteral("FrmAMonthCheck");
    w.stops = {Key(QString(), QString(), Qt::Key_Tab), Key(QString(), QString(), Qt::Key_Tab, Qt::ShiftModifier)};
    w.saveKey = 0;
    w.saveWord = QStringLiteral("结账");
    w.saved = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("尚有未登账的凭证,不能结账!")); };
    w.checks = {{QStringLiteral("select Period from aPeriod where isCurrentPeriod<>0"), QStringLiteral("12")}};
    return w;
}

// 总分类账: year, the period range, the level, the option (reached by Tab and
// ticked by Space: Enter passes it), the account range; past the list round
// to the year.
Walk GeneralLedger() {
    Walk w;
    w.menuKey = QStringLiteral("aGL");
    w.windowClass = QStringLiteral("frmABookGL");
    w.stops = {
        At(QStringLiteral("txtYear"), QStringLiteral("2026")),
        At(QStringLiteral("kvtFromPeriod"), QStringLiteral("11")),
        At(QStringLiteral("kvtToPeriod"), QStringLiteral("12")),
        Key(QStringLiteral("txtCount"), QStringLiteral("1"), Qt::Key_Tab),
        At(QStringLiteral("ChkNotBuy"), QStringLiteral(" ")),
        At(QStringLiteral("kvtFromAccID"), QStringLiteral("1001")),
        At(QStringLiteral("kvtToAccID"), QStringLiteral("1002")),
        Key(QStringLiteral("txtYear"), QString(), 0),
    };
    Query(w);
    // Cash and bank, each with its opening row and November's and December's rows.
    w.shown = {{QStringLiteral("vsFGBookGL"), 0, QStringLiteral("1001   1002    ")}};
    return w;
}

// 分类明细账: year, the period range, the option (reached by Tab), the
// account; past the list round to the year.
Walk DetailLedger() {
    Walk w;
    w.menuKey = QStringLiteral("aGSL");
    w.windowClass = QStringLiteral("frmABookSGL");
    w.stops = {
        At(QStringLiteral("txtYear"), QStringLiteral("2026")),
        At(QStringLiteral("kvtFromPeriod"), QStringLiteral("12")),
        Key(QStringLiteral("kvtToPeriod"), QStringLiteral("12"), Qt::Key_Tab),
        At(QStringLiteral("ChkNotPost"), QStringLiteral(" ")),
        Picked(QStringLiteral("kvtAccID"), QStringLiteral("1002001")),
        Key(QStringLiteral("txtYear"), QString(), 0),
    };
    Query(w);
    // The bank account's vouchers of December, audited ones not yet posted
    // among them, between its opening and its totals.
    w.shown = {{QStringLiteral("vsF1"), 1,
                QStringLiteral(" 记_1 记_2 记_5 记_6 记_9 记_11 记_24 记_26 记_28 记_29 记_31 记_35 记_38 记_40 记_44 "
                               "记_45 记_59 记_61 记_64 记_66 记_67  ")}};
    return w;
}

// 日记账: the period range, both options (reached by Tab: Enter passes
// them), the account by its code; past the list round to the first period.
Walk Journal() {
    Walk w;
    w.menuKey = QStringLiteral("aJournal");
    w.windowClass = QStringLiteral("frmAJournal");
    w.stops = {
        At(QStringLiteral("kvTPeriod_0"), QStringLiteral("12")),
        Key(QStringLiteral("kvTPeriod_1"), QStringLiteral("12"), Qt::Key_Tab),
        Key(QStringLiteral("ChkNotPost"), QStringLiteral(" "), Qt::Key_Tab),
        At(QStringLiteral("ChkWhiplash")),
        At(QStringLiteral("kvtJType"), QStringLiteral("1002001")),
        Key(QStringLiteral("kvTPeriod_0"), QString(), 0),
    };
    Query(w);
    // The same vouchers, each day closed by its total.
    w.shown = {
        {QStringLiteral("vsF1"), 1,
         QStringLiteral(" 记_1 记_2 记_5 记_6 记_9 记_11  记_24 记_26 记_28  记_29 记_31 记_35  记_38 记_40 记_44  "
                        "记_45  记_59  记_61 记_64 记_66 记_67   ")}};
    return w;
}

// 日记账 with an account of none typed first: said, emptied and asked for
// again; the account typed at once is the journal's.
Walk JournalRefusedAccount() {
    return walk::RefusedBefore(Journal(), QStringLiteral("kvtJType"),
                               {walk::Unknown(QStringLiteral("kvtJType"), QStringLiteral("9999"))});
}

// 科目余额表: year, period, the option reached by Tab; Enter there passes
// the list round to the year.
Walk BalanceTable() {
    Walk w;
    w.menuKey = QStringLiteral("aBalance");
    w.windowClass = QStringLiteral("frmABookBal");
    w.stops = {
        At(QStringLiteral("txtYear"), QStringLiteral("2026")),
        Key(QStringLiteral("kvTPeriod"), QStringLiteral("11"), Qt::Key_Tab),
        At(QStringLiteral("ChkNotBuy"), QStringLiteral(" ")),
        Key(QStringLiteral("txtYear"), QString(), 0),
    };
    Query(w);
    // November's accounts with movement, under the second heading row.
    w.shown = {{QStringLiteral("vsFGBalance"), 0,
                QStringLiteral("科目代码 1001 1002 1002001 1131 1131001 1131002 1131003 1131004 1131005 1131006 1133 "
                               "1201 1243 1301 1502 1911 2121 2121001 2121002 2121003 2121004 2151 2171 2181 3131 "
                               "5101 5301 5401 5501 5502 5503 合计")}};
    return w;
}

// 科目余额表 with a period the year has not (13) typed first: said, the box
// shows the period it held again, selected, and the period typed at once
// replaces it.
Walk BalanceTableRefusedPeriod() {
    return walk::RefusedBefore(BalanceTable(), QStringLiteral("kvTPeriod"),
                               {walk::Unknown(QStringLiteral("kvTPeriod"), QStringLiteral("13"))});
}

// 试算平衡表: year, period, the option reached by Tab; Enter there passes
// the list round to the year.
Walk TrialBalance() {
    Walk w;
    w.menuKey = QStringLiteral("aTrialBal");
    w.windowClass = QStringLiteral("frmATrialBal");
    w.stops = {
        At(QStringLiteral("txtYear"), QStringLiteral("2026")),
        Key(QStringLiteral("kvTPeriod"), QStringLiteral("11"), Qt::Key_Tab),
        At(QStringLiteral("ChkNotPost"), QStringLiteral(" ")),
        Key(QStringLiteral("txtYear"), QString(), 0),
    };
    Query(w);
    // November's first-level accounts by class, each class closed by its total.
    w.shown = {{QStringLiteral("vsFG"), 0,
                QStringLiteral("科目代码 1001 1002 1009 1101 1102 1111 1121 1122 1131 1133 1141 1151 1161 1201 1221 "
                               "1231 1243 1244 1251 1261 1271 1281 1291 1301 1401 1402 1421 1501 1502 1505 1603 1701 "
                               "1801 1805 1901 1911 资产合计 2101 2111 2121 2131 2141 2151 2153 2161 2171 2176 2181 "
                               "2191 2211 2301 2311 2321 2331 2341 负债合计 3101 3111 3121 3131 3141 权益合计 5101 "
                               "5102 5201 5203 5301 5401 5402 5405 5501 5502 5503 5601 5701 5801 损益合计 本期累计")}};
    return w;
}

// The family's windows, each a row of the walk.
const walk::Row kWalks[] = {
    {"现金银行设置", CashBankCard},
    {"现金银行设置 科目被拒时保存", CashBankCardSavedFromRefusedAccount},
    {"现金银行设置 修改", CashBankCardUnchanged},
    {"银行存取款", BankTransfer},
    {"银行存取款 修改", BankTransferUnchanged},
    {"现金银行明细", BankJournal},
    {"期末结转", MonthEnd},
    {"总分类账", GeneralLedger},
    {"分类明细账", DetailLedger},
    {"日记账", Journal},
    {"日记账 科目被拒", JournalRefusedAccount},
    {"科目余额表", BalanceTable},
    {"科目余额表 期间被拒", BalanceTableRefusedPeriod},
    {"试算平衡表", TrialBalance},
};

} // namespace

class TestWalkLedgers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }
    // The windows propose dates and numbers from the program's today: the
    // walks run on one fixed day of the book's open month, so the numbers
    // they read do not turn with the hour (or the time zone) they run at.
    void init() { rt::SetToday(QDateTime(QDate(2026, 12, 15), QTime(10, 0))); }
    void cleanup() { rt::SetToday(QDateTime()); }

    void byEnterAlone_data() { walk::AddRows(kWalks, int(std::size(kWalks))); }
    void byEnterAlone() { walk::RunRow(kWalks); }
};

QTEST_MAIN(TestWalkLedgers)
#include "test_walk_ledgers.moc"
