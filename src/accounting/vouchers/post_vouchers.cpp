#include "accounting/vouchers/post_vouchers.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "shell/prompt.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace {

struct Sums {
    double debit = 0;
    double credit = 0;
};

// The running sums of the level widths of a code structure ("43222" gives
// 4, 7, 9, 11, 13); a character that is no digit ends the structure.
QVector<int> LevelLengths(const QString& accStruct) {
    QVector<int> out;
    int total = 0;
    for (QChar c : accStruct) {
        if (!c.isDigit()) break;
        total += c.digitValue();
        out.append(total);
    }
    return out;
}

} // namespace

QString PostFailedMessage() { return QStringLiteral("过账失败！请检查各凭证是否正确。"); }

QStringList AccountAncestors(const QString& accID, const QString& accStruct) {
    QStringList out;
    for (int len : LevelLengths(accStruct)) {
        if (len >= accID.size()) break;
        if (len > 0) out.append(accID.left(len));
    }
    return out;
}

short GetStartYear(Connection& conn) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("select StartYear from aglinfo"));
    if (rs.IsEOF()) return gCurYear;
    const QString text = FieldValue(rs.Fields(0)).toString();
    return short(std::lround(MoneyToNumText(text).toDouble()));
}

short GetStartYear() { return GetStartYear(*gConn); }

void RebuildPeriodBalances(Connection& conn, short year, short period, const QString& accStruct, short startYear,
                           short startMonth) {
    Transaction tx(conn);
    const QVariantList yp{int(year), int(period)};

    // Nulls in the balance columns of any row become 0 (they would poison every sum).
    conn.Execute(QStringLiteral(
        "UPDATE aMyAccList SET CurrentBal=coalesce(CurrentBal,0),MonthBeginBal=coalesce(MonthBeginBal,0),"
        "cDebit=coalesce(cDebit,0),cCredit=coalesce(cCredit,0),YDebit=coalesce(YDebit,0),"
        "YCredit=coalesce(YCredit,0) WHERE CurrentBal IS NULL OR MonthBeginBal IS NULL OR cDebit IS NULL "
        "OR cCredit IS NULL OR YDebit IS NULL OR YCredit IS NULL"));

    // One aggregate of the period's posted lines by account, rolled up in memory
    // to every code prefix at the structure's levels.
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT AccID,Sum(Debit),Sum(Credit) FROM aVoucher "
                                                     "WHERE \"Year\"=? AND Period=? AND ISPost<>0 GROUP BY AccID"),
                                      yp);
    const QVector<int> levels = LevelLengths(accStruct);
    QHash<QString, Sums> rolled;
    rolled.reserve(rs.RecordCount() * 2);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString acc = rs.Value(0).toString();
        const double d = rs.Value(1).toDouble();
        const double c = rs.Value(2).toDouble();
        for (int len : levels) {
            if (len >= acc.size()) break;
            if (len <= 0) continue;
            Sums& s = rolled[acc.left(len)];
            s.debit += d;
            s.credit += c;
        }
        Sums& own = rolled[acc];
        own.debit += d;
        own.credit += c;
    }

    const bool startPeriod = startMonth == period && startYear == year;
    conn.Execute(QStringLiteral("UPDATE aMyAccList SET cDebit=0,cCredit=0,YDebit=0,YCredit=0 "
                                "WHERE \"Year\"=? AND Period=?"),
                 yp);
    // The year totals carry on from the period before, except into the start
    // period, whose year before the book began comes from the snapshot.
    if (period != 1 && !startPeriod) {
        conn.Execute(
            QStringLiteral("UPDATE aMyAccList AS A SET YDebit=coalesce(B.YDebit,0),YCredit=coalesce(B.YCredit,0) "
                           "FROM aMyAccList AS B WHERE B.AccID=A.AccID AND B.\"Year\"=A.\"Year\" "
                           "AND B.Period=? AND A.\"Year\"=? AND A.Period=?"),
            {int(period) - 1, int(year), int(period)});
    }
    const QString one = QStringLiteral("UPDATE aMyAccList SET cDebit=?,cCredit=?,YDebit=Round(YDebit+?,2),"
                                       "YCredit=Round(YCredit+?,2) WHERE \"Year\"=? AND Period=? AND AccID=?");
    for (auto it = rolled.cbegin(); it != rolled.cend(); ++it) {
        const double d = RoundTo(it->debit, 2);
        const double c = RoundTo(it->credit, 2);
        conn.Execute(one, {d, c, d, c, int(year), int(period), it.key()});
    }
    if (startPeriod) {
        conn.Execute(QStringLiteral("UPDATE aMyAccList AS A SET YDebit=Round(A.YDebit+coalesce(B.cDebit,0),2),"
                                    "YCredit=Round(A.YCredit+coalesce(B.cCredit,0),2) FROM aMyAccIni AS B "
                                    "WHERE A.AccID=B.AccID AND A.\"Year\"=B.\"Year\" AND A.Period=B.Period "
                                    "AND A.\"Year\"=? AND A.Period=?"),
                     yp);
    }
    conn.Execute(QStringLiteral("UPDATE aMyAccList SET CurrentBal=Round(MonthBeginBal+CASE WHEN DC<>0 "
                                "THEN cDebit-cCredit ELSE cCredit-cDebit END,2) "
                                "WHERE \"Year\"=? AND Period=? AND DC IS NOT NULL"),
                 yp);
    tx.Commit();
}

void RebuildCurrentBalances(Connection& conn) {
    // The start month reads aGLInfo only outside period 1, as the login state has it.
    const short month = GetStartMonth(conn);
    const short startYear = GetStartYear(conn);
    RebuildPeriodBalances(conn, gCurYear, gCurPeriod, gAccStruct, startYear, month);
}

bool PostVouchers(Connection& conn) {
    try {
        Transaction tx(conn);
        RebuildCurrentBalances(conn);
        tx.Commit();
        return true;
    } catch (const DbError&) {
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        ui::MsgBox(PostFailedMessage(), ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle));
        return false;
    }
}

bool PostVouchers() { return PostVouchers(*gConn); }
