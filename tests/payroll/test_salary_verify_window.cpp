// The salary confirmation driven as a user drives it: amounts typed and
// stored (0 as 0, an emptied cell removes its amount), browsing once any
// amount is stored, the department filter, an employee's amounts deleted,
// the close question, and a double click opening the single-employee window.
#include "common/kit/edit_state.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/emp_salary_window.h"
#include "payroll/salary_verify_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

namespace {

void Prepare(TestBook& book) {
    book.Exec("DELETE FROM gDept");
    book.Exec("DELETE FROM gEmployee");
    book.Exec("DELETE FROM hSalaryItems");
    book.Exec("DELETE FROM HSalaryAffirm");
    book.Exec("INSERT INTO gDept (DeptID,DeptName,LowestDept) VALUES ('01','销售部',1),('02','财务部',1)");
    book.Exec("INSERT INTO gEmployee (EmpID,EmpName,DeptID) VALUES ('E1','张三','01'),('E''2','李四','02')");
    // Items entered each month are the columns, active or not; others are not.
    book.Exec(
        "INSERT INTO hSalaryItems (SalaryItemID,SalaryItem,ItemProperty,AccountType,FixedMoney,Active,"
        "RankInSheet) VALUES ('02','奖金','A',0,0,0,2),('01','基本工资','A',0,0,1,1),('03','补贴','A',1,200,1,3)");
    gMenuKey = "hEmpSalary";
}

// Types into an amount cell as the user does: enter the cell, type, Enter.
void TypeCell(FlexGrid* g, int row, int col, const QString& keys) {
    drive::Focus(g);
    g->Select(row, col);
    g->EditCell();
    QVERIFY(g->IsEditing());
    g->SetEditText(QString());
    QTest::keyClicks(QApplication::focusWidget(), keys);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

double Amount(TestBook& book, const QString& emp, const QString& item) {
    return book.Scalar("SELECT SalaryMoney FROM HSalaryAffirm WHERE EmpID=? AND SalaryItem=?", {emp, item}).toDouble();
}

} // namespace

class TestSalaryVerifyWindow : public QObject {
    Q_OBJECT
private slots:
    void amountsStoredAndShownAgain() {
        TestBook book;
        Prepare(book);
        UiScript ui;
        auto* w = new frmHSalaryVerify;
        drive::Show(w);
        FlexGrid* g = w->vsFGSalary;
        QCOMPARE(drive::Row(g, 0).join(u'|'), QStringLiteral("员工代码|员工姓名|基本工资|奖金"));
        // Nothing stored yet: open for entry.
        QVERIFY(w->IsEditing());
        // A minus, a third decimal and a tenth character are refused.
        TypeCell(g, 1, 2, "-2800.555");
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("2800.55"));
        TypeCell(g, 2, 3, "0");
        TypeCell(g, 2, 2, "1234567890");
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("123456789"));
        // The code and name columns are not typed into.
        g->Select(1, 0);
        QCOMPARE(g->Editable(), 0);
        ui.ExpectMessage("保存完毕！");
        drive::Press(w, "保存");
        QVERIFY(ui.Verify());
        QVERIFY(!w->IsEditing());
        QCOMPARE(book.Count("HSalaryAffirm"), 3);
        QCOMPARE(Amount(book, "E1", "基本工资"), 2800.55);
        QCOMPARE(book.Count("HSalaryAffirm", "EmpID='E''2' AND SalaryItem='奖金' AND SalaryMoney=0"), 1);
        w->close();

