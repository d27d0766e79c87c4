/*
 * Stores and reads expense categories, employee advances and claims, writes the vouchers that
 * follow from them, and runs the expense query. The saves share one path: open a transaction,
 * check the caller's data against what is stored now, write, and commit last; a refusal returns
 * its text before the commit. Advances and claims meet in aEmpExpense, where a claim raises
 * moneyPay and sets dc once the advance is fully repaid. New claims and vouchers go into the login
 * state's year and period, and account names are looked up mainly in that period's chart. Amounts
 * are compared in whole cents.
 */
#include "accounting/expenses/expense_records.h"

#include "accounting/posting_messages.h"
#include "accounting/posting_rules.h"
#include "accounting/voucher_numbers.h"
#include "common/amount_range.h"
#include "common/book_settings.h"
#include "common/document_masters.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QDate>

#include <cmath>
#include <optional>

namespace {

const QString kNoWord = QStringLiteral("自动转账凭证类型没有指定,系统无法生成有效的凭证。");
// This text and the next are stored in aVoucher's DataSource column, so changing one would make
// new vouchers differ from those already written. The loan text also serves as the summary of both
// lines of an advance's voucher.
const QString kClaimSource = QStringLiteral("费用报销");
const QString kLoanSource = QStringLiteral("内部借支");
const QString kBeyondBalance = QStringLiteral("本次报销冲减与本次还款超出借款余额,不能保存!");
const QString kOtherEmployee = QStringLiteral("冲减的借款不是报销人员的借款,不能保存!");

QString Text(const Recordset& rs, int col) { return FieldValue(rs.Fields(col)).toString(); }
double Number(const Recordset& rs, int col) { return FieldValue(rs.Fields(col)).toDouble(); }

// The date condition of the query on one column; a blank bound leaves that
// side open.
QString DateCondition(const ExpenseQueryFilter& f, const QString& column, QVariantList& params) {
    QString sql;
    if (!f.dateRange) return sql;
    // Both bounds are inclusive. Each condition appends its value to params as it adds its
    // question mark, so a caller that adds conditions of its own must append them after this call
    // to keep marks and values in step.
    if (!IsBlank(f.dateFrom)) {
        sql += QStringLiteral(" and ") + column + QStringLiteral(">=?");
        params << TrimSpaces(f.dateFrom);
    }
    if (!IsBlank(f.dateTo)) {
        sql += QStringLiteral(" and ") + column + QStringLiteral("<=?");
        params << TrimSpaces(f.dateTo);
    }
    return sql;
}

// A rule may name an account that has sub-accounts, which cannot be posted to. The empty result
// does not stop the voucher: the line is written with a blank account.
QString LastLevelOrEmpty(Connection& conn, const QString& accID) {
    return IsLastLevelAcc(conn, accID) ? accID : QString();
}

// One automatic two-line voucher of a claim ("4001" or "4002"); false, with
// nothing written, for a rule without a voucher word.
bool OffsetVoucher(Connection& conn, const PostRule& rule, const QString& debit, const QString& credit, double amount,
                   const QString& summary, const ExpenseClaim& claim) {
    if (IsBlank(rule.SRVoucher)) return false;
    short year = 0, period = 0;
    // The year and period filled in here are not used afterwards; WriteExpenseVoucher stamps the
    // login state's period on the lines.
    const QString number = GetNextVoucherNo(conn, rule.SRVoucher, year, period);
    // A voucher that fails this check is still written, with IsFalse set to 1, so the claim is not
    // held up by it.
    const bool fits = CheckAutoPostSet(conn, rule.SRVoucher, debit, credit);
    const ExpVoucherHead head{rule.SRVoucher,       number,           claim.date, kClaimSource,
                              TrimSpaces(claim.id), claim.amtInvoice, true,       !fits};
    // The same amount stands once as debit and once as credit, so the voucher balances by
    // construction.
    WriteExpenseVoucher(conn, head, {{summary, debit, amount, 0}, {summary, credit, 0, amount}});
    return true;
}

// The claim's category looked up again: another copy of the program may
// have deleted it, made it a parent or given it another account while no
// claim used it, since the caller chose it and took its account.
QString ClaimCategoryRefusal(Connection& conn, const ExpenseClaim& claim) {
    const QString category = TrimSpaces(claim.category);
    // A claim without a category is allowed and has nothing to look up.
    if (category.isEmpty()) return QString();
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select ifnull(catBase,0) from aExpenseCat where CatID=? limit 1"), {category});
    if (rs.IsEOF()) return QStringLiteral("费用类别“%1”不存在,不能保存!").arg(category);
    // catBase 0 marks a category that has become a parent; claims go to base categories only.
    if (FieldValue(rs.Fields(0)).toInt() == 0) return msg::ChangedByOther();
    QString accID, accName;
    // On failure the lookup leaves its outputs alone, so the account is cleared explicitly. The
    // comparison below then passes only if the claim carries no category account either.
    if (!CategoryAccountLoad(conn, category, &accID, &accName)) accID.clear();
    if (TrimSpaces(accID) != TrimSpaces(claim.catAccID)) return msg::ChangedByOther();
    return QString();
}

} // namespace

// ---- money ---------------------------------------------------------------

qint64 Cents(double amount) { return std::llround(amount * 100.0); }

double MoneyValue(const QString& text) { return MoneyToNumText(text).toDouble(); }

// ---- vouchers ------------------------------------------------------------

void WriteExpenseVoucher(Connection& conn, const ExpVoucherHead& head, const QVector<ExpVoucherLine>& lines) {
    int line = 0;
    for (const ExpVoucherLine& l : lines) {
        ++line;
        conn.Execute(
            QStringLiteral("insert into aVoucher(TransID,Line,VoucherType,StampDate,Description,AccID,Debit,Credit,"
                           "Keeper,GlAdd,\"Year\",Period,IsFalse,DataSource,DataSourceID) "
                           "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {head.number, QString::number(line), head.word, head.date, l.summary, TrimSpaces(l.accID),
             RoundTo(l.debit, 2), RoundTo(l.credit, 2), gUserName, head.glAdd, gCurYear, gCurPeriod,
             head.writeIsFalse ? QVariant(head.isFalse ? 1 : 0) : QVariant(0), head.source,
             head.sourceID.isEmpty() ? QVariant() : QVariant(head.sourceID)});
    }
}

