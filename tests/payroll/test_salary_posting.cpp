// The salary cost allocation on a posting book (integrated, period 2024/3,
// cash 1001, bank 1002 with 100201): the set-up, the month's allocation
// lines, the transfer voucher and the payment marks, without a window.
#include "common/login_state.h"
#include "payroll/salary_posting.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/runtime/runtime.h"
#include "support/book_integrity.h"
#include "support/posting_book.h"

#include <QTest>

namespace {

// Employees of types 1, 2 and 3 and the month 2024/3 of item 应发工资 (and
// another item that the set-up does not name).
void AddSalaries(TestBook& book) {
    // E1 and E2 share type 1 so that one line has to add two employees; types 2 and 3 have one
    // employee each.
    book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,DeptID,DeptName,EmpTypeID) values"
                             "('E1','甲','01','办公室',1),('E2','乙','01','办公室',1),('E3','丙','02','销售部',2),"
                             "('E4','丁','02','销售部',3)"));
    // The last three rows must stay out of the March amounts of 应发工资: another item, February, and
    // X9, who is not in gEmployee and so has no type. What remains is 5000 + 3000 = 8000 for type
    // 1, 5000.25 for type 2 and 1200 for type 3.
    book.Exec(QStringLiteral("insert into hSalaryMonthDetail(InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney) "
                             "values('1',2024,3,'E1','应发工资',5000),('1',2024,3,'E2','应发工资',3000),"
                             "('1',2024,3,'E3','应发工资',5000.25),('1',2024,3,'E4','应发工资',1200),"
                             "('1',2024,3,'E1','奖金',700),('1',2024,2,'E1','应发工资',999),"
                             "('1',2024,3,'X9','应发工资',400)"));
}

// Builds one set-up row in memory. An empty item clears the item's code as well as its name, and
// the account codes serve as their own names.
InterfixRow Setup(int type, const QString& in, const QString& out, const QString& item = QStringLiteral("应发工资")) {
    InterfixRow r;
    r.empTypeId = type;
    r.empTypeName = QStringLiteral("类型%1").arg(type);
    r.itemId = item.isEmpty() ? QString() : QStringLiteral("01");
    r.itemName = item;
    r.inAccId = in;
    r.inAccName = in;
    r.outAccId = out;
    r.outAccName = out;
    return r;
}

// Types 1 and 3 share the debit account 5502 and the first three rows share salaryAcc, so a
// voucher made from them has something to merge on both sides. Type 4 names no item and no
// accounts.
void SaveSetup(Connection& conn, const QString& salaryAcc = QStringLiteral("2151")) {
    InterfixSave(conn, {Setup(1, QStringLiteral("5502"), salaryAcc), Setup(2, QStringLiteral("5501"), salaryAcc),
                        Setup(3, QStringLiteral("5502"), salaryAcc), Setup(4, QString(), QString(), QString())});
}

