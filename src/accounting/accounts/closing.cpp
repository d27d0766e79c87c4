#include "accounting/accounts/closing.h"

#include "accounting/vouchers/voucher_soundness.h"
#include "common/book_files.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/engine_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace {

constexpr int kInfo = int(ui::vbOKOnly) | ui::vbInformation;
constexpr int kQuestion = int(ui::vbYesNo) | ui::vbInformation;

const QString kNewPeriod = QStringLiteral("NewPeriod"); // the next year's periods, scratch
const QString kPromptText = QStringLiteral("正在进行月末结转处理......");

std::function<void(const QString&)>& StatementHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// Every statement of the closing's transaction goes through here.
int Run(Connection& conn, const QString& sql, const QVariantList& params = {}) {
    if (StatementHook()) StatementHook()(sql);
    return conn.Execute(sql, params);
}

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The SELECT INTO of the old engine: a new table with the source's own
// declarations (types, NOCASE, defaults), then the source's rows.
void CopyTable(Connection& conn, const QString& target, const QString& source, const QString& where,
               const QVariantList& params) {
    const QString create =
        conn.Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                    {source})
            .toString();
    const int open = create.indexOf(QLatin1Char('('));
    if (open < 0) throw DbError(DbError::kSyntax, QStringLiteral("找不到表 ") + source);
    Run(conn, QStringLiteral("CREATE TABLE ") + Quoted(target) + QLatin1Char(' ') + create.mid(open));
    Run(conn, QStringLiteral("INSERT INTO ") + Quoted(target) + QStringLiteral(" SELECT * FROM ") + source + where,
        params);
}

void Index(Connection& conn, const QString& table, const QString& suffix, const QString& columns) {
    Run(conn, QStringLiteral("CREATE INDEX ") + Quoted(table + QLatin1Char('_') + suffix) + QStringLiteral(" ON ") +
                  Quoted(table) + QStringLiteral(" (") + columns + QLatin1Char(')'));
}

// The period's figures carried into target year/period.
void CarryStock(Connection& conn, short year, short period, short toYear, short toPeriod) {
    Run(conn, QStringLiteral("DELETE FROM aAccItems WHERE iYear = ? AND iPeriod = ?"), {toYear, toPeriod});
    Run(conn,
        QStringLiteral("INSERT INTO aAccItems (iYear, iPeriod, ItemID, BeginQty, CurrentQty, BeginTotal, "
                       "CurrentTotal, iCost) SELECT ?, ?, ItemID, CurrentQty, CurrentQty, CurrentTotal, CurrentTotal, "
                       "iCost FROM aAccItems WHERE iYear = ? AND iPeriod = ?"),
        {toYear, toPeriod, year, period});
}

void CarryCashBank(Connection& conn, short year, short period, short toYear, short toPeriod, bool yearEnd) {
    Run(conn, QStringLiteral("DELETE FROM aCashBank WHERE cYear = ? AND cPeriod = ?"), {toYear, toPeriod});
    const QString yearTotals =
        yearEnd ? QStringLiteral("0, 0") : QStringLiteral("IFNULL(YDebit, 0), IFNULL(YCredit, 0)");
    Run(conn,
        QStringLiteral("INSERT INTO aCashBank (CBName, cYear, cPeriod, IsCash, AccID, BankName, BankAccounts, "
                       "BeginBal, CurrentBal, cDebit, cCredit, YDebit, YCredit) "
                       "SELECT IFNULL(CBName, ''), ?, ?, CASE WHEN IFNULL(IsCash, 0) <> 0 THEN 1 ELSE 0 END, "
                       "IFNULL(AccID, ''), IFNULL(BankName, ''), IFNULL(BankAccounts, ''), IFNULL(CurrentBal, 0), "
                       "IFNULL(CurrentBal, 0), 0, 0, ") +
            yearTotals + QStringLiteral(" FROM aCashBank WHERE cYear = ? AND cPeriod = ? ORDER BY rowid"),
        {toYear, toPeriod, year, period});
}

