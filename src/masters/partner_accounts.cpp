/*
 * Gives a partner an account of its own under the receivables or payables control account and
 * keeps the account's name, code and opening balance in step with the partner's record.
 * WritePartnerAccount is the centre: it finds the control account, asks GetPartnerAccID whether
 * the partner already has an account, and otherwise takes a code from NextSubAccID, inserts the
 * row and stores the code on the partner. AddPartnerAccount adds the messages around it, and
 * RemovePartnerAccount takes the account away again. Year, period, code structure and integrated
 * mode come from the login globals, so these must be set before a call.
 */
#include "masters/partner_accounts.h"

#include "common/error_text.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "shell/prompt.h"

namespace {

// Each character of the code structure is the width of one level: in "43222" index 0 gives 4 and
// index 1 gives 3. A missing level or a character that is no digit gives 0, which callers read as
// "no such level".
int StructDigit(int index) {
    const QString s = gAccStruct.isEmpty() ? QStringLiteral("43222") : gAccStruct;
    if (index >= s.size() || !s[index].isDigit()) return 0;
    return s[index].digitValue();
}

int FirstWidth() { return StructDigit(0); }
int SecondWidth() { return StructDigit(1); }

// The largest number the second level can hold: L2 nines.
int LevelMax() {
    // A width of 3 runs 0, 9, 99, 999; a width of 0 leaves 0. The width is a single digit, so the
    // result is at most nine nines and fits an int.
    const int l2 = SecondWidth();
    int m = 0;
    for (int i = 0; i < l2; ++i) m = m * 10 + 9;
    return m;
}

// With a second level of three, "1131" and 7 give "1131007". A number wider than the level is not
// cut, so callers keep it within LevelMax.
QString Padded(const QString& control, int number) {
    return control + QString::number(number).rightJustified(SecondWidth(), u'0');
}

QString SideName(bool customer) { return customer ? QStringLiteral("应收账款") : QStringLiteral("应付账款"); }

void Info(const QString& text) { ui::MsgBox(text, ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle)); }

void ClosePrompt() { frmPrompt::pubShowMe(QStringLiteral("......"), false, false, 0); }

} // namespace

QString GetArApAccID(Connection& conn, bool customer) {
    const QString sql =
        customer ? QStringLiteral("Select AccID From aMyAccList Where AccName='应收账款' or AccName='应收款'")
                 : QStringLiteral("Select AccID From aMyAccList Where AccName='应付账款' or AccName='应付款'");
    Recordset rs = conn.OpenRecordset(sql);
    const int l1 = FirstWidth();
    QString acc;
    if (!rs.IsEOF()) acc = FieldValue(rs.Fields(0)).toString();
    // No account bears one of the names, or its code is blank: the default code is chosen by the
    // first level's width, three characters or otherwise.
    if (IsBlank(acc)) {
        if (l1 == 3) return customer ? QStringLiteral("122") : QStringLiteral("204");
        return customer ? QStringLiteral("1131") : QStringLiteral("2121");
    }
    // The name may belong to an account below the first level; cutting the code to the first
    // level's width, as from "1131001" to "1131", yields the control account.
    return TrimSpaces(acc).left(l1);
}

QString GetArApAccID(bool customer) { return GetArApAccID(*gConn, customer); }

bool SubLevelFull(Connection& conn, bool customer) {
    const QString p = GetArApAccID(conn, customer);
    const int count = conn.Scalar(QStringLiteral("Select Count(*) From aMyAccList Where \"Year\"=? and Period=? and "
                                                 "substr(AccID,1,?)=?"),
                                  {int(gCurYear), int(gCurPeriod), FirstWidth(), p})
                          .toInt();
    // The prefix also matches the control account itself, hence "greater than": with width 3, the
    // control account and 999 sub-accounts make 1000, which is over 999, while 998 sub-accounts
    // still leave room.
    return count > LevelMax();
}