// Gives each voucher line as one text joined by "|", in the order the lines were written (AutoID).
// Debit, Credit and IsFalse, columns 4, 5 and 10, go through Num, so the expected texts can hold
// plain figures such as 9200 and 0.
QStringList VoucherRows(TestBook& book) {
    QStringList out;
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("select VoucherType,TransID,Line,AccID,Debit,Credit,Description,DataSource,Keeper,StampDate,"
                       "IsFalse from aVoucher order by AutoID"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < 11; ++i)
            cells << (i == 4 || i == 5 || i == 10 ? PostingBook::Num(rs.Value(i)) : rt::ToText(rs.Value(i)));
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

// Each slot opens its own PostingBook, so no rows pass from one test to the next.
// gVoucherWordScheme is a global and does outlive a test, which is why the tests that change it
// set it back to 1.
class TestSalaryPosting : public QObject {
    Q_OBJECT

private slots:
    void setupKeepsOneRowPerTypeAndReplacesTheTable() {
        PostingBook book;
        bool stored = true;
        // With an empty table the load still gives a row for each of the five employee types,
        // without an item. The flag is what tells these default rows from stored ones.
        QVector<InterfixRow> rows = InterfixLoad(book.Conn(), &stored);
        QVERIFY(!stored);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].empTypeName, QStringLiteral("管理人员"));
        QVERIFY(rows[0].itemId.isEmpty());
        // Two stored rows of type 1 and one of a type that no longer exists.
        book.Exec(QStringLiteral("insert into hSalaryInterfix(EmpTypeID,EmpTypeName,SalaryItemID,SalaryItemName,"
                                 "InAccTypeID,InAccTypeName,OutAccTypeID,OutAccTypeName) values"
                                 "(1,'管理人员','01','应发工资','5502','管理费用','2151','应付工资'),"
                                 "(1,'管理人员','02','奖金','5501','营业费用','2151','应付工资'),"
                                 "(9,'旧类型','01','应发工资','5502','管理费用','2151','应付工资')"));
        // Still five rows: of the two rows of type 1 the first one counts (应发工资, not 奖金), and type
        // 9 is dropped because the rows follow the employee types, not the table.
        rows = InterfixLoad(book.Conn(), &stored);
        QVERIFY(stored);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].itemName, QStringLiteral("应发工资"));
        QCOMPARE(rows[0].inAccName, QStringLiteral("管理费用"));
        // The blanks around the name must be gone once it is stored, and the apostrophe in the
        // account code must reach the table unchanged.
        rows[1].itemName = QStringLiteral(" 奖金 ");
        rows[1].itemId = QStringLiteral("02");
        rows[1].inAccId = QStringLiteral("O'Brien");
        InterfixSave(book.Conn(), rows);
        // Four rows went in by hand or by default for types already listed, yet the save leaves
        // exactly one per type: the duplicate of type 1 and the row of type 9 disappear with the
        // old contents.
        QCOMPARE(book.Count(QStringLiteral("hSalaryInterfix")), 5);
        QCOMPARE(book.Count(QStringLiteral("hSalaryInterfix"), QStringLiteral("EmpTypeID=9")), 0);
        QCOMPARE(book.Scalar(QStringLiteral("select SalaryItemName from hSalaryInterfix where EmpTypeID=2")).toString(),
                 QStringLiteral("奖金"));
        QCOMPARE(book.Scalar(QStringLiteral("select InAccTypeID from hSalaryInterfix where EmpTypeID=2")).toString(),
                 QStringLiteral("O'Brien"));
        // Type 3 was never filled in but is saved all the same. QCOMPARE treats a null and an
        // empty QString as equal, so this accepts either in the column.
        QCOMPARE(book.Scalar(QStringLiteral("select SalaryItemID from hSalaryInterfix where EmpTypeID=3")).toString(),
                 QString());
        InterfixDelete(book.Conn());
        QCOMPARE(book.Count(QStringLiteral("hSalaryInterfix")), 0);
    }

    void failedSetupSaveKeepsTheStoredRows() {
        PostingBook book;
        SaveSetup(book.Conn());
        // Only the row of type 3 is refused, so the save fails part way through its five rows and
        // not at its first statement.
        book.Exec(QStringLiteral("create trigger refuse before insert on hSalaryInterfix when new.EmpTypeID=3 "
                                 "begin select raise(abort,'refused'); end"));
        QVector<InterfixRow> rows = InterfixLoad(book.Conn());
        rows[0].inAccId = QStringLiteral("5501");
        QVERIFY_THROWS_EXCEPTION(DbError, InterfixSave(book.Conn(), rows));
        // Four is the count SaveSetup stored, while the failed save carried five rows. Together
        // with the old 5502 below it shows that both the removal of the old rows and the new ones
        // already written were undone.
        QCOMPARE(book.Count(QStringLiteral("hSalaryInterfix")), 4);
        QCOMPARE(book.Scalar(QStringLiteral("select InAccTypeID from hSalaryInterfix where EmpTypeID=1")).toString(),
                 QStringLiteral("5502"));
    }

    void linesSumTheNamedItemOfTheTypesEmployees() {
        PostingBook book;
        AddSalaries(book);
        SaveSetup(book.Conn());
        book.Exec(QStringLiteral("insert into hSalaryInterfix(EmpTypeID,EmpTypeName,SalaryItemID,SalaryItemName) "
                                 "values(0,'无类型','01','应发工资')"));
        QVector<AllocationLine> lines = AllocationLinesBuild(book.Conn(), 2024, 3, false);
        QCOMPARE(lines.size(), 3); // type 4 names no item, type 0 is left out
        QCOMPARE(lines[0].setup.empTypeId, 1);
        // 5000 + 3000. The 700 of 奖金, the 999 of February and the 400 of X9 would each show here
        // if one of the conditions were lost.
        QCOMPARE(lines[0].amount, 8000.0);
        QCOMPARE(lines[1].amount, 5000.25);
        QCOMPARE(lines[2].amount, 1200.0);
        // A month without detail rows keeps its lines, with the amount 0, so the list depends on
        // the set-up and not on the month's data.
        lines = AllocationLinesBuild(book.Conn(), 2024, 4, false);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].amount, 0.0);
        // By item: the same amounts, ordered by item then type.
        book.Exec(
            QStringLiteral("update hSalaryInterfix set SalaryItemName='奖金',SalaryItemID='02' where EmpTypeID=2"));
        // Two inputs of the same employee, month and item are added: 10.1 + 0.1 = 10.2. The 700 of
        // 奖金 that E1 has stays out, as E1 is of type 1 and this item is now set for type 2.
        book.Exec(
            QStringLiteral("insert into hSalaryMonthDetail(InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney) "
                           "values('1',2024,3,'E3','奖金',10.1),('2',2024,3,'E3','奖金',0.1)"));
        lines = AllocationLinesBuild(book.Conn(), 2024, 3, true);
        QCOMPARE(lines.size(), 3);
        // Item 02 comes ahead of item 01 here, so the order goes by the item's name and not by its
        // code.
        QCOMPARE(lines[0].setup.itemName, QStringLiteral("奖金"));
        QCOMPARE(lines[0].amount, 10.2);
        QCOMPARE(lines[1].setup.empTypeId, 1);
        QCOMPARE(lines[2].setup.empTypeId, 3);
    }

    void voucherMergesPerAccountDebitsFirst() {
        PostingBook book;
        gVoucherWordScheme = 2;
        AddSalaries(book);
        SaveSetup(book.Conn());
        const QVector<AllocationLine> lines = AllocationLinesBuild(book.Conn(), 2024, 3, false);
        // The callback answers No and the voucher is still written: with no earlier allocation
        // voucher in the period the answer plays no part.
        const AllocationVoucherOutcome out = AllocationVoucherSave(book.Conn(), lines, 2024, 3, [] { return false; });
        QCOMPARE(out.message, QStringLiteral("已生成转账凭证，凭证号为:1"));
        QVERIFY(out.written);
        const QString tail = QStringLiteral("|结转工资费用|工资费用分配|System|2024年03月15日|0");
        // 5502 takes types 1 and 3, 8000 + 1200 = 9200, and the single credit is 9200 + 5000.25 =
        // 14200.25. Three allocation lines, each with a debit and a credit, thus become three
        // voucher lines and not six.
        QCOMPARE(VoucherRows(book), (QStringList{QStringLiteral("转|1|1|5502|9200|0") + tail,
                                                 QStringLiteral("转|1|2|5501|5000.25|0") + tail,
                                                 QStringLiteral("转|1|3|2151|0|14200.25") + tail}));
        QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("DataSourceID is not null")), 0);
        QVERIFY2(BookIntegrityProblems(book.Conn()).isEmpty(),
                 qPrintable(BookIntegrityProblems(book.Conn()).join(u'\n')));

        // A second voucher of the period is asked for: No writes nothing, Yes the next number.
        int asked = 0;
        // Declining is not an error: the outcome has no message, so a caller tells it from a
        // refusal by the empty text.
        AllocationVoucherOutcome again = AllocationVoucherSave(book.Conn(), lines, 2024, 3, [&] {
            ++asked;
            return false;
        });
        QCOMPARE(asked, 1);
        QVERIFY(!again.written);
        QVERIFY(again.message.isEmpty());
        again = AllocationVoucherSave(book.Conn(), lines, 2024, 3, [] { return true; });
        QCOMPARE(again.message, QStringLiteral("已生成转账凭证，凭证号为:2"));
        // Three lines of voucher 1 and three of voucher 2; the second is added and does not
        // replace the first.
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 6);
        gVoucherWordScheme = 1;
    }

    void voucherRefusals_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("salaryAcc");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("combined");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        const QString cashBank = QStringLiteral("转账凭证借贷方不能出现“现金”或“银行”科目");
        // The code is a sub-account of bank 1002, so the check has to cover the accounts below
        // cash and bank, not just those two codes.
        QTest::newRow("bank sub-account, scheme 2") << 2 << "100201" << 2024 << 3 << true << cashBank << 0;
        QTest::newRow("cash, scheme 3") << 3 << "1001" << 2024 << 3 << true << cashBank << 0;
        // The same cash account as in the row above goes through under scheme 1, giving the usual
        // three voucher lines.
        QTest::newRow("cash, scheme 1 accepted")
            << 1 << "1001" << 2024 << 3 << true << QStringLiteral("已生成转账凭证，凭证号为:1") << 3;
        // The book stands at 2024/3. Any other month or year writes nothing and leaves the message
        // empty, unlike the refusals that give a reason.
        QTest::newRow("another month") << 2 << "2151" << 2024 << 2 << true << QString() << 0;
        QTest::newRow("another year") << 2 << "2151" << 2023 << 3 << true << QString() << 0;
        QTest::newRow("not integrated") << 2 << "2151" << 2024 << 3 << false
                                        << QStringLiteral("人事工资不与财务结合使用，无需生成凭证!") << 0;
        // The message names the first type that lacks an account; 类型1 is the name Setup makes for
        // type 1.
        QTest::newRow("no salary account")
            << 2 << "" << 2024 << 3 << true
            << QStringLiteral("员工类型“类型1”的费用科目或工资科目没有设置，不能生成凭证!") << 0;
    }
    void voucherRefusals() {
        QFETCH(int, scheme);
        QFETCH(QString, salaryAcc);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(bool, combined);
        QFETCH(QString, message);
        QFETCH(int, lines);
        PostingBook book;
        gVoucherWordScheme = scheme;
        if (!combined) book.Exec(QStringLiteral("update aGLInfo set IsCombine=0"));
        AddSalaries(book);
        SaveSetup(book.Conn(), salaryAcc);
        // The lines are always those of 2024/3, with amounts, and just the year and month handed
        // to the save vary. The callback says Yes, so a row that writes nothing was refused by the
        // save's own checks.
        const AllocationVoucherOutcome out = AllocationVoucherSave(
            book.Conn(), AllocationLinesBuild(book.Conn(), 2024, 3, false), year, month, [] { return true; });
        // Set back ahead of the comparisons, because a failing QCOMPARE leaves the function at
        // once and the next data row would start with this scheme.
        gVoucherWordScheme = 1;
        QCOMPARE(out.message, message);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), lines);
    }

    void centsAndZeroAmounts() {
        PostingBook book;
        gVoucherWordScheme = 2;
        // 0.0049 becomes 0.00 in cents, so a line can drop out although its amount is not exactly
        // zero. With both lines at nothing, the save reports that there is nothing to post rather
        // than a missing account.
        AllocationLine a{Setup(1, QStringLiteral("5502"), QStringLiteral("2151")), 0.0049};
        AllocationLine b{Setup(2, QString(), QString()), 0}; // no amount: accounts not needed
        AllocationVoucherOutcome out = AllocationVoucherSave(book.Conn(), {a, b}, 2024, 3, {});
        QCOMPARE(out.message, QStringLiteral("没有需要生成凭证的工资费用!"));
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        // Amounts go to cents before merging: both sides stay equal.
        a.amount = 100.005;
        // In cents the debits are 100.01 and -20.00, and the credit is 80.01. Merging first would
        // give 100.005 - 20.004 = 80.001, a credit of 80.00, one cent short of the debits.
        AllocationLine c{Setup(3, QStringLiteral("5501"), QStringLiteral("2151")), -20.004};
        out = AllocationVoucherSave(book.Conn(), {a, b, c}, 2024, 3, {});
        QVERIFY(out.written);
        QCOMPARE(VoucherRows(book).size(), 3);
        QCOMPARE(book.Scalar(QStringLiteral("select Debit from aVoucher where AccID='5502'")).toDouble(), 100.01);
        // A negative amount stays on the debit side with its sign; it is not turned into a credit.
        QCOMPARE(book.Scalar(QStringLiteral("select Debit from aVoucher where AccID='5501'")).toDouble(), -20.0);
        QCOMPARE(book.Scalar(QStringLiteral("select Credit from aVoucher where AccID='2151'")).toDouble(), 80.01);
        QVERIFY(BookIntegrityProblems(book.Conn()).isEmpty());
        gVoucherWordScheme = 1;
    }

    void voucherDateOutsideThePeriodIsItsLastDay() {
        PostingBook book;
        // May lies outside the book's period 2024/3, so today cannot date the voucher. With a day
        // inside the period, as in voucherMergesPerAccountDebitsFirst, the voucher carries that
        // day.
        rt::SetToday(QDateTime(QDate(2024, 5, 2), QTime(9, 0)));
        AllocationLine a{Setup(1, QStringLiteral("5502"), QStringLiteral("2151")), 10};
        QVERIFY(AllocationVoucherSave(book.Conn(), {a}, 2024, 3, {}).written);
        QCOMPARE(book.Scalar(QStringLiteral("select distinct StampDate from aVoucher")).toString(),
                 QStringLiteral("2024年03月31日"));
        // This test sets no scheme and relies on scheme 1, under which the voucher word is 记 and
        // not the 转 of scheme 2.
        QCOMPARE(book.Scalar(QStringLiteral("select distinct VoucherType from aVoucher")).toString(),
                 QStringLiteral("记"));
    }

    void monthAmountsAndPaymentMarks() {
        PostingBook book;
        AddSalaries(book);
        // The lower-case e1 must count as the employee E1, and the code O'K puts an apostrophe
        // into the key that is loaded, looked up and marked.
        book.Exec(
            QStringLiteral("insert into hSalaryMonthDetail(InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney) "
                           "values('2',2024,3,'e1','应发工资',0.1),('2',2024,3,'O''K','应发工资',1)"));
        const SalaryMonthAmounts m = SalaryMonthAmounts::Load(book.Conn(), 2024, 3);
        bool found = false;
        // 5000 of E1 and 0.1 of e1 in one sum, taken from two inputs.
        QCOMPARE(m.Amount(QStringLiteral("E1"), QStringLiteral("应发工资"), &found), 5000.1);
        QVERIFY(found);
        QCOMPARE(m.Amount(QStringLiteral("O'K"), QStringLiteral(" 应发工资 ")), 1.0);
        // The amount 0 alone does not say whether a row exists; the found flag does.
        QCOMPARE(m.Amount(QStringLiteral("E2"), QStringLiteral("奖金"), &found), 0.0);
        QVERIFY(!found);
        QVERIFY(!m.AnyPaid(QStringLiteral("E1")));

        PaymentMarksSave(book.Conn(), 2024, 3, {QStringLiteral("E1"), QStringLiteral("O'K")});
        // Three rows of E1 (应发工资, 奖金 and the one under e1) and one of O'K. The February row of E1
        // is outside the month and stays unmarked.
        QCOMPARE(book.Count(QStringLiteral("hSalaryMonthDetail"), QStringLiteral("Payed<>0")), 4);
        QCOMPARE(book.Count(QStringLiteral("hSalaryMonthDetail"), QStringLiteral("Payed<>0 and TheMonth<>3")), 0);
        // Loaded again, since the first object was filled before the marks were saved.
        const SalaryMonthAmounts paid = SalaryMonthAmounts::Load(book.Conn(), 2024, 3);
        QVERIFY(paid.AllPaid(QStringLiteral("e1")));
        QVERIFY(!paid.AnyPaid(QStringLiteral("E2")));
    }
};

QTEST_MAIN(TestSalaryPosting)
#include "test_salary_posting.moc"
