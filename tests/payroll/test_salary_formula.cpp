// Salary formulas: the operand scan and numbering, the checks against the
// book's items, and the evaluation over one employee's amounts.
#include "payroll/salary_formula.h"
#include "support/test_book.h"

#include <QTest>

namespace {

// Items A (entered), B (10 % of A), C = A+B, plus an inactive item Z and a
// formula item N that names C.
void AddItems(TestBook& book) {
    // The values follow as code, name, property, kind, formula, percent, active, rank. For kind 2
    // the Formula column holds the name of the base item, not an expression.
    const char* sql = "INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,Formula,[Percent],"
                      "Active,RankInSheet) VALUES(?,?,?,?,?,?,?,?)";
    book.Exec(sql, {"01", "A", "A", 0, "", 0, 1, 1});
    book.Exec(sql, {"02", "B", "A", 2, "A", 10, 1, 2});
    book.Exec(sql, {"03", "C", "B", 3, "A+B", 0, 1, 3});
    book.Exec(sql, {"04", "Z", "A", 0, "", 0, 0, 4});
    // N reaches A through C (C*2, then A+B), which gives the nesting checks a path of two steps.
    book.Exec(sql, {"05", "N", "B", 3, "C*2", 0, 1, 5});
}

// The items as the evaluation gets them, without a book. The cells passed along are matched by
// position, so inserting or moving an item here shifts the cells of every test that uses the list.
// T is the income-tax item; X is the beginning of the name X2, to catch a replacement of parts of
// names.
QList<SalaryListItem> SheetItems() {
    QList<SalaryListItem> items;
    items.append({"01", "A", 0, 0, 0, "", "A", 0, ""});
    items.append({"02", "B", 0, 2, 0, "A", "A", 10, ""});
    items.append({"03", "C", 0, 3, 0, "A+B", "B", 0, ""});
    items.append({"06", "T", 0, 3, 0, "C", "D", 0, "01"});
    items.append({"07", "X2", 0, 0, 0, "", "A", 0, ""});
    items.append({"08", "X", 0, 0, 0, "", "A", 0, ""});
    return items;
}

} // namespace

