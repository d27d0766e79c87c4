/*
 * Declares a window that is either locked for viewing or open for editing, with editing_ as the
 * switch between the two. The controls are public members filled by the constructor, while the
 * stamp of the loaded row stays private.
 */
#pragma once
// frmMMyInfo "单位信息": the company row cMyInfo with its four default tax
// items, and the taxpayer kind of the book shown read-only.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class IndexTab;
class QLabel;
class QLineEdit;
class kvText;

class frmMMyInfo : public WorkWindow {
    Q_OBJECT
public:
    explicit frmMMyInfo(QWidget* parent = nullptr);

    IndexTab* vsIT = nullptr;
    QLineEdit* txtEname = nullptr;
    kvText* kvtProvince = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtEAddress = nullptr;
    QLineEdit* txtEpost = nullptr;
    QLineEdit* txtEman = nullptr;
    QLineEdit* txtEphone = nullptr;
    QLineEdit* txtEtaxNo = nullptr;
    QLineEdit* txtEBankName = nullptr;
    QLineEdit* txtEBankNo = nullptr;
    QLabel* lblCallingProperty = nullptr;
    // These boxes show the names of tax items; the codes to be saved are kept in their control
    // tags.
    kvText* kvtCrpIncomTax = nullptr;
    kvText* kvtValueAddedTax = nullptr;
    kvText* kvtSalesTax = nullptr;
    kvText* kvtSalesAppendTax = nullptr;
    QLabel* LblCrpIncomTax = nullptr;
    QLabel* LblValueAddedTax = nullptr;
    QLabel* LblSalesTax = nullptr;
    QLabel* LblSalesAppendTax = nullptr;

    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;
    bool Editing() const { return editing_; }

    void LoadMyInfo();
    bool SaveMyInfo();
    // Checks the focused tax box before calling SaveMyInfo; false means nothing was saved and the
    // window should stay open.
    bool SaveFromToolbar();
    void EditMyInfo();
    void PickDefaultTax(kvText* field, QLabel* rateLabel);
    void ResolveDefaultTax(kvText* field, QLabel* rateLabel);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ResolveFocusedTax();
    void PickProvince();
    QLabel* RateLabelOf(kvText* field) const;

    // Also on for a moment during loading, so that the stored tax codes are resolved.
    bool editing_ = false;
    LoadedRows loaded_; // the stored row shown, as loaded or last saved here
};
