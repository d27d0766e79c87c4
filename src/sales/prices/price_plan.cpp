/*
 * Makes, opens, changes and deletes price plans. The chosen set of items is bound to the grid with
 * unit costs, and LoadList then lays the stored prices of the plan number in the box over it.
 * Leaving a changed rate box, or switching the basis, computes price columns from the costs;
 * prices can also be typed by hand, and a save takes the item rows as the grid shows them.
 * blnEditing separates a plan open for input from a stored one shown locked. reading_ and
 * stampPlan_ keep what was read of a plan as it was opened, and the save compares against it, so
 * OpenPlan has to take that reading before it lists the plan.
 */
#include "sales/prices/price_plan.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/clear_controls.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/later.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"
#include "sales/prices/price_grid.h"
#include "shell/prompt.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

const QString kCaption = QStringLiteral("定价方案");
const QString kSaving = QStringLiteral("正在保存数据......");
// Characters no field of the window takes: they would upset the SQL texts
// and the lookups (apostrophe, percent, double quote, ampersand, underscore,
// brackets, blank and question mark).
const QString kRefused = QStringLiteral("'%\"&_[ ]?");
constexpr int kWidth = 10800;
constexpr int kHeight = 7900;

// The names of the two captions are made from the box's name without its first three letters:
// txtRetailRate gives lblRetailRate and lblPctRetailRate.
QLineEdit* RateBox(QWidget* parent, const QString& name, const QString& caption, int left, int top) {
    FormParts::Caption(parent, QStringLiteral("lbl") + name.mid(3), caption, left, top);
    auto* box = FormParts::TextBox(parent, name, 0, left + 500, top, 800);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FormParts::Caption(parent, QStringLiteral("lblPct") + name.mid(3), QStringLiteral("%"), left + 1340, top);
    return box;
}

// A label of a formula whose run of blanks holds other controls: the blanks
// are drawn as wide as those controls need, the text around them as it is.
class BlankLabel : public QLabel {
public:
    BlankLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        const QString t = text;
        // Looks for two blanks in a row, so a single blank elsewhere in the text is not taken for
        // the gap. The text must hold such a run, since indexOf gives -1 without one. For the left
        // part of the formula from_ is 1, just after the bracket.
        from_ = int(t.indexOf(QStringLiteral("  ")));
        to_ = from_;
        while (to_ < t.size() && t[to_] == QLatin1Char(' ')) ++to_;
    }
    void SetBlankWidth(int pixels) {
        blankWidth_ = pixels;
        updateGeometry();
        update();
    }
    // Where the blanks begin, in pixels from the label's left edge.
    int BlankLeft() const { return fontMetrics().horizontalAdvance(text().left(from_)); }
    // The text before the gap, the gap as set and the text after it, plus 2 pixels to spare.
    // LayoutFormula uses this width as the label's real width, so it must agree with what
    // paintEvent draws.
    QSize sizeHint() const override {
        const QFontMetrics fm = fontMetrics();
        return {fm.horizontalAdvance(text().left(from_)) + blankWidth_ + fm.horizontalAdvance(text().mid(to_)) + 2,
                fm.height()};
    }

protected:
    // Draws the two pieces of text itself instead of letting QLabel draw the whole, because the
    // real blanks would be as wide as the font makes them, not blankWidth_.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        const QRect r = contentsRect();
        const QString head = text().left(from_);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, head);
        p.drawText(r.adjusted(BlankLeft() + blankWidth_, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text().mid(to_));
    }

private:
    int from_ = 0;
    int to_ = 0;
    int blankWidth_ = 0;
};

// The error, the refusal and the success path of SavePlan each call this; the first two do so
// before their message box, so the saving notice does not stay up with it.
void ClosePrompt() { frmPrompt::pubShowMe(kSaving, false, false, 0); }

} // namespace

