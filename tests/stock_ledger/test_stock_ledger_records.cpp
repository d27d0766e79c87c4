// The opening balances and the adjustments written straight through their
// procedures, on the posting test book (2024, period 3, today 2024-03-15).
#include "accounting/auto_voucher.h"
#include "inventory/ledger/stock_ledger_records.h"
#include "platform/db/db_error.h"
#include "platform/runtime/runtime.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/book_integrity.h"
#include "support/posting_book.h"
#include "support/ui_script.h"

#include <QDateTime>
#include <QTest>

namespace {

void AddAdjustmentRow(PostingBook& book, const QString& number, const QString& date, int rowId = 1) {
    book.Exec(QStringLiteral("insert into aAccActivities(iYear,iPeriod,IsCreateVoucher,VoucherWord,VoucherID,OrderID,"
                             "iType,ItemID,RowID,Corp,iDate,DataSource,InQty,InTotal) "
                             "values(2024,3,0,'','',?,15,'A001',?,'',?,'财务库存入库调整',1,1)"),
              {number, rowId, date});
}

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
        cells << (rs.Value(8).toBool() ? QStringLiteral("zero") : QStringLiteral("NOT ZERO"))
              << QString::number(rs.Value(9).toBool() ? 1 : 0) << rs.Value(10).toString() << rs.Value(11).toString();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestStockLedgerRecords : public QObject {
    Q_OBJECT

private slots:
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
        SaveStockIniRows(book.Conn(), 2024, 3,
                         {{QStringLiteral("A001"), 10, 5, 50},
                          {QStringLiteral("A002"), 10, 5, 50},
                          {QStringLiteral("B001"), 4, 2, 8},
                          {QString(), 1, 1, 1},
                          {QStringLiteral("X001"), 1, 1, 1}},
                         true);
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|15|50|80|5.33"));
        QCOMPARE(book.Balance(QStringLiteral("A002")), QStringLiteral("10|10|50|50|5"));
        QCOMPARE(book.Balance(QStringLiteral("B001")), QStringLiteral("4|0|8|0|0"));
        QCOMPARE(book.Balance(QStringLiteral("C001")), QStringLiteral("7|7|70|70|10"));
        QCOMPARE(book.Balance(QStringLiteral("X001")), QString()); // after the first blank code
        QCOMPARE(book.Scalar(QStringLiteral("select SysValue from gSystem where SysID='AccStockIsIni'")).toString(),
                 QStringLiteral("True"));
        QVERIFY(StockIniConfirmed(book.Conn()));

        // Saved again unconfirmed: one row per item, the setting back to False.
        SaveStockIniRows(book.Conn(), 2024, 3, {{QStringLiteral("A001"), 2, 3, 6}}, false);
        QCOMPARE(book.Count(QStringLiteral("aAccItems"), QStringLiteral("ItemID='A001'")), 1);
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("2|7|6|36|5.14"));
        QVERIFY(!StockIniConfirmed(book.Conn()));
    }

    void openingBalancesFailWhole() {
        PostingBook book;
        book.SetLedger(QStringLiteral("A001"), 1, 1);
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
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("1|1|1|1|1"));
        QVERIFY(!StockIniConfirmed(book.Conn()));
    }

    void iniFlagReadings_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("True") << "True" << true << true;
        QTest::newRow("False") << "False" << true << false;
        QTest::newRow("other text") << "Yes" << true << false;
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
        QTest::newRow("value only in") << true << true << 10.0 << 100.0 << 0.0 << 30.0 << "10|10|100|130|13";
        QTest::newRow("value only out") << false << true << 10.0 << 100.0 << 0.0 << 30.0 << "10|10|100|70|7";
        QTest::newRow("in without row") << true << false << 0.0 << 0.0 << 4.0 << 10.0 << "0|4|0|10|2.5";
        QTest::newRow("out without row") << false << false << 0.0 << 0.0 << 5.0 << 50.0 << "0|-5|0|-50|10";
        QTest::newRow("value out at no stock") << false << true << 0.0 << 0.0 << 0.0 << 20.0 << "0|0|0|-20|0";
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
        const AdjustmentSaveResult r = SaveAdjustment(book.Conn(), OneLine(isIn, QStringLiteral("A001"), qty, amount),
                                                      QStringLiteral("System"), 2024, 3);
        QVERIFY(r.saved);
        QCOMPARE(book.Balance(QStringLiteral("A001")), balance);
        const QString q = rt::NumberText(qty), a = rt::NumberText(amount);
        const QString expected = isIn ? QStringLiteral("15|财务库存入库调整|A001|1|%1|0|%2|0|zero|0||").arg(q, a)
                                      : QStringLiteral("16|财务库存出库调整|A001|1|0|%1|0|%2|zero|0||").arg(q, a);
        QCOMPARE(Moves(book, QStringLiteral("20240315001")), QStringList{expected});
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
    }

    void voucherWithoutValueIsNotNamed() {
        // Lines with quantities but no value: no voucher, so the movements name none.
        PostingBook book;
        book.CheckIntegrityAtEnd();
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
        QCOMPARE(book.Count(QStringLiteral("aAccActivities"), QStringLiteral("IsCreateVoucher<>0 or VoucherWord<>'' or "
                                                                             "VoucherID<>''")),
                 0);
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
        a.makeVoucher = true;
        a.voucherWord = QStringLiteral("记");
        a.debitAcc = QStringLiteral("1243");
        a.creditAcc = QStringLiteral("1911");
        UiScript ui;
        const AdjustmentSaveResult r = SaveAdjustment(book.Conn(), a, QStringLiteral("System"), 2024, 3);
        QVERIFY(r.saved);
        QCOMPARE(r.voucherNo, QStringLiteral("2"));
        QCOMPARE(book.VoucherLines(QStringLiteral("20240315001")),
                 (QStringList{QStringLiteral("记|2|1|1243|30|0|财务库存入库调整|0"),
                              QStringLiteral("记|2|2|1911|0|30|财务库存入库调整|0")}));
        QCOMPARE(book.Movements(QStringLiteral("20240315001")),
                 QStringList{QStringLiteral("15|财务库存入库调整|A001|1|0|0|30|0|0|0|0|0|0|记|2")});
        // Accounts that do not suit the word: the voucher is kept, marked incomplete.
        a.number = QStringLiteral("20240315002");
        a.creditAcc = QString();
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
        if (!docRuleOn) book.SwitchRule(code, false);
        UiScript ui;
        ui.SetFailOnUnexpected(false);
        MakeAutoVoucher(code, QStringLiteral("C01"), QStringLiteral("F9"), 351, QStringLiteral("2024年03月15日"), false,
                        QString(), false, QStringLiteral("增值税发票"), QStringLiteral("A001|"), QStringLiteral("3|"),
                        QStringLiteral("351|"), QString());
        QCOMPARE(book.Movements(QStringLiteral("F9")), movement.isEmpty() ? QStringList() : QStringList{movement});
        QVERIFY(!book.Conn().Exists(QStringLiteral("select 1 from aVoucher where Description='结转销售成本'")));
    }

    void adjustmentNumbers() {
        PostingBook book;
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("2024年03月15日"), 2024, 3),
                 QStringLiteral("20240315001"));
        // The highest serial of the day counts, whatever dates the rows bear.
        AddAdjustmentRow(book, QStringLiteral("20240315002"), QStringLiteral("2024年03月01日"));
        AddAdjustmentRow(book, QStringLiteral("20240315009"), QStringLiteral("2024年03月15日"));
        AddAdjustmentRow(book, QStringLiteral("20240316004"), QStringLiteral("2024年03月16日"));
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("2024年03月15日"), 2024, 3),
                 QStringLiteral("20240315010"));
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("2024-3-16"), 2024, 3), QStringLiteral("20240316005"));
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("no date"), 2024, 3), QStringLiteral("20240315010"));
        AddAdjustmentRow(book, QStringLiteral("2024031600012"), QStringLiteral("2024年03月16日"));
        QCOMPARE(NextAdjustmentNo(book.Conn(), QStringLiteral("2024-3-16"), 2024, 3), QStringLiteral("2024031600013"));

        // A number an adjustment of the period bears is refused, with nothing written.
        Adjustment taken = OneLine(true, QStringLiteral("A001"), 1, 1);
        taken.number = QStringLiteral("20240315009");
        const AdjustmentSaveResult r = SaveAdjustment(book.Conn(), taken, QStringLiteral("System"), 2024, 3);
        QVERIFY(!r.saved);
        QVERIFY(r.duplicate);
        QCOMPARE(r.replacement, QStringLiteral("20240315010"));
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 4);
        QCOMPARE(book.Count(QStringLiteral("aAccItems")), 0);
    }
};

QTEST_MAIN(TestStockLedgerRecords)
#include "test_stock_ledger_records.moc"
