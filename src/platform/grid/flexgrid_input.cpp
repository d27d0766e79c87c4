// Keyboard, mouse and focus input of the grid, and the in-cell editor.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include "platform/grid/flexgrid_impl.h"
#include "platform/grid/flexgrid_model.h"
#include "platform/grid/flexgrid_view.h"
#include "platform/os/box_rules.h"
#include "platform/os/focus_hold.h"
#include "platform/os/key_codes.h"
#include "platform/os/key_gate.h"
#include "platform/os/later.h"
#include "platform/os/save_run.h"
#include "platform/os/twips.h"
#include "platform/runtime/runtime.h"

namespace {

int KeyCodeOf(const QKeyEvent* e) { return keys::KeyCodeOf(e); }
int ShiftOf(Qt::KeyboardModifiers m) { return keys::ShiftMask(m); }

// The character code a key press types (its Unicode code point, of any
// script), or -1 when it types none.
int AsciiOf(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Escape: return 27;
        default: break;
    }
    const QList<uint> t = e->text().toUcs4();
    if (t.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return -1;
    return t.first() >= 32 ? int(t.first()) : -1;
}

QString CharOf(int code) {
    const char32_t c = char32_t(code);
    return QString::fromUcs4(&c, 1);
}

// A cell's text that is a value: neither blank nor a zero (the program shows
// "0" in a quantity or price the line has not been given).
bool HoldsValue(QStringView text) {
    const QStringView t = text.trimmed();
    double value = 0;
    return !t.isEmpty() && !(rt::ReadNumber(t, &value) && value == 0);
}

} // namespace

bool FlexGridImpl::Contains(QWidget* w) const { return w && (w == q || q->isAncestorOf(w)); }

void FlexGridImpl::FocusChanged(QWidget* old, QWidget* now) {
    const bool wasIn = Contains(old);
    const bool isIn = Contains(now);
    if (wasIn == isIn) return;
    // Given back within a move the grid never heard of (its window's frame,
    // clicked, handing the keyboard straight back): nothing changed for it.
    if (isIn && hasFocus_) return;
    // The keyboard gone to another window (another work window, a menu, a
    // message, a picker): no leaving of the grid, whose edit and its check
    // wait for the keyboard to come back.
    if (!isIn && ui::LeavesWindow(old, now)) {
        heldKeyboard_ = true;
        heldByModal_ = ui::InModalWindow(now);
        hasFocus_ = false;
        RepaintAll();
        return;
    }
    // Back from another window, a menu or another program: as it was left
    // (refilled meanwhile, still never on its headings). Back from a message
    // or picker over the window, the grid is told, as the window's work after
    // the answer expects.
    if (isIn && heldKeyboard_ && !heldByModal_) {
        heldKeyboard_ = false;
        hasFocus_ = true;
        OnDataRow();
        OnShownCol();
        RepaintAll();
        return;
    }
    heldKeyboard_ = false;
    if (isIn) {
        hasFocus_ = true;
        OnDataRow();
        OnShownCol();
        RepaintAll();
        emit q->GotFocus();
        return;
    }
    // Leaving the grid ends the edit as a Tab would.
    if (editing_ && !committing_) FinishEditing();
    hasFocus_ = false;
    RepaintAll();
    emit q->LostFocus();
}

// ---------------------------------------------------------------------------
// Keys on the grid (not in the editor)

