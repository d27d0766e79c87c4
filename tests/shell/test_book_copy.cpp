// Backup and restore from the file menu when things go wrong: the open book
// chosen as the backup's target under another spelling of its path, a disk
// that fails at any step of the copies, the files a killed older run left
// beside the target, a restore while another copy of the program writes
// to the book (on a second connection, and from a second process) or holds
// it past the wait, and, on an X server of its own, the answered dialogs
// gone from the screen when the waits begin.
#include "platform/os/key_gate.h"
#include "common/book_files.h"
#include "common/login_state.h"
#include "platform/db/book_wait.h"
#include "platform/db/connection.h"
#include "platform/os/ui.h"
#include "platform/widgets/listbar.h"
#include "shell/book_copy.h"
#include "shell/main_window.h"
#include "support/book_digest.h"
#include "support/other_program.h"
#include "support/posting_book.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString kSameFile = QStringLiteral("当前路径下目标账套文件不能跟源文件相同!!!");

// A copy of the book with one table of its own, so it differs from the book.
void MarkedCopy(const QString& book, const QString& copy, const QString& mark) {
    QFile::remove(copy);
    QVERIFY(QFile::copy(book, copy));
    Connection c;
    c.Open(copy);
    c.Execute(QStringLiteral("CREATE TABLE kvMark (v TEXT)"));
    c.Execute(QStringLiteral("INSERT INTO kvMark VALUES (?)"), {mark});
    c.Close();
}

QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// The open book still takes writes and keeps them under its name.
void VerifyBookStillWritable(TestBook& book) {
    const int before = book.Count(QStringLiteral("gUser"));
    book.Exec(QStringLiteral("INSERT INTO gUser (UserName, UserGroup) VALUES ('备份后', '管理员组')"));
    Connection other;
    other.Open(book.Path());
    QCOMPARE(other.Scalar(QStringLiteral("SELECT COUNT(*) FROM gUser")).toInt(), before + 1);
}

// Makes every step of the file replacements up to the failing one pass, and
// that one fail; counts the steps.
struct FailingDisk {
    int failAt = 0; // 0: no step fails
    int steps = 0;
    QStringList names;
    FailingDisk() {
        SetFileStepHook([this](const char* step) {
            names << QString::fromLatin1(step);
            return ++steps != failAt;
        });
    }
    ~FailingDisk() { SetFileStepHook({}); }
};

// The posting book as a trading company's bookkeeper sets it up, so that
// when it goes away the integrity check runs with the reconciliation check
// and its trial balance.
struct TradingBook : PostingBook {
    TradingBook() {
        SetIntegrated(true);
        SwitchRule(QStringLiteral("1005"), false);
        SwitchRule(QStringLiteral("2005"), false);
        Exec(QStringLiteral("update aMyAccList set DC=(substr(AccID,1,1) in ('1','5'))"));
        CheckIntegrityAtEnd();
    }
    QString Bak() const { return Path() + QStringLiteral(".bak"); }
    // The book as it stands now, kept as the backup to restore.
    QString Backup() {
        const QString backup = Folder() + QStringLiteral("/backup.kv");
        QString error;
        [&] { QVERIFY2(CopyBookWhole(Conn(), backup, &error), qPrintable(error)); }();
        return backup;
    }
};

// Another copy's voucher 记 number of March, 管理费用 against 现金, written as
// its save does: both lines in one transaction; between them the copy may
// pause, its write begun and its lock held.
void WriteVoucher(Connection& c, int number, const std::function<void()>& between = {}) {
    c.BeginTrans();
    for (int line = 1; line <= 2; ++line) {
        c.Execute(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,"
                                 "AccID,Debit,Credit,Keeper,ISCheck,ISPost,IsFalse,DataSource,GlAdd) "
                                 "values(2024,3,'记',?,?,'2024年03月05日','办公费',?,?,?,'李四',0,0,0,'凭证录入','0')"),
                  {QString::number(number), line, line == 1 ? QStringLiteral("5502") : QStringLiteral("1001"),
                   line == 1 ? 10.0 : 0.0, line == 1 ? 0.0 : 10.0});
        if (line == 1 && between) between();
    }
    c.CommitTrans();
}

// The lines of voucher 记 number in the book file at path.
int VoucherLines(const QString& path, int number) {
    Connection c;
    c.Open(path);
    return c
        .Scalar(QStringLiteral("select count(*) from aVoucher where VoucherType='记' and TransID=?"),
                {QString::number(number)})
        .toInt();
}

