/*
 * Validates and stores salary items, deletes those that no formula mentions and rewrites their
 * order on the sheet. Items refer to each other by name through the Formula column, so saving and
 * deleting both search that column before a name may change or vanish. Their checks and the write
 * share one Transaction, and leaving before Commit stores nothing. Save and delete turn a DbError
 * into text for the window, while the renumbering lets it reach the caller.
 */
#include "salary_items.h"

#include "common/amount_range.h"
#include "common/error_text.h"

#include "common/kit/edit_state.h"
#include "common/text_procs.h"
#include "platform/db/engine_error.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"
#include "salary_formula.h"

namespace {

// The result keeps its default saved = false, so a caller can tell a refusal without looking at
// the text.
SalaryItemSaveResult Refuse(const QString& message, SalaryItemField focus, int tab = 0) {
    SalaryItemSaveResult r;
    r.message = message;
    r.focus = focus;
    r.tab = tab;
    return r;
}

// True when another item's formula (or rate base, a formula of one operand)
// names oldName as a whole operand.
bool NameUsedByOthers(Connection& conn, const QString& code, const QString& oldName) {
    // The item's own row is left out, so a formula that names its own item does not block the
    // rename.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT Formula FROM hSalaryItems WHERE SalaryItemID<>? AND Formula<>''"), {code});
    const QString name = oldName.trimmed();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Whole tokens are compared, ignoring case: an operand "bonus" holds the name "Bonus", but
        // an operand "BonusTax" does not.
        for (const FormulaToken& t : ScanFormula(rs.Value(0).toString()))
            if (!t.isOperator && t.text.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

} // namespace

int SalaryItemTab(const QString& property) {
    // The comparison is case-sensitive, so "a" gives 0, which in a refusal means that the tab is
    // left as it is.
    if (property == QLatin1String("A") || property == QLatin1String("B")) return 1;
    if (property == QLatin1String("C")) return 2;
    if (property == QLatin1String("D")) return 3;
    return 0;
}

int SalaryItemNextRank(Connection& conn) {
    // Rows are counted and their ranks are not read: three items with codes give 4 whatever
    // RankInSheet holds, and an empty table gives 1.
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT SalaryItemID FROM hSalaryItems ORDER BY RankInSheet"));
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.Value(0).toString().trimmed().isEmpty()) break;
        ++n;
    }
    return n + 1;
}

QVector<RowsRead> SalaryItemRows(const QString& code) {
    // Only the query and its parameter are returned; nothing is read here. The code is trimmed as
    // in SalaryItemSave, so both address the same row.
    return {{QStringLiteral("SELECT SalaryItem,ItemProperty,EmpTypeID,EmpTypeName,UPOrDown,OnSheet,AccountType,"
                            "FixedMoney,Formula,[Percent],TaxTypeID,TaxType,Active FROM hSalaryItems "
                            "WHERE SalaryItemID=?"),
             {code.trimmed()}}};
}