void FlexGridImpl::ViewKeyPress(QKeyEvent* e) {
    if (editing_) {
        // A key for the cell being edited goes to its editor once. A key the
        // editor leaves comes up from it to here as the same event and goes
        // on to the window: handed back, it would go to and fro until the
        // stack ran out.
        if (e == declinedKey_) {
            declinedKey_ = nullptr;
            e->ignore();
            return;
        }
        QCoreApplication::sendEvent(editor_, e);
        e->accept(); // delivered, wherever the editor passed it on
        return;
    }
    QPointer<FlexGrid> self(q);
    int code = KeyCodeOf(e);
    const int shift = ShiftOf(e->modifiers());
    emit q->KeyDown(code, shift);
    if (!self) return;
    e->accept();
    if (code == 0) return;

    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    auto firstRow = [this]() { return NextShownRow(fixedRows_ - 1, 1); };
    auto lastRow = [this]() { return NextShownRow(Rows(), -1); };
    auto firstCol = [this]() { return NextShownCol(fixedCols_ - 1, 1); };
    auto lastCol = [this]() { return NextShownCol(Cols(), -1); };
    auto go = [this](int r, int c) {
        if (r >= 0 && c >= 0) MoveTo(r, c, r, c, true);
    };
    const int curRow = row_ < fixedRows_ ? fixedRows_ - 1 : row_;
    const int curCol = col_ < fixedCols_ ? fixedCols_ - 1 : col_;
    switch (e->key()) {
        case Qt::Key_Up: go(NextShownRow(curRow, -1), col_ < 0 ? firstCol() : col_); return;
        case Qt::Key_Down: {
            const int r = NextShownRow(curRow, 1);
            if (r >= 0 && StopAtLinesEnd(curRow, r) != curRow) go(r, col_ < 0 ? firstCol() : col_);
            return;
        }
        case Qt::Key_Left: go(row_, NextShownCol(curCol, -1)); return;
        case Qt::Key_Right: go(row_, NextShownCol(curCol, 1)); return;
        case Qt::Key_Home: ctrl ? go(firstRow(), firstCol()) : go(row_, firstCol()); return;
        case Qt::Key_End: ctrl ? go(StopAtLinesEnd(curRow, lastRow()), lastCol()) : go(row_, lastCol()); return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int step = e->key() == Qt::Key_PageDown ? 1 : -1;
            int r = curRow;
            int room = view_->viewport()->height();
            for (int next = NextShownRow(r, step); next >= 0; next = NextShownRow(r, step)) {
                room -= RowHeightPx(next);
                if (room < 0 && r != curRow) break;
                r = next;
            }
            if (step > 0) r = StopAtLinesEnd(curRow, r);
            if (r != curRow) go(r, col_ < 0 ? firstCol() : col_);
            return;
        }
        case Qt::Key_F2: StartEditing(true); return;
        default: break;
    }

    int ascii = AsciiOf(e);
    if (ascii < 0) return;
    emit q->KeyPress(ascii);
    if (!self || ascii == 0) return;
    // The window opened the editor on this key (a key that starts editing):
    // a BackSpace then acts in the editor as the typed characters do.
    if (editing_ && ascii == 8) {
        EditorTypeChar(ascii);
        return;
    }
    if (!editable_ || row_ < fixedRows_ || col_ < fixedCols_ || !model_->Valid(row_, col_)) return;
    if (ascii == 32 && IsBooleanCell(row_, col_)) {
        ToggleBoolean(row_, col_);
        return;
    }
    // A typed character opens the editor on the cell and goes into it.
    if (ascii < 32 || ShowsCellButton(row_, col_) || IsBooleanCell(row_, col_)) return;
    if (StartEditing(true)) EditorTypeChar(ascii);
}

void FlexGridImpl::ViewKeyRelease(QKeyEvent* e) {
    int code = KeyCodeOf(e);
    emit q->KeyUp(code, ShiftOf(e->modifiers()));
    e->accept();
}

bool FlexGridImpl::MoveByTab(bool forward) {
    if (Rows() <= fixedRows_ || Cols() <= fixedCols_) return false;
    int r = row_ < fixedRows_ ? NextShownRow(fixedRows_ - 1, 1) : row_;
    int c = col_ < fixedCols_ ? (forward ? fixedCols_ - 1 : Cols()) : col_;
    if (r < 0) return false;
    const int step = forward ? 1 : -1;
    int nc = NextShownCol(c, step);
    if (nc < 0) {
        r = NextShownRow(r, step);
        if (r < 0) return false; // past the last cell: the focus moves on
        nc = forward ? NextShownCol(fixedCols_ - 1, 1) : NextShownCol(Cols(), -1);
        if (nc < 0) return false;
    }
    MoveTo(r, nc, r, nc, true);
    return true;
}

bool FlexGridImpl::ViewTab(bool forward) {
    if (tabBehavior_ != flexTabCells) return false;
    if (editing_ && !FinishEditing()) return true;
    return MoveByTab(forward);
}

