// Two copies of the program on one book: the administrator's deletes user
// R4U while R4U's copy stays logged in. Every write R4U's copy then makes is
// refused with one message and leaves the book as it was; the work log, the
// administrator's own work and users still on file go on as before, and
// rights changed meanwhile act from the next navigation build, as always.
#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/frm_a_voucher_check.h"
#include "accounting/vouchers/frm_a_voucher_post.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/user_rights.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "purchase/orders/purchase_order.h"
#include "purchase/orders/purchase_order_records.h"
#include "support/balances_check.h"
#include "support/book_snapshot.h"
#include "support/posting_book.h"
#include "support/reconciliation_check.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "system/frm_m_user_set.h"
#include "system/system_records.h"
#include "vouchers/close_voucher_windows.h"

#include <QCheckBox>
#include <QtTest>

#include <functional>

namespace {

const QString kR4U = QStringLiteral("R4U");

// The posting book as a trading company's bookkeeper sets it (the
// reconciliation check, with its trial balance, runs at the end), with the
// administrator System and R4U of "自定义组", who may use the voucher and
// purchase order windows; R4U's copy is logged in on the book's connection.
struct UsersBook : PostingBook {
    UsersBook() {
        SetIntegrated(true);
        SwitchRule(QStringLiteral("1005"), false);
        SwitchRule(QStringLiteral("2005"), false);
        Exec(QStringLiteral("update aMyAccList set DC=(substr(AccID,1,1) in ('1','5'))"));
        Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName) values('E01','张三'),('E02','李四')"));
        Exec(QStringLiteral("update iItem set Active=1,HighestPoint=1000"));
        Exec(QStringLiteral("update pSuppliers set Active=1"));
        Exec(QStringLiteral("insert into gUser (UserName,UserGroup,PassWord) values ('System','管理员组','')"));
        AddUserRecord(Conn(), {kR4U, QString(), kCustomGroup, QStringLiteral("r")}, Rights(true));
        // 记 1 entered by 张三, 记 2 entered and audited.
        for (int n = 1; n <= 2; ++n)
            for (int line = 1; line <= 2; ++line)
                Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,"
                                    "Description,AccID,Debit,Credit,Keeper,ISCheck,Checker,ISPost,IsFalse,DataSource,"
                                    "GlAdd) values(2024,3,'记',?,?,'2024年03月05日','付费',?,?,?,'张三',?,?,0,0,"
                                    "'凭证录入','0')"),
                     {QString::number(n), QString::number(line), QString::fromUtf8(line == 1 ? "5502" : "1001"),
                      line == 1 ? 40.0 : 0.0, line == 1 ? 0.0 : 40.0, n == 2 ? 1 : 0,
                      QString::fromUtf8(n == 2 ? "李四" : "")});
        PurchaseOrderDoc order;
        order.number = QStringLiteral("P1");
        order.date = QStringLiteral("2024年03月10日");
        order.supplierId = QStringLiteral("S01");
        order.empId = QStringLiteral("E01");
        order.checkManId = QStringLiteral("E02");
        order.payMethod = QStringLiteral("02");
        order.invType = QStringLiteral("普通发票");
        order.total = 100;
        PurchaseOrderLine l;
        l.itemId = QStringLiteral("A001");
        l.qty = 1;
        l.price = l.amount = 100;
        order.lines << l;
        QCOMPARE(SavePurchaseOrder(Conn(), order, QString()), QString());

        LoginAs(kR4U, kCustomGroup);
        RefuseWritesOfRemovedUser(Conn());
        LoadUserRights(Conn(), kR4U);
        CheckIntegrityAtEnd();
    }

    // R4U's rights: every window of the test, with or without adding and
    // changing vouchers.
    static QVector<RightsRow> Rights(bool entry) {
        QVector<RightsRow> rows;
        const char* const keys[][2] = {
            {"BAA", "aVoucher"}, {"BAB", "aVoucherCheck"}, {"BAC", "aVoucherPost"}, {"CBA", "pOrder"}};
        for (const auto& k : keys) {
            RightsRow r;
            r.menuId = QString::fromLatin1(k[0]);
            r.menuKey = r.menuName = QString::fromLatin1(k[1]);
            r.readable = r.deletable = true;
            r.editable = r.addNew = entry || r.menuKey != u"aVoucher";
            rows << r;
        }
        return rows;
    }
};

