// Count sheets saved, posted into stock, deleted and summed, on the posting
// test book, without windows.
#include "count_fixture.h"
#include "inventory/counts/stock_count_records.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/runtime/runtime.h"
#include "support/ui_script.h"

#include <QDateTime>
#include <QTest>

namespace {

// What entered means depends on the mode of the sheet the line goes into: the quantity found when
// counted, the signed difference otherwise. For a book quantity of 10, a count of 8 and a
// difference of -2 describe the same line.
CountLine Line(const QString& item, double bookQty, double entered) {
    CountLine l;
    l.itemId = item;
    l.bookText = rt::NumberText(bookQty);
    l.bookQty = bookQty;
    l.entered = entered;
    return l;
}

// Fills a complete header except for the number, which the caller must set before saving. Tests of
// refused sheets then blank one field of it at a time.
CountSheet Sheet(bool counted, const QVector<CountLine>& rows) {
    CountSheet s;
    s.date = QStringLiteral("2024年03月15日");
    s.warehouseId = QStringLiteral("01");
    s.makerId = QStringLiteral("E01");
    s.countedMode = counted;
    s.rows = rows;
    s.rows.append(CountLine()); // blank rows below the lines
    return s;
}

QString Detail(TestBook& book, const QString& no) {
    QStringList out;
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("select RowID,ItemID,AccountQty,DiffQty,StockQty,PostQty,CheckReason from iCheckDetail "
                       "where StockCheckID=? order by RowID"),
        {no});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (int c = 0; c < rs.FieldCount(); ++c)
            cells << (c == 1 || c == 6 ? rs.Value(c).toString() : rt::NumberText(rs.Value(c).toDouble()));
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

// Nothing of a refused post: the sheet unprocessed, no movement, stock as it was.
void VerifyNothingPosted(TestBook& book, const QString& no, const QString& invA001) {
    // A null ISPost reads as 0 here, so a sheet that was never marked passes just like one marked
    // 0.
    QCOMPARE(book.Scalar(QStringLiteral("select coalesce(ISPost,0) from Icheck where StockCheckID=?"), {no}).toInt(),
             0);
    // (The last of the day's numbers stands for a day whose numbers are used up.)
    QCOMPARE(book.Count(QStringLiteral("iActivities"), QStringLiteral("ActivityID<>'CR20240315999'")), 0);
    // The quantities typed for the post must not have reached the sheet's lines either.
    QCOMPARE(book.Count(QStringLiteral("iCheckDetail"), QStringLiteral("PostQty<>0")), 0);
    // The caller reads this string after its own setup and before the post, so cases that first
    // change or delete the stock row are still compared with the right state.
    QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), invA001);
}

} // namespace

