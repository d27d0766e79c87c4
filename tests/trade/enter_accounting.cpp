// The window-driven trade's entries of the bookkeeper's work: vouchers typed
// by hand (the carry-over of profit and loss among them), the month's
// vouchers audited and posted in the batch lists, the month closed, and the
// month's payroll in the salary windows.
#include "accounting/accounts/windows/frm_month_check.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/frm_a_voucher_check.h"
#include "accounting/vouchers/frm_a_voucher_post.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/salary_input_window.h"
#include "payroll/salary_pay_window.h"
#include "payroll/salary_post_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "window_trade.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {

QString Money(double v) { return rt::NumberText(v); }

// A voucher typed into the voucher window: word and number as the window
// proposes them, the date and attachments typed, each line's summary,
// account and amount typed into the grid.
void EnterVoucher(const WindowStep& step) {
    const VoucherDraft& d = std::get<TradeVoucher>(step.trade->doc).draft;
    UiScript ui;
    auto* v = OpenMenuWindow<frmAVoucher>(QStringLiteral("aVoucher"));
    QVERIFY(v);
    QCOMPARE(v->kvtVoucherTypeID->Text(), d.word);
    QCOMPARE(v->kvtVoucherNo->Text(), d.number);
    drive::Type(v->kvtDate, d.date);
    drive::Key(v, Qt::Key_Tab);
    QCOMPARE(v->kvtDate->Text(), d.date);
    drive::Type(v->txtNumber, d.glAdd);
    for (int i = 0; i < d.lines.size(); ++i) {
        const VoucherLine& l = d.lines[i];
        const int row = i + 1;
        // A later line's summary comes from the line above; it is typed
        // only where it differs.
        if (v->vsF1->TextMatrix(row, 0) != l.summary) drive::TypeCell(v->vsF1, row, 0, l.summary);
        drive::TypeCell(v->vsF1, row, 1, l.accID);
        QCOMPARE(v->vsF1->TextMatrix(row, 1), l.accID);
        if (l.debit != 0)
            drive::TypeCell(v->vsF1, row, 3, Money(l.debit));
        else
            drive::TypeCell(v->vsF1, row, 4, Money(l.credit));
        if (QTest::currentTestFailed()) return;
    }
    drive::Press(v, QStringLiteral("保存"));
    QVERIFY2(ui.Verify(), qPrintable(ui.Messages().join(u'\n')));
    // Saved: the window starts the next voucher.
    QVERIFY(v->NewVoucherFlag());
    CloseMenuWindow(v);
}

// The batch audit or posting list of the current period: every listed
// voucher ticked by "全部选择", then the list's word pressed. The list shows
// the vouchers the step chose, no more and no fewer.
void EnterBatch(const WindowStep& step) {
    const TradeMonthEnd& m = std::get<TradeMonthEnd>(step.trade->doc);
    const bool posting = m.step == TradeMonthEnd::PostAll;
    UiScript ui;
    VoucherSelectList* list =
        posting ? static_cast<VoucherSelectList*>(OpenMenuWindow<frmAVoucherPost>(QStringLiteral("aVoucherPost")))
                : OpenMenuWindow<frmAVoucherCheck>(QStringLiteral("aVoucherCheck"));
    QVERIFY(list);
    QCOMPARE(list->kvtMonth->Text(), QString::number(m.period));
    QStringList listed, chosen;
    for (int r = 1; r < list->vsF1->Rows() && !list->vsF1->TextMatrix(r, 0).isEmpty(); ++r)
        listed << list->vsF1->TextMatrix(r, 0);
    for (const VoucherChoice& c : m.choices) chosen << c.word + QLatin1Char('_') + c.number;
    std::sort(listed.begin(), listed.end());
    std::sort(chosen.begin(), chosen.end());
    QCOMPARE(listed, chosen);
    if (!listed.isEmpty()) list->ChkSelect->click();
    ui.ExpectMessage(listed.isEmpty() ? (posting ? QStringLiteral("请选择要登账的凭证。")
                                                 : QStringLiteral("请选择要审核的凭证。"))
                                      : (posting ? QStringLiteral("登账成功！") : QStringLiteral("审核成功！")));
    drive::Press(list, posting ? QStringLiteral("登账") : QStringLiteral("审核"));
    QVERIFY2(ui.Verify(), qPrintable(ui.Messages().join(u'\n')));
    CloseMenuWindow(list);
}

// An incomplete voucher audited on its own in the voucher window's audit
// mode, as the batch list does not list it.
void EnterAuditOne(const WindowStep& step) {
    const TradeMonthEnd& m = std::get<TradeMonthEnd>(step.trade->doc);
    UiScript ui;
    gMenuKey = QStringLiteral("aVoucherCheck");
    frmAVoucher* v = VoucherWindowOfMode(2);
    QVERIFY(v);
    v->pubShowMe(m.word, m.number, m.period);
    drive::Show(v);
    drive::Press(v, QStringLiteral("审核"));
    QVERIFY2(ui.Verify(), qPrintable(ui.Messages().join(u'\n')));
    CloseMenuWindow(v);
}

