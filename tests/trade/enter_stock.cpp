// The window-driven trade's entries of: 入库单 出库单 盘点.
//
// The stock-in and stock-out slips are typed as the storeman types them:
// the empty number field left (it proposes the slip's number), the type,
// date, warehouse, department and people by their codes, then the lines
// item code, quantity (and price on a stock-in) cell by cell. A count is
// registered by counted quantity on the count sheet, whose grid lists the
// warehouse's stock, then processed in 盘盈盘亏处理 with its quantities and
// approver.
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/counts/check_post_window.h"
#include "inventory/counts/count_sheet_window.h"
#include "inventory/slips/stock_in_window.h"
#include "inventory/slips/stock_out_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "window_trade.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// A date as the user types it into a date field ("2026-12-19").
QString TypedDate(const QString& dateText) { return rt::ToDate(dateText).toString(QStringLiteral("yyyy-M-d")); }

// Types into a header box and leaves it with Tab, as a user moves on.
void Fill(QWidget* window, QWidget* box, const QString& text) {
    drive::Type(box, text);
    drive::Key(window, Qt::Key_Tab);
}

// The money a slip's total shows: "￥1,234.50".
QString TotalCaption(double total) { return rt::Format(total, QStringLiteral("￥###,###.00")); }

// The grid row holding the item in column 0, or -1.
int RowOf(FlexGrid* grid, const QString& itemId) {
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 0) == itemId) return r;
    return -1;
}

