/*
 * Lets the user switch the posting rules on and off and give each its voucher word and accounts.
 * Three pages hold switches with boxes, the stock page holds a grid with one row per rule.
 * PostSetInit empties everything, PostSetLoad fills in the rules that are on, and PostSetLock then
 * closes the window until 修改 is pressed. An account box or cell shows the name while its code is
 * kept beside it, and the code is what gets stored. Typed text is looked up on leaving;
 * PostSetSave checks every rule, stores them together and locks again.
 */
#include "accounting/postrules/post_set_window.h"

#include "accounting/postrules/post_rule_records.h"
#include "accounting/voucher_numbers.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/widgets/elastic.h"
#include "platform/widgets/indextab.h"
#include "shell/prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("转账设置");
const QString kSaving = QStringLiteral("正在保存过账设置......");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
constexpr int kBoxW = 1515, kBoxH = 270;

QLabel* Lbl(QWidget* parent, const QString& text, int left, int top) {
    auto* l = new QLabel(text, parent);
    l->adjustSize();
    geom::Move(l, left, top + 20);
    return l;
}

// The sizes of the captions already measured: "凭证类型" stands before
// seventeen boxes and the account captions before several; one measure each.
using LabelSizes = QHash<QString, QSize>;

// A label ending just before the box at left.
QLabel* LblBefore(LabelSizes& sizes, QWidget* parent, const QString& text, int boxLeft, int top) {
    auto* l = new QLabel(text, parent);
    // The text alone is the key, so a kept size is right only while all these labels use the same
    // font.
    const auto known = sizes.constFind(text);
    if (known != sizes.constEnd()) {
        l->resize(*known);
    } else {
        l->adjustSize();
        sizes.insert(text, l->size());
    }
    // Turns the width in pixels into the units geom takes, 15 to a pixel. A caption 72 pixels wide
    // before a box at 2400 is placed at 2400 - 1080 - 60 = 1260.
    const int w = l->width() * 15;
    geom::Move(l, boxLeft - w - 60, top + 20);
    return l;
}

kvText* Box(QWidget* parent, const QString& name, int left, int top) {
    auto* k = new kvText(parent);
    k->setObjectName(name);
    geom::SetGeometry(k, left, top, kBoxW, kBoxH);
    return k;
}

QCheckBox* Switch(QWidget* parent, const QString& name, const QString& text, int left, int top, int h = 255) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    geom::SetGeometry(c, left, top, 1455, h);
    return c;
}

QRadioButton* Opt(QWidget* parent, const QString& name, const QString& text, int left, int top) {
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(name);
    geom::SetGeometry(o, left, top, 2175, 255);
    return o;
}

QGroupBox* Frame(QWidget* parent, const QString& name, const QString& title, int left, int top, int w, int h) {
    auto* f = new QGroupBox(title, parent);
    f->setObjectName(name);
    // The rule names the frame by its object name, so only this frame loses its border. Without
    // the name, a titled frame inside it, such as FraCost in FraS, would lose its border too.
    if (title.isEmpty())
        f->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: none; margin: 0; padding: 0; }").arg(name));
    geom::SetGeometry(f, left, top, w, h);
    return f;
}

// The counterpart of the call in PostSetSave that passes true. It has to run on the failed, the
// stale and the successful way out, and before a message is shown.
void ClosePrompt() { frmPrompt::pubShowMe(kSaving, false, false, 0); }

} // namespace

// The order counts: the controls and their connections must exist before PostSetInit sets the
// switches, and the emptying must come before the load, or it would wipe the rules just read.
// Locking comes last because loading enables boxes and frames.
frmAPostSet::frmAPostSet(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAPostSet"));
    BuildControls();
    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("保存修改帮助"), this, kCaption);
    geom::Resize(this, 7425, 5595);
    LayoutFrame();
    PostSetInit();
    PostSetLoad();
    PostSetLock(true);
    WriteOpeningLog(this, kCaption);
}

frmAPostSet::~frmAPostSet() = default;

