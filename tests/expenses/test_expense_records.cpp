// The record work of expenses on a posting book (March 2024 current, rules
// "4001" to "4004" on with the word "记", employees 001 and 002).
#include "accounting/expenses/expense_records.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "support/book_snapshot.h"
#include "support/posting_book.h"
#include "support/ui_script.h"

#include <QTest>

#include <functional>

namespace {

// The row is inserted straight into the table, so no voucher arises and no ceiling is applied; dc
// 0 marks the advance as open. A test that counts vouchers can therefore leave advances made here
// out of its sum.
qint64 AddAdvance(TestBook& book, const QString& emp, double money, double moneyPay = 0) {
    book.Exec(QStringLiteral("insert into aEmpExpense(date1,EmpID,money,moneyPay,dc,moneyMax) "
                             "values('2024年03月02日',?,?,?,0,5000)"),
              {emp, money, moneyPay});
    // The key is read back as the highest empEid, which relies on the row just inserted having the
    // largest one.
    return book.Scalar(QStringLiteral("select max(empEid) from aEmpExpense")).toLongLong();
}

// catBase is written as 1 whatever the parent, and a parent's own flag is left as it was. The
// tests that check how the flag moves go through CategorySave instead.
void AddCategory(TestBook& book, const QString& code, const QString& name, const QString& acc,
                 const QString& parent = QString()) {
    book.Exec(QStringLiteral("insert into aExpenseCat(CatID,Category,catin,catAcc,catBase) values(?,?,?,?,1)"),
              {code, name, parent, acc});
}

// A claim of emp with one offset line on the advance; no entered voucher.
ExpenseClaim Claim(const QString& id, qint64 advance, double money, double moneyPay, double wash, double fact,
                   double amount) {
    ExpenseClaim c;
    c.id = id;
    c.date = QStringLiteral("2024年03月10日");
    c.empID = QStringLiteral("001");
    c.category = QStringLiteral("01");
    c.catAccID = QStringLiteral("5502");
    c.amount = amount;
    // Only the offset lowers the net; a cash repayment does not. With amount 100, wash 100 and
    // fact 50 the net is 0, although 150 comes off the advance.
    c.net = amount - wash;
    OffsetLine l;
    // money and moneyPay are the advance as the caller claims to have read it. They are not looked
    // up here, so a test can hand over figures that the book has since left behind.
    l.money = money;
    l.moneyPay = moneyPay;
    l.wash = wash;
    l.fact = fact;
    // The line finds its advance by this key alone, which lets a test point it at another
    // employee's advance.
    l.expID = advance;
    l.row = 1;
    c.offsets = {l};
    return c;
}

// The third field joins a name and the account code with "&", the form the voucher grid shows. A
// line without an account gets an empty name field, not a bare "名称&".
VoucherGridRow Line(const QString& summary, const QString& acc, const QString& debit, const QString& credit) {
    return {summary, acc, acc.isEmpty() ? QString() : QStringLiteral("名称&") + acc, debit, credit};
}

} // namespace

// QTest keeps data columns as meta-type values, so this vector has to be declared before addColumn
// and QFETCH can use it. The macro specialises a Qt template and must stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(QVector<VoucherGridRow>)

class TestExpenseRecords : public QObject {
    Q_OBJECT

private slots:
    // A number is the year and month followed by three digits that count up within the period. The
    // cases cover an empty table, a gap below the highest number, and a used-up range.
    void claimNumbersFollowThePeriodPrefix() {
        PostingBook book;
        book.AddStaff();
        QCOMPARE(ExpenseIDNew(book.Conn()), QStringLiteral("202403001"));
        // Only 202403041 may count here. 202402999 belongs to February, and 20240399X has a letter
        // in the counter although it sorts above 041 as text, so the next number is 042.
        book.Exec(QStringLiteral("insert into aExpense(ExpenseID) values('202403041'),('202402999'),('20240399X')"));
        QCOMPARE(ExpenseIDNew(book.Conn()), QStringLiteral("202403042"));
        // With 999 taken there is no three-digit successor. The answer is an empty string, neither
        // a longer number nor a return to a gap such as 043.
        book.Exec(QStringLiteral("insert into aExpense(ExpenseID) values('202403999')"));
        QCOMPARE(ExpenseIDNew(book.Conn()), QString());
    }

