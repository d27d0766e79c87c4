#pragma once
// frmMLog "操作日志": the work log, all of it or a date range and a user,
// newest first, printed; administrators delete what the list shows.
#include "common/kit/work_window.h"
#include "system/system_records.h"

class FlexGrid;
class QLabel;
class QRadioButton;
class kvText;

class frmMLog : public WorkWindow {
    Q_OBJECT
public:
    explicit frmMLog(QWidget* parent = nullptr);
    ~frmMLog() override;

    QRadioButton* OptAll = nullptr;
    QRadioButton* Option2 = nullptr;
    kvText* kvTUser = nullptr;
    kvText* kvTDateBack = nullptr;
    kvText* kvTDateFront = nullptr;
    FlexGrid* vsFG_WorkLog = nullptr;
    QLabel* LblStat = nullptr;

    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;

    void WorkLogInit();
    void WorkLogStyle();
    void WorkLogHeader();
    void WorkLogFilterMode();
    void WorkLogLoad();
    void WorkLogPickUser();
    void WorkLogDelete();
    void WorkLogClear();
    // Runs one statement on the book outside any transaction.
    void WorkLogExecute(const QString& sqlText);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WorkLogFilter Filter() const;
    void DateBoxLeft(kvText* box);
    void PickDate(kvText* box);

    // What the list shows the rows of, as it was last read: all, or the
    // user and dates.
    WorkLogFilter shown_;
    bool closed_ = false;
    int entries_ = 0;
};
