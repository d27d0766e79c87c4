// Kill trials of backup and restore: a child process backs the open book up
// over an older backup, or restores a backup into the book, through the file
// menu's procedures, and stops at one step of its copies (every step in turn:
// the start, each block of a copy, the copy written, synced, renamed; for the
// restore also each part of the pages written into the book, and their
// commit); the parent kills it there (SIGKILL). After every kill the book, the
// older backup and the ".bak" a restore keeps are each whole, the old file or
// the new one (the book once the engine has rolled back what its journal
// holds, as the next opening does), and nothing is left beside them but the
// part file of the copy under way or the book's journal, which the next run
// clears.
//
// The same executable is the child: the parent runs it with the test
// function childRun and the environment KV_FILE_KILL_*.
#include "common/book_files.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "shell/book_copy.h"
#include "shell/shell_data.h"
#include "support/book_digest.h"
#include "support/kill_child.h"
#include "support/test_book.h"
#include "support/ui_script.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const char kStop[] = "FILE-KILL-STOPPED";
const char kCount[] = "FILE-KILL-STEPS ";

// ---- the child ------------------------------------------------------------------

void LogIn(const QString& path) { LogInAsChild(path); }

// ---- the parent -------------------------------------------------------------------

struct Files {
    QString folder;
    QString Book() const { return folder + QStringLiteral("/book.kv"); }
    QString Bak() const { return Book() + QStringLiteral(".bak"); }
    QString Backup() const { return folder + QStringLiteral("/backup.kv"); }
    QString Source() const { return folder + QStringLiteral("/source.kv"); }
    QString Journal() const { return Book() + QStringLiteral("-journal"); }
    QStringList Names() const {
        return {QStringLiteral("backup.kv"), QStringLiteral("book.kv"), QStringLiteral("book.kv.bak"),
                QStringLiteral("source.kv"), QStringLiteral("system.dat")};
    }
};

// A copy of the book with one table of its own, so it differs from the book.
void MarkedCopy(const QString& book, const QString& copy, const QString& mark) {
    QVERIFY(QFile::copy(book, copy));
    Connection c;
    c.Open(copy);
    c.Execute(QStringLiteral("CREATE TABLE kvMark (v TEXT)"));
    c.Execute(QStringLiteral("INSERT INTO kvMark VALUES (?)"), {mark});
    c.Close();
}

// The work folder made again from the prepared one: every trial starts alike.
void Reset(const Files& prepared, const Files& work) {
    QDir(work.folder).removeRecursively();
    QVERIFY(QDir().mkpath(work.folder));
    for (const QString& name : prepared.Names())
        QVERIFY(QFile::copy(prepared.folder + u'/' + name, work.folder + u'/' + name));
}

// One child run: stops at step stopAt (0: runs to its end). Returns its output.
QByteArray RunChild(const QString& op, const Files& work, int stopAt, bool* stopped) {
    return RunChildUntil(QStringLiteral("childRun"),
                         {{QStringLiteral("KV_FILE_KILL_OP"), op},
                          {QStringLiteral("KV_FILE_KILL_FOLDER"), work.folder},
                          {QStringLiteral("KV_FILE_KILL_AT"), QString::number(stopAt)}},
                         kStop, stopped);
}

bool SameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

// Which whole file the name holds: "old" (the very bytes it had), "new" (a
// whole file with the new content), else what is wrong with it.
QString Holds(const QString& path, const QString& old, const QString& newDigest) {
    if (SameBytes(path, old)) return QStringLiteral("old");
    const QString digest = BookDigest(path);
    if (digest == newDigest) return QStringLiteral("new");
    return QFile::exists(path) ? QStringLiteral("a file neither old nor new, or not whole") : QStringLiteral("none");
}

// The files in the folder that are none of the known ones.
QStringList Strays(const Files& work) {
    QStringList names = QDir(work.folder).entryList(QDir::Files);
    for (const QString& known : work.Names()) names.removeAll(known);
    return names;
}

} // namespace