void FlexGridImpl::ViewInputMethod(QInputMethodEvent* e) {
    // Text typed through an input method opens the editor like a key does:
    // the window hears of the key first (it may take a cell's button away or
    // start the edit itself, or refuse the key).
    const bool typing = !e->commitString().isEmpty() || !e->preeditString().isEmpty();
    if (typing && !editing_) {
        // The input method is composing on the grid: the edit that opens now
        // (the window's key handling may open it itself) goes on with it.
        QPointer<FlexGrid> self(q);
        composing_ = true;
        int code = keys::kCharacterKey;
        emit q->KeyDown(code, 0);
        if (!self) return;
        if (code != 0 && editable_ && row_ >= fixedRows_ && col_ >= fixedCols_ && model_->Valid(row_, col_) &&
            !ShowsCellButton(row_, col_) && !IsBooleanCell(row_, col_))
            StartEditing(true);
        if (!self) return;
        composing_ = false;
        if (code == 0) {
            e->ignore();
            return;
        }
    }
    if (typing && editing_) {
        QCoreApplication::sendEvent(editor_, e);
        return;
    }
    e->ignore();
}

// ---------------------------------------------------------------------------
// Mouse

void FlexGridImpl::ViewMousePress(QMouseEvent* e, int row, int col, const QRect& cellRect) {
    {
        const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
        int shift = 0;
        if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (e->modifiers() & Qt::ControlModifier) shift |= 2;
        if (e->modifiers() & Qt::AltModifier) shift |= 4;
        const QPoint at = q->mapFromGlobal(e->globalPosition().toPoint());
        emit q->MouseDown(button, shift, twips::FromPixels(at.x()), twips::FromPixels(at.y()));
    }
    if (e->button() != Qt::LeftButton) return;
    pressOnGrid_ = true;
    suppressClick_ = false;
    if (editing_ && !FinishEditing()) {
        pressOnGrid_ = false;
        return;
    }
    mouseRow_ = row;
    mouseCol_ = col;
    if (row < 0 || col < 0) return;
    const QPoint pos = e->position().toPoint();
    if (outlineBar_ != flexOutlineBarNone && col == outlineCol_ && IsSubtotal(row) && HasOutlineChildren(row) &&
        OutlineButtonRect(cellRect, row).adjusted(-2, -2, 2, 2).contains(pos)) {
        const int state = IsCollapsed(row) == flexOutlineCollapsed ? flexOutlineExpanded : flexOutlineCollapsed;
        SetIsCollapsed(row, state);
        emit q->AfterCollapse(row, state);
        suppressClick_ = true;
        return;
    }
    if (row == row_ && col == col_ && ShowsCellButton(row, col) && CellButtonRect(cellRect).contains(pos)) {
        suppressClick_ = true;
        emit q->CellButtonClick(row, col);
        return;
    }
    MoveTo(row, col, row, col, true);
    if (row_ == row && col_ == col && editable_ && IsBooleanCell(row, col)) ToggleBoolean(row, col);
}

void FlexGridImpl::FixedMousePress(int row, int col) {
    pressOnGrid_ = true;
    suppressClick_ = false;
    if (editing_ && !FinishEditing()) {
        pressOnGrid_ = false;
        return;
    }
    mouseRow_ = row;
    mouseCol_ = col;
}

void FlexGridImpl::ViewMouseRelease(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const bool click = pressOnGrid_ && !suppressClick_;
    pressOnGrid_ = false;
    suppressClick_ = false;
    if (click) emit q->Click();
}

void FlexGridImpl::ViewDoubleClick(QMouseEvent* e, int row, int col) {
    if (e->button() != Qt::LeftButton) return;
    QPointer<FlexGrid> self(q);
    mouseRow_ = row;
    mouseCol_ = col;
    pressOnGrid_ = false;
    suppressClick_ = true; // the release that follows is not a further click
    emit q->DblClick();
    if (!self) return;
    if (editable_ && !editing_ && row >= fixedRows_ && col >= fixedCols_ && row == row_ && col == col_ &&
        !ShowsCellButton(row, col) && !IsBooleanCell(row, col))
        StartEditing(true);
}

void FlexGridImpl::UserResizedCol(int col, int px) {
    if (col < 0 || col >= Cols()) return;
    model_->Col(col).width = twips::FromPixels(px);
    PlaceEditor();
}