void frmAPostSet::BuildControls() {
    vsTab = new IndexTab(this);
    vsTab->setObjectName(QStringLiteral("vsTab"));
    vsTab->SetCaption(QStringLiteral("销售模板|采购模板|库存模板|费用模板"));
    geom::SetGeometry(vsTab, 0, 810, 7425, 4785);
    // The index is the page number of vsTab: 0 sales, 1 purchasing, 2 stock, 3 expenses.
    // PostSetCheck uses the same numbers to bring up the page of a missing entry.
    Elastic* panes[4];
    const char* paneNames[4] = {"vsE1", "vsE2", "vsE3", "vsE4"};
    for (int i = 0; i < 4; ++i) {
        panes[i] = new Elastic;
        panes[i]->setObjectName(QLatin1String(paneNames[i]));
        vsTab->SetPage(i, panes[i]);
        geom::Resize(panes[i], 7395, 4485);
        connect(panes[i], &Elastic::Click, this, &frmAPostSet::PaneClicked);
    }
    vsE1 = panes[0];
    vsE2 = panes[1];
    vsE3 = panes[2];
    vsE4 = panes[3];
    LabelSizes sizes;
    // The number n is shared with PostSetValues::word, so a box and the rule it is stored in are
    // matched by n alone, not by its place on the page.
    auto word = [this, &sizes](QWidget* parent, int n, int left, int top) {
        kvTVoucherType[n] = Box(parent, QStringLiteral("kvTVoucherType%1").arg(n), left, top);
        LblBefore(sizes, parent, QStringLiteral("凭证类型"), left, top);
        return kvTVoucherType[n];
    };
    auto account = [&sizes](QWidget* parent, const QString& name, const QString& label, int left, int top) {
        kvText* k = Box(parent, name, left, top);
        LblBefore(sizes, parent, label, left, top);
        return k;
    };

    // Sales page.
    FraS = Frame(vsE1, QStringLiteral("FraS"), QString(), 255, 495, 6975, 3615);
    ChkCashSale = Switch(FraS, QStringLiteral("ChkCashSale"), QStringLiteral("现款销售凭证"), 0, 0);
    word(FraS, 11, 2400, 0);
    ChkSExec = Switch(FraS, QStringLiteral("ChkSExec"), QStringLiteral("销售收入凭证"), 0, 480);
    OptSOrder = Opt(FraS, QStringLiteral("OptSOrder"), QStringLiteral("在销售订单后转账"), 1560, 480);
    OptSExec = Opt(FraS, QStringLiteral("OptSExec"), QStringLiteral("在销售发货后转账"), 1560, 840);
    word(FraS, 1, 2400, 1200);
    FraCost = Frame(FraS, QStringLiteral("FraCost"), QStringLiteral("结转销售货物成本"), 4080, 0, 2895, 1455);
    word(FraCost, 16, 1320, 360);
    kvtCCost = account(FraCost, QStringLiteral("kvtCCost"), QStringLiteral("主营业务成本"), 1320, 720);
    kvtCStock = account(FraCost, QStringLiteral("kvtCStock"), QStringLiteral("库存商品科目"), 1320, 1080);
    ChkSCollection = Switch(FraS, QStringLiteral("ChkSCollection"), QStringLiteral("销售收款凭证"), 0, 1680);
    word(FraS, 2, 2400, 1680);
    ChkSReturn = Switch(FraS, QStringLiteral("ChkSReturn"), QStringLiteral("销售退货凭证"), 0, 2205);
    Lbl(FraS, QStringLiteral("冲减应收账款"), 360, 2520);
    word(FraS, 3, 2400, 2520);
    Lbl(FraS, QStringLiteral("退还客户现金"), 360, 2880);
    word(FraS, 4, 1560, 3240);
    kvtSCash = account(FraS, QStringLiteral("kvtSCash"), QStringLiteral("现金银行科目"), 4560, 3240);
    auto* sGroup = new QButtonGroup(this);
    sGroup->addButton(OptSOrder);
    sGroup->addButton(OptSExec);
    // Set before the signals are connected further down, so no handler runs while the pages are
    // still being built.
    OptSOrder->setChecked(true);

    // Purchasing page.
    FraP = Frame(vsE2, QStringLiteral("FraP"), QString(), 255, 480, 6975, 3735);
    ChkPExec = Switch(FraP, QStringLiteral("ChkPExec"), QStringLiteral("采购凭证"), 0, 0);
    OptPOrder = Opt(FraP, QStringLiteral("OptPOrder"), QStringLiteral("在采购订单后转账"), 1560, 0);
    OptPExec = Opt(FraP, QStringLiteral("OptPExec"), QStringLiteral("在采购收货后转账"), 1560, 360);
    word(FraP, 5, 2400, 720);
    kvtPStock = Box(FraP, QStringLiteral("kvtPStock"), 2400, 1080);
    lblPStock = new QLabel(QStringLiteral("商品采购科目"), FraP);
    lblPStock->setObjectName(QStringLiteral("lblPStock"));
    lblPStock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    geom::SetGeometry(lblPStock, 1080, 1080, 1260, kBoxH);
    FraPCost = Frame(FraP, QStringLiteral("FraPCost"), QStringLiteral("货品验收入库"), 4080, 0, 2895, 1455);
    word(FraPCost, 17, 1320, 360);
    kvtPCStock = account(FraPCost, QStringLiteral("kvtPCStock"), QStringLiteral("库存商品科目"), 1320, 720);
    kvtPCCost = account(FraPCost, QStringLiteral("kvtPCCost"), QStringLiteral("商品采购科目"), 1320, 1080);
    ChkPInburse = Switch(FraP, QStringLiteral("ChkPInburse"), QStringLiteral("采购付款凭证"), 0, 1560);
    word(FraP, 6, 2400, 1560);
    ChkPReturn = Switch(FraP, QStringLiteral("ChkPReturn"), QStringLiteral("采购退货凭证"), 0, 2040);
    Lbl(FraP, QStringLiteral("冲减应付账款"), 360, 2340);
    word(FraP, 7, 1560, 2640);
    kvtPDue = account(FraP, QStringLiteral("kvtPDue"), QStringLiteral("存货核算科目"), 4560, 2640);
    Lbl(FraP, QStringLiteral("收取退还现金"), 360, 2940);
    word(FraP, 8, 1560, 3240);
    kvtPReturn = account(FraP, QStringLiteral("kvtPReturn"), QStringLiteral("现金银行科目"), 4560, 3240);
    auto* pGroup = new QButtonGroup(this);
    pGroup->addButton(OptPOrder);
    pGroup->addButton(OptPExec);
    OptPOrder->setChecked(true);

    // Stock page: the grid and the frame that is never shown.
    vsF1 = new FlexGrid(vsE3);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 120, 240, 7065, 4035);
    FraW = Frame(vsE3, QStringLiteral("FraW"), QString(), 1000, 500, 5295, 3375);
    ChkWIn = Switch(FraW, QStringLiteral("ChkWIn"), QStringLiteral("盘盈入库凭证"), 0, 0);
    word(FraW, 9, 2400, 0);
    kvtWInStock = account(FraW, QStringLiteral("kvtWInStock"), QStringLiteral("存货核算科目"), 2400, 400);
    kvtWInProfitAndLoss =
        account(FraW, QStringLiteral("kvtWInProfitAndLoss"), QStringLiteral("待处理财产损益科目"), 2400, 800);
    ChkWOut = Switch(FraW, QStringLiteral("ChkWOut"), QStringLiteral("盘亏出库凭证"), 0, 1400);
    word(FraW, 10, 2400, 1400);
    kvtWOutStock = account(FraW, QStringLiteral("kvtWOutStock"), QStringLiteral("存货核算科目"), 2400, 1800);
    kvtWOutProfitAndLoss =
        account(FraW, QStringLiteral("kvtWOutProfitAndLoss"), QStringLiteral("待处理财产损益科目"), 2400, 2200);
    // Though hidden, its word boxes 9 and 10 must exist: the loops over numbers 1 to 17 here, in
    // ValidateActiveBox and in PostSetSave use each box without a null test.
    FraW->setVisible(false);

    // Expense page.
    FraE = Frame(vsE4, QStringLiteral("FraE"), QString(), 615, 495, 6375, 3615);
    ChkELoan = Switch(FraE, QStringLiteral("ChkELoan"), QStringLiteral("费用借支凭证"), 0, 0);
    word(FraE, 15, 2400, 0);
    kvtELoanReceivable = account(FraE, QStringLiteral("kvtELoanReceivable"), QStringLiteral("其他应收科目"), 1560, 360);
    kvtELoanCashBank = account(FraE, QStringLiteral("kvtELoanCashBank"), QStringLiteral("现金银行科目"), 4440, 360);
    ChkIncome = Switch(FraE, QStringLiteral("ChkIncome"), QStringLiteral("费用收支凭证"), 0, 840);
    Lbl(FraE, QStringLiteral("现金还款冲减其他应收账款"), 360, 1200);
    word(FraE, 12, 4440, 1200);
    kvtIncCashBank = account(FraE, QStringLiteral("kvtIncCashBank"), QStringLiteral("现金银行科目"), 1560, 1560);
    kvtIncReceivable = account(FraE, QStringLiteral("kvtIncReceivable"), QStringLiteral("其他应收科目"), 4440, 1560);
    Lbl(FraE, QStringLiteral("费用报销冲减其他应收账款"), 360, 1980);
    word(FraE, 13, 1560, 2280);
    kvtIAExpReceivable =
        account(FraE, QStringLiteral("kvtIAExpReceivable"), QStringLiteral("其他应收科目"), 4440, 2280);
    ChkExpense = Switch(FraE, QStringLiteral("ChkExpense"), QStringLiteral("费用报销凭证"), 0, 2760);
    word(FraE, 14, 1560, 3120);
    kvtExpCashBank = account(FraE, QStringLiteral("kvtExpCashBank"), QStringLiteral("现金银行科目"), 4440, 3120);

    // Tab order: the rule table's order.
    QList<QWidget*> order{kvTVoucherType[11],
                          ChkSExec,
                          OptSOrder,
                          OptSExec,
                          kvTVoucherType[1],
                          kvTVoucherType[16],
                          kvtCCost,
                          kvtCStock,
                          ChkSCollection,
                          kvTVoucherType[2],
                          ChkSReturn,
                          kvTVoucherType[3],
                          kvTVoucherType[4],
                          kvtSCash,
                          ChkPExec,
                          OptPOrder,
                          OptPExec,
                          kvTVoucherType[5],
                          kvtPStock,
                          kvTVoucherType[17],
                          kvtPCStock,
                          kvtPCCost,
                          ChkPInburse,
                          kvTVoucherType[6],
                          ChkPReturn,
                          kvTVoucherType[7],
                          kvtPDue,
                          kvTVoucherType[8],
                          kvtPReturn,
                          ChkELoan,
                          kvTVoucherType[15],
                          kvtELoanReceivable,
                          kvtELoanCashBank,
                          ChkIncome,
                          kvTVoucherType[12],
                          kvtIncCashBank,
                          kvtIncReceivable,
                          kvTVoucherType[13],
                          kvtIAExpReceivable,
                          ChkExpense,
                          kvTVoucherType[14],
                          kvtExpCashBank,
                          ChkCashSale,
                          vsF1};
    // Each call ties only two neighbours, so the whole chain comes from walking the list in order.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // The boxes SwitchClicked opens or empties with each switch. Boxes 16 and 17 with their
    // accounts are left out, because they hang on several switches or on an option and are handled
    // through FraCost and FraPCost.
    switchBoxes_ = {
        {ChkCashSale, {kvTVoucherType[11]}},
        {ChkSExec, {kvTVoucherType[1]}},
        {ChkSCollection, {kvTVoucherType[2]}},
        {ChkSReturn, {kvTVoucherType[3], kvTVoucherType[4], kvtSCash}},
        {ChkPExec, {kvTVoucherType[5], kvtPStock}},
        {ChkPInburse, {kvTVoucherType[6]}},
        {ChkPReturn, {kvTVoucherType[7], kvTVoucherType[8], kvtPDue, kvtPReturn}},
        {ChkELoan, {kvTVoucherType[15], kvtELoanReceivable, kvtELoanCashBank}},
        {ChkIncome, {kvTVoucherType[12], kvTVoucherType[13], kvtIncReceivable, kvtIncCashBank, kvtIAExpReceivable}},
        {ChkExpense, {kvTVoucherType[14], kvtExpCashBank}},
        {ChkWIn, {kvTVoucherType[9], kvtWInStock, kvtWInProfitAndLoss}},
        {ChkWOut, {kvTVoucherType[10], kvtWOutStock, kvtWOutProfitAndLoss}},
    };
    // Pairs each account box with the word box whose kind decides which accounts it may take. Two
    // accounts of one voucher share a word box. The keys also serve as the list of account boxes
    // when the handlers are connected below.
    wordBoxOf_ = {
        {kvtSCash, kvTVoucherType[4]},
        {kvtCCost, kvTVoucherType[16]},
        {kvtCStock, kvTVoucherType[16]},
        {kvtPStock, kvTVoucherType[5]},
        {kvtPDue, kvTVoucherType[7]},
        {kvtPReturn, kvTVoucherType[8]},
        {kvtPCStock, kvTVoucherType[17]},
        {kvtPCCost, kvTVoucherType[17]},
        {kvtELoanReceivable, kvTVoucherType[15]},
        {kvtELoanCashBank, kvTVoucherType[15]},
        {kvtIncCashBank, kvTVoucherType[12]},
        {kvtIncReceivable, kvTVoucherType[12]},
        {kvtIAExpReceivable, kvTVoucherType[13]},
        {kvtExpCashBank, kvTVoucherType[14]},
        {kvtWInStock, kvTVoucherType[9]},
        {kvtWInProfitAndLoss, kvTVoucherType[9]},
        {kvtWOutStock, kvTVoucherType[10]},
        {kvtWOutProfitAndLoss, kvTVoucherType[10]},
    };

    for (QCheckBox* chk : switchBoxes_.keys())
        connect(chk, &QCheckBox::toggled, this, [this, chk] { SwitchClicked(chk); });
    // A change of option sends toggled from both buttons, one going off and one coming on; the
    // test lets only the one chosen act. The sales options need no handler because they open and
    // close nothing.
    connect(OptPOrder, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OptPOrderClicked();
    });
    connect(OptPExec, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OptPExecClicked();
    });
    for (int n = 1; n <= 17; ++n) {
        kvText* box = kvTVoucherType[n];
        connect(box, &kvText::BtnClick, this, [this, box] { PickVoucherWord(box); });
        // The voucher words the rules know by name have one or two characters, such as 收 and 银收.
        connect(box, &kvText::GotFocus, this, [box] { box->SetMaxLength(2); });
        // A word the book has not is said and asked for again, the word the
        // box held shown again.
        CheckOnLeaving(this, box, [this, box] { return !CheckVoucherWord(box); });
    }
    for (auto it = wordBoxOf_.cbegin(); it != wordBoxOf_.cend(); ++it) {
        kvText* box = it.key();
        kvText* wordBox = it.value();
        // The word is read when the button is pressed, not when connected, so a word changed in
        // the meantime gives the matching account list.
        connect(box, &kvText::BtnClick, this, [this, box, wordBox] { PickPostAccount(box, wordBox->Text()); });
        connect(box, &kvText::GotFocus, this, [box] { box->SetMaxLength(50); });
        // An account the rule may not take is said and asked for again, the
        // account the box held shown again where the rule may take it.
        CheckOnLeaving(this, box, [this, box, wordBox] { return !CheckPostAccount(box, wordBox->Text()); });
    }
    connect(vsF1, &FlexGrid::EnterCell, this, &frmAPostSet::GridEnterCell);
    connect(vsF1, &FlexGrid::KeyDown, this, &frmAPostSet::GridKeyDown);
    // Enter (and Tab) go along the cells a rule takes a key in: its word
    // once it is on, its accounts once it has a word; past the last rule,
    // back to the first, as Enter goes round the other pages. The grid is
    // the stock page's only field: sent on as Tab to the window, Enter
    // would stay where it is.
    MoveAlongKeyCells(nullptr, vsF1, [this](int row, int col) {
        // These conditions repeat those of GridEnterCell and GridKeyDown. If they drift apart,
        // Enter would stop at a cell that takes no text or pass over one that does.
        if (blnLocked || row < 1) return false;
        if (col == 3) return vsF1->TextMatrix(row, 0) == kTrue;
        return (col == 5 || col == 7) && !vsF1->TextMatrix(row, 3).isEmpty();
    });
    connect(vsF1, &FlexGrid::Click, this, &frmAPostSet::GridClick);
    connect(vsF1, &FlexGrid::CellButtonClick, this, &frmAPostSet::GridCellButton);
    connect(vsF1, &FlexGrid::ValidateEdit, this, &frmAPostSet::GridValidateEdit);
    connect(vsF1, &FlexGrid::AfterEdit, this, &frmAPostSet::GridAfterEdit);
    connect(vsF1, &FlexGrid::LeaveCell, this, &frmAPostSet::GridLeaveCell);
}

