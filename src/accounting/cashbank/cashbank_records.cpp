#include "accounting/cashbank/cashbank_records.h"

#include "accounting/voucher_numbers.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QDate>
#include <QHash>

const char* const kAuditedNoDelete = "该存取款单已审核过，因此您不能删除！";
const char* const kAuditedNoChange = "该存取款单已审核过，因此您不能修改！";
const char* const kAuditedNoAudit = "该存取款单已审核过，因此您不能重复审核！";

namespace {

const QString kInUseNoChange = QStringLiteral("当前记录正在被使用，不能修改。");
const QString kInUseNoDelete = QStringLiteral("当前记录正在被使用，不能删除。");

QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }

double Num(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

QString Cell(double v) { return v == 0 ? QString() : rt::NumberText(v); }

} // namespace

// ---- cash and bank accounts ----------------------------------------------

bool CashBankInUse(Connection& conn, const QString& name) {
    const QString n = TrimSpaces(name);
    if (conn.Scalar(QStringLiteral("select count(*) from aCashBank where CBName=?"), {n}).toInt() > 1) return true;
    return conn.Exists(QStringLiteral("select 1 from aBankAccessDetail where CBName=? limit 1"), {n});
}

QString CashBankSave(Connection& conn, const CashBankEntry& entry, bool isNew) {
    const QString name = TrimSpaces(entry.name);
    if (name.isEmpty()) return QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。");
    const double amount = MoneyToNumText(entry.beginBal).toDouble();
    Transaction tx(conn);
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

QString BankAccessSave(Connection& conn, BankAccessDoc& doc, bool isNew, bool post) {
    const QString id = TrimSpaces(doc.orderID);
    BankAccessTotals(doc);
    Transaction tx(conn);
    const QVariant stored =
        conn.Scalar(QStringLiteral("select IsCheck from aBankAccess where OrderID=? and OrderType=1"), {id});
    const bool exists = stored.isValid();
    if (exists && !stored.isNull() && stored.toInt() != 0)
        return QString::fromUtf8(post ? kAuditedNoAudit : kAuditedNoChange);
    if (isNew && exists) return QStringLiteral("存取款单号“") + id + QStringLiteral("”已经存在，请重新输入！");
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
    if (stored.isValid() && !stored.isNull() && stored.toInt() != 0) return QString::fromUtf8(kAuditedNoDelete);
    conn.Execute(QStringLiteral("delete from aBankAccess where OrderID=?"), {id});
    conn.Execute(QStringLiteral("delete from aBankAccessDetail where OrderID=?"), {id});
    tx.Commit();
    return {};
}

// ---- the journal ---------------------------------------------------------

namespace {

JournalRow TotalRow(const QString& word, const JournalRow& above, double in, double out) {
    JournalRow r;
    r.kind = word == QStringLiteral("本期累计") ? JournalRow::PeriodTotal : JournalRow::YearTotal;
    r.cells = QStringList(11, QString());
    r.cells[0] = word;
    r.cells[2] = above.cells[2];
    r.cells[6] = rt::NumberText(RoundTo(in, 2));
    r.cells[7] = rt::NumberText(RoundTo(out, 2));
    r.cells[8] = above.cells[8];
    r.level = 2;
    r.bold = true;
    return r;
}

} // namespace

QVector<JournalRow> JournalRows(Connection& conn, const JournalFilter& f) {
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
    QVector<JournalRow> rows;
    if (groups.IsEOF()) return rows;

    // Driven by the passing slips in date and number order (index
    // aBankAccess_Journal), so only the lines of one slip are left to order
    // by account. A slip number is on one slip only, so joining its passing
    // slip gives the lines "of a passing slip" the journal lists.
    Recordset lines = conn.OpenRecordset(
        QStringLiteral("select H.cDate,D.OrderID,D.CBName,P.PayMethod,D.BillID,round(D.GotoIn,2),round(D.GotoOut,2),"
                       "H.cYear,H.cPeriod,H.RegestMan from aBankAccess H "
                       "join aBankAccessDetail D on D.OrderID=H.OrderID "
                       "left join aPayTerms P on P.PayMentID=D.PayMentID") +
            passing(QStringLiteral("H.")) + QStringLiteral(" order by H.cDate,H.OrderID,D.CBName"),
        whereArgs);
    struct LineData {
        QStringList cells;
        double in, out;
    };
    // The lines of each group in journal order: a group is an account (its
    // name folded once per spelling met) in one year and period.
    QHash<QString, int> nameIds; // name as stored -> number of its folded form
    QHash<QString, int> foldedIds;
    QHash<quint64, QVector<LineData>> byGroup;
    const auto groupOf = [&](const QString& name, int year, int period) -> quint64 {
        auto id = nameIds.constFind(name);
        if (id == nameIds.constEnd()) {
            const QString folded = TrimSpaces(name).toLower();
            auto f = foldedIds.constFind(folded);
            if (f == foldedIds.constEnd()) f = foldedIds.insert(folded, int(foldedIds.size()));
            id = nameIds.insert(name, *f);
        }
        return (quint64(quint32(*id)) << 32) | (quint64(quint16(year)) << 16) | quint64(quint16(period));
    };
    const auto text = [](const Recordset& rs, int c) { return rt::ToText(rs.Value(c)); };
    // Years and periods are few: each text is made once and shared.
    QHash<int, QString> numbers;
    const auto numberText = [&numbers](int n) {
        auto it = numbers.constFind(n);
        if (it == numbers.constEnd()) it = numbers.insert(n, QString::number(n));
        return *it;
    };
    for (; !lines.IsEOF(); lines.MoveNext()) {
        LineData d;
        d.cells = QStringList(11, QString());
        d.cells[0] = text(lines, 0);
        d.cells[1] = text(lines, 1);
        d.cells[2] = text(lines, 2);
        d.cells[3] = text(lines, 9);
        d.cells[4] = text(lines, 3);
        d.cells[5] = text(lines, 4);
        d.in = Num(lines.Value(5));
        d.out = Num(lines.Value(6));
        const int y = lines.Value(7).toInt(), p = lines.Value(8).toInt();
        d.cells[9] = numberText(y);
        d.cells[10] = numberText(p);
        byGroup[groupOf(d.cells[2], y, p)].append(std::move(d));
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
            earlier[groupOf(FieldValue(e.Fields(0)).toString(), FieldValue(e.Fields(1)).toInt(),
                            FieldValue(e.Fields(2)).toInt())] += Num(e.Fields(3).Value());
    }

    double pIn = 0, pOut = 0, yIn = 0, yOut = 0;
    bool first = true;
    QVector<LineData> noLines;
    rows.reserve(lines.RecordCount() + 3 * groups.RecordCount() + 2);
    for (; !groups.IsEOF(); groups.MoveNext()) {
        const QString name = FieldValue(groups.Fields(0)).toString();
        const int year = FieldValue(groups.Fields(2)).toInt();
        const int period = FieldValue(groups.Fields(3)).toInt();
        const quint64 group = groupOf(name, year, period);
        if (!first) {
            const JournalRow last = rows.last();
            rows.append(TotalRow(QStringLiteral("本期累计"), last, pIn, pOut));
            pIn = pOut = 0;
            if (TrimSpaces(name).compare(TrimSpaces(last.cells[2]), Qt::CaseInsensitive) != 0 ||
                QString::number(year) != last.cells[9]) {
                rows.append(TotalRow(QStringLiteral("本年累计"), rows.last(), yIn, yOut));
                yIn = yOut = 0;
            }
        } else {
            pIn = pOut = yIn = yOut = 0;
            first = false;
        }
        const double opening = RoundTo(Num(groups.Fields(1).Value()) + earlier.value(group, 0.0), 2);
        JournalRow open;
        open.kind = JournalRow::Opening;
        open.cells = QStringList(11, QString());
        open.cells[2] = name;
        open.cells[5] = QStringLiteral("期初余额");
        open.cells[8] = Cell(opening);
        open.cells[9] = numberText(year);
        open.cells[10] = numberText(period);
        open.level = 1;
        rows.append(std::move(open));
        double balance = opening;
        auto found = byGroup.find(group);
        for (LineData& d : found == byGroup.end() ? noLines : *found) {
            JournalRow r;
            r.kind = JournalRow::Line;
            r.cells = std::move(d.cells); // each line is shown once
            balance = RoundTo(balance + d.in - d.out, 2);
            r.cells[6] = Cell(d.in);
            r.cells[7] = Cell(d.out);
            r.cells[8] = Cell(balance);
            r.level = 2;
            rows.append(std::move(r));
            pIn = RoundTo(pIn + d.in, 2);
            yIn = RoundTo(yIn + d.in, 2);
            pOut = RoundTo(pOut + d.out, 2);
            yOut = RoundTo(yOut + d.out, 2);
        }
    }
    rows.append(TotalRow(QStringLiteral("本期累计"), rows.last(), pIn, pOut));
    rows.append(TotalRow(QStringLiteral("本年累计"), rows.last(), yIn, yOut));
    return rows;
}
