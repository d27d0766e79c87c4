// The voucher windows as a user works with them on small fixture books: the
// voucher window's save, reversal, delete, audit and posting; the batch
// posting and audit lists; the query list; the past-year viewer, the voucher
// view reader and the summary phrases.
#include "accounting/vouchers/frm_a_digest.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/frm_a_voucher_ago.h"
#include "accounting/vouchers/frm_a_voucher_check.h"
#include "accounting/vouchers/frm_a_voucher_list.h"
#include "accounting/vouchers/frm_a_voucher_post.h"
#include "accounting/vouchers/frm_a_voucher_series.h"
#include "accounting/vouchers/past_vouchers.h"
#include "accounting/vouchers/voucher_records.h"
#include "common/book_settings.h"
#include "common/kit/picture_box.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/stock_slip_records.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "platform/runtime/runtime.h"
#include "printing/page_canvas.h"
#include "shell/dispatch.h"
#include "support/balances_check.h"
#include "support/posting_book.h"
#include "support/reconciliation_check.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "vouchers/close_voucher_windows.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// Writes one voucher line straight into the table, past every check the window makes. The year is
// 2024 and the date 5 March whatever period is passed, so a test that wants another month has to
// set StampDate itself, as queryListOfTheYearInItsOrder does.
void AddLine(TestBook& book, int period, const QString& word, const QString& number, int line, const QString& acc,
             double debit, double credit, bool checked = false, const QString& keeper = QStringLiteral("张三")) {
    // The date, summary, IsFalse, DataSource and GlAdd are written into the SQL, so the nine bound
    // values skip over them: period, word, number and line come first, then account, debit,
    // credit, keeper and the audit mark. Line is bound as text. An audited line gets ISCheck=1 but
    // no Checker.
    book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,"
                             "AccID,Debit,Credit,Keeper,ISCheck,IsFalse,DataSource,GlAdd) "
                             "values(2024,?,?,?,?,'2024年03月05日','收到货款',?,?,?,?,?,0,'凭证录入','0')"),
              {period, word, number, QString::number(line), acc, debit, credit, keeper, checked ? 1 : 0});
}

void AddVoucher(TestBook& book, const QString& word, const QString& number, const QString& debitAcc,
                const QString& creditAcc, double amount, bool checked = false) {
    AddLine(book, 3, word, number, 1, debitAcc, amount, 0, checked);
    AddLine(book, 3, word, number, 2, creditAcc, 0, amount, checked);
}

// Puts a line into the grid by SetTextMatrix instead of by key presses, for tests that are not
// about typing. Column 2, the account's name, is left as it is, and amounts are passed as text
// because the grid holds text.
void SetLine(frmAVoucher* v, int row, const QString& summary, const QString& acc, const QString& debit,
             const QString& credit) {
    FlexGrid* g = v->vsF1;
    // Rows() counts the heading row 0 too, so writing row 2 needs a grid of at least 3 rows.
    if (g->Rows() <= row) g->SetRows(row + 1);
    g->SetTextMatrix(row, 0, summary);
    g->SetTextMatrix(row, 1, acc);
    g->SetTextMatrix(row, 3, debit);
    g->SetTextMatrix(row, 4, credit);
}

// Opens the voucher window in one of its modes, told apart by lngAddCheckPost: the tests pass 1
// for entry, 2 for audit and 3 for posting. The mode is set before the window is shown, and the
// window is registered so that WindowRegistry can find it by its class name.
frmAVoucher* OpenVoucher(int mode = 1) {
    gMenuKey = QStringLiteral("aVoucher");
    auto* v = new frmAVoucher;
    WindowRegistry::Register(v, QStringLiteral("frmAVoucher"));
    v->lngAddCheckPost = mode;
    drive::Show(v);
    return v;
}

} // namespace

// Qt Test runs the private slots one after another as declared here, and a slot with a partner
// ending in _data once for each row of that partner. Each test builds its own book, so none relies
// on what another one stored. A new test has to be declared here to be run.
class TestVoucherWindows : public QObject {
    Q_OBJECT
private slots:
    void openedByTheMenuKeys();
    void linesGridFitsTheWindow();
    void saveRefusesUnbalancedAndWordRules();
    void saveStoresAndStartsTheNextVoucher();
    void refusedWordSetsUpTheWordPutBack_data();
    void refusedWordSetsUpTheWordPutBack();
    void usedUpNumbersAreToldAndNoneProposed();
    void gridTypingFollowsTheCellRules();
    void summaryAndAmountsKeepToTheirLimits();
    void redInkReversalFromTheWindow();
    void deleteRefusesAllButTheLast();
    void deleteLeavesADocumentsVoucherToItsDocument();
    void documentVoucherEditedKeepsItsDocument_data();
    void documentVoucherEditedKeepsItsDocument();
    void closingAsksAboutTheEntry();
    void saveAfterTheMonthWasClosedKeepsTheEntry();
    void aVoucherAnotherCopyAuditedIsNotWrittenOver();
    void windowAuditAndPostRefuseIncompleteVouchers();
    void windowPostRebuildsBalances();
    void batchPostingListPostsAndUnposts();
    void batchAuditListOpensAFurtherVoucherWindow();
    void queryListListsAndOpens();
    void queryListOfTheYearInItsOrder();
    void drillDownNeverTakesAnEntryBeingTyped();
    void pastYearViewerKeepsItsPeriod();
    void voucherViewReader();
    void digestWindowSaves();
    void printing();
};

void TestVoucherWindows::openedByTheMenuKeys() {
    PostingBook book;
    UiScript script;
    // Locals are destroyed in reverse order, so closer, declared last and holding script, goes
    // while the script and the book still exist. The other window tests keep the same order: book,
    // script, closer.
    CloseWindows closer{script};
    RegisterVoucherWindows();
    const struct {
        const char* key;
        const char* cls;
        const char* caption;
    } keys[] = {{"aVoucher", "frmAVoucher", "凭证录入"},
                {"aVoucherCheck", "frmAVoucherCheck", "凭证审核"},
                {"aVoucherPost", "frmAVoucherPost", "凭证登账"},
                {"aVoucherQuery", "frmAVoucherList", "凭证查询"},
                {"aDigest", "frmADigest", "摘要维护"}};
    // The window is looked up by class name and not taken from OpenAccForm, so a round proves both
    // that the key opened the right class and that the window was registered. The caption then
    // tells which job the window was opened for.
    for (const auto& k : keys) {
        OpenAccForm(QString::fromLatin1(k.key));
        QWidget* w = WindowRegistry::Find(QString::fromLatin1(k.cls));
        // The key is passed as the failure text, since the line alone would not tell which round
        // of the loop failed.
        QVERIFY2(w, k.key);
        QCOMPARE(w->windowTitle(), QString::fromUtf8(k.caption));
        QVERIFY(w->isVisible());
    }
    QVERIFY(script.Verify());
}

void TestVoucherWindows::linesGridFitsTheWindow() {
    // At its designed size the voucher window once showed its credit column
    // half hidden behind a horizontal scroll bar: the lines grid keeps the
    // layout it is designed with, whatever amounts it shows and whether the
    // window is browsing or entering.
    PostingBook book;
    UiScript script;
    CloseWindows closer{script};
    RegisterVoucherWindows();
    OpenAccForm(QStringLiteral("aVoucher"));
    auto* v = qobject_cast<frmAVoucher*>(WindowRegistry::Find(QStringLiteral("frmAVoucher")));
    QVERIFY(v);
    FlexGrid* g = v->vsF1;
    // The grid holds its scrolling area as a child widget, and the horizontal scroll bar belongs
    // to that child.
    auto* scroll = g->findChild<QAbstractScrollArea*>();
    QVERIFY(scroll);
    // Pending events are handled first so that the measured layout is the finished one. The last
    // column's right edge is its left position plus its width, and it may pass the client width by
    // at most 15 in the grid's unit. The scroll bar is checked as well, because a hidden bar and a
    // column that fits are two separate things.
    const auto fits = [&] {
        QApplication::processEvents();
        const int last = g->Cols() - 1;
        return g->ColPos(last) + g->ColWidth(last) <= g->ClientWidth() + 15 &&
               !scroll->horizontalScrollBar()->isVisible();
    };
    QVERIFY(fits());
    // The same long amount goes into the debit of row 1 and the credit of row 2, so both amount
    // columns are put to the test.
    SetLine(v, 1, QStringLiteral("收到货款"), QStringLiteral("1001"), QStringLiteral("1,234,567,890.12"), QString());
    SetLine(v, 2, QStringLiteral("收到货款"), QStringLiteral("1131"), QString(), QStringLiteral("1,234,567,890.12"));
    QVERIFY(fits());
    // Locking the grid stands for the browsing state here; the layout has to stay the same when
    // editing is switched off.
    v->vsF1->SetEditable(false);
    QVERIFY(fits());
    QVERIFY(script.Verify());
}