// ---- categories ----------------------------------------------------------

bool CategoryHasChildren(Connection& conn, const QString& code) {
    if (IsBlank(code)) return false;
    return conn.Exists(QStringLiteral("select 1 from aExpenseCat where catin=? limit 1"), {TrimSpaces(code)});
}

// Tells whether a category must stay as it is. Claims booked on the code count, and for a code
// that is not four characters long so do four-character codes that begin with it: "12" is in use
// as soon as "1201" exists, even if no claim names either.
bool CategoryInUse(Connection& conn, const QString& code) {
    const QString c = TrimSpaces(code);
    if (c.isEmpty()) return false;
    if (conn.Exists(QStringLiteral("select 1 from aExpense where Category=? limit 1"), {c})) return true;
    // A four-character code is the lowest level, so there are no children to look for.
    if (c.size() == 4) return false;
    return conn.Exists(
        QStringLiteral("select 1 from aExpenseCat where length(CatID)=4 and substr(CatID,1,2)=? limit 1"), {c});
}

QString CategoryParentCandidatesSql() {
    // The length test in the inner query also keeps null categories out of the list. A single null
    // there would make "not in" unknown for each code it does not match, and no candidate would be
    // offered.
    return QStringLiteral("select CatID as 类别代码,Category as 类别名称 from aExpenseCat where length(CatID)=2 "
                          "and CatID not in (select Category from aExpense where length(Category)=2)");
}

// Returns the statement and its parameter rather than the rows, leaving it to the caller to run
// the read.
QVector<RowsRead> CategoryRows(const QString& code) {
    return {{QStringLiteral("select Category,catin,catAcc,MonthBudget,YearBudget,CatRmainOriginal from aExpenseCat "
                            "where CatID=?"),
             {TrimSpaces(code)}}};
}

// Returns the refusal text, or an empty string once the category is stored. The checks run inside
// the transaction, so they judge the same data the writes then change.
QString CategorySave(Connection& conn, const CategoryEntry& entry, bool isNew) {
    const QString code = TrimSpaces(entry.code);
    const QString parent = TrimSpaces(entry.parent);
    Transaction tx(conn);
    for (const QString& budget : {entry.monthBudget, entry.yearBudget, entry.startBalance})
        if (!AmountInRange(MoneyValue(budget))) return msg::AmountOutOfRange();
    // A new code must not exist yet, while an existing one may be edited only if neither a claim
    // nor a child category depends on it.
    if (isNew) {
        // A code composed under a parent after its digits were typed was never
        // looked up: a stored category is never written over.
        if (conn.Exists(QStringLiteral("select 1 from aExpenseCat where CatID=? limit 1"), {code}))
            return QStringLiteral("费用代码已经存在！");
    } else if (CategoryInUse(conn, code)) {
        return QStringLiteral("当前的费用类别正被使用，不能编辑。");
    }
    if (!parent.isEmpty()) {
        // The parent was offered as a first-level category no claim uses, and
        // its account was taken for the child: another copy of the program
        // may have deleted it, used it in a claim or changed its account since.
        // A category a claim uses never becomes a parent.
        if (!conn.Exists(QStringLiteral("select 1 from aExpenseCat where CatID=? and length(CatID)=2 limit 1"),
                         {parent}))
            return QStringLiteral("费用类别“%1”不存在,不能保存!").arg(parent);
        if (conn.Exists(QStringLiteral("select 1 from aExpense where Category=? limit 1"), {parent}))
            return QStringLiteral("当前的费用类别正被使用，不能编辑。");
        // A parent whose account is not in the current chart gave none: the
        // user typed the child's own.
        QString accID, accName;
        // The accounts are compared only if the parent's account was found in the current chart.
        // Otherwise the entered account stands without a comparison.
        if (CategoryParentAccount(conn, parent, &accID, &accName) && TrimSpaces(accID) != TrimSpaces(entry.account))
            return msg::ChangedByOther();
    }
    // Delete and insert serve both a new category and an edited one. Writing catBase as 1 is right
    // for an edited row too, because CategoryInUse has already refused a category with children.
    conn.Execute(QStringLiteral("delete from aExpenseCat where CatID=?"), {code});
    conn.Execute(QStringLiteral("insert into aExpenseCat(CatID,Category,catin,catAcc,catBase,MonthBudget,YearBudget,"
                                "CatRmainOriginal) values(?,?,?,?,1,?,?,?)"),
                 {code, TrimSpaces(entry.name), parent, TrimSpaces(entry.account), MoneyValue(entry.monthBudget),
                  MoneyValue(entry.yearBudget), MoneyValue(entry.startBalance)});
    // Once it has a child, the parent stops being a base category, and CategoryAccountLoad no
    // longer returns an account for it, so new claims cannot be booked there.
    if (!parent.isEmpty()) conn.Execute(QStringLiteral("update aExpenseCat set catBase=0 where CatID=?"), {parent});
    tx.Commit();
    return {};
}

QString CategoryDelete(Connection& conn, const QString& code) {
    const QString c = TrimSpaces(code);
    Transaction tx(conn);
    // This refuses a parent with children as well as a category with claims, so a delete never
    // leaves children without their parent.
    if (CategoryInUse(conn, c)) return QStringLiteral("当前的费用类别正被使用，不能删除。");
    // The parent is the stored one, whatever the caller shows.
    const QString p =
        TrimSpaces(conn.Scalar(QStringLiteral("select catin from aExpenseCat where CatID=? limit 1"), {c}).toString());
    conn.Execute(QStringLiteral("delete from aExpenseCat where CatID=?"), {c});
    // Must run after the delete, or the row being removed would still count as a child. When the
    // last child goes, the parent becomes a base category again and can take claims: deleting
    // "1201" as the only child of "12" sets "12" back to catBase 1.
    if (!p.isEmpty() && !CategoryHasChildren(conn, p))
        conn.Execute(QStringLiteral("update aExpenseCat set catBase=1 where CatID=?"), {p});
    tx.Commit();
    return {};
}

