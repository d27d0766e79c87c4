#pragma once
// The multi-package note pop-up: an item's package note ("箱#1~盒#10~个#12~")
// shown as conversions, one per row ("1 箱 = 10 盒"), edited in place and
// built back into a note when the pop-up closes. Nothing is written to the
// book; the opener decides what to do with the note.
//
//     frmImulti* m = new frmImulti;      // or frmImulti::Instance()
//     m->appMod = ControlTag(this);
//     m->strNo = note;                   // read when the window loads
//     m->mForm = this;
//     m->Load();
//     m->myResize(0);                    // sizes it and drops it under the active control
//     ui::ExecModal(m);
//     note = m->strmulti;                // unchanged when no row was complete
//     smallest = m->strubound;
//
// Only digits reach the factor column; Enter moves on as Tab does; Escape
// (in any column but the factor column) and a double click close it, and so
// does the pointer staying off it for more than a second.
#include "common/kit/work_window.h"
#include "pickers/drop_down.h"

#include <QPointer>
#include <QString>

class FlexGrid;
class QTimer;

class frmImulti : public WorkDialog {
    Q_OBJECT
public:
    explicit frmImulti(QWidget* parent = nullptr);
    static frmImulti* Instance();

    QPointer<QWidget> mForm;  // the opener; myResize places the pop-up under its active control
    QPointer<QWidget> myctrl; // that active control, set by myResize
    QString appMod;           // the opener's area key: the grid's colours
    QString strNo;            // the note to show, read when the window loads
    QString strmulti;         // the note built from the grid when the window closed
    QString strubound;        // the unit of the last complete row then

    FlexGrid* vsFlexGrid1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The window's load: the grid filled from strNo and set up; runs once.
    void Load();
    // Sizes the grid and the window and drops it under mForm's active
    // control; without mForm the window closes. Hight is not used.
    void myResize(int Hight = 0);
    void Timer1_Timer();
    qint64 LastInsideTime() const;

    void Form_KeyDown(int& keyCode, int& shift) override;
    void Form_KeyPress(int& keyAscii) override;

    int exec() override;
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FillFromNote(const QString& note);
    void BuildNote();

    bool loaded_ = false;
    bool unloaded_ = false;
    DropDownTimer* closer_ = nullptr;
};