// Checks two refusals in turn, each with an entry that breaks one rule: first sides that differ by
// a cent, then a balanced voucher that breaks the rule of its word. The row count after each press
// shows that nothing was stored.
void TestVoucherWindows::saveRefusesUnbalancedAndWordRules() {
    PostingBook book;
    book.Exec(QStringLiteral("insert into aVoucherType(sysWord) values('现收')"));
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    QCOMPARE(drive::ToolbarWords(v).join(u' '),
             QStringLiteral("退出 新增 保存 打印 删除 清除 修改 首张 上张 下张 末张 帮助"));
    QCOMPARE(v->windowTitle(), QStringLiteral("凭证录入"));
    SetLine(v, 1, QStringLiteral("付费"), QStringLiteral("5502"), QStringLiteral("100.00"), QString());
    SetLine(v, 2, QString(), QStringLiteral("1001"), QString(), QStringLiteral("99.99"));
    // The expected message is scripted before the button is pressed, because the message comes up
    // while the press is still running. All tests here keep that order.
    script.ExpectMessage(QStringLiteral("该凭证借贷方发生额不平或未填，请将借贷方数额调整后再保存！"));
    drive::Press(v, QStringLiteral("保存"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
    QCOMPARE(v->LblTotalCredit->text(), QStringLiteral("￥99.99"));

    drive::Type(v->kvtVoucherTypeID, QStringLiteral("现收"));
    // Moving on to the attachment box makes the window leave the word box, and leaving it is what
    // sets up the new word. No voucher of 现收 exists yet, so its first number is 1.
    drive::Focus(v->txtNumber);
    QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("1"));
    // Both sides are now 100, so the balance check has nothing to say. Cash, account 1001, stands
    // on the credit side, while a receipt voucher needs it on the debit side.
    SetLine(v, 1, QStringLiteral("收款"), QStringLiteral("5502"), QStringLiteral("100"), QString());
    SetLine(v, 2, QString(), QStringLiteral("1001"), QString(), QStringLiteral("100"));
    script.ExpectMessage(QStringLiteral("收款凭证借方至少有一个是“现金”科目"));
    drive::Press(v, QStringLiteral("保存"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
    QVERIFY(script.Verify());
}

void TestVoucherWindows::saveStoresAndStartsTheNextVoucher() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("1"));
    SetLine(v, 1, QStringLiteral("付费"), QStringLiteral("5502"), QStringLiteral("100.00"), QString());
    // The credit is given as 100 and the debit as 100.00: the sides are compared as amounts, not
    // as texts, so the voucher balances.
    SetLine(v, 2, QString(), QStringLiteral("1001"), QString(), QStringLiteral("100"));
    v->txtNumber->setText(QStringLiteral("2"));
    drive::Press(v, QStringLiteral("保存"));
    // The 2 set in txtNumber is found in GlAdd, and both lines carry it together with the
    // voucher's number and the name of the logged-in user.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='1' and GlAdd='2' and Keeper='System'")),
             2);
    // After a save the window goes straight on to the next voucher: number 2 is proposed, and the
    // blank voucher does not count as an unsaved entry, so leaving it would raise no question.
    QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("2"));
    QVERIFY(v->NewVoucherFlag());
    QVERIFY(v->HasUnsavedEntry() == false);

    // 上张 shows the voucher just saved, browsing; typing is refused.
    drive::Press(v, QStringLiteral("上张"));
    QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("1"));
    QVERIFY(!v->blnEditPermit);
    QCOMPARE(drive::Cell(v->vsF1, 2, 1), QStringLiteral("1001"));
    QCOMPARE(v->LblTotalDebit->text(), QStringLiteral("￥100.00"));
    script.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
    drive::Press(v, QStringLiteral("保存"));
    script.ExpectMessage(QStringLiteral("您的数据已经锁定"));
    // In a locked voucher the key press brings the message and the box keeps its stored 2. The
    // save button of the same voucher answers with a different message.
    drive::Type(v->txtNumber, QStringLiteral("5"));
    QCOMPARE(v->txtNumber->text(), QStringLiteral("2"));
    QVERIFY(script.Verify());

    // Editing again: the attachment box takes digits only.
    drive::Press(v, QStringLiteral("新增"));
    drive::Type(v->txtNumber, QStringLiteral("3a"));
    QCOMPARE(v->txtNumber->text(), QStringLiteral("3"));
}

// A word of none typed over the voucher's own (收) is said and put back to
// the default word, asked for again, and a word emptied takes the default:
// the word shown is the one the voucher is set up for as the box is left,
// as typing it would set it up: its next number, under which the save
// stores the voucher (收's number was shown, and the save said it was taken
// and stored the voucher under another).
void TestVoucherWindows::refusedWordSetsUpTheWordPutBack_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("a word of none") << QStringLiteral("X");
    QTest::newRow("the word emptied") << QString();
}

// Runs once for each typed text. Both rows end with 记 set up again under number 2 and differ in
// the way there: X brings a message and keeps the focus, an emptied box does neither.
void TestVoucherWindows::refusedWordSetsUpTheWordPutBack() {
    QFETCH(QString, typed);
    PostingBook book;
    book.CheckIntegrityAtEnd();
    book.Exec(QStringLiteral("insert into aVoucherType(sysWord) values('收')"));
    // With 记1 stored, 记 proposes 2 while 收, which has no voucher, proposes 1. The two words thus
    // show different numbers, and the number alone tells which word the window is set up for.
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("5502"), 10);
    UiScript script;
    script.SetModalsTakeKeyboard(true);
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("2"));
    drive::Type(v->kvtVoucherTypeID, QStringLiteral("收"));
    drive::Hit(v, Qt::Key_Return);
    QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("1"));
    drive::Type(v->kvtVoucherTypeID, typed);
    // Typing an empty text presses no key, so Backspace is needed to empty the box. Only the
    // unknown word has a message to expect.
    if (typed.isEmpty())
        drive::Hit(v, Qt::Key_Backspace);
    else
        script.ExpectMessage(QStringLiteral("“X”不存在！"));
    drive::Hit(v, Qt::Key_Return);
    QVERIFY(script.Verify());
    QCOMPARE(v->kvtVoucherTypeID->Text(), QStringLiteral("记"));
    // After the refusal the focus is still in the word box, so a second Return is needed to leave
    // it with the word put back. The emptied box was already left by the first Return.
    if (!typed.isEmpty()) {
        QCOMPARE(drive::FocusName(v), QStringLiteral("kvtVoucherTypeID"));
        drive::Hit(v, Qt::Key_Return);
    }
    QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("2"));
    SetLine(v, 1, QStringLiteral("付费"), QStringLiteral("5502"), QStringLiteral("100.00"), QString());
    SetLine(v, 2, QString(), QStringLiteral("1001"), QString(), QStringLiteral("100"));
    drive::Press(v, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    // Joins the new voucher's lines into one text, so that word, number, accounts and amounts are
    // checked together. The inner select fixes the line order and leaves out the fixture's number
    // 1. The result has to name 记2, the number that was on screen.
    QCOMPARE(book.Scalar(QStringLiteral("select group_concat(VoucherType||TransID||':'||AccID||':'||Debit||':'||Credit,"
                                        "' ') from (select * from aVoucher where TransID<>'1' order by Line)"))
                 .toString(),
             QStringLiteral("记2:5502:100:0 记2:1001:0:100"));
}

// A word whose numbers are used up (a voucher numbered 2147483647 stands)
// gets no number: the window says so, proposes none, and a save asks for one.
void TestVoucherWindows::usedUpNumbersAreToldAndNoneProposed() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("2147483647"), QStringLiteral("1001"), QStringLiteral("5502"),
               10);
    UiScript script;
    CloseWindows closer{script};
    // This expectation stands before OpenVoucher because the window looks for the first number,
    // and finds none, while it opens.
    script.ExpectMessage(QStringLiteral("“记”字的凭证号已经用完"));
    frmAVoucher* v = OpenVoucher();
    QVERIFY(script.Verify());
    QCOMPARE(v->kvtVoucherTypeID->Text(), QStringLiteral("记"));
    QCOMPARE(v->kvtVoucherNo->Text(), QString());
    SetLine(v, 1, QStringLiteral("付费"), QStringLiteral("5502"), QStringLiteral("100.00"), QString());
    SetLine(v, 2, QString(), QStringLiteral("1001"), QString(), QStringLiteral("100"));
    // The entry itself is complete and balanced; only the number is missing, so the save stops at
    // the required fields.
    script.ExpectMessage(msg::RequiredMissing());
    drive::Press(v, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    // The two rows are the fixture's own voucher; the refused save added none.
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 2);
}

