// Making a book from the template: the first rows by the wizard's data, the
// all-or-nothing file, the book name as a file name, and the set-up checker
// on the sample and on made books.
#include "accounting/newbook/book_creation.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "support/book_setup_check.h"
#include "support/test_book.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// A program folder with the template beside the test book.
void PutTemplate(TestBook& book, const QString& name = QStringLiteral("Data.dat")) {
    // QFile::copy refuses to overwrite and carries the source's permissions over. Write permission
    // is set afterwards because a read-only shipped template would give a read-only copy, and some
    // tests alter theirs.
    QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), QDir(book.Folder()).filePath(name));
    QFile::setPermissions(QDir(book.Folder()).filePath(name), QFile::ReadOwner | QFile::WriteOwner);
}

// The input that the tests start from and then change. Fields not set here, such as accStruct,
// scheme and adminName, keep the defaults of NewBookInput. The tax type is read through gSysConn,
// so the TestBook has to be built before this is called.
NewBookInput Defaults() {
    NewBookInput in;
    in.company = QStringLiteral("华东贸易有限公司");
    in.callingName = QStringLiteral("商品流通");
    in.callingCode = QStringLiteral("1");
    in.taxType =
        gSysConn->Scalar(QStringLiteral("Select Property From aCallingProperty Where [default]<>0")).toString();
    in.startYear = 2008;
    in.startMonth = 3;
    in.bookName = QStringLiteral("华东");
    return in;
}

// The voucher words in the order of their rows, so comparing the list checks the order of the
// words as well as the words themselves.
QStringList Words(Connection& c) {
    QStringList w;
    Recordset rs = c.OpenRecordset(QStringLiteral("Select sysWord From aVoucherType Order By rowid"));
    for (; !rs.IsEOF(); rs.MoveNext()) w << rs.Value(0).toString();
    return w;
}

} // namespace

// The tests that make a book do so in a TestBook of their own, with a template copied beside it,
// so altered templates and made files do not reach the next test. A slot ending in _data supplies
// the rows for the slot of the same name, which then runs once for each row.
class TestBookCreation : public QObject {
    Q_OBJECT
private slots:
    void defaultsWriteTheBooksFirstRows();
    void schemesAndLengthsGiveTheCatalogueChart_data();
    void schemesAndLengthsGiveTheCatalogueChart();
    void postingRulesFitTheBook_data();
    void postingRulesFitTheBook();
    void templateAdministratorIsUpdatedInAnyCase();
    void failureLeavesNoFileAndTheNameFree();
    void unsafeAndExistingNamesAreRefused_data();
    void unsafeAndExistingNamesAreRefused();
    void loginSwitchesOnlyAfterTheBookIsMade();
    void sampleBookPassesTheSetupChecker();
    void februaryEndFollowsTheCalendar();
    void statementsStayWhereTheChartComputesThem_data();
    void statementsStayWhereTheChartComputesThem();
};