frmSPricePlan::frmSPricePlan(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSPricePlan"));
    FormParts::Caption(this, QStringLiteral("lblSaleReportID"), QStringLiteral("定价方案"), 200, 750);
    kvTSaleReportID = FormParts::LookupBox(this, QStringLiteral("kvTSaleReportID"), 0, 1050, 750, 2200);
    MarkEntryName(kvTSaleReportID);
    FormParts::Star(this, 3300, 750);
    FormParts::Caption(this, QStringLiteral("lblReportDate"), QStringLiteral("定价日期"), 3800, 750);
    kvTReportDate = FormParts::LookupBox(this, QStringLiteral("kvTReportDate"), 0, 4650, 750, 2000);

    FormParts::Caption(this, QStringLiteral("lblFor"), QStringLiteral("为谁定价"), 200, 1170);
    OptAll = FormParts::Option(this, QStringLiteral("OptAll"), QStringLiteral("所有货品"), 1050, 1170, 1250);
    OptCat = FormParts::Option(this, QStringLiteral("OptCat"), QStringLiteral("某类货品"), 2400, 1170, 1250);
    OptSingleItem =
        FormParts::Option(this, QStringLiteral("OptSingleItem"), QStringLiteral("单一货品"), 3750, 1170, 1250);
    OptNoPrice = FormParts::Option(this, QStringLiteral("OptNoPrice"), QStringLiteral("未定价货品"), 5100, 1170, 1500);

    lblCat = FormParts::Caption(this, QStringLiteral("lblCat"), QStringLiteral("货品类别"), 200, 1590);
    kvTIcat = FormParts::LookupBox(this, QStringLiteral("kvTIcat"), 0, 1050, 1590, 1600);
    lblCatName = FormParts::Caption(this, QStringLiteral("lblCatName"), QString(), 2750, 1590, 2300);
    lblItem = FormParts::Caption(this, QStringLiteral("lblItem"), QStringLiteral("货品名称"), 5300, 1590);
    kvTItemName = FormParts::LookupBox(this, QStringLiteral("kvTItemName"), 0, 6150, 1590, 2600);

    // The profit rates and the basis they are meant on, read as a formula:
    // rate = (sale price - cost) / (sale price or cost) x 100%.
    auto* frame = new QGroupBox(QStringLiteral("不同等级价格追求的利润率"), this);
    frame->setObjectName(QStringLiteral("fraRate"));
    geom::SetGeometry(frame, 100, 2000, kWidth - 260, 1150);
    txtRetailRate = RateBox(frame, QStringLiteral("txtRetailRate"), QStringLiteral("零售"), 150, 300);
    txtWholeSaleRate = RateBox(frame, QStringLiteral("txtWholeSaleRate"), QStringLiteral("批发"), 2050, 300);
    txtAgentRate = RateBox(frame, QStringLiteral("txtAgentRate"), QStringLiteral("代理"), 3950, 300);
    txtLowestRate = RateBox(frame, QStringLiteral("txtLowestRate"), QStringLiteral("最低"), 5850, 300);
    FormParts::Caption(frame, QStringLiteral("lblFormula"), QStringLiteral("定价公式："), 150, 720);
    // Sibling widgets made later lie on top of earlier ones. The price name and the two option
    // buttons must therefore be made after the label whose gap they stand in, or the label would
    // cover them.
    auto* left = new BlankLabel(QStringLiteral("(            -成本价"), frame);
    left->setObjectName(QStringLiteral("lblFormulaLeft"));
    auto* over = new QLabel(QStringLiteral("上述销售价格"), frame);
    over->setObjectName(QStringLiteral("lblSalePrice"));
    auto* right = new BlankLabel(QStringLiteral(")/(                                )*100%"), frame);
    right->setObjectName(QStringLiteral("lblFormulaRight"));
    // Radio buttons exclude each other among those with the same parent. With the frame as parent,
    // the choice of basis stays independent of the four item choices on the window.
    OptSalePrice = new QRadioButton(QStringLiteral("上述销售价格  或"), frame);
    OptSalePrice->setObjectName(QStringLiteral("OptSalePrice"));
    OptCost = new QRadioButton(QStringLiteral("成本价"), frame);
    OptCost->setObjectName(QStringLiteral("OptCost"));
    FormParts::Caption(this, QStringLiteral("lblAdjust"), QStringLiteral("您可以对以下价格进行手工调整"), 200, 3230);
    vsFG_Price = new FlexGrid(this);
    vsFG_Price->setObjectName(QStringLiteral("vsFG_Price"));
    geom::SetGeometry(vsFG_Price, 100, 3550, kWidth - 260, kHeight - 3650);

    connect(kvTSaleReportID, &kvText::BtnClick, this, &frmSPricePlan::PickPlan);
    connect(kvTSaleReportID, &kvText::LostFocus, this, &frmSPricePlan::OpenPlan);
    connect(kvTReportDate, &kvText::BtnClick, this, &frmSPricePlan::PickDate);
    connect(kvTReportDate, &kvText::LostFocus, this, &frmSPricePlan::DateValidate);
    connect(kvTIcat, &kvText::BtnClick, this, &frmSPricePlan::PickCategory);
    connect(kvTIcat, &kvText::LostFocus, this, &frmSPricePlan::CategoryValidate);
    connect(kvTItemName, &kvText::BtnClick, this, &frmSPricePlan::PickItem);
    connect(kvTItemName, &kvText::LostFocus, this, &frmSPricePlan::ItemValidate);
    // toggled fires for the button going off as well, so the test lets one change run one handler.
    // It also fires when code calls setChecked, which is why NewPlan and OpenPlan block the
    // signals.
    auto onChosen = [this](QRadioButton* option, void (frmSPricePlan::*handler)()) {
        connect(option, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on) (this->*handler)();
        });
    };
    onChosen(OptAll, &frmSPricePlan::AllChosen);
    onChosen(OptCat, &frmSPricePlan::CategoryChosen);
    onChosen(OptSingleItem, &frmSPricePlan::SingleItemChosen);
    onChosen(OptNoPrice, &frmSPricePlan::UnpricedChosen);
    onChosen(OptCost, &frmSPricePlan::BasisChosen);
    onChosen(OptSalePrice, &frmSPricePlan::BasisChosen);
    for (QLineEdit* box : {txtRetailRate, txtWholeSaleRate, txtAgentRate, txtLowestRate}) box->installEventFilter(this);
    // The rules get functions rather than values, so they see the present state at each event;
    // intPriceDecimals, for one, is read from the settings further down.
    rules_ = new pricegrid::Rules(
        vsFG_Price, [this] { return blnEditing; }, [this] { return intPriceDecimals; },
        [this] { txtRetailRate->setFocus(); });

    // Load.
    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("新增保存打印删除修改帮助"), this, kCaption);
    geom::Resize(this, kWidth, kHeight);
    LayoutFrame();
    LayoutFormula();
    // Must come before NewPlan, which loads the item list and formats the price columns with these
    // decimals.
    intPriceDecimals = GetSysValue(*gConn, QStringLiteral("PricePrecison")).toInt();
    NewPlan();
}

