// Cash and bank accounts, settlement methods, transfer slips with their audit,
// and the rows of the cash and bank journal, on a book with March 2024 current.
#include "accounting/cashbank/cashbank_records.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"
#include "support/posting_book.h"

#include <QTest>

namespace {

// The tests compare refusals with these texts character by character, so rewording a message in
// the records code breaks them. The account functions and the settlement method functions are both
// held to this same pair.
const QString kNoChange = QStringLiteral("当前记录正在被使用，不能修改。");
const QString kNoDelete = QStringLiteral("当前记录正在被使用，不能删除。");

// Writes the row straight into aCashBank instead of through CashBankSave, so a test can place an
// account in a period other than the current one. CurrentBal starts equal to BeginBal and all
// turnovers at zero, as if nothing had been posted yet. The account code follows the kind: 1001
// for cash, 100201 for bank, which a slip read later turns into the account names 现金 and 工商银行.
void AddAccount(TestBook& book, const QString& name, bool isCash, double begin, int period = 3) {
    book.Exec(QStringLiteral("insert into aCashBank(CBName,IsCash,AccID,BankName,BankAccounts,BeginBal,CurrentBal,"
                             "cDebit,cCredit,YDebit,YCredit,cYear,cPeriod) values(?,?,?,'','',?,?,0,0,0,0,2024,?)"),
              {name, isCash ? 1 : 0, isCash ? QStringLiteral("1001") : QStringLiteral("100201"), begin, begin, period});
}

// Sets only what a user would enter. The kind, account name and method name stay empty here and
// are filled when BankAccessRead loads the stored slip.
BankAccessLine Line(const QString& name, double in, double out, const QString& method = QString()) {
    BankAccessLine l;
    l.cbName = name;
    l.gotoIn = in;
    l.gotoOut = out;
    l.payMentID = method;
    return l;
}

// Nothing is validated here, so the same helper also builds the incomplete slips that
// BankAccessCheck must reject.
BankAccessDoc Slip(const QString& id, const QString& date, QVector<BankAccessLine> lines) {
    BankAccessDoc d;
    d.orderID = id;
    d.date = date;
    d.lines = std::move(lines);
    return d;
}

// Returns opening balance, period in, period out, year in, year out and current balance, in that
// order, for March 2024 only. Without such a row the list stays empty, so a comparison with six
// numbers fails instead of reading past the end of the result.
QVariantList Balances(TestBook& book, const QString& name) {
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("select BeginBal,cDebit,cCredit,YDebit,YCredit,CurrentBal from aCashBank "
                       "where CBName=? and cYear=2024 and cPeriod=3"),
        {name});
    // Stays empty when the account has no row in March.
    QVariantList v;
    if (rs.IsEOF()) return v;
    for (int i = 0; i < 6; ++i) v << rs.Fields(i).Value().toDouble();
    return v;
}

// Joins the first nine cells: 6 is the amount in, 7 the amount out and 8 the running balance.
QString RowText(const JournalRow& r) { return r.cells.mid(0, 9).join(u'|'); }

} // namespace

