// The schema of the book template Data.dat: every table the program reads or
// writes exists with the columns code relies on, columns are declared with the
// type names that tell Null defaults apart, text compares without regard to
// case, yes/no columns default to 0 or 1, running totals start at 0, counters
// number new rows, and the tables written without a column list keep their
// column order.
#include "support/shipped_db.h"

#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// KV_BIN_DIR has to be a macro that expands to a string literal, because it is joined to the file
// name at compile time. Tests that only read open this file itself. Tests that insert rows take a
// copy from bookCopy(), so the template's contents stay as they are.
const QString kTemplate = QStringLiteral(KV_BIN_DIR "/Data.dat");

// One column as SQLite reports it. The type is held in upper case, so the comparisons below need
// no case folding. deflt is the text of the default expression, not its value, which is why it is
// compared with "0" and "1" as strings.
struct Column {
    QString name, type, deflt;
    bool pk = false;
};

QList<Column> columnsOf(const ShippedDb& db, const QString& table) {
    QList<Column> out;
    for (const auto& r : db.texts(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        out << Column{r[1], r[2].toUpper(), r[4], r[5] != QLatin1String("0")};
    return out;
}

// Names the tables that the schema-wide checks walk, so a table added to the template is checked
// without being listed in kTables. The filter on type leaves out views, and names starting with
// sqlite_ belong to the engine's own bookkeeping tables.
QStringList tableNames(const ShippedDb& db) {
    QStringList out;
    for (const auto& r :
         db.texts(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")))
        out << r[0];
    return out;
}

// Expects the upper-case type that columnsOf() gives. The prefix test covers VARCHAR of every
// length. If declaredTypesAreKnown() is taught another text type, it has to be added here as well,
// or textColumnsIgnoreCase() will skip its columns without a word.
bool isTextType(const QString& type) {
    return type.startsWith(QLatin1String("VARCHAR")) || type == QLatin1String("TEXT") ||
           type == QLatin1String("MEMO TEXT");
}

// Every table of the book with the columns that code relies on (a few each).
struct TableColumns {
    // Used both as the table to look up and as the tag of the test row. SQLite ignores case in
    // table names, so the spelling here need not match the schema's.
    const char* table;
    // Column names parted by exactly one space. When the list runs over several literals, each but
    // the last must end with a space, or two names fuse into one that no table has. A doubled
    // space would yield an empty name, which fails too.
    const char* columns;
};
// The order of the names within an entry carries no meaning, and a table may have more columns
// than are listed. Names such as default, Order or Check are SQL keywords, which does no harm
// because they are compared as strings and not put into a statement. SOrderRunIdGroup is a query
// over sOrderRun, yet it fits here since columnsOf() reads views too.
const TableColumns kTables[] = {
    {"gSystem", "SysID SysValue"},
    {"gUser", "UserName EmpName UserGroup PassWord BuiltDate Canceled MenuPath LastForm"},
    {"guserform", "UserName MenuID MenuName MenuKey MenuIco IsReadable IsEditable IsDeletable IsAddNew"},
    {"GUserGroup", "GroupName"},
    {"cWorkingLog", "workdate worktime username worksort workstate workerr"},
    {"cMyInfo", "Company LogoPath Province City AddressInlaw PostalCode Phone TaxNo BankName BankNo "
                "CrpIncomTax ValueAddedTax SalesTax SalesAppendTax"},
    {"cProvince", "ProvinceID Province SuperProvinceID SuperProvinceName ProvincLevel"},
    {"cRegion", "RegionID RegionName SuperRegionID SuperRegionName RegionLevel LowestRegion"},
    {"gAutoOddNumber", "SysID SysName sysPreNo blnTime TimeRule sysValue Increment level"},
    {"gShipVia", "ShipwayID ShipWay default"},
    {"sInvoiceType", "InvoiceType TaxPayto default"},
    {"GRatePayingBureau", "RatePayingBureau"},
    {"gMonth", "month"},
    {"gCorporationIncomeTax", "TaxCode TaxName TaxType TaxRate AccID"},
    {"gReport", "ReportID Type ReportName Description FieldesWidth PageBodyTabRows SeriesPageNumber"},
    {"gPrintText", "ReportID Type TextID PrintText TextLeft TextTop TopBottom NewLine"},
    {"gPrintOthers", "ReportID Type CellsCol"},
    {"gReportMerge", "ReportID Type"},
    {"gprinter", "Printer"},
    {"gpaper", "PaperCode PaperName"},
    {"gPercent", "Percent"},
    {"gzoommode", "modeid modename"},
    {"gDept", "DeptID DeptName DeptHeaderName SuperDeptID LowestDept DeptLevel DeptPerson IsOverstep"},
    {"gEmployee", "id EmpID EmpName UniformID CurrentState DeptID DeptName Position EmpTypeID HireDate"},
    {"hEmployeeType", "EmpTypeID EmpTypeName"},
    {"sCustomers", "CustID CustName CustType Active CurrentBal AccuSales LastOrder YearSales BeginBal "
                   "VerifyBeginBal AccRevenue AccReceivable SalesRep BankNo LastUser lastdate lasttime"},
    {"sCustAddress", "CustID AddressType Address City Province PostalCode ViaStation StopStation"},
    {"sCustContact", "custid Contact ContactPhone BirthDay More"},
    {"sCustType", "CustType default"},
    {"sCustAddressType", "AddressType"},
    {"pSuppliers", "SupplierNo SupplierName Active PayBal Total BeginBal VerifyBeginBal GLAccNo BankNo ItemList"},
    {"sOrder", "SaleOrderID OrderType CustId OrderDate ShipwayId PayType SaleRepId ContractList "
               "ContractListId WareHouseID TotalAmount Prepay sumAmount SumPayment LastReceive SumReturn "
               "freight Runed stop finished Check close"},
    {"sOrderDetail", "SaleOrderID RowID ItemId unit Qty Price amount ReorderQty sumAmount QtyShiped "
                     "ThisShip cost returnqty strQShiped"},
    {"sOrderRun", "RunID SaleOrderId SaleRunRowID ItemID shipDate ShippedQty warehouseid freight"},
    {"SOrderRunIdGroup", "RunID"},
    {"sCollection", "CollectId Date CustID PayMentMode Amount Man PaymentNo ReceiveType Verify Erst"},
    {"sReceiveType", "ReceiveType"},
    {"sReturn", "SaleReturnID ReturnDate CustomerID ReturnSum OrderID ReturnMoneyKind ReturnStore "
                "ReturnKind ReturnState BillCode ReturnNote"},
    {"sReturnDetail", "SaleReturnID ItemID ItemName SaleQuantity Price Quantity ReturnSum"},
    {"sReturnmoney", "SReturnMoneyName"},
    {"sPrice", "SaleReportID ReportDate"},
    {"sPriceDetail", "SaleReportID ItemID Retail WholeSale Agent Lowest"},
    {"iItemPrices", "ItemID PriceName UnitPrice Order"},
    {"pOrder", "POrderID Date SupplierID Total Prepay TotalPay PurType InvType PurchaseTaxCode AllPay "
               "Finished CheckManID CheckFlag checkdate"},
    {"pOrderDetail", "POrderID RowID ItemID Unit minNumber TaxRate UnitPrice TaxMoney SumTaxUnTax "
                     "InQuantities thisQty"},
    {"POrderRun", "POrderId OrderRunRowID ItemID Date Qty SupplierID WareHouseID"},
    {"pPayBill", "PaybillId PayDate SupplierID PayMethod PayTotal PayerID POrderNo Verify Erst"},
    {"pReturn", "ReturnNO SupplierNO POrderNO ReturnDate NeedReturnCost ReturnCost ReturnType "
                "ReturnStore BillType Closed"},
    {"pReturnDetail", "ReturnNO listId WareID Unit pOrderNum ReturnNum TaxPrice Money"},
    {"preturntype", "rname"},
    {"iItem", "ItemID CatCode ItemName Model Unit SaleTaxCode TaxRate PurchaseTaxRate HighestPoint "
              "LowestPoint CurrentQty Cost costAmount ReorderQty Retail Lowest intypeid Active "
              "MultiPackage MultiPackageNote"},
    {"iCat", "CatCode CatID CatName Level SuperCatID LastLevel"},
    {"iWareHouse", "WareHouseID WHName WhPersonID WHUseFlag MainWH"},
    {"iInv", "WareHouseID ItemID QuantityInStock ISumMoney ItemPrice LastInDate"},
    {"iReasonIn", "InTypeID InReason"},
    {"iReasonOut", "OutTypeID OutReason"},
    {"iActivities", "ActivityID WareHouseID Date ActivityType TypeID Register Receiver Verifier Execute "
                    "ISumMoney DataSource SourceID DeptID autoid"},
    {"iActivitiesDetail", "ActivityID RowID ItemID ItemUnit ItemQuantities CheckQuantities ItemPrice "
                          "ItemTotalMoney SourcePrice SourceAmount"},
    {"Icheck", "StockCheckID Date Register WareHouseId Note ISPost PostAuthority Period"},
    {"iCheckDetail", "StockCheckID RowID ItemID AccountQty DiffQty StockQty CheckReason PostQty"},
    {"aGLInfo", "StartYear StartMonth Calling CallingProperty AccLevel AccStruct IsMustCheck IsSameMan "
                "IsCombine StartFlag VoucherWord"},
    {"aPeriod", "Year Period Begin End Flag isCurrentPeriod"},
    {"aVoucherType", "sysWord"},
    {"aVoucherDigest", "glId glNote"},
    {"aPostSet", "PostID PostName IsAutoPost SRVoucher SRAccID CPLVoucher CPLAccID"},
    {"aMyAccList", "AccID AccName AccType SuperAcc AccLevel LastLevel DC CMType Active MonthBeginBal "
                   "cDebit cCredit YDebit YCredit CurrentBal yrBegining Year Period SuperAccName"},
    {"aAccList", "AccID AccName AccType AccLevel LastLevel DC period year IndustyType"},
    {"aMyAccIni", "Year Period AccID yrBegining cDebit cCredit MonthBeginBal"},
    {"aVoucher", "Year Period VoucherType TransID Line StampDate Description AccID Debit Credit Keeper "
                 "GlAdd IsFalse DataSource DataSourceID flag FlagSource IfLogout ISCheck Checker ISPost "
                 "Poster postDate AutoID"},
    {"aAccItems", "iYear iPeriod ItemID BeginQty CurrentQty BeginTotal CurrentTotal iCost"},
    {"aAccActivities", "iYear iPeriod IsCreateVoucher VoucherWord VoucherID OrderID iType ItemID RowID "
                       "Corp iDate DataSource InQty OutQty InTotal OutTotal InAllTotal OutAllTotal "
                       "InTax OutTax TaxRate autoid"},
    {"aCashBank", "CBName IsCash AccID BankName BankAccounts BeginBal CurrentBal cDebit cCredit YDebit "
                  "YCredit cYear cPeriod"},
    {"aPayTerms", "PayMentID PayMethod CashBank"},
    {"aBankAccess", "OrderID OrderType cDate RegestMan TotalIn TotalOut IsCheck cYear cPeriod"},
    {"aBankAccessDetail", "OrderID RowID CBName PayMentID BillID GotoIn GotoOut"},
    {"aExpenseCat", "CatID Category catin catAcc catBase MonthBudget YearBudget"},
    {"aExpense", "ExpenseID ExpDate EmpID ExpAmount ExpFact Category VoucherID VoucherNumber eYear ePeriod"},
    {"aExpenseDetail", "ExpenseID ExpID Money MoneyPay ExpWash ExpFact RowID"},
    {"aEmpExpense", "empEid date1 DeptName money EmpID dc moneyMax moneyPay"},
    {"aEmpMoney", "EmpID MaxMoney"},
    {"hSalaryItems", "SalaryItemID SalaryItem ItemProperty AccountType FixedMoney Formula Percent Active "
                     "RankInSheet TaxTypeID OnSheet"},
    {"HSalaryItemProperty", "ID Name"},
    {"hSalaryTaxConfine", "TaxTypeID TaxType LowPoint HighPoint TaxRate DeductNumber IncomeNumber"},
    {"HSalaryAffirm", "EmpID SalaryItem SalaryMoney"},
    {"hSalaryMonth", "InputID TheYear TheMonth"},
    {"hSalaryMonthDetail", "InputID TheYear TheMonth EmpID SalaryItem SalaryMoney Payed"},
    {"hSalaryInterfix", "EmpTypeID EmpTypeName SalaryItemID SalaryItemName InAccTypeID OutAccTypeID"},
    {"ACustomReport", "ReportID ReportName Rows Cols Description"},
    {"ACustomReportData", "ReportID Row Col Value Formula AlignStyle"},
    {"ACustomReportColWidth", "ReportID Col ColWidth"},
};

// Text columns that deliberately compare letter case: a password must be typed exactly.
const char* const kCaseSensitiveColumns[] = {"gUser.PassWord"};

} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data, once per row. Every test opens its own database, and each row of a writing test gets a
// fresh copy, so tests can run alone or in any order and the keys they insert do not meet. A
// failed QVERIFY or QCOMPARE returns from the slot at once, so later lines may rely on the checks
// before them.
class TestTemplateSchema : public QObject {
    Q_OBJECT

private:
    // Holds the copies made by bookCopy() and removes them from disk when the test object is
    // destroyed.
    QTemporaryDir dir_;
    // Gives the path of a new writable copy of the template, or an empty string if copying failed.
    QString bookCopy() {
        // The counter outlives the call, so paths run book1.kv, book2.kv and so on. QFile::copy()
        // refuses to overwrite an existing file, so a reused name would fail on the second call.
        static int n = 0;
        const QString path = dir_.filePath(QStringLiteral("book%1.kv").arg(++n));
        if (!QFile::copy(kTemplate, path)) return QString();
        // QFile::copy() carries the permissions over. If the template is installed read-only, its
        // copy would be as well, and the inserts would fail.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private slots:
    // Makes one row per entry of kTables, tagged with the table's name, so that a failure names
    // its table and a single table can be run by itself.
    void tablesHaveTheirColumns_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        // For example "SysID SysValue" turns into the list SysID, SysValue under the tag gSystem.
        for (const auto& t : kTables)
            QTest::newRow(t.table) << QString::fromLatin1(t.table)
                                   << QString::fromLatin1(t.columns).split(QLatin1Char(' '));
    }
    // Checks presence only: order, types and additional columns do not matter here.
    void tablesHaveTheirColumns() {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        // Both sides are lowered before they are compared because SQLite ignores case in column
        // names. The lists in kTables can therefore say CustId where the schema has CustID.
        QSet<QString> have;
        for (const auto& c : columnsOf(db, table)) have.insert(c.name.toLower());
        // Tested ahead of the columns, so that a missing table is reported as such and not as the
        // lack of its first column.
        QVERIFY2(!have.isEmpty(), qPrintable(table + QStringLiteral(" is missing")));
        for (const auto& c : columns) QVERIFY2(have.contains(c.toLower()), qPrintable(table + QLatin1Char('.') + c));
    }

    // FieldValue picks its Null default from the declared type, so only the
    // type names it knows may appear; counters are the only INTEGER columns.
    // A long text is "MEMO TEXT": a bare MEMO would give the column numeric
    // affinity and the engine would store '0012' as the number 12.
    void declaredTypesAreKnown() {
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        // The pattern is anchored at both ends and knows upper case only, which is what
        // columnsOf() delivers. VARCHAR must state a length; DECIMAL may stand bare, with a
        // precision, or with precision and scale, as in DECIMAL(18,4), but without a space after
        // the comma. INTEGER is left out on purpose, since the loop below treats it separately.
        const QRegularExpression known(
            QStringLiteral("^(SHORT|LONG|SINGLE|DOUBLE|CURRENCY|DATETIME|BIT|BYTE|DECIMAL(\\(\\d+(,\\d+)?\\))?|"
                           "VARCHAR\\(\\d+\\)|TEXT|MEMO TEXT)$"));
        for (const auto& table : tableNames(db)) {
            for (const auto& c : columnsOf(db, table)) {
                const QString where = table + QLatin1Char('.') + c.name + QLatin1Char(' ') + c.type;
                // In SQLite a lone INTEGER primary key is an alias of the row id, and that is what
                // makes the engine fill it in. An INTEGER column outside the key would not number
                // itself, so it is rejected here.
                if (c.type == QLatin1String("INTEGER"))
                    QVERIFY2(c.pk, qPrintable(where));
                else
                    QVERIFY2(known.match(c.type).hasMatch(), qPrintable(where));
            }
        }
    }

    // Looks at the collation declared for each text column, which decides how = and ORDER BY treat
    // letter case when a query names no collation of its own.
    void textColumnsIgnoreCase() {
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        // Held in lower case as "guser.password", the form in which the key is built for the
        // lookup below.
        QSet<QString> exact;
        for (const char* c : kCaseSensitiveColumns) exact.insert(QString::fromLatin1(c).toLower());
        for (const auto& table : tableNames(db)) {
            for (const auto& c : columnsOf(db, table)) {
                if (!isTextType(c.type)) continue;
                const char* type = nullptr;
                const char* coll = nullptr;
                QCOMPARE(sqlite3_table_column_metadata(db.handle(), "main", table.toUtf8().constData(),
                                                       c.name.toUtf8().constData(), &type, &coll, nullptr, nullptr,
                                                       nullptr),
                         SQLITE_OK);
                const QString key = (table + QLatin1Char('.') + c.name).toLower();
                // BINARY is what SQLite assumes when a column has no COLLATE clause. A new text
                // column declared without NOCASE therefore fails here until it is either given the
                // collation or listed in kCaseSensitiveColumns.
                const QString want = exact.contains(key) ? QStringLiteral("BINARY") : QStringLiteral("NOCASE");
                QVERIFY2(QString::fromLatin1(coll).compare(want, Qt::CaseInsensitive) == 0,
                         qPrintable(key + QStringLiteral(" collates ") + QString::fromLatin1(coll)));
            }
        }
    }

    // What the collation means for a lookup by a typed key.
    void keyLookupsIgnoreCase_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // The number of rows that 'ABC' should find after 'abc' was stored: 1 where case is
        // ignored, 0 where it counts.
        QTest::addColumn<int>("matches");
        QTest::newRow("customer code") << "sCustomers"
                                       << "CustID" << 1;
        QTest::newRow("item code") << "iItem"
                                   << "ItemID" << 1;
        QTest::newRow("account code") << "aMyAccList"
                                      << "AccID" << 1;
        QTest::newRow("user name") << "gUser"
                                   << "UserName" << 1;
        QTest::newRow("voucher source") << "aVoucher"
                                        << "DataSourceID" << 1;
        // The opposite case: it shows that the lookup does tell letter case apart where the column
        // asks for it.
        QTest::newRow("password keeps case") << "gUser"
                                             << "PassWord" << 0;
    }
    // Tries the collation through an actual insert and lookup, where textColumnsIgnoreCase() reads
    // the declaration. The insert fills a single column, so it also needs every other column of
    // the table to accept being left out.
    void keyLookupsIgnoreCase() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, matches);
        ShippedDb db(bookCopy(), ShippedDb::ReadWrite);
        QVERIFY(db.isOpen());
        // exec() is expected to hand back an empty string on success, so when this comparison
        // fails the report shows the text it returned instead.
        QCOMPARE(db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('abc')").arg(table, column)), QString());
        QCOMPARE(db.text(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'ABC'").arg(table, column)).toInt(),
                 matches);
    }

    // Yes/no is 1 and 0 and never Null: every flag defaults to one of them.
    void yesNoColumnsDefaultToZeroOrOne() {
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        // The default is compared as it is spelled in the schema, so a flag declared with DEFAULT
        // TRUE would fail here even though SQLite stores it as 1.
        for (const auto& table : tableNames(db))
            for (const auto& c : columnsOf(db, table))
                if (c.type == QLatin1String("BIT"))
                    QVERIFY2(c.deflt == QLatin1String("0") || c.deflt == QLatin1String("1"),
                             qPrintable(table + QLatin1Char('.') + c.name + QStringLiteral(" default ") + c.deflt));
    }

    // Saves add to these totals ("AccuSales=AccuSales+..."), so a row written
    // without them must hold 0, not Null.
    void runningTotalsStartAtZero_data() {
        QTest::addColumn<QString>("table");
        // The column that receives 'K1' and finds the row again. It need not be the table's whole
        // key: order lines go by SaleOrderID alone and warehouse stock by ItemID. For aEmpExpense
        // it is EmpID, as empEid is a counter filled by the database.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("customer") << "sCustomers"
                                  << "CustID" << QStringList{"CurrentBal", "AccuSales", "LastOrder", "VerifyBeginBal"};
        QTest::newRow("supplier") << "pSuppliers"
                                  << "SupplierNo" << QStringList{"PayBal", "Total", "VerifyBeginBal"};
        QTest::newRow("sales order") << "sOrder"
                                     << "SaleOrderID"
                                     << QStringList{"SumPayment", "sumAmount", "SumReturn", "LastReceive"};
        QTest::newRow("sales order line")
            << "sOrderDetail"
            << "SaleOrderID" << QStringList{"QtyShiped", "sumAmount", "returnqty", "ReorderQty"};
        QTest::newRow("item") << "iItem"
                              << "ItemID" << QStringList{"CurrentQty", "costAmount", "ReorderQty"};
        QTest::newRow("warehouse stock") << "iInv"
                                         << "ItemID" << QStringList{"QuantityInStock", "ISumMoney"};
        QTest::newRow("purchase order") << "pOrder"
                                        << "POrderID" << QStringList{"TotalPay"};
        QTest::newRow("purchase order line") << "pOrderDetail"
                                             << "POrderID" << QStringList{"InQuantities"};
        QTest::newRow("account") << "aMyAccList"
                                 << "AccID" << QStringList{"cDebit", "cCredit", "YDebit", "YCredit", "CurrentBal"};
        QTest::newRow("cash box") << "aCashBank"
                                  << "CBName" << QStringList{"cDebit", "cCredit", "YDebit", "YCredit", "CurrentBal"};
        QTest::newRow("advance") << "aEmpExpense"
                                 << "EmpID" << QStringList{"moneyPay"};
    }
    // Inserts a row with nothing but its key and then adds to each total the way a save does. In
    // SQL, Null + 5 is still Null, so a total without a default never gets to 5, while a default
    // of 0 gives 0 + 5 = 5 and a default of 1 would give 6.
    void runningTotalsStartAtZero() {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QStringList, totals);
        ShippedDb db(bookCopy(), ShippedDb::ReadWrite);
        QVERIFY(db.isOpen());
        QCOMPARE(db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('K1')").arg(table, key)), QString());
        // Each total is updated once and read back at once, so the expected value stays 5 however
        // many are listed. A name repeated in the list would reach 10 and fail.
        for (const auto& t : totals) {
            QCOMPARE(db.exec(QStringLiteral("UPDATE %1 SET %2 = %2 + 5 WHERE %3 = 'K1'").arg(table, t, key)),
                     QString());
            // The placeholders stand in a different order than in the update above: here %1 is the
            // total and %2 the table.
            QCOMPARE(db.text(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'K1'").arg(t, table, key)).toDouble(), 5.0);
        }
    }

    // Counters are given by the database, rising with each inserted row.
    void countersNumberNewRows_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("counter");
        // An ordinary column that takes the values 'a' and 'b', so that the two rows can be found
        // again while the counter itself is left out of the insert.
        QTest::addColumn<QString>("other");
        QTest::newRow("voucher line") << "aVoucher"
                                      << "AutoID"
                                      << "TransID";
        QTest::newRow("stock movement") << "iActivities"
                                        << "autoid"
                                        << "ActivityID";
        QTest::newRow("stock ledger movement") << "aAccActivities"
                                               << "autoid"
                                               << "OrderID";
        QTest::newRow("employee advance") << "aEmpExpense"
                                          << "empEid"
                                          << "EmpID";
        QTest::newRow("custom report") << "ACustomReport"
                                       << "ReportID"
                                       << "ReportName";
        QTest::newRow("employee") << "gEmployee"
                                  << "id"
                                  << "EmpID";
    }
    // Inserts two rows without naming the counter and compares the numbers they were given. They
    // need only be positive and rising: neither the first number nor a step of 1 is required, so
    // rows already in the table do not disturb the test.
    void countersNumberNewRows() {
        QFETCH(QString, table);
        QFETCH(QString, counter);
        QFETCH(QString, other);
        ShippedDb db(bookCopy(), ShippedDb::ReadWrite);
        QVERIFY(db.isOpen());
        // Two separate statements, so 'a' is certain to be the earlier row.
        for (const char* v : {"a", "b"})
            QCOMPARE(db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('%3')").arg(table, other, QLatin1String(v))),
                     QString());
        // Sorting by the marker column and not by the counter puts the earlier row at r[0]. Sorted
        // by the counter, the two numbers would come out rising whatever the order in which they
        // were given.
        const auto r =
            db.texts(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN ('a', 'b') ORDER BY %3").arg(counter, table, other));
        // Must come before the indexing below, which needs both rows to be there.
        QCOMPARE(r.size(), 2);
        // toLongLong() gives 0 for text that is no number, so a counter left unfilled is caught
        // here.
        QVERIFY(r[0][0].toLongLong() > 0);
        QVERIFY(r[1][0].toLongLong() > r[0][0].toLongLong());
    }

    // Tables that are written without a column list, or copied whole into one
    // another, depend on their column order.
    void columnOrderOfPositionalTables_data() {
        QTest::addColumn<QString>("table");
        // The columns expected from the first position on. Unlike in kTables, their order is the
        // very thing under test.
        QTest::addColumn<QStringList>("leading");
        // Names all eight columns, the same eight that customerAddressInsertedWithoutColumnList()
        // fills by position.
        QTest::newRow("customer addresses")
            << "sCustAddress" << QStringList{"CustID",   "AddressType", "Address",    "City",
                                             "Province", "PostalCode",  "ViaStation", "StopStation"};
        QTest::newRow("opening snapshot")
            << "aMyAccIni"
            << QStringList{"Year", "Period", "AccID", "yrBegining", "cDebit", "cCredit", "MonthBeginBal"};
        QTest::newRow("chart of accounts")
            << "aMyAccList"
            << QStringList{"AccID",      "AccName", "AccType",       "SuperAcc",       "Note",    "AccLevel",
                           "LastLevel",  "DC",      "BeginingDebit", "BeginingCredit", "CMType",  "CMChg",
                           "yrBegining", "Number1", "CurrentBal",    "MonthBeginBal",  "Recedit", "ReportGroup",
                           "ReportLine", "Active",  "cDebit",        "cCredit",        "Year",    "Period",
                           "YDebit",     "YCredit", "SuperAccName"};
    }
    // Compares position by position, but only as far as the list goes. A column appended at the
    // end passes; one put in after AccID in aMyAccIni would move yrBegining from index 3 to 4 and
    // fail.
    void columnOrderOfPositionalTables() {
        QFETCH(QString, table);
        QFETCH(QStringList, leading);
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        const auto cols = columnsOf(db, table);
        // Keeps cols[i] within bounds when the table is missing or has fewer columns than the
        // list.
        QVERIFY(cols.size() >= leading.size());
        for (int i = 0; i < leading.size(); ++i) QCOMPARE(cols[i].name.toLower(), leading[i].toLower());
    }

    // Writes the address by position and reads it back by name, so that two swapped text columns,
    // which the engine would accept without complaint, show up as wrong values.
    void customerAddressInsertedWithoutColumnList() {
        ShippedDb db(bookCopy(), ShippedDb::ReadWrite);
        QVERIFY(db.isOpen());
        // Without a column list SQLite wants exactly one value per column. A ninth column in
        // sCustAddress would make this statement fail, even though columnOrderOfPositionalTables()
        // would let it pass.
        QCOMPARE(db.exec(QStringLiteral(
                     "INSERT INTO sCustAddress VALUES ('C1','发票地址','中山路1号','杭州','浙江','310000','','')")),
                 QString());
        // The row was stored as 'C1' and is sought as 'c1', so finding it also depends on the
        // column ignoring case.
        const auto r =
            db.texts(QStringLiteral("SELECT Province, City, Address, PostalCode FROM sCustAddress WHERE custid='c1'"));
        QCOMPARE(r.size(), 1);
        // The parentheses around the list are needed: the preprocessor would otherwise take the
        // commas within the braces as separating arguments of QCOMPARE.
        QCOMPARE(r[0], (QStringList{"浙江", "杭州", "中山路1号", "310000"}));
    }

    // The delivery note number field looks numbers up in this saved query.
    void deliveryNoteNumbersListedOnce() {
        // Note '7' gets two lines and note '8' one. The query has to reduce these three rows to
        // two numbers, '7' and '8'.
        ShippedDb db(bookCopy(), ShippedDb::ReadWrite);
        QVERIFY(db.isOpen());
        QCOMPARE(db.exec(QStringLiteral("INSERT INTO sOrderRun (RunID, SaleRunRowID, ItemID) VALUES "
                                        "('7',1,'A'),('7',2,'B'),('8',1,'A')")),
                 QString());
        const auto r = db.texts(QStringLiteral("SELECT RunID FROM SOrderRunIdGroup ORDER BY RunID"));
        // The whole result is compared, so this also requires that the template brings no delivery
        // rows of its own.
        QCOMPARE(r, (QList<QStringList>{{"7"}, {"8"}}));
    }

    // The template is a book without documents: a new book starts empty.
    void documentTablesStartEmpty_data() {
        QTest::addColumn<QString>("table");
        // A hand-picked list: another document table is checked only after its name is added here.
        for (const char* t : {"guserform", "aGLInfo", "aPeriod", "aMyAccList", "aAccList", "aVoucher", "sCustomers",
                              "sOrder", "iItem", "iInv", "iActivities", "gEmployee", "gDept", "hSalaryMonthDetail"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void documentTablesStartEmpty() {
        QFETCH(QString, table);
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        // The count is compared as text on purpose. toInt() would turn anything that is not a
        // number into 0, which would look like an empty table.
        QCOMPARE(db.text(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringLiteral("0"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTemplateSchema)
#include "test_template_schema.moc"
