/*
 * Lets the user pick a kind of report, a report of that kind and its conditions, then opens the
 * window that shows it. Choosing a kind refills the list and sets up the condition panel, and
 * moving in the list adjusts the panel and the description. A double click copies the conditions
 * to global variables, or for salary reports to the arguments of a call, before the report window
 * comes forward. Lookup boxes show a name while their control tag holds the code, and the code is
 * what the report receives.
 */
#include "reports/custom/report_centre.h"
#include "common/kit/ask_again.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_parts.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/report_catalogue.h"
#include "common/text_procs.h"
#include "common/user_rights.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/transaction.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "reports/custom/custom_report_sheet.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QRadioButton>

#include <cmath>

namespace {

const QString kCaption = QStringLiteral("报表中心");
// Dynamic property of a lookup box with the name last set by SetLookup; WatchLookup compares the
// text with it to see whether the code still holds.
const char* const kShownName = "kvShownName";

// The day is literal text in the format, so a proposed date of 17 March gives a text ending in
// 03月01日.
QString FirstOfMonth() { return ProposedDate().toString(QStringLiteral("yyyy年MM月01日")); }

int LeadingInt(const QString& text) { return int(rt::CLng(rt::Val(text.trimmed()))); }

// Loads (or finds) the report window of the class and runs its refresh;
// nothing while no window of that class is known.
void RefreshReportWindow(const QString& className) {
    QWidget* w = WindowRegistry::GetByName(className);
    if (!w) return;
    // The method is found by its name at run time, so formrefresh must stay invokable under this
    // spelling. The direct call finishes the refresh before the window is brought forward.
    QMetaObject::invokeMethod(w, "formrefresh", Qt::DirectConnection);
    WindowRegistry::BringForward(w);
}

} // namespace

frmreportCenter::frmreportCenter(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmreportCenter"));
    BuildControls();
    InitForm(QStringLiteral("Others"), gMenuKey, QStringLiteral("帮助"), this, kCaption);
    SetFormHelpContextID(this, kHelpContext);
    geom::Resize(this, 9300, 6400);
    LayoutFrame();

    // Dates are set here as well as in ResetParameters, because a user without any report right
    // never gets that far. Year and month are set nowhere else by the centre's resets, so what the
    // user types there survives a change of kind.
    kvtStartdate->SetText(FirstOfMonth());
    kvtEnddate->SetText(DateText(ProposedDate()));
    txtYear->setText(QString::number(ProposedDate().year()));
    kvTPeriod->SetText(QString::number(ProposedDate().month()));
    SetControlTag(kvTPeriod, kvTPeriod->Text());

    // The catalogue of the fixed sales and purchase reports, kept up to date.
    {
        // Both catalogues are committed together, and the block ends the transaction before the
        // list is filled for the first time.
        Transaction tx(*gConn);
        KeepSalesReportCatalogue(*gConn);
        KeepPurchaseReportCatalogue(*gConn);
        tx.Commit();
    }

    blnHasRight_ = false;
    // The two arrays run in step, and the same index is cast to Kind elsewhere: index 2 joins
    // aCustomReport, Option3 and the third kind. A new kind must take the same place in all of
    // them.
    const char* keys[] = {"sReportFixed", "pReport", "aCustomReport", "iReport", "hSalaryPay"};
    QRadioButton* options[] = {Option1, Option2, Option3, Option4, Option5};
    for (int i = 0; i < 5; ++i) {
        const bool may = CanOpenMenu(QString::fromLatin1(keys[i]));
        options[i]->setEnabled(may);
        // One right is enough to use the centre. With none, the flag stays false and both
        // FillReportList and OpenReport return at once.
        if (may) blnHasRight_ = true;
    }
    SelectFirstKind();
    FillReportList();
}

frmreportCenter::~frmreportCenter() = default;

