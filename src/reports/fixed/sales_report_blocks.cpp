/*
 * Turns the ID of a fixed sales report into a ReportBlock: the SQL plus the captions, number
 * formats, totals, alignment marks and widths for its columns. SalesReportBlock is one chain of
 * cases that shares the SQL snippets and small builders of the unnamed namespace and runs no
 * statement itself. Date bounds enter the SQL through ReportDateFilter, and the decimals of the
 * input become number formats. Columns are counted from zero in SELECT order, so a column added or
 * moved there must also be carried through the header, formats, totals, marks, widths and hidden
 * columns.
 */
#include "reports/fixed/sales_report_blocks.h"

#include "platform/db/db_access.h"

namespace {

const QString kMoney = QStringLiteral("#,##0.00");
const QString kMoney2 = QStringLiteral("###,###.00");
// A sale is a movement of TypeID 1 going out (出库), a return one of TypeID 4 coming in (入库), so
// both fields are tested together. The outer parentheses matter because a date filter is appended
// with AND, which binds tighter than OR: without them the dates would limit the returns alone and
// sales of every date would come through. SSS4, SSS6, SSS7, SSS8, SSS9 and SSS11 spell the same
// condition out in their own SQL, so a change here must be repeated there.
const QString kSale = QStringLiteral("((iActivities.TypeID=1 and iActivities.ActivityType='出库')   Or "
                                     "(iActivities.TypeID=4 and  iActivities.ActivityType='入库' ))");
// Counts a sale as plus and whatever else as minus, so a sale of 100 and a return of 30 sum to 70.
// It tests TypeID 1 alone and therefore relies on the WHERE condition to let through nothing but
// sales and returns; another kind of movement would be subtracted.
const QString kSignedAmount =
    QStringLiteral("iif(iActivities.TypeID=1,iActivitiesDetail.SourceAmount,-iActivitiesDetail.SourceAmount)");
// The two directions read different fields: a sale counts CheckQuantities, a return ItemQuantities
// with the sign turned. Replacing both with one field would change the figures wherever the two
// differ.
const QString kSignedQty =
    QStringLiteral("IIf(iActivities.TypeID=1,iActivitiesDetail.CheckQuantities,-iActivitiesDetail.ItemQuantities)");
const QString kKind = QStringLiteral("IIf(iActivities.TypeID=1,'销售业务','销售退货')");

// Each pattern has one %1 for its date and begins with its own AND, so the SQL before it must
// already hold a WHERE condition. Both bounds are inclusive. The dates are compared as text, which
// gives calendar order as long as year, month and day stand in that order with leading zeros:
// '2024年03月05日' sorts before '2024年11月01日'.
QString Filter(const QString& lower, const QString& upper, const SalesReportInput& in) {
    return ReportDateFilter(lower, upper, in.dateFrom, in.dateTo);
}

// Filters by the date of the stock movement. Reports that go by the order date call Filter with
// their own patterns, so a March order shipped in April falls into April here and into March
// there.
QString MovementFilter(const SalesReportInput& in) {
    return Filter(QStringLiteral(" AND (iActivities.Date>='%1')"), QStringLiteral(" and (iActivities.Date <='%1')"),
                  in);
}

// The position in the list is the column number, and a 0 still uses up its position while setting
// no width. {1700, 0, 900} therefore gives column 0 a width of 1700 and column 2 one of 900, and
// leaves column 1 out. Columns past the end of the list get no entry either.
void Widths(ReportBlock* b, std::initializer_list<int> widths) {
    int c = 0;
    for (int w : widths) {
        if (w > 0) b->widths.append({c, w});
        ++c;
    }
}

// A groupOn of -1 asks for the grand total; another value is the number of the column whose values
// form the groups. sumCol is the column added up.
ReportTotal Total(int groupOn, int sumCol, const QString& format, const QString& caption, bool totalOnly = false) {
    ReportTotal t;
    t.groupOn = groupOn;
    t.sumCol = sumCol;
    t.format = format;
    t.caption = caption;
    t.totalOnly = totalOnly;
    return t;
}

// The grand total of the cost column 5 of the gross profit reports: in the
// price decimals, though the column's rows show money.
ReportTotal CostTotal(const QString& price, const QString& caption) {
    // Column 5 is fixed here, which fits SSS7 and SSS9, where the cost is the sixth column. SSS8
    // has its cost in column 9 and builds its total with Total instead.
    ReportTotal t = Total(-1, 5, price, caption);
    t.ownFormat = true;
    return t;
}

} // namespace

