#pragma once
// What every work window has for the window kit: the top bar PicTop, the
// separator Line1 under it, the toolbar array kvbGroup (element 0, the "退出"
// button, made with the window; further elements made by FillToolbar) and the
// toolbar handler kvbGroup_Click, which acts on the caption of the pressed
// element. The host also sees every key stroke of its window before the
// control that has the focus (Form_KeyDown, Form_KeyPress) and recolours its
// text boxes on every focus change (SetFocusColor).
//
// WorkWindow and WorkDialog (work_window.h) are the two hosts; a window
// derives from one of them and overrides kvbGroup_Click.
#include <QFrame>
#include <QVector>

class kvButton;
class PictureBox;
class QWidget;

class ToolbarHost {
public:
    virtual ~ToolbarHost();

    PictureBox* PicTop = nullptr;
    QFrame* Line1 = nullptr;
    QVector<kvButton*> kvbGroup;

    // The toolbar handler, called with the index of the pressed element (by a
    // click or by ToolbarKeyDown). The default acts on "退出" (closes the
    // window) and "帮助" (sends F1, the help key); windows override it and
    // pass on the words they leave alone.
    virtual void kvbGroup_Click(int index);

    // Key strokes of the window, before its controls see them. keyCode set
    // to 0 (or keyAscii set to 0) keeps the key from the control; a changed
    // keyAscii reaches the control in place of the typed character. The
    // default Form_KeyDown presses toolbar buttons by Ctrl keys
    // (ToolbarKeyDown); the default Form_KeyPress lets every character pass.
    virtual void Form_KeyDown(int& keyCode, int& shift);
    virtual void Form_KeyPress(int& keyAscii);

    // Element index of kvbGroup, made when missing: a hidden copy of element
    // 0's design (font, colours, alignments, tag) named "kvbGroup_<index>",
    // in the top bar.
    kvButton* LoadButton(int index);
    // The caption of element index, or an empty text.
    QString ButtonCaption(int index) const;

    QWidget* HostWidget() const { return self_; }
    // Closes the window (its MDI frame when it has one).
    void CloseForm();

    // Whether focus changes recolour the window's text boxes (on by default).
    bool focusColoring = true;

    // Keeps the top bar and the separator as wide as the window.
    void LayoutFrame();

protected:
    explicit ToolbarHost(QWidget* self);

private:
    QWidget* self_;
};

// The host of a window, or nullptr when the window is not made with the kit.
ToolbarHost* AsToolbarHost(QWidget* form);

// Enter as Tab, the one rule of every entry window: the keyboard goes from
// the control that has it to the next control of the window in tab order
// that takes typed text (shown, enabled, reached by Tab), past every control
// that takes none (enter_stops.h: options, check boxes, buttons, lists and
// grids that take no key) but one whose own Enter acts. The tabs of a page
// control are no stop: Enter goes on into the fields of the page, and a
// value typed after it lands in the field that follows. backwards walks the
// order the other way. Past the last field Enter comes round to the first,
// but not onto a box marked by MarkEntryName while it takes typing and
// holds text, where the keys typed next would replace what names the entry:
// the keyboard then stays in the last field; from a code box whose code was
// taken, or a control that takes no typed text, it comes round past that box
// to the next field instead. False when no other control takes the
// keyboard; a control passed by is then not left with it: the keyboard stays
// where it was.
bool FocusNextField(QWidget* form, bool backwards = false);
// The same for the Tab key a window handles itself: past the last field
// round to the first, whatever it holds, as Tab goes.
bool FocusNextTabStop(QWidget* form);
// The same forward, but only on to a control that follows in the window's
// order: past the window's last field the keyboard does not come round to
// its first (a document's number, where the keys typed next would replace
// what names the document). False when none follows.
bool FocusFollowingField(QWidget* form);
// Marks a window's first field whose text the keys typed next must not
// replace: the box that names the entry (a document's number, a card's
// code), or one that places it (销售区域's superior region). Enter past the
// last field does not come round to it while it holds text.
void MarkEntryName(QWidget* box);
// The first control of form that Tab and Enter stop on; nullptr when it has
// none.
QWidget* FirstField(QWidget* form);

// A Tab key as the user presses it, to the control of `within` that has the
// keyboard (else to `within` itself): in a grid's cell editor the edit ends
// as Tab ends it, then the grid moves on as Tab moves.
void SendTab(QWidget* within);