void frmSPricePlan::LayoutFormula() {
    // The buttons and the name of the sale price stand over the blanks of the
    // formula, which are drawn as wide as they need. Done after the window
    // set-up has given the fonts.
    auto* formula = findChild<QLabel*>(QStringLiteral("lblFormula"));
    // BlankLabel has no meta object of its own, so findChild would accept any QLabel of this name.
    // The object name alone makes the type right and must stay unique in the window.
    auto* left = findChild<BlankLabel*>(QStringLiteral("lblFormulaLeft"));
    auto* over = findChild<QLabel*>(QStringLiteral("lblSalePrice"));
    auto* right = findChild<BlankLabel*>(QStringLiteral("lblFormulaRight"));
    const int x0 = formula->x() + formula->sizeHint().width() + 4;
    const int y = formula->y() - 2;
    const int h = formula->sizeHint().height() + 4;
    // The widths build on each other from left to right: the price name sets the left gap, the
    // left label's full width gives x1, and the right label starts there.
    over->adjustSize();
    left->SetBlankWidth(over->width() + 8);
    left->setGeometry(x0, y, left->sizeHint().width(), h);
    over->setGeometry(x0 + left->BlankLeft() + 4, y, over->width(), h);
    const int salePrice = OptSalePrice->sizeHint().width(), cost = OptCost->sizeHint().width();
    // The 12 pixels are 4 before the first button, 4 between the two and 4 after the second. With
    // buttons 120 and 70 wide the gap is 202: the first takes 4 to 124, the second 128 to 198.
    right->SetBlankWidth(salePrice + cost + 12);
    const int x1 = left->x() + left->width();
    right->setGeometry(x1, y, right->sizeHint().width(), h);
    OptSalePrice->setGeometry(x1 + right->BlankLeft() + 4, y, salePrice, h);
    OptCost->setGeometry(x1 + right->BlankLeft() + 8 + salePrice, y, cost, h);
}

