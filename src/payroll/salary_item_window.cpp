/*
 * Lets the user define the items a salary sheet is made of: code, name, property, employee type,
 * and how the amount arises, on a page chosen by the property. Choosing a property or a kind of
 * amount enables the controls that go with it and empties the others. A stored item is loaded
 * locked, must be put into editing before it changes, and goes back through one save routine that
 * gathers the controls into an entry and hands it to the payroll functions. Three pieces of shared
 * state steer this: whether the window is editing, the code of the item loaded (empty for a new
 * one), and the stamp of its stored rows. After a save or delete the window returns to an empty
 * new item and reads the list again.
 */
#include "payroll/salary_item_window.h"
#include "common/kit/ask_again.h"

#include "common/error_text.h"

#include "common/kit/amount_boxes.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/module_colors.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/payroll_form_parts.h"
#include "payroll/salary_items.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/text_block.h"
#include "platform/os/ui.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "shell/prompt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using P = PayrollFormParts;

// Used both as the box's own limit and by OperatorClick, which fits an inserted operand to it.
// Keep one constant for the two, or a click could build a longer formula than typing allows.
constexpr int kFormulaLimit = 200;
// OperatorClick gets these captions back as its input and turns × into * and ÷ into /. A caption
// it does not know inserts nothing, so a change here needs the same change there.
const char* const kOperatorCaptions[6] = {"+", "-", "×", "÷", "(", ")"};

// A plain container for a group of options. Qt makes radio buttons exclusive among those with the
// same parent, so each group needs a panel of its own; on one shared parent, choosing 减项 would
// also uncheck the 是 or 否 beside it.
QWidget* Panel(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(w, left, top, width, height);
    return w;
}

// A formula box: at most 200 characters, whatever way they come in; Enter
// moves on, so a formula holds no line break.
QPlainTextEdit* FormulaBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* e = new TextBlock(parent);
    e->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(e, left, top, width, height);
    e->SetMaxChars(kFormulaLimit);
    return e;
}

// Brings a typed amount to two decimals, so 12.5 becomes 12.50. Blank stays blank instead of
// turning into 0.00, which keeps an amount not given distinct from zero.
QString AmountText(const QString& text) {
    if (text.trimmed().isEmpty()) return QString();
    return rt::Format(rt::ToDouble(text), QStringLiteral("0.00"));
}

} // namespace

