// Cells, heading row, header strings, widths in twips, ranges and sorting of
// the grid control.
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"

#include <QCollator>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QHeaderView>
#include <QTableView>
#include <QLocale>
#include <QTest>

#include <algorithm>

class TestFlexGridCells : public QObject {
    Q_OBJECT
private slots:
    void headingRowAndCells() {
        FlexGrid g;
        g.SetCols(3);
        g.SetRows(4);
        g.SetTextMatrix(0, 1, QStringLiteral("货品名称"));
        g.SetTextMatrix(3, 2, QStringLiteral("12.50"));
        QCOMPARE(g.FixedRows(), 1);
        QCOMPARE(g.TextMatrix(0, 1), QStringLiteral("货品名称"));
        QCOMPARE(g.TextMatrix(3, 2), QStringLiteral("12.50"));
        // Outside the grid: reads are empty, writes change nothing.
        g.SetTextMatrix(4, 0, QStringLiteral("x"));
        g.SetTextMatrix(0, 3, QStringLiteral("x"));
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.Cols(), 3);
        QCOMPARE(g.TextMatrix(-1, 0), QString());
        QCOMPARE(g.TextMatrix(4, 0), QString());
        // Fewer rows drop the cells below and keep the current row inside the grid.
        g.Select(3, 2);
        g.SetRows(2);
        QCOMPARE(g.Row(), 1);
        g.SetRows(4);
        QCOMPARE(g.TextMatrix(3, 2), QString());
    }

    void formatStringSetsCaptionsAlignmentAndColumns_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("alignments");
        QTest::newRow("marks") << QStringLiteral("<代码|>金额|^标志") << 3
                               << QStringList{QStringLiteral("代码"), QStringLiteral("金额"), QStringLiteral("标志")}
                               << QList<int>{flexAlignLeftCenter, flexAlignRightCenter, flexAlignCenterCenter};
        QTest::newRow("plain with trailing bar")
            << QStringLiteral("货品代码|金额      |") << 3
            << QStringList{QStringLiteral("货品代码"), QStringLiteral("金额      "), QString()}
            << QList<int>{flexAlignGeneral, flexAlignGeneral, flexAlignGeneral};
        QTest::newRow("blanks inside kept") << QStringLiteral("<  订单编号 |> 发货数量") << 2
                                            << QStringList{QStringLiteral("  订单编号 "), QStringLiteral(" 发货数量")}
                                            << QList<int>{flexAlignLeftCenter, flexAlignRightCenter};
    }
    void formatStringSetsCaptionsAlignmentAndColumns() {
        QFETCH(QString, format);
        QFETCH(int, cols);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, alignments);
        FlexGrid g; // two columns: the header string adds the ones it names
        g.SetFormatString(format);
        QCOMPARE(g.Cols(), cols);
        for (int c = 0; c < cols; ++c) {
            QCOMPARE(g.TextMatrix(0, c), captions[c]);
            QCOMPARE(g.ColAlignment(c), alignments[c]);
        }
    }

    // A header string with fewer fields than the grid has columns names the
    // first ones; the others keep their heading, width, hidden mark and cells
    // (a window's hidden key and amount columns filled before it).
    void formatStringKeepsColumnsPastItsFields() {
        FlexGrid g;
        g.SetCols(10);
        g.SetRows(3);
        for (int c = 0; c < 10; ++c) g.SetTextMatrix(2, c, QString::number(c * 100));
        g.SetTextMatrix(0, 9, QStringLiteral("SumTaxUnTax"));
        g.SetColWidth(9, 0);
        g.SetColHidden(8, true);
        g.SetFormatString(QStringLiteral("序号|货品名称|货品规格|单位|订购数量|本次收货数量|已收数量||"));
        QCOMPARE(g.Cols(), 10);
        QCOMPARE(g.TextMatrix(0, 6), QStringLiteral("已收数量"));
        QCOMPARE(g.TextMatrix(0, 8), QString());
        QCOMPARE(g.TextMatrix(0, 9), QStringLiteral("SumTaxUnTax"));
        QCOMPARE(g.ColWidth(9), 0);
        QVERIFY(g.ColHidden(8));
        for (int c = 0; c < 10; ++c) QCOMPARE(g.ValueMatrix(2, c), c * 100.0);
        // Fewer columns are asked for by their count.
        g.SetCols(7);
        QCOMPARE(g.Cols(), 7);
        g.SetFormatString(QStringLiteral("a|b"));
        QCOMPARE(g.Cols(), 7);
        QCOMPARE(g.TextMatrix(2, 6), QStringLiteral("600"));
    }

    void formatStringWidthsFollowCaptions() {
        FlexGrid g;
        g.SetFormatString(QStringLiteral("单位|单位      |数量"));
        // Blanks in a caption widen its column.
        QVERIFY(g.ColWidth(1) > g.ColWidth(0));
        QCOMPARE(g.ColWidth(0), g.ColWidth(2));
    }

    void widthsAndHeightsInTwips() {
        FlexGrid g;
        g.resize(600, 300);
        g.SetCols(4);
        g.SetRows(6);
        g.SetColWidth(0, 1050);
        g.SetColWidth(1, 1500);
        g.SetColWidth(2, 810);
        g.SetRowHeight(-1, 270);
        QCOMPARE(g.ColWidth(1), 1500);
        QCOMPARE(g.RowHeight(4), 270);
        QCOMPARE(g.Cell(flexcpWidth, 2, 1).toInt(), 1500);
        QCOMPARE(g.Cell(flexcpHeight, 2, 1).toInt(), 270);
        QCOMPARE(g.ColPos(2) - g.ColPos(1), 1500);
        QCOMPARE(g.RowPos(3) - g.RowPos(2), 270);
        // Heading row on top, data below it.
        QCOMPARE(g.RowPos(1) - g.RowPos(0), 270);
        // A hidden column keeps its width but takes no room.
        g.SetColHidden(1, true);
        QVERIFY(g.ColHidden(1));
        QCOMPARE(g.ColWidth(1), 1500);
        QCOMPARE(g.Cell(flexcpWidth, 2, 1).toInt(), 0);
        QCOMPARE(g.ColPos(2) - g.ColPos(0), 1050);
        // A row of its own height; -1 gives every row the height again.
        g.SetRowHeight(2, 600);
        QCOMPARE(g.RowPos(3) - g.RowPos(2), 600);
        g.SetRowHeight(-1, 300);
        QCOMPARE(g.RowHeight(2), 300);
        QCOMPARE(g.RowPos(3) - g.RowPos(2), 300);
        // The current cell's rectangle is the cell's.
        g.SetColHidden(1, false);
        g.Select(2, 1);
        QCOMPARE(g.CellLeft(), g.ColPos(1));
        QCOMPARE(g.CellTop(), g.RowPos(2));
        QCOMPARE(g.CellWidth(), 1500);
    }

    void fixedColumnStaysWhileScrollingAndBordersResize() {
        // A sheet: row numbers in a fixed column, letters in the heading row.
        FlexGrid g;
        g.resize(500, 260);
        g.SetCols(11);
        g.SetRows(21);
        g.SetFixedCols(1);
        g.SetAllowUserResizing(flexResizeBoth);
        g.SetColWidth(0, 450);
        for (int c = 1; c < 11; ++c) g.SetColWidth(c, 1200);
        QList<QPoint> resized;
        connect(&g, &FlexGrid::AfterUserResize, [&](int r, int c) { resized << QPoint(c, r); });
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const int fixedLeft = g.ColPos(0);
        g.SetLeftCol(3);
        g.SetTopRow(5);
        QCOMPARE(g.LeftCol(), 3);
        QCOMPARE(g.TopRow(), 5);
        QVERIFY(!g.ColIsVisible(2));
        QVERIFY(g.ColIsVisible(4));
        QVERIFY(!g.RowIsVisible(2));
        // The fixed column stays put; the first shown column follows it.
        QCOMPARE(g.ColPos(0), fixedLeft);
        QCOMPARE(g.ColPos(3), fixedLeft + 450);
        QCOMPARE(g.RowPos(5), g.RowPos(0) + g.RowHeight(0));

        // Dragging a column's border in the heading row resizes it.
        auto* header = g.findChild<QTableView*>()->horizontalHeader();
        const int border = header->sectionViewportPosition(4) + header->sectionSize(4) - 1;
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border, 5));
        QTest::mouseMove(header->viewport(), QPoint(border + 30, 5));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 30, 5));
        QCOMPARE(resized, QList<QPoint>{QPoint(4, -1)});
        QCOMPARE(g.ColWidth(4), 1200 + 30 * 15);
        // Without resizing allowed the border is just a heading cell.
        g.SetAllowUserResizing(flexResizeNone);
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 29, 5));
        QTest::mouseMove(header->viewport(), QPoint(border + 60, 5));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 60, 5));
        QCOMPARE(g.ColWidth(4), 1650);
        QCOMPARE(resized.size(), 1);
    }

    void rangesColoursAndAlignment() {
        FlexGrid g;
        g.SetCols(4);
        g.SetRows(5);
        for (int r = 1; r < 5; ++r)
            for (int c = 0; c < 4; ++c) g.SetTextMatrix(r, c, QStringLiteral("v"));
        g.SetCell(flexcpText, 1, 1, 3, 2, QString());
        QCOMPARE(g.TextMatrix(1, 1), QString());
        QCOMPARE(g.TextMatrix(3, 2), QString());
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("v"));
        QCOMPARE(g.TextMatrix(4, 1), QStringLiteral("v"));

        // Colours as &HBBGGRR numbers (0: no colour of its own) or as QColor.
        g.SetCell(flexcpBackColor, 2, 0, 2, 2, 0xC0E0FF);
        QCOMPARE(g.Cell(flexcpBackColor, 2, 1).value<QColor>(), QColor(0xFF, 0xE0, 0xC0));
        QVERIFY(!g.Cell(flexcpBackColor, 2, 3).value<QColor>().isValid());
        g.SetCell(flexcpBackColor, 2, 1, 0);
        QVERIFY(!g.Cell(flexcpBackColor, 2, 1).value<QColor>().isValid());
        QCOMPARE(g.Cell(flexcpBackColor, 2, 0).value<QColor>(), OleToColor(0xC0E0FF));
        g.SetCell(flexcpForeColor, 1, 0, QColor(Qt::red));
        QCOMPARE(g.Cell(flexcpForeColor, 1, 0).value<QColor>(), QColor(Qt::red));

        g.SetCell(flexcpFontBold, 3, 0, 3, 3, true);
        QVERIFY(g.Cell(flexcpFontBold, 3, 3).toBool());
        QVERIFY(!g.Cell(flexcpFontBold, 4, 3).toBool());

        // A cell's alignment is its column's until it has its own.
        g.SetColAlignment(2, flexAlignRightCenter);
        g.SetFixedAlignment(2, flexAlignCenterCenter);
        QCOMPARE(g.Cell(flexcpAlignment, 1, 2).toInt(), int(flexAlignRightCenter));
        QCOMPARE(g.Cell(flexcpAlignment, 0, 2).toInt(), int(flexAlignCenterCenter));
        g.SetCell(flexcpAlignment, 1, 2, int(flexAlignLeftCenter));
        QCOMPARE(g.Cell(flexcpAlignment, 1, 2).toInt(), int(flexAlignLeftCenter));
        QCOMPARE(g.Cell(flexcpAlignment, 2, 2).toInt(), int(flexAlignRightCenter));
        QCOMPARE(g.FixedAlignment(1), g.ColAlignment(1));
    }

    // A colour number with the high bit set names a system colour by index;
    // the grid shows that colour, as the other controls do, not the low bytes
    // read as red.
    void systemColourNumbersShowTheSystemColour() {
        FlexGrid g;
        g.SetCols(3);
        g.SetRows(4);
        const QColor tooltip = kvctl::SystemColor(24); // &H80000018, the tooltip background
        g.SetCell(flexcpBackColor, 1, 1, quint32(0x80000018));
        QCOMPARE(g.Cell(flexcpBackColor, 1, 1).value<QColor>(), tooltip);
        // The same number written as a signed 32-bit value.
        g.SetCell(flexcpForeColor, 2, 1, int(0x80000008));
        QCOMPARE(g.Cell(flexcpForeColor, 2, 1).value<QColor>(), kvctl::SystemColor(8));
        // Grid colours given through the grid's conversion.
        g.SetBackColorSel(OleToColor(0x8000000E));
        QCOMPARE(g.BackColorSel(), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(OleToColor(0x8000000F), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(OleToColor(0x0080FF), QColor(0xFF, 0x80, 0x00));
        QCOMPARE(ColorToOle(QColor(0xFF, 0x80, 0x00)), quint32(0x0080FF));
        QCOMPARE(ColorToOle(QColor()), quint32(0));

        // And on the screen: the middle of the cell is painted in that colour.
        g.resize(400, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QImage shot = g.grab().toImage();
        const int x = (g.Cell(flexcpLeft, 1, 1).toInt() + g.Cell(flexcpWidth, 1, 1).toInt() / 2) / 15;
        const int y = (g.Cell(flexcpTop, 1, 1).toInt() + g.Cell(flexcpHeight, 1, 1).toInt() / 2) / 15;
        const qreal dpr = shot.devicePixelRatio();
        QCOMPARE(QColor(shot.pixel(int(x * dpr), int(y * dpr))), tooltip);
    }

    // A window that lights the selection up to its rows' stripe and keeps the
    // style's highlighted text (white) still shows the selected cell's text.
    void aLightSelectionKeepsItsTextReadable_data() {
        QTest::addColumn<QColor>("backSel");
        QTest::addColumn<QColor>("foreSel");
        QTest::addColumn<bool>("dark");
        QTest::newRow("stripe, white text") << QColor(0xF0, 0xF0, 0xF0) << QColor(Qt::white) << true;
        QTest::newRow("strong, white text") << QColor(0x4B, 0x9E, 0x9E) << QColor(Qt::white) << false;
        QTest::newRow("black, black text") << QColor(Qt::black) << QColor(Qt::black) << false;
    }
    void aLightSelectionKeepsItsTextReadable() {
        QFETCH(QColor, backSel);
        QFETCH(QColor, foreSel);
        QFETCH(bool, dark);
        FlexGrid g;
        g.SetCols(2);
        g.SetRows(2);
        g.SetColWidth(1, 2400);
        g.SetTextMatrix(1, 1, QStringLiteral("88888888"));
        g.SetBackColorSel(backSel);
        g.SetForeColorSel(foreSel);
        g.resize(400, 120);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.Select(1, 1);
        const QImage shot = g.grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        const QRect cell(int(g.ColPos(1) / 15 * dpr), int(g.RowPos(1) / 15 * dpr), int(g.ColWidth(1) / 15 * dpr),
                         int(g.RowHeight(1) / 15 * dpr));
        int text = 0;
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 3; x < cell.right() - 2; ++x) {
                const int grey = qGray(shot.pixel(x, y));
                if (qAbs(grey - qGray(backSel.rgb())) > 96 && (dark ? grey < 96 : true)) ++text;
            }
        QVERIFY2(text > 10, qPrintable(QString::number(text)));
    }

    void addRemoveClearAndFind() {
        FlexGrid g;
        g.SetCols(3);
        g.SetRows(1);
        g.AddItem(QStringLiteral("01\t钢笔\t12"));
        g.AddItem(QStringLiteral("02\t铅笔"));
        g.AddItem(QStringLiteral("00\t本子\t3\textra"), 1); // inserted above row 1
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("本子"));
        QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("01"));
        QCOMPARE(g.TextMatrix(3, 2), QString());
        QCOMPARE(g.FindRow(QStringLiteral("02")), 3);
        QCOMPARE(g.FindRow(QStringLiteral("01"), 3), -1);
        QCOMPARE(g.FindRow(QStringLiteral("钢笔"), -1, 1), 2);
        QCOMPARE(g.FindRow(QStringLiteral("笔"), -1, 1, true, false), 2);
        g.SetTextMatrix(3, 0, QStringLiteral("ab"));
        QCOMPARE(g.FindRow(QStringLiteral("AB")), -1);
        QCOMPARE(g.FindRow(QStringLiteral("AB"), -1, 0, false), 3);
        g.RemoveItem(1);
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("钢笔"));
        g.SetCell(flexcpBackColor, 1, 0, 0x0000FF);
        g.Clear(flexClearScrollable, flexClearText);
        QCOMPARE(g.TextMatrix(0, 0), QString()); // the heading row had no text
        QCOMPARE(g.TextMatrix(1, 1), QString());
        QVERIFY(g.Cell(flexcpBackColor, 1, 0).value<QColor>().isValid());
        g.Clear();
        QVERIFY(!g.Cell(flexcpBackColor, 1, 0).value<QColor>().isValid());
        QCOMPARE(g.Rows(), 3);
    }

    void numericValueOfCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("plain") << QStringLiteral("12.5") << 12.5;
        QTest::newRow("negative") << QStringLiteral("-3") << -3.0;
        QTest::newRow("grouped") << QStringLiteral("1,234.50") << 1234.5;
        QTest::newRow("currency") << QStringLiteral("￥1,234.50") << 1234.5;
        QTest::newRow("leading number") << QStringLiteral("12abc") << 12.0;
        QTest::newRow("text") << QStringLiteral("合计") << 0.0;
    }
    void numericValueOfCells() {
        QFETCH(QString, text);
        QFETCH(double, value);
        FlexGrid g;
        g.SetTextMatrix(1, 1, text);
        QCOMPARE(g.ValueMatrix(1, 1), value);
        QCOMPARE(g.Cell(flexcpValue, 1, 1).toDouble(), value);
    }

    void columnFormatChangesOnlyTheDisplay() {
        FlexGrid g;
        g.SetCols(3);
        g.SetTextMatrix(1, 1, QStringLiteral("1234.5"));
        g.SetTextMatrix(1, 2, QStringLiteral("未定"));
        g.SetColFormat(1, QStringLiteral("#,##0.00"));
        g.SetColFormat(2, QStringLiteral("#,##0.00"));
        QCOMPARE(g.Cell(flexcpTextDisplay, 1, 1).toString(), QStringLiteral("1,234.50"));
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("1234.5"));
        QCOMPARE(g.Cell(flexcpTextDisplay, 1, 2).toString(), QStringLiteral("未定"));
        QCOMPARE(g.ColFormat(1), QStringLiteral("#,##0.00"));
    }

    void moneyColumnsHoldTheWidestAmount() {
        // The trial balance's columns of 1000 twips showed 12,580.00 as
        // ".2,580.00": a column whose format groups the thousands is never
        // narrower than thirteen whole digits with cents in the grid's font.
        FlexGrid g;
        g.resize(900, 300);
        g.SetCols(5);
        const int widths[] = {1000, 1000, 1000, 1000, 0};
        const char* const formats[] = {"", "#,##0.00", "#,###.##", "0.00", "#,##0.00"};
        for (int c = 0; c < 5; ++c) {
            g.SetColWidth(c, widths[c]);
            g.SetColFormat(c, QString::fromLatin1(formats[c]));
        }
        QFont bold = g.font();
        bold.setBold(true);
        const int widest = QFontMetrics(bold).horizontalAdvance(QStringLiteral("-9,999,999,999,999.99")) * 15;
        for (int c : {1, 2}) {
            QVERIFY(g.ColWidth(c) > widest);
            QCOMPARE(g.ColPos(c + 1) - g.ColPos(c), g.ColWidth(c)); // shown as wide as it reads
        }
        QCOMPARE(g.ColWidth(0), 1000); // text
        QCOMPARE(g.ColWidth(3), 1000); // quantities and prices have no separators
        QCOMPARE(g.ColWidth(4), 0);    // a money column of width 0 stays out of sight
        // A larger font widens the column again; a wider width of its own stays.
        const int before = g.ColWidth(1);
        QFont big = g.font();
        big.setPointSize(big.pointSize() * 2);
        g.setFont(big);
        QVERIFY(g.ColWidth(1) > before);
        g.SetColWidth(1, 20000);
        QCOMPARE(g.ColWidth(1), 20000);

        // Lists fill money columns with texts formatted by the query: the
        // first grouped amount makes a column without a format a money column.
        FlexGrid list;
        list.SetCols(3);
        list.SetRows(3);
        for (int c = 0; c < 3; ++c) list.SetColWidth(c, 1000);
        list.SetColFormat(2, QStringLiteral("0.00"));
        list.SetTextMatrix(1, 0, QStringLiteral("2,580"));
        list.SetTextMatrix(1, 1, QStringLiteral("580.00"));
        list.SetTextMatrix(1, 2, QStringLiteral("1,234.50"));
        for (int c = 0; c < 3; ++c) QCOMPARE(list.ColWidth(c), 1000);
        list.SetTextMatrix(2, 1, QStringLiteral("-￥12,580.00"));
        QVERIFY(list.ColWidth(1) > widest);
        QCOMPARE(list.ColWidth(2), 1000); // its format says what it holds
    }

    void entryGridsKeepTheirDesignedWidths() {
        // The voucher entry's credit column hid behind a horizontal scroll
        // bar once its money columns were widened: a grid the user types a
        // document's lines into keeps the widths its window gives, grouped
        // amounts or not, and locking the window does not change that.
        FlexGrid g;
        g.resize(900, 300);
        g.SetCols(3);
        g.SetRows(2);
        g.SetEntryGrid(true);
        for (int c = 0; c < 3; ++c) g.SetColWidth(c, 1000);
        g.SetColFormat(1, QStringLiteral("#,##0.00"));
        g.SetTextMatrix(1, 2, QStringLiteral("12,580.00"));
        for (bool editable : {true, false}) {
            g.SetEditable(editable);
            for (int c = 0; c < 3; ++c) QCOMPARE(g.ColWidth(c), 1000);
            QVERIFY(std::abs(g.ColPos(2) - g.ColPos(1) - 1000) < 15); // shown as designed
        }
        // A figure wider than its designed cell is drawn narrower, whole:
        // clipped, 123,456,789.12 read as 23,456,789.12, and so did
        // 923,456,789.12 (the two cells looked the same).
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const auto cellShot = [&g](const QString& text) {
            g.SetTextMatrix(1, 1, text);
            const QImage shot = g.grab().toImage();
            const qreal dpr = shot.devicePixelRatio();
            const QRect cell(g.Cell(flexcpLeft, 1, 1).toInt() / 15, g.Cell(flexcpTop, 1, 1).toInt() / 15,
                             g.Cell(flexcpWidth, 1, 1).toInt() / 15, g.Cell(flexcpHeight, 1, 1).toInt() / 15);
            return shot.copy(QRect(cell.topLeft() * dpr, cell.size() * dpr));
        };
        QVERIFY(QFontMetrics(g.font()).horizontalAdvance(QStringLiteral("123,456,789.12")) > 1000 / 15);
        QVERIFY(cellShot(QStringLiteral("123,456,789.12")) != cellShot(QStringLiteral("923,456,789.12")));
        g.SetTextMatrix(1, 1, QString());
        // The same grid as a list widens both money columns.
        g.SetEntryGrid(false);
        QVERIFY(g.ColWidth(1) > 1000 && g.ColWidth(2) > 1000);
        QCOMPARE(g.ColPos(2) - g.ColPos(1), g.ColWidth(1));
        QCOMPARE(g.ColWidth(0), 1000);
    }

    void sortGenericByTwoColumns() {
        FlexGrid g;
        g.SetCols(3);
        g.SetRows(1);
        g.AddItem(QStringLiteral("乙\t10\ta"));
        g.AddItem(QStringLiteral("甲\t9\tb"));
        g.AddItem(QStringLiteral("乙\t9\tc"));
        g.AddItem(QStringLiteral("甲\t100\td"));
        g.SetTextMatrix(0, 0, QStringLiteral("客户"));
        g.Sort(flexSortGenericAscending, 0, 1);
        // Names as text, numbers as numbers (9 before 100); the heading row stays.
        QStringList order;
        for (int r = 1; r < g.Rows(); ++r) order << g.TextMatrix(r, 2);
        QCOMPARE(order, (QStringList{"b", "d", "c", "a"}));
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("客户"));
        g.Sort(flexSortNumericDescending, 1);
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("100"));
        QCOMPARE(g.TextMatrix(4, 1), QStringLiteral("9"));
    }

    // Codes and document numbers (digits, letters, hyphens, spaces) sort
    // without the collator, and texts that repeat down the column are ranked
    // once; the order must stay the collator's, also in a column that mixes
    // them with Chinese text or numbers, and equal texts (case aside) keep
    // their order.
    void sortTextsInTheCollatorsOrder() {
        const QStringList plain{"XS-2024-10", "xs2024", "XS 2024", "ab", "AB",  "a",   "",    "Z9",     "z10",
                                "9z",         "10",     "2",       "-",  "a-b", "a b", "ab1", "XS2024", "A"};
        const QStringList chinese{"客户乙", "客户甲", "货品1", "Ａ", "ab", "AB", ""};
        const QList<QStringList> columns{plain, plain + QStringList{"客户乙", "客户甲", "货品1", "Ａ"}, chinese,
                                         QStringList{"10", "2", "-3", "2.5"}};
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (const QStringList& distinct : columns)
            for (int repeat : {1, 3}) {
                QStringList texts;
                for (int k = 0; k < repeat; ++k) texts += distinct;
                FlexGrid g;
                g.SetCols(2);
                g.SetRows(1);
                for (int i = 0; i < texts.size(); ++i) g.AddItem(texts[i] + QLatin1Char('\t') + QString::number(i));
                // Generic order: two numbers compare as numbers, the rest as text.
                QList<int> expected;
                for (int i = 0; i < texts.size(); ++i) expected << i;
                std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                    double x = 0, y = 0;
                    if (rt::ReadNumber(texts[a], &x) && rt::ReadNumber(texts[b], &y)) return x < y;
                    return collator.compare(texts[a], texts[b]) < 0;
                });
                g.Sort(flexSortGenericAscending, 0);
                QList<int> order;
                for (int r = 1; r < g.Rows(); ++r) order << g.TextMatrix(r, 1).toInt();
                QCOMPARE(order, expected);
                g.Sort(flexSortStringNoCaseDescending, 0);
                QStringList down;
                for (int r = 1; r < g.Rows(); ++r) down << g.TextMatrix(r, 0);
                for (int r = 1; r < down.size(); ++r)
                    QVERIFY2(collator.compare(down[r - 1], down[r]) >= 0, qPrintable(down[r]));
            }
    }
};

QTEST_MAIN(TestFlexGridCells)
#include "test_flexgrid_cells.moc"