// Calls the record functions directly with plain structures. Each test, and each row of a
// data-driven one, builds its own book, so none depends on what another wrote. A function ending
// in _data supplies the rows for the slot of the same name.
class TestCountRecords : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The pinned day is part of the numbers compared
    // below, such as PD20240315001 and CR20240315001, so changing it means changing those too.
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    // Enters one count both ways: 8 found of 10, or a difference of -2. Both must store DiffQty -2
    // and StockQty 8. B001 agrees with its book quantity of 3 and must leave no line, which is why
    // a single stored line is compared.
    void countedAndDifferenceModesStoreTheSameLine() {
        for (bool counted : {true, false}) {
            PostingBook book;
            book.CheckIntegrityAtEnd();
            AddSlipFixture(book);
            CountSheet s = Sheet(counted, {Line("A001", 10, counted ? 8 : -2), Line("B001", 3, counted ? 3 : 0)});
            s.number = ProposeCountNumber(book.Conn());
            QCOMPARE(s.number, QStringLiteral("PD20240315001"));
            QVERIFY(SaveCountSheet(book.Conn(), s).ok);
            QCOMPARE(Detail(book, s.number), QStringLiteral("1|A001|10|-2|8|0|"));
            // Saving 001 is what moves the proposal on to 002.
            QCOMPARE(ProposeCountNumber(book.Conn()), QStringLiteral("PD20240315002"));
            SavedCountSheet saved;
            // The mode passed here chooses what comes back as the quantity: the same stored line
            // reads as 8 when counted is true and as -2 when it is false.
            QVERIFY(ReadCountSheet(book.Conn(), s.number, counted, saved));
            QCOMPARE(saved.warehouseName, QStringLiteral("主仓库"));
            QCOMPARE(saved.makerName, QStringLiteral("张三"));
            QCOMPARE(saved.lines.size(), 1);
            QCOMPARE(saved.lines[0].qty, counted ? 8.0 : -2.0);
        }
    }

    // The blank column names the field the test leaves out, and an empty text leaves all of them
    // filled. The focus column holds a CountField as int, the field the refusal should send the
    // user to.
    void refusedSheetsStoreNothing_data() {
        QTest::addColumn<bool>("counted");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        const QString required = QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。");
        // All fields are filled here, so the refusal points at no field.
        QTest::newRow("counted, no difference") << true << ""
                                                << "没有盘点差异，不需要保存！" << int(CountField::None);
        QTest::newRow("counted, no warehouse") << true << "warehouse" << required << int(CountField::Warehouse);
        QTest::newRow("difference, no warehouse") << false << "warehouse" << required << int(CountField::Warehouse);
        QTest::newRow("no maker") << false << "maker" << required << int(CountField::Maker);
        QTest::newRow("no number") << true << "number" << required << int(CountField::Number);
        QTest::newRow("difference, empty first row") << false << "lines" << required << int(CountField::Lines);
    }

    void refusedSheetsStoreNothing() {
        QFETCH(bool, counted);
        QFETCH(QString, blank);
        QFETCH(QString, message);
        QFETCH(int, focus);
        PostingBook book;
        AddSlipFixture(book);
        // Counted mode without a difference unless a field is left out.
        CountSheet s = Sheet(counted, {Line("A001", 10, counted ? (blank.isEmpty() ? 10 : 8) : -2)});
        s.number = QStringLiteral("PD1");
        if (blank == "warehouse") s.warehouseId.clear();
        if (blank == "maker") s.makerId.clear();
        if (blank == "number") s.number.clear();
        // The empty row goes in front of the filled one, so the sheet does hold a line and is
        // still refused: in difference mode the first row has to be filled.
        if (blank == "lines") s.rows.prepend(CountLine());
        const CountResult r = SaveCountSheet(book.Conn(), s);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(int(r.focus), focus);
        // Header and lines live in two tables, and a refusal must leave both empty.
        QCOMPARE(book.Count(QStringLiteral("Icheck")), 0);
        QCOMPARE(book.Count(QStringLiteral("iCheckDetail")), 0);
    }

    void aSavedNumberIsRefusedAndACounterRuleMovesOn() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        // Turns the dated numbering into a plain counter. With blnTime=0 the day drops out,
        // sysValue 0007 gives PD0007 with its leading zeros kept, and an increment of 1 gives
        // PD0008 once PD0007 is saved.
        book.Exec(QStringLiteral("update gAutoOddNumber set blnTime=0,sysValue='0007',Increment=1 where "
                                 "SysID='DBCheckNo'"));
        CountSheet s = Sheet(false, {Line("A001", 10, -2)});
        s.number = ProposeCountNumber(book.Conn());
        QCOMPARE(s.number, QStringLiteral("PD0007"));
        QVERIFY(SaveCountSheet(book.Conn(), s).ok);
        QCOMPARE(ProposeCountNumber(book.Conn()), QStringLiteral("PD0008"));
        // The same number again: refused inside the save, the first sheet untouched.
        s.rows = {Line("B001", 3, 1)};
        const CountResult again = SaveCountSheet(book.Conn(), s);
        QVERIFY(!again.ok);
        QCOMPARE(int(again.focus), int(CountField::Number));
        QCOMPARE(Detail(book, QStringLiteral("PD0007")), QStringLiteral("1|A001|10|-2|8|0|"));
        // The refused save must not use up a number, so the proposal is still the one that
        // followed the first save.
        QCOMPARE(ProposeCountNumber(book.Conn()), QStringLiteral("PD0008"));
    }

    // Traces one shortage through the places it has to reach. A001 holds 10 worth 100, an average
    // of 10, so issuing 4 costs 40 and leaves 6 worth 60. The warehouse row, the item, the
    // movement, the voucher and the ledger must agree on that.
    void aShortageIssuesAtAverageCostWithItsVoucher() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        // Gives the ledger the same 10 units worth 100 that the stock row holds, so both start the
        // post from one figure.
        book.SetLedger(QStringLiteral("A001"), 10, 100);
        AddSheet(book, QStringLiteral("PD1"), {QStringLiteral("A001|10|-4"), QStringLiteral("B001|3|0")});
        // B001 gets a processed quantity of 1 against a difference of 0. This shows that the
        // difference decides whether a line moves stock, whatever was typed beside it.
        const PostInput in = PostOf(book, QStringLiteral("PD1"), {{"A001", "4"}, {"B001", "1"}});
        UiScript ui;
        const PostResult r = PostSurplusShortage(book.Conn(), in);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.message, QStringLiteral("已经成功生成:\n盘亏出库单--单号 CR20240315001\n"));
        // No line has a surplus, so no receipt is made and its number stays empty.
        QVERIFY(r.inNumber.isEmpty());
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("6|60|10"));
        QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("6|60|10"));
        // B001 has no difference: no line, but what was entered is kept.
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("B001")), QStringLiteral("3|10|3.33"));
        QCOMPARE(Detail(book, QStringLiteral("PD1")),
                 QStringLiteral("1|A001|10|-4|6|4|原因A001;2|B001|3|0|3|1|原因B001"));
        // Three cells run together: ISPost 1, PostAuthority E02 and Note 处理.
        QCOMPARE(book.Scalar(QStringLiteral("select ISPost||PostAuthority||Note from Icheck")).toString(),
                 QStringLiteral("1E02处理"));
        // SourceID ties the movement to its sheet. TypeID is 5 for this issue, where the receipt
        // in the surplus test has 6, and ISumMoney is 4 units at 10.
        QCOMPARE(Figures(book,
                         QStringLiteral("select TypeID,ISumMoney,Execute from iActivities where ActivityID=? and "
                                        "ActivityType='出库' and SourceID='PD1' and Verifier='E02'"),
                         {r.outNumber}),
                 QStringLiteral("5|40|1"));
        // One line proves that B001 was left out of the movement, although it stands on the sheet
        // with a processed quantity.
        QCOMPARE(Figures(book,
                         QStringLiteral("select RowID,CheckQuantities,ItemQuantities,ItemPrice,ItemTotalMoney "
                                        "from iActivitiesDetail where ActivityID=?"),
                         {r.outNumber}),
                 QStringLiteral("1|4|4|10|40"));
        // Two lines that both carry the 40 issued.
        QCOMPARE(book.VoucherLines(QStringLiteral("PD1")).size(), 2);
        for (const QString& l : book.VoucherLines(QStringLiteral("PD1")))
            QVERIFY2(l.contains(QStringLiteral("|40|")), qPrintable(l));
        // The ledger has one movement because B001 makes none. Its beginning alone is compared
        // here; the next test also looks at the quantities and cost that follow.
        const QStringList moves = book.Movements(QStringLiteral("PD1"));
        QCOMPARE(moves.size(), 1);
        QVERIFY2(moves[0].startsWith(QStringLiteral("9|盘亏出库|A001|")), qPrintable(moves[0]));
        QVERIFY(ui.Verify());
    }

    // A shortage in a warehouse whose value fell below zero (10 at 100.00,
    // 2 returned to the supplier for 200.00: 8 worth -100.00) costs -12.50
    // a unit; one of no value costs nothing. Either way the shortage is
    // posted: at a value, with its voucher and ledger movement; at 0.00,
    // with the ledger movement alone, marked as making no voucher.
    void shortageAtAValueOfNothingOrBelowStillLeavesTheLedger_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("movement");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("voucherLines");
        // The unit cost is -100 / 8 = -12.5. Taking one unit out leaves 7, and the value goes from
        // -100 to -100 - (-12.5) = -87.5, so the value rises as the stock falls.
        QTest::newRow("below zero") << -100.0 << "9|盘亏出库|A001|1|0|1|0|-12.5|"
                                    << "8|7|-100|-87.5|-12.5" << 2;
        QTest::newRow("nothing") << 0.0 << "9|盘亏出库|A001|1|0|1|0|0|"
                                 << "8|7|0|0|0" << 0;
    }
    void shortageAtAValueOfNothingOrBelowStillLeavesTheLedger() {
        QFETCH(double, value);
        QFETCH(QString, movement);
        QFETCH(QString, balance);
        QFETCH(int, voucherLines);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        // Quantity, value and price are changed together so that the price stays the value divided
        // by the 8 units: -12.5 in one row, 0 in the other.
        book.Exec(QStringLiteral("update iInv set QuantityInStock=8,ISumMoney=?,ItemPrice=? where ItemID='A001'"),
                  {value, value / 8});
        // The item's totals and the ledger get the same figures as the warehouse row. Changing one
        // of the three alone would leave the book at odds with itself before the post begins.
        book.Exec(QStringLiteral("update iItem set CurrentQty=8,costAmount=? where ItemID='A001'"), {value});
        book.SetLedger(QStringLiteral("A001"), 8, value);
        AddSheet(book, QStringLiteral("PD1"), {QStringLiteral("A001|8|-1")});
        const PostInput in = PostOf(book, QStringLiteral("PD1"), {{"A001", "1"}});
        UiScript ui;
        const PostResult r = PostSurplusShortage(book.Conn(), in);
        QVERIFY2(r.ok, qPrintable(r.message));
        // One unit is issued, so the total is the unit cost with its sign kept: -12.5 for the
        // first row and 0 for the second.
        QCOMPARE(r.shortageTotal, value / 8);
        const QStringList lines = book.VoucherLines(QStringLiteral("PD1"));
        QCOMPARE(lines.size(), voucherLines);
        // At no value there are no lines and this loop checks nothing; the comparison of the count
        // above is what covers that case.
        for (const QString& l : lines) QVERIFY2(l.contains(QStringLiteral("|-12.5|")), qPrintable(l));
        const QStringList moves = book.Movements(QStringLiteral("PD1"));
        QCOMPARE(moves.size(), 1);
        QVERIFY2(moves[0].startsWith(movement), qPrintable(moves[0]));
        QCOMPARE(book.Balance(QStringLiteral("A001")), balance);
        // Without a voucher the movement says so and names none.
        QCOMPARE(book.Scalar(QStringLiteral("select IsCreateVoucher||'|'||ifnull(VoucherWord,'')||'|'||"
                                            "ifnull(VoucherID,'') from aAccActivities where OrderID='PD1'"))
                     .toString(),
                 voucherLines ? QStringLiteral("1|记|1") : QStringLiteral("0||"));
        QVERIFY(ui.Verify());
    }

    // One sheet mixes surplus and shortage: A001 gains 2, B001 loses all 3, C001 gains 5 without a
    // stock row, and A002 has a difference but nothing entered to process. The issue takes the
    // first number of the day and the receipt the next.
    void surplusAndShortageMakeTwoMovementsStockOutFirst() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        // C001 has no stock row in 01: received at no value.
        AddSheet(book, QStringLiteral("PD2"),
                 {QStringLiteral("A001|10|2"), QStringLiteral("B001|3|-3"), QStringLiteral("C001|0|5"),
                  QStringLiteral("A002|0|1")});
        const PostInput in = PostOf(book, QStringLiteral("PD2"), {{"A001", "2"}, {"B001", "3"}, {"C001", "5"}});
        const PostResult r = PostSurplusShortage(book.Conn(), in);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.outNumber, QStringLiteral("CR20240315001"));
        QCOMPARE(r.inNumber, QStringLiteral("CR20240315002"));
        QCOMPARE(r.message, QStringLiteral("已经成功生成:\n盘亏出库单--单号 CR20240315001\n盘盈入库单--单号 "
                                           "CR20240315002\n"));
        // In these lists an entry is followed by a bar, so joined they read as items, quantities,
        // amounts: B001, 3 and 10.
        QCOMPARE(r.outItems + r.outQtys + r.outAmounts, QStringLiteral("B001|3|10|"));
        // A001's surplus of 2 is valued at its average cost of 10, giving 20. C001 has no cost to
        // go by and comes in at 0.
        QCOMPARE(r.inItems + r.inQtys + r.inAmounts, QStringLiteral("A001|C001|2|5|20|0|"));
        QCOMPARE(
            Figures(book, QStringLiteral("select TypeID,ISumMoney from iActivities where ActivityID=?"), {r.inNumber}),
            QStringLiteral("6|20"));
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(ItemID||RowID) from iActivitiesDetail where "
                                            "ActivityID=?"),
                             {r.inNumber})
                     .toString(),
                 QStringLiteral("A0011,C0012"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("12|120|10"));
        QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("12|120|10"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("C001")), QStringLiteral("5|0|0"));
        // The last 3 units take the whole value of 10 with them. Costing them at the rounded price
        // would give 3 x 3.33 = 9.99 and strand 0.01 on an empty row. The price of 3.33 stays as
        // the last known cost.
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("B001")), QStringLiteral("0|0|3.33"));
        // A line left blank in 处理数 is written as 0.
        QCOMPARE(Detail(book, QStringLiteral("PD2")).section(QLatin1Char(';'), 3),
                 QStringLiteral("4|A002|0|1|1|0|原因A002"));
        // Issue and receipt both reach the accounts, so there are four lines where a lone shortage
        // makes two.
        QCOMPARE(book.VoucherLines(QStringLiteral("PD2")).size(), 4);
    }

    // The item gives up what its warehouse gives up: emptied, it keeps what
    // another warehouse keeps at no quantity (02: 2.00 left by a return) and
    // its last unit cost, so its value is still the sum of its warehouses'.
    void anItemEmptiedByThePostKeepsWhatItsWarehousesKeep() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                                 "values('02','B001',0,2,0)"));
        // Raises the item's value to 12, the 10 in warehouse 01 plus the 2 just put in 02. Without
        // this the item would not equal the sum of its warehouses from the start.
        book.Exec(QStringLiteral("update iItem set costAmount=12 where ItemID='B001'"));
        AddSheet(book, QStringLiteral("PD3"), {QStringLiteral("B001|3|-3")});
        const PostResult r = PostSurplusShortage(book.Conn(), PostOf(book, QStringLiteral("PD3"), {{"B001", "3"}}));
        QVERIFY2(r.ok, qPrintable(r.message));
        // The item gives up 10 of its 12. Clearing its value because the quantity reached 0 would
        // lose the 2 that warehouse 02 still holds.
        QCOMPARE(Item(book, QStringLiteral("B001")), QStringLiteral("0|2|3.33"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("B001")), QStringLiteral("0|0|3.33"));
    }

    // The sheet in these cases is short 4 of A001's 10. The setup column is an SQL statement to
    // run first, the word approver to leave the approver out, or empty for neither. The post
    // column is the quantity typed for A001.
    void refusedPostsWriteNothing_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("post");
        QTest::addColumn<QString>("message");
        const QString beyond = QStringLiteral(" 电视机 盘亏数量不能超出当前库存!");
        QTest::newRow("beyond the counted book quantity") << ""
                                                          << "11" << beyond;
        // The sheet still says 10 and the 4 typed matches its shortage, yet 3 units are left. The
        // limit is therefore the stock at the time of the post and not the quantity noted at the
        // count.
        QTest::newRow("stock issued since the count")
            << "update iInv set QuantityInStock=3,ISumMoney=30 where ItemID='A001'"
            << "4" << beyond;
        QTest::newRow("warehouse holding nothing")
            << "update iInv set QuantityInStock=0,ISumMoney=0 where ItemID='A001'"
            << "4" << beyond;
        // A missing stock row is answered with the same message as a row at quantity 0.
        QTest::newRow("no stock row") << "delete from iInv where ItemID='A001'"
                                      << "4" << beyond;
        QTest::newRow("nothing to process") << ""
                                            << ""
                                            << "请输入盘点处理数！";
        QTest::newRow("a negative quantity") << ""
                                             << "-4"
                                             << " 电视机 处理数不能为负数!";
        QTest::newRow("no approver") << "approver"
                                     << "4"
                                     << "必需的资料填写不全，请注意必须填写所有必需的数据。";
        // The message looked for is just the key of the numbering rule, so the refusal has to name
        // the rule that is missing.
        QTest::newRow("no numbering rule") << "delete from gAutoOddNumber where SysID='DAInOutNo'"
                                           << "4"
                                           << "DAInOutNo";
        // With 999 taken, three digits leave no next number for the day, and the post must stop
        // there.
        QTest::newRow("the day's numbers used up") << "insert into iActivities(ActivityID) values('CR20240315999')"
                                                   << "4"
                                                   << "出入库单的编号已经用完,无法保存!";
    }

    void refusedPostsWriteNothing() {
        QFETCH(QString, setup);
        QFETCH(QString, post);
        QFETCH(QString, message);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        AddSheet(book, QStringLiteral("PD4"), {QStringLiteral("A001|10|-4")});
        // Runs the SQL setups alone; the word approver is no statement and is handled where the
        // post is put together.
        if (setup.startsWith(QLatin1String("update")) || setup.startsWith(QLatin1String("delete")) ||
            setup.startsWith(QLatin1String("insert")))
            book.Exec(setup);
        // Read after the setup, so the later comparison is with the changed stock and not with the
        // fixture's.
        const QString inv = Inv(book, QStringLiteral("01"), QStringLiteral("A001"));
        PostInput in = PostOf(book, QStringLiteral("PD4"), {{"A001", post}},
                              setup == QLatin1String("approver") ? QString() : QStringLiteral("E02"));
        const PostResult r = PostSurplusShortage(book.Conn(), in);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        // A QCOMPARE that fails inside the helper returns from the helper and not from this test,
        // so the call stays the last step.
        VerifyNothingPosted(book, QStringLiteral("PD4"), inv);
    }

    // A second window on the same sheet, or a second press, finds it processed.
    void aSheetIsPostedOnce() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        book.SetLedger(QStringLiteral("A001"), 10, 100);
        AddSheet(book, QStringLiteral("PD7"), {QStringLiteral("A001|10|-4")});
        // The same input is sent twice. The second refusal can therefore come from nothing but
        // what the first post wrote to the book.
        const PostInput in = PostOf(book, QStringLiteral("PD7"), {{"A001", "4"}});
        QVERIFY(PostSurplusShortage(book.Conn(), in).ok);
        const QString inv = Inv(book, QStringLiteral("01"), QStringLiteral("A001"));
        // Counted after the first post, whose own voucher is right to be there; the second must
        // add none.
        const int vouchers = book.Count(QStringLiteral("aVoucher"));
        const PostResult again = PostSurplusShortage(book.Conn(), in);
        QVERIFY(!again.ok);
        QCOMPARE(again.message, QStringLiteral("当前数据已被锁定,不需保存!"));
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 1);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), vouchers);
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), inv);
    }

    // Two copies of the program show sheet PD7 (a shortage of 4 of A001's 10);
    // the other copy posts it, or deletes it, or deletes it and saves another
    // count under its number (a shortage of 2). What this copy then posts
    // from its reading is refused whole.
    void postFromAReadingAnotherCopyOvertook_data() {
        // Where the other copy posted, its result stands and A001 is at 6 worth 60. In the other
        // two rows nobody's post succeeds, so the stock stays at 10 worth 100.
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("inv"); // A001 in 01 at the end
        QTest::newRow("posted") << "post"
                                << "当前数据已被锁定,不需保存!"
                                << "6|60|10";
        QTest::newRow("deleted") << "delete"
                                 << "数据已被其他用户删除！"
                                 << "10|100|10";
        QTest::newRow("deleted and saved again") << "again"
                                                 << "数据已被其他用户修改，请重新打开后再修改！"
                                                 << "10|100|10";
    }
    void postFromAReadingAnotherCopyOvertook() {
        QFETCH(QString, other);
        QFETCH(QString, message);
        QFETCH(QString, inv);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        book.SetLedger(QStringLiteral("A001"), 10, 100);
        AddSheet(book, QStringLiteral("PD7"), {QStringLiteral("A001|10|-4")});
        // A second connection to the same file plays the other copy of the program, so its changes
        // arrive through the book and not through shared objects.
        Connection copy;
        copy.Open(book.Path());
        // Both read.
        const PostInput mine = PostOf(book, QStringLiteral("PD7"), {{"A001", "4"}});
        const PostInput theirs = mine;
        UiScript ui;
        if (other == QLatin1String("post")) {
            QVERIFY(PostSurplusShortage(copy, theirs).ok);
        } else {
            // DeleteCheckSheet returns an empty text on success and the error text on failure.
            QCOMPARE(DeleteCheckSheet(copy, QStringLiteral("PD7")), QString());
            if (other == QLatin1String("again")) {
                // The replacement carries the number and the date of the deleted sheet, so neither
                // tells the two apart. Posting the old shortage of 4 against it would be wrong, as
                // the count now says 8 of 10.
                CountSheet again = Sheet(true, {Line(QStringLiteral("A001"), 10, 8)});
                again.number = QStringLiteral("PD7");
                again.date = QStringLiteral("2024年03月10日");
                QVERIFY(SaveCountSheet(copy, again).ok);
            }
        }
        // Taken after the other copy has acted and before this one posts, so the comparisons below
        // measure this copy's post alone.
        const int movements = book.Count(QStringLiteral("iActivities")),
                  vouchers = book.Count(QStringLiteral("aVoucher"));
        const QString detail = Detail(book, QStringLiteral("PD7"));
        const PostResult r = PostSurplusShortage(book.Conn(), mine);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(book.Count(QStringLiteral("iActivities")), movements);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), vouchers);
        QCOMPARE(Detail(book, QStringLiteral("PD7")), detail);
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), inv);
        QVERIFY(ui.Verify());
    }

    void deleteRemovesHeaderAndLinesTogether() {
        PostingBook book;
        AddSlipFixture(book);
        AddSheet(book, QStringLiteral("PD5"), {QStringLiteral("A001|10|-4")});
        AddSheet(book, QStringLiteral("PD6"), {QStringLiteral("B001|3|1")});
        QCOMPARE(DeleteCheckSheet(book.Conn(), QStringLiteral("PD5")), QString());
        // PD6 and its single line must survive the deletion of PD5.
        QCOMPARE(book.Count(QStringLiteral("Icheck")), 1);
        QCOMPARE(book.Count(QStringLiteral("iCheckDetail")), 1);
        // The lines' statement fails: the header stays too.
        book.Exec(QStringLiteral("alter table iCheckDetail rename to iCheckDetailGone"));
        const QString failure = DeleteCheckSheet(book.Conn(), QStringLiteral("PD6"));
        // The prefix alone is compared, as the rest of the text depends on the database error.
        QVERIFY2(failure.startsWith(QStringLiteral("错误号: ")), qPrintable(failure));
        QCOMPARE(book.Count(QStringLiteral("Icheck")), 1);
    }

    void summarySumsProcessedQuantitiesByWarehouseAndItem() {
        PostingBook book;
        AddSlipFixture(book);
        // Puts A001 into a second warehouse, so the summary must give it one row for each
        // warehouse and not add the two together.
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                                 "values('02','A001',5,50,10)"));
        AddSheet(book, QStringLiteral("PD7"), {QStringLiteral("A001|10|2"), QStringLiteral("B001|3|-1")});
        AddSheet(book, QStringLiteral("PD8"), {QStringLiteral("A001|10|-3"), QStringLiteral("C001|0|1")});
        AddSheet(book, QStringLiteral("PD9"), {QStringLiteral("A001|5|-1")}, QStringLiteral("02"));
        // Fills in the processed quantities directly, without posting. Stock therefore stays at
        // 10, 3 and 5, and those are the quantities the summary rows show.
        book.Exec(QStringLiteral("update iCheckDetail set PostQty=abs(DiffQty)"));
        // Moves one sheet out of March so that the date filter further down has something to leave
        // out.
        book.Exec(QStringLiteral("update Icheck set [Date]='2024年02月28日' where StockCheckID='PD8'"));
        // Runs the filter and flattens the rows for comparison. The first five columns are text;
        // the last three are the stock, the surplus and the shortage.
        auto rows = [&](const CheckSummaryFilter& f) {
            QStringList out;
            Recordset rs = CheckSummaryRows(book.Conn(), f);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                QStringList cells;
                for (int c = 0; c < 8; ++c)
                    cells << (c < 5 ? rs.Value(c).toString() : rt::NumberText(rs.Value(c).toDouble()));
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        };
        // A filter left at its defaults takes all dates and warehouses. A001 in 01 then joins the
        // surplus of 2 from PD7 with the shortage of 3 from PD8 in one row, ending 10|2|3.
        CheckSummaryFilter all;
        // C001 has no stock row in 01 and stays out.
        QCOMPARE(
            rows(all),
            (QStringList{
                "主仓库|A001|电视机||台|10|2|3",
                "主仓库|B001|" +
                    book.Scalar("select ItemName||'|'||coalesce(Model,'')||'|'||Unit from iItem where ItemID='B001'")
                        .toString() +
                    "|3|0|1",
                "分仓库|A001|电视机||台|5|0|1"}));
        // Warehouse 01 in March: PD8 falls out by its date and PD9 by its warehouse. A001's
        // shortage drops from 3 to 0 while its surplus of 2 from PD7 stays.
        CheckSummaryFilter march;
        march.dateFrom = QStringLiteral("2024年03月01日");
        march.dateTo = QStringLiteral("2024年03月15日");
        march.allWarehouses = false;
        march.warehouseId = QStringLiteral("01");
        QCOMPARE(rows(march).size(), 2);
        QVERIFY(rows(march)[0].endsWith(QStringLiteral("|10|2|0")));
    }
};
// The test class is declared in a .cpp file, so its moc output has to be included below or the
// Q_OBJECT parts would not link.
QTEST_MAIN(TestCountRecords)
#include "test_count_records.moc"