// 保存, and 是 to the question before 新增 or closing: what the box the
// keyboard is in holds is checked first, and a refusal stops the save there.
bool frmSPricePlan::SaveFromToolbar() {
    if (!SaveMayGoOn([this] {
            QWidget* active = ActiveControl(this);
            if (active == kvTReportDate) DateValidate();
            // A toolbar click need not take the keyboard out of a box, so a rate just typed may
            // not have reached its column yet. A column above 0 also proves that the active widget
            // is one of the four line edits, which makes the cast valid.
            if (RateColumn(active) > 0) RateLeft(static_cast<QLineEdit*>(active));
        }))
        return false;
    return SavePlan();
}

void frmSPricePlan::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        // The question comes up just for an entry that could be saved: one in editing with a plan
        // number.
        if (blnEditing && !IsBlank(kvTSaleReportID->Text())) {
            const int answer = AskSaveEntry(this, word, ui::vbYesNo);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbYes) {
                // A save begins the next plan itself; a refused one keeps the entry for the user to mend.
                SaveFromToolbar();
                return;
            }
        }
        // Reached after a no, with a blank number or from a locked plan. What the window shows is
        // dropped without a save.
        NewPlan();
        StartNewEntry(this, kvTSaleReportID);
    } else if (word == QStringLiteral("保存")) {
        if (!blnEditing) {
            FormParts::Info(EditStateMessage(word));
            return;
        }
        SaveFromToolbar();
    } else if (word == QStringLiteral("打印")) {
        Print();
    } else if (word == QStringLiteral("删除")) {
        // Deleting needs a stored plan shown locked; during editing the number in the box may
        // belong to a plan that is not stored yet.
        if (blnEditing)
            FormParts::Info(EditStateMessage(word));
        else
            DeletePlan();
    } else if (word == QStringLiteral("修改")) {
        if (blnEditing) {
            FormParts::Info(EditStateMessage(word));
            return;
        }
        blnEditing = true;
        // Unlocks all the fields, the plan number among them, so the number is locked again
        // afterwards. It must stay the one reading_ was taken for.
        LockPlan(false);
        kvTSaleReportID->SetLocked(true);
        OptSalePrice->setEnabled(true);
        OptCost->setEnabled(true);
        FormParts::Info(msg::EditAllowed());
        kvTReportDate->setFocus();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// Brings the window to an empty entry in editing: the marks of the loaded plan and item go, so the
// same number or item can be loaded again. The number box is emptied before AllChosen, because
// LoadList looks up prices under the number in that box.
void frmSPricePlan::NewPlan() {
    kvTReportDate->SetText(QString());
    kvTSaleReportID->SetText(QString());
    ClearRates();
    strLoadedPlan.clear();
    strLoadedItem.clear();
    reading_ = PlanReading();
    stampPlan_.clear();
    LockPlan(false);
    SetControlTag(kvTIcat, QString());
    blnEditing = true;
    {
        // Without the blockers setChecked could run BasisChosen and AllChosen through toggled.
        // AllChosen is called directly below instead, so it runs once whether or not OptAll was
        // already on.
        const QSignalBlocker b1(OptCost), b2(OptSalePrice), b3(OptAll), b4(OptCat), b5(OptSingleItem), b6(OptNoPrice);
        OptCost->setChecked(true);
        OptAll->setChecked(true);
    }
    OptSalePrice->setEnabled(true);
    OptCost->setEnabled(true);
    AllChosen();
}

// The two basis buttons are not covered here; the callers enable or disable them beside this call.
void frmSPricePlan::LockPlan(bool locked) {
    for (kvText* box : {kvTSaleReportID, kvTReportDate, kvTIcat, kvTItemName}) box->SetLocked(locked);
    for (QLineEdit* box : {txtRetailRate, txtWholeSaleRate, txtAgentRate, txtLowestRate}) box->setReadOnly(locked);
    vsFG_Price->SetEditable(!locked);
}

void frmSPricePlan::FormatPriceGrid() { pricegrid::FormatPriceGrid(vsFG_Price, intPriceDecimals); }

// Computes one price column anew for the item rows from the unit cost in column 4, writing over
// prices typed by hand. By the formula in the frame, a cost of 80 at a rate of 20 gives 96 on the
// cost basis, 80 + 16, and 100 on the sale price basis, 80 / 0.8.
void frmSPricePlan::CalcPriceColumn(double rate, int col) {
    const bool onSale = OptSalePrice->isChecked();
    const bool redraw = vsFG_Price->Redraw();
    vsFG_Price->SetRedraw(false);
    for (int r = 1; r < vsFG_Price->Rows(); ++r) {
        if (!pricegrid::IsItemRow(vsFG_Price, r)) continue;
        const double cost = pricegrid::CellNumber(vsFG_Price->TextMatrix(r, 4));
        const std::optional<double> price = PlanPrice(cost, rate, onSale, intPriceDecimals);
        // Where PlanPrice gives no price the cell is emptied, so no price from an earlier rate is
        // left standing.
        vsFG_Price->SetTextMatrix(r, col, price ? pricegrid::PriceText(*price) : QString());
    }
    vsFG_Price->SetRedraw(redraw);
}

// Lays the stored prices of the plan over the listed items, matched by item code, so the order of
// the rows does not matter. Items the plan does not hold keep their cells, and with no lines the
// grid is not touched.
void frmSPricePlan::FillPlanPrices() {
    const auto lines = PlanLines(*gConn, kvTSaleReportID->Text(), vsFG_Price->Rows());
    if (lines.isEmpty()) return;
    // LoadList calls this with painting already off. Restoring the earlier state instead of
    // turning painting on keeps the grid still until LoadList itself is done.
    const bool redraw = vsFG_Price->Redraw();
    vsFG_Price->SetRedraw(false);
    char16_t room[pricegrid::kPriceTextRoom];
    for (int r = 1; r < vsFG_Price->Rows(); ++r) {
        const QByteArray key = pricegrid::RowKey(vsFG_Price, r);
        if (key.isEmpty()) continue;
        const FourPrices* found = lines.Find(key);
        if (!found) continue;
        for (int k = 0; k < 4; ++k)
            vsFG_Price->SetTextMatrixView(r, pricegrid::kFirstPriceCol + k,
                                          QStringView(room, pricegrid::PriceTextTo((*found)[k], room)));
    }
    vsFG_Price->SetRedraw(redraw);
}

bool frmSPricePlan::SavePlan() {
    if (IsBlank(kvTSaleReportID->Text())) {
        FormParts::Info(msg::RequiredMissing());
        kvTSaleReportID->setFocus();
        return false;
    }
    // An open cell edit is committed first, or GridLines would read the old text of that cell. If
    // the edit is refused, the save ends before anything is written.
    if (vsFG_Price->IsEditing() && !vsFG_Price->FinishEditing()) return false;
    frmPrompt::pubShowMe(kSaving, false, true, 1500);
    QString stale;
    try {
        // A plan typed under another number than the one opened was never
        // read here: it is taken as it stands.
        const QString number = TrimSpaces(kvTSaleReportID->Text());
        PlanReading fresh;
        // After NewPlan stampPlan_ is empty, so a typed number differs from it and is read just
        // now. For a plan opened here the reading from its opening is used, so that a change made
        // since then can be noticed.
        if (number != stampPlan_) fresh = ReadPlan(*gConn, number);
        // The leading colons are needed: inside the class the plain name would find the member
        // function, not the one that writes to the database.
        stale = ::SavePlan(*gConn, number, kvTReportDate->Text(), pricegrid::GridLines(vsFG_Price),
                           number != stampPlan_ ? fresh : reading_);
    } catch (const DbError& e) {
        ClosePrompt();
        FormParts::Info(ErrorNumberText(e));
        return false;
    }
    // A text that is not empty is the reason the save was refused. The entry stays in the window,
    // and false also keeps closeEvent from closing it.
    if (!stale.isEmpty()) {
        ClosePrompt();
        FormParts::Info(stale);
        return false;
    }
    // Reloads the item list while the saving notice is still up. It also ends the entry, so a
    // later close or 新增 does not ask about it again.
    NewPlan();
    ClosePrompt();
    StartNewEntry(this, kvTSaleReportID);
    return true;
}

// kvbGroup_Click comes here just outside editing, when the number box is locked and still names
// the plan that was opened.
void frmSPricePlan::DeletePlan() {
    if (FormParts::Info(msg::ConfirmDelete(), ui::vbOKCancel) != ui::vbOK) return;
    try {
        ::DeletePlan(*gConn, kvTSaleReportID->Text());
    } catch (const DbError& e) {
        FormParts::Info(ErrorNumberText(e));
        return;
    }
    NewPlan();
    StartNewEntry(this, kvTSaleReportID);
}

void frmSPricePlan::OpenPlan() {
    const QString number = TrimSpaces(kvTSaleReportID->Text());
    // Leaving the box with the loaded number reads nothing, so changes under way and the reading
    // taken at opening are kept. A number without lines is not remembered in strLoadedPlan and is
    // looked up again each time the box is left.
    if (number == strLoadedPlan || IsBlank(number)) return;
    // The plan is read for the save before the window lists it, so a change
    // between the two refuses the save rather than slip under it.
    reading_ = ReadPlan(*gConn, number, vsFG_Price->Rows());
    stampPlan_ = number;
    QString date;
    if (ReadPlanHeader(*gConn, number, &date)) {
        kvTReportDate->SetText(date);
        {
            // With the signals blocked AllChosen is called by hand, which lists the items even
            // when OptAll was already on and toggled would not have fired.
            const QSignalBlocker b1(OptAll), b2(OptCat), b3(OptSingleItem), b4(OptNoPrice);
            OptAll->setChecked(true);
        }
        AllChosen();
    }
    // A plan that has lines opens locked, and 修改 is needed to change it. For a number without
    // lines the entry goes on as it was.
    if (PlanHasLines(*gConn, number)) {
        strLoadedPlan = number;
        blnEditing = false;
        OptSalePrice->setEnabled(false);
        OptCost->setEnabled(false);
        LockPlan(true);
    } else {
        OptSalePrice->setEnabled(true);
        OptCost->setEnabled(true);
    }
}

// The order matters: the prices are matched to rows by item code, so the rows must be bound first,
// and they are written after the formatting has set up the columns and filler rows.
void frmSPricePlan::LoadList(Recordset& rs) {
    vsFG_Price->SetRedraw(false);
    vsFG_Price->SetDataSource(rs);
    FormatPriceGrid();
    FillPlanPrices();
    vsFG_Price->SetRedraw(true);
}

// Text and tag go together, since the tag is the rate its column was last computed from. Clearing
// just the text would make the next leaving of the box look like a change and compute the column
// again.
void frmSPricePlan::ClearRates() {
    for (QLineEdit* box : {txtRetailRate, txtWholeSaleRate, txtAgentRate, txtLowestRate}) {
        box->clear();
        SetControlTag(box, QString());
    }
}

// Empties the category box whether the row is shown or hidden. The box's tag, the category last
// loaded, is not touched here; the other three choices clear it, so coming back to categories
// loads even the same one afresh.
void frmSPricePlan::ShowCategoryRow(bool shown) {
    lblCat->setVisible(shown);
    kvTIcat->setVisible(shown);
    lblCatName->setVisible(shown);
    kvTIcat->SetText(QString());
    lblCatName->clear();
}

void frmSPricePlan::ShowItemRow(bool shown) {
    lblItem->setVisible(shown);
    kvTItemName->setVisible(shown);
}

void frmSPricePlan::AllChosen() {
    ClearRates();
    ShowCategoryRow(false);
    ShowItemRow(false);
    strLoadedItem.clear();
    SetControlTag(kvTIcat, QString());
    Recordset rs = PlanItemList(*gConn, PlanItemSet::All);
    LoadList(rs);
}

// Leaves the grid without items; the list comes from CategoryValidate once a category is typed or
// picked.
void frmSPricePlan::CategoryChosen() {
    ClearRates();
    ShowCategoryRow(true);
    ShowItemRow(false);
    kvTItemName->SetText(QString());
    strLoadedItem.clear();
    pricegrid::ClearBody(vsFG_Price);
}

// strLoadedItem needs no clearing here, because the handlers of the other three choices have done
// it. The item list comes from ItemValidate.
void frmSPricePlan::SingleItemChosen() {
    ClearRates();
    ShowCategoryRow(false);
    ShowItemRow(true);
    kvTItemName->SetText(QString());
    SetControlTag(kvTItemName, QString());
    SetControlTag(kvTIcat, QString());
    pricegrid::ClearBody(vsFG_Price);
}

void frmSPricePlan::UnpricedChosen() {
    ClearRates();
    ShowCategoryRow(false);
    ShowItemRow(false);
    strLoadedItem.clear();
    SetControlTag(kvTIcat, QString());
    pricegrid::ClearBody(vsFG_Price);
    // The plan number in the box at the moment of the choice goes into the query along with the
    // kind of list.
    Recordset rs = PlanItemList(*gConn, PlanItemSet::Unpriced, QString(), kvTSaleReportID->Text());
    LoadList(rs);
}

// Computes all four columns again on the new basis, so prices typed by hand are replaced too. The
// boxes must stand in the order of the columns, 5 to 8, the same pairing RateColumn gives.
void frmSPricePlan::BasisChosen() {
    const QLineEdit* boxes[] = {txtRetailRate, txtWholeSaleRate, txtAgentRate, txtLowestRate};
    for (int k = 0; k < 4; ++k) CalcPriceColumn(rt::ToDouble(boxes[k]->text()), pricegrid::kFirstPriceCol + k);
}

// Accepts a name or a code, puts the code in the box and loads the items of that category.
void frmSPricePlan::CategoryValidate() {
    if (IsBlank(kvTIcat->Text())) return;
    const QString typed = TrimSpaces(kvTIcat->Text());
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select CatCode,CatName from iCat where CatName=? or CatCode=?"),
                                        {typed, typed});
    if (rs.IsEOF()) {
        lblCatName->clear();
        pricegrid::ClearBody(vsFG_Price);
        RefuseCode(kvTIcat);
        return;
    }
    const QString code = FieldValue(rs.Fields(0)).toString();
    kvTIcat->SetText(code);
    lblCatName->setText(FieldValue(rs.Fields(1)).toString());
    // The tag holds the category the grid was loaded for. Passing through the box without a change
    // must not load the list again, as that would lose prices typed since.
    if (ControlTag(kvTIcat) == code) return;
    SetControlTag(kvTIcat, code);
    Recordset items = PlanItemList(*gConn, PlanItemSet::Category, code);
    LoadList(items);
    rules_->LeaveCell();
}