// Makes a book from the defaults and reads it back through a second connection. CreateBookFile
// only returns the path; it is LoginNewBook that makes a book the open one.
void TestBookCreation::defaultsWriteTheBooksFirstRows() {
    TestBook tb;
    PutTemplate(tb);
    NewBookInput in = Defaults();
    in.callingName = QStringLiteral("商品流通"); // stored as given
    // The password is left null. The stored value is compared with QString() further down, and Qt
    // counts a null and an empty string as equal there.
    in.password = QString();
    const QString path = CreateBookFile(*gSysConn, tb.Folder(), in);
    QCOMPARE(path, QDir(tb.Folder()).filePath(QStringLiteral("华东.kv")));
    Connection b;
    b.Open(path);
    QCOMPARE(Words(b), QStringList({QStringLiteral("收"), QStringLiteral("付"), QStringLiteral("转")}));
    Recordset gl =
        b.OpenRecordset(QStringLiteral("Select StartYear, StartMonth, Calling, AccLevel, AccStruct, "
                                       "IsMustCheck, IsSameMan, IsCombine, StartFlag, VoucherWord From aGLInfo"));
    QCOMPARE(gl.RecordCount(), 1);
    QCOMPARE(gl.Value(0).toInt(), 2008);
    QCOMPARE(gl.Value(1).toInt(), 3);
    // Defaults() sets neither accStruct nor the scheme, so "422" here and the words 收、付、转 are the
    // defaults of NewBookInput.
    QCOMPARE(gl.Value(4).toString(), QStringLiteral("422"));
    // The three flags are tested only for being non-zero, whatever number stands for true. A
    // failure does not tell which of them was off.
    QCOMPARE(gl.Value(5).toInt() != 0 && gl.Value(6).toInt() != 0 && gl.Value(7).toInt() != 0, true);
    QCOMPARE(gl.Value(8).toInt(), 0);
    QCOMPARE(gl.Value(9).toString(), QStringLiteral("收、付、转"));
    // The count comes first: a second current period would go unnoticed if only the period number
    // were read.
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From aPeriod Where isCurrentPeriod<>0")).toInt(), 1);
    QCOMPARE(b.Scalar(QStringLiteral("Select Period From aPeriod Where isCurrentPeriod<>0")).toInt(), 3);
    // 2008 is a leap year, so period 2 has to end on the 29th. The column name is quoted because
    // End is an SQL keyword.
    QCOMPARE(b.Scalar(QStringLiteral("Select \"End\" From aPeriod Where Period=2")).toString(),
             QStringLiteral("2008年2月29日"));
    // Without this lower limit an empty chart would pass the next check, which counts only the
    // accounts with a wrong period or year.
    QVERIFY(b.Scalar(QStringLiteral("Select count(*) From aMyAccList")).toInt() > 10);
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From aMyAccList Where Period<>3 Or \"Year\"<>2008")).toInt(), 0);
    QCOMPARE(b.Scalar(QStringLiteral("Select Company From cMyInfo")).toString(), QStringLiteral("华东贸易有限公司"));
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From cMyInfo")).toInt(), 1);
    QCOMPARE(b.Scalar(QStringLiteral("Select PassWord From gUser Where UserName='system'")).toString(), QString());
    // Values and keys are paired by position: DeptEncodeRule is "2" and ItemCategoryRule is "22".
    // The keys are looked up letter for letter, so PricePrecison must stay spelled as it is.
    const QStringList sysVals{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("22")};
    const QStringList keys{QStringLiteral("QuantityPrecision"), QStringLiteral("PricePrecison"),
                           QStringLiteral("DeptEncodeRule"), QStringLiteral("ItemCategoryRule")};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(b.Scalar(QStringLiteral("Select SysValue From gSystem Where SysID=?"), {keys[i]}).toString(),
                 sysVals[i]);
    QCOMPARE(BookSetupProblems(b, *gSysConn), QStringList());
    // Nothing unfinished is left beside the book.
    QCOMPARE(QDir(tb.Folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

// The three rows cover the three voucher schemes, charts of two and three levels, and start months
// at both ends of the year.
void TestBookCreation::schemesAndLengthsGiveTheCatalogueChart_data() {
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("accStruct");
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("schemeName");
    QTest::newRow("记, four digits, December")
        << 1 << "422" << 12 << QStringList{QStringLiteral("记")} << QStringLiteral("记账凭证");
    // The two blanks at the end of the scheme name are part of the expected text. The comparison
    // is exact, so trimming them makes this row fail.
    QTest::newRow("five words, three digits")
        << 3 << "322" << 1
        << QStringList{QStringLiteral("现收"), QStringLiteral("现付"), QStringLiteral("银收"), QStringLiteral("银付"),
                       QStringLiteral("转账")}
        << QStringLiteral("现收、现付、银收、银付、转账  ");
    QTest::newRow("收付转, three digits")
        << 2 << "32" << 5 << QStringList{QStringLiteral("收"), QStringLiteral("付"), QStringLiteral("转")}
        << QStringLiteral("收、付、转");
}

void TestBookCreation::schemesAndLengthsGiveTheCatalogueChart() {
    QFETCH(int, scheme);
    QFETCH(QString, accStruct);
    QFETCH(int, month);
    QFETCH(QStringList, words);
    QFETCH(QString, schemeName);
    TestBook tb;
    PutTemplate(tb);
    NewBookInput in = Defaults();
    in.scheme = scheme;
    in.accStruct = accStruct;
    // One level for each digit of accStruct: "422" has three levels of 4, 2 and 2 digits, "32" has
    // two. The two fields are set together so that they cannot disagree.
    in.accLevels = accStruct.size();
    in.startMonth = month;
    in.callingName = QStringLiteral("工业企业");
    in.callingCode = QStringLiteral("2");
    Connection b;
    b.Open(CreateBookFile(*gSysConn, tb.Folder(), in));
    QCOMPARE(Words(b), words);
    QCOMPARE(b.Scalar(QStringLiteral("Select VoucherWord From aGLInfo")).toString(), schemeName);
    QCOMPARE(b.Scalar(QStringLiteral("Select Period From aPeriod Where isCurrentPeriod<>0")).toInt(), month);
    // A new chart holds first-level accounts only, so each code is as long as the first digit of
    // accStruct says: 3 for "322". The length is bound as a number because SQLite never finds a
    // number equal to a text here, and with a text every account would be counted as wrong.
    QCOMPARE(
        b.Scalar(QStringLiteral("Select count(*) From aMyAccList Where length(AccID)<>?"), {accStruct.left(1).toInt()})
            .toInt(),
        0);
    QCOMPARE(BookSetupProblems(b, *gSysConn), QStringList());
}

// The rows vary scheme, code length, kind of company and integration, since voucher words,
// accounts and the rules switched on depend on them.
void TestBookCreation::postingRulesFitTheBook_data() {
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("accStruct");
    QTest::addColumn<QString>("calling");
    QTest::addColumn<bool>("combine");
    // With integration on, every rule but two is on, which makes 20. The service company also
    // loses 2001 and 2006, hence 18.
    QTest::addColumn<int>("rulesOn");
    // The fields are joined by single blanks, and an empty field leaves its blanks standing. "1002
    // 1 收 1002  " is rule 1002, on, word 收, account 1002 and two empty fields; in "1003 1 转  付
    // 1001" the empty one is SRAccID. The blanks are compared too.
    QTest::addColumn<QStringList>("rules"); // PostID on SRVoucher SRAccID CPLVoucher CPLAccID
    QTest::addColumn<QStringList>("methods");
    // Payment method and its CashBank account in a four-digit chart. The three-digit row below
    // expects 101, 102 and 121 for the same methods.
    const QStringList methods4{QStringLiteral("01 1001"), QStringLiteral("02 1002"), QStringLiteral("06 1111")};
    // Every rule but the other timings 1005 and 2005.
    QTest::newRow("收付转, integrated") << 2 << "422"
                                        << "1" << true << 20
                                        << QStringList{"1001 1 转   ",           "1002 1 收 1002  ",
                                                       "1003 1 转  付 1001",     "1005 0 转   ",
                                                       "2001 1 转 1201  ",       "2002 1 付 1002  ",
                                                       "2003 1 转 1243 收 1001", "2005 0 转 1243  ",
                                                       "3006 1 转 5502  1243",   "4004 1 付 1133  1001"}
                                        << methods4;
    QTest::newRow("记, integrated") << 1 << "422"
                                    << "1" << true << 20
                                    << QStringList{"1002 1 记 1002  ", "1003 1 记  记 1001", "2003 1 记 1243 记 1001",
                                                   "4001 1 记 1001  1133"}
                                    << methods4;
    // The five words name cash or bank by the rule's account; a three-digit
    // chart has the standard chart's accounts under its own codes.
    QTest::newRow("five words, three digits")
        << 3 << "322"
        << "1" << true << 20 << QStringList{"1001 1 转账   ",           "1002 1 银收 102  ",    "1003 1 转账  现付 101",
                                            "1004 1 现收 101  ",        "1006 1 转账 531  137", "2002 1 银付 102  ",
                                            "2003 1 转账 137 现收 101", "4003 1 现付 101  ",    "4004 1 现付 123  101"}
        << QStringList{QStringLiteral("01 101"), QStringLiteral("02 102"), QStringLiteral("06 121")};
    // Nothing posts by itself, yet the words are the book's.
    QTest::newRow("not integrated") << 1 << "422"
                                    << "1" << false << 0 << QStringList{"1002 0 记 1002  ", "4003 0 记 1001  "}
                                    << methods4;
    // A chart without 物资采购 leaves the purchase at the order's audit, and
    // its receiving into stock, off.
    QTest::newRow("service company") << 2 << "422"
                                     << "3" << true << 18
                                     << QStringList{"2001 0 转 1201  ", "2006 0 转 1243  1201", "2002 1 付 1002  "}
                                     << methods4;
}

void TestBookCreation::postingRulesFitTheBook() {
    QFETCH(int, scheme);
    QFETCH(QString, accStruct);
    QFETCH(QString, calling);
    QFETCH(bool, combine);
    QFETCH(int, rulesOn);
    QFETCH(QStringList, rules);
    QFETCH(QStringList, methods);
    TestBook tb;
    PutTemplate(tb);
    NewBookInput in = Defaults();
    in.scheme = scheme;
    in.accStruct = accStruct;
    in.accLevels = accStruct.size();
    in.callingCode = calling;
    // The name is looked up by the code, so the row has to state only the code and the two always
    // belong together.
    in.callingName =
        gSysConn->Scalar(QStringLiteral("Select CallingName From acalling Where CallingCode=?"), {calling}).toString();
    in.combine = combine;
    Connection b;
    b.Open(CreateBookFile(*gSysConn, tb.Folder(), in));
    // The rows list only some of the rules. The total catches a rule outside the list that is
    // wrongly on or off.
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From aPostSet Where IsAutoPost<>0")).toInt(), rulesOn);
    // The first four characters of the expected text are the PostID and serve as the key of the
    // query. In SQL a NULL in any joined field makes the whole text NULL, so the fields have to
    // hold empty texts to match.
    for (const QString& expected : rules)
        QCOMPARE(b.Scalar(QStringLiteral("Select PostID||' '||IsAutoPost||' '||SRVoucher||' '||SRAccID||' '||"
                                         "CPLVoucher||' '||CPLAccID From aPostSet Where PostID=?"),
                          {expected.left(4)})
                     .toString(),
                 expected);
    // The same pattern with a key of two characters: "06 1111" looks up method 06 and expects
    // account 1111.
    for (const QString& expected : methods)
        QCOMPARE(b.Scalar(QStringLiteral("Select PayMentID||' '||CashBank From aPayTerms Where PayMentID=?"),
                          {expected.left(2)})
                     .toString(),
                 expected);
    QCOMPARE(BookSetupProblems(b, *gSysConn), QStringList());
    // The wizard's last word names what posts by itself.
    const QString note = PostingRulesNote(b);
    // The note is built from the book just made, so it tells what was stored and not what the
    // input asked for.
    if (rulesOn == 0) {
        QCOMPARE(note, QStringLiteral("账套已经建立。业务单据不自动生成凭证，可以在“基础数据”的“转账设置”中设置。"));
    } else {
        QVERIFY2(note.startsWith(QStringLiteral("账套已经建立。以下业务单据自动生成凭证：\n")), qPrintable(note));
        // The line breaks at both ends make the whole line count: a name too many or too few
        // fails. This line and the next are expected in every row with rules on, the service
        // company's 18 included.
        QVERIFY2(note.contains(QStringLiteral("\n销售：销售订单、销售收款、销售退货、现款销售、结转销售成本\n")),
                 qPrintable(note));
        QVERIFY2(note.contains(QStringLiteral("\n费用：现金还款冲减借款、费用报销冲减借款、费用报销、内部借支\n")),
                 qPrintable(note));
        QVERIFY(note.endsWith(QStringLiteral("可以在“基础数据”的“转账设置”中修改。")));
    }
}

// The administrator's row is found whatever its letter case and updated in place. The name stays
// SYSTEM as the template has it, while group and password become those of the new book. A
// case-sensitive search would add a second user, which the count of 1 rules out.
void TestBookCreation::templateAdministratorIsUpdatedInAnyCase() {
    TestBook tb;
    // A template that already holds the administrator, spelled otherwise, and a company row.
    {
        Connection t;
        QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), tb.Folder() + QStringLiteral("/Data.dat"));
        QFile::setPermissions(tb.Folder() + QStringLiteral("/Data.dat"), QFile::ReadOwner | QFile::WriteOwner);
        t.Open(tb.Folder() + QStringLiteral("/Data.dat"));
        t.Execute(QStringLiteral("Delete From gUser"));
        t.Execute(QStringLiteral("Insert Into gUser (UserName, UserGroup, PassWord) Values ('SYSTEM', '会计组', 'x')"));
        t.Execute(QStringLiteral("Insert Into cMyInfo (Company) Values ('旧公司')"));
        // Closed before the book is made, so the changes are complete in the template file when it
        // is used.
        t.Close();
    }
    NewBookInput in = Defaults();
    // Capitals and a blank inside show that the password is stored exactly as entered.
    in.password = QStringLiteral("Ab 1");
    Connection b;
    b.Open(CreateBookFile(*gSysConn, tb.Folder(), in));
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From gUser")).toInt(), 1);
    QCOMPARE(b.Scalar(QStringLiteral("Select UserName||'/'||UserGroup||'/'||PassWord From gUser")).toString(),
             QStringLiteral("SYSTEM/管理员组/Ab 1"));
    // The company row already in the template is replaced; a plain insert would leave two.
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From cMyInfo")).toInt(), 1);
    QCOMPARE(b.Scalar(QStringLiteral("Select Company From cMyInfo")).toString(), QStringLiteral("华东贸易有限公司"));
}

