#include "accounting/cashbank/cashbank_records.h"

#include "accounting/voucher_numbers.h"
#include "common/amount_range.h"
#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/step_texts.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QDate>
#include <QHash>

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

const char* const kAuditedNoDelete = "该存取款单已审核过，因此您不能删除！";
const char* const kAuditedNoChange = "该存取款单已审核过，因此您不能修改！";
const char* const kAuditedNoAudit = "该存取款单已审核过，因此您不能重复审核！";

namespace {

const QString kInUseNoChange = QStringLiteral("当前记录正在被使用，不能修改。");
const QString kInUseNoDelete = QStringLiteral("当前记录正在被使用，不能删除。");

QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }

double Num(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

} // namespace

// ---- cash and bank accounts ----------------------------------------------

bool CashBankInUse(Connection& conn, const QString& name) {
    const QString n = TrimSpaces(name);
    if (conn.Scalar(QStringLiteral("select count(*) from aCashBank where CBName=?"), {n}).toInt() > 1) return true;
    return conn.Exists(QStringLiteral("select 1 from aBankAccessDetail where CBName=? limit 1"), {n});
}

QVector<RowsRead> CashBankRows(const QString& name) {
    return {{QStringLiteral("select IsCash,AccID,BankName,BankAccounts,BeginBal from aCashBank where CBName=? and "
                            "cYear=? and cPeriod=?"),
             {TrimSpaces(name), gCurYear, gCurPeriod}}};
}

QString CashBankSave(Connection& conn, const CashBankEntry& entry, bool isNew) {
    const QString name = TrimSpaces(entry.name);
    if (name.isEmpty()) return QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。");
    const double amount = MoneyToNumText(entry.beginBal).toDouble();
    Transaction tx(conn);
    if (!AmountInRange(amount)) return msg::AmountOutOfRange();
    // The account's row belongs to the login state's period; closed since by
    // another copy of the program, the row would never reach the next one.
    if (!IsOpenCurrentPeriod(conn, gCurYear, gCurPeriod)) return QString::fromUtf8(kMonthClosedText);
    if (isNew) {
        if (conn.Exists(QStringLiteral("select 1 from aCashBank where CBName=? limit 1"), {name}))
            return QStringLiteral("账户名称“") + name + QStringLiteral("”已经存在，不能重复！");
    } else {
        // A slip may have named the account since "修改" was pressed.
        if (CashBankInUse(conn, name)) return kInUseNoChange;
        conn.Execute(QStringLiteral("delete from aCashBank where CBName=? and cYear=? and cPeriod=?"),
                     {name, gCurYear, gCurPeriod});
    }
    conn.Execute(QStringLiteral("insert into aCashBank(CBName,IsCash,AccID,BankName,BankAccounts,BeginBal,CurrentBal,"
                                "cDebit,cCredit,YDebit,YCredit,cYear,cPeriod) values(?,?,?,?,?,?,?,0,0,0,0,?,?)"),
                 {name, entry.isCash ? 1 : 0, gIsCombine ? TrimSpaces(entry.accID) : QString(),
                  entry.isCash ? QString() : TrimSpaces(entry.bankName),
                  entry.isCash ? QString() : TrimSpaces(entry.bankAccounts), amount, amount, gCurYear, gCurPeriod});
    tx.Commit();
    return {};
}

QString CashBankDelete(Connection& conn, const QString& name) {
    const QString n = TrimSpaces(name);
    if (n.isEmpty()) return {};
    Transaction tx(conn);
    if (CashBankInUse(conn, n)) return kInUseNoDelete;
    conn.Execute(QStringLiteral("delete from aCashBank where CBName=?"), {n});
    tx.Commit();
    return {};
}

// ---- settlement methods --------------------------------------------------

