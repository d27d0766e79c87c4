#include "shell/main_window.h"

#include "common/error_text.h"

#include "common/book_settings.h"
#include "common/kit/control_geometry.h"
#include "common/field_value.h"
#include "common/kit/module_colors.h"
#include "common/kit/window_registry.h"
#include "common/kit/work_area.h"
#include "common/login_state.h"
#include "common/page_check.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "common/user_rights.h"
#include "platform/db/db_access.h"
#include "platform/os/twips.h"
#include "platform/os/later.h"
#include "platform/os/ui.h"
#include "platform/widgets/keyed_tree.h"
#include "platform/widgets/listbar.h"
#include "platform/widgets/status_bar.h"
#include "shell/book_copy.h"
#include "shell/dispatch.h"
#include "shell/help_viewer.h"
#include "shell/login.h"
#include "shell/navigator.h"
#include "shell/navigator_table.h"
#include "shell/prompt.h"
#include "shell/shell_data.h"
#include "shell/shell_pictures.h"
#include "shell/shell_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QPrinter>
#include <QUrl>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

QPointer<frmMain>& TheMain() {
    static QPointer<frmMain> main;
    return main;
}

constexpr int kListBarWidth = 1500; // twips
constexpr int kMenuOpenWidth = 3525;
constexpr int kTitleHeight = 600;
constexpr int kFrameMainHeight = 400;
constexpr int kPictureWidth = 1830;
constexpr int kMaxWorkGroups = 10;
constexpr const char* kMakerWebPage = "https://www.lumera.com.cn/";

// The menu items that open work windows (the standard opening). A null key
// leaves gMenuKey as it is; a null window marks an item with its own command;
// a null caption is a separator named by the id after its "-".
struct BusinessItem {
    const char* id;
    const char* menu;
    const char16_t* caption;
    const char* key;
    const char* window;
    bool mustStart;
};

const BusinessItem kBusinessItems[] = {
    {"ADB", "mnuMaintain", u"客户", "sCustomerList", "frmSCustomerList", false},
    {"CDA", "mnuMaintain", u"供应商", "pSupplierList", "frmPSupplierList", false},
    {"-mnu21", "mnuMaintain", nullptr, nullptr, nullptr, false},
    {"DAB", "mnuMaintain", u"货品", "iItemList", "frmIitemfind", false},
    {"DGA", "mnuMaintain", u"货品类别", "iItemCat", "frmIitemkind", false},
    {"DGB", "mnuMaintain", u"仓库设置", "iWarehouse", "frmIWareHouse", false},
    {"-mnuMA5", "mnuMaintain", nullptr, nullptr, nullptr, false},
    {"AGB", "mnuMaintain", u"货品定价", "sPriceAdjust", "frmSPriceAdjust", false},
    {"AGC", "mnuMaintain", u"定价方案", "sPricePlan", "frmSPricePlan", false},
    {"AGA", "mnuMaintain", u"货品价目表", "sPriceList", "frmSPriceList", false},
    {"-mnu22", "mnuMaintain", nullptr, nullptr, nullptr, false},
    {"EAA", "mnuMaintain", u"员工", "hEmployeeList", "frmHEmployeeList", false},
    {"EBC", "mnuMaintain", u"部门", "hDeptList", "frmHDeptList", false},
    {"ECA", "mnuMaintain", u"工资结构", "hSalaryItem", "frmHEmpSalaryItem", false},
    {"-mnuMA2", "mnuMaintain", nullptr, nullptr, nullptr, false},
    {"MNUArea", "mnuMaintain", u"地区设置", nullptr, "frmMArea", false},
    {"-mnuMA1", "mnuMaintain", nullptr, nullptr, nullptr, false},
    {"mnuIncomeTax", "mnuMaintain", u"个人税设置", nullptr, "frmMTax2", false},
    {"mnuCrpIncomeTax", "mnuMaintain", u"企业税设置", nullptr, "frmMTax1", false},
    {"-mnu23", "mnuMaintain", nullptr, nullptr, nullptr, false},
    {"BJB", "mnuMaintain", u"科目设置", "aAccSetup", "frmAccSetup", false},
    {"BJC", "mnuMaintain", u"转账设置", "aPostSetup", "frmAPostSet", false},
    {"mnuBeginBalance", "mnuMaintain", u"初始余额", "aInit", "frmAccInitialize", false},
    {"mnuAccIniBalEdit", "mnuMaintain", u"以往期间余额", "aInit", "frmAccIniBalEdit", false},
    // Before the start a stock-in slip is the book's opening stock.
    {"mnuBeginStock", "mnuMaintain", u"期初库存", "iIn", "frmIIn", false},
    {"BJE", "mnuMaintain", u"结算方式", "aPayTerms", "frmAPayTerms", false},
    {"ABA", "mnuOperation", u"销售订单", "sOrder", "frmSOrder", false},
    {"ABB", "mnuOperation", u"现款销售", "sCashSale", "frmSCashSale", false},
    {"ACB", "mnuOperation", u"销售订单发货", "sExec", "frmSExec", false},
    {"AEB", "mnuOperation", u"销售收款", "sCollection", "frmSCollection", false},
    {"-mnu31", "mnuOperation", nullptr, nullptr, nullptr, false},
    {"CBA", "mnuOperation", u"采购订单", "pOrder", "frmPOrder", false},
    {"CCA", "mnuOperation", u"采购订单收货", "pCheck", "frmPCheck", false},
    {"CEA", "mnuOperation", u"订单付款", "pInburse", "frmPPay", false},
    {"-mnu32", "mnuOperation", nullptr, nullptr, nullptr, false},
    {"DCA", "mnuOperation", u"入库单", "iIn", "frmIIn", false},
    {"DBA", "mnuOperation", u"出库单", "iOut", "frmIOut", false},
    {"DEA", "mnuOperation", u"盘点登记", "iCheck", "frmICheck", false},
    {"-mnu33", "mnuOperation", nullptr, nullptr, nullptr, false},
    {"BAA", "mnuOperation", u"凭证录入", "aVoucher", "frmAVoucher", true},
    {"ABC", "mnuBrowse", u"销售订单", "sOrderList", "frmSOrderList", false},
    {"ACA", "mnuBrowse", u"销售发货", "sExecList", "frmSExecList", false},
    {"AEC", "mnuBrowse", u"销售收款", "sCollectionList", "frmSCollectionList", false},
    {"AJB", "mnuBrowse", u"销售退货", "sReturnList", "frmSReturnList", false},
    {"-mnuS2", "mnuBrowse", nullptr, nullptr, nullptr, false},
    {"AEA", "mnuBrowse", u"应收账款", "sReceivable", "frmSReceiveable", false},
    {"-mnu41", "mnuBrowse", nullptr, nullptr, nullptr, false},
    {"CBD", "mnuBrowse", u"采购订单", "pOrderQuery", "frmPOrderList", false},
    {"CCB", "mnuBrowse", u"以往验收", "pCheckList", "frmPCheckList", false},
    {"CEB", "mnuBrowse", u"付款查询", "pInburseQuery", "frmPpayList", false},
    {"CFA", "mnuBrowse", u"采购退货", "pReturnList", "frmPReturnList", false},
    {"-mnu42", "mnuBrowse", nullptr, nullptr, nullptr, false},
    {"DBB", "mnuBrowse", u"出库明细", "iOutList", "frmIOutList", false},
    {"DCB", "mnuBrowse", u"入库明细", "iInList", "frmIInList", false},
    {"DEC", "mnuBrowse", u"盘点明细", "iCheckList", "frmICheckList", false},
    {"-mnu43", "mnuBrowse", nullptr, nullptr, nullptr, false},
    {"BBA", "mnuBrowse", u"总分类账", "aGL", "frmABookGL", true},
    {"BBB", "mnuBrowse", u"分类明细账", "aGSL", "frmABookSGL", true},
    {"AIA", "mnuReport", u"销售报表", "sReportFixed", "frmSfixreport", false},
    {"BIF", "mnuReport", u"财务报表", "aCustomReport", "frmACustomReport", true},
    {"CHA", "mnuReport", u"采购报表", "pReport", "frmPreport", false},
    {"DFA", "mnuReport", u"库存报表", "iReport", "frmIFixreport", false},
    {"EDB", "mnuReport", u"工资报表", "hSalaryReport", "frmHSalaryReport", false},
    {"-mnuMR1", "mnuReport", nullptr, nullptr, nullptr, false},
    {"ReportCenter", "mnuReport", u"报表中心", nullptr, "frmreportCenter", false},
    {"mnuMMyInfo", "mnuSetup", u"本单位信息", nullptr, "frmMMyInfo", false},
    {"mnuMNumberSetup", "mnuSetup", u"自动单号设置", nullptr, "frmMNoSnSet", false},
    {"-mnuMR2", "mnuSetup", nullptr, nullptr, nullptr, false},
    {"mnuDisplay", "mnuSetup", u"显示套账管理", nullptr, nullptr, false}, // the start-page switch
    {"-mnu71", "mnuSetup", nullptr, nullptr, nullptr, false},
    {"mnuFUserRight", "mnuSetup", u"用户设置", nullptr, "frmMUserSet", false},
    {"mnuFUser", "mnuSetup", u"用户管理", nullptr, "frmMUser", false},
    {"-mnu72", "mnuSetup", nullptr, nullptr, nullptr, false},
    {"mnuMLog", "mnuSetup", u"操作日志", nullptr, "frmMLog", false},
};