// Each test builds its own PostingBook, so none depends on rows left by another. The save and
// delete functions report through their return value: an empty string means done, any other text
// is the refusal shown to the user. That is why success is written as a comparison with QString().
class TestCashBankRecords : public QObject {
    Q_OBJECT

private slots:
    // Follows one account through creation, a refused duplicate and a replacement. The opening
    // balance is handed over as text and must arrive as a number, both in BeginBal and in
    // CurrentBal.
    void accountSavedWithNegativeOpeningAndChangedWhileSingle() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        CashBankEntry e;
        // The blanks around the name are deliberate: the queries below look for the bare name, so
        // the save has to trim it before storing and before comparing with existing names.
        e.name = QStringLiteral("  现金箱 ");
        e.accID = QStringLiteral("1001");
        e.beginBal = QStringLiteral("-1234.5");
        QCOMPARE(CashBankSave(book.Conn(), e, true), QString());
        QCOMPARE(book.Scalar(QStringLiteral("select BeginBal from aCashBank where CBName='现金箱'")).toDouble(),
                 -1234.5);
        QCOMPARE(book.Scalar(QStringLiteral("select CurrentBal from aCashBank where CBName='现金箱'")).toDouble(),
                 -1234.5);
        // A second new account of the same name is refused; nothing is added.
        QVERIFY(CashBankSave(book.Conn(), e, true).contains(QStringLiteral("已经存在")));
        // Still one row, so the refused save left the first account alone.
        QCOMPARE(book.Count(QStringLiteral("aCashBank")), 1);
        // Changed while it has one row and no slip: the row is replaced.
        e.isCash = false;
        e.accID = QStringLiteral("100201");
        e.bankName = QStringLiteral("工商银行");
        // The amount may carry a currency sign and thousands separators; this text is stored as
        // 2000.
        e.beginBal = QStringLiteral("￥2,000.00");
        QCOMPARE(CashBankSave(book.Conn(), e, false), QString());
        QCOMPARE(book.Count(QStringLiteral("aCashBank")), 1);
        // CurrentBal moves along with the new opening balance, from -1234.5 to 2000, which is
        // possible because no slip has touched the account.
        QCOMPARE(book.Scalar(QStringLiteral("select IsCash||'|'||AccID||'|'||BankName||'|'||CurrentBal "
                                            "from aCashBank"))
                     .toString(),
                 QStringLiteral("0|100201|工商银行|2000"));
        // Outside integrated mode the account code is stored empty.
        gIsCombine = false;
        // beginBal is left unset here, and the last check of this test expects it to be stored as
        // 0.
        CashBankEntry plain;
        plain.name = QStringLiteral("备用金");
        plain.accID = QStringLiteral("1001");
        QCOMPARE(CashBankSave(book.Conn(), plain, true), QString());
        QCOMPARE(book.Scalar(QStringLiteral("select AccID from aCashBank where CBName='备用金'")).toString(),
                 QString());
        QCOMPARE(book.Scalar(QStringLiteral("select CurrentBal from aCashBank where CBName='备用金'")).toDouble(), 0.0);
    }

    // An account counts as in use for either of two reasons: it has rows in more than one period,
    // or a slip line names it. Either one blocks both change and deletion.
    void accountInUseIsNeitherChangedNorDeleted() {
        PostingBook book;
        // Two rows of one name, for periods 2 and 3, and no slip: the carried-over period alone
        // makes this account in use.
        AddAccount(book, QStringLiteral("两期"), true, 100, 2);
        AddAccount(book, QStringLiteral("两期"), true, 100, 3);
        AddAccount(book, QStringLiteral("有单"), false, 0);
        AddAccount(book, QStringLiteral("空闲"), true, 0);
        // Only a detail line is inserted, without a slip head, so the check has to find the
        // account through aBankAccessDetail.
        book.Exec(QStringLiteral("insert into aBankAccessDetail(OrderID,RowID,CBName,GotoIn,GotoOut) "
                                 "values('20240301001',1,'有单',10,0)"));
        CashBankEntry e;
        // Differs from the stored 100, so the count of rows with BeginBal=100 below would drop if
        // a refused save had written anyway.
        e.beginBal = QStringLiteral("5");
        for (const QString name : {QStringLiteral("两期"), QStringLiteral("有单")}) {
            QVERIFY(CashBankInUse(book.Conn(), name));
            e.name = name;
            QCOMPARE(CashBankSave(book.Conn(), e, false), kNoChange);
            QCOMPARE(CashBankDelete(book.Conn(), name), kNoDelete);
        }
        QCOMPARE(book.Count(QStringLiteral("aCashBank"), QStringLiteral("CBName='两期' and BeginBal=100")), 2);
        QCOMPARE(book.Count(QStringLiteral("aCashBank"), QStringLiteral("CBName='有单'")), 1);
        // One row and no slip line, so this account is free and the delete goes through.
        QVERIFY(!CashBankInUse(book.Conn(), QStringLiteral("空闲")));
        QCOMPARE(CashBankDelete(book.Conn(), QStringLiteral("空闲")), QString());
        QCOMPARE(book.Count(QStringLiteral("aCashBank"), QStringLiteral("CBName='空闲'")), 0);
    }

    // Each row is a statement that makes one kind of document refer to method 01. The column
    // holding the method has a different name in several of these tables, so a new kind of
    // document needs its own row here and its own lookup in PayTermInUse.
    void settlementMethodInUseByAnyDocument_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("collection") << "insert into sCollection(CollectId,PayMentMode) values('SK1','01')";
        QTest::newRow("payment") << "insert into pPayBill(PayMethod) values('01')";
        QTest::newRow("sales order") << "insert into sOrder(PayType) values('01')";
        // Purchase orders and transfer lines count too, so a method is never
        // deleted from under them.
        QTest::newRow("purchase order") << "insert into pOrder(PayMethod) values('01')";
        QTest::newRow("transfer line") << "insert into aBankAccessDetail(OrderID,RowID,PayMentID) values('x',1,'01')";
    }

    void settlementMethodInUseByAnyDocument() {
        QFETCH(QString, sql);
        PostingBook book;
        // The method comes with the test book and is free at first, so the inserted document is
        // what makes it used.
        QVERIFY(!PayTermInUse(book.Conn(), QStringLiteral("01")));
        book.Exec(sql);
        QVERIFY(PayTermInUse(book.Conn(), QStringLiteral("01")));
        QCOMPARE(PayTermDelete(book.Conn(), QStringLiteral("01")), kNoDelete);
        QCOMPARE(PayTermSave(book.Conn(), {QStringLiteral("01"), QStringLiteral("改名"), QString()}, false), kNoChange);
        // The refused save carried the name 改名 and no account; the old name and account 1001 must
        // both still be there.
        QCOMPARE(book.Scalar(QStringLiteral("select PayMethod||'|'||CashBank from aPayTerms where PayMentID='01'"))
                     .toString(),
                 QStringLiteral("现金|1001"));
    }

    // The last argument of PayTermSave tells a new method from a changed one: with true an
    // existing code is refused, with false the stored row is rewritten.
    void settlementMethodSavedChangedAndDeleted() {
        PostingBook book;
        QCOMPARE(
            PayTermSave(book.Conn(), {QStringLiteral("09"), QStringLiteral("汇票"), QStringLiteral("100201")}, true),
            QString());
        QVERIFY(PayTermSave(book.Conn(), {QStringLiteral("09"), QStringLiteral("又一个"), QString()}, true)
                    .contains(QStringLiteral("已经存在")));
        // A blank account text stores no account.
        QCOMPARE(
            PayTermSave(book.Conn(), {QStringLiteral("09"), QStringLiteral("银行汇票"), QStringLiteral(" ")}, false),
            QString());
        // The count shows that the change did not add a second row. Joining with NULL gives NULL
        // in SQL, so the match also proves that the blank account is stored as an empty string.
        QCOMPARE(book.Scalar(QStringLiteral("select count(*)||'|'||PayMethod||'|'||CashBank from aPayTerms "
                                            "where PayMentID='09'"))
                     .toString(),
                 QStringLiteral("1|银行汇票|"));
        QCOMPARE(PayTermDelete(book.Conn(), QStringLiteral("09")), QString());
        QCOMPARE(book.Count(QStringLiteral("aPayTerms"), QStringLiteral("PayMentID='09'")), 0);
    }

    // Each row gives the slip numbers already stored, the date asked for and the number expected
    // next. A number is the date as eight digits followed by a serial.
    void slipNumbersFollowTheHighestOfTheDay_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("next");
        const QString d = QStringLiteral("2024年03月20日");
        QTest::newRow("none") << QStringList{} << d << "20240320001";
        QTest::newRow("two") << QStringList{"20240320001", "20240320002"} << d << "20240320003";
        // Only 20240320004 counts: two numbers belong to the neighbouring days, although one has
        // the higher serial 050, and two contain letters. So the serial goes from 4 to 5.
        QTest::newRow("other days and letters")
            << QStringList{"20240320004", "20240321009", "20240319050", "20240320A99", "2024032099x"} << d
            << "20240320005";
        // The new serial keeps the width of the highest one found: 05 is followed by 06, not 006.
        QTest::newRow("two-digit serial") << QStringList{"2024032005"} << d << "2024032006";
        // 999 is followed by 1000, so the number grows by a digit instead of wrapping round.
        QTest::newRow("past 999") << QStringList{"20240320999", "20240320998"} << d << "202403201000";
        // A number without any serial counts as serial 0, so the next is 001.
        QTest::newRow("bare day") << QStringList{"20240320"} << d << "20240320001";
        // As text 2024032009 sorts after 20240320010, because 9 is compared with 1. As numbers the
        // serials are 9 and 10, so the next is 011; a plain text maximum would pick the wrong one.
        QTest::newRow("numeric value, not text order")
            << QStringList{"2024032009", "20240320010"} << d << "20240320011";
        // In the test book today is 15 March 2024, so the stored 001 of that day is followed by
        // 002.
        QTest::newRow("blank is today") << QStringList{"20240315001"} << ""
                                        << "20240315002";
        // Text that cannot be read as a date is treated like a blank one.
        QTest::newRow("no date is today") << QStringList{} << "abc"
                                          << "20240315001";
        // The single-digit month is padded, giving 20240320 just as the long form of the date
        // does.
        QTest::newRow("dash date") << QStringList{} << "2024-3-20"
                                   << "20240320001";
    }

    void slipNumbersFollowTheHighestOfTheDay() {
        QFETCH(QStringList, stored);
        QFETCH(QString, date);
        QFETCH(QString, next);
        PostingBook book;
        // Only slip heads are stored, so the highest number is sought in aBankAccess.
        for (const QString& id : stored)
            book.Exec(QStringLiteral("insert into aBankAccess(OrderID,OrderType) values(?,1)"), {id});
        QCOMPARE(GetNextBankOrderID(book.Conn(), date), next);
    }

    // With no voucher in the book the default is the first day of the current period; after that
    // it is the latest voucher date within that period.
    void defaultDateIsLatestVoucherOrPeriodStart() {
        PostingBook book;
        QCOMPARE(BankAccessDefaultDate(book.Conn()), QStringLiteral("2024年03月01日"));
        book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate) "
                                 "values(2024,3,'记','1',1,'2024年03月18日')"));
        // This voucher is later than the one of 18 March but belongs to period 4, so it must not
        // move the default.
        book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate) "
                                 "values(2024,4,'记','1',1,'2024年04月02日')"));
        QCOMPARE(BankAccessDefaultDate(book.Conn()), QStringLiteral("2024年03月18日"));
    }

    // Follows a slip from plain save through audit to the refusals afterwards. Only the audit
    // posts: money in is added to the period and year debit and to the current balance, money out
    // to the credits and taken off the balance, while BeginBal stays as it was.
    void auditMovesBalancesOnce() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddAccount(book, QStringLiteral("A"), true, 100);
        AddAccount(book, QStringLiteral("B"), false, 1000);
        BankAccessDoc doc = Slip(QStringLiteral("20240310001"), QStringLiteral("2024年03月10日"),
                                 {Line(QStringLiteral("A"), 500, 0, QStringLiteral("01")),
                                  Line(QStringLiteral("B"), 0, 500, QStringLiteral("02"))});
        QCOMPARE(BankAccessCheck(doc), BankAccessGap::None);
        // The third argument says whether the slip is new, the fourth whether to audit it in the
        // same call.
        QCOMPARE(BankAccessSave(book.Conn(), doc, true, false), QString());
        // A plain save moves no balance.
        QCOMPARE(Balances(book, QStringLiteral("A")), (QVariantList{100.0, 0.0, 0.0, 0.0, 0.0, 100.0}));

        BankAccessDoc loaded;
        QVERIFY(BankAccessRead(book.Conn(), QStringLiteral("20240310001"), loaded));
        QCOMPARE(loaded.lines.size(), 2);
        // None of these three texts was set on the slip that was saved. The read derives them from
        // the account's cash or bank kind, its account code and the method code.
        QCOMPARE(loaded.lines[0].kind + loaded.lines[0].accName + loaded.lines[0].payMethod,
                 QStringLiteral("现金类现金现金"));
        QCOMPARE(loaded.lines[1].kind + loaded.lines[1].accName + loaded.lines[1].payMethod,
                 QStringLiteral("银行类工商银行转账支票"));
        QCOMPARE(loaded.totalIn, 500.0);
        QVERIFY(!loaded.isCheck);
        QCOMPARE(BankAccessSave(book.Conn(), loaded, false, true), QString());
        // A receives 500: 100 + 500 = 600.
        QCOMPARE(Balances(book, QStringLiteral("A")), (QVariantList{100.0, 500.0, 0.0, 500.0, 0.0, 600.0}));
        // B pays 500: 1000 - 500 = 500.
        QCOMPARE(Balances(book, QStringLiteral("B")), (QVariantList{1000.0, 0.0, 500.0, 0.0, 500.0, 500.0}));
        QCOMPARE(book.Scalar(QStringLiteral("select IsCheck from aBankAccess")).toInt(), 1);

        // An audited slip is audited, changed and deleted never again.
        QVERIFY(BankAccessRead(book.Conn(), QStringLiteral("20240310001"), loaded));
        QVERIFY(loaded.isCheck);
        // The slip was read again first, so the document itself already says it is audited. The
        // case where it still says unaudited is tested with two connections further down.
        QCOMPARE(BankAccessSave(book.Conn(), loaded, false, true),
                 QStringLiteral("该存取款单已审核过，因此您不能重复审核！"));
        QCOMPARE(BankAccessSave(book.Conn(), loaded, false, false),
                 QStringLiteral("该存取款单已审核过，因此您不能修改！"));
        QCOMPARE(BankAccessDelete(book.Conn(), QStringLiteral("20240310001")),
                 QStringLiteral("该存取款单已审核过，因此您不能删除！"));
        // Had the second audit posted, A would stand at 1100.
        QCOMPARE(Balances(book, QStringLiteral("A")), (QVariantList{100.0, 500.0, 0.0, 500.0, 0.0, 600.0}));
        QCOMPARE(book.Count(QStringLiteral("aBankAccessDetail")), 2);
    }

    // An audit is all or nothing. A comes first on the slip and could be posted, but the second
    // account has no March row to post to, so A must end up untouched as well.
    void auditOfAnAccountWithoutARowOfThePeriodIsRefusedWhole() {
        PostingBook book;
        AddAccount(book, QStringLiteral("A"), true, 100);
        AddAccount(book, QStringLiteral("旧账户"), true, 50, 2); // no row in March
        BankAccessDoc doc = Slip(QStringLiteral("20240310001"), QStringLiteral("2024年03月10日"),
                                 {Line(QStringLiteral("A"), 30, 0), Line(QStringLiteral("旧账户"), 0, 30)});
        // The plain save succeeds because it only needs the account to exist in some period; a row
        // in the current period is demanded by the audit.
        QCOMPARE(BankAccessSave(book.Conn(), doc, true, false), QString());
        QCOMPARE(BankAccessSave(book.Conn(), doc, false, true),
                 QStringLiteral("账户“旧账户”在当前会计期间没有记录，不能审核！"));
        // The refused audit leaves the slip as it was saved before: unaudited and with both lines.
        QCOMPARE(book.Scalar(QStringLiteral("select IsCheck from aBankAccess")).toInt(), 0);
        QCOMPARE(book.Count(QStringLiteral("aBankAccessDetail")), 2);
        QCOMPARE(Balances(book, QStringLiteral("A")), (QVariantList{100.0, 0.0, 0.0, 0.0, 0.0, 100.0}));
    }

    // Two copies of the program on one book: this copy read a slip (or took
    // an account into a new one), the other then audited, deleted or removed
    // what it relies on. Each write here reads the book again and refuses,
    // leaving the other copy's work and the balances as they are.
    void writesFollowWhatAnotherCopyDidMeanwhile() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddAccount(book, QStringLiteral("A"), true, 100);
        AddAccount(book, QStringLiteral("B"), false, 1000);
        AddAccount(book, QStringLiteral("空闲"), true, 0);
        BankAccessDoc doc = Slip(QStringLiteral("20240310001"), QStringLiteral("2024年03月10日"),
                                 {Line(QStringLiteral("A"), 500, 0), Line(QStringLiteral("B"), 0, 500)});
        QCOMPARE(BankAccessSave(book.Conn(), doc, true, false), QString());
        // Keeps the unaudited state in memory. The later calls with it must go by the book, not by
        // this flag.
        BankAccessDoc seen;
        QVERIFY(BankAccessRead(book.Conn(), doc.orderID, seen));
        QVERIFY(!seen.isCheck);

        // A second connection to the same database file stands in for the other running copy.
        Connection other;
        other.Open(book.Path());
        BankAccessDoc theirs;
        QVERIFY(BankAccessRead(other, doc.orderID, theirs));
        QCOMPARE(BankAccessSave(other, theirs, false, true), QString()); // the other copy audits it
        // Here the slip still shows unaudited: its delete, change and audit are refused.
        QCOMPARE(BankAccessDelete(book.Conn(), seen.orderID), QString::fromUtf8(kAuditedNoDelete));
        QCOMPARE(BankAccessSave(book.Conn(), seen, false, false), QString::fromUtf8(kAuditedNoChange));
        QCOMPARE(BankAccessSave(book.Conn(), seen, false, true), QString::fromUtf8(kAuditedNoAudit));
        // The balances show one posting of 500, made by the other copy.
        QCOMPARE(Balances(book, QStringLiteral("A")), (QVariantList{100.0, 500.0, 0.0, 500.0, 0.0, 600.0}));
        QCOMPARE(book.Count(QStringLiteral("aBankAccessDetail")), 2);

        // A slip the other copy deleted is not reported deleted here.
        BankAccessDoc open = Slip(QStringLiteral("20240311001"), QStringLiteral("2024年03月11日"),
                                  {Line(QStringLiteral("A"), 20, 0)});
        QCOMPARE(BankAccessSave(book.Conn(), open, true, false), QString());
        QCOMPARE(BankAccessDelete(other, open.orderID), QString());
        // The delete finds no such slip any more and says so, instead of returning the empty
        // string that means success.
        QCOMPARE(BankAccessDelete(book.Conn(), open.orderID), QStringLiteral("数据已被其他用户删除！"));

        // An account the other copy deleted after this copy took it into a new slip.
        QCOMPARE(CashBankDelete(other, QStringLiteral("空闲")), QString());
        // The valid line for A comes first, so a save that wrote line by line without undoing
        // would leave traces in the counts and balances checked below.
        BankAccessDoc late = Slip(QStringLiteral("20240312001"), QStringLiteral("2024年03月12日"),
                                  {Line(QStringLiteral("A"), 0, 10), Line(QStringLiteral("空闲"), 10, 0)});
        QCOMPARE(BankAccessSave(book.Conn(), late, true, false), QStringLiteral("账户“空闲”不存在,不能保存!"));
        QCOMPARE(BankAccessSave(book.Conn(), late, true, true), QStringLiteral("账户“空闲”不存在,不能保存!"));
        // Only the audited slip remains with its two lines: the second slip was deleted and the
        // third was refused both times.
        QCOMPARE(book.Count(QStringLiteral("aBankAccess")), 1);
        QCOMPARE(book.Count(QStringLiteral("aBankAccessDetail")), 2);
        QCOMPARE(Balances(book, QStringLiteral("A")), (QVariantList{100.0, 500.0, 0.0, 500.0, 0.0, 600.0}));
    }

    // First the completeness check, which needs no database, then what the save does with blank
    // lines, duplicates and deletion.
    void slipChecksAndDelete() {
        PostingBook book;
        AddAccount(book, QStringLiteral("A"), true, 0);
        // Starts at -1 so that the index compared below must have come from BankAccessCheck.
        int line = -1;
        // The slip has no lines either, but the missing number is reported first; in the next case
        // a missing date likewise comes before missing lines.
        QCOMPARE(BankAccessCheck(Slip(QString(), QStringLiteral("x"), {}), &line), BankAccessGap::OrderID);
        QCOMPARE(BankAccessCheck(Slip(QStringLiteral("1"), QString(), {}), &line), BankAccessGap::Date);
        QCOMPARE(BankAccessCheck(Slip(QStringLiteral("1"), QStringLiteral("d"), {}), &line), BankAccessGap::NoLines);
        // The second line names an account but has neither an amount in nor out, so it counts as
        // empty; its index is reported from zero, hence 1.
        QCOMPARE(BankAccessCheck(Slip(QStringLiteral("1"), QStringLiteral("d"),
                                      {Line(QStringLiteral("A"), 1, 0), Line(QStringLiteral("A"), 0, 0)}),
                                 &line),
                 BankAccessGap::EmptyLine);
        QCOMPARE(line, 1);
        // The third line has no account name and ends the slip: its 99 and the 5 after it are
        // neither stored nor totalled.
        BankAccessDoc doc = Slip(QStringLiteral("20240310001"), QStringLiteral("2024年03月10日"),
                                 {Line(QStringLiteral("A"), 0.1, 0), Line(QStringLiteral("A"), 0.2, 0),
                                  Line(QString(), 99, 0), Line(QStringLiteral("A"), 5, 0)});
        QCOMPARE(BankAccessSave(book.Conn(), doc, true, false), QString());
        // The save writes the total back into the document. In binary 0.1 + 0.2 is not exactly
        // 0.3, but QCOMPARE compares doubles with a tolerance.
        QCOMPARE(doc.totalIn, 0.3); // lines after the first blank one are not saved
        QCOMPARE(book.Count(QStringLiteral("aBankAccessDetail")), 2);
        // The number is taken by now, so saving the same slip as new is refused.
        QVERIFY(BankAccessSave(book.Conn(), doc, true, false).contains(QStringLiteral("已经存在")));
        QCOMPARE(BankAccessDelete(book.Conn(), doc.orderID), QString());
        // Head and lines go together; a leftover line would keep its account and method in use.
        QCOMPARE(book.Count(QStringLiteral("aBankAccess")) + book.Count(QStringLiteral("aBankAccessDetail")), 0);
    }

    // The journal opens with the account's opening balance, lists audited slips with a running
    // balance and closes with a period and a year total. Here the balance runs 1000, 1500 after
    // the 500 in, and 1300 after the 200 out.
    void journalOfOneAccountInOnePeriod() {
        PostingBook book;
        AddAccount(book, QStringLiteral("现金箱"), true, 1000);
        BankAccessDoc in = Slip(QStringLiteral("20240305001"), QStringLiteral("2024年03月05日"),
                                {Line(QStringLiteral("现金箱"), 500, 0, QStringLiteral("01"))});
        BankAccessDoc out = Slip(QStringLiteral("20240312001"), QStringLiteral("2024年03月12日"),
                                 {Line(QStringLiteral("现金箱"), 0, 200)});
        // Saved without audit, so its 999 must appear neither as a row nor in the totals.
        BankAccessDoc open = Slip(QStringLiteral("20240313001"), QStringLiteral("2024年03月13日"),
                                  {Line(QStringLiteral("现金箱"), 0, 999)});
        QCOMPARE(BankAccessSave(book.Conn(), in, true, true), QString());
        QCOMPARE(BankAccessSave(book.Conn(), out, true, true), QString());
        QCOMPARE(BankAccessSave(book.Conn(), open, true, false), QString()); // never shown

        JournalFilter f;
        // Switches the date limits off.
        f.dateRange = false;
        const QVector<JournalRow> rows = JournalRows(book.Conn(), f);
        QStringList got;
        for (const JournalRow& r : rows)
            got << RowText(r) + QStringLiteral("|L%1%2").arg(r.level).arg(r.bold ? "B" : "");
        // Each text is the nine cells followed by the row's level, with B added for a bold row.
        // The opening row is on level 1 and the others on level 2; only the two totals are bold.
        QCOMPARE(got, (QStringList{
                          "||现金箱|||期初余额|||1000|L1",
                          "2024年03月05日|20240305001|现金箱|System|现金||500||1500|L2",
                          "2024年03月12日|20240312001|现金箱|System||||200|1300|L2",
                          "本期累计||现金箱||||500|200|1300|L2B",
                          "本年累计||现金箱||||500|200|1300|L2B",
                      }));
        // Nothing passes: no rows at all.
        f.dateRange = true;
        // All slips are from March, so even the opening and total rows are left out.
        f.dateFrom = QStringLiteral("2024年04月01日");
        QVERIFY(JournalRows(book.Conn(), f).isEmpty());
    }

    // When the range starts after the first of the month, the opening row must include audited
    // slips dated before it, or every balance below would be off by their amount.
    void journalFromMidMonthOpensWithTheRealBalance() {
        PostingBook book;
        AddAccount(book, QStringLiteral("现金箱"), true, 1000);
        AddAccount(book, QStringLiteral("银行"), false, 0);
        BankAccessDoc in = Slip(QStringLiteral("20240305001"), QStringLiteral("2024年03月05日"),
                                {Line(QStringLiteral("现金箱"), 500, 0)});
        // One slip touches both accounts; the filter below must pick out only the cash line.
        BankAccessDoc out = Slip(QStringLiteral("20240312001"), QStringLiteral("2024年03月12日"),
                                 {Line(QStringLiteral("现金箱"), 0, 200), Line(QStringLiteral("银行"), 200, 0)});
        QCOMPARE(BankAccessSave(book.Conn(), in, true, true), QString());
        QCOMPARE(BankAccessSave(book.Conn(), out, true, true), QString());
        JournalFilter f;
        f.dateFrom = QStringLiteral("2024年03月10日");
        f.dateTo = QStringLiteral("2024年03月31日");
        f.oneAccount = true;
        f.cbName = QStringLiteral("现金箱");
        const QVector<JournalRow> rows = JournalRows(book.Conn(), f);
        // The opening row, the single cash line within the range and the two totals.
        QCOMPARE(rows.size(), 4);
        // The opening 1000 plus the 500 received on 5 March, before the range begins.
        QCOMPARE(rows[0].cells[8], QStringLiteral("1500"));
        QCOMPARE(rows[1].cells[1] + u'|' + rows[1].cells[8], QStringLiteral("20240312001|1300"));
        // The period total counts only the rows within the range, so the 500 of 5 March is missing
        // from the amount in but is still part of the balance 1300.
        QCOMPARE(rows[2].cells.mid(6, 3).join(u'|'), QStringLiteral("0|200|1300"));
        QCOMPARE(rows[3].cells[0], QStringLiteral("本年累计"));
    }
};

// Supplies main and the application object. The moc file has to be included below because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestCashBankRecords)
#include "test_cashbank_records.moc"
