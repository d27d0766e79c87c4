#pragma once
// frmMUser "用户管理": the users of the book, all or one group, counted and
// printed; a double-click opens the user in frmMUserSet.
#include "common/kit/work_window.h"

class FlexGrid;
class QLabel;
class QRadioButton;

class frmMUser : public WorkWindow {
    Q_OBJECT
public:
    explicit frmMUser(QWidget* parent = nullptr);

    QRadioButton* optAllUser = nullptr;
    QRadioButton* optAdmin = nullptr;
    QRadioButton* optCustom = nullptr;
    FlexGrid* vsF1 = nullptr;
    QLabel* lblPrompt = nullptr;

    void UserListLoad();
    void UserGridFormat();
    void kvbGroup_Click(int index) override;
    // Enter goes on from the options to the list and back, as Tab does; the
    // list opens a user by double-click only.
    void Form_KeyPress(int& keyAscii) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OpenUser();
};