void frmreportCenter::BuildControls() {
    FormParts::Caption(this, QStringLiteral("lblKind"), QStringLiteral("报表类型"), 120, 720);
    const QStringList kinds = {QStringLiteral("销售管理"), QStringLiteral("采购管理"), QStringLiteral("财务管理"),
                               QStringLiteral("库存管理"), QStringLiteral("人事管理")};
    // Holds the addresses of the member pointers, so that the loop can fill the members themselves
    // with the new buttons.
    QRadioButton** options[] = {&Option1, &Option2, &Option3, &Option4, &Option5};
    for (int i = 0; i < 5; ++i) {
        *options[i] =
            FormParts::Option(this, QStringLiteral("Option%1").arg(i + 1), kinds[i], 1100 + i * 1500, 700, 1400);
        // The clicked signal comes from the user, not from setChecked, so code that checks an
        // option must call KindChosen itself, as SelectFirstKind does. The index is captured by
        // value because the loop variable is gone by then.
        connect(*options[i], &QRadioButton::clicked, this, [this, i] { KindChosen(Kind(i)); });
    }
    Option1->setChecked(true);

    FormParts::Caption(this, QStringLiteral("lblChoose"), QStringLiteral("选择报表"), 120, 1100);
    vsReport = new FlexGrid(this);
    vsReport->setObjectName(QStringLiteral("vsReport"));
    geom::SetGeometry(vsReport, 120, 1380, 3900, 4100);
    // Without fixed rows, row 0 is the first report. The salary branches depend on this, since
    // they tell the reports apart by row number.
    vsReport->SetFixedRows(0);
    vsReport->SetFixedCols(0);
    vsReport->SetCols(1);
    vsReport->SetRows(0);
    vsReport->SetEditable(false);
    vsReport->SetSelectionMode(1);
    connect(vsReport, &FlexGrid::RowColChange, this, &frmreportCenter::ChooseReport);
    connect(vsReport, &FlexGrid::DblClick, this, &frmreportCenter::OpenReport);
    lblDescription =
        FormParts::Caption(this, QStringLiteral("lblDescription"), QStringLiteral("备注:"), 120, 5600, 8900);

    FormParts::Caption(this, QStringLiteral("lblCondition"), QStringLiteral("请选择查询条件"), 4200, 1100);
    vsIndexTab1 = new IndexTab(this);
    vsIndexTab1->setObjectName(QStringLiteral("vsIndexTab1"));
    geom::SetGeometry(vsIndexTab1, 4200, 1380, 4900, 2900);
    // The key comes by reference and is zeroed, the same mark of a used key as in Form_KeyPress.
    connect(vsIndexTab1, &IndexTab::KeyDown, this, [](int& k, int) { k = 0; });

    // Pages are addressed by number, so the order of adding matters: 0 holds dates and stock
    // boxes, 1 the period, 2 the employee conditions and 3 the salary totals.
    auto* page0 = new QWidget;
    FormParts::Caption(page0, QStringLiteral("lblStart"), QStringLiteral("起始日期"), 200, 300);
    kvtStartdate = FormParts::LookupBox(page0, QStringLiteral("kvtStartdate"), 0, 1300, 270, 2800);
    FormParts::Caption(page0, QStringLiteral("lblEnd"), QStringLiteral("截止日期"), 200, 750);
    kvtEnddate = FormParts::LookupBox(page0, QStringLiteral("kvtEnddate"), 0, 1300, 720, 2800);
    Label6 = FormParts::Caption(page0, QStringLiteral("Label6"), QStringLiteral("仓库名称"), 200, 1200);
    kvtWareHouse = FormParts::LookupBox(page0, QStringLiteral("kvtWareHouse"), 0, 1300, 1170, 2800);
    Label5 = FormParts::Caption(page0, QStringLiteral("Label5"), QStringLiteral("货品名称"), 200, 1650);
    kvtItem = FormParts::LookupBox(page0, QStringLiteral("kvtItem"), 0, 1300, 1620, 2800);
    vsIndexTab1->AddPage(page0, QStringLiteral("日期"));

    auto* page1 = new QWidget;
    FormParts::Caption(page1, QStringLiteral("lblPeriod"), QStringLiteral("会计期间"), 200, 300);
    txtPeriod = FormParts::TextBox(page1, QStringLiteral("txtPeriod"), 2, 1300, 270, 1200);
    vsIndexTab1->AddPage(page1, QStringLiteral("期间"));

    auto* page2 = new QWidget;
    FormParts::Caption(page2, QStringLiteral("lblDept"), QStringLiteral("部　　门"), 200, 300);
    kvTDept = FormParts::LookupBox(page2, QStringLiteral("kvTDept"), 0, 1300, 270, 2800);
    FormParts::Caption(page2, QStringLiteral("lblEmpType"), QStringLiteral("员工类型"), 200, 750);
    kvtEmpType = FormParts::LookupBox(page2, QStringLiteral("kvtEmpType"), 0, 1300, 720, 2800);
    ChkEmp1 = FormParts::CheckBox(page2, QStringLiteral("ChkEmp1"), QStringLiteral("按员工代码排序"), 300, 1250, 2000);
    ChkDept1 = FormParts::CheckBox(page2, QStringLiteral("ChkDept1"), QStringLiteral("按部门排序"), 2400, 1250, 1800);
    ChkEmp1->setChecked(true);
    vsIndexTab1->AddPage(page2, QStringLiteral("员工"));

    auto* page3 = new QWidget;
    OptTotalDept = FormParts::Option(page3, QStringLiteral("OptTotalDept"), QStringLiteral("按部门"), 300, 300, 1500);
    OptTotalEmpType =
        FormParts::Option(page3, QStringLiteral("OptTotalEmpType"), QStringLiteral("按员工类型"), 2000, 300, 1800);
    OptTotalDept->setChecked(true);
    vsIndexTab1->AddPage(page3, QStringLiteral("汇总"));

    // Year and month sit in a frame of the window, not on a page, so they stay in view when
    // ChooseReport switches between the two salary pages.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    geom::SetGeometry(Frame1, 4200, 4400, 4900, 1050);
    FormParts::Caption(Frame1, QStringLiteral("lblYear"), QStringLiteral("年度"), 200, 380);
    txtYear = FormParts::TextBox(Frame1, QStringLiteral("txtYear"), 4, 800, 350, 1200);
    FormParts::Caption(Frame1, QStringLiteral("lblMonth"), QStringLiteral("月份"), 2300, 380);
    kvTPeriod = FormParts::LookupBox(Frame1, QStringLiteral("kvTPeriod"), 2, 2900, 350, 1400);
    Frame1->hide();

    for (kvText* date : {kvtStartdate, kvtEnddate}) {
        // The call to the picker names the window but no box, so the focus must first be on the
        // date box whose button was pressed.
        connect(date, &kvText::BtnClick, this, [this, date] {
            date->setFocus();
            ShowDatePicker(this, ControlTag(this));
        });
        // A text that is no date is said, put back and the box asked again.
        connect(date, &kvText::LostFocus, this, [date] { PutDateText(date, DateTextOrBlank); });
    }
    // The boxes take the area's focus colours on every focus change through
    // the window kit (SetFocusColor), the pages of the panel and the year and
    // month frame included.
    for (kvText* box : {kvtWareHouse, kvtItem, kvTDept, kvtEmpType}) WatchLookup(box);
    // Each lookup box has two ways in: its button runs a picker, and leaving it resolves typed
    // text to a code. Both end in SetLookup, so name and code are set together.
    connect(kvtWareHouse, &kvText::BtnClick, this, &frmreportCenter::PickWareHouse);
    connect(kvtWareHouse, &kvText::LostFocus, this, &frmreportCenter::WareHouseValidate);
    connect(kvtItem, &kvText::BtnClick, this, &frmreportCenter::PickItem);
    connect(kvtItem, &kvText::LostFocus, this, &frmreportCenter::ItemValidate);
    connect(kvTDept, &kvText::BtnClick, this, &frmreportCenter::PickDept);
    connect(kvTDept, &kvText::LostFocus, this, &frmreportCenter::DeptValidate);
    connect(kvtEmpType, &kvText::BtnClick, this, &frmreportCenter::PickEmpType);
    connect(kvtEmpType, &kvText::LostFocus, this, &frmreportCenter::EmpTypeValidate);
    connect(kvTPeriod, &kvText::BtnClick, this, &frmreportCenter::PickMonth);
    connect(kvTPeriod, &kvText::LostFocus, this, [this] {
        // Rewrites the month only when its number is out of range: 0 becomes 1 and 15 becomes 12,
        // while 7 stays as typed. OpenReport reads the number from the text again.
        const int m = LeadingInt(kvTPeriod->Text());
        if (m < 1)
            kvTPeriod->SetText(QStringLiteral("1"));
        else if (m > 12)
            kvTPeriod->SetText(QStringLiteral("12"));
    });
    FormParts::OnFocus(txtPeriod, [this](bool in) {
        // Entering the box changes nothing; the period is brought into 1 to 12 on leaving it.
        if (in) return;
        if (LeadingInt(txtPeriod->text()) > 12) txtPeriod->setText(QStringLiteral("12"));
        if (LeadingInt(txtPeriod->text()) < 1) txtPeriod->setText(QStringLiteral("1"));
    });
}