CategoryDetail CategoryRead(Connection& conn, const QString& code) {
    CategoryDetail d;
    const QString c = TrimSpaces(code);
    if (c.isEmpty()) return d;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select C.CatID,C.Category,C.catin,P.Category,C.catAcc,M.AccName,C.MonthBudget,C.YearBudget,"
                       "C.CatRmainOriginal from aExpenseCat C left join aExpenseCat P on C.catin=P.CatID "
                       "left join aMyAccList M on C.catAcc=M.AccID where C.CatID=? and M.\"Year\"=? and M.Period=? "
                       "limit 1"),
        {c, gCurYear, gCurPeriod});
    // The year and period conditions stand in the where clause, so a category whose account has no
    // row in the current chart comes back as not found, although the joins are left joins.
    if (rs.IsEOF()) return d;
    d.found = true;
    d.code = Text(rs, 0);
    d.name = Text(rs, 1);
    d.parent = Text(rs, 2);
    d.parentName = Text(rs, 3);
    d.account = Text(rs, 4);
    d.accountName = Text(rs, 5);
    d.monthBudget = Number(rs, 6);
    d.yearBudget = Number(rs, 7);
    d.startBalance = Number(rs, 8);
    // Both totals add up ExpFact, the net sum of the claims, and go by the eYear and ePeriod
    // stored with each claim, not by its date. A category without claims gives 0 instead of null.
    d.totalPeriod = conn.Scalar(QStringLiteral("select ifnull(sum(ExpFact),0) from aExpense where Category=? and "
                                               "eYear=? and ePeriod=?"),
                                {c, gCurYear, gCurPeriod})
                        .toDouble();
    d.totalYear =
        conn.Scalar(QStringLiteral("select ifnull(sum(ExpFact),0) from aExpense where Category=? and eYear=?"),
                    {c, gCurYear})
            .toDouble();
    return d;
}

// Gets the account a child category takes over from its parent. False means that no account was
// found in the current period's chart, and the two outputs are then left unchanged.
bool CategoryParentAccount(Connection& conn, const QString& parent, QString* accID, QString* accName) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select C.catAcc,M.AccName from aExpenseCat C left join aMyAccList M on C.catAcc=M.AccID "
                       "where C.CatID=? and M.\"Year\"=? and M.Period=? limit 1"),
        {TrimSpaces(parent), gCurYear, gCurPeriod});
    if (rs.IsEOF()) return false;
    *accID = Text(rs, 0);
    *accName = Text(rs, 1);
    return true;
}

Recordset CategoryListRows(Connection& conn) {
    // Here the year and period belong to the join condition, so a category whose account is not in
    // the current chart still appears in the list, only without an account name.
    return conn.OpenRecordset(
        QStringLiteral("select C.CatID,C.Category,C.catBase,M.AccName from aExpenseCat C left join aMyAccList M "
                       "on C.catAcc=M.AccID and M.\"Year\"=? and M.Period=? order by C.CatID"),
        {gCurYear, gCurPeriod});
}

// ---- advances ------------------------------------------------------------

bool LoanWithinCeiling(double outstanding, double amount, double ceiling) {
    // Whole cents keep binary fractions from deciding the case: 0.1 + 0.2 is slightly more than
    // 0.3 as doubles, but 10 + 20 <= 30 holds. Reaching the ceiling exactly is allowed: with 3000
    // owed and a ceiling of 5000, an advance of 2000 passes and 2000.01 does not.
    return Cents(outstanding) + Cents(amount) <= Cents(ceiling);
}

QString LoanCeilingRefusal() { return QStringLiteral("借款金额不可以超出借款金额的上限"); }

double LoanOutstanding(Connection& conn, const QString& empID) {
    // Summed per advance as the window's total sums its rows, each to the cent.
    qint64 cents = 0;
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("select round(ifnull(money,0)-ifnull(moneyPay,0),2) from aEmpExpense "
                                          "where EmpID=?"),
                           {TrimSpaces(empID)});
    // Adding integers keeps the sum exact however many advances there are. Settled advances need
    // no filter, since they contribute zero.
    for (; !rs.IsEOF(); rs.MoveNext()) cents += Cents(Number(rs, 0));
    return double(cents) / 100.0;
}

namespace {

// The voucher of rule "4004" for an advance, as a savepoint of the advance's
// transaction: why it cannot be made (a rule without a voucher word, a
// failure, also written to the work log), or empty. Never throws.
QString LoanVoucherMake(Connection& conn, double amount, const QString& dateText) {
    // An advance of zero gets no voucher, and the rule is not even read.
    if (amount == 0) return QString();
    try {
        Recordset rule = conn.OpenRecordset(QStringLiteral(
            "select SRVoucher,SRAccID,CPLAccID from aPostSet where IsAutoPost<>0 and PostID='4004' limit 1"));
        // With the rule missing or not set to post automatically, the empty result counts as
        // success: the advance is saved without a voucher.
        if (rule.IsEOF()) return QString();
        const QString word = Text(rule, 0);
        // A voucher without a word could never be told apart from the next one.
        if (IsBlank(word)) return kNoWord;
        const QString debit = LastLevelOrEmpty(conn, Text(rule, 1));
        const QString credit = LastLevelOrEmpty(conn, Text(rule, 2));
        Transaction tx(conn);
        // The voucher goes into the login state's period, which another copy
        // of the program may have closed since.
        if (!IsOpenCurrentPeriod(conn, gCurYear, gCurPeriod)) return QString::fromUtf8(kPeriodClosedText);
        short year = 0, period = 0;
        const QString number = GetNextVoucherNo(conn, word, year, period);
        // As with the claim vouchers, an unsuitable pair of accounts marks the voucher through
        // IsFalse instead of refusing it.
        const bool fits = CheckAutoPostSet(conn, word, debit, credit);
        const ExpVoucherHead head{word, number, TrimSpaces(dateText), kLoanSource, QString(), QStringLiteral("0"),
                                  true, !fits};
        WriteExpenseVoucher(conn, head, {{kLoanSource, debit, amount, 0}, {kLoanSource, credit, 0, amount}});
        tx.Commit();
    } catch (const DbError& e) {
        // The inner transaction lives inside the try block, so it has already been destroyed,
        // uncommitted, when the failure is logged.
        LogPostingFailure(conn, QStringLiteral("自动转账凭证 4004 ") + kLoanSource, e.LogText());
        return ErrorNumberText(e);
    }
    return QString();
}

} // namespace

