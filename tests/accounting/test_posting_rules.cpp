// Posting rules, voucher numbers, accounting periods and the standard accounts.
#include "accounting/posting_rules.h"
#include "accounting/voucher_numbers.h"
#include "common/login_state.h"
#include "support/posting_book.h"
#include "support/ui_script.h"

#include <QTest>

namespace {

// Exact text of the message shown when accounts do not suit a voucher word. The tests match it
// character for character, so a change of wording in the posting code has to be made here too.
const QString kSetupMessage = QStringLiteral("自动转账设置有错误，转账后的凭证将不能进行审核过账。");

// Stores one voucher line in year 2024 with fixed account and amount, since only period, word and
// number matter to the numbering tests. The number is passed as text, which lets a test store
// values such as "abc" or "12x".
void AddVoucher(PostingBook& book, int period, const QString& word, const QString& number) {
    book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,AccID,Debit) "
                             "values(2024,?,?,?,'1','1001',1)"),
              {period, word, number});
}

// Flattens a rule into one string, so a single comparison covers all ten fields and a failure
// prints them side by side. Blank fields keep their separators: "off||0|||0||||" is a switched-off
// rule with blank texts and both numbers 0. The field order must stay in step with the expected
// strings in the tests below.
QString Describe(const PostRule& r) {
    return QStringList{r.IsAutoPost ? QStringLiteral("on") : QStringLiteral("off"),
                       r.SRVoucher,
                       QString::number(r.SRVoucherNo),
                       r.SRAccID,
                       r.CPLVoucher,
                       QString::number(r.CPLVoucherNo),
                       r.CPLAccID,
                       r.RevenueAccID,
                       r.PartnerAccID,
                       r.PostName}
        .join(u'|');
}

} // namespace

// The functions under test take no database argument, so a PostingBook has to be alive before they
// are called. Each test that needs data builds its own, and changes to vouchers, periods or rules
// are made on that book. Slots ending in _data supply rows for the slot of the same name, which Qt
// Test runs once per row.
class TestPostingRules : public QObject {
    Q_OBJECT

private slots:
    void nextVoucherNumberIsNumericMaximumOfWordAndPeriod() {
        PostingBook book;
        short year = 2024, period = 3;
        // With no voucher of this word in the period, numbering begins at 1.
        QCOMPARE(GetNextVoucherNo(QStringLiteral("记"), year, period), QStringLiteral("1"));
        // Comparing as text would make "2" the largest and give 3; as numbers the largest is 10.
        // "abc" has no leading digits and must not disturb the maximum.
        for (const char* n : {"1", "2", "10", "abc"}) AddVoucher(book, 3, QStringLiteral("记"), QString::fromLatin1(n));
        AddVoucher(book, 2, QStringLiteral("记"), QStringLiteral("99")); // another period
        AddVoucher(book, 3, QStringLiteral("收"), QStringLiteral("50")); // another word
        // 10 + 1 = 11: neither the 99 of period 2 nor the 50 of the other word counts.
        QCOMPARE(GetNextVoucherNo(QStringLiteral("记"), year, period), QStringLiteral("11"));
        // A number counts by its leading digits.
        AddVoucher(book, 3, QStringLiteral("记"), QStringLiteral("12x"));
        QCOMPARE(GetNextVoucherNo(QStringLiteral("记"), year, period), QStringLiteral("13"));
        QCOMPARE(GetNextVoucherNo(QStringLiteral("收"), year, period), QStringLiteral("51"));
        // A negative number never makes the next one: the word starts at 1.
        AddVoucher(book, 3, QStringLiteral("付"), QStringLiteral("-5"));
        QCOMPARE(GetNextVoucherNo(QStringLiteral("付"), year, period), QStringLiteral("1"));
        // A word with an apostrophe is a word like any other.
        QCOMPARE(GetNextVoucherNo(QStringLiteral("记'"), year, period), QStringLiteral("1"));
    }