void ExpectRestore(UiScript& ui, const QString& backup, const QString& outcome) {
    ui.ExpectOpenFile(backup).ExpectMessage(QStringLiteral("是否继续"), ui::vbYes).ExpectMessage(outcome);
}

const char kWriterStop[] = "KV_RESTORE_WRITER_STOP";
const char kDialogsChild[] = "KV_CLOSED_DIALOGS_CHILD";

// An X server of its own for a child run of this test, gone with the test.
class OwnXServer {
public:
    // The display's name, or empty with why in trouble.
    QString Start(QString* trouble) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            *trouble = QStringLiteral("Xvfb is missing (package xvfb)");
            return QString();
        }
        xvfb_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (xvfb_.waitForStarted(5000) && !number.contains('\n') && t.elapsed() < 10000) {
            xvfb_.waitForReadyRead(200);
            number += xvfb_.readAllStandardOutput();
        }
        if (!number.contains('\n')) {
            *trouble = QStringLiteral("Xvfb gave no display");
            return QString();
        }
        return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~OwnXServer() {
        if (xvfb_.state() == QProcess::NotRunning) return;
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(3000)) xvfb_.kill();
        xvfb_.waitForFinished(3000);
    }

private:
    QProcess xvfb_;
};

// Answers the real dialogs as a person would, each as it comes, and keeps
// where on the screen each one was: a file dialog takes the file, a message
// its first button (是, 确定).
class DialogHand : public QObject {
public:
    explicit DialogHand(QString file) : file_(std::move(file)) {
        timer_.setInterval(30);
        connect(&timer_, &QTimer::timeout, this, &DialogHand::answer);
        timer_.start();
    }
    void SetFile(const QString& file) { file_ = file; }
    // The dialogs answered so far: where they were, and what they said.
    QList<QRect> places;
    QStringList said;

private:
    void answer() {
        QWidget* w = ui::ModalInFront();
        if (!w || !w->isVisible() || answered_ == w) return;
        // A person reads it first: it is drawn on the screen by then.
        if (showing_ != w) {
            showing_ = w;
            since_.start();
        }
        if (since_.elapsed() < 300) return;
        answered_ = w;
        places << w->frameGeometry();
        if (auto* files = qobject_cast<QFileDialog*>(w)) {
            said << files->windowTitle();
            // Typed into the name box, as a person gives a file.
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file_);
            static_cast<QDialog*>(files)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            said << box->text();
            box->buttons().value(0)->click();
        }
    }
    QString file_;
    QTimer timer_;
    QPointer<QWidget> answered_;
    QPointer<QWidget> showing_;
    QElapsedTimer since_;
};

// The share of the screen's pixels in r that are not colour, as the X server
// holds them (not as the program last painted them).
double ShareNotOf(const QRect& r, QRgb colour) {
    const QImage seen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (seen.isNull() || seen.width() * seen.height() == 0) return 1;
    qint64 other = 0;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x)
            if ((seen.pixel(x, y) & 0xffffff) != (colour & 0xffffff)) ++other;
    return double(other) / (seen.width() * seen.height());
}

} // namespace

class BookCopyTest : public QObject {
    Q_OBJECT

private slots:
    // Waits show the busy pointer as the program shows them.
    void initTestCase() { kvdb::SetWaitShow(ui::ShowWaiting); }
    void cleanupTestCase() { kvdb::SetWaitShow({}); }

