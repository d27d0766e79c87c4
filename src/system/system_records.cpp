/*
 * Reads and writes the system settings tables through a Connection handed in by the caller: users
 * with their menu rights, the work log, numbering rules, the company row and tax items. Reads go
 * through Text and Flag into plain structs, and writes bind those structs back as parameters.
 * Saves that touch several rows, or must test before they write, open one Transaction, make their
 * tests inside it and commit last, so a refusal or an exception leaves before the commit. User and
 * tax item saves turn a DbError into a result code, while the numbering and company saves let it
 * reach the caller.
 */
#include "system/system_records.h"

#include "common/field_value.h"
#include "common/text_procs.h"
#include "common/user_rights.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

#include <QDate>

namespace {

// Columns are looked up by name, so a reader depends on the names in its select and not on their
// order.
QString Text(const Recordset& rs, const char* name) {
    return FieldValue(rs.Fields(QString::fromLatin1(name))).toString();
}
bool Flag(const Recordset& rs, const char* name) { return FieldValue(rs.Fields(QString::fromLatin1(name))).toBool(); }

// The where text is pasted into the statement, so callers pass fixed conditions only and hand
// values over in params, one for each question mark.
QVector<RightsRow> ReadRows(Connection& conn, const QString& where, const QVariantList& params) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select MenuName,IsReadable,IsEditable,IsAddNew,IsDeletable,MenuID,MenuKey,MenuIco "
                       "from guserform where ") +
            where + QStringLiteral(" order by MenuID"),
        params);
    QVector<RightsRow> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        RightsRow r;
        r.menuName = Text(rs, "MenuName");
        r.readable = Flag(rs, "IsReadable");
        r.editable = Flag(rs, "IsEditable");
        r.addNew = Flag(rs, "IsAddNew");
        r.deletable = Flag(rs, "IsDeletable");
        r.menuId = Text(rs, "MenuID");
        r.menuKey = Text(rs, "MenuKey");
        r.menuIco = Text(rs, "MenuIco");
        rows.append(r);
    }
    return rows;
}

// The name is compared by the database as given, untrimmed; a stray blank would make it another
// name.
bool UserExists(Connection& conn, const QString& name) {
    return conn.Exists(QStringLiteral("select UserName from gUser where UserName=?"), {name});
}

// Members of "管理员组" once the change is made: the stored ones but the
// user changed, plus him when he joins the group.
bool KeepsAnAdministrator(Connection& conn, const QString& changedUser, bool staysAdmin) {
    // Example: the sole administrator moved to another group leaves a count of 0, so the change is
    // refused. If one other administrator is stored, the count is 1 and it may go on. The changed
    // user is left out of the count because his stored group is about to be replaced or deleted.
    if (staysAdmin) return true;
    const int others = conn.Scalar(QStringLiteral("select count(*) from gUser where trim(UserGroup)=? and "
                                                  "UserName<>?"),
                                   {kAdminGroup, changedUser})
                           .toInt();
    return others > 0;
}

// Builds the condition for both the list and the delete, which keeps the two on the same rows. The
// placeholders and the values appended to params must stay in step: two dates, then the user if
// there is one.
QString WorkLogWhere(const WorkLogFilter& f, QVariantList* params) {
    // With all set, the dates and the user are ignored even when filled in, and the empty
    // condition covers the whole table, for the delete as well.
    if (f.all) return QString();
    // Both bounds are bound as given, without a check of their order; a start later than the end
    // matches no row.
    QString where = QStringLiteral(" where (workdate>=? and workdate<=?)");
    *params << f.dateFrom << f.dateTo;
    // A user name of blanks only counts as no user, so the rows of all users in the period match.
    const QString user = f.user.trimmed();
    if (!user.isEmpty()) {
        where += QStringLiteral(" and username=?");
        *params << user;
    }
    return where;
}

} // namespace

// ---- Users and rights ---------------------------------------------------------

QVector<RightsRow> ReadRightsRows(Connection& conn, const QString& userName) {
    return ReadRows(conn, QStringLiteral("UserName=?"), {userName});
}

QVector<RightsRow> ReadMasterRights(Connection& conn) {
    // Rows of "system" whose MenuID is empty or null fail the length test and stay out of the
    // master list.
    return ReadRows(conn, QStringLiteral("length(MenuID)>0 and UserName='system'"), {});
}

