/*
 * Reads and writes the shell's rows through a Connection the caller passes in, and works out some
 * strings and positions for the main window. For the start of a book, CheckPeriodData walks the
 * earlier periods with the two period checks, ReadStartSums gives the totals, and WriteBookStart
 * reads them once more inside its own transaction before it writes. The period checks use the
 * shared settings gAccStruct and gCurYear, which must already belong to the book in hand;
 * ReadStartSums and WriteBookStart take the same facts as parameters. Database errors pass through
 * to the caller, except that IsBookFile turns one from its table look-ups into false.
 */
#include "shell/shell_data.h"

#include "common/book_settings.h"

#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/db_access.h"
#include "platform/db/engine_error.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/listbar.h"

#include <cmath>

int RoundHalfEven(double value) {
    const double fl = std::floor(value);
    const double diff = value - fl;
    if (diff > 0.5) return int(fl) + 1;
    if (diff < 0.5) return int(fl);
    // An exact half keeps an even floor and raises an odd one. fmod keeps the sign, so a floor of
    // -3 gives -1, which counts as odd: -2.5 becomes -2.
    return (std::fmod(fl, 2.0) == 0.0) ? int(fl) : int(fl) + 1;
}

// The first underscore alone splits the key, so "a_b_c" gives "b_c".
QString StripKeyPrefix(const QString& key) {
    const int at = key.indexOf(QLatin1Char('_'));
    return at < 0 ? key : key.mid(at + 1);
}

// Groups and items count from 1. Group A with items x and y, then group B without items, give
// "|A/x/y|B"; a bar without groups gives an empty string. Keys go in unescaped, so a "|" or "/"
// inside a key cannot be told from a separator.
QString MenuPathText(const ListBar& bar) {
    QString out;
    for (int i = 1; i <= bar.GroupCount(); ++i) {
        const ListBarGroup* g = bar.Group(i);
        out += QLatin1Char('|') + g->Key();
        for (int j = 1; j <= g->ItemCount(); ++j) out += QLatin1Char('/') + g->Item(j)->Key();
    }
    return out;
}

void StoreMenuPath(Connection& book, const QString& layout, const QString& userName) {
    book.Execute(QStringLiteral("Update gUser Set MenuPath=? Where UserName=?"),
                 {TrimSpaces(layout), TrimSpaces(userName)});
}

QString ReadSysVal(Connection& sys, const QString& sysId, bool* found) {
    Recordset rs = sys.OpenRecordset(QStringLiteral("Select * from gSystem where SysID=?"), {sysId});
    // A missing row and a row with an empty value both return an empty string; found is what tells
    // them apart.
    if (found) *found = !rs.IsEOF();
    if (rs.IsEOF()) return QString();
    return FieldValue(rs.Fields(QStringLiteral("SysVal"))).toString();
}

void StoreLastLogin(Connection& sys, const QString& bookPath, const QString& userName) {
    // A blank path leaves both rows as they were, the user name included.
    if (TrimSpaces(bookPath).isEmpty()) return;
    Transaction tx(sys);
    sys.Execute(QStringLiteral("update gSystem set SysVal=? where SysId='LastBookName'"), {bookPath});
    if (!sys.Exists(QStringLiteral("select * from gSystem where SysID='LastUserName'"))) {
        sys.Execute(QStringLiteral("insert into gSystem (SysID,SysNam,SysDep,SysVal) values "
                                   "('LastUserName','最近打开账套用户名','最近打开账套用户名',?)"),
                    {userName});
    } else {
        sys.Execute(QStringLiteral("update gSystem set SysVal=? where SysId='LastUserName'"), {userName});
    }
    tx.Commit();
}

std::optional<QString> FindLoginUser(Connection& book, const QString& userName, const QString& password) {
    // The whole table is read once first: a file without it is no book.
    book.OpenRecordset(QStringLiteral("Select * from gUser where 0=1"));
    Recordset rs = book.OpenRecordset(QStringLiteral("Select * from gUser where [UserName]=? and [PassWord]=?"),
                                      {TrimSpaces(userName), password});
    // No row means a wrong name or a wrong password, and the caller cannot tell which. A match
    // with an empty group still returns a value, so test the optional and not its text.
    if (rs.IsEOF()) return std::nullopt;
    return FieldValue(rs.Fields(QStringLiteral("UserGroup"))).toString();
}