// The period's account rows carried into toYear/toPeriod as new rows: every
// column as it stands, but those the carry sets (the current amounts cleared
// and the balance become the opening one; at a year end the year totals too).
// The rows that were there are replaced; a row the period holds twice over is
// carried once.
void CarryAccounts(Connection& conn, short year, short period, short toYear, short toPeriod, bool yearEnd) {
    QHash<QString, QString> set{{QStringLiteral("year"), QStringLiteral("?1")},
                                {QStringLiteral("period"), QStringLiteral("?2")},
                                {QStringLiteral("cdebit"), QStringLiteral("0")},
                                {QStringLiteral("ccredit"), QStringLiteral("0")},
                                {QStringLiteral("monthbeginbal"), QStringLiteral("CurrentBal")}};
    if (yearEnd) {
        set.insert(QStringLiteral("ydebit"), QStringLiteral("0"));
        set.insert(QStringLiteral("ycredit"), QStringLiteral("0"));
        set.insert(QStringLiteral("yrbegining"), QStringLiteral("CurrentBal"));
    }
    QStringList names, values;
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT name FROM pragma_table_info('aMyAccList') ORDER BY cid"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = rs.Value(0).toString();
        names << Quoted(name);
        values << set.value(name.toLower(), Quoted(name));
    }
    Run(conn, QStringLiteral("DELETE FROM aMyAccList WHERE \"Year\" = ? AND Period = ?"), {toYear, toPeriod});
    Run(conn,
        QStringLiteral("INSERT INTO aMyAccList (") + names.join(QLatin1Char(',')) + QStringLiteral(") SELECT ") +
            values.join(QLatin1Char(',')) +
            QStringLiteral(" FROM (SELECT DISTINCT * FROM aMyAccList WHERE \"Year\" = ?3 AND Period = ?4)"),
        {toYear, toPeriod, year, period});
}

void MonthEnd(Connection& conn, short year, short period) {
    const short next = short(period + 1);
    CarryAccounts(conn, year, period, year, next, false);
    Run(conn, QStringLiteral("UPDATE aPeriod SET Flag = 1, isCurrentPeriod = 0 WHERE \"Year\" = ? AND Period = ?"),
        {year, period});
    Run(conn, QStringLiteral("UPDATE aPeriod SET isCurrentPeriod = 1 WHERE \"Year\" = ? AND Period = ?"), {year, next});
    CarryStock(conn, year, period, year, next);
}

short NextYear(short year) {
    if (year >= 32767) throw DbError(DbError::kFail, QStringLiteral("溢出"));
    return short(year + 1);
}

void YearEnd(Connection& conn, short year, short lastPeriod) {
    const short next = NextYear(year);
    CarryAccounts(conn, year, lastPeriod, next, 1, true);
    CarryStock(conn, year, lastPeriod, next, 1);
    ArchiveYear(conn, year);
    BuildNextYearPeriods(conn, year);
}

} // namespace

void SetClosingStatementHook(std::function<void(const QString&)> hook) { StatementHook() = std::move(hook); }

bool IsProfitLossCarried(Connection& conn, short year, short period) {
    return !conn.Exists(QStringLiteral("SELECT 1 FROM aMyAccList WHERE \"Year\" = ? AND Period = ? "
                                       "AND AccType LIKE '损益%' AND CurrentBal <> 0 LIMIT 1"),
                        {year, period});
}

short GetLastPeriod(Connection& conn, short year) {
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("SELECT MAX(Val(Period)) FROM aPeriod WHERE \"Year\" = ?"), {year});
    if (rs.IsEOF()) return 12;
    return short(FieldValue(rs.Fields(0)).toInt());
}

namespace {
int FirstLevelLength() {
    const int d1 = gAccStruct.isEmpty() || !gAccStruct[0].isDigit() ? 0 : gAccStruct[0].digitValue();
    return d1 > 0 ? d1 : 4;
}
} // namespace

