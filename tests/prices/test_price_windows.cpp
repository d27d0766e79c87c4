// The price windows driven as a user drives them over the sample book
// (prices with 2 decimals, twelve items, the plan DJ2026001 with a line for
// every item and the price list made from it).
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "printing/page_canvas.h"
#include "printing/print_job.h"
#include "platform/runtime/runtime.h"
#include "sales/prices/price_adjust.h"
#include "sales/prices/price_grid.h"
#include "sales/prices/price_list.h"
#include "sales/prices/price_plan.h"
#include "sales/prices/price_records.h"
#include "sales/prices/price_windows.h"
#include "shell/dispatch.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// The answer to a save pressed while a stored plan is merely browsed. Other messages are spelled
// out where they are expected.
const QString kLocked = QStringLiteral("当前数据已被锁定,不需保存!");

// Looks the code up in column 0 from row 1, so the heading row is never matched. Gives -1 for an
// item the grid does not list, which the tests use to prove a row is gone. Rows move when one is
// deleted, so the row is looked up afresh each time.
int RowOf(FlexGrid* g, const QString& code) { return g->FindRow(code, 1, 0); }
// Reads the text the cell holds, not the text it paints: a computed price of 100 reads "100" here
// and "100.00" through Shown. The item must be listed, since a missing code passes row -1 on.
QString Price(FlexGrid* g, const QString& code, int col) { return g->TextMatrix(RowOf(g, code), col); }
// The item's cost in the book as the plan's grid writes it (the sample's
// costs follow its year of trade).
QString CostText(TestBook& book, const QString& code, double factor = 1) {
    // Rounds after the factor is applied, as the expected prices are cost times factor to two
    // decimals. The factor stands for the rate: 1.1 is ten percent added to the cost, 1 / 0.8 a
    // margin of 20 percent of the sale price.
    return rt::NumberText(
        RoundTo(book.Scalar(QStringLiteral("select Cost from iItem where ItemID=?"), {code}).toDouble() * factor, 2));
}
// The painted text, with the column's number format applied, as opposed to the stored text that
// Price reads.
QString Shown(FlexGrid* g, const QString& code, int col) {
    return g->Cell(flexcpTextDisplay, RowOf(g, code), col).toString();
}
// Counts rows that have a code in column 0. Rows() cannot serve for this, because the grid also
// holds the heading and blank filler rows below the items.
int ItemRows(FlexGrid* g) {
    int n = 0;
    for (int r = 1; r < g->Rows(); ++r) n += g->TextMatrix(r, 0).trimmed().isEmpty() ? 0 : 1;
    return n;
}
// The texts of every page of a preview.
QStringList PreviewTexts(QWidget* preview) {
    QStringList texts;
    auto* canvas = preview->findChild<PageCanvas*>(QStringLiteral("VSP1"));
    // With no canvas in the preview the loop ends at once and the list stays empty, so the checks
    // on the printed texts fail instead of following a null pointer.
    for (int i = 0; canvas && i < canvas->PageCount(); ++i) texts << canvas->PageTexts(i);
    return texts;
}
// Opens the cell editor on a cell and commits the text as the user would.
bool EditCell(FlexGrid* g, int row, int col, const QString& text) {
    // False has two sources: the cell opened no editor, or the editor refused the text on
    // finishing. After a refusal the caller cancels the editing itself before going on.
    drive::Focus(g);
    g->Select(row, col);
    g->EditCell();
    if (!g->IsEditing()) return false;
    g->SetEditText(text);
    return g->FinishEditing();
}
// Takes out the grid's current row, so the row is selected first. The key goes to the window, with
// the keyboard already in the grid.
void PressDelete(QWidget* window, FlexGrid* g, int row) {
    drive::Focus(g);
    g->Select(row, 0);
    drive::Key(window, Qt::Key_Delete);
}
// One item's price lines in their stored order, each as name=price@order and joined by blanks, or
// an empty text when it has none. SQLite writes a real number joined into text with a decimal
// point, which is why 80 is expected as "80.0" here although the grids show "80".
QString Prices(TestBook& book, const QString& item) {
    QStringList out;
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("select PriceName||'='||UnitPrice||'@'||\"Order\" from iItemPrices where ItemID=? "
                       "order by \"Order\""),
        {item});
    for (; !rs.IsEOF(); rs.MoveNext()) out << rs.Value(0).toString();
    return out.join(QLatin1Char(' '));
}

} // namespace

