/*
 * Builds the shell's small windows (start page, splash, about box, features text and wait message)
 * and does the work behind their buttons. The start page leads to the login window, the new-book
 * window or OpenSampleBook, and keeps its check box in the gSystem row blnDisplayBook.
 * OpenSampleBook checks the book on a local connection first and then replaces the shared login
 * state: gBookPath, gConn, gUserName, gUserGroup and gCurPeriod. RegisterShellWindows has to run
 * before the about and features windows can be had by name from WindowRegistry.
 */
#include "shell/shell_windows.h"

#include "common/error_text.h"

#include "common/kit/control_geometry.h"
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/module_colors.h"
#include "common/kit/res_pictures.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/user_rights.h"
#include "controls/kvbutton/kvbutton.h"
#include "platform/db/db_access.h"
#include "platform/os/twips.h"
#include "platform/os/ui.h"
#include "platform/widgets/rich_text_box.h"
#include "shell/book_check.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/shell_data.h"
#include "shell/shell_pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTimer>

namespace {

void Info(const QString& text) { ui::MsgBox(text, ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle)); }

void SetBack(QWidget* w, quint32 colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, kvcolor::ToQColor(colour));
    w->setPalette(pal);
    // A child widget does not paint its own background by default, so the palette colour would not
    // show without this.
    w->setAutoFillBackground(true);
}

} // namespace

void RegisterShellWindows() {
    WindowRegistry::RegisterMaker(QStringLiteral("frmMAbout"), [] { return new frmMAbout; });
    WindowRegistry::RegisterMaker(QStringLiteral("frmMNewInfo"), [] { return new frmMNewInfo; });
}

// Both features windows get their text here through FeaturesBox, so one edit changes both.
QString FeaturesText() {
    return QStringLiteral(
        "Lumera管理软件 新版特点\n"
        "\n"
        "一、产品概述\n"
        "Lumera管理软件是为中小商贸企业编写的业务与财务一体化管理软件。一个账套就是一个文件，"
        "销售、采购、库存、人事工资与财务在同一账套中处理，业务单据保存后自动生成会计凭证，"
        "让业务人员和财务人员在同一套数据上工作。\n"
        "\n"
        "二、产品主要特点\n"
        "1. 业务财务一体化：出库、入库、收款、付款、工资等业务自动过账，减少重复录入。\n"
        "2. 按仓库移动加权平均计算存货成本，随时掌握各仓库的库存数量与金额。\n"
        "3. 多级科目、多种凭证字方案，符合中国会计制度和记账习惯。\n"
        "4. 用户与权限：按菜单设置每个操作员可以查看、修改、删除和新增的功能。\n"
        "5. 导航图与树状菜单两种界面，常用功能一目了然；单据与报表均可预览和打印。\n"
        "6. 账套备份与恢复，数据安全有保障。\n"
        "\n"
        "三、各模块功能\n"
        "【通用设置】本单位信息、自动单号设置、用户管理、操作日志、账套参数。\n"
        "【销售管理】客户资料、货品定价与定价方案、销售订单、订单发货、现款销售、销售收款、"
        "销售退货、应收账款及各类销售报表。\n"
        "【财务管理】会计科目、转账设置、凭证录入、审核、登账、凭证查询、总账、明细账、日记账、"
        "科目余额表、试算平衡表、月末结转和自定义财务报表。\n"
        "【采购管理】供应商资料、采购订单、订单收货、付款处理、采购退货及采购报表。\n"
        "【库存管理】货品资料与类别、仓库设置、入库单、出库单、盘点登记、盘盈盘亏处理及库存报表。\n"
        "【人事工资】部门与员工资料、工资结构、工资数据输入、工资确认、工资发放、费用分配及工资报表。\n");
}

// Looks registry-style names up in a system-wide ini file. Backslashes become the slashes
// QSettings uses between groups: root R, path A\B and value C are read as "R/A/B/C". found
// separates a missing key from a value that is empty.
QString GetKeyValue(const QString& root, const QString& keyPath, const QString& valueName, bool* found) {
    QSettings reg(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("korvana"), QStringLiteral("registry"));
    QString path = keyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString key = root + QLatin1Char('/') + path + QLatin1Char('/') + valueName;
    if (!reg.contains(key)) {
        if (found) *found = false;
        return QString();
    }
    if (found) *found = true;
    const QVariant v = reg.value(key);
    bool isNumber = false;
    const qlonglong n = v.toLongLong(&isNumber);
    // A value held as an integer comes back as decimal digits, and one of another type as its
    // string form.
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) return QString::number(n);
    return v.toString();
}

