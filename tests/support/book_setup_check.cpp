/*
 * Holds a book's set-up against the catalogue in a second database and lists each rule it breaks.
 * The row of aGLInfo steers most of it: the industry picks the catalogue chart, the account
 * structure gives the length of first-level accounts, and the start year picks the periods. Charts
 * and rights are compared as sets of joined rows, while posting rules and settlement methods are
 * tested by queries that return only the offenders.
 */
#include "support/book_setup_check.h"

#include "platform/db/connection.h"

#include <QDate>
#include <QSet>

namespace {

// Makes one upper-case text of each row, so 1001, Cash, 1 becomes "1001|CASH|1". Two results then
// compare whatever their row order or letter case, provided both queries select the same columns
// in the same order. Repeated rows melt into one.
QSet<QString> Column(Connection& conn, const QString& sql, const QVariantList& params = {}) {
    QSet<QString> out;
    Recordset rs = conn.OpenRecordset(sql, params);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList parts;
        for (int c = 0; c < rs.FieldCount(); ++c) parts << rs.Value(c).toString().toUpper();
        out.insert(parts.join(u'|'));
    }
    return out;
}

// Month and day carry no leading zero, as in 2024年1月5日; the period dates must match this text
// exactly.
QString DateText(const QDate& d) { return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day()); }

} // namespace

