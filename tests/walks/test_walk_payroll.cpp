// The payroll and personnel windows entered whole by keys alone, each from its
// opening, by Enter through its controls in the window's own order, into its
// grid and out of it, saved by its key; the book then read field by field.
#include "platform/os/ui.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

using walk::Check;
using walk::Stop;
using walk::Walk;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A stop whose lookup button is pressed, its picker answered by the row of code.
Stop Picked(const QString& at, const QString& code, int key = Qt::Key_Return) {
    Stop stop{at, QString(), key, Qt::NoModifier,
              [code](UiScript& ui) { ui.ExpectModal(S("frmPop"), drive::PickCode(code)); }};
    stop.button = true;
    return stop;
}

// A stop left by another key than Enter (an arrow choosing among options).
Stop Key(const QString& at, int key) { return {at, QString(), key}; }

Stop Message(const QString& at, const QString& typed, const QString& text, int answer = ui::vbOK) {
    return {at, typed, Qt::Key_Return, Qt::NoModifier,
            [text, answer](UiScript& ui) { ui.ExpectMessage(text, answer); }};
}

// 员工档案: a new employee in the card's order, the code, name and identity
// number, the status frame (离职, chosen by the arrow), the left column of
// fields with the sex options and the nation, then the right column down to
// the leave reason the status opened; the department picked by its button.
Walk EmployeeCard() {
    Walk w;
    w.menuKey = S("hEmpCard");
    w.windowClass = S("frmGEmp");
    w.stops = {
        {S("kvtEmpID"), S("011")},
        {S("txtEmpName"), S("钱多")},
        {S("TxtUniformID"), S("110101199001021234")},
        Key(S("optPresent"), Qt::Key_Right),
        {S("optOnLeave")},
        {S("kvtBirthDay"), S("1990-1-2")},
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
        {S("txtLeaveReason"), S("辞职")},
        {S("kvtEmpID"), QString(), 0},
    };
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

// The family's windows, each a row of the walk.
const struct {
    const char* name;
    Walk (*make)();
} kWalks[] = {
    {"员工档案", EmployeeCard},
};

} // namespace

class TestWalkPayroll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kWalks)); ++i) QTest::newRow(kWalks[i].name) << i;
    }

    void byEnterAlone() {
        QFETCH(int, index);
        walk::Run(kWalks[index].make());
    }
};

QTEST_MAIN(TestWalkPayroll)
#include "test_walk_payroll.moc"
