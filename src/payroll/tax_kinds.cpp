/*
 * Loads, checks, saves and deletes income tax kinds in hSalaryTaxConfine. A kind has no header row
 * of its own: a bracketed kind is one row per bracket, each repeating the name, threshold, bureau
 * and description, and a flat kind is a single row with IsIncomeRate 1. Saving checks the entry
 * first, then replaces all rows of the code in one transaction. A refusal comes back as a message
 * with the field, and for brackets the grid cell, that should get the focus.
 */
#include "tax_kinds.h"

#include "common/amount_range.h"
#include "common/error_text.h"

#include "common/kit/edit_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <algorithm>

namespace {

TaxKindSaveResult Refuse(const QString& message, TaxKindField focus) {
    TaxKindSaveResult r;
    r.message = message;
    r.focus = focus;
    return r;
}

// row and col are grid positions: rows count from 1 below the header, columns from 0.
TaxKindSaveResult RefuseBracket(const QString& message, int row, int col) {
    TaxKindSaveResult r = Refuse(message, TaxKindField::Brackets);
    r.row = row;
    r.col = col;
    return r;
}

// Looks at the four bracket figures (low, high, rate, deduction). value(c) gives an empty text
// past the end, so a short row is no problem.
bool HoldsFigure(const QStringList& row) {
    for (int c = 0; c < 4; ++c)
        if (!IsBlank(row.value(c))) return true;
    return false;
}

// The first bracket row, from the top, that the save would store wrongly.
std::optional<TaxKindSaveResult> BracketFault(const QList<QStringList>& rows) {
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        const int line = i + 1;
        // A wholly blank row is passed over wherever it stands, but one with figures and no low
        // point is refused, since the save drops rows without a low point and the figures would be
        // lost.
        if (IsBlank(row.value(0))) {
            if (HoldsFigure(row)) return RefuseBracket(QStringLiteral("第%1行未填写下限!").arg(line), line, 0);
            continue;
        }
        const double low = rt::ToDouble(row.value(0)), high = rt::ToDouble(row.value(1));
        if (high != 0 && high < low) return RefuseBracket(QStringLiteral("第%1行下限不能小于上限").arg(line), line, 1);
        // A high point of 0 means no upper limit, so only the last filled row may have it. With
        // rows 0 to 3000, 3000 to open and 5000 to 8000, row 2 is refused because row 3 still
        // holds figures.
        if (high == 0 && std::any_of(rows.begin() + i + 1, rows.end(), HoldsFigure))
            return RefuseBracket(QStringLiteral("第%1行未填写上限,只有最后一行可以不填!").arg(line), line, 1);
        // A bound carried down from the row above (its 上限 typed on the
        // last bracket) would be stored as a bracket taxed at 0 %.
        if (IsBlank(row.value(2))) return RefuseBracket(QStringLiteral("第%1行未填写税率!").arg(line), line, 2);
    }
    return std::nullopt;
}

} // namespace

// Finds a kind by code or name and gathers its rows into one TaxKind; no match or a blank text
// gives nullopt.
std::optional<TaxKind> TaxTypeLoad(Connection& conn, const QString& codeOrName) {
    const QString x = codeOrName.trimmed();
    if (x.isEmpty()) return std::nullopt;
    const QString cols = QStringLiteral(
        "SELECT LowPoint,HighPoint,TaxRate,DeductNumber,TaxTypeID,TaxType,IsIncomeRate,IncomeNumber,IncomeRate,"
        "TaxDescription,RatePayingBureau FROM hSalaryTaxConfine ");
    Recordset rs = conn.OpenRecordset(cols + QStringLiteral("WHERE TaxTypeID=? ORDER BY rowid"), {x});
    if (rs.IsEOF()) {
        // By name only when no code matches, and then only the first kind of that name.
        const QVariant code = conn.Scalar(
            QStringLiteral("SELECT TaxTypeID FROM hSalaryTaxConfine WHERE TaxType=? ORDER BY rowid LIMIT 1"), {x});
        if (!code.isValid()) return std::nullopt;
        // The name only leads to a code. The rows are then read by that code, so two kinds sharing
        // a name are not mixed.
        rs = conn.OpenRecordset(cols + QStringLiteral("WHERE TaxTypeID=? ORDER BY rowid"), {code.toString()});
        if (rs.IsEOF()) return std::nullopt;
    }
    TaxKind k;
    // The fields common to the kind are taken from the first row, before the loop moves on.
    k.code = rs.Value("TaxTypeID").toString();
    k.name = rs.Value("TaxType").toString();
    k.bureau = rs.Value("RatePayingBureau").toString();
    k.description = rs.Value("TaxDescription").toString();
    k.threshold = rs.Value("IncomeNumber").toDouble();
    k.flat = rs.Value("IsIncomeRate").toInt() != 0;
    k.flatRate = rs.Value("IncomeRate").toDouble();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (k.flat) continue;
        // Positions 0 to 3 follow the start of the SELECT list above; changing that order would
        // mix up the bracket figures.
        k.brackets.append(
            {rs.Value(0).toDouble(), rs.Value(1).toDouble(), rs.Value(2).toDouble(), rs.Value(3).toDouble()});
    }
    return k;
}