frmreportCenter::Kind frmreportCenter::CurrentKind() const { return kind_; }

// Takes the first kind the user may open, so with rights for purchase and inventory alone it is
// purchase. With no option enabled, the kind stays as it was.
void frmreportCenter::SelectFirstKind() {
    QRadioButton* options[] = {Option1, Option2, Option3, Option4, Option5};
    for (int i = 0; i < 5; ++i) {
        if (options[i]->isEnabled()) {
            options[i]->setChecked(true);
            KindChosen(Kind(i));
            return;
        }
    }
}

void frmreportCenter::KindChosen(Kind kind) {
    // The kind must be stored before the refill, because FillReportRows picks its query and panel
    // page from it.
    kind_ = kind;
    FillReportList();
}

// Runs at every refill and so undoes typed dates and period. Warehouse, item, department and
// employee type are left alone, so a pick there outlasts a change of kind.
void frmreportCenter::ResetParameters() {
    kvtStartdate->SetText(FirstOfMonth());
    kvtEnddate->SetText(DateText(ProposedDate()));
    txtPeriod->setText(QString::number(gCurPeriod));
    lblDescription->setText(QString());
    Frame1->hide();
}

void frmreportCenter::SetPanel(bool tabShown, int page) {
    // The page is set even when the panel is being hidden, so a later show() in ChooseReport
    // brings up the right one.
    vsIndexTab1->SetCurrTab(page);
    vsIndexTab1->setVisible(tabShown);
}