// Builds the header and the four pages first, then wires the signals, and at the end puts the
// window into the state of an empty new item and fills the list. The pages must exist before the
// wiring, since the connections take the control pointers as they are at that moment.
frmHEmpSalaryItem::frmHEmpSalaryItem(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmHEmpSalaryItem"));
    // Header.
    P::Caption(this, "lblSalaryID", "工资项代码", 200, 760);
    kvtSalaryID = P::LookupBox(this, "kvtSalaryID", 20, 1300, 760, 2000);
    P::Star(this, 3340, 760);
    P::Caption(this, "lblItemProperty", "性质", 3900, 760);
    kvtItemProperty = P::LookupBox(this, "kvtItemProperty", 10, 5100, 760, 2000);
    P::Star(this, 7140, 760);
    P::Caption(this, "lblSalaryName", "工资项名称", 200, 1120);
    // A name is at most 20 characters as typed (the limit the box takes once it has the focus).
    TxtSalaryName = P::TextBox(this, "TxtSalaryName", 20, 1300, 1120, 2000);
    P::Star(this, 3340, 1120);
    P::Caption(this, "lblEmpType", "适合员工类型", 3900, 1120);
    kvtEmpType = P::LookupBox(this, "kvtEmpType", 20, 5100, 1120, 2000);

    // The page numbers are used throughout: 0 is the list, 1 serves properties A and B, 2 serves C
    // and 3 serves D. SetCurrTab calls and the chkActive index (page number less one) depend on
    // this order.
    vsT = new IndexTab(this);
    vsT->setObjectName(QStringLiteral("vsT"));
    vsT->SetCaption(QStringLiteral("当前工资项列表|工资项定义|公司费用定义|所得税定义"));
    geom::SetGeometry(vsT, 100, 1530, 8400, 4700);
    const int pageTop = 0;

    // Page 0: the list and the order buttons.
    QWidget* page0 = vsT->Page(0);
    kvbUp = new kvButton(page0);
    kvbUp->setObjectName(QStringLiteral("kvbUp"));
    kvbUp->SetCaption(QStringLiteral("▲"));
    geom::SetGeometry(kvbUp, 100, 1200, 400, 400);
    kvbDown = new kvButton(page0);
    kvbDown->setObjectName(QStringLiteral("kvbDown"));
    kvbDown->SetCaption(QStringLiteral("▼"));
    geom::SetGeometry(kvbDown, 100, 1800, 400, 400);
    vsFGSalary = new FlexGrid(page0);
    vsFGSalary->setObjectName(QStringLiteral("vsFGSalary"));
    geom::SetGeometry(vsFGSalary, 600, pageTop + 100, 7600, 3500);
    P::Caption(page0, "lblOrderNote", "通过左面的上下箭头确定在工资发放表中的位置", 600, 3700);
    P::Caption(page0, "lblPropertyNote", "项目性质：A-基本工资项,B-统计项,C-费用项,D-所得税", 600, 3980);

    // Page 1: properties A and B.
    QWidget* page1 = vsT->Page(1);
    P::Caption(page1, "lblPlusMinus", "工资项类型", 200, 100);
    fraPlusMinus = Panel(page1, "fraPlusMinus", 1500, 100, 2400, 285);
    optPlus = P::Option(fraPlusMinus, "optPlus", "增项", 0, 0, 1000);
    optMinus = P::Option(fraPlusMinus, "optMinus", "减项", 1100, 0, 1000);
    P::Caption(page1, "lblOnSheet", "是否列入工资表", 4200, 100);
    fraOnSheet = Panel(page1, "fraOnSheet", 5700, 100, 2400, 285);
    optOnSheet = P::Option(fraOnSheet, "optOnSheet", "是", 0, 0, 800);
    optNotOnSheet = P::Option(fraOnSheet, "optNotOnSheet", "否", 900, 0, 800);
    P::Caption(page1, "lblFormulaHead1", "计算公式", 200, 500);
    fraOption1 = Panel(page1, "fraOption1", 1500, 500, 6700, 2000);
    optCustom1 = P::Option(fraOption1, "optCustom1", "自定义值", 0, 0, 2000);
    optFixedValue1 = P::Option(fraOption1, "optFixedValue1", "固定值", 0, 380, 1200);
    txtFixedValue1 = P::TextBox(fraOption1, "txtFixedValue1", 9, 2400, 380, 1400);
    P::Caption(fraOption1, "lblYuan1", "元", 3900, 380);
    optFixedRate1 = P::Option(fraOption1, "optFixedRate1", "固定值,等于工资项 ", 0, 760, 2300);
    kvtSalaryItem1 = P::LookupBox(fraOption1, "kvtSalaryItem1", 50, 2400, 760, 1800);
    P::Caption(fraOption1, "lblOf1", "的", 4300, 760);
    txtPercent1 = P::TextBox(fraOption1, "txtPercent1", 9, 4600, 760, 900);
    P::Caption(fraOption1, "lblPercent1", "%", 5600, 760);
    optFormula1 = P::Option(fraOption1, "optFormula1", "计算公式", 0, 1140, 1200);
    txtFormula1 = FormulaBox(fraOption1, "txtFormula1", 1300, 1140, 5300, 800);
    fraFormula1 = new QGroupBox(QStringLiteral("请选择符号或工资项"), page1);
    fraFormula1->setObjectName(QStringLiteral("fraFormula1"));
    geom::SetGeometry(fraFormula1, 1500, 2600, 6700, 700);
    P::CheckBox(page1, "chkActive_0", "正在使用", 200, 3500, 1500);

    // Page 2: property C.
    QWidget* page2 = vsT->Page(2);
    P::Caption(page2, "lblCostHead", "公司承担费用计算公式", 200, 100);
    P::Caption(page2, "lblCostName", "费用名称 ＝", 200, 500);
    P::Caption(page2, "lblCostNote", "相关费用记录的是与员工相关的、由公司承担的费用。", 3000, 100);
    fraOption2 = Panel(page2, "fraOption2", 1500, 500, 6700, 2000);
    OptCustom2 = P::Option(fraOption2, "OptCustom2", "自定义值", 0, 0, 2000);
    optFixedValue2 = P::Option(fraOption2, "optFixedValue2", "固定值", 0, 380, 1200);
    txtFixedValue2 = P::TextBox(fraOption2, "txtFixedValue2", 9, 2400, 380, 1400);
    for (QLineEdit* box : {txtFixedValue1, txtFixedValue2}) AmountBox(box);
    P::Caption(fraOption2, "lblYuan2", "元", 3900, 380);
    optFixedRate2 = P::Option(fraOption2, "optFixedRate2", "固定值,等于工资项", 0, 760, 2300);
    kvtSalaryItem3 = P::LookupBox(fraOption2, "kvtSalaryItem3", 50, 2400, 760, 1800);
    P::Caption(fraOption2, "lblOf2", "的", 4300, 760);
    txtPercent2 = P::TextBox(fraOption2, "txtPercent2", 9, 4600, 760, 900);
    P::Caption(fraOption2, "lblPercent2", "%", 5600, 760);
    optFormula2 = P::Option(fraOption2, "optFormula2", "计算公式", 0, 1140, 1200);
    txtFormula2 = FormulaBox(fraOption2, "txtFormula2", 1300, 1140, 5300, 800);
    fraFormula2 = new QGroupBox(QStringLiteral("请选择符号或工资项"), page2);
    fraFormula2->setObjectName(QStringLiteral("fraFormula2"));
    geom::SetGeometry(fraFormula2, 1500, 2600, 6700, 700);
    P::CheckBox(page2, "chkActive_1", "正在使用", 200, 3500, 1500);

    // Page 3: property D.
    QWidget* page3 = vsT->Page(3);
    P::Caption(page3, "lblIncomeTax", "适合所得税", 200, 100);
    kvtIncomeTax = P::LookupBox(page3, "kvtIncomeTax", 10, 1500, 100, 1500);
    // Starts empty and shows the name belonging to the tax code. It is more than decoration:
    // SalaryItemSave reads the tax type's name from this label.
    lblIncomeName = P::Caption(page3, "lblIncomeName", "", 3100, 100, 3000);
    P::Caption(page3, "lblTaxFormulaHead", "应纳税部分的计算公式：", 200, 600);
    P::Caption(page3, "lblTaxAmount", "应纳税金额 ＝", 200, 1000);
    txtFormula3 = FormulaBox(page3, "txtFormula3", 1500, 1000, 6700, 1200);
    fraFormula3 = new QGroupBox(QStringLiteral("请选择符号或工资项"), page3);
    fraFormula3->setObjectName(QStringLiteral("fraFormula3"));
    geom::SetGeometry(fraFormula3, 1500, 2600, 6700, 700);
    P::CheckBox(page3, "chkActive_2", "正在使用", 200, 3500, 1500);
    // The three boxes were made on their pages without keeping the pointers, so they are fetched
    // by object name. The names chkActive_0 to chkActive_2 must match, as findChild returns null
    // for a name it does not find and the code below uses the pointers unchecked.
    for (int i = 0; i < 3; ++i) chkActive[i] = findChild<QCheckBox*>(QStringLiteral("chkActive_%1").arg(i));

    // The operator buttons and the item lookup of each formula frame.
    struct Pane {
        QGroupBox* frame;
        // The address of the member array, because the buttons do not exist yet; the loop below
        // creates them and stores them through this pointer. The same goes for the lookup.
        std::array<kvButton*, 6>* buttons;
        const char* prefix;
        kvText** lookup;
        const char* lookupName;
        QPlainTextEdit* box;
    };
    // The frames and formula boxes are copied as pointer values, so this table has to come after
    // the pages that create them.
    const Pane panes[3] = {
        {fraFormula1, &kvbOperator1, "kvbOperator1_%1", &kvtSalaryItem2, "kvtSalaryItem2", txtFormula1},
        {fraFormula2, &kvbOperator2, "kvbOperator2_%1", &kvtSalaryItem4, "kvtSalaryItem4", txtFormula2},
        {fraFormula3, &kvbOperator3, "kvbOperator3_%1", &kvtSalaryItem5, "kvtSalaryItem5", txtFormula3}};
    // Without a colour for the module, the buttons fall back to a light grey.
    const quint32 back = GetModuleBackColor(QStringLiteral("HR")).value_or(0xF0F0F0);
    for (const Pane& pane : panes) {
        for (int i = 0; i < 6; ++i) {
            auto* b = new kvButton(pane.frame);
            b->setObjectName(QString::fromLatin1(pane.prefix).arg(i));
            b->SetCaption(QString::fromUtf8(kOperatorCaptions[i]));
            SetControlBackColor(b, back);
            // Buttons 400 wide at steps of 450 leave a gap of 50. The sixth starts at 150 + 5 ×
            // 450 = 2400 and ends at 2800, just short of the item lookup at 3000.
            geom::SetGeometry(b, 150 + i * 450, 280, 400, 330);
            (*pane.buttons)[i] = b;
            // Copied to a local so that the lambda holds the pointer itself. The panes table is
            // gone once the constructor returns, and a click comes long after that.
            QPlainTextEdit* box = pane.box;
            connect(b, &kvButton::Click, this, [this, box, b] { OperatorClick(box, b->Caption()); });
        }
        *pane.lookup = P::LookupBox(pane.frame, pane.lookupName, 50, 3000, 300, 2500);
        QPlainTextEdit* box = pane.box;
        connect(*pane.lookup, &kvText::BtnClick, this, [this, box] { PickFormulaItem(box); });
    }
    // The frame of operators stands above the page's 正在使用 box: Enter and
    // Tab reach its item lookup first.
    for (int i = 0; i < 3; ++i) QWidget::setTabOrder(*panes[i].lookup, chkActive[i]);
    SetControlBackColor(kvbUp, back);
    SetControlBackColor(kvbDown, back);

    // Kind options.
    const std::array<QRadioButton*, 4> kinds1 = {optCustom1, optFixedValue1, optFixedRate1, optFormula1};
    const std::array<QRadioButton*, 4> kinds2 = {OptCustom2, optFixedValue2, optFixedRate2, optFormula2};
    // The position k is the kind number KindChosen expects and the one stored as AccountType: 0
    // typed each time, 1 fixed amount, 2 percentage of another item, 3 formula. SalaryItemSave and
    // SalaryItemLoad use the same numbers, so the order of both arrays must not change.
    for (int k = 0; k < 4; ++k) {
        // Switching from one option to another emits toggled twice, once for the option going off
        // and once for the one going on. Acting on the latter alone runs KindChosen once for each
        // change.
        connect(kinds1[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on) KindChosen(1, k);
        });
        connect(kinds2[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on) KindChosen(2, k);
        });
    }

    // Lookups and checks on leaving.
    connect(kvtSalaryID, &kvText::BtnClick, this, &frmHEmpSalaryItem::PickCode);
    connect(kvtSalaryID, &kvText::GotFocus, this, [this] { kvtSalaryID->SetMaxLength(10); });
    // Another item's code loads that item; the code of the item shown loads
    // nothing again.
    connect(kvtSalaryID, &kvText::LostFocus, this, [this] {
        // A code that is not stored loads nothing and leaves the entry as it is, which is how the
        // code of a new item can be typed here. After SalaryItemClear both sides are empty, so
        // leaving the blank box does nothing.
        if (kvtSalaryID->Text().trimmed() != loadedCode_.trimmed()) SalaryItemLoad(kvtSalaryID->Text().trimmed());
    });
    connect(kvtItemProperty, &kvText::BtnClick, this, &frmHEmpSalaryItem::PickProperty);
    connect(kvtItemProperty, &kvText::LostFocus, this, &frmHEmpSalaryItem::PropertyCheck);
    connect(kvtEmpType, &kvText::BtnClick, this, &frmHEmpSalaryItem::PickEmpType);
    connect(kvtEmpType, &kvText::LostFocus, this, &frmHEmpSalaryItem::EmpTypeCheck);
    connect(kvtIncomeTax, &kvText::BtnClick, this, &frmHEmpSalaryItem::PickIncomeTax);
    connect(kvtIncomeTax, &kvText::LostFocus, this, &frmHEmpSalaryItem::IncomeTaxCheck);
    // Both pages with a percentage share these two handlers; the lambda passes along which box is
    // meant.
    for (kvText* base : {kvtSalaryItem1, kvtSalaryItem3}) {
        connect(base, &kvText::BtnClick, this, [this, base] { PickRateBase(base); });
        connect(base, &kvText::LostFocus, this, [this, base] { RateBaseCheck(base); });
    }
    connect(kvtSalaryItem1, &kvText::GotFocus, this, [this] { kvtSalaryItem1->SetMaxLength(20); });
    for (QLineEdit* amount : {txtFixedValue1, txtFixedValue2}) {
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // "0.00" both while the box has the focus and after it.
        FormParts::OnFocus(amount, [amount](bool) { amount->setText(AmountText(amount->text())); });
    }
    // A text copied elsewhere must not be pasted into the formula, which takes
    // its operands from the item lookup only.
    FormParts::OnFocus(txtFormula1, [](bool in) {
        if (in) QGuiApplication::clipboard()->clear();
    });
    txtPercent1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtPercent2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(kvbUp, &kvButton::Click, this, &frmHEmpSalaryItem::MoveUp);
    connect(kvbDown, &kvButton::Click, this, &frmHEmpSalaryItem::MoveDown);
    connect(vsFGSalary, &FlexGrid::DblClick, this, [this] {
        // Row 0 is the heading, and the list is padded with blank rows, so a double click loads an
        // item just where the first column holds a code.
        const int row = vsFGSalary->Row();
        if (row >= 1 && !vsFGSalary->TextMatrix(row, 0).trimmed().isEmpty())
            SalaryItemLoad(vsFGSalary->TextMatrix(row, 0).trimmed());
        vsFGSalary->SetEditable(false);
    });
    connect(vsFGSalary, &FlexGrid::RowColChange, this, [this] { vsFGSalary->SetEditable(false); });

    // Load.
    InitForm(QStringLiteral("HR"), gMenuKey, QStringLiteral("新增保存删除修改帮助"), this,
             QStringLiteral("工资及相关费用组成"));
    geom::Resize(this, 8700, 6500);
    setFixedSize(size());
    LayoutFrame();
    // SalaryItemClear has to run before the loop below: it enables these same controls, and the
    // window should open with them disabled until a property or kind has been chosen.
    SalaryItemClear();
    SalaryItemList();
    for (QWidget* w : std::initializer_list<QWidget*>{fraFormula1, fraFormula2, fraFormula3, txtFormula3, kvtIncomeTax})
        w->setEnabled(false);
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmHEmpSalaryItem::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            // The comparisons with known kvText members are also what makes the static_cast below
            // valid, as active may be a control of another type or none.
            QWidget* active = ActiveControl(this);
            if (active == kvtItemProperty)
                PropertyCheck();
            else if (active == kvtEmpType)
                EmpTypeCheck();
            else if (active == kvtSalaryItem1 || active == kvtSalaryItem3)
                RateBaseCheck(static_cast<kvText*>(active));
            else if (active == kvtIncomeTax)
                IncomeTaxCheck();
        }))
        return false;
    return SalaryItemSave();
}