SalaryItemSaveResult SalaryItemSave(Connection& conn, const SalaryItemEntry& e) {
    const QString code = e.code.trimmed();
    const QString name = e.name.trimmed();
    const QString property = e.property;
    // The required fields are tested in this order, and the first blank one gets the focus. No
    // transaction is open yet.
    if (IsBlank(code)) return Refuse(msg::RequiredMissing(), SalaryItemField::Code);
    if (IsBlank(name)) return Refuse(msg::RequiredMissing(), SalaryItemField::Name);
    if (IsBlank(property)) return Refuse(msg::RequiredMissing(), SalaryItemField::Property);

    const int tab = SalaryItemTab(property);
    // B and D are computed by a formula whatever the kind; C only when kind is 3. This decides
    // whether FormulaCheck runs below.
    const bool hasFormula = property == QLatin1String("B") || property == QLatin1String("D") ||
                            (property == QLatin1String("C") && e.kind == 3);
    const QString formula = e.formula.trimmed();

    const QString empTypeName = e.empTypeName.trimmed();
    const int empTypeId = int(rt::Val(e.empTypeTag));
    // Rounded before the range check, so the figure checked is the one stored: 1200.005 is never
    // tested in one form and written in another.
    const double amount = RoundTo(rt::ToDouble(e.fixedAmount), 2);
    const double percent = rt::Val(e.percentText);
    const QString base = e.baseItem.trimmed();
    const QString taxId = e.taxTypeId.trimmed();
    const QString taxName = e.taxTypeName.trimmed();

    try {
        // Each Refuse below returns before Commit, so tx ends uncommitted and no part of the entry
        // is stored.
        Transaction tx(conn);
        // The formula's operands and the tax kind are read under the save's
        // own lock: another copy may have deleted or renamed an item the
        // formula names, or deleted the kind, since the window checked them.
        if (hasFormula) {
            // FormulaCheck answers with kFormulaOk or with the text to show, which is passed on
            // unchanged.
            const QString r = FormulaCheck(conn, name, formula);
            if (r != kFormulaOk) return Refuse(r, SalaryItemField::Formula, tab);
        }
        if (property == QLatin1String("D")) {
            if (IsBlank(e.taxTypeId)) return Refuse(msg::RequiredMissing(), SalaryItemField::TaxType, 3);
            if (!conn.Exists(QStringLiteral("SELECT 1 FROM hSalaryTaxConfine WHERE TaxTypeID=?"), {taxId}))
                return Refuse(QStringLiteral("个人所得税税种“%1”不存在,不能保存!").arg(taxId), SalaryItemField::TaxType,
                              3);
        }
        // The amount is tested for every property and kind, even where FixedMoney is not written
        // from it. No result is looked at, so only an exception stops the save here.
        RefuseAmountsOutOfRange({amount});
        // Formulas find items by name, so a name may belong to one code only. Leaving out the
        // entry's own code lets an item be saved again under its present name.
        if (conn.Exists(QStringLiteral("SELECT 1 FROM hSalaryItems WHERE SalaryItemID<>? AND SalaryItem=?"),
                        {code, name}))
            return Refuse(QStringLiteral("此工资项已经存在，请重新输入。"), SalaryItemField::Name);

        Recordset old = conn.OpenRecordset(
            QStringLiteral("SELECT SalaryItemID, SalaryItem FROM hSalaryItems WHERE SalaryItemID=?"), {code});
        // This chooses between update and insert. A loaded item whose code was changed to one not
        // on file is inserted as a new item; the row under loadedCode stays, so the name check
        // above also demands a new name.
        const bool exists = !old.IsEOF();
        // Only the item that was loaded is updated: a new entry on a code on file is refused.
        if (exists && e.loadedCode.trimmed().compare(code, Qt::CaseInsensitive) != 0)
            return Refuse(QStringLiteral("工资项代码已经存在！"), SalaryItemField::Code);
        if (exists) {
            const QString oldName = old.Value(1).toString();
            // This comparison is case-sensitive, so changing "Bonus" to "bonus" counts as a rename
            // and is refused while another formula uses the name.
            if (oldName.trimmed() != name && NameUsedByOthers(conn, code, oldName))
                return Refuse(QStringLiteral("工资项已经使用,不能改名!"), SalaryItemField::Name);
        }

        // Column sets by property and kind; the update keeps the rank, the insert takes the next one.
        QStringList cols;
        QVariantList vals;
        // Column and value are added together because the placeholders are matched by position; a
        // column added without its value would shift all those after it.
        auto set = [&](const QString& c, const QVariant& v) {
            cols << c;
            vals << v;
        };
        int kind = e.kind;
        const bool activeFlag = e.active;
        if (property == QLatin1String("A")) {
            // A has no formula kind, so an incoming 3 is stored as 2 and takes the rate branch
            // below.
            kind = qBound(0, kind, 2);
            set("SalaryItem", name);
            set("ItemProperty", property);
            set("EmpTypeID", empTypeId);
            set("EmpTypeName", empTypeName);
            set("UPOrDown", e.plus);
            set("OnSheet", e.onSheet);
            set("AccountType", kind);
            // An update to another kind must clear the old amount: an item going from fixed
            // 1200.00 to a rate would otherwise keep 1200.00. A new row has nothing to clear.
            if (kind == 1)
                set("FixedMoney", amount);
            else if (exists)
                set("FixedMoney", 0.0);
            // The rate base is stored in the Formula column, which is why the searches on rename
            // and delete also find items used only as a base.
            if (kind == 2) {
                set("Formula", base);
                set("[Percent]", percent);
            }
        } else if (property == QLatin1String("B")) {
            kind = 3;
            set("SalaryItem", name);
            set("ItemProperty", property);
            // These columns are written only on an update; an insert leaves them to the table.
            if (exists) {
                set("EmpTypeID", empTypeId);
                set("EmpTypeName", empTypeName);
                set("FixedMoney", 0.0);
            }
            set("OnSheet", e.onSheet);
            set("AccountType", 3);
            set("Formula", formula);
        } else if (property == QLatin1String("C")) {
            // Unlike A, C may have kind 3. Formula then receives the formula, and for kind 2 the
            // base item's name.
            kind = qBound(0, kind, 3);
            set("SalaryItem", name);
            set("ItemProperty", property);
            if (exists) {
                set("EmpTypeID", empTypeId);
                set("EmpTypeName", empTypeName);
            }
            set("OnSheet", true);
            set("AccountType", kind);
            if (kind == 1)
                set("FixedMoney", amount);
            else if (exists)
                set("FixedMoney", 0.0);
            if (kind == 2) {
                set("Formula", base);
                set("[Percent]", percent);
            } else if (kind == 3) {
                set("Formula", formula);
            }
        } else {
            set("SalaryItem", name);
            set("ItemProperty", property);
            set("OnSheet", true);
            set("AccountType", 3);
            set("Formula", formula);
            if (exists) set("FixedMoney", 0.0);
            set("TaxTypeID", taxId);
            set("TaxType", taxName);
        }
        set("Active", activeFlag);

        if (exists) {
            QStringList assigns;
            for (const QString& c : cols) assigns << c + QStringLiteral("=?");
            // The code goes last because the WHERE placeholder follows all those of the SET list.
            vals << code;
            conn.Execute(QStringLiteral("UPDATE hSalaryItems SET ") + assigns.join(',') +
                             QStringLiteral(" WHERE SalaryItemID=?"),
                         vals);
        } else {
            // The code is put first and the rank last in both lists, so columns and values still
            // correspond when the marks are counted from cols.
            cols.prepend(QStringLiteral("SalaryItemID"));
            vals.prepend(code);
            cols << QStringLiteral("RankInSheet");
            vals << SalaryItemNextRank(conn);
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            conn.Execute(QStringLiteral("INSERT INTO hSalaryItems(") + cols.join(',') + QStringLiteral(") VALUES(") +
                             marks.join(',') + ')',
                         vals);
        }
        tx.Commit();
    } catch (const DbError& err) {
        // A database error belongs to no single box, so no field gets the focus.
        return Refuse(ErrorDescriptionText(err), SalaryItemField::None);
    }
    SalaryItemSaveResult ok;
    ok.saved = true;
    return ok;
}

