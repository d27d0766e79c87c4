/*
 * Turns the template database into a book that can be logged in to. CreateBookFile checks the
 * name, copies the template to a temporary file, has WriteFirstRows fill it inside one
 * transaction, and renames it once the connection is closed. WriteFirstRows works in dependency
 * order: voucher words and the account chart come first, because the template's reports and
 * posting rules are then fitted to them. The name, period and scheme helpers touch no database.
 * PostingRulesNote reads which rules ended up on, and LoginNewBook moves the login globals to the
 * finished book, replacing the previous connection only after the new one has opened and passed
 * its check.
 */
#include "accounting/newbook/book_creation.h"

#include "common/book_settings.h"
#include "common/login_state.h"
#include "common/page_check.h"
#include "common/schema_upgrade.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "reports/custom/custom_report_records.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A null from the catalogue becomes an empty text value, anything else its text form, so codes and
// names are bound as text whatever type they were read as.
QVariant Text(const QVariant& v) { return v.isNull() ? QVariant(QString()) : QVariant(v.toString()); }

// The template's rules, settlement methods and tax items name accounts of the
// standard four-digit chart. Each code the new chart lacks is replaced by the
// account of the same name in it (a three-digit chart keeps the names under
// other codes); a code no account of the chart bears by name stays as it is.
void FindTemplateAccountsInChart(Connection& book, Connection& sys) {
    // One template column that holds account codes. The names go straight into the SQL text, so
    // only fixed identifiers belong here.
    struct Column {
        const char* table;
        const char* column;
    };
    static const Column columns[] = {{"aPostSet", "SRAccID"},
                                     {"aPostSet", "CPLAccID"},
                                     {"aPayTerms", "CashBank"},
                                     {"gCorporationIncomeTax", "AccID"}};
    for (const Column& c : columns) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        // Codes already in the new chart are left out, so an account that exists under its old
        // code is not remapped by name. Distinct is enough, because the update below changes all
        // rows bearing the code.
        Recordset codes =
            book.OpenRecordset(QStringLiteral("Select Distinct %2 From %1 Where trim(ifnull(%2,''))<>'' And %2 Not In "
                                              "(Select AccID From aMyAccList)")
                                   .arg(table, column));
        for (; !codes.IsEOF(); codes.MoveNext()) {
            const QString code = codes.Value(0).toString();
            // The code is turned into a name through the four-digit catalogue, whatever the new
            // book's own digit count is; a code unknown there is skipped.
            const QVariant name = sys.Scalar(
                QStringLiteral("Select AccName From aCallingAcc Where AccID=? And [Length]='4' Limit 1"), {code});
            if (!name.isValid()) continue;
            // When several accounts share the name, the lowest AccID is taken. The replacement
            // comes from the chart itself, so a replaced code would not be selected again.
            const QVariant mine = book.Scalar(
                QStringLiteral("Select AccID From aMyAccList Where AccName=? Order By AccID Limit 1"), {name});
            if (mine.isValid())
                book.Execute(QStringLiteral("Update %1 Set %2=? Where %2=?").arg(table, column), {mine, code});
        }
    }
}

// A voucher word of the template's rules (收, 付, 转) as the book's scheme has
// it: 记 in the one-word scheme; in the five-word scheme the receipt and
// payment words name cash or bank by the rule's own cash or bank account.
QString SchemeWord(Connection& book, int scheme, const QString& word, const QStringList& accounts) {
    if (word.isEmpty() || scheme == 2) return word;
    if (scheme == 1) return QStringLiteral("记");
    if (word == u"转") return QStringLiteral("转账");
    // Bank is the default: it stands when no account is given, or when none of the names contains
    // 现金 or 银行.
    QString prefix = QStringLiteral("银");
    // The first account whose name tells cash or bank decides, so the order of the list matters.
    // With 收 and a first account named 银行存款, the loop stops at once and the result is 银收, even if
    // a later account is cash. An account not in the chart gives an empty name and the next one is
    // tried.
    for (const QString& acc : accounts) {
        const QString name =
            book.Scalar(QStringLiteral("Select AccName From aMyAccList Where AccID=? Limit 1"), {acc}).toString();
        if (name.contains(u"现金")) {
            prefix = QStringLiteral("现");
            break;
        }
        if (name.contains(u"银行")) break;
    }
    return prefix + word;
}

