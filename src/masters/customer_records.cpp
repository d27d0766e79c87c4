/*
 * Reads, saves and deletes a customer over the tables sCustomers, sCustAddress and sCustContact,
 * together with its linked account. CustomerRows only hands out the statements for a card; the
 * save and the delete each run theirs in one transaction of their own. Both put their refusals
 * before the first write, so a refused call has changed no row, and both commit last. A database
 * error leaves the save as an exception, while the delete catches it and returns DbFailed.
 */
#include "masters/customer_records.h"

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

namespace {

// Marks the customer's own address among its rows in sCustAddress. Reading and saving look for
// exactly this text, so rows already stored would not be found under a changed one.
const QString kOwnAddress = QStringLiteral("发票地址");

void InsertAddress(Connection& conn, const QString& code, const QString& type, const QString& address,
                   const QString& city, const QString& province, const QString& postal, const QString& via,
                   const QString& stop) {
    // No columns are named, so the eight values follow the table's own column order, city before
    // province; a column added to the table would make this statement fail.
    conn.Execute(QStringLiteral("insert into sCustAddress values (?,?,?,?,?,?,?,?)"),
                 {code, type, address, city, province, postal, via, stop});
}

void InsertContact(Connection& conn, const CustomerRecord& r) {
    conn.Execute(QStringLiteral("insert into sCustContact (custid,Contact,address,contactphone,homephone,cellphone,"
                                "birthday,[more]) values (?,?,?,?,?,?,?,?)"),
                 {r.code, TrimSpaces(r.contactName), r.contactAddress, r.contactPhone, r.homePhone, r.contactCell,
                  r.birthDay, r.more});
}

} // namespace

QVector<RowsRead> CustomerRows(const QString& code) {
    return {{QStringLiteral("select CustName,CustType,[Active],TaxNo,Bank,BankNo,lawman,[Contact],[position],phone1,"
                            "cellphone,[Fax],[Email],[web],accrevenue,Salesrep,CreditBal,BeginBal,LastUser,lastdate,"
                            "lasttime from sCustomers where CustID=?"),
             {code}},
            {QStringLiteral("select address,City,Province,PostalCode from sCustAddress where custid=? and "
                            "AddressType=? order by rowid"),
             {code, kOwnAddress}}};
}

