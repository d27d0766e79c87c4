// The ledger, opening-balance and adjustment windows driven as a user drives
// them, on the posting test book (2024, period 3, today 2024-03-15).
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/ledger/stock_adjust_window.h"
#include "inventory/ledger/stock_ledger_records.h"
#include "platform/db/connection.h"
#include "inventory/ledger/stock_ini_window.h"
#include "inventory/ledger/stock_ledger_window.h"
#include "inventory/ledger/stock_ledger_windows.h"
#include "inventory/slips/stock_slip_windows.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "platform/runtime/runtime.h"
#include "shell/dispatch.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <tuple>

namespace {

// An edit of a cell as the grid ends it: the window validates the editor's
// text, then the text is stored in the cell.
template <class W>
void Edit(W& w, int row, int col, const QString& typed) {
    w.vsFG->Select(row, col);
    if (w.vsFG->IsEditing()) w.vsFG->CancelEditing();
    QString text = typed;
    w.vsFG_ValidateEdit(row, col, text);
    w.vsFG->SetTextMatrix(row, col, text);
}

void AddMove(PostingBook& book, int type, const QString& order, const QString& item, double inQty, double outQty,
             double inTotal, double outTotal) {
    book.Exec(QStringLiteral("insert into aAccActivities(iYear,iPeriod,IsCreateVoucher,VoucherWord,VoucherID,OrderID,"
                             "iType,ItemID,RowID,Corp,iDate,DataSource,InQty,OutQty,InTotal,OutTotal) "
                             "values(2024,3,0,'','',?,?,?,1,'','2024年03月05日','x',?,?,?,?)"),
              {order, type, item, inQty, outQty, inTotal, outTotal});
}

// Clicks the outline box before a node row's first cell, as the user opens or
// closes the rows under it.
void ClickOutlineBox(FlexGrid* grid, int row) {
    QTableView* view = grid->findChild<QTableView*>();
    QVERIFY(view);
    const int x = grid->Cell(flexcpLeft, row, 0).toInt() / 15 + 2 + grid->RowOutlineLevel(row) * 10 + 4;
    const int y = (grid->Cell(flexcpTop, row, 0).toInt() + grid->Cell(flexcpHeight, row, 0).toInt() / 2) / 15;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->mapFrom(grid, QPoint(x, y)));
}

QList<int> ShownRows(FlexGrid* grid, int last) {
    QList<int> shown;
    for (int r = 1; r <= last; ++r)
        if (grid->RowIsVisible(r)) shown << r;
    return shown;
}

void SetStockBalance(PostingBook& book, double balance) {
    book.Exec(QStringLiteral("update aMyAccList set CurrentBal=? where AccID='1243' and Period=3"), {balance});
}

QString Setting(PostingBook& book) {
    return book.Scalar(QStringLiteral("select SysValue from gSystem where SysID='AccStockIsIni'")).toString();
}

} // namespace

class TestStockLedgerWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        RegisterStockLedgerWindows();
        RegisterStockSlipWindows();
        // Each window works under its own menu key, as in the program.
        RegisterWindowMenuKeys();
    }
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }
    void cleanup() { WindowRegistry::CloseAll(); }

    void ledgerShowsSummaryDetailAndComparesTheAccount() {
        PostingBook book;
        book.Exec(
            QStringLiteral("insert into aAccItems(iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,CurrentTotal,"
                           "iCost) values(2024,3,'A001',10,13,50,64,4.92),(2024,3,'A002',0,0,0,0,0)"));
        AddMove(book, 12, QStringLiteral("QT1"), QStringLiteral("A001"), 5, 0, 30, 0);
        AddMove(book, 14, QStringLiteral("QC1"), QStringLiteral("A001"), 0, 2, 0, 16);
        SetStockBalance(book, 64);
        UiScript ui;
        gMenuKey = QStringLiteral("aAccStock");
        auto* w = qobject_cast<frmAccStock*>(WindowRegistry::GetByName(QStringLiteral("frmAccStock")));
        QVERIFY(w);
        drive::Show(w);
        QCOMPARE(drive::ToolbarWords(w), (QStringList{"退出", "打印", "调整", "查询", "帮助"}));
        QCOMPARE(w->LblStock->text(), QStringLiteral("库存总金额 ￥64.00"));
        QCOMPARE(w->LblAccItem->text(), QStringLiteral("库存科目余额 ￥64.00"));
        QCOMPARE(drive::Row(w->vsFG, 1).mid(0, 17), (QStringList{"A001", "电视机", "", "台", "4.92", "10", "50", "5",
                                                                 "30", "2", "16", "5", "30", "2", "16", "13", "64"}));
        // An item without figures or movements: empty cells from the opening on.
        QStringList zeroRow(13);
        zeroRow[0] = QStringLiteral("0");
        QCOMPARE(drive::Row(w->vsFG, 2).mid(4, 13), zeroRow);

        FlexGrid* d = w->vsFGList;
        QCOMPARE(d->TextMatrix(1, 2), QStringLiteral("期初库存"));
        QCOMPARE(d->TextMatrix(1, 13) + "|" + d->TextMatrix(1, 14), QStringLiteral("10|50"));
        QVERIFY(d->Cell(flexcpFontBold, 1, 0).toBool());
        QCOMPARE(d->RowOutlineLevel(1), 1);
        QCOMPARE(QStringList({d->TextMatrix(2, 4), d->TextMatrix(2, 6), d->TextMatrix(2, 7), d->TextMatrix(2, 8),
                              d->TextMatrix(2, 9), d->TextMatrix(2, 10), d->TextMatrix(2, 13), d->TextMatrix(2, 14)}),
                 (QStringList{"12", "QT1", "_", "6", "5", "30", "15", "80"}));
        QCOMPARE(d->RowOutlineLevel(2), 2);
        QCOMPARE(QStringList({d->TextMatrix(3, 8), d->TextMatrix(3, 11), d->TextMatrix(3, 12), d->TextMatrix(3, 13),
                              d->TextMatrix(3, 14)}),
                 (QStringList{"8", "2", "16", "13", "64"}));
        QCOMPARE(d->TextMatrix(4, 2), QStringLiteral("本期合计"));
        QCOMPARE(QStringList({d->TextMatrix(4, 9), d->TextMatrix(4, 10), d->TextMatrix(4, 11), d->TextMatrix(4, 12),
                              d->TextMatrix(4, 13), d->TextMatrix(4, 14)}),
                 (QStringList{"5", "30", "2", "16", "13", "64"}));
        QVERIFY(d->Cell(flexcpFontBold, 4, 0).toBool());
        // A002: the opening row followed directly by its total.
        QCOMPARE(d->TextMatrix(5, 2) + "|" + d->TextMatrix(6, 2), QStringLiteral("期初库存|本期合计"));

        // On the detail page an item's opening row closes and opens its
        // movements and total; the other item's rows stay.
        w->vsIT->SetCurrTab(1);
        QTRY_VERIFY(d->isVisible());
        QCOMPARE(ShownRows(d, 6), (QList<int>{1, 2, 3, 4, 5, 6}));
        ClickOutlineBox(d, 1);
        QCOMPARE(d->IsCollapsed(1), int(flexOutlineCollapsed));
        QCOMPARE(ShownRows(d, 6), (QList<int>{1, 5, 6}));
        ClickOutlineBox(d, 5);
        QCOMPARE(ShownRows(d, 6), (QList<int>{1, 5}));
        ClickOutlineBox(d, 1);
        QCOMPARE(ShownRows(d, 6), (QList<int>{1, 2, 3, 4, 5}));
        // A movement row has nothing under it: a click there closes nothing.
        ClickOutlineBox(d, 2);
        QCOMPARE(d->IsCollapsed(2), int(flexOutlineExpanded));
        QCOMPARE(ShownRows(d, 6), (QList<int>{1, 2, 3, 4, 5}));
        // Nor does the last total fold the empty rows that fill the page.
        ClickOutlineBox(d, 5);
        QVERIFY(d->Rows() > 7);
        ClickOutlineBox(d, 6);
        QCOMPARE(d->IsCollapsed(6), int(flexOutlineExpanded));
        QVERIFY(d->RowIsVisible(7));
        w->vsIT->SetCurrTab(0);

        // A difference beyond the cent still warns.
        SetStockBalance(book, 64.004);
        ui.ExpectMessage(QStringLiteral("财务库存总金额与库存科目余额不相符，请调整。"));
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(w->LblAccItem->text(), QStringLiteral("库存科目余额 ￥64.00"));
        // Filtered by item: only that item's rows.
        book.Exec(QStringLiteral("update iItem set Active=1"));
        w->optItem->click();
        w->kvtItem->SetText(QStringLiteral("冰箱"));
        w->kvtItem_Validate();
        QCOMPARE(ControlTag(w->kvtItem), QStringLiteral("A002"));
        ui.ExpectMessage(QStringLiteral("不相符"));
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(w->vsFG->TextMatrix(1, 0), QStringLiteral("A002"));
        QVERIFY(w->vsFG->Rows() < 3 || w->vsFG->TextMatrix(2, 0).isEmpty());
        QCOMPARE(w->LblStock->text(), QStringLiteral("库存总金额 ￥0.00"));
        QVERIFY(ui.Verify());
    }

    // A voucher on the stock account not yet posted: the account's balance
    // lags the ledger and no difference is reported; once it is posted the
    // figures are compared again.
    void noDifferenceWhileStockVouchersWaitForPosting() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddMove(book, 12, QStringLiteral("QT1"), QStringLiteral("A001"), 5, 0, 30, 0);
        book.SetLedger(QStringLiteral("A001"), 5, 30);
        for (const auto& [line, acc, debit, credit] :
             {std::tuple{1, "1243", 30.0, 0.0}, std::tuple{2, "1911", 0.0, 30.0}})
            book.Exec(QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,AccID,"
                                     "Debit,Credit,Description,ISPost) values(2024,3,'记','1',?,'2024年03月05日',?,?,?,"
                                     "'其他入库',0)"),
                      {line, QString::fromLatin1(acc), debit, credit});
        UiScript ui;
        gMenuKey = QStringLiteral("aAccStock");
        auto* w = new frmAccStock;
        drive::Show(w);
        QVERIFY(ui.Verify());
        book.Exec(QStringLiteral("update aVoucher set ISPost=1"));
        ui.ExpectMessage(QStringLiteral("财务库存总金额与库存科目余额不相符，请调整。"));
        drive::Press(w, QStringLiteral("查询"));
        QVERIFY(ui.Verify());
    }

    // The whole detail page of a small ledger, cell by cell: movements of
    // two items entered in turn, each item's in the order entered, with
    // running figures and totals (a regression fixture for the detail's fill).
    void detailPageHoldsEveryMovementInItemAndEntryOrder() {
        PostingBook book;
        book.Exec(
            QStringLiteral("insert into aAccItems(iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,CurrentTotal,"
                           "iCost) values(2024,3,'A001',10,11.5,50,57.2,4.97),(2024,3,'A002',0,1,0,7.77,7.77)"));
        AddMove(book, 12, QStringLiteral("QT1"), QStringLiteral("A002"), 3, 0, 23.31, 0);
        AddMove(book, 12, QStringLiteral("QT2"), QStringLiteral("A001"), 2.5, 0, 12.35, 0);
        AddMove(book, 14, QStringLiteral("QC1"), QStringLiteral("A002"), 0, 2, 0, 15.54);
        AddMove(book, 14, QStringLiteral("QC2"), QStringLiteral("A001"), 0, 1, 0, 5.15);
        book.Exec(QStringLiteral("update aAccActivities set VoucherWord='记',VoucherID='7' where OrderID='QC2'"));
        // The item's name and model are looked up whatever the case of its
        // code; an item of the ledger that is not on file shows no name, and
        // a movement under its code in other letters is not the ledger's.
        book.Exec(QStringLiteral("update iItem set Model='55寸' where ItemID='A001'"));
        book.Exec(QStringLiteral("update aAccActivities set ItemID='a001' where OrderID='QT2'"));
        book.Exec(QStringLiteral("update aAccItems set ItemID='a001' where ItemID='A001'"));
        book.Exec(QStringLiteral("insert into aAccItems(iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,"
                                 "CurrentTotal,iCost) values(2024,3,'Z9',1,2,3,6,3)"));
        AddMove(book, 12, QStringLiteral("QT9"), QStringLiteral("Z9"), 1, 0, 3, 0);
        SetStockBalance(book, 70.97);
        gMenuKey = QStringLiteral("aAccStock");
        auto* w = qobject_cast<frmAccStock*>(WindowRegistry::GetByName(QStringLiteral("frmAccStock")));
        QVERIFY(w);
        drive::Show(w);
        const QStringList expected = {
            "a001|电视机|期初库存|||||||||||10|50",
            "a001|电视机|55寸|2024年03月05日|12|x|QT2|_|4.94|2.5|12.35|||12.5|62.35",
            "a001|电视机|本期合计|||||||2.5|12.35|||12.5|62.35",
            "A002|冰箱|期初库存||||||||||||",
            "A002|冰箱||2024年03月05日|12|x|QT1|_|7.77|3|23.31|||3|23.31",
            "A002|冰箱||2024年03月05日|14|x|QC1|_|7.77|||2|15.54|1|7.77",
            "A002|冰箱|本期合计|||||||3|23.31|2|15.54|1|7.77",
            "Z9||期初库存|||||||||||1|3",
            "Z9|||2024年03月05日|12|x|QT9|_|3|1|3|||2|6",
            "Z9||本期合计|||||||1|3|||2|6",
        };
        QStringList rows;
        QList<int> levels;
        for (int r = 1; r <= expected.size() + 1; ++r) {
            rows << drive::Row(w->vsFGList, r).join(u'|');
            levels << w->vsFGList->RowOutlineLevel(r);
        }
        QCOMPARE(rows, expected + QStringList{QString(14, u'|')});
        QCOMPARE(levels.mid(0, 10), (QList<int>{1, 2, 2, 1, 2, 2, 2, 1, 2, 2}));
    }

    void drillDownOpensUnderTheTargetsOwnKey() {
        PostingBook book;
        book.SetLedger(QStringLiteral("A001"), 10, 50);
        book.Exec(QStringLiteral("update aAccItems set CurrentQty=7, CurrentTotal=35"));
        AddMove(book, 9, QStringLiteral("PD001"), QStringLiteral("A001"), 0, 3, 0, 15);
        AddMove(book, 12, QStringLiteral(" QT7 "), QStringLiteral("A001"), 0, 0, 0, 0);
        AddMove(book, 15, QStringLiteral("20240315001"), QStringLiteral("A001"), 0, 0, 0, 0);
        SetStockBalance(book, 35);
        UiScript ui;
        gMenuKey = QStringLiteral("aAccStock");
        auto* w = qobject_cast<frmAccStock*>(WindowRegistry::GetByName(QStringLiteral("frmAccStock")));
        QVERIFY(w);
        drive::Show(w);
        FlexGrid* d = w->vsFGList;
        QCOMPARE(d->TextMatrix(2, 6), QStringLiteral("PD001"));
        // Opening row, adjustment row: nothing opens.
        for (int row : {1, 4}) {
            d->Select(row, 1);
            w->vsFGList_DblClick();
        }
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmIIn")));
        // A stock-in movement opens the stock-in window under its own key on the trimmed number, with the
        // keyboard; closed by Ctrl+Q, it gives the keyboard back to the list it was opened from.
        w->vsIT->SetCurrTab(1);
        drive::Focus(d);
        d->Select(3, 1);
        w->vsFGList_DblClick();
        QWidget* in = WindowRegistry::Find(QStringLiteral("frmIIn"));
        QVERIFY(in);
        QCOMPARE(in->findChild<kvText*>(QStringLiteral("txtinno"))->Text(), QStringLiteral("QT7"));
        QCOMPARE(gMenuKey, QStringLiteral("aAccStock"));
        QVERIFY(in->isAncestorOf(QApplication::focusWidget()));
        drive::Hit(in, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmIIn")));
        QTRY_VERIFY(d->IsActiveControl());
        // A count shortage: the count processing window, when it is there; nothing breaks when not.
        d->Select(2, 1);
        w->vsFGList_DblClick();
        QCOMPARE(gMenuKey, QStringLiteral("aAccStock"));
        if (QWidget* post = WindowRegistry::Find(QStringLiteral("frmICheckPost"))) QVERIFY(post->isVisible());
        // Without the right of the count processing window the user is told so.
        WindowRegistry::CloseAll();
        gUserGroup = QStringLiteral("自定义组");
        UserRight own;
        own.menuKey = QStringLiteral("aAccStock");
        gRights = {own};
        frmAccStock w2;
        drive::Show(&w2);
        w2.vsFGList->Select(2, 1);
        ui.ExpectMessage(QStringLiteral("此用户没有权限"));
        w2.vsFGList_DblClick();
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmICheckPost")));
        w2.vsFGList->Select(3, 1);
        ui.ExpectMessage(QStringLiteral("此用户没有权限"));
        w2.vsFGList_DblClick();
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmIIn")));
        QCOMPARE(gMenuKey, QStringLiteral("aAccStock"));
        gRights.clear();
        QVERIFY(ui.Verify());
    }

    void openingBalancesEnteredConfirmedAndLocked() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddMove(book, 12, QStringLiteral("QT1"), QStringLiteral("A001"), 5, 0, 30, 0);
        SetStockBalance(book, 80);
        UiScript ui;
        gMenuKey = QStringLiteral("aAccStock");
        // The ledger holds no balance rows yet: 0 against 80.
        ui.ExpectMessage(QStringLiteral("财务库存总金额与库存科目余额不相符，请调整。"));
        auto* ledger = qobject_cast<frmAccStock*>(WindowRegistry::GetByName(QStringLiteral("frmAccStock")));
        drive::Show(ledger);
        QVERIFY(ledger->kvTIni->isVisible());
        gMenuKey = QStringLiteral("iIn");
        ledger->kvTIni_Click();
        QCOMPARE(gMenuKey, QStringLiteral("iIn"));
        auto* ini = WindowRegistry::Find<frmAccStockIni>();
        QVERIFY(ini);
        QCOMPARE(drive::ToolbarWords(ini), (QStringList{"退出", "保存", "打印", "修改", "帮助"}));
        QCOMPARE(ini->vsFG->TextMatrix(1, 0), QStringLiteral("A001"));
        // Browsing: nothing to save.
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(ini, QStringLiteral("保存"));
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(ini, QStringLiteral("修改"));
        ui.ExpectMessage(QStringLiteral("正在编辑数据,请继续!"));
        drive::Press(ini, QStringLiteral("修改"));
        Edit(*ini, 1, 3, QStringLiteral("10"));
        Edit(*ini, 1, 4, QStringLiteral("5"));
        QCOMPARE(ini->vsFG->TextMatrix(1, 5), QStringLiteral("50"));
        Edit(*ini, 2, 3, QStringLiteral("3"));
        Edit(*ini, 2, 4, QStringLiteral("2.5"));
        QCOMPARE(ini->vsFG->TextMatrix(2, 5), QStringLiteral("7.5"));
        Edit(*ini, 2, 3, QStringLiteral("0")); // clears the quantity and the value, keeps the cost
        QCOMPARE(ini->vsFG->TextMatrix(2, 3) + "|" + ini->vsFG->TextMatrix(2, 4) + "|" + ini->vsFG->TextMatrix(2, 5),
                 QStringLiteral("|2.5|"));
        QVERIFY(ini->blnIniChanged);

        ui.ExpectMessage(QStringLiteral("是否确定财务库存初始化完毕?"), ui::vbYes);
        drive::Press(ini, QStringLiteral("保存"));
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|15|50|80|5.33"));
        QCOMPARE(book.Balance(QStringLiteral("A002")), QStringLiteral("0|0|0|0|2.5"));
        QCOMPARE(Setting(book), QStringLiteral("True"));
        QVERIFY(!ledger->kvTIni->isVisible());
        ui.ExpectMessage(QStringLiteral("财务库存初始化设置已经启用,不可以修改。"));
        drive::Press(ini, QStringLiteral("保存"));
        ui.ExpectMessage(QStringLiteral("财务库存初始化设置已经启用,不可以修改。"));
        drive::Press(ini, QStringLiteral("修改"));
        QVERIFY(ui.Verify());
    }

    void openingBalancesFailedSaveIsNotConfirmed() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.Exec(QStringLiteral("create trigger no_ini before insert on aAccItems "
                                 "begin select raise(abort,'refused'); end"));
        UiScript ui;
        frmAccStockIni ini;
        drive::Show(&ini);
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(&ini, QStringLiteral("修改"));
        Edit(ini, 1, 3, QStringLiteral("10"));
        ui.ExpectMessage(QStringLiteral("是否确定财务库存初始化完毕?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("初始化保存失败."));
        drive::Press(&ini, QStringLiteral("保存"));
        QVERIFY(!ini.blnIniConfirmed);
        QCOMPARE(Setting(book), QStringLiteral("False"));
        // Still editing: the entry can be saved once the book takes it.
        book.Exec(QStringLiteral("drop trigger no_ini"));
        ui.ExpectMessage(QStringLiteral("是否确定财务库存初始化完毕?"), ui::vbNo);
        drive::Press(&ini, QStringLiteral("保存"));
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|10|0|0|0"));
        QCOMPARE(Setting(book), QStringLiteral("False"));
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(&ini, QStringLiteral("修改"));
        QVERIFY(ui.Verify());
    }

    void valueOnlyInAdjustmentWithVoucher() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetLedger(QStringLiteral("A001"), 10, 100);
        UiScript ui;
        gMenuKey = QStringLiteral("aAccStock");
        frmAccStockAdjust w;
        drive::Show(&w);
        QCOMPARE(drive::ToolbarWords(&w), (QStringList{"退出", "新增", "保存", "打印", "帮助"}));
        QCOMPARE(w.kvtOrderID->Text(), QStringLiteral("20240315001"));
        QCOMPARE(w.kvtDate->Text(), QStringLiteral("2024年03月15日"));
        QCOMPARE(w.lblWord->text() + "|" + w.lblNo->text(), QStringLiteral("凭证字 记|号 1"));
        QCOMPARE(ControlTag(w.kvTAccDebit) + "|" + ControlTag(w.kvTAccCredit), QStringLiteral("1243|1911"));
        QCOMPARE(w.kvTAccDebit->Text(), QStringLiteral("库存商品"));
        w.OptOut->click();
        QCOMPARE(ControlTag(w.kvTAccDebit) + "|" + ControlTag(w.kvTAccCredit), QStringLiteral("1911|1243"));
        w.OptIn->click();
        // A voucher saved meanwhile takes number 1.
        book.Exec(
            QStringLiteral("insert into aVoucher(TransID,Line,VoucherType,StampDate,AccID,Debit,Credit,[Year],"
                           "Period,IsFalse,DataSourceID) values('1','1','记','2024年03月10日','1001',5,0,2024,3,0,'X'),"
                           "('1','2','记','2024年03月10日','1133',0,5,2024,3,0,'X')"));
        Edit(w, 1, 0, QStringLiteral("电视机"));
        QCOMPARE(drive::Row(w.vsFG, 1).mid(0, 3), (QStringList{"A001", "电视机", "台"}));
        Edit(w, 1, 5, QStringLiteral("30"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|10|100|130|13"));
        QCOMPARE(book.Movements(QStringLiteral("20240315001")),
                 QStringList{QStringLiteral("15|财务库存入库调整|A001|1|0|0|30|0|0|0|0|0|0|记|2")});
        QCOMPARE(book.VoucherLines(QStringLiteral("20240315001")),
                 (QStringList{QStringLiteral("记|2|1|1243|30|0|财务库存入库调整|0"),
                              QStringLiteral("记|2|2|1911|0|30|财务库存入库调整|0")}));
        // A fresh adjustment follows.
        QCOMPARE(w.kvtOrderID->Text(), QStringLiteral("20240315002"));
        QCOMPARE(w.lblNo->text(), QStringLiteral("号 3"));
        QCOMPARE(w.vsFG->TextMatrix(1, 0), QString());

        // Shown again, locked.
        w.pubShowMe(QStringLiteral("20240315001"));
        QVERIFY(w.blnLocked);
        QCOMPARE(w.lblNo->text(), QStringLiteral("号 2"));
        QCOMPARE(drive::Row(w.vsFG, 1).mid(0, 6), (QStringList{"A001", "电视机", "台", "", "", "30"}));
        QCOMPARE(ControlTag(w.kvTAccDebit) + "|" + ControlTag(w.kvTAccCredit), QStringLiteral("1243|1911"));
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
    }

    // The line takes out all of A001 as the window read it when the item was
    // entered; another copy of the program takes it out meanwhile. 保存 is
    // refused with the item named and its line chosen, nothing written; the
    // item entered again is measured against the ledger as it now stands.
    void adjustmentRefusedWhenTheLedgerMovedSinceTheLineWasEntered() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetLedger(QStringLiteral("A001"), 10, 100);
        UiScript ui;
        gMenuKey = QStringLiteral("aAccStock");
        frmAccStockAdjust w;
        drive::Show(&w);
        w.OptOut->click();
        Edit(w, 1, 0, QStringLiteral("A002"));
        Edit(w, 1, 5, QStringLiteral("1"));
        Edit(w, 2, 0, QStringLiteral("A001"));
        Edit(w, 2, 3, QStringLiteral("10"));
        Edit(w, 2, 4, QStringLiteral("10"));
        {
            Connection other;
            other.Open(book.Path());
            Adjustment a;
            a.number = QStringLiteral("20240315001");
            a.date = QStringLiteral("2024年03月15日");
            a.isIn = false;
            a.makeVoucher = false;
            a.lines = {
                {QStringLiteral("A001"), 10, 100, AdjustmentLedgerReading(other, QStringLiteral("A001"), 2024, 3)}};
            QVERIFY(SaveAdjustment(other, a, QStringLiteral("System"), 2024, 3).saved);
        }
        ui.ExpectMessage(QStringLiteral("单号重复,请修正!"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(w.kvtOrderID->Text(), QStringLiteral("20240315002"));
        ui.ExpectMessage(QStringLiteral("货品“A001”的财务库存已经变动，请重新录入该货品！"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(w.vsFG->Row(), 2);
        QCOMPARE(drive::Row(w.vsFG, 2).mid(3, 3), (QStringList{"10", "10", "100"}));
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|0|100|0|0"));
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 1);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        // Entered again: what is there now is 0, and a value of 5 taken out of it is saved.
        Edit(w, 2, 0, QString());
        Edit(w, 2, 0, QStringLiteral("A001"));
        Edit(w, 2, 5, QStringLiteral("5"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("10|0|100|-5|0"));
        QCOMPARE(book.Balance(QStringLiteral("A002")), QStringLiteral("0|0|0|-1|0"));
        QCOMPARE(book.VoucherLines(QStringLiteral("20240315002")).size(), 2);
        QVERIFY(ui.Verify());
    }

    // By keys alone: Enter from the number, past the direction and the
    // voucher option (which take no typed text), to the two accounts, into
    // the grid on the first line's code,
    // then along the cells that take a key (a valued line's code, quantity
    // and cost; a value-only line's code, quantity and amount) to the next
    // line's code, each value in its own cell however fast the keys come;
    // Enter on the empty code keeps the keyboard there (none of that line's
    // cells takes a key, and the number after the grid would take the next
    // keys over its own); saved from there. The saved adjustment typed into the
    // number is shown locked with the keyboard in the window: on the grid,
    // whose Enter goes back to the number.
    void adjustmentEnteredByKeysAlone() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        gMenuKey = QStringLiteral("aAccStock");
        frmAccStockAdjust w;
        drive::Show(&w);
        drive::Focus(w.kvtOrderID);
        const QStringList order = {QStringLiteral("kvTAccDebit"), QStringLiteral("kvTAccCredit"),
                                   QStringLiteral("vsFG")};
        for (const QString& next : order) {
            drive::Hit(&w, Qt::Key_Return);
            QCOMPARE(drive::FocusName(&w), next);
        }
        FlexGrid* g = w.vsFG;
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
        for (const QChar ch : QStringLiteral("A001\n3\n1800\nB001\n\n25\n")) {
            if (ch == u'\n')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        }
        QCoreApplication::processEvents();
        QCOMPARE(drive::Row(g, 1).mid(0, 6), (QStringList{"A001", "电视机", "台", "3", "1800", "5400"}));
        QCOMPARE(drive::Row(g, 2).mid(0, 6), (QStringList{"B001", "大米", "袋", "", "", "25"}));
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 3));
        drive::Hit(&w, Qt::Key_Return);
        QCOMPARE(drive::FocusName(&w), QStringLiteral("vsFG"));
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 3));
        drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(RowID||':'||ItemID||':'||InQty||':'||InTotal,' ') "
                                            "from (select * from aAccActivities where OrderID='20240315001' order "
                                            "by RowID)"))
                     .toString(),
                 QStringLiteral("1:A001:3.0:5400 2:B001:0.0:25"));
        // The saved one typed in and Enter: shown locked, the keyboard on the grid, not lost to the main window.
        drive::Focus(w.kvtOrderID);
        drive::TypeKeys(QStringLiteral("20240315001"));
        drive::Hit(&w, Qt::Key_Return);
        QVERIFY(w.blnLocked);
        QCOMPARE(drive::FocusName(&w), QStringLiteral("vsFG"));
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
        drive::Hit(&w, Qt::Key_Return);
        QCOMPARE(drive::FocusName(&w), QStringLiteral("kvtOrderID"));
        drive::Hit(&w, Qt::Key_Tab);
        QCOMPARE(drive::FocusName(&w), QStringLiteral("vsFG"));
        QVERIFY(ui.Verify());
    }

    void adjustmentChecksAndDuplicateNumber() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmAccStockAdjust w;
        drive::Show(&w);
        Edit(w, 1, 0, QStringLiteral("A001"));
        Edit(w, 1, 3, QStringLiteral("4"));
        Edit(w, 1, 4, QStringLiteral("2.5"));
        QCOMPARE(w.vsFG->TextMatrix(1, 5), QStringLiteral("10"));
        Edit(w, 2, 0, QStringLiteral("A002"));
        // The same item twice is refused.
        ui.ExpectMessage(QStringLiteral("货品列表中已有货品 电视机"));
        Edit(w, 3, 0, QStringLiteral("A001"));
        QCOMPARE(w.vsFG->TextMatrix(3, 0), QString());
        // A line with neither quantity nor amount.
        ui.ExpectMessage(QStringLiteral("必需的资料填写不全"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(w.vsFG->Row(), 2);
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 0);
        Edit(w, 2, 5, QStringLiteral("6"));
        // The number is taken meanwhile by another adjustment.
        book.Exec(QStringLiteral("insert into aAccActivities(iYear,iPeriod,OrderID,iType,ItemID,RowID,iDate,InQty,"
                                 "InTotal) values(2024,3,'20240315001',15,'B001',1,'2024年03月15日',1,1)"));
        ui.ExpectMessage(QStringLiteral("单号重复,请修正!"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(w.kvtOrderID->Text(), QStringLiteral("20240315002"));
        QCOMPARE(w.vsFG->TextMatrix(2, 0), QStringLiteral("A002"));
        QCOMPARE(book.Count(QStringLiteral("aAccActivities")), 1);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 0);
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Balance(QStringLiteral("A001")), QStringLiteral("0|4|0|10|2.5"));
        QCOMPARE(book.Balance(QStringLiteral("A002")), QStringLiteral("0|0|0|6|0"));
        QCOMPARE(book.VoucherLines(QStringLiteral("20240315002")).size(), 2);
        // The voucher turned off: movements name no voucher.
        w.ChkVoucher->click();
        QVERIFY(!w.kvTAccDebit->isEnabled());
        QCOMPARE(w.lblWord->text(), QStringLiteral("凭证字 "));
        Edit(w, 1, 0, QStringLiteral("B001"));
        Edit(w, 1, 3, QStringLiteral("2"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("aAccActivities"),
                            QStringLiteral("OrderID='20240315003' and IsCreateVoucher=0 and VoucherWord=''")),
                 1);
        QCOMPARE(book.Count(QStringLiteral("aVoucher")), 2);
        QVERIFY(ui.Verify());
    }
};

QTEST_MAIN(TestStockLedgerWindows)
#include "test_stock_ledger_windows.moc"
