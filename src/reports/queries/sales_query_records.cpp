/*
 * Writes the SQL of the sales query and the receivables list, and adds up money columns for the
 * receivables total. The query's conditions arrive as a vector in row order, and the row numbers,
 * counted from 1, tie everything together: the row predicates, the keywords, the start operators,
 * the lookups and the two statement builders must agree on them. A condition passes through
 * Filled, and through Comparison when it compares a number, before it becomes part of a statement;
 * rows that do not count are left out. LookupConditionText is the one function here that runs a
 * statement itself.
 */
#include "reports/queries/sales_query_records.h"

#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/runtime/runtime.h"

#include <cmath>
#include <limits>

namespace {

// Dates, names and order numbers enter the query statements as text literals through here.
// Comparison values are not quoted; IsComparisonNumber limits their characters instead.
QString Quoted(const QString& value) { return QStringLiteral("'") + DbAccess::SqlEscape(value) + QStringLiteral("'"); }

// Row numbers start at 1 and the vector at 0, so row 3 is c[2]. A row beyond the vector, or one
// lacking its operator or value, sets no condition. Date and lookup rows need some operator word
// to count, but the builders write a fixed symbol for them.
bool Filled(const QVector<QueryCondition>& c, int row) {
    return row >= 1 && row <= c.size() && !c[row - 1].op.isEmpty() && !c[row - 1].value.isEmpty();
}

// The comparison of a comparison row: " " symbol " " value, or empty when the
// row does not count.
QString Comparison(const QVector<QueryCondition>& c, int row) {
    // With 大于 and "100" in customer row 6 the result is " > 100", which makes " and A.SumPayment >
    // 100" in the statement. An unknown operator word or a value that is no plain number drops the
    // condition without a message.
    if (!Filled(c, row)) return QString();
    const QString symbol = OperatorSymbol(c[row - 1].op);
    const QString value = c[row - 1].value;
    if (symbol.isEmpty() || !IsComparisonNumber(value)) return QString();
    return QStringLiteral(" ") + symbol + QStringLiteral(" ") + value;
}

// Type 1 movements count plus by CheckQuantities, the others minus by ItemQuantities; the WHERE of
// ByItemStatement lets in just types 1 and 4. Quantities of 10 out and 2 back in give 8. These
// expressions serve both as columns and in HAVING, so a condition tests exactly the figure shown.
const QString kSignedQty = QStringLiteral(
    "sum(IIf(iActivities.TypeID=1,iActivitiesDetail.CheckQuantities,-iActivitiesDetail.ItemQuantities))");
const QString kSignedAmount =
    QStringLiteral("sum(iif(iActivities.TypeID=1,iActivitiesDetail.SourceAmount,-iActivitiesDetail.SourceAmount))");
// Signed sales less signed cost: 100 sold at cost 60 and 20 returned at cost 12 give (100 - 60) +
// (-20 + 12) = 32.
const QString kSignedProfit = QStringLiteral(
    "sum(iif(iActivities.TypeID=1,iActivitiesDetail.SourceAmount,-iActivitiesDetail.SourceAmount)-iif(iActivities."
    "TypeID=1,iActivitiesDetail.ItemTotalMoney,-iActivitiesDetail.ItemTotalMoney))");

// Gives one row per order, not per customer. The fixed Runed condition comes first, so any set of
// conditions can follow, each with its own leading "and". The left joins keep orders without a
// matching customer or employee, until a condition on that name excludes them.
QString ByCustomerStatement(const QVector<QueryCondition>& c) {
    QString where;
    if (Filled(c, 1)) where += QStringLiteral(" and A.OrderDate>=") + Quoted(c[0].value);
    if (Filled(c, 2)) where += QStringLiteral(" and A.OrderDate <=") + Quoted(c[1].value);
    if (Filled(c, 3)) where += QStringLiteral(" and B.CustName =") + Quoted(c[2].value);
    if (Filled(c, 4)) where += QStringLiteral(" and gEmployee.EmpName =") + Quoted(c[3].value);
    if (Filled(c, 5)) where += QStringLiteral(" and A.SaleOrderID =") + Quoted(c[4].value);
    QString cmp = Comparison(c, 6);
    if (!cmp.isEmpty()) where += QStringLiteral(" and A.SumPayment") + cmp;
    cmp = Comparison(c, 7);
    // The same expression as the 欠款金额 column: an order of 1000 with 600 paid and 100 returned
    // counts as 300.
    if (!cmp.isEmpty()) where += QStringLiteral(" and A.TotalAmount-A.SumPayment-A.SumReturn") + cmp;
    return QStringLiteral(
               "SELECT B.CustID AS 客户代码,B.CustName AS 客户名称, A.OrderDate as 日期, A.SaleOrderID as 单号, "
               " A.TotalAmount as 订单金额,A.SumPayment as 已收金额,A.SumReturn as 已退金额, "
               " A.TotalAmount-A.SumPayment-A.SumReturn AS 欠款金额 FROM (sOrder AS A LEFT JOIN sCustomers AS B ON "
               "A.CustID = B.CustID) Left JOIN gEmployee ON A.SaleRepID = gEmployee.EmpID "
               " WHERE   A.Runed=TRUE ") +
           where;
}

// Dates and item name limit the movements before grouping and go into WHERE; quantity, amount and
// profit are sums per item and can be tested only in HAVING.
QString ByItemStatement(const QVector<QueryCondition>& c) {
    QString where;
    if (Filled(c, 1)) where += QStringLiteral(" and sOrder.OrderDate>=") + Quoted(c[0].value);
    if (Filled(c, 2)) where += QStringLiteral(" and sOrder.OrderDate <=") + Quoted(c[1].value);
    if (Filled(c, 3)) where += QStringLiteral(" and  iItem.ItemName =") + Quoted(c[2].value);
    QString having;
    QString cmp = Comparison(c, 4);
    if (!cmp.isEmpty()) having += QStringLiteral(" and ") + kSignedQty + cmp;
    cmp = Comparison(c, 5);
    if (!cmp.isEmpty()) having += QStringLiteral(" and ") + kSignedAmount + cmp;
    cmp = Comparison(c, 6);
    if (!cmp.isEmpty()) having += QStringLiteral("  and ") + kSignedProfit + cmp;
    // Trimming and then dropping four characters removes the first "and ", whichever condition
    // came first: "  and sum(...) > 5" becomes "having sum(...) > 5". The later ones keep theirs.
    if (!having.isEmpty()) having = QStringLiteral("having ") + having.trimmed().mid(4);
    // Grouping is by item code alone, so name and model need max() to be allowed in the list. The
    // two movement kinds joined by "Or" stand in an outer pair of parentheses, so the appended
    // conditions apply to both; without it they would bind to the second kind only.
    return QStringLiteral(" SELECT iActivitiesDetail.ItemID AS 货品代码, max(iItem.ItemName) AS 货品名称, "
                          "max(iItem.Model) AS 规格, ") +
           kSignedQty + QStringLiteral(" AS 数量, ") + kSignedAmount + QStringLiteral(" AS 销售额,") +
           QStringLiteral("sum(iif(iActivities.TypeID=1,iActivitiesDetail.ItemTotalMoney,-iActivitiesDetail."
                          "ItemTotalMoney)) AS 成本,") +
           kSignedProfit +
           QStringLiteral(
               " AS 毛利 "
               " FROM (iItem INNER JOIN (iActivities INNER JOIN iActivitiesDetail ON iActivities.ActivityID "
               "= iActivitiesDetail.ActivityID) ON iItem.ItemID = iActivitiesDetail.ItemID) INNER JOIN "
               "sOrder ON iActivities.SourceID = sOrder.SaleOrderID "
               " WHERE ((iActivities.TypeID=1 and iActivities.ActivityType='出库')   Or (iActivities.TypeID=4 "
               "and  iActivities.ActivityType='入库' )) ") +
           where + QStringLiteral(" group by  iActivitiesDetail.ItemID  ") + having +
           QStringLiteral(" ORDER BY iActivitiesDetail.ItemID; ");
}

} // namespace

