/*
 * Finds a report's row by its name in the first column, scrolls the grid to it and sends mouse
 * events to the viewport of the table view inside the grid.
 */
#include "chooser_driver.h"

#include "platform/grid/flexgrid.h"
#include "reports/choosers/report_chooser.h"

#include <QTableView>
#include <QTest>

namespace {

QPoint CellPoint(FlexGrid* g, int row, QWidget** viewport) {
    g->ShowCell(row, 0);
    auto* view = g->findChild<QTableView*>();
    *viewport = view->viewport();
    // The grid's figures are divided by 15 and moved slightly into the cell: left 1500 and top 300
    // give (108, 25), still in grid coordinates until mapped below.
    const QPoint p(g->Cell(flexcpLeft, row, 0).toInt() / 15 + 8, g->Cell(flexcpTop, row, 0).toInt() / 15 + 5);
    return view->viewport()->mapFrom(g, p);
}

} // namespace

namespace chooser {

int RowOf(ReportChooser* c, const QString& name) {
    for (int r = 0; r < c->vsReport->Rows(); ++r)
        if (c->vsReport->TextMatrix(r, 0) == name) return r;
    return -1;
}

void Click(ReportChooser* c, const QString& name) {
    const int row = RowOf(c, name);
    // A failed check returns from this helper only; the calling test runs on.
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("not listed: ") + name));
    QWidget* viewport = nullptr;
    const QPoint p = CellPoint(c->vsReport, row, &viewport);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, p);
}

void DoubleClick(ReportChooser* c, const QString& name) {
    const int row = RowOf(c, name);
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("not listed: ") + name));
    QWidget* viewport = nullptr;
    const QPoint p = CellPoint(c->vsReport, row, &viewport);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, p);
}

} // namespace chooser