void TestVoucherWindows::gridTypingFollowsTheCellRules() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    FlexGrid* g = v->vsF1;
    // Asks anew for each key which widget has the keyboard, since it can be the grid or the editor
    // of a cell. If no widget has it, the window is shown again and the grid focused, because the
    // key functions of Qt Test need a widget to send to.
    const auto focus = [g] {
        if (!QApplication::focusWidget()) {
            drive::Show(g->window());
            g->setFocus();
        }
        return QApplication::focusWidget();
    };
    g->setFocus();
    // Row 2's summary waits for row 1's account.
    g->Select(2, 0);
    // Row 1 has no account yet, so the cell cannot be edited, while the summary of row 1 can.
    QCOMPARE(g->Editable(), 0);
    g->Select(1, 0);
    QVERIFY(g->Editable() != 0);
    // Chinese goes into the summary as the window system types it, before
    // the cell is edited (the first character) and while it is.
    drive::Type(g, QStringLiteral("中AbC'文x9"));
    QTest::keyClick(focus(), Qt::Key_Return);
    QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("中AbC'文x9"));
    // BackSpace on the summary not being edited starts editing it, as any
    // other key does, and acts there: the text goes.
    g->Select(1, 0);
    QVERIFY(!g->IsEditing());
    QTest::keyClick(focus(), Qt::Key_Backspace);
    QVERIFY(g->IsEditing());
    // The text is empty after a single Backspace, so the key took the whole summary and not just
    // its last character.
    QCOMPARE(g->EditText(), QString());
    QTest::keyClicks(focus(), QStringLiteral("cash"));
    QTest::keyClick(focus(), Qt::Key_Return);
    QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("cash"));
    // An account typed by name becomes its code and full name.
    g->Select(1, 1);
    g->EditCell();            // as the first key typed does
    // The commit string delivers the whole name in one event with no key presses. sendEvent
    // returns only after the event is handled, so an event object on the stack is enough.
    QInputMethodEvent commit; // as an input method delivers Chinese text
    commit.setCommitString(QStringLiteral("管理费用"));
    QApplication::sendEvent(focus(), &commit);
    QTest::keyClick(focus(), Qt::Key_Return);
    QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("5502"));
    QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("管理费用"));
    // A third decimal is refused; a minus sign only in front.
    g->Select(1, 3);
    // The keys go in one by one: 12.34 is taken and the 5 is dropped. The cell keeps 12.34 because
    // the key was refused; nothing is rounded.
    QTest::keyClicks(focus(), QStringLiteral("12.345"));
    QTest::keyClick(focus(), Qt::Key_Return);
    QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("12.34"));
    QCOMPARE(v->LblTotalDebit->text(), QStringLiteral("￥12.34"));
    // No credit in a row whose debit is filled.
    g->Select(1, 4);
    // The debit of this row holds 12.34, so its credit cell cannot be edited: a line has an amount
    // on one side only.
    QCOMPARE(g->Editable(), 0);
    // An account that is no last-level account empties the line and opens the picker.
    g->Select(2, 1);
    // The picker is modal and opens while Return is being handled, so its answer is scripted
    // before the typing. 1002 is typed and 1001 picked, so the cell shows which of the two was
    // kept.
    script.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("1001")));
    QTest::keyClicks(focus(), QStringLiteral("1002"));
    QTest::keyClick(focus(), Qt::Key_Return);
    QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("1001"));
    g->Select(2, 4);
    QTest::keyClicks(focus(), QStringLiteral("12.34"));
    QTest::keyClick(focus(), Qt::Key_Return);
    // Emptying the account of a later line removes that line.
    g->SetTextMatrix(3, 0, QStringLiteral("extra"));
    g->SetTextMatrix(3, 1, QStringLiteral("5501"));
    g->SetTextMatrix(3, 3, QStringLiteral("1"));
    g->Select(3, 1);
    g->EditCell();
    // Sets the editor's text to nothing and lets Return take it, so the rule for an emptied
    // account runs as it does after typing.
    g->SetEditText(QString());
    QTest::keyClick(focus(), Qt::Key_Return);
    QCOMPARE(g->TextMatrix(3, 1), QString());
    QCOMPARE(g->TextMatrix(3, 0), QString());
    QCOMPARE(v->LblTotalDebit->text(), QStringLiteral("￥12.34"));
    drive::Press(v, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='1'")), 2);

    // Emptying the first line's account empties the grid but keeps the first summary.
    g->setFocus();
    g->Select(1, 0);
    QTest::keyClicks(focus(), QStringLiteral("again"));
    QTest::keyClick(focus(), Qt::Key_Return);
    g->SetTextMatrix(1, 1, QStringLiteral("5502"));
    g->SetTextMatrix(2, 1, QStringLiteral("1001"));
    g->Select(1, 1);
    g->EditCell();
    g->SetEditText(QString());
    QTest::keyClick(focus(), Qt::Key_Return);
    QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("again"));
    QCOMPARE(g->TextMatrix(1, 1), QString());
    QCOMPARE(g->TextMatrix(2, 1), QString());
}

