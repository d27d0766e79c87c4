/*
 * Builds the expense query window and fills its three grids: spending per category and the list of
 * claims on two tabs, and employee advances in a frame laid over the same area. The option buttons
 * and boxes are the only query state. Filter copies them into one ExpenseQueryFilter, and
 * ExpenseQueryRun picks the view and hands over to the methods that load it. Both lookup boxes for
 * categories and claims work on a text and a tag, so the code behind a category travels in the tag
 * while its name is shown. Double-clicking a claim or an advance opens the matching window by
 * name.
 */
#include "accounting/expenses/expense_list.h"

#include "accounting/expenses/expense_records.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/kit/ask_again.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_calls.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "printing/print_entry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDate>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QResizeEvent>

namespace {

const QString kCaption = QStringLiteral("费用查询");

// Gives the same shape the date boxes hold. Month and day are padded to two digits, so the text is
// 4+1+2+1+2+1 = 11 characters, exactly the maximum length set on those boxes.
QString CnDate(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }

// Qt makes radio buttons with the same parent exclusive among themselves. The six options placed
// directly on the window would therefore act as one set, and choosing a date option would clear
// the choice of view. A button group for each question keeps the answers independent.
void Pair(QWidget* owner, QRadioButton* a, QRadioButton* b, QRadioButton* c = nullptr) {
    auto* group = new QButtonGroup(owner);
    group->addButton(a);
    group->addButton(b);
    if (c) group->addButton(c);
}

FlexGrid* MakeGrid(QWidget* parent, const QString& name) {
    auto* g = new FlexGrid(parent);
    g->setObjectName(name);
    return g;
}

} // namespace