double GetTypeBalance(Connection& conn, short year, short period, const QString& accType, bool debitSide) {
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("SELECT CASE WHEN DC <> 0 THEN SUM(CurrentBal) ELSE 0 END AS DC1, "
                       "CASE WHEN DC <> 0 THEN 0 ELSE SUM(CurrentBal) END AS DC2 FROM aMyAccList "
                       "WHERE \"Year\" = ? AND Period = ? AND substr(AccType, 1, 2) = ? AND length(AccID) = ? "
                       "GROUP BY AccType, DC <> 0 ORDER BY AccType"),
        {year, period, accType, FirstLevelLength()});
    if (rs.IsEOF()) return 0;
    double dc1 = 0, dc2 = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        dc1 += FieldValue(rs.Fields(0)).toDouble();
        dc2 += FieldValue(rs.Fields(1)).toDouble();
    }
    return RoundTo(debitSide ? dc1 - dc2 : dc2 - dc1, 2);
}

double GetProfitLossBalance(Connection& conn, short year, short period, bool dc) {
    const QVariant v = conn.Scalar(QStringLiteral("SELECT SUM(CurrentBal) FROM aMyAccList WHERE \"Year\" = ? AND "
                                                  "Period = ? AND substr(AccType, 1, 2) = '损益' AND length(AccID) = ? "
                                                  "AND (DC <> 0) = ?"),
                                   {year, period, FirstLevelLength(), dc ? 1 : 0});
    return v.isNull() ? 0.0 : v.toDouble();
}

bool CheckBalanceEquation(Connection& conn, short year, short period) {
    const double left = GetTypeBalance(conn, year, period, QStringLiteral("成本"), true) +
                        GetTypeBalance(conn, year, period, QStringLiteral("资产"), true) +
                        GetProfitLossBalance(conn, year, period, true);
    const double right = GetTypeBalance(conn, year, period, QStringLiteral("权益"), false) +
                         GetTypeBalance(conn, year, period, QStringLiteral("负债"), false) +
                         GetProfitLossBalance(conn, year, period, false);
    return QString::number(left, 'g', 15) == QString::number(right, 'g', 15);
}

namespace {

struct AccountFigures {
    QString name;
    // DC; a row without a side counts as credit, as in the balance test.
    bool debit = true;
    qint64 current = 0, cDebit = 0, cCredit = 0; // whole cents
};

qint64 CentsOf(const QVariant& v) { return std::llround(RoundTo(v.isNull() ? 0.0 : v.toDouble(), 2) * 100.0); }

QString MoneyText(qint64 cents) { return QString::number(double(cents) / 100.0, 'f', 2); }

} // namespace

QString ParentBalanceProblem(Connection& conn, short year, short period) {
    QVector<int> levels;
    int length = 0;
    for (QChar c : gAccStruct) {
        if (!c.isDigit()) break;
        length += c.digitValue();
        if (length > 0 && (levels.isEmpty() || levels.last() != length)) levels.append(length);
    }
    if (levels.size() < 2) return QString();

    QHash<QString, AccountFigures> accounts;
    QStringList order;
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("SELECT AccID, AccName, DC, CurrentBal, cDebit, cCredit "
                                          "FROM aMyAccList WHERE \"Year\" = ? AND Period = ? ORDER BY AccID"),
                           {year, period});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString id = FieldValue(rs.Fields(0)).toString();
        if (id.isEmpty() || accounts.contains(id)) continue; // a row held twice over counts once
        AccountFigures a;
        a.name = FieldValue(rs.Fields(1)).toString();
        a.debit = rs.Value(2).toDouble() != 0;
        a.current = CentsOf(rs.Value(3));
        a.cDebit = CentsOf(rs.Value(4));
        a.cCredit = CentsOf(rs.Value(5));
        accounts.insert(id, a);
        order << id;
    }

    // Each parent against the sum of its children of the next level (or of a
    // deeper one, where the level between is missing), on the parent's side;
    // the first that differs is named.
    struct Sum {
        bool any = false;
        qint64 current = 0, cDebit = 0, cCredit = 0;
    };
    QHash<QString, Sum> sums;
    for (const QString& id : order) {
        const int at = levels.indexOf(int(id.size()));
        if (at <= 0) continue;
        // The nearest ancestor the chart holds: the rebuild rolls an account
        // up to every code prefix there is, a missing level between them or not.
        auto parent = accounts.constEnd();
        for (int up = at - 1; up >= 0 && parent == accounts.constEnd(); --up)
            parent = accounts.constFind(id.left(levels.at(up)));
        if (parent == accounts.constEnd()) continue;
        const AccountFigures& child = accounts[id];
        Sum& s = sums[parent.key()];
        s.any = true;
        s.current += child.debit == parent->debit ? child.current : -child.current;
        s.cDebit += child.cDebit;
        s.cCredit += child.cCredit;
    }
    for (const QString& id : order) {
        const auto s = sums.constFind(id);
        if (s == sums.constEnd() || !s->any) continue;
        const AccountFigures& a = accounts[id];
        QString what;
        if (s->current != a.current)
            what = QStringLiteral("期末余额 %1，下级科目合计 %2").arg(MoneyText(a.current), MoneyText(s->current));
        else if (s->cDebit != a.cDebit)
            what = QStringLiteral("本期借方 %1，下级科目合计 %2").arg(MoneyText(a.cDebit), MoneyText(s->cDebit));
        else if (s->cCredit != a.cCredit)
            what = QStringLiteral("本期贷方 %1，下级科目合计 %2").arg(MoneyText(a.cCredit), MoneyText(s->cCredit));
        if (!what.isEmpty()) return QStringLiteral("科目 %1 %2：%3").arg(id, a.name, what);
    }
    return QString();
}

