// The opening balances and the adjustments written straight through their
// procedures, on the posting test book (2024, period 3, today 2024-03-15).
#include "accounting/auto_voucher.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "inventory/ledger/stock_ledger_records.h"
#include "platform/db/db_error.h"
#include "platform/runtime/runtime.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/book_integrity.h"
#include "support/reconciliation_check.h"
#include "support/posting_book.h"
#include "support/ui_script.h"

#include <QDateTime>
#include <QTest>

namespace {

// Writes the movement row alone, with no ledger balance and no voucher, so the number tests can
// place any number beside any row date.
void AddAdjustmentRow(PostingBook& book, const QString& number, const QString& date, int rowId = 1) {
    book.Exec(QStringLiteral("insert into aAccActivities(iYear,iPeriod,IsCreateVoucher,VoucherWord,VoucherID,OrderID,"
                             "iType,ItemID,RowID,Corp,iDate,DataSource,InQty,InTotal) "
                             "values(2024,3,0,'','',?,15,'A001',?,'',?,'财务库存入库调整',1,1)"),
              {number, rowId, date});
}

// The line's seen reading is left at its default. A test whose item already has a ledger balance
// must fill it in before saving, because the save is refused when the reading no longer matches
// the ledger.
Adjustment OneLine(bool isIn, const QString& item, double qty, double amount) {
    Adjustment a;
    a.number = QStringLiteral("20240315001");
    a.date = QStringLiteral("2024年03月15日");
    a.isIn = isIn;
    a.makeVoucher = false;
    a.lines = {{item, qty, amount}};
    return a;
}

// The movements of an adjustment as "iType|DataSource|ItemID|RowID|InQty|OutQty|InTotal|OutTotal|others zero|
// IsCreateVoucher|VoucherWord|VoucherID".
QStringList Moves(PostingBook& book, const QString& number) {
    // Rows come back in autoid order, the order of writing, so a test can compare the whole list
    // at once.
    QStringList out;
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("select iType,DataSource,ItemID,RowID,InQty,OutQty,InTotal,OutTotal,"
                       "InAllTotal=0 and OutAllTotal=0 and InTax=0 and OutTax=0 and TaxRate=0 and Corp='',"
                       "IsCreateVoucher,VoucherWord,VoucherID from aAccActivities where OrderID=? order by autoid"),
        {number});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << rs.Value(c).toString();
        for (int c = 4; c < 8; ++c) cells << PostingBook::Num(rs.Value(c));
        // Column 8 is the combined test of the tax, tax-inclusive and Corp fields: one cell stands
        // for all of them, and a single value left in any of them turns it to NOT ZERO.
        cells << (rs.Value(8).toBool() ? QStringLiteral("zero") : QStringLiteral("NOT ZERO"))
              << QString::number(rs.Value(9).toBool() ? 1 : 0) << rs.Value(10).toString() << rs.Value(11).toString();
        out << cells.join(u'|');
    }
    return out;
}

// An adjustment of one item as a user decides it from the balance read:
// "all out" takes out the quantity and the value held, "to N" brings the
// value to N by a value-only line, in or out; with its voucher.
Adjustment Decided(const QString& number, const QString& item, const QString& kind, const LedgerBalance& seen) {
    // makeVoucher is left at the default of Adjustment, and the two-copy test relies on that
    // default producing a voucher.
    Adjustment a;
    a.number = number;
    a.date = QStringLiteral("2026年12月20日");
    // The voucher word has to belong to the scheme the book uses, so it is chosen from the loaded
    // setting instead of being fixed.
    a.voucherWord = gVoucherWordScheme == 2   ? QStringLiteral("转")
                    : gVoucherWordScheme == 3 ? QStringLiteral("转账")
                                              : QStringLiteral("记");
    // The reading travels with the line. The save compares it with the ledger, which is how a
    // balance moved in the meantime is noticed.
    AdjustmentLine line{item, 0, 0, seen};
    if (kind == QLatin1String("all out")) {
        a.isIn = false;
        line.qty = seen.qty;
        line.amount = seen.total;
    } else {
        // The first three characters, "to ", are cut off and the rest is the target. From
        // 70109.62, "to 60000" gives an outward line of 10109.62 and "to 80000" an inward line of
        // 9890.38; the quantity stays 0 in both.
        const double target = kind.mid(3).toDouble();
        a.isIn = target > seen.total;
        line.amount = RoundTo(qAbs(target - seen.total), 2);
    }
    // Stock account 1243 is debited when value comes in and credited when it goes out, with 1911
    // on the other side. The two-copy test measures the value taken out by the credits of 1243.
    a.debitAcc = a.isIn ? QStringLiteral("1243") : QStringLiteral("1911");
    a.creditAcc = a.isIn ? QStringLiteral("1911") : QStringLiteral("1243");
    a.lines = {line};
    return a;
}

} // namespace