// The rules in the book's voucher words; on an integrated book every rule but
// the other two timings (revenue on shipment 1005, purchases on receipt 2005)
// is switched on, when its words are the book's and each account it names is
// a last-level account of the chart.
void SetUpPostingRules(Connection& book, const NewBookInput& in) {
    struct Rule {
        QString id, sr, srAcc, cpl, cplAcc;
    };
    // The rules are read out completely before the first update, so the loop that rewrites
    // aPostSet does not depend on a recordset over the same table.
    QVector<Rule> rules;
    Recordset rs =
        book.OpenRecordset(QStringLiteral("Select PostID,ifnull(SRVoucher,''),ifnull(SRAccID,''),ifnull(CPLVoucher,''),"
                                          "ifnull(CPLAccID,'') From aPostSet Order By PostID"));
    for (; !rs.IsEOF(); rs.MoveNext())
        rules.append({rs.Value(0).toString(), rs.Value(1).toString().trimmed(), rs.Value(2).toString().trimmed(),
                      rs.Value(3).toString().trimmed(), rs.Value(4).toString().trimmed()});
    for (const Rule& r : rules) {
        // The SR word looks at its own account first and falls back on the CPL account; the CPL
        // word looks only at its own.
        const QString sr = SchemeWord(book, in.scheme, r.sr, {r.srAcc, r.cplAcc});
        const QString cpl = SchemeWord(book, in.scheme, r.cpl, {r.cplAcc});
        // A rule with neither word stays off, as there is no voucher word to post under. The two
        // checks below can only switch a rule off, never on again.
        bool on = in.combine && r.id != u"1005" && r.id != u"2005" && !(sr.isEmpty() && cpl.isEmpty());
        for (const QString& w : {sr, cpl})
            if (on && !w.isEmpty()) on = book.Exists(QStringLiteral("Select 1 From aVoucherType Where sysWord=?"), {w});
        // An empty account is passed over and does not hold the rule back; a code that found no
        // counterpart in the chart does.
        for (const QString& acc : {r.srAcc, r.cplAcc})
            if (on && !acc.isEmpty())
                on = book.Exists(QStringLiteral("Select 1 From aMyAccList Where AccID=? And LastLevel<>0"), {acc});
        // The words are rewritten for rules that stay off too, so one switched on later already
        // has the words of the book's scheme.
        book.Execute(QStringLiteral("Update aPostSet Set IsAutoPost=?,SRVoucher=?,CPLVoucher=? Where PostID=?"),
                     {on ? 1 : 0, sr, cpl, r.id});
    }
}

