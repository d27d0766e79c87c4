// The fixed rows of the book template that the program relies on: numbering
// rules, posting rules, settings, the default of each default-bearing list,
// the names the program tests literally, tax rates and brackets, the area
// tree, and the yes/no convention of every BIT column.
#include <QtTest>

#include "support/shipped_db.h"

#include <cmath>

namespace {

using Rows = QList<QVariantList>;

QStringList column(const Rows& rows, int c = 0) {
    QStringList out;
    for (const QVariantList& r : rows) out << r.value(c).toString();
    return out;
}

} // namespace

class TestBookRows : public QObject {
    Q_OBJECT

    ShippedDb* db_ = nullptr;

private slots:
    void initTestCase() {
        db_ = new ShippedDb(QStringLiteral(KV_BIN_DIR "/Data.dat"));
        QVERIFY2(db_->isOpen(), "the template Data.dat cannot be opened");
    }
    void cleanupTestCase() { delete db_; }

    void settings_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("quantity decimals") << "QuantityPrecision"
                                           << "^[0-9]$";
        QTest::newRow("price decimals") << "PricePrecison"
                                        << "^[0-9]$";
        QTest::newRow("department rule") << "DeptEncodeRule"
                                         << "^[1-9]+$";
        QTest::newRow("category rule") << "ItemCategoryRule"
                                       << "^[1-9]+$";
        QTest::newRow("stock ledger opening") << "AccStockIsIni"
                                              << "^False$";
    }
    // The wizard and the stock ledger only update these rows, so each must be
    // there exactly once, holding a value its readers can use.
    void settings() {
        QFETCH(QString, key);
        QFETCH(QString, pattern);
        const Rows rows = db_->rows(QStringLiteral("SELECT SysValue FROM gSystem WHERE SysID='%1'").arg(key));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(QRegularExpression(pattern).match(rows.first().value(0).toString()).hasMatch(),
                 qPrintable(rows.first().value(0).toString()));
        // Keys are compared without regard to case, as everywhere in the book.
        QCOMPARE(db_->rows(QStringLiteral("SELECT 1 FROM gSystem WHERE SysID='%1'").arg(key.toLower())).size(), 1);
    }

    void numberingRules_data() {
        QTest::addColumn<QString>("key");
        for (const char* k : {"ACSOrderNo", "ADReceiveNo", "AESReturnNo", "CBPorder", "CCPayNo", "CDReturnNO",
                              "DAInOutNo", "DBCheckNo"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    // Every document window draws its numbers from one of these rules; a rule
    // must work in the mode it is stored in and sit under a heading row.
    void numberingRules() {
        QFETCH(QString, key);
        const Rows rows =
            db_->rows(QStringLiteral(
                          "SELECT SysName, SysPreNo, blnTime, TimeRule, SysValue, Increment, level FROM gAutoOddNumber "
                          "WHERE SysID='%1'")
                          .arg(key));
        QCOMPARE(rows.size(), 1);
        const QVariantList r = rows.first();
        QVERIFY(!r[0].toString().trimmed().isEmpty());
        const QString prefix = r[1].toString();
        QVERIFY(prefix.size() <= 2);
        QCOMPARE(prefix, prefix.toUpper());
        QCOMPARE(r[6].toInt(), 2);
        const int mode = r[2].toInt();
        QVERIFY(mode == 0 || mode == 1);
        if (mode == 1) {
            QCOMPARE(r[3].toString(), QStringLiteral("YYYYMMDDXXX"));
            QCOMPARE(r[4].toString(), QString());
            QCOMPARE(r[5].toInt(), 0);
        } else {
            QVERIFY(QRegularExpression("^[0-9]{1,9}$").match(r[4].toString()).hasMatch());
            QVERIFY(r[5].toInt() >= 1 && r[5].toInt() <= 999);
        }
        // The window lists rules in SysID order; a heading must come first.
        const Rows before = db_->rows(
            QStringLiteral("SELECT level FROM gAutoOddNumber WHERE SysID < '%1' ORDER BY SysID DESC").arg(key));
        bool heading = false;
        for (const QVariantList& b : before) {
            if (b.value(0).toInt() == 1) {
                heading = true;
                break;
            }
        }
        QVERIFY2(heading, "no heading row sorts above this rule");
    }

    // One row per posting code, and nothing else: the rule window updates rows
    // by code and never inserts one, and there is no 2004.
    void postingCodes() {
        const QStringList codes = column(db_->rows("SELECT PostID FROM aPostSet ORDER BY PostID"));
        const QStringList expected = {"1001", "1002", "1003", "1004", "1005", "1006", "2001", "2002",
                                      "2003", "2005", "2006", "3001", "3002", "3003", "3004", "3005",
                                      "3006", "3007", "4001", "4002", "4003", "4004"};
        QCOMPARE(codes, expected);
        const Rows unnamed = db_->rows("SELECT PostID FROM aPostSet WHERE TRIM(COALESCE(PostName,''))=''");
        QVERIFY2(unnamed.isEmpty(), qPrintable(column(unnamed).join(',')));
        // Names are voucher summaries and the key for finding earlier vouchers.
        QCOMPARE(db_->value("SELECT COUNT(DISTINCT PostName) FROM aPostSet").toInt(), expected.size());
    }

    void upgradeRows_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("3003") << "3003"
                              << "受赠入库";
        QTest::newRow("3004") << "3004"
                              << "受托入库";
        QTest::newRow("3005") << "3005"
                              << "其他入库";
        QTest::newRow("3006") << "3006"
                              << "公司自用出库";
        QTest::newRow("3007") << "3007"
                              << "其他出库";
    }
    // The codes the login upgrade adds to older books bear the names it gives them.
    void upgradeRows() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(column(db_->rows(QStringLiteral("SELECT PostName FROM aPostSet WHERE PostID='%1'").arg(code))),
                 QStringList{name});
    }

    // Every rule ships filled in for the standard four-digit chart of a
    // trading company, in the words of the 收/付/转 scheme, and switched off:
    // the new-book wizard fits them to the book and switches them on.
    void shippedRules() {
        ShippedDb sys(QStringLiteral(KV_BIN_DIR "/system.dat"));
        QVERIFY(sys.isOpen());
        const QStringList chart =
            column(sys.rows("SELECT AccID FROM aCallingAcc WHERE [Length]='4' AND CallingCode=1"));
        const QStringList words = {"收", "付", "转"};
        const Rows rows =
            db_->rows("SELECT PostID, IsAutoPost, SRVoucher, SRAccID, CPLVoucher, CPLAccID FROM aPostSet");
        for (const QVariantList& r : rows) {
            const QString id = r[0].toString();
            QVERIFY2(r[1].toInt() == 0, qPrintable(id));
            QVERIFY2(words.contains(r[2].toString()), qPrintable(id));
            QVERIFY2(r[4].toString().isEmpty() || words.contains(r[4].toString()), qPrintable(id));
            for (int c : {3, 5}) QVERIFY2(r[c].toString().isEmpty() || chart.contains(r[c].toString()), qPrintable(id));
        }
        // The cash or bank account a collection, a cash sale or a payment uses
        // when its document names no settlement method.
        QCOMPARE(column(db_->rows("SELECT SRAccID FROM aPostSet WHERE PostID IN ('1002','1004','2002') "
                                  "ORDER BY PostID")),
                 QStringList({"1002", "1001", "1002"}));
    }

    // The usual settlement methods, each on an account of the standard chart.
    void settlementMethods() {
        QCOMPARE(column(db_->rows("SELECT PayMentID||' '||PayMethod||' '||CashBank FROM aPayTerms ORDER BY PayMentID")),
                 QStringList({"01 现金 1001", "02 转账支票 1002", "03 现金支票 1002", "04 电汇 1002",
                              "05 银行汇票 1002", "06 商业汇票 1111"}));
    }

    void oneDefault_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("nameColumn");
        QTest::addColumn<QString>("flagColumn");
        QTest::newRow("shipping methods") << "gShipVia"
                                          << "ShipWay"
                                          << "[default]";
        QTest::newRow("invoice kinds") << "sInvoiceType"
                                       << "InvoiceType"
                                       << "[default]";
        QTest::newRow("customer types") << "sCustType"
                                        << "CustType"
                                        << "[Default]";
    }
    // Windows propose the first row flagged as default; exactly one is.
    void oneDefault() {
        QFETCH(QString, table);
        QFETCH(QString, nameColumn);
        QFETCH(QString, flagColumn);
        QVERIFY(db_->value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() > 1);
        QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=true").arg(table, flagColumn)).toInt(), 1);
        QCOMPARE(
            db_->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COALESCE(TRIM(%2),'')=''").arg(table, nameColumn))
                .toInt(),
            0);
        QCOMPARE(
            db_->value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT %2) FROM %1").arg(table, nameColumn)).toInt(),
            0);
    }

    // Purchase orders take the first invoice kind without looking at the flag,
    // so the flagged kind must also come first.
    void firstInvoiceKindIsTheDefault() {
        QCOMPARE(db_->value("SELECT InvoiceType FROM sInvoiceType LIMIT 1"),
                 db_->value("SELECT InvoiceType FROM sInvoiceType WHERE [default]=true"));
    }

    void namesTheProgramTests_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("firstIsFirst");
        QTest::newRow("invoice kinds") << "SELECT InvoiceType FROM sInvoiceType"
                                       << QStringList{"增值税发票", "普通发票"} << false;
        QTest::newRow("sales refund ways")
            << "SELECT SReturnMoneyName FROM sReturnmoney" << QStringList{"冲减应收款", "退现金"} << true;
        QTest::newRow("purchase return kinds")
            << "SELECT rname FROM preturntype" << QStringList{"冲减应付款", "退现金"} << true;
        QTest::newRow("receive types") << "SELECT ReceiveType FROM sReceiveType" << QStringList{"销售收款"} << true;
        QTest::newRow("user groups") << "SELECT GroupName FROM GUserGroup" << QStringList{"管理员组", "自定义组"}
                                     << false;
        QTest::newRow("salary item properties")
            << "SELECT [ID] FROM HSalaryItemProperty ORDER BY [ID]" << QStringList{"A", "B", "C", "D"} << true;
        QTest::newRow("tax offices") << "SELECT RatePayingBureau FROM GRatePayingBureau"
                                     << QStringList{"国家税务局", "地方税务局"} << false;
    }
    // Names compared literally by the saves and windows; where a window takes
    // the first row as its proposal, the first listed name must come first.
    void namesTheProgramTests() {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(bool, firstIsFirst);
        const QStringList stored = column(db_->rows(sql));
        for (const QString& n : names) QVERIFY2(stored.contains(n), qPrintable(n));
        if (firstIsFirst) QCOMPARE(stored.first(), names.first());
    }

    void months() {
        const Rows rows = db_->rows("SELECT [month] FROM gMonth");
        QCOMPARE(rows.size(), 12);
        for (int i = 0; i < 12; ++i) QCOMPARE(rows[i].value(0).toInt(), i + 1);
    }

    void stockTypes_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("codeColumn");
        QTest::addColumn<QString>("nameColumn");
        QTest::addColumn<QList<int>>("fixedCodes");
        QTest::newRow("in") << "iReasonIn"
                            << "InTypeID"
                            << "InReason" << QList<int>{1, 2, 3, 4, 6, 8};
        QTest::newRow("out") << "iReasonOut"
                             << "OutTypeID"
                             << "OutReason" << QList<int>{1, 2, 3, 5, 6};
    }
    // The slips, lists and automatic vouchers join these codes to the movements.
    void stockTypes() {
        QFETCH(QString, table);
        QFETCH(QString, codeColumn);
        QFETCH(QString, nameColumn);
        QFETCH(QList<int>, fixedCodes);
        for (int code : fixedCodes)
            QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=%3 AND TRIM(%4)<>''")
                                    .arg(table, codeColumn)
                                    .arg(code)
                                    .arg(nameColumn))
                         .toInt(),
                     1);
        QCOMPARE(
            db_->value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT %2) FROM %1").arg(table, codeColumn)).toInt(),
            0);
        QCOMPARE(
            db_->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE typeof(%2)<>'integer'").arg(table, codeColumn))
                .toInt(),
            0);
    }

    void employeeTypes() {
        QVERIFY(db_->value("SELECT COUNT(*) FROM hEmployeeType").toInt() > 0);
        QCOMPARE(db_->value("SELECT COUNT(*) FROM hEmployeeType WHERE typeof(EmpTypeID)<>'integer' "
                            "OR TRIM(COALESCE(EmpTypeName,''))=''")
                     .toInt(),
                 0);
        QCOMPARE(db_->value("SELECT COUNT(*) - COUNT(DISTINCT EmpTypeID) FROM hEmployeeType").toInt(), 0);
    }

    void valueAddedTaxRates_data() {
        QTest::addColumn<double>("rate");
        QTest::newRow("goods 13%") << 0.13;
        QTest::newRow("farm products, books, transport 9%") << 0.09;
        QTest::newRow("services 6%") << 0.06;
        QTest::newRow("small-scale 3%") << 0.03;
        QTest::newRow("small-scale reduced 1%") << 0.01;
    }
    // The value-added tax rates in force, one item each. Items and purchase
    // orders offer only TaxType "1"; vouchers take the rate as a fraction and
    // the payable account of the item.
    void valueAddedTaxRates() {
        QFETCH(double, rate);
        const Rows rows =
            db_->rows(QStringLiteral(
                          "SELECT TaxCode, AccID FROM gCorporationIncomeTax WHERE TaxType='1' AND ABS(TaxRate-%1)<1e-9")
                          .arg(rate));
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows.first().value(0).toString().trimmed().isEmpty());
        QVERIFY(!rows.first().value(1).toString().trimmed().isEmpty());
    }

    void taxItemsAreWellFormed() {
        const Rows rows = db_->rows("SELECT TaxCode, TaxType, TaxRate, AccID, TaxBureau FROM gCorporationIncomeTax");
        QVERIFY(rows.size() >= 4);
        QStringList codes;
        for (const QVariantList& r : rows) {
            const QString code = r[0].toString();
            QVERIFY2(!codes.contains(code), qPrintable(code));
            codes << code;
            QVERIFY2(r[1].toString() == "1" || r[1].toString() == "2", qPrintable(code));
            QVERIFY2(r[2].toDouble() > 0 && r[2].toDouble() < 1, qPrintable(code));
            QVERIFY2(!r[3].toString().trimmed().isEmpty(), qPrintable(code));
            const QString bureau = r[4].toString();
            QVERIFY2(bureau.isEmpty() ||
                         db_->value(QStringLiteral("SELECT COUNT(*) FROM GRatePayingBureau WHERE RatePayingBureau='%1'")
                                        .arg(bureau))
                                 .toInt() == 1,
                     qPrintable(code));
        }
        QVERIFY(db_->value("SELECT COUNT(*) FROM gCorporationIncomeTax WHERE TaxType='2'").toInt() > 0);
        // The company income tax rate in force.
        QCOMPARE(db_->value("SELECT TaxRate FROM gCorporationIncomeTax WHERE TaxName='企业所得税'").toDouble(), 0.25);
    }

    void incomeTax_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("tax");
        // The monthly table in force: 5,000 off, seven brackets of 3 % to 45 %.
        QTest::newRow("below threshold") << "01" << 4500.0 << 0.0;
        QTest::newRow("at threshold") << "01" << 5000.0 << 0.0;
        QTest::newRow("first bracket top") << "01" << 8000.0 << 90.0;
        QTest::newRow("second bracket") << "01" << 10000.0 << 290.0;
        QTest::newRow("third bracket") << "01" << 20000.0 << 1590.0;
        QTest::newRow("fourth bracket") << "01" << 35000.0 << 4840.0;
        QTest::newRow("sixth bracket top") << "01" << 85000.0 << 20840.0;
        QTest::newRow("top bracket") << "01" << 105000.0 << 29840.0;
        QTest::newRow("foreigner") << "02" << 6800.0 << 54.0;
        QTest::newRow("labour") << "03" << 3000.0 << 440.0;
        QTest::newRow("labour raised") << "03" << 30800.0 << 7000.0;
    }
    // The salary calculation walks a kind's rows in stored order and uses the
    // first that fits: Low < taxable <= High, or High 0 for the open top.
    void incomeTax() {
        QFETCH(QString, kind);
        QFETCH(double, income);
        QFETCH(double, tax);
        const Rows rows = db_->rows(
            QStringLiteral("SELECT LowPoint, HighPoint, TaxRate, DeductNumber, IncomeNumber FROM hSalaryTaxConfine "
                           "WHERE TaxTypeID='%1'")
                .arg(kind));
        QVERIFY(!rows.isEmpty());
        double result = 0;
        for (const QVariantList& r : rows) {
            const double taxable = income - r[4].toDouble();
            const bool fits =
                r[1].toDouble() != 0 ? (r[0].toDouble() < taxable && taxable <= r[1].toDouble()) : taxable > 0;
            if (fits) {
                result = std::round((taxable * r[2].toDouble() / 100 - r[3].toDouble()) * 100) / 100;
                break;
            }
        }
        QCOMPARE(result, tax);
    }

    // Brackets follow each other without gaps, only the last is open, and each
    // quick deduction keeps the tax continuous at the bracket's lower bound.
    void bracketsAreContinuous() {
        const QStringList kinds =
            column(db_->rows("SELECT DISTINCT TaxTypeID FROM hSalaryTaxConfine WHERE TaxTypeID<>''"));
        QVERIFY(kinds.contains("01"));
        for (const QString& kind : kinds) {
            const Rows rows =
                db_->rows(QStringLiteral(
                              "SELECT LowPoint, HighPoint, TaxRate, DeductNumber, IsIncomeRate, IncomeNumber, TaxType, "
                              "RatePayingBureau FROM hSalaryTaxConfine WHERE TaxTypeID='%1'")
                              .arg(kind));
            double prevHigh = 0, prevRate = 0, prevDeduct = 0;
            for (int i = 0; i < rows.size(); ++i) {
                const QVariantList& r = rows[i];
                const QString where = kind + "/" + QString::number(i);
                QCOMPARE(r[4].toInt(), 0);
                QCOMPARE(r[5].toDouble(), rows.first().value(5).toDouble());
                QCOMPARE(r[6].toString(), rows.first().value(6).toString());
                QVERIFY2(db_->value(QStringLiteral("SELECT COUNT(*) FROM GRatePayingBureau WHERE RatePayingBureau='%1'")
                                        .arg(r[7].toString()))
                                 .toInt() == 1,
                         qPrintable(where));
                QVERIFY2(r[0].toDouble() == prevHigh, qPrintable(where));
                const bool last = i == rows.size() - 1;
                QVERIFY2(last ? r[1].toDouble() == 0 : r[1].toDouble() > r[0].toDouble(), qPrintable(where));
                const double expected = prevDeduct + r[0].toDouble() * (r[2].toDouble() - prevRate) / 100;
                QVERIFY2(std::abs(r[3].toDouble() - expected) < 1e-6, qPrintable(where));
                prevHigh = r[1].toDouble();
                prevRate = r[2].toDouble();
                prevDeduct = r[3].toDouble();
            }
        }
    }

    // Cards pick provinces on level 1 and the cities of a province by its
    // name; the area window lists cities under their province's code.
    void areaTree() {
        QVERIFY(db_->value("SELECT COUNT(*) FROM cProvince WHERE ProvincLevel=1").toInt() >= 34);
        QCOMPARE(db_->value("SELECT COUNT(*) FROM cProvince WHERE ProvincLevel NOT IN (1,2) "
                            "OR ProvinceID IS NULL OR Province IS NULL OR SuperProvinceID IS NULL "
                            "OR SuperProvinceName IS NULL OR Description IS NULL")
                     .toInt(),
                 0);
        QCOMPARE(db_->value("SELECT COUNT(*) - COUNT(DISTINCT ProvinceID) FROM cProvince").toInt(), 0);
        QCOMPARE(db_->value("SELECT COUNT(*) FROM cProvince WHERE LENGTH(Province)>10").toInt(), 0);
        QCOMPARE(db_->value("SELECT COUNT(*) FROM cProvince WHERE ProvincLevel=1 "
                            "AND (SuperProvinceID<>'' OR SuperProvinceName<>'')")
                     .toInt(),
                 0);
        // Every city hangs under a province whose code starts its own and whose name it carries.
        QCOMPARE(db_->value("SELECT COUNT(*) FROM cProvince c WHERE c.ProvincLevel=2 AND NOT EXISTS ("
                            "SELECT 1 FROM cProvince p WHERE p.ProvincLevel=1 AND p.ProvinceID=c.SuperProvinceID "
                            "AND p.Province=c.SuperProvinceName "
                            "AND SUBSTR(c.ProvinceID,1,LENGTH(p.ProvinceID))=p.ProvinceID "
                            "AND LENGTH(c.ProvinceID)>LENGTH(p.ProvinceID))")
                     .toInt(),
                 0);
        // Every province offers at least one city.
        QCOMPARE(db_->value("SELECT COUNT(*) FROM cProvince p WHERE p.ProvincLevel=1 AND NOT EXISTS ("
                            "SELECT 1 FROM cProvince c WHERE c.ProvincLevel=2 AND c.SuperProvinceID=p.ProvinceID)")
                     .toInt(),
                 0);
        const QStringList guangdong =
            column(db_->rows("SELECT Province FROM cProvince WHERE ProvincLevel=2 AND SuperProvinceName='广东省'"));
        QVERIFY(guangdong.contains("广州市") && guangdong.contains("深圳市"));
    }

    void voucherSummaries() {
        QVERIFY(db_->value("SELECT COUNT(*) FROM aVoucherDigest").toInt() > 0);
        QCOMPARE(db_->value("SELECT COUNT(*) FROM aVoucherDigest WHERE TRIM(COALESCE(glId,''))='' "
                            "OR TRIM(COALESCE(glNote,''))='' OR LENGTH(glNote)>50")
                     .toInt(),
                 0);
        QCOMPARE(db_->value("SELECT COUNT(*) - COUNT(DISTINCT glId) FROM aVoucherDigest").toInt(), 0);
    }

    // Yes/no is stored 1 and 0 in every table of the template, never -1.
    void bitColumnsHoldZeroOrOne() {
        const QStringList tables =
            column(db_->rows("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"));
        QVERIFY(tables.size() > 20);
        int bitColumns = 0;
        for (const QString& t : tables) {
            const Rows cols = db_->rows(QStringLiteral("PRAGMA table_info([%1])").arg(t));
            for (const QVariantList& c : cols) {
                if (c.value(2).toString().compare("BIT", Qt::CaseInsensitive) != 0) continue;
                ++bitColumns;
                const QString name = c.value(1).toString();
                const Rows bad = db_->rows(
                    QStringLiteral("SELECT [%2] FROM [%1] WHERE [%2] IS NOT NULL AND [%2] NOT IN (0, 1) LIMIT 1")
                        .arg(t, name));
                QVERIFY2(bad.isEmpty(),
                         qPrintable(QStringLiteral("%1.%2 holds %3").arg(t, name, bad.value(0).value(0).toString())));
            }
        }
        QVERIFY(bitColumns > 0);
    }
};

QTEST_GUILESS_MAIN(TestBookRows)
#include "test_book_rows.moc"