// ---- loading and states -------------------------------------------------------------

static QList<QCheckBox*> TenSwitches(frmAPostSet* w) {
    // ChkWIn and ChkWOut are left out: their frame is hidden, and the stock rules are loaded and
    // saved through the grid.
    return {w->ChkCashSale, w->ChkSExec,   w->ChkSCollection, w->ChkSReturn, w->ChkPExec,
            w->ChkPInburse, w->ChkPReturn, w->ChkELoan,       w->ChkIncome,  w->ChkExpense};
}

void frmAPostSet::PostSetInit() {
    const QList<QCheckBox*> ten = TenSwitches(this);
    for (QCheckBox* chk : ten) chk->setChecked(false);
    // Called directly as well, because clearing a switch that is already clear sends no toggled
    // signal and its boxes would stay open.
    for (QCheckBox* chk : ten) SwitchClicked(chk);
    LoadCashBankCodes();
    // Without gIsCombine only the expense page can be edited, so the window starts there.
    vsTab->SetCurrTab(gIsCombine ? 0 : 3);
}

// Both codes are kept for the life of the window; the account pickers and checks pass them on to
// keep cash and bank accounts out of transfer rules.
void frmAPostSet::LoadCashBankCodes() {
    strCashAccID = GetCashBankAccID(*gConn, true);
    strBankAccID = GetCashBankAccID(*gConn, false);
}