void EnterStockIn(const WindowStep& step) {
    const StockSlip& s = std::get<StockSlip>(step.trade->doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmIIn>(QStringLiteral("iIn"));
    QVERIFY(w);
    drive::Focus(w->txtinno);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->txtinno->Text(), s.number);
    Fill(w, w->kvtType, s.typeId);
    Fill(w, w->kvtDate, TypedDate(s.date));
    QCOMPARE(w->kvtDate->Text(), s.date);
    Fill(w, w->kvtStock, s.warehouseId);
    Fill(w, w->kvTDept, s.deptId);
    Fill(w, w->kvtVerifier, s.verifierId);
    Fill(w, w->kvtRegister, s.registerId);
    Fill(w, w->kvtReceiver, s.receiverId);
    double total = 0;
    int row = 0;
    for (const StockSlipRow& r : s.rows) {
        ++row;
        drive::TypeCell(w->vsinhouse, row, 0, r.itemId);
        QCOMPARE(drive::Cell(w->vsinhouse, row, 3), r.unit);
        drive::TypeCell(w->vsinhouse, row, 4, rt::NumberText(r.qty));
        drive::TypeCell(w->vsinhouse, row, 5, rt::NumberText(r.price));
        total += RoundTo(r.qty * r.price, 2);
    }
    QCOMPARE(w->lblSum->text(), TotalCaption(total));
    drive::Press(w, QStringLiteral("保存"));
    // Saved: the window is a blank slip again.
    QCOMPARE(w->txtinno->Text(), QString());
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

void EnterStockOut(const WindowStep& step) {
    const StockSlip& s = std::get<StockSlip>(step.trade->doc);
    UiScript ui;
    auto* w = OpenMenuWindow<frmIOut>(QStringLiteral("iOut"));
    QVERIFY(w);
    drive::Focus(w->txtoutno);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->txtoutno->Text(), s.number);
    Fill(w, w->kvtType, s.typeId);
    Fill(w, w->kvtDate, TypedDate(s.date));
    QCOMPARE(w->kvtDate->Text(), s.date);
    Fill(w, w->kvtStock, s.warehouseId);
    Fill(w, w->kvTDept, s.deptId);
    Fill(w, w->kvtIman, s.registerId);
    Fill(w, w->kvtMan, s.receiverId);
    Fill(w, w->kvtEman, s.verifierId);
    int row = 0;
    for (const StockSlipRow& r : s.rows) {
        ++row;
        drive::TypeCell(w->vsFlgList, row, 0, r.itemId);
        QCOMPARE(drive::Cell(w->vsFlgList, row, 3), r.unit);
        drive::TypeCell(w->vsFlgList, row, 4, rt::NumberText(r.qty));
    }
    drive::Press(w, QStringLiteral("保存"));
    QCOMPARE(w->txtoutno->Text(), QString());
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

// The count sheet by counted quantity: the warehouse's stock fills the grid
// with the book quantities, and the storeman overwrites what he found.
void EnterCountSheet(const CountSheet& sheet) {
    UiScript ui;
    auto* w = OpenMenuWindow<frmICheck>(QStringLiteral("iCheck"));
    QVERIFY(w);
    QVERIFY(w->OptReal->isChecked());
    drive::Focus(w->txtCheckNo);
    drive::Key(w, Qt::Key_Tab);
    QCOMPARE(w->txtCheckNo->Text(), sheet.number);
    Fill(w, w->kvtDate, TypedDate(sheet.date));
    QCOMPARE(w->kvtDate->Text(), sheet.date);
    Fill(w, w->kvtStock, sheet.warehouseId);
    Fill(w, w->kvtMan, sheet.makerId);
    if (!sheet.note.isEmpty()) Fill(w, w->txtMemo, sheet.note);
    for (const CountLine& l : sheet.rows) {
        const int row = RowOf(w->vsFlgBrow, l.itemId);
        QVERIFY2(row > 0, qPrintable(QStringLiteral("盘点表没有货品 ") + l.itemId));
        QCOMPARE(w->vsFlgBrow->ValueMatrix(row, 4), l.bookQty);
        drive::TypeCell(w->vsFlgBrow, row, 5, rt::NumberText(l.entered));
        drive::TypeCell(w->vsFlgBrow, row, 6, l.reason);
    }
    drive::Press(w, QStringLiteral("保存"));
    QCOMPARE(w->txtCheckNo->Text(), QString());
    QVERIFY(ui.Verify());
    CloseMenuWindow(w);
}

// The sheet's surplus and shortage processed: each line's quantity to
// process typed, the approver named, saved.
void PostCountSheet(const PostInput& in) {
    UiScript ui;
    auto* w = OpenMenuWindow<frmICheckPost>(QStringLiteral("iCheckPost"));
    QVERIFY(w);
    Fill(w, w->kvTxtCheckNo, in.number);
    QVERIFY(w->blnProcessing);
    for (const PostRow& r : in.rows) {
        const int row = RowOf(w->vsFlgList, r.itemId);
        QVERIFY2(row > 0, qPrintable(QStringLiteral("盘盈盘亏处理没有货品 ") + r.itemId));
        QCOMPARE(w->vsFlgList->ValueMatrix(row, 6), r.diffQty);
        drive::TypeCell(w->vsFlgList, row, 7, r.postText);
    }
    Fill(w, w->kvtCheckMan, in.approverId);
    if (!in.note.isEmpty()) QCOMPARE(w->txtMemo->text(), in.note);
    // The post names the movements it made: the shortages' stock-out, the surpluses' stock-in.
    ui.ExpectMessage(QStringLiteral("已经成功生成"));
    drive::Press(w, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    bool shortage = false, surplus = false;
    for (const PostRow& r : in.rows) {
        shortage = shortage || r.diffQty < 0;
        surplus = surplus || r.diffQty > 0;
    }
    const QString said = ui.Messages().value(0);
    QCOMPARE(said.contains(QStringLiteral("盘亏出库单")), shortage);
    QCOMPARE(said.contains(QStringLiteral("盘盈入库单")), surplus);
    CloseMenuWindow(w);
}

void EnterCount(const WindowStep& step) {
    const TradeCount& c = std::get<TradeCount>(step.trade->doc);
    EnterCountSheet(c.sheet);
    if (QTest::currentTestFailed()) return;
    PostCountSheet(c.post);
}

} // namespace

void AddStockEntries(WindowEntries& entries) {
    entries.insert(QStringLiteral("入库单"), EnterStockIn);
    entries.insert(QStringLiteral("出库单"), EnterStockOut);
    entries.insert(QStringLiteral("盘点"), EnterCount);
}
