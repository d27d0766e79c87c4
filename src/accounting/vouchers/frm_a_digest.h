#pragma once
// frmADigest ("摘要维护"): the book's standard voucher summaries, a code and a
// phrase each, listed, added, changed, deleted one at a time and printed.
#include "common/kit/work_window.h"
#include "common/loaded_rows.h"

class FlexGrid;
class QLabel;
class QLineEdit;

class frmADigest : public WorkWindow {
    Q_OBJECT
public:
    explicit frmADigest(QWidget* parent = nullptr);
    QLineEdit* txtDigestID = nullptr;
    QLineEdit* txtDigestNote = nullptr;
    FlexGrid* vsF1 = nullptr;
    bool blnEditing = true;

    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;
    void LoadDigestList();
    void ClearDigest();
    bool SaveDigest();
    void DeleteDigest();
    void ModifyDigest();
    void PickRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    bool loaded_ = false;
    LoadedRows stamp_; // the stored phrase shown, as loaded
};