bool IsDateConditionRow(SalesQueryMode, int row) { return row == 1 || row == 2; }

// Lookup rows hold a name or order number that LookupConditionText can check: the item name in one
// mode; customer, employee and order number in the other.
bool IsLookupConditionRow(SalesQueryMode mode, int row) {
    return mode == SalesQueryMode::ByItem ? row == 3 : (row >= 3 && row <= 5);
}

bool IsComparisonConditionRow(SalesQueryMode mode, int row) {
    return mode == SalesQueryMode::ByItem ? (row >= 4 && row <= 6) : (row == 6 || row == 7);
}

// Customer row 8, whose keyword is empty, takes number keys as well, though it is not a comparison
// row.
bool TakesNumberKeys(SalesQueryMode mode, int row) {
    return IsComparisonConditionRow(mode, row) || (mode == SalesQueryMode::ByCustomer && row == 8);
}

// Entry i belongs to row i + 1; moving a keyword means moving its row in the predicates and the
// statement builders too.
QStringList ConditionKeywords(SalesQueryMode mode) {
    if (mode == SalesQueryMode::ByItem)
        return {QStringLiteral("开始日期"), QStringLiteral("结束日期"), QStringLiteral("货品名称"),
                QStringLiteral("销售数量"), QStringLiteral("金额"),     QStringLiteral("毛利")};
    return {
        QStringLiteral("开始日期"), QStringLiteral("结束日期"), QStringLiteral("客户名称"), QStringLiteral("业务员"),
        QStringLiteral("销售单"),   QStringLiteral("已收款"),   QStringLiteral("未收款"),   QString()};
}