        // Opened again: browsing, the filter disabled, the amounts shown.
        book.Exec("INSERT INTO HSalaryAffirm (EmpID,SalaryItem,SalaryMoney) VALUES ('E''2','补贴',5)");
        w = new frmHSalaryVerify;
        drive::Show(w);
        g = w->vsFGSalary;
        QVERIFY(!w->IsEditing());
        QVERIFY(!w->OptDept->isEnabled());
        QCOMPARE(drive::Row(g, 2).join(u'|'), QStringLiteral("E'2|李四|123456789|0"));
        ui.ExpectMessage(EditStateMessage("保存"));
        drive::Press(w, "保存");
        ui.ExpectMessage(msg::EditAllowed());
        drive::Press(w, "修改");
        QVERIFY(ui.Verify());
        QVERIFY(w->OptDept->isEnabled());
        // What the grid shows is stored: an emptied cell removes the amount.
        g->SetTextMatrix(1, 2, QString());
        TypeCell(g, 2, 2, "100");
        ui.ExpectMessage(EditStateMessage("删除"));
        drive::Press(w, "删除");
        ui.ExpectMessage("保存完毕！");
        drive::Press(w, "保存");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("HSalaryAffirm", "EmpID='E1'"), 0);
        QCOMPARE(Amount(book, "E'2", "基本工资"), 100.0);

        // Deleting the row's employee takes every stored amount of the employee.
        g->Select(2, 0);
        ui.ExpectMessage("确实要删除李四的工资项数据吗?", ui::vbCancel);
        drive::Press(w, "删除");
        QCOMPARE(book.Count("HSalaryAffirm", "EmpID='E''2'"), 3);
        ui.ExpectMessage("确实要删除李四的工资项数据吗?", ui::vbOK);
        drive::Press(w, "删除");
        g->Select(5, 0);
        ui.ExpectMessage("没有工资数据要删除");
        drive::Press(w, "删除");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("HSalaryAffirm"), 0);
        QCOMPARE(drive::Row(g, 2).join(u'|'), QStringLiteral("E'2|李四||"));
        w->close();
    }

    void departmentFilterAndCloseQuestion() {
        TestBook book;
        Prepare(book);
        book.Exec("INSERT INTO HSalaryAffirm (EmpID,SalaryItem,SalaryMoney) VALUES ('E1','基本工资',10)");
        UiScript ui;
        auto* w = new frmHSalaryVerify;
        drive::Show(w);
        FlexGrid* g = w->vsFGSalary;
        ui.ExpectMessage(msg::EditAllowed());
        drive::Press(w, "修改");
        // "部门": the grid empties and the window edits at once.
        w->OptDept->click();
        QVERIFY(w->IsEditing());
        QCOMPARE(g->TextMatrix(1, 0), QString());
        drive::Type(w->kvTDept, "财务部");
        drive::Focus(g);
        QCOMPARE(w->kvTDept->Text() + w->LblDept->text(), QStringLiteral("02财务部"));
        QCOMPARE(drive::Row(g, 1).join(u'|') + drive::Row(g, 2).join(u'|'), QStringLiteral("E'2|李四|||||"));
        // Listed with amounts stored: browsing, the filter disabled.
        QVERIFY(!w->IsEditing());
        QVERIFY(!w->kvTDept->isEnabled());

        // The close question while editing: Cancel stays, Yes saves.
        ui.ExpectMessage(msg::EditAllowed());
        drive::Press(w, "修改");
        TypeCell(g, 1, 3, "50");
        ui.ExpectMessage(EditStateMessage("退出"), ui::vbCancel);
        QVERIFY(!w->close());
        ui.ExpectMessage(EditStateMessage("退出"), ui::vbYes).ExpectMessage("保存完毕！");
        QVERIFY(w->close());
        QVERIFY(ui.Verify());
        QCOMPARE(Amount(book, "E'2", "奖金"), 50.0);
        QCOMPARE(Amount(book, "E1", "基本工资"), 10.0);
    }

    void doubleClickOpensTheEmployee() {
        TestBook book;
        Prepare(book);
        book.Exec("INSERT INTO HSalaryAffirm (EmpID,SalaryItem,SalaryMoney) VALUES ('E1','基本工资',10)");
        UiScript ui;
        QPointer<frmHSalaryVerify> w = new frmHSalaryVerify;
        drive::Show(w);
        w->vsFGSalary->Select(1, 1);
        emit w->vsFGSalary->DblClick();
        QVERIFY(ui.Verify());
        QTRY_VERIFY(!w || !w->isVisible());
        auto* one = WindowRegistry::Find<frmHEmpSalary>();
        QVERIFY(one);
        QCOMPARE(one->kvtEmpID->Text() + one->lblempname->text(), QStringLiteral("E1张三"));
        QCOMPARE(one->vsF1->TextMatrix(1, 2), QStringLiteral("10"));
        QVERIFY(!one->IsEditing());
        one->close();
    }
};

QTEST_MAIN(TestSalaryVerifyWindow)
#include "test_salary_verify_window.moc"
