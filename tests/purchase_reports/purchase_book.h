#pragma once
// Rows of a small book for the purchase reports, written by SQL.
#include <QString>

class TestBook;

namespace pb {

void Supplier(TestBook& b, const QString& id, const QString& name);
void Item(TestBook& b, const QString& id, const QString& name, const QString& model = QString());
void Employee(TestBook& b, const QString& id, const QString& name);
void Order(TestBook& b, const QString& id, const QString& supplier, const QString& date, double total, double owed,
           bool audited = true, const QString& clerk = QStringLiteral("E1"));
void OrderLine(TestBook& b, const QString& order, int row, const QString& item, double qty, double amount);
// A goods receipt (in, type 1) or a purchase return (out, type 3) of an
// order with one line; the document's total is the line's amount.
void Receipt(TestBook& b, const QString& id, const QString& order, const QString& date, const QString& item,
             double qty, double amount);
void Return(TestBook& b, const QString& id, const QString& order, const QString& date, const QString& item,
            double qty, double amount);
// A purchase return document, settled as type ("冲减应付款", "退现金").
void ReturnBill(TestBook& b, const QString& id, const QString& order, double cost, const QString& type);

// Supplier S01 "东方五金" with the audited order PO1 of 2024年03月01日:
// 1,000.00 (lines A 10 × 60.00 and A 5 × 80.00), owing 300.00, clerk E1
// "王一"; a receipt of 600.00 and a return of 100.00 (1 of A) on it; returns
// of 200.00 "冲减应付款" and 50.00 "退现金". Supplier S02 "西城商行" with the
// audited order PO2 of 2024年02月10日: 300.00 (B 3 × 100.00), received in
// full on 2024年03月05日.
void Standard(TestBook& b);

} // namespace pb
