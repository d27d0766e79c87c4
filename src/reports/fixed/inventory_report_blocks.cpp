/*
 * Fills the grid with the inventory report that a ReportID names. Most reports are only described
 * here, as a ReportBlock with statement, header, formats and totals, which RunReportBlock then
 * carries out. iii11 and iii12 need the balance before the first day as well, so they run a second
 * statement for it and write the grid themselves. For both, the closing balance is the opening
 * plus what came in less what went out.
 */
#include "reports/fixed/inventory_report_blocks.h"

#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/recordset.h"
#include "platform/db/recordset_data.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "common/kit/grid_format.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace {

const QString kMoney = QStringLiteral("#,##0.00");

// Doubles single quotes so that a text can stand inside a quoted SQL literal: 5' pipe becomes 5''
// pipe. Each value pasted into a statement here has to pass through it.
QString Q(const QString& text) { return QString(text).replace(QLatin1Char('\''), QStringLiteral("''")); }

ReportTotal Total(int groupOn, int sumCol, const QString& format, const QString& caption, bool totalOnly = false,
                  int matchFrom = 0) {
    ReportTotal t;
    t.groupOn = groupOn;
    t.sumCol = sumCol;
    t.format = format;
    t.caption = caption;
    t.totalOnly = totalOnly;
    // A negative matchFrom stands for the group column itself, or for 0 when groupOn is negative
    // too: groupOn 2 with matchFrom -1 gives 2, groupOn -1 with matchFrom -1 gives 0. The default
    // of 0 stays 0 whatever the group column is.
    t.matchFrom = matchFrom < 0 ? (groupOn < 0 ? 0 : groupOn) : matchFrom;
    return t;
}

// The level test leaves out subtotal rows at level 0 or below, so that the row passes skip the
// grand total.
bool IsGroupTotal(FlexGrid* g, int row) { return g->IsSubtotal(row) && g->RowOutlineLevel(row) > 0; }

// The date condition in one of the forms "both", "lower alone", "upper alone".
QString BoundsB(const QString& lowerSql, const QString& upperSql, const QString& from, const QString& to) {
    QString s;
    // A bound is added only for a date that was given, so without dates the result is empty and
    // the statement runs unbounded. The callers' templates begin with "and", so the result has to
    // follow a condition that already stands in the where clause.
    if (!from.isEmpty()) s += lowerSql.arg(Q(from));
    if (!to.isEmpty()) s += upperSql.arg(Q(to));
    return s;
}

// Serves iii1 and iii2; the report name, not the ID, chooses the layout. Both layouts keep
// quantity, unit price and amount in columns 3, 4 and 5, so the formats, the totals and the row
// pass fit either. Whoever moves a column in one layout has to move it in the other.
void StockLists(ReportBlock* b, const InventoryReportInput& in, const QString& qty, const QString& price) {
    const bool perWarehouse = in.reportName == QStringLiteral("库存数量明细表");
    const QString cols =
        perWarehouse
            ? QStringLiteral("iWareHouse.WHName AS 仓库名称, iItem.[itemname] AS 货品名称,iItem.model as 规格, ")
            : QStringLiteral("iItem.[itemname] AS 货品名称,iItem.model as 规格, iWareHouse.WHName AS 仓库名称, ");
    // The iif keeps a stock of 0 from dividing: 10 pieces worth 25 show a price of 2.5, 0 pieces
    // show 0. The sort follows the layout, since the group totals on column 0 need the rows of one
    // warehouse, or of one item, next to each other.
    b->sql = QStringLiteral("SELECT  ") + cols +
             QStringLiteral(
                 " iInv.Quantityinstock AS 数量, iif(iInv.Quantityinstock<>0,iInv.isummoney/iInv.Quantityinstock,0) "
                 "AS 单价,ccur(iInv.isummoney) AS 总金额  FROM iInv LEFT JOIN iItem ON iItem.ItemID = iInv.ItemId "
                 "left JOIN iWareHouse ON iInv.WareHouseID = iWareHouse.WareHouseID ") +
             (perWarehouse ? QStringLiteral("ORDER BY iInv.WareHouseID,iItem.ItemID")
                           : QStringLiteral("ORDER BY iItem.itemid"));
    b->header = perWarehouse ? QStringLiteral("仓库名称|货品名称|规格|数量|单价|总金额")
                             : QStringLiteral("货品名称|规格|仓库名称|数量|单价|总金额");
    b->formats = {{3, qty}, {4, price}, {5, kMoney}};
    b->totals = {Total(-1, 5, kMoney, QStringLiteral("合计")), Total(-1, 3, qty, QStringLiteral("合计")),
                 Total(0, 3, qty, QStringLiteral("小计"), true), Total(0, 5, kMoney, QStringLiteral("小计"), true)};
    b->rowPass = [](FlexGrid* g) {
        // The unit price of the group totals; the grand total shows none.
        for (int r = 1; r < g->Rows(); ++r) {
            if (!IsGroupTotal(g, r)) continue;
            const double q = ReportCellNumber(g, r, 3);
            // The price of a group is its amount over its quantity, read from the total row
            // itself, so the totals have to be in the grid by now. 2 pieces at 10.00 and 3 at
            // 20.00 give 80 / 5 = 16.00, where the mean of the two prices would be 15.00. A
            // quantity of 0 leaves the cell blank.
            g->SetTextMatrix(r, 4, q == 0 ? QString() : rt::Format(ReportCellNumber(g, r, 5) / q, kMoney));
        }
    };
    b->dressNameCol = 1;
    b->dressSourceCol = 0;
    b->marks = QStringLiteral("<<<>>>");
}

