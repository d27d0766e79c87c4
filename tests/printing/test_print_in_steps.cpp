// The preview draws a long job in steps between the window's events: its
// first pages at once, the rest while the window is in use. The document it
// ends with is the one drawn at once, as one piece of work: the same pages,
// items, column widths, stored layout writes and footers with the page
// count. Several lists and layouts are drawn both ways and compared item by
// item; a long sales list is printed from its window as a user does.
#include "common/kit/control_geometry.h"
#include "common/kit/picture_box.h"
#include "common/login_state.h"
#include "platform/grid/flexgrid.h"
#include "printing/frm_g_preview.h"
#include "printing/page_canvas.h"
#include "printing/print_entry.h"
#include "printing/print_job.h"
#include "sales/orders/sales_order_list.h"
#include "list_grid.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

PageCanvas* CanvasOf(QWidget* preview) { return preview->findChild<PageCanvas*>(QStringLiteral("VSP1")); }

QString Num(double v) { return QString::number(v, 'g', 17); }

QString FontText(const CanvasFont& f) {
    return f.name + u'/' + Num(f.size) + (f.bold ? u'b' : u'-') + (f.italic ? u'i' : u'-');
}

// Everything a document holds, one line per page setting and per item.
QStringList DocumentDump(const PageCanvas& c) {
    QStringList out;
    out << QStringLiteral("pages %1").arg(c.PageCount());
    for (int i = 0; i < c.PageCount(); ++i) {
        const CanvasPage& p = c.Page(i);
        out << QStringLiteral("page %1 %2x%3 margins %4 %5 %6 %7 %8 %9 rules %10 font %11")
                   .arg(i + 1)
                   .arg(Num(p.width), Num(p.height), Num(p.marginLeft), Num(p.marginRight), Num(p.marginTop),
                        Num(p.marginBottom), Num(p.marginHeader), Num(p.marginFooter))
                   .arg(p.rules)
                   .arg(FontText(p.hfFont));
        out << QStringLiteral("header ") + p.header << QStringLiteral("footer ") + p.footer;
        for (const CanvasItem& it : p.items)
            out << QStringLiteral("%1 %2,%3 %4x%5 a%6 b%7 f%8 h%9 %10 [%11]")
                       .arg(int(it.kind))
                       .arg(Num(it.rect.x()), Num(it.rect.y()), Num(it.rect.width()), Num(it.rect.height()))
                       .arg(it.align)
                       .arg(it.borders)
                       .arg(it.fill.isValid() ? it.fill.name() : QStringLiteral("-"))
                       .arg(int(it.heading))
                       .arg(FontText(it.font), it.text);
    }
    return out;
}

// What the drawings wrote into the layout of the job's print key.
QStringList LayoutDump(TestBook& book, const QString& key) {
    QStringList out;
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("SELECT TotalCols, FieldesWidth, PaperHeight FROM gReport WHERE ReportID=?"), {key});
    for (; !rs.IsEOF(); rs.MoveNext())
        out << QStringLiteral("gReport %1 [%2] %3")
                   .arg(rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString());
    rs = book.Conn().OpenRecordset(QStringLiteral("SELECT TextID, PrintText, TextLeft, TextTop, rowspace FROM "
                                                  "gPrintText WHERE ReportID=? ORDER BY TextID"),
                                   {key});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList row;
        for (int i = 0; i < 5; ++i) row << rs.Value(i).toString();
        out << QStringLiteral("text ") + row.join(u'|');
    }
    return out;
}

QString Amount(int i) { return QString::number((i * 7919 % 100000) / 100.0 + i * 13, 'f', 2); }

// A customer list of `rows` rows in mode 1.
void PlainList(int rows) {
    FlexGrid grid;
    QVector<QStringList> body;
    for (int i = 1; i <= rows; ++i)
        body.append({QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("客户%1商贸有限公司").arg(i),
                     QStringLiteral("0755-%1").arg(80000000 + i), Amount(i)});
    FillGrid(grid, {"客户编号", "客户名称", "电话", "应收款"}, body, {1200, 2600, 1500, 1400});
    geom::SetWidth(&grid, 6900);
    PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
}