void FlexGridImpl::UserResizedRow(int row, int px) {
    if (row < 0 || row >= Rows()) return;
    model_->Row(row).height = twips::FromPixels(px);
    PlaceEditor();
}

// ---------------------------------------------------------------------------
// The editor

bool FlexGridImpl::IsEditing() const { return editing_; }

void FlexGridImpl::EditCell() {
    const bool wasEditing = editing_;
    if (StartEditing(true) && !wasEditing) caretKeys_ = false;
}

bool FlexGridImpl::StartEditing(bool selectAll) {
    if (editing_) return true;
    if (!editable_ || row_ < fixedRows_ || col_ < fixedCols_ || !model_->Valid(row_, col_)) return false;
    if (IsBooleanCell(row_, col_)) return false;
    QPointer<FlexGrid> self(q);
    bool cancel = false;
    emit q->BeforeEdit(row_, col_, cancel);
    if (!self || cancel) return false;
    if (!editable_ || row_ < fixedRows_ || col_ < fixedCols_ || !model_->Valid(row_, col_)) return false;

    editRow_ = row_;
    editCol_ = col_;
    editing_ = true;
    caretKeys_ = true;
    ShowCell(editRow_, editCol_);
    const QString text = model_->Text(editRow_, editCol_);
    editor_->settingUp = true;
    SetTextLimit(editor_, editMaxLength_);
    editor_->setText(text);
    editor_->settingUp = false;
    // The editor takes the look of its cell.
    const FlexCellStyle* st = model_->Style(editRow_, editCol_);
    QPalette pal = editor_->palette();
    pal.setColor(QPalette::Base, st && st->back.isValid() ? st->back : backColor_);
    pal.setColor(QPalette::Text, st && st->fore.isValid() ? st->fore : foreColor_);
    editor_->setPalette(pal);
    QFont f = q->font();
    f.setBold(CellBold(editRow_, editCol_));
    editor_->setFont(f);
    const int a = EffectiveAlignment(editRow_, editCol_);
    Qt::Alignment h = Qt::AlignLeft;
    if (a != flexAlignGeneral) h = a / 3 == 1 ? Qt::AlignHCenter : a / 3 == 2 ? Qt::AlignRight : Qt::AlignLeft;
    editor_->setAlignment(h | Qt::AlignVCenter);
    PlaceEditor();
    editor_->show();
    // Opened by an input method's text, the editor takes the focus as a popup
    // does: Qt then leaves the input method composing (any other move of the
    // focus commits it, which ends the composing and loses the letters typed
    // so far), and it goes on composing in the editor.
    if (!quietEdit_) editor_->setFocus(composing_ ? Qt::PopupFocusReason : Qt::OtherFocusReason);
    if (selectAll)
        editor_->selectAll();
    else
        editor_->end(false);
    RepaintAll();
    return true;
}

void FlexGridImpl::PlaceEditor() {
    if (!editing_) return;
    int r1, c1, r2, c2;
    MergedRange(editRow_, editCol_, &r1, &c1, &r2, &c2);
    QRect rect = CellRectPx(editRow_, editCol_);
    if (r2 > r1 || c2 > c1) rect = rect.united(CellRectPx(r2, c2));
    const QPoint topLeft = view_->viewport()->mapFrom(q, rect.topLeft());
    editor_->setGeometry(QRect(topLeft, rect.size()).adjusted(0, 0, -1, -1));
}

void FlexGridImpl::CloseEditor() {
    if (!editing_) return;
    // While a message or a picker has the keyboard, the editor still holds its
    // window's: the grid keeps it when the editor goes, else that window would
    // hand it to its first control (the navigation tree) when it is active again.
    const bool hadFocus = editor_->hasFocus() || q->window()->focusWidget() == editor_;
    editing_ = false;
    if (hadFocus) view_->setFocus();
    editor_->hide();
    RepaintAll();
}

void FlexGridImpl::EditorFollowsCells(int r1, int c1, int r2, int c2) {
    // A check of the edit writing its own cell (committing_) hands the text on itself.
    if (!editing_ || committing_ || editRow_ < r1 || editRow_ > r2 || editCol_ < c1 || editCol_ > c2) return;
    const QString text = model_->Text(editRow_, editCol_);
    if (editor_->text() == text) return;
    editor_->settingUp = true;
    editor_->setText(text);
    editor_->settingUp = false;
    editor_->selectAll();
}

