// The accounting windows entered whole by keys alone, each from its opening,
// by Enter through its controls in the window's own order, into its grid and
// out of it, saved by its key; the book then read field by field.
#include "accounting/newbook/opening_balances.h"
#include "accounting/vouchers/frm_a_voucher_ago.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "masters/partner_accounts.h"
#include "newbook/wizard_book.h"
#include "platform/db/connection.h"
#include "platform/widgets/indextab.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QFile>
#include <QTest>

#include <iterator>

using walk::At;
using walk::Check;
using walk::Key;
using walk::Stop;
using walk::Unknown;
using walk::Walk;

namespace {

const QString kPicker = QStringLiteral("frmPop");

// 凭证录入: the header by Enter, then two lines by Enter from cell to cell
// that takes a key (past the account's name, and past the side a line's
// amount is not on); an unknown code meets the account picker, left without a
// pick (the code asked for again), then a parent account's picker, answered:
// the amount is next. Enter on the empty third line goes on to its account,
// and from there, none of its cells after it taking a key, ends the lines.
// A number that names no voucher is said and put to the proposed one, the
// keyboard kept on it.
Walk Voucher() {
    Walk w;
    w.menuKey = QStringLiteral("aVoucher");
    w.windowClass = QStringLiteral("frmAVoucher");
    w.stops = {
        At(QStringLiteral("kvtVoucherTypeID")),
        walk::Unknown(QStringLiteral("kvtVoucherNo"), QStringLiteral("9999")),
        At(QStringLiteral("kvtVoucherNo")),
        walk::NoDate(QStringLiteral("kvtDate"), QStringLiteral("2026x"), QStringLiteral("2026")), // said, asked again
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-15")),
        At(QStringLiteral("txtNumber"), QStringLiteral("2")),
        At(QStringLiteral("vsF1@1,0"), QStringLiteral("walk one")),
        At(QStringLiteral("vsF1@1,1"), QStringLiteral("9999"),
           [](UiScript& ui) { ui.ExpectModal(kPicker, walk::LeavePicker()); }),
        At(QStringLiteral("vsF1@1,1"), QStringLiteral("1002"),
           [](UiScript& ui) { ui.ExpectModal(kPicker, drive::PickCode(QStringLiteral("1002001"))); }),
        At(QStringLiteral("vsF1@1,3"), QStringLiteral("300")),
        At(QStringLiteral("vsF1@2,0"), QStringLiteral("walk two")),
        At(QStringLiteral("vsF1@2,1"), QStringLiteral("1001")),
        At(QStringLiteral("vsF1@2,3")),
        At(QStringLiteral("vsF1@2,4"), QStringLiteral("300")),
        At(QStringLiteral("vsF1@3,0")),
        At(QStringLiteral("vsF1@3,1")),
        Key(QStringLiteral("kvtVoucherTypeID"), QString(), 0),
    };
    w.checks = {
        {QStringLiteral("select group_concat(x,' ') from (select Line||':'||Description||':'||AccID||':'||Debit||':'||"
                        "Credit||':'||GlAdd||':'||StampDate as x from aVoucher where \"Year\"=2026 and Period=12 and "
                        "Description like 'walk%' order by Line)"),
         QStringLiteral("1:walk one:1002001:300:0:2:2026年12月15日 2:walk two:1001:0:300:2:2026年12月15日")},
    };
    return w;
}

// 凭证录入 with a word no voucher type bears typed first: said, the word put
// back and selected; Enter takes it and the voucher goes on as above.
Walk VoucherRefusedWord() {
    return walk::RefusedBefore(Voucher(), QStringLiteral("kvtVoucherTypeID"),
                               {walk::Unknown(QStringLiteral("kvtVoucherTypeID"), QStringLiteral("收"))});
}

// 凭证录入: an unbalanced voucher typed, then 新增 (Ctrl+N) asks to save it
// first; answered 是, the save refuses it for its balance, and the new
// voucher starts all the same, the keyboard in 凭证字 where the next
// voucher's keys begin. Nothing is stored.
Walk VoucherUnbalancedThenNew() {
    Walk w;
    w.menuKey = QStringLiteral("aVoucher");
    w.windowClass = QStringLiteral("frmAVoucher");
    w.stops = {
        At(QStringLiteral("kvtVoucherTypeID")),
        At(QStringLiteral("kvtVoucherNo")),
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-15")),
        At(QStringLiteral("txtNumber")),
        At(QStringLiteral("vsF1@1,0"), QStringLiteral("walk one")),
        At(QStringLiteral("vsF1@1,1"), QStringLiteral("1001")),
        At(QStringLiteral("vsF1@1,3"), QStringLiteral("300")),
        Key(QStringLiteral("vsF1@2,0"), QString(), 0),
    };
    w.saveKey = Qt::Key_N;
    w.saved = [](UiScript& ui) {
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("该凭证借贷方发生额不平或未填，请将借贷方数额调整后再保存！"));
    };
    w.afterSave = QStringLiteral("kvtVoucherTypeID");
    w.checks = {
        {QStringLiteral("select count(*) from aVoucher where Description like 'walk%'"), QStringLiteral("0")},
    };
    return w;
}

// 费用报销: the header by Enter (an employee not on file, said, emptied and
// asked for again, then 004, who has open advances; a category not on file
// the same), into the proposed voucher, by
// Enter from cell to cell that takes a key: the
// first line's summary and debit changed, the credit line passed by, a third
// line whose unknown code meets the account picker, left without a pick (the
// code asked for again), and then takes its code and the rest of the debit;
// Enter along the empty fourth line stops on its account, none of its cells
// after it taking a key: the claim's number would take the next keys over
// its own. Saved by Ctrl+S.
Walk ExpenseClaim() {
    Walk w;
    w.menuKey = QStringLiteral("aExpense");
    w.windowClass = QStringLiteral("frmAExpense");
    w.stops = {
        At(QStringLiteral("kvtExpenseID")),
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-16")),
        walk::Unknown(QStringLiteral("kvtEmpID"), QStringLiteral("999")),
        At(QStringLiteral("kvtEmpID"), QStringLiteral("004")),
        At(QStringLiteral("txtAmount"), QStringLiteral("500")),
        At(QStringLiteral("txtAmtInvoice"), QStringLiteral("2")),
        walk::Unknown(QStringLiteral("kvtExpType"), QStringLiteral("99")),
        At(QStringLiteral("kvtExpType"), QStringLiteral("01")),
        At(QStringLiteral("vsFGVoucher@1,0"), QStringLiteral("walk trip")),
        At(QStringLiteral("vsFGVoucher@1,1")),
        At(QStringLiteral("vsFGVoucher@1,3"), QStringLiteral("300")),
        At(QStringLiteral("vsFGVoucher@2,0")),
        At(QStringLiteral("vsFGVoucher@2,1")),
        At(QStringLiteral("vsFGVoucher@2,4")),
        At(QStringLiteral("vsFGVoucher@3,0"), QStringLiteral("walk freight")),
        At(QStringLiteral("vsFGVoucher@3,1"), QStringLiteral("9999"),
           [](UiScript& ui) { ui.ExpectModal(kPicker, walk::LeavePicker()); }),
        At(QStringLiteral("vsFGVoucher@3,1"), QStringLiteral("5501")),
        At(QStringLiteral("vsFGVoucher@3,3"), QStringLiteral("200")),
        At(QStringLiteral("vsFGVoucher@4,0")),
        At(QStringLiteral("vsFGVoucher@4,1")),
        Key(QStringLiteral("vsFGVoucher@4,1"), QString(), 0),
    };
    w.checks = {
        {QStringLiteral("select ExpDate||'|'||EmpID||'|'||ExpAmount||'|'||AmtInvoice||'|'||Category||'|'||ExpFact "
                        "from aExpense where ExpDate='2026年12月16日'"),
         QStringLiteral("2026年12月16日|004|500|2|01|500")},
        {QStringLiteral("select group_concat(x,' ') from (select Line||':'||Description||':'||AccID||':'||Debit||':'||"
                        "Credit as x from aVoucher v join aExpense e on v.VoucherType=e.VoucherID and "
                        "v.TransID=e.VoucherNumber and v.\"Year\"=e.eYear and v.Period=e.ePeriod "
                        "where e.ExpDate='2026年12月16日' order by Line)"),
         QStringLiteral("1:walk trip:5502:300:0 2:费用报销:1002001:0:500 3:walk freight:5501:200:0")},
    };
    return w;
}

