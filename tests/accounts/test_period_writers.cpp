// Two copies of the program on one book: the first logs in with March 2024
// current, the second closes March (marks it closed and April current, as
// the closing does) before the first writes. Every writer that takes the
// period from the login state asks again inside its transaction and refuses
// with its message, leaving the book as it was; with March still open the
// same write goes through.
#include "accounting/cashbank/cashbank_records.h"
#include "accounting/expenses/expense_records.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/frm_a_voucher_check.h"
#include "accounting/vouchers/frm_a_voucher_post.h"
#include "accounting/vouchers/post_vouchers.h"
#include "accounting/vouchers/voucher_records.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/ledger/stock_adjust_window.h"
#include "inventory/ledger/stock_ledger_records.h"
#include "inventory/slips/stock_slip_records.h"
#include "payroll/salary_posting.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "support/book_snapshot.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "stock_slips/slip_fixture.h"
#include "vouchers/close_voucher_windows.h"

#include <QCheckBox>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

// The table pairs each writer with the exact text it must give back, so the two wordings are not
// interchangeable: the payroll and expense writers refuse with this one, the stock and the cash
// and bank writers with the next.
const QString kPeriod = QString::fromUtf8(kPeriodClosedText);
const QString kClosed = QString::fromUtf8(kMonthClosedText);

// The second copy of the program closes March on its own connection.
void CloseMarchElsewhere(TestBook& book) {
    // A connection of its own means the first copy can learn of the closing only from the book:
    // gCurYear and gCurPeriod still say March 2024 afterwards, and that stale state is what the
    // tests are about.
    Connection other;
    other.Open(book.Path());
    // Both marks change here, and April takes over the current mark in the next statement, so one
    // period is current before and after. These are plain updates: the rows of both periods must
    // already be in the book, as an update without a match changes nothing.
    other.Execute(QStringLiteral("update aPeriod set Flag=1,isCurrentPeriod=0 where \"Year\"=2024 and Period=3"));
    other.Execute(QStringLiteral("update aPeriod set isCurrentPeriod=1 where \"Year\"=2024 and Period=4"));
}

// A voucher 记 1 of March made by another user, 5502 against 1001.
void AddVoucher(TestBook& book, bool posted = false) {
    for (int line = 1; line <= 2; ++line)
        book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,"
                                 "AccID,Debit,Credit,Keeper,ISCheck,ISPost,IsFalse,DataSource,GlAdd) "
                                 "values(2024,3,'记','1',?,'2024年03月05日','付费',?,?,?,'张三',?,?,0,'凭证录入','0')"),
                  {QString::number(line), line == 1 ? QStringLiteral("5502") : QStringLiteral("1001"),
                   line == 1 ? 40.0 : 0.0, line == 1 ? 0.0 : 40.0, posted ? 1 : 0, posted ? 1 : 0});
}

// A cash box in March and, as the closing carries it, in April.
void AddCashBox(PostingBook& b) {
    // CloseMarchElsewhere only moves the period marks and carries no balances, so the April row
    // has to be put in beforehand. With the box present in both months, a refusal cannot come from
    // a box missing in the new period.
    b.Exec(QStringLiteral("insert into aCashBank(CBName,IsCash,AccID,BeginBal,CurrentBal,cDebit,cCredit,"
                          "YDebit,YCredit,cYear,cPeriod) values('现金箱',1,'1001',100,100,0,0,0,0,2024,3),"
                          "('现金箱',1,'1001',100,100,0,0,0,0,2024,4)"));
}

// A slip of 50 into the cash box.
BankAccessDoc CashSlip() {
    // The box name must match the row AddCashBox inserts, and the audit writer reads the slip back
    // by this orderID, so the three change together.
    BankAccessDoc doc;
    doc.orderID = QStringLiteral("20240310001");
    doc.date = QStringLiteral("2024年03月10日");
    BankAccessLine line;
    line.cbName = QStringLiteral("现金箱");
    line.gotoIn = 50;
    doc.lines = {line};
    return doc;
}

// Word, number and period name the voucher AddVoucher inserts. The period 3 travels inside the
// choice, while the batch calls get the year separately from gCurYear.
QVector<VoucherChoice> ChooseVoucherOne() { return {{QStringLiteral("记"), QStringLiteral("1"), 3, false, true}}; }