const BusinessItem* FindBusinessItem(const QString& id) {
    for (const BusinessItem& b : kBusinessItems)
        if (b.caption && QString::fromLatin1(b.id) == id) return &b;
    return nullptr;
}

void Info(const QString& text) { ui::MsgBox(text, ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle)); }

void ShowDbError(const DbError& e) { Info(ErrorDescriptionText(e)); }

quint32 ColourByModuleId(const QString& id) {
    static const QHash<QString, quint32> table{
        {QStringLiteral("A"), 0x91614B}, {QStringLiteral("B"), 0x4B8A9E}, {QStringLiteral("C"), 0x4B9E75},
        {QStringLiteral("D"), 0x9E9E4B}, {QStringLiteral("E"), 0x9E4B8A}, {QStringLiteral("F"), 0x4B619E},
        {QStringLiteral("G"), 0x4E4B9E}, {QStringLiteral("H"), 0x808080}, {QStringLiteral("T"), 0x4B8A9E}};
    return table.value(id, 0x808080);
}

// The colour by the first two characters of the module name; none when no word matches.
std::optional<quint32> ColourByModuleName(const QString& name) {
    static const std::pair<const char16_t*, quint32> table[] = {
        {u"销售", 0x91614B}, {u"财务", 0x4B8A9E}, {u"库存", 0x9E9E4B}, {u"采购", 0x4B9E75}, {u"人事", 0x9E4B8A},
        {u"工资", 0x9E4B8A}, {u"固定", 0x4B619E}, {u"经理", 0x4E4B9E}, {u"基础", 0x808080}, {u"成本", 0x4B8A9E}};
    const QString head = name.left(2);
    for (const auto& [word, colour] : table)
        if (head == QString::fromUtf16(word)) return colour;
    return std::nullopt;
}

void SetBack(QWidget* w, quint32 colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, kvcolor::ToQColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

class ClickPicture : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (onClick && rect().contains(e->position().toPoint())) onClick();
    }
};

} // namespace

frmMain* frmMain::Instance() { return TheMain().data(); }

frmMain::frmMain() {
    TheMain() = this;
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    RegisterShellWindows();
    BuildBody();
    BuildMenuBar();
    qApp->installEventFilter(this);

    // The load: no book is open yet.
    setWindowTitle(QStringLiteral("Lumera软件"));
    PictureVisible(false);
    MenuVisible(false);
    SetBack(body_, 0xFFFFFF);
    Picture3->hide();
    geom::SetHeight(picBottom, 330);
    geom::SetTop(StatusBarMain, 0);
    resize(1024, 720);
    LayoutMain();
}

frmMain::~frmMain() {
    qApp->removeEventFilter(this);
    if (TheMain() == this) TheMain() = nullptr;
}

// ---- menus ------------------------------------------------------------------

QAction* frmMain::MenuItem(const QString& name) const { return items_.value(name, nullptr); }
QMenu* frmMain::Menu(const QString& name) const { return menus_.value(name, nullptr); }

QAction* frmMain::AddMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    items_.insert(name, a);
    return a;
}

QAction* frmMain::AddSeparator(QMenu* menu, const QString& name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    items_.insert(name, a);
    return a;
}

QMenu* frmMain::AddTopMenu(const QString& name, const QString& caption) {
    QMenu* m = menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    items_.insert(name, m->menuAction());
    menus_.insert(name, m);
    return m;
}

