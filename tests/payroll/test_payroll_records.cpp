// The record procedures of the payroll set-up on a fresh book: salary items,
// income tax kinds, employees and their standing amounts.
#include "common/page_check.h"
#include "common/kit/edit_state.h"
#include "payroll/employees.h"
#include "payroll/salary_items.h"
#include "payroll/standing_amounts.h"
#include "payroll/tax_kinds.h"
#include "support/test_book.h"

#include <QTest>

namespace {

// Sets four fields and leaves the rest at the entry's defaults: employee type 0, plus, on the
// sheet, active. With no loadedCode the entry is saved as a new one, so a test that means an
// update has to set it.
SalaryItemEntry Item(const QString& code, const QString& name, const QString& property, int kind) {
    SalaryItemEntry e;
    e.code = code;
    e.name = name;
    e.property = property;
    e.kind = kind;
    return e;
}

// The row of an item as "column=value" texts of the columns the save decides.
QString Row(TestBook& book, const QString& code) {
    // In SQLite a NULL operand makes the whole "||" chain NULL, so the columns that may be NULL go
    // through ifnull. The texts compared below depend on this column order and on REAL values
    // printing as 0.0.
    return book
        .Scalar(
            "SELECT SalaryItem||'|'||ItemProperty||'|'||EmpTypeID||'|'||ifnull(EmpTypeName,'')||'|'||UPOrDown||'|'||"
            "OnSheet||'|'||AccountType||'|'||FixedMoney||'|'||ifnull(Formula,'')||'|'||[Percent]||'|'||Active||'|'||"
            "RankInSheet||'|'||ifnull(TaxTypeID,'')||'|'||ifnull(TaxType,'') FROM hSalaryItems WHERE SalaryItemID=?",
            {code})
        .toString();
}

// A record with each required field filled, so a test can blank one field and know which one the
// refusal is about. It names department 01, which the tests insert into gDept before they save.
EmployeeRecord Employee(const QString& code, const QString& name) {
    EmployeeRecord r;
    r.empId = code;
    r.name = name;
    r.uniformId = "110101199001011234";
    r.state = "在职";
    r.sex = "男";
    r.empTypeId = "1";
    r.empTypeName = "管理人员";
    r.hireDate = "2024年03月01日";
    r.deptId = "01";
    r.deptName = "财务部";
    return r;
}

} // namespace