// Counts down from five: attempt 2 reads as the 2nd with 3 chances left. Attempt 5 would read as 0
// chances, so the text suits attempts 1 to 4.
QString LoginRetryMessage(int attempt) {
    return QStringLiteral("登录信息有误，请重新输入,这是第") + QString::number(attempt) + QStringLiteral("次,还有") +
           QString::number(5 - attempt) + QStringLiteral("次机会");
}

bool IsBookStarted(Connection& book) {
    // Just the first row counts and the query sets no order, so aGLInfo is treated as a one-row
    // table.
    Recordset rs = book.OpenRecordset(QStringLiteral("Select * from aGLInfo"));
    if (rs.IsEOF()) return false;
    return FieldValue(rs.Fields(QStringLiteral("StartFlag"))).toBool();
}

// 2024-03-05 14:07:09 gives "20243579.kv". The name is neither unique nor sortable: 11 January and
// 1 November 2024 both begin with "2024111", so a file of that name may already exist.
QString BackupFileName(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return QString::number(d.year()) + QString::number(d.month()) + QString::number(d.day()) +
           QString::number(t.minute()) + QString::number(t.second()) + QStringLiteral(".kv");
}

// Both gUser and aGLInfo must be there. The connection is local to this call and never becomes the
// current book.
bool IsBookFile(const QString& path) {
    ConnectionPtr conn = DbAccess::OpenDatabase(path);
    if (!conn) return false;
    try {
        return conn->TableExists(QStringLiteral("gUser")) && conn->TableExists(QStringLiteral("aGLInfo"));
    } catch (const DbError&) {
        return false;
    }
}

namespace {

// The first digit of gAccStruct is the code length of a first-level account: "4222" gives 4. Empty
// text or a first character that is no digit gives 0, which no real code has, so the trial balance
// then finds no rows and fails.
int FirstLevelLength() {
    const QString s = gAccStruct.trimmed();
    return s.isEmpty() ? 0 : s.left(1).toInt();
}

// Both sides of a comparison go through the same rounding, so that == works on sums with binary
// noise, such as 0.1 + 0.2 against 0.3.
double Cents(const QVariant& v) { return RoundTo(v.toDouble(), 2); }

void TellPeriodFault(const QString& text) { ui::MsgBox(text, ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle)); }

} // namespace

bool CheckTrialBalance(Connection& book, int period) {
    const QVariantList where{FirstLevelLength(), int(gCurYear), period};
    const QString cond = QStringLiteral(" From aMyAccList Where length(AccID)=? and Year=? and Period=?");
    // A Sum over no rows still returns one row, of nulls, and two empty sides could pass as equal.
    // This test makes a period without first-level rows fail instead.
    if (!book.Exists(QStringLiteral("Select 1") + cond + QStringLiteral(" LIMIT 1"), where)) return false;
    // DC picks the side of each balance: 100 with DC set against 60 and 40 without it gives 100 =
    // 100. The closing and the beginning-of-year figures must both agree.
    Recordset rs = book.OpenRecordset(
        QStringLiteral(
            "Select Sum(CASE WHEN DC THEN CurrentBal ELSE 0 END), Sum(CASE WHEN DC THEN 0 ELSE CurrentBal END),"
            " Sum(CASE WHEN DC THEN yrBegining ELSE 0 END), Sum(CASE WHEN DC THEN 0 ELSE yrBegining END)") +
            cond,
        where);
    const double dEnd = Cents(FieldValue(rs.Fields(0)));
    const double cEnd = Cents(FieldValue(rs.Fields(1)));
    const double dYear = Cents(FieldValue(rs.Fields(2)));
    const double cYear = Cents(FieldValue(rs.Fields(3)));
    return dEnd == cEnd && dYear == cYear;
}

