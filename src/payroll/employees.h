#pragma once
// Employee records (gEmployee): the save, delete and load of the employee
// card as procedures on the book.

#include "common/loaded_rows.h"

#include <QString>
#include <optional>

class Connection;

struct EmployeeRecord {
    QString empId;
    QString name;
    QString uniformId;
    QString state; // "在职", "离职", "其它" or empty
    QString birthday;
    QString sex; // "男" or "女"
    QString nation;
    QString handPhone;
    QString pager;
    QString email;
    QString education;
    QString school;
    QString speciality;
    QString deptId;
    QString deptName;
    QString position;
    QString workPhone;
    QString empTypeId; // the type number as the lookup's tag holds it
    QString empTypeName;
    QString joinDate;
    QString hireDate;
    QString leaveDate;
    QString leaveReason;
};

enum class EmployeeField { None, Code, Name, UniformId, EmpType };

struct EmployeeSaveResult {
    bool saved = false;
    QString message;
    EmployeeField focus = EmployeeField::None;
};

// The employee with this code; nothing for a blank code or one of no employee.
std::optional<EmployeeRecord> EmployeeLoad(Connection& conn, const QString& code);
// The stored row of an employee that the card loads and saves back.
QVector<RowsRead> EmployeeRows(const QString& code);
// Inserts a new employee or updates the loaded one (loadedCode: the code of the
// employee the card shows, empty for a new card) in one transaction.
EmployeeSaveResult EmployeeSave(Connection& conn, const EmployeeRecord& record, const QString& loadedCode);
// True when a document, card or salary row of the book names the employee.
bool EmployeeInUse(Connection& conn, const QString& code);
// Deletes the employee unless in use; the message to show, empty when deleted.
QString EmployeeDelete(Connection& conn, const QString& code);