// Each slot works on a TestBook of its own, so no test depends on rows left by another. The tests
// call the save, load and delete procedures directly, then check two things: the result handed
// back (message and the field to focus) and the rows in the book. A refusal is followed by a look
// at the stored rows where a partial write would matter. An entry or record counts as new until a
// loaded code is given with it, and that decides between insert and update.
class TestPayrollRecords : public QObject {
    Q_OBJECT
private slots:
    // Each property and kind stores its own columns; the update resets the
    // amount of kinds that carry none.
    void salaryItemColumnSets() {
        TestBook book;
        // Takes the entry by value, so the blanks in code and name stay in the caller's copy.
        // QVERIFY2 returns from the lambda and not from the test: after a failed save the test
        // runs on with the failure recorded.
        auto save = [&](SalaryItemEntry e) {
            const SalaryItemSaveResult r = SalaryItemSave(book.Conn(), e);
            QVERIFY2(r.saved, qPrintable(r.message));
        };
        // The blanks around code and name must be gone from the book: the row is looked up as "01"
        // further down and its name compared without them.
        SalaryItemEntry a = Item(" 01 ", " 基本工资 ", "A", 0);
        a.empTypeTag = "2";
        a.empTypeName = "销售人员";
        a.plus = true;
        a.onSheet = false;
        save(a);
        SalaryItemEntry f = Item("02", "交通补贴", "A", 1);
        // Typed as money text. The currency sign and the thousands comma are dropped and the rest
        // is rounded to cents, so 1,200.456 is stored as 1200.46.
        f.fixedAmount = "￥1,200.456";
        f.plus = false;
        save(f);
        SalaryItemEntry r = Item("03", "提成", "A", 2);
        // A fixed-rate item has no column of its own for the base: its name is stored in Formula,
        // and "10%" goes to Percent as 10.0.
        r.baseItem = "基本工资";
        r.percentText = "10%";
        save(r);
        SalaryItemEntry b = Item("04", "应发合计", "B", 3);
        // The formula names the three items saved above, so those saves have to come first.
        b.formula = "基本工资+交通补贴+提成";
        b.onSheet = true;
        save(b);
        SalaryItemEntry c = Item("05", "公积金", "C", 3);
        // Ends in an operator with no operand after it, which the syntax check refuses.
        c.formula = "基本工资*";
        SalaryItemSaveResult bad = SalaryItemSave(book.Conn(), c);
        QCOMPARE(bad.message, QStringLiteral("表达式语法有误"));
        QCOMPARE(bad.focus, SalaryItemField::Formula);
        QCOMPARE(bad.tab, 2);
        // The same entry goes in once the formula is mended. Had the refused attempt left a row
        // behind, this save would be refused for its code, and rank 5 below shows that no place
        // was used up either.
        c.formula = "基本工资-交通补贴";
        c.active = false;
        save(c);
        SalaryItemEntry d = Item("06", "个人所得税", "D", 3);
        d.formula = "应发合计";
        // A tax kind is required for property D; the A, B and C items above were saved without
        // one.
        SalaryItemSaveResult noTax = SalaryItemSave(book.Conn(), d);
        QCOMPARE(noTax.message, msg::RequiredMissing());
        QCOMPARE(noTax.focus, SalaryItemField::TaxType);
        d.taxTypeId = "01";
        d.taxTypeName = "工资薪金所得";
        save(d);

        // Read in Row's order: employee type 2 with its name, plus 1, sheet 0, kind 0, amount 0.0,
        // no formula, percent 0.0, active 1, rank 1, no tax kind.
        QCOMPARE(Row(book, "01"), QStringLiteral("基本工资|A|2|销售人员|1|0|0|0.0||0.0|1|1||"));
        QCOMPARE(Row(book, "02"), QStringLiteral("交通补贴|A|0||0|1|1|1200.46||0.0|1|2||"));
        QCOMPARE(Row(book, "03"), QStringLiteral("提成|A|0||1|1|2|0.0|基本工资|10.0|1|3||"));
        // UPOrDown is 0 here and in the two rows below although these entries left plus at its
        // default, which item 03 stores as 1. The flag is kept for property A and not for B, C or
        // D.
        QCOMPARE(Row(book, "04"), QStringLiteral("应发合计|B|0||0|1|3|0.0|基本工资+交通补贴+提成|0.0|1|4||"));
        QCOMPARE(Row(book, "05"), QStringLiteral("公积金|C|0||0|1|3|0.0|基本工资-交通补贴|0.0|0|5||"));
        QCOMPARE(Row(book, "06"), QStringLiteral("个人所得税|D|0||0|1|3|0.0|应发合计|0.0|1|6|01|工资薪金所得"));

        // The loaded fixed item turned into a fixed-rate one: amount 0, rank kept.
        SalaryItemEntry g = Item("02", "交通补贴", "A", 2);
        // Makes the save an update of row 02. Without it the entry would count as new and be
        // refused because its code exists.
        g.loadedCode = "02";
        g.baseItem = "基本工资";
        g.percentText = "5";
        save(g);
        // The amount 1200.46 is back to 0.0 and the percent is 5.0, read from a text without "%".
        // UPOrDown goes from 0 to 1 since this entry has the default plus: the update writes what
        // the entry holds and does not merge it with the stored row.
        QCOMPARE(Row(book, "02"), QStringLiteral("交通补贴|A|0||1|1|2|0.0|基本工资|5.0|1|2||"));
    }

