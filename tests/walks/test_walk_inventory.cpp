// The inventory windows entered whole by keys alone, each from its opening,
// by Enter through its controls in the window's own order, into its grid and
// out of it, saved by its key; the book then read field by field.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "platform/grid/flexgrid.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>
#include <iterator>
#include <tuple>

using walk::Check;
using walk::Stop;
using walk::Walk;

namespace {

// A stop whose lookup button is pressed (the box's, or the grid's current cell's), its picker answered by the row
// of code.
Stop Picked(const QString& at, const QString& code, int key = Qt::Key_Return) {
    Stop stop{at, QString(), key, Qt::NoModifier,
              [code](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(code)); }};
    stop.button = true;
    return stop;
}

// A stop whose lookup button is pressed, its picker answered by Enter as it opens: its first row.
Stop PickedFirst(const QString& at) {
    Stop stop{at, QString(), Qt::Key_Return, Qt::NoModifier,
              [](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), walk::PickFirst()); }};
    stop.button = true;
    return stop;
}

// A stop whose picker is left by 退出: the keyboard stays there, for the value typed next.
Stop LeftPicker(const QString& at) {
    Stop stop{at, QString(), 0, Qt::NoModifier,
              [](UiScript& ui) { ui.ExpectModal(QStringLiteral("frmPop"), walk::LeavePicker()); }};
    stop.button = true;
    return stop;
}

// A value the window refuses with a message (answered OK), typed at `at`: the keyboard stays there for the good
// value typed next.
Stop Refused(const QString& at, const QString& typed, const QString& message) {
    return walk::At(at, typed, [message](UiScript& ui) { ui.ExpectMessage(message); });
}

// A line's code not on file, answered 是: the item card comes forward and is closed by Ctrl+Q; the keyboard is back
// on the line's emptied code cell, where the code typed next lands.
Stop ThroughItemCard(const QString& at) {
    Stop stop = walk::At(at, QStringLiteral("1"), [](UiScript& ui) {
        ui.ExpectMessage(QStringLiteral("仓库中尚无此货品，是否继续录入此类货品?"), ui::vbYes);
    });
    stop.opens = QStringLiteral("frmIinvitem");
    return stop;
}

// Every column of a stored record, each quoted (a Null reads apart from an empty text and a number from its
// text), for a record walked after 修改 and saved.
QString WholeRecord(const QString& table, const QString& columns, const QString& where) {
    QStringList quoted;
    for (const QString& column : columns.split(u',')) quoted << QStringLiteral("quote(%1)").arg(column);
    return QStringLiteral("select %1 from %2 where %3").arg(quoted.join(QStringLiteral("||'|'||")), table, where);
}

// The toolbar's 修改 by its key, and its message.
Stop Modify(const QString& at) {
    return walk::Key(at, QString(), Qt::Key_M, Qt::ControlModifier,
                     [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); });
}

// A stock-out slip: a quantity above the stock refused and typed again at once, a line through the item card, and
// Enter on the empty line after the lines out of the grid at once to the memo.
Walk StockOutSlip() {
    Walk w;
    w.menuKey = QStringLiteral("iOut");
    w.windowClass = QStringLiteral("frmIOut");
    w.stops = {
        {QStringLiteral("txtoutno"), QStringLiteral("CK7")},
        {QStringLiteral("kvtType"), QStringLiteral("2")},
        {QStringLiteral("kvtDate"), QStringLiteral("2026-12-10")},
        {QStringLiteral("kvtStock")},
        {QStringLiteral("kvTDept"), QStringLiteral("02")},
        {QStringLiteral("txtMemo"), QStringLiteral("walk")},
        {QStringLiteral("kvtIman"), QStringLiteral("001")},
        {QStringLiteral("kvtMan"), QStringLiteral("002")},
        {QStringLiteral("kvtEman"), QStringLiteral("003")},
        {QStringLiteral("vsFlgList@1,0"), QStringLiteral("0101001")},
        Refused(QStringLiteral("vsFlgList@1,4"), QStringLiteral("40"), QStringLiteral("库存量不足，请核销!")),
        {QStringLiteral("vsFlgList@1,4"), QStringLiteral("3")},
        ThroughItemCard(QStringLiteral("vsFlgList@2,0")),
        {QStringLiteral("vsFlgList@2,0"), QStringLiteral("0103001")},
        {QStringLiteral("vsFlgList@2,4"), QStringLiteral("2")},
        {QStringLiteral("vsFlgList@3,0")},
        {QStringLiteral("txtMemo"), QString(), 0},
    };
    w.checks = {
        {QStringLiteral("select ActivityID||'|'||[Date]||'|'||TypeID||'|'||WareHouseID||'|'||DeptID||'|'||Note||'|'||"
                        "Register||'|'||Receiver||'|'||Verifier from iActivities where ActivityID='CK7'"),
         QStringLiteral("CK7|2026年12月10日|2|01|02|walk|001|002|003")},
        {QStringLiteral("select group_concat(ItemID||':'||CheckQuantities,' ') from (select * from iActivitiesDetail "
                        "where ActivityID='CK7' order by RowID)"),
         QStringLiteral("0101001:3.0 0103001:2.0")},
    };
    return w;
}

// The stock-out slip with its refused quantity's editor left by Escape and
// Ctrl+S pressed at once: the cell's check takes what the refusal left (no
// quantity, 0) and the save says why it stops, the keyboard back on the
// line; the quantity typed there next is saved.
Walk StockOutRefusedQuantitySavedAtOnce() {
    Walk w = StockOutSlip();
    const QString cell = QStringLiteral("vsFlgList@1,4");
    const auto at = std::find_if(w.stops.begin(), w.stops.end(), [&](const Stop& s) { return s.at == cell; });
    const Stop save = walk::Key(cell, QString(), Qt::Key_S, Qt::ControlModifier,
                                [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("出库数量为零,不需保存!")); });
    w.stops.insert(at + 1, 2, save);
    w.stops[at - w.stops.begin() + 1] = walk::Key(cell, QString(), Qt::Key_Escape);
    return w;
}

// The stock-out slip with Down pressed on the empty line after its lines: it
// stays there (on the row below, any key would end the lines and be lost), and
// Enter goes on to the memo as before.
Walk StockOutSlipDownPastTheLines() {
    return walk::RefusedBefore(StockOutSlip(), QStringLiteral("vsFlgList@3,0"),
                               {walk::Key(QStringLiteral("vsFlgList@3,0"), QString(), Qt::Key_Down)});
}