// Chooses the action by the button's caption and not by its index; captions not handled here go to
// the base class. Saving needs the editing state, while deleting and modifying need a loaded item
// that is not being edited; otherwise a message says so.
void frmHEmpSalaryItem::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        // The question comes up when both a code and a name are entered. An entry with one of them
        // blank is dropped without asking.
        if (blnEditing && !IsBlank(kvtSalaryID->Text()) && !IsBlank(TxtSalaryName->text()) &&
            KeepsEntry(AskSaveEntry(this, word, ui::vbYesNo), [this] { return SaveFromToolbar(); }))
            return; // the entry stays when its save is refused
        // Serves the cases where no question was asked or the entry is given up. After a
        // successful save SalaryItemSave has already cleared the window, and clearing again
        // changes nothing.
        SalaryItemClear();
    } else if (word == QStringLiteral("保存")) {
        if (!blnEditing) {
            P::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("删除")) {
        if (blnEditing)
            P::Info(EditStateMessage(word));
        else
            SalaryItemDelete();
    } else if (word == QStringLiteral("修改")) {
        if (blnEditing)
            P::Info(EditStateMessage(word));
        else
            SalaryItemEdit();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Reads the items in their order on the sheet. The column order of the query is relied on
// elsewhere: SalaryItemGridFormat addresses columns by number, and the double click and MoveTo
// take the item's code from column 0.
void frmHEmpSalaryItem::SalaryItemList() {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT SalaryItemID,SalaryItem,EmpTypeID,EmpTypeName,OnSheet,FixedMoney,Formula,CaptionFormul,"
                       "NotAccount,RankInSheet FROM hSalaryItems ORDER BY RankInSheet"));
    // Held off until the formatting is done, so the raw columns, including those to be hidden, do
    // not flash up.
    vsFGSalary->SetRedraw(false);
    vsFGSalary->SetDataSource(rs);
    SalaryItemGridFormat();
    vsFGSalary->SetRedraw(true);
}

