#pragma once
// The two writers of the stock ledger by value besides the automatic posting:
// the opening balances of the current period and the stock adjustments. Each
// runs in one transaction of its own on the connection given.
#include "accounting/stock_ledger.h"
#include "common/loaded_rows.h"

#include <QList>
#include <QString>
#include <cstddef>

class Connection;

// A hash for item codes in the ledger's lookups of tens of thousands of
// items: codes are short, and a plain FNV-1a over their characters finds them
// faster than the general string hash.
struct ItemCodeHash {
    std::size_t operator()(const QString& code) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (const QChar c : code) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        return h;
    }
};

// The setting "AccStockIsIni": present (a row exists) and confirmed (exactly "True").
bool StockIniFlagExists(Connection& conn);
bool StockIniConfirmed(Connection& conn);

struct StockIniLine {
    QString itemId;
    double qty = 0;   // opening quantity
    double cost = 0;  // average unit cost as entered
    double total = 0; // opening value
};

// The stored opening figures of the period and the confirmation, as the
// opening window loads and saves them back.
QVector<RowsRead> StockIniRows(int year, int period);

// The refusal of a change to confirmed opening balances.
QString StockIniConfirmedText(); // "财务库存初始化设置已经启用,不可以修改。"

// Rewrites each listed item's balance row of the period: the opening figures
// as entered, the current ones with the period's movements added, and the
// unit cost; then stores the confirmation. Returns the refusal, with nothing
// written, when the openings are confirmed already (StockIniConfirmedText:
// confirmed openings are never rewritten, whoever calls) or the period is no
// longer the book's open current one (another copy of the program closed
// it); empty when saved. Throws DbError on failure, having rolled everything
// back.
QString SaveStockIniRows(Connection& conn, int year, int period, const QList<StockIniLine>& lines, bool confirmed);

struct AdjustmentLine {
    QString itemId;
    double qty = 0;
    double amount = 0;
    // The item's balance in the ledger of the period as the caller read it
    // when it took the item (AdjustmentLedgerReading; 0 and 0 without a row):
    // what the quantity and amount were decided against.
    LedgerBalance seen;
};

struct Adjustment {
    QString number;
    QString date;
    bool isIn = true;
    bool makeVoucher = true;
    QString voucherWord; // the word of the voucher to make
    QString debitAcc;
    QString creditAcc;
    QList<AdjustmentLine> lines;
};

struct AdjustmentSaveResult {
    bool saved = false;
    QString refusal;        // why nothing was written: the period is no longer open, or an item's balance moved
    QString changedItem;    // the item whose balance is no longer the one its line was decided against
    bool duplicate = false; // the number is borne by an adjustment of the period
    QString replacement;    // the next free number, for a duplicate
    bool voucherWritten = false;
    QString voucherNo; // drawn inside the save
};

// The description of a direction: "财务库存入库调整" / "财务库存出库调整".
QString AdjustmentDescription(bool isIn);
// The sum of the lines' amounts, rounded to 2 after each addition.
double AdjustmentTotal(const QList<AdjustmentLine>& lines);
// The next adjustment number of a day in the period: the day's eight digits
// and the highest serial of that day's adjustments plus 1, compared as numbers
// and kept in the width of that serial; "001" for the day's first.
QString NextAdjustmentNo(Connection& conn, const QString& dateText, int year, int period);
// An item's balance in the ledger of the period now (its first row, the one
// every reader finds; 0 and 0 without one): what an adjustment line is
// decided against and what its save compares.
LedgerBalance AdjustmentLedgerReading(Connection& conn, const QString& itemId, int year, int period);
// The refusal of a line whose item's balance moved since it was read.
QString LedgerChangedText(const QString& itemId);
// Whether an adjustment of the period already bears the number.
bool AdjustmentNumberUsed(Connection& conn, const QString& number, int year, int period);

// Saves an adjustment of the period in one transaction: the two-line voucher
// (drawn here, under the next number of its word) when asked and the total is
// not 0, one movement of kind 15 or 16 per line and the balance rows moved
// with their unit cost recomputed. A period that is no longer the book's open
// current one is refused (nothing written, the refusal given), and so is a
// number already used (nothing written, the replacement proposed) and a line
// whose item's balance is no longer the one the line was decided against
// (another copy of the program, or a document, moved it since: nothing
// written, no voucher number drawn, LedgerChangedText and the item given).
// Throws DbError on failure, having rolled everything back.
AdjustmentSaveResult SaveAdjustment(Connection& conn, const Adjustment& adj, const QString& userName, int year,
                                    int period);

// The default accounts of an in-adjustment by the book's industry (aGLInfo.Calling):
// "商品流通" debits 1243 and credits 1911, "工业企业" credits 1243; codes the
// period does not hold are left empty.
struct AdjustAccounts {
    QString debitId, debitName, creditId, creditName;
};
AdjustAccounts DefaultAdjustAccounts(Connection& conn, int year, int period);