// A stock-in slip of two lines, an unknown code refused between them (answered
// 否, the good code typed at once) and one line through the item card: each
// quantity and price typed after its code's Enter lands in its own cell, and
// Enter on the empty line after the lines goes on at once to the note.
Walk StockInSlip() {
    Walk w;
    w.menuKey = QStringLiteral("iIn");
    w.windowClass = QStringLiteral("frmIIn");
    w.stops = {
        {QStringLiteral("txtinno"), QStringLiteral("RK9")},
        LeftPicker(QStringLiteral("kvtType")),
        {QStringLiteral("kvtType"), QStringLiteral("8")},
        {QStringLiteral("kvtDate"), QStringLiteral("2026-12-10")},
        {QStringLiteral("kvtStock"), QStringLiteral("02")},
        Picked(QStringLiteral("kvTDept"), QStringLiteral("02")),
        {QStringLiteral("txtNote"), QStringLiteral("walk")},
        {QStringLiteral("kvtVerifier"), QStringLiteral("001")},
        {QStringLiteral("kvtRegister"), QStringLiteral("002")},
        {QStringLiteral("kvtReceiver"), QStringLiteral("003")},
        {QStringLiteral("vsinhouse@1,0"), QStringLiteral("0101001")},
        {QStringLiteral("vsinhouse@1,4"), QStringLiteral("5")},
        {QStringLiteral("vsinhouse@1,5"), QStringLiteral("2000")},
        {QStringLiteral("vsinhouse@2,0"), QStringLiteral("9999"), Qt::Key_Return, Qt::NoModifier,
         [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("仓库中尚无此货品，是否继续录入此类货品?"), ui::vbNo); }},
        ThroughItemCard(QStringLiteral("vsinhouse@2,0")),
        {QStringLiteral("vsinhouse@2,0"), QStringLiteral("0102001")},
        {QStringLiteral("vsinhouse@2,4"), QStringLiteral("3")},
        {QStringLiteral("vsinhouse@2,5"), QStringLiteral("25")},
        // Enter on the empty line ends the lines: the note is typed over.
        {QStringLiteral("vsinhouse@3,0")},
        {QStringLiteral("txtNote"), QStringLiteral("slip"), 0},
    };
    w.checks = {
        {QStringLiteral("select ActivityID||'|'||[Date]||'|'||TypeID||'|'||WareHouseID||'|'||DeptID||'|'||Note||'|'||"
                        "Verifier||'|'||Register||'|'||Receiver from iActivities where ActivityID='RK9'"),
         QStringLiteral("RK9|2026年12月10日|8|02|02|slip|001|002|003")},
        {QStringLiteral("select group_concat(ItemID||':'||ItemQuantities||':'||ItemPrice,' ') from (select * from "
                        "iActivitiesDetail where ActivityID='RK9' order by RowID)"),
         QStringLiteral("0101001:5.0:2000.0 0102001:3.0:25.0")},
    };
    return w;
}

// A stock-in slip whose second line's code is typed over with the first
// line's item: "该货品已经输入" empties the code and keeps its quantity and
// price; Enter on the emptied code goes on to the note, and the save from
// there stops at that line, naming it, the keyboard on its code, its editor
// open. Nothing is written: the slip without the line is not what the screen
// shows.
Walk StockInSlipLineWithoutCode() {
    Walk w = StockInSlip();
    w.stops.resize(10);
    w.stops << Stop{QStringLiteral("vsinhouse@1,0"), QStringLiteral("0101001")}
            << Stop{QStringLiteral("vsinhouse@1,4"), QStringLiteral("2")}
            << Stop{QStringLiteral("vsinhouse@1,5"), QStringLiteral("100")}
            << Stop{QStringLiteral("vsinhouse@2,0"), QStringLiteral("0103001")}
            << Stop{QStringLiteral("vsinhouse@2,4"), QStringLiteral("3")}
            << Stop{QStringLiteral("vsinhouse@2,5"), QStringLiteral("50")}
            << walk::Key(QStringLiteral("vsinhouse@3,0"), QString(), Qt::Key_Up)
            << Refused(QStringLiteral("vsinhouse@2,0"), QStringLiteral("0101001"), QStringLiteral("该货品已经输入"))
            << Stop{QStringLiteral("vsinhouse@2,0")} << Stop{QStringLiteral("txtNote"), QString(), 0};
    w.saved = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("第2行未填写货品代码！")); };
    w.afterSave = QStringLiteral("vsinhouse@2,0");
    w.closed = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo); };
    w.checks = {{QStringLiteral("select count(*) from iActivities where ActivityID='RK9'"), QStringLiteral("0")},
                {QStringLiteral("select count(*) from iActivitiesDetail where ActivityID='RK9'"), QStringLiteral("0")}};
    return w;
}

// The same line given its code where the save stopped: it keeps the quantity
// and price typed for it, and the save stores both lines.
Walk StockInSlipLineGivenItsCode() {
    Walk w = StockInSlipLineWithoutCode();
    w.stops << Stop{QStringLiteral("txtNote"), QString(), Qt::Key_S, Qt::ControlModifier,
                    [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("第2行未填写货品代码！")); }}
            << Stop{QStringLiteral("vsinhouse@2,0"), QStringLiteral("0102001"), 0};
    w.saved = {};
    w.afterSave.clear();
    w.closed = {};
    w.checks = {{QStringLiteral("select group_concat(ItemID||':'||ItemQuantities||':'||ItemPrice,' ') from (select * "
                                "from iActivitiesDetail where ActivityID='RK9' order by RowID)"),
                 QStringLiteral("0101001:2.0:100.0 0102001:3.0:50.0")}};
    return w;
}

// 期初库存: the same window on a book not yet started, whose slip is the
// opening stock; it walks as the stock-in slip walks.
Walk OpeningStock() {
    Walk w;
    w.menuKey = QStringLiteral("iIn");
    w.windowClass = QStringLiteral("frmIIn");
    // The capital's opening is entered already: the opening stock balances it.
    w.fixture = [](TestBook& book) {
        book.Exec(QStringLiteral("update aGLInfo set StartFlag=0"));
        book.Exec(QStringLiteral("update aMyAccList set MonthBeginBal=MonthBeginBal+1400,CurrentBal=CurrentBal+1400 "
                                 "where Year=2026 and Period=12 and AccID='3101'"));
    };
    w.stops = {
        {QStringLiteral("txtinno"), QStringLiteral("QC1")},
        {QStringLiteral("kvtType"), QStringLiteral("8")},
        {QStringLiteral("kvtDate"), QStringLiteral("2026-12-01")},
        {QStringLiteral("kvtStock"), QStringLiteral("01")},
        {QStringLiteral("kvTDept"), QStringLiteral("02")},
        {QStringLiteral("txtNote"), QStringLiteral("opening")},
        {QStringLiteral("kvtVerifier"), QStringLiteral("001")},
        {QStringLiteral("kvtRegister"), QStringLiteral("002")},
        {QStringLiteral("kvtReceiver"), QStringLiteral("003")},
        {QStringLiteral("vsinhouse@1,0"), QStringLiteral("0202002")},
        {QStringLiteral("vsinhouse@1,4"), QStringLiteral("40")},
        {QStringLiteral("vsinhouse@1,5"), QStringLiteral("35")},
        {QStringLiteral("vsinhouse@2,0")},
        {QStringLiteral("txtNote"), QString(), 0},
    };
    w.checks = {
        {QStringLiteral("select ActivityID||'|'||[Date]||'|'||WareHouseID||'|'||Note from iActivities where "
                        "ActivityID='QC1'"),
         QStringLiteral("QC1|2026年12月01日|01|opening")},
        {QStringLiteral("select group_concat(ItemID||':'||ItemQuantities||':'||ItemPrice,' ') from iActivitiesDetail "
                        "where ActivityID='QC1'"),
         QStringLiteral("0202002:40.0:35.0")},
    };
    return w;
}