    // Runs the refusals from a table against a book with two items, the second of which uses the
    // first in its formula. Message and focus are compared, and at the end the first row and the
    // row count show that nothing was written.
    void salaryItemRefusals() {
        TestBook book;
        SalaryItemEntry a = Item("01", "基本工资", "A", 0);
        QVERIFY(SalaryItemSave(book.Conn(), a).saved);
        SalaryItemEntry b = Item("02", "应发合计", "B", 3);
        // This use of 基本工资 is what makes the rename of item 01 below a refusal.
        b.formula = "基本工资";
        QVERIFY(SalaryItemSave(book.Conn(), b).saved);

        // One refused entry with the message and the field the save must hand back for it.
        struct Case {
            SalaryItemEntry entry;
            QString message;
            SalaryItemField focus;
        };
        // Each of these entries breaks a single rule. Here the name 奖金 is free and only the code
        // collides; in the next one code 03 is free and only the name collides.
        SalaryItemEntry sameCode = Item("01", "奖金", "A", 1); // a new entry (nothing loaded)
        SalaryItemEntry sameName = Item("03", "基本工资", "A", 0);
        SalaryItemEntry rename = Item("01", "底薪", "A", 0);
        // Marks the entry as the stored item 01, so its own code is no duplicate and the refusal
        // can come from the changed name alone.
        rename.loadedCode = "01";
        // Code 09 is free, so the blank name or property is the one thing wrong in those cases. A
        // name of one blank counts as missing.
        const QList<Case> cases = {
            {Item("", "x", "A", 0), msg::RequiredMissing(), SalaryItemField::Code},
            {Item("09", " ", "A", 0), msg::RequiredMissing(), SalaryItemField::Name},
            {Item("09", "x", "", 0), msg::RequiredMissing(), SalaryItemField::Property},
            {sameCode, "工资项代码已经存在！", SalaryItemField::Code},
            {sameName, "此工资项已经存在，请重新输入。", SalaryItemField::Name},
            {rename, "工资项已经使用,不能改名!", SalaryItemField::Name},
        };
        for (const Case& c : cases) {
            const SalaryItemSaveResult r = SalaryItemSave(book.Conn(), c.entry);
            QVERIFY(!r.saved);
            QCOMPARE(r.message, c.message);
            QCOMPARE(r.focus, c.focus);
        }
        // The duplicate and the rename both aimed at code 01, so this row would show a change if
        // either had been written.
        QCOMPARE(Row(book, "01"), QStringLiteral("基本工资|A|0||1|1|0|0.0||0.0|1|1||"));
        QCOMPARE(book.Count("hSalaryItems"), 2);

        // A name not used elsewhere may change.
        SalaryItemEntry renameB = Item("02", "合计", "B", 3);
        renameB.loadedCode = "02";
        renameB.formula = "基本工资";
        QVERIFY(SalaryItemSave(book.Conn(), renameB).saved);
        QCOMPARE(book.Scalar("SELECT SalaryItem FROM hSalaryItems WHERE SalaryItemID='02'").toString(), "合计");
    }

    // An item named in another item's formula can't be deleted. Item 03 uses A, so A is refused
    // while 02 and 03 go.
    void salaryItemDelete() {
        TestBook book;
        QVERIFY(SalaryItemSave(book.Conn(), Item("01", "A", "A", 0)).saved);
        QVERIFY(SalaryItemSave(book.Conn(), Item("02", "B%", "A", 0)).saved);
        SalaryItemEntry c = Item("03", "C", "B", 3);
        c.formula = "A*2";
        c.formula = "A+A";
        QVERIFY(SalaryItemSave(book.Conn(), c).saved);
        QCOMPARE(SalaryItemDelete(book.Conn(), "01", "A"), QStringLiteral("工资项已经使用,不能删除!"));
        // "%" in a name is no pattern character: B% is used nowhere.
        QCOMPARE(SalaryItemDelete(book.Conn(), "02", "B%"), QString());
        QCOMPARE(SalaryItemDelete(book.Conn(), "03", "C"), QString());
        QCOMPARE(book.Count("hSalaryItems"), 1);
        // A new item after a deletion takes the listed count plus 1.
        QVERIFY(SalaryItemSave(book.Conn(), Item("04", "D", "A", 0)).saved);
        // One item is left, so the new one gets 1 + 1 = 2, a rank that deleted item 02 had before.
        QCOMPARE(book.Scalar("SELECT RankInSheet FROM hSalaryItems WHERE SalaryItemID='04'").toInt(), 2);
        // The position in the list becomes the rank. The codes are given against their present
        // order (01 has 1, 04 has 2), so a call that did nothing would fail the comparison.
        SalaryItemRenumber(book.Conn(), {"04", "01"});
        // The inner query sorts by rank, so the joined text reads the codes in sheet order.
        QCOMPARE(book.Scalar("SELECT group_concat(SalaryItemID) FROM (SELECT SalaryItemID FROM hSalaryItems "
                             "ORDER BY RankInSheet)")
                     .toString(),
                 QStringLiteral("04,01"));
    }