void frmAPostSet::FillAccount(kvText* box, const QString& code, const QString& name) {
    // The tag carries the code and the text the name. The save reads the tag, so setting the text
    // alone would leave the old account stored under a new name.
    SetControlTag(box, code);
    box->SetText(name);
}

void frmAPostSet::FillWord(kvText* box, const QString& word) {
    // A word has no separate code, so text and tag are the same. CheckVoucherWord compares the two
    // to see whether anything new was typed.
    box->SetText(word);
    SetControlTag(box, word);
}

void frmAPostSet::PostSetLoad() {
    loaded_.Take(*gConn, PostRuleRows()); // before the read: a change between them refuses the save
    Recordset rs = ReadPostRules(*gConn);
    auto text = [&rs](const char* field) { return FieldValue(rs.Fields(QString::fromLatin1(field))).toString(); };
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // A rule that is off leaves its boxes as PostSetInit emptied them. The stock rules show in
        // the grid either way.
        if (!FieldValue(rs.Fields(QStringLiteral("IsAutoPost"))).toBool()) continue;
        const QString id = text("PostID");
        const QString sr = text("SRVoucher"), cpl = text("CPLVoucher");
        const QString srAcc = text("SRAccID"), srName = text("SRAccName");
        const QString cplAcc = text("CPLAccID"), cplName = text("CPLAccName");
        if (id == QStringLiteral("1001") || id == QStringLiteral("1005")) {
            // The switch goes first: its handler opens the word box and falls back to OptSOrder,
            // so the option of the row must be set afterwards.
            ChkSExec->setChecked(true);
            (id == QStringLiteral("1001") ? OptSOrder : OptSExec)->setChecked(true);
            FillWord(kvTVoucherType[1], sr);
        } else if (id == QStringLiteral("1002")) {
            ChkSCollection->setChecked(true);
            FillWord(kvTVoucherType[2], sr);
        } else if (id == QStringLiteral("1003")) {
            ChkSReturn->setChecked(true);
            FillWord(kvTVoucherType[3], sr);
            FillWord(kvTVoucherType[4], cpl);
            FillAccount(kvtSCash, cplAcc, cplName);
        } else if (id == QStringLiteral("1004")) {
            ChkCashSale->setChecked(true);
            FillWord(kvTVoucherType[11], sr);
        } else if (id == QStringLiteral("1006")) {
            // The cost rule has no switch. PostID order puts it after 1001 to 1005, so the
            // switches it depends on are already set when its boxes are filled.
            FraCost->setEnabled(true);
            FillWord(kvTVoucherType[16], sr);
            FillAccount(kvtCCost, srAcc, srName);
            FillAccount(kvtCStock, cplAcc, cplName);
        } else if (id == QStringLiteral("2001") || id == QStringLiteral("2005")) {
            ChkPExec->setChecked(true);
            const bool atOrder = id == QStringLiteral("2001");
            (atOrder ? OptPOrder : OptPExec)->setChecked(true);
            FraPCost->setEnabled(atOrder);
            // Called directly because the switch has just chosen OptPOrder, and checking a checked
            // button sends no signal. For OptPExec the handler may run twice, which changes
            // nothing.
            if (atOrder)
                OptPOrderClicked();
            else
                OptPExecClicked();
            FillWord(kvTVoucherType[5], sr);
            FillAccount(kvtPStock, srAcc, srName);
        } else if (id == QStringLiteral("2002")) {
            ChkPInburse->setChecked(true);
            FillWord(kvTVoucherType[6], sr);
        } else if (id == QStringLiteral("2003")) {
            ChkPReturn->setChecked(true);
            FillWord(kvTVoucherType[7], sr);
            FillWord(kvTVoucherType[8], cpl);
            FillAccount(kvtPDue, srAcc, srName);
            FillAccount(kvtPReturn, cplAcc, cplName);
        } else if (id == QStringLiteral("2006")) {
            FraPCost->setEnabled(true);
            // Filled after 2001 or 2005, as the rows come in PostID order; the other way round,
            // OptPExecClicked would empty these boxes again.
            FillWord(kvTVoucherType[17], sr);
            FillAccount(kvtPCCost, cplAcc, cplName);
            FillAccount(kvtPCStock, srAcc, srName);
        } else if (id == QStringLiteral("4001")) {
            ChkIncome->setChecked(true);
            FillWord(kvTVoucherType[12], sr);
            FillAccount(kvtIncCashBank, srAcc, srName);
            FillAccount(kvtIncReceivable, cplAcc, cplName);
        } else if (id == QStringLiteral("4002")) {
            // Rules 4001 and 4002 share one switch. Setting it a second time leaves the boxes
            // filled from 4001 untouched.
            ChkIncome->setChecked(true);
            FillWord(kvTVoucherType[13], sr);
            FillAccount(kvtIAExpReceivable, srAcc, srName);
        } else if (id == QStringLiteral("4003")) {
            ChkExpense->setChecked(true);
            FillWord(kvTVoucherType[14], sr);
            FillAccount(kvtExpCashBank, srAcc, srName);
        } else if (id == QStringLiteral("4004")) {
            ChkELoan->setChecked(true);
            FillWord(kvTVoucherType[15], sr);
            FillAccount(kvtELoanReceivable, srAcc, srName);
            FillAccount(kvtELoanCashBank, cplAcc, cplName);
        }
    }
    // The recordset read for the boxes also feeds the grid, cut down to the stock codes beginning
    // with 3. Rules that are off stay in, so that they can be switched on there.
    rs.SetFilter(QStringLiteral(" PostID like '3*'"));
    vsF1->SetRedraw(false);
    vsF1->SetFixedCols(0);
    vsF1->SetDataSource(rs);
    vsF1->SetFixedCols(0);
    // The switch reads as the text "True" or "False".
    vsF1->SetColDataType(0, flexDTString);
    const QStringList headings =
        QStringLiteral("自动转帐|转帐类别编号|转帐类别|凭证类型|借方科目编号|借方科目|贷方科目编号|贷方科目")
            .split(QLatin1Char('|'));
    for (int c = 0; c < headings.size(); ++c) vsF1->SetTextMatrix(0, c, headings[c]);
    const int widths[][2] = {{0, 500}, {2, 700}, {3, 400}, {5, 1000}, {7, 1000}};
    for (const auto& w : widths) vsF1->SetColWidth(w[0], w[1]);
    // Hidden but needed: 1 holds the PostID, 4 and 6 the codes of the account names in 5 and 7,
    // and 8 the second word, which stock rules do not use here.
    for (int c : {1, 4, 6, 8}) vsF1->SetColHidden(c, true);
    SetGridFormat(vsF1, QStringLiteral("^<<^<<<<"), false);
    // Cells are opened one at a time by GridEnterCell, so the grid as a whole starts closed.
    vsF1->SetEditable(false);
    vsF1->SetRedraw(true);
}