// The summary takes 50 characters as the user sees them, typed or pasted,
// never half of one; an amount above 99,999,999,999.99 is refused as it is
// typed, the digits before it kept; the voucher stores both whole.
void TestVoucherWindows::summaryAndAmountsKeepToTheirLimits() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    FlexGrid* g = v->vsF1;
    // The three texts tell characters from code units. The smiley is one character stored as two
    // UTF-16 units, the accented letter is an e followed by a combining accent. 49 x plus either
    // of them is 50 characters but 51 units, so a limit counting units would cut the last
    // character in two.
    const QString x49(49, u'x');
    const QString smiley = QString::fromUtf8("😀");
    const QString accented = QStringLiteral("e\u0301");
    // 51 characters are typed; the 50th, the first smiley, has to stay whole and the second is
    // dropped.
    drive::TypeCell(g, 1, 0, x49 + smiley + smiley);
    QCOMPARE(g->TextMatrix(1, 0), x49 + smiley);
    drive::TypeCell(g, 1, 1, QStringLiteral("5502"));
    script.ExpectMessage(msg::AmountOutOfRange());
    // The first eleven digits give 12,345,678,901, within the limit; the twelfth would give
    // 123,456,789,012, above it. That key brings the message and the eleven digits stay.
    drive::TypeCell(g, 1, 3, QStringLiteral("123456789012"));
    QVERIFY(script.Verify());
    QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("12345678901"));
    // The limit itself is accepted: typed into both sides, it also lets the voucher balance.
    drive::TypeCell(g, 1, 3, QStringLiteral("99999999999.99"));

    g->setFocus();
    g->Select(2, 0);
    g->EditCell();
    // Pasting brings the whole text at once, so here the limit cannot work by refusing single
    // keys. The z is the 51st character and is cut, the accented letter before it stays complete.
    QGuiApplication::clipboard()->setText(x49 + accented + QStringLiteral("z"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(g->TextMatrix(2, 0), x49 + accented);
    drive::TypeCell(g, 2, 1, QStringLiteral("1001"));
    drive::TypeCell(g, 2, 4, QStringLiteral("99999999999.99"));
    QCOMPARE(v->LblTotalDebit->text(), QStringLiteral("￥99,999,999,999.99"));
    drive::Press(v, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(book.Scalar(QStringLiteral("select Description from aVoucher where Line='1'")).toString(), x49 + smiley);
    QCOMPARE(book.Scalar(QStringLiteral("select Description from aVoucher where Line='2'")).toString(), x49 + accented);
    QCOMPARE(book.Scalar(QStringLiteral("select Debit from aVoucher where Line='1'")).toDouble(), 99999999999.99);
}

// Follows a reversal through the window and the book: the original is picked by number, its lines
// are copied into the grid in red, the save stores them with negative amounts and marks the
// original, and opening the reversal again shows the same picture.
void TestVoucherWindows::redInkReversalFromTheWindow() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    book.Exec(QStringLiteral("insert into aVoucherType(sysWord) values('收')"));
    // Only voucher 3 has the amount 100, the others have 10, so the amount in the grid proves that
    // the picked voucher was the one copied. All three are marked audited.
    for (int n = 1; n <= 3; ++n)
        AddVoucher(book, QStringLiteral("收"), QString::number(n), QStringLiteral("1001"), QStringLiteral("5502"),
                   n == 3 ? 100 : 10, true);
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    // SetText only changes the word shown; pressing 新增 then starts a voucher under it, with 4 as
    // the number after 3.
    v->kvtVoucherTypeID->SetText(QStringLiteral("收"));
    drive::Press(v, QStringLiteral("新增"));
    QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("4"));
    v->ChkRed->setChecked(true);
    QCOMPARE(v->lblRedWord->Caption(), QStringLiteral("收"));
    QVERIFY(v->kvtRedNo->isVisible());
    // The button of the number box opens the list of vouchers as a modal window, so the choice of
    // 3 is scripted before the signal is sent.
    script.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("3")));
    emit v->kvtRedNo->BtnClick();
    QCOMPARE(drive::Cell(v->vsF1, 1, 1), QStringLiteral("1001"));
    QCOMPARE(drive::Cell(v->vsF1, 1, 3), QStringLiteral("100.00"));
    // On screen the reversal is told by the red colour: the amount is shown as 100.00 without a
    // minus sign and gets its sign only in the book.
    QCOMPARE(v->vsF1->Cell(flexcpForeColor, 1, 3).value<QColor>(), QColor(255, 0, 0));
    drive::Press(v, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    // The debit of 100 is stored as -100, flag 1 marks the voucher as a reversal, and FlagSource
    // names the original as word, underscore and number.
    QCOMPARE(book.Scalar(QStringLiteral("select Debit||'|'||flag||'|'||FlagSource from aVoucher "
                                        "where TransID='4' and Line='1'"))
                 .toString(),
             QStringLiteral("-100|1|收_3"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='4'")), 2);
    // The save writes to the original as well: both lines of voucher 3 are marked as reversed
    // through IfLogout.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='3' and IfLogout<>0")), 2);

    // Read back: red amounts shown positive, and the reversal cannot be modified.
    v->pubShowMe(QStringLiteral("收"), QStringLiteral("4"), 3);
    QVERIFY(v->ChkRed->isChecked());
    QCOMPARE(drive::Cell(v->vsF1, 1, 3), QStringLiteral("100.00"));
    QCOMPARE(v->kvtRedNo->Text(), QStringLiteral("3"));
    script.ExpectMessage(QStringLiteral("红字冲销凭证不允许修改！"));
    drive::Press(v, QStringLiteral("修改"));
    QVERIFY(!v->blnEditPermit);
    QVERIFY(script.Verify());
}

void TestVoucherWindows::deleteRefusesAllButTheLast() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    for (int n = 1; n <= 6; ++n)
        AddVoucher(book, QStringLiteral("记"), QString::number(n), QStringLiteral("5502"), QStringLiteral("1001"), 5);
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    v->pubShowMe(QStringLiteral("记"), QStringLiteral("5"), 3);
    // Voucher 5 has 6 after it, and deleting it would leave a gap in the numbers. The refusal
    // comes without a question first, and all 12 rows stay.
    script.ExpectMessage(QStringLiteral("该凭证不是最后的凭证，因此您不能删除它！"));
    drive::Press(v, QStringLiteral("删除"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 12);
    v->pubShowMe(QStringLiteral("记"), QStringLiteral("6"), 3);
    script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
    drive::Press(v, QStringLiteral("删除"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='6'")), 0);
    // The deleted number is free again and is proposed for the blank voucher that the window now
    // holds, ready for entry.
    QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("6"));
    QVERIFY(v->blnEditPermit);
    QVERIFY(script.Verify());
}

// The sample book in December: going back from its last voucher, the first
// voucher of a document that moved stock (unaudited, as December's last
// vouchers are) is not deleted by 删除, which names the document, so that the
// document keeps its voucher and the stock ledger's movement keeps the
// voucher it names.
void TestVoucherWindows::deleteLeavesADocumentsVoucherToItsDocument() {
    // The date is set to December 2026, the month of the sample book this test works in. User,
    // settings and current period are then loaded before the voucher window is created.
    rt::SetToday(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    TestBook book(TestBook::Sample);
    book.LoginAs();
    LoadBookSettings();
    LoadCurrentPeriod();
    book.CheckIntegrityAtEnd();
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    // Reads a column of the voucher the window shows at the moment of the call, so it follows each
    // press of 上张. The column is put into the SQL text, since a column or an expression such as
    // ISCheck+ISPost cannot be bound; the word and number are bound.
    const auto voucher = [&](const char* column) {
        return book
            .Scalar(QStringLiteral("select %1 from aVoucher where Period=12 and VoucherType=? and TransID=?")
                        .arg(QLatin1String(column)),
                    {v->kvtVoucherTypeID->Text(), v->kvtVoucherNo->Text()})
            .toString();
    };
    // The stock ledger names its voucher by word, number and period under column names of its own.
    // This condition finds the movements of the voucher now shown.
    const auto where = [&] {
        return QStringLiteral("VoucherWord='%1' and VoucherID='%2' and iPeriod=12")
            .arg(v->kvtVoucherTypeID->Text(), v->kvtVoucherNo->Text());
    };

    drive::Press(v, QStringLiteral("末张"));
    // Going back stops at the first voucher that was not typed in by hand and has stock movements.
    // The limit of 60 keeps the loop finite in a book that has none; the checks below would then
    // fail.
    for (int back = 0; back < 60; ++back) {
        if (voucher("DataSource") != QStringLiteral("凭证录入") &&
            book.Count(QStringLiteral("aAccActivities"), where()) > 0)
            break;
        drive::Press(v, QStringLiteral("上张"));
    }
    // The voucher is neither audited nor posted, so the refusal below can only come from its
    // document.
    QCOMPARE(voucher("ISCheck+ISPost"), QStringLiteral("0"));
    const QString kind = voucher("DataSource"), doc = voucher("DataSourceID");
    QVERIFY(kind != QStringLiteral("凭证录入"));
    const QString number = v->kvtVoucherNo->Text();
    const int lines = book.Count(QStringLiteral("aVoucher"), QStringLiteral("Period=12 and TransID='%1'").arg(number));
    const int moves = book.Count(QStringLiteral("aAccActivities"), where());
    QVERIFY(moves > 0);
    script.ExpectMessage(QStringLiteral("该凭证是单据 %1 自动生成的“%2”凭证，不能在这里删除！").arg(doc, kind));
    drive::Press(v, QStringLiteral("删除"));
    // The lines and the movements are counted again after the refusal: neither the voucher nor the
    // ledger rows that name it may have changed.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("Period=12 and TransID='%1'").arg(number)), lines);
    QCOMPARE(book.Count(QStringLiteral("aAccActivities"), where()), moves);
    QVERIFY(script.Verify());
}

// The sample book in December holds documents of most kinds with their
// vouchers. The last unposted voucher of a kind (no reversal, nor reversed)
// is opened in the voucher window and changed after 修改 as a bookkeeper
// might: a line raised with its counter line, a line's account, a line taken
// out (its amount on a line of the same side), two lines added that cancel
// out. Each save is refused with the message that sends the user to the
// document and keeps the entry; a change of the summary alone is saved,
// keeps the document's link, and 删除 still leaves the voucher to its
// document. The stock ledger, the partners' cards and goods in transit still
// agree with the vouchers.
void TestVoucherWindows::documentVoucherEditedKeepsItsDocument_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("slip"); // a stock slip the test saves first: "in" or "out"
    // Each kind is a value of DataSource as the vouchers carry it, and it also names the data row.
    // The slip rows below leave the kind empty, because the test reads it from the voucher that
    // saving the slip creates.
    for (const char* kind : {"销售订单", "结转销售成本", "货品验收入库", "采购订单", "采购退货_直接出库", "销售收款",
                             "采购付款", "现款销售", "费用报销"})
        QTest::newRow(kind) << QString::fromUtf8(kind) << QString();
    // December has no stock slips: one is saved as the stock windows save it.
    QTest::newRow("stock-in slip") << QString() << QStringLiteral("in");
    QTest::newRow("stock-out slip") << QString() << QStringLiteral("out");
}

// Works in three stages: find or create a document's voucher, try the four edits that have to be
// refused and compare the book after each, then save a change of the summary. The data row only
// decides which voucher is used; the edits are the same for all.
void TestVoucherWindows::documentVoucherEditedKeepsItsDocument() {
    QFETCH(QString, kind);
    QFETCH(QString, slip);
    rt::SetToday(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    TestBook book(TestBook::Sample);
    book.LoginAs();
    LoadBookSettings();
    LoadCurrentPeriod();
    book.CheckIntegrityAtEnd();
    QVERIFY(IsReconcilingBook(book.Conn()));
    QString slipNo;
    if (!slip.isEmpty()) {
        StockSlip s;
        s.number = slipNo = ProposeSlipNumber(book.Conn());
        s.date = QStringLiteral("2026年12月20日");
        s.warehouseId = QStringLiteral("01");
        s.typeId = slip == u"in" ? QStringLiteral("3") : QStringLiteral("6");
        s.deptId = QStringLiteral("01");
        s.registerId = s.receiverId = s.verifierId = QStringLiteral("001");
        // Takes an item with at least 2 in stock in the slip's warehouse, as the slip moves 2 of
        // it and an outgoing slip has to find them there.
        const QString item =
            book.Scalar(QStringLiteral("select ItemID from iInv where WareHouseID='01' and QuantityInStock>=2 "
                                       "order by ItemID limit 1"))
                .toString();
        StockSlipRow r;
        r.itemId = item;
        r.unit = book.Scalar(QStringLiteral("select Unit from iItem where ItemID=?"), {item}).toString();
        r.qty = 2;
        r.price = 100;
        s.rows.append(r);
        const SlipSaveResult saved =
            slip == u"in" ? SaveStockInSlip(book.Conn(), s, gUserName, true) : SaveStockOutSlip(book.Conn(), s, true);
        QVERIFY2(saved.saved, qPrintable(saved.message));
        // The save may give the slip another number than the proposed one. The number it returns
        // is used from here on, since the voucher is looked up by it.
        slipNo = saved.number.isEmpty() ? slipNo : saved.number;
        kind = book.Scalar(QStringLiteral("select DataSource from aVoucher where DataSourceID=?"), {slipNo}).toString();
    }
    // Takes the highest numbered voucher of the kind that names a document. The max over its lines
    // is 0 only if not one of them is posted, a reversal or reversed. Numbers are stored as text
    // and are cast for the order, so that 10 counts as higher than 9. A slip saved above narrows
    // the search to its own voucher.
    Recordset found = book.Conn().OpenRecordset(
        QStringLiteral("select VoucherType,TransID,DataSourceID from aVoucher where \"Year\"=2026 and Period=12 and "
                       "DataSource=? and IFNULL(DataSourceID,'')<>'' and (?='' or DataSourceID=?) "
                       "group by VoucherType,TransID,DataSourceID "
                       "having max(ISPost<>0 or IFNULL(flag,0)<>0 or IFNULL(IfLogout,0)<>0)=0 order by CAST(TransID AS "
                       "INTEGER) desc limit 1"),
        {kind, slipNo, slipNo});
    QVERIFY2(!found.IsEOF(), qPrintable(kind));
    const QString word = found.Value(0).toString(), number = found.Value(1).toString();
    const QString doc = found.Value(2).toString();
    // An audited one has its audit withdrawn first, as the audit list does.
    book.Exec(QStringLiteral("update aVoucher set ISCheck=0,Checker='' where \"Year\"=2026 and Period=12 and "
                             "VoucherType=? and TransID=?"),
              {word, number});
    const auto stored = [&] {
        return book
            .Scalar(QStringLiteral("select group_concat(Line||':'||AccID||':'||Debit||':'||Credit||':'||DataSource||"
                                   "':'||DataSourceID, ' ') from (select * from aVoucher where \"Year\"=2026 and "
                                   "Period=12 and VoucherType=? and TransID=? order by CAST(Line AS INTEGER))"),
                    {word, number})
            .toString();
    };
    const QString before = stored();

    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    FlexGrid* g = v->vsF1;
    const auto money = [&](int row, int col) { return MoneyToNumText(g->TextMatrix(row, col)).toDouble(); };
    // An amount of zero becomes an empty cell, as the unused side of a line is empty, and other
    // amounts get two decimals.
    const auto text = [](double amount) { return amount == 0 ? QString() : QString::number(amount, 'f', 2); };
    const auto setAmount = [&](int row, int col, double amount) { g->SetTextMatrix(row, col, text(amount)); };
    // Counts the lines from row 1 down to the first row with a blank account. The heading row is
    // not counted, so the result is also the row number of the last line.
    const auto lineCount = [&] {
        int n = 0;
        while (n + 1 < g->Rows() && !IsBlank(g->TextMatrix(n + 1, 1))) ++n;
        return n;
    };
    // The first line with an amount on the other side than line row's.
    const auto counterLine = [&](int row) {
        const int side = money(row, 3) != 0 ? 4 : 3;
        for (int r = 1; r <= lineCount(); ++r)
            if (r != row && money(r, side) != 0) return r;
        // Row 0 is the heading and can never be a line, so 0 serves as the answer for none.
        return 0;
    };
    // The same search on the line's own side, used to find a line that can take over the amount of
    // the one taken out.
    const auto sameSideLine = [&](int row) {
        const int side = money(row, 3) != 0 ? 3 : 4;
        for (int r = 1; r <= lineCount(); ++r)
            if (r != row && money(r, side) != 0) return r;
        return 0;
    };
    // The line of the stock account where there is one.
    const auto stockLine = [&] {
        for (int r = 1; r <= lineCount(); ++r)
            if (g->TextMatrix(r, 1) == QStringLiteral("1243")) return r;
        // A voucher without a line on account 1243 is edited at its first line instead.
        return 1;
    };
    // Shows the stored voucher again and unlocks it. Each edit starts here, so what a refused
    // round left in the grid does not reach the next one.
    const auto openForChange = [&] {
        v->pubShowMe(word, number, 12);
        QCOMPARE(v->kvtVoucherNo->Text(), number);
        script.ExpectMessage(msg::EditAllowed());
        drive::Press(v, QStringLiteral("修改"));
        QVERIFY(v->blnEditPermit);
    };

    const QStringList edits{QStringLiteral("raise"), QStringLiteral("account"), QStringLiteral("take out"),
                            QStringLiteral("add")};
    for (const QString& edit : edits) {
        openForChange();
        const int row = stockLine(), lines = lineCount();
        const int amountCol = money(row, 3) != 0 ? 3 : 4;
        QString typed;
        // 100 is added to the line and to its counter line. 7 - amountCol gives the other amount
        // column, 4 for 3 and 3 for 4. The voucher still balances, so only the rule about
        // documents is left to refuse it.
        if (edit == u"raise") {
            const int counter = counterLine(row);
            QVERIFY(counter > 0);
            setAmount(row, amountCol, money(row, amountCol) + 100);
            setAmount(counter, 7 - amountCol, money(counter, 7 - amountCol) + 100);
            typed = g->TextMatrix(row, amountCol);
        } else if (edit == u"account") {
            // The new account has to differ from the old one, or there would be no change to
            // refuse: 1221 is used, and 1243 where the line already has 1221.
            typed = g->TextMatrix(row, 1) == QStringLiteral("1221") ? QStringLiteral("1243") : QStringLiteral("1221");
            g->SetTextMatrix(row, 1, typed);
        } else if (edit == u"take out") {
            // The amount of the last line moves to another line of the same side before the last
            // line is cleared, so the totals stay equal. With a debit of 300 and credits of 200
            // and 100, the credits become a single 300.
            const int last = lines, side = money(last, 3) != 0 ? 3 : 4;
            const int into = sameSideLine(last);
            // This runs before any message is scripted for the round, so skipping it leaves no
            // expectation open, and the next round shows the voucher again.
            if (into == 0) continue; // a voucher of two lines keeps its balance only with both
            setAmount(into, side, money(into, side) + money(last, side));
            for (int c = 0; c <= 4; ++c) g->SetTextMatrix(last, c, QString());
            typed = g->TextMatrix(into, side);
        } else {
            const QString acc = g->TextMatrix(1, 1);
            // One account gets 100 on each side, so neither the balance of the voucher nor that of
            // the account changes. The save still has to be refused, as the lines differ from
            // those of the document.
            SetLine(v, lines + 1, QString(), acc, QStringLiteral("100.00"), QString());
            SetLine(v, lines + 2, QString(), acc, QString(), QStringLiteral("100.00"));
            typed = g->TextMatrix(lines + 2, 4);
        }
        script.ExpectMessage(DocumentVoucherChangeRefusal(doc, kind));
        drive::Press(v, QStringLiteral("保存"));
        QVERIFY2(script.Verify(), qPrintable(edit));
        // Refused with the entry kept on screen, and nothing stored.
        QVERIFY(v->blnEditPermit);
        QVERIFY(v->HasUnsavedEntry());
        // Looks through the rows below the heading for the text of the edit, to prove that the
        // refused entry is still on screen. An empty text is ruled out first, because it would be
        // found in any blank cell.
        QVERIFY2(
            !typed.isEmpty() &&
                [&] {
                    for (int r = 1; r < g->Rows(); ++r)
                        for (int c = 0; c <= 4; ++c)
                            if (g->TextMatrix(r, c) == typed) return true;
                    return false;
                }(),
            qPrintable(edit));
        // The book is compared after every round, so a partial write is caught at the edit that
        // caused it.
        QCOMPARE(stored(), before);
        VERIFY_RECONCILED(book.Conn());
    }

    // The summary alone: saved, still the document's voucher.
    openForChange();
    // A full stop is added to the summary that is there, so the new text differs from the stored
    // one whatever that was.
    const QString summary = g->TextMatrix(1, 0) + QStringLiteral("。");
    g->SetTextMatrix(1, 0, summary);
    drive::Press(v, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(stored(), before);
    QCOMPARE(book.Scalar(QStringLiteral("select Description from aVoucher where \"Year\"=2026 and Period=12 and "
                                        "VoucherType=? and TransID=? and Line='1'"),
                         {word, number})
                 .toString(),
             summary);
    v->pubShowMe(word, number, 12);
    // Saving the new summary must not turn the voucher into one typed by hand: it still names its
    // document and kind, so deleting it is refused with both.
    script.ExpectMessage(QStringLiteral("该凭证是单据 %1 自动生成的“%2”凭证，不能在这里删除！").arg(doc, kind));
    drive::Press(v, QStringLiteral("删除"));
    QVERIFY(script.Verify());
    QCOMPARE(stored(), before);
    VERIFY_RECONCILED(book.Conn());
}

// Goes through the three answers to the question asked on closing. Cancel, and Yes with an entry
// that cannot be saved, keep the window; No, and Yes with a good entry, close it. The sides of 10
// and 9 are what makes the first entry impossible to save.
void TestVoucherWindows::closingAsksAboutTheEntry() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    SetLine(v, 1, QStringLiteral("付费"), QStringLiteral("5502"), QStringLiteral("10"), QString());
    SetLine(v, 2, QString(), QStringLiteral("1001"), QString(), QStringLiteral("9"));
    // The guarded pointer turns null when the window is deleted, so the test can ask whether it
    // still exists without touching freed memory.
    QPointer<frmAVoucher> alive(v);
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbCancel);
    drive::Press(v, QStringLiteral("退出"));
    QVERIFY(v->isVisible());
    // Yes with an entry the save refuses keeps the window with the entry; No leaves it.
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
    script.ExpectMessage(QStringLiteral("该凭证借贷方发生额不平或未填，请将借贷方数额调整后再保存！"));
    drive::Press(v, QStringLiteral("退出"));
    QVERIFY(alive && v->isVisible());
    QVERIFY(v->HasUnsavedEntry());
    QCOMPARE(drive::Cell(v->vsF1, 2, 4), QStringLiteral("9"));
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
    drive::Press(v, QStringLiteral("退出"));
    // The window is deleted by a deferred event that would otherwise wait for the event loop.
    // Sending those events now makes the check on the pointer reliable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!alive);
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);

    // Yes with a balanced entry saves it as the window closes.
    v = OpenVoucher();
    SetLine(v, 1, QStringLiteral("付费"), QStringLiteral("5502"), QStringLiteral("10"), QString());
    SetLine(v, 2, QString(), QStringLiteral("1001"), QString(), QStringLiteral("10"));
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
    drive::Press(v, QStringLiteral("退出"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='1'")), 2);
    QVERIFY(script.Verify());
}

// A voucher opened for change that another copy of the program audited
// meanwhile is not written over (it would come back unaudited): the save is
// refused and keeps the entry, the stored voucher stays as audited.
void TestVoucherWindows::aVoucherAnotherCopyAuditedIsNotWrittenOver() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("5502"), QStringLiteral("1001"), 40);
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    v->pubShowMe(QStringLiteral("记"), QStringLiteral("1"), 3);
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(v, QStringLiteral("修改"));
    // The entry says 45 where the book has 40, so the amounts show later which of the two each
    // side kept.
    SetLine(v, 1, QStringLiteral("付费"), QStringLiteral("5502"), QStringLiteral("45"), QString());
    SetLine(v, 2, QString(), QStringLiteral("1001"), QString(), QStringLiteral("45"));
    {
        // A second connection to the same file plays the other copy of the program. It lives in a
        // block of its own, so it is gone before the window saves.
        Connection other;
        other.Open(book.Path());
        AuditVoucher(other, 2024, 3, QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("李四"));
    }
    script.ExpectMessage(msg::ChangedByOther());
    drive::Press(v, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QVERIFY(v->blnEditPermit);
    QCOMPARE(drive::Cell(v->vsF1, 1, 3), QStringLiteral("45"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 2);
    // Each line has an amount on one side only, so Debit+Credit is that amount. Both lines still
    // have the old 40 and the other user's audit.
    QCOMPARE(
        book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISCheck<>0 and Checker='李四' and Debit+Credit=40")), 2);
}

void TestVoucherWindows::saveAfterTheMonthWasClosedKeepsTheEntry() {
    PostingBook book;
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    // The entry is balanced and complete, so the period is the only thing that can stop the save.
    SetLine(v, 1, QStringLiteral("付费"), QStringLiteral("5502"), QStringLiteral("10"), QString());
    SetLine(v, 2, QString(), QStringLiteral("1001"), QString(), QStringLiteral("10"));
    // Another window closed March meanwhile.
    book.Exec(QStringLiteral("update aPeriod set isCurrentPeriod=(Period=4)"));
    LoadCurrentPeriod();
    script.ExpectMessage(QStringLiteral("不是当前期间"));
    drive::Press(v, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
    QCOMPARE(drive::Cell(v->vsF1, 2, 4), QStringLiteral("10"));
    QVERIFY(v->HasUnsavedEntry());
    // 新增 answered 是: a voucher the book failed to write is no voucher its
    // checks refused; the entry stays, to be saved once the period is right.
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
    script.ExpectMessage(QStringLiteral("不是当前期间"));
    drive::Press(v, QStringLiteral("新增"));
    QVERIFY(script.Verify());
    QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
    QCOMPARE(drive::Cell(v->vsF1, 2, 4), QStringLiteral("10"));
    QVERIFY(v->HasUnsavedEntry());
}

void TestVoucherWindows::windowAuditAndPostRefuseIncompleteVouchers() {
    PostingBook book;
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 1, QStringLiteral("5502"), 50, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("1"), 2, QString(), 0, 50);
    // Marks the lines as belonging to an incomplete voucher, since AddLine stores 0 here.
    book.Exec(QStringLiteral("update aVoucher set IsFalse=1"));
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher(2);
    QCOMPARE(v->windowTitle(), QStringLiteral("凭证审核"));
    v->pubShowMe(QStringLiteral("记"), QStringLiteral("1"), 3);
    script.ExpectMessage(QStringLiteral("第2行的科目为空"));
    drive::Press(v, QStringLiteral("审核"));
    QVERIFY(script.Verify());
    // Counts lines that were audited as well as lines that lost the mark of incompleteness. Zero
    // means that the refused audit changed neither.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISCheck<>0 or IsFalse=0")), 0);
}

void TestVoucherWindows::windowPostRebuildsBalances() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("5502"), QStringLiteral("1001"), 40);
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher(3);
    // In posting mode the buttons for new, save and modify are missing and 登账 is there instead.
    QCOMPARE(drive::ToolbarWords(v).join(u' '), QStringLiteral("退出 打印 删除 登账 清除 首张 上张 下张 末张 帮助"));
    v->pubShowMe(QStringLiteral("记"), QStringLiteral("1"), 3);
    drive::Press(v, QStringLiteral("登账"));
    QVERIFY(script.Verify());
    // The voucher was not audited beforehand; posting it from this window sets the audit mark
    // together with the posting mark and the name of the poster.
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISPost<>0 and ISCheck<>0 and Poster='System'")), 2);
    QCOMPARE(book.Scalar(QStringLiteral("select cDebit from aMyAccList where Period=3 and AccID='5502'")).toDouble(),
             40.0);
    VERIFY_BALANCES(book.Conn());
    // After a posting the window holds a new blank voucher.
    QVERIFY(v->blnEditPermit);
    // This differs from the state after a save: the window can be typed in, but NewVoucherFlag is
    // not set.
    QVERIFY(!v->NewVoucherFlag());
}

// Takes two vouchers through the list and back: both are posted in one go, one is then posted
// back, and the balances are checked after each step. The end shows that the list can display a
// month it may not post.
void TestVoucherWindows::batchPostingListPostsAndUnposts() {
    PostingBook book;
    book.CheckIntegrityAtEnd();
    // Both vouchers credit account 1001, with 30 and 20, which gives the balance of 50 checked
    // below. Their debit accounts differ, so posting back the second one can be seen on 5501
    // alone.
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("5502"), QStringLiteral("1001"), 30);
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("2"), QStringLiteral("5501"), QStringLiteral("1001"), 20);
    UiScript script;
    CloseWindows closer{script};
    gMenuKey = QStringLiteral("aVoucherPost");
    auto* list = new frmAVoucherPost;
    WindowRegistry::Register(list, QStringLiteral("frmAVoucherPost"));
    drive::Show(list);
    QCOMPARE(list->lblNumbers->text(), QStringLiteral("2"));
    QCOMPARE(drive::Cell(list->vsF1, 1, 0), QStringLiteral("记_1"));
    // No row is ticked yet, so the press has nothing to post and only asks for a choice. ChkSelect
    // then ticks both rows at once.
    script.ExpectMessage(QStringLiteral("请选择要登账的凭证。"));
    drive::Press(list, QStringLiteral("登账"));
    list->ChkSelect->setChecked(true);
    script.ExpectMessage(QStringLiteral("登账成功！"));
    drive::Press(list, QStringLiteral("登账"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISPost<>0")), 4);
    QCOMPARE(
        book.Scalar(QStringLiteral("select CurrentBal from aMyAccList where Period=3 and AccID='1001'")).toDouble(),
        50.0); // credit side in this chart
    VERIFY_BALANCES(book.Conn());
    // The list is read again after posting, and as it shows unposted vouchers only, none is left.
    QCOMPARE(list->lblNumbers->text(), QStringLiteral("0"));

    // Un-post 记 2: list the posted ones, double-click its tick and confirm.
    list->chkUnchecked->setChecked(true);
    drive::Press(list, QStringLiteral("查询"));
    QCOMPARE(drive::Cell(list->vsF1, 2, 6), QStringLiteral("True"));
    script.ExpectMessage(QStringLiteral("你确定要对该凭证进行反登账操作吗？"), ui::vbYes);
    // Double-clicking the tick of a posted voucher asks first and then only clears the tick. The
    // book changes with the next press of 登账, which posts back the row that lost it; the other row
    // stays posted.
    list->DoubleClickRow(2, 6);
    script.ExpectMessage(QStringLiteral("登账成功！"));
    drive::Press(list, QStringLiteral("登账"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("TransID='2' and ISPost=0")), 2);
    // The 20 that voucher 2 had brought to 5501 is gone again.
    QCOMPARE(book.Scalar(QStringLiteral("select cDebit from aMyAccList where Period=3 and AccID='5501'")).toDouble(),
             0.0);
    VERIFY_BALANCES(book.Conn());

    // A later month lists that month but refuses to post.
    list->kvtMonth->SetText(QStringLiteral("4"));
    script.ExpectMessage(QStringLiteral("只能对当前期间的会计凭证登账。"));
    drive::Press(list, QStringLiteral("登账"));
    QVERIFY(script.Verify());
}

void TestVoucherWindows::batchAuditListOpensAFurtherVoucherWindow() {
    PostingBook book;
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("5502"), QStringLiteral("1001"), 30);
    UiScript script;
    CloseWindows closer{script};
    // An entry window is already open, so the test can see that the audit list brings up a window
    // of its own and does not turn this one into an audit window.
    frmAVoucher* entry = OpenVoucher(1);
    gMenuKey = QStringLiteral("aVoucherCheck");
    auto* list = new frmAVoucherCheck;
    WindowRegistry::Register(list, QStringLiteral("frmAVoucherCheck"));
    drive::Show(list);
    QCOMPARE(list->lblNumbers->text(), QStringLiteral("1"));
    // Entry window and list make two. Afterwards there are still two, the entry window and the
    // audit window.
    const int before = WindowRegistry::LoadedCount();
    list->DoubleClickRow(1, 0);
    // Lets the event loop run once, so that work posted by the double-click is done before the
    // windows are looked up.
    QTest::qWait(0);
    // Two windows of the same class are open, so the class name alone would not tell them apart;
    // the caption does.
    auto* audit = qobject_cast<frmAVoucher*>(
        WindowRegistry::FindByCaption(QStringLiteral("frmAVoucher"), QStringLiteral("凭证审核")));
    QVERIFY(audit);
    QVERIFY(audit != entry);
    QCOMPARE(entry->windowTitle(), QStringLiteral("凭证录入"));
    QCOMPARE(audit->kvtVoucherNo->Text(), QStringLiteral("1"));
    QCOMPARE(WindowRegistry::LoadedCount(), before); // the list closed, the audit window came
    drive::Press(audit, QStringLiteral("审核"));
    QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("ISCheck<>0 and Checker='System'")), 2);
    QVERIFY(script.Verify());
}