YearEndBackup BackupBeforeYearEnd(Connection& conn, QWidget* owner, short year, short lastPeriod, QString* error) {
    const QString proposed = QStringLiteral("Bak") + QString::number(year) + QString::number(lastPeriod);
    QString name = ui::GetSaveFileName(owner, QString(), QStringLiteral("*.kv|*.kv"),
                                       QFileInfo(conn.Path()).absolutePath(), proposed);
    if (IsBlank(name)) return YearEndBackup::Cancelled;
    // The copy that follows paints nothing while it works.
    ui::ClearClosedDialogs();
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".kv");
    QString reason;
    if (IsSameFile(name, conn.Path()))
        reason = QStringLiteral("备份文件不能是当前账套文件本身");
    else if (CopyBookWhole(conn, name, &reason))
        return YearEndBackup::Made;
    if (error) *error = reason;
    return YearEndBackup::Failed;
}

void ArchiveYear(Connection& conn, short year) {
    const QString y = QString::number(year);
    const QString voucher = y + QStringLiteral("_aVoucher"), list = y + QStringLiteral("_aMyaccList"),
                  ini = y + QStringLiteral("_aMyaccIni"), period = y + QStringLiteral("_aPeriod");
    CopyTable(conn, voucher, QStringLiteral("aVoucher"), QString(), {});
    Index(conn, voucher, QStringLiteral("Voucher"), QStringLiteral("\"Year\", Period, VoucherType, TransID"));
    Index(conn, voucher, QStringLiteral("AccID"), QStringLiteral("AccID"));
    CopyTable(conn, list, QStringLiteral("aMyAccList"), QStringLiteral(" WHERE \"Year\" = ?"), {year});
    Index(conn, list, QStringLiteral("Year"), QStringLiteral("\"Year\", Period, AccID"));
    CopyTable(conn, ini, QStringLiteral("aMyAccIni"), QStringLiteral(" WHERE \"Year\" = ?"), {year});
    CopyTable(conn, period, QStringLiteral("aPeriod"), QStringLiteral(" WHERE \"Year\" = ?"), {year});

    Run(conn, QStringLiteral("DELETE FROM aVoucher"));
    Run(conn, QStringLiteral("DELETE FROM aMyAccList WHERE \"Year\" = ?"), {year});
    Run(conn, QStringLiteral("DELETE FROM aMyAccIni WHERE \"Year\" = ?"), {year});
    Run(conn,
        QStringLiteral(
            "DELETE FROM aBankAccessDetail WHERE OrderID IN (SELECT OrderID FROM aBankAccess WHERE cYear = ?)"),
        {year});
    Run(conn, QStringLiteral("DELETE FROM aBankAccess WHERE cYear = ?"), {year});
    // Advances settled to the cent: the amounts are compared as whole cents,
    // since two doubles that print alike need not be equal.
    Run(conn, QStringLiteral("DELETE FROM aEmpExpense WHERE CAST(ROUND(money * 100) AS INTEGER) = "
                             "CAST(ROUND(moneyPay * 100) AS INTEGER)"));
    Run(conn,
        QStringLiteral(
            "DELETE FROM aExpenseDetail WHERE ExpenseID IN (SELECT ExpenseID FROM aExpense WHERE eYear = ?)"),
        {year});
    Run(conn, QStringLiteral("DELETE FROM aExpense WHERE eYear = ?"), {year});
    Run(conn, QStringLiteral("DELETE FROM aAccItems WHERE iYear = ?"), {year});
    Run(conn, QStringLiteral("DELETE FROM aAccActivities WHERE iYear = ?"), {year});
}

