// The record work of the system settings without a window: users and their
// rights rows, the rights of an empty key, the work log's delete, the
// numbering rules, the company row and the tax items.
#include "common/login_state.h"
#include "common/user_rights.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/test_book.h"
#include "system/system_records.h"

#include <QTest>

// Runs the record functions for users, the work log, numbering, the company row and tax items
// against a TestBook, then reads the tables back with SQL. Most tests therefore check two things:
// the returned result, and what was stored or left alone. A refusal that a rule foresees comes
// back as an enum value such as UserSaveResult or TaxSaveResult, while a failing statement
// surfaces as DbError. Except for the percent conversion, every test makes its own book, so rows
// never pass from one to the next; the login state and loaded rights are globals, so a test that
// depends on them sets them itself.
class SystemRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void emptyKeyGivesNoRight();
    void addUserWritesOneRowPerNode();
    void duplicateNameIsRefusedInsideTheSave();
    void passwordStoredExactly();
    void systemIsNeverRewritten();
    void lastAdministratorIsKept();
    void deleteUserRemovesBothTables();
    void workLogDeleteMatchesTheList();
    void numberingRulesSaved();
    void companyRowInsertedThenUpdated();
    void taxRateAsFraction_data();
    void taxRateAsFraction();
    void taxCodeKeptUnique();
    void taxUsage();
    void taxItemUsedByAnotherCopyMeanwhile();
    void resolveTaxByCodeOrName();
};

// Blank keys must be refused even though a readable row with an empty MenuKey is loaded. A plain
// comparison of keys would match that row and grant every right it carries.
void SystemRecordsTest::emptyKeyGivesNoRight() {
    TestBook book(TestBook::Sample);
    // Module and group rows carry no key; this user may read module "A".
    book.Exec(
        QStringLiteral("INSERT INTO guserform (UserName,MenuID,MenuName,MenuKey,IsReadable,IsEditable,IsDeletable,"
                       "IsAddNew) VALUES ('ann','A','销售管理','',1,1,1,1),('ann','ABA','销售订单','sOrder',1,0,0,1)"));
    // The login comes first because gUserName is what the next line passes on to choose whose rows
    // are loaded.
    book.LoginAs(QStringLiteral("ann"), kCustomGroup);
    LoadUserRights(gUserName);
    QVERIFY(!CanOpenMenu(QString()));
    // A key made of spaces counts as empty too, so it must not reach the row of module A.
    QVERIFY(!CanOpenMenu(QStringLiteral("  ")));
    for (const char* right : {"IsAddNew", "IsEditable", "IsDeletable", "IsSave"}) {
        QVERIFY2(!HasFormRight(QString(), QString::fromLatin1(right)), right);
        QVERIFY2(!HasFormRight(QStringLiteral(" "), QString::fromLatin1(right)), right);
    }
    // Menu keys match without regard to case: the row holds sOrder.
    QVERIFY(CanOpenMenu(QStringLiteral("SORDER")));
    // No column is called IsSave among those inserted; the right is derived. This row has
    // IsEditable 0 and IsAddNew 1, so being allowed to add is enough to save.
    QVERIFY(HasFormRight(QStringLiteral("sOrder"), QStringLiteral("IsSave")));
    QVERIFY(!HasFormRight(QStringLiteral("sOrder"), QStringLiteral("IsDeletable")));
    // The blank key is refused at the lookup, not by dropping the row at load time, so both of
    // ann's rows are still counted.
    QCOMPARE(gRights.size(), 2); // every readable row is still loaded
    // The administrator group is not held to the rows, so even the empty key opens for it.
    book.LoginAs(QStringLiteral("System"), kAdminGroup);
    QVERIFY(CanOpenMenu(QString()));
}

