/*
 * Shows the stock ledger of the current year on two tabs, one line of totals per item and one
 * block of movements per item, and opens the document behind a movement. Condition turns the
 * period box and the category or item choice into the Where clause that both tabs query with. The
 * constructor builds the controls, sets the filter and fills both grids; after that the query
 * button runs DataShow and DetailShow again, since a changed filter reloads nothing by itself. The
 * chosen code travels in the tag of kvtItem, whose text decides whether the filter applies.
 */
#include "inventory/ledger/stock_ledger_window.h"
#include "common/kit/ask_again.h"

#include "common/error_text.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_calls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/user_rights.h"
#include "common/work_log.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/ledger/stock_ledger_records.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/step_texts.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "printing/print_entry.h"

#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <cmath>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const QString kCaption = QStringLiteral("财务库存");
// A heading's place is its column number: FormatSummaryGrid splits this into 17 columns and
// DataShow fills them by number. A heading added or moved means changing the cell numbers, the
// format lists and the alignment string as well.
const QString kSummaryHeads =
    QStringLiteral("货品代码|货品名称|规格|单位|平均成本|期初库存|期初总金额|本期入库|本期入库金额|"
                   "本期出库|本期出库金额|本年入库|本年入库金额|本年出库|本年出库金额|当前库存|"
                   "当前总金额");
// Fifteen headings, again placed by column number. Column 4 holds the movement's type and column 6
// its document number, the two cells vsFGList_DblClick reads.
const QString kDetailHeads = QStringLiteral("货品代码|货品名称|规格|发生日期|3类型ID|业务类型|业务单号|凭证字号|"
                                            "单价|入库数量|入库金额|出库数量|出库金额|当前库存|当前金额");
const QString kMoney = QStringLiteral("#,##0.00");

QString Num(double v) { return rt::NumberText(v); }
// A zero becomes a blank cell, and CellNumber turns the blank back into 0, so a running figure can
// pass through the text shown.
QString NumOrEmpty(double v) { return v == 0 ? QString() : Num(v); }
// The number a grid cell's text stands for, as the grid reads it (empty: 0).
double CellNumber(const QString& text) {
    // The value starts at 0, so empty text returns 0 without being parsed. Text that ReadNumber
    // rejects goes to rt::Val instead.
    double v = 0;
    if (text.isEmpty() || rt::ReadNumber(text, &v)) return v;
    return rt::Val(text);
}

// Runs the calls on the window of the class, then shows it in front; the
// registry opens it under its own menu key, and not at all for a user who
// may not open that key.
template <typename Calls>
void OpenSource(const QString& className, Calls calls) {
    QWidget* window = WindowRegistry::GetByName(className);
    if (!window) return;
    calls(window);
    WindowRegistry::BringForward(window);
}

// The entry is called by name, so this code needs no header of the target window. The name and the
// QString argument must match an invokable method exactly, which the compiler does not check. A
// direct connection runs the entry before this returns, so calls made one after another keep their
// order.
void Call(QWidget* w, const char* entry, const QString& text) {
    QMetaObject::invokeMethod(w, entry, Qt::DirectConnection, Q_ARG(QString, text));
}

} // namespace

// The movement's type picks both the window and the entry that loads the document, as the windows
// do not share one entry name. A blank number opens nothing.
void OpenLedgerSource(int kind, const QString& number) {
    if (IsBlank(number)) return;
    // Types 7 and 10 to 14 are handed the trimmed number; the others get it as it came.
    const QString trimmed = number.trimmed();
    switch (kind) {
        // The lambda holds the number by reference, which is sound because OpenSource runs it
        // before returning.
        case 1: OpenSource(QStringLiteral("frmSOrder"), [&](QWidget* w) { Call(w, "DataRead", number); }); break;
        case 2: OpenSource(QStringLiteral("frmSCashSale"), [&](QWidget* w) { Call(w, "DataRead", number); }); break;
        case 3: OpenSource(QStringLiteral("frmSExec"), [&](QWidget* w) { Call(w, "dblList", number); }); break;
        case 4:
            // This window takes three calls in a fixed order: SetFC with false before the document
            // is loaded, SetDataWrite with true after it.
            OpenSource(QStringLiteral("frmSReturn"), [&](QWidget* w) {
                QMetaObject::invokeMethod(w, "SetFC", Qt::DirectConnection, Q_ARG(bool, false));
                Call(w, "OpenReturn", number);
                QMetaObject::invokeMethod(w, "SetDataWrite", Qt::DirectConnection, Q_ARG(bool, true));
            });
            break;
        case 5: OpenSource(QStringLiteral("frmPOrder"), [&](QWidget* w) { Call(w, "DataRead", number); }); break;
        case 6:
            OpenSource(QStringLiteral("frmPCheck"), [&](QWidget* w) {
                Call(w, "FindOrder", number);
                QMetaObject::invokeMethod(w, "ShowPage", Qt::DirectConnection, Q_ARG(int, 1));
            });
            break;
        case 7: OpenSource(QStringLiteral("frmPReturn"), [&](QWidget* w) { Call(w, "OpenReturn", trimmed); }); break;
        case 8:
        case 9: OpenSource(QStringLiteral("frmICheckPost"), [&](QWidget* w) { Call(w, "dataLook", number); }); break;
        case 10:
        case 11:
        case 12: OpenSource(QStringLiteral("frmIIn"), [&](QWidget* w) { Call(w, "ShowSlip", trimmed); }); break;
        case 13:
        case 14: OpenSource(QStringLiteral("frmIOut"), [&](QWidget* w) { Call(w, "ShowSlip", trimmed); }); break;
        // Types without a window here end quietly, among them 15 and 16, the kinds SaveAdjustment
        // writes for stock adjustments.
        default: break;
    }
}

