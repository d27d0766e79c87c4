// The single-employee window: an employee's standing amounts read by
// DataRead, a cell typed 0 stored as 0, an emptied cell removed, untouched
// cells left alone, and the delete of every amount of the employee.
#include "common/kit/edit_state.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/emp_salary_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QColor>
#include <QLabel>
#include <QTest>

class TestEmpSalaryWindow : public QObject {
    Q_OBJECT
private slots:
    void zeroAndEmptiedAmounts() {
        TestBook book;
        UiScript script;
        book.Exec("INSERT INTO gEmployee(EmpID,EmpName) VALUES('1001','张三')");
        book.Exec("INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,RankInSheet) VALUES"
                  "('01','基本工资','A',0,1),('02','奖金','A',0,2),('03','补贴','A',0,3),('04','合计','B',3,4)");
        book.Exec("INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES('1001','基本工资',3000),"
                  "('1001','奖金',500),('1001','补贴',100)");
        gMenuKey.clear();
        auto* w = new frmHEmpSalary;
        drive::Show(w);
        QCOMPARE(w->vsF1->TextMatrix(3, 1), QStringLiteral("补贴"));
        w->kvtEmpID->SetText("1001");
        w->DataRead();
        QCOMPARE(w->lblempname->text(), QStringLiteral("张三"));
        QVERIFY(!w->IsEditing());
        QCOMPARE(drive::Cell(w->vsF1, 2, 2), QStringLiteral("500"));
        script.ExpectMessage(msg::EditAllowed());
        drive::Press(w, "修改");
        // The amount cell being entered shows in the strong HR colour with its
        // editor open; left, it gets its row colour back.
        FlexGrid* g = w->vsF1;
        drive::Focus(g);
        g->Select(1, 2);
        QCOMPARE(g->Cell(flexcpBackColor, 1, 2).value<QColor>(), QColor(0x8A, 0x4B, 0x9E));
        QVERIFY(g->IsEditing());
        g->CancelEditing();
        g->Select(2, 2);
        QCOMPARE(g->Cell(flexcpBackColor, 1, 2).value<QColor>(), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(g->Cell(flexcpForeColor, 1, 2).value<QColor>(), QColor(Qt::black));
        g->CancelEditing();
        w->vsF1->SetTextMatrix(1, 2, "0");
        w->vsF1->SetTextMatrix(2, 2, "");
        script.ExpectMessage("保存完毕！");
        drive::Press(w, "保存");
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM HSalaryAffirm WHERE SalaryItem='基本工资'").toDouble(), 0.0);
        QCOMPARE(book.Count("HSalaryAffirm", "SalaryItem='奖金'"), 0);
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM HSalaryAffirm WHERE SalaryItem='补贴'").toDouble(), 100.0);
        QCOMPARE(w->kvtEmpID->Text(), QString());

        w->kvtEmpID->SetText("1001");
        w->DataRead();
        script.ExpectMessage("确实要删除张三的工资项数据吗?", ui::vbOK);
        drive::Press(w, "删除");
        QCOMPARE(book.Count("HSalaryAffirm"), 0);
        QVERIFY(script.Verify());
        w->close();
    }
};

QTEST_MAIN(TestEmpSalaryWindow)
#include "test_emp_salary_window.moc"