// The four widgets lie on the date page, which sales, purchase and inventory share, so they are
// switched separately from the page. The casts give the braced list a single element type.
void frmreportCenter::ShowStockBoxes(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(Label6), static_cast<QWidget*>(kvtWareHouse),
                       static_cast<QWidget*>(Label5), static_cast<QWidget*>(kvtItem)})
        w->setVisible(on);
}

void frmreportCenter::FillReportList() {
    if (!blnHasRight_) return;
    FillReportRows();
    // The list is entered on its first row, as a list that gets the keyboard
    // is; quietly, so the panel stays as the filling set it.
    if (vsReport->Rows() > 0 && vsReport->Row() < 0) {
        // While the grid's signals are blocked, ChooseReport does not run. An inventory list
        // therefore starts with its first row selected but the panel still hidden.
        const QSignalBlocker quiet(vsReport);
        vsReport->Select(0, 0);
    }
}

void frmreportCenter::FillReportRows() {
    vsReport->SetRows(0);
    ResetParameters();
    QString sql;
    switch (kind_) {
        case kSales:
        case kPurchase:
            // The part after the three letters is sorted as a number, so SSS2 comes before SSS10.
            // Two characters are read, so SSS100 would sort as 10.
            SetPanel(true, 0);
            ShowStockBoxes(false);
            // Report ids compare without regard to case ("PPP12" is a purchase report).
            sql = QStringLiteral("select ReportName,Description from gReport where substr(ReportID,1,3)='%1' "
                                 "collate nocase and Type=0 order by cast(substr(ReportID,4,2) as integer)")
                      .arg(kind_ == kSales ? QStringLiteral("SSS") : QStringLiteral("ppp"));
            break;
        case kCustom:
            SetPanel(true, 1);
            sql = QStringLiteral("select ReportName,Description from aCustomReport order by ReportID");
            break;
        case kInventory:
            // The panel starts hidden because some inventory reports take no conditions;
            // ChooseReport shows it when the chosen row needs it.
            SetPanel(false, 0);
            sql = QStringLiteral("select ReportName,Description from gReport where substr(ReportID,1,3)='iii' "
                                 "collate nocase and Type=0 order by rowid");
            break;
        case kSalary:
            vsIndexTab1->show();
            // The four salary reports are fixed here, not read from a table. Their row numbers are
            // passed on to the report window and also decide the page, so their order is part of
            // the contract. The other nine rows stay blank.
            vsReport->SetRows(13);
            vsReport->SetTextMatrix(0, 0, QStringLiteral("工资条"));
            vsReport->SetTextMatrix(1, 0, QStringLiteral("工资发放表"));
            vsReport->SetTextMatrix(2, 0, QStringLiteral("工资汇总表"));
            vsReport->SetTextMatrix(3, 0, QStringLiteral("工资统计表"));
            vsIndexTab1->SetCurrTab(2);
            Frame1->show();
            return;
    }
    // Drawing is off while the rows are added. Both branches below turn it on again, and any new
    // way out must do the same.
    vsReport->SetRedraw(false);
    vsReport->SetRows(0);
    vsReport->SetCols(1);
    Recordset rs = gConn->OpenRecordset(sql);
    if (!rs.IsEOF()) {
        // The description of the first record matches the first row, which FillReportList then
        // selects without running ChooseReport.
        lblDescription->setText(FieldValue(rs.Fields(1)).toString());
        for (; !rs.IsEOF(); rs.MoveNext()) vsReport->AddItem(FieldValue(rs.Fields(0)).toString());
        vsReport->SetRowHeight(-1, 270);
        SetGridFormat(vsReport, QStringLiteral("<"), true);
        vsReport->SetColWidth(0, geom::Width(vsReport) - 420);
        vsReport->SetRedraw(true);
        if (kind_ == kCustom && Option3->isEnabled()) Option3->setFocus();
    } else {
        // An empty result leaves 13 blank rows in the grid; OpenReport stops at a row without a
        // name.
        vsReport->SetRows(13);
        vsReport->SetColWidth(0, geom::Width(vsReport) - 420);
        vsReport->SetRedraw(true);
    }
}

