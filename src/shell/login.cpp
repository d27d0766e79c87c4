/*
 * Holds the three dialogs that decide who works in which book: frmLogin opens a book and logs a
 * user in, frmMChgUser changes the user of the open book, and frmMChgPW sets that user's password.
 * They share the session globals gConn, gBookPath, gUserName and gUserGroup, and write them only
 * once their checks have passed. A login checks the file first, then the user, then the tables;
 * after that it upgrades the book, loads its settings and has the main window build its menus. The
 * two smaller dialogs go through ReopenBook before they touch the book.
 */
#include "shell/login.h"

#include "common/kit/ask_again.h"
#include "common/kit/control_geometry.h"
#include "common/book_settings.h"
#include "common/error_text.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/module_colors.h"
#include "common/kit/res_pictures.h"
#include "common/kit/toolbar_host.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/schema_upgrade.h"
#include "common/text_procs.h"
#include "common/user_rights.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/db_access.h"
#include "platform/db/engine_error.h"
#include "platform/db/transaction.h"
#include "platform/os/box_rules.h"
#include "platform/os/later.h"
#include "platform/os/text_line.h"
#include "platform/os/twips.h"
#include "platform/os/ui.h"
#include "shell/book_check.h"
#include "shell/main_window.h"
#include "shell/shell_data.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <cstdlib>

namespace {

// Kept outside the dialog, so the count goes on when the login window is closed and opened again.
// It counts each user lookup that ran to its end, successful ones too, until ResetAttempts.
int gLoginAttempts = 0;

const QString kIncomplete = QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。");
const QString kUserTip =
    QStringLiteral("第一次进入系统需要用“系统管理员”的身份进入，其它用户需要系统管理员建立后，方能登录。");

void Info(const QString& text) { ui::MsgBox(text, ui::vbInformation, QString::fromUtf8(ui::kDefaultTitle)); }

QLabel* Caption(QWidget* parent, const QString& text, int left, int top) {
    auto* l = new QLabel(text, parent);
    geom::SetGeometry(l, left, top, 700, 300);
    return l;
}

QLineEdit* Box(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* e = new TextLine(parent);
    e->setObjectName(name);
    geom::SetGeometry(e, left, top, width, 300);
    return e;
}

kvButton* Button(QWidget* parent, const QString& name, const QString& caption, int left, int top) {
    auto* b = new kvButton(parent);
    b->setObjectName(name);
    b->SetCaption(caption);
    geom::SetGeometry(b, left, top, 1000, 360);
    return b;
}

void StyleDialog(QDialog* d, const QString& caption, int w, int h) {
    d->setWindowTitle(caption);
    d->setWindowIcon(LoadResIcon(GetModuleIconKey(QStringLiteral("Others"))));
    SetControlTag(d, QStringLiteral("Others"));
    geom::Resize(d, w, h);
    // Must follow geom::Resize, as it freezes whatever size the dialog has at that moment.
    d->setFixedSize(d->size());
}

// Key_Return is the main key and Key_Enter the one on the number pad; both count.
bool IsEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(event)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// "{Tab}+{End}": on to the next field, as Enter moves in every window, with
// its text selected.
void NextField(QWidget* form) {
    if (!FocusNextField(form)) return;
    if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget())) e->selectAll();
}