// 费用报销 for an employee with no open advances, the category left empty at
// first: Enter from it passes the voucher lines, which take no key while no
// category proposes them, and the advances, none of which is open, round to
// the claim's number, still empty; Enter on through the header, kept as
// typed, to the category, and the category typed there proposes the
// voucher, whose first line's summary Enter goes on to. Saved by Ctrl+S.
Walk ExpenseClaimCategoryLater() {
    Walk w;
    w.menuKey = QStringLiteral("aExpense");
    w.windowClass = QStringLiteral("frmAExpense");
    w.stops = {
        At(QStringLiteral("kvtExpenseID")),
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-16")),
        At(QStringLiteral("kvtEmpID"), QStringLiteral("001")),
        At(QStringLiteral("txtAmount"), QStringLiteral("300")),
        At(QStringLiteral("txtAmtInvoice"), QStringLiteral("1")),
        At(QStringLiteral("kvtExpType")),
        At(QStringLiteral("kvtExpenseID")),
        At(QStringLiteral("kvtDate")),
        At(QStringLiteral("kvtEmpID")),
        At(QStringLiteral("txtAmount")),
        At(QStringLiteral("txtAmtInvoice")),
        At(QStringLiteral("kvtExpType"), QStringLiteral("03")),
        At(QStringLiteral("vsFGVoucher@1,0"), QStringLiteral("walk paper")),
        Key(QStringLiteral("vsFGVoucher@1,1"), QString(), 0),
    };
    w.checks = {
        {QStringLiteral("select ExpDate||'|'||EmpID||'|'||ExpAmount||'|'||AmtInvoice||'|'||Category||'|'||ExpFact "
                        "from aExpense where ExpDate='2026年12月16日'"),
         QStringLiteral("2026年12月16日|001|300|1|03|300")},
        {QStringLiteral("select group_concat(x,' ') from (select Line||':'||Description||':'||AccID||':'||Debit||':'||"
                        "Credit as x from aVoucher v join aExpense e on v.VoucherType=e.VoucherID and "
                        "v.TransID=e.VoucherNumber and v.\"Year\"=e.eYear and v.Period=e.ePeriod "
                        "where e.ExpDate='2026年12月16日' order by Line)"),
         QStringLiteral("1:walk paper:5502:300:0 2:费用报销:1002001:0:300")},
    };
    return w;
}

// 费用报销 with the employee left empty at first, Enter round to it, where
// an employee not on file is typed and 保存 pressed (Ctrl+S): the employee
// is said, the save stops and writes nothing, the keyboard in the box; the
// employee typed at once, then the category, and the claim is saved.
Walk ExpenseClaimSavedFromUnknownEmployee() {
    Walk w = ExpenseClaimCategoryLater();
    w.stops = {
        At(QStringLiteral("kvtExpenseID")),
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-16")),
        At(QStringLiteral("kvtEmpID")),
        At(QStringLiteral("txtAmount"), QStringLiteral("300")),
        At(QStringLiteral("txtAmtInvoice"), QStringLiteral("1")),
        At(QStringLiteral("kvtExpType")),
        At(QStringLiteral("kvtExpenseID")),
        At(QStringLiteral("kvtDate")),
        walk::Unknown(QStringLiteral("kvtEmpID"), QStringLiteral("999"), Qt::Key_S, Qt::ControlModifier),
        At(QStringLiteral("kvtEmpID"), QStringLiteral("001")),
        At(QStringLiteral("txtAmount")),
        At(QStringLiteral("txtAmtInvoice")),
        At(QStringLiteral("kvtExpType"), QStringLiteral("03")),
        At(QStringLiteral("vsFGVoucher@1,0"), QStringLiteral("walk paper")),
        Key(QStringLiteral("vsFGVoucher@1,1"), QString(), 0),
    };
    return w;
}

// 费用报销 with an employee and a category of nothing typed, each box's
// picker opened by its button and left without a pick: leaving the box
// checks what was typed before the picker, said and asked again; the good
// one typed next is the one saved.
Walk ExpenseClaimTypedBeforeAPicker() {
    const auto leftPicker = [](const QString& at, const QString& typed) {
        Stop stop =
            Key(at, typed, 0, Qt::NoModifier, [](UiScript& ui) { ui.ExpectModal(kPicker, walk::LeavePicker()); });
        stop.button = true;
        return stop;
    };
    const auto refused = [](const QString& at, const QString& typed) {
        return Key(at, QString(), Qt::Key_Return, Qt::NoModifier,
                   [typed](UiScript& ui) { ui.ExpectMessage(QStringLiteral("“%1”不存在！").arg(typed)); });
    };
    Walk w = ExpenseClaimCategoryLater();
    w.stops = {
        At(QStringLiteral("kvtExpenseID")),
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-16")),
        leftPicker(QStringLiteral("kvtEmpID"), QStringLiteral("999")),
        refused(QStringLiteral("kvtEmpID"), QStringLiteral("999")),
        At(QStringLiteral("kvtEmpID"), QStringLiteral("001")),
        At(QStringLiteral("txtAmount"), QStringLiteral("300")),
        At(QStringLiteral("txtAmtInvoice"), QStringLiteral("1")),
        leftPicker(QStringLiteral("kvtExpType"), QStringLiteral("99")),
        refused(QStringLiteral("kvtExpType"), QStringLiteral("99")),
        At(QStringLiteral("kvtExpType"), QStringLiteral("03")),
        At(QStringLiteral("vsFGVoucher@1,0"), QStringLiteral("walk paper")),
        Key(QStringLiteral("vsFGVoucher@1,1"), QString(), 0),
    };
    return w;
}

// A book made as the wizard makes it, starting in April 2026, not started.
void AprilBook(TestBook& book) { MakeWizardBook(book, 2026, 4); }

// The opening balance of the third account of the chart (the first two are
// 1001 and 1002).
QString ThirdAccount(const QString& columns) {
    return QStringLiteral("select %1 from aMyAccList where \"Year\"=2026 and Period=4 order by AccID limit 1 offset 2")
        .arg(columns);
}

// 费用报销 with offsets: the header by Enter, Tab from the proposed voucher
// (its first line's summary) into the advances, where the first advance is
// offset (an offset beyond its balance said, emptied and asked for again in
// its cell first) and partly repaid; Enter along the advances back to the
// voucher, proposed anew for the net amount. Saved by Ctrl+S.
Walk ExpenseClaimWithOffsets() {
    Walk w;
    w.menuKey = QStringLiteral("aExpense");
    w.windowClass = QStringLiteral("frmAExpense");
    w.stops = {
        At(QStringLiteral("kvtExpenseID")),
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-16")),
        At(QStringLiteral("kvtEmpID"), QStringLiteral("004")),
        At(QStringLiteral("txtAmount"), QStringLiteral("500")),
        At(QStringLiteral("txtAmtInvoice")),
        At(QStringLiteral("kvtExpType"), QStringLiteral("01")),
        Key(QStringLiteral("vsFGVoucher@1,0"), QString(), Qt::Key_Tab),
        At(QStringLiteral("vsFGLoan@1,3"), QStringLiteral("99999"),
           [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("本次报销冲减与本次还款超出借款余额!")); }),
        At(QStringLiteral("vsFGLoan@1,3"), QStringLiteral("100")),
        At(QStringLiteral("vsFGLoan@1,4"), QStringLiteral("50")),
        At(QStringLiteral("vsFGLoan@2,3")),
        At(QStringLiteral("vsFGLoan@2,4")),
        At(QStringLiteral("vsFGLoan@3,3")),
        At(QStringLiteral("vsFGLoan@3,4")),
        At(QStringLiteral("vsFGLoan@4,3")),
        At(QStringLiteral("vsFGLoan@4,4")),
        Key(QStringLiteral("vsFGVoucher@1,0"), QString(), 0),
    };
    w.checks = {
        {QStringLiteral("select ExpAmount||'|'||ExpFact from aExpense where ExpDate='2026年12月16日'"),
         QStringLiteral("500|400")},
        {QStringLiteral("select group_concat(x,' ') from (select d.RowID||':'||d.ExpID||':'||d.ExpWash||':'||d.ExpFact "
                        "as x from aExpenseDetail d join aExpense e on e.ExpenseID=d.ExpenseID where "
                        "e.ExpDate='2026年12月16日' order by d.RowID)"),
         QStringLiteral("1:30:100:50")},
        {QStringLiteral("select moneyPay from aEmpExpense where empEid=30"), QStringLiteral("1164.58")},
    };
    return w;
}

