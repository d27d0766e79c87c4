#include "sales/cashsale/cash_sale_records.h"

#include "common/amount_range.h"
#include "inventory/slips/stock_movement.h"

#include "accounting/auto_voucher.h"
#include "accounting/posting_messages.h"

#include "common/doc_numbering.h"
#include "common/document_masters.h"
#include "common/error_text.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/money.h"
#include "common/text_procs.h"
#include "common/row_inserts.h"
#include "common/warehouse_stock.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/runtime/runtime.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace {

const QString kUsedNumber = QStringLiteral("单号已经在订单中使用!");

// A refusal inside the transaction: rolled back and shown as it stands.
struct Refusal {
    QString text;
};

// The number a numbering rule gives now: date mode through NextDateNumber
// (which sees the rows written in the open transaction), counter mode the
// prefix and the stored counter. A missing rule is a refusal naming it.
QString DrawNumber(Connection& conn, const QString& sysId, const QString& table, const QString& keyColumn,
                   const QString& ruleName) {
    const Recordset rs = NumberRule(conn, sysId);
    if (rs.IsEOF()) throw Refusal{QStringLiteral("账套中没有%1的编号规则(%2),无法保存!").arg(ruleName, sysId)};
    const QString number = RuleNumber(conn, rs, table, keyColumn, ruleName);
    if (conn.Exists(QStringLiteral("select 1 from %1 where %2=?").arg(table, keyColumn), {number}))
        throw Refusal{QStringLiteral("%1号%2已经存在,请检查编号规则(%3)!").arg(ruleName, number, sysId)};
    return number;
}

// A row is written as an order line when it names an item and carries a
// quantity or an amount: every issued row then has its line.
bool IsWrittenLine(const CashSaleLine& l) { return !IsBlank(l.itemId) && (l.amount > 0 || l.qty > 0); }

// The distinct item codes of the rows, for reading only those items.
QVariantList ItemCodes(const CashSaleDoc& doc) {
    QVariantList codes;
    for (const CashSaleLine& l : doc.lines)
        if (!l.itemId.isEmpty() && !codes.contains(TrimSpaces(l.itemId))) codes << TrimSpaces(l.itemId);
    return codes;
}

// "?,?,?" for n bound values; a list of none matches no row.
QString Marks(int n) {
    if (n == 0) return QStringLiteral("NULL");
    QString marks = QStringLiteral("?");
    for (int i = 1; i < n; ++i) marks += QStringLiteral(",?");
    return marks;
}

} // namespace

CashSaleVoucherLists CashSaleListsOf(const CashSaleDoc& doc) {
    CashSaleVoucherLists lists;
    for (const CashSaleLine& l : doc.lines) {
        if (!IsWrittenLine(l)) continue;
        lists.items += TrimSpaces(l.itemId) + QLatin1Char('|');
        lists.qtys += rt::NumberText(l.qty) + QLatin1Char('|');
        lists.amounts += rt::NumberText(l.amount) + QLatin1Char('|');
    }
    return lists;
}

QString ProposeCashSaleNumber(Connection& conn) {
    const Recordset rs = NumberRule(conn, QStringLiteral("ACSOrderNo"));
    if (rs.IsEOF()) return QString();
    return RuleNumber(conn, rs, QStringLiteral("sOrder"), QStringLiteral("saleorderid"), QStringLiteral("现款销售单"));
}

QString CashSaleStockProblem(Connection& conn, const CashSaleDoc& doc) {
    QVariantList params{TrimSpaces(doc.warehouseId)};
    const QVariantList codes = ItemCodes(doc);
    params += codes;
    Recordset rs = conn.OpenRecordset(
        QStringLiteral("select iInv.ItemID as 代码, iInv.QuantityInStock as 库存数量 from iInv inner join iWareHouse "
                       "on iInv.WareHouseID=iWareHouse.WareHouseID where iInv.WareHouseID=? and iInv.ItemID in (%1)")
            .arg(Marks(int(codes.size()))),
        params);
    QHash<QString, double> stock;
    for (; !rs.IsEOF(); rs.MoveNext())
        stock.insert(FieldValue(rs.Fields(0)).toString().toLower(), FieldValue(rs.Fields(1)).toDouble());
    for (const CashSaleLine& l : doc.lines) {
        if (l.itemId.isEmpty()) continue;
        const auto it = stock.constFind(l.itemId.toLower());
        if (it == stock.constEnd()) return doc.warehouseName + QStringLiteral("仓库中没有") + l.itemName;
        if (rt::Val(l.qtyText) > it.value())
            return doc.warehouseName + QStringLiteral("仓库中没有足够") + l.itemName + QStringLiteral("存货");
    }
    return QString();
}