void frmMain::BuildMenuBar() {
    const auto on = [this](QAction* a, std::function<void()> f) {
        connect(a, &QAction::triggered, this, [f = std::move(f)](bool) { f(); });
        return a;
    };
    // Items whose check mark their own command sets: the menu's toggle is undone first.
    const auto checkable = [this](QAction* a, bool checked, std::function<void()> f) {
        a->setCheckable(true);
        a->setChecked(checked);
        connect(a, &QAction::triggered, this, [a, f = std::move(f)](bool) {
            a->setChecked(!a->isChecked());
            f();
        });
        return a;
    };

    QMenu* file = AddTopMenu(QStringLiteral("mnuFile"), QStringLiteral("文件(&F)"));
    on(AddMenuItem(file, QStringLiteral("mnuOpenBookName"), QStringLiteral("打开套账"),
                   QKeySequence(QStringLiteral("Ctrl+O"))),
       [this] { OpenBook(); });
    on(AddMenuItem(file, QStringLiteral("mnuNewBookName"), QStringLiteral("新建套账")), [this] { NewBook(); });
    on(AddMenuItem(file, QStringLiteral("mnuBookParameter"), QStringLiteral("套账参数")), [this] { BookParameter(); });
    AddSeparator(file, QStringLiteral("mnu11"));
    on(AddMenuItem(file, QStringLiteral("mnuPrintsetup"), QStringLiteral("打印设置"),
                   QKeySequence(QStringLiteral("Ctrl+U"))),
       [this] {
           QPrinter printer;
           ui::ShowPrinterDialog(this, &printer); // a cancel ends the command silently
       });
    AddSeparator(file, QStringLiteral("mnu12"));
    on(AddMenuItem(file, QStringLiteral("mnuFileBackupTo"), QStringLiteral("备份到..."),
                   QKeySequence(QStringLiteral("Ctrl+B"))),
       [] { BackupBook(); });
    on(AddMenuItem(file, QStringLiteral("mnuFileRestore"), QStringLiteral("恢复从..."),
                   QKeySequence(QStringLiteral("Ctrl+R"))),
       [] { RestoreBook(); });
    AddSeparator(file, QStringLiteral("mnu13"));
    on(AddMenuItem(file, QStringLiteral("mnuUserPassword"), QStringLiteral("更改密码"),
                   QKeySequence(QStringLiteral("Ctrl+W"))),
       [] {
           auto* w = new frmMChgPW;
           ui::ExecModal(w);
           delete w;
       });
    on(AddMenuItem(file, QStringLiteral("mnuChangeOperator"), QStringLiteral("更换用户"),
                   QKeySequence(QStringLiteral("Ctrl+G"))),
       [this] { ChangeOperator(); });
    AddSeparator(file, QStringLiteral("mnu15"));
    on(AddMenuItem(file, QStringLiteral("mnuFileQuit"), QStringLiteral("关闭套账")), [this] { CloseBookView(); });
    on(AddMenuItem(file, QStringLiteral("mnuStart"), QStringLiteral("启用套账")), [this] { StartBook(); });
    AddSeparator(file, QStringLiteral("mnuS"));
    on(AddMenuItem(file, QStringLiteral("mnuExit"), QStringLiteral("退出系统")), [this] { close(); });

    AddTopMenu(QStringLiteral("mnuMaintain"), QStringLiteral("基础数据(&M)"));
    AddTopMenu(QStringLiteral("mnuOperation"), QStringLiteral("业务处理(&P)"));
    AddTopMenu(QStringLiteral("mnuBrowse"), QStringLiteral("业务浏览(&B)"));
    AddTopMenu(QStringLiteral("mnuReport"), QStringLiteral("报表中心(&R)"));
    AddTopMenu(QStringLiteral("mnuSetup"), QStringLiteral("系统设置(&S)"));
    // The menus in menu-bar order; the items in their menu's order.
    for (const BusinessItem& b : kBusinessItems) {
        QMenu* menu = Menu(QString::fromLatin1(b.menu));
        const QString id = QString::fromLatin1(b.id);
        if (!b.caption) {
            AddSeparator(menu, id.mid(1));
            continue;
        }
        QAction* a = AddMenuItem(menu, id, QString::fromUtf16(b.caption));
        if (b.window) on(a, [this, id] { OpenMenuItem(id); });
    }
    MenuItem(QStringLiteral("BJB"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    MenuItem(QStringLiteral("EAA"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    checkable(MenuItem(QStringLiteral("mnuDisplay")), false, [this] { DisplayClick(); });

    QMenu* window = AddTopMenu(QStringLiteral("mnuWindow"), QStringLiteral("窗口(&W)"));
    on(AddMenuItem(window, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("水平平铺")),
       [this] { TileWindows(true); });
    on(AddMenuItem(window, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("纵向平铺")),
       [this] { TileWindows(false); });
    on(AddMenuItem(window, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("排列图表")),
       [this] { ArrangeIcons(); });
    on(AddMenuItem(window, QStringLiteral("mnuCloseAll"), QStringLiteral("全部关闭")), [this] { CloseAllForms(); });
    AddSeparator(window, QStringLiteral("mnuMs4"));
    checkable(AddMenuItem(window, QStringLiteral("mnuFunctionTree"), QStringLiteral("树状菜单/导航图切换")), true,
              [this] { FunctionTreeClick(); });
    AddSeparator(window, QStringLiteral("mnuMS5"));
    checkable(AddMenuItem(window, QStringLiteral("mnuLogo"), QStringLiteral("显示公司及徽标")), true,
              [this] { LogoClick(); });
    AddSeparator(window, QStringLiteral("mnu81"));
    checkable(AddMenuItem(window, QStringLiteral("mnuWindowTwo"), QStringLiteral("允许打开2个窗体")), false,
              [this] { WindowTwoClick(); });
    checkable(AddMenuItem(window, QStringLiteral("mnuWindowFour"), QStringLiteral("允许打开4个窗体")), true,
              [this] { WindowFourClick(); });
    // The open child windows follow the items, listed afresh each time the menu opens.
    connect(window, &QMenu::aboutToShow, this, [this, window] { ListChildWindows(window); });

    QMenu* help = AddTopMenu(QStringLiteral("mnuHelp"), QStringLiteral("帮助(&H)"));
    on(AddMenuItem(help, QStringLiteral("mnuHelpContent"), QStringLiteral("目录")),
       [] { ShowHelpPage(QStringLiteral("contents.html")); });
    on(AddMenuItem(help, QStringLiteral("mnuHelpIndex"), QStringLiteral("索引")),
       [] { ShowHelpPage(QStringLiteral("index.html")); });
    on(AddMenuItem(help, QStringLiteral("mnuHelpSearch"), QStringLiteral("内容查找")),
       [] { ShowHelpPage(QStringLiteral("index.html")); });
    AddSeparator(help, QStringLiteral("mnu91"));
    on(AddMenuItem(help, QStringLiteral("mnuHelpConnect"), QStringLiteral("网上Lumera"),
                   QKeySequence(QStringLiteral("Ctrl+I"))),
       [] {
           // Handed to the desktop, which starts the browser on its own: no wait without a network.
           QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerWebPage)));
       });
    on(AddMenuItem(help, QStringLiteral("mnuHelpNew"), QStringLiteral("最新变化")), [] {
        if (!WindowLimitReached(false)) ShowWorkWindow(QStringLiteral("frmMNewInfo"));
    });
    AddSeparator(help, QStringLiteral("mnu92"));
    on(AddMenuItem(help, QStringLiteral("mnuH"), QStringLiteral("关于Lumera2020")), [] {
        if (!WindowLimitReached(false)) ShowWorkWindow(QStringLiteral("frmMAbout"));
    });

    // The work-group menu of the navigation bar: opened on a right click, never in the bar.
    MnuPop = AddTopMenu(QStringLiteral("MnuPop"), QStringLiteral("MenuPop"));
    on(AddMenuItem(MnuPop, QStringLiteral("mnuPopGAdd"), QStringLiteral("新增工作组")), [this] { mnuPopGAdd(); });
    on(AddMenuItem(MnuPop, QStringLiteral("mnuPopGDel"), QStringLiteral("删除工作组")), [this] { mnuPopGDel(); });
    AddSeparator(MnuPop, QStringLiteral("mnuPopF1"));
    on(AddMenuItem(MnuPop, QStringLiteral("mnuPopICopy"), QStringLiteral("复制菜单")), [this] { mnuPopICopy(); });
    on(AddMenuItem(MnuPop, QStringLiteral("mnuPopICut"), QStringLiteral("剪切菜单")), [this] { mnuPopICut(); });
    on(AddMenuItem(MnuPop, QStringLiteral("mnuPopIPlaster"), QStringLiteral("粘贴菜单")), [this] { mnuPopIPlaster(); });
    on(AddMenuItem(MnuPop, QStringLiteral("mnuPopIDel"), QStringLiteral("删除菜单")), [this] { mnuPopIDel(); });
    AddSeparator(MnuPop, QStringLiteral("mnuPop3"));
    on(AddMenuItem(MnuPop, QStringLiteral("mnuPopDefault"), QStringLiteral("默认设置")), [this] { mnuPopDefault(); });
    MnuPop->menuAction()->setVisible(false);
}

void frmMain::WindowTwoClick() {
    QAction* two = MenuItem(QStringLiteral("mnuWindowTwo"));
    QAction* four = MenuItem(QStringLiteral("mnuWindowFour"));
    if (two->isChecked()) {
        four->setChecked(true);
        two->setChecked(false);
    } else if (LoadedWindowCount() <= 3) {
        four->setChecked(false);
        two->setChecked(true);
    }
}

void frmMain::WindowFourClick() {
    QAction* two = MenuItem(QStringLiteral("mnuWindowTwo"));
    QAction* four = MenuItem(QStringLiteral("mnuWindowFour"));
    if (!four->isChecked()) {
        four->setChecked(true);
        two->setChecked(false);
    } else if (LoadedWindowCount() <= 3) {
        four->setChecked(false);
        two->setChecked(true);
    }
}

void frmMain::FunctionTreeClick() {
    QAction* tree = MenuItem(QStringLiteral("mnuFunctionTree"));
    tree->setChecked(!tree->isChecked());
    const bool treeLayout = tree->isChecked();
    picMenu->setVisible(treeLayout);
    if (treeLayout) {
        Picture3->hide();
        geom::SetHeight(picBottom, 330);
        geom::SetTop(StatusBarMain, 0);
    } else {
        geom::SetTop(Picture3, 0);
        Picture3->show();
        geom::SetHeight(picBottom, 780);
        geom::SetTop(StatusBarMain, 450);
    }
    LayoutMain();
}

void frmMain::SetItemVisible(const QString& name, bool visible) {
    if (QAction* a = MenuItem(name)) a->setVisible(visible);
}

void frmMain::SetItemEnabled(const QString& name, bool enabled) {
    if (QAction* a = MenuItem(name)) a->setEnabled(enabled);
}

void frmMain::MenuVisible(bool visible) {
    static const char* names[] = {
        "mnu11",        "mnuPrintsetup",     "mnuFileBackupTo", "mnuFileRestore",   "mnu12",
        "mnu13",        "mnuChangeOperator", "mnuUserPassword", "mnuBookParameter", "mnuMaintain",
        "mnuOperation", "mnuBrowse",         "mnuReport",       "mnuSetup",         "mnuWindow",
        "mnu15",        "mnuFileQuit",       "mnuStart"};
    for (const char* n : names) SetItemVisible(QString::fromLatin1(n), visible);
}

void frmMain::setInitialMenu() {
    SetItemVisible(QStringLiteral("mnuFile"), true);
    SetItemVisible(QStringLiteral("mnuMaintain"), true);
    for (const char* n : {"mnuOperation", "mnuBrowse", "mnuReport", "mnuSetup", "mnuWindow"})
        SetItemVisible(QString::fromLatin1(n), false);
    SetItemVisible(QStringLiteral("mnuStart"), true);
    picMenu->hide();
    SetItemVisible(QStringLiteral("mnuBeginBalance"), true);
    SetItemVisible(QStringLiteral("mnuAccIniBalEdit"), gCurPeriod > 1);
    SetItemVisible(QStringLiteral("mnuBeginStock"), true);
    for (const char* n : {"mnu11", "mnuPrintsetup", "mnu12", "mnuFileBackupTo", "mnuFileRestore", "mnu13",
                          "mnuUserPassword", "mnuChangeOperator", "mnu15", "mnuBookParameter", "mnuFileQuit"})
        SetItemVisible(QString::fromLatin1(n), false);
    for (const char* n : {"ADB", "CDA", "mnu21", "DAB", "DGA", "DGB", "mnuMA5", "AGB", "AGC", "AGA", "mnu22", "EAA",
                          "EBC", "ECA", "mnuMA2", "mnuMA1", "BJB", "BJC"})
        SetItemEnabled(QString::fromLatin1(n), true);
    LayoutMain();
}

void frmMain::setMainSystemSpecialMenu(bool visible) {
    for (const char* n : {"mnuFileBackupTo", "mnuFileRestore", "mnu12", "mnu13", "mnuDisplay"})
        SetItemVisible(QString::fromLatin1(n), visible);
    if (TrimSpaces(gUserGroup) != kCustomGroup) {
        SetItemVisible(QStringLiteral("mnuSetup"), true);
        for (const char* n : {"mnuFUser", "mnu71", "mnuMLog", "mnu72"}) SetItemVisible(QString::fromLatin1(n), visible);
    } else {
        SetItemVisible(QStringLiteral("mnuSetup"), false);
    }
}

void frmMain::mnuUser() {
    SetItemVisible(QStringLiteral("mnuFUserRight"), TrimSpaces(gUserGroup) != kCustomGroup);
    try {
        if (gSysConn) {
            const QString v = ReadSysVal(*gSysConn, QStringLiteral("blnDisplayBook"));
            if (QAction* a = MenuItem(QStringLiteral("mnuDisplay"))) {
                a->setCheckable(true);
                a->setChecked(v == QStringLiteral("1"));
            }
        }
    } catch (const DbError&) {}
}

void frmMain::PictureVisible(bool visible) {
    picTitle->setVisible(visible);
    picMenu->setVisible(visible);
    picBottom->setVisible(visible);
    verMenuMain->setVisible(visible);
    LayoutMain();
}

void frmMain::LoadTitle() {
    if (gConn && !gConn->IsOpen()) gConn->Open(gBookPath);
    QString company, logo;
    if (gConn) {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("Select * from cMyInfo"));
        if (!rs.IsEOF()) {
            company = FieldValue(rs.Fields(QStringLiteral("Company"))).toString();
            logo = FieldValue(rs.Fields(QStringLiteral("LogoPath"))).toString();
        }
    }
    lblTitle->setText(company);
    lblTitle->adjustSize();
    geom::Resize(imgIcon, 500, 500);
    if (logo.trimmed().isEmpty()) {
        imgIcon->clear();
    } else {
        const QImage img(logo);
        if (!img.isNull()) {
            // Hundredths of a millimetre: a picture of at most 5 x 5 mm keeps its size, a larger one fills the box.
            const auto hmm = [](int px, int dpm) { return px * 100000.0 / (dpm > 0 ? dpm : 3780); };
            const bool small =
                hmm(img.width(), img.dotsPerMeterX()) <= 500 && hmm(img.height(), img.dotsPerMeterY()) <= 500;
            imgIcon->setScaledContents(!small);
            if (small) imgIcon->setAlignment(Qt::AlignCenter);
            imgIcon->setPixmap(QPixmap::fromImage(img));
        }
    }
    SetPicMenuWidth(ListBarWidth() - 10);
}