// One writer: what it needs in the book before the other copy acts, and the
// write itself, which gives its refusal (empty when it wrote).
struct Writer {
    const char* name;
    // May be empty for a writer that needs nothing beyond the standard book; the test checks it
    // before calling. It runs while March is still open, so it may itself use the program's own
    // saves.
    std::function<void(PostingBook&)> prepare;
    // Gets the first copy's connection, whose login state is out of date in the closed run. An
    // empty result claims success, so every failure has to come back as some text, even one that
    // is not the expected refusal.
    std::function<QString(Connection&)> write;
    QString refusal;
    // When set, the test scripts the message before it calls write, as the message appears during
    // the call.
    bool shown = false; // the writer shows the refusal itself
};

// The data function hands out positions in this list and the test looks the writer up again by
// position, so both must see the same list. The static is built once, on the first call, and the
// returned references stay good for the whole run.
const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"salary transfer voucher",
         [](PostingBook& b) {
             // The employee has type 1 and the salary line the item 应发工资, the same values as the
             // InterfixRow below. They have to agree for the 5000 to find its pair of accounts,
             // 5502 and 1133.
             b.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,EmpTypeID) values('E1','甲',1)"));
             b.Exec(QStringLiteral("insert into hSalaryMonthDetail(InputID,TheYear,TheMonth,EmpID,SalaryItem,"
                                   "SalaryMoney) values('1',2024,3,'E1','应发工资',5000)"));
             InterfixRow r;
             r.empTypeId = 1;
             r.empTypeName = QStringLiteral("管理人员");
             r.itemId = QStringLiteral("01");
             r.itemName = QStringLiteral("应发工资");
             r.inAccId = QStringLiteral("5502");
             r.outAccId = QStringLiteral("1133");
             InterfixSave(b.Conn(), {r});
         },
         [](Connection& c) {
             // The lines are built before the save is entered, in the closed run too, so the
             // refusal has to come from AllocationVoucherSave itself. Year and month are given as
             // 2024 and 3, the period the first copy still believes current.
             const AllocationVoucherOutcome out =
                 AllocationVoucherSave(c, AllocationLinesBuild(c, 2024, 3, false), 2024, 3, [] { return true; });
             return out.written ? QString() : out.message;
         },
         kPeriod},
        {"stock adjustment",
         {},
         [](Connection& c) {
             Adjustment a;
             a.number = QStringLiteral("20240315001");
             a.date = QStringLiteral("2024年03月15日");
             a.voucherWord = QStringLiteral("记");
             a.debitAcc = QStringLiteral("1243");
             a.creditAcc = QStringLiteral("1911");
             a.lines = {{QStringLiteral("A001"), 2, 20}};
             // The period passed is the login state's, still March 2024 after the other copy has
             // closed it; the save has to compare it with the book rather than believe it.
             const AdjustmentSaveResult r = SaveAdjustment(c, a, QStringLiteral("System"), gCurYear, gCurPeriod);
             return r.saved ? QString() : r.refusal;
         },
         kClosed},
        {"stock opening balances",
         {},
         [](Connection& c) {
             // The figures agree with each other, 10 times 5 being 50. The call already returns
             // its refusal as text, empty on success, so nothing needs translating.
             return SaveStockIniRows(c, gCurYear, gCurPeriod, {{QStringLiteral("A001"), 10, 5, 50}}, true);
         },
         kClosed},
        // A stock-in slip before the book is started is the opening stock of
        // the current period.
        {"opening stock slip",
         [](PostingBook& b) {
             AddSlipFixture(b);
             b.Exec(QStringLiteral("update aGLInfo set StartFlag=0"));
         },
         [](Connection& c) {
             StockSlip s;
             s.number = QStringLiteral("QC1");
             s.date = QStringLiteral("2024年03月10日");
             s.warehouseId = QStringLiteral("01");
             s.typeId = QStringLiteral("8");
             s.deptId = QStringLiteral("D1");
             s.registerId = s.verifierId = QStringLiteral("E01");
             s.receiverId = QStringLiteral("E02");
             StockSlipRow row;
             row.itemId = QStringLiteral("A001");
             row.qty = 5;
             row.price = 12;
             s.rows = {row};
             // No period is passed here, unlike the stock adjustment; the slip brings only its
             // date of 10 March.
             const SlipSaveResult r = SaveStockInSlip(c, s, QStringLiteral("System"), true);
             return r.saved ? QString() : r.message;
         },
         kClosed},
        {"expense claim",
         [](PostingBook& b) {
             // The claim below names employee 001 and category 01, whose account 5502 is also its
             // catAccID, so staff and category must be in the book first.
             b.AddStaff();
             b.Exec(QStringLiteral("insert into aExpenseCat(CatID,Category,catAcc,catBase) values('01','办公费',"
                                   "'5502',1)"));
         },
         [](Connection& c) {
             ExpenseClaim claim;
             claim.id = QStringLiteral("202403001");
             claim.date = QStringLiteral("2024年03月10日");
             claim.empID = QStringLiteral("001");
             claim.category = QStringLiteral("01");
             claim.catAccID = QStringLiteral("5502");
             // The voucher rows carry the same 100 as text, once as debit on 5502 and once as
             // credit on 1001, so the voucher balances and agrees with the claim.
             claim.amount = claim.net = 100;
             claim.ruleOn = claim.voucherActive = true;
             claim.voucherWord = QStringLiteral("记");
             claim.voucher = {{QStringLiteral("报销"), QStringLiteral("5502"), QStringLiteral("管理费用"),
                               QStringLiteral("100"), QString()},
                              {QStringLiteral("报销"), QStringLiteral("1001"), QStringLiteral("现金"), QString(),
                               QStringLiteral("100")}};
             const ExpenseSaveResult r = ExpenseSave(c, claim);
             // Every outcome other than Saved hands back its text, so a refusal for another reason
             // does not pass: the test compares it with kPeriod.
             return r.kind == ExpenseSaveResult::Saved ? QString() : r.text;
         },
         kPeriod},
        {"employee advance", [](PostingBook& b) { b.AddStaff(); },
         [](Connection& c) {
             return LoanSave(c, {QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("2024年03月05日"),
                                 QString(), 100, 500, true});
         },
         kPeriod},
        {"cash and bank account",
         {},
         [](Connection& c) {
             CashBankEntry e;
             e.name = QStringLiteral("工行");
             e.isCash = false;
             e.accID = QStringLiteral("1002");
             e.bankName = QStringLiteral("工商银行");
             e.bankAccounts = QStringLiteral("6222");
             e.beginBal = QStringLiteral("500");
             return CashBankSave(c, e, true);
         },
         kClosed},
        {"cash and bank slip", AddCashBox,
         [](Connection& c) {
             BankAccessDoc doc = CashSlip();
             return BankAccessSave(c, doc, true, false);
         },
         kClosed},
        {"cash and bank audit",
         [](PostingBook& b) {
             AddCashBox(b);
             BankAccessDoc doc = CashSlip();
             // The slip is entered with the same flags as in the writer above, while March is
             // open, so that the audit finds it in the book whether or not March is closed
             // afterwards.
             QCOMPARE(BankAccessSave(b.Conn(), doc, true, false), QString());
         },
         [](Connection& c) {
             BankAccessDoc doc;
             // This text is neither empty nor the expected refusal, so a slip that cannot be read
             // fails both the closed and the open run instead of passing for a refusal.
             if (!BankAccessRead(c, QStringLiteral("20240310001"), doc)) return QStringLiteral("no slip");
             return BankAccessSave(c, doc, false, true);
         },
         kClosed},
        {"voucher audit", [](PostingBook& b) { AddVoucher(b); },
         [](Connection& c) {
             // The call answers only yes or no, so the message is filled in here for the
             // comparison; that the user really sees it is checked through the windows further
             // down. The open run shows that the same call on the same voucher can succeed.
             return AuditVoucher(c, gCurYear, gCurPeriod, QStringLiteral("记"), QStringLiteral("1"),
                                 QStringLiteral("System"))
                        ? QString()
                        : AuditPeriodMessage();
         },
         AuditPeriodMessage()},
        {"voucher posting", [](PostingBook& b) { AddVoucher(b); },
         [](Connection& c) {
             return PostOneVoucher(c, gCurYear, gCurPeriod, QStringLiteral("记"), QStringLiteral("1"),
                                   QStringLiteral("System"), TodayPostDate())
                        ? QString()
                        : PostPeriodMessage();
         },
         PostPeriodMessage()},
        {"voucher delete", [](PostingBook& b) { AddVoucher(b); },
         [](Connection& c) {
             // The plain answer carries no text, so a marker stands for the refusal and the table
             // expects the same marker.
             return DeleteVoucherRows(c, gCurYear, gCurPeriod, QStringLiteral("记"), QStringLiteral("1"))
                        ? QString()
                        : QStringLiteral("refused");
         },
         QStringLiteral("refused")},
        {"batch audit", [](PostingBook& b) { AddVoucher(b); },
         [](Connection& c) {
             int count = 0;
             const BatchOutcome r =
                 ApplyAuditChoices(c, gCurYear, ChooseVoucherOne(), QStringLiteral("System"), &count);
             // Only PeriodClosed counts as the refusal. Any outcome besides that and Done becomes
             // a text that matches neither run, so a batch that stops for another reason fails the
             // test.
             return r == BatchOutcome::PeriodClosed ? AuditPeriodMessage()
                    : r == BatchOutcome::Done       ? QString()
                                                    : QStringLiteral("failed");
         },
         AuditPeriodMessage()},
        {"batch posting", [](PostingBook& b) { AddVoucher(b); },
         [](Connection& c) {
             int count = 0;
             const BatchOutcome r =
                 ApplyPostChoices(c, gCurYear, ChooseVoucherOne(), QStringLiteral("System"), TodayPostDate(), &count);
             return r == BatchOutcome::PeriodClosed ? PostPeriodMessage()
                    : r == BatchOutcome::Done       ? QString()
                                                    : QStringLiteral("failed");
         },
         PostPeriodMessage()},
        // Flags posted by an earlier run whose rebuild is still to come.
        {"balance rebuild", [](PostingBook& b) { AddVoucher(b, true); },
         [](Connection& c) { return PostVouchers(c) ? QString() : QStringLiteral("refused"); },
         QStringLiteral("refused"), true},
    };
    return writers;
}

