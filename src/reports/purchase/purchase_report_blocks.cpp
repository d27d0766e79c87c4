/*
 * Builds the thirteen purchase reports, one of which BuildPurchaseReport picks by its catalogue
 * key. Ten describe a single statement as a ReportBlock and give it to Run. The other three (ppp1,
 * ppp2, ppp12) need two statements, so they match the two results in memory through a hash of
 * MergeKey and give finished rows to PutReportRows. Both paths open their statements before the
 * grid is changed, and both end in WidenToFit. Formats, totals, marks and widths count columns
 * from 0 in the order of the header, so a column added to a report shifts them all.
 */
#include "reports/purchase/purchase_report_blocks.h"

#include "common/kit/grid_format.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/twips.h"
#include "platform/runtime/runtime.h"
#include "reports/frame/report_frame.h"

#include <QFontMetrics>
#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

namespace {

// Declared ahead because PutReportRows calls it above its definition.
void WidenToFit(FlexGrid* g);

const QString kMoney = QStringLiteral("#,##0.00");

// Goods receipts (in, type 1) and purchase returns (out, type 3).
const QString kMoves = QStringLiteral(" WHERE ((iActivities.TypeID=1 AND iActivities.ActivityType='入库') OR "
                                      "(iActivities.TypeID=3 AND iActivities.ActivityType='出库')) ");
// Returns count as negative, so a sum gives the net quantity: 10 received and 3 sent back make 7.
// Receipts take ItemQuantities and returns CheckQuantities. Whatever is not type 1 is negated, so
// the expression belongs together with kMoves, which lets only receipts and returns through.
const QString kSignedQty =
    QStringLiteral("IIf(iActivities.TypeID=1,iActivitiesDetail.ItemQuantities,-iActivitiesDetail.CheckQuantities)");
// The amount of one detail line, for statements that join iActivitiesDetail. Both kinds read the
// same column and differ only in sign.
const QString kSignedAmount =
    QStringLiteral("IIf(iActivities.TypeID=1,iActivitiesDetail.ItemTotalMoney,-iActivitiesDetail.ItemTotalMoney)");
// The amount of a whole document, for statements without the detail table. Joined to the detail
// lines it would be summed once per line: a document of 100 with three lines would count as 300.
const QString kSignedDocument = QStringLiteral("IIf(iActivities.TypeID=1,iActivities.ISumMoney,-iActivities.ISumMoney)");
const QString kKind = QStringLiteral("IIf(iActivities.TypeID=1,'采购收货','采购退货')");
// The joins of the detail reports by supplier and by item and of ppp7.
const QString kLinesFrom = QStringLiteral(
    " FROM iItem INNER JOIN (pSuppliers INNER JOIN ((iActivities INNER JOIN pOrder ON iActivities.SourceID = "
    "pOrder.POrderID) INNER JOIN iActivitiesDetail ON iActivities.ActivityID = iActivitiesDetail.ActivityID) ON "
    "pSuppliers.SupplierNo = pOrder.SupplierID) ON iItem.ItemID = iActivitiesDetail.ItemID ");

// The period is tested on the date of the order, not of the receipt. A receipt in May on an order
// of April belongs to April, so the receipt dates a detail report shows can lie outside the
// period. The text begins with " and ", so it must follow a WHERE condition.
QString OrderDate(const PurchaseReportInput& in) { return PurchaseDateFilter(QStringLiteral("pOrder.date"), in); }
// For the statements that call pOrder A; the column name must match the alias used there.
QString AliasDate(const PurchaseReportInput& in) { return PurchaseDateFilter(QStringLiteral("A.date"), in); }

ReportTotal Total(int groupOn, int sumCol, const QString& format) {
    ReportTotal t;
    t.groupOn = groupOn;
    t.sumCol = sumCol;
    t.format = format;
    // Group totals hold "小计" in the first column and the sums only.
    t.caption = groupOn < 0 ? QStringLiteral("合计") : QStringLiteral("小计");
    // A group is a run of rows equal in column 0 up to groupOn. With groupOn 1, two suppliers of
    // the same name but different codes stay apart.
    t.matchFrom = 0;
    t.totalOnly = groupOn >= 0;
    return t;
}

// Group totals first, then the grand totals, of the columns in that order.
QVector<ReportTotal> Totals(int groupOn, const QVector<QPair<int, QString>>& cols) {
    QVector<ReportTotal> totals;
    // The order matters, as the frame makes the totals in the order of the list. Columns 8 and 10
    // with groupOn 1 give four entries: group 8, group 10, grand 8, grand 10. With groupOn -1 only
    // the two grand totals remain.
    if (groupOn >= 0)
        for (const auto& c : cols) totals << Total(groupOn, c.first, c.second);
    for (const auto& c : cols) totals << Total(-1, c.first, c.second);
    return totals;
}

// The list goes by position from column 0. A 0 sets no width and does not hide the column; columns
// past the end of the list get none either. {2000, 1500, 1500, 0, 1500, 1800} makes entries for
// columns 0, 1, 2, 4 and 5.
void Widths(ReportBlock* b, std::initializer_list<int> widths) {
    int c = 0;
    for (int w : widths) {
        if (w > 0) b->widths.append({c, w});
        ++c;
    }
}

QString QtyFormat(const PurchaseReportInput& in) { return DbAccess::NumberFormat(in.qtyDecimals); }
QString PriceFormat(const PurchaseReportInput& in) { return DbAccess::NumberFormat(in.priceDecimals); }

// A field as the cell-by-cell reports write it: Null as the empty text, or
// as 0 in a number column.
QString FieldText(const Recordset& rs, int col, bool number = false) {
    // The number flag matters for Null only; a field that has a value gives the same text with or
    // without it.
    const QVariant v = rs.Value(col);
    if (v.isNull()) return number ? QStringLiteral("0") : QString();
    return v.typeId() == QMetaType::QString ? v.toString() : rt::ToText(v);
}

// A field as the bound reports show it: Null as an empty cell.
QString BoundText(const Recordset& rs, int col) {
    const QVariant v = rs.Value(col);
    return v.isNull() ? QString() : rt::ToText(v);
}

// The key of a merge: one text or two, each trimmed, compared without
// regard to case as the book compares its texts. The key shares the texts
// it was made from; the hash and the comparison fold the letters as they
// go, so a lookup per row makes no string.
class MergeKey {
public:
    // A key of one text leaves the second one empty, so it equals a two-text key whose second text
    // is empty or blank.
    explicit MergeKey(const QString& a) : a_(a), va_(QStringView(a_).trimmed()) {}
    MergeKey(const QString& a, const QString& b)
        : a_(a), b_(b), va_(QStringView(a_).trimmed()), vb_(QStringView(b_).trimmed()) {}
    // Goes through the two-text constructor so that the views are taken from this object's own
    // strings and do not depend on the other key. Declaring it also means there is no implicit
    // move: moving a key copies it through here, which costs little because QString shares its
    // data.
    MergeKey(const MergeKey& o) : MergeKey(o.a_, o.b_) {}
    MergeKey& operator=(const MergeKey& o) {
        a_ = o.a_;
        b_ = o.b_;
        // The views are renewed after the strings, since assigning a_ or b_ can release the text
        // the old views pointed into.
        va_ = QStringView(a_).trimmed();
        vb_ = QStringView(b_).trimmed();
        return *this;
    }

