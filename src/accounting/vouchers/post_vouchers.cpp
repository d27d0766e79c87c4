#include "accounting/vouchers/post_vouchers.h"

#include "accounting/vouchers/voucher_records.h"
#include "accounting/vouchers/voucher_soundness.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "shell/prompt.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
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

// A sum rounded as the posting rounds it (RoundTo, to the cent), as the whole
// number of cents whose hundredth is that very double. Past 2^53 cents (some
// ninety thousand billion) a double no longer holds every cent, and the
// posting refuses the period rather than store a figure it cannot round.
qint64 Cents(double sum) {
    const double rounded = RoundTo(sum, 2);
    constexpr double kLargest = 9007199254740992.0; // 2^53
    const double scaled = rounded * 100.0;
    if (!(std::fabs(scaled) < kLargest)) throw DbError(DbError::kFail, AmountBeyondCentsText());
    const qint64 cents = std::llround(scaled);
    if (double(cents) / 100.0 != rounded) throw DbError(DbError::kFail, AmountBeyondCentsText());
    return cents;
}

} // namespace

QString PostFailedMessage() { return QStringLiteral("过账失败！请检查各凭证是否正确。"); }

namespace {
const QString kUnsoundLead = QStringLiteral("下列已登账的凭证有误，请先取消登账，修改后再登账：");
} // namespace

