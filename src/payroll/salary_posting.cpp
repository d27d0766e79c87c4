/*
 * Turns the allocation set-up and a month's salary rows into voucher lines, and marks salary rows
 * as paid. Set-up rows pass through RowFrom into AllocationLinesBuild, which adds the month's
 * amounts; AllocationVoucherSave then merges those lines by account and writes them as one voucher
 * of the current period. For payments, SalaryMonthAmounts holds a reading of one month, and
 * PaymentMarksSave compares the caller's reading with a fresh one before it sets the marks. Both
 * saves repeat their checks inside the transaction that writes, since the data may have changed
 * after it was shown.
 */
#include "payroll/salary_posting.h"

#include "accounting/voucher_numbers.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "payroll/salary_sheet.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QDate>

#include <algorithm>

namespace {

QString Text(const Recordset& rs, const char* name) { return rt::ToText(rs.Value(QString::fromLatin1(name))); }

// Columns are fetched by name, so the queries that use this may list them in a different order or
// select *, as long as all eight are there.
InterfixRow RowFrom(const Recordset& rs) {
    InterfixRow r;
    r.empTypeId = int(rt::Val(Text(rs, "EmpTypeID")));
    r.empTypeName = Text(rs, "EmpTypeName");
    r.itemId = Text(rs, "SalaryItemID");
    r.itemName = Text(rs, "SalaryItemName");
    r.inAccId = Text(rs, "InAccTypeID");
    r.inAccName = Text(rs, "InAccTypeName");
    r.outAccId = Text(rs, "OutAccTypeID");
    r.outAccName = Text(rs, "OutAccTypeName");
    return r;
}

// Adds to the account's slot if there is one, else opens a slot at the end, so accounts keep the
// order in which they were first met. 500 and then 300 on the same account give one slot of 800.
// Codes are compared exactly, hence callers trim them first.
void AddToList(QVector<VoucherSlot>& list, const QString& acc, double amount) {
    for (VoucherSlot& s : list) {
        if (s.accId == acc) {
            s.amount = ToMoney(s.amount + amount);
            return;
        }
    }
    list.append({acc, amount});
}

// An account matches its own code and the codes below it: 100101 starts with 1001. The empty test
// matters because any text starts with an empty one, and an unset cash or bank code would then
// match all accounts.
bool StartsWithCode(const QString& acc, const QString& code) {
    return !code.isEmpty() && acc.trimmed().startsWith(code);
}

// The day proposed in the open period: the allocation's voucher lies in it.
QString VoucherDate(Connection& conn) { return ProposedDate(conn).toString(QStringLiteral("yyyy年MM月dd日")); }

// The allocation vouchers of the current period, as "word number".
QStringList AllocationVouchers(Connection& conn) {
    // A voucher has several rows in aVoucher, one per line; distinct brings them down to one entry
    // for each word and number.
    QStringList found;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select distinct VoucherType, TransID from aVoucher where \"Year\"=? and Period=? and "
                       "DataSource=? order by VoucherType, TransID"),
        {int(gCurYear), int(gCurPeriod), QStringLiteral("工资费用分配")});
    for (; !rs.IsEOF(); rs.MoveNext()) found << rt::ToText(rs.Value(0)) + u' ' + rt::ToText(rs.Value(1));
    return found;
}

} // namespace

// Takes what follows the first space of a "word number" entry: "转 12" gives "12".
QString AllocationExistsText(const QString& voucher) {
    return QStringLiteral("本期已生成工资费用分配凭证，凭证号为:") + voucher.section(u' ', 1);
}

// ---- allocation set-up -----------------------------------------------------------

