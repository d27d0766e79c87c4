// The record work of the sales prices, without windows: the price rule, the
// plan's save and delete, the item lists of the plan window, the price list's
// replacement and its reading, over the sample book (prices with 2 decimals,
// twelve items, the plan DJ2026001 with a line for every item).
#include "common/messages.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "sales/prices/price_records.h"
#include "support/book_snapshot.h"
#include "support/test_book.h"

#include <QTest>

#include <functional>

namespace {

// Reads the first column of each row until the end and keeps the row order, so comparing the
// result with a list checks the sorting as well as the content. An empty recordset gives an empty
// list.
QStringList Codes(Recordset rs) {
    QStringList codes;
    for (; !rs.IsEOF(); rs.MoveNext()) codes << rs.Value(0).toString();
    return codes;
}

// Joins the four prices of one plan line in SQL, so a single comparison covers them all. SQLite
// writes a real number with its decimal point, which is why a price of 1 reads back as 1.0. A NULL
// in one column makes the whole text NULL, because || passes it on. Doubled lines do not show
// here; the tests count rows for that.
QString Line(TestBook& book, const QString& plan, const QString& item) {
    return book
        .Scalar(QStringLiteral("select Retail||'|'||WholeSale||'|'||Agent||'|'||Lowest from sPriceDetail "
                               "where SaleReportID=? and ItemID=?"),
                {plan, item})
        .toString();
}

// The numbers go in the order retail, wholesale, agent, lowest, the same order in which Line reads
// them back.
PriceLine Priced(const QString& item, double r, double w, double a, double l) { return PriceLine{item, {r, w, a, l}}; }

// A plan saved over what is stored now, read just before.
QString SavePlanNow(TestBook& book, const QString& plan, const QString& date, const QVector<PriceLine>& lines) {
    // Because the reading is taken at the moment of the save, nothing can have changed in between
    // and the check against other writers has nothing to refuse. An empty result means the plan
    // was saved. Tests about stale readings call SavePlan themselves with an older one.
    return SavePlan(book.Conn(), plan, date, lines, ReadPlan(book.Conn(), plan));
}

// The price list replaced, read just before.
QString SavePricesNow(TestBook& book, const QVector<PriceLine>& lines) {
    // As with SavePlanNow, the reading is fresh, so a refusal for changed data is not expected and
    // an empty result means saved.
    return SavePrices(book.Conn(), lines, ReadItemPrices(book.Conn()));
}

} // namespace

// Each test that needs a book opens its own sample copy, so the tests can run in any order and
// damage their data freely. They call the record functions and then look at the tables with plain
// SQL. Two kinds of failure are kept apart: a save that is refused returns its message as text,
// while a statement the database rejects throws DbError.
class TestPriceRecords : public QObject {
    Q_OBJECT

private slots:
    // On cost, the rate is added to the cost: 80 at 25 gives 80 * 1.25 = 100. On sale price, the
    // rate is the share of the price that is margin: 80 / (1 - 0.25) = 106.67. With rate 0 both
    // ways give the cost back.
    void priceRule_data() {
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("onSale");
        QTest::addColumn<QString>("price"); // empty: no price
        QTest::newRow("mark-up on cost") << 80.0 << 25.0 << false << "100";
        QTest::newRow("margin on sale price") << 80.0 << 25.0 << true << "106.67";
        QTest::newRow("rate 0 on cost") << 80.0 << 0.0 << false << "80";
        QTest::newRow("rate 0 on sale price") << 80.0 << 0.0 << true << "80";
        QTest::newRow("cost 0") << 0.0 << 25.0 << true << "0";
        QTest::newRow("mark-up above 100") << 80.0 << 150.0 << false << "200";
        // A margin of 100 percent would divide by 1 - 1 = 0, and one of 150 by -0.5, which would
        // make 80 into -160. Both must come back without a price, while a mark-up of 150 on cost
        // is ordinary: 80 * 2.5 = 200.
        QTest::newRow("margin of 100") << 80.0 << 100.0 << true << "";
        QTest::newRow("margin above 100") << 80.0 << 150.0 << true << "";
        // The double nearest to 2.675 lies slightly below it, so rounding the bare binary value
        // would give 2.67. The expected 2.68 holds the rule to the decimal number as typed.
        QTest::newRow("rounded half away from zero") << 2.675 << 0.0 << false << "2.68";
        // The rate is 66.66..., so the divisor is about one third and 10 becomes 30. Neither
        // number is exact in binary; rounding to 2 decimals removes the remainder.
        QTest::newRow("third") << 10.0 << 200.0 / 3 << true << "30";
    }
    void priceRule() {
        QFETCH(double, cost);
        QFETCH(double, rate);
        QFETCH(bool, onSale);
        QFETCH(QString, price);
        const std::optional<double> got = PlanPrice(cost, rate, onSale, 2);
        // A missing price becomes a null string, which compares equal to the empty text in the
        // table. QString::number prints six significant digits by default, so 100.0 reads as 100,
        // but a row expecting 12345.67 would get 12345.7 here.
        QCOMPARE(got ? QString::number(*got) : QString(), price);
    }