// Moves a totals-only caption matched from `from` into column 0.
void CaptionToFirstColumn(FlexGrid* g, int from) {
    for (int r = 1; r < g->Rows(); ++r) {
        if (!IsGroupTotal(g, r)) continue;
        // The caption is copied before its old cell is cleared. The column from must be above 0:
        // with 0 the second line would wipe the text just written.
        g->SetTextMatrix(r, 0, g->TextMatrix(r, from));
        g->SetTextMatrix(r, from, QString());
    }
}

} // namespace

namespace {

// The name of a movement's kind, or its kind number itself when the number
// names none: a view of a constant name or of typeID.
QStringView MovementKindView(QStringView activityType, QStringView typeID) {
    // The position is the meaning: the stored kind number is the index plus one, so 销售出库 is 1 and
    // 其它出库 is 6. Changing the order would rename old movements. The lists are static because the
    // views returned point into them.
    static const QStringList out = {QStringLiteral("销售出库"), QStringLiteral("公司自用"),
                                    QStringLiteral("采购退货"), QStringLiteral("冲错误出库"),
                                    QStringLiteral("盈亏出库"), QStringLiteral("其它出库")};
    static const QStringList in = {QStringLiteral("采购入库"),   QStringLiteral("受托入库"),
                                   QStringLiteral("受赠入库"),   QStringLiteral("销售退货入库"),
                                   QStringLiteral("冲错误入库"), QStringLiteral("盘盈入库"),
                                   QStringLiteral("初始入库"),   QStringLiteral("其它入库")};
    // Every activity type other than 出库 is looked up among the incoming names.
    const QStringList& names = activityType == u"出库" ? out : in;
    // Only the plain numbers "1", "2", ... name a kind.
    if (typeID.size() == 1) {
        // For 出库 the kind "3" gives index 2, 采购退货. "0" gives -1 and "7" gives 6, one past the end
        // of the outgoing list, so both fall through and are returned as they came. A text such as
        // "12" already fails the length test.
        const int k = typeID[0].unicode() - u'1';
        if (k >= 0 && k < names.size()) return names[k];
    }
    return typeID;
}

} // namespace

// Copies the name into a text of its own, because the view may borrow the characters of typeID and
// would not outlive them.
QString MovementKindName(const QString& activityType, const QString& typeID) {
    return MovementKindView(activityType, typeID).toString();
}

namespace {

// The net movement of one item in one warehouse before the first day; either figure can be
// negative.
struct Opening {
    double qty = 0;
    double money = 0;
};

// The lower case lets a1 and A1 find the same opening. The separator keeps pairs apart that would
// otherwise run together: "a" with "bc" and "ab" with "c" would both be "abc".
QString Key(const QString& wh, const QString& item) { return wh.toLower() + QChar(0x1f) + item.toLower(); }

// Opening figures per (warehouse, item) from one grouped statement over the
// movements dated before the first day; pairs without earlier movements are
// absent, so an empty opening tells from one that nets to 0.
QHash<QString, Opening> ReadOpenings(Connection& conn, const QString& dateFrom) {
    QHash<QString, Opening> openings;
    if (dateFrom.isEmpty()) return openings; // no date is earlier than the empty text
    // Incoming rows count with ItemQuantities, the others with CheckQuantities taken negative: 10
    // in and 4 out leave an opening of 6. The comparison is strictly less than, while RangeOn
    // starts at greater or equal, so a movement on the first day is counted in the range and not
    // in the opening as well.
    Recordset rs = conn.OpenRecordset(
        QStringLiteral(
            "SELECT I1.WareHouseID,I2.itemid,Sum(iif(I1.ActivityType='入库',I2.ItemQuantities,0-I2.CheckQuantities)),"
            "Sum(iif(I1.ActivityType='入库',I2.ItemTotalMoney,0-I2.ItemTotalMoney))  FROM  iActivities as I1 INNER "
            "JOIN iActivitiesDetail as I2 ON I1.ActivityID= I2.ActivityID  where I1.Date< ? GROUP BY "
            "I1.WareHouseID,I2.ItemID"),
        {dateFrom});
    openings.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext())
        openings.insert(Key(rs.Value(0).toString(), rs.Value(1).toString()),
                        {rs.Value(2).toDouble(), rs.Value(3).toDouble()});
    return openings;
}

// An empty code sets no limit. The text begins with "and" and names the tables iwarehouse and
// iitem, so it fits only after a where clause of a select that has both tables at its own level.
QString Limits(const InventoryReportInput& in) {
    QString s;
    if (!in.wareHouse.isEmpty())
        s += QStringLiteral(" and iwarehouse.WareHouseID='") + Q(in.wareHouse) + QLatin1Char('\'');
    if (!in.item.isEmpty()) s += QStringLiteral(" and iitem.itemid='") + Q(in.item) + QLatin1Char('\'');
    return s;
}

// The date range of iii11 and iii12: the first date as a lower bound (the
// empty text lets every date through), the last date only when given.
QString RangeOn(const QString& column, const InventoryReportInput& in) {
    // The lower bound is written even for an empty date, so there is a where clause for the later
    // "and" parts to follow. A Null column fails the comparison, so the rows that a left join has
    // filled with Nulls drop out here.
    QString s = QStringLiteral(" where ") + column + QStringLiteral(">= '") + Q(in.dateFrom) + QLatin1Char('\'');
    if (!in.dateTo.isEmpty())
        s += QStringLiteral(" and ") + column + QStringLiteral("<='") + Q(in.dateTo) + QLatin1Char('\'');
    return s;
}

QString Cell(const QVariant& v) { return v.isNull() ? QString() : rt::ToText(v); }