// Follows a formula through its three stages: splitting it into operands and operators, checking
// it against the items of a book, and working it out over one employee's cells. The last stage
// needs no book, only an item list and cells in the same order. The slots ending in _data supply
// rows, and Qt Test runs the slot of the same name once for each row.
class TestSalaryFormula : public QObject {
    Q_OBJECT
private slots:
    void scanAndNumbering_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("brackets") << "(A+B)*C"
                                  << "(1+2)*3";
        // Numbers go by position, not by name: the second A gets 2.
        QTest::newRow("twice") << "A+A"
                               << "1+2";
        // The blank between the two operators counts as an operand and takes number 2.
        QTest::newRow("blank operand") << "A+ +B"
                                       << "1+2+3";
        QTest::newRow("long name") << "X2-X"
                                   << "1-2";
        QTest::newRow("ten operands") << "a+b+c+d+e+f+g+h+i+j"
                                      << "1+2+3+4+5+6+7+8+9+10";
        QTest::newRow("empty") << ""
                               << "";
    }
    void scanAndNumbering() {
        QFETCH(QString, formula);
        QFETCH(QString, numbered);
        QCOMPARE(FormulaNumbered(formula), numbered);
    }

    void operandsAreWholeAndUntrimmed() {
        const QList<FormulaToken> t = ScanFormula(" X2 -X");
        QCOMPARE(t.size(), 3);
        // Blanks stay in the operand text, so whoever looks up the item has to trim it. "A + B"
        // passes the checks below for that reason.
        QCOMPARE(t[0].text, QStringLiteral(" X2 "));
        QVERIFY(t[1].isOperator);
        QCOMPARE(t[2].text, QStringLiteral("X"));
    }

    void checks_data() {
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("result");
        QTest::newRow("correct") << "S"
                                 << "(A+B)*C"
                                 << "正确";
        QTest::newRow("blanks around operators") << "S"
                                                 << "A + B"
                                                 << "正确";
        // Operands are looked up as item names, so a plain number is refused like an unknown item.
        QTest::newRow("number operand") << "S"
                                        << "A*0.5"
                                        << "工资项 '0.5' 不存在";
        QTest::newRow("inactive item") << "S"
                                       << "A+Z"
                                       << "工资项 'Z' 不存在";
        // "×" is not an operator, so the text stays one operand and is reported whole.
        QTest::newRow("times sign typed") << "S"
                                          << "A×B"
                                          << "工资项 'A×B' 不存在";
        QTest::newRow("unclosed bracket") << "S"
                                          << "(A+B"
                                          << "括号不平衡";
        QTest::newRow("dangling operator") << "S"
                                           << "A+"
                                           << "表达式语法有误";
        QTest::newRow("own name") << "A"
                                  << "A+B"
                                  << "公式嵌套！";
        // N is C*2 and C is A+B, so A would depend on itself two steps down.
        QTest::newRow("own name through C") << "A"
                                            << "N-B"
                                            << "公式嵌套！";
        // B is 10 % of A, yet A may name B: the nesting check follows formula items and not the
        // base of a fixed-rate one.
        QTest::newRow("not through a fixed rate") << "A"
                                                  << "B"
                                                  << "正确";
        // Numbered from left to right this is 1/(2-3-4+5), a division by 0. The syntax is sound,
        // so the check must not take it for an error.
        QTest::newRow("division by zero passes") << "S"
                                                 << "A/(B-C-A+B)"
                                                 << "正确";
        // Breaks two rules at once, the item's own name and an unknown operand; the unknown
        // operand is the one reported.
        QTest::newRow("items before nesting") << "A"
                                              << "A+0.5"
                                              << "工资项 '0.5' 不存在";
        QTest::newRow("empty formula") << "S"
                                       << ""
                                       << "表达式语法有误";
    }
    void checks() {
        QFETCH(QString, itemName);
        QFETCH(QString, formula);
        QFETCH(QString, result);
        TestBook book;
        AddItems(book);
        QCOMPARE(FormulaCheck(book.Conn(), itemName, formula), result);
    }

    // A cycle among other items (not entered through the window) ends the check.
    void cycleAmongOtherItems() {
        TestBook book;
        AddItems(book);
        // P and Q name each other and S is in neither. A walk that compared only with the starting
        // name would never end here.
        book.Exec("INSERT INTO hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,Formula,Active) "
                  "VALUES('10','P','B',3,'Q',1),('11','Q','B',3,'P',1)");
        QCOMPARE(FormulaNestCheck(book.Conn(), "S", "A+P"), QStringLiteral("公式嵌套！"));
        // The same item reached twice without a cycle passes.
        QCOMPARE(FormulaNestCheck(book.Conn(), "S", "C+C+N"), QStringLiteral("正确"));
    }

    void evaluation_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QString>("value");
        // B comes out as 10 % of 800 = 80, not as the 999 in its cell.
        QTest::newRow("the example") << "A+B"
                                     << "C"
                                     << "800+80"
                                     << "880";
        QTest::newRow("nested formula") << "C+A"
                                        << "N"
                                        << "880+800"
                                        << "1680";
        // An operand that is no item is replaced by nothing. The rest, "800*", can't be worked
        // out, so the value is empty and not 0.
        QTest::newRow("number vanishes") << "A*0.5"
                                         << "S"
                                         << "800*"
                                         << "";
        QTest::newRow("unknown name vanishes") << "A+Q"
                                               << "S"
                                               << "800+"
                                               << "";
        QTest::newRow("whole names") << "X2-X"
                                     << "S"
                                     << "50-30"
                                     << "20";
        // C is calculated (800+80), but the tax item is taken from its cell with the blanks
        // trimmed, although it has a formula: 880-12.5 = 867.5.
        QTest::newRow("tax cell as it stands") << "C-T"
                                               << "S"
                                               << "880-12.5"
                                               << "867.5";
        // The negative amount goes in without brackets, so the evaluation has to read "--100" as
        // minus a negative: 800+100 = 900.
        QTest::newRow("negative after minus") << "A-X"
                                              << "S"
                                              << "800--100"
                                              << "900";
        // A formula that names its own item expands to nothing at all, not even the part that
        // could be filled in.
        QTest::newRow("own item") << "A+C"
                                  << "A"
                                  << ""
                                  << "";
    }
    void evaluation() {
        QFETCH(QString, formula);
        QFETCH(QString, itemName);
        QFETCH(QString, expanded);
        QFETCH(QString, value);
        // In the order of SheetItems: A, B, C, T, X2, X. The 999 and the 1 are deliberately not
        // what B and C work out to, so a result built from these cells would stand out.
        QStringList cells = {"800", "999", "1", " 12.5 ", "50", "30"};
        // Tied to the row's tag: if the row is renamed, X stays 30 and the row fails.
        if (QString(QTest::currentDataTag()) == QLatin1String("negative after minus")) cells[5] = "-100";
        QCOMPARE(FormulaExpand(SheetItems(), cells, formula, itemName), expanded);
        QCOMPARE(FormulaEval(SheetItems(), cells, formula, itemName), value);
    }

    void emptyCellCountsZero() {
        // A counts as 0 and B as 10 % of 0, so the result is "0" and not empty.
        QCOMPARE(FormulaEval(SheetItems(), {"", "", "", "", "", ""}, "A+B", "C"), QStringLiteral("0"));
        // An empty income-tax cell inserts nothing.
        QCOMPARE(FormulaExpand(SheetItems(), {"", "", "", "", "", ""}, "A-T", "S"), QStringLiteral("0-"));
    }

    // P and Q name each other, as items stored in a book could. The evaluation must give up with
    // an empty text, even though R alone has a usable 5.
    void evaluationStopsOnCycle() {
        QList<SalaryListItem> items;
        items.append({"1", "P", 0, 3, 0, "Q+1", "B", 0, ""});
        items.append({"2", "Q", 0, 3, 0, "P", "B", 0, ""});
        items.append({"3", "R", 0, 0, 0, "", "A", 0, ""});
        QCOMPARE(FormulaEval(items, {"", "", "5"}, "R+P", "S"), QString());
    }
};

QTEST_MAIN(TestSalaryFormula)
#include "test_salary_formula.moc"
