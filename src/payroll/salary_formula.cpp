/*
 * Splits a salary formula into operators and item names, then either checks it against the stored
 * items or works it out for one employee. The checks run in turn: names, nesting, then syntax with
 * numbers in place of names. Evaluation replaces each name by an amount and gives the resulting
 * text to VsAwk; Expand and Eval call each other for items that rest on other items. Both walks
 * carry a path of the items being followed, which stops them on a cycle.
 */
#include "salary_formula.h"

#include "platform/awk/vs_awk.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/runtime/runtime.h"

#include <QSet>

namespace {

// Goes depth first through the formulas of active formula items. Checking A = B where B = A+C, it
// opens B, meets A and reports nesting. Where B = C and C = B instead, the path holds b and c when
// B turns up again.
QString NestCheck(Connection& conn, const QString& itemName, const QString& formula, QStringList& path) {
    const QString name = itemName.trimmed();
    if (name.isEmpty() || formula.trimmed().isEmpty()) return kFormulaOk;
    for (const FormulaToken& t : ScanFormula(formula)) {
        if (t.isOperator) continue;
        const QString operand = t.text.trimmed();
        if (operand == name) return QStringLiteral("公式嵌套！");
        if (operand.isEmpty()) continue;
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("SELECT SalaryItem, Formula FROM hSalaryItems WHERE SalaryItem=? AND AccountType=3 "
                           "AND Active<>0"),
            {operand});
        // An operand that is not an active formula item leads no further.
        if (rs.IsEOF()) continue;
        // A formula item already on the way down is a cycle among other items.
        const QString key = operand.toLower();
        if (path.contains(key)) return QStringLiteral("公式嵌套！");
        path.append(key);
        const QString r = NestCheck(conn, itemName, rs.Value(QStringLiteral("Formula")).toString(), path);
        // Taken off on the way back, so an item reached by two separate branches is not mistaken
        // for a cycle.
        path.removeLast();
        if (r != kFormulaOk) return r;
    }
    return kFormulaOk;
}

int FindItem(const QList<SalaryListItem>& items, const QString& operand) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].name.trimmed() == operand) return i;
    return -1;
}

// Declared ahead because Expand and Eval call each other.
QString Eval(const QList<SalaryListItem>& items, const QStringList& cells, const QString& formula,
             const QString& itemName, QList<int>& path);

// With A at 100 and B at 20, the formula A+B becomes 100+20. A name missing from the list adds
// nothing to the text.
QString Expand(const QList<SalaryListItem>& items, const QStringList& cells, const QString& formula,
               const QString& itemName, QList<int>& path) {
    QString result;
    for (const FormulaToken& t : ScanFormula(formula)) {
        if (t.isOperator) {
            result += t.text;
            continue;
        }
        const QString operand = t.text.trimmed();
        if (operand == itemName) return QString();
        if (operand.isEmpty()) continue;
        const int r = FindItem(items, operand);
        if (r < 0) continue;
        const SalaryListItem& item = items[r];
        // A row with fewer cells than items reads as blank, which counts as 0 for a typed amount.
        const QString cell = r < cells.size() ? cells[r] : QString();
        switch (item.accountType) {
            case 0:
            case 1: result += rt::NumberText(rt::Val(cell)); break;
            case 2:
            case 3: {
                // A formula item with property D supplies the amount already in its cell; its
                // formula is not worked out.
                if (item.accountType == 3 && item.property == QLatin1String("D")) {
                    result += cell.trimmed();
                    break;
                }
                // An item already being evaluated further up is a cycle: its place stays empty.
                if (path.contains(r)) break;
                path.append(r);
                const QString v = Eval(items, cells, item.formula, itemName, path);
                path.removeLast();
                // The formula of a percentage item names its base: a base of 2000 at 8 percent
                // gives 160. An empty result counts as 0 here, but stays empty for a formula item.
                if (item.accountType == 2)
                    result += rt::NumberText(rt::Val(v) * item.percent / 100);
                else
                    result += v;
                break;
            }
            default: break;
        }
    }
    return result;
}

