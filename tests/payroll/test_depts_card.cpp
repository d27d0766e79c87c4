// The department card as a user works it on a book with the rule "222".
#include "common/kit/edit_state.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/dept_card.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTest>

namespace {

void Prepare(TestBook& book) {
    book.Exec("DELETE FROM gEmployee");
    book.Exec("DELETE FROM gDept");
    book.Exec("DELETE FROM gSystem WHERE SysID='DeptEncodeRule'");
    book.Exec("INSERT INTO gSystem (SysID, SysValue) VALUES ('DeptEncodeRule', '222')");
    gMenuKey = "hDept";
}

void AddDept(TestBook& book, const QString& id, const QString& name, bool lowest, int level, int person = 0) {
    book.Exec("INSERT INTO gDept (DeptID,DeptName,LowestDept,DeptLevel,DeptPerson) VALUES (?,?,?,?,?)",
              {id, name, lowest ? 1 : 0, level, person});
}

void AddEmployees(TestBook& book, const QString& dept, int n) {
    for (int i = 0; i < n; ++i)
        book.Exec("INSERT INTO gEmployee (EmpID, EmpName, DeptID) VALUES (?,?,?)",
                  {dept + QString::number(i), "员工", dept});
}

} // namespace

class TestDeptsCard : public QObject {
    Q_OBJECT
private slots:
    // Under the superior "01" the segment "02" is saved as "0102" at level 2.
    void subDepartmentSaved() {
        TestBook book;
        Prepare(book);
        AddDept(book, "01", "销售部", false, 1);
        UiScript script;
        auto* w = new frmHDept;
        drive::Show(w);
        QVERIFY(w->kvtDeptID->toolTip().startsWith(QStringLiteral("部门分类的代码规则为：")));
        drive::Type(w->kvtSuperDept, "销售部");
        drive::Focus(w->kvtDeptID);
        QCOMPARE(w->kvtSuperDept->Text(), QStringLiteral("01"));
        QCOMPARE(w->lblSuperDept->text(), QStringLiteral("销售部"));
        QCOMPARE(w->kvtDeptID->MaxLength(), 2);
        // A short segment is refused when the box is left.
        drive::Type(w->kvtDeptID, "1");
        script.ExpectMessage(QStringLiteral("请输入 2 位代码!"));
        drive::Focus(w->txtDeptName);
        QVERIFY(script.Verify());
        drive::Type(w->kvtDeptID, "02");
        drive::Focus(w->txtDeptName);
        QCOMPARE(w->kvtDeptID->Text(), QStringLiteral("0102"));
        drive::Type(w->txtDeptName, "批发部");
        // The head count takes digits only, never a leading zero.
        drive::Type(w->txtDeptPerson, "0a3-0");
        QCOMPARE(w->txtDeptPerson->text(), QStringLiteral("30"));
        drive::Type(w->txtDeptPerson, "3");
        // The expense account is found by code or by name among last-level
        // accounts of the current period; anything else is refused and asked
        // again, the box showing the account it held.
        book.Exec("INSERT INTO aMyAccList (AccID,AccName,LastLevel,[Year],Period) VALUES "
                  "('5502','管理费用',1,?,?),('55','费用',0,?,?)",
                  {gCurYear, gCurPeriod, gCurYear, gCurPeriod});
        drive::Type(w->kvtDeptAccID, "管理费用");
        drive::Focus(w->txtDeptName);
        QCOMPARE(w->kvtDeptAccID->Text() + w->lblAccName->text(), QStringLiteral("5502管理费用"));
        drive::Type(w->kvtDeptAccID, "55");
        script.ExpectMessage(QStringLiteral("“55”不存在！"));
        drive::Focus(w->txtDeptName);
        QCOMPARE(w->kvtDeptAccID->Text() + w->lblAccName->text(), QStringLiteral("5502管理费用"));
        QCOMPARE(QApplication::focusWidget(), w->kvtDeptAccID->TextBox());
        drive::Type(w->kvtDeptAccID, "5502");
        drive::Focus(w->txtDeptName);
        drive::Press(w, "保存");
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar("SELECT DeptLevel||'|'||SuperDeptID||'|'||SuperDeptName||'|'||DeptPerson FROM gDept "
                             "WHERE DeptID='0102'")
                     .toString(),
                 QStringLiteral("2|01|销售部|3"));
        QCOMPARE(book.Scalar("SELECT DeptAccID||'|'||DeptAccName FROM gDept WHERE DeptID='0102'").toString(),
                 QStringLiteral("5502|管理费用"));
        QVERIFY(w->IsNewDept());
        QCOMPARE(w->lblTotal->text(), QStringLiteral("总共检索到 2 个部门，其中包括 0 个基层部门。"));
        w->close();
    }

    // The flags at opening, the count line, the refusal of a code on file
    // saved with Ctrl+S from the code box, and a refused delete.
    void openingAndMendedCases() {
        TestBook book;
        Prepare(book);
        AddDept(book, "01", "五人", false, 1, 5);
        AddDept(book, "0101", "下级", true, 2, 9);
        AddDept(book, "02", "六人", true, 1, 5);
        AddDept(book, "03", "空部", true, 1, 1);
        AddDept(book, "04", "上级", false, 1, 1);
        AddEmployees(book, "01", 3);
        AddEmployees(book, "0101", 2);
        AddEmployees(book, "02", 6);
        UiScript script;
        auto* w = new frmHDept;
        drive::Show(w);
        QCOMPARE(book.Scalar("SELECT group_concat(DeptID||':'||IsOverstep) FROM (SELECT * FROM gDept ORDER BY DeptID)")
                     .toString(),
                 QStringLiteral("01:0,0101:0,02:1,03:0,04:0"));
        // The flags and the opening's log row are kept together; nothing stays open.
        QCOMPARE(gConn->TransDepth(), 0);
        QCOMPARE(
            book.Scalar("SELECT count(*) FROM cWorkingLog WHERE worksort='部门设置' AND workstate='打开窗体'").toInt(),
            1);
        QCOMPARE(w->lblTotal->text(), QStringLiteral("总共检索到 5 个部门，其中包括 3 个基层部门。"));
        QCOMPARE(w->vsFGDept->RowOutlineLevel(2), 2);

        // Ctrl+S with the focus still in the code box: refused, nothing overwritten, entry kept.
        drive::Type(w->txtDeptName, "新部门");
        drive::Type(w->kvtDeptID, "03");
        script.ExpectMessage(QStringLiteral("已有此部门，保存失败。"));
        drive::Key(w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar("SELECT DeptName FROM gDept WHERE DeptID='03'").toString(), QStringLiteral("空部"));
        QCOMPARE(w->txtDeptName->text(), QStringLiteral("新部门"));

        // A department not marked as a leaf whose employees name it stays.
        AddEmployees(book, "04", 1);
        w->pubShwoDept("04");
        QVERIFY(w->IsLocked());
        script.ExpectMessage(msg::ConfirmDelete(), ui::vbOK);
        script.ExpectMessage(QStringLiteral("此部门正在被使用，不能被删除。"));
        drive::Press(w, "删除");
        QVERIFY(script.Verify());
        QCOMPARE(book.Count("gDept", "DeptID='04'"), 1);
        // An unused one goes.
        w->pubShwoDept("03");
        script.ExpectMessage(msg::ConfirmDelete(), ui::vbOK);
        drive::Press(w, "删除");
        QVERIFY(script.Verify());
        QCOMPARE(book.Count("gDept", "DeptID='03'"), 0);
        QCOMPARE(w->lblTotal->text(), QStringLiteral("总共检索到 4 个部门，其中包括 2 个基层部门。"));
        w->close();
    }

    // A failed save after Yes on closing keeps the window open with the entry.
    void closeKeepsRefusedEntry() {
        TestBook book;
        Prepare(book);
        AddDept(book, "01", "销售部", true, 1);
        UiScript script;
        auto* w = new frmHDept;
        drive::Show(w);
        drive::Type(w->kvtDeptID, "02");
        drive::Type(w->txtDeptName, "采购部");
        drive::Focus(w->txtDeptHeader);
        book.Exec("INSERT INTO gDept (DeptID,DeptName,LowestDept,DeptLevel) VALUES ('02','别人先建',1,1)");
        script.ExpectMessage(EditStateMessage("退出"), ui::vbYes);
        script.ExpectMessage(QStringLiteral("已有此部门，保存失败。"));
        QVERIFY(!w->close());
        QVERIFY(script.Verify());
        QCOMPARE(w->txtDeptName->text(), QStringLiteral("采购部"));
        QCOMPARE(book.Scalar("SELECT DeptName FROM gDept WHERE DeptID='02'").toString(), QStringLiteral("别人先建"));
        script.ExpectMessage(EditStateMessage("退出"), ui::vbNo);
        QVERIFY(w->close());
        QVERIFY(script.Verify());
    }
};

QTEST_MAIN(TestDeptsCard)
#include "test_depts_card.moc"
