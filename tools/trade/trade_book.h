#pragma once
// A trading company's book ready for the mixed trade: made on an open copy
// of the template Data.dat, in one transaction, as the new-book wizard, the
// master windows and the opening-balance window would leave it, and started.
//
//  - integrated mode, taxpayer 一般纳税人, voucher word 记, account structure
//    43222, quantities and prices with two decimals;
//  - the twelve periods of `year`, the book started in `startMonth` (the
//    current period, those before it closed) with its opening balances
//    (cash, bank, each customer's
//    receivable and each supplier's payable on its own sub-account, the stock
//    in 1243 equal to the stock ledger and to the warehouses, the capital
//    balancing them);
//  - the posting rules as a bookkeeper sets them for a trading company:
//    revenue and purchases at the order audit (1001, 2001), the cost of sales
//    (1006), the goods received at cost (2006), returns, counts and stock
//    slips (2003, 3001 to 3007), collections, payments (1002, 2002), cash
//    sales (1004), sales returns (1003), advances and claims (4001 to 4004);
//    1005 and 2005 off;
//  - customers C001.., suppliers S001.., items I001.. (sales tax 17 % on
//    2171002, purchase tax 17 % on 2171001), warehouses 01 (main) and 02,
//    staff 001 to 003, settlement methods 01 现金 and 02 转账支票, the cash box
//    and the bank account, and the expense category 01 差旅费 on 5502.
#include <QString>

class Connection;

struct TradeBookSpec {
    int year = 2024;
    int startMonth = 1;
    int customers = 6;
    int suppliers = 4;
    int items = 12;
};

// Writes the book on conn (a fresh template copy, the login state on it) and
// loads the book settings and the current period into the login state.
// Database errors go to the caller, with nothing written.
void SetUpTradeBook(Connection& conn, const TradeBookSpec& spec = {});
