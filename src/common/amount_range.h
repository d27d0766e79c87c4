#pragma once
// The range of an amount (a price, a line amount, a prepayment, a payment, a
// voucher's debit or credit, an opening balance, a salary amount): at most
// 99,999,999,999.99 in magnitude. Below it an amount and the sums the books
// make of such amounts stay exact to the cent in the doubles the program
// computes with; far above it (fifteen digits and more) the cents are lost.
// The windows refuse a larger amount at its box or cell (common/kit/amount_boxes.h);
// the record procedures refuse one inside their transaction, so no other path
// stores it.
#include "common/messages.h"

#include <QString>

#include <initializer_list>

inline constexpr double kLargestAmount = 99999999999.99;

// Whether the amount is within the range, to the cent (a sum that reaches the
// largest amount only by the doubles' error is within it). No number (NaN,
// infinity) is not.
bool AmountInRange(double value);

// The amount a box or a cell shows: the money sign, thousands separators and
// blanks are passed over, then the leading number is read as windows read it.
double AmountOfText(const QString& text);

// Throws DbError numbered kAmountOutOfRangeError (the old platform's overflow)
// with msg::AmountOutOfRange() when one of the amounts is out of range; the
// caller's transaction then rolls back. A number of its own, so that no window
// takes it for the engine's refusal of a duplicate (&H80004005).
inline constexpr int kAmountOutOfRangeError = 6;
void RefuseAmountsOutOfRange(std::initializer_list<double> amounts);