// The stock adjustment, opened by 调整 in 财务库存: from the number to the
// direction, the voucher option and both accounts, into the grid on the
// first line's code (a code no item bears said and asked for again first);
// code, quantity, cost (past the computed amount), the
// next line's code (an item already listed refused there, the good one
// typed at once), a value-only line (from its empty quantity past the cost
// to the amount). Enter on the empty line after them keeps the keyboard on
// its code (the number, after the grid, would take the next keys over the
// proposed one), where the next code typed begins a third line; saved under
// the proposed number.
Walk StockAdjustment() {
    Walk w;
    w.open = [] {
        gMenuKey = QStringLiteral("aAccStock");
        QWidget* ledger = WindowRegistry::GetByName(QStringLiteral("frmAccStock"));
        if (!ledger) return static_cast<QWidget*>(nullptr);
        drive::Show(ledger);
        drive::Press(ledger, QStringLiteral("调整"));
        return WindowRegistry::GetByName(QStringLiteral("frmAccStockAdjust"));
    };
    w.windowClass = QStringLiteral("frmAccStockAdjust");
    // The warehouse holds 3 液晶电视 worth 5400.00 and one 0202002 worth 35.00 more than the ledger knows: the
    // adjustment brings the ledger to them.
    w.fixture = [](TestBook& book) {
        for (const auto& [item, qty, value] : {std::tuple{"0101001", 3, 5400}, std::tuple{"0202002", 1, 35}}) {
            book.Exec(QStringLiteral("update iItem set CurrentQty=CurrentQty+%1,costAmount=costAmount+%2 where "
                                     "ItemID='%3'")
                          .arg(qty)
                          .arg(value)
                          .arg(QLatin1String(item)));
            book.Exec(QStringLiteral("update iInv set QuantityInStock=QuantityInStock+%1,ISumMoney=ISumMoney+%2 "
                                     "where WareHouseID='01' and ItemId='%3'")
                          .arg(qty)
                          .arg(value)
                          .arg(QLatin1String(item)));
        }
    };
    w.stops = {
        {QStringLiteral("kvtOrderID")},
        Picked(QStringLiteral("kvTAccDebit"), QStringLiteral("1243")),
        {QStringLiteral("kvTAccCredit"), QStringLiteral("1911")},
        walk::Unknown(QStringLiteral("vsFG@1,0"), QStringLiteral("9999")),
        {QStringLiteral("vsFG@1,0"), QStringLiteral("0101001")},
        {QStringLiteral("vsFG@1,3"), QStringLiteral("3")},
        {QStringLiteral("vsFG@1,4"), QStringLiteral("1800")},
        Refused(QStringLiteral("vsFG@2,0"), QStringLiteral("0101001"), QStringLiteral("货品列表中已有货品 液晶电视")),
        {QStringLiteral("vsFG@2,0"), QStringLiteral("0102001")},
        {QStringLiteral("vsFG@2,3")},
        {QStringLiteral("vsFG@2,5"), QStringLiteral("25")},
        {QStringLiteral("vsFG@3,0")},
        {QStringLiteral("vsFG@3,0"), QStringLiteral("0202002")},
        {QStringLiteral("vsFG@3,3"), QStringLiteral("1")},
        {QStringLiteral("vsFG@3,4"), QStringLiteral("35")},
        {QStringLiteral("vsFG@4,0")},
        {QStringLiteral("vsFG@4,0"), QString(), 0},
    };
    // Saved from the grid, clicked: the next adjustment starts in its number all the same.
    w.saveFrom = QStringLiteral("vsFG@2,5");
    w.checks = {
        {QStringLiteral("select group_concat(RowID||':'||ItemID||':'||InQty||':'||InTotal,' ') from "
                        "(select * from aAccActivities where iType=15 order by RowID)"),
         QStringLiteral("1:0101001:3.0:5400 2:0102001:0.0:25 3:0202002:1.0:35")},
        // One adjustment, under the number proposed for the day (eight digits of the date and a serial).
        {QStringLiteral("select count(distinct OrderID)||':'||min(length(OrderID))||':'||max(OrderID glob "
                        "'2026[01][0-9][0-3][0-9]001') from aAccActivities where iType=15"),
         QStringLiteral("1:11:1")},
        {QStringLiteral("select group_concat(AccID||':'||Debit||':'||Credit,' ') from (select * from aVoucher where "
                        "DataSourceID=(select OrderID from aAccActivities where iType=15 and RowID=1) order by "
                        "Debit desc)"),
         QStringLiteral("1243:5460:0 1911:0:5460")},
    };
    return w;
}

// The stock adjustment saved while its grid had the keyboard on a later
// line (a code not on file said, put back and its cell asked again, "n"
// typed there, said by the save as it takes it; or a line's missing quantity
// asked again by the refused save, typed and on to the next line): the next
// adjustment starts in its number all the same, its grid on its first line,
// and the key typed next lands there.
Walk StockAdjustmentSavedFromARefusedCell() {
    Walk w = StockAdjustment();
    w.stops = {
        {QStringLiteral("kvtOrderID")},
        Picked(QStringLiteral("kvTAccDebit"), QStringLiteral("1243")),
        {QStringLiteral("kvTAccCredit"), QStringLiteral("1911")},
        {QStringLiteral("vsFG@1,0"), QStringLiteral("0101001")},
        {QStringLiteral("vsFG@1,3"), QStringLiteral("3")},
        {QStringLiteral("vsFG@1,4"), QStringLiteral("1800")},
        {QStringLiteral("vsFG@2,0"), QStringLiteral("0202002")},
        {QStringLiteral("vsFG@2,3"), QStringLiteral("1")},
        {QStringLiteral("vsFG@2,4"), QStringLiteral("35")},
        walk::Unknown(QStringLiteral("vsFG@3,0"), QStringLiteral("9999")),
        {QStringLiteral("vsFG@3,0"), QStringLiteral("n"), 0},
    };
    // The save takes the "n" with the cell's check, which says so; the line
    // it leaves blank is no line, and the rest is saved.
    w.saved = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("“n”不存在！")); };
    w.saveFrom.clear();
    w.checks = {
        {QStringLiteral("select group_concat(RowID||':'||ItemID||':'||InQty||':'||InTotal,' ') from "
                        "(select * from aAccActivities where iType=15 order by RowID)"),
         QStringLiteral("1:0101001:3.0:5400 2:0202002:1.0:35")},
        {QStringLiteral("select group_concat(AccID||':'||Debit||':'||Credit,' ') from (select * from aVoucher where "
                        "DataSourceID=(select OrderID from aAccActivities where iType=15 and RowID=1) order by "
                        "Debit desc)"),
         QStringLiteral("1243:5435:0 1911:0:5435")},
    };
    return w;
}