// Walks the existing codes upward and stops at the first gap. With 1131001, 1131002 and 1131004 in
// the chart, t goes from 1 to 2, then 4 - 2 exceeds 1 and the result is 1131003. The number is
// only read, not reserved, so the caller must insert it within the same transaction.
QString NextSubAccID(Connection& conn, bool customer) {
    if (SubLevelFull(conn, customer)) return QString();
    const QString p = GetArApAccID(conn, customer);
    const int l1 = FirstWidth();
    const int l2 = SecondWidth();
    if (IsBlank(p) || l2 < 1) return QString();
    const int m = LevelMax();
    // The length condition leaves out the control account. The order matters: the numbers are
    // zero-padded to one width, so text order is also numeric order, which the gap search relies
    // on.
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select AccID From aMyAccList Where \"Year\"=? and Period=? and "
                                                     "length(AccID)>? and substr(AccID,1,?)=? Order By AccID"),
                                      {int(gCurYear), int(gCurPeriod), l1, l1, p});
    if (rs.IsEOF()) return Padded(p, 1);
    // The second-level number of every account below the control account,
    // in code order; deeper accounts repeat their parent's number.
    auto number = [&] { return int(rt::Val(rs.Value(0).toString().mid(l1, l2))); };
    int t = number();
    // The lowest number in use is not 1, so 1 is free.
    if (t != 1) return Padded(p, 1);
    for (rs.MoveNext(); !rs.IsEOF(); rs.MoveNext()) {
        const int e = number();
        if (e >= m) return QString();
        // A difference of 0 is a deeper account of the same parent and 1 is the next number in
        // sequence; neither leaves a gap.
        if (e - t <= 1) {
            t = e;
            continue;
        }
        return Padded(p, t + 1);
    }
    if (t >= m) return QString();
    return Padded(p, t + 1);
}

QString GetPartnerAccID(Connection& conn, const QString& controlAcc, const QString& partnerCode, bool customer) {
    if (IsBlank(controlAcc) || IsBlank(partnerCode)) return QString();
    const QString sql = customer ? QStringLiteral("Select AccReceivable From sCustomers Where CustID=? LIMIT 1")
                                 : QStringLiteral("Select GLAccNo From pSuppliers Where SupplierNo=? LIMIT 1");
    // The partner's own row holds the code; a partner not found, or one with a blank code, has no
    // account yet.
    Recordset rs = conn.OpenRecordset(sql, {TrimSpaces(partnerCode)});
    if (rs.IsEOF()) return QString();
    const QString acc = TrimSpaces(FieldValue(rs.Fields(0)).toString());
    if (acc.isEmpty()) return QString();
    // A stored code counts only if it begins with the control account's code and has a row in the
    // current period. Otherwise the result is empty and WritePartnerAccount makes a new account.
    const bool there = conn.Exists(QStringLiteral("Select 1 From aMyAccList Where substr(AccID,1,length(?))=? and "
                                                  "AccID=? and \"Year\"=? and Period=? LIMIT 1"),
                                   {controlAcc, controlAcc, acc, int(gCurYear), int(gCurPeriod)});
    return there ? acc : QString();
}