    // The sum owed + amount is held against the ceiling after rounding to cents, and equality is
    // still within it.
    void ceilingIsComparedInCents_data() {
        QTest::addColumn<double>("owed");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("ceiling");
        QTest::addColumn<bool>("within");
        QTest::newRow("up to the ceiling") << 300.0 << 700.0 << 1000.0 << true;
        // 300.00 + 700.01 makes 1000.01, the smallest excess that must be caught.
        QTest::newRow("a cent above") << 300.0 << 700.01 << 1000.0 << false;
        // As doubles 0.10 + 0.20 is slightly more than 0.30, so a plain comparison would refuse an
        // advance that fits exactly.
        QTest::newRow("binary sum equal in cents") << 0.10 << 0.20 << 0.30 << true;
        // A ceiling of 0 means that nothing may be borrowed; it does not stand for "unlimited".
        QTest::newRow("no ceiling") << 0.0 << 0.01 << 0.0 << false;
    }
    void ceilingIsComparedInCents() {
        QFETCH(double, owed);
        QFETCH(double, amount);
        QFETCH(double, ceiling);
        QFETCH(bool, within);
        QCOMPARE(LoanWithinCeiling(owed, amount, ceiling), within);
    }

    void advanceReplacesTheCeilingAndWritesItsVoucher() {
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        // Two ceiling rows for one employee. After the save a single row with the entry's 800 must
        // be left; group_concat would show a leftover as a second value in the list.
        book.Exec(QStringLiteral("insert into aEmpMoney(EmpID,MaxMoney) values('001',100),('001',200)"));
        LoanEntry e{QStringLiteral("001"),
                    QStringLiteral("01"),
                    QStringLiteral("2024年02月20日"),
                    QStringLiteral("出差"),
                    500.004,
                    800,
                    false};
        LoanSave(book.Conn(), e);
        QCOMPARE(
            book.Scalar(QStringLiteral("select group_concat(MaxMoney) from aEmpMoney where EmpID='001'")).toString(),
            QStringLiteral("800"));
        // The concatenation shows the numbers as stored, so an unrounded 500.004 would appear in
        // the text. A NULL in one of these columns would turn the whole result into NULL and fail
        // the comparison too.
        QCOMPARE(book.Scalar(QStringLiteral("select money||'|'||moneyMax||'|'||moneyPay||'|'||dc||'|'||gl "
                                            "from aEmpExpense"))
                     .toString(),
                 QStringLiteral("500|800|0|0|0"));
        // Another period's date, the current period's voucher.
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(VoucherType||TransID||'/'||Line||'/'||AccID||'/'||"
                                            "Debit||'/'||Credit||'/'||StampDate||'/'||\"Year\"||Period||'/'||"
                                            "ifnull(DataSourceID,'-'),' ') from aVoucher where DataSource='内部借支'"))
                     .toString(),
                 QStringLiteral("记1/1/1133/500/0/2024年02月20日/20243/- 记1/2/1001/0/500/2024年02月20日/20243/-"));
        // A zero advance has no voucher.
        e.amount = 0.004;
        // 0.004 rounds to 0.00. The advance itself is still recorded, which makes two rows, while
        // the voucher lines stay at the two of the first save.
        LoanSave(book.Conn(), e);
        QCOMPARE(book.Count(QStringLiteral("aEmpExpense")), 2);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 2);
    }

    // An advance or a claim and its vouchers are one unit: a voucher that
    // cannot be made refuses the whole save with the voucher maker's text.
    void aVoucherWithoutWordRefusesTheWholeSave() {
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        UiScript ui; // nothing is shown: the refusal is the save's answer
        // The same text is expected from LoanSave and from ExpenseSave, since both pass on the
        // voucher maker's answer unchanged.
        const QString noWord = QStringLiteral("自动转账凭证类型没有指定,系统无法生成有效的凭证。");
        // Rule 4004 stays switched on but gets an empty word, so a voucher is due and cannot be
        // made. Switching the rule off would test something else.
        book.SetRule(QStringLiteral("4004"), true, QString(), QStringLiteral("1133"), QString(),
                     QStringLiteral("1001"));
        QCOMPARE(LoanSave(book.Conn(), {QStringLiteral("001"), QString(), QStringLiteral("2024年03月05日"), QString(),
                                        100, 500, true}),
                 noWord);
        QCOMPARE(book.Count(QStringLiteral("aEmpExpense")), 0);
        // The ceiling is written by the same save as the advance, so it has to vanish with it. The
        // table was empty before, hence 0.
        QCOMPARE(book.Count(QStringLiteral("aEmpMoney")), 0);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);

        // The claim's "4001" voucher without a word: neither the claim nor its
        // "4002" voucher nor the advance's repayment stays.
        book.SetRule(QStringLiteral("4001"), true, QString(), QStringLiteral("1001"), QString(),
                     QStringLiteral("1133"));
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        const qint64 adv = AddAdvance(book, QStringLiteral("001"), 500);
        // The repayment of 50 needs the "4001" voucher and the offset of 100 the "4002" one. The
        // net is 100 - 100 = 0, so no entered voucher plays a part.
        ExpenseClaim c = Claim(QStringLiteral("202403001"), adv, 500, 0, 100, 50, 100);
        const ExpenseSaveResult r = ExpenseSave(book.Conn(), c);
        QCOMPARE(r.kind, ExpenseSaveResult::Refused);
        QCOMPARE(r.text, noWord);
        QCOMPARE(book.Count(QStringLiteral("aExpense")), 0);
        QCOMPARE(book.Count(QStringLiteral("aExpenseDetail")), 0);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        // A save undone only in part would show here as 100 or 150 instead of 0.
        QCOMPARE(book.Scalar(QStringLiteral("select moneyPay from aEmpExpense where empEid=?"), {adv}).toDouble(), 0.0);
        QVERIFY(ui.Verify());
    }

    void aFailedAdvanceVoucherRefusesTheAdvanceAndIsLogged() {
        PostingBook book;
        book.AddStaff();
        UiScript ui;
        // Without the table the voucher insert fails in the database itself, a different path from
        // the missing word above, where the rule is what stops the voucher.
        book.Exec(QStringLiteral("drop table aVoucher"));
        const QString refused = LoanSave(book.Conn(), {QStringLiteral("001"), QString(),
                                                       QStringLiteral("2024年03月05日"), QString(), 100, 500, true});
        // Only the two fixed markers are compared, because the error number and description
        // between and after them come from the database.
        QVERIFY2(refused.startsWith(QStringLiteral("错误号: ")) && refused.contains(QStringLiteral("  错误描述: ")),
                 qPrintable(refused));
        QCOMPARE(book.Count(QStringLiteral("aEmpExpense")), 0);
        // The log row outlasts the advance it undid.
        QCOMPARE(book.Count(QStringLiteral("cWorkingLog"), QStringLiteral("worksort like '%4004%'")), 1);
        QVERIFY(ui.Verify());
    }

    // 300.30 is repaid in two parts, 100.10 and 200.20. Added as doubles these fall just short of
    // 300.30, so the total must be stored rounded to cents for the advance to count as settled.
    void repaidCentsSettleTheAdvance() {
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        const qint64 adv = AddAdvance(book, QStringLiteral("001"), 300.30);
        ExpenseClaim first = Claim(QStringLiteral("202403001"), adv, 300.30, 0, 0, 100.10, 10);
        QCOMPARE(ExpenseSave(book.Conn(), first).kind, ExpenseSaveResult::Saved);
        // After the first part 200.20 is still open, so the advance must go on being listed for
        // the employee.
        QCOMPARE(AdvancesLoad(book.Conn(), QStringLiteral("001")).size(), 1);
        // This claim carries the 100.10 already paid, as a caller would have read it after the
        // first save. A repayment of 200.20 is then exactly the rest.
        ExpenseClaim second = Claim(QStringLiteral("202403002"), adv, 300.30, 100.10, 0, 200.20, 10);
        QCOMPARE(ExpenseSave(book.Conn(), second).kind, ExpenseSaveResult::Saved);
        QCOMPARE(book.Scalar(QStringLiteral("select dc from aEmpExpense")).toInt(), 1);
        // The year-end closing removes exactly the rows whose amounts are equal.
        QCOMPARE(book.Count(QStringLiteral("aEmpExpense"), QStringLiteral("money=moneyPay")), 1);
        QVERIFY(AdvancesLoad(book.Conn(), QStringLiteral("001")).isEmpty());
        // The same number again is refused with nothing written.
        QCOMPARE(ExpenseSave(book.Conn(), second).text, QStringLiteral("单号重复,请修正!"));
        // One line from each of the two saved claims; the refused repeat has added none.
        QCOMPARE(book.Count(QStringLiteral("aExpenseDetail")), 2);
    }

    // Two copies of the program on one book, each saving from its own
    // reading (an outstanding total of 40,818.60 under a ceiling of
    // 50,000): the other copy's advance counts against the ceiling of this
    // one's, read inside its save; a refused advance leaves nothing, not
    // even its voucher or the ceiling.
    void anAdvanceIsHeldToTheCeilingAsStoredNow_data() {
        QTest::addColumn<double>("otherAmount");
        QTest::addColumn<double>("myAmount");
        QTest::addColumn<bool>("refused");
        // 40,818.60 + 9,181.40 is exactly 50,000, so either advance fits alone. Once the other
        // copy's is stored, this one would bring the total to 59,181.40.
        QTest::newRow("each within what it read, together above") << 9181.40 << 9181.40 << true;
        // 40,818.60 + 4,000.00 + 5,181.40 = 50,000.00, and reaching the ceiling is allowed.
        QTest::newRow("together exactly at the ceiling") << 4000.0 << 5181.40 << false;
        // The same sum with 5,181.41 comes to 50,000.01.
        QTest::newRow("together a cent above") << 4000.0 << 5181.41 << true;
    }
    void anAdvanceIsHeldToTheCeilingAsStoredNow() {
        QFETCH(double, otherAmount);
        QFETCH(double, myAmount);
        QFETCH(bool, refused);
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        AddAdvance(book, QStringLiteral("001"), 40818.60);
        book.Exec(QStringLiteral("insert into aEmpMoney(EmpID,MaxMoney) values('001',50000)"));
        // Both copies pass the same ceiling of 50,000. The save stores the ceiling it is given, so
        // a different value here would shift the limit as well as the total.
        const auto entry = [](double amount) {
            return LoanEntry{QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("2024年03月05日"),
                             QStringLiteral("出差"),  amount,               50000,
                             true};
        };
        // Both copies read the same total, and each amount fits it.
        const double read = LoanOutstanding(book.Conn(), QStringLiteral("001"));
        QCOMPARE(read, 40818.60);
        // The check a caller can make beforehand passes in every row, so a refusal below can only
        // come from what the save reads for itself.
        QVERIFY(LoanWithinCeiling(read, myAmount, 50000));
        {
            // The block destroys the second connection before this copy saves: the two saves
            // follow one another and do not overlap.
            Connection other;
            other.Open(book.Path());
            QCOMPARE(LoanSave(other, entry(otherAmount)), QString());
        }
        // Taken after the other copy's save, so that its advance, voucher and ceiling do not count
        // as changes made by this one.
        BookSnapshot before(book.Conn());
        QCOMPARE(LoanSave(book.Conn(), entry(myAmount)), refused ? LoanCeilingRefusal() : QString());
        if (refused) {
            QCOMPARE(before.Changes(), QStringList());
            QVERIFY(LoanOutstanding(book.Conn(), QStringLiteral("001")) <= 50000);
        } else {
            QCOMPARE(LoanOutstanding(book.Conn(), QStringLiteral("001")), 50000.0);
            // Two saved advances with two voucher lines apiece. The opening 40,818.60 was inserted
            // directly and has no voucher.
            QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("DataSource='内部借支'")), 4);
        }
    }

    // Two copies each list the employee's open advance of 600 and offset it
    // (or repay it) in a claim of their own: the other copy saves first;
    // what is still open on the advance is read inside this copy's save.
    void anAdvanceIsOffsetOnlyUpToWhatIsStillOpen_data() {
        QTest::addColumn<double>("otherWash");
        QTest::addColumn<double>("myWash");
        QTest::addColumn<double>("myFact");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("paidAfter");
        // The other claim has used up the whole 600, so nothing is open any more, although this
        // copy still holds a reading of 600.
        QTest::newRow("offset twice in full") << 600.0 << 600.0 << 0.0 << msg::ChangedByOther() << 600.0;
        // A cash repayment draws on the same balance as an offset, so it is refused just as the
        // second offset is.
        QTest::newRow("repaid in cash after the full offset") << 600.0 << 0.0 << 600.0 << msg::ChangedByOther() << 600.0;
        // 600 - 200 leaves 400, and 300 + 100 uses it up exactly. This claim still states that
        // nothing was paid, and that alone is no reason to refuse it.
        QTest::newRow("the rest still open") << 200.0 << 300.0 << 100.0 << QString() << 600.0;
        // 401 fits the 600 this copy read but not the 400 that are left. The refusal therefore
        // speaks of a change by someone else, and the paid amount stays at 200.
        QTest::newRow("more than the rest") << 200.0 << 401.0 << 0.0 << msg::ChangedByOther() << 200.0;
        // Nobody else saves in this row. 600 + 0.01 already exceeds the balance the claim itself
        // states, so the message blames the entry and not another copy.
        QTest::newRow("more than it read, alone") << 0.0 << 600.0 << 0.01
                                                  << QStringLiteral("本次报销冲减与本次还款超出借款余额,不能保存!")
                                                  << 0.0;
    }
    void anAdvanceIsOffsetOnlyUpToWhatIsStillOpen() {
        QFETCH(double, otherWash);
        QFETCH(double, myWash);
        QFETCH(double, myFact);
        QFETCH(QString, refusal);
        QFETCH(double, paidAfter);
        PostingBook book;
        book.AddStaff();
        book.CheckIntegrityAtEnd();
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        const qint64 adv = AddAdvance(book, QStringLiteral("001"), 600);
        // Both copies list the advance as open with 600 owed.
        QCOMPARE(AdvancesLoad(book.Conn(), QStringLiteral("001")).value(0).before(), 600.0);
        if (otherWash > 0) {
            Connection other;
            other.Open(book.Path());
            // The two claims have different numbers, so a refusal cannot come from the check for
            // repeated numbers. The amount of 1000 also leaves room for each offset used here.
            ExpenseClaim theirs = Claim(QStringLiteral("202403001"), adv, 600, 0, otherWash, 0, 1000);
            QCOMPARE(ExpenseSave(other, theirs).kind, ExpenseSaveResult::Saved);
        }
        BookSnapshot before(book.Conn());
        // moneyPay is handed over as 0 on purpose: this is the reading from before the other
        // copy's save.
        ExpenseClaim mine = Claim(QStringLiteral("202403002"), adv, 600, 0, myWash, myFact, 1000);
        const ExpenseSaveResult r = ExpenseSave(book.Conn(), mine);
        QCOMPARE(r.text, refusal);
        QCOMPARE(r.kind, refusal.isEmpty() ? ExpenseSaveResult::Saved : ExpenseSaveResult::Refused);
        if (!refusal.isEmpty()) QCOMPARE(before.Changes(), QStringList());
        QCOMPARE(book.Scalar(QStringLiteral("select moneyPay from aEmpExpense where empEid=?"), {adv}).toDouble(),
                 paidAfter);
        if (refusal.isEmpty()) {
            // The line records the advance as it stood before this claim.
            QCOMPARE(book.Scalar(QStringLiteral("select MoneyPay from aExpenseDetail where ExpenseID='202403002'"))
                         .toDouble(),
                     otherWash);
            // The advance closes when the paid amount reaches its 600. In the only row that is
            // saved, 200 + 300 + 100 does so.
            QCOMPARE(book.Scalar(QStringLiteral("select dc from aEmpExpense where empEid=?"), {adv}).toInt(),
                     paidAfter == 600.0 ? 1 : 0);
        }
    }

    // The claim's employee, category and advances as the caller took them,
    // gone or changed since.
    void aClaimFindsItsCardsAndAdvancesAsTaken() {
        // Each case makes one change between building the claim and saving it. The function gets
        // both the book and the claim, because one case alters the claim instead of only the
        // stored rows.
        struct Case {
            const char* name;
            std::function<void(TestBook&, ExpenseClaim&)> change;
            QString refusal;
        };
        const Case cases[] = {
            {"category deleted", [](TestBook& b, ExpenseClaim&) { b.Exec(QStringLiteral("delete from aExpenseCat")); },
             QStringLiteral("费用类别“01”不存在,不能保存!")},
            {"category given another account",
             [](TestBook& b, ExpenseClaim&) { b.Exec(QStringLiteral("update aExpenseCat set catAcc='5501'")); },
             msg::ChangedByOther()},
            {"category made a parent",
             [](TestBook& b, ExpenseClaim&) { b.Exec(QStringLiteral("update aExpenseCat set catBase=0")); },
             msg::ChangedByOther()},
            {"advance gone", [](TestBook& b, ExpenseClaim&) { b.Exec(QStringLiteral("delete from aEmpExpense")); },
             msg::DeletedByOther()},
            {"another employee's advance",
             [](TestBook& b, ExpenseClaim& c) { c.offsets[0].expID = AddAdvance(b, QStringLiteral("002"), 600); },
             QStringLiteral("冲减的借款不是报销人员的借款,不能保存!")},
            {"employee deleted",
             [](TestBook& b, ExpenseClaim&) {
                 // With the advance gone as well, the refusal still names the employee, so the
                 // missing employee is reported ahead of the missing advance.
                 b.Exec(QStringLiteral("delete from aEmpExpense"));
                 b.Exec(QStringLiteral("delete from gEmployee where EmpID='001'"));
             },
             QStringLiteral("员工“001”不存在,不能保存!")},
            {"as taken", [](TestBook&, ExpenseClaim&) {}, QString()},
        };
        for (const Case& c : cases) {
            // A new book for each case, since the changes delete cards that the next case needs.
            PostingBook book;
            book.AddStaff();
            book.CheckIntegrityAtEnd();
            AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
            ExpenseClaim claim =
                Claim(QStringLiteral("202403001"), AddAdvance(book, QStringLiteral("001"), 600), 600, 0, 100, 0, 300);
            c.change(book, claim);
            // The snapshot follows the change, so it measures only what the save itself writes.
            BookSnapshot before(book.Conn());
            const ExpenseSaveResult r = ExpenseSave(book.Conn(), claim);
            // The loop has no data rows to label a failure, so the case's name goes into the
            // message. A failed check leaves the function and the remaining cases do not run.
            QVERIFY2(r.text == c.refusal, qPrintable(QString::fromUtf8(c.name) + u' ' + r.text));
            QVERIFY2((r.kind == ExpenseSaveResult::Saved) == c.refusal.isEmpty(), c.name);
            // Both sides must agree: nothing changed exactly when a refusal is expected. A
            // "successful" save that wrote nothing would fail here too.
            QVERIFY2(before.Changes().isEmpty() == !c.refusal.isEmpty(), c.name);
        }
    }

    void voucherChecks_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QVector<VoucherGridRow>>("rows");
        QTest::addColumn<QString>("message");
        // Cash account 1001 stands on the credit side, which suits a payment word but neither a
        // receipt nor a transfer word.
        const auto cashCredit = QVector<VoucherGridRow>{
            Line(QStringLiteral("报销"), QStringLiteral("5502"), QStringLiteral("10"), QString()),
            Line(QString(), QStringLiteral("1001"), QString(), QStringLiteral("10"))};
        // The debit is 100201, a code below bank account 1002. It has to be recognised by its
        // leading digits, as only "1002" is passed to the check.
        const auto bankDebit = QVector<VoucherGridRow>{
            Line(QStringLiteral("收回"), QStringLiteral("100201"), QStringLiteral("10"), QString()),
            Line(QString(), QStringLiteral("1133"), QString(), QStringLiteral("10"))};
        // This single line is unbalanced as well, yet the summary is what gets reported, so that
        // check comes first. Later lines may leave the summary blank, as the accepted vouchers
        // below do.
        QTest::newRow("first summary") << QStringLiteral("记")
                                       << QVector<VoucherGridRow>{Line(QString(), QStringLiteral("5502"),
                                                                       QStringLiteral("1"), QString())}
                                       << QStringLiteral("凭证第一行“摘要”不能为空。");
        QTest::newRow("unbalanced") << QStringLiteral("记")
                                    << QVector<VoucherGridRow>{Line(QStringLiteral("a"), QStringLiteral("5502"),
                                                                    QStringLiteral("10"), QString()),
                                                               Line(QString(), QStringLiteral("1001"), QString(),
                                                                    QStringLiteral("9.99"))}
                                    << QStringLiteral("凭证借贷金额不相等。");
        // As doubles the debits exceed 0.3 by a tiny amount; compared in cents the voucher
        // balances.
        QTest::newRow("0.1+0.2 against 0.3")
            << QStringLiteral("记")
            << QVector<VoucherGridRow>{Line(QStringLiteral("a"), QStringLiteral("5502"), QStringLiteral("0.1"), {}),
                                       Line({}, QStringLiteral("5501"), QStringLiteral("0.2"), {}),
                                       Line({}, QStringLiteral("1001"), {}, QStringLiteral("0.3"))}
            << QString();
        QTest::newRow("收 with cash on the credit")
            << QStringLiteral("收") << cashCredit << QStringLiteral("收款凭证借方至少有一个是“现金”或“银行”科目");
        // 现收 asks for cash itself on the debit, so a bank account does not satisfy it, while 银收
        // accepts the same rows.
        QTest::newRow("现收 with a bank debit")
            << QStringLiteral("现收") << bankDebit << QStringLiteral("收款凭证借方至少有一个是“现金”科目");
        QTest::newRow("银收 with a bank debit") << QStringLiteral("银收") << bankDebit << QString();
        QTest::newRow("银付 with cash credit")
            << QStringLiteral("银付") << cashCredit << QStringLiteral("付款凭证贷方至少有一个是“银行”科目");
        // The plain word 付 is content with cash or bank on the credit; 银付 above refuses the same
        // rows because it wants a bank account.
        QTest::newRow("付 with cash credit") << QStringLiteral("付") << cashCredit << QString();
        QTest::newRow("转 with a cash line")
            << QStringLiteral("转") << cashCredit << QStringLiteral("转账凭证借贷方不能出现“现金”或“银行”科目");
        // A blank account counts as neither cash nor bank, and blank amounts balance at zero, so
        // this check has no objection.
        QTest::newRow("转 without an account")
            << QStringLiteral("转") << QVector<VoucherGridRow>{Line(QStringLiteral("a"), {}, {}, {})} << QString();
    }
    void voucherChecks() {
        QFETCH(QString, word);
        QFETCH(QVector<VoucherGridRow>, rows);
        QFETCH(QString, message);
        QCOMPARE(VoucherCheck(rows, word, QStringLiteral("1001"), QStringLiteral("1002")), message);
    }

    void categoriesKeepTheirBaseFlagAndAreNeverOverwritten() {
        PostingBook book;
        book.AddStaff();
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        Connection& c = book.Conn();
        // The month budget comes as formatted currency text and must be stored as 1234.5. The
        // blank year budget and the "x" after it both end up as 0.
        CategoryEntry child{QStringLiteral("0103"), QStringLiteral("文具"),       QStringLiteral("01"),
                            QStringLiteral("5502"), QStringLiteral("￥1,234.50"), QString(),
                            QStringLiteral("x")};
        QCOMPARE(CategorySave(c, child, true), QString());
        // Gaining a child takes the base flag from 01, which AddCategory had set to 1.
        QCOMPARE(book.Scalar(QStringLiteral("select catBase from aExpenseCat where CatID='01'")).toInt(), 0);
        QCOMPARE(book.Scalar(QStringLiteral("select MonthBudget||'|'||YearBudget||'|'||CatRmainOriginal from "
                                            "aExpenseCat where CatID='0103'"))
                     .toString(),
                 QStringLiteral("1234.5|0|0"));
        // No claim exists yet: 01 is in use merely because it has a child, and 0103, with neither
        // child nor claim, is free.
        QVERIFY(CategoryInUse(c, QStringLiteral("01")));
        QVERIFY(!CategoryInUse(c, QStringLiteral("0103")));
        // A used category is neither replaced by a new entry nor changed.
        book.Exec(QStringLiteral("insert into aExpense(ExpenseID,Category,ExpFact,eYear,ePeriod) "
                                 "values('202403001','0103',12.5,2024,3),('202402001','0103',7,2024,2)"));
        child.name = QStringLiteral("新名");
        // The last argument tells a new entry (true) from an edit (false). A new entry fails on
        // the existing code, an edit on the claims that use the category.
        QCOMPARE(CategorySave(c, child, true), QStringLiteral("费用代码已经存在！"));
        QCOMPARE(CategorySave(c, child, false), QStringLiteral("当前的费用类别正被使用，不能编辑。"));
        QCOMPARE(CategoryDelete(c, QStringLiteral("0103")),
                 QStringLiteral("当前的费用类别正被使用，不能删除。"));
        const CategoryDetail d = CategoryRead(c, QStringLiteral("0103"));
        QCOMPARE(d.name + u'|' + d.parentName + u'|' + d.accountName, QStringLiteral("文具|办公费|管理费用"));
        // Only the March claim of 12.5 falls in the current period; the year adds February's 7 and
        // gives 19.5.
        QCOMPARE(d.totalPeriod, 12.5);
        QCOMPARE(d.totalYear, 19.5);
        // The used first-level code is no parent candidate any more.
        book.Exec(QStringLiteral("update aExpense set Category='01' where ExpenseID='202402001'"));
        // No row may come back at all, so the second-level 0103 is not offered as a parent either.
        QVERIFY(!book.Conn().Exists(CategoryParentCandidatesSql()));
        book.Exec(QStringLiteral("delete from aExpense"));
        QCOMPARE(CategoryDelete(c, QStringLiteral("0103")), QString());
        // With its last child deleted, 01 can be used as a base category again.
        QCOMPARE(book.Scalar(QStringLiteral("select catBase from aExpenseCat where CatID='01'")).toInt(), 1);
    }

    // This copy picks 01 as the parent of a new category 0103 (01 no claim
    // uses, its account 5502 taken for the child); the other copy then
    // works on 01 before this one saves.
    void aParentIsFoundAgainWhenTheChildIsSaved() {
        struct Case {
            const char* name;
            std::function<void(Connection&)> other;
            QString refusal;
        };
        const Case cases[] = {
            {"a claim of the other copy uses it",
             [](Connection& c) {
                 ExpenseClaim claim = Claim(QStringLiteral("202403001"), 0, 0, 0, 0, 0, 80);
                 // Claim() always adds one offset line, here with advance key 0. It is cleared
                 // because this claim concerns no advance.
                 claim.offsets.clear();
                 claim.net = 80;
                 // Inside the lambda a failed QCOMPARE returns from the lambda only. The test is
                 // marked as failed, but the loop goes on to the child's save.
                 QCOMPARE(ExpenseSave(c, claim).kind, ExpenseSaveResult::Saved);
             },
             QStringLiteral("当前的费用类别正被使用，不能编辑。")},
            {"deleted", [](Connection& c) { QCOMPARE(CategoryDelete(c, QStringLiteral("01")), QString()); },
             QStringLiteral("费用类别“01”不存在,不能保存!")},
            {"given another account",
             [](Connection& c) {
                 // An edit of 01 that changes only its account, to 5501. The child still carries
                 // the 5502 it took earlier, and that difference is what its save must notice.
                 CategoryEntry e{QStringLiteral("01"), QStringLiteral("办公费"), QString(), QStringLiteral("5501"),
                                 QString(),            QString(),                QString()};
                 QCOMPARE(CategorySave(c, e, false), QString());
             },
             msg::ChangedByOther()},
            {"left alone", [](Connection&) {}, QString()},
        };
        for (const Case& c : cases) {
            PostingBook book;
            book.AddStaff();
            book.CheckIntegrityAtEnd();
            AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
            // The starting point for each case: 01 is still offered as a parent when this copy
            // picks it.
            QVERIFY(book.Conn().Exists(CategoryParentCandidatesSql()));
            {
                Connection other;
                other.Open(book.Path());
                c.other(other);
            }
            // Taken after the other copy's work, so only the child's row and the parent's flag
            // could appear as changes.
            BookSnapshot before(book.Conn());
            const CategoryEntry child{QStringLiteral("0103"), QStringLiteral("文具"), QStringLiteral("01"),
                                      QStringLiteral("5502"), QString(),            QString(),
                                      QString()};
            QVERIFY2(CategorySave(book.Conn(), child, true) == c.refusal, c.name);
            QVERIFY2(before.Changes().isEmpty() == !c.refusal.isEmpty(), c.name);
        }
    }

    void queryDatesLeaveABlankBoundOpen() {
        PostingBook book;
        book.AddStaff();
        AddCategory(book, QStringLiteral("01"), QStringLiteral("办公费"), QStringLiteral("5502"));
        book.Exec(QStringLiteral("insert into aExpense(ExpenseID,ExpDate,EmpID,Category,ExpAmount,ExpFact) values"
                                 "('202403001','2024年03月02日','001','01',100,60),"
                                 "('202403002','2024年03月20日','002','01',50,50)"));
        ExpenseQueryFilter f;
        f.dateFrom = QStringLiteral("2024年03月01日");
        // An empty bound must drop out of the condition. Compared as text, it would lie before
        // every date and leave no rows.
        f.dateTo = QString();
        Recordset rs = ExpenseQueryClaimRows(book.Conn(), f);
        QCOMPARE(rs.RecordCount(), 2);
        // The claim of 20 March now falls outside, which leaves the one of 2 March.
        f.dateTo = QStringLiteral("2024年03月15日");
        QCOMPARE(ExpenseQueryClaimRows(book.Conn(), f).RecordCount(), 1);
        // The sums are keyed by category code and hold the claimed amount first, then the net: 100
        // and 60 for the one claim in range.
        const auto sums = ExpenseQueryCategorySums(book.Conn(), f);
        QCOMPARE(sums.value(QStringLiteral("01")), qMakePair(100.0, 60.0));
        // With the range switched off the dates still in the filter are ignored, so both
        // employees' claims add up: 100 + 50 and 60 + 50.
        f.dateRange = false;
        QCOMPARE(ExpenseQueryCategorySums(book.Conn(), f).value(QStringLiteral("01")), qMakePair(150.0, 110.0));
    }
};

// QTEST_MAIN supplies main() and runs the private slots. As the Q_OBJECT class is defined in a
// .cpp, its generated moc code has to be included after it.
QTEST_MAIN(TestExpenseRecords)
#include "test_expense_records.moc"