// The number a cell of the statement holds, read once from the value (an
// empty text or Null is 0), never parsed back from the text it shows.
double Number(const QVariant& v) {
    if (v.isNull()) return 0;
    // The movement statement puts '' in the cells of the side that does not apply, so empty texts
    // are usual here and are taken as 0 before any conversion.
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        return text.isEmpty() ? 0 : rt::ToDouble(text);
    }
    return v.toDouble();
}

// The number of columns follows from the titles, so the header has to be set before rows are
// filled in or columns formatted.
void SetHeader(FlexGrid* g, const QString& header) {
    const QStringList titles = header.split(QLatin1Char('|'));
    g->SetCols(int(titles.size()));
    for (int c = 0; c < titles.size(); ++c) g->SetTextMatrix(0, c, titles[c]);
}

void StockSummary(Connection& conn, FlexGrid* g, const InventoryReportInput& in, const QString& qty) {
    // The dates limit the inner select, so its sums hold only movements of the range. The outer
    // where joins those sums to iInv: a pair of warehouse and item is listed only if it has a
    // stock row and a movement in the range, whatever its opening is. The warehouse and item
    // limits go outside, where their tables are named.
    const QString sql =
        QStringLiteral(
            "SELECT iWarehouse.WareHouseID ,iWarehouse.WHName ,iItem.itemid ,iItem.ItemName,iItem.Model ,iItem.Unit,"
            "AAA.inquan,AAA.inmoney,AAA.outquan,AAA.outmoney  FROM iInv,iitem,iwarehouse,(select "
            "iActivities.WareHouseID as whid,iActivitiesDetail.ItemID as itemid1,"
            "Sum(iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemQuantities,0)) as inquan ,"
            "Sum(iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemTotalMoney,0)) as inmoney,"
            "Sum(iif(iActivities.ActivityType='出库',iActivitiesDetail.CheckQuantities,0)) as outquan,"
            "Sum(iif(iActivities.ActivityType='出库',iActivitiesDetail.ItemTotalMoney,0)) as outmoney  from "
            "iActivities left join iActivitiesDetail on iActivities.ActivityID =iActivitiesDetail.ActivityID ") +
        RangeOn(QStringLiteral("iActivities.Date"), in) +
        QStringLiteral(
            " group by iActivities.WareHouseID,iActivitiesDetail.ItemID) as AAA  where iinv.warehouseid=AAA.whid "
            "and iinv.itemid=AAA.itemid1 and iinv.warehouseid=iwarehouse.warehouseid and iinv.itemid=iitem.itemid ") +
        Limits(in) + QStringLiteral(" ORDER BY iWarehouse.WareHouseID,iItem.ItemID");
    Recordset rs = conn.OpenRecordset(sql);
    // Both statements are opened before the grid is reset, so one that fails to open leaves the
    // previous report standing.
    const QHash<QString, Opening> openings = ReadOpenings(conn, in.dateFrom);
    QVector<QStringList> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList r;
        for (int c = 0; c < 6; ++c) r << Cell(rs.Value(c));
        // Columns 0 and 2 of the statement are the warehouse and item IDs, the two parts of the
        // key.
        const auto found = openings.constFind(Key(r[0], r[2]));
        const bool has = found != openings.constEnd();
        // A pair without earlier movements shows blank opening cells, while one whose movements
        // cancel out shows 0. The two cells put in here move the statement's columns 6 to 9 to the
        // grid's columns 8 to 11.
        r << (has ? rt::NumberText(found->qty) : QString()) << (has ? rt::NumberText(found->money) : QString());
        const double v[4] = {rs.Value(6).toDouble(), rs.Value(7).toDouble(), rs.Value(8).toDouble(),
                             rs.Value(9).toDouble()};
        for (int c = 6; c < 10; ++c) r << Cell(rs.Value(c));
        // A missing opening counts as 0 in the sum though its cell is blank. An opening of 10 with
        // 5 in and 3 out closes at 10 + 5 - 3 = 12.
        const double oq = has ? found->qty : 0, om = has ? found->money : 0;
        r << rt::NumberText(oq + v[0] - v[2]) << rt::NumberText(om + v[1] - v[3]);
        rows.append(r);
    }
    // The caller's redraw state is remembered and put back at the end, so a grid that was already
    // held still stays so.
    const bool redraw = g->Redraw();
    g->SetRedraw(false);
    ResetReportGrid(g);
    SetHeader(
        g, QStringLiteral("仓库编号|仓库名称|货品编号|货品名称|规格|单位|期初数量|期初金额|入库数量|入库金额|出库数量|"
                          "出库金额|结存数量|结存金额"));
    FillReportRows(g, rows);
    // From column 6 on quantities and amounts alternate, the even columns being quantities. The
    // formats and the totals below rely on it.
    for (int c : {6, 8, 10, 12}) g->SetColFormat(c, qty);
    for (int c : {7, 9, 11, 13}) g->SetColFormat(c, kMoney);
    QVector<ReportTotal> totals;
    for (int c : {7, 9, 11, 13}) totals << Total(-1, c, kMoney, QStringLiteral("合计"));
    for (int c : {6, 8, 10, 12}) totals << Total(-1, c, qty, QStringLiteral("合计"));
    // The subtotals group on the warehouse ID in column 0, which the statement's sort keeps
    // together.
    for (int c : {7, 9, 11, 13}) totals << Total(0, c, kMoney, QStringLiteral("小计"));
    for (int c : {6, 8, 10, 12}) totals << Total(0, c, qty, QStringLiteral("小计"));
    AddReportTotals(g, totals);
    SetGridFormat(g, QStringLiteral("<<<<<<>>>>>>>>"), false);
    const int widths[] = {1100, 1200, 1100, 1500, 800, 800, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    for (int c = 0; c < 14; ++c) g->SetColWidth(c, widths[c]);
    // Has to come after the fixed widths, which would otherwise overwrite what it sets.
    WidenCutColumns(g);
    g->SetRedraw(redraw);
}