    // Backup and restore read and write the whole book: the busy pointer
    // shows while they work (the check of the backup before the question,
    // the restore after it) and is gone before the question and the notice.
    void backupAndRestoreShowTheBusyPointer() {
        TradingBook book;
        const QString target = book.Folder() + QStringLiteral("/copy.kv");
        UiScript ui;
        QList<QPair<qsizetype, bool>> shows; // messages shown so far, and the pointer busy or not
        const kvdb::WaitShow before = kvdb::SetWaitShow([&](bool on) {
            ui::ShowWaiting(on);
            shows << qMakePair(ui.Messages().size(), QGuiApplication::overrideCursor() != nullptr);
        });
        ui.ExpectSaveFile(target);
        BackupBook();
        QCOMPARE(shows, (QList<QPair<qsizetype, bool>>{{0, true}, {0, false}}));
        shows.clear();
        ExpectRestore(ui, target, QStringLiteral("数据恢复成功！"));
        RestoreBook();
        kvdb::SetWaitShow(before);
        QVERIFY(ui.Verify());
        QCOMPARE(shows.value(0), qMakePair(qsizetype(0), true));
        QCOMPARE(shows.value(1), qMakePair(qsizetype(0), false));
        QCOMPARE(shows.value(2), qMakePair(qsizetype(1), true));
        QCOMPARE(shows.last(), qMakePair(qsizetype(1), false));
        QCOMPARE(ui.BusyAtMessages(), QList<bool>(ui.Messages().size(), false));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void backupRefusesTheOpenBookUnderAnySpelling_data() {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("dot folder") << "./%1";
        QTest::newRow("relative through a subfolder") << "sub/../%1";
        QTest::newRow("doubled slashes") << "%2//%1";
        QTest::newRow("linked folder") << "linked/%1";
        QTest::newRow("link to the file") << "%2/link.kv";
        QTest::newRow("second name of the file") << "%2/hard.kv";
    }
    void backupRefusesTheOpenBookUnderAnySpelling() {
        QFETCH(QString, spelling);
        TestBook book;
        book.LoginAs();
        const QString folder = book.Folder();
        const QString name = QFileInfo(book.Path()).fileName();
        QVERIFY(QDir(folder).mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(folder, folder + QStringLiteral("/linked")));
        QVERIFY(QFile::link(book.Path(), folder + QStringLiteral("/link.kv")));
        QCOMPARE(::link(QFile::encodeName(book.Path()).constData(),
                        QFile::encodeName(folder + QStringLiteral("/hard.kv")).constData()),
                 0);
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder);
        UiScript ui;
        ui.ExpectSaveFile(QString(spelling).replace(QStringLiteral("%1"), name).replace(QStringLiteral("%2"), folder))
            .ExpectMessage(kSameFile);
        BackupBook();
        QDir::setCurrent(before);
        QVERIFY(ui.Verify());
        QVERIFY(!QFile::exists(PartFileOf(book.Path())));
        VerifyBookStillWritable(book);
    }

