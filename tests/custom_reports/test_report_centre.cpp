// The report centre as users of different rights see it: the kinds they may
// open, the catalogue upkeep at each load, the parameter panel and what a
// double-click hands over to the report windows.
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "reports/custom/custom_report_records.h"
#include "reports/custom/custom_report_sheet.h"
#include "reports/custom/report_centre.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

// Stands in for the salary report window: records what the centre passes.
class FakeSalaryReport : public QWidget {
    Q_OBJECT
public:
    // Static, so the test can read the calls without holding the window that the centre made. The
    // list outlives each window and has to be cleared before use.
    static inline QStringList calls;
    // Q_INVOKABLE allows calls by name through Qt's meta-object system, so the caller needs no
    // knowledge of this class. Such a call is matched by the parameter types, so their order and
    // kinds must stay as they are.
    Q_INVOKABLE void pubShowReport(QString mode, QString name, int type, int year, int month, QString dept,
                                   QString empType, bool byEmp, bool byDept, QString sumStyle) {
        // Each arg call fills the lowest numbered places still open: mode and name take %1 and %2,
        // the numbers %3 to %5, and the last call %6 to %10. A record reads like
        // "Others|工资条|0|2024|3|01||0|0|", with empty texts leaving nothing between the bars.
        calls << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                     .arg(mode, name)
                     .arg(type)
                     .arg(year)
                     .arg(month)
                     .arg(dept, empType, byEmp ? "1" : "0", byDept ? "1" : "0", sumStyle);
    }
};

namespace {

// Picks the first row whose first column is exactly the name. If there is none, it returns -1 and
// leaves the selection alone. The tests don't look at the result, so a report missing from the
// list shows up in the checks after it.
int SelectReport(FlexGrid* g, const QString& name) {
    for (int r = 0; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == name) {
            g->Select(r, 0);
            return r;
        }
    return -1;
}

} // namespace