// One rights row is stored for each node handed in, including nodes the user may not read; a
// withheld right is a stored 0, not an absent row.
void SystemRecordsTest::addUserWritesOneRowPerNode() {
    TestBook book(TestBook::Sample);
    book.LoginAs();
    QVector<RightsRow> rows = ReadMasterRights(book.Conn());
    // Guards the checks below: with an empty master list rows[1] would be out of range and the
    // count comparison would prove nothing.
    QVERIFY(rows.size() > 20);
    // Exactly one node is switched off, so the later count of 1 shows both that the flag was
    // stored and that it did not spill over to other nodes.
    rows[1].readable = false;
    UserEntry bob{QStringLiteral("bob"), QStringLiteral("张三"), kCustomGroup, QStringLiteral("pw")};
    QCOMPARE(AddUserRecord(book.Conn(), bob, rows), UserSaveResult::Saved);
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='bob'")), rows.size());
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='bob' and IsReadable=0")), 1);
    QCOMPARE(book.Scalar(QStringLiteral("select EmpName from gUser where UserName='bob'")).toString(),
             QStringLiteral("张三"));
    // An administrator gets no rows: his group gives every right.
    UserEntry admin{QStringLiteral("admin"), QString(), kAdminGroup, QString()};
    QCOMPARE(AddUserRecord(book.Conn(), admin, rows), UserSaveResult::Saved);
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='admin'")), 0);
    book.CheckIntegrityAtEnd();
}

// User names are unique regardless of case, and this is enforced twice: by the check inside
// AddUserRecord, which gives Duplicate, and by the database, which throws.
void SystemRecordsTest::duplicateNameIsRefusedInsideTheSave() {
    TestBook book(TestBook::Sample);
    const QVector<RightsRow> rows = ReadMasterRights(book.Conn());
    UserEntry bob{QStringLiteral("bob"), QString(), kCustomGroup, QStringLiteral("a")};
    QCOMPARE(AddUserRecord(book.Conn(), bob, rows), UserSaveResult::Saved);
    bob.userName = QStringLiteral("BOB");
    // The group is changed as well so that an overwrite would show. If the second add acted as a
    // modification, bob would become an administrator and his rights rows would no longer match.
    bob.group = kAdminGroup;
    QCOMPARE(AddUserRecord(book.Conn(), bob, rows), UserSaveResult::Duplicate);
    // The add never turns into a modification: bob keeps his group and rows.
    QCOMPARE(book.Scalar(QStringLiteral("select UserGroup from gUser where UserName='bob'")).toString(), kCustomGroup);
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='bob'")), rows.size());
    // The index refuses a duplicate the check did not see.
    QVERIFY_THROWS_EXCEPTION(DbError, book.Exec(QStringLiteral("insert into gUser (UserName) values ('Bob')")));
    book.CheckIntegrityAtEnd();
}

// A password goes in and comes out character for character: outer spaces, letter case and
// apostrophe are kept, on adding and on modifying alike. The apostrophe in the user name tests the
// quoting of the key at the same time.
void SystemRecordsTest::passwordStoredExactly() {
    TestBook book(TestBook::Sample);
    UserEntry u{QStringLiteral("o'neil"), QString(), kAdminGroup, QStringLiteral(" Pa'ss ")};
    QCOMPARE(AddUserRecord(book.Conn(), u, {}), UserSaveResult::Saved);
    // The name is bound as a parameter because its apostrophe would end a quoted SQL literal.
    QCOMPARE(book.Scalar(QStringLiteral("select PassWord from gUser where UserName=?"), {u.userName}).toString(),
             QStringLiteral(" Pa'ss "));
    u.password = QStringLiteral("pA'SS");
    QCOMPARE(ModifyUserRecord(book.Conn(), u, {}), UserSaveResult::Saved);
    QCOMPARE(book.Scalar(QStringLiteral("select PassWord from gUser where UserName=?"), {u.userName}).toString(),
             QStringLiteral("pA'SS"));
    book.CheckIntegrityAtEnd();
}

// The built-in user System can be neither modified nor deleted through the record functions,
// however its name is capitalised.
void SystemRecordsTest::systemIsNeverRewritten() {
    TestBook book(TestBook::Sample);
    const int before = book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='system'"));
    // The entry asks for the custom group with no rights rows, so if it were accepted System would
    // lose its administrator rights.
    UserEntry sys{QStringLiteral("SYSTEM"), QString(), kCustomGroup, QString()};
    QCOMPARE(ModifyUserRecord(book.Conn(), sys, {}), UserSaveResult::SystemUser);
    QCOMPARE(DeleteUserRecord(book.Conn(), QStringLiteral("system")), UserSaveResult::SystemUser);
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='system'")), before);
    QCOMPARE(book.Count(QStringLiteral("gUser"), QStringLiteral("UserName='System'")), 1);
}