// Opens the window on the voucher AddVoucher made, with mode 1 for entry, 2 for audit and 3 for
// posting, as the callers choose it. The menu key is set before the window is built and the mode
// before it is shown; the voucher is loaded last.
frmAVoucher* ShowVoucherOne(int mode) {
    gMenuKey = QStringLiteral("aVoucher");
    auto* v = new frmAVoucher;
    WindowRegistry::Register(v, QStringLiteral("frmAVoucher"));
    v->lngAddCheckPost = mode;
    drive::Show(v);
    v->pubShowMe(QStringLiteral("记"), QStringLiteral("1"), 3);
    return v;
}

// Serves the posting and the audit list alike; List must be a window with a ChkSelect box. The box
// is ticked only once the window is shown, so the voucher must be in the book before this is
// called.
template <class List>
List* ShowBatchList(const char* menuKey, const char* name) {
    gMenuKey = QString::fromLatin1(menuKey);
    auto* list = new List;
    WindowRegistry::Register(list, QString::fromLatin1(name));
    drive::Show(list);
    list->ChkSelect->setChecked(true);
    return list;
}

// An adjustment line as the grid ends an edit: validated, then stored.
void EditAdjustment(frmAccStockAdjust& w, int row, int col, const QString& typed) {
    w.vsFG->Select(row, col);
    // Selecting a cell may open its editor; it is cancelled so that the text stored below is not
    // competing with an edit in progress.
    if (w.vsFG->IsEditing()) w.vsFG->CancelEditing();
    // A copy, as the validation is handed a text it may alter; whatever it leaves there is what
    // the cell gets.
    QString text = typed;
    w.vsFG_ValidateEdit(row, col, text);
    w.vsFG->SetTextMatrix(row, col, text);
}

