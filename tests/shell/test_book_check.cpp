// What the login tells of a book it cannot trust: a damaged file, one cut
// short, one that lacks a table or column the program needs, a started book
// that lost its start flag (each refused, the book open before staying
// open), and a book the program may not write to (told, then logged in).
// The login checks what costs the same on every book; the check of every
// page runs after it: damage found there is told once, and the book takes no
// write, byte for byte; a new login or the end of the program stops it.
#include "accounting/vouchers/frm_a_voucher_list.h"
#include "common/login_state.h"
#include "common/page_check.h"
#include "common/work_log.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/book_wait.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "shell/book_copy.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/shell_windows.h"
#include "support/damaged_files.h"
#include "support/other_program.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <optional>

#include <sqlite3.h>

namespace {

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Logs System into the book at path through the login window.
void LogIn(const QString& path) {
    frmLogin login;
    drive::Show(&login);
    login.kvtBookName->SetText(path);
    drive::Type(login.txtUserName, QStringLiteral("System"));
    Click(login.kvbOk);
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites the first page of a table's or an index's tree: every read of
// it fails.
bool DamageTree(const QString& path, const QString& table) {
    qint64 root = 0;
    {
        Connection c;
        c.Open(path);
        root = c.Scalar(QStringLiteral("select rootpage from sqlite_master where name=?"), {table}).toLongLong();
    }
    return root > 1 && OverwritePage(path, root, 20240101);
}

// A copy of the sample book at folder/name, writable, with the template
// beside it that the login compares the tables with.
QString SampleCopy(const QString& folder, const QString& name) {
    QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), folder + QStringLiteral("/Data.dat"));
    const QString path = folder + u'/' + name;
    QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Sample.kv"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Waits for the check of the book logged in to, then lets its message come.
PageCheck::Verdict CheckedVerdict() {
    const std::shared_ptr<PageCheck> check = CurrentPageCheck();
    if (!check) return PageCheck::Verdict::Stopped;
    const PageCheck::Verdict verdict = check->Wait();
    QCoreApplication::processEvents();
    return verdict;
}

int CountContaining(const QStringList& messages, const QString& text) {
    return int(std::count_if(messages.cbegin(), messages.cend(), [&](const QString& m) { return m.contains(text); }));
}

} // namespace

class BookCheckTest : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> main_;

