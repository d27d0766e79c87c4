#pragma once
// The frame the five ledger windows share: the accounting year with its
// archive tables, the period boxes with their picker and silent check, Enter
// to the next control, the hand-over to the print engine, the error shown
// when a query fails, and the work-log rows of opening and closing.
#include "accounting/ledgers/ledger_rows.h"
#include "common/kit/work_window.h"

#include <functional>
#include <initializer_list>

class FlexGrid;
class QLineEdit;
class QCheckBox;
class kvText;
struct DbError;

class LedgerWindow : public WorkWindow {
    Q_OBJECT
public:
    explicit LedgerWindow(QWidget* parent = nullptr);
    ~LedgerWindow() override;

    int BookYear = 0;
    QString AccTableName;
    QString VoucherTableName;
    QString PeriodTableName;

    QLineEdit* txtYear = nullptr;

    LedgerTables Tables() const;
    // The year box read at load and when it is left: an earlier year with
    // an archive keeps what was typed, anything else shows the current year.
    void ChooseBookYear();
    // The period picker of a period box over the year's period table.
    void PickPeriod(kvText* box);
    // The silent check: a blank box or a period the year does not hold gets
    // back lastPeriod; a held one shows the period as stored (03 becomes 3).
    void CheckPeriod(kvText* box, int lastPeriod);

    void Form_KeyPress(int& keyAscii) override;
    void kvbGroup_Click(int index) override;

    // The caption the window was set up with.
    QString Caption() const { return caption_; }

protected:
    // InitForm with the words and the caption, then the frame's size (a
    // window's own step before the sizing runs in between).
    void SetUpFrame(const QString& caption, const QString& words, const std::function<void()>& beforeSizing = {});
    // Makes the year box and its label at the given place.
    void MakeYearBox(int left, int top);
    // A period box: key filter (digits only), longest text 2, picker.
    kvText* MakePeriodBox(const QString& name, int left, int top, int width = 615);
    // The query of the window ("查询").
    virtual void RunQuery() = 0;
    // The print hand-over ("打印").
    virtual void PrintLedger() = 0;
    // Fills grid rows from firstRow with the built rows, drawing off.
    static void FillRows(FlexGrid* grid, int firstRow, const LedgerRows& rows, int cols);
    // The money columns of a ledger: every amount with its cents
    // ("#,##0.00"), on screen and printed; a cell the window leaves empty for
    // an amount of 0 stays empty.
    static void FormatAmountColumns(FlexGrid* grid, std::initializer_list<int> cols);
    // "错误号: … 错误描述: …" once; the window stays usable.
    static void ShowQueryError(const DbError& e);
    // PrintGrid with the frame's fixed arguments.
    void HandToPrinter(const QString& key, int mode, FlexGrid* grid, int headingRows, int textCount,
                       const QString& texts, const QString& merges = QString());
    void closeEvent(QCloseEvent* event) override;

    // Set while a build runs: nothing may start another one.
    bool building_ = false;

private:
    QString caption_;
};
