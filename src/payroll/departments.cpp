/*
 * Does the database work behind the department card: reading the code rule, recounting the
 * over-strength flags, and saving or deleting one department. A department's code begins with its
 * superior's, so everything below a department is found by comparing prefixes, not by following
 * links. The save and the delete make their checks against the book and their write in the same
 * transaction. Refusals are returned as messages for the caller to show, and a database error
 * during the save's write is turned into one as well.
 */
#include "payroll/departments.h"

#include "common/error_text.h"
#include "common/kit/edit_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/runtime.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Three levels of two characters each, so codes are 2, 4 and 6 characters long.
const QString kDefaultRule = QStringLiteral("222");

// Prefix tests compare the code literally: "_" and "%" in a code are plain characters.
const QString kUnderCode = QStringLiteral("substr(DeptID,1,length(?))=?");

int CountOf(Connection& conn, const QString& sql, const QVariantList& params) {
    return int(rt::Val(rt::ToText(conn.Scalar(sql, params))));
}

// Leaving out ownCode lets a department be saved again under its own unchanged name. For a new one
// it is the code about to be inserted.
bool DuplicateName(Connection& conn, const QString& name, const QString& ownCode) {
    return conn.Exists(QStringLiteral("SELECT 1 FROM gDept WHERE DeptName=? AND DeptID<>?"), {name, ownCode});
}

// inputRefused stays false in this result, which tells the form that the input checks had passed
// and the code in the card is already the joined one.
DeptSaveResult Failed(const QString& message) {
    DeptSaveResult r;
    r.message = message;
    return r;
}

} // namespace

QString DeptRuleLoad(Connection& conn) {
    const QString rule =
        rt::ToText(conn.Scalar(QStringLiteral("Select SysValue From gSystem Where SysID='DeptEncodeRule'"))).trimmed();
    if (rule.isEmpty()) return kDefaultRule;
    // One wrong character discards the whole rule, not just its own level: "202" becomes "222",
    // because 0 is outside 1 to 9.
    for (const QChar c : rule)
        if (c < QLatin1Char('1') || c > QLatin1Char('9')) return kDefaultRule;
    return rule;
}

QString DeptRulePicture(const QString& rule) {
    QStringList groups;
    // The rule "223" gives **-**-***.
    for (const QChar c : rule) groups << QString(c.digitValue(), QLatin1Char('*'));
    return QStringLiteral("部门分类的代码规则为：") + groups.join(QLatin1Char('-'));
}

int DeptRuleDigit(const QString& rule, int level) {
    // With the rule "223", level 3 gives 3 and level 4 gives 0.
    if (level < 1 || level > rule.size()) return 0;
    return rule.at(level - 1).digitValue();
}

