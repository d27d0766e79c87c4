// What the login tells of a book it cannot trust: a damaged file, one cut
// short, one that lacks a table or column the program needs, a started book
// that lost its start flag (each refused, the book open before staying
// open), and a book the program may not write to (told, then logged in).
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/shell_windows.h"
#include "support/damaged_files.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <optional>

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
        QTest::newRow("pages overwritten") << "pages"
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
        if (damage == u"pages") {
            QVERIFY(OverwritePages(path, 5, 20240101));
        } else if (damage == u"cut") {
            QVERIFY(CutFileEnd(path, 1000));
        } else if (!damage.isEmpty()) {
            Connection c;
            c.Open(path);
            c.Execute(damage);
        }
        UiScript ui;
        if (!told.isEmpty()) ui.ExpectMessage(told);
        LogIn(path);
        QVERIFY(ui.Verify());
        if (told.isEmpty()) {
            QCOMPARE(gBookPath, path);
            QVERIFY(gConn->ColumnExists(QStringLiteral("sOrder"), QStringLiteral("sumAmount")));
            return;
        }
        // Refused with the way back, and the book open before stays open.
        QVERIFY(ui.Messages().last().contains(QStringLiteral("请用最近的备份进行数据还原")));
        QCOMPARE(gConn, before);
        QCOMPARE(gBookPath, open.Path());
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