void frmAPostSet::PostSetLock(bool locked) {
    // Sales, purchasing and stock open only with gIsCombine, while the expense page depends on the
    // lock alone. This matches the page PostSetInit starts on.
    const bool pagesOpen = gIsCombine && !locked;
    FraS->setEnabled(pagesOpen);
    FraP->setEnabled(pagesOpen);
    vsF1->setEnabled(pagesOpen);
    FraE->setEnabled(!locked);
    // Kept as a flag because the grid, the keys, the toolbar and closing all ask for the lock
    // state later.
    blnLocked = locked;
}

// The box 保存 is pressed in is checked as its leaving would check it: a
// word or account it refuses is said there and the save stops.
bool frmAPostSet::ValidateActiveBox() {
    auto* box = qobject_cast<kvText*>(ActiveControl(this));
    if (!box) return true;
    // Account boxes are recognised by having a word box; the numbered word boxes are tried after
    // that. The check functions answer true for a refusal, hence the negation in both callbacks.
    if (kvText* wordBox = WordBoxOf(box))
        return CheckBeforeSave(box, [this, box, wordBox] { return !CheckPostAccount(box, wordBox->Text()); });
    for (int n = 1; n <= 17; ++n)
        if (kvTVoucherType[n] == box) return CheckBeforeSave(box, [this, box] { return !CheckVoucherWord(box); });
    return true;
}

kvText* frmAPostSet::WordBoxOf(kvText* accountBox) const { return wordBoxOf_.value(accountBox, nullptr); }

// A silent test: it says nothing, moves no focus and looks only at the shown texts, not at the
// tags or the stock grid. PostSetCheck is the one that guards the save.
bool frmAPostSet::PostSetComplete() {
    auto blank = [](std::initializer_list<kvText*> boxes) {
        for (kvText* b : boxes)
            if (IsBlank(b->Text())) return true;
        return false;
    };
    kvText* const* w = kvTVoucherType;
    if (ChkCashSale->isChecked() && blank({w[11]})) return false;
    if (ChkSExec->isChecked() && blank({w[1]})) return false;
    if ((ChkCashSale->isChecked() || ChkSExec->isChecked() || ChkSReturn->isChecked()) &&
        blank({w[16], kvtCCost, kvtCStock}))
        return false;
    if (ChkSCollection->isChecked() && blank({w[2]})) return false;
    if (ChkSReturn->isChecked() && blank({w[3], w[4], kvtSCash})) return false;
    if (ChkPExec->isChecked() && blank({w[5], kvtPStock})) return false;
    if (ChkPExec->isChecked() && OptPOrder->isChecked() && blank({w[17], kvtPCCost, kvtPCStock})) return false;
    if (ChkPInburse->isChecked() && blank({w[6]})) return false;
    if (ChkPReturn->isChecked() && blank({w[7], w[8], kvtPDue, kvtPReturn})) return false;
    if (ChkWIn->isChecked() && blank({w[9], kvtWInStock, kvtWInProfitAndLoss})) return false;
    if (ChkWOut->isChecked() && blank({w[10], kvtWOutStock, kvtWOutProfitAndLoss})) return false;
    if (ChkELoan->isChecked() && blank({w[15], kvtELoanReceivable, kvtELoanCashBank})) return false;
    if (ChkIncome->isChecked() && blank({w[12], kvtIncReceivable, kvtIncCashBank, w[13], kvtIAExpReceivable}))
        return false;
    if (ChkExpense->isChecked() && blank({w[14], kvtExpCashBank})) return false;
    return true;
}

// ---- switches and options ---------------------------------------------------------------

void frmAPostSet::EmptyBox(kvText* box) {
    // Text and tag are cleared together. A tag left behind would still be saved as the account,
    // though the box looks empty.
    box->SetText(QString());
    SetControlTag(box, QString());
}

// Closing a box also empties it, so switching a rule off and on again does not bring its word and
// accounts back.
void frmAPostSet::SetBoxes(const QList<kvText*>& boxes, bool on) {
    for (kvText* b : boxes) {
        b->SetEnabled(on);
        if (!on) EmptyBox(b);
    }
}

void frmAPostSet::CostFrameRule() {
    // Three switches share the cost boxes, so they are closed and emptied only when the last of
    // the three goes off. With cash sales still on, switching sales returns off leaves them alone.
    if (ChkCashSale->isChecked() || ChkSExec->isChecked() || ChkSReturn->isChecked()) return;
    FraCost->setEnabled(false);
    for (kvText* b : {kvTVoucherType[16], kvtCCost, kvtCStock}) EmptyBox(b);
}

// Runs on every change of a switch, by the user or by loading, and from PostSetInit. It must read
// the state from the switch itself, since PostSetInit calls it without a change.
void frmAPostSet::SwitchClicked(QCheckBox* chk) {
    const bool on = chk->isChecked();
    SetBoxes(switchBoxes_.value(chk), on);
    if (chk == ChkSExec) {
        OptSOrder->setEnabled(on);
        // Each change of the switch returns the choice to posting at the order. PostSetLoad
        // therefore sets the stored option after the switch.
        OptSOrder->setChecked(true);
        OptSExec->setEnabled(on);
    } else if (chk == ChkPExec) {
        OptPOrder->setChecked(true);
        OptPOrder->setEnabled(on);
        OptPExec->setEnabled(on);
        if (on) {
            FraPCost->setEnabled(true);
        } else if (!ChkPReturn->isChecked()) {
            FraPCost->setEnabled(false);
            for (kvText* b : {kvTVoucherType[17], kvtPCCost, kvtPCStock}) EmptyBox(b);
        }
    }
    // Coming on, any one of the three opens the cost frame at once; going off, CostFrameRule first
    // asks whether the other two still need it.
    if (chk == ChkCashSale || chk == ChkSExec || chk == ChkSReturn) {
        if (on)
            FraCost->setEnabled(true);
        else
            CostFrameRule();
    }
}