frmAccStock::frmAccStock(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAccStock"));
    using FP = FormParts;
    FP::Caption(this, QStringLiteral("Label2"), QStringLiteral("会计期间"), 200, 790);
    kvTPeriod = FP::LookupBox(this, QStringLiteral("kvTPeriod"), 2, 1050, 760, 800);
    OptAll = FP::Option(this, QStringLiteral("OptAll"), QStringLiteral("全部"), 2100, 790, 800);
    OptCat = FP::Option(this, QStringLiteral("OptCat"), QStringLiteral("按类别"), 2950, 790, 1000);
    optItem = FP::Option(this, QStringLiteral("optItem"), QStringLiteral("按货品"), 4000, 790, 1000);
    kvtItem = FP::LookupBox(this, QStringLiteral("kvtItem"), 50, 5100, 760, 2100);
    kvTIni = new kvButton(this);
    kvTIni->setObjectName(QStringLiteral("kvTIni"));
    kvTIni->SetCaption(QStringLiteral("初始化"));
    geom::SetGeometry(kvTIni, 7500, 730, 1200, 380);
    vsIT = new IndexTab(this);
    vsIT->setObjectName(QStringLiteral("vsIT"));
    vsIT->SetCaption(QStringLiteral("库存总分类账|库存明细账"));
    geom::SetGeometry(vsIT, 60, 1200, 8800, 5200);
    auto* vsE1 = new QWidget;
    vsE1->setObjectName(QStringLiteral("vsE1"));
    auto* vsE2 = new QWidget;
    vsE2->setObjectName(QStringLiteral("vsE2"));
    vsIT->SetPage(0, vsE1);
    vsIT->SetPage(1, vsE2);
    vsFG = new FlexGrid(vsE1);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    geom::SetGeometry(vsFG, 60, 60, 8560, 4700);
    vsFGList = new FlexGrid(vsE2);
    vsFGList->setObjectName(QStringLiteral("vsFGList"));
    geom::SetGeometry(vsFGList, 60, 60, 8560, 4700);
    LblStock = FP::Caption(this, QStringLiteral("LblStock"), QStringLiteral("库存总金额 0"), 200, 6550, 4000);
    LblAccItem = FP::Caption(this, QStringLiteral("LblAccItem"), QStringLiteral("库存科目余额 0"), 4600, 6550, 4000);

    connect(kvTIni, &kvButton::Click, this, &frmAccStock::kvTIni_Click);
    connect(kvTPeriod, &kvText::BtnClick, this, &frmAccStock::PickPeriod);
    connect(kvTPeriod, &kvText::LostFocus, this, &frmAccStock::kvTPeriod_Validate);
    // Enter passes unchanged, since Form_KeyPress uses it to move on. The key comes by reference,
    // so what FilterNumberKey returns replaces the key typed.
    connect(kvTPeriod, &kvText::KeyPress, this, [this](int& k) {
        if (k == 13) return;
        k = DbAccess::FilterNumberKey(k, kvTPeriod->Text(), 0, kvTPeriod->SelStart(), kvTPeriod->SelLength(), false);
    });
    connect(kvtItem, &kvText::BtnClick, this, &frmAccStock::PickItem);
    connect(kvtItem, &kvText::LostFocus, this, &frmAccStock::kvtItem_Validate);
    // The clicked signal answers the user only; setChecked in code does not raise it. That is why
    // the constructor calls OptionClicked itself after checking OptAll.
    for (QRadioButton* o : {OptAll, OptCat, optItem})
        connect(o, &QRadioButton::clicked, this, &frmAccStock::OptionClicked);
    connect(vsFGList, &FlexGrid::DblClick, this, &frmAccStock::vsFGList_DblClick);

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("打印调整查询帮助"), this, kCaption);
    // Must be read before the grids are set up and filled: the quantity formats and the rounding
    // of quantities both depend on it.
    qtyDigits_ = int(rt::Val(GetSysValue(*gConn, QStringLiteral("QuantityPrecision"))));
    geom::Resize(this, 9010, 7470);
    LayoutFrame();
    // DataShow and DetailShow catch their own DbError, so a failure in the first still lets the
    // second run. This handler serves the calls around them, and the window stays open after the
    // message.
    try {
        CheckStockIni();
        FormatSummaryGrid();
        // Has to be set before the first load, because Condition reads the period from the box and
        // leaves the period out of the clause when the box is blank.
        kvTPeriod->SetText(QString::number(gCurPeriod));
        vsIT->SetCurrTab(0);
        OptAll->setChecked(true);
        OptionClicked();
        DataShow();
        DetailShow();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    WriteOpeningLog(this, kCaption);
}

frmAccStock::~frmAccStock() = default;

void frmAccStock::ShowDbError(const DbError& e) { FormParts::Info(ErrorNumberText(e)); }

void frmAccStock::CheckStockIni() {
    // A book without the setting offers no opening balances; otherwise only
    // an unconfirmed ledger does.
    kvTIni->setVisible(StockIniFlagExists(*gConn) && !StockIniConfirmed(*gConn));
}