// A book must keep at least one administrator, so both ways of losing the last one, a change of
// group and a deletion, give NoAdminLeft and write nothing.
void SystemRecordsTest::lastAdministratorIsKept() {
    TestBook book(TestBook::Sample);
    UserEntry boss{QStringLiteral("boss"), QString(), kAdminGroup, QString()};
    QCOMPARE(AddUserRecord(book.Conn(), boss, {}), UserSaveResult::Saved);
    // Plain SQL is needed here because DeleteUserRecord refuses System. Afterwards boss is the one
    // administrator left.
    book.Exec(QStringLiteral("delete from gUser where UserName='System'"));
    const QVector<RightsRow> rows = ReadMasterRights(book.Conn());
    boss.group = kCustomGroup;
    QCOMPARE(ModifyUserRecord(book.Conn(), boss, rows), UserSaveResult::NoAdminLeft);
    QCOMPARE(DeleteUserRecord(book.Conn(), QStringLiteral("boss")), UserSaveResult::NoAdminLeft);
    QCOMPARE(book.Scalar(QStringLiteral("select UserGroup from gUser where UserName='boss'")).toString(), kAdminGroup);
    // Rights rows were handed in with the refused change of group; none of them may have been
    // written.
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='boss'")), 0);
}

// The user is added as amy and deleted as AMY, so the match ignores case in gUser and in
// guserform. Rows left behind in guserform would otherwise pass to a later user of the same name.
void SystemRecordsTest::deleteUserRemovesBothTables() {
    TestBook book(TestBook::Sample);
    const QVector<RightsRow> rows = ReadMasterRights(book.Conn());
    QCOMPARE(AddUserRecord(book.Conn(), {QStringLiteral("amy"), QString(), kCustomGroup, QString()}, rows),
             UserSaveResult::Saved);
    QCOMPARE(DeleteUserRecord(book.Conn(), QStringLiteral("AMY")), UserSaveResult::Saved);
    QCOMPARE(book.Count(QStringLiteral("gUser"), QStringLiteral("UserName='amy'")), 0);
    QCOMPARE(book.Count(QStringLiteral("guserform"), QStringLiteral("UserName='amy'")), 0);
    book.CheckIntegrityAtEnd();
}

// The delete must take exactly the rows the list shows for the same filter, so both are run with
// one WorkLogFilter and have to agree on the number.
void SystemRecordsTest::workLogDeleteMatchesTheList() {
    TestBook book(TestBook::Sample);
    book.Exec(QStringLiteral("delete from cWorkingLog"));
    book.Exec(QStringLiteral("insert into cWorkingLog (workdate,worktime,username,worksort,workstate,workerr) values "
                             "('2026年03月01日','08:00:00','ann','a','打开窗体','操作成功'),"
                             "('2026年03月02日','09:00:00','bob','a','打开窗体','操作成功'),"
                             "('2026年03月02日','10:00:00','','a','打开窗体','操作成功'),"
                             "('2026年03月05日','11:00:00','bob','a','打开窗体','操作成功')"));
    WorkLogFilter f;
    f.all = false;
    f.dateFrom = QStringLiteral("2026年03月01日");
    f.dateTo = QStringLiteral("2026年03月02日");
    // A user of blanks means no restriction by user. Both end dates are included, so the filter
    // takes the one row of the 1st and the two of the 2nd, among them the row with an empty user
    // name.
    f.user = QStringLiteral("  ");
    Recordset listed = WorkLogQuery(book.Conn(), f);
    QCOMPARE(listed.RecordCount(), 3);
    QCOMPARE(listed.Value(1).toString(), QStringLiteral("10:00:00")); // newest first
    QCOMPARE(WorkLogDeleteRows(book.Conn(), f), 3);
    // What remains is bob's row of the 5th, which lay outside the range.
    QCOMPARE(book.Count(QStringLiteral("cWorkingLog")), 1);
    f.dateTo = QStringLiteral("2026年03月31日");
    f.user = QStringLiteral("ann");
    // The wider range now reaches the remaining row, but it belongs to bob. Ann's own row went
    // with the first delete, so the result is 0.
    QCOMPARE(WorkLogDeleteRows(book.Conn(), f), 0);
    f.user = QStringLiteral("bob");
    QCOMPARE(WorkLogDeleteRows(book.Conn(), f), 1);
}