// Tries two entries in turn. The first holds the full path of the program; the second holds a
// folder, to which the program's file name is added. A missing entry or a failed start falls
// through to the next step, and the message appears when neither way worked.
void StartSysInfo() {
    bool found = false;
    const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
    QString path =
        GetKeyValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"), &found);
    if (found && !path.isEmpty() && QProcess::startDetached(path, {})) return;
    path = GetKeyValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"),
                       &found);
    if (found) {
        const QString exe = path + QStringLiteral("/MSINFO32.EXE");
        if (QFileInfo::exists(exe) && QProcess::startDetached(exe, {})) return;
    }
    Info(QStringLiteral("此时系统信息不可用"));
}

bool OpenSampleBook(QString* readOnlyNotice) {
    const QString path = ProgramFolder() + QStringLiteral("/Sample.kv");
    if (!QFileInfo::exists(TrimSpaces(path))) {
        Info(QStringLiteral("样本账套Sample.kv不存在！"));
        return false;
    }
    // The book stays in this local connection until the checks have passed, so a refusal leaves
    // the current book and user as they were.
    ConnectionPtr conn = DbAccess::OpenDatabase(path);
    if (!conn) {
        // A more exact reason is shown when there is one; the general text covers the rest.
        const QString damaged = UnopenableBookRefusal(path);
        Info(damaged.isEmpty() ? QStringLiteral("账套文件有误！") : damaged);
        return false;
    }
    QString refusal = DamagedBookRefusalAtLogin(*conn);
    // Runs just when the first check found nothing, so the user is told one reason and not two.
    if (refusal.isEmpty()) refusal = UnusableBookRefusal(*conn, BookTemplatePath());
    if (!refusal.isEmpty()) {
        Info(refusal);
        return false;
    }
    const QString readOnly = ReadOnlyBookNotice(*conn);
    // From here on the sample book is the current one. It is opened without the login window, so
    // the user and group that window would supply are set here.
    gBookPath = path;
    gConn = conn;
    gUserName = QStringLiteral("System");
    gUserGroup = kAdminGroup;
    GuardLoggedInBook(*gConn);
    ui::Repaint(10);
    frmMain* main = frmMain::Instance();
    if (main) main->setWindowTitle(QStringLiteral("Lumera软件--") + gBookPath);
    // The loading calls take no connection, so they come after gConn has been set to the sample
    // book.
    try {
        gConn->OpenRecordset(QStringLiteral("Select * from aGLInfo"));
        LoadBookSettings();
        gCurPeriod = LoadCurrentPeriod();
        if (main) main->ShowStartedBook();
    } catch (const DbError& e) {
        ShowLoginDbError(e, true);
        return false;
    }
    // A caller that passes a pointer shows the notice itself, at its own moment, and gets the text
    // even when it is empty. Without a pointer the notice is shown here.
    if (readOnlyNotice)
        *readOnlyNotice = readOnly;
    else if (!readOnly.isEmpty())
        Info(readOnly);
    return true;
}

// ---- frmWelcome -------------------------------------------------------------

