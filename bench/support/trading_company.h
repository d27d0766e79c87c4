#pragma once
// The trading company of the benchmarks that run years of the mixed trade
// (tools/trade): its size and its business of a month. Header only, for the
// benchmarks that link the trade.
#include "trade/trade_book.h"
#include "trade/trade_driver.h"

// Some hundreds of customers and items, a few dozen suppliers.
inline TradeBookSpec TradingCompany(int year) {
    TradeBookSpec spec;
    spec.year = year;
    spec.customers = 240;
    spec.suppliers = 40;
    spec.items = 360;
    return spec;
}

// Some 850 documents a month.
inline TradeVolumes TradingCompanyMonth() {
    TradeVolumes v;
    v.purchaseOrders = 80;
    v.receipts = 100;
    v.purchaseReturns = 20;
    v.payments = 60;
    v.salesOrders = 120;
    v.shipments = 140;
    v.stops = 20;
    v.cashSales = 80;
    v.salesReturns = 20;
    v.collections = 100;
    v.stockIns = 20;
    v.stockOuts = 20;
    v.counts = 20;
    v.transfers = 20;
    v.advances = 20;
    v.claims = 20;
    return v;
}
