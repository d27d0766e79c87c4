/*
 * Reads, writes and deletes supplier rows, and keeps a supplier's payable account in step with its
 * card. Save and delete each run their checks and writes inside one Transaction, and a refusal
 * returns before Commit, so nothing of it is kept. A save tidies the caller's record in place,
 * checks it, inserts or updates the row, stamps it and then writes the account. Database errors
 * leave the save as exceptions, while the delete turns them into a result. A book without BankNo
 * needs EnsureSupplierBankNo before a card is read or saved, because those statements name the
 * column.
 */
#include "masters/supplier_records.h"

#include "common/amount_range.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "masters/partner_accounts.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QDateTime>

// LastUser, lastdate and lasttime are read with the card's fields; every save rewrites them, so
// they show that a row was saved again even when its other fields are equal.
QVector<RowsRead> SupplierRows(const QString& code) {
    return {{QStringLiteral("select SupplierName,[joindate],[Contact],[Position],[Phone],[fax],[email],taxno,[bank],"
                            "[BankNo],[Province],[City],PostalCode,[Address],employid,[active],[note],CellPhone,"
                            "CreditLimit,BeginBal,breakdate,BreakReason,ItemList,LastUser,lastdate,lasttime "
                            "from psuppliers where supplierno=?"),
             {code}}};
}

SupplierSaveResult SaveSupplierRecord(Connection& conn, SupplierRecord& rec, bool isNew,
                                      PartnerAccountResult* account) {
    // The record is changed for the caller too: after the call it holds the trimmed code and the
    // rounded amounts.
    rec.code = TrimSpaces(rec.code);
    rec.beginBal = RoundTo(rec.beginBal, 2);
    rec.creditLimit = RoundTo(rec.creditLimit, 2);
    Transaction tx(conn);
    // Whether the card still takes an opening balance: read here, since
    // another copy of the program may have started the book meanwhile.
    const bool started = GetStartFlag(conn);
    // Runs after the rounding, so the amounts checked are the ones written.
    RefuseAmountsOutOfRange({rec.beginBal, rec.creditLimit});
    const bool exists = conn.Exists(QStringLiteral("select 1 from psuppliers where supplierno=? LIMIT 1"), {rec.code});
    if (isNew && exists) return SupplierSaveResult::CodeExists;
    // Once the book is started its opening figures are fixed: a card that
    // still carries a changed opening (typed before another copy started the
    // book) is refused, not saved without it.
    if (started && PartnerOpeningChanged(conn, false, rec.code, rec.beginBal, isNew))
        return SupplierSaveResult::BookStarted;
    const int active = rec.active ? 1 : 0;
    if (isNew) {
        // The opening is bound twice, as Paybal and as BeginBal, because a new supplier owes
        // nothing beyond it; Total starts at 0.
        const double begin = rec.beginBal;
        conn.Execute(
            QStringLiteral("insert into psuppliers (supplierno,suppliername,[joindate],[Contact],[Position],"
                           "[Phone],[fax],[email],taxno,[bank],[BankNo],[Province],[City],PostalCode,[Address],"
                           "employid,[active],[note],Paybal,[Total],CellPhone,CreditLimit,BeginBal,"
                           "VerifyBeginBal,breakdate,BreakReason) values "
                           "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,0,?,?)"),
            {rec.code, rec.name,       rec.joinDate,    rec.contact,    rec.position,  rec.phone,
             rec.fax,  rec.email,      rec.taxNo,       rec.bank,       rec.bankNo,    rec.province,
             rec.city, rec.postalCode, rec.address,     rec.employeeId, active,        rec.note,
             begin,    rec.cellPhone,  rec.creditLimit, begin,          rec.breakDate, rec.breakReason});
    } else {
        // BeginBal is left out here because changing it must also move Paybal, which the next
        // statement does. The code stands only in the where clause, so an update never renames a
        // supplier.
        conn.Execute(QStringLiteral("update psuppliers set [joindate]=?,[Contact]=?,[Position]=?,[Phone]=?,[fax]=?,"
                                    "[email]=?,taxno=?,[bank]=?,[BankNo]=?,[Province]=?,[City]=?,PostalCode=?,"
                                    "[Address]=?,employid=?,[note]=?,CellPhone=?,CreditLimit=?,SupplierName=?,"
                                    "active=?,breakdate=?,BreakReason=? where supplierno=?"),
                     {rec.joinDate, rec.contact,    rec.position,    rec.phone,     rec.fax,         rec.email,
                      rec.taxNo,    rec.bank,       rec.bankNo,      rec.province,  rec.city,        rec.postalCode,
                      rec.address,  rec.employeeId, rec.note,        rec.cellPhone, rec.creditLimit, rec.name,
                      active,       rec.breakDate,  rec.breakReason, rec.code});
        // With a stored opening of 100, a Paybal of 250 and a new opening of 150, Paybal becomes
        // 250 + (150 - 100) = 300. Paybal is set before beginbal so that the old opening is still
        // there to subtract, even on a database that applies assignments left to right.
        if (!started) {
            conn.Execute(QStringLiteral("update psuppliers set Paybal=Paybal+(?-BeginBal),beginbal=? "
                                        "where supplierno=?"),
                         {rec.beginBal, rec.beginBal, rec.code});
        }
    }
    const QDateTime now = rt::Now();
    // Shared by both branches: the insert and the update above leave out ItemList and the stamp.
    // Date and time come from one reading of the clock, so they cannot fall on either side of
    // midnight.
    conn.Execute(QStringLiteral("update psuppliers set ItemList=?,LastUser=?,lastdate=?,lasttime=? where supplierno=?"),
                 {rec.itemList, gUserName, now.date().toString(QStringLiteral("yyyy-MM-dd")),
                  now.time().toString(QStringLiteral("HH:mm:ss")), rec.code});
    double opening = rec.beginBal;
    // Written before Commit, so the card and its account are stored together or not at all. A
    // refused save returns earlier and leaves *account untouched.
    const PartnerAccountResult acc = WritePartnerAccount(conn, rec.code, rec.name, false, opening);
    if (account) *account = acc;
    tx.Commit();
    return SupplierSaveResult::Saved;
}

