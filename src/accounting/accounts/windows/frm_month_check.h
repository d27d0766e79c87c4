#pragma once
// FrmAMonthCheck "期末结转": closes the current period (and at its last
// period the year) by its one command 结账.
#include "common/kit/work_window.h"

class QGroupBox;
class QLabel;

class FrmAMonthCheck : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmAMonthCheck(QWidget* parent = nullptr);

    void kvbGroup_Click(int index) override;
    void CloseMonth();

    QLabel* lblPeriod = nullptr;
    QGroupBox* Frame1 = nullptr;
    QVector<QLabel*> Label2;

    short intLastPeriod = 0;
    bool blnBackupCancelled = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPeriod();
};