CashSaleSaveResult SaveCashSale(Connection& conn, const CashSaleDoc& doc, int pricePrecision) {
    CashSaleSaveResult result;
    const QString number = doc.number;
    // The sale's total is the sum of the lines it writes, whatever the grid's
    // total label said.
    double total = 0;
    for (const CashSaleLine& l : doc.lines)
        if (IsWrittenLine(l)) total += RoundTo(l.amount, 2);
    total = RoundTo(total, 2);
    const CashSaleVoucherLists lists = CashSaleListsOf(doc);
    PostingMessageDefer messages;
    try {
        Transaction tx(conn);
        RefuseAmountsOutOfRange({total});
        for (const CashSaleLine& l : doc.lines) RefuseAmountsOutOfRange({l.price, l.amount});
        if (total == 0) throw Refusal{QStringLiteral("无订货明细,请查证!")};
        const QString period = PostingDateRefusal(conn, QStringLiteral("1004"), doc.date);
        if (!period.isEmpty()) throw Refusal{period};
        DocumentMasters masters;
        masters.customer = doc.custId;
        for (const CashSaleLine& l : doc.lines)
            if (IsWrittenLine(l)) masters.items << l.itemId;
        masters.warehouses << doc.warehouseId;
        masters.employees << doc.saleRepId;
        const QString missing = MissingMasterRefusal(conn, masters);
        if (!missing.isEmpty()) throw Refusal{missing};
        // Any sales order row of this number, a sales order or a cash sale
        // saved before, refuses the save: a sale is never recorded twice.
        if (conn.Exists(QStringLiteral("select 1 from sOrder where SaleOrderID=?"), {number}))
            throw Refusal{kUsedNumber};
        // The warehouse's stock as it stands now, not as the window saw it.
        const QString shortage = CashSaleStockProblem(conn, doc);
        if (!shortage.isEmpty()) throw Refusal{shortage};

        // Written executed, closed and finished, with its receipt as the last
        // one received: a cash sale is paid and delivered as it is saved.
        conn.Execute(QStringLiteral("Insert Into sOrder (SaleOrderID,CustId,OrderDate,TotalAmount,SumPayment,Shipto,"
                                    "ShipwayId,InvoiceType,PayType,SaleRepId,[Note],OrderType,WareHouseID,ContractList,"
                                    "ContractNo,sumAmount,[Runed],[Close],[Finished],LastReceive) "
                                    "Values (?,?,?,?,?,?,?,?,?,?,?,'现款销售',?,?,?,?,1,1,1,?)"),
                     {number, doc.custId, doc.date, total, total, doc.shipTo, doc.shipWayId, doc.invoiceType,
                      doc.payMethodId, doc.saleRepId, doc.note, doc.warehouseId,
                      doc.contract.trimmed().isEmpty() ? QStringLiteral(".") : TrimSpaces(doc.contract),
                      TrimSpaces(doc.contractNo), total, total});

        // The sale's items in the warehouse and on file, read once for the
        // lines and the stock they take.
        DocumentStock stock(conn);
        QStringList itemIds;
        for (const CashSaleLine& l : doc.lines)
            if (!l.itemId.isEmpty()) itemIds << l.itemId;
        stock.Load(doc.warehouseId, itemIds);

        // The lines, with the shortfall of the item's stock over all
        // warehouses before the sale; written once the goods have gone out,
        // with what went out of each item.
        struct DetailRow {
            int rowId;
            const CashSaleLine* line;
            double reorder;
        };
        QVector<DetailRow> details;
        for (int r = 0; r < doc.lines.size(); ++r) {
            const CashSaleLine& l = doc.lines[r];
            if (!IsWrittenLine(l)) continue;
            const std::optional<DocumentStock::ItemRow> item = stock.Item(l.itemId);
            if (!item || !item->active)
                throw DbError(DbError::kFail, QStringLiteral("货品%1不存在或已停用,无法读取其库存").arg(l.itemId));
            const float shortfall = float(item->qty) - float(l.qty);
            details.append({r + 1, &l, shortfall < 0 ? double(-shortfall) : 0.0});
        }
        UpdateAutoNumber(conn, QStringLiteral("ACSOrderNo"), QStringLiteral("sOrder"), QStringLiteral("saleorderid"));
        conn.Execute(QStringLiteral("Update sCustomers set AccuSales=AccuSales+?,LastOrder=? where Custid=?"),
                     {total, total, doc.custId});

        // The stock movement out of the chosen warehouse.
        const QString activityId = DrawNumber(conn, QStringLiteral("DAInOutNo"), QStringLiteral("iactivities"),
                                              QStringLiteral("ActivityID"), QStringLiteral("出入库单"));
        InsertMovementHeader(conn, {{QStringLiteral("activityID"), activityId},
                                    {QStringLiteral("date"), doc.date},
                                    {QStringLiteral("register"), QString()},
                                    {QStringLiteral("receiver"), QString()},
                                    {QStringLiteral("verifier"), QString()},
                                    {QStringLiteral("typeId"), 1},
                                    {QStringLiteral("WareHouseId"), doc.warehouseId},
                                    {QStringLiteral("note"), QStringLiteral("现款销售")},
                                    {QStringLiteral("execute"), 1},
                                    {QStringLiteral("activitytype"), QString::fromUtf8(kMovementOut)},
                                    {QStringLiteral("sourceid"), number},
                                    {QStringLiteral("deptid"), QString()}});
        double movementTotal = 0;
        int rowId = 0;
        RowInserts moves(QStringLiteral("iActivitiesDetail"),
                         {QStringLiteral("activityId"), QStringLiteral("rowid"), QStringLiteral("Itemid"),
                          QStringLiteral("CheckQuantities"), QStringLiteral("Itemunit"), QStringLiteral("itemprice"),
                          QStringLiteral("itemTotalmoney"), QStringLiteral("SourcePrice"),
                          QStringLiteral("SourceAmount")});
        // What went out of each item: every line of the item shows the
        // quantity of all its issues and the cost of the last one.
        QHash<QString, QPair<double, double>> issued;
        for (const CashSaleLine& l : doc.lines) {
            if (IsBlank(l.itemId) || !(l.qty > 0)) continue;
            if (!stock.Item(TrimSpaces(l.itemId))) continue;
            ++rowId;
            double cost = 0;
            double price = 0;
            stock.StockOut(doc.warehouseId, TrimSpaces(l.itemId), l.qty, cost, price);
            // The item level as every issue settles it; a second line of the
            // same item sees what the first one took.
            IssueItemStock(stock, l.itemId, l.qty, cost, pricePrecision, IssueCosting::StockOut);
            moves.Add({activityId, rowId, l.itemId, l.qty, l.unit, price, cost, l.price, RoundTo(l.amount, 2)});
            movementTotal = ToMoney(movementTotal + cost);
            QPair<double, double>& out = issued[NoCaseKey(l.itemId)];
            out = {out.first + l.qty, cost};
        }
        moves.Write(conn);
        stock.Write();
        RowInserts lines(QStringLiteral("sOrderDetail"),
                         {QStringLiteral("saleOrderID"), QStringLiteral("rowID"), QStringLiteral("ItemId"),
                          QStringLiteral("unit"), QStringLiteral("Qty"), QStringLiteral("Price"),
                          QStringLiteral("amount"), QStringLiteral("sumAmount"), QStringLiteral("ReorderQty"),
                          QStringLiteral("qtyshiped"), QStringLiteral("cost")});
        for (const DetailRow& row : std::as_const(details)) {
            const CashSaleLine& l = *row.line;
            const QPair<double, double> out = issued.value(NoCaseKey(l.itemId), {0.0, 0.0});
            lines.Add({number, row.rowId, l.itemId, l.unit, l.qty, l.price, RoundTo(l.amount, 2), RoundTo(l.amount, 2),
                       row.reorder, out.first, out.second});
        }
        lines.Write(conn);
        SetMovementTotal(conn, activityId, movementTotal);
        UpdateAutoNumber(conn, QStringLiteral("DAInOutNo"), QStringLiteral("iactivities"),
                         QStringLiteral("ActivityID"));

        // The receipt of the whole amount, settled against the sale.
        const QString collectId = DrawNumber(conn, QStringLiteral("ADReceiveNo"), QStringLiteral("sCollection"),
                                             QStringLiteral("CollectId"), QStringLiteral("收款单"));
        const QDateTime now = rt::Now();
        conn.Execute(QStringLiteral("Insert into sCollection (CollectId,[Date],custId,PayMentMode,[Amount],PaymentNo,"
                                    "ReceiveType,LastUser,lastdate,lasttime,[Verify],[Erst]) "
                                    "values (?,?,?,?,?,?,'销售收款',?,?,?,1,0)"),
                     {collectId, doc.date, TrimSpaces(doc.custId), doc.payMethodId, total, TrimSpaces(number),
                      gUserName, now.date().toString(QStringLiteral("yyyy-MM-dd")),
                      now.time().toString(QStringLiteral("HH:mm:ss"))});
        UpdateAutoNumber(conn, QStringLiteral("ADReceiveNo"), QStringLiteral("sCollection"),
                         QStringLiteral("CollectID"));
        PostingDocument voucher;
        voucher.bizCode = QStringLiteral("1004");
        voucher.partnerID = doc.custId;
        voucher.docNo = TrimSpaces(number);
        voucher.amount = total;
        voucher.docDate = doc.date;
        voucher.payMethodID = doc.payMethodId;
        voucher.invoiceType = doc.invoiceType;
        voucher.itemList = lists.items;
        voucher.qtyList = lists.qtys;
        voucher.amountList = lists.amounts;
        const QString refused = MakeDocumentVoucher(conn, voucher);
        if (!refused.isEmpty()) throw Refusal{refused};
        tx.Commit();
    } catch (const Refusal& r) {
        result.message = r.text;
        return result;
    } catch (const DbError& e) {
        result.message = FailureText(e, e.number == DbError::kFail && e.description.contains(QStringLiteral("UNIQUE"))
                                            ? kUsedNumber
                                            : ErrorNumberText(e));
        return result;
    }
    result.saved = true;
    result.lists = lists;
    return result;
}
