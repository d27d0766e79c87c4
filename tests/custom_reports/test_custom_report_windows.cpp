// The custom report windows driven as a user drives them: creating a report
// from the list, typing formulas in the sheet, changing its structure and
// deleting it again; and a sheet whose report another copy of the program
// deleted while it was open.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "reports/custom/custom_report_list.h"
#include "reports/custom/custom_report_records.h"
#include "reports/custom/custom_report_sheet.h"
#include "custom_reports/custom_report_fixture.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

// Gives value and formula as "value|formula", so "10|" is a plain figure and "|" a blank cell.
// Without ifnull a null formula would turn the whole joined text into null and hide the value.
QString Stored(TestBook& book, int id, int row, int col) {
    return book
        .Scalar(QStringLiteral("select Value||'|'||ifnull(Formula,'') from ACustomReportData where ReportID=? and "
                               "\"Row\"=? and Col=?"),
                {id, row, col})
        .toString();
}

void SelectRow(FlexGrid* g, int row) { g->Select(row, 0); }

} // namespace

// The windows are worked through their buttons, keys and boxes, and the results are read both from
// the grid and from the book. A modal window holds up its caller until it closes, so its checks
// sit in a callback that is registered before the window is opened. Expected messages are queued
// in the same way, just before the action that brings them up.
class TestCustomReportWindows : public QObject {
    Q_OBJECT

private slots:
    // The year and period are globals that outlive a test, and the list takes its period box from
    // them, so they are set anew before each test.
    void init() {
        gCurYear = 2024;
        gCurPeriod = 3;
    }
    // Sheets opened through ShowSheet are not local objects of the test. Closing them here lets
    // the next test's checks on loaded windows and instances start from none.
    void cleanup() { WindowRegistry::CloseAll(); }

