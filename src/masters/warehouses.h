#pragma once
// frmIWareHouse "仓库维护": the entry form of one warehouse above the list of
// every warehouse. The window has three states: a new warehouse (the code
// box open), browsing a warehouse taken from the list or by its code (every
// box locked), and changing it after "修改" (the code box locked, so the save
// updates that row).
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class kvText;

class frmIWareHouse : public WorkWindow {
    Q_OBJECT
public:
    explicit frmIWareHouse(QWidget* parent = nullptr);

    kvText* kvtWareId = nullptr;
    QLineEdit* txtWareHouseName = nullptr;
    QLineEdit* txtWareHouseAddress = nullptr;
    QLineEdit* txtTelephone = nullptr;
    kvText* kvtPrincipal = nullptr; // text: the keeper's name; tag: the keeper's EmpID
    QLineEdit* txtMemo = nullptr;
    QCheckBox* chkDefault = nullptr;
    QCheckBox* chkUseFlag = nullptr;
    FlexGrid* vsFWare = nullptr;
    QLabel* lblCount = nullptr;

    void kvbGroup_Click(int index) override;

    void FillWarehouseGrid();
    void LoadWarehouseByCode();
    void ClearWarehouseForm();
    void NewWarehouse();
    void EditWarehouse();
    // True when the warehouse was saved.
    bool SaveWarehouse();
    bool SaveFromToolbar();
    void DeleteWarehouse();

    bool IsEditing() const { return editing_; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TakeListRow();
    // The keeper typed (a name or a code) as name and code; false when no
    // employee is it (the box is then emptied).
    bool KeeperLeft();
    void SetInputsLocked(bool locked);
    void PickWarehouse();
    void PickKeeper();

    bool editing_ = true;
    LoadedRows loaded_; // the stored warehouse shown, as loaded
};