// A window with an entry typed, and the test that the entry is still there.
struct TypedEntry {
    QWidget* window;
    // Holds a bare pointer to the window, so it may be called only while the window exists, not
    // after the final close.
    std::function<bool()> kept;
};

// An in-adjustment of 2 A001 for 20.00.
TypedEntry TypeAdjustment() {
    gMenuKey = QStringLiteral("aAccStock");
    auto* w = new frmAccStockAdjust;
    WindowRegistry::Register(w, QStringLiteral("frmAccStockAdjust"));
    drive::Show(w);
    EditAdjustment(*w, 1, 0, QStringLiteral("A001"));
    EditAdjustment(*w, 1, 3, QStringLiteral("2"));
    EditAdjustment(*w, 1, 4, QStringLiteral("10"));
    // Columns 3 to 5 are compared, but only 2 and 10 were typed: the 20 in column 5 is worked out
    // by the window, 2 times 10, so the check covers the derived amount as well.
    return {w, [w] {
                return w->vsFG->TextMatrix(1, 0) == QStringLiteral("A001") &&
                       drive::Row(w->vsFG, 1).mid(3, 3) == QStringList{"2", "10", "20"};
            }};
}

// A new voucher of 10.00, 5502 against 1001.
TypedEntry TypeVoucher() {
    gMenuKey = QStringLiteral("aVoucher");
    auto* v = new frmAVoucher;
    WindowRegistry::Register(v, QStringLiteral("frmAVoucher"));
    v->lngAddCheckPost = 1;
    drive::Show(v);
    FlexGrid* g = v->vsF1;
    // Row 0 is the heading, so two voucher lines need at least three rows.
    if (g->Rows() < 3) g->SetRows(3);
    const QStringList lines[] = {{"付费", "5502", "10", ""}, {"", "1001", "", "10"}};
    // Each text goes to the grid column at the same position: "10" of the first line to column 3,
    // the debit, and "10" of the second to column 4, the credit. Column 2 is left alone. The cells
    // are set directly, without the validation the adjustment goes through.
    const int cols[] = {0, 1, 3, 4};
    for (int row = 1; row <= 2; ++row)
        for (int i = 0; i < 4; ++i) g->SetTextMatrix(row, cols[i], lines[row - 1][i]);
    return {v, [v] { return drive::Cell(v->vsF1, 1, 1) == "5502" && drive::Cell(v->vsF1, 2, 4) == "10"; }};
}

} // namespace

