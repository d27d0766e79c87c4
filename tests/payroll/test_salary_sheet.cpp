// The monthly salary sheet without its window: income tax by the template's
// kind "01" (allowance 5000) and by kinds that used to go wrong, a chain of
// items calculated in four passes, the cells a calculation cannot fill, and
// a sheet saved, loaded, changed and deleted.
#include "payroll/salary_sheet.h"
#include "platform/db/connection.h"
#include "support/test_book.h"

#include <QTest>

namespace {

// Base pay entered, an allowance fixed at 200, a 15 % bonus on the base, the
// gross, the tax on the gross and the net.
void AddItems(TestBook& book) {
    book.Exec("DELETE FROM hSalaryItems");
    book.Exec("INSERT INTO hSalaryItems (SalaryItemID,SalaryItem,ItemProperty,AccountType,FixedMoney,Formula,"
              "[Percent],Active,RankInSheet,TaxTypeID) VALUES "
              "('01','基本工资','A',0,0,'',0,1,1,''),"
              "('02','补贴','A',1,200,'',0,1,2,''),"
              "('03','奖金','A',2,0,'基本工资',15,1,3,''),"
              "('04','应发合计','B',3,0,'基本工资+补贴+奖金',0,1,4,''),"
              "('05','个人所得税','D',3,0,'应发合计',0,1,5,'01'),"
              "('06','实发工资','B',3,0,'应发合计-个人所得税',0,1,6,'')");
}

SalarySheet Sheet(TestBook& book, const QList<std::pair<QString, QString>>& employees) {
    SalarySheet sheet;
    sheet.items = SalarySheetItems(book.Conn());
    for (const auto& [id, name] : employees)
        sheet.rows.append({id, name, QStringList(int(sheet.items.size()), QString())});
    return sheet;
}

} // namespace

class TestSalarySheet : public QObject {
    Q_OBJECT
private slots:
    void incomeTax_data() {
        QTest::addColumn<QString>("rows"); // low,high,rate,deduct,allowance[,flat rate] per bracket, ';' between
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("tax");
        const QString kind01 = QStringLiteral("0,500,5,0,1600;500,2000,10,25,1600;2000,5000,15,125,1600;"
                                              "5000,20000,20,375,1600;20000,40000,25,1375,1600");
        QTest::newRow("3000: taxable 1400 at 10 %") << kind01 << 3000.0 << 115.0;
        QTest::newRow("2100: taxable 500 is the first bracket's top") << kind01 << 2100.0 << 25.0;
        QTest::newRow("under the allowance") << kind01 << 1500.0 << 0.0;
        QTest::newRow("no rows") << QString() << 5000.0 << 0.0;
        // An open bracket stored first covers only what lies above its low point.
        const QString openFirst = QStringLiteral("100000,0,45,15375,0;0,500,5,0,0;500,2000,10,25,0");
        QTest::newRow("open bracket first, low income") << openFirst << 1000.0 << 75.0;
        QTest::newRow("open bracket first, above it") << openFirst << 200000.0 << 74625.0;
        QTest::newRow("allowance only") << QStringLiteral("0,0,0,0,800") << 3000.0 << 0.0;
        QTest::newRow("flat kind") << QStringLiteral("0,0,0,0,800,20") << 3000.0 << 440.0;
        QTest::newRow("flat kind under its allowance") << QStringLiteral("0,0,0,0,800,20") << 500.0 << 0.0;
    }
    void incomeTax() {
        QFETCH(QString, rows);
        QFETCH(double, income);
        QFETCH(double, tax);
        TaxBrackets brackets;
        for (const QString& r : rows.split(u';', Qt::SkipEmptyParts)) {
            const QStringList v = r.split(u',');
            TaxBracketRow b{v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble()};
            if (v.size() > 5) {
                b.flat = true;
                b.flatRate = v[5].toDouble();
            }
            brackets.append(b);
        }
        QCOMPARE(IncomeTaxCalc(brackets, income), tax);
    }

    void templateKindFromTheBook() {
        TestBook book;
        QCOMPARE(IncomeTaxCalc(book.Conn(), 10000, QStringLiteral("01")), 290.0);
        QCOMPARE(IncomeTaxCalc(book.Conn(), 8000, QStringLiteral("01")), 90.0);
        QCOMPARE(IncomeTaxCalc(book.Conn(), 5000, QStringLiteral("01")), 0.0);
    }

    void chainCalculated() {
        TestBook book;
        AddItems(book);
        book.Exec("INSERT INTO HSalaryAffirm (EmpID,SalaryItem,SalaryMoney) VALUES ('E1','基本工资',6000),"
                  "('e2','基本工资',1234.56),('E1','补贴',50)");
        SalarySheet sheet = Sheet(book, {{"E1", "张三"}, {"E2", "李四"}, {"", ""}, {"E3", "王五"}});
        StandingValuesFill(book.Conn(), sheet);
        // Standing amounts by employee without regard to case; the fixed value replaces one.
        QCOMPARE(sheet.rows[0].cells.mid(0, 2), (QStringList{"6000", "200"}));
        QCOMPARE(sheet.rows[1].cells[0], QStringLiteral("1234.56"));
        QCOMPARE(sheet.rows[3].cells.mid(0, 2), (QStringList{"", "200"}));
        QVERIFY(SalaryFormulaFault(book.Conn(), sheet.items).isEmpty());

        TaxBracketCache taxes(book.Conn());
        QList<SalaryCalcGap> gaps;
        SalaryCalcEmp(sheet.items, sheet.rows[0], taxes, &gaps);
        // Bonus 900, gross 7100, taxable 2100 at 3 %, net after the tax.
        QCOMPARE(sheet.rows[0].cells, (QStringList{"6000", "200", "900", "7100", "63", "7037"}));
        SalaryCalcEmp(sheet.items, sheet.rows[1], taxes, &gaps);
        QCOMPARE(sheet.rows[1].cells[2], QStringLiteral("185.184")); // kept whole, shown 185.18
        QVERIFY(gaps.isEmpty());
        QVERIFY(SalaryCalcGapMessage(gaps).isEmpty());
    }