// Cells of a statement's rows read in place, as Cell and Number read their
// values: texts as they stand, numbers written into the reader's room. A
// view stays good until the reader's next read.
class CellReader {
public:
    // The reader keeps only the pointer, so the recordset must outlive it.
    explicit CellReader(const kvdb::RecordsetData* data) : d_(data) {}
    QStringView operator()(int row, int col) {
        int n = 0;
        switch (d_->tag(row, col)) {
            case kvdb::RecordsetData::Null: return QStringView();
            case kvdb::RecordsetData::Decoded: return d_->decodedAt(row, col);
            case kvdb::RecordsetData::Text: {
                const QByteArrayView bytes = d_->utf8At(row, col);
                // The byte count is room enough, because UTF-8 never takes fewer bytes than UTF-16
                // takes units: 仓库 is 6 bytes and 2 units. The buffer grows but does not shrink, so
                // a long report soon stops allocating for its texts.
                if (text_.size() < size_t(bytes.size())) text_.resize(size_t(bytes.size()));
                return QStringView(text_.data(), kvdb::DecodeUtf8(bytes.data(), bytes.size(), text_.data()));
            }
            case kvdb::RecordsetData::Real: n = rt::NumberTextInto(d_->realAt(row, col), room_); break;
            default: break;
        }
        if (n > 0) return QStringView(room_, n);
        // Whatever has not been turned into text above is converted by Cell. The result is kept in
        // a member because the view returned has to point at something that is still there after
        // the call.
        spare_ = Cell(d_->value(row, col));
        return spare_;
    }
    double Number(int row, int col) const {
        switch (d_->tag(row, col)) {
            case kvdb::RecordsetData::Null: return 0;
            case kvdb::RecordsetData::Real: return d_->realAt(row, col);
            case kvdb::RecordsetData::Int: return double(d_->intAt(row, col));
            // The leading :: reaches the free function; without it the name would find this
            // member, which takes a row and a column.
            default: return ::Number(d_->value(row, col));
        }
    }

private:
    const kvdb::RecordsetData* d_;
    char16_t room_[rt::kNumberTextRoom];
    std::vector<char16_t> text_; // the last text read, decoded
    QString spare_;
};

// What a row of the movement detail is.
enum class DetailKind : char { Data, OpeningRow, ItemTotal, WarehouseTotal, Empty };

