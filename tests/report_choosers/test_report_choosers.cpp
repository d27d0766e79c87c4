// The three report choosers as users meet them: the catalogue upkeep each
// runs when it opens, the list and its order, the date boxes, the inventory
// filters, and opening a report in its own window, once per report name.
#include "chooser_driver.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/month_view.h"
#include "reports/choosers/inventory_report_chooser.h"
#include "reports/choosers/purchase_report_chooser.h"
#include "reports/choosers/sales_report_chooser.h"
#include "reports/fixed/fixed_report_windows.h"
#include "reports/purchase/purchase_report.h"
#include "reports/purchase/purchase_report_windows.h"
#include "purchase_reports/purchase_book.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

// Stands in for a report window: records each refresh with what was handed
// over and whether the window was already showing.
class FakeReportWindow : public QWidget {
    Q_OBJECT
public:
    static inline QStringList calls;
    Q_INVOKABLE void formrefresh() {
        setWindowTitle(gReportName);
        calls << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(gReportName, gReportDateFrom, gReportDateTo, gReportWareHouse, gReportItem,
                          isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }
};

namespace {

QStringList ListedNames(ReportChooser* c) {
    QStringList out;
    for (int r = 0; r < c->vsReport->Rows(); ++r)
        if (!c->vsReport->TextMatrix(r, 0).isEmpty()) out << c->vsReport->TextMatrix(r, 0);
    return out;
}

void SetDates(ReportChooser* c, const QString& from, const QString& to) {
    drive::Type(c->kvtStartdate, from);
    drive::Type(c->kvtEnddate, to);
}

const QDateTime kNow(QDate(2025, 7, 16), QTime(10, 0));

} // namespace

class TestReportChoosers : public QObject {
    Q_OBJECT

private slots:
    void init() { rt::SetToday(kNow); }
    void cleanup() {
        WindowRegistry::CloseAll();
        QApplication::processEvents();
        rt::SetToday(QDateTime());
    }

