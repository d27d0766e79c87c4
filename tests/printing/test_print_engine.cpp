// The print engine: the page canvas, the free texts, the grid-to-page
// builder, the preview with its three renderers and the voucher print job,
// driven through PrintGrid and PrintVoucherList as the windows call them.
#include "common/kit/control_geometry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "printing/frm_g_preview.h"
#include "printing/page_canvas.h"
#include "printing/print_entry.h"
#include "printing/print_job.h"
#include "list_grid.h"
#include "support/test_book.h"
#include "support/window_driver.h"
#include "support/ui_script.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <algorithm>

namespace {

// The lookup goes by object name, so the preview has to keep a PageCanvas child called VSP1.
// findChild gives null when there is none.
PageCanvas* CanvasOf(QWidget* preview) { return preview->findChild<PageCanvas*>(QStringLiteral("VSP1")); }

// The texts of every page of the preview's document.
QVector<QStringList> ReadPages(QWidget* preview) {
    // The null test sits in the loop condition, so a preview without a canvas gives an empty list
    // and the size checks of the caller fail instead of the program.
    QVector<QStringList> pages;
    PageCanvas* c = CanvasOf(preview);
    for (int i = 0; c && i < c->PageCount(); ++i) pages.append(c->PageTexts(i));
    return pages;
}

// Two free texts of a page that share a line and overlap ("left|right"), or
// nothing when each stands apart from the one before it.
QString TouchingTexts(const CanvasPage& page) {
    // The pointers lead into page.items, so nothing is copied; they hold as long as the caller's
    // page does, which outlives this call.
    QVector<const CanvasItem*> texts;
    for (const CanvasItem& it : page.items)
        if (it.kind == CanvasItem::Text) texts.append(&it);
    // Sorting by top and then by left puts the texts of one line side by side in reading order, so
    // the loop below needs to compare only neighbours.
    std::sort(texts.begin(), texts.end(), [](const CanvasItem* a, const CanvasItem* b) {
        return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
    });
    // Two texts share a line only when their tops are exactly equal. The comparison of the edges
    // is strict: with a text ending at 500, a neighbour starting at 500 stands apart and one
    // starting at 499 is reported.
    for (int i = 1; i < texts.size(); ++i)
        if (texts[i]->rect.top() == texts[i - 1]->rect.top() && texts[i]->rect.left() < texts[i - 1]->rect.right())
            return texts[i - 1]->text + u'|' + texts[i]->text;
    return QString();
}

// Looks for the part inside each text, where QStringList::contains would ask for a whole text
// equal to it. The block numbers of vouchers such as "1/2" are looked up this way.
bool AnyContains(const QStringList& texts, const QString& part) {
    for (const QString& t : texts)
        if (t.contains(part)) return true;
    return false;
}

} // namespace