    friend bool operator==(const MergeKey& x, const MergeKey& y) { return Same(x.va_, y.va_) && Same(x.vb_, y.vb_); }
    // Must fold letters just as operator== does. If two equal keys had different hashes, a lookup
    // would miss the entry and its amount would silently drop out of the report.
    friend size_t qHash(const MergeKey& k, size_t seed) {
        quint64 h = 1469598103934665603ULL ^ seed;
        for (const QStringView v : {k.va_, k.vb_}) {
            for (const QChar ch : v) h = (h ^ Fold(ch)) * 1099511628211ULL;
            // Without a mark after each text, the pairs ("ab", "c") and ("a", "bc") would feed the
            // same letters into the hash and collide.
            h = (h ^ 0x1f) * 1099511628211ULL; // the end of a text
        }
        // Brings the upper bits down, so they also take part in the low bits of the result.
        return size_t(h ^ (h >> 29));
    }

private:
    // Letters A to Z get 32 added ('A' is 65, 'a' is 97), which spares the Unicode lookup for
    // plain codes. Other characters go through QChar one unit at a time, so folding never changes
    // the length of a text.
    static char16_t Fold(QChar ch) {
        const char16_t u = ch.unicode();
        if (u < 0x80) return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
        return ch.toLower().unicode();
    }
    static bool Same(QStringView x, QStringView y) {
        // Texts of different length cannot be equal, because folding keeps the length. In the loop
        // the units are compared as they are first, so folding is done only where they differ.
        if (x.size() != y.size()) return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (x[i] != y[i] && Fold(x[i]) != Fold(y[i])) return false;
        return true;
    }
    // Must stay declared above the views: members are initialised in the order of declaration, and
    // the views are taken from these strings.
    QString a_, b_; // the texts, shared
    QStringView va_, vb_;
};

// A row built in memory, with the values of its summed columns in the
// order of the report's sums.
struct MemRow {
    // One text per title of the header, as the cells go into the grid by position.
    QStringList cells;
    // Kept as numbers beside the cell texts, so the totals are added up without reading the texts
    // back. PutReportRows takes one value for each entry of the sums and does not check the count,
    // so a row with fewer would be read past its end.
    QVarLengthArray<double, 4> values; // no allocation of its own for up to four sums
};

// The summed columns of an in-memory report and their formats.
using Sums = QVector<QPair<int, QString>>;

// Puts rows built in memory into a clean grid in one step, the way
// RunReportBlock puts a bound statement: header, rows, formats, then the
// set-up. The "小计" row after each run of rows equal in columns 0..groupOn
// (groupOn < 0: none) and the "合计" row are made in the same pass from the
// rows' own values and marked as the grid's total rows (bold, outline level
// groupOn + 1 and 0); a report without rows gets none.
void PutReportRows(FlexGrid* g, const ReportBlock& b, int groupOn, const Sums& sums, const QVector<MemRow>& rows) {
    const QStringList titles = b.header.split(QLatin1Char('|'));
    const int cols = int(titles.size());
    const int n = int(sums.size());
    QVector<QStringList> out;
    QVector<QPair<int, int>> totals; // (row in out, outline level)
    // Room for one group total per four rows and the closing total rows; a report with more groups
    // only makes the vector grow.
    out.reserve(rows.size() + rows.size() / 4 + 2);
    QVector<double> group(n, 0.0), grand(n, 0.0);
    // Makes a row that is blank but for the caption and the formatted sums. Its index is noted
    // before the row is appended, so it points at the row itself, and the sums go back to 0 for
    // the next group. The columns in sums must lie within the header.
    auto totalRow = [&](const QString& caption, QVector<double>& values, int level) {
        QStringList t;
        t.reserve(cols);
        for (int c = 0; c < cols; ++c) t << QString();
        t[0] = caption;
        for (int k = 0; k < n; ++k) t[sums[k].first] = rt::Format(values[k], sums[k].second);
        totals.append({int(out.size()), level});
        out.append(t);
        values.fill(0.0);
    };
    // Compares the cell texts exactly, with case and blanks, unlike MergeKey. Only neighbouring
    // rows are compared, so the rows must arrive ordered by the group columns; a supplier split
    // into two runs would get two subtotals.
    auto sameGroup = [groupOn](const QStringList& a, const QStringList& z) {
        for (int c = 0; c <= groupOn; ++c)
            if (a[c] != z[c]) return false;
        return true;
    };
    for (int i = 0; i < rows.size(); ++i) {
        const MemRow& row = rows[i];
        // A group is closed by the first row that differs from it, before that row is appended and
        // added. Suppliers A, A, B with 10, 20 and 5 come out as A, A, 小计 30, B, 小计 5, 合计 35.
        if (groupOn >= 0 && i > 0 && !sameGroup(rows[i - 1].cells, row.cells))
            totalRow(QStringLiteral("小计"), group, groupOn + 1);
        out.append(row.cells);
        for (int k = 0; k < n; ++k) {
            group[k] += row.values[k];
            grand[k] += row.values[k];
        }
    }
    if (!rows.isEmpty()) {
        // No later row closes the last group, so it is closed here, ahead of the grand total.
        if (groupOn >= 0) totalRow(QStringLiteral("小计"), group, groupOn + 1);
        totalRow(QStringLiteral("合计"), grand, 0);
    }

    const bool redraw = g->Redraw();
    g->SetRedraw(false);
    ResetReportGrid(g);
    g->SetColWidth(-1, -1); // no width of the report shown before carries over
    g->SetCols(cols);
    // The titles go in before the rows, because FillReportRows takes the column count from the
    // header.
    for (int c = 0; c < cols; ++c) g->SetTextMatrix(0, c, titles[c]);
    FillReportRows(g, out);
    const int fixed = g->FixedRows();
    for (const auto& t : totals) {
        // Indexes in out begin below the header: with one fixed row, a total at index 3 is grid
        // row 4.
        const int r = fixed + t.first;
        g->SetIsSubtotal(r, true);
        g->SetRowOutlineLevel(r, t.second);
        g->SetCell(flexcpFontBold, r, 0, r, cols - 1, true);
    }
    for (const auto& f : b.formats) g->SetColFormat(f.first, f.second);
    // Comes before the widths and hidden columns, as in the frame, since the set-up spreads the
    // columns and could undo widths set earlier.
    SetGridFormat(g, b.marks, false);
    for (const auto& w : b.widths) g->SetColWidth(w.first, w.second);
    for (int c : b.hidden) g->SetColHidden(c, true);
    // Measures the finished grid, so it needs the formats, bold totals and widths in place.
    WidenToFit(g);
    g->SetRedraw(redraw);
}


// Widens a column that is too narrow for its caption or its widest cell as
// shown, so names, dates and amounts show whole on this display's fonts; the
// report's own widths stay where they suffice. The frame's rule: the header,
// the first rows and the last rows are looked at, so a long report costs no
// more than a short one.
void WidenToFit(FlexGrid* g) {
    // PutReportRows calls this with redraw already off, so the earlier state is put back instead
    // of switching redraw on.
    const bool redraw = g->Redraw();
    g->SetRedraw(false);
    WidenCutColumns(g);
    g->SetRedraw(redraw);
}

// A bound statement as a report block, then the widths checked. Columns go
// back to the default width before the set-up spreads them, so the widths of
// the report shown before do not carry over into this one.
void Run(Connection& conn, FlexGrid* grid, ReportBlock b) {
    // The block is taken by value because its row pass is replaced here. The frame runs the pass
    // after the totals and before SetGridFormat, so the width reset falls after the grid has been
    // cleaned and filled, yet before the report's own widths are set.
    auto pass = std::move(b.rowPass);
    b.rowPass = [pass](FlexGrid* g) {
        // Most blocks have no pass of their own, and calling an empty std::function throws.
        if (pass) pass(g);
        g->SetColWidth(-1, -1);
    };
    RunReportBlock(conn, grid, b);
    // Only after RunReportBlock are the final widths set, and a check made earlier would be
    // overwritten by them.
    WidenToFit(grid);
}

} // namespace