void TestVoucherWindows::queryListListsAndOpens() {
    PostingBook book;
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("5502"), QStringLiteral("1001"), 30);
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("2"), QStringLiteral("5501"), QStringLiteral("1001"), 20);
    // Audits voucher 2 directly in the table, so the filter for unaudited vouchers has one to
    // leave out and one to show.
    book.Exec(QStringLiteral("update aVoucher set ISCheck=1 where TransID='2'"));
    UiScript script;
    CloseWindows closer{script};
    gMenuKey = QStringLiteral("aVoucherQuery");
    auto* list = new frmAVoucherList;
    WindowRegistry::Register(list, QStringLiteral("frmAVoucherList"));
    drive::Show(list);
    QCOMPARE(list->lblNumbers->text(), QStringLiteral("2"));
    list->optNoCheck->setChecked(true);
    drive::Press(list, QStringLiteral("查询"));
    QCOMPARE(list->lblNumbers->text(), QStringLiteral("1"));
    QCOMPARE(drive::Cell(list->vsF1, 1, 0), QStringLiteral("记_1"));
    list->OpenRow(1);
    auto* v = qobject_cast<frmAVoucher*>(WindowRegistry::Find(QStringLiteral("frmAVoucher")));
    QVERIFY(v);
    QCOMPARE(v->windowTitle(), QStringLiteral("凭证录入"));
    QCOMPARE(drive::Cell(v->vsF1, 1, 1), QStringLiteral("5502"));
    // The list stays open beside the voucher it opened, unlike the audit list, which closes.
    QVERIFY(list->isVisible());
    QVERIFY(script.Verify());
}