frmAExpenseList::frmAExpenseList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAExpenseList"));
    OptExpense = FormParts::Option(this, QStringLiteral("OptExpense"), QStringLiteral("费用"), 200, 740, 800);
    OptEmpExp = FormParts::Option(this, QStringLiteral("OptEmpExp"), QStringLiteral("借支"), 1000, 740, 800);
    optDateRange = FormParts::Option(this, QStringLiteral("optDateRange"), QStringLiteral("时间范围"), 2100, 740, 1200);
    optAllDate = FormParts::Option(this, QStringLiteral("optAllDate"), QStringLiteral("全部时间"), 3300, 740, 1200);
    LblDate = FormParts::Caption(this, QStringLiteral("LblDate"), QStringLiteral("从                    到"), 4600, 760,
                                 2700);
    kvtDateFr = FormParts::LookupBox(this, QStringLiteral("kvtDateFr"), 11, 4900, 740, 1800);
    kvtDateTo = FormParts::LookupBox(this, QStringLiteral("kvtDateTo"), 11, 7000, 740, 1800);
    // The label spans the whole stretch from the first word to the last, so it goes to the bottom
    // of the stacking order and the date boxes lie on top of it.
    LblDate->lower();
    optAll = FormParts::Option(this, QStringLiteral("optAll"), QStringLiteral("全部费用"), 2100, 1120, 1200);
    optKind = FormParts::Option(this, QStringLiteral("optKind"), QStringLiteral("根据类别"), 3300, 1120, 1200);
    kvExpenseKind = FormParts::LookupBox(this, QStringLiteral("kvExpenseKind"), 50, 4600, 1100, 2100);
    Pair(this, OptExpense, OptEmpExp);
    Pair(this, optDateRange, optAllDate);
    Pair(this, optAll, optKind);

    vsTab = new IndexTab(this);
    vsTab->setObjectName(QStringLiteral("vsTab"));
    vsTab->SetCaption(QStringLiteral("分类表|明细表"));
    geom::SetGeometry(vsTab, 100, 1550, 8800, 4600);
    // Qt holds back the resize event of a widget that is not yet shown. It is sent by hand here,
    // and each page is then stretched to its parent, because the grids and captions below take
    // their size and position from the page's width and height.
    QResizeEvent pagesResize(vsTab->size(), QSize());
    QApplication::sendEvent(vsTab, &pagesResize);
    for (int tab = 0; tab < vsTab->NumTabs(); ++tab)
        if (QWidget* page = vsTab->Page(tab); page && page->parentWidget()) page->resize(page->parentWidget()->size());
    QWidget* perCategory = vsTab->Page(0);
    QWidget* claims = vsTab->Page(1);
    vsFGExpense = MakeGrid(perCategory, QStringLiteral("vsFGExpense"));
    geom::SetGeometry(vsFGExpense, 60, 60, geom::Width(perCategory) - 120, geom::Height(perCategory) - 120);
    vsF1 = MakeGrid(claims, QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 60, 60, geom::Width(claims) - 120, geom::Height(claims) - 480);
    FormParts::Caption(claims, QStringLiteral("lblCountCaption"), QStringLiteral("共有记录"), 120,
                       geom::Height(claims) - 360);
    lblCount =
        FormParts::Caption(claims, QStringLiteral("lblCount"), QString(), 1000, geom::Height(claims) - 360, 1500);
    FormParts::Caption(claims, QStringLiteral("lblMoneyCaption"), QStringLiteral("合计实报金额"), 3000,
                       geom::Height(claims) - 360);
    lblMoney =
        FormParts::Caption(claims, QStringLiteral("lblMoney"), QString(), 4200, geom::Height(claims) - 360, 2000);

    // Occupies the same rectangle as vsTab. ExpenseQueryRun shows one and hides the other, so a
    // change to either geometry belongs in both.
    FraEE = new QGroupBox(this);
    FraEE->setObjectName(QStringLiteral("FraEE"));
    geom::SetGeometry(FraEE, 100, 1550, 8800, 4600);
    OptEmpDate = FormParts::Option(FraEE, QStringLiteral("OptEmpDate"), QStringLiteral("按时间排序"), 150, 120, 1500);
    OptEmpDept = FormParts::Option(FraEE, QStringLiteral("OptEmpDept"), QStringLiteral("按部门排序"), 1800, 120, 1500);
    OptEmpID = FormParts::Option(FraEE, QStringLiteral("OptEmpID"), QStringLiteral("按员工排序"), 3450, 120, 1500);
    Pair(this, OptEmpDate, OptEmpDept, OptEmpID);
    vsFGEmpExp = MakeGrid(FraEE, QStringLiteral("vsFGEmpExp"));
    geom::SetGeometry(vsFGEmpExp, 60, 500, 8680, 4040);

    connect(optDateRange, &QRadioButton::toggled, this, &frmAExpenseList::DateShown);
    connect(optKind, &QRadioButton::toggled, this, &frmAExpenseList::KindShown);
    for (kvText* box : {kvtDateFr, kvtDateTo}) {
        connect(box, &kvText::GotFocus, this, [box] { box->SetMaxLength(11); });
        // The key code is passed by reference, so what FilterDateKey returns replaces the key
        // typed.
        connect(box, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
        connect(box, &kvText::BtnClick, this, [this] { ShowDatePicker(this, ControlTag(this)); });
    }
    // A blank date box is left blank. Text in it is rewritten when the focus leaves, with a
    // different conversion for the start than for the end.
    connect(kvtDateFr, &kvText::LostFocus, this, [this] {
        if (!IsBlank(kvtDateFr->Text())) PutDateText(kvtDateFr, NormalizeDateText);
    });
    connect(kvtDateTo, &kvText::LostFocus, this, [this] {
        if (!IsBlank(kvtDateTo->Text())) PutDateText(kvtDateTo, DateTextOrToday);
    });
    connect(kvExpenseKind, &kvText::GotFocus, this, [this] { kvExpenseKind->SetMaxLength(50); });
    connect(kvExpenseKind, &kvText::BtnClick, this, &frmAExpenseList::PickKind);
    connect(kvExpenseKind, &kvText::LostFocus, this, &frmAExpenseList::KindLeft);
    connect(vsF1, &FlexGrid::DblClick, this, &frmAExpenseList::OpenClaim);
    connect(vsFGEmpExp, &FlexGrid::DblClick, this, &frmAExpenseList::OpenAdvances);

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("打印查询帮助"), this, kCaption);
    geom::Resize(this, 9120, 6500);
    LayoutFrame();
    // The letters of "从 … 到" spread so that the first date box fits between
    // the two words and the second follows the last.
    QFont spaced = LblDate->font();
    const QFontMetrics plain(spaced);
    const QString text = LblDate->text();
    const int need = plain.horizontalAdvance(QStringLiteral("从到")) + kvtDateFr->width() + 12;
    // The missing width is shared out over all characters, since letter spacing is added after
    // each one. For example, 20 characters measuring 120 pixels where 160 are needed get 2 pixels
    // each. If the text is already wide enough, zero keeps the letters from being squeezed
    // together.
    spaced.setLetterSpacing(QFont::AbsoluteSpacing,
                            qMax(0.0, double(need - plain.horizontalAdvance(text)) / text.size()));
    LblDate->setFont(spaced);
    const QFontMetrics wide(spaced);
    kvtDateFr->move(LblDate->x() + wide.horizontalAdvance(QStringLiteral("从")) + 2, kvtDateFr->y());
    LblDate->resize(wide.horizontalAdvance(text) + 4, LblDate->height());
    kvtDateTo->move(LblDate->x() + wide.horizontalAdvance(text) + 4, kvtDateTo->y());
    OptExpense->setChecked(true);
    optAll->setChecked(true);
    OptEmpID->setChecked(true);
    // The toggled signal fires only on a change, and optKind may never have been checked, so
    // checking optAll need not reach KindShown. The direct call makes sure the category box starts
    // hidden; DateShown is called directly below in the same way.
    KindShown(false);
    optDateRange->setChecked(true);
    DateShown(true);
    const QDate day = ProposedDate();
    // The range opens on the first of the proposed day's month and ends on that day: a proposed
    // 15th gives the 1st to the 15th. Both boxes must be filled before the first query, because
    // Filter reads them.
    kvtDateFr->SetText(CnDate(QDate(day.year(), day.month(), 1)));
    kvtDateTo->SetText(CnDate(day));
    ExpenseQueryRun();
    WriteOpeningLog(this, kCaption);
}

