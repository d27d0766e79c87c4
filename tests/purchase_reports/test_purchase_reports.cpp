// The purchase report window as the purchase chooser and the report centre
// drive it: the hand-over variables set, formrefresh called, the grid read
// back; printing through the toolbar.
#include "common/kit/window_registry.h"
#include "platform/grid/flexgrid.h"
#include "purchase_book.h"
#include "reports/purchase/purchase_report.h"
#include "reports/purchase/purchase_report_blocks.h"
#include "reports/purchase/purchase_report_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QLabel>
#include <QTest>

namespace {

using drive::Shown;
using drive::DataEnd;
using drive::RowEmpty;

const QString kFrom = QStringLiteral("2024年03月01日");
const QString kTo = QStringLiteral("2024年03月31日");

void Open(frmPFixedReport* w, const QString& name, const QString& from = QString(), const QString& to = QString()) {
    gReportName = name;
    gReportDateFrom = from;
    gReportDateTo = to;
    w->formrefresh();
}

struct CellCheck {
    int row, col;
    QString text; // compared with the shown text
};

} // namespace

class TestPurchaseReports : public QObject {
    Q_OBJECT

private slots:
    void everyReportOnASmallBook() {
        TestBook book;
        pb::Standard(book);
        frmPFixedReport w;
        FlexGrid* g = w.vsResult;
        UiScript ui; // any message fails the test
        const QString all;
        struct Case {
            QString name, from, to;
            int end; // rows up to the last one shown, header included
            QVector<CellCheck> cells;
        } cases[] = {
            // ppp5: a receipt of 600.00 less a return of 100.00.
            {QStringLiteral("供应商采购汇总表"), kFrom, kTo, 3,
             {{1, 0, "S01"}, {1, 1, "东方五金"}, {1, 2, "500.00"}, {2, 0, "合计"}, {2, 2, "500.00"}}},
            // The order of PO2 lies before the range: its receipt in March is not counted.
            {QStringLiteral("供应商采购汇总表"), all, all, 4,
             {{2, 0, "S02"}, {2, 2, "300.00"}, {3, 0, "合计"}, {3, 2, "800.00"}}},
            {QStringLiteral("供应商采购汇总表"), QStringLiteral("2024年02月11日"), all, 3, {{2, 2, "500.00"}}},
            {QStringLiteral("供应商采购汇总表"), all, QStringLiteral("2024年02月29日"), 3,
             {{1, 0, "S02"}, {2, 2, "300.00"}}},
            // ppp6: the lines, the supplier's 小计 named in 类型, an empty row, 合计.
            {QStringLiteral("供应商采购明细表"), kFrom, kTo, 6,
             {{1, 2, "采购收货"},
              {1, 4, "RK1"},
              {1, 11, "600.00"},
              {2, 2, "采购退货"},
              {2, 9, "-1"},
              {2, 11, "-100.00"},
              {3, 0, "小计"},
              {3, 2, "东方五金"},
              {3, 11, "500.00"},
              {4, 0, ""},
              {5, 0, "合计"},
              {5, 11, "500.00"}}},
            {QStringLiteral("货品采购汇总表"), kFrom, kTo, 3,
             {{1, 0, "A"}, {1, 3, "个"}, {1, 4, "9"}, {1, 5, "500.00"}, {2, 4, "9"}, {2, 5, "500.00"}}},
            {QStringLiteral("货品采购明细表"), kFrom, kTo, 6,
             {{2, 4, "采购退货"},
              {2, 7, "东方五金"},
              {3, 0, "小计"},
              {3, 1, "台灯"},
              {3, 8, "9"},
              {3, 10, "500.00"},
              {5, 0, "合计"},
              {5, 10, "500.00"}}},
            {QStringLiteral("业务员采购汇总表"), kFrom, kTo, 3,
             {{1, 0, "王一"}, {1, 1, "E1"}, {1, 2, "500.00"}, {2, 2, "500.00"}}},
            {QStringLiteral("业务员采购明细表"), kFrom, kTo, 6,
             {{1, 5, "东方五金"}, {3, 0, "小计"}, {3, 1, "王一"}, {3, 6, "500.00"}, {5, 0, "合计"}}},
            {QStringLiteral("月度采购统计表"), all, all, 4,
             {{1, 0, "2024"}, {1, 1, "2"}, {1, 2, "300.00"}, {2, 1, "3"}, {2, 2, "500.00"}, {3, 2, "800.00"}}},
            {QStringLiteral("采购订单执行情况表"), all, all, 4,
             {{3, 0, "合计"}, {3, 3, "1,300.00"}, {3, 4, "300.00"}}},
            {QStringLiteral("采购订单执行情况表"), kFrom, all, 3, {{1, 0, "PO1"}, {1, 1, "东方五金"}, {1, 3, "1,000.00"}}},
            // ppp12: paid = order − owed − offsetting returns; a cash refund is not counted.
            {QStringLiteral("供应商采购订单欠款表"), kFrom, kTo, 4,
             {{1, 0, "S01"},
              {1, 3, "PO1"},
              {1, 4, "1,000.00"},
              {1, 5, "500.00"},
              {1, 6, "200.00"},
              {1, 7, "300.00"},
              {2, 0, "小计"},
              {2, 5, "500.00"},
              {3, 0, "合计"},
              {3, 7, "300.00"}}},
            // ppp1: receipts only (the return is not subtracted here).
            {QStringLiteral("供应商采购订单汇总表"), kFrom, kTo, 3,
             {{1, 2, "1,000.00"}, {1, 3, "600.00"}, {1, 4, "400.00"}, {2, 0, "合计"}, {2, 4, "400.00"}}},
            {QStringLiteral("供应商采购订单汇总表"), all, all, 4,
             {{2, 0, "S02"}, {2, 4, "0.00"}, {3, 2, "1,300.00"}, {3, 3, "900.00"}, {3, 4, "400.00"}}},
            {QStringLiteral("货品采购订单汇总表"), kFrom, kTo, 3,
             {{1, 0, "A"}, {1, 3, "15"}, {1, 4, "1,000.00"}, {2, 0, "合计"}, {2, 4, "1,000.00"}}},
            // ppp4: the item's 小计 carries the order number above it, then an empty row.
            {QStringLiteral("货品采购订单明细表"), kFrom, kTo, 6,
             {{1, 3, "PO1"},
              {3, 0, "小计"},
              {3, 3, "PO1"},
              {3, 5, "15"},
              {3, 6, "1,000.00"},
              {5, 0, "合计"},
              {5, 6, "1,000.00"}}},
        };
        for (const Case& c : cases) {
            Open(&w, c.name, c.from, c.to);
            const QString where = c.name + QLatin1Char(' ') + c.from + QLatin1Char('-') + c.to;
            QVERIFY2(DataEnd(g) == c.end, qPrintable(where + QStringLiteral(": rows %1").arg(DataEnd(g))));
            for (const CellCheck& k : c.cells)
                QVERIFY2(Shown(g, k.row, k.col) == k.text,
                         qPrintable(where + QStringLiteral(" (%1,%2): ").arg(k.row).arg(k.col) + Shown(g, k.row, k.col)));
            // Total rows are bold.
            QVERIFY2(g->Cell(flexcpFontBold, c.end - 1, 0).toBool(), qPrintable(where));
        }
        QVERIFY(ui.Verify());
    }