QVector<InterfixRow> InterfixLoad(Connection& conn, bool* stored) {
    // Gives one row for each type in hEmployeeType. A type without set-up comes back with blank
    // item and accounts, a type with several set-up rows keeps the first one read, and set-up of a
    // type no longer listed is left out.
    QVector<InterfixRow> rows;
    Recordset types = conn.OpenRecordset(QStringLiteral("Select EmpTypeID,EmpTypeName From hEmployeeType"));
    Recordset setup = conn.OpenRecordset(
        QStringLiteral("Select SalaryItemID,SalaryItemName,EmpTypeID,EmpTypeName,InAccTypeID,InAccTypeName,"
                       "OutAccTypeID,OutAccTypeName From hSalaryInterfix"));
    // Has to be asked before the loop below, which runs the recordset to its end.
    if (stored) *stored = !setup.IsEOF();
    QHash<int, InterfixRow> first;
    for (; !setup.IsEOF(); setup.MoveNext()) {
        const InterfixRow r = RowFrom(setup);
        if (!first.contains(r.empTypeId)) first.insert(r.empTypeId, r);
    }
    for (; !types.IsEOF(); types.MoveNext()) {
        InterfixRow r;
        r.empTypeId = int(rt::Val(rt::ToText(types.Value(0))));
        r.empTypeName = rt::ToText(types.Value(1));
        auto it = first.constFind(r.empTypeId);
        if (it != first.constEnd()) {
            // The current name from hEmployeeType outlives the copy of the whole set-up row, whose
            // stored name may be older.
            const QString name = r.empTypeName;
            r = *it;
            r.empTypeName = name;
        }
        rows.append(r);
    }
    return rows;
}

QVector<RowsRead> InterfixRows() {
    return {{QStringLiteral("Select EmpTypeID,EmpTypeName,SalaryItemID,SalaryItemName,InAccTypeID,InAccTypeName,"
                            "OutAccTypeID,OutAccTypeName From hSalaryInterfix order by rowid"),
             {}}};
}

// Replaces the whole set-up, so the caller must pass all rows, not just changed ones; an empty
// list empties the table. Delete and inserts share one commit, so a failing insert does not commit
// a half-filled table.
void InterfixSave(Connection& conn, const QVector<InterfixRow>& rows) {
    Transaction tx(conn);
    conn.Execute(QStringLiteral("Delete From hSalaryInterfix"));
    for (const InterfixRow& r : rows) {
        conn.Execute(QStringLiteral("Insert Into hSalaryInterfix (EmpTypeID,EmpTypeName,SalaryItemID,SalaryItemName,"
                                    "InAccTypeID,InAccTypeName,OutAccTypeID,OutAccTypeName) Values (?,?,?,?,?,?,?,?)"),
                     {r.empTypeId, r.empTypeName.trimmed(), r.itemId, r.itemName.trimmed(), r.inAccId.trimmed(),
                      r.inAccName.trimmed(), r.outAccId.trimmed(), r.outAccName.trimmed()});
    }
    tx.Commit();
}

void InterfixDelete(Connection& conn) {
    Transaction tx(conn);
    conn.Execute(QStringLiteral("Delete From hSalaryInterfix"));
    tx.Commit();
}

// ---- allocation lines ---------------------------------------------------------------

QVector<AllocationLine> AllocationLinesBuild(Connection& conn, int year, int month, bool byItem) {
    // A set-up row needs a type other than 0 and an item to become a line. The line stays in the
    // list even when the month has no salary for it, with amount 0.
    QVector<AllocationLine> lines;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select * from hSalaryInterfix where EmpTypeID<>0 and length(ifnull(SalaryItemID,''))<>0 "
                       "order by EmpTypeID,SalaryItemID"));
    for (; !rs.IsEOF(); rs.MoveNext()) lines.append({RowFrom(rs), 0});
    if (byItem) {
        // Equal item names are ordered by type. The sort is stable, so lines equal in both keep
        // the order of the query.
        std::stable_sort(lines.begin(), lines.end(), [](const AllocationLine& a, const AllocationLine& b) {
            const int c = QString::compare(a.setup.itemName, b.setup.itemName, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a.setup.empTypeId < b.setup.empTypeId;
        });
    }
    const QString sum = QStringLiteral(
        "Select A.SalaryMoney From hSalaryMonthDetail as A Inner Join gEmployee as B On A.EmpID = B.EmpID "
        "Where A.TheYear=? and A.TheMonth=? and B.EmpTypeID=? and A.SalaryItem=?");
    // Salaries are matched by item name, not by item code, and by the type the employee has now in
    // gEmployee. The running total goes through ToMoney after each row, so fractions of binary
    // arithmetic do not pile up.
    for (AllocationLine& line : lines) {
        Recordset m = conn.OpenRecordset(sum, {year, month, line.setup.empTypeId, line.setup.itemName});
        double total = 0;
        for (; !m.IsEOF(); m.MoveNext()) total = ToMoney(total + m.Value(0).toDouble());
        line.amount = total;
    }
    return lines;
}

// ---- the transfer voucher -------------------------------------------------------------