// Two failures are tried, one at the very end of the creation and one at its start, where the
// template is missing. After both the folder must hold just what it held before.
void TestBookCreation::failureLeavesNoFileAndTheNameFree() {
    TestBook tb;
    PutTemplate(tb);
    {
        // The last write of the creation fails.
        Connection t;
        t.Open(tb.Folder() + QStringLiteral("/Data.dat"));
        // The trigger lives in the template and fires on an update only, so the rule's row must
        // exist already and be changed by the creation. RAISE(ABORT) turns that write into an
        // error, after the rest has been written.
        t.Execute(
            QStringLiteral("Create Trigger refuse_rule Before Update On gSystem When NEW.SysID='ItemCategoryRule' "
                           "Begin Select RAISE(ABORT, 'refused'); End"));
        t.Close();
    }
    // Taken after the template has been put in place and changed, so any difference later comes
    // from CreateBookFile. entryList sorts by name, which makes the two lists comparable.
    const QStringList before = QDir(tb.Folder()).entryList(QDir::Files);
    bool failed = false;
    // Caught by hand, unlike in the other tests, because the description of the error is checked
    // as well.
    try {
        CreateBookFile(*gSysConn, tb.Folder(), Defaults());
    } catch (const DbError& e) {
        failed = true;
        QVERIFY(!e.description.isEmpty());
    }
    QVERIFY(failed);
    QCOMPARE(QDir(tb.Folder()).entryList(QDir::Files), before);
    // The name counts as free again, so a second attempt is not refused because of the failed one.
    QVERIFY(!BookFileExists(tb.Folder(), QStringLiteral("华东")));
    // Missing template: the same, and the previous book stays the open one.
    QFile::remove(tb.Folder() + QStringLiteral("/Data.dat"));
    QVERIFY_THROWS_EXCEPTION(DbError, CreateBookFile(*gSysConn, tb.Folder(), Defaults()));
    // One file fewer than before: only the template, which this test removed itself, is gone.
    QCOMPARE(QDir(tb.Folder()).entryList(QDir::Files).size(), before.size() - 1);
    // gConn still points to the test book, so a failed creation does not cost the user the book
    // that is open.
    QVERIFY(gConn->IsOpen());
    QCOMPARE(gConn->Path(), tb.Path());
}

