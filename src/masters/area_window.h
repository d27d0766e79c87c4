#pragma once
// frmMArea "地区设置": the province and city tree that the cards' address
// fields pick from; a form for one area above the whole tree.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;
namespace partner {
class LeaveChecks;
}

class frmMArea : public WorkWindow {
    Q_OBJECT
public:
    explicit frmMArea(QWidget* parent = nullptr);
    ~frmMArea() override;

    void kvbGroup_Click(int index) override;
    bool Editing() const { return blnEditing; }

    QLineEdit* kvtAreaName = nullptr;
    kvText* kvtSuperArea = nullptr;
    QLabel* lblname = nullptr;
    kvText* kvtAreaID = nullptr;
    QLineEdit* TxtDescription = nullptr;
    FlexGrid* vsFGArea = nullptr;
    QLabel* lblTotal = nullptr;

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AreaGridHeader();
    void AreaClear();
    void AreaListLoad();
    bool AreaSave();
    bool SaveFromToolbar();
    void AreaDelete();
    void SuperAreaButton();
    // False when the province typed is not on file (the box is then emptied).
    bool SuperAreaValidate();
    void AreaIDButton();
    void AreaIDValidate();
    // Shows the stored area of the code, browsing; false when it is not on file.
    bool ShowArea(const QString& code);
    void AreaIDFocus();
    void GridDoubleClick();
    void Browse();

    bool blnEditing = true;
    bool changing_ = false; // an existing area unlocked by "修改"
    QString loadedName_;
    LoadedRows loaded_; // the stored area shown, as loaded
    partner::LeaveChecks* checks_ = nullptr;
};
