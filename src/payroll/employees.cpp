#include "employees.h"

#include "common/document_masters.h"
#include "common/error_text.h"

#include "common/kit/edit_state.h"
#include "common/text_procs.h"
#include "platform/db/engine_error.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

namespace {

EmployeeSaveResult Refuse(const QString& message, EmployeeField focus) {
    EmployeeSaveResult r;
    r.message = message;
    r.focus = focus;
    return r;
}

// Every column of the book that holds an employee code.
const char* const kEmployeeUses[][2] = {
    {"sOrder", "SaleRepID"},      {"sCustomers", "SalesRep"},
    {"sCollection", "Man"},       {"pOrder", "EmpID"},
    {"pReturn", "EmpID"},         {"pPayBill", "PayerID"},
    {"iActivities", "Register"},  {"iActivities", "Receiver"},
    {"Icheck", "Register"},       {"Icheck", "PostAuthority"},
    {"iWareHouse", "WhPersonID"}, {"aExpense", "EmpID"},
    {"aEmpExpense", "EmpID"},     {"hSalaryMonthDetail", "EmpID"},
};

const QString kColumns = QStringLiteral(
    "EmpID,EmpName,UniformID,CurrentState,Birthday,Sex,Nation,HandPhone,Pager,Email,Stuey,School,Spec,DeptID,"
    "DeptName,[Position],WorkPhone,EmpTypeID,EmpTypeName,JoinDate,HireDate,LeaveDate,LeaveReason");

} // namespace

std::optional<EmployeeRecord> EmployeeLoad(Connection& conn, const QString& code) {
    if (IsBlank(code)) return std::nullopt;
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT ") + kColumns +
                                          QStringLiteral(" FROM gEmployee WHERE EmpID=? ORDER BY id LIMIT 1"),
                                      {code.trimmed()});
    if (rs.IsEOF()) return std::nullopt;
    auto t = [&](int i) { return rt::ToText(rs.Value(i)); };
    EmployeeRecord r{t(0),  t(1),  t(2),  t(3),  t(4),  t(5),  t(6),  t(7),  t(8),  t(9),  t(10), t(11),
                     t(12), t(13), t(14), t(15), t(16), t(17), t(18), t(19), t(20), t(21), t(22)};
    return r;
}

QVector<RowsRead> EmployeeRows(const QString& code) {
    return {{QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM gEmployee WHERE EmpID=? ORDER BY id"),
             {code.trimmed()}}};
}

EmployeeSaveResult EmployeeSave(Connection& conn, const EmployeeRecord& r, const QString& loadedCode) {
    if (IsBlank(r.empId)) return Refuse(msg::RequiredMissing(), EmployeeField::Code);
    if (IsBlank(r.name)) return Refuse(msg::RequiredMissing(), EmployeeField::Name);
    if (IsBlank(r.uniformId)) return Refuse(msg::RequiredMissing(), EmployeeField::UniformId);
    if (IsBlank(r.empTypeName)) return Refuse(msg::RequiredMissing(), EmployeeField::EmpType);
    const QString code = r.empId.trimmed();
    // Texts are stored trimmed; the dates as the date fields show them.
    const QVariantList values = {r.name.trimmed(),
                                 r.uniformId.trimmed(),
                                 r.state,
                                 r.birthday,
                                 r.sex,
                                 r.nation.trimmed(),
                                 r.handPhone.trimmed(),
                                 r.pager.trimmed(),
                                 r.email.trimmed(),
                                 r.education.trimmed(),
                                 r.school.trimmed(),
                                 r.speciality.trimmed(),
                                 r.deptId.trimmed(),
                                 r.deptName.trimmed(),
                                 r.position.trimmed(),
                                 r.workPhone.trimmed(),
                                 int(rt::Val(r.empTypeId.trimmed())),
                                 r.empTypeName.trimmed(),
                                 r.joinDate,
                                 r.hireDate,
                                 r.leaveDate,
                                 r.leaveReason.trimmed()};
    try {
        Transaction tx(conn);
        // The department is looked up under the save's own lock: another
        // copy may have deleted it since it was picked.
        DocumentMasters masters;
        masters.departments = QStringList{r.deptId};
        const QString missing = MissingMasterRefusal(conn, masters);
        if (!missing.isEmpty()) return Refuse(missing, EmployeeField::None);
        const bool exists = conn.Exists(QStringLiteral("SELECT 1 FROM gEmployee WHERE EmpID=?"), {code});
        if (exists && loadedCode.trimmed().compare(code, Qt::CaseInsensitive) != 0)
            return Refuse(QStringLiteral("员工代码已经存在！"), EmployeeField::Code);
        if (exists) {
            QVariantList params = values;
            params << code;
            conn.Execute(QStringLiteral("UPDATE gEmployee SET EmpName=?,UniformID=?,CurrentState=?,Birthday=?,Sex=?,"
                                        "Nation=?,HandPhone=?,Pager=?,Email=?,Stuey=?,School=?,Spec=?,DeptID=?,"
                                        "DeptName=?,[Position]=?,WorkPhone=?,EmpTypeID=?,EmpTypeName=?,JoinDate=?,"
                                        "HireDate=?,LeaveDate=?,LeaveReason=? WHERE EmpID=?"),
                         params);
        } else {
            QVariantList params = values;
            params.prepend(code);
            conn.Execute(QStringLiteral("INSERT INTO gEmployee(") + kColumns +
                             QStringLiteral(") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                         params);
        }
        tx.Commit();
    } catch (const DbError& err) {
        return Refuse(ErrorDescriptionText(err), EmployeeField::None);
    }
    EmployeeSaveResult ok;
    ok.saved = true;
    return ok;
}

bool EmployeeInUse(Connection& conn, const QString& code) {
    for (const auto& use : kEmployeeUses) {
        const QString table = QString::fromLatin1(use[0]);
        const QString column = QString::fromLatin1(use[1]);
        if (!conn.TableExists(table) || !conn.ColumnExists(table, column)) continue;
        if (conn.Exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2=? LIMIT 1").arg(table, column), {code})) return true;
    }
    return false;
}

QString EmployeeDelete(Connection& conn, const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return QString();
    try {
        Transaction tx(conn);
        if (EmployeeInUse(conn, c)) return QStringLiteral("员工已经使用,不能删除!");
        conn.Execute(QStringLiteral("DELETE FROM gEmployee WHERE EmpID=?"), {c});
        tx.Commit();
    } catch (const DbError& err) {
        if (IsConstraintRefusal(err)) return QStringLiteral("员工已经使用,不能删除!");
        return ErrorDescriptionText(err);
    }
    return QString();
}