bool PayTermInUse(Connection& conn, const QString& code) {
    const QString c = TrimSpaces(code);
    static const char* const kUses[] = {
        "select 1 from pPayBill where PayMethod=? limit 1", "select 1 from sCollection where PayMentMode=? limit 1",
        "select 1 from sOrder where PayType=? limit 1", "select 1 from pOrder where PayMethod=? limit 1",
        "select 1 from aBankAccessDetail where PayMentID=? limit 1"};
    for (const char* sql : kUses)
        if (conn.Exists(QString::fromLatin1(sql), {c})) return true;
    return false;
}

QVector<RowsRead> PayTermRows(const QString& code) {
    return {{QStringLiteral("select PayMethod,CashBank from aPayTerms where PayMentID=?"), {TrimSpaces(code)}}};
}

QString PayTermSave(Connection& conn, const PayTermEntry& entry, bool isNew) {
    const QString code = TrimSpaces(entry.code);
    if (code.isEmpty() || IsBlank(entry.name))
        return QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。");
    Transaction tx(conn);
    if (isNew) {
        if (conn.Exists(QStringLiteral("select 1 from aPayTerms where PayMentID=? limit 1"), {code}))
            return QStringLiteral("结算方式代码“") + code + QStringLiteral("”已经存在，不能重复！");
    } else {
        if (PayTermInUse(conn, code)) return kInUseNoChange;
        conn.Execute(QStringLiteral("delete from aPayTerms where PayMentID=?"), {code});
    }
    conn.Execute(QStringLiteral("insert into aPayTerms(PayMentID,PayMethod,CashBank) values(?,?,?)"),
                 {code, TrimSpaces(entry.name), TrimSpaces(entry.accID)});
    tx.Commit();
    return {};
}

QString PayTermDelete(Connection& conn, const QString& code) {
    const QString c = TrimSpaces(code);
    if (c.isEmpty()) return {};
    Transaction tx(conn);
    if (PayTermInUse(conn, c)) return kInUseNoDelete;
    conn.Execute(QStringLiteral("delete from aPayTerms where PayMentID=?"), {c});
    tx.Commit();
    return {};
}

// ---- transfer slips ------------------------------------------------------

QString GetNextBankOrderID(Connection& conn, const QString& dateText) {
    QDate day = rt::ToDate(TrimSpaces(dateText));
    if (!day.isValid()) day = rt::Today();
    const QString key = day.toString(QStringLiteral("yyyyMMdd"));
    // The day's numbers only: every all-digit text of the day sorts between
    // the key and the key followed by ":" (the character after "9"). Among
    // all-digit texts the longest is the greatest, and of equal lengths the
    // text order is the numeric one, so the engine picks the highest number
    // from the day's index range without the rows being read out.
    const QVariant top = conn.Scalar(
        QStringLiteral("select OrderID from aBankAccess where OrderID>=? and OrderID<? "
                       "and OrderID not glob '*[^0-9]*' order by length(OrderID) desc, OrderID desc limit 1"),
        {key, key + u':'});
    const QString best = top.isValid() ? top.toString() : QString();
    if (!best.startsWith(key)) return key + QStringLiteral("001");
    const QString serial = best.mid(8);
    if (serial.isEmpty()) return key + QStringLiteral("001");
    // Past the serial's width the serial simply takes one more digit.
    const qlonglong next = serial.toLongLong() + 1;
    return key + QString::number(next).rightJustified(serial.size(), u'0');
}

QString BankAccessDefaultDate(Connection& conn) { return DefaultVoucherDate(conn); }