// The year's list is read in the list's own order from one index; its rows
// are those of the grouping by period, date, word, number, maker, origin and
// completeness, ordered by word, number as an integer and date.
void TestVoucherWindows::queryListOfTheYearInItsOrder() {
    PostingBook book;
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("10"), QStringLiteral("5502"), QStringLiteral("1001"), 30);
    // A third line by another keeper, with no amounts, splits 记10 into two rows of the list,
    // because the maker is part of the grouping.
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("10"), 3, QStringLiteral("1001"), 0, 0, false,
            QStringLiteral("李四"));
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("2"), QStringLiteral("5501"), QStringLiteral("1001"), 20);
    AddLine(book, 4, QStringLiteral("记"), QStringLiteral("2"), 1, QStringLiteral("5501"), 7, 0);
    AddLine(book, 4, QStringLiteral("记"), QStringLiteral("2"), 2, QStringLiteral("1001"), 0, 7);
    // The helper dates every line in March, so the April voucher gets a date of its own month. The
    // date is what puts it after the March voucher of the same word and number.
    book.Exec(QStringLiteral("update aVoucher set StampDate='2024年04月02日' where Period=4"));
    AddVoucher(book, QStringLiteral("收"), QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("5502"), 5);
    UiScript script;
    CloseWindows closer{script};
    gMenuKey = QStringLiteral("aVoucherQuery");
    auto* list = new frmAVoucherList;
    WindowRegistry::Register(list, QStringLiteral("frmAVoucherList"));
    drive::Show(list);
    // An empty month asks for the whole year instead of a single period.
    list->kvtMonth->SetText(QString());
    drive::Press(list, QStringLiteral("查询"));
    QStringList shown;
    for (int r = 1; r <= list->lblNumbers->text().toInt(); ++r)
        shown << QStringList{drive::Cell(list->vsF1, r, 0), drive::Cell(list->vsF1, r, 2),
                             drive::Cell(list->vsF1, r, 3)}
                     .join(u' ');
    // Each entry reads word_number, maker, period. 记_2 comes before 记_10 because numbers are
    // compared as integers; as texts, 10 would come first. The two 记_2 follow their dates, and 收_1
    // leads although it was added last.
    QCOMPARE(shown, (QStringList{"收_1 张三 3", "记_2 张三 3", "记_2 张三 4", "记_10 张三 3", "记_10 李四 3"}));
    // Row 3 is the April voucher with its 7, not the March one with 20, so vouchers of one number
    // in two periods are not added together.
    QCOMPARE(list->vsF1->TextMatrix(3, 1).toDouble(), 7.0);
    QVERIFY(script.Verify());
}