void frmAPostSet::OptPOrderClicked() {
    // Posting at the order needs a second voucher, rule 2006, when the goods arrive, so its frame
    // opens and the first voucher's account is captioned as purchases.
    FraPCost->setEnabled(true);
    lblPStock->setText(QStringLiteral("商品采购科目"));
}

void frmAPostSet::OptPExecClicked() {
    // Posting at receipt books straight to stock, so no second voucher is needed: its boxes are
    // emptied and the caption of the account changes to stock.
    FraPCost->setEnabled(false);
    for (kvText* b : {kvTVoucherType[17], kvtPCCost, kvtPCStock}) EmptyBox(b);
    lblPStock->setText(QStringLiteral("库存商品科目"));
}

void frmAPostSet::PaneClicked() {
    // The frames on the pages are disabled while the window is locked; a click that reaches the
    // pane is answered with the reason.
    if (blnLocked) FormParts::Info(msg::Locked());
}

// ---- lookups ---------------------------------------------------------------------------------

void frmAPostSet::PickVoucherWord(kvText* box) {
    // The picker works through globals: the query goes in by gPopSQL and the choice comes back in
    // gPopResult, where value 0 tells whether a row was taken and the columns follow from 1.
    gPopSQL = PostVoucherWordListSql();
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    box->SetText(gPopResult.value(1).toString());
    SetControlTag(box, box->Text());
}

// True means refused, the opposite of what CheckOnLeaving and CheckBeforeSave take. A blank box is
// accepted here, and only PostSetCheck asks whether the rule needs the word.
bool frmAPostSet::CheckVoucherWord(kvText* box) {
    if (IsBlank(box->Text())) {
        EmptyBox(box);
        return false;
    }
    // The word the box took last (loaded, picked or checked) is not looked
    // up again.
    if (box->Text() == ControlTag(box)) return false;
    QString stored;
    if (!LookupVoucherWord(*gConn, box->Text(), &stored)) {
        RefuseKeepingCode(box, ControlTag(box));
        return true;
    }
    // Writes the word as the book has it and sets the tag, so the next leaving needs no lookup.
    FillWord(box, stored);
    return false;
}

void frmAPostSet::PickPostAccount(kvText* box, const QString& word) {
    // Nothing is offered before the word is given, because a blank word would be taken for a
    // transfer and its list would lack the cash and bank accounts.
    if (IsBlank(word)) return;
    gPopSQL = PostAccountListSql(word, strCashAccID, strBankAccID);
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(box, gPopResult.value(1).toString());
    // Column 1 of the chosen row is the code and column 2 the name. Without a code the name is
    // dropped too, so no name stands without an account behind it.
    box->SetText(IsBlank(ControlTag(box)) ? QString() : gPopResult.value(2).toString());
}

// The account is checked whatever the rule's word holds (an empty word
// only keeps no account out), so the box never shows a name other than that
// of the code the save stores.
bool frmAPostSet::CheckPostAccount(kvText* box, const QString& word) {
    if (IsBlank(box->Text())) {
        EmptyBox(box);
        return false;
    }
    // Looked up at each leaving, even when nothing was typed: the word may have changed since, and
    // an account that suited the old word may not suit the new one.
    QString id, name;
    if (LookupPostAccount(*gConn, box->Text(), word, strCashAccID, strBankAccID, &id, &name)) {
        FillAccount(box, id, name);
        return false;
    }
    // The account the box kept stays, shown again, where the rule may still
    // take it; else the box is emptied.
    const QString kept = ControlTag(box);
    // The lookup also matches names, so the code found is compared with the kept one; otherwise
    // another account whose name happens to equal that code could pass for it.
    if (!IsBlank(kept) && LookupPostAccount(*gConn, kept, word, strCashAccID, strBankAccID, &id, &name) && id == kept)
        RefuseKeepingCode(box, name);
    else
        RefuseCode(box);
    return true;
}

// ---- the stock grid ---------------------------------------------------------------------------

void frmAPostSet::GridEnterCell() {
    if (blnLocked) return;
    // Closed first and opened again only for a cell its rule can use, so leaving an open cell
    // never leaves the grid editable. GridCellButton relies on this state.
    vsF1->SetEditable(false);
    const int row = vsF1->Row(), col = vsF1->Col();
    if (row < 1) return;
    if (col == 0) return;
    // A rule fills from left to right: the word opens once the rule is on, the accounts once there
    // is a word, since the word decides which accounts are allowed.
    bool open = false;
    if (col == 3)
        open = vsF1->TextMatrix(row, 0) == kTrue;
    else if (col == 5 || col == 7)
        open = !vsF1->TextMatrix(row, 3).isEmpty();
    // The button belongs to the whole column, so it is set again at each entry to suit the row
    // entered.
    vsF1->SetColComboList(col, open ? QStringLiteral("...") : QString());
    if (open) {
        vsF1->SetEditable(true);
        vsF1->SetCell(flexcpBackColor, row, col, QVariant::fromValue<quint32>(0x4B8A9E));
    }
}

void frmAPostSet::GridKeyDown(int& keyCode, int) {
    if (blnLocked) return;
    const int row = vsF1->Row(), col = vsF1->Col();
    const bool wordCell = col == 3 && vsF1->TextMatrix(row, 0) == kTrue;
    const bool accountCell = (col == 5 || col == 7) && !vsF1->TextMatrix(row, 3).isEmpty();
    if (keyCode == 13 || keyCode == 9) return; // the key cells' move
    if (row >= 1 && (wordCell || accountCell)) {
        vsF1->SetEditable(true);
        // Takes away the button that GridEnterCell set, so that the cell takes typed text.
        // Entering the cell again brings the button back.
        vsF1->SetColComboList(col, QString());
    }
}

void frmAPostSet::GridClick() {
    const int row = vsF1->Row();
    // Only column 0 works as a switch. The header and a row without a PostID are passed over,
    // having no rule to switch.
    if (vsF1->Col() != 0 || row < 1 || IsBlank(vsF1->TextMatrix(row, 1))) return;
    if (vsF1->TextMatrix(row, 0) == kTrue) {
        vsF1->SetTextMatrix(row, 0, kFalse);
        // Clears the word and both accounts, the hidden codes in 4 and 6 included. Columns 1 and 2
        // stay, because the save needs the PostID to empty the stored rule.
        for (int c = 3; c <= 7; ++c) vsF1->SetTextMatrix(row, c, QString());
    } else {
        vsF1->SetTextMatrix(row, 0, kTrue);
    }
}

