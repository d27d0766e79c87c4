#pragma once
// The package-unit drop-down of a line's quantity cell: the quantity broken
// down into the item's package units, one row per unit with its count, and a
// total row in the smallest unit. The user types counts; closing hands the
// total back to the calling window through its tag.
//
// How a document window opens it from the quantity cell (which has the focus):
//
//     const QString note = ...;                        // iItem.MultiPackageNote
//     const double base = qty * GetUnitFactor(unit, note);
//     frmPItemUnit* u = frmPItemUnit::Instance();
//     u->appMod = ControlTag(this);
//     u->myForm = this;
//     u->SetTag(note + "@" + ConvertPackageQty(base, note));  // loads the window
//     u->ShowUnit();
//     ui::ExecModal(u);
//     const QString result = ControlTag(this);         // "125^个#125"
//     const QString total = result.mid(result.indexOf('#') + 1);
//     if (!total.isEmpty()) grid->SetTextMatrix(row, qtyCol, total);
//     SetControlTag(this, areaKey);                    // the window's own tag back
//
// AskPackageTotal below does all of this and gives back the total.
//
// The result is the running count in the unit of the last row with a count,
// "^", that unit, "#" and the total in the smallest unit. A breakdown without
// any unit gives "0^#": nothing after "#", so the caller keeps its quantity.
// The drop-down closes on a double click, on Escape, when another window
// becomes active, or when the pointer has been off it for more than a second;
// each close hands the total back (a count being typed included).
#include <QDialog>
#include <QPointer>
#include <QString>

#include "pickers/drop_down.h"

class FlexGrid;
class QTimer;

// Opens the drop-down under form for a quantity of base smallest units of an
// item with the package note, and gives back the total it hands back in the
// smallest unit ("" when no unit got a count: the caller keeps its quantity).
// The form's tag, through which the result comes, holds areaKey again after.
QString AskPackageTotal(QWidget* form, const QString& note, float base, const QString& areaKey);

class frmPItemUnit : public QDialog {
    Q_OBJECT
public:
    explicit frmPItemUnit(QWidget* parent = nullptr);
    static frmPItemUnit* Instance();

    QString appMod;           // the caller's area key: the grid's colours
    QPointer<QWidget> myForm; // the calling window: placed under its grid, result into its tag

    FlexGrid* vsFG = nullptr;
    QTimer* Timer1 = nullptr;

    // The window's tag: the breakdown going in ("箱#1~盒#10~个#12~@1箱5个"),
    // the result when it has closed. Setting it loads the window.
    void SetTag(const QString& tag);
    QString Tag() const { return tag_; }

    // The window's load: the grid with its header row, colours; runs once.
    void Load();
    // Fills the unit rows and the total row from the tag, then recalculates.
    void ShowUnit();
    // The total from the counts; sizes and places the window and moves the
    // pointer into the grid.
    void Recalculate();
    void MenuPopup();
    void Timer1_Timer();

    // The rows of units (1 .. UnitRows()); the total row follows them.
    int UnitRows() const;
    qint64 LastInsideTime() const;

    int exec() override;
    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString ResultText() const;

    QString tag_;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool wasActive_ = false;
    DropTarget target_;
    DropDownTimer* closer_ = nullptr;
};