QStringList BookSetupProblems(Connection& book, Connection& sys) {
    QStringList p;
    const int admins = book.Scalar(QStringLiteral("Select count(*) From gUser Where UserName='system' "
                                                  "COLLATE NOCASE And UserGroup='管理员组'"))
                           .toInt();
    if (admins != 1) p << QStringLiteral("administrators of 管理员组 named system: %1").arg(admins);

    Recordset gl = book.OpenRecordset(
        QStringLiteral("Select Calling, CallingProperty, AccStruct, StartYear, StartMonth From aGLInfo"));
    // Without this row there is no industry, year or account length to check against, so the
    // problems found so far are returned.
    if (gl.IsEOF()) return p << QStringLiteral("aGLInfo has no row");
    const QString calling = gl.Value(0).toString().trimmed();
    const QString kind = gl.Value(1).toString().trimmed();
    const QString accStruct = gl.Value(2).toString();
    const int year = gl.Value(3).toInt();
    // An industry not found is reported here, and the chart comparison further down is then left
    // out.
    const QVariant code = sys.Scalar(QStringLiteral("Select CallingCode From acalling Where CallingName=?"), {calling});
    if (!code.isValid()) p << QStringLiteral("industry not in the catalogue: ") + calling;
    if (!sys.Exists(QStringLiteral("Select 1 From aCallingProperty Where Property=?"), {kind}))
        p << QStringLiteral("taxpayer kind not in the catalogue: ") + kind;

    Recordset per = book.OpenRecordset(
        QStringLiteral(
            "Select Period, \"Begin\", \"End\", isCurrentPeriod From aPeriod Where \"Year\"=? Order By Period"),
        {year});
    int n = 0, current = 0;
    for (; !per.IsEOF(); per.MoveNext()) {
        ++n;
        const int m = per.Value(0).toInt();
        const QDate b(year, m, 1);
        // Rows come in period order, so the nth must be month n: with periods 1, 2, 4 the third
        // row is reported, and so are those after it. The last day is the first of the next month
        // less one, which gives February 29 days in 2024.
        if (m != n || per.Value(1).toString() != DateText(b) ||
            per.Value(2).toString() != DateText(b.addMonths(1).addDays(-1)))
            p << QStringLiteral("period %1 is no calendar month").arg(m);
        if (per.Value(3).toInt() != 0) ++current;
    }
    if (n != 12) p << QStringLiteral("periods: %1").arg(n);
    if (current != 1) p << QStringLiteral("current periods: %1").arg(current);

    if (code.isValid()) {
        // Only the first character counts: a structure that starts with 4 means first-level
        // accounts of four characters.
        const int len = accStruct.left(1).toInt();
        // The catalogue writes the balance side as text and the book as a number, so both are
        // brought to 1 or 0 before comparing.
        const QSet<QString> chart = Column(
            sys,
            QStringLiteral("Select AccID, AccName, AccType, CASE WHEN DC='借' THEN 1 ELSE 0 END From aCallingAcc "
                           "Where [Length]=? And CallingCode=?"),
            {QString::number(len), code});
        const QSet<QString> presets = Column(
            book, QStringLiteral("Select AccID, AccName, AccType, CASE WHEN DC<>0 THEN 1 ELSE 0 END From aAccList"));
        // Reported separately because an empty chart would equal an empty aAccList and pass the
        // next test.
        if (chart.isEmpty()) p << QStringLiteral("the catalogue has no chart for this industry and length");
        if (presets != chart) p << QStringLiteral("aAccList differs from the industry's chart");
        const QSet<QString> firstLevel =
            Column(book,
                   QStringLiteral(
                       "Select DISTINCT AccID, AccName, AccType, CASE WHEN DC<>0 THEN 1 ELSE 0 END From "
                       "aMyAccList Where length(AccID)=? And \"Year\"=? And Period=(Select StartMonth From aGLInfo)"),
                   {len, year});
        if (firstLevel != chart) p << QStringLiteral("first-level accounts differ from the industry's chart");
    }

    const QSet<QString> nodes = Column(sys, QStringLiteral("Select MenuID From Menu Where usable<>0"));
    const QSet<QString> rights =
        Column(book, QStringLiteral("Select MenuID From guserform Where UserName='System' COLLATE NOCASE"));
    // The set hides repeats, so the rows are counted too: nodes A and B against rows A, B, B agree
    // as sets but differ as 2 and 3.
    const int rightRows =
        book.Scalar(QStringLiteral("Select count(*) From guserform Where UserName='System' COLLATE NOCASE")).toInt();
    if (nodes != rights || rightRows != nodes.size())
        p << QStringLiteral("rights rows differ from the usable menu nodes");

    // A rule that is on posts in the book's own words to last-level accounts of
    // the open period, and so does every settlement method that names an account.
    const QString leaf = QStringLiteral(
        "(Select AccID From aMyAccList Where LastLevel<>0 And (\"Year\",Period)=(Select \"Year\",Period From aPeriod "
        "Where isCurrentPeriod<>0))");
    // An empty word or account is allowed; only one that is filled in and unknown is reported.
    // When no period is current the list of last-level accounts is empty, so every account named
    // by an active rule is reported.
    Recordset rules = book.OpenRecordset(
        QStringLiteral(
            "Select PostID From aPostSet Where IsAutoPost<>0 And ("
            "(ifnull(SRVoucher,'')<>'' And SRVoucher Not In (Select sysWord From aVoucherType)) Or "
            "(ifnull(CPLVoucher,'')<>'' And CPLVoucher Not In (Select sysWord From aVoucherType)) Or "
            "(ifnull(SRAccID,'')<>'' And SRAccID Not In %1) Or (ifnull(CPLAccID,'')<>'' And CPLAccID Not In %1)) "
            "Order By PostID")
            .arg(leaf));
    for (; !rules.IsEOF(); rules.MoveNext())
        p << QStringLiteral("posting rule %1 is on with a word or account the book lacks")
                 .arg(rules.Value(0).toString());
    Recordset methods = book.OpenRecordset(
        QStringLiteral("Select PayMentID From aPayTerms Where ifnull(CashBank,'')<>'' And CashBank Not In %1")
            .arg(leaf));
    for (; !methods.IsEOF(); methods.MoveNext())
        p << QStringLiteral("settlement method %1 names no last-level account").arg(methods.Value(0).toString());

    for (const char* key : {"QuantityPrecision", "PricePrecison", "DeptEncodeRule", "ItemCategoryRule"}) {
        const QString v =
            book.Scalar(QStringLiteral("Select SysValue From gSystem Where SysID=?"), {QString::fromLatin1(key)})
                .toString();
        bool ok = false;
        // Tests only that the value reads as a whole number, not its range: 0 passes, while an
        // empty text or "2.5" is reported.
        v.toInt(&ok);
        if (!ok) p << QStringLiteral("gSystem %1 is no number: %2").arg(QString::fromLatin1(key), v);
    }
    return p;
}
