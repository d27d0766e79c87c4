// The employee list as a user works it: a condition picked from the field
// list, the three layouts and the double-click that opens the employee card.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/employee_card.h"
#include "payroll/employee_list.h"
#include "platform/grid/flexgrid.h"
#include "shell/dispatch.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

void Prepare(TestBook& book) {
    book.Exec("DELETE FROM gEmployee");
    book.Exec("DELETE FROM gDept");
    book.Exec("INSERT INTO gDept (DeptID,DeptName,DeptLevel) VALUES ('01','销售部',1),('0101','批发部',2),"
              "('02','财务部',1)");
    book.Exec("INSERT INTO gEmployee (EmpID,EmpName,DeptID,DeptName,HireDate) VALUES "
              "('1001','王一','0101','批发部','2024年03月01日'),('1002','张二','0101','批发部','2024年05月01日'),"
              "('1003','小王','02','财务部','2023年01月01日'),('1004','O''Neil','02','财务部','')");
    gMenuKey = "hEmployeeList";
}

void PickField(frmHEmployeeList* w, int row) {
    w->kvtContent->setFocus();
    emit w->kvtContent->BtnClick();
    QVERIFY(w->vsEPop->isVisible());
    w->vsFGPop->SetRow(row);
    w->FieldChosen();
    QVERIFY(!w->vsEPop->isVisible());
}

} // namespace

class TestEmployeeList : public QObject {
    Q_OBJECT
private slots:
    // Each window works under its own menu key, as in the program.
    void initTestCase() { RegisterWindowMenuKeys(); }

    void conditions() {
        TestBook book;
        Prepare(book);
        UiScript script;
        auto* w = new frmHEmployeeList;
        drive::Show(w);
        QCOMPARE(w->lblAmount->text(), QStringLiteral("检索到符合条件的员工 4 人"));
        w->OptTerm->click();
        PickField(w, 2);
        QCOMPARE(w->kvtContent->Text(), QStringLiteral("员工姓名"));
        drive::Type(w->txtCondition, "王");
        drive::Press(w, "查询");
        QCOMPARE(w->EmpCondition(), QStringLiteral("(EmpName Like '%王%' ESCAPE '\\')"));
        QCOMPARE(w->lblAmount->text(), QStringLiteral("检索到符合条件的员工 2 人"));
        QCOMPARE(drive::Cell(w->vsFGEmp, 1, 1), QStringLiteral("王一"));
        QCOMPARE(drive::Cell(w->vsFGEmp, 2, 1), QStringLiteral("小王"));
        // An apostrophe is doubled, so the name is found as typed.
        w->optEqual->click();
        drive::Type(w->txtCondition, "O'Neil");
        drive::Press(w, "查询");
        QCOMPARE(w->lblAmount->text(), QStringLiteral("检索到符合条件的员工 1 人"));
        // A hire date compares with the card's date text.
        PickField(w, 4);
        drive::Type(w->txtCondition, "2024-3-1");
        drive::Press(w, "查询");
        QCOMPARE(w->EmpCondition(), QStringLiteral("(HireDate = '2024年03月01日')"));
        QCOMPARE(drive::Cell(w->vsFGEmp, 1, 0), QStringLiteral("1001"));
        // "大于" and "小于" compare the code as text, without wildcards.
        PickField(w, 1);
        w->optOver->click();
        drive::Type(w->txtCondition, "1002");
        drive::Press(w, "查询");
        QCOMPARE(w->EmpCondition(), QStringLiteral("(EmpID > '1002')"));
        QCOMPARE(w->lblAmount->text(), QStringLiteral("检索到符合条件的员工 2 人"));
        QCOMPARE(drive::Cell(w->vsFGEmp, 1, 0), QStringLiteral("1003"));
        w->optBelow->click();
        drive::Press(w, "查询");
        QCOMPARE(w->EmpCondition(), QStringLiteral("(EmpID < '1002')"));
        QCOMPARE(drive::Cell(w->vsFGEmp, 1, 0) + drive::Cell(w->vsFGEmp, 2, 0), QStringLiteral("1001"));
        // "全部" resets the condition.
        w->OptAllEmp->click();
        QVERIFY(w->OptAll->isChecked());
        QVERIFY(w->kvtContent->Text().isEmpty());
        QVERIFY(script.Verify());
        w->close();
    }

    void layouts() {
        TestBook book;
        book.LoginAs();
        Prepare(book);
        auto* w = new frmHEmployeeList;
        drive::Show(w);
        w->OptDept->click();
        drive::Press(w, "查询");
        QCOMPARE(drive::Row(w->vsFGEmp, 1).mid(0, 3), (QStringList{"批发部", "1001", "王一"}));
        QCOMPARE(drive::Cell(w->vsFGEmp, 2, 0), QString()); // the repeated name blanked
        w->ChkAllLevel->setChecked(true);
        drive::Press(w, "查询");
        QCOMPARE(drive::Cell(w->vsFGEmp, 1, 0), QStringLiteral("01"));
        QCOMPARE(drive::Cell(w->vsFGEmp, 1, 4), QString());
        QCOMPARE(drive::Cell(w->vsFGEmp, 2, 4), QStringLiteral("人数合计"));
        QCOMPARE(drive::Cell(w->vsFGEmp, 2, 5), QStringLiteral("2人"));
        QCOMPARE(w->vsFGEmp->RowOutlineLevel(3), 3);
        QCOMPARE(w->lblAmount->text(), QStringLiteral("检索到符合条件的员工 4 人"));
        // The double-click on an employee of the tree opens the card on it.
        w->vsFGEmp->SetRow(4);
        w->OpenCard();
        QApplication::processEvents();
        auto* card = WindowRegistry::Find<frmGEmp>();
        QVERIFY(card);
        QCOMPARE(card->kvtEmpID->Text(), QStringLiteral("1002"));
        // The card works under its own key, not the list's.
        QCOMPARE(WindowRegistry::MenuKeyOf(card), QStringLiteral("hEmpCard"));
        card->close();
    }
};

QTEST_MAIN(TestEmployeeList)
#include "test_employee_list.moc"