// 期初余额: 修改, then on 1001 the year's opening, the debit and the credit
// before April by Enter; 1002 by Tab; Down and Left Left to the third
// account's opening. Saved by Ctrl+S.
Walk OpeningBalances() {
    Walk w;
    w.menuKey = QStringLiteral("aInit");
    w.windowClass = QStringLiteral("frmAccInitialize");
    w.fixture = AprilBook;
    w.firstWord = QStringLiteral("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); };
    w.stops = {
        At(QStringLiteral("vsF1@2,3"), QStringLiteral("5000")),
        At(QStringLiteral("vsF1@2,4"), QStringLiteral("300")),
        At(QStringLiteral("vsF1@2,5"), QStringLiteral("100")),
        Key(QStringLiteral("vsF1@3,3"), QStringLiteral("2000"), Qt::Key_Tab),
        Key(QStringLiteral("vsF1@3,4"), QString(), Qt::Key_Down),
        Key(QStringLiteral("vsF1@4,4"), QString(), Qt::Key_Left),
        At(QStringLiteral("vsF1@4,3"), QStringLiteral("350")),
        At(QStringLiteral("vsF1@4,4")),
    };
    w.checks = {
        {QStringLiteral(
             "select group_concat(x,' ') from (select AccID||':'||yrBegining||':'||YDebit||':'||YCredit||':'||"
             "MonthBeginBal||':'||CurrentBal as x from aMyAccList where \"Year\"=2026 and Period=4 and "
             "AccID in ('1001','1002') order by AccID)"),
         QStringLiteral("1001:5000:300:100:5200:5200 1002:2000:0:0:2000:2000")},
        {ThirdAccount(QStringLiteral("yrBegining||':'||YDebit||':'||YCredit")), QStringLiteral("350:0:0")},
    };
    w.noKeyAfterSave = QStringLiteral("the balances stay shown, locked, after the save");
    return w;
}

// 新建账套: every page by keys alone, from the welcome page, where 下一步
// has the keyboard. Past a page's fields Enter (the wizard's Tab) goes on to
// 上一步 and 下一步, which Space presses; Enter in 单价精度 and in 确认密码
// presses it too. The voucher words' options and check boxes take no typed
// text: Enter passes them, Tab reaches them and Space ticks. The item levels of page 2 lie after 单价精度, whose Enter
// turns the page: they are reached by Tab from it. Enter passes 系统管理员,
// which only shows "system"; a confirmation that differs sends the keyboard
// back to the password. The book made is the one read.
Walk NewBookWizard() {
    Walk w;
    w.windowClass = QStringLiteral("frmMNew");
    w.source = TestBook::Template;
    w.fixture = [](TestBook& book) {
        const QString templ = book.Folder() + QStringLiteral("/Data.dat");
        QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), templ);
        QFile::setPermissions(templ, QFile::ReadOwner | QFile::WriteOwner);
    };
    w.open = [] { return WindowRegistry::GetByName(QStringLiteral("frmMNew")); };
    // From the page's last field, Enter to 上一步, then to 下一步, pressed by Space.
    const auto next = [](QVector<Stop>& stops) {
        stops << At(QStringLiteral("kvbPrior")) << Key(QStringLiteral("kvbNext"), QString(), Qt::Key_Space);
    };
    w.stops = {
        Key(QStringLiteral("kvbNext"), QString(), Qt::Key_Space),
        // Page 1: the company.
        At(QStringLiteral("txtCompanyName"), QStringLiteral("华北商贸")),
        At(QStringLiteral("kvtcalling"), QStringLiteral("商品")),
        At(QStringLiteral("txtProvince"), QStringLiteral("河北")),
        At(QStringLiteral("txtCity"), QStringLiteral("石家庄")),
        At(QStringLiteral("txtAddress"), QStringLiteral("中山路1号")),
        At(QStringLiteral("txtPostalCode"), QStringLiteral("050000")),
        At(QStringLiteral("txtTelephone"), QStringLiteral("031188886666")),
        At(QStringLiteral("txtTaxNo"), QStringLiteral("91130100")),
        At(QStringLiteral("kvtTaxType"), QStringLiteral("小规模纳税人")),
        At(QStringLiteral("txtBankName"), QStringLiteral("工商银行")),
        At(QStringLiteral("txtBankNo"), QStringLiteral("6222001")),
    };
    next(w.stops);
    w.stops << // Page 2: decimals and item categories; by Enter round the buttons back to 单价精度.
        At(QStringLiteral("txtNumberPrecison"), QStringLiteral("2"))
            << Key(QStringLiteral("txtPricePrecision"), QStringLiteral("3"), Qt::Key_Tab)
            << At(QStringLiteral("txtItemLevel"), QStringLiteral("3"))
            << At(QStringLiteral("txtItemSequence0"), QStringLiteral("2"))
            << At(QStringLiteral("txtItemSequence1"), QStringLiteral("3"))
            << At(QStringLiteral("txtItemSequence2"), QStringLiteral("4")) << At(QStringLiteral("kvbPrior"))
            << At(QStringLiteral("kvbNext")) << At(QStringLiteral("kvbCancel"))
            << At(QStringLiteral("txtNumberPrecison"))
            << At(QStringLiteral("txtPricePrecision"))
            // Page 3: the account code structure.
            << At(QStringLiteral("txtAccJb"), QStringLiteral("4")) << At(QStringLiteral("Text6_1"), QStringLiteral("4"))
            << At(QStringLiteral("Text6_2"), QStringLiteral("3")) << At(QStringLiteral("Text6_3"), QStringLiteral("2"))
            << At(QStringLiteral("Text6_4"), QStringLiteral("2"));
    next(w.stops);
    w.stops << // Page 4: the start, a year the check refuses first: put back to
               // this year and asked again in its box, where the year typed
               // next replaces it; the month after it.
        At(QStringLiteral("txty"), QStringLiteral("1"),
           [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("启用年度不合法")); })
            << At(QStringLiteral("txty"), QStringLiteral("2027")) << At(QStringLiteral("txtm"), QStringLiteral("3"));
    next(w.stops);
    w.stops << // Page 5: the voucher words and rules.
        Key(QStringLiteral("optOption2"), QString(), Qt::Key_Down)
            << Key(QStringLiteral("optOption3"), QString(), Qt::Key_Tab)
            << At(QStringLiteral("chkIsMustCheck"), QStringLiteral(" "));
    next(w.stops);
    w.stops << // Page 6: departments.
        At(QStringLiteral("txtDeptLevel"), QStringLiteral("2"))
            << At(QStringLiteral("txtDeptSequence0"), QStringLiteral("2"))
            << At(QStringLiteral("txtDeptSequence1"), QStringLiteral("3"));
    next(w.stops);
    w.stops << // Page 7: the book's name and password; Enter in 确认密码 creates it.
        At(QStringLiteral("TxtBookName"), QStringLiteral("华北")) << At(QStringLiteral("kvtLogoPath"))
            << At(QStringLiteral("txtPassword"), QStringLiteral("pw1"))
            // A confirmation that differs is refused: the password asks again, its text selected.
            << At(QStringLiteral("txtConfirm"), QStringLiteral("pw2"),
                  [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("口令有误。")); })
            << At(QStringLiteral("txtPassword"), QStringLiteral("pw1"))
            << At(QStringLiteral("txtConfirm"), QStringLiteral("pw1"),
                  [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("账套已经建立。")); });
    w.saveKey = 0;
    w.checks = {
        {QStringLiteral(
             "select Company||'|'||Province||'|'||City||'|'||AddressInlaw||'|'||PostalCode||'|'||Phone||'|'||"
             "TaxNo||'|'||BankName||'|'||BankNo from cMyInfo"),
         QStringLiteral("华北商贸|河北|石家庄|中山路1号|050000|031188886666|91130100|工商银行|6222001")},
        {QStringLiteral("select StartYear||'|'||StartMonth||'|'||Calling||'|'||CallingProperty||'|'||AccLevel||'|'||"
                        "AccStruct||'|'||IsMustCheck||'|'||IsSameMan||'|'||IsCombine||'|'||VoucherWord from aGLInfo"),
         QStringLiteral("2027|3|商品流通|小规模纳税人|4|4322|0|1|1|现收、现付、银收、银付、转账  ")},
        {QStringLiteral("select group_concat(SysID||'='||SysValue,' ') from (select * from gSystem where SysID in "
                        "('QuantityPrecision','PricePrecison','ItemCategoryRule','DeptEncodeRule') order by SysID)"),
         QStringLiteral("DeptEncodeRule=23 ItemCategoryRule=234 PricePrecison=3 QuantityPrecision=2")},
        {QStringLiteral("select PassWord from gUser where UserName='system'"), QStringLiteral("pw1")},
    };
    return w;
}

// 科目编辑, opened by 科目设置's 新增 on the name: the name, then (past the
// side, an option kept debit) the parent (a code no account has is said, emptied and the keyboard stays for
// another), the code's own digits, completed to the full code as the box is
// left. Saved by Ctrl+S.
Walk AccountEditor() {
    Walk w;
    w.windowClass = QStringLiteral("frmAccEdit");
    w.open = [] {
        gMenuKey = QStringLiteral("aAccSetup");
        QWidget* list = WindowRegistry::GetByName(QStringLiteral("frmAccSetup"));
        drive::Show(list);
        drive::Press(list, QStringLiteral("新增"));
        QWidget* editor = WindowRegistry::Find(QStringLiteral("frmAccEdit"));
        if (editor) drive::Show(editor);
        return editor;
    };
    w.stops = {
        // The side passed by Enter: it stays debit.
        At(QStringLiteral("txtAccName"), QStringLiteral("招商银行")),
        // The opening balance only shows a value: Enter passes it by.
        walk::Unknown(QStringLiteral("kvSuperAccID"), QStringLiteral("9999")),
        At(QStringLiteral("kvSuperAccID"), QStringLiteral("1002")),
        At(QStringLiteral("kvAccID"), QStringLiteral("003")),
        At(QStringLiteral("txtAccName")),
    };
    w.checks = {
        {QStringLiteral("select AccName||'|'||SuperAcc||'|'||AccType||'|'||DC||'|'||LastLevel from aMyAccList where "
                        "AccID='1002003' and \"Year\"=2026 and Period=12"),
         QStringLiteral("招商银行|1002|资产|1|1")},
    };
    return w;
}

// 摘要设置: the code and the phrase by Enter; Enter in the phrase passes the
// list, which takes no typed key, and stays there (round on the code, its
// text selected, the next keys would replace the code typed): the keys typed
// after it go on in the phrase. Saved by Ctrl+S.
Walk Digest() {
    Walk w;
    w.menuKey = QStringLiteral("aDigest");
    w.windowClass = QStringLiteral("frmADigest");
    w.stops = {
        At(QStringLiteral("txtDigestID"), QStringLiteral("31")),
        At(QStringLiteral("txtDigestNote"), QStringLiteral("walk")),
        Key(QStringLiteral("txtDigestNote"), QStringLiteral(" phrase"), 0),
    };
    w.checks = {{QStringLiteral("select glnote from aVoucherDigest where glid='31'"), QStringLiteral("walk phrase")}};
    return w;
}

// 结算方式: the code, the name, and the account (a code no last-level account
// has is said, emptied, and the keyboard stays for another); Enter there passes the
// list, which takes no typed key, and comes round past the code (its text
// selected, the next keys would replace it, and a stored code typed there
// loads its method over the one typed) to the name: the account taken is no
// box to stay in, where the keys typed next would run on after it. Saved by
// Ctrl+S.
Walk PayTerms() {
    Walk w;
    w.menuKey = QStringLiteral("aPayTerms");
    w.windowClass = QStringLiteral("frmAPayTerms");
    w.stops = {
        At(QStringLiteral("kvtPMID"), QStringLiteral("9")),
        At(QStringLiteral("txtPMName"), QStringLiteral("walk pay")),
        walk::Unknown(QStringLiteral("kvtAccID"), QStringLiteral("1002")),
        At(QStringLiteral("kvtAccID"), QStringLiteral("1002002")),
        Key(QStringLiteral("txtPMName"), QString(), 0),
    };
    w.checks = {{QStringLiteral("select PayMethod||'|'||CashBank from aPayTerms where PayMentID='9'"),
                 QStringLiteral("walk pay|1002002")}};
    return w;
}

