// The report frame's totals and dressing, laid out in memory and put into the
// grid in one step, against the grid's own Subtotal applied total by total.
#include "platform/grid/flexgrid.h"
#include "reports/frame/report_frame.h"

#include <QTest>

namespace {

// Heading, then the data rows given (tab-separated).
void Fill(FlexGrid& g, int cols, const QStringList& rows) {
    g.SetCols(cols);
    g.SetRows(1);
    for (const QString& r : rows) g.AddItem(r);
}

// Everything a reader of the grid sees of a row.
QString Describe(const FlexGrid& g, int r) {
    QStringList cells;
    for (int c = 0; c < g.Cols(); ++c) {
        QString cell = g.TextMatrix(r, c);
        if (g.Cell(flexcpFontBold, r, c).toBool()) cell += QStringLiteral("*");
        cells << cell;
    }
    return cells.join(u'|') + QStringLiteral(" total=%1 level=%2").arg(g.IsSubtotal(r)).arg(g.RowOutlineLevel(r));
}

QStringList Rows(const FlexGrid& g) {
    QStringList out;
    for (int r = 0; r < g.Rows(); ++r) out << Describe(g, r);
    return out;
}

ReportTotal Total(int groupOn, int sumCol, const QString& caption, bool totalOnly = false, int matchFrom = 0,
                  const QString& format = QStringLiteral("#,##0.00")) {
    ReportTotal t;
    t.groupOn = groupOn;
    t.sumCol = sumCol;
    t.caption = caption;
    t.totalOnly = totalOnly;
    t.matchFrom = matchFrom;
    t.format = format;
    return t;
}

// Customers, items, a quantity and an amount; an item without a name, an
// empty amount, a text that is no plain number, and a group that comes back.
const QStringList kData = {
    "东方\tA\t台灯\t10\t500",   "东方\tA\t台灯\t-3\t-150.5", "东方\tB\t\t2\t",
    "西城\tA\t台灯\t4\t1,200", "西城\tC\t灯泡\t1\t20",      "东方\tC\t灯泡\t5\t1e2",
};

} // namespace

class TestReportFrame : public QObject {
    Q_OBJECT

private slots:
    // The frame's quick reading of a cell's number is the grid's own.
    void cellNumbersAsTheGridReadsThem() {
        const QStringList texts = {"1234.5",  "-1,234.50", "1,234,567.891", "12,34", "1,2,3",  "1e2", "￥5",
                                   ".5",      "-.5",       "5.",            "007",   "-0",     "",    "abc",
                                   "1,234.5", ",123",      "1234,567",      "- 5",   "12-3",   "0.1"};
        FlexGrid g;
        g.SetCols(1);
        g.SetRows(2);
        for (const QString& t : texts) {
            g.SetTextMatrix(1, 0, t);
            QCOMPARE(ReportCellNumber(&g, 1, 0), g.ValueMatrix(1, 0));
        }
    }

    void totalsAsTheGridMakesThem_data() {
        QTest::addColumn<QVector<ReportTotal>>("totals");
        QTest::newRow("grand total") << QVector<ReportTotal>{Total(-1, 4, QStringLiteral("合计"))};
        QTest::newRow("totals-only group, then grand")
            << QVector<ReportTotal>{Total(0, 4, QStringLiteral("小计"), true),
                                    Total(-1, 4, QStringLiteral("合计"))};
        QTest::newRow("grand first, then two sums of one group")
            << QVector<ReportTotal>{Total(-1, 3, QStringLiteral("合计"), false, 0, QStringLiteral("0")),
                                    Total(-1, 4, QStringLiteral("合计")), Total(0, 3, QStringLiteral("小计"), true),
                                    Total(0, 4, QStringLiteral("小计"), true)};
        QTest::newRow("group with its values, caption of the group")
            << QVector<ReportTotal>{Total(1, 4, QString()), Total(-1, 4, QStringLiteral("共计"))};
        QTest::newRow("nested groups, narrow first")
            << QVector<ReportTotal>{Total(1, 4, QStringLiteral("%s合计")), Total(0, 4, QStringLiteral("%s合计")),
                                    Total(-1, 4, QStringLiteral("合计"))};
        QTest::newRow("nested groups, wide first")
            << QVector<ReportTotal>{Total(0, 3, QStringLiteral("小计"), true), Total(1, 3, QStringLiteral("小计")),
                                    Total(-1, 3, QStringLiteral("合计"), false, 0, QString())};
        QTest::newRow("group matched from its own column")
            << QVector<ReportTotal>{Total(1, 3, QStringLiteral("小计"), true, 1),
                                    Total(-1, 3, QStringLiteral("合计"))};
    }

    void totalsAsTheGridMakesThem() {
        QFETCH(QVector<ReportTotal>, totals);
        FlexGrid mine, grids;
        Fill(mine, 5, kData);
        Fill(grids, 5, kData);
        AddReportTotals(&mine, totals);
        grids.SetSubtotalPosition(flexSTBelow);
        for (const ReportTotal& t : totals)
            grids.Subtotal(flexSTSum, t.groupOn, t.sumCol, t.format, QColor(), QColor(), true, t.caption, t.matchFrom,
                           t.totalOnly);
        QCOMPARE(Rows(mine), Rows(grids));

        // Dressing: each group total (never the grand total) named from the
        // row above, an empty row below it.
        DressGroupTotals(&mine, 2, 0);
        int k = 0;
        for (int r = 0; r < grids.Rows(); ++r, ++k) {
            const bool group = r > 1 && grids.IsSubtotal(r) && grids.RowOutlineLevel(r) > 0;
            if (group) grids.SetTextMatrix(r, 2, grids.TextMatrix(r - 1, 0));
            QCOMPARE(Describe(mine, k), Describe(grids, r));
            if (group) QCOMPARE(Describe(mine, ++k), QStringLiteral("|||| total=0 level=0"));
        }
        QCOMPARE(k, mine.Rows());
    }
};

QTEST_MAIN(TestReportFrame)
#include "test_report_frame.moc"