    // A progressive kind typed row by row, saved and loaded back in order.
    void taxKindProgressive() {
        TestBook book;
        TaxKindEntry e;
        e.code = "T9";
        e.name = "劳务报酬";
        e.bureau = "地方税务局";
        e.description = "劳务";
        e.thresholdText = "￥800.00";
        // Columns are lower bound, upper bound, rate and deduction. The deductions keep the tax
        // continuous at the bounds: at 50000, 30 % less 2000 and 40 % less 7000 both give 13000.
        // The empty upper bound of the third row marks the open top bracket, and the blank last
        // row stands for the unused line of a grid.
        e.bracketRows = {
            {"0", "20000", "20", "0"}, {"20000", "50000", "30", "2000"}, {"50000", "", "40", "7000"}, {"", "", "", ""}};
        TaxKindSaveResult r = TaxTypeSave(book.Conn(), e);
        QVERIFY2(r.saved, qPrintable(r.message));
        auto k = TaxTypeLoad(book.Conn(), "T9");
        QVERIFY(k);
        QCOMPARE(k->name, QStringLiteral("劳务报酬"));
        QCOMPARE(k->threshold, 800.0);
        // Three and not four: the blank row is not stored.
        QCOMPARE(k->brackets.size(), 3);
        QCOMPARE(k->brackets[1].low, 20000.0);
        QCOMPARE(k->brackets[1].high, 50000.0);
        // An open upper bound comes back as 0, so code that reads brackets must not take 0 here
        // for a real limit.
        QCOMPARE(k->brackets[2].high, 0.0);
        QCOMPARE(k->brackets[2].deduct, 7000.0);

        // Saved again as loaded: the rows are replaced, not added.
        e.loadedCode = "T9";
        // Drops the blank row and the 40 % bracket, leaving two. Had the save added rows to the
        // stored three, the count below would be 5.
        e.bracketRows.removeLast();
        e.bracketRows.removeLast();
        QVERIFY(TaxTypeSave(book.Conn(), e).saved);
        QCOMPARE(book.Count("hSalaryTaxConfine", "TaxTypeID='T9'"), 2);

        // A new entry on that code is refused and changes nothing.
        TaxKindEntry again = e;
        // Turns the copy back into a new entry. It is also switched to a flat rate, so that it
        // differs from the two brackets already stored under T9.
        again.loadedCode.clear();
        again.flat = true;
        again.flatRateText = "20";
        r = TaxTypeSave(book.Conn(), again);
        QCOMPARE(r.message, QStringLiteral("税种代码已经存在！"));
        QCOMPARE(r.focus, TaxKindField::Code);
        QCOMPARE(book.Count("hSalaryTaxConfine", "TaxTypeID='T9'"), 2);

        TaxKindEntry flat;
        flat.code = "F1";
        flat.name = "稿酬";
        flat.bureau = "地方税务局";
        flat.flat = true;
        // The rate is read from the leading digits and the rest ignored: "14abc" is saved as 14
        // and not refused.
        flat.flatRateText = "14abc";
        QVERIFY(TaxTypeSave(book.Conn(), flat).saved);
        k = TaxTypeLoad(book.Conn(), "F1");
        QVERIFY(k && k->flat);
        QCOMPARE(k->flatRate, 14.0);
        QVERIFY(k->brackets.isEmpty());

        TaxKindEntry empty = flat;
        empty.code = "E1";
        // The copied rate text no longer counts once flat is off. With no bracket rows the
        // progressive kind is refused, and the focus goes to the brackets.
        empty.flat = false;
        QCOMPARE(TaxTypeSave(book.Conn(), empty).focus, TaxKindField::Brackets);
    }

    // A text that is one kind's code and another kind's name loads the kind of that code only.
    void taxKindCodeNameCollision() {
        TestBook book;
        // "Y1" is the code of one kind and the name of two others, X1 and Y2, with one row each. A
        // load that matched code or name together would return three brackets and not one.
        book.Exec("INSERT INTO hSalaryTaxConfine(TaxTypeID,TaxType,LowPoint,HighPoint,TaxRate,IsIncomeRate) VALUES"
                  "('X1','Y1',0,100,5,0),('Y1','Z',0,0,3,0),('Y2','Y1',0,0,9,0)");
        auto k = TaxTypeLoad(book.Conn(), "Y1");
        QVERIFY(k);
        QCOMPARE(k->code, QStringLiteral("Y1"));
        QCOMPARE(k->brackets.size(), 1);
        // By name only when no code matches, the first kind in stored order.
        k = TaxTypeLoad(book.Conn(), "Z");
        QVERIFY(k);
        QCOMPARE(k->code, QStringLiteral("Y1"));
        // A text that is neither a code nor a name gives an empty result, so callers have to test
        // it before use.
        QVERIFY(!TaxTypeLoad(book.Conn(), "none"));
    }