// 结算方式 with 保存 (Ctrl+S) pressed in the account while it holds a code no
// last-level account has: said, nothing stored, the keyboard kept there; the
// account typed at once is saved with the method.
Walk PayTermsSavedFromUnknownAccount() {
    Walk w = PayTerms();
    w.stops[2] = walk::Unknown(QStringLiteral("kvtAccID"), QStringLiteral("1002"), Qt::Key_S, Qt::ControlModifier);
    return w;
}

// 费用设置: a new category: a code of one digit refused ("费用代码不能少
// 于2位"), the keyboard back in the code for another, then the name, the
// parent left empty (a parent of none said and emptied first), the account
// (one of none said and emptied first), the three amounts; Enter past the last
// passes the list, which takes no typed key, and stays there (round on the
// code, its text selected, the next keys would replace it, and a stored code
// typed there shows its category over the one typed); saved by Ctrl+S.
Walk ExpenseCategories() {
    Walk w;
    w.menuKey = QStringLiteral("aExpenseSetup");
    w.windowClass = QStringLiteral("frmAExpenseSetup");
    w.stops = {
        At(QStringLiteral("kvtCode"), QStringLiteral("5"),
           [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("费用代码不能少于2位。")); }),
        At(QStringLiteral("kvtCode"), QStringLiteral("05")),
        At(QStringLiteral("txtName"), QStringLiteral("会议费")),
        walk::Unknown(QStringLiteral("kvtExpense"), QStringLiteral("99")),
        At(QStringLiteral("kvtExpense")),
        walk::Unknown(QStringLiteral("kvAcc"), QStringLiteral("9999")),
        At(QStringLiteral("kvAcc"), QStringLiteral("5502")),
        At(QStringLiteral("TxtMonthBudget"), QStringLiteral("100")),
        At(QStringLiteral("TxtYearBudget"), QStringLiteral("1200")),
        At(QStringLiteral("TxtStartBalance"), QStringLiteral("50")),
        Key(QStringLiteral("TxtStartBalance"), QString(), 0),
    };
    w.checks = {{QStringLiteral("select Category||'|'||catin||'|'||catAcc||'|'||catBase||'|'||MonthBudget||'|'||"
                                "YearBudget||'|'||CatRmainOriginal from aExpenseCat where CatID='05'"),
                 QStringLiteral("会议费||5502|1|100|1200|50")}};
    // The category after its save is a new one, the keyboard in its name, as 新增 puts it.
    w.afterSave = QStringLiteral("txtName");
    return w;
}

// 费用设置 with 保存 (Ctrl+S) pressed in the account while it holds one of
// none: said, nothing stored, the keyboard kept there for the account typed
// at once; the category is then saved as above.
Walk ExpenseCategoriesSavedFromRefusedAccount() {
    Walk w = ExpenseCategories();
    for (Stop& stop : w.stops)
        if (stop.at == QStringLiteral("kvAcc") && stop.typed == QStringLiteral("9999"))
            stop = walk::Unknown(QStringLiteral("kvAcc"), QStringLiteral("9999"), Qt::Key_S, Qt::ControlModifier);
    return w;
}

// 内部借支: an advance to 003 by Enter through every box (past 生成凭证 and
// the list, which take no typed text, round to the employee), an employee
// and a department not on file said, emptied and asked for again first; a
// ceiling below the advance
// refused by Ctrl+S ("借款金额不可以超出借款金额的上限"), the keyboard back
// in the ceiling for another; saved by Ctrl+S.
Walk EmployeeAdvance() {
    Walk w;
    w.menuKey = QStringLiteral("aInner");
    w.windowClass = QStringLiteral("frmAEmpExpense");
    w.stops = {
        walk::Unknown(QStringLiteral("kvtEmpID"), QStringLiteral("999")),
        At(QStringLiteral("kvtEmpID"), QStringLiteral("003")),
        walk::Unknown(QStringLiteral("kvtDeptID"), QStringLiteral("99")),
        At(QStringLiteral("kvtDeptID"), QStringLiteral("02")),
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-18")),
        At(QStringLiteral("TxtMoneyJ"), QStringLiteral("100")),
        At(QStringLiteral("TxtMax"), QStringLiteral("1")),
        At(QStringLiteral("txtNote"), QStringLiteral("walk advance")),
        Key(QStringLiteral("kvtEmpID"), QString(), Qt::Key_S, Qt::ControlModifier,
            [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("借款金额不可以超出借款金额的上限")); }),
        Key(QStringLiteral("TxtMax"), QStringLiteral("5000"), 0),
    };
    w.checks = {{QStringLiteral("select date1||'|'||DeptName||'|'||money||'|'||note||'|'||moneyMax||'|'||moneyPay from "
                                "aEmpExpense where EmpID='003'"),
                 QStringLiteral("2026年12月18日|02|100|walk advance|5000|0")}};
    return w;
}

// 内部借支 with 保存 (Ctrl+S) pressed in the department, which names none:
// said, nothing stored, the keyboard kept there for the department typed at
// once; the advance is then entered and saved as above.
Walk EmployeeAdvanceSavedFromUnknownDept() {
    Walk w = EmployeeAdvance();
    w.stops[2] = walk::Unknown(QStringLiteral("kvtDeptID"), QStringLiteral("99"), Qt::Key_S, Qt::ControlModifier);
    return w;
}