// The window cases each build their own sample book, so none depends on what another saved.
// Messages and modal windows are queued in the UiScript before the action that raises them, and
// Verify checks the script at the end. In the plan and adjustment grids columns 5 to 8 are the
// retail, wholesale, agent and lowest prices; in the price list the same four are columns 4 to 7.
class TestPriceWindows : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, also when a failed check has returned early, so
    // a window left open does not reach the next case. The case's local book and script are
    // already destroyed by then.
    void cleanup() { WindowRegistry::CloseAll(); }

    // The grids' quick price text reads exactly as the program's number text.
    void priceTextIsTheNumberText_data() {
        QTest::addColumn<double>("price");
        // Values where a quick conversion could part from the full one: a negative zero, sums a
        // hair off their decimal form such as 0.1 + 0.2, a repeating fraction (80 / 0.75), very
        // small and very large numbers, and 1e15 + 0.25, which a double still holds exactly.
        for (double v : {0.0, -0.0, 0.05, 0.1, 0.3, 0.1 + 0.2, 2.675, 39.9, 106.67, 106.67 + 1e-9, 2999.0, -3.5, 1e-5,
                         80.0 / 0.75, 123456789.12, 999999999.99, 1e12, 1e15 + 0.25})
            QTest::addRow("%.17g", v) << v;
    }
    void priceTextIsTheNumberText() {
        QFETCH(double, price);
        QCOMPARE(pricegrid::PriceText(price), rt::NumberText(price));
    }

    // A plan computed, saved and opened again; the items' prices set from it;
    // the price list showing and printing them.
    void planAdjustmentAndList() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        // A cost of 80 makes the expected prices easy to work by hand: 25 percent on the cost
        // gives 80 * 1.25 = 100, and a margin of 25 percent of the sale price gives 80 / 0.75 =
        // 106.67.
        book.Exec(QStringLiteral("update iItem set Cost=80 where ItemID='0103001'"));
        UiScript ui;
        gMenuKey = QStringLiteral("sPricePlan");
        auto* plan = new frmSPricePlan;
        drive::Show(plan);
        FlexGrid* g = plan->vsFG_Price;
        // A new plan window starts in the editing state, on the cost basis and with every item
        // listed, but without prices until a rate is entered.
        QVERIFY(plan->IsEditing());
        QVERIFY(plan->OptCost->isChecked() && plan->OptAll->isChecked());
        QCOMPARE(ItemRows(g), 12);
        QCOMPARE(Price(g, QStringLiteral("0103001"), 5), QString());

        drive::Type(plan->txtRetailRate, QStringLiteral("25"));
        // Enter leaves the rate box, and leaving it with a changed rate is what computes the
        // column. Only the retail column is filled, as the other three rates have not been
        // entered.
        drive::Key(plan, Qt::Key_Return);
        QCOMPARE(Price(g, QStringLiteral("0103001"), 5), QStringLiteral("100"));
        QCOMPARE(Shown(g, QStringLiteral("0103001"), 5), QStringLiteral("100.00"));
        QCOMPARE(Price(g, QStringLiteral("0103001"), 6), QString()); // other columns wait for their rates
        // Leaving the box again unchanged computes nothing: a price typed by hand stays.
        QVERIFY(EditCell(g, RowOf(g, QStringLiteral("0103001")), 5, QStringLiteral("99")));
        // The keyboard goes into the retail box and out again with 25 still there. Had that
        // counted as a change, the 99 would have turned back into 100.
        drive::Focus(plan->txtRetailRate);
        drive::Focus(plan->txtAgentRate);
        QCOMPARE(Price(g, QStringLiteral("0103001"), 5), QStringLiteral("99"));
        // The other basis recomputes all four columns; empty rates give the cost.
        plan->OptSalePrice->click();
        // 80 / (1 - 0.25) = 106.666..., rounded to 106.67. Changing the basis also replaces the 99
        // typed by hand, which merely leaving the rate box did not.
        QCOMPARE(Price(g, QStringLiteral("0103001"), 5), QStringLiteral("106.67"));
        // The empty lowest rate counts as 0, so the price is 80 / (1 - 0) = 80.
        QCOMPARE(Price(g, QStringLiteral("0103001"), 8), QStringLiteral("80"));
        QCOMPARE(Price(g, QStringLiteral("0202001"), 6), CostText(book, QStringLiteral("0202001")));

        drive::Type(plan->kvTSaleReportID, QStringLiteral("FA01"));
        drive::Key(plan, Qt::Key_Return);
        QVERIFY(plan->IsEditing()); // a new number opens nothing
        // The date may be typed short; it is stored in the long form with month and day filled to
        // two digits, as the next check shows.
        drive::Type(plan->kvTReportDate, QStringLiteral("2026-2-1"));
        drive::Press(plan, QStringLiteral("保存"));
        QCOMPARE(book.Scalar(QStringLiteral("select ReportDate from sPrice where SaleReportID='FA01'")).toString(),
                 QStringLiteral("2026年02月01日"));
        // One line for each of the twelve listed items.
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail"), QStringLiteral("SaleReportID='FA01'")), 12);
        QCOMPARE(book.Scalar(QStringLiteral("select Retail||'|'||Lowest from sPriceDetail where SaleReportID='FA01' "
                                            "and ItemID='0103001'"))
                     .toString(),
                 QStringLiteral("106.67|80.0"));
        QVERIFY(plan->kvTSaleReportID->Text().isEmpty()); // cleared for the next plan
        QCOMPARE(Price(g, QStringLiteral("0103001"), 5), QString());

        // Opened again: shown for browsing with its prices.
        drive::Type(plan->kvTSaleReportID, QStringLiteral("FA01"));
        // Tab leaves the number box just as Enter does, and leaving it looks the number up. FA01
        // is stored by now, so this time the plan opens and the window turns to browsing.
        drive::Key(plan, Qt::Key_Tab);
        QVERIFY(!plan->IsEditing());
        QVERIFY(!plan->OptCost->isEnabled() && !plan->OptSalePrice->isEnabled());
        QVERIFY(plan->kvTReportDate->Locked());
        QCOMPARE(plan->kvTReportDate->Text(), QStringLiteral("2026年02月01日"));
        QCOMPARE(Price(g, QStringLiteral("0103001"), 5), QStringLiteral("106.67"));
        ui.ExpectMessage(kLocked);
        drive::Press(plan, QStringLiteral("保存"));
        ui.ExpectMessage(QStringLiteral("您的数据已经锁定，如果要修改或录入，请 \n 按该界面上方的"));
        // While browsing, a typed key is answered with the message and the box stays empty, so the
        // rate cannot differ from the state the plan was opened in.
        drive::Type(plan->txtLowestRate, QStringLiteral("5"));
        QVERIFY(plan->txtLowestRate->text().isEmpty());
        plan->close(); // browsing: no question
        QVERIFY(ui.Verify());

        // The price adjustment: the plan picked, one item taken out, saved.
        gMenuKey = QStringLiteral("sPriceAdjust");
        auto* adjust = new frmSPriceAdjust;
        drive::Show(adjust);
        FlexGrid* a = adjust->vsFG_Price;
        // The picker runs as a modal window inside the button's signal, so what it must choose has
        // to be queued before the signal is emitted.
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("FA01")));
        emit adjust->kvTSaleReportID->BtnClick();
        // A plan picked from the list brings its date along. A number typed by hand leaves the
        // date box as it was, which adjustmentChoosingAndClosing checks.
        QCOMPARE(adjust->kvTReportDate->Text(), QStringLiteral("2026年02月01日"));
        QCOMPARE(ItemRows(a), 12);
        QCOMPARE(Price(a, QStringLiteral("0103001"), 5), QStringLiteral("106.67"));
        // Deleting an item leaves the grid's row count as it was, so the loss shows in the lookup
        // by code and not in Rows().
        const int rows = a->Rows();
        PressDelete(adjust, a, RowOf(a, QStringLiteral("03002")));
        QCOMPARE(a->Rows(), rows);
        QCOMPARE(RowOf(a, QStringLiteral("03002")), -1);
        ui.ExpectMessage(QStringLiteral("货品价格保存完毕!"));
        drive::Press(adjust, QStringLiteral("保存"));
        QVERIFY(adjust->kvTSaleReportID->Text().isEmpty());
        QCOMPARE(ItemRows(a), 0);
        // Eleven items with four prices each. The sample starts with 48 lines, so saving an
        // adjustment replaces the whole price list, and an item taken out of the grid loses its
        // lines.
        QCOMPARE(book.Count(QStringLiteral("iItemPrices")), 44);
        QCOMPARE(Prices(book, QStringLiteral("0103001")),
                 QStringLiteral("零售价=106.67@1 批发价=80.0@2 代理价=80.0@3 最低价=80.0@4"));
        // Counts the offenders: items other than 03002 that do not have exactly four price lines.
        QCOMPARE(book.Count(QStringLiteral("iItem"),
                            QStringLiteral("ItemID<>'03002' and (select count(*) from iItemPrices p where "
                                           "p.ItemID=iItem.ItemID)<>4")),
                 0);
        // The save also writes the prices into the item records themselves. This counts the items
        // whose retail or lowest price there differs from their line in FA01.
        QCOMPARE(book.Count(QStringLiteral("iItem"),
                            QStringLiteral("ItemID<>'03002' and (Retail<>(select Retail from sPriceDetail d where "
                                           "d.SaleReportID='FA01' and d.ItemID=iItem.ItemID) or Lowest<>(select "
                                           "Lowest from sPriceDetail d where d.SaleReportID='FA01' and "
                                           "d.ItemID=iItem.ItemID))")),
                 0);
        QCOMPARE(Prices(book, QStringLiteral("03002")), QString());
        // The item taken out loses its price lines, but the retail price in its own record stays
        // at 39.9.
        QCOMPARE(book.Scalar(QStringLiteral("select Retail from iItem where ItemID='03002'")).toDouble(), 39.9);
        adjust->close(); // nothing chosen: no question
        QVERIFY(ui.Verify());

        // The price list: every item, the one taken out without prices.
        gMenuKey = QStringLiteral("sPriceList");
        auto* list = new frmSPriceList;
        drive::Show(list);
        FlexGrid* l = list->vsFG_Price;
        QCOMPARE(list->LblStat->text(), QStringLiteral("检索到 12 种货品的报价"));
        QCOMPARE(ItemRows(l), 12);
        QCOMPARE(drive::Row(l, 0).mid(0, 8),
                 (QStringList{QStringLiteral("货品代码"), QStringLiteral("货品名称"), QStringLiteral("货品规格"),
                              QStringLiteral("单位"), QStringLiteral("零售价"), QStringLiteral("批发价"),
                              QStringLiteral("代理价"), QStringLiteral("最低价")}));
        QCOMPARE(Shown(l, QStringLiteral("0103001"), 4), QStringLiteral("106.67"));
        QCOMPARE(Shown(l, QStringLiteral("0103001"), 7), QStringLiteral("80.00"));
        // The record of 03002 still says 39.9, yet the list shows nothing: it takes its prices
        // from the price lines and not from the item records.
        for (int c = 4; c < 8; ++c) QCOMPARE(Price(l, QStringLiteral("03002"), c), QString());
        QStringList printed;
        // The texts are read while the preview is open and kept in a local, since the checks come
        // after the press has returned. The 0 is the result the modal window ends with.
        ui.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* preview) {
            printed = PreviewTexts(preview);
            return 0;
        });
        drive::Press(list, QStringLiteral("打印"));
        QCOMPARE(gPrintReportID, QStringLiteral("S8"));
        // Contains compares whole entries, so the code and the price must each be printed as a
        // text of their own and not as part of a longer one.
        QVERIFY(printed.contains(QStringLiteral("0103001")));
        QVERIFY(printed.contains(QStringLiteral("106.67")));
        QVERIFY(printed.contains(QStringLiteral("03002")));
        QVERIFY(ui.Verify());
    }

    // A rate typed, then a message answered with the keyboard still in its
    // box (修改 pressed while editing): leaving the box computes its column
    // from the rate typed, and the save stores those prices.
    void rateTypedBeforeAMessageIsComputed() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        book.Exec(QStringLiteral("update iItem set Cost=80 where ItemID='0103001'"));
        UiScript ui;
        // The message has to take the keyboard away from the rate box and give it back, because
        // that passage is the very thing this case tries.
        ui.SetModalsTakeKeyboard(true);
        // Declared after the book and the script, so it is destroyed before them and never
        // outlives the database it works on.
        frmSPricePlan plan;
        drive::Show(&plan);
        FlexGrid* g = plan.vsFG_Price;
        drive::Type(plan.txtRetailRate, QStringLiteral("25"));
        ui.ExpectMessage(QStringLiteral("正在编辑数据,请继续!"));
        // Ctrl+M is the key for 修改. The window is already editing, so the press changes nothing
        // and only brings up the message.
        drive::Hit(&plan, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        // The keyboard must be back in the same box, or the Enter that follows would not leave it
        // and nothing would be computed.
        QCOMPARE(QApplication::focusWidget(), plan.txtRetailRate);
        drive::Hit(&plan, Qt::Key_Return);
        // The rate typed before the message still counts as changed: 80 * 1.25 = 100.
        QCOMPARE(Price(g, QStringLiteral("0103001"), 5), QStringLiteral("100"));
        drive::Type(plan.kvTSaleReportID, QStringLiteral("FA02"));
        drive::Hit(&plan, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("select Retail from sPriceDetail where SaleReportID='FA02' and "
                                            "ItemID='0103001'"))
                     .toDouble(),
                 100.0);
    }

    // A rate typed and saved from its own box: the column is computed from
    // it first, so the prices stored are those of the rate shown.
    void rateSavedFromItsBoxIsComputed() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        book.Exec(QStringLiteral("update iItem set Cost=80 where ItemID='0103001'"));
        UiScript ui;
        frmSPricePlan plan;
        drive::Show(&plan);
        // The number is entered before the rate, so that the keyboard is still in the rate box
        // when Ctrl+S arrives. No focus change computes the column here; the save has to see to
        // it.
        drive::Type(plan.kvTSaleReportID, QStringLiteral("FA03"));
        drive::Type(plan.txtRetailRate, QStringLiteral("25"));
        drive::Hit(&plan, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        // Read from the book and not from the grid, as the point is what was stored: 80 * 1.25 =
        // 100.
        QCOMPARE(book.Scalar(QStringLiteral("select Retail from sPriceDetail where SaleReportID='FA03' and "
                                            "ItemID='0103001'"))
                     .toDouble(),
                 100.0);
    }

    // On the sale basis the price is cost / (1 - rate / 100). A rate of 150 would divide by -0.5
    // and give a negative price, and 100 would divide by zero, so such a rate leaves its column
    // empty.
    void saleBasisRefusesMarginsOfAHundredOrMore() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmSPricePlan plan;
        drive::Show(&plan);
        FlexGrid* g = plan.vsFG_Price;
        // The click computes all four columns with empty rates, so the wholesale column holds the
        // cost before the 150 is entered, and the refused rate has to empty it again.
        plan.OptSalePrice->click();
        drive::Type(plan.txtWholeSaleRate, QStringLiteral("150"));
        drive::Key(&plan, Qt::Key_Return);
        for (int r = 1; r < g->Rows(); ++r) QCOMPARE(g->TextMatrix(r, 6), QString());
        // The other columns were computed with empty rates: the cost.
        QCOMPARE(Price(g, QStringLiteral("03001"), 5), CostText(book, QStringLiteral("03001")));
        // Filler rows are never computed.
        QVERIFY(g->Rows() > 13);
        QCOMPARE(g->TextMatrix(g->Rows() - 1, 5), QString());
        // The limit itself: a margin of 100 percent leaves nothing to divide by.
        drive::Type(plan.txtWholeSaleRate, QStringLiteral("100"));
        drive::Key(&plan, Qt::Key_Return);
        QCOMPARE(Price(g, QStringLiteral("03001"), 6), QString());
        // A valid rate after two refused ones fills the column again: cost / 0.8, which is 1.25
        // times the cost.
        drive::Type(plan.txtWholeSaleRate, QStringLiteral("20"));
        drive::Key(&plan, Qt::Key_Return);
        QCOMPARE(Price(g, QStringLiteral("03001"), 6), CostText(book, QStringLiteral("03001"), 1 / 0.8));
        // The rate boxes take digits and one point, no minus sign.
        drive::Type(plan.txtAgentRate, QStringLiteral("-1x2.505"));
        QCOMPARE(plan.txtAgentRate->text(), QStringLiteral("12.50"));
        QVERIFY(ui.Verify());
    }

    void planBrowseModifyAndDelete() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmSPricePlan plan;
        drive::Show(&plan);
        FlexGrid* g = plan.vsFG_Price;
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("DJ2026001")));
        // Picking a stored plan opens it for browsing, as typing its number does.
        emit plan.kvTSaleReportID->BtnClick();
        QVERIFY(!plan.IsEditing());
        QCOMPARE(Price(g, QStringLiteral("03001"), 7), QStringLiteral("49.5"));
        // Printed with the plan's number and date above the table.
        QStringList printed;
        ui.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* preview) {
            printed = PreviewTexts(preview);
            return 0;
        });
        drive::Press(&plan, QStringLiteral("打印"));
        QCOMPARE(gPrintReportID, QStringLiteral("Sprice"));
        // The agent price that the grid holds as 49.5 must be printed with two decimals.
        for (const QString& text :
             {QStringLiteral("定价方案:"), QStringLiteral("DJ2026001"), QStringLiteral("定价日期:"),
              QStringLiteral("2026年01月05日"), QStringLiteral("49.50")})
            QVERIFY2(printed.contains(text), qPrintable(text));
        // Two presses, two different answers, queued in that order: the first unlocks the plan,
        // the second finds it already being edited.
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        ui.ExpectMessage(QStringLiteral("正在编辑数据,请继续!"));
        drive::Press(&plan, QStringLiteral("修改"));
        drive::Press(&plan, QStringLiteral("修改"));
        QVERIFY(plan.IsEditing());
        // The number stays locked during a change, so the save goes back to the plan that was
        // opened. The date may be changed.
        QVERIFY(plan.kvTSaleReportID->Locked());
        QVERIFY(!plan.kvTReportDate->Locked());
        QVERIFY(plan.OptCost->isEnabled());
        // Deleting is refused while editing; it works from the browsing state, as the end of this
        // case shows.
        ui.ExpectMessage(QStringLiteral("您现在处于数据编辑状态,不能删除!"));
        drive::Press(&plan, QStringLiteral("删除"));

        // Typed prices: a text that is no number is refused and emptied;
        // codes cannot be typed; a filler row takes nothing.
        ui.ExpectMessage(QStringLiteral("输入错误，请输入数字。"));
        QVERIFY(!EditCell(g, RowOf(g, QStringLiteral("03001")), 5, QStringLiteral("12a")));
        // Ends the editing after the refused text. Cancelling does not bring an earlier price
        // back: the cell is empty, and the save below stores it as 0.
        g->CancelEditing();
        QCOMPARE(Price(g, QStringLiteral("03001"), 5), QString());
        QVERIFY(EditCell(g, RowOf(g, QStringLiteral("03001")), 6, QStringLiteral("51.5")));
        // Whether a cell can be edited follows the current cell, so each kind is selected before
        // it is asked: first a column that is no price, then a price column on a filler row.
        g->Select(RowOf(g, QStringLiteral("03001")), 1);
        QVERIFY(!g->Editable());
        g->Select(g->Rows() - 1, 5);
        QVERIFY(!g->Editable());
        // A row taken out of the grid keeps its stored line.
        PressDelete(&plan, g, RowOf(g, QStringLiteral("03002")));
        drive::Press(&plan, QStringLiteral("保存"));
        // The emptied retail price is stored as 0.0, the typed wholesale price as 51.5.
        QCOMPARE(book.Scalar(QStringLiteral("select Retail||'|'||WholeSale from sPriceDetail where ItemID='03001'"))
                     .toString(),
                 QStringLiteral("0.0|51.5"));
        // Saving a plan writes the lines shown and leaves other stored lines alone. This differs
        // from the adjustment, whose save drops the prices of items that are not listed.
        QCOMPARE(book.Scalar(QStringLiteral("select Retail from sPriceDetail where ItemID='03002'")).toDouble(), 39.9);
        QCOMPARE(book.Scalar(QStringLiteral("select ReportDate from sPrice")).toString(),
                 QStringLiteral("2026年01月05日"));

        // Deleted from the browsing state, after the question.
        drive::Type(plan.kvTSaleReportID, QStringLiteral("DJ2026001"));
        drive::Key(&plan, Qt::Key_Tab);
        QVERIFY(!plan.IsEditing());
        // Cancel must leave all twelve lines in place. The script matches on part of a message, so
        // the second question below is given by its last words alone.
        ui.ExpectMessage(QStringLiteral("一旦删除，数据将无法恢复，\n\n确定要删除吗?"), ui::vbCancel);
        drive::Press(&plan, QStringLiteral("删除"));
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail")), 12);
        ui.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
        drive::Press(&plan, QStringLiteral("删除"));
        // The lines and the plan's own record both go, and the window is ready for a new entry
        // again.
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail")), 0);
        QCOMPARE(book.Count(QStringLiteral("sPrice")), 0);
        QVERIFY(plan.IsEditing());
        QVERIFY(ui.Verify());
    }

    void planItemSets() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmSPricePlan plan;
        drive::Show(&plan);
        FlexGrid* g = plan.vsFG_Price;
        // Choosing a category as the item set shows the category box and empties the grid until a
        // category is entered.
        plan.OptCat->click();
        QVERIFY(plan.kvTIcat->isVisible());
        QCOMPARE(ItemRows(g), 0);
        // The box takes the category's name as well and replaces it with the code on leaving, so
        // the text becomes 03 and its two items are listed.
        drive::Type(plan.kvTIcat, QStringLiteral("日用百货"));
        drive::Key(&plan, Qt::Key_Tab);
        QCOMPARE(plan.kvTIcat->Text(), QStringLiteral("03"));
        QCOMPARE(ItemRows(g), 2);
        drive::Type(plan.txtRetailRate, QStringLiteral("10"));
        drive::Key(&plan, Qt::Key_Return);
        drive::Type(plan.kvTSaleReportID, QStringLiteral("FC"));
        drive::Press(&plan, QStringLiteral("保存"));
        // A plan holds lines for the items listed when it was saved, here two of the twelve.
        QCOMPARE(book.Count(QStringLiteral("sPriceDetail"), QStringLiteral("SaleReportID='FC'")), 2);
        // On the cost basis a rate of 10 gives cost * 1.1. Both sides are compared as numbers
        // because the stored value and the grid's text are written differently.
        QCOMPARE(book.Scalar(QStringLiteral("select Retail from sPriceDetail where SaleReportID='FC' and "
                                            "ItemID='03002'"))
                     .toDouble(),
                 CostText(book, QStringLiteral("03002"), 1.1).toDouble());
        // The unpriced items of FC: the ten others; each once.
        drive::Type(plan.kvTSaleReportID, QStringLiteral("FC"));
        drive::Key(&plan, Qt::Key_Tab);
        QVERIFY(!plan.IsEditing());
        // Works on the plan that is open, even while browsing: twelve items less the two already
        // priced in FC leaves ten.
        plan.OptNoPrice->click();
        QCOMPARE(ItemRows(g), 10);
        QCOMPARE(RowOf(g, QStringLiteral("03001")), -1);

        // One item: found by name; a name that finds nothing empties the
        // list and is forgotten, so the same item loads again.
        plan.OptSingleItem->click();
        QCOMPARE(ItemRows(g), 0);
        ui.ExpectMessage(QStringLiteral("您的数据已经锁定"));
        // The item set can be switched while browsing, but typing into the name box is refused
        // until 修改 has been pressed.
        drive::Type(plan.kvTItemName, QStringLiteral("x"));
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(&plan, QStringLiteral("修改"));
        drive::Type(plan.kvTItemName, QStringLiteral("抽纸"));
        drive::Key(&plan, Qt::Key_Tab);
        QCOMPARE(ItemRows(g), 1);
        // The box shows the item's name and keeps its code in the control's tag.
        QCOMPARE(ControlTag(plan.kvTItemName), QStringLiteral("03001"));
        drive::Type(plan.kvTItemName, QStringLiteral("无此货品"));
        ui.ExpectMessage(QStringLiteral("“无此货品”不存在！"));
        drive::Key(&plan, Qt::Key_Tab);
        QCOMPARE(ItemRows(g), 0);
        QVERIFY(plan.kvTItemName->Text().isEmpty());
        drive::Type(plan.kvTItemName, QStringLiteral("抽纸"));
        drive::Key(&plan, Qt::Key_Tab);
        QCOMPARE(ItemRows(g), 1);
        QVERIFY(ui.Verify());
    }

    void planQuestionsAndRefusedKeys() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        auto* plan = new frmSPricePlan;
        // Registered by hand because the test creates the window itself. The checks below ask the
        // registry whether the window is still open.
        WindowRegistry::Register(plan, QStringLiteral("frmSPricePlan"));
        drive::Show(plan);
        QCOMPARE(
            drive::ToolbarWords(plan),
            (QStringList{QStringLiteral("退出"), QStringLiteral("新增"), QStringLiteral("保存"), QStringLiteral("打印"),
                         QStringLiteral("删除"), QStringLiteral("修改"), QStringLiteral("帮助")}));
        // Nine characters are refused everywhere in the window.
        drive::Type(plan->kvTSaleReportID, QStringLiteral("F'%\"&_[ ]?G"));
        QCOMPARE(plan->kvTSaleReportID->Text(), QStringLiteral("FG"));
        ui.ExpectMessage(QStringLiteral("必需的资料填写不全"));
        // SetText goes past the key filter and puts a blank in the box. A number of blanks counts
        // as missing, so nothing is saved and the sample's plan remains the only one.
        plan->kvTSaleReportID->SetText(QStringLiteral(" "));
        drive::Press(plan, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("sPrice")), 1);

        // "新增" over a numbered plan asks; No starts afresh without saving.
        drive::Type(plan->kvTSaleReportID, QStringLiteral("FD"));
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbNo);
        drive::Press(plan, QStringLiteral("新增"));
        QVERIFY(plan->kvTSaleReportID->Text().isEmpty());
        QCOMPARE(book.Count(QStringLiteral("sPrice")), 1);

        // Closing: Cancel keeps the window; Yes over a save that fails keeps
        // it with the entry; No closes without saving.
        drive::Type(plan->kvTSaleReportID, QStringLiteral("FD"));
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbCancel);
        drive::Press(plan, QStringLiteral("退出"));
        QVERIFY(WindowRegistry::Find<frmSPricePlan>());
        // The trigger makes the database refuse each plan line, so the save fails at the lines and
        // not at the plan's own record.
        book.Exec(QStringLiteral("create trigger no_lines before insert on sPriceDetail "
                                 "begin select raise(abort, 'refused'); end"));
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("错误号: "));
        drive::Press(plan, QStringLiteral("退出"));
        QVERIFY(WindowRegistry::Find<frmSPricePlan>());
        QCOMPARE(plan->kvTSaleReportID->Text(), QStringLiteral("FD"));
        // Still one plan: the failed save leaves no record of FD without its lines.
        QCOMPARE(book.Count(QStringLiteral("sPrice")), 1);
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        drive::Press(plan, QStringLiteral("退出"));
        // The window may be removed from the registry only once events are processed, so the check
        // is repeated for a while.
        QTRY_VERIFY(!WindowRegistry::Find<frmSPricePlan>());
        QVERIFY(ui.Verify());
    }

    void adjustmentChoosingAndClosing() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        auto* adjust = new frmSPriceAdjust;
        WindowRegistry::Register(adjust, QStringLiteral("frmSPriceAdjust"));
        drive::Show(adjust);
        FlexGrid* a = adjust->vsFG_Price;
        QCOMPARE(drive::ToolbarWords(adjust),
                 (QStringList{QStringLiteral("退出"), QStringLiteral("保存"), QStringLiteral("帮助")}));
        // No plan has been chosen, so the save stops at the missing number and the 48 price lines
        // (twelve items by four prices) stay.
        ui.ExpectMessage(QStringLiteral("必需的资料填写不全"));
        drive::Press(adjust, QStringLiteral("保存"));
        QCOMPARE(book.Count(QStringLiteral("iItemPrices")), 48);

        // A plan with lines for some items: every item listed, the others empty.
        book.Exec(QStringLiteral("insert into sPrice values('FE','2026年03月01日')"));
        // The values after the item code are retail, wholesale, agent and lowest price, so column
        // 8 of the grid must read 45.
        book.Exec(QStringLiteral("insert into sPriceDetail values('FE','03001',60,55,50,45)"));
        drive::Type(adjust->kvTSaleReportID, QStringLiteral("FE"));
        drive::Key(adjust, Qt::Key_Return);
        QCOMPARE(ItemRows(a), 12);
        QVERIFY(adjust->kvTReportDate->Text().isEmpty()); // typed by hand: the date stays
        QCOMPARE(Price(a, QStringLiteral("03001"), 8), QStringLiteral("45"));
        QCOMPARE(Price(a, QStringLiteral("03002"), 5), QString());
        // Typed into the cell editor: digits and one point with two decimals,
        // at most 8 characters; Enter moves to the next cell.
        drive::Focus(a);
        a->Select(RowOf(a, QStringLiteral("03002")), 5);
        a->EditCell();
        QVERIFY(a->IsEditing());
        // The keys go to the widget that has the keyboard, which is the cell's editor, so its key
        // filter is tried. The EditCell helper sets the text directly and would not show it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-3x5.505"));
        QCOMPARE(a->EditText(), QStringLiteral("35.50"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(a->Col(), 6);
        // A price typed by hand keeps its text as typed, 35.50, whereas computed prices carry no
        // trailing zeros.
        QCOMPARE(Price(a, QStringLiteral("03002"), 5), QStringLiteral("35.50"));
        a->Select(RowOf(a, QStringLiteral("03002")), 7);
        a->EditCell();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123456789"));
        QCOMPARE(a->EditText(), QStringLiteral("12345678"));
        // The long number is dropped, so the agent price of 03002 stays empty and is stored as 0
        // below.
        a->CancelEditing();
        // Leaving the number box with the same plan keeps the changed price.
        drive::Focus(adjust->kvTSaleReportID);
        drive::Focus(a);
        QCOMPARE(Price(a, QStringLiteral("03002"), 5), QStringLiteral("35.50"));

        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbCancel);
        drive::Press(adjust, QStringLiteral("退出"));
        QVERIFY(WindowRegistry::Find<frmSPriceAdjust>());
        // Yes saves first and closes after the save has succeeded, so the success message is
        // queued right behind the question.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("货品价格保存完毕!"));
        drive::Press(adjust, QStringLiteral("退出"));
        QTRY_VERIFY(!WindowRegistry::Find<frmSPriceAdjust>());
        // Items without a line in FE are saved too, with empty prices stored as 0, so twelve items
        // by four prices gives 48 again.
        QCOMPARE(book.Count(QStringLiteral("iItemPrices")), 48);
        QCOMPARE(Prices(book, QStringLiteral("03002")),
                 QStringLiteral("零售价=35.5@1 批发价=0.0@2 代理价=0.0@3 最低价=0.0@4"));
        QCOMPARE(book.Scalar(QStringLiteral("select Retail||'|'||Lowest from iItem where ItemID='03002'")).toString(),
                 QStringLiteral("35.5|0.0"));
        QVERIFY(ui.Verify());
    }

    // By keys alone: the plan's number and Enter, and Enter past the plan's
    // date, put the keyboard in the grid on the first item's retail price, the first cell that takes one,
    // wherever the plan shown before left it; the price typed there and Enter
    // go on to the wholesale price, and Ctrl+S saves them.
    void adjustmentEnteredByKeysOnTheFirstPrice() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmSPriceAdjust adjust;
        drive::Show(&adjust);
        FlexGrid* a = adjust.vsFG_Price;
        // The current cell as "row,column", so that a failed comparison shows both at once.
        const auto at = [a] { return QStringLiteral("%1,%2").arg(a->Row()).arg(a->Col()); };
        // A plan without any lines: the items are listed with empty prices, so whatever is stored
        // at the end was typed here, and the two prices not typed become 0.
        book.Exec(QStringLiteral("insert into sPrice values('FE','2026年03月01日')"));
        drive::Focus(adjust.kvTSaleReportID);
        drive::TypeKeys(QStringLiteral("DJ2026001"));
        // The stored plan's date only shows: Enter passes it by.
        drive::Hit(&adjust, Qt::Key_Return);
        QCOMPARE(drive::FocusName(&adjust), QStringLiteral("vsFG_Price"));
        QCOMPARE(at(), QStringLiteral("1,5"));
        // Moves the cursor well away from the first price, so that finding it at 1,5 after the
        // next plan proves it was put there.
        a->Select(4, 7);
        drive::Focus(adjust.kvTSaleReportID);
        adjust.kvTSaleReportID->SetText(QString());
        drive::TypeKeys(QStringLiteral("FE"));
        drive::Hit(&adjust, Qt::Key_Return);
        QCOMPARE(drive::FocusName(&adjust), QStringLiteral("vsFG_Price"));
        QCOMPARE(at(), QStringLiteral("1,5"));
        // The code is read from the grid, so the check at the end does not depend on which item is
        // listed first.
        const QString first = a->TextMatrix(1, 0);
        // Digits typed on a selected cell start the editing by themselves; Enter commits the price
        // and moves one column to the right.
        drive::TypeKeys(QStringLiteral("88"));
        drive::Hit(&adjust, Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("1,6"));
        drive::TypeKeys(QStringLiteral("77"));
        drive::Hit(&adjust, Qt::Key_Return);
        // Ties the column numbers above to their headings, so that 1,5 and 1,6 really mean the
        // retail and the wholesale price.
        QCOMPARE(a->TextMatrix(0, 5) + u'|' + a->TextMatrix(0, 6), QStringLiteral("零售价|批发价"));
        ui.ExpectMessage(QStringLiteral("货品价格保存完毕!"));
        drive::Hit(&adjust, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        QCOMPARE(Prices(book, first), QStringLiteral("零售价=88.0@1 批发价=77.0@2 代理价=0.0@3 最低价=0.0@4"));
    }

    void adjustmentUnknownPlanAndFailedSave() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmSPriceAdjust adjust;
        drive::Show(&adjust);
        // Saved from the number box before it is left: the number is looked
        // up first, and a plan of none stops the save; no price goes with
        // the empty list of a plan never opened.
        drive::Type(adjust.kvTSaleReportID, QStringLiteral("NONE"));
        ui.ExpectMessage(QStringLiteral("“NONE”不存在！"));
        drive::Key(&adjust, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(book.Count(QStringLiteral("iItemPrices")), 48);
        // After the refusal the keyboard is in the number box again, ready for another number.
        QCOMPARE(drive::FocusName(&adjust), QStringLiteral("kvTSaleReportID"));
        drive::Type(adjust.kvTSaleReportID, QStringLiteral("NONE"));
        ui.ExpectMessage(QStringLiteral("“NONE”不存在！"));
        drive::Key(&adjust, Qt::Key_Tab);
        QVERIFY(ui.Verify());
        QVERIFY(adjust.kvTSaleReportID->Text().isEmpty());
        QCOMPARE(ItemRows(adjust.vsFG_Price), 0);
        drive::Type(adjust.kvTSaleReportID, QStringLiteral("DJ2026001"));
        drive::Key(&adjust, Qt::Key_Tab);
        PressDelete(&adjust, adjust.vsFG_Price, 1);
        // Refuses the price lines of one item only, so the other items are accepted and the
        // failure belongs to 03002 alone.
        book.Exec(QStringLiteral("create trigger no_price before insert on iItemPrices when new.ItemID='03002' "
                                 "begin select raise(abort, 'refused'); end"));
        ui.ExpectMessage(QStringLiteral("错误号: "));
        drive::Press(&adjust, QStringLiteral("保存"));
        // 48, not 44: the failed save takes nothing away, not even the prices of the item deleted
        // from the grid.
        QCOMPARE(book.Count(QStringLiteral("iItemPrices")), 48);
        QCOMPARE(ItemRows(adjust.vsFG_Price), 11); // the plan stays as shown
        QVERIFY(ui.Verify());
    }

    // Two copies of the program on one book: this copy's window opens the
    // plan, the other copy saves its own prices, then this window saves what
    // it shows: refused, and the other copy's prices stay.
    void theWindowsSaveOnlyOverWhatTheyOpened() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        const QString number = QStringLiteral("DJ2026001");
        // The line the other copy saves: the item's code and its retail, wholesale, agent and
        // lowest price.
        const PriceLine theirs{QStringLiteral("03001"), {61, 56, 51, 46}};
        {
            frmSPricePlan plan;
            drive::Show(&plan);
            drive::Type(plan.kvTSaleReportID, number);
            drive::Key(&plan, Qt::Key_Tab);
            ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
            drive::Press(&plan, QStringLiteral("修改"));
            QVERIFY(
                EditCell(plan.vsFG_Price, RowOf(plan.vsFG_Price, QStringLiteral("0202002")), 5, QStringLiteral("77")));
            {
                // A second connection to the same database file plays the other copy. It lives in
                // a block of its own and is gone before the window saves.
                Connection other;
                other.Open(book.Path());
                // The last argument is the plan as this copy has just read it, so its own save
                // finds the book unchanged. An empty text returned means success.
                QCOMPARE(SavePlan(other, number, QString(), {theirs}, ReadPlan(other, number)), QString());
            }
            ui.ExpectMessage(msg::ChangedByOther());
            drive::Press(&plan, QStringLiteral("保存"));
            // The window opened the plan before the other copy saved, so its save is refused as a
            // whole: the other copy's prices stay and the 77 typed here is not stored.
            QCOMPARE(book.Scalar(QStringLiteral("select Retail||'|'||Lowest from sPriceDetail where ItemID='03001'"))
                         .toString(),
                     QStringLiteral("61.0|46.0"));
            QVERIFY(book.Scalar(QStringLiteral("select Retail from sPriceDetail where ItemID='0202002'")).toDouble() !=
                    77.0);
            QVERIFY(plan.IsEditing()); // the entry stays on screen
        }
        {
            frmSPriceAdjust adjust;
            drive::Show(&adjust);
            drive::Type(adjust.kvTSaleReportID, number);
            drive::Key(&adjust, Qt::Key_Tab);
            QCOMPARE(ItemRows(adjust.vsFG_Price), 12);
            {
                Connection other;
                other.Open(book.Path());
                QCOMPARE(SavePrices(other, {theirs}, ReadItemPrices(other)), QString());
            }
            ui.ExpectMessage(msg::ChangedByOther());
            drive::Press(&adjust, QStringLiteral("保存"));
            // The other copy saved a list of one item, which replaced the twelve. The refused save
            // adds nothing, so one item's four prices are left.
            QCOMPARE(book.Count(QStringLiteral("iItemPrices")), 4);
            QCOMPARE(Prices(book, QStringLiteral("03001")),
                     QStringLiteral("零售价=61.0@1 批发价=56.0@2 代理价=51.0@3 最低价=46.0@4"));
            // Opened again, the plan replaces the list the other copy made.
            adjust.ClearAdjustView();
            drive::Type(adjust.kvTSaleReportID, number);
            drive::Key(&adjust, Qt::Key_Tab);
            ui.ExpectMessage(QStringLiteral("货品价格保存完毕!"));
            drive::Press(&adjust, QStringLiteral("保存"));
            QCOMPARE(book.Count(QStringLiteral("iItemPrices")), 48);
        }
        QVERIFY(ui.Verify());
    }

    void priceListModes() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        frmSPriceList list;
        drive::Show(&list);
        FlexGrid* l = list.vsFG_Price;
        QCOMPARE(drive::ToolbarWords(&list), (QStringList{QStringLiteral("退出"), QStringLiteral("打印"),
                                                          QStringLiteral("查询"), QStringLiteral("帮助")}));
        QVERIFY(!list.kvTIcat->isVisible() && !list.kvTItemNo->isVisible());
        list.OptByCat->click();
        QVERIFY(list.kvTIcat->isVisible());
        // Choosing a mode changes the boxes shown but not the list.
        QCOMPARE(ItemRows(l), 12); // the list waits for "查询"
        drive::Type(list.kvTIcat, QStringLiteral("03"));
        drive::Key(&list, Qt::Key_Return);
        QCOMPARE(list.lblCatName->text(), QStringLiteral("日用百货"));
        drive::Press(&list, QStringLiteral("查询"));
        QCOMPARE(ItemRows(l), 2);
        QCOMPARE(list.LblStat->text(), QStringLiteral("检索到 2 种货品的报价"));
        // Column 6 of the price list is the agent price, which is column 7 in the plan's grid.
        QCOMPARE(Shown(l, QStringLiteral("03001"), 6), QStringLiteral("49.50"));

        list.optByItemNo->click();
        drive::Type(list.kvTItemNo, QStringLiteral("无线鼠标"));
        drive::Key(&list, Qt::Key_Tab);
        // An item can be found by its name; the box then holds the code and the label beside it
        // the name.
        QCOMPARE(list.kvTItemNo->Text(), QStringLiteral("0202002"));
        QCOMPARE(list.lblItemName->text(), QStringLiteral("无线鼠标"));
        drive::Press(&list, QStringLiteral("查询"));
        QCOMPARE(ItemRows(l), 1);
        drive::Type(list.kvTItemNo, QStringLiteral("无此货品"));
        ui.ExpectMessage(QStringLiteral("“无此货品”不存在！"));
        drive::Key(&list, Qt::Key_Tab);
        QVERIFY(list.kvTItemNo->Text().isEmpty());
        // The unknown name has emptied the box, and a search by item with no item entered lists
        // all twelve.
        drive::Press(&list, QStringLiteral("查询"));
        QCOMPARE(ItemRows(l), 12);

        list.optByItemNo->click();
        drive::Type(list.kvTItemNo, QStringLiteral("03002"));
        drive::Key(&list, Qt::Key_Tab);
        // The item box still holds 03002 when the mode changes. The search must go by the mode
        // chosen and not by what is left in a box.
        list.OptAll->click();
        drive::Press(&list, QStringLiteral("查询"));
        QCOMPARE(ItemRows(l), 12);
        QVERIFY(ui.Verify());
    }

    void menuKeysOpenTheWindows() {
        TestBook book(TestBook::Sample);
        book.CheckIntegrityAtEnd();
        UiScript ui;
        // The menu keys are bound to their windows here, so this has to come before OpenSaleForm
        // is called with them.
        RegisterPriceWindows();
        for (const auto& [key, cls] :
             {std::pair{"sPricePlan", "frmSPricePlan"}, std::pair{"sPriceAdjust", "frmSPriceAdjust"},
              std::pair{"sPriceList", "frmSPriceList"}}) {
            OpenSaleForm(QString::fromLatin1(key));
            QWidget* w = WindowRegistry::Find(QString::fromLatin1(cls));
            // The key is the failure text, so it is clear which of the three windows did not open.
            // None of them is closed here; cleanup does that.
            QVERIFY2(w, key);
            QVERIFY(w->isVisible());
        }
        QCOMPARE(WindowRegistry::Find(QStringLiteral("frmSPriceList"))->windowTitle(), QStringLiteral("货品价目表"));
        QVERIFY(ui.Verify());
    }
};

// Supplies main with the QApplication the windows need and runs the private slots as tests. The
// moc output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestPriceWindows)
#include "test_price_windows.moc"