void frmreportCenter::ChooseReport() {
    // Row changes can arrive with no row chosen or with an empty grid, and there is no name to
    // look up then.
    if (vsReport->Rows() <= vsReport->FixedRows() || vsReport->Row() < 0) return;
    const int row = vsReport->Row();
    if (kind_ == kSalary) {
        // Rows 0 and 1 are per employee and use page 2, while the summary and the statistics in
        // rows 2 and 3 use page 3.
        vsIndexTab1->SetCurrTab(row <= 1 ? 2 : 3);
        return;
    }
    // The name is bound as a parameter, so a quote in it cannot break the statement. When gReport
    // has no such name, panel and description stay as they are.
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select ReportID,Description from gReport where ReportName=?"),
                                        {vsReport->TextMatrix(row, 0)});
    if (rs.IsEOF()) return;
    lblDescription->setText(FieldValue(rs.Fields(1)).toString());
    if (kind_ != kInventory) {
        vsIndexTab1->show();
        return;
    }
    const QString id = FieldValue(rs.Fields(0)).toString();
    // Whole ids are compared, because iii1 is also the beginning of iii10. An id in none of the
    // three lists, such as iii7, keeps the panel as the previous row left it, so a new inventory
    // report belongs in one of them.
    static const QStringList hidden = {"iii1", "iii2", "iii3", "iii4", "iii9"};
    static const QStringList datesOnly = {"iii5", "iii6", "iii8"};
    // The stock summary filters by warehouse and item like iii10 and iii11,
    // so it shows both boxes too.
    static const QStringList withBoxes = {"iii10", "iii11", "iii12"};
    if (hidden.contains(id)) {
        vsIndexTab1->hide();
    } else if (datesOnly.contains(id)) {
        vsIndexTab1->show();
        ShowStockBoxes(false);
    } else if (withBoxes.contains(id)) {
        vsIndexTab1->show();
        ShowStockBoxes(true);
    }
}