void WriteFirstRows(Connection& book, Connection& sys, const NewBookInput& in) {
    // Administrator: the template may hold it already (in any letter case).
    const QString admin = in.adminName.trimmed();
    // Execute's result is used as the number of rows changed: zero means the template has no such
    // user, and the row is inserted instead.
    if (book.Execute(QStringLiteral("Update gUser Set UserGroup=?, PassWord=? Where UserName=?"),
                     {QStringLiteral("管理员组"), in.password, admin}) == 0)
        book.Execute(QStringLiteral("Insert Into gUser (UserName, UserGroup, PassWord) Values (?, ?, ?)"),
                     {admin, QStringLiteral("管理员组"), in.password});

    // The values stand in the column order of both statements below; a new column has to be added
    // at the same place in all three.
    const QVariantList company{in.company.trimmed(), in.logoPath.trimmed(), in.province.trimmed(),
                               in.city.trimmed(),    in.address.trimmed(),  in.postalCode.trimmed(),
                               in.phone.trimmed(),   in.taxNo.trimmed(),    in.bankName.trimmed(),
                               in.bankNo.trimmed()};
    // Only the row with the lowest rowid is rewritten; an insert happens only when the table is
    // empty.
    if (book.Exists(QStringLiteral("Select 1 From cMyInfo"))) {
        book.Execute(QStringLiteral("Update cMyInfo Set Company=?, LogoPath=?, Province=?, City=?, AddressInlaw=?, "
                                    "PostalCode=?, Phone=?, TaxNo=?, BankName=?, BankNo=? "
                                    "Where rowid=(Select min(rowid) From cMyInfo)"),
                     company);
    } else {
        book.Execute(QStringLiteral("Insert Into cMyInfo (Company, LogoPath, Province, City, AddressInlaw, "
                                    "PostalCode, Phone, TaxNo, BankName, BankNo) Values (?,?,?,?,?,?,?,?,?,?)"),
                     company);
    }

    // Each usable menu entry is given to the user 'System' with all four rights set.
    Recordset menu = sys.OpenRecordset(
        QStringLiteral("Select MenuID, MenuName, MenuKey, MenuIco From Menu Where usable<>0 Order By rowid"));
    const QString addRight = QStringLiteral(
        "Insert Into guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, ISEditable, ISReadable, ISDeletable, "
        "ISAddNew) Values ('System', ?, ?, ?, ?, 1, 1, 1, 1)");
    for (; !menu.IsEOF(); menu.MoveNext())
        book.Execute(addRight, {menu.Value(0), Text(menu.Value(1)), Text(menu.Value(2)), Text(menu.Value(3))});

    // This only updates: gSystem must already hold a row with exactly this SysID, since an Update
    // that matches nothing adds none.
    const QString setSys = QStringLiteral("Update gSystem Set SysValue=? Where SysID=?");
    book.Execute(setSys, {QString::number(in.quantityDecimals), QStringLiteral("QuantityPrecision")});
    book.Execute(setSys, {QString::number(in.priceDecimals), QStringLiteral("PricePrecison")});

    // Must be done before SetUpPostingRules, which switches on only rules whose words are found in
    // this table.
    book.Execute(QStringLiteral("Delete From aVoucherType"));
    for (const QString& w : SchemeWords(in.scheme))
        book.Execute(QStringLiteral("Insert Into aVoucherType (sysWord) Values (?)"), {w});

    book.Execute(QStringLiteral("Delete From aGLInfo"));
    book.Execute(QStringLiteral("Insert Into aGLInfo (StartYear, StartMonth, Calling, CallingProperty, AccLevel, "
                                "AccStruct, IsMustCheck, IsSameMan, IsCombine, StartFlag, VoucherWord) "
                                "Values (?,?,?,?,?,?,?,?,?,0,?)"),
                 {in.startYear, in.startMonth, in.callingName, in.taxType.trimmed(), in.accLevels, in.accStruct,
                  in.mustCheck ? 1 : 0, in.sameMan ? 1 : 0, in.combine ? 1 : 0, SchemeName(in.scheme)});

    QStringList begins = in.periodBegin, ends = in.periodEnd;
    // Unless both lists have exactly twelve texts, both are rebuilt from the calendar, so the
    // indexing below stays in range and begins and ends match.
    if (begins.size() != 12 || ends.size() != 12) PeriodGridTexts(in.startYear, begins, ends);
    const QString year = QString::number(in.startYear);
    book.Execute(QStringLiteral("Delete From aPeriod"));
    // All twelve periods are written even when the book starts later in the year. For 2008 with
    // start month 3, period 2 ends at 2008年2月29日 and only period 3 is marked current.
    for (int i = 0; i < 12; ++i)
        book.Execute(QStringLiteral("Insert Into aPeriod (\"Year\", Period, \"Begin\", \"End\", isCurrentPeriod) "
                                    "Values (?, ?, ?, ?, ?)"),
                     {in.startYear, i + 1, year + QStringLiteral("年") + begins[i],
                      year + QStringLiteral("年") + ends[i], i + 1 == in.startMonth ? 1 : 0});

    // The industry's first-level accounts for the first level's digit count.
    book.Execute(QStringLiteral("Delete From aMyAccList"));
    // The first digit of the structure picks the code length: "422" selects the industry's
    // accounts of length 4.
    Recordset acc = sys.OpenRecordset(QStringLiteral("Select AccID, AccName, AccType, DC From aCallingAcc "
                                                     "Where [Length]=? And CallingCode=? Order By rowid"),
                                      {in.accStruct.left(1), in.callingCode});
    const QString addMine = QStringLiteral(
        "Insert Into aMyAccList (AccID, AccName, AccType, AccLevel, LastLevel, DC, Period, \"Year\", BeginingDebit, "
        "BeginingCredit, CurrentBal, MonthBeginBal, cDebit, cCredit, YDebit, YCredit) "
        "Values (?, ?, ?, 0, 1, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)");
    const QString addPreset = QStringLiteral(
        "Insert Into aAccList (AccID, AccName, AccType, AccLevel, LastLevel, DC, Period, \"Year\", BeginingDebit, "
        "BeginingCredit, CurrentBal, MonthBeginBal, cDebit, cCredit, YDebit, YCredit, IndustyType) "
        "Values (?, ?, ?, 0, 1, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?)");
    for (; !acc.IsEOF(); acc.MoveNext()) {
        // 借 is stored as 1; any other text, an empty one included, as 0.
        const int side = acc.Value(3).toString() == QStringLiteral("借") ? 1 : 0;
        const QVariantList v{Text(acc.Value(0)), Text(acc.Value(1)), Text(acc.Value(2)), side,
                             in.startMonth,      in.startYear};
        book.Execute(addMine, v);
        // The same six values with the trimmed industry name appended, which fills the last
        // placeholder, IndustyType. Unlike aMyAccList, aAccList is not emptied first.
        book.Execute(addPreset, QVariantList(v) << in.callingName.trimmed());
    }

    // The template's statements are laid out over the trading chart; a chart
    // that lacks an account they name keeps only the others.
    DropReportsOutsideChart(book);

    // Has to run after the chart is filled and before the posting rules are set up, since their
    // cash or bank words and their account checks go by the replaced codes.
    FindTemplateAccountsInChart(book, sys);
    SetUpPostingRules(book, in);

    book.Execute(setSys, {in.deptRule, QStringLiteral("DeptEncodeRule")});
    book.Execute(setSys, {in.itemRule, QStringLiteral("ItemCategoryRule")});
}

} // namespace