// Follows one rule, CBPorder, from validation through saving to a failed save.
// FirstRuleWithoutStep gives the index of the first rule that lacks a needed increment, or -1 if
// there is none.
void SystemRecordsTest::numberingRulesSaved() {
    TestBook book(TestBook::Sample);
    QVector<NumberingRule> rules = ReadNumberingRules(book.Conn());
    QVERIFY(rules.size() >= 8);
    QCOMPARE(FirstRuleWithoutStep(rules), -1); // date mode and headings need no step
    // The rule is looked up by its id, so the test does not depend on the order in which the rules
    // are read.
    int order = -1;
    for (int i = 0; i < rules.size(); ++i)
        if (rules[i].sysId == u"CBPorder") order = i;
    QVERIFY(order >= 0);
    // Leaving date mode is what makes an increment necessary. The rule has none yet, so the
    // validation now points at it.
    rules[order].byDate = false;
    rules[order].timeRule.clear();
    rules[order].prefix = QStringLiteral("ab");
    rules[order].value = QStringLiteral("0009");
    QCOMPARE(FirstRuleWithoutStep(rules), order);
    rules[order].increment = QStringLiteral("5");
    QCOMPARE(FirstRuleWithoutStep(rules), -1);
    SaveNumberingRules(book.Conn(), rules);
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("select SysPreNo,blnTime,SysValue,Increment from gAutoOddNumber where SysID='CBPorder'"));
    // The prefix was typed as ab and is stored in capitals, while the value 0009 is text and keeps
    // its leading zeros.
    QCOMPARE(rs.Value(0).toString(), QStringLiteral("AB"));
    QCOMPARE(rs.Value(1).toInt(), 0);
    QCOMPARE(rs.Value(2).toString(), QStringLiteral("0009"));
    QCOMPARE(rs.Value(3).toInt(), 5);
    // A statement that fails rolls every rule back.
    rules[order].prefix = QStringLiteral("ZZ");
    rules.append(
        NumberingRule{QStringLiteral("x"), QString(), QString(), false, QString(), QString(), QStringLiteral("1"), 2});
    // The trigger fails the update of a different rule. In SQLite, raise(abort) undoes just the
    // failing statement and leaves the transaction open, so an earlier update of CBPorder to ZZ
    // disappears only if the save itself rolls back.
    book.Exec(QStringLiteral("create trigger refuse before update on gAutoOddNumber when new.SysID='DBCheckNo' "
                             "begin select raise(abort,'refused'); end"));
    QVERIFY_THROWS_EXCEPTION(DbError, SaveNumberingRules(book.Conn(), rules));
    QCOMPARE(book.Scalar(QStringLiteral("select SysPreNo from gAutoOddNumber where SysID='CBPorder'")).toString(),
             QStringLiteral("AB"));
}

// The same call inserts when the table is empty and updates when the row exists, so cMyInfo never
// grows beyond one row here.
void SystemRecordsTest::companyRowInsertedThenUpdated() {
    TestBook book(TestBook::Sample);
    // Emptying the table first forces the insert path on the first save.
    book.Exec(QStringLiteral("delete from cMyInfo"));
    CompanyInfo info;
    info.company = QStringLiteral("新公司");
    info.city = QStringLiteral("上海");
    info.valueAddedTax = QStringLiteral("01");
    SaveCompanyInfo(book.Conn(), info);
    QCOMPARE(book.Count(QStringLiteral("cMyInfo")), 1);
    info.company = QStringLiteral("改名");
    info.city = QStringLiteral("O'Hare");
    SaveCompanyInfo(book.Conn(), info);
    QCOMPARE(book.Count(QStringLiteral("cMyInfo")), 1);
    CompanyInfo read;
    QVERIFY(ReadCompanyInfo(book.Conn(), &read));
    QCOMPARE(read.company, QStringLiteral("新公司")); // the name is fixed once the row exists
    QCOMPARE(read.city, QStringLiteral("O'Hare"));
    QCOMPARE(read.valueAddedTax, QStringLiteral("01"));
}