// Both bounds are inclusive, and an empty date leaves its bound out. With pOrder.date, a start of
// 2024-01-01 and no end, the result is " and pOrder.date >='2024-01-01'"; with neither date it
// adds no condition.
QString PurchaseDateFilter(const QString& column, const PurchaseReportInput& in) {
    return ReportDateFilter(QStringLiteral(" and ") + column + QStringLiteral(" >='%1'"),
                            QStringLiteral(" and ") + column + QStringLiteral(" <='%1'"), in.dateFrom, in.dateTo);
}

// ---- Reports from receipts and returns --------------------------------------

void BuildReceiptsBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    ReportBlock b;
    // Sums whole documents, so the detail table stays out of the joins. Only the supplier number
    // is grouped, which is why the name has to pass through max.
    b.sql = QStringLiteral("SELECT pSuppliers.SupplierNo,max(pSuppliers.SupplierName) as 供应商名称, Sum(") +
            kSignedDocument +
            QStringLiteral(") AS 实收货金额  FROM pSuppliers INNER JOIN (iActivities INNER JOIN pOrder ON "
                           "iActivities.SourceID = pOrder.POrderID) ON pSuppliers.SupplierNo = pOrder.SupplierID ") +
            kMoves + OrderDate(in) + QStringLiteral("  GROUP BY pSuppliers.SupplierNo");
    b.header = QStringLiteral("供应商代码|供应商名称|实收货金额");
    b.formats = {{2, kMoney}};
    b.totals = Totals(-1, {{2, kMoney}});
    b.marks = QStringLiteral("<<>");
    Widths(&b, {1500, 3000});
    Run(conn, grid, b);
}

void BuildReceiptDetailBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    ReportBlock b;
    b.sql = QStringLiteral("SELECT pSuppliers.SupplierName AS 供应商名称, pSuppliers.SupplierNo AS 供应商代码, ") + kKind +
            QStringLiteral(" AS 类型, iActivities.Date AS 日期, iActivities.ActivityID AS 单号, iItem.ItemID AS 货品代码, "
                           "iItem.ItemName AS 货品名称, iItem.Model AS 规格, iItem.Unit AS 单位, ") +
            kSignedQty + QStringLiteral(" AS 数量, iActivitiesDetail.ItemPrice AS 单价, ") + kSignedAmount +
            QStringLiteral(" AS 金额 ") + kLinesFrom + kMoves + OrderDate(in) +
            QStringLiteral(" order by pOrder.SupplierID,porder.date,iActivities.ActivityID");
    b.header = QStringLiteral("供应商名称|供应商代码|类型|日期|单号|货品代码|货品名称|规格|单位|数量|单价|金额");
    b.formats = {{9, QtyFormat(in)}, {10, PriceFormat(in)}, {11, kMoney}};
    // A change of supplier name or code ends a group.
    b.totals = Totals(1, {{11, kMoney}});
    // The total row has its caption in column 0, where the lines show the supplier name, and
    // column 1 is hidden. The name is therefore copied from column 0 of the line above into column
    // 2.
    b.dressNameCol = 2;
    b.dressSourceCol = 0;
    b.rowPass = [](FlexGrid* g) {
        // Equal supplier names standing below one another show as one cell. This is done in the
        // row pass because the frame clears merges before it binds the rows, so merging set any
        // earlier would be lost.
        g->SetMergeCells(flexMergeFree);
        g->SetMergeCol(0, true);
    };
    b.marks = QStringLiteral("<<<<<<<<^>>>");
    Widths(&b, {1200, 0, 1200, 1400, 1200, 1200, 1500, 1200, 1200, 1200, 1200, 1200});
    // Hidden from view but still needed in the statement, as the group total compares columns 0
    // and 1.
    b.hidden = {1};
    Run(conn, grid, b);
}

void BuildReceiptsByItem(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    ReportBlock b;
    // One row per item number. Name, model and unit are not grouped, so each passes through max;
    // an item therefore cannot split into several rows. Receipts and returns net out within the
    // row through the signed columns.
    b.sql = QStringLiteral("SELECT iItem.ItemID AS 货品代码, max(iItem.ItemName) AS 货品名称, max(iItem.Model) AS 规格, "
                           "max(iItem.Unit) AS 单位, Sum(") +
            kSignedQty + QStringLiteral(") AS 数量, Sum(") + kSignedAmount + QStringLiteral(") AS 金额 ") + kLinesFrom +
            kMoves + OrderDate(in) + QStringLiteral(" group by iItem.ItemID  order by iItem.ItemID");
    b.header = QStringLiteral("货品代码|货品名称|规格|单位|数量|金额");
    const QString qty = QtyFormat(in);
    b.formats = {{4, qty}, {5, kMoney}};
    b.totals = Totals(-1, {{4, qty}, {5, kMoney}});
    b.marks = QStringLiteral("<<<^>>");
    Widths(&b, {2000, 1500, 1500, 0, 1500, 1800});
    Run(conn, grid, b);
}

void BuildReceiptDetailByItem(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    ReportBlock b;
    b.sql = QStringLiteral("SELECT iItem.ItemID AS 货品代码, iItem.ItemName AS 货品名称, iItem.Model AS 规格, "
                           "iItem.Unit AS 单位, ") +
            kKind +
            QStringLiteral(" AS 类型, iActivities.Date AS 日期, iActivities.ActivityID AS 单号, "
                           "pSuppliers.SupplierName AS 供应商名称, ") +
            kSignedQty + QStringLiteral(" AS 数量, iActivitiesDetail.ItemPrice AS 单价, ") + kSignedAmount +
            QStringLiteral(" AS 金额 ") + kLinesFrom + kMoves + OrderDate(in) +
            QStringLiteral(" ORDER BY iItem.ItemID, iActivities.Date,iActivities.ActivityID");
    b.header = QStringLiteral("货品代码|货品名称|规格|单位|类型|日期|单号|供应商名称|数量|单价|金额");
    const QString qty = QtyFormat(in);
    b.formats = {{8, qty}, {9, PriceFormat(in)}, {10, kMoney}};
    // Quantity and amount are totalled, the unit price in column 9 is not. The statement orders by
    // item number first, which keeps the lines of an item together; without that order an item
    // would get several subtotals.
    b.totals = Totals(1, {{8, qty}, {10, kMoney}});
    // The subtotal holds its caption in column 0 and leaves column 1 blank, so the item name can
    // be copied straight down from the line above.
    b.dressNameCol = 1;
    b.dressSourceCol = 1;
    b.marks = QStringLiteral("<<<^<<<<>>>");
    Widths(&b, {1300, 1500, 1200, 500, 1000, 1400, 1000, 1500, 1000, 1000, 1000});
    Run(conn, grid, b);
}