QString TransferVoucherWord(int scheme) {
    if (scheme == 2) return QStringLiteral("转");
    if (scheme == 3) return QStringLiteral("转账");
    return QStringLiteral("记");
}

// Each amount goes once to a debit and once to a credit slot, which keeps both sides equal. Lines
// of 1000 and 500 with different expense accounts and the same credit account give two debits and
// one credit of 1500. Rounding comes before merging, so the sums are made of the cents each line
// shows.
void AllocationVoucherLists(const QVector<AllocationLine>& lines, QVector<VoucherSlot>& debits,
                            QVector<VoucherSlot>& credits) {
    debits.clear();
    credits.clear();
    for (const AllocationLine& l : lines) {
        const double amount = RoundTo(l.amount, 2);
        if (amount == 0) continue;
        AddToList(debits, l.setup.inAccId.trimmed(), amount);
        AddToList(credits, l.setup.outAccId.trimmed(), amount);
    }
}

// Goes through the refusals first, then the question, then the write. written is true only after
// the commit. A month that is not the current period and a declined question return without a
// message; the other refusals and database errors carry one.
AllocationVoucherOutcome AllocationVoucherSave(Connection& conn, const QVector<AllocationLine>& lines, int year,
                                               int month, const std::function<bool()>& askAgain,
                                               const std::function<void()>& beforeWrite) {
    AllocationVoucherOutcome out;
    try {
        Recordset gl = conn.OpenRecordset(QStringLiteral("select IsCombine from aGLInfo"));
        // No row in aGLInfo counts as not combined with the ledger.
        if (gl.IsEOF() || !gl.Value(0).toBool()) {
            out.message = QStringLiteral("人事工资不与财务结合使用，无需生成凭证!");
            return out;
        }
        if (year != gCurYear || month != gCurPeriod) return out;
        const QString word = TransferVoucherWord(gVoucherWordScheme);
        // Scheme 1 has no separate word for transfers, so its vouchers may hold cash and bank
        // accounts. Under the others both accounts of a line are tested, even if its amount is 0.
        if (gVoucherWordScheme != 1) {
            const QString cash = GetCashBankAccID(conn, true);
            const QString bank = GetCashBankAccID(conn, false);
            for (const AllocationLine& l : lines) {
                for (const QString& acc : {l.setup.outAccId, l.setup.inAccId}) {
                    if (StartsWithCode(acc, cash) || StartsWithCode(acc, bank)) {
                        out.message = QStringLiteral("转账凭证借贷方不能出现“现金”或“银行”科目");
                        return out;
                    }
                }
            }
        }
        // A line with an amount needs both accounts: a blank one would write
        // a line without account or leave one side short.
        for (const AllocationLine& l : lines) {
            if (RoundTo(l.amount, 2) == 0) continue;
            if (l.setup.inAccId.trimmed().isEmpty() || l.setup.outAccId.trimmed().isEmpty()) {
                out.message = QStringLiteral("员工类型“") + l.setup.empTypeName +
                              QStringLiteral("”的费用科目或工资科目没有设置，不能生成凭证!");
                return out;
            }
        }
        QVector<VoucherSlot> debits, credits;
        AllocationVoucherLists(lines, debits, credits);
        auto allZero = [](const QVector<VoucherSlot>& list) {
            for (const VoucherSlot& s : list)
                if (s.amount != 0) return false;
            return true;
        };
        // Besides empty lists this catches sums that cancel out: 100 and -100 on the same accounts
        // leave slots of 0.
        if (allZero(debits) && allZero(credits)) {
            out.message = QStringLiteral("没有需要生成凭证的工资费用!");
            return out;
        }
        // The user is asked before the write, outside its lock; the write
        // then finds again which allocation vouchers the period holds.
        const QStringList known = AllocationVouchers(conn);
        if (!known.isEmpty()) {
            // Without a callback to ask, the answer counts as no.
            if (!askAgain || !askAgain()) return out;
        }
        const QString date = VoucherDate(conn);
        if (beforeWrite) beforeWrite();
        // From here on a return before Commit leaves the voucher unwritten.
        Transaction tx(conn);
        // Another copy of the program may have closed the period since the
        // login: the voucher would stay behind in it, left out of its closing.
        if (!IsOpenCurrentPeriod(conn, gCurYear, gCurPeriod)) {
            out.message = QString::fromUtf8(kPeriodClosedText);
            return out;
        }
        // Another copy may have written the month's allocation since: a
        // second one would charge the salaries twice, unasked.
        for (const QString& found : AllocationVouchers(conn)) {
            // Vouchers the user was asked about do not stop the write, later ones do: with "转 12"
            // known, finding "转 12" and "转 15" refuses and names 15.
            if (!known.contains(found)) {
                out.message = AllocationExistsText(found);
                return out;
            }
        }
        short y = 0, p = 0;
        const QString number = GetNextVoucherNo(conn, word, y, p);
        const QString insert = QStringLiteral(
            "Insert Into aVoucher([Year],[Period],[transID],[Line],[VoucherType],[stampDate],[Debit],[Credit],"
            "[accID],[Keeper],[Description],[DataSource],[IsFalse]) Values (?,?,?,?,?,?,?,?,?,?,?,?,0)");
        // Line numbers run on from the debits into the credits: two debits and one credit get 1, 2
        // and 3. Slots of 0 are skipped before counting, so no number is left out.
        int k = 1;
        auto write = [&](const QVector<VoucherSlot>& list, bool debit) {
            for (const VoucherSlot& s : list) {
                if (s.amount == 0) continue;
                conn.Execute(insert, {int(gCurYear), int(gCurPeriod), number, QString::number(k), word, date,
                                      debit ? s.amount : 0.0, debit ? 0.0 : s.amount, s.accId, gUserName,
                                      QStringLiteral("结转工资费用"), QStringLiteral("工资费用分配")});
                ++k;
            }
        };
        write(debits, true);
        write(credits, false);
        tx.Commit();
        out.written = true;
        out.number = number;
        out.message = QStringLiteral("已生成转账凭证，凭证号为:") + number;
    } catch (const DbError& e) {
        out.written = false;
        out.number.clear();
        out.message = ErrorDescriptionText(e);
    }
    return out;
}

