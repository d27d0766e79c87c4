// The salary reports through pubShowReport, as their callers call it: the
// amounts of every sheet of the month added as money, the employee filters
// and orders, the summary's groups matched by code with its "合计" row, the
// statistics, the work log rows, and a pay slip printed to the PDF printer.
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "payroll/salary_report.h"
#include "payroll/salary_report_window.h"
#include "platform/grid/flexgrid.h"
#include "printing/page_canvas.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

void Prepare(TestBook& book) {
    book.Exec("DELETE FROM gDept");
    book.Exec("DELETE FROM gEmployee");
    book.Exec("DELETE FROM hSalaryItems");
    // E3 is filed under 03 with the name of another department (renamed
    // since): groups go by code, as the head count does.
    book.Exec("INSERT INTO gDept (DeptID,DeptName,LowestDept) VALUES ('00','总部',0),('01','销售部',1),"
              "('02','财务部',1),('03','后勤部',1)");
    book.Exec("INSERT INTO gEmployee (EmpID,EmpName,DeptID,DeptName,EmpTypeID,EmpTypeName) VALUES "
              "('E3','王五','03','财务部',2,'销售人员'),('E1','张三','01','销售部',1,'管理人员'),"
              "('E2','李四','02','财务部',2,'销售人员'),('E4','赵六','02','财务部',1,'管理人员')");
    book.Exec("INSERT INTO hSalaryItems (SalaryItemID,SalaryItem,ItemProperty,AccountType,Active,RankInSheet) VALUES "
              "('03','实发','B',3,1,4),('01','基本工资','A',0,1,1),('09','旧项','A',0,0,2),('02','奖金','A',0,1,3)");
    // Two sheets of March, a paid row among them; a row of April.
    book.Exec("INSERT INTO hSalaryMonthDetail (InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney,Payed) VALUES "
              "('S1',2024,3,'E1','基本工资',1000.5,0),('S1',2024,3,'e1','奖金',200,0),"
              "('S2',2024,3,'E1','基本工资',99.5,1),('S1',2024,3,'E2','基本工资',3000,0),"
              "('S1',2024,3,'E3','基本工资',500.12346,0),('S1',2024,3,'E1','旧项',7,0),"
              "('S1',2024,4,'E1','基本工资',1,0)");
    gMenuKey.clear();
}

QStringList Rows(FlexGrid* g, int from, int to) {
    QStringList rows;
    for (int r = from; r <= to; ++r) rows << drive::Row(g, r).join(u'|');
    return rows;
}

} // namespace

