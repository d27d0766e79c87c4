// The line arithmetic of the voucher maker and the stock ledger recording.
#include "accounting/stock_ledger.h"
#include "accounting/voucher_lines.h"
#include "common/login_state.h"
#include "support/posting_book.h"

#include <QTest>

// Checks functions that pass document lines around as parallel text lists: a bar closes each
// entry, and {&} divides a result into lists such as accounts, amounts and rates. An entry's
// position ties it to its line, so many cases check that a line without a result still leaves a
// blank or 0 behind. Tests that need the database create a PostingBook first, because the
// functions take no connection and find the book by themselves. Record stays outside the slots
// section, since Qt Test runs private slots as tests.
class TestVoucherLines : public QObject {
    Q_OBJECT

    // Records one document into the stock ledger and returns what is left of the item list.
    static QString Record(const char* code, const char* word, const char* number, const char* doc, const QString& items,
                          const QString& qtys, const QString& amounts, const QString& values, const QString& taxes = {},
                          const QString& rates = {}) {
        // RecordStockActivity takes the six lists by reference and empties them once it has
        // recorded, so it needs copies it can change. The returned item list therefore tells the
        // outcome: empty after recording, unchanged when the document was ignored.
        QString i = items, q = qtys, a = amounts, v = values, t = taxes, r = rates;
        // The word goes through fromUtf8 because it is a Chinese character; fromLatin1 would turn
        // its three bytes into three wrong characters. The other narrow arguments are plain ASCII.
        RecordStockActivity(QString::fromLatin1(code), QStringLiteral("C01"), QString::fromLatin1(doc),
                            QString::fromUtf8(word), QString::fromLatin1(number), QStringLiteral("2024年03月10日"), i,
                            q, a, v, t, r);
        return i;
    }

private slots:
    // Three states give three answers: a stored kind is returned as it stands, a Null kind gives
    // an empty text, and only a missing row falls back to 小规模纳税人.
    void taxpayerKind() {
        PostingBook book;
        QCOMPARE(GetTaxpayerKind(), QStringLiteral("一般纳税人"));
        book.Exec(QStringLiteral("update aGLInfo set CallingProperty=Null"));
        QCOMPARE(GetTaxpayerKind(), QString());
        book.Exec(QStringLiteral("delete from aGLInfo"));
        QCOMPARE(GetTaxpayerKind(), QStringLiteral("小规模纳税人"));
    }

