// The sample book that the start page opens as System: a started book of a
// small trading company. Its rows must agree with each other and with the
// system database the way the program's own windows, the book creation, the
// start of the book and the closings leave a book, or the windows show
// figures that contradict each other.
#include <QtTest/QtTest>

#include "support/shipped_db.h"

#include <array>

namespace {

using Rows = QList<QStringList>;

// Code lengths of each level under a rule of one digit per level ("43222"
// gives 4, 7, 9, 11, 13).
QList<int> levelLengths(const QString& rule) {
    QList<int> lengths;
    int sum = 0;
    for (const QChar c : rule) {
        sum += c.digitValue();
        lengths << sum;
    }
    return lengths;
}

// A code of `length` characters and the code of its parent under the rule,
// or an empty text for a first-level code; false when the length is no
// level's length.
bool parentCode(const QString& code, const QList<int>& lengths, QString* parent) {
    const int level = lengths.indexOf(code.size());
    if (level < 0) return false;
    *parent = level == 0 ? QString() : code.left(lengths[level - 1]);
    return true;
}

} // namespace

class SampleBookTest : public QObject {
    Q_OBJECT

    ShippedDb db_;
    int startYear_ = 0;
    int startMonth_ = 0;
    int curYear_ = 0;
    int curPeriod_ = 0;

    // The rows a consistency query finds wrong, as a message; empty when none.
    QString offenders(const QString& what, const QString& sql, const QVariantList& binds = {}) {
        const Rows rows = db_.texts(sql, binds);
        if (rows.isEmpty()) return {};
        QStringList lines{what + ":"};
        for (const QStringList& r : rows.mid(0, 10)) lines << "  " + r.join(" | ");
        if (rows.size() > 10) lines << QString("  ... %1 rows").arg(rows.size());
        return lines.join('\n');
    }

    QString current() const { return QString(" \"Year\" = %1 AND Period = %2 ").arg(curYear_).arg(curPeriod_); }

private slots:
    void initTestCase() {
        const QString book = QString(KV_BIN_DIR) + "/Sample.kv";
        QVERIFY2(db_.open(book), qPrintable(book));
        db_.setNullText("<null>"); // so that offending rows show a NULL as such
        const QString system = QString(KV_BIN_DIR) + "/system.dat";
        QVERIFY(db_.texts("ATTACH DATABASE ?1 AS sys", {system}).isEmpty());
        QCOMPARE(db_.text("SELECT count(*) FROM sys.Menu WHERE usable = 1").toInt() > 0, true);

        const Rows info = db_.texts("SELECT StartYear, StartMonth FROM aGLInfo");
        QCOMPARE(info.size(), 1);
        startYear_ = info[0][0].toInt();
        startMonth_ = info[0][1].toInt();
        const Rows cur = db_.texts("SELECT \"Year\", Period FROM aPeriod WHERE isCurrentPeriod = 1");
        QCOMPARE(cur.size(), 1);
        curYear_ = cur[0][0].toInt();
        curPeriod_ = cur[0][1].toInt();
    }

    // The start page logs in as System of 管理员组 without a password, into a
    // started book in integrated mode whose parameters are the wizard's.
    void administratorAndBookParameters() {
        const Rows users = db_.texts("SELECT UserName, UserGroup, PassWord, typeof(PassWord) FROM gUser "
                                     "WHERE UserName = 'system'");
        QCOMPARE(users.size(), 1);
        QCOMPARE(users[0], (QStringList{"System", "管理员组", "", "text"}));

        const Rows gl = db_.texts("SELECT Calling, CallingProperty, AccLevel, AccStruct, IsMustCheck, IsSameMan, "
                                  "IsCombine, StartFlag, VoucherWord FROM aGLInfo");
        QCOMPARE(gl[0], (QStringList{"商品流通", "一般纳税人", "5", "43222", "1", "1", "1", "1", "记账凭证"}));
        QCOMPARE(db_.text("SELECT count(*) FROM sys.acalling WHERE CallingName = ?1", {gl[0][0]}), QString("1"));
        QCOMPARE(db_.text("SELECT count(*) FROM sys.aCallingProperty WHERE Property = ?1", {gl[0][1]}), QString("1"));
        QCOMPARE(db_.texts("SELECT sysWord FROM aVoucherType"), (Rows{{"记"}}));

        QCOMPARE(db_.text("SELECT count(*) FROM cMyInfo WHERE trim(Company) <> ''"), QString("1"));
        QCOMPARE(db_.text("SELECT count(*) FROM cMyInfo"), QString("1"));
        // The company's default tax items are items of the book.
        QCOMPARE(db_.text("SELECT count(*) FROM cMyInfo m WHERE "
                          "(SELECT count(*) FROM gCorporationIncomeTax t WHERE t.TaxCode IN "
                          "(m.CrpIncomTax, m.ValueAddedTax, m.SalesTax, m.SalesAppendTax)) = 4"),
                 QString("1"));
    }

