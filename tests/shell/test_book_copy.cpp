// Backup and restore from the file menu when things go wrong: the open book
// chosen as the backup's target under another spelling of its path, a disk
// that fails at any step of the copies, and the files a killed older run left
// beside the target.
#include "common/book_files.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "shell/book_copy.h"
#include "support/book_digest.h"
#include "support/test_book.h"
#include "support/ui_script.h"

#include <QDir>
#include <QFile>
#include <QTest>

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

} // namespace

class BookCopyTest : public QObject {
    Q_OBJECT

private slots:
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
                QVERIFY2(steps >= (restore ? 10 : 5), qPrintable(disk.names.join(u' ')));
            }
            const QString failed = failAt > 0 ? disk.names.value(failAt - 1) : QString();
            const QString context = QStringLiteral("failing at step %1 (%2)").arg(failAt).arg(failed);
            const bool fails = failAt > 0 && failed != QStringLiteral("renamed");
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
