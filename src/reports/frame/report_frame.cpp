#include "reports/frame/report_frame.h"

#include "common/kit/grid_format.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"

#include <QStringList>

namespace {

QString Quoted(const QString& date) {
    QString s = date.trimmed();
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return s;
}

} // namespace

QString ReportDateFilter(const QString& lowerTemplate, const QString& upperTemplate, const QString& dateFrom,
                         const QString& dateTo) {
    QString filter;
    if (!dateFrom.trimmed().isEmpty()) filter += QString(lowerTemplate).replace(QStringLiteral("%1"), Quoted(dateFrom));
    if (!dateTo.trimmed().isEmpty()) filter += QString(upperTemplate).replace(QStringLiteral("%1"), Quoted(dateTo));
    return filter;
}

QString PlaceDateFilter(const QString& sql, const QString& filter) {
    return QString(sql).replace(QStringLiteral("####"), filter);
}

void ResetReportGrid(FlexGrid* grid) {
    grid->Subtotal(flexSTClear);
    grid->SetMergeCells(flexMergeNever);
    grid->SetMergeCol(-1, false);
    grid->SetMergeRow(-1, false);
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->SetColHidden(c, false);
        grid->SetColFormat(c, QString());
        grid->SetColDataType(c, flexDTEmpty);
    }
    grid->SetRows(grid->FixedRows());
    grid->Clear(flexClearEverywhere, flexClearEverything);
}

void AddReportTotals(FlexGrid* grid, const QVector<ReportTotal>& totals) {
    if (totals.isEmpty()) return;
    grid->SetSubtotalPosition(flexSTBelow);
    for (const ReportTotal& t : totals)
        grid->Subtotal(flexSTSum, t.groupOn, t.sumCol, t.format, QColor(), QColor(), true, t.caption, t.matchFrom,
                       t.totalOnly);
}

void DressGroupTotals(FlexGrid* grid, int nameCol, int sourceCol) {
    if (nameCol < 0) return;
    const int fixed = grid->FixedRows();
    const int n = grid->Rows();
    const int cols = grid->Cols();
    // Level 0 is the grand total, which keeps its caption alone.
    auto groupTotal = [grid](int r) { return grid->IsSubtotal(r) && grid->RowOutlineLevel(r) > 0; };
    int count = 0;
    for (int r = fixed + 1; r < n; ++r) count += groupTotal(r) ? 1 : 0;
    if (count == 0) return;
    // The rows are laid out again in one pass, an empty row after each group
    // total, instead of inserting rows one at a time.
    struct Row {
        QStringList cells;
        bool total = false;
        int level = 0;
        bool bold = false;
    };
    QVector<Row> rows;
    rows.reserve(n - fixed + count);
    for (int r = fixed; r < n; ++r) {
        Row row;
        row.cells.reserve(cols);
        for (int c = 0; c < cols; ++c) row.cells << grid->TextMatrix(r, c);
        row.total = grid->IsSubtotal(r);
        row.level = grid->RowOutlineLevel(r);
        row.bold = row.total;
        if (r > fixed && groupTotal(r)) row.cells[nameCol] = grid->TextMatrix(r - 1, sourceCol);
        rows.append(row);
        if (r > fixed && groupTotal(r)) rows.append(Row{QStringList(QList<QString>(cols)), false, 0, false});
    }
    grid->Subtotal(flexSTClear);
    grid->Clear(flexClearScrollable, flexClearFormatting);
    grid->SetRows(fixed + int(rows.size()));
    for (int k = 0; k < rows.size(); ++k) {
        const int r = fixed + k;
        const Row& row = rows[k];
        for (int c = 0; c < cols; ++c) grid->SetTextMatrix(r, c, row.cells[c]);
        grid->SetIsSubtotal(r, row.total);
        grid->SetRowOutlineLevel(r, row.level);
        grid->SetCell(flexcpFontBold, r, 0, r, cols - 1, row.bold);
    }
}

void FillReportRows(FlexGrid* grid, const QVector<QStringList>& rows) {
    const int fixed = grid->FixedRows();
    grid->SetRows(fixed + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& cells = rows[i];
        for (int c = 0; c < cells.size() && c < grid->Cols(); ++c) grid->SetTextMatrix(fixed + i, c, cells[c]);
    }
}

void RunReportBlock(Connection& conn, FlexGrid* grid, const ReportBlock& block) {
    Recordset rs = conn.OpenRecordset(block.sql); // a refused statement leaves the grid as it was
    const bool redraw = grid->Redraw();
    grid->SetRedraw(false);
    ResetReportGrid(grid);
    grid->SetDataSource(rs);
    rs.Close();
    const QStringList titles = block.header.split(QLatin1Char('|'));
    for (int c = 0; c < titles.size() && c < grid->Cols(); ++c) grid->SetTextMatrix(0, c, titles[c]);
    for (const auto& f : block.formats) grid->SetColFormat(f.first, f.second);
    if (block.checkCol >= 0 && block.checkCol < grid->Cols()) {
        // The book stores yes/no as numbers; the check boxes read True/False.
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            const QString v = grid->TextMatrix(r, block.checkCol).trimmed();
            const bool on = v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
                            (!v.isEmpty() && v != QStringLiteral("0") &&
                             v.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0);
            grid->SetTextMatrix(r, block.checkCol, on ? QStringLiteral("True") : QStringLiteral("False"));
        }
        grid->SetColDataType(block.checkCol, flexDTBoolean);
    }
    AddReportTotals(grid, block.totals);
    if (block.rowPass) block.rowPass(grid);
    DressGroupTotals(grid, block.dressNameCol, block.dressSourceCol);
    SetGridFormat(grid, block.marks, false);
    for (const auto& w : block.widths) grid->SetColWidth(w.first, w.second);
    for (int c : block.hidden) grid->SetColHidden(c, true);
    grid->SetRedraw(redraw);
}