// The three tests share one order: fill the book and open what is needed while March is open, let
// the other copy close it, take the snapshot, act, then compare. Changing that order changes what
// is tested: a window opened after the closing would start from the new state.
class TestPeriodWriters : public QObject {
    Q_OBJECT

private slots:
    void aPeriodClosedMeanwhileRefusesTheWrite_data() {
        QTest::addColumn<int>("writer");
        QTest::addColumn<bool>("closed");
        // Each writer gives two rows. The open run is the counterweight to the closed one: a
        // writer that refused everything, or was badly prepared, would pass the first and fail the
        // second.
        for (int i = 0; i < int(Writers().size()); ++i) {
            QTest::addRow("%s, March closed meanwhile", Writers()[i].name) << i << true;
            QTest::addRow("%s, March still open", Writers()[i].name) << i << false;
        }
    }
    void aPeriodClosedMeanwhileRefusesTheWrite() {
        QFETCH(int, writer);
        QFETCH(bool, closed);
        const Writer& w = Writers()[writer];
        PostingBook book;
        book.CheckIntegrityAtEnd();
        if (w.prepare) w.prepare(book);
        // The first copy asked once already: what it keeps of the answer must
        // not outlive the other copy's closing.
        QVERIFY(IsOpenCurrentPeriod(book.Conn(), 2024, 3));
        if (closed) CloseMarchElsewhere(book);
        // Taken after the closing; otherwise the other copy's own update of aPeriod would show up
        // as a change made by the writer.
        BookSnapshot before(book.Conn());
        UiScript ui;
        if (closed && w.shown) ui.ExpectMessage(PostPeriodMessage());
        const QString refusal = w.write(book.Conn());
        QVERIFY(ui.Verify());
        // A refusal happens inside the writer's transaction, so it must also end it. A depth above
        // 0 would mean that the connection still holds a transaction open, in the refused or in
        // the successful run.
        QCOMPARE(book.Conn().TransDepth(), 0);
        QCOMPARE(gCurPeriod, short(3)); // the first copy's login state
        const QStringList changes = before.Changes();
        if (closed) {
            QCOMPARE(refusal, w.refusal);
            QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        } else {
            QCOMPARE(refusal, QString());
            // An empty refusal alone would also come from a writer that did nothing, so the open
            // run must leave a change in the book.
            QVERIFY(!changes.isEmpty());
        }
    }

