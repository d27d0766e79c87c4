/*
 * Loads a book's parameters and current period into login-state globals, and answers the small
 * queries that windows and saves make later. LoadBookSettings and LoadCurrentPeriod fill the
 * globals; GetStartMonth and GetAccLevel then work from them, so the loaders must have run first.
 * Most queries take a Connection and have a twin that passes gConn. Values asked for repeatedly go
 * through a static KeptReads named after the table they come from, while the rest query the
 * database on each call.
 */
#include "common/book_settings.h"

#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/kept_reads.h"
#include "platform/runtime/runtime.h"

// The match is on the exact word: 收 gives 2, 银付 gives 3, and anything else, an empty word
// included, gives 1.
int VoucherWordSchemeOf(const QString& word) {
    static const QStringList two = {QStringLiteral("收"), QStringLiteral("付"), QStringLiteral("转")};
    static const QStringList three = {QStringLiteral("现收"), QStringLiteral("现付"), QStringLiteral("银收"),
                                      QStringLiteral("银付"), QStringLiteral("转账")};
    if (two.contains(word)) return 2;
    if (three.contains(word)) return 3;
    return 1;
}

// Values are gathered in locals and assigned to the globals only at the end, so a read that fails
// halfway cannot leave settings of two books mixed.
void LoadBookSettings(Connection& conn) {
    QString accStruct = QStringLiteral("43222");
    bool mustCheck = false, sameMan = false, isCombine = true;
    int scheme = 1;
    try {
        // Thrown here so that a closed connection ends in the same handler as a failed query.
        if (!conn.IsOpen()) throw DbError(DbError::kFail, QStringLiteral("没有打开的账套"));
        Recordset rs =
            conn.OpenRecordset(QStringLiteral("Select AccStruct,IsMustCheck,IsSameMan,IsCombine From aGLInfo"));
        if (!rs.IsEOF()) {
            const QString s = FieldValue(rs.Fields(QStringLiteral("AccStruct"))).toString();
            accStruct = IsBlank(s) ? QStringLiteral("43222") : s;
            mustCheck = FieldValue(rs.Fields(QStringLiteral("IsMustCheck"))).toBool();
            sameMan = FieldValue(rs.Fields(QStringLiteral("IsSameMan"))).toBool();
            isCombine = FieldValue(rs.Fields(QStringLiteral("IsCombine"))).toBool();
        }
        Recordset words =
            conn.OpenRecordset(QStringLiteral("SELECT sysWord as 凭证字 FROM aVoucherType group by sysWord LIMIT 1"));
        if (!words.IsEOF()) scheme = VoucherWordSchemeOf(FieldValue(words.Fields(0)).toString());
    } catch (const DbError&) {
        // The second query can fail after the first has already filled these locals, so each one
        // is set back to its default.
        accStruct = QStringLiteral("43222");
        mustCheck = sameMan = false;
        isCombine = true;
        scheme = 1;
    }
    gAccStruct = accStruct;
    gMustCheck = mustCheck;
    gSameMan = sameMan;
    gIsCombine = isCombine;
    gVoucherWordScheme = scheme;
}

void LoadBookSettings() {
    // Without a book the defaults apply, as for a book that cannot be read.
    Connection none;
    LoadBookSettings(gConn ? *gConn : none);
}

// Without a current row gCurYear and gCurPeriod keep their earlier values; only the returned 0
// tells the caller. A DbError is not caught here, unlike in LoadBookSettings.
short LoadCurrentPeriod(Connection& conn) {
    short period = 0;
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select * from aperiod Where iscurrentperiod=1"));
    if (!rs.IsEOF()) {
        gCurYear = short(FieldValue(rs.Fields(QStringLiteral("year"))).toInt());
        gCurPeriod = short(FieldValue(rs.Fields(QStringLiteral("period"))).toInt());
        period = gCurPeriod;
    }
    gMoneyDecimals = 2;
    gCurrencyName = QStringLiteral("人民币");
    gCurrencySymbol = QStringLiteral("￥");
    return period;
}

// Dereferences gConn untested, so a book must be connected before the call.
short LoadCurrentPeriod() { return LoadCurrentPeriod(*gConn); }

bool IsOpenCurrentPeriod(Connection& conn, short year, short period) {
    // Asked for every automatic voucher: kept until aPeriod changes (also by
    // another connection's commit).
    static kvdb::KeptReads<int, bool> kept({"aPeriod"});
    // Year and period are packed into one key: 2024 and 3 give 202403. Keys stay distinct while
    // periods are below 100.
    return kept.Get(conn, int(year) * 100 + int(period), [&] {
        return conn.Exists(QStringLiteral("SELECT 1 FROM aPeriod WHERE \"Year\" = ? AND Period = ? "
                                          "AND isCurrentPeriod <> 0 AND IFNULL(Flag, 0) = 0"),
                           {year, period});
    });
}