// 转账设置: 修改, then from the page tabs by Enter into the sales page in the
// window's own order, past the switches (check boxes, which take no typed
// text) and the sale's timing (an option): the cash sale's word, the sale's
// word, the cost carry-over's word and accounts; the collection's switch
// reached by Tab and turned off by Space, so its word is passed by; the
// return's words and cash account (another bank account typed, a code no
// account has said, emptied and asked for again first), and round to the
// cash sale's word; then by the page tabs (Shift+Tab, Right) the purchase
// page and the expense page (the claim's bank account typed). Saved by
// Ctrl+S.
Walk PostingRules() {
    Walk w;
    w.menuKey = QStringLiteral("aPostSetup");
    w.windowClass = QStringLiteral("frmAPostSet");
    w.firstWord = QStringLiteral("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); };
    w.stops = {
        At(QStringLiteral("vsTab")),
        At(QStringLiteral("kvTVoucherType11")),
        At(QStringLiteral("kvTVoucherType1")),
        At(QStringLiteral("kvTVoucherType16")),
        At(QStringLiteral("kvtCCost")),
        Key(QStringLiteral("kvtCStock"), QString(), Qt::Key_Tab),
        At(QStringLiteral("ChkSCollection"), QStringLiteral(" ")),
        At(QStringLiteral("kvTVoucherType3")),
        At(QStringLiteral("kvTVoucherType4")),
        walk::Unknown(QStringLiteral("kvtSCash"), QStringLiteral("9999")),
        At(QStringLiteral("kvtSCash"), QStringLiteral("1002002")),
        Key(QStringLiteral("kvTVoucherType11"), QString(), Qt::Key_Backtab, Qt::ShiftModifier),
        Key(QStringLiteral("vsTab"), QString(), Qt::Key_Right),
        At(QStringLiteral("vsTab")),
        At(QStringLiteral("kvTVoucherType5")),
        At(QStringLiteral("kvtPStock")),
        At(QStringLiteral("kvTVoucherType17")),
        At(QStringLiteral("kvtPCStock")),
        At(QStringLiteral("kvtPCCost")),
        At(QStringLiteral("kvTVoucherType6")),
        At(QStringLiteral("kvTVoucherType7")),
        At(QStringLiteral("kvtPDue")),
        At(QStringLiteral("kvTVoucherType8")),
        At(QStringLiteral("kvtPReturn")),
        Key(QStringLiteral("kvTVoucherType5"), QString(), Qt::Key_Backtab, Qt::ShiftModifier),
        Key(QStringLiteral("OptPOrder"), QString(), Qt::Key_Backtab, Qt::ShiftModifier),
        Key(QStringLiteral("ChkPExec"), QString(), Qt::Key_Backtab, Qt::ShiftModifier),
        Key(QStringLiteral("vsTab"), QString(), Qt::Key_Right),
        Key(QStringLiteral("vsTab"), QString(), Qt::Key_Right),
        At(QStringLiteral("vsTab")),
        At(QStringLiteral("kvTVoucherType15")),
        At(QStringLiteral("kvtELoanReceivable")),
        At(QStringLiteral("kvtELoanCashBank")),
        At(QStringLiteral("kvTVoucherType12")),
        At(QStringLiteral("kvtIncCashBank")),
        At(QStringLiteral("kvtIncReceivable")),
        At(QStringLiteral("kvTVoucherType13")),
        At(QStringLiteral("kvtIAExpReceivable")),
        At(QStringLiteral("kvTVoucherType14")),
        At(QStringLiteral("kvtExpCashBank"), QStringLiteral("1002002")),
        Key(QStringLiteral("kvTVoucherType15"), QString(), 0),
    };
    w.checks = {{QStringLiteral("select group_concat(x,' ') from (select PostID||':'||IsAutoPost||':'||CPLAccID as x "
                                "from aPostSet where PostID in ('1002','1003') order by PostID)"),
                 QStringLiteral("1002:0: 1003:1:1002002")},
                {QStringLiteral("select SRAccID from aPostSet where PostID='4003'"), QStringLiteral("1002002")}};
    w.noKeyAfterSave = QStringLiteral("the rules stay shown, locked, after the save");
    return w;
}

// 转账设置 with 保存 (Ctrl+S) pressed in the return's cash account while it
// holds a code of none: said, nothing stored, the keyboard kept there for
// the account typed at once; the rules are then saved as above.
Walk PostingRulesSavedFromRefusedAccount() {
    Walk w = PostingRules();
    for (Stop& stop : w.stops)
        if (stop.at == QStringLiteral("kvtSCash") && stop.typed == QStringLiteral("9999"))
            stop = walk::Unknown(QStringLiteral("kvtSCash"), QStringLiteral("9999"), Qt::Key_S, Qt::ControlModifier);
    return w;
}

// 转账设置: 修改, then Enter through every box of the sales and purchase
// pages, every cell of the stock rules that takes a key, and every box of
// the expense page, past the switches (each page's tabs reached by
// Shift+Tab and turned by Right); saved: every rule reads as before.
Walk PostingRulesUnchanged() {
    Walk w;
    w.menuKey = QStringLiteral("aPostSetup");
    w.windowClass = QStringLiteral("frmAPostSet");
    // The sample's receiving rule, off, still names an account: the save
    // empties it, as it empties every box of a rule that is off.
    w.fixture = [](TestBook& book) { book.Exec(QStringLiteral("update aPostSet set SRAccID='' where PostID='2005'")); };
    w.firstWord = QStringLiteral("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); };
    w.unchanged = {QStringLiteral(
        "select group_concat(x,' ') from (select PostID||':'||PostName||':'||IsAutoPost||':'||ifnull(SRVoucher,'-')||"
        "':'||ifnull(SRAccID,'-')||':'||ifnull(CPLVoucher,'-')||':'||ifnull(CPLAccID,'-') as x from aPostSet "
        "order by PostID)")};
    const auto pageOn = [](const QStringList& from, int turns) {
        QVector<Stop> stops;
        for (const QString& back : from) stops.append(Key(back, QString(), Qt::Key_Backtab, Qt::ShiftModifier));
        for (int i = 0; i < turns; ++i) stops.append(Key(QStringLiteral("vsTab"), QString(), Qt::Key_Right));
        stops.append(At(QStringLiteral("vsTab")));
        return stops;
    };
    w.stops = {At(QStringLiteral("vsTab"))};
    for (const char* at : {"kvTVoucherType11", "kvTVoucherType1", "kvTVoucherType16", "kvtCCost", "kvtCStock",
                           "kvTVoucherType2", "kvTVoucherType3", "kvTVoucherType4", "kvtSCash"})
        w.stops.append(At(QLatin1String(at)));
    w.stops += pageOn({QStringLiteral("kvTVoucherType11")}, 1);
    for (const char* at : {"kvTVoucherType5", "kvtPStock", "kvTVoucherType17", "kvtPCStock", "kvtPCCost",
                           "kvTVoucherType6", "kvTVoucherType7", "kvtPDue", "kvTVoucherType8", "kvtPReturn"})
        w.stops.append(At(QLatin1String(at)));
    w.stops += pageOn({QStringLiteral("kvTVoucherType5"), QStringLiteral("OptPOrder"), QStringLiteral("ChkPExec")}, 1);
    // The stock rules: each one's word and two accounts, round to the first.
    for (int row = 1; row <= 7; ++row)
        for (int col : {3, 5, 7}) w.stops.append(At(QStringLiteral("vsF1@%1,%2").arg(row).arg(col)));
    w.stops += pageOn({QStringLiteral("vsF1@1,3")}, 1);
    for (const char* at :
         {"kvTVoucherType15", "kvtELoanReceivable", "kvtELoanCashBank", "kvTVoucherType12", "kvtIncCashBank",
          "kvtIncReceivable", "kvTVoucherType13", "kvtIAExpReceivable", "kvTVoucherType14", "kvtExpCashBank"})
        w.stops.append(At(QLatin1String(at)));
    w.stops.append(Key(QStringLiteral("kvTVoucherType15"), QString(), 0));
    w.noKeyAfterSave = QStringLiteral("the rules stay shown, locked, after the save");
    return w;
}

// 转账设置 saved: the rules locked again leave no box open, and the keyboard
// is on the page tabs, where Enter and Tab keep it and the arrows turn the
// pages (never on the window itself, where no key would do anything).
Walk PostingRulesKeysAfterSave() {
    Walk w = PostingRulesUnchanged();
    w.stops = {At(QStringLiteral("vsTab")), Key(QStringLiteral("kvTVoucherType11"), QString(), 0)};
    w.noKeyAfterSave.clear();
    w.afterSave = QStringLiteral("vsTab");
    w.state = [] {
        QWidget* window = WindowRegistry::Find(QStringLiteral("frmAPostSet"));
        QVERIFY(window);
        auto* tabs = drive::Find<IndexTab>(window, QStringLiteral("vsTab"));
        QVERIFY(tabs);
        const int page = tabs->CurrTab();
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Tab), int(Qt::Key_Tab)}) {
            drive::Hit(window, key);
            QCOMPARE(drive::FocusName(window), QStringLiteral("vsTab"));
        }
        drive::Hit(window, Qt::Key_Right);
        QVERIFY(tabs->CurrTab() != page);
    };
    return w;
}

