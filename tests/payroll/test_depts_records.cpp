// The department register on a fresh book with the rule "222": the code rule,
// head-count flags, saving and deleting, as procedures without a window.
#include "common/kit/edit_state.h"
#include "payroll/departments.h"
#include "support/test_book.h"

#include <QTest>

namespace {

// Deleting first leaves a single row for the rule, whatever the fresh book came with. The text is
// stored as given, so unusable rules can be planted too.
void SetRule(TestBook& book, const QString& rule) {
    book.Exec("DELETE FROM gSystem WHERE SysID='DeptEncodeRule'");
    book.Exec("INSERT INTO gSystem (SysID, SysValue) VALUES ('DeptEncodeRule', ?)", {rule});
}

// Writes the row directly, past the checks of DeptSave, so a test can set up states such as a
// lowest department that has others below it. The superior's name and the account are not filled
// in.
void AddDept(TestBook& book, const QString& id, const QString& name, bool lowest, int level, int person = 0,
             const QString& super = QString()) {
    book.Exec("INSERT INTO gDept (DeptID,DeptName,SuperDeptID,LowestDept,DeptLevel,DeptPerson) VALUES (?,?,?,?,?,?)",
              {id, name, super, lowest ? 1 : 0, level, person});
}

// Numbering starts at 0 on each call, so a second call for the same department produces the same
// EmpIDs again.
void AddEmployees(TestBook& book, const QString& dept, int n, const QString& state = QStringLiteral("在职")) {
    for (int i = 0; i < n; ++i)
        book.Exec("INSERT INTO gEmployee (EmpID, EmpName, DeptID, CurrentState) VALUES (?,?,?,?)",
                  {dept + "-" + QString::number(i), "员工" + QString::number(i), dept, state});
}

// A limit above 0 makes the code one segment of that length; 0 marks it as already complete.
// Fields without a parameter keep the defaults of DeptCard, so a test of a changed department has
// to clear isNew itself.
DeptCard Card(const QString& code, const QString& name, int limit, const QString& super = QString(),
              const QString& superName = QString(), int level = 1) {
    DeptCard c;
    c.code = code;
    c.name = name;
    c.codeLimit = limit;
    c.superId = super;
    c.superName = superName;
    c.level = level;
    return c;
}

} // namespace