    // Follows one plan through a first save, a second save and its deletion, with the sample plan
    // beside it as a control. Later counts depend on the lines written by the earlier steps, so
    // the order of the steps matters.
    void planSaveInsertsUpdatesAndKeepsTheRest() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        // A new number: the header with the date, one line per item given.
        QCOMPARE(SavePlanNow(book, QStringLiteral(" FA'01 "), QStringLiteral("2026年02月01日"),
                             {Priced(QStringLiteral("0101001"), 100, 90, 80, 70),
                              Priced(QStringLiteral("0101002"), 1, 2, 3, 4)}),
                 QString());
        // The number was saved with blanks around it and is looked up without them, so the save
        // has to trim it. The quote inside would break any statement that pasted the number into
        // its SQL text.
        QCOMPARE(
            book.Scalar(QStringLiteral("select ReportDate from sPrice where SaleReportID=?"), {QStringLiteral("FA'01")})
                .toString(),
            QStringLiteral("2026年02月01日"));
        QVERIFY(ReadPlanHeader(book.Conn(), QStringLiteral("FA'01")));
        // Four different prices are used so that two swapped columns would show.
        QCOMPARE(Line(book, QStringLiteral("FA'01"), QStringLiteral("0101002")), QStringLiteral("1.0|2.0|3.0|4.0"));

        // Saved again with another date and one category listed: the header
        // keeps its date, a listed line is rewritten, a new one added, and
        // the line of an item not listed keeps its prices.
        QCOMPARE(SavePlanNow(book, QStringLiteral("FA'01"), QStringLiteral("2026年03月01日"),
                             {Priced(QStringLiteral("0101002"), 5, 6, 7, 8), Priced(QStringLiteral("03001"), 0, 0, 0, 0.5)}),
                 QString());
        // The second save passed a March date; the February date read here shows that an existing
        // header is not rewritten.
        QString date;
        QVERIFY(ReadPlanHeader(book.Conn(), QStringLiteral("FA'01"), &date));
        QCOMPARE(date, QStringLiteral("2026年02月01日"));
        // Count takes its condition as SQL text, so the quote in the number is doubled here,
        // unlike in the calls that bind it as a value.
        QCOMPARE(book.Count(QStringLiteral("sPrice"), QStringLiteral("SaleReportID='FA''01'")), 1);
        QCOMPARE(Line(book, QStringLiteral("FA'01"), QStringLiteral("0101001")),
                 QStringLiteral("100.0|90.0|80.0|70.0"));
        QCOMPARE(Line(book, QStringLiteral("FA'01"), QStringLiteral("0101002")), QStringLiteral("5.0|6.0|7.0|8.0"));
        QCOMPARE(Line(book, QStringLiteral("FA'01"), QStringLiteral("03001")), QStringLiteral("0.0|0.0|0.0|0.5"));
        // Two lines from the first save and two from the second, with 0101002 in both, make three.
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail"), QStringLiteral("SaleReportID='FA''01'")), 3);
        // A code listed twice makes one line.
        QCOMPARE(SavePlanNow(book, QStringLiteral("FB"), QString(),
                             {Priced(QStringLiteral("03002"), 1, 1, 1, 1), Priced(QStringLiteral("03002"), 2, 2, 2, 2)}),
                 QString());
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail"), QStringLiteral("SaleReportID='FB'")), 1);
        // Of the two entries for the same code the later one stands: prices of 2, not 1.
        QCOMPARE(Line(book, QStringLiteral("FB"), QStringLiteral("03002")), QStringLiteral("2.0|2.0|2.0|2.0"));
        QCOMPARE(book.Scalar(QStringLiteral("select ReportDate from sPrice where SaleReportID='FB'")).toString(),
                 QString());