// Heading rows with merged cells (the trial balance's shape), in mode 5.
void TrialBalance() {
    FlexGrid grid;
    QVector<QStringList> body{{"", "", "", "借方", "贷方", "借方", "贷方"}};
    for (int i = 1; i <= 230; ++i)
        body.append({QString::number(1000 + i), QStringLiteral("科目%1").arg(i),
                     i % 2 ? QStringLiteral("借") : QStringLiteral("贷"), Amount(i), Amount(i + 3), Amount(i * 2),
                     Amount(i * 5)});
    FillGrid(grid, {"科目代码", "科目名称", "方向", "期初余额", "期初余额", "本期发生额", "本期发生额"}, body,
             {1000, 1800, 600, 1300, 1300, 1300, 1300});
    grid.SetFixedRows(2);
    PrintGrid(QStringLiteral("aTrialBal"), QStringLiteral("Account"), 5, &grid, 2, 2, QStringLiteral("期间:|2026年1月"),
              0, QString(), QString(), false, false, 0, false, QString(),
              QStringLiteral("1,1,0,2|1,2,0,2|1,3,0,2|1,4,2,0|1,6,2,0|2,4,0,0|2,5,0,0|"));
}

// One job of the comparison: the book's layout set up, then printed.
struct Job {
    std::function<void(TestBook&)> setUp;
    std::function<void(TestBook&)> print;
    QString key;
    TestBook::Source source = TestBook::Template;
};

