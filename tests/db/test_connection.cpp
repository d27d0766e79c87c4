// Connection: opening only existing database files, error numbers, statements
// and parameters, the savepoint stack, and reads that leave nothing open.
#include "db_fixture.h"
#include "platform/db/book_wait.h"
#include "platform/db/connection.h"
#include "platform/db/engine_error.h"
#include "platform/db/sql_shape.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/db_access.h"
#include "platform/db/kept_reads.h"
#include "support/damaged_files.h"
#include "support/other_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <optional>

class TestConnection : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString book_;

    int count(Connection& c, const QString& where = QStringLiteral("1=1")) {
        return c.Scalar(QStringLiteral("select count(*) from t where ") + where).toInt();
    }

private slots:
    void init() {
        book_ = dir_.filePath(QStringLiteral("book-%1.kv").arg(QTest::currentTestFunction()));
        QFile::remove(book_);
        QVERIFY(CreateDatabase(book_, "create table t (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "code VARCHAR(10) COLLATE NOCASE UNIQUE, n LONG NOT NULL DEFAULT 0);"
                                      "insert into t (code, n) values ('a', 1), ('b', 2), ('c', 3);"));
    }

    void openFailsWithoutCreatingFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("text file") << "text";
        QTest::newRow("directory") << "dir";
        QTest::newRow("empty path") << "nopath";
    }
    void openFailsWithoutCreatingFiles() {
        QFETCH(QString, kind);
        QTemporaryDir here;
        QString path = here.filePath(QStringLiteral("x.kv"));
        if (kind == u"empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == u"text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("账套 not a database, just some text long enough to fill a header page\n");
        } else if (kind == u"dir") {
            QVERIFY(QDir(here.path()).mkdir(QStringLiteral("x.kv")));
        } else if (kind == u"nopath") {
            path.clear();
        }
        const QStringList before = QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const qint64 sizeBefore = QFileInfo(path).size();

        QVERIFY(DbAccess::OpenDatabase(path) == nullptr);
        Connection c;
        try {
            c.Open(path);
            QFAIL("Open should have failed");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbError::kFail);
            QVERIFY(!e.description.isEmpty());
        }
        QVERIFY(!c.IsOpen());
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QFileInfo(path).size(), sizeBefore);
    }

    void openKeepsPathAndReopens() {
        ConnectionPtr c = DbAccess::OpenDatabase(book_);
        QVERIFY(c && c->IsOpen());
        c->Close();
        QVERIFY(!c->IsOpen());
        QCOMPARE(c->Path(), book_);
        c->Open();
        QVERIFY(c->IsOpen());
        QCOMPARE(count(*c), 3);

        Connection never;
        QVERIFY_THROWS_EXCEPTION(DbError, never.Open());
        QVERIFY_THROWS_EXCEPTION(DbError, never.Execute(QStringLiteral("select 1")));
    }

    void errorNumbers_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad syntax") << "selct * from t" << DbError::kSyntax << "syntax error";
        QTest::newRow("missing table") << "select * from nosuch" << DbError::kSyntax << "no such table";
        QTest::newRow("missing column") << "select nosuch from t" << DbError::kSyntax << "no such column";
        QTest::newRow("unknown function") << "select Nope(1)" << DbError::kSyntax << "no such function";
        QTest::newRow("duplicate key") << "insert into t (code) values ('A')" << DbError::kFail << "UNIQUE";
        QTest::newRow("not null") << "update t set n = null" << DbError::kFail << "NOT NULL";
    }
    void errorNumbers() {
        QFETCH(QString, sql);
        QFETCH(int, number);
        QFETCH(QString, message);
        Connection c;
        c.Open(book_);
        try {
            c.Execute(sql);
            QFAIL("statement should have failed");
        } catch (const DbError& e) {
            QCOMPARE(e.number, number);
            QVERIFY2(e.description.contains(message), qPrintable(e.description));
            QVERIFY(QString::fromUtf8(e.what()).contains(message));
        }
        QCOMPARE(count(c), 3);
    }

    void busyDatabaseFails() {
        Connection a, b;
        a.Open(book_);
        b.Open(book_);
        b.SetBusyTimeout(50);
        a.BeginTrans();
        a.Execute(QStringLiteral("update t set n = 9"));
        try {
            b.Execute(QStringLiteral("update t set n = 5"));
            QFAIL("a locked database should refuse the write");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbError::kFail);
        }
        QVERIFY_THROWS_EXCEPTION(DbError, b.BeginTrans());
        // A statement's own failure is no refusal of the book.
        try {
            b.Execute(QStringLiteral("update no_such_table set n = 1"));
        } catch (const DbError& e) {
            QVERIFY(!e.ByBook());
        }
        QCOMPARE(b.TransDepth(), 0);
        a.CommitTrans();
        QCOMPARE(count(b, QStringLiteral("n = 9")), 3);
    }

    // The engine's failures a user can act on are told in Chinese, each in
    // its own words, with the engine's text after it for support.
    void engineFailuresAreToldInChinese_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("read-only book") << "file"
                                        << "账套文件是只读的，不能写入，请检查账套文件及其所在文件夹的写入权限"
                                           "（attempt to write a readonly database）";
        QTest::newRow("read-only folder") << "folder"
                                          << "不能打开或建立文件，请检查文件所在的文件夹是否存在、能否写入"
                                             "（unable to open database file）";
        QTest::newRow("locked by another program")
            << "locked"
            << "账套正被另一个程序使用，暂时不能写入，请稍后再试（database is locked）";
        QTest::newRow("disk full") << "full"
                                   << "磁盘空间不足，数据没有写入，请清理磁盘后再试（database or disk is full）";
        QTest::newRow("malformed book") << "malformed"
                                        << "账套文件已损坏，请用备份进行数据还原（database disk image is malformed）";
        // Another file renamed into the book's place while it is open: the
        // write would reach the old file, which no longer has a name.
        QTest::newRow("book replaced under it") << "replaced"
                                                << "账套文件在使用中被替换或移走了，本次修改没有保存，请重新打开账套（a"
                                                   "ttempt to write a readonly database）";
    }
    void engineFailuresAreToldInChinese() {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("b.kv"));
        QVERIFY(CreateDatabase(path, "create table t (id INTEGER PRIMARY KEY, s TEXT);"
                                     "insert into t (s) values ('a'), ('b');"));
        std::optional<ReadOnlyPath> readOnly;
        if (kind == u"file") readOnly.emplace(path);
        if (kind == u"folder") readOnly.emplace(here.path());
        if (readOnly && !readOnly->Holds()) QSKIP("this system lets the test write to a read-only file");
        if (kind == u"malformed") QVERIFY(OverwritePages(path, 1, 7));
        Connection c, other;
        c.Open(path);
        if (kind == u"locked") {
            other.Open(path);
            other.BeginTrans();
            other.Execute(QStringLiteral("update t set s = 'c'"));
            c.SetBusyTimeout(50);
        }
        if (kind == u"replaced") {
            c.Scalar(QStringLiteral("select count(*) from t"));
            const QString other = here.filePath(QStringLiteral("other.kv"));
            QVERIFY(QFile::copy(path, other));
            QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        }
        if (kind == u"full")
            c.Execute(QStringLiteral("PRAGMA max_page_count = %1")
                          .arg(c.Scalar(QStringLiteral("PRAGMA page_count")).toLongLong()));
        try {
            if (kind == u"malformed")
                c.OpenRecordset(QStringLiteral("select * from t"));
            else
                c.Execute(QStringLiteral("insert into t (s) values (?)"), {QString(20000, u'x')});
            QFAIL("the statement should have failed");
        } catch (const DbError& e) {
            QCOMPARE(e.description, told);
            // The book refused, not the statement: every window shows it as it stands.
            QVERIFY(e.ByBook());
            QVERIFY(e.WithContext(QStringLiteral("单据 X")).ByBook());
            // Only the damage is told as damage, never as a foreign file.
            QCOMPARE(IsDamagedBook(e), kind == u"malformed");
        }
        if (kind == u"locked") other.RollbackTrans();
    }

    void executeStatementsAndParameters() {
        Connection c;
        c.Open(book_);
        QCOMPARE(c.Execute(QStringLiteral("update t set n = n + 1")), 3);
        QCOMPARE(c.Execute(QStringLiteral("update t set n = 0 where code = 'zz'")), 0);
        // Several statements: the count is the last one's.
        QCOMPARE(c.Execute(QStringLiteral("insert into t (code) values ('d'); -- one\n"
                                          "update t set n = 7 where code in ('a','b');  ")),
                 2);
        QCOMPARE(c.Execute(QStringLiteral("insert into t (code, n) values (?, ?)"), {QStringLiteral("it's"), 42}), 1);
        const qint64 id = c.LastInsertId();
        QCOMPARE(c.Scalar(QStringLiteral("select code from t where id = ?"), {id}).toString(), QStringLiteral("it's"));
        QCOMPARE(c.Scalar(QStringLiteral("select n from t where code = ?"), {QStringLiteral("IT'S")}).toInt(), 42);
        QVERIFY(!c.Scalar(QStringLiteral("select n from t where code = 'none'")).isValid());
        QVERIFY(c.Exists(QStringLiteral("select * from t where n = ?"), {7}));
        QVERIFY(!c.Exists(QStringLiteral("select * from t where n = ?"), {8}));
        // The same parameterised text again with other values, also after the schema changed.
        c.Execute(QStringLiteral("alter table t add column extra TEXT"));
        QCOMPARE(c.Scalar(QStringLiteral("select n from t where code = ?"), {QStringLiteral("a")}).toInt(), 7);
        QCOMPARE(c.OpenRecordset(QStringLiteral("select * from t where code = ?"), {QStringLiteral("b")}).FieldCount(),
                 4);

        // Parameter values of every kind go in and come back.
        c.Execute(QStringLiteral("create table p (b BIT, d DATETIME, x DOUBLE, s TEXT, z TEXT, i LONG)"));
        c.Execute(QStringLiteral("insert into p values (?, ?, ?, ?, ?, ?)"),
                  {true, QDate(2005, 3, 1), 2.5, QStringLiteral("货品"), QVariant(), qint64(5000000000)});
        Recordset rs = c.OpenRecordset(QStringLiteral("select * from p"));
        QCOMPARE(rs.Value(0), QVariant(true));
        QCOMPARE(rs.Value(1), QVariant(QDate(2005, 3, 1)));
        QCOMPARE(rs.Value(2).toDouble(), 2.5);
        QCOMPARE(rs.Value(3).toString(), QStringLiteral("货品"));
        QVERIFY(!rs.Value(4).isValid());
        QCOMPARE(rs.Value(5).toLongLong(), qint64(5000000000));

        // Parameters bind to a single statement, and their count must fit.
        QVERIFY_THROWS_EXCEPTION(DbError, c.Execute(QStringLiteral("update t set n = ?; update t set n = 1"), {1}));
        QVERIFY_THROWS_EXCEPTION(DbError, c.Execute(QStringLiteral("update t set n = ? where id = ?"), {1}));
        QCOMPARE(count(c, QStringLiteral("n = 1")), 0);
    }

    // Texts that differ only in their values share one prepared statement;
    // each must still give what its own text means.
    void textsOfOneShapeGiveTheirOwnResults() {
        Connection c;
        c.Open(book_);
        QCOMPARE(c.Scalar(QStringLiteral("select n from t where code = 'a'")).toInt(), 1);
        QCOMPARE(c.Scalar(QStringLiteral("select n from t where code = 'b'")).toInt(), 2);
        QVERIFY(!c.Scalar(QStringLiteral("select n from t where code = 'zz'")).isValid());
        // A text holding what would be syntax outside the apostrophes.
        c.Execute(QStringLiteral("insert into t (code, n) values ('it''s?:--;', 40)"));
        QCOMPARE(c.Scalar(QStringLiteral("select n from t where code = 'it''s?:--;'")).toInt(), 40);
        QCOMPARE(c.Scalar(QStringLiteral("select code from t where n = 40")).toString(), QStringLiteral("it's?:--;"));
        QCOMPARE(c.Execute(QStringLiteral("update t set n = 41 where code = 'IT''S?:--;'")), 1);
        QCOMPARE(c.Execute(QStringLiteral("update t set n = 42 where code = '货品'")), 0);

        // Decimals are the very numbers the literals are, with their type.
        c.Execute(QStringLiteral("create table r (x, k)"));
        const QStringList decimals = {QStringLiteral("2.675"), QStringLiteral("0.1"), QStringLiteral("1234567.891"),
                                      QStringLiteral("-0.30"), QStringLiteral("99999999999999999999.5")};
        for (const QString& x : decimals) c.Execute(QStringLiteral("insert into r values (%1, '%1')").arg(x));
        c.Execute(QStringLiteral("insert into r values (12345678901234, '12345678901234')"));
        for (const QString& x : decimals + QStringList{QStringLiteral("12345678901234")}) {
            // Compared on a raw statement, which reads the literal itself.
            const QByteArray check =
                QStringLiteral("select typeof(x) = typeof(%1) and x = %1 from r where k = '%1'").arg(x).toUtf8();
            sqlite3_stmt* st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(c.Handle(), check.constData(), -1, &st, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            QVERIFY2(sqlite3_column_int(st, 0) == 1, qPrintable(x));
            sqlite3_finalize(st);
        }

        // A decimal compared with a text column compares as text, as the
        // literal does ('12.50' is not 12.5 there).
        c.Execute(QStringLiteral("create table a (s TEXT)"));
        c.Execute(QStringLiteral("insert into a values ('12.50'), ('12.5')"));
        QCOMPARE(c.Scalar(QStringLiteral("select count(*) from a where s = 12.50")).toInt(), 1);
        QCOMPARE(c.Scalar(QStringLiteral("select count(*) from a where s > 12.40")).toInt(), 2);

        // Values in a select list name their columns; numbers in ORDER BY
        // and GROUP BY name columns.
        Recordset named = c.OpenRecordset(QStringLiteral("select 'x', 12, n + 10, code from t where code = 'a'"));
        QCOMPARE(named.Fields(0).Name(), QStringLiteral("'x'"));
        QCOMPARE(named.Fields(1).Name(), QStringLiteral("12"));
        QCOMPARE(named.Fields(2).Name(), QStringLiteral("n + 10"));
        QCOMPARE(named.Value(2).toInt(), 11);
        c.Execute(QStringLiteral("create table w (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11)"));
        c.Execute(QStringLiteral("insert into w values (1,2,3,4,5,6,7,8,9,10,'b'), (9,8,7,6,5,4,3,2,1,20,'a')"));
        QCOMPARE(c.Scalar(QStringLiteral("select * from w order by 11")).toInt(), 9);
        QCOMPARE(c.Scalar(QStringLiteral("select * from w order by 10 desc")).toInt(), 9);
        QCOMPARE(c.OpenRecordset(QStringLiteral("select *, count(*) from w group by 11")).RecordCount(), 2);

        // The same text again while its rows are still being read.
        QStringList pairs;
        const QString all = QStringLiteral("select code from t where n > 0 order by code");
        c.StepRows(all, {}, [&](sqlite3_stmt* st) {
            const QString code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            pairs << code + QString::number(c.OpenRecordset(all).RecordCount());
        });
        QCOMPARE(pairs, QStringList({QStringLiteral("a4"), QStringLiteral("b4"), QStringLiteral("c4"),
                                     QStringLiteral("it's?:--;4")}));

        // More texts than are kept prepared, then the first again.
        for (int i = 0; i < 500; ++i)
            QCOMPARE(c.Scalar(QStringLiteral("select n as n%1 from t where code = 'b'").arg(i)).toInt(), 2);
        QCOMPARE(c.Scalar(QStringLiteral("select n from t where code = 'c'")).toInt(), 3);
        // A kept statement reads the table's columns as they are now.
        QCOMPARE(c.OpenRecordset(QStringLiteral("select * from t where code = 'a'")).FieldCount(), 3);
        c.Execute(QStringLiteral("alter table t add column extra TEXT"));
        QCOMPARE(c.OpenRecordset(QStringLiteral("select * from t where code = 'b'")).FieldCount(), 4);
        QCOMPARE(c.OpenRecordset(QStringLiteral("select * from t where code = 'none'")).FieldCount(), 4);
        // A LIKE or GLOB pattern stays in the shape: bound, it would make the
        // engine prepare the statement again at every run.
        kvdb::SqlShape shape;
        QVERIFY(
            shape.Read(QByteArrayLiteral("select n from t where code like '%现金%' and n > 10 and code glob 'a*'")));
        QCOMPARE(shape.key, QByteArrayLiteral("select n from t where code like '%现金%' and n > ? and code glob 'a*'"));
        QCOMPARE(c.Scalar(QStringLiteral("select count(*) from t where code like 'IT%'")).toInt(), 1);
        // A value where the engine takes no placeholder still runs as written.
        QCOMPARE(c.Scalar(QStringLiteral("select count(*) from t as 'x' where code = 'c'")).toInt(), 1);
    }

    // A kept statement describes each run's result as it is: its columns
    // after the table was made anew, an expression's type by that run's
    // values, and parameters as bound for that run.
    void keptStatementsDescribeEachResult() {
        Connection c;
        c.Open(book_);
        c.Execute(QStringLiteral("create table q (a LONG, b TEXT)"));
        c.Execute(QStringLiteral("insert into q values (10, 'x'), (11, null)"));
        const QString firstOf =
            QStringLiteral("select a, max(case when b is null then null else a end) from q where a = %1");
        Recordset before = c.OpenRecordset(firstOf.arg(10));
        QCOMPARE(before.Fields(0).Type(), int(adInteger));
        QCOMPARE(before.Fields(1).Type(), int(adInteger));
        QCOMPARE(before.Value(0), QVariant(10));
        // The same shape, where the expression is Null: it reads as text.
        Recordset none = c.OpenRecordset(firstOf.arg(11));
        QCOMPARE(none.Fields(1).Type(), int(adVarWChar));
        QCOMPARE(none.Fields(1).DefinedSize(), 255);
        QCOMPARE(before.Fields(1).Type(), int(adInteger));
        const QString byA = QStringLiteral("select a, max(b) from q where a = %1");
        Recordset old = c.OpenRecordset(byA.arg(10));
        QCOMPARE(old.Fields(0).Type(), int(adInteger));
        QCOMPARE(old.Value(1), QVariant(QStringLiteral("x")));
        c.Execute(QStringLiteral("drop table q"));
        c.Execute(QStringLiteral("create table q (a VARCHAR(5), b DOUBLE)"));
        c.Execute(QStringLiteral("insert into q values ('10', 2)"));
        Recordset after = c.OpenRecordset(byA.arg(QStringLiteral("'10'")));
        QCOMPARE(after.Fields(0).Type(), int(adVarWChar));
        QCOMPARE(after.Fields(0).DefinedSize(), 5);
        QCOMPARE(after.Value(0), QVariant(QStringLiteral("10")));
        QCOMPARE(after.Fields(1).Type(), int(adDouble));
        QCOMPARE(c.Scalar(QStringLiteral("select a from q where a = '10'")), QVariant(QStringLiteral("10")));
        // The earlier results keep what they were.
        QCOMPARE(before.Fields(0).Type(), int(adInteger));
        QCOMPARE(before.Fields(1).Type(), int(adInteger));
        QCOMPARE(old.Fields(0).Type(), int(adInteger));
        QCOMPARE(old.Fields(1).DefinedSize(), 255);

        const QString either = QStringLiteral("select coalesce(?, 'none'), ? is null");
        for (const QVariant& v : {QVariant(QStringLiteral("货品")), QVariant(), QVariant(3), QVariant()}) {
            Recordset rs = c.OpenRecordset(either, {v, v});
            QCOMPARE(rs.Value(0).toString(), v.isValid() ? v.toString() : QStringLiteral("none"));
            QCOMPARE(rs.Value(1).toInt(), v.isValid() ? 0 : 1);
        }
    }

    // Parameters are bound as the very UTF-8 Qt writes, texts of every kind.
    void textsBindAsTheirUtf8_data() {
        QTest::addColumn<QString>("text");
        const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwx");
        for (int n : {0, 1, 7, 8, 9, 16, 23}) QTest::addRow("ascii %d", n) << ascii.left(n);
        for (int at : {0, 3, 7, 8, 15})
            QTest::addRow("货 at %d", at) << ascii.left(at) + QStringLiteral("货é") + ascii.left(9);
        QTest::newRow("pair") << QString::fromUtf8("ab𠀀字cdefghijk");
        QTest::newRow("stray high") << QStringLiteral("abc") + QChar(0xD840) + QStringLiteral("defghijkl");
        QTest::newRow("stray low at end") << QStringLiteral("abcdefgh") + QChar(0xDC00);
        QTest::newRow("null") << QString();
    }
    void textsBindAsTheirUtf8() {
        QFETCH(QString, text);
        QByteArray bytes = "some room left from before, longer than the text";
        kvdb::Utf8Into(text, bytes);
        QCOMPARE(bytes, text.toUtf8());
        Connection c;
        c.Open(book_);
        const Recordset rs =
            c.OpenRecordset(QStringLiteral("select typeof(?), hex(?)"), {QVariant(text), QVariant(text)});
        QCOMPARE(rs.Value(0).toString(), QStringLiteral("text"));
        QCOMPARE(rs.Value(1).toString().toLatin1(), text.toUtf8().toHex().toUpper());
    }

    // A text over the caller's own buffer may change between runs, and the
    // same text may run again while it is being read: each run is the
    // statement its text says.
    void textsOfTheCallersBuffer() {
        Connection c;
        c.Open(book_);
        QChar buffer[] = {u's', u'e', u'l', u'e', u'c', u't', u' ', u'?', u' ', u'+', u' ', u'1'};
        const qsizetype n = sizeof buffer / sizeof buffer[0];
        QCOMPARE(c.Scalar(QString::fromRawData(buffer, n), {1}).toInt(), 2);
        buffer[n - 1] = u'5';
        QCOMPARE(c.Scalar(QString::fromRawData(buffer, n), {1}).toInt(), 6);
        QCOMPARE(c.Scalar(QString::fromRawData(buffer, n - 4), {1}).toInt(), 1);

        const QString again = QStringLiteral("select code from t where n > ? order by code");
        QStringList seen;
        c.StepRows(again, {1}, [&](sqlite3_stmt* st) {
            const QString code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            seen << code + QString::number(c.OpenRecordset(again, {2}).RecordCount());
        });
        QCOMPARE(seen, QStringList({QStringLiteral("b1"), QStringLiteral("c1")}));
        QCOMPARE(c.OpenRecordset(again, {0}).RecordCount(), 3);
    }

    void nestedTransactions() {
        Connection c;
        c.Open(book_);
        // An inner rollback keeps the caller's earlier work.
        QCOMPARE(c.BeginTrans(), 1);
        c.Execute(QStringLiteral("insert into t (code) values ('outer')"));
        QCOMPARE(c.BeginTrans(), 2);
        c.Execute(QStringLiteral("insert into t (code) values ('inner')"));
        c.RollbackTrans();
        QCOMPARE(c.TransDepth(), 1);
        c.Execute(QStringLiteral("insert into t (code) values ('after')"));
        c.CommitTrans();
        QCOMPARE(c.TransDepth(), 0);
        {
            Connection other;
            other.Open(book_);
            QCOMPARE(count(other, QStringLiteral("code in ('outer','after')")), 2);
            QCOMPARE(count(other, QStringLiteral("code = 'inner'")), 0);
        }
        // An outer rollback drops everything, committed inner levels included.
        c.BeginTrans();
        c.Execute(QStringLiteral("delete from t"));
        c.BeginTrans();
        c.Execute(QStringLiteral("insert into t (code) values ('x')"));
        c.BeginTrans();
        c.Execute(QStringLiteral("insert into t (code) values ('y')"));
        c.CommitTrans();
        c.CommitTrans();
        QCOMPARE(count(c), 2);
        c.RollbackTrans();
        QCOMPARE(c.TransDepth(), 0);
        QCOMPARE(count(c), 5);

        // Nothing to commit is a failure; nothing to roll back is not.
        QVERIFY_THROWS_EXCEPTION(DbError, c.CommitTrans());
        c.RollbackTrans();
        QCOMPARE(count(c), 5);

        // A failed statement inside a transaction leaves the earlier work to the caller.
        c.BeginTrans();
        c.Execute(QStringLiteral("insert into t (code) values ('e')"));
        QVERIFY_THROWS_EXCEPTION(DbError, c.Execute(QStringLiteral("insert into t (code) values ('E')")));
        QCOMPARE(c.TransDepth(), 1);
        c.RollbackTrans();
        QCOMPARE(count(c, QStringLiteral("code = 'e'")), 0);

        // Closing with an open transaction undoes it.
        c.BeginTrans();
        c.Execute(QStringLiteral("delete from t"));
        c.Close();
        c.Open();
        QCOMPARE(c.TransDepth(), 0);
        QCOMPARE(count(c), 5);

        // After reopening, every level's work is the reopened connection's.
        c.BeginTrans();
        c.Execute(QStringLiteral("insert into t (code) values ('reopened')"));
        c.BeginTrans();
        c.Execute(QStringLiteral("insert into t (code) values ('dropped')"));
        c.RollbackTrans();
        c.CommitTrans();
        {
            Connection other;
            other.Open(book_);
            QCOMPARE(count(other, QStringLiteral("code = 'reopened'")), 1);
            QCOMPARE(count(other, QStringLiteral("code = 'dropped'")), 0);
        }
        c.Execute(QStringLiteral("delete from t where code = 'reopened'"));
    }

    // The guard keeps work only when committed: an exception, an early return
    // or an explicit rollback undo its level alone, and a commit after the
    // engine rolled everything back is refused rather than reported.
    void transactionGuard() {
        Connection c;
        c.Open(book_);
        const int before = count(c);
        try {
            Transaction tx(c);
            c.Execute(QStringLiteral("insert into t (code) values ('thrown')"));
            throw DbError(DbError::kFail, QStringLiteral("stop"));
        } catch (const DbError&) {}
        QCOMPARE(c.TransDepth(), 0);
        QCOMPARE(count(c), before);
        {
            Transaction outer(c);
            c.Execute(QStringLiteral("insert into t (code) values ('kept')"));
            {
                Transaction inner(c);
                QCOMPARE(inner.Level(), 2);
                c.Execute(QStringLiteral("insert into t (code) values ('dropped')"));
            } // no commit: back to the outer level only
            QCOMPARE(c.TransDepth(), 1);
            {
                Transaction inner(c);
                c.Execute(QStringLiteral("insert into t (code) values ('released')"));
                inner.Commit();
            }
            outer.Commit();
        }
        QCOMPARE(count(c, QStringLiteral("code in ('kept','released')")), 2);
        QCOMPARE(count(c, QStringLiteral("code = 'dropped'")), 0);
        {
            Transaction tx(c);
            c.Execute(QStringLiteral("insert into t (code) values ('undone')"));
            tx.Rollback();
            QCOMPARE(c.TransDepth(), 0);
            QVERIFY_THROWS_EXCEPTION(DbError, tx.Commit());
        }
        QCOMPARE(count(c, QStringLiteral("code = 'undone'")), 0);
        // The engine gave up the transaction (as after some errors): the
        // guard's commit fails and commits nothing of an outer level.
        {
            Transaction tx(c);
            c.Execute(QStringLiteral("insert into t (code) values ('lost')"));
            c.RollbackTrans(); // stands for the engine's own rollback
            QVERIFY_THROWS_EXCEPTION(DbError, tx.Commit());
        }
        QCOMPARE(count(c, QStringLiteral("code = 'lost'")), 0);
        c.Execute(QStringLiteral("delete from t where code in ('kept','released')"));
    }

    // The write check runs once per outermost transaction that changed rows,
    // before its commit, and may read on the connection; its refusal rolls
    // the whole transaction back. A write outside a transaction is checked
    // as one of its own; reads, writes that change nothing and unchecked
    // transactions are not refused. It stays across a reopening.
    void writeCheckRefusesTheCommit() {
        Connection c;
        c.Open(book_);
        int calls = 0;
        // Writing is allowed while row 'a' stands, as a user on file.
        c.SetWriteCheck([&calls](Connection& conn) {
            ++calls;
            if (!conn.Exists(QStringLiteral("select 1 from t where code='a'")))
                throw DbError(DbError::kFail, QStringLiteral("refused"));
        });
        {
            Transaction outer(c);
            c.Execute(QStringLiteral("insert into t (code) values ('kept')"));
            Transaction inner(c);
            c.Execute(QStringLiteral("insert into t (code) values ('inner')"));
            inner.Commit();
            QCOMPARE(calls, 0);
            outer.Commit();
        }
        QCOMPARE(calls, 1);
        QCOMPARE(count(c, QStringLiteral("code in ('kept','inner')")), 2);

        // Another connection takes the row away.
        {
            Connection other;
            other.Open(book_);
            other.Execute(QStringLiteral("delete from t where code='a'"));
        }
        calls = 0;
        {
            Transaction tx(c);
            c.Execute(QStringLiteral("insert into t (code) values ('refused')"));
            {
                Transaction inner(c);
                c.Execute(QStringLiteral("update t set n=9 where code='kept'"));
                inner.Commit();
            }
            try {
                tx.Commit();
                QFAIL("the commit went through");
            } catch (const DbError& e) {
                QCOMPARE(e.description, QStringLiteral("refused"));
            }
        }
        QCOMPARE(c.TransDepth(), 0);
        QCOMPARE(count(c, QStringLiteral("code='refused' or n=9")), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, c.Execute(QStringLiteral("insert into t (code) values ('alone')")));
        QCOMPARE(c.TransDepth(), 0);
        QCOMPARE(count(c, QStringLiteral("code='alone'")), 0);
        QCOMPARE(calls, 2);
        // A write on its own that changes no row is kept all the same.
        c.Execute(QStringLiteral("create index t_n on t (n)"));
        QVERIFY(c.Exists(QStringLiteral("select 1 from sqlite_master where name = 't_n'")));
        // What never runs inside a transaction runs as ever.
        const QString copy = dir_.filePath(QStringLiteral("copy.kv"));
        QFile::remove(copy);
        c.Execute(QStringLiteral("vacuum into ?"), {copy});
        QVERIFY(QFileInfo::exists(copy));

        // Nothing changed: no check, no refusal.
        {
            Transaction tx(c);
            QCOMPARE(count(c), 4);
            tx.Commit();
        }
        QCOMPARE(c.Execute(QStringLiteral("update t set n=1 where code='nosuch'")), 0);
        QCOMPARE(c.Scalar(QStringLiteral("select n from t where code='b'")).toInt(), 2);
        QCOMPARE(calls, 2);
        {
            Transaction tx(c, Transaction::Unchecked);
            c.Execute(QStringLiteral("insert into t (code) values ('log')"));
            tx.Commit();
        }
        QCOMPARE(count(c, QStringLiteral("code='log'")), 1);

        c.Close();
        c.Open(book_);
        QVERIFY_THROWS_EXCEPTION(DbError, c.Execute(QStringLiteral("delete from t where code='log'")));
        {
            Connection other;
            other.Open(book_);
            other.Execute(QStringLiteral("insert into t (code) values ('a')"));
        }
        QCOMPARE(c.Execute(QStringLiteral("delete from t where code='log'")), 1);
        c.SetWriteCheck({});
        c.Execute(QStringLiteral("delete from t where code='a'"));
        QCOMPARE(count(c, QStringLiteral("code='a'")), 0);
    }

    // The gate before writes holds the first write of each outermost
    // transaction, checked or not, and a write on its own; never a read nor a
    // transaction that writes nothing. Refused, nothing reaches the file.
    void writeGateHoldsEveryWrite() {
        Connection c;
        c.Open(book_);
        int calls = 0;
        bool refuse = false;
        c.SetWriteGate([&] {
            ++calls;
            if (refuse) throw DbError(DbError::kFail, QStringLiteral("gated"));
        });
        QCOMPARE(count(c), 3);
        {
            Transaction tx(c);
            QCOMPARE(count(c), 3);
            QCOMPARE(c.Execute(QStringLiteral("update t set n=1 where code='nosuch'")), 0);
            tx.Commit();
        }
        QCOMPARE(calls, 1); // the update that found no row was a write all the same
        calls = 0;
        {
            Transaction outer(c, Transaction::Unchecked);
            c.Execute(QStringLiteral("insert into t (code) values ('x')"));
            Transaction inner(c);
            c.Execute(QStringLiteral("update t set n=5 where code='x'"));
            inner.Commit();
            outer.Commit();
        }
        QCOMPARE(calls, 1);
        c.Execute(QStringLiteral("update t set n=6 where code='x'"));
        QCOMPARE(calls, 2);

        refuse = true;
        const auto bytes = [this] {
            QFile f(book_);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        const auto refused = [&](const std::function<void()>& write) {
            try {
                write();
                QFAIL("the write went through");
            } catch (const DbError& e) {
                QCOMPARE(e.description, QStringLiteral("gated"));
            }
            QCOMPARE(c.TransDepth(), 0);
        };
        for (const char* sql : {"delete from t", "create table u (a)", "pragma user_version = 7", "vacuum"})
            refused([&] { c.Execute(QString::fromLatin1(sql)); });
        for (const Transaction::Check check : {Transaction::Checked, Transaction::Unchecked})
            refused([&] {
                Transaction tx(c, check);
                QCOMPARE(count(c), 4);
                c.Execute(QStringLiteral("insert into t (code) values ('y')"));
                tx.Commit();
            });
        // A row written past the connection is held at the commit.
        refused([&] {
            Transaction tx(c);
            QCOMPARE(sqlite3_exec(c.Handle(), "insert into t (code) values ('raw')", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            tx.Commit();
        });
        QCOMPARE(bytes(), before);
        QCOMPARE(count(c), 4);

        // It stays across Close and Open, until it is taken away.
        c.Close();
        c.Open(book_);
        refused([&] { c.Execute(QStringLiteral("delete from t where code='x'")); });
        c.SetWriteGate({});
        QCOMPARE(c.Execute(QStringLiteral("delete from t where code='x'")), 1);
    }

    // A reader elsewhere holds the file's shared lock (the check of the
    // book's pages, another copy's report): a transaction that wrote nothing
    // ends all the same, while one that wrote waits for the reader and, held
    // past the busy timeout, is refused and rolled back.
    void aTransactionThatWroteNothingEndsBesideAReader() {
        Connection c;
        c.Open(book_);
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(book_).constData(), &reader), SQLITE_OK);
        QCOMPARE(sqlite3_exec(reader, "begin; select count(*) from t", nullptr, nullptr, nullptr), SQLITE_OK);
        c.SetBusyTimeout(50);
        {
            Transaction tx(c);
            QCOMPARE(count(c), 3);
            Transaction inner(c);
            QCOMPARE(count(c, QStringLiteral("n > 1")), 2);
            inner.Commit();
            tx.Commit();
        }
        QCOMPARE(c.TransDepth(), 0);
        for (const char* write : {"update t set n = n where code = 'nosuch'", "create index t_n on t (n)"}) {
            Transaction tx(c);
            c.Execute(QString::fromLatin1(write));
            QVERIFY_THROWS_EXCEPTION(DbError, tx.Commit());
            // Refused, it is rolled back: no lock held, no later work taken in.
            QCOMPARE(c.TransDepth(), 0);
            QVERIFY(sqlite3_get_autocommit(c.Handle()));
        }
        sqlite3_exec(reader, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        QVERIFY(!c.Exists(QStringLiteral("select 1 from sqlite_master where name = 't_n'")));
    }

    // A statement that waits for another program's lock past a moment is
    // shown waiting, once, and the showing has ended by the time the call
    // returns or throws, whatever the outcome; a shorter wait is not shown,
    // nor a wait of a caller stepping on the handle itself.
    void waitsOnAnotherLockAreShown_data() {
        QTest::addColumn<QString>("held");  // what the other program holds
        QTest::addColumn<int>("heldMs");    // for how long
        QTest::addColumn<int>("timeoutMs"); // this connection's busy timeout
        QTest::addColumn<QString>("call");  // what this connection does
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("write waits, then goes in") << "write" << 400 << 5000 << "execute" << true << false;
        QTest::newRow("write waits past the timeout") << "write" << 1500 << 300 << "execute" << true << true;
        QTest::newRow("transaction waits to begin") << "write" << 400 << 5000 << "begin" << true << false;
        QTest::newRow("commit waits for a reader") << "read" << 400 << 5000 << "commit" << true << false;
        QTest::newRow("a moment's wait") << "write" << 20 << 5000 << "execute" << false << false;
        QTest::newRow("a wait on the handle") << "write" << 400 << 5000 << "handle" << false << false;
    }
    void waitsOnAnotherLockAreShown() {
        QFETCH(QString, held);
        QFETCH(int, heldMs);
        QFETCH(int, timeoutMs);
        QFETCH(QString, call);
        QFETCH(bool, shown);
        QFETCH(bool, refused);
        Connection c;
        c.Open(book_);
        c.SetBusyTimeout(timeoutMs);
        QList<bool> shows;
        bool showing = false;
        const kvdb::WaitShow before = kvdb::SetWaitShow([&](bool on) {
            shows << on;
            showing = on;
        });
        if (call == u"commit") {
            c.BeginTrans();
            c.Execute(QStringLiteral("update t set n = 7"));
        }
        bool failed = false;
        {
            OtherProgram other(book_, held == u"write" ? "begin immediate" : "begin; select count(*) from t", heldMs);
            try {
                if (call == u"execute") c.Execute(QStringLiteral("update t set n = 7"));
                if (call == u"begin") c.BeginTrans();
                if (call == u"commit") c.CommitTrans();
                if (call == u"handle")
                    QCOMPARE(sqlite3_exec(c.Handle(), "update t set n = 7", nullptr, nullptr, nullptr), SQLITE_OK);
            } catch (const DbError& e) {
                failed = true;
                QVERIFY(e.ByBook());
                QVERIFY(!showing); // the refusal is told with the pointer as it was
            }
            QVERIFY(!showing);
        }
        if (c.TransDepth() > 0) c.CommitTrans();
        kvdb::SetWaitShow(before);
        QCOMPARE(failed, refused);
        QCOMPARE(shows, (shown ? QList<bool>{true, false} : QList<bool>{}));
        QCOMPARE(count(c, QStringLiteral("n = 7")), refused || call == u"begin" ? 0 : 3);
    }

    // Waits inside waits are shown as one.
    void nestedWaitsAreShownOnce() {
        QList<bool> shows;
        const kvdb::WaitShow before = kvdb::SetWaitShow([&](bool on) { shows << on; });
        {
            const kvdb::ShownWait outer;
            { const kvdb::ShownWait inner; }
            QCOMPARE(shows, QList<bool>{true});
        }
        kvdb::SetWaitShow(before);
        QCOMPARE(shows, (QList<bool>{true, false}));
    }

    // A failed statement carries its text, for the work log; the user's
    // description stays the engine's.
    void errorsCarryTheirStatement() {
        Connection c;
        c.Open(book_);
        try {
            c.Execute(QStringLiteral("insert into nowhere (code) values (?)"), {QStringLiteral("x")});
            QFAIL("no error");
        } catch (const DbError& e) {
            QCOMPARE(e.context, QStringLiteral("insert into nowhere (code) values (?)"));
            QVERIFY(!e.description.contains(QStringLiteral("insert into")));
            QVERIFY(e.LogText().endsWith(QStringLiteral("[insert into nowhere (code) values (?)]")));
            const DbError outer = e.WithContext(QStringLiteral("单据 XS001"));
            QCOMPARE(outer.context, QStringLiteral("单据 XS001: insert into nowhere (code) values (?)"));
            QCOMPARE(outer.description, e.description);
        }
    }

    void readsLeaveNothingOpen() {
        Connection reader, writer;
        reader.Open(book_);
        writer.Open(book_);
        writer.SetBusyTimeout(50);
        // Each kind of read, then a write from another connection must not find the file locked.
        Recordset rs = reader.OpenRecordset(QStringLiteral("select * from t"));
        QCOMPARE(writer.Execute(QStringLiteral("update t set n = 10")), 3);
        QCOMPARE(reader.Scalar(QStringLiteral("select n from t order by id")).toInt(), 10);
        QCOMPARE(writer.Execute(QStringLiteral("update t set n = 11")), 3);
        QVERIFY(reader.Exists(QStringLiteral("select * from t where n > ?"), {0}));
        QCOMPARE(writer.Execute(QStringLiteral("update t set n = 12")), 3);
        reader.Execute(QStringLiteral("select * from t"));
        QCOMPARE(writer.Execute(QStringLiteral("update t set n = 13")), 3);
        // The recordset holds the rows as they were read.
        QCOMPARE(rs.RecordCount(), 3);
        QCOMPARE(rs.Value(QStringLiteral("n")).toInt(), 1);
    }

    // A kept read of table r is read again after every kind of change to r,
    // also when the same change runs a second time through a kept statement,
    // and is not read again while only other tables change.
    void keptReadsSeeEveryChange() {
        struct Case {
            const char* name;
            std::function<void(Connection& c, Connection& other, const std::function<QString()>& read)> change;
        };
        const auto exec = [](const char* sql) {
            return [sql](Connection& c, Connection&, const auto&) { c.Execute(QString::fromUtf8(sql)); };
        };
        const std::vector<Case> cases = {
            {"insert", exec("insert into r values ('d', 4)")},
            {"insert, bound",
             [](Connection& c, Connection&, const auto&) {
                 c.Execute(QStringLiteral("insert into r values (?, ?)"), {QStringLiteral("d"), 4});
             }},
            {"update", exec("update r set n = n + 10 where code <> 'b'")},
            {"delete with where", exec("delete from r where n > 1")},
            {"delete without where", exec("delete from r")},
            {"delete without where, outside the layer",
             [](Connection& c, Connection&, const auto&) {
                 sqlite3_exec(c.Handle(), "delete from r", nullptr, nullptr, nullptr);
             }},
            {"savepoint rolled back",
             [](Connection& c, Connection&, const auto& read) {
                 // What is read inside the savepoint must not outlive its rollback.
                 Transaction outer(c);
                 {
                     Transaction inner(c);
                     c.Execute(QStringLiteral("insert into r values ('x', 9)"));
                     c.Execute(QStringLiteral("update r set n = 0"));
                     QVERIFY(read().contains(QStringLiteral("x0")));
                 }
                 outer.Commit();
             }},
            {"transaction rolled back",
             [](Connection& c, Connection&, const auto& read) {
                 c.BeginTrans();
                 c.Execute(QStringLiteral("update r set n = 0"));
                 QVERIFY(read().contains(QStringLiteral("a0")));
                 c.RollbackTrans();
             }},
            {"another connection's commit",
             [](Connection&, Connection& other, const auto&) {
                 other.Execute(QStringLiteral("update r set n = n + 1"));
             }},
            {"another connection's commit between two transactions",
             [](Connection& c, Connection& other, const auto& read) {
                 c.BeginTrans();
                 read();
                 c.CommitTrans();
                 other.Execute(QStringLiteral("insert into r values ('d', 4)"));
                 c.BeginTrans(); // the read that must see it comes inside this transaction
             }},
            {"table made again",
             exec("drop table r; create table r (code TEXT, n LONG); insert into r values ('q', 7)")},
        };
        for (const Case& test : cases) {
            const QByteArray name(test.name);
            const QString path = dir_.filePath(QStringLiteral("kept-%1.kv").arg(qHash(name)));
            QFile::remove(path);
            QVERIFY(CreateDatabase(path, "create table r (code TEXT, n LONG); create table other (n LONG);"
                                         "insert into r values ('a', 1), ('b', 2), ('c', 3);"));
            Connection c, other;
            c.Open(path);
            other.Open(path);
            kvdb::KeptReads<int, QString> kept({"R"}); // names in any letter case
            int reads = 0;
            const auto read = [&] {
                return kept.Get(c, 0, [&] {
                    ++reads;
                    return c
                        .Scalar(QStringLiteral("select group_concat(code || n) from (select * from r order by rowid)"))
                        .toString();
                });
            };
            const auto fresh = [&] {
                return c.Scalar(QStringLiteral("select group_concat(code || n) from (select * from r order by rowid)"))
                    .toString();
            };
            QCOMPARE(read(), QStringLiteral("a1,b2,c3"));
            c.Execute(QStringLiteral("insert into other values (1)"));
            QCOMPARE(read(), QStringLiteral("a1,b2,c3"));
            QVERIFY2(reads == 1, name); // kept while r is unchanged

            for (int round = 1; round <= 2; ++round) {
                test.change(c, other, read);
                QVERIFY2(read() == fresh(), name + " round " + QByteArray::number(round));
                if (c.TransDepth() > 0) c.CommitTrans();
                c.Execute(QStringLiteral("insert into r values ('z', 99)"));
                QVERIFY2(read() == fresh(), name);
            }
        }
    }

    // What is kept from one connection is never handed to another, nor to
    // the same connection opened on another file.
    void keptReadsBelongToTheirConnection() {
        const QString second = dir_.filePath(QStringLiteral("second.kv"));
        QFile::remove(second);
        QVERIFY(CreateDatabase(second, "create table t (code TEXT); insert into t values ('x');"));
        kvdb::KeptReads<int, QString> kept({"t"});
        const auto first = [](Connection& c) { return c.Scalar(QStringLiteral("select min(code) from t")).toString(); };
        Connection a, b;
        a.Open(book_);
        b.Open(second);
        QCOMPARE(kept.Get(a, 0, [&] { return first(a); }), QStringLiteral("a"));
        QCOMPARE(kept.Get(b, 0, [&] { return first(b); }), QStringLiteral("x"));
        QCOMPARE(kept.Get(a, 0, [&] { return first(a); }), QStringLiteral("a"));
        a.Close();
        a.Open(second);
        QCOMPARE(kept.Get(a, 0, [&] { return first(a); }), QStringLiteral("x"));
    }

    void tablesAndColumnsExist() {
        Connection c;
        c.Open(book_);
        c.Execute(QStringLiteral("create table \"2005_aVoucher\" (AccID TEXT)"));
        QVERIFY(c.TableExists(QStringLiteral("T")));
        QVERIFY(c.TableExists(QStringLiteral("2005_avoucher")));
        QVERIFY(!c.TableExists(QStringLiteral("nosuch")));
        QVERIFY(c.ColumnExists(QStringLiteral("t"), QStringLiteral("CODE")));
        QVERIFY(c.ColumnExists(QStringLiteral("2005_aVoucher"), QStringLiteral("accid")));
        QVERIFY(!c.ColumnExists(QStringLiteral("t"), QStringLiteral("nosuch")));
        QVERIFY(!c.ColumnExists(QStringLiteral("nosuch"), QStringLiteral("code")));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