QString SalaryItemDelete(Connection& conn, const QString& code, const QString& name) {
    const QString c = code.trimmed();
    // A blank code names no item: nothing is deleted and no message is returned.
    if (c.isEmpty()) return QString();
    try {
        Transaction tx(conn);
        // The name the formulas would use is the stored one: another copy
        // may have renamed the item since the window showed it.
        const QVariant stored =
            conn.Scalar(QStringLiteral("SELECT SalaryItem FROM hSalaryItems WHERE SalaryItemID=?"), {c});
        // The window's name serves only when no row has this code.
        const QString n = stored.isValid() ? rt::ToText(stored).trimmed() : name.trimmed();
        // This is a substring search, wider than the whole-operand test used for renaming: "Bonus"
        // is also held by a formula naming "BonusTax". A blank name skips it, since an empty
        // pattern would match any formula.
        if (!n.isEmpty() &&
            conn.Exists(QStringLiteral("SELECT 1 FROM hSalaryItems WHERE Formula LIKE ?") + LikeEscape(),
                        {LikeContains(n)}))
            return QStringLiteral("工资项已经使用,不能删除!");
        conn.Execute(QStringLiteral("DELETE FROM hSalaryItems WHERE SalaryItemID=?"), {c});
        tx.Commit();
    } catch (const DbError& err) {
        // A constraint that refuses the delete means that other rows still refer to the item, so
        // the user gets the same message as for a formula.
        if (IsConstraintRefusal(err)) return QStringLiteral("工资项已经使用,不能删除!");
        return ErrorDescriptionText(err);
    }
    return QString();
}

void SalaryItemRenumber(Connection& conn, const QStringList& codesInOrder) {
    Transaction tx(conn);
    int rank = 0;
    // Codes "03", "01" get ranks 1 and 2. Items missing from the list keep their old rank, so the
    // caller has to pass all that share the order.
    for (const QString& code : codesInOrder)
        conn.Execute(QStringLiteral("UPDATE hSalaryItems SET RankInSheet=? WHERE SalaryItemID=?"), {++rank, code});
    tx.Commit();
}