bool BankAccessRead(Connection& conn, const QString& orderID, BankAccessDoc& doc) {
    const QString id = TrimSpaces(orderID);
    if (id.isEmpty()) return false;
    Recordset h = conn.OpenRecordset(
        QStringLiteral("select OrderID,cDate,RegestMan,TotalIn,TotalOut,IsCheck,cYear,cPeriod from aBankAccess "
                       "where OrderID=? and OrderType=1"),
        {id});
    if (h.IsEOF()) return false;
    BankAccessDoc d;
    d.orderID = FieldValue(h.Fields(0)).toString();
    const QDate date = rt::ToDate(FieldValue(h.Fields(1)).toString());
    d.date = date.isValid() ? DateText(date) : FieldValue(h.Fields(1)).toString();
    d.regestMan = FieldValue(h.Fields(2)).toString();
    d.totalIn = Num(h.Fields(3).Value());
    d.totalOut = Num(h.Fields(4).Value());
    d.isCheck = FieldValue(h.Fields(5)).toBool();
    d.year = FieldValue(h.Fields(6)).toInt();
    d.period = FieldValue(h.Fields(7)).toInt();
    Recordset l = conn.OpenRecordset(
        QStringLiteral("select D.CBName,C.IsCash,M.AccName,D.PayMentID,P.PayMethod,D.BillID,D.GotoIn,D.GotoOut "
                       "from aBankAccessDetail D "
                       "join aCashBank C on C.CBName=D.CBName and C.cYear=? and C.cPeriod=? "
                       "left join aMyAccList M on M.AccID=C.AccID and M.\"Year\"=C.cYear and M.Period=C.cPeriod "
                       "left join aPayTerms P on P.PayMentID=D.PayMentID "
                       "where D.OrderID=? order by D.RowID"),
        {d.year, d.period, d.orderID});
    for (; !l.IsEOF(); l.MoveNext()) {
        BankAccessLine line;
        line.cbName = FieldValue(l.Fields(0)).toString();
        line.kind = FieldValue(l.Fields(1)).toBool() ? QStringLiteral("现金类") : QStringLiteral("银行类");
        line.accName = FieldValue(l.Fields(2)).toString();
        line.payMentID = FieldValue(l.Fields(3)).toString();
        line.payMethod = FieldValue(l.Fields(4)).toString();
        line.billID = FieldValue(l.Fields(5)).toString();
        line.gotoIn = Num(l.Fields(6).Value());
        line.gotoOut = Num(l.Fields(7).Value());
        d.lines.append(line);
    }
    doc = d;
    return true;
}

void BankAccessTotals(BankAccessDoc& doc) {
    double in = 0, out = 0;
    for (const BankAccessLine& l : doc.lines) {
        if (IsBlank(l.cbName)) break;
        in = RoundTo(in + l.gotoIn, 2);
        out = RoundTo(out + l.gotoOut, 2);
    }
    doc.totalIn = in;
    doc.totalOut = out;
}

BankAccessGap BankAccessCheck(const BankAccessDoc& doc, int* line) {
    if (IsBlank(doc.orderID)) return BankAccessGap::OrderID;
    if (IsBlank(doc.date)) return BankAccessGap::Date;
    if (doc.lines.isEmpty() || IsBlank(doc.lines.first().cbName)) return BankAccessGap::NoLines;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const BankAccessLine& l = doc.lines[i];
        if (IsBlank(l.cbName)) break;
        if (l.gotoIn == 0 && l.gotoOut == 0) {
            if (line) *line = i;
            return BankAccessGap::EmptyLine;
        }
    }
    return BankAccessGap::None;
}

QVector<RowsRead> BankAccessRows(const QString& orderID) {
    const QString id = TrimSpaces(orderID);
    return {{QStringLiteral("select cDate,RegestMan,TotalIn,TotalOut,cYear,cPeriod from aBankAccess where OrderID=? "
                            "and OrderType=1"),
             {id}},
            {QStringLiteral("select RowID,CBName,PayMentID,BillID,GotoIn,GotoOut from aBankAccessDetail "
                            "where OrderID=? order by RowID,rowid"),
             {id}}};
}