void frmreportCenter::OpenReport() {
    if (!blnHasRight_ || vsReport->Row() < 0 || vsReport->Rows() <= 0) return;
    const int row = vsReport->Row();
    const QString name = vsReport->TextMatrix(row, 0);
    if (name.isEmpty()) return;
    // The globals must be set before a window is opened or refreshed, since the custom report
    // sheet, for one, takes its report from gReportName while loading.
    gReportName = name;
    gReportDateFrom = kvtStartdate->Text();
    gReportDateTo = kvtEnddate->Text();
    switch (kind_) {
        case kSales: RefreshReportWindow(QStringLiteral("frmSReport")); break;
        case kPurchase: RefreshReportWindow(QStringLiteral("frmPFixedReport")); break;
        case kCustom:
            // Set before ShowSheet, because the sheet computes its figures for this period as it
            // loads.
            gReportPeriod = LeadingInt(txtPeriod->text());
            frmACustomReportData::ShowSheet(false);
            break;
        case kInventory:
            // Passes the codes from the tags, not the names shown. A tag is empty when its box is
            // blank or its text was never matched.
            gReportWareHouse = ControlTag(kvtWareHouse);
            gReportItem = ControlTag(kvtItem);
            RefreshReportWindow(QStringLiteral("frmIReport"));
            break;
        case kSalary: {
            // The window gets the row number as the report's number, so rows past the four named
            // ones must not reach it.
            if (row > 3) return;
            QWidget* w = WindowRegistry::GetByName(QStringLiteral("frmASalaryReport"));
            if (!w) return;
            // Per-employee reports send the department, the employee type and the two sort ticks.
            // The totals send empty codes, true for both ticks and a grouping word instead: row 2
            // with OptTotalDept checked sends 部门.
            const bool perEmployee = row <= 1;
            const QString sumStyle = perEmployee                    ? QString()
                                     : OptTotalDept->isChecked()    ? QStringLiteral("部门")
                                     : OptTotalEmpType->isChecked() ? QStringLiteral("员工")
                                                                    : QString();
            // Arguments are matched to pubShowReport by type and order at run time, so a change on
            // one side alone still compiles but the call is not made.
            QMetaObject::invokeMethod(
                w, "pubShowReport", Qt::DirectConnection, Q_ARG(QString, ControlTag(this)), Q_ARG(QString, name),
                Q_ARG(int, row), Q_ARG(int, LeadingInt(txtYear->text())), Q_ARG(int, LeadingInt(kvTPeriod->Text())),
                Q_ARG(QString, perEmployee ? ControlTag(kvTDept) : QString()),
                Q_ARG(QString, perEmployee ? ControlTag(kvtEmpType) : QString()),
                Q_ARG(bool, perEmployee ? ChkEmp1->isChecked() : true),
                Q_ARG(bool, perEmployee ? ChkDept1->isChecked() : true), Q_ARG(QString, sumStyle));
            WindowRegistry::BringForward(w);
            break;
        }
    }
}

