// The posting rule window driven as a user drives it, on the posting book
// (every rule on with "记"; chart 1001 现金, 1002 银行存款/100201 ..., March
// 2024 current).
#include "accounting/postrules/post_rule_records.h"
#include "accounting/postrules/post_set_window.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "platform/db/db_error.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/elastic.h"
#include "platform/widgets/indextab.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// Shared by the tests that save with something missing, since the same text is expected whichever
// page the gap is on.
const QString kRequired = QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。");

// Joins a rule's stored columns with "|" so one comparison checks the whole row. "1|记|1243||"
// reads as on, word 记, account 1243 and both CPL columns empty. ifnull makes a null column look
// the same as an empty one; without it one null would turn the whole joined text into null.
QString Rule(TestBook& book, const QString& id) {
    return book
        .Scalar(QStringLiteral("select IsAutoPost||'|'||ifnull(SRVoucher,'')||'|'||ifnull(SRAccID,'')||'|'||"
                               "ifnull(CPLVoucher,'')||'|'||ifnull(CPLAccID,'') from aPostSet where PostID=?"),
                {id})
        .toString();
}

// Every rule off: the window opens with nothing switched on.
void AllOff(TestBook& book) {
    // There is no where clause, so rules a test never touches start out as "0||||" too, and a
    // later count of rows with IsAutoPost<>0 starts from zero.
    book.Exec(QStringLiteral("update aPostSet set IsAutoPost=0,SRVoucher='',SRAccID='',CPLVoucher='',CPLAccID=''"));
}

// The message is queued before the press because it comes up while the press is still being
// handled. Nothing is verified here; the caller's next ui.Verify() covers this message as well.
void Unlock(frmAPostSet& w, UiScript& ui) {
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(&w, QStringLiteral("修改"));
}

// Finds a rule's row by the id in column 1, so tests don't depend on row order. The search starts
// at 1 to pass over the heading row, and gives -1 when no row carries the id.
int GridRow(FlexGrid* g, const QString& id) {
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == id) return r;
    return -1;
}

} // namespace