private slots:
    void init() {
        frmLogin::ResetAttempts();
        main_ = std::make_unique<frmMain>();
        drive::Show(main_.get());
    }
    void cleanup() { main_.reset(); }

    void untrustedBooksAreRefusedAtLogin_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("told"); // empty: logged in without a word
        QTest::newRow("sound") << ""
                               << "";
        // A page of a table the login reads: found before the user is looked up.
        QTest::newRow("a page the login reads") << "page"
                                                << "账套文件已损坏（";
        QTest::newRow("end cut off") << "cut"
                                     << "账套文件不完整，文件长";
        QTest::newRow("a column lost") << "alter table aGLInfo drop column StartFlag"
                                       << "数据表“aGLInfo”缺少字段“StartFlag”";
        QTest::newRow("a table lost") << "drop table aVoucherDigest"
                                      << "缺少数据表“aVoucherDigest”";
        QTest::newRow("the start flag lost") << "update aGLInfo set StartFlag=0"
                                             << "但它的启用标志已经丢失";
        // A book from before a column the upgrade adds is brought up to date.
        QTest::newRow("a column the upgrade adds") << "alter table sOrder drop column sumAmount"
                                                   << "";
    }
    void untrustedBooksAreRefusedAtLogin() {
        QFETCH(QString, damage);
        QFETCH(QString, told);
        TestBook open;
        open.LoginAs();
        const ConnectionPtr before = gConn;
        // The program folder holds the template the tables are compared with.
        QVERIFY(QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"),
                            open.Folder() + QStringLiteral("/Data.dat")));
        const QString path = open.Folder() + QStringLiteral("/书.kv");
        QVERIFY(QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Sample.kv"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (damage == u"page") {
            QVERIFY(DamageTree(path, QStringLiteral("gUser")));
        } else if (damage == u"cut") {
            QVERIFY(CutFileEnd(path, 1000));
        } else if (!damage.isEmpty()) {
            Connection c;
            c.Open(path);
            c.Execute(damage);
        }
        const QByteArray bytes = FileBytes(path);
        UiScript ui;
        if (!told.isEmpty()) ui.ExpectMessage(told);
        LogIn(path);
        QVERIFY(ui.Verify());
        if (told.isEmpty()) {
            QCOMPARE(gBookPath, path);
            QVERIFY(gConn->ColumnExists(QStringLiteral("sOrder"), QStringLiteral("sumAmount")));
            QCOMPARE(CheckedVerdict(), PageCheck::Verdict::Sound);
            return;
        }
        // Refused with the way back, the book open before stays open, and
        // the refused file is as it was.
        QVERIFY(ui.Messages().last().contains(QStringLiteral("请用最近的备份进行数据还原")));
        QCOMPARE(gConn, before);
        QCOMPARE(gBookPath, open.Path());
        QCOMPARE(FileBytes(path), bytes);
    }

    // Damage where the login does not read is found by the check of every
    // page after it: told once, in the program's words, while the book can
    // still be looked at; the schema upgrade, a save and the work log are
    // each refused, and the file stays as it was, byte for byte. A read of
    // the damaged page is told as damage too. The login window and the start
    // page's sample book check alike.
    void damageFoundAfterTheLoginIsToldOnceAndNothingIsWritten_data() {
        QTest::addColumn<bool>("startPage");
        QTest::newRow("login window") << false;
        QTest::newRow("sample book") << true;
    }
    void damageFoundAfterTheLoginIsToldOnceAndNothingIsWritten() {
        QFETCH(bool, startPage);
        TestBook open;
        const QString path =
            SampleCopy(open.Folder(), startPage ? QStringLiteral("Sample.kv") : QStringLiteral("书.kv"));
        {
            // A book from before a column the upgrade adds: the upgrade has work.
            Connection c;
            c.Open(path);
            c.Execute(QStringLiteral("alter table sOrder drop column sumAmount"));
        }
        // The index the voucher list reads.
        QVERIFY(DamageTree(path, QStringLiteral("aVoucher_List")));
        const QByteArray bytes = FileBytes(path);

        UiScript ui;
        ui.SetFailOnUnexpected(false); // the check's message comes when it comes
        if (startPage) {
            frmWelcome welcome;
            drive::Show(&welcome);
            Click(welcome.kvbInstance);
        } else {
            LogIn(path);
        }
        QCOMPARE(gBookPath, path);
        QCOMPARE(CheckedVerdict(), PageCheck::Verdict::Damaged);
        const QString notice = QStringLiteral("本次登录只能查看数据，不能保存任何修改。");
        const QString refusal = QStringLiteral("本次修改没有保存，请用备份进行数据还原");
        QCOMPARE(CountContaining(ui.Messages(), notice), 1);
        QVERIFY(ui.Messages().filter(notice).first().contains(QDir::toNativeSeparators(path)));
        QVERIFY(ui.Messages().filter(notice).first().contains(QStringLiteral("恢复从")));
        // The login window's upgrade had work: it waited, and was refused.
        QCOMPARE(CountContaining(ui.Messages(), refusal), startPage ? 0 : 1);
        QVERIFY(!gConn->ColumnExists(QStringLiteral("sOrder"), QStringLiteral("sumAmount")));

        // The book can be looked at; a read of the damaged table says so.
        QVERIFY(gConn->Scalar(QStringLiteral("select count(*) from gUser")).toInt() > 0);
        {
            frmAVoucherList list;
            drive::Show(&list);
        }
        QCOMPARE(CountContaining(ui.Messages(), QStringLiteral("账套文件已损坏，请用备份进行数据还原")), 1);

        // A save through its window is refused in the same words.
        const int before = ui.Messages().size();
        frmMChgPW pw;
        drive::Show(&pw);
        drive::Type(pw.txtPassword, QStringLiteral("new"));
        drive::Type(pw.txtCheck, QStringLiteral("new"));
        Click(pw.kvbOk);
        QCOMPARE(ui.Messages().size(), before + 1);
        QVERIFY(ui.Messages().last().contains(refusal));
        WriteWorkLog(QStringLiteral("打开窗体"), opOpenForm);
        QCoreApplication::processEvents();
        QCOMPARE(CountContaining(ui.Messages(), notice), 1);

        QCOMPARE(FileBytes(path), bytes);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }

    // A new login, or the end of the program, while the check of the book's
    // pages waits for the file (another copy of the program holds it for a
    // commit) stops the check at once: nothing waits for it, and nothing is
    // told of the book left, whose damage the check would have found.
    void aNewLoginOrTheEndStopsTheCheck_data() {
        QTest::addColumn<bool>("end");
        QTest::newRow("a new login") << false;
        QTest::newRow("the end of the program") << true;
    }
    void aNewLoginOrTheEndStopsTheCheck() {
        QFETCH(bool, end);
        TestBook open;
        const QString first = SampleCopy(open.Folder(), QStringLiteral("旧.kv"));
        const QString second = SampleCopy(open.Folder(), QStringLiteral("书.kv"));
        UiScript ui;
        LogIn(first);
        QCOMPARE(gBookPath, first);
        QCOMPARE(CheckedVerdict(), PageCheck::Verdict::Sound);
        QVERIFY(DamageTree(first, QStringLiteral("aVoucher")));
        const QByteArray bytes = FileBytes(first);

        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(first).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
        CheckPagesAfterLogin(*gConn); // as every login starts it
        const std::shared_ptr<PageCheck> check = CurrentPageCheck();
        QTest::qWait(100);
        QCOMPARE(check->Now(), PageCheck::Verdict::Pending);

        QElapsedTimer timer;
        timer.start();
        if (end) {
            main_->close();
        } else {
            LogIn(second);
            QCOMPARE(gBookPath, second);
        }
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(check->Now(), PageCheck::Verdict::Stopped);
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QTest::qWait(200);
        QVERIFY(ui.Verify()); // nothing about the book left
        QCOMPARE(FileBytes(first), bytes);
        if (!end) QCOMPARE(CheckedVerdict(), PageCheck::Verdict::Sound);
    }

    // A write held for the verdict of the check of the book's pages (the
    // check waits for another copy's commit) shows that it waits once a
    // moment has passed, and the showing ends as the write goes in.
    void aWriteHeldForTheCheckShowsItWaits() {
        TestBook open;
        const QString path = SampleCopy(open.Folder(), QStringLiteral("书.kv"));
        UiScript ui;
        LogIn(path);
        QCOMPARE(CheckedVerdict(), PageCheck::Verdict::Sound);
        QList<bool> shows;
        const kvdb::WaitShow before = kvdb::SetWaitShow([&shows](bool on) { shows << on; });
        {
            OtherProgram other(path, "begin exclusive", 400);
            CheckPagesAfterLogin(*gConn); // as every login starts it
            gConn->Execute(QStringLiteral("update gUser set PassWord=PassWord"));
            QCOMPARE(shows, (QList<bool>{true, false}));
        }
        kvdb::SetWaitShow(before);
        QCOMPARE(CurrentPageCheck()->Now(), PageCheck::Verdict::Sound);
        QVERIFY(ui.Verify());
    }

    // The way out the message points to: a restore from a sound backup puts
    // the book back to work. A backup of the damaged book is refused, the
    // older backup it would replace left as it was.
    void aBackupRestoresADamagedBookAndIsNotTakenOfIt() {
        TestBook open;
        const QString backup = SampleCopy(open.Folder(), QStringLiteral("备份.kv"));
        const QString path = SampleCopy(open.Folder(), QStringLiteral("书.kv"));
        QVERIFY(DamageTree(path, QStringLiteral("aVoucher_List")));
        const QByteArray sound = FileBytes(backup);
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("本次登录只能查看数据，不能保存任何修改。"));
        LogIn(path);
        QCOMPARE(CheckedVerdict(), PageCheck::Verdict::Damaged);

        ui.ExpectSaveFile(backup).ExpectMessage(QStringLiteral("数据备份失败：账套文件已损坏（"));
        BackupBook();
        QCOMPARE(FileBytes(backup), sound);

        ui.ExpectOpenFile(backup)
            .ExpectMessage(QStringLiteral("是否继续"), ui::vbYes)
            .ExpectMessage(QStringLiteral("数据恢复成功！"));
        RestoreBook();
        QCOMPARE(CurrentPageCheck()->Now(), PageCheck::Verdict::Sound);
        frmMChgPW pw;
        drive::Show(&pw);
        drive::Type(pw.txtPassword, QStringLiteral("new"));
        drive::Type(pw.txtCheck, QStringLiteral("new"));
        Click(pw.kvbOk);
        QVERIFY(ui.Verify());
        QCOMPARE(gConn->Scalar(QStringLiteral("select PassWord from gUser where UserName='System'")).toString(),
                 QStringLiteral("new"));
    }

    // The change of operator that finds the book closed opens it again with
    // the login's check: damage there is told, and the book stays closed.
    // The verdict may come while the interface thread turns events inside a
    // unit of work (the schema upgrade lets the login window repaint inside
    // its transaction): the notice waits until that work has ended, so no
    // message box holds the book meanwhile.
    void theNoticeWaitsForTheWorkUnderWay() {
        TestBook open;
        const QString path = SampleCopy(open.Folder(), QStringLiteral("书.kv"));
        QVERIFY(DamageTree(path, QStringLiteral("aVoucher_List")));
        gConn = std::make_shared<Connection>();
        gConn->Open(path);
        UiScript ui;
        CheckPagesAfterLogin(*gConn);
        QCOMPARE(CurrentPageCheck()->Wait(), PageCheck::Verdict::Damaged);
        {
            Transaction tx(*gConn);
            QVERIFY(gConn->Scalar(QStringLiteral("select count(*) from gUser")).toInt() > 0);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QVERIFY(ui.Messages().isEmpty());
        }
        ui.ExpectMessage(QStringLiteral("本次登录只能查看数据，不能保存任何修改。"));
        QCoreApplication::processEvents();
        QVERIFY(ui.Verify());
        StopPageCheck();
        gConn->Close();
    }

    void aBookOpenedAgainIsCheckedAsAtLogin() {
        TestBook open;
        const QString path = SampleCopy(open.Folder(), QStringLiteral("书.kv"));
        LogIn(path);
        QCOMPARE(CheckedVerdict(), PageCheck::Verdict::Sound);
        gConn->Close();
        QVERIFY(DamageTree(path, QStringLiteral("gUser")));
        const QByteArray bytes = FileBytes(path);
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("”不能登录：账套文件已损坏（"));
        frmMChgUser change;
        drive::Show(&change);
        Click(change.kvbOk);
        QVERIFY(ui.Verify());
        QVERIFY(!gConn->IsOpen());
        QCOMPARE(FileBytes(path), bytes);
    }

    void aReadOnlyBookIsToldAtLogin_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("startPage"); // the start page's sample book, else the login window
        QTest::addColumn<QString>("told");
        QTest::newRow("read-only file") << false << false << "”是只读的，本次登录只能查看数据，不能保存任何修改。";
        QTest::newRow("read-only folder") << true << false << "”不能写入，本次登录只能查看数据，不能保存任何修改。";
        QTest::newRow("read-only sample") << false << true << "”是只读的，本次登录只能查看数据，不能保存任何修改。";
    }
    void aReadOnlyBookIsToldAtLogin() {
        QFETCH(bool, folder);
        QFETCH(bool, startPage);
        QFETCH(QString, told);
        TestBook open;
        const QString dir = startPage ? open.Folder() : open.Folder() + QStringLiteral("/只读");
        QVERIFY(QDir().mkpath(dir));
        const QString path = dir + (startPage ? QStringLiteral("/Sample.kv") : QStringLiteral("/书.kv"));
        QVERIFY(QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Sample.kv"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ReadOnlyPath readOnly(folder ? dir : path);
        if (!readOnly.Holds()) QSKIP("this system lets the test write to a read-only file");
        UiScript ui;
        ui.ExpectMessage(told);
        if (startPage) {
            frmWelcome welcome;
            drive::Show(&welcome);
            Click(welcome.kvbInstance);
            QVERIFY(!welcome.isVisible());
        } else {
            LogIn(path);
        }
        QVERIFY(ui.Verify());
        QCOMPARE(gBookPath, path); // logged in: the book can be read
        gConn->Close();            // before the folder is writable again and goes
    }
};

QTEST_MAIN(BookCheckTest)
#include "test_book_check.moc"