// ---- a month's amounts and the payment marks -----------------------------------------

SalaryMonthAmounts SalaryMonthAmounts::Load(Connection& conn, int year, int month) {
    // Rows become one Employee per code and one slot per item name, both found again without
    // regard to the case of the employee code. Several rows of the same item add up in its slot.
    SalaryMonthAmounts m;
    // In employee order (the month's index), so each employee's rows come
    // together and his code is folded once; an item name is folded only the
    // first time it is met in its exact spelling.
    Recordset rs =
        conn.OpenRecordset(QStringLiteral("Select EmpID,SalaryItem,SalaryMoney,Payed From hSalaryMonthDetail "
                                          "Where TheYear=? and TheMonth=? Order By EmpID"),
                           {year, month});
    QHash<QString, int> spelled; // item name as stored -> slot
    QString lastEmp;
    Employee* emp = nullptr;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString e = rt::ToText(rs.Value(0));
        if (!emp || e != lastEmp) {
            const QString key = e.toLower();
            auto it = m.employees_.constFind(key);
            if (it == m.employees_.constEnd()) {
                // The size before the insertion is the new index: the first employee gets 0, the
                // next 1. Item slots are numbered the same way.
                it = m.employees_.insert(key, int(m.emps_.size()));
                m.emps_.append(Employee());
            }
            // Taken after the append, which may move the array and leave an older pointer
            // dangling.
            emp = &m.emps_[*it];
            lastEmp = e;
        }
        const QString item = rt::ToText(rs.Value(1));
        auto slotAt = spelled.constFind(item);
        if (slotAt == spelled.constEnd()) {
            const QString key = ItemKey(item);
            auto known = m.items_.constFind(key);
            if (known == m.items_.constEnd()) known = m.items_.insert(key, int(m.items_.size()));
            slotAt = spelled.insert(item, *known);
        }
        const int slot = *slotAt;
        // The arrays reach only as far as the highest slot this employee has used, so their length
        // differs between employees and readers must check the slot against it.
        if (emp->amounts.size() <= slot) {
            emp->amounts.resize(slot + 1, 0.0);
            emp->present.resize(slot + 1, false);
        }
        emp->amounts[slot] = ToMoney(emp->amounts[slot] + rs.Value(2).toDouble());
        // Tells an item stored with amount 0 from one without a row.
        emp->present[slot] = true;
        emp->rows += 1;
        if (rs.Value(3).toBool()) emp->paid += 1;
        ++m.rows_;
    }
    return m;
}

int SalaryMonthAmounts::ItemSlot(const QString& item) const { return items_.value(ItemKey(item), -1); }

