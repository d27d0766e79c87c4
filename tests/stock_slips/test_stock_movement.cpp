// The stock movement document and the saves of the two slips, without a
// window: what a slip writes into the movement, the item level and the
// warehouse level, the numbering, the refusals and the vouchers.
#include "common/messages.h"
#include "inventory/slips/stock_movement.h"
#include "inventory/slips/stock_slip_records.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"
#include "slip_fixture.h"
#include "support/ui_script.h"

#include <QDateTime>
#include <QTest>

namespace {

// Saves slips into a fresh test book and compares the rows the save leaves behind, read back with
// plain SQL as strings of figures joined by "|". Most tests follow one path: build the book, add
// the slip fixture, bend a row or two with direct updates, save a slip, then check the result and
// the tables. A refused save is checked twice, by its message and by the tables still holding the
// fixture's figures. The last test reads the two slip lists instead of saving. The slip dates lie
// before the fixed today, so a value taken from the wrong date shows up.
StockSlip InSlip(const QString& number, const QString& type = QStringLiteral("8")) {
    StockSlip s;
    s.number = number;
    s.date = QStringLiteral("2024年03月10日");
    s.warehouseId = QStringLiteral("01");
    s.typeId = type;
    s.deptId = QStringLiteral("D1");
    s.registerId = QStringLiteral("E01");
    s.receiverId = QStringLiteral("E02");
    s.verifierId = QStringLiteral("E01");
    return s;
}

// Only the default type differs from InSlip, so the tests that cover both directions can use
// InSlip for a stock-out as well.
StockSlip OutSlip(const QString& number, const QString& type = QStringLiteral("6")) {
    StockSlip s = InSlip(number, type);
    return s;
}

// The price may be left out because a stock-out takes its cost from the warehouse, not from the
// row. With an empty unit the quantity counts as it stands: 5 of A001 is saved as 5, while 2 of
// A002 in 箱 becomes 24.
StockSlipRow Row(const QString& item, double qty, double price = 0, const QString& unit = QString(),
                 const QString& note = QString()) {
    StockSlipRow r;
    r.itemId = item;
    r.qty = qty;
    r.price = price;
    r.unit = unit;
    r.packageNote = note;
    return r;
}

} // namespace

