// The rows of the ledgers built from a book whose year 2005 is closed into
// its archives and whose 2006 was posted month by month: balances after
// posting, running balances and their directions, totals, the accounting
// equation, the trial profit and the journal's counter rows.
#include "accounting/ledgers/ledger_rows.h"
#include "accounting/vouchers/post_vouchers.h"
#include "common/login_state.h"
#include "ledgers/ledger_book.h"
#include "platform/db/connection.h"
#include "support/balances_check.h"
#include "support/book_integrity.h"

#include <QTest>
#include <memory>

namespace {

// The rows as "cell|cell|…" texts, trailing empty cells dropped.
QStringList Texts(const LedgerRows& rows, int cols = -1) {
    QStringList out;
    for (const LedgerRow& r : rows) {
        // A negative `cols` keeps the whole row. Empty cells inside a row stay as adjacent bars,
        // so a cell's position can still be read from the text; only the tail is cut.
        QStringList cells = cols < 0 ? r.cells : r.cells.mid(0, cols);
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        out << cells.join(u'|');
    }
    return out;
}

const LedgerRow* FindRow(const LedgerRows& rows, int col, const QString& text) {
    for (const LedgerRow& r : rows)
        if (r.cells.value(col) == text) return &r;
    return nullptr;
}

} // namespace

// The slots share one LedgerBook, built once because its five closings are costly to repeat, and
// they read it without adding vouchers. Tests that need other figures make their own TrialBook.
// That loads its own period into the common login state, so the tests name their periods
// explicitly instead of relying on gCurPeriod.
class TestLedgerRows : public QObject {
    Q_OBJECT
    std::unique_ptr<LedgerBook> book;
    Connection& conn() { return book->Conn(); }

private slots:
    // Qt runs this before the other slots and skips them if it fails, so a half-built book does
    // not show up as a row of misleading failures.
    void initTestCase() {
        book = std::make_unique<LedgerBook>();
        QVERIFY(book->Ready());
        VERIFY_BALANCES(conn());
        VERIFY_BOOK_INTEGRITY(conn());
        // This archive table comes from the year-end closing; the tests of year 2005 read from
        // such tables.
        QVERIFY(conn().TableExists(QStringLiteral("2005_aVoucher")));
    }
    // Drops the book while the application object still exists, rather than when the test object
    // is destroyed.
    void cleanupTestCase() { book.reset(); }