// Reads just the first control; the other two parameters are ignored, and a null control gives an
// empty text.
QString frmreportCenter::funDateString(QWidget* ctrlBox, QWidget*, const QString&) {
    return ctrlBox ? DateTextOrBlank(ControlText(ctrlBox)) : QString();
}

void frmreportCenter::SetLookup(kvText* box, const QString& code, const QString& name) {
    // The name is stored before the text changes, so that a Change raised by SetText finds them
    // equal and keeps the code. The code goes in last, after any such handler has run.
    box->setProperty(kShownName, name);
    box->SetText(name);
    SetControlTag(box, code);
}

void frmreportCenter::WatchLookup(kvText* box) {
    // A text that is no longer the picked name holds no code: the report
    // must not be filtered by what the box no longer shows.
    connect(box, &kvText::Change, this, [box] {
        // With 01 picked, one more typed letter clears the code. Typing the old name back does not
        // restore it; the validation on leaving the box looks it up again.
        if (box->Text() != box->property(kShownName).toString()) SetControlTag(box, QString());
    });
}

// The statement goes to the picker and the result comes back through globals, so the result must
// be read before another picker runs. Element 0 tells whether a row was picked, and the row's
// columns follow from element 1; an absent element 0 counts as false.
bool frmreportCenter::RunPicker(const QString& sql) {
    gPopSQL = sql;
    ShowPopPicker(this);
    return gPopResult.value(0).toBool();
}

void frmreportCenter::PickWareHouse() {
    kvtWareHouse->setFocus();
    // The code must be the first column and the name the second, because they are read back as
    // elements 1 and 2. The same holds for the item, department and employee type pickers. Without
    // a pick, the box keeps its text and code.
    if (RunPicker(QStringLiteral("select warehouseid as 仓库代码,whname as 名称 from iWareHouse where WHUseFlag=1 "
                                 "order by warehouseid ")))
        SetLookup(kvtWareHouse, gPopResult.value(1).toString(), gPopResult.value(2).toString());
}

void frmreportCenter::PickItem() {
    kvtItem->setFocus();
    if (RunPicker(QStringLiteral("select itemID as 货品代码,itemname as 货品名称 from iItem order by itemID")))
        SetLookup(kvtItem, gPopResult.value(1).toString(), gPopResult.value(2).toString());
}

void frmreportCenter::PickDept() {
    kvTDept->setFocus();
    if (RunPicker(QStringLiteral("Select DeptID as 部门代码,DeptName as 部门名称  From gDept")))
        SetLookup(kvTDept, gPopResult.value(1).toString(), gPopResult.value(2).toString());
}

void frmreportCenter::PickEmpType() {
    kvtEmpType->setFocus();
    if (RunPicker(QStringLiteral("Select EmpTypeID as 类型代码,EmpTypeName as 员工类型 From hEmployeeType")))
        SetLookup(kvtEmpType, gPopResult.value(1).toString(), gPopResult.value(2).toString());
}

void frmreportCenter::PickMonth() {
    kvTPeriod->setFocus();
    if (RunPicker(QStringLiteral("Select [month] as 月份 From gMonth "))) {
        // This list has one column, so the month serves as both text and tag.
        kvTPeriod->SetText(gPopResult.value(1).toString());
        SetControlTag(kvTPeriod, kvTPeriod->Text());
    }
}