    void taxKindDelete() {
        TestBook book;
        book.Exec("INSERT INTO hSalaryTaxConfine(TaxTypeID,TaxType,IsIncomeRate) VALUES('K1','a',1),('K2','b',1)");
        // Item 09 refers to K1 through TaxTypeID, which is what blocks its deletion; K2 has no
        // such item.
        book.Exec("INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,TaxTypeID) "
                  "VALUES('09','税','D',3,'K1')");
        QCOMPARE(TaxTypeDelete(book.Conn(), "K1"), QStringLiteral("个人所得税所得税税种已经使用,不能删除!"));
        QCOMPARE(TaxTypeDelete(book.Conn(), "K2"), QString());
        // One row remains, that of K1: the refused delete removed nothing.
        QCOMPARE(book.Count("hSalaryTaxConfine", "TaxTypeID IN ('K1','K2')"), 1);
    }

    // Takes one employee through insert, load, change and update, then tries a second card on the
    // same code and cards with a blank required field. The last argument of EmployeeSave is the
    // loaded code: empty for a new card, the stored code for an update.
    void employeeSaveLoad() {
        TestBook book;
        book.Exec("INSERT INTO gDept (DeptID,DeptName,LowestDept,DeptLevel) VALUES ('01','财务部',1,1)");
        // Saved with blanks around code and name, then found under "1001" with the name trimmed.
        EmployeeRecord r = Employee(" 1001 ", " 张三 ");
        EmployeeSaveResult s = EmployeeSave(book.Conn(), r, QString());
        QVERIFY2(s.saved, qPrintable(s.message));
        auto loaded = EmployeeLoad(book.Conn(), "1001");
        QVERIFY(loaded);
        QCOMPARE(loaded->name, QStringLiteral("张三"));
        QCOMPARE(loaded->empTypeId, QStringLiteral("1"));
        QCOMPARE(loaded->hireDate, QStringLiteral("2024年03月01日"));
        QCOMPARE(loaded->deptName, QStringLiteral("财务部"));

        // "修改" then "保存": the loaded employee is updated.
        loaded->state = "离职";
        loaded->leaveDate = "2025年01月31日";
        loaded->leaveReason = "辞职";
        QVERIFY(EmployeeSave(book.Conn(), *loaded, "1001").saved);
        // Still one row, so the second save changed the employee in place.
        QCOMPARE(book.Count("gEmployee", "EmpID='1001'"), 1);
        QCOMPARE(book.Scalar("SELECT CurrentState||LeaveReason FROM gEmployee WHERE EmpID='1001'").toString(),
                 QStringLiteral("离职辞职"));

        // A new card saved on that code (Ctrl+S without leaving the code) is refused.
        s = EmployeeSave(book.Conn(), Employee("1001", "李四"), QString());
        QCOMPARE(s.message, QStringLiteral("员工代码已经存在！"));
        QCOMPARE(s.focus, EmployeeField::Code);
        QCOMPARE(book.Scalar("SELECT EmpName FROM gEmployee WHERE EmpID='1001'").toString(), QStringLiteral("张三"));

        // The first blank required field has the focus.
        struct Case {
            EmployeeRecord record;
            EmployeeField focus;
        };
        // Code 2 is not in the book, so these cards can't be refused as duplicates. noId and
        // noType have a name, otherwise the focus would stop there first.
        EmployeeRecord noName = Employee("2", ""), noId = Employee("2", "x"), noType = Employee("2", "x");
        noId.uniformId = " ";
        noType.empTypeName.clear();
        // The first card has both code and name blank and must stop at the code, which shows the
        // order of the checks. The list is a temporary that the range-for keeps alive until the
        // loop ends.
        for (const Case& c : QList<Case>{{Employee("", ""), EmployeeField::Code},
                                         {noName, EmployeeField::Name},
                                         {noId, EmployeeField::UniformId},
                                         {noType, EmployeeField::EmpType}}) {
            s = EmployeeSave(book.Conn(), c.record, QString());
            QCOMPARE(s.message, msg::RequiredMissing());
            QCOMPARE(s.focus, c.focus);
        }
        QCOMPARE(book.Count("gEmployee"), 1);
    }

