#pragma once
// The record work of stock counts: saving a count sheet (Icheck and
// iCheckDetail), reading it back, posting its surpluses and shortages into
// stock (a stock-out movement of type 5 and a stock-in movement of type 6,
// both stock levels, the sheet marked processed, the vouchers "3001" and
// "3002"), deleting a sheet, and the summary of processed counts.
#include <QString>
#include <QVector>

class Connection;
class Recordset;

// The fields a refusal sends the user to.
enum class CountField { None, Number, Date, Warehouse, Maker, Approver, Lines };

struct CountResult {
    bool ok = false;
    QString message; // the refusal or failure; empty for a silent stop
    CountField focus = CountField::None;
};

// ---- Count sheets ---------------------------------------------------------------

// The stock rows of a warehouse as the count sheet by counted quantity lists
// them, one line each in this order (the engine's): WareHouseID, ItemId,
// itemName, model, Unit, Quantityinstock, MultiPackage, MultiPackageNote.
Recordset CountedStockRows(Connection& conn, const QString& warehouseId);

// One grid row of the count sheet window, empty rows included.
struct CountLine {
    QString itemId;
    QString bookText; // 库存数量 as the cell holds it
    double bookQty = 0;
    double entered = 0; // the counted quantity or the difference, by the sheet's mode
    QString reason;
};

struct CountSheet {
    QString number;
    QString date;
    QString warehouseId;
    QString makerId;
    QString note;
    bool countedMode = true; // 按盘点实数登记; false: 按盘点差异登记
    int qtyDigits = 2;
    QVector<CountLine> rows;
};

// The number the empty number box proposes from the rule "DBCheckNo": by
// date the prefix, today and the day's next serial; as a counter the prefix
// and the counter. Empty without the rule.
QString ProposeCountNumber(Connection& conn);

// True when a saved sheet bears the number.
bool CountSheetExists(Connection& conn, const QString& number);

// Saves a new sheet in one transaction: header, the lines with a difference
// (numbered 1, 2, ... over the stored lines) and the counter step. Both modes
// require the number, the date, the warehouse and the maker (message 107);
// the counted mode refuses a sheet without any difference, the difference
// mode a first row without item or book quantity. A number some sheet bears
// already is refused inside the transaction. A warehouse "全部" stops
// silently.
CountResult SaveCountSheet(Connection& conn, const CountSheet& sheet);

struct SavedCountLine {
    QString itemId;
    QString itemName;
    QString model;
    QString unit;
    double bookQty = 0;
    double qty = 0; // StockQty (counted mode) or DiffQty (difference mode)
    QString reason;
};

// The head of a saved sheet as both the count window and the processing
// window show it.
struct CountSheetHead {
    QString number;
    QString date;
    QString note;
    QString warehouseId;
    QString warehouseName;
    QString makerName;
};

struct SavedCountSheet : CountSheetHead {
    QVector<SavedCountLine> lines;
};

// The saved sheet with the lines of the mode; false when no sheet bears the
// number with a maker and a warehouse that still exist.
bool ReadCountSheet(Connection& conn, const QString& number, bool countedMode, SavedCountSheet& sheet);

// ---- Processing -----------------------------------------------------------------

struct CheckPostLine {
    QString itemId;
    QString itemName;
    QString model;
    QString unit;
    double bookQty = 0;
    double stockQty = 0;
    double diffQty = 0;
    double postQty = 0;
    QString reason;
};

struct CheckPostSheet : CountSheetHead {
    bool processed = false;
    QString approverId;
    QString approverName;
    QVector<CheckPostLine> lines; // lines whose item still exists
};

// The sheet as the processing window shows it; false when no sheet bears the number.
bool ReadCheckPost(Connection& conn, const QString& number, CheckPostSheet& sheet);

// One grid row handed to the post, empty rows included.
struct PostRow {
    QString itemId;
    QString itemName;
    QString unit;
    double bookQty = 0;
    double diffQty = 0;
    QString postText; // 处理数 as entered; blank counts 0
    QString reason;
};

struct PostInput {
    QString number;
    QString date; // the count date as stored
    QString warehouseId;
    QString approverId;
    QString note;
    int qtyDigits = 2;
    int priceDigits = 2;
    QVector<PostRow> rows;
};

struct PostResult : CountResult {
    QString outNumber; // the stock-out movement of the shortages, empty when none
    QString inNumber;  // the stock-in movement of the surpluses
    double shortageTotal = 0;
    double surplusTotal = 0;
    // The voucher lists of each movement: item codes, quantities, amounts.
    QString outItems, outQtys, outAmounts;
    QString inItems, inQtys, inAmounts;
};

// Posts a sheet in one transaction: the sheet marked processed with its
// approver and note, every line's PostQty and reason written, the shortages
// issued on a stock-out movement ("出库", type 5) first, then the surpluses
// received on a stock-in movement ("入库", type 6), each numbered by the rule
// "DAInOutNo". A shortage beyond the book quantity of the count, or beyond
// the warehouse's stock at this moment, refuses the whole post; so do a
// negative quantity processed, a sheet processed already, and one deleted
// ("数据已被其他用户删除！") or saved again under its number
// ("数据已被其他用户修改，请重新打开后再修改！": its warehouse, date or lines
// are not the ones given) since the caller read it. The vouchers
// "3001" (surplus total above 0) and "3002" (shortage total above 0) are
// made inside the same transaction, each with its own movement's lists.
PostResult PostSurplusShortage(Connection& conn, const PostInput& input);

// "已经成功生成:" and a line per movement made.
QString PostSuccessMessage(const PostResult& result);

// Deletes the sheet's header and lines in one transaction; the movements an
// earlier post made stay. Returns the failure text ("错误号: ..."), empty on success.
QString DeleteCheckSheet(Connection& conn, const QString& number);

// ---- Summary --------------------------------------------------------------------

struct CheckSummaryFilter {
    QString dateFrom; // "yyyy年mm月dd日"; empty leaves that end open
    QString dateTo;
    bool allWarehouses = true;
    QString warehouseId;
};

// Per warehouse name and item: 仓库名称, 货品代码, 货品名称, 规格型号, 单位,
// 实际库存, 盘盈数, 盘亏数, ordered by warehouse name and item.
Recordset CheckSummaryRows(Connection& conn, const CheckSummaryFilter& filter);
