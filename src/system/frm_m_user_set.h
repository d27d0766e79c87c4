#pragma once
// frmMUserSet "用户权限管理": the users of the book with their group,
// password, linked employee and rights per menu node (the rights grid vsF1).
#include "common/kit/work_window.h"
#include "system/system_records.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class kvText;

class frmMUserSet : public WorkWindow {
    Q_OBJECT
public:
    explicit frmMUserSet(QWidget* parent = nullptr);

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtPasswordAgain = nullptr;
    kvText* kvUserGroup = nullptr;
    kvText* kvEmpID = nullptr;
    QLabel* lblEmpName = nullptr;
    QLabel* lblInfo = nullptr;
    FlexGrid* vsF1 = nullptr;

    // Shows a stored user locked; an administrator's name becomes "system"
    // in the caller's variable (his rights are the master list).
    void ShowData(QString& strUserName);
    void kvbGroup_Click(int index) override;
    void Form_KeyPress(int& keyAscii) override;

    bool Editing() const { return editing_; }
    QString Mode() const { return mode_; }

    // The rights grid.
    void LoadMasterRights();
    void BindRightsGrid(const QString& userName);
    void FormatRightsGrid();
    void ShowRightsTree();
    bool HasReadableRow() const;
    QVector<RightsRow> GridRights() const;
    void ApplyRightsEdit(int row, int col);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Activated();
    bool CanModifyUser(const QString& group, const QString& userName) const;
    bool AddUser(const QString& name);
    bool ModifyUser(const QString& name);
    void DeleteUser();
    void ClearUserWindow();
    void SaveWord();
    void SaveFromToolbar();
    void StartNewEntry();
    void SetGridEditableByState();
    void FillGrid(const QVector<RightsRow>& rows);
    void PickEmployee();
    // False when the code typed named no employee: emptied and asked again.
    bool EmployeeLeft();
    // The two passwords compared as 确认密码 is left: when they differ, the
    // message, both emptied, and the keyboard back in 密码.
    bool PasswordsAgree();
    void PickGroup();
    void ShowGroupInfo(const QString& group);
    UserEntry Entry() const;

    bool editing_ = true;
    QString mode_ = QStringLiteral("新增");
    QString modifyTarget_; // the user "修改" was allowed on
    LoadedRows loaded_;    // the stored user shown, as loaded
    QString groupOnFocus_;
    bool closingAsked_ = false;
};