// Qt Test calls this before taxRateAsFraction and runs that test once per row. The typed text is a
// percentage and the stored value a fraction, so 5.5 becomes 0.055; text that is no number becomes
// 0.
void SystemRecordsTest::taxRateAsFraction_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::newRow("17") << "17" << 0.17;
    QTest::newRow("5.5") << "5.5" << 0.055;
    QTest::newRow("33.33") << "33.33" << 0.3333;
    QTest::newRow("0.00") << "0.00" << 0.0;
    QTest::newRow("not a number") << "abc" << 0.0;
}

void SystemRecordsTest::taxRateAsFraction() {
    QFETCH(QString, typed);
    QFETCH(double, stored);
    // For doubles QCOMPARE allows a tiny relative difference, so rounding in the division does no
    // harm. An expected 0.0 has to be met exactly.
    QCOMPARE(TaxRateFromPercent(typed), stored);
}

// The last argument of SaveTaxItem is the code the item had when it was opened, and is empty for a
// new item. A code that differs from it must not belong to another item.
void SystemRecordsTest::taxCodeKeptUnique() {
    TestBook book(TestBook::Sample);
    TaxItem item;
    item.code = QStringLiteral("01");
    item.name = QStringLiteral("重复");
    item.rate = 0.1;
    item.accId = QStringLiteral("2171");
    QCOMPARE(SaveTaxItem(book.Conn(), item, QString()), TaxSaveResult::Duplicate);
    // A modification of "02" whose box was retyped to "01" overwrites nothing.
    QCOMPARE(SaveTaxItem(book.Conn(), item, QStringLiteral("02")), TaxSaveResult::Duplicate);
    // The refused change from 02 to 01 must leave both rows as they were: 02 is still there, and
    // 01 keeps its name.
    QCOMPARE(book.Count(QStringLiteral("gCorporationIncomeTax"), QStringLiteral("TaxCode='02'")), 1);
    QCOMPARE(book.Scalar(QStringLiteral("select TaxName from gCorporationIncomeTax where TaxCode='01'")).toString(),
             QStringLiteral("增值税13%"));
    // The item's own code is rewritten in place.
    item.code = QStringLiteral("02");
    QCOMPARE(SaveTaxItem(book.Conn(), item, QStringLiteral("02")), TaxSaveResult::Saved);
    QCOMPARE(book.Count(QStringLiteral("gCorporationIncomeTax"), QStringLiteral("TaxCode='02'")), 1);
    QCOMPARE(book.Scalar(QStringLiteral("select TaxRate from gCorporationIncomeTax where TaxCode='02'")).toDouble(),
             0.1);
    QCOMPARE(DeleteTaxItem(book.Conn(), QStringLiteral("02")), TaxDeleteResult::Deleted);
    QCOMPARE(book.Count(QStringLiteral("gCorporationIncomeTax"), QStringLiteral("TaxCode='02'")), 0);
}

// Each place that can hold the tax code is tried alone, so a place the usage check overlooked
// could not hide behind another one.
void SystemRecordsTest::taxUsage() {
    TestBook book(TestBook::Sample);
    book.Exec(QStringLiteral("update cMyInfo set CrpIncomTax='',ValueAddedTax='',SalesTax='',SalesAppendTax=''"));
    book.Exec(QStringLiteral("update iItem set SaleTaxCode='',PurchaseTaxCode=''"));
    book.Exec(QStringLiteral("update pOrder set PurchaseTaxCode=''"));
    // Confirms the clean starting point; without it the refusals in the loop could come from a use
    // already in the sample data.
    QVERIFY(TaxItemNotUsed(book.Conn(), QStringLiteral("03")));
    struct Use {
        const char* sql;
    } uses[] = {{"update cMyInfo set SalesAppendTax='03'"},
                {"update iItem set SaleTaxCode='03' where rowid=(select min(rowid) from iItem)"},
                {"update iItem set PurchaseTaxCode='03' where rowid=(select min(rowid) from iItem)"},
                {"insert into pOrder (POrderID,PurchaseTaxCode) values ('T1','03')"}};
    for (const Use& u : uses) {
        book.Exec(QString::fromLatin1(u.sql));
        QVERIFY2(!TaxItemNotUsed(book.Conn(), QStringLiteral("03")), u.sql);
        // Every use is taken back before the next turn, otherwise the one just tested would keep
        // the code in use and the following checks would pass for the wrong reason.
        book.Exec(QStringLiteral("update cMyInfo set SalesAppendTax=''"));
        book.Exec(QStringLiteral("update iItem set SaleTaxCode='',PurchaseTaxCode=''"));
        book.Exec(QStringLiteral("delete from pOrder where POrderID='T1'"));
    }
}