Walk StockAdjustmentSavedAfterARefusedSave() {
    Walk w = StockAdjustmentSavedFromARefusedCell();
    w.stops.resize(6);
    w.saved = {};
    Stop refusedSave{QStringLiteral("vsFG@2,3"), QString(), Qt::Key_S, Qt::ControlModifier, [](UiScript& ui) {
                         ui.ExpectMessage(QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。"));
                     }};
    w.stops << Stop{QStringLiteral("vsFG@2,0"), QStringLiteral("0202002")} << refusedSave
            << Stop{QStringLiteral("vsFG@2,3"), QStringLiteral("1")}
            << Stop{QStringLiteral("vsFG@2,4"), QStringLiteral("35"), 0};
    return w;
}

// 财务库存初始化, opened by 初始化 in 财务库存 while the opening is not
// confirmed, unlocked by 修改: the options (one category chosen by an arrow
// key and typed), then the grid on its first item's quantity; quantity and
// cost, where Enter after the last item keeps the keyboard. The item is one the
// company holds that the ledger's opening lacks (its account's opening
// already entered), so the books agree once it is entered.
Walk StockLedgerOpening() {
    Walk w;
    w.fixture = [](TestBook& book) {
        book.Exec(QStringLiteral("update gSystem set SysValue='False' where SysID='AccStockIsIni'"));
        book.Exec(QStringLiteral("insert into iCat(CatCode,CatName,Level,SuperCatID,LastLevel) values"
                                 "('04','灯具',1,'',1)"));
        book.Exec(QStringLiteral("insert into iItem(ItemID,CatCode,ItemName,Unit,CurrentQty,costAmount,Cost,Active) "
                                 "values('049901','04','台灯','个',5,5000,1000,1)"));
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemId,QuantityInStock,ISumMoney,ItemPrice) values"
                                 "('01','049901',5,5000,1000)"));
        book.Exec(QStringLiteral("update aMyAccList set MonthBeginBal=MonthBeginBal+5000,CurrentBal=CurrentBal+5000 "
                                 "where Year=2026 and Period=12 and AccID in ('1243','3101')"));
    };
    w.open = [] {
        gMenuKey = QStringLiteral("aAccStock");
        QWidget* ledger = WindowRegistry::GetByName(QStringLiteral("frmAccStock"));
        if (!ledger) return static_cast<QWidget*>(nullptr);
        drive::Show(ledger);
        auto* button = drive::Find<kvButton>(ledger, QStringLiteral("kvTIni"));
        if (!button) return static_cast<QWidget*>(nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        return WindowRegistry::GetByName(QStringLiteral("frmAccStockIni"));
    };
    w.windowClass = QStringLiteral("frmAccStockIni");
    w.stops = {
        {QStringLiteral("OptAll"), QString(), Qt::Key_Right},
        {QStringLiteral("OptCat")},
        // The grid loaded is shown locked until 修改 (Ctrl+M): Enter passes it, which takes no key yet, and the
        // keyboard stays in the category; from there Enter goes on into the grid, to the first item's quantity.
        {QStringLiteral("kvtItem"), QStringLiteral("04")},
        walk::Key(QStringLiteral("kvtItem"), QString(), Qt::Key_M, Qt::ControlModifier,
                  [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); }),
        {QStringLiteral("kvtItem")},
        {QStringLiteral("vsFG@1,3"), QStringLiteral("5")},
        {QStringLiteral("vsFG@1,4"), QStringLiteral("1000")},
        // Past the last item the keyboard stays on its cost: the options take no typed text.
        {QStringLiteral("vsFG@1,4"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("是否确定财务库存初始化完毕?"), ui::vbYes); };
    w.noKeyAfterSave = QStringLiteral("the opening saved and confirmed stays shown, locked, the keyboard where it was");
    w.checks = {
        {QStringLiteral("select BeginQty||':'||iCost||':'||BeginTotal||':'||CurrentQty||':'||CurrentTotal from "
                        "aAccItems where ItemID='049901' and iYear=2026 and iPeriod=12"),
         QStringLiteral("5.0:1000.0:5000:5.0:5000")},
        {QStringLiteral("select SysValue from gSystem where SysID='AccStockIsIni'"), QStringLiteral("True")},
    };
    return w;
}

// 财务库存初始化 by item, unlocked by 修改 on the option, which takes the
// keyboard to the grid: the first line's code, quantity and cost; the same
// item typed again on the next line is refused and another one (with nothing
// to open yet) typed at once; Enter on the empty line after them keeps the
// keyboard there, where the next code typed begins a line.
Walk StockLedgerOpeningByItem() {
    Walk w = StockLedgerOpening();
    const auto opening = w.fixture;
    w.fixture = [opening](TestBook& book) {
        opening(book);
        book.Exec(QStringLiteral("insert into iItem(ItemID,CatCode,ItemName,Unit,CurrentQty,costAmount,Cost,Active) "
                                 "values('049902','04','吊灯','个',0,0,0,1)"));
    };
    w.stops = {
        {QStringLiteral("OptAll"), QString(), Qt::Key_Right},
        {QStringLiteral("OptCat"), QString(), Qt::Key_Right},
        walk::Key(QStringLiteral("optItem"), QString(), Qt::Key_M, Qt::ControlModifier,
                  [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); }),
        {QStringLiteral("vsFG@1,0"), QStringLiteral("049901")},
        {QStringLiteral("vsFG@1,3"), QStringLiteral("5")},
        {QStringLiteral("vsFG@1,4"), QStringLiteral("1000")},
        Refused(QStringLiteral("vsFG@2,0"), QStringLiteral("049901"), QStringLiteral("初始化时,货品不能重复录入.")),
        {QStringLiteral("vsFG@2,0"), QStringLiteral("049902")},
        {QStringLiteral("vsFG@2,3")},
        {QStringLiteral("vsFG@2,4")},
        {QStringLiteral("vsFG@3,0")},
        {QStringLiteral("vsFG@3,0"), QString(), 0},
    };
    w.checks = {
        {QStringLiteral("select group_concat(ItemID||':'||BeginQty||':'||BeginTotal,' ') from (select * from "
                        "aAccItems where ItemID like '0499%' and iYear=2026 and iPeriod=12 order by ItemID)"),
         QStringLiteral("049901:5.0:5000 049902:0.0:0")},
    };
    return w;
}