class TestBookFileKills : public QObject {
    Q_OBJECT

private slots:
    void killedCopies_data() {
        QTest::addColumn<QString>("op");
        QTest::newRow("backup over an older backup") << "backup";
        QTest::newRow("restore over the book") << "restore";
    }
    void killedCopies() {
        QFETCH(QString, op);
        const bool restore = op == QStringLiteral("restore");
        // The sample book: some megabytes, so a copy runs in several blocks.
        TestBook sample(TestBook::Sample);
        QTemporaryDir dir;
        const Files prepared{dir.filePath(QStringLiteral("prepared"))};
        const Files work{dir.filePath(QStringLiteral("work"))};
        QVERIFY(QDir().mkpath(prepared.folder));
        QVERIFY(QFile::copy(sample.Path(), prepared.Book()));
        QVERIFY(QFile::copy(sample.Folder() + QStringLiteral("/system.dat"),
                            prepared.folder + QStringLiteral("/system.dat")));
        MarkedCopy(prepared.Book(), prepared.Backup(), QStringLiteral("older backup"));
        MarkedCopy(prepared.Book(), prepared.Bak(), QStringLiteral("older bak"));
        MarkedCopy(prepared.Book(), prepared.Source(), QStringLiteral("restore source"));
        const QString book = BookDigest(prepared.Book());
        const QString source = BookDigest(prepared.Source());
        QVERIFY(!book.isEmpty() && !source.isEmpty());

        // A run to its end tells how many steps there are.
        Reset(prepared, work);
        bool stopped = false;
        const QByteArray first = RunChild(op, work, 0, &stopped);
        const qsizetype at = first.indexOf(kCount);
        QVERIFY2(at >= 0, first.constData());
        const int steps = first.mid(at + qsizetype(sizeof kCount) - 1).split('\n').value(0).toInt();
        QVERIFY2(steps >= (restore ? 14 : 5), first.constData());
        QCOMPARE(BookDigest(work.Book()), restore ? source : book);
        QCOMPARE(BookDigest(restore ? work.Bak() : work.Backup()), book);
        QCOMPARE(Strays(work), QStringList());

        for (int stopAt = 1; stopAt <= steps; ++stopAt) {
            Reset(prepared, work);
            const QByteArray out = RunChild(op, work, stopAt, &stopped);
            const QString context = QStringLiteral("%1 killed at step %2 of %3:\n%4")
                                        .arg(op)
                                        .arg(stopAt)
                                        .arg(steps)
                                        .arg(QString::fromUtf8(out));
            QVERIFY2(stopped, qPrintable(context));
            QVERIFY2(SameBytes(work.Source(), prepared.Source()), qPrintable(context));
            // At most the part file of the copy the kill stopped, or the
            // journal of the pages the restore was writing into the book.
            const QStringList strays = Strays(work);
            QVERIFY2(strays.isEmpty() || (strays.size() == 1 && (strays[0].endsWith(QStringLiteral(".part")) ||
                                                                 (restore && strays[0] == u"book.kv-journal"))),
                     qPrintable(context + strays.join(u' ')));
            if (restore && QFile::exists(work.Journal())) {
                // The next opening of the book rolls back what the journal
                // holds (a journal not yet synced holds nothing the file
                // lacks, and its next write replaces it).
                Connection c;
                c.Open(work.Book());
                c.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            }
            if (restore) {
                // The book is the old one or the backup, and once it is the
                // backup, the old book is kept as ".bak".
                const QString nowBook = Holds(work.Book(), prepared.Book(), source);
                const QString nowBak = Holds(work.Bak(), prepared.Bak(), book);
                QVERIFY2(nowBook == u"old" || nowBook == u"new", qPrintable(nowBook + u' ' + context));
                QVERIFY2(nowBak == u"old" || nowBak == u"new", qPrintable(nowBak + u' ' + context));
                QVERIFY2(nowBook == u"old" || nowBak == u"new", qPrintable(context));
                QVERIFY2(SameBytes(work.Backup(), prepared.Backup()), qPrintable(context));
            } else {
                const QString nowBackup = Holds(work.Backup(), prepared.Backup(), book);
                QVERIFY2(nowBackup == u"old" || nowBackup == u"new", qPrintable(nowBackup + u' ' + context));
                QVERIFY2(SameBytes(work.Book(), prepared.Book()), qPrintable(context));
                QVERIFY2(SameBytes(work.Bak(), prepared.Bak()), qPrintable(context));
            }
            // The next run clears what the kill left.
            if (restore) {
                Connection c;
                c.Open(work.Book());
                QString error;
                QVERIFY2(RestoreBookWhole(c, work.Source(), work.Bak(), &error), qPrintable(error));
                QCOMPARE(BookDigest(work.Book()), source);
            } else {
                Connection c;
                c.Open(work.Book());
                QString error;
                QVERIFY2(CopyBookWhole(c, work.Backup(), &error), qPrintable(error));
            }
            QVERIFY2(Strays(work).isEmpty(), qPrintable(context + Strays(work).join(u' ')));
        }
    }

    // Run only as the child of killedCopies.
    void childRun() {
        const QString op = qEnvironmentVariable("KV_FILE_KILL_OP");
        if (op.isEmpty()) QSKIP("the child of killedCopies");
        const Files work{qEnvironmentVariable("KV_FILE_KILL_FOLDER")};
        LogIn(work.Book());
        const int stopAt = qEnvironmentVariableIntValue("KV_FILE_KILL_AT");
        int steps = 0;
        SetFileStepHook([&](const char*) {
            if (++steps == stopAt) {
                // Tell the parent where the copy stands, then wait for the kill.
                std::fputs(kStop, stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
                for (;;) pause();
            }
            return true;
        });
        UiScript ui;
        if (op == QStringLiteral("restore")) {
            ui.ExpectOpenFile(work.Source())
                .ExpectMessage(QStringLiteral("是否继续"), ui::vbYes)
                .ExpectMessage(QStringLiteral("数据恢复成功！"));
            RestoreBook();
        } else {
            ui.ExpectSaveFile(work.Backup());
            BackupBook();
        }
        QVERIFY(ui.Verify());
        std::printf("%s%d\n", kCount, steps);
        std::fflush(stdout);
    }
};

QTEST_MAIN(TestBookFileKills)
#include "test_book_file_kills.moc"