// Unlike the category box, this one ends up showing the name, while the code goes into its tag and
// into the query. strLoadedItem holds the name loaded last, so leaving the box unchanged keeps the
// grid and the prices typed in it.
void frmSPricePlan::ItemValidate() {
    if (IsBlank(kvTItemName->Text())) return;
    const QString typed = TrimSpaces(kvTItemName->Text());
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select ItemID,ItemName from iItem where ItemID=? or ItemName=?"), {typed, typed});
    if (rs.IsEOF()) {
        // Forgotten too, so that picking the item shown before loads it again.
        strLoadedItem.clear();
        pricegrid::ClearBody(vsFG_Price);
        RefuseCode(kvTItemName);
        return;
    }
    const QString name = FieldValue(rs.Fields(1)).toString();
    kvTItemName->SetText(name);
    if (strLoadedItem == name) return;
    strLoadedItem = name;
    const QString code = FieldValue(rs.Fields(0)).toString();
    SetControlTag(kvTItemName, code);
    Recordset items = PlanItemList(*gConn, PlanItemSet::Item, code);
    LoadList(items);
    rules_->LeaveCell();
}

void frmSPricePlan::DateValidate() {
    // The date of a plan shown locked stays as it was stored, even when the keyboard passes
    // through the box.
    if (kvTReportDate->Locked()) return;
    PutDateText(kvTReportDate, DateTextOrToday);
}