    void newReportChecksAndCreates() {
        TestBook book;
        WithoutShippedReports(book);
        gCurYear = 2024;
        gCurPeriod = 3;
        UiScript ui;
        frmACustomReport list;
        drive::Show(&list);
        // The grid has 20 rows even with no report on file, so a blank row can be the current one.
        // Opening and deleting have to cope with that.
        QCOMPARE(list.vsF->Rows(), 20);
        QCOMPARE(list.lblDescription->text(), QString());
        QCOMPARE(list.txtPeriod->text(), QStringLiteral("3"));
        // An empty row opens nothing and deletes nothing.
        list.OpenCurrentReport();
        // No answer is queued, so the delete must return before it asks its question.
        drive::Press(&list, QStringLiteral("删除"));

        // Registered before "新增" is pressed, because the press does not return until the dialog
        // has closed. The callback therefore has to end with "退出".
        ui.ExpectModal(QStringLiteral("frmANewCustomReport"), [&](QWidget* w) -> int {
            // The inner lambda is there for QCOMPARE and QVERIFY: on failure they run a plain
            // return, which doesn't compile in a lambda that returns int. It returns nothing and
            // so can hold them, and the outer one supplies the 0.
            [&] {
                auto* dlg = static_cast<frmANewCustomReport*>(w);
                ui.ExpectMessage(QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。"));
                drive::Press(dlg, QStringLiteral("保存"));
                drive::Type(dlg->txtReportName, QStringLiteral("资产表"));
                drive::Type(dlg->txtDescription, QStringLiteral("月末资产"));
                drive::Press(dlg, QStringLiteral("保存"));
                // A good save empties the name box and leaves the dialog open, ready for the next
                // report. The name therefore has to be typed again for the duplicate check below.
                QCOMPARE(dlg->txtReportName->text(), QString());
                drive::Type(dlg->txtReportName, QStringLiteral("资产表"));
                ui.ExpectMessage(QStringLiteral("报表名称不能重复！"));
                drive::Press(dlg, QStringLiteral("保存"));
                // A refused save keeps the typed name, so the user can change it instead of
                // starting over.
                QCOMPARE(dlg->txtReportName->text(), QStringLiteral("资产表"));
                drive::Type(dlg->txtReportName, QStringLiteral("费用表"));
                drive::Press(dlg, QStringLiteral("保存"));
                drive::Press(dlg, QStringLiteral("退出"));
            }();
            return 0;
        });
        drive::Press(&list, QStringLiteral("新增"));
        QVERIFY(ui.Verify());
        // Four saves were pressed: the blank one and the duplicate were refused, which leaves two
        // reports with 2 * 100 = 200 cells.
        QCOMPARE(book.Count(QStringLiteral("ACustomReport")), 2);
        QCOMPARE(drive::Cell(list.vsF, 0, 0), QStringLiteral("资产表"));
        QCOMPARE(drive::Cell(list.vsF, 1, 0), QStringLiteral("费用表"));
        // The description belongs to the first row, which shows that the label follows the
        // refilled list without a click.
        QCOMPARE(list.lblDescription->text(), QStringLiteral("月末资产"));
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData")), 200);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("Type=1")), 2);

        // The period box: digits only, clamped on leaving.
        drive::Type(list.txtPeriod, QStringLiteral("1a5"));
        // The letter is dropped while typing, but 15 may stand until the box loses the focus. It
        // is then cut to 12, and 0 is raised to 1, so the period used is within 1 to 12.
        QCOMPARE(list.txtPeriod->text(), QStringLiteral("15"));
        drive::Focus(list.vsF);
        QCOMPARE(list.txtPeriod->text(), QStringLiteral("12"));
        drive::Type(list.txtPeriod, QStringLiteral("0"));
        drive::Focus(list.vsF);
        QCOMPARE(list.txtPeriod->text(), QStringLiteral("1"));

        // Deleting asks first; Cancel keeps the report.
        const int id = CustomReportId(book.Conn(), QStringLiteral("资产表"));
        // A fixed layout with the same id text. It has to survive the delete below, which takes
        // the Type 1 entry alone.
        book.Exec(QStringLiteral("insert into gReport(ReportID,Type,ReportName) values(?,0,'凭证')"),
                  {QString::number(id)});
        SelectRow(list.vsF, 0);
        // The second argument is the answer given to the question. With Cancel both reports must
        // still be on file.
        ui.ExpectMessage(QStringLiteral("一旦删除，数据将无法恢复，\n\n确定要删除吗?"), ui::vbCancel);
        drive::Press(&list, QStringLiteral("删除"));
        QCOMPARE(book.Count(QStringLiteral("ACustomReport")), 2);
        ui.ExpectMessage(QStringLiteral("一旦删除，数据将无法恢复，\n\n确定要删除吗?"), ui::vbOK);
        // Ctrl+D takes the same path as the button, question included.
        drive::Key(&list, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("ACustomReport")), 1);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='%1' and Type=1").arg(id)), 0);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='%1' and Type=0").arg(id)), 1);
        // The list is refilled after the delete, so the remaining report moves up to the first
        // row.
        QCOMPARE(drive::Cell(list.vsF, 0, 0), QStringLiteral("费用表"));
    }

    // A report opened from the list at period 3: formulas typed in the edit
    // box and in the cell, a row inserted, a column resized, all stored and
    // shown again when the sheet is reopened.
    void sheetEditsAreStoredAndReopened() {
        TestBook book;
        WithoutShippedReports(book);
        gCurYear = 2024;
        gCurPeriod = 5;
        UiScript ui;
        // The same account has 5000 in period 3 and 99 in period 5. The login period is 5 while
        // the list asks for 3, so the figure in the sheet tells which period the formula really
        // used.
        book.Exec(QStringLiteral("insert into aMyAccList(AccID,DC,CurrentBal,\"Year\",Period) values('1001',1,5000,"
                                 "2024,3)"));
        book.Exec(QStringLiteral("insert into aMyAccList(AccID,DC,CurrentBal,\"Year\",Period) values('1001',1,99,"
                                 "2024,5)"));
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("资产表"), QString()));
        const int id = CustomReportId(book.Conn(), QStringLiteral("资产表"));
        frmACustomReport list;
        drive::Show(&list);
        drive::Type(list.txtPeriod, QStringLiteral("3"));
        SelectRow(list.vsF, 0);
        // The modal sheet runs inside OpenCurrentReport further down. The checks here are one
        // continued session: each step relies on the cells and the selection left by the one
        // before.
        ui.ExpectModal(QStringLiteral("frmACustomReportData"), [&](QWidget* w) -> int {
            [&] {
                auto* s = static_cast<frmACustomReportData*>(w);
                FlexGrid* g = s->vsF;
                // 10 rows and 10 columns plus one heading row and one heading column. Because
                // index 0 holds the headings, grid positions equal the stored Row and Col numbers,
                // and column 10 is headed J.
                QCOMPARE(g->Rows(), 11);
                QCOMPARE(g->Cols(), 11);
                QCOMPARE(g->TextMatrix(0, 10), QStringLiteral("J"));
                QCOMPARE(g->TextMatrix(10, 0), QStringLiteral("10"));
                QVERIFY(g->Cell(flexcpFontBold, 0, 1).toBool());
                QCOMPARE(s->txtPosition->text(), QStringLiteral("A1"));
                QVERIFY(s->shpRectangle->isVisible());
                // The tick is visible just while an edit is waiting to be stored, so it serves
                // below as the sign of a pending edit.
                QVERIFY(!s->cmdTick->isVisible());

                // A1: a plain number typed in the edit box, stored by Enter.
                drive::Type(s->txtData, QStringLiteral("1,234.50"));
                QVERIFY(s->cmdTick->isVisible());
                // Plain text typed in the edit box is copied to the cell at once, before it is
                // stored. A formula is not, as A3 shows further down.
                QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("1,234.50"));
                drive::Key(s, Qt::Key_Return);
                QVERIFY(!s->cmdTick->isVisible());
                // The text is stored as typed, thousands comma included, with no formula.
                QCOMPARE(Stored(book, id, 1, 1), QStringLiteral("1,234.50|"));

                // A2: 10, stored by leaving the cell.
                g->Select(2, 1);
                drive::Type(s->txtData, QStringLiteral("10"));
                // Moving the selection is what stores A2 here. It also makes A3 the current cell
                // for the formula that follows.
                g->Select(3, 1);
                QCOMPARE(Stored(book, id, 2, 1), QStringLiteral("10|"));

                // A3: a formula through the edit box and the tick.
                drive::Type(s->txtData, QStringLiteral("=[A1]+[A2]"));
                // While a formula is being typed the cell stays as it was. It gets the result when
                // the edit is taken over.
                QCOMPARE(g->TextMatrix(3, 1), QString());
                s->cmdTick->click();
                // 1,234.50 + 10 = 1,244.50. The comma stored in A1 has to be read past when its
                // text is turned into a number, and the result is formatted with a comma again.
                QCOMPARE(g->TextMatrix(3, 1), QStringLiteral("1,244.50"));
                QCOMPARE(Stored(book, id, 3, 1), QStringLiteral("1,244.50|=[A1]+[A2]"));

                // B1: an account figure typed in the cell itself, for period 3.
                g->Select(1, 2);
                g->EditCell();
                // This edit goes through the cell's own editor instead of the edit box. Finishing
                // it must compute and store in the same way.
                g->SetEditText(QStringLiteral("={1001.借余}"));
                g->FinishEditing();
                // 5,000.00 is the balance of period 3, the one typed in the list. 99.00 would mean
                // that the login period had been used.
                QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("5,000.00"));
                QCOMPARE(Stored(book, id, 1, 2), QStringLiteral("5,000.00|={1001.借余}"));

                // The mended formulas store their texts.
                g->Select(4, 1);
                drive::Type(s->txtData, QStringLiteral("=sum(A1"));
                drive::Key(s, Qt::Key_Return);
                // A formula that can't be computed stores its error text as the value and keeps
                // the formula as typed, so the user can open the cell and correct it.
                QCOMPARE(Stored(book, id, 4, 1), QStringLiteral("求和表达式有误|=sum(A1"));
                g->Select(5, 1);
                drive::Type(s->txtData, QStringLiteral("=[A]+1"));
                drive::Key(s, Qt::Key_Return);
                QCOMPARE(Stored(book, id, 5, 1), QStringLiteral("表达式有未定义的变量|=[A]+1"));

                // Entering a formula cell shows its formula in the edit box.
                g->Select(3, 1);
                // The grid shows the result 1,244.50 while the edit box shows the formula behind
                // it, so editing the cell again starts from the formula.
                QCOMPARE(s->txtData->text(), QStringLiteral("=[A1]+[A2]"));
                QCOMPARE(s->txtPosition->text(), QStringLiteral("A3"));

                // "=" on a cell holding a figure, its editor open or not,
                // starts a formula in the cell and the edit box alike; ✗
                // puts the stored figure back.
                for (const bool editing : {false, true}) {
                    g->Select(2, 1);
                    drive::Focus(g);
                    if (editing) g->EditCell();
                    QTest::mouseClick(s->cmdEqual, Qt::LeftButton);
                    // Lets events that the click left in the queue run before the texts are read.
                    QCoreApplication::processEvents();
                    QCOMPARE(s->txtData->text(), QStringLiteral("="));
                    // The "=" can stand in an open editor or in the cell itself. The check reads
                    // whichever applies, so it holds for both passes of the loop.
                    QCOMPARE(g->IsEditing() ? g->EditText() : g->TextMatrix(2, 1), QStringLiteral("="));
                    // The editor is closed first so that ✗ acts on the cell. The figure 10 must
                    // come back in the grid, and the stored record must not have changed.
                    if (g->IsEditing()) g->CancelEditing();
                    s->cmdCancel->click();
                    QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("10"));
                    QCOMPARE(Stored(book, id, 2, 1), QStringLiteral("10|"));
                }

                // Centre B1.
                g->Select(1, 2);
                drive::Press(s, QStringLiteral("居中"));
                // The alignment is written at once, without the tick, as the single character 中.
                QCOMPARE(book.Scalar(QStringLiteral("select AlignStyle from ACustomReportData where ReportID=? and "
                                                    "\"Row\"=1 and Col=2"),
                                     {id})
                             .toString(),
                         QStringLiteral("中"));

                // "增行" on row 3: old rows 3 to 10 become 4 to 11.
                g->Select(3, 1);
                drive::Press(s, QStringLiteral("增行"));
                QCOMPARE(g->Rows(), 12);
                // The formula moved from A3 to A4 with its result. Its text stays the same, since
                // A1 and A2 lie above the inserted row.
                QCOMPARE(g->TextMatrix(4, 1), QStringLiteral("1,244.50"));
                // The row headings are numbered again down to the new last row.
                QCOMPARE(g->TextMatrix(11, 0), QStringLiteral("11"));
                QCOMPARE(
                    book.Scalar(QStringLiteral("select \"Rows\" from ACustomReport where ReportID=?"), {id}).toInt(),
                    11);
                QCOMPARE(Stored(book, id, 4, 1), QStringLiteral("1,244.50|=[A1]+[A2]"));
                QCOMPARE(Stored(book, id, 3, 1), QStringLiteral("|"));
                // The new row's cell holds nothing, also after leaving it.
                QCOMPARE(s->txtData->text(), QString());
                // Before the insert the edit box held the formula of old A3. Had it stayed there,
                // leaving the cell could write it into the new blank row, so both the new A3 and
                // the moved A4 are checked.
                g->Select(3, 2);
                QCOMPARE(Stored(book, id, 3, 1), QStringLiteral("|"));
                QCOMPARE(Stored(book, id, 4, 1), QStringLiteral("1,244.50|=[A1]+[A2]"));

                // A resized column is stored in whole twips.
                g->SetColWidth(3, 2400);
                // SetColWidth stands in for the user dragging the column edge, and the signal that
                // follows a drag is sent by hand. The arguments are row -1, as no row was resized,
                // and column 3.
                emit g->AfterUserResize(-1, 3);
                QCOMPARE(book.Scalar(QStringLiteral("select ColWidth from ACustomReportColWidth where ReportID=? and "
                                                    "Col=3"),
                                     {id})
                             .toInt(),
                         2400);
                // Closes the modal sheet. Without it OpenCurrentReport would not return.
                drive::Press(s, QStringLiteral("退出"));
            }();
            return 0;
        });
        list.OpenCurrentReport();
        QVERIFY(ui.Verify());
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmACustomReportData")));

        // Reopened: the figures are computed again and shown as stored.
        gReportName = QStringLiteral("资产表");
        // Period 5 this time, so that the account formula in B1 must give another figure than the
        // one stored at period 3.
        gReportPeriod = 5;
        frmACustomReportData* s = frmACustomReportData::ShowSheet(false);
        QVERIFY(s);
        // It opened at the standard window size: it takes the screen's width
        // and its height less 450 twips.
        const QSize screen = QApplication::primaryScreen()->availableSize();
        // 450 twips are 30 pixels at 15 twips to the pixel.
        QCOMPARE(s->size(), QSize(screen.width(), screen.height() - 30));
        // Equal minimum and maximum sizes keep the user from resizing the window.
        QCOMPARE(s->minimumSize(), s->maximumSize());
        // 11 stored rows, counting the one inserted earlier, plus the heading row.
        QCOMPARE(s->vsF->Rows(), 12);
        QCOMPARE(s->vsF->ColWidth(3), 2400);
        QCOMPARE(s->vsF->TextMatrix(1, 2), QStringLiteral("99.00"));
        QCOMPARE(s->vsF->TextMatrix(4, 1), QStringLiteral("1,244.50"));
        // 4 is the grid's value for the stored 中.
        QCOMPARE(s->vsF->Cell(flexcpAlignment, 1, 2).toInt(), 4);
        // Opening the sheet also writes the new results back: the record now holds 99.00 although
        // nobody edited the cell. The formula is left as it was.
        QCOMPARE(Stored(book, id, 1, 2), QStringLiteral("99.00|={1001.借余}"));
        // A second request opens the sheet for the report asked.
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("费用表"), QString()));
        gReportName = QStringLiteral("费用表");
        frmACustomReportData* second = frmACustomReportData::ShowSheet(false);
        QCOMPARE(second->windowTitle(), QStringLiteral("自定义报表数据-费用表"));
        // 11 rows rather than the 12 of the first report show that the grid was loaded afresh and
        // not just given a new title. The registry still counts one sheet.
        QCOMPARE(second->vsF->Rows(), 11);
        QCOMPARE(WindowRegistry::Instances(QStringLiteral("frmACustomReportData")).size(), 1);
    }

    void sheetThatFailsToLoadSaysWhyAndCloses() {
        TestBook book;
        WithoutShippedReports(book);
        UiScript ui;
        // The message carries the database's own error text, which the test can't foretell.
        // Unexpected messages are therefore let through and collected, and just their number and
        // opening words are checked.
        ui.SetFailOnUnexpected(false);
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("表"), QString()));
        // Dropped after the create, which itself writes the widths. The report can still be found
        // by name, but loading its sheet fails.
        book.Exec(QStringLiteral("drop table ACustomReportColWidth"));
        gReportName = QStringLiteral("表");
        // A failed load gives null and leaves no half-filled window registered, so callers have to
        // check the result.
        QVERIFY(!frmACustomReportData::ShowSheet(false));
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmACustomReportData")));
        QCOMPARE(ui.Messages().size(), 1);
        QVERIFY(ui.Messages().first().startsWith(QStringLiteral("错误号: ")));
    }

    void sheetOfAMissingReportChangesNothing() {
        TestBook book;
        WithoutShippedReports(book);
        UiScript ui;
        gReportName = QStringLiteral("无此表");
        frmACustomReportData* s = frmACustomReportData::ShowSheet(false);
        // A name without a report still opens a sheet, unlike a failed load. Its id is -1, the
        // grid has just the heading row and no cell is current.
        QCOMPARE(s->lngReportID, -1);
        QCOMPARE(s->vsF->Rows(), 1);
        QCOMPARE(s->txtPosition->text(), QString());
        // No message is queued, so the structure buttons have to do nothing, silently, when there
        // is no report behind the sheet.
        drive::Press(s, QStringLiteral("增行"));
        drive::Press(s, QStringLiteral("删列"));
        QCOMPARE(s->vsF->Rows(), 1);
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData")), 0);
    }
    // The sheet stays open while a second connection deletes first one row and then the whole
    // report. Each attempt to store must then report the loss, write nothing and keep the user's
    // text.
    void sheetWhoseReportAnotherCopyDeletedKeepsTheEdit() {
        TestBook book;
        WithoutShippedReports(book);
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("资产表"), QString()));
        const int id = CustomReportId(book.Conn(), QStringLiteral("资产表"));
        UiScript ui;
        gReportName = QStringLiteral("资产表");
        frmACustomReportData* s = frmACustomReportData::ShowSheet(false);
        QVERIFY(s);
        FlexGrid* g = s->vsF;
        const QString gone = QStringLiteral("数据已被其他用户删除！");
        Connection other;
        other.Open(book.Path());

        // Another copy deletes the last row: its cell is no longer on file.
        QCOMPARE(SheetStoreDeleteRow(other, id, 10), QString());
        // The open grid still shows row 10, because the other connection changed the book and not
        // this window. The empty text returned by the row delete above means success.
        g->Select(10, 1);
        drive::Type(s->txtData, QStringLiteral("合计"));
        ui.ExpectMessage(gone);
        drive::Key(s, Qt::Key_Return);
        QVERIFY(ui.Verify());
        // The tick stays because the edit was not stored, and the typed text is still there to be
        // copied or tried again.
        QVERIFY(s->cmdTick->isVisible());
        QCOMPARE(s->txtData->text(), QStringLiteral("合计"));

        // Leaving the cell tries it once more.
        ui.ExpectMessage(gone);
        g->Select(1, 1);
        QVERIFY(ui.Verify());
        // The move to A1 goes through even though the store was refused. The text remains in the
        // grid cell alone, with no record behind it.
        QCOMPARE(g->TextMatrix(10, 1), QStringLiteral("合计"));

        // Then the whole report.
        QVERIFY(CustomReportDelete(other, QStringLiteral("资产表")));
        // Typed into A1, where the selection went with the last move.
        drive::Type(s->txtData, QStringLiteral("1,234.50"));
        ui.ExpectMessage(gone);
        drive::Key(s, Qt::Key_Return);
        QVERIFY(ui.Verify());
        // Still the pending edit, in the box and the cell, for the user to keep.
        QVERIFY(s->cmdTick->isVisible());
        QCOMPARE(s->txtData->text(), QStringLiteral("1,234.50"));
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("1,234.50"));
        ui.ExpectMessage(gone);
        // The tick stores by the same rule as Enter: one message, and the edit stays pending.
        s->cmdTick->click();
        QVERIFY(ui.Verify());
        QVERIFY(s->cmdTick->isVisible());

        // A resized column, an alignment and a new row are refused alike.
        g->SetColWidth(3, 2400);
        ui.ExpectMessage(gone);
        emit g->AfterUserResize(-1, 3);
        ui.ExpectMessage(gone);
        // Each of the three actions brings one message of its own, although A1 still has an
        // unsaved edit.
        drive::Press(s, QStringLiteral("居中"));
        ui.ExpectMessage(gone);
        drive::Press(s, QStringLiteral("增行"));
        QVERIFY(ui.Verify());
        // Still 1 and not 4, the value of a centred cell: a refused change must not show in the
        // grid either. The same goes for the row count of 11.
        QCOMPARE(g->Cell(flexcpAlignment, 1, 1).toInt(), 1);
        QCOMPARE(g->Rows(), 11);
        // None of the refused stores may have put a record back for the deleted report.
        for (const char* table : {"ACustomReport", "ACustomReportData", "ACustomReportColWidth"})
            QCOMPARE(book.Count(QLatin1String(table)), 0);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("Type=1")), 0);
        // Leaving with the edit still pending closes the sheet without another message.
        drive::Press(s, QStringLiteral("退出"));
        QVERIFY(ui.Verify());
        book.CheckIntegrityAtEnd();
    }
};

// With Qt Widgets the main made here sets up a QApplication, which has to exist before any window
// can be built.
QTEST_MAIN(TestCustomReportWindows)
#include "test_custom_report_windows.moc"
