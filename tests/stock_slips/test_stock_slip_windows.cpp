// The stock-in and stock-out slip windows and their lists driven as a user
// drives them: typing the header, filling the grid, pressing the toolbar
// words and answering the messages, then reading the book.
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/stock_in_list.h"
#include "inventory/slips/stock_in_window.h"
#include "inventory/slips/stock_out_list.h"
#include "inventory/slips/stock_out_window.h"
#include "inventory/slips/stock_slip_windows.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "slip_fixture.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Types a cell as the grid's editor would leave it, then runs the window's after-edit handling.
template <class W>
void Cell(W& w, FlexGrid* g, int row, int col, const QString& text, void (W::*afterEdit)(int, int)) {
    // The cell is made current before the text goes in, as it would be for a user editing it. The
    // handler comes as a member pointer, so one helper serves both slip windows.
    g->SetRow(row);
    g->SetCol(col);
    g->SetTextMatrix(row, col, text);
    (w.*afterEdit)(row, col);
}

// Each field is left with Tab because leaving it is what turns the input into its final form:
// 2024-3-10 becomes 2024年03月10日 and D1 becomes 销售部. The warehouse is not typed, since the window
// opens with 01 in it. The last Tab, out of the receiver, puts the keyboard on the grid's first
// code cell.
void FillInHeader(frmIIn& w, const QString& type, const QString& date = QStringLiteral("2024-3-10")) {
    drive::Focus(w.txtinno);
    drive::Key(&w, Qt::Key_Tab); // leaving the empty number proposes one
    drive::Type(w.kvtType, type);
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvtDate, date);
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvTDept, QStringLiteral("D1"));
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvtRegister, QStringLiteral("张三"));
    drive::Key(&w, Qt::Key_Tab);
    drive::Type(w.kvtReceiver, QStringLiteral("E02"));
    drive::Key(&w, Qt::Key_Tab);
}

} // namespace