frmAExpenseList::~frmAExpenseList() = default;

// Buttons are recognised by their caption, not their index, so a renamed button must be renamed
// here too. The print button sends the claim grid as the last query filled it, and other captions
// go to the base class.
void frmAExpenseList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询"))
        ExpenseQueryRun();
    else if (word == QStringLiteral("打印"))
        PrintGrid(QStringLiteral("aExpenseList"), ControlTag(this), 2, vsF1);
    else
        WorkWindow::kvbGroup_Click(index);
}

ExpenseQueryFilter frmAExpenseList::Filter() const {
    ExpenseQueryFilter f;
    f.dateRange = optDateRange->isChecked();
    f.dateFrom = kvtDateFr->Text();
    f.dateTo = kvtDateTo->Text();
    // Choosing the category option with nothing in the box does not narrow the query. The code
    // below is copied either way and counts only when this flag is set.
    f.byCategory = optKind->isChecked() && !IsBlank(kvExpenseKind->Text());
    f.categoryCode = ControlTag(kvExpenseKind);
    // Sorting by employee is the fallback when neither of the other two options is checked.
    f.order = OptEmpDate->isChecked()   ? ExpenseQueryFilter::ByDate
              : OptEmpDept->isChecked() ? ExpenseQueryFilter::ByDept
                                        : ExpenseQueryFilter::ByEmp;
    return f;
}

// The advances view runs one query, the other view runs two with the same filter so that both tabs
// agree. A rerun also returns the user to the first tab.
void frmAExpenseList::ExpenseQueryRun() {
    if (OptEmpExp->isChecked()) {
        vsTab->hide();
        FraEE->show();
        ExpenseQueryAdvances();
        FraEE->update();
    } else {
        FraEE->hide();
        vsTab->show();
        vsTab->SetCurrTab(0);
        ExpenseQueryCategories();
        ExpenseQueryClaims();
        vsTab->update();
    }
}

