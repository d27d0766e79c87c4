// Pictures of the salary posting windows over a posting book, for looking at
// them: run under xvfb-run with the folder to write into
// (salary_posting_shots /work/shots/salaryposting); writes salary-<window>.png.
#include "common/login_state.h"
#include "payroll/salary_expmatch_window.h"
#include "payroll/salary_list_window.h"
#include "payroll/salary_pay_window.h"
#include "payroll/salary_post_window.h"
#include "payroll/salary_report_chooser.h"
#include "support/posting_book.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>

namespace {

// Shows the window itself, so a caller can pass one straight from new. Showing a visible window
// again changes nothing, which lets the same window be shot twice.
void shoot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    w->grab().save(folder + QStringLiteral("/salary-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    PostingBook book;
    book.Exec("insert into gDept(DeptID,DeptName,LowestDept,DeptLevel) values('01','办公室',1,1),('02','销售部',1,1)");
    // The employee types 1 and 2 are the ones the hSalaryInterfix rows below are keyed by, so a
    // new type here needs a row there too.
    book.Exec("insert into gEmployee(EmpID,EmpName,DeptID,DeptName,EmpTypeID) values('E1','张三','01','办公室',1),"
              "('E2','李四','01','办公室',1),('E3','王五','02','销售部',2)");
    book.Exec("insert into hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,Active,OnSheet,RankInSheet) "
              "values('01','基本工资','A',0,1,1,1),('02','奖金','A',0,1,1,2),('03','应发工资','B',3,1,1,3)");
    // Rows name the salary item by its text, not its ID, so the spelling must match hSalaryItems.
    // The totals are stored, not computed here, and must agree with their parts: E1 has 3000 + 500
    // = 3500, E2 has no bonus row and stays at 2800, E3 has 3200 + 1200.5 = 4400.5.
    book.Exec("insert into hSalaryMonthDetail(InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney) values"
              "('1',2024,3,'E1','基本工资',3000),('1',2024,3,'E1','奖金',500),('1',2024,3,'E1','应发工资',3500),"
              "('1',2024,3,'E2','基本工资',2800),('1',2024,3,'E2','应发工资',2800),"
              "('1',2024,3,'E3','基本工资',3200),('1',2024,3,'E3','奖金',1200.5),('1',2024,3,'E3','应发工资',4400.5)");
    // Only the total, item 03, is mapped, with one row for each employee type. Over the rows above
    // it comes to 3500 + 2800 = 6300 for type 1 and 4400.5 for type 2.
    book.Exec("insert into hSalaryInterfix(EmpTypeID,EmpTypeName,SalaryItemID,SalaryItemName,InAccTypeID,InAccTypeName,"
              "OutAccTypeID,OutAccTypeName) values(1,'管理人员','03','应发工资','5502','管理费用','2121','应付账款'),"
              "(2,'销售人员','03','应发工资','5501','营业费用','2121','应付账款')");

    gMenuKey = QStringLiteral("hSalaryDistSetup");
    shoot(new frmHSalaryExpMatch, folder, "frmHSalaryExpMatch");
    gMenuKey = QStringLiteral("hSalaryPost");
    shoot(new frmHSalaryPost, folder, "frmHSalaryPost");
    gMenuKey = QStringLiteral("hSalaryPay");
    auto* pay = new frmHRSalaryPay;
    shoot(pay, folder, "frmHRSalaryPay-all");
    // click() emits clicked as a user's press does, while setChecked() would emit only toggled, so
    // handlers tied to either signal run before the second picture.
    pay->optByDept->click();
    shoot(pay, folder, "frmHRSalaryPay-dept");
    // Built while gMenuKey still holds hSalaryPay; moving this line changes the key the window is
    // created under.
    shoot(new frmHSalaryList, folder, "frmHSalaryList");
    gMenuKey = QStringLiteral("hSalaryReport");
    auto* chooser = new frmHSalaryReport;
    shoot(chooser, folder, "frmHSalaryReport");
    return 0;
}
