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

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QTest>

namespace {

// 1001's amounts shown, then unlocked by 修改.
void LoadUnlocked(frmHEmpSalary* w, UiScript& script) {
    w->kvtEmpID->SetText("1001");
    w->DataRead();
    script.ExpectMessage(msg::EditAllowed());
    drive::Press(w, "修改");
}

} // namespace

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

    // An amount is typed into the cell editor: at most nine characters, no
    // sign, two decimals; Enter keeps it and the save stores it.
    void amountTypedIntoTheCell_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a tenth character") << "12345678901"
                                           << "123456789";
        QTest::newRow("nine characters with decimals") << "123456.78"
                                                       << "123456.78";
        QTest::newRow("a third decimal") << "1.234"
                                         << "1.23";
        QTest::newRow("a minus sign") << "-5"
                                      << "5";
    }
    void amountTypedIntoTheCell() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TestBook book;
        UiScript script;
        book.Exec("INSERT INTO gEmployee(EmpID,EmpName) VALUES('1001','张三')");
        book.Exec("INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,RankInSheet) VALUES"
                  "('01','基本工资','A',0,1)");
        book.Exec("INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES('1001','基本工资',1)");
        gMenuKey.clear();
        auto* w = new frmHEmpSalary;
        drive::Show(w);
        LoadUnlocked(w, script);
        // 修改 puts the keyboard in the first item's amount, its stored value
        // selected so that typing replaces it.
        FlexGrid* g = w->vsF1;
        QCOMPARE(g->Row(), 1);
        QCOMPARE(g->Col(), 2);
        QVERIFY(g->IsEditing());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 2), kept);
        script.ExpectMessage("保存完毕！");
        drive::Press(w, "保存");
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM HSalaryAffirm WHERE EmpID='1001'").toDouble(), kept.toDouble());
        w->close();
    }

    // Enter in the last amount goes back to the first, not round to the code
    // box, where the keys typed on would load another employee; "保存"
    // pressed in the code box keeps what was typed for an employee who had no
    // amounts yet.
    void amountsOfANewEmployeeSavedFromTheCodeBox() {
        TestBook book;
        UiScript script;
        book.Exec("INSERT INTO gEmployee(EmpID,EmpName) VALUES('1001','张三')");
        book.Exec("INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,RankInSheet) VALUES"
                  "('01','基本工资','A',0,1)");
        gMenuKey.clear();
        auto* w = new frmHEmpSalary;
        drive::Show(w);
        w->DataRead(); // opened without an employee: a new entry
        drive::Type(w->kvtEmpID, "1001");
        FlexGrid* g = w->vsF1;
        drive::Focus(g);
        QCOMPARE(w->lblempname->text(), QStringLiteral("张三"));
        g->Select(1, 2);
        QVERIFY(g->IsEditing());
        QTest::keyClicks(QApplication::focusWidget(), "300");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(g->IsActiveControl());
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(2, 1));
        drive::Focus(w->kvtEmpID);
        script.ExpectMessage("保存完毕！");
        drive::Press(w, "保存");
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM HSalaryAffirm WHERE EmpID='1001'").toDouble(), 300.0);
        w->close();
    }

    // Saved by Ctrl+S with an amount's editor open: the amount typed there is
    // saved, and the cleared window shows no amount; nor after 清除 with an
    // editor open. A save for a code of nobody then stores nothing.
    void savedWithAnEditorOpen() {
        TestBook book;
        UiScript script;
        book.Exec("INSERT INTO gEmployee(EmpID,EmpName) VALUES('1001','张三')");
        book.Exec("INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,RankInSheet) VALUES"
                  "('01','基本工资','A',0,1),('02','奖金','A',0,2),('03','补贴','A',0,3)");
        book.Exec("INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES('1001','基本工资',3000),"
                  "('1001','奖金',500)");
        gMenuKey.clear();
        auto* w = new frmHEmpSalary;
        drive::Show(w);
        LoadUnlocked(w, script);
        FlexGrid* g = w->vsF1;
        drive::TypeKeys("4000");
        drive::Hit(w, Qt::Key_Return);
        QCOMPARE(g->Row(), 2);
        QVERIFY(g->IsEditing());
        drive::TypeKeys("600");
        script.ExpectMessage("保存完毕！");
        drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar("SELECT group_concat(SalaryItem||':'||SalaryMoney,' ') FROM "
                             "(SELECT * FROM HSalaryAffirm WHERE EmpID='1001' ORDER BY SalaryItem)")
                     .toString(),
                 QStringLiteral("基本工资:4000.0 奖金:600.0"));
        QCOMPARE(drive::FocusName(w), QStringLiteral("kvtEmpID"));
        for (int r = 1; r <= 3; ++r) QCOMPARE(g->TextMatrix(r, 2), QString());
        // 清除 with an amount's editor open: nothing typed there comes back.
        LoadUnlocked(w, script);
        QVERIFY(g->IsEditing());
        drive::TypeKeys("7");
        drive::Press(w, "清除");
        QCOMPARE(drive::FocusName(w), QStringLiteral("kvtEmpID"));
        for (int r = 1; r <= 3; ++r) QCOMPARE(g->TextMatrix(r, 2), QString());
        // A code of nobody, saved from its box: said, asked again, nothing stored.
        drive::TypeKeys("999");
        script.ExpectMessage("“999”不存在！");
        drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(script.Verify());
        QCOMPARE(book.Count("HSalaryAffirm", "EmpID<>'1001'"), 0);
        QCOMPARE(drive::FocusName(w), QStringLiteral("kvtEmpID"));
        QCOMPARE(w->kvtEmpID->Text(), QStringLiteral("999"));
        script.ExpectMessage(EditStateMessage("退出"), ui::vbNo);
        w->close();
        QVERIFY(script.Verify());
    }
};

QTEST_MAIN(TestEmpSalaryWindow)
#include "test_emp_salary_window.moc"