// The typed text is tried as a code before it is tried as a name. Item 19 is named 01, yet typing
// 01 must give the item whose code is 01.
void SystemRecordsTest::resolveTaxByCodeOrName() {
    TestBook book(TestBook::Sample);
    book.Exec(QStringLiteral("insert into gCorporationIncomeTax (TaxCode,TaxName,TaxType,TaxRate) values "
                             "('19','01',2,0.055),('20','it''s',2,0.1)"));
    TaxPick pick;
    QVERIFY(ResolveTaxItem(book.Conn(), QStringLiteral("01"), &pick)); // code of one, name of another
    QCOMPARE(pick.code, QStringLiteral("01"));
    QVERIFY(ResolveTaxItem(book.Conn(), QStringLiteral("it's"), &pick));
    QCOMPARE(pick.code, QStringLiteral("20"));
    // The stored fraction 0.1 is handed back as percent text, 10, the reverse of the conversion
    // made on saving.
    QCOMPARE(pick.ratePercent, QStringLiteral("10"));
    QVERIFY(!ResolveTaxItem(book.Conn(), QStringLiteral("无此税目"), &pick));
}

// Two copies of the program on one book: this copy found "03" unused (修改
// allowed, the delete's question asked); the other copy then gives it to an
// item. The rewrite and the delete read the uses again and refuse.
void SystemRecordsTest::taxItemUsedByAnotherCopyMeanwhile() {
    TestBook book(TestBook::Sample);
    book.CheckIntegrityAtEnd();
    book.Exec(QStringLiteral("update cMyInfo set CrpIncomTax='',ValueAddedTax='',SalesTax='',SalesAppendTax=''"));
    book.Exec(QStringLiteral("update iItem set SaleTaxCode='',PurchaseTaxCode=''"));
    book.Exec(QStringLiteral("update pOrder set PurchaseTaxCode=''"));
    QVERIFY(TaxItemNotUsed(book.Conn(), QStringLiteral("03")));
    // Name and rate are joined into one text, so a single comparison shows whether the refused
    // rewrite touched either of them.
    const QString row = QStringLiteral("select TaxName||'|'||TaxRate from gCorporationIncomeTax where TaxCode='03'");
    const QString before = book.Scalar(row).toString();
    Connection other;
    other.Open(book.Path());
    // This runs on the second connection outside a transaction, so it is committed at once and
    // visible to the book's own connection.
    other.Execute(QStringLiteral("update iItem set SaleTaxCode='03' where rowid=(select min(rowid) from iItem)"));
    TaxItem item;
    item.code = QStringLiteral("03");
    item.name = QStringLiteral("改过");
    item.rate = 0.2;
    // The earlier finding that 03 was unused no longer holds. Saving and deleting each have to
    // check again for themselves, as neither can rely on what was read before.
    QCOMPARE(SaveTaxItem(book.Conn(), item, QStringLiteral("03")), TaxSaveResult::InUse);
    QCOMPARE(DeleteTaxItem(book.Conn(), QStringLiteral("03")), TaxDeleteResult::InUse);
    QCOMPARE(book.Scalar(row).toString(), before);
    // Once the item lets it go, both go through.
    other.Execute(QStringLiteral("update iItem set SaleTaxCode=''"));
    // The save comes before the delete because the delete removes the row that the save rewrites.
    QCOMPARE(SaveTaxItem(book.Conn(), item, QStringLiteral("03")), TaxSaveResult::Saved);
    QCOMPARE(DeleteTaxItem(book.Conn(), QStringLiteral("03")), TaxDeleteResult::Deleted);
    QCOMPARE(book.Count(QStringLiteral("gCorporationIncomeTax"), QStringLiteral("TaxCode='03'")), 0);
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it; without that its meta-object is missing at link time.
QTEST_MAIN(SystemRecordsTest)
#include "test_system_records.moc"
