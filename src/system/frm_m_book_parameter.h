/*
 * Declares a window whose constructor creates all the controls below, so the pointers are null
 * only until it has run.
 */
#pragma once
// frmMBookParameter "账套参数": the parameters fixed when the book was
// created, shown only.
#include "common/kit/work_window.h"

class QCheckBox;
class QLabel;

class frmMBookParameter : public WorkDialog {
    Q_OBJECT
public:
    explicit frmMBookParameter(QWidget* parent = nullptr);

    QLabel* lblYear = nullptr;
    QLabel* lblMonth = nullptr;
    QLabel* lblCalling = nullptr;
    QLabel* lblAccStruct = nullptr;
    QLabel* lblVoucherType = nullptr;
    QCheckBox* chkIsMustCheck = nullptr;
    QCheckBox* chkIsSameMan = nullptr;
    QCheckBox* chkIsCombine = nullptr;
    QLabel* lblDeptEncodeRule = nullptr;
    QLabel* lblItemCategoryRule = nullptr;
    QLabel* lblPricePrecison = nullptr;
    QLabel* lblQuantityPrecision = nullptr;

    // Can be called again to refresh the values, as it only sets texts and check marks; it returns
    // at once while gConn is null.
    void BookParameterLoad();
    void kvbGroup_Click(int index) override;
};
