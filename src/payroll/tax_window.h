#pragma once
// frmMTax2 "个人所得税设置": the income tax kinds with their brackets (a
// progressive kind) or their flat rate, above the list of every kind.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QLineEdit;
class QRadioButton;
class kvText;

class frmMTax2 : public WorkWindow {
    Q_OBJECT
public:
    explicit frmMTax2(QWidget* parent = nullptr);

    QLineEdit* txtTaxName = nullptr;
    kvText* kvtTaxCode = nullptr;
    kvText* kvtTaxBureau = nullptr;
    QLineEdit* txtNote = nullptr;
    QRadioButton* optProgress = nullptr;
    QRadioButton* OptScale = nullptr;
    QLineEdit* txtIncomeRate = nullptr;
    QLineEdit* txtIncomeNumber = nullptr;
    FlexGrid* vsF = nullptr;
    FlexGrid* vsFTaxType = nullptr;

    void kvbGroup_Click(int index) override;

    void TaxTypeLoad(const QString& codeOrName);
    void BracketGridSetup();
    void TaxFormClear();
    void TaxTypeListLoad();
    // True when saved.
    bool TaxTypeSave();
    bool SaveFromToolbar();
    void TaxTypeDelete();

    bool IsEditing() const { return editing_; }

protected:
    void Form_KeyPress(int& keyAscii) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BureauCheck();
    void BoundEdited(int row, int col);
    bool FieldsFilled() const;
    void StartOnFirstBracket();

    bool editing_ = true;
    QString loadedCode_;
    LoadedRows loaded_; // the stored kind shown, as loaded
};
