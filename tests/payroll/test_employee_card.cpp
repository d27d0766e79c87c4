// The employee card as a user works it: type an employee, save, find it again
// by its code, change and save it, the required-field message, the refused
// new card on a code on file, and the delete of a used and an unused employee.
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "platform/os/ui.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/employee_card.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

void TypeEmployee(frmGEmp* w, const QString& code, const QString& name) {
    drive::Type(w->kvtEmpID, code);
    drive::Type(w->txtEmpName, name);
    drive::Type(w->TxtUniformID, "110101199001011234");
    drive::Type(w->kvtEmpType, "2");
    drive::Type(w->kvtDateEntry, "2024-3-1");
    drive::Focus(w->txtPosition);
}

} // namespace

class TestEmployeeCard : public QObject {
    Q_OBJECT
private slots:
    void typeSaveFindChange() {
        TestBook book;
        UiScript script;
        gMenuKey = "hEmpCard";
        auto* w = new frmGEmp;
        drive::Show(w);
        TypeEmployee(w, "1001", "张三");
        // The type typed by its number became its name, the date its full form.
        QCOMPARE(w->kvtEmpType->Text(), QStringLiteral("销售人员"));
        QCOMPARE(ControlTag(w->kvtEmpType), QStringLiteral("2"));
        QCOMPARE(w->kvtDateEntry->Text(), QStringLiteral("2024年03月01日"));
        drive::Press(w, "保存");
        QCOMPARE(book.Scalar("SELECT EmpName||'|'||EmpTypeID||'|'||EmpTypeName||'|'||CurrentState||'|'||Sex||'|'||"
                             "HireDate FROM gEmployee WHERE EmpID='1001'")
                     .toString(),
                 QStringLiteral("张三|2|销售人员|在职|男|2024年03月01日"));
        QCOMPARE(w->kvtEmpID->Text(), QString());

        // Found again by its code: browsing.
        drive::Type(w->kvtEmpID, "1001");
        drive::Focus(w->txtEmpName);
        QCOMPARE(w->txtEmpName->text(), QStringLiteral("张三"));
        QVERIFY(!w->IsEditing());
        script.ExpectMessage(msg::EditAllowed());
        drive::Press(w, "修改");
        w->optOnLeave->click();
        drive::Type(w->txtLeaveReason, "辞职");
        drive::Press(w, "保存");
        QCOMPARE(book.Count("gEmployee"), 1);
        QCOMPARE(book.Scalar("SELECT CurrentState||LeaveReason FROM gEmployee").toString(), QStringLiteral("离职辞职"));
        QVERIFY(script.Verify());
        w->close();
    }

    void requiredAndExistingCode() {
        TestBook book;
        UiScript script;
        gMenuKey = "hEmpCard";
        book.Exec("INSERT INTO gEmployee(EmpID,EmpName,UniformID,EmpTypeID,EmpTypeName) "
                  "VALUES('1001','张三','1',1,'管理人员')");
        auto* w = new frmGEmp;
        drive::Show(w);
        drive::Type(w->txtEmpName, "李四");
        drive::Type(w->kvtEmpType, "管理人员");
        script.ExpectMessage(msg::RequiredMissing());
        drive::Press(w, "保存");
        QCOMPARE(ActiveControl(w), static_cast<QWidget*>(w->kvtEmpID));
        // Ctrl+S of a new card on a code on file, without leaving the code box.
        drive::Type(w->TxtUniformID, "2");
        drive::Type(w->kvtEmpID, "1001");
        script.ExpectMessage("员工代码已经存在！");
        drive::Key(w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(book.Scalar("SELECT EmpName FROM gEmployee WHERE EmpID='1001'").toString(), QStringLiteral("张三"));
        QCOMPARE(w->txtEmpName->text(), QStringLiteral("李四"));
        // Yes to the closing question with a refused save: the window stays with the entry.
        script.ExpectMessage(EditStateMessage("退出"), ui::vbYes).ExpectMessage("员工代码已经存在！");
        QVERIFY(!w->close());
        QCOMPARE(w->txtEmpName->text(), QStringLiteral("李四"));
        script.ExpectMessage(EditStateMessage("退出"), ui::vbNo);
        QVERIFY(w->close());
        QVERIFY(script.Verify());
    }

    void deleteUsedAndUnused() {
        TestBook book;
        UiScript script;
        gMenuKey = "hEmpCard";
        book.Exec("INSERT INTO gEmployee(EmpID,EmpName,UniformID,EmpTypeID,EmpTypeName) "
                  "VALUES('1001','张三','1',1,'管理人员'),('1002','李四','2',1,'管理人员')");
        book.Exec("INSERT INTO sOrder(SaleRepId) VALUES('1001')");
        auto* w = new frmGEmp;
        drive::Show(w);
        w->DataLoad("1001");
        script.ExpectMessage(msg::ConfirmDelete(), ui::vbOK).ExpectMessage("员工已经使用,不能删除!");
        drive::Press(w, "删除");
        QCOMPARE(book.Count("gEmployee"), 2);
        QVERIFY(w->IsEditing());
        w->DataLoad("1002");
        script.ExpectMessage(msg::ConfirmDelete(), ui::vbOK);
        drive::Press(w, "删除");
        QCOMPARE(book.Count("gEmployee"), 1);
        QCOMPARE(book.Count("gEmployee", "EmpID='1002'"), 0);
        QVERIFY(script.Verify());
        w->close();
    }

    // A stored card, browsed: Tab passes the status frame, which is shut,
    // but stops at the sex options, which stay usable.
    void browsingTabReachesSex() {
        TestBook book(TestBook::Sample);
        gMenuKey = "hEmpCard";
        auto* w = new frmGEmp;
        drive::Show(w);
        w->DataLoad("002");
        QVERIFY(!w->IsEditing());
        drive::Focus(w->TxtUniformID);
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            drive::Hit(w, Qt::Key_Tab);
            seen << drive::FocusName(w);
        }
        // The options are one stop, as every group of options is.
        QVERIFY2(seen.value(1) == "optMale" || seen.value(1) == "optFemale", qPrintable(seen.join(' ')));
        seen[1] = "sex";
        QCOMPARE(seen, (QStringList{"kvtBirthDay", "sex", "txtNation"}));
        w->close();
    }
};

QTEST_MAIN(TestEmployeeCard)
#include "test_employee_card.moc"