    // The value is signed relative to the account's own side: positive keeps the side's word,
    // negative gives the opposite one, zero gives 平. The row with -0.01 shows that a single cent
    // is enough to turn the direction.
    void directionFollowsTheAccountsSide_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("word");
        QTest::newRow("debit side, debit balance") << 5.0 << "借"
                                                   << "借";
        QTest::newRow("debit side, credit balance") << -5.0 << "借"
                                                    << "贷";
        QTest::newRow("credit side, credit balance") << 5.0 << "贷"
                                                     << "贷";
        QTest::newRow("credit side, debit balance") << -0.01 << "贷"
                                                    << "借";
        QTest::newRow("no side counts as credit") << 5.0 << ""
                                                  << "贷";
        QTest::newRow("nothing") << 0.0 << "借"
                                 << "平";
    }
    void directionFollowsTheAccountsSide() {
        QFETCH(double, value);
        QFETCH(QString, side);
        QFETCH(QString, word);
        QCOMPARE(BalanceDirectionText(value, side), word);
    }

    // Anything but a year with archive tables falls back to the current year and its plain table
    // names, whether the typed text is an unarchived year, a later one, zero or blank.
    void yearChoiceReadsAnArchiveOnlyWhenItExists_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("accTable");
        QTest::newRow("archived year") << "2005" << 2005 << "2005_aMyAccList";
        QTest::newRow("year without archive") << "2004" << 2006 << "aMyAccList";
        QTest::newRow("current year") << "2006" << 2006 << "aMyAccList";
        QTest::newRow("later year") << "2010" << 2006 << "aMyAccList";
        QTest::newRow("zero") << "0" << 2006 << "aMyAccList";
        QTest::newRow("blank") << "" << 2006 << "aMyAccList";
    }
    void yearChoiceReadsAnArchiveOnlyWhenItExists() {
        QFETCH(QString, typed);
        QFETCH(int, year);
        QFETCH(QString, accTable);
        const LedgerTables t = ChooseBookYear(conn(), typed, gCurYear);
        QCOMPARE(t.year, year);
        QCOMPARE(t.accTable, accTable);
        // Only 2005 is archived in this book, so the flag can be derived from the expected year.
        QCOMPARE(t.archive, year != 2006);
    }

    void balanceTableShowsPostedFiguresAndTotalsFirstLevelOnly() {
        const LedgerTables t = CurrentYearTables(2006);
        // The cells after the name are the period's debit and credit, the year's debit and credit,
        // the side, the opening and the closing balance. For cash the year's debit is 50 + 30 + 40
        // + 100 = 220, and the 70 opening plus May's 100 gives 170.
        const QStringList rows = Texts(QueryBalanceTable(conn(), t, QStringLiteral("5"), false));
        // Parents hold their sub-accounts' figures; the total counts them once.
        QVERIFY2(rows.contains(QStringLiteral("1001|现金|100.00||220.00|150.00|借|70.00|170.00")),
                 qPrintable(rows.join(u'\n')));
        QVERIFY(rows.contains(QStringLiteral("100101|人民币|100.00||220.00|150.00|借|70.00|170.00")));
        // The sub-account must follow its parent directly, not merely appear somewhere in the
        // table.
        QVERIFY(rows.indexOf(QStringLiteral("100101|人民币|100.00||220.00|150.00|借|70.00|170.00")) ==
                rows.indexOf(QStringLiteral("1001|现金|100.00||220.00|150.00|借|70.00|170.00")) + 1);
        // A credit-side account shows its side, not its balance's.
        QVERIFY(rows.contains(QStringLiteral("5101|主营业务收入||100.00||100.00|贷||100.00")));
        // The year's 390 is 150 + 50 + 20 + 30 + 40 + 100, the posted vouchers of January to May.
        // Adding 100101 on top of 1001 would count cash twice.
        QCOMPARE(rows.last(), QStringLiteral("合计||100.00|100.00|390.00|390.00"));
        // Unaudited and unposted lines are not in the balances.
        QVERIFY(!rows.join(u' ').contains(QStringLiteral("999")));

        // With the last argument true, accounts without movement in the chosen period drop out.
        // The year does not count: 2121 moved in January and is still left out for May.
        const QStringList moved = Texts(QueryBalanceTable(conn(), t, QStringLiteral("5"), true));
        QVERIFY(!moved.join(u' ').contains(QStringLiteral("1002|")));
        QVERIFY(!moved.join(u' ').contains(QStringLiteral("2121|")));
        QCOMPARE(moved.size(), 4); // 1001, 100101, 5101 and the total
    }

    void generalLedgerListsTheRangeAsTextWithStoredFigures() {
        const LedgerTables t = CurrentYearTables(2006);
        GeneralLedgerChoice c;
        c.fromPeriod = c.toPeriod = QStringLiteral("5");
        c.fromAcc = QStringLiteral("1001");
        c.toAcc = QStringLiteral("1002");
        // The range is compared as text: 100101 lies between 1001 and 1002, while 100201 sorts
        // after 1002 and is left out although its parent is in.
        c.codeLength = QStringLiteral("13");
        const LedgerRows rows = BuildGeneralLedger(conn(), t, c);
        QStringList codes;
        // An account's code stands on the first of its three rows only, so skipping the blanks
        // gives one entry for each account.
        for (const LedgerRow& r : rows)
            if (!r.cells[0].isEmpty()) codes << r.cells[0] + QLatin1Char('@') + QString::number(r.level);
        QCOMPARE(codes, (QStringList{"1001@1", "100101@2", "1002@1"}));
        const QStringList texts = Texts(rows);
        QCOMPARE(texts.mid(0, 3), (QStringList{"1001|现金|5|期初余额|||借|70.00", "||5|本期合计|100.00||借|170.00",
                                               "||5|本年累计|220.00|150.00"}));
        QCOMPARE(rows[0].side, QStringLiteral("借"));

        // The first level alone; a range of periods with "无发生额不显示".
        c.codeLength = QStringLiteral("4");
        // With no account bounds, the code length alone limits the list, and the six-digit
        // sub-accounts must disappear.
        c.fromAcc.clear();
        c.toAcc.clear();
        for (const LedgerRow& r : BuildGeneralLedger(conn(), t, c)) QVERIFY(r.cells[0].size() <= 4);
        c.fromAcc = c.toAcc = QStringLiteral("1131");
        c.fromPeriod = QStringLiteral("1");
        // Over periods 1 to 5 account 1131 moved in February alone, so notBuy leaves that one
        // block of three rows.
        c.notBuy = true;
        QCOMPARE(Texts(BuildGeneralLedger(conn(), t, c)),
                 (QStringList{"1131|应收账款|2|期初余额|||平", "||2|本期合计|20.00||借|20.00", "||2|本年累计|20.00"}));
        // A credit-side account with a debit balance.
        c.fromAcc = c.toAcc = QStringLiteral("2121");
        c.notBuy = false;
        c.fromPeriod = c.toPeriod = QStringLiteral("1");
        // The opening credit of 200.00 less the payment of 150.00 leaves 50.00, still on the
        // credit side.
        QCOMPARE(Texts(BuildGeneralLedger(conn(), t, c)).value(1), QStringLiteral("||1|本期合计|150.00||贷|50.00"));
    }

    void detailLedgerRunsTheBalanceOverTheLinesOfEachPeriod() {
        const LedgerTables t = CurrentYearTables(2006);
        DetailLedgerChoice c;
        c.accID = QStringLiteral("1001"); // the parent: its sub-account's lines
        c.side = QStringLiteral("借");
        c.fromPeriod = c.toPeriod = QStringLiteral("1");
        // Every line shows its voucher's first-line summary; 150 out of 100
        // turns the balance to the credit side, 50 back brings it to nothing.
        QCOMPARE(Texts(BuildDetailLedger(conn(), t, c)),
                 (QStringList{"2006年01月01日||期初余额|||借|100.00", "2006年01月05日|记_1|付货款||150.00|贷|50.00",
                              "2006年01月20日|记_2|投资|50.00||平", "||本期合计|50.00|150.00|平",
                              "||本年累计|50.00|150.00"}));
        const LedgerRows rows = BuildDetailLedger(conn(), t, c);
        QCOMPARE(rows[1].period, 1);

        // Unaudited lines never show; audited unposted ones only when asked.
        c.fromPeriod = c.toPeriod = QStringLiteral("5");
        // May opens with 70.00, and of its three vouchers the posted one alone shows.
        QCOMPARE(Texts(BuildDetailLedger(conn(), t, c)),
                 (QStringList{"2006年05月01日||期初余额|||借|70.00", "2006年05月06日|记_1|销售收款|100.00||借|170.00",
                              "||本期合计|100.00||借|170.00", "||本年累计|220.00|150.00"}));
        c.includeUnposted = true;
        // Voucher 3 adds its 7.00 to the running balance, the month and the year alike: 177.00,
        // 107.00 and 227.00. Voucher 2 with 999 stays out, as it was not audited.
        QCOMPARE(Texts(BuildDetailLedger(conn(), t, c)),
                 (QStringList{"2006年05月01日||期初余额|||借|70.00", "2006年05月06日|记_1|销售收款|100.00||借|170.00",
                              "2006年05月07日|记_3|未登账|7.00||借|177.00", "||本期合计|107.00||借|177.00",
                              "||本年累计|227.00|150.00"}));

        // A range: one block per period with an account row, each opening
        // from its stored balance; an empty period keeps its opening.
        c.includeUnposted = false;
        c.fromPeriod = QStringLiteral("2");
        c.toPeriod = QStringLiteral("3");
        // February has no cash lines but still gets its opening and total rows, with the year to
        // date carried from January. March then adds 30.00 to the 50.00 already there.
        QCOMPARE(Texts(BuildDetailLedger(conn(), t, c)),
                 (QStringList{"2006年02月01日||期初余额|||平", "||本期合计|||平", "||本年累计|50.00|150.00",
                              "2006年03月01日||期初余额|||平", "2006年03月08日|记_1|追加投资|30.00||借|30.00",
                              "||本期合计|30.00||借|30.00", "||本年累计|80.00|150.00"}));
        // No account, a reversed range: nothing.
        c.toPeriod = QStringLiteral("1");
        QVERIFY(BuildDetailLedger(conn(), t, c).isEmpty());
        // The range is made valid again below, so the empty result can come from the missing
        // account alone.
        c.accID.clear();
        c.toPeriod = QStringLiteral("5");
        QVERIFY(BuildDetailLedger(conn(), t, c).isEmpty());
    }

    void detailLedgerOfAnArchivedYearReadsItsArchives() {
        // The year is picked as a user would type it, which gives the archive's table names to the
        // same builder.
        const LedgerTables t = ChooseBookYear(conn(), QStringLiteral("2005"), gCurYear);
        DetailLedgerChoice c;
        c.accID = QStringLiteral("100101");
        c.side = QStringLiteral("借");
        c.fromPeriod = c.toPeriod = QStringLiteral("12");
        // The year to date: November's totals (500 and 500) and December.
        QCOMPARE(Texts(BuildDetailLedger(conn(), t, c)),
                 (QStringList{"2005年12月01日||期初余额|||借|30.00", "2005年12月10日|记_1|旧年投资|70.00||借|100.00",
                              "||本期合计|70.00||借|100.00", "||本年累计|570.00|500.00"}));
    }

    void yearToDateOfAStartPeriodHoldsTheFiguresBeforeTheStart() {
        // A book begun in March: January and February were entered as
        // figures, there is no row of February to read them from.
        TrialBook mid({"1001|现金|资产|借|100|300|120", "3101|实收资本|权益|贷|100"}, 3);
        // The opening figures hold 300 debit and 120 credit for the months before March. The
        // voucher adds 40 to the debit, so the year to date must read 340.00 and 120.00, not just
        // March's 40.00.
        mid.AddVoucher(QStringLiteral("1"), {"1001|40|0|投资", "3101|0|40|投资"});
        QVERIFY(PostVouchers(mid.Conn()));
        DetailLedgerChoice c;
        c.accID = QStringLiteral("1001");
        c.side = QStringLiteral("借");
        c.fromPeriod = c.toPeriod = QStringLiteral("3");
        QCOMPARE(Texts(BuildDetailLedger(mid.Conn(), CurrentYearTables(2006), c)).last(),
                 QStringLiteral("||本年累计|340.00|120.00"));
    }

    void trialBalanceSubtotalsRunsAndTestsTheEquation() {
        // The liabilities open at 999.99 against 1000 of cash, so the book is one cent out on
        // purpose. 1501 has the equity type but sorts between two assets, and the six-digit 510101
        // is there to be cut by the code length of 4.
        TrialBook tb({"1001|现金|资产|借|1000", "1002|银行存款|资产|借|0", "1501|投资准备|权益|贷|0",
                      "1601|固定资产|资产|借|0", "2121|应付账款|负债|贷|999.99", "5101|主营业务收入|损益|贷|0",
                      "5401|主营业务成本|损益|借|0", "5501|营业费用|损益|借|0", "5502|管理费用|损益|借|0",
                      "510101|商品销售|损益|贷|0"});
        tb.AddVoucher(QStringLiteral("1"), {"1001|10000|0|销售", "5101|0|10000|销售"});
        tb.AddVoucher(QStringLiteral("2"),
                      {"5401|6000|0|结转", "5502|1500|0|结转", "5501|500|0|结转", "1001|0|8000|结转"});
        // Neither audited nor posted: absent from the first trial balance and present in the later
        // one that takes in every line.
        tb.AddVoucher(QStringLiteral("3"), {"1001|100|0|试算", "5101|0|100|试算"}, false, false);
        QVERIFY(PostVouchers(tb.Conn()));
        // The company row names the tax code and the tax row holds its rate, so LoadIncomeTaxRate
        // needs both.
        tb.Exec(QStringLiteral("insert into gCorporationIncomeTax(TaxCode,TaxName,TaxType,TaxRate) "
                               "values('33','所得税','3',0.33)"));
        tb.Exec(QStringLiteral("delete from cMyInfo"));
        tb.Exec(QStringLiteral("insert into cMyInfo(Company,CrpIncomTax) values('甲公司','33')"));
        const LedgerTables t = CurrentYearTables(2006);

        const LedgerRows rows = BuildTrialBalance(tb.Conn(), t, QStringLiteral("1"), false, 4);
        const QStringList texts = Texts(rows);
        // A subtotal follows each run of the same type in code order, not each type once. That is
        // why 资产合计 appears twice, the second time blank for 1601 alone. Cash closes at 1000 +
        // 10000 - 8000 = 3000, and the closing debits come to 3000 + 8000 = 11000.
        QCOMPARE(
            texts,
            (QStringList{"1001|现金|借|1000.00||10000.00|8000.00|3000.00||资产", "1002|银行存款|借|||||||资产",
                         "资产合计|||1000.00||10000.00|8000.00|3000.00", "1501|投资准备|贷|||||||权益", "权益合计",
                         "1601|固定资产|借|||||||资产", "资产合计", "2121|应付账款|贷||999.99||||999.99|负债",
                         "负债合计||||999.99||||999.99", "5101|主营业务收入|贷||||10000.00||10000.00|损益",
                         "5401|主营业务成本|借|||6000.00||6000.00||损益", "5501|营业费用|借|||500.00||500.00||损益",
                         "5502|管理费用|借|||1500.00||1500.00||损益", "损益合计|||||8000.00|10000.00|8000.00|10000.00",
                         "本期累计|||1000.00|999.99|18000.00|18000.00|11000.00|10999.99"}));
        QVERIFY(!IsTrialBalanced(rows)); // 11,000.00 against 10,999.99

        // The trial profit of the period at the company's rate.
        const QString rate = LoadIncomeTaxRate(tb.Conn());
        QCOMPARE(rate, QStringLiteral("0.33"));
        const QVector<QStringList> profit = BuildTrialProfit(rows, rate);
        // Sales of 10000 less costs of 6000 and expenses of 500 + 1500 leave 2000. Tax at 0.33 is
        // 660, and 1340 remains after it.
        QCOMPARE(profit[0],
                 (QStringList{"主营业务收入", "￥10,000.00", "主营业务成本", "￥6,000.00", "试算利润", "￥2,000.00"}));
        QCOMPARE(profit[1], (QStringList{"其他业务收入", "", "主营业务税金及附加", "", "所得税率", "33%"}));
        QCOMPARE(profit[2], (QStringList{"投资收益", "", "经营费用等", "￥2,000.00", "试算所得税", "￥660.00"}));
        QCOMPARE(profit[3], (QStringList{"营业外收入", "", "", "", "试算净利润", "￥1,340.00"}));

        // A trial with every line of the period, audited or not, summed
        // into the first-level account.
        const QStringList trial = Texts(BuildTrialBalance(tb.Conn(), t, QStringLiteral("1"), true, 4));
        // Voucher 3 now counts: the debit grows from 10000 to 10100 and the balance from 3000 to
        // 3100.
        QVERIFY(trial.contains(QStringLiteral("1001|现金|借|1000.00||10100.00|8000.00|3100.00||资产")));
        QVERIFY(trial.contains(QStringLiteral("5101|主营业务收入|贷||||10100.00||10100.00|损益")));
        // A period without rows: the grand total alone, balanced.
        const LedgerRows none = BuildTrialBalance(tb.Conn(), t, QString(), false, 4);
        QCOMPARE(Texts(none), QStringList{"本期累计"});
        QVERIFY(IsTrialBalanced(none));
    }

    // Works on hand-made rows without a database. Cells 5 and 6 are the period's debit and credit,
    // the same layout that BuildTrialBalance returns.
    void trialProfitOfALossAndTheRateCell() {
        LedgerRows rows(1);
        rows[0].cells = QStringList{"5401", "主营业务成本", "借", "", "", "500", "", "500", "", "损益"};
        const QVector<QStringList> loss = BuildTrialProfit(rows, QStringLiteral("0.33"));
        QCOMPARE(loss[0][5], QStringLiteral("-￥500.00"));
        // A loss bears no tax: the tax cell stays blank, and the net result equals the loss.
        QCOMPARE(loss[2][5], QString());
        QCOMPARE(loss[3][5], QStringLiteral("-￥500.00"));
        // The rate is stored as a fraction in text form. Zero must still print as 0% and not as a
        // blank cell.
        QCOMPARE(RatePercentText(QStringLiteral("0.07")), QStringLiteral("7%"));
        QCOMPARE(RatePercentText(QStringLiteral("0")), QStringLiteral("0%"));
        rows[0].cells[0] = QStringLiteral("5101"); // income and cost cancel out: nothing at all
        // The copy is taken while row 0 still has its debit of 500. Row 1 thus becomes the cost,
        // and row 0 is then changed into an equal credit.
        rows.append(rows[0]);
        rows[1].cells[0] = QStringLiteral("5401");
        rows[0].cells[5].clear();
        rows[0].cells[6] = QStringLiteral("500");
        const QVector<QStringList> even = BuildTrialProfit(rows, QStringLiteral("0.33"));
        // Joining the three result cells checks in one comparison that profit, tax and net profit
        // are all blank.
        QCOMPARE(even[0][5] + even[2][5] + even[3][5], QString());
    }

    void journalTotalsDaysPeriodsAndTheRange() {
        JournalChoice c;
        c.accID = QStringLiteral("100101");
        c.side = QStringLiteral("借");
        c.fromPeriod = QStringLiteral("3");
        c.toPeriod = QStringLiteral("5");
        const LedgerRows rows = BuildJournal(conn(), 2006, c);
        // The last two cells are the row's mark and its period. Marks run 1 for the opening and
        // voucher lines, 2 for a day, 3 for a period and 4 for the closing total. That total
        // covers the chosen range, 30 + 40 + 100 = 170, not the 220 of the year since January.
        QCOMPARE(Texts(rows), (QStringList{"||期初余额||||平||1", "2006年03月08日|记_1|追加投资||30.00||借|30.00|1|3",
                                           "本日合计||||30.00|0.00|借|30.00|2|3", "本期合计||||30.00|0.00|借|30.00|3|3",
                                           "2006年04月08日|记_1|追加投资||40.00||借|70.00|1|4",
                                           "本日合计||||40.00|0.00|借|70.00|2|4", "本期合计||||40.00|0.00|借|70.00|3|4",
                                           "2006年05月06日|记_1|销售收款||100.00||借|170.00|1|5",
                                           "本日合计||||100.00||借|170.00|2|5", "本期合计||||100.00|0.00|借|170.00|3|5",
                                           "本年累计||||170.00||借|170.00|4|5"}));
        // Bold follows from the mark: totals from 2 upwards are bold, the opening and voucher
        // lines are not.
        for (const LedgerRow& r : rows) QCOMPARE(r.bold, r.mark.toInt() >= 2);

        // The counter lines of the voucher on the other side, under the line.
        c.fromPeriod = QStringLiteral("1");
        c.toPeriod = QStringLiteral("1");
        c.showCounter = true;
        const LedgerRows counter = BuildJournal(conn(), 2006, c);
        const QStringList texts = Texts(counter);
        // A counter row repeats date, voucher and summary and names the other account, but has no
        // amounts. The running balance therefore passes over it: 100 less 150 gives 50 on the
        // credit side, and the 50 of voucher 2 clears it.
        QCOMPARE(texts.mid(0, 5),
                 (QStringList{"||期初余额||||借|100.00|1", "2006年01月05日|记_1|付货款|||150.00|贷|50.00|1|1",
                              "2006年01月05日|记_1|付货款|应付账款||||||1", "本日合计||||0.00|150.00|贷|50.00|2|1",
                              "2006年01月20日|记_2|投资||50.00||平||1|1"}));
        QCOMPARE(texts.value(5), QStringLiteral("2006年01月20日|记_2|投资|实收资本||||||1"));
        QCOMPARE(counter[1].level, 1);
        // Level 2 and the empty mark are what tell a counter row from the level 1 line it belongs
        // to.
        QCOMPARE(counter[2].level, 2);
        QVERIFY(counter[2].mark.isEmpty());

        // A receipt shows the sales account, not the cash line itself.
        c.fromPeriod = c.toPeriod = QStringLiteral("5");
        const QStringList sale = Texts(BuildJournal(conn(), 2006, c));
        QCOMPARE(sale.value(2), QStringLiteral("2006年05月06日|记_1|销售收款|主营业务收入||||||5"));
        // 人民币 is the journal's own account, so its name must not turn up in the counter column.
        QCOMPARE(sale.filter(QStringLiteral("人民币")).size(), 0);

        // An account without lines in the range: the opening row alone.
        c.accID = QStringLiteral("100201");
        // With no lines there are no day, period or range totals either, just the stored opening
        // of 500.00.
        QCOMPARE(Texts(BuildJournal(conn(), 2006, c)), QStringList{"||期初余额||||借|500.00|1"});
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated moc code has to be included
// after it, or the test would not link.
QTEST_MAIN(TestLedgerRows)
#include "test_ledger_rows.moc"
