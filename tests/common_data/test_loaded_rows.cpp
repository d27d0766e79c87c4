// The stamp a window keeps of the stored rows it loaded: what another copy of
// the program does to them meanwhile is seen by the save, inside its
// transaction, and the window's own save moves the stamp.
#include "common/loaded_rows.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "support/test_book.h"

#include <QTest>

namespace {

// A customer and its own address: the card's row and the row that belongs to it.
QVector<RowsRead> Card() {
    return {{QStringLiteral("select CustName,Phone1 from sCustomers where CustID='C9'"), {}},
            {QStringLiteral("select Address from sCustAddress where CustID='C9' order by rowid"), {}}};
}

void AddCustomer(TestBook& book) {
    book.Exec(QStringLiteral("insert into sCustomers(CustID,CustName,Phone1) values('C9','华联','1')"));
    book.Exec(QStringLiteral("insert into sCustAddress(CustID,AddressType,Address) values('C9','发票地址','路1号')"));
}

} // namespace

class LoadedRowsTest : public QObject {
    Q_OBJECT
private slots:
    // What the other copy does after the window took its stamp, and what the
    // window's save then finds.
    void otherCopysChangeIsSeen_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("state");
        QTest::newRow("nothing") << "" << int(LoadedRows::State::Unchanged);
        QTest::newRow("same value written") << "update sCustomers set Phone1='1'" << int(LoadedRows::State::Unchanged);
        QTest::newRow("a column") << "update sCustomers set Phone1='2'" << int(LoadedRows::State::Changed);
        QTest::newRow("a value emptied") << "update sCustomers set CustName=null" << int(LoadedRows::State::Changed);
        QTest::newRow("a column not stamped")
            << "update sCustomers set CurrentBal=500" << int(LoadedRows::State::Unchanged);
        QTest::newRow("a row of the record added")
            << "insert into sCustAddress(CustID,AddressType,Address) values('C9','送货地址','x')"
            << int(LoadedRows::State::Changed);
        QTest::newRow("a row of the record gone")
            << "delete from sCustAddress where CustID='C9'" << int(LoadedRows::State::Changed);
        QTest::newRow("the record gone") << "delete from sCustomers where CustID='C9'" << int(LoadedRows::State::Gone);
    }
    void otherCopysChangeIsSeen() {
        QFETCH(QString, meanwhile);
        QFETCH(int, state);
        TestBook book;
        AddCustomer(book);
        LoadedRows loaded;
        loaded.Take(book.Conn(), Card());
        if (!meanwhile.isEmpty()) {
            Connection other;
            other.Open(book.Path());
            other.Execute(meanwhile);
        }
        QCOMPARE(int(loaded.Compare(book.Conn())), state);
        const QString refusal = state == int(LoadedRows::State::Unchanged) ? QString()
                                : state == int(LoadedRows::State::Gone)    ? msg::DeletedByOther()
                                                                           : msg::ChangedByOther();
        QCOMPARE(loaded.Refusal(book.Conn()), refusal);
    }

    // Rows that were not there when the window loaded (a sheet not saved
    // yet) are a change when another copy stores them, and no deletion.
    void nothingStoredThenRowsAppear() {
        TestBook book;
        LoadedRows loaded;
        loaded.Take(book.Conn(), Card());
        QCOMPARE(loaded.Compare(book.Conn()), LoadedRows::State::Unchanged);
        AddCustomer(book);
        QCOMPARE(loaded.Compare(book.Conn()), LoadedRows::State::Changed);
    }

    // The save over a changed record is refused and writes nothing; the
    // window's own save moves its stamp, so its next save is not refused;
    // a save the procedure itself refuses is rolled back whole.
    void saveComparesInsideItsTransactionAndMovesTheStamp() {
        TestBook book;
        AddCustomer(book);
        Connection& conn = book.Conn();
        LoadedRows loaded;
        loaded.Take(conn, Card());
        auto write = [&](const QString& phone) {
            return SaveLoadedRows(conn, loaded, [&] {
                conn.Execute(QStringLiteral("update sCustomers set Phone1=? where CustID='C9'"), {phone});
                return true;
            });
        };
        QCOMPARE(write(QStringLiteral("2")), QString());
        QCOMPARE(write(QStringLiteral("3")), QString());
        QCOMPARE(book.Scalar(QStringLiteral("select Phone1 from sCustomers")).toString(), QStringLiteral("3"));

        const QString refused = SaveLoadedRows(conn, loaded, [&] {
            conn.Execute(QStringLiteral("update sCustomers set Phone1='4'"));
            return false;
        });
        QCOMPARE(refused, QString());
        QCOMPARE(book.Scalar(QStringLiteral("select Phone1 from sCustomers")).toString(), QStringLiteral("3"));

        {
            Connection other;
            other.Open(book.Path());
            other.Execute(QStringLiteral("update sCustomers set CustName='华联集团'"));
        }
        bool ran = false;
        QCOMPARE(SaveLoadedRows(conn, loaded, [&] { return ran = true; }), msg::ChangedByOther());
        QVERIFY(!ran);
        QCOMPARE(conn.TransDepth(), 0);
        QCOMPARE(SaveLoadedText(conn, loaded, [] { return QString(); }), msg::ChangedByOther());
        // A blank new record has nothing stored to compare.
        loaded.Forget();
        QCOMPARE(SaveLoadedText(conn, loaded, [] { return QStringLiteral("单号重复,请修正!"); }),
                 QStringLiteral("单号重复,请修正!"));
    }
};

QTEST_MAIN(LoadedRowsTest)
#include "test_loaded_rows.moc"
