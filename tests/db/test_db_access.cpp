// DbAccess: the key filters of number and character fields, number format
// patterns and the SQL escape.
#include "platform/db/db_access.h"

#include <QtTest>

// Passes sample keys, texts and numbers to static DbAccess calls and compares the results with
// fixed values. A key filter answers with the key code itself when the key is kept and with 0 when
// it is refused. Each _data slot fills a table whose rows Qt Test feeds one at a time to the slot
// of the same name without the suffix. The slots share no state, so their order doesn't matter,
// and no database is opened.
class TestDbAccess : public QObject {
    Q_OBJECT

private slots:
    // Values in a row must follow the order and exact types of the columns, because QFETCH reads
    // them back by name and type. A row's verdict fits the text that would result if the key
    // replaced the selection.
    void filterNumberKey_data() {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<bool>("kept");
        // key, text, decimals, selection start and length, negative allowed, kept
        QTest::newRow("digit") << QChar('5') << "12" << 2 << 2 << 0 << false << true;
        QTest::newRow("letter") << QChar('a') << "12" << 2 << 2 << 0 << false << false;
        QTest::newRow("blank") << QChar(' ') << "12" << 2 << 2 << 0 << false << false;
        QTest::newRow("Chinese") << QChar(u'五') << "" << 2 << 0 << 0 << false << false;
        QTest::newRow("point") << QChar('.') << "12" << 2 << 2 << 0 << false << true;
        QTest::newRow("point without decimals") << QChar('.') << "12" << 0 << 2 << 0 << false << false;
        QTest::newRow("second point") << QChar('.') << "1.2" << 2 << 3 << 0 << false << false;
        // The selection covers the old point, so "12" remains and the new point is the only one.
        QTest::newRow("point replacing point") << QChar('.') << "1.2" << 2 << 1 << 1 << false << true;
        // A point at 1 would leave "234" behind it, three digits where 2 decimals are allowed. At
        // 2, as in the next row, only "34" follows.
        QTest::newRow("point too early") << QChar('.') << "1234" << 2 << 1 << 0 << false << false;
        QTest::newRow("point leaving 2") << QChar('.') << "1234" << 2 << 2 << 0 << false << true;
        QTest::newRow("point first") << QChar('.') << "" << 3 << 0 << 0 << false << true;
        QTest::newRow("decimals full") << QChar('7') << "1.25" << 2 << 4 << 0 << false << false;
        QTest::newRow("decimals room") << QChar('7') << "1.2" << 2 << 3 << 0 << false << true;
        // The selected "5" gives way to the 7: "1.27" still has two decimals, while the same key
        // at the end of "1.25" would make three.
        QTest::newRow("replacing a decimal") << QChar('7') << "1.25" << 2 << 3 << 1 << false << true;
        QTest::newRow("digit before point") << QChar('7') << "1.25" << 2 << 0 << 0 << false << true;
        QTest::newRow("integer field") << QChar('7') << "1.2" << 0 << 3 << 0 << false << false;
        QTest::newRow("minus refused") << QChar('-') << "" << 2 << 0 << 0 << false << false;
        QTest::newRow("minus at front") << QChar('-') << "12" << 2 << 0 << 0 << true << true;
        QTest::newRow("minus inside") << QChar('-') << "12" << 2 << 1 << 0 << true << false;
        QTest::newRow("second minus") << QChar('-') << "-12" << 2 << 0 << 0 << true << false;
        QTest::newRow("minus over minus") << QChar('-') << "-12" << 2 << 0 << 1 << true << true;
        // Nothing may go in front of an existing minus, since "3-12" is no number. Selecting the
        // minus as well lifts the ban.
        QTest::newRow("digit before minus") << QChar('3') << "-12" << 2 << 0 << 0 << true << false;
        QTest::newRow("point before minus") << QChar('.') << "-12" << 2 << 0 << 0 << true << false;
        QTest::newRow("digit over all") << QChar('3') << "-1.25" << 2 << 0 << 5 << true << true;
        // Start 9 lies past the 3 characters of the text. The key is still kept, as it would be at
        // the end, where "1.23" fits two decimals.
        QTest::newRow("selection past end") << QChar('3') << "1.2" << 2 << 9 << 4 << false << true;
    }
    void filterNumberKey() {
        QFETCH(QChar, key);
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(bool, negative);
        QFETCH(bool, kept);
        const int code = key.unicode();
        QCOMPARE(DbAccess::FilterNumberKey(code, text, decimals, selStart, selLength, negative), kept ? code : 0);
    }