// Each test that opens a window first builds its own PostingBook, chooses integrated or not and
// adds the fixture, and only then creates the window. Messages are announced to UiScript before
// the action that raises them, because they are answered while that action is still running.
class TestStockSlipWindows : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test, so that the list test can get its windows from
    // WindowRegistry by type.
    void initTestCase() { RegisterStockSlipWindows(); }
    // Runs before each test and each data row. The fixed day decides what the tests read back: the
    // proposed number CR20240315001 and the LastDate 2024年03月15日 both come from it.
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }

    void stockInTypedSavedAndShownAgain() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddSlipFixture(book);
        UiScript ui;
        frmIIn w;
        drive::Show(&w);
        // The warehouse is there before a key is pressed, its code in the field and its name in
        // the label beside it.
        QCOMPARE(w.kvtStock->Text(), QStringLiteral("01"));
        QCOMPARE(w.lblWarehouse->text(), QStringLiteral("主仓库"));
        FillInHeader(w, QStringLiteral("其他入库"));
        // The number is built from today, 15 March, and not from the slip's own date of 10 March,
        // followed by a three-digit counter.
        QCOMPARE(w.txtinno->Text(), QStringLiteral("CR20240315001"));
        // The field shows the type's name while its tag keeps the id; the id is what the save
        // writes to TypeID, checked below.
        QCOMPARE(ControlTag(w.kvtType), QStringLiteral("8"));
        QCOMPARE(w.kvtDate->Text(), QStringLiteral("2024年03月10日"));
        QCOMPARE(w.kvTDept->Text(), QStringLiteral("销售部"));
        QCOMPARE(w.kvtReceiver->Text(), QStringLiteral("李四"));
        // The code alone brings the name into column 1 and the unit into column 3. Column 2 stays
        // blank for A001, as the row read back further down shows.
        Cell(w, w.vsinhouse, 1, 0, QStringLiteral("A001"), &frmIIn::vsinhouse_AfterEdit);
        QCOMPARE(drive::Cell(w.vsinhouse, 1, 1), QStringLiteral("电视机"));
        QCOMPARE(drive::Cell(w.vsinhouse, 1, 3), QStringLiteral("台"));
        // Column 4 is the quantity, column 5 the price and column 6 the amount worked out from
        // them: 5 × 12 = 60.00.
        Cell(w, w.vsinhouse, 1, 4, QStringLiteral("5"), &frmIIn::vsinhouse_AfterEdit);
        Cell(w, w.vsinhouse, 1, 5, QStringLiteral("12"), &frmIIn::vsinhouse_AfterEdit);
        QCOMPARE(drive::Cell(w.vsinhouse, 1, 6), QStringLiteral("60.00"));
        // A row whose code was emptied still counts on screen, not in the book.
        w.vsinhouse->SetTextMatrix(2, 4, QStringLiteral("2"));
        // The quantity of row 2 was put in without the handler, so this single call must take both
        // figures from the grid: 2 × 0.5 = 1.00.
        Cell(w, w.vsinhouse, 2, 5, QStringLiteral("0.5"), &frmIIn::vsinhouse_AfterEdit);
        QCOMPARE(drive::Cell(w.vsinhouse, 2, 6), QStringLiteral("1.00"));
        // 60.00 from row 1 plus 1.00 from the row without a code. The book gets 60, as the next
        // query checks.
        QCOMPARE(w.lblSum->text(), QStringLiteral("￥61.00"));
        drive::Press(&w, QStringLiteral("保存"));
        QCOMPARE(Figures(book, QStringLiteral("select ISumMoney,TypeID from iActivities where ActivityID=?"),
                         {QStringLiteral("CR20240315001")}),
                 QStringLiteral("60|8"));
        // The book keeps codes whichever way a person was entered: 张三 was typed by name and is
        // stored as E01, E02 was typed as a code and showed as 李四.
        QCOMPARE(book.Scalar(QStringLiteral("select Register||Receiver||DeptID||[Date] from iActivities")).toString(),
                 QStringLiteral("E01E02D12024年03月10日"));
        // Saved today, the date in the book's form as every date kept as text.
        QCOMPARE(book.Scalar(QStringLiteral("select LastUser||' '||LastDate from iActivities")).toString(),
                 QStringLiteral("System 2024年03月15日"));
        // Quantity, value and average price. The fixture's 10 pieces worth 100 and the slip's 5
        // worth 60 make 15 worth 160, and 160 / 15 is 10.67.
        QCOMPARE(Item(book, QStringLiteral("A001")), QStringLiteral("15|160|10.67"));
        // The warehouse's own stock must move in step with the item's totals, so the same three
        // figures are expected.
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("15|160|10.67"));
        // A blank slip in the main warehouse.
        QVERIFY(w.blnEditing);
        // The next number is not there yet: it is proposed only when the empty field is left, as
        // FillInHeader does.
        QCOMPARE(w.txtinno->Text(), QString());
        QCOMPARE(w.kvtStock->Text(), QStringLiteral("01"));
        QCOMPARE(drive::Cell(w.vsinhouse, 1, 0), QString());

        // Shown again locked: nothing saves it twice, typing is refused.
        w.ShowSlip(QStringLiteral("CR20240315001"));
        QVERIFY(!w.blnEditing);
        QCOMPARE(w.kvtType->Text(), QStringLiteral("其他入库"));
        QCOMPARE(w.kvtRegister->Text(), QStringLiteral("张三"));
        // Only the first seven columns are compared. Quantity and price come back as they were
        // typed, the amount with two decimals.
        QCOMPARE(drive::Row(w.vsinhouse, 1).mid(0, 7), (QStringList{"A001", "电视机", "", "台", "5", "12", "60.00"}));
        // The row without a code was not stored, so the sum is now 60.00 where the screen showed
        // 61.00 before the save.
        QCOMPARE(w.lblSum->text(), QStringLiteral("￥60.00"));
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(&w, QStringLiteral("保存"));
        ui.ExpectMessage(QStringLiteral("您的数据已经锁定"));
        drive::Type(w.txtNote, QStringLiteral("x"));
        // Still the one slip saved above, so the refused 保存 wrote no second movement.
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 1);
        // A number of a stock-out movement shows nothing here.
        book.Exec(QStringLiteral("insert into iActivities(ActivityID,ActivityType) values('OUT1','出库')"));
        w.ShowSlip(QStringLiteral("OUT1"));
        // The number field takes OUT1, but the type still reads as it did for the slip shown
        // before: a row whose ActivityType is 出库 is not loaded into this window.
        QCOMPARE(w.txtinno->Text(), QStringLiteral("OUT1"));
        QCOMPARE(w.kvtType->Text(), QStringLiteral("其他入库"));
        drive::Press(&w, QStringLiteral("新增"));
        // 新增 leaves the locked state and makes the window ready for a new slip.
        QVERIFY(w.blnEditing);
        QVERIFY(ui.Verify());
        w.close();
    }

    // Keys that wait in the window system's queue (a fast typist, a code
    // reader) reach the window with no turn of its event loop between them:
    // a code and Enter land on the quantity, the quantity and Enter on the
    // price, the price and Enter on the next line's code, and the slip keeps
    // both lines as typed. The next slip starts again on the first line.
    void stockInLinesTypedWithoutAPauseLandCellByCell() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddSlipFixture(book);
        UiScript ui;
        frmIIn w;
        drive::Show(&w);
        FillInHeader(w, QStringLiteral("其他入库"));
        FlexGrid* g = w.vsinhouse;
        // FillInHeader's last Tab has to arrive here, otherwise the keys below would go into a
        // header field.
        QVERIFY(g->IsActiveControl());
        // Positions are compared as points, the column as x and the row as y, so (0, 1) is the
        // code cell of the first line.
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
        // The line break stands for Enter. The focus widget is asked for again at each key, since
        // the key before may have moved the keyboard. The script must stay plain ASCII because of
        // toLatin1.
        for (const QChar ch : QStringLiteral("A001\n5\n12\nB001\n3\n25\n")) {
            if (ch == u'\n')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        }
        // Whatever the window put off until later runs only now, and it must not move the cursor
        // away from the third line.
        QCoreApplication::processEvents();
        QVERIFY(g->IsActiveControl());
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 3));
        // 5 × 12 = 60 and 3 × 25 = 75, together 135.00.
        QCOMPARE(w.lblSum->text(), QStringLiteral("￥135.00"));
        // Saves by the shortcut instead of the toolbar word; the book is read below to see that it
        // did.
        drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        // The inner select sorts by RowID so that the lines are joined in the order typed.
        // Quantities and prices read back as reals, 5.0 and 12.0, the totals as 60 and 75.
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(RowID||':'||ItemID||':'||ItemQuantities||':'||"
                                            "ItemPrice||':'||ItemTotalMoney,' ') from (select * from "
                                            "iActivitiesDetail order by RowID)"))
                     .toString(),
                 QStringLiteral("1:A001:5.0:12.0:60 2:B001:3.0:25.0:75"));
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
        w.close();
    }

    // Each row spoils one thing in a slip that would otherwise pass, so that its message can have
    // only one cause. The price is the same for all rows, 10, and is set in the test itself.
    void stockInRefusalsKeepTheSlip_data() {
        QTest::addColumn<bool>("integrated");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        // Quantity and date are good here, so the refusal comes from the type alone.
        QTest::newRow("purchase receipt, integrated") << true << "采购入库"
                                                      << "5"
                                                      << "2024-3-10"
                                                      << "采购入库请到采购模块处理！";
        // Not integrated, so the checks on the voucher's period play no part; the line has a code
        // and a price but a quantity of 0.
        QTest::newRow("zero quantities") << false << "其他入库"
                                         << "0"
                                         << "2024-3-10"
                                         << "入库数量为零,不需保存!";
        // The slip's voucher could never be made: the window says so before
        // anything is written.
        QTest::newRow("a closed period, integrated") << true << "其他入库"
                                                     << "5"
                                                     << "2024-2-20"
                                                     << "当前月份与当前会计期间不符，不能生成会计凭证。";
        // December 2023 differs from the current period in both year and month, yet only the
        // year's message is expected: the year is judged before the month.
        QTest::newRow("another year, integrated") << true << "其他入库"
                                                  << "5"
                                                  << "2023-12-20"
                                                  << "当前年度与当前会计年度不符,不能生成会计凭证。";
    }

    // Runs once for each data row with a fresh book. After the refusal the window must still be
    // editing and the grid still filled, so that a user could correct the slip and save again.
    void stockInRefusalsKeepTheSlip() {
        QFETCH(bool, integrated);
        QFETCH(QString, type);
        QFETCH(QString, qty);
        QFETCH(QString, date);
        QFETCH(QString, message);
        PostingBook book;
        book.SetIntegrated(integrated);
        AddSlipFixture(book);
        UiScript ui;
        frmIIn w;
        drive::Show(&w);
        FillInHeader(w, type, date);
        Cell(w, w.vsinhouse, 1, 0, QStringLiteral("A001"), &frmIIn::vsinhouse_AfterEdit);
        Cell(w, w.vsinhouse, 1, 4, qty, &frmIIn::vsinhouse_AfterEdit);
        Cell(w, w.vsinhouse, 1, 5, QStringLiteral("10"), &frmIIn::vsinhouse_AfterEdit);
        ui.ExpectMessage(message);
        drive::Press(&w, QStringLiteral("保存"));
        // The fixture puts no movements in the book, so 0 means that the refused save wrote no
        // header.
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
        QVERIFY(w.blnEditing);
        QCOMPARE(drive::Cell(w.vsinhouse, 1, 0), QStringLiteral("A001"));
        QVERIFY(ui.Verify());
        w.blnEditing = false; // closing asks nothing of a test's leftovers
        w.close();
    }

    // Two refusals met one after the other on the same slip: first the type field's own check,
    // then the check on the number. The line has a quantity and no price, which neither of them
    // concerns.
    void staleTypeInTheFocusedFieldIsCheckedAtSave() {
        PostingBook book;
        book.SetIntegrated(false);
        AddSlipFixture(book);
        UiScript ui;
        frmIIn w;
        drive::Show(&w);
        FillInHeader(w, QStringLiteral("其他入库"));
        Cell(w, w.vsinhouse, 1, 0, QStringLiteral("A001"), &frmIIn::vsinhouse_AfterEdit);
        Cell(w, w.vsinhouse, 1, 4, QStringLiteral("1"), &frmIIn::vsinhouse_AfterEdit);
        // The type typed over and saved without leaving the field: its
        // refusal alone is said, and the save stops there, the keyboard in it.
        drive::Type(w.kvtType, QStringLiteral("不存在的类型"));
        ui.ExpectMessage(QStringLiteral("“不存在的类型”不存在！"));
        drive::Press(&w, QStringLiteral("保存"));
        // The refused text is cleared, not kept, and the cursor waits in the same field for
        // another type.
        QCOMPARE(w.kvtType->Text(), QString());
        QCOMPARE(drive::FocusName(&w), QStringLiteral("kvtType"));
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 0);
        // A number another movement took meanwhile is refused at the save.
        drive::Type(w.kvtType, QStringLiteral("8"));
        // The type may be typed by its id too. Leaving the field has it accepted, so the next save
        // gets past the type and reaches the check on the number.
        drive::Key(&w, Qt::Key_Tab);
        // Takes the number this window proposed while the slip is still open. The row is a 出库
        // movement, which shows that stock-in and stock-out share one range of numbers.
        book.Exec(QStringLiteral("insert into iActivities(ActivityID,ActivityType) values(?,'出库')"),
                  {w.txtinno->Text()});
        ui.ExpectMessage(QStringLiteral("单号已经重复,将给定一个默认值!"));
        drive::Press(&w, QStringLiteral("保存"));
        // The one row is the movement inserted just above; the slip itself was not written.
        QCOMPARE(book.Count(QStringLiteral("iActivities")), 1);
        QVERIFY(ui.Verify());
        w.blnEditing = false;
        w.close();
    }

    void stockOutGridKeepsWithinTheWarehouseAndSaves() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddSlipFixture(book);
        UiScript ui;
        frmIOut w;
        drive::Show(&w);
        // Here the number is typed by hand, so none is proposed.
        drive::Type(w.txtoutno, QStringLiteral("CK1"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtType, QStringLiteral("其他出库"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Type(w.kvtDate, QStringLiteral("2024-03-12"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Key(&w, Qt::Key_Tab); // the main warehouse stays
        drive::Type(w.kvTDept, QStringLiteral("销售部"));
        drive::Key(&w, Qt::Key_Tab);
        drive::Key(&w, Qt::Key_Tab); // the note stays empty
        // Two people are entered by name and the last by code; the code must end up showing the
        // name, 张三.
        const QPair<kvText*, QString> people[] = {{w.kvtIman, QStringLiteral("张三")},
                                                  {w.kvtMan, QStringLiteral("李四")},
                                                  {w.kvtEman, QStringLiteral("E01")}};
        for (const auto& p : people) {
            drive::Type(p.first, p.second);
            drive::Key(&w, Qt::Key_Tab);
        }
        QCOMPARE(w.kvtEman->Text(), QStringLiteral("张三"));
        Cell(w, w.vsFlgList, 1, 0, QStringLiteral("B001"), &frmIOut::vsFlgList_AfterEdit);
        // The window fills in the price itself, 3.33, and puts the stock at hand, 3, into column
        // 8. The quantity check below measures against that stock.
        QCOMPARE(drive::Cell(w.vsFlgList, 1, 5), QStringLiteral("3.33"));
        QCOMPARE(drive::Cell(w.vsFlgList, 1, 8), QStringLiteral("3"));
        // 4 is more than the 3 in stock, so the message comes and the quantity is emptied again.
        ui.ExpectMessage(QStringLiteral("库存量不足，请核销!"));
        Cell(w, w.vsFlgList, 1, 4, QStringLiteral("4"), &frmIOut::vsFlgList_AfterEdit);
        QCOMPARE(drive::Cell(w.vsFlgList, 1, 4), QString());
        // 1 is within the stock and is accepted: 1 × 3.33 = 3.33.
        Cell(w, w.vsFlgList, 1, 4, QStringLiteral("1"), &frmIOut::vsFlgList_AfterEdit);
        QCOMPARE(w.lblMoney->text(), QStringLiteral("￥3.33"));
        // An item the warehouse does not hold fills nothing but its code.
        Cell(w, w.vsFlgList, 2, 0, QStringLiteral("A002"), &frmIOut::vsFlgList_AfterEdit);
        QCOMPARE(drive::Cell(w.vsFlgList, 2, 1), QString());
        // The same item again is refused.
        ui.ExpectMessage(QStringLiteral("此货品已录入!"));
        Cell(w, w.vsFlgList, 3, 0, QStringLiteral("B001"), &frmIOut::vsFlgList_AfterEdit);
        QCOMPARE(drive::Cell(w.vsFlgList, 3, 0), QString());
        // A002 is taken out again so that the save sees B001 as its only line, and the cursor
        // returns to that line.
        w.vsFlgList->SetTextMatrix(2, 0, QString());
        w.vsFlgList->SetRow(1);
        w.vsFlgList->SetCol(1);
        drive::Press(&w, QStringLiteral("保存"));
        // One of 3 pieces leaves at 3.33: 2 remain, worth 10 − 3.33 = 6.67, and 6.67 / 2 = 3.335
        // is rounded to 3.34.
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("B001")), QStringLiteral("2|6.67|3.34"));
        QCOMPARE(Figures(book, QStringLiteral("select ISumMoney,TypeID from iActivities where ActivityID='CK1'"), {}),
                 QStringLiteral("3.33|6"));
        // After the save the window holds a blank, open slip. Only showing a stored slip, as the
        // next lines do, locks it.
        QVERIFY(!w.IsLocked());
        QCOMPARE(w.txtoutno->Text(), QString());
        w.ShowSlip(QStringLiteral("CK1"));
        QVERIFY(w.IsLocked());
        QCOMPARE(w.kvtMan->Text(), QStringLiteral("李四"));
        QCOMPARE(drive::Cell(w.vsFlgList, 1, 6), QStringLiteral("3.33"));
        QVERIFY(ui.Verify());
        w.close();
    }

    void stockOutEnteredByKeysAlone() {
        PostingBook book;
        book.CheckIntegrityAtEnd();
        book.SetIntegrated(false);
        AddSlipFixture(book);
        UiScript ui;
        frmIOut w;
        drive::Show(&w);
        drive::Focus(w.txtoutno);
        drive::TypeKeys(QStringLiteral("CK7"));
        drive::Hit(&w, Qt::Key_Return);
        // Out-type, date, the main warehouse kept, department, no note, the three people by their codes.
        for (const QString& typed : {QStringLiteral("6"), QStringLiteral("2024-03-12"), QString(), QStringLiteral("D1"),
                                     QString(), QStringLiteral("E01"), QStringLiteral("E02"), QStringLiteral("E01")}) {
            // An empty string types nothing, so Enter merely passes the field: the third entry
            // keeps warehouse 01 and the fifth leaves the note empty.
            drive::TypeKeys(typed);
            drive::Hit(&w, Qt::Key_Return);
        }
        QCOMPARE(w.kvtEman->Text(), QStringLiteral("张三"));
        FlexGrid* g = w.vsFlgList;
        QVERIFY(g->IsActiveControl());
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
        // Shift+Tab on the first cell goes back to the approver, where another code typed is taken.
        drive::Hit(&w, Qt::Key_Backtab, Qt::ShiftModifier);
        // The kvText control holds its own text box, and that inner box is what has the focus.
        QVERIFY(w.kvtEman->TextBox()->hasFocus());
        drive::TypeKeys(QStringLiteral("E02"));
        drive::Hit(&w, Qt::Key_Return);
        QCOMPARE(w.kvtEman->Text(), QStringLiteral("李四"));
        QVERIFY(g->IsActiveControl());
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 1));
        // Code and Enter go to the quantity, whose first key is kept; a quantity and Enter to the next line's code.
        // A quantity above the stock is refused and stays to be typed again.
        const struct {
            QString typed;
            // Empty when the step must go through without a message.
            QString message;
            QPoint after; // column, row
        } steps[] = {
            {QStringLiteral("B001"), QString(), {4, 1}},
            {QStringLiteral("1"), QString(), {0, 2}},
            {QStringLiteral("A001"), QString(), {4, 2}},
            {QStringLiteral("11"), QStringLiteral("库存量不足，请核销!"), {4, 2}},
            {QStringLiteral("4"), QString(), {0, 3}},
        };
        for (const auto& step : steps) {
            if (!step.message.isEmpty()) ui.ExpectMessage(step.message);
            drive::TypeKeys(step.typed);
            drive::Hit(&w, Qt::Key_Return);
            QVERIFY2(g->IsActiveControl(), qPrintable(step.typed));
            QCOMPARE(QPoint(g->Col(), g->Row()), step.after);
        }
        // 1 × 3.33 for B001 plus 4 × 10.00 for A001.
        QCOMPARE(w.lblMoney->text(), QStringLiteral("￥43.33"));
        // Tab and Shift+Tab move from cell to cell while the row above holds an item; below an empty row they go
        // to the note.
        drive::Hit(&w, Qt::Key_Backtab, Qt::ShiftModifier);
        // Going back from the empty third line lands on column 6, the last cell Tab visits in a
        // row.
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(6, 2));
        // One Tab leads to column 0 of row 3, six more to its column 6, and the eighth to row 4.
        for (int i = 0; i < 8; ++i) drive::Hit(&w, Qt::Key_Tab);
        QVERIFY(g->IsActiveControl());
        QCOMPARE(QPoint(g->Col(), g->Row()), QPoint(0, 4));
        // Row 3 above the cursor holds no item, so this Tab leaves the grid.
        drive::Hit(&w, Qt::Key_Tab);
        QVERIFY(w.txtMemo->hasFocus());
        QCOMPARE(w.txtoutno->Text(), QStringLiteral("CK7"));
        drive::Press(&w, QStringLiteral("保存"));
        QVERIFY(ui.Verify());
        // The last code is E02 and not the E01 typed first, because the approver was changed on
        // the way back from the grid.
        QCOMPARE(book.Scalar(QStringLiteral("select ActivityID||'|'||[Date]||'|'||TypeID||'|'||WareHouseID||'|'||"
                                            "DeptID||'|'||Register||'|'||Receiver||'|'||Verifier from iActivities"))
                     .toString(),
                 QStringLiteral("CK7|2024年03月12日|6|01|D1|E01|E02|E02"));
        // The refused 11 leaves no trace; A001 goes out with the 4 typed after it.
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(ItemID||':'||CheckQuantities,' ') from (select * "
                                            "from iActivitiesDetail order by RowID)"))
                     .toString(),
                 QStringLiteral("B001:1.0 A001:4.0"));
        // 10 − 4 = 6 pieces and 100 − 40 = 60 in value, so the average price stays 10.
        QCOMPARE(Inv(book, QStringLiteral("01"), QStringLiteral("A001")), QStringLiteral("6|60|10"));
    }

    void listsCountSumAndOpenTheirSlips() {
        PostingBook book;
        book.SetIntegrated(false);
        AddSlipFixture(book);
        // The rows differ so that each filter has something to leave out: I2 lies in February, I3
        // and O2 are in warehouse 02, and O2 alone has out-type 6.
        book.Exec(QStringLiteral("insert into iActivities(ActivityID,WareHouseID,[Date],ActivityType,TypeID,Register,"
                                 "Receiver,ISumMoney) values "
                                 "('I1','01','2024年03月02日','入库',8,'E01','E02',10),"
                                 "('I2','01','2024年02月02日','入库',8,'E01','E02',20),"
                                 "('I3','02','2024年03月03日','入库',5,'E99','E02',2.5),"
                                 "('O1','01','2024年03月05日','出库',2,'','E02',7),"
                                 "('O2','02','2024年03月06日','出库',6,'','E01',3)"));
        UiScript ui;
        {
            auto* list = WindowRegistry::Get<frmIInList>();
            drive::Show(list);
            // The list opens without February: I1 and I3 count, 10 + 2.5 = 12.50.
            QCOMPARE(list->lblNumber->text(), QStringLiteral("2"));
            QCOMPARE(list->lblSum->text(), QStringLiteral("￥12.50"));
            list->optAllDate->click();
            list->optStore->click();
            drive::Type(list->kvtItem[1], QStringLiteral("主仓"));
            ui.ExpectMessage(QStringLiteral("“主仓”不存在！"));
            drive::Press(list, QStringLiteral("查询"));
            // All dates, but only warehouse 01: I1 and I2 give 10 + 20 = 30.00, and I3 is left
            // out.
            QCOMPARE(list->lblNumber->text(), QStringLiteral("2"));
            QCOMPARE(list->lblSum->text(), QStringLiteral("￥30.00"));
            // A row without an inspector opens with an empty inspector field.
            list->OptAll->click();
            // Back to the date range with every warehouse, which brings I3 into the list again.
            list->optDateRange->click();
            drive::Press(list, QStringLiteral("查询"));
            // The search begins at row 1, below the headings, in the number column.
            const int row = list->vsorder->FindRow(QStringLiteral("I3"), 1, 0);
            QVERIFY(row > 0);
            list->vsorder->SetRow(row);
            list->OpenCurrent();
            auto* slip = WindowRegistry::Find<frmIIn>();
            QVERIFY(slip);
            QCOMPARE(slip->txtinno->Text(), QStringLiteral("I3"));
            QVERIFY(!slip->blnEditing);
            // I3 carries the code E99; the field is expected to stay empty and not to show the
            // bare code.
            QCOMPARE(slip->kvtRegister->Text(), QString());
            // The list goes away only once the event loop has run, so the check is repeated for a
            // while instead of made once.
            QTRY_VERIFY(!WindowRegistry::Find<frmIInList>());
            slip->close();
        }
        {
            auto* list = WindowRegistry::Get<frmIOutList>();
            drive::Show(list);
            QCOMPARE(list->lblNumber->text(), QStringLiteral("2"));
            // O1 and O2 together, 7 + 3.
            QCOMPARE(list->lblSum->text(), QStringLiteral("￥10.00"));
            list->optKind->click();
            // Part of a type's name is enough here and raises no message; 其他 leaves O2 as the only
            // row, so row 1 is the one opened below.
            drive::Type(list->kvtType, QStringLiteral("其他"));
            drive::Press(list, QStringLiteral("查询"));
            QCOMPARE(list->lblNumber->text(), QStringLiteral("1"));
            list->vsFlgList->SetRow(1);
            list->OpenCurrent();
            auto* slip = WindowRegistry::Find<frmIOut>();
            QVERIFY(slip);
            QCOMPARE(slip->txtoutno->Text(), QStringLiteral("O2"));
            QVERIFY(slip->IsLocked());
            QTRY_VERIFY(!WindowRegistry::Find<frmIOutList>());
            slip->close();
        }
        QVERIFY(ui.Verify());
    }
};

// QTEST_MAIN supplies the application object the windows need. The moc include after it is
// required because a Q_OBJECT class defined in a .cpp file has no header for moc to handle.
QTEST_MAIN(TestStockSlipWindows)
#include "test_stock_slip_windows.moc"
