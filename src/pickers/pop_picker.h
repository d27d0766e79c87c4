#pragma once
// The code and name pickers: frmPop lists the rows of a SELECT on the open
// book, frmGPop the rows of a SELECT on the system database. Both drop down
// under the field that asked (MenuPopup), search one column, and close
// themselves when the pointer stays away for more than 3 seconds until a
// search box has had the focus.
//
// How a window picks a code and a name:
//
//     gPopSQL = "SELECT shipwayID as 代码, shipway as 运输方式 FROM gShipVia ";
//     ShowPopPicker(this);                    // modal; returns when it closed
//     if (gPopResult.value(0).toBool()) {
//         field->SetText(gPopResult[2].toString());       // the name
//         SetControlTag(field, gPopResult[1].toString()); // the code
//     }
//
// or, setting the members itself (the field still has the focus):
//
//     frmPop* pop = frmPop::Instance();
//     pop->appMod = ControlTag(this);
//     pop->myForm = this;
//     pop->MenuPopup();        // optional: loads and places the picker
//     ui::ExecModal(pop);
//
// The list opens on its first row, shown selected, with the keyboard in it:
// Enter as it opens picks that row, and the arrows move from it.
//
// gPopResult after the picker closed (both pickers): a pick (double click or
// Enter on a data row) gives C + 2 elements, C being the number of columns:
// true, the row's cell texts as the list shows them, then an empty text. Any
// other way out ("退出", Ctrl+Q, the automatic closing, the window
// system's close, an empty list, an empty gPopSQL or a SELECT the database refuses)
// gives exactly (false, ""). The picker writes no table.
//
// frmGPop is opened the same way over gSysConn; to change its list before
// showing (hide the code column), call Load() first:
//
//     frmGPop* g = frmGPop::Instance();
//     g->appMod = ControlTag(this); g->myForm = this;
//     g->Load(); g->vsFG->SetColHidden(1, true);
//     ui::ExecModal(g);
#include "common/kit/work_window.h"
#include "pickers/drop_down.h"

#include <QPointer>
#include <QString>

class kvText;
class FlexGrid;
class PictureBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;

// The body frmPop and frmGPop share: controls, sizing, search, buttons,
// keys and automatic closing.
class PopListWindow : public WorkDialog {
    Q_OBJECT
public:
    // Set by the caller before the picker loads.
    QString appMod;           // the caller's area key: colours of list, strips and buttons
    QPointer<QWidget> myForm; // the calling window; the picker drops from its active control

    // Controls (PicTop, Line1 and kvbGroup come with the window kit).
    PictureBox* Picture1 = nullptr;
    FlexGrid* vsFG = nullptr;
    PictureBox* Picture2 = nullptr;
    QLabel* lblBy = nullptr;
    QLineEdit* txtBy = nullptr;
    QLabel* lblColumn = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* txtContent = nullptr;
    QFrame* Shape1 = nullptr;
    QFrame* Shape2 = nullptr;
    QTimer* Timer1 = nullptr;

    // The window's load: fills, sizes and places the list, moves the pointer
    // into it and arms the automatic closing. Runs once; showing the window
    // or MenuPopup runs it when it has not run yet.
    void Load();
    bool IsLoaded() const { return loaded_; }
    // True when the list could not be read (no SELECT, or the database
    // refused it); the window then closes without showing.
    bool LoadFailed() const { return failed_; }

    // Places the picker under myForm's active control (loads it first).
    void MenuPopup();
    // 0 "退出" (nothing picked, closes), 1 "查找" (next row of the search
    // column holding the search text), 2 "清除" (empties the search text).
    void kvbGroup_Click(int index) override;
    // One tick of Timer1 (the automatic closing).
    void Timer1_Timer();

    int SearchCol() const { return searchCol_; }
    int SearchRow() const { return searchRow_; }
    QWidget* TargetControl() const { return target_.control; }
    qint64 LastInsideTime() const;

    int exec() override;
    void setVisible(bool visible) override;

protected:
    PopListWindow(int widthLimit, QWidget* parent);
    // Fills vsFG from gPopSQL; false when the SELECT could not be read.
    virtual bool FillList() = 0;
    // Sets txtBy once the list is filled.
    virtual QString FirstSearchColumn(int columns) const = 0;
    // The picked result of the current row (false, "" without a data row).
    void PopSetResult();
    // Closes the window: the result stays as it was set.
    void Unload();
    // Enter pressed anywhere in the window (frmGPop closes with a pick).
    virtual bool EnterPicks() const { return false; }

    void Form_KeyPress(int& keyAscii) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    int searchRow_ = 0;

private:
    void SetUpButtons();
    void SizeAndPlace();
    void Search();
    void Close(bool picked);

    const int widthLimit_;
    bool loaded_ = false;
    bool loading_ = false;
    bool failed_ = false;
    int searchCol_ = 0;
    DropTarget target_;
    DropDownTimer* closer_ = nullptr;
};

// The code and name picker over the open book (gConn).
class frmPop : public PopListWindow {
    Q_OBJECT
public:
    explicit frmPop(QWidget* parent = nullptr);
    // The window's one instance, made when none is loaded.
    static frmPop* Instance();

    // Reads gPopSQL on gConn into the list: the field names as titles, each
    // cell the text of FieldValue, data cells aligned by the field's type.
    void PopLoad();
    using PopListWindow::PopSetResult;

protected:
    bool FillList() override;
    QString FirstSearchColumn(int columns) const override;
};

// The code and name picker over the system database (gSysConn).
class frmGPop : public PopListWindow {
    Q_OBJECT
public:
    explicit frmGPop(QWidget* parent = nullptr);
    static frmGPop* Instance();

    // Binds the list to the rows of gPopSQL on gSysConn (FlexGrid::SetDataSource).
    void GPopLoad();

protected:
    bool FillList() override;
    QString FirstSearchColumn(int columns) const override;
    bool EnterPicks() const override { return true; }
    void closeEvent(QCloseEvent* event) override;

private:
    bool rowChosen_ = false; // the current row was moved since the list was filled
};

// Opens frmPop for the window's active control: appMod from the window's
// tag, myForm the window, shown modally unless it is already showing.
// Nothing happens without a window.
void ShowPopPicker(QWidget* form);

// Shows the picker for sql (code first, name second) over the form; on a
// choice the box shows the name and keeps the code in its tag. True when a
// row was taken.
bool PickCodeAndName(QWidget* form, kvText* box, const QString& sql);

// Puts the first row of sql (code first, name second) into the box the same
// way: the name shown, the code in its tag; both empty without a row.
void TakeFirstCodeAndName(kvText* box, const QString& sql);

// The not-picked result (false, "").
void SetPopNotPicked();