// Supplies the reads of an employee's advances and ceiling as statements. The fixed order matters:
// unchanged rows come back in the same sequence each time.
QVector<RowsRead> EmpAdvanceRows(const QString& empID) {
    const QString emp = TrimSpaces(empID);
    return {{QStringLiteral("select empEid,date1,money,moneyPay from aEmpExpense where EmpID=? order by empEid,rowid"),
             {emp}},
            {QStringLiteral("select MaxMoney from aEmpMoney where EmpID=? order by rowid"), {emp}}};
}

// Stores the advance, the employee's ceiling and the voucher as one unit. An empty result means
// saved; otherwise it is the text to show, and nothing has been committed.
QString LoanSave(Connection& conn, const LoanEntry& e) {
    const QString emp = TrimSpaces(e.empID);
    const double ceiling = RoundTo(e.ceiling, 2);
    // Messages of the voucher wait until the transaction has ended.
    PostingMessageDefer messages;
    // Declared after the message deferral on purpose: locals are destroyed in reverse order, so
    // the transaction ends first and the messages come out afterwards. ExpenseSave relies on the
    // same order.
    Transaction tx(conn);
    RefuseAmountsOutOfRange({e.amount, ceiling});
    DocumentMasters masters;
    masters.departments = {e.deptID};
    masters.employees = {emp};
    if (const QString missing = MissingMasterRefusal(conn, masters); !missing.isEmpty()) return missing;
    // What the employee owes is read here, under the save's own lock: an
    // advance another copy of the program saved since the caller read the
    // total counts against the ceiling as well.
    if (!LoanWithinCeiling(LoanOutstanding(conn, emp), e.amount, ceiling)) return LoanCeilingRefusal();
    // A new advance starts open, with dc 0 and nothing repaid. The gl column only records the
    // tick; whether a voucher is made depends on rule 4004 and the amount.
    conn.Execute(QStringLiteral("insert into aEmpExpense(date1,DeptName,gl,money,note,EmpID,dc,moneyMax,moneyPay) "
                                "values(?,?,?,?,?,?,0,?,0)"),
                 {TrimSpaces(e.date), TrimSpaces(e.deptID), e.voucherTicked ? 1 : 0, RoundTo(e.amount, 2),
                  TrimSpaces(e.note), emp, ceiling});
    // Replacing the row leaves one ceiling per employee, the one entered last. The advance itself
    // keeps the ceiling that applied when it was made in moneyMax.
    conn.Execute(QStringLiteral("delete from aEmpMoney where EmpID=?"), {emp});
    conn.Execute(QStringLiteral("insert into aEmpMoney(EmpID,MaxMoney) values(?,?)"), {emp, ceiling});
    const QString refused = LoanVoucherMake(conn, RoundTo(e.amount, 2), e.date);
    // Returning here skips the commit, so an advance whose voucher could not be made is not kept
    // either.
    if (!refused.isEmpty()) return refused;
    tx.Commit();
    return QString();
}

// Lists settled advances along with open ones, unlike AdvancesLoad, which leaves the settled ones
// out.
Recordset LoanRows(Connection& conn, const QString& empID) {
    return conn.OpenRecordset(
        QStringLiteral("select date1,round(money,2),round(moneyPay,2),round(money-moneyPay,2),empEid "
                       "from aEmpExpense where EmpID=? order by empEid"),
        {TrimSpaces(empID)});
}

// ---- claims --------------------------------------------------------------

double OffsetLine::before() const { return RoundTo(money - moneyPay, 2); }

QString ExpenseIDNew(Connection& conn) {
    // Claim numbers are year, two-digit period and a three-digit serial, so year 2024 and period 3
    // give the prefix "202403". The colon follows '9' in character order, so the upper bound
    // "202403:" takes in each number with a digit after the prefix. The glob test drops numbers
    // that contain anything but digits.
    const QString prefix = QString::number(gCurYear) + QStringLiteral("%1").arg(gCurPeriod, 2, 10, QChar(u'0'));
    // The period's numbers only, read from the index range of the prefix.
    const QVariant top = conn.Scalar(
        QStringLiteral("select max(cast(ExpenseID as integer)) from aExpense where ExpenseID>=? and ExpenseID<? "
                       "and ExpenseID not glob '*[^0-9]*'"),
        {prefix, prefix + u':'});
    const qlonglong max = top.isValid() && !top.isNull() ? top.toLongLong() : 0;
    if (max == 0) return prefix + QStringLiteral("001");
    // Only the last three digits count on: 202403017 gives 17, then 18, and the result is
    // "202403018".
    const int serial = QString::number(max).right(3).toInt() + 1;
    // After serial 999 the period has no number left, and the empty result tells the caller so. A
    // fourth digit would break the fixed layout that the last-three-digits rule depends on.
    if (serial >= 1000) return {};
    return prefix + QStringLiteral("%1").arg(serial, 3, 10, QChar(u'0'));
}