// Goes once through the sorted rows and adds the extra rows wherever the item or warehouse
// changes. An item becomes an opening row, its movements, its total and an empty row; the
// warehouse total follows the empty row of its last item. On this way only texts are written and
// the kind of each row is noted. Bold type, subtotal marks and outline levels follow in a second
// pass.
void MovementDetail(Connection& conn, FlexGrid* g, const InventoryReportInput& in, const QString& qty,
                    const QString& price) {
    // The 16 columns of the statement stand at the same places in the grid, where the balance
    // takes columns 16 to 18. Sorting by warehouse and item first is what makes the grouping below
    // work. Within an item autoid comes before the date, so the running balance follows the order
    // of autoid.
    const QString sql =
        QStringLiteral(
            "SELECT iwarehouse.WareHouseID,iWarehouse.WHName, iitem.itemid,iitem.itemname,iItem.Unit,iItem.Model,"
            "iActivities.ActivityID,iActivities.date, iActivities.ActivityType,iActivities.TypeID,"
            "iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemQuantities,''), "
            "iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemPrice,''), "
            "iif(iActivities.ActivityType='入库',iActivitiesDetail.ItemTotalMoney,''), "
            "iif(iActivities.ActivityType='出库',iActivitiesDetail.CheckQuantities,''),"
            "iif(iActivities.ActivityType='出库',iActivitiesDetail.ItemPrice,''), "
            "iif(iActivities.ActivityType='出库',iActivitiesDetail.ItemTotalMoney,'')  FROM ((iwarehouse left join "
            "iActivities on iActivities.WareHouseID=iwarehouse.WareHouseID)  left join iActivitiesDetail ON "
            "iActivitiesDetail.ActivityID= iActivities.ActivityID )  left join iitem on "
            "iActivitiesDetail.itemid=iitem.itemid ") +
        RangeOn(QStringLiteral("iActivities.Date"), in) + Limits(in) +
        QStringLiteral(" order by iwarehouse.WareHouseID,iitem.itemid,iActivities.autoid,iActivities.Date,"
                       "iActivities.ActivityID");
    Recordset rs = conn.OpenRecordset(sql);
    const QHash<QString, Opening> openings = ReadOpenings(conn, in.dateFrom);
    // Puts the thousands separator before the plain format: 0.00 would become #,##0.00.
    const QString gq = QStringLiteral("#,##") + qty;
    const QString gp = QStringLiteral("#,##") + price;

    // The rows go into the grid as they are made, each cell read in place
    // from the statement's rows or written from a number on the stack: a
    // long report makes no string per cell and holds no copy of its rows.
    const bool redraw = g->Redraw();
    g->SetRedraw(false);
    ResetReportGrid(g);
    SetHeader(g, QStringLiteral(
                     "仓库编号|仓库名称|货品编号|货品名称|单位|规格|出入库单号|日期|出入库|出入库类型|入库数量|单价|"
                     "入库金额|出库数量|单价|出库金额|结存数量|单价|结存金额"));
    const int fixed = g->FixedRows();
    // A first guess with room for the added rows: 100 movements get 100 + 25 + 8 = 133 rows below
    // the header. Many items with few movements need more, and newRow then enlarges the grid.
    g->SetRows(fixed + rs.RecordCount() + rs.RecordCount() / 4 + 8);
    std::vector<DetailKind> kinds; // what each row below the header is
    kinds.reserve(size_t(g->Rows()));
    int next = fixed;
    auto newRow = [&](DetailKind kind) {
        // Grows by half of the rows in use but by at least 1024, so resizing stays rare: 1000 used
        // rows add 1024, 4000 add 2000.
        if (next >= g->Rows()) g->SetRows(next + qMax(1024, (next - fixed) / 2));
        // One entry per row taken keeps kinds[k] in step with grid row fixed + k. A row added
        // other than through newRow would shift the formatting of all rows after it.
        kinds.push_back(kind);
        return next++;
    };
    auto put = [g](int r, int c, QStringView text) {
        if (!text.isEmpty()) g->SetTextMatrixView(r, c, text);
    };
    auto putNumber = [g](int r, int c, double v) {
        char16_t room[rt::kNumberTextRoom];
        // The characters are on the stack, so the grid must have taken them over by the time the
        // call returns. When no text was written into the room, NumberText makes a string instead.
        if (const int n = rt::NumberTextInto(v, room))
            g->SetTextMatrixView(r, c, QStringView(room, n));
        else
            g->SetTextMatrix(r, c, rt::NumberText(v));
    };
    // The balance unit price from the balance figures kept as numbers (the
    // texts are never read back).
    auto price17 = [&](int r, double q, double m) {
        // The absolute value keeps the price positive when quantity and amount differ in sign: 4
        // pieces worth -10 show 2.5. A balance of 0 pieces shows 0, as there is nothing to divide
        // by.
        if (q != 0)
            putNumber(r, 17, qAbs(m / q));
        else
            g->SetTextMatrix(r, 17, QStringLiteral("0"));
    };
    const kvdb::RecordsetData* data = rs.Data();
    // Two readers, because a view ends with the next read of the same reader. Comparing two cells,
    // or holding one while others are read, takes one reader for each.
    CellReader a(data), b(data);
    // Sums of one item and of one warehouse: in qty, in amount, out qty, out amount.
    double item[4] = {0, 0, 0, 0}, wh[4] = {0, 0, 0, 0};
    // The opening of the current item and the sum of the openings of the current warehouse. Both
    // go into the totals but stay out of the in and out sums.
    double itemOpenQ = 0, itemOpenM = 0, whOpenQ = 0, whOpenM = 0;
    int prev = -1; // the statement's row above (none at the start)
    // Takes the names from the last row of the item being closed, since the loop already stands on
    // the next one. It must run while itemOpenQ and itemOpenM still belong to that item.
    auto closeItem = [&](int last) {
        const int r = newRow(DetailKind::ItemTotal);
        for (int c = 0; c < 3; ++c) put(r, c, a(last, c));
        g->SetTextMatrix(r, 3, a(last, 3).toString() + QStringLiteral(" 小计"));
        g->SetTextMatrix(r, 10, rt::Format(item[0], gq));
        g->SetTextMatrix(r, 12, rt::Format(item[1], kMoney));
        g->SetTextMatrix(r, 13, rt::Format(item[2], gq));
        g->SetTextMatrix(r, 15, rt::Format(item[3], kMoney));
        putNumber(r, 16, item[0] + itemOpenQ - item[2]);
        putNumber(r, 18, item[1] + itemOpenM - item[3]);
        newRow(DetailKind::Empty); // an item total is followed by an empty row
        // Only the movement sums are cleared; the item's opening is assigned anew with the next
        // opening row.
        for (double& v : item) v = 0;
    };
    auto closeWarehouse = [&](int last) {
        const int r = newRow(DetailKind::WarehouseTotal);
        put(r, 0, a(last, 0));
        g->SetTextMatrix(r, 1, a(last, 1).toString() + QStringLiteral(" 合计"));
        g->SetTextMatrix(r, 10, rt::Format(wh[0], gq));
        g->SetTextMatrix(r, 12, rt::Format(wh[1], kMoney));
        g->SetTextMatrix(r, 13, rt::Format(wh[2], gq));
        g->SetTextMatrix(r, 15, rt::Format(wh[3], kMoney));
        putNumber(r, 16, wh[0] + whOpenQ - wh[2]);
        putNumber(r, 18, wh[1] + whOpenM - wh[3]);
        price17(r, wh[0] + whOpenQ - wh[2], wh[1] + whOpenM - wh[3]);
        for (double& v : wh) v = 0;
        // The warehouse's openings are added up item by item, so unlike the item's they have to
        // start again from 0.
        whOpenQ = whOpenM = 0;
    };
    // Row x is read with a and row y with b, so that both views are still good when they are
    // compared.
    auto same = [&](int x, int y, int col) { return a(x, col) == b(y, col); };
    double balQ = 0, balM = 0; // the running balance of the item
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int row = rs.CurrentRow();
        // In qty, in amount, out qty, out amount.
        const double v[4] = {a.Number(row, 10), a.Number(row, 12), a.Number(row, 13), a.Number(row, 15)};
        // The test of prev comes first, so that no row -1 is read at the start.
        const bool newWarehouse = prev < 0 || !same(row, prev, 0) || !same(row, prev, 1);
        // A new warehouse is a new item too. Otherwise the last item of one warehouse and the same
        // item at the head of the next would run into one group.
        const bool newItem = newWarehouse || !same(row, prev, 2) || !same(row, prev, 3);
        // The order matters: the item's total comes before its warehouse's, and both before the
        // opening row below, which replaces the item's opening and adds to the warehouse's.
        if (prev >= 0 && newItem) closeItem(prev);
        if (prev >= 0 && newWarehouse) closeWarehouse(prev);
        if (newItem) {
            const int r = newRow(DetailKind::OpeningRow);
            for (int c = 0; c < 6; ++c) put(r, c, a(row, c));
            g->SetTextMatrix(r, 9, QStringLiteral("期初数量"));
            const auto found = openings.constFind(Key(a(row, 0).toString(), b(row, 2).toString()));
            // Without earlier movements the opening is written as 0 here, where the stock summary
            // leaves the cell blank.
            itemOpenQ = found != openings.constEnd() ? found->qty : 0;
            itemOpenM = found != openings.constEnd() ? found->money : 0;
            putNumber(r, 16, itemOpenQ);
            putNumber(r, 18, itemOpenM);
            // Only items with a movement in the range come by here, so the warehouse's opening is
            // the sum over the items listed: 10 and 4 give 14.
            whOpenQ += itemOpenQ;
            whOpenM += itemOpenM;
            // The running balance starts afresh from the opening for each item: 10, then 3 out
            // gives 7, then 5 in gives 12.
            balQ = itemOpenQ;
            balM = itemOpenM;
        }
        // Held through b while a reads the other cells of the row. No read with b may come between
        // here and the last use of type.
        const QStringView type = b(row, 8);
        if (type == u"出库") {
            balQ -= v[2];
            balM -= v[3];
        } else {
            balQ += v[0];
            balM += v[1];
        }
        const int r = newRow(DetailKind::Data);
        // Columns 8 and 9 are left to the lines below: the type has already been read, and the
        // kind number is shown as its name.
        for (int c = 0; c < 16; ++c)
            if (c != 8 && c != 9) put(r, c, a(row, c));
        put(r, 8, type);
        // The name may be a view of the cell just read with a, so it is written at once, before a
        // reads again.
        put(r, 9, MovementKindView(type, a(row, 9)));
        putNumber(r, 16, balQ);
        putNumber(r, 18, balM);
        if (!a(row, 0).isEmpty()) price17(r, balQ, balM);
        for (int k = 0; k < 4; ++k) {
            item[k] += v[k];
            wh[k] += v[k];
        }
        prev = row;
    }
    // The last item and warehouse have no following row to close them. A statement without rows
    // leaves prev at -1, and the report is then just its header.
    if (prev >= 0) {
        closeItem(prev);
        closeWarehouse(prev);
    }
    // Cuts off the spare rows; next is the header rows plus the rows taken.
    g->SetRows(next);
    for (size_t k = 0; k < kinds.size(); ++k) {
        const int r = fixed + int(k);
        switch (kinds[k]) {
            // Bold starts at the caption in column 9, so the warehouse and item names of the
            // opening row stay plain.
            case DetailKind::OpeningRow: g->SetCell(flexcpFontBold, r, 9, r, 18, true); break;
            case DetailKind::ItemTotal:
            case DetailKind::WarehouseTotal:
                g->SetIsSubtotal(r, true);
                // The higher level for items places them inside their warehouse in the outline.
                g->SetRowOutlineLevel(r, kinds[k] == DetailKind::ItemTotal ? 4 : 2);
                g->SetCell(flexcpFontBold, r, 0, r, 18, true);
                break;
            default: break;
        }
    }
    // From column 10 on quantity, price and amount repeat for in, out and balance, so each format
    // goes to every third column.
    for (int c : {10, 13, 16}) g->SetColFormat(c, gq);
    for (int c : {11, 14, 17}) g->SetColFormat(c, gp);
    for (int c : {12, 15, 18}) g->SetColFormat(c, kMoney);
    g->SetMergeCells(flexMergeRestrictColumns);
    for (int c = 0; c <= 5; ++c) g->SetMergeCol(c, true);
    SetGridFormat(g, QStringLiteral("<<<<<<<<<<>>>>>>>>>"), false);
    g->SetColHidden(7, true);
    g->SetColHidden(8, true);
    // One entry for each of the columns 0 to 9; -1 leaves the width of the two hidden columns
    // alone.
    const int widths[] = {800, 800, 800, 1000, 500, 500, 800, -1, -1, 800};
    for (int c = 0; c < 10; ++c)
        if (widths[c] > 0) g->SetColWidth(c, widths[c]);
    for (int c = 10; c <= 18; ++c) g->SetColWidth(c, 1000);
    WidenCutColumns(g);
    g->SetRedraw(redraw);
}

} // namespace

