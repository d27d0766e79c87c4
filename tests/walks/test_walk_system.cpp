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
#include "system/frm_m_user_set.h"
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

// The message a stop's key brings up, answered by its one button.
walk::Expect Says(const QString& text) {
    return [text](UiScript& ui) { ui.ExpectMessage(text); };
}

// 业务自动单号设置: the grid takes the keyboard on the first rule's prefix
// (past the heading row of the sales documents); Enter goes along the cells a
// rule takes that take typed text, past the date switch (a check box, reached
// by Tab and turned off by Space), the counter and its step only once the
// switch is off, then to the next rule, past the next heading: the letter
// typed after the next rule's prefix lands in the prefix of the one after.
// A save with the step left empty is refused, and the step's cell asks for it.
Walk Numbering() {
    Walk w;
    w.windowClass = S("frmMNoSnSet");
    w.stops = {
        {S("vsF@2,2"), S("xd"), Qt::Key_Tab},
        {S("vsF@2,3"), S(" ")},
        {S("vsF@2,5"), S("0001")},
        walk::Key(S("vsF@2,6"), QString(), Qt::Key_S, Qt::ControlModifier, Says(S("单号增量必须大于0"))),
        {S("vsF@2,6"), S("2")},
        {S("vsF@3,2")},
        {S("vsF@4,2"), S("q")},
        {S("vsF@6,2"), S("PO"), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.checks = {
        {S("select SysPreNo||'|'||blnTime||'|'||SysValue||'|'||Increment from gAutoOddNumber where SysID='ACSOrderNo'"),
         S("XD|0|0001|2")},
        {S("select SysPreNo||'|'||blnTime from gAutoOddNumber where SysID='AESReturnNo'"), S("Q|1")},
        {S("select SysPreNo||'|'||blnTime from gAutoOddNumber where SysID='CBPorder'"), S("PO|1")},
    };
    w.noKeyAfterSave = S("the rules stay shown after the save, for more changes, the keyboard where it was");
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
    w.noKeyAfterSave = S("the company stays shown after the save, the keyboard where it was");
    return w;
}

// Every column of the rows of a table that the condition picks, each quoted
// (so that an empty text and a missing value differ), the rows in order.
QString Every(const char* table, const char* columns, const char* where = "1", const char* order = "rowid") {
    QStringList quoted;
    for (const QString& c : S(columns).split(u',')) quoted << QStringLiteral("quote(%1)").arg(c);
    return QStringLiteral("select group_concat(r, ' / ') from (select %1 as r from %2 where %3 order by %4)")
        .arg(quoted.join(QStringLiteral("||'|'||")), S(table), S(where), S(order));
}

// A second user of the book, with a password, for the login windows.
void Clerk(TestBook& book) {
    book.Exec(S("INSERT INTO gUser (UserName,EmpName,UserGroup,PassWord) VALUES ('clerk','张敏','自定义组','pw1')"));
}

// 单位信息, the stored company walked after 修改 by Enter alone and saved:
// every column as it was (the tax items are shown by name and stored by code).
Walk CompanyInfoUnchanged() {
    Walk w;
    w.windowClass = S("frmMMyInfo");
    w.firstWord = S("修改");
    w.first = Says(S("现在已允许您修改数据了"));
    for (const char* box : {"kvtProvince", "txtCity", "txtEAddress", "txtEpost", "txtEman", "txtEphone", "txtEtaxNo",
                            "txtEBankName", "txtEBankNo", "kvtCrpIncomTax", "kvtValueAddedTax", "kvtSalesTax"})
        w.stops << walk::At(S(box));
    w.stops << walk::Key(S("kvtSalesAppendTax"), QString(), 0);
    w.unchanged = {Every("cMyInfo",
                         "Company,LogoPath,Province,City,AddressInlaw,PostalCode,Lawman,Phone,TaxNo,BankName,BankNo,"
                         "CrpIncomTax,ValueAddedTax,SalesTax,SalesAppendTax")};
    w.noKeyAfterSave = S("the company stays shown after the save, the keyboard where it was");
    return w;
}

// 用户设置, a new user: the name, the group picked by its button (the box
// takes no key, and Enter passes it by), the password, an employee's code typed (one not on file
// is emptied and asked for again; left empty, the box passes), the password again; a confirmation that
// differs empties both and asks for the password again, and the employee's
// code typed the second time is found. Then by Tab (Enter passes the rights,
// check boxes every one) into the rights grid on the first module's 浏览,
// along the boxes of the module and of its first group (unticked by Space,
// which unticks the rows under them too).
Walk UserRights() {
    Walk w;
    w.windowClass = S("frmMUserSet");
    w.stops = {
        {S("txtUserName"), S("lisi")},
        // The group box takes no key: Enter passes it, and its button picks
        // the group; the click leaves the keyboard in the box, Enter goes on.
        walk::PickedBy(S("txtPassword"), S("kvUserGroup"), S("自定义组")),
        {S("kvUserGroup")},
        {S("txtPassword"), S("Ab1")},
        walk::At(S("txtPasswordAgain"), S("Ab2"), Says(S("你两次输入的密码不相同，请重新输入！"))),
        {S("txtPassword"), S("Ab1")},
        {S("txtPasswordAgain"), S("Ab1")},
        walk::Unknown(S("kvEmpID"), S("999")),
        {S("kvEmpID"), S("004"), Qt::Key_Tab},
        {S("vsF1@1,1"), S(" "), Qt::Key_Tab},
        {S("vsF1@1,2"), QString(), Qt::Key_Tab},
        {S("vsF1@1,3"), QString(), Qt::Key_Tab},
        {S("vsF1@1,4"), QString(), Qt::Key_Tab},
        {S("vsF1@2,1"), QString(), Qt::Key_Tab},
        {S("vsF1@2,2"), S(" "), Qt::Key_Tab},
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

// A stored user of the book's own group with rights of his own: every
// right but 删除 of the sales windows.
void ClerkWithRights(TestBook& book) {
    Clerk(book);
    book.Exec(S("INSERT INTO guserform (UserName,MenuID,MenuName,MenuKey,MenuIco,IsReadable,IsEditable,IsDeletable,"
                "IsAddNew) SELECT 'clerk',MenuID,MenuName,MenuKey,MenuIco,IsReadable,IsEditable,MenuID NOT LIKE 'A%',"
                "IsAddNew FROM guserform WHERE UserName='System'"));
}

// 用户设置, a stored user shown (as 用户管理 shows him) and walked after
// 修改 by Enter alone: the password, the employee (his name shown, no code),
// the confirmation, then by Tab (the rights are check boxes, which Enter
// passes) every box of the rights grid; saved: the user and every rights row
// as they were.
Walk UserUnchanged() {
    Walk w;
    w.windowClass = S("frmMUserSet");
    w.fixture = ClerkWithRights;
    w.open = [] {
        auto* users = qobject_cast<frmMUserSet*>(WindowRegistry::GetByName(S("frmMUserSet")));
        QString name = S("clerk");
        if (users) users->ShowData(name);
        return static_cast<QWidget*>(users);
    };
    w.firstWord = S("修改");
    w.first = Says(S("现在已允许您修改数据了"));
    w.stops = {{S("txtPassword")}, {S("txtPasswordAgain")}, {S("kvEmpID"), QString(), Qt::Key_Tab}};
    // The book's 36 module and group rows are shown (the groups folded), four boxes each.
    for (int row = 1; row <= 36; ++row)
        for (int col = 1; col <= 4; ++col) w.stops << Stop{S("vsF1@%1,%2").arg(row).arg(col), QString(), Qt::Key_Tab};
    w.stops.last().key = 0;
    w.saved = [](UiScript& ui) {
        ui.ExpectMessage(S("原来的记录将全部被覆盖，你确定要进行修改吗？"), ui::vbYes)
            .ExpectMessage(S("权限配置成功！"));
    };
    w.unchanged = {
        Every("gUser", "UserName,EmpName,UserGroup,PassWord,BuiltDate,Canceled,MenuPath,LastForm", "UserName='clerk'"),
        Every("guserform", "UserName,MenuID,MenuName,MenuKey,MenuIco,IsReadable,IsEditable,IsDeletable,IsAddNew",
              "UserName='clerk'", "MenuID")};
    // After the save the window starts a new user in its first field.
    w.afterSave = S("txtUserName");
    return w;
}

// 企业税设置, a new item in the window's order: name, code, tax office,
// note, the kind (比例税 by the arrow), the rate and the account, on to the
// list of items. A save without the rate is refused and the rate box asks
// for it.
Walk TaxItems() {
    Walk w;
    w.windowClass = S("frmMTax1");
    w.stops = {
        {S("txtTaxName"), S("消费税")},
        {S("kvtTaxCode"), S("10")},
        {S("kvtTaxBureau"), S("国家税务局")},
        // The kind's options are reached by Tab (Enter passes them).
        {S("txtNote"), S("消费"), Qt::Key_Tab},
        {S("OptValueAddedTax"), QString(), Qt::Key_Right},
        {S("OptScale")},
        {S("txtTaxRate")},
        walk::Key(S("kvtAcc"), S("2171"), Qt::Key_S, Qt::ControlModifier,
                  Says(S("必需的资料填写不全，请注意必须填写所有必需的数据。"))),
        {S("txtTaxRate"), S("5")},
        // Enter passes the list of items, which is read, round to the name.
        {S("kvtAcc")},
        {S("txtTaxName"), QString(), 0},
    };
    w.checks = {
        {S("select TaxName||'|'||TaxType||'|'||TaxRate||'|'||TaxBureau||'|'||AccID||'|'||TNote from "
           "gCorporationIncomeTax where TaxCode='10'"),
         S("消费税|2|0.05|国家税务局|2171|消费")},
    };
    return w;
}

// 企业税设置, a stored item found by its code (the window shows it
// locked), walked after 修改 by Enter alone and saved: the item as it was.
Walk TaxItemUnchanged() {
    Walk w;
    w.windowClass = S("frmMTax1");
    w.fixture = [](TestBook& book) {
        book.Exec(S("INSERT INTO gCorporationIncomeTax (TaxCode,TaxName,TaxType,TaxRate,TaxBureau,AccID,TNote) "
                    "VALUES ('10','消费税','2',0.05,'国家税务局','2171','消费')"));
    };
    Stop edit = walk::Key(QString(), QString(), 0, Qt::NoModifier, Says(S("现在已允许您修改数据了")));
    edit.press = S("修改");
    // The stored item shown locked leaves no box open: the keyboard is on the
    // list, the one control that still takes the arrows.
    edit.noKey = true;
    w.stops = {
        {S("txtTaxName")},
        {S("kvtTaxCode"), S("10")},
        edit,
        {S("txtTaxName")},
        {S("kvtTaxCode")},
        {S("kvtTaxBureau")},
        // Enter passes the kind's options.
        {S("txtNote")},
        {S("txtTaxRate")},
        // Enter passes the list of items, which is read, round to the name.
        {S("kvtAcc")},
        {S("txtTaxName"), QString(), 0},
    };
    w.unchanged = {
        Every("gCorporationIncomeTax", "TaxCode,TaxName,TaxType,TaxRate,TaxBureau,AccID,TNote", "TaxCode='10'")};
    return w;
}

// 用户设置 by Enter alone, the boxes as they are read: the name, the group
// picked by its button, the password and its confirmation, then the employee,
// whose Enter passes the rights (check boxes, reached by Tab) and comes round
// past the name and the group to the password; nothing typed for one box
// lands in another.
Walk UserByEnter() {
    Walk w;
    w.windowClass = S("frmMUserSet");
    w.stops = {
        {S("txtUserName"), S("u9")},
        walk::PickedBy(S("txtPassword"), S("kvUserGroup"), S("自定义组")),
        {S("kvUserGroup")},
        {S("txtPassword"), S("ab")},
        {S("txtPasswordAgain"), S("ab")},
        {S("kvEmpID"), S("001")},
        {S("txtPassword"), QString(), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("权限配置成功！")); };
    w.checks = {{S("select u.UserName||'|'||u.PassWord||'|'||(u.EmpName=e.EmpName) from gUser u, gEmployee e "
                   "where u.UserName='u9' and e.EmpID='001'"),
                 S("u9|ab|1")}};
    return w;
}

// 企业税设置 by Enter alone: the rate typed after Enter from the note lands
// in the rate, past the kind's options, and Enter from the account passes
// the list of items.
Walk TaxItemByEnter() {
    Walk w;
    w.windowClass = S("frmMTax1");
    w.stops = {
        {S("txtTaxName"), S("印花税")},  {S("kvtTaxCode"), S("11")}, {S("kvtTaxBureau"), S("地方税务局")},
        {S("txtNote"), S("合同")},       {S("txtTaxRate"), S("3")},  {S("kvtAcc"), S("2171")},
        {S("txtTaxName"), QString(), 0},
    };
    w.checks = {{S("select TaxName||'|'||TaxRate||'|'||AccID||'|'||TNote from gCorporationIncomeTax where "
                   "TaxCode='11'"),
                 S("印花税|0.03|2171|合同")}};
    return w;
}

// 企业税设置, the stored item after 修改: a new name typed and the code
// left as it was, then a new rate: the item is saved with the name and rate
// the screen showed, not its stored name.
Walk TaxItemRenamed() {
    Walk w = TaxItemUnchanged();
    w.stops[3] = {S("txtTaxName"), S("Z")};
    w.stops[7] = {S("txtTaxRate"), S("2")};
    w.unchanged.clear();
    w.checks = {{S("select TaxName||'|'||TaxRate from gCorporationIncomeTax where TaxCode='10'"), S("Z|0.02")}};
    return w;
}

QString LoggedIn() { return gUserName + u'|' + gUserGroup; }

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

// 打开账套 with a user name the book has not: the attempt is counted and
// said, the keyboard back in the user's name with what was typed selected,
// so the name typed at once replaces it; the clerk then logs in.
Walk LoginUnknownUser() {
    Walk w = Login();
    w.stops[1] = {S("txtUserName"), S("nobody")};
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

// 更换操作员 with a user name the book has not: "无效操作员", the keyboard
// kept in the password; the name mended by Shift+Tab, the clerk takes over.
Walk ChangeOperatorUnknownUser() {
    Walk w = ChangeOperator();
    w.stops = {
        {S("txtUserName"), S("nobody")},
        walk::At(S("txtPassword"), S("pw1"), Says(S("无效操作员"))),
        walk::Key(S("txtPassword"), QString(), Qt::Key_Tab, Qt::ShiftModifier),
        {S("txtUserName"), S("clerk")},
        {S("txtPassword"), S("pw1")},
    };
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
// Enter passes the list round to the user. The book holds entries of two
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
        // Past the list, which takes no typed text, Enter comes round to the
        // first box, past the options.
        walk::Key(S("kvTUser"), QString(), 0),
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

// 用户管理: the group chosen by the arrows (自定义用户), where Enter keeps the
// keyboard (the list takes no typed text); 查询 lists the group's users.
Walk UserList() {
    Walk w;
    w.windowClass = S("frmMUser");
    w.fixture = Clerk;
    w.stops = {
        walk::Key(S("optAllUser"), QString(), Qt::Key_Right),
        walk::Key(S("optAdmin"), QString(), Qt::Key_Right),
        {S("optCustom")},
        walk::Key(S("optCustom"), QString(), 0),
    };
    w.saveWord = S("查询");
    w.shown = {{S("vsF1"), 0, S("clerk")}, {S("vsF1"), 2, S("自定义组")}};
    return w;
}

// The family's windows, each a row of the walk.
const walk::Row kWalks[] = {
    {"业务自动单号设置", Numbering},
    {"单位信息", CompanyInfo},
    {"单位信息 修改不变", CompanyInfoUnchanged},
    {"用户设置", UserRights},
    {"用户设置 按阅读顺序", UserByEnter},
    {"用户设置 修改不变", UserUnchanged},
    {"企业税设置", TaxItems},
    {"企业税设置 选项和列表不停", TaxItemByEnter},
    {"企业税设置 修改不变", TaxItemUnchanged},
    {"企业税设置 修改名称", TaxItemRenamed},
    {"打开账套", Login},
    {"打开账套 用户名不存在", LoginUnknownUser},
    {"更换操作员 用户名不存在", ChangeOperatorUnknownUser},
    {"更换操作员", ChangeOperator},
    {"更改密码", ChangePassword},
    {"操作日志", WorkLog},
    {"用户管理", UserList},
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