// rec is changed in place: the caller gets back the code trimmed and both amounts rounded. account
// may be null when the result of the account step is not wanted.
CustomerSaveResult SaveCustomerRecord(Connection& conn, CustomerRecord& rec, bool isNew,
                                      PartnerAccountResult* account) {
    rec.code = TrimSpaces(rec.code);
    // Rounded before the range check, the comparison of the opening and the writes, so all of them
    // use the same figure: 1234.567 goes on as 1234.57.
    rec.beginBal = RoundTo(rec.beginBal, 2);
    rec.creditBal = RoundTo(rec.creditBal, 2);
    Transaction tx(conn);
    // Whether the card still takes an opening balance: read here, since
    // another copy of the program may have started the book meanwhile.
    const bool started = GetStartFlag(conn);
    RefuseAmountsOutOfRange({rec.beginBal, rec.creditBal});
    const bool exists = conn.Exists(QStringLiteral("SELECT 1 FROM sCustomers WHERE CustID=? LIMIT 1"), {rec.code});
    if (isNew && exists) return CustomerSaveResult::CodeExists;
    // Once the book is started its opening figures are fixed: a card that
    // still carries a changed opening (typed before another copy started the
    // book) is refused, not saved without it.
    if (started && PartnerOpeningChanged(conn, true, rec.code, rec.beginBal, isNew))
        return CustomerSaveResult::BookStarted;
    const QString active = rec.active ? QStringLiteral("1") : QStringLiteral("0");
    if (isNew) {
        // A new customer's running balance is its opening balance.
        const double begin = rec.beginBal;
        // Values go to columns by position: begin stands ninth for currentbal and twentieth for
        // BeginBal, and VerifyBeginBal is a plain 0.
        conn.Execute(
            QStringLiteral("INSERT INTO sCustomers (CustID,CustName,CustType,[Active],TaxNo,Bank,BankNo,lawman,"
                           "currentbal,[Contact],[position],phone1,cellphone,[Fax],[Email],[web],accrevenue,"
                           "Salesrep,CreditBal,BeginBal,VerifyBeginBal) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
            {rec.code,   rec.name, rec.custType,   active.toInt(), rec.taxNo,     rec.bank,      rec.bankNo,
             rec.lawman, begin,    rec.contact,    rec.position,   rec.phone1,    rec.cellphone, rec.fax,
             rec.email,  rec.web,  rec.accRevenue, rec.salesRep,   rec.creditBal, begin});
        // Address rows may still be stored under a code that has no customer; all types are
        // cleared, so the new customer does not take them over.
        conn.Execute(QStringLiteral("delete from sCustAddress where custid=?"), {rec.code});
    } else {
        conn.Execute(QStringLiteral("update sCustomers set CustName=?,CustType=?,[Active]=?,TaxNo=?,[Bank]=?,BankNo=?,"
                                    "lawman=?,[Contact]=?,[position]=?,phone1=?,cellphone=?,[Fax]=?,[Email]=?,[web]=?,"
                                    "accrevenue=?,Salesrep=?,CreditBal=? where custid=?"),
                     {rec.name, rec.custType, active.toInt(), rec.taxNo, rec.bank, rec.bankNo, rec.lawman, rec.contact,
                      rec.position, rec.phone1, rec.cellphone, rec.fax, rec.email, rec.web, rec.accRevenue,
                      rec.salesRep, rec.creditBal, rec.code});
        // With an opening of 100 and a running balance of 250, a new opening of 120 gives 250 +
        // (120 - 100) = 270. SQL works out both assignments from the old row, so BeginBal in the
        // first is still 100. After the start neither column is written.
        if (!started) {
            // The balance moves by the change of the opening balance, so what
            // audits, collections and returns did meanwhile stays.
            conn.Execute(QStringLiteral("update sCustomers set currentbal=currentbal+(?-BeginBal),BeginBal=? "
                                        "where custid=?"),
                         {rec.beginBal, rec.beginBal, rec.code});
        }
        // Only the own address is replaced; addresses of other types stay.
        conn.Execute(QStringLiteral("delete from sCustAddress where custid=? and AddressType=?"),
                     {rec.code, kOwnAddress});
    }
    InsertAddress(conn, rec.code, kOwnAddress, rec.address, rec.city, rec.province, rec.postalCode, QString(),
                  QString());
    if (rec.saveAddress && !IsBlank(rec.addressType)) {
        if (!isNew)
            conn.Execute(QStringLiteral("delete from sCustAddress where custid=? and AddressType=?"),
                         {rec.code, rec.addressType});
        InsertAddress(conn, rec.code, rec.addressType, rec.address2, rec.city2, rec.province2, rec.postalCode2,
                      rec.viaStation, rec.stopStation);
    }
    if (isNew) conn.Execute(QStringLiteral("delete from sCustContact where custid=?"), {rec.code});
    if (rec.saveContact && !IsBlank(rec.contactName)) {
        if (!isNew)
            conn.Execute(QStringLiteral("delete from sCustContact where custid=? and Contact=?"),
                         {rec.code, rec.contactName});
        InsertContact(conn, rec);
    }
    // One clock reading serves both columns; two could fall on either side of midnight and pair a
    // date with the wrong time.
    const QDateTime now = rt::Now();
    conn.Execute(QStringLiteral("Update scustomers set LastUser=?,lastdate=?,lasttime=? Where custid=?"),
                 {gUserName, now.date().toString(QStringLiteral("yyyy-MM-dd")),
                  now.time().toString(QStringLiteral("HH:mm:ss")), rec.code});
    double opening = rec.beginBal;
    // Runs before the commit and on the same connection, so that the account and the card are
    // stored together.
    const PartnerAccountResult acc = WritePartnerAccount(conn, rec.code, rec.name, true, opening);
    if (account) *account = acc;
    tx.Commit();
    return CustomerSaveResult::Saved;
}

CustomerDeleteResult DeleteCustomerRecord(Connection& conn, const QString& code, DbError* error) {
    try {
        // Every refusal reads the book inside the delete's own transaction.
        Transaction tx(conn);
        Recordset rs =
            conn.OpenRecordset(QStringLiteral("select BeginBal,AccReceivable from sCustomers where CustID=?"), {code});
        // A code not on file counts as deleted, as there is no customer row to remove.
        if (rs.IsEOF()) return CustomerDeleteResult::Deleted;
        // Rounded to two places, so a remainder such as 0.004 counts as zero and does not hold up
        // the delete.
        if (RoundTo(FieldValue(rs.Fields(0)).toDouble(), 2) != 0) return CustomerDeleteResult::HasBalance;
        const QString acc = TrimSpaces(FieldValue(rs.Fields(1)).toString());
        if (gIsCombine && !acc.isEmpty() &&
            conn.Exists(QStringLiteral("select 1 from aVoucher where AccID=? LIMIT 1"), {acc}))
            return CustomerDeleteResult::AccountUsed;
        // The books declare no relations: the uses are looked up here, in the
        // delete's own transaction.
        if (conn.Exists(QStringLiteral("select 1 from sOrder where CustId=? LIMIT 1"), {code}) ||
            conn.Exists(QStringLiteral("select 1 from sCollection where CustID=? LIMIT 1"), {code}) ||
            conn.Exists(QStringLiteral("select 1 from sReturn where CustomerID=? LIMIT 1"), {code}))
            return CustomerDeleteResult::HasBusiness;
        if (gIsCombine) RemovePartnerAccount(conn, acc, true);
        // With no relations declared, removing the customer row alone would leave its contacts and
        // addresses behind under the code.
        conn.Execute(QStringLiteral("delete From sCustContact Where custID=?"), {code});
        conn.Execute(QStringLiteral("delete From sCustAddress Where custID=?"), {code});
        conn.Execute(QStringLiteral("delete From sCustomers Where custID=?"), {code});
        tx.Commit();
        return CustomerDeleteResult::Deleted;
    } catch (const DbError& e) {
        // tx belongs to the try block, so it has been destroyed by the time this runs. The caller
        // gets the error if it passed a place for it.
        if (error) *error = e;
        return CustomerDeleteResult::DbFailed;
    }
}
