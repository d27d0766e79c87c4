// Pictures of the department windows over the sample book, for looking at
// them: run under xvfb-run with the folder to write into; writes depts-<window>.png.
#include "common/login_state.h"
#include "payroll/dept_card.h"
#include "payroll/dept_list.h"
#include "payroll/employee_list.h"

#include <QCheckBox>
#include <QRadioButton>
#include "support/test_book.h"

#include <QApplication>
#include <QDir>

namespace {

// The window must already be shown by the caller. Five rounds of event processing let queued
// layout and paint events run before the grab, since no event loop runs in this program.
void shoot(QWidget* w, const QString& folder, const QString& name) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    w->grab().save(folder + QStringLiteral("/depts-") + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Creates missing parent folders too and succeeds if the folder exists; QPixmap::save creates
    // no folders, so without this no picture could be written to a new one.
    QDir().mkpath(folder);
    TestBook book(TestBook::Sample);
    book.Exec("UPDATE gSystem SET SysValue='222' WHERE SysID='DeptEncodeRule'");
    // Under the rule 222 each level takes two characters: 030101 splits into 03, 01 and 01, which
    // gives DeptLevel 3 and the superior 0301.
    book.Exec("INSERT INTO gDept (DeptID,DeptName,DeptHeaderName,SuperDeptID,SuperDeptName,LowestDept,DeptLevel,"
              "DeptPerson) VALUES ('030101','华东批发组','孙明','0301','批发业务部',1,3,2)");
    // 0301 now has a department below it, so its lowest-level flag has to go to keep the tree
    // consistent.
    book.Exec("UPDATE gDept SET LowestDept=0 WHERE DeptID='0301'");
    gMenuKey = QStringLiteral("hDept");
    auto* card = new frmHDept;
    card->show();
    shoot(card, folder, "frmHDept-new");
    card->pubShwoDept(QStringLiteral("0301"));
    shoot(card, folder, "frmHDept-browse");
    card->close();
    gMenuKey = QStringLiteral("hDeptList");
    auto* list = new frmHDeptList;
    list->show();
    list->ChkAllLevel->setChecked(true);
    list->optDeptEmp->setChecked(true);
    // The query is called after both options are set, so the picture shows the list with them on.
    list->DeptListQuery();
    shoot(list, folder, "frmHDeptList-tree");
    list->close();
    gMenuKey = QStringLiteral("hEmployeeList");
    auto* emps = new frmHEmployeeList;
    emps->show();
    emps->OptDept->setChecked(true);
    emps->ChkAllLevel->setChecked(true);
    emps->EmpListQuery();
    shoot(emps, folder, "frmHEmployeeList-tree");
    return 0;
}