// A book path typed without the right letter case of ".kv" finds the file that is there.
QString ExistingBookPath(const QString& path) {
    // The login adds ".KV" in capitals, so on a file system that heeds case "Book.KV" would miss
    // "Book.kv". The loop then takes a file whose suffix differs only in case; the base name must
    // still match exactly.
    if (QFileInfo::exists(path)) return path;
    const QFileInfo fi(path);
    const QDir dir = fi.absoluteDir();
    if (!dir.exists()) return path;
    // Everything up to the last dot: "Shop.2.kv" gives "Shop.2", so dots within a book's name do
    // no harm.
    const QString base = fi.completeBaseName();
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QFileInfo cand(name);
        if (cand.completeBaseName() == base && cand.suffix().compare(fi.suffix(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    // Nothing fits: the path goes back as it came, and the caller's own test for a file deals with
    // it.
    return path;
}

// The open book, opened again when it was found closed, with the login's
// check: a file damaged meanwhile is told and left closed. False when there
// is no book to work on.
bool ReopenBook() {
    // Open may throw a DbError, so callers run this inside their try block. A book that is already
    // open is taken as it is, without a new check.
    if (!gConn) return false;
    if (gConn->IsOpen()) return true;
    gConn->Open(gBookPath);
    if (const QString refusal = DamagedBookRefusalAtLogin(*gConn); !refusal.isEmpty()) {
        // Left open, the book would pass the IsOpen test above on the next try and the check would
        // be skipped.
        gConn->Close();
        Info(refusal);
        return false;
    }
    GuardLoggedInBook(*gConn);
    return true;
}

// A box the keyboard comes to has its whole text selected, once the click
// or the key that brought it there is done with (a click would put the caret
// back), and before the next key is taken.
void SelectOnArrival(QLineEdit* box) {
    ui::Later(box, [box] { box->selectAll(); });
}

} // namespace

// Returned by reference, so that the program can put its own way of ending in place of the
// default, which exits the process at once.
std::function<void()>& EndProgramHandler() {
    static std::function<void()> handler = [] { std::exit(0); };
    return handler;
}

// With bookLevel true, as at a login, general failures and syntax errors from a file that is no
// book become one plain message. With false, as from the dialogs that work on the open book, the
// error's own text is shown each time.
void ShowLoginDbError(const DbError& e, bool bookLevel) {
    // A refusal of the book itself (busy, moved, a read that meets a damaged
    // page) is told in its own words, not as a file that is no book.
    if (bookLevel && !e.ByBook() && !IsDamagedBook(e) && (e.number == DbError::kFail || e.number == DbError::kSyntax)) {
        Info(QStringLiteral("无效账套！"));
        return;
    }
    Info(ErrorDescriptionText(e));
}

// ---- frmLogin ---------------------------------------------------------------

int frmLogin::Attempts() { return gLoginAttempts; }
void frmLogin::ResetAttempts() { gLoginAttempts = 0; }

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    StyleDialog(this, QStringLiteral("打开账套"), 5400, 2700);
    Caption(this, QStringLiteral("账套"), 300, 330);
    Caption(this, QStringLiteral("用户名"), 300, 830);
    Caption(this, QStringLiteral("密码"), 300, 1330);
    kvtBookName = new kvText(this);
    kvtBookName->setObjectName(QStringLiteral("kvtBookName"));
    kvtBookName->SetMaxLength(200);
    kvtBookName->SetbtnPicture(LoadResPicture(QStringLiteral("t-open0")));
    kvtBookName->SetbtnPictureHot(LoadResPicture(QStringLiteral("t-open1")));
    geom::SetGeometry(kvtBookName, 1100, 300, 3900, 300);
    txtUserName = Box(this, QStringLiteral("txtUserName"), 1100, 800, 3900);
    txtUserName->setToolTip(kUserTip);
    txtPassword = Box(this, QStringLiteral("txtPassword"), 1100, 1300, 3900);
    txtPassword->setEchoMode(QLineEdit::Password);
    kvbOk = Button(this, QStringLiteral("kvbOk"), QStringLiteral("确定"), 2700, 1950);
    kvtCancel = Button(this, QStringLiteral("kvtCancel"), QStringLiteral("取消"), 3900, 1950);
    setTabOrder(kvtBookName, txtUserName);
    setTabOrder(txtUserName, txtPassword);

    connect(kvtBookName, &kvText::BtnClick, this, &frmLogin::ChooseBook);
    // Enter here tries the login at once, while in the two boxes below it moves to the next field.
    // The code arrives by reference and is set to 0 first, so that the key is used up.
    connect(kvtBookName, &kvText::KeyDown, this, [this](int& keyCode, int) {
        if (keyCode == 13) {
            keyCode = 0;
            kvbOk_Click();
        }
    });
    connect(kvtBookName, &kvText::GotFocus, this, [this] {
        SetFocusColor(this);
        kvtBookName->SetSelStart(0);
        kvtBookName->SetSelLength(kvtBookName->Text().size());
    });
    connect(kvtBookName, &kvText::LostFocus, this, [this] { SetFocusColor(this); });
    connect(kvbOk, &kvButton::Click, this, &frmLogin::kvbOk_Click);
    connect(kvtCancel, &kvButton::Click, this, &frmLogin::kvtCancel_Click);
    // Only the two plain boxes need the filter; the book box reports its keys and focus through
    // the signals connected above.
    txtUserName->installEventFilter(this);
    txtPassword->installEventFilter(this);

    // The remembered book and user are offered; the login state itself stays as it is until a login succeeds.
    QString lastBook, lastUser;
    // Without a system connection the boxes start empty. If only the second read fails, the book
    // name already read is still offered.
    if (gSysConn && gSysConn->IsOpen()) {
        try {
            lastBook = ReadSysVal(*gSysConn, QStringLiteral("LastBookName"));
            lastUser = ReadSysVal(*gSysConn, QStringLiteral("LastUserName"));
        } catch (const DbError&) {}
    }
    txtUserName->setText(lastUser);
    kvtBookName->SetText(lastBook);
}

void frmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    kvbOk->SetCaption(QStringLiteral("确定"));
    kvtCancel->SetCaption(QStringLiteral("取消"));
}

