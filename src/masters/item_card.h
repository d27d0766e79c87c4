#pragma once
// frmIinvitem "货品档案": one item at a time, with the pages "基本信息" and
// "当前库存" (the item's stock per warehouse). States: a new item (every box
// open, the company's tax items proposed), browsing a loaded item (locked)
// and modifying it after "修改" (code, category and cost stay closed).
//
// Openers write a code into kvtitemid: the item list then calls DataRead;
// a document that lets its user create an item calls nothing. A code written
// while the card shows a loaded item clears the card first, so the shown
// item's values never go under another code.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class IndexTab;
class QCheckBox;
class QLabel;
class QLineEdit;
class kvText;

class frmIinvitem : public WorkWindow {
    Q_OBJECT
public:
    explicit frmIinvitem(QWidget* parent = nullptr);

    // Header.
    kvText* kvtitemid = nullptr;
    QLineEdit* txtna1 = nullptr;
    QLineEdit* txtspec = nullptr;
    kvText* kvtkind = nullptr; // text and tag: the category code
    QLabel* lblCat = nullptr;
    kvText* kvtSKind = nullptr; // text: the stock-in reason; tag: its type code
    QCheckBox* chkActive = nullptr;
    IndexTab* vsT = nullptr;
    // Page "基本信息".
    QLineEdit* txtUnit = nullptr;
    kvText* kvtSman = nullptr; // text and tag: the supplier code
    QLabel* lblSupplier = nullptr;
    kvText* kvtTax = nullptr;
    QLabel* lblSaleTax = nullptr;
    kvText* kvtPurchaseTax = nullptr;
    QLabel* lblPurchaseTax = nullptr;
    QLineEdit* TxtMax = nullptr;
    QLineEdit* txtmin = nullptr;
    QLineEdit* txtbarcode = nullptr;
    QLineEdit* txtNote = nullptr;
    QLineEdit* txtCost = nullptr;
    QLabel* lblCurrAmount = nullptr;
    QLabel* lblSalePrice = nullptr;
    QLabel* lblLowestPrice = nullptr;
    // Page "当前库存".
    FlexGrid* vshinfo = nullptr;
    QLineEdit* txtquantity = nullptr;
    QLineEdit* txtmoney = nullptr;
    QLineEdit* TxtDate = nullptr;

    void kvbGroup_Click(int index) override;

    // Loads the item whose code is in kvtitemid (only the stock page when the
    // box is empty).
    void DataRead();
    // True when the item was saved.
    bool ItemSave();
    bool SaveFromToolbar();
    void ItemDelete();
    void ItemCardClear();
    void ItemDefaultTaxLoad();
    void ItemCardSetEditable(bool editable);
    void ItemStockLoad();
    // A code the book lacks, brought from a document's line: a blank new item
    // under it. An item typed here and not saved is asked about first, as
    // before 新增; false when the card keeps that entry (the code not taken).
    Q_INVOKABLE bool StartItemWithCode(const QString& code);

    bool blnEditing = true;
    bool blnInNote = false;
    bool IsNewItem() const { return newItem_; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CodeEntered();
    void CodeLeft();
    void CodeChanged();
    void PickCode();
    void PickCategory();
    void PickInType();
    void PickSupplier();
    void PickTax(kvText* box, QLabel* rate);
    // A lookup box's check: false when a code typed there is not on file
    // (the box is then emptied).
    bool CheckCategory();
    bool CheckInType();
    bool CheckSupplier();
    bool CheckTax(kvText* box, QLabel* rate);
    bool RunCheckOf(QWidget* control);
    void NewItem();
    // The question before 新增 about an entry typed and not saved: false when
    // the card keeps the entry.
    bool EntryMayGo();
    void ModifyItem();

    short quantityDecimals_ = 0;
    short priceDecimals_ = 2;
    bool newItem_ = true;
    bool settingCode_ = false;
    QString loadedCode_;
    LoadedRows loaded_; // the stored item shown, as loaded
};