// Adds rows without removing those already stored, so a rewrite must delete the user's old rows
// first, as ModifyUserRecord does. The flags are bound as 0 or 1.
void WriteRightsRows(Connection& conn, const QString& userName, const QVector<RightsRow>& rows) {
    const QString sql = QStringLiteral(" insert into guserform (UserName,MenuName,IsReadable,IsEditable,IsAddNew,"
                                       "Isdeletable,MenuID,MenuKey,MenuIco) values (?,?,?,?,?,?,?,?,?)");
    for (const RightsRow& r : rows)
        conn.Execute(sql, {userName, r.menuName, int(r.readable), int(r.editable), int(r.addNew), int(r.deletable),
                           r.menuId, r.menuKey, r.menuIco});
}

// Surrounding blanks and case are ignored: " System " becomes "SYSTEM" and matches.
bool IsSystemUser(const QString& userName) { return userName.trimmed().toUpper() == u"SYSTEM"; }

UserSaveResult AddUserRecord(Connection& conn, const UserEntry& user, const QVector<RightsRow>& rights,
                             DbError* error) {
    try {
        Transaction tx(conn);
        // Returning here skips the commit, and nothing has been written yet. Testing inside the
        // transaction keeps the test and the insert in one unit of work.
        if (UserExists(conn, user.userName)) return UserSaveResult::Duplicate;
        conn.Execute(QStringLiteral(" insert into gUser (UserName,EmpName,UserGroup,[PassWord],BuiltDate,Canceled) "
                                    "values (?,?,?,?,?,0)"),
                     {user.userName, user.empName, user.group, user.password,
                      QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"))});
        // Members of the administrator group get no rows of their own in guserform; the rights
        // passed in for them are ignored.
        if (user.group.trimmed() != kAdminGroup) WriteRightsRows(conn, user.userName, rights);
        tx.Commit();
        return UserSaveResult::Saved;
    } catch (const DbError& e) {
        if (error) *error = e;
        return UserSaveResult::Failed;
    }
}

// The rowid in each order clause settles ties, so unchanged rows come back in the same sequence on
// every read. The columns cover what ModifyUserRecord rewrites.
QVector<RowsRead> UserRows(const QString& userName) {
    return {
        {QStringLiteral("select UserGroup,EmpName,[PassWord] from gUser where UserName=? order by rowid"), {userName}},
        {QStringLiteral("select MenuName,IsReadable,IsEditable,IsAddNew,Isdeletable,MenuID,MenuKey,MenuIco "
                        "from guserform where UserName=? order by MenuID,rowid"),
         {userName}}};
}

// The user name is only the key here: it selects the rows and is never changed, so this cannot
// rename a user. The tests run from the cheapest on, and all of them come before the first write.
UserSaveResult ModifyUserRecord(Connection& conn, const UserEntry& user, const QVector<RightsRow>& rights,
                                DbError* error) {
    if (IsSystemUser(user.userName)) return UserSaveResult::SystemUser;
    try {
        Transaction tx(conn);
        if (!UserExists(conn, user.userName)) return UserSaveResult::NotFound;
        const bool admin = user.group.trimmed() == kAdminGroup;
        if (!KeepsAnAdministrator(conn, user.userName, admin)) return UserSaveResult::NoAdminLeft;
        // The old rights go in every case. A user who joins the administrators ends up with none,
        // and for others the delete makes room for the full new set, which would otherwise be
        // stored beside the old one.
        conn.Execute(QStringLiteral(" Delete from guserform where UserName=?"), {user.userName});
        conn.Execute(QStringLiteral(" update gUser set UserGroup=?,EmpName=?,[PassWord]=? where UserName=?"),
                     {user.group, user.empName, user.password, user.userName});
        if (!admin) WriteRightsRows(conn, user.userName, rights);
        tx.Commit();
        return UserSaveResult::Saved;
    } catch (const DbError& e) {
        if (error) *error = e;
        return UserSaveResult::Failed;
    }
}

// A successful delete is reported as Saved. There is no test that the user exists: for an unknown
// name both deletes match nothing and the result is still Saved, provided an administrator
// remains.
UserSaveResult DeleteUserRecord(Connection& conn, const QString& userName, DbError* error) {
    if (IsSystemUser(userName)) return UserSaveResult::SystemUser;
    try {
        Transaction tx(conn);
        // False is passed because a deleted user cannot stay an administrator, so the answer rests
        // on the others alone.
        if (!KeepsAnAdministrator(conn, userName, false)) return UserSaveResult::NoAdminLeft;
        conn.Execute(QStringLiteral("delete from gUser where UserName=?"), {userName});
        conn.Execute(QStringLiteral("delete from guserform where UserName=?"), {userName});
        tx.Commit();
        return UserSaveResult::Saved;
    } catch (const DbError& e) {
        if (error) *error = e;
        return UserSaveResult::Failed;
    }
}

// ---- User list --------------------------------------------------------------------

QString UserListSql(const QString& group) {
    // The result is one finished statement with no parameter list, so the group has to go into the
    // text and passes through SqlQuote first. The Chinese aliases become the column names of the
    // result.
    const QString head =
        QStringLiteral(" select username as 用户姓名,empname as 对应员工,usergroup as 所属用户组别 from guser ");
    if (group.isEmpty()) return head + QStringLiteral("order by username ");
    return head + QStringLiteral("where usergroup ='") + SqlQuote(group) + QStringLiteral("'");
}

// ---- Work log -----------------------------------------------------------------------

Recordset WorkLogQuery(Connection& conn, const WorkLogFilter& filter) {
    QVariantList params;
    const QString where = WorkLogWhere(filter, &params);
    return conn.OpenRecordset(QStringLiteral("select CStr(workdate),worktime,username ,worksort,workstate,workerr "
                                             "from cWorkingLog") +
                                  where + QStringLiteral(" order by workdate DESC,worktime DESC"),
                              params);
}

int WorkLogDeleteRows(Connection& conn, const WorkLogFilter& filter) {
    QVariantList params;
    const QString where = WorkLogWhere(filter, &params);
    // No transaction is opened here; the number returned is what Execute reports.
    return conn.Execute(QStringLiteral("delete from cWorkingLog") + where, params);
}

// ---- Numbering rules ------------------------------------------------------------------

QVector<NumberingRule> ReadNumberingRules(Connection& conn) {
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("Select SysID,SysName,SysPreNo,blnTime,TimeRule,SysValue,Increment,[level] "
                                          "from gAutoOddNumber order by SysID "));
    QVector<NumberingRule> rules;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        NumberingRule r;
        r.sysId = Text(rs, "SysID");
        r.sysName = Text(rs, "SysName");
        r.prefix = Text(rs, "SysPreNo");
        r.byDate = Flag(rs, "blnTime");
        r.timeRule = Text(rs, "TimeRule");
        r.value = Text(rs, "SysValue");
        r.increment = Text(rs, "Increment");
        // A value that does not convert to a number gives 0 and replaces the default level of 2,
        // so FirstRuleWithoutStep passes over that rule.
        r.level = FieldValue(rs.Fields(QStringLiteral("level"))).toInt();
        rules.append(r);
    }
    return rules;
}

