#pragma once
// The statements of the sales statistics query and of the receivables list,
// built from what the windows hold, and the look-ups of the condition grid.
// No widgets: benchmarks and tests call them on their own books.
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

enum class SalesQueryMode { ByCustomer, ByItem };

// One row of the condition grid below its header: the operator word
// (column 2) and the value (column 3).
struct QueryCondition {
    QString op;
    QString value;
};

// The row kinds of the condition grid (rows counted from 1, the header is 0).
bool IsDateConditionRow(SalesQueryMode mode, int row);
bool IsLookupConditionRow(SalesQueryMode mode, int row);
bool IsComparisonConditionRow(SalesQueryMode mode, int row);
// A value cell that takes only digits: the comparison rows and, by
// customer, the empty last row.
bool TakesNumberKeys(SalesQueryMode mode, int row);

// The keywords of the condition rows (index 0 is row 1) and the operator a
// row starts with (empty where the user chooses it).
QStringList ConditionKeywords(SalesQueryMode mode);
QString StartOperator(SalesQueryMode mode, int row);

// "等于" "=", "大于" ">", "小于" "<", "大于等于" ">=", "小于等于" "<="; empty for
// any other text.
QString OperatorSymbol(const QString& word);
// A comparison value the statement can take as a number: digits with at
// most one point and at least one digit ("12", "12.5", ".5", "5.").
bool IsComparisonNumber(const QString& value);

// The statement of the mode from the condition rows (element 0 is row 1).
// A row counts only when its operator and its value are both filled; date
// and lookup values go between apostrophes (apostrophes doubled), comparison
// values as numbers, and a comparison value that is no number is left out.
QString SalesQueryStatement(SalesQueryMode mode, const QVector<QueryCondition>& conditions);

// The look-up of a text typed into a lookup row: the name (or the order
// number) of the first row found, or a null text when none is. The text is
// bound as typed, blanks and all.
QString LookupConditionText(Connection& conn, SalesQueryMode mode, int row, const QString& typed);
// The picker list of a lookup row and the element of the pick the cell takes.
QString LookupPickerSql(SalesQueryMode mode, int row, int* resultElement);
// The picker list of the operator words.
QString OperatorPickerSql();

// The receivables list: the receivables view (依据订单) or the
// shipment-basis view (依据发货).
QString ReceivablesStatement(bool byShipment);

// The sum of money texts as fixed-point money with four decimals. False when
// the sum cannot be formed (it overflows); texts that read as no number
// count 0.
bool SumMoneyFixed4(const QList<QStringView>& values, double* total);
bool SumMoneyFixed4(const QStringList& values, double* total);
// "总应收款 ￥12,345.60" or "总发货金额 ..."; "###########" in place of the
// number when the sum overflows. The texts may be views of a grid's cells.
QString ReceivablesTotalText(bool byShipment, const QList<QStringView>& values);
QString ReceivablesTotalText(bool byShipment, const QStringList& values);