// Builds the clause with a leading space, to be appended straight after the joins. For year 2024
// and period 3 it gives " Where A.iYear=2024 and A.iPeriod=3", and with yearToDate "<=3" in place
// of "=3". The statement using it must call the ledger table A and, for a category, join iItem as
// B.
QString frmAccStock::Condition(bool forSummary, bool yearToDate) const {
    QString c = QStringLiteral(" Where A.iYear=") + QString::number(gCurYear);
    if (!IsBlank(kvTPeriod->Text())) {
        // The typed text is turned into a whole number and back, so only a whole number is put
        // into the SQL, whatever the box holds.
        const QString period = QString::number(int(rt::Val(MoneyToNumText(kvTPeriod->Text()))));
        Q_UNUSED(forSummary);
        c += (yearToDate ? QStringLiteral(" and A.iPeriod<=") : QStringLiteral(" and A.iPeriod=")) + period;
    }
    // The text only tells whether something is chosen; the code itself comes from the tag, which
    // PickItem and kvtItem_Validate set together with the text.
    if (!OptAll->isChecked() && !IsBlank(kvtItem->Text())) {
        // DetailShow searches the finished clause for "B." to learn whether it has to join iItem,
        // so a condition on the item file must keep this alias.
        if (OptCat->isChecked())
            c += QStringLiteral(" and B.CatCode='") + SqlQuote(ControlTag(kvtItem)) + QStringLiteral("'");
        else if (optItem->isChecked())
            c += QStringLiteral(" and A.ItemID='") + SqlQuote(ControlTag(kvtItem)) + QStringLiteral("'");
    }
    return c;
}

namespace {
// The standard grid set-up, but the many columns keep their own widths and
// the grid scrolls sideways: shared out over the window they cut the amounts.
void FormatKeepingWidths(FlexGrid* grid, const QString& alignments) {
    // Taken before SetGridFormat and put back after it, because that call shares the columns out
    // anew.
    QVector<int> widths;
    for (int c = 0; c < grid->Cols(); ++c) widths << grid->ColWidth(c);
    SetGridFormat(grid, alignments, true);
    for (int c = 0; c < widths.size(); ++c) grid->SetColWidth(c, widths[c]);
}
} // namespace

// Runs once before any data and again after each fill by DataShow. It writes only the heading row
// and column settings, so the rows already filled keep their contents.
void frmAccStock::FormatSummaryGrid() {
    vsFG->SetRedraw(false);
    vsFG->SetFixedCols(0);
    if (vsFG->Cols() != 17) vsFG->SetCols(17);
    const QStringList heads = kSummaryHeads.split(QLatin1Char('|'));
    for (int c = 0; c < 17; ++c) {
        vsFG->SetTextMatrix(0, c, heads[c]);
        vsFG->SetColWidth(c, c == 3 ? 800 : 1200);
    }
    vsFG->SetColFormat(4, kMoney);
    // From column 5 on, quantities and amounts alternate: the odd columns up to 15 are quantities
    // in the book's precision, the even ones up to 16 amounts with two decimals.
    for (int c : {5, 7, 9, 11, 13, 15}) vsFG->SetColFormat(c, DbAccess::NumberFormat(qtyDigits_));
    for (int c : {6, 8, 10, 12, 14, 16}) vsFG->SetColFormat(c, kMoney);
    for (int c = 0; c < 17; ++c) vsFG->SetColAlignment(c, c < 4 ? flexAlignLeftCenter : flexAlignRightCenter);
    vsFG->SetEditable(false);
    vsFG->SetRedraw(true);
}

// Sets no column count of its own, so it relies on DetailShow having given the grid its 15 columns
// first.
void frmAccStock::FormatDetailGrid() {
    vsFGList->SetRedraw(false);
    vsFGList->SetFixedCols(0);
    const QStringList heads = kDetailHeads.split(QLatin1Char('|'));
    for (int c = 0; c < 15; ++c) {
        vsFGList->SetTextMatrix(0, c, heads[c]);
        vsFGList->SetColWidth(c, c == 0 ? 1200 : c == 3 ? 1700 : c == 5 ? 1600 : c == 6 ? 1650 : 1000);
        vsFGList->SetColAlignment(c, c < 8 ? flexAlignLeftCenter : flexAlignRightCenter);
    }
    // Hidden from the user but still filled: a double click reads the movement's type from here to
    // choose the window.
    vsFGList->SetColHidden(4, true);
    // The quantity columns 9, 11 and 13 get no format and show the text just as DetailShow wrote
    // it.
    for (int c : {8, 10, 12, 14}) vsFGList->SetColFormat(c, kMoney);
    vsFGList->SetEditable(false);
    vsFGList->SetRedraw(true);
}