// The month closed in the closing window: the income statement's question
// answered Yes, and at the year's end the backup put beside the book.
void EnterClose(const WindowStep& step) {
    const TradeMonthEnd& m = std::get<TradeMonthEnd>(step.trade->doc);
    UiScript ui;
    auto* w = OpenMenuWindow<FrmAMonthCheck>(QStringLiteral("aMonthCheck"));
    QVERIFY(w);
    QCOMPARE(w->lblPeriod->text(), QStringLiteral("%1年%2月").arg(m.year).arg(m.period));
    ui.ExpectMessage(QStringLiteral("是否确定已打印出损益表？"), ui::vbYes);
    if (!m.backupPath.isEmpty()) {
        ui.ExpectMessage(QStringLiteral("年末结账处理前需要备份数据!"));
        ui.ExpectSaveFile(QFileInfo(gBookPath).absolutePath() + QLatin1Char('/') +
                          QFileInfo(m.backupPath).fileName());
    }
    ui.ExpectMessage(QStringLiteral("月末结账完成！"));
    drive::Press(w, QStringLiteral("结账"));
    QVERIFY2(ui.Verify(), qPrintable(ui.Messages().join(u'\n')));
    CloseMenuWindow(w);
}

// The column of a salary item in a sheet grid's header row.
int ItemColumn(FlexGrid* g, const QString& item) {
    for (int c = 0; c < g->Cols(); ++c)
        if (g->TextMatrix(0, c) == item) return c;
    return -1;
}

int EmployeeRow(FlexGrid* g, int col, const QString& emp) {
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == emp) return r;
    return -1;
}

// The month's payroll: the sheet typed and calculated in 数据录入, the
// allocation voucher saved in the allocation table, the payment marked.
void EnterPayroll(const WindowStep& step) {
    const TradePayroll& p = *step.payroll;
    {
        UiScript ui;
        auto* w = OpenMenuWindow<frmHSalaryInput>(QStringLiteral("hSalaryInput"));
        QVERIFY(w);
        drive::Type(w->txtYear, QString::number(p.year));
        drive::Key(w, Qt::Key_Tab);
        drive::Type(w->kvTPeriod, QString::number(p.month));
        drive::Key(w, Qt::Key_Tab);
        drive::Type(w->kvtSalaryInputID, p.key.inputId);
        drive::Key(w, Qt::Key_Tab);
        FlexGrid* g = w->vsFGSalary;
        for (const auto& [emp, typed] : p.typed) {
            const int row = EmployeeRow(g, 0, emp);
            QVERIFY2(row > 0, qPrintable(QStringLiteral("工资表没有职员 ") + emp));
            for (auto it = typed.begin(); it != typed.end(); ++it) {
                const int col = ItemColumn(g, it.key());
                QVERIFY2(col >= 0, qPrintable(QStringLiteral("工资表没有工资项 ") + it.key()));
                drive::TypeCell(g, row, col, it.value());
                if (QTest::currentTestFailed()) return;
            }
        }
        drive::Press(w, QStringLiteral("计算"));
        ui.ExpectMessage(QStringLiteral("保存完毕！"));
        drive::Press(w, QStringLiteral("保存"));
        QVERIFY2(ui.Verify(), qPrintable(ui.Messages().join(u'\n')));
        CloseMenuWindow(w);
    }
    {
        UiScript ui;
        auto* w = OpenMenuWindow<frmHSalaryPost>(QStringLiteral("hSalaryPost"));
        QVERIFY(w);
        ui.ExpectMessage(QStringLiteral("已生成转账凭证，凭证号为:"));
        drive::Press(w, QStringLiteral("保存"));
        QVERIFY2(ui.Verify(), qPrintable(ui.Messages().join(u'\n')));
        CloseMenuWindow(w);
    }
    {
        UiScript ui;
        auto* w = OpenMenuWindow<frmHRSalaryPay>(QStringLiteral("hSalaryPay"));
        QVERIFY(w);
        ui.ExpectMessage(QStringLiteral("一旦保存，工资数据无法修改，是否保存支付标志？"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("保存完毕！"));
        drive::Press(w, QStringLiteral("保存"));
        QVERIFY2(ui.Verify(), qPrintable(ui.Messages().join(u'\n')));
        CloseMenuWindow(w);
    }
}

void EnterMonthEnd(const WindowStep& step) {
    switch (std::get<TradeMonthEnd>(step.trade->doc).step) {
        case TradeMonthEnd::AuditOne: return EnterAuditOne(step);
        case TradeMonthEnd::AuditAll:
        case TradeMonthEnd::PostAll: return EnterBatch(step);
        case TradeMonthEnd::Close: return EnterClose(step);
    }
}

} // namespace

void AddAccountingEntries(WindowEntries& entries) {
    entries.insert(QStringLiteral("凭证"), EnterVoucher);
    entries.insert(QStringLiteral("结转损益"), EnterVoucher);
    entries.insert(QStringLiteral("凭证审核"), EnterMonthEnd);
    entries.insert(QStringLiteral("批量审核"), EnterMonthEnd);
    entries.insert(QStringLiteral("批量登账"), EnterMonthEnd);
    entries.insert(QStringLiteral("结账"), EnterMonthEnd);
    entries.insert(QStringLiteral("工资"), EnterPayroll);
}