    void controlKeysPass() {
        // Backspace, tab, Enter and Escape pass even where the decimals are full or the set of
        // allowed characters lacks them.
        for (int key : {8, 9, 13, 27}) {
            QCOMPARE(DbAccess::FilterNumberKey(key, QStringLiteral("1.25"), 2, 4, 0, false), key);
            QCOMPARE(DbAccess::FilterCharKey(key, QStringLiteral("0123456789-"), true, true), key);
            // This set refuses 8, 9 and 13 by name, yet they must pass, so control keys take
            // precedence over the set.
            QCOMPARE(DbAccess::FilterCharKey(key, QStringLiteral("\x08\x09\x0d"), false, false), key);
        }
    }

    // With "only" true, chars lists the keys that are kept; with false, it lists those refused and
    // everything else passes.
    void filterCharKey_data() {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<bool>("only");
        QTest::addColumn<bool>("kept");
        QTest::newRow("date digit") << QChar('7') << "0123456789-" << true << true;
        QTest::newRow("date minus") << QChar('-') << "0123456789-" << true << true;
        QTest::newRow("date slash") << QChar('/') << "0123456789-" << true << false;
        QTest::newRow("date letter") << QChar('x') << "0123456789-" << true << false;
        QTest::newRow("phone bracket") << QChar('(') << "0123456789()-" << true << true;
        QTest::newRow("apostrophe refused") << QChar('\'') << "';" << false << false;
        QTest::newRow("semicolon refused") << QChar(';') << "';" << false << false;
        QTest::newRow("other kept") << QChar('a') << "';" << false << true;
        QTest::newRow("Chinese kept") << QChar(u'货') << "'%\"&_[] ?" << false << true;
        QTest::newRow("percent refused") << QChar('%') << "'%\"&_[] ?" << false << false;
        QTest::newRow("space refused") << QChar(' ') << "'%\"&_[] ?" << false << false;
    }
    void filterCharKey() {
        QFETCH(QChar, key);
        QFETCH(QString, chars);
        QFETCH(bool, only);
        QFETCH(bool, kept);
        const int code = key.unicode();
        // The row's one flag goes in as both last arguments, so a row sets the two alike.
        QCOMPARE(DbAccess::FilterCharKey(code, chars, only, only), kept ? code : 0);
    }

    void numberFormatAndEscape() {
        QCOMPARE(DbAccess::NumberFormat(0), QStringLiteral("0"));
        // A negative count is treated like 0 and gives a pattern without a point.
        QCOMPARE(DbAccess::NumberFormat(-1), QStringLiteral("0"));
        QCOMPARE(DbAccess::NumberFormat(2), QStringLiteral("0.00"));
        QCOMPARE(DbAccess::NumberFormat(4), QStringLiteral("0.0000"));
        QCOMPARE(DbAccess::SqlEscape(QStringLiteral("it's")), QStringLiteral("it''s"));
        // Every quote is doubled on its own, so two become four.
        QCOMPARE(DbAccess::SqlEscape(QStringLiteral("''")), QStringLiteral("''''"));
        QCOMPARE(DbAccess::SqlEscape(QStringLiteral("  货品 ")), QStringLiteral("  货品 "));
        // QString compares null and empty as equal, so either result passes.
        QCOMPARE(DbAccess::SqlEscape(QString()), QString());
    }
};

// The main() made here runs without a GUI. The .moc include below is needed because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDbAccess)
#include "test_db_access.moc"