// Must follow every change of the data source, as headings, hidden columns and widths are set for
// the ten columns of SalaryItemList's query. Hidden are the employee type's ID and name,
// CaptionFormul, NotAccount and RankInSheet.
void frmHEmpSalaryItem::SalaryItemGridFormat() {
    FlexGrid* g = vsFGSalary;
    g->SetFormatString(
        QStringLiteral("项目代码|项目名称|<员工类型2|适合员工|列入工资表|固定金额|计算公式|7|^是否参与工资核算"));
    // Nine captions over the ten columns of the list: RankInSheet stays, hidden.
    for (int c : {2, 3, 7, 8, 9}) g->SetColHidden(c, true);
    g->SetColDataType(4, flexDTBoolean);
    g->SetColFormat(5, QStringLiteral("#,##0.00"));
    for (int c = 0; c < g->Cols(); ++c) g->SetFixedAlignment(c, flexAlignCenterCenter);
    for (int c : {0, 1, 3, 6}) g->SetColAlignment(c, flexAlignLeftCenter);
    g->SetColAlignment(5, flexAlignRightCenter);
    g->SetColWidth(0, 1300);
    g->SetColWidth(1, 1500);
    g->SetColWidth(4, 1000);
    g->SetColWidth(5, 900);
    g->SetColWidth(6, 1650);
    // Fills the grid up to 20 rows including the heading: eight items take rows 1 to 8, and rows 9
    // to 19 are blank. Code that walks the rows must therefore test for an empty code.
    if (g->Rows() < 20) g->SetRows(20);
    g->SetEditable(false);
}

// Fills the controls from the stored item and leaves the window locked, with blnEditing false,
// until SalaryItemEdit opens it. A blank or unknown code returns early and changes neither the
// controls nor the state.
void frmHEmpSalaryItem::SalaryItemLoad(const QString& code) {
    if (IsBlank(code)) return;
    LoadedRows stamp; // before the read: a change between them refuses the save
    stamp.Take(*gConn, SalaryItemRows(code));
    Recordset rs =
        gConn->OpenRecordset(QStringLiteral("SELECT * FROM hSalaryItems WHERE SalaryItemID=?"), {code.trimmed()});
    if (rs.IsEOF()) return;
    // Taken over once the row is known to exist. Doing it earlier would replace the stamp of the
    // item still shown when an unknown code is typed.
    loaded_ = stamp;
    auto text = [&](const char* col) { return rt::ToText(rs.Value(QString::fromLatin1(col))); };
    auto flag = [&](const char* col) { return rs.Value(QString::fromLatin1(col)).toInt() != 0; };
    kvtSalaryID->SetText(text("SalaryItemID"));
    TxtSalaryName->setText(text("SalaryItem"));
    const QString property = text("ItemProperty");
    // The box shows the property's name while its tag keeps the ID. SalaryItemEdit and
    // SalaryItemSave work from the tag, so the two have to be set together.
    SetControlTag(kvtItemProperty, property);
    const QVariant name =
        gConn->Scalar(QStringLiteral("SELECT [Name] FROM HSalaryItemProperty WHERE [ID]=?"), {property.trimmed()});
    if (name.isValid()) {
        kvtItemProperty->SetText(name.toString());
    } else {
        // A property missing from its table leaves both text and tag empty. The page is still
        // chosen below from the ID stored with the item.
        kvtItemProperty->SetText(QString());
        SetControlTag(kvtItemProperty, QString());
    }
    SetControlTag(kvtEmpType, text("EmpTypeID"));
    kvtEmpType->SetText(text("EmpTypeName"));
    const int kind = rs.Value(QStringLiteral("AccountType")).toInt();
    // An amount of 1234.5 is shown as ￥1,234.50.
    const QString money = rt::Format(rs.Value(QStringLiteral("FixedMoney")).toDouble(), QStringLiteral("￥#,##0.00"));
    if (property == QLatin1String("A") || property == QLatin1String("B")) {
        vsT->SetCurrTab(1);
        (flag("OnSheet") ? optOnSheet : optNotOnSheet)->setChecked(true);
    }
    if (property == QLatin1String("A")) {
        (flag("UPOrDown") ? optPlus : optMinus)->setChecked(true);
        // Checking an option that was not checked runs KindChosen at once through its signal,
        // which empties the boxes of the other kinds on this page. What an earlier item showed
        // there does not linger.
        if (kind == 0) {
            optCustom1->setChecked(true);
        } else if (kind == 1) {
            optFixedValue1->setChecked(true);
            txtFixedValue1->setText(money);
        } else if (kind == 2) {
            optFixedRate1->setChecked(true);
            txtPercent1->setText(text("Percent"));
            // For kind 2 the Formula column holds the name of the base item and no expression.
            kvtSalaryItem1->SetText(text("Formula"));
        }
    } else if (property == QLatin1String("B")) {
        optFormula1->setChecked(true);
        txtFormula1->setPlainText(text("Formula"));
    } else if (property == QLatin1String("C")) {
        vsT->SetCurrTab(2);
        if (kind == 0) {
            OptCustom2->setChecked(true);
        } else if (kind == 1) {
            optFixedValue2->setChecked(true);
            txtFixedValue2->setText(money);
        } else if (kind == 2) {
            // The option goes first: for this page KindChosen clears the percentage even when kind
            // 2 is chosen, so a percentage filled in before this line would be lost.
            optFixedRate2->setChecked(true);
            txtPercent2->setText(text("Percent"));
            kvtSalaryItem3->SetText(text("Formula"));
        } else if (kind == 3) {
            optFormula2->setChecked(true);
            txtFormula2->setPlainText(text("Formula"));
        }
    } else if (property == QLatin1String("D")) {
        vsT->SetCurrTab(3);
        kvtIncomeTax->SetText(text("TaxTypeID"));
        lblIncomeName->setText(text("TaxType"));
        txtFormula3->setPlainText(text("Formula"));
    }
    const int tab = SalaryItemTab(property);
    // Page 1 goes with chkActive[0] and page 3 with chkActive[2]. A result of 0 means the property
    // has no page and no box to set.
    if (tab > 0) chkActive[tab - 1]->setChecked(flag("Active"));
    blnEditing = false;
    // From here on this marks the entry as a stored item. It is passed to the save, and the code
    // box compares with it to avoid loading the same item again.
    loadedCode_ = text("SalaryItemID");
    LockControls(this, true);
    vsFGSalary->SetEditable(false);
    // Disabling a frame disables the controls inside it as well. The 正在使用 boxes are placed
    // directly on the pages, outside these frames, so they are listed separately.
    for (QWidget* w : std::initializer_list<QWidget*>{fraPlusMinus, fraOnSheet, fraOption1, fraFormula1, fraOption2,
                                                      fraFormula2, chkActive[0], chkActive[1], chkActive[2]})
        w->setEnabled(false);
    // These two stay enabled in the locked view too. Clicking an operator or the item lookup has
    // no effect there, since OperatorClick and PickFormulaItem return while blnEditing is false.
    txtFormula3->setEnabled(true);
    fraFormula3->setEnabled(true);
}