// 转账设置's purchase rule (the sample's 2001: 记, 物资采购 1201): 修改, the
// page tabs turned to 采购模板, and Enter from them to the rule's word.
Walk PurchaseRule(const QString& rule, const QVector<Stop>& fromWord) {
    Walk w;
    w.menuKey = QStringLiteral("aPostSetup");
    w.windowClass = QStringLiteral("frmAPostSet");
    w.firstWord = QStringLiteral("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); };
    w.stops = {Key(QStringLiteral("vsTab"), QString(), Qt::Key_Right), At(QStringLiteral("vsTab"))};
    w.stops += fromWord;
    w.checks = {
        {QStringLiteral("select IsAutoPost||'|'||SRVoucher||'|'||SRAccID from aPostSet where PostID='2001'"), rule},
        {QStringLiteral("select IsAutoPost||'|'||SRVoucher||'|'||SRAccID||'|'||CPLAccID from aPostSet "
                        "where PostID='2006'"),
         QStringLiteral("1|记|1243|1201")}};
    w.noKeyAfterSave = QStringLiteral("the rules stay shown, locked, after the save");
    return w;
}

// The word emptied and left, then an account of none typed under the empty
// word: checked all the same, said and asked again, the stored 物资采购
// shown again; back to the word, 记 typed and saved: 1201 kept.
Walk PostingRulesAccountUnderEmptyWord() {
    return PurchaseRule(QStringLiteral("1|记|1201"),
                        {Key(QStringLiteral("kvTVoucherType5"), QString(), Qt::Key_Backspace),
                         At(QStringLiteral("kvTVoucherType5")),
                         Unknown(QStringLiteral("kvtPStock"), QStringLiteral("9999")),
                         Key(QStringLiteral("kvtPStock"), QString(), Qt::Key_Backtab, Qt::ShiftModifier),
                         Key(QStringLiteral("kvTVoucherType5"), QStringLiteral("记"), 0)});
}

// As above, with the account typed again at once (库存商品), then back by
// Shift+Tab past it to the word: the account typed is what is stored.
Walk PostingRulesAccountRetypedUnderEmptyWord() {
    return PurchaseRule(QStringLiteral("1|记|1243"),
                        {Key(QStringLiteral("kvTVoucherType5"), QString(), Qt::Key_Backspace),
                         At(QStringLiteral("kvTVoucherType5")),
                         Unknown(QStringLiteral("kvtPStock"), QStringLiteral("9999")),
                         At(QStringLiteral("kvtPStock"), QStringLiteral("1243")),
                         Key(QStringLiteral("kvTVoucherType17"), QString(), Qt::Key_Backtab, Qt::ShiftModifier),
                         Key(QStringLiteral("kvtPStock"), QString(), Qt::Key_Backtab, Qt::ShiftModifier),
                         Key(QStringLiteral("kvTVoucherType5"), QStringLiteral("记"), 0)});
}

// A word of none typed over the stored 记: said, and the box shows 记 again,
// selected, asking; Enter takes it and the rule is saved with its word.
Walk PostingRulesRefusedWord() {
    return PurchaseRule(QStringLiteral("1|记|1201"),
                        {Unknown(QStringLiteral("kvTVoucherType5"), QStringLiteral("1")),
                         At(QStringLiteral("kvTVoucherType5")), Key(QStringLiteral("kvtPStock"), QString(), 0)});
}

// The stock rules: a word and an account of none typed over the first
// rule's: each said, the cell keeping what it held, asked again, and Enter
// takes it; the rule is stored as it was.
Walk PostingRulesRefusedStockCells() {
    Walk w = PurchaseRule(QString(), {});
    w.stops = {Key(QStringLiteral("vsTab"), QString(), Qt::Key_Right),
               Key(QStringLiteral("vsTab"), QString(), Qt::Key_Right),
               At(QStringLiteral("vsTab")),
               Unknown(QStringLiteral("vsF1@1,3"), QStringLiteral("1")),
               At(QStringLiteral("vsF1@1,3")),
               Unknown(QStringLiteral("vsF1@1,5"), QStringLiteral("9999")),
               At(QStringLiteral("vsF1@1,5")),
               Key(QStringLiteral("vsF1@1,7"), QString(), 0)};
    w.checks = {{QStringLiteral("select IsAutoPost||'|'||SRVoucher||'|'||SRAccID||'|'||CPLAccID from aPostSet "
                                "where PostID='3001'"),
                 QStringLiteral("1|记|1243|1911")}};
    return w;
}

// A list filter's row: the list pressed by 查询 after the last stop.
void Query(Walk& w) { w.saveWord = QStringLiteral("查询"); }

// The filter of a batch list (凭证登账, 凭证审核): the period, the word (one
// the book has not is said and emptied, the keyboard staying for another) and a range
// of numbers by Enter, on past the check boxes and the list, which take no
// typed text, round to the period; 查询.
Walk BatchList(const QString& menuKey, const QString& windowClass, const QString& from, const QString& to,
               const QString& expected) {
    Walk w;
    w.menuKey = menuKey;
    w.windowClass = windowClass;
    w.stops = {
        At(QStringLiteral("kvtMonth"), QStringLiteral("12")),
        walk::Unknown(QStringLiteral("kvtAVoucherWord"), QStringLiteral("收")),
        At(QStringLiteral("kvtAVoucherWord"), QStringLiteral("记")),
        At(QStringLiteral("kvtAVoucherNoUp"), from),
        At(QStringLiteral("kvtAVoucherNoDown"), to),
        At(QStringLiteral("kvtMonth")),
    };
    Query(w);
    w.shown = {{QStringLiteral("vsF1"), 0, expected}};
    return w;
}

// 凭证查询: the period, a range of dates, the state (reached by Tab, which
// Enter passes, audited chosen by the arrows among the options), on past the
// check box and the list, which take no typed text, round to the period; 查询.
Walk VoucherQuery() {
    Walk w;
    w.menuKey = QStringLiteral("aVoucherQuery");
    w.windowClass = QStringLiteral("frmAVoucherList");
    w.stops = {
        At(QStringLiteral("kvtMonth"), QStringLiteral("12")),
        walk::NoDate(QStringLiteral("kvtDateUp"), QStringLiteral("2026x"), QStringLiteral("2026")), // said, asked again
        At(QStringLiteral("kvtDateUp"), QStringLiteral("2026-12-02")),
        Key(QStringLiteral("kvtDateDown"), QStringLiteral("2026-12-03"), Qt::Key_Tab),
        Key(QStringLiteral("optIsAll"), QString(), Qt::Key_Right),
        Key(QStringLiteral("optIsLogout"), QString(), Qt::Key_Right),
        Key(QStringLiteral("optNoCheck"), QString(), Qt::Key_Up),
        At(QStringLiteral("optISCheck")),
        At(QStringLiteral("kvtMonth")),
    };
    Query(w);
    w.shown = {{QStringLiteral("vsF1"), 0, QStringLiteral("记_14 记_15 记_16 记_17 记_18 记_19 记_20 记_21")},
               {QStringLiteral("vsF1"), 4,
                QStringLiteral("2026年12月02日 2026年12月02日 2026年12月02日 2026年12月03日 2026年12月03日 "
                               "2026年12月03日 2026年12月03日 2026年12月03日")}};
    return w;
}

// 凭证查询 with a period the year has not (13) typed first: said, the box
// shows the current period again, selected, and the period typed at once
// replaces it.
Walk VoucherQueryRefusedPeriod() {
    return walk::RefusedBefore(VoucherQuery(), QStringLiteral("kvtMonth"),
                               {walk::Unknown(QStringLiteral("kvtMonth"), QStringLiteral("13"))});
}

// 凭证查询's list: Shift+Tab from the period into the list, its first
// voucher opened by a double-click (which no key does), the voucher window
// closed by Ctrl+Q: the keyboard is back in the list, where Down goes on to
// the next voucher.
Walk VoucherFromQueryList() {
    Walk w;
    w.menuKey = QStringLiteral("aVoucherQuery");
    w.windowClass = QStringLiteral("frmAVoucherList");
    Stop open = Key(QStringLiteral("vsF1@1,0"), QString(), 0);
    open.doubleClick = true;
    open.opens = QStringLiteral("frmAVoucher");
    w.stops = {
        Key(QStringLiteral("kvtMonth"), QString(), Qt::Key_Backtab, Qt::ShiftModifier),
        open,
        Key(QStringLiteral("vsF1@1,0"), QString(), Qt::Key_Down),
        Key(QStringLiteral("vsF1@2,0"), QString(), 0),
    };
    w.saveKey = 0;
    return w;
}

// 费用查询: the view, a range of dates (Enter passes the date options), the
// category limit reached by Tab and chosen by the arrows and the category typed by its code (a code no category has is
// emptied, the keyboard staying for another); 查询. A claim of another
// category in the range stays out of the list.
Walk ExpenseQuery() {
    Walk w;
    w.menuKey = QStringLiteral("aExpenseList");
    w.windowClass = QStringLiteral("frmAExpenseList");
    w.fixture = [](TestBook& book) {
        book.Exec(
            QStringLiteral("insert into aExpense(ExpenseID,ExpDate,EmpID,ExpAmount,ExpFact,Category,eYear,ePeriod) "
                           "values('202612009','2026年12月10日','004',50,50,'03',2026,12)"));
    };
    w.stops = {
        At(QStringLiteral("OptExpense")),
        At(QStringLiteral("kvtDateFr"), QStringLiteral("2026-12-02")),
        Key(QStringLiteral("kvtDateTo"), QStringLiteral("2026-12-20"), Qt::Key_Tab),
        Key(QStringLiteral("optAll"), QString(), Qt::Key_Right),
        At(QStringLiteral("optKind")),
        walk::Unknown(QStringLiteral("kvExpenseKind"), QStringLiteral("99")),
        At(QStringLiteral("kvExpenseKind"), QStringLiteral("01")),
    };
    Query(w);
    w.shown = {{QStringLiteral("vsF1"), 0, QStringLiteral("202612002 202612003")},
               {QStringLiteral("vsF1"), 1, QStringLiteral("差旅费 差旅费")},
               {QStringLiteral("vsF1"), 2, QStringLiteral("2026年12月05日 2026年12月17日")}};
    return w;
}

// 科目设置: by Enter from the options past the class tabs to the level shown,
// set to the first level, where Enter keeps the keyboard (the list takes no
// typed text); 查询. The list shows the first class's first-level accounts.
Walk ChartList() {
    Walk w;
    w.menuKey = QStringLiteral("aAccSetup");
    w.windowClass = QStringLiteral("frmAccSetup");
    w.stops = {
        At(QStringLiteral("OptAll")),
        At(QStringLiteral("txtCount"), QStringLiteral("1")),
        Key(QStringLiteral("txtCount"), QString(), 0),
    };
    Query(w);
    w.shown = {{QStringLiteral("vsF1"), 0,
                QStringLiteral("1001 1002 1009 1101 1102 1111 1121 1122 1131 1133 1141 1151 1161 1201 1221 1231 "
                               "1243 1244 1251 1261 1271 1281 1291 1301 1401 1402 1421 1501 1502 1505 1603 1701 "
                               "1801 1805 1901 1911")}};
    return w;
}

// 科目设置: 科目编辑 opened from the list by 新增 (a word without a key
// here) comes forward with the keyboard; the list hands over to it and
// closes itself, so Ctrl+Q closing the editor leaves neither open.
Walk AccountEditorFromChart() {
    Walk w;
    w.menuKey = QStringLiteral("aAccSetup");
    w.windowClass = QStringLiteral("frmAccSetup");
    Stop add = Key(QStringLiteral("txtCount"), QString(), 0);
    add.press = QStringLiteral("新增");
    add.opens = QStringLiteral("frmAccEdit");
    w.stops = {
        At(QStringLiteral("OptAll")),
        add,
    };
    w.saveKey = 0;
    w.state = [] {
        QVERIFY2(!WindowRegistry::Find(QStringLiteral("frmAccSetup")), "the list stayed open behind the editor");
        QVERIFY2(!WindowRegistry::Find(QStringLiteral("frmAccEdit")), "the editor did not close");
    };
    return w;
}

// 期初余额 of a book starting in January, the bank a parent of one account:
// only the year's opening is shown, and Enter goes down it from account to
// account, past the parent, whose figure is its child's sum.
Walk OpeningBalancesJanuary() {
    Walk w;
    w.menuKey = QStringLiteral("aInit");
    w.windowClass = QStringLiteral("frmAccInitialize");
    w.fixture = [](TestBook& book) {
        MakeWizardBook(book, 2026, 1);
        gConn->Execute(QStringLiteral(
            "insert into aMyAccList(AccID,AccName,AccType,SuperAcc,AccLevel,LastLevel,DC,\"Year\",Period,"
            "SuperAccName) select '1002001','工商银行',AccType,'1002',2,1,DC,\"Year\",Period,AccName from aMyAccList "
            "where AccID='1002'"));
        gConn->Execute(QStringLiteral("update aMyAccList set LastLevel=0 where AccID='1002'"));
    };
    w.firstWord = QStringLiteral("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); };
    w.stops = {
        At(QStringLiteral("vsF1@2,3"), QStringLiteral("100")),
        At(QStringLiteral("vsF1@4,3"), QStringLiteral("200")),
        At(QStringLiteral("vsF1@5,3")),
    };
    w.checks = {
        {QStringLiteral("select group_concat(x,' ') from (select AccID||':'||yrBegining||':'||MonthBeginBal as x "
                        "from aMyAccList where \"Year\"=2026 and Period=1 and AccID in ('1001','1002','1002001') "
                        "order by AccID)"),
         QStringLiteral("1001:100:100 1002:200:200 1002001:200:200")}};
    w.noKeyAfterSave = QStringLiteral("the balances stay shown, locked, after the save");
    return w;
}

// 以往期间余额, on a book starting in April: the period 2 chosen by its box,
// 修改 by Ctrl+M, then on 1001 the debit and the credit of period 2 by Enter,
// on to the next account's debit (its year's opening, which only period 1
// takes, passed by). Saved by Ctrl+S.
Walk EarlierPeriods() {
    Walk w;
    w.menuKey = QStringLiteral("aInit");
    w.windowClass = QStringLiteral("frmAccIniBalEdit");
    w.fixture = AprilBook;
    w.stops = {
        At(QStringLiteral("kvTPeriod"), QStringLiteral("2")),
        Key(QString(), QString(), Qt::Key_M, Qt::ControlModifier),
        At(QStringLiteral("vsF1@2,4"), QStringLiteral("500")),
        At(QStringLiteral("vsF1@2,5"), QStringLiteral("200")),
        At(QStringLiteral("vsF1@3,4")),
    };
    w.stops[1].expect = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); };
    w.checks = {{QStringLiteral("select yrBegining||':'||cDebit||':'||cCredit||':'||YDebit||':'||YCredit||':'||"
                                "MonthBeginBal||':'||CurrentBal from aMyAccList where \"Year\"=2026 and Period=2 and "
                                "AccID='1001'"),
                 QStringLiteral("0:500:200:500:200:0:300")}};
    w.noKeyAfterSave = QStringLiteral("the balances stay shown, locked, after the save");
    return w;
}