void BuildReceiptsByClerk(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    ReportBlock b;
    // The inner joins drop what has no partner: an order whose EmpID is not in gEmployee, or a
    // line whose item is not in iItem, adds nothing to the amounts here.
    b.sql = QStringLiteral("SELECT Max(gEmployee.EmpName) AS 业务员姓名, pOrder.EmpID AS 业务员代码, Sum(") +
            kSignedAmount +
            QStringLiteral(
                ") AS 金额  FROM iItem INNER JOIN (((iActivities INNER JOIN pOrder ON iActivities.SourceID = "
                "pOrder.POrderID) INNER JOIN iActivitiesDetail ON iActivities.ActivityID = "
                "iActivitiesDetail.ActivityID) INNER JOIN gEmployee ON pOrder.EmpID = gEmployee.EmpID) ON iItem.ItemID "
                "= iActivitiesDetail.ItemID ") +
            kMoves + OrderDate(in) + QStringLiteral(" GROUP BY pOrder.EmpID ORDER BY pOrder.EmpID");
    b.header = QStringLiteral("业务员姓名|业务员代码|金额");
    b.formats = {{2, kMoney}};
    b.totals = Totals(-1, {{2, kMoney}});
    b.marks = QStringLiteral("<<>");
    Widths(&b, {2500, 2000, 2000});
    Run(conn, grid, b);
}

void BuildReceiptDetailByClerk(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    ReportBlock b;
    b.sql = QStringLiteral("SELECT gEmployee.EmpName AS 业务员姓名, pOrder.EmpID AS 业务员代码, ") + kKind +
            QStringLiteral(" AS 类型, iActivities.Date AS 日期, iActivities.ActivityID AS 单号, "
                           "pSuppliers.SupplierName AS 供应商名称, ") +
            kSignedAmount +
            QStringLiteral(
                " AS 金额  FROM (pSuppliers INNER JOIN (iItem INNER JOIN ((iActivities INNER JOIN pOrder ON "
                "iActivities.SourceID = pOrder.POrderID) INNER JOIN iActivitiesDetail ON iActivities.ActivityID = "
                "iActivitiesDetail.ActivityID) ON iItem.ItemID = iActivitiesDetail.ItemID) ON pSuppliers.SupplierNo = "
                "pOrder.SupplierID) INNER JOIN gEmployee ON pOrder.EmpID = gEmployee.EmpID ") +
            kMoves + OrderDate(in) + QStringLiteral(" ORDER BY pOrder.EmpID, iActivities.Date,iActivities.ActivityID");
    b.header = QStringLiteral("业务员姓名|业务员代码|类型|日期|单号|供应商名称|金额");
    b.formats = {{6, kMoney}};
    b.totals = Totals(1, {{6, kMoney}});
    // The name stands in column 0 of the lines, but the total row has its caption there, so the
    // name goes into the code column beside it.
    b.dressNameCol = 1;
    b.dressSourceCol = 0;
    b.marks = QStringLiteral("<<<<<<>");
    Widths(&b, {1000, 1000, 1000, 1500, 1000, 1500, 1000});
    Run(conn, grid, b);
}

void BuildReceiptsByMonth(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    ReportBlock b;
    // Year and month are cut out of the date text, so this counts on dates that begin with a
    // four-digit year and a separator. 2024-03-15 gives 2024 and "03", which val turns into 3; as
    // numbers, month 10 sorts after month 9. The month is that of the order, not of the receipt.
    b.sql = QStringLiteral("SELECT left(pOrder.Date,4) as 年, val(mid(pOrder.Date,6,2)) as 月份 , Sum(") +
            kSignedDocument +
            QStringLiteral(") AS 采购金额  FROM iActivities INNER JOIN pOrder ON iActivities.SourceID = pOrder.POrderID ") +
            kMoves + OrderDate(in) +
            QStringLiteral("  group by left(pOrder.Date,4),val(mid(pOrder.Date,6,2)) order by "
                           "left(pOrder.Date,4),val(mid(pOrder.Date,6,2))");
    b.header = QStringLiteral("年|月份|采购金额");
    b.formats = {{2, kMoney}};
    b.totals = Totals(-1, {{2, kMoney}});
    b.marks = QStringLiteral("<<>");
    Widths(&b, {2500, 2500});
    Run(conn, grid, b);
}

// ---- Reports from purchase orders -------------------------------------------

void BuildOrderList(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    // Its own form of the date condition: a WHERE clause of its own.
    QStringList bounds;
    // Doubles apostrophes so that one inside a date text cannot end the SQL literal early; 1'2
    // becomes 1''2.
    auto quoted = [](const QString& s) { return QString(s.trimmed()).replace(QLatin1Char('\''), QStringLiteral("''")); };
    if (!in.dateFrom.trimmed().isEmpty()) bounds << QStringLiteral("  A.date >='") + quoted(in.dateFrom) + QLatin1Char('\'');
    if (!in.dateTo.trimmed().isEmpty()) bounds << QStringLiteral("A.date <='") + quoted(in.dateTo) + QLatin1Char('\'');
    const QString filter = bounds.isEmpty() ? QString() : QStringLiteral(" WHERE") + bounds.join(QStringLiteral(" and "));
    ReportBlock b;
    // Lists orders whatever their CheckFlag, unlike the other order reports, and shows the flag as
    // the last column instead. The left join keeps an order whose supplier is not on file, with an
    // empty name.
    b.sql = QStringLiteral("SELECT A.POrderID as 采购单号, C.SupplierName as 供应商名称, A.Date as 日期, A.Total as 总金额, "
                           "A.TotalPay as 欠款额, A.CheckFlag as 订单状态 FROM pOrder AS A LEFT JOIN pSuppliers AS C ON "
                           "A.SupplierID = C.SupplierNo ") +
            filter;
    b.header = QStringLiteral("采购单号|供应商名称|日期|总金额|欠款额|订单状态");
    b.formats = {{3, kMoney}, {4, kMoney}};
    b.totals = Totals(-1, {{3, kMoney}, {4, kMoney}});
    b.checkCol = 5;
    b.marks = QStringLiteral("<<<>>^");
    Widths(&b, {1500, 2000});
    Run(conn, grid, b);
}

void BuildOrderDebtsBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    // The same condition goes into both statements, so the returns read are those of orders in the
    // same period.
    const QString filter = OrderDate(in);
    Recordset orders = conn.OpenRecordset(
        QStringLiteral("SELECT pSuppliers.SupplierNo AS 供应商代码, pSuppliers.SupplierName AS 供应商名称,pOrder.Date as "
                       "日期,pOrder.POrderID as 单号, pOrder.Total AS 订单金额,pOrder.TotalPay AS 欠款金额   FROM pOrder  "
                       "LEFT JOIN pSuppliers  ON pOrder.SupplierID = pSuppliers.SupplierNo WHERE "
                       "(((pOrder.CheckFlag)=1)) ") +
        filter + QStringLiteral(" order by pSuppliers.SupplierNo,pOrder.Date"));
    // Returns settled against the amount owed, summed per order.
    Recordset returns = conn.OpenRecordset(
        QStringLiteral("SELECT pOrder.POrderID, pOrder.Date, pReturn.ReturnType, pReturn.ReTurnCost as 退货金额  FROM "
                       "pReturn INNER JOIN pOrder ON pReturn.POrderNO = pOrder.POrderID where  "
                       "pReturn.ReturnType='冲减应付款' ") +
        filter);
    QHash<MergeKey, double> returned;
    returned.reserve(returns.RecordCount());
    // An order with several returns adds them up, because operator[] starts a key it does not know
    // at 0: returns of 30 and 20 make 50.
    for (; !returns.IsEOF(); returns.MoveNext())
        returned[MergeKey(returns.Value(0).toString())] += returns.Value(3).toDouble();

    QVector<MemRow> rows;
    rows.reserve(orders.RecordCount());
    for (; !orders.IsEOF(); orders.MoveNext()) {
        MemRow row;
        QStringList& r = row.cells;
        r.reserve(8);
        for (int c = 0; c < 5; ++c) r << FieldText(orders, c, c == 4);
        // Column 3 is the order number, the same key the returns were summed under.
        const auto found = returned.constFind(MergeKey(r[3]));
        // Keeps "no return" apart from a return sum of 0: the first shows an empty cell, the
        // second 0. Both count as 0 in the totals.
        const bool hasReturns = found != returned.constEnd();
        const double back = hasReturns ? *found : 0.0;
        const double total = orders.Value(4).toDouble();
        const double owed = orders.Value(5).toDouble();
        // Nothing read here holds the amount paid, so it is what remains of the order total after
        // the debt and the returns: 1000 ordered, 300 owed and 100 returned leave 600 paid.
        // Rounding to two decimals drops the tiny remainders of binary subtraction.
        const double paid = RoundTo(total - owed - back, 2);
        r << rt::NumberText(paid) << (hasReturns ? rt::NumberText(back) : QString()) << FieldText(orders, 5, true);
        // Follows the column order of the sums below (4 to 7), not the order in which the values
        // were read; the debt comes last because it stands in column 7.
        row.values = {total, paid, back, owed};
        rows.append(std::move(row));
    }
    ReportBlock b;
    b.header = QStringLiteral("供应商代码|供应商名称|日期|单号|订单金额|已付金额|已退金额|欠款金额");
    b.formats = {{4, kMoney}, {5, kMoney}, {6, kMoney}, {7, kMoney}};
    b.marks = QStringLiteral("<<<<>>>>");
    Widths(&b, {1000, 2000, 1700, 1700, 1500, 1500, 1500, 1500});
    // Group column 0 gives a subtotal per supplier number, which works because the orders
    // statement sorts by that number first.
    PutReportRows(grid, b, 0, {{4, kMoney}, {5, kMoney}, {6, kMoney}, {7, kMoney}}, rows);
}

void BuildOrdersBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    const QString filter = OrderDate(in);
    // The condition on CheckFlag also removes suppliers without orders, although the join is a
    // left join: their order fields are Null and do not equal 1.
    Recordset orders = conn.OpenRecordset(
        QStringLiteral("SELECT pOrder.SupplierID as 供应商代码, max(pSuppliers.SupplierName) as 供应商名称, "
                       "sum(pOrder.Total) as 订单金额  FROM pSuppliers LEFT JOIN pOrder ON pSuppliers.SupplierNo = "
                       "pOrder.SupplierID  where porder.CheckFlag=1 ") +
        filter + QStringLiteral(" group by pOrder.SupplierID"));
    // Counts receipts only, so goods sent back later do not lower the received amount.
    Recordset receipts = conn.OpenRecordset(
        QStringLiteral("SELECT pSuppliers.SupplierNo, Sum(iActivities.ISumMoney) AS 已收货   FROM pSuppliers INNER JOIN "
                       "(iActivities INNER JOIN pOrder ON iActivities.SourceID = pOrder.POrderID) ON "
                       "pSuppliers.SupplierNo = pOrder.SupplierID  WHERE (iActivities.TypeID=1 AND "
                       "iActivities.ActivityType='入库')  ") +
        filter + QStringLiteral("  GROUP BY pSuppliers.SupplierNo"));
    // Holds the field as it came rather than a double, so that a Null sum can still be told from 0
    // and shown as an empty cell.
    QHash<MergeKey, QVariant> received;
    received.reserve(receipts.RecordCount());
    for (; !receipts.IsEOF(); receipts.MoveNext())
        received.insert(MergeKey(receipts.Value(0).toString()), receipts.Value(1));

    QVector<MemRow> rows;
    rows.reserve(orders.RecordCount());
    for (; !orders.IsEOF(); orders.MoveNext()) {
        MemRow row;
        QStringList& r = row.cells;
        r.reserve(5);
        for (int c = 0; c < 3; ++c) r << BoundText(orders, c);
        const double ordered = orders.Value(2).toDouble();
        double got = 0, open = 0;
        QString gotText, openText;
        // A row without a supplier number is not looked up: both cells stay empty, and it adds to
        // the ordered total only.
        if (!r[0].isEmpty()) {
            const QVariant v = received.value(MergeKey(r[0]));
            // Covers a supplier without receipts as well, since value() returns an invalid
            // QVariant for a missing key, and that counts as null.
            if (!v.isNull()) {
                got = v.toDouble();
                gotText = rt::ToText(v);
            }
            // 1000 ordered and 400 received leave 600 open; without receipts the whole 1000 is
            // open. More received than ordered gives a negative amount, which is kept.
            open = ordered - got;
            openText = rt::NumberText(open);
        }
        r << gotText << openText;
        row.values = {ordered, got, open};
        rows.append(std::move(row));
    }
    ReportBlock b;
    b.header = QStringLiteral("供应商代码|供应商名称|订单金额|已收货金额|未收货金额");
    b.formats = {{2, kMoney}, {3, kMoney}, {4, kMoney}};
    b.marks = QStringLiteral("<<>>>");
    // The 0 does not hide the supplier number; its column just gets no width from the report.
    Widths(&b, {0, 2000, 1800, 1800});
    // Each supplier is already a single row, so there are no groups and only the grand total is
    // made.
    PutReportRows(grid, b, -1, {{2, kMoney}, {3, kMoney}, {4, kMoney}}, rows);
}

void BuildOrderDetailBySupplier(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    const QString filter = OrderDate(in);
    Recordset lines = conn.OpenRecordset(
        QStringLiteral(
            "SELECT pOrder.SupplierID AS 供应商代码, pSuppliers.SupplierName AS 供应商名称, pOrder.Date AS 订单日期, "
            "pOrder.POrderID AS 订单号, pOrderDetail.ItemID AS 货品代码,iItem.ItemName as 货品名称,iItem.Model as 规格, "
            "iItem.Unit as 单位, pOrderDetail.SumTaxUnTax AS 订单金额   FROM pSuppliers INNER JOIN (iItem INNER JOIN "
            "(pOrder INNER JOIN pOrderDetail ON pOrder.POrderID = pOrderDetail.POrderID) ON iItem.ItemID = "
            "pOrderDetail.ItemID) ON pSuppliers.SupplierNo = pOrder.SupplierID   WHERE pOrder.CheckFlag=1 ") +
        filter + QStringLiteral(" order by   pOrder.SupplierID,pOrder.Date,pOrder.POrderID"));
    // Summed per order and item, the same pair that makes the MergeKey below, so a receipt spread
    // over several documents arrives as one amount.
    Recordset receipts = conn.OpenRecordset(
        QStringLiteral("SELECT iActivities.SourceID,iActivitiesDetail.ItemID, sum(iActivitiesDetail.ItemTotalMoney) AS "
                       "已收货金额   FROM pOrder INNER JOIN (iActivities INNER JOIN iActivitiesDetail ON "
                       "iActivities.ActivityID = iActivitiesDetail.ActivityID) ON pOrder.POrderID = "
                       "iActivities.SourceID   WHERE (((iActivities.TypeID)=1) AND "
                       "((iActivities.ActivityType)='入库')) ") +
        filter +
        QStringLiteral("   group by  iActivities.SourceID,iActivitiesDetail.ItemID  ORDER BY iActivities.SourceID, "
                       "iActivitiesDetail.ItemID"));
    QHash<MergeKey, double> received;
    received.reserve(receipts.RecordCount());
    for (; !receipts.IsEOF(); receipts.MoveNext())
        received.insert(MergeKey(receipts.Value(0).toString(), receipts.Value(1).toString()),
                        receipts.Value(2).toDouble());

    QVector<MemRow> rows;
    rows.reserve(lines.RecordCount());
    for (; !lines.IsEOF(); lines.MoveNext()) {
        MemRow row;
        QStringList& r = row.cells;
        r.reserve(12);
        // The fixed text takes column 2 and shifts the later fields by one: field 2 lands in
        // column 3 and the amount, field 8, in column 9. The lookup below therefore finds the
        // order number in r[4] and the item in r[5].
        r << FieldText(lines, 0) << FieldText(lines, 1) << QStringLiteral("采购订单");
        for (int c = 2; c < 9; ++c) r << FieldText(lines, c, c == 8);
        const double ordered = lines.Value(8).toDouble();
        // The received amount of an item on an order shows once, on the
        // order's first line of that item (it is taken out of the map
        // there); a later line of the same item shows only its own ordered
        // amount, so subtotals and totals count the receipt once.
        const auto found = received.find(MergeKey(r[4], r[5]));
        double got = 0;
        QString gotText;
        if (found != received.end()) {
            got = *found;
            gotText = rt::NumberText(got);
            // The amount is read out first, because erasing makes the iterator invalid.
            received.erase(found);
        }
        // Two lines of one item with 500 and 300 ordered and 600 received show -100 and 300 open.
        // A single line may thus be negative, but the sum of 200 is right: 800 less 600.
        const double open = RoundTo(ordered - got, 2);
        r << gotText << rt::NumberText(open);
        row.values = {ordered, got, open};
        rows.append(std::move(row));
    }
    ReportBlock b;
    b.header = QStringLiteral("供应商代码|供应商名称|类型|订单日期|订单号|货品代码|货品名称|规格|单位|订单金额|已收货金额|"
                              "未收货金额");
    b.formats = {{9, kMoney}, {10, kMoney}, {11, kMoney}};
    b.marks = QStringLiteral("<<<<<<<<^>>>");
    Widths(&b, {1200, 1500, 1200, 1400, 1200, 1200, 1500, 1200, 500, 1200, 1200, 1200});
    // Subtotals go by supplier number in column 0, the first sort key of the lines statement.
    PutReportRows(grid, b, 0, {{9, kMoney}, {10, kMoney}, {11, kMoney}}, rows);
}

