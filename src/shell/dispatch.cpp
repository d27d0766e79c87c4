/*
 * Turns a menu key into an open work window through constant tables that pair keys with window
 * classes. The tables are read both ways: DispatchWindowClass goes from key to class,
 * RegisterWindowMenuKeys from class to key. The Open...Form procedures differ only in the table
 * letter they hand to Dispatch, which sets gMenuKey before it asks the registry for the window.
 * The limit of open windows is worked out apart from this: Dispatch does not test it, so a caller
 * that wants it kept asks WindowLimitReached first.
 */
#include "shell/dispatch.h"

#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "platform/os/ui.h"
#include "shell/main_window.h"
#include "shell/prompt.h"


namespace {

// A key without a window has an empty text in window, never a null pointer, because SetMenuKeys
// looks at its first character.
struct Route {
    const char* key;
    const char* window;
};

// Mind the names that cross: the key sReportFixed opens frmSfixreport, while frmSReportFixed
// belongs to the key sReportEasy.
const Route kSale[] = {
    {"sOrder", "frmSOrder"},
    {"sCashSale", "frmSCashSale"},
    {"sOrderList", "frmSOrderList"},
    {"sExec", "frmSExec"},
    {"sExecList", "frmSExecList"},
    {"sCustomer", "frmSCustomer"},
    {"sCustomerList", "frmSCustomerList"},
    {"sCollection", "frmSCollection"},
    {"sCollectionList", "frmSCollectionList"},
    {"sReceivable", "frmSReceiveable"},
    {"sPriceList", "frmSPriceList"},
    {"sPriceAdjust", "frmSPriceAdjust"},
    {"sPricePlan", "frmSPricePlan"},
    {"sReportFixed", "frmSfixreport"},
    {"sReportEasy", "frmSReportFixed"},
    {"sReturn", "frmSReturn"},
    {"sReturnList", "frmSReturnList"},
    {"sReturnQuery", "frmSReturnQuery"},
};

const Route kAcc[] = {
    {"aVoucher", "frmAVoucher"},
    {"aVoucherCheck", "frmAVoucherCheck"},
    {"aVoucherPost", "frmAVoucherPost"},
    {"aVoucherQuery", "frmAVoucherList"},
    {"aBalance", "frmABookBal"},
    {"aGL", "frmABookGL"},
    {"aGSL", "frmABookSGL"},
    {"aJournal", "frmAJournal"},
    {"aInner", "frmAEmpExpense"},
    {"aExpense", "frmAExpense"},
    {"aExpenseList", "frmAExpenseList"},
    {"aExpenseSetup", "frmAExpenseSetup"},
    {"aAccStock", "frmAccStock"},
    {"aTrialBal", "frmATrialBal"},
    {"aMonthCheck", "FrmAMonthCheck"},
    {"aCustomReport", "frmACustomReport"},
    {"aAccSetup", "frmAccSetup"},
    {"aPostSetup", "frmAPostSet"},
    {"aDigest", "frmADigest"},
    {"aCashBank", "frmACashBank"},
    {"aPayTerms", "frmAPayTerms"},
    {"aBankAccess", "frmABankAccess"},
    {"aBankAccessList", "frmABankAccessList"},
};

const Route kPur[] = {
    {"pOrder", "frmPOrder"},       {"pOrderQuery", "frmPOrderList"},
    {"pSupplier", "frmPSupplier"}, {"pSupplierList", "frmPSupplierList"},
    {"pReturn", "frmPReturn"},     {"pReturnList", "frmPReturnList"},
    {"pInburse", "frmPPay"},       {"pInburseQuery", "frmPpayList"},
    {"pCheck", "frmPCheck"},       {"pCheckList", "frmPCheckList"},
    {"pReport", "frmPreport"},
};

// "iEasyReport" is known to the inventory table but has no window.
const Route kInv[] = {
    {"iItems", "frmIinvitem"},
    {"iItemList", "frmIitemfind"},
    {"iOut", "frmIOut"},
    {"iOutList", "frmIOutList"},
    {"iIn", "frmIIn"},
    {"iInList", "frmIInList"},
    {"iCheck", "frmICheck"},
    {"iCheckPost", "frmICheckPost"},
    {"iCheckList", "frmICheckList"},
    {"iReport", "frmIFixreport"},
    {"iEasyReport", ""},
    {"iWarehouse", "frmIWareHouse"},
    {"iItemCat", "frmIitemkind"},
};

const Route kHr[] = {
    {"hEmployeeList", "frmHEmployeeList"},
    {"hEmpCard", "frmGEmp"},
    {"hDept", "frmHDept"},
    {"hDeptList", "frmHDeptList"},
    {"hSalaryItem", "frmHEmpSalaryItem"},
    {"hEmpSalary", "frmHSalaryVerify"},
    {"hSalaryInput", "frmHSalaryInput"},
    {"hSalaryPay", "frmHRSalaryPay"},
    {"hSalaryPost", "frmHSalaryPost"},
    {"hSalaryDistSetup", "frmHSalaryExpMatch"},
    {"hSalaryReport", "frmHSalaryReport"},
};

// Windows opened only from one window of the menus, as part of its work:
// they work under that window's key.
const Route kPartOf[] = {
    {"aAccSetup", "frmAccEdit"},
    {"aAccStock", "frmAccStockIni"},
    {"aAccStock", "frmAccStockAdjust"},
    {"aCustomReport", "frmANewCustomReport"},
};

// N is deduced from the array, so a row can be added without keeping a count. The comparison heeds
// letter case and the first match wins. An unknown key and a row with an empty window both give an
// empty text, so callers need one test for the two.
template <size_t N>
QString Lookup(const Route (&table)[N], const QString& key) {
    for (const Route& r : table)
        if (QString::fromLatin1(r.key) == key) return QString::fromLatin1(r.window);
    return QString();
}

// Rows with an empty window are passed over: there is no class to carry the key.
template <size_t N>
void SetMenuKeys(const Route (&table)[N]) {
    for (const Route& r : table)
        if (*r.window) WindowRegistry::SetMenuKey(QString::fromLatin1(r.window), QString::fromLatin1(r.key));
}

void Dispatch(QChar table, const QString& menuKey) {
    // Set before the window is looked up, so code that runs while the window is made already sees
    // the new key. It stays set even when no window is found.
    gMenuKey = menuKey;
    const QString cls = DispatchWindowClass(table, menuKey);
    if (cls.isEmpty()) return;
    QWidget* w = WindowRegistry::GetByName(cls);
    // The class stands in a table but the registry gave no window for it; the call ends without a
    // message.
    if (!w) return;
    // Entry mode, also for a voucher window that is already open in another mode.
    if (menuKey == QStringLiteral("aVoucher")) w->setProperty("lngAddCheckPost", 1);
    WindowRegistry::BringForward(w);
}

} // namespace