bool CheckBalanceCarry(Connection& book, int period, int nextPeriod) {
    // Pairs each account's row in one period with its row in the next, at all account levels. An
    // account found in just one of the two periods has no pair and is not compared; no pairs at
    // all give true.
    Recordset rs = book.OpenRecordset(
        QStringLiteral("Select a.CurrentBal, b.MonthBeginBal From aMyAccList a Join aMyAccList b"
                       " On b.Year=a.Year And b.AccID=a.AccID Where a.Year=? And a.Period=? And b.Period=?"),
        {int(gCurYear), period, nextPeriod});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (Cents(FieldValue(rs.Fields(0))) != Cents(FieldValue(rs.Fields(1)))) return false;
    }
    return true;
}

bool CheckPeriodData(Connection& book, int startPeriod) {
    if (startPeriod == 1) return true;
    // With no earlier rows there is nothing to check. One earlier row is enough to require all the
    // periods from 1: a start in 5 with data in period 3 alone fails at period 1.
    if (!book.Exists(QStringLiteral("Select 1 From aMyAccList Where Year=? and Period<? Order By Period LIMIT 1"),
                     {int(gCurYear), startPeriod}))
        return true;
    for (int p = 1; p <= startPeriod - 1; ++p) {
        if (!CheckTrialBalance(book, p)) {
            TellPeriodFault(QStringLiteral("会计期间第") + QString::number(p) + QStringLiteral("期间的数据不完整。"));
            return false;
        }
    }
    // The last carry runs into the start period itself: a start in 4 compares 1 with 2, 2 with 3
    // and 3 with 4.
    for (int p = 1; p <= startPeriod - 1; ++p) {
        if (!CheckBalanceCarry(book, p, p + 1)) {
            TellPeriodFault(QStringLiteral("会计期间第") + QString::number(p) + QStringLiteral("期间的期末余额与第") +
                            QString::number(p + 1) + QStringLiteral("期间的期初余额不相符。"));
            return false;
        }
    }
    return true;
}

// Five widths of 100 in 800 leave 300, so the gap is 50 and the lefts are 50, 200, 350, 500 and
// 650. Widths that fill the outer width exactly count as not fitting. The gap is rounded once, and
// the space at the right end takes up the difference.
std::optional<std::array<int, 5>> ModulePictureLefts(int outerWidth, const std::array<int, 5>& widths) {
    int sum = 0;
    for (int w : widths) sum += w;
    if (sum >= outerWidth) return std::nullopt;
    const int gap = RoundHalfEven(double(outerWidth - sum) / 6.0);
    std::array<int, 5> lefts{};
    lefts[0] = gap;
    for (int i = 1; i < 5; ++i) lefts[i] = lefts[i - 1] + widths[i - 1] + gap;
    return lefts;
}

// A balloon that would pass the right edge is set 800 twips inside it: anchor 9000, balloon 4000
// and window 12000 give 7200. One that ends exactly on the edge stays at its anchor.
int MenuSetPlaceOf(int anchorLeft, int balloonWidth, int mainWidth) {
    if (anchorLeft + balloonWidth > mainWidth) return RoundHalfEven(double(mainWidth - balloonWidth - 800));
    return anchorLeft;
}

// The test must stay the same as in MenuSetPlaceOf. When the balloon was shifted left, the tail
// moves right by that shift plus half the anchor's width, so it points at the anchor's middle.
// With anchor 9000, balloon 4000, window 12000 and anchor width 1200, the shift is 1800 twips, and
// 118.8 + 39.6 gives 158 pixels.
int MenuTailXOf(int anchorLeft, int anchorWidth, int balloonWidth, int mainWidth) {
    if (anchorLeft + balloonWidth > mainWidth)
        return RoundHalfEven(double(anchorLeft + 800 + balloonWidth - mainWidth) / 15.15 + (anchorWidth / 15.15) / 2.0);
    return 50;
}

// Four zeros, the default values, count as balanced.
bool StartSums::Balanced() const {
    return RoundTo(debitBal, 2) == RoundTo(creditBal, 2) && RoundTo(debitYear, 2) == RoundTo(creditYear, 2);
}

