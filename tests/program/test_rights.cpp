// A user's rights at every action, through the windows on the sample book:
// a user of "自定义组" works in a window under that window's own menu key by
// whatever path it opened (menu, tree, a list's double-click), the closing
// question saves only with the right to save, a window the user may not read
// does not open from a list, and a change of user gives the new user a
// navigation of its own. A user with the rights still saves, audits and
// deletes.
#include "accounting/vouchers/frm_a_voucher.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/keyed_tree.h"
#include "platform/widgets/listbar.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/program_windows/program_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

const QString kNoRight = QStringLiteral("此用户没有权限");
const QString kSaveAndLeave = QStringLiteral("当前编辑数据尚未保存,是否保存退出?");

// A menu node the user reads, and what else the user may do in its window.
struct Grant {
    const char* id; // MenuID of the node ("ABA")
    bool edit = false;
    bool add = false;
    bool del = false;
};

// A user of "自定义组" with the password "pw", reading the nodes granted and
// the module and group nodes above them, as the rights window stores them.
void AddCustomUser(TestBook& book, const QString& name, const QList<Grant>& grants) {
    book.Exec(QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES (?, '自定义组', 'pw')"), {name});
    QStringList parents;
    for (const Grant& g : grants) {
        const QString id = QString::fromLatin1(g.id);
        for (const QString& p : {id.left(1), id.left(2)})
            if (!parents.contains(p)) parents << p;
    }
    const QString insert =
        QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, IsReadable, IsEditable, "
                       "IsAddNew, IsDeletable) SELECT ?, MenuID, MenuName, MenuKey, MenuIco, 1, ?, ?, ? "
                       "FROM guserform WHERE UserName='System' AND MenuID=?");
    for (const QString& p : parents) book.Exec(insert, {name, false, false, false, p});
    for (const Grant& g : grants) book.Exec(insert, {name, g.edit, g.add, g.del, QString::fromLatin1(g.id)});
}

void Click(QWidget* w, const QPoint& at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// A double-click on a row of a list, where the user clicks.
void DoubleClickRow(FlexGrid* grid, int row, int col) {
    auto* view = grid->findChild<QTableView*>();
    QVERIFY(view);
    const QRect cell = view->visualRect(view->model()->index(row, col));
    QVERIFY(!cell.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
}

// The first row of the grid whose cell in col is not empty, from row 1.
int FirstRow(FlexGrid* grid, int col, const QString& notInLastCol = QString()) {
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, col).isEmpty()) continue;
        if (!notInLastCol.isEmpty() && grid->TextMatrix(r, grid->Cols() - 1) == notInLastCol) continue;
        return r;
    }
    return -1;
}

// The rows of every table of the book but the work log, as one text to
// compare: opening and closing windows writes the log alone.
QByteArray BookRows(TestBook& book) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    Recordset tables = book.Conn().OpenRecordset(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name<>'cWorkingLog' ORDER BY name"));
    for (; !tables.IsEOF(); tables.MoveNext()) {
        const QString table = tables.Value(0).toString();
        hash.addData(table.toUtf8());
        Recordset rows = book.Conn().OpenRecordset(QStringLiteral("SELECT * FROM \"%1\" ORDER BY _rowid_").arg(table));
        for (; !rows.IsEOF(); rows.MoveNext())
            for (int c = 0; c < rows.FieldCount(); ++c) hash.addData(rows.Value(c).toString().toUtf8() + '\x1f');
    }
    return hash.result();
}

// The Ctrl keys of the toolbar words a right gives: with the word left off
// the toolbar they press nothing.
void PressRightShortcuts(QWidget* window) {
    for (const Qt::Key key : {Qt::Key_N, Qt::Key_M, Qt::Key_D, Qt::Key_S}) drive::Key(window, key, Qt::ControlModifier);
}

// A new order typed into the sales order window: its number, customer C001
// and one line of item 0101001.
void TypeOrder(QWidget* order) {
    auto* number = drive::Find<kvText>(order, QStringLiteral("kvtSaleOrderID"));
    drive::Focus(number);
    drive::Key(order, Qt::Key_Tab);
    QVERIFY(!number->Text().isEmpty());
    drive::Type(order, QStringLiteral("kvtCustID"), QStringLiteral("C001"));
    drive::Key(order, Qt::Key_Tab);
    drive::TypeCell(drive::Find<FlexGrid>(order, QStringLiteral("vsF1")), 1, 0, QStringLiteral("0101001"));
}