// Only the table of the given letter is searched: "aVoucher" under 's' gives an empty text, and so
// does a capital 'A', which falls to the default.
QString DispatchWindowClass(QChar table, const QString& menuKey) {
    switch (table.unicode()) {
        case 's': return Lookup(kSale, menuKey);
        case 'a': return Lookup(kAcc, menuKey);
        case 'p': return Lookup(kPur, menuKey);
        case 'i': return Lookup(kInv, menuKey);
        case 'h': return Lookup(kHr, menuKey);
        default: return QString();
    }
}

void RegisterWindowMenuKeys() {
    SetMenuKeys(kSale);
    SetMenuKeys(kAcc);
    SetMenuKeys(kPur);
    SetMenuKeys(kInv);
    SetMenuKeys(kHr);
    // This table is read only here, so its classes get a key but cannot be reached by one:
    // "aAccStock" opens frmAccStock, never frmAccStockIni or frmAccStockAdjust.
    SetMenuKeys(kPartOf);
}

void OpenSaleForm(const QString& menuKey) { Dispatch(QLatin1Char('s'), menuKey); }
void OpenAccForm(const QString& menuKey) { Dispatch(QLatin1Char('a'), menuKey); }
void OpenPurForm(const QString& menuKey) { Dispatch(QLatin1Char('p'), menuKey); }
void OpenInvForm(const QString& menuKey) { Dispatch(QLatin1Char('i'), menuKey); }
void OpenHrForm(const QString& menuKey) { Dispatch(QLatin1Char('h'), menuKey); }

QWidget* ShowWorkWindow(const QString& className) {
    QWidget* w = WindowRegistry::GetByName(className);
    if (!w) return nullptr;
    WindowRegistry::BringForward(w);
    return w;
}

QWidget* OpenWorkWindow(const QString& className, const QString& menuKey) {
    gMenuKey = menuKey;
    return ShowWorkWindow(className);
}

// Main window, navigator and two work windows make 1 + 3 = 4; the please-wait box would make it 5.
int LoadedWindowCount() { return 1 + WindowRegistry::LoadedCount() + (frmPrompt::IsLoaded() ? 1 : 0); }

int WindowLimit() {
    frmMain* main = frmMain::Instance();
    if (!main) return 4;
    if (main->MenuItem(QStringLiteral("mnuWindowFour"))->isChecked()) return 4;
    if (main->MenuItem(QStringLiteral("mnuWindowTwo"))->isChecked()) return 2;
    return 0;
}

// The count may equal the limit but not pass it. With a limit of 4 and five windows loaded, a call
// from the navigator counts 5 - 1 = 4 and goes through, while another caller is told and gets
// true.
bool WindowLimitReached(bool calledFromNavigator) {
    const int limit = WindowLimit();
    int count = LoadedWindowCount();
    if (calledFromNavigator) count -= 1;
    if (count > limit) {
        ui::MsgBox(QStringLiteral("本系统规定最多只能同时打开") + QString::number(limit) +
                       QStringLiteral("个应用界面，您已达到。如想打开新的界面，请先关闭一些不同的界面。"),
                   ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle));
        return true;
    }
    return false;
}