// The administrator's copy of the program: a connection of its own, logged
// in as System. Do() lends it the login state while it acts.
struct AdminCopy {
    ConnectionPtr conn = std::make_shared<Connection>();
    explicit AdminCopy(const QString& path) {
        conn->Open(path);
        RefuseWritesOfRemovedUser(*conn);
    }
    void Do(const std::function<void(Connection&)>& act) {
        const ConnectionPtr mine = gConn;
        const QString user = gUserName;
        const QString group = gUserGroup;
        gConn = conn;
        gUserName = QStringLiteral("System");
        gUserGroup = kAdminGroup;
        act(*conn);
        gConn = mine;
        gUserName = user;
        gUserGroup = group;
    }
    // Deletes R4U in the users window, as the administrator does.
    void DeleteR4U(UiScript& script) {
        Do([&](Connection&) {
            frmMUserSet w;
            drive::Show(&w);
            QString name = kR4U;
            w.ShowData(name);
            script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
            drive::Press(&w, QStringLiteral("删除"));
        });
    }
};

template <class W>
W* Open(const QString& menuKey, const QString& className) {
    gMenuKey = menuKey;
    auto* w = new W;
    WindowRegistry::Register(w, className);
    return w;
}

frmAVoucher* OpenVoucher(int mode, const QString& menuKey) {
    auto* v = Open<frmAVoucher>(menuKey, QStringLiteral("frmAVoucher"));
    v->lngAddCheckPost = mode;
    drive::Show(v);
    return v;
}

// A new voucher typed in the entry window: 5502 against 1001, 25.
void TypeVoucher(frmAVoucher* v) {
    FlexGrid* g = v->vsF1;
    drive::Focus(g);
    if (g->Rows() < 3) g->SetRows(3);
    g->SetTextMatrix(1, 0, QStringLiteral("付费"));
    g->SetTextMatrix(1, 1, QStringLiteral("5502"));
    g->SetTextMatrix(1, 3, QStringLiteral("25"));
    g->SetTextMatrix(2, 1, QStringLiteral("1001"));
    g->SetTextMatrix(2, 4, QStringLiteral("25"));
}

} // namespace

class TestRemovedUser : public QObject {
    Q_OBJECT

private slots:
    // R4U's copy has each window open on what it read; the administrator's
    // copy deletes R4U; then R4U acts in the window and is refused.
    void everyWriteOfTheDeletedUserIsRefused_data() {
        QTest::addColumn<QString>("act");
        QTest::newRow("voucher saved") << "保存";
        QTest::newRow("voucher audited") << "审核";
        QTest::newRow("voucher posted") << "登账";
        QTest::newRow("vouchers audited from the list") << "批量审核";
        QTest::newRow("vouchers posted from the list") << "批量登账";
        QTest::newRow("purchase order audited") << "采购审核";
    }
    void everyWriteOfTheDeletedUserIsRefused() {
        QFETCH(QString, act);
        UsersBook book;
        UiScript script;
        CloseWindows closer{script};
        AdminCopy admin(book.Path());

        std::function<void()> press;
        frmAVoucher* entry = nullptr;
        if (act == u"保存") {
            entry = OpenVoucher(1, QStringLiteral("aVoucher"));
            TypeVoucher(entry);
            press = [entry] { drive::Press(entry, QStringLiteral("保存")); };
        } else if (act == u"审核" || act == u"登账") {
            frmAVoucher* v = OpenVoucher(act == u"审核" ? 2 : 3,
                                         act == u"审核" ? QStringLiteral("aVoucherCheck") : QStringLiteral("aVoucher"));
            v->pubShowMe(QStringLiteral("记"), act == u"审核" ? QStringLiteral("1") : QStringLiteral("2"), 3);
            press = [v, act] { drive::Press(v, act); };
        } else if (act.startsWith(u"批量")) {
            VoucherSelectList* list =
                act == u"批量审核"
                    ? static_cast<VoucherSelectList*>(
                          Open<frmAVoucherCheck>(QStringLiteral("aVoucherCheck"), QStringLiteral("frmAVoucherCheck")))
                    : Open<frmAVoucherPost>(QStringLiteral("aVoucherPost"), QStringLiteral("frmAVoucherPost"));
            drive::Show(list);
            list->ChkSelect->setChecked(true);
            press = [list, act] { drive::Press(list, act.mid(2)); };
        } else {
            auto* w = Open<frmPOrder>(QStringLiteral("pOrder"), QStringLiteral("frmPOrder"));
            drive::Show(w);
            w->kvtPOrderNo->SetText(QStringLiteral("P1"));
            w->POrderNoLeft();
            press = [w] { drive::Press(w, QStringLiteral("审核")); };
        }
        QVERIFY(script.Verify());

        admin.DeleteR4U(script);
        QVERIFY(script.Verify());
        QCOMPARE(book.Count(QStringLiteral("gUser"), QStringLiteral("UserName='R4U'")), 0);

        BookSnapshot before(book.Conn());
        script.ExpectMessage(msg::UserRemoved());
        press();
        QVERIFY(script.Verify());
        const QStringList changes = before.Changes();
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        QCOMPARE(book.Conn().TransDepth(), 0);
        if (entry) QVERIFY(entry->HasUnsavedEntry());

        // The work log still records what R4U's copy did.
        WriteWorkLog(QStringLiteral("被拒绝的操作"), opOther);
        QCOMPARE(
            book.Count(QStringLiteral("cWorkingLog"), QStringLiteral("UserName='R4U' and WorkSort='被拒绝的操作'")), 1);
        VERIFY_BALANCES(book.Conn());
        VERIFY_RECONCILED(book.Conn());
    }