// Holds the key and the five columns SaveNumberingRules writes; the name and level are left out
// because a save does not touch them.
QVector<RowsRead> NumberingRuleRows() {
    return {{QStringLiteral("Select SysID,SysPreNo,blnTime,TimeRule,SysValue,Increment from gAutoOddNumber "
                            "order by SysID,rowid"),
             {}}};
}

int FirstRuleWithoutStep(const QVector<NumberingRule>& rules) {
    for (int i = 0; i < rules.size(); ++i) {
        const NumberingRule& r = rules[i];
        // Only level 2 rules that do not count by date need a step. toLongLong gives 0 for empty
        // text and also for text that is no whole number, so "" and "1.5" are both reported, while
        // " 5 " passes as 5. The result is an index into the list passed in.
        if (r.level == 2 && !r.byDate && r.increment.trimmed().toLongLong() == 0) return i;
    }
    return -1;
}

// Steps are not tested here, so a caller that wants none missing asks FirstRuleWithoutStep first.
// A rule whose SysID is not stored updates nothing and raises no error.
void SaveNumberingRules(Connection& conn, const QVector<NumberingRule>& rules) {
    Transaction tx(conn);
    for (const NumberingRule& r : rules)
        conn.Execute(
            QStringLiteral(" Update gAutoOddNumber set [SysPreNo]=?,[blnTime]=?,[TimeRule]=?,[SysValue]=?,"
                           "[Increment]=? where [SysID]=?"),
            {r.prefix.toUpper(), int(r.byDate), r.timeRule, r.value, r.increment.trimmed().toLongLong(), r.sysId});
    tx.Commit();
}