QString NextYearPeriodDate(const QString& dateText, short nextYear) {
    const QDate date = rt::ToDate(TrimSpaces(dateText));
    if (!date.isValid())
        throw DbError(DbError::kFail, QStringLiteral("会计期间的日期“") + dateText + QStringLiteral("”不是日期"));
    const QString y = QString::number(nextYear);
    const bool leap = QDate::isLeapYear(nextYear);
    if (date.month() == 2 && date.day() == 29 && !leap) return y + QStringLiteral("-02-28");
    if (date.month() == 2 && date.day() == 28 && leap) return y + QStringLiteral("-02-29");
    return y + QLatin1Char('-') + QString::number(date.month()) + QLatin1Char('-') + QString::number(date.day());
}

void BuildNextYearPeriods(Connection& conn, short year) {
    const short next = NextYear(year);
    Run(conn, QStringLiteral("DROP TABLE IF EXISTS ") + kNewPeriod);
    CopyTable(conn, kNewPeriod, QStringLiteral("aPeriod"), QStringLiteral(" WHERE \"Year\" = ?"), {year});
    Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT rowid, \"Begin\", \"End\" FROM ") + kNewPeriod +
                                          QStringLiteral(" WHERE \"Year\" = ? ORDER BY rowid"),
                                      {year});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString begin = NextYearPeriodDate(FieldValue(rs.Fields(1)).toString(), next);
        const QString end = NextYearPeriodDate(FieldValue(rs.Fields(2)).toString(), next);
        Run(conn,
            QStringLiteral("UPDATE ") + kNewPeriod +
                QStringLiteral(" SET \"Year\" = ?, \"Begin\" = ?, \"End\" = ?, Flag = 0 WHERE rowid = ?"),
            {next, begin, end, rs.Fields(0).Value()});
    }
    Run(conn, QStringLiteral("UPDATE ") + kNewPeriod + QStringLiteral(" SET isCurrentPeriod = 0, Flag = 0"));
    Run(conn,
        QStringLiteral("UPDATE ") + kNewPeriod +
            QStringLiteral(" SET isCurrentPeriod = 1 WHERE \"Year\" = ? AND Period = 1"),
        {next});
    Run(conn, QStringLiteral("DELETE FROM aPeriod"));
    Run(conn, QStringLiteral("INSERT INTO aPeriod SELECT * FROM ") + kNewPeriod);
    Run(conn, QStringLiteral("DROP TABLE ") + kNewPeriod);
}

