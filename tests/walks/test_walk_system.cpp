// The system windows entered whole by keys alone, each from its opening, by
// Enter through its controls in the window's own order, into its grid and out
// of it, saved by its key; the book then read field by field.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "shell/shell_data.h"
#include "platform/db/connection.h"
#include "platform/os/ui.h"
#include "shell/login.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QLabel>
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

// A second user of the book, with a password, for the login windows.
void Clerk(TestBook& book) {
    book.Exec(S("INSERT INTO gUser (UserName,EmpName,UserGroup,PassWord) VALUES ('clerk','张敏','自定义组','pw1')"));
}

QString LoggedIn() { return gUserName + u'|' + gUserGroup; }

// The message a stop's key brings up, answered by its one button.
walk::Expect Says(const QString& text) {
    return [text](UiScript& ui) { ui.ExpectMessage(text); };
}

// 打开账套: the book typed (Enter there logs in, so Tab leaves it), the
// user and the password by Enter, which goes round to the book; Enter there
// logs in. A wrong password is counted and sends the keyboard back to the
// user's name; the right one logs the clerk in. The login writes no log row.
Walk Login() {
    Walk w;
    w.windowClass = S("frmLogin");
    w.open = [] { return new frmLogin; };
    w.fixture = [](TestBook& book) {
        Clerk(book);
        frmLogin::ResetAttempts();
    };
    w.stops = {
        walk::Key(S("kvtBookName"), S("{book}"), Qt::Key_Tab),
        {S("txtUserName"), S("clerk")},
        {S("txtPassword"), S("pw2")},
        walk::At(S("kvtBookName"), QString(), Says(LoginRetryMessage(1))),
        {S("txtUserName"), S("clerk")},
        {S("txtPassword"), S("pw1")},
        {S("kvtBookName")},
    };
    w.saveKey = 0;
    w.checks = {{S("select count(*) from cWorkingLog where username='clerk'"), S("0")}};
    w.state = [] {
        QCOMPARE(LoggedIn(), S("clerk|自定义组"));
        QCOMPARE(frmLogin::Attempts(), 2);
        QVERIFY(gConn && gConn->IsOpen());
    };
    return w;
}

// 更换操作员: the user's name by Enter to the password, whose Enter
// changes the operator; a wrong password is refused ("无效操作员") and the
// keyboard stays in the password, its text selected for the next try.
Walk ChangeOperator() {
    Walk w;
    w.windowClass = S("frmMChgUser");
    w.open = [] { return new frmMChgUser; };
    w.fixture = Clerk;
    w.stops = {
        {S("txtUserName"), S("clerk")},
        walk::At(S("txtPassword"), S("pw2"), Says(S("无效操作员"))),
        {S("txtPassword"), S("pw1")},
    };
    w.saveKey = 0;
    w.checks = {{S("select count(*) from cWorkingLog where username='clerk'"), S("0")}};
    w.state = [] { QCOMPARE(LoggedIn(), S("clerk|自定义组")); };
    return w;
}

// 更改密码: the new password and its confirmation by Enter; a confirmation
// that differs is refused, both boxes emptied and the keyboard back in the
// first; typed again, the password is stored as typed, apostrophe and all.
Walk ChangePassword() {
    Walk w;
    w.windowClass = S("frmMChgPW");
    w.open = [] { return new frmMChgPW; };
    w.stops = {
        {S("txtPassword"), S("a'b1")},
        walk::At(S("txtCheck"), S("a'b2"), Says(S("你两次输入的密码不相同，请重新输入！"))),
        {S("txtPassword"), S("a'b1")},
        {S("txtCheck"), S("a'b1")},
    };
    w.saveKey = 0;
    w.checks = {{S("select PassWord from gUser where UserName='System'"), S("a'b1")}};
    w.state = [] { QCOMPARE(LoggedIn(), S("System|管理员组")); };
    return w;
}

// A lookup button pressed and its picker left by 退出: the box keeps the
// keyboard and its text.
Stop LeftUnpicked(const QString& at) {
    Stop stop = walk::Key(at, QString(), 0, Qt::NoModifier,
                          [](UiScript& ui) { ui.ExpectModal(S("frmPop"), walk::LeavePicker()); });
    stop.button = true;
    return stop;
}

// 操作日志, a list filter: 分类显示 by the arrow (Down: it stands under
// 全部显示), the user picked by the box's button (left once without a
// pick, the keyboard staying in the box), the two days typed; the
// list follows the filter as each box is left (the window has no 查询), and
// Enter goes into the list and out of it. The book holds entries of two
// users on several days.
Walk WorkLog() {
    Walk w;
    w.windowClass = S("frmMLog");
    w.fixture = [](TestBook& book) {
        Clerk(book);
        book.Exec(S("INSERT INTO cWorkingLog VALUES "
                    "('2026年11月02日','09:00:00','clerk','销售订单','打开窗体','操作成功'),"
                    "('2026年11月03日','10:00:00','clerk','销售订单','保存','操作成功'),"
                    "('2026年11月03日','10:05:00','System','销售订单','保存','操作成功'),"
                    "('2026年11月05日','11:00:00','clerk','凭证录入','打开窗体','操作成功'),"
                    "('2026年11月06日','08:00:00','clerk','凭证录入','关闭窗体','操作成功')"));
    };
    w.stops = {
        walk::Key(S("OptAll"), QString(), Qt::Key_Down),
        {S("Option2")},
        LeftUnpicked(S("kvTUser")),
        Picked(S("kvTUser"), S("clerk")),
        {S("kvTDateBack"), S("2026-11-3")},
        {S("kvTDateFront"), S("2026-11-5")},
        {S("vsFG_WorkLog@1,0")},
        walk::Key(S("Option2"), QString(), 0),
    };
    w.saveKey = 0;
    w.shown = {{S("vsFG_WorkLog"), 0, S("2026年11月05日 2026年11月03日")}, {S("vsFG_WorkLog"), 4, S("打开窗体 保存")}};
    w.state = [] {
        auto* log = WindowRegistry::Find(S("frmMLog"));
        QVERIFY(log);
        QCOMPARE(log->findChild<QLabel*>(S("LblStat"))->text(), S("检索到对系统的操作次数为2次。"));
    };
    return w;
}

// 用户管理: the group chosen by the arrows (自定义用户), Enter on to the
// list; 查询 lists the group's users.
Walk UserList() {
    Walk w;
    w.windowClass = S("frmMUser");
    w.fixture = Clerk;
    w.stops = {
        walk::Key(S("optAllUser"), QString(), Qt::Key_Right),
        walk::Key(S("optAdmin"), QString(), Qt::Key_Right),
        {S("optCustom")},
        walk::Key(S("vsF1@1,0"), QString(), 0),
    };
    w.saveWord = S("查询");
    w.shown = {{S("vsF1"), 0, S("clerk")}, {S("vsF1"), 2, S("自定义组")}};
    return w;
}

// The family's windows, each a row of the walk.
const walk::Row kWalks[] = {
    {"业务自动单号设置", Numbering}, {"单位信息", CompanyInfo}, {"用户设置", UserRights},
    {"企业税设置", TaxItems},        {"打开账套", Login},       {"更换操作员", ChangeOperator},
    {"更改密码", ChangePassword},    {"操作日志", WorkLog},     {"用户管理", UserList},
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