// ---- Company information ----------------------------------------------------------------

bool ReadCompanyInfo(Connection& conn, CompanyInfo* info) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select * from cMyInfo "));
    // On an empty table info keeps what the caller had in it. Otherwise just the first row
    // returned is read.
    if (rs.IsEOF()) return false;
    info->company = Text(rs, "Company");
    info->province = Text(rs, "Province");
    info->city = Text(rs, "City");
    info->address = Text(rs, "AddressInlaw");
    info->postalCode = Text(rs, "PostalCode");
    info->lawman = Text(rs, "Lawman");
    info->phone = Text(rs, "Phone");
    info->taxNo = Text(rs, "TaxNo");
    info->bankName = Text(rs, "BankName");
    info->bankNo = Text(rs, "BankNo");
    info->crpIncomTax = Text(rs, "CrpIncomTax");
    info->valueAddedTax = Text(rs, "ValueAddedTax");
    info->salesTax = Text(rs, "SalesTax");
    info->salesAppendTax = Text(rs, "SalesAppendTax");
    return true;
}

QVector<RowsRead> CompanyInfoRows() {
    return {{QStringLiteral("select Company,Province,City,AddressInlaw,PostalCode,Lawman,Phone,TaxNo,BankName,BankNo,"
                            "CrpIncomTax,ValueAddedTax,SalesTax,SalesAppendTax from cMyInfo order by rowid"),
             {}}};
}

void SaveCompanyInfo(Connection& conn, const CompanyInfo& i) {
    Transaction tx(conn);
    // Counted inside the transaction, since the count decides between update and insert.
    const int count = conn.Scalar(QStringLiteral("select count(*) from cMyInfo")).toInt();
    // These 13 values must keep the column order of both statements below, since they are bound by
    // position. The insert puts the company name in front, giving 14.
    const QVariantList common{i.province.trimmed(),      i.city.trimmed(),          i.address.trimmed(),
                              i.postalCode.trimmed(),    i.lawman.trimmed(),        i.phone.trimmed(),
                              i.taxNo.trimmed(),         i.bankName.trimmed(),      i.bankNo.trimmed(),
                              i.crpIncomTax.trimmed(),   i.valueAddedTax.trimmed(), i.salesTax.trimmed(),
                              i.salesAppendTax.trimmed()};
    if (count != 0) {
        // The company name is not among the columns set, so a name changed in the struct is
        // ignored once a row exists.
        conn.Execute(QStringLiteral("update cMyInfo set Province=?,City=?,AddressInlaw=?,PostalCode=?,Lawman=?,"
                                    "Phone=?,TaxNo=?,BankName=?,BankNo=?,CrpIncomTax=?,ValueAddedTax=?,SalesTax=?,"
                                    "SalesAppendTax=?"),
                     common);
    } else {
        QVariantList values{i.company.trimmed()};
        values += common;
        conn.Execute(QStringLiteral("insert into cMyInfo (Company,Province,City,AddressInlaw,PostalCode,Lawman,Phone,"
                                    "TaxNo,BankName,BankNo,CrpIncomTax,ValueAddedTax,SalesTax,SalesAppendTax) "
                                    "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     values);
    }
    tx.Commit();
}

// The same text is tried as code and as name. When it is blank or matches nothing, the result is
// false and pick is left as it was.
bool ResolveTaxItem(Connection& conn, const QString& typed, TaxPick* pick) {
    if (IsBlank(typed)) return false;
    const QString q = typed.trimmed();
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select TaxCode,TaxName,Round(TaxRate*100,2) as Rate "
                                                     "From gCorporationIncomeTax Where TaxCode=? Or TaxName=? "
                                                     "Order By TaxCode"),
                                      {q, q});
    if (rs.IsEOF()) return false;
    pick->code = Text(rs, "TaxCode");
    pick->name = Text(rs, "TaxName");
    // A stored rate of 0.17 comes out of the query as 17 and is shown as "17"; 0.065 is shown as
    // "6.5", without padding zeros.
    pick->ratePercent = QString::number(FieldValue(rs.Fields(QStringLiteral("Rate"))).toDouble());
    return true;
}