// Separators, wildcards, quotes, control characters and a dot at either end make a name unsafe. A
// dot inside and Chinese characters are allowed.
void TestBookCreation::unsafeAndExistingNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unsafe");
    QTest::newRow("parent folder") << "../x" << true;
    QTest::newRow("slash") << "a/b" << true;
    QTest::newRow("backslash") << "a\\b" << true;
    QTest::newRow("colon") << "c:x" << true;
    QTest::newRow("star") << "a*" << true;
    QTest::newRow("quote") << "a\"b" << true;
    QTest::newRow("pipe") << "a|b" << true;
    QTest::newRow("control") << QStringLiteral("a\tb") << true;
    QTest::newRow("leading dot") << ".hidden" << true;
    QTest::newRow("trailing dot") << "abc." << true;
    QTest::newRow("chinese") << "华东公司" << false;
    QTest::newRow("inner dot") << "a.b" << false;
}

void TestBookCreation::unsafeAndExistingNamesAreRefused() {
    QFETCH(QString, name);
    QFETCH(bool, unsafe);
    QCOMPARE(BookNameIsUnsafe(name), unsafe);
    // Allowed names end here. The unsafe ones go on to CreateBookFile, which has to refuse them by
    // itself even if its caller never asked BookNameIsUnsafe.
    if (!unsafe) return;
    TestBook tb;
    PutTemplate(tb);
    NewBookInput in = Defaults();
    in.bookName = name;
    QVERIFY_THROWS_EXCEPTION(DbError, CreateBookFile(*gSysConn, tb.Folder(), in));
    // For "../x" the book would land one folder up as x.kv, so the parent folder is searched for
    // it.
    QDir up(tb.Folder());
    up.cdUp();
    QVERIFY(!QFile::exists(up.filePath(QStringLiteral("x.kv"))));
}

