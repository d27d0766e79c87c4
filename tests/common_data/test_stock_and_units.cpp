// Per-warehouse moving-average stock and package units.
#include "common/package_units.h"
#include "common/row_inserts.h"
#include "common/warehouse_stock.h"
#include "support/test_book.h"

#include <QTest>
#include <limits>

// Checks moving-average stock arithmetic, its batched form and package-unit conversion, judging
// the stock results by the rows stored as well as by the out values. A stock test opens a
// TestBook, sets the two rounding settings, runs the procedures and reads iInv back. Procedures
// called without a connection act on the open book, so the book has to be constructed before them.
// DocumentStock is tested by running the same steps in two books and comparing their tables. The
// unit conversions at the end need no database.
class TestStockAndUnits : public QObject {
    Q_OBJECT

    static void setPrecisions(TestBook& book, int qty, int price) {
        // Clearing both keys first leaves one row per setting, whatever the book held before. The
        // insert then binds qty to the first placeholder and price to the second, both as text.
        book.Exec(QStringLiteral("delete from gSystem where SysID in ('QuantityPrecision','PricePrecison')"));
        book.Exec(
            QStringLiteral("insert into gSystem(SysID,SysValue) values('QuantityPrecision',?),('PricePrecison',?)"),
            {QString::number(qty), QString::number(price)});
    }
    // Reads one item of warehouse 01 as quantity, value, price and last receipt date. With no such
    // row it returns an empty list, so a comparison with expected figures fails instead of seeing
    // zeros. Callers that don't care about the date cut it off with mid(0, 3).
    static QVariantList row(TestBook& book, const QString& item) {
        Recordset rs = book.Conn().OpenRecordset(
            QStringLiteral(
                "select QuantityInStock,ISumMoney,ItemPrice,LastInDate from iInv where WareHouseID='01' and ItemID=?"),
            {item});
        if (rs.IsEOF()) return {};
        return {rs.Value(0).toDouble(), rs.Value(1).toDouble(), rs.Value(2).toDouble(), rs.Value(3).toString()};
    }

private slots:
    void movingAverageThroughReceiptsAndIssues() {
        TestBook book;
        setPrecisions(book, 2, 2);
        StockInWarehouse(QStringLiteral("01"), QStringLiteral("A"), 10, 25.00, QStringLiteral("2024年03月01日"));
        QCOMPARE(row(book, QStringLiteral("A")), (QVariantList{10.0, 25.0, 2.5, QStringLiteral("2024年03月01日")}));
        // The second receipt adds to quantity and value and derives the price from the new totals:
        // 10+5 = 15, 25+15 = 40, and 40/15 = 2.666... is stored as 2.67 at two decimals.
        StockInWarehouse(QStringLiteral("01"), QStringLiteral("A"), 5, 15.00, QStringLiteral("2024年03月02日"));
        QCOMPARE(row(book, QStringLiteral("A")), (QVariantList{15.0, 40.0, 2.67, QStringLiteral("2024年03月02日")}));
        double cost = -1, price = -1;
        StockOutWarehouse(QStringLiteral("01"), QStringLiteral("A"), 3, cost, price);
        // The cost is a share of the stored value, 3 * 40/15 = 8.00. Multiplying by the rounded
        // price would give 3 * 2.67 = 8.01 and leave a cent of drift in the remaining value.
        QCOMPARE(cost, 8.0);
        QCOMPARE(price, 2.67);
        QCOMPARE(row(book, QStringLiteral("A")).mid(0, 3), (QVariantList{12.0, 32.0, 2.67}));
        // Taking all the stock takes the whole value and keeps the price.
        StockOutWarehouse(QStringLiteral("01"), QStringLiteral("A"), 12, cost, price);
        QCOMPARE(cost, 32.0);
        QCOMPARE(row(book, QStringLiteral("A")).mid(0, 3), (QVariantList{0.0, 0.0, 2.67}));
    }