class TestDeptsRecords : public QObject {
    Q_OBJECT
private slots:
    void ruleAndPicture_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("rule");
        QTest::newRow("digits") << "234"
                                << "234";
        QTest::newRow("empty") << ""
                               << "222";
        // One zero or one letter spoils the whole rule: the result is the default 222, not a rule
        // made of the remaining digits.
        QTest::newRow("zero") << "202"
                              << "222";
        QTest::newRow("letters") << "2a"
                                 << "222";
    }
    void ruleAndPicture() {
        QFETCH(QString, stored);
        QFETCH(QString, rule);
        TestBook book;
        SetRule(book, stored);
        QCOMPARE(DeptRuleLoad(book.Conn()), rule);
        // A book without the row gives the same default as an unusable value.
        book.Exec("DELETE FROM gSystem WHERE SysID='DeptEncodeRule'");
        QCOMPARE(DeptRuleLoad(book.Conn()), QStringLiteral("222"));
        // Each digit becomes that many asterisks, with a dash between levels.
        QCOMPARE(DeptRulePicture("222"), QStringLiteral("部门分类的代码规则为：**-**-**"));
        // Levels count from 1, so level 3 of "234" is 4. A level past the end of the rule gives 0.
        QCOMPARE(DeptRuleDigit("234", 3), 4);
        QCOMPARE(DeptRuleDigit("234", 4), 0);
    }

    // Employees of the department and of those below it count, whatever their state.
    void overstepFlags() {
        TestBook book;
        AddDept(book, "01", "五人", false, 1, 5);
        AddDept(book, "0101", "下级", true, 2, 9);
        AddDept(book, "02", "六人", true, 1, 5);
        AddDept(book, "03", "零编", true, 1, 0);
        AddDept(book, "0_", "怪码", true, 1, 0);
        // Department 01 counts its own 3 and the 2 of 0101, which makes 5 against a plan of 5.
        // Reaching the plan is not overstepping it.
        AddEmployees(book, "01", 3);
        AddEmployees(book, "0101", 2);
        AddEmployees(book, "02", 5);
        AddEmployees(book, "02", 1, "离职");
        // The employee who left was numbered 02-0, like the first one of 02; the suffix makes the
        // two IDs distinct.
        book.Exec("UPDATE gEmployee SET EmpID=EmpID||'x' WHERE CurrentState='离职'");
        AddEmployees(book, "03", 1);
        // Starts with the flag set, so the update has to clear it as well as set others.
        book.Exec("UPDATE gDept SET IsOverstep=1 WHERE DeptID='01'");
        DeptOverstepUpdate(book.Conn());
        auto over = [&](const char* id) {
            return book.Scalar("SELECT IsOverstep FROM gDept WHERE DeptID=?", {QString(id)}).toInt();
        };
        QCOMPARE(over("01"), 0);   // 5 of 5 planned
        QCOMPARE(over("0101"), 0); // 2 of 9
        QCOMPARE(over("02"), 1);   // 6 of 5, one of them gone
        QCOMPARE(over("03"), 1);   // none planned, one employed
        QCOMPARE(over("0_"), 0);   // "_" is no wildcard: nobody is in 0_
    }

    // Under "01" the segment is joined to the superior's code; a short segment is refused.
    void saveJoinsCode() {
        TestBook book;
        AddDept(book, "01", "销售部", false, 1);
        // Segment 02 under superior 01 must be stored as 0102.
        DeptCard c = Card("02", "批发部", 2, "01", "销售部", 2);
        // An empty head count is stored as 0, as the third part of the text below shows.
        c.person = "";
        c.header = "刘伟";
        DeptSaveResult r = DeptSave(book.Conn(), c);
        QVERIFY2(r.saved, qPrintable(r.message));
        // DeptSave writes the joined code back into the caller's card.
        QCOMPARE(c.code, QStringLiteral("0102"));
        // In SQLite a NULL operand makes the whole || result NULL, so this match also proves that
        // all four columns were filled.
        QCOMPARE(book.Scalar("SELECT DeptLevel||'|'||SuperDeptName||'|'||DeptPerson||'|'||DeptHeaderName FROM gDept "
                             "WHERE DeptID='0102'")
                     .toString(),
                 QStringLiteral("2|销售部|0|刘伟"));
        // With limit 0 the code is taken as complete: 0103 stays 0103 and does not become 010103.
        DeptCard joined = Card("0103", "零售部", 0, "01", "销售部", 2);
        QVERIFY(DeptSave(book.Conn(), joined).saved);
        QCOMPARE(joined.code, QStringLiteral("0103"));
        // A segment equal to the superior's code is still joined, giving 0101; it is not mistaken
        // for a code that already carries its prefix.
        DeptCard same = Card("01", "内勤部", 2, "01", "销售部", 2);
        QVERIFY(DeptSave(book.Conn(), same).saved);
        QCOMPARE(same.code, QStringLiteral("0101"));

        DeptCard shortCode = Card("1", "短码", 2, "01", "销售部", 2);
        r = DeptSave(book.Conn(), shortCode);
        // inputRefused marks an entry the user must correct, and focus names the field to go back
        // to. A clash with a department on file leaves it false, as newNeverOverwrites checks.
        QVERIFY(!r.saved && r.inputRefused);
        QCOMPARE(r.message, QStringLiteral("请输入 2 位代码!"));
        QCOMPARE(r.focus, DeptField::Code);
        // A name of blanks only counts as missing. The code has its two characters, so the name is
        // what gets refused.
        DeptCard noName = Card("09", " ", 2);
        r = DeptSave(book.Conn(), noName);
        QCOMPARE(r.message, msg::RequiredMissing());
        QCOMPARE(r.focus, DeptField::Name);
        // 01 from the setup plus 0102, 0103 and 0101; the two refused cards added nothing.
        QCOMPARE(book.Count("gDept"), 4);
    }

    // A new department on a code or name on file is refused, never overwrites.
    void newNeverOverwrites() {
        TestBook book;
        AddDept(book, "01", "销售部", true, 1, 3);
        DeptCard again = Card("01", "另一个", 2);
        DeptSaveResult r = DeptSave(book.Conn(), again);
        QVERIFY(!r.saved && !r.inputRefused);
        QCOMPARE(r.message, QStringLiteral("已有此部门，保存失败。"));
        QCOMPARE(book.Scalar("SELECT DeptName FROM gDept WHERE DeptID='01'").toString(), QStringLiteral("销售部"));
        // Here the code is free and only the name is taken, yet the refusal is the same.
        DeptCard sameName = Card("02", "销售部", 2);
        QCOMPARE(DeptSave(book.Conn(), sameName).message, QStringLiteral("已有此部门，保存失败。"));
        QCOMPARE(book.Count("gDept"), 1);
    }

    // A changed department: full update without sub-departments, partial with;
    // a name, account or flag changed on one with sub-departments is refused
    // by name, nothing written; a name taken by another department refuses
    // the full update.
    void changeUpdates() {
        TestBook book;
        AddDept(book, "01", "销售部", false, 1);
        AddDept(book, "0101", "批发部", true, 2, 0, "01");
        AddDept(book, "02", "财务部", true, 1);
        DeptCard top = Card("01", "新名字", 0);
        top.isNew = false;
        top.header = "新经理";
        top.description = "新职能";
        top.person = "7";
        top.lowest = true;
        top.accId = "5502";
        // quote() turns NULL into text. Without it one NULL column would make both the earlier and
        // the later string NULL, and the comparison would pass whatever had been written.
        const QString before = book.Scalar("SELECT quote(DeptName)||quote(DeptHeaderName)||quote(DeptAccID)||"
                                           "quote(Description)||DeptPerson||LowestDept FROM gDept WHERE DeptID='01'")
                                   .toString();
        const DeptSaveResult refused = DeptSave(book.Conn(), top);
        QVERIFY(!refused.saved);
        QCOMPARE(refused.message, QStringLiteral("此部门有下级部门，部门名称、费用科目、基层部门不能修改！"));
        // Name, account and flag all differ here, and the name is reported first.
        QCOMPARE(refused.focus, DeptField::Name);
        QCOMPARE(book.Scalar("SELECT quote(DeptName)||quote(DeptHeaderName)||quote(DeptAccID)||quote(Description)||"
                             "DeptPerson||LowestDept FROM gDept WHERE DeptID='01'")
                     .toString(),
                 before);
        // With name and flag back to their stored values only the account still differs, so the
        // focus moves there.
        top.name = "销售部";
        top.lowest = false;
        QCOMPARE(DeptSave(book.Conn(), top).focus, DeptField::Account);
        // AddDept stored no account, so an emptied one counts as unchanged. The save then goes
        // through and writes header, description and head count.
        top.accId.clear();
        QVERIFY(DeptSave(book.Conn(), top).saved);
        QCOMPARE(book.Scalar("SELECT DeptName||'|'||DeptHeaderName||'|'||Description||'|'||DeptPerson||'|'||LowestDept "
                             "FROM gDept WHERE DeptID='01'")
                     .toString(),
                 QStringLiteral("销售部|新经理|新职能|7|0"));
        DeptCard leaf = Card("02", "会计部", 0);
        leaf.isNew = false;
        leaf.lowest = true;
        QVERIFY(DeptSave(book.Conn(), leaf).saved);
        QCOMPARE(book.Scalar("SELECT DeptName FROM gDept WHERE DeptID='02'").toString(), QStringLiteral("会计部"));
        // 批发部 is the name of 0101, so 02 may not take it and keeps 会计部 from the save before.
        DeptCard clash = Card("02", "批发部", 0);
        clash.isNew = false;
        DeptSaveResult r = DeptSave(book.Conn(), clash);
        QCOMPARE(r.message, QStringLiteral("已有此部门，保存失败。"));
        QCOMPARE(book.Scalar("SELECT DeptName FROM gDept WHERE DeptID='02'").toString(), QStringLiteral("会计部"));
    }

    // "_" and "%" in a code are plain characters in every prefix test.
    void wildcardCodes() {
        TestBook book;
        AddDept(book, "01", "一部", true, 1);
        AddDept(book, "02", "二部", true, 1);
        // As a pattern "0_" would match the existing 01 and 02, so the save must compare it
        // literally to accept the code as new.
        DeptCard odd = Card("0_", "怪部", 2);
        DeptSaveResult r = DeptSave(book.Conn(), odd);
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(book.Count("gDept"), 3);
        QCOMPARE(book.Scalar("SELECT DeptName FROM gDept WHERE DeptID='0_'").toString(), QStringLiteral("怪部"));
        // 01 and 02 must not be taken for departments below 0_, which would block the delete.
        QVERIFY(DeptCanDelete(book.Conn(), "0_"));
        // DeptDelete returns the message to show; an empty one means the department was deleted.
        QVERIFY(DeptDelete(book.Conn(), "0_").isEmpty());
        QCOMPARE(book.Count("gDept"), 2);
    }

    // In use: employees name it, or other departments lie below it, whatever the flag.
    void deleteInUse_data() {
        QTest::addColumn<bool>("lowest");
        QTest::addColumn<bool>("employee");
        QTest::addColumn<bool>("child");
        QTest::addColumn<bool>("deleted");
        // Each pair of rows differs only in the lowest flag and expects the same outcome. The
        // delete succeeds only when there is neither an employee nor a sub-department.
        QTest::newRow("leaf with employee") << true << true << false << false;
        QTest::newRow("not leaf with employee") << false << true << false << false;
        QTest::newRow("leaf with sub-department") << true << false << true << false;
        QTest::newRow("not leaf, sub-department") << false << false << true << false;
        QTest::newRow("unused leaf") << true << false << false << true;
        QTest::newRow("unused, not leaf") << false << false << false << true;
    }
    void deleteInUse() {
        QFETCH(bool, lowest);
        QFETCH(bool, employee);
        QFETCH(bool, child);
        QFETCH(bool, deleted);
        TestBook book;
        AddDept(book, "03", "销售部", lowest, 1);
        AddDept(book, "0301", "下属", true, 2, 0, "03");
        if (!child) book.Exec("DELETE FROM gDept WHERE DeptID='0301'");
        // The employee has already left, and still keeps the department in use.
        if (employee) AddEmployees(book, "03", 1, "离职");
        const QString message = DeptDelete(book.Conn(), "03");
        QCOMPARE(message.isEmpty(), deleted);
        if (!deleted) QCOMPARE(message, QStringLiteral("此部门正在被使用，不能被删除。"));
        // Counts 03 alone, since 0301 may still be in the table.
        QCOMPARE(book.Count("gDept", "DeptID='03'"), deleted ? 0 : 1);
    }
};

QTEST_MAIN(TestDeptsRecords)
#include "test_depts_records.moc"