Job MakeJob(const QString& name) {
    const auto set = [](const char* sql) { return [sql](TestBook& b) { b.Exec(QString::fromUtf8(sql)); }; };
    if (name == u"plain list")
        return {set("UPDATE gReport SET HFExist=0 WHERE ReportID='Scust'"), [](TestBook&) { PlainList(3000); },
                "Scust"};
    if (name == u"widths filled")
        return {set("UPDATE gReport SET HFExist=2, FieldesWidth='', TotalCols=4 WHERE ReportID='Scust'"),
                [](TestBook&) { PlainList(400); }, "Scust"};
    if (name == u"paper fitted")
        return {set("UPDATE gReport SET PaperSize=256, PaperWidth=12000, PaperHeight=40000, AutoPaperType=1 "
                    "WHERE ReportID='Scust'"),
                [](TestBook&) { PlainList(90); }, "Scust"};
    if (name == u"wrapped cells")
        return {set("UPDATE gReport SET HFExist=2 WHERE ReportID='Iin'"),
                [](TestBook&) {
                    FlexGrid grid;
                    QVector<QStringList> body;
                    for (int i = 1; i <= 260; ++i)
                        body.append(
                            {QStringLiteral("I%1").arg(i),
                             QStringLiteral("货品名称很长很长的第%1号商品，规格型号另注").arg(i).repeated(1 + i % 3),
                             QString::number(i % 17 + 1), Amount(i)});
                    FillGrid(grid, {"货品编号", "货品名称", "数量", "金额"}, body, {900, 900, 700, 900});
                    geom::SetWidth(&grid, 3400);
                    PrintGrid(QStringLiteral("Iin"), QStringLiteral("Inventory"), 2, &grid, 0, 8,
                              QStringLiteral("单据号:|RK0001;|日期:|2026年01月05日$制单:|张三;|审核:|李四"));
                },
                "Iin"};
    if (name == u"heading rows")
        return {set("UPDATE gReport SET HFExist=3, PageBodyTabRows=0 WHERE ReportID='aTrialBal'"),
                [](TestBook&) { TrialBalance(); }, "aTrialBal"};
    if (name == u"heading rows by page")
        return {set("UPDATE gReport SET HFExist=3, PageBodyTabRows=14 WHERE ReportID='aTrialBal'"),
                [](TestBook&) { TrialBalance(); }, "aTrialBal"};
    if (name == u"merged cells")
        return {[](TestBook&) {},
                [](TestBook&) {
                    FlexGrid grid;
                    QVector<QStringList> body;
                    for (int i = 1; i <= 180; ++i)
                        body.append({QStringLiteral("仓库%1").arg(i / 20), QStringLiteral("货品%1").arg(i),
                                     QString::number(i), Amount(i)});
                    FillGrid(grid, {"仓库", "货品", "数量", "金额"}, body, {1200, 1600, 900, 1300});
                    PrintGrid(QStringLiteral("iii11"), QStringLiteral("Inventory"), 8, &grid, 0, 0, QString(), 0,
                              QString(), QString(), false, false, 0, false, QString(),
                              QStringLiteral("1,1,0,20|21,1,0,20|41,1,0,20|"));
                },
                "iii11"};
    if (name == u"running sums by page")
        return {set("UPDATE gReport SET PageBodyTabRows=10, FieldesWidth='' WHERE ReportID='30'"),
                [](TestBook&) {
                    FlexGrid grid;
                    QVector<QStringList> body;
                    for (int i = 1; i <= 95; ++i)
                        body.append({QStringLiteral("摘要%1").arg(i), QStringLiteral("1001"), QStringLiteral("现金"),
                                     Amount(i), i % 4 ? QString() : Amount(i * 3)});
                    FillGrid(grid, {"摘要", "科目代码", "科目名称", "借方金额", "贷方金额"}, body,
                             {2000, 1200, 2000, 1400, 1400});
                    PrintGrid(QStringLiteral("30"), QStringLiteral("Account"), 2, &grid, 0, 2,
                              QStringLiteral("凭证:|{#####}"), 0, QString(), QString(), false, false, 0, true,
                              QStringLiteral("2|4|5"));
                },
                "30"};
    // Vouchers of the sample book's January, three blocks to a sheet.
    return {[](TestBook& b) {
                gCurYear = 2026;
                gCurPeriod = 1;
                gAccStruct = QStringLiteral("42222");
                b.Exec(QStringLiteral("UPDATE gReport SET PageBodyTabRows=5, SeriesPageNumber=3 WHERE ReportID='30'"));
            },
            [](TestBook& b) {
                QVector<QStringList> body;
                Recordset rs = b.Conn().OpenRecordset(
                    QStringLiteral("SELECT DISTINCT VoucherType, TransID FROM aVoucher WHERE \"Year\"=2026 AND "
                                   "Period=1 ORDER BY CAST(TransID AS INTEGER) LIMIT 40"));
                for (; !rs.IsEOF(); rs.MoveNext())
                    body.append({rs.Value(0).toString() + u'_' + rs.Value(1).toString(), QStringLiteral("1"), QString(),
                                 QStringLiteral("1")});
                FlexGrid grid;
                FillGrid(grid, {"凭证字号", "借贷发生额", "制单人", "期间"}, body);
                PrintVoucherList(&grid);
            },
            "30", TestBook::Sample};
}

// Waits, as the window's events run, until the preview has drawn its job.
bool DrawnToEnd(frmGPreview* preview) {
    QElapsedTimer waited;
    waited.start();
    while (!preview->DrawingDone() && waited.elapsed() < 60000) QCoreApplication::processEvents();
    return preview->DrawingDone();
}

// The job printed twice on a fresh book (a layout's first print stores its
// positions and widths, the second uses them): each document with what the
// layout holds after it.
QVector<QStringList> PrintTwice(const Job& job, bool inSteps) {
    frmGPreview::SetDrawingInSteps(inSteps);
    TestBook book(job.source);
    book.LoginAs();
    gPrintCompany.clear();
    job.setUp(book);
    QVector<QStringList> prints;
    for (int round = 0; round < 2; ++round) {
        UiScript script;
        QStringList dump;
        script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
            auto* p = static_cast<frmGPreview*>(w);
            if (inSteps) {
                // Paging while the rest is drawn changes nothing drawn.
                drive::Press(p, QStringLiteral("下页"));
                drive::Press(p, QStringLiteral("首页"));
            }
            if (DrawnToEnd(p)) dump = DocumentDump(*CanvasOf(w));
            return 0;
        });
        job.print(book);
        script.Verify();
        prints.append(dump + LayoutDump(book, job.key));
    }
    frmGPreview::SetDrawingInSteps(true);
    return prints;
}