// Every test makes its own book, so no test depends on the rows of another or on their order. A
// slot named after a test with _data added is not a test: QtTest calls it first, and the test then
// runs once for each row it adds.
class TestStockMovement : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test and each data row. Today decides the drawn slip numbers
    // and the date put in for a blank one, so the expected texts below hold only with this day
    // set.
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    void stockInWritesMovementAndBothLevels() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddSlipFixture(book);
        book.Exec(QStringLiteral("update iItem set MultiPackageNote='箱#1~台#12~' where ItemID='A002'"));
        StockSlip s = InSlip(QString());
        // A002 in boxes of 12 at 240 a box; a row without an item is skipped,
        // a row with quantity 0 too; A001 lands on top of its stock.
        s.rows = {Row(QStringLiteral("A002"), 2, 240, QStringLiteral("箱"), QStringLiteral("箱#1~台#12~")),
                  Row(QString(), 5, 3), Row(QStringLiteral("B001"), 0, 9), Row(QStringLiteral("A001"), 5, 12.345)};
        // The number is passed empty, so the save draws it. It carries today, 20240315, and not
        // the slip's own date of 10 March.
        const SlipSaveResult r = SaveStockInSlip(book.Conn(), s, QStringLiteral("System"), false);
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(r.number, QStringLiteral("CR20240315001"));
        // The total is the sum of the rounded lines: 2 boxes at 240 give 480, 5 at 12.345 give
        // 61.725, rounded to 61.73, and together 541.73.
        QCOMPARE(Figures(book, QStringLiteral("select ISumMoney, TypeID, Execute from iActivities where ActivityID=?"),
                         {r.number}),
                 QStringLiteral("541.73|8|1"));
        // In SQL a null joined with || makes the whole text null, so this also proves that none of
        // the bare columns is null. DataSource is wrapped in ifnull because null is the expected
        // value for an ordinary receipt; opening stock writes 期初库存 there.
        QCOMPARE(book.Scalar(QStringLiteral("select ActivityType||'|'||Register||'|'||Receiver||'|'||Verifier||'|'||"
                                            "DeptID||'|'||LastUser||'|'||ifnull(DataSource,'null') from iActivities"))
                     .toString(),
                 QStringLiteral("入库|E01|E02|E01|D1|System|null"));
        // Lines numbered over the lines written, in base units at base prices.
        QCOMPARE(Figures(book,
                         QStringLiteral("select RowID,ItemQuantities,ItemPrice,ItemTotalMoney from "
                                        "iActivitiesDetail where ItemID='A002'"),
                         {}),
                 QStringLiteral("1|24|20|480"));
        QCOMPARE(Figures(book,
                         QStringLiteral("select RowID,ItemQuantities,ItemPrice,ItemTotalMoney from "
                                        "iActivitiesDetail where ItemID='A001'"),
                         {}),
                 QStringLiteral("2|5|12.345|61.73"));
        QCOMPARE(book.Count(QStringLiteral("iActivitiesDetail")), 2);
        // Item level: 10 worth 100 + 5 worth 61.73 = 15 worth 161.73 at 10.78.
        QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("15|161.73|10.78"));
        QCOMPARE(Item(book, QStringLiteral("A002")), QStringLiteral("24|480|20"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("15|161.73|10.78"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A002")), QStringLiteral("24|480|20"));
        // The next draw of the day takes the next serial.
        QCOMPARE(ProposeSlipNumber(book.Conn()), QStringLiteral("CR20240315002"));
    }

    void receiptToZeroKeepsCostAndAnItemNotOnFileIsRefused() {
        PostingBook book;
        book.SetIntegrated(false);
        AddSlipFixture(book);
        // Stock below zero, -2 worth -20, so that a receipt of 2 brings the quantity to exactly 0,
        // where no average can be worked out.
        book.Exec(QStringLiteral("update iItem set CurrentQty=-2,costAmount=-20,Cost=10 where ItemID='A002'"));
        StockSlip s = InSlip(QStringLiteral("R1"));
        // A line of an item the book does not hold (another copy of the
        // program deleted it) refuses the whole slip.
        s.rows = {Row(QStringLiteral("A002"), 2, 7), Row(QStringLiteral("ZZ9"), 1, 5)};
        const SlipSaveResult refused = SaveStockInSlip(book.Conn(), s, QStringLiteral("System"), false);
        QVERIFY(!refused.saved);
        QCOMPARE(refused.message, QStringLiteral("货品“ZZ9”不存在,不能保存!"));
        // The A002 line was good and stood first, yet nothing of it may remain: the slip is saved
        // whole or not at all.
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("ZZ9")), QString());
        // Without the ZZ9 line the same slip goes through under the same number, so the refusal
        // has not used R1 up.
        s.rows.removeLast();
        QVERIFY(SaveStockInSlip(book.Conn(), s, QStringLiteral("System"), false).saved);
        // The value moves by 2 at 7, from -20 to -6, and stays at -6 although the quantity is 0.
        // The cost keeps its former 10 because there is nothing to divide by.
        QCOMPARE(Item(book, QStringLiteral("A002")), QStringLiteral("0|-6|10"));
    }

    // Before the book is started a stock-in slip is the company's opening
    // stock: no voucher and no movement of the period, but the stock
    // ledger's opening and the opening balance of 1243 grow by its value.
    void slipBeforeTheStartIsOpeningStock_data() {
        QTest::addColumn<bool>("integrated");
        QTest::addColumn<bool>("stockAccountIsParent");
        QTest::newRow("integrated") << true << false;
        QTest::newRow("not integrated") << false << false;
        QTest::newRow("1243 with sub-accounts") << true << true;
    }

    void slipBeforeTheStartIsOpeningStock() {
        QFETCH(bool, integrated);
        QFETCH(bool, stockAccountIsParent);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        book.SetIntegrated(integrated);
        // The ledger and account 1243 start with the same 10 units worth 100 as the item, so
        // growth by the slip's 5 at 12 shows as 160 in all of them.
        book.SetLedger(QStringLiteral("A001"), 10, 100);
        book.Exec(QStringLiteral("update aGLInfo set StartFlag=0"));
        book.Exec(QStringLiteral("update aMyAccList set yrBegining=100,MonthBeginBal=100,CurrentBal=100 "
                                 "where AccID='1243'"));
        // LastLevel 0 makes 1243 an account with sub-accounts. A balance cannot be entered on it
        // directly, which is what the save has to notice.
        if (stockAccountIsParent) book.Exec(QStringLiteral("update aMyAccList set LastLevel=0 where AccID='1243'"));
        StockSlip s = InSlip(QStringLiteral("QC1"));
        s.rows = {Row(QStringLiteral("A001"), 5, 12)};
        UiScript ui;
        const SlipSaveResult r = SaveStockInSlip(book.Conn(), s, QStringLiteral("System"), integrated);
        QVERIFY(ui.Verify());
        const QString ledger = QStringLiteral(
            "select BeginQty,BeginTotal,CurrentQty,CurrentTotal,iCost from aAccItems where ItemID='A001'");
        // The update above sets every period of 1243; period 3 is the month of the fixed today.
        const QString stockAccount = QStringLiteral(
            "select yrBegining,MonthBeginBal,CurrentBal from aMyAccList where AccID='1243' and Period=3");
        // The account is refused before anything is kept: no movement, and the item and the ledger
        // still at 10 worth 100. The checks further down are for saved slips, hence the return.
        if (stockAccountIsParent) {
            QVERIFY(!r.saved);
            QCOMPARE(r.message, QStringLiteral("库存商品科目1243不是末级科目，不能登记期初库存。"));
            QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
            QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("10|100|10"));
            QCOMPARE(Figures(book, ledger, {}), QStringLiteral("10|100|10|100|10"));
            return;
        }
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(book.Scalar(QStringLiteral("select DataSource from iActivities where ActivityID='QC1'")).toString(),
                 QStringLiteral("期初库存"));
        // The item level grows whether or not the book is integrated: 100 + 60 = 160 over 15
        // units, which is 10.67.
        QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("15|160|10.67"));
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 0);
        // Only an integrated book carries the value on to the ledger and the account. Without
        // integration both stay at their 100, although the item itself has moved to 160.
        QCOMPARE(Figures(book, ledger, {}),
                 integrated ? QStringLiteral("15|160|15|160|10.67") : QStringLiteral("10|100|10|100|10"));
        QCOMPARE(Figures(book, stockAccount, {}),
                 integrated ? QStringLiteral("160|160|160") : QStringLiteral("100|100|100"));
    }

    // Opening stock asks only for its warehouse and its lines: no in-type,
    // department or people (a new company may have none on file yet). The
    // book's start is read as the slip is saved: the other copy of the
    // program may have started it since this copy's window began the slip,
    // and then the opening stock is refused as too late, not taken for an
    // ordinary receipt.
    void openingStockNeedsOnlyWarehouseAndLines_data() {
        QTest::addColumn<bool>("startedBefore");
        QTest::addColumn<bool>("startedByOther");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<int>("focus");       // a SlipField
        const QString required = QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。");
        // QtTest wants each value in exactly the type of its column, so the enum goes in as an
        // int; plain literals arrive as QString.
        QTest::newRow("opening stock") << false << false << "01"
                                       << "" << int(SlipField::None);
        QTest::newRow("opening stock without warehouse") << false << false << ""
                                                         << "请填写存货仓库！" << int(SlipField::Warehouse);
        // The one row where the window's check and the save disagree: the check still sees a book
        // not started, the save reads the flag afresh and refuses.
        QTest::newRow("started meanwhile by the other copy")
            << false << true << "01" << msg::BookStarted() << int(SlipField::None);
        // Once the book is started the same bare slip lacks its type, department and people; the
        // focus goes to the type.
        QTest::newRow("an ordinary receipt") << true << false << "01" << required << int(SlipField::Type);
    }
    void openingStockNeedsOnlyWarehouseAndLines() {
        QFETCH(bool, startedBefore);
        QFETCH(bool, startedByOther);
        QFETCH(QString, warehouse);
        QFETCH(QString, message);
        QFETCH(int, focus);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        if (!startedBefore) book.Exec(QStringLiteral("update aGLInfo set StartFlag=0"));
        // Not built with InSlip, so that type, department and people really are empty.
        StockSlip s;
        s.openingStock = !startedBefore; // as the window began it
        s.number = QStringLiteral("QC1");
        s.date = QStringLiteral("2024年03月01日");
        s.warehouseId = warehouse;
        s.rows = {Row(QStringLiteral("A001"), 5, 12)};
        // The window's check as it looked at the book.
        const SlipSaveResult checked = CheckStockInSlip(s, true, !startedBefore);
        // Passes when the book looked unstarted and a warehouse is given, thus also in the row
        // where the other copy starts the book a moment later.
        QCOMPARE(checked.saved, !startedBefore && !warehouse.isEmpty());
        // A second connection to the same file plays the other copy of the program. It leaves its
        // scope before the save, so it is not open while the slip is written.
        if (startedByOther) {
            Connection other;
            other.Open(book.Path());
            other.Execute(QStringLiteral("update aGLInfo set StartFlag=1"));
        }
        UiScript ui;
        const SlipSaveResult r = SaveStockInSlip(book.Conn(), s, QStringLiteral("System"), true);
        QVERIFY(ui.Verify());
        QCOMPARE(r.message, message);
        QCOMPARE(r.saved, message.isEmpty());
        if (!r.saved) {
            QCOMPARE(int(r.focus), focus);
            QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
            QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("10|100|10"));
            // This test sets up no ledger row, so a count of 0 shows that the refused slip has not
            // created one.
            QCOMPARE(book.Count(QStringLiteral("aAccItems")), 0);
            return;
        }
        // The empty type is stored as 0. Department and people may be null or empty, and ifnull
        // lets both read the same here.
        QCOMPARE(book.Scalar(QStringLiteral("select DataSource||'|'||TypeID||'|'||ifnull(DeptID,'')||'|'||"
                                            "ifnull(Register,'')||ifnull(Receiver,'') from iActivities "
                                            "where ActivityID='QC1'"))
                     .toString(),
                 QStringLiteral("期初库存|0||"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("15|160|10.67"));
        // The ledger holds only the slip, 5 worth 60 at 12, since it began without a row for A001.
        // The warehouse above shows 15, because it also has the 10 of the fixture.
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("5|5|60|60|12"));
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
    }

    void refusalsWriteNothing_data() {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("integrated");
        QTest::addColumn<QString>("message");
        QTest::newRow("in 1") << false << "1" << true << "采购入库请到采购模块处理！";
        QTest::newRow("in 4") << false << "4" << true << "销售退货入库请到销售模块处理！";
        QTest::newRow("in 6") << false << "6" << true << "盘盈入库请到盘盈盘亏模块处理！";
        QTest::newRow("out 1") << true << "1" << true << "销售出库请到销售模块处理！";
        QTest::newRow("out 3") << true << "3" << true << "采购退货出库请到采购模块处理！";
        QTest::newRow("out 5") << true << "5" << true << "盘亏出库请到盘盈盘亏模块处理！";
        QTest::newRow("in zero") << false << "8" << false << "入库数量为零,不需保存!";
        QTest::newRow("out zero") << true << "6" << false << "出库数量为零,不需保存!";
        // Only the beginning of the longer message is given, which is why the test compares with
        // startsWith.
        QTest::newRow("in blank type") << false << "" << false << "必需的资料填写不全";
    }

    void refusalsWriteNothing() {
        QFETCH(bool, out);
        QFETCH(QString, type);
        QFETCH(bool, integrated);
        QFETCH(QString, message);
        PostingBook book;
        AddSlipFixture(book);
        StockSlip s = InSlip(QStringLiteral("R1"), type);
        // The expected message tells which rows need a slip without quantity, so the table needs
        // no further column for it.
        const bool zero = message.contains(QStringLiteral("为零"));
        // Zero counts only down to the first row without an item.
        s.rows = {Row(QStringLiteral("A001"), zero ? 0 : 1, 10), Row(QString(), 0), Row(QStringLiteral("B001"), 1, 3)};
        // InSlip's fields do for both directions; only the type and the function called make it a
        // stock-out. The integrated flag comes from the row, and the refusals by type are tried
        // with it on.
        const SlipSaveResult r = out ? SaveStockOutSlip(book.Conn(), s, integrated)
                                     : SaveStockInSlip(book.Conn(), s, QStringLiteral("System"), integrated);
        QVERIFY(!r.saved);
        QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
        // The two zero slips also hold 1 of B001, but after the empty row, where it no longer
        // counts, so they are refused as having no quantity at all.
        QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("10|100|10"));
    }

    void numberInUseIsRefusedAndNothingIsDeleted() {
        PostingBook book;
        book.SetIntegrated(false);
        AddSlipFixture(book);
        // With blnTime 0 the drawn number has no date in it: prefix CK and counter 0005 give
        // CK0005.
        book.Exec(QStringLiteral("update gAutoOddNumber set blnTime=0,SysPreNo='CK',SysValue='0005',Increment=1 "
                                 "where SysID='DAInOutNo'"));
        StockSlip out = OutSlip(QStringLiteral("X1"));
        out.rows = {Row(QStringLiteral("A001"), 1)};
        QVERIFY(SaveStockOutSlip(book.Conn(), out, false).saved);
        // A stock-in slip under the stock-out's number: refused, the stock-out
        // and its stock untouched, the field offered the bare counter.
        StockSlip in = InSlip(QStringLiteral("x1"));
        in.rows = {Row(QStringLiteral("A001"), 5, 10)};
        // The number differs from the saved one only in case, x1 against X1, and still counts as
        // taken. Both directions share one table, so a stock-in cannot reuse a stock-out's number
        // either.
        const SlipSaveResult r = SaveStockInSlip(book.Conn(), in, QStringLiteral("System"), false);
        QVERIFY(!r.saved);
        QCOMPARE(r.message, QStringLiteral("单号已经重复,将给定一个默认值!"));
        QVERIFY(r.duplicate && r.hasReplacement);
        // The offer is the counter alone, without the CK that a drawn number has.
        QCOMPARE(r.replacement, QStringLiteral("0005"));
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 1);
        QCOMPARE(book.Count(QStringLiteral("iActivitiesDetail")), 1);
        // What the first stock-out left: 10 - 1 = 9 units and 100 - 10 = 90. The refused receipt
        // of 5 has added nothing.
        QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("9|90|10"));
        // The other way round too.
        QCOMPARE(SaveStockOutSlip(book.Conn(), OutSlip(QStringLiteral("X1")), false).message,
                 QStringLiteral("出库数量为零,不需保存!"));
        out.number = QStringLiteral("X1");
        QCOMPARE(SaveStockOutSlip(book.Conn(), out, false).message, QStringLiteral("单号已经重复,将给定一个默认值!"));
        // An empty stock-in number is drawn from the counter, which then moves on.
        in.number.clear();
        // Still 0005, so offering the counter in the refusal above did not use it up; only this
        // save moves it on to 0006.
        QCOMPARE(SaveStockInSlip(book.Conn(), in, QStringLiteral("System"), false).number, QStringLiteral("CK0005"));
        QCOMPARE(ProposeSlipNumber(book.Conn()), QStringLiteral("CK0006"));
        // Without the rule an empty number cannot be drawn.
        book.Exec(QStringLiteral("delete from gAutoOddNumber where SysID='DAInOutNo'"));
        in.number.clear();
        // With no rule to draw from, the empty number is treated as a required field left blank,
        // and the focus goes to the number.
        const SlipSaveResult none = SaveStockInSlip(book.Conn(), in, QStringLiteral("System"), false);
        QVERIFY(!none.saved);
        QCOMPARE(none.focus, SlipField::Number);
        QVERIFY(none.message.startsWith(QStringLiteral("必需的资料填写不全")));
    }

    void blankDateIsSavedAsToday() {
        PostingBook book;
        book.SetIntegrated(false);
        AddSlipFixture(book);
        StockSlip s = InSlip(QStringLiteral("R1"));
        // Spaces alone count as blank. Today is then written in the book's text form to the
        // movement and to the warehouse's last receipt date alike.
        s.date = QStringLiteral("  ");
        s.rows = {Row(QStringLiteral("A001"), 1, 10)};
        QVERIFY(SaveStockInSlip(book.Conn(), s, QStringLiteral("System"), false).saved);
        QCOMPARE(book.Scalar(QStringLiteral("select [Date] from iActivities")).toString(),
                 QStringLiteral("2024年03月15日"));
        QCOMPARE(book.Scalar(QStringLiteral("select LastInDate from iInv where ItemID='A001'")).toString(),
                 QStringLiteral("2024年03月15日"));
    }

    void stockOutCostsAtTheWarehouseAverage() {
        PostingBook book;
        book.SetIntegrated(false);
        AddSlipFixture(book);
        // A second warehouse holds more A001, so 01's whole stock is not the item's.
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                                 "values('02','A001',5,40,8)"));
        // Now the averages differ: warehouse 01 stands at 100 / 10 = 10, the item at 140 / 15 =
        // 9.33. Taking 4 units must cost 40, not 37.33.
        book.Exec(QStringLiteral("update iItem set CurrentQty=15,costAmount=140 where ItemID='A001'"));
        StockSlip s = OutSlip(QStringLiteral("C1"));
        s.rows = {Row(QStringLiteral("B001"), 1), Row(QString(), 0), Row(QStringLiteral("A001"), 4)};
        const SlipSaveResult r = SaveStockOutSlip(book.Conn(), s, false);
        QVERIFY2(r.saved, qPrintable(r.message));
        // 3 units worth 10.00: one goes at 3.33, two stay worth 6.67.
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("B001")), QStringLiteral("2|6.67|3.34"));
        QCOMPARE(Item(book, QStringLiteral("B001")), QStringLiteral("2|6.67|3.34"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("6|60|10"));
        // The item gives up the warehouse's 40: 140 - 40 = 100 over 11 units is 9.09.
        QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("11|100|9.09"));
        // Lines 1 and 2 (the empty row takes no number), costs and prices, 0 and 0 of a sale.
        QCOMPARE(Figures(book,
                         QStringLiteral("select RowID,CheckQuantities,ItemPrice,ItemTotalMoney,SourcePrice,"
                                        "SourceAmount from iActivitiesDetail order by RowID"),
                         {}),
                 QStringLiteral("1|1|3.34|3.33|0|0"));
        QCOMPARE(Figures(book, QStringLiteral("select RowID,ItemTotalMoney from iActivitiesDetail where RowID=2"), {}),
                 QStringLiteral("2|40"));
        // 3.33 + 40; QCOMPARE compares doubles with a small tolerance, so the sum need not match
        // to the last bit.
        QCOMPARE(r.total, 43.33);
        QCOMPARE(Figures(book, QStringLiteral("select ISumMoney from iActivities"), {}), QStringLiteral("43.33"));
    }

    // All of A001 leaves 01 while 02 keeps 5.00 at no quantity (left by a
    // purchase return): the item gives up the warehouse's cost, no more, and
    // keeps the 5.00 with its warehouse.
    void issueOfTheWholeItemStockMovesTheItemAsItsWarehouse() {
        PostingBook book;
        book.SetIntegrated(false);
        AddSlipFixture(book);
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                                 "values('02','A001',0,5,0)"));
        // Keeps the item equal to the sum of its warehouses, 100 in 01 and 5 in 02.
        book.Exec(QStringLiteral("update iItem set costAmount=105 where ItemID='A001'"));
        StockSlip s = OutSlip(QStringLiteral("C1"));
        s.rows = {Row(QStringLiteral("A001"), 10)};
        QVERIFY(SaveStockOutSlip(book.Conn(), s, false).saved);
        // The quantity is 0 but the value is not cleared: 105 - 100 = 5 stays, matching what 02
        // still holds. The cost remains 10, as there is no quantity to divide by.
        QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("0|5|10"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("0|0|10"));
        QCOMPARE(Figures(book, QStringLiteral("select ItemTotalMoney from iActivitiesDetail"), {}),
                 QStringLiteral("100"));
        QCOMPARE(Figures(book, QStringLiteral("select ISumMoney from iActivities"), {}), QStringLiteral("100"));
    }

    void stockOutBeyondTheWarehouseStockAtSaveIsRefused_data() {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<double>>("qtys");
        // Each row would fit by itself; only their sum, 6 + 5 = 11 against 10 held, is too much.
        // The check therefore has to add up the rows of an item.
        QTest::newRow("one item on two rows") << "01" << QStringList{"A001", "A001"} << QList<double>{6, 5};
        QTest::newRow("warehouse changed to one without the item") << "02" << QStringList{"A001"} << QList<double>{1};
        QTest::newRow("more than held") << "01" << QStringList{"B001"} << QList<double>{3.01};
    }

    void stockOutBeyondTheWarehouseStockAtSaveIsRefused() {
        QFETCH(QString, warehouse);
        QFETCH(QStringList, items);
        QFETCH(QList<double>, qtys);
        PostingBook book;
        book.SetIntegrated(false);
        AddSlipFixture(book);
        StockSlip s = OutSlip(QStringLiteral("C1"));
        s.warehouseId = warehouse;
        for (int i = 0; i < items.size(); ++i) s.rows.append(Row(items[i], qtys[i]));
        const SlipSaveResult r = SaveStockOutSlip(book.Conn(), s, false);
        QVERIFY(!r.saved);
        QCOMPARE(r.message, QStringLiteral("库存量不足，请核销!"));
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("10|100|10"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("B001")), QStringLiteral("3|10|3.33"));
    }

    void slipVouchersFollowTheType_data() {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("lines");
        // A receipt of 5 at 5 enters 25 on the debit side of stock account 1243 and the same on
        // the credit side of 1911.
        QTest::newRow("in 2 受托入库") << false << "2"
                                       << QStringList{"记|1|1|1243|25|0|受托入库|0", "记|1|2|1911|0|25|受托入库|0"};
        QTest::newRow("in 5 no voucher") << false << "5" << QStringList{};
        // The amount is 2 units at the warehouse's 10, not at the 5 written on the row: 20 to
        // 5502, taken from 1243.
        QTest::newRow("out 2 公司自用出库")
            << true << "2" << QStringList{"记|1|1|5502|20|0|公司自用出库|0", "记|1|2|1243|0|20|公司自用出库|0"};
        QTest::newRow("out 4 no voucher") << true << "4" << QStringList{};
    }

    void slipVouchersFollowTheType() {
        QFETCH(bool, out);
        QFETCH(QString, type);
        QFETCH(QStringList, lines);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        StockSlip s = InSlip(QStringLiteral("V1"), type);
        s.rows = {Row(QStringLiteral("A001"), out ? 2 : 5, 5)};
        const SlipSaveResult r = out ? SaveStockOutSlip(book.Conn(), s, true)
                                     : SaveStockInSlip(book.Conn(), s, QStringLiteral("System"), true);
        QVERIFY2(r.saved, qPrintable(r.message));
        // An empty list is the expected result for the types without a voucher; those slips are
        // still saved.
        QCOMPARE(book.VoucherLines(QStringLiteral("V1")), lines);
    }

    void listsShowTheirDirectionWithTheirJoins() {
        PostingBook book;
        book.SetIntegrated(false);
        AddSlipFixture(book);
        // The rows go straight into the table, past the checks of a save, so that they can name
        // types, warehouses and people that are on no file.
        book.Exec(QStringLiteral("insert into iActivities(ActivityID,WareHouseID,[Date],ActivityType,TypeID,Register,"
                                 "Receiver,ISumMoney) values "
                                 "('I1','01','2024年03月02日','入库',8,'E01','E02',10),"
                                 "('I2','09','2024年02月20日','入库',99,'E09','',5.5),"
                                 "('O1','01','2024年03月05日','出库',2,'','E02',7),"
                                 "('O2','02','2024年03月06日','出库',99,'','E02',3),"
                                 "('O3','09','2024年03月07日','出库',2,'','E02',4),"
                                 "('O4','02','2024年03月08日','出库',6,'','E99',1.25)"));
        SlipListFilter all;
        all.dateRange = false;
        Recordset in = StockInListRows(book.Conn(), all);
        QCOMPARE(in.RecordCount(), 2); // the unknown type and warehouse stay listed
        SlipListFilter march;
        // Only the dates are set; dateRange keeps its default, under which they apply. I2 of 20
        // February drops out and I1 remains.
        march.dateFrom = QStringLiteral("2024年03月01日");
        march.dateTo = QStringLiteral("2024年03月15日");
        QCOMPARE(StockInListRows(book.Conn(), march).RecordCount(), 1);
        Recordset outs = StockOutListRows(book.Conn(), all);
        QCOMPARE(outs.RecordCount(), 2); // O2's type and O3's warehouse are unknown
        SlipListFilter byName = all;
        byName.content = SlipListFilter::ByWarehouse;
        byName.text = QStringLiteral("分仓");
        // Part of the name is enough: 分仓 finds 分仓库. O2 lies in the same warehouse but is still
        // left out for its unknown type, so O4 is the only row.
        Recordset o4 = StockOutListRows(book.Conn(), byName);
        QCOMPARE(o4.RecordCount(), 1);
        QCOMPARE(o4.Value(0).toString(), QStringLiteral("O4"));
        QVERIFY(o4.Value(3).isNull()); // a receiver not found leaves 提货人 empty
        SlipListFilter byType = all;
        byType.content = SlipListFilter::ByType;
        // The quote mark is part of the text searched for. It must match nothing and must not
        // break the statement.
        byType.text = QStringLiteral("其他'");
        QCOMPARE(StockOutListRows(book.Conn(), byType).RecordCount(), 0);
    }
};

// Starts with a QCoreApplication only, so this program needs no display and cannot open a window.
// The moc file is included below because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestStockMovement)
#include "test_stock_movement.moc"