// ---- set-up after a login ---------------------------------------------------

void frmMain::RefreshConnections() {
    const QString sysPath = gSysConn ? gSysConn->Path() : ProgramFolder() + QStringLiteral("/system.dat");
    // The same connection objects are opened again, so windows holding them keep working ones.
    if (gSysConn) {
        if (gSysConn->IsOpen()) gSysConn->Close();
        gSysConn->Open(sysPath);
    } else {
        gSysConn = std::make_shared<Connection>();
        gSysConn->Open(sysPath);
    }
    if (gConn) {
        if (gConn->IsOpen()) gConn->Close();
        gConn->Open(gBookPath);
    } else {
        gConn = std::make_shared<Connection>();
        gConn->Open(gBookPath);
    }
}

void frmMain::InitMain(bool isDefault) {
    if (!gSysConn) {
        gSysConn = DbAccess::OpenDatabase(ProgramFolder() + QStringLiteral("/system.dat"));
        if (!gSysConn) throw DbError(DbError::kFail, QStringLiteral("系统文件有误，请重新安装应用程序！"));
    } else {
        const QString path = gSysConn->Path();
        gSysConn->Close();
        gSysConn->Open(path);
    }
    if (isDefault)
        BuildDefaultListBar();
    else
        BuildListBar();
    GroupChange(verMenuMain->CurrentGroup(), verMenuMain->CurrentGroup());
    QScreen* screen = QGuiApplication::primaryScreen();
    const int screenTwips = twips::FromPixels(screen ? screen->geometry().width() : width());
    geom::SetWidth(StatusBarMain, screenTwips);
    ShowLoggedInUser();
    const int each = int(float(screenTwips) / 6.0f);
    for (int i = 1; i <= 6; ++i) StatusBarMain->SetPanelWidth(i, each);
}

void frmMain::BuildListBar() { BuildBar(false); }
void frmMain::BuildDefaultListBar() { BuildBar(true); }