// The globals change in LoginNewBook and not in CreateBookFile. A refused creation must leave the
// user logged in as before, and after a successful one the login takes over the new book's path,
// user, period and account structure.
void TestBookCreation::loginSwitchesOnlyAfterTheBookIsMade() {
    TestBook tb;
    PutTemplate(tb);
    tb.LoginAs(QStringLiteral("张三"), QStringLiteral("会计组"));
    NewBookInput in = Defaults();
    // April instead of the default March, so the check of gCurPeriod below shows that the value
    // came from this book.
    in.startMonth = 4;
    // An existing name in other letter case.
    QFile::copy(tb.Path(), QDir(tb.Folder()).filePath(QStringLiteral("ABC.kv")));
    // Where the file system tells letter case apart, ABC.kv and abc.kv could exist side by side.
    // The name is compared without regard to case, so the second is refused on any system.
    QVERIFY(BookFileExists(tb.Folder(), QStringLiteral("abc")));
    in.bookName = QStringLiteral("abc");
    QVERIFY_THROWS_EXCEPTION(DbError, CreateBookFile(*gSysConn, tb.Folder(), in));
    // The refused creation came before any login, so 张三 is still the user.
    QCOMPARE(gUserName, QStringLiteral("张三"));
    in.bookName = QStringLiteral("新账");
    const QString path = CreateBookFile(*gSysConn, tb.Folder(), in);
    LoginNewBook(path, in.adminName);
    QCOMPARE(gBookPath, path);
    QCOMPARE(gConn->Path(), path);
    QCOMPARE(gUserName, QStringLiteral("system"));
    QCOMPARE(gUserGroup, QStringLiteral("管理员组"));
    // Converted to int because QCOMPARE needs the same type on both sides and the global is not a
    // plain int.
    QCOMPARE(int(gCurPeriod), 4);
    QCOMPARE(int(gCurYear), 2008);
    QCOMPARE(gAccStruct, QStringLiteral("422"));
    // gConn now holds a file in the folder of tb, so it is let go before tb is destroyed.
    gConn.reset();
}