// 财务库存初始化 unlocked by 修改 and walked by Enter alone through the first
// two items' quantity and cost, nothing typed: saved (not yet confirmed),
// every item keeps its opening quantity and value. A cell passed by Enter is
// no figure typed: the value is not made anew from the quantity and the cost
// shown to the cent, which would part the ledger from account 1243.
Walk StockLedgerOpeningUnchanged() {
    Walk w = StockLedgerOpening();
    w.fixture = [](TestBook& book) {
        book.Exec(QStringLiteral("update gSystem set SysValue='False' where SysID='AccStockIsIni'"));
    };
    w.stops = {
        walk::Key(QStringLiteral("OptAll"), QString(), Qt::Key_M, Qt::ControlModifier,
                  [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); }),
        {QStringLiteral("vsFG@1,3")},
        {QStringLiteral("vsFG@1,4")},
        {QStringLiteral("vsFG@2,3")},
        {QStringLiteral("vsFG@2,4")},
        {QStringLiteral("vsFG@3,3"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("是否确定财务库存初始化完毕?"), ui::vbNo); };
    w.noKeyAfterSave = QStringLiteral("the opening saved stays shown, the keyboard where it was");
    w.unchanged = {QStringLiteral("select group_concat(ItemID||':'||BeginQty||':'||BeginTotal||':'||CurrentTotal,' ') "
                                  "from (select * from aAccItems where iYear=2026 and iPeriod=12 order by ItemID)")};
    w.checks = {
        {QStringLiteral("select group_concat(BeginTotal,' ') from (select * from aAccItems where iYear=2026 and "
                        "iPeriod=12 and ItemID in ('0101001','0101002') order by ItemID)"),
         QStringLiteral("71286.45 108381.16")},
        {QStringLiteral("select SysValue from gSystem where SysID='AccStockIsIni'"), QStringLiteral("False")},
    };
    return w;
}