    // A disk that fails at each step of the copies in turn: the message says
    // the backup or restore failed, the target and the book are as they
    // were (the restore may have kept the book as ".bak" already), no part
    // file is left, and the open book still works.
    void aFailingDiskLeavesEveryFileWhole_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup over an older backup") << false;
        QTest::newRow("restore over the book") << true;
    }
    void aFailingDiskLeavesEveryFileWhole() {
        QFETCH(bool, restore);
        int steps = 0;
        for (int failAt = 0; failAt == 0 || failAt <= steps; ++failAt) {
            TestBook book;
            book.LoginAs();
            const QString folder = book.Folder();
            const QString target = folder + QStringLiteral("/backup.kv");
            const QString bak = book.Path() + QStringLiteral(".bak");
            MarkedCopy(book.Path(), target, QStringLiteral("older backup"));
            MarkedCopy(book.Path(), bak, QStringLiteral("older bak"));
            const QString bookDigest = BookDigest(book.Path());
            const QString targetDigest = BookDigest(target);
            const QString bakDigest = BookDigest(bak);
            const QStringList files = FilesIn(folder);

            FailingDisk disk;
            disk.failAt = failAt;
            UiScript ui;
            ui.SetFailOnUnexpected(false);
            if (restore) {
                ui.ExpectOpenFile(target).ExpectMessage(QStringLiteral("是否继续"), ui::vbYes);
                RestoreBook();
            } else {
                ui.ExpectSaveFile(target);
                BackupBook();
            }
            if (failAt == 0) {
                steps = disk.steps;
                QVERIFY2(steps >= (restore ? 6 : 5), qPrintable(disk.names.join(u' ')));
            }
            const QString failed = failAt > 0 ? disk.names.value(failAt - 1) : QString();
            const QString context = QStringLiteral("failing at step %1 (%2)").arg(failAt).arg(failed);
            const bool fails =
                failAt > 0 && failed != QStringLiteral("renamed") && failed != QStringLiteral("restored");
            if (fails) {
                const QString expected = restore ? QStringLiteral("数据恢复失败：不能写入文件 ")
                                                 : QStringLiteral("数据备份失败：不能写入文件 ") + target;
                QVERIFY2(ui.Messages().filter(QStringLiteral("失败")).size() == 1 &&
                             ui.Messages().last().startsWith(expected),
                         qPrintable(context + u'\n' + ui.Messages().join(u'\n')));
                QCOMPARE(BookDigest(restore ? book.Path() : target), restore ? bookDigest : targetDigest);
                if (restore)
                    QVERIFY2(QList<QString>({bakDigest, bookDigest}).contains(BookDigest(bak)), qPrintable(context));
            } else {
                QVERIFY2(ui.Messages().filter(QStringLiteral("失败")).isEmpty() &&
                             (!restore || ui.Messages().last() == QStringLiteral("数据恢复成功！")),
                         qPrintable(context + u'\n' + ui.Messages().join(u'\n')));
                QCOMPARE(BookDigest(book.Path()), restore ? targetDigest : bookDigest);
                QCOMPARE(BookDigest(restore ? bak : target), bookDigest);
            }
            QVERIFY2(FilesIn(folder) == files, qPrintable(context + u'\n' + FilesIn(folder).join(u' ')));
            QVERIFY(gConn->IsOpen());
            VerifyBookStillWritable(book);
        }
    }

    // Another copy has begun a save (its voucher's first line written, its
    // transaction open) when this copy restores. The restore waits for the
    // save to commit, so the voucher is in the ".bak" kept of the replaced
    // book, never lost between the two; the other copy then reads the
    // restored book on the connection it had, and its next save lands there.
    void aSaveBegunElsewhereCommitsBeforeTheRestore() {
        TradingBook book;
        const QString backup = book.Backup();
        Connection other;
        other.Open(book.Path());
        const int vouchers = other.Scalar(QStringLiteral("select count(*) from aVoucher")).toInt();
        std::atomic<bool> begun{false};
        QString otherFailure;
        std::thread otherCopy([&] {
            try {
                WriteVoucher(other, 901, [&] {
                    begun = true;
                    QThread::msleep(400);
                });
            } catch (const DbError& e) {
                otherFailure = e.description;
            }
        });
        while (!begun) QThread::msleep(2);
        UiScript ui;
        ExpectRestore(ui, backup, QStringLiteral("数据恢复成功！"));
        RestoreBook();
        otherCopy.join();
        QVERIFY(ui.Verify());
        QCOMPARE(otherFailure, QString());
        QCOMPARE(VoucherLines(book.Bak(), 901), 2);
        QCOMPARE(VoucherLines(book.Path(), 901), 0);

        QCOMPARE(other.Scalar(QStringLiteral("select count(*) from aVoucher")).toInt(), vouchers);
        WriteVoucher(other, 902);
        QCOMPARE(book.Scalar(QStringLiteral("select count(*) from aVoucher where TransID='902'")).toInt(), 2);
    }

    // A save elsewhere that keeps the book locked past the wait: the restore
    // says so and writes nothing, and that save still commits into the book.
    void aBookLockedTooLongIsNotRestored() {
        TradingBook book;
        const QString backup = book.Backup();
        book.Exec(QStringLiteral("DELETE FROM sCustomers"));
        Connection other;
        other.Open(book.Path());
        gConn->SetBusyTimeout(200);
        UiScript ui;
        ExpectRestore(ui, backup, QStringLiteral("数据恢复失败：账套正被另一个程序使用，暂时不能写入，请稍后再试"));
        WriteVoucher(other, 901, [&] { RestoreBook(); });
        QVERIFY(ui.Verify());
        // Told with the pointer as it was.
        QCOMPARE(ui.BusyAtMessages(), QList<bool>(ui.Messages().size(), false));
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!QFile::exists(book.Bak()));
        QCOMPARE(book.Count(QStringLiteral("sCustomers")), 0);
        QCOMPARE(VoucherLines(book.Path(), 901), 2);
    }

    // Another program holds the book as a restore begins. The restore waits
    // for it once, the busy time, however many writes it makes on the way
    // (the navigation layout's first): a lock let go within that time lets
    // the restore through, one held longer refuses it after the one wait,
    // nothing written.
    void aRestoreWaitsOnceForTheBook_data() {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<QString>("outcome");
        const QString refused = QStringLiteral("数据恢复失败：账套正被另一个程序使用，暂时不能写入，请稍后再试");
        QTest::newRow("a save elsewhere, past the wait") << QByteArray("begin immediate") << 2600 << refused;
        QTest::newRow("a read elsewhere, past the wait")
            << QByteArray("begin; select count(*) from gUser") << 2600 << refused;
        QTest::newRow("a save elsewhere, within the wait")
            << QByteArray("begin immediate") << 400 << QStringLiteral("数据恢复成功！");
    }
    void aRestoreWaitsOnceForTheBook() {
        QFETCH(QByteArray, lock);
        QFETCH(int, heldMs);
        QFETCH(QString, outcome);
        constexpr int kBusyMs = 1000;
        TradingBook book;
        book.Exec(QStringLiteral("INSERT INTO gUser (UserName, UserGroup) VALUES ('System', '管理员组')"));
        book.LoginAs(QStringLiteral("System"));
        const QString backup = book.Backup();
        book.Exec(QStringLiteral("DELETE FROM sCustomers"));
        // The main window with its navigation bar: the restore stores the
        // bar's layout before it replaces the book, as leaving a book does.
        auto main = std::make_unique<frmMain>();
        drive::Show(main.get());
        main->ShowStartedBook();
        QVERIFY(!main->verMenuMain->isHidden());
        gConn->SetBusyTimeout(kBusyMs);
        const bool refused = outcome.contains(QStringLiteral("失败"));
        UiScript ui;
        ExpectRestore(ui, backup, outcome);
        qint64 took = 0;
        {
            const OtherProgram other(book.Path(), lock.constData(), heldMs);
            QElapsedTimer clock;
            clock.start();
            RestoreBook();
            took = clock.elapsed();
        }
        main.reset();
        QVERIFY(ui.Verify());
        if (refused) {
            // Two waits take twice the busy time at the least.
            QVERIFY2(took >= kBusyMs && took < 2 * kBusyMs, qPrintable(QString::number(took)));
            QVERIFY(!QFile::exists(book.Bak()));
            QCOMPARE(book.Count(QStringLiteral("sCustomers")), 0);
        } else {
            QVERIFY2(took < kBusyMs, qPrintable(QString::number(took)));
            QVERIFY(book.Count(QStringLiteral("sCustomers")) > 0);
            // The layout went into the book as it stood.
            Connection bak;
            bak.Open(book.Bak());
            QVERIFY(
                !bak.Scalar(QStringLiteral("select MenuPath from gUser where UserName='System'")).toString().isEmpty());
        }
        QCOMPARE(ui.BusyAtMessages(), QList<bool>(ui.Messages().size(), false));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Under a real window system, the dialog that was answered is off the
    // screen, and what it covered drawn again, when the backup's and the
    // restore's waits begin: they paint nothing until they are over.
    void closedDialogsLeaveTheScreenBeforeTheWaits() {
        OwnXServer server;
        QString trouble;
        const QString display = server.Start(&trouble);
        if (display.isEmpty()) QSKIP(qPrintable(trouble));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDialogsChild), QStringLiteral("1"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        env.remove(QStringLiteral("QT_IM_MODULE"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childAnswersRealDialogs")});
        const bool ended = child.waitForFinished(120000);
        if (!ended) child.kill();
        const QByteArray out = child.readAll();
        QVERIFY2(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
        QVERIFY2(out.contains("PASS   : BookCopyTest::childAnswersRealDialogs"), out.constData());
    }

    // Run only by closedDialogsLeaveTheScreenBeforeTheWaits, on its server.
    void childAnswersRealDialogs() {
        if (qEnvironmentVariable(kDialogsChild).isEmpty())
            QSKIP("the child of closedDialogsLeaveTheScreenBeforeTheWaits");
        TradingBook book;
        const QString target = book.Folder() + QStringLiteral("/copy.kv");
        // The whole screen one colour, the pointer in a corner.
        const QRgb green = qRgb(0, 160, 0);
        QWidget desk;
        QPalette palette = desk.palette();
        palette.setColor(QPalette::Window, QColor(green));
        desk.setPalette(palette);
        desk.setAutoFillBackground(true);
        desk.setGeometry(QGuiApplication::primaryScreen()->geometry());
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
        QCursor::setPos(0, 0);
        QTest::qWait(200);

        DialogHand hand(target);
        QStringList seen; // at the start of each wait, what of the answered dialogs was still drawn
        const kvdb::WaitShow before = kvdb::SetWaitShow([&](bool on) {
            for (qsizetype i = 0; on && i < hand.places.size(); ++i)
                if (const double share = ShareNotOf(hand.places[i], green); share > 0.02)
                    seen << QStringLiteral("“%1” still drawn (%2 %) at the wait after %3 dialogs")
                                .arg(hand.said.value(i))
                                .arg(int(share * 100))
                                .arg(hand.places.size());
            ui::ShowWaiting(on);
        });
        BackupBook();
        QCOMPARE(hand.places.size(), 1);
        // The notice of the backup goes by itself.
        QTest::qWait(1500);
        RestoreBook();
        QTest::qWait(1500);
        kvdb::SetWaitShow(before);
        const QString said = hand.said.join(u'|');
        QVERIFY2(hand.said.size() == 4 && hand.said.value(2).contains(QStringLiteral("是否继续")) &&
                     hand.said.value(3) == QStringLiteral("数据恢复成功！"),
                 qPrintable(said));
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(u'\n')));
        QCOMPARE(BookDigest(book.Path()), BookDigest(target));
    }

    // A second process saves voucher after voucher, a moment apart,
    // throughout a restore.
    // Each of its saves commits either before the restore, and is in the
    // ".bak", or after it, into the restored book; none fails, none is lost.
    void aRestoreWhileAnotherProcessSavesThroughout() {
        TradingBook book;
        const QString backup = book.Backup();
        const int vouchers = book.Count(QStringLiteral("aVoucher"));
        const QString stop = book.Folder() + QStringLiteral("/stop");
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kWriterStop), stop);
        env.insert(QStringLiteral("KV_RESTORE_WRITER_BOOK"), book.Path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childWritesVouchers")});
        QByteArray out;
        const auto waitForSaves = [&](int count) {
            QElapsedTimer clock;
            clock.start();
            while (out.count("saved ") < count && clock.elapsed() < 30000) {
                writer.waitForReadyRead(20);
                out += writer.readAllStandardOutput();
            }
        };
        waitForSaves(20);
        UiScript ui;
        ExpectRestore(ui, backup, QStringLiteral("数据恢复成功！"));
        RestoreBook();
        QVERIFY(ui.Verify());
        // The saves told while the restore ran are counted first.
        out += writer.readAllStandardOutput();
        waitForSaves(out.count("saved ") + 20);
        QVERIFY(QFile(stop).open(QIODevice::WriteOnly));
        QVERIFY(writer.waitForFinished(30000));
        out += writer.readAllStandardOutput();
        QVERIFY2(out.contains("\nend\n") && !out.contains("\nfailed "), out.constData());

        int before = 0, after = 0;
        for (const QByteArray& line : out.split('\n')) {
            if (!line.startsWith("saved ")) continue;
            const int number = line.mid(6).toInt();
            const int inBak = VoucherLines(book.Bak(), number);
            const int inBook = VoucherLines(book.Path(), number);
            QVERIFY2((inBak == 2 && inBook == 0) || (inBak == 0 && inBook == 2),
                     qPrintable(QStringLiteral("voucher %1: %2 lines in the .bak, %3 in the book")
                                    .arg(number)
                                    .arg(inBak)
                                    .arg(inBook)));
            (inBak ? before : after)++;
        }
        QVERIFY2(before >= 20 && after >= 10, qPrintable(QStringLiteral("%1 before, %2 after").arg(before).arg(after)));
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), vouchers + 2 * after);
    }

    // Run only as the writer of aRestoreWhileAnotherProcessSavesThroughout.
    void childWritesVouchers() {
        const QString stop = qEnvironmentVariable(kWriterStop);
        if (stop.isEmpty()) QSKIP("the writer of aRestoreWhileAnotherProcessSavesThroughout");
        Connection c;
        c.Open(qEnvironmentVariable("KV_RESTORE_WRITER_BOOK"));
        for (int number = 1001; !QFile::exists(stop); ++number) {
            try {
                WriteVoucher(c, number, [] { QThread::msleep(2); });
                std::printf("saved %d\n", number);
            } catch (const DbError& e) {
                std::printf("failed %d: %s\n", number, e.description.toUtf8().constData());
            }
            std::fflush(stdout);
            // A user's next save follows a moment later.
            QThread::msleep(10);
        }
        std::printf("end\n");
        std::fflush(stdout);
    }

    // A part file and a journal beside it, as a backup killed in an older
    // version of the program left them, are cleared by the next backup.
    void theNextBackupClearsWhatAKilledOneLeft() {
        TestBook book;
        book.LoginAs();
        const QString target = book.Folder() + QStringLiteral("/backup.kv");
        for (const QString& stray : {PartFileOf(target), PartFileOf(target) + QStringLiteral("-journal")}) {
            QFile f(stray);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(5000, 'x'));
        }
        UiScript ui;
        ui.ExpectSaveFile(target);
        BackupBook();
        QVERIFY(ui.Verify());
        QCOMPARE(BookDigest(target), BookDigest(book.Path()));
        QVERIFY(!BookDigest(target).isEmpty());
        QCOMPARE(FilesIn(book.Folder()).filter(QStringLiteral(".part")), QStringList());
    }
};

QTEST_MAIN(BookCopyTest)
#include "test_book_copy.moc"