void frmMain::BuildBar(bool byModuleName) {
    RefreshConnections();
    const bool admin = TrimSpaces(gUserGroup) == kAdminGroup;
    QString who;
    QVariantList whoParams;
    if (admin) {
        who = QStringLiteral("UserName='system'");
    } else {
        LoadUserRights(gUserName);
        who = QStringLiteral("UserName=? and IsReadable=1");
        whoParams << TrimSpaces(gUserName);
    }
    Recordset modules = gConn->OpenRecordset(QStringLiteral("Select * from guserform where ") + who +
                                                 QStringLiteral(" and length(MenuID)=1 order by MenuID"),
                                             whoParams);
    while (verMenuMain->GroupCount() > 1) verMenuMain->RemoveGroup(verMenuMain->GroupCount());
    verMenuMain->ClearPictures();
    if (verMenuMain->GroupCount() == 0) verMenuMain->AddGroup(QString(), QString());
    if (modules.IsEOF()) {
        ListBarGroup* g = verMenuMain->Group(1);
        g->SetCaption(QString());
        g->ClearItems();
        return;
    }
    int n = 0;
    for (; !modules.IsEOF(); modules.MoveNext()) {
        ++n;
        const QString id = FieldValue(modules.Fields(QStringLiteral("MenuID"))).toString();
        const QString name = FieldValue(modules.Fields(QStringLiteral("MenuName"))).toString();
        ListBarGroup* g = n <= verMenuMain->GroupCount() ? verMenuMain->Group(n) : nullptr;
        if (!g) {
            g = verMenuMain->AddGroup(QStringLiteral("~%1").arg(n), name);
            if (!g) continue;
        }
        // A key held by a later group of the last build is moved aside first.
        if (ListBarGroup* other = verMenuMain->GroupByKey(id); other && other != g)
            other->SetKey(QStringLiteral("~") + other->Key());
        g->SetKey(id);
        g->SetCaption(name);
        quint32 colour = ColourByModuleId(id);
        if (byModuleName) {
            const auto c = ColourByModuleName(name);
            colour = c ? *c : 0x808080;
        }
        g->SetBackColor(kvcolor::ToQColor(colour));
        g->SetForeColor(kvcolor::ToQColor(0xFFFFFF));
    }
    const int groups = verMenuMain->GroupCount();
    for (int i = 1; i <= groups; ++i) {
        ListBarGroup* g = verMenuMain->Group(i);
        g->ClearItems();
        QVariantList params = whoParams;
        params << g->Key();
        Recordset rows = gConn->OpenRecordset(QStringLiteral("Select * from guserform where ") + who +
                                                  QStringLiteral(" and length(MenuID)=2 and substr(MenuID,1,1)=?"
                                                                 " order by MenuID"),
                                              params);
        int m = 0;
        for (; !rows.IsEOF(); rows.MoveNext()) {
            const QString id = FieldValue(rows.Fields(QStringLiteral("MenuID"))).toString();
            ListBarItemPtr item = g->AddItem(id, FieldValue(rows.Fields(QStringLiteral("MenuName"))).toString(), ++m);
            if (!item) continue;
            QPixmap pm = MenuPicture(FieldValue(rows.Fields(QStringLiteral("MenuIco"))).toString());
            if (pm.isNull()) pm = MenuPicture(QStringLiteral("hezi06"));
            verMenuMain->AddPicture(id, pm);
            item->SetIcon(id);
            item->SetTag(FieldValue(rows.Fields(QStringLiteral("MenuKey"))).toString());
        }
    }
}

void frmMain::SetMenuVisibility() {
    try {
        if (gSysConn) {
            Recordset rs = gSysConn->OpenRecordset(QStringLiteral("Select * from [Menu] order by [MenuID]"));
            for (; !rs.IsEOF(); rs.MoveNext())
                SetItemEnabled(FieldValue(rs.Fields(QStringLiteral("MenuID"))).toString(), false);
        }
    } catch (const DbError&) {}
    try {
        if (!gConn) return;
        Recordset rs = TrimSpaces(gUserGroup) == kAdminGroup
                           ? gConn->OpenRecordset(QStringLiteral("SELECT * FROM [guserform] WHERE UserName='system' "
                                                                 "and length(MenuID)>0 ORDER BY [MenuID]"))
                           : gConn->OpenRecordset(QStringLiteral("SELECT * FROM [guserform] WHERE UserName=? and "
                                                                 "length(MenuID)=3 and IsReadable=1 ORDER BY [MenuID]"),
                                                  {TrimSpaces(gUserName)});
        for (; !rs.IsEOF(); rs.MoveNext())
            SetItemEnabled(FieldValue(rs.Fields(QStringLiteral("MenuID"))).toString(), true);
    } catch (const DbError&) {}
}

void frmMain::DrawMenu() {
    // The tree shows the entries of the user who clicked its item: after a
    // change of user they are the earlier user's, and would open windows
    // this user may not read. It waits empty for the next click.
    tvMenu->ClearNodes();
    tvMenu->ClearImages();
    TreeItemKey.clear();
    InitMain(false);
    SetMenuVisibility();
    SetItemEnabled(QStringLiteral("mnuHelp"), true);
    SetItemEnabled(QStringLiteral("mnuFile"), true);
    picBottom->show();
    picTitle->show();
    StatusBarMain->show();
    SetBack(body_, 0xFFFFFF);
    verMenuMain->show();
    SetPicMenuWidth(ListBarWidth() - 10);
    if (gConn && !gConn->IsOpen()) gConn->Open(gBookPath);
    Recordset rs = gConn->OpenRecordset(QStringLiteral("Select * From gUser Where username=?"), {gUserName});
    if (rs.IsEOF()) return;
    const QString last = FieldValue(rs.Fields(QStringLiteral("LastForm"))).toString();
    static const std::tuple<QChar, const char16_t*, quint32> table[] = {
        {u's', u"销售", 0x91614B}, {u'p', u"采购", 0x4B9E75}, {u'i', u"库存", 0x9E9E4B}, {u'a', u"财务", 0x4B8A9E},
        {u'f', u"固定", 0x4B619E}, {u'h', u"工资", 0x9E4B8A}, {u'o', u"其它", 0x808080}, {u'm', u"经理", 0x4E4B9E}};
    if (last.isEmpty()) return;
    for (const auto& [c, word, colour] : table) {
        if (last.at(0) != c) continue;
        const int groups = verMenuMain->GroupCount();
        for (int i = 1; i <= groups; ++i) {
            if (verMenuMain->Group(i)->Caption().startsWith(QString::fromUtf16(word))) {
                verMenuMain->SetCurrentGroup(i);
                SetBack(picTitle, colour);
            }
        }
    }
}

void frmMain::ShowStartedBook() {
    ShowLoggedInUser();
    MenuVisible(true);
    mnuUser();
    setMainSystemSpecialMenu(TrimSpaces(gUserGroup) == kAdminGroup);
    LoadTitle();
    DrawMenu();
    PictureVisible(true);
    for (const char* n : {"mnuBeginBalance", "mnuAccIniBalEdit", "mnuBeginStock", "mnuStart"})
        SetItemVisible(QString::fromLatin1(n), false);
    LayoutMain();
}

void frmMain::ShowLoggedInUser() { StatusBarMain->SetPanelText(1, QStringLiteral("用户名：") + gUserName); }

void frmMain::ShowBookNotStarted() {
    ShowLoggedInUser();
    setInitialMenu();
    LoadTitle();
    picTitle->show();
    LayoutMain();
}

void frmMain::SwitchToTreeLayout() {
    if (!Picture3->isHidden()) {
        Picture3->hide();
        geom::SetHeight(picBottom, 330);
        geom::SetTop(StatusBarMain, 0);
        geom::SetHeight(tvMenu, geom::Height(picMenu) - kFrameMainHeight + 100);
    }
    MenuItem(QStringLiteral("mnuFunctionTree"))->setChecked(true);
    LayoutMain();
}

// ---- the navigation bar and tree --------------------------------------------

void frmMain::GroupChange(ListBarGroup* newGroup, ListBarGroup* oldGroup) {
    if (!newGroup) return;
    Q_UNUSED(oldGroup);
    SetBack(picTitle, kvcolor::FromQColor(newGroup->BackColor()));
    PointerItemIndex = 1;
    CollapseMenuPanel();
}