    // Qt Test calls this before outputTaxPerItem and then runs that test once per row. The amounts
    // include tax, so the tax of a line is amount - amount / (1 + rate).
    void outputTaxPerItem_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("tax");
        // 117 / 1.17 = 100, which leaves a tax of 17.
        QTest::newRow("117 at 17 %") << "A001|"
                                     << "117|"
                                     << "217102|{&}17|{&}0.17|";
        // 100 / 1.17 rounds to 85.47, which leaves 14.53.
        QTest::newRow("100 at 17 %") << "A001|"
                                     << "100|"
                                     << "217102|{&}14.53|{&}0.17|";
        // The last entry counts without its closing bar, while the result closes its entries in
        // any case.
        QTest::newRow("no trailing bar") << "A001"
                                         << "117"
                                         << "217102|{&}17|{&}0.17|";
        // Five lines go in and five entries come out of each list. X001, ZZZ and the blank item
        // get an empty account, tax 0 and rate 0, so 217102 stays at positions two and five. B001
        // is taxed at 13 %: 113 - 113 / 1.13 = 13.
        QTest::newRow("unknown and untaxed items keep their place")
            << "X001|A001|ZZZ| |B001|"
            << "10|117|5|7|113|"
            << "|217102|||217102|{&}0|17|0|0|13|{&}0|0.17|0|0|0.13|";
        QTest::newRow("letter case of the code") << "a001|"
                                                 << "117|"
                                                 << "217102|{&}17|{&}0.17|";
        // The currency sign and the thousands comma are dropped before the sum: 1030 / 1.03 =
        // 1000, tax 30. This item also posts to another account than A001.
        QTest::newRow("money texts") << "C001|"
                                     << "￥1,030.00|"
                                     << "217103|{&}30|{&}0.03|";
        // Text that is no number counts as an amount of 0, but the line keeps its account and rate
        // because the item is known.
        QTest::newRow("not a number") << "A001|"
                                      << "abc|"
                                      << "217102|{&}0|{&}0.17|";
        // B001 has no amount and gets no entry at all, so the result is as long as the amount list
        // here.
        QTest::newRow("shorter amount list") << "A001|B001|"
                                             << "117|"
                                             << "217102|{&}17|{&}0.17|";
        // Both separators remain when there are no lines, so a caller can still split the result
        // into three parts.
        QTest::newRow("no lines") << ""
                                  << ""
                                  << "{&}{&}";
    }
    // The book is created anew for each data row, so no row depends on an earlier one.
    void outputTaxPerItem() {
        QFETCH(QString, items);
        QFETCH(QString, amounts);
        QFETCH(QString, tax);
        PostingBook book;
        QCOMPARE(BuildTaxLines(items, amounts), tax);
    }

    // An empty item table yields no entries, unlike an unknown item in a filled table, which
    // leaves a blank entry in its place.
    void outputTaxWithoutItems() {
        PostingBook book;
        book.Exec(QStringLiteral("delete from iItem"));
        QCOMPARE(BuildTaxLines(QStringLiteral("A001|"), QStringLiteral("117|")), QStringLiteral("{&}{&}"));
    }

    // Here the third argument selects one account and rate for the whole document. Code 11 taxes
    // both lines at 17 %, although B001 has 13 % as its output rate: 113 / 1.17 = 96.58, tax
    // 16.42. Code 12 applies 13 %: 226 / 1.13 = 200, tax 26.
    void inputTaxOfTheDocument() {
        PostingBook book;
        QCOMPARE(GetTaxAccount(QStringLiteral("A001|B001|"), QStringLiteral("117|113|"), QStringLiteral("11")),
                 QStringLiteral("217101|217101|{&}17|16.42|{&}0.17|0.17|"));
        // The item only paces the lines: a blank or unknown item is taxed too.
        QCOMPARE(GetTaxAccount(QStringLiteral("|ZZZ|"), QStringLiteral("113|226|"), QStringLiteral("12")),
                 QStringLiteral("217101|217101|{&}13|26|{&}0.13|0.13|"));
        // An unknown code gives blank accounts and zeros, one for each line, so the lists keep
        // their length.
        QCOMPARE(GetTaxAccount(QStringLiteral("A001|B001|"), QStringLiteral("117|113|"), QStringLiteral("77")),
                 QStringLiteral("||{&}0|0|{&}0|0|"));
        // The quotes belong to the code that is looked up. Pasted into the SQL text, this
        // condition would match any row and return an account; bound as a value it is just another
        // unknown code.
        QCOMPARE(GetTaxAccount(QStringLiteral("A001|"), QStringLiteral("117|"), QStringLiteral("1' or '1'='1")),
                 QStringLiteral("|{&}0|{&}0|"));
        QCOMPARE(GetTaxAccount(QString(), QString(), QStringLiteral("11")), QStringLiteral("{&}{&}"));
    }

    // Amounts of the same account are added up, and accounts stay in the order of their first
    // appearance: A|B|A with 1|2|3 gives A 1 + 3 = 4, then B 2. The result holds two lists, hence
    // a single {&}.
    void mergingTaxByAccount() {
        const struct {
            const char* accounts;
            const char* amounts;
            const char* merged;
        } cases[] = {
            {"A|A|B|", "1|2|3|", "A|B|{&}3|3|"},
            {"A|B|A|", "1|2|3|", "A|B|{&}4|2|"},
            {"1001|21001|1001|", "1|2|3|", "1001|21001|{&}4|2|"}, // codes ending alike stay apart
            {"|A||", "5|1|7|", "A|{&}1|"},                        // lines without tax drop out
            {"A|A|", "1.5|2.25|", "A|{&}3.75|"},
            {"", "", "{&}"},
        };
        // Accounts are compared whole. A text search for 1001 would also hit the end of 21001 and
        // add the amounts to the wrong account.
        for (const auto& c : cases)
            QCOMPARE(MergeVoucherLines(QString::fromLatin1(c.accounts), QString::fromLatin1(c.amounts)),
                     QString::fromLatin1(c.merged));
    }

    void sums() {
        QCOMPARE(SumLineAmounts(QString()), 0.0);
        QCOMPARE(SumLineAmounts(QStringLiteral("17|13|")), 30.0);
        // The x counts as 0 and the last entry counts without a bar: 1000.5 + 0 + 2 = 1002.5.
        QCOMPARE(SumLineAmounts(QStringLiteral("￥1,000.50|x|2")), 1002.5);
        // Each 0.004 rounds away before the next is added; rounding only the total of 0.008 would
        // give 0.01.
        QCOMPARE(SumLineAmounts(QStringLiteral("0.004|0.004|")), 0.0); // rounded at every step
    }

    // A line costs its quantity times the ledger's total divided by the ledger's quantity. A001
    // holds 10 worth 25, so 3 cost 3 * 2.5 = 7.5, and a001 finds the same row. X001 has no row and
    // B001 has a quantity of 0, which must not become a division by zero; both cost 0.
    void costAtTheLedgersAverage() {
        PostingBook book;
        book.SetLedger(QStringLiteral("A001"), 10, 25);
        book.SetLedger(QStringLiteral("B001"), 0, 40);
        QCOMPARE(BuildCostLines(QStringLiteral("A001|X001|B001|a001|"), QStringLiteral("3|5|1|1|")),
                 QStringLiteral("7.5|0|0|2.5|"));
        // A blank item keeps its place so the costs stay with their lines.
        QCOMPARE(BuildCostLines(QStringLiteral("A001| |A001|"), QStringLiteral("1|1|2|")), QStringLiteral("2.5|0|5|"));
        // The item list decides whether there are lines: a quantity without an item produces no
        // entry.
        QCOMPARE(BuildCostLines(QString(), QStringLiteral("3|")), QString());
        // Another period's row is no row.
        book.Exec(QStringLiteral("update aAccItems set iPeriod=2 where ItemID='A001'"));
        // The line stays with cost 0 once its row has moved to period 2.
        QCOMPARE(BuildCostLines(QStringLiteral("A001|"), QStringLiteral("3|")), QStringLiteral("0|"));
    }

    // An item's first row counts where the book holds two, and a code that
    // JSON must escape finds its rows like any other.
    void firstRowOfAnyCode() {
        PostingBook book;
        // A quote, a backslash and a tab are the characters JSON escapes, while the Chinese code
        // checks text beyond ASCII. Each code gets 4 worth 10, so 2 of them cost 5.
        const QString quoted = QStringLiteral("Q\"1"), slashed = QStringLiteral("S\\1"),
                      tabbed = QStringLiteral("T\t1"), chinese = QStringLiteral("货品1");
        for (const QString& code : {quoted, slashed, tabbed, chinese}) book.SetLedger(code, 4, 10);
        book.SetLedger(QStringLiteral("D001"), 2, 8);
        // This second row differs from D001 only in letter case and would cost 50 / 5 = 10 apiece.
        // The first row costs 8 / 2 = 4, and both spellings must come out at 4.
        book.Exec(QStringLiteral("insert into aAccItems(iYear,iPeriod,ItemID,CurrentQty,CurrentTotal) "
                                 "values(2024,3,'d001',5,50)"));
        QCOMPARE(
            BuildCostLines(quoted + u'|' + slashed + u'|' + tabbed + u'|' + chinese + QStringLiteral("|d001|D001|"),
                           QStringLiteral("2|2|2|2|1|1|")),
            QStringLiteral("5|5|5|5|4|4|"));

        // The tax of an item's first row, and of that row's first tax row.
        book.Exec(QStringLiteral("insert into iItem(ItemID,SaleTaxCode) select ?,SaleTaxCode from iItem "
                                 "where ItemID='B001'"),
                  {quoted});
        // The later row carries the 17 % tax of A001, the earlier one the 13 % of B001. Both
        // spellings must give 13 on 113; picking the later row would show up as 16.42.
        book.Exec(QStringLiteral("insert into iItem(ItemID,SaleTaxCode) select 'q\"1',SaleTaxCode from iItem "
                                 "where ItemID='A001'"));
        QCOMPARE(BuildTaxLines(QStringLiteral("q\"1|") + quoted + u'|', QStringLiteral("113|113|")),
                 QStringLiteral("217102|217102|{&}13|13|{&}0.13|0.13|"));
    }

    // JoinLineParts takes the tax out of each amount by dividing by 1 + rate, so 100 at 17 %
    // becomes 85.47, which matches the 14.53 BuildTaxLines gives for the same line.
    void amountsWithoutTax() {
        QCOMPARE(JoinLineParts(QStringLiteral("117|100|"), QStringLiteral("0.17|0.17|")), QStringLiteral("100|85.47|"));
        // A missing rate counts as 0 and leaves the amount as it is. In the next case a missing
        // amount counts as 0, so the longer list sets the number of entries.
        QCOMPARE(JoinLineParts(QStringLiteral("117|100|"), QStringLiteral("0.17|")), QStringLiteral("100|100|"));
        QCOMPARE(JoinLineParts(QStringLiteral("117|"), QStringLiteral("0.17|0.13|")), QStringLiteral("100|0|"));
        QCOMPARE(JoinLineParts(QString(), QString()), QString());
    }

    // The first argument switches writing on, the second picks the debit side over the credit
    // side. The result is the last line number in use: 1 when nothing is written, because these
    // lines are numbered from 2 on.
    void taxLinesWritten() {
        PostingBook book;
        // This global supplies the Keeper column checked below, so it must be set before any line
        // is written.
        gUserName = QStringLiteral("张会计");
        QCOMPARE(InsertVoucherLines(false, true, QStringLiteral("217101|"), QStringLiteral("17|"), QStringLiteral("记"),
                                    QStringLiteral("5"), QStringLiteral("2024年03月10日"), QStringLiteral("采购订单"),
                                    2024, 3, true, false, QStringLiteral("P1")),
                 1);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        // A zero amount or a blank account uses up no line number.
        QCOMPARE(InsertVoucherLines(true, false, QStringLiteral("217102||217103|217101|"), QStringLiteral("0|5|3|4|"),
                                    QStringLiteral("记"), QStringLiteral("5"), QStringLiteral("2024年03月10日"),
                                    QStringLiteral("销售'订单"), 2024, 3, false, true, QStringLiteral("S'1")),
                 3);
        QCOMPARE(book.VoucherLines(QStringLiteral("S'1")),
                 (QStringList{QStringLiteral("记|5|2|217103|0|3|销售'订单|1"),
                              QStringLiteral("记|5|3|217101|0|4|销售'订单|1")}));
        // The query has no order, which does no harm: the columns read here hold the same values
        // on both rows.
        Recordset rs = book.Conn().OpenRecordset(QStringLiteral(
            "select StampDate,Keeper,GlAdd,\"Year\",Period,flag,ISCheck,ISPost,FlagSource from aVoucher"));
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("2024年03月10日"));
        QCOMPARE(rs.Value(1).toString(), QStringLiteral("张会计"));
        QCOMPARE(rs.Value(2).toString(), QStringLiteral("0"));
        QCOMPARE(rs.Value(3).toInt(), 2024);
        QCOMPARE(rs.Value(4).toInt(), 3);
        QVERIFY(rs.Value(5).toBool());
        QVERIFY(!rs.Value(6).toBool());
        QVERIFY(!rs.Value(7).toBool());
        QVERIFY(rs.Value(8).isNull());
        // On the debit side.
        InsertVoucherLines(true, true, QStringLiteral("217101|"), QStringLiteral("17|"), QStringLiteral("记"),
                           QStringLiteral("6"), QStringLiteral("2024年03月10日"), QStringLiteral("采购订单"), 2024, 3,
                           true, false, QStringLiteral("P1"));
        // With the second argument true, the 17 stands in the debit field and the credit is 0.
        // Numbering starts at 2 again for this voucher.
        QCOMPARE(book.VoucherLines(QStringLiteral("P1")), QStringList{QStringLiteral("记|6|2|217101|17|0|采购订单|0")});
    }

    // Lines are written several to a statement: a document longer than one
    // statement keeps every line, each once, in its order.
    void longDocumentsKeepEveryLineInOrder() {
        PostingBook book;
        gUserName = QStringLiteral("张会计");
        QString accounts, amounts, items, qtys, values;
        QStringList voucher, movements;
        for (int i = 1; i <= 19; ++i) {
            const QString n = QString::number(i);
            // Padding to two digits gives 19 different accounts, 217101 to 217119, so a lost,
            // doubled or swapped line changes the comparison.
            accounts += QStringLiteral("2171%1|").arg(i, 2, 10, QLatin1Char('0'));
            amounts += n + u'|';
            // Line i of the document becomes voucher line i + 1.
            voucher
                << QStringLiteral("记|5|%1|2171%2|0|%3|销售订单|0").arg(i + 1).arg(i, 2, 10, QLatin1Char('0')).arg(n);
            // Item N01 on lines 2 and 17, in different statements.
            const QString item = i == 2 || i == 17 ? QStringLiteral("N01") : QStringLiteral("L%1").arg(i);
            items += item + u'|';
            qtys += n + u'|';
            values += QString::number(10 * i) + u'|';
            // The two-argument arg fills %1 and %2 in one go, and the next call fills %3. Line
            // number and quantity are both n, and the value doubles as the amount because the same
            // list is passed for both.
            movements << QStringLiteral("12|其他入库|%1|%2|%2|0|%3|0|%3|0|0|0|0|记|9").arg(item, n).arg(10 * i);
        }
        QCOMPARE(InsertVoucherLines(true, false, accounts, amounts, QStringLiteral("记"), QStringLiteral("5"),
                                    QStringLiteral("2024年03月10日"), QStringLiteral("销售订单"), 2024, 3, true, false,
                                    QStringLiteral("S1")),
                 20);
        QCOMPARE(book.VoucherLines(QStringLiteral("S1")), voucher);

        QVERIFY(Record("3005", "记", "9", "R1", items, qtys, values, values).isEmpty());
        QCOMPARE(book.Movements(QStringLiteral("R1")), movements);
        // N01 adds up across two statements: 2 + 17 = 19 pieces worth 20 + 170 = 190. L19 reaches
        // the same figures with its single line.
        QCOMPARE(book.Balance(QStringLiteral("N01")), QStringLiteral("0|19|0|190|10"));
        QCOMPARE(book.Balance(QStringLiteral("L19")), QStringLiteral("0|19|0|190|10"));
    }

    void ledgerIgnoresWhatMovesNoStock() {
        PostingBook book;
        book.SetLedger(QStringLiteral("A001"), 10, 250);
        // Codes that move no goods, a blank word and the number "0" record nothing and keep the lists.
        const struct {
            const char* code;
            const char* word;
            const char* number;
        } cases[] = {{"1001", "记", "1"}, {"1002", "记", "1"}, {"1006", "记", "1"}, {"2001", "记", "1"},
                     {"2002", "记", "1"}, {"2006", "记", "1"}, {"4003", "记", "1"}, {"1004", "", "1"},
                     {"1004", " ", "1"},  {"1004", "记", "0"}, {"1004", "记", ""},  {"1004", "记", "x"}};
        // Besides the empty activity table, the returned item list must be untouched, as that is
        // how a caller sees that nothing was recorded. The 1004 rows fail only through their word
        // or number, since that code does record in ledgerMovementsByKind.
        for (const auto& c : cases)
            QCOMPARE(Record(c.code, c.word, c.number, "D1", QStringLiteral("A001|"), QStringLiteral("1|"),
                            QStringLiteral("117|"), QStringLiteral("25|")),
                     QStringLiteral("A001|"));
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 0);
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|10|250|250|25"));
    }

    void ledgerMovementsByKind_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("movement");
        QTest::addColumn<QString>("balance");
        // Each records 2 of A001 (10 at 250 before) worth 60, sold or bought for 117 with 17 tax.
        const char* in = "|A001|1|2|0|60|0|117|0|17|0|0.17|记|7";
        // After item and line number come pairs of in and out: quantity, value, amount and tax,
        // followed by the rate, word and number. An issue fills the second place of each pair, a
        // receipt the first.
        const char* out = "|A001|1|0|2|0|60|0|117|0|17|0.17|记|7";
        const struct {
            const char* code;
            const char* kind;
            // Decides which side of the pairs is filled and whether the stock grows or shrinks.
            bool isIn;
        } kinds[] = {{"1004", "2|现款销售", false}, {"1005", "3|销售发货", false},      {"1003", "4|销售退货", true},
                     {"2005", "6|验收登记", true},  {"2003", "7|采购退货", false},      {"3001", "8|盘赢入库", true},
                     {"3002", "9|盘亏出库", false}, {"3003", "10|受赠入库", true},      {"3004", "11|受托入库", true},
                     {"3005", "12|其他入库", true}, {"3006", "13|公司自用出库", false}, {"3007", "14|其他出库", false}};
        // The balance reads opening quantity, current quantity, opening value, current value and
        // unit cost. A receipt gives 250 + 60 = 310 over 12, or 25.83; an issue gives 250 - 60 =
        // 190 over 8, or 23.75. The issue takes the 60 passed in, not the average of 50, because
        // stock remains afterwards.
        for (const auto& k : kinds)
            QTest::newRow(k.code) << QString::fromLatin1(k.code)
                                  << QString::fromUtf8(k.kind) + QString::fromUtf8(k.isIn ? in : out)
                                  << (k.isIn ? QStringLiteral("10|12|250|310|25.83")
                                             : QStringLiteral("10|8|250|190|23.75"));
    }
    void ledgerMovementsByKind() {
        QFETCH(QString, code);
        QFETCH(QString, movement);
        QFETCH(QString, balance);
        PostingBook book;
        book.SetLedger(QStringLiteral("A001"), 10, 250);
        // Named variables instead of Record, so that all six lists can be seen to be empty after
        // the call.
        QString items = QStringLiteral("A001|"), qtys = QStringLiteral("2|"), amounts = QStringLiteral("117|"),
                values = QStringLiteral("60|"), taxes = QStringLiteral("17|"), rates = QStringLiteral("0.17|");
        RecordStockActivity(code, QStringLiteral("C01"), QStringLiteral("D1"), QStringLiteral("记"),
                            QStringLiteral("7"), QStringLiteral("2024年03月10日"), items, qtys, amounts, values, taxes,
                            rates);
        QCOMPARE(book.Movements(QStringLiteral("D1")), QStringList{movement});
        QCOMPARE(book.Balance(QStringLiteral("A001")), balance);
        QVERIFY(items.isEmpty());
        QVERIFY(qtys.isEmpty() && amounts.isEmpty() && values.isEmpty() && taxes.isEmpty() && rates.isEmpty());
        Recordset rs = book.Conn().OpenRecordset(QStringLiteral("select Corp,iDate,OrderID from aAccActivities"));
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("C01"));
        QCOMPARE(rs.Value(1).toString(), QStringLiteral("2024年03月10日"));
    }

    void ledgerBalances() {
        PostingBook book;
        // A receipt of an item without a row makes one.
        Record("3005", "记", "1", "R1", QStringLiteral("N01|"), QStringLiteral("10|"), QStringLiteral("50|"),
               QStringLiteral("50|"));
        QCOMPARE(book.Balance(QStringLiteral("N01")), QStringLiteral("0|10|0|50|5"));
        // An issue of an item without a row leaves it negative without a cost.
        Record("3006", "记", "2", "R2", QStringLiteral("N02|"), QStringLiteral("2|"), QStringLiteral("6|"),
               QStringLiteral("6|"));
        // The unit cost is 0 although -6 / -2 would give 3: a negative stock gets no cost.
        QCOMPARE(book.Balance(QStringLiteral("N02")), QStringLiteral("0|-2|0|-6|0"));
        // Issuing the whole quantity takes the whole value, whatever the value passed.
        book.SetLedger(QStringLiteral("A001"), 10, 250.01);
        Record("1004", "记", "3", "R3", QStringLiteral("A001|"), QStringLiteral("10|"), QStringLiteral("1170|"),
               QStringLiteral("250|"));
        // The value passed is 250, yet 250.01 leaves the ledger; otherwise a cent would remain
        // with no stock behind it.
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|0|250.01|0|0"));
        // Field 7, counted from 0, is the value issued. value(0) yields an empty text if nothing
        // was recorded, so the comparison fails instead of reading past the list.
        QCOMPARE(book.Movements(QStringLiteral("R3")).value(0).section(u'|', 7, 7), QStringLiteral("250.01"));
        // Two lines of one new item: the second finds the row the first made.
        Record("3005", "记", "4", "R4", QStringLiteral("N03|N03|"), QStringLiteral("1|2|"), QStringLiteral("10|20|"),
               QStringLiteral("10|20|"));
        QCOMPARE(book.Balance(QStringLiteral("N03")), QStringLiteral("0|3|0|30|10"));
        QCOMPARE(book.Count(QStringLiteral("aAccItems"), QStringLiteral("ItemID='N03'")), 1);
        // ... and a sale of all of it by a second line of the same document takes all the value.
        Record("1004", "记", "5", "R5", QStringLiteral("N03|N03|"), QStringLiteral("1|2|"), QStringLiteral("0|0|"),
               QStringLiteral("9|19|"));
        // The first line takes its 9 of 30 and leaves 2 pieces worth 21. The second empties the
        // stock and takes those 21, not the 19 passed.
        QCOMPARE(book.Balance(QStringLiteral("N03")), QStringLiteral("0|0|0|0|0"));
        // Any other issue records the value its voucher posts, even of the last
        // units: what is left at no quantity waits for the stock adjustment.
        Record("3005", "记", "10", "R10", QStringLiteral("N04|"), QStringLiteral("3|"), QStringLiteral("30|"),
               QStringLiteral("30|"));
        Record("3007", "记", "11", "R11", QStringLiteral("N04|N04|"), QStringLiteral("1|2|"), QStringLiteral("0|0|"),
               QStringLiteral("9|19|"));
        // Code 3007 keeps to the values passed, so 30 - 9 - 19 leaves 2 at quantity 0.
        QCOMPARE(book.Balance(QStringLiteral("N04")), QStringLiteral("0|0|0|2|0"));
        // A sale's line that issues nothing takes none of that residue.
        Record("1005", "记", "12", "R12", QStringLiteral("N04|"), QStringLiteral("0|"), QStringLiteral("0|"),
               QStringLiteral("0|"));
        // The stock is at 0 both before and after this line, so an end quantity of 0 alone must
        // not trigger the sale's rule of taking the whole value.
        QCOMPARE(book.Balance(QStringLiteral("N04")), QStringLiteral("0|0|0|2|0"));
        QCOMPARE(book.Movements(QStringLiteral("R12")).value(0).section(u'|', 7, 7), QStringLiteral("0"));
        // A quantity left below the quantity decimals counts as none.
        book.SetLedger(QStringLiteral("B001"), 1.004, 5);
        Record("3007", "记", "6", "R6", QStringLiteral("B001|"), QStringLiteral("1|"), QStringLiteral("4|"),
               QStringLiteral("4|"));
        // 1.004 - 1 leaves 0.004, which is stored as 0, while the value 5 - 4 = 1 stays and the
        // unit cost becomes 0.
        QCOMPARE(book.Balance(QStringLiteral("B001")), QStringLiteral("1.004|0|5|1|0"));
        // Unit costs are rounded to the price decimals.
        book.Exec(QStringLiteral("update gSystem set SysValue='4' where SysID='PricePrecison'"));
        Record("3005", "记", "7", "R7", QStringLiteral("N05|"), QStringLiteral("3|"), QStringLiteral("10|"),
               QStringLiteral("10|"));
        // 10 / 3 is kept as 3.3333, so the changed setting applies to a book that is already open.
        QCOMPARE(book.Balance(QStringLiteral("N05")), QStringLiteral("0|3|0|10|3.3333"));
    }

    // The line number in a movement is the item's position in the document, and each list is read
    // at that same position.
    void ledgerLinesInOrder() {
        PostingBook book;
        const QString left =
            Record("2005", "记", "8", "P1", QStringLiteral("A001|A002|B001|"), QStringLiteral("1|2|3|"),
                   QStringLiteral("117|234|339|"), QStringLiteral("100|200|"), QStringLiteral("17|34|39|"),
                   QStringLiteral("0.17|0.17|0.13|"));
        QVERIFY(left.isEmpty());
        QCOMPARE(book.Movements(QStringLiteral("P1")),
                 (QStringList{QStringLiteral("6|验收登记|A001|1|1|0|100|0|117|0|17|0|0.17|记|8"),
                              QStringLiteral("6|验收登记|A002|2|2|0|200|0|234|0|34|0|0.17|记|8"),
                              // the value list is shorter: no value
                              QStringLiteral("6|验收登记|B001|3|3|0|0|0|339|0|39|0|0.13|记|8")}));
    }

    // A quote in the item code or document number must survive both the writing and the lookup of
    // the new ledger row: 8 / 2 gives its unit cost of 4.
    void ledgerTextsAreBound() {
        PostingBook book;
        Record("3005", "记", "9", "R'1", QStringLiteral("N'1|"), QStringLiteral("2|"), QStringLiteral("8|"),
               QStringLiteral("8|"));
        QCOMPARE(book.Movements(QStringLiteral("R'1")),
                 QStringList{QStringLiteral("12|其他入库|N'1|1|2|0|8|0|8|0|0|0|0|记|9")});
        QCOMPARE(book.Balance(QStringLiteral("N'1")), QStringLiteral("0|2|0|8|4"));
    }

    // A precision setting that cannot be read as a number stops the recording with DbError;
    // silently rounding to some default would store wrong quantities.
    void ledgerPrecisionThatIsNoNumberRaises() {
        PostingBook book;
        book.Exec(QStringLiteral("update gSystem set SysValue='两位' where SysID='QuantityPrecision'"));
        QVERIFY_THROWS_EXCEPTION(DbError, Record("3005", "记", "1", "R1", QStringLiteral("N01|"), QStringLiteral("1|"),
                                                 QStringLiteral("5|"), QStringLiteral("5|")));
    }
};

// Supplies main and runs the slots. The moc include after it is needed because a Q_OBJECT class
// defined in a .cpp file has its meta-object code generated separately.
QTEST_MAIN(TestVoucherLines)
#include "test_voucher_lines.moc"