    void employeeDelete() {
        TestBook book;
        book.Exec("INSERT INTO gDept (DeptID,DeptName,LowestDept,DeptLevel) VALUES ('01','财务部',1,1)");
        QVERIFY(EmployeeSave(book.Conn(), Employee("1001", "张三"), QString()).saved);
        QVERIFY(EmployeeSave(book.Conn(), Employee("1002", "李四"), QString()).saved);
        QVERIFY(EmployeeSave(book.Conn(), Employee("1003", "王五"), QString()).saved);
        // Two kinds of use block a delete: 1001 is the sales representative of an order, 1003 has
        // a salary amount in a month's sheet. 1002 has neither.
        book.Exec("INSERT INTO sOrder(SaleRepId) VALUES('1001')");
        book.Exec("INSERT INTO hSalaryMonthDetail(EmpID,SalaryItem,SalaryMoney) VALUES('1003','A',1)");
        QCOMPARE(EmployeeDelete(book.Conn(), "1001"), QStringLiteral("员工已经使用,不能删除!"));
        QCOMPARE(EmployeeDelete(book.Conn(), "1003"), QStringLiteral("员工已经使用,不能删除!"));
        // A delete the book refuses for another reason says that reason,
        // not that the employee is in use.
        book.Conn().SetWriteGate([] { throw DamagedBookWriteError(QStringLiteral("账套文件已损坏（page 7）")); });
        // Employee 1002 is free to go, so the gate is the only thing in the way. The reason is
        // looked for inside the message, which may have other words around it.
        QVERIFY(EmployeeDelete(book.Conn(), "1002").contains(QStringLiteral("账套文件已损坏（page 7）")));
        // The gate has to be lifted before the next delete, which succeeds for the same employee.
        book.Conn().SetWriteGate({});
        QCOMPARE(EmployeeDelete(book.Conn(), "1002"), QString());
        QCOMPARE(book.Count("gEmployee"), 2);
        QVERIFY(!EmployeeLoad(book.Conn(), "1002"));
    }

    // A cell typed 0 stores 0, an emptied cell removes the row, an untouched one writes nothing.
    void standingAmounts() {
        TestBook book;
        // Three entered items of kind 0 and one formula item, 合计. The ranks give the order of the
        // rows read below, which the test addresses by index.
        book.Exec("INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,RankInSheet) VALUES"
                  "('01','基本工资','A',0,1),('02','奖金','A',0,2),('03','补贴','A',0,3),('04','合计','B',3,4)");
        book.Exec("INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES('1001','基本工资',3000),"
                  "('1001','奖金',500),('1001','补贴',100),('1001','合计',9)");
        QList<StandingAmount> rows = EmpAffirmRead(book.Conn(), "1001");
        // The stored 合计 amount is not listed: a formula item has no standing amount to type.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].amount, QStringLiteral("500"));
        rows[0].amount = "0";
        // The save goes by this flag. The third row is left without it, and its 100 must stay as
        // it is.
        rows[0].touched = true;
        rows[1].amount = "";
        rows[1].touched = true;
        QCOMPARE(EmpAffirmSave(book.Conn(), "1001", rows), QStringLiteral("保存完毕！"));
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM HSalaryAffirm WHERE SalaryItem='基本工资'").toDouble(), 0.0);
        QCOMPARE(book.Count("HSalaryAffirm", "SalaryItem='奖金'"), 0);
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM HSalaryAffirm WHERE SalaryItem='补贴'").toDouble(), 100.0);
        // A new employee's amount is added; the delete removes every row of the employee.
        rows = EmpAffirmRead(book.Conn(), "1002");
        // An employee without stored amounts still gets one row per entered item, with the amount
        // empty.
        QVERIFY(rows[2].amount.isEmpty());
        rows[2].amount = "1,250.5";
        rows[2].touched = true;
        QCOMPARE(EmpAffirmSave(book.Conn(), "1002", rows), QStringLiteral("保存完毕！"));
        // Reads by employee alone, which is enough because the two untouched rows were not stored.
        // The comma of "1,250.5" is dropped.
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM HSalaryAffirm WHERE EmpID='1002'").toDouble(), 1250.5);
        QCOMPARE(EmpAffirmDelete(book.Conn(), "1001"), QString());
        // The 合计 row that EmpAffirmRead left out is gone as well, so the delete does not go by the
        // listed items.
        QCOMPARE(book.Count("HSalaryAffirm", "EmpID='1001'"), 0);
        // A blank employee code is refused before anything is stored, although rows still holds a
        // touched amount.
        QCOMPARE(EmpAffirmSave(book.Conn(), " ", rows), msg::RequiredMissing());
    }
};

QTEST_MAIN(TestPayrollRecords)
#include "test_payroll_records.moc"