// Reads the movements summed per item twice, for the period and for the year up to it, then walks
// the balance rows and joins the three by item code in memory. The grand total gathered on the way
// is afterwards compared with the balance of account 1243.
void frmAccStock::DataShow() {
    try {
        const QString cond = Condition(true, false);
        const QString ytd = Condition(true, true);
        // The left join keeps movements whose item is not on file; it is there so that a category
        // condition on B can apply.
        const QString moves =
            QStringLiteral("Select A.ItemID,Sum(A.InQty) as InQty,Sum(A.OutQty) as OutQty,Round(Sum(A.InTotal),2) as "
                           "InTotal,Round(Sum(A.OutTotal),2) as OutTotal From aAccActivities as A Left Join iItem as B "
                           "On A.ItemID=B.ItemID ");
        struct Sums {
            double inQty, outQty, inTotal, outTotal;
        };
        const auto readSums = [&](const QString& where) {
            QHash<QString, Sums> sums;
            Recordset rs = gConn->OpenRecordset(moves + where + QStringLiteral(" Group By A.ItemID Order By A.ItemID"));
            for (; !rs.IsEOF(); rs.MoveNext())
                sums.insert(FieldValue(rs.Fields(0)).toString(),
                            {FieldValue(rs.Fields(1)).toDouble(), FieldValue(rs.Fields(2)).toDouble(),
                             FieldValue(rs.Fields(3)).toDouble(), FieldValue(rs.Fields(4)).toDouble()});
            return sums;
        };
        const QHash<QString, Sums> period = readSums(cond);
        const QHash<QString, Sums> year = readSums(ytd);
        // The balance rows decide which items appear: the sums above are only looked up for them
        // and add no rows of their own.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral(
                "Select A.ItemID,B.ItemName,B.Model,B.Unit,Round(A.iCost,2),A.BeginQty,Round(A.BeginTotal,2),"
                "A.CurrentQty,Round(A.CurrentTotal,2) From aAccItems as A Left Join iItem as B "
                "On A.ItemID=B.ItemID ") +
            cond + QStringLiteral(" Order By A.ItemID"));
        QVector<QStringList> rows;
        double total = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString item = FieldValue(rs.Fields(0)).toString();
            QStringList cells(17);
            cells[0] = item;
            cells[1] = FieldValue(rs.Fields(1)).toString();
            cells[2] = FieldValue(rs.Fields(2)).toString();
            cells[3] = FieldValue(rs.Fields(3)).toString();
            cells[4] = Num(FieldValue(rs.Fields(4)).toDouble());
            cells[5] = Num(FieldValue(rs.Fields(5)).toDouble());
            cells[6] = Num(FieldValue(rs.Fields(6)).toDouble());
            cells[15] = Num(FieldValue(rs.Fields(7)).toDouble());
            cells[16] = Num(FieldValue(rs.Fields(8)).toDouble());
            if (auto p = period.constFind(item); p != period.constEnd()) {
                // Summed quantities carry the small errors of binary fractions, so they are
                // rounded to the book's precision: with 2 digits, 0.1 and 0.2 give 0.3 and not
                // 0.30000000000000004. The amounts were rounded by the query already.
                cells[7] = Num(RoundTo(p->inQty, qtyDigits_));
                cells[8] = Num(p->inTotal);
                cells[9] = Num(RoundTo(p->outQty, qtyDigits_));
                cells[10] = Num(p->outTotal);
            }
            if (auto y = year.constFind(item); y != year.constEnd()) {
                cells[11] = Num(RoundTo(y->inQty, qtyDigits_));
                cells[12] = Num(y->inTotal);
                cells[13] = Num(RoundTo(y->outQty, qtyDigits_));
                cells[14] = Num(y->outTotal);
            }
            // Zeros from column 5 on are blanked; the average cost in column 4 stays and may show
            // 0. Cells of an item without movements are still empty and read as 0 here.
            for (int c = 5; c < 17; ++c)
                if (rt::Val(cells[c]) == 0) cells[c].clear();
            // Rounded at each addition, so that errors cannot pile up over many items and the
            // total compares cleanly, as text, with the account's balance further down.
            total = RoundTo(total + rt::Val(cells[16]), 2);
            rows.append(std::move(cells));
        }
        // Sized once and written without drawing.
        vsFG->SetRedraw(false);
        // Cut down to the heading first: the loop below skips empty cells, so it depends on the
        // rows being new and blank, with nothing left from the last query.
        vsFG->SetRows(1);
        vsFG->SetCols(17);
        vsFG->SetRows(1 + int(rows.size()));
        for (int i = 0; i < rows.size(); ++i)
            for (int c = 0; c < 17; ++c)
                if (!rows[i][c].isEmpty()) vsFG->SetTextMatrix(1 + i, c, rows[i][c]);
        // The tag keeps the bare number for the comparison below, while the label shows it with
        // the currency sign and separators.
        SetControlTag(LblStock, Num(total));
        LblStock->setText(QStringLiteral("库存总金额 ") + rt::Format(total, QStringLiteral("￥#,##0.00")));
        vsFG->SetRedraw(true);
        const int shown = int(rt::Val(MoneyToNumText(kvTPeriod->Text())));
        // Only the row of account 1243 itself is read, and a period without such a row counts as a
        // balance of 0.
        Recordset bal = gConn->OpenRecordset(
            QStringLiteral("Select CurrentBal From aMyAccList Where Year=? and Period=? and AccID='1243'"),
            {int(gCurYear), shown});
        const QString balance = bal.IsEOF() ? QStringLiteral("0") : Num(FieldValue(bal.Fields(0)).toDouble());
        SetControlTag(LblAccItem, balance);
        LblAccItem->setText(QStringLiteral("库存科目余额 ") +
                            rt::Format(rt::Val(balance), QStringLiteral("￥#,##0.00")));
        // The widths must stand before FormatKeepingWidths runs, since it keeps whatever widths it
        // finds.
        FormatSummaryGrid();
        FormatKeepingWidths(vsFG, QStringLiteral("<<<<>>>>>>>>>>>>>"));
        // The account's balance holds only posted vouchers, the ledger every
        // movement: while a voucher on the account waits to be posted the two
        // cannot agree yet, and there is nothing to adjust.
        const bool waiting = gConn->Exists(QStringLiteral("Select 1 From aVoucher Where Year=? and Period=? and "
                                                          "AccID like '1243%' and ISPost=0 limit 1"),
                                           {int(gCurYear), shown});
        // Plain number texts are compared, with no tolerance: a difference of a single cent, such
        // as 1234.5 against 1234.51, brings the message.
        if (!waiting && MoneyToNumText(ControlTag(LblStock)) != MoneyToNumText(ControlTag(LblAccItem)))
            FormParts::Info(QStringLiteral("财务库存总金额与库存科目余额不相符，请调整。"));
    } catch (const DbError& e) {
        // Drawing is switched on again whichever step failed; a grid left without it would no
        // longer show its changes.
        vsFG->SetRedraw(true);
        ShowDbError(e);
    }
}