// Enter is swallowed, since QDialog would otherwise take it as a press of a default button. Focus
// events are only watched and go on to the base class.
bool frmLogin::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && IsEnter(event)) {
        NextField(this);
        return true;
    }
    if (box && event->type() == QEvent::FocusIn) {
        SetFocusColor(this);
        SelectOnArrival(box);
        if (box->text().isEmpty()) box->setStyleSheet(QStringLiteral("background: #FFFFFF; color: black"));
    }
    if (box && event->type() == QEvent::FocusOut) SetFocusColor(this);
    return QDialog::eventFilter(watched, event);
}

void frmLogin::ChooseBook() {
    const QString path =
        ui::GetOpenFileName(this, QStringLiteral("打开账套"), QStringLiteral("账套文件(*.kv)|*.kv"), ProgramFolder());
    // An empty path means the choice was cancelled; what stood in the box is kept.
    if (!path.isEmpty()) kvtBookName->SetText(QDir::toNativeSeparators(path));
}

void frmLogin::kvtCancel_Click() { reject(); }

// Each refusal returns before gBookPath, gConn and the user are written, so a failed login leaves
// the session that was there before in force. The new connection lives in a local variable until
// then.
void frmLogin::kvbOk_Click() {
    const QString user = TrimSpaces(txtUserName->text());
    if (user.isEmpty()) {
        Info(kIncomplete);
        AskAgain(txtUserName);
        return;
    }
    QString typed = kvtBookName->Text();
    // The ending is compared in capitals: "shop.kv" stays as typed, "shop" becomes "shop.KV".
    if (TrimSpaces(typed).right(3).toUpper() != QStringLiteral(".KV")) {
        typed += QStringLiteral(".KV");
        kvtBookName->SetText(typed);
    }
    const QString bookPath = ExistingBookPath(TrimSpaces(typed));
    // A missing file or a folder opens the file dialog instead of a message. The login does not go
    // on by itself afterwards: the user confirms again with the chosen path in the box.
    if (!QFileInfo(bookPath).isFile()) {
        kvtBookName->setFocus();
        ChooseBook();
        return;
    }
    ConnectionPtr conn = DbAccess::OpenDatabase(bookPath);
    if (!conn) {
        // A null connection does not say why it failed, so the file is looked at once more to tell
        // a damaged book from a file that is none.
        const QString damaged = UnopenableBookRefusal(bookPath);
        Info(damaged.isEmpty() ? QStringLiteral("账套文件有误！") : damaged);
        AskAgain(kvtBookName);
        return;
    }
    // A damaged file is refused before anything else reads it.
    if (const QString refusal = DamagedBookRefusalAtLogin(*conn); !refusal.isEmpty()) {
        Info(refusal);
        AskAgain(kvtBookName);
        return;
    }
    std::optional<QString> group;
    try {
        // Two kinds of failure are kept apart: an empty result means that no such user and
        // password were found, an exception means that the book could not be read. The second
        // returns before the counter below and costs no attempt.
        group = FindLoginUser(*conn, user, txtPassword->text());
    } catch (const DbError& e) {
        ShowLoginDbError(e, true);
        AskAgain(kvtBookName);
        return;
    }
    ++gLoginAttempts;
    if (!group) {
        // Attempts 1 to 4 get the retry message and another try; the fifth failure in the count
        // ends the program.
        if (gLoginAttempts < 5) {
            Info(LoginRetryMessage(gLoginAttempts));
            AskAgain(txtUserName);
            return;
        }
        Info(QStringLiteral("进入系统失败,现在退出系统！"));
        reject();
        // The default handler does not come back; the return below serves a handler that does.
        EndProgramHandler()();
        return;
    }
    // Comes after the lookup, so a book refused here has already raised the attempt count, though
    // the password was right.
    if (const QString refusal = UnusableBookRefusal(*conn, BookTemplatePath()); !refusal.isEmpty()) {
        Info(refusal);
        AskAgain(kvtBookName);
        return;
    }
    // Worked out here but shown only at the very end, when the main window stands in its new state
    // behind the message.
    const QString readOnly = ReadOnlyBookNotice(*conn);
    // Only now does the new book replace the old one.
    gBookPath = bookPath;
    gConn = conn;
    gUserName = user;
    gUserGroup = *group;
    GuardLoggedInBook(*gConn);
    // The dialog closes before the slower work below. From here on the login stands: an error is
    // told but does not bring the earlier book back.
    accept();

    frmMain* main = frmMain::Instance();
    if (main) main->SwitchToTreeLayout();
    ui::Repaint(10); // the main window in its new layout
    if (main) main->setWindowTitle(QStringLiteral("Lumera软件--") + gBookPath);
    try {
        // Must come before the settings and the period are read: UnusableBookRefusal lets a book
        // pass that lacks columns the upgrade adds, and they are put in only here.
        UpgradeBook();
        const bool started = IsBookStarted(*gConn);
        LoadBookSettings();
        gCurPeriod = LoadCurrentPeriod();
        if (main) {
            if (started)
                main->ShowStartedBook();
            else
                main->ShowBookNotStarted();
        }
    } catch (const DbError& e) {
        ShowLoginDbError(e, true);
    }
    if (!readOnly.isEmpty()) Info(readOnly);
}

