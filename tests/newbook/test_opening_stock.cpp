// A new company's opening stock through 期初库存, as its first user enters it:
// the book made by the wizard, a warehouse and an item on file, and no
// department or employee yet. The slip asks only for what opening stock
// needs (warehouse, items, quantities, amounts) and says which is missing;
// once another copy has started the book it says that instead.
#include "accounting/newbook/book_creation.h"
#include "accounting/newbook/new_book_wizard.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/stock_in_window.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "shell/main_window.h"
#include "shell/program_windows/program_windows.h"
#include "shell/shell_data.h"
#include "support/book_integrity.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "newbook/wizard_book.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

namespace {

void Click(kvButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

double Number(const QString& sql) { return gConn->Scalar(sql).toDouble(); }

} // namespace

class TestOpeningStock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }
    void openingStockOfANewCompanyWithoutStaff();
    void openingStockAfterAnotherCopyStartedTheBook();
};

void TestOpeningStock::openingStockOfANewCompanyWithoutStaff() {
    TestBook tb;
    QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), tb.Folder() + QStringLiteral("/Data.dat"));
    QFile::setPermissions(tb.Folder() + QStringLiteral("/Data.dat"), QFile::ReadOwner | QFile::WriteOwner);
    tb.LoginAs();
    rt::SetToday(QDateTime(QDate(2026, 11, 2), QTime(9, 0)));
    const auto restore = qScopeGuard([] {
        rt::SetToday(QDateTime());
        WindowRegistry::CloseAll();
        if (gConn) gConn->Close();
    });
    UiScript ui;
    frmMain main;
    drive::Show(&main);

    // The wizard: a trading company started in November, integrated.
    auto* w = qobject_cast<frmMNew*>(WindowRegistry::GetByName(QStringLiteral("frmMNew")));
    QVERIFY(w);
    drive::Show(w);
    Click(w->kvbNext);
    drive::Type(w->txtCompanyName, QStringLiteral("江南商贸有限公司"));
    for (int i = 1; i <= 3; ++i) Click(w->kvbNext);
    drive::Type(w->txty, QStringLiteral("2026"));
    drive::Type(w->txtm, QStringLiteral("11"));
    drive::Focus(w->txty);
    for (int i = 4; i <= 6; ++i) Click(w->kvbNext);
    QVERIFY(w->chkIsCombine->isChecked());
    drive::Type(w->TxtBookName, QStringLiteral("江南"));
    ui.ExpectMessage(QStringLiteral("账套已经建立。"));
    Click(w->kvbNext);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ui.Verify());
    QVERIFY(!GetStartFlag());
    // What the user set up beforehand: a category, the main warehouse and an item.
    gConn->Execute(QStringLiteral("insert into iCat(CatCode,CatName,Level,SuperCatID,LastLevel) "
                                  "values('01','日用百货',1,'',1)"));
    gConn->Execute(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) "
                                  "values('01','总仓库',1,1)"));
    gConn->Execute(
        QStringLiteral("insert into iItem(ItemID,ItemName,CatCode,Unit) values('01001','洗衣粉','01','袋')"));
    QCOMPARE(Number(QStringLiteral("select count(*) from gDept")) + Number(QStringLiteral("select count(*) from "
                                                                                          "gEmployee")),
             0.0);

    QAction* menu = main.MenuItem(QStringLiteral("mnuBeginStock"));
    QVERIFY(menu && menu->isVisible());
    menu->trigger();
    QCoreApplication::processEvents();
    auto* slip = WindowRegistry::Find<frmIIn>();
    QVERIFY(slip);
    drive::Show(slip);
    drive::Focus(slip->txtinno);
    drive::Key(slip, Qt::Key_Tab);
    const QString slipNo = slip->txtinno->Text();
    QVERIFY(!slipNo.isEmpty());
    QCOMPARE(slip->kvtStock->Text(), QStringLiteral("01"));
    drive::TypeCell(slip->vsinhouse, 1, 0, QStringLiteral("01001"));
    drive::TypeCell(slip->vsinhouse, 1, 4, QStringLiteral("50"));
    drive::TypeCell(slip->vsinhouse, 1, 5, QStringLiteral("8"));
    // Without its warehouse the slip says so and goes to it.
    drive::Type(slip->kvtStock, QString()); // selects what the box holds
    drive::Key(slip, Qt::Key_Backspace);
    ui.ExpectMessage(QStringLiteral("请填写存货仓库！"));
    drive::Press(slip, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QVERIFY(slip->kvtStock->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(Number(QStringLiteral("select count(*) from iActivities")), 0.0);
    // With it, saved: no type, department or people asked for.
    drive::Type(slip->kvtStock, QStringLiteral("01"));
    drive::Key(slip, Qt::Key_Tab);
    drive::Press(slip, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(gConn
                 ->Scalar(QStringLiteral("select DataSource||printf(' %g ',ISumMoney)||ifnull(DeptID,'')||"
                                         "ifnull(Register,'')||ifnull(Receiver,'') from iActivities "
                                         "where ActivityID=?"),
                          {slipNo})
                 .toString(),
             QStringLiteral("期初库存 400 "));
    QCOMPARE(gConn
                 ->Scalar(QStringLiteral("select printf('%g %g %g',QuantityInStock,ISumMoney,ItemPrice) from iInv "
                                         "where WareHouseID='01' and ItemID='01001'"))
                 .toString(),
             QStringLiteral("50 400 8"));
    QCOMPARE(gConn
                 ->Scalar(QStringLiteral("select printf('%g %g %g %g',BeginQty,BeginTotal,CurrentQty,CurrentTotal) "
                                         "from aAccItems where iYear=2026 and iPeriod=11 and ItemID='01001'"))
                 .toString(),
             QStringLiteral("50 400 50 400"));
    QCOMPARE(Number(QStringLiteral("select CurrentBal from aMyAccList where AccID='1243' and \"Year\"=2026 and "
                                   "Period=11")),
             400.0);
    QCOMPARE(Number(QStringLiteral("select count(*) from aVoucher")), 0.0);
    slip->close();
    VERIFY_BOOK_INTEGRITY(*gConn);
    // The capital the opening balances are completed with.
    gConn->Execute(QStringLiteral("update aMyAccList set yrBegining=400,MonthBeginBal=400,CurrentBal=400 "
                                  "where AccID='3101'"));
    QVERIFY(IsReconcilingBook(*gConn));
    VERIFY_RECONCILED(*gConn);
}

// The slip is typed while the book is not started; another copy starts it
// before the save. The save is refused as opening data of a started book,
// nothing of it is written and the slip keeps what was typed.
void TestOpeningStock::openingStockAfterAnotherCopyStartedTheBook() {
    TestBook tb;
    MakeWizardBook(tb, 2026, 11);
    rt::SetToday(QDateTime(QDate(2026, 11, 2), QTime(9, 0)));
    // The slip still holds what was typed: it goes without its closing question.
    const auto restore = qScopeGuard([] {
        rt::SetToday(QDateTime());
        qDeleteAll(WindowRegistry::Loaded());
        if (gConn) gConn->Close();
    });
    gConn->Execute(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) "
                                  "values('01','总仓库',1,1)"));
    gConn->Execute(QStringLiteral("insert into iItem(ItemID,ItemName,Unit) values('01001','洗衣粉','袋')"));
    UiScript ui;
    gMenuKey = QStringLiteral("iIn");
    auto* slip = WindowRegistry::Get<frmIIn>();
    drive::Show(slip);
    QCOMPARE(slip->kvtStock->Text(), QStringLiteral("01"));
    drive::TypeCell(slip->vsinhouse, 1, 0, QStringLiteral("01001"));
    drive::TypeCell(slip->vsinhouse, 1, 4, QStringLiteral("50"));
    drive::TypeCell(slip->vsinhouse, 1, 5, QStringLiteral("8"));
    {
        Connection other;
        other.Open(gBookPath);
        QCOMPARE(WriteBookStart(other, gAccStruct, gCurYear, GetStartMonth(other)), QString());
    }
    ui.ExpectMessage(msg::BookStarted());
    drive::Press(slip, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    for (const char* table : {"iActivities", "iActivitiesDetail", "iInv", "aAccItems", "aVoucher"})
        QVERIFY2(Number(QStringLiteral("select count(*) from ") + QLatin1String(table)) == 0, table);
    QCOMPARE(Number(QStringLiteral("select CurrentBal from aMyAccList where AccID='1243' and \"Year\"=2026 and "
                                   "Period=11")),
             0.0);
    QVERIFY(slip->blnEditing);
    QCOMPARE(slip->vsinhouse->TextMatrix(1, 0), QStringLiteral("01001"));
    QCOMPARE(slip->vsinhouse->ValueMatrix(1, 4), 50.0);
    VERIFY_BOOK_INTEGRITY(*gConn);
    QVERIFY(IsReconcilingBook(*gConn));
    VERIFY_RECONCILED(*gConn);
    const StartSums sums = ReadStartSums(*gConn, gAccStruct, 2026, 11);
    QVERIFY2(sums.Balanced(), qPrintable(UnbalancedStartMessage(sums)));
}

QTEST_MAIN(TestOpeningStock)
#include "test_opening_stock.moc"