    void cellsThatCannotBeCalculated() {
        TestBook book;
        AddItems(book);
        // The gross names an item that is not there; the tax and net follow it.
        book.Exec("UPDATE hSalaryItems SET Formula='基本工资+津贴' WHERE SalaryItemID='04'");
        SalarySheet sheet = Sheet(book, {{"E1", "张三"}});
        sheet.rows[0].cells[0] = "3000";
        TaxBracketCache taxes(book.Conn());
        QList<SalaryCalcGap> gaps;
        SalaryCalcEmp(sheet.items, sheet.rows[0], taxes, &gaps);
        QCOMPARE(sheet.rows[0].cells.mid(3), (QStringList{"", "", ""}));
        QCOMPARE(gaps.size(), 3);
        QCOMPARE(gaps[0].empName + gaps[0].item, QStringLiteral("张三应发合计"));
        QVERIFY(SalaryCalcGapMessage(gaps).contains(QStringLiteral("张三：个人所得税")));
        // A formula reaching its own item stops the run before anything is calculated.
        book.Exec("UPDATE hSalaryItems SET Formula='实发工资+补贴' WHERE SalaryItemID='04'");
        sheet.items = SalarySheetItems(book.Conn());
        QCOMPARE(SalaryFormulaFault(book.Conn(), sheet.items), QStringLiteral("工资项应发合计的计算公式有误！"));
    }

    void savedLoadedChangedDeleted() {
        TestBook book;
        book.CheckIntegrityAtEnd();
        AddItems(book);
        Connection& conn = book.Conn();
        SalarySheet sheet = Sheet(book, {{"E1", "张三"}, {"E2", "李四"}});
        const SalarySheetKey key{2024, 3, QStringLiteral(" 'A1 ")};
        QVERIFY(!SalarySheetLoad(conn, key, sheet));
        QCOMPARE(sheet.rows[0].cells[1], QStringLiteral("200")); // a new sheet starts with the fixed values
        sheet.rows[0].cells[0] = "3000";
        sheet.rows[1].cells[0] = "0";
        SalarySheetSave(conn, key, sheet);
        QCOMPARE(book.Count("hSalaryMonth", "InputID='''A1' AND TheYear=2024 AND TheMonth=3"), 1);
        QCOMPARE(book.Count("hSalaryMonthDetail", "InputID='''A1'"), 4);
        QCOMPARE(book.Scalar("SELECT SalaryMoney FROM hSalaryMonthDetail WHERE EmpID='E2' AND SalaryItem='基本工资'")
                     .toDouble(),
                 0.0);
        QCOMPARE(SalarySheetNumbers(conn, 2024, 3), QStringList{"'A1"});

        // Loaded back (number found with or without blanks), changed and saved
        // again: a blanked cell loses its stored amount, others are overwritten.
        SalarySheet again = Sheet(book, {{"E1", "张三"}, {"E2", "李四"}});
        QVERIFY(SalarySheetLoad(conn, {2024, 3, QStringLiteral("'A1")}, again));
        QCOMPARE(again.rows[0].cells.mid(0, 3), (QStringList{"3000", "200", ""}));
        again.rows[0].cells[0] = "3100";
        again.rows[1].cells[1].clear();
        SalarySheetSave(conn, key, again);
        QCOMPARE(book.Count("hSalaryMonth"), 1);
        QCOMPARE(book.Scalar("SELECT group_concat(EmpID||':'||SalaryItem||'='||SalaryMoney, ',') FROM "
                             "(SELECT * FROM hSalaryMonthDetail ORDER BY EmpID, SalaryItem)")
                     .toString(),
                 QStringLiteral("E1:基本工资=3100.0,E1:补贴=200.0,E2:基本工资=0.0"));

        // One paid row of another sheet locks the whole month.
        QVERIFY(!SalaryMonthPaid(conn, 2024, 3));
        book.Exec("INSERT INTO hSalaryMonthDetail (InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney,Payed) "
                  "VALUES ('B2',2024,3,'E9','基本工资',1,1)");
        QVERIFY(SalaryMonthPaid(conn, 2024, 3));
        QVERIFY(!SalaryMonthPaid(conn, 2024, 4));
        // Neither saved nor deleted then, whatever sheet of the month it is.
        const QString stored = book.Scalar("SELECT group_concat(SalaryMoney) FROM hSalaryMonthDetail").toString();
        QCOMPARE(SalarySheetSave(conn, key, again), QStringLiteral("工资已经支付，不需保存!"));
        QCOMPARE(SalarySheetDelete(conn, key), QStringLiteral("工资已经支付，不需删除!"));
        QCOMPARE(book.Scalar("SELECT group_concat(SalaryMoney) FROM hSalaryMonthDetail").toString(), stored);
        QCOMPARE(book.Count("hSalaryMonth"), 1);

        book.Exec("DELETE FROM hSalaryMonthDetail WHERE InputID='B2'");
        QCOMPARE(SalarySheetDelete(conn, key), QString());
        QCOMPARE(book.Count("hSalaryMonth"), 0);
        QCOMPARE(book.Count("hSalaryMonthDetail", "InputID='''A1'"), 0);
        QCOMPARE(book.Count("hSalaryMonthDetail"), 0);
    }
};

QTEST_MAIN(TestSalarySheet)
#include "test_salary_sheet.moc"