namespace {

// The tests that decide whether the period may be closed, each with the
// message that refuses the closing when it fails.
enum class ClosingCheck { PeriodOpen, AllPosted, VouchersSound, ProfitLossCarried, TrialBalanced, LevelsAgree };

const QString kTrialUnbalanced = QStringLiteral("试算不平衡,请检查!");
const QString kVouchersUnsound = QStringLiteral("尚有有误的凭证,不能结账!");

// The refusal of a check whose query could not be made.
QString RefusalOf(ClosingCheck check) {
    switch (check) {
        case ClosingCheck::PeriodOpen: return QString::fromUtf8(kMonthClosedText);
        case ClosingCheck::AllPosted: return QStringLiteral("尚有未登账的凭证,不能结账!");
        case ClosingCheck::VouchersSound: return kVouchersUnsound;
        case ClosingCheck::ProfitLossCarried: return QStringLiteral("您还没有进行结转损益，所以现在不能进行月未结账。");
        case ClosingCheck::TrialBalanced:
        case ClosingCheck::LevelsAgree: return kTrialUnbalanced;
    }
    return QString();
}

// The refusal of the check for the book as it stands, or empty when it
// holds; a failing query throws.
QString Refusal(Connection& conn, ClosingCheck check, short year, short period) {
    switch (check) {
        // Not flagged closed, and still the current period: another copy of
        // the program may have closed it since this one read its period.
        case ClosingCheck::PeriodOpen: return IsOpenCurrentPeriod(conn, year, period) ? QString() : RefusalOf(check);
        case ClosingCheck::AllPosted:
            return conn.Exists(QStringLiteral("SELECT 1 FROM aVoucher WHERE \"Year\" = ? AND Period = ? "
                                              "AND ISPost = 0 LIMIT 1"),
                               {year, period})
                       ? RefusalOf(check)
                       : QString();
        case ClosingCheck::VouchersSound: {
            const QVector<UnsoundVoucher> unsound = UnsoundVouchers(conn, year, period, false);
            return unsound.isEmpty() ? QString() : kVouchersUnsound + QLatin1Char('\n') + UnsoundVouchersText(unsound);
        }
        case ClosingCheck::ProfitLossCarried:
            return IsProfitLossCarried(conn, year, period) ? QString() : RefusalOf(check);
        case ClosingCheck::TrialBalanced:
            return CheckBalanceEquation(conn, year, period) ? QString() : RefusalOf(check);
        case ClosingCheck::LevelsAgree: {
            const QString problem = ParentBalanceProblem(conn, year, period);
            return problem.isEmpty() ? QString() : kTrialUnbalanced + QLatin1Char('\n') + problem;
        }
    }
    return RefusalOf(check);
}

// Before the questions: a check whose query fails stops the closing with the
// check's own message, as if it had failed. The refusal, or empty.
QString RefusalBefore(Connection& conn, std::initializer_list<ClosingCheck> checks, short year, short period) {
    for (ClosingCheck check : checks) {
        QString refusal;
        try {
            refusal = Refusal(conn, check, year, period);
        } catch (const DbError&) {
            refusal = RefusalOf(check);
        }
        if (!refusal.isEmpty()) return refusal;
    }
    return QString();
}

// Inside the writing transaction every check is made again: the questions
// and the year-end backup may stay open for minutes, while another copy of
// the program saves, posts or closes. A failing query here takes the
// closing's failure path. The refusal, or empty.
QString RefusalInside(Connection& conn, short year, short period) {
    for (ClosingCheck check :
         {ClosingCheck::PeriodOpen, ClosingCheck::AllPosted, ClosingCheck::VouchersSound,
          ClosingCheck::ProfitLossCarried, ClosingCheck::TrialBalanced, ClosingCheck::LevelsAgree}) {
        const QString refusal = Refusal(conn, check, year, period);
        if (!refusal.isEmpty()) return refusal;
    }
    return QString();
}

} // namespace