// 往年凭证, opened on a voucher as the detail ledger opens it: by Enter from
// the word past the number into the lines, then 下张 (a word without a key)
// shows the next voucher's lines.
Walk PastVoucher() {
    Walk w;
    w.windowClass = QStringLiteral("frmAVoucherAgo");
    w.open = [] {
        auto* viewer = qobject_cast<frmAVoucherAgo*>(WindowRegistry::GetByName(QStringLiteral("frmAVoucherAgo")));
        if (viewer) viewer->pubShowMe(QStringLiteral("记"), QStringLiteral("14"), 2026, 12);
        return static_cast<QWidget*>(viewer);
    };
    w.stops = {
        At(QStringLiteral("kvtVoucherTypeID")),
        At(QStringLiteral("kvtVoucherNo")),
        At(QString()),
    };
    w.saveWord = QStringLiteral("下张");
    w.shown = {{QStringLiteral("vsF1"), 1, QStringLiteral("5401 1243")},
               {QStringLiteral("vsF1"), 3, QStringLiteral("12,163.39 ")},
               {QStringLiteral("vsF1"), 4, QStringLiteral(" 12,163.39")}};
    return w;
}

Walk PostingList() {
    return BatchList(QStringLiteral("aVoucherPost"), QStringLiteral("frmAVoucherPost"), QStringLiteral("40"),
                     QStringLiteral("42"), QStringLiteral("记_40 记_41 记_42"));
}

Walk AuditList() {
    return BatchList(QStringLiteral("aVoucherCheck"), QStringLiteral("frmAVoucherCheck"), QStringLiteral("70"),
                     QStringLiteral("72"), QStringLiteral("记_70 记_71 记_72"));
}

// Walks of a stored record after 修改 by Enter alone, saved: the record
// reads as before.

// 凭证录入: voucher 98 typed into the number, 修改 by Ctrl+M, then Enter
// through the header and every cell of its lines that takes a key, along
// the empty line to its credit and on to the word; saved. The lines are written anew (their row
// ids with them); every other column stays.
Walk VoucherUnchanged() {
    Walk w;
    w.menuKey = QStringLiteral("aVoucher");
    w.windowClass = QStringLiteral("frmAVoucher");
    w.unchanged = {QStringLiteral(
        "select group_concat(x,' ') from (select Line||':'||StampDate||':'||Description||':'||AccID||':'||Debit||':'||"
        "Credit||':'||Keeper||':'||GlAdd||':'||IsFalse||':'||DataSource||':'||ifnull(DataSourceID,'-')||':'||flag||':'|"
        "|"
        "ifnull(FlagSource,'-')||':'||IfLogout||':'||ISCheck||':'||ISPost as x from aVoucher where \"Year\"=2026 and "
        "Period=12 and VoucherType='记' and TransID='98' order by Line)")};
    w.stops = {
        At(QStringLiteral("kvtVoucherTypeID")),
        At(QStringLiteral("kvtVoucherNo"), QStringLiteral("98")),
        Key(QStringLiteral("kvtDate"), QString(), Qt::Key_M, Qt::ControlModifier,
            [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); }),
        At(QStringLiteral("kvtDate")),
        At(QStringLiteral("txtNumber")),
        At(QStringLiteral("vsF1@1,0")),
        At(QStringLiteral("vsF1@1,1")),
        At(QStringLiteral("vsF1@1,3")),
        At(QStringLiteral("vsF1@2,0")),
        At(QStringLiteral("vsF1@2,1")),
        At(QStringLiteral("vsF1@2,3")),
        At(QStringLiteral("vsF1@3,0")),
        At(QStringLiteral("vsF1@3,1")),
        At(QStringLiteral("vsF1@3,4")),
        At(QStringLiteral("vsF1@4,0")),
        At(QStringLiteral("vsF1@4,1")),
        Key(QStringLiteral("kvtVoucherTypeID"), QString(), 0),
    };
    return w;
}

// A stored record shown locked by its code and Enter: every box of the card
// is locked, and the keyboard is on its list, the one control left, where
// keys are refused until 修改, given there by Ctrl+M and answered.
Stop ChangeFromLockedList(const QString& at) {
    Stop s = Key(at, QString(), Qt::Key_M, Qt::ControlModifier,
                 [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); });
    s.noKey = true;
    return s;
}

// 结算方式: 04 typed into the code shows it locked, Enter passing the
// locked boxes to the list; 修改 there, answered, puts the keyboard in the
// name, the first box where the change is typed (the code it keeps would
// load another method); Enter through the name and the account (shown by its
// name), past the list and the code round to the name; saved.
Walk PayTermUnchanged() {
    Walk w;
    w.menuKey = QStringLiteral("aPayTerms");
    w.windowClass = QStringLiteral("frmAPayTerms");
    w.unchanged = {
        QStringLiteral("select PayMentID||'|'||PayMethod||'|'||CashBank from aPayTerms where PayMentID='04'")};
    w.stops = {
        At(QStringLiteral("kvtPMID"), QStringLiteral("04")),
        ChangeFromLockedList(QStringLiteral("vsFG@1,0")),
        At(QStringLiteral("txtPMName")),
        At(QStringLiteral("kvtAccID")),
        Key(QStringLiteral("txtPMName"), QString(), 0),
    };
    return w;
}

// 结算方式: 04 shown, 修改 answered, and a new name typed at once: it
// replaces the stored one in the name box, and is saved.
Walk PayTermRenamed() {
    Walk w;
    w.menuKey = QStringLiteral("aPayTerms");
    w.windowClass = QStringLiteral("frmAPayTerms");
    w.stops = {
        At(QStringLiteral("kvtPMID"), QStringLiteral("04")),
        ChangeFromLockedList(QStringLiteral("vsFG@1,0")),
        At(QStringLiteral("txtPMName"), QStringLiteral("XY")),
        Key(QStringLiteral("kvtAccID"), QString(), 0),
    };
    w.checks = {{QStringLiteral("select group_concat(PayMentID||'|'||PayMethod||'|'||CashBank,' ') from aPayTerms "
                                "where PayMethod='XY' or PayMentID='04'"),
                 QStringLiteral("04|XY|1002002")}};
    return w;
}

// 摘要设置: Tab into the list (Enter passes it: it takes no typed key),
// Down to the second phrase, shown by a double-click (which no key does);
// 修改 by Ctrl+M, Enter in the phrase, where it stays; saved.
Walk DigestUnchanged() {
    Walk w;
    w.menuKey = QStringLiteral("aDigest");
    w.windowClass = QStringLiteral("frmADigest");
    w.unchanged = {QStringLiteral(
        "select group_concat(x,' ') from (select glid||'|'||glnote as x from aVoucherDigest order by glid)")};
    Stop show = Key(QStringLiteral("vsF1@2,0"), QString(), 0);
    show.doubleClick = true;
    w.stops = {
        At(QStringLiteral("txtDigestID")),
        Key(QStringLiteral("txtDigestNote"), QString(), Qt::Key_Tab),
        Key(QStringLiteral("vsF1@1,0"), QString(), Qt::Key_Down),
        show,
        Key(QStringLiteral("vsF1@2,0"), QString(), Qt::Key_M, Qt::ControlModifier,
            [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); }),
        At(QStringLiteral("txtDigestNote")),
        Key(QStringLiteral("txtDigestNote"), QString(), 0),
    };
    return w;
}