void TestVoucherWindows::drillDownNeverTakesAnEntryBeingTyped() {
    PostingBook book;
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("5502"), QStringLiteral("1001"), 30);
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* entry = OpenVoucher();
    QVERIFY(!entry->HasUnsavedEntry());
    // A blank entry window has nothing to lose and is taken for browsing. Once a line is typed
    // into it, the same call has to give another window.
    QCOMPARE(VoucherWindowForBrowsing(), entry);
    SetLine(entry, 1, QStringLiteral("在录入"), QStringLiteral("5502"), QStringLiteral("5"), QString());
    QVERIFY(entry->HasUnsavedEntry());
    frmAVoucher* browse = VoucherWindowForBrowsing();
    QVERIFY(browse != entry);
    browse->pubShowMe(QStringLiteral("记"), QStringLiteral("1"), 3);
    QCOMPARE(drive::Cell(browse->vsF1, 1, 1), QStringLiteral("5502"));
    QCOMPARE(drive::Cell(entry->vsF1, 1, 0), QStringLiteral("在录入"));
    QCOMPARE(WindowRegistry::Instances(QStringLiteral("frmAVoucher")).size(), 2);
}

void TestVoucherWindows::pastYearViewerKeepsItsPeriod() {
    PostingBook book;
    // The archive of 2023 as the year-end closing leaves it.
    const QString voucherDdl =
        book.Scalar(QStringLiteral("select sql from sqlite_master where name='aVoucher'")).toString();
    const QString accDdl =
        book.Scalar(QStringLiteral("select sql from sqlite_master where name='aMyAccList'")).toString();
    book.Exec(QString(voucherDdl).replace(QStringLiteral("aVoucher"), QStringLiteral("\"2023_aVoucher\"")));
    book.Exec(QString(accDdl).replace(QStringLiteral("aMyAccList"), QStringLiteral("\"2023_aMyaccList\"")));
    // The same account is entered for two periods under different names. The viewer has to take
    // the name of the voucher's own period 5, and looking it up by account alone would give each
    // voucher line twice.
    for (int p = 4; p <= 5; ++p)
        book.Exec(
            QStringLiteral("insert into \"2023_aMyaccList\"(AccID,AccName,\"Year\",Period) values('5502',?,2023,?)"),
            {p == 5 ? QStringLiteral("管理费用") : QStringLiteral("旧名称"), p});
    for (int n = 1; n <= 2; ++n)
        book.Exec(QStringLiteral("insert into \"2023_aVoucher\"(\"Year\",Period,VoucherType,TransID,Line,StampDate,"
                                 "Description,AccID,Debit,Credit,Keeper) values(2023,5,'记',?,'1','2023年05月06日',"
                                 "'办公费','5502',?,0,'张三')"),
                  {QString::number(n), 10.0 * n});
    UiScript script;
    CloseWindows closer{script};
    auto* viewer = new frmAVoucherAgo;
    WindowRegistry::Register(viewer, QStringLiteral("frmAVoucherAgo"));
    viewer->pubShowMe(QStringLiteral("记"), QStringLiteral("1"), 2023, 5);
    QCOMPARE(viewer->VoucherTable(), QStringLiteral("2023_aVoucher"));
    QCOMPARE(drive::Cell(viewer->vsF1, 1, 2), QStringLiteral("管理费用"));
    QVERIFY(drive::Cell(viewer->vsF1, 2, 1).isEmpty()); // one line, not one per period of the chart
    QCOMPARE(viewer->LblTotalDebit->text(), QStringLiteral("￥10.00"));
    drive::Press(viewer, QStringLiteral("下张"));
    // Moving on keeps period 5 of the archive, although the book itself is in period 3. The
    // amounts of 10 and 20 tell the two vouchers apart.
    QCOMPARE(viewer->ViewPeriod(), 5);
    QCOMPARE(viewer->kvtVoucherNo->Text(), QStringLiteral("2"));
    QCOMPARE(viewer->LblTotalDebit->text(), QStringLiteral("￥20.00"));

    // A year without its archive leaves the viewer empty.
    viewer->pubShowMe(QStringLiteral("记"), QStringLiteral("1"), 2019, 3);
    QVERIFY(drive::Cell(viewer->vsF1, 1, 1).isEmpty());
    QVERIFY(script.Verify());
}