// The pointer leads into emps_ and holds only while that array is alive and unchanged.
const SalaryMonthAmounts::Employee* SalaryMonthAmounts::Find(const QString& empId) const {
    auto it = employees_.constFind(empId.toLower());
    return it == employees_.constEnd() ? nullptr : &emps_[*it];
}

double SalaryMonthAmounts::Amount(const QString& empId, const QString& item, bool* found) const {
    const Employee* emp = Find(empId);
    const int slot = ItemSlot(item);
    const bool hit = emp && slot >= 0 && slot < emp->present.size() && emp->present[slot];
    if (found) *found = hit;
    return hit ? emp->amounts[slot] : 0.0;
}

bool SalaryMonthAmounts::HasRows(const QString& empId) const {
    const Employee* emp = Find(empId);
    return emp && emp->rows > 0;
}
bool SalaryMonthAmounts::AnyPaid(const QString& empId) const {
    const Employee* emp = Find(empId);
    return emp && emp->paid > 0;
}
// An employee without rows is not paid, rather than trivially all paid. With 2 of 3 rows marked,
// AnyPaid is true and this is false.
bool SalaryMonthAmounts::AllPaid(const QString& empId) const {
    const Employee* emp = Find(empId);
    return emp && emp->rows > 0 && emp->paid == emp->rows;
}

// Absent from both readings counts as the same, absent from one as different. Row and paid counts
// are compared too, since a split row or a new mark can leave the amounts as they were.
bool SalaryMonthAmounts::SameEmployee(const SalaryMonthAmounts& a, const SalaryMonthAmounts& b,
                                      const QString& empId) {
    const Employee* ea = a.Find(empId);
    const Employee* eb = b.Find(empId);
    if (!ea || !eb) return !ea && !eb;
    if (ea->rows != eb->rows || ea->paid != eb->paid) return false;
    // Item by item, by name: the two readings number their items each its own way.
    auto present = [](const SalaryMonthAmounts& m, const Employee* e, const QString& key, double* amount) {
        const int slot = m.items_.value(key, -1);
        const bool found = slot >= 0 && slot < e->present.size() && e->present[slot];
        *amount = found ? e->amounts[slot] : 0.0;
        return found;
    };
    // The names of both readings are walked, because an item that only one of them has would be
    // missed by walking the other.
    for (const SalaryMonthAmounts* m : {&a, &b}) {
        for (auto it = m->items_.constBegin(); it != m->items_.constEnd(); ++it) {
            double x = 0, y = 0;
            if (present(a, ea, it.key(), &x) != present(b, eb, it.key(), &y) || x != y) return false;
        }
    }
    return true;
}

// Compares counts of paid rows; an employee missing before counts as 0, one missing now gives
// false. From 0 to 4 paid rows is true, from 4 to 4 false.
bool SalaryMonthAmounts::PaidSince(const SalaryMonthAmounts& before, const SalaryMonthAmounts& now,
                                   const QString& empId) {
    const Employee* was = before.Find(empId);
    const Employee* is = now.Find(empId);
    return is && is->paid > (was ? was->paid : 0);
}

// Returns an empty text on success, else the reason for refusing. With shown null the rows are
// marked without comparison. Database errors are not caught here and reach the caller.
QString PaymentMarksSave(Connection& conn, int year, int month, const QStringList& empIds,
                         const SalaryMonthAmounts* shown) {
    Transaction tx(conn);
    if (shown) {
        // The marks confirm what the payer saw: the month as it stands now,
        // read under the marks' own lock, must still be that.
        const SalaryMonthAmounts now = SalaryMonthAmounts::Load(conn, year, month);
        // Runs before the general comparison, which a new payment mark would also fail, so that
        // the user gets the more exact message. Both loops cover all employees before the first
        // update: one refusal leaves everybody unmarked.
        for (const QString& e : empIds)
            if (SalaryMonthAmounts::PaidSince(*shown, now, e)) return SalaryPaidRefusal(QStringLiteral("保存"));
        for (const QString& e : empIds)
            if (!SalaryMonthAmounts::SameEmployee(*shown, now, e)) return msg::ChangedByOther();
    }
    const QString sql =
        QStringLiteral("update hSalaryMonthDetail set Payed=1 where EmpID=? and TheYear=? and TheMonth=?");
    for (const QString& e : empIds) conn.Execute(sql, {e, year, month});
    tx.Commit();
    return QString();
}