// 费用设置: 04 typed into the code shows it locked, the keyboard going on
// to the list; 修改 there, answered, puts the keyboard in the name, the first
// box that takes keys; Enter through every box that opens, past the list
// round to the name; saved.
Walk ExpenseCategoryUnchanged() {
    Walk w;
    w.menuKey = QStringLiteral("aExpenseSetup");
    w.windowClass = QStringLiteral("frmAExpenseSetup");
    w.unchanged = {
        QStringLiteral("select CatID||'|'||Category||'|'||catin||'|'||catAcc||'|'||catBase||'|'||"
                       "MonthBudget||'|'||YearBudget||'|'||CatRmainOriginal from aExpenseCat where CatID='04'")};
    w.stops = {
        At(QStringLiteral("kvtCode"), QStringLiteral("04")),
        ChangeFromLockedList(QStringLiteral("vsF1@1,0")),
        At(QStringLiteral("txtName")),
        At(QStringLiteral("kvAcc")),
        At(QStringLiteral("TxtMonthBudget")),
        At(QStringLiteral("TxtYearBudget")),
        At(QStringLiteral("TxtStartBalance")),
        Key(QStringLiteral("txtName"), QString(), 0),
    };
    // The category after its save is a new one, the keyboard in its name, as 新增 puts it.
    w.afterSave = QStringLiteral("txtName");
    return w;
}

// 费用设置: 04 shown, 修改 answered, and a new name typed at once: it
// replaces the stored one in the name box, and is saved.
Walk ExpenseCategoryRenamed() {
    Walk w;
    w.menuKey = QStringLiteral("aExpenseSetup");
    w.windowClass = QStringLiteral("frmAExpenseSetup");
    w.stops = {
        At(QStringLiteral("kvtCode"), QStringLiteral("04")),
        ChangeFromLockedList(QStringLiteral("vsF1@1,0")),
        Key(QStringLiteral("txtName"), QStringLiteral("XY"), 0),
    };
    w.checks = {{QStringLiteral("select group_concat(CatID||'|'||Category||'|'||catAcc,' ') from aExpenseCat "
                                "where Category='XY' or CatID='04'"),
                 QStringLiteral("04|XY|5501")}};
    w.afterSave = QStringLiteral("txtName");
    return w;
}

// 科目编辑, opened by 科目设置's 新增: an account of the bank made this
// period, not used yet, shown by its parent and its own digits; loaded, it
// shows locked with the keyboard on the next box, the name, as Enter goes
// while browsing. Shift+Tab back to the parent, which shows the code's own
// digits while it has the keyboard; 修改 by Ctrl+M there, then Enter through
// every box that opens, round to the name; saved.
Walk AccountEditorUnchanged() {
    Walk w = AccountEditor();
    w.fixture = [](TestBook& book) {
        book.Exec(QStringLiteral(
            "insert into aMyAccList(AccID,AccName,AccType,SuperAcc,AccLevel,LastLevel,DC,CMType,\"Year\",Period,"
            "SuperAccName) select '1002003','招商银行',AccType,'1002',2,1,DC,'',\"Year\",Period,AccName from "
            "aMyAccList where AccID='1002' and \"Year\"=2026 and Period=12"));
    };
    w.checks.clear();
    w.unchanged = {QStringLiteral(
        "select "
        "AccName||'|'||AccType||'|'||SuperAcc||'|'||ifnull(Note,'-')||'|'||AccLevel||'|'||LastLevel||'|'||DC||'|'||"
        "BeginingDebit||'|'||BeginingCredit||'|'||ifnull(CMType,'-')||'|'||CMChg||'|'||yrBegining||'|'||CurrentBal||'|'"
        "||"
        "MonthBeginBal||'|'||Active||'|'||ifnull(SuperAccName,'-') from aMyAccList where AccID='1002003' and "
        "\"Year\"=2026 and Period=12")};
    w.stops = {
        At(QStringLiteral("txtAccName")),
        At(QStringLiteral("kvSuperAccID"), QStringLiteral("1002")),
        At(QStringLiteral("kvAccID"), QStringLiteral("003")),
        // Shift+Tab sent as Tab with Shift: QTest's Backtab carries the
        // character 0x0b, which the locked window refuses as typing; the
        // desktop's Shift+Tab types nothing.
        Key(QStringLiteral("txtAccName"), QString(), Qt::Key_Tab, Qt::ShiftModifier),
        Key(QStringLiteral("kvAccID"), QString(), Qt::Key_Tab, Qt::ShiftModifier),
        Key(QStringLiteral("kvSuperAccID"), QString(), Qt::Key_M, Qt::ControlModifier,
            [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); }),
        At(QStringLiteral("txtAccName")),
        Key(QStringLiteral("txtAccName"), QString(), 0),
    };
    return w;
}

// 期初余额 of a book starting in April, cash and bank with openings stored:
// 修改, then Enter through the year's opening, the debit and the credit of
// both, on to the third account; saved: the figures read as before.
Walk OpeningBalancesUnchanged() {
    Walk w;
    w.menuKey = QStringLiteral("aInit");
    w.windowClass = QStringLiteral("frmAccInitialize");
    w.fixture = [](TestBook& book) {
        AprilBook(book);
        BalanceRows rows = LoadOpeningRows(*gConn, 2026, 4, false);
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].code == u"1001") rows[i].amount[0] = 5000, rows[i].amount[1] = 300, rows[i].amount[2] = 100;
            if (rows[i].code == u"1002") rows[i].amount[0] = 2000;
            RecalcParentTotals(rows, i, 4);
        }
        SaveOpeningBalances(*gConn, rows, 2026, 4, gIsCombine, GetArApAccID(*gConn, true), GetArApAccID(*gConn, false));
    };
    w.unchanged = {QStringLiteral(
        "select group_concat(x,' ') from (select AccID||':'||Period||':'||yrBegining||':'||YDebit||':'||YCredit||':'||"
        "MonthBeginBal||':'||CurrentBal||':'||BeginingDebit||':'||BeginingCredit as x from aMyAccList where "
        "\"Year\"=2026 and AccID in ('1001','1002') order by Period,AccID)")};
    w.checks = {{QStringLiteral("select yrBegining||':'||YDebit||':'||YCredit from aMyAccList where \"Year\"=2026 and "
                                "Period=4 and AccID='1001'"),
                 QStringLiteral("5000:300:100")}};
    w.firstWord = QStringLiteral("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); };
    w.stops = {
        At(QStringLiteral("vsF1@2,3")),
        At(QStringLiteral("vsF1@2,4")),
        At(QStringLiteral("vsF1@2,5")),
        At(QStringLiteral("vsF1@3,3")),
        At(QStringLiteral("vsF1@3,4")),
        At(QStringLiteral("vsF1@3,5")),
        Key(QStringLiteral("vsF1@4,3"), QString(), 0),
    };
    w.noKeyAfterSave = QStringLiteral("the balances stay shown, locked, after the save");
    return w;
}

// The family's windows, each a row of the walk.
const walk::Row kWalks[] = {
    {"凭证录入", Voucher},
    {"凭证录入 凭证字被拒", VoucherRefusedWord},
    {"凭证录入 不平新增", VoucherUnbalancedThenNew},
    {"费用报销", ExpenseClaim},
    {"费用报销 冲减借款", ExpenseClaimWithOffsets},
    {"费用报销 类别后填", ExpenseClaimCategoryLater},
    {"费用报销 未知员工时保存", ExpenseClaimSavedFromUnknownEmployee},
    {"费用报销 选择窗口未选后离开", ExpenseClaimTypedBeforeAPicker},
    {"期初余额", OpeningBalances},
    {"期初余额 一月", OpeningBalancesJanuary},
    {"以往期间余额", EarlierPeriods},
    {"新建账套", NewBookWizard},
    {"科目编辑", AccountEditor},
    {"摘要设置", Digest},
    {"结算方式", PayTerms},
    {"费用设置", ExpenseCategories},
    {"费用设置 科目被拒时保存", ExpenseCategoriesSavedFromRefusedAccount},
    {"内部借支", EmployeeAdvance},
    {"内部借支 未知部门时保存", EmployeeAdvanceSavedFromUnknownDept},
    {"结算方式 未知科目时保存", PayTermsSavedFromUnknownAccount},
    {"转账设置 科目被拒时保存", PostingRulesSavedFromRefusedAccount},
    {"转账设置", PostingRules},
    {"凭证登账", PostingList},
    {"凭证审核", AuditList},
    {"凭证查询", VoucherQuery},
    {"凭证查询 期间被拒", VoucherQueryRefusedPeriod},
    {"凭证查询 打开凭证", VoucherFromQueryList},
    {"往年凭证", PastVoucher},
    {"费用查询", ExpenseQuery},
    {"科目设置", ChartList},
    {"科目设置 新增科目", AccountEditorFromChart},
    {"凭证录入 修改", VoucherUnchanged},
    {"结算方式 修改", PayTermUnchanged},
    {"结算方式 修改后改名", PayTermRenamed},
    {"摘要设置 修改", DigestUnchanged},
    {"费用设置 修改", ExpenseCategoryUnchanged},
    {"费用设置 修改后改名", ExpenseCategoryRenamed},
    {"科目编辑 修改", AccountEditorUnchanged},
    {"转账设置 修改", PostingRulesUnchanged},
    {"转账设置 保存后的键盘", PostingRulesKeysAfterSave},
    {"转账设置 凭证类型为空时科目被拒", PostingRulesAccountUnderEmptyWord},
    {"转账设置 凭证类型为空时科目重录", PostingRulesAccountRetypedUnderEmptyWord},
    {"转账设置 凭证类型被拒", PostingRulesRefusedWord},
    {"转账设置 库存模板 凭证类型和科目被拒", PostingRulesRefusedStockCells},
    {"期初余额 修改", OpeningBalancesUnchanged},
};

} // namespace

class TestWalkAccounting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() { walk::AddRows(kWalks, int(std::size(kWalks))); }
    void byEnterAlone() { walk::RunRow(kWalks); }
};

QTEST_MAIN(TestWalkAccounting)
#include "test_walk_accounting.moc"