// The first line where two dumps part, or an empty text.
QString FirstDifference(const QStringList& a, const QStringList& b) {
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1:\n  at once:  %2\n  in steps: %3").arg(i + 1).arg(a.value(i), b.value(i));
    return QString();
}

// The progress of work on the whole document, when it shows.
QWidget* ShownProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"PrintProgress" && w->isVisible()) return w;
    return nullptr;
}

// A user who waits for the progress of work on the whole document and
// presses its 取消. The clock moves on as the work reads it, so the progress
// shows after its second.
class CancelWhenProgressShows : public QObject {
public:
    explicit CancelWhenProgressShows(UiScript& script) : script_(script) {
        script_.SetClockStep(100);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* progress = ShownProgress();
            if (!progress) return;
            progressText = progress->findChild<QLabel*>(QStringLiteral("lblProgress"))->text();
            QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            timer_.stop();
        });
        timer_.start();
    }
    ~CancelWhenProgressShows() override { script_.SetClockStep(0); }
    QString progressText;

private:
    UiScript& script_;
    QTimer timer_;
};

int PdfPages(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(30000)) return -1;
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestPrintInSteps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InstallPrintFonts();
        PageCanvas::SetPdfPrinterHidden(false);
    }

    // The canvas lays a table out a row at a time to the same pages as at
    // once: rows grouped under cells spanning rows, the header row repeated,
    // wrapped cells, a header cell spanning into the body.
    void tableLaidOutInStepsAsAtOnce_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("spans"); // row,col,colspan,rowspan|...
        QTest::newRow("plain") << "编号|名称|金额"
                               << "";
        QTest::newRow("rows spanned in the body") << "编号|名称|金额"
                                                  << "3,1,0,4|40,2,2,3|41,1,0,9|";
        QTest::newRow("header cell spanning into the body") << "编号|名称|金额"
                                                            << "0,1,0,3|";
        QTest::newRow("no header row") << ""
                                       << "1,1,0,2|1,2,2,0|";
    }
    void tableLaidOutInStepsAsAtOnce() {
        QFETCH(QString, header);
        QFETCH(QString, spans);
        const auto draw = [&](bool inSteps) {
            PageCanvas c;
            c.SetPaperSize(9);
            c.StartDoc();
            c.TextBox(QStringLiteral("标题"), 1440, 1440, 3000, 0);
            PrintCellArray cells(3);
            for (int r = 0; r < 300; ++r) {
                cells[0].append(QString::number(r + 1));
                cells[1].append(r % 7 ? QStringLiteral("名称%1").arg(r)
                                      : QStringLiteral("一个要折行的很长很长很长的名称%1").arg(r));
                cells[2].append(Amount(r));
            }
            c.StartTable();
            c.AddTableArray(QStringLiteral("800|1500|"), header, cells);
            c.SetTableCell(tcRowHeight, 1, 1, 300, 1, 300);
            for (const QString& item : spans.split(u'|', Qt::SkipEmptyParts)) {
                const QStringList n = item.split(u',');
                if (n[2].toInt() > 1) c.SetTableCell(tcColSpan, n[0].toInt(), n[1].toInt(), n[2].toInt());
                if (n[3].toInt() > 1) c.SetTableCell(tcRowSpan, n[0].toInt(), n[1].toInt(), n[3].toInt());
            }
            if (inSteps) {
                c.EndTableInSteps();
                while (!c.LayoutTableRows(1)) {}
            } else {
                c.EndTable();
            }
            c.TextBox(QStringLiteral("表尾"), 1440, c.CurrentY, 3000, 0);
            c.EndDoc();
            return DocumentDump(c);
        };
        const QStringList atOnce = draw(false);
        QVERIFY(atOnce.size() > 900);
        const QString difference = FirstDifference(atOnce, draw(true));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A document drawn again over an ended one shows the ended one's pages
    // until the new one has drawn them whole.
    void documentDrawnAgainKeepsTheOneBeforeOnShow() {
        PageCanvas c;
        const auto pages = [&c](int n, const QString& mark) {
            c.StartDoc();
            for (int i = 1; i <= n; ++i) {
                if (i > 1) c.NewPage();
                c.TextBox(mark + QString::number(i), 1440, 1440, 3000, 0);
            }
        };
        pages(5, QStringLiteral("old"));
        c.EndDoc();
        c.SetPreviewPage(4);
        pages(2, QStringLiteral("new"));
        QCOMPARE(c.CompletePages(), 1);
        QCOMPARE(c.ShownPages(), 5);
        QCOMPARE(c.ShownPage(), 3);
        QCOMPARE(c.ShownPageAt(3).items.value(0).text, QStringLiteral("old4"));
        QCOMPARE(c.ShownPageAt(0).items.value(0).text, QStringLiteral("new1"));
        c.NewPage();
        c.NewPage();
        c.NewPage();
        QCOMPARE(c.CompletePages(), 4);
        QVERIFY(c.ShownPageAt(3).items.isEmpty()); // the new document's own page 4
        c.EndDoc();
        QCOMPARE(c.ShownPages(), 5);
        // Emptied, there is nothing to show.
        c.KillDoc();
        QCOMPARE(c.ShownPage(), -1);
    }

    void drawnInStepsAsDrawnAtOnce_data() {
        QTest::addColumn<QString>("job");
        for (const char* job : {"plain list", "widths filled", "paper fitted", "wrapped cells", "heading rows",
                                "heading rows by page", "merged cells", "running sums by page", "vouchers"})
            QTest::newRow(job) << QString::fromUtf8(job);
    }
    void drawnInStepsAsDrawnAtOnce() {
        QFETCH(QString, job);
        const Job j = MakeJob(job);
        const QVector<QStringList> atOnce = PrintTwice(j, false);
        const QVector<QStringList> inSteps = PrintTwice(j, true);
        for (int round = 0; round < 2; ++round) {
            QVERIFY2(atOnce[round].size() > 10, "no document was drawn");
            const QString difference = FirstDifference(atOnce[round], inSteps[round]);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("print %1, %2").arg(round + 1).arg(difference)));
        }
    }

    // A blank width list is filled with the widths the canvas chose, every
    // one with its leading blank and its "|"; the next print uses them.
    void blankWidthsAreFilledEachWithItsBlank_data() {
        QTest::addColumn<int>("rowsPerPage");
        QTest::newRow("one table") << 0;
        QTest::newRow("page by page") << 12;
    }
    void blankWidthsAreFilledEachWithItsBlank() {
        QFETCH(int, rowsPerPage);
        TestBook book;
        book.LoginAs();
        book.Exec(QStringLiteral("UPDATE gReport SET FieldesWidth='', TotalCols=4, PageBodyTabRows=? "
                                 "WHERE ReportID='Scust'"),
                  {rowsPerPage});
        UiScript script;
        script.ExpectModal(QStringLiteral("frmGPreview"),
                           [&](QWidget* w) { return DrawnToEnd(static_cast<frmGPreview*>(w)) ? 0 : 1; });
        PlainList(30);
        QVERIFY(script.Verify());
        const QString stored =
            book.Scalar(QStringLiteral("SELECT FieldesWidth FROM gReport WHERE ReportID='Scust'")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^( \\d+\\|){4}$")).match(stored).hasMatch(), qPrintable(stored));
    }

    // The sales browse list of thousands of orders, printed from its window.
    void longSalesListShowsItsFirstPageAtOnce() {
        TestBook book;
        book.LoginAs();
        const int orders = 12000;
        book.Exec(QStringLiteral("INSERT INTO sCustomers (CustID, CustName) VALUES ('C01','东方商行')"));
        book.Conn().BeginTrans();
        for (int i = 1; i <= orders; ++i)
            book.Exec(
                QStringLiteral("INSERT INTO sOrder (SaleOrderID,OrderType,CustId,OrderDate,TotalAmount,SumPayment,"
                               "Runed,finished,\"close\") VALUES (?,'订单','C01',?,?,0,1,0,0)"),
                {QStringLiteral("XS%1").arg(i, 6, 10, QLatin1Char('0')),
                 QStringLiteral("2024年%1月%2日")
                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 Amount(i).toDouble()});
        book.Conn().CommitTrans();
        gMenuKey = QStringLiteral("sOrderList");
        auto* list = new frmSOrderList;
        drive::Show(list);
        list->optAllDate->click();
        drive::Press(list, QStringLiteral("查询"));
        QCOMPARE(list->lblCount->text(), QString::number(orders));
        const QString firstOrder = drive::Cell(list->vsF1, 1, 0);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("orders.pdf"));
        UiScript ui;
        ui.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
            auto* p = static_cast<frmGPreview*>(w);
            PageCanvas* c = CanvasOf(w);
            // Shown with its first page while the rest is not yet drawn.
            [&] {
                QVERIFY(p->isVisible());
                QVERIFY(!p->DrawingDone());
                QVERIFY(c->CompletePages() >= 1);
                QCOMPARE(c->ShownPage(), 0);
                QVERIFY(c->PageTexts(0).contains(firstOrder));
                QVERIFY(p->LblCaption->text().startsWith(QStringLiteral("正在刷新打印内容")));
                // 末页 draws the rest, with a progress after a second; 取消
                // leaves the page shown and the window in use, and the rest
                // is drawn on between events.
                {
                    CancelWhenProgressShows user(ui);
                    drive::Press(p, QStringLiteral("末页"));
                    QVERIFY2(user.progressText.startsWith(QStringLiteral("正在排版")), qPrintable(user.progressText));
                }
                QCOMPARE(c->PreviewPage(), 1);
                QVERIFY(p->PicTop->isEnabled());
                QVERIFY(!p->DrawingDone());
                // Paging meanwhile shows the page asked for.
                drive::Press(p, QStringLiteral("下页"));
                drive::Press(p, QStringLiteral("下页"));
                QCOMPARE(c->PreviewPage(), 3);
                QCOMPARE(c->ShownPage(), 2);
            }();
            if (QTest::currentTestFailed() || !DrawnToEnd(p)) return 0;
            // The page count is right at the end, in every footer.
            [&] {
                QVERIFY(p->LblCaption->text().isEmpty());
                const int pages = c->PageCount();
                QVERIFY(pages > 100);
                int rows = 0;
                for (int i = 0; i < pages; ++i) {
                    QVERIFY(c->Page(i).footer.startsWith(QStringLiteral("|共 %1页").arg(pages)));
                    rows += int(c->PageTexts(i).filter(QRegularExpression(QStringLiteral("^XS\\d{6}$"))).size());
                }
                QCOMPARE(rows, orders);
                drive::Press(p, QStringLiteral("末页"));
                QCOMPARE(c->PreviewPage(), pages);
                // A PDF stopped by 取消 leaves no file, and no message says it was written.
                c->SetDevice(QStringLiteral("PDF"));
                ui.ExpectSaveFile(pdf);
                {
                    CancelWhenProgressShows user(ui);
                    drive::Press(p, QStringLiteral("打印"));
                    QVERIFY2(user.progressText.startsWith(QStringLiteral("正在打印第")), qPrintable(user.progressText));
                }
                QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
                QVERIFY(ui.Messages().isEmpty());
                // The preview is still in use: printed again, the file holds every page.
                QVERIFY(p->PicTop->isEnabled());
                ui.ExpectSaveFile(pdf);
                drive::Press(p, QStringLiteral("打印"));
                QCOMPARE(PdfPages(pdf), pages);
            }();
            return 0;
        });
        drive::Press(list, QStringLiteral("打印"));
        QVERIFY(ui.Verify());
        QCOMPARE(gPrintReportID, QStringLiteral("Solist"));
        delete list;
    }
};

QTEST_MAIN(TestPrintInSteps)
#include "test_print_in_steps.moc"