bool HasRightWord(QWidget* window) {
    const QStringList words = drive::ToolbarWords(window);
    for (const char16_t* w : {u"新增", u"保存", u"删除", u"修改"})
        if (words.contains(QString::fromUtf16(w))) return true;
    return false;
}

} // namespace

class TestRights : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book_;
    std::unique_ptr<frmMain> main_;

    // A fresh copy of the sample book; it goes, after the windows, at the end of the test.
    TestBook& Book() {
        Close();
        book_ = std::make_unique<TestBook>(TestBook::Sample);
        return *book_;
    }
    void Close() {
        // A test that failed halfway may leave a question behind.
        UiScript leftovers;
        leftovers.SetFailOnUnexpected(false);
        WindowRegistry::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main_.reset();
        gRights.clear();
        book_.reset();
    }

    // The main window after a login of the user into the book.
    frmMain* LogIn(TestBook& book, const QString& user, const QString& group = QStringLiteral("自定义组")) {
        book.LoginAs(user, group);
        LoadBookSettings();
        gCurPeriod = LoadCurrentPeriod();
        main_ = std::make_unique<frmMain>();
        drive::Show(main_.get());
        main_->ShowStartedBook();
        return main_.get();
    }

private slots:
    void initTestCase() {
        RegisterProgramWindows();
        rt::SetToday(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    }
    void cleanup() { Close(); }

    // The closing question's save is the window's "保存": a user who may not
    // save is not asked and the entry is left; a user who may add is asked
    // and "是" saves. The customer card opens by the tree, the order by the
    // menu.
    void closingQuestionSavesOnlyWithTheRightToSave_data() {
        QTest::addColumn<bool>("mayAdd");
        QTest::newRow("read only") << false;
        QTest::newRow("may add") << true;
    }
    void closingQuestionSavesOnlyWithTheRightToSave() {
        QFETCH(bool, mayAdd);
        TestBook& book = Book();
        book.CheckIntegrityAtEnd();
        AddCustomUser(book, QStringLiteral("clerk"), {{"ABA", false, mayAdd}, {"ADA", false, mayAdd}});
        frmMain* main = LogIn(book, QStringLiteral("clerk"));
        UiScript ui;

        main->OpenMenuKey(QStringLiteral("sCustomer"));
        QWidget* card = WindowRegistry::Find(QStringLiteral("frmSCustomer"));
        QVERIFY(card);
        QCOMPARE(drive::ToolbarWords(card).contains(QStringLiteral("保存")), mayAdd);
        QVERIFY(!drive::ToolbarWords(card).contains(QStringLiteral("删除")));
        drive::Press(card, QStringLiteral("清除"));
        drive::Type(card, QStringLiteral("kvtCustID"), QStringLiteral("Z02"));
        drive::Type(card, QStringLiteral("txtCustName"), QStringLiteral("新客户"));
        drive::Type(card, QStringLiteral("kvtAccount"), QStringLiteral("5101"));
        drive::Key(card, Qt::Key_Tab);
        // Ctrl+S finds no "保存" of a user who may not save.
        if (!mayAdd) drive::Key(card, Qt::Key_S, Qt::ControlModifier);
        if (mayAdd) ui.ExpectMessage(kSaveAndLeave, ui::vbYes);
        drive::Press(card, QStringLiteral("退出"));
        QApplication::processEvents();
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmSCustomer")));
        QCOMPARE(book.Count(QStringLiteral("sCustomers"), QStringLiteral("CustID='Z02'")), mayAdd ? 1 : 0);

        const int orders = book.Count(QStringLiteral("sOrder"));
        main->OpenMenuItem(QStringLiteral("ABA"));
        QWidget* order = WindowRegistry::Find(QStringLiteral("frmSOrder"));
        QVERIFY(order);
        QCOMPARE(drive::ToolbarWords(order).contains(QStringLiteral("保存")), mayAdd);
        TypeOrder(order);
        if (mayAdd) ui.ExpectMessage(kSaveAndLeave, ui::vbYes);
        drive::Press(order, QStringLiteral("退出"));
        QApplication::processEvents();
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("sOrder")), orders + (mayAdd ? 1 : 0));
        QCOMPARE(book.Count(QStringLiteral("sOrder"), QStringLiteral("LastUser='clerk'")), mayAdd ? 1 : 0);
    }

    // A list's double-click opens a document or a card only for a user who
    // may read that window, and the window works under its own key: the
    // list's rights (every one granted here) are not the document's. A user
    // who only reads the window finds no word of a right on its toolbar, its
    // Ctrl keys press nothing and the book stays as it was; a user with
    // every right of the window finds its words.
    void drillDownsOpenUnderTheirOwnKey_data() {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("listClass");
        QTest::addColumn<QString>("listId");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("targetId");
        QTest::addColumn<QString>("target");
        struct Row {
            const char *name, *listKey, *listClass, *listId, *grid;
            int col; // the column of the document's code
            const char *targetId, *target;
        };
        const Row rows[] = {
            {"sales list", "sOrderList", "frmSOrderList", "ABC", "vsF1", 0, "ABA", "frmSOrder"},
            {"purchase list", "pOrderQuery", "frmPOrderList", "CBD", "vsFlgList", 0, "CBA", "frmPOrder"},
            {"customer list", "sCustomerList", "frmSCustomerList", "ADB", "vsF1", 0, "ADA", "frmSCustomer"},
            {"item list", "iItemList", "frmIitemfind", "DAB", "vs1", 1, "DAA", "frmIinvitem"},
            {"voucher list", "aVoucherQuery", "frmAVoucherList", "BAD", "vsF1", 0, "BAA", "frmAVoucher"},
        };
        for (const Row& r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.listKey) << QString::fromLatin1(r.listClass)
                                  << QString::fromLatin1(r.listId) << QString::fromLatin1(r.grid) << r.col
                                  << QString::fromLatin1(r.targetId) << QString::fromLatin1(r.target);
    }
    void drillDownsOpenUnderTheirOwnKey() {
        QFETCH(QString, listKey);
        QFETCH(QString, listClass);
        QFETCH(QString, listId);
        QFETCH(QString, grid);
        QFETCH(int, col);
        QFETCH(QString, targetId);
        QFETCH(QString, target);
        enum Level { None, Reads, Every };
        for (const Level level : {None, Reads, Every}) {
            TestBook& book = Book();
            const QByteArray list = listId.toLatin1(), doc = targetId.toLatin1();
            QList<Grant> grants{{list.constData(), true, true, true}};
            if (level != None) grants.append({doc.constData(), level == Every, level == Every, level == Every});
            AddCustomUser(book, QStringLiteral("lister"), grants);
            frmMain* main = LogIn(book, QStringLiteral("lister"));
            UiScript ui;
            main->OpenMenuKey(listKey);
            QWidget* window = WindowRegistry::Find(listClass);
            QVERIFY(window);
            auto* rows = drive::Find<FlexGrid>(window, grid);
            if (FirstRow(rows, col) < 0 && drive::ToolbarButton(window, QStringLiteral("查询")))
                drive::Press(window, QStringLiteral("查询"));
            const int row = FirstRow(rows, col, QStringLiteral("现款销售"));
            QVERIFY2(row > 0, qPrintable(listKey));
            const QByteArray before = BookRows(book);
            if (level == None) ui.ExpectMessage(kNoRight);
            DoubleClickRow(rows, row, col);
            QVERIFY(ui.Verify());
            QWidget* opened = WindowRegistry::Find(target);
            QCOMPARE(opened != nullptr, level != None);
            if (!opened) continue;
            QVERIFY(opened->isVisible());
            const QString words = drive::ToolbarWords(opened).join(u' ');
            QVERIFY2(HasRightWord(opened) == (level == Every), qPrintable(words));
            if (level == Reads) {
                PressRightShortcuts(opened);
                drive::Press(opened, QStringLiteral("退出"));
                QApplication::processEvents();
                QVERIFY(ui.Verify());
                QVERIFY(!WindowRegistry::IsLoaded(target));
                QVERIFY2(BookRows(book) == before, qPrintable(words));
            }
        }
    }

    // From the lists to the orders, what the rights give is done and what
    // they withhold is not: with the list alone the order does not open
    // and stays unaudited; a user who reads the order audits it, and its
    // Ctrl+D deletes nothing; a user who may delete deletes it.
    void ordersFromTheListsAuditAndDeleteByRight_data() {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("listClass");
        QTest::addColumn<QString>("listId");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("targetId");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("table"); // the orders and their code column
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("audited"); // the column the audit sets
        QTest::addColumn<QString>("open");    // orders still open to audit
        QTest::newRow("sales") << "sOrderList"
                               << "frmSOrderList"
                               << "ABC"
                               << "vsF1"
                               << "ABA"
                               << "frmSOrder"
                               << "sOrder"
                               << "SaleOrderID"
                               << "Runed"
                               << "Runed=0 AND stop=0 AND OrderType<>'现款销售'";
        QTest::newRow("purchase") << "pOrderQuery"
                                  << "frmPOrderList"
                                  << "CBD"
                                  << "vsFlgList"
                                  << "CBA"
                                  << "frmPOrder"
                                  << "pOrder"
                                  << "POrderID"
                                  << "CheckFlag"
                                  << "CheckFlag=0";
    }
    void ordersFromTheListsAuditAndDeleteByRight() {
        QFETCH(QString, listKey);
        QFETCH(QString, listClass);
        QFETCH(QString, listId);
        QFETCH(QString, grid);
        QFETCH(QString, targetId);
        QFETCH(QString, target);
        QFETCH(QString, table);
        QFETCH(QString, code);
        QFETCH(QString, audited);
        QFETCH(QString, open);
        enum Level { ListOnly, Reads, MayDelete };
        for (const Level level : {ListOnly, Reads, MayDelete}) {
            TestBook& book = Book();
            book.CheckIntegrityAtEnd();
            const QByteArray list = listId.toLatin1(), doc = targetId.toLatin1();
            QList<Grant> grants{{list.constData()}};
            if (level != ListOnly) grants.append({doc.constData(), false, false, level == MayDelete});
            AddCustomUser(book, QStringLiteral("lister"), grants);
            const QString order =
                book.Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(code, table, open)).toString();
            QVERIFY2(!order.isEmpty(), qPrintable(table));
            const QString stored = QStringLiteral("%1='%2'").arg(code, order);
            frmMain* main = LogIn(book, QStringLiteral("lister"));
            UiScript ui;
            main->OpenMenuKey(listKey);
            QWidget* window = WindowRegistry::Find(listClass);
            QVERIFY(window);
            auto* rows = drive::Find<FlexGrid>(window, grid);
            if (drive::ToolbarButton(window, QStringLiteral("查询"))) drive::Press(window, QStringLiteral("查询"));
            int row = 1;
            while (row < rows->Rows() && rows->TextMatrix(row, 0) != order) ++row;
            QVERIFY2(row < rows->Rows(), qPrintable(order));

            if (level == ListOnly) ui.ExpectMessage(kNoRight);
            DoubleClickRow(rows, row, 0);
            QVERIFY(ui.Verify());
            QWidget* opened = WindowRegistry::Find(target);
            QCOMPARE(opened != nullptr, level != ListOnly);
            if (level == ListOnly) {
                QCOMPARE(book.Count(table, stored + QStringLiteral(" AND %1=0").arg(audited)), 1);
                continue;
            }
            QCOMPARE(drive::ToolbarButton(opened, QStringLiteral("删除")) != nullptr, level == MayDelete);
            if (level == Reads) {
                drive::Key(opened, Qt::Key_D, Qt::ControlModifier);
                QVERIFY(ui.Verify());
                QCOMPARE(book.Count(table, stored), 1);
                drive::Press(opened, QStringLiteral("审核"));
                QVERIFY(ui.Verify());
                QCOMPARE(book.Count(table, stored + QStringLiteral(" AND %1<>0").arg(audited)), 1);
            } else {
                ui.ExpectMessage(msg::ConfirmDelete(), ui::vbOK);
                drive::Press(opened, QStringLiteral("删除"));
                QVERIFY(ui.Verify());
                QCOMPARE(book.Count(table, stored), 0);
            }
        }
    }

    // The voucher shown to audit belongs to the audit: a user of 凭证审核
    // alone audits it, and cannot open the entry window from elsewhere.
    void voucherAuditWorksUnderTheAuditKey() {
        TestBook& book = Book();
        AddCustomUser(book, QStringLiteral("auditor"), {{"BAB"}});
        LogIn(book, QStringLiteral("auditor"));
        UiScript ui;
        frmAVoucher* audit = VoucherWindowOfMode(2);
        QVERIFY(audit);
        audit->show();
        QApplication::processEvents();
        QVERIFY(drive::ToolbarWords(audit).contains(QStringLiteral("审核")));
        QVERIFY(!drive::ToolbarWords(audit).contains(QStringLiteral("删除")));
        ui.ExpectMessage(kNoRight);
        QVERIFY(!DefaultVoucherWindow());
        QVERIFY(ui.Verify());
    }

    // After 更换用户 from the administrator to a user of "自定义组" the tree
    // and the bar are the new user's: the administrator's entries are gone,
    // a window the user may not read does not open by its key, and the one
    // the user reads, opened by the tree, saves nothing the user types.
    void changeOfUserRebuildsTheTree() {
        TestBook& book = Book();
        book.CheckIntegrityAtEnd();
        AddCustomUser(book, QStringLiteral("clerk"), {{"ABA"}});
        frmMain* main = LogIn(book, QStringLiteral("System"), QStringLiteral("管理员组"));
        frmLogin::ResetAttempts();
        main->ListBarItemClick(main->verMenuMain->FindItem(QStringLiteral("AB")).get());
        QVERIFY(main->tvMenu->Node(QStringLiteral("sCashSale")));

        UiScript ui;
        ui.ExpectModal(QStringLiteral("frmMChgUser"), [](QWidget* w) {
            auto* dialog = static_cast<frmMChgUser*>(w);
            drive::Type(dialog->txtUserName, QStringLiteral("clerk"));
            dialog->txtPassword->setText(QStringLiteral("pw"));
            dialog->kvbOk_Click();
            return 1;
        });
        main->MenuItem(QStringLiteral("mnuChangeOperator"))->trigger();
        QVERIFY(ui.Verify());
        QCOMPARE(gUserName, QStringLiteral("clerk"));
        QCOMPARE(main->tvMenu->NodeCount(), 0);
        QVERIFY(!main->MenuItem(QStringLiteral("ABB"))->isEnabled());
        QVERIFY(main->MenuItem(QStringLiteral("ABA"))->isEnabled());
        QCOMPARE(main->verMenuMain->GroupCount(), 1);
        // The key of a node the administrator saw opens nothing for this user.
        ui.ExpectMessage(kNoRight);
        main->OpenMenuKey(QStringLiteral("sCashSale"));
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmSCashSale")));
        // The user's own item lists only what the user reads.
        ListBarItem* item = main->verMenuMain->FindItem(QStringLiteral("AB")).get();
        QVERIFY(item);
        main->ListBarItemClick(item);
        QVERIFY(main->tvMenu->Node(QStringLiteral("sOrder")));
        QVERIFY(!main->tvMenu->Node(QStringLiteral("sCashSale")));
        QTreeWidgetItem* node = main->tvMenu->Node(QStringLiteral("sOrder"));
        main->TreeNodeClick(node);
        QWidget* order = WindowRegistry::Find(QStringLiteral("frmSOrder"));
        QVERIFY(order);
        QVERIFY(!HasRightWord(order));
        const int orders = book.Count(QStringLiteral("sOrder"));
        TypeOrder(order);
        PressRightShortcuts(order);
        drive::Press(order, QStringLiteral("退出"));
        QApplication::processEvents();
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmSOrder")));
        QCOMPARE(book.Count(QStringLiteral("sOrder")), orders);
    }
};

QTEST_MAIN(TestRights)
#include "test_rights.moc"