void frmMain::KeyboardToNavigation() {
    if (QApplication::activeWindow() != this) return;
    for (const QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->isVisible()) return;
    // A control of the main window that has the keyboard keeps it.
    if (const QWidget* focus = QApplication::focusWidget();
        focus && focus != this && focus->isVisible() && focus->isEnabled())
        return;
    if (tvMenu->isVisible() && tvMenu->isEnabled())
        tvMenu->setFocus(Qt::OtherFocusReason);
    else if (QApplication::focusWidget() != this)
        // A book not yet started shows no navigation: the window holds the
        // keyboard itself, so that its keys (the menus' Alt keys) work.
        setFocus(Qt::OtherFocusReason);
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Back in front (a dialog over it closed: the new-book wizard, the
    // login) with no work window: the keyboard is not left on nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ui::Later(this, [this] { KeyboardToNavigation(); });
}

void frmMain::CollapseMenuPanel() {
    if (geom::Width(picMenu) == kMenuOpenWidth) SetPicMenuWidth(ListBarWidth() - 10);
}

void frmMain::ItemUnderPointer(ListBarItem* item) {
    if (!item) return;
    SetPicMenuWidth(item->Key() == TreeItemKey ? kMenuOpenWidth : ListBarWidth() - 10);
    PointerItemIndex = item->Index();
}

void frmMain::TreeCollapse() {
    if (QTreeWidgetItem* last = tvMenu->LastNode()) tvMenu->scrollToItem(last);
}

void frmMain::ListBarItemClick(ListBarItem* item) {
    if (!item || !gConn) return;
    TreeItemKey = item->Key();
    if (geom::Width(picMenu) < kMenuOpenWidth) SetPicMenuWidth(kMenuOpenWidth);
    tvMenu->ClearNodes();
    tvMenu->ClearImages();
    const QString grp = StripKeyPrefix(item->Key());
    const QChar letter = grp.isEmpty() ? QChar() : grp.at(0);
    static const QString letters = QStringLiteral("ABCDEFGO");
    static const int roots[] = {1, 2, 3, 4, 5, 6, 7, 8};
    static const char* subs[] = {"s_sublist", "a_sublist", "p_sublist", "I_sublist",
                                 "h_sublist", "f_sublist", "m_sublist", "p_sublist"};
    static const quint32 frames[] = {0x91614B, 0x4B8A9E, 0x4B9E75, 0x9E9E4B, 0x9E4B8A, 0x4B619E, 0x4E4B9E, 0x808080};
    int row = letters.indexOf(letter);
    if (letter == QLatin1Char('I')) row = 1;
    if (row < 0) row = 7;
    tvMenu->AddImage(QIcon(ModuleTreePicture(roots[row])));
    tvMenu->AddNode(QString(), tvwLast, QStringLiteral("Root"), item->Text().trimmed(), 1, 1);
    Recordset rs =
        TrimSpaces(gUserGroup) == kAdminGroup
            ? gConn->OpenRecordset(QStringLiteral("Select * from guserform Where userName='system' and "
                                                  "length(MenuID)=3 and substr(MenuID,1,2)=? Order by MenuID"),
                                   {grp})
            : gConn->OpenRecordset(QStringLiteral("Select * from guserform where userName=? and IsReadable=1"
                                                  " and length(MenuID)=3 and substr(MenuID,1,2)=? Order by MenuID"),
                                   {TrimSpaces(gUserName), grp});
    if (rs.IsEOF()) return;
    tvMenu->AddImage(QIcon(MenuPicture(QString::fromLatin1(subs[row]))));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        tvMenu->AddNode(QStringLiteral("Root"), tvwChild, FieldValue(rs.Fields(QStringLiteral("MenuKey"))).toString(),
                        FieldValue(rs.Fields(QStringLiteral("MenuName"))).toString().trimmed(), 2, 2);
    }
    if (QTreeWidgetItem* root = tvMenu->Node(QStringLiteral("Root"))) root->setExpanded(true);
    SetBack(frameMain, frames[row]);
}

void frmMain::TreeNodeClick(QTreeWidgetItem* node) {
    SetPicMenuWidth(ListBarWidth() - 10);
    if (WindowLimitReached(false)) return;
    OpenMenuKey(KeyedTree::KeyOf(node));
}

void frmMain::OpenMenuKey(const QString& menuKey) {
    if (menuKey.isEmpty()) return;
    if (!gConn || !gConn->IsOpen()) {
        // A book that cannot be opened again opens no window on it.
        try {
            if (!gConn) gConn = std::make_shared<Connection>();
            gConn->Open(gBookPath);
        } catch (const DbError& e) {
            Info(FailureText(e, QStringLiteral("账套文件有误！")));
            return;
        }
    }
    switch (menuKey.at(0).toLower().unicode()) {
        case 's': OpenSaleForm(menuKey); break;
        case 'a': OpenAccForm(menuKey); break;
        case 'p': OpenPurForm(menuKey); break;
        case 'i': OpenInvForm(menuKey); break;
        case 'h': OpenHrForm(menuKey); break;
        default: break;
    }
}

QList<QWidget*> frmMain::CloseAllForms() {
    WindowRegistry::CloseAll();
    // A window whose close was refused is still loaded; one that closed is not.
    const QList<QWidget*> open = WindowRegistry::Loaded();
    frmPrompt::pubShowMe(QString(), false, false, 0);
    if (QWidget* h = HelpViewer()) h->close();
    return open;
}

bool frmMain::CloseAllFormsBeforeChange() {
    const QList<QWidget*> open = CloseAllForms();
    if (open.isEmpty()) return true;
    QStringList titles;
    for (QWidget* w : open) {
        QString title = w->windowTitle();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && title.isEmpty())
            title = sub->windowTitle();
        titles << QStringLiteral("“") + title + QStringLiteral("”");
    }
    WindowRegistry::BringForward(open.first());
    Info(QStringLiteral("窗口") + titles.join(QStringLiteral("、")) +
         QStringLiteral("中的数据还没有保存，请先保存或放弃后再继续。"));
    return false;
}

// ---- business menus and module pictures -------------------------------------

void frmMain::OpenMenuItem(const QString& menuId) {
    const BusinessItem* b = FindBusinessItem(menuId);
    if (!b || !b->window) return;
    if (WindowLimitReached(false)) return;
    if (b->mustStart) {
        bool started = false;
        try {
            started = gConn && IsBookStarted(*gConn);
        } catch (const DbError&) {
            started = false;
        }
        if (!started) {
            Info(QStringLiteral("请首先进行财务初始化工作！"));
            return;
        }
    }
    if (!b->key) {
        ShowWorkWindow(QString::fromLatin1(b->window)); // the menu key stays as it is
        return;
    }
    OpenWorkWindow(QString::fromLatin1(b->window), QString::fromLatin1(b->key));
}

void frmMain::ModulePictureClick(int module) {
    static const char* letters[] = {"A", "B", "C", "D", "E"};
    if (module < 0 || module > 4) return;
    const QString letter = QString::fromLatin1(letters[module]);
    for (int i = 1; i <= verMenuMain->GroupCount(); ++i) {
        if (verMenuMain->Group(i)->Key().trimmed() == letter) {
            frmMemu::OpenBalloon(NavigatorTitle(module), Image[module]);
            return;
        }
    }
    Info(msg::NoRight());
}

// ---- layout -----------------------------------------------------------------

