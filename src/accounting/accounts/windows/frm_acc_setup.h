#pragma once
// frmAccSetup "科目维护": the chart of accounts of the current period as an
// outline, by class tab or all at once, down to a chosen level, with the
// totals of the first-level accounts; opens the account editor.
#include "common/kit/work_window.h"

class FlexGrid;
class IndexTab;
class QLabel;
class QLineEdit;
class QRadioButton;

class frmAccSetup : public WorkWindow {
    Q_OBJECT
public:
    explicit frmAccSetup(QWidget* parent = nullptr);

    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;
    void ListAccountsByClass(int tab);
    void ListAllAccounts();

    QRadioButton* OptAll = nullptr;
    QRadioButton* optSel = nullptr;
    IndexTab* vsi = nullptr;
    QLineEdit* txtCount = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblAccBal = nullptr;
    QLabel* lblCurBal = nullptr;

    short intClassTab = 0;
    bool blnResetTab = true;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void List(const QString& classFilter);
    void SheetStyle();
    void CountLostFocus();
    void Reload();
    void OpenEditor(const QString& code);
};