void frmAPostSet::GridCellButton(int, int col) {
    // GridEnterCell makes the grid editable only for a cell that may be filled, so for the account
    // columns a word is certain to be there for the list below.
    if (!vsF1->Editable()) return;
    const int row = vsF1->Row();
    if (col == 3) {
        gPopSQL = PostVoucherWordListSql();
        ShowPopPicker(this);
        if (gPopResult.value(0).toBool()) vsF1->SetTextMatrix(row, 3, gPopResult.value(1).toString());
    } else if (col == 5 || col == 7) {
        gPopSQL = PostAccountListSql(vsF1->TextMatrix(row, 3), strCashAccID, strBankAccID);
        ShowPopPicker(this);
        if (!gPopResult.value(0).toBool()) return;
        // The code goes into the hidden column just left of the name: 4 for the name in 5, and 6
        // for the name in 7.
        vsF1->SetTextMatrix(row, col - 1, gPopResult.value(1).toString());
        vsF1->SetTextMatrix(row, col, gPopResult.value(2).toString());
    }
}

// A word or an account typed that names nothing the row may take is said
// and asked for again in its cell, the cell keeping what it held; a cell
// passed as it stood or emptied is the edit's to take.
void frmAPostSet::GridValidateEdit(int row, int col, bool& cancel) {
    if (blnLocked || (col != 3 && col != 5 && col != 7)) return;
    const QString typed = vsF1->EditText();
    if (IsBlank(typed) || typed == vsF1->TextMatrix(row, col)) return;
    // Null outputs ask only whether the text is known. The stored spelling and the account code
    // are filled in afterwards by GridAfterEdit.
    const bool known = col == 3 ? LookupVoucherWord(*gConn, typed, nullptr)
                                : LookupPostAccount(*gConn, typed, vsF1->TextMatrix(row, 3), strCashAccID, strBankAccID,
                                                    nullptr, nullptr);
    if (!known) RefuseCellCode(vsF1, row, col, cancel);
}

void frmAPostSet::GridAfterEdit(int, int) {
    const int row = vsF1->Row(), col = vsF1->Col();
    if (col == 3) {
        QString stored;
        LookupVoucherWord(*gConn, vsF1->TextMatrix(row, 3), &stored);
        // LookupVoucherWord empties stored when nothing matches, so an emptied cell ends up empty
        // and a known word takes the book's spelling.
        vsF1->SetTextMatrix(row, 3, stored);
    } else if (col == 5 || col == 7) {
        QString id, name;
        // The cell may hold a code or a name as typed; either way it ends with the name, and the
        // code goes to the column on its left. Where nothing matches, both are emptied, so no old
        // code stays behind an emptied name.
        LookupPostAccount(*gConn, vsF1->TextMatrix(row, col), vsF1->TextMatrix(row, 3), strCashAccID, strBankAccID, &id,
                          &name);
        vsF1->SetTextMatrix(row, col - 1, id);
        vsF1->SetTextMatrix(row, col, name);
    }
}

void frmAPostSet::GridLeaveCell() {
    const int row = vsF1->Row(), col = vsF1->Col();
    if (row < 1) return;
    // Undoes the highlight GridEnterCell gave the cell: odd rows go back to grey and even rows to
    // the grid's alternate colour, or to the same grey if none is set.
    const QColor back = row % 2 == 1 ? QColor(0xF0, 0xF0, 0xF0) : vsF1->BackColorAlternate();
    vsF1->SetCell(flexcpBackColor, row, col, back.isValid() ? back : QColor(0xF0, 0xF0, 0xF0));
    vsF1->SetCell(flexcpForeColor, row, col, QColor(Qt::black));
    vsF1->SetForeColorSel(QColor(Qt::black));
}

// ---- check and save ---------------------------------------------------------------------------

bool frmAPostSet::FailBox(kvText* box, int page, bool account) {
    // An account box is emptied because its text may be a name without a code, which the save
    // could not store.
    if (account) box->SetText(QString());
    FormParts::Info(msg::RequiredMissing());
    // The page has to be in front before its box is given the focus. The fixed false lets a check
    // return this call directly as its own result.
    vsTab->SetCurrTab(page);
    box->setFocus();
    return false;
}

// Checks each rule that is on, page by page, and stops at the first gap, so the user gets one
// message with the cursor at the place. Rules that are off are not looked at, since the save
// empties them.
bool frmAPostSet::PostSetCheck() {
    kvText* const* w = kvTVoucherType;
    auto wordBlank = [](kvText* b) { return IsBlank(b->Text()); };
    // Both parts are needed: the name shows that something was chosen, and the tag holds the code
    // that will be stored.
    auto accountBlank = [](kvText* b) { return IsBlank(b->Text()) || IsBlank(ControlTag(b)); };
    // The boxes of one rule in order: a word box, or an account box.
    struct Item {
        kvText* box;
        bool account;
    };
    auto rule = [&](std::initializer_list<Item> items, int page) {
        for (const Item& i : items) {
            if (i.account ? accountBlank(i.box) : wordBlank(i.box)) return FailBox(i.box, page, i.account);
        }
        return true;
    };
    auto twoWords = [&](kvText* first, kvText* second, int page) {
        if (wordBlank(first) || wordBlank(second)) return FailBox(first, page, false);
        return true;
    };
    // The same condition under which PostSetStatements switches rule 1006 on; the two must stay
    // alike, or the cost rule could be stored on without having been checked.
    const bool costOn = ChkCashSale->isChecked() || ChkSExec->isChecked() || ChkSReturn->isChecked();
    if (ChkCashSale->isChecked() && !rule({{w[11], false}}, 0)) return false;
    if (ChkSExec->isChecked() && !rule({{w[1], false}}, 0)) return false;
    if (costOn && !rule({{w[16], false}, {kvtCCost, true}, {kvtCStock, true}}, 0)) return false;
    if (ChkSCollection->isChecked() && !rule({{w[2], false}}, 0)) return false;
    if (ChkSReturn->isChecked() && (!twoWords(w[3], w[4], 0) || !rule({{kvtSCash, true}}, 0))) return false;
    if (ChkPExec->isChecked() && !rule({{w[5], false}, {kvtPStock, true}}, 1)) return false;
    // Matches the condition for rule 2006 in PostSetStatements: the receipt voucher counts only
    // when purchases are posted at the order.
    if (ChkPExec->isChecked() && OptPOrder->isChecked() &&
        !rule({{w[17], false}, {kvtPCCost, true}, {kvtPCStock, true}}, 1))
        return false;
    if (ChkPInburse->isChecked() && !rule({{w[6], false}}, 1)) return false;
    if (ChkPReturn->isChecked() && (!twoWords(w[7], w[8], 1) || !rule({{kvtPDue, true}, {kvtPReturn, true}}, 1)))
        return false;
    // Every stock rule of the grid, whatever its row.
    for (int r = 1; r < vsF1->Rows(); ++r) {
        if (vsF1->TextMatrix(r, 0) != kTrue) continue;
        int failCol = -1;
        if (IsBlank(vsF1->TextMatrix(r, 3))) {
            // Code and name are checked as a pair. With a name in 5 but nothing in 4, both are
            // cleared and the cursor goes to 5, because column 4 is hidden.
            failCol = 3;
        } else if (IsBlank(vsF1->TextMatrix(r, 4)) || IsBlank(vsF1->TextMatrix(r, 5))) {
            vsF1->SetTextMatrix(r, 4, QString());
            vsF1->SetTextMatrix(r, 5, QString());
            failCol = 5;
        } else if (IsBlank(vsF1->TextMatrix(r, 6)) || IsBlank(vsF1->TextMatrix(r, 7))) {
            vsF1->SetTextMatrix(r, 6, QString());
            vsF1->SetTextMatrix(r, 7, QString());
            failCol = 7;
        }
        // Still -1 means that this row is complete, and the search goes on with the next rule.
        if (failCol < 0) continue;
        FormParts::Info(msg::RequiredMissing());
        vsTab->SetCurrTab(2);
        vsF1->setFocus();
        vsF1->SetRow(r);
        vsF1->SetCol(failCol);
        return false;
    }
    if (ChkELoan->isChecked() && !rule({{w[15], false}, {kvtELoanReceivable, true}, {kvtELoanCashBank, true}}, 3))
        return false;
    // Both rules of the switch are stored on, so both must be complete.
    if (ChkIncome->isChecked() && !rule({{w[12], false},
                                         {kvtIncReceivable, true},
                                         {kvtIncCashBank, true},
                                         {w[13], false},
                                         {kvtIAExpReceivable, true}},
                                        3))
        return false;
    if (ChkExpense->isChecked() && !rule({{w[14], false}, {kvtExpCashBank, true}}, 3)) return false;
    return true;
}