// Takes the day before 1 March, which leaves leap years to QDate: 2008 gives "2月29日", 2009
// "2月28日". A year QDate does not accept, such as 0, falls back to the 28th.
QString FebruaryEndText(int year) {
    const QDate end = QDate(year, 3, 1).addDays(-1);
    if (!end.isValid()) return QStringLiteral("2月28日");
    return QString::number(end.month()) + QStringLiteral("月") + QString::number(end.day()) + QStringLiteral("日");
}

void PeriodGridTexts(int year, QStringList& begins, QStringList& ends) {
    // The 28 only keeps the places aligned; February's end is taken from FebruaryEndText.
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    begins.clear();
    ends.clear();
    for (int m = 1; m <= 12; ++m) {
        begins << QString::number(m) + QStringLiteral("月1日");
        ends << (m == 2
                     ? FebruaryEndText(year)
                     : QString::number(m) + QStringLiteral("月") + QString::number(days[m - 1]) + QStringLiteral("日"));
    }
}

// Scheme 2 and any unknown number give the three-word set. The words must equal what SchemeWord
// produces, or the posting rules stay off.
QStringList SchemeWords(int scheme) {
    switch (scheme) {
        case 1: return {QStringLiteral("记")};
        case 3:
            return {QStringLiteral("现收"), QStringLiteral("现付"), QStringLiteral("银收"), QStringLiteral("银付"),
                    QStringLiteral("转账")};
        default: return {QStringLiteral("收"), QStringLiteral("付"), QStringLiteral("转")};
    }
}

QString SchemeName(int scheme) {
    switch (scheme) {
        case 1: return QStringLiteral("记账凭证");
        // The two trailing spaces are part of the text stored in aGLInfo.VoucherWord, so a
        // comparison with it must include them.
        case 3: return QStringLiteral("现收、现付、银收、银付、转账  ");
        default: return QStringLiteral("收、付、转");
    }
}

// Trims the name but does not check it. QDir returns an absolute name without the folder, so
// BookNameIsUnsafe has to come first, as in CreateBookFile.
QString BookPathFor(const QString& folder, const QString& bookName) {
    return QDir(folder).filePath(bookName.trimmed() + QStringLiteral(".kv"));
}

