#pragma once
// frmICheckPost "盘盈盘亏处理": one saved count sheet at a time. An
// unprocessed sheet with lines is open for processing (处理数, 盈(亏)原因, the
// approver and the note); 保存 posts it into stock. A processed sheet is shown
// locked with what was processed.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;
struct PostInput;

class frmICheckPost : public WorkWindow {
    Q_OBJECT
public:
    explicit frmICheckPost(QWidget* parent = nullptr);
    ~frmICheckPost() override;

    kvText* kvTxtCheckNo = nullptr;
    QLabel* lblCheckDate = nullptr;
    QLabel* lblWhName = nullptr;
    QLabel* lblMaker = nullptr;
    kvText* kvtCheckMan = nullptr;
    QLineEdit* txtMemo = nullptr;
    FlexGrid* vsFlgList = nullptr;

    bool blnProcessing = false;
    bool blnProcessed = false; // the sheet shown has been processed
    QString strLoadedNo;

    void kvbGroup_Click(int index) override;

    // Shows the sheet whose number stands in kvTxtCheckNo.
    void dataLook();
    // Writes the number into kvTxtCheckNo and shows that sheet (the stock
    // ledger's drill-down).
    Q_INVOKABLE void dataLook(const QString& number);

    void ClearCheckPost();
    void FormatPostGrid();
    void BlankZeroPostQty();
    bool PostSurplusShortage();
    bool SaveFromToolbar();
    void DeleteCheckSheet();
    void kvTxtCheckNo_Validate();
    void kvtCheckMan_Validate();

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    PostInput InputFromWindow() const;
    void PickSheet();
    void PickApprover();
    void CellEntered();
    void CellLeft();
    void GridKeyDown(int& keyCode, int shift);
    void GridMouseDown();

    int intQtyDecimals = 2;
    int intPriceDecimals = 2;
};