// Every refusal returns before the first Execute, so it has changed nothing in the tables. The two
// tests ahead of the transaction also leave openingBal unrounded.
PartnerAccountResult WritePartnerAccount(Connection& conn, const QString& partnerCode, const QString& partnerName,
                                         bool customer, double& openingBal) {
    if (!gIsCombine || IsBlank(partnerName)) return PartnerAccountResult::Skipped;
    // A chart of one level has nowhere to put the partner's account.
    if (SecondWidth() < 1) return PartnerAccountResult::OneLevelChart;
    const QString name = TrimSpaces(partnerName);
    const QString code = TrimSpaces(partnerCode);
    openingBal = RoundTo(openingBal, 2);
    // Everything the account is made from (the control account and whether it
    // has sub-accounts yet, the next free number, whether the book is
    // started) is read inside the transaction that writes it: another copy
    // adding a partner at the same time must neither take the same number nor
    // carry the control account's balances from a stale reading, and an
    // opening must never reach a book another copy has started.
    Transaction tx(conn);
    const QString p = GetArApAccID(conn, customer);
    Recordset control = conn.OpenRecordset(
        QStringLiteral("Select AccID,AccName,AccType,LastLevel,CmType,[Active],DC,[Year],[Period] From aMyAccList "
                       "Where AccID=? and \"Year\"=? and Period=?"),
        {p, int(gCurYear), int(gCurPeriod)});
    if (control.IsEOF()) return PartnerAccountResult::NoControlAccount;
    if (SubLevelFull(conn, customer)) return PartnerAccountResult::LevelFull;
    const bool started = GetStartFlag(conn);
    const QString existing = GetPartnerAccID(conn, p, code, customer);
    if (!existing.isEmpty()) {
        // No period in the condition: the new name goes to the account's rows in all years and
        // periods.
        conn.Execute(QStringLiteral("Update aMyAccList Set AccName=? Where AccID=?"), {name, existing});
        if (!started) {
            const double b = openingBal;
            // The row of the earliest period holds the opening carried so far; a missing value
            // counts as 0.
            const QVariant old = conn.Scalar(
                QStringLiteral("Select MonthBeginBal From aMyAccList Where AccID=? Order By \"Year\",Period"),
                {existing});
            // The control account also holds the other partners' openings, so it moves only by the
            // difference: from 100.00 to 250.00 it gains 150.00, while the partner's account is
            // set to 250.00 itself.
            const double d = b - RoundTo(old.toDouble(), 2);
            conn.Execute(QStringLiteral("Update aMyAccList Set yrBegining=yrBegining+?,MonthBeginBal=MonthBeginBal+?,"
                                        "CurrentBal=CurrentBal+? Where AccID=?"),
                         {d, d, d, p});
            conn.Execute(
                QStringLiteral("Update aMyAccList Set yrBegining=?,MonthBeginBal=?,CurrentBal=? Where AccID=?"),
                {b, b, b, existing});
        }
        tx.Commit();
        return PartnerAccountResult::Written;
    }
    const QString n = NextSubAccID(conn, customer);
    if (n.isEmpty()) return PartnerAccountResult::LevelFull;
    // The start fixed the opening figures: an account made after it opens
    // empty, whatever opening the partner carries from before.
    const double b = started ? 0.0 : openingBal;
    // The constants make it an active, last-level account of level 2. Type, CmType and DC are
    // inherited from the control account, and the three balance columns start with the same
    // opening.
    conn.Execute(QStringLiteral("Insert into aMyAccList (AccID,AccName,AccType,SuperAcc,AccLevel,LastLevel,CmType,"
                                "[Active],DC,[Year],[Period],CurrentBal,yrBegining,MonthBeginBal) Values "
                                "(?,?,?,?,2,1,?,1,?,?,?,?,?,?)"),
                 {n, name, FieldValue(control.Fields(QStringLiteral("AccType"))).toString(), p,
                  FieldValue(control.Fields(QStringLiteral("CmType"))).toString(),
                  FieldValue(control.Fields(QStringLiteral("DC"))).toBool() ? 1 : 0, int(gCurYear), int(gCurPeriod), b,
                  b, b});
    // A control account still marked as last level had no sub-account before this one. The flag
    // must be cleared now that it has one below it.
    const bool firstSub = FieldValue(control.Fields(QStringLiteral("LastLevel"))).toBool();
    if (firstSub) {
        conn.Execute(QStringLiteral("Update aMyAccList Set LastLevel=0 Where AccID=? and \"Year\"=? and Period=?"),
                     {p, int(gCurYear), int(gCurPeriod)});
    }
    if (firstSub && !started) {
        // Before the start the control account's balances are those of its
        // only sub-account.
        conn.Execute(QStringLiteral("Update aMyAccList Set yrBegining=?,MonthBeginBal=?,CurrentBal=? Where AccID=?"),
                     {b, b, b, p});
    } else if (b != 0) {
        // Other sub-accounts already make up the control account's balances, so the opening is
        // added: 300.00 and a new 50.00 give 350.00. After the start b is 0 and the control
        // account stays as it is.
        conn.Execute(QStringLiteral("Update aMyAccList Set yrBegining=yrBegining+?,MonthBeginBal=MonthBeginBal+?,"
                                    "CurrentBal=CurrentBal+? Where AccID=?"),
                     {b, b, b, p});
    }
    // The stored code is what GetPartnerAccID looks up at the next save; without it the partner
    // would be given a second account.
    if (customer)
        conn.Execute(QStringLiteral("Update sCustomers Set AccReceivable=? Where CustID=?"), {n, code});
    else
        conn.Execute(QStringLiteral("Update pSuppliers Set GLAccNo=? Where SupplierNo=?"), {n, code});
    tx.Commit();
    return PartnerAccountResult::Written;
}

