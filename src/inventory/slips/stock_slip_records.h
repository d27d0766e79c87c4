#pragma once
// The record work of the stock-in slip (frmIIn) and the stock-out slip
// (frmIOut): the checks before a save, the save itself (movement, lines, both
// stock levels, the numbering counter and the automatic voucher in one
// transaction), the number proposal of the number fields and
// reading a saved slip back.
#include <QString>
#include <QVector>

class Connection;

// The fields a refusal sends the user to.
enum class SlipField {
    None,
    Number,
    Type,
    Date,
    Warehouse,
    Dept,
    Register, // stock-in "签收人", stock-out "库管员"
    Receiver, // stock-in "质检人", stock-out "提货人"
    Verifier, // stock-in "入库人", stock-out "批准人"
    Lines,
};

struct SlipSaveResult {
    bool saved = false;
    // The refusal or failure to show (empty when saved).
    QString message;
    SlipField focus = SlipField::None;
    // The number the slip was saved under.
    QString number;
    // A number already in use: what the number field receives instead (the
    // rule's bare counter value), and whether the rule was there to give one.
    bool duplicate = false;
    bool hasReplacement = false;
    QString replacement;
    // The saved money total (stock-in: the lines' values; stock-out: their costs).
    double total = 0;
};

// One grid row of a slip, in grid order, empty rows included.
struct StockSlipRow {
    QString itemId;
    QString unit;
    QString packageNote; // stock-in: the item's multi-package note of the row
    double qty = 0;
    double price = 0; // stock-in: the entered unit price
};

struct StockSlip {
    QString number;
    QString date;
    QString warehouseId;
    QString typeId; // in-type or out-type code
    QString deptId;
    QString registerId;
    QString receiverId;
    QString verifierId;
    QString note;
    QString sourceId;
    // Stock-in: the slip was begun as opening stock, while the book was not
    // started. Saved once the book is started, it is refused
    // (msg::BookStarted()), not turned into an ordinary receipt.
    bool openingStock = false;
    QVector<StockSlipRow> rows;
};

// ---- Number field -----------------------------------------------------------

// The number the empty number field proposes: the rule's next number (date
// mode) or its prefix and counter; empty without the rule.
QString ProposeSlipNumber(Connection& conn);
// The number field's answer to a typed number that is in use: the rule's bare
// counter value (no prefix, in either mode); hasRule false without the rule.
QString DuplicateReplacement(Connection& conn, bool* hasRule);

// ---- Stock-in slip ------------------------------------------------------------

// The checks before anything is written, in the order the window runs them:
// in integrated mode the in-types 1, 4 and 6 belong to other modules; the
// in-type, warehouse, department, signer and inspector are required (a lookup
// without its code counts as blank); the quantities of the rows down to the
// first row without an item must not sum to 0. Opening stock (a slip before
// the book is started) requires only its warehouse
// (OpeningWarehouseMissingText) and its quantities.
SlipSaveResult CheckStockInSlip(const StockSlip& slip, bool integrated, bool opening = false);
// "请填写存货仓库！"
QString OpeningWarehouseMissingText();

// Saves a new stock-in slip. Inside the transaction an empty number is drawn
// from the rule (no rule: refused, focus on the number) and a number any
// movement uses is refused; a blank date is saved as today. Each row with an
// item and a quantity becomes a line (numbered 1, 2, ... over the lines
// written) with its quantity and price in the item's base unit, receives into
// the item and the warehouse, and counts RoundTo(qty x price, 2) towards the
// slip total, which is what the header and the voucher carry. In-types 2, 3
// and 8 make the vouchers "3004", "3003" and "3005" inside the transaction;
// a voucher that cannot be made refuses the whole slip with the voucher
// maker's message, and so does a date its voucher cannot take (checked
// before anything is written) and a card the slip names that is not on file.
// A slip saved before the book is started (read inside the transaction) is
// opening stock (RecordOpeningStock), checked as such: no voucher, and
// refused when the stock account cannot take it or the login state's period
// has been closed since. A slip begun as opening stock (openingStock) and
// saved after the start is refused with msg::BookStarted().
SlipSaveResult SaveStockInSlip(Connection& conn, StockSlip slip, const QString& userName, bool integrated);
// The posting code of an in-type ("3004", "3003", "3005"; empty for none).
QString StockInPostingCode(const QString& typeId);

// ---- Stock-out slip ---------------------------------------------------------

// In integrated mode the out-types 1, 3 and 5 are refused; the out-type,
// date, warehouse, department, number and the three people are required; the
// quantities down to the first row without an item must not sum to 0.
SlipSaveResult CheckStockOutSlip(const StockSlip& slip, bool integrated);
// The same on the book: a slip without a number because the day's movement
// numbers are used up (the box stays empty then) is told that
// (msg::MovementNumbersUsedUp()), not that a field is missing.
SlipSaveResult CheckStockOutSlip(Connection& conn, const StockSlip& slip, bool integrated);

// Saves a new stock-out slip. Inside the transaction a number in use is
// refused, and so is any item whose quantity summed over its rows exceeds the
// warehouse's stock at this moment ("库存量不足，请核销!"). Each row with a
// quantity above 0 takes a line number; a row whose item is not in iItem
// writes nothing. A line issues from the warehouse at its average cost, then
// settles the item level; the header carries the sum of the line costs.
// Out-types 2 and 6 make the vouchers "3006" and "3007" inside the
// transaction, refused whole as a stock-in slip is.
SlipSaveResult SaveStockOutSlip(Connection& conn, StockSlip slip, bool integrated);
// The posting code of an out-type ("3006", "3007"; empty for none).
QString StockOutPostingCode(const QString& typeId);

// ---- Reading a saved slip -----------------------------------------------------

struct SavedSlipLine {
    int rowId = 0;
    QString itemId;
    QString itemName;
    QString model;
    QString unit;
    double qty = 0;
    double price = 0;
    double amount = 0;
};

struct SavedSlip {
    QString number;
    QString date;
    QString warehouseId;
    QString warehouseName;
    QString typeId;
    QString sourceId;
    QString deptId;
    QString registerId;
    QString receiverId;
    QString verifierId;
    QString note;
    double total = 0;
    QVector<SavedSlipLine> lines; // lines whose item still exists, by RowID
};

// The movement of the direction ("入库" or "出库") under the number; false
// when there is none.
bool ReadStockSlip(Connection& conn, const QString& number, const QString& direction, SavedSlip& slip);

// ---- The two slip lists -------------------------------------------------------

struct SlipListFilter {
    enum Content { All, ByWarehouse, ByType };
    Content content = All;
    QString text; // part of a warehouse or type name
    bool dateRange = true;
    QString dateFrom; // "yyyy年mm月dd日"; empty leaves that end open
    QString dateTo;
};

class Recordset;

// Every stock-in movement, whoever wrote it (type, warehouse and inspector by
// outer joins): 入库单号, 入库日期, 入库类型, 对应单号, 总金额, 所入仓库, 验收人,
// 是否执行, InTypeID, WareHouseID, register.
Recordset StockInListRows(Connection& conn, const SlipListFilter& filter);
// Every stock-out movement whose warehouse and out-type are known (inner
// joins; the receiver by an outer join): 出库单号, 出库日期, 出货仓库, 提货人,
// 金额, 出库类型, 对应单号, 是否执行.
Recordset StockOutListRows(Connection& conn, const SlipListFilter& filter);