bool frmAPostSet::PostSetSave() {
    // Declared outside the try because it is looked at only after the save has ended without an
    // error.
    QString stale;
    try {
        // These two steps come before the prompt opens, since both may show a message of their
        // own. They stand inside the try because the check of the active box reads the book and
        // can fail as well.
        if (!ValidateActiveBox()) return false;
        if (!PostSetCheck()) return false;
        frmPrompt::pubShowMe(kSaving, false, true, 0);
        PostSetValues v;
        v.cashSale = ChkCashSale->isChecked();
        v.salesExec = ChkSExec->isChecked();
        // The two options exclude each other, so false stands for posting at delivery. With the
        // sales switch off it has no effect, as both codes are then stored off.
        v.salesOrderOpt = OptSOrder->isChecked();
        v.collection = ChkSCollection->isChecked();
        v.salesReturn = ChkSReturn->isChecked();
        v.purchaseExec = ChkPExec->isChecked();
        v.purchaseOrderOpt = OptPOrder->isChecked();
        v.purchasePay = ChkPInburse->isChecked();
        v.purchaseReturn = ChkPReturn->isChecked();
        v.expenseLoan = ChkELoan->isChecked();
        v.expenseIncome = ChkIncome->isChecked();
        v.expense = ChkExpense->isChecked();
        // Index 0 stays empty. Words 9 and 10 are copied too, but no statement reads them; the
        // stock rules take their words from the grid.
        for (int n = 1; n <= 17; ++n) v.word[n] = kvTVoucherType[n]->Text();
        // From here on the tags are read, not the texts: the boxes show account names, while
        // aPostSet stores codes.
        v.cCost = ControlTag(kvtCCost);
        v.cStock = ControlTag(kvtCStock);
        v.sCash = ControlTag(kvtSCash);
        v.pStock = ControlTag(kvtPStock);
        v.pcStock = ControlTag(kvtPCStock);
        v.pcCost = ControlTag(kvtPCCost);
        v.pDue = ControlTag(kvtPDue);
        v.pReturn = ControlTag(kvtPReturn);
        v.eLoanReceivable = ControlTag(kvtELoanReceivable);
        v.eLoanCashBank = ControlTag(kvtELoanCashBank);
        v.incCashBank = ControlTag(kvtIncCashBank);
        v.incReceivable = ControlTag(kvtIncReceivable);
        v.iaExpReceivable = ControlTag(kvtIAExpReceivable);
        v.expCashBank = ControlTag(kvtExpCashBank);
        // Rows that are off go along as well, so that their stored columns are emptied. From each
        // row the save takes columns 1, 0, 3, 4 and 6; the names in 5 and 7 are for display only.
        for (int r = 1; r < vsF1->Rows(); ++r) {
            if (IsBlank(vsF1->TextMatrix(r, 1))) continue;
            v.stock.append({vsF1->TextMatrix(r, 1), vsF1->TextMatrix(r, 0) == kTrue, vsF1->TextMatrix(r, 3),
                            vsF1->TextMatrix(r, 4), vsF1->TextMatrix(r, 6)});
        }
        // The rows taken by PostSetLoad are passed in, so that rules changed by someone else since
        // then are not overwritten. In that case the answer is a text saying so, and an empty one
        // means the save went through.
        stale = SaveLoadedRows(*gConn, loaded_, [&] {
            SavePostSet(*gConn, PostSetStatements(v));
            return true;
        });
    } catch (const DbError& e) {
        // The window stays unlocked with everything typed still in place, so the user can try
        // again.
        ClosePrompt();
        FormParts::Info(FailureText(e, QStringLiteral("保存失败。")));
        return false;
    }
    if (!stale.isEmpty()) {
        ClosePrompt();
        FormParts::Info(stale);
        return false;
    }
    // Locked only after the rules are stored. closeEvent reads the lock as having nothing left to
    // save.
    PostSetLock(true);
    ClosePrompt();
    return true;
}

// ---- toolbar, keys, closing --------------------------------------------------------------------

void frmAPostSet::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    // The caption decides, not the index, so a renamed button would fall through to the general
    // handling of WorkWindow at the end.
    if (word == QStringLiteral("保存")) {
        if (blnLocked)
            FormParts::Info(EditStateMessage(word));
        else
            PostSetSave();
    } else if (word == QStringLiteral("修改")) {
        // Opens the window for editing. Pressed again while it is already open, the button only
        // states that.
        if (blnLocked) {
            PostSetLock(false);
            FormParts::Info(msg::EditAllowed());
        } else {
            FormParts::Info(EditStateMessage(word));
        }
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmAPostSet::Form_KeyPress(int& keyAscii) {
    QWidget* active = ActiveControl(this);
    if (keyAscii == 13) {
        // The grid moves on by its own key handling.
        if (active != vsF1) {
            // Enter works as Tab here, locked or not. Setting the key to 0 uses it up, so the box
            // left does not handle it as well.
            FocusNextField(this);
            keyAscii = 0;
        }
        return;
    }
    // Any other key in a locked window is answered with the message and used up. The tab is let
    // through, so pages can still be changed from the keyboard.
    if (blnLocked && active != vsTab) {
        FormParts::Info(msg::Locked());
        keyAscii = 0;
    }
}

void frmAPostSet::closeEvent(QCloseEvent* event) {
    // While editing the question is always asked; a save that stops at its
    // check (which says what is missing) or fails keeps the window open.
    if (!blnLocked) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // PostSetSave runs only after Yes. No goes on to close, and what was typed is dropped.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !PostSetSave())) {
            event->ignore();
            return;
        }
    }
    // Reached only when the window really closes, so a cancelled or stopped closing leaves no row
    // in the work log.
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