// Works in four steps: the item names, the movements grouped by item, the opening balances, and
// then the grid. Each item gets an opening row, its movements with running quantity and value, and
// a total row. The current balance is not taken from the ledger but results from adding the
// movements to the opening figures.
void frmAccStock::DetailShow() {
    try {
        const QString cond = Condition(false, false);
        // The movements, each item's in autoid order: item by item is the
        // order of the period's index (autoid, the row number, last in it), so
        // nothing is sorted. They are read as the engine steps, each text
        // decoded once (a movement's date, type and source repeat).
        enum { kName, kModel, kDate, kSource, kOrder, kVoucher, kColumns };
        // Each TextRef below is only a reference into this store and is resolved by texts.View, so
        // the store must live until the last row is written.
        kvdb::StepTexts<kColumns> texts;
        struct Move {
            kvdb::TextRef name, model, date, type, source, order, voucher;
            double inQty, outQty, inTotal, outTotal;
        };
        // One flat list for the movements of all items. The per-item lists hold places in it, not
        // pointers, because the vector moves its elements as it grows.
        std::vector<Move> moveRows;
        // Each item's movements (their places in moveRows), by its code as stored.
        std::unordered_map<QString, std::vector<int>, ItemCodeHash> moves;
        // An item's name and model are its own, not the movement's: they are
        // read once per item, unless the filter asks for the item's category
        // or an item code is on file twice (the join would repeat movements).
        struct ItemTexts {
            kvdb::TextRef name, model;
        };
        std::unordered_map<std::string, ItemTexts> items;
        bool joined = cond.contains(QStringLiteral("B."));
        if (!joined) {
            gConn->StepRows(QStringLiteral("Select ItemID,ItemName,Model From iItem Where ItemID Is Not Null"), {},
                            [&](sqlite3_stmt* st) {
                                // Once a duplicate is found the names collected here are not used,
                                // so the remaining rows are passed over.
                                if (joined) return;
                                // Codes match without regard to the case of Latin letters.
                                std::string key =
                                    kvdb::NoCaseKey(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                    sqlite3_column_bytes(st, 0));
                                const auto text = [&](int c) {
                                    return texts.Store(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                       sqlite3_column_bytes(st, c));
                                };
                                // A second item with the same key, such as ab1 beside AB1, cannot
                                // be entered; that failure switches the whole read to the join.
                                if (!items.emplace(std::move(key), ItemTexts{text(1), text(2)}).second) joined = true;
                            });
        }
        // Without the join two empty constants stand in for the names, so the columns read below
        // keep their numbers, 0 to 11, in both forms of the statement.
        const QString names = joined ? QStringLiteral("B.ItemName,B.Model") : QStringLiteral("'',''");
        const QString join = joined ? QStringLiteral("Left Join iItem as B On A.ItemID=B.ItemID ") : QString();
        {
            QHash<int, kvdb::TextRef> types;
            std::string lastItem;
            // Points into the map while more items are being added. That holds because an
            // unordered_map keeps its elements in place when it rehashes; a container that moves
            // them would break it.
            std::vector<int>* list = nullptr;
            std::string key;
            gConn->StepRows(
                QStringLiteral("Select A.ItemID,") + names +
                    QStringLiteral(",A.iDate,A.iType,A.DataSource,A.OrderID,"
                                   "(ifnull(A.VoucherWord,'')||'_'||ifnull(A.VoucherID,'')) as Voucher,A.InQty,"
                                   "A.OutQty,Round(A.InTotal,2),Round(A.OutTotal,2) From aAccActivities as A ") +
                    join + cond + QStringLiteral(" Order By A.ItemID,A.autoid"),
                {}, [&](sqlite3_stmt* st) {
                    const auto bytes = [st](int c) {
                        return reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    };
                    const auto size = [st](int c) { return sqlite3_column_bytes(st, c); };
                    const char* itemBytes = bytes(0);
                    // A Null code counts as an empty one when movements are grouped, and no memory
                    // is read for it.
                    const std::string_view item(itemBytes ? itemBytes : "", itemBytes ? size_t(size(0)) : 0);
                    // Movements of one item follow each other: its list is
                    // looked up again only when the item changes.
                    if (!list || item != lastItem) {
                        // Has to be a copy: the bytes SQLite hands out are valid only until the
                        // statement steps on, and the comparison is made with the next row.
                        lastItem.assign(item);
                        list = &moves[QString::fromUtf8(item.data(), qsizetype(item.size()))];
                    }
                    Move m;
                    if (joined) {
                        m.name = texts.Add(kName, bytes(1), size(1));
                        m.model = texts.Add(kModel, bytes(2), size(2));
                    } else {
                        key = kvdb::NoCaseKey(item.data(), int(item.size()));
                        // A movement with a Null code gets no name, just as a Null would match
                        // nothing in the join. An item not on file also leaves both texts empty.
                        const auto found = itemBytes ? items.find(key) : items.end();
                        if (found != items.end()) {
                            m.name = found->second.name;
                            m.model = found->second.model;
                        }
                    }
                    m.date = texts.Add(kDate, bytes(3), size(3));
                    const int type = sqlite3_column_int(st, 4); // Null reads 0
                    auto t = types.constFind(type);
                    if (t == types.constEnd()) t = types.insert(type, texts.Store(QString::number(type)));
                    m.type = *t;
                    m.source = texts.Add(kSource, bytes(5), size(5));
                    m.order = texts.Add(kOrder, bytes(6), size(6));
                    m.voucher = texts.Add(kVoucher, bytes(7), size(7));
                    m.inQty = sqlite3_column_double(st, 8);
                    m.outQty = sqlite3_column_double(st, 9);
                    m.inTotal = sqlite3_column_double(st, 10);
                    m.outTotal = sqlite3_column_double(st, 11);
                    // Must come before the push below: the present size is the place the movement
                    // is about to take.
                    list->push_back(int(moveRows.size()));
                    moveRows.push_back(m);
                });
        }
        struct Balance {
            QString item, name;
            double beginQty, beginTotal;
        };
        QList<Balance> balances;
        {
            Recordset rs = gConn->OpenRecordset(
                QStringLiteral("Select A.ItemID,B.ItemName,B.Model,A.BeginQty,A.CurrentQty,Round(A.BeginTotal,2),"
                               "Round(A.CurrentTotal,2) From aAccItems as A Left Join iItem as B On "
                               "A.ItemID=B.ItemID ") +
                cond + QStringLiteral(" Order By A.ItemID"));
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const QString item = FieldValue(rs.Fields(0)).toString();
                balances.append({item, FieldValue(rs.Fields(1)).toString(), FieldValue(rs.Fields(3)).toDouble(),
                                 FieldValue(rs.Fields(5)).toDouble()});
            }
        }
        // Every row is known before the grid is touched: it is sized once,
        // written cell by cell without drawing, and given its outline in one
        // step, so an item with a hundred thousand movements fills in one pass.
        // Each item's movements, in the order of the balance rows.
        std::vector<const std::vector<int>*> itemMoves;
        itemMoves.reserve(size_t(balances.size()));
        int rowCount = 1;
        for (const Balance& b : balances) {
            const auto found = moves.find(b.item);
            // A null pointer marks an item without movements. The pointers stay good because the
            // map is not changed from here on.
            itemMoves.push_back(found == moves.end() ? nullptr : &found->second);
            // Two rows per item, opening and total, plus one for each movement. Two items with 3
            // and 0 movements make 1 + 5 + 2 = 8 rows, the heading included. The writing loop
            // below must produce exactly this number.
            rowCount += 2 + (found == moves.end() ? 0 : int(found->second.size()));
        }
        QVector<FlexRowOutline> outline;
        // Holds one entry for every row below the heading, appended in the order the rows are
        // written. A row written without its entry would shift the outline of all rows after it.
        outline.reserve(rowCount - 1);
        vsFGList->SetRedraw(false);
        vsFGList->SetRows(1);
        vsFGList->SetCols(15);
        vsFGList->SetRows(rowCount);
        // A row takes some 60 characters: the text store grows once.
        vsFGList->ReserveText(qsizetype(rowCount) * 64);
        int r = 0;
        // Movements share few dates: each is read and written once.
        QHash<QString, QString> dates;
        const auto dateText = [&](QStringView storedView) -> QStringView {
            const QString stored = storedView.toString();
            // The fifth of March 2024 shows as 2024年03月05日; a stored text that is no date is shown
            // as it stands. The view returned points into the text kept in the table, so it
            // outlasts the writing of the row.
            auto it = dates.constFind(stored);
            if (it == dates.constEnd())
                it = dates.insert(stored, rt::IsDate(stored)
                                              ? rt::ToDate(stored).toString(QStringLiteral("yyyy年MM月dd日"))
                                              : stored);
            return *it;
        };
        // A row's cells are gathered as views, then written in one call; the
        // numbers are written into rooms of their own (a view of the room
        // holds until the next number goes into it).
        QStringView views[15];
        // Clearing the views after each row keeps a cell that the next row does not set empty, for
        // instance columns 3 to 12 of an opening row, where the last values would otherwise appear
        // again.
        const auto endViews = [&] {
            vsFGList->SetRowTextsView(r, 0, views, 15);
            for (QStringView& v : views) v = QStringView();
        };
        // Each number of a row needs its own room: 0 to 3 for quantities and amounts in and out, 4
        // and 5 for the running figures, 6 for the price. The total row reuses 0 to 3 but must
        // leave 4 and 5 alone, as it still shows the last running figures from them.
        char16_t rooms[7][rt::kNumberTextRoom];
        QString spills[7];
        const auto number = [&](double v, int room) -> QStringView {
            // A zero gives an empty view, hence a blank cell.
            if (v == 0) return {};
            const int n = rt::NumberTextInto(v, rooms[room]);
            if (n > 0) return QStringView(rooms[room], n);
            // A number that does not fit its room is kept as a string here, so that the view
            // returned has something lasting to point to.
            spills[room] = Num(v);
            return spills[room];
        };
        const QString openingWord = QStringLiteral("期初库存"), totalWord = QStringLiteral("本期合计");
        for (qsizetype i = 0; i < balances.size(); ++i) {
            const Balance& b = balances[i];
            // Opening row.
            ++r;
            // The running figures continue from what the row above shows.
            const QString qtyText = NumOrEmpty(RoundTo(b.beginQty, qtyDigits_));
            // No rounding is needed here, as the query rounds the opening value to 2 already.
            const QString valueText = NumOrEmpty(b.beginTotal);
            views[0] = b.item;
            views[1] = b.name;
            views[2] = openingWord;
            views[13] = qtyText;
            views[14] = valueText;
            endViews();
            // Start at the opening texts, so an item without movements repeats its opening figures
            // in the total row.
            QStringView qtyView = qtyText, valueView = valueText;
            double runQty = CellNumber(qtyText), runValue = CellNumber(valueText);
            // The opening row stands at level 1, its movements and total at level 2, which puts
            // them beneath their item in the outline.
            outline.append({1, true, true});
            double sumInQty = 0, sumOutQty = 0, sumIn = 0, sumOut = 0;
            if (const std::vector<int>* found = itemMoves[size_t(i)]) {
                for (const int at : *found) {
                    const Move& m = moveRows[size_t(at)];
                    ++r;
                    views[0] = b.item;
                    views[1] = texts.View(m.name);
                    views[2] = texts.View(m.model);
                    views[3] = dateText(texts.View(m.date));
                    views[4] = texts.View(m.type);
                    views[5] = texts.View(m.source);
                    views[6] = texts.View(m.order);
                    views[7] = texts.View(m.voucher);
                    views[9] = number(m.inQty, 0);
                    views[11] = number(m.outQty, 1);
                    views[10] = number(m.inTotal, 2);
                    views[12] = number(m.outTotal, 3);
                    sumInQty += m.inQty;
                    sumOutQty += m.outQty;
                    // Amounts are kept to the cent at every addition, while the summed quantities
                    // are left as they come.
                    sumIn = RoundTo(sumIn + m.inTotal, 2);
                    sumOut = RoundTo(sumOut + m.outTotal, 2);
                    // An opening of 10 worth 100, then 5 in for 60 and 3 out for 32, runs to 15
                    // and 160, then to 12 and 128.
                    runQty = runQty + m.inQty - m.outQty;
                    runValue = RoundTo(runValue + m.inTotal - m.outTotal, 2);
                    qtyView = number(runQty, 4);
                    valueView = number(runValue, 5);
                    // A whole quantity and a value of cents read back from
                    // their texts unchanged; anything else is read back, as
                    // the next row continues from the text shown.
                    if (std::trunc(runQty) != runQty || std::fabs(runQty) >= 1e15)
                        runQty = CellNumber(qtyView.toString());
                    // Below 1e13 an amount has at most 13 digits before the point and 2 after,
                    // within the 15 significant digits a double is sure to keep; from there on the
                    // text shown decides.
                    if (std::fabs(runValue) >= 1e13) runValue = CellNumber(valueView.toString());
                    views[13] = qtyView;
                    views[14] = valueView;
                    // The unit price is worked out from the movement, with the incoming side taken
                    // first: 60 for 5 pieces gives 12. A movement of value alone, without
                    // quantity, keeps 0 and shows a blank, and nothing is divided by zero.
                    double price = 0;
                    if (m.inQty != 0)
                        price = RoundTo(m.inTotal / m.inQty, 2);
                    else if (m.outQty != 0)
                        price = RoundTo(m.outTotal / m.outQty, 2);
                    views[8] = number(price, 6);
                    endViews();
                    outline.append({2, true, false});
                }
            }
            // Period total: its quantity and value those of the row above.
            ++r;
            views[0] = b.item;
            views[1] = b.name;
            views[2] = totalWord;
            views[9] = number(sumInQty, 0);
            views[11] = number(sumOutQty, 1);
            views[10] = number(sumIn, 2);
            views[12] = number(sumOut, 3);
            views[13] = qtyView;
            views[14] = valueView;
            endViews();
            outline.append({2, true, true});
        }
        vsFGList->SetRowOutlines(1, outline);
        vsFGList->SetRedraw(true);
        FormatDetailGrid();
        FormatKeepingWidths(vsFGList, QStringLiteral("<<<<<<<<>>>>>>>"));
        // The empty rows that fill the page below the last item stand at the
        // items' level, so the last total offers no box that would fold them.
        if (vsFGList->Rows() > rowCount)
            vsFGList->SetRowOutlines(
                rowCount, QVector<FlexRowOutline>(vsFGList->Rows() - rowCount, FlexRowOutline{1, true, false}));
    } catch (const DbError& e) {
        vsFGList->SetRedraw(true);
        ShowDbError(e);
    }
}