bool FlexGridImpl::FinishEditing() {
    if (!editing_) return true;
    if (committing_) return false;
    QPointer<FlexGrid> self(q);
    committing_ = true;
    refused_ = false;
    const int r = editRow_, c = editCol_;
    // What the cell held before this edit, whatever its checks write there.
    const QString before = model_->Text(r, c);
    bool cancel = false;
    emit q->ValidateEdit(r, c, cancel);
    if (!self) return false;
    if (!editing_) { // the handler closed the edit itself
        committing_ = false;
        TakenAt(r, c);
        return !refused_;
    }
    if (cancel) {
        committing_ = false;
        TakenAt(r, c);
        if (!editor_->hasFocus() && hasFocus_) editor_->setFocus();
        return false;
    }
    const QString text = editor_->text();
    CloseEditor();
    committing_ = false;
    if (model_->Valid(r, c)) {
        model_->SetText(r, c, text);
        // The person typed over the cell: an edit passed as it stood types nothing.
        if (text != before && !text.trimmed().isEmpty()) model_->MarkTyped(r, c);
    }
    if (mergeCells_ != flexMergeNever) InvalidateMerges();
    emit q->AfterEdit(r, c);
    if (!self) return false;
    TakenAt(r, c);
    return !refused_;
}

bool FlexGridImpl::LineBlank(int r) const {
    if (!model_->Valid(r, 0)) return true;
    for (int c = fixedCols_; c < Cols(); ++c)
        if (!ColHidden(c) && !model_->Text(r, c).trimmed().isEmpty()) return false;
    // The editor open on the line is part of it.
    return !(editing_ && editRow_ == r && !editor_->text().trimmed().isEmpty());
}

bool FlexGridImpl::LacksCode(int r) const {
    const int code = lineCodeCol_;
    if (!model_->Row(r).typed || !model_->TextView(r, code).trimmed().isEmpty()) return false;
    for (int c = fixedCols_; c < Cols(); ++c)
        if (c != code && model_->Typed(r, c) && HoldsValue(model_->TextView(r, c))) return true;
    return false;
}

int FlexGridImpl::RowWithoutCode() const {
    const int code = lineCodeCol_;
    if (code < fixedCols_ || code >= Cols()) return -1;
    for (int r = fixedRows_; r < Rows(); ++r)
        if (LacksCode(r)) return r;
    return -1;
}

bool FlexGridImpl::AwaitsCode(int r, int c) const {
    if (c != lineCodeCol_ || c < fixedCols_ || !model_->Valid(r, c)) return false;
    if (editing_ && editRow_ == r && editCol_ == c && !editor_->text().trimmed().isEmpty()) return false;
    return LacksCode(r);
}

bool FlexGridImpl::EditAwaitsCode() const { return editing_ && AwaitsCode(editRow_, editCol_); }

void FlexGridImpl::TakenAt(int r, int c) {
    if (!refused_ && asking_ && r == askingRow_ && c == askingCol_) asking_ = false;
}

bool FlexGridImpl::StopsSave() {
    if (!RefusalPending()) return false;
    // A refusal not yet asked has just been said: it is asked now.
    if (refused_) {
        // A code refused with its whole line emptied leaves no line to store.
        if (LineBlank(refusedRow_)) return false;
        AskAgain();
        return true;
    }
    const int r = askingRow_, c = askingCol_;
    if (LineBlank(r)) return false;
    // The cell is checked as it now stands, as taking it would check it:
    // what the person typed over the value asked with, or that value itself
    // (the editor left by Escape). Only a refusal stops the save, and the
    // refusal says why as it asks again.
    QPointer<FlexGrid> self(q);
    // An edit open on another cell is taken first, with its checks.
    if (editing_ && (editRow_ != r || editCol_ != c) && !FinishEditing()) return true;
    if (!self) return true;
    const int fromRow = row_, fromCol = col_;
    // The keyboard stays where the person is: in a box of the window it is
    // not taken into the grid for a value the check takes.
    quietEdit_ = !q->IsActiveControl();
    const bool stops = CheckAsked(r, c, fromRow, fromCol);
    if (self) quietEdit_ = false;
    return stops;
}