    // The sales upkeep runs at every opening: the order-list reports once
    // each, a name the user gave kept, SSS12 named again, SSS10 and SSS13 gone.
    void salesCatalogueKeptAcrossOpenings() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        book.Exec(QStringLiteral("delete from gReport where ReportID in ('SSS15','SSS16')"));
        book.Exec(QStringLiteral("update gReport set ReportName='我的订单汇总' where ReportID='SSS14'"));
        book.Exec(QStringLiteral("update gReport set ReportName='旧名',Description=null where ReportID='SSS12'"));
        for (int visit = 0; visit < 2; ++visit) {
            frmSfixreport c;
            drive::Show(&c);
            QCOMPARE(c.windowTitle(), QStringLiteral("销售报表"));
            const QStringList names = ListedNames(&c);
            QCOMPARE(names.first(), QStringLiteral("客户销售汇总表"));
            QVERIFY(names.contains(QStringLiteral("我的订单汇总")));
            QVERIFY(!names.contains(QStringLiteral("销售订单执行情况表"))); // SSS10
            QVERIFY(!names.contains(QStringLiteral("销售发货明细表")));     // SSS13
            // SSS11 comes after SSS9 and before SSS12: the number, not the text.
            QVERIFY(names.indexOf(QStringLiteral("销售订单毛利表")) < names.indexOf(QStringLiteral("月度销售统计表")));
            QCOMPARE(names.last(), QStringLiteral("货品销售订单明细表"));
        }
        for (const char* id : {"SSS14", "SSS15", "SSS16", "SSS17"})
            QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='%1' and Type=0").arg(id)), 1);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID in ('SSS10','SSS13')")), 0);
        QCOMPARE(book.Scalar(QStringLiteral("select ReportName from gReport where ReportID='SSS14'")).toString(),
                 QStringLiteral("我的订单汇总"));
        QCOMPARE(book.Scalar(QStringLiteral("select ReportName||'/'||Description from gReport where ReportID='SSS12'"))
                     .toString(),
                 QStringLiteral("客户销售订单欠款表/统计一段时间客户销售订单欠款情况"));
        QCOMPARE(book.Scalar(QStringLiteral("select Description from gReport where ReportID='SSS16'")).toString(),
                 QStringLiteral("统计一段时间货品销售订单汇总情况"));
    }

    // Each chooser opened by its menu or navigator key brings its help page.
    void helpPages() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        const struct {
            const char* key;
            int page;
        } cases[] = {{"sReportFixed", 10901},
                     {"SReportFixed", 10901},
                     {"pReport", 30801},
                     {"PReport", 30801},
                     {"iReport", 40601}};
        for (const auto& k : cases) {
            gMenuKey = QString::fromLatin1(k.key);
            std::unique_ptr<ReportChooser> c;
            if (gMenuKey.startsWith(u's', Qt::CaseInsensitive)) c.reset(new frmSfixreport);
            if (gMenuKey.startsWith(u'p', Qt::CaseInsensitive)) c.reset(new frmPreport);
            if (gMenuKey.startsWith(u'i', Qt::CaseInsensitive)) c.reset(new frmIFixreport);
            QCOMPARE(FormHelpContextID(c.get()), k.page);
            QVERIFY(QFile::exists(QStringLiteral(KV_SOURCE_DIR "/resources/help/%1.html").arg(k.page)));
        }
    }

    // The purchase list: ppp10 after ppp9, a key stored "PPP12" listed and
    // renamed; a book without ppp12 gets none; a Null description shows empty.
    void purchaseListAndUpkeep() {
        {
            TestBook book;
            book.LoginAs();
            UiScript ui;
            book.Exec(QStringLiteral("update gReport set ReportID='PPP12',ReportName='旧名' where ReportID='ppp12'"));
            book.Exec(QStringLiteral("update gReport set Description=null where ReportID='ppp3'"));
            frmPreport c;
            drive::Show(&c);
            QCOMPARE(c.windowTitle(), QStringLiteral("采购统计报表"));
            const QStringList names = ListedNames(&c);
            QCOMPARE(names.size(), 13);
            QCOMPARE(names.at(8), QStringLiteral("业务员采购汇总表"));      // ppp9
            QCOMPARE(names.at(9), QStringLiteral("业务员采购明细表"));      // ppp10
            QCOMPARE(names.at(11), QStringLiteral("供应商采购订单欠款表")); // PPP12, renamed
            QCOMPARE(c.lblDescription->text(), QStringLiteral("统计一段时间各供应商的订货、已收货及未收货金额"));
            chooser::Click(&c, QStringLiteral("货品采购订单汇总表"));
            QCOMPARE(c.lblDescription->text(), QString());
            chooser::Click(&c, QStringLiteral("供应商采购订单欠款表"));
            QCOMPARE(c.lblDescription->text(), QStringLiteral("统计一段时间供应商采购订单欠款情况"));
        }
        TestBook book;
        book.LoginAs();
        UiScript ui;
        book.Exec(QStringLiteral("delete from gReport where ReportID='ppp12'"));
        frmPreport c;
        QCOMPARE(ListedNames(&c).size(), 12);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='ppp12'")), 0);
    }

    void inventoryUpkeep_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<int>("iii11");
        QTest::addColumn<int>("iii12");
        QTest::newRow("both present") << QString() << 1 << 1;
        QTest::newRow("neither: both added") << QStringLiteral("'iii11','iii12'") << 1 << 1;
        QTest::newRow("one present: none added") << QStringLiteral("'iii12'") << 1 << 0;
    }

    // iii11 and iii12 are added only to a book that has neither; iii10 is
    // never listed; the list keeps its 50 rows.
    void inventoryUpkeep() {
        QFETCH(QString, removed);
        QFETCH(int, iii11);
        QFETCH(int, iii12);
        TestBook book;
        book.LoginAs();
        UiScript ui;
        if (!removed.isEmpty()) book.Exec(QStringLiteral("delete from gReport where ReportID in (%1)").arg(removed));
        book.Exec(QStringLiteral("update gReport set Description='x' where ReportID in ('iii1','iii3')"));
        frmIFixreport c;
        drive::Show(&c);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='iii11' and Type=0")), iii11);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='iii12' and Type=0")), iii12);
        QCOMPARE(book.Scalar(QStringLiteral("select Description from gReport where ReportID='iii3'")).toString(),
                 QStringLiteral("统计超额货品报警表情况"));
        QCOMPARE(c.vsReport->Rows(), 50);
        const QStringList names = ListedNames(&c);
        QCOMPARE(names.first(), QStringLiteral("库存数量明细表"));
        QCOMPARE(c.lblDescription->text(), QStringLiteral("统计库存数量明细表情况"));
        QVERIFY(!names.contains(QStringLiteral("其它出入库明细表"))); // iii10
        QCOMPARE(names.last(), iii12 ? QStringLiteral("库存汇总表") : QStringLiteral("库存明细表"));
    }

    // One window per report name: the same report chosen again refreshes
    // that window with the new range and restores it; another report gets a
    // window of its own. Enter on a name opens it too.
    void salesReportWindowOncePerName() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        RegisterFixedReportWindows();
        frmSfixreport c;
        drive::Show(&c);
        SetDates(&c, QStringLiteral("2025年01月01日"), QStringLiteral("2025年06月30日"));
        chooser::DoubleClick(&c, QStringLiteral("客户销售汇总表"));
        QList<QWidget*> open = WindowRegistry::Instances(QStringLiteral("frmSReport"));
        QCOMPARE(open.size(), 1);
        QWidget* report = open.first();
        QCOMPARE(report->windowTitle(), QStringLiteral("客户销售汇总表"));
        QVERIFY(report->isVisible());
        report->showMinimized();

        SetDates(&c, QStringLiteral("2024年01月01日"), QStringLiteral("2024年12月31日"));
        drive::Show(&c);
        chooser::DoubleClick(&c, QStringLiteral("客户销售汇总表"));
        open = WindowRegistry::Instances(QStringLiteral("frmSReport"));
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first(), report);
        QVERIFY(!report->isMinimized());
        QCOMPARE(gReportDateFrom, QStringLiteral("2024年01月01日"));

        drive::Show(&c);
        chooser::Click(&c, QStringLiteral("货品销售汇总表"));
        drive::Key(&c, Qt::Key_Return);
        open = WindowRegistry::Instances(QStringLiteral("frmSReport"));
        QCOMPARE(open.size(), 2);
        QCOMPARE(open.last()->windowTitle(), QStringLiteral("货品销售汇总表"));
        // The chooser stays open.
        QVERIFY(c.isVisible());
    }

    // What is handed over, and the order of showing and refreshing a new
    // window: the sales window is refreshed first, the others shown first.
    // Purchase and sales requests leave the inventory filters alone; a
    // report window class nobody registered opens nothing.
    void handOverAndOpeningOrder() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        FakeReportWindow::calls.clear();
        gReportWareHouse = QStringLiteral("W9");
        gReportItem = QStringLiteral("I9");
        {
            frmPreport p;
            drive::Show(&p);
            // Nothing has registered the purchase report window yet (the
            // purchase test below does): a choice opens nothing.
            QVERIFY(!WindowRegistry::HasMaker(QStringLiteral("frmPFixedReport")));
            chooser::DoubleClick(&p, QStringLiteral("供应商采购汇总表"));
            QCOMPARE(gReportName, QStringLiteral("供应商采购汇总表"));
            QVERIFY(WindowRegistry::Instances(QStringLiteral("frmPFixedReport")).isEmpty());
            WindowRegistry::RegisterMaker(QStringLiteral("frmPFixedReport"), [] { return new FakeReportWindow; });
            // A start after the end goes over as typed.
            SetDates(&p, QStringLiteral("2025年05月01日"), QStringLiteral("2025年04月01日"));
            chooser::DoubleClick(&p, QStringLiteral("供应商采购汇总表"));
            chooser::DoubleClick(&p, QStringLiteral("供应商采购汇总表"));
        }
        WindowRegistry::RegisterMaker(QStringLiteral("frmSReport"), [] { return new FakeReportWindow; });
        frmSfixreport s;
        drive::Show(&s);
        chooser::DoubleClick(&s, QStringLiteral("货品销售汇总表"));
        QCOMPARE(FakeReportWindow::calls,
                 QStringList({QStringLiteral("供应商采购汇总表|2025年05月01日|2025年04月01日|W9|I9|shown"),
                              QStringLiteral("供应商采购汇总表|2025年05月01日|2025年04月01日|W9|I9|shown"),
                              QStringLiteral("货品销售汇总表|2025年07月01日|2025年07月16日|W9|I9|hidden")}));
        QCOMPARE(WindowRegistry::Instances(QStringLiteral("frmPFixedReport")).size(), 1);
        RegisterFixedReportWindows();
    }

    void dateBoxes_data() {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("startAfter");
        QTest::addColumn<QString>("endAfter");
        // Whether the box typed into is asked again: a text typed that is no date.
        QTest::addColumn<bool>("startAsked");
        QTest::addColumn<bool>("endAsked");
        QTest::newRow("sales: no dates") << 0 << QStringLiteral("abc") << QStringLiteral("x")
                                         << QStringLiteral("2025年07月01日") << QStringLiteral("2025年07月10日") << true
                                         << true;
        QTest::newRow("sales: other forms")
            << 0 << QStringLiteral("2024-3-5") << QStringLiteral("2024/12/31") << QStringLiteral("2024年03月05日")
            << QStringLiteral("2024年12月31日") << false << false;
        QTest::newRow("purchase: empty") << 1 << QStringLiteral("  ") << QStringLiteral("  ")
                                         << QStringLiteral("2025年07月01日") << QStringLiteral("2025年07月16日")
                                         << false << false;
        QTest::newRow("inventory: no dates")
            << 2 << QStringLiteral("2025-02-30") << QStringLiteral("abc") << QStringLiteral("2025年07月01日")
            << QStringLiteral("2025年07月10日") << true << true;
        QTest::newRow("inventory: other forms")
            << 2 << QStringLiteral("2024-3-5") << QStringLiteral("2024-3-6") << QStringLiteral("2024年03月05日")
            << QStringLiteral("2024年03月06日") << false << false;
    }

    // A start box left blank becomes the first of the month, an end box
    // today; a date typed another way is written yyyy年mm月dd日. Enter moves
    // from box to box, but a text typed that is no date is said, put back to
    // the day the box held (the one picked) and keeps the keyboard in its
    // box, its day selected, for the date typed next.
    void dateBoxes() {
        QFETCH(int, area);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, startAfter);
        QFETCH(QString, endAfter);
        QFETCH(bool, startAsked);
        QFETCH(bool, endAsked);
        TestBook book;
        book.LoginAs();
        UiScript ui;
        std::unique_ptr<ReportChooser> c;
        if (area == 0) c.reset(new frmSfixreport);
        if (area == 1) c.reset(new frmPreport);
        if (area == 2) {
            c.reset(new frmIFixreport);
            chooser::Click(c.get(), QStringLiteral("仓库盘盈统计表")); // shows the dates
        }
        drive::Show(c.get());
        QCOMPARE(c->kvtStartdate->Text(), QStringLiteral("2025年07月01日"));
        QCOMPARE(c->kvtEnddate->Text(), QStringLiteral("2025年07月16日"));
        // The calendar of the box's button, in the area's colours.
        QString pickerArea;
        ui.ExpectModal(QStringLiteral("frmDate"), [&pickerArea](QWidget* w) {
            auto* d = qobject_cast<frmDate*>(w);
            pickerArea = d->appMod;
            emit d->MonthView1->DateClick(QDate(2025, 7, 10));
            return 0;
        });
        emit c->kvtEnddate->BtnClick();
        QCOMPARE(c->kvtEnddate->Text(), QStringLiteral("2025年07月10日"));
        QVERIFY(!pickerArea.isEmpty());
        QCOMPARE(pickerArea, ControlTag(c.get()));
        const auto said = [&ui](const QString& typed) {
            ui.ExpectMessage(QStringLiteral("“%1”不是有效的日期！").arg(typed));
        };
        if (startAsked) said(start);
        drive::Type(c->kvtStartdate, start);
        drive::Hit(c.get(), Qt::Key_Return);
        QCOMPARE(ActiveControl(c.get()), startAsked ? c->kvtStartdate : c->kvtEnddate);
        QCOMPARE(c->kvtStartdate->Text(), startAfter);
        if (endAsked) said(end);
        drive::Type(c->kvtEnddate, end);
        drive::Focus(c->vsReport);
        QCoreApplication::processEvents();
        QCOMPARE(ActiveControl(c.get()), endAsked ? static_cast<QWidget*>(c->kvtEnddate) : c->vsReport);
        QCOMPARE(c->kvtEnddate->Text(), endAfter);
        QVERIFY(ui.Verify());
    }

    // The apostrophe and the semicolon cannot be typed into the purchase and
    // sales choosers; the inventory chooser takes them and its look-ups
    // quote them.
    void refusedCharacters() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        frmSfixreport s;
        drive::Show(&s);
        drive::Type(s.kvtStartdate, QStringLiteral("20'25;"));
        QCOMPARE(s.kvtStartdate->Text(), QStringLiteral("2025"));
        frmIFixreport i;
        drive::Show(&i);
        chooser::Click(&i, QStringLiteral("库存明细表"));
        drive::Type(i.kvtItem, QStringLiteral("a'b;"));
        QCOMPARE(i.kvtItem->Text(), QStringLiteral("a'b;"));
        // An item of nothing: said, emptied and asked again.
        ui.ExpectMessage(QStringLiteral("“a'b;”不存在！"));
        drive::Focus(i.kvtWareHouse);
        QCOMPARE(i.kvtItem->Text(), QString());
        QVERIFY(ui.Verify());
    }

    // The item box forgets the code of an earlier pick as soon as its text is
    // edited, and resolves the text again when it is left, as the warehouse
    // box does; the report is then limited to what the box shows.
    void inventoryFilters() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        book.Exec(QStringLiteral("insert into iItem(ItemID,ItemName) values('A01','螺丝'),('A02','螺母')"));
        book.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag) values"
                                 "('01','主仓',1),('02','旧仓',0)"));
        WindowRegistry::RegisterMaker(QStringLiteral("frmIReport"), [] { return new FakeReportWindow; });
        FakeReportWindow::calls.clear();
        frmIFixreport c;
        drive::Show(&c);
        QVERIFY(!c.Frame1->isVisible()); // iii1 first: no filters
        QVERIFY(!c.Frame2->isVisible());
        chooser::Click(&c, QStringLiteral("库存明细表"));
        QCOMPARE(c.strReportID, QStringLiteral("iii11"));
        QVERIFY(c.Frame1->isVisible());
        QVERIFY(c.Frame2->isVisible());

        // The item picked from the list, then its text edited.
        ui.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("A01")));
        emit c.kvtItem->BtnClick();
        QCOMPARE(c.kvtItem->Text(), QStringLiteral("螺丝"));
        QCOMPARE(ControlTag(c.kvtItem), QStringLiteral("A01"));
        drive::Type(c.kvtItem, QStringLiteral("螺母"));
        QCOMPARE(ControlTag(c.kvtItem), QString());
        drive::Focus(c.kvtWareHouse);
        QCOMPARE(ControlTag(c.kvtItem), QStringLiteral("A02"));
        // A code typed resolves to its item; an unknown text is said, and means all items.
        drive::Type(c.kvtItem, QStringLiteral("A01"));
        drive::Focus(c.kvtWareHouse);
        QCOMPARE(c.kvtItem->Text(), QStringLiteral("螺丝"));
        QCOMPARE(ControlTag(c.kvtItem), QStringLiteral("A01"));
        drive::Type(c.kvtItem, QStringLiteral("螺"));
        ui.ExpectMessage(QStringLiteral("“螺”不存在！"));
        drive::Focus(c.kvtWareHouse);
        QCOMPARE(c.kvtItem->Text(), QString());
        QCOMPARE(ControlTag(c.kvtItem), QString());
        drive::Type(c.kvtItem, QStringLiteral("螺母"));

        // Warehouses: an active one by name; the code of an inactive one is said and clears the box.
        drive::Type(c.kvtWareHouse, QStringLiteral("02"));
        ui.ExpectMessage(QStringLiteral("“02”不存在！"));
        drive::Focus(c.kvtItem);
        QCOMPARE(c.kvtWareHouse->Text(), QString());
        QCOMPARE(ControlTag(c.kvtWareHouse), QString());
        drive::Type(c.kvtWareHouse, QStringLiteral("主仓"));
        drive::Focus(c.kvtItem);
        QCOMPARE(ControlTag(c.kvtWareHouse), QStringLiteral("01"));

        // iii5 shows the dates only; iii12 leaves that; the filters still go over.
        chooser::Click(&c, QStringLiteral("仓库盘盈统计表"));
        QVERIFY(c.Frame1->isVisible());
        QVERIFY(!c.Frame2->isVisible());
        chooser::Click(&c, QStringLiteral("库存汇总表"));
        QVERIFY(c.Frame1->isVisible());
        QVERIFY(!c.Frame2->isVisible());
        chooser::DoubleClick(&c, QStringLiteral("库存汇总表"));
        QCOMPARE(FakeReportWindow::calls,
                 QStringList({QStringLiteral("库存汇总表|2025年07月01日|2025年07月16日|01|A02|shown")}));
        QVERIFY(ui.Verify());
        RegisterFixedReportWindows();
    }

    // The purchase reports as the chooser opens them, on a small book: dates
    // typed as a user types them, the report double-clicked, the cells read
    // from the report window the chooser opened.
    void purchaseReportsThroughTheChooser() {
        TestBook book;
        book.LoginAs();
        UiScript ui; // any message fails the test
        pb::Standard(book);
        RegisterPurchaseReportWindows();
        struct Cell {
            int row, col;
            QString text;
        };
        const struct Case {
            QString report;
            QVector<Cell> cells;
        } cases[] = {
            // Audited PO1 of 1,000.00 owing 300.00, returns of 200.00 settled
            // against the debt and 50.00 refunded in cash.
            {QStringLiteral("供应商采购订单欠款表"),
             {{0, 4, "订单金额"},
              {0, 5, "已付金额"},
              {0, 6, "已退金额"},
              {0, 7, "欠款金额"},
              {1, 3, "PO1"},
              {1, 4, "1,000.00"},
              {1, 5, "500.00"},
              {1, 6, "200.00"},
              {1, 7, "300.00"}}},
            // A receipt of 600.00 and a return of 100.00 on PO1.
            {QStringLiteral("供应商采购汇总表"), {{1, 0, "S01"}, {1, 2, "500.00"}, {2, 0, "合计"}, {2, 2, "500.00"}}},
            // Ordered, received and still to receive.
            {QStringLiteral("供应商采购订单汇总表"),
             {{1, 0, "S01"}, {1, 2, "1,000.00"}, {1, 3, "600.00"}, {1, 4, "400.00"}}},
        };
        frmPreport c;
        drive::Show(&c);
        SetDates(&c, QStringLiteral("2024-3-1"), QStringLiteral("2024-3-31"));
        drive::Focus(c.vsReport);
        QCOMPARE(c.kvtStartdate->Text(), QStringLiteral("2024年03月01日"));
        QCOMPARE(c.kvtEnddate->Text(), QStringLiteral("2024年03月31日"));
        for (const Case& k : cases) {
            chooser::DoubleClick(&c, k.report);
            auto* w = qobject_cast<frmPFixedReport*>(
                WindowRegistry::FindByCaption(QStringLiteral("frmPFixedReport"), k.report));
            QVERIFY2(w, qPrintable(k.report));
            QVERIFY(w->isVisible());
            for (const Cell& cell : k.cells)
                QCOMPARE(w->vsResult->Cell(flexcpTextDisplay, cell.row, cell.col).toString(), cell.text);
            drive::Show(&c);
        }
        // PO2 (February) comes into ppp5 once the range is widened: the same window, rebuilt.
        QWidget* first =
            WindowRegistry::FindByCaption(QStringLiteral("frmPFixedReport"), QStringLiteral("供应商采购汇总表"));
        drive::Type(c.kvtStartdate, QStringLiteral("2024-2-1"));
        drive::Focus(c.vsReport);
        chooser::DoubleClick(&c, QStringLiteral("供应商采购汇总表"));
        QCOMPARE(WindowRegistry::Instances(QStringLiteral("frmPFixedReport")).size(), 3);
        auto* again = qobject_cast<frmPFixedReport*>(
            WindowRegistry::FindByCaption(QStringLiteral("frmPFixedReport"), QStringLiteral("供应商采购汇总表")));
        QCOMPARE(again, first);
        QCOMPARE(again->vsResult->Cell(flexcpTextDisplay, 3, 0).toString(), QStringLiteral("合计"));
        QCOMPARE(again->vsResult->Cell(flexcpTextDisplay, 3, 2).toString(), QStringLiteral("800.00"));
    }
};

QTEST_MAIN(TestReportChoosers)
#include "test_report_choosers.moc"
