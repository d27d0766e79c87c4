#pragma once
// The year and month boxes of the salary windows: the open period's year and
// month at start (ProposedDate), digits only (the month's first digit 1 to 9,
// at most two), the month picker on the box's button, and the month brought
// into 1 to 12 when the box is left (below 0 gives 1, above 12 gives 12).
// Each change is signalled once, so a window reacts as it needs.
#include <QObject>

class QLineEdit;
class QWidget;
class kvText;

class SalaryMonthPair : public QObject {
    Q_OBJECT
public:
    // Makes the two boxes with their captions on the window at (left, top) in
    // twips, named lblYear/txtYear and Label2/kvTPeriod.
    SalaryMonthPair(QWidget* window, int left, int top);

    QLineEdit* txtYear = nullptr;
    kvText* kvTPeriod = nullptr;

    // The whole-number value of each box (its leading digits; 0 when none).
    int Year() const;
    int Month() const;
    // The key filters, for the window's key-press handler: true when the
    // active control is one of the boxes (keyAscii then filtered).
    bool FilterKey(QWidget* active, int& keyAscii) const;
    // The clamp of the month box; emits MonthClamped.
    void MonthValidate();

signals:
    void MonthPicked();
    void MonthClamped();
    void YearLeft();

private:
    void PickMonth();
    QWidget* window_;
};