bool FlexGridImpl::CheckAsked(int r, int c, int fromRow, int fromCol) {
    QPointer<FlexGrid> self(q);
    // A code asked again and still not given is left to the save's stop at
    // the line without its code, which says so: taken, it would be a code
    // emptied, which drops the line in the voucher.
    if (AwaitsCode(r, c)) return false;
    if (!editing_) {
        if (row_ != r || col_ != c) MoveTo(r, c, r, c, true);
        if (!self) return true;
        if (row_ != r || col_ != c || !StartEditing(true)) {
            // The cell takes no key now: there is nothing to ask.
            if (self) asking_ = false;
            return false;
        }
    }
    if (!FinishEditing()) {
        if (!self) return true;
        // A refusal that emptied the whole line leaves no line to store.
        if (LineBlank(r)) return false;
        // A check that only cancelled asks all the same.
        if (!refused_) RefuseEdit();
        return true;
    }
    if (!self) return true;
    // Taken: the grid goes back to the cell the person was on.
    if (row_ != fromRow || col_ != fromCol) MoveTo(fromRow, fromCol, fromRow, fromCol, true);
    return false;
}

void FlexGridImpl::RefuseEdit() {
    const bool inEdit = editing_ || committing_;
    RefuseEdit(inEdit ? editRow_ : row_, inEdit ? editCol_ : col_);
}

void FlexGridImpl::RefuseEdit(int row, int col) {
    refused_ = true;
    // A save's own refusal is checked again by the next save.
    refusedBySave_ = ui::SaveRunning();
    refusedRow_ = row;
    refusedCol_ = col;
    if (askAgainDue_) return;
    askAgainDue_ = true;
    ui::Later(q, [this] { AskAgain(); });
}

void FlexGridImpl::AskAgain() {
    askAgainDue_ = false;
    if (!refused_) return;
    // A message still up (a question asked after the refusal): once it is answered.
    if (ui::ModalInFront()) {
        askAgainDue_ = true;
        QTimer::singleShot(0, q, [this] { AskAgain(); });
        return;
    }
    refused_ = false;
    const int r = refusedRow_, c = refusedCol_;
    if (!q->isVisible() || !q->isEnabled() || !model_->Valid(r, c)) return;
    if (editing_ && (editRow_ != r || editCol_ != c)) CancelEditing();
    QPointer<FlexGrid> self(q);
    if (row_ != r || col_ != c) MoveTo(r, c, r, c, true);
    if (!self || row_ != r || col_ != c) return;
    if (!q->IsActiveControl()) q->setFocus(Qt::OtherFocusReason);
    if (!self || row_ != r || col_ != c) return;
    if (editing_) {
        // The editor itself takes the keyboard: a line edit without it loses
        // its selection as its window is activated again (the message just
        // answered gone), and the text typed next would go in after it.
        editor_->setFocus(Qt::OtherFocusReason);
        editor_->selectAll();
    } else if (!StartEditing(true)) {
        return;
    }
    asking_ = !refusedBySave_;
    askingRow_ = r;
    askingCol_ = c;
}

void FlexGridImpl::EditorTakesKeyboard() {
    if (!editing_ || committing_ || !editor_->isVisible()) return;
    editor_->setFocus(Qt::OtherFocusReason);
    editor_->selectAll();
}

void FlexGridImpl::CancelEditing() {
    if (!editing_) return;
    CloseEditor();
    committing_ = false;
}

QString FlexGridImpl::EditText() const { return editing_ ? editor_->text() : Text(); }

void FlexGridImpl::SetEditText(const QString& text) {
    if (!editing_) return;
    editor_->setText(text);
}

int FlexGridImpl::EditSelStart() const {
    if (!editing_) return 0;
    return editor_->hasSelectedText() ? editor_->selectionStart() : editor_->cursorPosition();
}

void FlexGridImpl::SetEditSelStart(int start) {
    if (editing_) editor_->setCursorPosition(qBound(0, start, int(editor_->text().size())));
}