// Print state lives in globals such as gPrintReportID, gReportType, gPrintMode and gPrintCells,
// which outlast a single test. Tests that call the builder, the text loader or the preview
// directly therefore set them first, while the others hand everything to PrintGrid. A preview is
// modal: its expectations are registered before the print call, the handler copies what it needs
// into locals while the window is open, and the checks follow once the call has returned.
class TestPrintEngine : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once, before the first test. The PDF printer is switched by a static
    // call, so it stays available to the later tests that print to the device "PDF";
    // noPrinterAndNoGridStopTheJob hides it for a while and shows it again.
    void initTestCase() {
        InstallPrintFonts();
        PageCanvas::SetPdfPrinterHidden(false);
    }

    // ---- canvas -------------------------------------------------------------

    void canvasTableMeasuresWrapsAndContinuesUnderItsHeader() {
        PageCanvas c;
        c.SetPaperSize(9);
        c.MarginTop = c.MarginBottom = 1440;
        // Set before StartDoc, so that the first page is made with this header. The bars part the
        // text, and the piece between them is empty.
        c.SetHeader(QStringLiteral("左||右"));
        c.StartDoc();
        // A fixed narrow column wraps its long text: the row grows, nothing is cut.
        c.StartTable();
        // In the body "|" ends a cell and ";" ends a row. The first column asks for 1200 twips;
        // the second gives no width, which leaves it to the canvas to find one from the contents.
        c.AddTable(QStringLiteral("<1200|"), QStringLiteral("名称|数量"),
                   QStringLiteral("一二三四五六七八九十一二三四五六七八九十|5;短|6;"));
        // The four numbers are first row, first column, last row and last column, here rows 1 to 2
        // of column 1. The height works as a minimum: the short row stays at 375, the row with the
        // wrapped text grows past it.
        c.SetTableCell(tcRowHeight, 1, 1, 2, 1, 375);
        // Only body rows are counted. The heading is row 0, which canvasKeepsNumbersOnOneLine
        // reads for its height.
        QCOMPARE(c.TableCell(tcRows).toInt(), 2);
        QCOMPARE(c.TableCell(tcColWidth, 1, 1).toDouble(), 1200.0);
        QVERIFY(c.TableCell(tcColWidth, 1, 2).toDouble() > 0); // measured
        QVERIFY(c.TableCell(tcRowHeight, 1, 1).toDouble() > 375);
        QCOMPARE(c.TableCell(tcRowHeight, 2, 1).toDouble(), 375.0);
        c.EndTable();
        // A long table continues over pages, each continued part under its header row.
        QVector<QVector<QVariant>> cells(2);
        // The outer vector holds the columns and each inner one the rows of that column, the same
        // shape gPrintCells has. Filling it the other way round would give 120 columns of two
        // rows.
        for (int r = 0; r < 120; ++r) {
            cells[0].append(QStringLiteral("行%1").arg(r + 1));
            cells[1].append(QString::number(r));
        }
        c.StartTable();
        c.AddTableArray(QStringLiteral("1500|1500"), QStringLiteral("甲|乙"), cells);
        c.SetTableCell(tcRowHeight, 1, 1, 120, 1, 300);
        c.EndTable();
        c.SetHeader(QStringLiteral("新页眉"));
        c.NewPage();
        c.EndDoc();
        // The body of an A4 page is about 16838 - 2880 = 13958 twips high and holds at most 46
        // rows of 300. The 120 rows therefore need three pages or more, and NewPage adds one.
        QVERIFY(c.PageCount() >= 4);
        int rowsSeen = 0;
        // The last page is left out, as NewPage opened it after the table and it carries no rows.
        for (int p = 0; p < c.PageCount() - 1; ++p) {
            const QStringList texts = c.PageTexts(p);
            // Page 0 begins with the first table, so only the pages after it must open with the
            // repeated heading cell.
            if (p > 0) QCOMPARE(texts.value(0), QStringLiteral("甲"));
            // The anchored pattern takes the numbered body cells alone and leaves out headings and
            // the texts of the first table. A row lost or drawn twice at a page break would move
            // the sum away from 120.
            rowsSeen += int(texts.filter(QRegularExpression(QStringLiteral("^行\\d+$"))).size());
            // Checks every item against the bottom margin of 1440 twips set above; half a twip is
            // allowed for rounding.
            for (const CanvasItem& it : c.Page(p).items)
                QVERIFY2(it.rect.bottom() <= c.Page(p).height - 1440 + 0.5, "an item runs past the bottom margin");
        }
        QCOMPARE(rowsSeen, 120);
        // The header in force when a page is made is that page's; an open page takes a later one.
        QCOMPARE(c.Page(0).header, QStringLiteral("左||右"));
        QCOMPARE(c.Page(c.PageCount() - 1).header, QStringLiteral("新页眉"));
        // StartOverlay counts pages from 1 while Page() counts from 0, so overlay page 1 is
        // Page(0). The footer goes to that page alone and the next one stays without.
        c.StartOverlay(1, true);
        c.SetFooter(QStringLiteral("|第 %d 页|"));
        c.EndOverlay();
        QCOMPARE(c.Page(0).footer, QStringLiteral("|第 %d 页|"));
        QCOMPARE(c.Page(1).footer, QString());
    }

    void canvasKeepsNumbersOnOneLine() {
        // Widths stored from a grid in the screen font (1000 twips) would wrap
        // "856,420.00" into "856,420." over "00".
        PageCanvas c;
        c.SetPaperSize(9);
        // Orientation 1 lays the sheet on its side. That gives about 16838 - 2000 = 14838 twips
        // for columns that ask for 4000 together, so the amounts can widen without taking anything
        // from the name.
        c.SetOrientation(1);
        c.MarginLeft = c.MarginRight = 1000;
        c.StartDoc();
        c.StartTable();
        // The three amounts differ in form: a plain grouped one, a negative one and one with a
        // currency sign. Each has to be recognised as a number for its column to widen.
        c.AddTable(QStringLiteral("1000|1000|1000|1000"), QStringLiteral("科目名称|期初|借方|贷方"),
                   QStringLiteral("银行存款|856,420.00|-9,999,999,999,999.99|￥12,580.00;"));
        c.SetTableCell(tcRowHeight, 1, 1, 1, 4, 300);
        c.EndTable();
        // The measurements can still be read after EndTable and describe the table just finished.
        QCOMPARE(c.TableCell(tcColWidth, 1, 1).toDouble(), 1000.0); // text keeps its width where there is room
        for (int col = 2; col <= 4; ++col) QVERIFY(c.TableCell(tcColWidth, 1, col).toDouble() > 1000);
        // One line, as high as the one-line heading row.
        const double oneLine = c.TableCell(tcRowHeight, 0, 1).toDouble();
        QCOMPARE(c.TableCell(tcRowHeight, 1, 1).toDouble(), oneLine);

        // Four such columns do not fit a portrait page beside a wide name:
        // the name column gives the room back and wraps.
        c.SetOrientation(0);
        c.StartTable();
        QString format = QStringLiteral("5000");
        QString body = QStringLiteral("一个很长很长很长的科目名称");
        for (int i = 0; i < 4; ++i) {
            format += QStringLiteral("|1000");
            body += QStringLiteral("|9,999,999,999.99");
        }
        // The heading is empty, so this table has body rows only. The closing ";" ends its single
        // row.
        c.AddTable(format, QString(), body + u';');
        c.EndTable();
        double total = 0;
        for (int col = 1; col <= 5; ++col) total += c.TableCell(tcColWidth, 1, col).toDouble();
        QVERIFY(c.TableCell(tcColWidth, 1, 1).toDouble() < 5000);
        // The sum of the final widths must stay within the space between the side margins; the
        // name being narrower than 5000 would not prove that by itself.
        QVERIFY2(total <= c.PageWidth() - c.MarginLeft - c.MarginRight + 0.5, "the table runs past the margin");

        // Widths taken from the screen, where a money column holds any
        // amount, give back what the amounts printed do not need.
        c.StartTable();
        // Here 1500 + 6 * 3000 = 19500 twips are asked for where about 9906 are free. For the name
        // to keep its 1500, the six amount columns must come down to some 1401 each on average.
        format = QStringLiteral("1500");
        body = QStringLiteral("现金");
        for (int i = 0; i < 6; ++i) {
            format += QStringLiteral("|3000");
            body += QStringLiteral("|12,580.00");
        }
        c.AddTable(format, QString(), body + u';');
        c.EndTable();
        total = 0;
        for (int col = 1; col <= 7; ++col) total += c.TableCell(tcColWidth, 1, col).toDouble();
        QVERIFY2(total <= c.PageWidth() - c.MarginLeft - c.MarginRight + 0.5, "the table runs past the margin");
        QCOMPARE(c.TableCell(tcColWidth, 1, 1).toDouble(), 1500.0);
        // This table has no heading row to compare with, so the height of one line comes from the
        // first table.
        QCOMPARE(c.TableCell(tcRowHeight, 1, 1).toDouble(), oneLine); // the amounts still on one line
        c.EndDoc();
    }

    void canvasWritesPdfWithChineseText() {
        QTemporaryDir dir;
        PageCanvas c;
        c.StartDoc();
        c.Font.name = QStringLiteral("宋体");
        c.TextBox(QStringLiteral("客户一览表"), 1440, 1440, 4000, 0);
        c.EndDoc();
        const QString path = dir.path() + QStringLiteral("/x.pdf");
        QVERIFY(c.ExportPdf(path));
        // A rough lower bound that tells a file with a page and its font from an empty shell.
        QVERIFY(QFile(path).size() > 1000);
    }

    void paperCodesGiveTheirSizes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("widthMm");
        QTest::addColumn<int>("heightMm");
        QTest::newRow("Letter") << 1 << 216 << 279;
        QTest::newRow("Legal") << 5 << 216 << 356;
        QTest::newRow("A3") << 8 << 297 << 420;
        QTest::newRow("A4") << 9 << 210 << 297;
        QTest::newRow("A5") << 11 << 148 << 210;
        QTest::newRow("B5 (JIS)") << 13 << 182 << 257;
    }
    void paperCodesGiveTheirSizes() {
        QFETCH(int, code);
        QFETCH(int, widthMm);
        QFETCH(int, heightMm);
        // The sizes are upright and in twips, 1440 to the inch. For A4 the width of about 11906
        // gives 11906 / 1440 * 25.4 = 210 mm; rounding to whole millimetres takes in the small
        // differences.
        const QSizeF tw = PageCanvas::PaperSizeTwips(code);
        QCOMPARE(qRound(tw.width() / 1440 * 25.4), widthMm);
        QCOMPARE(qRound(tw.height() / 1440 * 25.4), heightMm);
        PageCanvas c;
        c.SetPaperSize(code);
        c.SetOrientation(1);
        // Orientation 1 swaps the sides, so the page is as wide as the upright sheet is high: an
        // A5 sheet of 148 by 210 mm becomes 210 mm wide.
        QCOMPARE(c.PageWidth(), tw.height());
    }

    // ---- free texts ------------------------------------------------------------

    void parsePrintTextKeepsEveryPiece_data() {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("parsed");
        // An empty piece turns into blanks instead of vanishing, so the pieces keep their number
        // and order: three blanks where it opens the template, four elsewhere. "$" parts the head
        // from the foot and is put at the end when the template has none.
        QTest::newRow("leading bar") << "|a||b"
                                     << "   |a|    |b$";
        QTest::newRow("empty piece ending a line") << "a|;|b"
                                                   << "a|    ;|b$";
        // A ";" closes a line of the head and stays attached to its piece, after the blanks when
        // that piece is empty.
        QTest::newRow("foot") << "a$x|"
                              << "a$x|    ";
        QTest::newRow("foot begins with bar") << "$|y"
                                              << "$    |y";
        QTest::newRow("customer") << "客户:|;|到货地址:|上海"
                                  << "客户:|    ;|到货地址:|上海$";
    }
    void parsePrintTextKeepsEveryPiece() {
        QFETCH(QString, templ);
        QFETCH(QString, parsed);
        QCOMPARE(ParsePrintText(templ), parsed);
    }

    void loadPrintTextsWritesPiecesAnchorsAndKeepsPositions() {
        TestBook book;
        book.LoginAs();
        // LoadPrintTexts gets only a count and a template. The report and type its rows are stored
        // under come from these globals, which PrintGrid would set otherwise.
        gPrintReportID = QStringLiteral("Sorder");
        gReportType = 0;
        gPrintMode = 2;
        // The count matches the pieces of the template, four in the head and one in the foot. The
        // quote in O'Neil would end an SQL literal if the text were put into a statement as it
        // stands.
        LoadPrintTexts(5, QStringLiteral("单号:|A1;|客户:|O'Neil$制单:"));
        // Ordered by TextID, so the index in the list equals the TextID of the row.
        auto rows = [&] {
            QStringList out;
            Recordset rs = book.Conn().OpenRecordset(
                QStringLiteral("SELECT TextID,PrintText,TopBottom,NewLine,TextLeft,TextTop FROM gPrintText "
                               "WHERE ReportID='Sorder' AND Type=0 ORDER BY TextID"));
            for (; !rs.IsEOF(); rs.MoveNext())
                out.append(QStringList{rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString(),
                                       rs.Value(3).toString(), rs.Value(4).toString(), rs.Value(5).toString()}
                               .join(u'|'));
            return out;
        };
        QStringList first = rows();
        // Five pieces and two anchor rows, one for the report title and one for the table.
        // TopBottom tells them apart: 0 for the head, 1 for the foot, 3 for the anchors.
        QCOMPARE(first.size(), 7);
        QCOMPARE(first[0], QStringLiteral("0|单号:|0|0|0|0"));
        QCOMPARE(first[1], QStringLiteral("1|A1;|0|0|0|0"));
        // NewLine is 1 here because the piece stands after the ";" that ended the first line; the
        // two pieces before it have 0.
        QCOMPARE(first[3], QStringLiteral("3|O'Neil|0|1|0|0"));
        QCOMPARE(first[4], QStringLiteral("4|制单:|1|1|0|0"));
        QCOMPARE(first[5].section(u'|', 0, 2), QStringLiteral("5|报表标题|3"));
        QCOMPARE(first[6].section(u'|', 0, 2), QStringLiteral("6|表  格|3"));
        // The ";" is kept in the stored row but taken off in memory, where the list holds the
        // texts as they are printed. The two anchors do not appear in it.
        QCOMPARE(gPrintTexts, (QStringList{"单号:", "A1", "客户:", "O'Neil", "制单:"}));
        // A second print with other values keeps every stored position; fewer pieces drop the surplus rows.
        book.Exec(
            QStringLiteral("UPDATE gPrintText SET TextLeft=100+TextID, TextTop=200+TextID WHERE ReportID='Sorder'"));
        LoadPrintTexts(3, QStringLiteral("单号:|B2;|客户:"));
        QStringList second = rows();
        QCOMPARE(second.size(), 5);
        QCOMPARE(second[1], QStringLiteral("1|B2;|0|0|101|201"));
        QCOMPARE(second[3].section(u'|', 0, 1), QStringLiteral("3|报表标题"));
        // A position belongs to the TextID and not to the text. With three pieces the title moves
        // from row 5 to row 3 and takes over what was stored there, 100 + 3 and 200 + 3.
        QCOMPARE(second[3].section(u'|', 4, 5), QStringLiteral("103|203"));
        QVERIFY(PrintTextsLoad());
        QCOMPARE(gPrintTextSpots.size(), 5);
        QCOMPARE(gPrintTextSpots[1].text, QStringLiteral("B2"));
        // The spots hold positions as text with a blank before the number, the same form the
        // stored column widths have. A comparison with "101" would fail.
        QCOMPARE(gPrintTextSpots[1].left, QStringLiteral(" 101"));
    }

    // ---- builder -------------------------------------------------------------------

    void lastColumnPrintsWiderWhenTheGridShowsFreeSpace_data() {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<QString>("widths");
        // The shown columns take 1000 + 1200 + 800 = 3000 twips; the hidden 500 do not count. A
        // grid of 3000 has nothing free and the last column stays at 800. At 4000 it prints at
        // twice its width, 1600, and at 5000 it takes 2000, all the space that is free.
        QTest::newRow("5000") << 5000 << " 1000| 1200|2000|";
        QTest::newRow("4000") << 4000 << " 1000| 1200|1600|";
        QTest::newRow("3000") << 3000 << " 1000| 1200|800|";
    }
    void lastColumnPrintsWiderWhenTheGridShowsFreeSpace() {
        QFETCH(int, gridWidth);
        QFETCH(QString, widths);
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        FillGrid(grid, {"编号", "名称", "隐藏", "金额"}, {{"1", "甲", "x", "5"}}, {1000, 1200, 500, 800});
        grid.SetColHidden(2, true);
        grid.SetColDataType(3, flexDTString);
        // The free space is worked out from the width the grid has when the page is built, so it
        // must be set before that call.
        geom::SetWidth(&grid, gridWidth);
        gPrintReportID = QStringLiteral("Scust");
        gReportType = 0;
        gPrintMode = 1;
        BuildReportPage(&grid, false, 0);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT FieldesWidth FROM gReport WHERE ReportID='Scust'")).toString(),
                 widths);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT TotalCols FROM gReport WHERE ReportID='Scust'")).toInt(), 3);
        QCOMPARE(gPrintColNames, QStringLiteral("编号|名称|金额"));
        // One entry for each printed column, the hidden one left out, in step with the names and
        // with TotalCols.
        QCOMPARE(gPrintCells.size(), 3);
    }

    void builderDropsTrailingBlankRowsAndPrintsBooleans() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        // Of the five rows the last two are blank, and cells holding only spaces count as blank
        // too. The blank row between 甲 and 乙 stays, since dropping it would close a gap the user
        // sees. Three rows remain.
        FillGrid(grid, {"名称", "数量"}, {{"甲", "1"}, {"", ""}, {"乙", "2"}, {"", ""}, {" ", "  "}});
        gPrintReportID = QStringLiteral("Scust");
        gReportType = 0;
        gPrintMode = 1;
        BuildReportPage(&grid, false, 0);
        QCOMPARE(gPrintCells[0].size(), 3);
        // An empty cell is handed on as two blanks, not as an empty string.
        QCOMPARE(gPrintCells[0][1].toString(), QStringLiteral("  "));
        BuildReportPage(&grid, true, 0);
        QCOMPARE(gPrintCells[0].size(), 6); // the grid's rows and the extra one
        // A Boolean column prints 是 and 否, never the raw values.
        FlexGrid flags;
        // The third row has no value in the flag column; that prints as 否, the same as False.
        FillGrid(flags, {"名称", "停用"}, {{"甲", "True"}, {"乙", "False"}, {"丙", ""}});
        flags.SetColDataType(1, flexDTBoolean);
        BuildReportPage(&flags, false, 0);
        QCOMPARE(gPrintCells[1][0].toString(), QStringLiteral("是"));
        QCOMPARE(gPrintCells[1][1].toString(), QStringLiteral("否"));
        QCOMPARE(gPrintCells[1][2].toString(), QStringLiteral("否"));
        // A grid with a heading row alone gives one row of blanks.
        FlexGrid empty;
        FillGrid(empty, {"名称"}, {});
        BuildReportPage(&empty, false, 0);
        QCOMPARE(gPrintCells[0].size(), 1);
        QCOMPARE(gPrintCells[0][0].toString(), QStringLiteral("  "));
    }

    void formatReportColsListsRunsAcrossAndDown() {
        FlexGrid grid;
        // Each entry of the result reads row, column, columns spanned across, rows spanned down,
        // counted from 1, with 0 where there is no run in that direction. So "1,1,2,0" is the pair
        // of A side by side in row 1.
        FillGrid(grid, {"库", "品", "数"}, {{"A", "A", "1"}, {"A", "x", "2"}, {"A", "x", "2"}, {"B", "y", "3"}});
        grid.SetMergeCol(0, true);
        grid.SetMergeCol(1, true);
        // The order of these settings matters little, but each is needed: only rows and columns
        // marked for merging are searched for runs, which is why the repeated 2 in the last column
        // gives no entry.
        grid.SetMergeRow(1, true);
        // Row 1: "A","A" across; column 0: A three times; column 1: x twice from row 2.
        QCOMPARE(FormatReportCols(&grid, 1), QStringLiteral("1,1,2,0|1,1,0,2|2,2,0,2|"));
        // Below the threshold a run down spans one row less.
        QCOMPARE(FormatReportCols(&grid, 3), QStringLiteral("1,1,2,0|1,1,0,2|2,2,0,1|"));
        // A hidden column neither breaks a run across nor counts as a column.
        grid.SetColHidden(0, true);
        QCOMPARE(FormatReportCols(&grid, 3), QStringLiteral("2,1,0,1|"));
    }

    // ---- PrintGrid and the preview ----------------------------------------------------

    void pagedListRunsSubtotalsAndCountsItsPages() {
        TestBook book;
        book.LoginAs();
        // Ten rows to a page include the heading and the subtotal, which leaves eight for entries.
        // The emptied widths make the print take those of the grid.
        book.Exec(QStringLiteral("UPDATE gReport SET PageBodyTabRows=10, FieldesWidth='' WHERE ReportID='30'"));
        FlexGrid grid;
        QVector<QStringList> rows;
        for (int i = 1; i <= 25; ++i)
            rows.append({QStringLiteral("摘要%1").arg(i), QStringLiteral("1001"), QStringLiteral("现金"),
                         QStringLiteral("1,000.50"), QString()});
        FillGrid(grid, {"摘要", "科目代码", "科目名称", "借方金额", "贷方金额"}, rows, {2000, 1200, 2000, 1400, 1400});
        UiScript script;
        QVector<QStringList> pages;
        QStringList footers;
        // The window and its canvas are reached only inside this handler, so texts and footers are
        // copied out for the checks that follow.
        script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
            pages = ReadPages(w);
            for (int i = 0; i < CanvasOf(w)->PageCount(); ++i) footers.append(CanvasOf(w)->Page(i).footer);
            return 0;
        });
        // The template has two pieces, as the count before it says. On each page {#####} is
        // replaced by the page and the number of pages.
        PrintGrid(QStringLiteral("30"), QStringLiteral("Account"), 2, &grid, 0, 2, QStringLiteral("凭证:|{#####}"), 0,
                  QString(), QString(), false, false, 0, true, QStringLiteral("2|4|5"));
        QVERIFY(script.Verify());
        QCOMPARE(pages.size(), 4);
        for (int k = 0; k < 4; ++k) {
            QVERIFY2(pages[k].contains(QStringLiteral("%1/4").arg(k + 1)), qPrintable(pages[k].join(u',')));
            // The 25 entries fall into pages of 8, 8, 8 and 1. The first three close with a
            // subtotal, the last one with the total instead.
            QCOMPARE(pages[k].contains(QStringLiteral("小计")), k < 3);
            QVERIFY(footers[k].contains(QStringLiteral("共 4页")));
        }
        QVERIFY(pages[3].contains(QStringLiteral("总计")));
        // The total is 25 * 1,000.50. The subtotal of the first page, checked next, is 8 *
        // 1,000.50 = 8,004.00.
        QVERIFY(pages[3].contains(QStringLiteral("25,012.50")));
        QVERIFY(pages[0].contains(QStringLiteral("8,004.00")));
        // The arrays are gone with the preview; the widths measured stay in the layout.
        QVERIFY(gPrintCells.isEmpty());
        QVERIFY(!book.Scalar(QStringLiteral("SELECT FieldesWidth FROM gReport WHERE ReportID='30'"))
                     .toString()
                     .trimmed()
                     .isEmpty());
    }

    void continuousListOnSampleBookWritesPdf() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        FlexGrid grid;
        QVector<QStringList> rows;
        Recordset rs = book.Conn().OpenRecordset(
            QStringLiteral("SELECT CustID, CustName, phone1 FROM sCustomers ORDER BY CustID"));
        for (; !rs.IsEOF(); rs.MoveNext())
            rows.append({rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString()});
        QVERIFY(!rows.isEmpty());
        FillGrid(grid, {"客户编号", "客户名称", "电话"}, rows, {1200, 3000, 1600});
        const QString pdf = QStringLiteral(KV_BIN_DIR) + QStringLiteral("/../tests/print-list.pdf");
        // The path lies outside any temporary folder, so a file of an earlier run may still be
        // there. It is removed first, or it could pass for the new one.
        QFile::remove(pdf);
        UiScript script;
        script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
            PageCanvas* c = CanvasOf(w);
            // Printing to the device "PDF" asks for a file name, which the save expectation
            // registered below answers.
            c->SetDevice(QStringLiteral("PDF"));
            const QStringList texts = c->PageTexts(0);
            if (!texts.contains(QStringLiteral("客户一览表"))) return 1;
            if (!texts.contains(rows[0][1])) return 1;
            auto* preview = static_cast<frmGPreview*>(w);
            // The button is found by its caption, so the test does not depend on where it stands
            // in the group.
            for (int i = 0; i < preview->kvbGroup.size(); ++i)
                if (preview->ButtonCaption(i) == QStringLiteral("打印")) preview->kvbGroup_Click(i);
            return 0;
        });
        script.ExpectSaveFile(pdf);
        PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
        QVERIFY(script.Verify());
        // The file is proposed under the report's name, not under the last free text drawn.
        QCOMPARE(script.ProposedFileNames(), QStringList{QStringLiteral("客户一览表.pdf")});
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Its text maps give "户" and "一" of the title, not the radicals drawn with the same glyphs.
        QVERIFY(bytes.contains("<6237>") && bytes.contains("<4E00>"));
        // 2F3E and 2F00 are the Kangxi radicals that look like 户 and 一. With them in the text map,
        // the title copied from the file or searched for would be made of other characters than it
        // shows.
        QVERIFY(!bytes.contains("<2F3E>") && !bytes.contains("<2F00>"));
    }

    void noPrinterAndNoGridStopTheJob() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        FillGrid(grid, {"名称"}, {{"甲"}});
        PageCanvas::SetPdfPrinterHidden(true);
        // With the PDF printer hidden, whatever is still listed belongs to the machine. The
        // message about a missing printer can be provoked only where that list is empty, so the
        // first half runs under that condition.
        const bool systemPrinters = !PageCanvas::PrinterNames().isEmpty();
        if (!systemPrinters) {
            UiScript script;
            script.ExpectMessage(QStringLiteral("系统没有安装打印机，安装完请重试！"));
            // A mark to be found unchanged: a job refused for want of a printer must end before it
            // puts its own key into the global.
            gPrintReportID = QStringLiteral("previous");
            PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
            QCOMPARE(gPrintReportID, QStringLiteral("previous"));
            QVERIFY(script.Verify());
        }
        // Shown again before the second half, so that the null grid is what stops the job and not
        // the lack of a printer.
        PageCanvas::SetPdfPrinterHidden(false);
        UiScript script;
        script.ExpectMessage(QStringLiteral("打印数据不正确！"));
        PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, nullptr);
        QVERIFY(script.Verify());
        QVERIFY(gPrintCells.isEmpty());
    }

    // The key has no row in gReport. That costs one message but not the job, and the preview opens
    // after it.
    void printKeyWithoutLayoutRowReportsAndStillPreviews() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        FillGrid(grid, {"名称"}, {{"甲"}});
        UiScript script;
        script.ExpectMessage(QStringLiteral("错误号： "));
        script.ExpectModal(QStringLiteral("frmGPreview"));
        PrintGrid(QStringLiteral("NoSuchKey"), QStringLiteral("Sale"), 1, &grid);
        QVERIFY(script.Verify());
    }

    void secondPrintKeepsStoredTextPositions() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        FillGrid(grid, {"货品", "数量"}, {{"甲", "1"}});
        // Each call runs a whole print with its own script. Only the document number changes, so a
        // shift in the stored positions can come from nothing else.
        auto print = [&](const QString& no) {
            UiScript script;
            script.ExpectModal(QStringLiteral("frmGPreview"));
            PrintGrid(QStringLiteral("Iin"), QStringLiteral("Inventory"), 2, &grid, 0, 4,
                      QStringLiteral("单据号:|") + no + QStringLiteral(";|日期:|2026年01月05日"));
            QVERIFY(script.Verify());
        };
        auto positions = [&] {
            QStringList out;
            Recordset rs = book.Conn().OpenRecordset(QStringLiteral(
                "SELECT TextID, TextLeft, TextTop FROM gPrintText WHERE ReportID='Iin' ORDER BY TextID"));
            for (; !rs.IsEOF(); rs.MoveNext())
                out.append(rs.Value(0).toString() + u':' + rs.Value(1).toString() + u',' + rs.Value(2).toString());
            return out;
        };
        print(QStringLiteral("RK001"));
        const QStringList first = positions();
        // Four pieces and the two anchor rows.
        QCOMPARE(first.size(), 6);
        QVERIFY(!first[1].endsWith(QStringLiteral(":0,0"))); // laid out and stored
        print(QStringLiteral("RK999-LONGER-NUMBER"));
        // The longer number would push the texts to its right if the line were laid out anew. The
        // stored positions must win over the width of the new text, while the text itself is
        // replaced.
        QCOMPARE(positions(), first);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PrintText FROM gPrintText WHERE ReportID='Iin' AND TextID=1"))
                     .toString(),
                 QStringLiteral("RK999-LONGER-NUMBER;"));
    }

    // ---- layout store and preview ----------------------------------------------------

    void layoutLoadsWithDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("storedRows");
        QTest::addColumn<int>("loadedRows");
        // A page of a list needs its heading and one row, so 1 is raised to 2, while 0 stands for
        // one continuous table and stays. The voucher key needs a heading, a line and a subtotal,
        // so anything lower becomes 3, and 0 is not kept there.
        QTest::newRow("list 1 -> 2") << "Scust" << 1 << 2;
        QTest::newRow("list 0 stays") << "Scust" << 0 << 0;
        QTest::newRow("voucher 1 -> 3") << "30" << 1 << 3;
        QTest::newRow("voucher 0 -> 3") << "30" << 0 << 3;
    }
    void layoutLoadsWithDefaults() {
        QFETCH(QString, key);
        QFETCH(int, storedRows);
        QFETCH(int, loadedRows);
        TestBook book;
        book.LoginAs();
        book.Exec(
            QStringLiteral("UPDATE gReport SET PageBodyTabRows=?, PaperWidth=0, PaperHeight=NULL, "
                           "NameFontName='', NameFontSize=0, SeriesPageNumber=0, Printer='gone' WHERE ReportID=?"),
            {storedRows, key});
        gPrintReportID = key;
        gReportType = 0;
        gPrintMode = 1;
        // The preview is built here without a job. The flag and the arrays are cleared so that
        // nothing an earlier test left behind is drawn.
        gPrintingVouchers = false;
        ErasePrintJobArrays();
        frmGPreview preview;
        const ReportLayoutRow& L = preview.ReportLayout;
        QCOMPARE(L.PageBodyTabRows, loadedRows);
        // 27388.8 / 2.3 is about 11908 and 38721.6 / 2.3 about 16835 twips, which is an A4 sheet
        // to within a few twips. A width of 0 and a height of NULL both lead to this default.
        QCOMPARE(L.PaperWidth, 27388.8 / 2.3);
        QCOMPARE(L.PaperHeight, 38721.6 / 2.3);
        QCOMPARE(L.NameFontName, QStringLiteral("宋体"));
        QCOMPARE(L.NameFontSize, 24.0);
        QCOMPARE(L.SeriesPageNumber, 3);
        QCOMPARE(L.Printer, QStringLiteral("PDF")); // the stored printer is gone
        // The replacement printer is held in the loaded layout only; loading does not write it
        // back, so the stored name survives.
        QCOMPARE(book.Scalar(QStringLiteral("SELECT Printer FROM gReport WHERE ReportID=?"), {key}).toString(),
                 QStringLiteral("gone"));
        QCOMPARE(book.Count(QStringLiteral("gpaper")), 6);
    }

    // Whatever a layout holds, the preview prints on its paper: rows per page
    // are cut to what the page holds, margins to the paper, a paper of the
    // user's own size to the largest one, all without a word.
    void storedLayoutBeyondThePageIsKeptOnIt_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("rows"); // -1: cut to what the page holds
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("width");
        const double a4 = PageCanvas::PaperSizeTwips(9).width();
        QTest::newRow("999999999 rows") << "PageBodyTabRows=999999999" << -1 << 1440.0 << a4;
        QTest::newRow("100000 rows") << "PageBodyTabRows=100000" << -1 << 1440.0 << a4;
        QTest::newRow("rows the page holds stay") << "PageBodyTabRows=20" << 20 << 1440.0 << a4;
        // A centimetre is about 567 twips, so 5.67e25 twips are 1e23 cm. The margin is cut to what
        // the paper leaves after the right margin and the least span that must remain for
        // printing.
        QTest::newRow("left margin of 1e23 cm") << "MarginLeft=5.67e25" << 0 << a4 - 1440 - kLeastPrintedSpan << a4;
        // PaperSize 256 takes the sheet from PaperWidth and PaperHeight instead of a paper code.
        // Only the width is out of range here, and it comes down to kLargestPaper.
        QTest::newRow("paper of 1e23 cm")
            << "PaperSize=256, PaperWidth=5.67e25, PaperHeight=16840" << 0 << 1440.0 << kLargestPaper;
    }
    void storedLayoutBeyondThePageIsKeptOnIt() {
        QFETCH(QString, set);
        QFETCH(int, rows);
        QFETCH(double, left);
        QFETCH(double, width);
        TestBook book;
        book.LoginAs();
        // Every field that bears on the page size is first put to a known value, so that a case
        // changes nothing but what its own SET part names.
        book.Exec(QStringLiteral("UPDATE gReport SET PageBodyTabRows=0, PaperSize=9, Orientation=0, MarginLeft=1440, "
                                 "MarginRight=1440, MarginTop=1440, MarginBottom=1440, MarginHeader=0, "
                                 "MarginFooter=0, RowHeight=375, BodyFontSize=9 WHERE ReportID='Scust'"));
        book.Exec(QStringLiteral("UPDATE gReport SET ") + set + QStringLiteral(" WHERE ReportID='Scust'"));
        // Prints a list of n customers; the layout as the preview holds it.
        auto print = [&](int n, ReportLayoutRow* L) {
            QVector<QStringList> customers;
            for (int i = 1; i <= n; ++i) customers.append({QStringLiteral("C%1").arg(i), QStringLiteral("客户")});
            FlexGrid grid;
            FillGrid(grid, {"编号", "名称"}, customers, {1500, 3000});
            UiScript script;
            int sheets = 0;
            script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
                *L = static_cast<frmGPreview*>(w)->ReportLayout;
                sheets = CanvasOf(w)->PageCount();
                return 0;
            });
            PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
            return script.Verify() ? sheets : -1;
        };
        ReportLayoutRow L;
        QCOMPARE(print(2, &L), 1); // two customers on one sheet
        QCOMPARE(L.MarginLeft, left);
        QCOMPARE(LayoutPageSize(L).width(), width);
        // Cases with a row count of their own end here; only those marked -1 go on to measure what
        // a sheet holds.
        if (rows >= 0) {
            QCOMPARE(L.PageBodyTabRows, rows);
            return;
        }
        // Cut to the rows one sheet holds: a full page of customers fills one
        // sheet, one customer more opens the next.
        const int perPage = L.PageBodyTabRows;
        // The body is about 13958 twips high, and rows of 375 fit into it at most 37 times. The
        // exact figure depends on the title and other texts, so a range is checked.
        QVERIFY2(perPage > 20 && perPage < 40, qPrintable(QString::number(perPage)));
        // The heading counts as one of the rows, so perPage - 1 customers fill the sheet and
        // perPage customers need a second one.
        QCOMPARE(print(perPage - 1, &L), 1);
        QCOMPARE(print(perPage, &L), 2);
    }

    void upgradeAndResetOfTheLayoutTables() {
        TestBook book;
        book.LoginAs();
        // Without these two columns the table stands for a book that still needs the upgrade.
        book.Exec(QStringLiteral("ALTER TABLE gReport DROP COLUMN PageBodyTabRows"));
        book.Exec(QStringLiteral("ALTER TABLE gReport DROP COLUMN SeriesPageNumber"));
        PrintTablesUpgrade(book.Conn());
        // No row may differ from 6, the value the upgrade gives the column it adds.
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("PageBodyTabRows<>6")), 0);
        QVERIFY(book.Conn().ColumnExists(QStringLiteral("gReport"), QStringLiteral("SeriesPageNumber")));
        PrintTablesUpgrade(book.Conn()); // a book that has the columns keeps its values
        book.Exec(QStringLiteral("UPDATE gReport SET PageBodyTabRows=9 WHERE ReportID='Scust'"));
        PrintTablesUpgrade(book.Conn());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PageBodyTabRows FROM gReport WHERE ReportID='Scust'")).toInt(), 9);
        // A reset leaves the widths' reset mark; the next print takes the grid's widths.
        book.Exec(QStringLiteral(
            "UPDATE gReport SET MultiName=1, FieldesWidth=' 1| 2|3|', TotalCols=3 WHERE ReportID='Scust'"));
        book.Exec(QStringLiteral("INSERT INTO gPrintOthers (ReportID,Type) VALUES ('Scust',0)"));
        book.Exec(QStringLiteral("INSERT INTO gReportMerge (ReportID,Type) VALUES ('Scust',0)"));
        // ResetReportDef is given the key only and takes the type from this global; it has to
        // match the Type 0 of the rows inserted above.
        gReportType = 0;
        ResetReportDef(QStringLiteral("Scust"));
        QCOMPARE(book.Scalar(QStringLiteral("SELECT FieldesWidth FROM gReport WHERE ReportID='Scust'")).toString(),
                 QStringLiteral(" "));
        QCOMPARE(book.Scalar(QStringLiteral("SELECT MultiName FROM gReport WHERE ReportID='Scust'")).toInt(), 0);
        for (const char* t : {"gPrintText", "gPrintOthers", "gReportMerge"})
            QCOMPARE(book.Count(QString::fromLatin1(t), QStringLiteral("ReportID='Scust'")), 0);
        FlexGrid grid;
        FillGrid(grid, {"编号", "名称", "电话"}, {{"1", "甲", "2"}}, {900, 1500, 1100});
        // The columns take 900 + 1500 + 1100 = 3500 of the 4000 twips. With space left over, the
        // last one prints at twice its width, 2200.
        geom::SetWidth(&grid, 4000);
        UiScript script;
        script.ExpectModal(QStringLiteral("frmGPreview"));
        PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid, 0, 0, QString(), 0, QString(), QString(),
                  true);
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT FieldesWidth FROM gReport WHERE ReportID='Scust'")).toString(),
                 QStringLiteral(" 900| 1500|2200|"));
    }

    void previewPagesZoomsAndPrintsThePageShown() {
        TestBook book;
        book.LoginAs();
        book.Exec(QStringLiteral("UPDATE gReport SET PageBodyTabRows=6 WHERE ReportID='Scust'"));
        FlexGrid grid;
        QVector<QStringList> rows;
        // Six rows to a page with the heading among them leave five for customers, so 23 customers
        // make five pages.
        for (int i = 1; i <= 23; ++i) rows.append({QString::number(i), QStringLiteral("客户%1").arg(i)});
        FillGrid(grid, {"编号", "名称"}, rows, {1000, 2000});
        QTemporaryDir dir;
        const QString pdf = dir.path() + QStringLiteral("/page.pdf");
        UiScript script;
        QStringList seen;
        script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
            auto* p = static_cast<frmGPreview*>(w);
            PageCanvas* c = CanvasOf(w);
            // Presses the button with this caption and notes the page shown afterwards, so the
            // whole walk can be compared as one string at the end.
            auto press = [&](const QString& word) {
                for (int i = 0; i < p->kvbGroup.size(); ++i)
                    if (p->ButtonCaption(i) == word) p->kvbGroup_Click(i);
                seen.append(word + u'=' + QString::number(c->PreviewPage()));
            };
            press(QStringLiteral("上页"));
            press(QStringLiteral("下页"));
            press(QStringLiteral("末页"));
            // Pressed on the last page on purpose: the page must stay 5, just as 上页 on the first
            // page must stay 1.
            press(QStringLiteral("下页"));
            press(QStringLiteral("首页"));
            press(QStringLiteral("下页"));
            // With the box checked only the page on show is printed, page 2 at this point.
            p->ChkPrnCurPage->setChecked(true);
            c->SetDevice(QStringLiteral("PDF"));
            press(QStringLiteral("打印"));
            // Without a maker registered the page setting window does not open.
            press(QStringLiteral("页面"));
            return 0;
        });
        script.ExpectSaveFile(pdf);
        PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
        QVERIFY(script.Verify());
        // The file is proposed under the report's name, not under the last free text drawn.
        QCOMPARE(script.ProposedFileNames(), QStringList{QStringLiteral("客户一览表.pdf")});
        QCOMPARE(seen.join(u','), QStringLiteral("上页=1,下页=2,末页=5,下页=5,首页=1,下页=2,打印=2,页面=2"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The line break after /Page keeps the page tree's /Type /Pages from being counted along.
        // One hit means one page in the file.
        QCOMPARE(file.readAll().count("/Type /Page\n"), 1);
    }

    void zoomPickerAndLayoutWindowsOnceRegistered() {
        TestBook book;
        book.LoginAs();
        // The preview opens its layout windows through makers registered by name. The object name
        // given to the dialog is the one the script waits for.
        RegisterPrintWindowMaker(QStringLiteral("frmGPageSetting"), [] {
            auto* d = new QDialog;
            d->setObjectName(QStringLiteral("frmGPageSetting"));
            return d;
        });
        FlexGrid grid;
        FillGrid(grid, {"编号"}, {{"1"}});
        UiScript script;
        QStringList seen;
        script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
            auto* p = static_cast<frmGPreview*>(w);
            PageCanvas* c = CanvasOf(w);
            seen.append(p->kvtZoom->Text() + u'|' + QString::number(p->kvtPercent->Enabled()));
            // The signal opens the picker at once, and the call returns only after a mode was
            // picked. The answer comes from the frmPop expectation registered further down but
            // before PrintGrid runs.
            emit p->kvtZoom->BtnClick();
            // Picking mode 0 leaves the whole-page view: the percentage becomes available and
            // starts at 100%. Before that it was disabled, which the first entry records.
            seen.append(QString::number(c->ZoomMode()) + u'|' + QString::number(c->Zoom()) + u'|' +
                        p->kvtPercent->Text() + u'|' + QString::number(p->kvtPercent->Enabled()) + u'|' + gPopSQL);
            emit p->kvtPercent->BtnClick();
            seen.append(QString::number(c->Zoom()));
            for (int i = 0; i < p->kvbGroup.size(); ++i)
                if (p->ButtonCaption(i) == QStringLiteral("页面")) p->kvbGroup_Click(i);
            // The refresh after the layout window draws the job afresh, whole page.
            seen.append(QString::number(c->ZoomMode()) + u'|' + p->kvtZoom->Text());
            return 0;
        });
        // The zoom mode and the percentage are picked in the real picker.
        script.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("0")));
        script.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("150%")));
        script.ExpectModal(QStringLiteral("frmGPageSetting"));
        PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
        QVERIFY(script.Verify());
        // An empty maker takes the registration back, so the page setting window is missing again,
        // as previewPagesZoomsAndPrintsThePageShown needs it to be.
        RegisterPrintWindowMaker(QStringLiteral("frmGPageSetting"), {});
        // value() gives an empty string for a missing entry, so a handler that stopped early shows
        // up as a failed comparison and not as an index out of range.
        QCOMPARE(seen.value(0), QStringLiteral("整页|0"));
        QCOMPARE(seen.value(1),
                 QStringLiteral("0|100|100%|1|SELECT modeid as 方式编号,modename as 方式名称 FROM gzoommode"));
        QCOMPARE(seen.value(2), QStringLiteral("150"));
        QCOMPARE(seen.value(3), QStringLiteral("3|整页"));
    }

    void printThatCannotStartSaysSo() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        FillGrid(grid, {"编号"}, {{"1"}});
        UiScript script;
        script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
            auto* p = static_cast<frmGPreview*>(w);
            CanvasOf(w)->SetDevice(QStringLiteral("PDF"));
            for (int i = 0; i < p->kvbGroup.size(); ++i)
                if (p->ButtonCaption(i) == QStringLiteral("打印")) p->kvbGroup_Click(i);
            return 0;
        });
        // The folder must not exist, so that the file cannot be opened for writing and the print
        // fails at its start.
        script.ExpectSaveFile(QStringLiteral("/no/such/folder/list.pdf"));
        script.ExpectMessage(QStringLiteral("打印没有完成"));
        PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
        QVERIFY(script.Verify());
    }

    void headingRowsAndMergedHeadingCells() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        // The row with 借方 and 贷方 is filled in as the first body row. SetFixedRows(2) then makes it
        // the second heading row, which leaves five accounts as the body.
        FillGrid(grid, {"科目代码", "科目名称", "期初余额", "期初余额"},
                 {{"", "", "借方", "贷方"},
                  {"1001", "现金", "100", ""},
                  {"1002", "银行存款", "200", ""},
                  {"1131", "应收账款", "300", ""},
                  {"2121", "应付账款", "", "400"},
                  {"4001", "实收资本", "", "200"}},
                 {1000, 2000, 1500, 1500});
        grid.SetFixedRows(2);
        geom::SetWidth(&grid, 6000); // no free space: the last column prints as shown
        // The same form FormatReportCols writes: row, column, columns across, rows down. The two
        // account headings span both rows, 期初余额 spans columns 3 and 4, and the cells below it
        // stand alone.
        const QString spans = QStringLiteral("1,1,0,2|1,2,0,2|1,3,2,0|2,3,0,0|2,4,0,0|");
        auto print = [&](int rowsPerPage) {
            book.Exec(QStringLiteral("UPDATE gReport SET PageBodyTabRows=? WHERE ReportID='31'"), {rowsPerPage});
            UiScript script;
            QVector<CanvasPage> pages;
            script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
                PageCanvas* c = CanvasOf(w);
                for (int i = 0; i < c->PageCount(); ++i) pages.append(c->Page(i));
                return 0;
            });
            PrintGrid(QStringLiteral("31"), QStringLiteral("Account"), 5, &grid, 2, 2,
                      QStringLiteral("期间:|2026年1月"), 0, QString(), QString(), false, false, 0, false, QString(),
                      spans);
            script.Verify();
            return pages;
        };
        // Gives the first table cell with exactly this text, or a default item when the page has
        // none.
        auto cell = [](const CanvasPage& p, const QString& text) {
            for (const CanvasItem& it : p.items)
                if (it.kind == CanvasItem::Cell && it.text == text) return it;
            return CanvasItem();
        };
        // One continuous table: the heading rows lead the body, merged as listed.
        QVector<CanvasPage> one = print(0);
        QCOMPARE(one.size(), 1);
        const CanvasItem opening = cell(one[0], QStringLiteral("期初余额"));
        const CanvasItem debit = cell(one[0], QStringLiteral("借方"));
        const CanvasItem code = cell(one[0], QStringLiteral("科目代码"));
        // The merged heading is as wide as the two columns under it, 1500 + 1500.
        QCOMPARE(opening.rect.width(), 3000.0);
        QCOMPARE(opening.align, 7);
        QCOMPARE(code.rect.bottom(), debit.rect.bottom()); // spans both heading rows
        QVERIFY(debit.rect.top() >= opening.rect.bottom() - 0.5);
        // Page by page: every page repeats both heading rows and loses no body row.
        QVector<CanvasPage> paged = print(4);
        QCOMPARE(paged.size(), 3);
        int bodyRows = 0;
        for (const CanvasPage& p : paged) {
            QVERIFY(cell(p, QStringLiteral("借方")).kind == CanvasItem::Cell);
            QCOMPARE(cell(p, QStringLiteral("期初余额")).rect.width(), 3000.0);
            // Body rows are counted by their account codes, cells of four characters that begin
            // with a digit. The amounts have three digits and are not taken.
            for (const CanvasItem& it : p.items)
                if (it.kind == CanvasItem::Cell && it.text.size() == 4 && it.text[0].isDigit()) ++bodyRows;
        }
        QCOMPARE(bodyRows, 5);
        // Fewer rows per page than heading rows: a page holds the headings and one
        // body row, and both drawings of the refresh agree on the page count.
        QVector<CanvasPage> raised = print(2);
        QCOMPARE(raised.size(), 5);
        for (const CanvasPage& p : raised) QVERIFY2(p.footer.contains(QStringLiteral("共 5页")), qPrintable(p.footer));
    }

    void headerAndFooterByTheLayoutsChoice_data() {
        QTest::addColumn<int>("hfExist");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<int>("rules");
        // The rules value is made up of 2 for the line of the header and 1 for that of the footer,
        // so both together give 3.
        QTest::newRow("both") << 0 << true << true << 3;
        QTest::newRow("neither") << 1 << false << false << 0;
        QTest::newRow("footer only") << 2 << false << true << 1;
        QTest::newRow("header only") << 3 << true << false << 2;
    }
    void headerAndFooterByTheLayoutsChoice() {
        QFETCH(int, hfExist);
        QFETCH(bool, header);
        QFETCH(bool, footer);
        QFETCH(int, rules);
        TestBook book;
        book.LoginAs(QStringLiteral("王会计"));
        // Two companies are stored, and the header has to name the second one.
        book.Exec(QStringLiteral("INSERT INTO cMyInfo (Company) VALUES ('第一公司'),('第二公司')"));
        book.Exec(QStringLiteral("UPDATE gReport SET HFExist=? WHERE ReportID='Scust'"), {hfExist});
        FlexGrid grid;
        FillGrid(grid, {"编号"}, {{"1"}});
        UiScript script;
        CanvasPage page;
        script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
            page = CanvasOf(w)->Page(0);
            return 0;
        });
        PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
        QVERIFY(script.Verify());
        QCOMPARE(page.header, header ? QStringLiteral("单位名称:第二公司  ||制表人:王会计") : QString());
        // The number of pages is already filled in here, while %d is still a placeholder in the
        // page's footer text. The time of printing varies, so only the beginning is compared.
        QCOMPARE(page.footer.startsWith(QStringLiteral("|共 1页     第 %d 页|制表时间: ")), footer);
        QCOMPARE(page.footer.isEmpty(), !footer);
        QCOMPARE(page.rules, rules);
    }

    void customPaperFitsItsLengthToTheBody() {
        TestBook book;
        book.LoginAs();
        // A sheet of the user's own size, 40000 twips long, with the fitting of its length
        // switched on. Three short rows need far less than that.
        book.Exec(QStringLiteral("UPDATE gReport SET PaperSize=256, PaperWidth=12000, PaperHeight=40000, "
                                 "AutoPaperType=1 WHERE ReportID='Scust'"));
        FlexGrid grid;
        FillGrid(grid, {"编号", "名称"}, {{"1", "甲"}, {"2", "乙"}, {"3", "丙"}}, {1000, 2000});
        UiScript script;
        double height = 0, stored = 0;
        script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
            auto* p = static_cast<frmGPreview*>(w);
            height = CanvasOf(w)->PaperHeight();
            stored = p->ReportLayout.PaperHeight;
            return 0;
        });
        PrintGrid(QStringLiteral("Scust"), QStringLiteral("Sale"), 1, &grid);
        QVERIFY(script.Verify());
        // 2268 twips are 4 cm. The fitted length must lie above that and far below the 40000
        // stored.
        QVERIFY2(height > 2268 && height < 10000, qPrintable(QString::number(height)));
        // The canvas and the layout held by the preview must agree on the fitted length. The table
        // keeps 40000, so the next print fits its paper anew from the stored value.
        QCOMPARE(height, stored);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PaperHeight FROM gReport WHERE ReportID='Scust'")).toDouble(),
                 40000.0);
    }

    // ---- vouchers ----------------------------------------------------------------------

    void voucherBlocksAndSheets() {
        TestBook book(TestBook::Sample);
        book.LoginAs();
        gCurYear = 2026;
        gCurPeriod = 1;
        // The digits are the lengths of the account code's levels, 4 and then 2 each, which makes
        // 990101 a child of 9901.
        gAccStruct = QStringLiteral("42222");
        // The sample book's own vouchers are removed, so the numbers used below belong to this
        // test alone.
        book.Exec(QStringLiteral("DELETE FROM aVoucher"));
        book.Exec(QStringLiteral("INSERT INTO aMyAccList (AccID, AccName, \"Year\", Period) VALUES "
                                 "('9901','测试科目',2026,1),('990101','明细一',2026,1)"));
        auto line = [&](const QString& no, int n, const QString& acc, double debit, double credit) {
            book.Exec(
                QStringLiteral(
                    "INSERT INTO aVoucher (\"Year\",Period,VoucherType,TransID,Line,StampDate,Description,"
                    "AccID,Debit,Credit,Keeper,GlAdd) VALUES (2026,1,'记',?,?,'2026年01月05日',?,?,?,?,'张三','2')"),
                {no, QString::number(n), QStringLiteral("摘要%1").arg(n), acc, debit, credit});
        };
        // Voucher 1: five lines, one of them on an account the chart lacks.
        line(QStringLiteral("1"), 1, QStringLiteral("990101"), 100, 0);
        line(QStringLiteral("1"), 2, QStringLiteral("990101"), 1234.5, 0);
        line(QStringLiteral("1"), 3, QStringLiteral("8888"), 0.1, 0);
        line(QStringLiteral("1"), 4, QStringLiteral("9901"), 0, 600);
        // The voucher balances: 100 + 1,234.50 + 0.10 = 1,334.60 in debit and 600 + 734.60 =
        // 1,334.60 in credit.
        line(QStringLiteral("1"), 10, QStringLiteral("9901"), 0, 734.6);
        for (const char* no : {"2", "3", "4", "5"}) {
            line(QString::fromLatin1(no), 1, QStringLiteral("9901"), 10, 0);
            line(QString::fromLatin1(no), 2, QStringLiteral("9901"), 0, 10);
        }
        // Of the five rows in a block, one is the heading and one the subtotal or total, so three
        // lines fit. Voucher 1 with its five lines takes two blocks, and up to three blocks share
        // a sheet.
        book.Exec(QStringLiteral("UPDATE gReport SET PageBodyTabRows=5, SeriesPageNumber=3 WHERE ReportID='30'"));
        auto listGrid = [](FlexGrid& g, const QStringList& ids) {
            QVector<QStringList> rows;
            for (const QString& id : ids)
                rows.append({QStringLiteral("记_") + id, QStringLiteral("1"), QString(), QStringLiteral("1")});
            rows.append({QStringLiteral("记_9"), QString(), QString(), QStringLiteral("1")}); // ends the list
            FillGrid(g, {"凭证字号", "借贷发生额", "制单人", "期间"}, rows);
        };
        {
            FlexGrid grid;
            listGrid(grid, {QStringLiteral("1")});
            UiScript script;
            QVector<QStringList> pages;
            QString touching;
            script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
                pages = ReadPages(w);
                touching = TouchingTexts(CanvasOf(w)->Page(0));
                return 0;
            });
            PrintVoucherList(&grid);
            QVERIFY(script.Verify());
            QCOMPARE(pages.size(), 1);
            // The texts above and below each block stand apart on their lines.
            QVERIFY2(touching.isEmpty(), qPrintable(touching));
            QVERIFY(pages[0].contains(QStringLiteral("会计期间:1")) &&
                    pages[0].contains(QStringLiteral("制单人:张三")));
            const QStringList& t = pages[0];
            QVERIFY2(AnyContains(t, QStringLiteral("1/2")) && AnyContains(t, QStringLiteral("2/2")),
                     qPrintable(t.join(u',')));
            // The account is printed with the name of its parent before its own.
            QVERIFY(t.contains(QStringLiteral("测试科目-明细一")));
            QVERIFY(t.contains(QStringLiteral("8888"))); // printed although the chart lacks it
            QVERIFY(t.contains(QStringLiteral("小计")) && t.contains(QStringLiteral("总计")));
            QVERIFY(t.contains(QStringLiteral("1,334.60")));                                   // lines 1-3
            QVERIFY(t.indexOf(QStringLiteral("摘要10")) > t.indexOf(QStringLiteral("摘要4"))); // by line number
            // The first block holds debits only, and they already make up the whole debit side.
            // Its subtotal is therefore the same figure as the two totals at the end of the second
            // block.
            QCOMPARE(t.count(QStringLiteral("1,334.60")), 3); // subtotal, total debit, total credit
            // The flag has to be down again after the job, since it is a global that later prints
            // would find.
            QVERIFY(!gPrintingVouchers);
        }
        {
            FlexGrid grid;
            listGrid(grid, {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
            UiScript script;
            int sheets = 0;
            script.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget* w) {
                sheets = CanvasOf(w)->PageCount();
                return 0;
            });
            PrintVoucherList(&grid);
            QVERIFY(script.Verify());
            // Four vouchers of two lines take one block each. Three go on the first sheet and the
            // fourth on the second.
            QCOMPARE(sheets, 2);
        }
        {
            FlexGrid grid;
            // The only row has a blank amount and so ends the list before any voucher is taken.
            // The user gets the message and no preview opens.
            FillGrid(grid, {"凭证字号", "借贷发生额"}, {{"记_1", " "}});
            UiScript script;
            script.ExpectMessage(QStringLiteral("当前列表中没有打印数据！"));
            PrintVoucherList(&grid);
            QVERIFY(script.Verify());
        }
    }
};

// Supplies main() with a QApplication, which the grids and windows need. The moc file is included
// below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestPrintEngine)
#include "test_print_engine.moc"