// Puts the window into the state of a new item: empty boxes, default options, editing on, and
// neither a loaded code nor a stamp. It runs at start, for 新增, and after each save or delete that
// succeeded.
void frmHEmpSalaryItem::SalaryItemClear() {
    for (kvText* k : {kvtSalaryID, kvtItemProperty, kvtEmpType, kvtSalaryItem1, kvtSalaryItem2, kvtSalaryItem3,
                      kvtSalaryItem4, kvtIncomeTax, kvtSalaryItem5})
        k->SetText(QString());
    for (QLineEdit* e : {TxtSalaryName, txtFixedValue1, txtPercent1, txtFixedValue2, txtPercent2}) e->clear();
    for (QPlainTextEdit* f : {txtFormula1, txtFormula2, txtFormula3}) f->clear();
    lblIncomeName->clear();
    // A new item never takes the property or the employee type of the one shown before.
    SetControlTag(kvtItemProperty, QString());
    SetControlTag(kvtEmpType, QString());
    optPlus->setChecked(true);
    optOnSheet->setChecked(true);
    // If another kind was chosen, this runs KindChosen for kind 0; if the option is already
    // checked, Qt emits no signal and nothing runs. That is why the boxes of the other kinds are
    // disabled explicitly below.
    optCustom1->setChecked(true);
    OptCustom2->setChecked(true);
    for (QCheckBox* c : chkActive) c->setChecked(true);
    vsT->SetCurrTab(1);
    for (QWidget* w : std::initializer_list<QWidget*>{txtFixedValue1, kvtSalaryItem1, txtPercent1, txtFormula1,
                                                      txtFixedValue2, kvtSalaryItem3, txtPercent2, txtFormula2})
        w->setEnabled(false);
    LockControls(this, false);
    vsFGSalary->SetEditable(false);
    blnEditing = true;
    // An empty loadedCode_ is the sign of a new item, and SalaryItemSave drops the stamp on seeing
    // it. Code and stamp belong together, so both are reset here.
    loadedCode_.clear();
    loaded_.Forget();
    // Undoes what SalaryItemLoad and SalaryItemEdit disabled, for example the first three kind
    // options, which editing an item of property B turns off.
    for (QWidget* w : std::initializer_list<QWidget*>{
             fraPlusMinus, fraOnSheet, fraOption1, fraFormula1, fraOption2, fraFormula2, txtFormula3, fraFormula3,
             chkActive[0], chkActive[1], chkActive[2], kvtIncomeTax, optCustom1, optFixedValue1, optFixedRate1})
        w->setEnabled(true);
    // The next item begins with its code: after a save, a delete or 新增 the
    // keyboard is there, wherever the last one was finished.
    kvtSalaryID->setFocus();
}

// Gathers the controls into a SalaryItemEntry, saves it, and returns true when it was stored. On
// success the window is already cleared for the next item; on a refusal or a database error the
// entry stays, the message is shown and the keyboard goes to the field named in the result.
bool frmHEmpSalaryItem::SalaryItemSave() {
    SalaryItemEntry e;
    e.loadedCode = loadedCode_;
    e.code = kvtSalaryID->Text();
    e.name = TxtSalaryName->text();
    e.property = ControlTag(kvtItemProperty);
    // Emptying the box by hand leaves the old ID in the tag, so a blank text overrules it and the
    // item counts as having no property.
    if (IsBlank(kvtItemProperty->Text())) e.property.clear();
    e.empTypeTag = ControlTag(kvtEmpType);
    e.empTypeName = kvtEmpType->Text();
    e.plus = optPlus->isChecked();
    e.onSheet = optOnSheet->isChecked();
    const int tab = SalaryItemTab(e.property);
    // The fields come from the page that belongs to the property. Whatever the other pages hold is
    // ignored, and without a page the entry keeps its defaults.
    if (tab == 1) {
        e.kind = optFixedValue1->isChecked() ? 1 : optFixedRate1->isChecked() ? 2 : optFormula1->isChecked() ? 3 : 0;
        e.fixedAmount = txtFixedValue1->text();
        e.baseItem = kvtSalaryItem1->Text();
        e.percentText = txtPercent1->text();
        e.formula = txtFormula1->toPlainText();
    } else if (tab == 2) {
        e.kind = optFixedValue2->isChecked() ? 1 : optFixedRate2->isChecked() ? 2 : optFormula2->isChecked() ? 3 : 0;
        e.fixedAmount = txtFixedValue2->text();
        e.baseItem = kvtSalaryItem3->Text();
        e.percentText = txtPercent2->text();
        e.formula = txtFormula2->toPlainText();
    } else if (tab == 3) {
        // A tax item has no kind options on its page; it is always a formula, together with the
        // tax type.
        e.kind = 3;
        e.formula = txtFormula3->toPlainText();
        e.taxTypeId = kvtIncomeTax->Text();
        e.taxTypeName = lblIncomeName->text();
    }
    if (tab > 0) e.active = chkActive[tab - 1]->isChecked();
    // With one of these three blank the save is not announced as running, so the refusal does not
    // follow a message about saving data.
    const bool passesFieldChecks = !IsBlank(e.code) && !IsBlank(e.name) && !IsBlank(e.property);
    if (passesFieldChecks) frmPrompt::pubShowMe(QStringLiteral("正在保存数据......"), true, false, 0);
    SalaryItemSaveResult r;
    if (loadedCode_.isEmpty()) loaded_.Forget(); // a new item has nothing stored to compare
    try {
        // The save runs as a callback that reports whether it stored the item. A text coming back
        // from SaveLoadedRows is a refusal because of the loaded rows, and it replaces the result
        // below, so stale data, failed checks and database errors share one way out.
        const QString stale = SaveLoadedRows(*gConn, loaded_, [&] {
            // The leading :: is needed: inside the class the plain name means this member
            // function, which takes no arguments.
            r = ::SalaryItemSave(*gConn, e);
            return r.saved;
        });
        if (!stale.isEmpty()) r = {false, stale, SalaryItemField::None, 0};
    } catch (const DbError& err) {
        r = {false, ErrorDescriptionText(err), SalaryItemField::None, 0};
    }
    if (!r.saved) {
        P::Info(r.message);
        // The page comes to the front before the focus is set, as a field on a hidden page could
        // not take the keyboard.
        if (r.tab > 0) vsT->SetCurrTab(r.tab);
        switch (r.focus) {
            case SalaryItemField::Code: kvtSalaryID->setFocus(); break;
            case SalaryItemField::Name: TxtSalaryName->setFocus(); break;
            case SalaryItemField::Property: kvtItemProperty->setFocus(); break;
            case SalaryItemField::Formula:
                (tab == 1 ? txtFormula1 : tab == 2 ? txtFormula2 : txtFormula3)->setFocus();
                break;
            case SalaryItemField::TaxType: kvtIncomeTax->setFocus(); break;
            case SalaryItemField::None: break;
        }
        return false;
    }
    SalaryItemClear();
    SalaryItemList();
    return true;
}