void DeptOverstepUpdate(Connection& conn) {
    // One grouped count of the employees, summed per department over the
    // sorted employee department codes: a department's range of codes
    // beginning with its own is contiguous in that order.
    std::map<QString, int> perDept;
    {
        Recordset rs = conn.OpenRecordset(
            QStringLiteral("SELECT DeptID, Count(*) FROM gEmployee WHERE DeptID IS NOT NULL GROUP BY DeptID"));
        for (; !rs.IsEOF(); rs.MoveNext()) perDept[rt::ToText(rs.Value(0))] += rs.Value(1).toInt();
    }
    struct Flag {
        QString id;
        bool over;
    };
    std::vector<Flag> changed;
    Recordset rs = conn.OpenRecordset(QStringLiteral("Select DeptID,DeptPerson,IsOverstep From gDept ORDER BY DeptID"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString id = rt::ToText(rs.Value(0));
        long long count = 0;
        // Starts at the department's own code and walks on while the prefix holds. With 2
        // employees in 01, 3 in 0101 and 4 in 02, department 01 counts 2 + 3 and stops at 02. A
        // plan of 5 is then not exceeded, a plan of 4 is.
        for (auto it = perDept.lower_bound(id); it != perDept.end() && it->first.startsWith(id); ++it)
            count += it->second;
        const bool over = count > rs.Value(1).toLongLong();
        const bool was = rs.Value(2).isValid() && rs.Value(2).toInt() != 0;
        // A flag that was never set is written even when the answer is "not over", so that the
        // column holds a value afterwards.
        if (over != was || !rs.Value(2).isValid()) changed.push_back({id, over});
    }
    // When no flag changes, no transaction is opened and nothing is written.
    if (changed.empty()) return;
    // Two statements, one per flag value, each given its codes as one list:
    // a large book's opening changes hundreds of flags at once.
    QJsonArray codes[2];
    for (const Flag& f : changed) codes[f.over ? 1 : 0].append(f.id);
    Transaction tx(conn);
    // The loop variable is both the index of the code list and the flag value written, so slot 1
    // has to hold the departments that are over.
    for (int over = 0; over < 2; ++over) {
        if (codes[over].isEmpty()) continue;
        // json_each turns one bound text into a set of rows, so the statement has two parameters
        // however many codes there are.
        conn.Execute(QStringLiteral("Update gDept Set IsOverstep=? Where DeptID In (Select value From json_each(?))"),
                     {over, QString::fromUtf8(QJsonDocument(codes[over]).toJson(QJsonDocument::Compact))});
    }
    tx.Commit();
}

QVector<RowsRead> DeptRows(const QString& code) {
    // IsOverstep is left out of the columns compared. DeptOverstepUpdate rewrites that flag by
    // itself, and a recount must not make a card on display look changed.
    return {{QStringLiteral("SELECT DeptName,DeptHeaderName,DeptAccID,DeptAccName,SuperDeptID,SuperDeptName,LowestDept,"
                            "Description,DeptLevel,DeptPerson FROM gDept WHERE DeptID=?"),
             {code.trimmed()}}};
}

// Runs the input checks first, then joins the code, then makes the checks that need the book
// inside the transaction. A new card is inserted, a department with others below it gets a narrow
// update, and any other gets a full one. The order matters to the form, which reads inputRefused
// to decide whether to show the joined code.
DeptSaveResult DeptSave(Connection& conn, DeptCard& card) {
    DeptSaveResult r;
    r.inputRefused = true;
    if (IsBlank(card.name)) {
        r.message = msg::RequiredMissing();
        r.focus = DeptField::Name;
        return r;
    }
    const QString typed = card.code.trimmed();
    if (typed.isEmpty()) {
        r.message = msg::RequiredMissing();
        r.focus = DeptField::Code;
        return r;
    }
    // The limit is the length of the department's own segment: with 2, the code "1" is refused. A
    // limit of 0 skips the test, which lets an already joined code through.
    if (card.codeLimit > 0 && typed.size() < card.codeLimit) {
        r.message = QStringLiteral("请输入 %1 位代码!").arg(card.codeLimit);
        r.focus = DeptField::Code;
        return r;
    }
    card.codeLimit = 0;
    const QString superId = card.superId.trimmed();
    QString code = typed;
    // Puts the superior's code in front unless it is there already: under 01, both 02 and 0102
    // give 0102. Typing 01 under 01 gives 0101, since a department cannot share its superior's
    // code. The joined code is cut to 10 characters.
    if (!superId.isEmpty() && !(typed.startsWith(superId) && typed != superId))
        code = LeftCharacters(superId + typed, 10);
    card.code = code;
    r.inputRefused = false;

    const QString name = card.name.trimmed();
    const int person = int(rt::Val(card.person.trimmed()));
    Transaction tx(conn);
    const bool exists = conn.Exists(QStringLiteral("SELECT 1 FROM gDept WHERE DeptID=?"), {code});
    // A superior the save writes is looked up under the save's own lock:
    // another copy may have deleted it, or made it a department of
    // employees, since it was picked.
    const bool newSuperior =
        card.isNew ||
        rt::ToText(conn.Scalar(QStringLiteral("SELECT SuperDeptID FROM gDept WHERE DeptID=?"), {code})).trimmed() !=
            superId;
    // A stored superior that was left alone is not tested again, so the other fields of such a
    // card can still be saved.
    if (!superId.isEmpty() && newSuperior &&
        !conn.Exists(QStringLiteral("SELECT 1 FROM gDept WHERE DeptID=? AND ifnull(LowestDept,0)=0"), {superId}))
        return Failed(QStringLiteral("上级部门“%1”不存在或已是基层部门,不能保存!").arg(superId));
    // The code is bound three times: to leave out the department itself, for the prefix length and
    // for the prefix. For 01 this counts 0101 and 010203 but not 02.
    const int below = CountOf(conn, QStringLiteral("SELECT Count(*) FROM gDept WHERE DeptID<>? AND ") + kUnderCode,
                              {code, code, code});
    try {
        if (card.isNew) {
            // A new department never overwrites one on file.
            if (exists || DuplicateName(conn, name, code)) return Failed(QStringLiteral("已有此部门，保存失败。"));
            conn.Execute(QStringLiteral("Insert Into gDept (DeptID,DeptName,DeptHeaderName,DeptAccID,DeptAccName,"
                                        "SuperDeptID,SuperDeptName,LowestDept,Description,DeptLevel,DeptPerson) "
                                        "Values (?,?,?,?,?,?,?,?,?,?,?)"),
                         {code, name, card.header.trimmed(), card.accId.trimmed(), card.accName.trimmed(), superId,
                          card.superName.trimmed(), card.lowest ? 1 : 0, card.description.trimmed(), card.level,
                          person});
        } else if (!exists) {
            return Failed(QStringLiteral("保存失败。"));
        } else if (below > 0) {
            // A department with sub-departments keeps its name, account, superior, flag and level:
            // a change typed to one of them is refused with its name, nothing written, rather
            // than dropped while the save is reported done.
            Recordset stored = conn.OpenRecordset(
                QStringLiteral("SELECT DeptName,DeptAccID,ifnull(LowestDept,0) FROM gDept WHERE DeptID=?"), {code});
            QStringList kept;
            if (name != rt::ToText(stored.Value(0)).trimmed()) kept << QStringLiteral("部门名称");
            if (card.accId.trimmed() != rt::ToText(stored.Value(1)).trimmed()) kept << QStringLiteral("费用科目");
            if (card.lowest != (stored.Value(2).toInt() != 0)) kept << QStringLiteral("基层部门");
            if (!kept.isEmpty()) {
                DeptSaveResult refused = Failed(QStringLiteral("此部门有下级部门，%1不能修改！").arg(kept.join(u'、')));
                // The focus goes to the first field refused. A changed 基层部门 mark alone has no
                // field of its own here and gives None.
                refused.focus = kept.first() == u"部门名称"   ? DeptField::Name
                                : kept.first() == u"费用科目" ? DeptField::Account
                                                              : DeptField::None;
                return refused;
            }
            conn.Execute(QStringLiteral("Update gDept Set DeptHeaderName=?,Description=?,DeptPerson=? Where DeptID=?"),
                         {card.header.trimmed(), card.description.trimmed(), person, code});
        } else {
            if (DuplicateName(conn, name, code)) return Failed(QStringLiteral("已有此部门，保存失败。"));
            conn.Execute(QStringLiteral("Update gDept Set DeptName=?,DeptHeaderName=?,DeptAccID=?,DeptAccName=?,"
                                        "SuperDeptID=?,SuperDeptName=?,LowestDept=?,Description=?,DeptLevel=?,"
                                        "DeptPerson=? Where DeptID=?"),
                         {name, card.header.trimmed(), card.accId.trimmed(), card.accName.trimmed(), superId,
                          card.superName.trimmed(), card.lowest ? 1 : 0, card.description.trimmed(), card.level, person,
                          code});
        }
        tx.Commit();
    } catch (const DbError& e) {
        // A unique index refusing the row is a duplicate too.
        if (e.description.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
            return Failed(QStringLiteral("已有此部门，保存失败。"));
        return Failed(FailureText(e, QStringLiteral("保存失败。")));
    }
    r.saved = true;
    return r;
}

bool DeptCanDelete(Connection& conn, const QString& code) {
    const QString c = code.trimmed();
    // Only the exact code is needed here, because a department below already blocks the delete
    // through the prefix test.
    if (conn.Exists(QStringLiteral("SELECT 1 FROM gEmployee WHERE DeptID=?"), {c})) return false;
    return !conn.Exists(QStringLiteral("SELECT 1 FROM gDept WHERE DeptID<>? AND ") + kUnderCode, {c, c, c});
}

QString DeptDelete(Connection& conn, const QString& code) {
    const QString c = code.trimmed();
    Transaction tx(conn);
    // The test runs inside the transaction that deletes, so the answer and the delete belong
    // together. A code that is not on file deletes nothing and still returns the empty text.
    if (!DeptCanDelete(conn, c)) return QStringLiteral("此部门正在被使用，不能被删除。");
    conn.Execute(QStringLiteral("Delete From gDept Where DeptID=?"), {c});
    tx.Commit();
    return QString();
}