// 财务库存初始化 unlocked by 修改, Enter through the first quantity on to the
// cost, whose editor opens; saved there and not confirmed: the grid locked
// again has no editor left open, a figure typed there changes nothing, and
// Enter keeps the keyboard on it, past the options, which take no typed text.
Walk StockLedgerOpeningLockedAfterSave() {
    Walk w = StockLedgerOpeningUnchanged();
    w.stops = {
        walk::Key(QStringLiteral("OptAll"), QString(), Qt::Key_M, Qt::ControlModifier,
                  [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了")); }),
        {QStringLiteral("vsFG@1,3")},
        {QStringLiteral("vsFG@1,4"), QString(), 0},
    };
    w.state = [] {
        QWidget* window = WindowRegistry::Find(QStringLiteral("frmAccStockIni"));
        QVERIFY(window);
        auto* grid = drive::Find<FlexGrid>(window, QStringLiteral("vsFG"));
        QVERIFY(grid);
        QVERIFY(!grid->IsEditing());
        // A figure typed on the locked grid opens no editor and changes no cell.
        const QString cost = grid->TextMatrix(1, 4);
        drive::TypeKeys(QStringLiteral("5"));
        QVERIFY(!grid->IsEditing());
        QCOMPARE(grid->TextMatrix(1, 4), cost);
        drive::Hit(window, Qt::Key_Return);
        QCOMPARE(drive::FocusName(window), QStringLiteral("vsFG"));
    };
    return w;
}

// 盘点登记 by differences: the header, the entry mode reached by Tab from the
// warehouse and chosen by an arrow key, then the lines: Enter from a code goes past the book
// figure to the difference; an item entered twice is refused and the good
// one typed at once; a line goes through the item card; Enter on the empty
// line after the lines goes on at once to the memo, where Enter stays: round
// on the sheet's number, its text selected, the next keys would replace it
// (and a saved number would show its sheet over this one).
Walk CountSheet() {
    Walk w;
    w.menuKey = QStringLiteral("iCheck");
    w.windowClass = QStringLiteral("frmICheck");
    w.stops = {
        {QStringLiteral("txtCheckNo"), QStringLiteral("PD9")},
        {QStringLiteral("kvtDate"), QStringLiteral("2026-12-12")},
        Picked(QStringLiteral("kvtMan"), QStringLiteral("004")),
        {QStringLiteral("kvtStock"), QStringLiteral("02"), Qt::Key_Tab},
        {QStringLiteral("OptReal"), QString(), Qt::Key_Right},
        {QStringLiteral("OptDiff")},
        {QStringLiteral("vsFlgList@1,0"), QStringLiteral("0101001")},
        {QStringLiteral("vsFlgList@1,5"), QStringLiteral("-2")},
        {QStringLiteral("vsFlgList@1,6"), QStringLiteral("损耗")},
        Refused(QStringLiteral("vsFlgList@2,0"), QStringLiteral("0101001"), QStringLiteral("此货品已录入!")),
        ThroughItemCard(QStringLiteral("vsFlgList@2,0")),
        {QStringLiteral("vsFlgList@2,0"), QStringLiteral("0103001")},
        {QStringLiteral("vsFlgList@2,5"), QStringLiteral("1")},
        {QStringLiteral("vsFlgList@2,6")},
        {QStringLiteral("vsFlgList@3,0")},
        {QStringLiteral("txtMemo"), QStringLiteral("walk")},
        {QStringLiteral("txtMemo"), QString(), 0},
    };
    w.checks = {
        {QStringLiteral("select StockCheckID||'|'||[Date]||'|'||Register||'|'||WareHouseId||'|'||Note from Icheck "
                        "where StockCheckID='PD9'"),
         QStringLiteral("PD9|2026年12月12日|004|02|walk")},
        {QStringLiteral("select group_concat(RowID||':'||ItemID||':'||AccountQty||':'||DiffQty||':'||StockQty||':'||"
                        "CheckReason,' ') from (select * from iCheckDetail where StockCheckID='PD9' order by RowID)"),
         QStringLiteral("1:0101001:12.0:-2.0:10.0:损耗 2:0103001:5.0:1.0:6.0:")},
    };
    return w;
}

// 盘点登记 by counts, the lines filled from the warehouse's stock: the first
// line's code typed, Enter goes past the book figure to the count, which
// takes the 11 typed next; the sheet keeps the difference.
Walk CountSheetByCounts() {
    Walk w;
    w.menuKey = QStringLiteral("iCheck");
    w.windowClass = QStringLiteral("frmICheck");
    w.stops = {
        {QStringLiteral("txtCheckNo"), QStringLiteral("PD8")},
        {QStringLiteral("kvtDate"), QStringLiteral("2026-12-12")},
        {QStringLiteral("kvtMan"), QStringLiteral("004")},
        {QStringLiteral("kvtStock"), QStringLiteral("02")},
        {QStringLiteral("vsFlgBrow@1,0"), QStringLiteral("0101001")},
        {QStringLiteral("vsFlgBrow@1,5"), QStringLiteral("11")},
        {QStringLiteral("vsFlgBrow@1,6"), QStringLiteral("多余"), 0},
    };
    w.checks = {
        {QStringLiteral("select group_concat(ItemID||':'||AccountQty||':'||DiffQty||':'||StockQty||':'||CheckReason,"
                        "' ') from iCheckDetail where StockCheckID='PD8'"),
         QStringLiteral("0101001:12.0:-1.0:11.0:多余")},
    };
    return w;
}

// 盘盈盘亏处理 of a sheet not yet processed: its number and Enter show it
// with the keyboard on the first line's code; one Enter goes to its quantity
// to process, the next to its reason and on to the next line's quantity;
// out of the grid after the last line to the approver and the memo. Each
// quantity makes its document: the shortage a stock-out, the surplus a
// stock-in, each of its own line.
Walk CountPosting() {
    Walk w;
    w.menuKey = QStringLiteral("iCheckPost");
    w.windowClass = QStringLiteral("frmICheckPost");
    w.fixture = [](TestBook& book) {
        book.Exec(QStringLiteral("insert into Icheck(StockCheckID,[Date],Register,WareHouseId,Note,ISPost) values"
                                 "('PD9','2026年12月12日','004','02','',0)"));
        book.Exec(QStringLiteral("insert into iCheckDetail(StockCheckID,RowID,ItemID,AccountQty,DiffQty,StockQty,"
                                 "CheckReason,PostQty) values('PD9',1,'0101001',12,-2,10,'损耗',0),"
                                 "('PD9',2,'0103001',5,1,6,'',0)"));
    };
    w.stops = {
        {QStringLiteral("kvTxtCheckNo"), QStringLiteral("PD9")},
        walk::NoKey(QStringLiteral("vsFlgList@1,0")),
        {QStringLiteral("vsFlgList@1,7"), QStringLiteral("2")},
        {QStringLiteral("vsFlgList@1,8")},
        {QStringLiteral("vsFlgList@2,7"), QStringLiteral("1")},
        {QStringLiteral("vsFlgList@2,8"), QStringLiteral("多余")},
        PickedFirst(QStringLiteral("kvtCheckMan")),
        {QStringLiteral("txtMemo"), QStringLiteral("walk"), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("已经成功生成")); };
    w.checks = {
        {QStringLiteral("select ISPost||'|'||PostAuthority||'|'||Note from Icheck where StockCheckID='PD9'"),
         QStringLiteral("1|001|walk")},
        {QStringLiteral("select group_concat(ItemID||':'||PostQty||':'||CheckReason,' ') from (select * from "
                        "iCheckDetail where StockCheckID='PD9' order by RowID)"),
         QStringLiteral("0101001:2.0:损耗 0103001:1.0:多余")},
        {QStringLiteral("select group_concat(TypeID||':'||ItemID||':'||ItemQuantities,' ') from (select * from "
                        "iActivities a join iActivitiesDetail d on d.ActivityID=a.ActivityID where "
                        "a.SourceID='PD9' order by a.TypeID,d.RowID)"),
         QStringLiteral("5:0101001:2.0 6:0103001:1.0")},
    };
    return w;
}

// 货品档案: a new item, header then the page 基本信息; Enter in the last box
// of the page turns to 当前库存.
Walk ItemCard() {
    Walk w;
    w.menuKey = QStringLiteral("iItems");
    w.windowClass = QStringLiteral("frmIinvitem");
    w.stops = {
        {QStringLiteral("kvtitemid"), QStringLiteral("9001")},
        {QStringLiteral("txtna1"), QStringLiteral("台灯")},
        {QStringLiteral("txtspec"), QStringLiteral("LED-1")},
        // A category, a supplier and a tax not on file: each emptied, said and asked again.
        walk::Unknown(QStringLiteral("kvtkind"), QStringLiteral("99")),
        Picked(QStringLiteral("kvtkind"), QStringLiteral("0103")),
        // A stock-in type that does not exist is emptied, said and typed again where it was.
        walk::Unknown(QStringLiteral("kvtSKind"), QStringLiteral("99")),
        // Enter passes 活动, which takes no typed text: the unit typed lands in its box.
        {QStringLiteral("kvtSKind"), QStringLiteral("8")},
        {QStringLiteral("txtUnit"), QStringLiteral("个")},
        walk::Unknown(QStringLiteral("kvtSman"), QStringLiteral("S99")),
        {QStringLiteral("kvtSman"), QStringLiteral("S001")},
        walk::Unknown(QStringLiteral("kvtTax"), QStringLiteral("99")),
        {QStringLiteral("kvtTax"), QStringLiteral("02")},
        {QStringLiteral("kvtPurchaseTax"), QStringLiteral("03")},
        {QStringLiteral("TxtMax"), QStringLiteral("100")},
        {QStringLiteral("txtmin"), QStringLiteral("5")},
        {QStringLiteral("txtbarcode"), QStringLiteral("6900001")},
        {QStringLiteral("txtCost"), QStringLiteral("12.5")},
        {QStringLiteral("txtNote"), QStringLiteral("walk")},
    };
    w.checks = {
        {QStringLiteral("select ItemID||'|'||ItemName||'|'||Model||'|'||CatCode||'|'||intypeid||'|'||Active||'|'||"
                        "Unit||'|'||SupplierNO||'|'||SaleTaxCode||'|'||PurchaseTaxCode||'|'||HighestPoint||'|'||"
                        "LowestPoint||'|'||upccode||'|'||Cost||'|'||SpecialFeatures from iItem where "
                        "ItemName='台灯'"),
         QStringLiteral("01039001|台灯|LED-1|0103|8|1|个|S001|02|03|100.0|5.0|6900001|12.5|walk")},
    };
    // The card after its save is a new one, the keyboard in its name, as 新增 puts it.
    w.afterSave = QStringLiteral("txtna1");
    return w;
}

// 货品档案: a stored item, loaded by its code, unlocked by 修改 and walked by
// Enter alone to the last box of the page, then saved: every column as it was.
Walk ItemCardModified() {
    Walk w;
    w.menuKey = QStringLiteral("iItems");
    w.windowClass = QStringLiteral("frmIinvitem");
    w.stops = {
        // The item loaded locks every box, the code's own too: its Enter goes on as while browsing, to the
        // next box, where 修改 is asked for.
        {QStringLiteral("kvtitemid"), QStringLiteral("0101001")},
        Modify(QStringLiteral("txtna1")),
        {QStringLiteral("txtna1")},
        {QStringLiteral("txtspec")},
        {QStringLiteral("kvtSKind")},
        {QStringLiteral("txtUnit")},
        {QStringLiteral("kvtSman")},
        {QStringLiteral("kvtTax")},
        {QStringLiteral("kvtPurchaseTax")},
        {QStringLiteral("TxtMax")},
        {QStringLiteral("txtmin")},
        {QStringLiteral("txtbarcode")},
        {QStringLiteral("txtNote")},
    };
    w.unchanged = {WholeRecord(QStringLiteral("iItem"),
                               QStringLiteral("ItemID,CatCode,ItemName,Model,Unit,SupplierNO,SaleTaxCode,TaxRate,"
                                              "PurchaseTaxCode,PurchaseTaxRate,HighestPoint,LowestPoint,CurrentQty,"
                                              "SpecialFeatures,intypeid,upccode,Cost,Active,costAmount,ReorderQty,"
                                              "Retail,Lowest,MultiPackage,MultiPackageNote"),
                               QStringLiteral("ItemID='0101001'"))};
    // The card after its save is a new one, the keyboard in its name, as 新增 puts it.
    w.afterSave = QStringLiteral("txtna1");
    return w;
}

// 货品类别: name, parent, own code, note.
Walk ItemCategory() {
    Walk w;
    w.menuKey = QStringLiteral("iItemCat");
    w.windowClass = QStringLiteral("frmIitemkind");
    w.stops = {
        {QStringLiteral("txtName"), QStringLiteral("灯具")},
        // A category that holds items cannot be a parent: emptied, said and asked again.
        walk::Unknown(QStringLiteral("kvtItem"), QStringLiteral("03")),
        PickedFirst(QStringLiteral("kvtItem")),
        // Too short a code is refused and typed again where it was.
        {QStringLiteral("kvtNo"), QStringLiteral("4"), Qt::Key_Return, Qt::NoModifier,
         [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("请输入  2 位代码!")); }},
        {QStringLiteral("kvtNo"), QStringLiteral("04")},
        {QStringLiteral("txtCatNote"), QStringLiteral("walk"), 0},
    };
    w.checks = {
        {QStringLiteral("select CatCode||'|'||CatName||'|'||Level||'|'||SuperCatID||'|'||LastLevel||'|'||CatNote "
                        "from iCat where CatName='灯具'"),
         QStringLiteral("0104|灯具|2|01|1|walk")},
    };
    return w;
}

// 货品类别: a stored category picked by its code, unlocked by 修改 and walked
// by Enter alone, then saved: every column as it was.
Walk ItemCategoryModified() {
    Walk w;
    w.menuKey = QStringLiteral("iItemCat");
    w.windowClass = QStringLiteral("frmIitemkind");
    w.stops = {
        {QStringLiteral("txtName")},
        {QStringLiteral("kvtItem")},
        Picked(QStringLiteral("kvtNo"), QStringLiteral("0101"), 0),
        Modify(QStringLiteral("kvtNo")),
        {QStringLiteral("txtName")},
        {QStringLiteral("txtCatNote"), QString(), 0},
    };
    w.unchanged = {WholeRecord(QStringLiteral("iCat"),
                               QStringLiteral("CatCode,CatID,CatName,Level,SuperCatID,LastLevel,CatNote"),
                               QStringLiteral("CatCode='0101'"))};
    return w;
}

// 仓库设置: every box of a new warehouse, Enter past the check boxes and the
// list (which take no typed text) from the memo, where it stays: round on the
// code, its text selected, the next keys would replace it and a stored code
// would load its warehouse. The letter typed after it goes on in the memo.
Walk Warehouse() {
    Walk w;
    w.menuKey = QStringLiteral("iWarehouse");
    w.windowClass = QStringLiteral("frmIWareHouse");
    w.stops = {
        {QStringLiteral("kvtWareId"), QStringLiteral("03")},
        {QStringLiteral("txtWareHouseName"), QStringLiteral("第三仓库")},
        {QStringLiteral("txtWareHouseAddress"), QStringLiteral("北京")},
        {QStringLiteral("txtTelephone"), QStringLiteral("010-1")},
        // A keeper no employee is: emptied, said and asked again.
        walk::Unknown(QStringLiteral("kvtPrincipal"), QStringLiteral("99")),
        PickedFirst(QStringLiteral("kvtPrincipal")),
        {QStringLiteral("txtMemo"), QStringLiteral("walk")},
        {QStringLiteral("txtMemo"), QStringLiteral("x"), 0},
    };
    w.checks = {
        {QStringLiteral("select WareHouseID||'|'||WHName||'|'||WhAddress||'|'||WhPhone||'|'||WhPersonID||'|'||WhMemo||"
                        "'|'||WHUseFlag||'|'||MainWH from iWareHouse where WareHouseID='03'"),
         QStringLiteral("03|第三仓库|北京|010-1|001|walkx|1|0")},
    };
    return w;
}

// 仓库设置: a stored warehouse picked by its code, unlocked by 修改, which
// takes the keyboard from the code it locks to the name, and walked by Enter
// alone from there, past the check boxes and the list round to the name, then
// saved: every column as it was.
Walk WarehouseModified() {
    Walk w;
    w.menuKey = QStringLiteral("iWarehouse");
    w.windowClass = QStringLiteral("frmIWareHouse");
    w.stops = {
        Picked(QStringLiteral("kvtWareId"), QStringLiteral("01"), 0),
        Modify(QStringLiteral("kvtWareId")),
        {QStringLiteral("txtWareHouseName")},
        {QStringLiteral("txtWareHouseAddress")},
        {QStringLiteral("txtTelephone")},
        {QStringLiteral("kvtPrincipal")},
        {QStringLiteral("txtMemo")},
        {QStringLiteral("txtWareHouseName"), QString(), 0},
    };
    w.unchanged = {
        WholeRecord(QStringLiteral("iWareHouse"),
                    QStringLiteral("WareHouseID,WHName,WhAddress,WhPhone,WhPersonID,WhMemo,WHUseFlag,MainWH"),
                    QStringLiteral("WareHouseID='01'"))};
    return w;
}

// 入库明细's filter: the date range typed, the content reached by Tab and
// chosen by an arrow key, the warehouse typed, Enter past the list round to
// the first date; 查询 lists the stock-in slips of that warehouse in the range.
Walk StockInList() {
    Walk w;
    w.menuKey = QStringLiteral("iInList");
    w.windowClass = QStringLiteral("frmIInList");
    w.stops = {
        {QStringLiteral("optDateRange")},
        {QStringLiteral("kvtItem_2"), QStringLiteral("2026-12-05")},
        {QStringLiteral("kvtItem_3"), QStringLiteral("2026-12-10"), Qt::Key_Tab},
        {QStringLiteral("OptAll"), QString(), Qt::Key_Right},
        {QStringLiteral("optStore")},
        Picked(QStringLiteral("kvtItem_1"), QStringLiteral("02")),
        {QStringLiteral("kvtItem_2"), QString(), 0},
    };
    w.saveWord = QStringLiteral("查询");
    w.shown = {
        {QStringLiteral("vsorder"), 0, QStringLiteral("CR20261207001 CR20261209001 CR20261209002 CR20261210003")},
        {QStringLiteral("vsorder"), 5, QStringLiteral("门市仓库 门市仓库 门市仓库 门市仓库")}};
    return w;
}

// 出库明细's filter, by out-type.
Walk StockOutList() {
    Walk w;
    w.menuKey = QStringLiteral("iOutList");
    w.windowClass = QStringLiteral("frmIOutList");
    w.stops = {
        {QStringLiteral("optDateRange")},
        {QStringLiteral("kvtDateFr"), QStringLiteral("2026-12-01")},
        {QStringLiteral("kvtDateTo"), QStringLiteral("2026-12-31"), Qt::Key_Tab},
        {QStringLiteral("OptAll"), QString(), Qt::Key_Right},
        {QStringLiteral("optStore"), QString(), Qt::Key_Right},
        {QStringLiteral("optKind")},
        {QStringLiteral("kvtType"), QStringLiteral("3")},
        {QStringLiteral("kvtDateFr"), QString(), 0},
    };
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vsFlgList"), 0, QStringLiteral("CR20261208001 CR20261208002")}};
    return w;
}

// 盘点明细 (盘点处理汇总表): the dates, 全部仓库 reached by Tab and unticked
// by Space, one warehouse typed, Enter past the list round to the first date.
Walk CountList() {
    Walk w;
    w.menuKey = QStringLiteral("iCheckList");
    w.windowClass = QStringLiteral("frmICheckList");
    w.stops = {
        {QStringLiteral("kvtDate_0"), QStringLiteral("2026-03-01")},
        {QStringLiteral("kvtDate_1"), QStringLiteral("2026-03-31"), Qt::Key_Tab},
        {QStringLiteral("chkAll"), QStringLiteral(" ")},
        {QStringLiteral("kvthouse"), QStringLiteral("01")},
        {QStringLiteral("kvtDate_0"), QString(), 0},
    };
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vsquery"), 1, QStringLiteral("0202002 03002")}};
    return w;
}

// 货品明细表: by category, the category typed.
Walk ItemList() {
    Walk w;
    w.menuKey = QStringLiteral("iItemList");
    w.windowClass = QStringLiteral("frmIitemfind");
    w.stops = {
        {QStringLiteral("OptAll"), QString(), Qt::Key_Right},
        {QStringLiteral("OptCat")},
        // A category not on file: emptied, said and asked again.
        walk::Unknown(QStringLiteral("wtItem"), QStringLiteral("99")),
        // Enter past the list, which takes no typed text, keeps the keyboard.
        Picked(QStringLiteral("wtItem"), QStringLiteral("0103")),
        {QStringLiteral("wtItem"), QString(), 0},
    };
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vs1"), 1, QStringLiteral("0103001 0103002")}};
    return w;
}

// 财务库存's filter: the period, one item by its code, Enter past the list round
// to the period.
Walk StockLedger() {
    Walk w;
    w.menuKey = QStringLiteral("aAccStock");
    w.windowClass = QStringLiteral("frmAccStock");
    w.stops = {
        {QStringLiteral("kvTPeriod"), QStringLiteral("12"), Qt::Key_Tab},
        {QStringLiteral("OptAll"), QString(), Qt::Key_Right},
        {QStringLiteral("OptCat"), QString(), Qt::Key_Right},
        {QStringLiteral("optItem")},
        {QStringLiteral("kvtItem"), QStringLiteral("0101001")},
        {QStringLiteral("kvTPeriod"), QString(), 0},
    };
    w.saveWord = QStringLiteral("查询");
    w.shown = {{QStringLiteral("vsFG"), 0, QStringLiteral("0101001")}};
    return w;
}

// 财务库存 with a period the year has not (13) typed first: said, the box
// shows the current period again, selected, and the period typed at once
// replaces it.
Walk StockLedgerRefusedPeriod() {
    return walk::RefusedBefore(StockLedger(), QStringLiteral("kvTPeriod"),
                               {walk::Unknown(QStringLiteral("kvTPeriod"), QStringLiteral("13"))});
}

// 入库单 with its date typed as eight digits: read as that day, and the
// slip's other keys land each in its own box.
Walk StockInSlipEightDigitDate() {
    Walk w = StockInSlip();
    for (walk::Stop& stop : w.stops)
        if (stop.at == QStringLiteral("kvtDate")) stop.typed = QStringLiteral("20261210");
    return w;
}

const walk::Row kRows[] = {
    {"出库单", StockOutSlip},
    {"出库单 下箭头", StockOutSlipDownPastTheLines},
    {"出库单 被拒数量Escape后即保存", StockOutRefusedQuantitySavedAtOnce},
    {"入库单", StockInSlip},
    {"入库单 line without code", StockInSlipLineWithoutCode},
    {"入库单 line given its code", StockInSlipLineGivenItsCode},
    {"入库单 八位日期", StockInSlipEightDigitDate},
    {"库存调整", StockAdjustment},
    {"库存调整 refused cell saved", StockAdjustmentSavedFromARefusedCell},
    {"库存调整 refused save mended", StockAdjustmentSavedAfterARefusedSave},
    {"期初库存", OpeningStock},
    {"财务库存初始化", StockLedgerOpening},
    {"财务库存初始化 by item", StockLedgerOpeningByItem},
    {"财务库存初始化 Enter alone", StockLedgerOpeningUnchanged},
    {"财务库存初始化 保存后锁定", StockLedgerOpeningLockedAfterSave},
    {"盘点登记", CountSheet},
    {"盘点登记 by counts", CountSheetByCounts},
    {"盘盈盘亏处理", CountPosting},
    {"货品档案", ItemCard},
    {"货品档案 修改", ItemCardModified},
    {"货品类别", ItemCategory},
    {"货品类别 修改", ItemCategoryModified},
    {"仓库设置", Warehouse},
    {"仓库设置 修改", WarehouseModified},
    {"入库明细", StockInList},
    {"出库明细", StockOutList},
    {"盘点明细", CountList},
    {"货品明细表", ItemList},
    {"财务库存", StockLedger},
    {"财务库存 期间被拒", StockLedgerRefusedPeriod},
};

} // namespace

class TestWalkInventory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() { walk::AddRows(kRows, int(std::size(kRows))); }
    void byEnterAlone() { walk::RunRow(kRows); }
};

QTEST_MAIN(TestWalkInventory)
#include "test_walk_inventory.moc"