// A nested item enters the outer text as a finished number, which keeps its grouping: with B = C+D
// at 1 and 2 and E at 4, B*E becomes 3*4, not 1+2*4.
QString Eval(const QList<SalaryListItem>& items, const QStringList& cells, const QString& formula,
             const QString& itemName, QList<int>& path) {
    const QString e = Expand(items, cells, formula, itemName, path);
    VsAwk awk;
    awk.SetExpression(e);
    if (awk.ErrorCode() != 0) return QString();
    return rt::NumberText(awk.Value());
}

} // namespace

bool IsFormulaOperator(QChar c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '(' || c == ')'; }

// (A+B)*C gives seven tokens. Any run between operators is an operand, so a number written in a
// formula is looked up as an item name too.
QList<FormulaToken> ScanFormula(const QString& formula) {
    QList<FormulaToken> tokens;
    qsizetype i = 0;
    while (i < formula.size()) {
        if (IsFormulaOperator(formula[i])) {
            tokens.append({true, QString(formula[i])});
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < formula.size() && !IsFormulaOperator(formula[j])) ++j;
        tokens.append({false, formula.mid(i, j - i)});
        i = j;
    }
    return tokens;
}

// Each occurrence gets its own number, so A+A becomes 1+2; this lets the syntax be tried without
// amounts.
QString FormulaNumbered(const QString& formula) {
    QString result;
    int n = 0;
    for (const FormulaToken& t : ScanFormula(formula)) result += t.isOperator ? t.text : QString::number(++n);
    return result;
}

bool SalaryItemActive(Connection& conn, const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) return true;
    return conn.Exists(QStringLiteral("SELECT 1 FROM hSalaryItems WHERE SalaryItem=? AND Active<>0"), {n});
}

QString FormulaItemsCheck(Connection& conn, const QString& formula) {
    for (const FormulaToken& t : ScanFormula(formula))
        if (!t.isOperator && !SalaryItemActive(conn, t.text))
            return QStringLiteral("工资项 '") + t.text + QStringLiteral("' 不存在");
    return kFormulaOk;
}

QString FormulaNestCheck(Connection& conn, const QString& itemName, const QString& formula) {
    QStringList path;
    return NestCheck(conn, itemName, formula, path);
}

// Codes not listed, 0 included, give kFormulaOk.
QString FormulaErrorText(int code) {
    switch (code) {
        case 6: return QStringLiteral("表达式语法有误");
        case 7: return QStringLiteral("表达式有未定义的变量");
        case 8: return QStringLiteral("括号不平衡");
        case 10: return QStringLiteral("参数取值超出范围");
        case 11: return QStringLiteral("异常");
        case 12: return QStringLiteral("溢出");
        case 13:
        case 14: return QStringLiteral("精度损失");
        case 15: return QStringLiteral("结果太小");
        default: return kFormulaOk;
    }
}

// Returns the first failure's text; callers compare it with kFormulaOk.
QString FormulaCheck(Connection& conn, const QString& itemName, const QString& formula) {
    QString r = FormulaItemsCheck(conn, formula);
    if (r != kFormulaOk) return r;
    r = FormulaNestCheck(conn, itemName.trimmed(), formula);
    if (r != kFormulaOk) return r;
    VsAwk awk;
    awk.SetExpression(FormulaNumbered(formula));
    return FormulaErrorText(awk.ErrorCode());
}

QString FormulaExpand(const QList<SalaryListItem>& items, const QStringList& cells, const QString& formula,
                      const QString& itemName) {
    QList<int> path;
    return Expand(items, cells, formula, itemName, path);
}

// The path starts empty for each call and holds positions in items.
QString FormulaEval(const QList<SalaryListItem>& items, const QStringList& cells, const QString& formula,
                    const QString& itemName) {
    QList<int> path;
    return Eval(items, cells, formula, itemName, path);
}