ExpenseRule PostRuleHeaderLoad(Connection& conn) {
    ExpenseRule r;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select P.PostID,P.SRVoucher,P.SRAccID,M.AccName from aPostSet P left join aMyAccList M "
                       "on P.SRAccID=M.AccID where P.PostID='4003' and P.IsAutoPost<>0 limit 1"));
    // With no automatic rule 4003 the result stays at its defaults, so the caller has to look at
    // the on flag before using the other fields.
    if (rs.IsEOF()) return r;
    r.on = true;
    r.word = Text(rs, 1);
    short year = 0, period = 0;
    // This number is a preview and reserves nothing. ExpenseSave draws the number again after its
    // offset vouchers, which may have used this one.
    r.number = GetNextVoucherNo(conn, r.word, year, period);
    r.accID = Text(rs, 2);
    r.accName = Text(rs, 3);
    return r;
}

// Lists the employee's open advances as the starting lines of a claim. The amounts to offset and
// repay are not set here. Money and moneyPay must travel back unchanged, because ExpenseSave uses
// them to tell an advance changed in the meantime from an amount entered too high.
QVector<OffsetLine> AdvancesLoad(Connection& conn, const QString& empID) {
    QVector<OffsetLine> lines;
    if (IsBlank(empID)) return lines;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select date1,money,moneyPay,empEid from aEmpExpense "
                                                     "where ifnull(dc,0)=0 and EmpID=? order by empEid"),
                                      {TrimSpaces(empID)});
    for (int row = 1; !rs.IsEOF(); rs.MoveNext(), ++row) {
        OffsetLine l;
        l.date = Text(rs, 0);
        l.money = Number(rs, 1);
        l.moneyPay = Number(rs, 2);
        l.expID = FieldValue(rs.Fields(3)).toLongLong();
        // The position, counted from 1, is later stored as the detail's RowID, which
        // OffsetLinesLoad sorts by.
        l.row = row;
        lines.append(l);
    }
    return lines;
}

// Finds the account a claim in this category is debited to. The inner join and the catBase test
// make it fail for a parent category and for an account that is not in the current chart; the
// outputs then keep their old values.
bool CategoryAccountLoad(Connection& conn, const QString& category, QString* accID, QString* accName) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select C.catAcc,M.AccName from aExpenseCat C inner join aMyAccList M on C.catAcc=M.AccID "
                       "and M.\"Year\"=? and M.Period=? where C.CatID=? and C.catBase<>0 limit 1"),
        {gCurYear, gCurPeriod, TrimSpaces(category)});
    if (rs.IsEOF()) return false;
    *accID = Text(rs, 0);
    *accName = Text(rs, 1);
    return true;
}

short VoucherWordKind(const QString& word) { return GetVoucherWordKind(word); }

bool IsCashOrBankCode(const QString& accID, const QString& cashAccID, const QString& bankAccID) {
    const QString code = TrimSpaces(accID);
    // Sub-accounts count by prefix: with "1001" as the cash account, "100101" is cash too. The
    // tests for an empty setting are needed because any string starts with an empty one, which
    // would turn all accounts into cash or bank.
    return (!cashAccID.isEmpty() && code.startsWith(cashAccID)) || (!bankAccID.isEmpty() && code.startsWith(bankAccID));
}

// Checks an entered voucher in two steps: debits must equal credits, then the voucher word decides
// whether a cash or bank account must appear, and on which side, or must not appear at all. An
// empty result means the voucher may be written.
QString VoucherCheck(const QVector<VoucherGridRow>& rows, const QString& word, const QString& cashAccID,
                     const QString& bankAccID) {
    if (rows.isEmpty() || IsBlank(rows.first().summary)) return QStringLiteral("凭证第一行“摘要”不能为空。");
    double debit = 0, credit = 0;
    for (const VoucherGridRow& r : rows) {
        // The first row without an account ends the entry, so rows below it are not added up.
        if (IsBlank(r.accID)) break;
        // Rounding after each addition keeps the running totals on whole cents.
        debit = RoundTo(debit + MoneyValue(r.debit), 2);
        credit = RoundTo(credit + MoneyValue(r.credit), 2);
    }
    if (Cents(debit) != Cents(credit)) return QStringLiteral("凭证借贷金额不相等。");
    const short kind = VoucherWordKind(word);
    // Words of kind 4 carry no rule about cash or bank accounts, so a balanced voucher is enough.
    if (kind == 4) return {};
    const auto isCash = [&](const QString& code) {
        return !cashAccID.isEmpty() && TrimSpaces(code).startsWith(cashAccID);
    };
    const auto isBank = [&](const QString& code) {
        return !bankAccID.isEmpty() && TrimSpaces(code).startsWith(bankAccID);
    };
    const auto counts = [](const QString& amount) { return MoneyToNumText(amount) != QStringLiteral("0"); };
    bool hit = false;
    // One matching row settles the question, so the loop stops at the first hit. For receipts the
    // account must have a debit amount, for payments a credit amount: under "现收", a cash row with
    // 500 on the debit side is a hit, while the same row with 500 on the credit side is not.
    for (const VoucherGridRow& r : rows) {
        if (IsBlank(r.shown)) break;
        const QString& code = r.accID;
        if (word == QStringLiteral("现收"))
            hit = isCash(code) && counts(r.debit);
        else if (word == QStringLiteral("银收"))
            hit = isBank(code) && counts(r.debit);
        else if (word == QStringLiteral("收"))
            hit = (isCash(code) || isBank(code)) && counts(r.debit);
        else if (word == QStringLiteral("现付"))
            hit = isCash(code) && counts(r.credit);
        else if (word == QStringLiteral("银付"))
            hit = isBank(code) && counts(r.credit);
        else if (word == QStringLiteral("付"))
            hit = (isCash(code) || isBank(code)) && counts(r.credit);
        else
            hit = isCash(code) || isBank(code);
        if (hit) break;
    }
    // For transfer vouchers a hit is the error. Their words reach the last branch above, unless
    // they equal one of the words tested there, so a cash or bank account counts on either side
    // and whatever its amount.
    if (kind == 3) return hit ? QStringLiteral("转账凭证借贷方不能出现“现金”或“银行”科目") : QString();
    if (hit) return {};
    // The first character of the word narrows the message to the account that was looked for;
    // without it, both cash and bank are named.
    const bool cashOnly = word.startsWith(u'现');
    const bool bankOnly = word.startsWith(u'银');
    const QString which = cashOnly   ? QStringLiteral("“现金”")
                          : bankOnly ? QStringLiteral("“银行”")
                                     : QStringLiteral("“现金”或“银行”");
    return (kind == 1 ? QStringLiteral("收款凭证借方至少有一个是") : QStringLiteral("付款凭证贷方至少有一个是")) +
           which + QStringLiteral("科目");
}