// Qt Test runs each private slot as a test, feeding it the rows of the slot with the same name
// plus _data. Each test builds its own book, so no test depends on rows another one wrote.
class TestStockLedgerRecords : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The two-copy test moves today to December 2026, and
    // without this reset the date would carry over into the tests after it.
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    void openingBalancesAddThePeriodsMovements() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        // A001 already moved in 5 worth 30 this period; A002 has no movement;
        // B001's opening plus its movements come to nothing.
        book.Exec(QStringLiteral("insert into aAccActivities(iYear,iPeriod,OrderID,iType,ItemID,RowID,InQty,OutQty,"
                                 "InTotal,OutTotal) values(2024,3,'QT1',12,'A001',1,5,0,30,0),"
                                 "(2024,3,'QC1',14,'B001',1,0,4,0,8),(2024,2,'OLD',12,'A002',1,9,0,90,0)"));
        book.SetLedger(QStringLiteral("C001"), 7, 70); // not listed: stays
        // Saved unconfirmed first, then again: one row per item.
        QCOMPARE(SaveStockIniRows(book.Conn(), 2024, 3, {{QStringLiteral("A001"), 2, 3, 6}}, false), QString());
        // A balance reads opening quantity, current quantity, opening value, current value, cost.
        // The opening of 2 worth 6 plus the movement of 5 worth 30 gives 7 worth 36, and 36 / 7 =
        // 5.14.
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("2|7|6|36|5.14"));
        QVERIFY(!StockIniConfirmed(book.Conn()));
        // The second save replaces the first opening instead of adding to it: A001 becomes 10 + 5
        // = 15 units worth 50 + 30 = 80, at 80 / 15 = 5.33.
        QCOMPARE(SaveStockIniRows(book.Conn(), 2024, 3,
                                  {{QStringLiteral("A001"), 10, 5, 50},
                                   {QStringLiteral("A002"), 10, 5, 50},
                                   {QStringLiteral("B001"), 4, 2, 8},
                                   {QString(), 1, 1, 1},
                                   {QStringLiteral("X001"), 1, 1, 1}},
                                  true),
                 QString());
        QCOMPARE(book.Count(QStringLiteral("aAccItems"), QStringLiteral("ItemID='A001'")), 1);
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|15|50|80|5.33"));
        // The 9 units worth 90 of A002 moved in period 2, so they are not added to the opening of
        // period 3.
        QCOMPARE(book.Balance(QStringLiteral("A002")), QStringLiteral("10|10|50|50|5"));
        // 4 - 4 units and 8 - 8 in value leave nothing. The cost is then 0, as there is no
        // quantity to divide by.
        QCOMPARE(book.Balance(QStringLiteral("B001")), QStringLiteral("4|0|8|0|0"));
        QCOMPARE(book.Balance(QStringLiteral("C001")), QStringLiteral("7|7|70|70|10"));
        QCOMPARE(book.Balance(QStringLiteral("X001")), QString()); // after the first blank code
        QCOMPARE(book.Scalar(QStringLiteral("select SysValue from gSystem where SysID='AccStockIsIni'")).toString(),
                 QStringLiteral("True"));
        QVERIFY(StockIniConfirmed(book.Conn()));
    }

    // Two copies of the program have the openings open; one confirms them.
    // What the other saves from its own reading, confirmed or not, is
    // refused: confirmed openings are never rewritten, nor unconfirmed.
    void confirmedOpeningsAreNeverRewritten_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("saved again confirmed") << true;
        QTest::newRow("saved again open") << false;
    }
    void confirmedOpeningsAreNeverRewritten() {
        QFETCH(bool, confirm);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        // A second connection to the same book file plays the other copy of the program.
        Connection other;
        other.Open(book.Path());
        // Both connections see open balances before either one saves, so the later refusal has to
        // come from a check made at the save itself.
        QVERIFY(!StockIniConfirmed(book.Conn()) && !StockIniConfirmed(other));
        QCOMPARE(SaveStockIniRows(other, 2024, 3, {{QStringLiteral("A001"), 10, 5, 50}}, true), QString());
        // The list mixes a changed A001 with a new A002, so the test sees both an overwrite and an
        // insert being refused.
        const QString refusal =
            SaveStockIniRows(book.Conn(), 2024, 3, {{QStringLiteral("A001"), 4, 1, 4}, {QStringLiteral("A002"), 1, 1, 1}},
                             confirm);
        QCOMPARE(refusal, QStringLiteral("财务库存初始化设置已经启用,不可以修改。"));
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|10|50|50|5"));
        // A002 had no row before, so an empty balance shows that no part of the refused list was
        // written.
        QCOMPARE(book.Balance(QStringLiteral("A002")), QString());
        QVERIFY(StockIniConfirmed(book.Conn()));
    }

    // A failure on a later item has to undo the earlier ones. A001 comes first in the list and
    // could be written, then B001 is stopped by the trigger.
    void openingBalancesFailWhole() {
        PostingBook book;
        book.SetLedger(QStringLiteral("A001"), 1, 1);
        // The trigger fires on inserts of B001 only. B001 has no row in this book, so saving its
        // opening has to insert one.
        book.Exec(QStringLiteral("create trigger no_b before insert on aAccItems when new.ItemID='B001' "
                                 "begin select raise(abort,'refused'); end"));
        bool failed = false;
        try {
            SaveStockIniRows(book.Conn(), 2024, 3,
                             {{QStringLiteral("A001"), 10, 5, 50}, {QStringLiteral("B001"), 1, 1, 1}}, true);
        } catch (const DbError&) {
            failed = true;
        }
        QVERIFY(failed);
        // The old figures must be back, not 10 worth 50, and the confirmed flag must still be off;
        // otherwise a half-written set of openings could be locked against correction.
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("1|1|1|1|1"));
        QVERIFY(!StockIniConfirmed(book.Conn()));
    }

    void iniFlagReadings_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("True") << "True" << true << true;
        QTest::newRow("False") << "False" << true << false;
        // The row exists but its text is not True, so the flag counts as present and the openings
        // as unconfirmed.
        QTest::newRow("other text") << "Yes" << true << false;
        // A null string stands for a missing row. An empty but non-null string would take the
        // update branch of the test instead.
        QTest::newRow("no row") << QString() << false << false;
    }
    void iniFlagReadings() {
        QFETCH(QString, value);
        QFETCH(bool, exists);
        QFETCH(bool, confirmed);
        PostingBook book;
        if (value.isNull())
            book.Exec(QStringLiteral("delete from gSystem where SysID='AccStockIsIni'"));
        else
            book.Exec(QStringLiteral("update gSystem set SysValue=? where SysID='AccStockIsIni'"), {value});
        QCOMPARE(StockIniFlagExists(book.Conn()), exists);
        QCOMPARE(StockIniConfirmed(book.Conn()), confirmed);
    }

    void adjustmentMovesTheBalance_data() {
        QTest::addColumn<bool>("isIn");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<double>("startQty");
        QTest::addColumn<double>("startTotal");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("balance");
        // A line without quantity changes the value and the cost but not the units: 100 + 30 = 130
        // over 10 units is 13. The opening figures stay as they were.
        QTest::newRow("value only in") << true << true << 10.0 << 100.0 << 0.0 << 30.0 << "10|10|100|130|13";
        QTest::newRow("value only out") << false << true << 10.0 << 100.0 << 0.0 << 30.0 << "10|10|100|70|7";
        // An item without a ledger row gets one with a zero opening, and 10 / 4 gives the cost of
        // 2.5.
        QTest::newRow("in without row") << true << false << 0.0 << 0.0 << 4.0 << 10.0 << "0|4|0|10|2.5";
        // Taking out of an item that has no row is allowed and leaves the balance negative: -50 /
        // -5 gives a cost of 10.
        QTest::newRow("out without row") << false << false << 0.0 << 0.0 << 5.0 << 50.0 << "0|-5|0|-50|10";
        // With no units there is nothing to divide by, so the cost is 0 although a value of -20
        // remains.
        QTest::newRow("value out at no stock") << false << true << 0.0 << 0.0 << 0.0 << 20.0 << "0|0|0|-20|0";
        // All 10 units go but only 90 of the 100 in value, so 10 stays on an item without stock,
        // again at cost 0.
        QTest::newRow("out all the stock") << false << true << 10.0 << 100.0 << 10.0 << 90.0 << "10|0|100|10|0";
    }
    void adjustmentMovesTheBalance() {
        QFETCH(bool, isIn);
        QFETCH(bool, hasRow);
        QFETCH(double, startQty);
        QFETCH(double, startTotal);
        QFETCH(double, qty);
        QFETCH(double, amount);
        QFETCH(QString, balance);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        if (hasRow) book.SetLedger(QStringLiteral("A001"), startQty, startTotal);
        Adjustment adj = OneLine(isIn, QStringLiteral("A001"), qty, amount);
        // Read just before the save so that the line matches the ledger. This is done for an item
        // without a row as well.
        adj.lines[0].seen = AdjustmentLedgerReading(book.Conn(), QStringLiteral("A001"), 2024, 3);
        const AdjustmentSaveResult r = SaveAdjustment(book.Conn(), adj, QStringLiteral("System"), 2024, 3);
        QVERIFY(r.saved);
        QCOMPARE(book.Balance(QStringLiteral("A001")), balance);
        const QString q = rt::NumberText(qty), a = rt::NumberText(amount);
        // An inward adjustment is type 15 and fills the In columns; an outward one is type 16 and
        // fills the Out columns. The tail "0||" is the voucher flag switched off with a blank word
        // and number.
        const QString expected = isIn ? QStringLiteral("15|财务库存入库调整|A001|1|%1|0|%2|0|zero|0||").arg(q, a)
                                      : QStringLiteral("16|财务库存出库调整|A001|1|0|%1|0|%2|zero|0||").arg(q, a);
        QCOMPARE(Moves(book, QStringLiteral("20240315001")), QStringList{expected});
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
    }

    void voucherWithoutValueIsNotNamed() {
        // Lines with quantities but no value: no voucher, so the movements name none.
        PostingBook book;
        book.CheckIntegrityAtEnd();
        // Neither item has a ledger row in this book, so the default reading on both lines is
        // accepted.
        Adjustment a = OneLine(true, QStringLiteral("A001"), 2, 0);
        a.lines.append({QStringLiteral("A002"), 1, 0});
        a.makeVoucher = true;
        a.voucherWord = QStringLiteral("记");
        a.debitAcc = QStringLiteral("1243");
        a.creditAcc = QStringLiteral("1911");
        const AdjustmentSaveResult r = SaveAdjustment(book.Conn(), a, QStringLiteral("System"), 2024, 3);
        QVERIFY(r.saved);
        QVERIFY(!r.voucherWritten);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        // A movement must not carry a voucher word or number when no voucher was written, or it
        // would point at a voucher that does not exist.
        QCOMPARE(book.Count(QStringLiteral("aAccActivities"), QStringLiteral("IsCreateVoucher<>0 or VoucherWord<>'' or "
                                                                             "VoucherID<>''")),
                 0);
        // Both lines are still recorded as movements; only the voucher is left out.
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 2);
    }

    void voucherNumberIsDrawnAtTheSave() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetLedger(QStringLiteral("A001"), 10, 100);
        // A voucher saved elsewhere takes number 1 before the adjustment is saved.
        book.Exec(
            QStringLiteral("insert into aVoucher(TransID,Line,VoucherType,StampDate,AccID,Debit,Credit,[Year],"
                           "Period,IsFalse,DataSourceID) values('1','1','记','2024年03月10日','1001',5,0,2024,3,0,'X'),"
                           "('1','2','记','2024年03月10日','1133',0,5,2024,3,0,'X')"));
        Adjustment a = OneLine(true, QStringLiteral("A001"), 0, 30);
        // Typed in by hand, this must equal the balance set above, 10 units worth 100, or the save
        // would be refused.
        a.lines[0].seen = {10, 100};
        a.makeVoucher = true;
        a.voucherWord = QStringLiteral("记");
        a.debitAcc = QStringLiteral("1243");
        a.creditAcc = QStringLiteral("1911");
        UiScript ui;
        const AdjustmentSaveResult r = SaveAdjustment(book.Conn(), a, QStringLiteral("System"), 2024, 3);
        QVERIFY(r.saved);
        // Number 1 is taken by the voucher inserted above, so the save draws 2 and reports it back
        // to the caller.
        QCOMPARE(r.voucherNo, QStringLiteral("2"));
        // A line reads word, number, line, account, debit, credit, text, incomplete mark. The 30
        // is debited to 1243 and credited to 1911.
        QCOMPARE(book.VoucherLines(QStringLiteral("20240315001")),
                 (QStringList{QStringLiteral("记|2|1|1243|30|0|财务库存入库调整|0"),
                              QStringLiteral("记|2|2|1911|0|30|财务库存入库调整|0")}));
        QCOMPARE(book.Movements(QStringLiteral("20240315001")),
                 QStringList{QStringLiteral("15|财务库存入库调整|A001|1|0|0|30|0|0|0|0|0|0|记|2")});
        // Accounts that do not suit the word: the voucher is kept, marked incomplete.
        a.number = QStringLiteral("20240315002");
        // The first save added 30 in value and no units, so the item now stands at 10 worth 130
        // and the second adjustment has to carry that reading.
        a.lines[0].seen = {10, 130};
        a.creditAcc = QString();
        // The message has to be announced before the save, because it comes up while the save is
        // running.
        ui.ExpectMessage(QStringLiteral("自动转账设置有错误"));
        QVERIFY(SaveAdjustment(book.Conn(), a, QStringLiteral("System"), 2024, 3).saved);
        QCOMPARE(book.VoucherLines(QStringLiteral("20240315002")).value(0),
                 QStringLiteral("记|3|1|1243|30|0|财务库存入库调整|1"));
        QVERIFY(ui.Verify());
        book.Exec(QStringLiteral(
            "update aVoucher set IsFalse=0, AccID=iif(Line='2','1911',AccID) where DataSourceID='20240315002'"));
    }

    void saleOfAnItemWithoutCostNamesAVoucherThatExists_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("docRuleOn");
        QTest::addColumn<QString>("movement");
        // The cost voucher is not written for a cost of 0: the document's own voucher carries the movement.
        QTest::newRow("1005 shipment") << "1005" << true << "3|销售发货|A001|1|0|3|0|0|0|351|0|51|0.17|记|1";
        QTest::newRow("1003 return") << "1003" << true << "4|销售退货|A001|1|3|0|0|0|351|0|51|0|0.17|记|1";
        // With no voucher written at all the goods still leave the ledger, under no voucher.
        QTest::newRow("1005 own rule off") << "1005" << false << "3|销售发货|A001|1|0|3|0|0|0|351|0|51|0.17||";
    }
    void saleOfAnItemWithoutCostNamesAVoucherThatExists() {
        QFETCH(QString, code);
        QFETCH(bool, docRuleOn);
        QFETCH(QString, movement);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        // Switching off the rule of the document's own code leaves no voucher that the movement
        // could name.
        if (!docRuleOn) book.SwitchRule(code, false);
        UiScript ui;
        ui.SetFailOnUnexpected(false);
        // Items, quantities and amounts are parallel lists closed by a bar, here with one entry
        // each: A001, 3 units, 351. The item has no ledger balance in this book, hence its cost of
        // 0.
        MakeAutoVoucher(code, QStringLiteral("C01"), QStringLiteral("F9"), 351, QStringLiteral("2024年03月15日"), false,
                        QString(), false, QStringLiteral("增值税发票"), QStringLiteral("A001|"), QStringLiteral("3|"),
                        QStringLiteral("351|"), QString());
        QCOMPARE(book.Movements(QStringLiteral("F9")), movement.isEmpty() ? QStringList() : QStringList{movement});
        // A cost voucher is recognised by its description, so this would catch one written for a
        // cost of 0.
        QVERIFY(!book.Conn().Exists(QStringLiteral("select 1 from aVoucher where Description='结转销售成本'")));
    }

    // Two copies of the program on the sample book read item 0201001 in the
    // ledger (45 units worth 70,109.62) and each decides an adjustment from
    // that reading; one saves, then the other saves what it decided, under
    // the next number. The second is refused whole when the first moved the
    // item's balance, and goes through when the first adjusted another item.
    void adjustmentsFromOneReadingOfTwoCopies_data() {
        QTest::addColumn<QString>("firstItem");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("balance"); // 0201001's CurrentQty|CurrentTotal at the end
        QTest::newRow("both take all out") << "0201001" << "all out" << "all out" << true << "0|0";
        // Refusing matters even when both want the same result: the second line would take off
        // another 10109.62 and leave 49890.38 instead of 60000.
        QTest::newRow("both bring the value to 60,000") << "0201001" << "to 60000" << "to 60000" << true << "45|60000";
        // Decided from 70109.62, the second line is 9890.38 inward. On top of 60000 it would give
        // 69890.38, neither the old value nor the 80000 wanted.
        QTest::newRow("down to 60,000, then up to 80,000") << "0201001" << "to 60000" << "to 80000" << true
                                                           << "45|60000";
        // "other" is not an item code; the test replaces it with a real item that has stock.
        QTest::newRow("the other copy adjusted another item") << "other" << "all out" << "all out" << false << "0|0";
    }
    void adjustmentsFromOneReadingOfTwoCopies() {
        QFETCH(QString, firstItem);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, refused);
        QFETCH(QString, balance);
        rt::SetToday(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestBook book(TestBook::Sample);
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        // Copied only after the login and the loading of settings and period, since the globals
        // are taken from the sample book.
        const int year = gCurYear, period = gCurPeriod;
        const QString item = QStringLiteral("0201001");
        // Ordering by code makes the pick the same on each run, and a quantity above 0 gives the
        // first copy something to take out.
        if (firstItem == QLatin1String("other"))
            firstItem = book.Scalar(QStringLiteral("select ItemID from aAccItems where iYear=? and iPeriod=? and "
                                                   "ItemID<>? and CurrentQty>0 order by ItemID"),
                                    {year, period, item})
                            .toString();
        Connection other;
        other.Open(book.Path());
        // Both read.
        const LedgerBalance mine = AdjustmentLedgerReading(book.Conn(), item, year, period);
        // Two fixed decimals are asked for because the default format keeps six significant digits
        // and would show 70109.6.
        QCOMPARE(QStringLiteral("%1|%2").arg(mine.qty).arg(mine.total, 0, 'f', 2), QStringLiteral("45|70109.62"));
        const LedgerBalance theirs = AdjustmentLedgerReading(other, firstItem, year, period);
        const QString number = NextAdjustmentNo(book.Conn(), QStringLiteral("2026年12月20日"), year, period);
        // The sample book may already hold credits on 1243 in this period, so the sum is kept and
        // subtracted at the end.
        const double credited1243 = book.Scalar(QStringLiteral("select ifnull(sum(Credit),0) from aVoucher where "
                                                               "AccID='1243' and Period=?"),
                                                {period})
                                        .toDouble();
        // The other copy saves first.
        QVERIFY(SaveAdjustment(other, Decided(number, firstItem, first, theirs), QStringLiteral("System"), year, period)
                    .saved);
        // Counted after the first copy's save, so any later difference comes from the second save
        // alone.
        const int moves = book.Count(QStringLiteral("aAccActivities")), lines = book.Count(QStringLiteral("aVoucher"));
        // This copy saves what it decided from its own reading.
        const QString next = NextAdjustmentNo(book.Conn(), QStringLiteral("2026年12月20日"), year, period);
        UiScript ui;
        const AdjustmentSaveResult r =
            SaveAdjustment(book.Conn(), Decided(next, item, second, mine), QStringLiteral("System"), year, period);
        QVERIFY(ui.Verify());
        QCOMPARE(r.saved, !refused);
        // Read again from the ledger. A refused second save must leave what the first one made of
        // the item.
        const LedgerBalance end = AdjustmentLedgerReading(book.Conn(), item, year, period);
        QCOMPARE(QStringLiteral("%1|%2").arg(end.qty).arg(end.total), balance);
        if (refused) {
            QCOMPARE(r.refusal, QStringLiteral("货品“0201001”的财务库存已经变动，请重新录入该货品！"));
            // The caller is told which item moved, so it can have that one entered again.
            QCOMPARE(r.changedItem, item);
            // Nothing of it: no movement, no voucher, its number still free.
            QCOMPARE(book.Count(QStringLiteral("aAccActivities")), moves);
            QCOMPARE(book.Count(QStringLiteral("aVoucher")), lines);
            // The refused number can be used for the next attempt, because no movement bears it.
            QVERIFY(!AdjustmentNumberUsed(book.Conn(), next, year, period));
        } else {
            QVERIFY(r.voucherWritten);
        }
        // 1243 carries each value taken out once.
        const double takenOut =
            RoundTo(book.Scalar(QStringLiteral("select ifnull(sum(Credit),0) from aVoucher where AccID='1243' and "
                                               "Period=?"),
                                {period})
                            .toDouble() -
                        credited1243,
                    2);
        // When the first copy takes all out, its whole value is credited, plus the second copy's
        // if that was saved. Otherwise the second save was refused and just the first counts:
        // 70109.62 - 60000 = 10109.62.
        const double expected = first == QLatin1String("all out") ? theirs.total + (refused ? 0 : mine.total)
                                                                  : RoundTo(mine.total - 60000, 2);
        QCOMPARE(takenOut, RoundTo(expected, 2));
        // The book is whole and reconciles, but for the quantities the
        // adjustments meant to take out of the ledger alone.
        VERIFY_BOOK_INTEGRITY(book.Conn());
        QVERIFY(IsReconcilingBook(book.Conn()));
        QStringList meant;
        // Builds the exact line the reconciliation reports when an item still has goods in stock
        // but its ledger quantity is 0.
        const auto takenFromLedger = [](const QString& id, double qty) {
            return QStringLiteral("货品 %1：货品数量 %2，存货核算数量 0").arg(id).arg(qty);
        };
        // Only "all out" changes a quantity. The "to" adjustments move value alone and must add no
        // difference to the report.
        if (first == QLatin1String("all out")) meant << takenFromLedger(firstItem, theirs.qty);
        if (second == QLatin1String("all out") && !refused) meant << takenFromLedger(item, mine.qty);
        meant.sort();
        QStringList found = ReconciliationProblems(book.Conn());
        // Both lists are sorted so that the order of reporting does not matter. The comparison is
        // exact, so one extra problem fails the test.
        found.sort();
        QCOMPARE(found, meant);
    }

    void adjustmentNumbers() {
        PostingBook book;
        // With no adjustment yet, the number is the day as eight digits followed by serial 001.
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("2024年03月15日"), 2024, 3),
                 QStringLiteral("20240315001"));
        // The highest serial of the day counts, whatever dates the rows bear.
        AddAdjustmentRow(book, QStringLiteral("20240315002"), QStringLiteral("2024年03月01日"));
        AddAdjustmentRow(book, QStringLiteral("20240315009"), QStringLiteral("2024年03月15日"));
        AddAdjustmentRow(book, QStringLiteral("20240316004"), QStringLiteral("2024年03月16日"));
        // The serial is read from the number itself: 009 is the highest for the 15th and gives
        // 010, while 20240316004 belongs to another day.
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("2024年03月15日"), 2024, 3),
                 QStringLiteral("20240315010"));
        // The date may be written in another form; it is brought to 20240316 before the search,
        // and 004 is followed by 005.
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("2024-3-16"), 2024, 3), QStringLiteral("20240316005"));
        // Text that is no date falls back to today, the 15th, and so gives the same number as
        // above.
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("no date"), 2024, 3), QStringLiteral("20240315010"));
        // This serial has five digits, 00012. It counts as 12, above 4, and the next number keeps
        // the width: 00013.
        AddAdjustmentRow(book, QStringLiteral("2024031600012"), QStringLiteral("2024年03月16日"));
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("2024-3-16"), 2024, 3), QStringLiteral("2024031600013"));

        // A number an adjustment of the period bears is refused, with nothing written.
        Adjustment taken = OneLine(true, QStringLiteral("A001"), 1, 1);
        taken.number = QStringLiteral("20240315009");
        const AdjustmentSaveResult r = SaveAdjustment(book.Conn(), taken, QStringLiteral("System"), 2024, 3);
        QVERIFY(!r.saved);
        QVERIFY(r.duplicate);
        // The refusal brings the next free number with it, so the caller can offer it at once.
        QCOMPARE(r.replacement, QStringLiteral("20240315010"));
        // These are the four rows inserted above. The helper writes no ledger balances, so the
        // empty aAccItems below shows that the refused save left none either.
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 4);
        QCOMPARE(book.Count(QStringLiteral("aAccItems")), 0);
    }
};

// The test class is declared in a .cpp file, so its generated moc code has to be included here for
// the Q_OBJECT parts to link.
QTEST_MAIN(TestStockLedgerRecords)
#include "test_stock_ledger_records.moc"
