#include "accounting/accounts/account_changes.h"

#include "accounting/accounts/account_code.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"

#include <cmath>

namespace {

constexpr int kInfo = int(ui::vbOKOnly) | ui::vbInformation;

// The first text after every text that begins with prefix, so that
// "AccID >= prefix AND AccID < upper" reads exactly the codes beginning with
// it through the index.
QString PrefixUpper(const QString& prefix) {
    if (prefix.isEmpty()) return QString(QChar(0xFFFF));
    QString upper = prefix;
    upper[upper.size() - 1] = QChar(upper.back().unicode() + 1);
    return upper;
}

double Num(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

// The parent test of the editor's parent box, read again: the code has a row
// that is no last-level account, or a last-level one whose balances are 0
// (both 0, or both empty).
bool ParentStillTakesSubAccounts(Connection& conn, const QString& parent) {
    return conn.Exists(QStringLiteral("SELECT 1 FROM aMyAccList WHERE AccID = ? AND (((MonthBeginBal = 0 AND "
                                      "CurrentBal = 0) OR (MonthBeginBal IS NULL AND CurrentBal IS NULL) AND "
                                      "LastLevel <> 0) OR LastLevel = 0) LIMIT 1"),
                       {parent});
}

} // namespace

bool SearchAccID(Connection& conn, const QString& strAccID) {
    if (strAccID.isEmpty()) return false;
    return conn.Exists(QStringLiteral("SELECT 1 FROM aVoucher WHERE AccID >= ? AND AccID < ? LIMIT 1"),
                       {strAccID, PrefixUpper(strAccID)});
}

QString AccountUsedMessage() { return QStringLiteral("此科目已经在业务中使用，不可以修改和删除！"); }

bool InsertAcc(Connection& conn, const AccountEntry& e, short year, short period) {
    try {
        Transaction tx(conn);
        if (conn.Exists(QStringLiteral("SELECT 1 FROM aMyAccList WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
                        {e.accID, year, period})) {
            tx.Rollback();
            ui::MsgBox(QStringLiteral("科目代码") + e.accID + QStringLiteral("已经存在，不能重复增加!"), kInfo);
            return false;
        }
        // The editor took the parent when it still qualified; another copy
        // may since have deleted it or put a balance on it as a last-level
        // account, which a sub-account would leave stranded on the parent.
        if (!e.superAcc.isEmpty() && !ParentStillTakesSubAccounts(conn, e.superAcc)) {
            tx.Rollback();
            ui::MsgBox(msg::ChangedByOther(), kInfo);
            return false;
        }
        conn.Execute(QStringLiteral("INSERT INTO aMyAccList (AccID, AccName, AccType, SuperAcc, LastLevel, "
                                    "MonthBeginBal, CurrentBal, CMType, Active, DC, \"Year\", Period, SuperAccName) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)"),
                     {e.accID, e.accName, e.accType, e.superAcc, e.lastLevel ? 1 : 0, e.openingAmount, e.cmType,
                      e.active ? 1 : 0, e.debit ? 1 : 0, year, period, e.superAccName});
        conn.Execute(QStringLiteral("UPDATE aMyAccList SET LastLevel = 0 WHERE LastLevel <> 0 AND AccID = ?"),
                     {e.superAcc});
        conn.Execute(QStringLiteral("UPDATE aMyAccList SET Active = ? WHERE AccID >= ? AND AccID < ? "
                                    "AND \"Year\" = ? AND Period = ?"),
                     {e.active ? 1 : 0, e.accID, PrefixUpper(e.accID), year, period});
        tx.Commit();
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(FailureText(e, QStringLiteral("保存失败!")), kInfo);
        return false;
    }
}

QVector<RowsRead> AccountRows(const QString& accID, short year, short period) {
    return {{QStringLiteral("SELECT AccName, Active, LastLevel, CMType, MonthBeginBal, SuperAcc, SuperAccName, DC "
                            "FROM aMyAccList WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
             {accID.trimmed(), year, period}}};
}

bool UpdateAcc(Connection& conn, const AccountEntry& e, short year, short period, const LoadedRows* loaded) {
    QString stale;
    try {
        Transaction tx(conn);
        // Another copy may have changed or deleted the account (or added one
        // under it) since the editor read it: its change is not written over.
        if (loaded) stale = loaded->Refusal(conn);
        // Only an account without money may change (its side above all):
        // another copy may have posted to it since 修改 was allowed.
        if (stale.isEmpty()) {
            Recordset own = conn.OpenRecordset(QStringLiteral("SELECT MonthBeginBal, CurrentBal FROM aMyAccList "
                                                              "WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
                                               {e.accID, year, period});
            if (own.IsEOF() && !loaded)
                stale = msg::DeletedByOther();
            else if (!own.IsEOF() && (Num(own.Fields(0).Value()) != 0 || Num(own.Fields(1).Value()) != 0))
                stale = QStringLiteral("当前科目已启用，不能进行修改。");
        }
        if (stale.isEmpty()) {
            conn.Execute(QStringLiteral("UPDATE aMyAccList SET AccName = ?, Active = ?, LastLevel = ?, CMType = ?, "
                                        "MonthBeginBal = ?, SuperAcc = ?, SuperAccName = ?, DC = ? "
                                        "WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
                         {e.accName, e.active ? 1 : 0, e.lastLevel ? 1 : 0, e.cmType, e.openingAmount, e.superAcc,
                          e.superAccName, e.debit ? 1 : 0, e.accID, year, period});
            conn.Execute(QStringLiteral("UPDATE aMyAccList SET Active = ? WHERE AccID >= ? AND AccID < ? "
                                        "AND \"Year\" = ? AND Period = ?"),
                         {e.active ? 1 : 0, e.accID, PrefixUpper(e.accID), year, period});
            tx.Commit();
        }
    } catch (const DbError& e) {
        ui::MsgBox(FailureText(e, QStringLiteral("保存失败!")), kInfo);
        return false;
    }
    // Told once the refused transaction is gone, not while it holds the book.
    if (!stale.isEmpty()) {
        ui::MsgBox(stale, kInfo);
        return false;
    }
    return true;
}

bool DeleteAcc(Connection& conn, const AccountEntry& e, short year, short period) {
    try {
        if (!e.lastLevel) {
            ui::MsgBox(QStringLiteral("此科目非末级科目，不可以删除"), kInfo);
            return false;
        }
        const bool started = GetStartFlag(conn);
        if (started && e.shownBalance != 0) {
            ui::MsgBox(QStringLiteral("此科目余额不为零，不可以删除"), kInfo);
            return false;
        }
        if (ui::MsgBox(msg::ConfirmDelete(), int(ui::vbOKCancel) | ui::vbInformation) != ui::vbOK) return false;

        // What the refusals above read from the editor is read again here:
        // another copy may have added a sub-account, posted to the account,
        // or deleted it since the editor showed it.
        QString refused;
        Transaction tx(conn);
        const bool startedNow = GetStartFlag(conn);
        {
            Recordset stored = conn.OpenRecordset(QStringLiteral("SELECT LastLevel, CurrentBal FROM aMyAccList "
                                                                 "WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
                                                  {e.accID, year, period});
            if (stored.IsEOF())
                refused = msg::DeletedByOther();
            else if (Num(stored.Fields(0).Value()) == 0 ||
                     conn.Exists(QStringLiteral("SELECT 1 FROM aMyAccList WHERE AccID > ? AND AccID < ? AND "
                                                "\"Year\" = ? AND Period = ? LIMIT 1"),
                                 {e.accID, PrefixUpper(e.accID), year, period}))
                refused = QStringLiteral("此科目非末级科目，不可以删除");
            else if (startedNow && std::llround(Num(stored.Fields(1).Value()) * 100.0) != 0)
                refused = QStringLiteral("此科目余额不为零，不可以删除");
            else if (SearchAccID(conn, e.accID))
                refused = AccountUsedMessage();
        }
        if (!refused.isEmpty()) {
            tx.Rollback();
            ui::MsgBox(refused, kInfo);
            return false;
        }
        const QString& parent = e.superAcc;
        const int under = conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM aMyAccList WHERE AccID >= ? AND AccID < ? "
                                                     "AND AccID <> ? AND \"Year\" = ? AND Period = ?"),
                                      {parent, PrefixUpper(parent), parent, year, period})
                              .toInt();
        conn.Execute(
            QStringLiteral("UPDATE aMyAccList SET LastLevel = ? WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
            {under <= 1 ? 1 : 0, parent, year, period});
        if (!startedNow) {
            // Before the start every parent carries the opening figures of its
            // descendants as the opening-balance entry summed them: balances
            // signed by side, year debit and credit as plain sums. The account
            // leaves all of its ancestors, not only its parent.
            Recordset own = conn.OpenRecordset(
                QStringLiteral("SELECT DC, yrBegining, MonthBeginBal, CurrentBal, YDebit, YCredit FROM aMyAccList "
                               "WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
                {e.accID, year, period});
            if (!own.IsEOF()) {
                const bool dc = Num(own.Fields(0).Value()) != 0;
                const double yr = Num(own.Fields(1).Value()), mb = Num(own.Fields(2).Value()),
                             cb = Num(own.Fields(3).Value()), yd = Num(own.Fields(4).Value()),
                             yc = Num(own.Fields(5).Value());
                for (const QString& code : AccAncestorCodes(gAccStruct, e.accID)) {
                    conn.Execute(
                        QStringLiteral(
                            "UPDATE aMyAccList SET "
                            "yrBegining = ROUND(IFNULL(yrBegining, 0) - (CASE WHEN (DC <> 0) = ? THEN 1 ELSE -1 END) * "
                            "?, 2), "
                            "MonthBeginBal = ROUND(IFNULL(MonthBeginBal, 0) - (CASE WHEN (DC <> 0) = ? THEN 1 ELSE -1 "
                            "END) * ?, 2), "
                            "CurrentBal = ROUND(IFNULL(CurrentBal, 0) - (CASE WHEN (DC <> 0) = ? THEN 1 ELSE -1 END) * "
                            "?, 2), "
                            "YDebit = ROUND(IFNULL(YDebit, 0) - ?, 2), YCredit = ROUND(IFNULL(YCredit, 0) - ?, 2) "
                            "WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
                        {dc ? 1 : 0, yr, dc ? 1 : 0, mb, dc ? 1 : 0, cb, yd, yc, code, year, period});
                }
            }
        }
        conn.Execute(QStringLiteral("DELETE FROM aMyAccList WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
                     {e.accID, year, period});
        tx.Commit();
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(FailureText(e, QStringLiteral("删除失败!")), kInfo);
        return false;
    }
}