// Deletes the item shown, after confirmation. The toolbar calls it in the locked view, so the code
// box holds a loaded code and not one being typed.
void frmHEmpSalaryItem::SalaryItemDelete() {
    if (kvtSalaryID->Text().trimmed().isEmpty()) return;
    if (P::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    // An empty message means the item was deleted. Otherwise the reason is shown and the item
    // stays on screen, with the list unchanged.
    const QString message = ::SalaryItemDelete(*gConn, kvtSalaryID->Text(), TxtSalaryName->text());
    if (!message.isEmpty()) {
        P::Info(message);
        return;
    }
    SalaryItemList();
    SalaryItemClear();
}

// Turns the locked view of a loaded item into an edit. loadedCode_ and the stamp are left alone,
// so the save that follows is still measured against the rows as they were loaded.
void frmHEmpSalaryItem::SalaryItemEdit() {
    LockControls(this, false);
    vsFGSalary->SetEditable(false);
    kvtSalaryID->SetLocked(true);
    kvtItemProperty->SetLocked(true);
    const QString property = ControlTag(kvtItemProperty);
    // The employee type can be changed for property A alone.
    kvtEmpType->SetLocked(property != QLatin1String("A"));
    // Switches the first list on and then the second one off. Naming a frame covers its children;
    // where a frame stays on but some of its options are not allowed, as for property B, those
    // options are named one by one.
    auto enable = [](std::initializer_list<QWidget*> on, std::initializer_list<QWidget*> off) {
        for (QWidget* w : on) w->setEnabled(true);
        for (QWidget* w : off) w->setEnabled(false);
    };
    if (property == QLatin1String("A"))
        enable({fraPlusMinus, fraOnSheet, fraOption1, chkActive[0]},
               {optFormula1, fraOption2, fraFormula2, txtFormula3, fraFormula3, kvtIncomeTax});
    else if (property == QLatin1String("B"))
        enable({fraOption1, optFormula1, fraFormula1, chkActive[0]},
               {fraPlusMinus, fraOnSheet, optCustom1, optFixedValue1, optFixedRate1, fraOption2, fraFormula2,
                txtFormula3, fraFormula3, kvtIncomeTax});
    else if (property == QLatin1String("C"))
        enable({fraOption2, fraFormula2, chkActive[1]},
               {fraPlusMinus, fraOnSheet, fraOption1, fraFormula1, txtFormula3, fraFormula3, kvtIncomeTax});
    else if (property == QLatin1String("D"))
        enable({txtFormula3, fraFormula3, kvtIncomeTax, chkActive[2]},
               {fraPlusMinus, fraOnSheet, fraOption1, fraFormula1, fraOption2, fraFormula2});
    blnEditing = true;
    P::Info(msg::EditAllowed());
    // The code and the property stay as stored: the change begins at the name.
    TxtSalaryName->setFocus();
}

// Enables the inputs of the chosen kind and empties and disables those of the others, on page 1 or
// 2 as pane says. Kind 2 on page 1, for example, opens the base item and the percentage and clears
// the fixed amount and the formula. An amount left from another kind thus cannot reach the save.
void frmHEmpSalaryItem::KindChosen(int pane, int kind) {
    QLineEdit* amount = pane == 1 ? txtFixedValue1 : txtFixedValue2;
    kvText* base = pane == 1 ? kvtSalaryItem1 : kvtSalaryItem3;
    QLineEdit* percent = pane == 1 ? txtPercent1 : txtPercent2;
    QPlainTextEdit* formula = pane == 1 ? txtFormula1 : txtFormula2;
    QGroupBox* frame = pane == 1 ? fraFormula1 : fraFormula2;
    kvText* lookup = pane == 1 ? kvtSalaryItem2 : kvtSalaryItem4;
    amount->setEnabled(kind == 1);
    base->setEnabled(kind == 2);
    percent->setEnabled(kind == 2);
    formula->setEnabled(kind == 3);
    frame->setEnabled(kind == 3);
    if (kind != 1) amount->clear();
    if (kind != 2) {
        base->SetText(QString());
        percent->clear();
    }
    // On page 2 choosing the rate starts with an empty percentage as well; on page 1 the
    // percentage is left as it stands.
    if (kind == 2 && pane == 2) percent->clear();
    if (kind != 3) {
        formula->clear();
        lookup->SetText(QString());
    }
}

// Prepares the page of a property just typed or picked. Both callers return when the property box
// is locked, as it is while a stored item is edited, so this concerns new items. For A and C the
// kind starts again at 0, and amounts already typed on that page are emptied.
void frmHEmpSalaryItem::PropertySetup(const QString& property) {
    if (property == QLatin1String("A")) {
        vsT->SetCurrTab(1);
        optCustom1->setChecked(true);
        // Called directly because setChecked emits nothing if the option was already checked. When
        // the signal does fire, the second run gives the same result.
        KindChosen(1, 0);
        for (QWidget* w : std::initializer_list<QWidget*>{fraPlusMinus, fraOnSheet, fraOption1, optCustom1,
                                                          optFixedValue1, optFixedRate1})
            w->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{optFormula1, txtFormula1, fraFormula1}) w->setEnabled(false);
    } else if (property == QLatin1String("B")) {
        vsT->SetCurrTab(1);
        optFormula1->setChecked(true);
        // Property B allows a formula and nothing else, so the other three options are disabled
        // below. The formula text is kept, as KindChosen clears it for other kinds only.
        KindChosen(1, 3);
        for (QWidget* w :
             std::initializer_list<QWidget*>{fraOnSheet, fraOption1, optFormula1, txtFormula1, fraFormula1})
            w->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{fraPlusMinus, optCustom1, optFixedValue1, optFixedRate1})
            w->setEnabled(false);
    } else if (property == QLatin1String("C")) {
        vsT->SetCurrTab(2);
        OptCustom2->setChecked(true);
        KindChosen(2, 0);
        fraFormula2->setEnabled(false);
    } else if (property == QLatin1String("D")) {
        vsT->SetCurrTab(3);
        for (QWidget* w : std::initializer_list<QWidget*>{kvtIncomeTax, txtFormula3, fraFormula3, chkActive[2]})
            w->setEnabled(true);
    }
}