void frmAccStock::vsFGList_DblClick() {
    const int row = vsFGList->Row();
    // Row 0 is the heading and has no document.
    if (row < 1) return;
    const QString number = vsFGList->TextMatrix(row, 6);
    // Opening and total rows carry no document number, so a double click on them ends here.
    if (IsBlank(number)) return;
    OpenLedgerSource(int(vsFGList->ValueMatrix(row, 4)), number);
}

void frmAccStock::kvTIni_Click() {
    if (QWidget* w = WindowRegistry::GetByName(QStringLiteral("frmAccStockIni"))) WindowRegistry::BringForward(w);
}

void frmAccStock::kvbGroup_Click(int index) {
    // The buttons are told apart by their captions, so a caption changed elsewhere must be changed
    // here too. A word not handled here goes to the base class.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("调整")) {
        if (QWidget* w = WindowRegistry::GetByName(QStringLiteral("frmAccStockAdjust")))
            WindowRegistry::BringForward(w);
    } else if (word == QStringLiteral("查询")) {
        DataShow();
        DetailShow();
    } else if (word == QStringLiteral("打印")) {
        const QString heading = QStringLiteral("会计期间 ") + kvTPeriod->Text();
        // The tab in front decides which grid is printed and under which report name.
        if (vsIT->CurrTab() == 1)
            PrintGrid(QStringLiteral("aAccStockList"), QStringLiteral("Account"), 2, vsFGList, 0, 1, heading);
        else
            PrintGrid(QStringLiteral("aAccStock"), QStringLiteral("Account"), 2, vsFG, 0, 1, heading);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmAccStock::OptionClicked() {
    // Text and tag are cleared together, because a category code left in the tag would otherwise
    // be taken for an item code after the switch.
    kvtItem->SetText(QString());
    SetControlTag(kvtItem, QString());
    kvtItem->setVisible(!OptAll->isChecked());
}

void frmAccStock::PickPeriod() {
    gPopSQL = QStringLiteral("Select period as 会计期间 From aPeriod Where Year=") + QString::number(gCurYear);
    // The picker takes its query from gPopSQL and leaves its answer in gPopResult: whether a row
    // was chosen at place 0, the row's columns from place 1. It must be finished when this call
    // returns, as the answer is read at once.
    ShowPopPicker(this);
    if (gPopResult.value(0).toBool()) kvTPeriod->SetText(gPopResult.value(1).toString());
}

void frmAccStock::kvTPeriod_Validate() {
    if (IsBlank(kvTPeriod->Text())) {
        // An emptied box goes back to the current period without a message.
        kvTPeriod->SetText(QString::number(gCurPeriod));
        return;
    }
    const RefusalTold told(kvTPeriod);
    Recordset rs = gConn->OpenRecordset(QStringLiteral("Select period From aPeriod Where Year=? and Period=?"),
                                        {int(gCurYear), int(rt::Val(MoneyToNumText(kvTPeriod->Text())))});
    // The box takes the period as it is on file, so an entry like 03 turns into 3.
    kvTPeriod->SetText(rs.IsEOF() ? QString::number(gCurPeriod) : FieldValue(rs.Fields(0)).toString());
    // A period the year has not is said, put back to the current one and
    // asked for again.
    if (rs.IsEOF()) {
        told.Tell();
        AskAgain(kvTPeriod);
    }
}

void frmAccStock::PickItem() {
    // Both queries give the code first and the name second, the order in which they are taken over
    // below. They offer only categories with lastlevel set and items with Active set, the same
    // limits kvtItem_Validate applies to typed text.
    gPopSQL = OptCat->isChecked()
                  ? QStringLiteral("SELECT iCat.CatCode as 类别代码, iCat.CatName as 类别名称  From iCat  "
                                   "where lastlevel=true order by catcode ")
                  : QStringLiteral("select itemid as 货品代码,itemname as 货品名称 from iItem where "
                                   "Active=true ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvtItem, gPopResult.value(1).toString());
    kvtItem->SetText(gPopResult.value(2).toString());
}

void frmAccStock::kvtItem_Validate() {
    if (OptAll->isChecked() || IsBlank(kvtItem->Text())) return;
    const QString t = kvtItem->Text();
    // The typed text may be a code or a name. If several rows match, the first in code order is
    // taken; the box then shows its name and the tag holds its code.
    Recordset rs =
        OptCat->isChecked()
            ? gConn->OpenRecordset(QStringLiteral("SELECT CatCode,CatName From iCat where lastlevel=true and "
                                                  "(CatCode=? or CatName=?) order by catcode"),
                                   {t, t})
            : gConn->OpenRecordset(QStringLiteral("select itemid,itemname from iItem where Active=true and "
                                                  "(itemid=? or itemname=?) order by itemid"),
                                   {t, t});
    if (rs.IsEOF()) {
        RefuseCode(kvtItem);
        return;
    }
    SetControlTag(kvtItem, FieldValue(rs.Fields(0)).toString());
    kvtItem->SetText(FieldValue(rs.Fields(1)).toString());
}

void frmAccStock::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Setting the key to 0 uses it up, so Enter moves the focus and does nothing more in the
        // field it was pressed in.
        keyAscii = 0;
        FocusNextField(this);
    }
}

void frmAccStock::closeEvent(QCloseEvent* event) {
    // Logged before the base class handles the event, so the entry does not depend on what happens
    // there.
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