void frmreportCenter::WareHouseValidate() {
    const QString text = kvtWareHouse->Text();
    if (text.isEmpty()) {
        SetControlTag(kvtWareHouse, QString());
        return;
    }
    // A code still in the tag means the text is the picked name, as WatchLookup clears it on any
    // other text, so no query is needed.
    if (!ControlTag(kvtWareHouse).isEmpty()) return;
    // Uses the same WHUseFlag condition as PickWareHouse, so typing cannot reach a warehouse that
    // the picker leaves out.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("select warehouseid as 代码,whname as 名称 from iWareHouse where WHUseFlag=1"));
    if (!rs.IsEOF() && FindCodeOrName(rs, text, QStringLiteral("名称"), QStringLiteral("代码")))
        SetLookup(kvtWareHouse, FieldValue(rs.Fields(QStringLiteral("代码"))).toString(),
                  FieldValue(rs.Fields(QStringLiteral("名称"))).toString());
    else
        RefuseCode(kvtWareHouse);
}

void frmreportCenter::ItemValidate() {
    const QString text = kvtItem->Text();
    if (text.isEmpty()) {
        SetControlTag(kvtItem, QString());
        return;
    }
    if (!ControlTag(kvtItem).isEmpty()) return;
    // Searches the whole of iItem, since PickItem lists it without a condition too. The fields are
    // read from the record on which FindCodeOrName stops.
    Recordset rs = gConn->OpenRecordset(QStringLiteral("select * from iItem "));
    if (!rs.IsEOF() && FindCodeOrName(rs, text, QStringLiteral("itemid"), QStringLiteral("itemname")))
        SetLookup(kvtItem, FieldValue(rs.Fields(QStringLiteral("itemid"))).toString(),
                  FieldValue(rs.Fields(QStringLiteral("itemname"))).toString());
    else
        RefuseCode(kvtItem);
}

void frmreportCenter::DeptValidate() {
    const QString text = kvTDept->Text();
    if (IsBlank(text)) {
        SetLookup(kvTDept, QString(), QString()); // a blank box holds no code
        return;
    }
    if (!ControlTag(kvTDept).isEmpty()) return;
    // One typed text is tried as code and as name, and the first record found wins. The box then
    // shows the department's name even if its code was typed.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("Select DeptID,DeptName,DeptHeaderName From gDept Where DeptID=? Or DeptName=?"), {text, text});
    if (!rs.IsEOF()) {
        SetLookup(kvTDept, FieldValue(rs.Fields(0)).toString(), FieldValue(rs.Fields(1)).toString());
        return;
    }
    // Unlike the warehouse and item boxes, this one also hands RefuseCode a way to open the
    // picker.
    RefuseCode(kvTDept, [this] { PickDept(); });
}

void frmreportCenter::EmpTypeValidate() {
    const QString text = kvtEmpType->Text();
    if (IsBlank(text)) {
        SetLookup(kvtEmpType, QString(), QString());
        return;
    }
    if (!ControlTag(kvtEmpType).isEmpty()) return;
    Recordset rs =
        IsNumber(text)
            ? gConn->OpenRecordset(QStringLiteral("Select EmpTypeID,EmpTypeName From hEmployeeType Where "
                                                  "EmpTypeID=? or EmpTypeName=?"),
                                   {rt::CLng(rt::ToDouble(MoneyToNumText(text))), text})
            : gConn->OpenRecordset(
                  QStringLiteral("Select EmpTypeID,EmpTypeName From hEmployeeType Where EmpTypeName=?"), {text});
    if (!rs.IsEOF()) {
        SetLookup(kvtEmpType, FieldValue(rs.Fields(0)).toString(), FieldValue(rs.Fields(1)).toString());
        return;
    }
    RefuseCode(kvtEmpType, [this] { PickEmpType(); });
}

void frmreportCenter::Form_KeyPress(int& keyAscii) {
    // Enter moves to the next field and is zeroed so that the focused box does not handle it as
    // well.
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
        return;
    }
    // The key is a reference, so what FilterCharKey returns replaces the typed character.
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("'%\"&_[ ]?"), false, false);
}

void frmreportCenter::kvbGroup_Click(int index) { WorkWindow::kvbGroup_Click(index); }
