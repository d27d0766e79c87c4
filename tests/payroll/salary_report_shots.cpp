// Pictures of the salary confirmation and the salary reports over a fresh
// book, for looking at them: run under xvfb-run with the folder to write into
// (salary_report_shots /work/shots); writes salary-<window>.png.
#include "common/login_state.h"
#include "payroll/salary_report_window.h"
#include "payroll/salary_verify_window.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"

#include <QApplication>
#include <QDir>

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Waits for pending layout and paint events through settle() before grabbing; the window must have
// been shown by the caller.
void shoot(QWidget* w, const QString& folder, const QString& name) {
    settle();
    w->grab().save(folder + QStringLiteral("/salary-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    TestBook book;
    // Clears whatever departments the book starts with, so the list holds just the two inserted
    // next and their codes cannot meet existing rows.
    book.Exec("DELETE FROM gDept");
    book.Exec("INSERT INTO gDept (DeptID,DeptName,LowestDept) VALUES ('01','销售部',1),('02','财务部',1)");
    book.Exec("INSERT INTO gEmployee(EmpID,EmpName,DeptID,DeptName,EmpTypeID,EmpTypeName) VALUES"
              "('1001','张三','01','销售部',2,'销售人员'),('1002','李四','02','财务部',1,'管理人员'),"
              "('1003','王五','01','销售部',2,'销售人员')");
    // Formulas refer to items by name, and each uses only items of a lower RankInSheet: 04 adds up
    // 01 to 03, 05 starts from 04, and 06 takes 05 from 04. Keep that order when adding items.
    book.Exec("INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,FixedMoney,Formula,Active,"
              "RankInSheet,TaxTypeID) VALUES ('01','基本工资','A',0,0,'',1,1,''),('02','加班费','A',0,0,'',1,2,''),"
              "('03','补贴','A',1,200,'',1,3,''),('04','应发合计','B',3,0,'基本工资+加班费+补贴',1,4,''),"
              "('05','个人所得税','D',3,0,'应发合计',1,5,'01'),('06','实发工资','B',3,0,'应发合计-个人所得税',1,6,'')");
    book.Exec("INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES('1001','基本工资',3500),"
              "('1002','基本工资',4200),('1002','加班费',300)");
    // The amounts follow the item formulas by hand. For 1001, 3500 + 200 = 3700, less 185 leaves
    // 3515; for 1002, 4200 + 300 + 200 = 4700, less 365 leaves 4335. Employee 1003 has no rows for
    // the month.
    book.Exec("INSERT INTO hSalaryMonthDetail (InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney) VALUES "
              "('GZ01',2024,3,'1001','基本工资',3500),('GZ01',2024,3,'1001','补贴',200),"
              "('GZ01',2024,3,'1001','应发合计',3700),('GZ01',2024,3,'1001','个人所得税',185),"
              "('GZ01',2024,3,'1001','实发工资',3515),('GZ01',2024,3,'1002','基本工资',4200),"
              "('GZ01',2024,3,'1002','加班费',300),('GZ01',2024,3,'1002','补贴',200),"
              "('GZ01',2024,3,'1002','应发合计',4700),('GZ01',2024,3,'1002','个人所得税',365),"
              "('GZ01',2024,3,'1002','实发工资',4335)");

    gMenuKey = QStringLiteral("hEmpSalary");
    auto* verify = new frmHSalaryVerify;
    verify->show();
    shoot(verify, folder, "frmHSalaryVerify");
    // Emptied before the second window is built, so that one opens on a book with no confirmed
    // amounts. The first picture is already on disk by then.
    book.Exec("DELETE FROM HSalaryAffirm");
    auto* entry = new frmHSalaryVerify;
    entry->show();
    entry->vsFGSalary->setFocus();
    entry->vsFGSalary->Select(2, 3);
    shoot(entry, folder, "frmHSalaryVerify-entry");

    gMenuKey = QStringLiteral("hSalaryReport");
    // The names are UTF-8 bytes in char pointers, hence fromUtf8 at the call. Each kind must
    // differ, because it also ends the picture's file name and a repeat would overwrite an earlier
    // one.
    struct Shot {
        const char* name;
        int kind;
        const char* style;
    } shots[] = {{"工资发放表", 1, ""}, {"工资汇总表", 2, "部门"}, {"工资统计表", 3, "员工"}};
    for (const Shot& s : shots) {
        auto* report = new frmASalaryReport;
        report->show();
        // The 2024 and 3 match TheYear and TheMonth of the seeded rows, the only month the book
        // holds, so change both places together.
        report->pubShowReport(QStringLiteral("HR"), QString::fromUtf8(s.name), s.kind, 2024, 3, QString(), QString(),
                              true, false, QString::fromUtf8(s.style));
        shoot(report, folder, QStringLiteral("frmASalaryReport-%1").arg(s.kind));
    }
    return 0;
}