    // The voucher windows, as the user meets the refusal: the window's own
    // period message, and the book as it was.
    void theVoucherWindowsSayTheirPeriodMessage_data() {
        // The first column picks the window to open and its mode, the second is the button
        // pressed, the third the message that must appear.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("message");
        QTest::newRow("batch posting list") << "post list"
                                            << "登账" << PostPeriodMessage();
        QTest::newRow("batch audit list") << "audit list"
                                          << "审核" << AuditPeriodMessage();
        QTest::newRow("voucher window, audit") << "audit"
                                               << "审核" << AuditPeriodMessage();
        QTest::newRow("voucher window, posting") << "post"
                                                 << "登账" << PostPeriodMessage();
        QTest::newRow("voucher window, delete") << "entry"
                                                << "删除"
                                                << "该凭证的会计期间已不是当前期间（可能已结账），不能删除！";
    }
    void theVoucherWindowsSayTheirPeriodMessage() {
        QFETCH(QString, window);
        QFETCH(QString, word);
        QFETCH(QString, message);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddVoucher(book);
        UiScript ui;
        // Declared after the book and the script, so it is destroyed before them and the script it
        // refers to is still alive at that point, even when a check leaves the test early.
        CloseWindows closer{ui};
        QWidget* w = nullptr;
        if (window == "post list")
            w = ShowBatchList<frmAVoucherPost>("aVoucherPost", "frmAVoucherPost");
        else if (window == "audit list")
            w = ShowBatchList<frmAVoucherCheck>("aVoucherCheck", "frmAVoucherCheck");
        else
            w = ShowVoucherOne(window == "audit" ? 2 : window == "post" ? 3 : 1);
        // The window already shows the voucher of March when the period closes, so the refusal has
        // to come from the button pressed, not from loading.
        CloseMarchElsewhere(book);
        BookSnapshot before(book.Conn());
        // Deleting asks for confirmation first; it is answered with OK so that the attempt reaches
        // the period check. The order of the expectations follows the order of the messages.
        if (word == "删除") ui.ExpectMessage(msg::ConfirmDelete(), ui::vbOK);
        ui.ExpectMessage(message);
        drive::Press(w, word);
        QVERIFY(ui.Verify());
        const QStringList changes = before.Changes();
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
    }

    // A refused save keeps the entry on screen: after 保存, after the save
    // the new-entry question asked for, and after the one the closing
    // question asked for, when the window stays open. Told No, the window
    // closes and drops the entry.
    void aRefusedSaveKeepsTheEntry_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock adjustment") << "adjustment" << kClosed;
        QTest::newRow("voucher") << "voucher"
                                 << "该凭证的会计期间已不是当前期间（可能已结账），不能保存！";
    }
    void aRefusedSaveKeepsTheEntry() {
        QFETCH(QString, window);
        QFETCH(QString, message);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        CloseWindows closer{ui};
        const TypedEntry entry = window == "adjustment" ? TypeAdjustment() : TypeVoucher();
        // Turns null by itself when the window is destroyed, which the last steps use to tell a
        // deleted window from a hidden one.
        QPointer<QWidget> w(entry.window);
        CloseMarchElsewhere(book);
        BookSnapshot before(book.Conn());
        ui.ExpectMessage(message);
        drive::Press(w, QStringLiteral("保存"));
        // Yes to the question starts a second save, refused like the first, so two messages follow
        // one press. The entry must then still be there, not cleared for the new one.
        ui.ExpectMessage(QStringLiteral("是否保存"), ui::vbYes).ExpectMessage(message);
        drive::Press(w, QStringLiteral("新增"));
        QVERIFY(entry.kept());
        ui.ExpectMessage(QStringLiteral("是否保存退出"), ui::vbYes).ExpectMessage(message);
        // The close is turned down because the save it asked for failed; had it gone through, the
        // typed entry would be lost without having been written.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QVERIFY(entry.kept());
        QVERIFY(ui.Verify());
        const QStringList changes = before.Changes();
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        ui.ExpectMessage(QStringLiteral("是否保存退出"), ui::vbNo);
        QVERIFY(w->close());
        // A window that deletes itself on closing is only queued for deletion, and no event loop
        // runs here to carry it out. Without this call the pointer below would still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(ui.Verify());
    }
};

// The tests show real windows, so they need the main function that creates an application with
// widget support.
QTEST_MAIN(TestPeriodWriters)
#include "test_period_writers.moc"