QString BankAccessSave(Connection& conn, BankAccessDoc& doc, bool isNew, bool post) {
    const QString id = TrimSpaces(doc.orderID);
    BankAccessTotals(doc);
    Transaction tx(conn);
    for (const BankAccessLine& l : doc.lines)
        if (!AmountInRange(l.gotoIn) || !AmountInRange(l.gotoOut)) return msg::AmountOutOfRange();
    if (!AmountInRange(doc.totalIn) || !AmountInRange(doc.totalOut)) return msg::AmountOutOfRange();
    // The slip is stamped with the login state's period and its audit moves
    // that period's balances: another copy of the program may have closed
    // and carried it on since.
    if (!IsOpenCurrentPeriod(conn, gCurYear, gCurPeriod)) return QString::fromUtf8(kMonthClosedText);
    const QVariant stored =
        conn.Scalar(QStringLiteral("select IsCheck from aBankAccess where OrderID=? and OrderType=1"), {id});
    const bool exists = stored.isValid();
    if (exists && !stored.isNull() && stored.toInt() != 0)
        return QString::fromUtf8(post ? kAuditedNoAudit : kAuditedNoChange);
    if (isNew && exists) return QStringLiteral("存取款单号“") + id + QStringLiteral("”已经存在，请重新输入！");
    // An account the slip names may have been deleted by another copy of
    // the program since the window took it (one no slip names yet may be).
    for (const BankAccessLine& l : doc.lines) {
        if (IsBlank(l.cbName)) break;
        const QString name = TrimSpaces(l.cbName);
        if (!conn.Exists(QStringLiteral("select 1 from aCashBank where CBName=? limit 1"), {name}))
            return QStringLiteral("账户“") + name + QStringLiteral("”不存在,不能保存!");
    }
    if (!isNew) {
        conn.Execute(QStringLiteral("delete from aBankAccess where OrderID=?"), {id});
        conn.Execute(QStringLiteral("delete from aBankAccessDetail where OrderID=?"), {id});
    }
    conn.Execute(QStringLiteral("insert into aBankAccess(OrderID,OrderType,cDate,RegestMan,TotalIn,TotalOut,IsCheck,"
                                "cYear,cPeriod) values(?,1,?,?,?,?,?,?,?)"),
                 {id, TrimSpaces(doc.date), TrimSpaces(gUserName), doc.totalIn, doc.totalOut, post ? 1 : 0, gCurYear,
                  gCurPeriod});
    int row = 0;
    for (const BankAccessLine& l : doc.lines) {
        if (IsBlank(l.cbName)) break;
        ++row;
        const QString name = TrimSpaces(l.cbName);
        conn.Execute(
            QStringLiteral("insert into aBankAccessDetail(OrderID,RowID,CBName,PayMentID,BillID,GotoIn,GotoOut) "
                           "values(?,?,?,?,?,?,?)"),
            {id, row, name, TrimSpaces(l.payMentID), TrimSpaces(l.billID), l.gotoIn, l.gotoOut});
        if (!post) continue;
        // An audit that moves no balance would leave the slip audited for
        // good with its account untouched: refuse it whole.
        const int touched =
            conn.Execute(QStringLiteral("update aCashBank set cDebit=round(cDebit+?,2),YDebit=round(YDebit+?,2),"
                                        "cCredit=round(cCredit+?,2),YCredit=round(YCredit+?,2),"
                                        "CurrentBal=round(BeginBal+cDebit+?-cCredit-?,2) "
                                        "where CBName=? and cYear=? and cPeriod=?"),
                         {l.gotoIn, l.gotoIn, l.gotoOut, l.gotoOut, l.gotoIn, l.gotoOut, name, gCurYear, gCurPeriod});
        if (touched < 1) return QStringLiteral("账户“") + name + QStringLiteral("”在当前会计期间没有记录，不能审核！");
    }
    tx.Commit();
    doc.orderID = id;
    doc.isCheck = post;
    doc.regestMan = TrimSpaces(gUserName);
    doc.year = gCurYear;
    doc.period = gCurPeriod;
    return {};
}

QString BankAccessDelete(Connection& conn, const QString& orderID) {
    const QString id = TrimSpaces(orderID);
    if (id.isEmpty()) return {};
    Transaction tx(conn);
    const QVariant stored =
        conn.Scalar(QStringLiteral("select IsCheck from aBankAccess where OrderID=? and OrderType=1"), {id});
    // Deleted by another copy meanwhile: nothing is deleted here, and saying
    // so is no success.
    if (!stored.isValid()) return msg::DeletedByOther();
    if (!stored.isNull() && stored.toInt() != 0) return QString::fromUtf8(kAuditedNoDelete);
    conn.Execute(QStringLiteral("delete from aBankAccess where OrderID=?"), {id});
    conn.Execute(QStringLiteral("delete from aBankAccessDetail where OrderID=?"), {id});
    tx.Commit();
    return {};
}