// Both end days count as inside. Text that is no date, a missing current row or an unreadable
// bound gives false.
bool IsInCurrentPeriod(Connection& conn, const QString& dateText) {
    if (!rt::IsDate(dateText)) return false;
    const QDate date = rt::ToDate(dateText);
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select * from aperiod Where iscurrentperiod=1"));
    if (rs.IsEOF()) return false;
    const QDate begin = rt::ToDate(FieldValue(rs.Fields(QStringLiteral("Begin"))).toString());
    const QDate end = rt::ToDate(FieldValue(rs.Fields(QStringLiteral("End"))).toString());
    return begin.isValid() && end.isValid() && begin <= date && date <= end;
}

bool IsInCurrentPeriod(const QString& dateText) { return IsInCurrentPeriod(*gConn, dateText); }

// With a period of 1 to 31 March, 5 April proposes 31 March and 20 February proposes 1 March. A
// bound that is not a valid date is skipped, so it does not limit the day.
QDate ProposedDate(Connection& conn) {
    const QDate today = rt::Today();
    if (!conn.IsOpen()) return today;
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select [Begin],[End] from aperiod Where iscurrentperiod=1"));
    if (rs.IsEOF()) return today;
    const QDate begin = rt::ToDate(FieldValue(rs.Fields(0)).toString());
    const QDate end = rt::ToDate(FieldValue(rs.Fields(1)).toString());
    if (end.isValid() && today > end) return end;
    if (begin.isValid() && today < begin) return begin;
    return today;
}

QDate ProposedDate() { return gConn ? ProposedDate(*gConn) : rt::Today(); }

QString ProposedDateText() { return ProposedDate().toString(QStringLiteral("yyyy年MM月dd日")); }

QString DateTextOrProposed(const QString& text) {
    const QDate d = rt::TypedDate(TrimSpaces(text));
    return d.isValid() ? d.toString(QStringLiteral("yyyy年MM月dd日")) : ProposedDateText();
}

QList<BookPeriod> BookPeriods(Connection& conn) {
    static kvdb::KeptReads<int, QList<BookPeriod>> kept({"aPeriod"});
    // The whole table is kept as one entry, hence the constant key.
    return kept.Get(conn, 0, [&] {
        QList<BookPeriod> periods;
        Recordset rs = conn.OpenRecordset(QStringLiteral("Select Period,[Begin],[End] From aPeriod"));
        for (; !rs.IsEOF(); rs.MoveNext())
            periods.append({FieldValue(rs.Fields(0)).toInt(), rt::ToDate(FieldValue(rs.Fields(1)).toString()),
                            rt::ToDate(FieldValue(rs.Fields(2)).toString())});
        return periods;
    });
}

short GetStartMonth(Connection& conn) {
    // The first period needs no query. In later periods a book without an aGLInfo row yields the
    // current period itself.
    if (gCurPeriod == 1) return 1;
    Recordset rs = conn.OpenRecordset(QStringLiteral("select StartMonth from aglinfo"));
    if (rs.IsEOF()) return gCurPeriod;
    return short(FieldValue(rs.Fields(0)).toInt());
}

short GetStartMonth() { return GetStartMonth(*gConn); }

bool GetStartFlag(Connection& conn) {
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select * from aGLInfo"));
    if (rs.IsEOF()) return false;
    return FieldValue(rs.Fields(QStringLiteral("StartFlag"))).toBool();
}

bool GetStartFlag() { return GetStartFlag(*gConn); }

// A missing row and an empty stored value look the same to the caller.
QString GetSysValue(Connection& conn, const QString& sysId) {
    // Saves ask for the decimals on every line: the value is read again only
    // after gSystem has changed.
    static kvdb::KeptReads<QString, QString> kept({"gSystem"});
    return kept.Get(conn, sysId, [&] {
        // The key is bound, so a key with an apostrophe cannot break the query.
        Recordset rs = conn.OpenRecordset(QStringLiteral("select * from gSystem where SysId=?"), {sysId});
        if (rs.IsEOF()) return QString();
        return FieldValue(rs.Fields(QStringLiteral("sysValue"))).toString();
    });
}

QString GetSysValue(const QString& sysId) { return GetSysValue(*gConn, sysId); }

int GetHelpContextID(const QString& menuKey) {
    // The menu catalogue is read through gSysConn, not the book's connection; without it the
    // result is 0, as for an unknown key.
    if (!gSysConn) return 0;
    Recordset rs = gSysConn->OpenRecordset(QStringLiteral("Select * from Menu where MenuKey=?"), {menuKey});
    if (rs.IsEOF()) return 0;
    return FieldValue(rs.Fields(QStringLiteral("HelpContextID"))).toInt();
}

// Adds up the digits of gAccStruct until they cover the code's length. With 43222 the levels end
// at 4, 7, 9, 11 and 13 characters, so a 7-character code is level 2, and so is one of 5. A code
// longer than 13 gets the last level, 5, and an empty code gets 1.
short GetAccLevel(const QString& accountCode) {
    const int length = accountCode.length();
    int total = 0;
    short level = 0;
    for (const QChar ch : gAccStruct) {
        // A character that is not a digit adds no length but still counts as a level.
        if (ch.isDigit()) total += ch.digitValue();
        ++level;
        if (total >= length) break;
    }
    return level;
}
