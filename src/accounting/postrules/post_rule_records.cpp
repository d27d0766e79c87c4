/*
 * Builds the SQL with which the posting rule window offers, checks, reads and stores its words and
 * accounts. The lists for the picker and the check of typed text share one account query and one
 * transfer filter, so what can be picked can also be typed. For a save, PostSetStatements turns
 * the window's values into UPDATE statements without touching the book, and SavePostSet then runs
 * them together. The current year and period decide which chart of accounts is read.
 */
#include "accounting/postrules/post_rule_records.h"

#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

#include <QStringList>

namespace {

// The two markers take the current year and period. Conditions can be appended because the text
// ends inside its WHERE clause; the Order By has to come after them.
const QString kAccountList =
    QStringLiteral("SELECT distinct AccID as 科目代码,AccName as 科目名称 From aMyAccList WHERE LastLevel=1 and "
                   "\"Year\"=%1 and Period=%2");

// One UPDATE of the rules of codes: IsAutoPost and the columns given.
PostRuleStatement Update(bool on, const QStringList& codes, const QList<QPair<QString, QString>>& columns) {
    // Update(false, {1001, 1005}, SRVoucher) gives "Update aPostSet Set IsAutoPost=?,SRVoucher=?
    // Where PostID in (?,?)" with 0, an empty text, 1001 and 1005. The parameters must be added in
    // the order of the marks: switch, columns, codes. When on is false the values passed in are
    // ignored and the columns emptied.
    PostRuleStatement s;
    s.sql = QStringLiteral("Update aPostSet Set IsAutoPost=?");
    s.params << (on ? 1 : 0);
    for (const auto& c : columns) {
        s.sql += QLatin1Char(',') + c.first + QStringLiteral("=?");
        s.params << (on ? TrimSpaces(c.second) : QString());
    }
    QStringList marks;
    for (const QString& code : codes) {
        marks << QStringLiteral("?");
        s.params << code;
    }
    s.sql += QStringLiteral(" Where PostID in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    return s;
}

using Cols = QList<QPair<QString, QString>>;
QPair<QString, QString> Col(const char* name, const QString& value) { return {QString::fromLatin1(name), value}; }

} // namespace

short PostWordKind(const QString& word) {
    if (word == QStringLiteral("银收") || word == QStringLiteral("现收") || word == QStringLiteral("收")) return 1;
    if (word == QStringLiteral("银付") || word == QStringLiteral("现付") || word == QStringLiteral("付")) return 2;
    if (word == QStringLiteral("记")) return 4;
    return 3;
}

// With cash 1001 and bank 1002 the result is " and (substr(AccID,1,4)<>'1001' and
// substr(AccID,1,4)<>'1002') ", which drops 1002 and 100201 alike. The codes stand in the text
// itself, not as parameters, hence SqlQuote.
QString PostTransferFilter(const QString& word, const QString& cashAccID, const QString& bankAccID) {
    if (PostWordKind(word) != 3) return QString();
    return QStringLiteral(" and (substr(AccID,1,%1)<>'%2' and substr(AccID,1,%3)<>'%4') ")
        .arg(cashAccID.size())
        .arg(SqlQuote(cashAccID))
        .arg(bankAccID.size())
        .arg(SqlQuote(bankAccID));
}

QString PostAccountListSql(const QString& word, const QString& cashAccID, const QString& bankAccID) {
    // The filter is joined on after both arg() calls, so nothing in an account code can be taken
    // for one of their markers.
    return kAccountList.arg(gCurYear).arg(gCurPeriod) + PostTransferFilter(word, cashAccID, bankAccID) +
           QStringLiteral(" Order By AccID ");
}

QString PostVoucherWordListSql() {
    return QStringLiteral("SELECT sysWord as 凭证字 FROM aVoucherType group by sysWord");
}

bool LookupPostAccount(Connection& conn, const QString& typed, const QString& word, const QString& cashAccID,
                       const QString& bankAccID, QString* accID, QString* accName) {
    const QString text = TrimSpaces(typed);
    // A blank word has to be tested first, because PostWordKind counts the empty text as a
    // transfer word and the filter would then apply.
    const QString filter = IsBlank(word) ? QString() : PostTransferFilter(word, cashAccID, bankAccID);
    Recordset rs =
        conn.OpenRecordset(kAccountList.arg(gCurYear).arg(gCurPeriod) + QStringLiteral(" and (AccID=? Or AccName=?) ") +
                               filter + QStringLiteral(" Order By AccID "),
                           {text, text});
    if (rs.IsEOF()) {
        if (accID) accID->clear();
        if (accName) accName->clear();
        return false;
    }
    // Fields 0 and 1 are AccID and AccName of kAccountList. Either pointer may be null, which lets
    // the grid ask only whether the account exists.
    if (accID) *accID = FieldValue(rs.Fields(0)).toString();
    if (accName) *accName = FieldValue(rs.Fields(1)).toString();
    return true;
}

bool LookupVoucherWord(Connection& conn, const QString& typed, QString* stored) {
    // An invalid QVariant stands for no row, which is how an unknown word is told from a stored
    // one.
    const QVariant word = conn.Scalar(
        QStringLiteral("SELECT sysWord FROM aVoucherType Where sysWord=? group by sysWord"), {TrimSpaces(typed)});
    if (stored) *stored = word.isValid() ? word.toString() : QString();
    return word.isValid();
}

Recordset ReadPostRules(Connection& conn) {
    // Names come from the chart of the current period alone, so an account
    // renamed between periods still gives its rule one row.
    return conn.OpenRecordset(
        QStringLiteral("Select DISTINCT A.IsAutoPost,A.PostID,A.PostName,A.SRVoucher,A.SRAccID,B.AccName as SRAccName,"
                       "A.CPLAccID,C.AccName as CPLAccName,A.CPLVoucher "
                       "From (aPostSet as A Left Join aMyAccList as B On A.SRAccID=B.AccID and B.\"Year\"=? and "
                       "B.Period=?) Left Join aMyAccList as C On A.CPLAccID=C.AccID and C.\"Year\"=? and C.Period=? "
                       "Order By A.PostID"),
        {gCurYear, gCurPeriod, gCurYear, gCurPeriod});
}

QVector<RowsRead> PostRuleRows() {
    // Apart from PostID these are exactly the columns the statements write, so PostName plays no
    // part in the comparison. The rowid settles the order where rows share a PostID.
    return {{QStringLiteral("Select PostID,IsAutoPost,SRVoucher,SRAccID,CPLAccID,CPLVoucher From aPostSet "
                            "Order By PostID,rowid"),
             {}}};
}

QVector<PostRuleStatement> PostSetStatements(const PostSetValues& v) {
    const QString k1001 = QStringLiteral("1001"), k1005 = QStringLiteral("1005");
    const QString k2001 = QStringLiteral("2001"), k2005 = QStringLiteral("2005");
    QVector<PostRuleStatement> out;
    out << Update(v.cashSale, {QStringLiteral("1004")}, Cols{Col("SRVoucher", v.word[11])});
    // Codes 1001 and 1005 are the same sale posted at two moments. Turning one on always turns the
    // other off, so one sale is not posted by both rules.
    if (v.salesExec) {
        out << Update(true, {v.salesOrderOpt ? k1001 : k1005}, Cols{Col("SRVoucher", v.word[1])});
        out << Update(false, {v.salesOrderOpt ? k1005 : k1001}, Cols{Col("SRVoucher", {})});
    } else {
        out << Update(false, {k1001, k1005}, Cols{Col("SRVoucher", {})});
    }
    // The cost rule has no switch of its own. It is on when at least one of the three sales
    // switches is, and is emptied when none is.
    out << Update(v.cashSale || v.salesExec || v.salesReturn, {QStringLiteral("1006")},
                  Cols{Col("SRVoucher", v.word[16]), Col("SRAccID", v.cCost), Col("CPLAccID", v.cStock)});
    out << Update(v.collection, {QStringLiteral("1002")}, Cols{Col("SRVoucher", v.word[2])});
    out << Update(v.salesReturn, {QStringLiteral("1003")},
                  Cols{Col("SRVoucher", v.word[3]), Col("CPLVoucher", v.word[4]), Col("CPLAccID", v.sCash)});
    if (v.purchaseExec) {
        out << Update(true, {v.purchaseOrderOpt ? k2001 : k2005},
                      Cols{Col("SRVoucher", v.word[5]), Col("SRAccID", v.pStock)});
        out << Update(false, {v.purchaseOrderOpt ? k2005 : k2001}, Cols{Col("SRVoucher", {}), Col("SRAccID", {})});
    } else {
        out << Update(false, {k2001, k2005}, Cols{Col("SRVoucher", {}), Col("SRAccID", {})});
    }
    // Applies only to posting at the purchase order. With posting at receipt the rule is switched
    // off and emptied, even if purchasing itself is on.
    out << Update(v.purchaseExec && v.purchaseOrderOpt, {QStringLiteral("2006")},
                  Cols{Col("SRVoucher", v.word[17]), Col("SRAccID", v.pcStock), Col("CPLAccID", v.pcCost)});
    out << Update(v.purchasePay, {QStringLiteral("2002")}, Cols{Col("SRVoucher", v.word[6])});
    out << Update(v.purchaseReturn, {QStringLiteral("2003")},
                  Cols{Col("SRVoucher", v.word[7]), Col("SRAccID", v.pDue), Col("CPLVoucher", v.word[8]),
                       Col("CPLAccID", v.pReturn)});
    // Rules that are off are included, so their stored words and accounts are cleared as well.
    for (const PostStockRule& r : v.stock)
        out << Update(r.on, {r.postID},
                      Cols{Col("SRVoucher", r.word), Col("SRAccID", r.srAccID), Col("CPLAccID", r.cplAccID)});
    out << Update(
        v.expenseLoan, {QStringLiteral("4004")},
        Cols{Col("SRVoucher", v.word[15]), Col("SRAccID", v.eLoanReceivable), Col("CPLAccID", v.eLoanCashBank)});
    if (v.expenseIncome) {
        out << Update(
            true, {QStringLiteral("4001")},
            Cols{Col("SRVoucher", v.word[12]), Col("SRAccID", v.incCashBank), Col("CPLAccID", v.incReceivable)});
        out << Update(true, {QStringLiteral("4002")},
                      Cols{Col("SRVoucher", v.word[13]), Col("SRAccID", v.iaExpReceivable)});
    } else {
        out << Update(false, {QStringLiteral("4001"), QStringLiteral("4002")},
                      Cols{Col("SRVoucher", {}), Col("SRAccID", {}), Col("CPLAccID", {})});
    }
    out << Update(v.expense, {QStringLiteral("4003")},
                  Cols{Col("SRVoucher", v.word[14]), Col("SRAccID", v.expCashBank)});
    return out;
}

void SavePostSet(Connection& conn, const QVector<PostRuleStatement>& statements) {
    // If Execute throws, Commit is never reached and the transaction ends uncommitted, so the
    // rules are stored all together or not at all.
    Transaction tx(conn);
    for (const PostRuleStatement& s : statements) conn.Execute(s.sql, s.params);
    tx.Commit();
}