StartSums ReadStartSums(Connection& book, const QString& accStruct, int year, int startMonth) {
    const int digits = accStruct.isEmpty() ? 0 : accStruct.left(1).toInt();
    Recordset rs = book.OpenRecordset(QStringLiteral("Select Sum(CASE WHEN DC THEN CurrentBal ELSE 0 END) AS DBal,"
                                                     " Sum(CASE WHEN DC THEN 0 ELSE CurrentBal END) AS CBal,"
                                                     " Sum(CASE WHEN DC THEN yrBegining ELSE 0 END) AS DYear,"
                                                     " Sum(CASE WHEN DC THEN 0 ELSE yrBegining END) AS CYear"
                                                     " From aMyAccList Where length(AccID)=? and Year=? and Period=?"),
                                      {digits, year, startMonth});
    StartSums s;
    if (rs.IsEOF()) return s;
    // The names read below must match the AS names in the query.
    const auto read = [&rs](const char* name) { return FieldValue(rs.Fields(QString::fromLatin1(name))).toDouble(); };
    s.debitBal = read("DBal");
    s.creditBal = read("CBal");
    s.debitYear = read("DYear");
    s.creditYear = read("CYear");
    return s;
}

QString UnbalancedStartMessage(const StartSums& s) {
    const QString pattern = QStringLiteral("#,##0.00");
    return QStringLiteral("当前信息:    ") + QLatin1Char('\n') + QStringLiteral("期初余额   借方:") +
           rt::Format(s.debitBal, pattern) + QStringLiteral("   贷方:") + rt::Format(s.creditBal, pattern) +
           QLatin1Char('\n') + QStringLiteral("年初余额   借方:") + rt::Format(s.debitYear, pattern) +
           QStringLiteral("   贷方:") + rt::Format(s.creditYear, pattern) + QLatin1Char('\n') +
           QStringLiteral("初始设置的借贷金额不平衡,不可以启用");
}

QString AlreadyStartedText() { return QStringLiteral("账套已经启用,不能再次启用。"); }

QString WriteBookStart(Connection& book, const QString& accStruct, int year, int startMonth) {
    // The transaction opens before the checks, so the flag and the sums are read in the same unit
    // of work as the writes. Both refusals return before Commit.
    Transaction tx(book);
    if (GetStartFlag(book)) return AlreadyStartedText();
    const StartSums sums = ReadStartSums(book, accStruct, year, startMonth);
    if (!sums.Balanced()) return UnbalancedStartMessage(sums);
    book.Execute(QStringLiteral("update aglinfo set StartFlag=1"));
    // Clears an earlier snapshot, so that aMyAccIni holds the rows of this start period alone.
    book.Execute(QStringLiteral("Delete From aMyAccIni"));
    // The snapshot keeps what the opening-balance view shows (names, sides,
    // year totals), and its cDebit/cCredit carry the year-to-date entered
    // before the start, which the first posting adds in the start period.
    book.Execute(QStringLiteral("Insert Into aMyAccIni ([Year],Period,AccID,yrBegining,cDebit,cCredit,MonthBeginBal,"
                                "AccName,DC,YDebit,YCredit)"
                                " Select [Year],Period,AccID,yrBegining,YDebit,YCredit,MonthBeginBal,AccName,DC,YDebit,"
                                "YCredit From aMyAccList Where Year=? and Period=?"),
                 {year, startMonth});
    tx.Commit();
    return {};
}

void StoreSysVal(Connection& sys, const QString& sysId, const QString& sysName, const QString& value) {
    Transaction tx(sys);
    // An update that touches 0 rows shows that the row is missing. The insert puts sysName in both
    // SysNam and SysDep; an update leaves those two columns alone.
    if (sys.Execute(QStringLiteral("Update gSystem Set SysVal=? Where SysID=?"), {value, sysId}) == 0)
        sys.Execute(QStringLiteral("Insert Into gSystem (SysID, SysNam, SysDep, SysVal) Values (?, ?, ?, ?)"),
                    {sysId, sysName, sysName, value});
    tx.Commit();
}

// The blank between ">" and "." belongs to the set and is no separator.
QString WorkGroupForbiddenChars() { return QStringLiteral("~!`*-=+|\\?/<> .,:';\"()。@#$%^&"); }