// The common columns are read along with the brackets, so a changed name or threshold shows up in
// these rows just as a changed bracket does.
QVector<RowsRead> TaxKindRows(const QString& code) {
    return {{QStringLiteral("SELECT LowPoint,HighPoint,TaxRate,DeductNumber,TaxType,IsIncomeRate,IncomeNumber,"
                            "IncomeRate,TaxDescription,RatePayingBureau FROM hSalaryTaxConfine WHERE TaxTypeID=? "
                            "ORDER BY rowid"),
             {code.trimmed()}}};
}

// Checks run from cheap to costly: required fields, then brackets, then the amount range and the
// code on file inside the transaction, before anything is written.
TaxKindSaveResult TaxTypeSave(Connection& conn, const TaxKindEntry& e) {
    const QString name = e.name.trimmed();
    const QString code = e.code.trimmed();
    const QString bureau = e.bureau.trimmed();
    const QString description = e.description.trimmed();
    if (name.isEmpty()) return Refuse(msg::RequiredMissing(), TaxKindField::Name);
    if (code.isEmpty()) return Refuse(msg::RequiredMissing(), TaxKindField::Code);
    if (bureau.isEmpty()) return Refuse(msg::RequiredMissing(), TaxKindField::Bureau);
    // Only rows with a low point are stored.
    QList<QStringList> rows;
    for (const QStringList& row : e.bracketRows)
        if (!row.value(0).trimmed().isEmpty()) rows << row;
    if (!e.flat) {
        if (rows.isEmpty()) return RefuseBracket(msg::RequiredMissing(), 1, 0);
        if (std::optional<TaxKindSaveResult> fault = BracketFault(e.bracketRows)) return *fault;
    }
    const double threshold = RoundTo(rt::ToDouble(e.thresholdText), 2);

    try {
        Transaction tx(conn);
        RefuseAmountsOutOfRange({threshold});
        for (const QStringList& row : rows)
            RefuseAmountsOutOfRange(
                {rt::ToDouble(row.value(0)), rt::ToDouble(row.value(1)), rt::ToDouble(row.value(3))});
        // Only the kind that was loaded is replaced: a new entry on a code on file is refused.
        if (e.loadedCode.trimmed().compare(code, Qt::CaseInsensitive) != 0 &&
            conn.Exists(QStringLiteral("SELECT 1 FROM hSalaryTaxConfine WHERE TaxTypeID=?"), {code}))
            return Refuse(QStringLiteral("税种代码已经存在！"), TaxKindField::Code);
        // Deleting and inserting afresh lets the number of brackets change, say from 7 to 5,
        // without leftovers. Only the entered code is cleared, so a loaded kind saved under a new
        // code leaves the rows of its old code in place.
        conn.Execute(QStringLiteral("DELETE FROM hSalaryTaxConfine WHERE TaxTypeID=?"), {code});
        if (!e.flat) {
            // Inserted from top to bottom, and the loads sort by rowid, so the brackets come back
            // in the order entered. The threshold goes into each row because a calculation reads
            // the allowance from the bracket that applies.
            for (const QStringList& row : rows)
                conn.Execute(QStringLiteral("INSERT INTO hSalaryTaxConfine(TaxTypeID,TaxType,LowPoint,HighPoint,"
                                            "TaxRate,IsIncomeRate,IncomeNumber,TaxDescription,RatePayingBureau,"
                                            "DeductNumber) VALUES(?,?,?,?,?,0,?,?,?,?)"),
                             {code, name, rt::ToDouble(row.value(0)), rt::ToDouble(row.value(1)),
                              rt::ToDouble(row.value(2)), threshold, description, bureau, rt::ToDouble(row.value(3))});
        } else {
            // A flat kind leaves the bracket columns out and carries its one rate in IncomeRate.
            conn.Execute(QStringLiteral("INSERT INTO hSalaryTaxConfine(TaxTypeID,TaxType,IsIncomeRate,IncomeRate,"
                                        "IncomeNumber,TaxDescription,RatePayingBureau) VALUES(?,?,1,?,?,?,?)"),
                         {code, name, rt::Val(e.flatRateText), threshold, description, bureau});
        }
        tx.Commit();
    } catch (const DbError& err) {
        return Refuse(ErrorDescriptionText(err), TaxKindField::None);
    }
    TaxKindSaveResult ok;
    ok.saved = true;
    return ok;
}

QString TaxTypeDelete(Connection& conn, const QString& code) {
    const QString c = code.trimmed();
    // A blank code deletes nothing and answers as a successful delete does, with an empty text.
    if (c.isEmpty()) return QString();
    try {
        Transaction tx(conn);
        // A kind that a salary item still refers to is kept. The check shares the transaction with
        // the delete, and returning here leaves without a commit.
        if (conn.Exists(QStringLiteral("SELECT 1 FROM hSalaryItems WHERE TaxTypeID=?"), {c}))
            return QStringLiteral("个人所得税所得税税种已经使用,不能删除!");
        conn.Execute(QStringLiteral("DELETE FROM hSalaryTaxConfine WHERE TaxTypeID=?"), {c});
        tx.Commit();
    } catch (const DbError& err) {
        return ErrorDescriptionText(err);
    }
    return QString();
}