QString PartnerAccountRefusal(PartnerAccountResult result, bool customer) {
    switch (result) {
        case PartnerAccountResult::NoControlAccount:
            return QStringLiteral("没有找到") + SideName(customer) + QStringLiteral("科目。");
        case PartnerAccountResult::LevelFull:
            // The number shown is the level's capacity, for example 999 with a second level of
            // three digits.
            return (customer ? QStringLiteral("客户") : QStringLiteral("供应商")) + QStringLiteral("的数量超过") +
                   QString::number(LevelMax()) + QStringLiteral("个。") + u'\n' + QStringLiteral("或是") +
                   SideName(customer) + QStringLiteral("没有找到。");
        case PartnerAccountResult::OneLevelChart:
            return QStringLiteral("科目代码结构只有一级，不能为") +
                   (customer ? QStringLiteral("客户") : QStringLiteral("供应商")) + QStringLiteral("建立明细科目。");
        case PartnerAccountResult::Written:
        case PartnerAccountResult::Skipped: break;
    }
    return QString();
}

void TellPartnerAccountResult(PartnerAccountResult result, bool customer) {
    const QString refusal = PartnerAccountRefusal(result, customer);
    // Nothing to tell: the please-wait window is left as it is, for the caller to close.
    if (refusal.isEmpty()) return;
    ClosePrompt();
    Info(refusal);
}

bool PartnerOpeningChanged(Connection& conn, bool customer, const QString& partnerCode, double openingBal, bool isNew) {
    double stored = 0;
    if (!isNew) {
        const QString sql = customer ? QStringLiteral("select BeginBal from sCustomers where CustID=?")
                                     : QStringLiteral("select BeginBal from pSuppliers where SupplierNo=?");
        stored = conn.Scalar(sql, {TrimSpaces(partnerCode)}).toDouble();
    }
    // Both sides are rounded first, so 100.004 against a stored 100.00 is no change. For a new
    // partner stored stays 0, and an opening of 0 counts as unchanged.
    return RoundTo(openingBal, 2) != RoundTo(stored, 2);
}

void AddPartnerAccount(Connection& conn, const QString& partnerCode, const QString& partnerName, bool customer,
                       double& openingBal) {
    PartnerAccountResult result;
    try {
        result = WritePartnerAccount(conn, partnerCode, partnerName, customer, openingBal);
    } catch (const DbError& e) {
        ClosePrompt();
        Info(ErrorNumberText(e));
        // The failed call has left result without a value, so it must not reach the line after the
        // handler.
        return;
    }
    TellPartnerAccountResult(result, customer);
}

void RemovePartnerAccount(Connection& conn, const QString& accId, bool customer) {
    const QString acc = TrimSpaces(accId);
    if (acc.isEmpty()) return;
    // Removes the account's rows in all years and periods, and must run before the search for
    // remaining accounts, which would otherwise find this one.
    conn.Execute(QStringLiteral("delete from aMyAccList where AccID=?"), {acc});
    const QString p = GetArApAccID(conn, customer);
    // Only an account below the control account can affect its flag: "1131005" goes on under
    // "1131", while a code elsewhere in the chart stops here.
    if (!acc.startsWith(p) || acc.size() <= p.size()) return;
    const bool othersLeft =
        conn.Exists(QStringLiteral("Select 1 From aMyAccList Where \"Year\"=? and Period=? and length(AccID)>? and "
                                   "substr(AccID,1,?)=? LIMIT 1"),
                    {int(gCurYear), int(gCurPeriod), p.size(), p.size(), p});
    // The counterpart of the flag cleared in WritePartnerAccount: the next partner added is again
    // treated as the first sub-account.
    if (!othersLeft)
        conn.Execute(QStringLiteral("Update aMyAccList Set LastLevel=1 Where AccID=? and \"Year\"=? and Period=?"),
                     {p, int(gCurYear), int(gCurPeriod)});
}