// Date and lookup rows start with an operator, so typing a value is enough for Filled. Comparison
// rows start without one and do not count until an operator is chosen.
QString StartOperator(SalesQueryMode mode, int row) {
    if (row == 1) return QStringLiteral("大于等于");
    if (row == 2) return QStringLiteral("小于等于");
    if (IsLookupConditionRow(mode, row)) return QStringLiteral("等于");
    return QString();
}

// Has to know the same five words that OperatorPickerSql offers; for any other word the empty
// result makes Comparison leave the condition out.
QString OperatorSymbol(const QString& word) {
    if (word == QStringLiteral("等于")) return QStringLiteral("=");
    if (word == QStringLiteral("大于")) return QStringLiteral(">");
    if (word == QStringLiteral("小于")) return QStringLiteral("<");
    if (word == QStringLiteral("大于等于")) return QStringLiteral(">=");
    if (word == QStringLiteral("小于等于")) return QStringLiteral("<=");
    return QString();
}

// The value goes into the statement unquoted, so nothing but ASCII digits and at most one point
// may pass. "12.5", ".5" and "5." are accepted; "-3", "1,000", "1e3", "." and empty text are not.
bool IsComparisonNumber(const QString& value) {
    int digits = 0, points = 0;
    for (QChar ch : value) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ++digits;
        else if (ch == QLatin1Char('.'))
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

QString SalesQueryStatement(SalesQueryMode mode, const QVector<QueryCondition>& conditions) {
    return mode == SalesQueryMode::ByItem ? ByItemStatement(conditions) : ByCustomerStatement(conditions);
}

// Accepts a code or a name and returns the name, because the statements compare names; an order
// number is returned as itself. The typed text is bound as a parameter, once for each question
// mark, so row 5 replaces the list with a single entry.
QString LookupConditionText(Connection& conn, SalesQueryMode mode, int row, const QString& typed) {
    QString sql;
    QVariantList params{typed, typed};
    int column = 1;
    if (mode == SalesQueryMode::ByItem) {
        if (row != 3) return QString();
        sql = QStringLiteral("SELECT iItem.ItemID as 货品代码, iItem.ItemName as 货品名称 FROM iItem where "
                             "Active=true and (itemid=? or itemname=?)");
    } else if (row == 3) {
        sql = QStringLiteral("SELECT CustID as 客户代码, CustName as 客户名称 FROM sCustomers where "
                             "sCustomers.Active=true and (custid=? or custname=?)");
    } else if (row == 4) {
        sql = QStringLiteral("SELECT EmpID as 业务员代码, EmpName as 业务员 FROM gEmployee where "
                             "CurrentState='在职' and (empid=? or empname=?)");
    } else if (row == 5) {
        sql = QStringLiteral("SELECT sOrder.SaleOrderID as 销售单 FROM sOrder where SaleOrderID=?");
        params = {typed};
        column = 0;
    } else {
        return QString();
    }
    Recordset rs = conn.OpenRecordset(sql, params);
    // Without a match the result is a null string, as for a row that has no lookup. When several
    // records match, the first one is taken.
    if (rs.IsEOF()) return QString();
    const QString found = rs.Value(column).toString();
    // A record whose name is null still counts as found, so it must not return the null string
    // that stands for no match.
    return found.isNull() ? QStringLiteral("") : found;
}

// The element is counted from 1: 2 is the name column, 1 the single column of the order list.
// These match columns 1 and 0 in LookupConditionText. It is set even when the row has no picker
// and the SQL comes back empty, so the pointer must not be null.
QString LookupPickerSql(SalesQueryMode mode, int row, int* resultElement) {
    *resultElement = 2;
    if (mode == SalesQueryMode::ByItem)
        return row == 3
                   ? QStringLiteral("SELECT iItem.ItemID as 货品代码, iItem.ItemName as 货品名称,iItem.Model as 规格 "
                                    "FROM iItem where Active=true;")
                   : QString();
    if (row == 3)
        return QStringLiteral("SELECT CustID as 客户代码, CustName as 客户名称 FROM sCustomers where "
                              "sCustomers.Active=true");
    if (row == 4)
        return QStringLiteral("SELECT EmpID as 业务员代码, EmpName as 业务员 FROM gEmployee where CurrentState='在职'");
    if (row == 5) {
        *resultElement = 1;
        return QStringLiteral("SELECT sOrder.SaleOrderID as 销售单 FROM sOrder;");
    }
    return QString();
}

QString OperatorPickerSql() {
    // gReport serves only as a source of rows: each word once while it holds any.
    return QStringLiteral("SELECT  '等于' as 表达式 FROM gReport union  SELECT  '大于' ") +
           QStringLiteral(" as 表达式 FROM gReport union SELECT  '小于' as 表达式 ") +
           QStringLiteral(" FROM gReport union  SELECT  '大于等于' as 表达式 ") +
           QStringLiteral(" FROM gReport union SELECT  '小于等于' as 表达式 From gReport ");
}

// Both views put code, name, order number, date and three amounts in the same order, which the
// receivables window reads by position; only the order view adds the order type behind them. The
// shipment view sums the order's lines with a positive quantity: price 10, quantity 5 and 2
// shipped give 50, 20 and 30. Its inner join to iItem leaves out lines whose item is not there.
QString ReceivablesStatement(bool byShipment) {
    if (!byShipment)
        return QStringLiteral("SELECT [sOrder].[CustID], [sCustomers].[CustName], [sOrder].[SaleOrderID], "
                              "[sOrder].[OrderDate], [sOrder].[TotalAmount], [sOrder].[SumPayment], "
                              "[sOrder].[TotalAmount]-[sOrder].[SumPayment] AS Receiveable, [sOrder].[OrderType] "
                              "FROM sOrder INNER JOIN sCustomers ON [sOrder].[CustID]=[sCustomers].[CustID] "
                              "WHERE [sOrder].[runed]=true and [sOrder].[Check]=False  and [OrderType]='订单' ");
    // The unshipped amount is written out: the book's engine does not let a
    // column of the list refer to another one by its name.
    return QStringLiteral(
        "SELECT [sOrder].[CustID], [sCustomers].[CustName], [sOrder].[SaleOrderID], "
        "[sOrder].[OrderDate], sum([sOrderDetail].[Price]*[sOrderDetail].[Qty]) AS tAmount, "
        "sum([sOrderDetail].[Price]*[sOrderDetail].[QtyShiped]) AS sAmount, "
        "sum([sOrderDetail].[Price]*[sOrderDetail].[Qty])-sum([sOrderDetail].[Price]*[sOrderDetail].[QtyShiped]) "
        "AS nAmount "
        "FROM ((sOrder INNER JOIN sOrderDetail ON [sOrder].[SaleOrderID]=[sOrderDetail].[SaleOrderID]) "
        "INNER JOIN iItem ON [sOrderDetail].[ItemID]=[iItem].[ItemID]) INNER JOIN sCustomers "
        "ON [sOrder].[CustID]=[sCustomers].[CustID] "
        "WHERE [sorder].[finished]=false and [sOrderDetail].[Qty]>0 and  [OrderType]='订单' "
        "GROUP BY [sOrder].[CustID], [sCustomers].[CustName], [sOrder].[SaleOrderID], [sOrder].[OrderDate]");
}

namespace {

// The views refer to the strings of the list passed in, so that list must outlive them; both
// callers use them within a single call.
QList<QStringView> Views(const QStringList& values) {
    QList<QStringView> views;
    views.reserve(values.size());
    for (const QString& text : values) views << text;
    return views;
}

} // namespace

bool SumMoneyFixed4(const QStringList& values, double* total) { return SumMoneyFixed4(Views(values), total); }

// Returns false when a value or the running sum leaves the range, and then does not write to
// total. An empty list gives 0.
bool SumMoneyFixed4(const QList<QStringView>& values, double* total) {
    // Money of four decimals held as whole ten-thousandths, as the old
    // currency type held it: the same limits, and no drift in long sums.
    constexpr double kLimit = 922337203685477.5807;
    qint64 sum = 0;
    for (const QStringView text : values) {
        double v = 0;
        // Text that cannot be read as a number is passed over and does not fail the total.
        if (!rt::ReadNumber(text, &v)) continue;
        if (!std::isfinite(v) || std::fabs(v) > kLimit) return false;
        // Each value is rounded to a whole unit before adding: 0.1 becomes 1000, and three of them
        // make exactly 3000, or 0.3.
        const qint64 units = std::llround(v * 10000.0);
        // The builtin returns true on overflow, which plain signed addition would leave undefined.
        if (__builtin_add_overflow(sum, units, &sum)) return false;
    }
    *total = double(sum) / 10000.0;
    return true;
}

QString ReceivablesTotalText(bool byShipment, const QStringList& values) {
    return ReceivablesTotalText(byShipment, Views(values));
}

// A total out of range shows number signs in place of an amount. The second part of the format is
// for negative totals and puts the minus after the currency sign: -1234.5 shows as ￥-1,234.50.
QString ReceivablesTotalText(bool byShipment, const QList<QStringView>& values) {
    const QString label = byShipment ? QStringLiteral("总发货金额 ") : QStringLiteral("总应收款 ");
    double total = 0;
    if (!SumMoneyFixed4(values, &total)) return label + QStringLiteral("###########");
    return label + rt::Format(total, QStringLiteral("￥#,##0.00;￥-#,##0.00"));
}