int FlexGridImpl::EditSelLength() const { return editing_ ? int(editor_->selectedText().size()) : 0; }

void FlexGridImpl::SetEditSelLength(int length) {
    if (!editing_) return;
    const int start = EditSelStart();
    editor_->setSelection(start, qBound(0, length, int(editor_->text().size()) - start));
}

void FlexGridImpl::SetEditMaxLength(int length) {
    editMaxLength_ = qMax(0, length);
    if (editing_) SetTextLimit(editor_, editMaxLength_);
}

void FlexGridImpl::EditorTypeChar(int keyAscii) {
    if (!editing_) return;
    QPointer<FlexGrid> self(q);
    emit q->KeyPressEdit(editRow_, editCol_, keyAscii);
    if (!self || !editing_ || keyAscii == 0) return;
    if (keyAscii == 8)
        editor_->backspace();
    else if (keyAscii == 13)
        FinishEditing();
    else if (keyAscii >= 32)
        editor_->insert(CharOf(keyAscii));
}

bool FlexGridImpl::EditorKey(QKeyEvent* e) {
    if (!editing_) {
        // A key sent to the editor after it closed belongs to the grid.
        QCoreApplication::sendEvent(view_, e);
        return true;
    }
    QPointer<FlexGrid> self(q);
    int code = KeyCodeOf(e);
    emit q->KeyDownEdit(editRow_, editCol_, code, ShiftOf(e->modifiers()));
    if (!self) return true;
    if (code == 0 || !editing_) return true;

    switch (e->key()) {
        case Qt::Key_Escape: CancelEditing(); return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            const bool forward = e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
            if (!FinishEditing()) return true;
            if (!self) return true;
            if (tabBehavior_ == flexTabCells && MoveByTab(forward)) return true;
            view_->FocusNextControl(forward);
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int step = e->key() == Qt::Key_Down ? 1 : -1;
            if (!FinishEditing() || !self) return true;
            int r = NextShownRow(row_, step);
            if (r >= 0 && step > 0) r = StopAtLinesEnd(row_, r);
            if (r >= 0 && r != row_) MoveTo(r, col_, r, col_, true);
            return true;
        }
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // An editor the window opened as the cell was entered, with nothing
            // typed in it yet: the arrows go on from cell to cell.
            if (caretKeys_ || (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) break;
            const int step = e->key() == Qt::Key_Right ? 1 : -1;
            if (!FinishEditing() || !self) return true;
            const int c = NextShownCol(col_, step);
            if (c >= 0) MoveTo(row_, c, row_, c, true);
            return true;
        }
        default: break;
    }

    const int typed = AsciiOf(e);
    if (typed < 0 || typed == 27) return false; // let the editor move its caret etc.
    const QList<uint> chars = e->text().toUcs4();
    if (chars.size() > 1) {
        // Several characters in one event (paste-like input): each one is filtered.
        for (const uint ch : chars) {
            EditorTypeChar(int(ch));
            if (!self || !editing_) break;
        }
        return true;
    }
    int ascii = typed;
    emit q->KeyPressEdit(editRow_, editCol_, ascii);
    if (!self || !editing_) return true;
    if (ascii == 0) return true;
    if (ascii == 13) {
        FinishEditing();
        return true;
    }
    if (ascii == typed) return false; // unchanged: the editor types it
    if (ascii == 8)
        editor_->backspace();
    else if (ascii >= 32)
        editor_->insert(CharOf(ascii));
    return true;
}

void FlexGridImpl::EditorKeyRelease(QKeyEvent* e) {
    if (!editing_) return;
    int code = KeyCodeOf(e);
    emit q->KeyUpEdit(editRow_, editCol_, code, ShiftOf(e->modifiers()));
}

bool FlexGridImpl::ToggleBoolean(int row, int col) {
    QPointer<FlexGrid> self(q);
    bool cancel = false;
    emit q->BeforeEdit(row, col, cancel);
    if (!self || cancel) return false;
    const bool on = FlexGridModel::NumberOf(model_->Text(row, col)) != 0 ||
                    model_->Text(row, col).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    model_->SetText(row, col, on ? QStringLiteral("False") : QStringLiteral("True"));
    emit q->AfterEdit(row, col);
    return true;
}