// Each test makes its own book first, then the message script, then the window. Locals are
// destroyed in reverse order, so a window on the stack is gone before the book it works on.
// Messages are queued ahead of the action that raises them.
class TestPostSet : public QObject {
    Q_OBJECT

private slots:
    // Follows one edit from the locked window through unlocking, filling and saving to the locked
    // window again, then compares the stored rows. Posting purchases on receiving is rule 2005, so
    // 2001 and 2006 must stay off.
    void purchasesPostedOnReceivingAreSaved() {
        PostingBook book;
        AllOff(book);
        UiScript ui;
        frmAPostSet w;
        drive::Show(&w);
        QVERIFY(w.IsLocked());
        // Being locked shows on the boxes themselves: they are disabled until 修改 is pressed.
        QVERIFY(!w.kvTVoucherType[5]->Enabled());
        // 保存 on a locked window only gives this message; the window has to be unlocked before a
        // save does anything.
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        Unlock(w, ui);
        w.vsTab->SetCurrTab(1);
        w.ChkPExec->click();
        // Switching purchases on selects posting at the order by default, so posting on receiving
        // needs the further click below.
        QVERIFY(w.OptPOrder->isChecked());
        w.OptPExec->click();
        // The choice of posting moment changes what the account box asks for, and posting on
        // receiving alone leaves the purchase cost frame disabled.
        QCOMPARE(w.lblPStock->text(), QStringLiteral("库存商品科目"));
        QVERIFY(!w.FraPCost->isEnabled());
        drive::Type(w.kvTVoucherType[5], QStringLiteral("记"));
        // Tab makes the typed word leave its box and moves on, as a user would before filling in
        // the account.
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtPStock, QStringLiteral("1243"));
        drive::Key(&w, Qt::Key_Tab);
        // The code typed is replaced by the account's name once the box is left. The code is still
        // what gets stored, as the 1243 in the saved row below shows.
        QCOMPARE(w.kvtPStock->Text(), QStringLiteral("库存商品"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QVERIFY(w.IsLocked());
        // On, word 记, account 1243; the CPL columns stay empty because this choice fills only one
        // word and one account.
        QCOMPARE(Rule(book, QStringLiteral("2005")), QStringLiteral("1|记|1243||"));
        QCOMPARE(Rule(book, QStringLiteral("2001")), QStringLiteral("0||||"));
        QCOMPARE(Rule(book, QStringLiteral("2006")), QStringLiteral("0||||"));
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(&w, QStringLiteral("修改"));
        // A second 修改 during an edit does not lock the window or start over; it only says that
        // editing is under way.
        ui.ExpectMessage(QStringLiteral("正在编辑数据,请继续!"));
        drive::Press(&w, QStringLiteral("修改"));
        QVERIFY(ui.Verify());
        // The window counts as being edited as soon as it is unlocked, so closing asks even though
        // nothing was changed since the last save. Answering no leaves without saving.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        w.close();
    }

    // Each row switches on one rule, fills some of its boxes and names the page and the box where
    // the refused save must put the user.
    void switchedOnRulesMustBeComplete_data() {
        QTest::addColumn<QString>("switchName");
        QTest::addColumn<QStringList>("filled"); // box=text pairs typed before saving
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focus");
        // The return's own words and cash account are filled, but the return also needs the cost
        // frame, so the save stops at that frame's word.
        QTest::newRow("sales return without the cost frame")
            << "ChkSReturn" << QStringList{"kvTVoucherType3=记", "kvTVoucherType4=记", "kvtSCash=1001"} << 0
            << "kvTVoucherType16";
        QTest::newRow("sales return, second word blank")
            << "ChkSReturn"
            << QStringList{"kvTVoucherType16=记", "kvtCCost=5401", "kvtCStock=1243", "kvTVoucherType3=记"} << 0
            << "kvTVoucherType3";
        // With nothing typed, the first box of the rule, its word, is the one asked for.
        QTest::newRow("expense without word") << "ChkExpense" << QStringList{} << 3 << "kvTVoucherType14";
        // Both rules of the switch are stored on, so the second must be complete too.
        QTest::newRow("income without its second rule")
            << "ChkIncome" << QStringList{"kvTVoucherType12=记", "kvtIncCashBank=1001", "kvtIncReceivable=1133"} << 3
            << "kvTVoucherType13";
        // Only the last box of the second rule is missing, which shows that the check goes on to
        // the end of the switch's boxes.
        QTest::newRow("income, second account blank")
            << "ChkIncome"
            << QStringList{"kvTVoucherType12=记", "kvtIncCashBank=1001", "kvtIncReceivable=1133", "kvTVoucherType13=记"}
            << 3 << "kvtIAExpReceivable";
    }
    // One body serves all rows because the switch and boxes are looked up by object name. It
    // checks that a refused save leaves the window open for editing, shows the gap and writes
    // nothing.
    void switchedOnRulesMustBeComplete() {
        QFETCH(QString, switchName);
        QFETCH(QStringList, filled);
        QFETCH(int, page);
        QFETCH(QString, focus);
        PostingBook book;
        AllOff(book);
        UiScript ui;
        frmAPostSet w;
        drive::Show(&w);
        Unlock(w, ui);
        auto* sw = drive::Find<QCheckBox>(&w, switchName);
        w.vsTab->SetCurrTab(page);
        sw->click();
        for (const QString& pair : filled) {
            // Splits at the first "=": "kvtSCash=1001" types 1001 into the box kvtSCash. The Tab
            // after it leaves the box, so its text is checked before the next one is typed.
            drive::Type(&w, pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
            drive::Key(&w, Qt::Key_Tab);
        }
        // Saves from a different page than the one with the gap: page 0 goes to 3, page 3 goes to
        // 0. Otherwise the page check below would pass even if the save never turned back to the
        // right page.
        w.vsTab->SetCurrTab(page == 0 ? 3 : 0);
        ui.ExpectMessage(kRequired);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QVERIFY(!w.IsLocked());
        QCOMPARE(w.vsTab->CurrTab(), page);
        // Focus may be on an inner widget of the box or on the box itself. isAncestorOf is false
        // for the widget itself, so both cases are tested.
        QVERIFY(drive::Control(&w, focus)->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == drive::Control(&w, focus));
        // AllOff left no rule on, so a count of zero shows that not even the completed part of the
        // entry was stored.
        QCOMPARE(book.Count(QStringLiteral("aPostSet"), QStringLiteral("IsAutoPost<>0")), 0);
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        w.close();
    }

    // Tries the three answers to the closing question in turn on the same unfinished edit: yes,
    // cancel, then no. Only the last may close the window.
    void closingWhileEditingAsksAndAnIncompleteSaveKeepsTheWindow() {
        PostingBook book;
        AllOff(book);
        UiScript ui;
        auto* w = new frmAPostSet;
        // The window is still used after close() and is deleted by hand at the end. If closing
        // deleted it as well, that delete would hit a window already gone.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        drive::Show(w);
        Unlock(*w, ui);
        w->vsTab->SetCurrTab(3);
        w->ChkExpense->click();
        // Yes starts a save, and the save finds the expense rule without its word, so a second
        // message follows the first. The close is then refused and the switch keeps its state.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
        ui.ExpectMessage(kRequired);
        QVERIFY(!w->close());
        QVERIFY(w->ChkExpense->isChecked());
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbCancel);
        QVERIFY(!w->close());
        // No gives up the edit, so the unfinished expense rule doesn't matter and the window may
        // close.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        QVERIFY(w->close());
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("aPostSet"), QStringLiteral("IsAutoPost<>0")), 0);
        // Two "打开窗体" rows and one "关闭窗体" row.
        QCOMPARE(book.Count(QStringLiteral("cWorkingLog"), QStringLiteral("worksort='转账设置'")), 3);
        delete w;
    }

    // An account is checked whatever its rule's word holds. With the word
    // empty every last-level account is taken (the word decides only which
    // a rule may take); one of none is said and asked for again, the account
    // the box held shown again where the rule may still take it, else the
    // box emptied.
    void accountCheckedWhateverTheWord_data() {
        // "typed" is the account entered after the word. "shown" is the name the box must end up
        // with, and "kept" the code in its tag, which has to match that name.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("kept");
        // The rule starts out with 1001. After 9999 is refused the box goes back to it, showing 现金
        // with the code 1001.
        QTest::newRow("none, no word") << ""
                                       << "9999" << true << "现金"
                                       << "1001";
        QTest::newRow("a bank account, no word") << ""
                                                 << "100201" << false << "工商银行"
                                                 << "100201";
        // The same refusal under 转 ends differently: 1001 is a cash account, which 转 may not take,
        // so there is nothing to go back to and both name and code are empty.
        QTest::newRow("none, 转: cash is not kept") << "转"
                                                    << "9999" << true << ""
                                                    << "";
        QTest::newRow("stock, 转") << "转"
                                   << "1243" << false << "库存商品"
                                   << "1243";
    }
    void accountCheckedWhateverTheWord() {
        QFETCH(QString, word);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        QFETCH(QString, kept);
        PostingBook book;
        // The posting book has no word 转, so without this row the word itself would be refused
        // before the account was reached.
        book.Exec(QStringLiteral("insert into aVoucherType(sysWord) values('转')"));
        UiScript ui;
        ui.SetModalsTakeKeyboard(true);
        frmAPostSet w;
        drive::Show(&w);
        Unlock(w, ui);
        w.vsTab->SetCurrTab(3);
        drive::Type(w.kvTVoucherType[14], word);
        // An empty word has no keys to type, so Backspace is what clears the word the box was
        // loaded with.
        if (word.isEmpty()) drive::Hit(&w, Qt::Key_Backspace);
        drive::Hit(&w, Qt::Key_Return);
        // The account is typed below without naming a box, so the keys go wherever the focus is.
        // This makes sure Return has moved it to the account box.
        QCOMPARE(drive::FocusName(&w), QStringLiteral("kvtExpCashBank"));
        if (refused) ui.ExpectMessage(QStringLiteral("“%1”不存在！").arg(typed));
        drive::TypeKeys(typed);
        drive::Hit(&w, Qt::Key_Return);
        QVERIFY(ui.Verify());
        // A refused account keeps the focus in its box to be typed again; an accepted one lets
        // Return go on to the next word.
        QCOMPARE(drive::FocusName(&w), refused ? QStringLiteral("kvtExpCashBank") : QStringLiteral("kvTVoucherType15"));
        QCOMPARE(w.kvtExpCashBank->Text(), shown);
        QCOMPARE(ControlTag(w.kvtExpCashBank), kept);
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        w.close();
    }

    // A word typed stays to be checked across a message answered meanwhile:
    // leaving the box checks it, and a word of none brings back the one the
    // box held, which the save stores.
    void wordTypedIsCheckedAfterAMessage() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        ui.SetModalsTakeKeyboard(true);
        frmAPostSet w;
        drive::Show(&w);
        Unlock(w, ui);
        w.vsTab->SetCurrTab(3);
        // The text is typed but the box is not left, so "1" has not been checked yet when the
        // shortcut below is pressed.
        drive::Type(w.kvTVoucherType[14], QStringLiteral("1"));
        ui.ExpectMessage(QStringLiteral("正在编辑数据,请继续!"));
        // Ctrl+M acts as 修改, which during an edit only gives the message. The focus must come back
        // to the box with the unchecked text still pending.
        drive::Hit(&w, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QCOMPARE(drive::FocusName(&w), QStringLiteral("kvTVoucherType14"));
        // Return tries to leave the box, and only now is "1" looked up and refused. The box shows
        // 记 again and keeps the focus, so a second Return is needed to move on.
        ui.ExpectMessage(QStringLiteral("“1”不存在！"));
        drive::Hit(&w, Qt::Key_Return);
        QVERIFY(ui.Verify());
        QCOMPARE(drive::FocusName(&w), QStringLiteral("kvTVoucherType14"));
        QCOMPARE(w.kvTVoucherType[14]->Text(), QStringLiteral("记"));
        drive::Hit(&w, Qt::Key_Return);
        QCOMPARE(drive::FocusName(&w), QStringLiteral("kvtExpCashBank"));
        // Ctrl+S saves. The stored row must hold 记, not the refused "1".
        drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QVERIFY(w.IsLocked());
        QCOMPARE(Rule(book, QStringLiteral("4003")), QStringLiteral("1|记|1001||"));
        w.close();
    }

    // Opens the window on a prepared book and never unlocks it, so what is checked comes from
    // loading alone.
    void loadingShowsWhatTheBookHolds() {
        PostingBook book;
        // 1001 and 1005 both on: the later one wins; 2005 with 2006 on.
        book.SwitchRule(QStringLiteral("2001"), false);
        // Gives 1005 a different word from the other rules, so the word shown tells which of 1001
        // and 1005 was used to fill the page.
        book.SetRule(QStringLiteral("1005"), true, QStringLiteral("转"));
        // An account renamed between periods shows its rule once, by the current name.
        book.Exec(QStringLiteral("update aMyAccList set AccName='商品存货' where AccID='1243' and Period=2"));
        UiScript ui;
        frmAPostSet w;
        drive::Show(&w);
        QVERIFY(w.ChkSExec->isChecked());
        QVERIFY(w.OptSExec->isChecked());
        QCOMPARE(w.kvTVoucherType[1]->Text(), QStringLiteral("转"));
        QVERIFY(w.OptPExec->isChecked());
        QCOMPARE(w.lblPStock->text(), QStringLiteral("库存商品科目"));
        // isEnabledTo ignores the state of FraP itself. Plain isEnabled would also be false when
        // the outer frame is disabled by the lock, and would say nothing about the cost frame.
        QVERIFY(w.FraPCost->isEnabledTo(w.FraP));
        QCOMPARE(w.kvtPCStock->Text(), QStringLiteral("库存商品"));
        QCOMPARE(ControlTag(w.kvtPCStock), QStringLiteral("1243"));
        QCOMPARE(w.kvtCCost->Text(), QStringLiteral("主营业务成本"));
        // The grid: one row per stock rule.
        int stockRows = 0;
        // Rows without a rule id are not counted, so blank rows in the grid don't affect the
        // total.
        for (int r = 1; r < w.vsF1->Rows(); ++r)
            if (!w.vsF1->TextMatrix(r, 1).isEmpty()) ++stockRows;
        QCOMPARE(stockRows, 7);
        const int r3001 = GridRow(w.vsF1, QStringLiteral("3001"));
        // The columns are switch, id, name and word, then code and name of one account and code
        // and name of the other. The name in column 2 is compared with itself, so its text is left
        // open.
        QCOMPARE(drive::Row(w.vsF1, r3001).mid(0, 8),
                 (QStringList{QStringLiteral("True"), QStringLiteral("3001"), w.vsF1->TextMatrix(r3001, 2),
                              QStringLiteral("记"), QStringLiteral("1243"), QStringLiteral("库存商品"),
                              QStringLiteral("1911"), QStringLiteral("待处理财产损溢")}));
        // Locked: a click on a page says so.
        ui.ExpectMessage(QStringLiteral("您的数据已经锁定"));
        emit w.vsE1->Click();
        QVERIFY(ui.Verify());
        w.close();
    }

    // A cost frame serves two switches. It must stay enabled and filled while either needs it, and
    // be disabled and emptied when the last one goes off.
    void switchesShareTheCostFrames() {
        PostingBook book;
        AllOff(book);
        UiScript ui;
        frmAPostSet w;
        drive::Show(&w);
        Unlock(w, ui);
        QVERIFY(!w.FraCost->isEnabled());
        w.ChkCashSale->click();
        w.ChkSReturn->click();
        QVERIFY(w.FraCost->isEnabled());
        // The word is set directly, so the test depends only on how the switches treat the frame
        // and not on the lookup of typed words.
        w.kvTVoucherType[16]->SetText(QStringLiteral("记"));
        w.ChkCashSale->click(); // off, the return still on: the frame stays
        QVERIFY(w.FraCost->isEnabled());
        QCOMPARE(w.kvTVoucherType[16]->Text(), QStringLiteral("记"));
        w.ChkSReturn->click();
        QVERIFY(!w.FraCost->isEnabled());
        QVERIFY(w.kvTVoucherType[16]->Text().isEmpty());
        // Switching sales revenue on selects posting at the order again.
        w.ChkSExec->click();
        // Posting on shipment is chosen, then the switch goes off and on. The earlier choice must
        // not survive that.
        w.OptSExec->click();
        w.ChkSExec->click();
        w.ChkSExec->click();
        QVERIFY(w.OptSOrder->isChecked());
        // The purchase frame: the purchase return keeps it when purchases go off.
        w.ChkPExec->click();
        w.ChkPReturn->click();
        w.kvTVoucherType[17]->SetText(QStringLiteral("记"));
        w.ChkPExec->click();
        QVERIFY(w.FraPCost->isEnabled());
        QCOMPARE(w.kvTVoucherType[17]->Text(), QStringLiteral("记"));
        // Turning purchases on again and choosing posting on receiving leaves the purchase cost
        // word empty, although the purchase return is still on.
        w.ChkPExec->click();
        w.OptPExec->click();
        QVERIFY(w.kvTVoucherType[17]->Text().isEmpty());
        QVERIFY(ui.Verify());
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        w.close();
    }

    // One long edit in which each step builds on the row states before it, so the order matters.
    // Row 3001 is turned off, 3008 is turned on and filled, 3002 keeps its values, and the final
    // save is compared for all three.
    void stockGridRows() {
        PostingBook book;
        // A stock rule beyond the seven the book starts with is stored all the same.
        book.Exec(QStringLiteral("insert into aPostSet(PostID,PostName,IsAutoPost) values('3008','调拨出库',0)"));
        UiScript ui;
        frmAPostSet w;
        drive::Show(&w);
        Unlock(w, ui);
        w.vsTab->SetCurrTab(2);
        FlexGrid* g = w.vsF1;
        const int r3001 = GridRow(g, QStringLiteral("3001"));
        const int r3008 = GridRow(g, QStringLiteral("3008"));
        // The seven starting rules take rows 1 to 7, so the added one has to come after them. The
        // check also fails if GridRow found nothing and gave -1.
        QVERIFY(r3008 > 7);
        // Clicking the switch column of a row that is on turns it off and empties it.
        g->Select(r3001, 0);
        // GridClick works on the selected cell, so the Select before it decides which row is
        // switched. Columns 3 to 7, the word and both accounts, must be empty afterwards.
        w.GridClick();
        QCOMPARE(drive::Row(g, r3001).mid(3, 5), QStringList(5, QString()));
        // The account cells open only after a word; the word only on a row that is on.
        g->Select(r3001, 3);
        QVERIFY(!g->Editable());
        g->Select(r3008, 0);
        w.GridClick();
        g->Select(r3008, 5);
        QVERIFY(!g->Editable());
        g->Select(r3008, 3);
        QVERIFY(g->Editable());
        // Written straight into the cell because the book has no word 转, and typing it would be
        // refused. The account rules below only need the cell to hold it.
        g->SetTextMatrix(r3008, 3, QStringLiteral("转"));
        // Under "转" no cash or bank account is offered, and a typed one is removed.
        g->Select(r3008, 5);
        QVERIFY(g->Editable());
        QStringList offered;
        // The list can only be read while it is open, so the handler collects the codes and then
        // picks 1911. The codes are examined after GridCellButton returns.
        ui.ExpectModal(QStringLiteral("frmPop"), [&offered](QWidget* pop) {
            auto* list = pop->findChild<FlexGrid*>(QStringLiteral("vsFG"));
            for (int r = 1; r < list->Rows(); ++r)
                if (!list->TextMatrix(r, 0).isEmpty()) offered << list->TextMatrix(r, 0);
            return drive::PickCode(QStringLiteral("1911"))(pop);
        });
        w.GridCellButton(r3008, 5);
        QVERIFY(!offered.isEmpty());
        // Comparing the start of the code covers lower accounts too: 100201 begins with 1002.
        for (const QString& acc : offered)
            QVERIFY2(!acc.startsWith(QStringLiteral("1001")) && !acc.startsWith(QStringLiteral("1002")),
                     qPrintable(acc));
        QVERIFY(offered.contains(QStringLiteral("1243")));
        // The button was pressed in column 5, which shows the name; the code picked goes into
        // column 4 beside it.
        QCOMPARE(g->TextMatrix(r3008, 4), QStringLiteral("1911"));
        // A missing credit account stops the save on the stock page.
        ui.ExpectMessage(kRequired);
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(w.vsTab->CurrTab(), 2);
        // The save also selects the cell that needs filling: the name column of the second account
        // in row 3008.
        QCOMPARE(g->Row(), r3008);
        QCOMPARE(g->Col(), 7);
        // A bank account typed under "转" is refused, said, and asked for
        // again in its cell, which keeps what it held.
        ui.ExpectMessage(QStringLiteral("“100201”不存在！"));
        drive::TypeCell(g, r3008, 7, QStringLiteral("100201"));
        QVERIFY(ui.Verify());
        QVERIFY(g->IsEditing());
        QVERIFY(g->TextMatrix(r3008, 6).isEmpty());
        QVERIFY(g->TextMatrix(r3008, 7).isEmpty());
        // The word typed over a row's own is refused the same way, keeping it.
        const int r3002 = GridRow(g, QStringLiteral("3002"));
        // 3002 still holds its loaded values here. After the refusal the cell editor shows 记
        // again, and the Return below accepts it.
        ui.ExpectMessage(QStringLiteral("“现”不存在！"));
        drive::TypeCell(g, r3002, 3, QStringLiteral("现"));
        QVERIFY(ui.Verify());
        QCOMPARE(g->EditText(), QStringLiteral("记"));
        drive::Key(&w, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(r3002, 3), QStringLiteral("记"));
        // An account may be given by name as well as by code: 库存商品 puts 1243 in column 6. This
        // fills the last gap, so the next save goes through.
        drive::TypeCell(g, r3008, 7, QStringLiteral("库存商品"));
        QCOMPARE(g->TextMatrix(r3008, 6), QStringLiteral("1243"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        // The first account goes to SRAccID and the second to CPLAccID. 3001 is stored empty
        // because it was switched off, and 3002 shows that the refused word left no trace.
        QCOMPARE(Rule(book, QStringLiteral("3008")), QStringLiteral("1|转|1911||1243"));
        QCOMPARE(Rule(book, QStringLiteral("3001")), QStringLiteral("0||||"));
        QCOMPARE(Rule(book, QStringLiteral("3002")), QStringLiteral("1|记|1911||1243"));
        w.close();
    }

    // In a book that is not integrated, the window opens on the expense page, and unlocking
    // enables that page while the sales page and the stock grid stay disabled.
    void separateBookEditsOnlyExpenses() {
        PostingBook book;
        book.SetIntegrated(false);
        UiScript ui;
        frmAPostSet w;
        drive::Show(&w);
        QCOMPARE(w.vsTab->CurrTab(), 3);
        Unlock(w, ui);
        QVERIFY(w.FraE->isEnabled());
        QVERIFY(!w.FraS->isEnabled());
        QVERIFY(!w.vsF1->isEnabled());
        QVERIFY(ui.Verify());
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        w.close();
    }

    // Builds and runs the save's statements without a window, from values set by hand.
    void statementsStoreEveryRule() {
        PostingBook book;
        PostSetValues off;
        // The stock rules are listed by id, 3001 to 3007. The remaining values keep their
        // defaults, which must come out as switched off.
        for (int n = 1; n <= 7; ++n) off.stock.append({QStringLiteral("300%1").arg(n), false, {}, {}, {}});
        // Index 1 is rule 3002. The spaces around 转 must be trimmed, and the quote in 12'43 must
        // be stored as it is without breaking the statement.
        off.stock[1] = {QStringLiteral("3002"), true, QStringLiteral(" 转 "), QStringLiteral("1911"),
                        QStringLiteral("12'43")};
        SavePostSet(book.Conn(), PostSetStatements(off));
        QCOMPARE(book.Count(QStringLiteral("aPostSet"), QStringLiteral("IsAutoPost<>0")), 1);
        QCOMPARE(Rule(book, QStringLiteral("3002")), QStringLiteral("1|转|1911||12'43"));
        for (const char* id : {"1001", "1003", "1006", "2003", "4001", "4002", "4004"})
            QCOMPARE(Rule(book, QString::fromLatin1(id)).section(QLatin1Char('|'), 0, 1), QStringLiteral("0|"));
        QCOMPARE(Rule(book, QStringLiteral("2003")), QStringLiteral("0||||"));
        // Sales revenue posted on shipment: "1005" on, "1001" off.
        PostSetValues shipped = off;
        // The switch says that sales revenue is posted and salesOrderOpt says when: false selects
        // 1005, whose word is word[1]. Rule 1001 must then be stored as off.
        shipped.salesExec = true;
        shipped.salesOrderOpt = false;
        shipped.word[1] = QStringLiteral("记");
        SavePostSet(book.Conn(), PostSetStatements(shipped));
        QCOMPARE(Rule(book, QStringLiteral("1005")).left(3), QStringLiteral("1|记"));
        QCOMPARE(Rule(book, QStringLiteral("1001")).left(2), QStringLiteral("0|"));
        // A failing statement leaves nothing of the save.
        book.Exec(QStringLiteral("update aPostSet set IsAutoPost=1 where PostID='1004'"));
        // The bad statement goes in at index 6, so six good ones run before it. 1004 was switched
        // on just above and these values would switch it off; finding it still on shows that the
        // whole save was undone.
        QVector<PostRuleStatement> broken = PostSetStatements(off);
        broken.insert(6, {QStringLiteral("update aPostSet set NoSuchColumn=1"), {}});
        QVERIFY_THROWS_EXCEPTION(DbError, SavePostSet(book.Conn(), broken));
        QCOMPARE(Rule(book, QStringLiteral("1004")).left(1), QStringLiteral("1"));
    }

    // Checks the lookups directly. The kind found for a word decides which accounts a rule may
    // take: 现收 gives 1, 付 gives 2, 记 gives 4, and 转账 gives 3, as does an empty word.
    void wordKindsAndAccountLookups() {
        PostingBook book;
        QCOMPARE(PostWordKind(QStringLiteral("现收")), 1);
        QCOMPARE(PostWordKind(QStringLiteral("付")), 2);
        QCOMPARE(PostWordKind(QStringLiteral("记")), 4);
        QCOMPARE(PostWordKind(QStringLiteral("转账")), 3);
        QCOMPARE(PostWordKind(QString()), 3);
        QString id, name;
        // A name or a code, last-level accounts of the current period only.
        QVERIFY(LookupPostAccount(book.Conn(), QStringLiteral(" 工商银行 "), QStringLiteral("记"),
                                  QStringLiteral("1001"), QStringLiteral("1002"), &id, &name));
        QCOMPARE(id, QStringLiteral("100201"));
        // The account just found under 记 is refused under 转 because it lies under 1002. id still
        // held 100201 from the call before, so finding it empty shows that a failed lookup clears
        // its result.
        QVERIFY(!LookupPostAccount(book.Conn(), QStringLiteral("100201"), QStringLiteral("转"), QStringLiteral("1001"),
                                   QStringLiteral("1002"), &id, &name));
        QVERIFY(id.isEmpty());
        QVERIFY(!LookupPostAccount(book.Conn(), QStringLiteral("1131"), QStringLiteral("记"), QStringLiteral("1001"),
                                   QStringLiteral("1002"), &id, &name));
        // A quote in the typed text must simply find no account and not upset the query.
        QVERIFY(!LookupPostAccount(book.Conn(), QStringLiteral("a'b"), QStringLiteral("记"), QStringLiteral("1001"),
                                   QStringLiteral("1002"), &id, &name));
        QString word;
        // The trailing space is dropped, and the word is returned as the book holds it.
        QVERIFY(LookupVoucherWord(book.Conn(), QStringLiteral("记 "), &word));
        QCOMPARE(word, QStringLiteral("记"));
        QVERIFY(!LookupVoucherWord(book.Conn(), QStringLiteral("转"), &word));
    }
};

// Supplies main() for the test program. The class with Q_OBJECT is declared in this source file
// and not in a header, so the generated moc code has to be included after it.
QTEST_MAIN(TestPostSet)
#include "test_post_set.moc"