// ---- frmMChgUser ------------------------------------------------------------

frmMChgUser::frmMChgUser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMChgUser"));
    StyleDialog(this, QStringLiteral("更换操作员"), 4800, 2200);
    Caption(this, QStringLiteral("用户名"), 300, 330);
    Caption(this, QStringLiteral("密码"), 300, 830);
    txtUserName = Box(this, QStringLiteral("txtUserName"), 1100, 300, 3300);
    txtUserName->setToolTip(kUserTip);
    txtPassword = Box(this, QStringLiteral("txtPassword"), 1100, 800, 3300);
    txtPassword->setEchoMode(QLineEdit::Password);
    kvbOk = Button(this, QStringLiteral("kvbOk"), QStringLiteral("确定"), 2200, 1450);
    kvtCancel = Button(this, QStringLiteral("kvtCancel"), QStringLiteral("取消"), 3400, 1450);
    connect(kvbOk, &kvButton::Click, this, &frmMChgUser::kvbOk_Click);
    connect(kvtCancel, &kvButton::Click, this, &QDialog::reject);
    txtUserName->installEventFilter(this);
    txtPassword->installEventFilter(this);
    txtUserName->setText(gUserName);
}

// Enter in the user name moves on to the password; Enter in the password confirms the dialog.
bool frmMChgUser::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && IsEnter(event)) {
        if (box == txtUserName)
            NextField(this);
        else
            kvbOk_Click();
        return true;
    }
    if (box && event->type() == QEvent::FocusIn) SelectOnArrival(box);
    return QDialog::eventFilter(watched, event);
}