    // Twelve calendar months of the start year, closed up to the one current
    // period, with the date texts book creation writes.
    void periods() {
        QCOMPARE(curYear_, startYear_);
        QVERIFY(curPeriod_ >= startMonth_);
        const Rows rows = db_.texts("SELECT Period, \"Begin\", \"End\", Flag, isCurrentPeriod FROM aPeriod "
                                    "WHERE \"Year\" = ?1 ORDER BY Period",
                                    {curYear_});
        QCOMPARE(rows.size(), 12);
        QCOMPARE(db_.text("SELECT count(*) FROM aPeriod"), QString("12"));
        for (int m = 1; m <= 12; ++m) {
            const QStringList& r = rows[m - 1];
            const QDate first(curYear_, m, 1);
            QCOMPARE(r[0].toInt(), m);
            QCOMPARE(r[1], QString("%1年%2月1日").arg(curYear_).arg(m));
            QCOMPARE(r[2], QString("%1年%2月%3日").arg(curYear_).arg(m).arg(first.daysInMonth()));
            QCOMPARE(r[3], QString(m < curPeriod_ ? "1" : "0"));
            QCOMPARE(r[4], QString(m == curPeriod_ ? "1" : "0"));
        }
    }

    // The balances balance in every period of the year, each period opens
    // with what the previous one closed, the year's opening stays, and the
    // start snapshot is the start period's opening as entered.
    void balancesBalanceAndCarryForward() {
        const QString firstLen = db_.text("SELECT substr(AccStruct, 1, 1) FROM aGLInfo");
        const Rows sums =
            db_.texts("SELECT Period, "
                      " round(sum(CASE WHEN DC THEN CurrentBal ELSE 0 END), 2), round(sum(CASE WHEN DC THEN 0 ELSE "
                      "CurrentBal END), 2),"
                      " round(sum(CASE WHEN DC THEN MonthBeginBal ELSE 0 END), 2), round(sum(CASE WHEN DC THEN 0 ELSE "
                      "MonthBeginBal END), 2),"
                      " round(sum(CASE WHEN DC THEN yrBegining ELSE 0 END), 2), round(sum(CASE WHEN DC THEN 0 ELSE "
                      "yrBegining END), 2) "
                      "FROM aMyAccList WHERE length(AccID) = ?1 AND \"Year\" = ?2 GROUP BY Period ORDER BY Period",
                      {firstLen.toInt(), curYear_});
        QCOMPARE(sums.size(), curPeriod_ - startMonth_ + 1);
        const auto cents = [](const QString& amount) { return qRound64(amount.toDouble() * 100); };
        for (const QStringList& s : sums) {
            const QString p = "period " + s[0];
            QVERIFY2(cents(s[1]) > 0, qPrintable(p + " has no balances"));
            QVERIFY2(cents(s[1]) == cents(s[2]), qPrintable(p + " balance: " + s[1] + " / " + s[2]));
            QVERIFY2(cents(s[3]) == cents(s[4]), qPrintable(p + " period opening: " + s[3] + " / " + s[4]));
            QVERIFY2(cents(s[5]) == cents(s[6]), qPrintable(p + " year opening: " + s[5] + " / " + s[6]));
        }

        QString bad = offenders(
            "accounts that do not open where the previous period closed",
            "SELECT l.Period, l.AccID, l.MonthBeginBal, s.CurrentBal FROM aMyAccList l LEFT JOIN aMyAccList s "
            " ON s.AccID = l.AccID AND s.\"Year\" = l.\"Year\" AND s.Period = l.Period - 1 "
            "WHERE l.\"Year\" = ?1 AND l.Period > ?2 AND (s.AccID IS NULL OR abs(s.CurrentBal - l.MonthBeginBal) > "
            " 0.005 OR s.yrBegining <> l.yrBegining OR s.AccName <> l.AccName OR s.DC <> l.DC) "
            "UNION ALL SELECT Period, count(*), '', '' FROM aMyAccList WHERE \"Year\" = ?1 GROUP BY Period "
            "HAVING count(*) <> (SELECT count(*) FROM aMyAccList WHERE \"Year\" = ?1 AND Period = ?2)",
            {curYear_, startMonth_});
        QVERIFY2(bad.isEmpty(), qPrintable(bad));

        bad = offenders("snapshot rows that differ from the start period's opening",
                        "SELECT * FROM (SELECT \"Year\", Period, AccID, yrBegining, MonthBeginBal "
                        " FROM aMyAccList WHERE \"Year\" = ?1 AND Period = ?2 "
                        " EXCEPT SELECT \"Year\", Period, AccID, yrBegining, MonthBeginBal FROM aMyAccIni) "
                        "UNION ALL SELECT * FROM (SELECT \"Year\", Period, AccID, yrBegining, MonthBeginBal "
                        " FROM aMyAccIni EXCEPT SELECT \"Year\", Period, AccID, yrBegining, MonthBeginBal "
                        " FROM aMyAccList WHERE \"Year\" = ?1 AND Period = ?2)",
                        {startYear_, startMonth_});
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QCOMPARE(db_.text("SELECT count(*) FROM aMyAccIni WHERE cDebit <> 0 OR cCredit <> 0"), QString("0"));
    }