// ---- the journal ---------------------------------------------------------

namespace {

// The texts of the journal's lines: the lines of a slip repeat its date,
// number and user, and the accounts, methods and years are few.
enum JournalColumn { kDate, kOrder, kMan, kMethod, kBill, kColumns };
using JournalTexts = kvdb::StepTexts<kColumns>;
using kvdb::TextRef;

struct JournalLine {
    TextRef date, order, name, man, method, bill, year, period;
    double in = 0, out = 0;
    int group = 0; // the group of its account, year and period
};

// A group is an account (its name as stored, trimmed and folded, so that
// spellings that differ in case or spaces name one account) in one year and
// period.
class JournalGroups {
public:
    int NameId(const QString& name) {
        auto id = nameIds_.constFind(name);
        if (id == nameIds_.constEnd()) {
            const QString folded = TrimSpaces(name).toLower();
            auto f = foldedIds_.constFind(folded);
            if (f == foldedIds_.constEnd()) f = foldedIds_.insert(folded, int(foldedIds_.size()));
            id = nameIds_.insert(name, *f);
        }
        return *id;
    }
    static quint64 Key(int nameId, int year, int period) {
        return (quint64(quint32(nameId)) << 32) | (quint64(quint16(year)) << 16) | quint64(quint16(period));
    }
    // The group's number, given to groups in the order they are met.
    int Index(quint64 key) {
        if (key == lastKey_ && lastIndex_ >= 0) return lastIndex_;
        auto it = index_.constFind(key);
        if (it == index_.constEnd()) it = index_.insert(key, int(index_.size()));
        lastKey_ = key;
        lastIndex_ = *it;
        return *it;
    }
    // -1 for a group no line was met in.
    int Find(quint64 key) const { return index_.value(key, -1); }
    int Count() const { return int(index_.size()); }

private:
    QHash<QString, int> nameIds_; // name as stored -> number of its folded form
    QHash<QString, int> foldedIds_;
    QHash<quint64, int> index_;
    quint64 lastKey_ = 0;
    int lastIndex_ = -1;
};

// An amount's text written into room (rt::kNumberTextRoom characters), or
// into spill when it needs the general conversion; empty for 0 when asked.
QStringView AmountText(double v, bool zeroEmpty, char16_t* room, QString& spill) {
    if (v == 0 && zeroEmpty) return {};
    const int n = rt::NumberTextInto(v, room);
    if (n > 0) return QStringView(room, n);
    spill = rt::NumberText(v);
    return spill;
}

} // namespace