// The first half checks the reader, a voucher window that is filled but not shown and holds what
// it read for its caller. The second half checks the functions for dates and amounts.
void TestVoucherWindows::voucherViewReader() {
    PostingBook book;
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("15"), 1, QStringLiteral("5502"), 100, 0);
    AddLine(book, 3, QStringLiteral("记"), QStringLiteral("15"), 2, QStringLiteral("1001"), 0, 100);
    // Turns the voucher into a reversal as it is stored, with both amounts negated and the
    // original named in FlagSource. The reader has to split that name into the word 转 and the
    // number 15.
    book.Exec(QStringLiteral("update aVoucher set flag=1,FlagSource='转_15',Debit=-Debit,Credit=-Credit"));
    frmAVoucherSeries::pubShowMeSerise(QString(), QStringLiteral("1"), 3);
    // Without a word the call does nothing and does not even create the reader's window.
    QVERIFY(!frmAVoucherSeries::Instance());
    frmAVoucherSeries::pubShowMeSerise(QStringLiteral("记"), QStringLiteral("15"), 3);
    frmAVoucherSeries* s = frmAVoucherSeries::Instance();
    QVERIFY(s);
    QVERIFY(!s->isVisible());
    QVERIFY(s->ChkRed->isChecked());
    QCOMPARE(s->lblRedWord->text(), QStringLiteral("转"));
    QCOMPARE(s->kvtRedNo->Text(), QStringLiteral("15"));
    // The reader keeps the minus sign, where the voucher window shows a reversal without it.
    QCOMPARE(drive::Cell(s->vsF1, 1, 3), QStringLiteral("-100.00"));
    QCOMPARE(s->LblTotalDebit->text(), QStringLiteral("-￥100.00"));
    // A number that names no voucher: the next free number of the word.
    frmAVoucherSeries::pubShowMeSerise(QStringLiteral("记"), QStringLiteral("40"), 3);
    // The highest number of the word is 15, so 16 is shown and not the 40 that was asked for. The
    // same window object is filled again.
    QCOMPARE(s->kvtVoucherNo->Text(), QStringLiteral("16"));
    // This test has no closer, so it deletes the reader itself.
    delete s;

    struct Case {
        const char* date;
        short period;
        const char* expected;
    };
    // A date after the period becomes the period's last day and one before it the first day, while
    // a date inside stays. February 2004 ends on the 29th, as in a leap year. There is no 13th
    // month, so for period 13 the date comes back as it was.
    const Case cases[] = {{"2005年04月15日", 3, "2005年03月31日"}, {"2005年02月10日", 3, "2005年03月01日"},
                          {"2005年03月15日", 3, "2005年03月15日"}, {"2005年12月31日", 12, "2005年12月31日"},
                          {"2004年03月10日", 2, "2004年02月29日"}, {"2005年03月15日", 13, "2005年03月15日"}};
    for (const Case& c : cases) {
        // Year and period are handed over as variables because the function can write to them, as
        // the check with period 0 below shows. They are set afresh in each round for that reason.
        short y = 2005, p = c.period;
        if (QString::fromUtf8(c.date).startsWith(QStringLiteral("2004"))) y = 2004;
        QCOMPARE(GetPeriodRange(QString::fromUtf8(c.date), y, p), QString::fromUtf8(c.expected));
    }
    short y = 2005, p = 0;
    GetPeriodRange(QStringLiteral("2005年03月15日"), y, p);
    // Period 0 stands for none given: the function puts the current period into the variable.
    QCOMPARE(p, gCurPeriod);
    QString v = QStringLiteral("1234.5");
    QCOMPARE(FormatAmount(v, 2, QStringLiteral("￥")), QStringLiteral("￥1,234.50"));
    v = QStringLiteral("-1234.5");
    // The minus sign goes in front of the currency sign, not between it and the digits. A text
    // that is no number gives 0.00, and the decimals follow the second argument.
    QCOMPARE(FormatAmount(v, 2, QStringLiteral("￥")), QStringLiteral("-￥1,234.50"));
    v = QStringLiteral("abc");
    QCOMPARE(FormatAmount(v, 2, QString()), QStringLiteral("0.00"));
    v = QStringLiteral("1234");
    QCOMPARE(FormatAmount(v, 0, QString()), QStringLiteral("1,234"));
}

void TestVoucherWindows::digestWindowSaves() {
    TestBook book;
    book.LoginAs();
    UiScript script;
    CloseWindows closer{script};
    gMenuKey = QStringLiteral("aDigest");
    auto* w = new frmADigest;
    WindowRegistry::Register(w, QStringLiteral("frmADigest"));
    drive::Show(w);
    // The window opens ready for a new entry, and in that state there is nothing stored to delete.
    script.ExpectMessage(QStringLiteral("您现在处于数据编辑状态,不能删除!"));
    drive::Press(w, QStringLiteral("删除"));
    // The spaces around the number must not reach the book, where it is looked up as 01. The
    // apostrophe in the note would end a text in SQL early if it were put in unescaped.
    w->txtDigestID->setText(QStringLiteral(" 01 "));
    w->txtDigestNote->setText(QStringLiteral("It's 提现"));
    drive::Press(w, QStringLiteral("保存"));
    QCOMPARE(book.Count(QStringLiteral("aVoucherDigest"), QStringLiteral("glId='01'")), 1);
    QCOMPARE(book.Scalar(QStringLiteral("select glNote from aVoucherDigest where glId='01'")).toString(),
             QStringLiteral("It's 提现"));
    // Picking a row shows a stored record and locks it, so the save that worked a moment ago is
    // now refused.
    w->PickRow(1);
    script.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(script.Verify());
}

void TestVoucherWindows::printing() {
    PostingBook book;
    AddVoucher(book, QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("5502"), QStringLiteral("1001"), 30);
    UiScript script;
    CloseWindows closer{script};
    frmAVoucher* v = OpenVoucher();
    drive::Press(v, QStringLiteral("打印")); // editing: nothing
    v->pubShowMe(QStringLiteral("记"), QStringLiteral("1"), 3);
    QCOMPARE(drive::Cell(v->VSFGForPrint, 1, 0), QStringLiteral("记_1"));
    QCOMPARE(drive::Cell(v->VSFGForPrint, 1, 3), QStringLiteral("3"));
    // Printed to a PDF file, a voucher is proposed under the layout's name,
    // never under one of the texts its sheet draws ("登账人:").
    const auto toPdf = [&script](QWidget* preview) {
        // Runs while the preview is open: it switches the output to PDF and presses print, which
        // asks for a file name. The empty answer cancels, so no file is written, but the script
        // still records the name that was proposed.
        preview->findChild<PageCanvas*>()->SetDevice(QStringLiteral("PDF"));
        script.ExpectSaveFile(QString()); // cancelled
        drive::Press(preview, QStringLiteral("打印"));
        return 0;
    };
    script.ExpectModal(QStringLiteral("frmGPreview"), toPdf);
    drive::Press(v, QStringLiteral("打印"));
    // The voucher layout is printed under report 30, both from this window and from 连打 in the
    // list, while the list itself uses its own menu key.
    QCOMPARE(gPrintReportID, QStringLiteral("30"));
    QVERIFY(v->PicTop->isEnabled());

    gMenuKey = QStringLiteral("aVoucherQuery");
    auto* list = new frmAVoucherList;
    WindowRegistry::Register(list, QStringLiteral("frmAVoucherList"));
    drive::Show(list);
    // The list's own print only has to open the preview; with no steps given it prints nothing and
    // proposes no file name.
    script.ExpectModal(QStringLiteral("frmGPreview"));
    drive::Press(list, QStringLiteral("打印"));
    QCOMPARE(gPrintReportID, QStringLiteral("aVoucherQuery"));
    script.ExpectModal(QStringLiteral("frmGPreview"), toPdf);
    drive::Press(list, QStringLiteral("连打"));
    QCOMPARE(gPrintReportID, QStringLiteral("30"));
    QVERIFY(list->LblCaption->isHidden());
    // Two names for the two runs to PDF, one from the voucher window and one from 连打, and both are
    // the layout's name.
    QCOMPARE(script.ProposedFileNames(), (QStringList{QStringLiteral("记账凭证.pdf"), QStringLiteral("记账凭证.pdf")}));
    QVERIFY(script.Verify());
}

// The test class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included here, after the class. QTEST_MAIN supplies the main function
// that creates the application and runs the slots.
QTEST_MAIN(TestVoucherWindows)
#include "test_voucher_windows.moc"