void frmSPricePlan::PickPlan() {
    gPopSQL = QStringLiteral("select SaleReportID as 定价单号,ReportDate as 定价日期 from sPrice");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvTSaleReportID->SetText(gPopResult.value(1).toString());
    // Called directly, because setting the text from code does not make the box lose the keyboard,
    // the event that otherwise opens the plan.
    OpenPlan();
}

void frmSPricePlan::PickCategory() {
    gPopSQL = QStringLiteral("SELECT iCat.CatCode as 类别代码, iCat.CatName as 类别名称  From iCat  where "
                             "lastlevel=true order by catcode ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvTIcat->SetText(gPopResult.value(1).toString());
    lblCatName->setText(gPopResult.value(2).toString());
    // Here the check is also what loads the items; without it a picked category would show its
    // name over an empty grid until the box is left.
    CategoryValidate();
}

void frmSPricePlan::PickItem() {
    gPopSQL = QStringLiteral("select ItemID as 货品代码,ItemName as 货品名称,Unit as 单位 from iItem ");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    SetControlTag(kvTItemName, gPopResult.value(1).toString());
    kvTItemName->SetText(gPopResult.value(2).toString());
    ItemValidate();
}

void frmSPricePlan::PickDate() { ShowDatePicker(this, ControlTag(this)); }

// Pairs each rate box with its grid column. Other widgets, and null, give -1, so callers use a
// result above 0 as the test that a widget is a rate box before casting it.
int frmSPricePlan::RateColumn(const QObject* box) const {
    if (box == txtRetailRate) return 5;
    if (box == txtWholeSaleRate) return 6;
    if (box == txtAgentRate) return 7;
    if (box == txtLowestRate) return 8;
    return -1;
}

// A rate changed since its column was computed computes the column again:
// as the box is left, and as a save is pressed in it, so the prices stored
// are those of the rate shown.
void frmSPricePlan::RateLeft(QLineEdit* box) {
    const int col = RateColumn(box);
    // Texts are compared, not numbers: with the tag at 20, leaving 20 does nothing, while 25 and
    // also 20.0 compute the column again.
    if (col < 0 || box->text() == ControlTag(box)) return;
    SetControlTag(box, box->text());
    CalcPriceColumn(rt::ToDouble(box->text()), col);
}

bool frmSPricePlan::eventFilter(QObject* watched, QEvent* event) {
    const int col = RateColumn(watched);
    if (col > 0) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) {
            if (box == txtRetailRate || box == txtWholeSaleRate)
                // After the box's own focus handling, before the next key.
                ui::Later(box, [box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            // A message box or picker over the window is no leaving of the
            // box. Its tag is the rate its column was computed from (never
            // the text it had as the keyboard came back after a message, the
            // rate typed before it): a rate left unchanged computes nothing,
            // so prices typed by hand stay.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) RateLeft(box);
        }
    }
    // The rate boxes are just watched: the event is not used up here and goes on through the base
    // window's filter.
    return WorkWindow::eventFilter(watched, event);
}

void frmSPricePlan::Form_KeyPress(int& keyAscii) {
    // Outside editing the key is used up, Enter included, and the user is told that the plan is
    // locked.
    if (!blnEditing) {
        keyAscii = 0;
        FormParts::Info(msg::Locked());
        return;
    }
    QWidget* active = ActiveControl(this);
    if (keyAscii == 13) {
        // In the grid Enter moves to the next cell; the cell editor does so itself.
        if (active == vsFG_Price) {
            if (!vsFG_Price->IsEditing()) {
                keyAscii = 0;
                rules_->NextCell();
            }
            return;
        }
        keyAscii = 0;
        if (active == kvTReportDate) DateValidate();
        FocusNextField(this);
        return;
    }
    // The general filter runs first, and a key it drops goes no further. What is left must still
    // pass the number or date filter of the box it is meant for.
    keyAscii = DbAccess::FilterCharKey(keyAscii, kRefused, false, false);
    if (keyAscii == 0) return;
    if (RateColumn(active) > 0) {
        auto* box = static_cast<QLineEdit*>(active);
        // selectionStart gives -1 when nothing is selected, so the cursor position stands in for
        // it. In 12.5 with 2.5 selected, the filter gets start 1 and length 3 and can judge the
        // text as it will be after the key.
        const int selStart = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        keyAscii = DbAccess::FilterNumberKey(keyAscii, box->text(), intPriceDecimals, selStart,
                                             int(box->selectedText().size()), false);
    } else if (active == kvTReportDate) {
        keyAscii = FilterDateKey(keyAscii);
    }
}

void frmSPricePlan::Print() {
    // Labels and values alternate, parted by upright bars. They come from the boxes and the grid
    // as they stand, whether or not they have been saved.
    const QString texts =
        QStringLiteral("定价方案:|") + kvTSaleReportID->Text() + QStringLiteral("|定价日期:|") + kvTReportDate->Text();
    PrintGrid(QStringLiteral("Sprice"), ControlTag(this), 2, vsFG_Price, 0, 4, texts);
}

void frmSPricePlan::closeEvent(QCloseEvent* event) {
    // A locked plan or an entry without a number closes without a question.
    if (blnEditing && !IsBlank(kvTSaleReportID->Text())) {
        const int answer = AskSaveEntry(this, QStringLiteral("退出"), ui::vbYesNoCancel);
        // Cancel, or a save that did not go through, keeps the window with the entry.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveFromToolbar())) {
            event->ignore();
            return;
        }
    }
    WorkWindow::closeEvent(event);
}