    // Year and period are passed by reference, and 0 means not yet known. The zeros are kept
    // through the blank-word call to show that it leaves them alone, and the later call then fills
    // in the book's current year and period.
    void nextVoucherNumberFillsYearAndPeriodOnlyForAWord() {
        PostingBook book;
        short year = 0, period = 0;
        // A word of spaces counts as blank and yields "0", which is distinct from the "1" given to
        // a real word without vouchers.
        QCOMPARE(GetNextVoucherNo(QStringLiteral("  "), year, period), QStringLiteral("0"));
        QCOMPARE(year, short(0));
        QCOMPARE(period, short(0));
        AddVoucher(book, 3, QStringLiteral("记"), QStringLiteral("4"));
        QCOMPARE(GetNextVoucherNo(QStringLiteral("记"), year, period), QStringLiteral("5"));
        QCOMPARE(year, short(2024));
        QCOMPARE(period, short(3));
    }

    // 2147483647 is the largest signed 32-bit integer, so adding one no longer fits. The caller
    // must get a DbError and not a wrapped, negative number.
    void nextVoucherNumberOverflowRaises() {
        PostingBook book;
        AddVoucher(book, 3, QStringLiteral("记"), QStringLiteral("2147483647"));
        short year = 2024, period = 3;
        QVERIFY_THROWS_EXCEPTION(DbError, GetNextVoucherNo(QStringLiteral("记"), year, period));
    }

    // GetDateYear and GetDatePeriod take the date by reference and may overwrite it, so the shared
    // variable is assigned again before a check that needs another date. The book's today is
    // 2024-03-15.
    void datesAndAccountingPeriods() {
        PostingBook book;
        QCOMPARE(FormatDateCn(QStringLiteral("2024-3-7")), QStringLiteral("2024年03月07日"));
        QCOMPARE(FormatDateCn(QStringLiteral("2024年3月7日")), QStringLiteral("2024年03月07日"));
        // Text that cannot be read as a date comes back unchanged, whereas the two lookups below
        // replace it with today.
        QCOMPARE(FormatDateCn(QStringLiteral("no date")), QStringLiteral("no date"));

        QString date = QStringLiteral("2024年03月10日");
        QCOMPARE(GetDateYear(date), 2024);
        // A blank date or one that is no date becomes today.
        for (const char* text : {"", "  ", "2024-13-45"}) {
            // Must be set in every pass: the previous call has already turned the variable into
            // 2024-03-15, and the remaining texts would otherwise go untested.
            date = QString::fromLatin1(text);
            QCOMPARE(GetDateYear(date), 2024);
            QCOMPARE(date, QStringLiteral("2024-03-15"));
        }
        // A null QString, unlike the empty one in the loop, and this time given to GetDatePeriod,
        // which must make the same replacement.
        date = QString();
        short year = 2024;
        QCOMPARE(GetDatePeriod(year, date), 3);
        QCOMPARE(date, QStringLiteral("2024-03-15"));

        // The accounting year starts on 26 December: the last days of the
        // calendar year before belong to period 1.
        book.Exec(QStringLiteral("update aPeriod set \"Begin\"='2023年12月26日' where Period=1"));
        // 28 December 2023 is past the moved start of 26 December, so it counts as 2024, period 1.
        // The start is stored with 年月日 and the date is written with dashes, so the lookup has to
        // cope with both notations.
        date = QStringLiteral("2023-12-28");
        QCOMPARE(GetDateYear(date), 2024);
        QCOMPARE(GetDatePeriod(year, date), 1);
        // 10 December lies before the moved start and so stays in 2023, period 12.
        date = QStringLiteral("2023-12-10");
        QCOMPARE(GetDateYear(date), 2023);
        // A separate variable keeps year at 2024 for the last check of this test.
        short otherYear = 2023;
        QCOMPARE(GetDatePeriod(otherYear, date), 12);
        date = QStringLiteral("2024-04-02");
        QCOMPARE(GetDatePeriod(year, date), 4);
    }

    // Renaming the table makes any read of aPeriod fail. The two lookups answer that differently:
    // GetDateYear returns 0, while GetDatePeriod lets the DbError through, so callers of the first
    // must test for 0.
    void aFailingPeriodQuery() {
        PostingBook book;
        book.Exec(QStringLiteral("alter table aPeriod rename to aPeriodGone"));
        QString date = QStringLiteral("2023-05-01");
        QCOMPARE(GetDateYear(date), 0); // reported as no year, never raised
        // Within the current calendar year the periods are not read.
        date = QStringLiteral("2024-05-01");
        QCOMPARE(GetDateYear(date), 2024);
        short year = 2024;
        // The same date that just gave a year without the table cannot give a period without it.
        QVERIFY_THROWS_EXCEPTION(DbError, GetDatePeriod(year, date));
    }