    void windowShowsTheReportOfTheName() {
        TestBook book;
        pb::Standard(book);
        gReportName.clear();
        frmPFixedReport w;
        QCOMPARE(w.windowTitle(), QString()); // nothing named yet: no report
        Open(&w, QStringLiteral("供应商采购明细表"), kFrom, kTo);
        QCOMPARE(w.windowTitle(), QStringLiteral("供应商采购明细表"));
        QCOMPARE(w.lblHead->text(), QStringLiteral("供应商采购明细表"));
        QCOMPARE(w.strReportID, QStringLiteral("ppp6"));
        FlexGrid* g = w.vsResult;
        QVERIFY(g->ColHidden(1));
        QVERIFY(g->ColWidth(6) >= 1500);
        QCOMPARE(g->ColAlignment(8), int(flexAlignCenterCenter));
        QCOMPARE(g->ColAlignment(11), int(flexAlignRightCenter));
        int r1, c1, r2, c2;
        g->MergedRange(1, 0, &r1, &c1, &r2, &c2); // the supplier's two lines share one name cell
        QCOMPARE(r1, 1);
        QCOMPARE(r2, 2);

        // ppp11: the audit flag as a centred check box.
        Open(&w, QStringLiteral("采购订单执行情况表"));
        QCOMPARE(g->ColDataType(5), int(flexDTBoolean));
        QCOMPARE(g->ColAlignment(5), int(flexAlignCenterCenter));
        QVERIFY(!g->ColHidden(1));
    }