// Every row comes from the category query, which takes no filter; only the sums depend on it. On a
// database error the grid shrinks to its heading row with five columns, so the headings and
// formats applied afterwards still have columns to land on and drawing is switched on again.
void frmAExpenseList::ExpenseQueryCategories() {
    FlexGrid* g = vsFGExpense;
    g->SetRedraw(false);
    try {
        Recordset rs = ExpenseQueryCategoryRows(*gConn);
        g->SetFixedCols(0);
        g->SetDataSource(rs);
        // The sums are read once and joined to the rows by their code.
        const QHash<QString, QPair<double, double>> sums = ExpenseQueryCategorySums(*gConn, Filter());
        for (int r = 1; r < g->Rows(); ++r) {
            // The code is upper-cased for the lookup, so "a01" finds the sums stored under "A01"
            // and the hash keys must be in upper case. A category without sums keeps what the
            // query gave in columns 3 and 4.
            const auto it = sums.constFind(g->TextMatrix(r, 0).toUpper());
            if (it == sums.constEnd()) continue;
            g->SetTextMatrix(r, 3, rt::NumberText(it->first));
            g->SetTextMatrix(r, 4, rt::NumberText(it->second));
        }
    } catch (const DbError& e) {
        g->SetRows(1);
        g->SetCols(5);
        FormParts::Info(ErrorNumberText(e));
    }
    g->SetFormatString(QStringLiteral("费用代码|费用类别|本年预算|报销金额|实报金额"));
    g->SetColWidth(-1, 1000);
    for (int c = 2; c <= 4; ++c) g->SetColFormat(c, QStringLiteral("#,##0.00"));
    SetGridFormat(g, QStringLiteral("<<>>>"), true);
    g->SetEditable(false);
    g->SetRedraw(true);
}

// Fills the claim grid, then counts and totals the rows from the grid itself, so the figures
// beneath describe what is listed. If the query fails, both stay at zero and the labels say so.
void frmAExpenseList::ExpenseQueryClaims() {
    FlexGrid* g = vsF1;
    g->SetRedraw(false);
    int count = 0;
    double total = 0;
    try {
        Recordset rs = ExpenseQueryClaimRows(*gConn, Filter());
        g->SetFixedCols(0);
        g->SetDataSource(rs);
        for (int r = 1; r < g->Rows(); ++r) {
            // Row 0 is the heading. The first row without a number ends the count, so nothing
            // after it enters the total.
            if (IsBlank(g->TextMatrix(r, 0))) break;
            ++count;
            // Rounding after every addition keeps binary fractions from building up: 0.1 + 0.2 is
            // brought back to 0.3 before the next amount is added.
            total = RoundTo(total + g->ValueMatrix(r, 5), 2);
        }
    } catch (const DbError& e) {
        g->SetRows(1);
        g->SetCols(6);
        FormParts::Info(ErrorNumberText(e));
    }
    lblCount->setText(QString::number(count) + QStringLiteral(" 条"));
    lblMoney->setText(rt::Format(total, QStringLiteral("￥#,##0.00")));
    g->SetFormatString(QStringLiteral("费用代码|费用类别|录入日期|报销人员|报销金额|实报金额"));
    g->SetColWidth(-1, 1000);
    // The date column is widened after the width for all columns, which would otherwise overwrite
    // it.
    g->SetColWidth(2, 1500);
    g->SetColFormat(2, QStringLiteral("YYYY年MM月DD日"));
    g->SetColFormat(4, QStringLiteral("#,##0.00"));
    g->SetColFormat(5, QStringLiteral("#,##0.00"));
    SetGridFormat(g, QStringLiteral("<<<<>>"), true);
    g->SetEditable(false);
    g->SetRedraw(true);
}

void frmAExpenseList::ExpenseQueryAdvances() {
    FlexGrid* g = vsFGEmpExp;
    g->SetRedraw(false);
    try {
        Recordset rs = ExpenseQueryAdvanceRows(*gConn, Filter());
        g->SetFixedCols(0);
        g->SetDataSource(rs);
    } catch (const DbError& e) {
        // Seven columns are kept for the headings below, even with no rows to show.
        g->SetRows(1);
        g->SetCols(7);
        FormParts::Info(ErrorNumberText(e));
    }
    g->SetFormatString(QStringLiteral("借款日期|员工代码|员工名称|借款上限|借款金额|还款金额|借款余额"));
    g->SetColWidth(-1, 1000);
    g->SetColWidth(0, 1500);
    g->SetColFormat(0, QStringLiteral("YYYY年MM月DD日"));
    for (int c = 3; c <= 6; ++c) g->SetColFormat(c, QStringLiteral("#,##0.00"));
    SetGridFormat(g, QStringLiteral("<><>>>>"), true);
    g->SetEditable(false);
    g->SetRedraw(true);
}