// Saves a claim in a fixed order: checks, the claim row, the offset lines with their advances, the
// automatic vouchers, then the entered voucher. Later steps build on earlier ones, and a refusal
// at any point returns before the commit, so rows already written are not kept. Refused and
// CheckFailed let the caller tell a rejected claim from an entered voucher that needs correcting.
ExpenseSaveResult ExpenseSave(Connection& conn, ExpenseClaim& claim) {
    ExpenseSaveResult result;
    const QString id = TrimSpaces(claim.id);
    // Messages of the posting checks wait until the transaction has ended.
    PostingMessageDefer messages;
    Transaction tx(conn);
    RefuseAmountsOutOfRange({claim.amount, claim.net});
    for (const OffsetLine& l : claim.offsets) RefuseAmountsOutOfRange({l.money, l.wash, l.fact});
    for (const VoucherGridRow& r : claim.voucher)
        RefuseAmountsOutOfRange({AmountOfText(r.debit), AmountOfText(r.credit)});
    // The claim and its vouchers belong to the login state's period, which
    // another copy of the program may have closed since.
    if (!IsOpenCurrentPeriod(conn, gCurYear, gCurPeriod))
        return {ExpenseSaveResult::Refused, QString::fromUtf8(kPeriodClosedText), QString()};
    // ExpenseIDNew does not reserve the number it proposes, so two users can hold the same one.
    // The second to save is turned away here.
    if (conn.Exists(QStringLiteral("select 1 from aExpense where ExpenseID=? limit 1"), {id})) {
        result.kind = ExpenseSaveResult::Refused;
        result.text = QStringLiteral("单号重复,请修正!");
        return result;
    }
    DocumentMasters masters;
    masters.employees = {claim.empID};
    if (const QString missing = MissingMasterRefusal(conn, masters); !missing.isEmpty())
        return {ExpenseSaveResult::Refused, missing, QString()};
    // The category is checked before anything is written, since its account becomes the debit side
    // of voucher 4002 below.
    if (const QString refused = ClaimCategoryRefusal(conn, claim); !refused.isEmpty())
        return {ExpenseSaveResult::Refused, refused, QString()};
    // The voucher word and number start empty and are filled in further down only if an entered
    // voucher is written. VoucherLinesLoad takes empty values as a claim without a voucher.
    conn.Execute(QStringLiteral("insert into aExpense(ExpenseID,ExpDate,EmpID,AmtInvoice,ExpAmount,ExpFact,Category,"
                                "VoucherID,VoucherNumber,eYear,ePeriod) values(?,?,?,?,?,?,?,'','',?,?)"),
                 {id, TrimSpaces(claim.date), TrimSpaces(claim.empID), MoneyValue(claim.amtInvoice),
                  RoundTo(claim.amount, 2), RoundTo(claim.net, 2), TrimSpaces(claim.category), gCurYear, gCurPeriod});

    // The offset lines and the advances they repay. Each advance is read
    // here, under the save's own lock, after the lines before it were
    // written: what is still open on it bounds the line, whatever the caller
    // read, so another copy's claim since (or the same advance twice) can
    // never offset more than the advance.
    double repaid = 0, offset = 0;
    // The cash repaid and the amounts offset against the claim are totalled separately, because
    // each total gets a voucher of its own under a different rule.
    for (const OffsetLine& l : std::as_const(claim.offsets)) {
        repaid = RoundTo(repaid + l.fact, 2);
        offset = RoundTo(offset + l.wash, 2);
        // A line with neither amount was only listed, not used: it gets no detail row and its
        // advance stays untouched.
        if (Cents(l.wash) <= 0 && Cents(l.fact) <= 0) continue;
        Recordset adv = conn.OpenRecordset(QStringLiteral("select EmpID,ifnull(money,0),ifnull(moneyPay,0),"
                                                          "ifnull(dc,0) from aEmpExpense where empEid=? limit 1"),
                                           {l.expID});
        if (adv.IsEOF()) return {ExpenseSaveResult::Refused, msg::DeletedByOther(), QString()};
        if (TrimSpaces(Text(adv, 0)).compare(TrimSpaces(claim.empID), Qt::CaseInsensitive) != 0)
            return {ExpenseSaveResult::Refused, kOtherEmployee, QString()};
        const double money = RoundTo(Number(adv, 1), 2);
        const double paid = RoundTo(Number(adv, 2), 2);
        const bool settled = FieldValue(adv.Fields(3)).toInt() != 0;
        // Offset and cash together may use up what is open, but no more. With an advance of 1000
        // and 300 already paid, 700 is open: 500 offset plus 200 in cash passes, 200.01 in cash is
        // refused.
        if (settled || Cents(l.wash) + Cents(l.fact) > Cents(money) - Cents(paid)) {
            // The advance as the caller listed it, changed since: the
            // stored-data refusal; else the caller asked for more than it saw.
            const bool changed = settled || Cents(money) != Cents(l.money) || Cents(paid) != Cents(l.moneyPay);
            return {ExpenseSaveResult::Refused, changed ? msg::ChangedByOther() : kBeyondBalance, QString()};
        }
        // The line records the advance as it stood before this claim.
        conn.Execute(
            QStringLiteral("insert into aExpenseDetail(ExpenseID,ExpID,Money,MoneyPay,ExpWash,ExpFact,RowID) "
                           "values(?,?,?,?,?,?,?)"),
            {id, l.expID, money, paid, RoundTo(l.wash, 2), RoundTo(l.fact, 2), l.row});
        // The repaid total is kept to the cent, so a fully repaid advance
        // compares equal to its amount whatever sums made it.
        conn.Execute(QStringLiteral("update aEmpExpense set moneyPay=? where empEid=?"),
                     {RoundTo(paid + l.wash + l.fact, 2), l.expID});
        // Once the repaid total reaches the amount, dc becomes 1 and AdvancesLoad stops offering
        // the advance. Continuing the example, 300 + 500 + 200 equals 1000 and settles it.
        // Comparing as integer cents avoids a miss through a stray binary fraction.
        conn.Execute(QStringLiteral("update aEmpExpense set dc=1 where ifnull(dc,0)=0 and empEid=? and "
                                    "cast(round(money*100) as integer)=cast(round(moneyPay*100) as integer)"),
                     {l.expID});
    }

    // The vouchers of the cash repaid and of the offsets.
    short year = 0, period = 0;
    // Rule 4001 supplies both accounts for the cash repaid. A rule not set to post automatically
    // is passed over and the claim is saved without this voucher; only an automatic rule lacking a
    // voucher word refuses the claim.
    if (Cents(repaid) != 0) {
        const PostRule r1 = GetPostRule(conn, QStringLiteral("4001"), QString(), year, period, QString());
        if (r1.IsAutoPost &&
            !OffsetVoucher(conn, r1, LastLevelOrEmpty(conn, r1.SRAccID), LastLevelOrEmpty(conn, r1.CPLAccID), repaid,
                           QStringLiteral("现金还款冲减借款"), claim))
            return {ExpenseSaveResult::Refused, kNoWord, QString()};
    }
    // For the offsets the debit goes to the account of the claim's category and only the credit
    // account comes from rule 4002.
    if (Cents(offset) != 0) {
        const PostRule r2 = GetPostRule(conn, QStringLiteral("4002"), QString(), year, period, QString());
        if (r2.IsAutoPost &&
            !OffsetVoucher(conn, r2, LastLevelOrEmpty(conn, claim.catAccID), LastLevelOrEmpty(conn, r2.SRAccID), offset,
                           QStringLiteral("费用报销冲减借款"), claim))
            return {ExpenseSaveResult::Refused, kNoWord, QString()};
    }

    // The entered expense voucher, numbered after the vouchers above.
    if (claim.ruleOn && claim.voucherActive) {
        if (IsBlank(claim.voucherWord)) return {ExpenseSaveResult::Refused, kNoWord, QString()};
        // Checked again at save time, whatever the caller has checked before. A failure comes back
        // as CheckFailed with the text to show.
        const QString failed = VoucherCheck(claim.voucher, claim.voucherWord, claim.cashAccID, claim.bankAccID);
        if (!failed.isEmpty()) {
            result.kind = ExpenseSaveResult::CheckFailed;
            result.text = failed;
            return result;
        }
        QVector<ExpVoucherLine> lines;
        for (const VoucherGridRow& r : std::as_const(claim.voucher)) {
            // The entry ends at the first row that shows no account, the same limit VoucherCheck
            // uses in its search for cash and bank accounts.
            if (IsBlank(r.shown)) break;
            lines.append({r.summary, r.accID, MoneyValue(r.debit), MoneyValue(r.credit)});
        }
        if (!lines.isEmpty()) {
            short y = 0, p = 0;
            const QString number = GetNextVoucherNo(conn, claim.voucherWord, y, p);
            // Unlike the automatic vouchers, this one takes the default voucher date instead of
            // the claim's and has no source ID. The link runs the other way: the claim row stores
            // the voucher's word and number.
            const ExpVoucherHead head{claim.voucherWord,
                                      number,
                                      DefaultVoucherDate(conn),
                                      kClaimSource,
                                      QString(),
                                      claim.amtInvoice,
                                      false,
                                      false};
            WriteExpenseVoucher(conn, head, lines);
            conn.Execute(QStringLiteral("update aExpense set VoucherID=?,VoucherNumber=? where ExpenseID=?"),
                         {claim.voucherWord, number, id});
            // The caller needs the number really used, which can differ from the one
            // PostRuleHeaderLoad showed before the save.
            result.voucherNumber = number;
        }
    }
    tx.Commit();
    return result;
}