    void reusedWindowShowsNothingOfTheLastReport() {
        TestBook book;
        pb::Standard(book);
        frmPFixedReport fresh;
        Open(&fresh, QStringLiteral("供应商采购汇总表"), kFrom, kTo);
        frmPFixedReport w;
        FlexGrid* g = w.vsResult;
        Open(&w, QStringLiteral("供应商采购明细表"), kFrom, kTo);
        QVERIFY(g->ColHidden(1));
        Open(&w, QStringLiteral("供应商采购汇总表"), kFrom, kTo);
        QCOMPARE(g->Cols(), 3);
        for (int c = 0; c < 3; ++c) QCOMPARE(g->ColWidth(c), fresh.vsResult->ColWidth(c));
        QVERIFY(!g->ColHidden(1));
        QVERIFY(!g->MergeCol(0));
        QCOMPARE(DataEnd(g), 3);
        QVERIFY(!g->IsSubtotal(1));
        QVERIFY(!g->Cell(flexcpFontBold, 1, 0).toBool());

        // A range without orders: the header alone, no "合计".
        Open(&w, QStringLiteral("供应商采购订单欠款表"), QStringLiteral("2025年01月01日"));
        QCOMPARE(DataEnd(g), 1);
        QCOMPARE(g->TextMatrix(0, 7), QStringLiteral("欠款金额"));
        for (int r = 1; r < g->Rows(); ++r) QVERIFY(!g->IsSubtotal(r));
        Open(&w, QStringLiteral("供应商采购汇总表"), QStringLiteral("2025年01月01日"));
        QCOMPARE(DataEnd(g), 1);
        QCOMPARE(g->TextMatrix(0, 2), QStringLiteral("实收货金额"));
    }

    void subtotalRowsAreTheGridsOwn() {
        // An item without a name makes data rows whose second cell is empty
        // (ppp8, ppp4): they are neither labelled nor followed by an empty
        // row; only the grid's own group totals are, never "合计".
        TestBook book;
        pb::Standard(book);
        pb::Item(book, QStringLiteral("C"), QString());
        pb::Order(book, QStringLiteral("PO3"), QStringLiteral("S01"), QStringLiteral("2024年03月10日"), 50, 50);
        pb::OrderLine(book, QStringLiteral("PO3"), 1, QStringLiteral("C"), 5, 50);
        pb::Receipt(book, QStringLiteral("RK3"), QStringLiteral("PO3"), QStringLiteral("2024年03月12日"),
                    QStringLiteral("C"), 5, 50);
        frmPFixedReport w;
        FlexGrid* g = w.vsResult;

        Open(&w, QStringLiteral("货品采购明细表"), kFrom, kTo);
        // A: two lines, 小计, empty; C: one line, 小计, empty; 合计.
        QCOMPARE(g->TextMatrix(5, 0), QStringLiteral("C"));
        QVERIFY(g->TextMatrix(5, 1).isEmpty());
        QCOMPARE(g->TextMatrix(5, 4), QStringLiteral("采购收货"));
        QVERIFY(!g->IsSubtotal(5));
        QVERIFY(!g->Cell(flexcpFontBold, 5, 0).toBool());
        QCOMPARE(g->TextMatrix(6, 0), QStringLiteral("小计"));
        QCOMPARE(Shown(g, 6, 10), QStringLiteral("50.00"));
        QVERIFY(RowEmpty(g, 7));
        QCOMPARE(g->TextMatrix(8, 0), QStringLiteral("合计"));
        QCOMPARE(Shown(g, 8, 10), QStringLiteral("550.00"));
        QCOMPARE(DataEnd(g), 9);

        Open(&w, QStringLiteral("货品采购订单明细表"), kFrom, kTo);
        QCOMPARE(g->TextMatrix(5, 0), QStringLiteral("C"));
        QCOMPARE(g->TextMatrix(5, 3), QStringLiteral("PO3"));
        QVERIFY(!g->IsSubtotal(5));
        QCOMPARE(g->TextMatrix(6, 0), QStringLiteral("小计"));
        QCOMPARE(g->TextMatrix(6, 3), QStringLiteral("PO3"));
        QVERIFY(RowEmpty(g, 7));
        QCOMPARE(g->TextMatrix(8, 0), QStringLiteral("合计"));
        QCOMPARE(Shown(g, 8, 6), QStringLiteral("1,050.00"));
        QCOMPARE(DataEnd(g), 9); // no empty row after 合计
    }