    // Codes follow the account structure, every sub-account hangs under an
    // existing parent of the same side and class, only leaves are last-level,
    // and a parent carries the total of its sub-accounts.
    void chartOfAccounts() {
        const QList<int> lengths = levelLengths(db_.text("SELECT AccStruct FROM aGLInfo"));
        const Rows accounts = db_.texts("SELECT AccID, ifnull(SuperAcc, ''), LastLevel, DC, substr(AccType, 1, 2), "
                                        "CurrentBal, MonthBeginBal, yrBegining FROM aMyAccList WHERE" +
                                        current());
        QHash<QString, QStringList> byCode;
        QHash<QString, std::array<double, 3>> childSums;
        for (const QStringList& a : accounts) {
            QVERIFY2(!byCode.contains(a[0]), qPrintable("twice: " + a[0]));
            byCode.insert(a[0], a);
        }
        for (const QStringList& a : accounts) {
            QString parent;
            QVERIFY2(parentCode(a[0], lengths, &parent), qPrintable("code length: " + a[0]));
            if (parent.isEmpty()) continue;
            QVERIFY2(byCode.contains(parent), qPrintable("no parent: " + a[0]));
            QCOMPARE(a[1], parent);
            QCOMPARE(a[3], byCode[parent][3]);
            QCOMPARE(a[4], byCode[parent][4]);
            auto& sum = childSums[parent];
            for (int i = 0; i < 3; ++i) sum[i] += a[5 + i].toDouble();
        }
        for (const QStringList& a : accounts) {
            const bool hasChildren = childSums.contains(a[0]);
            QVERIFY2(a[2] == (hasChildren ? "0" : "1"), qPrintable("last-level flag: " + a[0]));
            if (!hasChildren) continue;
            for (int i = 0; i < 3; ++i)
                QVERIFY2(qAbs(childSums[a[0]][i] - a[5 + i].toDouble()) < 0.005, qPrintable("parent total: " + a[0]));
        }

        // The first-level accounts and the preset accounts are the industry's catalogue chart.
        const QString preset =
            "SELECT a.AccID, a.AccName, a.AccType, CASE a.DC WHEN '借' THEN 1 ELSE 0 END FROM sys.aCallingAcc a "
            "JOIN sys.acalling c ON c.CallingCode = a.CallingCode JOIN aGLInfo g ON g.Calling = c.CallingName "
            "WHERE a.[Length] = substr(g.AccStruct, 1, 1)";
        const QString firstLevel = "SELECT AccID, AccName, AccType, DC FROM aMyAccList WHERE length(AccID) = "
                                   "(SELECT CAST(substr(AccStruct, 1, 1) AS INTEGER) FROM aGLInfo) AND" +
                                   current();
        const QString listed = "SELECT AccID, AccName, AccType, DC FROM aAccList";
        for (const QString& side : {firstLevel, listed}) {
            const QString bad = offenders("differs from the catalogue", "SELECT * FROM (" + preset + " EXCEPT " + side +
                                                                            ") UNION ALL "
                                                                            "SELECT * FROM (" +
                                                                            side + " EXCEPT " + preset + ")");
            QVERIFY2(bad.isEmpty(), qPrintable(bad));
        }
        QCOMPARE(db_.text("SELECT count(*) FROM aAccList"), db_.text("SELECT count(*) FROM (" + preset + ")"));
    }