class TestReportCentre : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { WindowRegistry::CloseAll(); }

    void inventoryOnlyUserAndCatalogueUpkeep() {
        TestBook book;
        UiScript ui;
        // Takes four entries out of the catalogue, and the next line spoils a name. Loading the
        // centre has to put both right.
        book.Exec(QStringLiteral("delete from gReport where ReportID in ('SSS14','SSS15','SSS16','SSS17')"));
        book.Exec(QStringLiteral("update gReport set ReportName='旧名' where ReportID='ppp12'"));
        gUserGroup = QStringLiteral("自定义组");
        UserRight right;
        right.menuKey = QStringLiteral("iReport");
        // One right alone, for the stock reports. The centre must then start on that kind and
        // disable the other four options.
        gRights = {right};
        // Two visits, because the upkeep runs at every load. The second one meets a catalogue that
        // is already in order and must not add the entries again, which the count of 4 below
        // confirms.
        for (int visit = 0; visit < 2; ++visit) {
            frmreportCenter c;
            drive::Show(&c);
            QVERIFY(c.HasRight());
            QVERIFY(c.Option4->isChecked());
            QVERIFY(c.Option4->isEnabled());
            for (QRadioButton* o : {c.Option1, c.Option2, c.Option3, c.Option5}) QVERIFY(!o->isEnabled());
            QCOMPARE(c.CurrentKind(), frmreportCenter::kInventory);
            QVERIFY(!c.vsIndexTab1->isVisible());
            QCOMPARE(c.vsReport->TextMatrix(0, 0), QStringLiteral("库存数量明细表"));
            // Opening a report of a window not known yet breaks nothing.
            SelectReport(c.vsReport, QStringLiteral("库存汇总表"));
            c.OpenReport();
            // The chosen name is put in the global even when there is no window to show the
            // report.
            QCOMPARE(gReportName, QStringLiteral("库存汇总表"));
        }
        QCOMPARE(book.Count(QStringLiteral("gReport"),
                            QStringLiteral("ReportID in ('SSS14','SSS15','SSS16','SSS17') and Type=0")),
                 4);
        // The upkeep leaves no fixed entries under these two ids.
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID in ('SSS10','SSS13') and Type=0")), 0);
        QCOMPARE(book.Scalar(QStringLiteral("select ReportName from gReport where ReportID='ppp12'")).toString(),
                 QStringLiteral("供应商采购订单欠款表"));
        gRights.clear();
        gUserGroup = QStringLiteral("自定义组");
        frmreportCenter none;
        // Without a right for any kind the window can still be built, but it says so through
        // HasRight and lists nothing.
        QVERIFY(!none.HasRight());
        QCOMPARE(none.vsReport->Rows(), 0);
        // The group is a global that outlives this test, so it is put back.
        gUserGroup = QStringLiteral("管理员组");
    }

    // The stock summary shows both limits; editing a picked name drops its code.
    void inventoryPanelAndLookups() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        book.Exec(QStringLiteral("insert into iItem(ItemID,ItemName) values('A01','螺丝'),('A02','螺母')"));
        frmreportCenter c;
        drive::Show(&c);
        QVERIFY(c.Option1->isChecked());
        QCOMPARE(c.vsReport->TextMatrix(0, 0), QStringLiteral("客户销售汇总表"));
        c.Option4->click();
        SelectReport(c.vsReport, QStringLiteral("货品数量明细表"));
        // The panel depends on the selected report and not just on the kind: this stock report has
        // no parameters, while the summary selected next shows warehouse and item.
        QVERIFY(!c.vsIndexTab1->isVisible());
        SelectReport(c.vsReport, QStringLiteral("库存汇总表"));
        QVERIFY(c.vsIndexTab1->isVisible());
        QVERIFY(c.kvtWareHouse->isVisible());
        QVERIFY(c.kvtItem->isVisible());

        drive::Type(c.kvtItem, QStringLiteral("螺丝"));
        // The lookup runs when the box loses the focus. It finds the item by name and keeps its
        // code in the box's tag, which is where the code is read from.
        drive::Focus(c.kvtStartdate);
        QCOMPARE(ControlTag(c.kvtItem), QStringLiteral("A01"));
        drive::Type(c.kvtItem, QStringLiteral("螺母"));
        // The code goes as soon as the text is edited, before the new lookup. Otherwise the name
        // 螺母 could for a while stand beside A01, the code of 螺丝.
        QCOMPARE(ControlTag(c.kvtItem), QString());
        drive::Focus(c.kvtStartdate);
        QCOMPARE(ControlTag(c.kvtItem), QStringLiteral("A02"));
        drive::Type(c.kvtItem, QStringLiteral("没有"));
        ui.ExpectMessage(QStringLiteral("“没有”不存在！"));
        drive::Focus(c.kvtStartdate);
        // An unknown name is reported, then text and code are both cleared, so no name is left
        // without a code.
        QCOMPARE(c.kvtItem->Text(), QString());
        QCOMPARE(ControlTag(c.kvtItem), QString());

        // Dates: any form the program reads becomes yyyy年mm月dd日; a text
        // that is no date is said, put back to what the box held and asked
        // again.
        drive::Type(c.kvtStartdate, QStringLiteral("20050105"));
        drive::Focus(c.kvtEnddate);
        QCOMPARE(c.kvtStartdate->Text(), QStringLiteral("2005年01月05日"));
        // Read before the wrong date is typed, as this is the text the box must return to.
        const QString held = c.kvtEnddate->Text();
        ui.ExpectMessage(QStringLiteral("“2005-13-40”不是有效的日期！"));
        drive::Type(c.kvtEnddate, QStringLiteral("2005-13-40"));
        drive::Focus(c.kvtStartdate);
        QCOMPARE(c.kvtEnddate->Text(), held);
        // The focus had already moved to the start date and is brought back. It rests on the text
        // box inside the kvText, not on the kvText itself.
        QCOMPARE(QApplication::focusWidget(), c.kvtEnddate->TextBox());
        QVERIFY(ui.Verify());
        // Refused characters.
        drive::Type(c.kvtStartdate, QStringLiteral("a' %b"));
        // The quote, the space and the percent sign are dropped as they are typed, and the letters
        // stay.
        QCOMPARE(c.kvtStartdate->Text(), QStringLiteral("ab"));
    }

    // The boxes of the panel and of the year and month frame take the focus
    // colours of the window's area as the focus moves; the window brings its
    // own help page whatever menu key was current when it opened.
    void focusColoursAndHelp() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        // Another window's menu key is current when the centre opens. The help page and the tag
        // checked below must be the centre's own in spite of it.
        gMenuKey = QStringLiteral("sOrder");
        frmreportCenter c;
        drive::Show(&c);
        QCOMPARE(FormHelpContextID(&c), frmreportCenter::kHelpContext);
        QCOMPARE(ControlTag(&c), QStringLiteral("Others"));
        // White behind black text marks the box with the focus. Grey F0F0F0 is the neutral state,
        // read through the general control functions because plain line edits are tested as well.
        const auto focused = [](kvText* box) { return box->BackColor() == 0xFFFFFFu && box->ForeColor() == 0u; };
        const auto neutral = [](QWidget* box) {
            return ControlBackColor(box) == 0xF0F0F0u && ControlForeColor(box) == 0u;
        };
        c.kvtStartdate->SetText(QStringLiteral("2024年03月01日"));
        drive::Focus(c.kvtStartdate);
        QVERIFY(focused(c.kvtStartdate));
        // Entering the box selects its whole text, so typing replaces the date.
        QCOMPARE(c.kvtStartdate->SelText(), QStringLiteral("2024年03月01日"));
        drive::Focus(c.kvtEnddate);
        QVERIFY(focused(c.kvtEnddate));
        QVERIFY(neutral(c.kvtStartdate));
        // The custom kind's period box and the salary kind's boxes.
        c.Option3->click();
        drive::Focus(c.txtPeriod);
        QCOMPARE(ControlBackColor(c.txtPeriod), 0xFFFFFFu);
        // The end date lost the focus as the kind changed and its panel gave way to another. It
        // must be neutral again even so, or it would still look active when the panel comes back.
        QVERIFY(neutral(c.kvtEnddate));
        c.Option5->click();
        SelectReport(c.vsReport, QStringLiteral("工资条"));
        drive::Focus(c.kvTDept);
        QVERIFY(focused(c.kvTDept));
        QVERIFY(neutral(c.txtPeriod));
        drive::Focus(c.txtYear);
        QCOMPARE(ControlBackColor(c.txtYear), 0xFFFFFFu);
        QVERIFY(neutral(c.kvTDept));
        // To the list: every box neutral.
        drive::Focus(c.vsReport);
        // The list is no panel box and takes no colour itself, but moving to it still has to reset
        // the box that was left.
        QVERIFY(neutral(c.txtYear));
        QVERIFY(neutral(c.kvTPeriod));
        QVERIFY(ui.Verify());
    }

    void customSheetAndSalaryArguments() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        book.Exec(QStringLiteral("insert into gDept(DeptID,DeptName) values('01','财务部')"));
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("甲表"), QStringLiteral("甲")));
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("乙表"), QStringLiteral("乙")));
        WindowRegistry::RegisterMaker(QStringLiteral("frmASalaryReport"), [] { return new FakeSalaryReport; });
        FakeSalaryReport::calls.clear();
        frmreportCenter c;
        drive::Show(&c);
        c.Option3->click();
        QCOMPARE(c.vsIndexTab1->CurrTab(), 1);
        // 财务管理 lists the statements every book starts with, then the book's own reports.
        QStringList listed;
        // The shipped reports are kept in this test, so the two statements come first and the two
        // new reports follow in the order they were made.
        for (int r = 0; r < 4; ++r) listed << drive::Cell(c.vsReport, r, 0);
        QCOMPARE(listed, QStringList({QStringLiteral("资产负债表"), QStringLiteral("损益表"), QStringLiteral("甲表"),
                                      QStringLiteral("乙表")}));
        drive::Type(c.txtPeriod, QStringLiteral("13"));
        drive::Focus(c.vsReport);
        // 13 is cut to 12 on leaving the box, and the 12 is what reaches the sheet through
        // gReportPeriod.
        QCOMPARE(c.txtPeriod->text(), QStringLiteral("12"));
        SelectReport(c.vsReport, QStringLiteral("甲表"));
        QCOMPARE(c.lblDescription->text(), QStringLiteral("甲"));
        c.OpenReport();
        auto* sheet = qobject_cast<frmACustomReportData*>(WindowRegistry::Find(QStringLiteral("frmACustomReportData")));
        QVERIFY(sheet);
        QCOMPARE(gReportPeriod, 12);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("自定义报表数据-甲表"));
        SelectReport(c.vsReport, QStringLiteral("乙表"));
        c.OpenReport();
        // Looked up again instead of using the old pointer, since the second report may be shown
        // in a new window.
        sheet = qobject_cast<frmACustomReportData*>(WindowRegistry::Find(QStringLiteral("frmACustomReportData")));
        QCOMPARE(sheet->windowTitle(), QStringLiteral("自定义报表数据-乙表"));

        c.Option5->click();
        QVERIFY(c.Frame1->isVisible());
        c.txtYear->setText(QStringLiteral("2024"));
        c.kvTPeriod->SetText(QStringLiteral("3"));
        drive::Type(c.kvTDept, QStringLiteral("财务部"));
        drive::Focus(c.txtYear);
        // As with items, the name is turned into its code when the focus leaves. This 01 is the
        // department in the first recorded call.
        QCOMPARE(ControlTag(c.kvTDept), QStringLiteral("01"));
        SelectReport(c.vsReport, QStringLiteral("工资条"));
        c.ChkEmp1->setChecked(false);
        c.OpenReport();
        // A blanked department box passes no code.
        drive::Type(c.kvTDept, QString());
        drive::Key(&c, Qt::Key_Delete);
        QCOMPARE(c.kvTDept->Text(), QString());
        drive::Focus(c.txtYear);
        c.OpenReport();
        SelectReport(c.vsReport, QStringLiteral("工资汇总表"));
        // The summary report uses a tab of its own, the one with the choice of how to add up.
        QCOMPARE(c.vsIndexTab1->CurrTab(), 3);
        c.OptTotalEmpType->setChecked(true);
        c.OpenReport();
        // One record for each of the three openings. The pay slip passes type 0 and the summary
        // type 2. The department is 01 in the first call and empty after the box was blanked. The
        // two flags are 0 for the pay slip and 1 for the summary, and just the summary passes a
        // way of adding up, 员工.
        QCOMPARE(FakeSalaryReport::calls, QStringList({QStringLiteral("Others|工资条|0|2024|3|01||0|0|"),
                                                       QStringLiteral("Others|工资条|0|2024|3|||0|0|"),
                                                       QStringLiteral("Others|工资汇总表|2|2024|3|||1|1|员工")}));
    }
};

QTEST_MAIN(TestReportCentre)
#include "test_report_centre.moc"
