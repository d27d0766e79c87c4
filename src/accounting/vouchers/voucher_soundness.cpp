#include "accounting/vouchers/voucher_soundness.h"

#include "common/field_value.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

QString AccountMissingReason(const QString& line, const QString& accID) {
    const bool blank = accID.trimmed().isEmpty();
    return QStringLiteral("该凭证第%1行的科目%2不在本期科目表中，请先补全凭证的科目！")
        .arg(line, blank ? QStringLiteral("为空，") : QStringLiteral("“%1”").arg(accID));
}

QString AccountNotLastLevelReason(const QString& line, const QString& accID) {
    return QStringLiteral("该凭证第%1行的科目“%2”已有下级科目，不是末级科目，请先将金额改记到它的下级科目！")
        .arg(line, accID);
}

QString VoucherUnbalancedReason() { return QStringLiteral("该凭证借贷方发生额不平，请先调整凭证！"); }

QString VoucherIncompleteReason() {
    return QStringLiteral("该凭证是不完整的凭证（自动转账设置有错误），请先在凭证审核窗口中逐张核对审核！");
}

QString UnsoundVoucherText(const UnsoundVoucher& v) {
    return QStringLiteral("凭证 %1-%2：%3").arg(v.word, v.number, v.reason);
}

QString UnsoundVouchersText(const QVector<UnsoundVoucher>& vouchers, int shown) {
    QStringList lines;
    for (int i = 0; i < vouchers.size() && i < shown; ++i) lines << UnsoundVoucherText(vouchers.at(i));
    if (vouchers.size() > shown) lines << QStringLiteral("……共 %1 张凭证").arg(vouchers.size());
    return lines.join(QLatin1Char('\n'));
}

QVector<UnsoundVoucher> UnsoundVouchers(Connection& conn, short year, short period, bool postedOnly) {
    // ?3: only posted lines when set.
    const QVariantList yp{int(year), int(period), postedOnly ? 1 : 0};
    QVector<UnsoundVoucher> out;
    QHash<QString, int> at; // word + '\n' + number -> index in out
    const auto add = [&](const QString& word, const QString& number, const QString& reason) {
        const QString key = word + QLatin1Char('\n') + number;
        if (at.contains(key)) return;
        at.insert(key, int(out.size()));
        out.append({word, number, reason});
    };

    // Lines whose account fails, each voucher's lowest line first. The
    // distinct accounts of the period's lines come from the posting index
    // alone and are each judged once against the period's chart (an account
    // being last-level when any of its rows says so, as the voucher window's
    // lookup has it); only then, and only for the accounts that fail (usually
    // none), are lines read, each account's through the index. Joined the
    // other way round the engine would try every account on every line.
    Recordset lines = conn.OpenRecordset(
        QStringLiteral("WITH F(AccID,last) AS MATERIALIZED (SELECT AccID,last FROM (SELECT U.AccID,"
                       "(SELECT max(coalesce(C.LastLevel,0)<>0) FROM aMyAccList AS C "
                       "WHERE C.\"Year\"=?1 AND C.Period=?2 AND C.AccID=U.AccID) AS last "
                       "FROM (SELECT DISTINCT v.AccID FROM aVoucher AS v "
                       "WHERE v.\"Year\"=?1 AND v.Period=?2 AND (?3=0 OR v.ISPost<>0)) AS U) "
                       "WHERE coalesce(last,0)=0 OR trim(coalesce(AccID,''))='') "
                       "SELECT v.VoucherType,v.TransID,v.Line,v.AccID,F.last FROM F CROSS JOIN aVoucher AS v "
                       "WHERE v.AccID IS F.AccID AND v.\"Year\"=?1 AND v.Period=?2 AND (?3=0 OR v.ISPost<>0) "
                       "ORDER BY v.VoucherType,v.TransID,CAST(v.Line AS INTEGER)"),
        yp);
    for (; !lines.IsEOF(); lines.MoveNext()) {
        const QString acc = FieldValue(lines.Fields(3)).toString();
        const QVariant last = lines.Value(4);
        const QString line = FieldValue(lines.Fields(2)).toString();
        add(FieldValue(lines.Fields(0)).toString(), FieldValue(lines.Fields(1)).toString(),
            acc.trimmed().isEmpty() || last.isNull() ? AccountMissingReason(line, acc)
                                                     : AccountNotLastLevelReason(line, acc));
    }

    // Debits against credits in whole cents, each line rounded to the cent as
    // the voucher's own totals are; and the incomplete mark.
    Recordset sums = conn.OpenRecordset(
        QStringLiteral(
            "SELECT v.VoucherType,v.TransID,"
            "sum(CAST(Round(coalesce(v.Debit,0)*100) AS INTEGER))-"
            "sum(CAST(Round(coalesce(v.Credit,0)*100) AS INTEGER)) AS diff,max(coalesce(v.IsFalse,0)<>0) AS mark "
            "FROM aVoucher AS v WHERE v.\"Year\"=?1 AND v.Period=?2 AND (?3=0 OR v.ISPost<>0) "
            "GROUP BY v.VoucherType,v.TransID HAVING diff<>0 OR mark<>0"),
        yp);
    for (; !sums.IsEOF(); sums.MoveNext())
        add(FieldValue(sums.Fields(0)).toString(), FieldValue(sums.Fields(1)).toString(),
            sums.Value(2).toLongLong() != 0 ? VoucherUnbalancedReason() : VoucherIncompleteReason());

    std::sort(out.begin(), out.end(), [](const UnsoundVoucher& a, const UnsoundVoucher& b) {
        if (a.word != b.word) return a.word < b.word;
        const qlonglong x = a.number.toLongLong(), y = b.number.toLongLong();
        if (x != y) return x < y;
        return a.number < b.number;
    });
    return out;
}