// Unlike the login, this counts no attempts: a wrong password can be tried again, and the present
// user stays in force until a lookup succeeds.
void frmMChgUser::kvbOk_Click() {
    const QString user = TrimSpaces(txtUserName->text());
    if (user.isEmpty()) {
        Info(kIncomplete);
        AskAgain(txtUserName);
        return;
    }
    try {
        // The dialog stays open on false; a damaged book has by then been told by ReopenBook.
        if (!ReopenBook()) return;
        const std::optional<QString> group = FindLoginUser(*gConn, user, txtPassword->text());
        if (!group) {
            Info(QStringLiteral("无效操作员"));
            AskAgain(txtPassword);
            return;
        }
        // Name and group change together, and before the main window is touched, because the menus
        // below are drawn for the new user's group.
        gUserName = user;
        gUserGroup = *group;
        accept();
        if (frmMain* main = frmMain::Instance()) {
            main->mnuUser();
            main->setMainSystemSpecialMenu(TrimSpaces(gUserGroup) == kAdminGroup);
            main->DrawMenu();
        }
    } catch (const DbError& e) {
        ShowLoginDbError(e, false);
    }
}

// ---- frmMChgPW --------------------------------------------------------------

frmMChgPW::frmMChgPW(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMChgPW"));
    StyleDialog(this, QStringLiteral("更改密码"), 4800, 2700);
    Caption(this, QStringLiteral("用户名"), 300, 330);
    Caption(this, QStringLiteral("新密码"), 300, 830);
    Caption(this, QStringLiteral("确认密码"), 300, 1330);
    // The name is only shown, not typed: this dialog changes the password of the logged-in user
    // and no other.
    lblOperatorName = new QLabel(gUserName, this);
    lblOperatorName->setObjectName(QStringLiteral("lblOperatorName"));
    geom::SetGeometry(lblOperatorName, 1300, 330, 3100, 300);
    txtPassword = Box(this, QStringLiteral("txtPassword"), 1300, 800, 3100);
    txtCheck = Box(this, QStringLiteral("txtCheck"), 1300, 1300, 3100);
    for (QLineEdit* e : {txtPassword, txtCheck}) {
        e->setEchoMode(QLineEdit::Password);
        // Both boxes get the same limit; with different ones, the same long password typed twice
        // could come out unequal.
        SetTextLimit(e, 20);
        e->installEventFilter(this);
    }
    kvbOk = Button(this, QStringLiteral("kvbOk"), QStringLiteral("确定"), 2200, 1950);
    kvtCancel = Button(this, QStringLiteral("kvtCancel"), QStringLiteral("取消"), 3400, 1950);
    connect(kvbOk, &kvButton::Click, this, &frmMChgPW::kvbOk_Click);
    connect(kvtCancel, &kvButton::Click, this, &QDialog::reject);
}

bool frmMChgPW::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && IsEnter(event)) {
        if (box == txtPassword)
            txtCheck->setFocus();
        else
            kvbOk_Click();
        return true;
    }
    if (box && event->type() == QEvent::FocusIn) SelectOnArrival(box);
    return QDialog::eventFilter(watched, event);
}

void frmMChgPW::kvbOk_Click() {
    // An exact comparison, letter case and spaces included. Both boxes are emptied, since the
    // hidden text does not show which one was mistyped.
    if (txtPassword->text() != txtCheck->text()) {
        Info(QStringLiteral("你两次输入的密码不相同，请重新输入！"));
        txtPassword->clear();
        txtCheck->clear();
        AskAgain(txtPassword);
        return;
    }
    try {
        if (!ReopenBook()) return;
        // A throw below leaves this scope before Commit, so the change is not committed and the
        // dialog stays open with the message.
        Transaction tx(*gConn);
        // No row to change: the administrator has deleted this user since
        // the login, and the password of no one was set.
        if (gConn->Execute(QStringLiteral("Update gUser set [PassWord]=? where [UserName]=?"),
                           {txtPassword->text(), TrimSpaces(gUserName)}) == 0)
            throw DbError::BookRefusal(msg::UserRemoved());
        tx.Commit();
        // Reached only after the commit; if that fails, the catch tells it and the dialog remains
        // for another try.
        accept();
    } catch (const DbError& e) {
        ShowLoginDbError(e, false);
    }
}