int JournalBuild(Connection& conn, const JournalFilter& f, const std::function<void(int rows)>& begin,
                 const std::function<void(const JournalRowView& row)>& row) {
    // The slips that pass: audited, within the dates; `slip` names the table.
    const bool hasFrom = f.dateRange && !IsBlank(f.dateFrom);
    const bool hasTo = f.dateRange && !IsBlank(f.dateTo);
    const auto passing = [&](const QString& slip) {
        QString w = QStringLiteral(" where %1IsCheck<>0 ").arg(slip);
        if (hasFrom) w += QStringLiteral(" and %1cDate>=? ").arg(slip);
        if (hasTo) w += QStringLiteral(" and %1cDate<=? ").arg(slip);
        return w;
    };
    const QString where = passing(QString());
    QVariantList whereArgs;
    if (hasFrom) whereArgs << TrimSpaces(f.dateFrom);
    if (hasTo) whereArgs << TrimSpaces(f.dateTo);

    QString groupSql = QStringLiteral("select CBName,round(BeginBal,2),cYear,cPeriod from aCashBank A "
                                      "where A.cYear in (select cYear from aBankAccess") +
                       where + QStringLiteral(") and A.cPeriod in (select cPeriod from aBankAccess") + where +
                       QStringLiteral(")");
    QVariantList groupArgs = whereArgs + whereArgs;
    if (f.oneAccount && !IsBlank(f.cbName)) {
        groupSql += QStringLiteral(" and A.CBName=?");
        groupArgs << TrimSpaces(f.cbName);
    }
    groupSql += QStringLiteral(" order by CBName,cYear,cPeriod");
    Recordset groups = conn.OpenRecordset(groupSql, groupArgs);
    if (groups.IsEOF()) return 0;

    // Driven by the passing slips in date and number order (index
    // aBankAccess_Journal), so only the lines of one slip are left to order
    // by account. A slip number is on one slip only, so joining its passing
    // slip gives the lines "of a passing slip" the journal lists. The lines
    // are read from the engine as it steps, their texts kept once each.
    JournalTexts texts;
    JournalGroups groupIds;
    std::vector<JournalLine> lines;
    QHash<QByteArray, std::pair<TextRef, int>> names; // bytes as stored -> text, name number
    QHash<int, TextRef> numbers;                      // years and periods
    const auto numberRef = [&](int n) {
        auto it = numbers.constFind(n);
        if (it == numbers.constEnd()) it = numbers.insert(n, texts.Store(QString::number(n)));
        return *it;
    };
    // The settlement methods are few: their names are read once, not by a
    // join on every line, unless a code is on file twice (the join would
    // repeat the line).
    std::unordered_map<std::string, TextRef> methods;
    bool joined = false;
    conn.StepRows(QStringLiteral("select PayMentID,PayMethod from aPayTerms where PayMentID is not null"), {},
                  [&](sqlite3_stmt* st) {
                      const auto text = [st](int c) {
                          return reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                      };
                      const TextRef name = texts.Store(text(1), sqlite3_column_bytes(st, 1));
                      if (!methods.emplace(kvdb::NoCaseKey(text(0), sqlite3_column_bytes(st, 0)), name).second)
                          joined = true;
                  });
    std::string lastMethod;
    TextRef lastMethodName;
    bool methodSeen = false;
    conn.StepRows(
        QStringLiteral("select H.cDate,D.OrderID,D.CBName,") +
            (joined ? QStringLiteral("P.PayMethod") : QStringLiteral("D.PayMentID")) +
            QStringLiteral(
                ",D.BillID,round(D.GotoIn,2),round(D.GotoOut,2),H.cYear,H.cPeriod,H.RegestMan from aBankAccess H "
                "join aBankAccessDetail D on D.OrderID=H.OrderID ") +
            (joined ? QStringLiteral("left join aPayTerms P on P.PayMentID=D.PayMentID") : QString()) +
            passing(QStringLiteral("H.")) + QStringLiteral(" order by H.cDate,H.OrderID,D.CBName"),
        whereArgs, [&](sqlite3_stmt* st) {
            const auto bytes = [st](int c) { return reinterpret_cast<const char*>(sqlite3_column_text(st, c)); };
            const auto size = [st](int c) { return sqlite3_column_bytes(st, c); };
            const auto add = [&](int kind, int c) { return texts.Add(kind, bytes(c), size(c)); };
            JournalLine l;
            l.date = add(kDate, 0);
            l.order = add(kOrder, 1);
            if (joined) {
                l.method = add(kMethod, 3);
            } else if (const char* code = bytes(3)) {
                // A line without a code, or with one not on file, has no method.
                const std::string_view seen(code, size_t(size(3)));
                if (!methodSeen || seen != lastMethod) {
                    lastMethod.assign(seen);
                    methodSeen = true;
                    const auto found = methods.find(kvdb::NoCaseKey(code, size(3)));
                    lastMethodName = found == methods.end() ? TextRef() : found->second;
                }
                l.method = lastMethodName;
            }
            l.bill = add(kBill, 4);
            l.man = add(kMan, 9);
            // Null amounts and numbers read as 0, as the engine gives them.
            l.in = sqlite3_column_double(st, 5);
            l.out = sqlite3_column_double(st, 6);
            const int year = sqlite3_column_int(st, 7), period = sqlite3_column_int(st, 8);
            l.year = numberRef(year);
            l.period = numberRef(period);
            const char* nb = bytes(2);
            const QByteArray key = QByteArray::fromRawData(nb ? nb : "", nb ? size(2) : 0);
            auto name = names.constFind(key);
            if (name == names.constEnd()) {
                const TextRef ref = texts.Store(nb ? nb : "", nb ? size(2) : 0);
                name = names.insert(QByteArray(key.constData(), key.size()),
                                    {ref, groupIds.NameId(texts.View(ref).toString())});
            }
            l.name = name->first;
            l.group = groupIds.Index(JournalGroups::Key(name->second, year, period));
            lines.push_back(l);
        });

    // The lines of each group, in the statement's order.
    std::vector<int> start(size_t(groupIds.Count()) + 1, 0);
    for (const JournalLine& l : lines) ++start[size_t(l.group) + 1];
    for (size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
    std::vector<int> order(lines.size());
    {
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int i = 0; i < int(lines.size()); ++i) order[size_t(next[size_t(lines[size_t(i)].group)]++)] = i;
    }

    // With a from-date, the audited lines of a group dated before it move the
    // opening balance, so that every running balance is the real one.
    QHash<quint64, double> earlier;
    if (hasFrom) {
        Recordset e = conn.OpenRecordset(
            QStringLiteral("select D.CBName,H.cYear,H.cPeriod,sum(D.GotoIn)-sum(D.GotoOut) from aBankAccessDetail D "
                           "join aBankAccess H on H.OrderID=D.OrderID "
                           "where H.IsCheck<>0 and H.cDate<? group by D.CBName,H.cYear,H.cPeriod"),
            {TrimSpaces(f.dateFrom)});
        for (; !e.IsEOF(); e.MoveNext())
            earlier[JournalGroups::Key(groupIds.NameId(FieldValue(e.Fields(0)).toString()),
                                       FieldValue(e.Fields(1)).toInt(), FieldValue(e.Fields(2)).toInt())] +=
                Num(e.Fields(3).Value());
    }

    // Each group: its opening row, its lines, a period total; a year total
    // where the account or the year changes. The rows are counted first, so
    // that a grid is sized once.
    struct Group {
        QString name;
        int year, period;
        double begin;
        int index; // -1: no lines
    };
    QVector<Group> plan;
    plan.reserve(groups.RecordCount());
    for (; !groups.IsEOF(); groups.MoveNext()) {
        Group g;
        g.name = FieldValue(groups.Fields(0)).toString();
        g.year = FieldValue(groups.Fields(2)).toInt();
        g.period = FieldValue(groups.Fields(3)).toInt();
        g.begin = Num(groups.Fields(1).Value());
        g.index = groupIds.Find(JournalGroups::Key(groupIds.NameId(g.name), g.year, g.period));
        plan.append(g);
    }
    const auto linesOf = [&](const Group& g) {
        return g.index < 0 ? std::pair<int, int>(0, 0)
                           : std::pair<int, int>(start[size_t(g.index)], start[size_t(g.index) + 1]);
    };
    // The name and year of the row that closes a group: its last line, or its
    // opening row.
    const auto closingName = [&](const Group& g) -> QString {
        const auto [from, to] = linesOf(g);
        return to > from ? texts.View(lines[size_t(order[size_t(to - 1)])].name).toString() : g.name;
    };
    const auto yearChanges = [&](const Group& closed, const Group& next) {
        return TrimSpaces(next.name).compare(TrimSpaces(closingName(closed)), Qt::CaseInsensitive) != 0 ||
               next.year != closed.year;
    };
    int total = 2;
    for (int i = 0; i < plan.size(); ++i) {
        const auto [from, to] = linesOf(plan[i]);
        total += 1 + (to - from);
        if (i > 0) total += 1 + (yearChanges(plan[i - 1], plan[i]) ? 1 : 0);
    }
    if (begin) begin(total);

    char16_t inRoom[rt::kNumberTextRoom], outRoom[rt::kNumberTextRoom], balanceRoom[rt::kNumberTextRoom];
    QString inSpill, outSpill, balanceSpill;
    // What a total row repeats of the row above it: the account and the balance.
    QString aboveName, aboveBalance;
    QStringView cells[11];
    const auto put = [&](JournalRow::Kind kind, int level, bool bold) {
        row({kind, cells, level, bold});
        for (QStringView& c : cells) c = QStringView();
    };
    double pIn = 0, pOut = 0, yIn = 0, yOut = 0;
    const auto totalRow = [&](const QString& word, double in, double out) {
        cells[0] = word;
        cells[2] = aboveName;
        cells[6] = AmountText(RoundTo(in, 2), false, inRoom, inSpill);
        cells[7] = AmountText(RoundTo(out, 2), false, outRoom, outSpill);
        cells[8] = aboveBalance;
        put(word == u"本期累计" ? JournalRow::PeriodTotal : JournalRow::YearTotal, 2, true);
    };
    const QString periodWord = QStringLiteral("本期累计"), yearWord = QStringLiteral("本年累计");
    const QString openingWord = QStringLiteral("期初余额");
    for (int i = 0; i < plan.size(); ++i) {
        const Group& g = plan[i];
        if (i > 0) {
            totalRow(periodWord, pIn, pOut);
            pIn = pOut = 0;
            if (yearChanges(plan[i - 1], g)) {
                totalRow(yearWord, yIn, yOut);
                yIn = yOut = 0;
            }
        } else {
            pIn = pOut = yIn = yOut = 0;
        }
        const int nameId = groupIds.NameId(g.name);
        const double opening = RoundTo(g.begin + earlier.value(JournalGroups::Key(nameId, g.year, g.period), 0.0), 2);
        const QString yearText = QString::number(g.year), periodText = QString::number(g.period);
        cells[2] = g.name;
        cells[5] = openingWord;
        cells[8] = AmountText(opening, true, balanceRoom, balanceSpill);
        cells[9] = yearText;
        cells[10] = periodText;
        aboveName = g.name;
        aboveBalance = cells[8].toString();
        put(JournalRow::Opening, 1, false);
        double balance = opening;
        const auto [from, to] = linesOf(g);
        for (int k = from; k < to; ++k) {
            const JournalLine& l = lines[size_t(order[size_t(k)])];
            balance = RoundTo(balance + l.in - l.out, 2);
            cells[0] = texts.View(l.date);
            cells[1] = texts.View(l.order);
            cells[2] = texts.View(l.name);
            cells[3] = texts.View(l.man);
            cells[4] = texts.View(l.method);
            cells[5] = texts.View(l.bill);
            cells[6] = AmountText(l.in, true, inRoom, inSpill);
            cells[7] = AmountText(l.out, true, outRoom, outSpill);
            cells[8] = AmountText(balance, true, balanceRoom, balanceSpill);
            cells[9] = texts.View(l.year);
            cells[10] = texts.View(l.period);
            if (k == to - 1) {
                aboveName = cells[2].toString();
                aboveBalance = cells[8].toString();
            }
            put(JournalRow::Line, 2, false);
            pIn = RoundTo(pIn + l.in, 2);
            yIn = RoundTo(yIn + l.in, 2);
            pOut = RoundTo(pOut + l.out, 2);
            yOut = RoundTo(yOut + l.out, 2);
        }
    }
    totalRow(periodWord, pIn, pOut);
    totalRow(yearWord, yIn, yOut);
    return total;
}

QVector<JournalRow> JournalRows(Connection& conn, const JournalFilter& f) {
    QVector<JournalRow> rows;
    JournalBuild(
        conn, f, [&rows](int n) { rows.reserve(n); },
        [&rows](const JournalRowView& v) {
            JournalRow r;
            r.kind = v.kind;
            r.cells = QStringList(11, QString());
            for (int c = 0; c < 11; ++c) r.cells[c] = v.cells[c].toString();
            r.level = v.level;
            r.bold = v.bold;
            rows.append(std::move(r));
        });
    return rows;
}
