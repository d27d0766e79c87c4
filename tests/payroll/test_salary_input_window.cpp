// The salary sheet window driven as a user drives it: a sheet started from
// the standing values, calculated and saved; picked again and shown locked;
// "修改" then "保存" without a new calculation refused; an amount typed after
// "计算" makes the results stale; a paid month locks every sheet of it.
#include "common/kit/edit_state.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/salary_input_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

void Prepare(TestBook& book) {
    book.Exec("DELETE FROM gEmployee");
    book.Exec("INSERT INTO gEmployee (EmpID,EmpName,DeptID) VALUES ('E1','张三','01'),('E2','李四','02')");
    book.Exec("DELETE FROM hSalaryItems");
    book.Exec("INSERT INTO hSalaryItems (SalaryItemID,SalaryItem,ItemProperty,AccountType,FixedMoney,Formula,"
              "[Percent],Active,RankInSheet,TaxTypeID) VALUES "
              "('01','基本工资','A',0,0,'',0,1,1,''),"
              "('02','补贴','A',1,200,'',0,1,2,''),"
              "('03','应发合计','B',3,0,'基本工资+补贴',0,1,3,''),"
              "('04','个人所得税','D',3,0,'应发合计',0,1,4,'01'),"
              "('05','实发工资','B',3,0,'应发合计-个人所得税',0,1,5,'')");
    book.Exec("INSERT INTO HSalaryAffirm (EmpID,SalaryItem,SalaryMoney) VALUES ('E1','基本工资',5800),"
              "('E2','基本工资',1500)");
    gMenuKey = "hSalaryInput";
}

int RowOf(FlexGrid* g, const QString& emp) {
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == emp) return r;
    return -1;
}

// The window open on the sheet of March 2024, the grid with the keyboard.
frmHSalaryInput* OpenMarch2024() {
    auto* w = new frmHSalaryInput;
    drive::Show(w);
    drive::Type(w->txtYear, "2024");
    drive::Type(w->kvTPeriod, "3");
    drive::Focus(w->vsFGSalary);
    return w;
}

} // namespace

