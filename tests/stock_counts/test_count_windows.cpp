// The count windows driven as a user drives them: the header typed, the
// counts entered in the grid, the toolbar words pressed and the messages
// answered, then the book read.
#include "common/kit/form_controls.h"
#include "common/kit/window_calls.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "count_fixture.h"
#include "inventory/counts/check_list_window.h"
#include "inventory/counts/check_post_window.h"
#include "inventory/counts/count_sheet_window.h"
#include "inventory/counts/stock_count_windows.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Fills the header in tab order and leaves each field by Tab, because leaving is what turns the
// typed text into its final form: 2024-3-7 becomes 2024年03月07日, and the names find the codes E01
// and 01. Setting the texts directly would skip that step.
void Header(frmICheck& w) {
    drive::Focus(w.txtCheckNo);
    drive::Key(&w, Qt::Key_Tab); // leaving the empty number proposes one
    drive::Type(w.kvtDate, QStringLiteral("2024-3-7"));
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvtMan, QStringLiteral("张三"));
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvtStock, QStringLiteral("主仓库"));
    drive::Key(&w, Qt::Key_Tab);
}

} // namespace

// Works the real windows through their fields, grids and toolbar words, then reads the book to see
// what was stored. Messages have to be announced to the UiScript before the action that raises
// them, since they come up while that action is still running.
class TestCountWindows : public QObject {
    Q_OBJECT

private slots:
    // Once for the whole run: the drill-down test opens its window by name and needs it registered
    // by then.
    void initTestCase() { RegisterStockCountWindows(); }
    // The proposed sheet numbers and the opening date range of the summary follow this day, so
    // both are fixed for the comparisons below.
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    void countedSheetEnteredSavedAndShownAgain() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        UiScript ui;
        frmICheck w;
        drive::Show(&w);
        Header(w);
        // The number carries the current day, 15 March, and not the sheet's own date of 7 March.
        QCOMPARE(w.txtCheckNo->Text(), QStringLiteral("PD20240315001"));
        QCOMPARE(w.kvtDate->Text(), QStringLiteral("2024年03月07日"));
        // The field shows the name while its tag holds the code, and the code is what the book
        // stores further down.
        QCOMPARE(ControlTag(w.kvtMan), QStringLiteral("E01"));
        QCOMPARE(ControlTag(w.kvtStock), QStringLiteral("01"));
        QCOMPARE(w.lblWhName->text(), QStringLiteral("主仓库"));
        // The counted grid holds the warehouse's stock, counted as booked.
        const int a = w.vsFlgBrow->FindRow(QStringLiteral("A001"), 1, 0, false);
        // The row is looked up because the order of the stock lines is not relied on. A result
        // below 1 would mean A001 is not among the lines.
        QVERIFY(a >= 1);
        QCOMPARE(drive::Cell(w.vsFlgBrow, a, 4), QStringLiteral("10"));
        QCOMPARE(drive::Cell(w.vsFlgBrow, a, 5), QStringLiteral("10"));
        QVERIFY(w.vsFlgBrow->FindRow(QStringLiteral("B001"), 1, 0, false) >= 1);
        // Nothing differs yet.
        ui.ExpectMessage(QStringLiteral("没有盘点差异，不需要保存！"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("Icheck")), 0);
        // Column 5 is the count and column 6 the reason. Counting 8 against the 10 in column 4
        // stores a difference of -2. B001 stays at its book quantity, so one line is saved in the
        // end.
        w.vsFlgBrow->SetTextMatrix(a, 5, QStringLiteral("8"));
        w.vsFlgBrow->SetTextMatrix(a, 6, QStringLiteral("破损"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(Figures(book,
                         QStringLiteral("select RowID,AccountQty,DiffQty,StockQty from iCheckDetail where "
                                        "StockCheckID='PD20240315001' and ItemID='A001' and CheckReason='破损'"),
                         {}),
                 QStringLiteral("1|10|-2|8"));
        QCOMPARE(book.Count(QStringLiteral("iCheckDetail")), 1);
        // Date, Register and WareHouseId run together, hence E01 followed by 01.
        QCOMPARE(book.Scalar(QStringLiteral("select [Date]||Register||WareHouseId from Icheck")).toString(),
                 QStringLiteral("2024年03月07日E0101"));
        // A fresh sheet follows.
        QVERIFY(w.blnEditing);
        QCOMPARE(w.txtCheckNo->Text(), QString());

        // Shown again read-only: no save, typing refused, the difference view shows -2.
        w.ShowSheet(QStringLiteral("PD20240315001"));
        QVERIFY(!w.blnEditing);
        // The sheet comes back with its stored line alone, not with the warehouse's whole stock as
        // on a new sheet. The count of 8 is shown again in column 5.
        QCOMPARE(drive::Row(w.vsFlgBrow, 1).mid(0, 7), (QStringList{"A001", "电视机", "", "台", "10", "8", "破损"}));
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        ui.ExpectMessage(QStringLiteral("您的数据已经锁定"));
        drive::Type(w.txtMemo, QStringLiteral("x"));
        QCOMPARE(book.Count(QStringLiteral("Icheck")), 1);
        // A new sheet lifts the lock that showing a saved one put on the window.
        drive::Press(&w, QStringLiteral("新增"));
        QVERIFY(w.blnEditing);
        QVERIFY(ui.Verify());
        w.close();
    }

    void countedSheetEnteredByKeysAlone() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        UiScript ui;
        frmICheck w;
        drive::Show(&w);
        drive::Focus(w.txtCheckNo);
        // The number proposed, the date, the clerk and the warehouse by their codes.
        for (const QString& typed :
             {QString(), QStringLiteral("2024-3-7"), QStringLiteral("E01"), QStringLiteral("01")}) {
            // The empty first entry types nothing, so Return leaves the number field empty and a
            // number is proposed. The other entries are codes where the test above typed names.
            drive::TypeKeys(typed);
            drive::Hit(&w, Qt::Key_Return);
        }
        // Past the entry mode beside the warehouse, an option, into the lines.
        FlexGrid* g = w.vsFlgBrow;
        QVERIFY(g->IsActiveControl());
        // The two stock lines fill rows 1 and 2 in either order, so the other row is 3 - a: with
        // A001 on row 2, B001 is on row 1. The next check confirms it.
        const int a = g->FindRow(QStringLiteral("A001"), 1, 0, false), b = 3 - a;
        QCOMPARE(g->FindRow(QStringLiteral("B001"), 1, 0, false), b);
        // Enter on a line's code goes past its book quantity, which takes no key, to the count, then on to its
        // reason and the next line's code. A code no item has, refused, stays on its cell with the keyboard.
        const QString count[] = {a == 1 ? QStringLiteral("8") : QStringLiteral("5"),
                                 a == 1 ? QStringLiteral("5") : QStringLiteral("8")};
        // Arranged by row, like the counts: the row holding A001 gets 8 and the reason lost, the
        // other gets 5 and no reason. With A001 on row 2 the keys are 5, blank, 8, lost.
        const QString reason[] = {a == 1 ? QStringLiteral("lost") : QString(),
                                  a == 1 ? QString() : QStringLiteral("lost")};
        // A step is the text typed before Return, the message it raises if there is one, and the
        // cell the cursor must reach. An empty text presses Return alone. After the reason on row
        // 2 the cursor goes on to the code of the blank row 3.
        const struct {
            QString typed;
            QString message;
            QPoint after; // column, row
        } steps[] = {
            {QString(), QString(), {5, 1}},
            {count[0], QString(), {6, 1}},
            {reason[0], QString(), {0, 2}},
            {QString(), QString(), {5, 2}},
            {count[1], QString(), {6, 2}},
            {reason[1], QString(), {0, 3}},
            {QStringLiteral("ZZ9"), QStringLiteral("仓库中尚无此货品，是否继续录入此类货品?"), {0, 3}},
        };
        for (const auto& step : steps) {
            // Answering No refuses the unknown item, so the cursor has to stay on column 0 of row
            // 3.
            if (!step.message.isEmpty()) ui.ExpectMessage(step.message, ui::vbNo);
            drive::TypeKeys(step.typed);
            drive::Hit(&w, Qt::Key_Return);
            // Checked after each step, because once the keyboard left the grid the following keys
            // would land in another control.
            QVERIFY2(g->IsActiveControl(), qPrintable(step.typed));
            QCOMPARE(QPoint(g->Col(), g->Row()), step.after);
        }
        // The refused code is also gone from its cell. Left there, it would take part in the save
        // that follows.
        QCOMPARE(drive::Cell(g, 3, 0), QString());
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("select [Date]||'|'||Register||'|'||WareHouseId from Icheck")).toString(),
                 QStringLiteral("2024年03月07日|E01|01"));
        QCOMPARE(Figures(book,
                         QStringLiteral("select AccountQty,DiffQty,StockQty from iCheckDetail where ItemID='A001' "
                                        "and CheckReason='lost'"),
                         {}),
                 QStringLiteral("10|-2|8"));
        // The count of 5 against a book quantity of 3 is a surplus, stored as 2, and the blank
        // reason is stored as an empty text.
        QCOMPARE(Figures(book,
                         QStringLiteral("select AccountQty,DiffQty,StockQty from iCheckDetail where ItemID='B001' "
                                        "and CheckReason=''"),
                         {}),
                 QStringLiteral("3|2|5"));
        QCOMPARE(book.Count(QStringLiteral("iCheckDetail")), 2);
        w.close();
    }

    void differenceSheetRequiresTheWarehouse() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        UiScript ui;
        frmICheck w;
        drive::Show(&w);
        w.OptDiff->setChecked(true);
        // Checking the option by code does not send the click signal, so the click handler is
        // called by hand to switch the grids.
        w.OptDiff_Click();
        QVERIFY(w.vsFlgList->isVisible());
        QVERIFY(!w.vsFlgBrow->isVisible());
        w.txtCheckNo->SetText(QStringLiteral("PDX"));
        w.kvtDate->SetText(QStringLiteral("2024年03月15日"));
        w.kvtMan->SetText(QStringLiteral("张三"));
        // The name was set without leaving the field, so no lookup has run and the code must be
        // put in the tag by hand.
        SetControlTag(w.kvtMan, QStringLiteral("E01"));
        w.vsFlgList->SetTextMatrix(1, 0, QStringLiteral("A001"));
        w.vsFlgList->SetTextMatrix(1, 4, QStringLiteral("10"));
        w.vsFlgList->SetTextMatrix(1, 5, QStringLiteral("-2"));
        // Number, date, maker and line are all filled by now, which leaves the missing warehouse
        // as the cause of the refusal.
        ui.ExpectMessage(QStringLiteral("必需的资料填写不全"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("Icheck")), 0);
        drive::Type(w.kvtStock, QStringLiteral("01"));
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(w.lblWhName->text(), QStringLiteral("主仓库"));
        // Written again after the warehouse is entered, so that the save does not depend on
        // whether that entry keeps the lines. In this grid column 5 takes the signed difference:
        // 10 and -2 store a stock of 8.
        w.vsFlgList->SetTextMatrix(1, 0, QStringLiteral("A001"));
        w.vsFlgList->SetTextMatrix(1, 4, QStringLiteral("10"));
        w.vsFlgList->SetTextMatrix(1, 5, QStringLiteral("-2"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(Figures(book,
                         QStringLiteral("select AccountQty,DiffQty,StockQty from iCheckDetail where "
                                        "StockCheckID='PDX'"),
                         {}),
                 QStringLiteral("10|-2|8"));
        QVERIFY(ui.Verify());
        w.close();
    }

    void processingWindowPostsTheSheet() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AddSlipFixture(book);
        AddSheet(book, QStringLiteral("PD1"), {QStringLiteral("A001|10|-4"), QStringLiteral("B001|3|0")});
        UiScript ui;
        frmICheckPost w;
        drive::Show(&w);
        QCOMPARE(drive::Cell(w.vsFlgList, 0, 8), QStringLiteral("盈亏原因"));
        drive::Type(w.kvTxtCheckNo, QStringLiteral("PD1"));
        // Leaving the number field loads the sheet and puts the window into processing.
        drive::Key(&w, Qt::Key_Tab);
        QVERIFY(w.blnProcessing);
        QCOMPARE(w.lblCheckDate->text(), QStringLiteral("2024年03月10日"));
        QCOMPARE(w.lblWhName->text(), QStringLiteral("主仓库"));
        QCOMPARE(w.lblMaker->text(), QStringLiteral("张三"));
        // The heading of column 8 changes once a sheet is loaded, so it is compared before and
        // after.
        QCOMPARE(drive::Cell(w.vsFlgList, 0, 8), QStringLiteral("盈(亏)原因"));
        QCOMPARE(drive::Cell(w.vsFlgList, 1, 6), QStringLiteral("-4"));
        QCOMPARE(drive::Cell(w.vsFlgList, 1, 7), QString()); // 0 shows blank
        // No approver yet.
        w.vsFlgList->SetTextMatrix(1, 7, QStringLiteral("4"));
        ui.ExpectMessage(QStringLiteral("必需的资料填写不全"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
        drive::Type(w.kvtCheckMan, QStringLiteral("E02"));
        drive::Key(&w, Qt::Key_Tab);
        // The code typed is replaced by the name when the field is left.
        QCOMPARE(w.kvtCheckMan->Text(), QStringLiteral("李四"));
        // A sheet shown for processing is not deleted.
        ui.ExpectMessage(QStringLiteral("确定要删除吗"), ui::vbOK);
        // The refusal follows the question even though that was answered OK, so the two messages
        // are announced in this order.
        ui.ExpectMessage(QStringLiteral("您现在处于数据编辑状态,不能删除!"));
        drive::Press(&w, QStringLiteral("删除"));
        ui.ExpectMessage(QStringLiteral("盘亏出库单--单号 CR20240315001"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("6|60|10"));
        QCOMPARE(book.VoucherLines(QStringLiteral("PD1")).size(), 2);
        // After a successful post the window is emptied, ready for the next sheet number.
        QVERIFY(!w.blnProcessing);
        QCOMPARE(w.kvTxtCheckNo->Text(), QString());

        // Shown again processed and locked; 保存 refuses; it can be deleted.
        w.dataLook(QStringLiteral("PD1"));
        QVERIFY(w.blnProcessed);
        QVERIFY(!w.blnProcessing);
        QCOMPARE(w.kvtCheckMan->Text(), QStringLiteral("李四"));
        // Nothing was entered for B001, and the post stored that as 0. A processed sheet shows the
        // 0, where one still to be processed shows a blank.
        QCOMPARE(drive::Cell(w.vsFlgList, 2, 7), QStringLiteral("0"));
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        ui.ExpectMessage(QStringLiteral("确定要删除吗"), ui::vbOK);
        drive::Press(&w, QStringLiteral("删除"));
        QCOMPARE(book.Count(QStringLiteral("Icheck")), 0);
        // Deleting a processed sheet takes the sheet alone: the issue it made stays in the book.
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 1);
        // A number no sheet bears (the ledger keeps deleted sheets' movements).
        w.dataLook(QStringLiteral("PD1"));
        // The number asked for stays in its field while the names and lines of the sheet shown
        // before are cleared.
        QCOMPARE(w.kvTxtCheckNo->Text(), QStringLiteral("PD1"));
        QCOMPARE(w.lblMaker->text(), QString());
        QCOMPARE(drive::Cell(w.vsFlgList, 1, 0), QString());
        QVERIFY(ui.Verify());
        w.close();
    }

    // The stock ledger's drill-down opens the window on a sheet by name.
    void drillDownOpensTheSheet() {
        PostingBook book;
        AddSlipFixture(book);
        AddSheet(book, QStringLiteral("PD1"), {QStringLiteral("A001|10|-4")});
        // Window and method are both found by name at run time, so renaming frmICheckPost or
        // dataLook would still compile and break the drill-down.
        QWidget* opened =
            OpenWindowEntry(QStringLiteral("frmICheckPost"), "dataLook", Q_ARG(QString, QStringLiteral("PD1")));
        auto* w = qobject_cast<frmICheckPost*>(opened);
        QVERIFY(w);
        QCOMPARE(w->kvTxtCheckNo->Text(), QStringLiteral("PD1"));
        QCOMPARE(w->lblWhName->text(), QStringLiteral("主仓库"));
        QVERIFY(w->blnProcessing);
        w->close();
        // This window was not made on the stack like the others, so the test deletes it, while the
        // book it reads is still open.
        delete w;
    }

    void summaryOpensOnTheCurrentMonth() {
        PostingBook book;
        AddSlipFixture(book);
        AddSheet(book, QStringLiteral("PD1"), {QStringLiteral("A001|10|-4")});
        AddSheet(book, QStringLiteral("PD2"), {QStringLiteral("B001|3|1")});
        // Sets the processed quantities without posting, so the stock of A001 still shows 10
        // beside its shortage of 4 and not 6.
        book.Exec(QStringLiteral("update iCheckDetail set PostQty=abs(DiffQty)"));
        book.Exec(QStringLiteral("update Icheck set [Date]='2024年02月10日' where StockCheckID='PD2'"));
        UiScript ui;
        frmICheckList w;
        drive::Show(&w);
        // The window opens on the first of the current month up to today and runs the summary at
        // once, without a press on 查询.
        QCOMPARE(w.kvtDate[0]->Text(), QStringLiteral("2024年03月01日"));
        QCOMPARE(w.kvtDate[1]->Text(), QStringLiteral("2024年03月15日"));
        QVERIFY(w.chkAll->isChecked());
        QVERIFY(!w.kvthouse->isEnabled());
        QCOMPARE(drive::Row(w.vsquery, 0),
                 (QStringList{"仓库名称", "货品代码", "货品名称", "规格型号", "单位", "实际库存", "盘盈数", "盘亏数"}));
        QCOMPARE(drive::Row(w.vsquery, 1), (QStringList{"主仓库", "A001", "电视机", "", "台", "10", "0", "4"}));
        // PD2 was moved to February and lies outside the opening range, so there is no second row
        // yet.
        QCOMPARE(drive::Cell(w.vsquery, 2, 1), QString());
        w.kvtDate[0]->SetText(QStringLiteral("2024年02月01日"));
        drive::Press(&w, QStringLiteral("查询"));
        // Starting from 1 February takes PD2 in, and its item follows A001.
        QCOMPARE(drive::Cell(w.vsquery, 2, 1), QStringLiteral("B001"));
        // A warehouse code typed with 全部仓库 unticked reruns the summary.
        w.chkAll->setChecked(false);
        // Unticking the box by code sends no click signal, so the warehouse field is enabled by
        // hand.
        w.kvthouse->setEnabled(true);
        w.kvthouse->SetText(QStringLiteral("02"));
        // The summary has rerun on the change of text alone, without a button. Warehouse 02 has no
        // counted sheet, so its first row is blank.
        QCOMPARE(drive::Cell(w.vsquery, 1, 1), QString());
        QVERIFY(ui.Verify());
        w.close();
    }
};

QTEST_MAIN(TestCountWindows)
#include "test_count_windows.moc"