QString PostFailedMessage(const DbError& error) {
    // Nothing of the vouchers is wrong then: the book itself refused.
    if (error.ByBook()) return error.description;
    if (!error.description.startsWith(kUnsoundLead)) return PostFailedMessage();
    return PostFailedMessage() + QLatin1Char('\n') + error.description;
}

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

    // One read of the period's posted lines gives the voucher check and the
    // sums by account. A posted voucher that may not stand in the balances
    // stops the rebuild before anything is written: summed as it is, its
    // amounts would sit on a parent beside its children's, or on no account,
    // or on one side only.
    const PeriodLines lines = ReadPeriodLines(conn, year, period, true);
    if (!lines.unsound.isEmpty())
        throw DbError(kPostedVoucherUnsound, kUnsoundLead + QLatin1Char('\n') + UnsoundVouchersText(lines.unsound));

    // Nulls in the balance columns of any row become 0 (they would poison every sum).
    conn.Execute(QStringLiteral(
        "UPDATE aMyAccList SET CurrentBal=coalesce(CurrentBal,0),MonthBeginBal=coalesce(MonthBeginBal,0),"
        "cDebit=coalesce(cDebit,0),cCredit=coalesce(cCredit,0),YDebit=coalesce(YDebit,0),"
        "YCredit=coalesce(YCredit,0) WHERE CurrentBal IS NULL OR MonthBeginBal IS NULL OR cDebit IS NULL "
        "OR cCredit IS NULL OR YDebit IS NULL OR YCredit IS NULL"));

    // The sums by account, rolled up in memory to every code prefix at the
    // structure's levels.
    const QVector<int> levels = LevelLengths(accStruct);
    QHash<QString, Sums> rolled;
    rolled.reserve(lines.accounts.size() * 2);
    for (const AccountLineSums& a : lines.accounts) {
        for (int len : levels) {
            if (len >= a.accID.size()) break;
            if (len <= 0) continue;
            Sums& s = rolled[a.accID.left(len)];
            s.debit += a.debit;
            s.credit += a.credit;
        }
        Sums& own = rolled[a.accID];
        own.debit += a.debit;
        own.credit += a.credit;
    }

    // The rolled sums go to the engine as whole cents, which it divides back
    // into the very doubles RoundTo gave: a double printed and read back as
    // text need not come back the same.
    QJsonArray sums;
    for (auto it = rolled.cbegin(); it != rolled.cend(); ++it)
        sums.append(QJsonArray{it.key(), Cents(it->debit), Cents(it->credit)});

    // One statement sets every row of the period, and writes only the rows
    // whose figures change (a second run after the profit-and-loss carry-over
    // changes a few accounts). For each row, with d and c its rolled sums (0
    // without posted lines):
    //   cDebit, cCredit     d, c;
    //   YDebit, YCredit     the period before's year totals (none in period 1
    //                       and in the start period, whose year before the
    //                       book began comes from the snapshot aMyAccIni),
    //                       plus d, c rounded when the account has postings,
    //                       then in the start period plus the snapshot's;
    //   CurrentBal          MonthBeginBal + d - c (debit side) or + c - d,
    //                       rounded; a row without a side keeps its balance.
    const bool startPeriod = startMonth == period && startYear == year;
    const bool carried = period != 1 && !startPeriod;
    const QString yearBefore = carried ? QStringLiteral("coalesce(B.YDebit,0)") : QStringLiteral("0");
    const QString yearBeforeCredit = carried ? QStringLiteral("coalesce(B.YCredit,0)") : QStringLiteral("0");
    QString yd = QStringLiteral("CASE WHEN S.acc IS NULL THEN %1 ELSE Round(%1+S.d,2) END").arg(yearBefore);
    QString yc = QStringLiteral("CASE WHEN S.acc IS NULL THEN %1 ELSE Round(%1+S.c,2) END").arg(yearBeforeCredit);
    if (startPeriod) {
        yd = QStringLiteral("CASE WHEN I.rowid IS NULL THEN %1 ELSE Round(%1+coalesce(I.cDebit,0),2) END").arg(yd);
        yc = QStringLiteral("CASE WHEN I.rowid IS NULL THEN %1 ELSE Round(%1+coalesce(I.cCredit,0),2) END").arg(yc);
    }
    // The rows with postings are found from the sums by the index, the others
    // as those the sums do not name.
    const QString sql =
        QStringLiteral(
            "WITH R(acc,d,c) AS MATERIALIZED (SELECT value->>0,(value->>1)/100.0,(value->>2)/100.0 "
            "FROM json_each(?1)) "
            "UPDATE aMyAccList AS A SET cDebit=X.d,cCredit=X.c,YDebit=X.yd,YCredit=X.yc,CurrentBal=X.bal FROM "
            "(SELECT T.rowid AS id,coalesce(S.d,0) AS d,coalesce(S.c,0) AS c,%1 AS yd,%2 AS yc,"
            "CASE WHEN T.DC IS NULL THEN T.CurrentBal ELSE Round(T.MonthBeginBal+CASE WHEN T.DC<>0 "
            "THEN coalesce(S.d,0)-coalesce(S.c,0) ELSE coalesce(S.c,0)-coalesce(S.d,0) END,2) END AS bal "
            "FROM (SELECT P.rowid AS rid,R.acc,R.d,R.c FROM R JOIN aMyAccList AS P ON P.\"Year\"=?2 AND P.Period=?3 "
            "AND P.AccID=R.acc UNION ALL SELECT P.rowid,NULL,NULL,NULL FROM aMyAccList AS P WHERE P.\"Year\"=?2 "
            "AND P.Period=?3 AND (P.AccID IS NULL OR P.AccID NOT IN (SELECT acc FROM R))) AS S "
            "JOIN aMyAccList AS T ON T.rowid=S.rid %3%4) AS X "
            "WHERE A.rowid=X.id AND (A.cDebit IS NOT X.d OR A.cCredit IS NOT X.c OR A.YDebit IS NOT X.yd "
            "OR A.YCredit IS NOT X.yc OR A.CurrentBal IS NOT X.bal)")
            .arg(yd, yc,
                 carried ? QStringLiteral("LEFT JOIN aMyAccList AS B ON B.AccID=T.AccID AND B.\"Year\"=T.\"Year\" "
                                          "AND B.Period=?4 ")
                         : QString(),
                 startPeriod ? QStringLiteral("LEFT JOIN aMyAccIni AS I ON I.AccID=T.AccID AND I.\"Year\"=T.\"Year\" "
                                              "AND I.Period=T.Period ")
                             : QString());
    QVariantList params{QString::fromUtf8(QJsonDocument(sums).toJson(QJsonDocument::Compact)), int(year), int(period)};
    if (carried) params.append(int(period) - 1);
    conn.Execute(sql, params);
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
        // The period comes from the login state: another copy of the program
        // may have closed it, and its balances are then carried on already.
        if (!IsOpenCurrentPeriod(conn, gCurYear, gCurPeriod)) {
            tx.Rollback();
            frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
            ui::MsgBox(PostPeriodMessage(), ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle));
            return false;
        }
        RebuildCurrentBalances(conn);
        tx.Commit();
        return true;
    } catch (const DbError& e) {
        frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0);
        ui::MsgBox(PostFailedMessage(e), ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle));
        return false;
    }
}

bool PostVouchers() { return PostVouchers(*gConn); }