bool BookFileExists(const QString& folder, const QString& bookName) {
    const QString wanted = bookName.trimmed() + QStringLiteral(".kv");
    // The folder is listed instead of asking for one path, so "Shop" also meets "SHOP.KV" on a
    // file system that tells letter case apart. Hidden and system files count as well.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : files)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Judges the trimmed name, the form BookPathFor uses. An empty name returns false here, so the
// caller has to test for it separately.
bool BookNameIsUnsafe(const QString& bookName) {
    const QString name = bookName.trimmed();
    if (name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.'))) return true;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
        if (QStringLiteral("\\/:*?<>|\"").contains(c)) return true;
    }
    return false;
}

QString CreateBookFile(Connection& sys, const QString& folder, const NewBookInput& in) {
    const QString name = in.bookName.trimmed();
    if (name.isEmpty() || BookNameIsUnsafe(name))
        throw DbError(DbError::kFail, QStringLiteral("账套名称不能包含\\/:*?<>|等符号。"));
    const QString target = BookPathFor(folder, name);
    if (BookFileExists(folder, name))
        throw DbError(DbError::kFail, QStringLiteral("账套名称已经存在，请更换账套名称。"));
    const QString templ = QDir(folder).filePath(QStringLiteral("Data.dat"));
    // A name of our own beside the books: the unfinished file never bears the book's name.
    QString temp;
    // Takes the first free number, so a file left under such a name is not overwritten;
    // QFile::copy would refuse an existing one anyway.
    for (int i = 0;; ++i) {
        temp = QDir(folder).filePath(QStringLiteral("~newbook%1.tmp").arg(i));
        if (!QFileInfo::exists(temp)) break;
    }
    if (!QFile::exists(templ) || !QFile::copy(templ, temp))
        throw DbError(DbError::kFail, QStringLiteral("不能复制账套模板 ") + templ);
    // The copy takes over the template's permissions; from a read-only template it could not be
    // written without this.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    try {
        // Declared inside the try, so the connection object is destroyed before the handler
        // removes the file.
        Connection book;
        book.Open(temp);
        {
            // The inner block ends the transaction object before the connection is closed.
            Transaction tx(book);
            WriteFirstRows(book, sys, in);
            tx.Commit();
        }
        book.Close();
        // The connection is closed by now, as Windows does not rename a file that is held open.
        // QFile::rename does not overwrite, so a book that appeared under this name meanwhile is
        // kept and the attempt fails.
        if (!QFile::rename(temp, target)) throw DbError(DbError::kFail, QStringLiteral("不能建立账套文件 ") + target);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    return target;
}

QString PostingRulesNote(Connection& book) {
    // The first digit of PostID gives the area. A rule with another first digit is not listed, so
    // a new area needs an entry here.
    static const std::pair<QChar, const char16_t*> areas[] = {
        {u'1', u"销售"}, {u'2', u"采购"}, {u'3', u"库存"}, {u'4', u"费用"}};
    QStringList lines;
    for (const auto& [digit, area] : areas) {
        QStringList names;
        Recordset rs = book.OpenRecordset(
            QStringLiteral(
                "Select PostName From aPostSet Where IsAutoPost<>0 And substr(PostID,1,1)=? Order By PostID"),
            {QString(digit)});
        for (; !rs.IsEOF(); rs.MoveNext()) names << rs.Value(0).toString().trimmed();
        // An area with nothing switched on gets no line; otherwise its rule names follow the
        // area's name, joined by 、.
        if (!names.isEmpty()) lines << QString::fromUtf16(area) + QStringLiteral("：") + names.join(u'、');
    }
    if (lines.isEmpty())
        return QStringLiteral("账套已经建立。业务单据不自动生成凭证，可以在“基础数据”的“转账设置”中设置。");
    return QStringLiteral("账套已经建立。以下业务单据自动生成凭证：\n") + lines.join(u'\n') +
           QStringLiteral("\n可以在“基础数据”的“转账设置”中修改。");
}

void LoginNewBook(const QString& path, const QString& adminName) {
    auto conn = std::make_shared<Connection>();
    conn->Open(path); // throws before the previous book is touched
    // A new book is checked as every book a user logs in to.
    if (const QString fault = LoginPagesFault(*conn); !fault.isEmpty()) throw DbError(DbError::kFail, fault);
    // Closed explicitly, since releasing a shared pointer leaves the connection open while another
    // holder remains. From here on the previous book is gone, and an exception below does not
    // bring it back.
    if (gConn && gConn->IsOpen()) gConn->Close();
    gConn = conn;
    gBookPath = path;
    // Trimmed as in WriteFirstRows, so it equals the name stored in gUser.
    gUserName = adminName.trimmed();
    gUserGroup = QStringLiteral("管理员组");
    // Drops the rights held for the previous login, which must not carry over to this user.
    gRights.clear();
    GuardLoggedInBook(*gConn);
    LoadBookSettings(*gConn);
    gCurPeriod = LoadCurrentPeriod(*gConn);
    UpgradeBook(*gConn);
}