    // Changing R4U's rights meanwhile refuses nothing: his copy keeps the
    // rights it loaded until its navigation is built again. Only his
    // deletion refuses his writes, the administrator's own work goes on, and
    // R4U's copy writes again once another user is logged in on it.
    void onlyTheDeletionRefuses() {
        UsersBook book;
        UiScript script;
        CloseWindows closer{script};
        AdminCopy admin(book.Path());
        frmAVoucher* v = OpenVoucher(1, QStringLiteral("aVoucher"));
        QVERIFY(drive::ToolbarWords(v).contains(QStringLiteral("保存")));

        admin.Do([](Connection& conn) {
            QCOMPARE(
                ModifyUserRecord(conn, {kR4U, QString(), kCustomGroup, QStringLiteral("r")}, UsersBook::Rights(false)),
                UserSaveResult::Saved);
        });
        TypeVoucher(v);
        drive::Press(v, QStringLiteral("保存"));
        QVERIFY(script.Verify());
        QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("Keeper='R4U' and Debit+Credit=25")), 2);
        QVERIFY(HasFormRight(QStringLiteral("aVoucher"), QStringLiteral("IsSave")));
        LoadUserRights(book.Conn(), kR4U);
        QVERIFY(!HasFormRight(QStringLiteral("aVoucher"), QStringLiteral("IsSave")));
        QVERIFY(HasFormRight(QStringLiteral("pOrder"), QStringLiteral("IsSave")));

        admin.Do([](Connection& conn) {
            QCOMPARE(DeleteUserRecord(conn, kR4U), UserSaveResult::Saved);
            // The administrator still writes.
            QCOMPARE(AddUserRecord(conn, {QStringLiteral("R5U"), QString(), kAdminGroup, QString()}, {}),
                     UserSaveResult::Saved);
        });
        TypeVoucher(v);
        script.ExpectMessage(msg::UserRemoved());
        drive::Press(v, QStringLiteral("保存"));
        QVERIFY(script.Verify());
        QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("Keeper='R4U'")), 2);

        // The change of operator to a user on file: the same entry saves.
        gUserName = QStringLiteral("R5U");
        gUserGroup = kAdminGroup;
        drive::Press(v, QStringLiteral("保存"));
        QVERIFY(script.Verify());
        QCOMPARE(book.Count(QStringLiteral("aVoucher"), QStringLiteral("Keeper='R5U' and Debit+Credit=25")), 2);
        VERIFY_BALANCES(book.Conn());
        VERIFY_RECONCILED(book.Conn());
    }
};

QTEST_MAIN(TestRemovedUser)
#include "test_removed_user.moc"