// Accepts either the ID or the name of a property, then shows the name and keeps the ID in the
// tag. A text that matches neither is refused, and blank gets no exemption here, unlike in
// EmpTypeCheck.
void frmHEmpSalaryItem::PropertyCheck() {
    if (!blnEditing || kvtItemProperty->Locked()) return;
    const QString t = kvtItemProperty->Text().trimmed();
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT [ID],[Name] FROM HSalaryItemProperty WHERE [ID]=? OR [Name]=?"), {t, t});
    if (rs.IsEOF()) {
        RefuseCode(kvtItemProperty);
        return;
    }
    // The tag must be set before PropertySetup below, which is given the ID read back from it.
    SetControlTag(kvtItemProperty, rt::ToText(rs.Value(0)));
    kvtItemProperty->SetText(rt::ToText(rs.Value(1)));
    PropertySetup(ControlTag(kvtItemProperty));
}

// The pickers in this window all work this way: the query goes into the global gPopSQL,
// ShowPopPicker runs the choice, and gPopResult holds a flag for whether a row was chosen,
// followed by that row's columns. Reordering the columns of a query changes which value lands in
// the tag and which in the text.
void frmHEmpSalaryItem::PickProperty() {
    if (!blnEditing || kvtItemProperty->Locked()) return;
    gPopSQL = QStringLiteral("Select [ID] as 代码,[Name] as 名称 From HSalaryItemProperty");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvtItemProperty, gPopResult.value(1).toString());
    kvtItemProperty->SetText(gPopResult.value(2).toString());
    PropertySetup(ControlTag(kvtItemProperty));
}

// Takes an employee type by number or by name. The box may be blank, in which case nothing is
// looked up.
void frmHEmpSalaryItem::EmpTypeCheck() {
    const QString text = kvtEmpType->Text();
    if (IsBlank(text)) return;
    const QString t = text.trimmed();
    // The number is tried for texts under ten characters, so a whole number has at most nine
    // digits, and 999999999 still fits an int. Such a text is compared with the names too;
    // anything longer or not numeric is compared with the names alone.
    Recordset rs =
        t.size() < 10 && rt::IsNumeric(t)
            ? gConn->OpenRecordset(
                  QStringLiteral("SELECT EmpTypeID,EmpTypeName FROM hEmployeeType WHERE EmpTypeID=? OR EmpTypeName=?"),
                  {int(rt::Int(rt::ToDouble(t))), t})
            : gConn->OpenRecordset(
                  QStringLiteral("SELECT EmpTypeID,EmpTypeName FROM hEmployeeType WHERE EmpTypeName=?"), {t});
    if (rs.IsEOF()) {
        RefuseCode(kvtEmpType);
        return;
    }
    SetControlTag(kvtEmpType, rt::ToText(rs.Value(0)));
    kvtEmpType->SetText(rt::ToText(rs.Value(1)));
}

void frmHEmpSalaryItem::PickEmpType() {
    if (!blnEditing) return;
    gPopSQL = QStringLiteral("Select EmpTypeID as 类型代码,EmpTypeName as 员工类型 From hEmployeeType");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvtEmpType, gPopResult.value(1).toString());
    kvtEmpType->SetText(gPopResult.value(2).toString());
}

// Checks the tax code and shows its name beside it. When the table holds several rows for one
// code, the first by rowid supplies the name; when there is none, the name is emptied before the
// code is refused.
void frmHEmpSalaryItem::IncomeTaxCheck() {
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT TaxTypeID,TaxType FROM hSalaryTaxConfine WHERE TaxTypeID=? ORDER BY rowid"),
        {kvtIncomeTax->Text().trimmed()});
    lblIncomeName->setText(rs.IsEOF() ? QString() : rt::ToText(rs.Value(1)));
    if (rs.IsEOF())
        RefuseCode(kvtIncomeTax);
    else
        kvtIncomeTax->SetText(rt::ToText(rs.Value(0)));
}

void frmHEmpSalaryItem::PickIncomeTax() {
    if (!blnEditing) return;
    // Grouped by code so that a tax type kept in several rows is offered once, with Max choosing
    // one name for the group.
    gPopSQL =
        QStringLiteral("Select TaxTypeID as 代码,Max(TaxType) as 所得税类型 From hSalaryTaxConfine Group By TaxTypeID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtIncomeTax->SetText(gPopResult.value(1).toString());
    lblIncomeName->setText(gPopResult.value(2).toString());
}

// Picks a stored item and loads it at once. There is no test of blnEditing, so an item can be
// looked up from the locked view as well as from an entry.
void frmHEmpSalaryItem::PickCode() {
    gPopSQL = QStringLiteral("Select SalaryItemID as 工资项代码,SalaryItem as 工资项名称 From hSalaryItems");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvtSalaryID->SetText(gPopResult.value(1).toString());
    TxtSalaryName->setText(gPopResult.value(2).toString());
    if (!kvtSalaryID->Text().trimmed().isEmpty()) SalaryItemLoad(kvtSalaryID->Text().trimmed());
}

// Accepts the code or name of an item a percentage may refer to, and puts the name in the box.
// Active items of property A with a typed or fixed amount qualify, so a rate is never based on
// another rate or on a formula. PickRateBase offers items by the same conditions; change both
// together.
void frmHEmpSalaryItem::RateBaseCheck(kvText* box) {
    const QString t = box->Text();
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT SalaryItemID,SalaryItem FROM hSalaryItems WHERE ItemProperty='A' AND "
                       "(AccountType=0 OR AccountType=1) AND Active<>0 AND (SalaryItemID=? OR SalaryItem=?)"),
        {t, t});
    if (rs.IsEOF())
        RefuseCode(box);
    else
        box->SetText(rt::ToText(rs.Value(1)));
}