// ---- Tax items -------------------------------------------------------------------------

double TaxRateFromPercent(const QString& percentText) {
    // "17" gives 0.17 and "6.666" gives 0.0667. Text that yields no number counts as 0, so a
    // mistyped rate is not reported here.
    return RoundTo(MoneyToNumText(percentText).toDouble() / 100.0, 4);
}

// Stops at the first use found among the company's four tax codes, the items' sale and purchase
// codes and the purchase orders. A further table that stores tax codes needs its own lookup here,
// because both SaveTaxItem and DeleteTaxItem rely on this answer.
bool TaxItemNotUsed(Connection& conn, const QString& code) {
    const QString c = code.trimmed();
    if (conn.Exists(QStringLiteral("Select 1 From cMyInfo Where CrpIncomTax=? or ValueAddedTax=? or SalesTax=? "
                                   "Or SalesAppendTax=? limit 1"),
                    {c, c, c, c}))
        return false;
    // Two lookups rather than an OR, so each takes its own index.
    if (conn.Exists(QStringLiteral("Select 1 From iItem Where SaleTaxCode=? limit 1"), {c})) return false;
    if (conn.Exists(QStringLiteral("Select 1 From iItem Where PurchaseTaxCode=? limit 1"), {c})) return false;
    if (conn.Exists(QStringLiteral("Select 1 From pOrder Where PurchaseTaxCode=? limit 1"), {c})) return false;
    return true;
}

// TaxCode is left out of the columns since it is the key searched for.
QVector<RowsRead> TaxItemRows(const QString& code) {
    return {{QStringLiteral("Select TaxName,TaxType,TaxRate,TaxBureau,AccID,TNote From gCorporationIncomeTax "
                            "Where TaxCode=? order by rowid"),
             {code.trimmed()}}};
}

TaxSaveResult SaveTaxItem(Connection& conn, const TaxItem& item, const QString& originalCode, DbError* error) {
    const QString code = item.code.trimmed();
    try {
        Transaction tx(conn);
        const bool taken = conn.Exists(QStringLiteral("Select 1 From gCorporationIncomeTax Where TaxCode=?"), {code});
        // Lets an item keep its code, even with a change of case: loaded as "a1" and typed as "A1"
        // it is still its own. For a new item originalCode is empty, so a taken code is refused.
        const bool own = !originalCode.isEmpty() && code.compare(originalCode.trimmed(), Qt::CaseInsensitive) == 0;
        if (taken && !own) return TaxSaveResult::Duplicate;
        // The code tested is the one loaded, not the one typed, because records in use would refer
        // to the old code.
        if (!originalCode.isEmpty() && !TaxItemNotUsed(conn, originalCode)) return TaxSaveResult::InUse;
        // A rewrite is a delete followed by an insert, which also covers a changed code: "A1" goes
        // and "B1" comes in. Deleting first avoids two rows with one code when it is unchanged,
        // and the shared transaction keeps the old row if the insert fails.
        if (!originalCode.isEmpty())
            conn.Execute(QStringLiteral("Delete From gCorporationIncomeTax Where TaxCode=?"), {originalCode.trimmed()});
        conn.Execute(QStringLiteral("Insert Into gCorporationIncomeTax (TaxCode,TaxName,TaxType,TaxRate,TaxBureau,"
                                    "AccID,TNote) Values (?,?,?,?,?,?,?)"),
                     {code, item.name.trimmed(), item.type, item.rate, item.bureau.trimmed(), item.accId.trimmed(),
                      item.note.trimmed()});
        tx.Commit();
        return TaxSaveResult::Saved;
    } catch (const DbError& e) {
        if (error) *error = e;
        return TaxSaveResult::Failed;
    }
}

TaxDeleteResult DeleteTaxItem(Connection& conn, const QString& code, DbError* error) {
    try {
        Transaction tx(conn);
        // The usage test shares the transaction with the delete. A code that is not stored deletes
        // nothing and still returns Deleted.
        if (!TaxItemNotUsed(conn, code)) return TaxDeleteResult::InUse;
        conn.Execute(QStringLiteral("Delete From gCorporationIncomeTax Where TaxCode=?"), {code.trimmed()});
        tx.Commit();
        return TaxDeleteResult::Deleted;
    } catch (const DbError& e) {
        if (error) *error = e;
        return TaxDeleteResult::Failed;
    }
}
