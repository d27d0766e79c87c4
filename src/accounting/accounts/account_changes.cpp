#include "accounting/accounts/account_changes.h"

#include "accounting/accounts/account_code.h"
#include "common/book_settings.h"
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
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("保存失败!"), kInfo);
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
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("保存失败!"), kInfo);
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

        Transaction tx(conn);
        // The editor's refusals rest on what it read, and the confirmation may
        // stay open while another copy of the program saves a voucher on the
        // account, gives it a sub-account or moves its balance: they are made
        // again on the stored rows. An account gone already leaves nothing to do.
        QString refusal;
        Recordset row = conn.OpenRecordset(QStringLiteral("SELECT LastLevel, CurrentBal FROM aMyAccList "
                                                          "WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
                                           {e.accID, year, period});
        if (row.IsEOF())
            refusal = msg::DeletedByOther();
        else if (SearchAccID(conn, e.accID))
            refusal = AccountUsedMessage();
        else if (Num(row.Fields(0).Value()) == 0 ||
                 conn.Exists(QStringLiteral("SELECT 1 FROM aMyAccList WHERE AccID > ? AND AccID < ? "
                                            "AND \"Year\" = ? AND Period = ? LIMIT 1"),
                             {e.accID, PrefixUpper(e.accID), year, period}))
            refusal = QStringLiteral("此科目非末级科目，不可以删除");
        else if (started && std::llround(Num(row.Fields(1).Value()) * 100.0) != 0)
            refusal = QStringLiteral("此科目余额不为零，不可以删除");
        if (!refusal.isEmpty()) {
            row.Close();
            tx.Rollback();
            ui::MsgBox(refusal, kInfo);
            return false;
        }
        row.Close();
        const QString& parent = e.superAcc;
        const int under = conn.Scalar(QStringLiteral("SELECT COUNT(*) FROM aMyAccList WHERE AccID >= ? AND AccID < ? "
                                                     "AND AccID <> ? AND \"Year\" = ? AND Period = ?"),
                                      {parent, PrefixUpper(parent), parent, year, period})
                              .toInt();
        conn.Execute(
            QStringLiteral("UPDATE aMyAccList SET LastLevel = ? WHERE AccID = ? AND \"Year\" = ? AND Period = ?"),
            {under <= 1 ? 1 : 0, parent, year, period});
        if (!started) {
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
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("删除失败!"), kInfo);
        return false;
    }
}