bool InventoryReportBlock(const QString& id, const InventoryReportInput& in, ReportBlock* block) {
    const QString qty = DbAccess::NumberFormat(in.qtyDecimals);
    const QString price = DbAccess::NumberFormat(in.priceDecimals);
    ReportBlock& b = *block;
    // Starts from an empty description, so nothing of an earlier report remains in the caller's
    // block. It is emptied even when the ID turns out to be unknown.
    b = ReportBlock();
    if (id == QStringLiteral("iii1") || id == QStringLiteral("iii2")) {
        StockLists(&b, in, qty, price);
    } else if (id == QStringLiteral("iii3")) {
        // An item without an upper limit (empty or 0) is never over it.
        b.sql = QStringLiteral(
            "SELECT iItem.ItemID as 货品代码, iItem.itemName as 货品名称, iItem.unit as  单位, iItem.model as "
            "规格, iItem.highestpoint as 最大库存量,  iItem.CurrentQty as 当前库存量, "
            "CurrentQty-highestpoint as 超出数量 From iItem  WHERE "
            "(((val(iif(isnull(CurrentQty),0,CurrentQty)))>val(iif(isnull([highestpoint]),0,highestpoint))) "
            "AND val(iif(isnull([highestpoint]),0,highestpoint))>0 AND  (active=true))");
        b.header = QStringLiteral("货品代码|货品名称|单位|规格|最大库存量|当前库存量|超出数量");
        b.formats = {{4, qty}, {5, qty}, {6, qty}};
        b.marks = QStringLiteral("<<<<>>>");
        b.widths = {{0, 1500}, {1, 2500}, {2, 1000}, {3, 1000}, {4, 1500}, {5, 1500}};
    } else if (id == QStringLiteral("iii4")) {
        // Null counts as 0 in the test, so an item without a lower limit is not listed unless its
        // stock is negative. A limit of 10 with 4 in stock is listed as 6 short; a stock of
        // exactly 10 is not listed.
        b.sql = QStringLiteral(
            "SELECT iItem.ItemID as 货品代码, iItem.itemName as 货品名称, iItem.unit as  单位, iItem.model as "
            "规格, iItem.lowestPoint as 最小库存量, iItem.CurrentQty as 当前库存量,lowestPoint-CurrentQty as "
            "短缺数量 From iItem  WHERE "
            "(((val(iif(isnull(iItem.CurrentQty),0,CurrentQty)))<val(iif(isnull([lowestPoint]),0,lowestPoint)) ) "
            "AND  (active=true))");
        b.header = QStringLiteral("货品代码|货品名称|单位|规格|最小库存量|当前库存量|短缺数量");
        b.formats = {{4, qty}, {5, qty}, {6, qty}};
        b.marks = QStringLiteral("<<<<>>>");
        b.widths = {{0, 1500}, {1, 2500}, {2, 1000}, {3, 1000}, {4, 1500}, {5, 1500}};
    } else if (id == QStringLiteral("iii5") || id == QStringLiteral("iii6")) {
        // The report name decides between surplus and shortage; every name other than 仓库盘盈统计表 gets
        // the shortages. Differences of 0 appear in neither. This condition comes first in the
        // where clause, and the dates are joined to it with "and".
        const QString sign = in.reportName == QStringLiteral("仓库盘盈统计表")
                                 ? QStringLiteral("iCheckDetail.diffqty>0")
                                 : QStringLiteral("iCheckDetail.diffqty<0");
        QString dates = BoundsB(QStringLiteral(" and iCheck.date>= '%1'"), QStringLiteral(" and iCheck.date<= '%1'"),
                                in.dateFrom, in.dateTo);
        // The model is not grouped on, so max picks one text for each item. Several counts of an
        // item in one warehouse add up to one row: differences of 3 and 2 show 5.
        b.sql = QStringLiteral(
                    "SELECT iWareHouse.WHName as 仓库名称,iCheckDetail.ItemID as 货品代码, iItem.itemName as 货品名称,"
                    "max(iItem.model) as 规格,sum(iCheckDetail.diffqty) as 盘点差异数, sum(iCheckDetail.postqty) as "
                    "处理数量 FROM ((iCheck INNER JOIN iCheckDetail ON iCheck.stockcheckid = "
                    "iCheckDetail.stockcheckid) INNER JOIN iItem ON iCheckDetail.ItemID = iItem.ItemID) INNER JOIN "
                    "iWareHouse ON iCheck.WareHouseId = iWareHouse.WareHouseID where ") +
                sign + dates + QStringLiteral(" group by whname,iCheckDetail.itemid,iItem.itemname");
        b.header = QStringLiteral("仓库名称|货品代码|货品名称|规格|盘点差异数|处理数量");
        b.formats = {{4, qty}, {5, qty}};
        b.totals = {Total(-1, 4, QString(), QStringLiteral("共计 ")), Total(-1, 5, qty, QStringLiteral("共计")),
                    Total(0, 4, QString(), QStringLiteral("%s合计")), Total(0, 5, qty, QStringLiteral("%s合计"))};
        b.marks = QStringLiteral("<<<<>>");
        b.widths = {{0, 1000}, {1, 1000}, {2, 1500}, {3, 800}, {4, 800}, {5, 900}};
        // The row pass changes no cell here; it only turns on merging for the first two columns.
        b.rowPass = [](FlexGrid* g) {
            g->SetMergeCells(flexMergeRestrictColumns);
            g->SetMergeCol(0, true);
            g->SetMergeCol(1, true);
        };
    } else if (id == QStringLiteral("iii8")) {
        // The same bounds go into both inner selects, so that in and out cover the same days.
        const QString dates = BoundsB(QStringLiteral(" and iActivities.date>= '%1' "),
                                      QStringLiteral(" and iActivities.date<= '%1' "), in.dateFrom, in.dateTo);
        // In and out are summed per item in selects of their own before they are joined. Joined as
        // single rows, 2 receipts and 3 issues would make 6 rows and swell both sums. The left
        // joins keep items without movements, with blank quantities. The stock shown is the item's
        // current one, whatever the dates are. The brackets are there because "in" is an SQL
        // keyword.
        b.sql =
            QStringLiteral(
                "SELECT iItem.ItemID AS 货品代码, iItem.itemName AS 货品名称, iItem.Unit AS 单位,iItem.model as 规格, "
                "iItem.CurrentQty AS 当前库存量, [in].sum1 AS 入库数量, out.sum1 AS 出库数量  FROM (iItem LEFT "
                "JOIN (SELECT iActivitiesDetail.ItemID, Sum(iActivitiesDetail.checkQuantities) AS sum1, "
                "Sum(iActivitiesDetail.ItemTotalMoney) AS sum2 FROM iActivities INNER JOIN iActivitiesDetail ON "
                "iActivities.activityID = iActivitiesDetail.activityID Where  iActivities.activitytype='出库' ") +
            dates +
            QStringLiteral(
                "GROUP BY iActivitiesDetail.ItemID) AS out ON iItem.ItemID = out.ItemID) LEFT JOIN (SELECT "
                "iActivitiesDetail.ItemID,Sum(iActivitiesDetail.ItemQuantities) AS sum1, "
                "Sum(iActivitiesDetail.ItemTotalMoney) AS sum2 FROM iActivities INNER JOIN iActivitiesDetail ON "
                "iActivities.activityID = iActivitiesDetail.activityID  where  iActivities.activitytype='入库' ") +
            dates +
            QStringLiteral("    GROUP BY iActivitiesDetail.ItemID ) AS [in] ON iItem.ItemID = [in].ItemID  Order  by  "
                           "iItem.ItemID ");
        b.header = QStringLiteral("货品代码|货品名称|单位|规格|当前库存量|入库数量|出库数量");
        b.formats = {{4, qty}, {5, qty}, {6, qty}};
        b.marks = QStringLiteral("<<^<>>>^^");
        b.widths = {{0, 2000}, {1, 2500}, {3, 800}, {5, 1500}};
    } else if (id == QStringLiteral("iii9")) {
        // The unit price is cost over quantity, with 0 for an empty stock. The inner join leaves
        // out items whose category code has no row in iCat.
        b.sql = QStringLiteral(
            "SELECT  A.CatName as 类别名称,A.CatID, B.ItemID as 货品代码, B.ItemName as 货品名称,B.model as 规格, "
            "B.CurrentQty as 数量,iif(B.CurrentQty<>0,B.costamount/B.CurrentQty,0) as 单价,  B.costamount AS "
            "金额 FROM iCat AS A INNER JOIN iItem AS B ON A.CatCode = B.CatCode;");
        b.header = QStringLiteral("类别名称|类别代码|货品代码|货品名称|规格|数量|单价|金额");
        b.formats = {{5, qty}, {6, price}, {7, kMoney}};
        b.totals = {Total(0, 7, kMoney, QStringLiteral("小计"), true), Total(-1, 7, kMoney, QStringLiteral("合计"))};
        b.dressNameCol = 2;
        b.dressSourceCol = 0;
        b.marks = QStringLiteral("<<<<<>>>");
        b.widths = {{0, 1200}, {2, 1000}, {3, 1500}, {4, 1200}, {5, 1400}, {6, 1400}, {7, 1500}};
        // The category ID is hidden but remains in the grid, so it still counts in the column
        // numbers above.
        b.hidden = {1};
    } else if (id == QStringLiteral("iii10")) {
        const QString dates = BoundsB(QStringLiteral(" AND  C.date>= '%1'"), QStringLiteral(" AND C.date<= '%1'"),
                                      in.dateFrom, in.dateTo);
        // Outgoing quantities are negative, so the totals are net changes: 5 in and 3 out give 2.
        // Only movements marked as executed are taken.
        b.sql = QStringLiteral(
                    "SELECT IIF(ActivityType='入库','其它库存增加','其它库存减少') as 类型,A.ItemID, A.ItemName as "
                    "货品名称,A.model as 规格, C.Date as 变动日期, B.ActivityID as 单号, "
                    "IIF(ActivityType='入库',B.ItemQuantities, -B.CheckQuantities) as 数量 FROM (iActivities AS C "
                    "LEFT JOIN iActivitiesDetail AS B ON C.ActivityID = B.ActivityID) LEFT JOIN iItem AS A ON "
                    "B.ItemID = A.ItemID where Execute=true ") +
                dates + QStringLiteral(" ORDER BY A.ItemID,B.ActivityID;");
        b.header = QStringLiteral("类型|货品代码|货品名称|规格|变动日期|单号|数量");
        b.formats = {{6, qty}};
        // Groups on the hidden item ID instead of the name, so two items of the same name keep
        // separate totals. The statement sorts by that ID, which keeps the rows of an item
        // together.
        b.totals = {Total(1, 6, qty, QStringLiteral("小计"), true, 1), Total(-1, 6, qty, QStringLiteral("合计"))};
        // The item totals carry their caption in column 0 (column 1 is
        // hidden) and are dressed as the category totals of iii9.
        b.rowPass = [](FlexGrid* g) { CaptionToFirstColumn(g, 1); };
        b.dressNameCol = 2;
        b.dressSourceCol = 2;
        b.marks = QStringLiteral("<<<<<<>");
        b.hidden = {1};
    } else {
        // iii11 and iii12 end up here as well, since no ReportBlock describes them;
        // BuildInventoryBlock has to catch them before it asks.
        return false;
    }
    return true;
}

// Returns false for an unknown or empty ID and leaves the grid as it was. A database error is not
// caught here but goes on to the window, which reports it.
bool BuildInventoryBlock(Connection& conn, FlexGrid* grid, const QString& id, const InventoryReportInput& in) {
    if (id == QStringLiteral("iii11")) {
        MovementDetail(conn, grid, in, DbAccess::NumberFormat(in.qtyDecimals),
                       DbAccess::NumberFormat(in.priceDecimals));
        return true;
    }
    if (id == QStringLiteral("iii12")) {
        StockSummary(conn, grid, in, DbAccess::NumberFormat(in.qtyDecimals));
        return true;
    }
    ReportBlock b;
    if (!InventoryReportBlock(id, in, &b)) return false;
    RunReportBlock(conn, grid, b);
    return true;
}