frmWelcome::frmWelcome(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(QStringLiteral("Lumera软件"));
    setWindowIcon(LoadResIcon(QStringLiteral("FRM")));
    // At 15 twips to the pixel this is 640 x 360, the space that the pixel positions below are
    // laid out in.
    geom::Resize(this, 9600, 5400);
    setFixedSize(size());
    SetBack(this, 0xC0C0C0);
    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("imgBanner"));
    // Takes a strip 125 rows high from the splash picture and enlarges it by 1.28, from 500 x 125
    // to 640 x 160.
    banner->setPixmap(SplashPicture().copy(0, 25, 500, 125).scaledToWidth(640, Qt::SmoothTransformation));
    banner->setGeometry(0, 0, 640, 160);
    // The names, the tips, the members and the button numbers of WelcomePicture share the index i,
    // so their order must agree.
    const char* names[] = {"kvbOpen", "kvbNew", "kvbCharacteristic", "kvbInstance", "kvbExit"};
    const char16_t* tips[] = {u"打开账套", u"新建账套", u"新版特点", u"样本账套", u"退出"};
    kvButton** made[] = {&kvbOpen, &kvbNew, &kvbCharacteristic, &kvbInstance, &kvbExit};
    for (int i = 0; i < 5; ++i) {
        auto* b = new kvButton(this);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->SetPicture(WelcomePicture(i, false));
        b->SetHotPicture(WelcomePicture(i, true));
        // The picture already carries the button's words, so the caption is a single blank.
        b->SetCaption(QStringLiteral(" "));
        b->setToolTip(QString::fromUtf16(tips[i]));
        b->setGeometry(20 + i * 122, 170, 116, 120);
        // The page is the first thing the program shows: Tab goes from button
        // to button and Space presses one, so a book is opened without the
        // mouse.
        b->setFocusPolicy(Qt::TabFocus);
        *made[i] = b;
    }
    chkDisplay = new QCheckBox(QStringLiteral("系统启动时不再显示本界面"), this);
    chkDisplay->setObjectName(QStringLiteral("chkDisplay"));
    chkDisplay->setGeometry(30, 318, 300, 24);
    SetBack(chkDisplay, 0xC0C0C0);
    // The page also works without the system database: when it is absent, closed or fails to read,
    // the box simply stays clear.
    if (gSysConn && gSysConn->IsOpen()) {
        try {
            bool found = false;
            const QString v = ReadSysVal(*gSysConn, QStringLiteral("blnDisplayBook"), &found);
            bool isNumber = false;
            const double n = v.trimmed().toDouble(&isNumber);
            // The stored value says whether to show the page, while the box says not to, so the
            // sense is turned round: "0" ticks it and "1" clears it. A missing row or text that is
            // no number leaves it clear.
            if (found) chkDisplay->setChecked(isNumber && n == 0);
        } catch (const DbError&) {}
    }
    connect(kvbOpen, &kvButton::Click, this, [this] {
        SaveSetting();
        // The start page is closed before the login window runs, so the two are not on screen
        // together. accept hides the dialog without destroying it, so this handler can go on.
        accept();
        // Has no parent, so the delete below is what frees it once the modal run ends.
        auto* login = new frmLogin;
        ui::ExecModal(login);
        delete login;
    });
    connect(kvbNew, &kvButton::Click, this, [this] {
        SaveSetting();
        accept();
        if (QWidget* w = WindowRegistry::GetByName(QStringLiteral("frmMNew"))) w->show();
    });
    // The start page stays open beneath the features text, so nothing is saved or accepted here.
    connect(kvbCharacteristic, &kvButton::Click, this, [this] {
        auto* notice = new frmNotice(this);
        ui::ExecModal(notice);
        delete notice;
    });
    connect(kvbInstance, &kvButton::Click, this, [this] {
        QString readOnly;
        // A failed opening leaves the start page up, so the user can choose another button.
        if (!OpenSampleBook(&readOnly)) return;
        accept();
        // Held back until the page has closed, which is why OpenSampleBook was given a pointer.
        if (!readOnly.isEmpty()) Info(readOnly);
    });
    connect(kvbExit, &kvButton::Click, this, [this] {
        SaveSetting();
        accept();
    });
}

void frmWelcome::SaveSetting() {
    if (!gSysConn || !gSysConn->IsOpen()) return;
    // The reverse of the box: ticked stores "0", the value the constructor reads as ticked.
    const QString value = chkDisplay->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    // An error is told to the user and goes no further, so the button that called this still
    // closes the page.
    try {
        // 0 changed rows means that the setting has no row yet, so it is added.
        if (gSysConn->Execute(QStringLiteral("Update gSystem Set SysVal=? where SysID='blnDisplayBook'"), {value}) == 0)
            gSysConn->Execute(QStringLiteral("Insert Into gSystem (SysID, SysNam, SysDep, SysVal) "
                                             "Values ('blnDisplayBook', '显示启动页', '启动时显示启动页', ?)"),
                              {value});
    } catch (const DbError& e) {
        Info(ErrorDescriptionText(e));
    }
}

// ---- frmSplash --------------------------------------------------------------

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    auto* picture = new QLabel(this);
    picture->setPixmap(SplashPicture());
    picture->setGeometry(0, 0, 500, 334);
    Label1 = new QLabel(QStringLiteral("正在进入系统,请稍侯......"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("楷体_GB2312"));
    f.setBold(true);
    f.setPointSize(15);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: white"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 280, 500, 40);
    resize(500, 334);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    // Qt stacks override cursors, so this one must be matched by exactly one restore. cursorSet_
    // records that the destructor owes it, and the wait cursor lasts as long as the object and not
    // just as long as the picture.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet_ = true;
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // A QTimer repeats by default, so it is stopped before the dialog is accepted. The 200 ms
        // tick needs a running event loop, such as the one of exec.
        Timer1->stop();
        accept();
    });
    Timer1->start();
    ui::Repaint();
}

frmSplash::~frmSplash() {
    if (cursorSet_) QApplication::restoreOverrideCursor();
}

// ---- frmMAbout --------------------------------------------------------------

