#pragma once
// Reading vouchers for the viewers: a voucher of any year from the year's own
// tables (the working tables for the current year, the year archives for a
// closed one), and the date and amount texts of the voucher view.
#include "accounting/vouchers/voucher_records.h"

#include <QString>

class Connection;

// The tables of a year: "aVoucher" and "aMyAccList" for gCurYear, else the
// year's digits followed by "_aVoucher" and "_aMyAccList" (2005_aVoucher).
QString YearVoucherTable(int year);
QString YearAccTable(int year);
// A table name as SQL text; names that begin with a digit are quoted.
QString QuoteTable(const QString& table);

// A voucher of the year's tables: the header of its first row and its lines
// joined with the year's chart of that period only (an account renamed in
// another period does not double the line), in order of the line numbers.
// A missing table raises DbError.
VoucherRecord ReadYearVoucher(Connection& conn, const QString& voucherTable, const QString& accTable, int year,
                              int period, const QString& word, const QString& number);
// The voucher numbers of a word in a year and period, in numeric order.
QStringList YearVoucherNumbers(Connection& conn, const QString& voucherTable, int year, int period,
                               const QString& word);

// The text as a date "YYYY年MM月DD日"; a text that is no date comes back unchanged.
QString FormatDateCn2(const QString& text);
// The date clamped into the calendar month period of year (year or period
// below 1: gCurYear, gCurPeriod, written back). A period above 12 names no
// month: the text comes back as it was given.
QString GetPeriodRange(const QString& dateText, short& year, short& period);
// The amount with thousands separators, the decimals and the symbol before its
// first digit ("-￥1,234.50"); valueText becomes MoneyToNumText of itself.
QString FormatAmount(QString& valueText, int decimals, const QString& symbol);
// The names of the account's levels by gAccStruct, first level first, joined
// by "-", from any period of aMyAccList.
QString BuildAccFullName(Connection& conn, const QString& accID);
