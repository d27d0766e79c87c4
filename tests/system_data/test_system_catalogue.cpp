// The shipped system database: the menu catalogue that the navigation, the
// menus, the rights and the help read, the industry catalogues and the preset
// charts of accounts that the new-book wizard copies into a book.
#include <QtTest/QtTest>

#include "support/shipped_db.h"

namespace {

using Rows = QList<QStringList>;

// The keys of the five window dispatch tables, in table order.
const char* const kDispatchKeys[] = {
    "sOrder",        "sCashSale",       "sOrderList",
    "sExec",         "sExecList",       "sCustomer",
    "sCustomerList", "sCollection",     "sCollectionList",
    "sReceivable",   "sPriceList",      "sPriceAdjust",
    "sPricePlan",    "sReportFixed",    "sReportEasy",
    "sReturn",       "sReturnList",     "sReturnQuery",
    "aVoucher",      "aVoucherCheck",   "aVoucherPost",
    "aVoucherQuery", "aBalance",        "aGL",
    "aGSL",          "aJournal",        "aInner",
    "aExpense",      "aExpenseList",    "aExpenseSetup",
    "aAccStock",     "aTrialBal",       "aMonthCheck",
    "aCustomReport", "aAccSetup",       "aPostSetup",
    "aDigest",       "aCashBank",       "aPayTerms",
    "aBankAccess",   "aBankAccessList", "pOrder",
    "pOrderQuery",   "pSupplier",       "pSupplierList",
    "pReturn",       "pReturnList",     "pInburse",
    "pInburseQuery", "pCheck",          "pCheckList",
    "pReport",       "iItems",          "iItemList",
    "iOut",          "iOutList",        "iIn",
    "iInList",       "iCheck",          "iCheckPost",
    "iCheckList",    "iReport",         "iEasyReport",
    "iWarehouse",    "iItemCat",        "hEmployeeList",
    "hEmpCard",      "hDept",           "hDeptList",
    "hSalaryItem",   "hEmpSalary",      "hSalaryInput",
    "hSalaryPay",    "hSalaryPost",     "hSalaryDistSetup",
    "hSalaryReport",
};

// The only dispatch key that is recognised but opens no window.
const char kKeyWithoutWindow[] = "iEasyReport";

// The main window's items named by MenuID: caption and the key they open.
struct MenuItem {
    // Looked up exactly as written, because captions repeat: ABA and ABC are both 销售订单 but open
    // sOrder and sOrderList.
    const char* id;
    // UTF-8 text that must equal MenuName in full; mainMenuItems decodes it with fromUtf8 before
    // comparing.
    const char* caption;
    // Compared with MenuKey in exact case, since the QString comparison in mainMenuItems does not
    // fold case.
    const char* key;
};
// Rows need no particular order, since mainMenuItems queries each one by its id. An entry added
// here must name a MenuID that occurs exactly once in Menu and is usable.
const MenuItem kMainMenuItems[] = {
    {"ABA", "销售订单", "sOrder"},
    {"ABB", "现款销售", "sCashSale"},
    {"ACB", "销售订单发货", "sExec"},
    {"AEB", "销售收款", "sCollection"},
    {"CBA", "采购订单", "pOrder"},
    {"CCA", "采购订单收货", "pCheck"},
    {"CEA", "订单付款", "pInburse"},
    {"DCA", "入库单", "iIn"},
    {"DBA", "出库单", "iOut"},
    {"DEA", "盘点登记", "iCheck"},
    {"BAA", "凭证录入", "aVoucher"},
    {"ABC", "销售订单", "sOrderList"},
    {"ACA", "销售发货", "sExecList"},
    {"AEC", "销售收款", "sCollectionList"},
    {"AJB", "销售退货", "sReturnList"},
    {"AEA", "应收账款", "sReceivable"},
    {"CBD", "采购订单", "pOrderQuery"},
    {"CCB", "以往验收", "pCheckList"},
    {"CEB", "付款查询", "pInburseQuery"},
    {"CFA", "采购退货", "pReturnList"},
    {"DBB", "出库明细", "iOutList"},
    {"DCB", "入库明细", "iInList"},
    {"DEC", "盘点明细", "iCheckList"},
    {"BBA", "总分类账", "aGL"},
    {"BBB", "分类明细账", "aGSL"},
    {"AIA", "销售报表", "sReportFixed"},
    {"BIF", "财务报表", "aCustomReport"},
    {"CHA", "采购报表", "pReport"},
    {"DFA", "库存报表", "iReport"},
    {"EDB", "工资报表", "hSalaryReport"},
    {"ADB", "客户", "sCustomerList"},
    {"AGB", "货品定价", "sPriceAdjust"},
    {"AGC", "定价方案", "sPricePlan"},
    {"AGA", "货品价目表", "sPriceList"},
    {"ECA", "工资结构", "hSalaryItem"},
    {"BJB", "科目设置", "aAccSetup"},
    {"BJC", "转账设置", "aPostSetup"},
    {"BJE", "结算方式", "aPayTerms"},
    {"CDA", "供应商", "pSupplierList"},
    {"DAB", "货品", "iItemList"},
    {"DGA", "货品类别", "iItemCat"},
    {"DGB", "仓库设置", "iWarehouse"},
    {"EAA", "员工", "hEmployeeList"},
    {"EBC", "部门", "hDeptList"},
};

// The module navigator's keys (rights key and menu key) with the dispatch key
// of the window each picture opens.
struct NavigatorKey {
    // The navigator's own spelling. It is matched against MenuKey without regard to case, so
    // SOrder is meant to reach the row spelled sOrder.
    const char* key;
    // Spelled exactly as in the dispatch tables, because navigatorKeys looks it up with COLLATE
    // BINARY to get the help context that the navigator's spelling must also lead to.
    const char* windowKey;
};
// Two navigator keys may lead to one window: scustomer and Scustomer both open sCustomer, and
// HSalaryAffirm and HEmpSalary both pair with hEmpSalary. Each spelling is therefore checked as
// its own entry.
const NavigatorKey kNavigatorKeys[] = {
    {"scustomer", "sCustomer"},
    {"Scustomer", "sCustomer"},
    {"SPriceAdjust", "sPriceAdjust"},
    {"Iinvitem", "iItems"},
    {"SOrder", "sOrder"},
    {"SExec", "sExec"},
    {"SCollection", "sCollection"},
    {"SReturn", "sReturn"},
    {"sCashSale", "sCashSale"},
    {"SReportFixed", "sReportFixed"},
    {"aAccSetup", "aAccSetup"},
    {"APostSetup", "aPostSetup"},
    {"AExpenseSetup", "aExpenseSetup"},
    {"ADigest", "aDigest"},
    {"AVoucher", "aVoucher"},
    {"aVoucherCheck", "aVoucherCheck"},
    {"aVoucherPost", "aVoucherPost"},
    {"AMonthCheck", "aMonthCheck"},
    {"AVoucherQuery", "aVoucherQuery"},
    {"AInner", "aInner"},
    {"AExpense", "aExpense"},
    {"AGL", "aGL"},
    {"AJournal", "aJournal"},
    {"AGSL", "aGSL"},
    {"ATrialBal", "aTrialBal"},
    {"ABalance", "aBalance"},
    {"ACustomReport", "aCustomReport"},
    {"PSupplier", "pSupplier"},
    {"POrder", "pOrder"},
    {"PCheck", "pCheck"},
    {"PPay", "pInburse"},
    {"PReturn", "pReturn"},
    {"PReport", "pReport"},
    {"iItemCat", "iItemCat"},
    {"iWarehouse", "iWarehouse"},
    {"IIn", "iIn"},
    {"ICheck", "iCheck"},
    {"ICheckPost", "iCheckPost"},
    {"IOut", "iOut"},
    {"iReport", "iReport"},
    {"HDept", "hDept"},
    {"HEmpCard", "hEmpCard"},
    {"HSalaryItem", "hSalaryItem"},
    {"HSystemSetup", "hSalaryDistSetup"},
    {"HSalaryAffirm", "hEmpSalary"},
    {"HSalaryInput", "hSalaryInput"},
    {"HSalaryPost", "hSalaryPost"},
    {"hSalaryReport", "hSalaryReport"},
    // "HEmpSalary" is the payment picture's rights key; it spells the
    // confirmation's dispatch key and so finds that row.
    {"HEmpSalary", "hEmpSalary"},
};

// Keys the navigator uses that differ from every dispatch key, not only in case.
const char* const kNavigatorOnlyKeys[] = {"Iinvitem", "PPay", "HSystemSetup", "HSalaryAffirm"};

// The pictures of the navigation bar, by key.
const char* const kPictureKeys[] = {
    "p_sublist", "s_sublist",   "a_sublist", "h_sublist",    "f_sublist", "m_sublist", "s_custorder", "I_sublist",
    "s_order",   "s_exec",      "s_cust",    "s_receivable", "s_price",   "s_terms",   "s_stat",      "s_return",
    "s_tools",   "a_voucher",   "a_gl",      "a_cash",       "a_expense", "a_recpay",  "a_invoice",   "a_salary",
    "a_month",   "a_tools",     "a_tax",     "p_plan",       "p_order",   "p_exec",    "p_supplier",  "p_pay",
    "p_return",  "p_stat",      "p_tools",   "I_items",      "I_out",     "I_in",      "I_itemgroup", "I_check",
    "I_stat",    "I_tools",     "h_emp",     "h_dep",        "h_salary",  "h_tools",   "h_timer",     "f_list",
    "f_add",     "f_chg",       "f_cal",     "f_stat",       "f_tools",   "m_cash",    "m_Oper",      "m_outreport",
    "m_expense", "m_historyOP", "m_tools",   "hezi06",       "s_cust10",
};

// The words a module name may begin with (the default bar colours by name).
const char* const kModuleWords[] = {"销售", "财务", "库存", "采购", "人事", "工资", "固定", "经理", "基础", "成本"};

// The order carries meaning: presetAccounts pairs the index of a class here with the digit its
// account codes begin with, so 资产 at index 0 goes with 1 and 损益 at index 4 with 5. Reordering the
// list would make valid charts fail.
const QStringList kAccTypes = {"资产", "负债", "权益", "成本", "损益"};

// Turns the first letter of a dispatch key into the MenuID letter of its module: sOrder gives A,
// so its row must have an ID such as ABA. The key must not be empty, because at(0) reads its first
// character, and case matters, so the navigator's spelling SOrder would match none of the cases.
QString dispatchModule(const QString& key) {
    switch (key.at(0).toLatin1()) {
        case 's': return "A";
        case 'a': return "B";
        case 'p': return "C";
        case 'i': return "D";
        case 'h': return "E";
    }
    // Not reached for the keys in kDispatchKeys, which all begin with s, a, p, i or h.
    return {};
}

} // namespace