    // The stock over all warehouses kept on the items, quantity and value;
    // the stock ledger holds the same quantities (its value is reconciled
    // with 库存商品 by the reconciliation check of the year's test). The
    // unit cost is the value over the quantity rounded to cents; an issue
    // rounds the exact quotient, so one at half a cent may fall either way.
    void stockAgrees() {
        QString bad = offenders(
            "items whose stock is not the sum over the warehouses",
            "SELECT i.ItemID, i.CurrentQty, i.costAmount, i.Cost, s.qty, s.amount FROM iItem i "
            "LEFT JOIN (SELECT ItemID, sum(QuantityInStock) qty, sum(ISumMoney) amount FROM iInv GROUP BY ItemID) s "
            " ON s.ItemID = i.ItemID "
            "WHERE abs(ifnull(s.qty, 0) - i.CurrentQty) > 0.0001 OR abs(ifnull(s.amount, 0) - i.costAmount) > 0.005 "
            " OR (i.CurrentQty > 0 AND abs(i.costAmount / i.CurrentQty - i.Cost) > 0.00501)");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));

        bad = offenders(
            "stock rows that name nothing or stand twice",
            "SELECT v.WareHouseID, v.ItemID FROM iInv v "
            "WHERE NOT EXISTS (SELECT 1 FROM iItem i WHERE i.ItemID = v.ItemID) "
            " OR NOT EXISTS (SELECT 1 FROM iWareHouse w WHERE w.WareHouseID = v.WareHouseID) "
            "UNION ALL SELECT WareHouseID, ItemID FROM iInv GROUP BY WareHouseID, ItemID HAVING count(*) > 1");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QCOMPARE(db_.text("SELECT count(*) FROM iWareHouse WHERE MainWH = 1"), QString("1"));
        QVERIFY(db_.text("SELECT count(*) FROM iInv WHERE QuantityInStock > 0").toInt() > 0);

        bad = offenders("items whose stock ledger quantity differs",
                        "SELECT i.ItemID, i.CurrentQty, l.CurrentQty FROM iItem i LEFT JOIN aAccItems l "
                        " ON l.ItemID = i.ItemID AND l.iYear = ?1 AND l.iPeriod = ?2 "
                        "WHERE abs(ifnull(l.CurrentQty, 0) - i.CurrentQty) > 0.0001",
                        {curYear_, curPeriod_});
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QCOMPARE(db_.text("SELECT SysValue FROM gSystem WHERE SysID = 'AccStockIsIni'"), QString("True"));
    }

    // Book creation writes one rights row of System per usable node of the
    // menu catalogue, with every right; the rights grid lists exactly these.
    void rightsMatchMenuCatalogue() {
        const QString rights = "SELECT MenuID, MenuName, MenuKey, MenuIco FROM guserform WHERE UserName = 'System'";
        const QString menu = "SELECT MenuID, MenuName, ifnull(MenuKey, ''), ifnull(MenuIco, '') FROM sys.Menu "
                             "WHERE usable = 1";
        const QString bad = offenders("rights rows and usable menu nodes that differ",
                                      "SELECT 'book', * FROM (" + rights + " EXCEPT " + menu +
                                          ") UNION ALL "
                                          "SELECT 'catalogue', * FROM (" +
                                          menu + " EXCEPT " + rights + ")");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QCOMPARE(db_.text("SELECT count(*) FROM guserform"),
                 db_.text("SELECT count(*) FROM sys.Menu WHERE usable = 1"));
        QCOMPARE(db_.text("SELECT count(*) FROM guserform WHERE UserName <> 'System' COLLATE BINARY "
                          "OR NOT (IsReadable AND IsEditable AND IsDeletable AND IsAddNew)"),
                 QString("0"));
    }

    // Item categories, departments and regions follow their code rules and
    // hang under existing parents; items and employees stand on leaves.
    void codesFollowTheRules_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("rows");
        QTest::newRow("item categories") << "ItemCategoryRule"
                                         << "SELECT CatCode, ifnull(SuperCatID, ''), Level, LastLevel FROM iCat";
        QTest::newRow("departments") << "DeptEncodeRule"
                                     << "SELECT DeptID, ifnull(SuperDeptID, ''), DeptLevel, LowestDept FROM gDept";
    }

    void codesFollowTheRules() {
        QFETCH(QString, rule);
        QFETCH(QString, rows);
        const QList<int> lengths = levelLengths(db_.text("SELECT SysValue FROM gSystem WHERE SysID = ?1", {rule}));
        QVERIFY(!lengths.isEmpty());
        const Rows codes = db_.texts(rows);
        QVERIFY(codes.size() > 1);
        QSet<QString> known, parents;
        for (const QStringList& c : codes) {
            QVERIFY2(!known.contains(c[0]), qPrintable("twice: " + c[0]));
            known << c[0];
            parents << c[1];
        }
        for (const QStringList& c : codes) {
            QString parent;
            QVERIFY2(parentCode(c[0], lengths, &parent), qPrintable("code length: " + c[0]));
            QCOMPARE(c[1], parent);
            QVERIFY2(parent.isEmpty() || known.contains(parent), qPrintable("no parent: " + c[0]));
            QCOMPARE(c[2].toInt(), lengths.indexOf(c[0].size()) + 1);
            QVERIFY2(c[3] == (parents.contains(c[0]) ? "0" : "1"), qPrintable("leaf flag: " + c[0]));
        }
    }

    void itemsEmployeesAndRegionsStandOnLeaves() {
        QString bad = offenders("items outside a leaf category or its code",
                                "SELECT i.ItemID, i.CatCode FROM iItem i LEFT JOIN iCat c ON c.CatCode = i.CatCode "
                                "WHERE c.LastLevel IS NOT 1 OR substr(i.ItemID, 1, length(i.CatCode)) <> i.CatCode "
                                " OR length(i.ItemID) <= length(i.CatCode) "
                                "UNION ALL SELECT ItemID, count(*) FROM iItem GROUP BY ItemID HAVING count(*) > 1");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        bad =
            offenders("employees outside a leaf department",
                      "SELECT e.EmpID, e.DeptID FROM gEmployee e LEFT JOIN gDept d ON d.DeptID = e.DeptID "
                      "WHERE d.LowestDept IS NOT 1 OR d.DeptName <> e.DeptName "
                      " OR e.EmpTypeName <> (SELECT EmpTypeName FROM hEmployeeType t WHERE t.EmpTypeID = e.EmpTypeID) "
                      "UNION ALL SELECT EmpID, count(*) FROM gEmployee GROUP BY EmpID HAVING count(*) > 1");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        bad = offenders("departments over their planned head count but not flagged",
                        "SELECT d.DeptID FROM gDept d WHERE d.IsOverstep <> "
                        "((SELECT count(*) FROM gEmployee e WHERE e.DeptID LIKE d.DeptID || '%') > d.DeptPerson)");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        bad = offenders(
            "regions not under their superior",
            "SELECT r.RegionID FROM cRegion r LEFT JOIN cRegion s ON s.RegionID = r.SuperRegionID "
            "WHERE r.SuperRegionID <> '' AND (s.RegionID IS NULL OR s.RegionName <> r.SuperRegionName "
            " OR substr(r.RegionID, 1, length(s.RegionID)) <> s.RegionID OR r.RegionLevel <> s.RegionLevel + 1 "
            " OR s.LowestRegion <> 0)");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QVERIFY(db_.text("SELECT count(*) FROM cRegion").toInt() > 0);
    }

    // In integrated mode each partner books on its own last-level
    // sub-account of the control account (whose balance the reconciliation
    // check of the year's test compares with the partner's card).
    void partnerSubAccounts_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("partners");
        QTest::newRow("customers")
            << "1131"
            << "SELECT CustID AS code, CustName AS name, AccReceivable AS acc, BeginBal AS opening, "
               "CurrentBal AS balance FROM sCustomers";
        QTest::newRow("suppliers")
            << "2121"
            << "SELECT SupplierNo AS code, SupplierName AS name, GLAccNo AS acc, BeginBal AS opening, "
               "PayBal AS balance FROM pSuppliers";
    }

    void partnerSubAccounts() {
        QFETCH(QString, control);
        QFETCH(QString, partners);
        QVERIFY(db_.text("SELECT count(*) FROM (" + partners + ")").toInt() > 1);
        const QString bad =
            offenders("partners whose sub-account is missing or disagrees",
                      "SELECT p.* FROM (" + partners + ") p LEFT JOIN aMyAccList a ON a.AccID = p.acc AND" + current() +
                          "WHERE a.AccID IS NULL OR a.SuperAcc <> ?1 OR a.LastLevel <> 1 OR a.AccName <> p.name "
                          "UNION ALL SELECT acc, count(*), '', '', '' FROM (" +
                          partners + ") GROUP BY acc HAVING count(*) > 1",
                      {control});
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QCOMPARE(db_.text("SELECT count(*) FROM (" + partners + ")"),
                 db_.text("SELECT count(*) FROM aMyAccList WHERE SuperAcc = ?1 AND" + current(), {control}));
    }

    // Every code a master row refers to names a row that exists, and money
    // accounts point at last-level accounts holding their balances.
    void referencesResolve() {
        const QString leaf = "(SELECT AccID FROM aMyAccList WHERE LastLevel = 1 AND" + current() + ")";
        QString bad = offenders(
            "dangling references",
            "SELECT 'customer', CustID FROM sCustomers WHERE AccRevenue NOT IN " + leaf +
                " OR SalesRep NOT IN (SELECT EmpID FROM gEmployee) OR CustType NOT IN (SELECT CustType FROM sCustType) "
                " OR NOT EXISTS (SELECT 1 FROM sCustAddress a WHERE a.CustID = sCustomers.CustID AND a.AddressType = "
                "'发票地址') "
                "UNION ALL SELECT 'supplier', SupplierNo FROM pSuppliers WHERE EmployID NOT IN (SELECT EmpID FROM "
                "gEmployee) "
                "UNION ALL SELECT 'item', ItemID FROM iItem i WHERE SupplierNO NOT IN (SELECT SupplierNo FROM "
                "pSuppliers) "
                " OR NOT EXISTS (SELECT 1 FROM gCorporationIncomeTax t WHERE t.TaxCode = i.SaleTaxCode AND t.TaxType = "
                "'1' "
                "  AND abs(t.TaxRate * 100 - i.TaxRate) < 0.005) "
                " OR NOT EXISTS (SELECT 1 FROM gCorporationIncomeTax t WHERE t.TaxCode = i.PurchaseTaxCode AND "
                "t.TaxType = '1' "
                "  AND abs(t.TaxRate * 100 - i.PurchaseTaxRate) < 0.005) "
                " OR (SELECT count(*) FROM iItemPrices p WHERE p.ItemID = i.ItemID) <> 4 "
                " OR i.Retail <> (SELECT UnitPrice FROM iItemPrices p WHERE p.ItemID = i.ItemID AND p.PriceName = "
                "'零售价') "
                " OR i.Lowest <> (SELECT UnitPrice FROM iItemPrices p WHERE p.ItemID = i.ItemID AND p.PriceName = "
                "'最低价') "
                "UNION ALL SELECT 'warehouse', WareHouseID FROM iWareHouse WHERE WhPersonID NOT IN (SELECT EmpID FROM "
                "gEmployee) "
                " UNION ALL SELECT 'department', DeptID FROM gDept WHERE DeptAccID NOT IN " +
                leaf + " UNION ALL SELECT 'settlement', PayMentID FROM aPayTerms WHERE CashBank NOT IN " + leaf +
                " OR substr(CashBank, 1, 4) NOT IN ('1001', '1002')");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));

        // Cash and bank accounts: one row per period from the start to the
        // current period, on a last-level cash or bank account, each period
        // opening with what the previous one closed (the cashier's book moves
        // by its transfer slips, the ledger by vouchers).
        bad = offenders(
            "cash and bank rows that name no account or do not carry forward",
            "SELECT c.CBName, c.cPeriod FROM aCashBank c LEFT JOIN aMyAccList a ON a.AccID = c.AccID "
            " AND a.\"Year\" = c.cYear AND a.Period = c.cPeriod "
            "LEFT JOIN aCashBank b ON b.CBName = c.CBName AND b.cYear = c.cYear AND b.cPeriod = c.cPeriod - 1 "
            "WHERE a.AccID IS NULL OR a.LastLevel <> 1 OR substr(c.AccID, 1, 4) <> CASE WHEN c.IsCash THEN '1001' ELSE "
            "'1002' END "
            " OR abs(c.CurrentBal - (c.BeginBal + c.cDebit - c.cCredit)) > 0.005 "
            " OR (c.cPeriod > ?3 AND (b.CBName IS NULL OR abs(b.CurrentBal - c.BeginBal) > 0.005)) "
            "UNION ALL SELECT CBName, count(*) FROM aCashBank WHERE cYear = ?1 GROUP BY CBName HAVING count(*) <> ?2",
            {curYear_, curPeriod_ - startMonth_ + 1, startMonth_});
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QCOMPARE(db_.text("SELECT count(DISTINCT CBName) FROM aCashBank WHERE IsCash = 1"), QString("1"));
        QVERIFY(db_.text("SELECT count(DISTINCT CBName) FROM aCashBank WHERE IsCash = 0").toInt() > 0);
    }

    // The cashier's register (现金银行设置, 现金银行明细) counts the audited
    // cash and bank transfers alone. The company settles its business through
    // 工商银行, and its cash box only takes what the transfers move: every
    // register starts from its ledger account's opening, never goes below
    // nothing, the cash box's stays equal to its ledger account, and a bank
    // account's register moves by just what the vouchers of the transfers
    // between it and the cash box move on its ledger account.
    void cashAndBankRegisterReadsAsItsLedger() {
        QString bad = offenders(
            "registers that do not open as their ledger account",
            "SELECT c.CBName, c.BeginBal, l.MonthBeginBal FROM aCashBank c JOIN aMyAccList l ON l.AccID = c.AccID "
            " AND l.\"Year\" = c.cYear AND l.Period = c.cPeriod WHERE c.cYear = ?1 AND c.cPeriod = ?2 "
            " AND abs(c.BeginBal - l.MonthBeginBal) > 0.005",
            {startYear_, startMonth_});
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        bad = offenders("registers below nothing at a period's start or end, or after a transfer",
                        "SELECT CBName, cPeriod, '', BeginBal, CurrentBal FROM aCashBank WHERE BeginBal < 0 OR "
                        "CurrentBal < 0 UNION ALL SELECT * FROM (SELECT d.CBName, h.cPeriod, h.OrderID, c.BeginBal, "
                        " c.BeginBal + sum(d.GotoIn - d.GotoOut) OVER (PARTITION BY d.CBName, h.cYear, h.cPeriod "
                        " ORDER BY h.cDate, h.OrderID, d.RowID) AS bal FROM aBankAccess h JOIN aBankAccessDetail d ON "
                        " d.OrderID = h.OrderID JOIN aCashBank c ON c.CBName = d.CBName AND c.cYear = h.cYear AND "
                        " c.cPeriod = h.cPeriod WHERE h.IsCheck) WHERE bal < -0.005");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        // The month's vouchers, posted or not, as they leave each account.
        const QString moved = "(SELECT \"Year\" y, Period p, AccID acc, sum(Debit - Credit) amount FROM aVoucher "
                              "GROUP BY 1, 2, 3)";
        bad = offenders("cash box registers that differ from their ledger account",
                        "SELECT c.CBName, c.cPeriod, c.BeginBal, c.CurrentBal, l.MonthBeginBal, ifnull(v.amount, 0) "
                        "FROM aCashBank c JOIN aMyAccList l ON l.AccID = c.AccID AND l.\"Year\" = c.cYear AND "
                        "l.Period = c.cPeriod LEFT JOIN " +
                            moved +
                            " v ON v.y = c.cYear AND v.p = c.cPeriod AND v.acc = c.AccID WHERE c.IsCash AND "
                            "(abs(c.BeginBal - l.MonthBeginBal) > 0.005 OR "
                            "abs(c.CurrentBal - l.MonthBeginBal - ifnull(v.amount, 0)) > 0.005)");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        bad = offenders(
            "bank registers that move otherwise than by the transfers with the cash box",
            "SELECT c.CBName, c.cPeriod, c.cDebit - c.cCredit, ifnull(t.amount, 0) FROM aCashBank c LEFT JOIN "
            "(SELECT v.\"Year\" y, v.Period p, v.AccID acc, sum(v.Debit - v.Credit) amount FROM aVoucher v WHERE "
            " EXISTS (SELECT 1 FROM aVoucher w WHERE w.\"Year\" = v.\"Year\" AND w.Period = v.Period AND "
            " w.VoucherType = v.VoucherType AND w.TransID = v.TransID AND w.AccID IN "
            " (SELECT AccID FROM aCashBank WHERE IsCash)) GROUP BY 1, 2, 3) t ON t.y = c.cYear AND "
            " t.p = c.cPeriod AND t.acc = c.AccID WHERE NOT c.IsCash AND "
            " abs(c.cDebit - c.cCredit - ifnull(t.amount, 0)) > 0.005");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        // The cashier both deposits and withdraws, so the checks above see money move.
        QCOMPARE(db_.text("SELECT count(DISTINCT sign(d.GotoIn - d.GotoOut)) FROM aBankAccessDetail d JOIN "
                          "aCashBank c ON c.CBName = d.CBName WHERE c.IsCash"),
                 QString("2"));
    }

    // The posting rules an integrated trading book uses: revenue and purchases
    // at the order audit, goods at cost on shipment, receiving, returns and
    // counts, the expense documents. Every switched-on rule has a word of the
    // book and names only last-level accounts, since a voucher line on any
    // other account could never be posted.
    void postingRulesAreThoseOfAnIntegratedBook() {
        QCOMPARE(db_.column("SELECT PostID FROM aPostSet WHERE IsAutoPost ORDER BY PostID"),
                 QStringList({"1001", "1002", "1003", "1004", "1006", "2001", "2002", "2003", "2006", "3001",
                              "3002", "3003", "3004", "3005", "3006", "3007", "4001", "4002", "4003", "4004"}));
        const QString leaf = "(SELECT AccID FROM aMyAccList WHERE LastLevel = 1 AND" + current() + ")";
        const QString bad =
            offenders("switched-on rules with a word the book lacks or an account that is no leaf",
                      "SELECT PostID, SRVoucher, SRAccID, CPLVoucher, CPLAccID FROM aPostSet WHERE IsAutoPost AND ("
                      " SRVoucher NOT IN (SELECT sysWord FROM aVoucherType) "
                      " OR (ifnull(CPLVoucher, '') <> '' AND CPLVoucher NOT IN (SELECT sysWord FROM aVoucherType)) "
                      " OR (ifnull(SRAccID, '') <> '' AND SRAccID NOT IN " +
                          leaf + ") OR (ifnull(CPLAccID, '') <> '' AND CPLAccID NOT IN " + leaf + "))");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        // Stock that comes or goes without a sale or a purchase is booked against
        // 待处理财产损溢, goods the company uses itself against 管理费用.
        QCOMPARE(db_.texts("SELECT PostID, SRAccID, CPLAccID FROM aPostSet WHERE PostID BETWEEN '3001' AND '3007' "
                           "ORDER BY PostID"),
                 (Rows{{"3001", "1243", "1911"},
                       {"3002", "1911", "1243"},
                       {"3003", "1243", "1911"},
                       {"3004", "1243", "1911"},
                       {"3005", "1243", "1911"},
                       {"3006", "5502", "1243"},
                       {"3007", "1911", "1243"}}));
    }

    // What the bookkeeper of 2026 keeps: the monthly income tax table in force
    // for the salaries, the company's income tax at 25 %, the common summary
    // of the month's carry-over, addresses as a person writes them beside
    // their province and city, and movement dates in the book's form.
    void contentOfTheCompanysYear() {
        QCOMPARE(db_.text("SELECT t.TaxRate FROM cMyInfo m JOIN gCorporationIncomeTax t ON t.TaxCode = m.CrpIncomTax"),
                 QString("0.25"));
        // Value-added tax at the rates in force: the company's goods at 13 %,
        // on its items, its purchase orders and their lines.
        QCOMPARE(db_.texts("SELECT TaxCode, TaxName, TaxRate FROM gCorporationIncomeTax WHERE TaxType = '1' "
                           "ORDER BY TaxRate DESC"),
                 (Rows{{"01", "增值税13%", "0.13"},
                       {"02", "增值税9%", "0.09"},
                       {"08", "增值税6%", "0.06"},
                       {"03", "增值税3%", "0.03"},
                       {"09", "增值税1%", "0.01"}}));
        QCOMPARE(
            db_.text("SELECT t.TaxRate FROM cMyInfo m JOIN gCorporationIncomeTax t ON t.TaxCode = m.ValueAddedTax"),
            QString("0.13"));
        QString bad =
            offenders("items and purchases taxed otherwise than goods in force",
                      "SELECT 'item', ItemID, TaxRate, PurchaseTaxRate FROM iItem WHERE TaxRate <> 13 OR "
                      "PurchaseTaxRate <> 13 OR SaleTaxCode <> '01' OR PurchaseTaxCode <> '01' "
                      "UNION ALL SELECT 'order', POrderID, PurchaseTaxCode, PurchaseTaxRate FROM pOrder "
                      "WHERE PurchaseTaxCode <> '' AND (PurchaseTaxCode <> '01' OR PurchaseTaxRate <> 13) "
                      "UNION ALL SELECT 'line', POrderID, RowID, TaxRate FROM pOrderDetail WHERE TaxRate <> '13'");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QVERIFY(db_.text("SELECT count(*) FROM pOrder WHERE PurchaseTaxCode = '01'").toInt() > 0);
        QCOMPARE(db_.texts("SELECT LowPoint, HighPoint, TaxRate, DeductNumber, IncomeNumber FROM hSalaryTaxConfine "
                           "WHERE TaxTypeID = (SELECT TaxTypeID FROM hSalaryItems WHERE SalaryItem = '个人所得税') "
                           "ORDER BY rowid"),
                 (Rows{{"0.0", "3000.0", "3.0", "0.0", "5000.0"},
                       {"3000.0", "12000.0", "10.0", "210.0", "5000.0"},
                       {"12000.0", "25000.0", "20.0", "1410.0", "5000.0"},
                       {"25000.0", "35000.0", "25.0", "2660.0", "5000.0"},
                       {"35000.0", "55000.0", "30.0", "4410.0", "5000.0"},
                       {"55000.0", "80000.0", "35.0", "7160.0", "5000.0"},
                       {"80000.0", "0.0", "45.0", "15160.0", "5000.0"}}));
        QCOMPARE(db_.text("SELECT count(*) FROM aVoucher WHERE AccID = '3131' AND Description = '结转损益'").toInt() >
                     0,
                 true);
        bad = offenders("carry-over summaries that are no common summary",
                        "SELECT DISTINCT Description FROM aVoucher WHERE AccID = '3131' AND Description NOT IN "
                        "(SELECT glNote FROM aVoucherDigest)");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        bad = offenders("addresses that repeat their province or city",
                        "SELECT * FROM (SELECT CustID, Province, City, Address FROM sCustAddress "
                        "UNION ALL SELECT SupplierNo, Province, City, Address FROM pSuppliers) "
                        "WHERE (Province <> '' AND instr(Address, Province) > 0) OR City = Province "
                        "OR (City <> '' AND instr(Address, City) > 0)");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        bad = offenders("movement dates kept as text in another form",
                        "SELECT ActivityID, \"Date\", LastDate FROM iActivities WHERE \"Date\" NOT GLOB ?1 "
                        "OR ifnull(LastDate, '') NOT IN ('') AND LastDate NOT GLOB ?1",
                        {"[0-9][0-9][0-9][0-9]年[0-9][0-9]月[0-9][0-9]日"});
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QVERIFY(db_.text("SELECT count(*) FROM iActivities WHERE LastDate <> ''").toInt() >= 2);
    }

    // The stock reports read stock from the movements, so the movements of
    // each warehouse and item add up to its stock, the opening stock
    // included. The opening movements are dated before the first period and
    // carry no voucher or stock-ledger movement: 1243 and the stock ledger's
    // opening balances hold that stock already.
    void movementsExplainTheStock() {
        QString bad = offenders(
            "warehouse stock that its movements do not add up to",
            "SELECT v.WareHouseID, v.ItemID, v.QuantityInStock, ifnull(m.qty, 0) FROM iInv v LEFT JOIN "
            "(SELECT a.WareHouseID, d.ItemID, sum(CASE WHEN a.ActivityType = '入库' THEN d.ItemQuantities "
            "  ELSE -d.CheckQuantities END) qty FROM iActivities a JOIN iActivitiesDetail d ON d.ActivityID = "
            "  a.ActivityID GROUP BY a.WareHouseID, d.ItemID) m ON m.WareHouseID = v.WareHouseID AND m.ItemID = "
            "  v.ItemID WHERE abs(v.QuantityInStock - ifnull(m.qty, 0)) > 0.0001");
        QVERIFY2(bad.isEmpty(), qPrintable(bad));

        const QString start = QString("%1年%2月01日").arg(startYear_).arg(startMonth_, 2, 10, QChar('0'));
        const QString opening = "SELECT ActivityID FROM iActivities WHERE \"Date\" < ?1";
        QCOMPARE(db_.text("SELECT count(*) FROM (" + opening + ")", {start}), QString("2"));
        bad = offenders("opening stock that differs from the stock ledger's opening balances",
                        "SELECT l.ItemID, l.BeginQty, l.BeginTotal, m.qty, m.amount FROM aAccItems l LEFT JOIN "
                        "(SELECT d.ItemID, sum(d.ItemQuantities) qty, sum(d.ItemTotalMoney) amount FROM "
                        " iActivitiesDetail d WHERE d.ActivityID IN (" +
                            opening +
                            ") GROUP BY d.ItemID) m "
                            " ON m.ItemID = l.ItemID WHERE l.iYear = ?2 AND l.iPeriod = ?3 "
                            " AND (l.BeginQty <> ifnull(m.qty, 0) OR abs(l.BeginTotal - ifnull(m.amount, 0)) > 0.005)",
                        {start, startYear_, startMonth_});
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QCOMPARE(db_.text("SELECT count(*) FROM aVoucher WHERE DataSourceID IN (" + opening + ")", {start}),
                 QString("0"));
        QCOMPARE(db_.text("SELECT count(*) FROM aAccActivities WHERE OrderID IN (" + opening + ")", {start}),
                 QString("0"));
    }
};

QTEST_GUILESS_MAIN(SampleBookTest)
#include "test_sample_book.moc"