// The checker that the other tests rely on must have nothing to report on the sample book either.
void TestBookCreation::sampleBookPassesTheSetupChecker() {
    TestBook tb(TestBook::Sample);
    QCOMPARE(BookSetupProblems(tb.Conn(), *gSysConn), QStringList());
}

// 2000 is divisible by 400 and keeps its leap day. 1900 is divisible by 100 but not by 400 and has
// none, which a plain test for division by 4 would get wrong.
void TestBookCreation::februaryEndFollowsTheCalendar() {
    QCOMPARE(FebruaryEndText(2008), QStringLiteral("2月29日"));
    QCOMPARE(FebruaryEndText(2007), QStringLiteral("2月28日"));
    QCOMPARE(FebruaryEndText(2000), QStringLiteral("2月29日"));
    QCOMPARE(FebruaryEndText(1900), QStringLiteral("2月28日"));
}

// A class with Q_OBJECT in a .cpp file needs its .moc included here. The two slots defined after
// it are declared in the class above, so they run with the others.
QTEST_MAIN(TestBookCreation)
#include "test_book_creation.moc"

// The template's balance sheet names accounts only the trading chart has
// (商品进销差价, 受托代销商品, ...), its income statement only accounts every
// four-digit chart has; a three-digit chart computes neither.
void TestBookCreation::statementsStayWhereTheChartComputesThem_data() {
    QTest::addColumn<QString>("callingName");
    QTest::addColumn<QString>("callingCode");
    QTest::addColumn<QString>("accStruct");
    // The statements that must remain, in the order of their ReportID. An empty list means that
    // neither stays.
    QTest::addColumn<QStringList>("kept");
    const QString bs = QStringLiteral("资产负债表"), is = QStringLiteral("损益表");
    QTest::newRow("trading") << "商品流通"
                             << "1"
                             << "422" << QStringList{bs, is};
    QTest::newRow("industrial") << "工业企业"
                                << "2"
                                << "422" << QStringList{is};
    QTest::newRow("catering") << "餐饮企业"
                              << "4"
                              << "4222" << QStringList{is};
    QTest::newRow("trading, three-digit codes") << "商品流通"
                                                << "1"
                                                << "322" << QStringList{};
}