// Runs every check against one database connection, db_, which initTestCase opens and the tests
// then only read from, so no test depends on what another left behind. QVERIFY and QCOMPARE return
// from the current function when they fail; that is why a row count is checked before rows[0] is
// indexed, and why one bad entry in a loop hides the entries after it until it is put right.
class SystemCatalogueTest : public QObject {
    Q_OBJECT

    ShippedDb db_;

private slots:
    // Qt Test calls this before any test or data function. If it fails the tests do not run, so
    // the others, including presetAccounts_data, can query db_ without checking that it is open.
    void initTestCase() {
        const QString path = QString(KV_BIN_DIR) + "/system.dat";
        QVERIFY2(db_.open(path), qPrintable(path));
    }

    // Every column the program reads, under its name and with the declared
    // type that tells the field readers its kind.
    void columnsAndTypes_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columnName");
        QTest::addColumn<QString>("typePrefix");
        // Each entry holds table, column and type prefix, in the order of the addColumn calls
        // above; the values streamed into a row must follow that order.
        const char* const cols[][3] = {
            {"gSystem", "SysID", "VARCHAR"},
            {"gSystem", "SysNam", "VARCHAR"},
            {"gSystem", "SysDep", "VARCHAR"},
            {"gSystem", "SysVal", "VARCHAR"},
            {"Menu", "MenuID", "VARCHAR"},
            {"Menu", "MenuName", "VARCHAR"},
            {"Menu", "MenuKey", "VARCHAR"},
            {"Menu", "MenuIco", "VARCHAR"},
            {"Menu", "usable", "BIT"},
            {"Menu", "HelpContextID", "LONG"},
            {"acalling", "CallingName", "VARCHAR"},
            {"acalling", "CallingCode", "LONG"},
            {"acalling", "default", "BIT"},
            {"aCallingProperty", "Property", "VARCHAR"},
            {"aCallingProperty", "default", "BIT"},
            {"aCallingAcc", "AccID", "VARCHAR"},
            {"aCallingAcc", "AccName", "VARCHAR"},
            {"aCallingAcc", "AccType", "VARCHAR"},
            {"aCallingAcc", "DC", "VARCHAR"},
            {"aCallingAcc", "Length", "VARCHAR"},
            {"aCallingAcc", "CallingCode", "LONG"},
        };
        // The row name has the form gSystem.SysID, so a failure report names the column and a
        // single column can be run from the command line.
        for (const auto& c : cols) QTest::addRow("%s.%s", c[0], c[1]) << c[0] << c[1] << c[2];
    }

    // Reads the declared type from SQLite's table description. COLLATE BINARY makes the column's
    // letter case count, so usable would not be satisfied by a column named Usable.
    void columnsAndTypes() {
        QFETCH(QString, table);
        QFETCH(QString, columnName);
        QFETCH(QString, typePrefix);
        const QString type =
            db_.text("SELECT type FROM pragma_table_info(?1) WHERE name = ?2 COLLATE BINARY", {table, columnName});
        // Only the beginning is compared, so a declaration with a size, such as VARCHAR(20),
        // passes for VARCHAR. The prefixes are not empty, so an empty type fails too. The
        // comparison is case-sensitive.
        QVERIFY2(type.startsWith(typePrefix), qPrintable(table + "." + columnName + " is '" + type + "'"));
    }

    // The display flag must have exactly one row, holding 1: comparing the whole list catches a
    // missing row, a duplicate and a different value at once. For the last book and last user only
    // the presence of one row is checked, not the value.
    void systemSettings() {
        QCOMPARE(db_.column("SELECT SysVal FROM gSystem WHERE SysID = 'blnDisplayBook'"), QStringList{"1"});
        QCOMPARE(db_.text("SELECT count(*) FROM gSystem WHERE SysID = 'LastBookName'"), QString("1"));
        QCOMPARE(db_.text("SELECT count(*) FROM gSystem WHERE SysID = 'LastUserName'"), QString("1"));
    }

    // A node of the navigation tree hands its MenuKey to the dispatch exactly as
    // written, so each dispatch key needs one row spelled the same way, under
    // the module of its first letter.
    void dispatchKeysHaveRows() {
        // Works from the program's side: for each key it fetches the rows with exactly that
        // spelling, then checks their number, their place in the tree, the help context and the
        // usable flag. usableFunctionsOpenWindows goes the other way, and the two together keep
        // the table and the catalogue in step.
        for (const char* key : kDispatchKeys) {
            const Rows rows =
                db_.texts("SELECT MenuID, usable, HelpContextID FROM Menu WHERE MenuKey = ?1 COLLATE BINARY", {key});
            QVERIFY2(rows.size() == 1, key);
            const QString id = rows[0][0];
            // Three letters mean a function, as opposed to a module or a group, and the first of
            // them must be the module's. For aVoucher the module is B, and kMainMenuItems expects
            // that key at BAA.
            QVERIFY2(id.size() == 3 && id.startsWith(dispatchModule(key)), qPrintable(QString(key) + " " + id));
            QVERIFY2(rows[0][2].toInt() > 0, key);
            // qstrcmp returns 0 on equality, so this is false for iEasyReport alone. That key must
            // still have its row, but with usable 0.
            const bool opensWindow = qstrcmp(key, kKeyWithoutWindow) != 0;
            QVERIFY2(rows[0][1] == (opensWindow ? "1" : "0"), key);
        }
    }

    // The reverse: nothing offered in the tree or the rights grid is a dead node.
    void usableFunctionsOpenWindows() {
        // Set lookup is case-sensitive, so a usable row that spells its key in another case counts
        // as a dead node here.
        QSet<QString> dispatch;
        for (const char* key : kDispatchKeys) dispatch.insert(key);
        // Taking the key out makes the test fail if its row is ever marked usable, since the tree
        // would then offer a function that opens nothing.
        dispatch.remove(kKeyWithoutWindow);
        const Rows rows = db_.texts("SELECT MenuID, MenuKey FROM Menu WHERE length(MenuID) = 3 AND usable = 1");
        // Without this an empty result would pass, as the loop below would have nothing to check.
        QVERIFY(!rows.isEmpty());
        for (const QStringList& r : rows) QVERIFY2(dispatch.contains(r[1]), qPrintable(r[0] + " " + r[1]));
    }

    // Ties three things to each MenuID: the caption the user reads, the key it opens and that it
    // is usable. A renumbered row in Menu fails here even when its key and caption are still
    // correct elsewhere.
    void mainMenuItems() {
        for (const MenuItem& m : kMainMenuItems) {
            const Rows rows = db_.texts("SELECT MenuName, MenuKey, usable FROM Menu WHERE MenuID = ?1", {m.id});
            QVERIFY2(rows.size() == 1, m.id);
            QCOMPARE(rows[0][0], QString::fromUtf8(m.caption));
            QCOMPARE(rows[0][1], QString::fromUtf8(m.key));
            QCOMPARE(rows[0][2], QString("1"));
        }
    }

    // The navigator sets its own spelling of a key as the window's menu key: the
    // help lookup (text compared without case) must find the context of the
    // window it opens, and the rights test must find a row a user can be given,
    // except for the keys the navigator alone spells so.
    void navigatorKeys() {
        // Holds the keys for which the rights count further down must be 0 instead of 1.
        QSet<QString> navigatorOnly;
        for (const char* k : kNavigatorOnlyKeys) navigatorOnly.insert(k);
        for (const NavigatorKey& n : kNavigatorKeys) {
            // Leaves out any COLLATE clause on purpose: the column's own caseless comparison is
            // what is being tested. With a binary comparison 'SOrder' would miss the row sOrder,
            // help would not be a positive number and the next check would fail.
            const QString help = db_.text("Select HelpContextID from Menu where MenuKey='" + QString(n.key) + "' ; ");
            QVERIFY2(help.toInt() > 0, n.key);
            // Both spellings must give the same context. For PPay the caseless lookup has to
            // return the number that the exact lookup of pInburse returns, so PPay needs a Menu
            // row of its own that repeats that number.
            QCOMPARE(help, db_.text("SELECT HelpContextID FROM Menu WHERE MenuKey = ?1 COLLATE BINARY", {n.windowKey}));
            const QString grantable =
                db_.text("SELECT count(*) FROM Menu WHERE upper(MenuKey) = upper(?1) AND usable = 1", {n.key});
            // SOrder folds to SORDER and must match one usable row. PPay, Iinvitem, HSystemSetup
            // and HSalaryAffirm must match none, although the help lookup above has to find them;
            // their rows therefore exist with usable 0.
            QCOMPARE(grantable, QString(navigatorOnly.contains(n.key) ? "0" : "1"));
        }
    }

    // Goes through the rows twice. The first pass checks each row alone and fills byId; the second
    // checks parents and children, which needs byId complete because the query promises no order
    // and a child may come before its parent.
    void catalogueTree() {
        const Rows rows = db_.texts("SELECT MenuID, MenuName, MenuKey, MenuIco, usable, HelpContextID FROM Menu");
        // Guards against a nearly empty catalogue, on which the loops below would prove little.
        QVERIFY(rows.size() > 50);
        QSet<QString> pictures;
        for (const char* p : kPictureKeys) pictures.insert(p);
        QHash<QString, QStringList> byId;
        QSet<QString> keys;
        // Help contexts already taken by usable rows; rows with usable 0 are not entered.
        QSet<int> usableHelp;
        for (const QStringList& r : rows) {
            const QString& id = r[0];
            // One letter is a module, two a group, three a function. The length gives a node's
            // level and its leading letters its parent, so AB lies under A and ABA under AB.
            QVERIFY2(QRegularExpression("^[A-Z]{1,3}$").match(id).hasMatch(), qPrintable(id));
            QVERIFY2(!byId.contains(id.toUpper()), qPrintable("duplicate " + id));
            byId.insert(id.toUpper(), r);
            QVERIFY2(!r[1].trimmed().isEmpty(), qPrintable(id));
            // Picture keys are compared in exact case; I_sublist and s_sublist differ in the case
            // of their first letter as well, and i_sublist would not be found.
            QVERIFY2(pictures.contains(r[3]), qPrintable(id + " " + r[3]));
            QVERIFY2(r[4] == "0" || r[4] == "1", qPrintable(id));
            QVERIFY2(r[5].toInt() > 0, qPrintable(id));
            if (id.size() == 3) {
                QVERIFY2(!r[2].isEmpty(), qPrintable(id));
                // Folded to upper case because the help lookup ignores case: two rows whose keys
                // differ only in case would leave it open which row answers. Rows with usable 0
                // are included, since that lookup does not filter on the flag.
                QVERIFY2(!keys.contains(r[2].toUpper()), qPrintable("duplicate key " + r[2]));
                keys.insert(r[2].toUpper());
            } else {
                // Stricter than isEmpty: a module or group must have a null key, and an empty but
                // non-null string does not pass.
                QVERIFY2(r[2].isNull(), qPrintable(id + " opens no window"));
            }
            if (r[4] == "1") {
                // Only usable rows need a context of their own. Rows with usable 0 have to be free
                // to share, because navigatorKeys requires the row for PPay to carry the same
                // number as the one for pInburse.
                QVERIFY2(!usableHelp.contains(r[5].toInt()), qPrintable(id + " shares its help context"));
                usableHelp.insert(r[5].toInt());
            }
        }
        // Modules: the five module pictures of the main window find their groups.
        QStringList modules;
        for (const QStringList& r : rows)
            if (r[0].size() == 1) modules << r[0];
        // Sorted because the query has no ORDER BY, while the comparison that follows is sensitive
        // to order.
        modules.sort();
        QCOMPARE(modules, (QStringList{"A", "B", "C", "D", "E"}));
        for (const QString& m : modules) {
            const QString name = byId[m][1];
            bool known = false;
            // A prefix is enough, so a name may go on after the word. Any of the listed words will
            // do; which word belongs to which module letter is not checked.
            for (const char* w : kModuleWords) known = known || name.startsWith(QString::fromUtf8(w));
            QVERIFY2(known, qPrintable(m + " " + name));
        }
        // Every group and function hangs under a usable parent, and every group
        // has something to show in the tree.
        for (const QStringList& r : rows) {
            const QString& id = r[0];
            if (id.size() == 1) continue;
            // Dropping the last letter gives the parent: ABA leads to AB, and AB to A.
            const QString parent = id.left(id.size() - 1);
            QVERIFY2(byId.contains(parent), qPrintable(id));
            // A usable row under an unusable parent is an error, while an unusable row may hang
            // under any existing parent. Since each group must also hold a usable function, every
            // group, and every module above one, is in effect usable; only three-letter rows can
            // be switched off.
            if (r[4] == "1") QVERIFY2(byId[parent][4] == "1", qPrintable(id));
            // The underscore in LIKE stands for exactly one character, so AB_ matches ABA and ABC
            // but neither AB itself nor the functions of another group.
            if (id.size() == 2)
                QVERIFY2(db_.text("SELECT count(*) FROM Menu WHERE MenuID LIKE ?1 AND length(MenuID) = 3 "
                                  "AND usable = 1",
                                  {id + "_"})
                                 .toInt() > 0,
                         qPrintable(id + " has no functions"));
        }
        // The new-book wizard's query of the nodes it copies into the rights.
        QCOMPARE(db_.texts("Select *  from [Menu] where [usable] =true ").size(),
                 db_.texts("SELECT * FROM Menu WHERE usable = 1").size());
        // At least one row must be switched off, or the comparison above would also hold if the
        // condition on usable filtered nothing.
        QVERIFY(db_.texts("SELECT * FROM Menu WHERE usable = 0").size() > 0);
    }

    // The defaults must be unique, as two rows marked default would leave the preselected industry
    // or taxpayer kind open. The queries with Chinese aliases and =true also show that SQLite
    // accepts this wording.
    void industries() {
        const Rows def =
            db_.texts("select CallingName as 行业名称,CallingCode as 行业代码 from acalling where [default]=true ");
        QCOMPARE(def.size(), 1);
        QCOMPARE(def[0][0], QString("商品流通"));
        const Rows kind = db_.texts("select Property from aCallingProperty  where [default]=true ");
        QCOMPARE(kind.size(), 1);
        QCOMPARE(kind[0][0], QString("一般纳税人"));
        QCOMPARE(db_.text("select count(*) from aCallingProperty where Property= '小规模纳税人'"), QString("1"));
        QCOMPARE(db_.text("select count(*) from acalling where CallingName like '%工业企业%'"), QString("1"));
        // The right side drops duplicates and codes not stored as integers, so any of these makes
        // the counts differ: three industries with codes 1, 2 and 2 give 3 against 2. It also
        // rules out a NULL code, and the NOT IN check that follows relies on that, because a NULL
        // in the list would keep NOT IN from being true for any account.
        QCOMPARE(db_.text("SELECT count(*) FROM acalling"),
                 db_.text("SELECT count(DISTINCT CallingCode) FROM acalling WHERE typeof(CallingCode) = 'integer'"));
        QCOMPARE(
            db_.text("SELECT count(*) FROM aCallingAcc WHERE CallingCode NOT IN (SELECT CallingCode FROM acalling)"),
            QString("0"));
    }

    // Builds two rows per industry found in the database, so an industry added to acalling is
    // tested with both code lengths without a change here. It can query because initTestCase has
    // already run.
    void presetAccounts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("length");
        for (const QStringList& r : db_.texts("SELECT CallingCode, CallingName FROM acalling")) {
            QTest::addRow("%s 4", qPrintable(r[1])) << r[0] << "4";
            QTest::addRow("%s 3", qPrintable(r[1])) << r[0] << "3";
        }
    }

    // One industry and first-level length as the wizard reads it: a usable
    // chart on which the program's fixed account codes hold.
    void presetAccounts() {
        QFETCH(QString, code);
        QFETCH(QString, length);
        // Selects the expected codes further down: 1001 in a four-digit chart corresponds to 101
        // in a three-digit one.
        const bool four = length == "4";
        // The length is quoted because the column is text, while the industry code goes in as a
        // bare number, which industries requires it to be.
        const Rows rows = db_.texts("select AccID,AccName,AccType,DC from aCallingAcc where [Length]='" + length +
                                    "' and CallingCode=" + code);
        QVERIFY(rows.size() > 40);
        QHash<QString, QStringList> byCode;
        // The reverse index from name to code. It is usable only because names are checked to be
        // unique, and the three-digit charts depend on it to find the fixed accounts.
        QHash<QString, QString> codeByName;
        const QString classDigits = "12345";
        for (const QStringList& r : rows) {
            // For length 4 the pattern becomes ^[0-9]{4}$, so a three-digit code or one with a
            // letter in a four-digit chart is rejected.
            QVERIFY2(QRegularExpression("^[0-9]{" + length + "}$").match(r[0]).hasMatch(), qPrintable(r[0]));
            QVERIFY2(!byCode.contains(r[0]), qPrintable("duplicate " + r[0]));
            QVERIFY2(!codeByName.contains(r[1]), qPrintable("duplicate " + r[1]));
            byCode.insert(r[0], r);
            codeByName.insert(r[1], r[0]);
            const int cls = kAccTypes.indexOf(r[2]);
            // Has to come before the next check, which uses cls as an index: an unknown class
            // gives -1, and that is no valid position in classDigits.
            QVERIFY2(cls >= 0, qPrintable(r[0] + " " + r[2]));
            // 1001 must be 资产 (index 0, digit 1), 2121 负债 (index 1, digit 2) and 5101 损益 (index 4,
            // digit 5). The rule is the same for three-digit codes.
            QVERIFY2(r[0].at(0) == classDigits.at(cls), qPrintable(r[0] + " " + r[2]));
            // Every account keeps its balance on the debit side (借) or the credit side (贷); a
            // blank or any other mark fails.
            QVERIFY2(r[3] == "借" || r[3] == "贷", qPrintable(r[0] + " " + r[3]));
        }
        // Every class but cost is present, so closing and the trial balance
        // have both sides to weigh.
        for (const QString& t : {"资产", "负债", "权益", "损益"}) {
            bool found = false;
            for (const QStringList& r : rows) found = found || r[2] == t;
            QVERIFY2(found, qPrintable(t));
        }

        // Hash keys come in no fixed order, so they are sorted to give "first" a meaning. As all
        // codes in a chart have the same length, text order is also numeric order and the searches
        // below return the lowest code.
        QStringList codes = byCode.keys();
        codes.sort();
        // Returns the lowest code whose name contains one of the parts, so 银行 finds 银行存款. A new
        // account with 现金 in its name and a code below 1001 would displace the cash account and
        // fail the check. No match gives an empty string, which equals none of the expected codes.
        auto firstNamed = [&](const QStringList& parts) {
            for (const QString& c : codes)
                for (const QString& p : parts)
                    if (byCode[c][1].contains(p)) return c;
            return QString();
        };
        // Compares whole names, because part of a name would be too loose here: 其他应收款 contains 应收款
        // but is a different account from the trade receivables.
        auto firstExactly = [&](const QStringList& names) {
            for (const QString& c : codes)
                if (names.contains(byCode[c][1])) return c;
            return QString();
        };
        // Cash and bank are found by name, receivables and payables by their names.
        QCOMPARE(firstNamed({"现金"}), QString(four ? "1001" : "101"));
        QCOMPARE(firstNamed({"银行"}), QString(four ? "1002" : "102"));
        QCOMPARE(firstExactly({"应收账款", "应收款"}), QString(four ? "1131" : "122"));
        QCOMPARE(firstExactly({"应付账款", "应付款"}), QString(four ? "2121" : "204"));

        // Accounts found by their code in a four-digit book, each with the side
        // it keeps its balance on; a three-digit book has the same accounts.
        const char* const fixed[][3] = {
            {"1001", "现金", "借"},         {"1002", "银行存款", "借"},       {"1131", "应收账款", "借"},
            {"1133", "其他应收款", "借"},   {"1141", "坏账准备", "贷"},       {"1243", "库存商品", "借"},
            {"1502", "累计折旧", "贷"},     {"1911", "待处理财产损溢", "借"}, {"2121", "应付账款", "贷"},
            {"2171", "应交税金", "贷"},     {"3131", "本年利润", "贷"},       {"3141", "利润分配", "贷"},
            {"5101", "主营业务收入", "贷"}, {"5102", "其他业务收入", "贷"},   {"5201", "投资收益", "贷"},
            {"5301", "营业外收入", "贷"},   {"5401", "主营业务成本", "借"},   {"5402", "主营业务税金及附加", "借"},
            {"5405", "其他业务支出", "借"}, {"5501", "营业费用", "借"},       {"5502", "管理费用", "借"},
            {"5503", "财务费用", "借"},
        };
        // Goes through the fixed accounts for whichever industry and length is being tested, so
        // each of them has to be present in every chart, trading and industrial alike.
        for (const auto& f : fixed) {
            const QString name = QString::fromUtf8(f[1]);
            // A four-digit chart is searched by the code itself, a three-digit one by name, since
            // its codes differ. If the name is missing, value returns an empty string, which is no
            // key in byCode, and the next line reports the account.
            const QString c = four ? QString(f[0]) : codeByName.value(name);
            QVERIFY2(byCode.contains(c), qPrintable(QString(f[0]) + " " + name));
            // Has effect in the four-digit case, where it catches a code that was given to another
            // account; in the three-digit case the code was found through this very name.
            QCOMPARE(byCode[c][1], name);
            QCOMPARE(byCode[c][3], QString::fromUtf8(f[2]));
        }
    }

    // The short chart is the same chart: the same accounts, classes and sides.
    void bothLengthsHoldOneChart() {
        // Compares name, class and side but leaves out AccID, which differs by design (1001
        // against 101). Sorting by name lines the two lists up, and names are unique within a
        // chart. Two empty lists would be equal; presetAccounts covers that by requiring more than
        // 40 accounts for each length.
        for (const QString& code : db_.column("SELECT CallingCode FROM acalling")) {
            const QString sql = "SELECT AccName, AccType, DC FROM aCallingAcc WHERE [Length] = ?1 "
                                "AND CallingCode = " +
                                code + " ORDER BY AccName";
            QCOMPARE(db_.texts(sql, {"3"}), db_.texts(sql, {"4"}));
        }
    }

    // Pairs accounts that belong to one kind of business with the industry that must have them,
    // and two of them with the industry that must not. The codes are four-digit ones, as the query
    // in industryCharts reads only that length.
    void industryCharts_data() {
        QTest::addColumn<QString>("industry");
        QTest::addColumn<QString>("accID");
        QTest::addColumn<QString>("accName");
        QTest::addColumn<bool>("present");
        QTest::newRow("industrial production cost") << "工业企业"
                                                    << "4101"
                                                    << "生产成本" << true;
        QTest::newRow("industrial overheads") << "工业企业"
                                              << "4105"
                                              << "制造费用" << true;
        QTest::newRow("industrial materials") << "工业企业"
                                              << "1211"
                                              << "原材料" << true;
        QTest::newRow("industrial semi-finished") << "工业企业"
                                                  << "1241"
                                                  << "自制半成品" << true;
        QTest::newRow("trading price margin") << "商品流通"
                                              << "1244"
                                              << "商品进销差价" << true;
        QTest::newRow("trading consignment in") << "商品流通"
                                                << "1271"
                                                << "受托代销商品" << true;
        // With present false the code must be free: any account at 4101 in the trading chart
        // fails, whatever its name.
        QTest::newRow("trading has no production") << "商品流通"
                                                   << "4101"
                                                   << "生产成本" << false;
        QTest::newRow("industrial has no price margin") << "工业企业"
                                                        << "1244"
                                                        << "商品进销差价" << false;
    }

    void industryCharts() {
        QFETCH(QString, industry);
        QFETCH(QString, accID);
        QFETCH(QString, accName);
        QFETCH(bool, present);
        // Joins on CallingCode so that the industry can be given by name. CallingName has to match
        // in full here, whereas industries accepts 工业企业 as part of a name.
        const QString found =
            db_.text("SELECT AccName FROM aCallingAcc a JOIN acalling c ON a.CallingCode = c.CallingCode "
                     "WHERE c.CallingName = ?1 AND a.[Length] = '4' AND a.AccID = ?2",
                     {industry, accID});
        // For an absent account the expected value is an empty string. QCOMPARE treats null and
        // empty QStrings as equal, so either one passes.
        QCOMPARE(found, present ? accName : QString());
    }
};

// Supplies a main with QCoreApplication, so the test runs without a display. The moc include after
// it is needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SystemCatalogueTest)
#include "test_system_catalogue.moc"
