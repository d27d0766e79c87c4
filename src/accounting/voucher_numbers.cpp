#include "accounting/voucher_numbers.h"

#include "accounting/line_lists.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/kept_reads.h"
#include "platform/runtime/runtime.h"

#include <limits>
#include <utility>

namespace {

const QString kIsoDate = QStringLiteral("yyyy-mm-dd");

// Replaces a blank text, or one that is no date, by today's date.
QDate DateOrToday(QString& dateText) {
    if (IsBlank(dateText) || !rt::IsDate(dateText)) dateText = rt::Format(rt::Today(), kIsoDate);
    return rt::ToDate(dateText);
}

// Finds the row of aPeriod whose first and last day enclose the date.
bool EnclosingPeriod(Connection& conn, const QDate& date, int* period) {
    for (const BookPeriod& row : BookPeriods(conn)) {
        if (row.begin.isValid() && row.end.isValid() && row.begin <= date && date <= row.end) {
            *period = row.period;
            return true;
        }
    }
    return false;
}

// The current year and period as one number, a key of the kept answers
// (made for every voucher line, so no text is built for it).
int CurrentPeriodKey() { return int(gCurYear) * 100 + int(gCurPeriod); }

} // namespace

QString FormatDateCn(const QString& dateText) {
    const QString text = rt::Format(dateText, QStringLiteral("yyyy年mm月dd日"));
    return text.isEmpty() ? dateText : text;
}

int GetDateYear(Connection& conn, QString& dateText) {
    try {
        const QDate date = DateOrToday(dateText);
        if (!date.isValid()) return 0;
        const int year = date.year();
        if (year == gCurYear) return year;
        int period = 0;
        return EnclosingPeriod(conn, date, &period) ? gCurYear : year;
    } catch (const std::exception&) {
        return 0;
    }
}

int GetDateYear(QString& dateText) { return GetDateYear(*gConn, dateText); }

int GetDatePeriod(Connection& conn, short& year, QString& dateText) {
    const QDate date = DateOrToday(dateText);
    if (year == gCurYear) {
        int period = 0;
        if (EnclosingPeriod(conn, date, &period)) return period;
    }
    return date.month();
}

int GetDatePeriod(short& year, QString& dateText) { return GetDatePeriod(*gConn, year, dateText); }

QString DefaultVoucherDate(Connection& conn) {
    const QVariant last = conn.Scalar(
        QStringLiteral("select max(StampDate) from aVoucher where \"Year\"=? and Period=?"), {gCurYear, gCurPeriod});
    QDate d;
    if (last.isValid() && !last.isNull()) d = rt::ToDate(last.toString());
    if (!d.isValid()) {
        const QVariant begin =
            conn.Scalar(QStringLiteral("select \"Begin\" from aPeriod where isCurrentPeriod<>0 limit 1"));
        if (begin.isValid()) d = rt::ToDate(begin.toString());
    }
    if (!d.isValid()) d = rt::Today();
    return d.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString OrderActionVoucherDate(Connection& conn, const QString& orderDate) {
    QString date = orderDate;
    short year = short(GetDateYear(conn, date));
    const bool earlier = year < gCurYear || (year == gCurYear && GetDatePeriod(conn, year, date) < gCurPeriod);
    if (!earlier) return orderDate;
    const QString today = rt::Format(rt::Today(), kIsoDate);
    return IsInCurrentPeriod(conn, today) ? FormatDateCn(today) : DefaultVoucherDate(conn);
}

QString GetNextVoucherNo(Connection& conn, const QString& voucherWord, short& year, short& period) {
    if (IsBlank(voucherWord)) return QStringLiteral("0");
    if (year < 1) year = gCurYear;
    if (period < 1) period = gCurPeriod;
    // CAST takes the leading digits of the number, as the numbers count; the
    // binary collation lets an index on that expression answer at once.
    const QVariant top =
        conn.Scalar(QStringLiteral("SELECT max(CAST(TransID AS INTEGER) COLLATE BINARY) AS VTID FROM aVoucher "
                                   "WHERE \"Year\"=? AND Period=? AND VoucherType=?"),
                    {int(year), int(period), voucherWord});
    if (!top.isValid() || top.isNull()) return QStringLiteral("1");
    const qint64 largest = std::max<qint64>(top.toLongLong(), 0);
    if (largest >= std::numeric_limits<qint32>::max()) throw DbError(kVoucherNoOverflow, QStringLiteral("溢出"));
    return QString::number(largest + 1);
}

QString GetNextVoucherNo(const QString& voucherWord, short& year, short& period) {
    return GetNextVoucherNo(*gConn, voucherWord, year, period);
}

bool IsLastLevelAcc(Connection& conn, const QString& accID) {
    if (IsBlank(accID)) return false;
    // Every voucher line asks: the answer is read again only after the chart
    // has changed.
    static kvdb::KeptReads<std::pair<int, QString>, bool> kept({"aMyAccList"});
    const QString code = posting::BindText(accID);
    return kept.Get(conn, {CurrentPeriodKey(), code}, [&] {
        return conn.Exists(QStringLiteral("Select AccID From aMyAccList Where \"Year\"=? and Period=? "
                                          "and AccID=? and LastLevel<>0 LIMIT 1"),
                           {int(gCurYear), int(gCurPeriod), code});
    });
}

bool IsLastLevelAcc(const QString& accID) { return IsLastLevelAcc(*gConn, accID); }

QString GetCashBankAccID(Connection& conn, bool isCash) {
    const QChar first = gAccStruct.isEmpty() ? QChar() : gAccStruct.at(0);
    if (first < u'0' || first > u'9') throw DbError(13, QStringLiteral("类型不匹配"));
    const int digits = first.digitValue();
    // Every voucher's check asks: the code is read again only after the chart
    // has changed.
    static kvdb::KeptReads<std::pair<int, bool>, QString> kept({"aMyAccList"});
    const QString accID = kept.Get(conn, {CurrentPeriodKey(), isCash}, [&] {
        // The pattern stands in the text, not as a parameter: a bound pattern
        // makes the engine prepare the statement again at every call.
        const QVariant code = conn.Scalar(
            isCash ? QStringLiteral("Select AccID From aMyAccList Where \"Year\"=? and Period=? and AccName "
                                    "Like '%现金%' Order By AccID LIMIT 1")
                   : QStringLiteral("Select AccID From aMyAccList Where \"Year\"=? and Period=? and AccName "
                                    "Like '%银行%' Order By AccID LIMIT 1"),
            {int(gCurYear), int(gCurPeriod)});
        return code.isValid() ? code.toString() : QString();
    });
    if (!IsBlank(accID)) return accID.left(digits);
    if (digits == 3) return isCash ? QStringLiteral("101") : QStringLiteral("102");
    return isCash ? QStringLiteral("1001") : QStringLiteral("1002");
}

QString GetCashBankAccID(bool isCash) { return GetCashBankAccID(*gConn, isCash); }
