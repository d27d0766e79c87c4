#pragma once
// Salary formulas: operands are salary item names, maximal runs of characters
// other than + - * / ( ), compared whole after trimming. The checks run on the
// book; the expansion and evaluation run on the salary sheet's item list and
// one employee's amounts, so the sheet hands them its grids.

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

inline const QString kFormulaOk = QStringLiteral("正确");

struct FormulaToken {
    bool isOperator = false;
    QString text; // the operator character, or the operand untrimmed as scanned
};

bool IsFormulaOperator(QChar c);
// The operand scan: an operator character alone, or the run up to the next one.
QList<FormulaToken> ScanFormula(const QString& formula);
// Every operand replaced by its ordinal number: (A+B)*C -> (1+2)*3.
QString FormulaNumbered(const QString& formula);

// True for a blank name or the name of an active salary item.
bool SalaryItemActive(Connection& conn, const QString& name);
// "正确", or "工资项 '<operand>' 不存在" for the first operand naming no active item.
QString FormulaItemsCheck(Connection& conn, const QString& formula);
// "正确", or "公式嵌套！" when the formula reaches itemName (or runs into a
// cycle among other formula items) through active formula items.
QString FormulaNestCheck(Connection& conn, const QString& itemName, const QString& formula);
// The whole check of a formula of the item named itemName (the name being saved).
QString FormulaCheck(Connection& conn, const QString& itemName, const QString& formula);
// The text of an evaluator error code as the formula check shows it.
QString FormulaErrorText(int code);

// One row of the salary sheet's item list (active items in sheet order).
struct SalaryListItem {
    QString id;
    QString name;
    int empTypeId = 0;
    int accountType = 0;
    double fixedMoney = 0;
    QString formula; // the formula, or the base item's name of a fixed-rate item
    QString property;
    double percent = 0;
    QString taxTypeId;
};

// The formula as an expression of one employee's amounts; cells[i] is the
// employee's amount of items[i] as text. Empty when the formula reaches itemName.
QString FormulaExpand(const QList<SalaryListItem>& items, const QStringList& cells, const QString& formula,
                      const QString& itemName);
// The amount of the formula for that employee as text, or the empty text when
// the expression does not evaluate (a cycle among the items gives the empty text).
QString FormulaEval(const QList<SalaryListItem>& items, const QStringList& cells, const QString& formula,
                    const QString& itemName);