        // The other plan of the book is untouched; deleting takes lines and header.
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail"), QStringLiteral("SaleReportID='DJ2026001'")), 12);
        // This call passes the number without SQL quoting, so the quote must survive the delete as
        // well. The sample plan is counted before and after to show that only lines of the given
        // number go.
        DeletePlan(book.Conn(), QStringLiteral("FA'01"));
        QCOMPARE(book.Count(QStringLiteral("sPrice"), QStringLiteral("SaleReportID='FA''01'")), 0);
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail"), QStringLiteral("SaleReportID='FA''01'")), 0);
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail"), QStringLiteral("SaleReportID='DJ2026001'")), 12);
    }

    // In SQLite, raise(abort) undoes only the statement that fired the trigger; earlier statements
    // of the same transaction stay until it is rolled back. The triggers therefore show whether a
    // failed save or delete rolls back everything it did, not just its last step.
    void failedPlanWorkLeavesTheBookAsItWas() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        // Lines that cannot be written: the header of the same save goes too.
        book.Exec(QStringLiteral("create trigger no_lines before insert on sPriceDetail "
                                 "begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(DbError, SavePlanNow(book, QStringLiteral("FC"), QString(),
                                                      {Priced(QStringLiteral("0101001"), 1, 1, 1, 1)}));
        // A header left without lines would mean that only the failing insert was undone.
        QCOMPARE(book.Count(QStringLiteral("sPrice"), QStringLiteral("SaleReportID='FC'")), 0);
        // A header that cannot be deleted keeps its lines.
        book.Exec(QStringLiteral("create trigger keep_header before delete on sPrice "
                                 "begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(DbError, DeletePlan(book.Conn(), QStringLiteral("DJ2026001")));
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail"), QStringLiteral("SaleReportID='DJ2026001'")), 12);
        // Both calls ended with an exception. A transaction still open here would swallow later
        // work on this connection, which would then never be committed on its own.
        QCOMPARE(book.Conn().TransDepth(), 0);
    }

    // The full list is read first and serves as the yardstick for the cases below that must list
    // every item.
    void planItemLists() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        const QStringList all = Codes(PlanItemList(book.Conn(), PlanItemSet::All));
        QCOMPARE(all.size(), 12);
        QVERIFY(std::is_sorted(all.begin(), all.end()));
        QCOMPARE(Codes(PlanItemList(book.Conn(), PlanItemSet::Category, QStringLiteral("03"))),
                 (QStringList{QStringLiteral("03001"), QStringLiteral("03002")}));
        QCOMPARE(Codes(PlanItemList(book.Conn(), PlanItemSet::Item, QStringLiteral("0202002"))),
                 QStringList{QStringLiteral("0202002")});
        // Unpriced: a blank number or a plan without lines lists every item;
        // otherwise the items without a line, each once.
        QCOMPARE(Codes(PlanItemList(book.Conn(), PlanItemSet::Unpriced, QString(), QStringLiteral(" "))), all);
        // This plan has a header and no lines, so it differs from the blank number tested above:
        // the number exists, yet nothing in it is priced.
        book.Exec(QStringLiteral("insert into sPrice(SaleReportID,ReportDate) values('EMPTY','')"));
        QCOMPARE(Codes(PlanItemList(book.Conn(), PlanItemSet::Unpriced, QString(), QStringLiteral("EMPTY"))), all);
        QCOMPARE(Codes(PlanItemList(book.Conn(), PlanItemSet::Unpriced, QString(), QStringLiteral("DJ2026001"))),
                 QStringList());
        book.Exec(QStringLiteral("delete from sPriceDetail where ItemID in ('03001','0101002')"));
        // The line for 03001 is put back, but under another plan. It must not count as a price in
        // DJ2026001, so 03001 is still expected in the list below.
        book.Exec(QStringLiteral("insert into sPriceDetail(SaleReportID,ItemID) values('OTHER','03001')"));
        QCOMPARE(Codes(PlanItemList(book.Conn(), PlanItemSet::Unpriced, QString(), QStringLiteral("DJ2026001"))),
                 (QStringList{QStringLiteral("0101002"), QStringLiteral("03001")}));
        // The plan's lines by code, whatever the letter case of the code.
        const auto lines = PlanLines(book.Conn(), QStringLiteral("dj2026001"));
        // Twelve lines less the two deleted above. The line stored under OTHER is not among them.
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.value(PriceKey(QStringLiteral("03002")))[0], 39.9);
    }

    // Codes read in rising order and codes read in any order find the same
    // entries, walked in order or not; a code's first row makes its entry.
    void codeIndexFindsByCodeWhateverTheOrder() {
        // The same five codes three times: rising with the repeat side by side, mixed with the
        // repeat still side by side, and mostly falling with a1 between the two a2.
        const QList<QList<QByteArray>> orders = {
            {"a1", "a2", "a2", "b", "c"}, {"b", "a1", "c", "a2", "a2"}, {"c", "b", "a2", "a1", "a2"}};
        for (const QList<QByteArray>& order : orders) {
            CodeIndex<int> index;
            int row = 0;
            for (const QByteArray& code : order) {
                bool added = false;
                // Entry makes the entry if the code is new and reports that through added;
                // otherwise it returns the existing one. The value is written only when added is
                // true, so it records the row where the code first came. In the second order a2
                // first comes in row 4, giving 4 * 10 + 2 = 42, and the repeat in row 5 leaves
                // that alone.
                int& value = index.Entry(code, &added);
                if (added)
                    value = ++row * 10 + int(code.size());
                else
                    ++row;
            }
            // Five codes with a2 twice make four entries, in whichever order they came.
            QCOMPARE(index.size(), 4);
            const int first = int(order.indexOf("a2")) + 1;
            // The first walk asks in rising order; the second jumps back and forth, asks for a2
            // twice and for zz, which was never entered and must give a null pointer without
            // upsetting the lookups after it.
            for (const QList<QByteArray>& walk :
                 {QList<QByteArray>{"a1", "a2", "b", "c"}, QList<QByteArray>{"c", "a2", "zz", "a1", "b", "a2"}}) {
                for (const QByteArray& code : walk) {
                    const int* found = index.Find(code);
                    QCOMPARE(found != nullptr, code != "zz");
                    if (code == "a2") QCOMPARE(*found, first * 10 + 2);
                }
            }
            // "0" sorts before every code entered and "d" after every one, so these two look
            // beyond both ends of the index.
            QVERIFY(!index.contains("0"));
            QVERIFY(!index.contains("d"));
        }
    }

    void savePricesReplacesTheWholeList() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        // Gives an item that the save below leaves out two recognisable prices, so that it can be
        // seen later whether they were touched.
        book.Exec(QStringLiteral("update iItem set Retail=11, Lowest=7 where ItemID='03002'"));
        QCOMPARE(SavePricesNow(book, {Priced(QStringLiteral("0101001"), 3100, 2900, 2800, 2700),
                                      Priced(QStringLiteral("03001"), 0, 0, 0, 0)}),
                 QString());
        // Two items with four prices each. The rows of all other items are gone, and the zeros of
        // 03001 are stored as rows like other prices, not dropped as missing.
        QCOMPARE(book.Count(QStringLiteral("iItemPrices")), 8);
        // Each row is flattened to item, price name, price and position. Order is an SQL keyword,
        // so the column name has to be quoted.
        const QStringList rows = [&] {
            QStringList out;
            Recordset rs = book.Conn().OpenRecordset(QStringLiteral(
                "select ItemID||'|'||PriceName||'|'||UnitPrice||'|'||\"Order\" from iItemPrices where ItemID='0101001' "
                "order by \"Order\""));
            for (; !rs.IsEOF(); rs.MoveNext()) out << rs.Value(0).toString();
            return out;
        }();
        QCOMPARE(rows,
                 (QStringList{QStringLiteral("0101001|零售价|3100.0|1"), QStringLiteral("0101001|批发价|2900.0|2"),
                              QStringLiteral("0101001|代理价|2800.0|3"), QStringLiteral("0101001|最低价|2700.0|4")}));
        // A save writes the prices in two places, as rows in iItemPrices and as columns of iItem.
        // A change to SavePrices has to keep both in step for the items given.
        QCOMPARE(book.Scalar(QStringLiteral("select Retail||'|'||Lowest from iItem where ItemID='0101001'")).toString(),
                 QStringLiteral("3100.0|2700.0"));
        QCOMPARE(book.Scalar(QStringLiteral("select Retail||'|'||Lowest from iItem where ItemID='03001'")).toString(),
                 QStringLiteral("0.0|0.0"));
        // An item not given has no price rows, and its prices in iItem stay.
        QCOMPARE(book.Count(QStringLiteral("iItemPrices"), QStringLiteral("ItemID='03002'")), 0);
        QCOMPARE(book.Scalar(QStringLiteral("select Retail||'|'||Lowest from iItem where ItemID='03002'")).toString(),
                 QStringLiteral("11.0|7.0"));

        // A failure part-way leaves the list as it was.
        book.Exec(QStringLiteral("create trigger no_price before update on iItem when new.ItemID='03001' "
                                 "begin select raise(abort, 'refused'); end"));
        // The trigger refuses only 03001, so the item before it in the list, 0101002, can be
        // written without trouble and has to be taken back when the save fails.
        QVERIFY_THROWS_EXCEPTION(DbError, SavePricesNow(book, {Priced(QStringLiteral("0101002"), 1, 1, 1, 1),
                                                               Priced(QStringLiteral("03001"), 1, 1, 1, 1)}));
        // The count alone would not tell: the failed list also holds two items with four prices,
        // which makes 8 again. The next two checks decide it, as 0101002 must have no rows and
        // must keep its sample price in iItem.
        QCOMPARE(book.Count(QStringLiteral("iItemPrices")), 8);
        QCOMPARE(book.Count(QStringLiteral("iItemPrices"), QStringLiteral("ItemID='0101002'")), 0);
        QCOMPARE(book.Scalar(QStringLiteral("select Retail from iItem where ItemID='0101002'")).toDouble(), 4299.0);
    }

    // Two copies of the program on one book: both read, the other copy
    // writes, then this one writes what it read. A price is written only over
    // the line it read; a line the other copy changed, added or took away
    // refuses the whole save, with nothing written.
    void aPlanIsSavedOnlyOverWhatWasRead() {
        // An empty refusal means the save is expected to go through. Only then is keptItem looked
        // at, and an empty keptItem skips that check.
        struct Case {
            const char* name;
            QString plan;
            std::function<void(Connection&)> other;
            QString refusal;
            QString keptItem = QString(); // the other copy's line that must stay as written
        };
        // Builds the other copy's step for later use. The lambda runs in the loop below, long
        // after this call has returned, so it captures plan and lines by value. It reads the plan
        // on its own connection just before saving, which keeps its own save from being refused.
        const auto otherSaves = [](const QString& plan, const QVector<PriceLine>& lines) {
            return [=](Connection& c) { QCOMPARE(SavePlan(c, plan, QString(), lines, ReadPlan(c, plan)), QString()); };
        };
        const QString plan = QStringLiteral("DJ2026001");
        // This copy always saves 0101001 with 5, 6, 7, 8. In the sample plan that item has a line
        // when it is read; in NEW it has none, so a line that has appeared since counts as a
        // change just as altered prices do. A line for 03002 in NEW does not get in the way,
        // because this save does not write that item.
        const Case cases[] = {
            {"the same item's prices changed", plan,
             otherSaves(plan, {Priced(QStringLiteral("0101001"), 9, 9, 9, 9)}), msg::ChangedByOther()},
            {"another item's prices changed", plan,
             otherSaves(plan, {Priced(QStringLiteral("0202002"), 9, 9, 9, 9)}), QString(), QStringLiteral("0202002")},
            {"a line of the item added to a new plan", QStringLiteral("NEW"),
             otherSaves(QStringLiteral("NEW"), {Priced(QStringLiteral("0101001"), 9, 9, 9, 9)}),
             msg::ChangedByOther()},
            {"another item added to a new plan", QStringLiteral("NEW"),
             otherSaves(QStringLiteral("NEW"), {Priced(QStringLiteral("03002"), 9, 9, 9, 9)}), QString(),
             QStringLiteral("03002")},
            {"the plan deleted", plan, [&](Connection& c) { DeletePlan(c, plan); }, msg::DeletedByOther()},
            {"nothing done", plan, [](Connection&) {}, QString()},
        };
        for (const Case& c : cases) {
            TestBook book(TestBook::Sample);
            book.CheckIntegrityAtEnd();
            // The reading has to come before the other copy's step. Taken after it, it would
            // already hold the change and no case would be refused.
            const PlanReading read = ReadPlan(book.Conn(), c.plan);
            {
                // A second connection to the same file plays the other copy. It lives only in this
                // block, so it is gone before this copy saves.
                Connection other;
                other.Open(book.Path());
                c.other(other);
            }
            // Taken after the other copy's write, so that Changes reports only what the save below
            // does.
            BookSnapshot before(book.Conn());
            const QString refusal =
                SavePlan(book.Conn(), c.plan, QString(), {Priced(QStringLiteral("0101001"), 5, 6, 7, 8)}, read);
            QVERIFY2(refusal == c.refusal, c.name);
            if (!refusal.isEmpty()) {
                QVERIFY2(before.Changes().isEmpty(), c.name);
                continue;
            }
            QVERIFY2(Line(book, c.plan, QStringLiteral("0101001")) == QStringLiteral("5.0|6.0|7.0|8.0"), c.name);
            // The other copy's line for a different item must still hold its nines after this
            // save.
            if (!c.keptItem.isEmpty())
                QVERIFY2(Line(book, c.plan, c.keptItem) == QStringLiteral("9.0|9.0|9.0|9.0"), c.name);
        }
    }

    // Unlike a plan, the price list is replaced as a whole, so a change to any price row refuses
    // the save, even one to an item that is not being saved. The case that deletes the prices of
    // 03002 shows this, since only 0101001 and Z01 are given.
    void thePriceListIsReplacedOnlyAsItWasRead() {
        struct Case {
            const char* name;
            std::function<void(Connection&)> other;
            QString refusal;
        };
        // Deleting Z01 leaves the price rows exactly as they were read, because it had none. That
        // case therefore expects its own message, naming the item, instead of the one for changed
        // data.
        const Case cases[] = {
            {"another copy replaced the list",
             [](Connection& c) {
                 QCOMPARE(SavePrices(c, {Priced(QStringLiteral("03001"), 61, 55, 52, 50)}, ReadItemPrices(c)),
                          QString());
             },
             msg::ChangedByOther()},
            {"one price of the list changed",
             [](Connection& c) {
                 c.Execute(QStringLiteral("update iItemPrices set UnitPrice=UnitPrice+1 where ItemID='0101001' and "
                                          "PriceName='代理价'"));
             },
             msg::ChangedByOther()},
            {"an item with prices deleted",
             [](Connection& c) { c.Execute(QStringLiteral("delete from iItemPrices where ItemID='03002'")); },
             msg::ChangedByOther()},
            {"the new item without prices deleted",
             [](Connection& c) { c.Execute(QStringLiteral("delete from iItem where ItemID='Z01'")); },
             QStringLiteral("货品“Z01”不存在,不能保存!")},
            {"nothing changed", [](Connection&) {}, QString()},
        };
        for (const Case& c : cases) {
            TestBook book(TestBook::Sample);
            book.CheckIntegrityAtEnd();
            // A new item, listed by the plan with no prices of its own yet.
            book.Exec(QStringLiteral("insert into iItem(ItemID,ItemName,CatCode,Unit,Cost) "
                                     "values('Z01','新货品','03','个',0)"));
            // Z01 is in iItem by now but has no price rows, so this reading holds nothing for it.
            const ItemPriceMap read = ReadItemPrices(book.Conn());
            {
                Connection other;
                other.Open(book.Path());
                c.other(other);
            }
            BookSnapshot before(book.Conn());
            const QString refusal = SavePrices(book.Conn(),
                                               {Priced(QStringLiteral("0101001"), 3100, 2900, 2800, 2700),
                                                Priced(QStringLiteral("Z01"), 5, 4, 3, 2)},
                                               read);
            // The text actually returned is added to the case name, so a failed run shows which
            // refusal came instead of the expected one.
            QVERIFY2(refusal == c.refusal, qPrintable(QString::fromUtf8(c.name) + u' ' + refusal));
            if (!refusal.isEmpty()) {
                QVERIFY2(before.Changes().isEmpty(), c.name);
            } else {
                // Four rows for 0101001 and four for Z01; the old rows of the other items are
                // gone.
                QVERIFY2(book.Count(QStringLiteral("iItemPrices")) == 8, c.name);
                QVERIFY2(book.Scalar(QStringLiteral("select Retail from iItem where ItemID='0101001'")).toDouble() ==
                             3100.0,
                         c.name);
            }
        }
    }

    // Covers the choice of items first and the prices second. The rows of 03001 are altered only
    // after the item lists have been checked.
    void priceListReading() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        QCOMPARE(Codes(PriceListItems(book.Conn(), PriceListMode::Category, QStringLiteral("03"))),
                 (QStringList{QStringLiteral("03001"), QStringLiteral("03002")}));
        QCOMPARE(Codes(PriceListItems(book.Conn(), PriceListMode::Item, QStringLiteral("03002"))),
                 QStringList{QStringLiteral("03002")});
        // A blank code in a mode lists every item, in code order.
        const QStringList all = Codes(PriceListItems(book.Conn(), PriceListMode::Item, QStringLiteral("  ")));
        // Blanks alone count as no code, so item mode falls back to the full list instead of
        // finding nothing.
        QCOMPARE(all.size(), 12);
        QVERIFY(std::is_sorted(all.begin(), all.end()));

        book.Exec(QStringLiteral("delete from iItemPrices where ItemID='03001' and PriceName in ('批发价','代理价')"));
        book.Exec(QStringLiteral("insert into iItemPrices(ItemID,PriceName,UnitPrice,\"Order\") "
                                 "values('03001','零售价',1,1)")); // a second row of a kind: the first counts
        const ItemPriceMap map = ReadItemPrices(book.Conn());
        const auto p = map.value(PriceKey(QStringLiteral("03001")));
        // Positions 0 to 3 are retail, wholesale, agent and lowest, each an optional. The -1 makes
        // a missing price fail the comparison; a real price of 0 could not be mistaken for it. The
        // added retail row with price 1 must not replace 59.9.
        QCOMPARE(p[0].value_or(-1), 59.9);
        // The two deleted kinds come back empty, not as 0, so a missing price can be told from a
        // price of zero.
        QVERIFY(!p[1] && !p[2]);
        QCOMPARE(p[3].value_or(-1), 48.0);
        QVERIFY(!map.contains(PriceKey(QStringLiteral("nothing"))));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPriceRecords)
#include "test_price_records.moc"