void BuildOrdersByItem(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    ReportBlock b;
    // The left joins keep orders without detail lines, and lines whose item is not on file. Their
    // item number is Null, so they gather in one row with an empty code.
    b.sql = QStringLiteral("SELECT C.ItemID as 货品代码, max(C.ItemName) as 货品名称,max(C.model) as 规格, "
                           "sum(B.minnumber) as 订货数量,sum(B.SumTaxUnTax) as 订货金额 FROM (pOrder AS A LEFT JOIN "
                           "pOrderDetail AS B ON A.POrderID = B.POrderID) LEFT JOIN iItem AS C ON B.ItemID = C.ItemID "
                           "where A.CheckFlag=1 ") +
            AliasDate(in) + QStringLiteral(" group by C.ItemID order by C.ItemID");
    b.header = QStringLiteral("货品代码|货品名称|规格|订货数量|订货金额");
    const QString qty = QtyFormat(in);
    b.formats = {{3, qty}, {4, kMoney}};
    b.totals = Totals(-1, {{3, qty}, {4, kMoney}});
    b.marks = QStringLiteral("<<<>>");
    Widths(&b, {1800, 1800, 1800, 1800});
    Run(conn, grid, b);
}

void BuildOrderDetailByItem(Connection& conn, FlexGrid* grid, const PurchaseReportInput& in) {
    ReportBlock b;
    // One row per order line, sorted by item first so that the lines of an item stand together for
    // the subtotals. Lines lacking an item or supplier record are kept, with those cells empty.
    b.sql = QStringLiteral("SELECT C.ItemID as 货品代码, C.ItemName as 货品名称 ,C.model as 规格,A.POrderID as 采购单号,"
                           "D.SupplierName as 供应商,B.minnumber as 订货数量,B.SumTaxUnTax as 订货金额 FROM ((pOrder AS "
                           "A LEFT JOIN pOrderDetail AS B ON A.POrderID = B.POrderID) LEFT JOIN iItem AS C ON B.ItemID "
                           "= C.ItemID) LEFT JOIN pSuppliers AS D ON A.SupplierID = D.SupplierNo where A.CheckFlag=1 ") +
            AliasDate(in) + QStringLiteral(" order by C.ItemID, a.date,A.POrderID");
    b.header = QStringLiteral("货品代码|货品名称|规格|采购单号|供应商|订货数量|订货金额");
    const QString qty = QtyFormat(in);
    b.formats = {{5, qty}, {6, kMoney}};
    b.totals = Totals(1, {{5, qty}, {6, kMoney}});
    // Each item's subtotal carries the order number of the line above it and
    // an empty row below it.
    b.dressNameCol = 3;
    b.dressSourceCol = 3;
    b.marks = QStringLiteral("<<<<<>>");
    Widths(&b, {1000, 1500, 1500, 1000, 1500, 1500, 1500});
    Run(conn, grid, b);
}

bool BuildPurchaseReport(Connection& conn, FlexGrid* grid, const QString& reportID, const PurchaseReportInput& in) {
    using Builder = void (*)(Connection&, FlexGrid*, const PurchaseReportInput&);
    // The order of the entries has no effect, because no key appears twice. A new report needs its
    // builder here, and a key for it in the window's print check as well.
    static const struct {
        const char* key;
        Builder build;
    } builders[] = {
        {"ppp6", BuildReceiptDetailBySupplier}, {"ppp5", BuildReceiptsBySupplier},
        {"ppp8", BuildReceiptDetailByItem},     {"ppp7", BuildReceiptsByItem},
        {"ppp9", BuildReceiptsByClerk},         {"ppp10", BuildReceiptDetailByClerk},
        {"ppp11", BuildOrderList},              {"ppp12", BuildOrderDebtsBySupplier},
        {"ppp1", BuildOrdersBySupplier},        {"ppp2", BuildOrderDetailBySupplier},
        {"ppp3", BuildOrdersByItem},            {"ppp4", BuildOrderDetailByItem},
        {"ppp13", BuildReceiptsByMonth},
    };
    for (const auto& entry : builders) {
        // Compares the whole key, so ppp1 does not match ppp10 to ppp13, and ignores case, so PPP1
        // is found too.
        if (reportID.compare(QLatin1String(entry.key), Qt::CaseInsensitive) == 0) {
            // A DbError from the builder passes through to the caller, so true is returned only
            // once the report has been built.
            entry.build(conn, grid, in);
            return true;
        }
    }
    // No builder ran, so the grid still holds what it showed before.
    return false;
}