class TestSalaryInputWindow : public QObject {
    Q_OBJECT
private slots:
    void sheetCalculatedSavedAndShownAgain() {
        TestBook book;
        book.CheckIntegrityAtEnd();
        Prepare(book);
        UiScript ui;
        auto* w = new frmHSalaryInput;
        drive::Show(w);
        FlexGrid* g = w->vsFGSalary;
        QCOMPARE(g->TextMatrix(0, 2) + g->TextMatrix(0, 6), QStringLiteral("基本工资实发工资"));
        drive::Type(w->txtYear, "2024");
        drive::Type(w->kvTPeriod, "3");
        drive::Type(w->kvtSalaryInputID, "S1");
        drive::Focus(g);
        const int e1 = RowOf(g, "E1");
        QCOMPARE(g->TextMatrix(e1, 2) + u'|' + g->TextMatrix(e1, 3), QStringLiteral("5800|200"));

        // Saving before a calculation is refused.
        ui.ExpectMessage("还没有对员工工资进行计算。");
        drive::Press(w, "保存");
        drive::Press(w, "计算");
        // Gross 6000: taxable 1000 at 3 %.
        QCOMPARE(g->TextMatrix(e1, 4) + u'|' + g->TextMatrix(e1, 5) + u'|' + g->TextMatrix(e1, 6),
                 QStringLiteral("6000|30|5970"));
        // A typed amount makes the results stale: "保存" asks for "计算" again.
        g->Select(e1, 2);
        QVERIFY(g->Editable() != 0);
        QTest::keyClicks(QApplication::focusWidget(), "6000");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("6000"));
        QVERIFY(!w->IsCalculated());
        ui.ExpectMessage("还没有对员工工资进行计算。");
        drive::Press(w, "保存");
        // A formula cell is not typed into; the code column never.
        g->Select(e1, 4);
        QCOMPARE(g->Editable(), 0);
        drive::Press(w, "计算");
        QCOMPARE(g->TextMatrix(e1, 5), QStringLiteral("36"));
        ui.ExpectMessage("保存完毕！");
        drive::Press(w, "保存");
        QVERIFY(ui.Verify());
        QCOMPARE(w->kvtSalaryInputID->Text(), QString());
        QVERIFY(w->IsEditing());
        QCOMPARE(book.Count("hSalaryMonthDetail", "InputID='S1' AND TheYear=2024 AND TheMonth=3"), 10);
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM hSalaryMonthDetail WHERE EmpID='E1' AND SalaryItem='实发工资'")
                     .toDouble(),
                 6164.0);

        // Picked again: the stored amounts, locked.
        ui.ExpectModal("frmPop", drive::PickCode("S1"));
        emit w->kvtSalaryInputID->BtnClick();
        QVERIFY(ui.Verify());
        QVERIFY(!w->IsEditing());
        QVERIFY(w->kvtSalaryInputID->Locked());
        QCOMPARE(g->TextMatrix(RowOf(g, "E1"), 6), QStringLiteral("6164"));
        ui.ExpectMessage("编辑数据已经锁定,不需要计算!");
        drive::Press(w, "计算");
        ui.ExpectMessage(msg::EditAllowed());
        drive::Press(w, "修改");
        ui.ExpectMessage("还没有对员工工资进行计算。");
        drive::Press(w, "保存");
        QVERIFY(ui.Verify());

        // One paid amount, of any sheet, locks the month.
        book.Exec("INSERT INTO hSalaryMonthDetail (InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney,Payed) "
                  "VALUES ('S2',2024,3,'E2','基本工资',1,1)");
        w->SalaryLoad();
        QVERIFY(!w->IsNotPaid());
        ui.ExpectMessage("工资已经支付，不需计算!");
        drive::Press(w, "计算");
        ui.ExpectMessage("工资已经支付，不需删除!");
        drive::Press(w, "删除");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("hSalaryMonth", "InputID='S1'"), 1);
        w->close();
    }

    // The close question: a calculated numbered sheet asks; Yes with amounts
    // typed since refuses to save stale results and keeps the window open.
    // An editor opened and left as it stood is no amount typed: nothing is
    // asked.
    void closeQuestion() {
        TestBook book;
        Prepare(book);
        UiScript ui;
        auto* idle = new frmHSalaryInput;
        drive::Show(idle);
        drive::Focus(idle->vsFGSalary);
        idle->vsFGSalary->Select(RowOf(idle->vsFGSalary, "E1"), 2);
        idle->vsFGSalary->EditCell();
        QVERIFY(idle->vsFGSalary->IsEditing());
        drive::Key(idle, Qt::Key_Return);
        QVERIFY(idle->close());
        QVERIFY(ui.Verify());

        auto* w = new frmHSalaryInput;
        drive::Show(w);
        drive::Type(w->kvtSalaryInputID, "S9");
        drive::Focus(w->vsFGSalary);
        drive::Press(w, "计算");
        w->vsFGSalary->Select(1, 2);
        drive::TypeHere(w, "9999");
        drive::Key(w, Qt::Key_Return);
        QCOMPARE(w->vsFGSalary->TextMatrix(1, 2), QStringLiteral("9999"));
        ui.ExpectMessage(EditStateMessage("退出"), ui::vbYes).ExpectMessage("还没有对员工工资进行计算。");
        QVERIFY(!w->close());
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("hSalaryMonth"), 0);
        drive::Press(w, "计算");
        ui.ExpectMessage(EditStateMessage("退出"), ui::vbYes).ExpectMessage("保存完毕！");
        QVERIFY(w->close());
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("hSalaryMonth", "InputID='S9'"), 1);
    }

    // Tab through the year and the month as they are keeps what was typed; a
    // changed month with amounts typed and not saved asks first: Cancel keeps
    // them under their month, Yes saves them there, No lets them go.
    void leavingTheMonthKeepsTypedAmounts() {
        TestBook book;
        Prepare(book);
        UiScript ui;
        auto* w = OpenMarch2024();
        FlexGrid* g = w->vsFGSalary;
        const int e1 = RowOf(g, "E1");
        const auto typeAmount = [&](const QString& amount) {
            drive::Focus(g);
            g->Select(e1, 2);
            drive::TypeHere(w, amount);
            drive::Key(w, Qt::Key_Return);
            QCOMPARE(g->TextMatrix(e1, 2), amount);
        };
        typeAmount("7000");
        drive::Focus(w->txtYear);
        drive::Key(w, Qt::Key_Tab);
        QCOMPARE(drive::FocusName(w), QStringLiteral("kvTPeriod"));
        drive::Key(w, Qt::Key_Tab);
        QCOMPARE(drive::FocusName(w), QStringLiteral("kvtSalaryInputID"));
        QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("7000"));
        QVERIFY(ui.Verify());

        const auto leaveMonth = [&](const QString& month, int answer, const QString& then = QString()) {
            ui.ExpectMessage(EditStateMessage("新增"), answer);
            if (!then.isEmpty()) ui.ExpectMessage(then);
            drive::Type(w->kvTPeriod, month);
            drive::Key(w, Qt::Key_Tab);
            QVERIFY(ui.Verify());
        };
        leaveMonth("4", ui::vbCancel);
        QCOMPARE(w->kvTPeriod->Text(), QStringLiteral("3"));
        QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("7000"));

        drive::Type(w->kvtSalaryInputID, "S1");
        drive::Press(w, "计算");
        leaveMonth("4", ui::vbYes, "保存完毕！");
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM hSalaryMonthDetail WHERE InputID='S1' AND TheYear=2024 AND "
                             "TheMonth=3 AND EmpID='E1' AND SalaryItem='基本工资'")
                     .toDouble(),
                 7000.0);
        QCOMPARE(w->kvTPeriod->Text(), QStringLiteral("4"));
        QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("5800")); // the new month's standing value

        typeAmount("6500");
        leaveMonth("5", ui::vbNo);
        QCOMPARE(w->kvTPeriod->Text(), QStringLiteral("5"));
        QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("5800"));
        QCOMPARE(book.Count("hSalaryMonth"), 1);
        w->close();
    }

    // Where the keyboard is after the month's question, its keys typed as a
    // user types them while the question takes the keyboard: 取消 keeps the
    // month and the keyboard in it, so the month typed next goes there, not
    // into the number; 否 loads the month left for, the keyboard again in
    // the month box, and Tab then goes on to the number without a question.
    void keyboardAfterTheMonthQuestion() {
        TestBook book;
        book.CheckIntegrityAtEnd();
        Prepare(book);
        UiScript ui;
        ui.SetModalsTakeKeyboard(true);
        auto* w = OpenMarch2024();
        FlexGrid* g = w->vsFGSalary;
        const int e1 = RowOf(g, "E1");
        g->Select(e1, 2);
        drive::TypeKeys("7000");
        drive::Hit(w, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("7000"));

        drive::Type(w->kvTPeriod, "4");
        ui.ExpectMessage(EditStateMessage("新增"), ui::vbCancel);
        drive::Hit(w, Qt::Key_Tab);
        QVERIFY(ui.Verify());
        QCOMPARE(drive::FocusName(w), QStringLiteral("kvTPeriod"));
        QCOMPARE(w->kvTPeriod->Text(), QStringLiteral("3"));
        drive::Hit(w, Qt::Key_End);
        drive::Hit(w, Qt::Key_Backspace);
        drive::TypeKeys("5");
        QCOMPARE(w->kvTPeriod->Text(), QStringLiteral("5"));
        QCOMPARE(w->kvtSalaryInputID->Text(), QString());
        QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("7000"));

        ui.ExpectMessage(EditStateMessage("新增"), ui::vbNo);
        drive::Hit(w, Qt::Key_Tab);
        QVERIFY(ui.Verify());
        QCOMPARE(drive::FocusName(w), QStringLiteral("kvTPeriod"));
        QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("5800")); // the month's standing value
        drive::Hit(w, Qt::Key_Tab);
        QCOMPARE(drive::FocusName(w), QStringLiteral("kvtSalaryInputID"));
        drive::TypeKeys("S5");
        QCOMPARE(w->kvtSalaryInputID->Text(), QStringLiteral("S5"));
        drive::Press(w, "计算");
        ui.ExpectMessage("保存完毕！");
        drive::Press(w, "保存");
        QVERIFY(ui.Verify());
        // One sheet, of the month the keys chose, with what the window showed.
        QCOMPARE(book.Count("hSalaryMonth"), 1);
        QCOMPARE(book.Count("hSalaryMonth", "InputID='S5' AND TheYear=2024 AND TheMonth=5"), 1);
        QCOMPARE(book.Count("hSalaryMonthDetail", "NOT (InputID='S5' AND TheYear=2024 AND TheMonth=5)"), 0);
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM hSalaryMonthDetail WHERE EmpID='E1' AND SalaryItem='基本工资'")
                     .toDouble(),
                 5800.0);
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM hSalaryMonthDetail WHERE EmpID='E2' AND SalaryItem='基本工资'")
                     .toDouble(),
                 1500.0);
        w->close();
    }

    void departmentScope() {
        TestBook book;
        Prepare(book);
        book.Exec("INSERT INTO gDept (DeptID,DeptName,LowestDept,DeptLevel) VALUES ('02','财务部',1,1)");
        UiScript ui;
        auto* w = new frmHSalaryInput;
        drive::Show(w);
        w->OptDept->click();
        QCOMPARE(w->vsFGSalary->TextMatrix(1, 0), QString());
        drive::Type(w->kvTDept, "财务部");
        drive::Focus(w->kvtSalaryInputID);
        QCOMPARE(w->kvTDept->Text() + w->LblDept->text(), QStringLiteral("02财务部"));
        QCOMPARE(w->vsFGSalary->TextMatrix(1, 0) + w->vsFGSalary->TextMatrix(1, 2), QStringLiteral("E21500"));
        QCOMPARE(w->vsFGSalary->TextMatrix(2, 0), QString());
        // A name that is no leaf department empties the field, says so and leaves the rows.
        drive::Type(w->kvTDept, "没有");
        ui.ExpectMessage(QStringLiteral("“没有”不存在！"));
        drive::Focus(w->kvtSalaryInputID);
        QCOMPARE(w->kvTDept->Text(), QString());
        QCOMPARE(w->vsFGSalary->TextMatrix(1, 0), QStringLiteral("E2"));
        QVERIFY(ui.Verify());
        w->close();
    }
};

QTEST_MAIN(TestSalaryInputWindow)
#include "test_salary_input_window.moc"