void frmMain::BuildBody() {
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(body_);
    body_->installEventFilter(this);

    picTitle = new QWidget(body_);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    lblTitle = new QLabel(QStringLiteral("请输入您的单位名称"), picTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setPointSize(14);
    tf.setBold(true);
    lblTitle->setFont(tf);
    lblTitle->setStyleSheet(QStringLiteral("color: white"));
    imgIcon = new QLabel(picTitle);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setScaledContents(true);
    geom::Resize(imgIcon, 500, 500);

    picMenu = new QWidget(body_);
    picMenu->setObjectName(QStringLiteral("picMenu"));
    verMenuMain = new ListBar(picMenu);
    verMenuMain->setObjectName(QStringLiteral("verMenuMain"));
    frameMain = new QFrame(picMenu);
    frameMain->setObjectName(QStringLiteral("frameMain"));
    lblMain = new QLabel(QStringLiteral("- 下级菜单 -"), frameMain);
    lblMain->setObjectName(QStringLiteral("lblMain"));
    lblMain->setAlignment(Qt::AlignCenter);
    lblMain->setStyleSheet(QStringLiteral("color: white"));
    SetBack(frameMain, 0x91614B);
    tvMenu = new KeyedTree(picMenu);
    tvMenu->setObjectName(QStringLiteral("tvMenu"));
    tvMenu->setHeaderHidden(true);
    geom::SetWidth(verMenuMain, kListBarWidth);
    geom::SetWidth(picMenu, kListBarWidth - 10);
    connect(verMenuMain, &ListBar::CurrentGroupChanged, this, &frmMain::GroupChange);
    connect(verMenuMain, &ListBar::ItemClick, this, &frmMain::ListBarItemClick);
    connect(tvMenu, &KeyedTree::NodeClick, this, &frmMain::TreeNodeClick);
    connect(tvMenu, &KeyedTree::Collapse, this, [this](QTreeWidgetItem*) { TreeCollapse(); });
    connect(verMenuMain, &ListBar::ItemHover, this, &frmMain::ItemUnderPointer);
    connect(verMenuMain, &ListBar::MouseUp, this, [this](int button, int, int, int) { ListBarMouseUp(button); });

    mdiArea = new QMdiArea(body_);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QBrush(Qt::white));
    SetWorkArea(mdiArea);
    // Once the last work window is gone (Ctrl+Q, its 退出, its close box)
    // the keyboard would be on nothing, and every key typed then lost.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
        if (!frame) ui::Later(this, [this] { KeyboardToNavigation(); });
    });

    picBottom = new QWidget(body_);
    picBottom->setObjectName(QStringLiteral("picBottom"));
    Picture3 = new QWidget(picBottom);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    SetBack(Picture3, 0xF0F0F0);
    for (int i = 0; i < 5; ++i) {
        auto* pic = new ClickPicture(Picture3);
        pic->setObjectName(QStringLiteral("Image%1").arg(i));
        pic->setPixmap(ModuleBarPicture(i));
        pic->setCursor(Qt::PointingHandCursor);
        pic->setToolTip(NavigatorTitle(i));
        geom::SetGeometry(pic, 0, 0, kPictureWidth, 450);
        pic->onClick = [this, i] { ModulePictureClick(i); };
        Image[i] = pic;
    }
    StatusBarMain = new StatusBar(picBottom);
    StatusBarMain->setObjectName(QStringLiteral("StatusBarMain"));
    StatusBarMain->setSizeGripEnabled(false);
    geom::SetHeight(StatusBarMain, 330);

    // A move of the pointer over these parts of the window closes the navigation panel.
    for (QWidget* w : {static_cast<QWidget*>(imgIcon), static_cast<QWidget*>(lblTitle), body_, mdiArea->viewport(),
                       picMenu, picTitle, static_cast<QWidget*>(StatusBarMain)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

int frmMain::ListBarWidth() const { return geom::Width(verMenuMain); }

void frmMain::SetPicMenuWidth(int tw) {
    geom::SetWidth(picMenu, tw);
    LayoutMain();
}

void frmMain::LayoutMain() {
    if (!body_) return;
    const int W = body_->width();
    const int H = body_->height();
    int top = 0;
    if (!picTitle->isHidden()) {
        picTitle->setGeometry(0, 0, W, twips::ToPixels(kTitleHeight));
        top = picTitle->height();
        lblTitle->move(twips::ToPixels(200), (picTitle->height() - lblTitle->height()) / 2);
        const int outer = twips::FromPixels(frameGeometry().width());
        geom::SetLeft(imgIcon, outer - 200 - geom::Width(imgIcon));
        geom::SetTop(imgIcon, (geom::Height(picTitle) - geom::Height(imgIcon)) / 2);
    }
    int bottom = 0;
    if (!picBottom->isHidden()) {
        bottom = twips::ToPixels(geom::Height(picBottom));
        picBottom->setGeometry(0, H - bottom, W, bottom);
        geom::SetHeight(picBottom, geom::Height(picBottom));
        Picture3->setGeometry(0, 0, W, twips::ToPixels(450));
        StatusBarMain->setGeometry(0, twips::ToPixels(geom::Top(StatusBarMain)), qMax(W, StatusBarMain->width()),
                                   twips::ToPixels(330));
    }
    int left = 0;
    const int midHeight = qMax(0, H - top - bottom);
    if (!picMenu->isHidden()) {
        const int mw = twips::ToPixels(geom::Width(picMenu));
        picMenu->setGeometry(0, top, mw, midHeight);
        geom::SetWidth(picMenu, geom::Width(picMenu));
        left = mw;
        // The resize rule of the navigation panel.
        const int inner = twips::FromPixels(midHeight);
        geom::Move(frameMain, ListBarWidth(), -90);
        geom::Resize(frameMain, kMenuOpenWidth - ListBarWidth(), kFrameMainHeight);
        lblMain->setGeometry(0, twips::ToPixels(90), frameMain->width(), frameMain->height() - twips::ToPixels(90));
        geom::SetHeight(verMenuMain, inner);
        geom::SetGeometry(tvMenu, ListBarWidth(), kFrameMainHeight - 90, kMenuOpenWidth - ListBarWidth(),
                          qMax(0, inner - (kFrameMainHeight - 90)));
    }
    mdiArea->setGeometry(left, top, qMax(0, W - left), midHeight);
    // The module pictures: six equal gaps across the outer width.
    std::array<int, 5> widths{};
    for (int i = 0; i < 5; ++i) widths[i] = geom::Width(Image[i]);
    if (auto lefts = ModulePictureLefts(twips::FromPixels(frameGeometry().width()), widths)) {
        for (int i = 0; i < 5; ++i) geom::SetLeft(Image[i], (*lefts)[i]);
    }
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutMain();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize) LayoutMain();
    if (event->type() == QEvent::MouseMove) {
        if (watched == picMenu) {
            // Over the list bar or the tree the panel stays as it is; the move goes no further.
            if (picMenu->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) return true;
            CollapseMenuPanel();
        } else if (watched == imgIcon || watched == lblTitle || watched == body_ || watched == mdiArea->viewport() ||
                   watched == picTitle || watched == StatusBarMain) {
            CollapseMenuPanel();
        }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        auto* w = qobject_cast<QWidget*>(watched);
        QWidget* target = w ? w->window() : QApplication::activeWindow();
        if (target == this) {
            QMdiSubWindow* sub = mdiArea->activeSubWindow();
            target = sub ? sub->widget() : nullptr;
            // A key sent to a work window inside the frame names that window.
            if (w && w != this) {
                for (QWidget* p = w; p; p = p->parentWidget()) {
                    if (auto* s = qobject_cast<QMdiSubWindow*>(p)) {
                        target = s->widget();
                        break;
                    }
                }
            }
        }
        ShowHelpContext(HelpContextOf(target));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- leaving ----------------------------------------------------------------

void frmMain::SaveMenuPath() {
    if (verMenuMain->isHidden() || !gConn || !gConn->IsOpen()) return;
    // A book found damaged keeps the layout it had: the layout is no work of
    // the user's to refuse.
    if (const std::shared_ptr<PageCheck> check = CurrentPageCheck();
        check && check->Now() == PageCheck::Verdict::Damaged)
        return;
    StoreMenuPath(*gConn, MenuPathText(*verMenuMain), gUserName);
}

void frmMain::SaveLastLogin() {
    if (!gSysConn || !gSysConn->IsOpen()) return;
    try {
        StoreLastLogin(*gSysConn, gBookPath, gUserName);
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
}

void frmMain::OpenBook() {
    if (!CloseAllFormsBeforeChange()) return;
    try {
        SaveMenuPath();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    auto* login = new frmLogin;
    ui::ExecModal(login);
    delete login;
}

void frmMain::ChangeOperator() {
    if (!CloseAllFormsBeforeChange()) return;
    try {
        SaveMenuPath();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    auto* w = new frmMChgUser;
    ui::ExecModal(w);
    delete w;
}

void frmMain::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // The end of the program does not wait for the check of the book's
    // pages: a book not checked yet keeps the layout it had.
    const std::shared_ptr<PageCheck> check = CurrentPageCheck();
    if (check && check->Now() == PageCheck::Verdict::Pending) {
        StopPageCheck();
    } else {
        try {
            SaveMenuPath();
        } catch (const DbError& e) {
            ShowDbError(e);
        }
    }
    SaveLastLogin();
    CloseAllForms();
    if (gSysConn && gSysConn->IsOpen()) gSysConn->Close();
    if (gConn && gConn->IsOpen()) gConn->Close();
    gSysConn.reset();
    gConn.reset();
    TreeItemKey.clear();
}

void frmMain::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

// ---- file and window commands -----------------------------------------------

void frmMain::NewBook() {
    if (!CloseAllFormsBeforeChange()) return;
    try {
        SaveMenuPath();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    QPointer<QWidget> w = WindowRegistry::GetByName(QStringLiteral("frmMNew"));
    if (!w) return;
    ui::ExecModal(w);
    if (w) delete w.data();
}

void frmMain::BookParameter() {
    if (WindowLimitReached(false)) return;
    gMenuKey.clear();
    QPointer<QWidget> w = WindowRegistry::GetByName(QStringLiteral("frmMBookParameter"));
    if (!w) return;
    ui::ExecModal(w);
    // Shown again next time from scratch: no hidden copy stays loaded.
    if (w) delete w.data();
}

void frmMain::CloseBookView() {
    try {
        SaveMenuPath();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    CloseAllForms();
    PictureVisible(false);
    MenuVisible(false);
    Picture3->hide();
    geom::SetHeight(picBottom, 330);
    geom::SetTop(StatusBarMain, 0);
    MenuItem(QStringLiteral("mnuFunctionTree"))->setChecked(true);
    LayoutMain();
}

void frmMain::StartBook() {
    if (ui::MsgBox(QStringLiteral("是否要启用账套？"), ui::vbYesNo | ui::vbInformation,
                   QString::fromUtf8(ui::kDefaultTitle)) != ui::vbYes)
        return;
    if (!gConn) return;
    try {
        if (!gConn->IsOpen()) gConn->Open(gBookPath);
        const int startMonth = GetStartMonth(*gConn);
        if (!CheckPeriodData(*gConn, startMonth)) return;
        const StartSums sums = ReadStartSums(*gConn, gAccStruct, gCurYear, startMonth);
        if (!sums.Balanced()) {
            Info(UnbalancedStartMessage(sums));
            return;
        }
        CloseAllForms();
        // The flag and the snapshot are kept together or not at all.
        const QString refusal = WriteBookStart(*gConn, gAccStruct, gCurYear, startMonth);
        if (!refusal.isEmpty()) {
            Info(refusal);
            return;
        }
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    Info(QStringLiteral("您已经通过账套启用前的各种工作，可以正式使用您的套账了"));
    ShowStartedBook();
}

void frmMain::DisplayClick() {
    QAction* a = MenuItem(QStringLiteral("mnuDisplay"));
    a->setChecked(!a->isChecked());
    if (!gSysConn || !gSysConn->IsOpen()) return;
    try {
        // A system database without the row gets it, so the switch always takes effect.
        StoreSysVal(*gSysConn, QStringLiteral("blnDisplayBook"), QStringLiteral("显示启动页"),
                    a->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmMain::LogoClick() {
    QAction* a = MenuItem(QStringLiteral("mnuLogo"));
    a->setChecked(!a->isChecked());
    picTitle->setVisible(a->isChecked());
    LayoutMain(); // the list bar takes the panel's new height
}

void frmMain::TileWindows(bool sideBySide) {
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized()) shown.append(sub);
    if (shown.isEmpty()) return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = shown[i];
        if (sub->isMaximized()) sub->showNormal();
        if (sideBySide) {
            const int x0 = area.width() * i / n;
            const int x1 = area.width() * (i + 1) / n;
            sub->setGeometry(x0, 0, x1 - x0, area.height());
        } else {
            const int y0 = area.height() * i / n;
            const int y1 = area.height() * (i + 1) / n;
            sub->setGeometry(0, y0, area.width(), y1 - y0);
        }
    }
}

void frmMain::ArrangeIcons() {
    const QRect area = mdiArea->viewport()->rect();
    int x = 0;
    int y = area.height();
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || !sub->isMinimized()) continue;
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        sub->move(x, y - size.height());
        x += size.width();
    }
}

void frmMain::ListChildWindows(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (a->property("childWindow").toBool()) delete a;
    // The order Ctrl+Tab and Ctrl+Shift+Tab go along.
    int n = 0;
    for (QMdiSubWindow* sub : WorkWindowsInOrder()) {
        if (n == 0) menu->addSeparator()->setProperty("childWindow", true);
        ++n;
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()));
        a->setProperty("childWindow", true);
        a->setCheckable(true);
        a->setChecked(sub == mdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> target = sub;
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) WindowRegistry::BringForward(target->widget());
        });
    }
}

// ---- work groups ------------------------------------------------------------

std::function<QDateTime()>& frmMain::KeyClock() {
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

QString frmMain::KeyStamp() const { return KeyClock()().toString(QStringLiteral("yyyyMMddhhmmss")); }

void frmMain::ListBarMouseUp(int button) {
    if (button == 2) MnuPop->popup(ui::CursorPos());
}

void frmMain::mnuPopGAdd() {
    if (verMenuMain->GroupCount() >= kMaxWorkGroups) {
        Info(QStringLiteral("最多只允许增加到10个工作组。"));
        return;
    }
    const QString forbidden = WorkGroupForbiddenChars();
    const QString name =
        ui::InputBox(QStringLiteral("请输入工作组名称不能包含") + forbidden + QStringLiteral("等符号。"),
                     QStringLiteral("新增工作组"), QStringLiteral("新增工作组"));
    if (IsBlank(name)) return;
    for (const QChar c : name) {
        if (forbidden.contains(c)) {
            Info(QStringLiteral("工作组名称不能包含") + forbidden + QStringLiteral("等符号。"));
            return;
        }
    }
    verMenuMain->AddGroup(KeyStamp() + QLatin1Char('_') + name, name);
    if (ListBarGroup* last = verMenuMain->Group(verMenuMain->GroupCount())) {
        last->SetBackColor(kvcolor::ToQColor(0x808080));
        last->SetForeColor(kvcolor::ToQColor(0xFFFFFF));
    }
}

void frmMain::mnuPopGDel() {
    if (verMenuMain->GroupCount() <= 1) {
        Info(QStringLiteral("不能删除所有的工作组。"));
        return;
    }
    verMenuMain->RemoveGroup(verMenuMain->CurrentGroupIndex());
    GroupChange(verMenuMain->CurrentGroup(), verMenuMain->CurrentGroup());
}

void frmMain::mnuPopICopy() {
    ListBarGroup* g = verMenuMain->CurrentGroup();
    if (!g || g->ItemCount() < 1) return;
    ClipboardItem.reset();
    ClipboardItem = g->Item(PointerItemIndex);
    ClipboardMode = 1;
}

void frmMain::mnuPopICut() {
    ListBarGroup* g = verMenuMain->CurrentGroup();
    if (!g || g->ItemCount() < 1) return;
    ClipboardItem.reset();
    ClipboardItem = g->Item(PointerItemIndex);
    g->RemoveItem(PointerItemIndex);
    ClipboardMode = 2;
}

void frmMain::mnuPopIDel() {
    ListBarGroup* g = verMenuMain->CurrentGroup();
    if (!g || g->ItemCount() < 1) return;
    g->RemoveItem(PointerItemIndex);
}

void frmMain::mnuPopIPlaster() {
    ListBarGroup* g = verMenuMain->CurrentGroup();
    if (ClipboardMode == 1) {
        const QString key = ClipboardItem ? ClipboardItem->Key() : QString();
        const int at = key.lastIndexOf(QLatin1Char('_'));
        const QString base = at < 0 ? key : key.mid(at + 1);
        if (IsBlank(base)) {
            ClipboardMode = 0;
            return;
        }
        if (g) {
            if (ListBarItemPtr item = g->AddItem(KeyStamp() + QLatin1Char('_') + base, ClipboardItem->Text())) {
                item->SetIcon(ClipboardItem->Icon());
                item->SetTag(ClipboardItem->Tag());
            }
        }
    } else if (ClipboardMode == 2) {
        if (ClipboardItem) ClipboardItem->SetGroup(verMenuMain->CurrentGroupIndex());
        ClipboardMode = 1;
    } else {
        return;
    }
    if (g) PointerItemIndex = g->ItemCount();
}

void frmMain::mnuPopDefault() { InitMain(true); }