frmMAbout::frmMAbout() {
    setObjectName(QStringLiteral("frmMAbout"));
    ApplyFormStyle(QStringLiteral("Others"), this, QStringLiteral("关于"));
    setWindowTitle(QStringLiteral("关于 Lumera2020"));
    // Scales the size the window has after ApplyFormStyle, so that call has to come first. The
    // twips in w and h then place the controls: with w = 6000 the title runs from 1500 to 5700,
    // which leaves 300 at the right.
    const int w = int(geom::Width(this) * 0.75);
    const int h = int(geom::Height(this) * 0.65);
    geom::Resize(this, w, h);
    setFixedSize(size());
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(LogoPicture());
    geom::SetGeometry(Image1, 300, 300, 960, 960);
    lblTitle = new QLabel(QStringLiteral("Lumera管理软件"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setPointSize(14);
    tf.setBold(true);
    lblTitle->setFont(tf);
    geom::SetGeometry(lblTitle, 1500, 300, w - 1800, 420);
    lblVersion = new QLabel(QStringLiteral("版本 1.5 "), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    geom::SetGeometry(lblVersion, 1500, 780, w - 1800, 300);
    lblDescription = new QLabel(QString(), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    geom::SetGeometry(lblDescription, 1500, 1100, w - 1800, 300);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    geom::SetGeometry(line, 200, 1500, w - 400, 30);
    lblDisclaimer =
        new QLabel(QStringLiteral("警告：本程序受著作权法和国际条约保护。未经授权擅自复制或传播本程序的全部或部分，"
                                  "将承担民事及刑事责任，并将在法律许可的范围内受到追究。"),
                   this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    // The text ends at w - 1700, left of the two buttons that begin at w - 1500.
    geom::SetGeometry(lblDisclaimer, 300, 1650, w - 2000, h - 1800);
    kvbOk = new kvButton(this);
    kvbOk->setObjectName(QStringLiteral("kvbOk"));
    kvbOk->SetCaption(QStringLiteral("确定"));
    geom::SetGeometry(kvbOk, w - 1500, 1700, 1200, 360);
    kvtSysInfo = new kvButton(this);
    kvtSysInfo->setObjectName(QStringLiteral("kvtSysInfo"));
    kvtSysInfo->SetCaption(QStringLiteral("系统信息"));
    geom::SetGeometry(kvtSysInfo, w - 1500, 2200, 1200, 360);
    connect(kvbOk, &kvButton::Click, this, [this] {
        // Inside an MDI area the form sits in a frame window, and closing just the form would
        // leave the frame behind, so the frame is closed instead.
        if (auto* sub = parentWidget(); sub && sub->inherits("QMdiSubWindow"))
            sub->close();
        else
            close();
    });
    connect(kvtSysInfo, &kvButton::Click, this, [] { StartSysInfo(); });
}

// ---- features windows -------------------------------------------------------

namespace {
// The box is made as a child of the given window and goes away with it, so callers keep a plain
// pointer.
RichTextBox* FeaturesBox(QWidget* parent) {
    auto* box = new RichTextBox(parent);
    box->setObjectName(QStringLiteral("RTBoxNewInfo"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    box->setFont(f);
    box->SetText(FeaturesText());
    box->SetLocked(true);
    return box;
}
void FitBox(QWidget* window, QWidget* box) {
    // Leaves 40 twips in each direction; qMax stops a window smaller than that from giving the box
    // a negative size.
    geom::SetGeometry(box, 0, 0, qMax(0, geom::Width(window) - 40), qMax(0, geom::Height(window) - 40));
}
} // namespace

frmNotice::frmNotice(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNotice"));
    setWindowTitle(QStringLiteral("新版特点"));
    // The box must exist before the first resize event, because resizeEvent hands it straight to
    // FitBox.
    RTBoxNewInfo = FeaturesBox(this);
    geom::Resize(this, 9000, 6600);
}

void frmNotice::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FitBox(this, RTBoxNewInfo);
}

// Shows the same text at the same size as frmNotice, but as a parentless window made through
// WindowRegistry; frmNotice is the dialog the start page runs modally.
frmMNewInfo::frmMNewInfo() {
    setObjectName(QStringLiteral("frmMNewInfo"));
    setWindowTitle(QStringLiteral("新版特点"));
    RTBoxNewInfo = FeaturesBox(this);
    geom::Resize(this, 9000, 6600);
}

void frmMNewInfo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitBox(this, RTBoxNewInfo);
}

// ---- frmMessage -------------------------------------------------------------

frmMessage::frmMessage() {
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(QStringLiteral("提示"));
    // The label is created empty; the text is left to the code that shows the window.
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    geom::SetGeometry(lblMessage, 300, 300, 4200, 600);
    geom::Resize(this, 4800, 1500);
    // Set on this window alone, unlike the application-wide cursor of frmSplash, so it shows while
    // the pointer is over the message.
    setCursor(Qt::WaitCursor);
}

frmMessage::~frmMessage() { unsetCursor(); }