// The ID is matched without regard to case. The block is cleared before the ID is looked at, so an
// unknown ID returns false and leaves an empty block, not the caller's earlier one.
bool SalesReportBlock(const QString& reportID, const SalesReportInput& in, ReportBlock* b) {
    const QString id = reportID.toUpper();
    const QString qty = DbAccess::NumberFormat(in.qtyDecimals);
    const QString price = DbAccess::NumberFormat(in.priceDecimals);
    *b = ReportBlock();
    if (id == QStringLiteral("SSS1")) {
        // One row per customer. The customer is reached through the sale order that the movement
        // names in SourceID, so a movement with no matching order drops out of the inner join. The
        // name is wrapped in max because the grouping is by CustID alone, and a column outside the
        // GROUP BY has to be an aggregate.
        b->sql =
            QStringLiteral("SELECT sCustomers.CustID AS 客户代码, max(sCustomers.CustName) AS 客户名称, sum(") +
            kSignedAmount +
            QStringLiteral(") AS 销售额 FROM sCustomers INNER JOIN ((iActivities INNER JOIN iActivitiesDetail ON "
                           "iActivities.ActivityID = iActivitiesDetail.ActivityID) INNER JOIN sOrder ON "
                           "iActivities.SourceID = sOrder.SaleOrderID) ON sCustomers.CustID = sOrder.CustID WHERE ") +
            kSale + MovementFilter(in) + QStringLiteral(" GROUP BY sCustomers.CustID ORDER BY sCustomers.CustID");
        b->header = QStringLiteral("客户代码|客户名称|销售额");
        b->formats = {{2, kMoney}};
        b->totals = {Total(-1, 2, kMoney, QStringLiteral("合计"))};
        b->marks = QStringLiteral("<<>");
        Widths(b, {1500, 2500, 2000});
    } else if (id == QStringLiteral("SSS2")) {
        // One row per movement line, sorted by customer code so that a customer's lines stand
        // together for the subtotal. A return shows a negative quantity and amount, but the unit
        // price stays as stored: 3 pieces returned at 10 read -3, 10 and, if the stored amount is
        // 30, -30.
        b->sql =
            QStringLiteral("SELECT sCustomers.CustName AS 客户名称, sCustomers.CustID AS 客户代码, ") + kKind +
            QStringLiteral(" AS 类型, iActivities.Date AS 日期, iActivities.ActivityID AS 单号, "
                           "iActivitiesDetail.ItemID AS 货品代码, iItem.ItemName AS 货品名称, iItem.Model AS 规格, ") +
            kSignedQty + QStringLiteral(" AS 数量, iActivitiesDetail.SourcePrice AS 单价, ") + kSignedAmount +
            QStringLiteral(" AS 销售额 FROM iItem INNER JOIN (sCustomers INNER JOIN ((iActivities INNER JOIN "
                           "iActivitiesDetail ON iActivities.ActivityID = iActivitiesDetail.ActivityID) INNER JOIN "
                           "sOrder ON iActivities.SourceID = sOrder.SaleOrderID) ON sCustomers.CustID = "
                           "sOrder.CustID) ON iItem.ItemID = iActivitiesDetail.ItemID WHERE ") +
            kSale + MovementFilter(in) +
            QStringLiteral(" ORDER BY sCustomers.CustID, iActivities.Date, iActivities.ActivityID");
        b->header = QStringLiteral("客户名称|客户代码|类型|日期|单号|货品代码|货品名称|规格|数量|单价|销售额");
        b->formats = {{8, qty}, {9, price}, {10, kMoney2}};
        b->totals = {Total(0, 10, kMoney, QStringLiteral("小计"), true)};
        b->dressNameCol = 2;
        b->dressSourceCol = 0;
        b->marks = QStringLiteral("<<<<><<<>>>");
        Widths(b, {1700, 0, 900, 1400, 600, 1200, 1200, 1300, 1300, 1300, 1300});
        // The customer code stays in the SELECT although it is hidden, so the column numbers used
        // above still count it.
        b->hidden = {1};
    } else if (id == QStringLiteral("SSS3")) {
        // One row per item. No order or customer is joined, so a movement whose SourceID matches
        // no sale order still counts here, while SSS1 leaves it out; the grand totals of the two
        // can differ for that reason.
        b->sql = QStringLiteral("SELECT iActivitiesDetail.ItemID AS 货品代码, max(iItem.ItemName) AS 货品名称, "
                                "max(iItem.Model) AS 规格, max(iActivitiesDetail.ItemUnit) AS 单位, sum(") +
                 kSignedQty + QStringLiteral(") AS 数量, sum(") + kSignedAmount +
                 QStringLiteral(") AS 销售额 FROM iItem INNER JOIN (iActivities INNER JOIN iActivitiesDetail ON "
                                "iActivities.ActivityID = iActivitiesDetail.ActivityID) ON iItem.ItemID = "
                                "iActivitiesDetail.ItemID WHERE ") +
                 kSale + MovementFilter(in) +
                 QStringLiteral(" GROUP BY iActivitiesDetail.ItemID ORDER BY iActivitiesDetail.ItemID");
        b->header = QStringLiteral("货品代码|货品名称|规格|单位|数量|销售额");
        b->formats = {{4, qty}, {5, kMoney}};
        b->totals = {Total(-1, 5, kMoney, QStringLiteral("合计"))};
        b->marks = QStringLiteral("<<<^>>");
        Widths(b, {1000, 2500, 1000, 1000, 1500, 1500});
    } else if (id == QStringLiteral("SSS4")) {
        // The same movement lines as SSS2, arranged by item. Sorting by ItemID first keeps the
        // lines of an item together, which the subtotal on column 0, the item code, depends on;
        // date and movement number then order the lines within the item.
        b->sql =
            QStringLiteral("SELECT iActivitiesDetail.ItemID AS 货品代码, iItem.ItemName AS 货品名称, iItem.Model AS "
                           "规格, iItem.Unit AS 单位, ") +
            kKind +
            QStringLiteral(" AS 类型, iActivities.Date AS 日期, iActivities.ActivityID AS 单号, "
                           "sCustomers.CustName AS 客户名称, ") +
            kSignedQty + QStringLiteral(" AS 数量, iActivitiesDetail.SourcePrice AS 单价, ") + kSignedAmount +
            QStringLiteral(" AS 销售额 FROM sCustomers INNER JOIN ((iItem INNER JOIN (iActivities INNER JOIN "
                           "iActivitiesDetail ON iActivities.ActivityID = iActivitiesDetail.ActivityID) ON "
                           "iItem.ItemID = iActivitiesDetail.ItemID) INNER JOIN sOrder ON iActivities.SourceID = "
                           "sOrder.SaleOrderID) ON sCustomers.CustID = sOrder.CustID WHERE "
                           "((iActivities.TypeID=1 AND iActivities.ActivityType='出库') OR (iActivities.TypeID=4 "
                           "AND iActivities.ActivityType='入库'))") +
            MovementFilter(in) +
            QStringLiteral(" ORDER BY iActivitiesDetail.ItemID, iActivities.Date, iActivities.ActivityID");
        b->header = QStringLiteral("货品代码|货品名称|规格|单位|类型|日期|单号|客户名称|数量|单价|销售额");
        b->formats = {{8, qty}, {9, price}, {10, kMoney2}};
        b->totals = {Total(0, 10, kMoney, QStringLiteral("小计"), true)};
        b->dressNameCol = 1;
        b->dressSourceCol = 1;
        b->marks = QStringLiteral("<<<^<<<<>>>");
        Widths(b, {1000, 1700, 1000, 600, 1000, 1400, 800, 1500, 1300, 1300, 1300});
    } else if (id == QStringLiteral("SSS15")) {
        // Lists the lines of run orders (runed=true) of type 订单, with what is still to be shipped
        // worked out in the SQL. A line of 10 pieces with 4 shipped shows 6 open, and an amount of
        // 500 with 200 shipped shows 300 open. The figures come from the order lines and not from
        // stock movements, and the period goes by the order date.
        b->sql =
            QStringLiteral(
                "SELECT sCustomers.CustName AS 客户名称, sCustomers.CustID AS 客户代码, sOrder.OrderType AS 类型, "
                "sOrder.SaleOrderID AS 单号, sOrder.OrderDate AS 订单日期, iItem.ItemID AS 货品代码, iItem.ItemName "
                "AS 货品名称, iItem.Model AS 规格, iItem.Unit AS 单位, sOrderDetail.Qty AS 订单数量, "
                "sOrderDetail.Amount AS 订单金额, sOrderDetail.QtyShiped AS 已发货数量, sOrderDetail.sumAmount AS "
                "已发货金额, sOrderDetail.Qty-sOrderDetail.QtyShiped AS 未发货数量, "
                "sOrderDetail.Amount-sOrderDetail.sumAmount AS 未发货金额 FROM ((sOrder INNER JOIN sOrderDetail ON "
                "sOrder.SaleOrderID = sOrderDetail.SaleOrderID) INNER JOIN sCustomers ON sOrder.CustID = "
                "sCustomers.CustID) INNER JOIN iItem ON sOrderDetail.ItemID = iItem.ItemID where  "
                "sorder.OrderType='订单' and sorder.runed=true") +
            Filter(QStringLiteral(" AND (sOrder.OrderDate>='%1')"), QStringLiteral(" and (sOrder.OrderDate <='%1')"),
                   in) +
            QStringLiteral(" ORDER BY sCustomers.CustID, sOrder.OrderDate");
        b->header = QStringLiteral("客户名称|客户代码|类型|单号|订单日期|货品代码|货品名称|规格|单位|订单数量|订单金额|"
                                   "已发货数量|已发货金额|未发货数量|未发货金额");
        b->formats = {{9, qty}, {10, kMoney2}, {11, qty}, {12, kMoney2}, {13, qty}, {14, kMoney2}};
        // Groups on column 1, the hidden customer code, so two customers who share a name keep
        // separate subtotals. This works because the SQL sorts by that code first. The subtotals
        // are added before the grand totals, and both loops cover the same three amount columns.
        for (int c : {10, 12, 14}) b->totals.append(Total(1, c, kMoney, QStringLiteral("小计"), true));
        for (int c : {10, 12, 14}) b->totals.append(Total(-1, c, kMoney, QStringLiteral("合计")));
        b->dressNameCol = 2;
        b->dressSourceCol = 0;
        b->marks = QStringLiteral("<<<<<<<<^>>>>>>");
        Widths(b, {1000, 0, 1000, 1200, 1400, 1200, 1400, 1300, 500, 1300, 1300, 1300, 1300, 1300, 1300});
        b->hidden = {1};
    } else if (id == QStringLiteral("SSS14")) {
        // The customer summary of SSS15, taken from the totals kept on the order itself, so no
        // order lines are joined. Orders of 1000 and 500 with 400 and 500 shipped give 1500
        // ordered, 900 shipped and 600 open. The name is part of the GROUP BY, which is why it
        // needs no max here.
        b->sql =
            QStringLiteral("SELECT sOrder.CustID AS 客户代码, sCustomers.CustName AS 客户名称, "
                           "sum(sOrder.TotalAmount) AS 订单金额, sum(sOrder.sumAmount) AS 已发货金额, "
                           "sum(sOrder.TotalAmount-sOrder.sumAmount) AS 未发货金额 FROM sCustomers INNER JOIN sOrder "
                           "ON sCustomers.CustID = sOrder.CustID where  sorder.OrderType='订单' and "
                           "sorder.runed=true") +
            Filter(QStringLiteral(" AND (sOrder.OrderDate>='%1')"), QStringLiteral(" and (sOrder.OrderDate <='%1')"),
                   in) +
            QStringLiteral(" GROUP BY sOrder.CustID, sCustomers.CustName ORDER BY sOrder.CustID");
        b->header = QStringLiteral("客户代码|客户名称|订单金额|已发货金额|未发货金额");
        b->formats = {{2, kMoney}, {3, kMoney}, {4, kMoney}};
        for (int c : {2, 3, 4}) b->totals.append(Total(-1, c, kMoney, QStringLiteral("合计")));
        b->marks = QStringLiteral("<<>>>");
    } else if (id == QStringLiteral("SSS17")) {
        // The open order lines of SSS15 arranged by item. The subquery picks the run orders of
        // type 订单, and the lines are then matched against its order numbers. The date patterns use
        // the alias B, so they must change along with it if the join is renamed. An order whose
        // customer is missing still shows, with an empty customer name, because of the last LEFT
        // JOIN.
        b->sql =
            QStringLiteral(
                "SELECT iItem.ItemName AS 货品名称, A.ItemID AS 货品代码, iItem.Model AS 规格, iItem.Unit AS 单位, "
                "B.OrderType AS 类型, A.SaleOrderID AS 单号, B.OrderDate AS 订单日期, sCustomers.CustName AS 客户, "
                "A.Qty AS 订单数量, A.Amount AS 订单金额, A.QtyShiped AS 已发数量, A.sumAmount AS 已发金额, "
                "A.Qty-A.QtyShiped AS 未发数量, A.Amount-A.sumAmount AS 未发金额 FROM (iItem INNER JOIN "
                "(sOrderDetail AS A LEFT JOIN sOrder AS B ON A.SaleOrderID = B.SaleOrderID) ON iItem.ItemID = "
                "A.ItemID) LEFT JOIN sCustomers ON B.CustID = sCustomers.CustID WHERE A.SaleOrderID IN (select "
                "SaleOrderID from sOrder where sorder.OrderType='订单' and [Runed]=true)") +
            Filter(QStringLiteral(" AND (B.OrderDate>='%1')"), QStringLiteral(" and (B.OrderDate <='%1')"), in) +
            QStringLiteral(" ORDER BY A.ItemID, iItem.Model, B.OrderDate");
        b->header = QStringLiteral("货品名称|货品代码|规格|单位|类型|单号|订单日期|客户|订单数量|订单金额|已发数量|"
                                   "已发金额|未发数量|未发金额");
        b->formats = {{8, qty}, {9, kMoney2}, {10, qty}, {11, kMoney2}, {12, qty}, {13, kMoney2}};
        // The subtotals group on column 0, the item name, while the rows are sorted by the item
        // code in the hidden column 1.
        for (int c : {9, 11, 13}) b->totals.append(Total(0, c, kMoney, QStringLiteral("小计"), true));
        for (int c : {9, 11, 13}) b->totals.append(Total(-1, c, kMoney, QStringLiteral("合计")));
        b->dressNameCol = 2;
        b->dressSourceCol = 0;
        b->marks = QStringLiteral("<<<^<<<<>>>>>>>");
        Widths(b, {1500, 1000, 1200, 500, 1000, 1000, 1400, 1500, 1300, 1300, 1300, 1300, 1300, 1300});
        b->hidden = {1};
    } else if (id == QStringLiteral("SSS16")) {
        // Sums the order lines per item. The LEFT JOIN to iItem keeps lines whose item is no
        // longer on file; these fall into one row with an empty code and name. The inner join to
        // sOrder is needed for the type, the run flag and the date, which the lines do not carry
        // in this query.
        b->sql =
            QStringLiteral(
                "SELECT iItem.ItemID AS 货品代码, iItem.ItemName AS 货品名称, iItem.Model AS 规格, iItem.Unit AS 单位, "
                "sum(sOrderDetail.Qty) AS 订单数量, sum(sOrderDetail.Amount) AS 订单金额, "
                "sum(sOrderDetail.QtyShiped) AS 已发数量, sum(sOrderDetail.sumAmount) AS 已发金额, "
                "sum(sOrderDetail.Qty-sOrderDetail.QtyShiped) AS 未发数量, "
                "sum(sOrderDetail.Amount-sOrderDetail.sumAmount) AS 未发金额 FROM (sOrderDetail LEFT JOIN iItem ON "
                "sOrderDetail.ItemID = iItem.ItemID) INNER JOIN sOrder ON sOrderDetail.SaleOrderID = "
                "sOrder.SaleOrderID where sorder.OrderType='订单' and sOrder.[Runed]=true") +
            Filter(QStringLiteral(" and sOrder.OrderDate>='%1'"), QStringLiteral(" and sOrder.OrderDate <='%1'"), in) +
            QStringLiteral(" GROUP BY iItem.ItemID, iItem.ItemName, iItem.Model, iItem.Unit");
        b->header = QStringLiteral("货品代码|货品名称|规格|单位|订单数量|订单金额|已发数量|已发金额|未发数量|未发金额");
        b->formats = {{4, qty}, {5, kMoney}, {6, qty}, {7, kMoney}, {8, qty}, {9, kMoney}};
        for (int c : {5, 7, 9}) b->totals.append(Total(-1, c, kMoney, QStringLiteral("合计")));
        b->marks = QStringLiteral("<<<^>>>>>>");
        Widths(b, {1200, 1500, 1200, 500, 1200, 1500, 1200, 1500, 1200, 1500});
    } else if (id == QStringLiteral("SSS6")) {
        // One row per movement under its salesperson, who is taken from the order. Type and
        // customer are the same on each line of a movement, so max merely picks that shared value.
        // The period is tested against the order date while the row shows the movement's date, so
        // a date outside the chosen period can appear: an order of 31 March shipped on 2 April is
        // listed under March with the April date.
        b->sql =
            QStringLiteral(
                "SELECT  gEmployee.EmpName as 销售员名称 , max(IIf(iActivities.TypeID=1,'销售业务','销售退货')) AS "
                "类型, "
                "iActivities.Date AS 日期,iActivities.ActivityID AS 单号, max(sCustomers.CustName) AS 客户名称,  "
                "sum(IIf(iActivities.TypeID=1,iActivitiesDetail.SourceAmount,-iActivitiesDetail.SourceAmount)) AS "
                "销售额 "
                " FROM (sCustomers INNER JOIN (iItem INNER JOIN ((iActivities INNER JOIN iActivitiesDetail ON "
                "iActivities.ActivityID = iActivitiesDetail.ActivityID) INNER JOIN sOrder   ON iActivities.SourceID = "
                "sOrder.SaleOrderID) ON iItem.ItemID = iActivitiesDetail.ItemID) ON sCustomers.CustID = sOrder.CustID) "
                "INNER JOIN gEmployee ON sOrder.SaleRepID = gEmployee.EmpID "
                "  WHERE ((iActivities.TypeID=1 AND iActivities.ActivityType='出库') OR (iActivities.TypeID=4 AND "
                "iActivities.ActivityType='入库')) ") +
            Filter(QStringLiteral(" and (sOrder.OrderDate>='%1')"), QStringLiteral(" and (sOrder.OrderDate <='%1')"),
                   in) +
            QStringLiteral(" group by  gEmployee.EmpName,iActivities.Date,iActivities.ActivityID ORDER BY "
                           "gEmployee.EmpName,iActivities.Date, iActivities.ActivityID; ");
        b->header = QStringLiteral("销售员名称|类型|日期|单号|客户名称|销售额");
        b->formats = {{5, kMoney}};
        // The subtotal on column 0 closes each salesperson's rows and the -1 entry adds the grand
        // total; the SQL sorts by that name first so that the groups hold together.
        b->totals = {Total(0, 5, kMoney, QStringLiteral("小计"), true), Total(-1, 5, kMoney, QStringLiteral("合计"))};
        b->dressNameCol = 1;
        b->dressSourceCol = 0;
        b->marks = QStringLiteral("<<<<<>");
        Widths(b, {1000, 1000, 1500, 1200, 1800, 1500});
    } else if (id == QStringLiteral("SSS5")) {
        // Adds up sumAmount of the run orders, the field SSS14 shows as the shipped amount, so an
        // order of 1000 with 400 shipped counts as 400. The test SaleRepID<>'' leaves out orders
        // without a salesperson, and null ones too, since a comparison with null is not true.
        // Orders whose salesperson is missing from gEmployee gather in one row with an empty code.
        b->sql =
            QStringLiteral("SELECT c.empid as 销售员代码,max(C.EmpName) as 销售员名称,sum(A.sumAmount) as 销售金额 "
                           "FROM (sOrder AS A LEFT JOIN sCustomers AS B ON A.CustID = B.CustID) LEFT JOIN gEmployee "
                           "AS C ON  A.SaleRepID = C.EmpID WHERE A.SaleRepID<>'' AND A.Runed=TRUE  ") +
            Filter(QStringLiteral(" and (a.OrderDate>='%1')"), QStringLiteral(" and (a.OrderDate <='%1')"), in) +
            QStringLiteral("  group by c.empid ORDER by c.empid");
        b->header = QStringLiteral("销售员代码|销售员名称|销售金额");
        b->formats = {{2, kMoney}};
        b->totals = {Total(-1, 2, kMoney, QStringLiteral("合计"))};
        b->marks = QStringLiteral("<<>");
    } else if (id == QStringLiteral("SSS8")) {
        // Gives the cost the same sign as the amount, so that the profit can be formed as amount
        // minus cost for both directions. A sale of 100 with a cost of 70 yields 30; a return of
        // 40 with a cost of 28 yields -40 - (-28) = -12; together they make 18. With an unsigned
        // cost the return would wrongly come to -68.
        const QString cost = QStringLiteral(
            "iif(iActivities.TypeID=1,iActivitiesDetail.ItemTotalMoney,-iActivitiesDetail.ItemTotalMoney)");
        b->sql =
            QStringLiteral(" SELECT iItem.ItemName AS 货品名称,iActivitiesDetail.ItemID AS 货品代码,  iItem.Model AS "
                           "规格, ") +
            kKind +
            QStringLiteral(" AS 类型, iActivities.Date AS 日期, iActivities.ActivityID AS 单号, "
                           "sCustomers.CustName as 客户名称, ") +
            kSignedQty + QStringLiteral(" AS 数量, ") + kSignedAmount + QStringLiteral(" AS 销售额, ") + cost +
            QStringLiteral(" AS 成本, ") + kSignedAmount + QStringLiteral("-") + cost +
            QStringLiteral(" AS 毛利  FROM sCustomers INNER JOIN ((iItem INNER JOIN (iActivities INNER JOIN "
                           "iActivitiesDetail ON iActivities.ActivityID = iActivitiesDetail.ActivityID) ON "
                           "iItem.ItemID = iActivitiesDetail.ItemID) INNER JOIN sOrder ON iActivities.SourceID = "
                           "sOrder.SaleOrderID) ON sCustomers.CustID = sOrder.CustID  WHERE ((iActivities.TypeID=1 "
                           "AND iActivities.ActivityType='出库') OR (iActivities.TypeID=4 AND "
                           "iActivities.ActivityType='入库')) ") +
            MovementFilter(in) +
            QStringLiteral("  ORDER BY iActivitiesDetail.ItemID, iActivities.Date, iActivities.ActivityID; ");
        b->header = QStringLiteral("货品名称|货品代码|规格|类型|日期|单号|客户名称|数量|销售额|成本|毛利");
        b->formats = {{7, qty}, {8, kMoney}, {9, kMoney}, {10, kMoney}};
        // Quantity and money need different formats, so the quantity column has its own entry
        // ahead of the loop over sales, cost and profit. The same four columns then get their
        // grand totals.
        b->totals = {Total(0, 7, qty, QStringLiteral("小计"), true)};
        for (int c : {8, 9, 10}) b->totals.append(Total(0, c, kMoney, QStringLiteral("小计"), true));
        b->totals.append(Total(-1, 7, qty, QStringLiteral("合计")));
        for (int c : {8, 9, 10}) b->totals.append(Total(-1, c, kMoney, QStringLiteral("合计")));
        b->dressNameCol = 3;
        b->dressSourceCol = 0;
        b->marks = QStringLiteral("<<<<<<<>>>>");
        Widths(b, {1500, 1000, 1000, 1000, 1300, 1000, 1500, 1000, 1000, 1000, 1000});
        b->hidden = {1};
    } else if (id == QStringLiteral("SSS7")) {
        // The item summary of SSS8, with the signed sums written out in one literal. The ####
        // marks where the date condition belongs, after the WHERE condition and before the GROUP
        // BY; it has to be replaced in any case, as the marker is not valid SQL.
        b->sql =
            QStringLiteral(
                " SELECT iActivitiesDetail.ItemID AS 货品代码, max(iItem.ItemName) AS 货品名称, max(iItem.Model) AS "
                "规格, "
                "sum(IIf(iActivities.TypeID=1,iActivitiesDetail.CheckQuantities,-iActivitiesDetail.ItemQuantities)) "
                "AS 数量,  "
                "sum(iif(iActivities.TypeID=1,iActivitiesDetail.SourceAmount,-iActivitiesDetail.SourceAmount)) "
                "AS "
                "销售额,sum(iif(iActivities.TypeID=1,iActivitiesDetail.ItemTotalMoney,-iActivitiesDetail."
                "ItemTotalMoney)) "
                "AS 成本,sum(iif(iActivities.TypeID=1,iActivitiesDetail.SourceAmount,-iActivitiesDetail.SourceAmount)-"
                "iif(iActivities.TypeID=1,iActivitiesDetail.ItemTotalMoney,-iActivitiesDetail.ItemTotalMoney)) AS 毛利 "
                " FROM iItem INNER JOIN (iActivities INNER JOIN iActivitiesDetail ON iActivities.ActivityID = "
                "iActivitiesDetail.ActivityID) ON iItem.ItemID = iActivitiesDetail.ItemID "
                " WHERE ((iActivities.TypeID=1 and iActivities.ActivityType='出库')   Or (iActivities.TypeID=4 and  "
                "iActivities.ActivityType='入库' )) #### group by  iActivitiesDetail.ItemID ORDER BY "
                "iActivitiesDetail.ItemID; ")
                .replace(QStringLiteral("####"), MovementFilter(in));
        b->header = QStringLiteral("货品代码|货品名称|规格|数量|销售额|成本|毛利");
        b->formats = {{3, qty}, {4, kMoney}, {5, kMoney}, {6, kMoney}};
        b->totals = {Total(-1, 3, qty, QStringLiteral("合计")), Total(-1, 4, kMoney, QStringLiteral("合计")),
                     CostTotal(price, QStringLiteral("合计")), Total(-1, 6, kMoney, QStringLiteral("合计"))};
        b->marks = QStringLiteral("<<<>>>>");
        // Set by column number instead of through Widths: column 2 and the money columns 4 to 6
        // get no width entry here.
        b->widths = {{0, 1000}, {1, 2000}, {3, 1500}};
    } else if (id == QStringLiteral("SSS9")) {
        // One row per order, combining its shipments and returns. The inner joins leave out an
        // order without movements. The period goes by the order date, so a later return still
        // lowers the profit of the original order: a sale of 100 at a cost of 70, with 40 returned
        // at a cost of 28, leaves 60, 42 and 18.
        b->sql =
            QStringLiteral(
                "SELECT max(sOrder.OrderType) AS 类型, max(sOrder.OrderDate) AS 订单日期,  sOrder.SaleOrderID AS "
                "订单号, "
                "max(sCustomers.CustName) AS 客户名称,  sum(IIf(iActivities.TypeID=1,iActivitiesDetail.SourceAmount,"
                "-iActivitiesDetail.SourceAmount)) AS 销售额,  "
                "sum(IIf(iActivities.TypeID=1,iActivitiesDetail.ItemTotalMoney,"
                "-iActivitiesDetail.ItemTotalMoney)) AS 成本,  "
                "sum(IIf(iActivities.TypeID=1,iActivitiesDetail.SourceAmount,"
                "-iActivitiesDetail.SourceAmount)-IIf(iActivities.TypeID=1,iActivitiesDetail.ItemTotalMoney,"
                "-iActivitiesDetail.ItemTotalMoney)) AS 毛利  FROM sCustomers INNER JOIN (iItem INNER JOIN "
                "((iActivities "
                "INNER JOIN iActivitiesDetail ON iActivities.ActivityID = iActivitiesDetail.ActivityID) INNER JOIN "
                "sOrder "
                "ON iActivities.SourceID = sOrder.SaleOrderID) ON iItem.ItemID = iActivitiesDetail.ItemID) ON "
                "sCustomers.CustID = sOrder.CustID  WHERE ((iActivities.TypeID=1 AND iActivities.ActivityType='出库') "
                "OR "
                "(iActivities.TypeID=4 AND iActivities.ActivityType='入库')) ") +
            Filter(QStringLiteral(" and  sOrder.OrderDate>='%1'"), QStringLiteral(" and (sOrder.OrderDate <='%1')"),
                   in) +
            QStringLiteral(" GROUP BY sOrder.SaleOrderID ORDER BY max(sOrder.OrderDate);");
        b->header = QStringLiteral("类型|订单日期|订单号|客户名称|销售额|成本|毛利");
        b->formats = {{4, kMoney}, {5, kMoney}, {6, kMoney}};
        b->totals = {Total(-1, 4, kMoney, QStringLiteral("合计:")), CostTotal(price, QStringLiteral("合计:")),
                     Total(-1, 6, kMoney, QStringLiteral("合计:"))};
        b->marks = QStringLiteral("<<<<>>>");
        Widths(b, {1100, 1300, 1200, 1500, 1300, 1300, 1300});
    } else if (id == QStringLiteral("SSS10")) {
        // Takes the unpaid amount from the order itself: a total of 1000 with 600 paid shows 400,
        // whatever has been shipped. The join starts from the customers, but the conditions on A
        // remove the empty rows it makes for customers without orders.
        b->sql = QStringLiteral("SELECT A.SaleOrderID AS 单号, B.CustName as 客户, A.OrderDate as 日期, "
                                "A.TotalAmount as 订单总金额,A.TotalAmount-A.SumPayment as 此单欠款额,"
                                "A.Finished as 发货完毕 FROM sCustomers AS B LEFT JOIN sOrder AS A ON "
                                "B.CustID = A.CustID where A.OrderType='订单' and A.Runed=TRUE   ") +
                 Filter(QStringLiteral(" AND a.OrderDate>='%1'"), QStringLiteral(" and a.OrderDate <='%1'"), in) +
                 QStringLiteral(" order by A.orderdate,a.saleorderid");
        b->header = QStringLiteral("销售单号|客户|销售日期|订单总金额|此单欠款额|发货完毕");
        b->formats = {{3, kMoney}, {4, kMoney}};
        b->totals = {Total(-1, 3, kMoney, QStringLiteral("合计:")), Total(-1, 4, kMoney, QStringLiteral("合计:"))};
        b->marks = QStringLiteral("<<<>><");
        Widths(b, {1400, 1600, 1500, 1500});
        // Column 5 is the yes/no field Finished, so it is named here and has neither a number
        // format nor a total.
        b->checkCol = 5;
    } else if (id == QStringLiteral("SSS11")) {
        // Cuts year and month out of the order date by position: from '2024年03月15日', left(...,4)
        // gives 2024, and mid(...,6,2) gives 03, which val turns into 3. Dates stored in another
        // layout would land in wrong groups. The GROUP BY repeats both expressions exactly as the
        // SELECT has them. The date range of the input is not used, so the months of the whole
        // book are listed.
        b->sql = QStringLiteral(
            "  SELECT left(sOrder.OrderDate,4) as 年, val(mid(sOrder.OrderDate,6,2)) as "
            "月份,Sum(IIf(iActivities.TypeID=1,"
            "iActivitiesDetail.SourceAmount,-iActivitiesDetail.SourceAmount)) AS 销售额  FROM (iActivities INNER JOIN "
            "iActivitiesDetail ON iActivities.ActivityID = iActivitiesDetail.ActivityID) INNER JOIN sOrder ON "
            "iActivities.SourceID = sOrder.SaleOrderID  WHERE ((iActivities.TypeID=1 AND "
            "iActivities.ActivityType='出库') "
            "OR (iActivities.TypeID=4 AND iActivities.ActivityType='入库')) group by  left(sOrder.OrderDate,4),"
            "val(mid(sOrder.OrderDate,6,2)) order by left(sOrder.OrderDate,4),val(mid(sOrder.OrderDate,6,2)); ");
        b->header = QStringLiteral("年|月份|销售额");
        b->formats = {{2, kMoney}};
        // Adds a sum per year, the value of column 0, and no grand total. December 2023 with 500,
        // then January and February 2024 with 300 and 200, give a year total of 500 twice.
        b->totals = {Total(0, 2, kMoney, QStringLiteral("年合计:"), true)};
        b->marks = QStringLiteral("<<>");
    } else if (id == QStringLiteral("SSS12")) {
        // Lists run orders that are not closed, of whatever OrderType. The amount owed subtracts
        // both payments and returns: 1000 with 600 paid and 100 returned shows 300, where SSS10
        // would show 400 for the same order.
        b->sql =
            QStringLiteral("SELECT B.CustID AS 客户代码,B.CustName AS 客户名称, A.OrderDate as 日期, A.SaleOrderID as "
                           "单号,  A.TotalAmount as 订单金额,A.SumPayment as 已收金额,A.SumReturn as 已退金额,  "
                           "A.TotalAmount-A.SumPayment-A.SumReturn AS 欠款金额 FROM (sOrder AS A LEFT JOIN "
                           "sCustomers AS B ON A.CustID = B.CustID)  WHERE A.[Close]=FALSE AND  A.Runed=TRUE ") +
            Filter(QStringLiteral(" and (a.OrderDate>='%1')"), QStringLiteral(" and (a.OrderDate <='%1')"), in);
        b->header = QStringLiteral("客户代码|客户名称|日期|单号|订单金额|已收金额|已退金额|欠款金额");
        b->formats = {{4, kMoney}, {5, kMoney}, {6, kMoney}, {7, kMoney}};
        for (int c : {4, 5, 6, 7}) b->totals.append(Total(-1, c, kMoney, QStringLiteral("合计")));
        b->marks = QStringLiteral("<<<<>>>>");
        Widths(b, {1000, 1500, 1400, 1400, 1400, 1400, 1400, 1400});
    } else if (id == QStringLiteral("SSS13")) {
        // This statement has no fixed condition, so the WHERE is added once at least one date is
        // filled in; with both blank, where stays empty and the whole table is listed. The 1=1
        // gives the AND of the date patterns something to follow, whichever bound is present, and
        // the closing space keeps the text apart from ORDER BY.
        QString where;
        if (!in.dateFrom.trimmed().isEmpty() || !in.dateTo.trimmed().isEmpty())
            where = QStringLiteral("WHERE 1=1") +
                    Filter(QStringLiteral(" AND sOrderRun.ShipDate>='%1'"),
                           QStringLiteral(" AND sOrderRun.ShipDate<='%1'"), in) +
                    QStringLiteral(" ");
        // Reads the shipping records directly, without movements or orders. No total is set, as
        // the quantities belong to different items and units.
        b->sql =
            QStringLiteral("SELECT sOrderRun.RunID as 发货单号, sOrderRun.ShipDate as 发货日期, sOrderRun.ItemID as "
                           "货品代码, iItem.ItemName as 货品名称,iItem.model as 规格, iItem.Unit as 单位, "
                           "sOrderRun.ShippedQty as 发货数量 FROM sOrderRun INNER JOIN iItem ON sOrderRun.ItemID = "
                           "iItem.ItemID ") +
            where + QStringLiteral("ORDER BY sOrderRun.RunID,iItem.model;");
        b->header = QStringLiteral("发货单号|发货日期|货品代码|货品名称|规格|单位|发货数量");
        b->formats = {{6, qty}};
        b->marks = QStringLiteral("<<<<<^>");
        b->widths = {{1, 1500}};
    } else {
        // The caller must not run the block in this case: its SQL is empty.
        return false;
    }
    return true;
}