SupplierDeleteResult DeleteSupplierRecord(Connection& conn, const QString& code, DbError* error) {
    try {
        // Every refusal reads the book inside the delete's own transaction.
        Transaction tx(conn);
        Recordset rs =
            conn.OpenRecordset(QStringLiteral("select BeginBal,GLAccNo from pSuppliers where SupplierNo=?"), {code});
        // A supplier no longer on file counts as deleted, so repeating a delete is not an error.
        if (rs.IsEOF()) return SupplierDeleteResult::Deleted;
        // Compared after rounding to cents, so a leftover such as 0.004 does not block the delete.
        if (RoundTo(FieldValue(rs.Fields(0)).toDouble(), 2) != 0) return SupplierDeleteResult::HasBalance;
        const QString acc = TrimSpaces(FieldValue(rs.Fields(1)).toString());
        if (gIsCombine && !acc.isEmpty() &&
            conn.Exists(QStringLiteral("select 1 from aVoucher where AccID=? LIMIT 1"), {acc}))
            return SupplierDeleteResult::AccountUsed;
        if (conn.Exists(QStringLiteral("select 1 from pOrder where SupplierID=? LIMIT 1"), {code}) ||
            conn.Exists(QStringLiteral("select 1 from POrderRun where SupplierID=? LIMIT 1"), {code}) ||
            conn.Exists(QStringLiteral("select 1 from pPayBill where SupplierID=? LIMIT 1"), {code}) ||
            conn.Exists(QStringLiteral("select 1 from pReturn where SupplierNO=? LIMIT 1"), {code}))
            return SupplierDeleteResult::HasBusiness;
        // The account goes in the same transaction as the supplier row, after every refusal has
        // been passed.
        if (gIsCombine) RemovePartnerAccount(conn, acc, false);
        conn.Execute(QStringLiteral("delete from psuppliers where supplierNo=?"), {code});
        tx.Commit();
        return SupplierDeleteResult::Deleted;
    } catch (const DbError& e) {
        // The transaction belongs to the try block, so it has already ended, uncommitted, when
        // this runs.
        if (error) *error = e;
        return SupplierDeleteResult::DbFailed;
    }
}

void EnsureSupplierBankNo(Connection& conn) {
    // LIMIT 0 fetches no rows but still gives the column list, which is all the check needs.
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select * from  pSuppliers LIMIT 0"));
    for (const ColumnInfo& c : rs.Columns())
        if (c.name == QLatin1String("BankNo")) return;
    conn.Execute(QStringLiteral("alter table pSuppliers add BankNo varchar(50) "));
}