    void issuesBeyondTheRulesEdges() {
        TestBook book;
        // 7 and 9 are markers no calculation here would produce, so an untouched out value can be
        // told from one set to 0.
        setPrecisions(book, 2, 2);
        // No row: nothing happens and the out values stay as the caller set them.
        double cost = 7, price = 9;
        StockOutWarehouse(QStringLiteral("01"), QStringLiteral("NONE"), 1, cost, price);
        QCOMPARE(cost, 7.0);
        QCOMPARE(price, 9.0);
        QCOMPARE(book.Count(QStringLiteral("iInv")), 0);
        // Issuing more than the stock leaves negative quantity and value.
        StockInWarehouse(QStringLiteral("01"), QStringLiteral("B"), 4, 10, QStringLiteral("2024年03月01日"));
        StockOutWarehouse(QStringLiteral("01"), QStringLiteral("B"), 6, cost, price);
        // The average of 10/4 = 2.5 also prices the part that isn't in stock: 6 * 2.5 = 15, which
        // leaves 4-6 = -2 pieces worth 10-15 = -5.
        QCOMPARE(cost, 15.0);
        QCOMPARE(row(book, QStringLiteral("B")).mid(0, 3), (QVariantList{-2.0, -5.0, 2.5}));
        // A receipt that brings the quantity to 0 stores price 0.
        StockInWarehouse(QStringLiteral("01"), QStringLiteral("B"), 2, 5, QStringLiteral("2024年03月03日"));
        // The receipt of 2 for 5 cancels the -2 and -5 exactly, and with no quantity left there is
        // no average to compute. This differs from an issue down to zero, which keeps the last
        // price.
        QCOMPARE(row(book, QStringLiteral("B")).mid(0, 3), (QVariantList{0.0, 0.0, 0.0}));
    }