// Reads one claim for display. The left joins keep a claim readable after its employee or category
// has been deleted. The found flag stays at its default if no claim has this number.
ExpenseHeader ExpenseRead(Connection& conn, const QString& id) {
    ExpenseHeader h;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select E.ExpenseID,E.ExpDate,E.EmpID,G.EmpName,E.AmtInvoice,E.ExpAmount,E.ExpFact,E.VoucherID,"
                       "E.VoucherNumber,E.Category,C.Category,E.eYear,E.ePeriod from aExpense E "
                       "left join gEmployee G on E.EmpID=G.EmpID left join aExpenseCat C on E.Category=C.CatID "
                       "where E.ExpenseID=? limit 1"),
        {TrimSpaces(id)});
    if (rs.IsEOF()) return h;
    h.found = true;
    h.id = Text(rs, 0);
    h.date = Text(rs, 1);
    h.empID = Text(rs, 2);
    h.empName = Text(rs, 3);
    h.amtInvoice = Text(rs, 4);
    h.amount = Number(rs, 5);
    h.net = Number(rs, 6);
    h.voucherWord = Text(rs, 7);
    h.voucherNo = Text(rs, 8);
    h.category = Text(rs, 9);
    h.categoryName = Text(rs, 10);
    // The period stored with the claim, not the login state's, is the one to pass to
    // VoucherLinesLoad along with the word and number.
    h.year = FieldValue(rs.Fields(11)).toInt();
    h.period = FieldValue(rs.Fields(12)).toInt();
    return h;
}