class TestSalaryReportWindow : public QObject {
    Q_OBJECT
private slots:
    void payoutSheetFiltersAndSums() {
        TestBook book;
        Prepare(book);
        auto* w = new frmASalaryReport;
        drive::Show(w);
        FlexGrid* g = w->vsFGReport;
        QCOMPARE(g->Rows(), 50);
        w->pubShowReport("HR", "工资发放表", 1, 2024, 3, "", "", true, false, "");
        QCOMPARE(w->windowTitle() + w->LblCaption->text(), QStringLiteral("工资发放表工资发放表"));
        // Inactive items are no columns; every sheet and paid rows alike count.
        QCOMPARE(Rows(g, 0, 5),
                 QStringList({"员工代码|员工姓名|员工类型|部门名称|基本工资|奖金|实发",
                              "E1|张三|管理人员|销售部|1100|200|0", "E2|李四|销售人员|财务部|3000|0|0",
                              "E3|王五|销售人员|财务部|500.1235|0|0", "E4|赵六|管理人员|财务部|0|0|0", "||||||"}));
        QCOMPARE(g->Cell(flexcpTextDisplay, 1, 4).toString(), QStringLiteral("1,100.00"));
        QCOMPARE(g->Rows(), 50);

        struct Case {
            const char* dept;
            const char* type;
            bool byEmp, byDept;
            const char* codes;
        } cases[] = {{"02", "", true, false, "E2E4"}, {"", "1", false, true, "E1E4"},
                     {"02", "1", false, false, "E4"}, {"00", "", true, true, ""},
                     {"", "x", true, false, ""},      {"", "", false, true, "E1E2E4E3"}};
        for (const Case& c : cases) {
            w->pubShowReport("HR", "工资发放表", 1, 2024, 3, c.dept, c.type, c.byEmp, c.byDept, "");
            QString codes;
            for (int r = 1; r < g->Rows(); ++r) codes += g->TextMatrix(r, 0);
            QCOMPARE(codes, QString::fromUtf8(c.codes));
        }
        // A month without amounts lists the employees with empty item cells.
        w->pubShowReport("HR", "工资条", 0, 2024, 5, "", "", true, false, "");
        QCOMPARE(drive::Row(g, 1).join(u'|'), QStringLiteral("E1|张三|管理人员|销售部|||"));
        // A kind outside the four keeps the grid and only takes the caption.
        w->pubShowReport("HR", "别的", 7, 2024, 3, "", "", true, false, "");
        QCOMPARE(w->windowTitle(), QStringLiteral("别的"));
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("E1"));
        w->close();
    }

    // Sums in ten-thousandths shown as the report shows money: up to four
    // decimals, no trailing zeros.
    void moneyText() {
        const struct {
            qint64 value;
            const char* text;
        } cases[] = {{0, "0"},        {12345678, "1234.5678"}, {-5000, "-0.5"},   {10000, "1"},
                     {-1, "-0.0001"}, {1230000, "123"},        {100500, "10.05"}, {-99990000, "-9999"}};
        for (const auto& c : cases) QCOMPARE(SalaryMoneyText(c.value), QString::fromUtf8(c.text));
    }

    void summaryByGroupWithTotal() {
        TestBook book;
        Prepare(book);
        auto* w = new frmASalaryReport;
        drive::Show(w);
        FlexGrid* g = w->vsFGReport;
        w->pubShowReport("HR", "工资汇总表", 2, 2024, 3, "", "", true, true, "部门");
        QCOMPARE(Rows(g, 0, 5),
                 QStringList({"部门名称|人数|基本工资|奖金|实发", "销售部|1|1100|200|0", "财务部|2|3000|0|0",
                              "后勤部|1|500.1235|0|0", "合计|4|4600.12|200|", "||||"}));
        QVERIFY(g->Cell(flexcpFontBold, 4, 2).toBool());
        QVERIFY(!g->Cell(flexcpFontBold, 3, 2).toBool());

        // By employee type: the template's five types, matched by number.
        w->pubShowReport("HR", "工资汇总表", 2, 2024, 3, "", "", true, true, "员工");
        QCOMPARE(Rows(g, 1, 3), QStringList({"管理人员|2|1100|200|0", "销售人员|2|3500.1235|0|0", "采购人员|0|0|0|0"}));
        QCOMPARE(drive::Row(g, 6).join(u'|'), QStringLiteral("合计|4|4600.12|200|"));
        QVERIFY(!g->Cell(flexcpFontBold, 4, 0).toBool());

        // A month without amounts: head counts only, totals of 0 stay empty.
        w->pubShowReport("HR", "工资汇总表", 2, 2024, 6, "", "", true, true, "部门");
        QCOMPARE(Rows(g, 3, 4), QStringList({"后勤部|1|||", "合计|4|||"}));
        // No grouping: no group rows, the total in row 1.
        w->pubShowReport("HR", "工资汇总表", 2, 2024, 3, "", "", true, true, "其它");
        QCOMPARE(Rows(g, 0, 1), QStringList({"|基本工资|奖金|实发", "合计|||"}));

        // More groups than rows: one row is added for the total.
        for (int i = 10; i < 60; ++i)
            book.Exec("INSERT INTO gDept (DeptID,DeptName,LowestDept) VALUES (?,?,1)",
                      {QString::number(i), QStringLiteral("部门%1").arg(i)});
        w->pubShowReport("HR", "工资汇总表", 2, 2024, 3, "", "", true, true, "部门");
        QCOMPARE(g->Rows(), 55);
        QCOMPARE(g->TextMatrix(54, 0) + g->TextMatrix(54, 2), QStringLiteral("合计4600.12"));
        w->close();
    }

    void statisticsByDepartment() {
        TestBook book;
        Prepare(book);
        auto* w = new frmASalaryReport;
        drive::Show(w);
        FlexGrid* g = w->vsFGReport;
        w->pubShowReport("HR", "工资统计表", 3, 2024, 3, "", "", true, true, "部门");
        QCOMPARE(Rows(g, 0, 4),
                 QStringList({"工资项代码|工资项名称|销售部|财务部|后勤部", "01|基本工资|1100|3000|500.1235",
                              "02|奖金|200|0|0", "03|实发|0|0|0", "||||"}));
        w->pubShowReport("HR", "工资统计表", 3, 2024, 9, "", "", true, true, "部门");
        QCOMPARE(drive::Row(g, 1).join(u'|'), QStringLiteral("01|基本工资|||"));
        w->close();
    }

    void workLogAndPrintToPdf() {
        TestBook book;
        book.LoginAs();
        Prepare(book);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("slips.pdf");
        auto* w = new frmASalaryReport;
        drive::Show(w);
        QCOMPARE(book.Count("cWorkingLog", "worksort='工资发放' AND workstate='打开窗体'"), 2);
        w->pubShowReport("HR", "工资条", 0, 2024, 3, "", "", true, false, "");
        UiScript ui;
        QStringList printed;
        ui.ExpectModal("frmGPreview", [&](QWidget* preview) {
            auto* canvas = preview->findChild<PageCanvas*>(QStringLiteral("VSP1"));
            for (int i = 0; canvas && i < canvas->PageCount(); ++i) printed << canvas->PageTexts(i);
            canvas->SetDevice(QStringLiteral("PDF"));
            auto* host = AsToolbarHost(preview);
            for (int i = 0; host && i < host->kvbGroup.size(); ++i)
                if (host->ButtonCaption(i) == QStringLiteral("打印")) host->kvbGroup_Click(i);
            return 0;
        });
        ui.ExpectSaveFile(pdf);
        drive::Press(w, "打印");
        QVERIFY(ui.Verify());
        QCOMPARE(gPrintReportID, QStringLiteral("2001"));
        QCOMPARE(gPrintMode, 6);
        QVERIFY(printed.contains(QStringLiteral("张三")));
        QVERIFY(QFile(pdf).size() > 0);
        w->close();
        QCOMPARE(book.Count("cWorkingLog", "worksort='工资条' AND workstate='关闭窗体'"), 1);
    }
};

QTEST_MAIN(TestSalaryReportWindow)
#include "test_salary_report_window.moc"
