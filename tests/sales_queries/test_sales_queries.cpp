// The sales statistics query and the receivables list driven as a user drives
// them, on a small book of March 2024 with today 2024-03-15.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/month_view.h"
#include "pickers/date_picker.h"
#include "printing/print_job.h"
#include "query_book.h"
#include "reports/queries/query_windows.h"
#include "reports/queries/receivables_window.h"
#include "reports/queries/sales_query_records.h"
#include "reports/queries/sales_query_window.h"
#include "sales/orders/sales_order.h"
#include "sales/orders/sales_order_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

namespace {

using drive::Shown;
using drive::ShownRow;

// The data rows of a result grid: rows below the header whose first cell
// holds something (the grid fills its height with blank rows).
int DataRows(FlexGrid* g) {
    int n = 0;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (!g->TextMatrix(r, 0).isEmpty() || !g->TextMatrix(r, 2).isEmpty()) ++n;
    return n;
}

frmSReportFixed* OpenQuery() {
    gMenuKey = QStringLiteral("sReportEasy");
    auto* w = qobject_cast<frmSReportFixed*>(WindowRegistry::GetByName(QStringLiteral("frmSReportFixed")));
    if (w) drive::Show(w);
    return w;
}

// Types into a cell of the condition grid: the cell becomes current, the
// keys go into its editor, Enter ends the edit.
void TypeCell(FlexGrid* g, int row, int col, const QString& keys) {
    drive::Focus(g);
    g->Select(row, col);
    QVERIFY2(g->Editable() != 0, qPrintable(QStringLiteral("cell %1,%2 not editable").arg(row).arg(col)));
    g->EditCell();
    QVERIFY(g->IsEditing());
    g->SetEditText(QString());
    bool ascii = true;
    for (QChar ch : keys) ascii = ascii && ch.unicode() < 128;
    if (ascii)
        QTest::keyClicks(QApplication::focusWidget(), keys);
    else
        g->SetEditText(keys); // as an input method delivers Chinese text
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Presses the lookup button of a cell.
void PressCellButton(FlexGrid* g, int row, int col) {
    drive::Focus(g);
    g->Select(row, col);
    QCOMPARE(g->ColComboList(col), QStringLiteral("..."));
    emit g->CellButtonClick(row, col);
}

} // namespace

class TestSalesQueries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        RegisterSalesQueryWindows();
        RegisterSalesOrderWindows();
    }
    void init() { rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0))); }
    void cleanup() {
        WindowRegistry::CloseAll();
        rt::SetToday(QDateTime());
    }

    void byItemNetsSalesLessReturns() {
        TestBook book;
        qb::SalesOfMarch(book);
        UiScript ui;
        frmSReportFixed* w = OpenQuery();
        QVERIFY(w);
        QVERIFY(w->optClient->isChecked());
        w->optItem->click();
        FlexGrid* c = w->vsDefineFind;
        FlexGrid* r = w->vsFGReport;
        QCOMPARE(c->Rows(), 7);
        QCOMPARE(drive::Row(c, 4).join(u'|'), QStringLiteral("4|销售数量||"));
        QVERIFY(r->Rows() >= 13); // 13, and the blank rows that fill the grid's height
        QCOMPARE(drive::Row(r, 0).join(u'|'), QStringLiteral("货品代码|货品名称|规格|销售数量|销售额|成本|毛利"));

        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(DataRows(r), 1);
        QCOMPARE(ShownRow(r, 1).join(u'|'), QStringLiteral("A|台灯|T1|8|40.00|24.00|16.00"));
        QCOMPARE(r->TextMatrix(0, 3), QStringLiteral("销售数量"));

        // The comparisons test the item's signed sums (quantity 8, profit 16).
        struct Case {
            int row;
            const char* op;
            const char* value;
            int rows;
        } cases[] = {{4, "大于", "5", 1}, {6, "小于", "100", 1}, {6, "小于", "10", 0}, {4, "大于", "5", 0}};
        for (const Case& k : cases) {
            ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QString::fromUtf8(k.op)));
            PressCellButton(c, k.row, 2);
            QCOMPARE(c->TextMatrix(k.row, 2), QString::fromUtf8(k.op));
            TypeCell(c, k.row, 3, QString::fromUtf8(k.value));
            drive::Press(w, QStringLiteral("查询"));
            QCOMPARE(DataRows(r), k.rows);
        }

        // A range of April leaves the return of April out with its March order.
        c->SetTextMatrix(6, 2, QString());
        TypeCell(c, 1, 3, QStringLiteral("2024-4-1"));
        TypeCell(c, 2, 3, QStringLiteral("2024-4-30"));
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(DataRows(r), 0);
        QCOMPARE(r->TextMatrix(0, 0), QStringLiteral("货品代码"));
        QVERIFY(ui.Verify());
    }

    void quantityDecimalsFollowTheBook_data() {
        QTest::addColumn<QString>("precision");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two") << "2"
                             << "8.00";
        QTest::newRow("missing") << ""
                                 << "8";
        QTest::newRow("no number") << "x"
                                   << "8";
    }
    void quantityDecimalsFollowTheBook() {
        QFETCH(QString, precision);
        QFETCH(QString, shown);
        TestBook book;
        qb::SalesOfMarch(book);
        if (precision.isEmpty())
            book.Exec(QStringLiteral("delete from gSystem where SysId='QuantityPrecision'"));
        else
            book.Exec(QStringLiteral("update gSystem set SysValue=? where SysId='QuantityPrecision'"), {precision});
        UiScript ui;
        frmSReportFixed* w = OpenQuery();
        w->optItem->click();
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(Shown(w->vsFGReport, 1, 3), shown);
        QVERIFY(ui.Verify());
    }

    void byCustomerListsAuditedOrdersOfTheRange() {
        TestBook book;
        qb::SalesOfMarch(book);
        UiScript ui;
        frmSReportFixed* w = OpenQuery();
        FlexGrid* c = w->vsDefineFind;
        FlexGrid* r = w->vsFGReport;
        QCOMPARE(c->Rows(), 9);
        QCOMPARE(drive::Row(c, 1).join(u'|'), QStringLiteral("1|开始日期|大于等于|2024年03月01日"));
        QCOMPARE(drive::Row(c, 2).join(u'|'), QStringLiteral("2|结束日期|小于等于|2024年03月15日"));
        QCOMPARE(drive::Row(c, 8).join(u'|'), QStringLiteral("8|||"));
        QVERIFY(r->Rows() >= 13); // 13, and the blank rows that fill the grid's height
        QCOMPARE(r->Cols(), 8);

        // Audited orders of March up to today: SO1 and SO2, not SO3 nor SO4.
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(DataRows(r), 2);
        QCOMPARE(ShownRow(r, 1).join(u'|'),
                 QStringLiteral("C01|东方商行|2024年03月01日|SO1|500.00|100.00|10.00|390.00"));
        QCOMPARE(Shown(r, 2, 3), QStringLiteral("SO2"));

        // Still owing: total less received less returned above 0.
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("大于")));
        PressCellButton(c, 7, 2);
        TypeCell(c, 7, 3, QStringLiteral("0"));
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(DataRows(r), 1);
        QCOMPARE(r->TextMatrix(1, 3), QStringLiteral("SO1"));
        TypeCell(c, 7, 3, QString());

        // A customer's code typed becomes the name, and limits the list.
        TypeCell(c, 3, 3, QStringLiteral("C02"));
        QCOMPARE(c->TextMatrix(3, 3), QStringLiteral("西城百货"));
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(DataRows(r), 1);
        QCOMPARE(r->TextMatrix(1, 3), QStringLiteral("SO2"));

        // A text that matches no customer opens the picker; a pick replaces it.
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("C01")));
        TypeCell(c, 3, 3, QStringLiteral("东方"));
        QCOMPARE(c->TextMatrix(3, 3), QStringLiteral("东方商行"));
        // Closed without a choice, the cell keeps what it held.
        ui.ExpectModal(QStringLiteral("frmPop"));
        TypeCell(c, 3, 3, QStringLiteral("nobody"));
        QCOMPARE(c->TextMatrix(3, 3), QStringLiteral("东方商行"));
        // Typed text is looked up as typed: a trailing blank finds nothing.
        ui.ExpectModal(QStringLiteral("frmPop"));
        TypeCell(c, 3, 3, QStringLiteral("C01 "));
        QCOMPARE(c->TextMatrix(3, 3), QStringLiteral("东方商行"));
        // A salesperson by name, an order number; an apostrophe in a name is
        // no failure of the statement.
        TypeCell(c, 4, 3, QStringLiteral("张三"));
        TypeCell(c, 5, 3, QStringLiteral("so1"));
        QCOMPARE(c->TextMatrix(5, 3), QStringLiteral("SO1"));
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(DataRows(r), 1);
        book.Exec(QStringLiteral("update sCustomers set CustName='O''Neil' where CustID='C01'"));
        TypeCell(c, 3, 3, QStringLiteral("C01"));
        QCOMPARE(c->TextMatrix(3, 3), QStringLiteral("O'Neil"));
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(DataRows(r), 1);
        QCOMPARE(r->TextMatrix(1, 1), QStringLiteral("O'Neil"));

        // Printing: the grid under its own layout, mode 1.
        ui.ExpectModal(QStringLiteral("frmGPreview"));
        drive::Press(w, QStringLiteral("打印"));
        QCOMPARE(gPrintReportID, QStringLiteral("sReportEasy"));
        QCOMPARE(gPrintMode, 1);

        // Back to by item and to by customer: the start state again.
        w->optItem->click();
        w->optClient->click();
        QCOMPARE(drive::Row(c, 3).join(u'|'), QStringLiteral("3|客户名称|等于|"));
        QVERIFY(r->Rows() >= 13); // 13, and the blank rows that fill the grid's height
        QCOMPARE(DataRows(r), 0);
        QVERIFY(ui.Verify());
    }

    void conditionGridRules() {
        TestBook book;
        qb::SalesOfMarch(book);
        UiScript ui;
        frmSReportFixed* w = OpenQuery();
        FlexGrid* c = w->vsDefineFind;
        drive::Focus(c);
        // Row numbers, keywords and fixed operators stay as they are.
        for (auto cell : {std::pair{1, 0}, {1, 1}, {1, 2}, {3, 2}, {6, 1}}) {
            c->Select(cell.first, cell.second);
            QCOMPARE(c->Editable(), 0);
        }
        c->Select(6, 2);
        QVERIFY(c->Editable() != 0);
        QCOMPARE(c->ColComboList(2), QStringLiteral("..."));
        c->Select(6, 3);
        QCOMPARE(c->ColComboList(3), QString());
        c->Select(1, 3);
        QCOMPARE(c->ColComboList(3), QStringLiteral("..."));

        // A word that is no operator is refused.
        ui.ExpectMessage(QStringLiteral("表达式错误"));
        TypeCell(c, 6, 2, QStringLiteral("大约"));
        QCOMPARE(c->TextMatrix(6, 2), QString());
        TypeCell(c, 6, 2, QStringLiteral("小于等于"));
        QCOMPARE(c->TextMatrix(6, 2), QStringLiteral("小于等于"));

        // Dates: a date typed in any form is put in the stored form; a text
        // that is no date is said and the cell keeps the date it held, asked
        // again with it selected; an emptied cell stays empty.
        struct DateCase {
            int row;
            const char* typed;
            const char* stands;
            bool refused;
        } dates[] = {{1, "2005-3-1", "2005年03月01日", false},
                     {1, "20050302", "2005年03月02日", false},
                     {1, "abc", "2005年03月02日", true},
                     {2, "abc", "2024年03月15日", true},
                     {2, "2024/3/9", "2024年03月09日", false},
                     {2, "20241345", "2024年03月09日", true},
                     {1, "", "", false}};
        for (const DateCase& d : dates) {
            const QString typed = QString::fromUtf8(d.typed);
            if (d.refused) ui.ExpectMessage(QStringLiteral("“%1”不是有效的日期！").arg(typed));
            TypeCell(c, d.row, 3, typed);
            QApplication::processEvents();
            QCOMPARE(c->TextMatrix(d.row, 3), QString::fromUtf8(d.stands));
            QCOMPARE(c->IsEditing(), d.refused);
            if (d.refused) QCOMPARE(c->EditText(), QString::fromUtf8(d.stands));
        }

        // Numbers only, two decimals, no minus sign; a point alone is emptied.
        TypeCell(c, 6, 3, QStringLiteral("-1a2.345"));
        QCOMPARE(c->TextMatrix(6, 3), QStringLiteral("12.34"));
        ui.ExpectMessage(QStringLiteral("查询值必须是数字!"));
        TypeCell(c, 6, 3, QStringLiteral("."));
        QCOMPARE(c->TextMatrix(6, 3), QString());
        TypeCell(c, 8, 3, QStringLiteral("x7"));
        QCOMPARE(c->TextMatrix(8, 3), QStringLiteral("7"));
        // With the start date emptied, every audited order up to today.
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(DataRows(w->vsFGReport), 2);

        // The date picker opens on today, whatever the cell holds.
        c->SetTextMatrix(1, 3, QStringLiteral("2005年03月01日"));
        QDate opened;
        ui.ExpectModal(QStringLiteral("frmDate"), [&opened](QWidget* d) {
            auto* picker = qobject_cast<frmDate*>(d);
            opened = picker->MonthView1->Value();
            emit picker->MonthView1->DateClick(QDate(2024, 2, 10));
            return 0;
        });
        PressCellButton(c, 1, 3);
        QCOMPARE(opened, QDate(2024, 3, 15));
        QCOMPARE(c->TextMatrix(1, 3), QStringLiteral("2024年02月10日"));
        QVERIFY(ui.Verify());
    }

    void refusedQueryIsToldOnceAndKeepsTheList() {
        TestBook book;
        qb::SalesOfMarch(book);
        UiScript ui;
        frmSReportFixed* w = OpenQuery();
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(DataRows(w->vsFGReport), 2);
        book.Exec(QStringLiteral("drop table gEmployee"));
        ui.ExpectMessage(QStringLiteral("错误号: "));
        drive::Press(w, QStringLiteral("查询"));
        QVERIFY(ui.Messages().last().contains(QStringLiteral("  错误描述: ")));
        QCOMPARE(DataRows(w->vsFGReport), 2);
        QCOMPARE(w->vsFGReport->TextMatrix(1, 3), QStringLiteral("SO1"));
        QVERIFY(ui.Verify());
    }

    void receivablesListsOpenOrdersAndOpensOne() {
        TestBook book;
        qb::SalesOfMarch(book);
        book.Exec(QStringLiteral("delete from sOrder"));
        qb::Order(book, QStringLiteral("R2"), QStringLiteral("C02"), QStringLiteral("2024年03月02日"), 1000, 654.4, 0);
        qb::Order(book, QStringLiteral("R1"), QStringLiteral("C01"), QStringLiteral("2024年03月01日"), 12000, 0, 0);
        qb::Order(book, QStringLiteral("10"), QStringLiteral("C01"), QStringLiteral("2024年03月03日"), 50, 50, 0);
        qb::Order(book, QStringLiteral("9"), QStringLiteral("C01"), QStringLiteral("2024年03月03日"), 50, 50, 0);
        // Fully paid, unaudited and cash sales are not owed on.
        qb::Order(book, QStringLiteral("P1"), QStringLiteral("C01"), QStringLiteral("2024年03月04日"), 70, 0, 0, true,
                  QStringLiteral("订单"), true);
        qb::Order(book, QStringLiteral("U1"), QStringLiteral("C02"), QStringLiteral("2024年03月05日"), 80, 0, 0, false);
        qb::Order(book, QStringLiteral("X1"), QStringLiteral("C02"), QStringLiteral("2024年03月06日"), 90, 0, 0, true,
                  QStringLiteral("现款销售"));
        qb::OrderLine(book, QStringLiteral("R1"), 1, QStringLiteral("A"), 10, 1200, 4);
        qb::OrderLine(book, QStringLiteral("R1"), 2, QStringLiteral("A"), 0, 1200, 0);
        qb::OrderLine(book, QStringLiteral("U1"), 1, QStringLiteral("A"), 1, 80, 0);
        qb::OrderLine(book, QStringLiteral("R2"), 1, QStringLiteral("GONE"), 5, 200, 5);
        UiScript ui;
        gMenuKey = QStringLiteral("sReceivable");
        QPointer<frmSReceiveable> w =
            qobject_cast<frmSReceiveable*>(WindowRegistry::GetByName(QStringLiteral("frmSReceiveable")));
        QVERIFY(w);
        drive::Show(w);
        FlexGrid* g = w->vsResult;
        QVERIFY(w->OptOrder->isChecked());
        QCOMPARE(w->lblRec->text(), QStringLiteral("总应收款 ￥12,345.60"));
        QCOMPARE(drive::Row(g, 0).mid(0, 7).join(u'|'),
                 QStringLiteral("客户代码 |客户名称 |订单号 |销售日期 |总金额 |已收金额 |应收金额"));
        QVERIFY(g->ColHidden(7));
        // By customer name, then by order number (9 before 10).
        QStringList orders;
        for (int r = 1; r < g->Rows() && !g->TextMatrix(r, 2).isEmpty(); ++r) orders << g->TextMatrix(r, 2);
        QCOMPARE(orders.join(u','), QStringLiteral("9,10,R1,R2"));
        QCOMPARE(ShownRow(g, 4).mid(0, 7).join(u'|'),
                 QStringLiteral("C02|西城百货|R2|2024年03月02日|1,000.00|654.40|345.60"));

        // The shipment basis takes effect at the next query only.
        w->OptRun->click();
        QCOMPARE(w->lblRec->text(), QStringLiteral("总应收款 ￥12,345.60"));
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(drive::Row(g, 0).join(u'|'),
                 QStringLiteral("客户代码 |客户名称 |订单号 |销售日期 |总金额 |已发货金额 |未发货金额"));
        QCOMPARE(ShownRow(g, 1).join(u'|'),
                 QStringLiteral("C01|东方商行|R1|2024年03月01日|12,000.00|4,800.00|7,200.00"));
        QCOMPARE(ShownRow(g, 2).join(u'|'), QStringLiteral("C02|西城百货|U1|2024年03月05日|80.00|0.00|80.00"));
        QCOMPARE(g->TextMatrix(3, 2), QString());
        QCOMPARE(w->lblRec->text(), QStringLiteral("总发货金额 ￥4,800.00"));

        ui.ExpectModal(QStringLiteral("frmGPreview"));
        drive::Press(w, QStringLiteral("打印"));
        QCOMPARE(gPrintReportID, QStringLiteral("S7"));
        QCOMPARE(gPrintMode, 2);

        // A double-click on an empty row does nothing; on an order it opens
        // the order and the list goes.
        g->Select(5, 1);
        emit g->DblClick();
        QVERIFY(w);
        g->Select(1, 1);
        emit g->DblClick();
        QApplication::processEvents();
        QVERIFY(!w || !w->isVisible());
        auto* order = WindowRegistry::Find<frmSOrder>();
        QVERIFY(order);
        QCOMPARE(order->kvtSaleOrderID->Text(), QStringLiteral("R1"));
        QVERIFY(ui.Verify());
    }

    void receivablesWithoutOpenOrders() {
        TestBook book;
        UiScript ui;
        gMenuKey = QStringLiteral("sReceivable");
        auto* w = qobject_cast<frmSReceiveable*>(WindowRegistry::GetByName(QStringLiteral("frmSReceiveable")));
        drive::Show(w);
        w->OptRun->click();
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(drive::Row(w->vsResult, 0).join(u'|'),
                 QStringLiteral("客户代码 |客户名称 |订单号 |订购日期 |总金额 |已收金额 |应收金额"));
        QCOMPARE(w->vsResult->TextMatrix(1, 2), QString());
        QCOMPARE(w->lblRec->text(), QStringLiteral("总发货金额 ￥0.00"));
        QVERIFY(ui.Verify());
    }

    void receivablesTotalInFixedPoint_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("label");
        QStringList tenths;
        for (int i = 0; i < 1000; ++i) tenths << QStringLiteral("0.1");
        QTest::newRow("tenths") << tenths << QStringLiteral("总应收款 ￥100.00");
        QTest::newRow("negative") << QStringList{QStringLiteral("-5"), QStringLiteral("2.5"), QString()}
                                  << QStringLiteral("总应收款 ￥-2.50");
        QTest::newRow("overflow") << QStringList{QStringLiteral("900000000000000"), QStringLiteral("900000000000000")}
                                  << QStringLiteral("总应收款 ###########");
    }
    void receivablesTotalInFixedPoint() {
        QFETCH(QStringList, values);
        QFETCH(QString, label);
        QCOMPARE(ReceivablesTotalText(false, values), label);
    }
};

QTEST_MAIN(TestSalesQueries)
#include "test_sales_queries.moc"
