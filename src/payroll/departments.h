#pragma once
// The department register (gDept): the code rule, the head-count flags and the
// save and delete of the department card as procedures on the book.

#include "common/loaded_rows.h"

#include <QString>

class Connection;

// The book's department code rule: one digit 1-9 per level. A missing rule,
// an empty one or one holding anything else counts as "222".
QString DeptRuleLoad(Connection& conn);
// "部门分类的代码规则为：" followed by one group of asterisks per level, joined by "-".
QString DeptRulePicture(const QString& rule);
// The digit of level (counted from 1), 0 beyond the rule's levels.
int DeptRuleDigit(const QString& rule, int level);

// Recomputes IsOverstep of every department: over when the employees of the
// department and of all departments below it outnumber its planned head count.
void DeptOverstepUpdate(Connection& conn);

// What the save reads from the card.
struct DeptCard {
    QString name;
    QString code;      // the code box: the own segment or the joined code
    int codeLimit = 0; // the code box's length limit (0: none)
    QString superId;
    QString superName;
    QString accId;
    QString accName;
    QString header;
    bool lowest = false;
    QString description;
    QString person; // the head-count text
    int level = 1;
    bool isNew = true; // a new department; false for one loaded and then changed
};

enum class DeptField { None, Name, Code, Account };

struct DeptSaveResult {
    bool saved = false;
    bool inputRefused = false; // stopped at an input check, before any writing
    QString message;           // empty when saved
    DeptField focus = DeptField::None;
};

// The stored row of a department that the card loads and saves back.
QVector<RowsRead> DeptRows(const QString& code);
// Writes the department on the card in one transaction. Fills card.code with
// the joined code (and card.codeLimit with 0) once the input checks pass.
DeptSaveResult DeptSave(Connection& conn, DeptCard& card);
// True when no employee names the department and no other department's code
// begins with its code.
bool DeptCanDelete(Connection& conn, const QString& code);
// Deletes the department unless in use; the message to show, empty when deleted.
QString DeptDelete(Connection& conn, const QString& code);