// Loads the offset lines of a saved claim. Money and MoneyPay come from the detail row, so they
// show the advance as it was before this claim, even if later claims have repaid more. Only the
// date is taken from the advance itself; if that is gone, the ID stored in the detail is used.
QVector<OffsetLine> OffsetLinesLoad(Connection& conn, const QString& id) {
    QVector<OffsetLine> lines;
    if (IsBlank(id)) return lines;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select A.date1,D.Money,D.MoneyPay,D.ExpWash,D.ExpFact,ifnull(A.empEid,D.ExpID),D.RowID "
                       "from aExpenseDetail D left join aEmpExpense A on D.ExpID=A.empEid where D.ExpenseID=? "
                       "order by D.RowID"),
        {TrimSpaces(id)});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        OffsetLine l;
        l.date = Text(rs, 0);
        l.money = Number(rs, 1);
        l.moneyPay = Number(rs, 2);
        l.wash = Number(rs, 3);
        l.fact = Number(rs, 4);
        l.expID = FieldValue(rs.Fields(5)).toLongLong();
        l.row = FieldValue(rs.Fields(6)).toInt();
        lines.append(l);
    }
    return lines;
}

// Rebuilds the rows of an entered voucher. Account names are matched on the voucher's own year and
// period, so an old voucher shows the names of its time.
QVector<VoucherGridRow> VoucherLinesLoad(Connection& conn, const QString& word, const QString& number, int year,
                                         int period) {
    QVector<VoucherGridRow> rows;
    if (IsBlank(word) || IsBlank(number)) return rows;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select V.Description,V.AccID,M.AccName,V.Debit,V.Credit from aVoucher V left join aMyAccList M "
                       "on V.AccID=M.AccID and V.\"Year\"=M.\"Year\" and V.Period=M.Period where V.VoucherType=? and "
                       "V.TransID=? and V.\"Year\"=? and V.Period=? order by cast(V.Line as integer)"),
        {TrimSpaces(word), TrimSpaces(number), year, period});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // A zero becomes blank text, so a row shows an amount only on the side that has one. The
        // account is shown as name and code joined by "&".
        const double debit = Number(rs, 3), credit = Number(rs, 4);
        rows.append({Text(rs, 0), Text(rs, 1), Text(rs, 2) + u'&' + Text(rs, 1),
                     debit == 0 ? QString() : rt::NumberText(debit), credit == 0 ? QString() : rt::NumberText(credit)});
    }
    return rows;
}

// ---- the query -----------------------------------------------------------

Recordset ExpenseQueryCategoryRows(Connection& conn) {
    // The two empty columns widen the result beyond the budget, while the sums themselves come
    // separately from ExpenseQueryCategorySums. Categories without claims are listed as well.
    return conn.OpenRecordset(
        QStringLiteral("select CatID,Category,YearBudget,'' as c3,'' as c4 from aExpenseCat order by CatID"));
}

// Sums claimed and net amounts per category within the date range; the filter's category choice is
// not applied.
QHash<QString, QPair<double, double>> ExpenseQueryCategorySums(Connection& conn, const ExpenseQueryFilter& filter) {
    QVariantList params;
    const QString cond = DateCondition(filter, QStringLiteral("ExpDate"), params);
    Recordset rs = conn.OpenRecordset(QStringLiteral("select Category,sum(ExpAmount),sum(ExpFact) from aExpense "
                                                     "where 1=1") +
                                          cond + QStringLiteral(" group by Category order by Category"),
                                      params);
    QHash<QString, QPair<double, double>> sums;
    // The keys are in upper case, so a lookup must convert its code the same way. A category
    // without claims in the range has no entry.
    for (; !rs.IsEOF(); rs.MoveNext())
        sums.insert(Text(rs, 0).toUpper(), {RoundTo(Number(rs, 1), 2), RoundTo(Number(rs, 2), 2)});
    return sums;
}

Recordset ExpenseQueryClaimRows(Connection& conn, const ExpenseQueryFilter& filter) {
    QVariantList params;
    QString cond = DateCondition(filter, QStringLiteral("E.ExpDate"), params);
    // The category value is added after the dates, matching the order of the marks. The code is
    // matched whole: "12" does not bring in claims under "1201".
    if (filter.byCategory) {
        cond += QStringLiteral(" and E.Category=?");
        params << TrimSpaces(filter.categoryCode);
    }
    return conn.OpenRecordset(
        QStringLiteral("select E.ExpenseID,C.Category,E.ExpDate,G.EmpName,E.ExpAmount,E.ExpFact from aExpense E "
                       "left join aExpenseCat C on E.Category=C.CatID left join gEmployee G on E.EmpID=G.EmpID "
                       "where 1=1") +
            cond + QStringLiteral(" order by E.ExpenseID"),
        params);
}

Recordset ExpenseQueryAdvanceRows(Connection& conn, const ExpenseQueryFilter& filter) {
    QVariantList params;
    const QString cond = DateCondition(filter, QStringLiteral("A.date1"), params);
    QString order;
    // A column name cannot be a bound parameter, so the sort order is picked from fixed texts. Any
    // value other than date or department sorts by employee.
    switch (filter.order) {
        case ExpenseQueryFilter::ByDate: order = QStringLiteral("A.date1"); break;
        case ExpenseQueryFilter::ByDept: order = QStringLiteral("G.DeptID,A.EmpID"); break;
        default: order = QStringLiteral("A.EmpID"); break;
    }
    // Only the date range limits this list, so settled advances stay in it with an open balance of
    // zero.
    return conn.OpenRecordset(
        QStringLiteral("select A.date1,A.EmpID,G.EmpName,A.moneyMax,A.money,A.moneyPay,round(A.money-A.moneyPay,2) "
                       "from aEmpExpense A left join gEmployee G on A.EmpID=G.EmpID where 1=1") +
            cond + QStringLiteral(" order by ") + order,
        params);
}
