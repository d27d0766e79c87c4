// The book check the refusal tests rest on (support/book_snapshot.h): what
// was written to the book after the copy shows as a change, whether on the
// book's own connection, rolled back or not, in a table made since, or by
// another connection; a read and the work log show nothing.
#include "common/work_log.h"
#include "platform/db/connection.h"
#include "support/book_snapshot.h"
#include "support/test_book.h"

#include <QTest>

class TestBookSnapshot : public QObject {
    Q_OBJECT
private slots:
    void whatChanges_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("a read") << "read" << false;
        QTest::newRow("the work log") << "log" << false;
        QTest::newRow("a row inserted") << "insert" << true;
        QTest::newRow("a row updated") << "update" << true;
        QTest::newRow("a row deleted") << "delete" << true;
        QTest::newRow("a row written and rolled back") << "rolled back" << false;
        QTest::newRow("a table made") << "table" << true;
        QTest::newRow("a row of a table made before the copy") << "new table row" << true;
        QTest::newRow("another connection's commit") << "other" << true;
    }

    void whatChanges() {
        QFETCH(QString, what);
        QFETCH(bool, changed);
        TestBook book(TestBook::Sample);
        book.LoginAs();
        // An earlier copy on the same connection: the later one watches too.
        BookSnapshot(book.Conn()).Changes();
        if (what == u"new table row") book.Exec(QStringLiteral("create table kvWalkNotes(note text)"));
        BookSnapshot before(book.Conn());
        if (what == u"read") {
            book.Count(QStringLiteral("gDept"));
        } else if (what == u"log") {
            WriteWorkLog(QStringLiteral("部门设置"), opOpenForm);
        } else if (what == u"insert") {
            book.Exec(QStringLiteral("insert into gDept(DeptID,DeptName) values('99','试')"));
        } else if (what == u"update") {
            book.Exec(QStringLiteral("update gDept set DeptName='试' where DeptID='02'"));
        } else if (what == u"delete") {
            book.Exec(QStringLiteral("delete from gDept where DeptID='03'"));
        } else if (what == u"rolled back") {
            book.Conn().BeginTrans();
            book.Exec(QStringLiteral("update gDept set DeptName='试' where DeptID='02'"));
            book.Conn().RollbackTrans();
        } else if (what == u"table") {
            book.Exec(QStringLiteral("create table kvWalkNotes(note text)"));
        } else if (what == u"new table row") {
            book.Exec(QStringLiteral("insert into kvWalkNotes values('x')"));
        } else if (what == u"other") {
            Connection other;
            other.Open(book.Path());
            other.Execute(QStringLiteral("update gDept set DeptName='试' where DeptID='02'"));
        }
        const QStringList changes = before.Changes();
        QVERIFY2(changes.isEmpty() != changed, qPrintable(changes.join(u'\n')));
    }
};

QTEST_MAIN(TestBookSnapshot)
#include "test_book_snapshot.moc"
