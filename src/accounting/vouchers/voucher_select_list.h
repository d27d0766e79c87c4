#pragma once
// The batch posting list and the batch audit list are twins: the same layout,
// filters, selection handling and opening of a voucher. This base holds what
// they share; each window gives its words, its flags and its rules.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class kvText;
class QCheckBox;
class QLabel;

class VoucherSelectList : public WorkWindow {
    Q_OBJECT
public:
    kvText* kvtMonth = nullptr;
    kvText* kvtAVoucherWord = nullptr;
    kvText* kvtAVoucherNoUp = nullptr;
    kvText* kvtAVoucherNoDown = nullptr;
    QCheckBox* chkDone = nullptr; // chkUnchecked ("含已登账凭证") or chkChecked ("含已审核凭证")
    QCheckBox* ChkSelect = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblYear = nullptr;
    QLabel* lblNumbers = nullptr;

    void kvbGroup_Click(int index) override;
    void LoadList();
    void FormatGrid(bool empty);
    virtual void ApplySelection() = 0;
    // Column 6 of a row by a click or Space, and by a double-click.
    void ToggleRow(int row);
    void DoubleClickRow(int row, int col);
    void Form_KeyPress(int& keyAscii) override;

protected:
    // posting: true for the posting list, false for the audit list.
    VoucherSelectList(bool posting, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    QVector<struct VoucherChoice> Choices() const;

    bool posting_;

private:
    // The content of each listed voucher when the list read it (row r is
    // listed_[r - 1]): the batch acts only on a voucher still as listed.
    QVector<LoadedRows> listed_;
    void Form_Load();
    void WordLookUp(bool fromEnter);
    bool loaded_ = false;
};
