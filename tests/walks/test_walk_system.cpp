// The system windows entered whole by keys alone, each from its opening, by
// Enter through its controls in the window's own order, into its grid and out
// of it, saved by its key; the book then read field by field.
#include "platform/os/ui.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

using walk::Check;
using walk::Picked;
using walk::Stop;
using walk::Walk;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// 业务自动单号设置: the grid takes the keyboard on the first rule's prefix
// (past the heading row of the sales documents); Enter goes along the cells a
// rule takes, the counter and its step only once the date switch is off, then
// to the next rule, past the next heading.
Walk Numbering() {
    Walk w;
    w.windowClass = S("frmMNoSnSet");
    w.stops = {
        {S("vsF@2,2"), S("xd")}, {S("vsF@2,3"), S(" ")}, {S("vsF@2,5"), S("0001")},
        {S("vsF@2,6"), S("2")},  {S("vsF@3,2")},         {S("vsF@3,3")},
        {S("vsF@4,2")},          {S("vsF@4,3")},         {S("vsF@6,2"), S("PO"), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.checks = {
        {S("select SysPreNo||'|'||blnTime||'|'||SysValue||'|'||Increment from gAutoOddNumber where SysID='ACSOrderNo'"),
         S("XD|0|0001|2")},
        {S("select SysPreNo||'|'||blnTime from gAutoOddNumber where SysID='CBPorder'"), S("PO|1")},
    };
    return w;
}

// 单位信息, after 修改: from the province (the company name stays as it was
// made) through the fields of 基本信息, then on into the tax items of
// 适应税目; a tax item typed by its code or by its name.
Walk CompanyInfo() {
    Walk w;
    w.windowClass = S("frmMMyInfo");
    w.firstWord = S("修改");
    w.first = [](UiScript& ui) { ui.ExpectMessage(S("现在已允许您修改数据了")); };
    w.stops = {
        Picked(S("kvtProvince"), S("天津市")), {S("txtCity"), S("天津")},          {S("txtEAddress"), S("和平路1号")},
        {S("txtEpost"), S("300000")},          {S("txtEman"), S("王丽华")},        {S("txtEphone"), S("022-1234")},
        {S("txtEtaxNo"), S("120101")},         {S("txtEBankName"), S("中国银行")}, {S("txtEBankNo"), S("6222")},
        {S("kvtCrpIncomTax"), S("07")},        {S("kvtValueAddedTax"), S("02")},   {S("kvtSalesTax"), S("营业税")},
        {S("kvtSalesAppendTax"), S("05"), 0},
    };
    w.checks = {
        {S("select Company||'|'||Province||'|'||City||'|'||AddressInlaw||'|'||PostalCode||'|'||Lawman||'|'||Phone||"
           "'|'||TaxNo||'|'||BankName||'|'||BankNo||'|'||CrpIncomTax||'|'||ValueAddedTax||'|'||SalesTax||'|'||"
           "SalesAppendTax from cMyInfo"),
         S("北京华联商贸有限公司|天津市|天津|和平路1号|300000|王丽华|022-1234|120101|中国银行|6222|07|02|04|05")},
    };
    return w;
}

// 用户设置, a new user: the name, the group picked by its button (the box
// takes no typing), the password, the employee picked, the password again;
// then into the rights grid on the first module's 浏览, along the boxes of
// the module and of its first group (unticked by Space, which unticks the
// rows under them too).
Walk UserRights() {
    Walk w;
    w.windowClass = S("frmMUserSet");
    w.stops = {
        {S("txtUserName"), S("lisi")},
        Picked(S("kvUserGroup"), S("自定义组")),
        {S("txtPassword"), S("Ab1")},
        Picked(S("kvEmpID"), S("004")),
        {S("txtPasswordAgain"), S("Ab1")},
        {S("vsF1@1,1"), S(" ")},
        {S("vsF1@1,2")},
        {S("vsF1@1,3")},
        {S("vsF1@1,4")},
        {S("vsF1@2,1")},
        {S("vsF1@2,2"), S(" ")},
        {S("vsF1@2,3"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("权限配置成功！")); };
    w.checks = {
        {S("select UserName||'|'||EmpName||'|'||UserGroup||'|'||PassWord from gUser where UserName='lisi'"),
         S("lisi|刘伟|自定义组|Ab1")},
        {S("select count(*) from guserform where UserName='lisi' and MenuID like 'A%' and not IsReadable"), S("26")},
        {S("select count(*) from guserform where UserName='lisi' and MenuID not like 'A%' and not IsReadable"), S("0")},
        {S("select group_concat(x,' ') from (select MenuID||':'||IsEditable as x from guserform where "
           "UserName='lisi' and MenuID like 'A_%' order by MenuID limit 5)"),
         S("AB:0 ABA:0 ABB:0 ABC:0 AC:1")},
    };
    return w;
}

// 企业税设置, a new item in the window's order: name, code, tax office,
// note, the kind (比例税 by the arrow), the rate and the account, on to the
// list of items.
Walk TaxItems() {
    Walk w;
    w.windowClass = S("frmMTax1");
    w.stops = {
        {S("txtTaxName"), S("消费税")},
        {S("kvtTaxCode"), S("10")},
        {S("kvtTaxBureau"), S("国家税务局")},
        {S("txtNote"), S("消费")},
        {S("OptValueAddedTax"), QString(), Qt::Key_Right},
        {S("OptScale")},
        {S("txtTaxRate"), S("5")},
        {S("kvtAcc"), S("2171")},
        {QString(), QString(), 0},
    };
    w.checks = {
        {S("select TaxName||'|'||TaxType||'|'||TaxRate||'|'||TaxBureau||'|'||AccID||'|'||TNote from "
           "gCorporationIncomeTax where TaxCode='10'"),
         S("消费税|2|0.05|国家税务局|2171|消费")},
    };
    return w;
}

// The family's windows, each a row of the walk.
const walk::Row kWalks[] = {
    {"业务自动单号设置", Numbering},
    {"单位信息", CompanyInfo},
    {"用户设置", UserRights},
    {"企业税设置", TaxItems},
};

} // namespace

class TestWalkSystem : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() { walk::AddRows(kWalks, int(std::size(kWalks))); }
    void byEnterAlone() { walk::RunRow(kWalks); }
};

QTEST_MAIN(TestWalkSystem)
#include "test_walk_system.moc"