void TestBookCreation::statementsStayWhereTheChartComputesThem() {
    QFETCH(QString, callingName);
    QFETCH(QString, callingCode);
    QFETCH(QString, accStruct);
    QFETCH(QStringList, kept);
    TestBook tb;
    PutTemplate(tb);
    NewBookInput in = Defaults();
    in.callingName = callingName;
    in.callingCode = callingCode;
    in.accStruct = accStruct;
    in.accLevels = accStruct.size();
    Connection b;
    b.Open(CreateBookFile(*gSysConn, tb.Folder(), in));
    QStringList names;
    Recordset rs = b.OpenRecordset(QStringLiteral("Select ReportName From ACustomReport Order By ReportID"));
    for (; !rs.IsEOF(); rs.MoveNext()) names << rs.Value(0).toString();
    // The whole list is compared, so a statement kept by mistake fails just as a missing one does.
    QCOMPARE(names, kept);
    // A dropped statement leaves nothing behind: cells, widths and its catalogue row go with it.
    for (const char* table : {"ACustomReportData", "ACustomReportColWidth"})
        QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From %1 Where ReportID Not In (Select ReportID From "
                                         "ACustomReport)")
                              .arg(QLatin1String(table)))
                     .toInt(),
                 0);
    // The Type 1 rows of the catalogue match the statements left, down to none for the three-digit
    // chart.
    QCOMPARE(b.Scalar(QStringLiteral("Select count(*) From gReport Where Type=1")).toInt(), kept.size());
}