ClosingOutcome CloseMonth(Connection& conn, const ClosingContext& context) {
    const short year = gCurYear, period = gCurPeriod;
    auto stop = [](const QString& text) {
        ui::MsgBox(text, kInfo);
        return ClosingOutcome::Stopped;
    };

    // 1, 2. A period closed already; vouchers of the period not posted yet.
    // A voucher of the period that may not stand in the balances (a line on an
    // account with sub-accounts or not in the chart, debits and credits apart,
    // the incomplete mark) is told here too, before any question.
    QString refusal = RefusalBefore(
        conn, {ClosingCheck::PeriodOpen, ClosingCheck::AllPosted, ClosingCheck::VouchersSound}, year, period);
    if (!refusal.isEmpty()) return stop(refusal);
    // 3. An empty period is closed only when the user says so; its balances
    // are then what a rebuild from no postings gives.
    try {
        if (!conn.Exists(QStringLiteral("SELECT 1 FROM aVoucher WHERE \"Year\" = ? AND Period = ? LIMIT 1"),
                         {year, period})) {
            if (ui::MsgBox(QStringLiteral("当前会计期间无业务发生,确实要结账吗?"), kQuestion) != ui::vbYes)
                return ClosingOutcome::Stopped;
            // Only while the period is still empty: a voucher another copy of
            // the program posted during the question has set the balances.
            conn.Execute(QStringLiteral("UPDATE aMyAccList SET CurrentBal = MonthBeginBal WHERE \"Year\" = ?1 AND "
                                        "Period = ?2 AND NOT EXISTS (SELECT 1 FROM aVoucher WHERE \"Year\" = ?1 "
                                        "AND Period = ?2)"),
                         {year, period});
        }
    } catch (const DbError& e) {
        return stop(e.description);
    }
    // 4. The income statement.
    if (ui::MsgBox(QStringLiteral("请在结转损益之前计算并打印出损益表。\r\n是否确定已打印出损益表？"), kQuestion) !=
        ui::vbYes)
        return ClosingOutcome::Stopped;
    // 5, 6. Profit and loss carried over; the trial balance, of the
    // first-level accounts and then of every parent against its children.
    // The vouchers are looked at again first: an account given a
    // sub-account during the questions shows as the voucher standing on it.
    refusal = RefusalBefore(conn,
                            {ClosingCheck::VouchersSound, ClosingCheck::ProfitLossCarried, ClosingCheck::TrialBalanced,
                             ClosingCheck::LevelsAgree},
                            year, period);
    if (!refusal.isEmpty()) return stop(refusal);
    // 7. Month end or year end; a year end is backed up before anything is
    // written. The number of periods changes only at a year end, which moves
    // the current period too, so the check of the period inside the
    // transaction also keeps this choice true.
    short lastPeriod = 0;
    try {
        lastPeriod = GetLastPeriod(conn, year);
    } catch (const DbError& e) {
        return stop(e.description);
    }
    const bool yearEnd = period == lastPeriod;
    if (yearEnd) {
        ui::MsgBox(QStringLiteral("年末结账处理前需要备份数据! "), kInfo);
        QString error;
        switch (BackupBeforeYearEnd(conn, context.owner, year, lastPeriod, &error)) {
            case YearEndBackup::Made: break;
            case YearEndBackup::Cancelled: return stop(QStringLiteral("备份数据取消，中止结账!"));
            case YearEndBackup::Failed:
                return stop(QStringLiteral("备份数据失败：") + error + QStringLiteral("，中止结账!"));
        }
    }

    if (context.prompt) context.prompt(kPromptText, true);
    try {
        Transaction tx(conn);
        refusal = RefusalInside(conn, year, period);
        if (!refusal.isEmpty()) {
            tx.Rollback();
            if (context.prompt) context.prompt(kPromptText, false);
            return stop(refusal);
        }
        if (yearEnd)
            YearEnd(conn, year, lastPeriod);
        else
            MonthEnd(conn, year, period);
        if (yearEnd)
            CarryCashBank(conn, year, period, NextYear(year), 1, true);
        else
            CarryCashBank(conn, year, period, year, short(period + 1), false);
        tx.Commit();
    } catch (const DbError& e) {
        if (context.prompt) context.prompt(QStringLiteral("月末结账完成！"), false);
        ui::MsgBox(e.description, kInfo);
        return ClosingOutcome::Failed;
    }
    gCurPeriod = LoadCurrentPeriod(conn);
    if (context.prompt) context.prompt(kPromptText, false);
    ui::MsgBox(QStringLiteral("月末结账完成！"), kInfo);
    return ClosingOutcome::Closed;
}