void frmHEmpSalaryItem::PickRateBase(kvText* box) {
    gPopSQL = QStringLiteral("Select SalaryItemID as 工资项代码,SalaryItem as 工资项名称 From hSalaryItems where "
                             "ItemProperty='A' and ([AccountType]=0 or [AccountType]=1 ) and active<>0 ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // Column 2, the name, because the box and the stored item refer to the base by name.
    box->SetText(gPopResult.value(2).toString());
}

void frmHEmpSalaryItem::PickFormulaItem(QPlainTextEdit* box) {
    if (!blnEditing) return;
    gPopSQL =
        QStringLiteral("Select SalaryItemID as 工资项代码,SalaryItem as 工资项名称 From hSalaryItems where active<>0 ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    // The leading character 1 marks the text as an item's name, so OperatorClick inserts it
    // unchanged instead of looking it up among the operator captions.
    OperatorClick(box, QStringLiteral("\x01") + gPopResult.value(2).toString());
}

// The insertion rule: at the caret (before a selection, which stays), or at
// the end when the caret stands at the start of the box.
void frmHEmpSalaryItem::OperatorClick(QPlainTextEdit* box, const QString& caption) {
    if (!blnEditing) return;
    QString insert;
    if (caption.startsWith(QChar(1))) {
        insert = caption.mid(1);
    } else {
        // Button captions are translated into the characters a formula is written in. A caption
        // not listed leaves insert empty, and the formula stays untouched.
        const QString c = caption.trimmed();
        if (c == QLatin1String("+") || c == QLatin1String("-") || c == QLatin1String("(") || c == QLatin1String(")"))
            insert = c;
        else if (c == QStringLiteral("×"))
            insert = QStringLiteral("*");
        else if (c == QStringLiteral("÷"))
            insert = QStringLiteral("/");
    }
    if (insert.isEmpty()) return;
    const QString old = box->toPlainText();
    // Without a selection this is the caret's position. With A+B in the box and the caret at 2,
    // inserting C gives A+CB; with the caret at 0 it gives A+BC. Setting the text returns the
    // caret to the start, so clicks in a row append one after another.
    const int p = box->textCursor().selectionStart();
    // What fits of the operand within the formula's limit, the formula kept whole.
    box->setPlainText(FitChange(old, p > 0 ? old.left(p) + insert + old.mid(p) : old + insert, kFormulaLimit));
}

// Swaps two neighbouring items, stores the new order, and reads the list again. A target outside
// the grid, or a blank row at either end, makes it a plain refresh.
void frmHEmpSalaryItem::MoveTo(int from, int to) {
    FlexGrid* g = vsFGSalary;
    g->SetRedraw(false);
    const bool moves = to >= 1 && to < g->Rows() && !g->TextMatrix(from, 0).trimmed().isEmpty() &&
                       !g->TextMatrix(to, 0).trimmed().isEmpty();
    if (moves) {
        QStringList codes;
        for (int i = 1; i < g->Rows(); ++i) {
            const QString code = g->TextMatrix(i, 0).trimmed();
            if (!code.isEmpty()) codes << code;
        }
        // The items fill the rows from 1 on and the blank rows follow them, so a row's item is at
        // the row number less one: moving row 3 up to row 2 swaps codes[2] and codes[1].
        codes.swapItemsAt(from - 1, to - 1);
        try {
            // Gets the complete list of codes in the new order, not just the two that changed
            // places.
            SalaryItemRenumber(*gConn, codes);
        } catch (const DbError& e) {
            P::Info(ErrorDescriptionText(e));
        }
    }
    // Also after a failed renumbering, so the grid shows the stored order again and not the one
    // that was attempted.
    SalaryItemList();
    g->SetRedraw(true);
    // The selection follows the moved item, so clicking the arrow again carries the same item
    // further.
    if (to >= 1 && to < g->Rows()) g->SetRow(to);
    g->setFocus();
}

// Row 1 is the first item and cannot go higher. The target -1 fails MoveTo's range test, so the
// list is refreshed without a swap.
void frmHEmpSalaryItem::MoveUp() {
    const int r = vsFGSalary->Row();
    if (r >= 2)
        MoveTo(r, r - 1);
    else
        MoveTo(r, -1);
}

// From the last item the target is a blank padding row or lies past the end of the grid; MoveTo
// swaps nothing in either case.
void frmHEmpSalaryItem::MoveDown() { MoveTo(vsFGSalary->Row(), vsFGSalary->Row() + 1); }

// Filters typed characters by the box that has the keyboard. EntryKey has the first say, and a
// keyAscii of 0 means the key is used up, so no filter runs after that.
void frmHEmpSalaryItem::Form_KeyPress(int& keyAscii) {
    if (FormParts::EntryKey(this, blnEditing, keyAscii)) return;
    if (!keyAscii) return;
    QWidget* active = ActiveControl(this);
    // The name and the formula box pass the same operator characters to the filter with opposite
    // flags. A name becomes an operand when PickFormulaItem inserts it into a formula, where
    // operators in it would mix with the real ones.
    if (active == TxtSalaryName)
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("()+-*/"), false, false);
    else if (active == txtFormula1)
        keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("+-*/()"), true, true);
    else if (active == txtFixedValue1 || active == txtFixedValue2 || active == txtPercent1 || active == txtPercent2) {
        // The filter judges the key by where it will land. Qt gives -1 as selectionStart when
        // nothing is selected, and the cursor position is used then.
        auto* e = static_cast<QLineEdit*>(active);
        keyAscii = DbAccess::FilterNumberKey(keyAscii, e->text(), 2,
                                             e->selectionStart() < 0 ? e->cursorPosition() : e->selectionStart(),
                                             int(e->selectedText().size()), false);
    }
}

// Asks before an entry with both code and name is left. Cancel keeps the window open, No closes it
// without saving, and Yes closes it once the save has succeeded. A loaded item that is not being
// edited closes without a question.
void frmHEmpSalaryItem::closeEvent(QCloseEvent* event) {
    if (blnEditing && !IsBlank(kvtSalaryID->Text()) && !IsBlank(TxtSalaryName->text())) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
        // A refused or failed save keeps the window open with the entry.
        if (answer == ui::vbYes && !SaveFromToolbar()) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