    void receivedAmountOfAnItemCountsOnce() {
        // PO1 holds two lines of item A (600.00 and 400.00); 600.00 of A was
        // received. It shows on the first line only.
        TestBook book;
        pb::Standard(book);
        frmPFixedReport w;
        FlexGrid* g = w.vsResult;
        Open(&w, QStringLiteral("供应商采购订单明细表"), kFrom, kTo);
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("采购订单"));
        QCOMPARE(Shown(g, 1, 9), QStringLiteral("600.00"));
        QCOMPARE(Shown(g, 1, 10), QStringLiteral("600.00"));
        QCOMPARE(Shown(g, 1, 11), QStringLiteral("0.00"));
        QCOMPARE(Shown(g, 2, 9), QStringLiteral("400.00"));
        QVERIFY(g->TextMatrix(2, 10).isEmpty());
        QCOMPARE(Shown(g, 2, 11), QStringLiteral("400.00"));
        QCOMPARE(g->TextMatrix(3, 0), QStringLiteral("小计"));
        QCOMPARE(Shown(g, 3, 9), QStringLiteral("1,000.00"));
        QCOMPARE(Shown(g, 3, 10), QStringLiteral("600.00"));
        QCOMPARE(Shown(g, 3, 11), QStringLiteral("400.00"));
        QCOMPARE(g->TextMatrix(4, 0), QStringLiteral("合计"));
        QCOMPARE(Shown(g, 4, 10), QStringLiteral("600.00"));
        QCOMPARE(DataEnd(g), 5);
    }

    void mergedFiguresMatchCodesWithoutRegardToCase() {
        // The order names its supplier in small letters; the receipts are
        // summed under the supplier's own code. The book holds them the same.
        TestBook book;
        pb::Standard(book);
        book.Exec(QStringLiteral("update pOrder set SupplierID='s01' where POrderID='PO1'"));
        frmPFixedReport w;
        FlexGrid* g = w.vsResult;
        Open(&w, QStringLiteral("供应商采购订单汇总表"), kFrom, kTo);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("s01"));
        QCOMPARE(Shown(g, 1, 3), QStringLiteral("600.00"));
        QCOMPARE(Shown(g, 1, 4), QStringLiteral("400.00"));
    }

    void refusedBuildIsToldOnceAndTheWindowKeepsItsReport() {
        TestBook book;
        pb::Standard(book);
        frmPFixedReport w;
        Open(&w, QStringLiteral("供应商采购汇总表"), kFrom, kTo);
        book.Exec(QStringLiteral("drop table pReturn"));
        UiScript ui;
        ui.ExpectMessage(QStringLiteral("错误号: "));
        Open(&w, QStringLiteral("供应商采购订单欠款表"), kFrom, kTo);
        QVERIFY(ui.Verify());
        QCOMPARE(ui.Messages().size(), 1);
        QVERIFY(ui.Messages().first().contains(QStringLiteral("  错误描述: ")));
        QCOMPARE(w.windowTitle(), QStringLiteral("供应商采购汇总表"));
        QCOMPARE(w.strReportID, QStringLiteral("ppp5"));
        QCOMPARE(w.vsResult->Cols(), 3);
        QCOMPARE(Shown(w.vsResult, 1, 2), QStringLiteral("500.00"));
    }

    void unknownNameKeepsTheKey() {
        TestBook book;
        pb::Standard(book);
        gReportName.clear();
        frmPFixedReport fresh;
        UiScript ui;
        Open(&fresh, QStringLiteral("没有这张表"));
        QCOMPARE(fresh.windowTitle(), QStringLiteral("没有这张表"));
        QVERIFY(fresh.strReportID.isEmpty());
        QCOMPARE(DataEnd(fresh.vsResult), 1);
        // A window that shows a report keeps its key and builds it again.
        Open(&fresh, QStringLiteral("供应商采购汇总表"), kFrom, kTo);
        Open(&fresh, QStringLiteral("没有这张表"), kFrom, kTo);
        QCOMPARE(fresh.strReportID, QStringLiteral("ppp5"));
        QCOMPARE(Shown(fresh.vsResult, 1, 2), QStringLiteral("500.00"));
        QVERIFY(ui.Verify());
    }

    void printUsesTheStoredKeyAndMode() {
        TestBook book;
        pb::Standard(book);
        // The purchase chooser writes report 12's key upper-cased.
        book.Exec(QStringLiteral("update gReport set ReportID='PPP12' where ReportID='ppp12' and Type=0"));
        frmPFixedReport w;
        UiScript ui;
        struct Case {
            QString name, key;
            int mode;
        } cases[] = {{QStringLiteral("供应商采购订单汇总表"), QStringLiteral("ppp1"), 1},
                     {QStringLiteral("供应商采购订单明细表"), QStringLiteral("ppp2"), 1},
                     {QStringLiteral("供应商采购订单欠款表"), QStringLiteral("PPP12"), 2},
                     {QStringLiteral("月度采购统计表"), QStringLiteral("ppp13"), 2}};
        for (const Case& c : cases) {
            Open(&w, c.name, kFrom, kTo);
            ui.ExpectModal(QStringLiteral("frmGPreview"));
            drive::Press(&w, QStringLiteral("打印"));
            QVERIFY(ui.Verify());
            QCOMPARE(gPrintReportID, c.key);
            QCOMPARE(gPrintMode, c.mode);
            QCOMPARE(gPrintModule, QStringLiteral("Purchase"));
        }
        // Ctrl+P prints as the toolbar word does; Ctrl+Q closes.
        Open(&w, QStringLiteral("供应商采购订单欠款表"), kFrom, kTo);
        QCOMPARE(Shown(w.vsResult, 1, 5), QStringLiteral("500.00")); // "PPP12" builds report 12
        ui.ExpectModal(QStringLiteral("frmGPreview"));
        drive::Key(&w, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(ui.Verify());
        w.show();
        drive::Key(&w, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!w.isVisible());
    }

    void oneWindowPerReportName() {
        TestBook book;
        pb::Standard(book);
        RegisterPurchaseReportWindows();
        gReportName = QStringLiteral("供应商采购汇总表");
        gReportDateFrom = kFrom;
        gReportDateTo = kTo;
        QWidget* first = WindowRegistry::MakeFurther(QStringLiteral("frmPFixedReport"));
        QVERIFY(first);
        QMetaObject::invokeMethod(first, "formrefresh");
        QCOMPARE(WindowRegistry::FindByCaption(QStringLiteral("frmPFixedReport"), gReportName), first);
        QVERIFY(WindowRegistry::Instances(QStringLiteral("frmPFixedReport")).contains(first));
        // The report centre's default instance is another window.
        QWidget* centre = WindowRegistry::GetByName(QStringLiteral("frmPFixedReport"));
        QVERIFY(centre && centre != first);
        WindowRegistry::CloseAll();
    }
};

QTEST_MAIN(TestPurchaseReports)
#include "test_purchase_reports.moc"