// Hiding the boxes does not empty them, so the dates come back when the range option is chosen
// again. Meanwhile Filter marks them as not in use.
void frmAExpenseList::DateShown(bool shown) {
    kvtDateFr->setVisible(shown);
    kvtDateTo->setVisible(shown);
    LblDate->setVisible(shown);
}

void frmAExpenseList::KindShown(bool shown) {
    kvExpenseKind->setVisible(shown);
    // Only the text is emptied, not the tag. That is enough to drop the old category, since Filter
    // ignores the code while the box is blank.
    if (shown) kvExpenseKind->SetText(QString());
}

// The picker takes its query from gPopSQL and answers in gPopResult: item 0 tells whether a row
// was chosen, item 1 is the code and item 2 the name. Without a choice, the box and its tag stay
// as they were.
void frmAExpenseList::PickKind() {
    gPopSQL = QStringLiteral("select CatID as 类别代码,Category as 类别名称 from aExpenseCat where catBase<>0 "
                             "order by CatID");
    ShowPopPicker(this);
    if (!gPopResult.value(0).toBool()) return;
    kvExpenseKind->SetText(gPopResult.value(2).toString());
    SetControlTag(kvExpenseKind, gPopResult.value(1).toString());
}

void frmAExpenseList::KindLeft() {
    const QString typed = TrimSpaces(kvExpenseKind->Text());
    if (typed.isEmpty()) {
        SetControlTag(kvExpenseKind, QString());
        return;
    }
    // A category typed rather than picked is looked up by its code or name,
    // so the limit is the one shown; one that no base category has is
    // emptied, and the keyboard stays for another.
    Recordset rs;
    try {
        // The same text is bound twice, once against the code and once against the name. If it is
        // the code of one category and the name of another, the lower CatID wins.
        rs = gConn->OpenRecordset(QStringLiteral("select CatID,Category from aExpenseCat where catBase<>0 and "
                                                 "(CatID=? or Category=?) order by CatID limit 1"),
                                  {typed, typed});
    } catch (const DbError&) {
        return;
    }
    if (rs.IsEOF()) {
        // A category of none is said, emptied and asked for again.
        RefusalTold(kvExpenseKind).Tell();
        kvExpenseKind->SetText(QString());
        SetControlTag(kvExpenseKind, QString());
        AskAgain(kvExpenseKind);
        return;
    }
    // Code and name are both replaced from the row found. Typing the code 12 of a category named
    // 差旅费 leaves 差旅费 in the box and 12 in the tag.
    SetControlTag(kvExpenseKind, FieldValue(rs.Fields(0)).toString());
    kvExpenseKind->SetText(FieldValue(rs.Fields(1)).toString());
}

void frmAExpenseList::OpenClaim() {
    // The row under the mouse is preferred. Over the heading or outside the rows, the grid's
    // current row is used instead.
    const int row = vsF1->MouseRow() >= 1 ? vsF1->MouseRow() : vsF1->Row();
    if (row < 1 || row >= vsF1->Rows()) return;
    const QString number = vsF1->TextMatrix(row, 0);
    // An empty number must not be passed on, because pubShowMe closes the claim window on one.
    if (number.isEmpty()) return;
    // The method is named in a string and called at run time, so the compiler does not notice if
    // pubShowMe is renamed or its argument changes.
    OpenWindowEntry(QStringLiteral("frmAExpense"), "pubShowMe", Q_ARG(QString, number));
}

void frmAExpenseList::OpenAdvances() {
    const int row = vsFGEmpExp->Row();
    if (row < 1 || row >= vsFGEmpExp->Rows()) return;
    const QString emp = vsFGEmpExp->TextMatrix(row, 1);
    if (IsBlank(emp)) return;
    // Clearing just the minimized and maximized bits brings the window back to normal size and
    // leaves its other state bits alone.
    if (QWidget* w = OpenWindowEntry(QStringLiteral("frmAEmpExpense"), "pubShowMe", Q_ARG(QString, emp)))
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

// Enter works like Tab. The key is set to 0 so that it is not handled further, and moving the
// focus sets off the leaving checks of the date and category boxes.
void frmAExpenseList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
    }
}

void frmAExpenseList::closeEvent(QCloseEvent* event) {
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