    void issueFromAnEmptyRowRaises() {
        TestBook book;
        setPrecisions(book, 2, 2);
        // The row exists but holds quantity 0, so there is no value/quantity average to cost the
        // issue with. Unlike a missing row, which is silently passed over, this must raise DbError
        // and leave quantity and value at 0.
        book.Exec(QStringLiteral(
            "insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) values('01','C',0,0,1)"));
        double cost = 0, price = 0;
        bool raised = false;
        try {
            StockOutWarehouse(QStringLiteral("01"), QStringLiteral("C"), 1, cost, price);
        } catch (const DbError&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(row(book, QStringLiteral("C")).mid(0, 2), (QVariantList{0.0, 0.0}));
    }

    // A book whose precision settings are missing or no number cannot round
    // its stock: both procedures fail before they write anything.
    void missingPrecisionRefuses_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value"); // empty: no row
        QTest::newRow("no quantity precision") << "QuantityPrecision"
                                               << "";
        QTest::newRow("no price precision") << "PricePrecison"
                                            << "";
        QTest::newRow("price precision no number") << "PricePrecison"
                                                   << "两位";
    }
    // Starts from working settings and then damages one of them, so a failure can be put down to
    // that setting. Item D has a row and item E has none, which takes the receipt through both its
    // update and its insert case.
    void missingPrecisionRefuses() {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        TestBook book;
        setPrecisions(book, 2, 2);
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                                 "values('01','D',4,10,2.5)"));
        book.Exec(QStringLiteral("delete from gSystem where SysID=?"), {setting});
        if (!value.isEmpty())
            book.Exec(QStringLiteral("insert into gSystem(SysID,SysValue) values(?,?)"), {setting, value});
        // Turns a DbError into true and a normal return into false. Another exception type isn't
        // caught here and fails the test by itself.
        auto raises = [](auto&& call) {
            try {
                call();
            } catch (const DbError&) {
                return true;
            }
            return false;
        };
        double cost = 7, price = 9;
        QVERIFY(raises([] {
            StockInWarehouse(QStringLiteral("01"), QStringLiteral("D"), 1.5, 3, QStringLiteral("2024年03月01日"));
        }));
        QVERIFY(raises([] {
            StockInWarehouse(QStringLiteral("01"), QStringLiteral("E"), 1.5, 3, QStringLiteral("2024年03月01日"));
        }));
        QVERIFY(raises([&] { StockOutWarehouse(QStringLiteral("01"), QStringLiteral("D"), 1.5, cost, price); }));
        // The issue must fail before it assigns its out parameters, so the markers are still
        // there. The row count of 1 further down shows that the refused receipt for E inserted
        // nothing.
        QCOMPARE(cost, 7.0);
        QCOMPARE(price, 9.0);
        QCOMPARE(row(book, QStringLiteral("D")).mid(0, 3), (QVariantList{4.0, 10.0, 2.5}));
        QCOMPARE(book.Count(QStringLiteral("iInv")), 1);
    }

    // A quantity, amount or cost that is no finite number is refused before
    // anything is written: a NaN issue from a valid row used to wipe it.
    void nonFiniteFiguresRefuse_data() {
        // The tag picks the one procedure call a data row makes, and figure is the bad number put
        // into it. A tag that matches no branch would raise nothing and fail the test.
        QTest::addColumn<QString>("call");
        QTest::addColumn<double>("figure");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("receipt of NaN quantity") << "in-qty" << nan;
        QTest::newRow("receipt of infinite amount") << "in-amount" << inf;
        QTest::newRow("new row of NaN amount") << "in-new" << nan;
        QTest::newRow("issue of NaN quantity") << "out-qty" << nan;
        QTest::newRow("issue of infinite quantity") << "out-qty" << -inf;
    }
    void nonFiniteFiguresRefuse() {
        QFETCH(QString, call);
        QFETCH(double, figure);
        TestBook book;
        setPrecisions(book, 2, 2);
        book.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                                 "values('01','D',4,10,2.5)"));
        double cost = 7, price = 9;
        bool raised = false;
        try {
            const QString date = QStringLiteral("2024年03月01日");
            if (call == "in-qty") StockInWarehouse(book.Conn(), "01", "D", figure, 3, date);
            if (call == "in-amount") StockInWarehouse(book.Conn(), "01", "D", 1, figure, date);
            // E has no stock row, so this amount would go straight into a new row instead of being
            // added to an existing value.
            if (call == "in-new") StockInWarehouse(book.Conn(), "01", "E", 1, figure, date);
            if (call == "out-qty") StockOutWarehouse(book.Conn(), "01", "D", figure, cost, price);
        } catch (const DbError&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(cost, 7.0);
        QCOMPARE(row(book, QStringLiteral("D")).mid(0, 3), (QVariantList{4.0, 10.0, 2.5}));
        QCOMPARE(book.Count(QStringLiteral("iInv")), 1);
    }

    // A document's stock rows read once and written together end as the same
    // rows, of the same types and rowids, as the same steps each reading and
    // writing its row at once: later steps see the earlier ones, rows the
    // document adds keep their order, a Null stays Null under SQL arithmetic
    // and a negative zero is stored as the column gives it back.
    void documentStockEndsAsStepByStep_data() {
        // A step is a line of words split on blanks. For "in" and "out" they are warehouse, item,
        // quantity and, for "in", amount; for "add", "set" and "issue" the item comes first and
        // its figures follow.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("one item on three lines")
            << QStringList{"in 01 A 10 25", "out 01 A 3", "in 01 A 5 15.005", "out 01 A 12"};
        QTest::newRow("rows added, then moved")
            << QStringList{"in 01 N1 4 10", "in 01 N2 3 3.333", "out 01 N1 1", "in 01 N1 2 7", "out 01 B 1"};
        // Z holds 2 pieces worth -0.00001, so issuing 1 costs about -0.000005, which vanishes at
        // two decimals but can leave a negative zero behind.
        QTest::newRow("issues of no money") << QStringList{"out 01 Z 1", "out 01 Z 1"};
        QTest::newRow("duplicate rows of one key") << QStringList{"out 01 DUP 1", "in 01 DUP 2 4"};
        QTest::newRow("item level") << QStringList{"issue A 2 5.5 2.25", "add A 3 7.5",     "set B 4 8 2",
                                                   "add NUL 1 2",        "issue NUL 1 0 0", "issue a 1 1 1"};
    }
    void documentStockEndsAsStepByStep() {
        QFETCH(QStringList, steps);
        // Both books get identical rows in the same order, because the later comparison includes
        // rowids. NUL has Null quantity and amount, and DUP has two rows with different averages
        // (2 and 10) under one key.
        auto seed = [](TestBook& book) {
            setPrecisions(book, 2, 2);
            book.Exec(QStringLiteral(
                "insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice,LastInDate) values"
                "('01','A',2,5,2.5,'d0'),('01','B',3,9,3,'d0'),('01','Z',2,-0.00001,0,'d0'),"
                "('01','DUP',5,10,2,'d1'),('01','DUP',7,70,10,'d2')"));
            book.Exec(QStringLiteral("insert into iItem(ItemID,CurrentQty,costAmount,Cost) values"
                                     "('A',10,25.5,2.55),('B',1,1,1),('NUL',NULL,NULL,3)"));
        };
        // Plays the steps on one DocumentStock. With eachAlone the changes are written after each
        // step, otherwise they gather until the Write at the end, so later steps must be computed
        // from unwritten results.
        auto run = [&steps](DocumentStock& stock, bool eachAlone) {
            for (const QString& step : steps) {
                const QStringList w = step.split(u' ');
                const double a = w.value(3).toDouble(), b = w.value(4).toDouble(), c = w.value(5).toDouble();
                double cost = 0, price = 0;
                if (w[0] == "in") stock.StockIn(w[1], w[2], a, b, QStringLiteral("d9"));
                if (w[0] == "out") stock.StockOut(w[1], w[2], a, cost, price);
                if (w[0] == "add") stock.AddToItem(w[1], w[2].toDouble(), a);
                if (w[0] == "set") stock.SetItem(w[1], w[2].toDouble(), a, b);
                if (w[0] == "issue") stock.IssueFromItem(w[1], w[2].toDouble(), a, b);
                if (eachAlone) stock.Write();
            }
            stock.Write();
        };
        // Dumps both tables as text lines in rowid order. The typeof columns are needed because a
        // Null or a number of another storage class could look the same once converted to a
        // string.
        auto rows = [](TestBook& book) {
            QStringList out;
            for (const char* sql :
                 {"select rowid,WareHouseID,ItemID,QuantityInStock,typeof(QuantityInStock),ISumMoney,"
                  "typeof(ISumMoney),ItemPrice,LastInDate from iInv order by rowid",
                  "select rowid,ItemID,CurrentQty,typeof(CurrentQty),costAmount,typeof(costAmount),Cost from iItem "
                  "order by rowid"}) {
                Recordset rs = book.Conn().OpenRecordset(QString::fromLatin1(sql));
                for (; !rs.IsEOF(); rs.MoveNext()) {
                    QStringList cells;
                    for (int c = 0; c < rs.FieldCount(); ++c) cells << rs.Value(c).toString();
                    out << cells.join(u'|');
                }
            }
            return out;
        };
        TestBook together, alone;
        seed(together);
        seed(alone);
        DocumentStock document(together.Conn());
        // The list names keys that have no row yet (N1) and leaves out some that the steps use (N2
        // and the lower-case a), so the batch must also cope with keys that weren't loaded. The
        // stepwise book never calls Load.
        document.Load(QStringLiteral("01"), {"A", "B", "N1", "Z", "DUP", "NUL"});
        run(document, false);
        DocumentStock stepwise(alone.Conn());
        run(stepwise, true);
        // This proves the two ways agree, not that the figures are right; the moving-average tests
        // above pin the figures down.
        QCOMPARE(rows(together), rows(alone));
    }

    // Rows written together keep the order and rowids of one INSERT each,
    // also past the rows one statement takes, and omitted columns their
    // defaults.
    void rowInsertsKeepOrderAndDefaults() {
        TestBook book;
        RowInserts lines(QStringLiteral("iActivitiesDetail"),
                         {QStringLiteral("ActivityID"), QStringLiteral("RowID"), QStringLiteral("ItemID")});
        for (int i = 1; i <= 11; ++i) lines.Add({QStringLiteral("M1"), i, QStringLiteral("I%1").arg(i)});
        lines.Write(book.Conn());
        QVERIFY(lines.IsEmpty());
        Recordset rs =
            book.Conn().OpenRecordset(QStringLiteral("select RowID,ItemID,typeof(ItemPrice),ItemPrice,ItemDemand is "
                                                     "null from iActivitiesDetail order by rowid"));
        // The loop steps the recordset along with i, so a missing or reordered row fails at its
        // number. The IsEOF check afterwards catches surplus rows.
        for (int i = 1; i <= 11; ++i, rs.MoveNext()) {
            QCOMPARE(rs.Value(0).toInt(), i);
            QCOMPARE(rs.Value(1).toString(), QStringLiteral("I%1").arg(i));
            QCOMPARE(rs.Value(2).toString(), QStringLiteral("real"));
            QCOMPARE(rs.Value(4).toInt(), 1);
        }
        QVERIFY(rs.IsEOF());
    }

    void keysWithApostrophes() {
        TestBook book;
        setPrecisions(book, 2, 2);
        // Both keys carry an apostrophe, so either one pasted unescaped into SQL would break the
        // statement. The Count condition is raw SQL and therefore doubles it by hand.
        StockInWarehouse(QStringLiteral("0'1"), QStringLiteral("it's"), 1, 2, QStringLiteral("2024年03月01日"));
        QCOMPARE(book.Count(QStringLiteral("iInv"), QStringLiteral("ItemID='it''s'")), 1);
    }

    void unitFactors_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("note");
        QTest::addColumn<float>("factor");
        // Each number says how many of that unit make one of the unit before it: 10 盒 in a 箱, 12 个
        // in a 盒. A factor is the product of the numbers after the unit, so 箱 = 10 * 12 = 120, 盒 =
        // 12 and the last unit is 1.
        const QString note = QStringLiteral("箱#1~盒#10~个#12~");
        QTest::newRow("箱") << QStringLiteral("箱") << note << 120.0f;
        QTest::newRow("盒") << QStringLiteral("盒") << note << 12.0f;
        QTest::newRow("个") << QStringLiteral("个") << note << 1.0f;
        // The note has no 大箱, yet the factor of 箱 is expected; matching on equality alone would
        // give the fallback 1, as for 包.
        QTest::newRow("大箱") << QStringLiteral("大箱") << note << 120.0f;
        QTest::newRow("not in note") << QStringLiteral("包") << note << 1.0f;
        QTest::newRow("no #") << QStringLiteral("箱") << QStringLiteral("箱") << 1.0f;
        QTest::newRow("empty") << QStringLiteral("箱") << QString() << 1.0f;
    }
    void unitFactors() {
        QFETCH(QString, unit);
        QFETCH(QString, note);
        QFETCH(float, factor);
        QCOMPARE(GetUnitFactor(unit, note), factor);
    }

    void packageQuantities_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("text");
        const QString note = QStringLiteral("箱#1~盒#10~个#12~");
        // Splits from the largest unit down: 250 = 2 * 120 + 10. The remainder holds no whole 盒,
        // and a unit with count 0 is left out of the text.
        QTest::newRow("250") << 250.0 << note << QStringLiteral("2箱10个");
        QTest::newRow("12") << 12.0 << note << QStringLiteral("1盒");
        QTest::newRow("0") << 0.0 << note << QString();
        // The sign is written once in front and the split works on the absolute value, 13 = 12 +
        // 1.
        QTest::newRow("-13") << -13.0 << note << QStringLiteral("-1盒1个");
        QTest::newRow("0.5") << 0.5 << note << QString();
        // Fractions are rounded to whole smallest units with halves going to the even number: 0.5
        // becomes 0 and so empty text, while 1.5 and 2.5 both become 2.
        QTest::newRow("1.5") << 1.5 << note << QStringLiteral("2个");
        QTest::newRow("2.5") << 2.5 << note << QStringLiteral("2个");
        QTest::newRow("plain 7") << 7.0 << QString() << QStringLiteral("7");
        QTest::newRow("plain -7") << -7.0 << QString() << QStringLiteral("-7");
        // A 0 for 盒 makes the size of 箱 0 * 12 = 0, which must not be divided by. The 5 pieces are
        // fewer than one 盒 of 12, so they stay single.
        QTest::newRow("zero factor") << 5.0 << QStringLiteral("箱#1~盒#0~个#12~") << QStringLiteral("5个");
    }
    void packageQuantities() {
        QFETCH(double, qty);
        QFETCH(QString, note);
        QFETCH(QString, text);
        QCOMPARE(ConvertPackageQty(qty, note), text);
    }
};

// Supplies main() with a Qt application. The .moc include after it is needed because a Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestStockAndUnits)
#include "test_stock_and_units.moc"
