// The payroll and personnel windows entered whole by keys alone, each from its
// opening, by Enter through its controls in the window's own order, into its
// grid and out of it, saved by its key; the book then read field by field.
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/dept_card.h"
#include "payroll/emp_salary_window.h"
#include "payroll/employee_card.h"
#include "payroll/salary_item_window.h"
#include "payroll/salary_sheet.h"
#include "payroll/tax_window.h"
#include "platform/db/connection.h"
#include "platform/os/ui.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

using walk::Check;
using walk::Picked;
using walk::RefusedBefore;
using walk::Stop;
using walk::Walk;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A stop left by another key than Enter (an arrow choosing among options, a
// shortcut).
Stop Key(const QString& at, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {at, QString(), key, modifiers};
}

// December's sheet 01 of 李建国 (管理人员) and 刘伟 (销售人员), saved by the
// sheet's own record procedure as 数据录入 saves it: the standing amounts and
// what the calculation makes of them, unpaid.
void DecemberSheet(TestBook& book) {
    Connection& conn = book.Conn();
    SalarySheet sheet;
    sheet.items = SalarySheetItems(conn);
    for (const char* id : {"001", "004"}) {
        SalarySheetRow row;
        row.empId = S(id);
        row.empName = conn.Scalar(S("select EmpName from gEmployee where EmpID=?"), {row.empId}).toString();
        row.cells = QStringList(sheet.items.size(), QString());
        sheet.rows.append(row);
    }
    StandingValuesFill(conn, sheet);
    TaxBracketCache taxes(conn);
    for (SalarySheetRow& row : sheet.rows) SalaryCalcEmp(sheet.items, row, taxes, nullptr);
    const QString refused = SalarySheetSave(conn, {2026, 12, S("01")}, sheet);
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
}

Stop Message(const QString& at, const QString& typed, const QString& text, int answer = ui::vbOK) {
    return {at, typed, Qt::Key_Return, Qt::NoModifier,
            [text, answer](UiScript& ui) { ui.ExpectMessage(text, answer); }};
}

// 员工档案: a new employee in the card's order, the code, name and identity
// number, the status frame (离职, chosen by the arrow), the left column of
// fields with the sex options and the nation, then the right column down to
// the leave reason the status opened; the department picked by its button;
// saved, the empty card ready for the next code.
Walk EmployeeCard() {
    Walk w;
    w.menuKey = S("hEmpCard");
    w.windowClass = S("frmGEmp");
    w.stops = {
        {S("kvtEmpID"), S("011")},
        {S("txtEmpName"), S("钱多")},
        // The options are reached by Tab (Enter passes them).
        {S("TxtUniformID"), S("110101199001021234"), Qt::Key_Tab},
        Key(S("optPresent"), Qt::Key_Right),
        {S("optOnLeave")},
        {S("kvtBirthDay"), S("1990-1-2"), Qt::Key_Tab},
        Key(S("optMale"), Qt::Key_Right),
        {S("optFemale")},
        {S("txtNation"), S("汉")},
        {S("txtHandPhone"), S("139-1")},
        {S("txtBB"), S("12")},
        {S("txtEmail"), S("q@d.cn")},
        {S("txtEducationLevel"), S("本科")},
        {S("txtGraduateFR"), S("北大")},
        {S("txtSpeciality"), S("会计")},
        {S("kvtEmpType"), S("2")},
        {S("txtPosition"), S("经理")},
        {S("txtPhoneWork"), S("6688")},
        Picked(S("kvTDept"), S("0301")),
        {S("kvtDateBeginWork"), S("2010-7-1")},
        {S("kvtDateEntry"), S("2015-3-1")},
        {S("kvtDateLeave"), S("2026-12-1")},
        // Saved from the last box, which the empty card disables: the card
        // takes the next code.
        {S("txtLeaveReason"), S("辞职"), Qt::Key_S, Qt::ControlModifier},
        {S("kvtEmpID"), QString(), 0},
    };
    w.saveKey = 0;
    w.checks = {
        {S("select EmpName||'|'||UniformID||'|'||CurrentState||'|'||Birthday||'|'||Sex||'|'||Nation||'|'||"
           "HandPhone||'|'||Pager||'|'||Email||'|'||Stuey||'|'||School||'|'||Spec||'|'||DeptID||'|'||DeptName||'|'||"
           "[Position]||'|'||WorkPhone||'|'||EmpTypeID||'|'||EmpTypeName||'|'||JoinDate||'|'||HireDate||'|'||"
           "LeaveDate||'|'||LeaveReason from gEmployee where EmpID='011'"),
         S("钱多|110101199001021234|离职|1990年01月02日|女|汉|139-1|12|q@d.cn|本科|北大|会计|0301|批发业务部|经理|6688|"
           "2|"
           "销售人员|2010年07月01日|2015年03月01日|2026年12月01日|辞职")},
    };
    return w;
}

// A stored item's row as the book holds it, every column.
QString SalaryItemRow(const char* code) {
    return S("select SalaryItem||'|'||ItemProperty||'|'||EmpTypeID||'|'||ifnull(EmpTypeName,'')||'|'||UPOrDown||'|'||"
             "OnSheet||'|'||AccountType||'|'||ifnull(FixedMoney,'')||'|'||ifnull(Formula,'')||'|'||"
             "ifnull(CaptionFormul,'')||'|'||ifnull([Percent],'')||'|'||ifnull(TaxTypeID,'')||'|'||"
             "ifnull(TaxType,'')||'|'||Active||'|'||RankInSheet from hSalaryItems where SalaryItemID='%1'")
        .arg(S(code));
}

// 工资及相关费用组成, the stored item 应发合计 (a formula) after 修改, walked
// by Enter alone through what 修改 leaves open, the formula box among them;
// saved, the item reads as it was.
Walk SalaryItemUnchanged() {
    Walk w;
    w.windowClass = S("frmHEmpSalaryItem");
    w.open = [] {
        gMenuKey = S("hSalaryItem");
        auto* item = qobject_cast<frmHEmpSalaryItem*>(WindowRegistry::GetByName(S("frmHEmpSalaryItem")));
        if (item) item->SalaryItemLoad(S("06"));
        return static_cast<QWidget*>(item);
    };
    w.firstWord = S("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); };
    w.stops = {
        {S("TxtSalaryName")},
        {S("txtFormula1")},
        {S("kvtSalaryItem2")},
        {S("TxtSalaryName"), QString(), 0},
    };
    w.unchanged = {SalaryItemRow("06")};
    // After the save the window starts a new item in its first field.
    w.afterSave = S("kvtSalaryID");
    return w;
}

// The same for 交通补贴, a base pay item of a fixed amount: the sign, the
// sheet, the kind and the amount, the employee type it is for.
Walk FixedSalaryItemUnchanged() {
    Walk w = SalaryItemUnchanged();
    w.open = [] {
        gMenuKey = S("hSalaryItem");
        auto* item = qobject_cast<frmHEmpSalaryItem*>(WindowRegistry::GetByName(S("frmHEmpSalaryItem")));
        if (item) item->SalaryItemLoad(S("04"));
        return static_cast<QWidget*>(item);
    };
    w.stops = {
        {S("TxtSalaryName")},
        // Enter passes the options of the sign, the sheet and the kind.
        {S("kvtEmpType")},
        {S("txtFixedValue1")},
        {S("TxtSalaryName"), QString(), 0},
    };
    w.unchanged = {SalaryItemRow("04")};
    // After the save the window starts a new item in its first field.
    w.afterSave = S("kvtSalaryID");
    return w;
}

// 员工档案, a stored employee who has left (so the leave fields are open)
// after 修改, walked by Enter alone from the name, where 修改 puts the
// keyboard, through every box to the name again, and saved there: every
// column reads as it was, and the empty card takes the next code.
Walk EmployeeCardUnchanged() {
    Walk w;
    w.windowClass = S("frmGEmp");
    w.fixture = [](TestBook& book) {
        book.Exec("UPDATE gEmployee SET CurrentState='离职',LeaveDate='2026年11月30日',LeaveReason='调动' "
                  "WHERE EmpID='010'");
    };
    w.open = [] {
        gMenuKey = S("hEmpCard");
        auto* card = qobject_cast<frmGEmp*>(WindowRegistry::GetByName(S("frmGEmp")));
        if (card) card->DataLoad(S("010"));
        return static_cast<QWidget*>(card);
    };
    w.firstWord = S("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); };
    // Enter passes the options of the status and the sex.
    for (const char* at :
         {"txtEmpName", "TxtUniformID", "kvtBirthDay", "txtNation", "txtHandPhone", "txtBB", "txtEmail",
          "txtEducationLevel", "txtGraduateFR", "txtSpeciality", "kvtEmpType", "txtPosition", "txtPhoneWork", "kvTDept",
          "kvtDateBeginWork", "kvtDateEntry", "kvtDateLeave", "txtLeaveReason"})
        w.stops.append({S(at)});
    w.stops.append(Key(S("txtEmpName"), Qt::Key_S, Qt::ControlModifier));
    w.stops.append({S("kvtEmpID"), QString(), 0});
    w.saveKey = 0;
    w.unchanged = {
        S("select id||'|'||EmpName||'|'||UniformID||'|'||CurrentState||'|'||Birthday||'|'||Sex||'|'||Nation||"
          "'|'||HandPhone||'|'||Pager||'|'||Email||'|'||Stuey||'|'||School||'|'||Spec||'|'||DeptID||'|'||"
          "DeptName||'|'||[Position]||'|'||WorkPhone||'|'||EmpTypeID||'|'||EmpTypeName||'|'||JoinDate||'|'||"
          "HireDate||'|'||LeaveDate||'|'||LeaveReason from gEmployee where EmpID='010'")};
    return w;
}

// 员工档案, the stored employee after 修改: a birthday that is no date is
// said, the box shows the stored birthday again, and Enter takes it: the
// employee is saved as it was, never with a birthday no one typed. A leave
// date typed wrong where none was stored is said, emptied and asked again.
Walk EmployeeCardRefusedDate() {
    Walk w = RefusedBefore(EmployeeCardUnchanged(), "kvtBirthDay", {walk::NoDate(S("kvtBirthDay"), S("19991345"))});
    return RefusedBefore(w, "kvtDateBeginWork", {walk::NoDate(S("kvtDateBeginWork"), S("2010-13-1"))});
}

// 员工档案, a new employee: a birthday that is no date is said and the box
// stays empty, asked again; the birthday typed next, as eight digits, lands
// there and is saved, and every key after it in its own box.
Walk EmployeeCardBirthdayRefusedThenTyped() {
    Walk w = RefusedBefore(EmployeeCard(), "kvtBirthDay",
                           {walk::NoDate(S("kvtBirthDay"), S("19991345"), QString(), Qt::Key_Tab)});
    for (Stop& stop : w.stops)
        if (stop.at == S("kvtBirthDay") && stop.typed == S("1990-1-2")) stop.typed = S("19900102");
    return w;
}

// 单一员工工资确定, cleared for a new entry: an employee without standing
// amounts typed by code, then the grid from the first item's amount down the
// amounts of the items entered each month, and past the last back to the
// first (the employee box above would load another employee over them).
Walk StandingAmounts() {
    Walk w;
    w.windowClass = S("frmHEmpSalary");
    w.fixture = [](TestBook& book) {
        book.Exec("INSERT INTO gEmployee(EmpID,EmpName,UniformID,EmpTypeID,EmpTypeName) "
                  "VALUES('011','钱多','1',1,'管理人员')");
    };
    w.firstWord = S("清除");
    w.stops = {
        {S("kvtEmpID"), S("011")}, {S("vsF1@1,2"), S("100")}, {S("vsF1@2,2"), S("20.5")},
        {S("vsF1@3,2")},           {S("vsF1@4,2"), S("5")},   {S("vsF1@1,2"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.checks = {
        {S("select group_concat(x,' ') from (select SalaryItem||':'||SalaryMoney as x from HSalaryAffirm "
           "where EmpID='011' order by SalaryItem)"),
         S("基本工资:100.0 岗位津贴:20.5 缺勤扣款:5.0")},
    };
    return w;
}

// 单一员工工资确定 with a code of nobody typed first: said, the code kept
// and selected, so the code typed at once replaces it.
Walk StandingAmountsUnknownEmployee() {
    return RefusedBefore(StandingAmounts(), S("kvtEmpID"), {walk::Unknown(S("kvtEmpID"), S("099"))});
}

// The standing amounts of one employee as stored.
QString StandingAmountsOf(const char* emp) {
    return S("select group_concat(x,' ') from (select SalaryItem||':'||SalaryMoney as x from HSalaryAffirm "
             "where EmpID='%1' order by SalaryItem)")
        .arg(S(emp));
}

// 单一员工工资确定 on 李建国's stored amounts, as 员工工资确认 opens it, after
// 修改: the amounts by Enter alone, on past the last; saved, they read as
// they were.
Walk StandingAmountsUnchanged() {
    Walk w;
    w.windowClass = S("frmHEmpSalary");
    w.open = [] {
        gMenuKey.clear();
        auto* one = qobject_cast<frmHEmpSalary*>(WindowRegistry::GetByName(S("frmHEmpSalary")));
        if (one) {
            one->kvtEmpID->SetText(S("001"));
            one->DataRead();
        }
        return static_cast<QWidget*>(one);
    };
    w.firstWord = S("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); };
    w.stops = {
        {S("vsF1@1,2")}, {S("vsF1@2,2")}, {S("vsF1@3,2")}, {S("vsF1@4,2")}, {S("vsF1@1,2"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.unchanged = {StandingAmountsOf("001")};
    // After the save the window starts a new employee's amounts in its first field.
    w.afterSave = S("kvtEmpID");
    return w;
}

// A cell the window shows for browsing, which takes no key, left by a
// toolbar word's key (修改's Ctrl+M) and what it brings up.
Stop Browsed(const QString& at, int key, Qt::KeyboardModifiers modifiers, walk::Expect expect) {
    Stop stop = walk::Key(at, QString(), key, modifiers, std::move(expect));
    stop.noKey = true;
    return stop;
}

void EditAllowed(UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); }
void SavedDone(UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); }

// 单一员工工资确定, employee 003's stored amounts loaded by his code typed in
// the cleared window, then 修改 by its key: the keyboard on the first item's
// amount, its text selected, so the figure typed replaces it.
Walk StandingAmountsByCode() {
    Walk w;
    w.windowClass = S("frmHEmpSalary");
    w.firstWord = S("清除");
    w.stops = {
        {S("kvtEmpID"), S("003")},
        Browsed(S("vsF1@1,2"), Qt::Key_M, Qt::ControlModifier, EditAllowed),
        {S("vsF1@1,2"), S("5100")},
        {S("vsF1@2,2"), QString(), 0},
    };
    w.saved = SavedDone;
    w.checks = {{StandingAmountsOf("003"), S("基本工资:5100.0 岗位津贴:800.0")}};
    w.afterSave = S("kvtEmpID");
    return w;
}

// The same after a new employee's amounts typed down to the third item and
// saved there: the next employee loaded starts on the first item's amount,
// not on the row where the last entry ended.
Walk StandingAmountsAfterSave() {
    Walk w = StandingAmountsByCode();
    w.fixture = [](TestBook& book) {
        book.Exec("INSERT INTO gEmployee(EmpID,EmpName,UniformID,EmpTypeID,EmpTypeName) "
                  "VALUES('011','钱多','1',1,'管理人员')");
    };
    w.stops =
        QVector<Stop>{
            {S("kvtEmpID"), S("011")},
            {S("vsF1@1,2"), S("100")},
            {S("vsF1@2,2"), S("20")},
            walk::Key(S("vsF1@3,2"), S("7"), Qt::Key_S, Qt::ControlModifier, SavedDone),
        } +
        w.stops;
    w.checks.append({StandingAmountsOf("011"), S("基本工资:100.0 岗位津贴:20.0 绩效奖金:7.0")});
    return w;
}

// 工资费用分配设置, after 修改: the grid from the first type's item along its
// two accounts to the next type's item; items and accounts typed by code or
// by name; the last type, which had none, given all three.
Walk CostAllocationSetup() {
    Walk w;
    w.menuKey = S("hSalaryDistSetup");
    w.windowClass = S("frmHSalaryExpMatch");
    w.firstWord = S("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); };
    w.stops = {
        {S("vsF1@1,3"), S("01")},
        {S("vsF1@1,5"), S("5501")},
        {S("vsF1@1,7")},
        {S("vsF1@2,3")},
        {S("vsF1@2,5")},
        {S("vsF1@2,7")},
        {S("vsF1@3,3")},
        {S("vsF1@3,5")},
        {S("vsF1@3,7")},
        {S("vsF1@4,3")},
        {S("vsF1@4,5")},
        {S("vsF1@4,7")},
        {S("vsF1@5,3"), S("岗位津贴")},
        {S("vsF1@5,5"), S("管理费用")},
        {S("vsF1@5,7"), S("2151")},
        {S("vsF1@1,3"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.checks = {
        {S("select group_concat(x,' ') from (select EmpTypeID||':'||SalaryItemID||':'||InAccTypeID||':'||"
           "OutAccTypeID as x from hSalaryInterfix where EmpTypeID in (1,2,5) order by EmpTypeID)"),
         S("1:01:5501:2151 2:06:5501:2151 5:02:5502:2151")},
    };
    w.noKeyAfterSave = S("the allocation stays shown, locked, after the save");
    return w;
}

// The allocation set-up as stored, type by type.
QString Allocations() {
    return S("select group_concat(x,' ') from (select EmpTypeID||':'||SalaryItemID||':'||SalaryItemName||':'||"
             "InAccTypeID||':'||InAccTypeName||':'||OutAccTypeID||':'||OutAccTypeName as x from hSalaryInterfix "
             "order by EmpTypeID)");
}

// 工资费用分配设置 after 修改: an item no salary item has (99), an account
// the chart has not (9), and "01" in 工资科目, each refused with
// "“<typed>”不存在！" and asked again in its cell, the stored value kept; the
// good code typed next lands there.
Walk CostAllocationRefusedCodes() {
    Walk w;
    w.menuKey = S("hSalaryDistSetup");
    w.windowClass = S("frmHSalaryExpMatch");
    w.firstWord = S("修改");
    w.first = EditAllowed;
    w.stops = {
        walk::Unknown(S("vsF1@1,3"), S("99")), {S("vsF1@1,3"), S("03")},
        walk::Unknown(S("vsF1@1,5"), S("9")),  {S("vsF1@1,5"), S("5501")},
        walk::Unknown(S("vsF1@1,7"), S("01")), {S("vsF1@1,7"), S("2151")},
        {S("vsF1@2,3"), QString(), 0},
    };
    w.saved = SavedDone;
    w.checks = {{Allocations(), S("1:03:绩效奖金:5501:营业费用:2151:应付工资 2:06:应发合计:5501:营业费用:2151:应付工资 "
                                  "3:06:应发合计:5501:营业费用:2151:应付工资 4:06:应发合计:5501:营业费用:2151:应付工资 "
                                  "5::::::")}};
    w.noKeyAfterSave = S("the allocation stays shown, locked, after the save");
    return w;
}

// Saved from the cell while it holds an unknown item: the save stops there,
// the item said, nothing written, the cell asked again; the item typed at
// once is saved.
Walk CostAllocationSavedFromRefused() {
    Walk w = CostAllocationRefusedCodes();
    w.stops = {
        walk::Unknown(S("vsF1@1,3"), S("99"), Qt::Key_S, Qt::ControlModifier),
        {S("vsF1@1,3"), S("03")},
        {S("vsF1@1,5")},
        {S("vsF1@1,7")},
        {S("vsF1@2,3"), QString(), 0},
    };
    w.checks = {{Allocations(), S("1:03:绩效奖金:5502:管理费用:2151:应付工资 2:06:应发合计:5501:营业费用:2151:应付工资 "
                                  "3:06:应发合计:5501:营业费用:2151:应付工资 4:06:应发合计:5501:营业费用:2151:应付工资 "
                                  "5::::::")}};
    return w;
}

// 个人所得税设置, a new progressive kind: name, code, tax office (picked),
// note, the threshold (past the rate type, an option kept progressive); then the brackets cell by cell, two
// rows and the empty row after them, past which the keyboard goes on past
// the list of kinds, which only shows, round to the name.
Walk IncomeTaxKinds() {
    Walk w;
    w.windowClass = S("frmMTax2");
    w.stops = {
        {S("txtTaxName"), S("稿酬所得")},
        {S("kvtTaxCode"), S("09")},
        Picked(S("kvtTaxBureau"), S("地方税务局")),
        {S("txtNote"), S("稿酬")},
        {S("txtIncomeNumber"), S("800")},
        {S("vsF@1,0"), S("0")},
        {S("vsF@1,1"), S("4000")},
        {S("vsF@1,2"), S("14")},
        {S("vsF@1,3"), S("0")},
        {S("vsF@2,0"), S("4000")},
        {S("vsF@2,1")},
        {S("vsF@2,2"), S("16")},
        {S("vsF@2,3"), S("80")},
        {S("vsF@3,0")},
        {S("vsF@3,1")},
        {S("vsF@3,2")},
        {S("vsF@3,3")},
        {S("txtTaxName"), QString(), 0},
    };
    w.checks = {
        {S("select group_concat(x,' ') from (select TaxType||':'||RatePayingBureau||':'||TaxDescription||':'||"
           "IncomeNumber||':'||LowPoint||':'||HighPoint||':'||TaxRate||':'||DeductNumber||':'||IsIncomeRate as x "
           "from hSalaryTaxConfine where TaxTypeID='09' order by LowPoint)"),
         S("稿酬所得:地方税务局:稿酬:800.0:0.0:4000.0:14.0:0.0:0 "
           "稿酬所得:地方税务局:稿酬:800.0:4000.0:0.0:16.0:80.0:0")},
    };
    // The next kind starts in its name, as 新增 puts it.
    w.afterSave = S("txtTaxName");
    return w;
}

// The brackets of a tax kind as stored, row by row.
QString TaxBrackets(const char* code) {
    return S("select group_concat(x,' ') from (select TaxType||':'||RatePayingBureau||':'||TaxDescription||':'||"
             "IncomeNumber||':'||LowPoint||':'||HighPoint||':'||TaxRate||':'||DeductNumber||':'||IsIncomeRate||':'||"
             "ifnull(IncomeRate,'-') as x from hSalaryTaxConfine where TaxTypeID='%1' order by LowPoint)")
        .arg(S(code));
}

// A new kind's header by Enter, name to threshold, as a stop list.
QVector<Stop> TaxKindHeader(const char* name, const char* code) {
    return {{S("txtTaxName"), S(name)},
            {S("kvtTaxCode"), S(code)},
            Picked(S("kvtTaxBureau"), S("地方税务局")),
            {S("txtNote")},
            {S("txtIncomeNumber"), S("800")}};
}

// A kind's brackets as stored, lower:upper:rate:deduction row by row.
QString TaxBounds(const char* code) {
    return S("select group_concat(x,' ') from (select LowPoint||':'||HighPoint||':'||TaxRate||':'||DeductNumber as x "
             "from hSalaryTaxConfine where TaxTypeID='%1' order by rowid)")
        .arg(S(code));
}

// 个人所得税设置, two kinds one after the other: the first saved by Ctrl+S
// from the bracket grid, the second typed at once from its name, its
// brackets from the first row although the first kind left the grid on its
// third.
Walk IncomeTaxAfterSave() {
    Walk w;
    w.windowClass = S("frmMTax2");
    w.stops = TaxKindHeader("稿酬所得", "09");
    w.stops << QVector<Stop>{{S("vsF@1,0"), S("0")},
                             {S("vsF@1,1"), S("4000")},
                             {S("vsF@1,2"), S("14")},
                             {S("vsF@1,3"), S("0")},
                             {S("vsF@2,0")},
                             {S("vsF@2,1")},
                             {S("vsF@2,2"), S("16")},
                             {S("vsF@2,3"), S("80")},
                             Key(S("vsF@3,0"), Qt::Key_S, Qt::ControlModifier)};
    w.stops << TaxKindHeader("特许权使用费", "10");
    w.stops << QVector<Stop>{{S("vsF@1,0"), S("0")}, {S("vsF@1,1")}, {S("vsF@1,2"), S("20")},
                             {S("vsF@1,3")},         {S("vsF@2,0")}, {S("vsF@2,1")},
                             {S("vsF@2,2")},         {S("vsF@2,3")}, {S("txtTaxName"), QString(), 0}};
    w.checks = {{TaxBounds("09"), S("0.0:4000.0:14.0:0.0 4000.0:0.0:16.0:80.0")},
                {TaxBounds("10"), S("0.0:0.0:20.0:0.0")}};
    return w;
}

// 个人所得税设置, a kind begun and thrown away by 清除 from its second
// bracket row; typed again whole and left by 新增 (Ctrl+N) from that row,
// its question answered 是, which saves it; the next kind typed from its
// name and its first bracket.
Walk IncomeTaxClearAndNew() {
    Walk w;
    w.windowClass = S("frmMTax2");
    w.stops = TaxKindHeader("作废", "11");
    Stop clear{S("vsF@2,0"), QString(), 0};
    clear.press = S("清除");
    w.stops << QVector<Stop>{{S("vsF@1,0"), S("0")}, {S("vsF@1,1"), S("500")}, {S("vsF@1,2")}, {S("vsF@1,3")}, clear};
    w.stops << TaxKindHeader("偶然所得", "11");
    Stop renew = Key(S("vsF@2,0"), Qt::Key_N, Qt::ControlModifier);
    renew.expect = [](UiScript& ui) { ui.ExpectMessage(S("当前编辑数据尚未保存,是否保存?"), ui::vbYes); };
    w.stops << QVector<Stop>{{S("vsF@1,0"), S("0")}, {S("vsF@1,1")}, {S("vsF@1,2"), S("20")}, {S("vsF@1,3")}, renew};
    w.stops << TaxKindHeader("财产租赁", "12");
    w.stops << QVector<Stop>{
        {S("vsF@1,0"), S("0")}, {S("vsF@1,1"), S("4000")}, {S("vsF@1,2"), S("20")},     {S("vsF@1,3")}, {S("vsF@2,0")},
        {S("vsF@2,1")},         {S("vsF@2,2"), S("20")},   {S("vsF@2,3"), QString(), 0}};
    w.checks = {{TaxBounds("11"), S("0.0:0.0:20.0:0.0")},
                {TaxBounds("12"), S("0.0:4000.0:20.0:0.0 4000.0:0.0:20.0:0.0")}};
    return w;
}

// 个人所得税设置, a stored kind after 修改: on its second bracket (下限
// 3000) an upper bound below it, refused; the upper bound typed again at
// once lands in its cell, then the rate and the deduction, and on to the
// third bracket. Mended, the kind reads as it was stored.
Walk IncomeTaxRefusedBound() {
    Walk w;
    w.windowClass = S("frmMTax2");
    w.open = [] {
        auto* tax = qobject_cast<frmMTax2*>(WindowRegistry::GetByName(S("frmMTax2")));
        if (tax) tax->TaxTypeLoad(S("01"));
        return static_cast<QWidget*>(tax);
    };
    w.firstWord = S("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); };
    w.stops = {
        {S("txtTaxName")},
        {S("kvtTaxBureau")},
        {S("txtNote")},
        {S("txtIncomeNumber")},
        {S("vsF@1,0")},
        {S("vsF@1,1")},
        {S("vsF@1,2")},
        {S("vsF@1,3")},
        {S("vsF@2,0")},
        Message(S("vsF@2,1"), S("1000"), S("下限不能小于上限")),
        {S("vsF@2,1"), S("12000")},
        {S("vsF@2,2"), S("10")},
        {S("vsF@2,3"), S("210")},
        {S("vsF@3,0"), QString(), 0},
    };
    w.unchanged = {TaxBrackets("01")};
    // The next kind starts in its name, as 新增 puts it.
    w.afterSave = S("txtTaxName");
    return w;
}

// 个人所得税设置, a stored kind of seven brackets after 修改, walked by Enter
// alone: its boxes, every cell of its brackets and of the empty row under
// them, on past the list of kinds round to the name; saved, it reads as it was.
Walk IncomeTaxUnchanged() {
    Walk w = IncomeTaxRefusedBound();
    w.stops = {{S("txtTaxName")}, {S("kvtTaxBureau")}, {S("txtNote")}, {S("txtIncomeNumber")}};
    for (int r = 1; r <= 8; ++r)
        for (int c = 0; c < 4; ++c) w.stops.append({S("vsF@%1,%2").arg(r).arg(c)});
    w.stops.append({S("txtTaxName"), QString(), 0});
    // The next kind starts in its name, as 新增 puts it.
    w.afterSave = S("txtTaxName");
    return w;
}

// 个人所得税设置, kind 01 after 修改: row 2's 上限 refused and left empty,
// which empties row 3's 下限 too; Ctrl+S from the cell still asking checks
// it as it now stands: taken empty, the open 上限 above further brackets is
// refused by the save, naming row 2, and asked again there, nothing stored.
// The bound typed at once fills row 3's 下限 as well, and the kind is
// stored as it was.
Walk IncomeTaxRefusedSave() {
    Walk w = IncomeTaxRefusedBound();
    w.stops.resize(w.stops.size() - 4);
    Stop save = Key(S("vsF@2,1"), Qt::Key_S, Qt::ControlModifier);
    save.expect = [](UiScript& ui) { ui.ExpectMessage(S("第2行未填写上限,只有最后一行可以不填!")); };
    w.stops << QVector<Stop>{save, {S("vsF@2,1"), S("12000")}, {S("vsF@2,2"), QString(), 0}};
    return w;
}

// 个人所得税设置, a new kind whose last bracket is given an 上限: that bound
// becomes the next row's 下限, a row with no 税率. Ctrl+S from it is refused,
// naming the row, nothing stored, and the keyboard is in that row's 税率;
// the rate typed at once makes it the open top bracket.
Walk IncomeTaxRateMissing() {
    Walk w;
    w.windowClass = S("frmMTax2");
    w.stops = TaxKindHeader("稿酬所得", "09");
    Stop save = Key(S("vsF@2,1"), Qt::Key_S, Qt::ControlModifier);
    save.expect = [](UiScript& ui) { ui.ExpectMessage(S("第2行未填写税率!")); };
    w.stops << QVector<Stop>{{S("vsF@1,0"), S("0")},  {S("vsF@1,1"), S("50000")},
                             {S("vsF@1,2"), S("20")}, {S("vsF@1,3"), S("0")},
                             {S("vsF@2,0")},          save,
                             {S("vsF@2,2"), S("30")}, {S("vsF@2,3"), QString(), 0}};
    w.checks = {{TaxBounds("09"), S("0.0:50000.0:20.0:0.0 50000.0:0.0:30.0:0.0")}};
    // The next kind starts in its name, as 新增 puts it.
    w.afterSave = S("txtTaxName");
    return w;
}

// 数据录入, December's sheet of one department: the year as it stands, the
// month, the sheet number, the scope turned to 部门 by the arrow and the
// department typed; then the sheet from the employee's first amount along the
// items typed each month (by Enter, and by Tab as well), past those the
// calculation fills, and on out of it; 计算 (which has no key) and the save.
Walk SalarySheet() {
    Walk w;
    w.menuKey = S("hSalaryInput");
    w.windowClass = S("frmHSalaryInput");
    Stop calculate{S("txtYear"), QString(), 0};
    calculate.press = S("计算");
    w.stops = {
        {S("txtYear")},
        {S("kvTPeriod"), S("12")},
        // The scope's options are reached by Tab (Enter passes them).
        {S("kvtSalaryInputID"), S("01"), Qt::Key_Tab},
        Key(S("OptFreeItem"), Qt::Key_Right),
        {S("OptDept")},
        {S("kvTDept"), S("04")},
        {S("vsFGSalary@1,2"), S("6000")},
        {S("vsFGSalary@1,3"), S("500")},
        {S("vsFGSalary@1,4"), S("100")},
        {S("vsFGSalary@1,5"), S("200"), Qt::Key_Tab},
        {S("vsFGSalary@1,6"), S("50")},
        calculate,
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.checks = {
        {S("select group_concat(x,' ') from (select SalaryItem||':'||SalaryMoney as x from hSalaryMonthDetail "
           "where TheYear=2026 and TheMonth=12 and InputID='01' and EmpID='008' and SalaryItem in "
           "('基本工资','岗位津贴','绩效奖金','交通补贴','缺勤扣款','应发合计') order by SalaryItem)"),
         S("交通补贴:200.0 基本工资:6000.0 岗位津贴:500.0 应发合计:6750.0 绩效奖金:100.0 缺勤扣款:50.0")},
        {S("select group_concat(distinct EmpID) from hSalaryMonthDetail where TheYear=2026 and TheMonth=12"), S("008")},
    };
    return w;
}

// 数据录入 with a month of none (13) typed first: said, the box shows 12
// and asks again with it selected; the month typed at once replaces it.
Walk SalarySheetRefusedMonth() {
    return RefusedBefore(SalarySheet(), S("kvTPeriod"), {walk::Unknown(S("kvTPeriod"), S("13"))});
}

// 数据录入 with 保存 (Ctrl+S) pressed in the month while it holds a month of
// none (13): said, the save stops there and writes nothing, the box showing
// 12 selected; the month typed at once replaces it and the sheet goes on.
Walk SalarySheetSavedFromRefusedMonth() {
    return RefusedBefore(SalarySheet(), S("kvTPeriod"),
                         {walk::Unknown(S("kvTPeriod"), S("13"), Qt::Key_S, Qt::ControlModifier)});
}

// 部门设置, a new department under 销售部: the superior, the code's own
// segment (one digit short, refused, and typed again at once; the full code
// shown after it), a name already used (refused, and the new one typed at
// once), account, head, head count, functions, and the leaf box reached by
// Tab (Enter passes it, and the list below) and unticked by Space.
Walk DepartmentCard() {
    Walk w;
    w.menuKey = S("hDept");
    w.windowClass = S("frmHDept");
    w.stops = {
        {S("kvtSuperDept"), S("03")},
        Message(S("kvtDeptID"), S("3"), S("请输入 2 位代码!")),
        {S("kvtDeptID"), S("03")},
        Message(S("txtDeptName"), S("批发业务部"), S("已有此部门，请重新录入部门名称。")),
        {S("txtDeptName"), S("大客户部")},
        {S("kvtDeptAccID"), S("5501")},
        {S("txtDeptHeader"), S("张敏")},
        {S("txtDeptPerson"), S("5")},
        {S("TxtDescription"), S("大客户"), Qt::Key_Tab},
        {S("ChkLowestDept"), S(" "), 0},
    };
    w.checks = {
        {S("select DeptName||'|'||DeptHeaderName||'|'||DeptAccID||'|'||SuperDeptID||'|'||LowestDept||'|'||"
           "Description||'|'||DeptLevel||'|'||DeptPerson from gDept where DeptID='0303'"),
         S("大客户部|张敏|5501|03|0|大客户|2|5")},
    };
    // The department after its save is a new one, the keyboard in its name, as 新增 puts it.
    w.afterSave = S("txtDeptName");
    return w;
}

// 部门设置, the stored 批发业务部 after 修改, walked by Enter alone through
// what 修改 leaves open, past the leaf box and the list, and saved: the
// department reads as it was.
Walk DepartmentCardUnchanged() {
    Walk w;
    w.windowClass = S("frmHDept");
    w.open = [] {
        gMenuKey = S("hDept");
        auto* card = qobject_cast<frmHDept*>(WindowRegistry::GetByName(S("frmHDept")));
        if (card) card->pubShwoDept(S("0301"));
        return static_cast<QWidget*>(card);
    };
    w.firstWord = S("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); };
    w.stops = {
        {S("txtDeptName")},   {S("kvtDeptAccID")},   {S("txtDeptHeader")},
        {S("txtDeptPerson")}, {S("TxtDescription")}, {S("txtDeptName"), QString(), 0},
    };
    w.unchanged = {S("select DeptName||'|'||DeptHeaderName||'|'||DeptAccID||'|'||DeptAccName||'|'||SuperDeptID||'|'||"
                     "SuperDeptName||'|'||LowestDept||'|'||Description||'|'||DeptLevel||'|'||DeptPerson||'|'||"
                     "IsOverstep from gDept where DeptID='0301'")};
    return w;
}

// 部门设置, the stored 销售部, which has sub-departments, after 修改: a new
// name and account typed and saved. The department keeps both, and the save
// says so by name, writing nothing, the keyboard back in the name.
Walk DepartmentCardWithSubsRenamed() {
    Walk w = DepartmentCardUnchanged();
    w.open = [] {
        gMenuKey = S("hDept");
        auto* card = qobject_cast<frmHDept*>(WindowRegistry::GetByName(S("frmHDept")));
        if (card) card->pubShwoDept(S("03"));
        return static_cast<QWidget*>(card);
    };
    w.stops = {
        {S("txtDeptName"), S("Sx")},
        {S("kvtDeptAccID"), S("5502")},
        {S("txtDeptHeader"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("此部门有下级部门，部门名称、费用科目不能修改！")); };
    w.unchanged = {S("select DeptName||'|'||DeptHeaderName||'|'||DeptAccID||'|'||DeptAccName||'|'||LowestDept||'|'||"
                     "Description||'|'||DeptPerson from gDept where DeptID='03'")};
    w.afterSave = S("txtDeptName");
    return w;
}

// 部门设置, the stored 批发业务部 after 修改: an expense account the chart
// has not (9) is refused and asked again with the stored 5501 selected, so
// the account typed next replaces it.
Walk DepartmentCardRefusedAccount() {
    Walk w = DepartmentCardUnchanged();
    w.stops = {
        {S("txtDeptName")},
        walk::Unknown(S("kvtDeptAccID"), S("9")),
        {S("kvtDeptAccID"), S("5502")},
        {S("txtDeptHeader"), QString(), 0},
    };
    w.unchanged.clear();
    w.checks = {{S("select DeptAccID||'|'||DeptAccName||'|'||DeptName from gDept where DeptID='0301'"),
                 S("5502|管理费用|批发业务部")}};
    w.afterSave = S("txtDeptName");
    return w;
}

// The refused account left by Enter, then saved while the box still asks,
// its stored account shown again: the save checks the box as it now stands
// and stores the department with that account, as it was.
// Saved from the box while it holds the unknown account: the save stops
// there, nothing written, and the account typed at once is saved.
Walk DepartmentCardRefusedAccountSaved() {
    Walk w = DepartmentCardUnchanged();
    w.stops = {{S("txtDeptName")}, walk::Unknown(S("kvtDeptAccID"), S("9")), {S("kvtDeptAccID"), QString(), 0}};
    w.afterSave = S("txtDeptName");
    return w;
}
Walk DepartmentCardSavedFromRefusedAccount() {
    Walk w = DepartmentCardRefusedAccount();
    w.stops = {
        {S("txtDeptName")},
        walk::Unknown(S("kvtDeptAccID"), S("9"), Qt::Key_S, Qt::ControlModifier),
        {S("kvtDeptAccID"), S("5502")},
        {S("txtDeptHeader"), QString(), 0},
    };
    return w;
}

// 工资及相关费用组成, a new base pay item: code, property, name, employee
// type, then the page 工资项定义: the sign (减项 by the arrow), on the sheet,
// the kind (固定值 by the arrow) and its amount, on to 正在使用, saved there;
// then the next item's code, property and name typed at once after the save.
Walk SalaryItem() {
    Walk w;
    w.menuKey = S("hSalaryItem");
    w.windowClass = S("frmHEmpSalaryItem");
    w.stops = {
        {S("kvtSalaryID"), S("10")},
        {S("kvtItemProperty"), S("A")},
        {S("TxtSalaryName"), S("餐费")},
        // The options are reached by Tab (Enter passes them).
        {S("kvtEmpType"), S("2"), Qt::Key_Tab},
        {S("vsT"), QString(), Qt::Key_Tab},
        Key(S("optPlus"), Qt::Key_Right),
        {S("optMinus"), QString(), Qt::Key_Tab},
        {S("optOnSheet"), QString(), Qt::Key_Tab},
        Key(S("optCustom1"), Qt::Key_Down),
        {S("optFixedValue1")},
        // 正在使用 reached by Tab (Enter passes it); saved from this box, which
        // the cleared window disables: the keyboard goes on to the code of
        // the next item, which is typed at once.
        {S("txtFixedValue1"), S("150"), Qt::Key_Tab},
        Key(S("chkActive_0"), Qt::Key_S, Qt::ControlModifier),
        {S("kvtSalaryID"), S("K03")},
        {S("kvtItemProperty"), S("A")},
        {S("TxtSalaryName"), S("话费")},
        {S("kvtEmpType"), QString(), 0},
    };
    w.checks = {
        {S("select group_concat(x,' ') from (select SalaryItemID||'|'||SalaryItem||'|'||ItemProperty||'|'||EmpTypeID||"
           "'|'||EmpTypeName||'|'||UPOrDown||'|'||OnSheet||'|'||AccountType||'|'||FixedMoney||'|'||Active as x "
           "from hSalaryItems where SalaryItemID in ('10','K03') order by SalaryItemID)"),
         S("10|餐费|A|2|销售人员|0|1|1|150.0|1 K03|话费|A|0||1|1|0|0.0|1")},
    };
    return w;
}

// 员工一览表's filter: 根据条件 by the arrow, the field list dropped down by
// the box's button and 雇佣日期 taken there by Enter; a date that is none,
// refused, and the date typed again as eight digits; 大于 by the arrows, the layout by
// department; 查询 lists who was hired after it.
Walk EmployeeList() {
    Walk w;
    w.menuKey = S("hEmployeeList");
    w.windowClass = S("frmHEmployeeList");
    Stop field = Key(S("kvtContent"), Qt::Key_Down);
    field.button = true;
    w.stops = {
        Key(S("OptAllEmp"), Qt::Key_Right),
        {S("OptTerm")},
        field,
        Key(S("vsFGPop@2,0"), Qt::Key_Down),
        Key(S("vsFGPop@3,0"), Qt::Key_Down),
        {S("vsFGPop@4,0")},
        {S("kvtContent")},
        Message(S("txtCondition"), S("2016-13-45"), S("日期的输入格式为“yyyy年mm月dd”，请重新输入！")),
        // The options reached by Tab (Enter passes them by), chosen by the arrows.
        {S("txtCondition"), S("20160101"), Qt::Key_Tab},
        Key(S("OptAll"), Qt::Key_Right),
        Key(S("optEqual"), Qt::Key_Right),
        Key(S("optOver"), Qt::Key_Tab),
        Key(S("optEmpNo"), Qt::Key_Down),
        // Enter passes the check boxes and the list round to the field box.
        {S("OptDept")},
        {S("kvtContent"), QString(), 0},
    };
    w.saveKey = 0;
    w.saveWord = S("查询");
    w.shown = {{S("vsFGEmp"), 1, S("010 005 003 007")}};
    return w;
}

// 部门一览表: 选择部门 by the arrow, a code the book has not, so its picker,
// 销售部 picked there and the keyboard back in the box; by Tab and the arrow,
// departments with their employees, the tree reached by Tab and ticked by
// Space; Enter past the list round to the box; 查询.
Walk DeptList() {
    Walk w;
    w.menuKey = S("hDeptList");
    w.windowClass = S("frmHDeptList");
    w.stops = {
        Key(S("OptAll"), Qt::Key_Right),
        {S("optCHooseDept")},
        {S("kvtDeptID"), S("99"), Qt::Key_Return, Qt::NoModifier,
         [](UiScript& ui) { ui.ExpectModal(S("frmPop"), drive::PickCode(S("03"))); }},
        Key(S("kvtDeptID"), Qt::Key_Tab),
        Key(S("OptDept"), Qt::Key_Right),
        Key(S("optDeptEmp"), Qt::Key_Tab),
        {S("ChkAllLevel"), S(" ")},
        {S("kvtDeptID"), QString(), 0},
    };
    w.saveKey = 0;
    w.saveWord = S("查询");
    w.shown = {{S("vsFGDept"), 0, S("03 0301   0302  ")}, {S("vsFGDept"), 3, S("  004 005  006 007")}};
    return w;
}

// 员工工资确认 with no standing amount stored yet (so it opens for entry):
// 部门 by the arrow, 批发业务部 picked by the box's button, then its two
// employees' amounts from the first one's 基本工资 along the rows and on out
// of the grid; saved.
Walk SalaryVerify() {
    Walk w;
    w.menuKey = S("hEmpSalary");
    w.windowClass = S("frmHSalaryVerify");
    w.fixture = [](TestBook& book) { book.Exec("DELETE FROM HSalaryAffirm"); };
    w.stops = {
        Key(S("OptFreeItem"), Qt::Key_Right),
        {S("OptDept")},
        Picked(S("kvTDept"), S("0301")),
        {S("vsFGSalary@1,2"), S("7000")},
        {S("vsFGSalary@1,3"), S("1500")},
        {S("vsFGSalary@1,4")},
        {S("vsFGSalary@1,5"), S("20")},
        {S("vsFGSalary@2,2"), S("6500")},
        {S("vsFGSalary@2,3")},
        {S("vsFGSalary@2,4"), S("300.5")},
        // Past the grid Enter comes round past the options to the department,
        // and from it, the same department, back into the grid: the amounts
        // typed stay (listing it again dropped them, and the save stored none).
        {S("vsFGSalary@2,5")},
        {S("kvTDept")},
        {S("vsFGSalary@2,5"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.checks = {
        {S("select group_concat(x,' ') from (select EmpID||':'||SalaryItem||':'||SalaryMoney as x from HSalaryAffirm "
           "order by EmpID,SalaryItem)"),
         S("004:基本工资:7000.0 004:岗位津贴:1500.0 004:缺勤扣款:20.0 005:基本工资:6500.0 005:绩效奖金:300.5")},
    };
    w.noKeyAfterSave = S("the month's amounts stay shown after the save, the keyboard where it was");
    return w;
}

// 工资列表, which no menu item opens: November by its year and month, the
// employee type picked by the box's button, one item typed by name, the
// count (Enter passes the order's options, the totals box and the list round
// to the year); 查询 shows the sales staff's basic pay.
Walk SalaryList() {
    Walk w;
    w.windowClass = S("frmHSalaryList");
    w.open = [] { return WindowRegistry::GetByName(S("frmHSalaryList")); };
    w.stops = {
        {S("txtYear"), S("2026")},           {S("kvTPeriod"), S("11")},    Picked(S("kvtEmpType"), S("2")),
        {S("kvtSalaryItem"), S("基本工资")}, {S("txtYear"), QString(), 0},
    };
    w.saveKey = 0;
    w.saveWord = S("查询");
    w.shown = {{S("vsFGSalary"), 0, S("004 005 006 007")},
               {S("vsFGSalary"), 3, S("7,000.00 4,500.00 5,000.00 3,500.00")}};
    return w;
}

// 工资支付 of December: the year, the month picked, 按部门支付 by Tab and the
// arrow, Enter past the list (which takes no typed text) round to the year;
// 保存 asks, and the month's amounts are marked paid.
Walk SalaryPay() {
    Walk w;
    w.menuKey = S("hSalaryPay");
    w.windowClass = S("frmHRSalaryPay");
    w.fixture = DecemberSheet;
    // November typed, then December picked over it by the box's button.
    Stop month = Picked(S("kvTPeriod"), S("12"));
    month.typed = S("11");
    month.key = Qt::Key_Tab;
    w.stops = {
        {S("txtYear"), S("2026")},    month, Key(S("OptAll"), Qt::Key_Right), {S("optByDept")},
        {S("txtYear"), QString(), 0},
    };
    w.saved = [](UiScript& ui) {
        ui.ExpectMessage(S("一旦保存，工资数据无法修改，是否保存支付标志？"), ui::vbYes);
        ui.ExpectMessage(S("保存完毕！"));
    };
    w.checks = {
        {S("select group_concat(x,' ') from (select distinct EmpID||':'||Payed as x from hSalaryMonthDetail "
           "where TheYear=2026 and TheMonth=12 order by EmpID)"),
         S("001:1 004:1")},
    };
    return w;
}

// 工资费用分配表 of December: the year, the month (Enter passes the allocation's options, the allocation
// and the voucher lines, which take no typed text, round to the year); 保存
// writes the transfer voucher, dated in the open period.
Walk SalaryPost() {
    Walk w;
    w.menuKey = S("hSalaryPost");
    w.windowClass = S("frmHSalaryPost");
    w.fixture = DecemberSheet;
    w.stops = {
        {S("txtYear"), S("2026")},
        {S("kvTPeriod"), S("12")},
        {S("txtYear"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("已生成转账凭证，凭证号为:114")); };
    w.checks = {
        {S("select group_concat(x,' ') from (select Line||':'||VoucherType||':'||accID||':'||ifnull(Debit,'')||':'||"
           "ifnull(Credit,'')||':'||Description||':'||Keeper||':'||substr(stampDate,1,8) as x from aVoucher where "
           "Year=2026 and Period=12 and "
           "DataSource='工资费用分配' and transID='114' order by Line)"),
         S("1:记:5502:15300:0:结转工资费用:System:2026年12月 2:记:5501:8800:0:结转工资费用:System:2026年12月 "
           "3:记:2151:0:24100:结转工资费用:System:2026年12月")},
    };
    return w;
}

// 工资费用分配表 with a month of none (13) typed first: said, the box
// shows 12 and asks again with it selected; the month typed at once
// replaces it.
Walk SalaryPostRefusedMonth() {
    return RefusedBefore(SalaryPost(), S("kvTPeriod"), {walk::Unknown(S("kvTPeriod"), S("13"))});
}

// 工资报表: November by its year and month, 工资条's options (批发业务部
// picked, the type; the two orders' check boxes passed), on to the list,
// where Enter opens 工资条 for them.
Walk SalaryReport() {
    Walk w;
    w.menuKey = S("hSalaryReport");
    w.windowClass = S("frmHSalaryReport");
    w.stops = {
        {S("txtYear"), S("2026")}, {S("kvTPeriod"), S("11")}, Picked(S("kvTDept_0"), S("0301")),
        {S("kvtEmpType_0")},       {S("vsFGReport@1,0")},
    };
    w.saveKey = 0;
    w.shown = {{S("vsFGReport"), 0, S("004 005"), S("frmASalaryReport")}};
    return w;
}

// A code no department, type or item has, typed and left by Enter: the box is
// emptied (or its text refused) and keeps the keyboard, so the good value
// typed next lands there and is saved.
Walk SalarySheetRefusedDept() {
    return RefusedBefore(SalarySheet(), "kvTDept", {walk::Unknown(S("kvTDept"), S("99"))});
}
Walk EmployeeCardRefusedCodes() {
    Walk w = RefusedBefore(EmployeeCard(), "kvtEmpType", {walk::Unknown(S("kvtEmpType"), S("9"))});
    return RefusedBefore(w, "kvTDept", {walk::Unknown(S("kvTDept"), S("99"))});
}
Walk SalaryItemRefusedCodes() {
    Walk w = RefusedBefore(SalaryItem(), "kvtItemProperty", {walk::Unknown(S("kvtItemProperty"), S("Z"))});
    return RefusedBefore(w, "kvtEmpType", {walk::Unknown(S("kvtEmpType"), S("9"))});
}
// 部门设置: a superior no department has, then a department of employees
// (批发业务部, by its name), each emptied, said and asked again; the
// good superior typed next lands in its box and the department is saved
// under it, not at the top level.
Walk DepartmentCardRefusedSuperior() {
    return RefusedBefore(
        DepartmentCard(), "kvtSuperDept",
        {walk::Unknown(S("kvtSuperDept"), S("99")), walk::Unknown(S("kvtSuperDept"), S("批发业务部"))});
}
// 部门设置: a superior no department has typed, then 修改 pressed (Ctrl+M)
// with the keyboard still in the box, its "正在编辑数据,请继续!" answered:
// leaving the box checks the superior typed before the message, said and
// asked again; the good superior typed next is the one saved.
Walk DepartmentCardSuperiorTypedBeforeAMessage() {
    return RefusedBefore(DepartmentCard(), "kvtSuperDept",
                         {walk::Key(S("kvtSuperDept"), S("99"), Qt::Key_M, Qt::ControlModifier,
                                    [](UiScript& ui) { ui.ExpectMessage(S("正在编辑数据,请继续!")); }),
                          walk::Key(S("kvtSuperDept"), QString(), Qt::Key_Return, Qt::NoModifier,
                                    [](UiScript& ui) { ui.ExpectMessage(S("“99”不存在！")); })});
}
Walk SalaryVerifyRefusedDept() {
    Walk w = RefusedBefore(SalaryVerify(), "kvTDept", {walk::Unknown(S("kvTDept"), S("99"))});
    // The refused text stays in the box, selected, and the code typed over it.
    for (Stop& stop : w.stops)
        if (stop.at == S("kvTDept") && stop.button) stop = {S("kvTDept"), S("0301")};
    return w;
}

// 员工档案 by Enter alone: the birthday typed after Enter from the identity
// number lands in the birthday, past the status options, and the nation
// after Enter from the birthday in the nation, past the sex; the options keep
// what the new card proposes.
Walk EmployeeCardPastOptions() {
    Walk w = EmployeeCard();
    w.stops = {
        {S("kvtEmpID"), S("012")},
        {S("txtEmpName"), S("孙立")},
        {S("TxtUniformID"), S("110101197203161234")},
        {S("kvtBirthDay"), S("1972-3-16")},
        {S("txtNation"), S("汉")},
        {S("txtHandPhone")},
        {S("txtBB")},
        {S("txtEmail")},
        {S("txtEducationLevel")},
        {S("txtGraduateFR")},
        {S("txtSpeciality")},
        {S("kvtEmpType"), S("2")},
        {S("txtPosition")},
        {S("txtPhoneWork")},
        Picked(S("kvTDept"), S("0301")),
        {S("kvtDateBeginWork")},
        {S("kvtDateEntry"), QString(), Qt::Key_S, Qt::ControlModifier},
        {S("kvtEmpID"), QString(), 0},
    };
    w.checks = {{S("select EmpName||'|'||CurrentState||'|'||Birthday||'|'||Sex||'|'||Nation||'|'||DeptID||'|'||"
                   "EmpTypeID from gEmployee where EmpID='012'"),
                 S("孙立|在职|1972年03月16日|男|汉|0301|2")}};
    return w;
}

// 数据录入 by Enter alone, for every employee: the year and the month as they
// stand, the sheet number, and the amount typed next lands in the first
// employee's first amount, past the scope's options.
Walk SalarySheetPastOptions() {
    Walk w;
    w.menuKey = S("hSalaryInput");
    w.windowClass = S("frmHSalaryInput");
    Stop calculate{S("vsFGSalary@1,3"), QString(), 0};
    calculate.press = S("计算");
    w.stops = {
        {S("txtYear")}, {S("kvTPeriod")}, {S("kvtSalaryInputID"), S("9")}, {S("vsFGSalary@1,2"), S("5555")}, calculate,
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.noKeyAfterSave = S("the sheet saved stays shown, the keyboard in its cell");
    w.checks = {{S("select count(*) from hSalaryMonthDetail where InputID='9' and SalaryItem='基本工资' and "
                   "SalaryMoney=5555"),
                 S("1")}};
    return w;
}

// 数据录入 by Enter alone: the sheet number, two amounts typed and not yet
// calculated, then Ctrl+Q: the closing question, answered as answer.
Walk SalarySheetClosedUncalculated(int answer) {
    Walk w;
    w.menuKey = S("hSalaryInput");
    w.windowClass = S("frmHSalaryInput");
    w.stops = {{S("txtYear")},
               {S("kvTPeriod")},
               {S("kvtSalaryInputID"), S("9")},
               {S("vsFGSalary@1,2"), S("5555")},
               {S("vsFGSalary@1,3"), S("6666")}};
    Stop close = Key(S("vsFGSalary@1,4"), Qt::Key_Q, Qt::ControlModifier);
    close.expect = [answer](UiScript& ui) {
        ui.ExpectMessage(S("当前编辑数据尚未保存,是否保存退出?"), answer);
        // 是 saves as 保存 does: a sheet not calculated is refused.
        if (answer == ui::vbYes) ui.ExpectMessage(S("还没有对员工工资进行计算。"));
    };
    // The window stays with the amounts typed: calculated and saved, they are stored.
    Stop calculate{S("vsFGSalary@1,4"), QString(), 0};
    calculate.press = S("计算");
    w.stops << close << calculate;
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.noKeyAfterSave = S("the sheet saved stays shown, the keyboard in its cell");
    w.checks = {{S("select group_concat(x,' ') from (select SalaryItem||':'||SalaryMoney as x from "
                   "hSalaryMonthDetail where InputID='9' and SalaryItem in ('基本工资','岗位津贴') and "
                   "SalaryMoney in (5555,6666) order by SalaryItem)"),
                 S("基本工资:5555.0 岗位津贴:6666.0")}};
    return w;
}

Walk SalarySheetClosedUncalculatedYes() { return SalarySheetClosedUncalculated(ui::vbYes); }
Walk SalarySheetClosedUncalculatedCancel() { return SalarySheetClosedUncalculated(ui::vbCancel); }

// As above, the question answered 否: the window closes and nothing is written.
Walk SalarySheetClosedUncalculatedNo() {
    Walk w = SalarySheetClosedUncalculated(ui::vbNo);
    w.stops.resize(w.stops.size() - 2);
    w.saveKey = Qt::Key_Q;
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo); };
    w.noKeyAfterSave = S("the window closed");
    w.checks = {{S("select (select count(*) from hSalaryMonth where InputID='9')+(select count(*) from "
                   "hSalaryMonthDetail where InputID='9')"),
                 S("0")}};
    w.state = [] {
        const QWidget* window = WindowRegistry::Find(S("frmHSalaryInput"));
        QVERIFY(!window || !window->isVisible());
    };
    return w;
}

// The family's windows, each a row of the walk.
const walk::Row kWalks[] = {
    {"员工档案 选项不停", EmployeeCardPastOptions},
    {"数据录入 选项不停", SalarySheetPastOptions},
    {"员工档案", EmployeeCard},
    {"员工档案 修改", EmployeeCardUnchanged},
    {"员工档案 修改 日期被拒", EmployeeCardRefusedDate},
    {"员工档案 生日被拒后输入", EmployeeCardBirthdayRefusedThenTyped},
    {"部门设置", DepartmentCard},
    {"部门设置 修改", DepartmentCardUnchanged},
    {"部门设置 有下级部门 修改名称", DepartmentCardWithSubsRenamed},
    {"工资及相关费用组成", SalaryItem},
    {"工资及相关费用组成 修改", SalaryItemUnchanged},
    {"工资及相关费用组成 修改 固定值", FixedSalaryItemUnchanged},
    {"单一员工工资确定", StandingAmounts},
    {"单一员工工资确定 修改", StandingAmountsUnchanged},
    {"工资费用分配设置", CostAllocationSetup},
    {"个人所得税设置", IncomeTaxKinds},
    {"个人所得税设置 上限被拒", IncomeTaxRefusedBound},
    {"个人所得税设置 修改", IncomeTaxUnchanged},
    {"个人所得税设置 保存后再录入", IncomeTaxAfterSave},
    {"个人所得税设置 清除 新增", IncomeTaxClearAndNew},
    {"个人所得税设置 保存被拒", IncomeTaxRefusedSave},
    {"数据录入", SalarySheet},
    {"员工一览表", EmployeeList},
    {"部门一览表", DeptList},
    {"员工工资确认", SalaryVerify},
    {"工资列表", SalaryList},
    {"工资支付", SalaryPay},
    {"工资费用分配表", SalaryPost},
    {"工资报表", SalaryReport},
    {"数据录入 部门被拒", SalarySheetRefusedDept},
    {"员工档案 类型和部门被拒", EmployeeCardRefusedCodes},
    {"工资及相关费用组成 属性和类型被拒", SalaryItemRefusedCodes},
    {"员工工资确认 部门被拒", SalaryVerifyRefusedDept},
    {"部门设置 上级部门被拒", DepartmentCardRefusedSuperior},
    {"部门设置 提示后离开上级部门", DepartmentCardSuperiorTypedBeforeAMessage},
    {"个人所得税设置 末行无税率", IncomeTaxRateMissing},
    {"单一员工工资确定 代码载入后修改", StandingAmountsByCode},
    {"单一员工工资确定 保存后载入", StandingAmountsAfterSave},
    {"工资费用分配设置 项目和科目被拒", CostAllocationRefusedCodes},
    {"工资费用分配设置 被拒时保存", CostAllocationSavedFromRefused},
    {"部门设置 费用科目被拒", DepartmentCardRefusedAccount},
    {"部门设置 费用科目被拒后保存", DepartmentCardRefusedAccountSaved},
    {"部门设置 费用科目被拒时保存", DepartmentCardSavedFromRefusedAccount},
    {"数据录入 月份被拒", SalarySheetRefusedMonth},
    {"数据录入 月份被拒时保存", SalarySheetSavedFromRefusedMonth},
    {"单一员工工资确定 员工不存在", StandingAmountsUnknownEmployee},
    {"工资费用分配表 月份被拒", SalaryPostRefusedMonth},
    {"数据录入 未计算时关闭 是", SalarySheetClosedUncalculatedYes},
    {"数据录入 未计算时关闭 取消", SalarySheetClosedUncalculatedCancel},
    {"数据录入 未计算时关闭 否", SalarySheetClosedUncalculatedNo},
};

} // namespace

class TestWalkPayroll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() { walk::AddRows(kWalks, int(std::size(kWalks))); }
    void byEnterAlone() { walk::RunRow(kWalks); }
};

QTEST_MAIN(TestWalkPayroll)
#include "test_walk_payroll.moc"
