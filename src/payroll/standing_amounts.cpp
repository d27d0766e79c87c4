/*
 * Reads, writes and deletes one employee's standing amounts in HSalaryAffirm, a table with one row
 * per employee and item name. Reading joins the item list with the stored amounts in memory
 * through StandingItemKey, so items without an amount still appear. Saving and deleting each run
 * in one transaction and turn a DbError into text for the user.
 */
#include "standing_amounts.h"

#include "common/amount_range.h"
#include "common/error_text.h"

#include "common/kit/edit_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

QHash<QString, QString> EmpAffirmAmounts(Connection& conn, const QString& empId) {
    QHash<QString, QString> amounts;
    const QString code = empId.trimmed();
    if (code.isEmpty()) return amounts;
    // One read of the employee's rows; an item stored twice shows its first row.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT SalaryItem,SalaryMoney FROM HSalaryAffirm WHERE EmpID=? ORDER BY rowid"), {code});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString key = StandingItemKey(rt::ToText(rs.Value(0)));
        // Keys drop case and outer blanks: rows "Bonus" 100 and "bonus " 200 share the key
        // "bonus", and 100 is kept.
        if (!amounts.contains(key)) amounts.insert(key, rt::ToText(rs.Value(1)));
    }
    return amounts;
}

// Uses the same filter and order as EmpAffirmAmounts, so what is stamped is what was shown.
QVector<RowsRead> EmpAffirmRows(const QString& empId) {
    return {{QStringLiteral("SELECT SalaryItem,SalaryMoney FROM HSalaryAffirm WHERE EmpID=? ORDER BY rowid"),
             {empId.trimmed()}}};
}

QString StandingItemKey(const QString& itemName) { return itemName.trimmed().toLower(); }

QList<StandingAmount> EmpAffirmRead(Connection& conn, const QString& empId) {
    QList<StandingAmount> rows;
    Recordset items = conn.OpenRecordset(
        QStringLiteral("SELECT SalaryItemID,SalaryItem FROM hSalaryItems WHERE AccountType=0 ORDER BY RankInSheet"));
    const QHash<QString, QString> amounts = EmpAffirmAmounts(conn, empId);
    for (; !items.IsEOF(); items.MoveNext()) {
        StandingAmount row;
        row.itemId = rt::ToText(items.Value(0));
        row.itemName = rt::ToText(items.Value(1));
        // An item without a stored amount gets an empty text, as does every item for a blank
        // employee code.
        if (!row.itemName.isEmpty()) row.amount = amounts.value(StandingItemKey(row.itemName));
        rows << row;
    }
    return rows;
}

QString EmpAffirmSave(Connection& conn, const QString& empId, const QList<StandingAmount>& rows) {
    const QString code = empId.trimmed();
    if (code.isEmpty()) return msg::RequiredMissing();
    try {
        Transaction tx(conn);
        for (const StandingAmount& row : rows) {
            const QString name = row.itemName.trimmed();
            // Untouched rows are skipped, so a save does not write back amounts the user merely
            // looked at.
            if (!row.touched || row.itemId.trimmed().isEmpty() || name.isEmpty()) continue;
            if (row.amount.trimmed().isEmpty()) {
                conn.Execute(QStringLiteral("DELETE FROM HSalaryAffirm WHERE EmpID=? AND SalaryItem=?"), {code, name});
                continue;
            }
            const double money = rt::ToDouble(row.amount);
            RefuseAmountsOutOfRange({money});
            // The update comes first, and only when it changes no row is one inserted; this keeps
            // a second row for the same item from being added.
            if (conn.Execute(QStringLiteral("UPDATE HSalaryAffirm SET SalaryMoney=? WHERE EmpID=? AND SalaryItem=?"),
                             {money, code, name}) == 0)
                conn.Execute(QStringLiteral("INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES(?,?,?)"),
                             {code, name, money});
        }
        tx.Commit();
    } catch (const DbError& e) {
        return ErrorNumberText(e);
    }
    // Success also returns a text, so a caller cannot take a non-empty answer for a failure as it
    // can with EmpAffirmDelete.
    return QStringLiteral("保存完毕！");
}

QString EmpAffirmDelete(Connection& conn, const QString& empId) {
    try {
        Transaction tx(conn);
        conn.Execute(QStringLiteral("DELETE FROM HSalaryAffirm WHERE EmpID=?"), {empId.trimmed()});
        tx.Commit();
    } catch (const DbError& e) {
        return ErrorDescriptionText(e);
    }
    return QString();
}
