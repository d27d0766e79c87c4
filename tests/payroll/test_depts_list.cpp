// The department list as a user works it: a chosen department with those below
// it as an outline, the employees under their departments, and the
// double-click that opens the card.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/dept_card.h"
#include "payroll/dept_list.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// Employees go in out of code order (1002 before 1001), so the sorted rows checked later come from
// the list and not from insertion. Read as a pattern, "0_" would match 01 and 02 as well.
void Prepare(TestBook& book) {
    book.Exec("DELETE FROM gEmployee");
    book.Exec("DELETE FROM gDept");
    const char* rows[][3] = {{"01", "销售部", "1"},   {"0101", "批发部", "2"}, {"010101", "华东组", "3"},
                             {"0102", "零售部", "2"}, {"02", "财务部", "1"},   {"0_", "怪部", "1"}};
    for (auto& r : rows)
        book.Exec("INSERT INTO gDept (DeptID,DeptName,DeptLevel) VALUES (?,?,?)",
                  {QString(r[0]), QString(r[1]), QString(r[2]).toInt()});
    book.Exec("INSERT INTO gEmployee (EmpID,EmpName,DeptID) VALUES ('1002','王二','0101'),('1001','张一','0101'),"
              "('1003','李三','010101'),('1004','赵四','02')");
    // Both tests call this before they build their window, so the key is in place when the
    // constructor runs.
    gMenuKey = "hDeptList";
}

} // namespace

class TestDeptsList : public QObject {
    Q_OBJECT
private slots:
    void chosenDepartmentTree() {
        TestBook book;
        Prepare(book);
        UiScript script;
        auto* w = new frmHDeptList;
        drive::Show(w);
        QCOMPARE(w->lblTotal->text(), QStringLiteral("检索到 6 个部门"));
        w->optCHooseDept->click();
        drive::Type(w->kvtDeptID, "销售部");
        // Moving the focus away makes the box resolve what was typed: the name 销售部 becomes code
        // 01, with the name shown beside it.
        drive::Focus(w->vsFGDept);
        QCOMPARE(w->kvtDeptID->Text(), QStringLiteral("01"));
        QCOMPARE(w->lblDeptName->text(), QStringLiteral("销售部"));
        w->ChkAllLevel->setChecked(true);
        drive::Press(w, "查询");
        QCOMPARE(w->lblTotal->text(), QStringLiteral("检索到 4 个部门"));
        // Row 0 holds the headings, so four departments fill rows 1 to 4 and row 5 must be empty.
        QVERIFY(drive::Cell(w->vsFGDept, 5, 0).isEmpty());
        const QStringList codes = {"01", "0101", "010101", "0102"};
        // The outline starts at 0, one less than DeptLevel: stored levels 1, 2, 3, 2 give 0, 1, 2,
        // 1.
        const QList<int> levels = {0, 1, 2, 1};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(drive::Cell(w->vsFGDept, i + 1, 0), codes[i]);
            QCOMPARE(w->vsFGDept->RowOutlineLevel(i + 1), levels[i]);
        }
        // The employees under their own departments, in code order.
        w->optDeptEmp->click();
        // Expected rows are 01, 0101, 1001, 1002, 010101, 1003, 0102. 赵四 belongs to 02 and is left
        // out, hence three employees.
        drive::Press(w, "查询");
        QCOMPARE(w->lblTotal->text(), QStringLiteral("检索到 4 个部门和 3 名员工"));
        QCOMPARE(drive::Cell(w->vsFGDept, 3, 3), QStringLiteral("1001"));
        QCOMPARE(drive::Cell(w->vsFGDept, 4, 3), QStringLiteral("1002"));
        QCOMPARE(w->vsFGDept->RowOutlineLevel(4), 2);
        QCOMPARE(drive::Cell(w->vsFGDept, 6, 4), QStringLiteral("李三"));
        // "0_" lists itself only: "_" is no wildcard.
        drive::Type(w->kvtDeptID, "0_");
        drive::Focus(w->vsFGDept);
        drive::Press(w, "查询");
        // Sub-departments and employees are still switched on from the steps above, so a prefix
        // test that treated "_" as a pattern would bring in 01, 02 and their staff.
        QCOMPARE(w->lblTotal->text(), QStringLiteral("检索到 1 个部门和 0 名员工"));
        QVERIFY(script.Verify());
        w->close();
    }

    void doubleClickOpensCard() {
        TestBook book;
        Prepare(book);
        UiScript script;
        auto* w = new frmHDeptList;
        // Registered under the same name that the IsLoaded check below asks for.
        WindowRegistry::Register(w, "frmHDeptList");
        drive::Show(w);
        w->vsFGDept->SetRow(2);
        QCOMPARE(drive::Cell(w->vsFGDept, 2, 0), QStringLiteral("0101"));
        w->OpenCard();
        // Lets queued events run before the card is looked up. The list is expected to be gone
        // afterwards, so the rest of the test uses only the card.
        QApplication::processEvents();
        auto* card = WindowRegistry::Find<frmHDept>();
        QVERIFY(card);
        QCOMPARE(card->kvtDeptID->Text(), QStringLiteral("0101"));
        QVERIFY(card->IsLocked());
        QVERIFY(!WindowRegistry::IsLoaded("frmHDeptList"));
        QVERIFY(script.Verify());
        card->close();
    }
};

QTEST_MAIN(TestDeptsList)
#include "test_depts_list.moc"