    void lastLevelAccounts() {
        PostingBook book;
        // Account 1999 is flagged as last level, but only in period 2. The current period is 3, so
        // it must be reported as no leaf.
        book.Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,LastLevel,\"Year\",Period) "
                                 "values('1999','旧科目',1,2024,2)"));
        const struct {
            const char* code;
            bool last;
        } cases[] = {{"100201", true}, {"1001", true},  {"1002", false}, {"", false},
                     {"  ", false},    {"1999", false}, {"9999", false}, {"1001'", false}};
        // 1002 is refused because it is a parent account, while its sub-account 100201 is
        // accepted. The code is passed as the failure text to show which case broke.
        for (const auto& c : cases) QVERIFY2(IsLastLevelAcc(QString::fromLatin1(c.code)) == c.last, c.code);
    }

    // True asks for the cash account and false for the bank account. The code comes from an
    // account name in the current period or from the standard codes, and is then fitted to the
    // first-level length, the first digit of gAccStruct.
    void cashAndBankCodes() {
        PostingBook book;
        QCOMPARE(GetCashBankAccID(true), QStringLiteral("1001"));
        QCOMPARE(GetCashBankAccID(false), QStringLiteral("1002"));
        // A sub-account named with the word sorts after its first-level account.
        book.Exec(QStringLiteral("insert into aMyAccList(AccID,AccName,LastLevel,\"Year\",Period) "
                                 "values('100101','现金-人民币',1,2024,3)"));
        // Both 1001 and 100101 now carry the word, and the first-level account has to win.
        QCOMPARE(GetCashBankAccID(true), QStringLiteral("1001"));
        // Only the current period's accounts count; without one the standard codes.
        book.Exec(QStringLiteral("update aMyAccList set AccName='库存现钞' where AccName like '%现金%' and Period=3"));
        QCOMPARE(GetCashBankAccID(true), QStringLiteral("1001"));
        gAccStruct = QStringLiteral("322");
        // Three-digit first level: cash becomes 101, a code of its own, since cutting 1001 would
        // give 100, the same as the bank code below.
        QCOMPARE(GetCashBankAccID(true), QStringLiteral("101"));
        QCOMPARE(GetCashBankAccID(false), QStringLiteral("100")); // 1002 cut to three digits
        gAccStruct = QStringLiteral("2222");
        // A first level of two digits does not shorten the code to "10"; it stays 1001.
        QCOMPARE(GetCashBankAccID(true), QStringLiteral("1001"));
        // The first character is no digit, so no length can be read and the call raises. This
        // check comes last because the global keeps the bad value for any call after it.
        gAccStruct = QStringLiteral("x22");
        QVERIFY_THROWS_EXCEPTION(DbError, GetCashBankAccID(true));
    }

    // The columns are fetched by name in postRulesAsRead, so the names must agree in both places,
    // and each row must supply its values in column order.
    void postRulesAsRead_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("payMethod");
        // on|SRVoucher|SRVoucherNo|SRAccID|CPLVoucher|CPLVoucherNo|CPLAccID|Revenue|Partner|PostName
        QTest::addColumn<QString>("rule");
        // A rule that cannot be found is no error: it comes back as a switched-off rule with blank
        // fields and numbers 0.
        QTest::newRow("blank code") << ""
                                    << "C01"
                                    << ""
                                    << "off||0|||0||||";
        QTest::newRow("unknown code") << "9999"
                                      << "C01"
                                      << ""
                                      << "off||0|||0||||";
        // The revenue and partner accounts come from the customer, not from the rule. The word 记
        // draws number 1, while the blank second word draws none and leaves 0.
        QTest::newRow("sales with customer") << "1001"
                                             << "C01"
                                             << ""
                                             << "on|记|1|||0||510101|113101|销售订单";
        // Missing partner accounts do not switch the rule off; they only stay blank, and
        // CheckDocPostSet later refuses the rule. The next two rows expect the same for a blank
        // and an unknown customer.
        QTest::newRow("customer without accounts") << "1001"
                                                   << "C02"
                                                   << ""
                                                   << "on|记|1|||0||||销售订单";
        QTest::newRow("blank customer") << "1005"
                                        << ""
                                        << ""
                                        << "on|记|1|||0||||销售发货";
        QTest::newRow("unknown customer") << "1005"
                                          << "C99"
                                          << ""
                                          << "on|记|1|||0||||销售发货";
        // Both vouchers use 记 and both get 1, because the first is not yet stored when the second
        // number is drawn.
        QTest::newRow("two equal words, one number") << "1003"
                                                     << "C01"
                                                     << ""
                                                     << "on|记|1||记|1|1001|510101|113101|销售退货";
        // The settlement method's account, 100201, takes the place of the rule's own 1001.
        QTest::newRow("settlement account") << "1002"
                                            << "C01"
                                            << "02"
                                            << "on|记|1|100201||0||510101|113101|销售收款";
        // A known settlement method without an account still replaces the rule's account, here
        // with a blank.
        QTest::newRow("settlement without account") << "1002"
                                                    << "C01"
                                                    << "03"
                                                    << "on|记|1|||0||510101|113101|销售收款";
        // An unknown settlement method replaces nothing, so the rule's 1001 stays.
        QTest::newRow("unknown settlement") << "1002"
                                            << "C01"
                                            << "77"
                                            << "on|记|1|1001||0||510101|113101|销售收款";
        // A supplier provides only the partner account; the revenue field stays blank.
        QTest::newRow("supplier") << "2001"
                                  << "S01"
                                  << ""
                                  << "on|记|1|1201||0|||212101|采购订单";
        // A sales rule looks for its partner among the customers, so a supplier code finds no
        // accounts.
        QTest::newRow("supplier code on a sales rule") << "1001"
                                                       << "S01"
                                                       << ""
                                                       << "on|记|1|||0||||销售订单";
        // C01 does have accounts, as the sales rows show, but a stock rule must ignore them.
        QTest::newRow("stock code never has partners") << "3001"
                                                       << "C01"
                                                       << ""
                                                       << "on|记|1|1243||0|1911|||盘盈入库";
        // Relies on the customer C'3 that postRulesAsRead inserts before it reads the rule.
        QTest::newRow("apostrophes") << "1001"
                                     << "C'3"
                                     << ""
                                     << "on|记|1|||0||510101|113101|销售订单";
    }
    void postRulesAsRead() {
        QFETCH(QString, code);
        QFETCH(QString, partner);
        QFETCH(QString, payMethod);
        QFETCH(QString, rule);
        PostingBook book;
        // The doubled apostrophe is SQL's way to write one inside a literal, so the stored code is
        // C'3. Only the "apostrophes" row uses this customer.
        book.Exec(
            QStringLiteral("insert into sCustomers(CustID,AccRevenue,AccReceivable) values('C''3','510101','113101')"));
        short year = 2024, period = 3;
        QCOMPARE(Describe(GetPostRule(code, partner, year, period, payMethod)), rule);
    }

    void offRulesAndAccountsThatAreNoLeaves() {
        PostingBook book;
        short year = 0, period = 0;
        // Year and period start at 0 so that they reveal whether a number was drawn: drawing one
        // would fill them in.
        book.SwitchRule(QStringLiteral("1001"), false);
        QCOMPARE(Describe(GetPostRule(QStringLiteral("1001"), QStringLiteral("C01"), year, period, {})),
                 QStringLiteral("off||0|||0||||"));
        QCOMPARE(year, short(0)); // a rule that is off draws no number
        // A parent account and an unknown account are no accounts to post to.
        book.SetRule(QStringLiteral("3001"), true, QStringLiteral("转"), QStringLiteral("1002"), QString(),
                     QStringLiteral("8888"));
        AddVoucher(book, 3, QStringLiteral("转"), QStringLiteral("7"));
        // The rule stays on and draws 7 + 1 = 8, but parent 1002 and unknown 8888 are both
        // blanked. A caller therefore cannot take a switched-on rule to mean that its accounts are
        // complete.
        QCOMPARE(Describe(GetPostRule(QStringLiteral("3001"), {}, year, period, {})),
                 QStringLiteral("on|转|8|||0||||盘盈入库"));
        QCOMPARE(year, short(2024));
        QCOMPARE(period, short(3));
    }

    // Kinds 1, 2 and 3 need an exact match and anything else is 4. Nothing is trimmed or
    // normalised: "收 " with a trailing space and 转帐, written with another character than 转账, both
    // end up as 4.
    void voucherWordKinds() {
        const struct {
            const char* word;
            short kind;
        } cases[] = {{"收", 1}, {"现收", 1}, {"银收", 1}, {"付", 2}, {"现付", 2}, {"银付", 2},
                     {"转", 3}, {"转账", 3}, {"记", 4},   {"", 4},   {"收 ", 4},  {"转帐", 4}};
        for (const auto& c : cases) QVERIFY2(GetVoucherWordKind(QString::fromUtf8(c.word)) == c.kind, c.word);
    }

    // The word decides where cash or bank may stand: the 收 words need it on the debit side, the 付
    // words on the credit side, and the 转 words on neither. Result and message are separate
    // columns because a refusal can be silent.
    void accountsAgainstVoucherWords_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<bool>("message");
        QTest::newRow("记 takes any accounts") << "记"
                                               << "5401"
                                               << "1243" << true << false;
        // The one row that is refused without a message: a blank word ends the check before any
        // account is judged.
        QTest::newRow("blank word, silently") << ""
                                              << "1001"
                                              << "1243" << false << false;
        QTest::newRow("blank debit") << "记"
                                     << ""
                                     << "1243" << false << true;
        // A single space counts as a blank account, and even 记, which takes any accounts, needs
        // both sides filled.
        QTest::newRow("blank credit") << "记"
                                      << "5401"
                                      << " " << false << true;
        QTest::newRow("转 without cash or bank") << "转"
                                                 << "5401"
                                                 << "1243" << true << false;
        QTest::newRow("转 debiting cash") << "转"
                                          << "1001"
                                          << "1243" << false << true;
        // 100201 counts as bank through its parent 1002, so sub-accounts are covered as well.
        QTest::newRow("转账 crediting bank") << "转账"
                                             << "5401"
                                             << "100201" << false << true;
        // 现 narrows the word to cash and 银 to bank; plain 收 and 付 accept either, as the rows below
        // show.
        QTest::newRow("现收 into cash") << "现收"
                                        << "1001"
                                        << "113101" << true << false;
        QTest::newRow("现收 into bank") << "现收"
                                        << "100201"
                                        << "113101" << false << true;
        QTest::newRow("银收 into bank") << "银收"
                                        << "100201"
                                        << "113101" << true << false;
        QTest::newRow("银收 into cash") << "银收"
                                        << "1001"
                                        << "113101" << false << true;
        QTest::newRow("收 into either") << "收"
                                        << "100201"
                                        << "113101" << true << false;
        QTest::newRow("收 into neither") << "收"
                                         << "5401"
                                         << "113101" << false << true;
        QTest::newRow("现付 from cash") << "现付"
                                        << "212101"
                                        << "1001" << true << false;
        QTest::newRow("现付 from bank") << "现付"
                                        << "212101"
                                        << "100201" << false << true;
        QTest::newRow("付 from bank") << "付"
                                      << "212101"
                                      << "100201" << true << false;
        // Bank is present but on the wrong side: a payment is judged by its credit account, here
        // 212101.
        QTest::newRow("银付 debiting bank") << "银付"
                                            << "100201"
                                            << "212101" << false << true;
    }
    void accountsAgainstVoucherWords() {
        QFETCH(QString, word);
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(bool, fits);
        QFETCH(bool, message);
        PostingBook book;
        UiScript ui;
        // Has to be registered before the call, because the message appears while CheckAutoPostSet
        // runs.
        if (message) ui.ExpectMessage(kSetupMessage);
        QCOMPARE(CheckAutoPostSet(word, debit, credit), fits);
        QVERIFY(ui.Verify());
    }

    void documentAndCostRuleChecks() {
        PostingBook book;
        UiScript ui;
        // Messages are collected here and compared by content or count at chosen points, so an
        // unannounced one must not fail the test by itself.
        ui.SetFailOnUnexpected(false);
        short year = 2024, period = 3;
        // Reads the rule from the book at each call, so a SetRule or SwitchRule made just before
        // takes effect. Year and period are captured by reference because GetPostRule takes them
        // as variables it may fill.
        const auto rule = [&](const char* code, const char* partner, const char* pay = "") {
            return GetPostRule(QString::fromLatin1(code), QString::fromLatin1(partner), year, period,
                               QString::fromLatin1(pay));
        };
        // With the word "记" every rule whose accounts are all there fits.
        for (const char* code : {"1001", "1005", "1004"})
            QVERIFY2(CheckDocPostSet(code, rule(code, "C01"), false), code);
        QVERIFY(CheckDocPostSet(QStringLiteral("1002"), rule("1002", "C01"), false));
        // A return has two vouchers, and the flag picks the one to test: true takes the SR word
        // and account, false the CPL ones.
        QVERIFY(CheckDocPostSet(QStringLiteral("1003"), rule("1003", "C01"), true));
        QVERIFY(CheckDocPostSet(QStringLiteral("1003"), rule("1003", "C01"), false));
        for (const char* code : {"2001", "2002", "2005"})
            QVERIFY2(CheckDocPostSet(code, rule(code, "S01"), false), code);
        QVERIFY(CheckDocPostSet(QStringLiteral("2003"), rule("2003", "S01"), true));
        QVERIFY(CheckDocPostSet(QStringLiteral("2003"), rule("2003", "S01"), false));
        for (const char* code : {"3001", "3002", "3003", "3004", "3005", "3006", "3007"})
            QVERIFY2(CheckDocPostSet(code, rule(code, ""), false), code);
        // None of the fitting rules above may have shown a message.
        QCOMPARE(ui.Messages().size(), 0);
        // Cost and expense rules are never a document's own rule.
        book.SetRule(QStringLiteral("4003"), true, QStringLiteral("记"), QStringLiteral("1001"));
        for (const char* code : {"1006", "2006", "4003"}) QVERIFY2(!CheckDocPostSet(code, rule(code, ""), false), code);
        // A customer without accounts leaves a side blank.
        QVERIFY(!CheckDocPostSet(QStringLiteral("1001"), rule("1001", "C02"), false));
        // The list has grown since the start of the test, so exactly one entry also proves that
        // the cost and expense codes were refused silently.
        QCOMPARE(ui.Messages(), QStringList{kSetupMessage});
        // A return refunding cash under "转" credits cash: it does not fit.
        book.SetRule(QStringLiteral("1003"), true, QStringLiteral("记"), QString(), QStringLiteral("转"),
                     QStringLiteral("1001"));
        // The SR voucher still uses 记 and fits, so only the CPL half of the same rule is refused.
        QVERIFY(CheckDocPostSet(QStringLiteral("1003"), rule("1003", "C01"), true));
        QVERIFY(!CheckDocPostSet(QStringLiteral("1003"), rule("1003", "C01"), false));
        // An off rule is false without any test.
        book.SwitchRule(QStringLiteral("1004"), false);
        QVERIFY(!CheckDocPostSet(QStringLiteral("1004"), rule("1004", "C01"), false));

        // The cost rule: a sale debits its first account, a return its second.
        const PostRule cost = rule("1006", "");
        for (const char* code : {"1003", "1004", "1005", "2005", "2003"}) QVERIFY2(CheckCostPostSet(code, cost), code);
        // Not every document has a cost posting: 1001 is refused with the very rule that suits the
        // codes above.
        QVERIFY(!CheckCostPostSet(QStringLiteral("1001"), cost));
        // Puts cash on one side under 转, which allows it on neither. A sale debits 5401 and
        // credits 1001 and a return does the reverse, so both directions must fail.
        book.SetRule(QStringLiteral("1006"), true, QStringLiteral("转"), QStringLiteral("5401"), QString(),
                     QStringLiteral("1001"));
        // Earlier refusals have already left messages, so only the increase is checked: one for
        // the sale and one for the return.
        const int before = ui.Messages().size();
        QVERIFY(!CheckCostPostSet(QStringLiteral("1004"), rule("1006", "")));
        QVERIFY(!CheckCostPostSet(QStringLiteral("1003"), rule("1006", "")));
        QCOMPARE(ui.Messages().size(), before + 2);
        book.SwitchRule(QStringLiteral("1006"), false);
        QVERIFY(!CheckCostPostSet(QStringLiteral("1004"), rule("1006", "")));
    }
};

// Supplies main(), which creates the application object and runs the slots. The .moc include below
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPostingRules)
#include "test_posting_rules.moc"
