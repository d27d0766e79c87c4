// Pictures of the payroll windows over a fresh book, for looking at them: run
// under xvfb-run with the folder to write into (payroll_shots /work/shots);
// writes employees-<window>.png.
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/emp_salary_window.h"
#include "payroll/salary_input_window.h"
#include "payroll/employee_card.h"
#include "payroll/salary_item_window.h"
#include "payroll/tax_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "support/test_book.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>

namespace {

// No event loop runs in this program, so posted layout and paint events are delivered only when
// processed here.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void shoot(QWidget* w, const QString& folder, const QString& name) {
    settle();
    w->grab().save(folder + QStringLiteral("/employees-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    TestBook book;
    // Employee 1001 is used by the card, the single-employee salary window and the salary sheet,
    // so this row has to come before all of them.
    book.Exec("INSERT INTO gEmployee(EmpID,EmpName,UniformID,CurrentState,Sex,EmpTypeID,EmpTypeName,DeptID,DeptName,"
              "HireDate,HandPhone) VALUES('1001','张三','110101199001011234','在职','男',2,'销售人员','01','销售部',"
              "'2024年03月01日','13800000000')");
    // Items 02, 04 and 05 carry the properties A, C and D and are the ones loaded for the page
    // pictures. The formula of 04 ends in an operator on purpose of display only; it is replaced
    // before the sheet is calculated.
    book.Exec(
        "INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,UPOrDown,OnSheet,AccountType,FixedMoney,"
        "Formula,[Percent],Active,RankInSheet,TaxTypeID,TaxType) VALUES"
        "('01','基本工资','A',1,1,1,3000,'',0,1,1,'',''),('02','提成','A',1,1,2,0,'基本工资',10,1,2,'',''),"
        "('03','应发合计','B',0,1,3,0,'基本工资+提成',0,1,3,'',''),('04','公积金','C',0,1,3,0,'基本工资*',0,1,4,'',''),"
        "('05','个人所得税','D',0,1,3,0,'应发合计',0,1,5,'01','工资薪金所得')");

    gMenuKey = QStringLiteral("hEmpCard");
    auto* card = new frmGEmp;
    card->show();
    shoot(card, folder, "frmGEmp-new");
    card->DataLoad(QStringLiteral("1001"));
    shoot(card, folder, "frmGEmp-browse");

    gMenuKey = QStringLiteral("hSalaryItem");
    auto* items = new frmHEmpSalaryItem;
    items->show();
    // The tab is set by hand for the list picture only; between the next three pictures nothing
    // but SalaryItemLoad is called.
    items->vsT->SetCurrTab(0);
    shoot(items, folder, "frmHEmpSalaryItem-list");
    items->SalaryItemLoad(QStringLiteral("02"));
    shoot(items, folder, "frmHEmpSalaryItem-page1");
    items->SalaryItemLoad(QStringLiteral("04"));
    shoot(items, folder, "frmHEmpSalaryItem-page2");
    items->SalaryItemLoad(QStringLiteral("05"));
    shoot(items, folder, "frmHEmpSalaryItem-page3");

    // The confirmed 3500 differs from the item's fixed 3000, so the two amounts can be told apart
    // in the pictures.
    book.Exec("INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES('1001','基本工资',3500)");
    // Added after the item window has been shot, so those pictures hold items 01 to 05 only.
    book.Exec("INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,Active,RankInSheet) "
              "VALUES('06','加班费','A',0,1,6)");
    // Drops the key left by the item window; both the salary window and the tax window below are
    // created with it empty.
    gMenuKey.clear();
    auto* one = new frmHEmpSalary;
    one->show();
    one->kvtEmpID->SetText(QStringLiteral("1001"));
    // Reads by the employee number, so the box has to be filled first.
    one->DataRead();
    shoot(one, folder, "frmHEmpSalary");
    // The entry cell of the second amount current.
    one->vsF1->setFocus();
    one->vsF1->Select(2, 2);
    // Ends any editing the selection started, so the cell is pictured as current without an open
    // editor.
    one->vsF1->CancelEditing();
    shoot(one, folder, "frmHEmpSalary-entry");

    auto* tax = new frmMTax2;
    tax->show();
    // 01 is the TaxTypeID that item 05 refers to.
    tax->TaxTypeLoad(QStringLiteral("01"));
    shoot(tax, folder, "frmMTax2");
    tax->vsF->setFocus();
    tax->vsF->Select(2, 1);
    shoot(tax, folder, "frmMTax2-entry");
    // These two join only now, so the earlier pictures are taken with 1001 as the one employee
    // this program added. Neither has a confirmed amount in HSalaryAffirm.
    book.Exec("INSERT INTO gEmployee (EmpID,EmpName,DeptID) VALUES ('1002','李四','01'),('1003','王五','01')");
    // A sound formula for the company cost, so the calculation asks nothing.
    book.Exec("UPDATE hSalaryItems SET Formula='提成' WHERE SalaryItemID='04'");
    gMenuKey = QStringLiteral("hSalaryInput");
    auto* sheet = new frmHSalaryInput;
    sheet->show();
    sheet->kvtSalaryInputID->SetText(QStringLiteral("GZ01"));
    // Called after the sheet number is entered and the formula of 04 is replaced; calculating
    // earlier would meet the unfinished formula and could stop to ask.
    sheet->SalaryCalcAll();
    shoot(sheet, folder, "frmHSalaryInput");
    return 0;
}
