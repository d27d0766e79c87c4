#pragma once
// frmSRegion "销售区域": the tree of sales regions of any depth, with the
// base-level flag; a form for one region above the whole tree.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class kvText;
namespace partner {
class LeaveChecks;
}

class frmSRegion : public WorkWindow {
    Q_OBJECT
public:
    explicit frmSRegion(QWidget* parent = nullptr);
    ~frmSRegion() override;

    void kvbGroup_Click(int index) override;
    QString State() const { return strState; }

    kvText* kvtSuperRegion = nullptr;
    QLabel* LabName = nullptr;
    kvText* kvtRegionID = nullptr;
    QLineEdit* kvtRegionName = nullptr;
    QLineEdit* TxtDescription = nullptr;
    QCheckBox* chkRegion = nullptr;
    FlexGrid* vsFGRegion = nullptr;
    QLabel* lblTotal = nullptr;

protected:
    void Form_KeyPress(int& keyAscii) override;

private:
    void RegionGridHeader();
    void RegionClear();
    // RegionClear for the next region typed: the keyboard on the first field.
    void NewRegion();
    void RegionSetState(const QString& stateWord);
    void RegionListLoad();
    bool RegionSave();
    bool SaveFromToolbar();
    void RegionDelete();
    void SuperButton();
    // False when the superior typed is not on file and its picker gave none.
    bool SuperValidate();
    void RegionIDButton();
    void RegionIDValidate();
    // Shows the stored region of the code, locked; false when it is not on file.
    bool ShowRegion(const QString& code);
    void GridDoubleClick();

    QString strState;
    LoadedRows loaded_; // the stored region shown, as loaded
    partner::LeaveChecks* checks_ = nullptr;
};
